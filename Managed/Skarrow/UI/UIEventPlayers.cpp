// Skarrow.UIPlayTween and Skarrow.UIPlaySound (UIEventPlayers.decl).
// Tween plays and the finish callbacks run script code: the player is checked again after each.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/PlayTrigger.h"
#include "Skarrow/SoundTrigger.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPlaySound.h"
#include "Skarrow/UIPlayTween.h"
#include "Skarrow/UITweener.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Skarrow/UIEventPlayers.usages.h"

namespace
{
using SkarrowUI::Alive;
using Player = Skarrow_UIPlayTween_t;
using Tweener = Skarrow_UITweener_t;

// Reads the component's own enabled flag. The cast is unchecked, so T has to be a class derived
// from Behaviour. Update relies on this flag too: a tween that is no longer enabled counts as
// finished.
template <class T> bool Enabled(T* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}

bool Active(VexelEngine_GameObject_t* go)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(go, nullptr);
}

void SetActive(VexelEngine_GameObject_t* go, bool state)
{
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(go, state, nullptr);
}

// True for a null string as well as for one of length zero, so callers need no null test of their
// own.
bool Empty(QorvString* s)
{
    return s == nullptr || qorv::codegen::StringView(s).empty();
}

using SkarrowTools::CurrentScope;

} // namespace

// UIPlayTween

extern "C" void Skarrow_UIPlayTween_ctor(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_ctor);
    qorv::codegen::NullCheck(self);
    // Only the direction and the list are set here. The list must exist because OnFinished
    // executes it and Awake validates it.
    self->direction = Skarrow_PlayDirection_Forward;
    self->onFinished = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t,
                                             Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

extern "C" void Skarrow_UIPlayTween_Awake(Player* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // OnFinished serves both ways of reporting, the list and the message to eventReceiver. When
    // the list holds something valid, the receiver and its method name are dropped so that one
    // finish is not reported twice.
    if (Alive(self->eventReceiver) &&
        Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr))
    {
        self->eventReceiver = nullptr;
        self->callWhenFinished = nullptr;
    }
}

extern "C" void Skarrow_UIPlayTween_Start(Player* self, const QorvMethod*)
{
    // Lets later enables replay the hover state. An enable that comes before Start skips that
    // replay.
    qorv::codegen::NullCheck(self)->mStarted = true;
    // An unset or destroyed target falls back to the player's own object. Play has the same
    // fallback for itself, but the deactivation in Update looks only at targetObject and depends
    // on this line.
    if (!Alive(self->targetObject))
        self->targetObject = SkarrowUI::GameObjectOf(self);
}

extern "C" void Skarrow_UIPlayTween_OnEnable(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_OnEnable);
    qorv::codegen::NullCheck(self);
    // The toggle's change list gets this player's OnToggle at every enable, and OnDisable takes it
    // out again. The two must stay paired, or one change of the toggle would reach OnToggle more
    // than once.
    if (auto* toggle = SkarrowUI::ComponentOf<Skarrow_UIToggle_t>(self, QORV_CLASS("Skarrow.UIToggle")); Alive(toggle))
    {
        auto* callback =
            qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayTween::OnToggle")), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            toggle->onChange, callback, nullptr);
    }
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    if (self->mStarted)
    {
        // Brings the player in line with a highlight that changed while it was disabled. OnHover
        // can start a play and thus run script code, hence the check on self right after it.
        Skarrow_UIPlayTween_OnHover(self, Skarrow_UICamera_IsHighlighted(go, nullptr), nullptr);
        if (!Alive(self))
            return;
    }
    // The rest only matters while an input event is being handled. Without a current touch,
    // mActivated keeps its value.
    Skarrow_UICamera_MouseOrTouch_t* touch = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
    if (touch == nullptr)
        return;
    // Restores the mark that OnDragOut needs to play backwards: for the press triggers it holds
    // when the touch went down on this object, for the hover triggers below when the touch is over
    // it now.
    if (self->trigger == Skarrow_PlayTrigger_Press || self->trigger == Skarrow_PlayTrigger_PressDown)
        self->mActivated = touch->pressed == go;
    if (self->trigger == Skarrow_PlayTrigger_Hover || self->trigger == Skarrow_PlayTrigger_HoverIn)
        self->mActivated = touch->current == go;
}

