#pragma once
// The toolkit's text engine: one record of layout settings (font, size, scale, spacing, alignment,
// limits, colours, markup switches) that a label fills, the values derived from it, and plain
// functions that read glyphs from a bitmap font or an engine dynamic font, recognise the square
// bracket markup, wrap and fit text, print glyph quads and lay out character points, boxes, carets
// and selections. Positions are label pixels: the pen starts at (0, 0) on the first line's
// baseline, x grows to the right, y upwards, so later lines go to negative y.
//
// Texts are UTF-16 code units, the form of the script runtime's strings. Every read of a text is
// bounds-checked against its length: a tag at the very end of a text or an unclosed link tag never
// reads past it.
//
// Thread rules: main thread only. A state record holds the scratch of the call in progress, so
// calls on one record must not overlap or re-enter; a dynamic font's request may run script
// handlers (the texture-rebuilt notification), and a layout they start needs a record of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

namespace SkarrowPLIXText
{

// One glyph of a bitmap font: atlas pixels (y down), offsets and advance in font pixels; channel
// is the colour channel mask of a packed atlas (0 or 15: a normal glyph).
struct BitmapGlyphRecord
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t offsetX = 0, offsetY = 0, advance = 0, channel = 0;
};

// A font symbol (an emoticon-like image): the character sequence it replaces and its metrics;
// uvRect is its rectangle in the atlas, 0..1.
struct FontSymbolRecord
{
    std::u16string sequence;
    int32_t offsetX = 0, offsetY = 0, width = 0, height = 0, advance = 0;
    Rectf uvRect;
};

// What the engine reads of a bitmap font: its glyph and symbol tables and its atlas.
class BitmapFontSource
{
public:
    virtual ~BitmapFontSource() = default;
    // The glyph of a character code, or null.
    virtual const BitmapGlyphRecord* FindGlyph(int32_t ch) const = 0;
    // The kerning of glyph against the previous character; 0 when the pair has none.
    virtual int32_t Kerning(const BitmapGlyphRecord& glyph, int32_t previous) const = 0;
    // False when Kerning answers 0 for every pair: the layout then does not ask it.
    virtual bool HasKerning() const { return true; }
    virtual bool HasSymbols() const = 0;
    // The longest symbol whose sequence starts at index of text, or null.
    virtual const FontSymbolRecord* MatchSymbol(std::u16string_view text, int32_t index) const = 0;
    // Pixel size of the atlas texture (1 when there is none).
    virtual int32_t TextureWidth() const = 0;
    virtual int32_t TextureHeight() const = 0;
    // The font's rectangle in its atlas, 0..1.
    virtual Rectf AtlasRect() const = 0;
};

// One glyph of a dynamic font as the engine reports it: whole-pixel box relative to the pen on
// the baseline (y up), whole-pixel advance and the four texture corners (0..1) as drawn.
struct EngineGlyphInfo
{
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    Vector2f uvTopLeft{0, 0}, uvBottomLeft{0, 0}, uvBottomRight{0, 0}, uvTopRight{0, 0};
};

// What the engine reads of a dynamic font: rasterising a text's characters into its texture and
// querying one glyph at a size and style.
class DynamicFontSource
{
public:
    virtual ~DynamicFontSource() = default;
    virtual void RequestCharacters(std::u16string_view text, int32_t size, int32_t style) = 0;
    // False when the glyph is not in the font texture.
    virtual bool GetCharacterInfo(char16_t ch, EngineGlyphInfo& info, int32_t size, int32_t style) = 0;
};

// Auto behaves as left here (the label resolves it); the alignment pass still runs.
enum class TextAlign : int32_t
{
    Auto = 0,
    Left = 1,
    Center = 2,
    Right = 3,
    Justified = 4,
};

enum class SymbolColouring : int32_t
{
    Off = 0,    // symbols are never matched
    Plain = 1,  // drawn white with the text's alpha
    Tinted = 2, // drawn in the text's colour
};

