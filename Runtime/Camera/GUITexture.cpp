/*
 * Draws textured rectangles in screen pixels through the device's dynamic vertex buffer. The short
 * DrawGUITexture overloads fill in the whole source rectangle and lead to the long one, which has
 * BuildGUITextureQuad work out the geometry, copies it into a chunk, readies the material and
 * draws the chunk for each chosen pass. DrawGUIVertices goes the same way with ready-made
 * vertices. In both, the chunk is filled and released before it is drawn, and the texture is put
 * on the material before SetPass applies it.
 */
#include "Runtime/Camera/GUITexture.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr uint32_t kGUIMaterialHideFlags = 61;
int32_t s_DefaultGUIMaterial = 0; // instance id

float SnapToPixel(float value)
{
    return std::floor(value + 0.5f);
}

// The offsets must match GUITextureVertex: 12 bytes of position, 4 of colour from byte 12 and 8 of
// texture coordinate from byte 16. Changing the struct means changing this table and the channel
// mask with it.
ChannelInfoArray GUITextureVertexLayout()
{
    ChannelInfoArray layout = {};
    layout.channels[kVertexChannelPosition] = {0, 0, kVertexFormatFloat, 3};
    layout.channels[kVertexChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kVertexChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
    return layout;
}
// A power of two has one bit set, which value - 1 does not share: 64 & 63 is 0, while 96 & 95
// leaves 64. Zero would pass the bit test, so the sign is checked first.
bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// A texture whose image does not fill its device texture (a padded non-power-of-two image on a
// device without the support) samples only the image's part.
Vector2f SamplingScale(const Texture& texture)
{
    constexpr int32_t kLightmapUsageRGBM = 6;
    const int32_t width = texture.GetWidth(), height = texture.GetHeight();
    // One side that is not a power of two is enough to go on: 64 x 100 fails the first test.
    if ((IsPowerOfTwo(width) && IsPowerOfTwo(height)) || texture.GetDimension() != 2 ||
        texture.IsNonPowerOfTwoAllowed() || texture.GetUsageMode() == kLightmapUsageRGBM)
        return Vector2f(1.0f, 1.0f);
    // Without mip levels there are no top levels for the global limit to drop, so the sizes are
    // not shifted.
    const int32_t shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
    return GUITextureSamplingScale(width, height, texture.GetDataWidth(), texture.GetDataHeight(), shift);
}
} // namespace

Vector2f GUITextureSamplingScale(int32_t imageWidth, int32_t imageHeight, int32_t deviceWidth,
                                 int32_t deviceHeight, int32_t mipShift)
{
    // Both sizes are shifted as integers before the division, to follow the mip level in use: an
    // image of 101 in a device texture of 128 at shift 1 gives 50 / 64 = 0.78125, not 101 / 128. A
    // negative shift counts as 0.
    const int32_t s = std::max(mipShift, 0);
    const int32_t dw = deviceWidth >> s, dh = deviceHeight >> s;
    return Vector2f(dw < 1 ? 1.0f : float(imageWidth >> s) / float(dw),
                    dh < 1 ? 1.0f : float(imageHeight >> s) / float(dh));
}

void DrawGUIVertices(const GUITextureVertex* vertices, int32_t vertexCount, const uint16_t* indices,
                     int32_t indexCount, Texture* texture, Material* material)
{
    GfxDevice* device = GetGfxDevice();
    // The counts are cast to unsigned below, where a negative one would become a huge request.
    if (device == nullptr || vertexCount <= 0 || indexCount <= 0)
        return;
    if (material == nullptr)
        material = GetDefaultGUIMaterial();
    if (material == nullptr)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(vertexCount), uint32_t(indexCount), 0, chunk))
        return;
    if (chunk.vertices != nullptr)
        std::memcpy(chunk.vertices, vertices, sizeof(GUITextureVertex) * size_t(vertexCount));
    if (chunk.indices != nullptr)
        std::memcpy(chunk.indices, indices, sizeof(uint16_t) * size_t(indexCount));
    vbo.ReleaseChunk(chunk, uint32_t(vertexCount), uint32_t(indexCount));
    if (!material->IsBuilt())
        material->BuildProperties();
    // A null texture leaves "_MainTex" as the material already has it.
    if (texture != nullptr)
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    VertexDeclaration* declaration = device->GetVertexDeclaration(GUITextureVertexLayout());
    const int32_t passCount = material->GetPassCount();
    // The geometry is uploaded once and serves every pass. A pass for which SetPass returns null
    // is left out and the others still draw.
    for (int32_t i = 0; i < passCount; ++i)
        if (material->SetPass(i, GetGlobalShaderState(), subShader) != nullptr)
            vbo.DrawChunk(chunk, kGUITextureChannelMask, declaration);
}

