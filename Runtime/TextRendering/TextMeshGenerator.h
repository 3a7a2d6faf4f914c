#pragma once
// The text mesh generator: a UTF-16 text, a font and layout settings become a mesh of quads, one
// per character (four vertices each, characters that draw nothing keep theirs at the pen), laid
// out in lines with word wrapping, tab stops, kerning, horizontal alignment, optional pixel
// snapping and rich-text markup ("b", "i", "color", "size", "material", "quad"). The mesh has one
// sub-mesh per material (at most 8).
//
// Generated meshes live in the text mesh cache (TextMeshCache.h), keyed by every input: the same
// request again is a lookup that stamps the entry with the rendered frame count; the player
// loop's text hook drops entries unused for more than 5 rendered frames. A generator is valid in
// the frame it was returned in; a flush destroys it (a discarded generator may be reused for the
// next layout).
//
// Coordinates: x grows to the right, y downwards; the first line's base line lies at y = ascent.
// Limits: 16382 characters, 65532 vertices, 16-bit indices.
// Texts logged: "Font size and style overrides are only supported for dynamic fonts." (warning),
// "Only %d materials are allowed per TextMesh." (warning, with 8), "String too long for
// TextMeshGenerator. Cutting off characters." (error).
//
// Thread rules: main thread only; the cache has no lock.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/TextRenderingInterface.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextMeshCache.h"

class Mesh;

namespace TextRendering
{
class Font;

constexpr int32_t kTextMeshMaxMaterials = 8;
constexpr int32_t kTextMeshMaxCharacters = 16382;
constexpr uint32_t kTextMeshMaxVertices = 65532;
constexpr int32_t kTextAnchorAny = 9;         // matches whatever anchor and alignment an entry has
constexpr int32_t kTextAlignmentOfAnchor = 3; // the anchor's column

constexpr const char* kTextSizeOverrideWarning =
    "Font size and style overrides are only supported for dynamic fonts.";
constexpr const char* kTextMaterialsWarningFormat = "Only %d materials are allowed per TextMesh.";
constexpr const char* kTextTooLongError = "String too long for TextMeshGenerator. Cutting off characters.";

// The working arrays of one layout (markup runs, the format stack, each character's advance and
// size), kept with the generator so that laying out again reuses their storage.
struct TextLayoutScratch
{
    dynamic_array<TextFormatRun> runs;
    dynamic_array<TextFormat> formats;
    dynamic_array<float> advance;
    dynamic_array<int32_t> sizes;
};

// One vertex of a text mesh, in the order of the text vertex format's channels.
struct TextVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

class TextMeshGenerator : public CachedTextMesh
{
public:
    TextMeshGenerator();
    ~TextMeshGenerator() override;
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    TextMeshGenerator* AsTextMeshGenerator() override { return this; }
    // Leaves the cache: a small generator goes to the free list (its mesh destroyed, its arrays
    // kept) that GetTextMeshGenerator takes its next generator from; others are deleted.
    void Discard() override;
    // The mesh of the laid-out text, made or rebuilt on the first request after a layout, so that
    // texts that are only measured cost no mesh. Main thread.
    Mesh* GetMesh() const;
    int32_t GetFontInstanceID() const { return m_Font; }
    // The extent of the laid-out text relative to the layout origin.
    const Rectf& GetTextRect() const { return m_TextRect; }
    const TextMeshSettings& GetSettings() const { return m_Settings; }
    const char16_t* GetText() const { return m_Text.data(); }
    int32_t GetTextLength() const { return int32_t(m_Text.size()); }
    // One per laid-out character plus one for the end of the text.
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    // The mesh's vertices as laid out (4 per character, the mesh's count).
    const dynamic_array<TextVertex>& GetVertices() const { return m_Vertices; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    // The triangles of a material (0 to GetMaterialCount() - 1) as indices into GetVertices().
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }

    // Whether the entry answers a request (the cache's match, anchor 9 matching any anchor).
    bool Matches(int32_t font, const TextMeshSettings& settings, const char16_t* text, int32_t length) const;
    // A hash of the laid-out text (HashText): entries of other texts are passed over without a
    // compare.
    uint32_t GetTextHash() const { return m_TextHash; }
    static uint32_t HashText(const char16_t* text, int32_t length);
    // Lays the text out; the mesh follows at the next GetMesh.
    void Generate(Font& font, const char16_t* text, int32_t length, const TextMeshSettings& settings);
    // The same for a caller that has the text's HashText already.
    void Generate(Font& font, const char16_t* text, int32_t length, const TextMeshSettings& settings,
                  uint32_t textHash);

private:
    void BuildMesh() const;

    mutable Mesh* m_Mesh = nullptr;
    uint32_t m_TextHash = 0;
    mutable bool m_MeshStale = true;
    // Per material: the triangles' indices into m_Vertices.
    dynamic_array<uint16_t> m_Indices[kTextMeshMaxMaterials];
    int32_t m_Font = 0;
    Rectf m_TextRect{0.0f, 0.0f, 0.0f, 0.0f};
    TextMeshSettings m_Settings;
    dynamic_array<char16_t> m_Text;
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<TextVertex> m_Vertices;
    int32_t m_MaterialCount = 1;
    TextLayoutScratch m_Scratch;
};

// Deletes the generators of the free list (the module's shutdown).
void ReleaseTextMeshGeneratorPool();

// The cached generator of the request, laid out on a miss. A null font is the built-in
// "Arial.ttf"; null when there is none.
TextMeshGenerator* GetTextMeshGenerator(const char16_t* text, int32_t length, Font* font,
                                        const TextMeshSettings& settings);
// Where the text block's origin goes in rect (y downwards) for the anchor; (0, 0) for another
// anchor; whole numbers (floor(v + 0.5)) with pixelCorrect.
Vector2f GetTextAnchorOffset(const Rectf& rect, float textHeight, int32_t anchor, bool pixelCorrect);
// The cursor position of character index (clamped to the text) placed in rect.
Vector2f GetTextCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index);
// The index of the character nearest to point in rect.
int32_t GetTextCursorIndex(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point);
} // namespace TextRendering
