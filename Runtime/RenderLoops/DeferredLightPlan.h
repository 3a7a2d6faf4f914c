#pragma once
// The deferred lighting pass's plan for one light: whether it is drawn as a screen quad or as its
// volume, whether its volume is marked in the stencil first, and per pass the stencil, raster,
// depth and blend states with the fade values ("vexel_LightmapFade", "_LightShadowData"). The
// lighting pass applies the plan around its shadow map and its shape's draws.
//
// Thread rules: plain values and functions.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4f.h"

struct LayerStencilBits;

// Bake class of a light: 2 for an area light; 0 when its baked index is negative; else 1 for
// lightmapping mode 1, otherwise 2.
int32_t CalculateLightBakeClass(int32_t lightType, int32_t bakedIndex, int32_t lightmappingMode);

// The stencil bits of the layers the light's culling mask excludes that have a bit in the map
// (0 for a mask of all layers).
uint32_t CalculateLightLayerStencilBits(uint32_t cullingMask, const LayerStencilBits& layers);

struct DeferredLightInputs
{
    int32_t lightType = 2;    // 0 spot, 1 directional, 2 point, 3 area
    int32_t bakeClass = 0;    // CalculateLightBakeClass
    bool reachesNear = false; // the light's bounding volume reaches the camera's near plane
    bool reachesFar = false;  // and its far plane
    uint32_t layerBits = 0;   // CalculateLightLayerStencilBits
    float shadowStrength = 1.0f;
    Vector4f fade; // the loop's fade vector
    bool hdr = false;
};

struct DeferredLightPassPlan
{
    GfxStencilStateDesc stencil;
    uint8_t stencilReference = 0;
    int32_t cullMode = kCullBack;
    GfxDepthStateDesc depth;
    uint8_t srcBlend = 2;
    uint8_t dstBlend = 0;
    Vector4f lightmapFade;
    Vector4f lightShadowData;
};

struct DeferredLightPlan
{
    // "_LightAsQuad": a directional light, or a volume reaching both the near and the far plane.
    bool asQuad = false;
    // The shape drawn is the light's screen rectangle (also for area lights), else its volume.
    bool drawsScreenQuad = false;
    // The volume is marked in the stencil (bit 0x10) before the passes.
    bool markVolume = false;
    GfxStencilStateDesc markStencil;
    uint8_t markReference = 0;
    int32_t passCount = 0;
    DeferredLightPassPlan passes[2];
};

DeferredLightPlan PlanDeferredLight(const DeferredLightInputs& inputs);
