#pragma once
// CollisionModule: collisions of the particles with planes or the world.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

struct ParticleSystemRuntimeState;

class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule() { Reset(); }

    void Reset();
    // type: 0 planes, 1 world. quality: 0 high, 1 medium, 2 low.
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }
    // Frees the scene data the main thread collected for the update (kept in the runtime state).
    static void ReleaseFrameData(ParticleSystemRuntimeState& state);

    // A type other than 0 (planes) or 1 (world) becomes 0, a quality outside 0..2 becomes 0.
    void CheckConsistency();
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t type = 0;
    int32_t quality = 0;
    MinMaxCurve dampen;
    MinMaxCurve bounce;
    MinMaxCurve energyLossOnCollision;
    bool collisionMessages = false;
    Rand4 random;
};
