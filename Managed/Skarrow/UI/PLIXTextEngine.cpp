// The toolkit's text engine (PLIXTextEngine.h).
#include "Managed/Skarrow/UI/PLIXTextEngine.h"
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include "Managed/Skarrow/UI/PLIXTextDigits.h"
#include "Managed/Skarrow/UI/UIRounding.h"

namespace SkarrowPLIXText
{

// Stands in for an empty text in the functions that go through OrFiller, so their loops run at
// least once and an empty field still has a position for its caret.
const char16_t kFillerText[] = u" ";

namespace
{

// The order of this table, of kStyleOff and of the two flag arrays in ParseMarkup must agree,
// since one index selects the tag and the flag it changes.
constexpr std::u16string_view kStyleOn[5] = {u"[b]", u"[i]", u"[u]", u"[s]", u"[c]"};
constexpr std::u16string_view kStyleOff[5] = {u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[/c]"};
constexpr std::u16string_view kSubscriptOn = u"[sub]";
constexpr std::u16string_view kSuperscriptOn = u"[sup]";
constexpr std::u16string_view kSubscriptOff = u"[/sub]";
constexpr std::u16string_view kSuperscriptOff = u"[/sup]";
constexpr std::u16string_view kLinkClose = u"[/url]";
constexpr std::u16string_view kPopTag = u"[-]";

// Bitmap fonts draw this character with the glyph of the ordinary space at half its advance.
constexpr char16_t kThinSpace = 8201;
// The last code that does not count as eastern: Wrap compares with >, so 12288 is the first that
// switches it to breaking between characters.
constexpr int32_t kEasternStart = 12287;

// Converts through double, where both int32 limits are exact, and clamps to them, because casting
// a value out of range has no defined result. Not a number gives 0.
int32_t FloorToInt(float v)
{
    const double f = std::floor(double(v));
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values of 4194304 and above go
// through nearbyint instead of an integer, so huge values, infinities and not a number pass
// without an overflowing cast.
float RoundEven(float v)
{
    if (std::fabs(v) < 4194304.0f)
        return float(RoundToIntEven(v));
    return float(std::nearbyint(double(v)));
}

bool IsBlankOrControl(char16_t c)
{
    return c < u' ' || IsBlank(c);
}

ColorRGBAf Mul(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Not a number has to be caught before the clamp, which would pass it through to an undefined
// cast. The product is cut off, not rounded: 0.5 becomes 127.
uint8_t ToByte(float channel)
{
    if (channel != channel)
        return 0;
    return uint8_t(int32_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

ColorRGBAf ToColor(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Blends in floating point and converts once at the end. t is clamped, so a corner that lies above
// or below the nominal line takes the end colour.
ColorRGBA32 LerpColor32(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return ToColor32(ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                a.a + (b.a - a.a) * t));
}

// The length is compared before substr, which would throw for a start past the end. The index must
// not be negative.
bool Matches(std::u16string_view text, int32_t i, std::u16string_view tag)
{
    return size_t(i) + tag.size() <= text.size() && text.substr(size_t(i), tag.size()) == tag;
}

// The upper-case form of ASCII letters; every other character stays.
bool EqualsUpper(std::u16string_view digits, std::u16string_view text)
{
    if (digits.size() != text.size())
        return false;
    // Folds the tag's own letters while the digits already come in upper case, so "ff8000" equals
    // "FF8000" but a letter beyond F matches nothing the encoder writes.
    for (size_t k = 0; k < text.size(); ++k)
    {
        char16_t c = text[k];
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != digits[k])
            return false;
    }
    return true;
}

// The whole text or, for an empty one, the filler text.
std::u16string_view OrFiller(std::u16string_view text)
{
    return text.empty() ? std::u16string_view(kFillerText) : text;
}

// The width is rounded half to even before the comparison, so 100.5 still fits a limit of 100 and
// 101.5 does not fit 101.
bool Fits(float x, int32_t limit)
{
    return RoundToIntEven(x) <= limit;
}

} // namespace

int32_t RoundToIntEvenSlow(float value)
{
    return SkarrowUIRound::HalfEven(value);
}

// ---- Settings and glyphs -----------------------------------------------------------------------

void Refresh(TextState& s, bool requestGlyphs)
{
    // Glyphs are requested in texture pixels: a size of 20 at a density scale of 0.5 asks for 40
    // pixels. GlyphAdvance and FetchGlyph multiply by densityScale again, which brings the glyphs
    // back to layout units.
    s.pixelFontSize = RoundToIntEven(float(s.fontSize) / s.densityScale);
    s.scaledLetterSpacing = s.fontScale * s.letterSpacing;
    // Size and spacing are added before scaling: (20 + 4) * 0.5 gives a line height of 12.
    s.lineHeight = (float(s.fontSize) + s.lineSpacing) * s.fontScale;
    s.symbolsOn = s.activeFont != nullptr && s.activeFont->HasSymbols() && s.parseMarkup &&
                  s.symbolColouring != SymbolColouring::Off;
    // Without a request the font is not consulted and baselineOffset keeps its last value, which
    // may belong to another size.
    if (s.engineFont == nullptr || !requestGlyphs)
        return;
    // The baseline is measured on ')' (which reaches close to both ends of a line), or on 'A'
    // when the font has no usable ')'.
    s.engineFont->RequestCharacters(u")_-", s.pixelFontSize, s.fontStyle);
    // The characters are requested before their metrics are read, because a dynamic font has
    // information for a glyph only once it is in the texture. A maxY of 0 counts as unusable too.
    if (!s.engineFont->GetCharacterInfo(u')', s.engineGlyph, s.pixelFontSize, s.fontStyle) ||
        s.engineGlyph.maxY == 0)
    {
        s.engineFont->RequestCharacters(u"A_-", s.pixelFontSize, s.fontStyle);
        if (!s.engineFont->GetCharacterInfo(u'A', s.engineGlyph, s.pixelFontSize, s.fontStyle))
        {
            // Neither character is available, so glyphs are placed by their raw metrics.
            s.baselineOffset = 0.0f;
            return;
        }
    }
    const EngineGlyphInfo& g = s.engineGlyph;
    // Centres the measured glyph in the pixel size. With size 20, maxY 15 and minY -3 the free
    // space is 2, so the offset is 15 + 1 = 16, and the glyph then reaches from -1 down to -19.
    s.baselineOffset = RoundEven(float(g.maxY) + float(s.pixelFontSize - g.maxY + g.minY) * 0.5f);
}

// Must run before the metrics of a dynamic font are read, so the layout functions call it ahead of
// their loops. A bitmap font needs no request.
void RequestGlyphs(TextState& s, std::u16string_view text)
{
    if (s.engineFont != nullptr)
        s.engineFont->RequestCharacters(text, s.pixelFontSize, s.fontStyle);
}

// Does not look at symbolsOn; callers test that themselves before they ask.
const FontSymbolRecord* MatchSymbol(const TextState& s, std::u16string_view text, int32_t index)
{
    if (s.activeFont == nullptr || index < 0 || size_t(index) >= text.size())
        return nullptr;
    return s.activeFont->MatchSymbol(text, index);
}

// Line feed, tab and the other control characters are not blanks here; Wrap tests for them through
// IsBlankOrControl where it needs to.
bool IsBlank(int32_t ch)
{
    return ch == 32 || ch == 8201 || ch == 8202 || ch == 8203;
}

bool IsHexDigit(int32_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Returns 0 for a missing glyph, which the layout loops take as a sign to skip the character
// without adding letter spacing.
float GlyphAdvance(TextState& s, int32_t ch, int32_t prev)
{
    if (s.activeFont != nullptr)
    {
        const BitmapGlyphRecord* g = s.activeFont->FindGlyph(ch == kThinSpace ? 32 : ch);
        if (g == nullptr)
            return 0.0f;
        // The halving comes before kerning is added, so the pair amount counts in full: an advance
        // of 7 becomes 3, and a kerning of -1 then leaves 2.
        int32_t advance = g->advance;
        if (ch == kThinSpace)
            advance >>= 1;
        if (prev != 0)
            advance += s.activeFont->Kerning(*g, prev);
        return float(advance) * s.fontScale;
    }
    if (s.engineFont != nullptr)
    {
        if (!s.engineFont->GetCharacterInfo(char16_t(ch), s.engineGlyph, s.pixelFontSize, s.fontStyle))
            return 0.0f;
        // prev plays no part for a dynamic font, as no kerning is applied on this path.
        return float(s.engineGlyph.advance) * s.fontScale * s.densityScale;
    }
    return 0.0f;
}

// Fills the shared scratch record and returns its address, so the next call overwrites the quad. A
// caller that needs two glyphs must finish with the first. Null means no glyph or no font.
GlyphQuad* FetchGlyph(TextState& s, int32_t ch, int32_t prev)
{
    GlyphQuad& q = s.glyphScratch;
    if (s.activeFont != nullptr)
    {
        const BitmapGlyphRecord* g = s.activeFont->FindGlyph(ch == kThinSpace ? 32 : ch);
        if (g == nullptr)
            return nullptr;
        const int32_t kerning = prev != 0 ? s.activeFont->Kerning(*g, prev) : 0;
        // corner0 is the lower left and corner1 the upper right, with y growing upward from the
        // line's top. Offset (1, 3), size 8 by 10 and kerning -2 give corner0 (-1, -13) and
        // corner1 (7, -3).
        q.corner0.x = float(g->offsetX + kerning);
        q.corner1.y = float(-g->offsetY);
        q.corner1.x = q.corner0.x + float(g->width);
        q.corner0.y = float(-g->offsetY - g->height);
        // These are texture pixels, not coordinates from 0 to 1; FillGeometry converts them for
        // bitmap fonts.
        q.uv0 = Vector2f(float(g->x), float(g->y + g->height));
        q.uv1 = Vector2f(float(g->x), float(g->y));
        q.uv2 = Vector2f(float(g->x + g->width), float(g->y));
        q.uv3 = Vector2f(float(g->x + g->width), float(g->y + g->height));
        int32_t advance = g->advance;
        if (ch == kThinSpace)
            advance >>= 1;
        q.advance = float(kerning + advance);
        q.channel = g->channel;
        if (s.fontScale != 1.0f)
        {
            q.corner0 = Vector2f(q.corner0.x * s.fontScale, q.corner0.y * s.fontScale);
            q.corner1 = Vector2f(q.corner1.x * s.fontScale, q.corner1.y * s.fontScale);
            q.advance *= s.fontScale;
        }
        return &q;
    }
    if (s.engineFont != nullptr)
    {
        if (!s.engineFont->GetCharacterInfo(char16_t(ch), s.engineGlyph, s.pixelFontSize, s.fontStyle))
            return nullptr;
        const EngineGlyphInfo& g = s.engineGlyph;
        // Here corner0 is the upper left and corner1 the lower right, the reverse of the bitmap
        // branch. The texture corners below follow the same order, so code that pairs corner0 with
        // uv0 works for both.
        q.corner0 = Vector2f(RoundEven(float(g.minX)), RoundEven(float(g.maxY) - s.baselineOffset));
        q.corner1 = Vector2f(RoundEven(float(g.maxX)), RoundEven(float(g.minY) - s.baselineOffset));
        q.uv0 = g.uvTopLeft;
        q.uv1 = g.uvBottomLeft;
        q.uv2 = g.uvBottomRight;
        q.uv3 = g.uvTopRight;
        q.advance = float(g.advance);
        q.channel = 0;
        // Corners are rounded in pixels first and scaled afterwards, so they lie on whole texture
        // pixels before the change to layout units.
        const float m = s.fontScale * s.densityScale;
        if (m != 1.0f)
        {
            q.corner0 = Vector2f(q.corner0.x * m, q.corner0.y * m);
            q.corner1 = Vector2f(q.corner1.x * m, q.corner1.y * m);
            q.advance *= m;
        }
        return &q;
    }
    return nullptr;
}

// ---- Markup ------------------------------------------------------------------------------------

ColorRGBAf ReadColor6(std::u16string_view text, int32_t offset)
{
    // Makes no check of the digits. ParseMarkup finds wrong ones by encoding the colour again and
    // comparing.
    return ColorRGBAf(PLIXTextDigits::ByteAt(text, offset) * PLIXTextDigits::kInverse255,
                      PLIXTextDigits::ByteAt(text, offset + 2) * PLIXTextDigits::kInverse255,
                      PLIXTextDigits::ByteAt(text, offset + 4) * PLIXTextDigits::kInverse255, 1.0f);
}

ColorRGBAf ReadColor8(std::u16string_view text, int32_t offset)
{
    ColorRGBAf c = ReadColor6(text, offset);
    c.a = PLIXTextDigits::ByteAt(text, offset + 6) * PLIXTextDigits::kInverse255;
    return c;
}

float ReadAlphaTag(std::u16string_view text, int32_t index)
{
    // The digits follow the bracket at index, hence the + 1.
    return std::clamp(float(PLIXTextDigits::ByteAt(text, index + 1)) / 255.0f, 0.0f, 1.0f);
}

std::u16string EncodeColor6(const ColorRGBAf& c)
{
    // The shift drops the alpha byte. With red at full strength the packed number is negative and
    // the shift fills in ones from the left, which Hex6 masks away: opaque red gives FF0000.
    return PLIXTextDigits::Hex6(int32_t(PLIXTextDigits::PackColor(c)) >> 8);
}

std::u16string EncodeColor8(const ColorRGBAf& c)
{
    return PLIXTextDigits::Hex8(PLIXTextDigits::PackColor(c));
}

// Returns the two digits without brackets. An alpha of 0.5 is 127.5, rounds to 128 and gives "80";
// values outside 0 to 1 are clamped.
std::u16string AlphaTag(float alpha)
{
    return PLIXTextDigits::Hex2(std::clamp(RoundToIntEven(alpha * 255.0f), 0, 255));
}

// The text is put between the colour tag and the tag that takes the colour off again, and markup
// inside the text is left as it stands.
std::u16string EncodeColor(std::u16string_view text, const ColorRGBAf& c)
{
    std::u16string out = u"[";
    out += EncodeColor6(c);
    out += u"]";
    out += text;
    out += kPopTag;
    return out;
}

// Recognises one tag at index, sorted by where its closing bracket stands. On success index moves
// past the tag and the state, the colour stack or s.markupAlpha takes the effect; on failure they
// are unchanged. A null colour list means that colour tags are consumed without being recorded.
bool ParseMarkup(TextState& s, std::u16string_view text, int32_t& index, std::vector<ColorRGBAf>* colours,
                 bool premultiply, MarkupState& state)
{
    const int64_t n = int64_t(text.size());
    const int32_t i = index;
    if (i < 0 || i + 3 > n || text[size_t(i)] != u'[')
        return false;
    // Unchecked access: a read is preceded by a test that the text is long enough for it, so a new
    // tag belongs after the length test for its size.
    const auto at = [&](int32_t k) { return text[size_t(k)]; };
    if (at(i + 2) == u']')
    {
        if (at(i + 1) == u'-')
        {
            // The lowest entry stays, which lets FillGeometry read the top of the stack after any
            // number of these tags. The tag itself is consumed even when nothing is removed.
            if (colours != nullptr && colours->size() > 1)
                colours->pop_back();
            index += 3;
            return true;
        }
        bool* flagsOn[5] = {&state.bold, &state.italic, &state.underline, &state.strike, &state.ignoreColour};
        for (int k = 0; k < 5; ++k)
            if (Matches(text, i, kStyleOn[k]))
            {
                *flagsOn[k] = true;
                index += 3;
                return true;
            }
    }
    if (i + 4 > n)
        return false;
    if (at(i + 3) == u']')
    {
        bool* flags[5] = {&state.bold, &state.italic, &state.underline, &state.strike, &state.ignoreColour};
        for (int k = 0; k < 5; ++k)
            if (Matches(text, i, kStyleOff[k]))
            {
                *flags[k] = false;
                index += 4;
                return true;
            }
        // Two hexadecimal digits set the alpha: "[80]" gives 128 / 255, about 0.502. A closing
        // style tag cannot be mistaken for one, since a slash is no digit.
        if (IsHexDigit(at(i + 1)) && IsHexDigit(at(i + 2)))
        {
            s.markupAlpha = float(PLIXTextDigits::ByteAt(text, i + 1)) / 255.0f;
            index += 4;
            return true;
        }
    }
    if (i + 5 > n)
        return false;
    if (at(i + 4) == u']')
    {
        if (Matches(text, i, kSubscriptOn))
        {
            // 1 lowers the text and 2 raises it. There is one mode and no nesting, so either
            // closing tag below sets it back to 0.
            state.scriptMode = 1;
            index += 5;
            return true;
        }
        if (Matches(text, i, kSuperscriptOn))
        {
            state.scriptMode = 2;
            index += 5;
            return true;
        }
    }
    if (i + 6 > n)
        return false;
    if (at(i + 5) == u']')
    {
        if (Matches(text, i, kSubscriptOff) || Matches(text, i, kSuperscriptOff))
        {
            state.scriptMode = 0;
            index += 6;
            return true;
        }
        if (Matches(text, i, kLinkClose))
        {
            index += 6;
            return true;
        }
    }
    if (at(i + 1) == u'u' && at(i + 2) == u'r' && at(i + 3) == u'l' && at(i + 4) == u'=')
    {
        // The address may have any length, so the closing bracket is searched for. Without one,
        // the rest of the text counts as part of the tag.
        const size_t close = text.find(u']', size_t(i) + 4);
        index = close == std::u16string_view::npos ? int32_t(n) : int32_t(close) + 1;
        return true;
    }
    if (i + 8 > n)
        return false;
    if (at(i + 7) == u']')
    {
        ColorRGBAf c = ReadColor6(text, i + 1);
        // "GG0000" reads as FF0000, because a non-digit counts as 15, and encodes to a different
        // text. The tag is refused and the bracket is printed as written.
        if (!EqualsUpper(EncodeColor6(c), text.substr(size_t(i) + 1, 6)))
            return false;
        if (colours != nullptr)
        {
            // A colour of six digits has no alpha of its own and takes that of the colour below
            // it, or 1 on an empty stack.
            c.a = colours->empty() ? 1.0f : colours->back().a;
            if (premultiply && c.a != 1.0f)
                c = Lerp(s.transparentBlack, c, c.a);
            colours->push_back(c);
        }
        index += 8;
        return true;
    }
    // The eight-digit form brings its own alpha, so nothing is taken over from the stack.
    if (i + 10 <= n && at(i + 9) == u']')
    {
        ColorRGBAf c = ReadColor8(text, i + 1);
        if (!EqualsUpper(EncodeColor8(c), text.substr(size_t(i) + 1, 8)))
            return false;
        if (colours != nullptr)
        {
            if (premultiply && c.a != 1.0f)
                c = Lerp(s.transparentBlack, c, c.a);
            colours->push_back(c);
        }
        index += 10;
        return true;
    }
    return false;
}

// For callers that need the extent of a tag but not its style. An alpha tag still changes
// s.markupAlpha.
bool ParseMarkup(TextState& s, std::u16string_view text, int32_t& index)
{
    MarkupState discarded;
    return ParseMarkup(s, text, index, nullptr, false, discarded);
}

std::u16string StripSymbols(TextState& s, std::u16string_view text)
{
    std::u16string out(text);
    for (int32_t i = 0; i < int32_t(out.size());)
    {
        if (out[size_t(i)] == u'[')
        {
            int32_t j = i;
            if (ParseMarkup(s, out, j) && j > i)
            {
                // After the removal the next character stands at i, so i must not advance;
                // otherwise the second tag of "[b][i]" would be passed over.
                out.erase(size_t(i), size_t(j - i));
                continue;
            }
        }
        ++i;
    }
    return out;
}

// ---- Wrapping and fitting ----------------------------------------------------------------------

void BreakLine(std::u16string& b)
{
    if (b.size() > 1 && IsBlank(b.back()))
        b.back() = u'\n';
    else
        b.push_back(u'\n');
}

// The variant that keeps the character count: it replaces a trailing blank and otherwise writes
// nothing, so indices into the output still match the input.
void TurnSpaceIntoBreak(std::u16string& b)
{
    if (b.size() > 1 && IsBlank(b.back()))
        b.back() = u'\n';
}

namespace
{

// Closes every open colour before the line feed just written and opens them again after it.
void ReopenColours(const TextState& s, std::u16string& b)
{
    if (s.colourStack.empty())
        return;
    std::u16string pops;
    for (size_t k = 0; k < s.colourStack.size(); ++k)
        pops += kPopTag;
    // The closing tags go in front of the last character, the line feed. With white open, "ab" and
    // its line feed become "ab[-]", the line feed, then "[FFFFFF]".
    b.insert(b.empty() ? 0 : b.size() - 1, pops);
    for (const ColorRGBAf& c : s.colourStack)
    {
        b += u'[';
        b += EncodeColor6(c);
        b += u']';
    }
}

} // namespace

namespace
{
// A bitmap font's glyphs of the ASCII characters, each looked up once in one call.
class AsciiGlyphMemo
{
public:
    explicit AsciiGlyphMemo(const BitmapFontSource* font) : m_Font(font) {}
    // ch must lie in 0 to 127 and the font must not be null; callers test both first. A missing
    // glyph is remembered as well, which is why m_Known is kept apart from the pointers.
    const BitmapGlyphRecord* Find(int32_t ch)
    {
        if (!m_Known[ch])
        {
            m_Known[ch] = true;
            m_Glyphs[ch] = m_Font->FindGlyph(ch);
        }
        return m_Glyphs[ch];
    }

private:
    const BitmapFontSource* m_Font;
    bool m_Known[128] = {};
    // Not initialised; an entry has meaning once its m_Known flag is set.
    const BitmapGlyphRecord* m_Glyphs[128];
};

} // namespace

// Copies the text in runs: start marks the first character not yet copied, offset the one being
// measured, remaining the width left. A run is copied at a blank, a line feed or a forced cut.
// Tags and characters without a glyph take no width but stay in the run, so they reach the output.
bool Wrap(TextState& s, std::u16string_view input, std::u16string& result, bool keepCharCount,
          bool wrapLineColours)
{
    result.clear();
    // Also guards the division by lineHeight below. The result is already empty at this point.
    if (s.wrapWidth < 1 || s.wrapHeight < 1 || s.lineHeight < 1.0f)
        return false;
    const float height = s.lineLimit > 0 ? std::min(float(s.wrapHeight), s.lineHeight * float(s.lineLimit))
                                         : float(s.wrapHeight);
    int32_t maxLines = s.lineLimit > 0 ? s.lineLimit : 1000000;
    // A height of 50 with lines of 20 allows 2 lines. The 0.01 rescues a quotient that falls just
    // short of a whole number, such as 2.995, from losing a line.
    maxLines = FloorToInt(std::min(float(maxLines), height / s.lineHeight) + 0.01f);
    if (maxLines <= 0)
        return false;
    const std::u16string_view text = OrFiller(input);
    RequestGlyphs(s, text);

    std::u16string& b = result;
    const int32_t n = int32_t(text.size());
    float remaining = float(s.wrapWidth);
    int32_t start = 0, offset = 0, lineCount = 1, prev = 0;
    bool lineIsEmpty = true, fits = true, eastern = false, stoppedOnLastLine = false;
    MarkupState markup;
    const bool lineColours = wrapLineColours && s.symbolsOn;
    // The stack is part of the shared state, so leftovers have to go before the tint is put in as
    // the base colour.
    s.colourStack.clear();
    if (lineColours)
        s.colourStack.push_back(s.tint);
    const auto endLine = [&] { keepCharCount ? TurnSpaceIntoBreak(b) : BreakLine(b); };
    const bool memoFont = s.activeFont != nullptr;
    const bool kerning = memoFont && s.activeFont->HasKerning();
    AsciiGlyphMemo memo(s.activeFont);

    for (; offset < n; ++offset)
    {
        const char16_t ch = text[size_t(offset)];
        // Stays set for the rest of the text. From then on blanks no longer end a run, so lines
        // may break between any two characters.
        if (ch > kEasternStart)
            eastern = true;
        if (ch == u'\n')
        {
            // No line is left for what follows; the loop ends and the current run is copied after
            // it.
            if (lineCount == maxLines)
                break;
            remaining = float(s.wrapWidth);
            // The run is copied together with its line feed, hence the + 1.
            if (start < offset)
                b.append(text.substr(size_t(start), size_t(offset - start + 1)));
            else
                b.push_back(u'\n');
            if (lineColours)
                ReopenColours(s, b);
            lineIsEmpty = true;
            ++lineCount;
            start = offset + 1;
            prev = 0;
            continue;
        }
        if (s.parseMarkup && ch == u'[')
        {
            int32_t next = offset;
            const bool tag = lineColours
                                 ? ParseMarkup(s, text, next, &s.colourStack, s.premultipliedAlpha, markup)
                                 : ParseMarkup(s, text, next);
            if (tag)
            {
                // The loop adds one, so this lands on the first character after the tag.
                offset = next - 1;
                continue;
            }
        }
        const FontSymbolRecord* symbol = s.symbolsOn ? MatchSymbol(s, text, offset) : nullptr;
        float glyphWidth;
        if (symbol != nullptr)
            glyphWidth = s.scaledLetterSpacing + float(symbol->advance) * s.fontScale;
        else
        {
            float w;
            if (memoFont && ch < 128)
            {
                // GlyphAdvance of a bitmap font's ASCII glyph, through the memo.
                const BitmapGlyphRecord* g = memo.Find(ch);
                // The character has no width, but it stays in the run because start does not move.
                if (g == nullptr)
                    continue;
                int32_t advance = g->advance;
                if (prev != 0 && kerning)
                    advance += s.activeFont->Kerning(*g, prev);
                w = float(advance) * s.fontScale;
            }
            else
                w = GlyphAdvance(s, ch, prev);
            if (w == 0.0f)
                continue;
            glyphWidth = s.scaledLetterSpacing + w;
        }
        remaining -= glyphWidth;

        // A blank ends a word, and word and blank are copied together. On the last line a blank
        // that uses up the remaining width is left out. Setting lineIsEmpty to false records that
        // a later word can move to the next line whole.
        if (IsBlank(ch) && !eastern && start < offset)
        {
            int32_t end = offset - start + 1;
            if (lineCount == maxLines && remaining <= 0.0f && IsBlankOrControl(text[size_t(offset)]))
                --end;
            b.append(text.substr(size_t(start), size_t(end)));
            lineIsEmpty = false;
            start = offset + 1;
        }

        bool moved = false;
        // RoundToIntEven(remaining) < 0: below -0.5 (-0.5 itself rounds to 0, not a number to 0).
        if (remaining < -0.5f)
        {
            // With no finished word on the line, or no further line, the word is cut here.
            // Otherwise the other branch moves the whole word down.
            if (lineIsEmpty || lineCount == maxLines)
            {
                if (offset > start)
                    b.append(text.substr(size_t(start), size_t(offset - start)));
                // Cutting inside a word counts as not fitting, even if the rest finds room on
                // later lines.
                if (!IsBlank(ch) && !eastern)
                    fits = false;
                if (lineColours && !s.colourStack.empty())
                    b += kPopTag;
                if (lineCount == maxLines)
                {
                    // Raises the count past maxLines, which makes the comparison at the end answer
                    // false.
                    ++lineCount;
                    stoppedOnLastLine = true;
                    break;
                }
                ++lineCount;
                endLine();
                if (lineColours)
                    ReopenColours(s, b);
                lineIsEmpty = true;
                // A blank at the break is swallowed. Another character opens the new line, so its
                // width is charged there at once.
                if (IsBlank(ch))
                {
                    start = offset + 1;
                    remaining = float(s.wrapWidth);
                }
                else
                {
                    start = offset;
                    remaining = float(s.wrapWidth) - glyphWidth;
                }
                prev = 0;
            }
            else
            {
                // Goes back to the start of the word and measures it again on the new line. With
                // glyphs of 10 and a width of 50, "aa bbb" overflows at the last b, "aa" is closed
                // and "bbb" starts over. Because lineIsEmpty is true again, a word too long for a
                // whole line is cut next time instead of being moved forever.
                lineIsEmpty = true;
                remaining = float(s.wrapWidth);
                offset = start - 1;
                prev = 0;
                ++lineCount;
                endLine();
                if (lineColours)
                    ReopenColours(s, b);
                moved = true;
            }
        }
        else
            prev = ch;
        // Passes over the rest of the symbol's characters. After a move offset already points
        // before the word, and adding to it would skip text.
        if (symbol != nullptr && !moved)
        {
            offset += int32_t(symbol->sequence.size()) - 1;
            prev = 0;
        }
    }
    // Copies the run still open when the loop ended. A forced cut on the last line has already
    // copied its part.
    if (!stoppedOnLastLine && start < offset)
        b.append(text.substr(size_t(start), size_t(std::min(offset, n) - start)));
    if (lineColours && !s.colourStack.empty())
        b += kPopTag;
    s.colourStack.clear();
    // True needs no cut word and either the whole text consumed or a line count within the limit.
    // A lineLimit of 0 makes the second test fail, so without a limit the whole text must have
    // been read.
    return fits && (offset >= n || lineCount <= std::min(s.lineLimit, maxLines));
}

// Measures forward, since kerning depends on the character before, and then adds the widths up
// from the end. Tags are not parsed, so their characters count like any others.
int32_t FittingTailStart(TextState& s, std::u16string_view text)
{
    if (text.empty() || s.wrapWidth < 1)
        return 0;
    RequestGlyphs(s, text);
    s.widthScratch.clear();
    int32_t prev = 0;
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        const FontSymbolRecord* symbol = s.symbolsOn ? MatchSymbol(s, text, i) : nullptr;
        if (symbol != nullptr && !symbol->sequence.empty())
        {
            s.widthScratch.push_back(s.scaledLetterSpacing + float(symbol->advance) * s.fontScale);
            // widthScratch holds one entry per UTF-16 unit so that its index is a text index. A
            // symbol puts its width on its first unit and zeros on the others.
            const int32_t extra = std::min(int32_t(symbol->sequence.size()) - 1, n - 1 - i);
            for (int32_t k = 0; k < extra; ++k)
                s.widthScratch.push_back(0.0f);
            i += extra;
            prev = 0;
            continue;
        }
        const float w = GlyphAdvance(s, text[size_t(i)], prev);
        s.widthScratch.push_back(w != 0.0f ? s.scaledLetterSpacing + w : 0.0f);
        prev = text[size_t(i)];
    }
    float remaining = float(s.wrapWidth);
    int32_t k = int32_t(s.widthScratch.size());
    while (k > 0 && remaining > 0.0f)
        remaining -= s.widthScratch[size_t(--k)];
    s.widthScratch.clear();
    // The character that went over the width is given back. With four widths of 10 and room for
    // 25, the third from the end leaves -5 at index 1, so the answer is 2.
    if (remaining < 0.0f)
        ++k;
    return k;
}

std::u16string FittingTail(TextState& s, std::u16string_view text)
{
    const int32_t start = FittingTailStart(s, text);
    return std::u16string(text.substr(std::min(size_t(start), text.size())));
}

// The size of the text as laid out in the wrap width. Overlong lines break between characters
// here; breaks between words must already be in the text as line feeds from Wrap.
Vector2f MeasureText(TextState& s, std::u16string_view input)
{
    if (input.empty())
        return Vector2f(0, 0);
    // Declared outside the block because text may view it for the rest of the function.
    std::u16string stripped;
    std::u16string_view text = input;
    if (s.parseMarkup)
    {
        stripped = StripSymbols(s, input);
        text = stripped;
    }
    RequestGlyphs(s, text);
    float x = 0.0f, widest = 0.0f;
    int32_t lines = 1, prev = 0;
    const auto endLine = [&]
    {
        // The spacing after a line's last glyph is not part of its width.
        widest = std::max(widest, x > 0.0f ? x - s.scaledLetterSpacing : 0.0f);
        x = 0.0f;
        ++lines;
        prev = 0;
    };
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text[size_t(i)];
        if (ch == u'\n')
        {
            endLine();
            continue;
        }
        if (ch < u' ')
        {
            prev = 0;
            continue;
        }
        const FontSymbolRecord* symbol = s.symbolsOn ? MatchSymbol(s, text, i) : nullptr;
        float w;
        if (symbol != nullptr)
            w = s.scaledLetterSpacing + float(symbol->advance) * s.fontScale;
        else
        {
            const float a = GlyphAdvance(s, ch, prev);
            // A character without a glyph leaves x and prev alone, as if it were not there.
            if (a == 0.0f)
                continue;
            w = s.scaledLetterSpacing + a;
        }
        // The test for x > 0 keeps a glyph wider than the whole width on its own line; without it
        // an empty line would be counted first.
        if (!Fits(x + w, s.wrapWidth) && x > 0.0f)
            endLine();
        x += w;
        if (symbol != nullptr)
        {
            i += std::max(int32_t(symbol->sequence.size()) - 1, 0);
            prev = 0;
        }
        else
            prev = ch;
    }
    widest = std::max(widest, x > 0.0f ? x - s.scaledLetterSpacing : 0.0f);
    // The line count starts at 1, so a line feed at the end of the text adds an empty line to the
    // height.
    return Vector2f(widest, float(lines) * s.lineHeight);
}

// ---- Printing ----------------------------------------------------------------------------------

void AlignLine(const TextState& s, std::vector<Vector3f>& verts, int32_t start, float printedWidth,
               int32_t elements)
{
    const int32_t count = int32_t(verts.size());
    if (start < 0 || start >= count || elements < 1)
        return;
    const float alignWidth = float(s.alignWidth);
    switch (s.alignment)
    {
    case TextAlign::Center:
    {
        float pad = (alignWidth - printedWidth) * 0.5f;
        if (pad < 0.0f)
            return;
        // Adds half a scaled unit when the free space and the full width differ in parity. A width
        // of 100 with a line of 41 leaves 59, so the shift is 29.5 + 0.5 = 30 at scale 1 and the
        // glyphs stay on whole units.
        if ((RoundToIntEven(alignWidth - printedWidth) & 1) != (RoundToIntEven(alignWidth) & 1))
            pad += s.fontScale * 0.5f;
        for (int32_t i = start; i < count; ++i)
            verts[size_t(i)].x += pad;
        return;
    }
    case TextAlign::Right:
    {
        const float pad = alignWidth - printedWidth;
        if (pad < 0.0f)
            return;
        for (int32_t i = start; i < count; ++i)
            verts[size_t(i)].x += pad;
        return;
    }
    case TextAlign::Justified:
    {
        // Short lines, such as the last of a paragraph, stay as they are: at a width of 300 those
        // below 195. A gap under 2 units is not worth spreading.
        if (printedWidth < alignWidth * 0.65f || (alignWidth - printedWidth) * 0.5f < 1.0f)
            return;
        const int32_t chars = (count - start) / elements;
        if (chars < 1)
            return;
        const float step = 1.0f / float(chars - 1);
        const float scale = alignWidth / printedWidth;
        // Starts at the second character; the first keeps its place at the left edge.
        for (int32_t k = 1;; ++k)
        {
            const int32_t i = start + k * elements;
            if (i + elements > count)
                break;
            const float x0 = verts[size_t(i)].x;
            // Half of elements leads to a vertex on the right edge: index 2 of a quad, index 1 of
            // a box. A point yields itself and a width of 0.
            const float x1 = verts[size_t(i + elements / 2)].x;
            const float w = x1 - x0;
            const float t = std::clamp(float(k) * step, 0.0f, 1.0f);
            // Characters move but keep their width. t runs from the scaled left edge to the scaled
            // right edge along the line. With width 100 and a line of 80, a last glyph from 70 to
            // 80 lands at 90 to 100.
            const float nx0 = RoundEven(x0 * scale + ((x1 * scale - w) - x0 * scale) * t);
            const float nx1 = RoundEven((x0 * scale + w) + (x1 * scale - (x0 * scale + w)) * t);
            if (elements == 1)
                verts[size_t(i)].x = nx0;
            else if (elements == 2)
            {
                verts[size_t(i)].x = nx0;
                verts[size_t(i + 1)].x = nx1;
            }
            else if (elements == 4)
            {
                verts[size_t(i)].x = nx0;
                verts[size_t(i + 1)].x = nx0;
                verts[size_t(i + 2)].x = nx1;
                verts[size_t(i + 3)].x = nx1;
            }
        }
        return;
    }
    // Auto is treated like Left here, although callers skip the call for Left alone.
    case TextAlign::Auto:
    case TextAlign::Left:
        return;
    }
}

namespace
{

// A null list means that the caller wants no colours.
void AddColours(std::vector<ColorRGBA32>* cols, ColorRGBA32 c, int32_t times)
{
    if (cols != nullptr)
        for (int32_t k = 0; k < times; ++k)
            cols->push_back(c);
}

// The colours of one quad (or its four bold copies) for a glyph of the given channel and corners.
void AddQuadColours(TextState& s, std::vector<ColorRGBA32>* cols, int32_t channel, float c0y, float c1y,
                    ColorRGBA32 current, const ColorRGBAf& gb, const ColorRGBAf& gt, float sizePD, bool bold)
{
    if (cols == nullptr)
        return;
    const int32_t copies = bold ? 4 : 1;
    // Channel 0 or 15 is a glyph drawn in full colour; other values mark a glyph kept in one
    // channel of the texture.
    if (channel == 0 || channel == 15)
    {
        if (s.gradientOn)
        {
            // Corner heights run from 0 at the top of the line to minus the size at the bottom, so
            // this gives 1 for the top colour and 0 for the bottom one. A size of 20 and a corner
            // at -5 give 0.75.
            const float t0 = sizePD != 0.0f ? (sizePD + c0y / s.fontScale) / sizePD : 0.0f;
            const float t1 = sizePD != 0.0f ? (sizePD + c1y / s.fontScale) / sizePD : 0.0f;
            s.gradientColour0 = LerpColor32(gb, gt, t0);
            s.gradientColour1 = LerpColor32(gb, gt, t1);
            for (int32_t k = 0; k < copies; ++k)
            {
                // The order follows the quad's vertices: 0 and 3 share the height of corner0, 1
                // and 2 that of corner1.
                cols->push_back(s.gradientColour0);
                cols->push_back(s.gradientColour1);
                cols->push_back(s.gradientColour1);
                cols->push_back(s.gradientColour0);
            }
        }
        else
            AddColours(cols, current, 4 * copies);
        return;
    }
    // Squeezes the colour into 0 to 0.49 and lifts the glyph's own channel by 0.51, so that
    // channel ends above one half and the others below. White with channel 4 gives red 1.0 and
    // 0.49 elsewhere. Gradients are not applied to such glyphs.
    ColorRGBAf col = ToColor(current) * 0.49f;
    switch (channel)
    {
    case 1:
        col.b += 0.51f;
        break;
    case 2:
        col.g += 0.51f;
        break;
    case 4:
        col.r += 0.51f;
        break;
    case 8:
        col.a += 0.51f;
        break;
    default:
        break;
    }
    AddColours(cols, ToColor32(col), 4 * copies);
}

// Quads printed on the common path, gathered here and appended to the output lists in blocks.
struct QuadStage
{
    // Room for 64 quads; it must stay a multiple of 4 so that no quad is split between two blocks.
    static constexpr int32_t kVertices = 256;
    Vector3f verts[kVertices];
    Vector2f uvs[kVertices];
    ColorRGBA32 cols[kVertices];
    int32_t count = 0;

    // Has to run before anything else appends to the output lists or takes their size, or quads
    // would end up out of order or outside their line.
    void Flush(std::vector<Vector3f>& outVerts, std::vector<Vector2f>* outUvs, std::vector<ColorRGBA32>* outCols)
    {
        if (count == 0)
            return;
        outVerts.insert(outVerts.end(), verts, verts + count);
        if (outUvs != nullptr)
            outUvs->insert(outUvs->end(), uvs, uvs + count);
        if (outCols != nullptr)
            outCols->insert(outCols->end(), cols, cols + count);
        count = 0;
    }
};

} // namespace

// Walks the text once with a pen position x, y and appends four vertices for each quad, with
// matching texture coordinates and colours where asked for. Lines too wide are broken between
// characters. The caller's lists may already hold entries, which stay untouched.
void FillGeometry(TextState& s, std::u16string_view text, std::vector<Vector3f>& verts,
                  std::vector<Vector2f>* uvs, std::vector<ColorRGBA32>* cols)
{
    if (text.empty())
        return;
    // The first vertex of the current line. It starts at the present size, so aligning does not
    // move earlier entries.
    int32_t lineStart = int32_t(verts.size());
    // At most one quad per character (a bold, underlined one: eight).
    verts.reserve(verts.size() + 4 * text.size());
    if (uvs != nullptr)
        uvs->reserve(uvs->size() + 4 * text.size());
    if (cols != nullptr)
        cols->reserve(cols->size() + 4 * text.size());
    RequestGlyphs(s, text);
    s.colourStack.clear();
    // White as the base of the stack leaves the tint unchanged when it is multiplied in, and it is
    // the entry the closing tag cannot remove.
    s.colourStack.push_back(ColorRGBAf(1, 1, 1, 1));
    s.markupAlpha = 1.0f;
    ColorRGBAf gb = Mul(s.tint, s.gradientBottomColor);
    ColorRGBAf gt = Mul(s.tint, s.gradientTopColor);
    ColorRGBA32 current = ToColor32(s.tint);
    // The pixel size brought back to layout units, the scale on which the gradient measures corner
    // heights.
    const float sizePD = float(s.pixelFontSize) * s.densityScale;
    Rectf uvRect(0, 0, 0, 0);
    float invX = 0.0f, invY = 0.0f;
    if (s.activeFont != nullptr)
    {
        uvRect = s.activeFont->AtlasRect();
        // Turns texture pixels into coordinates within the atlas rectangle. The lower bound of 1
        // avoids a division by zero for a font without a texture size.
        invX = uvRect.width / float(std::max(s.activeFont->TextureWidth(), 1));
        invY = uvRect.height / float(std::max(s.activeFont->TextureHeight(), 1));
    }
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    MarkupState m;
    const bool aligning = s.alignment != TextAlign::Left;
    // The common glyph path: a bitmap font's printable ASCII glyph of one colour channel without
    // symbols, gradient, script, bold, underline or strike, through the glyph memo and the stage.
    const bool quickFont = s.activeFont != nullptr && !s.symbolsOn && !s.gradientOn;
    const bool kerning = s.activeFont != nullptr && s.activeFont->HasKerning();
    AsciiGlyphMemo memo(s.activeFont);
    QuadStage stage;
    const float uvYMax = uvRect.GetYMax();
    // Must be called while x still holds the width of the finished line, so it comes before x is
    // set to 0. It empties the stage first, because AlignLine works on the output list.
    const auto alignFinishedLine = [&]
    {
        stage.Flush(verts, uvs, cols);
        if (aligning && int32_t(verts.size()) > lineStart)
        {
            AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 4);
            lineStart = int32_t(verts.size());
        }
    };
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t ch = text[size_t(i)];
        if (ch == u'\n')
        {
            if (aligning)
            {
                stage.Flush(verts, uvs, cols);
                AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 4);
                lineStart = int32_t(verts.size());
            }
            x = 0.0f;
            y += s.lineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = ch;
            continue;
        }
        // A bracket goes to the general path while markup is on, because it may open a tag, and so
        // do styles that add or reshape quads. Italics stay here.
        if (quickFont && ch < 128 && !(s.parseMarkup && ch == u'[') && m.scriptMode == 0 && !m.bold &&
            !m.underline && !m.strike)
        {
            const BitmapGlyphRecord* g = memo.Find(ch);
            if (g == nullptr)
                continue;
            if (g->channel == 0 || g->channel == 15)
            {
                // The arithmetic of FetchGlyph and the general path below, value for value.
                const int32_t kern = kerning && prev != 0 ? s.activeFont->Kerning(*g, prev) : 0;
                float c0x = float(g->offsetX + kern);
                float c1y = float(-g->offsetY);
                float c1x = c0x + float(g->width);
                float c0y = float(-g->offsetY - g->height);
                float advance = float(kern + g->advance);
                if (s.fontScale != 1.0f)
                {
                    c0x *= s.fontScale;
                    c0y *= s.fontScale;
                    c1x *= s.fontScale;
                    c1y *= s.fontScale;
                    advance *= s.fontScale;
                }
                float v0x = c0x + x, v0y = c0y - y;
                float v1x = c1x + x, v1y = c1y - y;
                float w = advance;
                // Negative spacing pulls the limit in, but positive spacing is left out of the
                // test, so the gap after the last glyph cannot push that glyph to a new line.
                if (s.scaledLetterSpacing < 0.0f)
                    w += s.scaledLetterSpacing;
                if (RoundsAbove(x + w, s.wrapWidth))
                {
                    // A glyph too wide for an empty line would not fit on the next one either, so
                    // printing ends here.
                    if (x == 0.0f)
                        break;
                    alignFinishedLine();
                    // The corners were computed for the old pen position, so they are moved to the
                    // start of the new line.
                    v0x -= x;
                    v1x -= x;
                    v0y -= s.lineHeight;
                    v1y -= s.lineHeight;
                    x = 0.0f;
                    y += s.lineHeight;
                }
                x += (s.scaledLetterSpacing + advance) * 1.0f;
                prev = ch;
                // A space moves the pen but needs no quad.
                if (ch == u' ')
                    continue;
                if (stage.count + 4 > QuadStage::kVertices)
                    stage.Flush(verts, uvs, cols);
                const int32_t at = stage.count;
                if (uvs != nullptr)
                {
                    const float u0 = uvRect.x + invX * float(g->x), u2 = uvRect.x + invX * float(g->x + g->width);
                    // Glyph rows count from the top and texture coordinates from the bottom, so y
                    // is subtracted. For a full rectangle, a texture height of 256 and a glyph at
                    // row 64 with height 32, the edges are 0.75 and 0.625.
                    const float w0 = uvYMax - invY * float(g->y + g->height), w2 = uvYMax - invY * float(g->y);
                    stage.uvs[at] = Vector2f(u0, w0);
                    stage.uvs[at + 1] = Vector2f(u0, w2);
                    stage.uvs[at + 2] = Vector2f(u2, w2);
                    stage.uvs[at + 3] = Vector2f(u2, w0);
                }
                if (cols != nullptr)
                    for (int32_t k = 0; k < 4; ++k)
                        stage.cols[at + k] = current;
                // A tenth of the quad's height, as the size cancels out: a quad 16 high leans 1.6
                // to each side.
                const float slant = m.italic ? float(s.fontSize) * 0.1f * ((v1y - v0y) / float(s.fontSize)) : 0.0f;
                // The added zeros stand where the general path adds its bold offset; they also
                // turn a negative zero into a plain one.
                stage.verts[at] = Vector3f(v0x - slant + 0.0f, v0y + 0.0f, 0);
                stage.verts[at + 1] = Vector3f(v0x + slant + 0.0f, v1y + 0.0f, 0);
                stage.verts[at + 2] = Vector3f(v1x + slant + 0.0f, v1y + 0.0f, 0);
                stage.verts[at + 3] = Vector3f(v1x - slant + 0.0f, v0y + 0.0f, 0);
                stage.count = at + 4;
                continue;
            }
        }
        // The general path appends straight to the output, so quads waiting in the stage must go
        // out first.
        stage.Flush(verts, uvs, cols);
        if (s.parseMarkup && ch == u'[')
        {
            int32_t next = i;
            if (ParseMarkup(s, text, next, &s.colourStack, s.premultipliedAlpha, m))
            {
                const ColorRGBAf& top = s.colourStack.back();
                ColorRGBAf fc;
                if (m.ignoreColour)
                {
                    // With the tint's colour ignored, its alpha still applies, so fading the whole
                    // text also fades these parts.
                    fc = top;
                    fc.a = top.a * (s.markupAlpha * s.tint.a);
                }
                else
                {
                    fc = Mul(s.tint, top);
                    fc.a *= s.markupAlpha;
                }
                current = ToColor32(fc);
                for (int32_t b = int32_t(s.colourStack.size()) - 2; --b >= 0;)
                    fc.a *= s.colourStack[size_t(b)].a;
                if (s.gradientOn)
                {
                    gb = Mul(s.gradientBottomColor, fc);
                    gt = Mul(s.gradientTopColor, fc);
                }
                i = next - 1;
                continue;
            }
        }
        if (s.symbolsOn)
        {
            if (const FontSymbolRecord* symbol = MatchSymbol(s, text, i))
            {
                // A symbol's offsets and size are scaled like a glyph's but involve no kerning and
                // no styles.
                float left = x + float(symbol->offsetX) * s.fontScale;
                float right = left + float(symbol->width) * s.fontScale;
                float top = -(y + float(symbol->offsetY) * s.fontScale);
                float bottom = top - float(symbol->height) * s.fontScale;
                if (RoundToIntEven(x + float(symbol->advance) * s.fontScale) > s.wrapWidth)
                {
                    if (x == 0.0f)
                        break;
                    alignFinishedLine();
                    left -= x;
                    right -= x;
                    top -= s.lineHeight;
                    bottom -= s.lineHeight;
                    x = 0.0f;
                    y += s.lineHeight;
                }
                verts.push_back(Vector3f(left, bottom, 0));
                verts.push_back(Vector3f(left, top, 0));
                verts.push_back(Vector3f(right, top, 0));
                verts.push_back(Vector3f(right, bottom, 0));
                x += s.scaledLetterSpacing + float(symbol->advance) * s.fontScale;
                i += std::max(int32_t(symbol->sequence.size()) - 1, 0);
                prev = 0;
                if (uvs != nullptr)
                {
                    const Rectf& r = symbol->uvRect;
                    uvs->push_back(Vector2f(r.x, r.y));
                    uvs->push_back(Vector2f(r.x, r.GetYMax()));
                    uvs->push_back(Vector2f(r.GetXMax(), r.GetYMax()));
                    uvs->push_back(Vector2f(r.GetXMax(), r.y));
                }
                // An untinted symbol keeps the colours of its picture and takes over the alpha
                // alone.
                if (s.symbolColouring == SymbolColouring::Tinted)
                    AddColours(cols, current, 4);
                else
                    AddColours(cols, ColorRGBA32(255, 255, 255, current.a), 4);
                continue;
            }
        }
        GlyphQuad* g = FetchGlyph(s, ch, prev);
        if (g == nullptr)
            continue;
        if (m.scriptMode != 0)
        {
            // Sub- and superscript shrink the quad to three quarters and then shift it. At size 20
            // and scale 1 a subscript moves down 8 units and a superscript up 1.
            g->corner0 = Vector2f(g->corner0.x * 0.75f, g->corner0.y * 0.75f);
            g->corner1 = Vector2f(g->corner1.x * 0.75f, g->corner1.y * 0.75f);
            const float shift = m.scriptMode == 1 ? -s.fontScale * float(s.fontSize) * 0.4f
                                                  : s.fontScale * float(s.fontSize) * 0.05f;
            g->corner0.y += shift;
            g->corner1.y += shift;
        }
        float v0x = g->corner0.x + x, v0y = g->corner0.y - y;
        float v1x = g->corner1.x + x, v1y = g->corner1.y - y;
        float w = g->advance;
        if (s.scaledLetterSpacing < 0.0f)
            w += s.scaledLetterSpacing;
        if (RoundToIntEven(x + w) > s.wrapWidth)
        {
            if (x == 0.0f)
                break;
            alignFinishedLine();
            v0x -= x;
            v1x -= x;
            v0y -= s.lineHeight;
            v1y -= s.lineHeight;
            x = 0.0f;
            y += s.lineHeight;
        }
        // An underlined or struck blank still needs its line. Changing ch gets it past the blank
        // test below, while g keeps the blank's own quad.
        if (IsBlank(ch))
        {
            if (m.underline)
                ch = u'_';
            else if (m.strike)
                ch = u'-';
        }
        // The pen before the advance is the left end of an underline or strike; x becomes the
        // right end.
        const float prevX = x;
        x += (s.scaledLetterSpacing + g->advance) * (m.scriptMode == 1 || m.scriptMode == 2 ? 0.75f : 1.0f);
        if (IsBlank(ch))
        {
            prev = ch;
            continue;
        }
        if (uvs != nullptr)
        {
            // Atlas pixels to texture coordinates, in locals: the quad's corners are written
            // whole instead of being read back from half-written fields of the glyph record.
            // Read one float at a time: the record's fields were just written that way, and a
            // wider read of two narrow writes stalls the load.
            Vector2f c0(g->uv0.x, g->uv0.y), c1(g->uv1.x, g->uv1.y), c2(g->uv2.x, g->uv2.y),
                c3(g->uv3.x, g->uv3.y);
            if (s.activeFont != nullptr)
            {
                const float x0 = uvRect.x + invX * c0.x, x2 = uvRect.x + invX * c2.x;
                const float y0 = uvRect.GetYMax() - invY * c0.y, y2 = uvRect.GetYMax() - invY * c2.y;
                c0 = Vector2f(x0, y0);
                c1 = Vector2f(x0, y2);
                c2 = Vector2f(x2, y2);
                c3 = Vector2f(x2, y0);
            }
            // Bold is the same glyph drawn four times at small offsets. The three lists must
            // repeat it equally often, or their indices no longer match.
            for (int k = 0; k < (m.bold ? 4 : 1); ++k)
            {
                uvs->push_back(c0);
                uvs->push_back(c1);
                uvs->push_back(c2);
                uvs->push_back(c3);
            }
        }
        AddQuadColours(s, cols, g->channel, g->corner0.y, g->corner1.y, current, gb, gt, sizePD, m.bold);
        // The sign follows the corner order. Bitmap quads start at the lower corner and dynamic
        // ones at the upper, so the slant turns negative for the latter and the top still leans to
        // the right.
        const float slant = m.italic ? float(s.fontSize) * 0.1f * ((v1y - v0y) / float(s.fontSize)) : 0.0f;
        for (int k = 0; k < (m.bold ? 4 : 1); ++k)
        {
            const float ox = m.bold ? s.boldOffsets[2 * k] : 0.0f;
            const float oy = m.bold ? s.boldOffsets[2 * k + 1] : 0.0f;
            verts.push_back(Vector3f(v0x - slant + ox, v0y + oy, 0));
            verts.push_back(Vector3f(v0x + slant + ox, v1y + oy, 0));
            verts.push_back(Vector3f(v1x + slant + ox, v1y + oy, 0));
            verts.push_back(Vector3f(v1x - slant + ox, v0y + oy, 0));
        }
        if (m.underline || m.strike)
        {
            // Overwrites the scratch record that g points to, which is why the glyph's own
            // vertices and colours are written before this.
            GlyphQuad* d = FetchGlyph(s, m.strike ? u'-' : u'_', ch);
            if (d == nullptr)
                continue;
            if (uvs != nullptr)
            {
                float x0 = d->uv0.x, x2 = d->uv2.x, y0 = d->uv0.y, y2 = d->uv2.y;
                if (s.activeFont != nullptr)
                {
                    x0 = uvRect.x + invX * x0;
                    x2 = uvRect.x + invX * x2;
                    y0 = uvRect.GetYMax() - invY * y0;
                    y2 = uvRect.GetYMax() - invY * y2;
                }
                // The four corners take the middle column of the dash glyph, so stretching it over
                // the character's width repeats one column instead of smearing its ends.
                const float cx = (x0 + x2) * 0.5f;
                for (int k = 0; k < (m.bold ? 4 : 1); ++k)
                {
                    uvs->push_back(Vector2f(cx, y0));
                    uvs->push_back(Vector2f(cx, y2));
                    uvs->push_back(Vector2f(cx, y2));
                    uvs->push_back(Vector2f(cx, y0));
                }
            }
            const float dy0 = d->corner0.y - y, dy1 = d->corner1.y - y;
            for (int k = 0; k < (m.bold ? 4 : 1); ++k)
            {
                const float ox = m.bold ? s.boldOffsets[2 * k] : 0.0f;
                const float oy = m.bold ? s.boldOffsets[2 * k + 1] : 0.0f;
                verts.push_back(Vector3f(prevX + ox, dy0 + oy, 0));
                verts.push_back(Vector3f(prevX + ox, dy1 + oy, 0));
                verts.push_back(Vector3f(x + ox, dy1 + oy, 0));
                verts.push_back(Vector3f(x + ox, dy0 + oy, 0));
            }
            AddQuadColours(s, cols, d->channel, d->corner0.y, d->corner1.y, current, gb, gt, sizePD, m.bold);
        }
        prev = ch;
    }
    stage.Flush(verts, uvs, cols);
    // The last line has no line feed to trigger its alignment.
    if (aligning && int32_t(verts.size()) > lineStart)
        AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 4);
    s.colourStack.clear();
}

