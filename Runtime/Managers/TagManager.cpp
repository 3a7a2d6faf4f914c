/*
 * Maps tag and layer names to numbers and back, and turns a sorting layer's unique id into a
 * drawing position relative to "Default". Tags live in two sorted tables, one per direction;
 * layers have a sorted name table plus an array indexed by layer. AddTag and AddLayerName fill
 * these, both for the built-ins and for project data. Reading therefore resets to the built-ins
 * first, then registers the stored names, and last repairs the sorting layers and the cached index
 * of "Default".
 */
#include "Runtime/Managers/TagManager.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Engine/ClassIDs.h"

namespace
{
struct BuiltinName
{
    uint32_t number;
    const char* name;
};

// Registered in this order.
constexpr BuiltinName kBuiltinTags[] = {
    {TagManager::kUntagged, "Untagged"},     {TagManager::kRespawn, "Respawn"},
    {TagManager::kFinish, "Finish"},         {TagManager::kEditorOnly, "EditorOnly"},
    {TagManager::kMainCamera, "MainCamera"}, {TagManager::kGameController, "GameController"},
    {TagManager::kPlayer, "Player"},
};
// Indices 3, 6 and 7 also belong to the engine but get no name here, so NameOfLayer gives an empty
// string for them.
constexpr BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

// Lookups return names by reference, so the miss result must outlive the call; a function-local
// static does.
const EngineString& EmptyString()
{
    static const EngineString s_Empty;
    return s_Empty;
}

void LogPlain(const EngineString& text, int32_t instanceID)
{
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeLog, instanceID);
}

// The sorted tables: by name (bytes compared unsigned, a prefix before its extensions) or by
// number. Insert keeps the first entry of a key and reports whether the key was new.
template <class Entry>
Entry* FindByName(dynamic_array<Entry>& table, const char* name, size_t length, bool& found)
{
    // The search value 0 is a dummy: the comparison ignores it and uses the captured name and
    // length, so no EngineString has to be built for the key.
    Entry* position =
        std::lower_bound(table.begin(), table.end(), 0,
                         [&](const Entry& entry, int) { return entry.name.compare(name, length) < 0; });
    // Test for the end first, since a name after all entries yields end(), which must not be
    // dereferenced. When nothing is found, the returned position is where an insert keeps the
    // table sorted.
    found = position != table.end() && position->name.compare(name, length) == 0;
    return position;
}

template <class Entry> Entry* FindByNumber(dynamic_array<Entry>& table, uint32_t number, bool& found)
{
    Entry* position = std::lower_bound(table.begin(), table.end(), number,
                                       [](const Entry& entry, uint32_t key) { return entry.number < key; });
    found = position != table.end() && position->number == number;
    return position;
}
} // namespace

// The strings are the field names in serialized data; changing one changes the format.
template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(uniqueID, "uniqueID");
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_TagByName(kMemResource), m_NameByTag(kMemResource),
      m_LayerByName(kMemResource), m_SortingLayers(kMemResource)
{
    ResetToBuiltins();
}

TagManager::~TagManager() = default;

// --- Lookups -----------------------------------------------------------------------------------

int32_t TagManager::TagFromName(const char* name) const
{
    // Must come before strlen, which may not be given null.
    if (name == nullptr)
        return -1;
    bool found;
    // The search template takes a non-const table because AddTag inserts at its result; the cast
    // is only for that, nothing is modified here.
    const NameAndNumber* entry =
        FindByName(const_cast<dynamic_array<NameAndNumber>&>(m_TagByName), name, std::strlen(name), found);
    return found ? int32_t(entry->number) : -1;
}

const EngineString& TagManager::NameOfTag(uint32_t tag) const
{
    bool found;
    const NameAndNumber* entry =
        FindByNumber(const_cast<dynamic_array<NameAndNumber>&>(m_NameByTag), tag, found);
    return found ? entry->name : EmptyString();
}

int32_t TagManager::LayerFromName(const char* name) const
{
    if (name == nullptr)
        return -1;
    bool found;
    const NameAndNumber* entry =
        FindByName(const_cast<dynamic_array<NameAndNumber>&>(m_LayerByName), name, std::strlen(name), found);
    return found ? int32_t(entry->number) : -1;
}

