// Skarrow.UIBasicSprite (UIBasicSprite.decl): the fill settings and the shared fill, which reads the
// widget's virtual members and runs the geometry of UISpriteFillRules.h into the widget's lists.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/Skarrow/UI/UISpriteFillRules.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/QualitySettings.h"
#include "VexelEngine/Texture.h"
#include "Skarrow/UIBasicSprite.usages.h"

namespace
{
using Sprite = Skarrow_UIBasicSprite_t;
using Widget = Skarrow_UIWidget_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;

// Implements the sprite's property accessors and the fill that turns its settings into quads. The
// fill stores the two UV rectangles, gathers fields and virtual reads into one input record, and
// passes it to SkarrowSpriteFill::Fill along with a sink that appends to the caller's three lists.
// Setters return early when the stored value would not change; otherwise they flag the widget,
// either through the virtual MarkAsChanged or by setting mChanged alone. Size limits and the
// drawing colour are worked out on demand from the same virtual reads, so a subclass changes them
// by overriding a getter.
Widget* AsWidget(Sprite* s)
{
    return reinterpret_cast<Widget*>(s);
}

// The corner scratch of every fill (main thread, one fill at a time).
Vector2f g_Positions[4];
Vector2f g_TexCoords[4];

// Holds borrowed list pointers and one colour for its whole life, so all the vertices of one fill
// share a colour. The lists are parallel: entry i of each describes the same vertex, which holds
// only if they had equal lengths beforehand.
class ListSink final : public SkarrowSpriteFill::QuadSink
{
public:
    ListSink(Vector3List* v, Vector2List* u, Color32List* c, ColorRGBA32 colour)
        : m_Verts(v), m_UVs(u), m_Cols(c), m_Colour(colour)
    {
    }
    void Quad(const Vector2f (&xy)[4], const Vector2f (&uv)[4]) override
    {
        // Appends one entry to each list per corner, in the order given, so a quad adds exactly
        // four to all three. Skipping one list for a corner would shift every later vertex against
        // its UV or colour.
        for (int i = 0; i < 4; ++i)
        {
            SkarrowBufferList::Add<Vector3List, Vector3f>(m_Verts, Vector3f(xy[i].x, xy[i].y, 0.0f));
            SkarrowBufferList::Add<Vector2List, Vector2f>(m_UVs, uv[i]);
            SkarrowBufferList::Add<Color32List, ColorRGBA32>(m_Cols, m_Colour);
        }
    }

private:
    Vector3List* m_Verts;
    Vector2List* m_UVs;
    Color32List* m_Cols;
    ColorRGBA32 m_Colour;
};

// Clamps to 0..1 before scaling, since a value outside the byte range would wrap in the narrowing
// cast. The cast truncates and does not round: 0.5 gives 127.5 and then 127, while 1.0 gives 255.
uint8_t Channel(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return uint8_t(int32_t(v * 255.0f));
}

// Turns position and size into low and high edges, the form the fill rules take: x 0.25, y 0.5,
// width 0.5, height 0.25 becomes 0.25, 0.5, 0.75, 0.75. Nothing is reordered, so a negative width
// leaves the right edge below the left.
SkarrowSpriteFill::UVRect Edges(const Rectf& r)
{
    return SkarrowSpriteFill::UVRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

// Gives the smallest size at which the two opposite borders still fit, never below base. With
// borders of 6 and 7, a pixel size of 1 and a base of 2, the sum 13 is bumped to 14, and 14 is
// returned.
int32_t MinSize(Sprite* self, bool horizontal, int32_t base)
{
    const int32_t type = SkarrowBasicSprite::TypeOf(self);
    // Only the sliced and advanced types reserve room for borders; the rest leave before the
    // border and pixel size are read.
    if (type != SkarrowSpriteFill::kSliced && type != SkarrowSpriteFill::kAdvanced)
        return base;
    const Vector4f b = SkarrowBasicSprite::Border(self);
    const float ps = SkarrowBasicSprite::PixelSize(self);
    // Both borders are scaled and summed before the single rounding, so the fractions of the two
    // sides add up instead of being rounded apart.
    int32_t w = SkarrowUIRound::HalfEven(horizontal ? (b.x * ps + b.z * ps) : (b.y * ps + b.w * ps));
    // Odd sizes go up to the next even number, never down, so the borders still fit. Base itself
    // is not made even when it wins below.
    if ((w & 1) == 1)
        ++w;
    return w > base ? w : base;
}
} // namespace

namespace SkarrowBasicSprite
{
// Can differ from mType: the getter in this file returns the field, but a subclass may answer
// otherwise. Code that decides how to draw should ask here, not read the field.
int32_t TypeOf(Sprite* self)
{
    return qorv::codegen::CallVirtual<int32_t>(self, Skarrow_UIBasicSprite_get_type_Slot);
}
Vector4f Border(Sprite* self)
{
    return qorv::codegen::CallVirtual<Vector4f>(self, Skarrow_UIWidget_get_border_Slot);
}
float PixelSize(Sprite* self)
{
    return qorv::codegen::CallVirtual<float>(self, Skarrow_UIBasicSprite_get_pixelSize_Slot);
}
VexelEngine_Texture_t* MainTexture(Sprite* self)
{
    auto* tex = qorv::codegen::CallVirtual<VexelEngine_Texture_t*>(self, Skarrow_UIWidget_get_mainTexture_Slot);
    // The reference can be non-null after the texture was destroyed, so a plain null test would
    // let a dead object reach the width and height calls.
    return SkarrowUI::Alive(tex) ? tex : nullptr;
}
int32_t TextureWidth(VexelEngine_Texture_t* tex)
{
    return qorv::codegen::CallVirtual<int32_t>(tex, VexelEngine_Texture_get_width_Slot);
}
int32_t TextureHeight(VexelEngine_Texture_t* tex)
{
    return qorv::codegen::CallVirtual<int32_t>(tex, VexelEngine_Texture_get_height_Slot);
}
void MarkAsChanged(Sprite* self)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIWidget_MarkAsChanged_Slot);
}
Vector4f DrawingDimensions(Sprite* self)
{
    return qorv::codegen::CallVirtual<Vector4f>(self, Skarrow_UIWidget_get_drawingDimensions_Slot);
}
bool IsPremultipliedShader(VexelEngine_Shader_t* shader)
{
    // Liveness is tested before the name is read, because the name call needs an existing object.
    // A missing shader simply counts as not premultiplied.
    if (!SkarrowUI::Alive(shader))
        return false;
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(shader), nullptr);
    return qorv::codegen::StringView(name).find(kPremultipliedMarker) != std::u16string_view::npos;
}
// Compares exactly, with no tolerance: the smallest float difference makes the rectangles differ,
// and one holding a NaN does not even equal itself.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
Vector2f PivotOffset(Sprite* self)
{
    // A direct call to the widget's function, unlike the slot calls above, so no override is
    // looked up.
    return Skarrow_UIWidget_get_pivotOffset(AsWidget(self), nullptr);
}
} // namespace SkarrowBasicSprite

