// The fields that push particles: the gradient-noise kernels and their octave sum, the noise
// module's settings, stored form and update jobs, and the wind zones of the external-forces module.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>
#include "Runtime/Graphics/WindZones.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleNoise.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
// --- Reference values of the fields, to check the analytic derivatives against -------------------

double NoiseFade(double t)
{
    // Quintic fade weight. Its slope is zero at t = 0 and t = 1, so neighbouring cells join
    // without a kink; at t = 0.5 it gives 0.125 * (0.5 * (3 - 15) + 10) = 0.5.
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}

// Twelve cube-edge directions, filled up to sixteen by repeating entries 0, 1, 9 and 11, so that a
// hash masked with 15 always lands on a valid row.
const float kTestGradients3D[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
// Eight unit vectors, 45 degrees apart, picked by a hash masked with 7. Their length of 1 is what
// lets the lattice test below expect one fixed derivative length.
const float kTestGradients2D[8][2] = {{1, 0},
                                      {-1, 0},
                                      {0, 1},
                                      {0, -1},
                                      {0.7071068f, 0.7071068f},
                                      {-0.7071068f, 0.7071068f},
                                      {0.7071068f, -0.7071068f},
                                      {-0.7071068f, -0.7071068f}};

// The value of the three-dimensional field (never computed by the engine) in double precision.
double NoiseValue3D(double x, double y, double z)
{
    // Coordinates are in lattice units: the frequency is already multiplied in by the caller, so a
    // chain-rule factor F has to be added when derivatives by position are wanted.
    const double c[3] = {x, y, z};
    int I[3];
    double t[3];
    for (int a = 0; a < 3; ++a)
    {
        const double cell = std::floor(c[a]);
        // The mask wraps negative cells too: for -0.25 the floor is -1, the index 255 and the
        // fraction 0.75. Truncating instead of flooring would give cell 0 and a negative fraction.
        I[a] = int(cell) & 255;
        t[a] = c[a] - cell;
    }
    const int32_t* P = kNoisePermutation;
    // Hash chain x, then y, then z. Each sum is at most 255 + 255 = 510, and the +1 neighbour 511,
    // so the lookups stay inside the table because it holds the permutation twice.
    const int A = P[I[0]] + I[1], AA = P[A] + I[2], AB = P[A + 1] + I[2];
    const int B = P[I[0] + 1] + I[1], BA = P[B] + I[2], BB = P[B + 1] + I[2];
    // Ordered so that the bits of the corner number are the corner's offsets: bit 0 is x, bit 1 is
    // y, bit 2 is z. Corner 5, for example, is x + 1, z + 1 and uses BA + 1. The loop below takes
    // the offsets from these bits, so the two must stay in step.
    const int hashes[8] = {AA, BA, AB, BB, AA + 1, BA + 1, AB + 1, BB + 1};
    double m[8];
    for (int corner = 0; corner < 8; ++corner)
    {
        const float* g = kTestGradients3D[P[hashes[corner]] & 15];
        // Dot product of the corner's gradient with the vector from that corner to the point. It
        // is zero at the corner itself, so the field's value is zero at every lattice point.
        m[corner] = g[0] * (t[0] - (corner & 1)) + g[1] * (t[1] - ((corner >> 1) & 1)) +
                    g[2] * (t[2] - ((corner >> 2) & 1));
    }
    const double u = NoiseFade(t[0]), v = NoiseFade(t[1]), w = NoiseFade(t[2]);
    // The eight corner values are blended along x first, then y, then z, pairing neighbours that
    // differ in just that bit of the corner number.
    const double x00 = m[0] + u * (m[1] - m[0]), x10 = m[2] + u * (m[3] - m[2]);
    const double x01 = m[4] + u * (m[5] - m[4]), x11 = m[6] + u * (m[7] - m[6]);
    const double y0 = x00 + v * (x10 - x00), y1 = x01 + v * (x11 - x01);
    return y0 + w * (y1 - y0);
}

// Two-dimensional counterpart of the function above, without the factor sqrt 2 that the 2D kernel
// carries; a caller comparing the two has to multiply it in.
double NoiseValue2D(double x, double y)
{
    const double c[2] = {x, y};
    int I[2];
    double t[2];
    for (int a = 0; a < 2; ++a)
    {
        const double cell = std::floor(c[a]);
        I[a] = int(cell) & 255;
        t[a] = c[a] - cell;
    }
    const int32_t* P = kNoisePermutation;
    // Column x uses A and column x + 1 uses B; adding 1 to either moves one row up in y. The
    // highest index is again 511.
    const int A = P[I[0]] + I[1], B = P[I[0] + 1] + I[1];
    const int hashes[4] = {A, B, A + 1, B + 1};
    double m[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        const float* g = kTestGradients2D[P[hashes[corner]] & 7];
        m[corner] = g[0] * (t[0] - (corner & 1)) + g[1] * (t[1] - ((corner >> 1) & 1));
    }
    const double u = NoiseFade(t[0]), v = NoiseFade(t[1]);
    const double a0 = m[0] + u * (m[1] - m[0]), a1 = m[2] + u * (m[3] - m[2]);
    return a0 + v * (a1 - a0);
}

// The points depend on the seed and the draw order alone, so a failing case can be repeated. A
// draw of 0.75 with a spread of 20 becomes (1.5 - 1) * 20 = 10.
std::vector<NoisePoint> ScatteredPoints(int n, uint32_t seed, float spread)
{
    Rand random(seed);
    std::vector<NoisePoint> points;
    for (int i = 0; i < n; ++i)
    {
        NoisePoint p;
        p.c0 = (random.GetFloat() * 2.0f - 1.0f) * spread;
        p.c1 = (random.GetFloat() * 2.0f - 1.0f) * spread;
        p.c2 = (random.GetFloat() * 2.0f - 1.0f) * spread;
        points.push_back(p);
    }
    return points;
}

// One dimension count with both forms of its kernel, for a single point and for four at once, so a
// test can loop over the dimensions and print the name of the one that fails.
struct KernelCase
{
    const char* name;
    NoiseKernel single;
    NoiseKernel4 four;
};
// Each function name appears twice in a row because it is overloaded: the pointer type of the
// member being initialised selects the single-point or the four-point version.
const KernelCase kKernels[] = {{"1D", &NoiseDerivatives1D, &NoiseDerivatives1D},
                               {"2D", &NoiseDerivatives2D, &NoiseDerivatives2D},
                               {"3D", &NoiseDerivatives3D, &NoiseDerivatives3D}};
} // namespace

// --- Field functions -----------------------------------------------------------------------------

