#pragma once
// The legacy deferred (light prepass) loop: the opaque objects of cameras whose rendering path is 2.
//
// Run sorts and classifies the objects on the main thread (the deferred shading loop's order and
// classification, by the sub-shaders with a "PREPASSBASE" pass), draws their "PREPASSBASE" passes
// into the pooled "Deferred NormalsSpec" texture (built-in slot 7) with the deferred stencil
// layout, draws the leftovers' depth and copies the depth buffer ("Deferred Depth"; renderer type 8
// draws the base pass's depth again into "Deferred BasePassDepth", slot 6, instead), accumulates
// every per-pixel light into the pooled "Light Buffer" (made before the first light: cleared white
// and multiplied by exp2(-light) through pass 0 of the legacy deferred material without HDR,
// cleared black and added to through pass 1 with HDR; the light shapes, stencil marking and
// shadows of the deferred shading loop), or, when no light is drawn, a 16 x 16 "Fake Light Buffer"
// cleared the same way (built-in slot 8), and draws the objects' "PREPASSFINAL" passes into the
// camera target reading "_LightBuffer". Without the legacy deferred material no light is drawn and
// "_LightBuffer" is the white (no HDR) or black (HDR) built-in texture. Objects without a
// "PREPASSBASE" pass are left to forward drawing.
//
// Thread rules: main thread; every step runs on it.
#include <cstdint>
#include "Runtime/Camera/RenderObjectLists.h"
#include "Runtime/Memory/DynamicArray.h"

class CullResults;
class RenderTexture;
struct RenderLoopContext;

namespace LegacyDeferredRenderLoop
{
// Draws the camera's opaque list; the three outputs are reset on entry.
void Run(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaque,
         dynamic_array<RenderObjectData>& leftovers, CullResults& results, RenderTexture*& depthTexture,
         RenderTexture*& depthNormalsTexture, bool& depthCopied);

// What the last Run did (for tests and diagnostics).
struct Stats
{
    int32_t baseObjects = 0;
    int32_t finalObjects = 0;
    int32_t lightsDrawn = 0;
    bool lightBufferMade = false;
    bool fakeLightBuffer = false;
};
Stats GetLastStats();
} // namespace LegacyDeferredRenderLoop
