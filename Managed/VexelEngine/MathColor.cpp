// VexelEngine.Color and VexelEngine.Color32 over the engine's ColorRGBAf and ColorRGBA32: == by
// the vector rule, Equals exact, byte conversions that clamp and truncate.
#include <cstdint>
#include "Managed/VexelEngine/MathShared.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/Color32.h"
#include "VexelEngine/MathColor.usages.h"
#include "VexelEngine/Vector4.h"

namespace vx = vexel::math;

namespace
{

// Sums the squared differences of all four channels, so alpha counts as much as the colour
// channels. No square root is taken, so the bound used by == and != applies to the squared
// distance.
float SquaredDistance(const ColorRGBAf& a, const ColorRGBAf& b)
{
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

// Clamped to 0..1, times 255, truncated toward zero; a NaN channel gives 0.
uint8_t ToByte(float channel)
{
    // NaN is the one value unequal to itself. It has to leave here, because converting NaN to an
    // integer is undefined in C++.
    if (channel != channel)
        return 0;
    // The clamp keeps the product within 0..255, so neither cast can overflow. There is no
    // rounding: 0.5 gives 127.5 and so 127, 0.999 gives 254.745 and so 254, and 255 needs a full
    // 1.0.
    return static_cast<uint8_t>(static_cast<int32_t>(vx::Clamp01(channel) * 255.0f));
}

} // namespace

// Channels are stored as given, with no clamp to 0..1; values outside that range are limited only
// on conversion to Color32.
extern "C" void VexelEngine_Color_ctor_Single_Single_Single_Single(ColorRGBAf* self, float r, float g,
                                                                   float b, float a, const QorvMethod*)
{
    *self = ColorRGBAf(r, g, b, a);
}

// Without an alpha argument the colour is opaque.
extern "C" void VexelEngine_Color_ctor_Single_Single_Single(ColorRGBAf* self, float r, float g, float b,
                                                            const QorvMethod*)
{
    *self = ColorRGBAf(r, g, b, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_red(const QorvMethod*)
{
    return ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_green(const QorvMethod*)
{
    return ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_blue(const QorvMethod*)
{
    return ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_white(const QorvMethod*)
{
    return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_black(const QorvMethod*)
{
    return ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_yellow(const QorvMethod*)
{
    // Not the pure (1, 1, 0): green is about 235/255 and blue about 4/255, so comparing this with
    // a hand-made (1, 1, 0, 1) gives false.
    return ColorRGBAf(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_magenta(const QorvMethod*)
{
    return ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_get_gray(const QorvMethod*)
{
    // Through the truncating byte conversion the 0.5 channels become 127, not 128.
    return ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
}

extern "C" ColorRGBAf VexelEngine_Color_op_Multiply_VexelEngine_Color_VexelEngine_Color(ColorRGBAf a,
                                                                                        ColorRGBAf b,
                                                                                        const QorvMethod*)
{
    // Channel by channel, alpha included, so two colours of alpha 0.5 give alpha 0.25. Nothing is
    // clamped.
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Alpha is scaled with the other channels.
extern "C" ColorRGBAf VexelEngine_Color_op_Multiply_VexelEngine_Color_Single(ColorRGBAf a, float b,
                                                                             const QorvMethod*)
{
    // The result is not clamped: 0.8 times 2 stays 1.6.
    return ColorRGBAf(a.r * b, a.g * b, a.b * b, a.a * b);
}

extern "C" bool VexelEngine_Color_op_Equality(ColorRGBAf lhs, ColorRGBAf rhs, const QorvMethod*)
{
    // The strict < makes a distance exactly at the bound unequal. A NaN channel makes the sum NaN
    // and the comparison false, so such a colour is not == to itself.
    return SquaredDistance(lhs, rhs) < vx::kVectorEqualBound;
}

extern "C" bool VexelEngine_Color_op_Inequality(ColorRGBAf lhs, ColorRGBAf rhs, const QorvMethod*)
{
    // A comparison of its own, not a negated call of ==. The two must share the same bound, or a
    // pair of colours could be both equal and unequal.
    return SquaredDistance(lhs, rhs) >= vx::kVectorEqualBound;
}

extern "C" Vector4f VexelEngine_Color_op_Implicit(ColorRGBAf c, const QorvMethod*)
{
    // Channels map in order: r to x, g to y, b to z, a to w.
    return Vector4f(c.r, c.g, c.b, c.a);
}

extern "C" ColorRGBAf VexelEngine_Color_Lerp(ColorRGBAf a, ColorRGBAf b, float t, const QorvMethod*)
{
    // The clamp comes first so that t outside 0..1 gives an end colour instead of extrapolating: t
    // = 3 acts as 1.
    t = vx::Clamp01(t);
    return ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                      a.a + (b.a - a.a) * t);
}

extern "C" bool VexelEngine_Color_Equals(ColorRGBAf* self, QorvObject* other, const QorvMethod*)
{
    // The prologue opens the methods here that use QORV_CLASS, QORV_METHOD or QORV_STRING; methods
    // of plain arithmetic go without it.
    QORV_METHOD_PROLOGUE(VexelEngine_Color_Equals);
    // Null is tested before klass is read, and the class must match exactly before the unboxed
    // data may be cast. A boxed Color32 is therefore never equal to a Color.
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.Color"))
        return false;
    const ColorRGBAf* c = static_cast<const ColorRGBAf*>(qorv::vm::Object::Unbox(other));
    // No tolerance as in ==, so two colours that differ by a tiny amount can be == and still not
    // Equals.
    return vx::Same(self->r, c->r) && vx::Same(self->g, c->g) && vx::Same(self->b, c->b) &&
           vx::Same(self->a, c->a);
}

// The hash of the colour as a Vector4.
extern "C" int32_t VexelEngine_Color_GetHashCode(ColorRGBAf* self, const QorvMethod*)
{
    // The different shifts keep equal channels from cancelling: with a plain xor, r and g of the
    // same value would contribute nothing. The fields must stay those compared by Equals.
    return vx::Hash(self->r) ^ (vx::Hash(self->g) << 2) ^ (vx::Hash(self->b) >> 2) ^ (vx::Hash(self->a) >> 1);
}

extern "C" void VexelEngine_Color32_ctor(ColorRGBA32* self, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                         const QorvMethod*)
{
    *self = ColorRGBA32(r, g, b, a);
}

extern "C" ColorRGBA32 VexelEngine_Color32_op_Implicit_VexelEngine_Color(ColorRGBAf c, const QorvMethod*)
{
    // Each channel, alpha too, goes through ToByte, so (1.5, 0.5, -1, 1) becomes (255, 127, 0,
    // 255).
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

extern "C" ColorRGBAf VexelEngine_Color32_op_Implicit_VexelEngine_Color32(ColorRGBA32 c, const QorvMethod*)
{
    // The float divisor avoids integer division, which would give 0 for each value below 255. Byte
    // 255 gives exactly 1 and 127 about 0.498, so a 0.5 that went through Color32 does not come
    // back as 0.5.
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

extern "C" QorvString* VexelEngine_Color_ToString(ColorRGBAf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Color_ToString);
    // The channels are boxed in r, g, b, a order to match placeholders 0 to 3, each printed with
    // three decimals.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})"),
        {vx::BoxedFloat(self->r), vx::BoxedFloat(self->g), vx::BoxedFloat(self->b), vx::BoxedFloat(self->a)});
}

extern "C" QorvString* VexelEngine_Color32_ToString(ColorRGBA32* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Color32_ToString);
    // The channels are boxed as bytes and printed without a format specifier, so they appear as
    // whole numbers from 0 to 255.
    return vx::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("RGBA({0}, {1}, {2}, {3})"),
        {vx::BoxedByte(self->r), vx::BoxedByte(self->g), vx::BoxedByte(self->b), vx::BoxedByte(self->a)});
}
