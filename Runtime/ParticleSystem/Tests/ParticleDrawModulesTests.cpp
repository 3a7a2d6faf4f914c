// The modules that shape what is drawn without touching the particle data: colour over lifetime
// and by speed, size over lifetime (size by speed has its own file) and the texture-sheet frames,
// in their array and single-particle forms, with their stored forms and checks.
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestArrays.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// Turns a packed 32-bit colour into separate channels, so that tests can compare one channel with
// a tolerance instead of the whole word.
ColorRGBA32 UnpackColor(uint32_t packed)
{
    ColorRGBA32 c;
    c.SetUInt32(packed);
    return c;
}

// Comparing colours as text makes a failed expectation print the four channels in decimal, for
// example "254,254,254,254".
std::string ColorText(ColorRGBA32 c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// The render colours of the particles after a module's array form.
template <class Module>
std::vector<ColorRGBA32> ApplyColors(const Module& module, const ParticleArrays& particles)
{
    // The module multiplies into this copy while the particles stay const, so repeated calls on
    // the same particles all start from the stored colours. Tests rely on that to run two modules
    // over one set of particles.
    std::vector<uint32_t> colors(particles.GetParticleCount());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = particles.color[i];
    module.Apply(particles, colors.data());
    std::vector<ColorRGBA32> out;
    for (uint32_t c : colors)
        out.push_back(UnpackColor(c));
    return out;
}

// The single-particle form on particle i's own colour.
template <class Module>
ColorRGBA32 ApplySingleColor(const Module& module, const ParticleArrays& particles, size_t i)
{
    // The single form takes a ParticleRecord rather than the arrays, so particle i is converted
    // first. The colour passed in is both the input and the result: it starts as the particle's
    // own colour and is multiplied in place.
    ParticleRecord record;
    CopyParticleToRecord(particles, &record, 1, i);
    ColorRGBA32 color = UnpackColor(record.color);
    module.ApplySingle(record, color);
    return color;
}

// A two-key gradient from black to white (colour and alpha), blended.
void BlackToWhite(Gradient& gradient)
{
    const GradientColorKey colors[2] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
}

// A linear curve from `from` at t = 0 to `to` at t = 1 in curve state, forms rebuilt.
void SetDrawCurveLine(MinMaxCurve& curve, float from, float to, AnimationCurve* which = nullptr)
{
    // Both tangents equal the slope over the one-second span, to - from, which makes the cubic
    // between the keys a straight line. From 1 to 0 the slope is -1 and the value at 0.25 is 0.75.
    const Keyframe keys[2] = {Keyframe(0.0f, from, to - from, to - from),
                              Keyframe(1.0f, to, to - from, to - from)};
    (which != nullptr ? *which : curve.maxCurve).SetKeys(keys, 2);
    // With `which` given, the state is left alone, so a caller that fills the second curve has to
    // choose the state itself.
    if (which == nullptr)
        curve.minMaxState = kMMCCurve;
    // The optimized forms are derived from the keys, so they are rebuilt after each key change;
    // otherwise evaluation could use the forms of the earlier keys.
    curve.BuildOptimizedCurves();
}

// The frames shown (floor(v * frames)) of particles at the given ages.
std::vector<int> SheetFrames(const UVModule& uv, const std::vector<float>& ages,
                             std::vector<float>* values = nullptr)
{
    ParticleArrays particles;
    FillTestParticles(particles, ages.size());
    for (size_t i = 0; i < ages.size(); ++i)
        particles.agePercent[i] = ages[i];
    // The start value -1 lies outside the range of real results. An entry that EvaluateFrames did
    // not write would show up as a negative frame, -4 on a sheet of four tiles.
    std::vector<float> v(ages.size(), -1.0f);
    uv.EvaluateFrames(particles, v.data());
    std::vector<int> frames;
    for (float x : v)
        frames.push_back(int(std::floor(x * float(uv.tilesX * uv.tilesY))));
    if (values != nullptr)
        *values = v;
    return frames;
}
} // namespace

// --- Colour --------------------------------------------------------------------------------------

