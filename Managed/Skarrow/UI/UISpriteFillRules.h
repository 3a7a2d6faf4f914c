#pragma once
// The geometry of the sprite fills (UIBasicSprite.decl) as plain values: the widget's settings go in
// as a SpriteFillInput, every quad comes out through a sink in the corner order bottom-left,
// top-left, top-right, bottom-right. Used by UIBasicSprite.Fill and by the fill tables of the tests.
// A fill writes only the two corner arrays its caller passes; the managed fill passes one shared
// pair, so its fills run on the main thread one at a time.
#include <cstdint>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

namespace SkarrowSpriteFill
{
enum FillType : int32_t
{
    kSimple = 0,
    kSliced = 1,
    kTiled = 2,
    kFilled = 3,
    kAdvanced = 4,
};
enum Direction : int32_t
{
    kHorizontal = 0,
    kVertical = 1,
    kRadial90 = 2,
    kRadial180 = 3,
    kRadial360 = 4,
};
enum FlipMode : int32_t
{
    kNothing = 0,
    kHorizontally = 1,
    kVertically = 2,
    kBoth = 3,
};
enum CellType : int32_t
{
    kInvisible = 0,
    kCellSliced = 1,
    kCellTiled = 2,
};

// Edges of a rectangle in texture coordinates.
struct UVRect
{
    float xMin, yMin, xMax, yMax;
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
};

struct SpriteFillInput
{
    int32_t type = kSimple;
    int32_t flip = kNothing;
    int32_t direction = kRadial360;
    float amount = 1.0f;
    bool invert = false;
    int32_t centerType = kCellSliced;
    int32_t leftType = kCellSliced;
    int32_t rightType = kCellSliced;
    int32_t bottomType = kCellSliced;
    int32_t topType = kCellSliced;
    // Drawn rectangle (x0, y0, x1, y1) in widget space.
    Vector4f dims{0.0f, 0.0f, 0.0f, 0.0f};
    UVRect outer{0, 0, 0, 0};
    UVRect inner{0, 0, 0, 0};
    // Left, bottom, right, top in pixels, before the pixel size.
    Vector4f border{0.0f, 0.0f, 0.0f, 0.0f};
    float pixelSize = 1.0f;
    // Texture size; 0 x 0 when the widget has no texture.
    bool hasTexture = false;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
};

// Receives one quad: four positions and four texture coordinates.
class QuadSink
{
public:
    virtual void Quad(const Vector2f (&xy)[4], const Vector2f (&uv)[4]) = 0;

protected:
    ~QuadSink() = default;
};

// (s0, t0, s1, t1) of the outer rectangle after the flip.
Vector4f DrawingUVs(const UVRect& outer, int32_t flip);
// Runs the fill of input.type; xy and uv are the scratch corner arrays.
void Fill(const SpriteFillInput& input, Vector2f (&xy)[4], Vector2f (&uv)[4], QuadSink& sink);
// Cuts the quad for a radial fill through corner; false when none of it is drawn.
bool RadialCut(Vector2f* xy, Vector2f* uv, float fill, bool invert, int32_t corner);
// The index brought into 0..count - 1 by whole turns.
int32_t RepeatIndex(int32_t index, int32_t count);
} // namespace SkarrowSpriteFill
