#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/GUIStyleText.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/UTF16String.h"

namespace
{
Texture* LoadedTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

ColorRGBAf Tinted(const ColorRGBAf& a, const ColorRGBAf& b, bool enabled)
{
    ColorRGBAf color = a * b;
    if (!enabled)
        color.a *= 0.5f;
    return color;
}
} // namespace

uint32_t GUIStyleBackgroundMask(const GUIStyle& style)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < kGUIStyleStateCount; ++i)
        if (LoadedTexture(style.states[i].background.GetInstanceID()) != nullptr)
            mask |= 1u << uint32_t(i);
    return mask;
}

namespace
{
void DrawBackground(const GUIDisplayState& state, const GUIStyle& style, const Rectf& rect,
                    const GUIStyleState& styleState, GUITextureDrawer draw)
{
    Texture* background = LoadedTexture(styleState.background.GetInstanceID());
    if (background == nullptr)
        return;
    const RectOffset& border = style.offsets[kGUIOffsetBorder];
    GUITextureDrawing drawing;
    drawing.rect = GUIRectPlusOffset(rect, style.offsets[kGUIOffsetOverflow]);
    drawing.texture = background;
    drawing.left = border.m_Left;
    drawing.right = border.m_Right;
    drawing.top = border.m_Top;
    drawing.bottom = border.m_Bottom;
    drawing.tint = GUIColorTo32(Tinted(state.color, state.backgroundColor, state.enabled));
    draw(drawing);
}

void DrawContentImage(const GUIDisplayState& state, const GUIStyle& style, const Rectf& rect,
                      const GUIContentRecord& content, const GUIStyleState& styleState, GUITextureDrawer draw)
{
    Texture* image = content.image != nullptr && content.image->Is<Texture>()
                         ? static_cast<Texture*>(content.image)
                         : nullptr;
    if (image == nullptr || style.imagePosition == kGUITextOnly)
        return;
    const Rectf contentRect = GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]);
    Vector2f textSize(0.0f, 0.0f);
    if (style.imagePosition != kGUIImageOnly && content.text != nullptr && content.text[0] != '\0')
    {
        const ColorRGBAf textColor =
            styleState.textColor * Tinted(state.color, state.contentColor, state.enabled);
        if (const TextRendering::TextMeshGenerator* generator =
                GetGUIStyleTextGenerator(style, state, rect, content, GUIColorTo32(textColor)))
            textSize = GetGUITextGeneratorSize(*generator);
    }
    const GUIContentLayout layout =
        LayoutGUIStyleContent(contentRect, GetGUIContentImageSize(content), textSize, style.imagePosition,
                              style.alignment, style.contentOffset);
    if (layout.imageRect.width == 0.0f)
        return;
    GUITextureDrawing drawing;
    drawing.rect = layout.imageRect;
    drawing.texture = image;
    drawing.tint = GUIColorTo32(Tinted(state.color, state.contentColor, state.enabled));
    draw(drawing);
}

void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color, GUITextureDrawer draw)
{
    Texture2D* white = GetWhiteTexture();
    if (white == nullptr)
        return;
    GUITextureDrawing drawing;
    drawing.rect = rect;
    drawing.texture = white;
    drawing.tint = GUIColorTo32(color);
    draw(drawing);
}

int32_t TextLength(const GUIContentRecord& content)
{
    return content.text != nullptr ? UTF16String(content.text).GetLength() : 0;
}
} // namespace

void DrawGUIStyle(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                  const GUIContentRecord& content, const GUIStyleDrawFlags& flags, GUITextureDrawer draw)
{
    const Rectf rect = SnapGUIStyleRect(style, position);
    const Rectf& visible = state.clip.visibleRect;
    if (rect.y + rect.height < visible.y || rect.y > visible.y + visible.height)
        return;
    const int32_t index =
        SelectGUIStyleStateIndex(GUIStyleBackgroundMask(style), flags.isHover, flags.isActive, flags.on,
                                 flags.hasKeyboardFocus, state.enabled);
    DrawBackground(state, style, rect, style.states[index], draw);
    DrawContentImage(state, style, rect, content, style.states[index], draw);
}

