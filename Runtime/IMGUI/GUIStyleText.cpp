/*
 * Turns a style, a GUI state and a content into laid-out text and reads measurements back from it.
 * A request first resolves a font through the fallback chain, then asks the text rendering module
 * for a generator configured from the style, and the resulting text size goes with the image size
 * to the arithmetic in GUIStyleLayout. Fixed sizes on the style short-circuit the size, height and
 * width queries before text is laid out. The only state kept here is the id of the default font; a
 * missing module or font shows up as null generators and zero results.
 */
#include "Runtime/IMGUI/GUIStyleText.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/TextRenderingInterface.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/UTF16String.h"

namespace
{
// Holding an id instead of a pointer means the font is looked up again on each use.
int32_t g_DefaultGUIFont = 0; // instance id, 0 for the built-in font

// Id 0, an id that resolves to nothing and an object that isn't a font all give null, which lets
// GetGUIStyleFont move on to its next candidate.
TextRendering::Font* LoadedFont(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<TextRendering::Font>() ? static_cast<TextRendering::Font*>(object)
                                                                  : nullptr;
}

// Null and zero-length text both count as no text.
bool HasText(const GUIContentRecord& content)
{
    return content.text != nullptr && content.text[0] != '\0';
}

// An object that isn't a Texture is treated like a missing image, so callers need only one null
// check.
Texture* ContentImage(const GUIContentRecord& content)
{
    return content.image != nullptr && content.image->Is<Texture>() ? static_cast<Texture*>(content.image)
                                                                    : nullptr;
}

ColorRGBAf MeasuringColor(const GUIStyle& style, const GUIState& state)
{
    // With all three colours opaque white and the GUI disabled, alpha becomes 0.5, which
    // GUIColorTo32 stores as 128.
    ColorRGBAf color = state.color * state.contentColor * style.states[kGUIStateNormal].textColor;
    if (!state.enabled)
        color.a *= 0.5f;
    return color;
}
} // namespace

void SetDefaultGUIFont(Object* font)
{
    g_DefaultGUIFont = font != nullptr ? font->GetInstanceID() : 0;
}

Object* GetDefaultGUIFont()
{
    return LoadedFont(g_DefaultGUIFont);
}

Object* GetBuiltinFontForGUI()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    TextRendering::Font* font =
        resources != nullptr ? resources->GetResource<TextRendering::Font>("Arial.ttf") : nullptr;
    // A font without a material is refused like a missing one. Nothing remembers the failure, so
    // the error is logged on each call that gets this far.
    if (font == nullptr || font->GetMaterial().IsNull())
    {
        SK_LOG_ERROR("Couldn't load default font or font material!");
        return nullptr;
    }
    return font;
}

Object* GetGUIStyleFont(const GUIStyle& style)
{
    if (TextRendering::Font* own = LoadedFont(style.font.GetInstanceID()))
        return own;
    if (Object* font = GetDefaultGUIFont())
        return font;
    return GetBuiltinFontForGUI();
}

ColorRGBA32 GUIColorTo32(const ColorRGBAf& color)
{
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(byte(color.r), byte(color.g), byte(color.b), byte(color.a));
}

