// The sprite fills of UISpriteFillRules.h: simple, sliced, tiled, filled (linear and radial) and
// advanced.
#include "Managed/Skarrow/UI/UISpriteFillRules.h"
#include <cmath>
#include <utility>

namespace SkarrowSpriteFill
{
namespace
{
// NaN fails both comparisons and comes back unchanged.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The clamped t keeps the result between the two ends. It also works with from above to, which the
// flipped texture coordinates rely on.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * Clamp01(t);
}

bool FlipsX(int32_t flip)
{
    return flip == kHorizontally || flip == kBoth;
}

bool FlipsY(int32_t flip)
{
    return flip == kVertically || flip == kBoth;
}

// Takes edges instead of corners. Flips arrive as s0 above s1 or t0 above t1, so the positions
// keep their order and just the texture is mirrored.
void Emit(QuadSink& sink, float x0, float x1, float y0, float y1, float s0, float s1, float t0, float t1)
{
    const Vector2f xy[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2f uv[4] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
    sink.Quad(xy, uv);
}

// Scales the pixel border to widget units: a border of 10 with a pixel size of 0.5 covers 5 units.
Vector4f Border(const SpriteFillInput& in)
{
    return Vector4f(in.border.x * in.pixelSize, in.border.y * in.pixelSize, in.border.z * in.pixelSize,
                    in.border.w * in.pixelSize);
}

// Tests the scaled border, so a pixel size of 0 counts as no border too.
bool ZeroBorder(const Vector4f& b)
{
    return b.x == 0.0f && b.y == 0.0f && b.z == 0.0f && b.w == 0.0f;
}

void SimpleFill(const SpriteFillInput& in, QuadSink& sink)
{
    const Vector4f v = in.dims;
    const Vector4f u = DrawingUVs(in.outer, in.flip);
    Emit(sink, v.x, v.z, v.y, v.w, u.x, u.z, u.y, u.w);
}

// The four column and row edges of a nine-slice (P) and their texture coordinates (T).
void SliceEdges(const SpriteFillInput& in, const Vector4f& b, Vector2f (&xy)[4], Vector2f (&uv)[4])
{
    const Vector4f v = in.dims;
    // The arrays are used as two separate lists here, not as corners: the x members hold the four
    // column edges, the y members the four row edges.
    xy[0] = Vector2f(v.x, v.y);
    xy[3] = Vector2f(v.z, v.w);
    if (FlipsX(in.flip))
    {
        // A flip swaps the border widths along with the texture. For a width of 0 to 100 with left
        // 10 and right 20, the column edges are 0, 10, 80, 100 unflipped and 0, 20, 90, 100
        // flipped.
        xy[1].x = xy[0].x + b.z;
        xy[2].x = xy[3].x - b.x;
        uv[0].x = in.outer.xMax;
        uv[1].x = in.inner.xMax;
        uv[2].x = in.inner.xMin;
        uv[3].x = in.outer.xMin;
    }
    else
    {
        xy[1].x = xy[0].x + b.x;
        xy[2].x = xy[3].x - b.z;
        uv[0].x = in.outer.xMin;
        uv[1].x = in.inner.xMin;
        uv[2].x = in.inner.xMax;
        uv[3].x = in.outer.xMax;
    }
    // The same exchange for the rows, with the bottom and top borders, independent of the
    // horizontal flip.
    if (FlipsY(in.flip))
    {
        xy[1].y = xy[0].y + b.w;
        xy[2].y = xy[3].y - b.y;
        uv[0].y = in.outer.yMax;
        uv[1].y = in.inner.yMax;
        uv[2].y = in.inner.yMin;
        uv[3].y = in.outer.yMin;
    }
    else
    {
        xy[1].y = xy[0].y + b.y;
        xy[2].y = xy[3].y - b.w;
        uv[0].y = in.outer.yMin;
        uv[1].y = in.inner.yMin;
        uv[2].y = in.inner.yMax;
        uv[3].y = in.outer.yMax;
    }
}

void SlicedFill(const SpriteFillInput& in, Vector2f (&xy)[4], Vector2f (&uv)[4], QuadSink& sink)
{
    const Vector4f b = Border(in);
    // Without a border there are no cells to tell apart, so the whole outer rectangle is drawn as
    // one quad. The center type has no effect then, and the scratch arrays are not written.
    if (ZeroBorder(b))
    {
        SimpleFill(in, sink);
        return;
    }
    SliceEdges(in, b, xy, uv);
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            if (in.centerType == kInvisible && x == 1 && y == 1)
                continue;
            // Each cell lies between neighbouring edges, so adjacent cells share exact coordinates
            // and leave no gap.
            Emit(sink, xy[x].x, xy[x + 1].x, xy[y].y, xy[y + 1].y, uv[x].x, uv[x + 1].x, uv[y].y, uv[y + 1].y);
        }
    }
}

