// The buttons and their companions (UIButtons.decl). Message handlers read the event system's
// interaction state (UICamera) and start tweens; only UIButton.OnClick runs script code (the click
// list), after which it touches nothing but the class-wide `current`, restored even on a raise.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/TweenRotation.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/UI2DSprite.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonActivate.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UIButtonOffset.h"
#include "Skarrow/UIButtonRotation.h"
#include "Skarrow/UIButtonScale.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UIWidgetContainer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/Light.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIButtons.usages.h"

namespace
{
using SkarrowUI::Alive;
using Color = Skarrow_UIButtonColor_t;
using Button = Skarrow_UIButton_t;
using State = int32_t;

// The cast is unchecked, so T must be a managed type derived from Behaviour. The helper serves
// buttons, tweens and 2D colliders alike; the 3D collider has its own enabled accessors and must
// not be passed here.
template <class T> bool BehaviourEnabled(T* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}

template <class T> void SetBehaviourEnabled(T* b, bool enabled)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), enabled, nullptr);
}

// Null and zero length count as the same, namely no sprite name given.
bool Empty(QorvString* s)
{
    return s == nullptr || qorv::codegen::StringView(s).empty();
}

// Compares contents, not references, so two string objects with equal text match. Null matches
// only null: null against a zero-length string is false, which is why callers that treat both as
// missing ask Empty first.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The result is null when there is no current touch, so callers must test it before reading
// pressed or current.
Skarrow_UICamera_MouseOrTouch_t* CurrentTouch(QorvClass* cameraClass)
{
    return Skarrow_UICamera_Statics(cameraClass)->currentTouch;
}

// Takes void* so every button class can use it, but the pointer must be a Component, since the
// cast is not checked.
bool Highlighted(void* component)
{
    return Skarrow_UICamera_IsHighlighted(SkarrowUI::GameObjectOf(static_cast<VexelEngine_Component_t*>(component)),
                                          nullptr);
}

// Goes through the virtual slot, so a subclass can give its own meaning to enabled. The colour
// handlers ask this and not the plain component flag.
bool IsEnabled(Color* self)
{
    return qorv::codegen::CallVirtual<bool>(self, Skarrow_UIButtonColor_get_isEnabled_Slot);
}

void Init(Color* self)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIButtonColor_OnInit_Slot);
}

// A failed OnInit resets mInitDone, so a button that found nothing to colour tries again at each
// call that comes through here.
void InitIfNeeded(Color* self)
{
    if (!self->mInitDone)
        Init(self);
}

void SetStateVirtual(Color* self, State state, bool instant)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIButtonColor_SetState_Slot, state, instant);
}

void HoverVirtual(Color* self, bool over)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIButtonColor_OnHover_Slot, over);
}

void PressVirtual(Color* self, bool pressed)
{
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIButtonColor_OnPress_Slot, pressed);
}

using SkarrowTools::CurrentScope;

// Every UIButton on the object goes to Normal or Disabled.
void SetButtonsState(Button* self, bool enabled, QorvClass* buttonClass)
{
    // The list comes from the object self sits on, so it includes self. All buttons there share
    // the collider that was just switched, so each must show the same state; with instant false
    // their colours fade over.
    QorvArray* buttons = VexelEngine_Component_GetComponents_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(buttonClass), nullptr);
    for (int32_t i = 0; buttons != nullptr && i < qorv::codegen::ArrayLength(buttons); ++i)
    {
        auto* b = qorv::codegen::ArrayElement<Color*>(buttons, i);
        if (Alive(b))
            SetStateVirtual(b, enabled ? Skarrow_UIButtonColor_State_Normal : Skarrow_UIButtonColor_State_Disabled,
                            false);
    }
}

// For the offset, rotation and scale companions, whose tweenTarget is a component, while the tween
// Begin calls want its game object. Start fills an unset tweenTarget and so must come first.
template <class T> VexelEngine_GameObject_t* TargetObject(T* self)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self->tweenTarget),
                                                        nullptr);
}

// Multiplies per axis, so a factor of 1 leaves that axis alone and a factor of 0 flattens it.
Vector3f Times(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// The cast to the tweener base is unchecked, so T must be one of the tween classes. A null tween
// is skipped.
template <class T> void EaseInOut(T* tween)
{
    if (tween != nullptr)
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->method_ = Skarrow_UITweener_Method_EaseInOut;
}
} // namespace

// UIWidgetContainer

