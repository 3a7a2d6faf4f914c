/*
 * Recycles connection records and handle slots through atomic stacks, so a node can usually be
 * made or grow without a fresh allocation. Records circulate between Take, Grow and Give. A Take
 * that finds its class empty makes a record and raises a flag, which Refill later answers by
 * stocking the empty classes. Slots share a single stack, plus a locked list of every slot made,
 * since a slot in use is on no stack yet must be found at the end.
 */
#include "Runtime/Director/PlayableConnectionPool.h"
#include <atomic>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AtomicStack.h"
#include <mutex>
#include "Runtime/Logging/Check.h"

namespace
{
struct ConnectionPoolState
{
    // Not atomic, unlike its neighbours: SetGrowthFactor writes it and Refill reads it, so the two
    // must not overlap.
    float growthFactor = 1.0f;
    std::atomic<int32_t> refillNeeded{0};
    std::atomic<int32_t> created[kPlayableSizeClassCount] = {};
    std::atomic<int32_t> inUse[kPlayableSizeClassCount] = {};
    AtomicStack free[kPlayableSizeClassCount];
};
constinit ConnectionPoolState s_Pool;

// Every slot ever made, so that the director's end frees them: slots in use stay reachable from
// stale handles until then.
constinit AtomicStack s_FreeSlots;
// A plain lock with constant initialisation: a slot may be made on any thread.
constinit std::mutex s_AllSlotsLock;
dynamic_array<PlayableHandleNode*>* s_AllSlots = nullptr;

// Push stores the address of link and Take casts the popped address back to the record, which is
// right only at offset 0.
static_assert(offsetof(PlayableConnections, link) == 0, "records travel through an AtomicStack");
static_assert(offsetof(PlayableHandleNode, link) == 0, "slots travel through an AtomicStack");

size_t CapacityOf(int32_t sizeClass)
{
    return size_t(4) << sizeClass;
}

PlayableConnections* MakeRecord(int32_t sizeClass)
{
    auto* record = SK_NEW(PlayableConnections, kMemDirector)();
    record->sizeClass = sizeClass;
    record->inputs.reserve(CapacityOf(sizeClass));
    record->outputs.reserve(CapacityOf(sizeClass));
    s_Pool.created[sizeClass].fetch_add(1);
    return record;
}

void Push(PlayableConnections* record)
{
    s_Pool.free[record->sizeClass].Push(&record->link);
}

void RememberSlot(PlayableHandleNode* slot)
{
    std::lock_guard<std::mutex> guard(s_AllSlotsLock);
    if (s_AllSlots == nullptr)
        s_AllSlots = SK_NEW(dynamic_array<PlayableHandleNode*>, kMemDirector)(kMemDirector);
    s_AllSlots->push_back(slot);
}

PlayableHandleNode* MakeSlot(int32_t version)
{
    auto* slot = SK_NEW(PlayableHandleNode, kMemDirector)();
    slot->version = version;
    RememberSlot(slot);
    return slot;
}
} // namespace