extern "C" int32_t Skarrow_UIBasicSprite_get_type(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mType;
}

extern "C" void Skarrow_UIBasicSprite_set_type(Sprite* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mType == value)
        return;
    // The field is written before the notification, so an override of MarkAsChanged already sees
    // the new type.
    self->mType = value;
    SkarrowBasicSprite::MarkAsChanged(self);
}

extern "C" int32_t Skarrow_UIBasicSprite_get_flip(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFlip;
}

extern "C" void Skarrow_UIBasicSprite_set_flip(Sprite* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFlip == value)
        return;
    self->mFlip = value;
    SkarrowBasicSprite::MarkAsChanged(self);
}

extern "C" int32_t Skarrow_UIBasicSprite_get_fillDirection(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFillDirection;
}

extern "C" void Skarrow_UIBasicSprite_set_fillDirection(Sprite* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFillDirection == value)
        return;
    self->mFillDirection = value;
    // Sets the flag directly and does not go through the virtual MarkAsChanged, so an override of
    // that method does not run for fill changes. The amount and invert setters do the same.
    self->mChanged = true;
}

extern "C" float Skarrow_UIBasicSprite_get_fillAmount(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFillAmount;
}

extern "C" void Skarrow_UIBasicSprite_set_fillAmount(Sprite* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A NaN amount counts as empty.
    const float v = !(value > 0.0f) ? 0.0f : (value > 1.0f ? 1.0f : value);
    // Compares the clamped value, not the argument: on a sprite already at 1.0, setting 1.5 clamps
    // to 1.0 and leaves the widget unflagged.
    if (self->mFillAmount == v)
        return;
    self->mFillAmount = v;
    self->mChanged = true;
}

