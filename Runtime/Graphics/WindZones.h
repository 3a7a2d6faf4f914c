#pragma once
// Wind zones and the tree-wind step. A wind zone blows in one direction everywhere (mode 0) or,
// spherical (any other mode), outwards within a radius towards a point half an extent above the
// centre of the box it is asked about. The registry holds the zones that vegetation and particles
// read; no component of the engine registers one, so tests add them (RegisterWindZone).
//
// The one TreeWindManager lives from the graphics module's services level to its stop; its step
// fills the player loop's tree-wind slot and runs once per frame with the time manager's current
// time. Each frame it hands the directional wind to its registered tree-wind objects and the
// spherical wind at each local-wind record's box to that record's model, for those marked changed;
// the others only take the time. Local-wind records come from the "SpeedTreeLocalWind" block pool
// (label Terrain, 16-byte aligned), which lives as long as the manager. No tree renderer of the
// engine registers models, so the arrays stay empty unless a test fills them.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"

class BlockPoolAllocator;
class ShaderPropertySheet;

// A per-tree wind model, the tree renderer's (the manager never owns one).
class ITreeWindModel
{
public:
    virtual ~ITreeWindModel() = default;
    // The direction the model holds (used when the wind it is handed is too weak to have one).
    virtual Vector3f GetDirection() const = 0;
    // A new wind: unit direction and strength.
    virtual void SetWind(const Vector3f& direction, float strength) = 0;
    // Advances the model's motion to the time (seconds).
    virtual void Advance(float time) = 0;
    // Stores the time without advancing the motion.
    virtual void SetCurrentTime(float time) = 0;
};

// A wind model placed at a box, fed by the spherical zones reaching the box.
struct LocalWindRecord
{
    Vector3f centre = Vector3f(0, 0, 0);
    Vector3f extents = Vector3f(0, 0, 0);
    ITreeWindModel* model = nullptr;
    bool changed = true;
};

// What the evaluations read of a zone.
struct WindZoneRecord
{
    Vector3f position = Vector3f(0, 0, 0);
    // The zone transform's forward direction in world space (need not be unit length).
    Vector3f forward = Vector3f(0, 0, 1);
    int32_t mode = 0;
    float radius = 20.0f;
    float strength = 1.0f;
    // The gust around the main strength that particles feel (ExternalForcesModule): its relative
    // size and its frequency in cycles per second; 0 and 0 blow steadily.
    float pulseMagnitude = 0.0f;
    float pulseFrequency = 0.0f;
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
    TreeWindManager();
    ~TreeWindManager();
    TreeWindManager(const TreeWindManager&) = delete;
    TreeWindManager& operator=(const TreeWindManager&) = delete;

    // Tree-wind objects fed the directional wind; a model is listed once (registering it again
    // marks it changed). The model must be unregistered before it goes.
    void RegisterTreeWind(ITreeWindModel* model);
    void UnregisterTreeWind(ITreeWindModel* model);
    // The next step hands the model the current wind.
    void MarkTreeWindChanged(ITreeWindModel* model);
    size_t GetTreeWindCount() const { return m_TreeWinds.size(); }

    // A local-wind record from the pool for the box and model (marked changed), or null (logged)
    // when the pool refuses; destroy it before its model goes.
    LocalWindRecord* CreateLocalWind(const Vector3f& centre, const Vector3f& extents, ITreeWindModel* model);
    void DestroyLocalWind(LocalWindRecord* record);
    // A moved box: the next step hands the model the wind there.
    void SetLocalWindBox(LocalWindRecord& record, const Vector3f& centre, const Vector3f& extents);
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }

    // The directional wind (mode 0 zones at the origin box), computed again only when the step time
    // differs from the one the cached value was computed for.
    Vector3f GetGlobalWind();
    // The per-frame step with the time manager's current time.
    void Step(float time);
    float GetStepTime() const { return m_StepTime; }
    int32_t GetGlobalWindComputations() const { return m_Computations; }

private:
    struct TreeWindEntry
    {
        ITreeWindModel* model;
        bool changed;
    };
    dynamic_array<TreeWindEntry> m_TreeWinds;
    dynamic_array<LocalWindRecord*> m_LocalWinds;
    Vector3f m_GlobalWind = Vector3f(0, 0, 0);
    float m_GlobalWindTime = -1.0f;
    bool m_HasGlobalWind = false;
    float m_StepTime = 0.0f;
    int32_t m_Computations = 0;
};

// The instance (null outside CreateTreeWindManager .. DestroyTreeWindManager).
TreeWindManager* GetTreeWindManager();
// The "SpeedTreeLocalWind" pool (null outside the manager's life).
BlockPoolAllocator* GetSpeedTreeLocalWindPool();
extern const char* const kSpeedTreeLocalWindPoolName; // "SpeedTreeLocalWind"
// Makes the instance and fills the player loop's tree-wind slot; the destroy clears the slot.
void CreateTreeWindManager();
void DestroyTreeWindManager();
// The player-loop step: the instance's Step with the time manager's current time (0 without one).
void TreeWindPhase();
