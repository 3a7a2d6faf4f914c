/*
 * Makes, registers, finds and destroys the engine's objects by way of one process-wide map from
 * instance id to object. A type's factory makes the object, EnterProduced gives it an id and its
 * type index and enters it in the map, and PrepareForDelete takes it out again before
 * DestroyAndFree frees it. Objects that live in files are read and released through the persistent
 * manager, which may be absent. The object lock covers the id counter and creation as a whole, the
 * map lock single changes and walks. StaticInitialize comes before all registration, since without
 * a map every insertion fails.
 */
#include "Runtime/Objects/Object.h"
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <mutex>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/Internal/InstanceIDMap.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogMessageOnce.h"

namespace
{

// Sized at start-up so that loading does not rehash.
constexpr uint32_t kInstanceIDMapBuckets = 0x20000;
// The first id handed out is this minus 2.
constexpr int32_t kInitialInstanceIDCounter = -10;

Mutex& ObjectLock()
{
    static Mutex s_Lock;
    return s_Lock;
}

// Serialises the map's changes and walks; lookups take no lock (InstanceIDMap.h). Always taken
// after (inside) the object lock, never the other way round.
std::mutex& IDMapLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// Guarded by the object lock.
int32_t s_InstanceIDCounter = kInitialInstanceIDCounter;
std::atomic<bool> s_DisableImmediateDestruction{false};

} // namespace

// Null before StaticInitialize and after StaticDestroy, which the functions here take as an empty
// registry. Atomic because lookups read it without a lock.
std::atomic<InstanceIDMap*> Object::s_IDMap{nullptr};

Object* ProduceAbstractObject(MemLabelId, ObjectCreationMode)
{
    return nullptr;
}

Object::~Object() = default;

void Object::SetHideFlags(uint32_t flags)
{
    // Only the low seven bits are taken, so a larger value cannot spill into the neighbouring
    // flags: 0x81 is stored as 0x01.
    m_Flags = (m_Flags & ~kHideFlagsMask) | ((flags & 0x7Fu) << kHideFlagsShift);
}

// The flags with `index` as the cached type index.
static uint32_t WithTypeIndex(uint32_t flags, uint32_t index)
{
    // kUnsetTypeIndex is also the mask of the field, so a larger index would overwrite other bits.
    if (index >= Object::kUnsetTypeIndex)
        index = Object::kUnsetTypeIndex; // not numbered yet: must not read as a real index
    return (flags & ~(Object::kUnsetTypeIndex << Object::kTypeIndexShift)) |
           (index << Object::kTypeIndexShift);
}

void Object::CacheTypeIndex()
{
    // Asks the object for its class, so it belongs after construction: inside a base constructor a
    // virtual call gives the base's type.
    m_Flags = WithTypeIndex(m_Flags, GetType()->typeIndex);
}

const char* Object::GetClassName() const
{
    const TypeManager* types = GetTypeManagerPtr();
    const RTTI* type = types != nullptr ? types->GetTypeByIndex(GetRuntimeTypeIndex()) : nullptr;
    return type != nullptr ? type->className : "";
}

// --- Instance ids -------------------------------------------------------------------------------

int32_t Object::TakeNextInstanceID()
{
    // Tested before the subtraction, as signed overflow is undefined: a counter of INT32_MIN + 2
    // still yields INT32_MIN, and the next call gives 0, which means no id. The caller holds the
    // object lock.
    if (s_InstanceIDCounter < INT32_MIN + 2)
    {
        LogMessageOnce("All instance ids for objects created in memory are used up; no further object "
                       "can be created.",
                       kLogModeErrorAndScript);
        return 0;
    }
    // From the start value of -10 the ids run -12, -14, -16 and so on.
    s_InstanceIDCounter -= 2;
    return s_InstanceIDCounter;
}

bool Object::AllocateAndAssignInstanceID()
{
    Mutex::AutoLock lock(ObjectLock());
    const int32_t id = TakeNextInstanceID();
    if (id == 0)
        return false;
    m_InstanceID = id;
    // Set before the object enters the map, because a walk on another thread may ask for the type
    // index at once.
    CacheTypeIndex();
    return InsertIntoIDMap(this);
}

