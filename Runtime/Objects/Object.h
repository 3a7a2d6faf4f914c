#pragma once
// Object: the base class of every engine object (assets, game objects, components, managers).
// An object carries an instance id, a flags word (its memory label, hide flags, persistent bit
// and cached type index), its event callbacks and its link to a managed wrapper.
//
// Instance ids: objects made in memory get negative even ids -12, -14, -16, ... from a
// process-wide counter, never reused; objects of serialized files get the ids the persistent
// manager assigns; 0 is no object. One process-wide map finds a live object by id.
//
// Thread rules: objects are created and destroyed on the main thread and, while loading, on the
// loading thread. The object lock (recursive; LockObjectCreation) serialises the id counter,
// insertion and destruction. Lock order: the persistent manager's locks before the object lock,
// never the other way round; code that holds the object lock calls nothing that takes the
// persistent manager's lock (MakeObjectUnpersistent, loading). The id map's changes are serialised by a lock
// of its own; lookups take no lock (InstanceIDMap.h), so they are safe from any thread while a loading thread
// inserts.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Objects/Internal/InstanceIDMap.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/RTTI.h"

template <class T> class dynamic_array;
struct QorvObject;
class Object;

// Event callback: (user data, the object, event kind).
using ObjectEventCallback = void (*)(void* userData, Object* sender, int32_t kind);
// The kind sent while an object is being destroyed (it still has its id).
constexpr int32_t kObjectEventDestroy = 2;
// The event nodes' pool is made on first use; the object model's stop frees it.
void CleanupObjectEventPool();

// Awake modes used by the object model and its neighbours (AwakeFromLoad's argument).
constexpr int32_t kAwakeFromLoadDefault = 0;
constexpr int32_t kAwakeFromLoadAfterLoading = 3; // loaded by the persistent manager
constexpr int32_t kAwakeFromLoadCreatedByCode = 4;
constexpr int32_t kAwakeFromLoadActivation = 8;

struct ObjectEventEntry;

class Object
{
public:
    // The flags word: bits 0-10 the memory label, 13-19 the hide flags, 20 persistent, 21-31 the
    // type index (all ones until the id is assigned).
    static constexpr uint32_t kMemLabelMask = 0x7FFu;
    static constexpr uint32_t kHideFlagsShift = 13;
    static constexpr uint32_t kHideFlagsMask = 0x7Fu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    // Hide-flag value of objects that unloading unused assets keeps although nothing refers to them.
    static constexpr uint32_t kDontUnloadUnusedAsset = 32;
    static constexpr uint32_t kTypeIndexShift = 21;
    static constexpr uint32_t kUnsetTypeIndex = 0x7FFu;
    // On the 32-bit device the instance id followed the 4-byte virtual-table pointer; the
    // scripting layer reads it at GetOffsetOfInstanceIDInNativeObject().
    static constexpr int32_t kInstanceIDOffset32Bit = 4;

