/*
 * One collection runs as four passes over a single GarbageCollectorState: gather the live objects
 * into entries, index the entries by id, mark what the roots reach, and unload the entries left
 * unmarked. The root list and the mark stack hold indices into the entry array, so that array must
 * keep its order and size once gathering is over. Marking is iterative: a class walk reports ids
 * or addresses, a lookup turns them into an index, and MarkEntry queues that index at most once.
 * Entries hold plain object pointers, so a considered object must stay alive until the unmarked
 * ids have been collected.
 */
#include "Runtime/Objects/GarbageCollector.h"
#include <chrono>
#include <utility>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Internal/InstanceIDMap.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    // Counting in nanoseconds keeps the fraction: 1,500,000 ns gives 1.5, where a cast to whole
    // milliseconds would give 1.
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) / 1.0e6;
}

// Classes whose references are not followed: they are kept when reached, nothing more.
bool IsLeafClass(uint32_t classID)
{
    // The switch tests the exact class id, so a class derived from one of these is no leaf unless
    // its own id is listed. A leaf still gets its marked bit and so survives; it just never
    // reaches a work list.
    switch (int32_t(classID))
    {
    case ClassID::Texture:
    case ClassID::Texture2D:
    case ClassID::Mesh:
    case ClassID::TagManager:
    case ClassID::RenderTexture:
    case ClassID::Cubemap:
    case ClassID::CilScript:
    case ClassID::Texture3D:
    case ClassID::AssetBundle:
    case ClassID::ResourceManager:
    case ClassID::NetworkManager:
    case ClassID::PreloadData:
    case ClassID::Texture2DArray:
        return true;
    default:
        return false;
    }
}

uint32_t ClassIDOf(const Object& object)
{
    const int32_t id = object.GetType()->persistentTypeID;
    // The id shares a 32-bit word with three flag bits, so it is cut to the low 29 bits; a
    // negative id would otherwise set the flags by itself.
    return uint32_t(id) & GarbageCollectorEntry::kClassIDMask;
}

// Sets the marked bit; a non-leaf entry goes on the root list or the mark stack.
void MarkEntry(GarbageCollectorState& state, uint32_t index, bool asRoot)
{
    GarbageCollectorEntry& entry = state.objects[index];
    if ((entry.flags & GarbageCollectorEntry::kMarked) != 0)
        return;
    // The bit is set before the push, so an object reached twice, or through a cycle such as A to
    // B to A, is queued once and marking comes to an end.
    entry.flags |= GarbageCollectorEntry::kMarked;
    if (IsLeafClass(entry.flags & GarbageCollectorEntry::kClassIDMask))
        return;
    (asRoot ? state.roots : state.markStack).push_back(index);
}

void MarkByInstanceID(GarbageCollectorState& state, int32_t instanceID, bool asRoot)
{
    // An id without an entry is a normal case: scene game objects, transforms and asset bundles
    // have been dropped from the entries. Such a reference is simply not followed.
    const int64_t index = state.Find(instanceID);
    if (index >= 0)
        MarkEntry(state, uint32_t(index), asRoot);
}

// The classes' own walks, by exact class id; null: the serialised pointers. The engine's class ids
// index a table; the few others (test classes) are listed.
constexpr int32_t kMaxWalkClassID = 1024;
UnloadDependencyWalk s_Walks[kMaxWalkClassID] = {};
std::vector<std::pair<int32_t, UnloadDependencyWalk>> s_OtherWalks;

UnloadDependencyWalk WalkOf(int32_t classID)
{
    // Ids 0 to 1023 index the table directly; negative ids and those from 1024 up are searched for
    // in the list.
    if (classID >= 0 && classID < kMaxWalkClassID)
        return s_Walks[classID];
    for (const auto& [id, walk] : s_OtherWalks)
        if (id == classID)
            return walk;
    return nullptr;
}

uint32_t PointerHash(const Object* object)
{
    // The lowest four address bits are dropped because alignment tends to make them alike. The
    // multiply and the final fold carry differences in the high bits down to the low ones, the
    // only bits the bucket mask keeps. The object itself is not read.
    uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(object)) >> 4;
    bits ^= bits >> 29;
    bits *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(bits ^ (bits >> 32));
}

