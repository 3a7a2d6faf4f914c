#pragma once
// Realtime reflection probe rendering: the probe camera drawing a cube probe's faces (through
// Camera::RenderToCubemap) or a card probe's one orthographic view, and the copy of a finished
// update into the texture the probe shows. The queued steps that call them are members of
// ReflectionProbeContext (Runtime/Graphics/ReflectionProbeContext.h), defined with these in
// ReflectionProbeUpdates.cpp.
//
// While it draws, the probe camera takes the probe's near and far distances, clear flags,
// background colour (each channel clamped to [0, 1] and quantised to 1/255, alpha 1), culling mask
// and occlusion culling, and the quality level's shadow distance is the probe's.
//
// Thread rules: main thread; the probe camera renders synchronously.
#include <cstdint>

struct ProbeTexturePoolEntry;
struct ReflectionProbe;
class RenderTexture;
struct ColorRGBAf;

// Type 1 (card) renders a card view into texture A, type 0 (cube) the faces of the mask; any other
// type nothing.
void RenderProbe(ProbeTexturePoolEntry& entry, ReflectionProbe& probe, uint32_t faceMask,
                 bool occlusionCulling);
void RenderCubeProbe(ReflectionProbe& probe, RenderTexture* cube, uint32_t faceMask, bool occlusionCulling);
void RenderCardProbe(ReflectionProbe& probe, RenderTexture* texture, bool occlusionCulling);
// Texture A blended into the probe's target texture when it resolves (its own realtime texture
// then destroyed), else into its own realtime texture (made when missing); then the probe is
// rendered once, no longer pending, and finished in this frame.
void CopyProbeResult(ReflectionProbe& probe, ProbeTexturePoolEntry& entry);
// The background colour the probe camera clears with.
ColorRGBAf QuantizeProbeBackgroundColor(const ColorRGBAf& color);
