#pragma once
// Wind zones and the tree-wind step. A wind zone blows in one direction everywhere (mode 0) or,
// spherical (any other mode), outwards within a radius towards a point half an extent above the
// centre of the box it is asked about. The registry holds the zones that vegetation and particles
// read; no component of the engine registers one, so tests add them (RegisterWindZone).
//
// The one TreeWindManager lives from the graphics module's services level to its stop; its step
// fills the player loop's tree-wind slot and runs once per frame with the time manager's current
// time.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class ShaderPropertySheet;

// What the evaluations read of a zone.
struct WindZoneRecord
{
    Vector3f position = Vector3f(0, 0, 0);
    // The zone transform's forward direction in world space (need not be unit length).
    Vector3f forward = Vector3f(0, 0, 1);
    int32_t mode = 0;
    float radius = 20.0f;
    float strength = 1.0f;
};

// The registry keeps the pointers, not copies; a zone is unregistered before it goes.
void RegisterWindZone(const WindZoneRecord* zone);
void UnregisterWindZone(const WindZoneRecord* zone);
const dynamic_array<const WindZoneRecord*>& GetWindZones();

// The wind of one zone at a box (centre, extents): unit direction in xyz, strength in w; false for
// no wind (a spherical zone out of reach, or a direction of zero length).
bool ComputeZoneWind(const WindZoneRecord& zone, const Vector3f& centre, const Vector3f& extents,
                     Vector4f& wind);
// The sum of direction x strength over the registered zones of that mode (0 or 1, where 1 stands
// for every spherical mode) that give a wind; zero when none.
Vector3f ComputeWindFromZones(const Vector3f& centre, const Vector3f& extents, int32_t mode);

// The SpeedTree wind properties: "_WindEnabled" 0 and the fifteen "_ST_Wind..." vectors zero (16
// properties), or for the reduced set "_WindEnabled" with "_ST_WindVector", "_ST_WindGlobal" and
// "_ST_WindBranchAdherences" (4). The sheet is cleared first, keeping its memory.
void FillNoWindProperties(ShaderPropertySheet& sheet, bool reduced);

class TreeWindManager
{
public:
    // The directional wind (mode 0 zones at the origin box), computed again only when the step time
    // differs from the one the cached value was computed for.
    Vector3f GetGlobalWind();
    // The per-frame step with the time manager's current time.
    void Step(float time);
    float GetStepTime() const { return m_StepTime; }
    int32_t GetGlobalWindComputations() const { return m_Computations; }

private:
    Vector3f m_GlobalWind = Vector3f(0, 0, 0);
    float m_GlobalWindTime = -1.0f;
    bool m_HasGlobalWind = false;
    float m_StepTime = 0.0f;
    int32_t m_Computations = 0;
};

// The instance (null outside CreateTreeWindManager .. DestroyTreeWindManager).
TreeWindManager* GetTreeWindManager();
// Makes the instance and fills the player loop's tree-wind slot; the destroy clears the slot.
void CreateTreeWindManager();
void DestroyTreeWindManager();
// The player-loop step: the instance's Step with the time manager's current time (0 without one).
void TreeWindPhase();
