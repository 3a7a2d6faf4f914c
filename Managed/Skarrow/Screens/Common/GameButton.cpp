// Skarrow.GameButton (GameButton.decl). Colours pass between bytes and floats by 255. The look
// operations take the colours first when the button has not (a copy of a prefab starts without).
#include <algorithm>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ButtonColorScheme.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/GameButton.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowGameButtonBodies
{
// Drives a button's look and clickability from a colour scheme over a main widget and an optional
// second one. Init takes the scheme's colours and records the main widget's resulting colour as
// normalColor, which the enable, press, reset and restore paths return to. Enabling, disabling and
// selecting write colours at once and switch the collider, while pressing and resetting go through
// tweens. The lock stops only the first group, and the behaviour's enabled flag stops only the
// second.
constexpr int kPressedDarkening = 30;

ColorRGBAf ToFloat(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Adding 0.5 before the cut to int rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The
// clamp comes before the narrowing, so 1.2 ends at 255 instead of wrapping round.
ColorRGBA32 ToBytes(ColorRGBAf c)
{
    auto byte = [](float v) { return uint8_t(std::clamp(int(v * 255.0f + 0.5f), 0, 255)); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Works in int so that a dark channel stops at 0 instead of wrapping: 200 becomes 170 and 20
// becomes 0. Alpha is kept, so a pressed button stays as opaque as before.
ColorRGBA32 Darkened(ColorRGBA32 c)
{
    auto lower = [](uint8_t v) { return uint8_t(std::max(0, int(v) - kPressedDarkening)); };
    return ColorRGBA32(lower(c.r), lower(c.g), lower(c.b), c.a);
}

bool Enabled(Skarrow_GameButton_t* self)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr);
}

void SetWidgetColor(Skarrow_UIWidget_t* widget, ColorRGBA32 colour)
{
    Skarrow_UIWidget_set_color(NullCheck(widget), ToFloat(colour), nullptr);
}

// A dead or absent behaviour is skipped, so callers can pass optional parts such as the second
// widget unchecked.
void SetBehaviour(void* behaviour, bool enabled)
{
    if (SkarrowUI::Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), enabled,
                                                  nullptr);
}

// The collider is looked up on each call rather than cached, and a button without one simply skips
// the step.
void SetCollider(Skarrow_GameButton_t* self, QorvClass* colliderClass, bool enabled)
{
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, colliderClass);
    if (SkarrowUI::Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, enabled, nullptr);
}

void Tween(Skarrow_UIWidget_t* widget, float duration, ColorRGBAf colour)
{
    Skarrow_TweenColor_Begin(SkarrowUI::GameObjectOf(NullCheck(widget)), duration, colour, nullptr);
}
} // namespace SkarrowGameButtonBodies

extern "C" void Skarrow_GameButton_ctor(Skarrow_GameButton_t* self, const QorvMethod*)
{
    NullCheck(self)->duration = 0.1f;
}

// Runs Init at most once through this path; SetScheme calls Init directly to take colours again.
extern "C" void Skarrow_GameButton_EnsureInit(Skarrow_GameButton_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->initialised)
        Skarrow_GameButton_Init(self, nullptr);
}

extern "C" void Skarrow_GameButton_Init(Skarrow_GameButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameButton_Init);
    using namespace SkarrowGameButtonBodies;
    // Set before the work, so an EnsureInit reached while Init is running does not start it a
    // second time.
    NullCheck(self)->initialised = true;
    // The source object is only a fallback: a main widget that is already alive is kept.
    if (!SkarrowUI::Alive(self->mainWidget) && SkarrowUI::Alive(self->source))
        self->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            self->source, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr));
    const Skarrow_ButtonColorScheme_t scheme = Skarrow_ColorPalette_GetScheme(
        self->scheme, reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
    self->secondColor = scheme.light;
    self->darkColor = scheme.dark;
    self->disabledColor = scheme.disabled;
    self->mainColor = scheme.main;
    // Must come before normalColor is read below. With a main colour in the scheme, that colour
    // becomes the normal one; without it, whatever the widget shows now does.
    if (self->mainColor.hasValue)
        SetWidgetColor(self->mainWidget, self->mainColor.value);
    self->normalColor = ToBytes(Skarrow_UIWidget_get_color(NullCheck(self->mainWidget), nullptr));
    if (SkarrowUI::Alive(self->secondWidget))
    {
        SetBehaviour(self->secondWidget, true);
        if (self->secondColor.hasValue)
            SetWidgetColor(self->secondWidget, self->secondColor.value);
    }
}

// Init runs even if the button already has its colours, since they belong to the previous style.
// The released state is then applied, which has no effect while the behaviour is disabled.
extern "C" void Skarrow_GameButton_SetScheme(Skarrow_GameButton_t* self, int32_t style, const QorvMethod*)
{
    NullCheck(self)->scheme = style;
    Skarrow_GameButton_Init(self, nullptr);
    Skarrow_GameButton_SetPressed(self, false, nullptr);
}

