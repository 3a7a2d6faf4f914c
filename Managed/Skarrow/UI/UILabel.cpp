// Skarrow.UILabel (UILabel.decl): the settings' setters and their layout changes, processing with
// the shrinking loop and the self-sizing overflow methods, the hand-over of settings and fonts to
// PLIXText, the glyph fill with its pivot placement and effect layers, and pixel-perfect sizing.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIBasicSpriteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UILabel.usages.h"

namespace
{
using Label = Skarrow_UILabel_t;
using Widget = Skarrow_UIWidget_t;
using Rect = Skarrow_UIRect_t;
using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using Vector2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
using SkarrowUIRound::HalfEven;

// Used as a wrap width or height when the text must not be limited in that direction: by legacy
// labels without a line width or height, and by the self-sizing overflow methods.
constexpr int32_t kUnlimited = 1000000;

Widget* AsWidget(Label* l)
{
    return reinterpret_cast<Widget*>(l);
}
Rect* AsRect(Label* l)
{
    return reinterpret_cast<Rect*>(l);
}
using SkarrowTools::Alive;
bool Empty(QorvString* s)
{
    return s == nullptr || s->length == 0;
}
// Compares by content, so two separate string objects with equal text count as the same. Null
// equals only null here: null against an empty string gives false, and set_text sorts out that
// case itself.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}
// Limits t to the range 0 to 1 first, so a pivot outside the rectangle gives the nearest end value
// instead of extrapolating.
float Lerp01(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return from + (to - from) * t;
}
// Rounds odd sizes up to the next even number: 75 becomes 76 and 76 stays. Half of an even size is
// a whole number, so a centred pivot does not land between two units.
int32_t Even(int32_t v)
{
    return (v & 1) == 1 ? v + 1 : v;
}
// Multiplies the colour channels by alpha and leaves alpha itself alone: (1, 0.5, 0, 0.5) becomes
// (0.5, 0.25, 0, 0.5). It must be applied once per colour, since a second pass would darken the
// result again.
ColorRGBAf ApplyPMA(ColorRGBAf c)
{
    if (c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}
ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    return ToColorRGBA32(c);
}
// Sets flags and does nothing else. The text is laid out when a getter such as processedText or
// printedSize next sees mShouldBeProcessed, or when the setter goes on to call ProcessAndRequest.
// Skarrow_UILabel_MarkAsChanged adds the widget's own notification to this.
void LayoutChange(Label* self)
{
    self->mChanged = true;
    self->mShouldBeProcessed = true;
}
// Tells whether vertex colours need ApplyPMA. It depends on the bitmap font alone, so a label
// using mTrueTypeFont gets false; mPremultiply, set in OnStart from the material's shader, is a
// separate flag.
bool BitmapPMA(Label* self)
{
    return Alive(self->mFont) && Skarrow_UIFont_get_premultipliedAlphaShader(self->mFont, nullptr);
}
bool Packed(Label* self)
{
    return Alive(self->mFont) && Skarrow_UIFont_get_packedFontShader(self->mFont, nullptr);
}
// Gives the factor for rendering glyphs at screen resolution. It is 1 unless mTrueTypeFont itself
// is alive and the label is crisp. Without a live root the density already held in the shared text
// state is returned, so the value stays as it was.
float PixelDensity(Label* self, Skarrow_PLIXText_StaticFields* text)
{
    if (Alive(self->mTrueTypeFont) && Skarrow_UILabel_get_crispText(self, nullptr))
    {
        Skarrow_UIRoot_t* root = Skarrow_UIRect_get_root(AsRect(self), nullptr);
        if (Alive(root))
            return Skarrow_UIRoot_get_pixelSizeAdjustment(root, nullptr);
        return text->densityScale;
    }
    return 1.0f;
}
// Returns a reference into the item array, not a copy. Adding to the list may replace that array,
// so a reference must be fetched again after an Add, as ApplyShadow does.
template <class E> E& At(QorvArray* items, int32_t i)
{
    return qorv::vm::Array::Element<E>(items, size_t(i));
}
} // namespace

// Field values are set before the base constructor runs. mShouldBeProcessed starts true so that
// the first reader lays the text out, and mMultiline starts true because OnStart turns a false
// value into a one-line limit.
extern "C" void Skarrow_UILabel_ctor(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->keepCrispWhenShrunk = Skarrow_UILabel_Crispness_Default;
    self->mText = qorv::codegen::NewString("");
    self->mFontSize = 16;
    self->mEncoding = true;
    self->mEffectColor = ColorRGBAf(0, 0, 0, 1);
    self->mSymbols = 1;
    self->mEffectDistance = Vector2f(1, 1);
    self->mGradientTop = ColorRGBAf(1, 1, 1, 1);
    self->mGradientBottom = ColorRGBAf(0.7f, 0.7f, 0.7f, 1);
    self->mDensity = 1.0f;
    self->mShouldBeProcessed = true;
    self->mScale = 1.0f;
    self->mMultiline = true;
    Skarrow_UIWidget_ctor(AsWidget(self), nullptr);
}

// --- Properties --------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_UILabel_get_text(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mText;
}

// Stores the text, lays it out at once and then resizes the collider, in that order, because the
// collider has to follow the size that processing may have changed. Setting equal text returns
// early and does none of this.
extern "C" void Skarrow_UILabel_set_text(Label* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SameText(self->mText, value))
        return;
    if (Empty(value))
    {
        // Null is stored as an empty string. If the label was already empty there is nothing to
        // lay out, so only the collider step below still runs.
        if (!Empty(self->mText))
        {
            self->mText = qorv::codegen::NewString("");
            Skarrow_UILabel_MarkAsChanged(self, nullptr);
            Skarrow_UILabel_ProcessAndRequest(self, nullptr);
        }
    }
    else
    {
        self->mText = value;
        Skarrow_UILabel_MarkAsChanged(self, nullptr);
        Skarrow_UILabel_ProcessAndRequest(self, nullptr);
    }
    if (Alive(self) && self->autoResizeBoxCollider)
        Skarrow_UIWidget_ResizeCollider(AsWidget(self), nullptr);
}

extern "C" Skarrow_UIFont_t* Skarrow_UILabel_get_bitmapFont(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFont;
}

extern "C" void Skarrow_UILabel_set_bitmapFont(Label* self, Skarrow_UIFont_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mFont == value)
        return;
    // The label leaves its panel while get_material still answers with the old font's material;
    // changing the fields first would make it answer with the new one.
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    // The two font fields exclude each other: setting one clears the other, here and in
    // set_trueTypeFont.
    self->mTrueTypeFont = nullptr;
    self->mFont = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

// Falls back to the dynamic font inside a bitmap font object. The result can therefore be non-null
// while mTrueTypeFont is null, which is why code that needs the field itself tests the field.
extern "C" VexelEngine_Font_t* Skarrow_UILabel_get_trueTypeFont(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->mTrueTypeFont))
        return self->mTrueTypeFont;
    if (Alive(self->mFont))
        return Skarrow_UIFont_get_dynamicFont(self->mFont, nullptr);
    return nullptr;
}

