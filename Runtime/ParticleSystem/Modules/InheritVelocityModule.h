#pragma once
// InheritVelocityModule: the share of the emitter's velocity that particles take. Mode 0
// (initial): the emitter velocity at the particle's birth, added once at birth for a constant
// share, else kept per particle and scaled over its life; mode 1 (current): the emitter velocity
// of every step. The per-step part applies only while the system simulates in world space.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The offset added to a particle's random seed for its blend number (birth and every step).
constexpr uint32_t kParticleRandomInheritVelocity = 0x0033E627u;
// The largest share, either way, of the emitter velocity a particle takes.
constexpr float kMaxInheritVelocityShare = 100000.0f;

class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() { Reset(); }

    void Reset();

    // A mode below 0 becomes 0 and above 1 becomes 1; the curve's scalar into
    // [-100000, 100000], its polynomial forms rebuilt.
    void CheckConsistency();
    // The mode the module works in: `mode` clamped to 0..1 as the consistency check clamps it, so
    // that a value set after loading never selects an undefined branch.
    int32_t GetEffectiveMode() const { return mode < 0 ? 0 : (mode > 1 ? 1 : mode); }
    // The per-particle birth velocities are kept (mode 0 with a share over the particle's life).
    bool NeedsBirthVelocity() const
    {
        return GetEnabled() && GetEffectiveMode() == 0 &&
               (curve.minMaxState == kMMCCurve || curve.minMaxState == kMMCTwoCurves);
    }
    // Birth for the particles [from, to) born with emitter velocity e at normalized time t: with a
    // constant share (or a random one between two constants) the velocity grows by e times it;
    // with a share over the life e is kept in the birth velocities (when they exist).
    void ApplyAtBirth(ParticleArrays& particles, size_t from, size_t to, const Vector3f& emitterVelocity) const;
    // The step's part for the particles [from, to): the animated velocity grows by the share at the
    // particle's age times the emitter velocity (mode 1: the state's; mode 0: the particle's birth
    // one). Nothing in local space or with a share applied at birth.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, size_t to) const;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t mode = 0;
    MinMaxCurve curve;
};
