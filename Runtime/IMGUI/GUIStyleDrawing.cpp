/*
 * Turns a style, a content record and interaction flags into texture and text drawings, and hands
 * them to the drawers the caller supplies. Both style entry points settle a whole-unit rectangle,
 * choose one style state, draw its background and then its content; the selection variant puts the
 * cursor, underline or selection between the two. The background and content steps load the
 * clip-texture matrix that the module's own drawers are cut by, so their order matters. The text
 * material is kept between draws as an instance id and is looked up on each use until it is
 * released.
 */
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/GUIStyleText.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/UTF16String.h"

namespace
{
// Id 0 is not looked up, and an object that is not a Texture counts as no texture, so the static
// cast happens only after the type test.
Texture* LoadedTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

ColorRGBAf Tinted(const ColorRGBAf& a, const ColorRGBAf& b, bool enabled)
{
    // Only alpha is halved, after the multiplication: alphas 0.8 and 0.5 give 0.4, or 0.2 while
    // GUI is disabled.
    ColorRGBAf color = a * b;
    if (!enabled)
        color.a *= 0.5f;
    return color;
}
} // namespace

Rectf GUIClipContentRect(const Rectf& contentRect, const Vector2f& contentOffset, const Vector2f& clipOffset,
                         const Rectf& visible)
{
    // Both edges are moved by the offsets and then limited to the visible ones. Content at x 10,
    // 100 wide, with offsets 5 and -20 spans -5 to 95; a visible range of 0 to 80 leaves x 0 and
    // width 80.
    const float x0 = std::max(contentRect.x + contentOffset.x + clipOffset.x, visible.x);
    const float y0 = std::max(contentRect.y + contentOffset.y + clipOffset.y, visible.y);
    const float x1 = std::min(contentRect.x + contentOffset.x + clipOffset.x + contentRect.width,
                              visible.x + visible.width);
    const float y1 = std::min(contentRect.y + contentOffset.y + clipOffset.y + contentRect.height,
                              visible.y + visible.height);
    // Ranges that do not meet give a negative difference. It becomes exactly 0, which DrawContent
    // tests for to skip drawing.
    return Rectf(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
}

uint32_t GUIStyleBackgroundMask(const GUIStyle& style)
{
    // Bit i stands for states[i], so loaded backgrounds in states 0 and 2 give 5.
    // SelectGUIStyleStateIndex uses the mask to pass over states that have nothing to show.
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
    // Loaded before the background test, because the selection and cursor rectangles drawn
    // afterwards load no matrix themselves and need this one even when the style has no
    // background.
    LoadGUIClipTextureMatrix(state.clip.visibleRect);
    Texture* background = LoadedTexture(styleState.background.GetInstanceID());
    if (background == nullptr)
        return;
    const RectOffset& border = style.offsets[kGUIOffsetBorder];
    GUITextureDrawing drawing;
    // The overflow grows only what is drawn here; the content is still laid out from the rectangle
    // without it.
    drawing.rect = GUIRectPlusOffset(rect, style.offsets[kGUIOffsetOverflow]);
    drawing.texture = background;
    drawing.left = border.m_Left;
    drawing.right = border.m_Right;
    drawing.top = border.m_Top;
    drawing.bottom = border.m_Bottom;
    drawing.tint = GUIColorTo32(Tinted(state.color, state.backgroundColor, state.enabled));
    draw(drawing);
}

void DrawContent(const GUIDisplayState& state, const GUIStyle& style, const Rectf& rect,
                 const GUIContentRecord& content, const GUIStyleState& styleState, GUITextureDrawer draw,
                 GUITextDrawer drawText)
{
    Texture* image = content.image != nullptr && content.image->Is<Texture>()
                         ? static_cast<Texture*>(content.image)
                         : nullptr;
    // Dropped before the early return below, so a text-only style with an image but no text draws
    // nothing.
    if (image != nullptr && style.imagePosition == kGUITextOnly)
        image = nullptr;
    const TextRendering::TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    // Null and empty text both leave the generator null and the text size 0, so the layout makes
    // no text rectangle.
    if (style.imagePosition != kGUIImageOnly && content.text != nullptr && content.text[0] != '\0')
    {
        // The text colour goes into the generator, since a text drawing carries no tint of its
        // own. The image further down is tinted without the state's text colour.
        const ColorRGBAf textColor =
            styleState.textColor * Tinted(state.color, state.contentColor, state.enabled);
        generator = GetGUIStyleTextGenerator(style, state, rect, content, GUIColorTo32(textColor));
        if (generator != nullptr)
            textSize = GetGUITextGeneratorSize(*generator);
    }
    if (image == nullptr && generator == nullptr)
        return;
    const Rectf contentRect = GUIRectMinusOffset(rect, style.offsets[kGUIOffsetPadding]);
    const Vector2f imageSize = image != nullptr ? GetGUIContentImageSize(content) : Vector2f(0.0f, 0.0f);
    const GUIContentLayout layout = LayoutGUIStyleContent(contentRect, imageSize, textSize, style.imagePosition,
                                                          style.alignment, style.contentOffset);
    // Content that overflows a clipping style is cut to the content rectangle (moved by the
    // offsets) inside the visible one; an empty cut draws nothing.
    const Rectf& visible = state.clip.visibleRect;
    // The test compares sizes, not positions. Content 120 wide in a 100 wide rectangle is cut,
    // while content that fits but is moved out by the content offset is limited by the visible
    // rectangle alone.
    const bool clipped = style.clipping != 0 && (layout.contentSize.x > contentRect.width ||
                                                 layout.contentSize.y > contentRect.height);
    if (clipped)
    {
        // An empty cut returns before its matrix is loaded, so the visible rectangle's matrix from
        // DrawBackground stays in place.
        const Rectf cut = GUIClipContentRect(contentRect, style.contentOffset, style.clipOffset, visible);
        if (cut.width == 0.0f || cut.height == 0.0f)
            return;
        LoadGUIClipTextureMatrix(cut);
    }
    else
        LoadGUIClipTextureMatrix(visible);
    // Without a text drawer the text is skipped, but the layout has already kept its space, so the
    // image does not move.
    if (generator != nullptr && drawText != nullptr && layout.textRect.width != 0.0f)
    {
        GUITextDrawing text;
        text.generator = generator;
        text.textRect = layout.textRect;
        drawText(text);
    }
    if (image != nullptr && layout.imageRect.width != 0.0f)
    {
        GUITextureDrawing drawing;
        drawing.rect = layout.imageRect;
        drawing.texture = image;
        drawing.tint = GUIColorTo32(Tinted(state.color, state.contentColor, state.enabled));
        draw(drawing);
    }
    // Puts the visible rectangle's matrix back, so that later drawings are not cut to this
    // content.
    if (clipped)
        LoadGUIClipTextureMatrix(visible);
}

void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color, GUITextureDrawer draw)
{
    // The white texture leaves the tint as the colour seen. Without that texture nothing is drawn.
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
    // The length is taken after conversion to UTF-16, not in bytes, and is compared with the
    // cursor index to tell whether the cursor is at the end of the text.
    return content.text != nullptr ? UTF16String(content.text).GetLength() : 0;
}
} // namespace

