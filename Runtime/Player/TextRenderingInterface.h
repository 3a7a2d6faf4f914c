#pragma once
// TextRendering::ITextRendering: what the script bindings ask of the text rendering module's fonts
// through its module slot (GetITextRendering, ModuleInterfaces.h). Every font operation takes an
// engine object the caller has checked with IsFont.
//
// Sizes: 0 means the font's own size; sizes above 500 are treated as 500. Styles are the script
// API's FontStyle values (0 normal, 1 bold, 2 italic, 3 both). Main thread only.
#include <cstdint>

class Object;
struct Rectf;

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;

    virtual bool IsFont(const Object& object) const = 0;
    // The font's default material, dereferenced; null when it has none.
    virtual Object* GetDefaultMaterial(Object& font) = 0;
    // The font's family names, UTF-8.
    virtual int32_t GetFontNameCount(Object& font) = 0;
    virtual const char* GetFontName(Object& font, int32_t index) = 0;
    // Puts the characters, at that size, scale and style, into the font texture.
    virtual void RequestCharacters(Object& font, const char16_t* characters, int32_t count, int32_t size,
                                   float scale, int32_t style) = 0;
    virtual bool HasCharacterInTexture(Object& font, char16_t character, int32_t size, int32_t style,
                                       float scale) = 0;
    // The glyph's quad relative to the pen position, its texture rectangle and whether it is
    // stored rotated; zeros when the font does not hold it.
    virtual void GetCharacterRenderInfo(Object& font, char16_t character, int32_t size, int32_t style,
                                        float scale, Rectf& vert, Rectf& uv, bool& flipped) = 0;
    virtual float GetCharacterAdvance(Object& font, char16_t character, int32_t size, int32_t style,
                                      float scale) = 0;
    // Drops every cached text layout.
    virtual void FlushTextMeshCache() = 0;
    // The index of the first character of the text at which the running sum of advances (at
    // that size and style) exceeds x; the text's length when none does; -1 at a character of
    // zero advance. The text's characters are requested at the font's own size first.
    virtual int32_t GetCharacterIndexAtPosition(Object& font, const char16_t* text, int32_t count, float x,
                                                int32_t size, int32_t style) = 0;
};
} // namespace TextRendering
