#pragma once
// The motion-vector pass of a camera whose depth-texture mode has bits 0 and 2, run after its
// opaque objects and skybox: a pooled texture of format 13 (two half floats, built-in slot 15 and
// the global "_CameraMotionVectorsTexture") receives first the camera's own motion over the whole
// viewport (a quad with pass 1 of the built-in motion-vector material, pass 2 when the texture has
// a depth buffer of its own: the camera target is multisampled or there is none, and the pass
// writes the scene depth into it), then the items of MotionVectorItems.h, sorted on the job system
// and drawn in chunks of asynchronous device commands: each its object's own "MOTIONVECTORS" pass
// or the material's, with the per-draw values "_HasLastPositionData", "_ForceNoMotion",
// "_MotionVectorDepthBias", "_NonJitteredVP", "_PreviousVP" and "_PreviousM". A pixel holds the
// motion since the previous frame in viewport units (current minus previous position).
//
// Nothing is bound, drawn or allocated when the device, the shader (with its three passes and
// its "MOTIONVECTORS" pass) or the format is missing.
//
// Thread rules: main thread; the chunks run where the device runs asynchronous commands, after the
// sort job's fence, and read only the loop's copies, which live until the device releases them.
#include <cstdint>

struct RenderLoopContext;

void RenderMotionVectors(RenderLoopContext& context);

// What the last RenderMotionVectors did (for tests and diagnostics).
struct MotionVectorPassStats
{
    bool ran = false;
    int32_t cameraPass = -1;
    bool separateDepth = false;
    int32_t items = 0;
    int32_t chunks = 0;
    int32_t itemsDrawn = 0;
    // The motion texture's instance id (0 when none was made).
    int32_t textureID = 0;
};
MotionVectorPassStats GetLastMotionVectorPassStats();

// Destroys the pass's process-wide material; the next pass makes it again.
void ReleaseMotionVectorResources();
