#pragma once
// TagManager: the project's vocabularies of tags, layers and sorting layers (class "TagManager",
// persistent id 78, global manager slot 2, GetTagManager). Game objects carry only numbers (a tag
// id, a layer index) and renderers a sorting-layer unique id; the manager turns names into
// numbers and back.
//   tags            ids 0-7 built in (id 4 unused), the project's own from 20000 in list order
//   layers          32 names; 0-7 belong to the engine and data never renames them
//   sorting layers  in drawing order; unique id 0 is "Default", positions count from it
// Duplicate registrations are logged (plain log entries) and the first one wins. Every read
// starts from the built-ins again.
//
// Thread rules: main thread only; nothing is locked.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"

// One sorting layer: serialized as "SortingLayerEntry" with "name" and "uniqueID". An entry made
// by growing the list has unique id 1 until its data is read.
struct SortingLayerEntry
{
    EngineString name;
    uint32_t uniqueID = 1;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 2 * sizeof(uint32_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    friend bool operator==(const SortingLayerEntry& a, const SortingLayerEntry& b)
    {
        return a.uniqueID == b.uniqueID && a.name == b.name;
    }
};

class TagManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)
public:
    static constexpr uint32_t kLayerCount = 32;
    // Layers below this index are the engine's.
    static constexpr uint32_t kFirstUserLayer = 8;
    // Tag id of the first entry of the serialized "tags" list; ids above kLastSavedTag are not
    // written.
    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastSavedTag = 30000;
    static constexpr uint32_t kDefaultSortingLayerID = 0;

    enum BuiltinTag : uint32_t
    {
        kUntagged = 0,
        kRespawn = 1,
        kFinish = 2,
        kEditorOnly = 3,
        kMainCamera = 5,
        kPlayer = 6,
        kGameController = 7,
    };

    // Starts with the built-ins.
    TagManager(MemLabelId label, ObjectCreationMode mode);

    // Back to the built-ins.
    void Reset() override { ResetToBuiltins(); }
    bool IsSelfContained() const override { return true; }

    // -1 when the name (case-sensitive) is not registered, or null.
    int32_t TagFromName(const char* name) const;
    // The process-wide empty string when the id is not registered.
    const EngineString& NameOfTag(uint32_t tag) const;
    // -1 when the name is not registered, or null.
    int32_t LayerFromName(const char* name) const;
    // An index of 32 or more is logged ("Layer index out of bounds") and gives the empty string.
    const EngineString& NameOfLayer(uint32_t layer) const;
    // The unique id's position relative to "Default": negative for layers drawn before it; 0 for
    // "Default" and for unknown ids.
    int32_t SortingLayerValueForID(uint32_t uniqueID) const;

    void AddTag(uint32_t tag, const char* name);
    // An index of 32 or more is refused (logged).
    void AddLayerName(uint32_t layer, const char* name);
    // The built-in tags, layers and the "Default" sorting layer only.
    void ResetToBuiltins();
    // Inserts {"Default", 0} at the front when no sorting layer has unique id 0.
    void EnsureDefaultSortingLayer();

    size_t GetSortingLayerCount() const { return m_SortingLayers.size(); }
    const SortingLayerEntry& GetSortingLayer(size_t index) const { return m_SortingLayers[index]; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

protected:
    ~TagManager() override;

private:
    // An entry of the three lookup tables, each kept sorted so that lookups are binary searches.
    struct NameAndNumber
    {
        EngineString name;
        uint32_t number;
    };

    void UpdateDefaultSortingLayerIndex();

    // Name -> tag id (byte-wise name order), tag id -> name (ascending ids), name -> layer index.
    dynamic_array<NameAndNumber> m_TagByName;
    dynamic_array<NameAndNumber> m_NameByTag;
    dynamic_array<NameAndNumber> m_LayerByName;
    EngineString m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex = 0;
};

// The manager of slot 2 (the start-up loads it); GetTagManagerPtr is null while there is none.
TagManager& GetTagManager();
TagManager* GetTagManagerPtr();

// Registers the class with the type registry (before TypeManager::InitializeAllTypes).
void RegisterClass_TagManager();
