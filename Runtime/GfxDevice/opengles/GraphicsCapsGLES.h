#pragma once
// The OpenGL ES capability set-up: fills GraphicsCaps from the live context (or whatever the
// dispatch's entry points answer) by fixed rules: the context level, the identity strings and
// vendor flags, limits, one flag per optional feature, and which texture and render-texture
// formats work. Everything else reads the record and never asks GL for these facts again.
//
// Thread rules: the thread that owns the GL context, once per device initialisation.
#include <cstdint>

class GLDispatchGLES;
struct GraphicsCaps;

// Fills the record; the requested level comes in and the chosen one (never above what the context
// reports) goes out, also into caps.gles.level. Logs "Renderer: ...", "Vendor: ...", "Version: ...",
// "GLES: ..." and the extension list.
void InitGraphicsCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps, int32_t& level);
// Fills supportsRenderTextureFormat, then the render-texture creation capabilities (below); needs
// the enum tables (format rows) of the dispatch.
void InitRenderTextureCapsGLES(GLDispatchGLES& dispatch, GraphicsCaps& caps);
// What render-texture creation checks, from the fields the earlier steps filled: the sample-count masks
// (bits 2, 4 and 8 up to gles.maxSamples when multisampling works; none for unsupported, depth-only
// and, on ES, integer formats; float and half formats on ES only with their colour-buffer
// extensions; sRGB 8-bit formats only with sRGB rendering; every depth format), rendering to cube
// maps (always) and to 3D textures (ES 3.0 and up, or the 3D-texture extension), mip-mapped render
// textures, sampleable depth buffers (with native depth textures), no direct sampling of
// multisampled surfaces and the flipped projection of render textures.
void InitRenderTextureCreationCapsGLES(const GLDispatchGLES& dispatch, GraphicsCaps& caps);
// One framebuffer completeness test with a 16 x 16 texture of the format.
bool TestRenderTextureFormatGLES(GLDispatchGLES& dispatch, const GraphicsCaps& caps, int renderTextureFormat);

bool HasTextureRGGLES(const GLDispatchGLES& dispatch, int32_t level, bool clamped);
bool HasMultisampledRenderToTextureGLES(const GLDispatchGLES& dispatch, bool clamped);
bool HasTextureStorageGLES(const GLDispatchGLES& dispatch, const GraphicsCaps& caps, int32_t level,
                           bool clamped);
bool HasDrawBuffersGLES(const GLDispatchGLES& dispatch, int32_t level);
bool HasDisjointTimerQueryGLES(const GLDispatchGLES& dispatch, const GraphicsCaps& caps, bool clamped);

// The context level a context of the given GL version gives for a requested level (before the
// smaller of the two is taken).
int32_t DetectContextLevelGLES(int32_t requestedLevel, int32_t majorVersion, int32_t minorVersion);
