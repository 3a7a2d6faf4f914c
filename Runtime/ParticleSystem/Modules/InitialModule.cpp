/*
 * Gives new particles their start values and applies gravity to them on later steps. Particles
 * start in groups of four through StartParticles for batches emitted during an update, or
 * StartParticlesDirect for direct emission, which also applies the emit overrides. Both share
 * StartGroupShape and draw from the one generator `random`, so the number and order of draws
 * decide what later particles look like. A group always draws for four lanes, while GroupWriter
 * drops writes past the end of the arrays. ApplyStartGravity works on particles already started
 * and takes its random numbers from their stored seeds instead.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
constexpr float kMaxCurveValue = 100000.0f;
constexpr float kMinStoredLifetime = 0.05f;
constexpr float kMinDirectionSqr = 0.00001f;
constexpr float kMinGravitySqr = 1e-8f;
constexpr float kDefaultGravity = -9.81f;

std::atomic<bool> s_GravityWarningLogged{false};

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    // The forms are built from the state and scalar, so both have to be set first.
    curve.BuildOptimizedCurves();
}

// Clamps the curve's constant into [low, high] (NaN becomes low), rebuilding its forms when it
// changed.
void ClampScalar(MinMaxCurve& curve, float low, float high)
{
    const float value = curve.scalar;
    // A NaN fails the first comparison and ends as low. With the lifetime limits, 0 becomes 0.05
    // and 5 stays 5 without a rebuild.
    const float clamped = value > low ? (value < high ? value : high) : low;
    if (clamped != value || value != value)
    {
        curve.scalar = clamped;
        curve.BuildOptimizedCurves();
    }
}

float InitialNormalizedTime(float time, float duration)
{
    // 1.5 seconds into a 5 second cycle gives 0.3; a zero or negative duration gives 0 instead of
    // a division by zero.
    return duration > 0.0f ? time / duration : 0.0f;
}

float AtLeast(float value, float floor)
{
    // Written so that NaN yields the floor; std::max(value, floor) would hand the NaN back.
    return value > floor ? value : floor;
}

// What the start routines share for one group of four particles; lanes at or past `limit` are
// computed (so that the draws stay the same) but not written.
struct GroupWriter
{
    ParticleArrays& p;
    size_t base;
    size_t limit;

    // With base 8 and limit 10, lanes 0 and 1 are written and lanes 2 and 3 are dropped.
    bool Lane(int i) const { return base + size_t(i) < limit; }
    template <class Array, class Value> void Put(Array& array, int i, const Value& value) const
    {
        if (Lane(i))
            array[base + size_t(i)] = value;
    }
};

Vector3f FrameDirection(const Matrix4x4f& frame)
{
    const Vector3f axis = frame.GetAxisZ();
    const float sqr = SqrMagnitude(axis);
    // Normalizing removes the frame's scale from the direction. An axis of almost no length gives
    // a zero vector, so the division never blows up.
    return sqr > kMinDirectionSqr ? axis * (1.0f / std::sqrt(sqr)) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Clears the optional per-particle data that a new particle must not inherit from a dead one.
void ClearFurtherData(ParticleArrays& p, size_t index)
{
    // The bound of 2 holds even if the count is larger, and the size test skips an array that does
    // not reach this index.
    for (int32_t k = 0; k < p.subEmitterAccumulatorCount && k < 2; ++k)
        if (index < p.subEmitterAccumulator[k].size())
            p.subEmitterAccumulator[k][index] = 0.0f;
    if (p.usesLights && index < p.lightBits.BitCount())
        p.lightBits.Set(uint32_t(index), false);
    if (p.usesTriggerBits && index < p.triggerBits.BitCount())
        p.triggerBits.Set(uint32_t(index), false);
    for (auto& data : p.customData)
        if (index < data.size())
            data[index] = ParticleCustomData{};
}
} // namespace

ColorRGBA32 MultiplyColor8(ColorRGBA32 a, ColorRGBA32 b)
{
    auto channel = [](uint8_t x, uint8_t y)
    {
        // The shifts divide by 255 with rounding. 255 * 255 + 128 = 65153, and (65153 + 254) >> 8
        // = 255, so white leaves a colour unchanged; 128 * 128 gives 64.
        const uint32_t v = uint32_t(x) * uint32_t(y) + 128u;
        return uint8_t((v + (v >> 8)) >> 8);
    };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

bool WasParticleGravityWarningLogged()
{
    // Relaxed order is enough because the flag guards no other data.
    return s_GravityWarningLogged.load(std::memory_order_relaxed);
}

void ResetParticleGravityWarningForTests()
{
    s_GravityWarningLogged.store(false, std::memory_order_relaxed);
}

// Leaves `random` alone: its sequence continues until ResetRandom or SeedRandom is called.
void InitialModule::Reset()
{
    SetEnabled(true);
    SetConstant(startLifetime, 5.0f);
    SetConstant(startSpeed, 5.0f);
    startColor = MinMaxGradient();
    SetConstant(startSize, 1.0f);
    SetConstant(startSizeY, 1.0f);
    SetConstant(startSizeZ, 1.0f);
    SetConstant(startRotationX, 0.0f);
    SetConstant(startRotationY, 0.0f);
    SetConstant(startRotation, 0.0f);
    SetConstant(gravityModifier, 0.0f);
    randomizeRotationDirection = 0.0f;
    inheritVelocity = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    ResetEmitOverrides();
}

void InitialModule::CheckConsistency()
{
    // Limits only the curve's constant. An evaluated lifetime can still fall lower, so the start
    // routines apply their own floor, kMinStartLifetime.
    ClampScalar(startLifetime, kMinStoredLifetime, kMaxCurveValue);
    ClampScalar(startSpeed, -kMaxCurveValue, kMaxCurveValue);
    ClampScalar(gravityModifier, -kMaxCurveValue, kMaxCurveValue);
    ClampScalar(startSize, 0.0f, kMaxCurveValue);
    ClampScalar(startSizeY, 0.0f, kMaxCurveValue);
    ClampScalar(startSizeZ, 0.0f, kMaxCurveValue);
    // The limit is compared as an unsigned number, where -1 would mean 4294967295 particles.
    if (maxNumParticles < 0)
        maxNumParticles = 0;
    const float direction = randomizeRotationDirection;
    // NaN fails the first comparison and becomes 0.
    randomizeRotationDirection = direction > 0.0f ? (direction < 1.0f ? direction : 1.0f) : 0.0f;
}

void InitialModule::SeedRandom(const ParticleSystemSettings& settings)
{
    random.SetSeed(uint32_t(settings.randomSeed));
}

void InitialModule::SetEmitOverrides(ColorRGBA32 color, const Vector3f& sizeMultiplier,
                                     const Vector3f& rotationOffset, const Vector3f& rotationAxis)
{
    // The values stay in force for each later StartParticlesDirect until they are set again or
    // reset; StartParticles does not read them.
    emitColor = color;
    emitSizeMultiplier = sizeMultiplier;
    emitRotationOffset = rotationOffset;
    emitRotationAxis = rotationAxis;
}

void InitialModule::ResetEmitOverrides()
{
    SetEmitOverrides(ColorRGBA32(255, 255, 255, 255), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f),
                     Vector3f(0.0f, 0.0f, 0.0f));
}

void InitialModule::EvaluateStartColor(const float randoms[4], const float t[4], ColorRGBA32 out[4]) const
{
    // Evaluate4 takes the times first and the random numbers second, the reverse of this method's
    // parameters.
    startColor.Evaluate4(t, randoms, out);
}

Vector3f InitialModule::GetGravity() const
{
    // Tested before physics is asked for, so a system that uses no gravity never triggers the
    // warning below.
    if (gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        return physics->GetGravity();
    if (!s_GravityWarningLogged.exchange(true, std::memory_order_relaxed))
        SK_LOG_WARNING(
            "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
            "default value  of 9.81m/sec/sec for gravity. Disable stripping in Player Settings to fix "
            "this.");
    return Vector3f(0.0f, kDefaultGravity, 0.0f);
}

// A start value plus its emit offset on `axis`, or the value untouched when there is no offset.
static float OffsetStart(float value, const Vector3f* offset, int axis)
{
    return offset ? value + (*offset)[axis] : value;
}

// Writes the start size, rotation, rotational speed, birth emitter velocity and axis of rotation of
// one group, drawing from the module's generator in the same order for every way particles start.
// `scale` and `offset` are null when the emit overrides do not apply.
static void StartGroupShape(InitialModule& m, const GroupWriter& w, float t, const float sign[4],
                            const Vector3f* scale, const Vector3f* offset, const Vector3f& emitterVelocity,
                            const Vector3f& axis)
{
    ParticleArrays& p = w.p;
    float r[4];
    // The draws run in a fixed order: size, then Y and Z size, then Z rotation, then X and Y
    // rotation. The Y and Z sizes and the X and Y rotations are drawn only when their 3D flags are
    // on, so switching a flag shifts every later draw. Reordering the calls would change the look
    // of a system with a fixed seed.
    m.random.GetFloat(r);
    float sizeX[4];
    for (int i = 0; i < 4; ++i)
    {
        // sizeX keeps the unscaled size because Y and Z may start from it below. With size 2 and
        // scale (1, 3, 1) the particle becomes (2, 6, 2), each axis scaled once.
        sizeX[i] = AtLeast(m.startSize.Evaluate(t, r[i]), 0.0f);
        w.Put(p.size[0], i, scale ? sizeX[i] * scale->x : sizeX[i]);
    }
    if (p.uses3DSize)
    {
        // The arrays can hold three sizes while the module uses one; Y and Z then copy X and take
        // no draws.
        float sizeY[4] = {sizeX[0], sizeX[1], sizeX[2], sizeX[3]};
        float sizeZ[4] = {sizeX[0], sizeX[1], sizeX[2], sizeX[3]};
        if (m.size3D)
        {
            m.random.GetFloat(r);
            for (int i = 0; i < 4; ++i)
                sizeY[i] = AtLeast(m.startSizeY.Evaluate(t, r[i]), 0.0f);
            m.random.GetFloat(r);
            for (int i = 0; i < 4; ++i)
                sizeZ[i] = AtLeast(m.startSizeZ.Evaluate(t, r[i]), 0.0f);
        }
        for (int i = 0; i < 4; ++i)
        {
            w.Put(p.size[1], i, scale ? sizeY[i] * scale->y : sizeY[i]);
            w.Put(p.size[2], i, scale ? sizeZ[i] * scale->z : sizeZ[i]);
        }
    }
    m.random.GetFloat(r);
    // The offset is added before the sign, so it is mirrored too: a rotation of 30 with offset 10
    // and sign -1 is stored as -40.
    for (int i = 0; i < 4; ++i)
        w.Put(p.rotation[2], i, sign[i] * OffsetStart(m.startRotation.Evaluate(t, r[i]), offset, 2));
    if (p.uses3DRotation)
    {
        // Without rotation3D both axes start at 0, and the X and Y parts of the offset have no
        // effect.
        float rotationX[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float rotationY[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (m.rotation3D)
        {
            m.random.GetFloat(r);
            for (int i = 0; i < 4; ++i)
                rotationX[i] = sign[i] * OffsetStart(m.startRotationX.Evaluate(t, r[i]), offset, 0);
            m.random.GetFloat(r);
            for (int i = 0; i < 4; ++i)
                rotationY[i] = sign[i] * OffsetStart(m.startRotationY.Evaluate(t, r[i]), offset, 1);
        }
        for (int i = 0; i < 4; ++i)
        {
            w.Put(p.rotation[0], i, rotationX[i]);
            w.Put(p.rotation[1], i, rotationY[i]);
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        // Written explicitly so that a value left in the slot does not carry over; the X and Y
        // speeds are touched only with 3D rotation.
        if (p.usesRotationalSpeed)
        {
            w.Put(p.rotationalSpeed[2], i, 0.0f);
            if (p.uses3DRotation)
            {
                w.Put(p.rotationalSpeed[0], i, 0.0f);
                w.Put(p.rotationalSpeed[1], i, 0.0f);
            }
        }
        for (int a = 0; a < 3; ++a)
        {
            if (p.usesEmitterVelocity)
                w.Put(p.birthEmitterVelocity[a], i, emitterVelocity[a]);
            if (p.usesAxisOfRotation)
                w.Put(p.axisOfRotation[a], i, axis[a]);
        }
    }
}

void InitialModule::StartParticles(const ParticleSystemSettings& settings, ParticleArrays& p,
                                   const Matrix4x4f& frame, const Vector3f& emitterVelocity,
                                   const EmissionBatch& batch, size_t& particleCount)
{
    // The whole batch shares one normalized time, so its particles differ only by their random
    // numbers and ages.
    const float t = InitialNormalizedTime(batch.time, settings.lengthInSec);
    const float times[4] = {t, t, t, t};
    const Vector3f origin = frame.GetPosition();
    const Vector3f direction = FrameDirection(frame);
    // The array size bounds the writes, not the batch size.
    const size_t limit = p.GetParticleCount();
    for (uint32_t first = 0; first < batch.count; first += 4)
    {
        float r[4];
        // Lifetime is drawn before the seeds here, while StartParticlesDirect draws the seeds
        // first, so the same generator state gives different particles on the two routes.
        random.GetFloat(r);
        float lifetime[4], age[4];
        bool anyAlive = false;
        for (int i = 0; i < 4; ++i)
        {
            lifetime[i] = AtLeast(startLifetime.Evaluate(t, r[i]), kMinStartLifetime);
            const uint32_t n = first + uint32_t(i);
            // Spreads births over the step: with spacing 0.1 and indexBase 1, particle n = 2 is
            // 0.3 seconds older than ageOffset. Particles from spreadCount on get ageOffset alone.
            const float spread = n < batch.spreadCount ? batch.spacing * (batch.indexBase + float(n)) : 0.0f;
            age[i] = batch.ageOffset + spread;
            anyAlive = anyAlive || lifetime[i] - age[i] > 0.0f;
        }
        // A skipped group has used only its lifetime draw and leaves particleCount as it was, so
        // the next group takes its slots. One living lane is enough to write the group whole,
        // including lanes whose age already exceeds their lifetime.
        if (!anyAlive)
            continue;
        const GroupWriter w{p, particleCount, limit};
        uint32_t seeds[4];
        random.Get(seeds);
        float sign[4];
        for (int i = 0; i < 4; ++i)
        {
            w.Put(p.randomSeed, i, seeds[i]);
            for (int a = 0; a < 3; ++a)
            {
                w.Put(p.position[a], i, origin[a]);
                // Only a direction of length 1 (or zero) is stored; startSpeed is not applied in
                // this routine.
                w.Put(p.velocity[a], i, direction[a]);
                w.Put(p.animatedVelocity[a], i, 0.0f);
            }
            // An age of 0.5 in a lifetime of 5 is stored as 10 percent, with an inverse lifetime
            // of 0.2. The lifetime floor keeps both divisions finite.
            w.Put(p.agePercent, i, 100.0f * age[i] / lifetime[i]);
            w.Put(p.invStartLifetime, i, 1.0f / lifetime[i]);
            // Hashed from the particle's seed, so it takes no draw from `random`. With
            // randomizeRotationDirection at 0.25, a number of 0.6 gives 1 and 0.1 gives -1; an
            // equal number also gives -1.
            sign[i] = ParticleRandom01(seeds[i] + kParticleRandomRotationSign) > randomizeRotationDirection
                          ? 1.0f
                          : -1.0f;
        }
        StartGroupShape(*this, w, t, sign, nullptr, nullptr, emitterVelocity, Vector3f(0.0f, 0.0f, 1.0f));
        // Colour is the group's last draw, after those made in StartGroupShape.
        random.GetFloat(r);
        ColorRGBA32 colors[4];
        EvaluateStartColor(r, times, colors);
        for (int i = 0; i < 4; ++i)
        {
            w.Put(p.color, i, colors[i].GetUInt32());
            // ClearFurtherData writes by index and not through the writer, so it needs its own
            // lane test.
            if (w.Lane(i))
                ClearFurtherData(p, particleCount + size_t(i));
        }
        // Counts only the batch's own particles. A batch of 6 adds 4 and then 2; the last group's
        // two spare lanes may have been written, and the next batch starts on top of them.
        const uint32_t remaining = batch.count - first;
        particleCount += remaining < 4 ? remaining : 4;
    }
}

void InitialModule::StartParticlesDirect(const ParticleSystemSettings& settings, ParticleArrays& p,
                                         const Matrix4x4f& frame, float emissionTime, size_t first)
{
    const float t = InitialNormalizedTime(emissionTime, settings.lengthInSec);
    const float times[4] = {t, t, t, t};
    const Vector3f origin = frame.GetPosition();
    const Vector3f direction = FrameDirection(frame);
    // An axis of almost no length counts as not given and falls back to Z. A given axis is passed
    // on without normalizing.
    const Vector3f axis =
        SqrMagnitude(emitRotationAxis) > kMinDirectionSqr ? emitRotationAxis : Vector3f(0.0f, 0.0f, 1.0f);
    const size_t end = p.GetParticleCount();
    for (size_t base = first; base < end; base += 4)
    {
        // For 10 particles the third group writes two lanes but still draws for four, so the
        // generator advances by whole groups.
        const GroupWriter w{p, base, end};
        uint32_t seeds[4];
        // The seeds come before the lifetimes on this route; swapping the two calls would change
        // every particle of a seeded emission.
        random.Get(seeds);
        float r[4];
        random.GetFloat(r);
        float sign[4];
        for (int i = 0; i < 4; ++i)
        {
            const float lifetime = AtLeast(startLifetime.Evaluate(t, r[i]), kMinStartLifetime);
            w.Put(p.randomSeed, i, seeds[i]);
            for (int a = 0; a < 3; ++a)
            {
                w.Put(p.position[a], i, origin[a]);
                w.Put(p.velocity[a], i, direction[a]);
                w.Put(p.animatedVelocity[a], i, 0.0f);
            }
            w.Put(p.agePercent, i, 0.0f);
            w.Put(p.invStartLifetime, i, 1.0f / lifetime);
            sign[i] = ParticleRandom01(seeds[i] + kParticleRandomRotationSign) > randomizeRotationDirection
                          ? 1.0f
                          : -1.0f;
        }
        // Passes the overrides in, and a zero birth emitter velocity because this route receives
        // none.
        StartGroupShape(*this, w, t, sign, &emitSizeMultiplier, &emitRotationOffset,
                        Vector3f(0.0f, 0.0f, 0.0f), axis);
        random.GetFloat(r);
        ColorRGBA32 colors[4];
        EvaluateStartColor(r, times, colors);
        for (int i = 0; i < 4; ++i)
        {
            // The override tints the evaluated colour, alpha included; its resting value of white
            // changes nothing.
            w.Put(p.color, i, MultiplyColor8(colors[i], emitColor).GetUInt32());
            if (w.Lane(i))
                ClearFurtherData(p, base + size_t(i));
        }
    }
}

void InitialModule::ApplyStartGravity(const ParticleSystemSettings& settings,
                                      const ParticleSystemRuntimeState& state, ParticleArrays& p,
                                      size_t first, size_t end, float elapsed,
                                      bool rotationModulesEnabled) const
{
    // After this, end may lie below first. The loops then do nothing, and the fill further down
    // has its own test because it works on a pointer range.
    if (end > p.GetParticleCount())
        end = p.GetParticleCount();
    const Vector3f gravity = GetGravity();
    const float t = InitialNormalizedTime(state.cycleTime, settings.lengthInSec);
    const bool toLocal = settings.moveWithTransform != 1;
    auto change = [&](float modifier)
    {
        // With gravity -9.81, modifier 0.5 and 0.02 seconds elapsed, the Y velocity changes by
        // -0.0981. The result is turned into local space when velocities are stored there.
        const Vector3f dv = gravity * (modifier * elapsed);
        return toLocal ? state.worldToLocal.MultiplyVector3(dv) : dv;
    };
    const int16_t mode = gravityModifier.minMaxState;
    // These two states need no random number, so a single change serves every particle and can be
    // added in bulk.
    if (mode == kMMCScalar || mode == kMMCCurve)
    {
        if (SqrMagnitude(gravity) > kMinGravitySqr)
        {
            const Vector3f dv = change(gravityModifier.Evaluate(t, 0.0f));
            for (int a = 0; a < 3; ++a)
                ParticleSimd::AddConstant(p.velocity[a].data(), dv[a], first, end);
        }
    }
    else
    {
        for (size_t i = first; i < end; ++i)
        {
            // Taken from the stored seed, so a particle keeps the same blend between its two
            // limits on every step.
            const float r = ParticleRandom01(p.randomSeed[i] + kParticleRandomGravity);
            const Vector3f dv = change(gravityModifier.Evaluate(t, r));
            for (int a = 0; a < 3; ++a)
                p.velocity[a][i] += dv[a];
        }
    }
    // The module pass starts from no animated velocity, and from no angular velocity when the
    // rotation modules add theirs.
    if (first < end)
        for (int a = 0; a < 3; ++a)
            std::fill(p.animatedVelocity[a].data() + first, p.animatedVelocity[a].data() + end, 0.0f);
    // When the rotation modules are off, the stored angular velocity is kept, because nothing
    // would add it back.
    if (rotationModulesEnabled && p.usesRotationalSpeed)
        for (size_t i = first; i < end; ++i)
        {
            p.rotationalSpeed[2][i] = 0.0f;
            if (p.uses3DRotation)
            {
                p.rotationalSpeed[0][i] = 0.0f;
                p.rotationalSpeed[1][i] = 0.0f;
            }
        }
}

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // Has to come before the base transfer, which handles the enabled flag; set later, it
        // would overrule what was just read.
        SetEnabled(true);
        transfer.SetVersion(3);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startSizeY, "startSizeY");
        transfer.Transfer(startSizeZ, "startSizeZ");
        transfer.Transfer(startRotationX, "startRotationX");
        transfer.Transfer(startRotationY, "startRotationY");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        // Only a converting reader knows the stored version, so the check is compiled for that
        // kind alone. The value sits between its old neighbours in the field order.
        if constexpr (TransferFunction::IsConvertingReader())
            if (transfer.IsStoredVersionAtMost(1))
                transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(size3D, "size3D");
        transfer.Transfer(rotation3D, "rotation3D");
        // Pads after the bools so that the gravity curve starts on an aligned position.
        transfer.Align();
        bool legacyGravity = false;
        if constexpr (TransferFunction::IsConvertingReader())
            legacyGravity = transfer.IsStoredVersionAtMost(2);
        if (legacyGravity)
        {
            // legacyGravity is a run-time value and does not remove this branch from other
            // transfer kinds, so the compile-time test is repeated for the reader-only calls
            // inside.
            if constexpr (TransferFunction::IsConvertingReader())
            {
                float modifier = gravityModifier.scalar;
                transfer.Transfer(modifier, "gravityModifier");
                // Only a value really found replaces the curve: a stored 0.5 becomes a constant
                // curve of 0.5, and absent data leave the present modifier as it is.
                if (transfer.DidReadLastProperty())
                    SetConstant(gravityModifier, modifier);
            }
        }
        else
            transfer.Transfer(gravityModifier, "gravityModifier");
    }
}

// Transfer's body is defined in this .cpp, so its instantiations have to be made here, after the
// definition.
SK_INSTANTIATE_TRANSFER(InitialModule)