// Steps 1 and 2: every live object, minus scene game objects and transforms and asset bundles;
// the roots marked on the way.
void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(*Object::GetTypeStatic(), live);
    state.objects.reserve(live.size());
    for (Object* object : live)
    {
        uint32_t flags = ClassIDOf(*object);
        if (object->IsPersistent())
            flags |= GarbageCollectorEntry::kPersistent;
        if ((object->GetHideFlags() & Object::kDontUnloadUnusedAsset) != 0)
            flags |= GarbageCollectorEntry::kDoNotUnload;
        state.objects.push_back({object, flags});
    }

    const RTTI& gameObjectType = *GameObject::GetTypeStatic();
    const RTTI& componentType = *Vexel::Component::GetTypeStatic();
    // These two types are looked up by id and may come back null, so the tests below check them
    // before use.
    const RTTI* transformType = Object::ClassIDToRTTI(ClassID::Transform);
    const RTTI* assetBundleType = Object::ClassIDToRTTI(ClassID::AssetBundle);
    for (size_t i = 0; i < state.objects.size();)
    {
        // A copy, not a reference, because the removal below overwrites this slot.
        const GarbageCollectorEntry entry = state.objects[i];
        const Object& object = *entry.object;
        const bool persistent = (entry.flags & GarbageCollectorEntry::kPersistent) != 0;
        const bool doNotUnload = (entry.flags & GarbageCollectorEntry::kDoNotUnload) != 0;
        const bool sceneObject =
            !persistent && (object.IsDerivedFrom(gameObjectType) ||
                            (transformType != nullptr && object.IsDerivedFrom(*transformType)));
        if (sceneObject || (assetBundleType != nullptr && object.IsDerivedFrom(*assetBundleType)))
        {
            // The last entry fills the gap and i stays put, so the moved entry is examined next:
            // removing index 1 of A, B, C, D leaves A, D, C. Slots below i do not move any more,
            // which keeps the indices already on the root list valid.
            state.objects[i] = state.objects.back();
            state.objects.pop_back();
            continue;
        }
        bool root;
        // A non-persistent CilBehaviour is a root only while it has a game object or carries the
        // hide flag, so a detached one can be unloaded. Other non-persistent components are roots
        // unconditionally. Everything else, persistent components included, needs the flag here or
        // must be reached later.
        if (!persistent && (entry.flags & GarbageCollectorEntry::kClassIDMask) == ClassID::CilBehaviour)
            root = static_cast<const Vexel::Component&>(object).GetGameObjectPtr() != nullptr || doNotUnload;
        else if (!persistent && object.IsDerivedFrom(componentType))
            root = true;
        else
            root = doNotUnload;
        if (root)
            MarkEntry(state, uint32_t(i), true);
        ++i;
    }
}

// Step 3: the id -> index map, open addressing with linear probing; id 0 marks an empty bucket.
void CreateObjectMapping(GarbageCollectorState& state)
{
    uint32_t buckets = 32;
    // The table is at most half full, so a probe is sure to meet an empty bucket and stop. 16
    // entries fit the initial 32 buckets; 100 entries need 200 and get 256, with mask 255. The
    // power of two is what lets the mask stand in for a modulo.
    while (buckets < state.objects.size() * 2)
        buckets *= 2;
    state.mapMask = buckets - 1;
    state.mapKeys.resize_initialized(buckets, 0);
    // Values can stay uninitialised: a lookup reads one only after its key has matched.
    state.mapValues.resize_uninitialized(buckets);
    for (uint32_t i = 0; i < state.objects.size(); ++i)
    {
        const int32_t id = state.objects[i].object->GetInstanceID();
        uint32_t bucket = InstanceIDMap::Hash(id) & state.mapMask;
        while (state.mapKeys[bucket] != 0)
            bucket = (bucket + 1) & state.mapMask;
        state.mapKeys[bucket] = id;
        state.mapValues[bucket] = i;
    }
    if (!state.walkManagedReferences)
        return;
    // The address table has the same bucket count, so both tables share mapMask. Without a managed
    // walk it stays empty, and FindObject then answers -1 at once.
    state.pointerKeys.resize_initialized(buckets, nullptr);
    state.pointerValues.resize_uninitialized(buckets);
    for (uint32_t i = 0; i < state.objects.size(); ++i)
    {
        const Object* object = state.objects[i].object;
        uint32_t bucket = PointerHash(object) & state.mapMask;
        while (state.pointerKeys[bucket] != nullptr)
            bucket = (bucket + 1) & state.mapMask;
        state.pointerKeys[bucket] = object;
        state.pointerValues[bucket] = i;
    }
}

