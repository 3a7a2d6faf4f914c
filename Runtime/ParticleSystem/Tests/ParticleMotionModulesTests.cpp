// The modules that move and spin particles: velocity over lifetime, force over lifetime, limit
// velocity, inherit velocity, rotation over lifetime and by speed. Their stepped values, the space
// conversions, the closed forms and bounds, the consistency checks and their stored forms.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
constexpr float kMotionPi = 3.14159265358979f;

// `n` particles at rest at the origin, seeds 1000 + 7919 i, start lifetime 2 s, the given age
// fraction.
struct MotionParticles
{
    // Age lived in seconds is the age fraction times 2, which the closed-form tests rely on.
    // Optional streams are not switched on here: a test that needs rotational speed or birth
    // velocities calls the matching SetUses function before running a module.
    explicit MotionParticles(size_t n, float ageFraction = 0.0f)
    {
        size_t count = n, oldCount = 0;
        const size_t start = arrays.AddParticles(100000, count, oldCount);
        for (size_t i = start; i < start + count; ++i)
        {
            for (int a = 0; a < 3; ++a)
                arrays.position[a][i] = arrays.velocity[a][i] = arrays.animatedVelocity[a][i] = 0.0f;
            arrays.rotation[2][i] = 0.0f;
            // Distinct seeds give the particles different random draws, and the fixed formula
            // gives two sets of the same size the same seeds, so results of one set can be
            // compared with another's.
            arrays.randomSeed[i] = uint32_t(1000u + 7919u * i);
            // The arrays store age in percent: a fraction of 0.3 becomes 30.
            arrays.agePercent[i] = ageFraction * 100.0f;
            arrays.invStartLifetime[i] = 0.5f;
        }
        arrays.CompactNewBlock(start, oldCount, count);
    }
    Vector3f Velocity(size_t i) const
    {
        return Vector3f(arrays.velocity[0][i], arrays.velocity[1][i], arrays.velocity[2][i]);
    }
    Vector3f Animated(size_t i) const
    {
        return Vector3f(arrays.animatedVelocity[0][i], arrays.animatedVelocity[1][i], arrays.animatedVelocity[2][i]);
    }
    // The stored velocity lasts from step to step, while the animated part holds what modules
    // contribute to the current one. Speed limits and rotation by speed work on this sum.
    Vector3f Total(size_t i) const { return Velocity(i) + Animated(i); }
    void SetVelocity(size_t i, const Vector3f& v)
    {
        for (int a = 0; a < 3; ++a)
            arrays.velocity[a][i] = v[a];
    }
    void SetAnimated(size_t i, const Vector3f& v)
    {
        for (int a = 0; a < 3; ++a)
            arrays.animatedVelocity[a][i] = v[a];
    }
    // Modules add to the animated velocity, so a test that runs several steps clears it in
    // between; otherwise a constant 2 would read 4 after the second step.
    void ClearAnimated()
    {
        for (size_t i = 0; i < arrays.GetParticleCount(); ++i)
            SetAnimated(i, Vector3f(0.0f, 0.0f, 0.0f));
    }

    ParticleArrays arrays;
};

// The curve helpers end with BuildOptimizedCurves because the evaluation form is derived from the
// state, scalar and keys. A change to any of those needs another build before a module evaluates
// the curve.
void SetMotionConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

// The scalar holds the upper constant and the curves are relative to it: the maximum is flat at 1,
// the minimum flat at low / high. For 1 and 6 the minimum is 1/6, which times 6 gives 1 again.
// `high` must not be 0, as it is the divisor.
void SetMotionTwoConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = high;
    curve.maxCurve = AnimationCurve();
    curve.maxCurve.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 0.0f));
    curve.maxCurve.AddKey(Keyframe(1.0f, 1.0f, 0.0f, 0.0f));
    curve.minCurve = AnimationCurve();
    curve.minCurve.AddKey(Keyframe(0.0f, low / high, 0.0f, 0.0f));
    curve.minCurve.AddKey(Keyframe(1.0f, low / high, 0.0f, 0.0f));
    curve.BuildOptimizedCurves();
}

// A curve (state 1) from `from` at t = 0 to `to` at t = 1.
void SetMotionLine(MinMaxCurve& curve, float from, float to)
{
    curve.minMaxState = kMMCCurve;
    curve.scalar = 1.0f;
    curve.maxCurve = AnimationCurve();
    // Both keys have the slope of the straight line as tangents, so the cubic between them is
    // exactly linear: from 0 to 4 it gives 2 at t = 0.5. The scalar of 1 makes the key values the
    // final ones.
    curve.maxCurve.AddKey(Keyframe(0.0f, from, to - from, to - from));
    curve.maxCurve.AddKey(Keyframe(1.0f, to, to - from, to - from));
    curve.BuildOptimizedCurves();
}

// A flat curve of `keys` keys at `value`: more keys than the polynomial form takes.
AnimationCurve MotionFlatCurve(float value, int keys)
{
    // Needs at least two keys, because the times are spread by dividing by keys - 1. Six keys fall
    // at 0, 0.2, 0.4, 0.6, 0.8 and 1.
    AnimationCurve curve;
    for (int k = 0; k < keys; ++k)
        curve.AddKey(Keyframe(float(k) / float(keys - 1), value, 0.0f, 0.0f));
    return curve;
}

// A system in local space rotated 90 degrees about Y with scale 2.
ParticleSystemRuntimeState MotionRotatedState()
{
    ParticleSystemRuntimeState state;
    // sqrt(0.5) is both the sine and the cosine of 45 degrees, half of the turn, as a quaternion
    // needs.
    const float h = std::sqrt(0.5f);
    state.localToWorld.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, h, 0.0f, h), Vector3f(2.0f, 2.0f, 2.0f));
    // With a scale of 2 the transpose is not the inverse, so the full inversion is used. Vectors
    // double in length on the way to world space and halve on the way back.
    InvertMatrix4x4Full(state.localToWorld, state.worldToLocal);
    return state;
}

// A tolerance of 0 demands exact equality, which the tests use where a value must be untouched or
// needs no rounding.
void ExpectMotionVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], tolerance) << "axis " << a;
}