extern "C" void Skarrow_UILabel_set_trueTypeFont(Label* self, VexelEngine_Font_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mTrueTypeFont == value)
        return;
    // The old font is dropped and the panel left before the fields change. The new font must be in
    // place before ProcessAndRequest, which does nothing on a label without a live font.
    Skarrow_UILabel_SetActiveFont(self, nullptr, nullptr);
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    self->mTrueTypeFont = value;
    self->mShouldBeProcessed = true;
    self->mFont = nullptr;
    Skarrow_UILabel_SetActiveFont(self, value, nullptr);
    Skarrow_UILabel_ProcessAndRequest(self, nullptr);
    // The widget is notified only if a font was actually set; after assigning null, mActiveTTF is
    // null and this step is skipped.
    if (Alive(self) && self->mActiveTTF != nullptr)
        Skarrow_UIWidget_MarkAsChanged(AsWidget(self), nullptr);
}

extern "C" int32_t Skarrow_UILabel_get_fontSize(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFontSize;
}

extern "C" void Skarrow_UILabel_set_fontSize(Label* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Clamping comes before the comparison, so asking for 300 on a label already at 256 counts as
    // no change and costs no layout.
    value = value < 0 ? 0 : (value > 256 ? 256 : value);
    if (self->mFontSize == value)
        return;
    self->mFontSize = value;
    LayoutChange(self);
    Skarrow_UILabel_ProcessAndRequest(self, nullptr);
}

// With an engine font the label's own size is the size to render at. With a bitmap font it is the
// size the font was made at, and mFontSize enters through fontScale instead. A label without any
// font answers 16.
extern "C" int32_t Skarrow_UILabel_get_defaultFontSize(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Skarrow_UILabel_get_trueTypeFont(self, nullptr) != nullptr)
        return self->mFontSize;
    if (Alive(self->mFont))
        return Skarrow_UIFont_get_defaultSize(self->mFont, nullptr);
    return 16;
}

// Covers both ways of shrinking. A crisp label lowers mFinalFontSize and keeps mScale at 1; the
// others keep the size and lower mScale. Starting at 20 and shrinking to 14, the second way gives
// 20 * 0.7 = 14.
extern "C" int32_t Skarrow_UILabel_get_finalFontSize(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return HalfEven(float(self->mFinalFontSize) * self->mScale);
}

// Produces a getter and a setter that returns early on an equal value and otherwise flags the
// layout as stale. These setters do not process on the spot, so changing several in a row costs
// one layout, done at the next read.
#define LABEL_LAYOUT_PROPERTY(Name, Field, Type)                                                      \
    extern "C" Type Skarrow_UILabel_get_##Name(Label* self, const QorvMethod*)                        \
    {                                                                                                 \
        return qorv::codegen::NullCheck(self)->Field;                                                 \
    }                                                                                                 \
    extern "C" void Skarrow_UILabel_set_##Name(Label* self, Type value, const QorvMethod*)            \
    {                                                                                                 \
        if (qorv::codegen::NullCheck(self)->Field == value)                                           \
            return;                                                                                   \
        self->Field = value;                                                                          \
        LayoutChange(self);                                                                           \
    }

LABEL_LAYOUT_PROPERTY(supportEncoding, mEncoding, bool)
LABEL_LAYOUT_PROPERTY(symbolStyle, mSymbols, int32_t)
LABEL_LAYOUT_PROPERTY(overflowMethod, mOverflow, int32_t)
LABEL_LAYOUT_PROPERTY(effectStyle, mEffectStyle, int32_t)
LABEL_LAYOUT_PROPERTY(useFloatSpacing, mUseFloatSpacing, bool)

extern "C" int32_t Skarrow_UILabel_get_fontStyle(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFontStyle;
}

// Besides flagging the layout this processes at once, so the printed size is current when the
// setter returns on a label with a font.
extern "C" void Skarrow_UILabel_set_fontStyle(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mFontStyle == value)
        return;
    self->mFontStyle = value;
    LayoutChange(self);
    Skarrow_UILabel_ProcessAndRequest(self, nullptr);
}

extern "C" int32_t Skarrow_UILabel_get_alignment(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mAlignment;
}

extern "C" void Skarrow_UILabel_set_alignment(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mAlignment == value)
        return;
    self->mAlignment = value;
    LayoutChange(self);
    Skarrow_UILabel_ProcessAndRequest(self, nullptr);
}

extern "C" int32_t Skarrow_UILabel_get_maxLineCount(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMaxLineCount;
}

extern "C" void Skarrow_UILabel_set_maxLineCount(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mMaxLineCount == value)
        return;
    // A negative count is stored as 0, which the multiLine getter reports as multi-line.
    self->mMaxLineCount = value < 0 ? 0 : value;
    LayoutChange(self);
    // In shrink mode a new limit could leave the text squeezed into the old rectangle, so the
    // rectangle is grown where the text needs it. MakePixelPerfect does not make it smaller than
    // it was, apart from also rounding position and resetting scale.
    if (self->mOverflow == Skarrow_UILabel_Overflow_ShrinkContent)
        Skarrow_UILabel_MakePixelPerfect(self, nullptr);
}

extern "C" int32_t Skarrow_UILabel_get_DisplayMode(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mDisplayMode;
}

extern "C" void Skarrow_UILabel_set_DisplayMode(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mDisplayMode == value)
        return;
    self->mDisplayMode = value;
    LayoutChange(self);
}

// Derived from the line limit; there is no separate setting behind it. mMultiline is an old field
// that OnStart folds into mMaxLineCount.
extern "C" bool Skarrow_UILabel_get_multiLine(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMaxLineCount != 1;
}

extern "C" void Skarrow_UILabel_set_multiLine(Label* self, bool value, const QorvMethod*)
{
    // A limit of 3 already counts as multi-line, so setting true leaves it at 3. Only a change
    // from one line to many, or back, overwrites the limit, with 0 or 1.
    if ((qorv::codegen::NullCheck(self)->mMaxLineCount != 1) == value)
        return;
    self->mMaxLineCount = value ? 0 : 1;
    LayoutChange(self);
}

extern "C" ColorRGBAf Skarrow_UILabel_get_effectColor(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mEffectColor;
}

extern "C" void Skarrow_UILabel_set_effectColor(Label* self, ColorRGBAf value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const ColorRGBAf& c = self->mEffectColor;
    if (c.r == value.r && c.g == value.g && c.b == value.b && c.a == value.a)
        return;
    self->mEffectColor = value;
    // The colour is stored in either case, but a label that draws no effect needs no refresh.
    // Switching the effect on later flags the layout through its own setter.
    if (self->mEffectStyle != Skarrow_UILabel_Effect_None)
        LayoutChange(self);
}

extern "C" Vector2f Skarrow_UILabel_get_effectDistance(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mEffectDistance;
}