// Follows the references of one entry. A persistent game object reaches its components (so a
// reached part of a prefab keeps the whole through its components' game object), a scene game
// object nothing; classes with a walk of their own use it; every other object reaches each
// persistent pointer it serialises.
void ProcessEntry(GarbageCollectorState& state, uint32_t index)
{
    const GarbageCollectorEntry& entry = state.objects[index];
    const int32_t classID = int32_t(entry.flags & GarbageCollectorEntry::kClassIDMask);
    Object& object = *entry.object;
    if (classID == ClassID::GameObject)
    {
        if ((entry.flags & GarbageCollectorEntry::kPersistent) != 0)
            static_cast<const GameObject&>(object).MarkDependencies(state);
        return;
    }
    // A class walk replaces the default one entirely, so it must itself report every reference
    // that should keep its target loaded.
    if (UnloadDependencyWalk walk = WalkOf(classID))
    {
        walk(object, state);
        return;
    }
    MarkSerializedDependencies(object, state);
}

void MarkObjects(GarbageCollectorState& state)
{
    const Clock::time_point start = Clock::now();
    for (int32_t manager = 0; manager < ManagerContext::kGlobalManagerCount; ++manager)
        if (Object* object = GetManagerPtrFromContext(manager))
            MarkByInstanceID(state, object->GetInstanceID(), true);
    if (auto markBundles = GetEngineServices().markAssetBundleObjectsInUse)
        markBundles(state);
    const ManagedReferenceWalk* managed =
        state.walkManagedReferences ? GetEngineServices().unloadManagedReferences : nullptr;
    if (managed != nullptr)
    {
        // Every entry is pushed at most once: with the room made now the lists do not grow while
        // managed threads are stopped.
        state.roots.reserve(state.objects.size());
        state.markStack.reserve(state.objects.size());
        state.managedWalk = managed->begin(state);
    }
    // The handlers run after the id map exists, as marking by id depends on it. What they mark
    // through MarkInstanceIDAsRoot lands on the mark stack, not on the root list.
    EngineCallbacks::Get().collectAdditionalRoots.Invoke(state);
    if (managed != nullptr && state.managedWalk != nullptr)
        managed->walkStatics(state.managedWalk);

    // Everything one root reaches is finished before the next root is taken. The first pass of the
    // inner loop also drains whatever the steps above left on the mark stack. Order does not
    // change the result, as marks are only ever added.
    while (!state.roots.empty())
    {
        const uint32_t root = state.roots.back();
        state.roots.pop_back();
        ProcessEntry(state, root);
        while (!state.markStack.empty())
        {
            const uint32_t next = state.markStack.back();
            state.markStack.pop_back();
            ProcessEntry(state, next);
        }
    }
    // Handlers may have marked objects while no root was left.
    while (!state.markStack.empty())
    {
        const uint32_t next = state.markStack.back();
        state.markStack.pop_back();
        ProcessEntry(state, next);
    }
    // The calculation ends only after both loops, because a class walk may still use
    // state.managedWalk to report what a managed object reaches. If begin answered null there is
    // nothing to end.
    if (managed != nullptr && state.managedWalk != nullptr)
    {
        managed->end(state.managedWalk);
        state.managedWalk = nullptr;
    }
    state.markingSeconds += float(std::chrono::duration<double>(Clock::now() - start).count());
}
} // namespace

// The functor keeps a reference to this very state, so a copied state would go on marking in the
// original. The arrays use the temporary allocator, as the state lives for one collection.
GarbageCollectorState::GarbageCollectorState(bool walkManaged)
    : objects(kMemTempAlloc), roots(kMemTempAlloc), markStack(kMemTempAlloc), mapKeys(kMemTempAlloc),
      mapValues(kMemTempAlloc), walkManagedReferences(walkManaged), pointerKeys(kMemTempAlloc),
      pointerValues(kMemTempAlloc), functor(*this)
{
}

int64_t GarbageCollectorState::FindObject(const Object* object) const
{
    // Empty keys mean the address table was not built, and mapMask must not be used to index it.
    if (object == nullptr || pointerKeys.empty())
        return -1;
    uint32_t bucket = PointerHash(object) & mapMask;
    for (;;)
    {
        const Object* key = pointerKeys[bucket];
        // Only addresses are compared, so a pointer to an object that is not an entry gives -1
        // without being dereferenced.
        if (key == object)
            return pointerValues[bucket];
        if (key == nullptr)
            return -1;
        bucket = (bucket + 1) & mapMask;
    }
}

