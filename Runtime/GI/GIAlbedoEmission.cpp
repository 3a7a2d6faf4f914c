/*
 * Rasterises the renderers of one lightmap system on the CPU into an RGBA byte image, giving
 * albedo, emission or the area covered by one material id. The two public draw functions differ in
 * the mode and the callback they hand to DrawMeta; the callback picks a colour, a cap and whether
 * to draw. DrawMeta clears the image, turns lightmap coordinates into canvas points, then fills
 * each valid triangle and draws its three sides. Both steps get their bytes from MetaColour and
 * write through MetaCanvas, so a later draw replaces an earlier one and nothing is blended.
 */
#include "Runtime/GI/GIAlbedoEmission.h"
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"

namespace
{
// Borrows the output vector, which must already hold width * height * 4 bytes; DrawMeta sizes it
// before building the canvas.
struct MetaCanvas
{
    std::vector<uint8_t>& texels;
    int32_t width;
    int32_t height;

    void Put(int32_t x, int32_t y, const uint8_t colour[4])
    {
        // DrawEdge does not clip, so this test keeps its samples inside the vector. A corner at u
        // = 1 can land on x = width, for instance, and is dropped here.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* texel = &texels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        for (int c = 0; c < 4; ++c)
            texel[c] = colour[c];
    }
};

// Twice the signed area of the triangle a, b, (x, y): the sign tells the side of the line a-b, and
// zero means on it. With a = (0, 0), b = (2, 0) and the point (0, 2) it gives 2 * 2 - 0 = 4, for
// an area of 2.
float EdgeFunction(const float* a, const float* b, float x, float y)
{
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

// The colour a triangle is drawn with: the material's colour, times its main texture (an RGBA32
// image read point-sampled and repeated at the texture coordinates moved by the texture's scale
// and offset) where it has one.
struct MetaColour
{
    ColorRGBAf base;
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    Vector4f scaleOffset{1, 1, 0, 0};
    // The largest channel value written.
    float maxValue = kGIMetaMaxOutputValue;

    void At(const float* uv, uint8_t out[4]) const;
};

// Clamps first, then rounds to nearest. A cap of 0.97 gives 0.97 * 255 + 0.5 = 247.85, stored as
// 247; a cap of 1 gives 255.5, stored as 255.
uint8_t MetaByte(float value, float maxValue)
{
    value = std::min(std::max(value, 0.0f), maxValue);
    return uint8_t(value * 255.0f + 0.5f);
}

void MetaColour::At(const float* uv, uint8_t out[4]) const
{
    float tint[3] = {1.0f, 1.0f, 1.0f};
    if (pixels != nullptr && uv != nullptr)
    {
        const float u = uv[0] * scaleOffset.x + scaleOffset.z, v = uv[1] * scaleOffset.y + scaleOffset.w;
        // The % operator keeps the sign of its left side, so the size is added and the remainder
        // taken again. With size 4, t = -0.25 gives i = -1 and then 3; t = 1.25 gives i = 5 and
        // then 1.
        const auto wrap = [](float t, int32_t size)
        {
            const int32_t i = int32_t(std::floor(t * float(size)));
            return ((i % size) + size) % size;
        };
        // Rows are stepped by rowBytes, not width * 4, so that padded rows still read correctly.
        const uint8_t* texel =
            pixels + size_t(wrap(v, height)) * size_t(rowBytes) + size_t(wrap(u, width)) * 4;
        for (int c = 0; c < 3; ++c)
            tint[c] = float(texel[c]) / 255.0f;
    }
    out[0] = MetaByte(base.r * tint[0], maxValue);
    out[1] = MetaByte(base.g * tint[1], maxValue);
    out[2] = MetaByte(base.b * tint[2], maxValue);
    // The alpha of material and texture is ignored: 255 marks a drawn texel, against the 0 left by
    // DrawMeta's clear.
    out[3] = 255;
}

// Texel (x, y) covers [x, x + 1) x [y, y + 1) of the canvas; row 0 is lightmap v = 1 (top first).
// uv holds the three corners' texture coordinates (null: the colour is constant).
void FillTriangle(MetaCanvas& canvas, const float* p0, const float* p1, const float* p2,
                  const float* const* uv, const MetaColour& colour)
{
    // The sign gives the winding and the value divides the weights below, so a zero area has to
    // leave here. DrawEdge still draws the sides of such a triangle.
    const float area = EdgeFunction(p0, p1, p2[0], p2[1]);
    if (area == 0.0f)
        return;
    // The bounding box, clipped to the canvas; for a triangle wholly outside, a minimum exceeds
    // its maximum and no texel is visited.
    const int32_t minX = std::max(0, int32_t(std::floor(std::min({p0[0], p1[0], p2[0]}))));
    const int32_t maxX = std::min(canvas.width - 1, int32_t(std::ceil(std::max({p0[0], p1[0], p2[0]}))));
    const int32_t minY = std::max(0, int32_t(std::floor(std::min({p0[1], p1[1], p2[1]}))));
    const int32_t maxY = std::min(canvas.height - 1, int32_t(std::ceil(std::max({p0[1], p1[1], p2[1]}))));
    for (int32_t y = minY; y <= maxY; ++y)
        for (int32_t x = minX; x <= maxX; ++x)
        {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            // Each value belongs to the corner opposite its side, so w0 weighs p0. Together they
            // add up to area, apart from rounding.
            const float w0 = EdgeFunction(p1, p2, cx, cy), w1 = EdgeFunction(p2, p0, cx, cy),
                        w2 = EdgeFunction(p0, p1, cx, cy);
            // Either winding is accepted. A centre exactly on a side counts as inside, so two
            // triangles sharing that side both write the texel and the later one wins.
            const bool inside = area > 0.0f ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
            if (!inside)
                continue;
            uint8_t bytes[4];
            if (uv != nullptr)
            {
                const float b0 = w0 / area, b1 = w1 / area, b2 = w2 / area;
                const float at[2] = {uv[0][0] * b0 + uv[1][0] * b1 + uv[2][0] * b2,
                                     uv[0][1] * b0 + uv[1][1] * b1 + uv[2][1] * b2};
                colour.At(at, bytes);
            }
            else
                colour.At(nullptr, bytes);
            canvas.Put(x, y, bytes);
        }
}

void DrawEdge(MetaCanvas& canvas, const float* a, const float* b, const float* uvA, const float* uvB,
              const MetaColour& colour)
{
    const float length = std::max(std::fabs(b[0] - a[0]), std::fabs(b[1] - a[1]));
    // Two samples per texel along the longer axis, so neighbouring samples lie at most half a
    // texel apart on either axis. From (0, 0) to (3, 1) the length is 3, giving 6 steps of 0.5 in
    // x. The minimum of 1 keeps the division by steps valid when both ends coincide.
    const int32_t steps = std::max(1, int32_t(std::ceil(length * 2.0f)));
    for (int32_t i = 0; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        uint8_t bytes[4];
        if (uvA != nullptr && uvB != nullptr)
        {
            const float at[2] = {uvA[0] + (uvB[0] - uvA[0]) * t, uvA[1] + (uvB[1] - uvA[1]) * t};
            colour.At(at, bytes);
        }
        else
            colour.At(nullptr, bytes);
        canvas.Put(int32_t(std::floor(a[0] + (b[0] - a[0]) * t)),
                   int32_t(std::floor(a[1] + (b[1] - a[1]) * t)), bytes);
    }
}

// The material's colour property: from its built property sheet, else its saved colours.
bool MaterialColour(Material& material, int32_t nameID, ColorRGBAf& out)
{
    if (material.HasProperty(nameID))
    {
        out = material.GetColor(nameID);
        return true;
    }
    // When the saved colours lack the property too, out stays untouched and the caller chooses:
    // white for albedo, no draw for emission.
    const auto& saved = material.GetSavedProperties().colors;
    auto found = saved.find(nameID);
    if (found == saved.end())
        return false;
    out = found->second;
    return true;
}

} // namespace

bool GIHasRenderDevice()
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNone)
    {
        SK_LOG_ERROR("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return true;
}

namespace
{
// How a draw colours the materials of a renderer record: false skips the material; maxValue is
// the largest channel value written.
struct MetaChoice
{
    bool draw = false;
    ColorRGBAf colour{0, 0, 0, 0};
    float maxValue = kGIMetaMaxOutputValue;
};

// The callback runs for each material slot that resolves to a Material. The mode matters here only
// for texturing: outside kGIMetaAlbedo no main texture is read.
template <class Choose>
void DrawMeta(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t width, int32_t height,
              GIMetaMode mode, Choose&& choose, std::vector<uint8_t>& out)
{
    // Cleared before the index test, so a bad system index still yields a full-sized image of
    // zeros.
    out.assign(size_t(width) * size_t(height) * 4, 0);
    if (systemIndex < 0 || size_t(systemIndex) >= mapping.GetSystems().size())
        return;
    static const int32_t mainTexID = FastPropertyName("_MainTex").index;
    MetaCanvas canvas{out, width, height};
    const int32_t rendererCount = mapping.GetSystemRendererCount(systemIndex);
    const EnlightenRendererInformation* records = mapping.GetRendererInformationForSystem(systemIndex);
    for (int32_t r = 0; records != nullptr && r < rendererCount; ++r)
    {
        const EnlightenRendererInformation& record = records[r];
        // Records name their renderer by instance ID, which may resolve to nothing or to another
        // type; such records are skipped.
        Object* object = Object::IDToPointer(record.renderer.GetInstanceID());
        if (object == nullptr || !object->Is<MeshRenderer>())
            continue;
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(object);
        Mesh* mesh = renderer.GetCachedMesh();
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            continue;
        const int channel = mesh->HasChannel(kVertexChannelTexCoord2) ? kVertexChannelTexCoord2 : kVertexChannelTexCoord1;
        std::vector<float> uv(size_t(mesh->GetVertexCount()) * 2);
        if (!mesh->ExtractChannelFloats(channel, 2, uv.data()))
            continue;
        std::vector<float> texcoords(size_t(mesh->GetVertexCount()) * 2);
        const bool hasTexcoords = mode == kGIMetaAlbedo && mesh->HasChannel(kVertexChannelTexCoord0) &&
                                  mesh->ExtractChannelFloats(kVertexChannelTexCoord0, 2, texcoords.data());
        const Vector4f& st = record.dynamicLightmapSTInSystem;
        std::vector<float> points(uv.size());
        // Places the coordinates in the system's rectangle, then scales to texels with v flipped.
        // With st = (0.5, 0.5, 0.25, 0) and a 64 x 64 canvas, uv (0.5, 0.25) becomes (0.5, 0.125)
        // and then the point (32, 56).
        for (size_t v = 0; v < uv.size() / 2; ++v)
        {
            points[v * 2] = (uv[v * 2] * st.x + st.z) * float(width);
            points[v * 2 + 1] = (1.0f - (uv[v * 2 + 1] * st.y + st.w)) * float(height);
        }
        const int32_t materials = renderer.GetMaterialCount();
        for (int32_t m = 0; m < materials; ++m)
        {
            Object* materialObject = Object::IDToPointer(renderer.GetMaterial(m).GetInstanceID());
            if (materialObject == nullptr || !materialObject->Is<Material>())
                continue;
            Material& material = *static_cast<Material*>(materialObject);
            const MetaChoice choice = choose(record, material);
            if (!choice.draw)
                continue;
            MetaColour drawn;
            drawn.base = choice.colour;
            drawn.maxValue = choice.maxValue;
            ImageReference texture;
            Texture2D* mainTexture = nullptr;
            if (mode == kGIMetaAlbedo && hasTexcoords)
            {
                Texture* found = material.GetTexture(mainTexID);
                mainTexture =
                    found != nullptr && found->Is<Texture2D>() ? static_cast<Texture2D*>(found) : nullptr;
            }
            // If one of these conditions fails, drawn.pixels stays null and the material is drawn
            // in its flat colour.
            if (mainTexture != nullptr && mainTexture->ExtractImage(texture, 0, 0) &&
                texture.GetFormat() == kTexFormatRGBA32 && texture.GetWidth() > 0 && texture.GetHeight() > 0)
            {
                drawn.pixels = texture.GetRowPtr(0);
                drawn.width = texture.GetWidth();
                drawn.height = texture.GetHeight();
                drawn.rowBytes = texture.GetRowBytes();
                drawn.scaleOffset = material.GetTextureScaleAndOffset(mainTexID);
            }
            const bool textured = drawn.pixels != nullptr;
            // Materials beyond the last submesh draw that submesh again, over the earlier result:
            // 3 materials on 2 submeshes use submeshes 0, 1 and 1.
            const uint32_t subMesh = uint32_t(std::min<int32_t>(m, int32_t(mesh->GetSubMeshCount()) - 1));
            std::vector<int> triangles;
            mesh->GetTriangles(triangles, subMesh);
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const float* p[3];
                // Hides the lightmap uv vector above: these pointers go into texcoords, the mesh's
                // first texture coordinates.
                const float* uv[3];
                bool valid = true;
                for (int k = 0; k < 3; ++k)
                {
                    // A negative index turns into a huge size_t and fails the range test like one
                    // that is too large. Once valid is false it stays so, and the whole triangle
                    // is skipped.
                    const size_t index = size_t(triangles[t + size_t(k)]);
                    valid = valid && index < points.size() / 2;
                    p[k] = valid ? &points[index * 2] : nullptr;
                    uv[k] = valid && textured ? &texcoords[index * 2] : nullptr;
                }
                if (!valid)
                    continue;
                // FillTriangle tests the array pointer and DrawEdge the single entries, so an
                // untextured draw must pass null here as well as hold null entries.
                FillTriangle(canvas, p[0], p[1], p[2], textured ? uv : nullptr, drawn);
                DrawEdge(canvas, p[0], p[1], uv[0], uv[1], drawn);
                DrawEdge(canvas, p[1], p[2], uv[1], uv[2], drawn);
                DrawEdge(canvas, p[2], p[0], uv[2], uv[0], drawn);
            }
        }
    }
}
} // namespace

