// The collector glue with forced collections: handles, finalisers, typed allocation, and threads
// allocating under load. Objects whose survival is tested are made on helper threads that end
// before the collection, so no stale copy on a stack or in a register keeps them alive.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::gc
{

namespace
{

constexpr uintptr_t kMagic = 0x51524F56u;

// A managed-like node: the object header, a reference and a value.
struct Node
{
    QorvObject header;
    Node* next;
    uintptr_t value;
};

// A class record with the node's descriptor: only `next` holds a reference.
QorvClass* NodeClass()
{
    static QorvClass* klass = []
    {
        static QorvClass record{};
        uintptr_t bitmap = uintptr_t(1) << (offsetof(Node, next) / sizeof(void*));
        record.gcDescriptor =
            GarbageCollector::MakeDescriptorForObject(&bitmap, offsetof(Node, next) / sizeof(void*) + 1);
        record.instanceSize = sizeof(Node);
        return &record;
    }();
    return klass;
}

Node* NewNode(Node* next, uintptr_t value)
{
    auto* node = static_cast<Node*>(GarbageCollector::AllocateTyped(sizeof(Node), NodeClass()));
    node->next = next;
    node->value = value;
    return node;
}

// Runs body on a thread registered with the collector, which ends before this returns.
template <class F> void OnRegisteredThread(F body)
{
    std::thread thread(
        [&]
        {
            int position;
            ASSERT_TRUE(GarbageCollector::RegisterThread(&position));
            body();
            EXPECT_TRUE(GarbageCollector::UnregisterThread());
        });
    thread.join();
}

class GarbageCollectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GarbageCollector::Initialize();
        GarbageCollector::InitializeFinalizer();
    }
    // The finaliser thread started here has no runtime callbacks: a runtime started after the
    // suite would keep it and leave its own finaliser thread unattached.
    static void TearDownTestSuite() { GarbageCollector::UninitializeFinalizer(); }
    void TearDown() override { GCHandle::ReleaseTables(); }
};

TEST_F(GarbageCollectorTest, HandleValuesAndGrowth)
{
    GCHandle::ReleaseTables();
    OnRegisteredThread(
        []
        {
            QorvObject* object = static_cast<QorvObject*>(GarbageCollector::Allocate(sizeof(Node)));
            EXPECT_EQ(GCHandle::New(object, false), 3u);
            EXPECT_EQ(GCHandle::New(object, true), 4u);
            EXPECT_EQ(GCHandle::NewWeakRef(object, false), 1u);
            EXPECT_EQ(GCHandle::NewWeakRef(object, true), 2u);
            EXPECT_EQ(GCHandle::GetCapacity(kHandleNormal), 32u);

            std::vector<uint32_t> handles = {3u};
            for (uint32_t i = 1; i < 32; ++i)
                handles.push_back(GCHandle::New(object, false));
            EXPECT_EQ(handles.back(), (31u << 3) | 3u);
            const uint32_t thirtyThird = GCHandle::New(object, false);
            EXPECT_EQ(thirtyThird, (32u << 3) | 3u);
            EXPECT_EQ(GCHandle::GetCapacity(kHandleNormal), 64u);
            for (uint32_t h : handles)
                EXPECT_EQ(GCHandle::GetTarget(h), object);

            // A freed slot is reused once the search reaches its word.
            GCHandle::Free(handles[5]);
            EXPECT_EQ(GCHandle::GetTarget(handles[5]), nullptr);
            for (uint32_t i = 33; i < 64; ++i)
                GCHandle::New(object, false);
            EXPECT_EQ(GCHandle::New(object, false), handles[5]);

            EXPECT_EQ(GCHandle::GetHandleType(4u), kHandlePinned);
            for (uint32_t notAHandle : {0u, 8u, 5u, 6u, 7u, (3u << 3) | 7u})
            {
                EXPECT_EQ(GCHandle::GetHandleType(notAHandle), -1) << notAHandle;
                EXPECT_EQ(GCHandle::GetTarget(notAHandle), nullptr) << notAHandle;
                GCHandle::Free(notAHandle);
            }
            EXPECT_EQ(GCHandle::GetTargetHandle(object, 3u, 7), 0u);
            EXPECT_EQ(GCHandle::GetTarget(3u), object);
            auto* other = static_cast<QorvObject*>(GarbageCollector::Allocate(sizeof(Node)));
            EXPECT_EQ(GCHandle::GetTargetHandle(other, 3u, -1), 3u);
            EXPECT_EQ(GCHandle::GetTarget(3u), other);
            EXPECT_EQ(GCHandle::GetTargetHandle(other, 1u, -1), 1u);
            EXPECT_EQ(GCHandle::GetTarget(1u), other);
            EXPECT_EQ(GCHandle::GetHandleType(GCHandle::GetTargetHandle(other, 0, kHandleWeak)), kHandleWeak);
            EXPECT_EQ(GCHandle::GetTarget(GCHandle::NewWeakRef(nullptr, false)), nullptr);
        });
}

