/*
 * Collects class records in hash maps by id and by name, then turns their base pointers into a
 * numbering where a class and its descendants fill one contiguous block of indices. RegisterType
 * fills the maps, the record list and the sorted callback table. InitializeAllTypes derives the
 * index table and the id range tables from them, so later registrations do not show in those
 * tables until it runs again. Placeholder records stay in a separate locked map and take no part
 * in the numbering. CreateTypeManager and DestroyTypeManager control the single instance behind
 * the global pointer.
 */
#include "Runtime/Objects/TypeManager.h"
#include <algorithm>
#include <cstring>
#include <mutex>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"

namespace
{
// A conflicting class id is reported with the error mode the out-of-memory report also uses.
constexpr int kLogModeClassIDConflict = 0x8011;
// The standard 32-bit FNV-1a start value and multiplier, shared by the id hash and the name hash.
constexpr uint32_t kFNVOffsetBasis = 0x811C9DC5u;
constexpr uint32_t kFNVPrime = 16777619u;

TypeManager* s_TypeManager = nullptr;

// Scratch node for InitializeAllTypes. Links are positions in the node array, not pointers, so
// they survive its growth; -1 ends a child list.
struct TypeNode
{
    RTTI* type;
    int32_t firstChild;
    int32_t nextSibling;
};
} // namespace

uint32_t TypeManager::IDKeyTraits::Hash(int32_t key)
{
    // FNV-1a over the four bytes of the id, most significant byte first.
    const uint32_t value = uint32_t(key);
    uint32_t hash = kFNVOffsetBasis;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        hash ^= (value >> shift) & 0xFFu;
        hash *= kFNVPrime;
    }
    return hash;
}

const char* TypeManager::NameKeyTraits::Deleted()
{
    // IsDeleted recognises this marker by its address, so no class name can be mistaken for it,
    // whatever its text.
    static const char kDeletedMarker = 0;
    return &kDeletedMarker;
}

bool TypeManager::NameKeyTraits::Equal(const char* a, const char* b)
{
    // Names match by content, so a lookup may pass any buffer. strcmp needs two non-null strings,
    // so the null key of an empty slot must not get here.
    return std::strcmp(a, b) == 0;
}

uint32_t TypeManager::NameKeyTraits::Hash(const char* key)
{
    uint32_t hash = kFNVOffsetBasis;
    // Reading the bytes as unsigned gives characters above 127 the same hash whether or not plain
    // char is signed. For the name "a" the single round is (0x811C9DC5 ^ 0x61) * 16777619, which
    // is 0xE40C292C in 32 bits.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p)
    {
        hash ^= *p;
        hash *= kFNVPrime;
    }
    return hash;
}

TypeManager::TypeManager()
    : m_ObjectTypeRanges(kMemBaseObject), m_NonObjectTypeRanges(kMemBaseObject),
      m_TypesByIndex(kMemBaseObject), m_ClassCallbacks(kMemBaseObject), m_TypesByName(kMemBaseObject),
      m_TypesByID(kMemBaseObject), m_Registered(kMemBaseObject), m_UnregisteredTypes(kMemBaseObject)
{
    // Both tables get their full size here, so GetTypeIndexRange can index them even before any
    // numbering.
    m_ObjectTypeRanges.resize_initialized(kObjectTypeIDCount, TypeIndexRange());
    m_NonObjectTypeRanges.resize_initialized(kNonObjectTypeIDCount, TypeIndexRange());
}

TypeManager::~TypeManager()
{
    // Registered records belong to their classes and are reset, not freed; only the placeholders
    // were allocated by this registry.
    for (RTTI* type : m_Registered)
        *type = RTTI();
    m_UnregisteredTypes.ForEach([](int32_t, RTTI* type) { SK_DELETE(type, kMemBaseObject); });
}