extern "C" void Skarrow_UIPlayTween_Update(Player* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // mTweens doubles as the sign that a play is still being watched. It is null before the first
    // play and again once the end has been handled, so an idle player leaves here each frame.
    if (self->deactivateAfter == Skarrow_DisableCondition_Never || self->mTweens == nullptr)
        return;
    bool finished = true;
    bool properDirection = true;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(self->mTweens); ++i)
    {
        Tweener* tw = qorv::codegen::ArrayElement<Tweener*>(self->mTweens, i);
        // Destroyed tweens and those of other groups do not count. If no tween is left after this
        // filter, finished and properDirection both stay true and the target is deactivated.
        if (!Alive(tw) || tw->tweenGroup != self->group)
            continue;
        // One running tween is enough to wait for another frame, so the rest need not be looked
        // at.
        if (Enabled(tw))
        {
            finished = false;
            break;
        }
        // The tween's direction is compared directly with the disable condition, so the values of
        // the two enums have to agree. One tween that ended the other way keeps the target active.
        if (Skarrow_UITweener_get_direction(tw, nullptr) != self->deactivateAfter)
            properDirection = false;
    }
    if (!finished)
        return;
    // Cleared before the deactivation, which can run script code, so the same end is not handled a
    // second time.
    self->mTweens = nullptr;
    if (properDirection && Alive(self->targetObject))
        SetActive(self->targetObject, false);
}

// Starts the tweens of the player's group on the target and counts them in mActive, which
// OnFinished counts down again. Tweens may sit on the target alone or on its children too. Each
// start may run script code that destroys the player, the target or a tween.
extern "C" void Skarrow_UIPlayTween_Play(Player* self, bool forward, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_Play);
    qorv::codegen::NullCheck(self);
    // Starts a fresh count even if the call returns early below. A finish left over from an
    // earlier play then takes it from 0 to -1, which is not 0, so OnFinished does nothing.
    self->mActive = 0;
    VexelEngine_GameObject_t* go = Alive(self->targetObject) ? self->targetObject : SkarrowUI::GameObjectOf(self);
    if (!Active(go))
    {
        // An inactive target is played only under EnableThenPlay; with other settings the request
        // is dropped.
        if (self->whenDisabled != Skarrow_EnableCondition_EnableThenPlay)
            return;
        SetActive(go, true);
        // Activating the object can wake components whose code destroys the player or the target.
        if (!Alive(self) || !Alive(go))
            return;
    }
    System_Type_t* tweenerType = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UITweener"));
    QorvArray* tweens = self->includeChildren
                            ? VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(go, tweenerType, true, nullptr)
                            : VexelEngine_GameObject_GetComponents_System_Type(go, tweenerType, nullptr);
    self->mTweens = tweens;
    if (tweens == nullptr || qorv::codegen::ArrayLength(tweens) == 0)
    {
        // With no tweens there is no end to wait for, so the target is deactivated at once,
        // whatever direction was asked for.
        if (self->deactivateAfter != Skarrow_DisableCondition_Never && Alive(self->targetObject))
            SetActive(self->targetObject, false);
        return;
    }
    // Reverse swaps the request: a release calls Play with false, which becomes true here. In
    // Toggle mode fwd is not used, since each tween flips its own direction.
    const bool fwd = self->direction == Skarrow_PlayDirection_Reverse ? !forward : forward;
    bool activated = false;
    // The loop walks the local array and not mTweens, because script code run by a tween can start
    // another play that replaces the field. Index and length must belong to the same array.
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(tweens); ++i)
    {
        Tweener* tw = qorv::codegen::ArrayElement<Tweener*>(tweens, i);
        if (!Alive(tw) || tw->tweenGroup != self->group)
            continue;
        // The target was active before the loop, so it can only be inactive here if something in
        // between switched it off. It is switched on again at most once per play.
        if (!activated && !Active(go))
        {
            activated = true;
            SetActive(go, true);
            if (!Alive(self) || !Alive(tw))
                return;
        }
        // Counted before the tween starts. Three matching tweens give 3, and only the third
        // OnFinished brings the count to 0 and reports the end.
        ++self->mActive;
        auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayTween::OnFinished")),
                                            nullptr);
        if (self->direction != Skarrow_PlayDirection_Toggle)
        {
            // Rewinding is either unconditional or limited to tweens that are not running, so
            // rewindIfDisabled leaves a running tween to go on from where it is.
            if (self->rewindOnPlay || (self->rewindIfDisabled && !Enabled(tw)))
            {
                // The direction is given first and the reset follows, so the reset works on a
                // tween already set to play the wanted way. The tween is checked in between
                // because Play can run script code.
                Skarrow_UITweener_Play_Boolean(tw, fwd, nullptr);
                if (!Alive(tw))
                    continue;
                Skarrow_UITweener_ResetToBeginning(tw, nullptr);
            }
            // Added only after the rewind, so a finish raised during the rewind does not reach
            // this callback.
            Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
                tw->onFinished, callback, true, nullptr);
            Skarrow_UITweener_Play_Boolean(tw, fwd, nullptr);
        }
        else
        {
            Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
                tw->onFinished, callback, true, nullptr);
            Skarrow_UITweener_Toggle(tw, nullptr);
        }
        if (!Alive(self))
            return;
    }
}