TEST_F(GarbageCollectorTest, StrongHandlesKeepObjectsAndWeakHandlesLetThemGo)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr int kCount = 64;
    std::vector<uint32_t> kept, watchedKept, watchedDropped;
    OnRegisteredThread(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                // A two-node list: the second node is reachable only through the first's reference.
                Node* held = NewNode(NewNode(nullptr, kMagic + 1), kMagic);
                kept.push_back(GCHandle::New(&held->header, false));
                watchedKept.push_back(GCHandle::NewWeakRef(&held->next->header, false));
                Node* dropped = NewNode(nullptr, kMagic);
                watchedDropped.push_back(GCHandle::NewWeakRef(&dropped->header, false));
            }
        });
    GarbageCollector::Collect();
    GarbageCollector::Collect();

    int collected = 0;
    for (int i = 0; i < kCount; ++i)
    {
        auto* held = reinterpret_cast<Node*>(GCHandle::GetTarget(kept[i]));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->value, kMagic);
        ASSERT_NE(held->next, nullptr);
        EXPECT_EQ(held->next->value, kMagic + 1);
        EXPECT_EQ(GCHandle::GetTarget(watchedKept[i]), &held->next->header);
        collected += GCHandle::GetTarget(watchedDropped[i]) == nullptr;
    }
    // Nothing refers to the dropped nodes; a conservative scan may still see a stray word that
    // looks like one, so allow a few.
    EXPECT_GE(collected, kCount - 2);
}

std::atomic<int> g_FinalizedOnFinalizerThread{0};
std::atomic<int> g_FinalizedElsewhere{0};

void CountFinalizer(void*, void*)
{
    (GarbageCollector::IsFinalizerThread() ? g_FinalizedOnFinalizerThread : g_FinalizedElsewhere)
        .fetch_add(1);
}

TEST_F(GarbageCollectorTest, FinalisersRunOnTheFinalizerThread)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    g_FinalizedOnFinalizerThread = 0;
    g_FinalizedElsewhere = 0;
    constexpr int kCount = 32;
    OnRegisteredThread(
        []
        {
            for (int i = 0; i < kCount; ++i)
                GarbageCollector::RegisterFinalizerWithCallback(NewNode(nullptr, kMagic), &CountFinalizer,
                                                                nullptr);
            // One more whose finaliser is suppressed.
            Node* suppressed = NewNode(nullptr, kMagic);
            GarbageCollector::RegisterFinalizerWithCallback(suppressed, &CountFinalizer, nullptr);
            GarbageCollector::SuppressFinalize(&suppressed->header);
        });
    for (int round = 0; round < 3 && g_FinalizedOnFinalizerThread < kCount - 2; ++round)
    {
        GarbageCollector::Collect();
        GarbageCollector::WaitForPendingFinalizers();
    }
    EXPECT_GE(g_FinalizedOnFinalizerThread.load(), kCount - 2);
    EXPECT_LE(g_FinalizedOnFinalizerThread.load(), kCount);
    EXPECT_EQ(g_FinalizedElsewhere.load(), 0);
    EXPECT_FALSE(GarbageCollector::IsFinalizerThread());
}