// Repeats the draw a module makes for its three axes, so that a test can predict the blend.
// `index` is the axis, 0 to 2.
float MotionBlendNumber(uint32_t seed, uint32_t offset, int index)
{
    float r[3];
    ParticleBlendNumbers(seed, offset, r, 3);
    return r[index];
}
// Two modules are equal when they store the same bytes.
template <class Module> bool SameStoredForm(const Module& a, const Module& b)
{
    // The parameters are const, so the serializer is given modifiable copies.
    Module left = a, right = b;
    const dynamic_array<uint8_t> x = TransferTest::WriteToBytes(left);
    const dynamic_array<uint8_t> y = TransferTest::WriteToBytes(right);
    // The sizes are compared first because std::equal reads as many bytes from `y` as `x` has.
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}
} // namespace

// These operators stand outside the unnamed namespace, next to the module types, so that a
// template defined elsewhere can find them through its argument types. Lookup by argument does not
// search the unnamed namespace.
bool operator==(const VelocityModule& a, const VelocityModule& b)
{
    return SameStoredForm(a, b);
}
bool operator==(const ForceModule& a, const ForceModule& b)
{
    return SameStoredForm(a, b);
}
bool operator==(const ClampVelocityModule& a, const ClampVelocityModule& b)
{
    return SameStoredForm(a, b);
}
bool operator==(const InheritVelocityModule& a, const InheritVelocityModule& b)
{
    return SameStoredForm(a, b);
}
bool operator==(const RotationBySpeedModule& a, const RotationBySpeedModule& b)
{
    return SameStoredForm(a, b);
}

// --- Velocity over lifetime ----------------------------------------------------------------------

TEST(ParticleVelocityModule, ConstantVelocityIsAddedForTheStepWhateverTheAge)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule module;
    // A new module adds nothing: its speed is zero, in local space.
    EXPECT_EQ(module.x.scalar, 0.0f);
    EXPECT_FALSE(module.inWorldSpace);
    SetMotionConstant(module.x, 2.0f);
    MotionParticles p(7);
    for (size_t i = 0; i < 7; ++i)
        p.arrays.agePercent[i] = float(i) * 15.0f;
    // Ages run from 0 to 90 percent and the step is repeated, so neither the age nor an earlier
    // update may change the constant.
    for (int step = 0; step < 3; ++step)
    {
        p.ClearAnimated();
        module.Update(settings, state, p.arrays, 0, 7);
        for (size_t i = 0; i < 7; ++i)
            ExpectMotionVector(p.Animated(i), Vector3f(2.0f, 0.0f, 0.0f), 0.0f);
    }
    // Only the range is touched.
    p.ClearAnimated();
    // The range is half open: with 2 and 5, particles 2, 3 and 4 are updated, and the neighbours 1
    // and 5 must stay at zero.
    module.Update(settings, state, p.arrays, 2, 5);
    EXPECT_EQ(p.Animated(1).x, 0.0f);
    EXPECT_EQ(p.Animated(2).x, 2.0f);
    EXPECT_EQ(p.Animated(4).x, 2.0f);
    EXPECT_EQ(p.Animated(5).x, 0.0f);
}

TEST(ParticleVelocityModule, SpacesConvertOnlyWhenModuleAndSystemDiffer)
{
    const ParticleSystemRuntimeState state = MotionRotatedState();
    struct Case
    {
        int32_t systemSpace;
        bool moduleWorld;
        Vector3f expected;
    };
    // World (1, 0, 0) in the local frame of a system turned 90 degrees about Y with scale 2 is
    // (0, 0, 0.5); local (1, 0, 0) in world space is (0, 0, -2).
    const Case cases[] = {
        {0, false, Vector3f(1.0f, 0.0f, 0.0f)},
        {1, true, Vector3f(1.0f, 0.0f, 0.0f)},
        {0, true, Vector3f(0.0f, 0.0f, 0.5f)},
        {1, false, Vector3f(0.0f, 0.0f, -2.0f)},
        {2, true, Vector3f(0.0f, 0.0f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "system space " << c.systemSpace << ", module world " << c.moduleWorld);
        ParticleSystemSettings settings;
        // A value of 1 means world space. The value 2 is treated like local space here, so a
        // world-space module gives the same (0, 0, 0.5) as with 0.
        settings.moveWithTransform = c.systemSpace;
        VelocityModule module;
        SetMotionConstant(module.x, 1.0f);
        module.inWorldSpace = c.moduleWorld;
        // The same speed of 1 is given first as a constant and then as a flat curve, so that both
        // ways of evaluating the module go through the space conversion.
        for (bool curvePath : {false, true})
        {
            if (curvePath)
                SetMotionLine(module.x, 1.0f, 1.0f);
            MotionParticles p(4, 0.3f);
            module.Update(settings, state, p.arrays, 0, 4);
            ExpectMotionVector(p.Animated(3), c.expected);
        }
    }
}

TEST(ParticleVelocityModule, RandomBetweenConstantsIsFixedPerParticleAndMatchesTheClosedForm)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule module;
    for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        SetMotionTwoConstants(*axis, 0.0f, 10.0f);
    // This run at age 25 percent is the reference for the later checks. The second run puts the
    // same particles at 80 percent, and equal results show that the blend depends on the seed, not
    // on the age.
    MotionParticles stepped(9, 0.25f);
    module.Update(settings, state, stepped.arrays, 0, 9);
    std::vector<Vector3f> first;
    for (size_t i = 0; i < 9; ++i)
        first.push_back(stepped.Animated(i));
    stepped.ClearAnimated();
    for (size_t i = 0; i < 9; ++i)
        stepped.arrays.agePercent[i] = 80.0f;
    module.Update(settings, state, stepped.arrays, 0, 9);
    for (size_t i = 0; i < 9; ++i)
    {
        const uint32_t seed = stepped.arrays.randomSeed[i];
        const Vector3f v = stepped.Animated(i);
        ExpectMotionVector(v, first[i]);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_GE(v[a], 0.0f);
            EXPECT_LE(v[a], 10.0f);
            // With constants 0 and 10 the blend is simply 10 * r, where r is the particle's own
            // draw for that axis.
            EXPECT_NEAR(v[a], 10.0f * MotionBlendNumber(seed, kParticleRandomVelocity, a), 1e-4f);
        }
        // Unequal components show that each axis has its own draw rather than sharing one.
        EXPECT_NE(v.x, v.y);
        EXPECT_NE(v.y, v.z);
    }
    // The closed form: the same value, and the displacement of that constant over the age lived.
    MotionParticles procedural(9, 0.8f);
    // The new set has the same seeds as the stepped one, so its velocities must match `first`. At
    // age fraction 0.8 of 2 s the particle has lived 1.6 s and is displaced by 1.6 times its
    // velocity.
    module.ApplyProcedural(settings, state, procedural.arrays);
    for (size_t i = 0; i < 9; ++i)
    {
        ExpectMotionVector(procedural.Animated(i), first[i], 1e-4f);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(procedural.arrays.position[a][i], first[i][a] * 0.8f * 2.0f, 1e-4f);
    }
}

