#pragma once
// ExternalForcesModule: the scene's wind zones (Runtime/Graphics/WindZones.h) push the particles.
// Once per update, on the main thread before the system is simulated, PrepareSources takes a
// snapshot of every registered zone with its strength at that time (the main strength with its
// pulse); Update, which may run on the particle update job, adds each zone's acceleration times
// `multiplier` to the velocities; ReleaseFrameData empties the snapshot after the update.
// Directional zones (kind 0) push along their forward axis everywhere; spherical ones (kind 1) pull
// towards their position with full strength at the centre and none from their radius outwards, and
// act only when their sphere reaches the system's bounds of the previous update.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;
struct WindZoneRecord;

// One wind zone as the update job sees it (world space).
struct WindForceRecord
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    // The zone's forward axis, scaled as its transform scales it.
    Vector3f direction{0.0f, 0.0f, 1.0f};
    // 0 directional, 1 spherical; other kinds push nothing.
    int32_t kind = 0;
    float radius = 0.0f;
    // The strength at the snapshot time.
    float strength = 0.0f;
};

// main x (1 + magnitude x (cos t + cos 0.375 t + cos 0.05 t) x 0.333) with t = time x pi x
// frequency: an irregular gust around the main strength.
float WindPulseStrength(float main, float pulseMagnitude, float pulseFrequency, float time);

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { Reset(); }

    void Reset();
    // The snapshot of the registered wind zones at the time manager's time since the level was
    // loaded. Main thread.
    static void PrepareSources(ParticleSystemRuntimeState& state);
    // The snapshot of `zones` at `time` (seconds).
    static void PrepareSources(ParticleSystemRuntimeState& state, const WindZoneRecord* const* zones,
                               size_t count, float time);
    // Empties the snapshot of the update (kept in the runtime state); nothing without one.
    static void ReleaseFrameData(ParticleSystemRuntimeState& state);

    // The step's wind for the particles [from, to): each snapshot record adds strength x multiplier
    // x dt along its direction (directional) or towards its position fading to 0 at its radius
    // (spherical), taken into the simulation space unless the system simulates in world space.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, size_t to, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float multiplier = 1.0f;
};