TEST(ParticleColorModules, DefaultsLeaveColoursUnchangedInBothForms)
{
    ColorModule overLife;
    ColorBySpeedModule bySpeed;
    EXPECT_EQ(overLife.gradient.minMaxState, kMMGGradient);
    EXPECT_EQ(bySpeed.gradient.minMaxState, kMMGGradient);
    EXPECT_EQ(bySpeed.range, Vector2f(0.0f, 1.0f));
    ParticleArrays particles;
    FillTestParticles(particles, 6);
    // With the default range (0, 1) the speeds cover both ends, the inside (0.3) and values beyond
    // the upper end (2 and 7). Ages run from 0 to 100 per cent below, so the start and end of the
    // gradient are both read.
    const float speeds[6] = {0.0f, 0.3f, 1.0f, 7.0f, 0.0f, 2.0f};
    SetTestSpeeds(particles, speeds, 6);
    const uint32_t colors[6] = {0xFFFFFFFFu, 0x00000000u, 0x80402010u, 0x12345678u, 0xFF0000FFu, 0x01020304u};
    for (size_t i = 0; i < 6; ++i)
    {
        particles.color[i] = colors[i];
        particles.agePercent[i] = float(i) * 20.0f;
    }
    for (size_t i = 0; i < 6; ++i)
    {
        // The comparison is exact on all 32 bits: a default module has to act as a factor of
        // exactly one in both roundings, and an end weight of 254 instead of 255 would already
        // fail here.
        EXPECT_EQ(ApplyColors(overLife, particles)[i].GetUInt32(), colors[i]) << i;
        EXPECT_EQ(ApplyColors(bySpeed, particles)[i].GetUInt32(), colors[i]) << i;
        EXPECT_EQ(ApplySingleColor(overLife, particles, i).GetUInt32(), colors[i]) << i;
        EXPECT_EQ(ApplySingleColor(bySpeed, particles, i).GetUInt32(), colors[i]) << i;
    }
}

// Both forms compute module * particle / 255 per channel and differ in the last step. For 2 * 64 /
// 255 = 0.502 the array form rounds to 1 and the single form cuts to 0; for 128 * 200 / 255 =
// 100.39 both give 100.
TEST(ParticleColorModules, ProductsRoundInTheArrayFormAndTruncateInTheSingleForm)
{
    struct Case
    {
        ColorRGBA32 module, particle, array, single;
    };
    const Case cases[] = {
        {{128, 128, 128, 128}, {200, 100, 50, 255}, {100, 50, 25, 128}, {100, 50, 25, 128}},
        {{2, 2, 2, 2}, {64, 64, 64, 64}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {{255, 0, 255, 0}, {17, 200, 3, 99}, {17, 0, 3, 0}, {17, 0, 3, 0}},
    };
    for (const Case& c : cases)
    {
        ColorModule overLife;
        // A constant colour depends on neither age nor speed, so the same gradient can serve both
        // modules and one expected value holds for both.
        overLife.gradient.minMaxState = kMMGColor;
        overLife.gradient.maxColor = c.module;
        ColorBySpeedModule bySpeed;
        bySpeed.gradient = overLife.gradient;
        ParticleArrays particles;
        FillTestParticles(particles, 1);
        particles.color[0] = c.particle.GetUInt32();
        EXPECT_EQ(ColorText(ApplyColors(overLife, particles)[0]), ColorText(c.array)) << ColorText(c.module);
        EXPECT_EQ(ColorText(ApplyColors(bySpeed, particles)[0]), ColorText(c.array)) << ColorText(c.module);
        EXPECT_EQ(ColorText(ApplySingleColor(overLife, particles, 0)), ColorText(c.single))
            << ColorText(c.module);
        EXPECT_EQ(ColorText(ApplySingleColor(bySpeed, particles, 0)), ColorText(c.single))
            << ColorText(c.module);
    }
}

TEST(ParticleColorModules, ColourBySpeedReadsTheGradientAtTheSpeedWithinItsRange)
{
    // Range (0, 10): speeds 0, 5 and 20 read the gradient at 0, 0.5 and 1.0, as colour over
    // lifetime does at ages 0, 50 and 100 per cent.
    ColorBySpeedModule bySpeed;
    // The default state reads maxGradient alone, so filling that one is enough; minGradient plays
    // no part here.
    BlackToWhite(bySpeed.gradient.maxGradient);
    bySpeed.range = Vector2f(0.0f, 10.0f);
    ColorModule overLife;
    overLife.gradient = bySpeed.gradient;
    ParticleArrays particles;
    FillTestParticles(particles, 3);
    // Speed 20 lies above the range and is held at its upper end, so it reads the same point as
    // speed 10 would.
    const float speeds[3] = {0.0f, 5.0f, 20.0f};
    SetTestSpeeds(particles, speeds, 3);
    const float ages[3] = {0.0f, 50.0f, 100.0f};
    for (size_t i = 0; i < 3; ++i)
        particles.agePercent[i] = ages[i];
    const std::vector<ColorRGBA32> bySpeedColors = ApplyColors(bySpeed, particles);
    const std::vector<ColorRGBA32> overLifeColors = ApplyColors(overLife, particles);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ColorText(bySpeedColors[i]), ColorText(overLifeColors[i])) << i;
    // The table blend reaches 254 of 255 at the end of the segment.
    EXPECT_EQ(ColorText(bySpeedColors[0]), "0,0,0,0");
    // Halfway the blend gives about half of 254. The tolerance of 2 leaves room for the quantized
    // position in the table and for the rounding of the product.
    EXPECT_NEAR(bySpeedColors[1].r, 127, 2);
    EXPECT_EQ(ColorText(bySpeedColors[2]), "254,254,254,254");
    // The single form agrees within the one unit its product may lose.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(ApplySingleColor(bySpeed, particles, i).r, bySpeedColors[i].r, 1) << i;
        EXPECT_NEAR(ApplySingleColor(overLife, particles, i).r, overLifeColors[i].r, 1) << i;
    }
}

