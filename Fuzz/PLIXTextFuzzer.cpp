// The toolkit's text engine (Managed/Skarrow/UI/PLIXTextEngine.h) on arbitrary label texts with
// markup and symbols on: the input's bytes, as UTF-16 text, are wrapped, printed (plain and
// centred), stripped of their tags and mapped to carets. Checks: printing adds whole quads with one
// texture coordinate and one colour per vertex, the colour stack is empty after every call, a
// stripped text holds no more characters than the input, and (under the address sanitizer) no
// read leaves the text.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "Managed/Skarrow/UI/PLIXTextEngine.h"

namespace
{
namespace pt = SkarrowPLIXText;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Printable ASCII glyphs of 6 x 12 pixels, one packed-channel glyph and two symbols, one a prefix
// of the other.
class FuzzPLIXFont : public pt::BitmapFontSource
{
public:
    FuzzPLIXFont()
    {
        for (int32_t ch = 32; ch <= 126; ++ch)
        {
            pt::BitmapGlyphRecord g;
            g.x = (ch % 16) * 6;
            g.y = (ch / 16) * 12;
            g.width = ch == 32 ? 0 : 6;
            g.height = ch == 32 ? 0 : 12;
            g.advance = 7;
            g.channel = ch == '~' ? 2 : 0;
            glyphs[ch] = g;
        }
        for (const char16_t* sequence : {u":", u":)"})
        {
            pt::FontSymbolRecord s;
            s.sequence = sequence;
            s.width = s.height = 12;
            s.advance = 13;
            s.uvRect = Rectf(0.5f, 0.5f, 0.25f, 0.25f);
            symbols.push_back(s);
        }
    }
    const pt::BitmapGlyphRecord* FindGlyph(int32_t ch) const override
    {
        const auto it = glyphs.find(ch);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    int32_t Kerning(const pt::BitmapGlyphRecord& glyph, int32_t previous) const override
    {
        return previous == 'A' && glyph.x == ('V' % 16) * 6 ? -1 : 0;
    }
    bool HasSymbols() const override { return true; }
    const pt::FontSymbolRecord* MatchSymbol(std::u16string_view text, int32_t index) const override
    {
        const pt::FontSymbolRecord* best = nullptr;
        for (const pt::FontSymbolRecord& s : symbols)
            if (size_t(index) + s.sequence.size() <= text.size() &&
                text.substr(size_t(index), s.sequence.size()) == s.sequence &&
                (best == nullptr || s.sequence.size() > best->sequence.size()))
                best = &s;
        return best;
    }
    int32_t TextureWidth() const override { return 96; }
    int32_t TextureHeight() const override { return 96; }
    Rectf AtlasRect() const override { return Rectf(0, 0, 1, 1); }

private:
    std::map<int32_t, pt::BitmapGlyphRecord> glyphs;
    std::vector<pt::FontSymbolRecord> symbols;
};

void CheckGeometry(pt::TextState& s, std::u16string_view text)
{
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
    pt::FillGeometry(s, text, verts, &uvs, &cols);
    Check(verts.size() % 4 == 0);
    Check(uvs.size() == verts.size() && cols.size() == verts.size());
    Check(s.colourStack.empty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPLIXFont font;
    if (size < 2)
        return 0;
    // The first byte picks the layout; the rest is the text.
    const uint8_t mode = data[0];
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    // Bytes that are plain ASCII make markup likelier: every odd byte alone is a character too.
    if (mode & 0x80)
    {
        text.clear();
        for (size_t i = 1; i < size; ++i)
            text.push_back(char16_t(data[i]));
    }

    pt::TextState s;
    s.activeFont = &font;
    s.parseMarkup = true;
    s.symbolColouring = (mode & 1) ? pt::SymbolColouring::Tinted : pt::SymbolColouring::Plain;
    s.premultipliedAlpha = (mode & 2) != 0;
    s.gradientOn = (mode & 4) != 0;
    s.wrapWidth = 20 + (mode & 0x30) * 4;
    s.wrapHeight = 200;
    s.lineLimit = (mode >> 6) & 1 ? 3 : 0;
    s.alignWidth = s.wrapWidth;
    pt::Refresh(s);

    std::u16string wrapped;
    pt::Wrap(s, text, wrapped, (mode & 8) != 0, true);
    Check(s.colourStack.empty());
    CheckGeometry(s, wrapped);
    CheckGeometry(s, text);
    s.alignment = pt::TextAlign::Justified;
    CheckGeometry(s, wrapped);
    s.alignment = pt::TextAlign::Center;
    CheckGeometry(s, text);

    const std::u16string stripped = pt::StripSymbols(s, text);
    Check(stripped.size() <= text.size());

    std::vector<Vector3f> caret, highlight, points;
    std::vector<int32_t> indices;
    pt::FillCaretAndSelection(s, wrapped, int32_t(mode) % 7, int32_t(size % 11), &caret, &highlight);
    Check(caret.size() % 4 == 0 && highlight.size() % 4 == 0);
    pt::MapCharacterPoints(s, text, points, indices);
    Check(points.size() == indices.size());
    pt::FittingTailStart(s, text);
    pt::MeasureText(s, text);
    return 0;
}