// The rect matters only to word-wrapping styles, where it decides the wrap width; otherwise the
// width passed on is 0. The colour is part of the settings handed to the module.
TextRendering::TextMeshGenerator* GetGUIStyleTextGenerator(const GUIStyle& style, const GUIState& state,
                                                           const Rectf& rect, const GUIContentRecord& content,
                                                           ColorRGBA32 color)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr)
        return nullptr;
    const Rectf padded = GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]);
    float wrapWidth = 0.0f;
    if (style.wordWrap != 0)
    {
        // Only wrapping image-only styles stop here. Without word wrap an image-only style still
        // gets a generator, so MeasuredTextSize has to test for that case itself.
        if (style.imagePosition == kGUIImageOnly)
            return nullptr;
        wrapWidth = padded.width;
        const Texture* image = ContentImage(content);
        // An image to the left shares the line with the text, so its drawn width is taken off the
        // wrap width. Testing both dimensions also keeps the divisions below from dividing by
        // zero.
        if (style.imagePosition == kGUIImageLeft && image != nullptr && image->GetDataWidth() > 0 &&
            image->GetDataHeight() > 0)
        {
            const float width = float(image->GetDataWidth());
            const float height = float(image->GetDataHeight());
            // The upper bound of 1 means images shrink but never grow, and the lower bound covers
            // padding larger than the rect. A 64x32 image in a 200x20 padded rect gives k =
            // min(0.625, 3.125) = 0.625, so it takes 40 units and leaves 160 for text.
            const float k = std::clamp(std::min(padded.height / height, padded.width / width), 0.0f, 1.0f);
            wrapWidth -= std::floor(width * k + 0.5f);
        }
    }
    Object* font = GetGUIStyleFont(style);
    if (font == nullptr)
        return nullptr;
    TextRendering::TextMeshSettings settings;
    settings.anchor = style.alignment;
    settings.alignment = 3;
    settings.wrapWidth = wrapWidth;
    settings.tabSize = 16.0f;
    settings.lineSpacing = 1.0f;
    settings.richText = style.richText != 0;
    settings.pixelCorrect = true;
    settings.color = color;
    settings.pixelsPerPoint = state.pixelsPerPoint;
    settings.fontSize = style.fontSize;
    settings.fontStyle = style.fontStyle;
    // Null text is replaced before the conversion, so a content without text still gets a
    // generator and the cursor functions can work on it.
    const UTF16String units(content.text != nullptr ? content.text : "");
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    return text->GetTextMeshGenerator(reinterpret_cast<const char16_t*>(units.GetUnits()), units.GetLength(),
                                      font, settings);
}

TextRendering::TextMeshGenerator* GetGUIStyleMeasuringTextGenerator(const GUIStyle& style,
                                                                    const GUIState& state, const Rectf& rect,
                                                                    const GUIContentRecord& content)
{
    return GetGUIStyleTextGenerator(style, state, rect, content, GUIColorTo32(MeasuringColor(style, state)));
}

Vector2f GetGUITextGeneratorSize(const TextRendering::TextMeshGenerator& generator)
{
    return Vector2f(generator.GetTextRect().width, generator.GetTextRect().height);
}

Vector2f GetGUIContentImageSize(const GUIContentRecord& content)
{
    const Texture* image = ContentImage(content);
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()))
                            : Vector2f(0.0f, 0.0f);
}

namespace
{
// Contents without text and image-only styles report zero without requesting a generator; a null
// generator reports zero as well.
Vector2f MeasuredTextSize(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                          const GUIContentRecord& content)
{
    if (!HasText(content) || style.imagePosition == kGUIImageOnly)
        return Vector2f(0.0f, 0.0f);
    const TextRendering::TextMeshGenerator* generator =
        GetGUIStyleMeasuringTextGenerator(style, state, rect, content);
    return generator != nullptr ? Vector2f(generator->GetTextRect().width, generator->GetTextRect().height)
                                : Vector2f(0.0f, 0.0f);
}
} // namespace

Vector2f CalcGUIStyleContentSize(const GUIStyle& style, const GUIState& state,
                                 const GUIContentRecord& content, const Vector2f& maxSize)
{
    // Both sizes must be fixed to skip measuring. With just one fixed, the content is still
    // measured and CalcGUIStyleSize receives the style to combine the two.
    if (style.fixedWidth != 0.0f && style.fixedHeight != 0.0f)
        return Vector2f(style.fixedWidth, style.fixedHeight);
    GUIContentMeasures measures;
    measures.hasText = HasText(content);
    // The two flags describe the content, not the style: a text-only style with an image has
    // hasImage set while imageSize stays (0, 0).
    measures.hasImage = ContentImage(content) != nullptr;
    measures.textSize = MeasuredTextSize(style, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content);
    if (style.imagePosition != kGUITextOnly)
        measures.imageSize = GetGUIContentImageSize(content);
    // The line height is looked up only for a content with neither text nor image; otherwise it
    // stays 0.
    if (!measures.hasText && !measures.hasImage)
        measures.lineHeight = GetGUIStyleLineHeight(style);
    return CalcGUIStyleSize(style, measures, maxSize);
}

