/*
 * Blends two cubemaps, or builds blurred mip levels of one, by drawing a quad per face and level.
 * Both operations get their materials by instance id, open a CubeOperationScope, fill the property
 * sheet of a CubeDrawState and call DrawCubeFace, which binds the face, sends the sheet and
 * empties it. Sheet values must therefore be set again for each quad. The convolution alternates
 * between A and B, because each level is blurred from the previous level in the other texture, and
 * ends with its result in A.
 */
#include "Runtime/Camera/CubemapFilters.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

// Corner directions of each face: the coordinate on the face's own axis stays at 1 or -1 and the
// other two vary. They need no normalising, since a cube lookup uses just the direction.
const float kCubeFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

namespace
{
constexpr uint32_t kCubeQuadChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0);
constexpr int32_t kCubeFilterPoint = 0;
constexpr int32_t kCubeFilterBilinear = 1;

constinit CachedPropertyName kCubeTexAName("_TexA");
constinit CachedPropertyName kCubeTexBName("_TexB");
constinit CachedPropertyName kCubeValueName("_value");
constinit CachedPropertyName kCubeMainTexName("_MainTex");
constinit CachedPropertyName kCubeTexelName("_Texel");
constinit CachedPropertyName kCubeLevelName("_Level");
constinit CachedPropertyName kCubeScaleName("_Scale");
constinit CachedPropertyName kCubeRadiusName("_Radius");

// By instance id: the materials may be gone (objects unloaded, engine stopped) by the next use.
int32_t s_BlendMaterialID = 0;
int32_t s_CopyMaterialID = 0;
int32_t s_BlurMaterialID = 0;

// Constant data until an operation records into it.
CubeFaceDraw s_CubeDraws[kMaxRecordedCubeFaceDraws] = {};
size_t s_CubeDrawCount = 0;

// The count goes on past the array's end, while draws that no longer fit are dropped;
// GetLastCubeFilterDraws caps what it reports.
void RecordCubeDraw(const CubeFaceDraw& draw)
{
    if (s_CubeDrawCount < kMaxRecordedCubeFaceDraws)
        s_CubeDraws[s_CubeDrawCount] = draw;
    ++s_CubeDrawCount;
}

Material* ExistingCubeMaterial(int32_t id)
{
    Object* existing = Object::IDToPointer(id);
    return existing != nullptr && existing->Is<Material>() ? static_cast<Material*>(existing) : nullptr;
}

// Reuses the material behind id, or makes one and stores its id. When the shader can't be found,
// id stays as it was and the next call tries again.
Material* GetCubeMaterial(int32_t& id, const char* shaderName)
{
    if (Material* existing = ExistingCubeMaterial(id))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, 61);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The set-up both operations share: the device matrices saved (restored when it ends), the
// full-screen orthographic projection, and the back buffer bound again at the end.
class CubeOperationScope
{
public:
    explicit CubeOperationScope(GfxDevice& device) : m_Matrices(device)
    {
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        s_CubeDrawCount = 0;
    }
    // The destructor body runs before m_Matrices is destroyed, so the back buffer is bound first
    // and the matrices are restored after it.
    ~CubeOperationScope() { RenderTexture::SetActive(nullptr); }

private:
    DeviceMVPMatricesState m_Matrices;
};

void SetCubeMaterialPass(CubeDrawState& state, Material& material)
{
    state.drawMaterial = &material;
    // The pass is applied when the material changes, not for each quad. A failed SetPass leaves
    // cachedMaterial alone, so the next quad tries again.
    if (state.cachedMaterial == &material)
        return;
    if (material.SetPass(0, state.context, 0) != nullptr)
        state.cachedMaterial = &material;
}

void SetCubeSheetTexture(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture)
{
    sheet.SetTexture(nameID, texture != nullptr ? texture->GetTextureID() : 0,
                     texture != nullptr ? texture->GetDimension() : kTexDimCube);
}