bool Object::InsertIntoIDMap(Object* object)
{
    if (object == nullptr || object->m_InstanceID == 0)
        return false;
    std::lock_guard<std::mutex> write(IDMapLock());
    InstanceIDMap* map = s_IDMap.load(std::memory_order_relaxed);
    if (map == nullptr)
        return false;
    if (map->Insert(object->m_InstanceID, object))
        return true;
    // Insert refuses a taken id. Entering the same object twice still counts as success; only a
    // different owner of the id is a failure.
    return map->Find(object->m_InstanceID) == object;
}

bool Object::RegisterInstanceID(Object* object)
{
    Mutex::AutoLock lock(ObjectLock());
    return InsertIntoIDMap(object);
}

Object* Object::Produce(const RTTI* type, int32_t instanceID, MemLabelId label, ObjectCreationMode mode)
{
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    return EnterProduced(object, *type, instanceID, mode) ? object : nullptr;
}

// Gives a fresh object its id and registers it as the mode asks. On false the object has been
// destroyed and its pointer must not be used. Id 0 asks for a new id, and then the object is
// registered even in mode kCreateObjectWithoutRegistering.
bool Object::EnterProduced(Object* object, const RTTI& type, int32_t instanceID, ObjectCreationMode mode)
{
    bool registered = true;
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        // A class's factory makes an object of exactly that class: its type needs no virtual call.
        object->m_Flags = WithTypeIndex(object->m_Flags, type.typeIndex);
        if (mode == kCreateObjectWithoutRegistering)
            return true;
        // The default mode takes the object lock itself; kCreateObjectNoLock is for a caller that
        // already holds it, through LockObjectCreation for instance.
        if (mode == kCreateObjectDefault)
            registered = RegisterInstanceID(object);
        else if (mode == kCreateObjectNoLock)
            registered = InsertIntoIDMap(object);
        if (!registered)
        {
            FormatBuffer text("Instance id %d already belongs to another object; the new %s is discarded.",
                              instanceID, type.className);
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, instanceID);
        }
    }
    else if (mode == kCreateObjectNoLock)
    {
        object->m_InstanceID = TakeNextInstanceID();
        object->CacheTypeIndex();
        registered = object->m_InstanceID != 0 && InsertIntoIDMap(object);
    }
    else
    {
        registered = object->AllocateAndAssignInstanceID();
    }

    if (!registered)
    {
        // Destroyed without PrepareForDelete, since the object never got into the map; an entry
        // under its id belongs to another object.
        object->m_InstanceID = 0;
        DestroyAndFree(object);
    }
    return registered;
}

