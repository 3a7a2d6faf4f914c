#pragma once
// TypeManager: the process-wide registry of engine classes. Classes register their static RTTI
// records at start-up (RegisterType), then InitializeAllTypes numbers the class hierarchy
// depth-first (siblings in class-name order) so that IsDerivedFrom is one comparison. It answers
// lookups by persistent type id and by class name, runs the classes' initialise, post-initialise
// and clean-up callbacks, and hands out placeholder records for class ids the build lacks.
//
// Thread rules: registration, index assignment and the callback phases run on the main thread at
// start-up; afterwards the registry is read from any thread without a lock. Only the placeholder
// map changes later, under its own reader/writer lock (the loading thread meets unknown ids).
#include <cstdint>
#include <shared_mutex>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/OpenHashMap.h"
#include "Runtime/Objects/RTTI.h"

using ClassCallback = void (*)();

// What a class's registration function hands to RegisterType: the record's fields, the class's
// static record, and its optional class callbacks.
struct TypeRegistrationDesc
{
    RTTI init;
    RTTI* type = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

// Where a registered persistent type id sits in the numbering.
struct TypeIndexRange
{
    uint32_t typeIndex = kUndefinedTypeIndex;
    uint32_t descendantCount = 0;
};

class TypeManager
{
public:
    // Persistent ids 0..364 (engine object classes) and 100000..100011 (non-object types) have
    // fast (type index, descendant count) tables; other ids are found through the map only.
    static constexpr int32_t kObjectTypeIDCount = 365;
    static constexpr int32_t kFirstNonObjectTypeID = 100000;
    static constexpr int32_t kNonObjectTypeIDCount = 12;
    // An object caches its type index in 11 bits with all ones meaning "unset", so at most 2047
    // types can be numbered.
    static constexpr uint32_t kMaxTypeCount = 0x7FF;

    TypeManager();
    // Returns every record registered here to the unregistered state.
    ~TypeManager();
    TypeManager(const TypeManager&) = delete;
    TypeManager& operator=(const TypeManager&) = delete;

    // A persistent id that is already registered to another class is refused: the conflict is
    // logged with both class names, the first class keeps the id, and the conflict count grows
    // (the engine's start-up fails on it). Ids -1 and -2 cannot be registered (they mark empty and
    // deleted map slots). False when refused.
    bool RegisterType(const TypeRegistrationDesc& desc);
    // Refused registrations since this registry was made.
    int32_t GetRegistrationConflictCount() const { return m_ConflictCount; }
    void RegisterNonObjectType(int32_t persistentTypeID, RTTI* type, const char* name,
                               const char* classNamespace);

    // Numbers every registered class (and re-numbers them when run again after further
    // registrations). Object gets index 0; non-object types follow as roots of their own.
    void InitializeAllTypes();

    // The callback phases, each in persistent-id order.
    void CallInitializeClass();
    void CallPostInitializeClass();
    void CallCleanupClass();

    const RTTI* FindTypeByPersistentID(int32_t persistentTypeID) const;
    // ASCII case-insensitive lookup walks all names (for rare calls).
    const RTTI* FindTypeByName(const char* name, bool caseInsensitive = false) const;
    // The placeholder record of a class id the build does not contain: created on first request
    // (name "[UNREGISTERED]", no index), the same record afterwards. Any thread.
    const RTTI* GetUnregisteredType(int32_t persistentTypeID);

    // Appends the record and each descendant in type-index order; abstract ones are skipped when
    // asked. Nothing for a record without an index.
    void FindAllDerivedClasses(const RTTI& type, dynamic_array<const RTTI*>& out, bool onlyNonAbstract) const;
    // The same for the class of a persistent id, appending persistent ids; nothing when the id is
    // not registered.
    void FindAllDerivedClassIDs(int32_t persistentTypeID, dynamic_array<int32_t>& out,
                                bool onlyNonAbstract) const;

    uint32_t GetTypeCount() const { return uint32_t(m_TypesByIndex.size()); }
    // Null outside [0, GetTypeCount()).
    const RTTI* GetTypeByIndex(uint32_t typeIndex) const
    {
        return typeIndex < m_TypesByIndex.size() ? m_TypesByIndex[typeIndex] : nullptr;
    }
    TypeIndexRange GetTypeIndexRange(int32_t persistentTypeID) const;
    uint32_t GetHighestPersistentTypeID() const { return m_HighestPersistentTypeID; }

private:
    // Sorted by persistent id.
    struct ClassCallbacks
    {
        int32_t persistentTypeID = 0;
        ClassCallback initialize = nullptr;
        ClassCallback postInitialize = nullptr;
        ClassCallback cleanup = nullptr;
    };
    struct IDKeyTraits
    {
        static int32_t Empty() { return -1; }
        static int32_t Deleted() { return -2; }
        static bool IsEmpty(int32_t key) { return key == -1; }
        static bool IsDeleted(int32_t key) { return key == -2; }
        static bool Equal(int32_t a, int32_t b) { return a == b; }
        static uint32_t Hash(int32_t key);
    };
    struct NameKeyTraits
    {
        static const char* Empty() { return nullptr; }
        static const char* Deleted();
        static bool IsEmpty(const char* key) { return key == nullptr; }
        static bool IsDeleted(const char* key) { return key == Deleted(); }
        static bool Equal(const char* a, const char* b);
        static uint32_t Hash(const char* key);
    };
    using IDMap = OpenHashMap<int32_t, RTTI*, IDKeyTraits>;
    using NameMap = OpenHashMap<const char*, RTTI*, NameKeyTraits>;

    void CallPhase(ClassCallback ClassCallbacks::*phase);

    uint32_t m_HighestPersistentTypeID = 0;
    dynamic_array<TypeIndexRange> m_ObjectTypeRanges;
    dynamic_array<TypeIndexRange> m_NonObjectTypeRanges;
    dynamic_array<RTTI*> m_TypesByIndex;
    dynamic_array<ClassCallbacks> m_ClassCallbacks;
    int32_t m_ConflictCount = 0;
    NameMap m_TypesByName;
    IDMap m_TypesByID;
    // Every record registered here, so the destructor can return them to the unregistered state.
    dynamic_array<RTTI*> m_Registered;

    mutable std::shared_mutex m_UnregisteredLock;
    IDMap m_UnregisteredTypes; // records owned, label BaseObject
};

// The process-wide registry; exists between the object model's initialisation and clean-up.
TypeManager& GetTypeManager();
TypeManager* GetTypeManagerPtr();
// Called by the object model's initialisation and clean-up.
void CreateTypeManager();
void DestroyTypeManager();