extern "C" void Skarrow_UIWidgetContainer_ctor(Skarrow_UIWidgetContainer_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// UIButtonColor

extern "C" void Skarrow_UIButtonColor_ctor(Color* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The divisions bring 0 to 255 channel values into the 0 to 1 range: 225 becomes about 0.88,
    // 200 about 0.78 and 150 about 0.59.
    self->hover = ColorRGBAf(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    self->pressed = ColorRGBAf(183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f);
    self->disabledColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    self->duration = 0.2f;
    // White stands in for both colours until OnInit reads the real one from the target.
    self->mStartingColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->mDefaultColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// The base meaning is just the component's own flag; UIButton adds a collider test in its version.
extern "C" bool Skarrow_UIButtonColor_get_isEnabled(Color* self, const QorvMethod*)
{
    return BehaviourEnabled(qorv::codegen::NullCheck(self));
}

extern "C" void Skarrow_UIButtonColor_set_isEnabled(Color* self, bool value, const QorvMethod*)
{
    SetBehaviourEnabled(qorv::codegen::NullCheck(self), value);
}

// Finds what the button colours and remembers its present colour as the default. It looks for a
// widget first, then a renderer's material, then a light. If it runs after a tween has started, it
// would take the tinted colour as the default, so it must come before the first state change.
extern "C" void Skarrow_UIButtonColor_OnInit(Color* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonColor_OnInit);
    qorv::codegen::NullCheck(self);
    self->mInitDone = true;
    if (!Alive(self->tweenTarget))
        self->tweenTarget = SkarrowUI::GameObjectOf(self);
    VexelEngine_GameObject_t* target = self->tweenTarget;
    self->mWidget = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        target, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr));
    if (Alive(self->mWidget))
        self->mDefaultColor = Skarrow_UIWidget_get_color(self->mWidget, nullptr);
    else
    {
        auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            target, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr));
        auto* light = reinterpret_cast<VexelEngine_Light_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            target, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Light")), nullptr));
        VexelEngine_Material_t* material = Alive(renderer) ? VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr)
                                                           : nullptr;
        if (Alive(material))
            self->mDefaultColor = VexelEngine_Material_get_color(material, nullptr);
        else if (Alive(light))
            self->mDefaultColor = VexelEngine_Light_get_color(light, nullptr);
        else
        {
            // With nothing to colour, the target is cleared, so handlers that test tweenTarget do
            // nothing. The flag is taken back as well, and the next attempt starts again from the
            // button's own object.
            self->tweenTarget = nullptr;
            self->mInitDone = false;
            return;
        }
    }
    // Kept apart from mDefaultColor, which set_defaultColor may overwrite, so that
    // ResetDefaultColor has the first colour to return to.
    self->mStartingColor = self->mDefaultColor;
}

// Records the state and recolours only when it differs from the last one, so repeated hover or
// drag messages do not restart a running tween.
extern "C" void Skarrow_UIButtonColor_SetState(Color* self, State state, bool instant, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!self->mInitDone)
    {
        // OnInit is called through its slot, so a subclass can fill its own fields before the
        // state is applied. If it fails, the state is still recorded below, but UpdateColor finds
        // no target and leaves without a tween.
        self->mInitDone = true;
        Init(self);
    }
    if (self->mState != state)
    {
        self->mState = state;
        Skarrow_UIButtonColor_UpdateColor(self, instant, nullptr);
    }
}

// Starts a tween towards the colour of mState. Normal, and any value without a case, uses
// mDefaultColor.
extern "C" void Skarrow_UIButtonColor_UpdateColor(Color* self, bool instant, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->tweenTarget))
        return;
    ColorRGBAf c = self->mDefaultColor;
    switch (self->mState)
    {
        case Skarrow_UIButtonColor_State_Hover: c = self->hover; break;
        case Skarrow_UIButtonColor_State_Pressed: c = self->pressed; break;
        case Skarrow_UIButtonColor_State_Disabled: c = self->disabledColor; break;
        default: break;
    }
    Skarrow_TweenColor_t* tc = Skarrow_TweenColor_Begin(self->tweenTarget, self->duration, c, nullptr);
    // Begin has already started the fade, so an instant change jumps to the tween's end value and
    // switches the tween off, or it would go on writing the colour.
    if (instant && Alive(tc))
    {
        Skarrow_TweenColor_set_value(tc, tc->to, nullptr);
        SetBehaviourEnabled(tc, false);
    }
}

extern "C" int32_t Skarrow_UIButtonColor_get_state(Color* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mState;
}

// Takes the virtual path, so on a UIButton this changes the sprite as well as the colour, and
// never instantly.
extern "C" void Skarrow_UIButtonColor_set_state(Color* self, State value, const QorvMethod*)
{
    SetStateVirtual(qorv::codegen::NullCheck(self), value, false);
}

extern "C" ColorRGBAf Skarrow_UIButtonColor_get_defaultColor(Color* self, const QorvMethod*)
{
    InitIfNeeded(qorv::codegen::NullCheck(self));
    return self->mDefaultColor;
}

// Stores a new default and makes a button that shows it fade to it.
extern "C" void Skarrow_UIButtonColor_set_defaultColor(Color* self, ColorRGBAf value, const QorvMethod*)
{
    InitIfNeeded(qorv::codegen::NullCheck(self));
    self->mDefaultColor = value;
    const State s = self->mState;
    // SetState ignores an unchanged state, so the state is first set to Disabled to make it look
    // changed. A Normal button goes to Disabled and back to Normal, which starts a tween to the
    // new value. A button that is Disabled starts none, and needs none, since disabledColor does
    // not depend on the default.
    self->mState = Skarrow_UIButtonColor_State_Disabled;
    SetStateVirtual(self, s, false);
}