size_t Object::ProduceRun(const RTTI* type, const int32_t* instanceIDs, size_t count, MemLabelId label,
                          ObjectCreationMode mode, Object** objects)
{
    if (count == 0)
        return 0;
    // Without a construct function, or for a single object, there is no run to build, so each slot
    // goes through Produce, which also deals with a null type.
    if (type == nullptr || type->construct == nullptr || type->isAbstract || count == 1)
    {
        size_t made = 0;
        for (size_t i = 0; i < count; ++i)
        {
            objects[i] = Produce(type, instanceIDs[i], label, mode);
            made += objects[i] != nullptr;
        }
        return made;
    }
    const size_t size = size_t(type->size);
    const size_t alignment = size_t(type->alignment);
    const ObjectConstructFunction construct = type->construct;
    const ObjectConstructRunFunction constructRun = type->constructRun;
    const uint32_t typeIndex = type->typeIndex;
    // None of the run's objects is entered anywhere before the whole run is made: when memory runs
    // out or a constructor throws, the objects made are destroyed, the other blocks freed, and the
    // request fails as the factory's would (std::bad_alloc, or the constructor's exception).
    auto discard = [&](size_t objectCount, void* const* blocks, size_t from, size_t to)
    {
        for (size_t i = 0; i < objectCount; ++i)
            DestroyAndFree(objects[i]);
        for (size_t i = from; i < to; ++i)
            FreeWithLabel(blocks[i], label);
    };
    // The block pointers stay on the stack, in batches: 300 objects are made as 128, 128 and 44.
    constexpr size_t kBlocksAtOnce = 128;
    void* blocks[kBlocksAtOnce];
    // The flags' type index bits of the run's objects, as WithTypeIndex sets them.
    constexpr uint32_t kKeptFlags = ~(kUnsetTypeIndex << kTypeIndexShift);
    const uint32_t typeBits = WithTypeIndex(0, typeIndex);
    // Objects given their ids while made (mode kCreateObjectWithoutRegistering, id not 0).
    size_t stamped = 0;
    for (size_t done = 0; done < count;)
    {
        const size_t n = std::min(kBlocksAtOnce, count - done);
        const size_t made = AllocateRunWithLabel(size, alignment, label, n, blocks, 0, __FILE__, __LINE__);
        if (made != n)
        {
            // Reported by the memory manager.
            discard(done, blocks, 0, made);
            throw std::bad_alloc();
        }
        // Counts the objects made in this batch and lives outside the try so that the handler can
        // split the batch there. If the sixth constructor call of the second batch throws in the
        // loop, done is 128 and k is 5: objects 0 to 132 are destroyed and blocks 5 to n - 1
        // freed.
        size_t k = 0;
        try
        {
            if (constructRun != nullptr)
            {
                // The constructors of the whole run in one call.
                constructRun(blocks, n, label, mode, objects + done, k);
            }
            else
            {
                for (; k < n; ++k)
                    objects[done + k] = construct(blocks[k], label, mode);
            }
        }
        catch (...)
        {
            discard(done + k, blocks, k, n);
            throw;
        }
        // Objects made for a caller that registers them later get their ids as they are made.
        if (mode == kCreateObjectWithoutRegistering)
            for (size_t i = done; i < done + n; ++i)
                if (const int32_t id = instanceIDs[i]; id != 0)
                {
                    objects[i]->m_InstanceID = id;
                    objects[i]->m_Flags = (objects[i]->m_Flags & kKeptFlags) | typeBits;
                    ++stamped;
                }
        done += n;
    }
    // Every object already has its id (the common case of a file's load): nothing more to enter.
    if (stamped == count)
        return count;
    size_t entered = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Already stamped above. In this mode only objects with id 0 go on to take a new id: the
        // ids 7, 0, 9 leave stamped at 2, and this loop enters the middle one and returns 3.
        if (mode == kCreateObjectWithoutRegistering && instanceIDs[i] != 0)
        {
            ++entered;
            continue;
        }
        // On failure EnterProduced has already destroyed the object, so the slot is cleared and
        // the rest of the run goes on.
        if (EnterProduced(objects[i], *type, instanceIDs[i], mode))
            ++entered;
        else
            objects[i] = nullptr;
    }
    return entered;
}

// --- Destruction --------------------------------------------------------------------------------

void Object::PrepareForDelete()
{
    if (m_EventIndex != nullptr)
    {
        // Handlers run first, while the object is complete and its id still leads to it.
        InvokeEvent(kObjectEventDestroy);
        ReleaseAllEvents();
    }
    if (m_InstanceID != 0)
    {
        std::lock_guard<std::mutex> write(IDMapLock());
        // An object that was never registered must not take another object's entry with it.
        if (InstanceIDMap* map = s_IDMap.load(std::memory_order_relaxed))
            map->EraseIfValue(m_InstanceID, this);
    }
    // From here the id no longer leads to this object, yet the object still knows it: m_InstanceID
    // is cleared only after this call, and the members are intact until the destructor runs.
    CleanupBeforeDestroy();
    m_InstanceID = 0;
    if (m_CachedScriptingObject != nullptr)
        SetCachedScriptingObject(nullptr);
}

void Object::DestroyAndFree(Object* object)
{
    if (object == nullptr)
        return;
    // Label and start address are both read before the destructor, because neither can be asked of
    // a destroyed object. Nothing here unregisters the object; that is PrepareForDelete's work.
    const MemLabelId label = object->GetMemoryLabel();
    // The allocation starts at the most-derived object.
    void* memory = dynamic_cast<void*>(object);
    object->~Object();
    DeleteWithLabel(memory, label);
}

void Object::DeleteLocked(Object* object)
{
    object->PrepareForDelete();
    DestroyAndFree(object);
}