void DrawGIMetaImage(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t width, int32_t height,
                     GIMetaMode mode, const std::map<Hash128, ColorRGBAf>& emissionOverrides,
                     std::vector<uint8_t>& out, GIOverrideDraw overrideDraw)
{
    static const int32_t colourID = FastPropertyName("_Color").index;
    static const int32_t emissionID = FastPropertyName("_EmissionColor").index;
    DrawMeta(
        mapping, systemIndex, width, height, mode,
        [&](const EnlightenRendererInformation& record, Material& material)
        {
            MetaChoice choice;
            choice.draw = true;
            if (mode == kGIMetaAlbedo)
            {
                if (!MaterialColour(material, colourID, choice.colour))
                    choice.colour = ColorRGBAf(1, 1, 1, 1);
                return choice;
            }
            // An override is found by the record's hash, so it colours each material of that
            // record without the flag test. Otherwise bit 0 of the flags must be set and bit 2
            // clear: 1 and 3 pass, while 0, 4 and 5 do not.
            auto found = emissionOverrides.find(record.instanceHash);
            if (found != emissionOverrides.end())
            {
                choice.draw = overrideDraw == kGIOverridesDrawn;
                choice.colour = found->second;
            }
            else if ((material.GetLightmapFlags() & 5u) != 1u ||
                     !MaterialColour(material, emissionID, choice.colour))
                choice.draw = false;
            return choice;
        },
        out);
}

void DrawGIMetaCoverage(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t width,
                        int32_t height, const Hash128& materialId, std::vector<uint8_t>& out)
{
    // The emission mode keeps textures out, so the white chosen below reaches the image untinted.
    DrawMeta(
        mapping, systemIndex, width, height, kGIMetaEmission,
        [&](const EnlightenRendererInformation& record, Material&)
        {
            MetaChoice choice;
            choice.draw = record.instanceHash == materialId;
            choice.colour = ColorRGBAf(1, 1, 1, 1);
            // Lifts the default cap, under which full coverage would be stored as 247 instead of
            // 255.
            choice.maxValue = 1.0f;
            return choice;
        },
        out);
}