extern "C" bool Skarrow_UIBasicSprite_get_invert(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mInvert;
}

extern "C" void Skarrow_UIBasicSprite_set_invert(Sprite* self, bool value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mInvert == value)
        return;
    self->mInvert = value;
    self->mChanged = true;
}

extern "C" int32_t Skarrow_UIBasicSprite_get_minWidth(Sprite* self, const QorvMethod*)
{
    return MinSize(qorv::codegen::NullCheck(self), true, Skarrow_UIWidget_get_minWidth(AsWidget(self), nullptr));
}

extern "C" int32_t Skarrow_UIBasicSprite_get_minHeight(Sprite* self, const QorvMethod*)
{
    return MinSize(qorv::codegen::NullCheck(self), false, Skarrow_UIWidget_get_minHeight(AsWidget(self), nullptr));
}

extern "C" bool Skarrow_UIBasicSprite_get_hasBorder(Sprite* self, const QorvMethod*)
{
    const Vector4f b = SkarrowBasicSprite::Border(qorv::codegen::NullCheck(self));
    // Any nonzero side counts, negative ones included. The border comes from the virtual getter,
    // so the answer follows the subclass.
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

// The default for sprites without a premultiplied material. The drawing colour reads this through
// its slot, so an override returning true is enough to have the colour scaled by alpha.
extern "C" bool Skarrow_UIBasicSprite_get_premultipliedAlpha(Sprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return false;
}

// The neutral scale: borders count at their own pixel size in the minimum sizes. An override
// changes both those sizes and the value handed to the fill.
extern "C" float Skarrow_UIBasicSprite_get_pixelSize(Sprite* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return 1.0f;
}

extern "C" Vector4f Skarrow_UIBasicSprite_get_drawingUVs(Sprite* self, const QorvMethod*)
{
    // Works from the outer rectangle stored by the latest fill, so the result lags behind a new
    // sprite region until the next fill runs.
    return SkarrowSpriteFill::DrawingUVs(Edges(qorv::codegen::NullCheck(self)->mOuterUV), self->mFlip);
}

// The order matters: alpha is settled, colour is multiplied by it, the product is converted to
// linear, and only then cut to bytes. With premultiplied alpha and no conversion, red 0.8 at
// finalAlpha 0.5 becomes 0.4, stored as 102, with alpha 127.
extern "C" ColorRGBA32 Skarrow_UIBasicSprite_get_drawingColor(Sprite* self, const QorvMethod*)
{
    ColorRGBAf c = Skarrow_UIWidget_get_color(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    // finalAlpha replaces the colour's own alpha; the two are not multiplied here.
    c.a = self->finalAlpha;
    if (qorv::codegen::CallVirtual<bool>(self, Skarrow_UIBasicSprite_get_premultipliedAlpha_Slot) && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    // Alpha is left out of the conversion, as it is coverage and not a gamma-encoded colour.
    if (VexelEngine_QualitySettings_get_activeColorSpace_Wrapper(nullptr) == 1)
    {
        c.r = VexelEngine_Mathf_GammaToLinearSpace_Wrapper(c.r, nullptr);
        c.g = VexelEngine_Mathf_GammaToLinearSpace_Wrapper(c.g, nullptr);
        c.b = VexelEngine_Mathf_GammaToLinearSpace_Wrapper(c.b, nullptr);
    }
    return ColorRGBA32(Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

extern "C" Rectf Skarrow_UIBasicSprite_get_innerUV(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mInnerUV;
}

extern "C" Rectf Skarrow_UIBasicSprite_get_outerUV(Sprite* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mOuterUV;
}

// Appends to the lists without clearing them, so several widgets can fill the same buffers in
// turn. The null checks come first, so a missing list raises before the sprite's fields change.
extern "C" void Skarrow_UIBasicSprite_Fill(Sprite* self, Vector3List* verts, Vector2List* uvs, Color32List* cols,
                                           Rectf outer, Rectf inner, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(verts);
    qorv::codegen::NullCheck(uvs);
    qorv::codegen::NullCheck(cols);
    // Stored before the virtual reads below, so an override that asks for the UVs gets those of
    // this fill and not of the previous one.
    self->mOuterUV = outer;
    self->mInnerUV = inner;
    SkarrowSpriteFill::SpriteFillInput in;
    in.type = SkarrowBasicSprite::TypeOf(self);
    in.flip = self->mFlip;
    in.direction = self->mFillDirection;
    in.amount = self->mFillAmount;
    in.invert = self->mInvert;
    in.centerType = self->centerType;
    in.leftType = self->leftType;
    in.rightType = self->rightType;
    in.bottomType = self->bottomType;
    in.topType = self->topType;
    in.outer = Edges(outer);
    in.inner = Edges(inner);
    in.dims = SkarrowBasicSprite::DrawingDimensions(self);
    in.border = SkarrowBasicSprite::Border(self);
    in.pixelSize = SkarrowBasicSprite::PixelSize(self);
    // Only these two types get texture measurements. Without a live texture the texture fields of
    // the input keep their initial values.
    if (in.type == SkarrowSpriteFill::kTiled || in.type == SkarrowSpriteFill::kAdvanced)
    {
        if (VexelEngine_Texture_t* tex = SkarrowBasicSprite::MainTexture(self))
        {
            in.hasTexture = true;
            in.textureWidth = SkarrowBasicSprite::TextureWidth(tex);
            in.textureHeight = SkarrowBasicSprite::TextureHeight(tex);
        }
    }
    // The colour is computed once, by a direct call, and reused for all the quads.
    ListSink sink(verts, uvs, cols, Skarrow_UIBasicSprite_get_drawingColor(self, nullptr));
    SkarrowSpriteFill::Fill(in, g_Positions, g_TexCoords, sink);
}

extern "C" bool Skarrow_UIBasicSprite_RadialCut(QorvArray* xy, QorvArray* uv, float fill, bool invert, int32_t corner,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(xy);
    qorv::codegen::NullCheck(uv);
    // Reads and writes four corners of each: shorter arrays raise before anything changes.
    qorv::codegen::ArrayElement<Vector2f>(xy, 3);
    qorv::codegen::ArrayElement<Vector2f>(uv, 3);
    // Passes the address of element 0 as the start of four consecutive corners, so the cut edits
    // the caller's arrays in place. RepeatIndex brings the corner number into the four-corner
    // range first.
    return SkarrowSpriteFill::RadialCut(&qorv::codegen::ArrayElement<Vector2f>(xy, 0),
                                        &qorv::codegen::ArrayElement<Vector2f>(uv, 0), fill, invert,
                                        SkarrowSpriteFill::RepeatIndex(corner, 4));
}

// Takes its bounds in pairs per axis, x0, x1, y0, y1, not as two points. The colour is only
// clamped and cut to bytes, with no premultiplying or colour space conversion.
extern "C" void Skarrow_UIBasicSprite_AddQuad(Vector3List* verts, Vector2List* uvs, Color32List* cols, float x0,
                                              float x1, float y0, float y1, float s0, float s1, float t0, float t1,
                                              ColorRGBAf color, const QorvMethod*)
{
    ListSink sink(qorv::codegen::NullCheck(verts), qorv::codegen::NullCheck(uvs), qorv::codegen::NullCheck(cols),
                  ColorRGBA32(Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)));
    // Walks round the rectangle from (x0, y0) up the x0 side: for x 0 to 10 and y 0 to 5 that is
    // (0,0), (0,5), (10,5), (10,0). The UVs below must keep the same order, or the texture would
    // twist.
    const Vector2f xy[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2f uv[4] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
    sink.Quad(xy, uv);
}

extern "C" void Skarrow_UIBasicSprite_ctor(Sprite* self, const QorvMethod*)
{
    // The base constructor runs first, so the defaults below have the last word. They are written
    // straight to the fields, which avoids virtual change notifications during construction.
    Skarrow_UIWidget_ctor(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    self->mType = SkarrowSpriteFill::kSimple;
    self->mFillDirection = SkarrowSpriteFill::kRadial360;
    self->mFillAmount = 1.0f;
    self->mInvert = false;
    self->mFlip = SkarrowSpriteFill::kNothing;
    self->centerType = SkarrowSpriteFill::kCellSliced;
    self->leftType = SkarrowSpriteFill::kCellSliced;
    self->rightType = SkarrowSpriteFill::kCellSliced;
    self->bottomType = SkarrowSpriteFill::kCellSliced;
    self->topType = SkarrowSpriteFill::kCellSliced;
}
