#pragma once
// Style drawing: the rectangle snapped (fixed sizes applied), culled when wholly above or below the
// visible rectangle, the style state chosen from the interaction flags, its background drawn as a
// nine-slice grown by the overflow and tinted by the GUI and background colours, and the content's
// image placed inside the padding and tinted by the GUI and content colours (alphas halved while
// GUI is disabled). Textures go through a drawer so that the drawing can be observed; the module
// draws them with DrawGUITexture.
//
// Thread rules: main thread, during repaint events.
#include <cstdint>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Math/ColorRGBA32.h"

class Texture;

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

// The bit mask of the style's states whose background is a loaded texture.
uint32_t GUIStyleBackgroundMask(const GUIStyle& style);

// Draws the style's background and image for the flags; the text of the content is not drawn.
void DrawGUIStyle(const GUIDisplayState& state, const GUIStyle& style, const Rectf& position,
                  const GUIContentRecord& content, const GUIStyleDrawFlags& flags, GUITextureDrawer draw);

// The drawer of the module: DrawGUITexture with the default GUI material and every pass.
void DrawGUITextureDrawing(const GUITextureDrawing& drawing);