    Object(MemLabelId label, ObjectCreationMode)
        : m_InstanceID(0), m_Flags((uint32_t(label) & kMemLabelMask) | (kUnsetTypeIndex << kTypeIndexShift)),
          m_EventIndex(nullptr), m_GCHandle(0), m_CachedScriptingObject(nullptr)
    {
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static RTTI* GetTypeStatic() { return &TypeContainer<Object>::rtti; }
    static const char* GetTypeString() { return "Object"; }

    int32_t GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return MemLabelId(m_Flags & kMemLabelMask); }
    uint32_t GetHideFlags() const { return (m_Flags & kHideFlagsMask) >> kHideFlagsShift; }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent)
    {
        m_Flags = (m_Flags & ~kPersistentBit) | (uint32_t(persistent) << 20);
    }
    // The type index cached when the id was assigned; kUnsetTypeIndex before.
    uint32_t GetRuntimeTypeIndex() const { return m_Flags >> kTypeIndexShift; }
    bool IsDerivedFrom(const RTTI& type) const { return ::IsDerivedFrom(GetRuntimeTypeIndex(), type); }
    template <class T> bool Is() const { return IsDerivedFrom(*T::GetTypeStatic()); }
    // The class name of the cached type index, or the empty text.
    const char* GetClassName() const;

    int32_t GetGCHandle() const { return m_GCHandle; }
    QorvObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }

    // --- Instance ids ---------------------------------------------------------------------------
    // Under the object lock: the next id, the cached type index, the map entry. False (the object
    // stays unregistered, logged) when the in-memory ids are used up.
    bool AllocateAndAssignInstanceID();
    // The counter step alone, for callers that hold the object lock; 0 (logged) once the ids are
    // used up: the counter never wraps into the ids of persistent objects.
    static int32_t TakeNextInstanceID();
    // Creates an object of the type through its factory. id 0 takes the next in-memory id; any
    // other id is set as given and entered according to the mode. Null for a null type, a type
    // without factory, an abstract type, no id left, or an id that another live object holds.
    static Object* Produce(const RTTI* type, int32_t instanceID, MemLabelId label, ObjectCreationMode mode);
    // Creates `count` objects of the type, objects[i] with instanceIDs[i] as Produce would make it,
    // with their memory taken as runs of blocks (AllocateRunWithLabel) and constructed in them by
    // the type's run construct function (one call per run of blocks), or, without one, each
    // through the type's construct function. Afterwards every object is
    // on its own: destroyed and freed like an object of Produce, in any order. An entry whose id
    // is refused (logged as Produce logs it) is null. A type without a construct function is
    // produced one object at a time through its factory; a null or abstract type gives only null
    // entries. Exhausted memory and a throwing constructor throw as the factory does, with nothing
    // of the run kept. Answers how many objects were made.
    static size_t ProduceRun(const RTTI* type, const int32_t* instanceIDs, size_t count, MemLabelId label,
                             ObjectCreationMode mode, Object** objects);
    // Enter (id, object) into the map, with and without taking the object lock. False when the id
    // is 0 or another object holds it.
    static bool RegisterInstanceID(Object* object);
    static bool InsertIntoIDMap(Object* object);

    // --- Destruction ----------------------------------------------------------------------------
    // Destroys a registered object: the persistent manager forgets a persistent one, then under
    // the object lock the destroy events run, the id leaves the map, CleanupBeforeDestroy, the id
    // becomes 0, the wrapper is unbound, the destructor runs and the memory is freed under the
    // object's label. Null is ignored.
    static void DeleteObjectInternal(Object* object);
    // The same without the persistent manager step, with and without the lock.
    static void DeleteWithLock(Object* object);
    static void DeleteObjectNoLock(Object* object);
    // Only the destructor and the memory (an object that never had an id).
    static void DestroyAndFree(Object* object);
    // The persistent manager forgets the id, then the object of the id (if loaded) is deleted.
    static void UnloadObject(int32_t instanceID);

    // --- Resolution -----------------------------------------------------------------------------
    // The live object of the id, from the map only. Inline: it is the hot path of every
    // persistent-pointer dereference.
    static Object* IDToPointer(int32_t instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        const InstanceIDMap* map = s_IDMap.load(std::memory_order_acquire);
        return map != nullptr ? map->Find(instanceID) : nullptr;
    }
    // Not thread safe: the map, else loaded through the persistent manager. Thread safe: the map
    // under the object lock, else a completed object the persistent manager is loading (no load).
    static Object* InstanceIDToPointer(int32_t instanceID, bool threadSafe = false);
    // The map holds a non-null object for the id, or the persistent manager can load it.
    static bool IsInstanceIDAvailable(int32_t instanceID);
    // Sets to 0 every id present in the map, leaving the ids still to be loaded.
    static void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);
    // Every live object whose type derives from `type`, in map order or (sorted) by id.
    static void FindObjectsOfType(const RTTI& type, dynamic_array<Object*>& out, bool sorted = false);
    static void FindAllObjectIDsOfType(const RTTI& type, dynamic_array<int32_t>& out, bool sorted = false);
    // Objects in the map.
    static size_t GetLiveObjectCount();

    // --- Type helpers ---------------------------------------------------------------------------
    static const char* ClassIDToString(int32_t persistentTypeID); // "" when unknown
    static int32_t StringToClassID(const char* name);             // -1 when unknown (case-sensitive)
    static const RTTI* ClassIDToRTTI(int32_t persistentTypeID);
    static void FindAllDerivedClasses(int32_t persistentTypeID, dynamic_array<int32_t>& out,
                                      bool onlyNonAbstract);

    // --- Events ---------------------------------------------------------------------------------
    // Main thread. The same pair may be added twice; RemoveEvent removes the first match.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    // Calls every callback; a callback removed by another during the walk is skipped.
    void InvokeEvent(int32_t kind);

    // --- Virtual operations (subclasses keep this order and append their own) ------------------
    // While the object still has its id, during destruction.
    virtual void CleanupBeforeDestroy() {}
    // After the object was loaded, created or activated; the mode tells why.
    virtual void AwakeFromLoad(int32_t mode) {}
    // Right after the persistent manager read the object's data, before AwakeFromLoad; on the
    // loading thread for background loads.
    virtual void AfterDataRead() {}
    // Repairs broken references after loading.
    virtual void CheckConsistency() {}
    // Serialized fields back to their defaults.
    virtual void Reset() {}
    // Defaults that depend on the surroundings, right after Reset when a component is added.
    virtual void ResetDefaults() {}
    virtual const RTTI* GetType() const { return GetTypeStatic(); }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual bool IsSelfContained() const { return false; }
    // Stores flags AND 0x7F.
    virtual void SetHideFlags(uint32_t flags);
    // Bytes the object holds outside itself.
    virtual size_t GetExtraMemorySize() const { return 0; }
    // Binds the managed wrapper (pinned GC handle) or, with null, unbinds it.
    virtual void SetCachedScriptingObject(QorvObject* wrapper);
    // True when the serialized layout depends on the instance (script components).
    virtual bool HasInstanceSpecificLayout() const { return false; }
    virtual void VirtualRedirectTransfer(StreamedWriter& transfer);
    virtual void VirtualRedirectTransfer(StreamedReader& transfer);
    virtual void VirtualRedirectTransfer(SwappedStreamedReader& transfer);
    virtual void VirtualRedirectTransfer(TypeTreeGenerator& transfer);
    virtual void VirtualRedirectTransfer(PPtrRemapper& transfer);
    virtual void VirtualRedirectTransfer(TypeTreeConvertingReader& transfer);
    virtual void VirtualRedirectTransfer(JSONWrite& transfer);
    virtual void VirtualRedirectTransfer(JSONRead& transfer);
    virtual void NoOpHook() {}

    // Object's own transfer step writes nothing.
    template <class TransferFunction> void Transfer(TransferFunction&) {}

    // --- Process-wide state ---------------------------------------------------------------------
    // The object model's initialisation (start-up registry, order 0): the type registry, the id
    // map (sized for 131,072 objects), the counter back at its start, and the type Object.
    static void StaticInitialize();
    static void StaticDestroy();
    static bool IsStaticInitialized();
    // The byte offset of the instance id in every object (8 here: after the table pointer).
    static int32_t GetOffsetOfInstanceIDInNativeObject();
    // Tests reach the end of the id range without creating two billion objects.
    static void SetInstanceIDCounterForTesting(int32_t counter);

