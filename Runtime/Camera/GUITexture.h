#pragma once
// DrawGUITexture: one textured screen rectangle, snapped to whole pixels, optionally a nine-slice
// whose border columns and rows keep their size, drawn from the device's dynamic vertex buffer
// with a material (the default GUI material, "Hidden/Internal-GUITexture", when none is given)
// and every pass or one. BuildGUITextureQuad is the geometry alone.
//
// Thread rules: main thread (immediate-mode GUI, script calls); the default material is created on
// the first draw and kept for the process.
#include <cstdint>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Material;
class Texture;

// One vertex: position (z = 0), the caller's 32-bit colour, texture coordinate; 24 bytes.
struct GUITextureVertex
{
    Vector3f position;
    uint32_t color;
    Vector2f uv;
};
static_assert(sizeof(GUITextureVertex) == 24, "a GUI texture vertex is 24 bytes");
// The vertex channels: position, colour and texture coordinate 0.
constexpr uint32_t kGUITextureChannelMask = 13;

// The vertices and triangle indices of a plain quad (4 and 6) or a nine-slice (16 and 54).
struct GUITextureQuad
{
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
};

// The texture-space facts the geometry needs: texel size and image size.
struct GUITextureMetrics
{
    float texelWidth = 1.0f;
    float texelHeight = 1.0f;
    int32_t imageWidth = 1;
    int32_t imageHeight = 1;
};

// Rows run from the rectangle's bottom (y + height, v low) to its top (y, v high).
void BuildGUITextureQuad(const Rectf& screenRect, const GUITextureMetrics& texture, const Rectf& sourceRect,
                         int32_t leftBorder, int32_t rightBorder, int32_t topBorder, int32_t bottomBorder,
                         float borderScale, uint32_t color, GUITextureQuad& quad);

// The "_MainTex" scale of a texture whose image (imageWidth x imageHeight) sits in a larger device
// texture: (image >> mipShift) / (device >> mipShift) per axis, 1 where the divisor is below 1.
Vector2f GUITextureSamplingScale(int32_t imageWidth, int32_t imageHeight, int32_t deviceWidth,
                                 int32_t deviceHeight, int32_t mipShift);

// Vertices and triangle indices drawn as they are, with every pass of the material (null: the
// default GUI material) and texture as "_MainTex" unless it is null. Text draws through it.
void DrawGUIVertices(const GUITextureVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                     int32_t indexCount, Texture* texture, Material* material);

// pass < 0 draws every pass. Errors: "DrawGUITexture: texture is null"; "Invalid pass number (%d)
// for Graphics.DrawTexture. Material=%s, npasses=%d" (nothing drawn).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder,
                    int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, float borderScale,
                    uint32_t color, Material* material, int32_t pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, uint32_t color, Material* material,
                    int32_t pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                    int32_t topBorder, int32_t bottomBorder, uint32_t color, Material* material,
                    int32_t pass);
// The default GUI material, created on first use; null without its shader.
Material* GetDefaultGUIMaterial();