void Object::DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        // The persistent manager lets go of the object while its pointer and id are still valid,
        // and before DeleteWithLock takes the object lock.
        if (IPersistentManager* manager = GetPersistentManager())
            manager->MakeObjectUnpersistent(object->m_InstanceID, kUnpersistDestroyFromFile);
        object->SetIsPersistent(false);
    }
    DeleteWithLock(object);
}

void Object::DeleteWithLock(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(ObjectLock());
    DeleteLocked(object);
}

void Object::DeleteObjectNoLock(Object* object)
{
    // For callers that already hold the object lock; like DeleteWithLock it does not ask the
    // persistent manager to let go of the object.
    if (object != nullptr)
        DeleteLocked(object);
}

void Object::UnloadObject(int32_t instanceID)
{
    if (IPersistentManager* manager = GetPersistentManager())
        manager->MakeObjectUnpersistent(instanceID, kUnpersistKeepFileRecord);
    if (Object* object = IDToPointer(instanceID))
        DeleteWithLock(object);
}

// --- Resolution ---------------------------------------------------------------------------------

Object* Object::InstanceIDToPointer(int32_t instanceID, bool threadSafe)
{
    if (instanceID == 0)
        return nullptr;
    // The plain path may read the object from its file; the thread-safe one finds only what is in
    // memory or being loaded.
    if (!threadSafe)
    {
        if (Object* object = IDToPointer(instanceID))
            return object;
        return ReadObjectFromPersistentManager(instanceID);
    }
    Object* object;
    {
        // Waits for a batch of creations that holds the lock, so the object is complete.
        Mutex::AutoLock lock(ObjectLock());
        object = IDToPointer(instanceID);
    }
    // An object made without registering is not in the map yet, so the persistent manager is asked
    // for it, once the object lock is free again.
    if (object == nullptr)
        if (IPersistentManager* manager = GetPersistentManager())
            object = manager->FindObjectBeingLoaded(instanceID);
    return object;
}

bool Object::IsInstanceIDAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    // Answers without loading: true for an object in the map or one the persistent manager says it
    // can load.
    if (IDToPointer(instanceID) != nullptr)
        return true;
    IPersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsInstanceIDLoadable(instanceID);
}

void Object::ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    // Pairs with the release store in StaticInitialize, so a thread without a lock sees a fully
    // built map.
    const InstanceIDMap* map = s_IDMap.load(std::memory_order_acquire);
    if (map == nullptr)
        return;
    // What is left are the ids still to load: with only 8 loaded, the list 5, 8, 0 becomes 5, 0,
    // 0.
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && map->Contains(instanceIDs[i]))
            instanceIDs[i] = 0;
}

void Object::FindObjectsOfType(const RTTI& type, dynamic_array<Object*>& out, bool sorted)
{
    // Results are appended, and only the new part is sorted: entries the caller had before stay
    // where they are.
    const size_t first = out.size();
    {
        std::lock_guard<std::mutex> walk(IDMapLock());
        const InstanceIDMap* map = s_IDMap.load(std::memory_order_relaxed);
        if (map == nullptr)
            return;
        // The callback runs under the map lock, a std::mutex that one thread cannot take twice, so
        // it must not create, register or delete objects.
        map->ForEach(
            [&](int32_t, Object* object)
            {
                if (::IsDerivedFrom(object->GetRuntimeTypeIndex(), type))
                    out.push_back(object);
            });
    }
    if (sorted)
        std::sort(out.begin() + first, out.end(),
                  [](const Object* a, const Object* b) { return a->m_InstanceID < b->m_InstanceID; });
}

void Object::FindAllObjectIDsOfType(const RTTI& type, dynamic_array<int32_t>& out, bool sorted)
{
    const size_t first = out.size();
    {
        std::lock_guard<std::mutex> walk(IDMapLock());
        const InstanceIDMap* map = s_IDMap.load(std::memory_order_relaxed);
        if (map == nullptr)
            return;
        map->ForEach(
            [&](int32_t id, Object* object)
            {
                if (::IsDerivedFrom(object->GetRuntimeTypeIndex(), type))
                    out.push_back(id);
            });
    }
    if (sorted)
        std::sort(out.begin() + first, out.end());
}