TEST(ParticleVelocityModule, LinearCurveValueIntegralAndBounds)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule module;
    SetMotionLine(module.x, 0.0f, 4.0f);
    MotionParticles half(1, 0.5f);
    module.Update(settings, state, half.arrays, 0, 1);
    // The line from 0 to 4 reads 4 * 0.5 = 2 at half of the life.
    EXPECT_NEAR(half.Animated(0).x, 2.0f, 1e-5f);
    // A particle of start lifetime 2 s at the end of its life has moved 2 s times the mean 2.
    MotionParticles end(1, 1.0f);
    module.ApplyProcedural(settings, state, end.arrays);
    EXPECT_NEAR(end.arrays.position[0][0], 4.0f, 1e-4f);
    EXPECT_NEAR(end.Animated(0).x, 4.0f, 1e-4f);

    Vector3f low, high;
    // The box holds the displacement over a life of 2 s, not the peak speed times the lifetime:
    // the largest x is 2 s * mean 2 = 4, where the peak speed would give 8. The lower corner stays
    // at the start point because the speed is never negative.
    module.CalculateProceduralBounds(low, high, state.worldToLocal, 2.0f);
    ExpectMotionVector(low, Vector3f(0.0f, 0.0f, 0.0f), 1e-4f);
    ExpectMotionVector(high, Vector3f(4.0f, 0.0f, 0.0f), 1e-4f);
    // A world-space module's box is the box around its corners in the system's frame.
    module.inWorldSpace = true;
    const ParticleSystemRuntimeState rotated = MotionRotatedState();
    // The corner (4, 0, 0) in world space becomes (0, 0, 2) in the turned frame: the axis changes
    // from x to z and the scale of 2 halves the length.
    module.CalculateProceduralBounds(low, high, rotated.worldToLocal, 2.0f);
    ExpectMotionVector(low, Vector3f(0.0f, 0.0f, 0.0f), 1e-4f);
    ExpectMotionVector(high, Vector3f(0.0f, 0.0f, 2.0f), 1e-4f);
}

TEST(ParticleVelocityModule, MixedStatesOnThePolynomialPathReadTheMaximum)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule module;
    // Only x has two constants while y and z are curves. With states mixed like this x reads its
    // upper constant 6 for every seed instead of a blend, y gives 2 * 0.5 = 1 and z its flat 3.
    SetMotionTwoConstants(module.x, 1.0f, 6.0f);
    SetMotionLine(module.y, 0.0f, 2.0f);
    SetMotionLine(module.z, 3.0f, 3.0f);
    MotionParticles p(5, 0.5f);
    module.Update(settings, state, p.arrays, 0, 5);
    for (size_t i = 0; i < 5; ++i)
        ExpectMotionVector(p.Animated(i), Vector3f(6.0f, 1.0f, 3.0f));
}

// --- Force over lifetime -------------------------------------------------------------------------

TEST(ParticleForceModule, ConstantForceAccumulatesIntoTheVelocity)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ForceModule module;
    SetMotionConstant(module.y, -9.81f);
    MotionParticles p(6);
    // One step adds force times dt: -9.81 * 0.02 = -0.1962.
    module.Update(settings, state, p.arrays, 0, 6, 0.02f);
    for (size_t i = 0; i < 6; ++i)
        ExpectMotionVector(p.Velocity(i), Vector3f(0.0f, -0.1962f, 0.0f), 1e-6f);
    // Starts at 1 because the first step was taken above. Fifty steps of 0.02 s make one second,
    // so the velocity reaches -9.81; the wider tolerance covers the summed rounding.
    for (int step = 1; step < 50; ++step)
        module.Update(settings, state, p.arrays, 0, 6, 0.02f);
    for (size_t i = 0; i < 6; ++i)
    {
        ExpectMotionVector(p.Velocity(i), Vector3f(0.0f, -9.81f, 0.0f), 1e-4f);
        // Force goes into the velocity that lasts and leaves the per-step part alone. That is why
        // nothing is cleared between these steps.
        EXPECT_EQ(p.Animated(i).y, 0.0f);
    }
    // A world-space force in a turned local system is turned (and scaled) into its frame.
    const ParticleSystemRuntimeState rotated = MotionRotatedState();
    ForceModule world;
    SetMotionConstant(world.x, 1.0f);
    world.inWorldSpace = true;
    MotionParticles q(1);
    // A dt of 1 makes the gained velocity equal to the force in the system's frame.
    world.Update(settings, rotated, q.arrays, 0, 1, 1.0f);
    ExpectMotionVector(q.Velocity(0), Vector3f(0.0f, 0.0f, 0.5f));
}

TEST(ParticleForceModule, ClosedFormOfAConstantForce)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ForceModule module;
    SetMotionConstant(module.x, 3.0f);
    SetMotionConstant(module.y, -2.0f);
    // Start lifetime 2 s, age fraction 0.5: the position gains a / 2, the velocity a.
    MotionParticles p(3, 0.5f);
    // The particle has lived t = 1 s, so the position gains a * t * t / 2, which is 1.5 and -1,
    // and the velocity gains a * t, which is 3 and -2.
    module.ApplyProcedural(settings, state, p.arrays);
    for (size_t i = 0; i < 3; ++i)
    {
        ExpectMotionVector(Vector3f(p.arrays.position[0][i], p.arrays.position[1][i], p.arrays.position[2][i]),
                     Vector3f(1.5f, -1.0f, 0.0f), 1e-5f);
        ExpectMotionVector(p.Velocity(i), Vector3f(3.0f, -2.0f, 0.0f), 1e-5f);
    }
    Vector3f low, high;
    // Over the full 2 s the displacement is a * 4 / 2: 6 on x and -4 on y. The start point at 0 is
    // part of the box, so it bounds x from below and y from above.
    module.CalculateProceduralBounds(low, high, state.worldToLocal, 2.0f);
    ExpectMotionVector(low, Vector3f(0.0f, -4.0f, 0.0f), 1e-4f);
    ExpectMotionVector(high, Vector3f(6.0f, 0.0f, 0.0f), 1e-4f);
}