// Changes too small to see are dropped without being stored: a shift of 0.000001 has a squared
// length of about 1e-12 and is ignored, while 0.001 gives 1e-6 and is accepted.
extern "C" void Skarrow_UILabel_set_effectDistance(Label* self, Vector2f value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const Vector2f d = self->mEffectDistance - value;
    // The engine's vector inequality: apart by more than a squared distance of 1e-10.
    if (d.x * d.x + d.y * d.y < 9.99999944e-11f)
        return;
    self->mEffectDistance = value;
    LayoutChange(self);
}

extern "C" bool Skarrow_UILabel_get_applyGradient(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mApplyGradient;
}

extern "C" void Skarrow_UILabel_set_applyGradient(Label* self, bool value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mApplyGradient == value)
        return;
    self->mApplyGradient = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

namespace
{
// Shared by both gradient setters. The colour is kept even while the gradient is off, and the
// label is marked only when the gradient is on; set_applyGradient marks it when the gradient is
// switched later.
void SetGradient(Label* self, ColorRGBAf& field, const ColorRGBAf& value)
{
    if (field.r == value.r && field.g == value.g && field.b == value.b && field.a == value.a)
        return;
    field = value;
    if (self->mApplyGradient)
        Skarrow_UILabel_MarkAsChanged(self, nullptr);
}
} // namespace

extern "C" ColorRGBAf Skarrow_UILabel_get_gradientTop(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mGradientTop;
}
extern "C" void Skarrow_UILabel_set_gradientTop(Label* self, ColorRGBAf value, const QorvMethod*)
{
    SetGradient(qorv::codegen::NullCheck(self), self->mGradientTop, value);
}
extern "C" ColorRGBAf Skarrow_UILabel_get_gradientBottom(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mGradientBottom;
}
extern "C" void Skarrow_UILabel_set_gradientBottom(Label* self, ColorRGBAf value, const QorvMethod*)
{
    SetGradient(qorv::codegen::NullCheck(self), self->mGradientBottom, value);
}

extern "C" int32_t Skarrow_UILabel_get_spacingX(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSpacingX;
}
// Marks the label even while float spacing is in use. Which of the two spacings counts is decided
// later, in the effectiveSpacing getters.
extern "C" void Skarrow_UILabel_set_spacingX(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mSpacingX == value)
        return;
    self->mSpacingX = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}
extern "C" int32_t Skarrow_UILabel_get_spacingY(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSpacingY;
}
extern "C" void Skarrow_UILabel_set_spacingY(Label* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mSpacingY == value)
        return;
    self->mSpacingY = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

namespace
{
// The tolerance grows with the larger value: near 100 it is 0.0001, so 100 and 100.00005 are
// equal, while 0 and 0.001 differ. The tiny fixed floor matters for two zeros, because the strict
// comparison 0 < 0 would otherwise call them different.
bool Approximately(float a, float b)
{
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, 1.17549435e-38f * 8.0f);
}
} // namespace

extern "C" float Skarrow_UILabel_get_floatSpacingX(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFloatSpacingX;
}
extern "C" void Skarrow_UILabel_set_floatSpacingX(Label* self, float value, const QorvMethod*)
{
    if (Approximately(qorv::codegen::NullCheck(self)->mFloatSpacingX, value))
        return;
    self->mFloatSpacingX = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}
extern "C" float Skarrow_UILabel_get_floatSpacingY(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFloatSpacingY;
}
extern "C" void Skarrow_UILabel_set_floatSpacingY(Label* self, float value, const QorvMethod*)
{
    if (Approximately(qorv::codegen::NullCheck(self)->mFloatSpacingY, value))
        return;
    self->mFloatSpacingY = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

// ApplyTextSettings reads spacing through this getter and its Y twin, so the integer and float
// settings are never mixed within one layout.
extern "C" float Skarrow_UILabel_get_effectiveSpacingX(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->mUseFloatSpacing ? self->mFloatSpacingX : float(self->mSpacingX);
}
extern "C" float Skarrow_UILabel_get_effectiveSpacingY(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->mUseFloatSpacing ? self->mFloatSpacingY : float(self->mSpacingY);
}

// Looks for a material in the order own override, bitmap font, engine font. Clearing the override
// through set_material therefore returns the label to its font's material.
extern "C" VexelEngine_Material_t* Skarrow_UILabel_get_material(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->mMaterial))
        return self->mMaterial;
    if (Alive(self->mFont))
        return Skarrow_UIFont_get_material(self->mFont, nullptr);
    if (Alive(self->mTrueTypeFont))
        return VexelEngine_Font_get_material_Wrapper(self->mTrueTypeFont, nullptr);
    return nullptr;
}

extern "C" void Skarrow_UILabel_set_material(Label* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mMaterial == value)
        return;
    // As with the fonts, the label leaves its panel before the material it is found by changes.
    Skarrow_UIWidget_RemoveFromPanel(AsWidget(self), nullptr);
    self->mMaterial = value;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

// Having a live font is the precondition for layout and geometry: ProcessText, ProcessAndRequest,
// SizeToContent and OnFill all stop without one.
extern "C" bool Skarrow_UILabel_get_isValid(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Alive(self->mFont) || Alive(self->mTrueTypeFont);
}

// Needs both the Always setting and a font that can be rendered at any size. The default setting
// yields false, so such labels shrink by scaling.
extern "C" bool Skarrow_UILabel_get_crispText(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return self->keepCrispWhenShrunk == Skarrow_UILabel_Crispness_Always &&
           Skarrow_UILabel_get_trueTypeFont(self, nullptr) != nullptr;
}

extern "C" bool Skarrow_UILabel_get_needsProcessing(Label* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mShouldBeProcessed;
}

// Setting true also raises mChanged. Setting false withdraws only the layout request and leaves
// mChanged as it is.
extern "C" void Skarrow_UILabel_set_needsProcessing(Label* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (value)
        LayoutChange(self);
    else
        self->mShouldBeProcessed = false;
}

extern "C" QorvString* Skarrow_UILabel_get_processedText(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The widget's size can change without passing through a label setter, so it is compared here
    // with the size seen last time. The size is recorded before processing; if a self-sizing label
    // then changes its own width, from 100 to 84 say, the next call processes once more and
    // settles.
    if (self->mLastWidth != self->mWidth || self->mLastHeight != self->mHeight)
    {
        self->mLastWidth = self->mWidth;
        self->mLastHeight = self->mHeight;
        self->mShouldBeProcessed = true;
    }
    if (self->mShouldBeProcessed)
        Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
    return self->mProcessedText;
}

// Looks at the flag alone and does not compare the rectangle with its last size, as processedText
// does.
extern "C" Vector2f Skarrow_UILabel_get_printedSize(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mShouldBeProcessed)
        Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
    return self->mCalculatedSize;
}

