/*
 * Does the arithmetic behind style drawing: rounding rectangles, choosing a style state, placing
 * image and text, and measuring sizes. Results depend only on the arguments, and nothing is
 * remembered between calls. Layout and measuring run in opposite directions: LayoutGUIStyleContent
 * expects a rectangle with the padding already removed, while the Calc functions start from
 * content measures and add the padding. Both branch on the style's image position, so a change to
 * one arrangement usually has to be made in each of them.
 */
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include <algorithm>
#include <cmath>

namespace
{
// Halves go up for negative values too: -2.5 becomes -2, where std::round gives -3. Positions a
// whole unit apart therefore round the same way on both sides of zero.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// A negative state means no choice yet and has no background; testing it first also avoids a shift
// by a negative amount.
bool HasBackground(uint32_t mask, int32_t state)
{
    return state >= 0 && (mask & (1u << uint32_t(state))) != 0;
}

// The image scaled by k limited to 0..1, each side rounded to whole units.
Vector2f ScaleImage(const Vector2f& image, float k)
{
    // The limit means an image is never enlarged. Text wider than the rectangle makes k negative,
    // which becomes 0, and the image vanishes.
    k = std::clamp(k, 0.0f, 1.0f);
    return Vector2f(RoundHalfUp(image.x * k), RoundHalfUp(image.y * k));
}

// Keeps the aspect: the fitted side takes value, the other is scaled by new / old of that side.
void FitWidth(Vector2f& image, float width)
{
    // A 200 by 100 image fitted to width 50 becomes 50 by 25. If the old width is 0 there is no
    // ratio, and the height stays as it is.
    const float old = image.x;
    image.x = width;
    if (old != 0.0f)
        image.y *= width / old;
}

void FitHeight(Vector2f& image, float height)
{
    const float old = image.y;
    image.y = height;
    if (old != 0.0f)
        image.x *= height / old;
}

// Fits the image to whichever bounds are exceeded (a bound above 0 only, strictly greater).
void FitToBounds(Vector2f& image, const Vector2f& max, bool widthExceeded, bool heightExceeded,
                 float fittedWidth, float fittedHeight)
{
    // A bound of 0 or less means no limit on that side.
    widthExceeded = widthExceeded && max.x > 0.0f;
    heightExceeded = heightExceeded && max.y > 0.0f;
    if (widthExceeded && heightExceeded)
    {
        // The smaller ratio is the tighter bound. For a 200 by 100 image and bounds of 100 by 80
        // the ratios are 0.5 and 0.8, so the width is fitted and the height follows to 50.
        if (max.y / image.y < max.x / image.x)
            FitHeight(image, fittedHeight);
        else
            FitWidth(image, fittedWidth);
    }
    else if (heightExceeded)
        FitHeight(image, fittedHeight);
    else if (widthExceeded)
        FitWidth(image, fittedWidth);
}
} // namespace

Vector2f GUIAlignmentFactors(int32_t alignment)
{
    // Alignments count row by row from the top left: 5 gives column 2 and row 1, so factors 1 and
    // 0.5. Values out of range fall back to the top left.
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    static const float kFactors[3] = {0.0f, 0.5f, 1.0f};
    return Vector2f(kFactors[alignment % 3], kFactors[alignment / 3]);
}

Rectf SnapGUIStyleRect(const GUIStyle& style, const Rectf& position)
{
    const float width = style.fixedWidth != 0.0f ? style.fixedWidth : position.width;
    const float height = style.fixedHeight != 0.0f ? style.fixedHeight : position.height;
    // Edges are rounded rather than sizes, so neighbours sharing an edge still meet. A rectangle
    // from 0.4 to 10.7 becomes 0 to 11, and one starting at 10.7 also starts at 11.
    const float left = RoundHalfUp(position.x);
    const float right = RoundHalfUp(position.x + width);
    const float top = RoundHalfUp(position.y);
    const float bottom = RoundHalfUp(position.y + height);
    return Rectf(left, top, right - left, bottom - top);
}

// The result is not limited: 6 units of padding on both sides of a 10 wide rectangle give width
// -2.
Rectf GUIRectMinusOffset(const Rectf& rect, const RectOffset& offset)
{
    return Rectf(rect.x + float(offset.m_Left), rect.y + float(offset.m_Top),
                 rect.width - float(offset.m_Left + offset.m_Right),
                 rect.height - float(offset.m_Top + offset.m_Bottom));
}

Rectf GUIRectPlusOffset(const Rectf& rect, const RectOffset& offset)
{
    return Rectf(rect.x - float(offset.m_Left), rect.y - float(offset.m_Top),
                 rect.width + float(offset.m_Left + offset.m_Right),
                 rect.height + float(offset.m_Top + offset.m_Bottom));
}