extern "C" void Skarrow_UIPlayTween_OnFinished(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_OnFinished);
    qorv::codegen::NullCheck(self);
    // Only the tween that brings the count to exactly 0 goes on; earlier ones just lower it.
    if (--self->mActive != 0)
        return;
    auto* statics = Skarrow_UIPlayTween_Statics(QORV_CLASS("Skarrow.UIPlayTween"));
    // current is shared by all players. If another player's finish callbacks are running, this
    // finish is not reported, though the count has already been lowered.
    if (statics->current != nullptr)
        return;
    // The scope object lives to the end of the method, so it covers both the callback list and the
    // message sent after it.
    CurrentScope<Player> scope(statics->current, self);
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr);
    if (Alive(self->eventReceiver) && !Empty(self->callWhenFinished))
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            self->eventReceiver, self->callWhenFinished, nullptr, VexelEngine_SendMessageOptions_DontRequireReceiver,
            nullptr);
    // The receiver is told about one finish only. Later plays still run the onFinished list but
    // send no message unless the field is set again.
    self->eventReceiver = nullptr;
}

extern "C" void Skarrow_UIPlayTween_OnHover(Player* self, bool isOver, const QorvMethod*)
{
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return;
    const int32_t t = self->trigger;
    // Hover plays on both edges, forward on entering and backward on leaving. HoverIn plays only
    // with true and HoverOut only with false.
    if (t == Skarrow_PlayTrigger_Hover || (t == Skarrow_PlayTrigger_HoverIn && isOver) ||
        (t == Skarrow_PlayTrigger_HoverOut && !isOver))
    {
        // Set before Play, whose script code may destroy the player. It is true only after
        // entering with the two-way trigger, the case in which OnDragOut has something to play
        // back.
        self->mActivated = isOver && t == Skarrow_PlayTrigger_Hover;
        Skarrow_UIPlayTween_Play(self, isOver, nullptr);
    }
}

// A drag arriving over the object counts as a hover, but only for the two-way trigger. OnHover
// does the enabled check.
extern "C" void Skarrow_UIPlayTween_OnDragOver(Player* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == Skarrow_PlayTrigger_Hover)
        Skarrow_UIPlayTween_OnHover(self, true, nullptr);
}

extern "C" void Skarrow_UIPlayTween_OnDragOut(Player* self, const QorvMethod*)
{
    // Plays back what a hover, press or select started when the drag leaves the object. Clearing
    // the mark first means a second drag out does nothing.
    if (Enabled(qorv::codegen::NullCheck(self)) && self->mActivated)
    {
        self->mActivated = false;
        Skarrow_UIPlayTween_Play(self, false, nullptr);
    }
}