// A label that works out its own width counts as anchored, since in that mode processing writes
// mWidth and would overwrite a width set from outside.
extern "C" bool Skarrow_UILabel_get_isAnchoredHorizontally(Label* self, const QorvMethod*)
{
    return Skarrow_UIRect_get_isAnchoredHorizontally(AsRect(qorv::codegen::NullCheck(self)), nullptr) ||
           self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely;
}

// Both self-sizing modes write mHeight, so both count here, while only ResizeFreely counts for the
// width.
extern "C" bool Skarrow_UILabel_get_isAnchoredVertically(Label* self, const QorvMethod*)
{
    return Skarrow_UIRect_get_isAnchoredVertically(AsRect(qorv::codegen::NullCheck(self)), nullptr) ||
           self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely ||
           self->mOverflow == Skarrow_UILabel_Overflow_ResizeHeight;
}

namespace
{
// Brings the layout up to date before a geometry query. Processing may write mWidth and mHeight,
// so corners, sides or drawing dimensions taken before it could describe the old rectangle. It
// also means that these getters can change the label.
Label* Processed(Label* self)
{
    if (qorv::codegen::NullCheck(self)->mShouldBeProcessed)
        Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
    return self;
}
} // namespace

extern "C" QorvArray* Skarrow_UILabel_get_localCorners(Label* self, const QorvMethod*)
{
    return Skarrow_UIWidget_get_localCorners(AsWidget(Processed(self)), nullptr);
}

extern "C" QorvArray* Skarrow_UILabel_get_worldCorners(Label* self, const QorvMethod*)
{
    return Skarrow_UIWidget_get_worldCorners(AsWidget(Processed(self)), nullptr);
}

extern "C" Vector4f Skarrow_UILabel_get_drawingDimensions(Label* self, const QorvMethod*)
{
    return Skarrow_UIWidget_get_drawingDimensions(AsWidget(Processed(self)), nullptr);
}

extern "C" QorvArray* Skarrow_UILabel_GetSides(Label* self, VexelEngine_Transform_t* relativeTo, const QorvMethod*)
{
    return Skarrow_UIWidget_GetSides(AsWidget(Processed(self)), relativeTo, nullptr);
}

// --- Processing --------------------------------------------------------------------------------

extern "C" void Skarrow_UILabel_ProcessText(Label* self, const QorvMethod*)
{
    Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
}

// Wraps the text to the label's region, shrinking it or resizing the label as the overflow method
// says, and stores mProcessedText, mCalculatedSize, mScale and mFinalFontSize. legacyMode takes
// its limits and font size from the old fields and the transform scale. full is false only in the
// call made by ApplyTextSettings, whose settings are then already loaded.
extern "C" void Skarrow_UILabel_ProcessText_Boolean_Boolean(Label* self, bool legacyMode, bool full,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_ProcessText_Boolean_Boolean);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    qorv::codegen::NullCheck(self);
    if (!Skarrow_UILabel_get_isValid(self, nullptr))
        return;
    // mChanged records that the drawn geometry is out of date. The request is cleared before the
    // work starts, so a getter reached during it does not start processing again; a label without
    // a font returns above with its request still pending.
    self->mChanged = true;
    self->mShouldBeProcessed = false;
    Skarrow_PLIXText_StaticFields* pt = statics;
    const Vector4f& dr = self->mDrawRegion;
    // The draw region is given in fractions of the rectangle, so these are the shares of width and
    // height the text may use. A region from 0.25 to 0.75 gives rx = 0.5, and a 200 wide label
    // wraps at 100.
    const float rx = dr.z - dr.x, ry = dr.w - dr.y;
    if (legacyMode)
    {
        pt->wrapWidth = self->mLineWidth != 0 ? self->mLineWidth : kUnlimited;
        pt->wrapHeight = self->mLineHeight != 0 ? self->mLineHeight : kUnlimited;
    }
    else
    {
        pt->wrapWidth = self->mWidth;
        pt->wrapHeight = self->mHeight;
    }
    pt->alignWidth = rx == 1.0f ? pt->wrapWidth : HalfEven(float(pt->wrapWidth) * rx);
    pt->alignHeight = ry == 1.0f ? pt->wrapHeight : HalfEven(float(pt->wrapHeight) * ry);
    // Within this body the wrap sizes stand for the rectangle and the align sizes for the drawn
    // region: the engine wraps to the region.
    int32_t rectW = pt->wrapWidth, rectH = pt->wrapHeight;
    // Kept in locals because ApplyTextSettings rewrites the same four shared fields from the
    // stored rectangle further down.
    int32_t regionW = pt->alignWidth, regionH = pt->alignHeight;
    // Older data sized a label's text by its scale.
    const int32_t s = legacyMode ? HalfEven(VexelEngine_Transform_get_localScale(
                                                Skarrow_UIRect_get_cachedTransform(AsRect(self), nullptr), nullptr)
                                                .x)
                                 : Skarrow_UILabel_get_defaultFontSize(self, nullptr);
    self->mScale = 1.0f;
    // A mirrored legacy label has a negative scale, so the sign is dropped: a scale of -24 means
    // size 24.
    self->mFinalFontSize = s < 0 ? -s : s;
    if (regionW < 1 || regionH < 0)
    {
        self->mProcessedText = qorv::codegen::NewString("");
    }
    else
    {
        const bool dynamic = Alive(self->mTrueTypeFont);
        // Recorded before ApplyTextSettings, which compares it with the current density and
        // processes again on a difference. Setting it here keeps the two calls from running each
        // other in circles.
        self->mDensity = dynamic ? PixelDensity(self, pt) : 1.0f;
        if (full)
            Skarrow_UILabel_ApplyTextSettings(self, nullptr);
        pt = statics;
        // Lifts the limits the label will size itself to. ResizeFreely gives up both, ResizeHeight
        // keeps the width so that lines still wrap at it.
        if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely)
            rectW = regionW = kUnlimited;
        if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely ||
            self->mOverflow == Skarrow_UILabel_Overflow_ResizeHeight)
            rectH = regionH = kUnlimited;
        // Written after ApplyTextSettings because that call has just filled these fields from the
        // stored rectangle, without the lifted limits.
        pt->wrapWidth = regionW;
        pt->wrapHeight = regionH;
        pt->alignWidth = rectW;
        pt->alignHeight = rectH;
        // There is nothing to render below size 1, for instance after set_fontSize with 0 on an
        // engine font. The branch also keeps the scale division in the loop from dividing by zero.
        if (self->mFinalFontSize < 1)
        {
            VexelEngine_Transform_set_localScale(Skarrow_UIRect_get_cachedTransform(AsRect(self), nullptr),
                                                 Vector3f(1, 1, 1), nullptr);
            self->mProcessedText = qorv::codegen::NewString("");
            self->mScale = 1.0f;
        }
        else
        {
            const bool crisp = Skarrow_UILabel_get_crispText(self, nullptr);
            const int32_t start = self->mFinalFontSize;
            // Tries the full size first and goes down by 2 only while shrinking is wanted and the
            // text does not fit. All other overflow methods leave the loop after the first pass,
            // whether the text fits or not.
            for (int32_t ps = start;; ps -= 2)
            {
                if (crisp)
                {
                    // A crisp label has its glyphs rendered at the smaller size, so the font size
                    // itself goes down and mScale stays 1.
                    self->mFinalFontSize = ps;
                    statics->fontSize = ps;
                }
                else
                {
                    // Here mFinalFontSize keeps its starting value and the glyphs are scaled: from
                    // 20, the steps 18 and 16 give 0.9 and 0.8. A bitmap font also brings in its
                    // own size, so font size 16 on a font made at 32 gives 0.5 * 0.9 = 0.45 at the
                    // first step.
                    self->mScale = float(ps) / float(self->mFinalFontSize);
                    const int32_t ds = Alive(self->mFont) ? Skarrow_UIFont_get_defaultSize(self->mFont, nullptr) : 1;
                    statics->fontScale =
                        dynamic ? self->mScale : (float(self->mFontSize) / float(ds > 0 ? ds : 1)) * self->mScale;
                }
                // Repeated in every pass because the size or scale has just changed, and the
                // wrapping and measuring that follow must work with the new value.
                Skarrow_PLIXText_Refresh_Boolean(false, nullptr);
                QorvString* wrapped = nullptr;
                const bool fits = Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(self->mText, &wrapped, true,
                                                                                        false, nullptr);
                self->mProcessedText = wrapped;
                if (self->mOverflow == Skarrow_UILabel_Overflow_ShrinkContent && !fits)
                {
                    // Size 3 may still step down to 1 and size 4 to 2, but nothing goes below 1.
                    // At the smallest size the loop ends with the text as wrapped there, even
                    // though it does not fit.
                    if (ps >= 3)
                        continue;
                    break;
                }
                self->mCalculatedSize = Skarrow_PLIXText_MeasureText(self->mProcessedText, nullptr);
                if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely)
                {
                    // The measured width belongs to the draw region, so dividing by rx turns it
                    // into the width of the whole rectangle: 101 measured with rx = 0.5 gives 202.
                    // The minimum width applies before that division, and odd results go up by
                    // one.
                    int32_t w = Skarrow_UIWidget_get_minWidth(AsWidget(self), nullptr);
                    const int32_t pw = HalfEven(self->mCalculatedSize.x);
                    w = pw > w ? pw : w;
                    if (rx != 1.0f)
                        w = HalfEven(float(w) / rx);
                    self->mWidth = Even(w);
                }
                if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely ||
                    self->mOverflow == Skarrow_UILabel_Overflow_ResizeHeight)
                {
                    // Same steps as for the width, but also taken for ResizeHeight, whose width
                    // stays as set.
                    int32_t h = Skarrow_UIWidget_get_minHeight(AsWidget(self), nullptr);
                    const int32_t ph = HalfEven(self->mCalculatedSize.y);
                    h = ph > h ? ph : h;
                    if (ry != 1.0f)
                        h = HalfEven(float(h) / ry);
                    self->mHeight = Even(h);
                }
                if (legacyMode)
                {
                    // The old transform scale has been used up as the font size, so the label
                    // takes the measured size and the scale goes back to 1. Leaving the scale
                    // would enlarge the text a second time.
                    Skarrow_UIWidget_set_width(AsWidget(self), HalfEven(self->mCalculatedSize.x), nullptr);
                    Skarrow_UIWidget_set_height(AsWidget(self), HalfEven(self->mCalculatedSize.y), nullptr);
                    VexelEngine_Transform_set_localScale(Skarrow_UIRect_get_cachedTransform(AsRect(self), nullptr),
                                                         Vector3f(1, 1, 1), nullptr);
                }
                break;
            }
        }
    }
    // A full run loaded the fonts into the shared state and lets go of them again. A nested run
    // must keep them, because ApplyTextSettings and the glyph fill after it still use them.
    if (full)
    {
        statics->bitmapFont = nullptr;
        statics->engineFont = nullptr;
    }
}