void TiledFill(const SpriteFillInput& in, QuadSink& sink)
{
    if (!in.hasTexture)
        return;
    // One tile is the inner rectangle at its size in texture pixels: 0.25 of a 256 pixel texture
    // at pixel size 1 gives 64 units.
    const float tw = in.inner.Width() * float(in.textureWidth) * in.pixelSize;
    const float th = in.inner.Height() * float(in.textureHeight) * in.pixelSize;
    // Also stops tiles of no size (and NaN sizes) from looping without end.
    if (!(tw >= 2.0f) || !(th >= 2.0f))
        return;
    const Vector4f v = in.dims;
    float s0 = in.inner.xMin, s1 = in.inner.xMax, t0 = in.inner.yMin, t1 = in.inner.yMax;
    // Just the texture ends are swapped. Tiles still start at the left and bottom edges, so the
    // cut ones lie at the right and top whatever the flip.
    if (FlipsX(in.flip))
        std::swap(s0, s1);
    if (FlipsY(in.flip))
        std::swap(t0, t1);
    for (float y = v.y; y < v.w; y += th)
    {
        float y2 = y + th, tt = t1;
        // The top row is cut at the rectangle's edge, and its texture is cut by the same share so
        // that it is not squeezed.
        if (y2 > v.w)
        {
            tt = Lerp(t0, t1, (v.w - y) / th);
            y2 = v.w;
        }
        for (float x = v.x; x < v.z; x += tw)
        {
            float x2 = x + tw, ss = s1;
            // Tiles of 64 across 150 units give 64, 64 and 22. The last takes 22/64 of the texture
            // span, so a span of 0 to 0.25 ends near 0.086.
            if (x2 > v.z)
            {
                ss = Lerp(s0, s1, (v.z - x) / tw);
                x2 = v.z;
            }
            Emit(sink, x, x2, y, y2, s0, ss, t0, tt);
        }
    }
}

// Picks a part of the full quad. The edge values are fractions in the order left, right, bottom,
// top: 0.5, 1, 0, 1 is the right half. Positions and texture use the same fractions, which keeps
// the picture in place.
void SetPart(const float (&edge)[4], float x0, float x1, float y0, float y1, float s0, float s1, float t0,
             float t1, Vector2f (&xy)[4], Vector2f (&uv)[4])
{
    const float ax = Lerp(x0, x1, edge[0]), bx = Lerp(x0, x1, edge[1]);
    const float ay = Lerp(y0, y1, edge[2]), by = Lerp(y0, y1, edge[3]);
    const float as = Lerp(s0, s1, edge[0]), bs = Lerp(s0, s1, edge[1]);
    const float at = Lerp(t0, t1, edge[2]), bt = Lerp(t0, t1, edge[3]);
    xy[0] = Vector2f(ax, ay);
    xy[1] = Vector2f(ax, by);
    xy[2] = Vector2f(bx, by);
    xy[3] = Vector2f(bx, ay);
    uv[0] = Vector2f(as, at);
    uv[1] = Vector2f(as, bt);
    uv[2] = Vector2f(bs, bt);
    uv[3] = Vector2f(bs, at);
}

void EmitCorners(QuadSink& sink, const Vector2f (&xy)[4], const Vector2f (&uv)[4])
{
    sink.Quad(xy, uv);
}

