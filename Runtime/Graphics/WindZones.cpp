/*
 * Sums the wind of the registered zones and feeds it to tree wind models. ComputeWindFromZones
 * walks the shared zone array, asks ComputeZoneWind about each zone of the wanted kind and adds up
 * the answers. The manager's Step passes the directional sum to registered models and a sum taken
 * at each box to local records, where a changed flag is set. CreateTreeWindManager must run before
 * local records can be made, because it also makes their pool; it hooks TreeWindPhase into the
 * player loop, which drives Step.
 */
#include "Runtime/Graphics/WindZones.h"
#include <algorithm>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include <new>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// The array is built on the first call, so it does not depend on the order in which static objects
// are initialised.
dynamic_array<const WindZoneRecord*>& Zones()
{
    static dynamic_array<const WindZoneRecord*> zones(kMemRenderer);
    return zones;
}

// Directions below this length give no wind: normalising them would give NaN.
constexpr float kMinimumDirectionLength = 1e-6f;

// The order matters: FillNoWindProperties picks its reduced set by the indices 0, 1 and 6.
const char* const kWindVectorNames[15] = {
    "_ST_WindVector",      "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",  "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple",
};
TreeWindManager* s_TreeWindManager = nullptr;
BlockPoolAllocator* s_LocalWindPool = nullptr;
constexpr int32_t kLocalWindPoolChunkSize = 16 * 1024;
// Blocks keep the records 16-byte aligned.
constexpr int32_t kLocalWindBlockSize = int32_t((sizeof(LocalWindRecord) + 15) & ~size_t(15));

// Hands the model a wind: its direction and length, or (too weak for a direction) the model's
// own direction with strength 0; then advances the model to the time.
void HandWind(ITreeWindModel& model, const Vector3f& wind, float time)
{
    const float strength = Magnitude(wind);
    // A NaN length also fails this test and ends in the branch with strength 0.
    if (strength > kMinimumDirectionLength)
        model.SetWind(wind / strength, strength);
    else
        model.SetWind(model.GetDirection(), 0.0f);
    model.Advance(time);
}
} // namespace

const char* const kSpeedTreeLocalWindPoolName = "SpeedTreeLocalWind";

void RegisterWindZone(const WindZoneRecord* zone)
{
    // A zone listed twice would be counted twice in the sum, so a repeated registration does
    // nothing.
    if (zone != nullptr && std::find(Zones().begin(), Zones().end(), zone) == Zones().end())
        Zones().push_back(zone);
}

void UnregisterWindZone(const WindZoneRecord* zone)
{
    dynamic_array<const WindZoneRecord*>& zones = Zones();
    for (size_t i = 0; i < zones.size(); ++i)
        if (zones[i] == zone)
        {
            zones.erase(zones.begin() + i);
            return;
        }
}

const dynamic_array<const WindZoneRecord*>& GetWindZones()
{
    return Zones();
}

// Leaves the output wind untouched when it returns false, so callers must test the result before
// reading it.
bool ComputeZoneWind(const WindZoneRecord& zone, const Vector3f& centre, const Vector3f& extents,
                     Vector4f& wind)
{
    Vector3f direction;
    if (zone.mode == 0)
        direction = zone.forward;
    else
    {
        const Vector3f& p = zone.position;
        float d2 = 0.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            // On each axis at most one of the two gaps is positive for a box with non-negative
            // extents, and both are negative or zero when the point lies within the box's span.
            // With centre 0, extent 1 and the zone at 3, below is -4 and above is 2, so this axis
            // adds 4 to the squared distance.
            const float below = (centre[axis] - extents[axis]) - p[axis];
            const float above = p[axis] - (centre[axis] + extents[axis]);
            const float outside = std::max({below, above, 0.0f});
            d2 += outside * outside;
        }
        const float radius2 = zone.radius * zone.radius;
        // The radius only decides whether the zone reaches the box; the strength does not fade
        // with distance. A squared distance of 4 passes with radius 20 (1 - 4/400 = 0.99) but
        // fails with radius 2, where the result is exactly 0. The first test keeps a zero radius
        // out of the division, and the negated form also turns NaN away.
        if (!(radius2 > 0.0f) || !(1.0f - d2 / radius2 > 0.0f))
            return false;
        direction = Vector3f(centre.x - p.x, centre.y + 0.5f * extents.y - p.y, centre.z - p.z);
    }
    const float length = Magnitude(direction);
    if (!(length > kMinimumDirectionLength))
        return false;
    direction = direction / length;
    wind = Vector4f(direction.x, direction.y, direction.z, zone.strength);
    return true;
}

