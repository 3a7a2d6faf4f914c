#pragma once
// Operations the render loops apply to render nodes while drawing: whether a node is lit by light
// probes, binding a node's lightmaps and lightmap keywords, the lightmap decode values, and the
// choice of sub-shader when a camera renders with a replacement shader, the device world matrix
// and the quality level's soft-vegetation flag.
//
// Lightmap keywords (bits of the pass's keyword set): 11 "LIGHTMAP_ON", 12 "DIRLIGHTMAP_COMBINED",
// 13 "DIRLIGHTMAP_SEPARATE", 14 "DYNAMICLIGHTMAP_ON". Lightmaps are bound to the device's built-in
// textures "vexel_Lightmap", "vexel_LightmapInd", "vexel_DynamicLightmap",
// "vexel_DynamicDirectionality" and "vexel_DynamicNormal".
//
// Thread rules: the thread that records the draw (it owns the keyword set and the device values).
#include <cstdint>
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderKeyword.h"

class GfxDevice;
class Matrix4x4f;
class ShaderKeywordSet;
class ShaderPropertySheet;
struct RenderNode;

// The lightmaps of the scene as texture ids (0: none).
struct LightmapSetView
{
    struct StaticPair
    {
        int32_t lightmap = 0;
        int32_t directional = 0;
    };
    struct DynamicTriple
    {
        int32_t lightmap = 0;
        int32_t directionality = 0;
        int32_t normal = 0;
    };
    int32_t lightmapsMode = 0;
    // 0 none, 1 combined, 2 separate.
    int32_t directionalMode = 0;
    const StaticPair* staticLightmaps = nullptr;
    uint32_t staticCount = 0;
    const DynamicTriple* dynamicLightmaps = nullptr;
    uint32_t dynamicCount = 0;
    // Used for indices beyond the counts.
    StaticPair staticFallback;
    DynamicTriple dynamicFallback;
};

// True when the node uses probes (its light-probe usage with probes available, or custom probe
// handling with custom probes available) and has neither a static nor a dynamic lightmap.
bool RenderNodeUsesLightProbes(const RenderNode& node, bool probesAvailable, bool customProbesAvailable);
// Sets the lightmap keywords of `keywords` for the node's indices and binds its lightmaps.
void SetupNodeLightmaps(const LightmapSetView& set, uint16_t staticIndex, uint16_t dynamicIndex,
                        ShaderKeywordSet& keywords, GfxDevice& device);

// The lightmap decode values: "vexel_Lightmap_HDR" = staticDecode and "vexel_DynamicLightmap_HDR" =
// dynamicDecode in the pass's shared property sheet.
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode,
                             ShaderPropertySheet& sheet);

// What the replacement choice asks of shaders (a shader's runtime record answers it).
class IShaderTagSource
{
public:
    virtual ~IShaderTagSource() = default;
    virtual int32_t GetActiveSubShaderIndex() const = 0;
    // The tag's value id in the active sub-shader, or -1.
    virtual int32_t FindTagInActiveSubShader(int32_t tag) const = 0;
    // The first sub-shader whose tag has the value, or -1.
    virtual int32_t FindSubShaderWithTagValue(int32_t tag, int32_t value) const = 0;
};

// The sub-shader of `replacement` that draws an object of `shader` with the tag value `value`
// (-1: the shader's own value): the shader's active one without a replacement, 0 without a tag,
// -1 (the object is not drawn) when no value or no matching sub-shader is found.
int32_t FindReplacementSubShader(const IShaderTagSource& shader, const IShaderTagSource* replacement,
                                 int32_t tag, int32_t value);
// The same with the material's own value of the tag as the hint (materialTagValue, -1 when the
// material does not set it).
int32_t SelectReplacementSubShader(const IShaderTagSource& shader, const IShaderTagSource* replacement,
                                   int32_t tag, int32_t materialTagValue);

// The node's world matrix and transform type to the device (GfxDevice::SetWorldMatrixAndType).
void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& world, uint32_t transformType);
// The current quality level's soft-vegetation flag; false without quality settings.
bool GetSoftVegetation();
