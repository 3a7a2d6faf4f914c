#pragma once
// ClampVelocityModule: limits the speed (or each velocity component) of every particle over its
// life. The part above the limit is removed gradually: `dampen` is the share of it removed per
// 1/30 s, so the damping per second is the same at any frame rate.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The offset added to a particle's random seed for the generator of its blend numbers.
constexpr uint32_t kParticleRandomClampVelocity = 0x13371337u;
// A total velocity whose squared length is at most this has no direction: it becomes zero.
constexpr float kClampVelocityMinSqrSpeed = 0.00001f;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() { Reset(); }

    // enabled, separateAxis and inWorldSpace false, dampen 1; the curves keep their values.
    void Reset();

    // dampen into [0, 1]; the scalar of each of the four curves becomes 0 unless it is above 0.
    void CheckConsistency();
    // Limits the total velocity (velocity + animated velocity) of the particles [from, to) by
    // changing `velocity`; dt is the step. A limit curve that goes below 0 limits to 0.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, size_t to, float dt) const;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
