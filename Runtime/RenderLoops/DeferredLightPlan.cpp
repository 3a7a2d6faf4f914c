/*
 * Turns a light's type, bake class, reach and culling mask into the stencil, depth, cull, blend
 * and fade values for drawing it. CalculateLightBakeClass and CalculateLightLayerStencilBits
 * supply two of the inputs, so they run before PlanDeferredLight. A point or spot light of class 0
 * that reaches neither clip plane gets a marking step first, and its lighting pass then tests and
 * clears that mark.
 */
#include "Runtime/RenderLoops/DeferredLightPlan.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/RenderLoops/DeferredClassification.h"

namespace
{
// Device codes: compare functions and stencil operations.
constexpr uint8_t kLightPlanEqual = 3;
constexpr uint8_t kLightPlanLessEqual = 4;
constexpr uint8_t kLightPlanGreater = 5;
constexpr uint8_t kLightPlanNotEqual = 6;
constexpr uint8_t kLightPlanAlways = 8;
constexpr uint8_t kLightPlanKeep = 0;
constexpr uint8_t kLightPlanZero = 1;
constexpr uint8_t kLightPlanInvert = 5;

void SetLightPlanFaces(GfxStencilStateDesc& stencil, uint8_t func, uint8_t pass, uint8_t fail, uint8_t zFail)
{
    stencil.frontFunc = stencil.backFunc = func;
    stencil.frontPass = stencil.backPass = pass;
    stencil.frontFail = stencil.backFail = fail;
    stencil.frontZFail = stencil.backZFail = zFail;
}
} // namespace

int32_t CalculateLightBakeClass(int32_t lightType, int32_t bakedIndex, int32_t lightmappingMode)
{
    if (lightType == kLightArea)
        return 2;
    if (bakedIndex < 0)
        return 0;
    return lightmappingMode == 1 ? 1 : 2;
}

// A layer whose entry in the map is -1 adds nothing. If layer 8 holds bit 3, the mask 0xFFFFFEFF
// gives 0x08.
uint32_t CalculateLightLayerStencilBits(uint32_t cullingMask, const LayerStencilBits& layers)
{
    uint32_t bits = 0;
    for (int32_t layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && layers.stencilBit[layer] >= 0)
            bits |= 1u << layers.stencilBit[layer];
    return bits;
}

DeferredLightPlan PlanDeferredLight(const DeferredLightInputs& in)
{
    DeferredLightPlan plan;
    const bool local = in.lightType == kLightPoint || in.lightType == kLightSpot;
    plan.asQuad = in.lightType == kLightDirectional || (in.reachesNear && in.reachesFar);
    plan.drawsScreenQuad = plan.asQuad || !local;
    plan.markVolume = local && in.bakeClass == 0 && !in.reachesNear && !in.reachesFar;
    if (plan.markVolume)
    {
        GfxStencilStateDesc& mark = plan.markStencil;
        mark.enabled = 1;
        mark.readMask = 0xFF;
        mark.writeMask = 0x10;
        // Just a failed depth test inverts the mark. A surface inside the volume fails one face
        // and ends up marked, one in front of the volume fails both and flips back, and one behind
        // it fails neither.
        SetLightPlanFaces(mark, in.layerBits != 0 ? kLightPlanNotEqual : kLightPlanAlways, kLightPlanKeep,
                          kLightPlanKeep, kLightPlanInvert);
        plan.markReference = uint8_t(0xC0 | in.layerBits);
    }
    plan.passCount = in.bakeClass == 2 ? 2 : 1;
    // Near plane inside the volume, far plane outside: the back faces behind the scene are drawn.
    const bool insideNear = local && !plan.asQuad && in.reachesNear && !in.reachesFar;
    const Vector4f& f = in.fade;
    for (int32_t k = 0; k < plan.passCount; ++k)
    {
        DeferredLightPassPlan& pass = plan.passes[k];
        const uint8_t extra = in.bakeClass == 0 || (in.bakeClass == 2 && k == 1) ? 0 : 0x40;
        const bool c = in.bakeClass == 0 || k == 0;
        pass.lightmapFade = Vector4f(f.x, f.y, c ? 0.0f : f.z, c ? 0.0f : f.w);
        // The fade's z and w go either to the shadow data or to the lightmap fade, and the other
        // vector gets zeros. A shadow strength of 0.75 gives x = 0.25.
        pass.lightShadowData = Vector4f(1.0f - in.shadowStrength, f.y, c ? f.z : 0.0f, c ? f.w : 0.0f);
        pass.srcBlend = in.hdr ? 1 : 2;
        pass.dstBlend = in.hdr ? 1 : 0;
        GfxStencilStateDesc& stencil = pass.stencil;
        stencil.enabled = 1;
        pass.stencilReference = uint8_t(0x80 + extra);
        // The read mask covers the layer bits while the reference leaves them at 0, so pixels of
        // an excluded layer fail: with layer bits 0x08 a stencil value of 0x88 does not match
        // 0x80.
        stencil.readMask = uint8_t((in.bakeClass == 1 ? 0xC0 : 0x80) | in.layerBits);
        stencil.writeMask = 0xFF;
        SetLightPlanFaces(stencil, kLightPlanEqual, kLightPlanKeep, kLightPlanKeep, kLightPlanKeep);
        if (plan.markVolume)
        {
            pass.stencilReference |= 0x10;
            stencil.readMask |= 0x10;
            stencil.writeMask = 0x10;
            // Every outcome zeroes bit 0x10, so drawing the volume wipes its mark before the next
            // light needs the bit.
            SetLightPlanFaces(stencil, kLightPlanEqual, kLightPlanZero, kLightPlanZero, kLightPlanZero);
        }
        pass.depth.depthWrite = 0;
        pass.depth.depthFunc = insideNear ? kLightPlanGreater : kLightPlanLessEqual;
        pass.cullMode = insideNear ? kCullFront : kCullBack;
    }
    return plan;
}
