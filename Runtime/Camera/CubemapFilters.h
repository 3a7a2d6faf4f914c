#pragma once
// Cube blend, copy and blur: GPU operations on cube render textures for the reflection probes.
// CubeBlend mixes two cubemaps into a third (probe blending); ConvolveCubemap blurs a cubemap down
// its mip chain into blurred, glossy levels (probe convolution), with a plain level copy as one of
// its steps. Each draws one full-screen quad per face and mip level with one of the hidden shaders
// "Hidden/CubeBlend", "Hidden/CubeCopy" and "Hidden/CubeBlur", whose materials (hide flags 61) are
// made on first use and kept, by instance id, until ReleaseCubeFilterMaterials.
//
// A quad's corners carry the face's cube directions as a 3-component texture coordinate; blend
// values go into the blend material ("_TexA", "_TexB", "_value"), the copy and blur values
// ("_MainTex", "_Texel", "_Level", "_Scale", "_Radius") into a per-face property sheet.
//
// A missing shader or cube ends an operation before anything is drawn, without a message.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include <cstddef>

class GfxDevice;
class GlobalShaderState;
class Material;
class RenderTexture;
class Texture;

// The directions of face f's quad corners 0..3 (faces +X, -X, +Y, -Y, +Z, -Z).
extern const float kCubeFaceCorners[6][4][3];
// The depth every cube quad is drawn at.
constexpr float kCubeFaceDepth = 0.9999847f;

// The state of one operation's draws.
struct CubeDrawState
{
    explicit CubeDrawState(GfxDevice& device, GlobalShaderState& context)
        : device(device), context(context), sheet(kMemTempAlloc)
    {
    }
    GfxDevice& device;
    GlobalShaderState& context;
    // The material whose pass 0 was set last, and the one the next quad draws with.
    Material* cachedMaterial = nullptr;
    Material* drawMaterial = nullptr;
    ShaderPropertySheet sheet;
};

// One quad into one face and level: the destination made current there, its colour cleared first
// on devices that ask for it, the sheet set on the device (then emptied for the next face).
void DrawCubeFace(CubeDrawState& state, RenderTexture* destination, int32_t level, int32_t face, float depth);

// Blends A and B by `blend` (clamped to [0, 1]) into every level of the destination (level 0 alone
// unless it has mip maps it does not generate itself). False when the blend shader is missing.
bool CubeBlend(Texture* a, Texture* b, RenderTexture* destination, float blend);

// Convolves target cube A with work cube B over levels first..last (compared unsigned, so -1 has
// no upper bound) for the faces of the mask; see the header comment. -1 when a cube or one of the
// blur and copy shaders is missing; else 1 when the mask included face 5, 0 when it did not.
int32_t ConvolveCubemap(RenderTexture* a, RenderTexture* b, bool keepWork, uint32_t faceMask, int32_t first,
                        int32_t last, bool glossy);

// The level the glossy stage samples for level i of a cube of the size.
float GetGlossyConvolutionLod(int32_t level, int32_t size);

// The three materials when they were made (null otherwise; nothing is made here).
Material* GetCubeBlendMaterialIfMade();
Material* GetCubeCopyMaterialIfMade();
Material* GetCubeBlurMaterialIfMade();
// Forgets the three materials (the render manager's clean-up).
void ReleaseCubeFilterMaterials();

// The draws of the last operation, in order (the first kMaxRecordedCubeFaceDraws of them).
struct CubeFaceDraw
{
    int32_t destination; // instance id
    int32_t level;
    int32_t face;
    int32_t material; // instance id
    float levelValue; // "_Level" of the sheet
    int32_t source;   // "_MainTex" of the sheet (a device texture id; 0 for the blend)
};
constexpr size_t kMaxRecordedCubeFaceDraws = 512;
const CubeFaceDraw* GetLastCubeFilterDraws(size_t& count);