// One copy or blur quad: source level `level` (a fractional level for the glossy stage) into
// level `destinationLevel` of the destination.
void DrawFilteredFace(CubeDrawState& state, Material& material, const Texture* source,
                      RenderTexture* destination, int32_t destinationLevel, int32_t face, float level,
                      bool blur, int32_t size)
{
    SetCubeMaterialPass(state, material);
    SetCubeSheetTexture(state.sheet, kCubeMainTexName.Get(), source);
    if (blur)
    {
        // One over the edge length of the destination level: size 128 at level 3 gives 1/16. The
        // max keeps the divisor from reaching 0.
        state.sheet.SetFloat(kCubeTexelName.Get(), 1.0f / float(std::max(size >> destinationLevel, 1)));
        state.sheet.SetFloat(kCubeScaleName.Get(), 1.0f);
        state.sheet.SetFloat(kCubeRadiusName.Get(), 3.0f);
    }
    state.sheet.SetFloat(kCubeLevelName.Get(), level);
    DrawCubeFace(state, destination, destinationLevel, face, kCubeFaceDepth);
}

int32_t CubeMipLevelCount(int32_t size)
{
    int32_t count = 1;
    while ((size >> count) >= 1)
        ++count;
    return count;
}
} // namespace

// Draws with the pass and sheet values the caller has already set, and relies on the orthographic
// projection that CubeOperationScope loads. The sheet is empty on return.
void DrawCubeFace(CubeDrawState& state, RenderTexture* destination, int32_t level, int32_t face, float depth)
{
    GfxDevice& device = state.device;
    RenderTexture::SetActive(destination, level, face);
    if (GetGraphicsCaps().gles.clearDontCareSurfaces)
    {
        const float black[4] = {0, 0, 0, 0};
        device.Clear(kGfxClearColor, black, 1.0f, 0);
    }
    CubeFaceDraw record{destination != nullptr ? destination->GetInstanceID() : 0,
                        level,
                        face,
                        state.drawMaterial != nullptr ? state.drawMaterial->GetInstanceID() : 0,
                        0.0f,
                        0};
    // The record has to read the sheet here, before it is cleared below; a property that isn't set
    // leaves 0.
    const int32_t levelIndex = state.sheet.FindPropertyIndex(kCubeLevelName.Get(), kShaderPropFloat);
    if (levelIndex >= 0)
        record.levelValue = state.sheet.GetFloat(levelIndex);
    const int32_t sourceIndex = state.sheet.FindPropertyIndex(kCubeMainTexName.Get(), kShaderPropTexture);
    if (sourceIndex >= 0)
        record.source = state.sheet.GetTexture(sourceIndex).textureID;
    RecordCubeDraw(record);

    device.SetShaderPropertiesCopied(state.sheet);
    state.sheet.Clear(true);
    const float(*corners)[3] = kCubeFaceCorners[face];
    // Screen corners (0, 0), (0, 1), (1, 1), (1, 0) take face corners 0, 3, 2, 1.
    const float screen[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int cornerOf[4] = {0, 3, 2, 1};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    device.ImmediateBegin(int32_t(kPrimitiveTriangles), &kCubeQuadChannels);
    for (int v : triangles)
    {
        // For face 0, screen (0, 0) gets direction (1, 1, 1) and (1, 1) gets (1, -1, -1);
        // interpolation gives the pixels between them their own directions.
        const float* direction = corners[cornerOf[v]];
        device.ImmediateTexCoord(0, direction[0], direction[1], direction[2]);
        device.ImmediateVertex(screen[v][0], screen[v][1], depth);
    }
    device.ImmediateFlush();
}

// False means that the material couldn't be had; a missing device or destination returns true with
// nothing drawn.
bool CubeBlend(Texture* a, Texture* b, RenderTexture* destination, float blend)
{
    Material* material = GetCubeMaterial(s_BlendMaterialID, "Hidden/CubeBlend");
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr)
        return false;
    if (device == nullptr || destination == nullptr)
        return true;
    // These go on the material before its pass is applied, which isn't repeated for later quads
    // once it succeeds; the level goes on the sheet for each quad.
    material->SetTexture(kCubeTexAName.Get(), a);
    material->SetTexture(kCubeTexBName.Get(), b);
    material->SetFloat(kCubeValueName.Get(), std::clamp(blend, 0.0f, 1.0f));

    CubeOperationScope scope(*device);
    CubeDrawState state(*device, GetGlobalShaderState());
    const int32_t size = destination->GetWidth();
    // Levels past 0 are drawn when the texture has mips and doesn't generate them itself;
    // otherwise the loop stops after level 0.
    const bool allLevels = destination->GetMipMap() && !destination->GetGenerateMips();
    for (int32_t level = 0; (size >> level) >= 1; ++level)
    {
        for (int32_t face = 0; face < 6; ++face)
        {
            SetCubeMaterialPass(state, *material);
            state.sheet.SetFloat(kCubeLevelName.Get(), float(level));
            DrawCubeFace(state, destination, level, face, kCubeFaceDepth);
        }
        if (!allLevels)
            break;
    }
    return true;
}