extern "C" void Skarrow_UIPlayTween_OnPress(Player* self, bool isPressed, const QorvMethod*)
{
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return;
    const int32_t t = self->trigger;
    if (t == Skarrow_PlayTrigger_Press || (t == Skarrow_PlayTrigger_PressDown && isPressed) ||
        (t == Skarrow_PlayTrigger_PressUp && !isPressed))
    {
        // The same rule as in OnHover: after a press with the Press trigger the mark is true, so
        // dragging off plays backward; the release sets it to false.
        self->mActivated = isPressed && t == Skarrow_PlayTrigger_Press;
        Skarrow_UIPlayTween_Play(self, isPressed, nullptr);
    }
}

extern "C" void Skarrow_UIPlayTween_OnClick(Player* self, const QorvMethod*)
{
    // A click has no opposite edge, so it always asks for forward. The direction setting can still
    // turn that into a backward play or a toggle.
    if (Enabled(qorv::codegen::NullCheck(self)) && self->trigger == Skarrow_PlayTrigger_Click)
        Skarrow_UIPlayTween_Play(self, true, nullptr);
}

extern "C" void Skarrow_UIPlayTween_OnDoubleClick(Player* self, const QorvMethod*)
{
    if (Enabled(qorv::codegen::NullCheck(self)) && self->trigger == Skarrow_PlayTrigger_DoubleClick)
        Skarrow_UIPlayTween_Play(self, true, nullptr);
}

extern "C" void Skarrow_UIPlayTween_OnSelect(Player* self, bool isSelected, const QorvMethod*)
{
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return;
    const int32_t t = self->trigger;
    if (t == Skarrow_PlayTrigger_Select || (t == Skarrow_PlayTrigger_SelectOn && isSelected) ||
        (t == Skarrow_PlayTrigger_SelectOff && !isSelected))
    {
        // Only Select, which answers both edges, leaves the mark set; SelectOn and SelectOff clear
        // it.
        self->mActivated = isSelected && t == Skarrow_PlayTrigger_Select;
        Skarrow_UIPlayTween_Play(self, isSelected, nullptr);
    }
}

// UIPlaySound

extern "C" void Skarrow_UIPlaySound_ctor(Skarrow_UIPlaySound_t* self, const QorvMethod*)
{
    // Full volume and normal pitch, so a player built in code is audible without further setup.
    qorv::codegen::NullCheck(self)->volume = 1.0f;
    self->pitch = 1.0f;
}

extern "C" bool Skarrow_UIPlaySound_get_canPlay(Skarrow_UIPlaySound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlaySound_get_canPlay);
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return false;
    // The component is looked up as UIButton but typed as its base, because isEnabled is called
    // through the base's virtual slot and reaches an override. An object without a button may
    // always play.
    auto* button = SkarrowUI::ComponentOf<Skarrow_UIButtonColor_t>(self, QORV_CLASS("Skarrow.UIButton"));
    return !Alive(button) || qorv::codegen::CallVirtual<bool>(button, Skarrow_UIButtonColor_get_isEnabled_Slot);
}

// Plays the clip without asking canPlay; the handlers of pointer and selection events ask it
// first.
extern "C" void Skarrow_UIPlaySound_Play(Skarrow_UIPlaySound_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(self->audioClip, self->volume, self->pitch, nullptr);
}

extern "C" void Skarrow_UIPlaySound_OnEnable(Skarrow_UIPlaySound_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == Skarrow_SoundTrigger_Enable)
        Skarrow_UIPlaySound_Play(self, nullptr);
}

// Goes straight to Play like OnEnable. canPlay refuses a component that is not enabled, so asking
// it here could silence the very sound this trigger is for.
extern "C" void Skarrow_UIPlaySound_OnDisable(Skarrow_UIPlaySound_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == Skarrow_SoundTrigger_Disable)
        Skarrow_UIPlaySound_Play(self, nullptr);
}

