/*
 * Expands compact rule rows, written as lists of class ids, into lookup tables keyed by one id,
 * and answers queries from them. Each query goes through GetTables, which fills s_Tables on the
 * first call. AddRule spreads a left id over its registered derived classes and keeps each list
 * sorted, as the binary search in TypeIDList::Contains needs. Returned lists point into the
 * tables, so they must not be used after CleanupComponentRules.
 */
#include "Runtime/Objects/ComponentRules.h"
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"

namespace
{
// Type ids of the classes named in the rules (some are not registered by this build).
enum : int32_t
{
    kTransformID = 4,
    kCameraID = 20,
    kMeshRendererID = 23,
    kRendererID = 25,
    kMeshFilterID = 33,
    kRigidbody2DID = 50,
    kCollider2DID = 53,
    kRigidbodyID = 54,
    kColliderID = 56,
    kAudioListenerID = 81,
    kAudioSourceID = 82,
    kGUILayerID = 92,
    kLightID = 108,
    kSkinnedMeshRendererID = 137,
    kAudioHighPassFilterID = 165,
    kAudioLowPassFilterID = 169,
    kAudioBehaviourID = 180,
    kParticleSystemID = 198,
    kParticleSystemRendererID = 199,
    kSpriteRendererID = 212,
    kRectTransformID = 224,
};

// One row stands for every pairing of a left id with a right id: two ids on each side give four
// AddRule calls.
struct Rule
{
    std::vector<int32_t> left;
    std::vector<int32_t> right;
};

const Rule kRequires[] = {
    {{kRendererID,
      kMeshFilterID,
      12,
      15,
      76,
      kParticleSystemID,
      kParticleSystemRendererID,
      kCameraID,
      kLightID,
      kSpriteRendererID,
      kRigidbodyID,
      kRigidbody2DID,
      kCollider2DID,
      230,
      133,
      kAudioSourceID,
      kAudioListenerID,
      167,
      102,
      kColliderID,
      122,
      183},
     {kTransformID}},
    {{230, 247}, {kRigidbody2DID}},
    {{kAudioLowPassFilterID, 168, 170, 164, kAudioHighPassFilterID, 166}, {kAudioBehaviourID}},
    {{102}, {kMeshRendererID}},
    {{57, 75}, {kRigidbodyID}},
    {{124, kGUILayerID}, {kCameraID}},
    {{223}, {kRectTransformID}},
    {{183}, {kSkinnedMeshRendererID}},
};

// Rows are not mirrored when the tables are built, so a conflict that must be found from both
// classes needs a row for each, as kMeshFilterID and 102 have. A class may also list itself, as
// 248 does.
const Rule kConflicts[] = {
    {{kMeshFilterID}, {102, kSpriteRendererID}},
    {{102}, {kMeshFilterID}},
    {{kMeshRendererID}, {kSpriteRendererID}},
    {{kSpriteRendererID}, {kMeshFilterID, kMeshRendererID}},
    {{kRigidbodyID, kColliderID, 57, 75}, {kRigidbody2DID, kCollider2DID, 230}},
    {{kRigidbody2DID, kCollider2DID, 230}, {kRigidbodyID, kColliderID, 57, 75}},
    {{246}, {kRigidbodyID, kColliderID, 57}},
    {{248}, {kRigidbodyID, kColliderID, 248}},
};

// These ids are matched exactly; unlike the left-hand ids of the rows above, they are not extended
// to derived classes.
const int32_t kAllowMultiple[] = {45,  58,  59,  60,  61,  64,  65,  68,  70,  82,  114, 135, 136, 138, 144,
                                  145, 148, 153, 191, 231, 232, 233, 234, 235, 247, 254, 255, 256, 257};
static_assert(sizeof(kAllowMultiple) / sizeof(kAllowMultiple[0]) == 29);

struct RuleTables
{
    std::unordered_map<int32_t, std::vector<int32_t>> requiredTypes;
    std::unordered_map<int32_t, std::vector<int32_t>> conflictingTypes;
    std::unordered_set<int32_t> allowMultiple;
};

RuleTables* s_Tables = nullptr;

void AddRule(std::unordered_map<int32_t, std::vector<int32_t>>& table, int32_t left, int32_t right)
{
    dynamic_array<int32_t> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(left, derived, false);
    // A class this build does not register still keeps its rule.
    if (std::find(derived.begin(), derived.end(), left) == derived.end())
        derived.push_back(left);
    for (int32_t id : derived)
    {
        std::vector<int32_t>& list = table[id];
        // Inserting at the lower bound keeps the list sorted and free of duplicates, even when
        // several rows reach one class. For 102, the first row of kRequires adds 4 and a later one
        // adds 23, so both end up in its list, in order.
        auto at = std::lower_bound(list.begin(), list.end(), right);
        if (at == list.end() || *at != right)
            list.insert(at, right);
    }
}

const RuleTables& GetTables()
{
    if (s_Tables != nullptr)
        return *s_Tables;
    s_Tables = new RuleTables();
    for (const Rule& rule : kRequires)
        for (int32_t left : rule.left)
            for (int32_t right : rule.right)
                AddRule(s_Tables->requiredTypes, left, right);
    for (const Rule& rule : kConflicts)
        for (int32_t left : rule.left)
            for (int32_t right : rule.right)
                if (left != -1 && right != -1)
                    AddRule(s_Tables->conflictingTypes, left, right);
    s_Tables->allowMultiple.insert(std::begin(kAllowMultiple), std::end(kAllowMultiple));
    return *s_Tables;
}

TypeIDList Lookup(const std::unordered_map<int32_t, std::vector<int32_t>>& table, int32_t id)
{
    auto found = table.find(id);
    if (found == table.end())
        return {};
    // A view, not a copy: the vectors stay unchanged once the tables are built, so the pointer
    // holds until the tables are freed.
    return {found->second.data(), found->second.size()};
}
} // namespace

bool TypeIDList::Contains(int32_t id) const
{
    return std::binary_search(begin(), end(), id);
}

TypeIDList GetRequiredTypes(int32_t persistentTypeID)
{
    return Lookup(GetTables().requiredTypes, persistentTypeID);
}

TypeIDList GetConflictingTypes(int32_t persistentTypeID)
{
    return Lookup(GetTables().conflictingTypes, persistentTypeID);
}

bool IsMultipleComponentAllowed(int32_t persistentTypeID)
{
    return GetTables().allowMultiple.count(persistentTypeID) != 0;
}

void CleanupComponentRules()
{
    delete s_Tables;
    // Without the reset, GetTables would hand out the deleted tables instead of building new ones.
    s_Tables = nullptr;
}