TEST_F(GarbageCollectorTest, DescriptorsCoverTheReferenceWords)
{
    uintptr_t none = 0;
    EXPECT_EQ(GarbageCollector::MakeDescriptorForObject(&none, 0), 0u);
    uintptr_t bitmap = uintptr_t(1) << 2;
    EXPECT_NE(GarbageCollector::MakeDescriptorForObject(&bitmap, 3), 0u);
    EXPECT_EQ(GarbageCollector::kMaxDescriptorWords, sizeof(void*) * 8 - 2);
    std::vector<uintptr_t> wide(2, 0);
    wide[0] = uintptr_t(1) << 60;
    EXPECT_NE(GarbageCollector::MakeDescriptorForObject(wide.data(), 61), 0u);
    wide[1] = 1;
    EXPECT_EQ(GarbageCollector::MakeDescriptorForObject(wide.data(), 65), 0u);
    EXPECT_EQ(GarbageCollector::MakeDescriptorForObject(wide.data(), GarbageCollector::kMaxDescriptorWords),
              0u);
    EXPECT_EQ(GarbageCollector::MakeDescriptorForString(), 0u);
    EXPECT_EQ(GarbageCollector::MakeDescriptorForArray(), 0u);
}

// Eight registered threads build and drop lists of typed nodes while collections run; every
// node a thread still holds keeps its value and its links.
// A collection that starts right after a thread's pointer-free list was refilled (here forced
// by the refill hook) must keep every listed block: none of them is referred to from scanned
// memory, so unless the collector marks them they become free while the list still hands them
// out, and another thread gets the same block.
TEST_F(GarbageCollectorTest, ListedPointerFreeBlocksSurviveACollectionRightAfterTheirRefill)
{
    constexpr size_t kBlockBytes = 1000; // above the collector's own per-thread classes
    constexpr size_t kHeld = 64;
    auto** held = static_cast<void**>(GarbageCollector::AllocateFixed(2 * kHeld * sizeof(void*)));
    size_t ownCount = 0;
    OnRegisteredThread(
        [&]
        {
            static std::atomic<int> collections{0};
            collections = 0;
            GarbageCollector::SetPointerFreeRefillHook(
                [](size_t)
                {
                    if (collections.fetch_add(1) == 0)
                        GarbageCollector::Collect();
                });
            held[ownCount++] = GarbageCollector::AllocateAtomic(kBlockBytes);
            GarbageCollector::SetPointerFreeRefillHook(nullptr);
            ASSERT_EQ(collections.load(), 1);
            size_t listed = 0;
            size_t marked = 0;
            GarbageCollector::CountListedPointerFreeBlocks(&listed, &marked);
            ASSERT_GT(listed, 0u);
            EXPECT_EQ(marked, listed);
            // Take the listed blocks, and write into each.
            for (size_t i = 0; i < listed && ownCount < kHeld; ++i)
                held[ownCount++] = GarbageCollector::AllocateAtomic(kBlockBytes);
            for (size_t i = 0; i < ownCount; ++i)
                memset(held[i], 0xA5, kBlockBytes);
        });
    // Another thread allocating the same size gets other blocks.
    OnRegisteredThread(
        [&]
        {
            for (size_t i = 0; i < kHeld; ++i)
            {
                void* block = GarbageCollector::AllocateAtomic(kBlockBytes);
                for (size_t j = 0; j < ownCount; ++j)
                    ASSERT_NE(block, held[j]) << "a listed block was handed out twice";
                held[kHeld + i] = block;
            }
        });
    for (size_t i = 0; i < ownCount; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(held[i])[kBlockBytes - 1], 0xA5);
    GarbageCollector::FreeFixed(held);
}