// Translates the old line width, line height and shrink flag into an overflow method and a
// rectangle. The legacy layout runs first because it reads those old fields and the transform
// scale.
extern "C" void Skarrow_UILabel_UpgradeLegacySettings(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_UpgradeLegacySettings);
    Skarrow_UILabel_ProcessText_Boolean_Boolean(qorv::codegen::NullCheck(self), true, true, nullptr);
    if (!Alive(self))
        return;
    // Clearing the line limit steers the choice below. With a line width of 200 and an old limit
    // of 3, a shrinking label ends as ShrinkContent at width 200, and one without the flag as
    // ResizeHeight. Without a line width the label becomes ResizeFreely in both cases.
    if (self->mShrinkToFit)
    {
        Skarrow_UILabel_set_overflowMethod(self, Skarrow_UILabel_Overflow_ShrinkContent, nullptr);
        self->mMaxLineCount = 0;
    }
    if (self->mLineWidth != 0)
    {
        Skarrow_UIWidget_set_width(AsWidget(self), self->mLineWidth, nullptr);
        Skarrow_UILabel_set_overflowMethod(self,
                                           self->mMaxLineCount > 0 ? Skarrow_UILabel_Overflow_ResizeHeight
                                                                   : Skarrow_UILabel_Overflow_ShrinkContent,
                                           nullptr);
    }
    else
        Skarrow_UILabel_set_overflowMethod(self, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
    if (self->mLineHeight != 0)
        Skarrow_UIWidget_set_height(AsWidget(self), self->mLineHeight, nullptr);
    if (Alive(self->mFont))
    {
        // The rectangle is raised to the height of at least one line at the font's own size. Using
        // that size as the label's font size makes the bitmap scale mFontSize / d equal to 1, up
        // to the limit of 256 in set_fontSize.
        const int32_t d = Skarrow_UIFont_get_defaultSize(self->mFont, nullptr);
        if (self->mHeight < d)
            Skarrow_UIWidget_set_height(AsWidget(self), d, nullptr);
        Skarrow_UILabel_set_fontSize(self, d, nullptr);
    }
    if (!Alive(self))
        return;
    // The old fields are emptied once translated, so later legacy processing finds no old limits.
    // The collider comes last because it has to match the final size.
    self->mLineWidth = 0;
    self->mLineHeight = 0;
    self->mShrinkToFit = false;
    Skarrow_PLIXTools_UpdateWidgetCollider_VexelEngine_GameObject_Boolean(SkarrowUI::GameObjectOf(self), true, nullptr);
}

extern "C" void Skarrow_UILabel_UpgradeLegacyScale(Label* self, const QorvMethod*)
{
    Skarrow_UILabel_UpgradeLegacySettings(self, nullptr);
}

// Lays the text out at once if there is a font. Otherwise the request flag stays raised, and the
// layout happens once a font has been set.
extern "C" void Skarrow_UILabel_ProcessAndRequest(Label* self, const QorvMethod*)
{
    if (Skarrow_UILabel_get_isValid(qorv::codegen::NullCheck(self), nullptr))
        Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
}

