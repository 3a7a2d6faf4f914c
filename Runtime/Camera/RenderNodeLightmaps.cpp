/*
 * Works out the state that differs from one render node to the next: whether light probes light
 * it, which lightmaps and lightmap keywords it draws with, and which sub-shader a replacement
 * shader supplies. Nothing is kept here between calls; results are returned or go into the keyword
 * set, device or property sheet passed in. SetupNodeLightmaps switches all four lightmap keywords
 * on or off on each call, so a node does not inherit the previous node's keywords, but a texture
 * slot it does not bind keeps its earlier id.
 */
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

namespace
{
// Indices 0xFFFE and 0xFFFF both mean no static lightmap, so 0xFFFD (65533) is the highest usable
// one.
constexpr uint16_t kFirstNoStaticLightmap = 0xFFFE;
constexpr uint16_t kNoDynamicLightmap = 0xFFFF;
constexpr int32_t kTextureDimension2D = 2;

// A name that is not a built-in texture is skipped without an error, leaving the device values as
// they were.
void BindBuiltinTexture(GfxDevice& device, const char* name, int32_t textureID)
{
    int32_t index = 0;
    if (!FindBuiltinTextureParam(name, &index))
        return;
    BuiltinTextureRecord& record = device.GetBuiltinParamValues().textures[index];
    record.values[0] = textureID;
    record.values[1] = kTextureDimension2D;
}

void SetKeyword(ShaderKeywordSet& keywords, int32_t keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}
} // namespace

bool RenderNodeUsesLightProbes(const RenderNode& node, bool probesAvailable, bool customProbesAvailable)
{
    const uint32_t usage =
        (node.rendererFlags >> BaseRenderer::kLightProbeUsageShift) & BaseRenderer::kTwoBitMask;
    const bool custom = (node.rendererFlags & BaseRenderer::kCustomProbeBit) != 0;
    // Either route to probes is enough, but a lightmap rules both out: usage 1 with probes
    // available and static index 3 gives false.
    return ((usage != 0 && probesAvailable) || (custom && customProbesAvailable)) &&
           node.lightmapIndex >= kFirstNoStaticLightmap &&
           node.lightmapIndexDynamic >= kFirstNoStaticLightmap;
}

void SetupNodeLightmaps(const LightmapSetView& set, uint16_t staticIndex, uint16_t dynamicIndex,
                        ShaderKeywordSet& keywords, GfxDevice& device)
{
    // 1. Directional keywords.
    if ((staticIndex >= kFirstNoStaticLightmap && dynamicIndex == kNoDynamicLightmap) ||
        set.lightmapsMode == 2)
    {
        // A node with no lightmap at all gets no directional variant, whatever directionalMode
        // says.
        keywords.Disable(kKeywordDirLightmapCombined);
        keywords.Disable(kKeywordDirLightmapSeparate);
    }
    else
    {
        // Both tests read the same mode, so at most one of the two keywords is on; a mode other
        // than 1 or 2 turns both off.
        SetKeyword(keywords, kKeywordDirLightmapCombined, set.directionalMode == 1);
        SetKeyword(keywords, kKeywordDirLightmapSeparate, set.directionalMode == 2);
    }
    // 2. Static lightmap.
    if (staticIndex < kFirstNoStaticLightmap)
    {
        keywords.Enable(kKeywordLightmapOn);
        // The keyword is already on, so an index past the array still needs a pair: with
        // staticCount 4, index 3 reads the array and index 4 takes the fallback.
        const LightmapSetView::StaticPair& pair =
            staticIndex < set.staticCount && set.staticLightmaps != nullptr ? set.staticLightmaps[staticIndex]
                                                                            : set.staticFallback;
        BindBuiltinTexture(device, "vexel_Lightmap", pair.lightmap);
        BindBuiltinTexture(device, "vexel_LightmapInd", pair.directional);
    }
    else
        keywords.Disable(kKeywordLightmapOn);
    // 3. Dynamic lightmap: only 0xFFFF means none.
    if (dynamicIndex != kNoDynamicLightmap)
    {
        keywords.Enable(kKeywordDynamicLightmapOn);
        const LightmapSetView::DynamicTriple& triple =
            dynamicIndex < set.dynamicCount && set.dynamicLightmaps != nullptr
                ? set.dynamicLightmaps[dynamicIndex]
                : set.dynamicFallback;
        BindBuiltinTexture(device, "vexel_DynamicLightmap", triple.lightmap);
        if (set.directionalMode != 0)
            BindBuiltinTexture(device, "vexel_DynamicDirectionality", triple.directionality);
        if (set.directionalMode == 2)
            BindBuiltinTexture(device, "vexel_DynamicNormal", triple.normal);
    }
    else
        keywords.Disable(kKeywordDynamicLightmapOn);
}

void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode,
                             ShaderPropertySheet& sheet)
{
    sheet.SetVector(FastPropertyName("vexel_Lightmap_HDR").index, staticDecode);
    sheet.SetVector(FastPropertyName("vexel_DynamicLightmap_HDR").index, dynamicDecode);
}

int32_t FindReplacementSubShader(const IShaderTagSource& shader, const IShaderTagSource* replacement,
                                 int32_t tag, int32_t value)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (tag < 0)
        return 0;
    // Without a value from the caller the object's own shader decides: if its active sub-shader
    // has value 7 for the tag, the replacement is searched for 7.
    if (value < 0)
    {
        value = shader.FindTagInActiveSubShader(tag);
        if (value < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTagValue(tag, value);
}

int32_t SelectReplacementSubShader(const IShaderTagSource& shader, const IShaderTagSource* replacement,
                                   int32_t tag, int32_t materialTagValue)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    // A non-negative material value is searched for directly, and the shader's own tag is then not
    // consulted.
    return FindReplacementSubShader(shader, replacement, tag, materialTagValue);
}

void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& world, uint32_t transformType)
{
    device.SetWorldMatrixAndType(world, transformType);
}

bool GetSoftVegetation()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}