// Opposite winds cancel: two zones of strength 1 blowing along +x and -x give zero, which HandWind
// then treats as no wind.
Vector3f ComputeWindFromZones(const Vector3f& centre, const Vector3f& extents, int32_t mode)
{
    Vector3f sum(0, 0, 0);
    for (const WindZoneRecord* zone : Zones())
    {
        // Compares only zero against non-zero, so a zone of mode 2 is summed when the caller asks
        // for mode 1.
        if ((zone->mode != 0) != (mode != 0))
            continue;
        Vector4f wind;
        if (ComputeZoneWind(*zone, centre, extents, wind))
            sum += Vector3f(wind.x, wind.y, wind.z) * wind.w;
    }
    return sum;
}

void FillNoWindProperties(ShaderPropertySheet& sheet, bool reduced)
{
    sheet.Clear(true);
    // The counts are the float plus three or fifteen vectors; keep them in step with the loop
    // below.
    sheet.ReserveProperties(reduced ? 4 : 16);
    sheet.SetFloat(FastPropertyName("_WindEnabled").index, 0.0f);
    const Vector4f zero(0, 0, 0, 0);
    for (int i = 0; i < 15; ++i)
    {
        const bool kept = i == 0 || i == 1 || i == 6;
        if (!reduced || kept)
            sheet.SetVector(FastPropertyName(kWindVectorNames[i]).index, zero);
    }
}

// The cache is keyed on the step time alone, so a zone registered after the value was computed is
// not seen until that time changes. The flag forces the first computation whatever the times are.
Vector3f TreeWindManager::GetGlobalWind()
{
    if (!m_HasGlobalWind || m_GlobalWindTime != m_StepTime)
    {
        m_GlobalWind = ComputeWindFromZones(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0);
        m_GlobalWindTime = m_StepTime;
        m_HasGlobalWind = true;
        ++m_Computations;
    }
    return m_GlobalWind;
}

TreeWindManager::TreeWindManager() : m_TreeWinds(kMemTerrain), m_LocalWinds(kMemTerrain) {}

TreeWindManager::~TreeWindManager()
{
    // Records still alive are destroyed by hand because they were built with placement new in pool
    // blocks. The pool must therefore outlive the manager.
    for (LocalWindRecord* record : m_LocalWinds)
    {
        record->~LocalWindRecord();
        if (s_LocalWindPool != nullptr)
            s_LocalWindPool->Deallocate(record);
    }
}

void TreeWindManager::RegisterTreeWind(ITreeWindModel* model)
{
    if (model == nullptr)
        return;
    for (TreeWindEntry& entry : m_TreeWinds)
        if (entry.model == model)
        {
            // Only the flag is set, so the model receives its wind at the next Step and not here.
            entry.changed = true;
            return;
        }
    m_TreeWinds.push_back(TreeWindEntry{model, true});
}

void TreeWindManager::UnregisterTreeWind(ITreeWindModel* model)
{
    for (size_t i = 0; i < m_TreeWinds.size(); ++i)
        if (m_TreeWinds[i].model == model)
        {
            // The last entry fills the gap, so removal does not keep the order of the remaining
            // models.
            m_TreeWinds[i] = m_TreeWinds.back();
            m_TreeWinds.pop_back();
            return;
        }
}

void TreeWindManager::MarkTreeWindChanged(ITreeWindModel* model)
{
    for (TreeWindEntry& entry : m_TreeWinds)
        if (entry.model == model)
            entry.changed = true;
}