TEST(ParticleNoiseField, ThePermutationIsPerlinsWrittenTwice)
{
    EXPECT_EQ(kNoisePermutation[0], 151);
    EXPECT_EQ(kNoisePermutation[1], 160);
    EXPECT_EQ(kNoisePermutation[7], 13);
    EXPECT_EQ(kNoisePermutation[253], 61);
    EXPECT_EQ(kNoisePermutation[255], 180);
    // 256 distinct values with smallest 0 and largest 255 can only be a permutation of 0..255, so
    // the set proves the whole table and not just the entries spot-checked above.
    std::set<int32_t> values;
    for (int i = 0; i < 256; ++i)
    {
        values.insert(kNoisePermutation[i]);
        // The second copy lets a hash plus a cell index run up to 511 without another wrap.
        EXPECT_EQ(kNoisePermutation[i + 256], kNoisePermutation[i]) << i;
    }
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
}

TEST(ParticleNoiseField, LatticeCellsFloorAndWrap)
{
    struct Case
    {
        // Traced for -256.5: the floor is -257, which masks to 255, and the fraction is -256.5 +
        // 257 = 0.5. For 256.25 the floor 256 wraps to cell 0 with fraction 0.25.
        float p;
        int32_t index;
        float t;
    } cases[] = {{-0.25f, 255, 0.75f}, {0.0f, 0, 0.0f},      {-1.0f, 255, 0.0f}, {255.5f, 255, 0.5f},
                 {256.25f, 0, 0.25f},  {-256.5f, 255, 0.5f}, {3.75f, 3, 0.75f}};
    for (const Case& c : cases)
    {
        // Both outputs start at -1, a value no case expects, so an output that is left unwritten
        // fails the comparison.
        int32_t index = -1;
        float t = -1.0f;
        NoiseLatticeCell(c.p, index, t);
        EXPECT_EQ(index, c.index) << c.p;
        EXPECT_FLOAT_EQ(t, c.t) << c.p;
    }
}

TEST(ParticleNoiseField, LatticePointsGiveTheScaledGradient)
{
    // These frequencies are powers of two, so k / F * F gives back k exactly and the point sits
    // precisely on a lattice corner. With a frequency such as 3, rounding could put it slightly
    // into the cell beside it.
    for (float F : {0.5f, 1.0f, 4.0f})
        for (int k = -3; k < 300; k += 7)
        {
            // k runs from -3 to beyond 255, so negative cells and the wrap are both covered; the
            // second coordinate goes three times as fast and reaches other rows.
            const NoisePoint point{float(k) / F, float(k * 3) / F, 0.0f};
            const int32_t cell = k & 255;
            // One dimension: +-2F by the permutation's low bit.
            const NoiseDerivatives one = NoiseDerivatives1D(point, F);
            // On a corner the fade and its slope are both zero, so the neighbouring corners drop
            // out and the corner's own gradient is left. Example: k = -3 is cell 253, whose entry
            // 61 is odd, so F = 4 gives -8.
            EXPECT_FLOAT_EQ(one.d0, (kNoisePermutation[cell] & 1) ? -2.0f * F : 2.0f * F) << k;
            EXPECT_EQ(one.d1, 0.0f);
            // Two dimensions: sqrt(2) F times the corner gradient, so the length sqrt(2) F.
            const NoiseDerivatives two = NoiseDerivatives2D(point, F);
            EXPECT_NEAR(std::sqrt(two.d0 * two.d0 + two.d1 * two.d1), std::sqrt(2.0f) * F, 1e-5f * F) << k;
            // Same hash chain as in the reference function: x cell first, then the y cell added
            // before the second lookup. The mask turns k * 3 = -9 into 247.
            const float* g =
                kTestGradients2D[kNoisePermutation[kNoisePermutation[cell] + ((k * 3) & 255)] & 7];
            EXPECT_NEAR(two.d0, g[0] * 1.41421354f * F, 1e-5f * F);
            EXPECT_NEAR(two.d1, g[1] * 1.41421354f * F, 1e-5f * F);
        }
}

TEST(ParticleNoiseField, DerivativesAreThoseOfTheField)
{
    // Central differences of the field's value against the analytic derivatives (the 2D kernel
    // carries the factor sqrt 2, the 3D kernel none), at F = 1 and F = 3.
    const double h = 1e-4;
    for (float F : {1.0f, 3.0f})
        for (const NoisePoint& p : ScatteredPoints(40, 11, 20.0f))
        {
            const double x = double(p.c0) * F, y = double(p.c1) * F, z = double(p.c2) * F;
            const NoiseDerivatives d3 = NoiseDerivatives3D(p, F);
            // The step h is in lattice units, so the quotient is the slope per cell; multiplying
            // by F turns it into the slope per unit of position, which is what the kernel returns.
            // The field is smooth across cell borders, so points near one need no special
            // handling.
            const double dx3 = (NoiseValue3D(x + h, y, z) - NoiseValue3D(x - h, y, z)) / (2 * h) * F;
            const double dy3 = (NoiseValue3D(x, y + h, z) - NoiseValue3D(x, y - h, z)) / (2 * h) * F;
            // The tolerance grows with F because the derivative itself does. Its size allows for
            // the kernel working in float while the reference uses double.
            EXPECT_NEAR(d3.d0, dx3, 2e-3 * F);
            EXPECT_NEAR(d3.d1, dy3, 2e-3 * F);
            const NoiseDerivatives d2 = NoiseDerivatives2D(p, F);
            // The sqrt 2 belongs to the kernel and not to the reference value, hence the extra
            // factor here that the 3D comparison does not have.
            const double dx2 =
                (NoiseValue2D(x + h, y) - NoiseValue2D(x - h, y)) / (2 * h) * F * std::sqrt(2.0);
            const double dy2 =
                (NoiseValue2D(x, y + h) - NoiseValue2D(x, y - h)) / (2 * h) * F * std::sqrt(2.0);
            EXPECT_NEAR(d2.d0, dx2, 2e-3 * F);
            EXPECT_NEAR(d2.d1, dy2, 2e-3 * F);
        }
}

TEST(ParticleNoiseField, TheFieldRepeatsEvery256Cells)
{
    // At F = 0.5 a cell is 2 units wide, so 256 cells span 512 units.
    const float F = 0.5f;
    const float period = 256.0f / F;
    for (const KernelCase& kernel : kKernels)
        for (const NoisePoint& p : ScatteredPoints(20, 5, 8.0f))
            for (int axis = 0; axis < 3; ++axis)
            {
                NoisePoint shifted = p;
                (&shifted.c0)[axis] += period;
                const NoiseDerivatives a = kernel.single(p, F), b = kernel.single(shifted, F);
                // Near and not equal: adding 512 to a small float drops low bits of its fraction,
                // so the shifted point is not exactly the same place within its cell.
                EXPECT_NEAR(a.d0, b.d0, 1e-3f) << kernel.name << " axis " << axis;
                EXPECT_NEAR(a.d1, b.d1, 1e-3f) << kernel.name << " axis " << axis;
            }
}