int32_t SelectGUIStyleStateIndex(uint32_t hasBackground, bool isHover, bool isActive, bool on,
                                 bool hasKeyboardFocus, bool guiEnabled)
{
    if (!on)
    {
        // Later tests override earlier ones, so active beats focus and focus beats hover. Each
        // replaces the candidate only if its state has a background.
        int32_t candidate = kGUIStateNormal;
        if (isHover && HasBackground(hasBackground, kGUIStateHover))
            candidate = kGUIStateHover;
        if (hasKeyboardFocus)
        {
            if (HasBackground(hasBackground, kGUIStateFocused))
                candidate = kGUIStateFocused;
            else if (HasBackground(hasBackground, kGUIStateHover))
                candidate = kGUIStateHover;
        }
        if (isHover && isActive && HasBackground(hasBackground, kGUIStateActive))
            candidate = kGUIStateActive;
        // Disabled GUI discards whatever the interaction chose.
        if (!guiEnabled)
            candidate = kGUIStateNormal;
        return HasBackground(hasBackground, candidate) ? candidate : kGUIStateNormal;
    }
    // Starts at -1 so that finding no background for any interaction can be told from a real
    // choice and leads to the on-normal state.
    int32_t candidate = -1;
    if (isHover && HasBackground(hasBackground, kGUIStateOnHover))
        candidate = kGUIStateOnHover;
    if (hasKeyboardFocus)
    {
        if (HasBackground(hasBackground, kGUIStateOnFocused))
            candidate = kGUIStateOnFocused;
        else if (HasBackground(hasBackground, kGUIStateOnHover))
            candidate = kGUIStateOnHover;
    }
    if (isHover && isActive && HasBackground(hasBackground, kGUIStateOnActive))
        candidate = kGUIStateOnActive;
    if (!guiEnabled || !HasBackground(hasBackground, candidate))
        candidate = kGUIStateOnNormal;
    // Without an on-normal background the plain normal state is used, not another off state: a
    // style with only normal and hover backgrounds shows normal when on, even under the mouse.
    // Normal is returned even if it has no background, so the index is always valid.
    return HasBackground(hasBackground, candidate) ? candidate : kGUIStateNormal;
}

GUIContentLayout LayoutGUIStyleContent(const Rectf& r, Vector2f image, const Vector2f& text,
                                       int32_t imagePosition, int32_t alignment,
                                       const Vector2f& contentOffset)
{
    GUIContentLayout layout;
    Vector2f& c = layout.contentSize;
    switch (imagePosition)
    {
    case kGUIImageLeft:
        // The image gets the width the text leaves and the full height. In a 100 by 20 rectangle
        // with text 60 wide, an 80 by 40 image scales by 0.5 to 40 by 20. The width test avoids
        // dividing by zero when there is no image.
        if (image.x > 0.0f)
            image = ScaleImage(image, std::min((r.width - text.x) / image.x, r.height / image.y));
        c = Vector2f(image.x + text.x, std::max(image.y, text.y));
        break;
    case kGUIImageAbove:
        // Here the text takes its share of the height, while the image may use the full width.
        if (image.x > 0.0f)
            image = ScaleImage(image, std::min(r.width / image.x, (r.height - text.y) / image.y));
        c = Vector2f(std::max(image.x, text.x), image.y + text.y);
        break;
    case kGUIImageOnly:
        if (image.x > 0.0f)
            image = ScaleImage(image, std::min({r.width / image.x, r.height / image.y, 1.0f}));
        c = image;
        break;
    case kGUITextOnly:
        c = text;
        break;
    // An unknown image position returns the layout with nothing placed.
    default:
        return layout;
    }
    const Vector2f factors = GUIAlignmentFactors(alignment);
    // The factor shares out the free space: 40 wide content centred in 100 starts at 30. Content
    // 140 wide starts at -20 and overflows equally on both sides.
    const float sx = RoundHalfUp(r.x + factors.x * (r.width - c.x) + contentOffset.x);
    const float sy = RoundHalfUp(r.y + factors.y * (r.height - c.y) + contentOffset.y);
    switch (imagePosition)
    {
    case kGUIImageLeft:
        if (image.x > 0.0f)
            layout.imageRect = Rectf(sx, sy + (c.y - image.y) * 0.5f, image.x, image.y);
        // The text starts one unit beyond the image, so an image at 10 and 16 wide puts it at 27.
        // Without an image there is no gap. The gap is not part of contentSize.
        if (text.x > 0.0f)
            layout.textRect =
                Rectf(image.x > 0.0f ? sx + image.x + 1.0f : sx, sy + (c.y - text.y) * 0.5f, text.x, text.y);
        break;
    case kGUIImageAbove:
        // Centring can land on half a unit, so it is rounded again: 16 in 41 gives 12.5, and from
        // 10 that is 22.5, rounded to 23.
        if (image.x > 0.0f)
            layout.imageRect = Rectf(RoundHalfUp(sx + (c.x - image.x) * 0.5f), sy, image.x, image.y);
        if (text.x > 0.0f)
            layout.textRect = Rectf(RoundHalfUp(sx + (c.x - text.x) * 0.5f), sy + image.y, text.x, text.y);
        break;
    case kGUIImageOnly:
        if (image.x > 0.0f)
            layout.imageRect = Rectf(RoundHalfUp(sx + (c.x - image.x) * 0.5f), sy, image.x, image.y);
        break;
    default:
        if (text.x > 0.0f)
            layout.textRect = Rectf(sx, sy, text.x, text.y);
        break;
    }
    return layout;
}