// ---- Character positions, caret and selection --------------------------------------------------

namespace
{

// The width of the visible character at i (symbols: their advance), and the symbol if one matched;
// 0 for a character without a glyph.
float CharacterWidth(TextState& s, std::u16string_view text, int32_t i, int32_t prev,
                     const FontSymbolRecord*& symbol)
{
    // Writes symbol in both cases, so callers can rely on it afterwards. A symbol takes no
    // kerning.
    symbol = s.symbolsOn ? MatchSymbol(s, text, i) : nullptr;
    if (symbol != nullptr)
        return float(symbol->advance) * s.fontScale;
    return GlyphAdvance(s, text[size_t(i)], prev);
}

int32_t SymbolExtra(const FontSymbolRecord* symbol, int32_t i, int32_t n)
{
    // Units to skip after the symbol's first, held within the text so that the loop index ends at
    // most on the last character.
    return symbol == nullptr ? 0 : std::clamp(int32_t(symbol->sequence.size()) - 1, 0, n - 1 - i);
}

} // namespace

// Writes a point before each character and another after each visible one, halfway down the line.
// For "ab" with widths of 10 the x values are 0, 10, 10, 20 with the indices 0, 1, 1, 2. Both
// lists grow together.
void MapCharacterPoints(TextState& s, std::u16string_view input, std::vector<Vector3f>& verts,
                        std::vector<int32_t>& indices)
{
    const std::u16string_view text = OrFiller(input);
    RequestGlyphs(s, text);
    int32_t lineStart = int32_t(verts.size());
    const float h = float(s.fontSize) * s.fontScale * 0.5f;
    const bool aligning = s.alignment != TextAlign::Left;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    const auto alignLine = [&]
    {
        if (aligning && int32_t(verts.size()) > lineStart)
            AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 1);
        lineStart = int32_t(verts.size());
    };
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        // Comes before the checks below, so line feeds, control characters and tags have a point
        // as well.
        verts.push_back(Vector3f(x, -y - h, 0));
        indices.push_back(i);
        const char16_t ch = text[size_t(i)];
        if (ch == u'\n')
        {
            alignLine();
            x = 0.0f;
            y += s.lineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = 0;
            continue;
        }
        if (s.parseMarkup)
        {
            int32_t next = i;
            if (ParseMarkup(s, text, next))
            {
                i = next - 1;
                continue;
            }
        }
        const FontSymbolRecord* symbol = nullptr;
        const float width = CharacterWidth(s, text, i, prev, symbol);
        if (width == 0.0f)
            continue;
        const float w = width + s.scaledLetterSpacing;
        if (RoundToIntEven(x + w) > s.wrapWidth)
        {
            if (x == 0.0f)
                return;
            alignLine();
            // The point after the character opens the new line, while the one before it was
            // written at the end of the old line and was aligned with it.
            x = w;
            y += s.lineHeight;
        }
        else
            x += w;
        verts.push_back(Vector3f(x, -y - h, 0));
        indices.push_back(i + 1);
        prev = symbol != nullptr ? 0 : ch;
        i += SymbolExtra(symbol, i, n);
    }
    if (aligning && int32_t(verts.size()) > lineStart)
        AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 1);
}

