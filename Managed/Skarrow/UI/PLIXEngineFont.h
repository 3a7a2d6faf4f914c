#pragma once
// The engine's dynamic font (TextRendering::Font) as the text engine's dynamic font source:
// requests rasterise characters into the font texture at a pixel size and style, and a query
// reports a glyph's whole-pixel box, advance and texture corners as scripts see them (a glyph
// stored rotated in the texture swaps its bottom-right and top-left corners).
//
// A request that rebuilds the font texture runs the scripts' texture-rebuilt handlers at once, and
// they may destroy the font: the source keeps the font's instance id and looks the font up again
// on every call, so a destroyed font simply has no glyphs. Main thread only.
#include <cstdint>
#include "Managed/Skarrow/UI/PLIXTextEngine.h"

namespace TextRendering
{
class Font;
}

namespace SkarrowPLIXText
{

class EngineFontSource : public DynamicFontSource
{
public:
    explicit EngineFontSource(const TextRendering::Font& font);
    void RequestCharacters(std::u16string_view text, int32_t size, int32_t style) override;
    bool GetCharacterInfo(char16_t ch, EngineGlyphInfo& info, int32_t size, int32_t style) override;
    // The font, or null once it was destroyed.
    TextRendering::Font* GetFont() const;

private:
    int32_t m_FontID;
};

} // namespace SkarrowPLIXText