TEST(ParticleForceModule, PerFrameBlendsTakeThreeDrawsPerGroupOfFour)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    struct Case
    {
        size_t from, to;
        int groups;
    };
    // Groups are counted from the start of the range, not from multiples of four: [1, 9) holds
    // eight particles and takes two groups, and the ten particles of [0, 10) take three, the last
    // one partly filled.
    for (const Case c : {Case{0, 10, 3}, Case{3, 4, 1}, Case{1, 9, 2}})
    {
        SCOPED_TRACE(testing::Message() << "[" << c.from << ", " << c.to << ")");
        ForceModule module;
        SetMotionConstant(module.x, 1.0f);
        module.randomizePerFrame = true;
        // The reference generator starts from the same seed, so equal states afterwards mean equal
        // numbers of draws.
        module.ResetRandom(77);
        Rand4 expected(77);
        MotionParticles p(12);
        module.Update(settings, state, p.arrays, c.from, c.to, 0.5f);
        float sink[4];
        // Each group costs one draw per axis, and a draw fills four floats, one from each stream.
        // The draws are taken even though the force is constant and has no use for a blend.
        for (int draw = 0; draw < 3 * c.groups; ++draw)
            expected.GetFloat(sink);
        for (int stream = 0; stream < 4; ++stream)
        {
            uint32_t a[4], b[4];
            // The velocities cannot reveal how many numbers were used, so the state of each stream
            // is compared word by word.
            module.random.GetStreamState(stream, a);
            expected.GetStreamState(stream, b);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(a[k], b[k]);
        }
        // The random blend has no effect on a constant: each particle in the range gains 1 * 0.5.
        for (size_t i = c.from; i < c.to; ++i)
            EXPECT_EQ(p.Velocity(i).x, 0.5f);
    }

    // Between two constants the value changes every update: slot k of the group takes stream k.
    ForceModule module;
    for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        SetMotionTwoConstants(*axis, 0.0f, 10.0f);
    module.randomizePerFrame = true;
    module.ResetRandom(5);
    Rand4 streams(5);
    MotionParticles p(4);
    for (int update = 0; update < 3; ++update)
    {
        // Force accumulates, so the velocity is reset to see one update's share alone. The
        // generators are not reset, which gives each update new blends.
        for (size_t i = 0; i < 4; ++i)
            p.SetVelocity(i, Vector3f(0.0f, 0.0f, 0.0f));
        module.Update(settings, state, p.arrays, 0, 4, 1.0f);
        float rx[4], ry[4], rz[4];
        // The order of the draws matters: x, y and z take the first, second and third. Drawing
        // them in another order would swap the expected components.
        streams.GetFloat(rx);
        streams.GetFloat(ry);
        streams.GetFloat(rz);
        for (size_t i = 0; i < 4; ++i)
            ExpectMotionVector(p.Velocity(i), Vector3f(10.0f * rx[i], 10.0f * ry[i], 10.0f * rz[i]), 1e-4f);
    }
}

// --- Limit velocity over lifetime ----------------------------------------------------------------