size_t Object::GetLiveObjectCount()
{
    std::lock_guard<std::mutex> walk(IDMapLock());
    const InstanceIDMap* map = s_IDMap.load(std::memory_order_relaxed);
    return map != nullptr ? map->size() : 0;
}

Object* ReadObjectFromPersistentManager(int32_t instanceID)
{
    // Ids made in memory are negative and 0 means none, so neither can name an object in a file.
    if (instanceID < 1)
        return nullptr;
    IPersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->ReadObject(instanceID) : nullptr;
}

Object* ResolveInstanceIDForRead(int32_t instanceID, bool threaded)
{
    if (instanceID == 0)
        return nullptr;
    if (threaded)
    {
        // With a manager, the threaded read is left to it entirely; without one, only the lookup
        // in memory remains.
        if (IPersistentManager* manager = GetPersistentManager())
            return manager->ReadObjectThreaded(instanceID);
        return Object::InstanceIDToPointer(instanceID, true);
    }
    return Object::InstanceIDToPointer(instanceID, false);
}

// --- Type helpers -------------------------------------------------------------------------------

const char* Object::ClassIDToString(int32_t persistentTypeID)
{
    const RTTI* type = ClassIDToRTTI(persistentTypeID);
    return type != nullptr ? type->className : "";
}

int32_t Object::StringToClassID(const char* name)
{
    const TypeManager* types = GetTypeManagerPtr();
    const RTTI* type = types != nullptr ? types->FindTypeByName(name) : nullptr;
    return type != nullptr ? type->persistentTypeID : -1;
}

const RTTI* Object::ClassIDToRTTI(int32_t persistentTypeID)
{
    const TypeManager* types = GetTypeManagerPtr();
    return types != nullptr ? types->FindTypeByPersistentID(persistentTypeID) : nullptr;
}

void Object::FindAllDerivedClasses(int32_t persistentTypeID, dynamic_array<int32_t>& out,
                                   bool onlyNonAbstract)
{
    if (const TypeManager* types = GetTypeManagerPtr())
        types->FindAllDerivedClassIDs(persistentTypeID, out, onlyNonAbstract);
}

// --- Managed wrapper ----------------------------------------------------------------------------