// The one glyph record that FetchGlyph fills. corner0 and corner1 are opposite corners relative to
// the pen on the baseline (y up); uv0..uv3 belong to (c0.x, c0.y), (c0.x, c1.y), (c1.x, c1.y),
// (c1.x, c0.y).
struct GlyphQuad
{
    Vector2f corner0{0, 0}, corner1{0, 0};
    Vector2f uv0{0, 0}, uv1{0, 0}, uv2{0, 0}, uv3{0, 0};
    float advance = 0.0f;
    int32_t channel = 0;
};

// The running markup state of one layout call.
struct MarkupState
{
    int32_t scriptMode = 0; // 0 normal, 1 subscript, 2 superscript
    bool bold = false, italic = false, underline = false, strike = false, ignoreColour = false;
};

// The settings, the derived values and the scratch of the call in progress. The fonts are not
// owned; activeFont wins over engineFont.
struct TextState
{
    const BitmapFontSource* activeFont = nullptr;
    DynamicFontSource* engineFont = nullptr;
    GlyphQuad glyphScratch;
    int32_t fontSize = 16;
    float fontScale = 1.0f;
    float densityScale = 1.0f;
    int32_t fontStyle = 0;
    TextAlign alignment = TextAlign::Left;
    ColorRGBAf tint{1, 1, 1, 1};
    int32_t alignWidth = 1000000;
    int32_t alignHeight = 1000000;
    int32_t wrapWidth = 1000000;
    int32_t wrapHeight = 1000000;
    int32_t lineLimit = 0; // 0: no limit
    bool gradientOn = false;
    ColorRGBAf gradientBottomColor{1, 1, 1, 1};
    ColorRGBAf gradientTopColor{1, 1, 1, 1};
    bool parseMarkup = false;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    bool premultipliedAlpha = false;
    SymbolColouring symbolColouring = SymbolColouring::Off;
    // Derived by Refresh.
    int32_t pixelFontSize = 0;
    float scaledLetterSpacing = 0.0f;
    float lineHeight = 0.0f;
    float baselineOffset = 0.0f;
    bool symbolsOn = false;
    // Scratch.
    ColorRGBAf transparentBlack{0, 0, 0, 0};
    std::vector<ColorRGBAf> colourStack;
    float markupAlpha = 1.0f;
    EngineGlyphInfo engineGlyph;
    std::vector<float> widthScratch;
    ColorRGBA32 gradientColour0{255, 255, 255, 255}, gradientColour1{255, 255, 255, 255};
    // Four (x, y) offsets, in label pixels, at which bold glyphs are repeated.
    float boldOffsets[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};
};

// The text that replaces an empty text in wrapping and character mapping.
extern const char16_t kFillerText[];

// ---- Settings and glyphs
void Refresh(TextState& s, bool requestGlyphs = true);
void RequestGlyphs(TextState& s, std::u16string_view text);
const FontSymbolRecord* MatchSymbol(const TextState& s, std::u16string_view text, int32_t index);
// Layout units; 0 when the character has no glyph. prev 0: no previous character.
float GlyphAdvance(TextState& s, int32_t ch, int32_t prev);
// Fills and returns s.glyphScratch, or null when the character has no glyph.
GlyphQuad* FetchGlyph(TextState& s, int32_t ch, int32_t prev);
bool IsBlank(int32_t ch);
bool IsHexDigit(int32_t ch);

// ---- Markup
// True when a tag starts at index; index then points past it. colours may be null.
bool ParseMarkup(TextState& s, std::u16string_view text, int32_t& index, std::vector<ColorRGBAf>* colours,
                 bool premultiply, MarkupState& state);