TEST(ParticleNoiseField, OctavesSumWithTheirAmplitudes)
{
    for (const KernelCase& kernel : kKernels)
        for (const NoisePoint& p : ScatteredPoints(10, 9, 30.0f))
        {
            const NoiseDerivatives one = kernel.single(p, 1.5f);
            const NoiseDerivatives two = kernel.single(p, 3.0f);
            // Two octaves, each with twice the frequency and half the weight of the one before:
            // 1.5 with weight 1 and 3.0 with weight 0.5. Dividing by the weight sum 1.5 keeps the
            // result in the range of a single octave.
            const NoiseDerivatives sum = FractalNoise(kernel.single, p, 1.5f, 2, 2.0f, 0.5f);
            EXPECT_NEAR(sum.d0, (one.d0 + 0.5f * two.d0) / 1.5f, 1e-5f) << kernel.name;
            EXPECT_NEAR(sum.d1, (one.d1 + 0.5f * two.d1) / 1.5f, 1e-5f) << kernel.name;
            // Three ways to end up with the first octave alone: a count of 1, a count of 0, which
            // still evaluates one octave, and four octaves whose later weights are zero. The
            // results must match exactly, so the normalisation has to divide by exactly 1.
            for (const NoiseDerivatives& alone : {FractalNoise(kernel.single, p, 1.5f, 1, 2.0f, 0.5f),
                                                  FractalNoise(kernel.single, p, 1.5f, 0, 2.0f, 0.5f),
                                                  FractalNoise(kernel.single, p, 1.5f, 4, 3.0f, 0.0f)})
            {
                EXPECT_EQ(alone.d0, one.d0) << kernel.name;
                EXPECT_EQ(alone.d1, one.d1) << kernel.name;
            }
        }
}

TEST(ParticleNoiseField, FourPointsGiveTheSinglePointResultsBitForBit)
{
    // 64 points make sixteen full groups, so the group loop never reads past the end. The wide
    // spread brings in negative cells and, in the higher octaves, cells beyond 255.
    const std::vector<NoisePoint> points = ScatteredPoints(64, 21, 300.0f);
    for (const KernelCase& kernel : kKernels)
        for (int octaves : {1, 3})
            for (size_t group = 0; group < points.size(); group += 4)
            {
                NoisePoint4 four;
                for (int k = 0; k < 4; ++k)
                {
                    four.c0[k] = points[group + k].c0;
                    four.c1[k] = points[group + k].c1;
                    four.c2[k] = points[group + k].c2;
                }
                NoiseDerivatives4 out;
                FractalNoise(kernel.four, four, 0.7f, octaves, 2.5f, 0.6f, out);
                for (int k = 0; k < 4; ++k)
                {
                    const NoiseDerivatives single =
                        FractalNoise(kernel.single, points[group + k], 0.7f, octaves, 2.5f, 0.6f);
                    // Bytes are compared because EXPECT_EQ on floats would accept 0 and -0 as
                    // equal. With identical bits a particle's noise does not depend on whether it
                    // was evaluated alone or in a group.
                    EXPECT_EQ(std::memcmp(&single.d0, &out.d0[k], sizeof(float)), 0) << kernel.name;
                    EXPECT_EQ(std::memcmp(&single.d1, &out.d1[k], sizeof(float)), 0) << kernel.name;
                }
            }
}

// --- Settings ------------------------------------------------------------------------------------

