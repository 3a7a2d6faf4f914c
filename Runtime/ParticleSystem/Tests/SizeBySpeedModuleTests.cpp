// The size-by-speed module: the speed range, the size factor of particles at rest and above the
// range, the axes, the random mix and the stored form.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/SizeBySpeedModule.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Particles moving along x at the given speeds (half stored, half animated velocity).
class Particles
{
public:
    explicit Particles(std::vector<float> speeds, bool threeD = false) : m_Speeds(std::move(speeds))
    {
        const size_t n = m_Speeds.size();
        for (auto* axis : {&m_Velocity, &m_Animated})
            for (auto& values : *axis)
                values.assign(n, 0.0f);
        for (size_t i = 0; i < n; ++i)
        {
            m_Velocity[0][i] = m_Speeds[i] * 0.5f;
            m_Animated[0][i] = m_Speeds[i] * 0.5f;
        }
        m_Seeds.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_Seeds[i] = uint32_t(i * 7919u + 13u);
        for (int a = 0; a < 3; ++a)
        {
            m_Data.velocity[a] = m_Velocity[a].data();
            m_Data.animatedVelocity[a] = m_Animated[a].data();
            m_Sizes[a].assign(n, 1.0f);
        }
        m_Data.randomSeed = m_Seeds.data();
        m_Data.count = n;
        m_Data.usesThreeDimensionalSize = threeD;
    }
    const ParticleSystemParticles& Data() const { return m_Data; }
    float Size(int axis, size_t i) const { return m_Sizes[axis][i]; }
    void Update(const SizeBySpeedModule& module)
    {
        float* sizes[3] = {m_Sizes[0].data(), m_Sizes[1].data(), m_Sizes[2].data()};
        module.Update(m_Data, sizes, 0, m_Data.count);
    }

private:
    std::vector<float> m_Speeds;
    std::vector<float> m_Velocity[3], m_Animated[3];
    std::vector<uint32_t> m_Seeds;
    std::vector<float> m_Sizes[3];
    ParticleSystemParticles m_Data;
};

// A linear curve from `from` at t = 0 to `to` at t = 1.
void SetLine(MinMaxCurve& curve, float from, float to)
{
    const Keyframe keys[2] = {Keyframe(0.0f, from, to - from, to - from),
                              Keyframe(1.0f, to, to - from, to - from)};
    curve.maxCurve.SetKeys(keys, 2);
    curve.minMaxState = kMMCCurve;
    curve.BuildOptimizedCurves();
}
} // namespace

TEST(SizeBySpeedModule, DefaultsToADisabledLineOfOneOverTheSpeedsZeroToOne)
{
    SizeBySpeedModule module;
    EXPECT_FALSE(module.GetEnabled());
    EXPECT_EQ(module.GetRange(), Vector2f(0.0f, 1.0f));
    EXPECT_FALSE(module.GetSeparateAxes());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(module.GetCurve(axis).minMaxState, kMMCCurve);
    Particles particles({0.0f, 0.5f, 3.0f});
    particles.Update(module);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(particles.Size(0, i), 1.0f);
}

TEST(SizeBySpeedModule, CheckConsistencyKeepsTheRangeLowerEndBelowTheUpper)
{
    SizeBySpeedModule module;
    module.SetRange(Vector2f(2.0f, 1.0f));
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(module.GetRange().x, 0.999f);
    EXPECT_FLOAT_EQ(module.GetRange().y, 1.0f);
    module.SetRange(Vector2f(0.25f, 1.0f));
    module.CheckConsistency();
    EXPECT_EQ(module.GetRange(), Vector2f(0.25f, 1.0f));
}