void DrawGUIStyle(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                  const GUIContentRecord& content, const GUIStyleDrawFlags& flags, GUITextureDrawer draw,
                  GUITextDrawer drawText)
{
    // Snapped before culling, because a fixed height in the style can change whether the rectangle
    // reaches the visible one.
    const Rectf rect = SnapGUIStyleRect(style, position);
    const Rectf& visible = state.clip.visibleRect;
    // Culls vertically only, and the strict comparisons let a rectangle that just touches the edge
    // through. One lying wholly to the left or right is still processed.
    if (rect.y + rect.height < visible.y || rect.y > visible.y + visible.height)
        return;
    // The active state also requires hover in the selection, so disallowing hover suppresses the
    // pressed look as well.
    const int32_t index = SelectGUIStyleStateIndex(GUIStyleBackgroundMask(style),
                                                   flags.isHover && GetGUIHoverAllowed(), flags.isActive,
                                                   flags.on, flags.hasKeyboardFocus, state.enabled);
    DrawBackground(state, style, rect, style.states[index], draw);
    DrawContent(state, style, rect, content, style.states[index], draw, drawText);
}

void DrawGUIStyleWithSelection(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection, GUITextureDrawer draw,
                               GUITextDrawer drawText)
{
    // Position and size are rounded separately, so the size does not vary with a fractional
    // position. At x 10.4 and width 20.4 this gives width 20, where SnapGUIStyleRect would give 21
    // (edges 10 and 31).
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
            // Cursor, underline and selection all take their positions from here, so the clip
            // offset shifts them together.
            const Vector2f p = GetGUIStyleCursorPixelPosition(style, state, rect, content, i);
            return Vector2f(p.x - style.clipOffset.x, p.y - style.clipOffset.y);
        };
        // The selection may run backwards: positions 7 and 3 give first 3 and last 7, the order
        // GUISelectionRects requires.
        const int32_t first = std::min(selection.firstPos, selection.lastPos);
        const int32_t last = std::max(selection.firstPos, selection.lastPos);
        auto cursor = [&](int32_t i)
        {
            DrawWhiteRect(GUICursorRect(at(i), lineHeight, i >= TextLength(content), rect.x + rect.width),
                          state.color * selection.cursorColor, draw);
        };
        if (selection.drawSelectionAsComposition)
        {
            // The underline is 3% of the line height but at least 1 unit: a line height of 20
            // gives 1, and 50 gives 1.5.
            const float thickness = std::max(0.03f * lineHeight, 1.0f);
            const ColorRGBAf color = styleState.textColor * state.color * state.contentColor;
            const Vector2f p = at(first), q = at(last);
            for (float y = p.y; y <= q.y; y += std::ceil(lineHeight))
            {
                // The first bar starts at the composition's start, and a bar that has reached the
                // last line ends at its end; otherwise the content edges are used. On a single
                // line both conditions hold, so the bar runs from p.x to q.x.
                const float left = y == p.y ? p.x : contentRect.x;
                const float right = y >= q.y ? q.x : contentRect.x + contentRect.width;
                DrawWhiteRect(Rectf(left, y + 0.95f * lineHeight - thickness, right - left, thickness), color,
                              draw);
                // With a line height of 0 the step would be 0 and the loop would never end, so one
                // pass is made.
                if (lineHeight <= 0.0f)
                    break;
            }
            // The cursor goes to lastPos itself, not to the larger position, so it follows that
            // end even when the range runs backwards.
            cursor(selection.lastPos);
        }
        else if (first == last)
            cursor(first);
        else
        {
            // Three is the most GUISelectionRects writes: first line, middle block and last line.
            Rectf rects[3];
            const int32_t count = GUISelectionRects(at(first), at(last), lineHeight, contentRect, rects);
            for (int32_t i = 0; i < count; ++i)
                DrawWhiteRect(rects[i], state.color * selection.selectionColor, draw);
        }
    }
    // Content comes last so that the text lies over the selection. It also loads its own matrix,
    // which may be a narrower cut.
    DrawContent(state, style, rect, content, styleState, draw, drawText);
}

