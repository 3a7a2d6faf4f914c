#pragma once
// The names of the UI toolkit's shader family and of the values its draw calls write into their
// materials. The plain shader is the default; the hidden prefix plus a base name plus " 1", " 2" or
// " 3" clips by as many nested soft-clip panels; the texture-clip variant clips by the alpha of the
// panel's clip texture; the legacy soft-clip variant clips one rectangle through the main texture's
// offset and scale. The data builder writes every shader named here.

namespace SkarrowUIShaders
{
constexpr const char kDefaultShaderName[] = "Skarrow/UI/Unlit Transparent Colored";
// Text in the vertex colour, the texture's alpha its coverage: the shader for labels on a dynamic
// font, whose glyph texture holds alpha only (which the default shader would draw black).
constexpr const char kTextShaderName[] = "Skarrow/UI/Unlit Text";
// Names of the older family are read as names of this one.
constexpr const char kOldFamilyName[] = "PLIX/";
constexpr const char kNewFamilyName[] = "Skarrow/UI/";
// Seven characters.
constexpr const char kHiddenPrefix[] = "Hidden/";
constexpr const char kSoftClipSuffix[] = " (SoftClip)";
constexpr const char kTextureClipSuffix[] = " (TextureClip)";
constexpr const char kClipCountSeparator[] = " ";
constexpr const char kMaterialPrefix[] = "[PLIX] ";
constexpr const char kDefaultMeshName[] = "[PLIX] Mesh";
// Up to four clipping panels reach the shaders: "_ClipRange0" to "_ClipRange3" (-x / z, -y / w,
// 1 / z, 1 / w of centre x, y and half size z, w) and "_ClipArgs0" to "_ClipArgs3" (sharpness x,
// y, sine and cosine of the negated angle).
constexpr int kClipRangeCount = 4;
constexpr const char kClipTextureProperty[] = "_ClipTex";
constexpr const char kClipSharpnessProperty[] = "_ClipSharpness";
constexpr int kIndexCacheSize = 10;

// Every shader of the family, as the data builder writes them.
constexpr const char* kShaderNames[] = {
    "Skarrow/UI/Unlit Transparent Colored",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 1",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 2",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 3",
    "Hidden/Skarrow/UI/Unlit Transparent Colored (TextureClip)",
    "Skarrow/UI/Unlit Transparent Colored (SoftClip)",
    "Skarrow/UI/Unlit Text",
    "Hidden/Skarrow/UI/Unlit Text 1",
    "Hidden/Skarrow/UI/Unlit Text 2",
    "Hidden/Skarrow/UI/Unlit Text 3",
};
} // namespace SkarrowUIShaders