LocalWindRecord* TreeWindManager::CreateLocalWind(const Vector3f& centre, const Vector3f& extents,
                                                  ITreeWindModel* model)
{
    SK_REFUSE_IF(model == nullptr, nullptr, "Local wind refused: it has no wind model");
    SK_REFUSE_IF(s_LocalWindPool == nullptr, nullptr, "Local wind refused: the pool \"%s\" does not exist",
                 kSpeedTreeLocalWindPoolName);
    void* block = s_LocalWindPool->Allocate(sizeof(LocalWindRecord));
    if (block == nullptr)
        return nullptr;
    // The pool hands out raw memory, so the record is constructed in place. Its default changed
    // flag is true, which makes the next Step hand over a wind.
    LocalWindRecord* record = new (block) LocalWindRecord();
    record->centre = centre;
    record->extents = extents;
    record->model = model;
    m_LocalWinds.push_back(record);
    return record;
}

// Only a record found in the list is destroyed and returned to the pool; an unknown or null
// pointer changes nothing.
void TreeWindManager::DestroyLocalWind(LocalWindRecord* record)
{
    for (size_t i = 0; i < m_LocalWinds.size(); ++i)
        if (m_LocalWinds[i] == record)
        {
            m_LocalWinds[i] = m_LocalWinds.back();
            m_LocalWinds.pop_back();
            record->~LocalWindRecord();
            s_LocalWindPool->Deallocate(record);
            return;
        }
}

void TreeWindManager::SetLocalWindBox(LocalWindRecord& record, const Vector3f& centre,
                                      const Vector3f& extents)
{
    record.centre = centre;
    record.extents = extents;
    record.changed = true;
}

// Registering or editing a zone marks no model, so an unchanged entry keeps the wind it was last
// given until someone marks it or moves its box.
void TreeWindManager::Step(float time)
{
    // The step time still belongs to the previous step here. If GetGlobalWind was called after
    // Step(1), then Step(2) reuses that value; otherwise it computes a new one.
    const Vector3f global = GetGlobalWind();
    for (TreeWindEntry& entry : m_TreeWinds)
    {
        if (entry.changed)
        {
            HandWind(*entry.model, global, time);
            entry.changed = false;
        }
        else
            entry.model->SetCurrentTime(time);
    }
    for (LocalWindRecord* record : m_LocalWinds)
    {
        if (record->changed)
        {
            HandWind(*record->model, ComputeWindFromZones(record->centre, record->extents, 1), time);
            record->changed = false;
        }
        else
            record->model->SetCurrentTime(time);
    }
    m_StepTime = time;
}

BlockPoolAllocator* GetSpeedTreeLocalWindPool()
{
    return s_LocalWindPool;
}

TreeWindManager* GetTreeWindManager()
{
    return s_TreeWindManager;
}

void CreateTreeWindManager()
{
    // Each part is made only if absent, so a second call keeps the existing manager and its
    // records.
    if (s_LocalWindPool == nullptr)
        s_LocalWindPool = SK_NEW(BlockPoolAllocator, kMemTerrain)(
            kSpeedTreeLocalWindPoolName, kLocalWindBlockSize, kLocalWindPoolChunkSize, kMemTerrain, 16);
    if (s_TreeWindManager == nullptr)
        s_TreeWindManager = SK_NEW(TreeWindManager, kMemTerrain)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] = &TreeWindPhase;
}

void DestroyTreeWindManager()
{
    // The slot is cleared only while it still points at this step, so a callback put there by
    // other code survives.
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] == &TreeWindPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] = nullptr;
    // The manager goes before the pool, because its destructor returns the remaining records to
    // that pool.
    if (s_TreeWindManager != nullptr)
        SK_DELETE(s_TreeWindManager, kMemTerrain);
    s_TreeWindManager = nullptr;
    if (s_LocalWindPool != nullptr)
        SK_DELETE(s_LocalWindPool, kMemTerrain);
    s_LocalWindPool = nullptr;
}

void TreeWindPhase()
{
    if (s_TreeWindManager == nullptr)
        return;
    const ITimeClocks* clocks = GetITimeClocks();
    s_TreeWindManager->Step(clocks != nullptr ? float(clocks->GetActiveTime()) : 0.0f);
}