// Computes the column and row edges separately, in pixels and in texture coordinates, and pairs
// them in the loops. One border other than 0 is enough for the 16-vertex grid; a border of 0 then
// gives cells without area. Left + right must fit the width and top + bottom the height, or the
// inner edges cross.
void BuildGUITextureQuad(const Rectf& r, const GUITextureMetrics& t, const Rectf& src, int32_t l,
                         int32_t right, int32_t top, int32_t b, float scale, uint32_t color,
                         GUITextureQuad& quad)
{
    // The edges are snapped rather than the size, so rectangles sharing an edge still meet without
    // a gap. An x of 0.3 with width 10.4 gives the edges 0 and 11.
    const float x0 = SnapToPixel(r.x), y0 = SnapToPixel(r.y);
    const float x1 = SnapToPixel(r.x + r.width), y1 = SnapToPixel(r.y + r.height);
    // Texel size times image size is 1 when the texel size is one over the image size, and the
    // source rectangle then applies unchanged.
    const float ku = t.texelWidth * float(t.imageWidth), kv = t.texelHeight * float(t.imageHeight);
    const float uLow = ku * src.x, uHigh = ku * (src.x + src.width);
    const float vLow = kv * src.y, vHigh = kv * (src.y + src.height);
    if (l == 0 && right == 0 && top == 0 && b == 0)
    {
        const float xs[2] = {x0, x1}, us[2] = {uLow, uHigh};
        const float ys[2] = {y1, y0}, vs[2] = {vLow, vHigh};
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 2; ++column)
                quad.vertices[2 * row + column] = GUITextureVertex{Vector3f(xs[column], ys[row], 0.0f), color,
                                                                   Vector2f(us[column], vs[row])};
        // Vertices 0 and 1 are the bottom left and right, 2 and 3 the top ones. The two triangles
        // share the edge from 1 to 2.
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(quad.indices, indices, sizeof(indices));
        quad.vertexCount = 4;
        quad.indexCount = 6;
        return;
    }
    const float xs[4] = {x0, x0 + float(l), x1 - float(right), x1};
    // The scale turns border pixels into texels: a left border of 8 with texels of 1/64 moves u by
    // 0.125 at scale 1 and by 0.25 at scale 2, while the border on screen stays 8 pixels.
    const float us[4] = {uLow, uLow + float(l) * t.texelWidth * scale,
                         uHigh - float(right) * t.texelWidth * scale, uHigh};
    // ys and vs must keep the same order, bottom edge first, so the bottom border belongs to the
    // second row and the top border to the third.
    const float ys[4] = {y1, y1 - float(b), y0 + float(top), y0};
    const float vs[4] = {vLow, vLow + float(b) * t.texelHeight * scale,
                         vHigh - float(top) * t.texelHeight * scale, vHigh};
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            quad.vertices[4 * row + column] =
                GUITextureVertex{Vector3f(xs[column], ys[row], 0.0f), color, Vector2f(us[column], vs[row])};
    int32_t n = 0;
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
        {
            // k is the cell's lower left vertex and k + 4 the one above it. Row 1, column 2 has k
            // = 6 and gives 6, 10, 7, 7, 10, 11; nine cells of six fill the 54 indices.
            const uint16_t k = uint16_t(4 * row + column);
            const uint16_t cell[6] = {
                k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 5)};
            std::memcpy(quad.indices + n, cell, sizeof(cell));
            n += 6;
        }
    quad.vertexCount = 16;
    quad.indexCount = 54;
}