// Checks both ways a range can be empty: a stored one is repaired by CheckConsistency, while one
// assigned afterwards reaches evaluation as it is and has to work there too.
TEST(ParticleColorModules, AnEmptySpeedRangeWrittenAfterLoadingIsAStepAtItsLowerEnd)
{
    ColorBySpeedModule stored;
    stored.range = Vector2f(2.0f, 1.0f);
    BlackToWhite(stored.gradient.maxGradient);
    ColorBySpeedModule module;
    TransferTest::ReadFromBytes(module, TransferTest::WriteToBytes(stored), false);
    module.CheckConsistency();
    // The repair keeps the upper end and pulls the lower one to 0.001 below it: (2, 1) becomes
    // (0.999, 1). This leaves a width above zero to divide by.
    EXPECT_FLOAT_EQ(module.range.x, 0.999f);
    EXPECT_EQ(module.range.y, 1.0f);

    // A later write (scripts, animated properties) stores (3, 3) as given.
    module.range = Vector2f(3.0f, 3.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 3);
    // The middle speed equals both ends of the range. A plain (speed - x) / (y - x) would be 0 / 0
    // there, which is not a number, so this particle tests the case the division cannot answer.
    const float speeds[3] = {2.0f, 3.0f, 9.0f};
    SetTestSpeeds(particles, speeds, 3);
    // Below 3 the gradient's start, at and above it its end (254: a full blend weight).
    const std::vector<ColorRGBA32> colors = ApplyColors(module, particles);
    EXPECT_EQ(ColorText(colors[0]), "0,0,0,0");
    EXPECT_EQ(ColorText(colors[1]), "254,254,254,254");
    EXPECT_EQ(ColorText(colors[2]), "254,254,254,254");
    EXPECT_EQ(ColorText(ApplySingleColor(module, particles, 0)), "0,0,0,0");
    EXPECT_EQ(ColorText(ApplySingleColor(module, particles, 1)), "254,254,254,254");
    EXPECT_EQ(ColorText(ApplySingleColor(module, particles, 2)), "254,254,254,254");
}

// The random number comes from the particle's seed plus an offset belonging to the module. It
// therefore stays fixed as the particle ages, while the two modules draw different numbers from
// one seed.
TEST(ParticleColorModules, RandomColoursStayWithTheParticleAndDifferBetweenTheModules)
{
    ColorModule overLife;
    overLife.gradient.minMaxState = kMMGRandomBetweenTwoColors;
    overLife.gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    overLife.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    ColorBySpeedModule bySpeed;
    bySpeed.gradient = overLife.gradient;
    // The two sets are filled alike and so share their seeds; the ages written below are the one
    // thing meant to set them apart.
    ParticleArrays young, old;
    FillTestParticles(young, 16);
    FillTestParticles(old, 16);
    for (size_t i = 0; i < 16; ++i)
        old.agePercent[i] = 90.0f;
    const std::vector<ColorRGBA32> a = ApplyColors(overLife, young), b = ApplyColors(overLife, old);
    const std::vector<ColorRGBA32> s = ApplyColors(bySpeed, young);
    int differ = 0;
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(ColorText(a[i]), ColorText(b[i])) << i;
        const float r = ParticleRandom01(young.randomSeed[i] + kParticleRandomColorOverLifetime);
        // Repeats the module's own path: the random number becomes an 8-bit weight first and then
        // blends the two colours in integers. Blending in floats could land one unit away, and
        // this comparison allows no difference.
        EXPECT_EQ(a[i].r,
                  Lerp8(overLife.gradient.minColor, overLife.gradient.maxColor, RandomToWeight8(r)).r);
        differ += a[i].r != s[i].r ? 1 : 0;
    }
    // Two independent draws may still give the same red value for some particles, so more than
    // half of the sixteen have to differ, not all of them.
    EXPECT_GT(differ, 8);
}

