#pragma once
// InitialModule: the start values of new particles: lifetime, speed, colour, size, rotation, gravity
// and the particle limit. Constructed disabled, then Reset gives every member its default and sets
// enabled (true); it is always written as enabled and stays enabled when stored data lack the flag.
//
// Serialized as "InitialModule" (version 3): the module base, "startLifetime", "startSpeed"
// (MinMaxCurve), "startColor" (MinMaxGradient), "startSize", "startSizeY", "startSizeZ",
// "startRotationX", "startRotationY", "startRotation" (MinMaxCurve), "randomizeRotationDirection"
// (float), "maxNumParticles" (int), "size3D", "rotation3D" (bool), aligned, "gravityModifier"
// (MinMaxCurve). Older data: version 1 "inheritVelocity" (float) fills the legacy inherit
// velocity; version 2 and older stored "gravityModifier" as a float (the constant of the curve).
//
// Read by the particle update job (the start routines advance `random`); changed on the main
// thread only after the jobs completed. Invariant of the process-wide gravity warning flag: exactly
// one GetGravity call logs, the one whose atomic exchange turns the flag from false to true (a
// single read-modify-write, so no interleaving of update jobs lets two callers see false).
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleArrays;
struct ParticleSystemSettings;
struct ParticleSystemRuntimeState;
struct EmissionBatch;

// The shortest lifetime a particle starts with, in seconds.
constexpr float kMinStartLifetime = 0.00001f;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule() { Reset(); }

    // Lifetime and speed constant 5, sizes constant 1, rotations and gravity constant 0,
    // white start colour, randomizeRotationDirection 0, maxNumParticles 1000, no 3D size or
    // rotation, the emit overrides at rest; enabled.
    void Reset();
    // The stored startLifetime constant into [0.05, 100000], startSpeed and gravityModifier into
    // [-100000, 100000], the three sizes into [0, 100000] (forms rebuilt for each changed curve);
    // maxNumParticles at least 0; randomizeRotationDirection into [0, 1].
    void CheckConsistency();
    // Re-seeds the generator from the system's random seed (after load and at restart).
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }
    void SeedRandom(const ParticleSystemSettings& settings);

    // The overrides of a direct emission; ResetEmitOverrides puts back white, (1, 1, 1), no
    // offset and no axis.
    void SetEmitOverrides(ColorRGBA32 color, const Vector3f& sizeMultiplier, const Vector3f& rotationOffset,
                          const Vector3f& rotationAxis);
    void ResetEmitOverrides();

    // Starts one batch emitted during an update, writing group after group of four at
    // `particleCount` (which grows by the batch's particles of each written group). A group whose
    // four particles would all be dead at the step's end is skipped. The arrays must already hold
    // room for the groups (lanes past their size are not written).
    void StartParticles(const ParticleSystemSettings& settings, ParticleArrays& particles,
                        const Matrix4x4f& frame, const Vector3f& emitterVelocity, const EmissionBatch& batch,
                        size_t& particleCount);
    // Starts the particles [first, end of the arrays) that a direct emission appended, at age 0,
    // with the emit overrides applied.
    void StartParticlesDirect(const ParticleSystemSettings& settings, ParticleArrays& particles,
                              const Matrix4x4f& frame, float emissionTime, size_t first);
    // The start colours of four particles at normalized time t with their random numbers.
    void EvaluateStartColor(const float random[4], const float t[4], ColorRGBA32 out[4]) const;
    // The gravity the modifier scales: zero when the modifier's constant is 0; the physics
    // module's gravity, or without physics (0, -9.81, 0) with a warning once per process.
    Vector3f GetGravity() const;
    // The module pass's first stage for the particles [first, end): velocity grows by gravity x
    // modifier x elapsed (turned into local space unless the simulation is in world space); the
    // animated velocity, and the angular velocity when the rotation modules are enabled, become 0.
    void ApplyStartGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                           ParticleArrays& particles, size_t first, size_t end, float elapsed,
                           bool rotationModulesEnabled) const;

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    // The inherit velocity of data older than version 2 (no longer serialized); a positive value
    // is the component's cue to enable the inherit-velocity module.
    float inheritVelocity = 0.0f;
    // The most particles alive at once, compared as an unsigned number.
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    Rand4 random;

    ColorRGBA32 emitColor{255, 255, 255, 255};
    Vector3f emitSizeMultiplier{1.0f, 1.0f, 1.0f};
    Vector3f emitRotationOffset{0.0f, 0.0f, 0.0f};
    Vector3f emitRotationAxis{0.0f, 0.0f, 0.0f};
};

// Multiplies two 8-bit colours channel by channel with rounding: x = a * b + 128, (x + (x >> 8)) >> 8.
ColorRGBA32 MultiplyColor8(ColorRGBA32 a, ColorRGBA32 b);

// Whether the once-per-process warning about the missing physics module was logged (tests).
bool WasParticleGravityWarningLogged();
void ResetParticleGravityWarningForTests();