TEST(ParticleNoiseSettings, DefaultsAndTheRemapCurve)
{
    NoiseModule noise;
    EXPECT_FALSE(noise.GetEnabled());
    EXPECT_EQ(noise.frequency, 0.5f);
    EXPECT_FALSE(noise.separateAxes);
    EXPECT_TRUE(noise.damping);
    EXPECT_EQ(noise.octaves, 1);
    EXPECT_EQ(noise.octaveMultiplier, 0.5f);
    EXPECT_EQ(noise.octaveScale, 2.0f);
    EXPECT_EQ(noise.quality, 2);
    EXPECT_EQ(noise.scrollSpeed.scalar, 0.0f);
    EXPECT_EQ(noise.scrollOffset, 0.0f);
    EXPECT_FALSE(noise.remapEnabled);
    for (const MinMaxCurve* strength : {&noise.strength, &noise.strengthY, &noise.strengthZ})
    {
        EXPECT_EQ(strength->minMaxState, kMMCScalar);
        EXPECT_EQ(strength->scalar, 1.0f);
    }
    for (const MinMaxCurve* remap : {&noise.remap, &noise.remapY, &noise.remapZ})
    {
        EXPECT_EQ(remap->minMaxState, kMMCCurve);
        ASSERT_EQ(remap->maxCurve.GetKeyCount(), 2);
        // Slope 2 at both ends makes the curve the straight line from (0, -1) to (1, 1), as the
        // three samples below confirm: -1 at 0, 0 at 0.5 and 1 at 1.
        EXPECT_EQ(remap->maxCurve.GetKey(0).outSlope, 2.0f);
        EXPECT_EQ(remap->maxCurve.GetKey(1).inSlope, 2.0f);
        EXPECT_NEAR(remap->Evaluate(0.0f, 1.0f), -1.0f, 1e-6f);
        EXPECT_NEAR(remap->Evaluate(0.5f, 1.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(remap->Evaluate(1.0f, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(ParticleNoiseSettings, ResetRestoresTheRemapCurveAndKeepsItsScalar)
{
    NoiseModule noise;
    // A third key, a changed mode and a changed scalar tell apart what Reset rebuilds from what it
    // leaves: the keys and the mode return to their defaults, the scalar stays at 3.
    noise.remap.maxCurve.AddKey(Keyframe(0.5f, 7.0f));
    noise.remap.scalar = 3.0f;
    noise.remap.minMaxState = kMMCTwoCurves;
    noise.octaves = 3;
    noise.scrollOffset = 4.0f;
    noise.SetEnabled(true);
    noise.Reset();
    EXPECT_FALSE(noise.GetEnabled());
    EXPECT_EQ(noise.octaves, 1);
    EXPECT_EQ(noise.scrollOffset, 0.0f);
    EXPECT_EQ(noise.remap.minMaxState, kMMCCurve);
    ASSERT_EQ(noise.remap.maxCurve.GetKeyCount(), 2);
    EXPECT_EQ(noise.remap.maxCurve.GetKey(0).value, -1.0f);
    EXPECT_EQ(noise.remap.maxCurve.GetKey(1).value, 1.0f);
    EXPECT_EQ(noise.remap.scalar, 3.0f);
}

TEST(ParticleNoiseSettings, OutOfRangeValuesAreClampedByTheCheckAndTheSetters)
{
    struct Case
    {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing. One writes the bad
        // value straight into the field, past any setter, and the other tells whether the clamped
        // value is there afterwards.
        void (*set)(NoiseModule&);
        bool (*holds)(const NoiseModule&);
    } cases[] = {
        {"frequency 0", [](NoiseModule& m) { m.frequency = 0.0f; },
         [](const NoiseModule& m) { return m.frequency == 0.0001f; }},
        {"frequency 250000", [](NoiseModule& m) { m.frequency = 250000.0f; },
         [](const NoiseModule& m) { return m.frequency == 100000.0f; }},
        {"octaves 0", [](NoiseModule& m) { m.octaves = 0; },
         [](const NoiseModule& m) { return m.octaves == 1; }},
        {"octaves 9", [](NoiseModule& m) { m.octaves = 9; },
         [](const NoiseModule& m) { return m.octaves == 4; }},
        {"quality -3", [](NoiseModule& m) { m.quality = -3; },
         [](const NoiseModule& m) { return m.quality == 0; }},
        {"quality 7", [](NoiseModule& m) { m.quality = 7; },
         [](const NoiseModule& m) { return m.quality == 2; }},
        {"octaveScale 0.5", [](NoiseModule& m) { m.octaveScale = 0.5f; },
         [](const NoiseModule& m) { return m.octaveScale == 1.0f; }},
        {"octaveScale 9", [](NoiseModule& m) { m.octaveScale = 9.0f; },
         [](const NoiseModule& m) { return m.octaveScale == 4.0f; }},
        {"octaveMultiplier 1.5", [](NoiseModule& m) { m.octaveMultiplier = 1.5f; },
         [](const NoiseModule& m) { return m.octaveMultiplier == 1.0f; }},
        {"octaveMultiplier -0.2", [](NoiseModule& m) { m.octaveMultiplier = -0.2f; },
         [](const NoiseModule& m) { return m.octaveMultiplier == 0.0f; }},
        {"strength -200000", [](NoiseModule& m) { m.strength.scalar = -200000.0f; },
         [](const NoiseModule& m) { return m.strength.scalar == -100000.0f; }},
        {"remapZ 300000", [](NoiseModule& m) { m.remapZ.scalar = 300000.0f; },
         [](const NoiseModule& m) { return m.remapZ.scalar == 100000.0f; }},
        {"scrollSpeed -1e9", [](NoiseModule& m) { m.scrollSpeed.scalar = -1e9f; },
         [](const NoiseModule& m) { return m.scrollSpeed.scalar == -100000.0f; }},
    };
    for (const Case& c : cases)
    {
        // A new module per case, so a value clamped in one case cannot influence the next.
        NoiseModule noise;
        c.set(noise);
        noise.CheckConsistency();
        EXPECT_TRUE(c.holds(noise)) << c.name;
    }
    // The setters must clamp by themselves: CheckConsistency is not called from here on.
    NoiseModule noise;
    noise.SetQuality(5);
    EXPECT_EQ(noise.quality, 2);
    noise.SetQuality(-1);
    EXPECT_EQ(noise.quality, 0);
    noise.SetOctaves(12);
    EXPECT_EQ(noise.octaves, 4);
    noise.SetFrequency(-3.0f);
    EXPECT_EQ(noise.frequency, 0.0001f);
    noise.SetOctaveScale(0.0f);
    EXPECT_EQ(noise.octaveScale, 1.0f);
    noise.SetOctaveMultiplier(2.0f);
    EXPECT_EQ(noise.octaveMultiplier, 1.0f);
}

TEST(ParticleNoiseSettings, TheStoredFormPlacesTheFlagsWithThreeZeroBytesAndEndsWithRemapEnabled)
{
    // The two modules differ in separateAxes and frequency alone. The first differing byte of
    // their stored forms therefore marks separateAxes, and the later fields are checked relative
    // to it, without fixing the size of the curves stored before it.
    NoiseModule plain;
    NoiseModule marked;
    marked.separateAxes = true;
    marked.frequency = 3.0f;
    const dynamic_array<uint8_t> a = TransferTest::WriteToBytes(plain);
    const dynamic_array<uint8_t> b = TransferTest::WriteToBytes(marked);
    ASSERT_EQ(a.size(), b.size());
    size_t at = 0;
    while (at < a.size() && a[at] == b[at])
        ++at;
    // Guards the fixed offsets below, which read up to at + 15, and also catches the case where no
    // difference was found.
    ASSERT_LT(at + 16, a.size());
    // separateAxes, three zero bytes, frequency, damping (true), three zero bytes, octaves.
    EXPECT_EQ(a[at], 0u);
    EXPECT_EQ(b[at], 1u);
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(b[at + k], 0u);
    float frequency = 0.0f;
    // Copied byte by byte because the position in the buffer need not be aligned for a float.
    std::memcpy(&frequency, &a[at + 4], 4);
    EXPECT_EQ(frequency, 0.5f);
    std::memcpy(&frequency, &b[at + 4], 4);
    EXPECT_EQ(frequency, 3.0f);
    EXPECT_EQ(a[at + 8], 1u);
    for (size_t k = 9; k < 12; ++k)
        EXPECT_EQ(a[at + k], 0u);
    int32_t octaves = 0;
    std::memcpy(&octaves, &a[at + 12], 4);
    EXPECT_EQ(octaves, 1);
    // enabled, then three alignment bytes, start the module.
    EXPECT_EQ(a[0], 0u);
    EXPECT_EQ(a[1] | a[2] | a[3], 0u);
    // The single last byte is remapEnabled.
    NoiseModule remapped;
    remapped.remapEnabled = true;
    const dynamic_array<uint8_t> c = TransferTest::WriteToBytes(remapped);
    ASSERT_EQ(c.size(), a.size());
    // A remainder of 1 shows that the last flag is written without the three zero bytes that
    // follow the earlier flags: a whole number of 4-byte units, then one byte.
    EXPECT_EQ(a.size() % 4, 1u);
    EXPECT_EQ(a[a.size() - 1], 0u);
    EXPECT_EQ(c[c.size() - 1], 1u);
    // All bytes before the last are equal, so remapEnabled affects nothing else in the stored
    // form.
    EXPECT_EQ(std::memcmp(a.data(), c.data(), a.size() - 1), 0);
    // Every field reads back.
    NoiseModule copy;
    copy.remapEnabled = false;
    TransferTest::ReadFromBytes(copy, b, false);
    EXPECT_TRUE(copy.separateAxes);
    EXPECT_EQ(copy.frequency, 3.0f);
}

// --- Update --------------------------------------------------------------------------------------

namespace
{
// `n` particles spread over a box, seeds 500 + 7919 i, at the given age.
struct NoiseParticles
{
    explicit NoiseParticles(size_t n, float agePercent = 30.0f)
    {
        size_t count = n, oldCount = 0;
        const size_t start = arrays.AddParticles(100000, count, oldCount);
        // The fixed seed gives two sets of equal size the same positions. The tests that compare a
        // jobbed run with a serial one build two sets and depend on this.
        Rand random(77);
        for (size_t i = start; i < start + count; ++i)
        {
            for (int a = 0; a < 3; ++a)
            {
                arrays.position[a][i] = random.GetFloat() * 20.0f - 10.0f;
                // Both velocities start at zero, so whatever a test finds there afterwards came
                // from the module it ran.
                arrays.velocity[a][i] = arrays.animatedVelocity[a][i] = 0.0f;
            }
            arrays.randomSeed[i] = uint32_t(500u + 7919u * i);
            arrays.agePercent[i] = agePercent;
            arrays.invStartLifetime[i] = 0.5f;
        }
        arrays.CompactNewBlock(start, oldCount, count);
    }
    Vector3f Animated(size_t i) const
    {
        return Vector3f(arrays.animatedVelocity[0][i], arrays.animatedVelocity[1][i],
                        arrays.animatedVelocity[2][i]);
    }
    void SetPosition(size_t i, const Vector3f& p)
    {
        for (int a = 0; a < 3; ++a)
            arrays.position[a][i] = p[a];
    }
    // Called between runs so that the next copy holds the velocity of one run and not the remains
    // of an earlier one.
    void ClearAnimated()
    {
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < arrays.GetParticleCount(); ++i)
                arrays.animatedVelocity[a][i] = 0.0f;
    }
    // All x values come first, then all y, then all z, so component a of particle i is at a *
    // count + i. With 20 particles, y of particle 13 is entry 33. Tests that index into the copy
    // rely on this layout.
    std::vector<float> AnimatedCopy() const
    {
        std::vector<float> out;
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < arrays.GetParticleCount(); ++i)
                out.push_back(arrays.animatedVelocity[a][i]);
        return out;
    }
    ParticleArrays arrays;
};

void NoiseConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    // Comes last, once the mode and the scalar hold their new values.
    curve.BuildOptimizedCurves();
}

void RunNoise(NoiseModule& noise, const ParticleSystemSettings& settings, NoiseParticles& particles)
{
    // Covers the whole range with a time step of 0.02. The scroll offset moves by scroll speed
    // times that step, so it stays put while the speed has its default of zero.
    noise.Update(settings, particles.arrays, 0, particles.arrays.GetParticleCount(), 0.0f, 0.02f);
}

// Runs its test with a job system of four workers (or the one already running).
class ParticleNoiseJobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A job system that already runs is used as it is, whatever its worker count; m_Created
        // records that this fixture started one.
        if (!JobSystemExists())
        {
            CreateJobQueue(kJobSystemQueueName, kJobWorkerThreadName, 4);
            m_Created = true;
        }
    }
    void TearDown() override
    {
        // Destroys the queue only if SetUp created it, so a job system owned by someone else
        // survives the test.
        if (m_Created)
            DestroyJobQueue();
    }

private:
    bool m_Created = false;
};
} // namespace

TEST(ParticleNoiseUpdate, StrengthScalesTheVelocityAndDampingDividesByTheFrequency)
{
    ParticleSystemSettings settings;
    NoiseParticles particles(9);
    NoiseModule noise;
    NoiseConstant(noise.strength, 0.0f);
    RunNoise(noise, settings, particles);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(particles.Animated(i), Vector3f(0.0f, 0.0f, 0.0f));

    // With frequency 4 damping multiplies by 1/4. Powers of two scale a float without rounding,
    // which is why the checks below can ask for exact equality.
    noise.frequency = 4.0f;
    NoiseConstant(noise.strength, 1.0f);
    noise.damping = false;
    RunNoise(noise, settings, particles);
    const std::vector<float> undamped = particles.AnimatedCopy();
    particles.ClearAnimated();
    noise.damping = true;
    RunNoise(noise, settings, particles);
    const std::vector<float> damped = particles.AnimatedCopy();
    particles.ClearAnimated();
    // Damping is still on here, so this run is compared with the damped copy and not the undamped
    // one.
    NoiseConstant(noise.strength, 2.0f);
    RunNoise(noise, settings, particles);
    const std::vector<float> doubled = particles.AnimatedCopy();
    float largest = 0.0f;
    for (size_t k = 0; k < undamped.size(); ++k)
    {
        EXPECT_EQ(damped[k], undamped[k] * 0.25f) << k;
        EXPECT_EQ(doubled[k], damped[k] * 2.0f) << k;
        largest = std::max(largest, std::fabs(undamped[k]));
    }
    // Without this the equalities above would also hold if the noise were zero everywhere.
    EXPECT_GT(largest, 0.1f);
}

TEST(ParticleNoiseUpdate, AConstantRemapGivesItsValueEverywhere)
{
    ParticleSystemSettings settings;
    NoiseParticles particles(6);
    NoiseModule noise;
    noise.frequency = 2.0f;
    noise.remapEnabled = true;
    // A constant remap takes the particle's position out of the result, leaving one number for all
    // particles and axes: 0.5 * 3 * 0.25 * 4 = 1.5.
    NoiseConstant(noise.remap, 0.25f);
    NoiseConstant(noise.strength, 3.0f);
    RunNoise(noise, settings, particles);
    // dampFactor 1/2 x strength 3 x 0.25 x 2F.
    for (size_t i = 0; i < 6; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ(particles.Animated(i)[a], 0.5f * 3.0f * 0.25f * 4.0f);
}

TEST(ParticleNoiseUpdate, TheOneDimensionalFieldReadsOneCoordinatePerAxis)
{
    ParticleSystemSettings settings;
    NoiseModule noise;
    noise.quality = 0;
    const Vector3f base(1.3f, -2.7f, 4.1f);
    NoiseParticles particles(4);
    particles.SetPosition(0, base);
    // Each further particle moves one coordinate: only the axis that reads it changes.
    particles.SetPosition(1, base + Vector3f(0.37f, 0.0f, 0.0f));
    particles.SetPosition(2, base + Vector3f(0.0f, 0.37f, 0.0f));
    particles.SetPosition(3, base + Vector3f(0.0f, 0.0f, 0.37f));
    // Equal seeds leave the position as the sole difference between the four particles, so any
    // change in velocity comes from the moved coordinate.
    for (size_t i = 0; i < 4; ++i)
        particles.arrays.randomSeed[i] = 1;
    RunNoise(noise, settings, particles);
    const Vector3f v0 = particles.Animated(0);
    // X reads y, Y reads z, Z reads x.
    EXPECT_EQ(particles.Animated(1).x, v0.x);
    EXPECT_EQ(particles.Animated(1).y, v0.y);
    EXPECT_NE(particles.Animated(1).z, v0.z);
    EXPECT_NE(particles.Animated(2).x, v0.x);
    EXPECT_EQ(particles.Animated(2).y, v0.y);
    EXPECT_EQ(particles.Animated(2).z, v0.z);
    EXPECT_EQ(particles.Animated(3).x, v0.x);
    EXPECT_NE(particles.Animated(3).y, v0.y);
    EXPECT_EQ(particles.Animated(3).z, v0.z);
}

TEST(ParticleNoiseUpdate, TheSystemSeedMovesTheField)
{
    NoiseModule noise;
    // New particles with the same positions are made for each call. The module is shared, but its
    // scroll speed is zero, so no state carries over and equal seeds must give equal results.
    auto run = [&](int32_t seed)
    {
        ParticleSystemSettings settings;
        settings.randomSeed = seed;
        NoiseParticles particles(8);
        RunNoise(noise, settings, particles);
        return particles.AnimatedCopy();
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(ParticleNoiseUpdate, TheScrollAdvancesEvenWhenTheQualityIsOutOfRange)
{
    ParticleSystemSettings settings;
    NoiseParticles particles(5);
    NoiseModule noise;
    NoiseConstant(noise.scrollSpeed, 2.0f);
    // Scroll speed 2 times a step of 0.5 moves the offset from 0 to 1.
    noise.Update(settings, particles.arrays, 0, 5, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(noise.scrollOffset, 1.0f);
    const std::vector<float> first = particles.AnimatedCopy();

    // A quality set after loading reaches the update as it is: one error per update, no velocity.
    particles.ClearAnimated();
    // Assigned directly, so neither the setter nor CheckConsistency gets to clamp it.
    noise.quality = 5;
    {
        LogCapture log;
        noise.Update(settings, particles.arrays, 0, 5, 1.0f, 0.5f);
        noise.Update(settings, particles.arrays, 0, 5, 1.0f, 0.5f);
        ASSERT_EQ(log.Messages().size(), 2u);
        EXPECT_EQ(log.Messages()[0].message, kNoiseDimensionsError);
        EXPECT_EQ(log.Count(kLogTypeError), 2u);
    }
    // Both failing updates still scrolled: 1 + 2 * (2 * 0.5) = 3.
    EXPECT_FLOAT_EQ(noise.scrollOffset, 3.0f);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(particles.Animated(i), Vector3f(0.0f, 0.0f, 0.0f));
    // Through the setter the value is clamped, so the error does not repeat.
    noise.SetQuality(5);
    LogCapture log;
    noise.Update(settings, particles.arrays, 0, 5, 1.0f, 0.5f);
    EXPECT_TRUE(log.Messages().empty());
    // 15 entries are three axes of five particles; at least one has to be non-zero now that the
    // quality is valid again.
    EXPECT_NE(particles.AnimatedCopy(), std::vector<float>(15, 0.0f));
    // The offset restarts with the random sequences.
    noise.ResetRandomSeed();
    EXPECT_EQ(noise.scrollOffset, 0.0f);
    (void)first;
}

TEST(ParticleNoiseUpdate, JobsTakeAtMost500ParticlesInWholeGroupsOfFour)
{
    struct Case
    {
        // Ranges are half-open. The job count is the particle count divided by 500, rounded up,
        // and each job but the last gets the same number of whole groups. For 1001: 3 jobs, 251
        // groups, 84 groups per job, so 336 particles each and 329 for the last.
        size_t from, to;
        std::vector<std::pair<uint32_t, uint32_t>> jobs;
    } cases[] = {
        {0, 7, {{0, 7}}},
        {12, 16, {{12, 16}}},
        {0, 500, {{0, 500}}},
        {0, 501, {{0, 252}, {252, 501}}},
        {0, 1001, {{0, 336}, {336, 672}, {672, 1001}}},
    };
    NoiseParticles particles(1001);
    NoiseModule noise;
    for (const Case& c : cases)
    {
        NoiseJobData jobs[8];
        const uint32_t count = noise.PlanJobs(9, particles.arrays, c.from, c.to, jobs, 8);
        ASSERT_EQ(count, c.jobs.size()) << c.to;
        // The field offsets are the first three draws of a generator seeded with the seed given to
        // PlanJobs. Every job must hold the same three, or the field would jump where one job's
        // particles end and the next one's begin.
        Rand random(9);
        const float o0 = random.GetFloat(), o1 = random.GetFloat(), o2 = random.GetFloat();
        for (uint32_t k = 0; k < count; ++k)
        {
            EXPECT_EQ(jobs[k].beginIndex, c.jobs[k].first) << c.to;
            EXPECT_EQ(jobs[k].endIndex, c.jobs[k].second) << c.to;
            EXPECT_EQ(jobs[k].offsetRandom[0], o0);
            EXPECT_EQ(jobs[k].offsetRandom[1], o1);
            EXPECT_EQ(jobs[k].offsetRandom[2], o2);
        }
    }
    NoiseJobData none[1];
    // An empty range plans no jobs.
    EXPECT_EQ(noise.PlanJobs(9, particles.arrays, 4, 4, none, 1), 0u);
}

TEST(ParticleNoiseUpdate, AJobWritesOnlyItsOwnParticles)
{
    // Particles 12..15 of 20: the others keep their values, and the job's particles get what a
    // run over all 20 gives them.
    ParticleSystemSettings settings;
    NoiseParticles particles(20);
    NoiseModule noise;
    noise.Update(settings, particles.arrays, 0, 20, 0.0f, 0.02f);
    const std::vector<float> all = particles.AnimatedCopy();
    particles.ClearAnimated();
    // The end is exclusive, so particles 13 and 14 are updated. The range starts in the middle of
    // a group of four: 12 and 15 belong to the same group and must still stay at zero.
    noise.Update(settings, particles.arrays, 13, 15, 0.0f, 0.02f);
    for (size_t i = 0; i < 20; ++i)
        for (int a = 0; a < 3; ++a)
        {
            const float expected = (i == 13 || i == 14) ? all[size_t(a) * 20 + i] : 0.0f;
            EXPECT_EQ(particles.arrays.animatedVelocity[a][i], expected) << i;
        }
}

TEST_F(ParticleNoiseJobs, TheJobbedResultEqualsASingleThreadedRun)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 12;
    for (bool separate : {false, true})
        for (int32_t quality : {0, 1, 2})
        {
            NoiseModule noise;
            noise.quality = quality;
            noise.separateAxes = separate;
            noise.octaves = 3;
            noise.remapEnabled = true;
            // Picks a value per particle between two constants, which brings the particles' own
            // random seeds into the comparison as well.
            noise.strength.minMaxState = kMMCTwoConstants;
            noise.strength.scalar = 2.0f;
            noise.strength.BuildOptimizedCurves();
            NoiseConstant(noise.strengthY, 0.5f);
            NoiseConstant(noise.scrollSpeed, 1.0f);
            NoiseParticles jobbed(5003), serial(5003);
            // Must run before PlanJobs below: it moves the module's scroll offset to 1 * 0.1, and
            // the serial run has to be planned at that same offset to give equal velocities.
            noise.Update(settings, jobbed.arrays, 0, 5003, 0.0f, 0.1f);
            NoiseJobData jobs[16];
            const uint32_t count = noise.PlanJobs(12, serial.arrays, 0, 5003, jobs, 16);
            // 5003 / 500 rounded up is 11. The 1251 groups split into 114 per job, so ten jobs
            // take 456 particles and the last takes 443, ending in an incomplete group.
            EXPECT_EQ(count, 11u);
            // Backwards, so an overlap of two jobs would show.
            for (uint32_t k = count; k-- > 0;)
                NoiseModule::RunJob(jobs[k]);
            EXPECT_EQ(jobbed.AnimatedCopy(), serial.AnimatedCopy()) << quality << separate;
        }
}

TEST_F(ParticleNoiseJobs, ManyJobsTakeTheirArraysFromTheHeapAndStillCoverEveryParticleOnce)
{
    // 40,001 particles: 81 jobs, more than the stack arrays hold.
    ParticleSystemSettings settings;
    NoiseModule noise;
    NoiseParticles jobbed(40001), serial(40001);
    noise.Update(settings, jobbed.arrays, 0, 40001, 0.0f, 0.02f);
    std::vector<NoiseJobData> jobs(100);
    // Seed 0 has to equal the randomSeed of default settings, which the jobbed run above uses;
    // otherwise the two fields would differ.
    const uint32_t count = noise.PlanJobs(0, serial.arrays, 0, 40001, jobs.data(), 100);
    // 40001 / 500 rounded up is 81: eighty jobs of 496 particles and a last one of 321.
    EXPECT_EQ(count, 81u);
    for (uint32_t k = 0; k < count; ++k)
        NoiseModule::RunJob(jobs[k]);
    EXPECT_EQ(jobbed.AnimatedCopy(), serial.AnimatedCopy());
}

// --- External forces -----------------------------------------------------------------------------

namespace
{
// A system at the origin with four particles and everything the wind module's Update takes. Tests
// fill the state through Snapshot, run the module and then read the velocities.
struct WindCase
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    NoiseParticles particles{4};
    ExternalForcesModule module;

    WindCase()
    {
        settings.moveWithTransform = 1;
        // These bounds, not the particles' positions, decide whether a spherical zone is
        // considered at all, so a test can place a particle outside them on purpose.
        state.boundsMin = Vector3f(-1.0f, -1.0f, -1.0f);
        state.boundsMax = Vector3f(1.0f, 1.0f, 1.0f);
        for (size_t i = 0; i < 4; ++i)
            particles.SetPosition(i, Vector3f(0.0f, 0.0f, 0.0f));
    }
    void Snapshot(const WindZoneRecord& zone, float time = 0.0f)
    {
        // PrepareSources takes an array of zone pointers and fills the state. Update is handed
        // that state and not the zone, so the tests call Snapshot again after changing a zone.
        const WindZoneRecord* zones[1] = {&zone};
        ExternalForcesModule::PrepareSources(state, zones, 1, time);
    }
    Vector3f Velocity(size_t i) const
    {
        const ParticleArrays& p = particles.arrays;
        return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
    }
};

void ExpectWind(const Vector3f& actual, const Vector3f& expected)
{
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(actual[a], expected[a], 1e-5f) << a;
}
} // namespace

TEST(ParticleExternalForces, ADirectionalZonePushesAlongItsForwardAxis)
{
    WindCase wind;
    WindZoneRecord zone;
    zone.forward = Vector3f(0.0f, 0.0f, 1.0f);
    zone.strength = 2.0f;
    wind.Snapshot(zone);
    wind.module.Update(wind.settings, wind.state, wind.particles.arrays, 0, 4, 0.5f);
    for (size_t i = 0; i < 4; ++i)
        ExpectWind(wind.Velocity(i), Vector3f(0.0f, 0.0f, 1.0f));
    // With multiplier 0 the second update adds nothing, and the velocity stays at the 2 * 0.5 = 1
    // of the first.
    wind.module.multiplier = 0.0f;
    wind.module.Update(wind.settings, wind.state, wind.particles.arrays, 0, 4, 0.5f);
    ExpectWind(wind.Velocity(0), Vector3f(0.0f, 0.0f, 1.0f));
    // A local system takes the direction through its world-to-local matrix, scale included.
    WindCase local;
    local.settings.moveWithTransform = 0;
    // The scale is not taken out of the direction: strength 2 * step 0.5 * scale 2 gives 2, twice
    // the world-space result.
    local.state.worldToLocal.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    local.Snapshot(zone);
    local.module.Update(local.settings, local.state, local.particles.arrays, 0, 4, 0.5f);
    ExpectWind(local.Velocity(3), Vector3f(0.0f, 0.0f, 2.0f));
}

TEST(ParticleExternalForces, ASphericalZonePullsFadingToItsRadius)
{
    struct Case
    {
        // At distance 5 of radius 10 the pull is 0.75, matching 1 - (5 / 10)^2, and it points at
        // the centre: (3, 0, 4) has direction (0.6, 0, 0.8). It is zero at the radius and beyond.
        // At the centre there is no direction to normalise, and the result must be zero, not NaN.
        Vector3f particle;
        Vector3f expected; // per second
    } cases[] = {
        {Vector3f(0.0f, 0.0f, 5.0f), Vector3f(0.0f, 0.0f, -0.75f)},
        {Vector3f(3.0f, 0.0f, 4.0f), Vector3f(-0.6f * 0.75f, 0.0f, -0.8f * 0.75f)},
        {Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, 0.0f)},
        {Vector3f(0.0f, 0.0f, 14.0f), Vector3f(0.0f, 0.0f, 0.0f)},
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)},
    };
    const float dt = 0.25f;
    for (const Case& c : cases)
    {
        WindCase wind;
        wind.particles.SetPosition(1, c.particle);
        WindZoneRecord zone;
        zone.mode = 1;
        zone.radius = 10.0f;
        zone.strength = 1.0f;
        zone.position = Vector3f(0.0f, 0.0f, 0.0f);
        wind.Snapshot(zone);
        // Updates particle 1 alone, so particle 0 must keep its zero velocity.
        wind.module.Update(wind.settings, wind.state, wind.particles.arrays, 1, 2, dt);
        ExpectWind(wind.Velocity(1), c.expected * dt);
        ExpectWind(wind.Velocity(0), Vector3f(0.0f, 0.0f, 0.0f));
    }
    // A sphere that does not reach the previous bounds is skipped, particles inside it included.
    WindCase far;
    WindZoneRecord zone;
    zone.mode = 1;
    zone.radius = 10.0f;
    // The sphere reaches down to z = 11.5 - 10 = 1.5, just short of the bounds' upper face at 1.
    // The particle at z = 11 is half a unit from the centre and would be pulled if its own
    // position were tested.
    zone.position = Vector3f(0.0f, 0.0f, 11.5f);
    far.particles.SetPosition(0, Vector3f(0.0f, 0.0f, 11.0f));
    far.Snapshot(zone);
    far.module.Update(far.settings, far.state, far.particles.arrays, 0, 4, 1.0f);
    ExpectWind(far.Velocity(0), Vector3f(0.0f, 0.0f, 0.0f));
    // Radius 0 never acts; other kinds push nothing.
    zone.position = Vector3f(0.0f, 0.0f, 0.0f);
    // Nothing resets the velocities between these updates, so the closing check sees the sum of
    // the zero-radius run and the mode 7 run.
    zone.radius = 0.0f;
    far.Snapshot(zone);
    far.module.Update(far.settings, far.state, far.particles.arrays, 0, 4, 1.0f);
    zone.mode = 7;
    zone.radius = 10.0f;
    far.Snapshot(zone);
    far.module.Update(far.settings, far.state, far.particles.arrays, 0, 4, 1.0f);
    ExpectWind(far.Velocity(0), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST(ParticleExternalForces, ThePulseGustsAroundTheMainStrength)
{
    // At time 0 all three cosines are 1, so the factor is 1 + 3 * 0.333 = 1.999 and not quite 2.
    // With magnitude 0, checked next, the main strength comes back exactly.
    EXPECT_NEAR(WindPulseStrength(3.0f, 1.0f, 1.0f, 0.0f), 3.0f * 1.999f, 1e-5f);
    EXPECT_EQ(WindPulseStrength(3.0f, 0.0f, 1.0f, 12.5f), 3.0f);
    // At time 1 with frequency 1: theta pi.
    const float pi = 3.14159265f;
    // The cosines are -1, about 0.383 and about 0.988. Their sum 0.370 times 0.333 and the
    // magnitude 0.5 adds 0.062, which gives about 2.123.
    EXPECT_NEAR(WindPulseStrength(2.0f, 0.5f, 1.0f, 1.0f),
                2.0f * (1.0f + 0.5f * (std::cos(pi) + std::cos(0.375f * pi) + std::cos(0.05f * pi)) * 0.333f),
                1e-5f);
    WindCase wind;
    WindZoneRecord zone;
    zone.strength = 2.0f;
    zone.pulseMagnitude = 1.0f;
    zone.pulseFrequency = 1.0f;
    wind.Snapshot(zone, 0.0f);
    ASSERT_EQ(wind.state.externalForces.size(), 1u);
    // The pulse is evaluated when the sources are prepared, so the stored strength already
    // contains the gust for that time.
    EXPECT_NEAR(wind.state.externalForces[0].strength, 2.0f * 1.999f, 1e-5f);
    ExternalForcesModule::ReleaseFrameData(wind.state);
    EXPECT_TRUE(wind.state.externalForces.empty());
    // Releasing a state that is already empty has to be allowed.
    ExternalForcesModule::ReleaseFrameData(wind.state);
}

using ParticleFieldPass = ParticleEngineTest;

TEST_F(ParticleFieldPass, RegisteredWindReachesTheModulePassBeforeTheLimit)
{
    ParticleSystem& system = MakeSystem("Windy");
    // Without emission the system keeps just the five particles given to it below.
    system.GetEmissionModule().SetEnabled(false);
    system.GetSettings().moveWithTransform = 1;
    GiveParticles(system, 5);
    ParticleArrays& p = system.GetParticles();
    for (size_t i = 0; i < 5; ++i)
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = p.velocity[a][i] = 0.0f;
    WindZoneRecord zone;
    // The length of forward counts: 3 * strength 10 * step 0.1 gives the speed of 3 that the limit
    // then cuts.
    zone.forward = Vector3f(0.0f, 3.0f, 0.0f);
    zone.strength = 10.0f;
    // The zone is a local variable registered by address, so it has to be unregistered before this
    // test ends.
    RegisterWindZone(&zone);
    system.GetExternalForcesModule().SetEnabled(true);
    ClampVelocityModule& clamp = system.GetClampVelocityModule();
    clamp.SetEnabled(true);
    clamp.magnitude.minMaxState = kMMCScalar;
    clamp.magnitude.scalar = 1.0f;
    clamp.magnitude.BuildOptimizedCurves();
    system.PrepareUpdate(0.1f);
    // Compared with the size of the global zone list and not with 1, so the check does not assume
    // that this zone is the only one registered.
    EXPECT_EQ(system.GetState().externalForces.size(), GetWindZones().size());
    // Wind must come before the limit inside this call. In the opposite order the limit would see
    // a velocity of zero and the particles would leave with 3.
    system.ModulesBeforeIntegration(0, 5, 0.1f);
    UnregisterWindZone(&zone);
    system.ReleaseJobFrameData();
    EXPECT_TRUE(system.GetState().externalForces.empty());
    // The wind gives 3 along +Y, which the limit brings to 1.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(p.velocity[0][i], 0.0f, 1e-5f);
        EXPECT_NEAR(p.velocity[1][i], 1.0f, 1e-4f);
    }
}

TEST_F(ParticleFieldPass, NoiseRunsInTheModulePassAndStoredValuesAreChecked)
{
    ParticleSystem& system = MakeSystem("Turbulent");
    system.GetEmissionModule().SetEnabled(false);
    GiveParticles(system, 6);
    ParticleArrays& p = system.GetParticles();
    system.GetNoiseModule().SetEnabled(true);
    system.ModulesBeforeIntegration(0, 6, 0.1f);
    float moved = 0.0f;
    // Absolute values are summed so that opposite velocities cannot cancel to zero.
    for (size_t i = 0; i < 6; ++i)
        for (int a = 0; a < 3; ++a)
            moved += std::fabs(p.animatedVelocity[a][i]);
    EXPECT_GT(moved, 0.0f);

    NoiseModule& noise = system.GetNoiseModule();
    // Direct assignment gets past the clamping setters. The values are then written and read into
    // a second system, which must end up with the clamped ones: 100000, 2 and 1.
    noise.frequency = 250000.0f;
    noise.quality = 7;
    noise.octaves = 0;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(system);
    ParticleSystem& read = MakeSystem("Read");
    TransferTest::ReadFromBytes(read, bytes, false);
    EXPECT_EQ(read.GetNoiseModule().frequency, 100000.0f);
    EXPECT_EQ(read.GetNoiseModule().quality, 2);
    EXPECT_EQ(read.GetNoiseModule().octaves, 1);
    // The enabled flag travels with the stored form too; a new module starts out disabled.
    EXPECT_TRUE(read.GetNoiseModule().GetEnabled());
}