Vector2f CalcGUIStyleSize(const GUIStyle& style, const GUIContentMeasures& measures, const Vector2f& maxSize)
{
    // With both sizes fixed the content does not matter, and no padding is added.
    if (style.fixedWidth != 0.0f && style.fixedHeight != 0.0f)
        return Vector2f(style.fixedWidth, style.fixedHeight);
    const Vector2f text = measures.textSize;
    Vector2f image = measures.imageSize;
    // The image alone shrinks to make room; the text keeps its size. With a maximum width of 100,
    // no height limit and text 40 wide, a 120 by 60 image becomes 60 by 30.
    if (style.imagePosition == kGUIImageLeft && image.x > 0.0f)
        FitToBounds(image, maxSize, image.x + text.x > maxSize.x, image.y > maxSize.y, maxSize.x - text.x,
                    maxSize.y);
    else if (style.imagePosition == kGUIImageAbove && image.y > 0.0f)
        FitToBounds(image, maxSize, image.x > maxSize.x, image.y + text.y > maxSize.y, maxSize.x,
                    maxSize.y - text.y);
    Vector2f size(0.0f, 0.0f);
    switch (style.imagePosition)
    {
    case kGUIImageLeft:
        size = Vector2f(image.x + text.x, std::max(image.y, text.y));
        break;
    case kGUIImageAbove:
        size = Vector2f(std::max(image.x, text.x), image.y + text.y);
        break;
    case kGUIImageOnly:
        size = measures.imageSize;
        break;
    case kGUITextOnly:
        size = text;
        break;
    default:
        break;
    }
    // Empty content still gets one line's height, so an empty control does not collapse to its
    // padding.
    if (style.imagePosition != kGUIImageOnly && !measures.hasText && !measures.hasImage)
        size.y = measures.lineHeight;
    const RectOffset& padding = style.offsets[kGUIOffsetPadding];
    size.x += float(padding.m_Left + padding.m_Right);
    size.y += float(padding.m_Top + padding.m_Bottom);
    // Applied after the padding, because a fixed size is the outer size and already includes it.
    if (style.fixedWidth != 0.0f)
        size.x = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        size.y = style.fixedHeight;
    return size;
}

float CalcGUIStyleHeight(const GUIStyle& style, float textHeight, float imageHeight)
{
    // The fixed height is the outer height, so it is returned without padding.
    if (style.fixedHeight != 0.0f)
        return style.fixedHeight;
    float height = 0.0f;
    switch (style.imagePosition)
    {
    case kGUIImageLeft:
        height = std::max(textHeight, imageHeight);
        break;
    case kGUIImageAbove:
        height = textHeight + imageHeight;
        break;
    case kGUIImageOnly:
        height = imageHeight;
        break;
    case kGUITextOnly:
        height = textHeight;
        break;
    default:
        break;
    }
    const RectOffset& padding = style.offsets[kGUIOffsetPadding];
    return height + float(padding.m_Top + padding.m_Bottom);
}

void CalcGUIStyleMinMaxWidth(const GUIStyle& style, float textWidth, float imageWidth, bool hasImage,
                             float& minWidth, float& maxWidth)
{
    if (style.fixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.fixedWidth;
        return;
    }
    maxWidth = textWidth;
    // Wrapping text can be squeezed to 32 units, or to its own width if that is less: 200 gives a
    // minimum of 32, and 20 gives 20. Without wrapping the minimum is the full width.
    minWidth = style.wordWrap != 0 ? std::min(textWidth, 32.0f) : textWidth;
    if (hasImage)
    {
        // Stacked parts need the wider of the two, parts side by side need the sum, and an
        // image-only style replaces the text's widths altogether.
        switch (style.imagePosition)
        {
        case kGUIImageOnly:
            minWidth = maxWidth = imageWidth;
            break;
        case kGUIImageAbove:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case kGUIImageLeft:
            minWidth += imageWidth;
            maxWidth += imageWidth;
            break;
        default:
            break;
        }
    }
    const RectOffset& padding = style.offsets[kGUIOffsetPadding];
    // Both widths get the same padding, so the minimum does not pass the maximum.
    minWidth += float(padding.m_Left + padding.m_Right);
    maxWidth += float(padding.m_Left + padding.m_Right);
}

float GUIStyleLineHeight(const GUIStyle& style, float fontLineSpacing, int32_t fontOwnSize)
{
    // Scales the spacing from the font's own size to the style's: spacing 18 at size 16 becomes 36
    // at size 32. Sizes above 500 count as 500. If either size is 0 the spacing is returned as it
    // is, which also avoids dividing by zero.
    if (style.fontSize != 0 && fontOwnSize != 0)
        return fontLineSpacing * float(std::min(style.fontSize, 500)) / float(fontOwnSize);
    return fontLineSpacing;
}
