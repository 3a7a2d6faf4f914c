// Skarrow.ItemTag (ItemTag.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/ItemTag.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/String.h"
#include "Skarrow/ItemTag.usages.h"

using qorv::codegen::NullCheck;

namespace ItemTagSteps
{
// The palette entries of a tag look, in the order background, tag, tag outline, amount, secondary.
struct TagColours
{
    // These are palette indices, which PaletteColour resolves at the time of painting. The tables
    // below fill the fields by position, so their order here must match the columns there.
    int32_t background, tag, outline, amount, secondary;
};
// Kinds 1 to 4, then the one set of kinds 5 to 10.
constexpr TagColours kKindColours[4] = {
    {30, 31, 32, 33, 34}, {35, 36, 37, 38, 39}, {40, 41, 42, 43, 44}, {45, 46, 47, 48, 49}};
constexpr TagColours kSharedColours = {50, 51, 52, 53, 54};
// The lead-in of the amount (ItemTag.AmountTextId).
constexpr int32_t kAmountTextId = 1048;
// The tag and secondary text ids of kinds 1 to 4.
constexpr int32_t kTagTexts[4] = {1212, 1213, 1214, 1215};
// Both text tables are read at kind - 1, so kind 2 takes tag text 1213 and secondary text 1049.
constexpr int32_t kSecondaryTexts[4] = {1216, 1049, 1050, 1051};

// Scales each byte channel to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
ColorRGBAf PaletteColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// W must be a widget type. The cast accepts any pointer, so the compiler won't catch a wrong one.
template <class W> void Paint(W* widget, int32_t colour)
{
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), PaletteColour(colour), nullptr);
}

// Switches the whole game object of the widget, so anything else on that object or below it goes
// with it.
template <class W> void SetShown(W* widget, bool shown)
{
    if (SkarrowUI::Alive(widget))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(widget), shown, nullptr);
}

void Colour(Skarrow_ItemTag_t* self, const TagColours& colours)
{
    Paint(self->background, colours.background);
    Paint(self->tagLabel, colours.tag);
    // The outline colour is set on the label itself and not through Paint, so it needs its own
    // check for a missing label.
    if (SkarrowUI::Alive(self->tagLabel))
        Skarrow_UILabel_set_effectColor(self->tagLabel, PaletteColour(colours.outline), nullptr);
    Paint(self->amountLabel, colours.amount);
    Paint(self->secondaryLabel, colours.secondary);
}

// A negative amount gives an empty text, while zero is shown as a number. For 3 the result is the
// lead-in followed by " 3".
QorvString* AmountText(int32_t amount)
{
    if (amount < 0)
        return qorv::codegen::NewString("");
    QorvString* prefix = Skarrow_Strings_Get(kAmountTextId, nullptr);
    const std::string number = " " + std::to_string(amount);
    return System_String_Concat_String_String(prefix, qorv::codegen::NewString(number.c_str()), nullptr);
}
} // namespace ItemTagSteps

extern "C" void Skarrow_ItemTag_ctor(Skarrow_ItemTag_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_ItemTag_SetTag(Skarrow_ItemTag_t* self, int32_t kind, int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemTag_SetTag);
    namespace steps = ItemTagSteps;
    NullCheck(self);
    // An earlier call with a kind from 5 to 10 may have hidden the label, so each call starts by
    // showing it again.
    steps::SetShown(self->tagLabel, true);
    if (kind >= 1 && kind <= 4)
    {
        steps::SetText(self->tagLabel, Skarrow_Strings_Get(steps::kTagTexts[kind - 1], nullptr));
        steps::SetText(self->secondaryLabel, Skarrow_Strings_Get(steps::kSecondaryTexts[kind - 1], nullptr));
        steps::Colour(self, steps::kKindColours[kind - 1]);
    }
    else if (kind >= 5 && kind <= 10)
    {
        steps::SetShown(self->tagLabel, false);
        steps::SetText(self->secondaryLabel, qorv::codegen::NewString(""));
        steps::Colour(self, steps::kSharedColours);
    }
    else
    {
        // A kind outside 1 to 10 clears the texts but leaves the colours of the previous call. Its
        // amount is still written below.
        steps::SetText(self->tagLabel, qorv::codegen::NewString(""));
        steps::SetText(self->secondaryLabel, qorv::codegen::NewString(""));
    }
    // Kind 1 carries no amount, so the value passed in is ignored for it. Each other kind, unknown
    // ones included, shows the label, which also undoes an earlier call with kind 1.
    if (kind == 1)
    {
        steps::SetText(self->amountLabel, qorv::codegen::NewString(""));
        steps::SetShown(self->amountLabel, false);
    }
    else
    {
        steps::SetText(self->amountLabel, steps::AmountText(amount));
        steps::SetShown(self->amountLabel, true);
    }
    // The secondary label ends up hidden for every kind, whatever text and colour it was given
    // above.
    steps::SetShown(self->secondaryLabel, false);
}