extern "C" void Skarrow_UIPlaySound_OnHover(Skarrow_UIPlaySound_t* self, bool isOver, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->trigger == Skarrow_SoundTrigger_HoverIn)
    {
        // For HoverIn, repeated reports of the same state are dropped. Starting from false, the
        // sequence true, true, false, true plays at the first and the fourth. The state is stored
        // before canPlay is asked, so it stays right while the button is disabled.
        if (self->mIsOver == isOver)
            return;
        self->mIsOver = isOver;
    }
    if (Skarrow_UIPlaySound_get_canPlay(self, nullptr) &&
        ((isOver && self->trigger == Skarrow_SoundTrigger_HoverIn) ||
         (!isOver && self->trigger == Skarrow_SoundTrigger_HoverOut)))
        Skarrow_UIPlaySound_Play(self, nullptr);
}

extern "C" void Skarrow_UIPlaySound_OnPress(Skarrow_UIPlaySound_t* self, bool isPressed, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->trigger == Skarrow_SoundTrigger_Press)
    {
        // Uses the same mIsOver field as OnHover. The two do not clash, since each touches it only
        // under its own trigger value and a player has one trigger.
        if (self->mIsOver == isPressed)
            return;
        self->mIsOver = isPressed;
    }
    if (Skarrow_UIPlaySound_get_canPlay(self, nullptr) &&
        ((isPressed && self->trigger == Skarrow_SoundTrigger_Press) ||
         (!isPressed && self->trigger == Skarrow_SoundTrigger_Release)))
        Skarrow_UIPlaySound_Play(self, nullptr);
}

extern "C" void Skarrow_UIPlaySound_OnClick(Skarrow_UIPlaySound_t* self, const QorvMethod*)
{
    if (Skarrow_UIPlaySound_get_canPlay(qorv::codegen::NullCheck(self), nullptr) &&
        self->trigger == Skarrow_SoundTrigger_Click)
        Skarrow_UIPlaySound_Play(self, nullptr);
}

extern "C" void Skarrow_UIPlaySound_OnSelect(Skarrow_UIPlaySound_t* self, bool isSelected, const QorvMethod*)
{
    if (!Skarrow_UIPlaySound_get_canPlay(qorv::codegen::NullCheck(self), nullptr))
        return;
    // A selection counts as a hover only with a controller. A deselection always passes, so
    // mIsOver goes back to false and the next HoverIn can sound again.
    if (!isSelected || Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller)
        Skarrow_UIPlaySound_OnHover(self, isSelected, nullptr);
}

extern "C" void Skarrow_UIPlayTween_OnDisable(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_OnDisable);
    qorv::codegen::NullCheck(self);
    auto* toggle = SkarrowUI::ComponentOf<Skarrow_UIToggle_t>(self, QORV_CLASS("Skarrow.UIToggle"));
    if (!Alive(toggle))
        return;
    // This is a new delegate object with the same target and method as the one added in OnEnable,
    // so the removal depends on a match by those two and not by identity.
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayTween::OnToggle")), nullptr);
    Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        toggle->onChange, callback, nullptr);
}

extern "C" void Skarrow_UIPlayTween_OnToggle(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayTween_OnToggle);
    qorv::codegen::NullCheck(self);
    if (!VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        return;
    // The toggle that is reporting its change is found through the static field, not through a
    // lookup on this object. Outside such a report it is null and there is no value to act on.
    Skarrow_UIToggle_t* current = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    if (current == nullptr)
        return;
    const bool on = Skarrow_UIToggle_get_value(current, nullptr);
    const bool plays = self->trigger == Skarrow_PlayTrigger_Toggle ||
                       (self->trigger == Skarrow_PlayTrigger_ToggleOn && on) ||
                       (self->trigger == Skarrow_PlayTrigger_ToggleOff && !on);
    // The toggle's value is also the direction: ToggleOn always asks for forward, ToggleOff always
    // for backward, and Toggle follows each change.
    if (plays)
        Skarrow_UIPlayTween_Play(self, on, nullptr);
}