// Loads this label's settings into the text state shared by all labels. It has to run before text
// is wrapped, measured or filled for a label, because another label may have used that state in
// between.
extern "C" void Skarrow_UILabel_ApplyTextSettings(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_ApplyTextSettings);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    qorv::codegen::NullCheck(self);
    const bool dynamic = Alive(self->mTrueTypeFont);
    Skarrow_PLIXText_StaticFields* pt = statics;
    const Vector4f& dr = self->mDrawRegion;
    // Outside ProcessText the naming is direct: the align sizes are the rectangle and the wrap
    // sizes the draw region. It is a lambda because the nested processing below overwrites all
    // four and they must be set again.
    auto setRects = [self, &dr](Skarrow_PLIXText_StaticFields* t) {
        t->alignWidth = self->mWidth;
        t->alignHeight = self->mHeight;
        t->wrapWidth = HalfEven(float(self->mWidth) * (dr.z - dr.x));
        t->wrapHeight = HalfEven(float(self->mHeight) * (dr.w - dr.y));
    };
    pt->fontSize = self->mFinalFontSize;
    pt->fontStyle = self->mFontStyle;
    setRects(pt);
    // A packed font's shader excludes the gradient, and OnFill leaves out the effects for it as
    // well.
    pt->gradientOn = self->mApplyGradient && !Packed(self);
    pt->gradientTopColor = self->mGradientTop;
    pt->gradientBottomColor = self->mGradientBottom;
    pt->parseMarkup = self->mEncoding;
    pt->premultipliedAlpha = self->mPremultiply;
    pt->symbolColouring = self->mSymbols;
    pt->lineLimit = self->mMaxLineCount;
    pt->letterSpacing = Skarrow_UILabel_get_effectiveSpacingX(self, nullptr);
    pt->lineSpacing = Skarrow_UILabel_get_effectiveSpacingY(self, nullptr);
    const int32_t ds = Alive(self->mFont) ? Skarrow_UIFont_get_defaultSize(self->mFont, nullptr) : 1;
    // Uses the mScale left by the last layout, so glyphs are filled at the size the text was
    // shrunk to. The formula must match the one in the shrinking loop, or the drawn text would
    // differ from the measured one.
    pt->fontScale = dynamic ? self->mScale : (float(self->mFontSize) / float(ds > 0 ? ds : 1)) * self->mScale;
    if (Alive(self->mFont))
    {
        Skarrow_UIFont_t* font = self->mFont;
        // A font can hand over to another, which can hand over again. The chain is followed to its
        // end, with a limit of 64 steps so that fonts replacing each other in a ring cannot hang
        // the loop.
        for (int hops = 0; hops < 64 && Alive(Skarrow_UIFont_get_replacement(font, nullptr)); ++hops)
            font = Skarrow_UIFont_get_replacement(font, nullptr);
        if (Skarrow_UIFont_get_isDynamic(font, nullptr))
        {
            // One of the two font fields is always cleared when the other is filled, so a font
            // left by an earlier label cannot be picked up.
            pt->engineFont = Skarrow_UIFont_get_dynamicFont(font, nullptr);
            pt->bitmapFont = nullptr;
        }
        else
        {
            pt->bitmapFont = font;
            pt->engineFont = nullptr;
        }
    }
    else
    {
        pt->engineFont = self->mTrueTypeFont;
        pt->bitmapFont = nullptr;
    }
    const float density = PixelDensity(self, pt);
    pt->densityScale = density;
    // The density may have changed since the last layout, for example through the root's pixel
    // size adjustment. The text is then laid out again with full = false, which neither reloads
    // the settings nor drops the fonts just stored.
    if (self->mDensity != density)
    {
        Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, false, nullptr);
        setRects(statics);
    }
    int32_t align = self->mAlignment;
    if (align == Skarrow_PLIXText_TextAlign_Auto)
    {
        // Automatic alignment follows the horizontal side of the pivot: left pivots align left,
        // right pivots align right, and the three in the middle column centre the text.
        switch (self->mPivot)
        {
        case Skarrow_UIWidget_Pivot_TopLeft:
        case Skarrow_UIWidget_Pivot_Left:
        case Skarrow_UIWidget_Pivot_BottomLeft:
            align = Skarrow_PLIXText_TextAlign_Left;
            break;
        case Skarrow_UIWidget_Pivot_TopRight:
        case Skarrow_UIWidget_Pivot_Right:
        case Skarrow_UIWidget_Pivot_BottomRight:
            align = Skarrow_PLIXText_TextAlign_Right;
            break;
        default:
            align = Skarrow_PLIXText_TextAlign_Center;
            break;
        }
    }
    statics->alignment = align;
    // Comes last because it works from the settings stored above. The loop in ProcessText calls it
    // with false after changing just the size or scale.
    Skarrow_PLIXText_Refresh_Boolean(true, nullptr);
}

extern "C" void Skarrow_UILabel_SetActiveFont(Label* self, VexelEngine_Font_t* fnt, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mActiveTTF != fnt)
        self->mActiveTTF = fnt;
}

// Used when both layout and drawing are affected: it raises the label's flags and then passes the
// change to the widget. It does not lay the text out itself.
extern "C" void Skarrow_UILabel_MarkAsChanged(Label* self, const QorvMethod*)
{
    LayoutChange(qorv::codegen::NullCheck(self));
    Skarrow_UIWidget_MarkAsChanged(AsWidget(self), nullptr);
}

// Lays the text out in a rectangle large enough not to limit it, then takes the measured size. A
// measured width of 61.3 becomes 61 and then 62. The sizes are written directly, so MarkAsChanged
// has to announce them at the end.
extern "C" void Skarrow_UILabel_SizeToContent(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Skarrow_UILabel_get_isValid(self, nullptr))
        return;
    self->mWidth = 100000;
    self->mHeight = 100000;
    Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
    self->mWidth = Even(HalfEven(self->mCalculatedSize.x));
    self->mHeight = Even(HalfEven(self->mCalculatedSize.y));
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