// A thread's lists leave with the thread: collections after it ended, and threads that come
// after, allocate listed sizes as before.
TEST_F(GarbageCollectorTest, PointerFreeListsOfEndedThreadsAreDropped)
{
    for (int round = 0; round < 4; ++round)
        OnRegisteredThread(
            [&]
            {
                for (size_t bytes = 400; bytes < 2100; bytes += 100)
                {
                    auto* block = static_cast<unsigned char*>(GarbageCollector::AllocateAtomic(bytes));
                    ASSERT_NE(block, nullptr);
                    memset(block, round, bytes);
                    EXPECT_EQ(GarbageCollector::GetBlockKind(block),
                              GarbageCollector::BlockKind::kPointerFree);
                }
            });
    GarbageCollector::Collect();
    size_t listed = 0;
    size_t marked = 0;
    GarbageCollector::CountListedPointerFreeBlocks(&listed, &marked);
    EXPECT_EQ(marked, listed);
}

constexpr size_t kStringBytes = 1000;            // a size the strings' regions carve
constexpr size_t kRegionFill = size_t(32) << 10; // enough strings to retire a region

uintptr_t Hidden(const void* block)
{
    return ~reinterpret_cast<uintptr_t>(block);
}

void* Revealed(uintptr_t hidden)
{
    return reinterpret_cast<void*>(~hidden);
}

// Overwrites the stack below the caller, so that no stale copy of a pointer stays there.
[[gnu::noinline]] void ClearStackBelow()
{
    volatile unsigned char scratch[16384];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}

// Overwrites the registers a call may leave as they were (the collector reads a stopped thread's
// registers too), so that no stale copy of a pointer stays in them.
inline void ClearCallerSavedRegisters()
{
#if defined(__x86_64__)
    asm volatile("xorl %%eax, %%eax\n\txorl %%ecx, %%ecx\n\txorl %%edx, %%edx\n\t"
                 "xorl %%esi, %%esi\n\txorl %%edi, %%edi\n\txorl %%r8d, %%r8d\n\t"
                 "xorl %%r9d, %%r9d\n\txorl %%r10d, %%r10d\n\txorl %%r11d, %%r11d\n\t"
                 "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\t"
                 "pxor %%xmm3, %%xmm3\n\tpxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\t"
                 "pxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\tpxor %%xmm8, %%xmm8\n\t"
                 "pxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
                 "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\t"
                 "pxor %%xmm15, %%xmm15"
                 :
                 :
                 : "rax", "rcx", "rdx", "rsi", "rdi", "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2",
                   "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13",
                   "xmm14", "xmm15", "memory");
#endif
}

// Clears the stack below the caller and the caller-saved registers, then sets `step` to `value`
// and waits until it reaches `next`.
[[gnu::noinline]] void ClearStackAndHandOver(std::atomic<int>& step, int value, int next)
{
    ClearStackBelow();
    ClearCallerSavedRegisters();
    step = value;
    while (step.load() != next)
        std::this_thread::yield();
}

[[gnu::noinline]] uintptr_t CarveString(unsigned char fill)
{
    auto* block = static_cast<unsigned char*>(GarbageCollector::AllocateString(kStringBytes));
    memset(block, fill, kStringBytes);
    return Hidden(block);
}

void RetireRegion()
{
    for (size_t filled = 0; filled < kRegionFill; filled += kStringBytes)
        GarbageCollector::AllocateString(kStringBytes);
}

// Strings of kStringBytes that one region holds.
constexpr size_t kStringsPerRegion = (kRegionFill - 1) / ((kStringBytes + 15) & ~size_t(15));

// The block sizes that compete with a freed region for its memory.
constexpr size_t kRegionSizedBytes = kRegionFill - 1;
constexpr size_t kRegionSized = 8;

