#pragma once
// Style drawing: the rectangle snapped (fixed sizes applied), culled when wholly above or below the
// visible rectangle, the style state chosen from the interaction flags, its background drawn as a
// nine-slice grown by the overflow and tinted by the GUI and background colours, and the content's
// text (in the state's text colour) and image placed inside the padding and tinted by the GUI and
// content colours (alphas halved while GUI is disabled). Textures and texts go through drawers so
// that the drawing can be observed; the module draws them with DrawGUITexture.
//
// Thread rules: main thread, during repaint events.
#include <cstdint>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Math/ColorRGBA32.h"

class Texture;
namespace TextRendering
{
class TextMeshGenerator;
}

// One texture drawing: the rectangle, the texture, the border widths (left, right, top, bottom)
// and the 8-bit tint.
struct GUITextureDrawing
{
    Rectf rect;
    Texture* texture = nullptr;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    ColorRGBA32 tint{255, 255, 255, 255};
};
using GUITextureDrawer = void (*)(const GUITextureDrawing& drawing);

// One text drawing: the laid-out text (its colours in its vertices) and the rectangle it is
// placed in by its anchor.
struct GUITextDrawing
{
    const TextRendering::TextMeshGenerator* generator = nullptr;
    Rectf textRect;
};
using GUITextDrawer = void (*)(const GUITextDrawing& drawing);

// The content rectangle moved by the content and clip offsets, cut to the visible rectangle
// (width and height not below 0): where a clipping style's overflowing content may draw.
Rectf GUIClipContentRect(const Rectf& contentRect, const Vector2f& contentOffset, const Vector2f& clipOffset,
                         const Rectf& visible);

// The bit mask of the style's states whose background is a loaded texture.
uint32_t GUIStyleBackgroundMask(const GUIStyle& style);

// Draws the style's background, then the content's text (through drawText, when given) and
// image for the flags; hover counts only while hover is allowed (GetGUIHoverAllowed).
void DrawGUIStyle(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                  const GUIContentRecord& content, const GUIStyleDrawFlags& flags, GUITextureDrawer draw,
                  GUITextDrawer drawText = nullptr);

// The drawers of the module: DrawGUITexture with the GUI texture-clip material (the default GUI
// material without its shader) and every pass; the text's glyph quads with the GUI text material
// ("Hidden/Internal-GUITextureClipText", made on first use) and the font's texture. Both are cut
// by the GUI clip texture under the loaded clip-texture matrix.
void DrawGUITextureDrawing(const GUITextureDrawing& drawing);
void DrawGUITextDrawing(const GUITextDrawing& drawing);
// Destroys the text material (the GUI module's stop): it holds the shader of the run that made it,
// so a later run makes its own.
void ReleaseGUITextMaterial();

// The text cursor at a cursor pixel position: 1 unit wide and lineHeight high; one unit further
// left when it stands at the end of the text at or beyond the rectangle's right edge.
Rectf GUICursorRect(const Vector2f& position, float lineHeight, bool atEndOfText, float rectRight);
// The rectangles of a selection from p to q (p before q) over lines of lineHeight in the content
// rectangle: one on a single line; else the rest of the first line, the lines between and, unless
// q lies at the left edge, the start of the last line. Returns the count written to out.
int32_t GUISelectionRects(const Vector2f& p, const Vector2f& q, float lineHeight, const Rectf& content,
                          Rectf (&out)[3]);

// The cursor of the content at index, drawn with the white texture in GUI colour x color; nothing
// while GUI is disabled.
void DrawGUIStyleCursor(const GUIDisplayState& state, const GUIStyle& style, const Rectf& rect,
                        const GUIContentRecord& content, int32_t index, const ColorRGBAf& color,
                        GUITextureDrawer draw);

// A text field's drawing: the rectangle rounded (its width and height on their own), the state's
// background, then with keyboard focus the composition underline and cursor, or the selection (the
// cursor when it is empty), then the content's text and image over it.
void DrawGUIStyleWithSelection(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection, GUITextureDrawer draw,
                               GUITextDrawer drawText = nullptr);