// Picks the level of B that the glossy stage samples. The result approximates log2(t) - 1 by
// straight lines between powers of two. Level 3 of size 128 gives t = 0.5^1.9 * 2 * 128, about
// 68.6, so n = 6 and the result is 5 + 4.6 / 64, about 5.07. Level 6 gives t = 256 and exactly 7,
// which meets the fixed 7 for edges below 2.
float GetGlossyConvolutionLod(int32_t level, int32_t size)
{
    if ((size >> level) < 2)
        return 7.0f;
    const float k = float(level) / 6.0f;
    const float t = std::pow(k, 1.9f) * 2.0f * float(size);
    int32_t n = 0;
    while (n < 8 && float(1 << (n + 1)) <= t)
        ++n;
    const float power = float(1 << n);
    return float(n - 1) + (t - power) / power;
}

// Blurs levels first to last of A, with B as the second buffer, for the faces in faceMask. Returns
// -1 when it can't start, 1 when the mask holds face 5 and 0 otherwise. A caller that spreads the
// faces over several calls should do face 5 last, as that call also sets A back to bilinear
// filtering.
int32_t ConvolveCubemap(RenderTexture* a, RenderTexture* b, bool keepWork, uint32_t faceMask, int32_t first,
                        int32_t last, bool glossy)
{
    if (a == nullptr || b == nullptr)
        return -1;
    Material* blur = GetCubeMaterial(s_BlurMaterialID, "Hidden/CubeBlur");
    Material* copy = GetCubeMaterial(s_CopyMaterialID, "Hidden/CubeCopy");
    GfxDevice* device = GetGfxDevice();
    if (blur == nullptr || copy == nullptr || device == nullptr)
        return -1;
    a->SetFilterMode(kCubeFilterPoint);
    b->SetFilterMode(kCubeFilterPoint);
    // A frame is opened here if none is open. The inner block makes the scope end, with its
    // rebinding and matrix restore, before EndFrame.
    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    {
        CubeOperationScope scope(*device);
        CubeDrawState state(*device, GetGlobalShaderState());
        const int32_t size = a->GetWidth();
        // As unsigned numbers, a last of -1 becomes the largest value and so sets no upper limit.
        const uint32_t firstLevel = uint32_t(first), lastLevel = uint32_t(last);
        auto forFaces = [faceMask](auto&& draw)
        {
            for (int32_t face = 0; face < 6; ++face)
                if ((faceMask & (1u << face)) != 0)
                    draw(face);
        };

        // Blur stage: odd levels read A and go into B, even levels read B and go into A.
        int32_t j = 1;
        // Level j is made from level j - 1, so the levels must rise. Size 128 runs j = 1 to 7, for
        // edges 64 down to 1, and leaves j = 8.
        for (; (size >> (j - 1)) >= 2; ++j)
        {
            const uint32_t uj = uint32_t(j);
            // Levels outside the range aren't blurred. An even first, such as 4, still reads level
            // 3 of B, which this call hasn't drawn, so that level is copied from A unless keepWork
            // is set or A and B are the same texture. An odd first reads A and needs no copy.
            if (firstLevel <= uj && uj <= lastLevel)
            {
                RenderTexture* source = (j & 1) != 0 ? a : b;
                RenderTexture* destination = (j & 1) != 0 ? b : a;
                forFaces(
                    [&](int32_t face) {
                        DrawFilteredFace(state, *blur, source, destination, j, face, float(j - 1), true,
                                         size);
                    });
            }
            else if (uj < firstLevel && (j & 1) != 0 && j == first - 1 && a != b && !keepWork)
            {
                // Blurring goes on from B: the level before the first comes from A.
                forFaces([&](int32_t face)
                         { DrawFilteredFace(state, *copy, a, b, j, face, float(j), false, size); });
            }
        }
        const bool reachedOne = (size >> (j - 1)) == 1;
        if (reachedOne && glossy)
        {
            // Gather: B gets the whole blurred chain (A's unblurred and even levels).
            const int32_t levels = CubeMipLevelCount(size);
            for (int32_t n = 0; n < levels; ++n)
            {
                const uint32_t un = uint32_t(n);
                // Odd levels in the range were blurred into B already. This loop has to finish
                // before the next one, which overwrites the levels of A while sampling B.
                if (un < firstLevel || (n & 1) == 0)
                    forFaces([&](int32_t face)
                             { DrawFilteredFace(state, *copy, a, b, n, face, float(n), false, size); });
            }
            // Glossy: level i of A samples B at a roughness-dependent level.
            b->SetFilterMode(kCubeFilterBilinear);
            for (int32_t i = 1; (size >> (i - 1)) >= 2; ++i)
            {
                const float lod = GetGlossyConvolutionLod(i, size);
                forFaces([&](int32_t face)
                         { DrawFilteredFace(state, *copy, b, a, i, face, lod, false, size); });
            }
        }
        else if (a != b)
        {
            // Even levels were blurred straight into A, so just the odd ones in the range have to
            // come back from B.
            for (int32_t level = 1; (size >> (level - 1)) >= 2; ++level)
            {
                const uint32_t ul = uint32_t(level);
                if ((level & 1) != 0 && firstLevel <= ul && ul <= lastLevel)
                    forFaces(
                        [&](int32_t face)
                        { DrawFilteredFace(state, *copy, b, a, level, face, float(level), false, size); });
            }
        }
    }
    if (beganFrame)
        device->EndFrame();
    const bool finished = (faceMask & 32u) != 0;
    if (finished)
        a->SetFilterMode(kCubeFilterBilinear);
    return finished ? 1 : 0;
}

// Unlike GetCubeMaterial, this getter and the next two create nothing: null means that the
// material isn't made yet or is gone.
Material* GetCubeBlendMaterialIfMade()
{
    return ExistingCubeMaterial(s_BlendMaterialID);
}

Material* GetCubeCopyMaterialIfMade()
{
    return ExistingCubeMaterial(s_CopyMaterialID);
}

Material* GetCubeBlurMaterialIfMade()
{
    return ExistingCubeMaterial(s_BlurMaterialID);
}

// Forgets the ids without destroying the materials, so the next operation makes new ones.
void ReleaseCubeFilterMaterials()
{
    s_BlendMaterialID = s_CopyMaterialID = s_BlurMaterialID = 0;
}

const CubeFaceDraw* GetLastCubeFilterDraws(size_t& count)
{
    count = std::min(s_CubeDrawCount, kMaxRecordedCubeFaceDraws);
    return s_CubeDraws;
}