// Checks one round of the carving test below: the region of `first` is still allocated, still
// holds the first string's bytes, gave out `second`, and no block allocated meanwhile overlaps it.
[[gnu::noinline]] void ExpectRegionKept(uintptr_t first, uintptr_t second, unsigned char* const* others,
                                        int round)
{
    const auto* firstString = static_cast<const unsigned char*>(Revealed(first));
    const auto* secondString = static_cast<const unsigned char*>(Revealed(second));
    const void* region = GarbageCollector::GetBlockBase(firstString);
    EXPECT_EQ(region, firstString) << "round " << round << ": the region was collected while current";
    EXPECT_EQ(GarbageCollector::GetBlockBase(secondString), region)
        << "round " << round << ": the second string comes from the same region";
    size_t changed = 0;
    for (size_t i = 0; i < kStringBytes; ++i)
        changed += firstString[i] != 0xA5;
    EXPECT_EQ(changed, 0u) << "round " << round << ": the first string's bytes were overwritten";
    for (size_t i = 0; i < kRegionSized; ++i)
    {
        for (const unsigned char* string : {firstString, secondString})
            EXPECT_FALSE(string + kStringBytes > others[i] && string < others[i] + kRegionSizedBytes)
                << "round " << round << ": the region's memory was given out again";
        EXPECT_EQ(others[i][0], 0x5A);
        EXPECT_EQ(others[i][kRegionSizedBytes - 1], 0x5A);
    }
}

// A thread's current region is reachable only through the thread's record, which lies in native
// memory the collector does not scan, while the thread sits between two strings; a collection
// then must keep it, or the next string lands in memory the collector gave to someone else.
// Each round starts a fresh region with its first string and collects while the carving thread
// waits with its stack cleared, then allocates blocks of the region's size, which take a freed
// region's memory; several rounds make it unlikely that a stale word in some thread's stack keeps
// every one of the regions by chance.
TEST_F(GarbageCollectorTest, CurrentStringRegionSurvivesACollectionBetweenTwoStrings)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr int kRounds = 8;
    std::atomic<int> step{0};
    uintptr_t first = 0;
    uintptr_t second = 0;
    std::thread carver(
        [&]
        {
            int position;
            ASSERT_TRUE(GarbageCollector::RegisterThread(&position));
            for (int round = 0; round < kRounds; ++round)
            {
                const int base = round * 4;
                first = CarveString(0xA5);
                ClearStackAndHandOver(step, base + 1, base + 2);
                second = CarveString(0xA5);
                ClearStackAndHandOver(step, base + 3, base + 4);
                // The region is full: the next round's first string starts the next one.
                for (size_t i = 2; i < kStringsPerRegion; ++i)
                    CarveString(0);
            }
            EXPECT_TRUE(GarbageCollector::UnregisterThread());
        });
    auto** others =
        static_cast<unsigned char**>(GarbageCollector::AllocateFixed(kRegionSized * sizeof(void*)));
    for (int round = 0; round < kRounds; ++round)
    {
        const int base = round * 4;
        while (step.load() != base + 1)
            std::this_thread::yield();
        GarbageCollector::Collect();
        GarbageCollector::Collect();
        for (size_t i = 0; i < kRegionSized; ++i)
        {
            others[i] = static_cast<unsigned char*>(GarbageCollector::AllocateAtomic(kRegionSizedBytes));
            memset(others[i], 0x5A, kRegionSizedBytes);
        }
        step = base + 2;
        while (step.load() != base + 3)
            std::this_thread::yield();
        ExpectRegionKept(first, second, others, round);
        ClearStackBelow();
        step = base + 4;
    }
    carver.join();
    GarbageCollector::FreeFixed(others);
}

