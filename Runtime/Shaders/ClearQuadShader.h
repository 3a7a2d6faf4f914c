#pragma once
// The internal clear shader as quad clears see it (DrawHelpers.h: ClearWithQuad), offered through
// EngineServices::clearQuadShader by the shaders module from its object-model level on. Its passes
// are those of the clear shader's active sub-shader ("Internal-Clear": eight passes, one per clear
// flags & 7, bit 0 colour, bit 1 depth, bit 2 stencil); without the shader there are none and a
// quad clear draws nothing.
//
// Thread rules: the thread that records device commands (the main thread).
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

class GfxDevice;

struct ClearQuadShader
{
    // Passes of the active sub-shader.
    int32_t (*passCount)();
    // Applies the pass and answers the vertex channels it reads.
    uint32_t (*applyPass)(GfxDevice& device, int32_t pass);
};

// The shaders module's record (what it puts into the slot).
extern const ClearQuadShader kInternalClearQuadShader;
