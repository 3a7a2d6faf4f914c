// The size-by-speed module: the speed range, the size factor of particles at rest and above the
// range, an empty range written after loading, the axes, the random mix and the stored form.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/ParticleSystem/Modules/ParticleSpeedRange.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestArrays.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Particles moving along x at the given speeds with their render sizes (all 1).
class Particles
{
public:
    explicit Particles(std::vector<float> speeds, bool threeD = false)
    {
        // The test arrays are filled first and the speeds set on the filled particles. All three
        // size axes are set to 1 even when threeD is false, so a case can show that an axis was
        // left alone.
        FillTestParticles(m_Arrays, speeds.size(), threeD);
        SetTestSpeeds(m_Arrays, speeds.data(), speeds.size());
        for (auto& axis : m_Sizes)
            axis.assign(speeds.size(), 1.0f);
    }
    const ParticleArrays& Arrays() const { return m_Arrays; }
    float Size(int axis, size_t i) const { return m_Sizes[axis][i]; }
    void Apply(const SizeBySpeedModule& module)
    {
        // The module changes m_Sizes in place and the result stays there, so the cases below build
        // new Particles for each run of the module instead of applying twice to one.
        float* sizes[3] = {m_Sizes[0].data(), m_Sizes[1].data(), m_Sizes[2].data()};
        module.Apply(m_Arrays, sizes);
    }

private:
    ParticleArrays m_Arrays;
    std::vector<float> m_Sizes[3];
};

// A linear curve from `from` at t = 0 to `to` at t = 1.
void SetLine(MinMaxCurve& curve, float from, float to)
{
    // Both tangents equal the rise over the unit time span, which makes the segment straight. From
    // 0.5 to 2 the slope is 1.5 and the value at t = 0.5 is 1.25.
    const Keyframe keys[2] = {Keyframe(0.0f, from, to - from, to - from),
                              Keyframe(1.0f, to, to - from, to - from)};
    curve.maxCurve.SetKeys(keys, 2);
    curve.minMaxState = kMMCCurve;
    // Built last, once the keys and the state are in place, so that the built form is the one of
    // this line.
    curve.BuildOptimizedCurves();
}
} // namespace

TEST(SizeBySpeedModule, DefaultsToADisabledLineOfOneOverTheSpeedsZeroToOne)
{
    SizeBySpeedModule module;
    EXPECT_FALSE(module.GetEnabled());
    EXPECT_EQ(module.range, Vector2f(0.0f, 1.0f));
    EXPECT_FALSE(module.separateAxes);
    for (const MinMaxCurve* curve : {&module.curve, &module.y, &module.z})
    {
        // The default curves are not in their optimized form, so the sizes checked below also
        // cover evaluation without BuildOptimizedCurves.
        EXPECT_EQ(curve->minMaxState, kMMCCurve);
        EXPECT_FALSE(curve->IsOptimized());
    }
    // One speed at the lower end of the default range, one inside it and one above it.
    Particles particles({0.0f, 0.5f, 3.0f});
    particles.Apply(module);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(particles.Size(0, i), 1.0f);
}

TEST(SizeBySpeedModule, CheckConsistencyKeepsTheRangeLowerEndBelowTheUpper)
{
    struct Case
    {
        Vector2f stored, checked;
    };
    // A lower end at or above the upper one is moved to 0.001 below it: (2, 1) becomes (0.999, 1)
    // and (5, 5) becomes (4.999, 5). Ranges already in order, the last two cases, stay as they
    // are.
    for (const Case& c : {Case{{2.0f, 1.0f}, {0.999f, 1.0f}}, Case{{5.0f, 5.0f}, {4.999f, 5.0f}},
                          Case{{0.25f, 1.0f}, {0.25f, 1.0f}}, Case{{0.0f, 1.0f}, {0.0f, 1.0f}}})
    {
        SizeBySpeedModule module;
        module.range = c.stored;
        module.CheckConsistency();
        EXPECT_FLOAT_EQ(module.range.x, c.checked.x) << c.stored.x << ", " << c.stored.y;
        // Compared exactly, unlike x: the repair moves the lower end and may not touch the upper
        // one.
        EXPECT_EQ(module.range.y, c.checked.y);
    }
}