void DrawGUIStyleWithSelection(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection, GUITextureDrawer draw)
{
    const float width = style.fixedWidth != 0.0f ? style.fixedWidth : position.width;
    const float height = style.fixedHeight != 0.0f ? style.fixedHeight : position.height;
    const Rectf rect(std::floor(position.x + 0.5f), std::floor(position.y + 0.5f), std::floor(width + 0.5f),
                     std::floor(height + 0.5f));
    const int32_t index =
        SelectGUIStyleStateIndex(GUIStyleBackgroundMask(style), flags.isHover, flags.isActive, flags.on,
                                 flags.hasKeyboardFocus, state.enabled);
    const GUIStyleState& styleState = style.states[index];
    DrawBackground(state, style, rect, styleState, draw);
    if (flags.hasKeyboardFocus)
    {
        const float lineHeight = GetGUIStyleLineHeight(style);
        const Rectf contentRect = GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]);
        auto at = [&](int32_t i)
        {
            const Vector2f p = GetGUIStyleCursorPixelPosition(style, state, rect, content, i);
            return Vector2f(p.x - style.clipOffset.x, p.y - style.clipOffset.y);
        };
        const int32_t first = std::min(selection.firstPos, selection.lastPos);
        const int32_t last = std::max(selection.firstPos, selection.lastPos);
        auto cursor = [&](int32_t i)
        {
            DrawWhiteRect(GUICursorRect(at(i), lineHeight, i >= TextLength(content), rect.x + rect.width),
                          state.color * selection.cursorColor, draw);
        };
        if (selection.drawSelectionAsComposition)
        {
            const float thickness = std::max(0.03f * lineHeight, 1.0f);
            const ColorRGBAf color = styleState.textColor * state.color * state.contentColor;
            const Vector2f p = at(first), q = at(last);
            for (float y = p.y; y <= q.y; y += std::ceil(lineHeight))
            {
                const float left = y == p.y ? p.x : contentRect.x;
                const float right = y >= q.y ? q.x : contentRect.x + contentRect.width;
                DrawWhiteRect(Rectf(left, y + 0.95f * lineHeight - thickness, right - left, thickness), color,
                              draw);
                if (lineHeight <= 0.0f)
                    break;
            }
            cursor(selection.lastPos);
        }
        else if (first == last)
            cursor(first);
        else
        {
            Rectf rects[3];
            const int32_t count = GUISelectionRects(at(first), at(last), lineHeight, contentRect, rects);
            for (int32_t i = 0; i < count; ++i)
                DrawWhiteRect(rects[i], state.color * selection.selectionColor, draw);
        }
    }
    DrawContentImage(state, style, rect, content, styleState, draw);
}

void DrawGUITextureDrawing(const GUITextureDrawing& drawing)
{
    DrawGUITexture(drawing.rect, drawing.texture, drawing.left, drawing.right, drawing.top, drawing.bottom,
                   drawing.tint.GetUInt32(), nullptr, -1);
}

Rectf GUICursorRect(const Vector2f& position, float lineHeight, bool atEndOfText, float rectRight)
{
    const float x = atEndOfText && position.x >= rectRight ? position.x - 1.0f : position.x;
    return Rectf(x, position.y, 1.0f, lineHeight);
}

int32_t GUISelectionRects(const Vector2f& p, const Vector2f& q, float lineHeight, const Rectf& content,
                          Rectf (&out)[3])
{
    if (p.y == q.y)
    {
        out[0] = Rectf(p.x, p.y, q.x - p.x + 1.0f, lineHeight);
        return 1;
    }
    out[0] = Rectf(p.x, p.y, content.x + content.width - p.x, lineHeight);
    out[1] = Rectf(content.x, p.y + lineHeight, content.width, q.y - p.y - lineHeight);
    if (q.x == content.x)
        return 2;
    out[2] = Rectf(content.x, q.y, q.x - content.x + 1.0f, lineHeight);
    return 3;
}

void DrawGUIStyleCursor(const GUIDisplayState& state, const GUIStyle& style, const Rectf& rect,
                        const GUIContentRecord& content, int32_t index, const ColorRGBAf& color,
                        GUITextureDrawer draw)
{
    if (!state.enabled)
        return;
    const Vector2f position = GetGUIStyleCursorPixelPosition(style, state, rect, content, index);
    DrawWhiteRect(Rectf(position.x - style.clipOffset.x, position.y - style.clipOffset.y, 1.0f,
                        GetGUIStyleLineHeight(style)),
                  state.color * color, draw);
}
