/*
 * Checks the numbers that decide how one light is drawn in deferred shading: its bake class, its
 * stencil bits for excluded layers, and the plan of passes built from them. The first test covers
 * the functions that derive the class and the bits; the other two set such values by hand in
 * DeferredLightInputs and compare the returned plan field by field. No device is set up, so only
 * the planned state is tested, not its effect on pixels.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/Math/Vector4f.h"
#include "Runtime/RenderLoops/DeferredClassification.h"
#include "Runtime/RenderLoops/DeferredLightPlan.h"

namespace
{
// A failure is reported at a line inside this helper, so the text in what is needed to tell which
// vector of which pass was wrong.
void ExpectVector(const Vector4f& got, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, expected.x) << what;
    EXPECT_FLOAT_EQ(got.y, expected.y) << what;
    EXPECT_FLOAT_EQ(got.z, expected.z) << what;
    EXPECT_FLOAT_EQ(got.w, expected.w) << what;
}
} // namespace

TEST(DeferredLightPlan, BakeClassAndLayerBits)
{
    EXPECT_EQ(CalculateLightBakeClass(3, -1, 0), 2) << "area lights";
    // A second argument of -1 wins over the third. In the two cases after it, where the second is
    // 0 or more, the third decides: 1 gives class 1 and 0 gives class 2.
    EXPECT_EQ(CalculateLightBakeClass(2, -1, 1), 0) << "not baked";
    EXPECT_EQ(CalculateLightBakeClass(2, 0, 1), 1) << "mixed";
    EXPECT_EQ(CalculateLightBakeClass(0, 4, 0), 2);
    LayerStencilBits layers;
    // The lowest excluded layer takes the highest bit: layer 3 gets stencil bit 3 and layer 8 gets
    // bit 2, hence the 1 << 2 expected below for a light that leaves out layer 8.
    layers.Build((1u << 3) | (1u << 8));
    EXPECT_EQ(CalculateLightLayerStencilBits(0xFFFFFFFFu, layers), 0u) << "culling mask -1";
    EXPECT_EQ(CalculateLightLayerStencilBits(~(1u << 8), layers), 1u << 2);
    EXPECT_EQ(CalculateLightLayerStencilBits(~((1u << 3) | (1u << 9)), layers), 1u << 3)
        << "layer 9 has no stencil bit";
}

// The shape: a directional light is always a quad; a local light reaching both planes too; one
// reaching the near plane alone draws its back faces (front culling, depth Greater) without marking;
// one reaching neither is marked first, with compare Always when no layer is excluded.
TEST(DeferredLightPlan, ShapeCullingDepthAndMarking)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool nearPlane, farPlane;
        uint32_t layerBits;
        bool asQuad, screenQuad, mark;
        int32_t cull;
        uint8_t depthFunc;
    };
    // When the near plane cuts a volume its front faces may be clipped away, so the back faces are
    // drawn instead and compared with Greater, which keeps surfaces lying in front of them. The
    // area row shows that asQuad and drawsScreenQuad are separate answers: it is false for the
    // first and true for the second.
    const Case cases[] = {
        {"directional", 1, false, false, 0, true, true, false, kCullBack, 4},
        {"point, both planes", 2, true, true, 0, true, true, false, kCullBack, 4},
        {"point, near plane", 2, true, false, 0, false, false, false, kCullFront, 5},
        {"spot, far plane", 0, false, true, 0, false, false, false, kCullBack, 4},
        {"point, inside", 2, false, false, 0, false, false, true, kCullBack, 4},
        {"spot, inside, layers", 0, false, false, 0x5, false, false, true, kCullBack, 4},
        {"area", 3, false, false, 0, false, true, false, kCullBack, 4},
    };
    for (const Case& c : cases)
    {
        DeferredLightInputs inputs;
        inputs.lightType = c.type;
        // Area lights always come out as class 2 in the bake class test, so that row uses the same
        // class here.
        inputs.bakeClass = c.type == 3 ? 2 : 0;
        inputs.reachesNear = c.nearPlane;
        inputs.reachesFar = c.farPlane;
        inputs.layerBits = c.layerBits;
        const DeferredLightPlan plan = PlanDeferredLight(inputs);
        EXPECT_EQ(plan.asQuad, c.asQuad) << c.name;
        EXPECT_EQ(plan.drawsScreenQuad, c.screenQuad) << c.name;
        EXPECT_EQ(plan.markVolume, c.mark) << c.name;
        EXPECT_EQ(plan.passes[0].cullMode, c.cull) << c.name;
        EXPECT_EQ(plan.passes[0].depth.depthFunc, c.depthFunc) << c.name;
        EXPECT_EQ(plan.passes[0].depth.depthWrite, 0) << c.name;
        if (!c.mark)
            continue;
        EXPECT_EQ(plan.markStencil.frontFunc, c.layerBits != 0 ? 6 : 8) << c.name << ": NotEqual or Always";
        EXPECT_EQ(plan.markStencil.writeMask, 0x10) << c.name;
        // Where both faces of the volume are rasterised, a surface inside it fails depth against
        // the back face alone and is inverted once, which sets the mark. A surface in front of the
        // volume fails twice and ends unchanged; one behind it never fails.
        EXPECT_EQ(plan.markStencil.frontZFail, 5) << c.name << ": depth failures invert the mark";
        EXPECT_EQ(plan.markReference, 0xC0 | c.layerBits) << c.name;
        EXPECT_EQ(plan.passes[0].stencilReference, 0x90) << c.name;
        // Layer bits are in the read mask but not in the reference, so they have to be 0 to match:
        // with bits 0x5 the mask is 0x95 and the reference 0x90.
        EXPECT_EQ(plan.passes[0].stencil.readMask, 0x90 | c.layerBits) << c.name;
        // Limiting writes to 0x10 lets the clearing remove the mark while the layer bits and 0x80
        // and 0x40 stay in place.
        EXPECT_EQ(plan.passes[0].stencil.writeMask, 0x10) << c.name;
        EXPECT_EQ(plan.passes[0].stencil.frontPass, 1) << c.name << ": the mark is cleared";
    }
}

// Bake class 1 lights pixels with 0x80 and 0x40 only; class 2 draws twice, the second pass moving
// the fade's z and w from "_LightShadowData" into "vexel_LightmapFade"; HDR blends One / One.
TEST(DeferredLightPlan, BakeClassesPickTheirPassesStencilAndFade)
{
    // The same inputs object serves all three plans, so the fade and strength set here carry over,
    // and hdr stays true once it is switched on.
    DeferredLightInputs inputs;
    inputs.lightType = 2;
    inputs.fade = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    inputs.shadowStrength = 0.75f;
    inputs.bakeClass = 1;
    DeferredLightPlan plan = PlanDeferredLight(inputs);
    ASSERT_EQ(plan.passCount, 1);
    EXPECT_FALSE(plan.markVolume) << "only class 0 lights are marked";
    EXPECT_EQ(plan.passes[0].stencilReference, 0xC0);
    EXPECT_EQ(plan.passes[0].stencil.readMask, 0xC0);
    EXPECT_EQ(plan.passes[0].stencil.frontFunc, 3) << "Equal";
    EXPECT_EQ(plan.passes[0].srcBlend, 2);
    EXPECT_EQ(plan.passes[0].dstBlend, 0);

    inputs.bakeClass = 2;
    inputs.hdr = true;
    plan = PlanDeferredLight(inputs);
    // Stops the test on a wrong count, before the second pass is looked at.
    ASSERT_EQ(plan.passCount, 2);
    EXPECT_EQ(plan.passes[0].stencilReference, 0xC0);
    EXPECT_EQ(plan.passes[1].stencilReference, 0x80);
    EXPECT_EQ(plan.passes[1].stencil.readMask, 0x80);
    ExpectVector(plan.passes[0].lightmapFade, Vector4f(0.1f, 0.2f, 0, 0), "first pass fade");
    // x is 1 - 0.75 = 0.25 from the shadow strength, not the fade's own 0.1, while y passes
    // through. The fade's z and w reach just one of the two vectors in each pass, the other
    // getting zeros.
    ExpectVector(plan.passes[0].lightShadowData, Vector4f(0.25f, 0.2f, 0.3f, 0.4f), "first pass shadow data");
    ExpectVector(plan.passes[1].lightmapFade, Vector4f(0.1f, 0.2f, 0.3f, 0.4f), "second pass fade");
    ExpectVector(plan.passes[1].lightShadowData, Vector4f(0.25f, 0.2f, 0, 0), "second pass shadow data");
    EXPECT_EQ(plan.passes[1].srcBlend, 1);
    EXPECT_EQ(plan.passes[1].dstBlend, 1);

    inputs.bakeClass = 0;
    plan = PlanDeferredLight(inputs);
    ASSERT_EQ(plan.passCount, 1);
    ExpectVector(plan.passes[0].lightmapFade, Vector4f(0.1f, 0.2f, 0, 0), "class 0 fade");
    ExpectVector(plan.passes[0].lightShadowData, Vector4f(0.25f, 0.2f, 0.3f, 0.4f), "class 0 shadow data");
}