void FilledFill(const SpriteFillInput& in, Vector2f (&xy)[4], Vector2f (&uv)[4], QuadSink& sink)
{
    const float amount = in.amount;
    if (amount < 0.001f)
        return;
    float x0 = in.dims.x, y0 = in.dims.y, x1 = in.dims.z, y1 = in.dims.w;
    // The flip is applied before the cut, so the fill direction follows the screen and not the
    // texture.
    const Vector4f u = DrawingUVs(in.outer, in.flip);
    float s0 = u.x, t0 = u.y, s1 = u.z, t1 = u.w;
    if (in.direction == kHorizontal)
    {
        const float dx = (x1 - x0) * amount, ds = (s1 - s0) * amount;
        // The inverted fill is anchored at the far edge. With x from 0 to 200 and an amount of
        // 0.25, the plain fill covers 0 to 50, the inverted one 150 to 200. The texture loses the
        // same share, so the sprite is uncovered, not stretched.
        if (in.invert)
        {
            x0 = x1 - dx;
            s0 = s1 - ds;
        }
        else
        {
            x1 = x0 + dx;
            s1 = s0 + ds;
        }
    }
    else if (in.direction == kVertical)
    {
        const float dy = (y1 - y0) * amount, dt = (t1 - t0) * amount;
        if (in.invert)
        {
            y0 = y1 - dy;
            t0 = t1 - dt;
        }
        else
        {
            y1 = y0 + dy;
            t1 = t0 + dt;
        }
    }
    xy[0] = Vector2f(x0, y0);
    xy[1] = Vector2f(x0, y1);
    xy[2] = Vector2f(x1, y1);
    xy[3] = Vector2f(x1, y0);
    uv[0] = Vector2f(s0, t0);
    uv[1] = Vector2f(s0, t1);
    uv[2] = Vector2f(s1, t1);
    uv[3] = Vector2f(s1, t0);
    // A full amount skips the radial work and draws the whole quad at the end.
    if (amount < 1.0f)
    {
        if (in.direction == kRadial90)
        {
            // The whole quad is a single quarter turn around its bottom-left corner.
            if (RadialCut(xy, uv, amount, in.invert, 0))
                EmitCorners(sink, xy, uv);
            return;
        }
        if (in.direction == kRadial180)
        {
            // Each half is a quarter turn around the middle of the bottom edge: corner 3 of the
            // left half and corner 0 of the right half are that same point.
            for (int side = 0; side < 2; ++side)
            {
                const float edge[4] = {side == 0 ? 0.0f : 0.5f, side == 0 ? 0.5f : 1.0f, 0.0f, 1.0f};
                SetPart(edge, x0, x1, y0, y1, s0, s1, t0, t1, xy, uv);
                // The halves fill one after the other. An amount of 0.75 gives 1.5 for the left,
                // clamped to 1, and 0.5 for the right; inverting swaps the two.
                const float f = 2.0f * amount - float(in.invert ? 1 - side : side);
                if (RadialCut(xy, uv, Clamp01(f), !in.invert, RepeatIndex(side + 3, 4)))
                    EmitCorners(sink, xy, uv);
            }
            return;
        }
        if (in.direction == kRadial360)
        {
            for (int q = 0; q < 4; ++q)
            {
                const bool left = q < 2, bottom = q == 0 || q == 3;
                const float edge[4] = {left ? 0.0f : 0.5f, left ? 0.5f : 1.0f, bottom ? 0.0f : 0.5f,
                                       bottom ? 0.5f : 1.0f};
                // Built from the untouched local edges, because the previous cut has changed the
                // scratch corners.
                SetPart(edge, x0, x1, y0, y1, s0, s1, t0, t1, xy, uv);
                // Gives the corner of this quarter that lies at the middle of the sprite: the
                // bottom-left quarter, q = 0, turns around its top-right corner, 2.
                const int k = RepeatIndex(q + 2, 4);
                // The quarters fill in turn. With an amount of 0.6 and no invert, the top-left and
                // bottom-left are full, the bottom-right gets 0.4 and the top-right nothing.
                // Inverting starts at the top-right and runs the other way round.
                const float f = 4.0f * amount - float(in.invert ? k : 3 - k);
                if (RadialCut(xy, uv, Clamp01(f), in.invert, k))
                    EmitCorners(sink, xy, uv);
            }
            return;
        }
    }
    EmitCorners(sink, xy, uv);
}