extern "C" void Skarrow_UIButtonColor_ResetDefaultColor(Color* self, const QorvMethod*)
{
    Skarrow_UIButtonColor_set_defaultColor(self, qorv::codegen::NullCheck(self)->mStartingColor, nullptr);
}

extern "C" void Skarrow_UIButtonColor_InitNow(Color* self, const QorvMethod*)
{
    InitIfNeeded(qorv::codegen::NullCheck(self));
}

// A button that starts out disabled gets its disabled look at once, with no fade from the default
// colour.
extern "C" void Skarrow_UIButtonColor_Start(Color* self, const QorvMethod*)
{
    InitIfNeeded(qorv::codegen::NullCheck(self));
    if (!IsEnabled(self))
        SetStateVirtual(self, Skarrow_UIButtonColor_State_Disabled, true);
}

// Brings the state back in line with the input after the component was off. The highlight is
// replayed only once the button is initialised, because before that there is no earlier look to
// correct.
extern "C" void Skarrow_UIButtonColor_OnEnable(Color* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonColor_OnEnable);
    qorv::codegen::NullCheck(self);
    if (self->mInitDone)
        HoverVirtual(self, Highlighted(self));
    Skarrow_UICamera_MouseOrTouch_t* touch = CurrentTouch(QORV_CLASS("Skarrow.UICamera"));
    if (touch == nullptr)
        return;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    // A press held on this object wins over a mere hover, so a button enabled under a held touch
    // shows Pressed. Both calls are virtual, and they override the state set by the highlight
    // replay above.
    if (touch->pressed == go)
        PressVirtual(self, true);
    else if (touch->current == go)
        HoverVirtual(self, true);
}

// Leaves the target in its default colour. Before initialisation mDefaultColor is only the white
// from the constructor, so nothing is written then.
extern "C" void Skarrow_UIButtonColor_OnDisable(Color* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonColor_OnDisable);
    qorv::codegen::NullCheck(self);
    if (!self->mInitDone || !Alive(self->tweenTarget))
        return;
    SetStateVirtual(self, Skarrow_UIButtonColor_State_Normal, true);
    // SetState is virtual and an override may change the target, so it is tested again before use.
    if (!Alive(self->tweenTarget))
        return;
    // When the state was already Normal, SetState did nothing and a fade back to the default may
    // still be half way. Writing the default and switching the tween off finishes it, so the
    // colour does not freeze between two values.
    auto* tc = reinterpret_cast<Skarrow_TweenColor_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->tweenTarget, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.TweenColor")), nullptr));
    if (Alive(tc))
    {
        Skarrow_TweenColor_set_value(tc, self->mDefaultColor, nullptr);
        SetBehaviourEnabled(tc, false);
    }
}

extern "C" void Skarrow_UIButtonColor_OnHover(Color* self, bool isOver, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A disabled button ignores hover, so it keeps its disabled colour while the pointer passes
    // over it.
    if (!IsEnabled(self))
        return;
    InitIfNeeded(self);
    // A failed initialisation leaves tweenTarget null, so no state is recorded for a button with
    // nothing to colour.
    if (Alive(self->tweenTarget))
        SetStateVirtual(self, isOver ? Skarrow_UIButtonColor_State_Hover : Skarrow_UIButtonColor_State_Normal, false);
}

// A press always leads to Pressed, while a release has to work out whether the button is still
// hovered. With no current touch, the message is ignored.
extern "C" void Skarrow_UIButtonColor_OnPress(Color* self, bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonColor_OnPress);
    qorv::codegen::NullCheck(self);
    Skarrow_UICamera_MouseOrTouch_t* touch = CurrentTouch(QORV_CLASS("Skarrow.UICamera"));
    if (!IsEnabled(self) || touch == nullptr)
        return;
    InitIfNeeded(self);
    if (!Alive(self->tweenTarget))
        return;
    if (isPressed)
    {
        SetStateVirtual(self, Skarrow_UIButtonColor_State_Pressed, false);
        return;
    }
    // A release shows Hover only if the touch is still on this object and the input can hover: the
    // controller always, the mouse if its hovered object is this one. A mouse released after being
    // dragged off gives Normal, and so does any other scheme, even on the button.
    State next = Skarrow_UIButtonColor_State_Normal;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    if (touch->current == go)
    {
        const int32_t scheme = Skarrow_UICamera_get_currentScheme(nullptr);
        if (scheme == Skarrow_UICamera_ControlScheme_Controller)
            next = Skarrow_UIButtonColor_State_Hover;
        else if (scheme == Skarrow_UICamera_ControlScheme_Mouse && Skarrow_UICamera_get_hoveredObject(nullptr) == go)
            next = Skarrow_UIButtonColor_State_Hover;
    }
    SetStateVirtual(self, next, false);
}