// Strings carved past a region's first heap block are pointer-free blocks to the diagnostics; a
// weak handle follows the string's region: kept while the string is held, cleared once the
// region went.
TEST_F(GarbageCollectorTest, CarvedStringsHaveTheirKindAndWeakHandles)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr int kCount = 32;
    std::vector<uint32_t> held, watchedHeld, watchedDropped;
    OnRegisteredThread(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                auto* kept = static_cast<QorvObject*>(GarbageCollector::AllocateString(kStringBytes));
                memset(kept, 0x11, kStringBytes);
                // The dropped string shares a region with unreachable strings only.
                RetireRegion();
                auto* dropped = static_cast<QorvObject*>(GarbageCollector::AllocateString(kStringBytes));
                memset(dropped, 0x22, kStringBytes);
                RetireRegion();
                EXPECT_EQ(GarbageCollector::GetBlockKind(kept), GarbageCollector::BlockKind::kPointerFree);
                EXPECT_EQ(GarbageCollector::GetBlockKind(dropped), GarbageCollector::BlockKind::kPointerFree);
                EXPECT_TRUE(GarbageCollector::IsCarved(dropped));
                held.push_back(GCHandle::New(kept, false));
                watchedHeld.push_back(GCHandle::NewWeakRef(kept, false));
                watchedDropped.push_back(GCHandle::NewWeakRef(dropped, false));
            }
        });
    GarbageCollector::Collect();
    GarbageCollector::Collect();
    int collected = 0;
    for (int i = 0; i < kCount; ++i)
    {
        auto* kept = reinterpret_cast<unsigned char*>(GCHandle::GetTarget(held[i]));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept[kStringBytes - 1], 0x11);
        EXPECT_EQ(GCHandle::GetTarget(watchedHeld[i]), reinterpret_cast<QorvObject*>(kept));
        collected += GCHandle::GetTarget(watchedDropped[i]) == nullptr;
    }
    // A conservative scan may still see a stray word that looks like one, so allow a few.
    EXPECT_GE(collected, kCount - 2);
}

// A long churn of strings reuses the same memory: the heap stays within the strings that nothing
// keeps between two collections plus one region per surviving string.
TEST_F(GarbageCollectorTest, ChurnOfCarvedStringsKeepsTheHeapBounded)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr size_t kChurnBytes = size_t(512) << 20;
    constexpr size_t kSurvivors = 512;
    constexpr size_t kSurvivorEvery = 797;
    constexpr int64_t kBound = int64_t(kSurvivors * kRegionFill) + (int64_t(32) << 20);
    auto** survivors = static_cast<void**>(GarbageCollector::AllocateFixed(kSurvivors * sizeof(void*)));
    int64_t largest = 0;
    OnRegisteredThread(
        [&]
        {
            size_t allocated = 0;
            size_t kept = 0;
            for (size_t i = 0; allocated < kChurnBytes; ++i)
            {
                const size_t bytes = 400 + (i * 37) % 1600;
                auto* block = static_cast<unsigned char*>(GarbageCollector::AllocateString(bytes));
                ASSERT_NE(block, nullptr);
                block[0] = block[bytes - 1] = 1;
                allocated += bytes;
                if (i % kSurvivorEvery == 0 && kept < kSurvivors)
                    survivors[kept++] = block;
                if (i % 4096 == 0)
                    largest = std::max(largest, GarbageCollector::GetUsedHeapSize());
            }
            ASSERT_EQ(kept, kSurvivors);
        });
    EXPECT_LT(largest, kBound);
    for (size_t i = 0; i < kSurvivors; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(survivors[i])[0], 1);
    GarbageCollector::FreeFixed(survivors);
}