float CalcGUIStyleContentHeight(const GUIStyle& style, const GUIState& state, const GUIContentRecord& content,
                                float width)
{
    if (style.fixedHeight != 0.0f)
        return style.fixedHeight;
    // The height of 1000 leaves room so that the width normally limits a left image's scale. For
    // width 300, no padding and a 100x50 image, k is min(20, 3) clamped to 1, and the text wraps
    // at 200.
    const Vector2f text = MeasuredTextSize(style, state, Rectf(0.0f, 0.0f, width, 1000.0f), content);
    // The image height passed on is the full texture height, not the scaled one used for wrapping.
    return CalcGUIStyleHeight(style, text.y, GetGUIContentImageSize(content).y);
}

void CalcGUIStyleContentMinMaxWidth(const GUIStyle& style, const GUIState& state,
                                    const GUIContentRecord& content, float& minWidth, float& maxWidth)
{
    // Cleared first so that both outputs are defined when the text module is absent.
    minWidth = maxWidth = 0.0f;
    if (style.fixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.fixedWidth;
        return;
    }
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr)
        return;
    float textWidth = 0.0f;
    // GetGUIStyleTextGenerator reads wordWrap from the style, so a copy with it switched off
    // yields the unbroken width. The caller's style stays untouched and is the one given to
    // CalcGUIStyleMinMaxWidth, which therefore still sees the real flag.
    GUIStyle unwrapped = style;
    unwrapped.wordWrap = 0;
    if (const TextRendering::TextMeshGenerator* generator = GetGUIStyleTextGenerator(
            unwrapped, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, ColorRGBA32(255, 255, 255, 255)))
        textWidth = generator->GetTextRect().width;
    const Texture* image = ContentImage(content);
    CalcGUIStyleMinMaxWidth(style, textWidth, image != nullptr ? float(image->GetDataWidth()) : 0.0f,
                            image != nullptr, minWidth, maxWidth);
}

float GetGUIStyleLineHeight(const GUIStyle& style)
{
    Object* object = GetGUIStyleFont(style);
    if (object == nullptr)
        return 0.0f;
    // The unchecked cast relies on GetGUIStyleFont returning either null or a Font: LoadedFont
    // tests the type and the built-in lookup asks for one. A new source of fonts there must keep
    // to that.
    const auto& font = static_cast<const TextRendering::Font&>(*object);
    return GUIStyleLineHeight(style, font.m_LineSpacing, font.m_FontSize);
}

int32_t GetGUIStyleCharactersThatFit(const GUIStyle& style, const char16_t* units, int32_t count, float width)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    // A missing module also leaves font null, so the single test below covers both and text can be
    // used after it.
    Object* font = text != nullptr ? GetGUIStyleFont(style) : nullptr;
    if (font == nullptr)
        return 0;
    const RectOffset& padding = style.offsets[kGUIOffsetPadding];
    // The padding is taken off the available width first: 100 with 6 on each side leaves 88 for
    // characters.
    return text->GetCharacterIndexAtPosition(*font, units, count,
                                             width - float(padding.m_Left + padding.m_Right), style.fontSize,
                                             style.fontStyle);
}

Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                                        const GUIContentRecord& content, int32_t index)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    const TextRendering::TextMeshGenerator* generator =
        text != nullptr ? GetGUIStyleMeasuringTextGenerator(style, state, rect, content) : nullptr;
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f position = text->GetTextCursorPosition(
        *generator, GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]), index);
    // Both offsets shift the cursor as they shift the text. With a content offset of 5 and a clip
    // offset of -20, a cursor at x 40 is reported at 25.
    return Vector2f(position.x + style.contentOffset.x + style.clipOffset.x,
                    position.y + style.contentOffset.y + style.clipOffset.y);
}

// The reverse of GetGUIStyleCursorPixelPosition, using the same generator and padded rect; a
// change to the offsets or the rect in one must be made in the other.
int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const GUIState& state, const Rectf& rect,
                                     const GUIContentRecord& content, const Vector2f& point)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    const TextRendering::TextMeshGenerator* generator =
        text != nullptr ? GetGUIStyleMeasuringTextGenerator(style, state, rect, content) : nullptr;
    if (generator == nullptr)
        return 0;
    // Undoes the shift before the lookup: with offsets of 5 and -20, a point at x 25 becomes 40.
    const Vector2f moved(point.x - (style.contentOffset.x + style.clipOffset.x),
                         point.y - (style.contentOffset.y + style.clipOffset.y));
    return text->GetTextCursorIndex(*generator, GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]),
                                    moved);
}