// Writes the lower left and upper right corner of each visible character and one index for the
// pair. Tags, line feeds and characters without a glyph get no box.
void MapCharacterBoxes(TextState& s, std::u16string_view input, std::vector<Vector3f>& verts,
                       std::vector<int32_t>& indices)
{
    const std::u16string_view text = OrFiller(input);
    RequestGlyphs(s, text);
    int32_t lineStart = int32_t(verts.size());
    const float fs = float(s.fontSize) * s.fontScale;
    const bool aligning = s.alignment != TextAlign::Left;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    const auto alignLine = [&]
    {
        if (aligning && int32_t(verts.size()) > lineStart)
            AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 2);
        lineStart = int32_t(verts.size());
    };
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text[size_t(i)];
        if (ch == u'\n')
        {
            alignLine();
            x = 0.0f;
            y += s.lineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = 0;
            continue;
        }
        if (s.parseMarkup)
        {
            int32_t next = i;
            if (ParseMarkup(s, text, next))
            {
                i = next - 1;
                continue;
            }
        }
        const FontSymbolRecord* symbol = nullptr;
        float width = CharacterWidth(s, text, i, prev, symbol);
        if (width == 0.0f)
            continue;
        float x2 = x + width + s.scaledLetterSpacing;
        if (RoundToIntEven(x2) > s.wrapWidth)
        {
            if (x == 0.0f)
                return;
            alignLine();
            x = 0.0f;
            y += s.lineHeight;
            prev = 0;
            // The same character on the new line: its width without the previous character.
            width = CharacterWidth(s, text, i, prev, symbol);
            x2 = width + s.scaledLetterSpacing;
            // Too wide even for an empty line, so mapping ends, as printing does.
            if (RoundToIntEven(x2) > s.wrapWidth)
                return;
        }
        indices.push_back(i);
        verts.push_back(Vector3f(x, -y - fs, 0));
        verts.push_back(Vector3f(x2, -y, 0));
        prev = symbol != nullptr ? 0 : ch;
        x = x2;
        i += SymbolExtra(symbol, i, n);
    }
    if (aligning && int32_t(verts.size()) > lineStart)
        AlignLine(s, verts, lineStart, x - s.scaledLetterSpacing, 2);
}

