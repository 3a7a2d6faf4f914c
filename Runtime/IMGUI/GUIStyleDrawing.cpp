#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/GUIStyleText.h"
#include "Runtime/Objects/Object.h"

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
    const GUIStyleState& styleState = style.states[index];
    if (Texture* background = LoadedTexture(styleState.background.GetInstanceID()))
    {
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

void DrawGUITextureDrawing(const GUITextureDrawing& drawing)
{
    DrawGUITexture(drawing.rect, drawing.texture, drawing.left, drawing.right, drawing.top, drawing.bottom,
                   drawing.tint.GetUInt32(), nullptr, -1);
}