TEST(ParticleColorModules, TwoGradientsAndFixedModesUseTheirOwnLoops)
{
    // Every combination of blend and fixed gradients in state 3 gives the direct evaluation within
    // one unit; a particle at the end of its life reads the gradient at 1.0.
    for (int minMode : {kGradientModeBlend, kGradientModeFixed})
        for (int maxMode : {kGradientModeBlend, kGradientModeFixed})
        {
            ColorModule module;
            module.gradient.minMaxState = kMMGRandomBetweenTwoGradients;
            BlackToWhite(module.gradient.minGradient);
            BlackToWhite(module.gradient.maxGradient);
            // The two gradients share their keys, yet between the keys a blended one gives grey
            // where a fixed one gives the colour of a key. In the mixed pairs the result thus
            // depends on the random weight as well as on the age.
            module.gradient.minGradient.SetMode(minMode);
            module.gradient.maxGradient.SetMode(maxMode);
            ParticleArrays particles;
            FillTestParticles(particles, 9);
            for (size_t i = 0; i < 9; ++i)
                particles.agePercent[i] = float(i) * 12.5f;
            const std::vector<ColorRGBA32> colors = ApplyColors(module, particles);
            for (size_t i = 0; i < 9; ++i)
            {
                const float r = ParticleRandom01(particles.randomSeed[i] + kParticleRandomColorOverLifetime);
                // Ages are kept in per cent and the gradient is read from 0 to 1, hence the factor
                // 0.01; particle 4, at 50 per cent, reads 0.5.
                const ColorRGBA32 direct = module.gradient.Evaluate(particles.agePercent[i] * 0.01f, r);
                EXPECT_NEAR(colors[i].g, direct.g, 1) << minMode << maxMode << " particle " << i;
            }
            // Particle 8 has age 100. Both gradients end in white, so whatever the random weight
            // is the result stays near 255, whereas a position that wrapped round to 0 would give
            // black.
            EXPECT_GE(colors[8].g, 254) << minMode << maxMode;
        }
}

TEST(ParticleColorModules, ParticlesThatNeverAgeReadTheStartOfTheGradientInTheSingleForm)
{
    // An immortal particle (inverse start lifetime 0) stays at age 0: its record holds infinite
    // lifetimes, and the single form reads the gradient at 0 as the array form does.
    ColorModule module;
    BlackToWhite(module.gradient.maxGradient);
    module.gradient.maxGradient.SetMode(kGradientModeFixed);
    ParticleArrays particles;
    FillTestParticles(particles, 1);
    // An inverse lifetime of 0 turns into an infinite lifetime in the record. Dividing one
    // infinite lifetime by another gives NaN, so the age cannot come from that quotient alone.
    particles.invStartLifetime[0] = 0.0f;
    const ColorRGBA32 single = ApplySingleColor(module, particles, 0);
    EXPECT_EQ(ColorText(single), ColorText(ApplyColors(module, particles)[0]));
    SizeModule size;
    // The curve falls from 1 to 0, so a size still at 1 proves that the age was read as 0; an age
    // taken as 100 per cent would give 0.
    SetDrawCurveLine(size.curve, 1.0f, 0.0f);
    ParticleRecord record;
    CopyParticleToRecord(particles, &record, 1, 0);
    float sizes[3] = {1.0f, 1.0f, 1.0f};
    size.ApplySingle(record, false, sizes);
    EXPECT_FLOAT_EQ(sizes[0], 1.0f);
}

// --- Size ----------------------------------------------------------------------------------------

namespace
{
// Holds three render size arrays that start at 1, so that after Apply each entry equals the factor
// the module multiplied in.
struct RenderSizes
{
    std::vector<float> axis[3];
    explicit RenderSizes(size_t n)
    {
        for (auto& a : axis)
            a.assign(n, 1.0f);
    }
    // The pointer table is refilled on each call and lives inside the object. The result is valid
    // as long as the object exists and its vectors are not resized.
    float* const* Pointers()
    {
        pointers[0] = axis[0].data();
        pointers[1] = axis[1].data();
        pointers[2] = axis[2].data();
        return pointers;
    }
    float* pointers[3];
};
} // namespace

