// The sprite fills' geometry as plain values (UISpriteFillRules.h): vertex counts per fill type,
// the radial cuts' corner positions, tiles cut at the edges, flips and the advanced cells.
#include <gtest/gtest.h>
#include <vector>
#include "Managed/Skarrow/UI/UISpriteFillRules.h"

namespace
{
using namespace SkarrowSpriteFill;

struct Recorded : QuadSink
{
    std::vector<Vector2f> xy;
    std::vector<Vector2f> uv;
    void Quad(const Vector2f (&p)[4], const Vector2f (&t)[4]) override
    {
        for (int i = 0; i < 4; ++i)
        {
            xy.push_back(p[i]);
            uv.push_back(t[i]);
        }
    }
};

Recorded RunFill(const SpriteFillInput& in)
{
    Vector2f xy[4], uv[4];
    Recorded out;
    Fill(in, xy, uv, out);
    return out;
}

// A 100 x 100 sprite at the origin drawing the whole texture, with a 256 x 256 texture.
SpriteFillInput Square(int32_t type)
{
    SpriteFillInput in;
    in.type = type;
    in.dims = Vector4f(0, 0, 100, 100);
    in.outer = UVRect{0, 0, 1, 1};
    in.inner = UVRect{0, 0, 1, 1};
    in.hasTexture = true;
    in.textureWidth = 256;
    in.textureHeight = 256;
    return in;
}

void ExpectAt(const Recorded& r, size_t i, float x, float y)
{
    ASSERT_LT(i, r.xy.size());
    EXPECT_NEAR(r.xy[i].x, x, 0.01f) << "vertex " << i;
    EXPECT_NEAR(r.xy[i].y, y, 0.01f) << "vertex " << i;
}

TEST(UISpriteFill, SimpleAndZeroBorderSlicesGiveOneQuadInCornerOrder)
{
    for (int32_t type : {kSimple, kSliced, kAdvanced})
    {
        const Recorded r = RunFill(Square(type));
        ASSERT_EQ(r.xy.size(), 4u) << type;
        ExpectAt(r, 0, 0, 0);
        ExpectAt(r, 1, 0, 100);
        ExpectAt(r, 2, 100, 100);
        ExpectAt(r, 3, 100, 0);
        EXPECT_EQ(r.uv[2].x, 1.0f);
        EXPECT_EQ(r.uv[1].y, 1.0f);
    }
}

TEST(UISpriteFill, SlicedDrawsNineCellsOrEightWithoutTheCentre)
{
    SpriteFillInput in = Square(kSliced);
    in.border = Vector4f(8, 8, 8, 8);
    in.inner = UVRect{8.0f / 256, 8.0f / 256, 1 - 8.0f / 256, 1 - 8.0f / 256};
    struct Case
    {
        int32_t center;
        size_t vertices;
    };
    for (const Case c : {Case{kInvisible, 32}, Case{kCellSliced, 36}, Case{kCellTiled, 36}})
    {
        in.centerType = c.center;
        EXPECT_EQ(RunFill(in).xy.size(), c.vertices) << c.center;
    }
    // Column-major cells: the second quad is the left column's middle row, 8 above the bottom.
    in.centerType = kCellSliced;
    const Recorded r = RunFill(in);
    ExpectAt(r, 4, 0, 8);
    ExpectAt(r, 6, 8, 92);
    // The pixel size scales the border.
    in.pixelSize = 2.0f;
    ExpectAt(RunFill(in), 6, 16, 84);
}

TEST(UISpriteFill, HorizontalFlipSwapsTheUVsAndTakesTheRightBorderFirst)
{
    const Vector4f uv = DrawingUVs(UVRect{0.1f, 0.2f, 0.3f, 0.4f}, kHorizontally);
    EXPECT_EQ(uv.x, 0.3f);
    EXPECT_EQ(uv.z, 0.1f);
    EXPECT_EQ(uv.y, 0.2f);
    const Vector4f both = DrawingUVs(UVRect{0.1f, 0.2f, 0.3f, 0.4f}, kBoth);
    EXPECT_EQ(both.y, 0.4f);
    EXPECT_EQ(both.w, 0.2f);

    SpriteFillInput in = Square(kSliced);
    in.flip = kHorizontally;
    in.border = Vector4f(5, 0, 20, 0);
    in.inner = UVRect{0.25f, 0, 0.75f, 1};
    const Recorded r = RunFill(in);
    ASSERT_EQ(r.xy.size(), 36u);
    // The first column is as wide as the right border and starts at the outer right edge.
    ExpectAt(r, 2, 20, 0);
    EXPECT_EQ(r.uv[0].x, 1.0f);
    EXPECT_EQ(r.uv[2].x, 0.75f);
}

TEST(UISpriteFill, FilledCutsBelowOneThousandthAndDrawsWholeAtOne)
{
    for (int32_t direction : {kHorizontal, kVertical, kRadial90, kRadial180, kRadial360})
    {
        SpriteFillInput in = Square(kFilled);
        in.direction = direction;
        in.amount = 0.0005f;
        EXPECT_TRUE(RunFill(in).xy.empty()) << direction;
        in.amount = 1.0f;
        const Recorded whole = RunFill(in);
        ASSERT_EQ(whole.xy.size(), 4u) << direction;
        ExpectAt(whole, 2, 100, 100);
    }
    // Linear fills shorten one side, and their texture coordinates with it.
    SpriteFillInput in = Square(kFilled);
    in.direction = kHorizontal;
    in.amount = 0.25f;
    Recorded r = RunFill(in);
    ExpectAt(r, 2, 25, 100);
    EXPECT_FLOAT_EQ(r.uv[2].x, 0.25f);
    in.invert = true;
    r = RunFill(in);
    ExpectAt(r, 0, 75, 0);
    in.direction = kVertical;
    r = RunFill(in);
    ExpectAt(r, 0, 0, 75);
}

TEST(UISpriteFill, Radial90CutsThroughTheBottomLeftCorner)
{
    struct Case
    {
        float amount;
        float points[8];
    };
    const Case cases[] = {
        {0.25f, {0, 0, 100, 41.42f, 100, 41.42f, 100, 0}},
        {0.5f, {0, 0, 100, 100, 100, 100, 100, 0}},
        {0.75f, {0, 0, 41.42f, 100, 100, 100, 100, 0}},
    };
    for (const Case& c : cases)
    {
        SpriteFillInput in = Square(kFilled);
        in.direction = kRadial90;
        in.amount = c.amount;
        const Recorded r = RunFill(in);
        ASSERT_EQ(r.xy.size(), 4u) << c.amount;
        for (size_t i = 0; i < 4; ++i)
            ExpectAt(r, i, c.points[2 * i], c.points[2 * i + 1]);
        // The texture coordinates are cut the same way.
        EXPECT_NEAR(r.uv[1].x * 100.0f, c.points[2], 0.01f);
    }
}

TEST(UISpriteFill, Radial180And360DrawOnlyTheFilledParts)
{
    struct Case
    {
        int32_t direction;
        float amount;
        size_t vertices;
    };
    const Case cases[] = {
        {kRadial360, 0.25f, 4}, {kRadial360, 0.5f, 8},  {kRadial360, 0.75f, 12},
        {kRadial360, 0.9f, 16}, {kRadial180, 0.25f, 4}, {kRadial180, 0.75f, 8},
    };
    for (const Case& c : cases)
    {
        SpriteFillInput in = Square(kFilled);
        in.direction = c.direction;
        in.amount = c.amount;
        EXPECT_EQ(RunFill(in).xy.size(), c.vertices) << c.direction << " at " << c.amount;
    }
    // A quarter of a full turn is the top-left quarter, drawn whole.
    SpriteFillInput in = Square(kFilled);
    in.direction = kRadial360;
    in.amount = 0.25f;
    const Recorded r = RunFill(in);
    ExpectAt(r, 0, 0, 50);
    ExpectAt(r, 2, 50, 100);
}

TEST(UISpriteFill, RadialCutRefusesTinyFillsAndKeepsFullOnes)
{
    Vector2f xy[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    Vector2f uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_FALSE(RadialCut(xy, uv, 0.0005f, false, 0));
    EXPECT_TRUE(RadialCut(xy, uv, 1.0f, false, 0));
    EXPECT_EQ(xy[2].x, 10.0f);
    EXPECT_EQ(RepeatIndex(-1, 4), 3);
    EXPECT_EQ(RepeatIndex(9, 4), 1);
}

TEST(UISpriteFill, TilesStartBottomLeftAndTheLastAreCut)
{
    SpriteFillInput in = Square(kTiled);
    in.dims = Vector4f(0, 0, 100, 30);
    // 40 x 40 pixel tiles of a 256 x 256 texture.
    in.inner = UVRect{0, 0, 40.0f / 256, 40.0f / 256};
    const Recorded r = RunFill(in);
    ASSERT_EQ(r.xy.size(), 12u);
    const float xs[] = {0, 40, 80};
    for (size_t t = 0; t < 3; ++t)
    {
        ExpectAt(r, 4 * t, xs[t], 0);
        // One row, cut to the height 30.
        EXPECT_NEAR(r.xy[4 * t + 1].y, 30.0f, 0.001f);
        EXPECT_NEAR(r.uv[4 * t + 1].y, 30.0f / 256, 1e-6f);
    }
    ExpectAt(r, 10, 100, 30);
    // The last tile is 20 wide: half its texture width.
    EXPECT_NEAR(r.uv[10].x, 20.0f / 256, 1e-6f);

    // No texture, or tiles under 2 pixels: nothing.
    in.hasTexture = false;
    EXPECT_TRUE(RunFill(in).xy.empty());
    in.hasTexture = true;
    in.inner = UVRect{0, 0, 1.5f / 256, 40.0f / 256};
    EXPECT_TRUE(RunFill(in).xy.empty());
}

TEST(UISpriteFill, AdvancedChoosesEachCell)
{
    SpriteFillInput in = Square(kAdvanced);
    in.border = Vector4f(10, 10, 10, 10);
    in.inner = UVRect{10.0f / 256, 10.0f / 256, 50.0f / 256, 50.0f / 256};
    // All sliced: nine quads, like the sliced fill.
    EXPECT_EQ(RunFill(in).xy.size(), 36u);
    // Centre tiled by 40-pixel tiles over 80 x 80: 2 x 2 tiles.
    in.centerType = kCellTiled;
    EXPECT_EQ(RunFill(in).xy.size(), 48u);
    // Invisible left and bottom: their edges go, the bottom-left corner too, the other corners stay.
    in.centerType = kCellSliced;
    in.leftType = kInvisible;
    in.bottomType = kInvisible;
    EXPECT_EQ(RunFill(in).xy.size(), 36u - 12u);
    // Without a texture nothing is drawn.
    in.hasTexture = false;
    EXPECT_TRUE(RunFill(in).xy.empty());
}
} // namespace
