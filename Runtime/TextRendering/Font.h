#pragma once
// TextRendering::Font: the font asset (persistent id 128, class "Font" in namespace
// "TextRendering"). For a character code at a pixel size, style and scale it answers where the
// glyph's image lies in the font texture (uv), the quad to draw relative to the pen and base line
// (vert, y the top edge, height negative), the pen advance and whether the image is stored rotated.
//
// Two kinds share the class. A static font reads a fixed table (m_CharacterRects) of a texture
// made in advance; sizes other than its own and styles are reported through bit 0 and bit 1 of a
// flags word and looked up at size 0 and style 0. A dynamic font (m_ConvertCase -2) holds a
// TrueType or OpenType file (m_FontData) and family names; RequestCharacters rasterises missing
// glyphs with FreeType (72 dpi, synthetic bold 1.25 wide and italic sheared 0.25 when the face
// lacks the style) and packs them into the font's one-byte-per-texel texture
// (FontTexturePacking.cpp), which grows and is rebuilt when a request does not fit. Missing glyphs
// come from the fallback fonts, the system's fonts and the built-in "Arial.ttf" (FontFaces.h).
//
// Sizes: 0 means m_FontSize; sizes above 500 are 500. Characters are UTF-16 code units.
// Texts logged: "Unknown font rendering mode.", "Font does not contain font names!",
// "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a
// single texture (max size %i). Try using less text or a smaller font size.", "Failed to load font
// from memory".
//
// Thread rules: main thread only; the scratch bitmap and the rebuild nesting counter are
// process-wide and unguarded.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class Material;
class Texture;

namespace TextRendering
{
class Font;
class FaceMap;
struct TextFormatRun;

enum FontStyle : uint32_t
{
    kFontStyleNormal = 0,
    kFontStyleBold = 1,
    kFontStyleItalic = 2,
    kFontStyleBoldAndItalic = 3,
};

// Bits of the flags word of the glyph queries (static fonts only).
enum FontQueryFlags : uint32_t
{
    kFontQuerySizeOverridden = 1,
    kFontQueryStyleOverridden = 2,
};

constexpr int32_t kDynamicFontConvertCase = -2;
constexpr int32_t kMaximumFontSize = 500;
// The glyph bitmaps FreeType renders for a dynamic font are bounded before they are rendered: a
// side of at most kMaximumGlyphSide texels (the largest font texture's side, and the render
// device's largest texture side when that is smaller), and at most kMaximumRenderedGlyphBytes of
// bitmaps in one request of characters, every rebuild of the texture included. A damaged font's
// outline or strike can claim glyphs of tens of thousands of pixels a side; such a glyph is
// refused with an error and placed without pixels.
constexpr int32_t kMaximumGlyphSide = 4096;
constexpr int64_t kMaximumRenderedGlyphBytes = int64_t(128) << 20;

struct CharacterInfo
{
    uint32_t index = 0xffffffffu; // code minus m_AsciiStartOffset; all bits: its table position
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
    int32_t size = 0; // 0 in loaded data: m_FontSize
    uint32_t style = 0;
    float scale = 1.0f;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One rasterised glyph; the pixels stay valid until the next rasterisation.
struct RasterizedGlyph
{
    const uint8_t* pixels = nullptr; // 8-bit grey, null when nothing was drawn
    uint32_t width = 0;
    uint32_t rows = 0;
    uint32_t pitch = 0;
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
};

// One placed rectangle of the packer, in cell coordinates.
struct PackedRect
{
    int32_t x, y, width, height;
};

// Free corners ordered by x + y, then x.
struct FreeCornerOrder
{
    bool operator()(const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) const
    {
        const int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
        return sa != sb ? sa < sb : a.first < b.first;
    }
};

class FontImpl
{
public:
    explicit FontImpl(Font& owner);
    ~FontImpl();
    FontImpl(const FontImpl&) = delete;
    FontImpl& operator=(const FontImpl&) = delete;

    void Reset();
    void AwakeFromLoad(int32_t mode);
    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // ---- Glyph queries (flags may be null)
    int32_t GetCharacterIndex(uint32_t character) const;
    void GetCharacterInfo(uint32_t character, int32_t size, uint32_t style, float scale, Rectf& vert,
                          Rectf& uv, bool& flipped, uint32_t* flags = nullptr) const;
    // Stamps the found glyph with the current frame.
    bool HasCharacter(uint32_t character, int32_t size, uint32_t style, float scale,
                      uint32_t* flags = nullptr);
    float GetCharacterAdvance(uint32_t character, int32_t size, uint32_t style, float scale,
                              uint32_t* flags = nullptr) const;
    // The cached glyph of the query (one look-up for its rectangles and advance); null when the
    // font does not hold it. Its advance is before the tracking factor.
    const CharacterInfo* FindGlyph(uint32_t character, int32_t size, uint32_t style, float scale) const;
    int32_t GetCharacterIndexAtPosition(const char16_t* text, int32_t count, float x, int32_t size,
                                        uint32_t style);
    bool RequestCharacters(const char16_t* text, int32_t count, int32_t size, float scale, uint32_t style,
                           const TextFormatRun* runs = nullptr, int32_t runCount = 0);
    // The step of RequestCharacters for a text without markup whose glyphs the font holds already:
    // stamps them with the frame and, when asciiGlyphs is given (128 entries), puts the cached glyph
    // of each ASCII character of the text there, leaving the entries of the other characters as they
    // are. False when the font is not dynamic, has no texture or lacks a glyph: RequestCharacters then
    // does the work, and the entries written may be stale once it has.
    bool StampCachedCharacters(const char16_t* text, int32_t count, int32_t size, float scale, uint32_t style,
                               const CharacterInfo** asciiGlyphs = nullptr);
    // After a successful stamp of the key (size as the stamp resolved it, 0 for m_FontSize): the
    // glyph of each printable ASCII character (32 to 127) of the stamped text, as positions in
    // m_CharacterCache plus one, valid until the cache next changes; null when the table is not
    // the key's.
    inline const uint32_t* StampedAsciiPositions(int32_t size, uint32_t style, float scale) const;
    RasterizedGlyph RasterizeGlyph(uint32_t character, int32_t size, float scale, uint32_t style);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, uint32_t character, bool flipped,
                          int32_t size, uint32_t style, float scale);
    void RebuildCharacterCache();
    const CharacterInfo* FindCached(uint32_t index, int32_t size, uint32_t style, float scale) const;