TEST(ParticleSizeModules, ConstantsScaleAndNegativeValuesGiveZeroInBothForms)
{
    struct Case
    {
        float scalar, expected;
    };
    // A negative factor counts as 0, so -2 on a size of 2 gives 0 and not -4.
    for (const Case& c : {Case{-2.0f, 0.0f}, Case{0.5f, 0.5f}, Case{3.0f, 3.0f}})
    {
        SizeModule module;
        module.curve.minMaxState = kMMCScalar;
        module.curve.scalar = c.scalar;
        ParticleArrays particles;
        FillTestParticles(particles, 5);
        RenderSizes sizes(5);
        // Starting from 2 instead of 1 tells multiplying from overwriting: with the scalar 0.5 the
        // product is 1, while a plain store would leave 0.5.
        for (float& s : sizes.axis[0])
            s = 2.0f;
        module.Apply(particles, sizes.Pointers());
        for (size_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(sizes.axis[0][i], 2.0f * c.expected) << c.scalar;
        ParticleRecord record;
        CopyParticleToRecord(particles, &record, 1, 0);
        float size[3] = {2.0f, 2.0f, 2.0f};
        // With false the call treats the particle as having one size and touches the first entry
        // alone, which the check on size[1] confirms.
        module.ApplySingle(record, false, size);
        EXPECT_FLOAT_EQ(size[0], 2.0f * c.expected) << c.scalar;
        EXPECT_EQ(size[1], 2.0f) << "one axis only";
    }
    // Freshly reset modules leave sizes as they are.
    SizeModule fresh;
    ParticleArrays particles;
    FillTestParticles(particles, 4);
    RenderSizes sizes(4);
    fresh.Apply(particles, sizes.Pointers());
    for (float s : sizes.axis[0])
        EXPECT_EQ(s, 1.0f);
}

TEST(ParticleSizeModules, AShrinkingCurveReachesZeroAtTheEndInBothForms)
{
    SizeModule module;
    SetDrawCurveLine(module.curve, 1.0f, 0.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 5);
    const float ages[5] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    for (size_t i = 0; i < 5; ++i)
        particles.agePercent[i] = ages[i];
    RenderSizes sizes(5);
    module.Apply(particles, sizes.Pointers());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(sizes.axis[0][i], 1.0f - ages[i] * 0.01f, 1e-5f) << i;
        ParticleRecord record;
        CopyParticleToRecord(particles, &record, 1, i);
        float size[3] = {1.0f, 1.0f, 1.0f};
        module.ApplySingle(record, false, size);
        EXPECT_NEAR(size[0], sizes.axis[0][i], 1e-5f) << i;
    }
    // At 100 per cent the curve has to give its last key. Wrapping round to the start would bring
    // the particle back at full size just before it dies, so the tolerance here is tighter than
    // for the other ages.
    EXPECT_NEAR(sizes.axis[0][4], 0.0f, 1e-6f);
}

// The separate curves need two things at once: the flag on the module and particles that hold
// three sizes. The three parts below drop one condition at a time.
TEST(ParticleSizeModules, SeparateAxesUseTheirCurvesOnlyWithThreeSizes)
{
    SizeModule module;
    module.separateAxes = true;
    // Three different constants make a swapped axis visible in the result.
    for (auto [curve, value] :
         {std::pair{&module.curve, 2.0f}, std::pair{&module.y, 3.0f}, std::pair{&module.z, 4.0f}})
    {
        curve->minMaxState = kMMCScalar;
        curve->scalar = value;
    }
    ParticleArrays threeD;
    FillTestParticles(threeD, 2, true);
    RenderSizes sizes(2);
    module.Apply(threeD, sizes.Pointers());
    EXPECT_EQ(sizes.axis[0][1], 2.0f);
    EXPECT_EQ(sizes.axis[1][1], 3.0f);
    EXPECT_EQ(sizes.axis[2][1], 4.0f);
    // Without separate axes every axis takes `curve`.
    module.separateAxes = false;
    RenderSizes shared(2);
    module.Apply(threeD, shared.Pointers());
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(shared.axis[a][0], 2.0f) << a;
    // One size per particle: Y and Z are the X array itself and X is multiplied once.
    module.separateAxes = true;
    ParticleArrays flat;
    FillTestParticles(flat, 2);
    std::vector<float> x(2, 1.0f);
    // All three pointers lead to the same array, so a loop over the axes would multiply each size
    // three times and give 2 * 3 * 4 = 24. Just the first curve may be applied, which gives 2.
    float* const aliased[3] = {x.data(), x.data(), x.data()};
    module.Apply(flat, aliased);
    EXPECT_EQ(x[0], 2.0f);
}

