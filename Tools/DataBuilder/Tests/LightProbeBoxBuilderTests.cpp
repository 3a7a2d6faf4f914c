// The builder's baked box of light probes: a valid tetrahedralization whose walk gives every
// position inside the box its barycentric weights and every position outside the weights of the
// hull triangle moved out along its rays, and whose baked coefficients interpolate linearly.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Builds one box of eight probes with coefficients known in advance. Every test then checks the
// finished LightProbes object through its own data, walk and blending.
class LightProbeBoxBuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs,
        // so m_Probes may be null there.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // Coefficient 0 of channel 0 holds the corner's x, so blending it interpolates x.
        SphericalHarmonicsL2 corners[8];
        for (int i = 0; i < 8; ++i)
        {
            corners[i].Clear();
            // Bit 0 of the corner index picks the side in x: even corners get 1 - 2 = -1 and odd
            // ones 1 + 2 = 3. This must match the corner order of MakeBoxLightProbes, or the
            // blended value stops following x.
            corners[i].GetCoefficient(0, 0) = kCentre.x + ((i & 1) ? kHalf.x : -kHalf.x);
        }
        m_Probes = MakeBoxLightProbes(kCentre, kHalf, corners);
        ASSERT_NE(m_Probes, nullptr);
    }
    void TearDown() override
    {
        // The probes go before the engine that they were created under is stopped.
        if (m_Probes != nullptr)
            DestroyObjectImmediate(m_Probes);
        StopTestEngine();
    }
    // With these half extents the box spans x -1 to 3, y 1 to 3 and z -2 to 1. The three extents
    // differ, so mixed-up axes show in the results.
    static constexpr Vector3f kCentre{1.0f, 2.0f, -0.5f};
    static constexpr Vector3f kHalf{2.0f, 1.0f, 1.5f};
    LightProbes* m_Probes = nullptr;
};
} // namespace

TEST_F(LightProbeBoxBuilderTest, TheTetrahedralizationIsCompleteAndValid)
{
    const LightProbeData& data = m_Probes->GetData();
    EXPECT_EQ(data.GetProbeCount(), 8);
    EXPECT_EQ(data.hullRays.size(), 8u);
    // Six tetrahedra fill the box, and each of its six faces gives two hull triangles with one
    // outer cell each, 18 cells in all.
    ASSERT_EQ(data.GetTetrahedronCount(), 6 + 12);
    int32_t badCell = -1;
    EXPECT_TRUE(data.IsTetrahedralizationValid(badCell)) << badCell;
    for (int32_t c = 0; c < data.GetTetrahedronCount(); ++c)
    {
        const Tetrahedron& cell = data.tetrahedra[size_t(c)];
        // Inner cells come first, 0 to 5. An outer cell, 6 to 17, has only three probes and marks
        // itself with a negative fourth index.
        EXPECT_EQ(cell.indices[3] < 0, c >= 6) << c;
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(cell.neighbors[i], c) << "every face of cell " << c << " leads to another cell";
    }
    EXPECT_STREQ(m_Probes->GetName(), "Box Light Probes");
}

TEST_F(LightProbeBoxBuilderTest, InsideTheWeightsAreBarycentricAndTheCoefficientsInterpolate)
{
    const LightProbeData& data = m_Probes->GetData();
    const Vector3f positions[] = {kCentre, kCentre + Vector3f(1.5f, 0.5f, -1.0f),
                                  kCentre + Vector3f(-1.9f, -0.9f, 1.4f),
                                  kCentre + Vector3f(0.3f, 0.9f, 0.2f)};
    // Starts 0 and 5 are inner cells, 11 and 17 outer ones: the walk must end in the box wherever
    // it begins.
    for (int32_t start : {0, 5, 11, 17})
        for (const Vector3f& p : positions)
        {
            SCOPED_TRACE(testing::Message() << start << ": " << p.x << " " << p.y << " " << p.z);
            const LightProbeInterpolation found = m_Probes->Interpolate(p, start);
            ASSERT_GE(found.tetrahedron, 0);
            ASSERT_LT(found.tetrahedron, 6) << "an inner cell";
            const Tetrahedron& cell = data.tetrahedra[size_t(found.tetrahedron)];
            Vector3f blended(0, 0, 0);
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                // A position on a face shared by two cells has a zero weight, which rounding can
                // push slightly below zero.
                EXPECT_GE(found.weights[i], -1e-5f);
                sum += found.weights[i];
                blended += data.positions[size_t(cell.indices[i])] * found.weights[i];
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f);
            EXPECT_NEAR(Magnitude(blended - p), 0.0f, 1e-4f);
            SphericalHarmonicsL2 sh;
            m_Probes->BlendCoefficients(found, sh);
            // For the second position x is 2.5, so the corners at x = 3 must weigh 0.875 together
            // and those at -1 the other 0.125: 2.625 - 0.125 = 2.5.
            EXPECT_NEAR(sh.GetCoefficient(0, 0), p.x, 1e-4f) << "the corners' x, blended";
        }
}

TEST_F(LightProbeBoxBuilderTest, OutsideTheWeightsBelongToTheHullTriangleMovedOutAlongItsRays)
{
    const LightProbeData& data = m_Probes->GetData();
    // The first three positions lie beyond a single face (+x, +y, -z). The last is 1 past the box
    // on all three axes, beyond a corner.
    const Vector3f positions[] = {kCentre + Vector3f(4.0f, 0.2f, 0.1f), kCentre + Vector3f(-0.5f, 3.0f, 0.4f),
                                  kCentre + Vector3f(0.2f, -0.3f, -5.0f),
                                  kCentre + Vector3f(3.0f, 2.0f, 2.5f)};
    for (const Vector3f& p : positions)
    {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        const LightProbeInterpolation found = m_Probes->Interpolate(p, 0);
        // This also keeps the index below from being negative.
        ASSERT_GE(found.tetrahedron, 6) << "an outer cell";
        const Tetrahedron& cell = data.tetrahedra[size_t(found.tetrahedron)];
        EXPECT_GE(found.rayParameter, 0.0f);
        EXPECT_EQ(found.weights[3], 0.0f);
        Vector3f moved(0, 0, 0);
        float sum = 0.0f;
        // Only three probes are read, since the fourth index of an outer cell is negative and
        // would become a huge size_t.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(found.weights[i], -1e-4f);
            sum += found.weights[i];
            const size_t probe = size_t(cell.indices[i]);
            // Each hull probe slides along its own ray by the same rayParameter, and the weights
            // then pick the point within the moved triangle.
            moved += (data.positions[probe] + data.hullRays[probe] * found.rayParameter) * found.weights[i];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
        EXPECT_NEAR(Magnitude(moved - p), 0.0f, 2e-3f) << "the position lies in the moved triangle";
    }
}