extern "C" void Skarrow_UILabel_MakePixelPerfect(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Skarrow_UILabel_get_isValid(self, nullptr))
    {
        Skarrow_UIWidget_MakePixelPerfect(AsWidget(self), nullptr);
        return;
    }
    VexelEngine_Transform_t* t = Skarrow_UIRect_get_cachedTransform(AsRect(self), nullptr);
    const Vector3f p = VexelEngine_Transform_get_localPosition(t, nullptr);
    // Whole-number positions and a scale of 1 put the label's units on the pixel grid before its
    // size is worked out.
    VexelEngine_Transform_set_localPosition(t, Vector3f(float(HalfEven(p.x)), float(HalfEven(p.y)), float(HalfEven(p.z))),
                                            nullptr);
    VexelEngine_Transform_set_localScale(t, Vector3f(1, 1, 1), nullptr);
    if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely)
    {
        Skarrow_UILabel_SizeToContent(self, nullptr);
        return;
    }
    // The size and overflow method are borrowed for a trial layout. With ResizeHeight the width is
    // kept, so the text wraps as it will later and just the height is open.
    const int32_t w = self->mWidth, h = self->mHeight, m = self->mOverflow;
    if (m != Skarrow_UILabel_Overflow_ResizeHeight)
        self->mWidth = 100000;
    self->mHeight = 100000;
    // Shrink mode is used for the trial because it does not write mWidth or mHeight. In a
    // rectangle this large the text normally fits at its full size, so mCalculatedSize holds its
    // natural extent.
    self->mOverflow = Skarrow_UILabel_Overflow_ShrinkContent;
    Skarrow_UILabel_ProcessText_Boolean_Boolean(self, false, true, nullptr);
    self->mOverflow = m;
    int32_t minX = HalfEven(self->mCalculatedSize.x), minY = HalfEven(self->mCalculatedSize.y);
    const int32_t mw = Skarrow_UIWidget_get_minWidth(AsWidget(self), nullptr);
    const int32_t mh = Skarrow_UIWidget_get_minHeight(AsWidget(self), nullptr);
    minX = Even(minX > mw ? minX : mw);
    minY = Even(minY > mh ? minY : mh);
    // The rectangle only grows. A label of 120 by 20 whose text needs 150 by 34 becomes 150 by 34;
    // one needing 90 by 14 stays at 120 by 20.
    self->mWidth = w > minX ? w : minX;
    self->mHeight = h > minY ? h : minY;
    Skarrow_UILabel_MarkAsChanged(self, nullptr);
}

// --- Geometry ----------------------------------------------------------------------------------

extern "C" Vector2f Skarrow_UILabel_ApplyPivotOffset(Label* self, Vector3List* verts, int32_t start,
                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(verts);
    const Vector2f po = Skarrow_UIWidget_get_pivotOffset(AsWidget(self), nullptr);
    const float w = float(self->mWidth), h = float(self->mHeight);
    const float fx = float(HalfEven(Lerp01(0.0f, -w, po.x)));
    // The two terms add up to the text height times (1 - po.y), so the rectangle's height cancels
    // out. With h = 40, a text height of 30 and po.y = 0.5 they are 20 and -5, giving 15. Rounding
    // keeps glyphs on whole units.
    const float fy = float(HalfEven(Lerp01(h, 0.0f, po.y) + Lerp01(self->mCalculatedSize.y - h, 0.0f, po.y)));
    for (int32_t i = start; i < verts->count; ++i)
    {
        Vector3f& v = At<Vector3f>(verts->items, i);
        v.x += fx;
        v.y += fy;
    }
    return Vector2f(fx, fy);
}

// Turns the vertices from start up to end into the effect and appends an unmoved copy of the text
// after them. Vertices are drawn in list order, so the appended text covers its shadow. All three
// lists must hold an entry for every index in the range.
extern "C" void Skarrow_UILabel_ApplyShadow(Label* self, Vector3List* verts, Vector2List* uvs, Color32List* cols,
                                            int32_t start, int32_t end, float x, float y, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const bool pma = BitmapPMA(self);
    ColorRGBAf c = self->mEffectColor;
    c.a *= self->finalAlpha;
    const ColorRGBA32 c32 = ToColor32(pma ? ApplyPMA(c) : c);
    for (int32_t i = start; i < end; ++i)
    {
        // Taken by value because the Adds below may move the lists' storage. The originals are
        // then looked up again by index before they are changed.
        const Vector3f v = At<Vector3f>(verts->items, i);
        const Vector2f u = At<Vector2f>(uvs->items, i);
        const ColorRGBA32 k = At<ColorRGBA32>(cols->items, i);
        Skarrow_BufferList_1_Add_VexelEngine_Vector3(verts, v, nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Vector2(uvs, u, nullptr);
        Skarrow_BufferList_1_Add_VexelEngine_Color32(cols, k, nullptr);
        Vector3f& moved = At<Vector3f>(verts->items, i);
        moved.x += x;
        moved.y += y;
        ColorRGBA32& col = At<ColorRGBA32>(cols->items, i);
        // Fully opaque vertices share one colour converted in advance. Others scale the effect's
        // alpha by their own, so faded glyphs get faded shadows: effect alpha 0.5 on a vertex
        // alpha of 128 gives about 0.25. Premultiplying has to follow this scaling.
        if (col.a == 255)
        {
            col = c32;
        }
        else
        {
            ColorRGBAf fc = c;
            fc.a = c.a * (float(col.a) / 255.0f);
            col = ToColor32(pma ? ApplyPMA(fc) : fc);
        }
    }
}

// Appends the label's glyphs to the lists, places them around the pivot and adds the effect
// layers. All steps after the fill work on the range that begins at start, as the lists may
// already hold other geometry.
extern "C" void Skarrow_UILabel_OnFill(Label* self, Vector3List* verts, Vector2List* uvs, Color32List* cols,
                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_OnFill);
    Skarrow_PLIXText_StaticFields* const statics = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(verts);
    if (!Skarrow_UILabel_get_isValid(self, nullptr))
        return;
    const int32_t start = verts->count;
    ColorRGBAf c = self->mColor;
    // Replaces the colour's alpha rather than multiplying by it.
    c.a = self->finalAlpha;
    if (BitmapPMA(self))
        c = ApplyPMA(c);
    // The text must be fetched before the settings are loaded. Fetching may run a full layout,
    // which clears the shared fonts at its end, and the fill below would then find none.
    QorvString* t = Skarrow_UILabel_get_processedText(self, nullptr);
    Skarrow_UILabel_ApplyTextSettings(self, nullptr);
    statics->tint = c;
    Skarrow_PLIXText_FillGeometry(t, verts, uvs, cols, nullptr);
    // Releases the fonts from the shared state, as a full ProcessText run does.
    statics->bitmapFont = nullptr;
    statics->engineFont = nullptr;
    Skarrow_UILabel_ApplyPivotOffset(self, verts, start, nullptr);
    // For a packed font the fill ends here, before the effect layers and the onPostFill call.
    if (Packed(self))
        return;
    int32_t offset = start;
    int32_t end = verts->count;
    const float dx = self->mEffectDistance.x, dy = self->mEffectDistance.y;
    const int32_t style = self->mEffectStyle;
    if (style != Skarrow_UILabel_Effect_None && uvs != nullptr && cols != nullptr)
    {
        // After this pass the first range holds the shadow and the text is the copy behind it.
        // With 40 vertices from index 0, 0 to 39 are the shadow and 40 to 79 the text.
        Skarrow_UILabel_ApplyShadow(self, verts, uvs, cols, offset, end, dx, -dy, nullptr);
        if (style == Skarrow_UILabel_Effect_Outline || style == Skarrow_UILabel_Effect_Outline8)
        {
            // Together with the first shadow at (dx, -dy), the first three entries complete the
            // four diagonals of Outline. The last four add the straight directions for Outline8.
            const float layers[7][2] = {{-dx, dy}, {dx, dy}, {-dx, -dy}, {-dx, 0}, {dx, 0}, {0, dy}, {0, -dy}};
            const int32_t count = style == Skarrow_UILabel_Effect_Outline8 ? 7 : 3;
            for (int32_t i = 0; i < count; ++i)
            {
                // Moves the range on to the newest copy of the text, which becomes the next layer
                // while another copy is appended. Starting with 40 vertices, Outline ends with 5 *
                // 40 = 200 and Outline8 with 9 * 40 = 360.
                offset = end;
                end = verts->count;
                Skarrow_UILabel_ApplyShadow(self, verts, uvs, cols, offset, end, layers[i][0], layers[i][1],
                                            nullptr);
            }
        }
    }
    // The callback receives the start of the range used by the last effect pass, or start itself
    // when no effect was drawn.
    if (Alive(self) && self->onPostFill != nullptr)
        Skarrow_UIWidget_OnPostFillCallback_Invoke(self->onPostFill, AsWidget(self), offset, verts, uvs, cols,
                                                   nullptr);
}

