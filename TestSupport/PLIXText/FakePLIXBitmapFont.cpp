/*
 * Answers glyph, kerning and symbol queries from in-memory tables that a test fills itself,
 * through AddSymbol or with the monospaced font builder. The lookups hand out pointers into those
 * tables, so fill the symbols before keeping a match: a later AddSymbol may move them.
 */
#include "TestSupport/PLIXText/FakePLIXBitmapFont.h"

namespace SkarrowPLIXTextTesting
{

const SkarrowPLIXText::BitmapGlyphRecord* FakePLIXBitmapFont::FindGlyph(int32_t ch) const
{
    const auto it = glyphs.find(ch);
    return it == glyphs.end() ? nullptr : &it->second;
}

int32_t FakePLIXBitmapFont::Kerning(const SkarrowPLIXText::BitmapGlyphRecord& glyph, int32_t previous) const
{
    // The glyph's code is found by its record; most tables have no pairs at all.
    if (kerning.empty())
        return 0;
    // The record is recognised by its address, not its contents: it has to be the one FindGlyph
    // returned from this same font, and a copy gives 0.
    for (const auto& [code, g] : glyphs)
        if (&g == &glyph)
        {
            const auto it = kerning.find({previous, code});
            return it == kerning.end() ? 0 : it->second;
        }
    return 0;
}

const SkarrowPLIXText::FontSymbolRecord* FakePLIXBitmapFont::MatchSymbol(std::u16string_view text,
                                                                         int32_t index) const
{
    const SkarrowPLIXText::FontSymbolRecord* best = nullptr;
    if (index < 0 || size_t(index) >= text.size())
        return nullptr;
    // Only a strictly longer match replaces the best one, so of two equal sequences the first
    // added wins. With "ab" and "abc" stored, "abcd" at index 0 gives "abc".
    for (const auto& symbol : symbols)
    {
        const size_t length = symbol.sequence.size();
        if (length == 0 || size_t(index) + length > text.size())
            continue;
        if (text.substr(size_t(index), length) == symbol.sequence &&
            (best == nullptr || length > best->sequence.size()))
            best = &symbol;
    }
    return best;
}

void FakePLIXBitmapFont::AddSymbol(std::u16string sequence, int32_t width, int32_t height, int32_t advance)
{
    SkarrowPLIXText::FontSymbolRecord symbol;
    symbol.sequence = std::move(sequence);
    symbol.width = width;
    symbol.height = height;
    symbol.advance = advance;
    symbol.uvRect = Rectf(0.5f, 0.5f, 0.25f, 0.25f);
    symbols.push_back(std::move(symbol));
}

FakePLIXBitmapFont MakeMonospacedPLIXFont(int32_t cellWidth, int32_t cellHeight)
{
    FakePLIXBitmapFont font;
    for (int32_t ch = 33; ch <= 126; ++ch)
    {
        SkarrowPLIXText::BitmapGlyphRecord g;
        // Cell 0 is left to the space. 'A' (65) is cell 33, so column 1 of row 2: x 8, y 32 with 8
        // x 16 cells.
        g.x = ((ch - 32) % 16) * cellWidth;
        g.y = ((ch - 32) / 16) * cellHeight;
        g.width = cellWidth;
        g.height = cellHeight;
        g.advance = cellWidth + 2;
        font.glyphs[ch] = g;
    }
    SkarrowPLIXText::BitmapGlyphRecord space;
    space.advance = cellWidth + 2;
    font.glyphs[32] = space;
    font.textureWidth = 16 * cellWidth;
    // The last code, 126, lands in row (126 - 32) / 16 = 5, hence six rows.
    font.textureHeight = 6 * cellHeight;
    return font;
}

} // namespace SkarrowPLIXTextTesting