// Returning to the button during a drag shows Pressed again. This version does not ask where the
// drag began; UIButton adds that test before calling it.
extern "C" void Skarrow_UIButtonColor_OnDragOver(Color* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!IsEnabled(self))
        return;
    InitIfNeeded(self);
    if (Alive(self->tweenTarget))
        SetStateVirtual(self, Skarrow_UIButtonColor_State_Pressed, false);
}

// Leaving during a drag shows Normal, not Hover, although the press may still be held; OnDragOver
// brings Pressed back.
extern "C" void Skarrow_UIButtonColor_OnDragOut(Color* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!IsEnabled(self))
        return;
    InitIfNeeded(self);
    if (Alive(self->tweenTarget))
        SetStateVirtual(self, Skarrow_UIButtonColor_State_Normal, false);
}

// UIButton

extern "C" void Skarrow_UIButton_ctor(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_ctor);
    // The base constructor sets the shared colours and duration; the click list is then created
    // empty, so each button has its own list to hand to Execute.
    Skarrow_UIButtonColor_ctor(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)), nullptr);
    self->onClick = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t,
                                          Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

// The button counts as enabled only if the component is on and a collider can take input. The 3D
// collider is asked first, and an absent or disabled one still leaves the answer to the 2D
// collider. With no collider of either kind the result is false.
extern "C" bool Skarrow_UIButton_get_isEnabled(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_get_isEnabled);
    qorv::codegen::NullCheck(self);
    if (!BehaviourEnabled(self))
        return false;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (Alive(collider) && VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr))
        return true;
    auto* collider2D = SkarrowUI::ComponentOf<VexelEngine_Collider2D_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
    return Alive(collider2D) && BehaviourEnabled(collider2D);
}

// Switches the collider rather than the component when there is one, so the component stays on and
// can show its disabled look. The early return means that setting the present value again does not
// refresh the sprites or colours.
extern "C" void Skarrow_UIButton_set_isEnabled(Button* self, bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_set_isEnabled);
    qorv::codegen::NullCheck(self);
    if (Skarrow_UIButton_get_isEnabled(self, nullptr) == value)
        return;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (Alive(collider))
    {
        // Switching a collider does not by itself change a button's state, so it is set by hand
        // here for every button on the object. If a 3D collider exists, the 2D one is not touched.
        VexelEngine_Collider_set_enabled_Wrapper(collider, value, nullptr);
        SetButtonsState(self, value, QORV_CLASS("Skarrow.UIButton"));
        return;
    }
    auto* collider2D = SkarrowUI::ComponentOf<VexelEngine_Collider2D_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
    if (Alive(collider2D))
    {
        SetBehaviourEnabled(collider2D, value);
        SetButtonsState(self, value, QORV_CLASS("Skarrow.UIButton"));
        return;
    }
    SetBehaviourEnabled(self, value);
}

// The name is read from the sprite by OnInit, so a getter called before Start has to initialise
// first, or it would return the unset field.
extern "C" QorvString* Skarrow_UIButton_get_normalSprite(Button* self, const QorvMethod*)
{
    InitIfNeeded(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)));
    return self->mNormalSprite;
}

// Changes the normal sprite name, and the visible sprite only if the normal one is showing or the
// state is Normal.
extern "C" void Skarrow_UIButton_set_normalSprite(Button* self, QorvString* value, const QorvMethod*)
{
    InitIfNeeded(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)));
    // Covers states that borrow the normal sprite. A hovered button without a hoverSprite shows
    // the normal one, so the new name must appear at once even though the state is Hover.
    if (Alive(self->mSprite) && !Empty(self->mNormalSprite) &&
        SameText(self->mNormalSprite, Skarrow_UISprite_get_spriteName(self->mSprite, nullptr)))
    {
        self->mNormalSprite = value;
        Skarrow_UIButton_SetSprite_String(self, value, nullptr);
        return;
    }
    // Another sprite is showing, or none is known. In Pressed with its own sprite, the name is
    // just stored and appears when SetState next goes to Normal.
    self->mNormalSprite = value;
    if (self->mState == Skarrow_UIButtonColor_State_Normal)
        Skarrow_UIButton_SetSprite_String(self, value, nullptr);
}

extern "C" VexelEngine_Sprite_t* Skarrow_UIButton_get_normalSprite2D(Button* self, const QorvMethod*)
{
    InitIfNeeded(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)));
    return self->mNormalSprite2D;
}

// Follows the same two cases as the named sprite, but compares sprite objects by identity, so two
// different sprites that look alike do not match.
extern "C" void Skarrow_UIButton_set_normalSprite2D(Button* self, VexelEngine_Sprite_t* value, const QorvMethod*)
{
    InitIfNeeded(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)));
    if (Alive(self->mSprite2D) && Alive(self->mNormalSprite2D) &&
        self->mNormalSprite2D == Skarrow_UI2DSprite_get_sprite2D(self->mSprite2D, nullptr))
    {
        self->mNormalSprite2D = value;
        Skarrow_UIButton_SetSprite_VexelEngine_Sprite(self, value, nullptr);
        return;
    }
    self->mNormalSprite2D = value;
    if (self->mState == Skarrow_UIButtonColor_State_Normal)
        Skarrow_UIButton_SetSprite_VexelEngine_Sprite(self, value, nullptr);
}

