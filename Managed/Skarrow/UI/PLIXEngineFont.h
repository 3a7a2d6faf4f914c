#pragma once
// The engine's dynamic font (TextRendering::Font) as the text engine's dynamic font source:
// requests rasterise characters into the font texture at a pixel size and style, and a query
// reports a glyph's whole-pixel box, advance and texture corners as scripts see them (a glyph
// stored rotated in the texture swaps its bottom-right and top-left corners). Main thread only.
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
    // The font is not owned and must outlive this source.
    explicit EngineFontSource(TextRendering::Font& font) : m_Font(font) {}
    void RequestCharacters(std::u16string_view text, int32_t size, int32_t style) override;
    bool GetCharacterInfo(char16_t ch, EngineGlyphInfo& info, int32_t size, int32_t style) override;
    TextRendering::Font& GetFont() const { return m_Font; }

private:
    TextRendering::Font& m_Font;
};

} // namespace SkarrowPLIXText