namespace PlayableConnectionPool
{
PlayableConnections* Take(int32_t sizeClass)
{
    SK_ASSERT(sizeClass >= 0 && sizeClass < kPlayableSizeClassCount);
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(s_Pool.free[sizeClass].Pop());
    if (record == nullptr)
    {
        record = MakeRecord(sizeClass);
        // A failed exchange reloads expected, so the loop ends once 1 is stored, even if another
        // thread stored it first. The flag then stays up until Refill.
        int32_t expected = s_Pool.refillNeeded.load();
        while (!s_Pool.refillNeeded.compare_exchange_weak(expected, 1))
        {
        }
    }
    s_Pool.inUse[sizeClass].fetch_add(1);
    // Give leaves the old entries in place, so they are dropped here, before the new owner sees
    // the record.
    record->inputs.resize_uninitialized(0);
    record->outputs.resize_uninitialized(0);
    return record;
}

void Give(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    s_Pool.inUse[record->sizeClass].fetch_sub(1);
    // The push comes last: from then on another thread may own the record.
    Push(record);
}

PlayableConnections* Grow(PlayableConnections* record)
{
    // The top class starts at 4 << 4 = 64 entries per array and has no class above it, so it goes
    // to 128, then 256.
    if (record->sizeClass == kPlayableSizeClassCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Take(record->sizeClass + 1);
    // Copy before Give, since a returned record can be taken and emptied at once. The caller must
    // replace its old pointer with the result.
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    Give(record);
    return grown;
}

void Refill()
{
    if (s_Pool.refillNeeded.load() == 0)
        return;
    for (int32_t sizeClass = 0; sizeClass < kPlayableSizeClassCount; ++sizeClass)
    {
        const int32_t created = s_Pool.created[sizeClass].load();
        if (created < 1 || !s_Pool.free[sizeClass].IsEmpty())
            continue;
        // The product is cut to a whole number: 3 made at factor 0.5 gives 1 new record, and 1
        // made gives none. The count was read before the loop, so records made here do not extend
        // it.
        const int32_t count = int32_t(float(created) * s_Pool.growthFactor);
        for (int32_t i = 0; i < count; ++i)
            Push(MakeRecord(sizeClass));
    }
    s_Pool.refillNeeded.store(0);
}

void SetGrowthFactor(float factor)
{
    s_Pool.growthFactor = factor;
}

int32_t GetCreatedCount(int32_t sizeClass)
{
    return s_Pool.created[sizeClass].load();
}

int32_t GetInUseCount(int32_t sizeClass)
{
    return s_Pool.inUse[sizeClass].load();
}

int32_t GetFreeCount(int32_t sizeClass)
{
    // Pop everything and push it back: only while no other thread uses the pool.
    AtomicNode* chain = s_Pool.free[sizeClass].PopAll();
    int32_t count = 0;
    AtomicNode* last = nullptr;
    for (AtomicNode* node = chain; node != nullptr; node = node->next)
    {
        ++count;
        last = node;
    }
    if (chain != nullptr)
        s_Pool.free[sizeClass].PushAll(chain, last);
    return count;
}

bool IsRefillNeeded()
{
    return s_Pool.refillNeeded.load() != 0;
}
} // namespace PlayableConnectionPool

namespace PlayableHandleSlots
{
PlayableHandleNode* Take()
{
    // A reused slot keeps the version it has reached, so only a slot made here starts at
    // kFirstVersion.
    if (auto* slot = reinterpret_cast<PlayableHandleNode*>(s_FreeSlots.Pop()))
        return slot;
    return MakeSlot(PlayableHandleNode::kFirstVersion);
}

void Premake(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        s_FreeSlots.Push(&MakeSlot(PlayableHandleNode::kFirstVersion + 1)->link);
}

void Give(PlayableHandleNode* slot)
{
    if (slot != nullptr)
        s_FreeSlots.Push(&slot->link);
}
} // namespace PlayableHandleSlots

void FreeDirectorPools()
{
    for (int32_t sizeClass = 0; sizeClass < kPlayableSizeClassCount; ++sizeClass)
    {
        AtomicNode* node = s_Pool.free[sizeClass].PopAll();
        while (node != nullptr)
        {
            // Read the link first, because it lies inside the record about to be deleted.
            AtomicNode* next = node->next;
            SK_DELETE(reinterpret_cast<PlayableConnections*>(node), kMemDirector);
            node = next;
        }
        // Records still held by live nodes keep counting as made and in use.
        s_Pool.created[sizeClass].store(s_Pool.inUse[sizeClass].load());
    }
    s_Pool.refillNeeded.store(0);
    // Only the links are dropped here; the slots themselves are deleted below through s_AllSlots,
    // and the stack must not keep pointing at them.
    s_FreeSlots.PopAll();
    // Slots of nodes that still live stay (their nodes point at them); the others go.
    std::lock_guard<std::mutex> guard(s_AllSlotsLock);
    if (s_AllSlots != nullptr)
    {
        // Compacts in place: kept never passes the read position, so no unread entry is
        // overwritten. With A live, B unheld and C live, the list becomes A, C and kept is 2.
        size_t kept = 0;
        for (PlayableHandleNode* slot : *s_AllSlots)
        {
            if (slot->playable == nullptr)
                SK_DELETE(slot, kMemDirector);
            else
                (*s_AllSlots)[kept++] = slot;
        }
        s_AllSlots->resize_uninitialized(kept);
        if (kept == 0)
        {
            SK_DELETE(s_AllSlots, kMemDirector);
            s_AllSlots = nullptr;
        }
    }
}
