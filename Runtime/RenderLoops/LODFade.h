#pragma once
// Level-of-detail fades of the render loops' draws: "vexel_LODFade" = (|fade|, the fade in
// sixteenths (at most 15/16), 0, 0) and the keywords "LOD_FADE_PERCENTAGE" (mode -1, a negative
// fade) and "LOD_FADE_CROSSFADE" (mode 1, a positive fade). SetObjectLODFade writes the value only
// when the node's fade differs from the previous one (sign class, within 1e-6 for negative fades,
// the same sixteenth for positive ones), after flushing the batcher's pending draws, which keep
// the value they were added with, to the device and the batcher's per-draw sheet (so the next draw
// receives it without applying its pass again). Inside an instanced run whose layout has the LOD
// fade array the run goes on: each instance takes its node's fade from the array.
//
// Thread rules: one state belongs to one chunk (one thread), like its batcher.
#include <cstdint>
#include "Runtime/Math/Vector4f.h"

class GfxDevice;
class RenderNodeBatcher;
class ShaderKeywordSet;

struct LODFadeState
{
    float fade = 0.0f;
};

// (|fade|, min(15, floor(16 |fade|)) / 16, 0, 0).
Vector4f CalculateLODFadeValue(float fade);
// "vexel_LODFade" zero on the batcher's device; the remembered fade 0.
void SetupLODFadeState(LODFadeState& state, RenderNodeBatcher& batcher);
// The node's fade for the draws that follow; answers whether the value was written.
bool SetObjectLODFade(LODFadeState& state, RenderNodeBatcher& batcher, float fade);
// Mode -1: "LOD_FADE_PERCENTAGE" on, "LOD_FADE_CROSSFADE" off; mode 1 the other way; else both off.
void SetLODFadeKeyword(ShaderKeywordSet& keywords, int32_t mode);
// The fade's value straight on the device (draws that apply their own pass).
void ApplyLODFade(GfxDevice& device, float fade);
// The value and the keywords of the fade's mode (its sign; 0 for a zero fade) for a draw that
// applies its pass after this.
void ApplyLODFade(GfxDevice& device, ShaderKeywordSet& keywords, float fade);