bool TypeManager::RegisterType(const TypeRegistrationDesc& desc)
{
    const int32_t id = desc.init.persistentTypeID;
    // Both refusals must come before the first write below, so that a refused class changes
    // nothing but the conflict count.
    if (desc.type == nullptr || id == -1 || id == -2)
    {
        FormatBuffer text("Class %s cannot be registered with ClassID %d.", desc.init.className, id);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeClassIDConflict);
        ++m_ConflictCount;
        return false;
    }
    // The same record may register its id again, which refreshes its fields; only a different
    // record under that id is a conflict.
    if (const RTTI* existing = m_TypesByID.Find(id); existing != nullptr && existing != desc.type)
    {
        FormatBuffer text(
            "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.", id,
            desc.init.className, existing->className);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeClassIDConflict);
        ++m_ConflictCount;
        return false;
    }

    *desc.type = desc.init;
    // The copy above replaced the whole record, type index included, so a class registered after
    // the numbering needs another InitializeAllTypes.
    m_TypesByID.Set(id, desc.type);
    if (uint32_t(id) > m_HighestPersistentTypeID)
        m_HighestPersistentTypeID = uint32_t(id);
    bool known = false;
    for (const RTTI* type : m_Registered)
        known = known || type == desc.type;
    if (!known)
        m_Registered.push_back(desc.type);

    if (desc.initializeClass != nullptr || desc.postInitializeClass != nullptr ||
        desc.cleanupClass != nullptr)
    {
        // Only the callbacks are dropped here; the class stays registered and the result is still
        // true.
        if (id < 0)
        {
            FormatBuffer text("Class %s has a negative ClassID %d; its class callbacks are ignored.",
                              desc.init.className, id);
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        }
        else
        {
            const ClassCallbacks entry = {id, desc.initializeClass, desc.postInitializeClass, desc.cleanupClass};
            // Finds the first entry whose id is not below this one, which keeps the table sorted.
            // With ids 1, 4 and 20 present, id 4 replaces its entry and id 9 goes in before 20.
            auto at = std::lower_bound(m_ClassCallbacks.begin(), m_ClassCallbacks.end(), id,
                                       [](const ClassCallbacks& a, int32_t key) { return a.persistentTypeID < key; });
            if (at != m_ClassCallbacks.end() && at->persistentTypeID == id)
                *at = entry;
            else
                m_ClassCallbacks.insert(at, entry);
        }
    }

    // A stripped class can be found by id but not by name.
    if (!desc.init.isStripped)
        m_TypesByName.Set(desc.type->className, desc.type);
    return true;
}

void TypeManager::RegisterNonObjectType(int32_t persistentTypeID, RTTI* type, const char* name,
                                        const char* classNamespace)
{
    TypeRegistrationDesc desc;
    desc.init.className = name;
    desc.init.classNamespace = classNamespace;
    desc.init.persistentTypeID = persistentTypeID;
    desc.init.size = 0;
    desc.type = type;
    // The result is dropped, so a refusal shows only in the log and in the conflict count.
    RegisterType(desc);
}