// The base version must run first because it finds mWidget, from which both sprite fields come.
// IsInst gives null for a widget of another class, so the field that does not fit stays null and
// SetState picks its branch by that. The sprite showing now becomes the normal one, just as the
// base takes the present colour.
extern "C" void Skarrow_UIButton_OnInit(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_OnInit);
    Skarrow_UIButtonColor_OnInit(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)), nullptr);
    self->mSprite = qorv::codegen::IsInst<Skarrow_UISprite_t>(self->mWidget, QORV_CLASS("Skarrow.UISprite"));
    self->mSprite2D = qorv::codegen::IsInst<Skarrow_UI2DSprite_t>(self->mWidget, QORV_CLASS("Skarrow.UI2DSprite"));
    if (Alive(self->mSprite))
        self->mNormalSprite = Skarrow_UISprite_get_spriteName(self->mSprite, nullptr);
    if (Alive(self->mSprite2D))
        self->mNormalSprite2D = Skarrow_UI2DSprite_get_sprite2D(self->mSprite2D, nullptr);
}

// Adds the sprite swap to the colour change. The base call goes first because it may run OnInit,
// which fills mSprite and mSprite2D. The base skips an unchanged state, but the sprite is applied
// again each time, and SetSprite drops it if it already shows.
extern "C" void Skarrow_UIButton_SetState(Button* self, State state, bool immediate, const QorvMethod*)
{
    Skarrow_UIButtonColor_SetState(reinterpret_cast<Color*>(qorv::codegen::NullCheck(self)), state, immediate, nullptr);
    if (Alive(self->mSprite))
    {
        switch (state)
        {
            case Skarrow_UIButtonColor_State_Normal: Skarrow_UIButton_SetSprite_String(self, self->mNormalSprite, nullptr); break;
            case Skarrow_UIButtonColor_State_Hover:
                // Only Hover falls back to the normal sprite. An empty pressedSprite or
                // disabledSprite is refused by SetSprite, so the sprite on show stays: hovering
                // and then pressing a button without a pressedSprite keeps the hover sprite.
                Skarrow_UIButton_SetSprite_String(self, Empty(self->hoverSprite) ? self->mNormalSprite : self->hoverSprite,
                                                  nullptr);
                break;
            case Skarrow_UIButtonColor_State_Pressed: Skarrow_UIButton_SetSprite_String(self, self->pressedSprite, nullptr); break;
            case Skarrow_UIButtonColor_State_Disabled: Skarrow_UIButton_SetSprite_String(self, self->disabledSprite, nullptr); break;
            default: break;
        }
    }
    else if (Alive(self->mSprite2D))
    {
        switch (state)
        {
            case Skarrow_UIButtonColor_State_Normal:
                Skarrow_UIButton_SetSprite_VexelEngine_Sprite(self, self->mNormalSprite2D, nullptr);
                break;
            case Skarrow_UIButtonColor_State_Hover:
                Skarrow_UIButton_SetSprite_VexelEngine_Sprite(
                    self, Alive(self->hoverSprite2D) ? self->hoverSprite2D : self->mNormalSprite2D, nullptr);
                break;
            case Skarrow_UIButtonColor_State_Pressed:
                Skarrow_UIButton_SetSprite_VexelEngine_Sprite(self, self->pressedSprite2D, nullptr);
                break;
            case Skarrow_UIButtonColor_State_Disabled:
                Skarrow_UIButton_SetSprite_VexelEngine_Sprite(self, self->disabledSprite2D, nullptr);
                break;
            default: break;
        }
    }
}

// An empty name means keep what is shown. An equal name is also dropped, so the widget is resized
// by pixelSnap only when the sprite really changes.
extern "C" void Skarrow_UIButton_SetSprite_String(Button* self, QorvString* sp, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mSprite) || Empty(sp) || SameText(sp, Skarrow_UISprite_get_spriteName(self->mSprite, nullptr)))
        return;
    Skarrow_UISprite_set_spriteName(self->mSprite, sp, nullptr);
    if (self->pixelSnap)
        qorv::codegen::CallVirtual<void>(self->mSprite, Skarrow_UIWidget_MakePixelPerfect_Slot);
}

// The 2D counterpart: a dead or unset sprite leaves the present one in place, and identity decides
// whether anything changed.
extern "C" void Skarrow_UIButton_SetSprite_VexelEngine_Sprite(Button* self, VexelEngine_Sprite_t* sp, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(sp) || !Alive(self->mSprite2D) || Skarrow_UI2DSprite_get_sprite2D(self->mSprite2D, nullptr) == sp)
        return;
    Skarrow_UI2DSprite_set_sprite2D(self->mSprite2D, sp, nullptr);
    if (self->pixelSnap)
        qorv::codegen::CallVirtual<void>(self->mSprite2D, Skarrow_UIWidget_MakePixelPerfect_Slot);
}