// Height decides first and x matters between points of equal height, so a click far to the right
// of a short line still picks that line. On a tie the earlier point wins. An empty list gives 0.
int32_t CharacterNearest(const std::vector<Vector3f>& verts, const std::vector<int32_t>& indices,
                         Vector2f point)
{
    float bestY = std::numeric_limits<float>::infinity(), bestX = std::numeric_limits<float>::infinity();
    int32_t best = 0;
    const size_t count = std::min(verts.size(), indices.size());
    for (size_t k = 0; k < count; ++k)
    {
        const float dy = std::fabs(point.y - verts[k].y);
        const float dx = std::fabs(point.x - verts[k].x);
        if (dy < bestY || (dy == bestY && dx < bestX))
        {
            bestY = dy;
            bestX = dx;
            best = int32_t(k);
        }
    }
    return count == 0 ? 0 : indices[size_t(best)];
}

int32_t CharacterAtExact(const std::vector<Vector3f>& verts, const std::vector<int32_t>& indices,
                         Vector2f point)
{
    // Limited by the shorter list, so an index without both corners is not read.
    const size_t count = std::min(verts.size() / 2, indices.size());
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f& a = verts[2 * j];
        const Vector3f& b = verts[2 * j + 1];
        // Both edges belong to the box, so a point on a shared edge goes to the earlier character.
        // A miss returns 0, the same value as a hit on character 0.
        if (a.x <= point.x && point.x <= b.x && a.y <= point.y && point.y <= b.y)
            return indices[j];
    }
    return 0;
}