namespace
{
constexpr uint32_t kGUITextMaterialHideFlags = 61;
// An id is kept rather than a pointer, so each use looks the object up and checks its type before
// casting.
int32_t s_GUITextMaterial = 0; // instance id

Material* GetGUITextMaterial()
{
    Object* existing = s_GUITextMaterial != 0 ? Object::IDToPointer(s_GUITextMaterial) : nullptr;
    if (existing != nullptr && existing->Is<Material>())
        return static_cast<Material*>(existing);
    // A missing shader is not remembered: null is returned and the next call searches again.
    // Callers must therefore accept null.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-GUITextureClipText") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kGUITextMaterialHideFlags);
    s_GUITextMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

void ReleaseGUITextMaterial()
{
    Object* kept = s_GUITextMaterial != 0 ? Object::IDToPointer(s_GUITextMaterial) : nullptr;
    // Cleared before the early return, so the next GetGUITextMaterial call makes a new material
    // even when the old object was already gone.
    s_GUITextMaterial = 0;
    if (kept == nullptr)
        return;
    // Its hide flags forbid destruction by anyone else.
    kept->SetHideFlags(0);
    DestroyObjectImmediate(kept);
}

void DrawGUITextDrawing(const GUITextDrawing& drawing)
{
    const TextRendering::TextMeshGenerator* generator = drawing.generator;
    if (generator == nullptr || generator->GetVertices().size() == 0)
        return;
    // The generator refers to its font by id, so the font is looked up for each drawing. If the
    // font, its texture or the material is missing, the text is skipped.
    Object* fontObject = Object::IDToPointer(generator->GetFontInstanceID());
    auto* font = fontObject != nullptr ? dynamic_cast<TextRendering::Font*>(fontObject) : nullptr;
    Texture* fontTexture = font != nullptr ? font->GetTexture() : nullptr;
    Material* material = GetGUITextMaterial();
    if (fontTexture == nullptr || material == nullptr)
        return;
    // The text shader cuts the glyphs with the clip texture under the loaded clip-texture matrix.
    GetGUIClipTexture();
    // The properties are built, if they are not yet, before the colour is set on them.
    if (!material->IsBuilt())
        material->BuildProperties();
    // The text colours are already in the vertices, so the material's colour is kept at white.
    material->SetColor(FastPropertyName("_Color").index, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const TextRendering::TextMeshSettings& settings = generator->GetSettings();
    // One offset, worked out from the rectangle, the generated text's height and the anchor, moves
    // all the glyphs together.
    const Vector2f offset = TextRendering::GetTextAnchorOffset(drawing.textRect, generator->GetTextRect().height,
                                                               settings.anchor, settings.pixelCorrect);
    const dynamic_array<TextRendering::TextVertex>& source = generator->GetVertices();
    const dynamic_array<uint16_t>& indices = generator->GetIndices(0);
    // The generator's vertices are read-only here, so the moved ones go into a temporary array.
    // Count and order are unchanged, which keeps the generator's indices valid. The array starts
    // uninitialized, and the loop fills every element.
    dynamic_array<GUITextureVertex> vertices(kMemTempAlloc);
    vertices.resize_uninitialized(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        const TextRendering::TextVertex& v = source[i];
        vertices[i] = GUITextureVertex{Vector3f(v.position.x + offset.x, v.position.y + offset.y, 0.0f),
                                       v.color.GetUInt32(), v.uv};
    }
    DrawGUIVertices(vertices.data(), int32_t(vertices.size()), indices.data(), int32_t(indices.size()),
                    fontTexture, material);
}

void DrawGUITextureDrawing(const GUITextureDrawing& drawing)
{
    // Cut by the clip texture; without the texture-clip shader the plain GUI material draws it.
    Material* material = GetGUIClipMaterial();
    // The clip texture is needed only with the clip material. A null material is still passed on
    // to DrawGUITexture.
    if (material != nullptr)
        GetGUIClipTexture();
    DrawGUITexture(drawing.rect, drawing.texture, drawing.left, drawing.right, drawing.top, drawing.bottom,
                   drawing.tint.GetUInt32(), material, -1);
}

Rectf GUICursorRect(const Vector2f& position, float lineHeight, bool atEndOfText, float rectRight)
{
    // With the right edge at 200, an end-of-text cursor at 200 moves to 199 and stays inside. A
    // cursor before the end of the text is left where it is.
    const float x = atEndOfText && position.x >= rectRight ? position.x - 1.0f : position.x;
    return Rectf(x, position.y, 1.0f, lineHeight);
}

int32_t GUISelectionRects(const Vector2f& p, const Vector2f& q, float lineHeight, const Rectf& content,
                          Rectf (&out)[3])
{
    if (p.y == q.y)
    {
        // The extra unit covers the end position too: from x 10 to 30 the width is 21.
        out[0] = Rectf(p.x, p.y, q.x - p.x + 1.0f, lineHeight);
        return 1;
    }
    // For p (50, 0), q (30, 40), line height 20 and content from 0 to 100, the rectangles are x 50
    // to 100 at y 0, the full width at y 20, and 31 wide at y 40. On neighbouring lines the middle
    // one has height 0 but is still written and counted.
    out[0] = Rectf(p.x, p.y, content.x + content.width - p.x, lineHeight);
    out[1] = Rectf(content.x, p.y + lineHeight, content.width, q.y - p.y - lineHeight);
    // At the left edge nothing on the last line is selected, and a third rectangle would show a
    // stray one-unit bar.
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
    // No clip matrix is loaded here, so the cursor is drawn under the one already in place. The
    // clip offset is taken off as in DrawGUIStyleWithSelection.
    const Vector2f position = GetGUIStyleCursorPixelPosition(style, state, rect, content, index);
    DrawWhiteRect(Rectf(position.x - style.clipOffset.x, position.y - style.clipOffset.y, 1.0f,
                        GetGUIStyleLineHeight(style)),
                  state.color * color, draw);
}