TEST(ParticleSizeModules, TwoCurvesBlendByTheParticleNumberWhenTheyHaveAPolynomialForm)
{
    SizeModule module;
    module.curve.minMaxState = kMMCTwoCurves;
    SetDrawCurveLine(module.curve, 1.0f, 1.0f);
    SetDrawCurveLine(module.curve, 3.0f, 3.0f, &module.curve.minCurve);
    // The first helper call above switched the state to kMMCCurve. It is set back to two curves,
    // and the forms are rebuilt once more so that they match the state under test.
    module.curve.minMaxState = kMMCTwoCurves;
    module.curve.BuildOptimizedCurves();
    // Without a polynomial form the module could take another route than the one this test is
    // about, so the test ends here in that case.
    ASSERT_TRUE(module.curve.IsOptimized());
    ParticleArrays particles;
    FillTestParticles(particles, 4);
    RenderSizes sizes(4);
    module.Apply(particles, sizes.Pointers());
    for (size_t i = 0; i < 4; ++i)
    {
        const float r = ParticleRandom01(particles.randomSeed[i] + kParticleRandomSizeOverLifetime);
        // The random number runs from the min curve to the max curve, even though min is the
        // larger here: r = 0 gives 3, r = 0.25 gives 2.5 and r close to 1 gives nearly 1.
        EXPECT_NEAR(sizes.axis[0][i], 3.0f + r * (1.0f - 3.0f), 1e-5f) << i;
    }
}

// Runs the same check for two modules, each on a system of its own, so that three sizes kept for
// the first cannot hide a missing request from the second.
TEST_F(ParticleEngineTest, SeparateSizeAxesMakeTheCoreKeepThreeSizes)
{
    for (int module = 0; module < 2; ++module)
    {
        ParticleSystem& system = MakeSystem(module == 0 ? "SizeOverLifetime" : "SizeBySpeed");
        system.EnsureOptionalArrays();
        EXPECT_FALSE(system.GetParticles().uses3DSize);
        if (module == 0)
        {
            system.GetSizeModule().SetEnabled(true);
            system.GetSizeModule().separateAxes = true;
        }
        else
        {
            system.GetSizeBySpeedModule().SetEnabled(true);
            system.GetSizeBySpeedModule().separateAxes = true;
        }
        // Setting the flags alone is not relied on to change the arrays; the core settles which
        // optional arrays exist in this call, so it is made again after the settings change.
        system.EnsureOptionalArrays();
        EXPECT_TRUE(system.GetParticles().uses3DSize) << module;
        EXPECT_TRUE(system.GetParticles().size[1].has_storage()) << module;
        EXPECT_TRUE(system.GetParticles().size[2].has_storage()) << module;
    }
}

// Reading a whole system repairs the ranges by itself, with no call to CheckConsistency from here.
// An empty range is treated like a reversed one: (5, 5) becomes (4.999, 5).
TEST_F(ParticleEngineTest, StoredSpeedRangesAreRepairedWhenTheSystemIsRead)
{
    ParticleSystem& stored = MakeSystem("Stored");
    stored.GetColorBySpeedModule().range = Vector2f(2.0f, 1.0f);
    stored.GetSizeBySpeedModule().range = Vector2f(5.0f, 5.0f);
    ParticleSystem& read = MakeSystem("Read");
    TransferTest::ReadFromBytes(read, TransferTest::WriteToBytes(stored), false);
    EXPECT_FLOAT_EQ(read.GetColorBySpeedModule().range.x, 0.999f);
    EXPECT_EQ(read.GetColorBySpeedModule().range.y, 1.0f);
    EXPECT_FLOAT_EQ(read.GetSizeBySpeedModule().range.x, 4.999f);
    EXPECT_EQ(read.GetSizeBySpeedModule().range.y, 5.0f);
}

// --- Texture sheet -------------------------------------------------------------------------------

