// The engine's dynamic font as the text engine's dynamic font source (PLIXEngineFont.h).
#include "Managed/Skarrow/UI/PLIXEngineFont.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/TextRendering/Font.h"

namespace SkarrowPLIXText
{

EngineFontSource::EngineFontSource(const TextRendering::Font& font) : m_FontID(font.GetInstanceID()) {}

TextRendering::Font* EngineFontSource::GetFont() const
{
    return dynamic_cast<TextRendering::Font*>(Object::IDToPointer(m_FontID));
}

void EngineFontSource::RequestCharacters(std::u16string_view text, int32_t size, int32_t style)
{
    TextRendering::Font* font = GetFont();
    if (font != nullptr && !text.empty())
        font->GetImpl().RequestCharacters(text.data(), int32_t(text.size()), size, 1.0f, uint32_t(style));
}

bool EngineFontSource::GetCharacterInfo(char16_t ch, EngineGlyphInfo& info, int32_t size, int32_t style)
{
    TextRendering::Font* font = GetFont();
    if (font == nullptr)
        return false;
    TextRendering::FontImpl& impl = font->GetImpl();
    if (!impl.HasCharacter(ch, size, uint32_t(style), 1.0f))
        return false;
    Rectf vert, uv;
    bool flipped = false;
    impl.GetCharacterInfo(ch, size, uint32_t(style), 1.0f, vert, uv, flipped);
    // Whole pixels truncated toward zero, as the script API's glyph record reports them; vert.y
    // is the top edge and its height is negative.
    info.minX = int32_t(vert.x);
    info.maxX = int32_t(vert.x + vert.width);
    info.maxY = int32_t(vert.y);
    info.minY = int32_t(vert.y + vert.height);
    info.advance = int32_t(impl.GetCharacterAdvance(ch, size, uint32_t(style), 1.0f));
    const Vector2f bottomLeft(uv.x, uv.y), bottomRight(uv.x + uv.width, uv.y);
    const Vector2f topRight(uv.x + uv.width, uv.y + uv.height), topLeft(uv.x, uv.y + uv.height);
    info.uvBottomLeft = bottomLeft;
    info.uvTopRight = topRight;
    info.uvBottomRight = flipped ? topLeft : bottomRight;
    info.uvTopLeft = flipped ? bottomRight : topLeft;
    return true;
}

} // namespace SkarrowPLIXText