TEST(SizeBySpeedModule, ParticlesAtRestUseTheCurveStartAndFasterOnesItsEnd)
{
    SizeBySpeedModule module;
    SetLine(module.curve, 0.5f, 2.0f);
    module.range = Vector2f(0.0f, 4.0f);
    // With the range (0, 4) the curve is read at speed / 4, held to at most 1. Speed 2 gives t =
    // 0.5 and 0.5 + 1.5 * 0.5 = 1.25, speed 1 gives t = 0.25 and 0.875, and speed 10 gives t = 1,
    // the same as speed 4.
    Particles particles({0.0f, 2.0f, 4.0f, 10.0f, 1.0f});
    particles.Apply(module);
    EXPECT_FLOAT_EQ(particles.Size(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(particles.Size(0, 1), 1.25f);
    EXPECT_FLOAT_EQ(particles.Size(0, 2), 2.0f);
    EXPECT_FLOAT_EQ(particles.Size(0, 3), 2.0f);
    EXPECT_FLOAT_EQ(particles.Size(0, 4), 0.875f);

    // The one-particle form gives the same factor.
    ParticleRecord record;
    // The last argument picks particle 1, whose speed is 2 and whose factor is 1.25.
    CopyParticleToRecord(particles.Arrays(), &record, 1, 1);
    float size[3] = {3.0f, 1.0f, 1.0f};
    module.ApplySingle(record, false, size);
    // 3 * 1.25: the factor multiplies the size passed in and does not replace it.
    EXPECT_FLOAT_EQ(size[0], 3.75f);

    // Range (1, 3): speed 2 reads the curve at 0.5, 0.5 at 0, 10 at 1.
    module.range = Vector2f(1.0f, 3.0f);
    Particles other({2.0f, 0.5f, 10.0f});
    other.Apply(module);
    EXPECT_FLOAT_EQ(other.Size(0, 0), 1.25f);
    EXPECT_FLOAT_EQ(other.Size(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(other.Size(0, 2), 2.0f);
}

TEST(SizeBySpeedModule, AnEmptyRangeWrittenAfterLoadingIsAStepAtItsLowerEnd)
{
    // Loading repairs the range; a later write (scripts, animated properties) stores it as given.
    SizeBySpeedModule stored;
    SetLine(stored.curve, 1.0f, 3.0f);
    SizeBySpeedModule module;
    // The module gets its curve through a load, so the ranges written in the loop come after the
    // load has checked its own.
    TransferTest::ReadFromBytes(module, TransferTest::WriteToBytes(stored), false);
    // At 1e9 neighbouring floats are 64 apart, so widening the range by a small constant would be
    // lost in rounding there. The step has to hold at that size too.
    for (float edge : {1.0f, 4.0f, 1e9f})
    {
        module.range = Vector2f(edge, edge);
        // Below, at and above the edge: for edge 4 the speeds are 2, 4 and 9.
        Particles particles({edge * 0.5f, edge, edge * 2.0f + 1.0f});
        particles.Apply(module);
        ParticleRecord record;
        for (size_t i = 0; i < 3; ++i)
        {
            // A speed equal to the edge already counts as above it and takes the end of the curve,
            // 3.
            const float expected = i == 0 ? 1.0f : 3.0f;
            EXPECT_FLOAT_EQ(particles.Size(0, i), expected) << "edge " << edge << " particle " << i;
            // The record form is checked against the same expected value, so the array path and
            // the one-particle path can not drift apart on an empty range.
            CopyParticleToRecord(particles.Arrays(), &record, 1, i);
            float size[3] = {1.0f, 1.0f, 1.0f};
            module.ApplySingle(record, false, size);
            EXPECT_FLOAT_EQ(size[0], expected) << "edge " << edge << " particle " << i;
        }
    }
    // A reversed range maps in reverse, finitely.
    module.range = Vector2f(2.0f, 1.0f);
    Particles reversed({0.0f, 1.5f, 3.0f});
    // With the ends 2 and 1, t is (speed - 2) / (1 - 2), that is 2 - speed, held to 0..1. Speed 0
    // gives 1 and the factor 3, speed 1.5 gives 0.5 and 2, speed 3 gives 0 and 1.
    reversed.Apply(module);
    EXPECT_FLOAT_EQ(reversed.Size(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(reversed.Size(0, 1), 2.0f);
    EXPECT_FLOAT_EQ(reversed.Size(0, 2), 1.0f);
}

TEST(SizeBySpeedModule, FactorsAreNeverNegative)
{
    SizeBySpeedModule constant;
    constant.curve.minMaxState = kMMCScalar;
    // A constant below zero gives the factor 0 at every speed tried, not a mirrored size.
    constant.curve.scalar = -2.0f;
    Particles a({0.0f, 0.5f});
    a.Apply(constant);
    EXPECT_EQ(a.Size(0, 0), 0.0f);
    EXPECT_EQ(a.Size(0, 1), 0.0f);

    SizeBySpeedModule line;
    // Over the default range speed 0 reads -1, which becomes 0, while speed 1 reads 1 and passes
    // unchanged. The limit applies to the evaluated value, not to the curve as a whole.
    SetLine(line.curve, -1.0f, 1.0f);
    Particles b({0.0f, 1.0f});
    b.Apply(line);
    EXPECT_EQ(b.Size(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(b.Size(0, 1), 1.0f);
}

TEST(SizeBySpeedModule, AxesUseTheFirstCurveUnlessSeparate)
{
    SizeBySpeedModule module;
    // Level lines with a different height per axis: the result tells which curve was read,
    // whatever the speed.
    SetLine(module.curve, 2.0f, 2.0f);
    SetLine(module.y, 3.0f, 3.0f);
    SetLine(module.z, 4.0f, 4.0f);
    Particles shared({0.5f}, true);
    shared.Apply(module);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(shared.Size(axis, 0), 2.0f) << axis;

    module.separateAxes = true;
    Particles separate({0.5f}, true);
    separate.Apply(module);
    EXPECT_FLOAT_EQ(separate.Size(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(separate.Size(1, 0), 3.0f);
    EXPECT_FLOAT_EQ(separate.Size(2, 0), 4.0f);

    // One-dimensional sizes touch the first axis only.
    Particles flat({0.5f}, false);
    // separateAxes is still set here and the y curve would give 3, so a second axis left at 1
    // shows that it was not processed.
    flat.Apply(module);
    EXPECT_FLOAT_EQ(flat.Size(1, 0), 1.0f);
}

TEST(SizeBySpeedModule, RandomStatesMixBetweenTheCurvesWithEachParticlesOwnValue)
{
    SizeBySpeedModule module;
    MinMaxCurve& curve = module.curve;
    // In this state the ends are the scalar times the keys: 4 * 0.25 = 1 and 4 * 1 = 4. The mix is
    // therefore 1 + 3 * r.
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 4.0f;
    const Keyframe low(0.0f, 0.25f), high(0.0f, 1.0f);
    curve.minCurve.SetKeys(&low, 1);
    curve.maxCurve.SetKeys(&high, 1);
    curve.BuildOptimizedCurves();
    // Equal speeds leave the random value as the only thing that can tell the particles apart.
    Particles particles({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    particles.Apply(module);
    for (size_t i = 0; i < 5; ++i)
    {
        // The value comes from the particle's seed plus the constant of this module. The
        // expression has to match the module's own, or the expected sizes are those of another
        // random value.
        const float r = ParticleRandom01(particles.Arrays().randomSeed[i] + kParticleRandomSizeBySpeed);
        EXPECT_FLOAT_EQ(particles.Size(0, i), 1.0f + 3.0f * r) << i;
    }
    // Makes sure that the test seeds really differ; with equal seeds the loop above could not show
    // that each particle uses its own value.
    EXPECT_NE(particles.Size(0, 0), particles.Size(0, 1));
}

TEST(SizeBySpeedModule, StoresItsFieldsAfterTheModuleBaseWithTheRangeFlagged)
{
    SizeBySpeedModule module;
    module.SetEnabled(true);
    module.range = Vector2f(1.0f, 5.0f);
    module.separateAxes = true;
    SetLine(module.z, 0.5f, 1.5f);
    TypeTree tree;
    TransferTest::GenerateTypeTree(module, tree);
    std::vector<std::string> fields;
    TypeTreeIterator range;
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
    {
        // Name and type are joined in stored order, so that one comparison catches a field that
        // was renamed, retyped or moved.
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
        if (std::string(child.Name()) == "range")
            range = child;
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"enabled:bool", "curve:MinMaxCurve", "y:MinMaxCurve",
                                                "z:MinMaxCurve", "range:Vector2f", "separateAxes:bool"}));
    // The iterator stays empty if no child is named "range"; the test stops here before reading
    // the node of an empty iterator.
    ASSERT_TRUE(range);
    EXPECT_NE(range.GetNode().m_MetaFlags & kParticleSpeedRangeMetaFlags, 0u);

    SizeBySpeedModule read;
    TransferTest::ReadFromBytes(read, TransferTest::WriteToBytes(module), false);
    EXPECT_TRUE(read.GetEnabled());
    EXPECT_EQ(read.range, Vector2f(1.0f, 5.0f));
    EXPECT_TRUE(read.separateAxes);
    // The test does not build the curve after reading, so the optimized form has to come from the
    // load itself.
    EXPECT_TRUE(read.z.IsOptimized());
    EXPECT_NEAR(read.z.Evaluate(1.0f, 0.0f), 1.5f, 1e-6f);
}