void Object::SetCachedScriptingObject(QorvObject* wrapper)
{
    const ScriptingObjectBinding* binding = GetScriptingObjectBinding();
    if (wrapper != nullptr)
    {
        // Setting the same wrapper again keeps its handle; going on would free it and make a new
        // one.
        if (wrapper == m_CachedScriptingObject)
            return;
        // Replacing a wrapper releases the old one's handle rather than leaking it.
        if (m_CachedScriptingObject != nullptr)
            SetCachedScriptingObject(nullptr);
        m_GCHandle =
            binding != nullptr && binding->newGCHandle != nullptr ? binding->newGCHandle(wrapper) : 0;
        m_CachedScriptingObject = wrapper;
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    if (binding != nullptr && binding->clearNativeObjectPointer != nullptr)
        binding->clearNativeObjectPointer(m_CachedScriptingObject);
    if (binding != nullptr && binding->freeGCHandle != nullptr)
        binding->freeGCHandle(m_GCHandle);
    m_GCHandle = 0;
    m_CachedScriptingObject = nullptr;
}

// --- Transfers: Object's own step writes nothing -------------------------------------------------

void Object::VirtualRedirectTransfer(StreamedWriter& transfer)
{
    Transfer(transfer);
}

void Object::VirtualRedirectTransfer(StreamedReader& transfer)
{
    Transfer(transfer);
}

void Object::VirtualRedirectTransfer(SwappedStreamedReader& transfer)
{
    Transfer(transfer);
}

void Object::VirtualRedirectTransfer(TypeTreeGenerator& transfer)
{
    // A type tree needs one root node, so the fields are nested under Base; begin and end must
    // stay paired.
    transfer.BeginTransfer("Base", GetTypeString(), this);
    Transfer(transfer);
    transfer.EndTransfer();
}

void Object::VirtualRedirectTransfer(PPtrRemapper& transfer)
{
    Transfer(transfer);
}

void Object::VirtualRedirectTransfer(TypeTreeConvertingReader& transfer)
{
    transfer.BeginTransfer("Base", GetTypeString(), nullptr);
    Transfer(transfer);
    transfer.EndTransfer();
}

void Object::VirtualRedirectTransfer(JSONWrite& transfer)
{
    Transfer(transfer);
}

void Object::VirtualRedirectTransfer(JSONRead& transfer)
{
    transfer.SetRootTypeName(GetTypeString());
    Transfer(transfer);
}

// --- Process-wide state -------------------------------------------------------------------------

void Object::StaticInitialize()
{
    if (s_IDMap.load(std::memory_order_relaxed) != nullptr)
        return;
    CreateTypeManager();
    {
        Mutex::AutoLock lock(ObjectLock());
        std::lock_guard<std::mutex> write(IDMapLock());
        s_IDMap.store(SK_NEW(InstanceIDMap, kMemBaseObject)(kMemSTL, kInstanceIDMapBuckets),
                      std::memory_order_release);
        // The object model starts once per process; a test that starts it again starts afresh.
        s_InstanceIDCounter = kInitialInstanceIDCounter;
    }
    // Ids start over, and so do the tables whose overflow is logged once: a text logged once in
    // the previous run (for an object whose id a new object now has, or for a table that is new)
    // is logged again.
    ClearLogMessageOnce();
    // The root class is registered by hand here, with no base set and marked abstract; the type
    // manager must already exist.
    TypeRegistrationDesc desc;
    desc.init.className = GetTypeString();
    desc.init.persistentTypeID = 0;
    desc.init.size = int32_t(sizeof(Object));
    desc.init.isAbstract = true;
    desc.type = GetTypeStatic();
    GetTypeManager().RegisterType(desc);
}

void Object::StaticDestroy()
{
    {
        Mutex::AutoLock lock(ObjectLock());
        std::lock_guard<std::mutex> write(IDMapLock());
        // The pointer is cleared before the map is deleted, but lookups take no lock, so no other
        // thread may still be looking up ids at this point.
        InstanceIDMap* map = s_IDMap.exchange(nullptr, std::memory_order_acq_rel);
        SK_DELETE(map, kMemBaseObject);
    }
    DestroyTypeManager();
}

bool Object::IsStaticInitialized()
{
    return s_IDMap.load(std::memory_order_relaxed) != nullptr;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
int32_t Object::GetOffsetOfInstanceIDInNativeObject()
{
    // The managed side reads the id straight out of the native object: it must stay the first
    // field after the virtual-table pointer.
    static_assert(offsetof(Object, m_InstanceID) == sizeof(void*));
    // The offset is 8 with 64-bit pointers and 4 with 32-bit ones; moving the field stops the
    // build.
    static_assert(sizeof(void*) != 4 || offsetof(Object, m_InstanceID) == kInstanceIDOffset32Bit);
    return int32_t(offsetof(Object, m_InstanceID));
}
#pragma GCC diagnostic pop

void Object::SetInstanceIDCounterForTesting(int32_t counter)
{
    Mutex::AutoLock lock(ObjectLock());
    // The next id is this value minus 2: a counter of -100 gives -102.
    s_InstanceIDCounter = counter;
}

void LockObjectCreation()
{
    // Until the matching unlock, this thread creates with kCreateObjectNoLock and deletes with
    // DeleteObjectNoLock, while thread-safe lookups elsewhere wait for the whole batch.
    ObjectLock().Lock();
}

void UnlockObjectCreation()
{
    ObjectLock().Unlock();
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction.load(std::memory_order_relaxed);
}

bool SetDisableImmediateDestruction(bool disable)
{
    // Returns the old value, so that a caller can put it back afterwards.
    return s_DisableImmediateDestruction.exchange(disable, std::memory_order_relaxed);
}

namespace
{
// Set from the start; the player never clears it (tests do, to see what the frame skips).
std::atomic<bool> s_WorldPlaying{true};
} // namespace

bool IsWorldPlaying()
{
    return s_WorldPlaying.load(std::memory_order_relaxed);
}

void SetIsWorldPlaying(bool playing)
{
    s_WorldPlaying.store(playing, std::memory_order_relaxed);
}