int64_t GarbageCollectorState::Find(int32_t instanceID) const
{
    // 0 is the empty-bucket mark, so searching for it would match an unused bucket and return an
    // uninitialised value.
    if (instanceID == 0 || mapKeys.empty())
        return -1;
    uint32_t bucket = InstanceIDMap::Hash(instanceID) & mapMask;
    for (;;)
    {
        const int32_t key = mapKeys[bucket];
        if (key == instanceID)
            return mapValues[bucket];
        if (key == 0)
            return -1;
        bucket = (bucket + 1) & mapMask;
    }
}

int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    // The reached entry goes on the mark stack and is walked later, not from inside the running
    // transfer, so long reference chains do not deepen the call stack.
    MarkByInstanceID(m_State, instanceID, false);
    return instanceID;
}

void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state)
{
    MarkByInstanceID(state, instanceID, false);
}

void MarkDependencyInstanceID(int32_t instanceID, GarbageCollectorState& state)
{
    MarkByInstanceID(state, instanceID, false);
}

void MarkDependencyObject(const Object* object, GarbageCollectorState& state)
{
    const int64_t index = state.FindObject(object);
    if (index >= 0)
        MarkEntry(state, uint32_t(index), false);
}

void MarkSerializedDependencies(Object& object, GarbageCollectorState& state)
{
    // The remapper is used here only to visit pointers: it passes ids to the functor, which marks
    // them and answers the same id, so the object's references stay as they were.
    PPtrRemapper remapper(kNoTransferInstructionFlags, state.functor, false);
    object.VirtualRedirectTransfer(remapper);
}

void SetUnloadDependencyWalk(int32_t classID, UnloadDependencyWalk walk)
{
    if (classID >= 0 && classID < kMaxWalkClassID)
    {
        s_Walks[classID] = walk;
        return;
    }
    // Removing the old pair first keeps one walk per id, and it makes a null walk a plain removal.
    std::erase_if(s_OtherWalks, [classID](const auto& entry) { return entry.first == classID; });
    if (walk != nullptr)
        s_OtherWalks.emplace_back(classID, walk);
}

void GameObject::MarkDependencies(GarbageCollectorState& state) const
{
    // Together with the component's own step back to its game object, this makes a prefab part
    // pull in its siblings: reached component, game object, then the other components.
    for (size_t i = 0; i < GetComponentCount(); ++i)
        MarkDependencyInstanceID(GetComponentAtIndex(i).GetInstanceID(), state);
}

void Vexel::Component::MarkDependencies(GarbageCollectorState& state) const
{
    // For a scene component this finds no entry and does nothing, since scene game objects were
    // dropped from the entries.
    MarkDependencyInstanceID(GetGameObjectInstanceID(), state);
}

void UnloadUnusedAssets(bool walkManagedReferences)
{
    const Clock::time_point start = Clock::now();
    GarbageCollectorState state(walkManagedReferences);
    // Taken before gathering, so the check after marking notices a change in the number of live
    // objects.
    const size_t liveBefore = Object::GetLiveObjectCount();
    FindLiveObjects(state);
    const Clock::time_point found = Clock::now();
    CreateObjectMapping(state);
    const Clock::time_point mapped = Clock::now();
    MarkObjects(state);
    const Clock::time_point marked = Clock::now();

    if (Object::GetLiveObjectCount() != liveBefore)
        LogMessage(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
            "crashes.",
            0, __FILE__, __LINE__, kLogModeError);

    // Only ids are carried over to the unloading. Objects dropped while gathering have no entry
    // and so cannot end up in this list, marked or not.
    dynamic_array<int32_t> unmarked(kMemTempAlloc);
    for (const GarbageCollectorEntry& entry : state.objects)
        if ((entry.flags & GarbageCollectorEntry::kMarked) == 0)
            unmarked.push_back(entry.object->GetInstanceID());
    // The entries' pointers are not used past this point: deleting may free them.
    state.objects.clear_dealloc();
    UnloadObjectsByInstanceID(unmarked.data(), unmarked.size());
    const Clock::time_point deleted = Clock::now();

    const size_t liveAfter = Object::GetLiveObjectCount();
    // The first number is the drop in the live count, not the length of the unmarked list: 500
    // before and 420 after prints 80.
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  int(liveBefore) - int(liveAfter), int(liveAfter));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  Milliseconds(deleted - start), Milliseconds(found - start), Milliseconds(mapped - found),
                  Milliseconds(marked - mapped), Milliseconds(deleted - marked));
}
