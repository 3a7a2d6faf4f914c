#include "Runtime/Objects/GarbageCollector.h"
#include <chrono>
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
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count()) / 1.0e6;
}

// Classes whose references are not followed: they are kept when reached, nothing more.
bool IsLeafClass(uint32_t classID)
{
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
    return uint32_t(id) & GarbageCollectorEntry::kClassIDMask;
}

// Sets the marked bit; a non-leaf entry goes on the root list or the mark stack.
void MarkEntry(GarbageCollectorState& state, uint32_t index, bool asRoot)
{
    GarbageCollectorEntry& entry = state.objects[index];
    if ((entry.flags & GarbageCollectorEntry::kMarked) != 0)
        return;
    entry.flags |= GarbageCollectorEntry::kMarked;
    if (IsLeafClass(entry.flags & GarbageCollectorEntry::kClassIDMask))
        return;
    (asRoot ? state.roots : state.markStack).push_back(index);
}

void MarkByInstanceID(GarbageCollectorState& state, int32_t instanceID, bool asRoot)
{
    const int64_t index = state.Find(instanceID);
    if (index >= 0)
        MarkEntry(state, uint32_t(index), asRoot);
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
    const RTTI* transformType = Object::ClassIDToRTTI(ClassID::Transform);
    const RTTI* assetBundleType = Object::ClassIDToRTTI(ClassID::AssetBundle);
    for (size_t i = 0; i < state.objects.size();)
    {
        const GarbageCollectorEntry entry = state.objects[i];
        const Object& object = *entry.object;
        const bool persistent = (entry.flags & GarbageCollectorEntry::kPersistent) != 0;
        const bool doNotUnload = (entry.flags & GarbageCollectorEntry::kDoNotUnload) != 0;
        const bool sceneObject =
            !persistent && (object.IsDerivedFrom(gameObjectType) ||
                            (transformType != nullptr && object.IsDerivedFrom(*transformType)));
        if (sceneObject || (assetBundleType != nullptr && object.IsDerivedFrom(*assetBundleType)))
        {
            state.objects[i] = state.objects.back();
            state.objects.pop_back();
            continue;
        }
        bool root;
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
    while (buckets < state.objects.size() * 2)
        buckets *= 2;
    state.mapMask = buckets - 1;
    state.mapKeys.resize_initialized(buckets, 0);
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
}

// Follows the references of one entry: every persistent pointer its object serialises. A game
// object's pointers are its components, a component's its game object and what it refers to, a
// transform's its children and father, so the prefab rule (a reached part keeps the whole) follows.
void ProcessEntry(GarbageCollectorState& state, uint32_t index)
{
    PPtrRemapper remapper(kNoTransferInstructionFlags, state.functor, false);
    state.objects[index].object->VirtualRedirectTransfer(remapper);
}

void MarkObjects(GarbageCollectorState& state)
{
    const Clock::time_point start = Clock::now();
    for (int32_t manager = 0; manager < ManagerContext::kGlobalManagerCount; ++manager)
        if (Object* object = GetManagerPtrFromContext(manager))
            MarkByInstanceID(state, object->GetInstanceID(), true);
    if (auto markBundles = GetEngineServices().markAssetBundleObjectsInUse)
        markBundles(state);
    EngineCallbacks::Get().collectAdditionalRoots.Invoke(state);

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
    state.markingSeconds += float(std::chrono::duration<double>(Clock::now() - start).count());
}
} // namespace

GarbageCollectorState::GarbageCollectorState(bool walkManaged)
    : objects(kMemTempAlloc), roots(kMemTempAlloc), markStack(kMemTempAlloc), mapKeys(kMemTempAlloc),
      mapValues(kMemTempAlloc), walkManagedReferences(walkManaged), functor(*this)
{
}

int64_t GarbageCollectorState::Find(int32_t instanceID) const
{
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
    MarkByInstanceID(m_State, instanceID, false);
    return instanceID;
}

void MarkInstanceIDAsRoot(int32_t instanceID, GarbageCollectorState& state)
{
    MarkByInstanceID(state, instanceID, false);
}

void UnloadUnusedAssets(bool walkManagedReferences)
{
    const Clock::time_point start = Clock::now();
    GarbageCollectorState state(walkManagedReferences);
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

    dynamic_array<int32_t> unmarked(kMemTempAlloc);
    for (const GarbageCollectorEntry& entry : state.objects)
        if ((entry.flags & GarbageCollectorEntry::kMarked) == 0)
            unmarked.push_back(entry.object->GetInstanceID());
    // The entries' pointers are not used past this point: deleting may free them.
    state.objects.clear_dealloc();
    UnloadObjectsByInstanceID(unmarked.data(), unmarked.size());
    const Clock::time_point deleted = Clock::now();

    const size_t liveAfter = Object::GetLiveObjectCount();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  int(liveBefore) - int(liveAfter), int(liveAfter));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  Milliseconds(deleted - start), Milliseconds(found - start), Milliseconds(mapped - found),
                  Milliseconds(marked - mapped), Milliseconds(deleted - marked));
}