// Tiles from `from` while below `to` with step `size`; the last is cut at `to` with its texture
// coordinate in proportion.
template <class Visit> void TileRun(float from, float to, float size, float c0, float c1, Visit&& visit)
{
    // The step must be above zero for the loop to end; AdvancedFill raises its tile sizes to at
    // least 1. From 10 to 80 in steps of 32, the last piece is 74 to 80 with 6/32 of the texture
    // span.
    for (float p = from; p < to; p += size)
    {
        float p2 = p + size, c = c1;
        if (p2 > to)
        {
            c = Lerp(c0, c1, (to - p) / size);
            p2 = to;
        }
        visit(p, p2, c0, c);
    }
}

void AdvancedFill(const SpriteFillInput& in, Vector2f (&xy)[4], Vector2f (&uv)[4], QuadSink& sink)
{
    if (!in.hasTexture)
        return;
    const Vector4f b = Border(in);
    if (ZeroBorder(b))
    {
        SimpleFill(in, sink);
        return;
    }
    // The tile size is found as in TiledFill, but a small size is raised to 1 here instead of
    // drawing nothing.
    float tw = in.inner.Width() * float(in.textureWidth) * in.pixelSize;
    float th = in.inner.Height() * float(in.textureHeight) * in.pixelSize;
    // A negative or NaN size counts as the smallest tile too.
    if (!(tw >= 1.0f))
        tw = 1.0f;
    if (!(th >= 1.0f))
        th = 1.0f;
    SliceEdges(in, b, xy, uv);
    // The edges are copied: the emitted quads do not touch the scratch arrays.
    const Vector2f P[4] = {xy[0], xy[1], xy[2], xy[3]};
    const Vector2f T[4] = {uv[0], uv[1], uv[2], uv[3]};
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            const float x0 = P[x].x, x1 = P[x + 1].x, y0 = P[y].y, y1 = P[y + 1].y;
            const float s0 = T[x].x, s1 = T[x + 1].x, t0 = T[y].y, t1 = T[y + 1].y;
            if (x == 1 && y == 1)
            {
                if (in.centerType == kInvisible)
                    continue;
                // Any type other than invisible or tiled is stretched over the cell as one quad.
                if (in.centerType != kCellTiled)
                {
                    Emit(sink, x0, x1, y0, y1, s0, s1, t0, t1);
                    continue;
                }
                TileRun(y0, y1, th, t0, t1, [&](float ya, float yb, float ta, float tb) {
                    TileRun(x0, x1, tw, s0, s1, [&](float xa, float xb, float sa, float sb) {
                        Emit(sink, xa, xb, ya, yb, sa, sb, ta, tb);
                    });
                });
            }
            else if (x == 1)
            {
                // The bottom and top strips are tiled along x alone; in height one tile spans the
                // whole border.
                const int32_t kind = y == 0 ? in.bottomType : in.topType;
                if (kind == kInvisible)
                    continue;
                if (kind != kCellTiled)
                {
                    Emit(sink, x0, x1, y0, y1, s0, s1, t0, t1);
                    continue;
                }
                TileRun(x0, x1, tw, s0, s1,
                        [&](float xa, float xb, float sa, float sb) { Emit(sink, xa, xb, y0, y1, sa, sb, t0, t1); });
            }
            else if (y == 1)
            {
                // The side strips are tiled along y alone, across the full border width.
                const int32_t kind = x == 0 ? in.leftType : in.rightType;
                if (kind == kInvisible)
                    continue;
                if (kind != kCellTiled)
                {
                    Emit(sink, x0, x1, y0, y1, s0, s1, t0, t1);
                    continue;
                }
                TileRun(y0, y1, th, t0, t1,
                        [&](float ya, float yb, float ta, float tb) { Emit(sink, x0, x1, ya, yb, s0, s1, ta, tb); });
            }
            else
            {
                const int32_t row = y == 0 ? in.bottomType : in.topType;
                const int32_t column = x == 0 ? in.leftType : in.rightType;
                // A corner disappears when both strips it joins are invisible; one visible
                // neighbour is enough to draw it. Corners are not tiled.
                if (row == kInvisible && column == kInvisible)
                    continue;
                Emit(sink, x0, x1, y0, y1, s0, s1, t0, t1);
            }
        }
    }
}