extern "C" void Skarrow_GameButton_EnableButton(Skarrow_GameButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameButton_EnableButton);
    using namespace SkarrowGameButtonBodies;
    // A button copied from a prefab has not taken its colours yet.
    Skarrow_GameButton_EnsureInit(NullCheck(self), nullptr);
    // Checked after EnsureInit, so even a locked button has its colours taken before the call
    // returns.
    if (self->locked)
        return;
    SetCollider(self, QORV_CLASS("VexelEngine.Collider"), true);
    SetWidgetColor(self->mainWidget, self->normalColor);
    if (SkarrowUI::Alive(self->secondWidget))
    {
        if (self->secondColor.hasValue)
            SetWidgetColor(self->secondWidget, self->secondColor.value);
        SetBehaviour(self->secondWidget, true);
    }
}

extern "C" void Skarrow_GameButton_DisableButton(Skarrow_GameButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameButton_DisableButton);
    using namespace SkarrowGameButtonBodies;
    Skarrow_GameButton_EnsureInit(NullCheck(self), nullptr);
    if (self->locked)
        return;
    SetCollider(self, QORV_CLASS("VexelEngine.Collider"), false);
    SetBehaviour(self->secondWidget, false);
    // Without a disabled colour in the scheme, the main widget keeps its present colour and only
    // the collider and second widget change.
    if (self->disabledColor.hasValue)
        SetWidgetColor(self->mainWidget, self->disabledColor.value);
}

extern "C" void Skarrow_GameButton_ShowSelected(Skarrow_GameButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameButton_ShowSelected);
    using namespace SkarrowGameButtonBodies;
    if (NullCheck(self)->locked)
        return;
    SetCollider(self, QORV_CLASS("VexelEngine.Collider"), false);
    SetBehaviour(self->secondaryBehaviour, false);
    // The selected colour is optional and comes from the button's own fields, not from the scheme.
    if (self->hasSelectedColor && SkarrowUI::Alive(self->mainWidget))
        SetWidgetColor(self->mainWidget, self->selectedColor);
}

extern "C" bool Skarrow_GameButton_get_IsLocked(Skarrow_GameButton_t* self, const QorvMethod*)
{
    return NullCheck(self)->locked;
}

// Changes no colour or collider itself; it only decides whether later enable, disable and select
// calls take effect.
extern "C" void Skarrow_GameButton_set_IsLocked(Skarrow_GameButton_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->locked = value;
}

// Pressing darkens the main widget and hides the second one; releasing brings both back. Neither
// the collider nor the lock is touched or consulted.
extern "C" void Skarrow_GameButton_SetPressed(Skarrow_GameButton_t* self, bool pressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameButton_SetPressed);
    using namespace SkarrowGameButtonBodies;
    if (!Enabled(NullCheck(self)))
        return;
    Skarrow_GameButton_EnsureInit(self, nullptr);
    const float duration = self->duration;
    if (SkarrowUI::Alive(self->secondWidget))
    {
        // With a colour of its own the second widget fades by alpha, keeping its red, green and
        // blue. Without one there is no colour to tween to, so its whole game object is switched
        // off while pressed.
        if (self->secondColor.hasValue)
        {
            ColorRGBAf colour = ToFloat(self->secondColor.value);
            if (pressed)
                colour.a = 0.0f;
            Tween(self->secondWidget, duration, colour);
        }
        else
            VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(self->secondWidget), !pressed, nullptr);
    }
    // The tweens and activations above run script code: the button is checked again.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(self->mainWidget))
        return;
    // Darkening starts from the stored normalColor, not the colour on screen, so repeated presses
    // do not add up.
    Tween(self->mainWidget, duration, ToFloat(pressed ? Darkened(self->normalColor) : self->normalColor));
}

extern "C" void Skarrow_GameButton_OnPress(Skarrow_GameButton_t* self, bool pressed, const QorvMethod*)
{
    Skarrow_GameButton_SetPressed(self, pressed, nullptr);
}

extern "C" void Skarrow_GameButton_ResetColors(Skarrow_GameButton_t* self, const QorvMethod*)
{
    using namespace SkarrowGameButtonBodies;
    if (!Enabled(NullCheck(self)))
        return;
    Skarrow_GameButton_EnsureInit(self, nullptr);
    if (SkarrowUI::Alive(self->secondWidget) && self->secondColor.hasValue)
        Tween(self->secondWidget, self->duration, ToFloat(self->secondColor.value));
    // The button is checked again because the first tween may have run script code.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->mainWidget))
        Tween(self->mainWidget, self->duration, ToFloat(self->normalColor));
}

extern "C" void Skarrow_GameButton_RestoreIfTinted(Skarrow_GameButton_t* self, const QorvMethod*)
{
    using namespace SkarrowGameButtonBodies;
    Skarrow_GameButton_EnsureInit(NullCheck(self), nullptr);
    // Comparing bytes ignores float differences that round away. Any other colour, such as the
    // disabled one, leads to EnableButton, which also turns the collider back on unless the button
    // is locked.
    if (ToBytes(Skarrow_UIWidget_get_color(NullCheck(NullCheck(self)->mainWidget), nullptr)) != self->normalColor)
        Skarrow_GameButton_EnableButton(self, nullptr);
}
