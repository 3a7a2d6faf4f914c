#pragma once
// A bitmap font for the text engine's tests: glyph and symbol tables in memory, shaped like the
// toolkit font's bitmap font data (glyph lookup by character code, per-pair kerning, symbols
// matched longest first) and its atlas (pixel size and rectangle).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Managed/Skarrow/UI/PLIXTextEngine.h"

namespace SkarrowPLIXTextTesting
{

class FakePLIXBitmapFont : public SkarrowPLIXText::BitmapFontSource
{
public:
    std::map<int32_t, SkarrowPLIXText::BitmapGlyphRecord> glyphs;
    // (previous, character) -> kerning.
    std::map<std::pair<int32_t, int32_t>, int32_t> kerning;
    std::vector<SkarrowPLIXText::FontSymbolRecord> symbols;
    int32_t textureWidth = 256, textureHeight = 256;
    Rectf atlasRect{0, 0, 1, 1};

    const SkarrowPLIXText::BitmapGlyphRecord* FindGlyph(int32_t ch) const override;
    int32_t Kerning(const SkarrowPLIXText::BitmapGlyphRecord& glyph, int32_t previous) const override;
    bool HasSymbols() const override { return !symbols.empty(); }
    const SkarrowPLIXText::FontSymbolRecord* MatchSymbol(std::u16string_view text,
                                                         int32_t index) const override;
    int32_t TextureWidth() const override { return textureWidth; }
    int32_t TextureHeight() const override { return textureHeight; }
    Rectf AtlasRect() const override { return atlasRect; }

    void AddSymbol(std::u16string sequence, int32_t width, int32_t height, int32_t advance);
};

// Every printable ASCII character 33..126 as a cell of cellWidth x cellHeight atlas pixels in
// rows of 16 (offset y 0: the glyph's top on the line's top, so glyphs span y -cellHeight..0),
// advance cellWidth + 2; the space has no pixels and the same advance.
FakePLIXBitmapFont MakeMonospacedPLIXFont(int32_t cellWidth = 8, int32_t cellHeight = 16);

} // namespace SkarrowPLIXTextTesting
