// The kit's precompute: the ray-triangle test, form factors against the analytic value of two
// facing squares, reciprocity and conservation in a closed box, occlusion, and sky and light
// visibility under a roof.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/GIKit/ScenePrecompute.h"

namespace
{
using gikit::SceneQuad;

// A unit square at height y facing up (or down).
SceneQuad Horizontal(float y, bool up, float size = 1.0f, float offset = 0.0f)
{
    if (up)
        return SceneQuad{{offset, y, offset + size}, {size, 0, 0}, {0, 0, -size}};
    return SceneQuad{{offset, y, offset}, {size, 0, 0}, {0, 0, size}};
}

TEST(GIKitPrecompute, RayTriangleCases)
{
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    struct Case
    {
        float origin[3], direction[3], maxT;
        bool hit;
    };
    const Case cases[] = {
        {{0.2f, 0.2f, 1}, {0, 0, -1}, 10, true},    // straight through
        {{0.8f, 0.8f, 1}, {0, 0, -1}, 10, false},   // outside the hypotenuse
        {{0.2f, 0.2f, -1}, {0, 0, -1}, 10, false},  // triangle behind the origin
        {{0.2f, 0.2f, 1}, {0, 0, -1}, 0.5f, false}, // beyond the segment
        {{0.2f, 0.2f, 1}, {1, 0, 0}, 10, false},    // parallel
        {{0.2f, 0.2f, -1}, {0, 0, 1}, 10, true},    // from the back side
    };
    for (const Case& t : cases)
        EXPECT_EQ(gikit::RayHitsTriangle(t.origin, t.direction, t.maxT, a, b, c), t.hit)
            << t.origin[0] << " " << t.origin[2] << " " << t.maxT;
}

TEST(GIKitPrecompute, FacingSquaresMatchTheAnalyticFormFactor)
{
    gikit::PrecomputeSettings settings;
    settings.samplesPerSide = 8;
    const gikit::SystemSolveData data = gikit::PrecomputeScene({Horizontal(0, true), Horizontal(1, false)}, settings);
    ASSERT_EQ(data.clusterCount, 2u);
    // Two coaxial unit squares one unit apart: 0.19982.
    EXPECT_NEAR(data.formFactors[0 * 2 + 1], 0.1998f, 0.01f);
    EXPECT_NEAR(data.formFactors[1 * 2 + 0], 0.1998f, 0.01f);
    EXPECT_EQ(data.formFactors[0], 0.0f);
    EXPECT_FLOAT_EQ(data.normals[1], 1.0f);
    EXPECT_FLOAT_EQ(data.normals[4], -1.0f);
    // Each sees the other's square in part of its hemisphere; the rest is open sky.
    EXPECT_NEAR(data.skyVisibility[0], 1.0f - 0.1998f, 0.03f);
    EXPECT_EQ(data.outputWidth, 2 * settings.texelsPerQuad);
    EXPECT_EQ(data.outputTexelClusters[size_t(settings.texelsPerQuad)], 1);
}

TEST(GIKitPrecompute, ClosedBoxConservesAndReciprocates)
{
    // The six inner faces of a 1 x 2 x 1 box, normals inwards.
    const std::vector<SceneQuad> box = {
        {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}},  // floor, up
        {{0, 2, 0}, {1, 0, 0}, {0, 0, 1}},   // ceiling, down
        {{0, 0, 0}, {0, 2, 0}, {0, 0, 1}},   // x = 0, +x... (2 tall)
        {{1, 0, 0}, {0, 0, 1}, {0, 2, 0}},   // x = 1, -x
        {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}},   // z = 0, +z
        {{0, 0, 1}, {0, 2, 0}, {1, 0, 0}},   // z = 1, -z
    };
    gikit::PrecomputeSettings settings;
    settings.samplesPerSide = 6;
    const gikit::SystemSolveData data = gikit::PrecomputeScene(box, settings);
    const float areas[6] = {1, 1, 2, 2, 2, 2};
    for (uint32_t i = 0; i < 6; ++i)
    {
        float sum = 0.0f;
        for (uint32_t j = 0; j < 6; ++j)
        {
            sum += data.formFactors[i * 6 + j];
            EXPECT_NEAR(areas[i] * data.formFactors[i * 6 + j], areas[j] * data.formFactors[j * 6 + i], 0.02f)
                << i << " " << j;
        }
        EXPECT_NEAR(sum, 1.0f, 0.05f) << i;
        EXPECT_LT(data.skyVisibility[i], 0.05f) << i;
        EXPECT_EQ(data.lightVisibility[i], 0.0f) << i;
    }
}

TEST(GIKitPrecompute, OccluderBlocksFormFactorSkyAndLight)
{
    // A floor, a larger roof between it and a ceiling panel.
    const std::vector<SceneQuad> scene = {Horizontal(0, true), Horizontal(1, false),
                                          Horizontal(0.5f, true, 3.0f, -1.0f)};
    gikit::PrecomputeSettings settings;
    const gikit::SystemSolveData data = gikit::PrecomputeScene(scene, settings);
    EXPECT_EQ(data.formFactors[0 * 3 + 1], 0.0f);
    EXPECT_EQ(data.lightVisibility[0], 0.0f);
    EXPECT_LT(data.skyVisibility[0], 0.5f);
    // The roof's top sees the light from above except under the ceiling panel: 4 of its 16 points.
    EXPECT_EQ(data.lightVisibility[2], 0.75f);
    EXPECT_NEAR(data.skyVisibility[2], 1.0f, 0.1f);
}
} // namespace