TEST(SizeBySpeedModule, ParticlesAtRestUseTheCurveStartAndFasterOnesItsEnd)
{
    SizeBySpeedModule module;
    SetLine(module.GetCurve(0), 0.5f, 2.0f);
    module.SetRange(Vector2f(0.0f, 4.0f));
    Particles particles({0.0f, 2.0f, 4.0f, 10.0f, 1.0f});
    particles.Update(module);
    EXPECT_FLOAT_EQ(particles.Size(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(particles.Size(0, 1), 1.25f);
    EXPECT_FLOAT_EQ(particles.Size(0, 2), 2.0f);
    EXPECT_FLOAT_EQ(particles.Size(0, 3), 2.0f);
    EXPECT_FLOAT_EQ(particles.Size(0, 4), 0.875f);

    // The one-particle form gives the same factor.
    float size = 3.0f;
    module.GetSizeMultiplier(particles.Data(), 1, false, &size);
    EXPECT_FLOAT_EQ(size, 3.75f);
}

TEST(SizeBySpeedModule, ARangeThatSkippedCheckConsistencyIsMadeConsistentBeforeDividing)
{
    // (2, 1) as CheckConsistency leaves it is (0.999, 1); (1, 1) is (0.999, 1) too.
    SizeBySpeedModule checked;
    SetLine(checked.GetCurve(0), 1.0f, 3.0f);
    checked.SetRange(Vector2f(0.999f, 1.0f));
    for (Vector2f unchecked : {Vector2f(2.0f, 1.0f), Vector2f(1.0f, 1.0f)})
    {
        SizeBySpeedModule module = checked;
        module.SetRange(unchecked);
        Particles a({0.0f, 0.9995f, 1.5f}), b({0.0f, 0.9995f, 1.5f});
        a.Update(module);
        b.Update(checked);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(std::isfinite(a.Size(0, i))) << unchecked.x;
            EXPECT_FLOAT_EQ(a.Size(0, i), b.Size(0, i)) << unchecked.x << " particle " << i;
        }
    }
    // A width that rounds away at huge speeds becomes a step instead of a division by zero.
    SizeBySpeedModule huge = checked;
    huge.SetRange(Vector2f(1e9f, 1e9f));
    Particles c({0.0f, 2e9f});
    c.Update(huge);
    EXPECT_FLOAT_EQ(c.Size(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(c.Size(0, 1), 3.0f);
}

TEST(SizeBySpeedModule, FactorsAreNeverNegative)
{
    SizeBySpeedModule constant;
    constant.GetCurve(0).minMaxState = kMMCScalar;
    constant.GetCurve(0).scalar = -2.0f;
    Particles a({0.0f, 0.5f});
    a.Update(constant);
    EXPECT_EQ(a.Size(0, 0), 0.0f);
    EXPECT_EQ(a.Size(0, 1), 0.0f);

    SizeBySpeedModule line;
    SetLine(line.GetCurve(0), -1.0f, 1.0f);
    Particles b({0.0f, 1.0f});
    b.Update(line);
    EXPECT_EQ(b.Size(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(b.Size(0, 1), 1.0f);
}

TEST(SizeBySpeedModule, AxesUseTheFirstCurveUnlessSeparate)
{
    SizeBySpeedModule module;
    SetLine(module.GetCurve(0), 2.0f, 2.0f);
    SetLine(module.GetCurve(1), 3.0f, 3.0f);
    SetLine(module.GetCurve(2), 4.0f, 4.0f);
    Particles shared({0.5f}, true);
    shared.Update(module);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(shared.Size(axis, 0), 2.0f) << axis;

    module.SetSeparateAxes(true);
    Particles separate({0.5f}, true);
    separate.Update(module);
    EXPECT_FLOAT_EQ(separate.Size(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(separate.Size(1, 0), 3.0f);
    EXPECT_FLOAT_EQ(separate.Size(2, 0), 4.0f);

    // One-dimensional sizes touch the first axis only.
    Particles flat({0.5f}, false);
    flat.Update(module);
    EXPECT_FLOAT_EQ(flat.Size(1, 0), 1.0f);
}

TEST(SizeBySpeedModule, RandomStatesMixBetweenTheCurvesWithEachParticlesOwnValue)
{
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 123456789u})
    {
        const float r = SizeBySpeedRandom(seed);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
    EXPECT_NE(SizeBySpeedRandom(1u), SizeBySpeedRandom(2u));

    SizeBySpeedModule module;
    MinMaxCurve& curve = module.GetCurve(0);
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = 4.0f;
    const Keyframe low(0.0f, 0.25f), high(0.0f, 1.0f);
    curve.minCurve.SetKeys(&low, 1);
    curve.maxCurve.SetKeys(&high, 1);
    curve.BuildOptimizedCurves();
    Particles particles({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    particles.Update(module);
    for (size_t i = 0; i < 5; ++i)
    {
        const float expected = 1.0f + 3.0f * SizeBySpeedRandom(particles.Data().randomSeed[i]);
        EXPECT_FLOAT_EQ(particles.Size(0, i), expected) << i;
    }
}

TEST(SizeBySpeedModule, StoresItsFieldsAfterTheModuleBaseWithTheRangeFlagged)
{
    SizeBySpeedModule module;
    module.SetEnabled(true);
    module.SetRange(Vector2f(1.0f, 5.0f));
    module.SetSeparateAxes(true);
    SetLine(module.GetCurve(2), 0.5f, 1.5f);
    TypeTree tree;
    TransferTest::GenerateTypeTree(module, tree);
    std::vector<std::string> fields;
    TypeTreeIterator range;
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
    {
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
        if (std::string(child.Name()) == "range")
            range = child;
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"enabled:bool", "curve:MinMaxCurve", "y:MinMaxCurve",
                                                "z:MinMaxCurve", "range:Vector2f", "separateAxes:bool"}));
    ASSERT_TRUE(range);
    EXPECT_NE(range.GetNode().m_MetaFlags & kSizeBySpeedRangeMetaFlags, 0u);

    SizeBySpeedModule read;
    TransferTest::ReadFromBytes(read, TransferTest::WriteToBytes(module), false);
    EXPECT_TRUE(read.GetEnabled());
    EXPECT_EQ(read.GetRange(), Vector2f(1.0f, 5.0f));
    EXPECT_TRUE(read.GetSeparateAxes());
    EXPECT_TRUE(read.GetCurve(2).IsOptimized());
    EXPECT_NEAR(read.GetCurve(2).Evaluate(1.0f, 0.0f), 1.5f, 1e-6f);
}
