#pragma once
// The surfaces' albedo and emission as the GI solver sees them, drawn in the system's lightmap
// space: every renderer of the system is drawn through its real-time lightmap coordinates (the
// mesh's third texture coordinates, else its second) moved by the renderer's scale-offset within
// the system, into an image of twice the system's albedo size (2W x 2H) cleared to (0, 0, 0, 0).
// The albedo draw writes each material's "_Color" times its "_MainTex" (an RGBA32 texture with CPU
// pixels, point-sampled at the mesh's first texture coordinates moved by the texture's scale and
// offset; other textures count as white), the emission draw the "_EmissionColor" of materials lit
// as real-time emissive (GI flags & 5 == 1), both as RGBA bytes with every channel at most 0.97; triangles
// are filled where they cover a texel's centre and their edges are drawn over the filled image, so thin
// charts are not lost. Afterwards the image is dilated within its charts and halved to W x H (GIMetaImage.h).
//
// Thread rules: main thread.
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Hash128.h"

class EnlightenSceneMapping;
struct ChartMask;

constexpr float kGIMetaMaxOutputValue = 0.97f;

enum GIMetaMode : int32_t
{
    kGIMetaAlbedo = 0,
    kGIMetaEmission = 1,
};

// False (logged "Error: Global Illumination requires a graphics device to render albedo.") without
// a render device or with one that has no back-end.
bool GIHasRenderDevice();

// Whether an emission draw draws the renderers that have an override colour.
enum GIOverrideDraw : int32_t
{
    kGIOverridesDrawn = 0,
    kGIOverridesLeftOut = 1,
};

// Draws the renderers of the mapping's system `systemIndex` into width x height RGBA bytes.
// Emission overrides (material id, the renderer record's "instanceHash", to a colour) take the
// place of the material's emission colour and count as real-time emissive; with
// kGIOverridesLeftOut their renderers are not drawn at all.
void DrawGIMetaImage(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t width, int32_t height,
                     GIMetaMode mode, const std::map<Hash128, ColorRGBAf>& emissionOverrides,
                     std::vector<uint8_t>& out, GIOverrideDraw overrideDraw = kGIOverridesDrawn);
// Draws where the renderers of the material id lie: every material of those renderer records in
// (255, 255, 255, 255), the others not at all; after the same clean-up as the emission image
// each texel's red byte / 255 is the share of it they cover.
void DrawGIMetaCoverage(const EnlightenSceneMapping& mapping, int32_t systemIndex, int32_t width,
                        int32_t height, const Hash128& materialId, std::vector<uint8_t>& out);
