#include <gtest/gtest.h>
#include "Runtime/RenderLoops/DeferredReflectionPlan.h"

TEST(DeferredReflectionPlan, ReflectionBufferFormat)
{
    EXPECT_EQ(ChooseReflectionBufferFormat(true, true, true), 2);
    EXPECT_EQ(ChooseReflectionBufferFormat(true, false, true), 8) << "HDR without format 2";
    EXPECT_EQ(ChooseReflectionBufferFormat(true, false, false), 0);
    EXPECT_EQ(ChooseReflectionBufferFormat(false, true, true), 8);
}

// The camera at the origin looks down -z with its z axis +z (depth of p: (camera - p) . axis),
// near 0.3, far 100: a box holding the whole range is a quad without marking; a box around the
// camera short of the far plane draws its back faces without marking; a box in the middle of the
// view is marked and draws the marked pixels only; a blend distance of 0 is passed as 0.001.
TEST(DeferredReflectionPlan, ProbeBoxesByTheDepthRangeTheyCover)
{
    ReflectionProbeView view;
    view.cameraPosition = Vector3f(0, 0, 0);
    view.axis = Vector3f(0, 0, 2);
    view.nearPlane = 0.3f;
    view.farPlane = 100.0f;
    struct Case
    {
        const char* name;
        ReflectionProbeBox box;
        bool asQuad, mark, backFaces;
        uint8_t reference, readMask;
    };
    const Case cases[] = {
        {"holds the whole range",
         {Vector3f(0, 0, -50), Vector3f(60, 60, 60), 0.0f},
         true,
         false,
         false,
         0x80,
         0x80},
        {"holds the camera", {Vector3f(0, 0, -2), Vector3f(3, 3, 3), 0.0f}, false, false, true, 0x80, 0x80},
        {"in the middle", {Vector3f(0, 0, -40), Vector3f(2, 2, 2), 1.0f}, false, true, false, 0x90, 0x90},
        {"beyond the far plane",
         {Vector3f(0, 0, -99), Vector3f(2, 2, 2), 0.0f},
         false,
         false,
         false,
         0x80,
         0x80},
    };
    for (const Case& c : cases)
    {
        const ReflectionProbePlan plan = PlanReflectionProbe(c.box, view);
        EXPECT_EQ(plan.asQuad, c.asQuad) << c.name;
        EXPECT_EQ(plan.markVolume, c.mark) << c.name;
        EXPECT_EQ(plan.drawBackFaces, c.backFaces) << c.name;
        EXPECT_EQ(plan.stencilReference, c.reference) << c.name;
        EXPECT_EQ(plan.stencil.readMask, c.readMask) << c.name;
        EXPECT_EQ(plan.stencil.frontFunc, 3) << c.name;
        EXPECT_EQ(plan.stencil.frontPass, c.mark ? 1 : 0) << c.name << ": the mark is cleared";
        const float b = c.box.blendDistance;
        EXPECT_FLOAT_EQ(plan.boxScale.x, 2.0f * (c.box.extents.x + b)) << c.name;
        EXPECT_FLOAT_EQ(plan.blendValues.w, b > 0.0f ? b : 0.001f) << c.name;
    }
}

// Lower importance first; of equal importance the larger box first, so the smaller one blends
// over it.
TEST(DeferredReflectionPlan, ProbesOrderByImportanceThenLargerFirst)
{
    const Vector3f large(4, 4, 4), small(1, 2, 1);
    EXPECT_TRUE(CompareReflectionProbes(large, 0, small, 0));
    EXPECT_FALSE(CompareReflectionProbes(small, 0, large, 0));
    EXPECT_TRUE(CompareReflectionProbes(small, 0, large, 1)) << "importance decides first";
    EXPECT_FALSE(CompareReflectionProbes(large, 1, small, 0));
    EXPECT_FALSE(CompareReflectionProbes(large, 0, large, 0)) << "equal probes keep no order";
}
