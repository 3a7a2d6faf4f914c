/*
 * Checks the pure arithmetic behind GUI styles: snapping, alignment, choice of state, placing
 * image and text, measuring, and the cursor and selection rectangles. No engine, device or font is
 * started; text sizes and line heights are passed in as plain numbers, so each expected value can
 * be worked out by hand. Several tests are tables of cases run through one loop, with the case's
 * name or number in the failure message. Others change one style step by step, so the order of
 * their statements matters.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Input/GUIStyle.h"

namespace GUIStyleLayoutTest
{
// Builds the mask that says which states have a background: bit n stands for state n. The state
// must lie in 0 to 31 for the shift to be defined.
constexpr uint32_t Bit(int32_t state)
{
    return 1u << uint32_t(state);
}

// A failure is reported at a line in this helper, so the values in the message have to tell which
// call it was.
void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

TEST(GUIStyleLayout, SnapsEdgesAndHonoursFixedSizes)
{
    GUIStyle style;
    ExpectRect(SnapGUIStyleRect(style, Rectf(10.4f, 20.6f, 30.2f, 10.0f)), 10.0f, 21.0f, 31.0f, 10.0f);
    // The right edge rounds from 20.6 to 21 while the left goes from 10.6 to 11, so the rectangle
    // moves without changing size.
    ExpectRect(SnapGUIStyleRect(style, Rectf(10.6f, 0.0f, 10.0f, 10.0f)), 11.0f, 0.0f, 10.0f, 10.0f);
    style.fixedWidth = 100.0f;
    ExpectRect(SnapGUIStyleRect(style, Rectf(0.0f, 0.0f, 7.0f, 5.0f)), 0.0f, 0.0f, 100.0f, 5.0f);
    // Both sizes are now fixed: the given 7 by 5 is ignored and only the position (2, 3) counts.
    style.fixedHeight = 12.0f;
    ExpectRect(SnapGUIStyleRect(style, Rectf(2.0f, 3.0f, 7.0f, 5.0f)), 2.0f, 3.0f, 100.0f, 12.0f);
}

TEST(GUIStyleLayout, AlignmentFactorsByRowAndColumn)
{
    struct Case
    {
        int32_t alignment;
        float x, y;
    };
    // The alignment number is row * 3 + column, and each step adds half of the free space. For
    // example 6 is row 2, column 0, hence x 0 and y 1. Numbers outside 0 to 8, here 9 and -1, fall
    // back to the top left.
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, 0.5f, 0.0f}, {2, 1.0f, 0.0f}, {4, 0.5f, 0.5f},
                          {6, 0.0f, 1.0f}, {8, 1.0f, 1.0f}, {9, 0.0f, 0.0f}, {-1, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const Vector2f factors = GUIAlignmentFactors(c.alignment);
        EXPECT_FLOAT_EQ(factors.x, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(factors.y, c.y) << c.alignment;
    }
}

TEST(GUIStyleLayout, StateSelectionByFlagsAndBackgrounds)
{
    struct Case
    {
        const char* what;
        uint32_t backgrounds;
        bool hover, active, on, focus, enabled;
        int32_t expected;
    };
    // Eight bits, so each state has a background and only the flags decide.
    const uint32_t all = 0xffu;
    // A state without a background gives way to another: hover falls back to normal, and focus to
    // hover even when the mouse is elsewhere. Active counts only together with hover. Disabled
    // ignores hover, active and focus but keeps on. The on states need the on-normal background as
    // their entry: with only normal and on-active present, the result is plain normal.
    const Case cases[] = {
        {"plain", all, false, false, false, false, true, kGUIStateNormal},
        {"hover", all, true, false, false, false, true, kGUIStateHover},
        {"hover without background", Bit(kGUIStateNormal), true, false, false, false, true, kGUIStateNormal},
        {"active needs hover", all, false, true, false, false, true, kGUIStateNormal},
        {"hover and active", all, true, true, false, false, true, kGUIStateActive},
        {"focus", all, false, false, false, true, true, kGUIStateFocused},
        {"focus without focused background shows hover", Bit(kGUIStateNormal) | Bit(kGUIStateHover), false,
         false, false, true, true, kGUIStateHover},
        {"disabled", all, true, true, false, true, false, kGUIStateNormal},
        {"on", all, false, false, true, false, true, kGUIStateOnNormal},
        {"on hover active", all, true, true, true, false, true, kGUIStateOnActive},
        {"on disabled keeps on-normal", all, true, true, true, false, false, kGUIStateOnNormal},
        {"on without on-normal background", Bit(kGUIStateNormal) | Bit(kGUIStateOnActive), false, false, true,
         false, true, kGUIStateNormal},
        {"on focus", all, false, false, true, true, true, kGUIStateOnFocused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectGUIStyleStateIndex(c.backgrounds, c.hover, c.active, c.on, c.focus, c.enabled),
                  c.expected)
            << c.what;
}

TEST(GUIStyleLayout, ImageLeftOfTextIsScaledToFitAndTextFollowsIt)
{
    // The 80 by 80 image has to fit a height of 20, so it shrinks to a quarter, 20 by 20. The text
    // starts at 21, one unit past the image, yet the content width stays 20 + 60 = 80 without that
    // unit. Vertically the text is centred: (20 - 14) / 2 = 3.
    const GUIContentLayout layout =
        LayoutGUIStyleContent(Rectf(0.0f, 0.0f, 100.0f, 20.0f), Vector2f(80.0f, 80.0f),
                              Vector2f(60.0f, 14.0f), kGUIImageLeft, 0, Vector2f(0.0f, 0.0f));
    ExpectRect(layout.imageRect, 0.0f, 0.0f, 20.0f, 20.0f);
    EXPECT_FLOAT_EQ(layout.textRect.x - layout.imageRect.x, 21.0f);
    EXPECT_FLOAT_EQ(layout.textRect.y, 3.0f);
    EXPECT_FLOAT_EQ(layout.contentSize.x, 80.0f);
    EXPECT_FLOAT_EQ(layout.contentSize.y, 20.0f);
}

TEST(GUIStyleLayout, CentredContentMovesWithTheOffsetWithoutChangingSize)
{
    const Rectf r(10.0f, 10.0f, 100.0f, 40.0f);
    // Alignment 4 takes half of the free space on both axes: 10 + (100 - 30) / 2 = 45 and 10 + (40
    // - 10) / 2 = 25. The offset is added afterwards, so it moves the text to (48, 23) but cannot
    // resize it.
    const GUIContentLayout centred = LayoutGUIStyleContent(r, Vector2f(0.0f, 0.0f), Vector2f(30.0f, 10.0f),
                                                           kGUITextOnly, 4, Vector2f(0.0f, 0.0f));
    ExpectRect(centred.textRect, 45.0f, 25.0f, 30.0f, 10.0f);
    const GUIContentLayout moved = LayoutGUIStyleContent(r, Vector2f(0.0f, 0.0f), Vector2f(30.0f, 10.0f),
                                                         kGUITextOnly, 4, Vector2f(3.0f, -2.0f));
    ExpectRect(moved.textRect, 48.0f, 23.0f, 30.0f, 10.0f);
    // Image and text stack to 20 + 10 = 30, which fits in 40, so nothing is scaled. The block is
    // as wide as the text, 30, and the image is centred in it: 10 + (30 - 20) / 2 = 15. The text
    // follows below at 10 + 20 = 30.
    const GUIContentLayout above = LayoutGUIStyleContent(r, Vector2f(20.0f, 20.0f), Vector2f(30.0f, 10.0f),
                                                         kGUIImageAbove, 0, Vector2f(0.0f, 0.0f));
    ExpectRect(above.imageRect, 15.0f, 10.0f, 20.0f, 20.0f);
    ExpectRect(above.textRect, 10.0f, 30.0f, 30.0f, 10.0f);
    // An image position that is not handled, here 7, yields empty rectangles and a zero size.
    const GUIContentLayout unknown =
        LayoutGUIStyleContent(r, Vector2f(20.0f, 20.0f), Vector2f(30.0f, 10.0f), 7, 0, Vector2f(0.0f, 0.0f));
    ExpectRect(unknown.textRect, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(unknown.contentSize.x, 0.0f);
}

// The padding is left 3, right 5, top 2, bottom 4. The tests below rely on the sums: 8
// horizontally and 6 vertically.
GUIStyle PaddedStyle()
{
    GUIStyle style;
    style.offsets[kGUIOffsetPadding] = RectOffset{3, 5, 2, 4};
    return style;
}

TEST(GUIStyleMeasure, EmptyContentGivesPaddingAndLineHeight)
{
    const GUIStyle style = PaddedStyle();
    GUIContentMeasures measures;
    measures.lineHeight = 13.0f;
    // Without text and image the line height stands in for the content, so an empty field stays
    // one line tall.
    const Vector2f size = CalcGUIStyleSize(style, measures, Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(size.x, 8.0f);
    EXPECT_FLOAT_EQ(size.y, 13.0f + 6.0f);
}

TEST(GUIStyleMeasure, BothFixedSizesWinWithoutPadding)
{
    GUIStyle style = PaddedStyle();
    style.fixedWidth = 40.0f;
    style.fixedHeight = 9.0f;
    GUIContentMeasures measures;
    measures.textSize = Vector2f(300.0f, 30.0f);
    measures.hasText = true;
    // When both sizes are fixed they are the answer as they stand, with neither content nor
    // padding in it.
    const Vector2f size = CalcGUIStyleSize(style, measures, Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(size.x, 40.0f);
    EXPECT_FLOAT_EQ(size.y, 9.0f);
    // Zero means not fixed. The height is measured again and gets its padding: 30 + 6 = 36.
    style.fixedHeight = 0.0f;
    EXPECT_FLOAT_EQ(CalcGUIStyleSize(style, measures, Vector2f(0.0f, 0.0f)).y, 36.0f) << "one fixed side";
}

TEST(GUIStyleMeasure, ImageIsFittedToTheExceededConstraint)
{
    struct Case
    {
        const char* what;
        int32_t imagePosition;
        // A zero in max means that axis has no bound.
        Vector2f image, text, max, expected;
    };
    // Text keeps its size and the image takes what is left. Left with width 120: 120 - 50 leaves
    // 70, so the image is 70 by 70. Above with height 40: 40 - 20 leaves 20. Above with width 100:
    // the image's 40 fits, so nothing shrinks, although the text makes the result 200 wide.
    const Case cases[] = {
        {"left, width bound", kGUIImageLeft, {100, 100}, {50, 20}, {120, 0}, {120, 70}},
        {"left, height bound", kGUIImageLeft, {100, 100}, {50, 20}, {0, 50}, {100, 50}},
        {"left, no bound", kGUIImageLeft, {100, 100}, {50, 20}, {0, 0}, {150, 100}},
        {"left, both bounds, tie fits width", kGUIImageLeft, {100, 100}, {0, 0}, {50, 50}, {50, 50}},
        {"above, only the image width is tested", kGUIImageAbove, {40, 40}, {200, 20}, {100, 0}, {200, 60}},
        {"above, height bound", kGUIImageAbove, {40, 40}, {20, 20}, {0, 40}, {20, 40}},
        {"image only ignores the bounds", kGUIImageOnly, {100, 100}, {0, 0}, {10, 10}, {100, 100}},
    };
    for (const Case& c : cases)
    {
        GUIStyle style;
        style.imagePosition = c.imagePosition;
        GUIContentMeasures measures;
        measures.imageSize = c.image;
        measures.textSize = c.text;
        measures.hasImage = true;
        // Cases with a text size of zero run as having no text at all.
        measures.hasText = c.text.x > 0.0f;
        const Vector2f size = CalcGUIStyleSize(style, measures, c.max);
        EXPECT_FLOAT_EQ(size.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(size.y, c.expected.y) << c.what;
    }
}

TEST(GUIStyleMeasure, HeightAndMinMaxWidth)
{
    GUIStyle style = PaddedStyle();
    // Side by side, the taller of 30 and 40 counts, plus 6 of padding. Stacked below, the two add
    // up to 76. A fixed height then overrides both, without padding.
    EXPECT_FLOAT_EQ(CalcGUIStyleHeight(style, 30.0f, 40.0f), 46.0f);
    style.imagePosition = kGUIImageAbove;
    EXPECT_FLOAT_EQ(CalcGUIStyleHeight(style, 30.0f, 40.0f), 76.0f);
    style.fixedHeight = 17.0f;
    EXPECT_FLOAT_EQ(CalcGUIStyleHeight(style, 30.0f, 40.0f), 17.0f);

    GUIStyle wrapping = PaddedStyle();
    wrapping.wordWrap = 1;
    float minWidth = 0.0f, maxWidth = 0.0f;
    // A wrapping style may shrink to 32 units plus padding, however long its text is; the maximum
    // still holds the text on one line.
    CalcGUIStyleMinMaxWidth(wrapping, 200.0f, 0.0f, false, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 32.0f + 8.0f);
    EXPECT_FLOAT_EQ(maxWidth, 200.0f + 8.0f);
    wrapping.wordWrap = 0;
    // Without wrapping there is no room to shrink, so minimum and maximum agree: 200 + 16 + 8 =
    // 224.
    CalcGUIStyleMinMaxWidth(wrapping, 200.0f, 16.0f, true, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 224.0f) << "image left adds its width";
    EXPECT_FLOAT_EQ(maxWidth, 224.0f);
    wrapping.fixedWidth = 50.0f;
    CalcGUIStyleMinMaxWidth(wrapping, 200.0f, 16.0f, true, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 50.0f);
    EXPECT_FLOAT_EQ(maxWidth, 50.0f);
}

TEST(GUIStyleMeasure, LineHeightScalesByTheStyleFontSizeUpTo500)
{
    GUIStyle style;
    // A font size of zero in the style means the font's own size, so nothing is scaled.
    EXPECT_FLOAT_EQ(GUIStyleLineHeight(style, 23.0f, 20), 23.0f);
    style.fontSize = 10;
    EXPECT_FLOAT_EQ(GUIStyleLineHeight(style, 23.0f, 20), 11.5f);
    style.fontSize = 1000;
    // The size is held to 500 before scaling: 23 * 500 / 20 = 575, not 1150.
    EXPECT_FLOAT_EQ(GUIStyleLineHeight(style, 23.0f, 20), 575.0f);
    // A font size of zero cannot be divided by, so the line height comes back unscaled.
    EXPECT_FLOAT_EQ(GUIStyleLineHeight(style, 23.0f, 0), 23.0f) << "a font without its own size";
}
} // namespace GUIStyleLayoutTest

namespace GUIStyleLayoutTest
{
TEST(GUIStyleSelection, CursorStepsInsideAtTheRightEdgeOnlyAtTheEnd)
{
    // At x = 100 a cursor one unit wide would lie just outside the right edge, so it moves to 99.
    // It does so only when the flag is set and the position reaches the edge.
    ExpectRect(GUICursorRect(Vector2f(100.0f, 5.0f), 14.0f, true, 100.0f), 99.0f, 5.0f, 1.0f, 14.0f);
    ExpectRect(GUICursorRect(Vector2f(100.0f, 5.0f), 14.0f, false, 100.0f), 100.0f, 5.0f, 1.0f, 14.0f);
    ExpectRect(GUICursorRect(Vector2f(60.0f, 5.0f), 14.0f, true, 100.0f), 60.0f, 5.0f, 1.0f, 14.0f);
}

TEST(GUIStyleSelection, SelectionRectanglesPerLine)
{
    const Rectf content(10.0f, 0.0f, 200.0f, 100.0f);
    // Three places are needed, since a selection splits into at most a first line, a middle block
    // and a last line. The returned count tells how many were filled, so it is asserted before the
    // entries are read.
    Rectf rects[3];
    ASSERT_EQ(GUISelectionRects(Vector2f(20.0f, 0.0f), Vector2f(50.0f, 0.0f), 10.0f, content, rects), 1);
    ExpectRect(rects[0], 20.0f, 0.0f, 31.0f, 10.0f);
    // The first part runs from 20 to the content's right edge: 210 - 20 = 190. The middle block
    // spans the full width and the lines between, from y 10 to 30. The last part runs from the
    // left edge to 50 plus one unit, which is 41.
    ASSERT_EQ(GUISelectionRects(Vector2f(20.0f, 0.0f), Vector2f(50.0f, 30.0f), 10.0f, content, rects), 3);
    ExpectRect(rects[0], 20.0f, 0.0f, 190.0f, 10.0f);
    ExpectRect(rects[1], 10.0f, 10.0f, 200.0f, 20.0f);
    ExpectRect(rects[2], 10.0f, 30.0f, 41.0f, 10.0f);
    EXPECT_EQ(GUISelectionRects(Vector2f(20.0f, 0.0f), Vector2f(10.0f, 30.0f), 10.0f, content, rects), 2)
        << "a selection ending at the left edge has no last-line part";
}
} // namespace GUIStyleLayoutTest