// Replaces the base OnEnable without calling it, so the current touch is not looked at here. The
// enabled test includes the colliders, so a button whose collider is off comes back in Disabled at
// once.
extern "C" void Skarrow_UIButton_OnEnable(Button* self, const QorvMethod*)
{
    auto* base = reinterpret_cast<Color*>(qorv::codegen::NullCheck(self));
    if (!IsEnabled(base))
        SetStateVirtual(base, Skarrow_UIButtonColor_State_Disabled, true);
    else if (base->mInitDone)
        HoverVirtual(base, Highlighted(self));
}

namespace
{
// With dragHighlight, a drag begun anywhere counts. Otherwise the touch must have been pressed on
// this very object, so dragging from one button across another does not light the second.
bool DragApplies(Button* self, QorvClass* cameraClass)
{
    if (self->dragHighlight)
        return true;
    Skarrow_UICamera_MouseOrTouch_t* touch = CurrentTouch(cameraClass);
    return touch != nullptr && touch->pressed == SkarrowUI::GameObjectOf(self);
}
} // namespace

// Filters the message, then calls the base version directly, which repeats the enabled test and
// sets Pressed through the virtual SetState.
extern "C" void Skarrow_UIButton_OnDragOver(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_OnDragOver);
    auto* base = reinterpret_cast<Color*>(qorv::codegen::NullCheck(self));
    if (IsEnabled(base) && DragApplies(self, QORV_CLASS("Skarrow.UICamera")))
        Skarrow_UIButtonColor_OnDragOver(base, nullptr);
}

extern "C" void Skarrow_UIButton_OnDragOut(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_OnDragOut);
    auto* base = reinterpret_cast<Color*>(qorv::codegen::NullCheck(self));
    if (IsEnabled(base) && DragApplies(self, QORV_CLASS("Skarrow.UICamera")))
        Skarrow_UIButtonColor_OnDragOut(base, nullptr);
}

// Runs the click list with the class-wide current set to this button, so handlers can ask which
// button was clicked.
extern "C" void Skarrow_UIButton_OnClick(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButton_OnClick);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_UIButton_Statics(QORV_CLASS("Skarrow.UIButton"));
    // Since current is shared by all buttons, a click raised from inside any button's handlers is
    // dropped, including one on a different button.
    if (statics->current != nullptr || !IsEnabled(reinterpret_cast<Color*>(self)))
        return;
    // The scope must be open before Execute, because the handlers read current while it runs.
    CurrentScope<Button> scope(statics->current, self);
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onClick, nullptr);
}

// UIButtonActivate

extern "C" void Skarrow_UIButtonActivate_ctor(Skarrow_UIButtonActivate_t* self, const QorvMethod*)
{
    // With state true by default, a click activates the target; setting it false makes the same
    // component hide it.
    qorv::codegen::NullCheck(self)->state = true;
}

extern "C" void Skarrow_UIButtonActivate_OnClick(Skarrow_UIButtonActivate_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Alive(self->target))
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(self->target, self->state, nullptr);
}

// UIButtonOffset

extern "C" void Skarrow_UIButtonOffset_ctor(Skarrow_UIButtonOffset_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Added to the rest position, not to the present one: a target resting at (10, 5, 0) moves to
    // (12, 3, 0) while pressed.
    self->pressed = Vector3f(2.0f, -2.0f, 0.0f);
    self->duration = 0.2f;
}

// Records the rest position once. The handlers call it too, since a press or hover may arrive
// before the engine's own Start, and the position must be read before the first tween moves the
// target. A second reading would take a shifted position as the rest.
extern "C" void Skarrow_UIButtonOffset_Start(Skarrow_UIButtonOffset_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mStarted)
        return;
    self->mStarted = true;
    if (!Alive(self->tweenTarget))
        self->tweenTarget = SkarrowUI::TransformOf(self);
    self->mPos = VexelEngine_Transform_get_localPosition(self->tweenTarget, nullptr);
}

// Before the rest position is known there is nothing to restore, so the highlight is replayed only
// after Start.
extern "C" void Skarrow_UIButtonOffset_OnEnable(Skarrow_UIButtonOffset_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mStarted)
        Skarrow_UIButtonOffset_OnHover(self, Highlighted(self), nullptr);
}

// Puts the target back at rest and stops the tween, or it would stay where the press or hover had
// moved it. Without a tween component this class has not moved it, and nothing is written.
extern "C" void Skarrow_UIButtonOffset_OnDisable(Skarrow_UIButtonOffset_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonOffset_OnDisable);
    qorv::codegen::NullCheck(self);
    if (!self->mStarted || !Alive(self->tweenTarget))
        return;
    auto* tp = SkarrowUI::ComponentOf<Skarrow_TweenPosition_t>(self->tweenTarget, QORV_CLASS("Skarrow.TweenPosition"));
    if (Alive(tp))
    {
        Skarrow_TweenPosition_set_value(tp, self->mPos, nullptr);
        SetBehaviourEnabled(tp, false);
    }
}