void FillCaretAndSelection(TextState& s, std::u16string_view input, int32_t start, int32_t end,
                           std::vector<Vector3f>* caret, std::vector<Vector3f>* highlight)
{
    const std::u16string_view text = OrFiller(input);
    RequestGlyphs(s, text);
    const float fs = float(s.fontSize) * s.fontScale;
    const int32_t caretPos = end;
    // The selection may have been dragged backward, so the range is put in order, while the caret
    // stays at end.
    const int32_t lo = std::min(start, end), hi = std::max(start, end);
    int32_t caretStart = caret != nullptr ? int32_t(caret->size()) : 0;
    int32_t highlightStart = highlight != nullptr ? int32_t(highlight->size()) : 0;
    const bool aligning = s.alignment != TextAlign::Left;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    bool highlighting = false, caretSet = false;
    Vector2f last0(0, 0), last1(0, 0);

    // A bar 2 units wide around the pen and as tall as the font. caret must not be null here.
    const auto addCaret = [&]
    {
        caret->push_back(Vector3f(x - 1.0f, -y - fs, 0));
        caret->push_back(Vector3f(x - 1.0f, -y, 0));
        caret->push_back(Vector3f(x + 1.0f, -y, 0));
        caret->push_back(Vector3f(x + 1.0f, -y - fs, 0));
        caretSet = true;
    };
    // Finishes the quad that was opened with two left corners, using the right edge of the last
    // visible character. The order of the corners runs on from the opening pair.
    const auto closeHighlight = [&]
    {
        highlight->push_back(Vector3f(last1.x, last1.y, 0));
        highlight->push_back(Vector3f(last0.x, last0.y, 0));
        highlighting = false;
    };
    // Ends the line at character i: aligns the caret's line once, closes or marks the highlight
    // and aligns the highlight's line.
    const auto endLine = [&](int32_t i)
    {
        if (caret != nullptr && caretSet)
        {
            if (aligning && int32_t(caret->size()) > caretStart)
                AlignLine(s, *caret, caretStart, x - s.scaledLetterSpacing, 4);
            // Clears the local pointer, not the caller's list. The caret is done and must not be
            // shifted again with later lines.
            caret = nullptr;
        }
        if (highlight != nullptr)
        {
            if (highlighting)
                closeHighlight();
            else if (lo <= i && i < hi)
            {
                // A selected line break with no open highlight shows as a strip 2 units wide,
                // which makes selected empty lines visible.
                highlight->push_back(Vector3f(x, -y - fs, 0));
                highlight->push_back(Vector3f(x, -y, 0));
                highlight->push_back(Vector3f(x + 2.0f, -y, 0));
                highlight->push_back(Vector3f(x + 2.0f, -y - fs, 0));
            }
            if (aligning && int32_t(highlight->size()) > highlightStart)
                AlignLine(s, *highlight, highlightStart, x - s.scaledLetterSpacing, 4);
            highlightStart = int32_t(highlight->size());
        }
    };

    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n; ++i)
    {
        // Uses <= because a position inside a tag or symbol is stepped over by the loop; the caret
        // then goes to the next character reached.
        if (caret != nullptr && !caretSet && caretPos <= i)
            addCaret();
        const char16_t ch = text[size_t(i)];
        if (ch == u'\n')
        {
            endLine(i);
            x = 0.0f;
            y += s.lineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = 0;
            continue;
        }
        if (s.parseMarkup)
        {
            int32_t next = i;
            if (ParseMarkup(s, text, next))
            {
                i = next - 1;
                continue;
            }
        }
        const FontSymbolRecord* symbol = nullptr;
        const float w = CharacterWidth(s, text, i, prev, symbol);
        if (w == 0.0f)
            continue;
        float v0x = x, v1x = x + w;
        float v0y = -y - fs, v1y = -y;
        if (RoundToIntEven(v1x + s.scaledLetterSpacing) > s.wrapWidth)
        {
            if (x == 0.0f)
                return;
            // Called before x is reset, since both alignments need the finished line's width. It
            // also closes the highlight, so a selection that goes on opens a new quad on the next
            // line.
            endLine(i);
            v0x -= x;
            v1x -= x;
            v0y -= s.lineHeight;
            v1y -= s.lineHeight;
            x = 0.0f;
            y += s.lineHeight;
        }
        x += w + s.scaledLetterSpacing;
        if (highlight != nullptr)
        {
            if (i < lo || i >= hi)
            {
                if (highlighting)
                    closeHighlight();
            }
            else if (!highlighting)
            {
                // Opens the quad with its left edge. The right edge follows at the end of the line
                // or of the selection.
                highlighting = true;
                highlight->push_back(Vector3f(v0x, v0y, 0));
                highlight->push_back(Vector3f(v0x, v1y, 0));
            }
        }
        // Kept for closeHighlight, which runs when the pen has already moved on.
        last0 = Vector2f(v1x, v0y);
        last1 = Vector2f(v1x, v1y);
        prev = symbol != nullptr ? 0 : ch;
        i += SymbolExtra(symbol, i, n);
    }
    if (caret != nullptr)
    {
        // A caret position behind the last character is not met in the loop, so the caret is
        // placed at the final pen position.
        if (!caretSet)
            addCaret();
        if (aligning && int32_t(caret->size()) > caretStart)
            AlignLine(s, *caret, caretStart, x - s.scaledLetterSpacing, 4);
    }
    if (highlight != nullptr)
    {
        if (highlighting)
            closeHighlight();
        else if (lo < n && hi == n)
        {
            // The selection reaches the end with nothing open, for instance when it covers just a
            // line feed at the end, so the last line gets the narrow strip.
            highlight->push_back(Vector3f(x, -y - fs, 0));
            highlight->push_back(Vector3f(x, -y, 0));
            highlight->push_back(Vector3f(x + 2.0f, -y, 0));
            highlight->push_back(Vector3f(x + 2.0f, -y - fs, 0));
        }
        if (aligning && int32_t(highlight->size()) > highlightStart)
            AlignLine(s, *highlight, highlightStart, x - s.scaledLetterSpacing, 4);
    }
}

} // namespace SkarrowPLIXText