void TypeManager::InitializeAllTypes()
{
    // Numbering again after late registrations starts from scratch.
    for (RTTI* type : m_Registered)
        type->typeIndex = kUndefinedTypeIndex;
    RTTI& objectType = TypeContainer<Object>::rtti;

    // 1. The forest: a node per type, children linked in class-name order. While it is built a
    //    record's type index holds its node number.
    dynamic_array<TypeNode> nodes(kMemTempAlloc);
    // Returns the record's node number, adding missing bases first so that a base stands before
    // its derived classes. The lambda takes itself as a parameter because it cannot name itself.
    auto addNode = [&nodes](RTTI* type, auto& self) -> int32_t
    {
        if (type->typeIndex != kUndefinedTypeIndex)
            return int32_t(type->typeIndex);
        int32_t baseNode = -1;
        if (type->base != nullptr)
            baseNode = self(const_cast<RTTI*>(type->base), self);
        const int32_t node = int32_t(nodes.size());
        nodes.push_back({type, -1, -1});
        type->typeIndex = uint32_t(node);
        if (baseNode >= 0)
        {
            // The pointer is taken after push_back, which may move the array. It refers to a
            // firstChild or a nextSibling, so inserting at the head and in the middle is one step:
            // with children A and C, B stops at A's nextSibling, takes C as its own next and
            // replaces it there.
            int32_t* link = &nodes[baseNode].firstChild;
            while (*link != -1 && StrCmp(nodes[*link].type->className, type->className) < 0)
                link = &nodes[*link].nextSibling;
            nodes[node].nextSibling = *link;
            *link = node;
        }
        return node;
    };
    // Object first, so that the object hierarchy takes the indices from 0.
    if (m_TypesByID.Find(0) == &objectType)
        addNode(&objectType, addNode);
    // A stripped class is not added for its own sake, but it can still enter as the base of
    // another class.
    m_TypesByID.ForEach(
        [&](int32_t, RTTI* type)
        {
            if (!type->isStripped && type->typeIndex == kUndefinedTypeIndex)
                addNode(type, addNode);
        });

    // 2. Clear the node numbers.
    for (TypeNode& node : nodes)
        node.type->typeIndex = kUndefinedTypeIndex;

    // 3. Depth-first pre-order numbering of every tree, in node order.
    uint32_t counter = 0;
    // The index is taken on the way down and the count on the way back, so descendantCount
    // includes the class itself. If Object has children A and B, and A has child A1, the result is
    // Object 0 (count 4), A 1 (2), A1 2 (1), B 3 (1).
    auto number = [&nodes, &counter](int32_t node, auto& self) -> void
    {
        RTTI* type = nodes[node].type;
        const uint32_t first = counter++;
        type->typeIndex = first;
        for (int32_t child = nodes[node].firstChild; child != -1; child = nodes[child].nextSibling)
            self(child, self);
        type->descendantCount = counter - first;
    };
    // Nodes already reached through their base are passed over; this test is why step 2 had to
    // clear the node numbers.
    for (int32_t i = 0; i < int32_t(nodes.size()); ++i)
    {
        RTTI* type = nodes[i].type;
        if (!type->isStripped && type->typeIndex == kUndefinedTypeIndex)
            number(i, number);
    }

    // 4. The table by index.
    m_TypesByIndex.clear();
    m_TypesByIndex.resize_initialized(counter, nullptr);
    for (const TypeNode& node : nodes)
        if (node.type->typeIndex < counter)
            m_TypesByIndex[node.type->typeIndex] = node.type;
    // Exceeding the limit is only logged; the tables are still completed.
    if (counter > kMaxTypeCount)
    {
        FormatBuffer text("%u types are registered; objects can tell apart only %u.", counter, kMaxTypeCount);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
    }

    // 5. The fast tables by persistent id.
    for (TypeIndexRange& range : m_ObjectTypeRanges)
        range = TypeIndexRange();
    for (TypeIndexRange& range : m_NonObjectTypeRanges)
        range = TypeIndexRange();
    // Must follow the numbering, since it copies final indices and counts. Id 100003, for example,
    // goes to slot 3 of the second table.
    m_TypesByID.ForEach(
        [this](int32_t id, RTTI* type)
        {
            if (type->isStripped)
                return;
            const TypeIndexRange range{type->typeIndex, type->descendantCount};
            if (id >= 0 && id < kObjectTypeIDCount)
                m_ObjectTypeRanges[id] = range;
            else if (id >= kFirstNonObjectTypeID && id < kFirstNonObjectTypeID + kNonObjectTypeIDCount)
                m_NonObjectTypeRanges[id - kFirstNonObjectTypeID] = range;
        });
}

// The member pointer selects which callback runs, so the three phases share one walk; entries that
// left it null are skipped.
void TypeManager::CallPhase(ClassCallback ClassCallbacks::*phase)
{
    // A callback may register further classes; index, do not iterate.
    for (size_t i = 0; i < m_ClassCallbacks.size(); ++i)
        if (ClassCallback callback = m_ClassCallbacks[i].*phase)
            callback();
}

void TypeManager::CallInitializeClass()
{
    CallPhase(&ClassCallbacks::initialize);
}

void TypeManager::CallPostInitializeClass()
{
    CallPhase(&ClassCallbacks::postInitialize);
}

void TypeManager::CallCleanupClass()
{
    CallPhase(&ClassCallbacks::cleanup);
}

const RTTI* TypeManager::FindTypeByPersistentID(int32_t persistentTypeID) const
{
    return m_TypesByID.Find(persistentTypeID);
}

const RTTI* TypeManager::FindTypeByName(const char* name, bool caseInsensitive) const
{
    // Null is the key of an empty slot, so it must not reach the map.
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
        return m_TypesByName.Find(name);
    const RTTI* found = nullptr;
    // The walk does not stop at a match. The first one in map order is kept, so that order decides
    // between names differing only in case.
    m_TypesByName.ForEach(
        [&](const char* key, RTTI* type)
        {
            if (found == nullptr && StrICmp(key, name) == 0)
                found = type;
        });
    return found;
}