TEST(ParticleClampVelocityModule, SpeedAndAxisLimitsWithDampening)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    struct Case
    {
        const char* name;
        bool separateAxis;
        float limit;
        float dampen;
        float dt;
        Vector3f velocity;
        Vector3f animated;
        Vector3f expectedTotal;
    };
    // Dampen 0.5 removes half of the speed above the limit per 1/30 s: from 5 with limit 1 the
    // excess of 4 falls to 2 (speed 3), and in 1/15 s to 1 (speed 2). Dampen 1 removes it all, 0
    // none. The nearly resting particle is far below its limit, yet its 0.001 is expected as zero,
    // a difference the tolerance of 1e-4 can see.
    const Case cases[] = {
        {"hard speed limit", false, 5.0f, 1.0f, 0.02f, {6, 8, 0}, {0, 0, 0}, {3, 4, 0}},
        {"half the excess in 1/30 s", false, 1.0f, 0.5f, 1.0f / 30.0f, {5, 0, 0}, {0, 0, 0}, {3, 0, 0}},
        {"three quarters in 1/15 s", false, 1.0f, 0.5f, 1.0f / 15.0f, {5, 0, 0}, {0, 0, 0}, {2, 0, 0}},
        {"dampen 0 changes nothing", false, 1.0f, 0.0f, 0.02f, {5, 2, 1}, {1, 0, 0}, {6, 2, 1}},
        {"below the limit", false, 10.0f, 1.0f, 0.02f, {5, 2, 1}, {1, 0, 0}, {6, 2, 1}},
        {"animated share", false, 3.0f, 1.0f, 0.02f, {4, 0, 0}, {2, 0, 0}, {3, 0, 0}},
        {"nearly resting", false, 5.0f, 1.0f, 0.02f, {0.001f, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"axes keep their signs", true, 1.0f, 1.0f, 0.02f, {-3, 0.5f, 2}, {0, 0, 0}, {-1, 0.5f, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClampVelocityModule module;
        module.separateAxis = c.separateAxis;
        module.dampen = c.dampen;
        // All four curves get the limit, so the same setup serves the speed mode, which uses the
        // magnitude, and the axis mode, which uses x, y and z.
        for (MinMaxCurve* curve : {&module.x, &module.y, &module.z, &module.magnitude})
            SetMotionConstant(*curve, c.limit);
        MotionParticles p(5, 0.3f);
        for (size_t i = 0; i < 5; ++i)
        {
            p.SetVelocity(i, c.velocity);
            p.SetAnimated(i, c.animated);
        }
        module.Update(settings, state, p.arrays, 0, 5, c.dt);
        for (size_t i = 0; i < 5; ++i)
        {
            ExpectMotionVector(p.Total(i), c.expectedTotal, 1e-4f);
            // The limit applies to the total, but the correction goes into the stored velocity
            // only. For the animated share, 4 + 2 = 6 is limited to 3, so the stored part becomes
            // 1 and the animated part stays 2.
            ExpectMotionVector(p.Animated(i), c.animated, 0.0f);
        }
    }
}

TEST(ParticleClampVelocityModule, ALimitCurveBelowZeroStopsParticlesInsteadOfReversingThem)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (bool separateAxis : {false, true})
    {
        SCOPED_TRACE(separateAxis ? "axis mode" : "speed mode");
        ClampVelocityModule module;
        module.separateAxis = separateAxis;
        // The negative values are in the curve keys while the scalar is 1, so the limit has to be
        // kept from going below zero when it is evaluated. Used as it is, -2 would turn the
        // velocity of 1 around.
        for (MinMaxCurve* curve : {&module.x, &module.y, &module.z, &module.magnitude})
            SetMotionLine(*curve, -2.0f, -2.0f);
        MotionParticles p(4, 0.5f);
        for (size_t i = 0; i < 4; ++i)
            p.SetVelocity(i, Vector3f(1.0f, 0.0f, 0.0f));
        // The module still has its default dampen of 1, so the whole excess above a limit of zero
        // goes in one step.
        module.Update(settings, state, p.arrays, 0, 4, 0.1f);
        for (size_t i = 0; i < 4; ++i)
            ExpectMotionVector(p.Total(i), Vector3f(0.0f, 0.0f, 0.0f));
    }
}

TEST(ParticleClampVelocityModule, AxisLimitsInWorldSpaceApplyToTheWorldComponents)
{
    // A system in local space turned 90 degrees about Y (scale 2): local X is world -Z, twice as
    // long. A world-space limit of 1 on Z (and 100 on X and Y) caps the local X velocity at 0.5.
    ParticleSystemSettings settings;
    // Traced for this particle: local (3, 0, 0) is world (0, 0, -6), the limit on Z makes it (0,
    // 0, -1) with the sign kept, and back in the local frame that is (0.5, 0, 0).
    const ParticleSystemRuntimeState state = MotionRotatedState();
    ClampVelocityModule module;
    module.separateAxis = true;
    module.inWorldSpace = true;
    // Limits of 100 leave X and Y free, so that Z alone can act on the velocity.
    SetMotionConstant(module.x, 100.0f);
    SetMotionConstant(module.y, 100.0f);
    SetMotionConstant(module.z, 1.0f);
    MotionParticles p(1);
    p.SetVelocity(0, Vector3f(3.0f, 0.0f, 0.0f));
    module.Update(settings, state, p.arrays, 0, 1, 0.02f);
    ExpectMotionVector(p.Velocity(0), Vector3f(0.5f, 0.0f, 0.0f));
}

TEST(ParticleClampVelocityModule, ConsistencyClampsDampenAndNonPositiveLimits)
{
    ClampVelocityModule module;
    EXPECT_EQ(module.dampen, 1.0f);
    EXPECT_EQ(module.magnitude.scalar, 1.0f);
    // Dampen is held to 0 to 1: 1.5 becomes 1 and, further down, -0.25 becomes 0. Negative limits
    // are raised to zero and a positive one such as 3 is kept.
    module.dampen = 1.5f;
    module.magnitude.scalar = -2.0f;
    module.x.scalar = -0.5f;
    module.y.scalar = 3.0f;
    module.CheckConsistency();
    EXPECT_EQ(module.dampen, 1.0f);
    EXPECT_EQ(module.magnitude.scalar, 0.0f);
    EXPECT_EQ(module.x.scalar, 0.0f);
    EXPECT_EQ(module.y.scalar, 3.0f);
    module.dampen = -0.25f;
    module.CheckConsistency();
    EXPECT_EQ(module.dampen, 0.0f);
}

// --- Inherit velocity ----------------------------------------------------------------------------

TEST(ParticleInheritVelocityModule, InitialAddsOnceAtBirthAndCurrentEveryStep)
{
    ParticleSystemSettings settings;
    // World space is needed here, since the module's update adds nothing in a local system.
    settings.moveWithTransform = 1;
    ParticleSystemRuntimeState state;
    state.emitterVelocity = Vector3f(10.0f, 0.0f, 0.0f);
    const Vector3f e(10.0f, 0.0f, 0.0f);

    InheritVelocityModule initial;
    initial.SetEnabled(true);
    SetMotionConstant(initial.curve, 0.5f);
    MotionParticles born(3);
    // In the initial mode, the default, a constant share goes straight into the stored velocity at
    // birth: 10 * 0.5 = 5.
    initial.ApplyAtBirth(born.arrays, 0, 3, e);
    for (int step = 0; step < 3; ++step)
    {
        born.ClearAnimated();
        initial.Update(settings, state, born.arrays, 0, 3);
        // The emitter stops after the first step. The particles keep their 5 and gain nothing
        // more, so the later updates depend neither on the emitter nor on how often they run.
        state.emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        for (size_t i = 0; i < 3; ++i)
        {
            ExpectMotionVector(born.Velocity(i), Vector3f(5.0f, 0.0f, 0.0f), 0.0f);
            ExpectMotionVector(born.Animated(i), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        }
    }

    // The copy brings along the enabled flag and the built curve, so only the mode differs.
    InheritVelocityModule current = initial;
    current.mode = 1;
    MotionParticles following(3);
    current.ApplyAtBirth(following.arrays, 0, 3, e);
    // The repeated 10 shows that the share does not build up over steps, and the final 0 that
    // particles lose the inherited velocity in the step in which the emitter stops.
    const float emitter[] = {10.0f, 10.0f, 0.0f};
    for (float speed : emitter)
    {
        state.emitterVelocity = Vector3f(speed, 0.0f, 0.0f);
        following.ClearAnimated();
        current.Update(settings, state, following.arrays, 0, 3);
        for (size_t i = 0; i < 3; ++i)
        {
            ExpectMotionVector(following.Velocity(i), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
            ExpectMotionVector(following.Animated(i), Vector3f(speed * 0.5f, 0.0f, 0.0f), 0.0f);
        }
    }
}

TEST(ParticleInheritVelocityModule, ShareOverTheLifeScalesTheBirthVelocity)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = 1;
    ParticleSystemRuntimeState state;
    InheritVelocityModule module;
    module.SetEnabled(true);
    // A share that changes over the life cannot be settled once at birth, so the birth velocity
    // has to be kept for each particle.
    SetMotionLine(module.curve, 1.0f, 0.0f);
    ASSERT_TRUE(module.NeedsBirthVelocity());
    MotionParticles p(3);
    // The stream is switched on before ApplyAtBirth, which fills it. The stored velocity stays
    // zero, because in this case the share is added in each update instead.
    p.arrays.SetUsesEmitterVelocity();
    module.ApplyAtBirth(p.arrays, 0, 3, Vector3f(10.0f, 0.0f, 0.0f));
    ExpectMotionVector(p.Velocity(0), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    // Whatever the emitter does later, the share of the birth velocity fades over the life.
    state.emitterVelocity = Vector3f(-50.0f, 3.0f, 0.0f);
    const float ages[] = {0.0f, 50.0f, 100.0f};
    for (size_t i = 0; i < 3; ++i)
        p.arrays.agePercent[i] = ages[i];
    // The share falls from 1 to 0, so a birth velocity of 10 gives 10, 5 and 0 at ages 0, 50 and
    // 100 percent.
    module.Update(settings, state, p.arrays, 0, 3);
    ExpectMotionVector(p.Animated(0), Vector3f(10.0f, 0.0f, 0.0f));
    ExpectMotionVector(p.Animated(1), Vector3f(5.0f, 0.0f, 0.0f));
    ExpectMotionVector(p.Animated(2), Vector3f(0.0f, 0.0f, 0.0f));

    // In local space the step adds nothing, in either mode.
    settings.moveWithTransform = 0;
    // Particles simulated in local space already move with the emitter, so adding its velocity
    // would count it twice.
    for (int32_t mode : {0, 1})
    {
        module.mode = mode;
        p.ClearAnimated();
        module.Update(settings, state, p.arrays, 0, 3);
        for (size_t i = 0; i < 3; ++i)
            ExpectMotionVector(p.Animated(i), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    }
}

TEST(ParticleInheritVelocityModule, ConsistencyClampsTheModeAndTheShare)
{
    struct Case
    {
        int32_t mode;
        float share;
        int32_t expectedMode;
        float expectedShare;
    };
    // Modes are clamped to 0 or 1 and the share to 100000 on either side of zero. A negative share
    // such as -3 within that range is valid and is kept.
    const Case cases[] = {
        {0, 0.5f, 0, 0.5f},       {1, -3.0f, 1, -3.0f},     {5, 250000.0f, 1, 100000.0f},
        {-2, -250000.0f, 0, -100000.0f}, {2, 1.0f, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", share " << c.share);
        InheritVelocityModule module;
        module.mode = c.mode;
        module.curve.scalar = c.share;
        module.CheckConsistency();
        EXPECT_EQ(module.mode, c.expectedMode);
        EXPECT_EQ(module.curve.scalar, c.expectedShare);
    }
    // A mode set after loading works as the check would have clamped it: 7 follows the current
    // emitter velocity and never reads birth velocities the particles do not have.
    ParticleSystemSettings settings;
    settings.moveWithTransform = 1;
    ParticleSystemRuntimeState state;
    state.emitterVelocity = Vector3f(0.0f, 0.0f, 4.0f);
    InheritVelocityModule module;
    module.SetEnabled(true);
    // A curve is used rather than a constant because a curve is what makes the initial mode ask
    // for birth velocities, so the answer below depends on how the mode is read.
    SetMotionLine(module.curve, 0.5f, 0.5f);
    module.mode = 7;
    EXPECT_FALSE(module.NeedsBirthVelocity());
    MotionParticles p(2, 0.5f);
    // The particles have no birth velocity stream, so the update has to get its result from the
    // emitter's current velocity: 4 * 0.5 = 2.
    ASSERT_FALSE(p.arrays.usesEmitterVelocity);
    module.Update(settings, state, p.arrays, 0, 2);
    ExpectMotionVector(p.Animated(1), Vector3f(0.0f, 0.0f, 2.0f));
    module.mode = -4;
    EXPECT_TRUE(module.NeedsBirthVelocity());
    p.ClearAnimated();
    // The mode -4 counts as initial and asks for birth velocities, but these particles carry none.
    // The update then adds nothing and does not touch the absent stream.
    module.Update(settings, state, p.arrays, 0, 2);
    ExpectMotionVector(p.Animated(1), Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
}

// --- Rotation over lifetime and by speed ---------------------------------------------------------

TEST(ParticleRotationModules, DefaultsTurnAtAQuarterPiWithTheDrawnDirection)
{
    RotationModule rotation;
    EXPECT_NEAR(rotation.curve.scalar, kMotionPi / 4.0f, 1e-6f);
    EXPECT_EQ(rotation.x.scalar, 0.0f);
    RotationBySpeedModule bySpeed;
    EXPECT_NEAR(bySpeed.curve.scalar, kMotionPi / 4.0f, 1e-6f);
    EXPECT_EQ(bySpeed.range.x, 0.0f);
    EXPECT_EQ(bySpeed.range.y, 1.0f);
    // The threshold decides the turning direction against each particle's random draw: at 0 none
    // of these particles is reversed, at 1 all of them are.
    for (float threshold : {0.0f, 1.0f})
    {
        MotionParticles p(8, 0.4f);
        p.arrays.SetUsesRotationalSpeed();
        rotation.Update(p.arrays, 0, 8, threshold);
        // Both modules add to the same rotational speed, so two defaults of a quarter pi sum to
        // half a pi.
        bySpeed.Update(p.arrays, 0, 8, threshold);
        const float expected = threshold == 0.0f ? kMotionPi / 2.0f : -kMotionPi / 2.0f;
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(p.arrays.rotationalSpeed[2][i], expected, 1e-6f);
    }
}

TEST(ParticleRotationModules, SeparateAxesAndTheSpeedRange)
{
    RotationModule rotation;
    SetMotionConstant(rotation.x, 3.0f);
    SetMotionConstant(rotation.y, 4.0f);
    MotionParticles flat(4);
    // The x and y rotation streams are switched on so that there is something to check. Having
    // them is not enough: the module leaves them at zero until separateAxes is set, although its x
    // and y curves hold 3 and 4.
    flat.arrays.SetUses3DRotation(true);
    flat.arrays.SetUsesRotationalSpeed();
    rotation.Update(flat.arrays, 0, 4, 0.0f);
    EXPECT_EQ(flat.arrays.rotationalSpeed[0][0], 0.0f);
    EXPECT_EQ(flat.arrays.rotationalSpeed[1][0], 0.0f);
    rotation.separateAxes = true;
    // The rotational speed is not cleared between the two updates. x and y were still zero, so
    // they read 3 and 4, while z has now been added twice and is not checked.
    rotation.Update(flat.arrays, 0, 4, 0.0f);
    EXPECT_NEAR(flat.arrays.rotationalSpeed[0][0], 3.0f, 1e-6f);
    EXPECT_NEAR(flat.arrays.rotationalSpeed[1][0], 4.0f, 1e-6f);

    // By speed with range (0, 1) and a curve from 0 to 1: at rest the curve's start, faster than
    // range.y its end, in between the speed itself (velocity and animated velocity add up).
    RotationBySpeedModule bySpeed;
    SetMotionLine(bySpeed.curve, 0.0f, 1.0f);
    MotionParticles p(3);
    p.arrays.SetUsesRotationalSpeed();
    // The speed is 5, far beyond range.y, so the curve is read at its end and gives 1.
    p.SetVelocity(1, Vector3f(3.0f, 4.0f, 0.0f));
    // Split over both velocities: 0.2 + 0.2 = 0.4 is the speed, and on this range and line also
    // the result. Reading the stored velocity alone would give 0.2.
    p.SetVelocity(2, Vector3f(0.2f, 0.0f, 0.0f));
    p.SetAnimated(2, Vector3f(0.2f, 0.0f, 0.0f));
    bySpeed.Update(p.arrays, 0, 3, 0.0f);
    EXPECT_NEAR(p.arrays.rotationalSpeed[2][0], 0.0f, 1e-6f);
    EXPECT_NEAR(p.arrays.rotationalSpeed[2][1], 1.0f, 1e-5f);
    EXPECT_NEAR(p.arrays.rotationalSpeed[2][2], 0.4f, 1e-5f);
}

TEST(ParticleRotationModules, RandomConstantsWithoutPolynomialFormBlendInBothModules)
{
    // Curves of more keys than the polynomial form takes: the stepped value still lies between the
    // two constants at the particle's own blend number, as the curve's general evaluation gives.
    auto twoFlatCurves = [](MinMaxCurve& curve)
    {
        // Here the scalar is 1 and the curves hold the constants 10 and 2 themselves, so the blend
        // is 2 + 8 * r.
        curve.minMaxState = kMMCTwoConstants;
        curve.scalar = 1.0f;
        curve.maxCurve = MotionFlatCurve(10.0f, 6);
        curve.minCurve = MotionFlatCurve(2.0f, 6);
        curve.BuildOptimizedCurves();
    };
    RotationModule rotation;
    twoFlatCurves(rotation.curve);
    // Without this the test could pass on the polynomial path and say nothing about the general
    // one.
    ASSERT_FALSE(rotation.curve.IsOptimized());
    RotationBySpeedModule bySpeed;
    twoFlatCurves(bySpeed.curve);
    MotionParticles p(6, 0.5f);
    p.arrays.SetUsesRotationalSpeed();
    rotation.Update(p.arrays, 0, 6, 0.0f);
    for (size_t i = 0; i < 6; ++i)
    {
        const float r = ParticleRandom01(p.arrays.randomSeed[i] + kParticleRandomRotation);
        EXPECT_NEAR(p.arrays.rotationalSpeed[2][i], 2.0f + 8.0f * r, 1e-4f);
        EXPECT_NEAR(p.arrays.rotationalSpeed[2][i], rotation.curve.Evaluate(0.5f, r), 1e-6f);
        // Cleared for the next module, which adds to what it finds.
        p.arrays.rotationalSpeed[2][i] = 0.0f;
    }
    bySpeed.Update(p.arrays, 0, 6, 0.0f);
    for (size_t i = 0; i < 6; ++i)
    {
        // Each module has its own offset to the seed, so a particle's blend for rotation by speed
        // is separate from its blend for rotation over lifetime.
        const float r = ParticleRandom01(p.arrays.randomSeed[i] + kParticleRandomRotationBySpeed);
        EXPECT_NEAR(p.arrays.rotationalSpeed[2][i], 2.0f + 8.0f * r, 1e-4f);
    }
}

TEST(ParticleRotationModules, ClosedFormOfAConstantAngularVelocity)
{
    RotationModule rotation;
    SetMotionConstant(rotation.curve, 1.5f);
    for (float threshold : {0.0f, 1.0f})
    {
        MotionParticles p(5, 0.3f);
        // The angle is angular velocity times the age lived: 1.5 * 0.3 * 2 = 0.9, or -0.9 when the
        // direction is reversed. It goes into the rotation itself, so no rotational speed stream
        // is needed.
        rotation.ApplyProcedural(p.arrays, threshold);
        const float sign = threshold == 0.0f ? 1.0f : -1.0f;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(p.arrays.rotation[2][i], sign * 1.5f * 0.3f * 2.0f, 1e-5f);
    }
}

TEST(ParticleRotationModules, ASpeedRangeWithoutWidthIsRepaired)
{
    struct Case
    {
        Vector2f stored;
        Vector2f expected;
    };
    // The lower end is kept and the upper one is moved to 0.001 above it when the range is empty
    // or reversed. Mapping a speed into the range divides by its width, which therefore must not
    // be zero.
    const Case cases[] = {
        {Vector2f(2.0f, 1.0f), Vector2f(2.0f, 2.001f)},
        {Vector2f(3.0f, 3.0f), Vector2f(3.0f, 3.001f)},
        {Vector2f(0.0f, 1.0f), Vector2f(0.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        RotationBySpeedModule module;
        module.range = c.stored;
        module.CheckConsistency();
        EXPECT_EQ(module.range.x, c.expected.x);
        EXPECT_NEAR(module.range.y, c.expected.y, 1e-6f);
    }
}

// --- Stored forms --------------------------------------------------------------------------------

TEST(ParticleMotionModules, StoredFormsKeepEveryField)
{
    // Each module gets some values that differ from its defaults before the round trip, so that a
    // value lost on the way back shows as a difference in the stored bytes.
    VelocityModule velocity;
    velocity.SetEnabled(true);
    SetMotionLine(velocity.y, 1.0f, 3.0f);
    velocity.inWorldSpace = true;
    EXPECT_TRUE(TransferRoundTrips(velocity));

    ForceModule force;
    force.inWorldSpace = true;
    force.randomizePerFrame = true;
    SetMotionConstant(force.z, -4.0f);
    EXPECT_TRUE(TransferRoundTrips(force));

    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    clamp.inWorldSpace = true;
    clamp.dampen = 0.25f;
    SetMotionConstant(clamp.y, 7.0f);
    EXPECT_TRUE(TransferRoundTrips(clamp));
    // The comparison operators only see what is written, so a field left out of the stored form
    // would go unnoticed by them. Reading into a fresh module and checking the fields directly
    // covers that; the speed range below is checked the same way.
    ClampVelocityModule clampCopy;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(clamp);
    TransferTest::ReadFromBytes(clampCopy, bytes, false);
    EXPECT_TRUE(clampCopy.separateAxis);
    EXPECT_TRUE(clampCopy.inWorldSpace);
    EXPECT_EQ(clampCopy.dampen, 0.25f);

    InheritVelocityModule inherit;
    inherit.mode = 1;
    SetMotionConstant(inherit.curve, 0.75f);
    EXPECT_TRUE(TransferRoundTrips(inherit));

    RotationBySpeedModule bySpeed;
    bySpeed.range = Vector2f(1.5f, 6.0f);
    bySpeed.separateAxes = true;
    EXPECT_TRUE(TransferRoundTrips(bySpeed));
    RotationBySpeedModule bySpeedCopy;
    TransferTest::ReadFromBytes(bySpeedCopy, TransferTest::WriteToBytes(bySpeed), false);
    EXPECT_EQ(bySpeedCopy.range.x, 1.5f);
    EXPECT_EQ(bySpeedCopy.range.y, 6.0f);
}

// --- The module pass -----------------------------------------------------------------------------

using ParticleMotionPass = ParticleEngineTest;

// The modules are enabled below in an order other than the one they must act in. The expected
// numbers hold only if velocity, inherited velocity and force are in place before the limit, and
// the limit before rotation by speed.
TEST_F(ParticleMotionPass, TheLimitSeesEveryVelocityOfTheStepAndRotationBySpeedTheLimitedOne)
{
    ParticleSystem& system = MakeSystem("Moving");
    // Emission is off so that the six particles placed by hand are the only ones.
    system.GetEmissionModule().SetEnabled(false);
    system.GetSettings().moveWithTransform = 1;
    system.GetState().emitterVelocity = Vector3f(0.0f, 4.0f, 0.0f);
    GiveParticles(system, 6);
    ParticleArrays& p = system.GetParticles();
    p.SetUsesRotationalSpeed();
    for (size_t i = 0; i < 6; ++i)
    {
        p.velocity[2][i] = 3.0f;
        p.invStartLifetime[i] = 0.5f;
    }
    // Velocity (10, 0, 0) for the step, inherited (0, 2, 0), force (0, 0, 5) into the velocity:
    // a total of (10, 2, 3 + 5 dt) limited to a speed of 1, which rotation by speed reads.
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    SetMotionConstant(velocity.x, 10.0f);
    InheritVelocityModule& inherit = system.GetInheritVelocityModule();
    inherit.SetEnabled(true);
    // Mode 1 follows the emitter velocity in the state, so (0, 4, 0) * 0.5 gives the (0, 2, 0) and
    // no birth velocities are needed.
    inherit.mode = 1;
    SetMotionConstant(inherit.curve, 0.5f);
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    SetMotionConstant(force.z, 5.0f);
    ClampVelocityModule& clamp = system.GetClampVelocityModule();
    clamp.SetEnabled(true);
    SetMotionConstant(clamp.magnitude, 1.0f);
    RotationBySpeedModule& bySpeed = system.GetRotationBySpeedModule();
    bySpeed.SetEnabled(true);
    SetMotionLine(bySpeed.curve, 0.0f, 4.0f);
    bySpeed.range = Vector2f(0.0f, 2.0f);
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    SetMotionConstant(rotation.curve, 1.0f);

    const float dt = 0.1f;
    system.ModulesBeforeIntegration(0, 6, dt);
    const Vector3f total(10.0f, 2.0f, 3.0f + 5.0f * dt);
    // The limit keeps the direction and sets the length: the total (10, 2, 3.5) has a speed of
    // about 10.78 and is scaled down to 1.
    const Vector3f limited = total / Magnitude(total);
    for (size_t i = 0; i < 6; ++i)
    {
        const Vector3f animated(p.animatedVelocity[0][i], p.animatedVelocity[1][i], p.animatedVelocity[2][i]);
        const Vector3f stored(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
        // The limit leaves the animated part as it was and puts the whole correction into the
        // stored velocity, whose x becomes about 0.93 - 10 = -9.07.
        ExpectMotionVector(animated, Vector3f(10.0f, 2.0f, 0.0f), 1e-5f);
        ExpectMotionVector(stored + animated, limited, 1e-4f);
        // The rotation's 1 plus the speed curve at speed 1 of the range (0, 2): 2.
        EXPECT_NEAR(p.rotationalSpeed[2][i], 3.0f, 1e-4f);
    }
}

TEST_F(ParticleMotionPass, SubEmitterBirthsInheritTheParentVelocityInALocalSystem)
{
    ParticleSystem& target = MakeSystem("Child");
    target.GetEmissionModule().SetEnabled(false);
    // Without a shape and with a start speed of zero, the inherited share is the only source of
    // velocity for the new particles.
    target.GetShapeModule().SetEnabled(false);
    SetMotionConstant(target.GetInitialModule().startSpeed, 0.0f);
    // In a local system the module's per-step update adds nothing, so what the particles inherit
    // has to arrive at birth.
    ASSERT_EQ(target.GetSettings().moveWithTransform, 0);
    InheritVelocityModule& inherit = target.GetInheritVelocityModule();
    inherit.SetEnabled(true);
    SetMotionConstant(inherit.curve, 0.5f);
    target.Stop(0);
    // The target is taken out of the manager and prepared by hand, so the request below is the one
    // thing that emits into it.
    GetParticleSystemManager()->RemoveSystem(target);
    target.PrepareUpdate(0.02f);
    SubEmitterRequest request;
    // Takes the place of the emitter's own velocity at birth: a share of 0.5 of (4, 0, 0) gives
    // each of the three particles (2, 0, 0).
    request.velocity = Vector3f(4.0f, 0.0f, 0.0f);
    request.count = 3;
    request.timing.Reset(5);
    ParticleSystem::EmitSubEmitterRequest(target, request);
    ASSERT_EQ(target.GetParticleCount(), 3u);
    const ParticleArrays& p = target.GetParticles();
    for (size_t i = 0; i < 3; ++i)
        ExpectMotionVector(Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]), Vector3f(2.0f, 0.0f, 0.0f));
}