const EngineString& TagManager::NameOfLayer(uint32_t layer) const
{
    SK_REFUSE_IF_OBJ(layer >= kLayerCount, GetInstanceID(), EmptyString(), "Layer index out of bounds");
    return m_LayerNames[layer];
}

// With the list {id 5, id 0, id 9} the default index is 1, so id 5 gives 0 - 1 = -1 and id 9 gives
// 2 - 1 = 1. The result depends on m_DefaultSortingLayerIndex matching the current list.
int32_t TagManager::SortingLayerValueForID(uint32_t uniqueID) const
{
    if (uniqueID == kDefaultSortingLayerID)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int32_t(i) - m_DefaultSortingLayerIndex;
    return 0;
}

// --- Registration ------------------------------------------------------------------------------

void TagManager::AddTag(uint32_t tag, const char* name)
{
    // A null name is registered as the empty name, so the tag id still gets its entry.
    if (name == nullptr)
        name = "";
    const size_t length = std::strlen(name);
    bool found;
    // The two tables are updated independently. After AddTag(20000, "Enemy") and AddTag(20001,
    // "Enemy"), TagFromName gives 20000, while NameOfTag gives "Enemy" for both ids. Repeated
    // empty names are skipped without a log entry.
    NameAndNumber* byName = FindByName(m_TagByName, name, length, found);
    if (!found)
        m_TagByName.insert(byName, NameAndNumber{EngineString(name, length, kMemString), tag});
    else if (length != 0)
        LogPlain(EngineString("Default GameObject Tag: ", kMemTempAlloc)
                     .append(name)
                     .append(" already registered"),
                 GetInstanceID());

    NameAndNumber* byTag = FindByNumber(m_NameByTag, tag, found);
    if (!found)
        m_NameByTag.insert(byTag, NameAndNumber{EngineString(name, length, kMemString), tag});
    else
        LogPlain(EngineString("Default GameObject Tag for name: ", kMemTempAlloc)
                     .append(name)
                     .append(" already registered"),
                 GetInstanceID());
}

void TagManager::AddLayerName(uint32_t layer, const char* name)
{
    // The index is used on the fixed array of 32 names below, so it has to be checked before
    // either container changes.
    SK_REFUSE_IF_OBJ_VOID(layer >= kLayerCount, GetInstanceID(), "Layer index out of bounds");
    if (name == nullptr)
        name = "";
    const size_t length = std::strlen(name);
    bool found;
    // As with tags, a duplicate name keeps its first index in the table, yet the new slot still
    // receives the name below.
    NameAndNumber* byName = FindByName(m_LayerByName, name, length, found);
    if (!found)
        m_LayerByName.insert(byName, NameAndNumber{EngineString(name, length, kMemString), layer});
    else if (length != 0)
        LogPlain(EngineString("Default GameObject BitMask: ", kMemTempAlloc)
                     .append(name)
                     .append(" already registered"),
                 GetInstanceID());

    // An empty string marks a free slot; a slot that already has a name keeps it and the attempt
    // is logged.
    if (m_LayerNames[layer].empty())
        m_LayerNames[layer].assign(name, length);
    else
        LogPlain(EngineString("Default GameObject BitMask for name: ", kMemTempAlloc)
                     .append(name)
                     .append(" already registered"),
                 GetInstanceID());
}

void TagManager::ResetToBuiltins()
{
    // Everything has to be emptied before registering: the Add methods keep existing entries, so
    // leftovers would win over the built-ins and be logged as duplicates.
    m_TagByName.clear();
    m_NameByTag.clear();
    m_LayerByName.clear();
    for (EngineString& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    SortingLayerEntry& defaultLayer = m_SortingLayers.emplace_back();
    defaultLayer.name.assign("Default");
    // A new entry starts with unique id 1, so the default id must be set explicitly.
    defaultLayer.uniqueID = kDefaultSortingLayerID;
    m_DefaultSortingLayerIndex = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        AddTag(tag.number, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        AddLayerName(layer.number, layer.name);
}

// Returns early without touching the cached index when the entry exists, wherever it stands;
// UpdateDefaultSortingLayerIndex has to follow for that case.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == kDefaultSortingLayerID)
            return;
    SortingLayerEntry defaultLayer;
    defaultLayer.name.assign("Default");
    defaultLayer.uniqueID = kDefaultSortingLayerID;
    // Inserting at the front moves the other layers up by one, so they all get positive values:
    // the first of them becomes 1.
    m_SortingLayers.insert(m_SortingLayers.begin(), defaultLayer);
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::UpdateDefaultSortingLayerIndex()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == kDefaultSortingLayerID)
        {
            m_DefaultSortingLayerIndex = int32_t(i);
            return;
        }
    }
    m_DefaultSortingLayerIndex = 0;
}

