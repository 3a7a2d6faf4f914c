#pragma once
// RotationModule: the angular velocity of each particle over its life (radians per second; by
// default pi/4 about z).
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

// The offset added to a particle's random seed for its blend number between the two curves.
constexpr uint32_t kParticleRandomRotation = 0x6AED452Eu;
// The default angular velocity about z: 45 degrees per second.
constexpr float kDefaultParticleAngularVelocity = 0.7853982f;

// The angular-velocity value of one rotation curve at t with blend number r: the particle
// curve's own evaluation (polynomial forms when valid, else the curves; the two random states
// blend), so that the stepped and the general evaluation agree.
float EvaluateRotationCurve(const MinMaxCurve& curve, float t, float r);

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() { Reset(); }

    void Reset();

    // The step's part for the particles [from, to): the angular velocity at each particle's
    // normalized age (z, and x and y with separateAxes on 3D rotations; the sign each particle drew
    // against `randomizeRotationDirection`) is added to its rotational speed.
    void Update(ParticleArrays& particles, size_t from, size_t to, float randomizeRotationDirection) const;
    // After a closed-form rebuild: each particle turns by its lifetime times the integral of the
    // angular velocity from birth to its normalized age.
    void ApplyProcedural(ParticleArrays& particles, float randomizeRotationDirection) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
};
