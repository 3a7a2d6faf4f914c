#pragma once
// RotationBySpeedModule: the angular velocity of each particle by its speed: the speed mapped from
// `range` onto curve time 0..1 (clamped), the curve read there (radians per second; by default
// pi/4 about z).
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

// The offset added to a particle's random seed for its blend number between the two curves.
constexpr uint32_t kParticleRandomRotationBySpeed = 0xDEC4AEA1u;
// The narrowest speed range a load leaves.
constexpr float kRotationBySpeedMinimumRange = 0.001f;

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() { Reset(); }

    void Reset();
    // A range whose y is not above x + 0.001 gets y = x + 0.001.
    void CheckConsistency();

    // The step's part for the particles [from, to): the angular velocity at each particle's speed
    // (the length of velocity + animated velocity) is added to its rotational speed, with the sign
    // the particle drew against `randomizeRotationDirection`.
    void Update(ParticleArrays& particles, size_t from, size_t to, float randomizeRotationDirection) const;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range{0.0f, 1.0f};
};