// --- Lifecycle ---------------------------------------------------------------------------------

extern "C" void Skarrow_UILabel_OnInit(Label* self, const QorvMethod*)
{
    Skarrow_UIWidget_OnInit(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_UILabel_SetActiveFont(self, self->mTrueTypeFont, nullptr);
}

extern "C" void Skarrow_UILabel_OnStart(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_OnStart);
    Skarrow_UIWidget_OnStart(AsWidget(qorv::codegen::NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Old settings are converted once: the float line width moves to the integer field and is then
    // cleared, so a second start would not convert it again.
    if (self->mMaxLineWidth > 0.0f)
    {
        self->mLineWidth = HalfEven(self->mMaxLineWidth);
        self->mMaxLineWidth = 0.0f;
    }
    if (!self->mMultiline)
    {
        // mMultiline goes back to true after the conversion, so a limit set later by code is not
        // overwritten with 1.
        self->mMaxLineCount = 1;
        self->mMultiline = true;
    }
    VexelEngine_Material_t* mat = Skarrow_UILabel_get_material(self, nullptr);
    // Must be known before the processing below, because ApplyTextSettings passes it on to the
    // text state.
    self->mPremultiply =
        Alive(mat) && SkarrowBasicSprite::IsPremultipliedShader(qorv::codegen::CallMethod<VexelEngine_Shader_t*>(
                          QORV_METHOD("VexelEngine.Material::get_shader"), mat));
    Skarrow_UILabel_ProcessAndRequest(self, nullptr);
}

// When anchors fix the height or the whole rectangle, a label cannot size itself as well, so it
// changes over to shrinking its text. The change is made before the base class applies the
// anchors, since the isAnchored getters depend on the overflow method.
extern "C" void Skarrow_UILabel_OnAnchor(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeHeight)
    {
        if (self->topAnchor != nullptr && self->bottomAnchor != nullptr && Alive(self->topAnchor->target) &&
            Alive(self->bottomAnchor->target))
            self->mOverflow = Skarrow_UILabel_Overflow_ShrinkContent;
    }
    else if (self->mOverflow == Skarrow_UILabel_Overflow_ResizeFreely &&
             Skarrow_UIRect_get_isFullyAnchored(AsRect(self), nullptr))
    {
        self->mOverflow = Skarrow_UILabel_Overflow_ShrinkContent;
    }
    Skarrow_UIWidget_OnAnchor(AsWidget(self), nullptr);
}

extern "C" void Skarrow_UILabel_OnEnable(Label* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_OnEnable);
    Skarrow_UIRect_OnEnable(AsRect(qorv::codegen::NullCheck(self)), nullptr);
    // One handler object, registered once per process, serves every label.
    auto* statics = Skarrow_UILabel_Statics(QORV_CLASS("Skarrow.UILabel"));
    if (statics->sFontRebuiltHandler != nullptr)
        return;
    using Handler = VexelEngine_Events_EventAction_1_VexelEngine_Font_t;
    auto* handler = qorv::codegen::New<Handler>(QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.Font>"));
    // The handler has no target object because OnFontChanged is static and looks up the labels
    // itself. It therefore does not tie the font event to the label that happened to be enabled
    // first.
    VexelEngine_Events_EventAction_1_ctor_VexelEngine_Font(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UILabel::OnFontChanged")), nullptr);
    statics->sFontRebuiltHandler = handler;
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Font::add_textureRebuilt"), handler);
}

// Runs when an engine font has rebuilt its texture, which makes the glyph coordinates in existing
// geometry stale. Active labels using that font, directly or through a bitmap font object, ask for
// their glyphs again and then rejoin their panels.
extern "C" void Skarrow_UILabel_OnFontChanged(VexelEngine_Font_t* font, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UILabel_OnFontChanged);
    if (!Alive(font))
        return;
    QorvArray* found = qorv::codegen::CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")));
    const int32_t n = found != nullptr ? qorv::codegen::ArrayLength(found) : 0;
    // Every glyph is requested before any label rebuilds, so no rebuild reads a texture that a later
    // request would rebuild again.
    for (int32_t i = 0; i < n; ++i)
    {
        auto* label = qorv::codegen::ArrayElement<Label*>(found, i);
        if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(label),
                                                               nullptr) ||
            Skarrow_UILabel_get_trueTypeFont(label, nullptr) != font)
            continue;
        // Uses the size left by the last layout, so a crisp label that was shrunk requests the
        // glyphs it really draws. A missing text is passed as an empty string.
        qorv::codegen::CallMethod<void>(
            QORV_METHOD("VexelEngine.Font::RequestCharactersInTexture(System.String,System.Int32,VexelEngine.FontStyle)"),
            font, label->mText != nullptr ? label->mText : qorv::codegen::NewString(""), label->mFinalFontSize,
            label->mFontStyle);
        // Requesting glyphs calls into the engine, so the font is checked again before it is used
        // for the next label.
        if (!Alive(font))
            return;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        auto* label = qorv::codegen::ArrayElement<Label*>(found, i);
        // The test is repeated because a label's state may have changed since the first loop, for
        // instance while an earlier label was rejoining its panel.
        if (!Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(label),
                                                               nullptr) ||
            Skarrow_UILabel_get_trueTypeFont(label, nullptr) != font)
            continue;
        // Leaving and rejoining the panel makes the label take part afresh with the new texture.
        // It is checked in between, since it could be gone after being removed.
        Skarrow_UIWidget_RemoveFromPanel(AsWidget(label), nullptr);
        if (Alive(label))
            Skarrow_UIWidget_CreatePanel(AsWidget(label), nullptr);
    }
}

extern "C" void Skarrow_UILabel_OnDisable(Label* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Lets go of the active font before the base class runs its own disabling. mTrueTypeFont keeps
    // its value, so the font setting survives.
    Skarrow_UILabel_SetActiveFont(self, nullptr, nullptr);
    Skarrow_UIWidget_OnDisable(AsWidget(self), nullptr);
}