namespace
{
// Every move ends here: a tween from wherever the target is now to an absolute position, so a new
// event can take over from a running move.
void MoveTo(Skarrow_UIButtonOffset_t* self, const Vector3f& to)
{
    EaseInOut(Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3(TargetObject(self),
                                                                                           self->duration, to, nullptr));
}
} // namespace

extern "C" void Skarrow_UIButtonOffset_OnPress(Skarrow_UIButtonOffset_t* self, bool isPressed, const QorvMethod*)
{
    // Stored before the enabled test, so a release that arrives while the component is off still
    // clears the flag and later drag messages are ignored.
    qorv::codegen::NullCheck(self)->mPressed = isPressed;
    if (!BehaviourEnabled(self))
        return;
    Skarrow_UIButtonOffset_Start(self, nullptr);
    // A release goes to the hover offset if the object is still highlighted, otherwise to rest.
    // Each goal is counted from mPos, so quick repeated presses do not add up.
    MoveTo(self, isPressed ? self->mPos + self->pressed : (Highlighted(self) ? self->mPos + self->hover : self->mPos));
}

extern "C" void Skarrow_UIButtonOffset_OnHover(Skarrow_UIButtonOffset_t* self, bool isOver, const QorvMethod*)
{
    if (!BehaviourEnabled(qorv::codegen::NullCheck(self)))
        return;
    Skarrow_UIButtonOffset_Start(self, nullptr);
    MoveTo(self, isOver ? self->mPos + self->hover : self->mPos);
}

// The flag keeps drags that began on another object from moving this one. The goal is the hover
// offset, not the pressed one.
extern "C" void Skarrow_UIButtonOffset_OnDragOver(Skarrow_UIButtonOffset_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mPressed)
        MoveTo(self, self->mPos + self->hover);
}

extern "C" void Skarrow_UIButtonOffset_OnDragOut(Skarrow_UIButtonOffset_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mPressed)
        MoveTo(self, self->mPos);
}

// As in the other companions, gaining selection counts as hover only for the controller, while
// losing it always returns the target to rest.
extern "C" void Skarrow_UIButtonOffset_OnSelect(Skarrow_UIButtonOffset_t* self, bool isSelected, const QorvMethod*)
{
    if (BehaviourEnabled(qorv::codegen::NullCheck(self)) &&
        (!isSelected || Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller))
        Skarrow_UIButtonOffset_OnHover(self, isSelected, nullptr);
}

// UIButtonRotation

extern "C" void Skarrow_UIButtonRotation_ctor(Skarrow_UIButtonRotation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->duration = 0.2f;
    // Identity holds the place until Start reads the target's own rotation.
    self->mRot = Quaternionf::identity;
}

// Records the rest rotation once, before any tween turns the target; later calls return at once,
// so a half-turned pose never becomes the rest.
extern "C" void Skarrow_UIButtonRotation_Start(Skarrow_UIButtonRotation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mStarted)
        return;
    self->mStarted = true;
    if (!Alive(self->tweenTarget))
        self->tweenTarget = SkarrowUI::TransformOf(self);
    self->mRot = VexelEngine_Transform_get_localRotation(self->tweenTarget, nullptr);
}

extern "C" void Skarrow_UIButtonRotation_OnEnable(Skarrow_UIButtonRotation_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mStarted)
        Skarrow_UIButtonRotation_OnHover(self, Highlighted(self), nullptr);
}

// Ends a running turn and restores the rest rotation, so a target is not left tilted while the
// component is off.
extern "C" void Skarrow_UIButtonRotation_OnDisable(Skarrow_UIButtonRotation_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonRotation_OnDisable);
    qorv::codegen::NullCheck(self);
    if (!self->mStarted || !Alive(self->tweenTarget))
        return;
    auto* tr = SkarrowUI::ComponentOf<Skarrow_TweenRotation_t>(self->tweenTarget, QORV_CLASS("Skarrow.TweenRotation"));
    if (Alive(tr))
    {
        Skarrow_TweenRotation_set_value(tr, self->mRot, nullptr);
        SetBehaviourEnabled(tr, false);
    }
}

namespace
{
void TurnTo(Skarrow_UIButtonRotation_t* self, const Quaternionf& to)
{
    EaseInOut(Skarrow_TweenRotation_Begin(TargetObject(self), self->duration, to, nullptr));
}

// The order matters: with the rest rotation on the left, the extra turn is made about the target's
// own rotated axes. Zero angles give mRot back unchanged.
Quaternionf Turned(Skarrow_UIButtonRotation_t* self, const Vector3f& euler)
{
    return VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
        self->mRot, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(euler, nullptr), nullptr);
}
} // namespace