// --- Serialization -----------------------------------------------------------------------------

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 stores layers as one list; the conversion below handles version 1.
    transfer.SetVersion(2);
    // The stored form is plain string lists, unlike the lookup tables, so both directions go
    // through these temporaries.
    dynamic_array<EngineString> tags(kMemTempAlloc);
    dynamic_array<EngineString> layers(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
    {
        // File data (option bit 0) leaves out tags without a name.
        const bool skipEmpty = transfer.HasFlag(kPersistentPointersInFileForm);
        for (const NameAndNumber& entry : m_NameByTag)
        {
            // Built-in tags have ids below 20000 and come back through ResetToBuiltins, so they
            // are never written.
            if (entry.number < kFirstUserTag || entry.number > kLastSavedTag)
                continue;
            if (skipEmpty && entry.name.empty())
                continue;
            tags.push_back(entry.name);
        }
        // All 32 slots are written, unnamed ones included, because the position in the list is the
        // layer index.
        for (const EngineString& name : m_LayerNames)
            layers.push_back(name);
    }
    if constexpr (TransferFunction::IsReading())
    {
        ResetToBuiltins();
        // Filling the list with the current names gives the version 1 loop below 32 entries to
        // overwrite.
        for (const EngineString& name : m_LayerNames)
            layers.push_back(name);
    }

    transfer.Transfer(tags, "tags");
    transfer.Transfer(layers, "layers");
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");

    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version 1 stored each layer name as a field of its own.
        if (transfer.IsStoredVersion(1))
        {
            for (uint32_t i = 0; i < kLayerCount; ++i)
            {
                char name[64];
                // Index 7 gives "Builtin Layer 7" and index 8 gives "User Layer 8"; these must
                // match the stored field names exactly.
                std::snprintf(name, sizeof(name), i < kFirstUserLayer ? "Builtin Layer %u" : "User Layer %u",
                              i);
                EngineString layer(m_LayerNames[i], kMemTempAlloc);
                transfer.Transfer(layer, name);
                // Only a field really present in the data replaces the entry; otherwise the
                // prefilled name stays.
                if (transfer.DidReadLastProperty() && i < layers.size())
                    layers[i] = layer;
            }
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        // Ids are not stored: the position decides them, so the third entry becomes 20002.
        // Reordering the list changes the tags' ids.
        for (size_t i = 0; i < tags.size(); ++i)
            AddTag(kFirstUserTag + uint32_t(i), tags[i].c_str());
        // Data never renames the engine's layers.
        const size_t count = std::min<size_t>(layers.size(), kLayerCount);
        // Starts at 8 and stops at 32 at the latest, so a longer list is cut off and a shorter one
        // leaves the remaining slots unnamed.
        for (size_t i = kFirstUserLayer; i < count; ++i)
            AddLayerName(uint32_t(i), layers[i].c_str());
        // The order matters: the first call guarantees an entry with id 0, then the second finds
        // where the data placed it. A stored list {id 5, id 0} ends with index 1.
        EnsureDefaultSortingLayer();
        UpdateDefaultSortingLayerIndex();
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager& GetTagManager()
{
    // Dereferences the pointer without a check, so callers need the manager to be loaded; use
    // GetTagManagerPtr where it may be absent.
    return *GetTagManagerPtr();
}

TagManager* GetTagManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kTagManager);
    // The slot holds a plain Object pointer, so the type is checked before the static_cast; an
    // object of another class counts as no manager.
    return manager != nullptr && manager->Is<TagManager>() ? static_cast<TagManager*>(manager) : nullptr;
}

void RegisterClass_TagManager()
{
    RegisterObjectClass<TagManager>(ClassID::TagManager);
}