TEST(ParticleSheetModule, DefaultsRunThroughTheSheetOnceAndStayBelowTheLastFrame)
{
    UVModule uv;
    EXPECT_EQ(uv.frameOverTime.minMaxState, kMMCCurve);
    EXPECT_FLOAT_EQ(uv.frameOverTime.scalar, 0.9999f);
    EXPECT_EQ(uv.uvChannelMask, -1);
    EXPECT_TRUE(uv.randomRow);
    uv.tilesX = 4;
    std::vector<float> v;
    EXPECT_EQ(SheetFrames(uv, {0.0f, 50.0f, 99.999f}, &v), (std::vector<int>{0, 1, 3}));
    // The factor 0.9999 keeps the value under 1 at the end of life, so the frame index cannot
    // reach the tile count. It also shifts the frame borders slightly: at 50 per cent 0.49995 * 4
    // = 1.9998 still shows frame 1.
    EXPECT_NEAR(v[1], 0.49995f, 1e-5f);
    EXPECT_LT(v[2], 1.0f);

    // Two cycles run through the frames twice; 2.7 is stored as 2.
    uv.cycles = 2.7f;
    uv.CheckConsistency();
    EXPECT_EQ(uv.cycles, 2.0f);
    // The ages lie just past the borders because of that factor. With two cycles 12.6 per cent
    // becomes 25.2 per cent of a run, and 0.252 * 0.9999 * 4 = 1.008 shows frame 1; 50.1 per cent
    // begins the second run at frame 0.
    EXPECT_EQ(SheetFrames(uv, {0.0f, 12.6f, 37.6f, 50.1f, 62.6f, 87.6f}),
              (std::vector<int>{0, 1, 3, 0, 1, 3}));
}

TEST(ParticleSheetModule, AConstantStartFrameWithAConstantCurveGivesEveryParticleOneFrame)
{
    UVModule uv;
    uv.tilesX = 4;
    uv.startFrame.minMaxState = kMMCScalar;
    uv.startFrame.scalar = 0.5f;
    uv.frameOverTime.minMaxState = kMMCScalar;
    uv.frameOverTime.scalar = 0.0f;
    std::vector<float> v;
    // The start frame is a fraction of the sheet and not an index: 0.5 of four tiles is frame 2,
    // and the curve adds 0 at every age.
    EXPECT_EQ(SheetFrames(uv, {0.0f, 30.0f, 99.0f}, &v), (std::vector<int>{2, 2, 2}));
    for (float x : v)
        EXPECT_EQ(x, 0.5f);
}

TEST(ParticleSheetModule, ASingleRowKeepsItsFrames)
{
    struct Case
    {
        int tilesX, tilesY, rowIndex;
        float low, high;
    };
    // Row r of n covers the values from r / n up to, but not including, (r + 1) / n: row 2 of 3
    // runs from 0.667 to 1, row 5 of 25 from 0.2 to 0.24. Rounding just below the lower bound
    // would show a tile of the row before.
    for (const Case& c : {Case{4, 3, 2, 2.0f / 3.0f, 1.0f}, Case{1, 25, 5, 0.2f, 0.24f}})
    {
        UVModule uv;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.animationType = kParticleSheetSingleRow;
        uv.rowIndex = c.rowIndex;
        uv.randomRow = false;
        std::vector<float> v;
        const std::vector<int> frames = SheetFrames(uv, {0.0f, 20.0f, 50.0f, 80.0f, 99.9f}, &v);
        for (size_t i = 0; i < v.size(); ++i)
        {
            EXPECT_GE(v[i], c.low) << c.tilesY << " particle " << i;
            EXPECT_LT(v[i], c.high) << c.tilesY << " particle " << i;
            EXPECT_EQ(frames[i] / c.tilesX, c.rowIndex) << c.tilesY << " particle " << i;
        }
        if (c.tilesX == 4)
        {
            // Row 2 starts at frame 2 * 4 = 8, and the age picks the tile inside it: at 50 per
            // cent 0.5 * 0.9999 * 4 = 1.9998 adds 1 and gives frame 9.
            EXPECT_EQ(frames, (std::vector<int>{8, 8, 9, 11, 11}));
        }
    }
    // The last row of a sheet with more rows than floats tell apart still stays below 1.
    UVModule tall;
    tall.animationType = kParticleSheetSingleRow;
    tall.randomRow = false;
    // 33554433 is 2^25 + 1 and becomes 2^25 as a float, the same value as the row index. Their
    // quotient is then exactly 1, so the result has to be held below 1 separately.
    tall.tilesY = 33554433;
    tall.rowIndex = 33554432;
    std::vector<float> high;
    SheetFrames(tall, {0.0f, 99.9f}, &high);
    for (float x : high)
        EXPECT_LT(x, 1.0f);
    // rowIndex 5 of three rows is stored as 2.
    UVModule uv;
    uv.tilesY = 3;
    uv.rowIndex = 5;
    // The row index is limited to tilesY - 1, so the outcome depends on the row count set before
    // the check.
    uv.CheckConsistency();
    EXPECT_EQ(uv.rowIndex, 2);
}