// Start runs before the goal is worked out, because Turned needs mRot. On release, a highlighted
// button turns to the hover angle, any other back to rest.
extern "C" void Skarrow_UIButtonRotation_OnPress(Skarrow_UIButtonRotation_t* self, bool isPressed, const QorvMethod*)
{
    if (!BehaviourEnabled(qorv::codegen::NullCheck(self)))
        return;
    Skarrow_UIButtonRotation_Start(self, nullptr);
    TurnTo(self, isPressed ? Turned(self, self->pressed) : (Highlighted(self) ? Turned(self, self->hover) : self->mRot));
}

extern "C" void Skarrow_UIButtonRotation_OnHover(Skarrow_UIButtonRotation_t* self, bool isOver, const QorvMethod*)
{
    if (!BehaviourEnabled(qorv::codegen::NullCheck(self)))
        return;
    Skarrow_UIButtonRotation_Start(self, nullptr);
    TurnTo(self, isOver ? Turned(self, self->hover) : self->mRot);
}

// Passes through OnHover, which tests the enabled flag again and makes sure the rest rotation is
// known.
extern "C" void Skarrow_UIButtonRotation_OnSelect(Skarrow_UIButtonRotation_t* self, bool isSelected, const QorvMethod*)
{
    if (BehaviourEnabled(qorv::codegen::NullCheck(self)) &&
        (!isSelected || Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller))
        Skarrow_UIButtonRotation_OnHover(self, isSelected, nullptr);
}

// UIButtonScale

extern "C" void Skarrow_UIButtonScale_ctor(Skarrow_UIButtonScale_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // These are factors on the rest scale, not absolute sizes. A target resting at 2 grows to 2.2
    // on hover and goes to 2.1 on press, so pressing a hovered button makes it shrink slightly.
    self->hover = Vector3f(1.1f, 1.1f, 1.1f);
    self->pressed = Vector3f(1.05f, 1.05f, 1.05f);
    self->duration = 0.2f;
}

// Reads the rest scale once, before the first tween. Reading it again while enlarged would make
// the target grow with each hover.
extern "C" void Skarrow_UIButtonScale_Start(Skarrow_UIButtonScale_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mStarted)
        return;
    self->mStarted = true;
    if (!Alive(self->tweenTarget))
        self->tweenTarget = SkarrowUI::TransformOf(self);
    self->mScale = VexelEngine_Transform_get_localScale(self->tweenTarget, nullptr);
}

extern "C" void Skarrow_UIButtonScale_OnEnable(Skarrow_UIButtonScale_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mStarted)
        Skarrow_UIButtonScale_OnHover(self, Highlighted(self), nullptr);
}

// Restores the rest scale and stops the tween, so a button disabled while hovered is not left
// enlarged.
extern "C" void Skarrow_UIButtonScale_OnDisable(Skarrow_UIButtonScale_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonScale_OnDisable);
    qorv::codegen::NullCheck(self);
    if (!self->mStarted || !Alive(self->tweenTarget))
        return;
    auto* ts = SkarrowUI::ComponentOf<Skarrow_TweenScale_t>(self->tweenTarget, QORV_CLASS("Skarrow.TweenScale"));
    if (Alive(ts))
    {
        Skarrow_TweenScale_set_value(ts, self->mScale, nullptr);
        SetBehaviourEnabled(ts, false);
    }
}

namespace
{
// The goal is an absolute scale, already multiplied out by the caller.
void ScaleTo(Skarrow_UIButtonScale_t* self, const Vector3f& to)
{
    EaseInOut(Skarrow_TweenScale_Begin(TargetObject(self), self->duration, to, nullptr));
}
} // namespace

// Each factor is applied to mScale and not to the present scale, so hover and press replace each
// other: rest 2 gives 2.1 when pressed, not 2.31.
extern "C" void Skarrow_UIButtonScale_OnPress(Skarrow_UIButtonScale_t* self, bool isPressed, const QorvMethod*)
{
    if (!BehaviourEnabled(qorv::codegen::NullCheck(self)))
        return;
    Skarrow_UIButtonScale_Start(self, nullptr);
    ScaleTo(self, isPressed ? Times(self->mScale, self->pressed)
                            : (Highlighted(self) ? Times(self->mScale, self->hover) : self->mScale));
}

extern "C" void Skarrow_UIButtonScale_OnHover(Skarrow_UIButtonScale_t* self, bool isOver, const QorvMethod*)
{
    if (!BehaviourEnabled(qorv::codegen::NullCheck(self)))
        return;
    Skarrow_UIButtonScale_Start(self, nullptr);
    ScaleTo(self, isOver ? Times(self->mScale, self->hover) : self->mScale);
}

// Losing selection shrinks the target back to its rest scale whichever scheme is in use.
extern "C" void Skarrow_UIButtonScale_OnSelect(Skarrow_UIButtonScale_t* self, bool isSelected, const QorvMethod*)
{
    if (BehaviourEnabled(qorv::codegen::NullCheck(self)) &&
        (!isSelected || Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller))
        Skarrow_UIButtonScale_OnHover(self, isSelected, nullptr);
}
