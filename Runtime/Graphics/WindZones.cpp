#include "Runtime/Graphics/WindZones.h"
#include <algorithm>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
dynamic_array<const WindZoneRecord*>& Zones()
{
    static dynamic_array<const WindZoneRecord*> zones(kMemRenderer);
    return zones;
}

// Directions below this length give no wind: normalising them would give NaN.
constexpr float kMinimumDirectionLength = 1e-6f;

const char* const kWindVectorNames[15] = {
    "_ST_WindVector",      "_ST_WindGlobal",       "_ST_WindBranch",           "_ST_WindBranchTwitch",
    "_ST_WindBranchWhip",  "_ST_WindBranchAnchor", "_ST_WindBranchAdherences", "_ST_WindTurbulences",
    "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",  "_ST_WindLeaf1Twitch",      "_ST_WindLeaf2Ripple",
    "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple",
};
TreeWindManager* s_TreeWindManager = nullptr;
} // namespace

void RegisterWindZone(const WindZoneRecord* zone)
{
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
            const float below = (centre[axis] - extents[axis]) - p[axis];
            const float above = p[axis] - (centre[axis] + extents[axis]);
            const float outside = std::max({below, above, 0.0f});
            d2 += outside * outside;
        }
        const float radius2 = zone.radius * zone.radius;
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

Vector3f ComputeWindFromZones(const Vector3f& centre, const Vector3f& extents, int32_t mode)
{
    Vector3f sum(0, 0, 0);
    for (const WindZoneRecord* zone : Zones())
    {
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

void TreeWindManager::Step(float time)
{
    // No tree-wind objects or local winds are registered by anything in the engine; the global wind
    // is still brought up to date for readers of this frame.
    GetGlobalWind();
    m_StepTime = time;
}

TreeWindManager* GetTreeWindManager()
{
    return s_TreeWindManager;
}

void CreateTreeWindManager()
{
    if (s_TreeWindManager == nullptr)
        s_TreeWindManager = SK_NEW(TreeWindManager, kMemTerrain)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] = &TreeWindPhase;
}

void DestroyTreeWindManager()
{
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] == &TreeWindPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopTreeWind] = nullptr;
    if (s_TreeWindManager != nullptr)
        SK_DELETE(s_TreeWindManager, kMemTerrain);
    s_TreeWindManager = nullptr;
}

void TreeWindPhase()
{
    if (s_TreeWindManager == nullptr)
        return;
    const ITimeClocks* clocks = GetITimeClocks();
    s_TreeWindManager->Step(clocks != nullptr ? float(clocks->GetActiveTime()) : 0.0f);
}