const RTTI* TypeManager::GetUnregisteredType(int32_t persistentTypeID)
{
    {
        // The inner block releases the shared lock before the exclusive one is requested;
        // std::shared_mutex cannot upgrade, and a thread waiting on its own shared lock would
        // never proceed.
        std::shared_lock<std::shared_mutex> read(m_UnregisteredLock);
        if (const RTTI* type = m_UnregisteredTypes.Find(persistentTypeID))
            return type;
    }
    std::unique_lock<std::shared_mutex> write(m_UnregisteredLock);
    if (const RTTI* type = m_UnregisteredTypes.Find(persistentTypeID))
        return type; // another thread created it meanwhile
    RTTI* type = SK_NEW(RTTI, kMemBaseObject)();
    type->persistentTypeID = persistentTypeID;
    if (!m_UnregisteredTypes.Insert(persistentTypeID, type))
    {
        // Ids -1 and -2 cannot be map keys: hand out one shared record for each instead.
        SK_DELETE(type, kMemBaseObject);
        // These two records are not in the map, so they outlive the registry.
        static RTTI s_Empty, s_Deleted;
        RTTI& shared = persistentTypeID == -1 ? s_Empty : s_Deleted;
        shared.persistentTypeID = persistentTypeID;
        return &shared;
    }
    return type;
}

void TypeManager::FindAllDerivedClasses(const RTTI& type, dynamic_array<const RTTI*>& out,
                                        bool onlyNonAbstract) const
{
    if (type.typeIndex >= m_TypesByIndex.size())
        return;
    // The block starts at the record itself: index 3 with count 4 covers 3 to 6.
    const size_t end = std::min<size_t>(size_t(type.typeIndex) + type.descendantCount, m_TypesByIndex.size());
    for (size_t i = type.typeIndex; i < end; ++i)
    {
        const RTTI* derived = m_TypesByIndex[i];
        if (derived != nullptr && !(onlyNonAbstract && derived->isAbstract))
            out.push_back(derived);
    }
}

void TypeManager::FindAllDerivedClassIDs(int32_t persistentTypeID, dynamic_array<int32_t>& out,
                                         bool onlyNonAbstract) const
{
    const RTTI* type = FindTypeByPersistentID(persistentTypeID);
    if (type == nullptr)
        return;
    dynamic_array<const RTTI*> types(kMemTempAlloc);
    FindAllDerivedClasses(*type, types, onlyNonAbstract);
    for (const RTTI* derived : types)
        out.push_back(derived->persistentTypeID);
}

TypeIndexRange TypeManager::GetTypeIndexRange(int32_t persistentTypeID) const
{
    // An id in a fast block is answered from its table alone, so an unregistered or stripped one
    // yields the default range.
    if (persistentTypeID >= 0 && persistentTypeID < kObjectTypeIDCount)
        return m_ObjectTypeRanges[persistentTypeID];
    if (persistentTypeID >= kFirstNonObjectTypeID &&
        persistentTypeID < kFirstNonObjectTypeID + kNonObjectTypeIDCount)
        return m_NonObjectTypeRanges[persistentTypeID - kFirstNonObjectTypeID];
    if (const RTTI* type = FindTypeByPersistentID(persistentTypeID))
        return {type->typeIndex, type->descendantCount};
    return {};
}

TypeManager& GetTypeManager()
{
    // Requires that CreateTypeManager has run. Where the registry may not exist, GetTypeManagerPtr
    // returns null instead.
    return *s_TypeManager;
}

TypeManager* GetTypeManagerPtr()
{
    return s_TypeManager;
}

void CreateTypeManager()
{
    // A repeated call keeps the existing registry and its contents.
    if (s_TypeManager == nullptr)
        s_TypeManager = SK_NEW(TypeManager, kMemBaseObject)();
}

void DestroyTypeManager()
{
    SK_DELETE(s_TypeManager, kMemBaseObject);
    // Clearing the pointer lets a later CreateTypeManager build a new registry.
    s_TypeManager = nullptr;
}