Material* GetDefaultGUIMaterial()
{
    // Keeping the id instead of a pointer lets a destroyed material be noticed: the lookup fails
    // and a new one is made below.
    Object* existing = s_DefaultGUIMaterial != 0 ? Object::IDToPointer(s_DefaultGUIMaterial) : nullptr;
    if (existing != nullptr && existing->Is<Material>())
        return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-GUITexture") : nullptr;
    // Nothing is remembered about the failure, so the next call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kGUIMaterialHideFlags);
    s_DefaultGUIMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t leftBorder,
                    int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, float borderScale,
                    uint32_t color, Material* material, int32_t pass)
{
    if (texture == nullptr)
    {
        SK_LOG_ERROR("DrawGUITexture: texture is null");
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The requested size: with its texel size it spans the image, which an unscaled copy on a device
    // without non-power-of-two textures holds in the corner of a larger texture (the sampling scale
    // below narrows the coordinates to it).
    GUITextureMetrics metrics;
    metrics.texelWidth = texture->GetTexelSizeX();
    metrics.texelHeight = texture->GetTexelSizeY();
    metrics.imageWidth = texture->GetWidth();
    metrics.imageHeight = texture->GetHeight();
    GUITextureQuad quad;
    BuildGUITextureQuad(screenRect, metrics, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                        borderScale, color, quad);

    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(quad.vertexCount), uint32_t(quad.indexCount), 0,
                      chunk))
        return;
    if (chunk.vertices != nullptr)
        std::memcpy(chunk.vertices, quad.vertices, sizeof(GUITextureVertex) * size_t(quad.vertexCount));
    if (chunk.indices != nullptr)
        std::memcpy(chunk.indices, quad.indices, sizeof(uint16_t) * size_t(quad.indexCount));
    // The chunk is complete before the material is looked at, so the returns below leave it
    // released and merely undrawn.
    vbo.ReleaseChunk(chunk, uint32_t(quad.vertexCount), uint32_t(quad.indexCount));

    if (material == nullptr)
        material = GetDefaultGUIMaterial();
    if (material == nullptr)
        return;
    if (!material->IsBuilt())
        material->BuildProperties();
    const int32_t mainTex = FastPropertyName("_MainTex").index;
    material->SetTexture(mainTex, texture);
    // The offset is 0 because a padded image starts at the corner of its device texture; only the
    // scale has to shrink.
    if (material->HasProperty(mainTex))
        material->SetTextureScaleAndOffset(mainTex, SamplingScale(*texture), Vector2f(0.0f, 0.0f));

    const int32_t passCount = material->GetPassCount();
    // With two passes, 2 is the first number refused. A negative pass does not get here, even for
    // a material without passes, which then draws nothing.
    if (pass >= passCount)
    {
        FormatBuffer message("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d",
                             pass, material->GetName(), passCount);
        SK_LOG_ERROR(message.Text());
        return;
    }
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    VertexDeclaration* declaration = device->GetVertexDeclaration(GUITextureVertexLayout());
    for (int32_t i = 0; i < passCount; ++i)
    {
        if (pass >= 0 && pass != i)
            continue;
        const uint32_t* channels = material->SetPass(i, GetGlobalShaderState(), subShader);
        if (channels != nullptr)
            vbo.DrawChunk(chunk, kGUITextureChannelMask, declaration);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, uint32_t color, Material* material,
                    int32_t pass)
{
    // With no borders the border scale has no effect.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, 1.0f, color, material,
                   pass);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t leftBorder, int32_t rightBorder,
                    int32_t topBorder, int32_t bottomBorder, uint32_t color, Material* material, int32_t pass)
{
    // Scale 1 gives each border pixel on screen one texel of the texture.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder,
                   bottomBorder, 1.0f, color, material, pass);
}