// Moves corners of q so that the part on one side of a ray from the given corner remains. It works
// on positions and texture coordinates alike. Two corners may end up on the same point, which
// turns the quad into a triangle.
void Cut(Vector2f* q, float cs, float sn, bool invert, int32_t corner)
{
    const int32_t i0 = corner, i1 = RepeatIndex(corner + 1, 4), i2 = RepeatIndex(corner + 2, 4),
                  i3 = RepeatIndex(corner + 3, 4);
    // The ray's exit point as fractions of the quad. At 30 degrees it leaves through the far
    // vertical side at sn / cs, about 0.58 of the height; above 45 degrees it leaves through the
    // far horizontal side.
    float fx = 1.0f, fy = 1.0f;
    if (cs > sn)
        fy = sn / cs;
    if (sn > cs)
        fx = cs / sn;
    // Going round from an odd corner, the next corner lies along x, from an even one along y, so
    // the neighbours trade places between the two branches.
    if ((corner & 1) == 1)
    {
        if (sn > cs && invert)
        {
            q[i1].x = Lerp(q[i0].x, q[i2].x, fx);
            q[i2].x = q[i1].x;
        }
        if (cs > sn && !invert)
        {
            q[i2].y = Lerp(q[i0].y, q[i2].y, fy);
            q[i3].y = q[i2].y;
        }
        if (invert)
            q[i1].y = Lerp(q[i0].y, q[i2].y, fy);
        else
            q[i3].x = Lerp(q[i0].x, q[i2].x, fx);
    }
    else
    {
        if (sn > cs && invert)
        {
            q[i2].x = Lerp(q[i0].x, q[i2].x, fx);
            q[i3].x = q[i2].x;
        }
        if (cs > sn && !invert)
        {
            q[i1].y = Lerp(q[i0].y, q[i2].y, fy);
            q[i2].y = q[i1].y;
        }
        if (invert)
            q[i3].y = Lerp(q[i0].y, q[i2].y, fy);
        else
            q[i1].x = Lerp(q[i0].x, q[i2].x, fx);
    }
}
} // namespace

int32_t RepeatIndex(int32_t index, int32_t count)
{
    // Without this exit a count of zero would keep the loops below from ending.
    if (count <= 0)
        return 0;
    while (index < 0)
        index += count;
    while (index >= count)
        index -= count;
    return index;
}

// Flipping is done by exchanging the ends, so the first value of a pair may be the larger one. An
// unknown flip value counts as no flip.
Vector4f DrawingUVs(const UVRect& o, int32_t flip)
{
    switch (flip)
    {
        case kHorizontally:
            return Vector4f(o.xMax, o.yMin, o.xMin, o.yMax);
        case kVertically:
            return Vector4f(o.xMin, o.yMax, o.xMax, o.yMin);
        case kBoth:
            return Vector4f(o.xMax, o.yMax, o.xMin, o.yMin);
        default:
            return Vector4f(o.xMin, o.yMin, o.xMax, o.yMax);
    }
}

bool RadialCut(Vector2f* xy, Vector2f* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Neighbouring corners are mirror images, so the same sense of turning needs the opposite side
    // of the ray at odd corners.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full quad is kept as it is. The inverted case needs no such exit: its angle becomes 0 and
    // the cut moves no corner.
    if (!invert && fill > 0.999f)
        return true;
    float a = Clamp01(fill);
    // The inverted cut keeps the far side of the ray, so the angle is measured from the other end
    // to leave the same share: a fill of 0.25 cuts at 0.75 of the quarter turn.
    if (invert)
        a = 1.0f - a;
    a *= 1.5707964f;
    const float cs = std::cos(a), sn = std::sin(a);
    // Both arrays are cut with the same angle and corner, so the texture stays fixed while the
    // visible part grows.
    Cut(xy, cs, sn, invert, corner);
    Cut(uv, cs, sn, invert, corner);
    return true;
}

// An unknown type draws nothing. The simple and tiled fills leave xy and uv untouched, so their
// contents after a call depend on the type.
void Fill(const SpriteFillInput& input, Vector2f (&xy)[4], Vector2f (&uv)[4], QuadSink& sink)
{
    switch (input.type)
    {
        case kSimple:
            SimpleFill(input, sink);
            break;
        case kSliced:
            SlicedFill(input, xy, uv, sink);
            break;
        case kTiled:
            TiledFill(input, sink);
            break;
        case kFilled:
            FilledFill(input, xy, uv, sink);
            break;
        case kAdvanced:
            AdvancedFill(input, xy, uv, sink);
            break;
        default:
            break;
    }
}
} // namespace SkarrowSpriteFill
