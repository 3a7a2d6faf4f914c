#pragma once
// The fonts and text of GUI styles: the style's font (its own, else the default GUI font, else the
// built-in "Arial.ttf"), the text mesh generator of a content laid out in a style, and the
// measuring operations of styles over that generator (sizes, heights, widths, line height,
// characters that fit, cursor positions and indices). The generators come from the text rendering
// module's cache; without the module there is no text and sizes fall back to zero.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Math/ColorRGBA32.h"

class Object;
namespace TextRendering
{
class TextMeshGenerator;
}

// The font of styles without one; null returns to the built-in font. Kept by instance id.
void SetDefaultGUIFont(Object* font);
Object* GetDefaultGUIFont();
// The built-in "Arial.ttf" font, logging "Couldn't load default font or font material!" when it
// or its material is missing; null then.
Object* GetBuiltinFontForGUI();
// The style's loaded font, else the default GUI font, else the built-in one.
Object* GetGUIStyleFont(const GUIStyle& style);

// The 8-bit form of a colour: each component clamped to 0..1, times 255, plus 0.5, truncated.
ColorRGBA32 GUIColorTo32(const ColorRGBAf& color);

// The generator for the content's text in rect drawn with the style in that colour; null for no
// text module, no font or an image-only word-wrapping style.
TextRendering::TextMeshGenerator* GetGUIStyleTextGenerator(const GUIStyle& style, const GUIState& state,
                                                           const Rectf& rect, const GUIContentRecord& content,
                                                           ColorRGBA32 color);
// The same with the measuring colour: GUI colour x content colour x the normal state's text colour.
TextRendering::TextMeshGenerator* GetGUIStyleMeasuringTextGenerator(const GUIStyle& style,
                                                                    const GUIState& state, const Rectf& rect,
                                                                    const GUIContentRecord& content);
// The size of a generator's laid-out text.
Vector2f GetGUITextGeneratorSize(const TextRendering::TextMeshGenerator& generator);
// The texture size of the content's image, (0, 0) for none.
Vector2f GetGUIContentImageSize(const GUIContentRecord& content);

Vector2f CalcGUIStyleContentSize(const GUIStyle& style, const GUIState& state,
                                 const GUIContentRecord& content, const Vector2f& maxSize);
float CalcGUIStyleContentHeight(const GUIStyle& style, const GUIState& state, const GUIContentRecord& content,
                                float width);
void CalcGUIStyleContentMinMaxWidth(const GUIStyle& style, const GUIState& state,
                                    const GUIContentRecord& content, float& minWidth, float& maxWidth);
// 0 without a font.
float GetGUIStyleLineHeight(const GUIStyle& style);
int32_t GetGUIStyleCharactersThatFit(const GUIStyle& style, const char16_t* text, int32_t count, float width);
Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                                        const GUIContentRecord& content, int32_t index);
int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                                     const GUIContentRecord& content, const Vector2f& point);