bool ParseMarkup(TextState& s, std::u16string_view text, int32_t& index);
std::u16string StripSymbols(TextState& s, std::u16string_view text);
// Channels read from hexadecimal digits at offset; a character that is no digit reads as 15.
ColorRGBAf ReadColor6(std::u16string_view text, int32_t offset);
ColorRGBAf ReadColor8(std::u16string_view text, int32_t offset);
inline ColorRGBAf ParseColor(std::u16string_view text, int32_t offset)
{
    return ReadColor6(text, offset);
}
float ReadAlphaTag(std::u16string_view text, int32_t index);
std::u16string EncodeColor6(const ColorRGBAf& c);
std::u16string EncodeColor8(const ColorRGBAf& c);
inline std::u16string EncodeColor(const ColorRGBAf& c)
{
    return EncodeColor6(c);
}
std::u16string AlphaTag(float alpha);
// The text wrapped in a colour tag and a pop tag.
std::u16string EncodeColor(std::u16string_view text, const ColorRGBAf& c);

// ---- Wrapping and fitting
bool Wrap(TextState& s, std::u16string_view text, std::u16string& result, bool keepCharCount,
          bool wrapLineColours);
void BreakLine(std::u16string& builder);
void TurnSpaceIntoBreak(std::u16string& builder);
int32_t FittingTailStart(TextState& s, std::u16string_view text);
std::u16string FittingTail(TextState& s, std::u16string_view text);
Vector2f MeasureText(TextState& s, std::u16string_view text);

// ---- Printing
// uvs and cols may be null; four vertices per quad.
void FillGeometry(TextState& s, std::u16string_view text, std::vector<Vector3f>& verts,
                  std::vector<Vector2f>* uvs, std::vector<ColorRGBA32>* cols);
// Moves the x of verts[start..] for the alignment; elements: vertices per character (1, 2 or 4).
void AlignLine(const TextState& s, std::vector<Vector3f>& verts, int32_t start, float printedWidth,
               int32_t elements);

// ---- Character positions, caret and selection
void MapCharacterPoints(TextState& s, std::u16string_view text, std::vector<Vector3f>& verts,
                        std::vector<int32_t>& indices);
void MapCharacterBoxes(TextState& s, std::u16string_view text, std::vector<Vector3f>& verts,
                       std::vector<int32_t>& indices);
int32_t CharacterNearest(const std::vector<Vector3f>& verts, const std::vector<int32_t>& indices,
                         Vector2f point);
int32_t CharacterAtExact(const std::vector<Vector3f>& verts, const std::vector<int32_t>& indices,
                         Vector2f point);
void FillCaretAndSelection(TextState& s, std::u16string_view text, int32_t start, int32_t end,
                           std::vector<Vector3f>* caret, std::vector<Vector3f>* highlight);

// Nearest whole number, halves to the even neighbour, saturated at the int limits (NaN: 0); the
// toolkit's rounding (UIRounding.h) with a fast path for layout values.
int32_t RoundToIntEvenSlow(float value);
[[gnu::always_inline]] inline int32_t RoundToIntEven(float value)
{
    // Below 2^22 in magnitude, adding and taking away 1.5 x 2^23 rounds to the nearest whole
    // number with halves to even in the default rounding mode, without a library call.
    if (value < 4194304.0f && value > -4194304.0f)
    {
        const float shifted = value + 12582912.0f;
        return int32_t(shifted - 12582912.0f);
    }
    return RoundToIntEvenSlow(value);
}

// RoundToIntEven(value) > limit, by comparing with the halfway point above limit (exact in float
// for limits below 2^22 in magnitude) instead of rounding.
inline bool RoundsAbove(float value, int32_t limit)
{
    if (limit > -4194304 && limit < 4194304)
    {
        const float half = float(limit) + 0.5f;
        if (value > half)
            return true;
        if (value < half)
            return false;
        if (value == half)
            return (limit & 1) != 0; // the even neighbour is limit + 1 for an odd limit
        return 0 > limit;            // not a number rounds to 0
    }
    return RoundToIntEven(value) > limit;
}

} // namespace SkarrowPLIXText
