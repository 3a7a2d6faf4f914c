#pragma once
// TextRendering::ITextRendering: what the script bindings ask of the text rendering module's fonts
// through its module slot (GetITextRendering, ModuleInterfaces.h). Every font operation takes an
// engine object the caller has checked with IsFont.
//
// Sizes: 0 means the font's own size; sizes above 500 are treated as 500. Styles are the script
// API's FontStyle values (0 normal, 1 bold, 2 italic, 3 both). Main thread only.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"

class Object;
struct Rectf;

namespace TextRendering
{
class TextMeshGenerator;

// What one text mesh request asks for; the text mesh cache compares every field
// (Runtime/TextRendering/TextMeshGenerator.h).
struct TextMeshSettings
{
    int32_t anchor = 0;     // 0 to 8, row by row from the top left; 9 any
    int32_t alignment = 0;  // 0 left, 1 centre, 2 right, 3 from the anchor
    float wrapWidth = 0.0f; // 0: no wrapping
    float tabSize = 4.0f;   // in space widths
    float lineSpacing = 1.0f;
    bool richText = false;
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    float pixelsPerPoint = 1.0f;
    int32_t fontSize = 0; // 0: the font's own
    int32_t fontStyle = 0;
};

class ITextRendering
{
public:
    virtual ~ITextRendering() = default;

    // The cached text mesh of the request, valid in this frame; a null font is the built-in
    // "Arial.ttf". Null when there is no font.
    virtual TextMeshGenerator* GetTextMeshGenerator(const char16_t* text, int32_t length, Object* font,
                                                    const TextMeshSettings& settings) = 0;
    // The cursor position of character index placed in rect, and the index nearest to a point.
    virtual Vector2f GetTextCursorPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                           int32_t index) = 0;
    virtual int32_t GetTextCursorIndex(const TextMeshGenerator& generator, const Rectf& rect,
                                       const Vector2f& point) = 0;
    // Drops every cached text layout.
    virtual void FlushTextMeshCache() = 0;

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
    // The index of the first character of the text at which the running sum of advances (at
    // that size and style) exceeds x; the text's length when none does; -1 at a character of
    // zero advance. The text's characters are requested at the font's own size first.
    virtual int32_t GetCharacterIndexAtPosition(Object& font, const char16_t* text, int32_t count, float x,
                                                int32_t size, int32_t style) = 0;
};
} // namespace TextRendering