protected:
    virtual ~Object();

private:
    friend class DeleteBatch;

    void CacheTypeIndex();
    // Gives a new object of the type its id and enters it as the mode says; false (the object is
    // destroyed and freed, the refusal logged) when the id is refused.
    static bool EnterProduced(Object* object, const RTTI& type, int32_t instanceID, ObjectCreationMode mode);
    void PrepareForDelete();
    void ReleaseAllEvents();
    static void DeleteLocked(Object* object);

    // The process-wide id map, made by the object model's start-up and freed by its clean-up.
    static std::atomic<InstanceIDMap*> s_IDMap;

    int32_t m_InstanceID;
    uint32_t m_Flags;
    ObjectEventEntry* m_EventIndex;
    int32_t m_GCHandle;
    QorvObject* m_CachedScriptingObject;
};

// The object lock, taken around batches of creation, registration and destruction.
void LockObjectCreation();
void UnlockObjectCreation();
class ObjectCreationLock
{
public:
    ObjectCreationLock() { LockObjectCreation(); }
    ~ObjectCreationLock() { UnlockObjectCreation(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

// Set around call-outs during which objects must not be destroyed immediately; returns the
// previous value.
bool GetDisableImmediateDestruction();
bool SetDisableImmediateDestruction(bool disable);
// Whether the world plays: true from the start, and nothing in the player clears it. Tests
// switch it off to see what the frame's playing-only phases skip.
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);

// Ids below 1 give null; otherwise the persistent manager reads the object (loading it).
Object* ReadObjectFromPersistentManager(int32_t instanceID);
// The object behind a persistent pointer being read: on the loading thread (threaded) through the
// persistent manager's threaded read, otherwise the persistent-pointer dereference.
Object* ResolveInstanceIDForRead(int32_t instanceID, bool threaded);