TEST(ParticleSheetModule, RandomRowsStayWithTheParticleAndFollowTheSeed)
{
    UVModule uv;
    uv.tilesX = 2;
    uv.tilesY = 4;
    uv.animationType = kParticleSheetSingleRow;
    ParticleArrays young, old;
    FillTestParticles(young, 40);
    FillTestParticles(old, 40);
    // Giving two particles one seed checks that the row depends on the seed and not on the
    // position in the array.
    young.randomSeed[1] = young.randomSeed[0];
    old.randomSeed[1] = old.randomSeed[0];
    for (size_t i = 0; i < 40; ++i)
        old.agePercent[i] = 80.0f;
    std::vector<float> a(40), b(40);
    uv.EvaluateFrames(young, a.data());
    uv.EvaluateFrames(old, b.data());
    std::set<int> rows;
    for (size_t i = 0; i < 40; ++i)
    {
        // Four rows share the range from 0 to 1, so value * 4 rounded down is the row. The values
        // in a and b differ inside the row because of the ages, hence only the rows are compared.
        const int row = int(std::floor(a[i] * 4.0f));
        EXPECT_EQ(int(std::floor(b[i] * 4.0f)), row) << i;
        rows.insert(row);
    }
    EXPECT_EQ(a[0], a[1]) << "the same seed picks the same row";
    EXPECT_EQ(rows.size(), 4u);
}

TEST(ParticleSheetModule, CheckConsistencyClampsTheStoredSettings)
{
    UVModule uv;
    uv.animationType = 7;
    uv.tilesX = 0;
    uv.tilesY = -3;
    // Rounding 0.4 down would leave no cycle at all, so the count has a lower limit of 1.
    uv.cycles = 0.4f;
    uv.rowIndex = -1;
    uv.frameOverTime.scalar = 3.0f;
    uv.startFrame.scalar = -1.0f;
    uv.flipU = 2.0f;
    uv.flipV = -1.0f;
    uv.CheckConsistency();
    EXPECT_EQ(uv.animationType, 1);
    EXPECT_EQ(uv.tilesX, 1);
    EXPECT_EQ(uv.tilesY, 1);
    EXPECT_EQ(uv.cycles, 1.0f);
    EXPECT_EQ(uv.rowIndex, 0);
    EXPECT_FLOAT_EQ(uv.frameOverTime.scalar, 0.9999f);
    EXPECT_EQ(uv.startFrame.scalar, 0.0f);
    EXPECT_EQ(uv.flipU, 1.0f);
    EXPECT_EQ(uv.flipV, 0.0f);

    UVModule stored;
    stored.tilesX = 3;
    // The values differ from the defaults, such as -1 for the channel mask and true for randomRow,
    // so a field left out of the transfer would show after reading.
    stored.uvChannelMask = 5;
    stored.flipU = 0.25f;
    stored.randomRow = false;
    TypeTree tree;
    TransferTest::GenerateTypeTree(stored, tree);
    std::vector<std::string> fields;
    // Walks the direct children of the root only, so the fields inside the two curves do not
    // appear. The comparison fixes names and order, and renaming, moving or adding a stored field
    // makes it fail.
    for (TypeTreeIterator child = TypeTreeIterator(&tree, 0).Children(); child; child = child.Next())
        fields.push_back(child.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{"enabled", "frameOverTime", "startFrame", "tilesX", "tilesY",
                                                "animationType", "rowIndex", "cycles", "uvChannelMask",
                                                "flipU", "flipV", "randomRow"}));
    UVModule read;
    TransferTest::ReadFromBytes(read, TransferTest::WriteToBytes(stored), false);
    EXPECT_EQ(read.tilesX, 3);
    EXPECT_EQ(read.uvChannelMask, 5);
    EXPECT_EQ(read.flipU, 0.25f);
    EXPECT_FALSE(read.randomRow);
}
