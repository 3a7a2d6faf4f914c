#pragma once
// The arithmetic of GUI styles that needs no device and no font: the alignment factors, the
// snapping of a drawn rectangle, the choice of a style state from the interaction flags, the
// placement of a content's image and text inside the padding, and the sizes that measuring
// combines from a content's text and image sizes. Style drawing (GUIStyleDrawing.h) and the
// module's measuring operations (IMGUIModule) feed these with texture and text-generator sizes.
//
// Thread rules: pure functions, any thread.
#include <cstdint>
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

// State indices of GUIStyle::states.
enum GUIStyleStateIndex : int32_t
{
    kGUIStateNormal = 0,
    kGUIStateHover = 1,
    kGUIStateActive = 2,
    kGUIStateFocused = 3,
    kGUIStateOnNormal = 4,
    kGUIStateOnHover = 5,
    kGUIStateOnActive = 6,
    kGUIStateOnFocused = 7,
};

// Offset indices of GUIStyle::offsets.
enum GUIStyleOffsetIndex : int32_t
{
    kGUIOffsetBorder = 0,
    kGUIOffsetMargin = 1,
    kGUIOffsetPadding = 2,
    kGUIOffsetOverflow = 3,
};

// Image positions ("m_ImagePosition").
enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

// The horizontal (x) and vertical (y) factors of an alignment 0 to 8; (0, 0) above 8 or below 0.
Vector2f GUIAlignmentFactors(int32_t alignment);

// The rectangle a style draws for position: fixed sizes replace the width and height, and the
// edges are rounded to whole units (floor of edge + 0.5) before the size is taken.
Rectf SnapGUIStyleRect(const GUIStyle& style, const Rectf& position);

// rect less the offset on each side.
Rectf GUIRectMinusOffset(const Rectf& rect, const RectOffset& offset);
// rect grown by the offset on each side.
Rectf GUIRectPlusOffset(const Rectf& rect, const RectOffset& offset);

// The state a style shows. hasBackground has bit i set when state i has a loaded background
// texture; guiEnabled false is the disabled GUI, which shows the normal (or on-normal) state.
int32_t SelectGUIStyleStateIndex(uint32_t hasBackground, bool isHover, bool isActive, bool on,
                                 bool hasKeyboardFocus, bool guiEnabled);

// Where an image of imageSize (scaled down to fit) and a text of textSize go inside the content
// rectangle; rectangles that are not placed stay (0, 0, 0, 0).
struct GUIContentLayout
{
    Rectf imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf textRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f contentSize{0.0f, 0.0f};
};
GUIContentLayout LayoutGUIStyleContent(const Rectf& contentRect, Vector2f imageSize, const Vector2f& textSize,
                                       int32_t imagePosition, int32_t alignment,
                                       const Vector2f& contentOffset);

// What measuring knows of a content: its text size from the measuring generator ((0, 0) for no
// text or image-only styles) and its image's texture size ((0, 0) for no image or text-only
// styles), whether the content has text or an image at all, and the style's line height.
struct GUIContentMeasures
{
    Vector2f textSize{0.0f, 0.0f};
    Vector2f imageSize{0.0f, 0.0f};
    bool hasText = false;
    bool hasImage = false;
    float lineHeight = 0.0f;
};

// The size of the content in the style with padding, with the image fitted (keeping its aspect)
// to the components of maxSize that are above 0; (0, 0) constrains nothing.
Vector2f CalcGUIStyleSize(const GUIStyle& style, const GUIContentMeasures& measures, const Vector2f& maxSize);
// The height for a width, with text measured word-wrapped at that width.
float CalcGUIStyleHeight(const GUIStyle& style, float textHeight, float imageHeight);
// The minimum and maximum widths for an unwrapped text width textWidth and an image width.
void CalcGUIStyleMinMaxWidth(const GUIStyle& style, float textWidth, float imageWidth, bool hasImage,
                             float& minWidth, float& maxWidth);
// The line height of the style's font: the font's line spacing, scaled by the style's font size
// (at most 500) over the font's own size when both are set.
float GUIStyleLineHeight(const GUIStyle& style, float fontLineSpacing, int32_t fontOwnSize);