    // ---- Texture packing (FontTexturePacking.cpp)
    bool ResetCachedTexture();
    bool AddCharacterToTexture(uint32_t character, int32_t size, float scale, uint32_t style);
    bool RectFits(const PackedRect& rect) const;
    void ResetFreeCorners();
    void GrowTexture(int32_t glyphSize);

    // ---- Faces (FontFaces.cpp)
    void SetupFontFaces();
    FaceMap& GetFaceMap() { return *m_FaceMap; }

    std::map<std::pair<uint16_t, uint16_t>, float> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    // Sorted and unique by (index, size, style descending, scale).
    dynamic_array<CharacterInfo> m_CharacterCache;
    // Where recent look-ups found their key in m_CharacterCache, by a hash of the key. A slot is
    // only a guess: a hit is taken when the entry at the position has the key, so inserts, merges
    // and clears of the cache need not touch it.
    static constexpr uint32_t kLookupSlots = 256;
    mutable uint32_t m_LookupPositions[kLookupSlots] = {};
    // Renewed by every change of m_CharacterCache (insert, merge, clear, rebuild), from a
    // process-wide sequence: no two caches, nor two states of one, share a version.
    uint32_t m_CacheVersion = 0;
    // The positions in m_CharacterCache, plus one, of the ASCII glyphs of one key (size, style,
    // scale, start offset) that a stamp found (0: not looked up); the table holds while the cache
    // version is m_AsciiVersion, and the stamp renews it when the key or the version differ.
    int32_t m_AsciiSize = -1;
    uint32_t m_AsciiStyle = 0;
    float m_AsciiScale = 0.0f;
    int32_t m_AsciiOffset = 0;
    uint32_t m_AsciiVersion = 0;
    uint32_t m_AsciiPositions[128] = {};
    Font& m_Owner;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;

    // Packing state.
    std::vector<PackedRect> m_PlacedRects;
    std::vector<std::pair<int32_t, int32_t>> m_FreeCorners; // sorted by FreeCornerOrder, unique
    size_t m_CornerCursor = 0;
    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    uint32_t m_CellSize = 1;
    uint32_t m_CellIndex = 0;

    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    float m_Descent = 0.0f;
    int32_t m_FontRenderingMode = 0;

private:
    void NormalizeSizeAndStyle(int32_t& size, uint32_t& style, uint32_t* flags) const;
    CharacterInfo* FindMutable(uint32_t index, int32_t size, uint32_t style, float scale);
    void InsertIntoCache(const CharacterInfo& info);
    // Merges the glyphs a request added (m_CharacterRects from m_PendingCacheStart on, in cache
    // order) into the cache in one pass.
    void MergePendingCacheEntries();
    void ConvertLegacyGridFont();
    // Blits or uploads a glyph at texture position (x, y).
    void UploadGlyph(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t rows);

    // Whether a glyph of width x rows texels may be rendered: within the side and what the
    // request's budget leaves (which it then takes). Logs the refusal once per request.
    bool TakeGlyphBudget(int64_t width, int64_t rows, uint32_t character);

    FaceMap* m_FaceMap;
    // The bytes of glyph bitmaps the current request may still render, and whether it has logged
    // a refused glyph.
    int64_t m_GlyphBytesLeft = kMaximumRenderedGlyphBytes;
    bool m_GlyphRefusalLogged = false;
    // While a request adds glyphs in cache order, they join the cache when it ends.
    bool m_DeferCacheInserts = false;
    size_t m_PendingCacheStart = 0;
};

class Font : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Font, NamedObject)
public:
    static const char* GetTypeNamespace() { return "TextRendering"; }
    static constexpr int16_t kSerializedVersion = 5;

    Font(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;

    // m_Texture when it is live, else the default material's "_MainTex", else null.
    Texture* GetTexture() const;
    PPtr<Material> GetMaterial() const { return m_DefaultMaterial; }
    const std::vector<std::string>& GetFontNames() const { return m_Impl->m_FontNames; }
    FontImpl& GetImpl() const { return *m_Impl; }

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;

protected:
    ~Font() override;

private:
    FontImpl* m_Impl;
};

inline const uint32_t* FontImpl::StampedAsciiPositions(int32_t size, uint32_t style, float scale) const
{
    const int32_t keySize = std::min(size == 0 ? m_Owner.m_FontSize : size, kMaximumFontSize);
    return m_AsciiSize == keySize && m_AsciiStyle == style && m_AsciiScale == scale &&
                   m_AsciiOffset == m_AsciiStartOffset && m_AsciiVersion == m_CacheVersion
               ? m_AsciiPositions
               : nullptr;
}

// The next number of the process-wide sequence of character cache versions.
uint32_t NextCharacterCacheVersion();

// The time manager's frame count, 0 without one.
int32_t GetFontFrameCount();
// How many texture-rebuilt notifications fonts have sent in this process.
uint64_t GetFontTextureRebuiltNotificationCount();
// Registration of the class with its static initialisation and clean-up
// (InitializeTextRendering, CleanupTextRendering).
void RegisterClass_Font();
} // namespace TextRendering