// When a run of the runtime ends, the collector has swept only the blocks whose free slots it
// needed: an unreachable object in a block that also holds reachable ones keeps its class word
// until a later sweep, and a stale word on a stack can reach it in a later collection first. The
// run's class records are gone by then, so no object of a kept block may still name one.
TEST_F(GarbageCollectorTest, UnreachableTypedObjectsOfAKeptBlockForgetTheirClassAtARunsEnd)
{
    // A class record of the run, released when it ends.
    auto* klass = new QorvClass(*NodeClass());
    constexpr size_t kCount = 256;
    auto** held = static_cast<Node**>(GarbageCollector::AllocateFixed(kCount * sizeof(Node*)));
    // One node whose neighbours on both sides in its block are held becomes unreachable; only its
    // complement stays known. The helper thread's stack, which held its address, ends with it.
    size_t dropped = kCount;
    uintptr_t hidden = 0;
    OnRegisteredThread(
        [&]
        {
            for (size_t i = 0; i < kCount; ++i)
            {
                held[i] = static_cast<Node*>(GarbageCollector::AllocateTyped(sizeof(Node), klass));
                held[i]->value = kMagic;
            }
            const size_t slot = GarbageCollector::GetBlockSize(held[0]);
            auto isHeld = [&](const char* address) {
                return std::find(held, held + kCount, reinterpret_cast<const Node*>(address)) !=
                       held + kCount;
            };
            for (size_t i = 0; i < kCount && dropped == kCount; ++i)
            {
                const char* at = reinterpret_cast<const char*>(held[i]);
                if (isHeld(at - slot) && isHeld(at + slot))
                    dropped = i;
            }
            if (dropped == kCount)
                return;
            hidden = ~reinterpret_cast<uintptr_t>(held[dropped]);
            held[dropped] = nullptr;
        });
    ASSERT_LT(dropped, kCount) << "no node lies between two others";

    GarbageCollector::ForgetTypedObjectClasses();
    EXPECT_EQ(held[dropped == 0 ? 1 : 0]->header.klass, nullptr) << "reachable";
    auto* unreachable = reinterpret_cast<Node*>(~hidden);
    ASSERT_EQ(unreachable->header.klass, nullptr) << "unreachable in a block with reachable nodes";
    // The released record's words are the allocator's now.
    delete klass;

    // A later collection reaches the unreachable node again, as a stale stack word would.
    held[dropped] = unreachable;
    GarbageCollector::Collect();
    GarbageCollector::FreeFixed(held);
}

TEST_F(GarbageCollectorTest, EightThreadsAllocatingUnderCollectionsLoseNothing)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr int kThreads = 8;
    constexpr int kListLength = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::atomic<int> failures{0};
    std::atomic<int64_t> rounds{0};
    const int64_t collectionsBefore = GarbageCollector::GetCollectionCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                int position;
                if (!GarbageCollector::RegisterThread(&position))
                {
                    failures.fetch_add(1);
                    return;
                }
                // Held lists live in a fixed block, a root the collector scans.
                auto** heads = static_cast<Node**>(GarbageCollector::AllocateFixed(4 * sizeof(Node*)));
                for (int64_t round = 0; std::chrono::steady_clock::now() < deadline; ++round)
                {
                    const int slot = static_cast<int>(round % 4);
                    Node* list = nullptr;
                    for (int i = 0; i < kListLength; ++i)
                        list = NewNode(list, static_cast<uintptr_t>(t) << 32 | static_cast<uintptr_t>(i));
                    GarbageCollector::Allocate(1024); // garbage that drives collections
                    heads[slot] = list;
                    const Node* check = heads[(slot + 1) % 4];
                    for (int i = kListLength - 1; check != nullptr; --i, check = check->next)
                        if (check->value != (static_cast<uintptr_t>(t) << 32 | static_cast<uintptr_t>(i)))
                        {
                            failures.fetch_add(1);
                            break;
                        }
                    if (t == 0 && round % 64 == 0)
                        GarbageCollector::Collect();
                    rounds.fetch_add(1);
                }
                GarbageCollector::FreeFixed(heads);
                GarbageCollector::UnregisterThread();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(rounds.load(), kThreads);
    EXPECT_GT(GarbageCollector::GetCollectionCount(), collectionsBefore);
}

} // namespace

} // namespace qorv::gc
