// Skarrow.UITweener (UITweener.decl): the tween base's timing, easing and finish notifications.
// Finish callbacks and the legacy receiver's message are script code that may destroy the tween
// or its object: after them the tween is checked again before any engine call on it.
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/TweenSupport.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/TweenAlpha.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenFieldOfView.h"
#include "Skarrow/TweenHeight.h"
#include "Skarrow/TweenOrthographicSize.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/TweenRotation.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/TweenTransform.h"
#include "Skarrow/TweenVolume.h"
#include "Skarrow/TweenWidth.h"
#include "Skarrow/UITweener.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Keyframe.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "Skarrow/UITweener.usages.h"

namespace
{
using Tweener = Skarrow_UITweener_t;
using List = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
using Entry = Skarrow_EventDelegate_t;

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Four parabolas that meet at height 1, giving 0 at v = 0 and about 1 at v = 1. The dips between
// them get shallower, with lowest points of 0.75, 0.9375 and 0.984375. Each subtracted constant is
// the middle of its section, so it must change together with the limits around it.
float Bounce(float v)
{
    if (v < 0.363636f)
        return 7.5625f * v * v;
    if (v < 0.727272f)
    {
        const float w = v - 0.545454f;
        return 7.5625f * w * w + 0.75f;
    }
    if (v < 0.90909f)
    {
        const float w = v - 0.818181f;
        return 7.5625f * w * w + 0.9375f;
    }
    const float w = v - 0.9545454f;
    return 7.5625f * w * w + 0.984375f;
}

// Maps linear progress to eased progress, with 0 staying 0 and 1 staying 1 up to rounding. It
// expects v in 0 to 1, which Sample ensures by clamping. Methods without a case of their own are
// linear.
float Ease(int32_t method, bool steeper, float v)
{
    switch (method)
    {
        case Skarrow_UITweener_Method_EaseIn:
            // Slow start: v = 0.5 gives about 0.29, and the steeper form squares that to about
            // 0.09.
            v = 1.0f - std::sin(kHalfPi * (1.0f - v));
            return steeper ? v * v : v;
        case Skarrow_UITweener_Method_EaseOut:
            // The mirror image, with a slow end: v = 0.5 gives about 0.71, and the steeper form
            // about 0.91.
            v = std::sin(kHalfPi * v);
            return steeper ? 1.0f - (1.0f - v) * (1.0f - v) : v;
        case Skarrow_UITweener_Method_EaseInOut:
            if (!steeper)
                return v - std::sin(kTwoPi * v) / kTwoPi;
            else
            {
                // Works on the distance from the middle and puts the side back through the sign.
                // For v = 0.25, u is -0.5 and rest 0.5, so the result is -0.75 * 0.5 + 0.5 =
                // 0.125; v = 0.75 gives 0.875.
                const float u = v * 2.0f - 1.0f;
                const float sign = u < 0.0f ? -1.0f : 1.0f;
                const float rest = 1.0f - std::fabs(u);
                return sign * (1.0f - rest * rest) * 0.5f + 0.5f;
            }
        // The curve is used as it stands, so its bounces fall towards the end. BounceOut turns it
        // round in both axes, which puts them near the start.
        case Skarrow_UITweener_Method_BounceIn: return Bounce(v);
        case Skarrow_UITweener_Method_BounceOut: return 1.0f - Bounce(1.0f - v);
        default: return v;
    }
}

void SetEnabled(Tweener* self, bool enabled)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), enabled, nullptr);
}

// Style Once at an end: the last sample, disabled, then the notifications unless another
// tweener's finish is running.
void Finish(Tweener* self, QorvClass* tweenerClass, QorvClass* listClass)
{
    // A step usually overshoots, for example to 1.03, and clamping stores the exact end so that a
    // later Play or Toggle starts from there.
    self->mFactor = SkarrowTween::Clamp01(self->mFactor);
    Skarrow_UITweener_Sample(self, self->mFactor, true, nullptr);
    // Sample calls the virtual OnUpdate, and a derived tween may destroy the object in it.
    if (!SkarrowUI::Alive(self))
        return;
    // Disabling comes before the notifications, so a callback that restarts or plays this tween
    // leaves it enabled. Done afterwards, it would switch that new run off.
    SetEnabled(self, false);
    auto* statics = Skarrow_UITweener_Statics(tweenerClass);
    // A tween that finishes inside another one's callback still gets its last sample and is
    // disabled, but its own callbacks and message are skipped.
    if (SkarrowUI::Alive(statics->current))
        return;
    // Past the check above this is null or a destroyed tween, and it is put back at the end.
    Tweener* before = statics->current;
    statics->current = self;
    if (self->onFinished != nullptr)
    {
        // The list is swapped for an empty one before it runs, so callbacks that add entries do
        // not change the list being executed. mTemp exposes the running list to RemoveOnFinished,
        // so an entry removed by a callback is not added back by the loop below.
        List* ran = self->onFinished;
        self->mTemp = ran;
        self->onFinished = qorv::corlib::ListOps<List, Entry*>::New(listClass);
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(ran, nullptr);
        // Entries the callbacks added meanwhile stay; the ones that ran come back behind them.
        for (int32_t i = 0; i < ran->_size; ++i)
        {
            Entry* entry = qorv::corlib::ListOps<List, Entry*>::Get(ran, i);
            // One-shot entries are dropped here, which is what limits them to a single finish.
            if (entry != nullptr && !entry->oneShot)
                Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Boolean(
                    self->onFinished, entry, false, nullptr);
        }
        self->mTemp = nullptr;
    }
    // Tested after the callbacks because they may have destroyed the tween or the receiver. The
    // message carries the tween as its argument, and a receiver without a handler for it is
    // accepted.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->eventReceiver) && self->callWhenFinished != nullptr &&
        qorv::codegen::StringView(self->callWhenFinished).size() > 0)
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            self->eventReceiver, self->callWhenFinished, reinterpret_cast<QorvObject*>(self),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    // Restored only after the message, so code run by either kind of notification can read the
    // finishing tween from current.
    statics->current = before;
}

// The Begin<T> steps over T's class: the object's first T, or its first T of group 0 when that
// one is grouped, else a new T; reset and enabled.
Tweener* BeginOf(VexelEngine_GameObject_t* go, float duration, QorvClass* type, const char* typeName)
{
    // Logged and answered with null rather than raised, so callers have to test the result before
    // using it.
    if (!SkarrowUI::Alive(go))
    {
        GAME_LOG_ERROR(qorv::codegen::NewString((std::string("UITweener.Begin<") + typeName +
                                                 ">: no game object to tween").c_str()),
                       nullptr);
        return nullptr;
    }
    System_Type_t* typeObject = SkarrowUI::TypeOf(type);
    auto* comp = reinterpret_cast<Tweener*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, typeObject, nullptr));
    // Tweens in other groups are left alone, because restarting one would take over an animation
    // that belongs to that group. If the first match has group 3 and the second group 0, the
    // second is reused; if none has group 0, a new one is added.
    if (SkarrowUI::Alive(comp) && comp->tweenGroup != 0)
    {
        comp = nullptr;
        QorvArray* all = VexelEngine_GameObject_GetComponents_System_Type(go, typeObject, nullptr);
        for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
        {
            auto* candidate = qorv::codegen::ArrayElement<Tweener*>(all, i);
            if (SkarrowUI::Alive(candidate) && candidate->tweenGroup == 0)
            {
                comp = candidate;
                break;
            }
        }
    }
    if (!SkarrowUI::Alive(comp))
    {
        comp = reinterpret_cast<Tweener*>(VexelEngine_GameObject_AddComponent_System_Type(go, typeObject, nullptr));
        if (!SkarrowUI::Alive(comp))
        {
            std::string path;
            // The path is narrowed for the log text, with every character outside ASCII shown as a
            // question mark.
            for (char16_t c : qorv::codegen::StringView(Skarrow_PLIXTools_GetHierarchyPath(go, nullptr)))
                path += c < 0x80 ? char(c) : '?';
            GAME_LOG_ERROR(qorv::codegen::NewString((std::string("UITweener.Begin<") + typeName +
                                                     ">: unable to add the tween to " + path)
                                                        .c_str()),
                           go);
            return nullptr;
        }
    }
    // A reused tween keeps what Restart does not touch, such as its delay, easing method, steeper
    // setting and finish callbacks. A caller that needs other values has to set them on the
    // result.
    Skarrow_UITweener_Restart(comp, duration, nullptr);
    return comp;
}
} // namespace

// A new tween runs forward once, linearly, over one second of unscaled time.
extern "C" void Skarrow_UITweener_ctor(Tweener* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_ctor);
    qorv::codegen::NullCheck(self);
    self->method_ = Skarrow_UITweener_Method_Linear;
    self->style = Skarrow_UITweener_Style_Once;
    self->animationCurve = SkarrowTween::NewLinearCurve(QORV_CLASS("VexelEngine.AnimationCurve"),
                                                        QORV_CLASS("VexelEngine.Keyframe"));
    self->ignoreTimeScale = true;
    self->duration = 1.0f;
    self->onFinished = qorv::corlib::ListOps<List, Entry*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    // The magnitude is replaced at the first read of the rate when duration differs from the
    // cached mDuration. A cache still at zero matches a duration of zero, and then this 1000 is
    // the rate in use, the same one the getter picks for that case.
    self->mAmountPerDelta = 1000.0f;
}

// Brings the tween back to factor 0, running forward in style Once with a fresh curve and no
// message receiver. Nothing is sampled here, so the target keeps its look until the next Update
// past the delay.
extern "C" void Skarrow_UITweener_Restart(Tweener* self, float duration, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Restart);
    qorv::codegen::NullCheck(self);
    self->mStarted = false;
    // Has to be set before the rate is read below, since the getter recomputes when it sees a
    // changed duration. Taking the absolute value drops a reverse direction left by an earlier
    // run.
    self->duration = duration;
    self->mFactor = 0.0f;
    self->mAmountPerDelta = std::fabs(Skarrow_UITweener_get_amountPerDelta(self, nullptr));
    self->style = Skarrow_UITweener_Style_Once;
    self->animationCurve = SkarrowTween::NewLinearCurve(QORV_CLASS("VexelEngine.AnimationCurve"),
                                                        QORV_CLASS("VexelEngine.Keyframe"));
    self->eventReceiver = nullptr;
    SetEnabled(self, true);
}

// Progress per second, with the sign as direction. It is recomputed only when duration has changed
// since the last read, and the sign survives: at -1 with duration set to 2 it becomes -0.5. A
// duration of zero or less gives 1000, so that nearly any step reaches the end. Other methods
// should read the rate through here, because the field may be out of date.
extern "C" float Skarrow_UITweener_get_amountPerDelta(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mDuration != self->duration)
    {
        self->mDuration = self->duration;
        const float rate = std::fabs(self->duration > 0.0f ? 1.0f / self->duration : 1000.0f);
        self->mAmountPerDelta = self->mAmountPerDelta < 0.0f ? -rate : rate;
    }
    return self->mAmountPerDelta;
}

extern "C" float Skarrow_UITweener_get_tweenFactor(Tweener* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mFactor;
}

// Moves the progress without sampling, so the target shows the change only at the next Update or
// Sample.
extern "C" void Skarrow_UITweener_set_tweenFactor(Tweener* self, float value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mFactor = SkarrowTween::Clamp01(value);
}

extern "C" int32_t Skarrow_UITweener_get_direction(Tweener* self, const QorvMethod*)
{
    return Skarrow_UITweener_get_amountPerDelta(self, nullptr) < 0.0f ? -1 : 1;
}

// Takes a first step right away, through the slot so that a derived Update is used. With a delay
// set, this call only starts the wait.
extern "C" void Skarrow_UITweener_Start(Tweener* self, const QorvMethod*)
{
    qorv::codegen::CallVirtual<void>(qorv::codegen::NullCheck(self), Skarrow_UITweener_Update_Slot);
}

extern "C" void Skarrow_UITweener_Update(Tweener* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Update);
    qorv::codegen::NullCheck(self);
    // Step and clock come from the same time source. Mixing them would let the delay and the
    // motion disagree whenever the time scale is not 1.
    const float delta = self->ignoreTimeScale ? Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr)
                                              : VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    const float now = self->ignoreTimeScale ? Skarrow_TimeUtil_get_UnscaledTime(nullptr)
                                            : VexelEngine_Time_get_time_Wrapper(nullptr);
    // The start time is fixed on the first Update after a start, reset or disable, so the delay
    // counts from then. With a delay of 0.5 and a clock at 10, updates return early until 10.5.
    if (!self->mStarted)
    {
        self->mStarted = true;
        self->mStartTime = now + self->delay;
    }
    if (now < self->mStartTime)
        return;
    // With a duration of 2 and a step of 0.02 s, the factor moves by 0.01, or by -0.01 in reverse.
    self->mFactor += Skarrow_UITweener_get_amountPerDelta(self, nullptr) * delta;
    if (self->style == Skarrow_UITweener_Style_Loop)
    {
        // Keeps the overshoot so the loop holds its pace: 1.25 goes on from 0.25 instead of 0.
        if (self->mFactor > 1.0f)
            self->mFactor -= std::floor(self->mFactor);
    }
    else if (self->style == Skarrow_UITweener_Style_PingPong)
    {
        if (self->mFactor > 1.0f)
        {
            // Reflects the overshoot at the end and turns round: 1.25 becomes 0.75 with the rate
            // negated. The getter keeps that sign, so the way back lasts as long as the way out.
            self->mFactor = 1.0f - (self->mFactor - std::floor(self->mFactor));
            self->mAmountPerDelta = -self->mAmountPerDelta;
        }
        else if (self->mFactor < 0.0f)
        {
            // The same reflection at the start: -0.25 becomes 0.25 and the tween runs forward
            // again.
            self->mFactor = -self->mFactor;
            self->mFactor -= std::floor(self->mFactor);
            self->mAmountPerDelta = -self->mAmountPerDelta;
        }
    }
    // The limits are strict, so a factor of exactly 1 is sampled as an ordinary step and the
    // finish follows on the next Update. A zero duration finishes on the first Update past the
    // delay, whatever the factor is.
    if (self->style == Skarrow_UITweener_Style_Once &&
        (self->duration == 0.0f || self->mFactor > 1.0f || self->mFactor < 0.0f))
        Finish(self, QORV_CLASS("Skarrow.UITweener"),
               QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    else
        Skarrow_UITweener_Sample(self, self->mFactor, false, nullptr);
}

// Makes the next run set its start time again, so a tween that is disabled and enabled waits
// through its delay once more. The factor is kept and the motion goes on from where it stopped.
extern "C" void Skarrow_UITweener_OnDisable(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mStarted = false;
}

// Does nothing once the tween has started, so a run in progress does not lose its end points. Both
// calls go through slots because the base versions below set nothing and derived tweens supply the
// values.
extern "C" void Skarrow_UITweener_Reset(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mStarted)
        return;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UITweener_SetStartToCurrentValue_Slot);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UITweener_SetEndToCurrentValue_Slot);
}

extern "C" void Skarrow_UITweener_SetStartToCurrentValue(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UITweener_SetEndToCurrentValue(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The one path from factor to target: clamp, ease, pass through the curve, then hand the value to
// the derived OnUpdate. The stored mFactor is not changed, so any factor may be sampled. A null
// curve leaves the eased value as it is, and a curve that leaves 0 to 1 passes such values on,
// since nothing clamps after it.
extern "C" void Skarrow_UITweener_Sample(Tweener* self, float factor, bool isFinished, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    float v = Ease(self->method_, self->steeperCurves, SkarrowTween::Clamp01(factor));
    if (self->animationCurve != nullptr)
        v = VexelEngine_AnimationCurve_Evaluate_Wrapper(self->animationCurve, v, nullptr);
    qorv::codegen::CallVirtual<void>(self, Skarrow_UITweener_OnUpdate_Slot, v, isFinished);
}

// Sets the direction, enables the tween and takes one step at once. The factor is not moved, so
// playing towards an end already reached in style Once, such as forward from 1, finishes again on
// its first step of non-zero time and repeats the notifications.
extern "C" void Skarrow_UITweener_Play_Boolean(Tweener* self, bool forward, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The absolute value makes the result independent of the previous direction, so playing in
    // reverse twice stays in reverse.
    const float rate = std::fabs(Skarrow_UITweener_get_amountPerDelta(self, nullptr));
    self->mAmountPerDelta = forward ? rate : -rate;
    SetEnabled(self, true);
    // Enabling can run script code that destroys the tween, hence the check before the step.
    if (SkarrowUI::Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITweener_Update_Slot);
}

extern "C" void Skarrow_UITweener_Play(Tweener* self, const QorvMethod*)
{
    Skarrow_UITweener_Play_Boolean(self, true, nullptr);
}

extern "C" void Skarrow_UITweener_PlayForward(Tweener* self, const QorvMethod*)
{
    Skarrow_UITweener_Play_Boolean(self, true, nullptr);
}

extern "C" void Skarrow_UITweener_PlayReverse(Tweener* self, const QorvMethod*)
{
    Skarrow_UITweener_Play_Boolean(self, false, nullptr);
}

// The beginning depends on direction: a reversed tween goes back to factor 1. The sample shows
// that state immediately, but a disabled tween stays disabled until it is played. The delay will
// be waited out again.
extern "C" void Skarrow_UITweener_ResetToBeginning(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mStarted = false;
    self->mFactor = Skarrow_UITweener_get_amountPerDelta(self, nullptr) < 0.0f ? 1.0f : 0.0f;
    Skarrow_UITweener_Sample(self, self->mFactor, false, nullptr);
}

// Turns round a tween that has left the start, and always sends one at factor 0 forward. At a rate
// of 0.5 and factor 0.7 the rate becomes -0.5, and a second call there brings it back to 0.5.
// Unlike Play, it takes no step itself.
extern "C" void Skarrow_UITweener_Toggle(Tweener* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const float rate = Skarrow_UITweener_get_amountPerDelta(self, nullptr);
    self->mAmountPerDelta = self->mFactor > 0.0f ? -rate : std::fabs(rate);
    SetEnabled(self, true);
}

// During a finish callback onFinished is already the fresh list, so this acts on that one; entries
// of the running list that are not one-shot are still added behind it afterwards.
extern "C" void Skarrow_UITweener_SetOnFinished_Skarrow_EventDelegate_Callback(Tweener* self,
                                                                             Skarrow_EventDelegate_Callback_t* del,
                                                                             const QorvMethod*)
{
    Skarrow_EventDelegate_Set_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        qorv::codegen::NullCheck(self)->onFinished, del, nullptr);
}

extern "C" void Skarrow_UITweener_SetOnFinished_Skarrow_EventDelegate(Tweener* self, Entry* del, const QorvMethod*)
{
    Skarrow_EventDelegate_Set_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        qorv::codegen::NullCheck(self)->onFinished, del, nullptr);
}

// An entry added from inside a finish callback does not join the run in progress; it waits for the
// next finish.
extern "C" void Skarrow_UITweener_AddOnFinished_Skarrow_EventDelegate_Callback(Tweener* self,
                                                                             Skarrow_EventDelegate_Callback_t* del,
                                                                             const QorvMethod*)
{
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        qorv::codegen::NullCheck(self)->onFinished, del, nullptr);
}

extern "C" void Skarrow_UITweener_AddOnFinished_Skarrow_EventDelegate(Tweener* self, Entry* del, const QorvMethod*)
{
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        qorv::codegen::NullCheck(self)->onFinished, del, nullptr);
}

// Looks in both lists because during a finish the entries sit in mTemp. Removing from onFinished
// alone would let Finish add the entry back once the callbacks are done.
extern "C" void Skarrow_UITweener_RemoveOnFinished(Tweener* self, Entry* del, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->onFinished != nullptr)
        Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            self->onFinished, del, nullptr);
    if (self->mTemp != nullptr)
        Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            self->mTemp, del, nullptr);
}

// The cast is valid because BeginOf finds or adds the component by this very class. Null comes
// back when the object is gone or the component cannot be added.
extern "C" Skarrow_TweenAlpha_t* Skarrow_UITweener_Begin__Skarrow_TweenAlpha(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenAlpha);
    return reinterpret_cast<Skarrow_TweenAlpha_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenAlpha"), "TweenAlpha"));
}

extern "C" Skarrow_TweenColor_t* Skarrow_UITweener_Begin__Skarrow_TweenColor(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenColor);
    return reinterpret_cast<Skarrow_TweenColor_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenColor"), "TweenColor"));
}

// Only timing and state are prepared by BeginOf; the values to tween between are left for the
// caller to set on the result.
extern "C" Skarrow_TweenFieldOfView_t* Skarrow_UITweener_Begin__Skarrow_TweenFieldOfView(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenFieldOfView);
    return reinterpret_cast<Skarrow_TweenFieldOfView_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenFieldOfView"), "TweenFieldOfView"));
}

extern "C" Skarrow_TweenHeight_t* Skarrow_UITweener_Begin__Skarrow_TweenHeight(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenHeight);
    return reinterpret_cast<Skarrow_TweenHeight_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenHeight"), "TweenHeight"));
}

// The class and the name are separate arguments: the class selects the component, while the name
// appears only in error messages. A new wrapper has to change both, along with the return type.
extern "C" Skarrow_TweenOrthographicSize_t* Skarrow_UITweener_Begin__Skarrow_TweenOrthographicSize(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenOrthographicSize);
    return reinterpret_cast<Skarrow_TweenOrthographicSize_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenOrthographicSize"), "TweenOrthographicSize"));
}

extern "C" Skarrow_TweenPosition_t* Skarrow_UITweener_Begin__Skarrow_TweenPosition(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenPosition);
    return reinterpret_cast<Skarrow_TweenPosition_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenPosition"), "TweenPosition"));
}

// Restart forces style Once, so a caller that wants a loop or ping-pong has to set the style after
// this returns.
extern "C" Skarrow_TweenRotation_t* Skarrow_UITweener_Begin__Skarrow_TweenRotation(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenRotation);
    return reinterpret_cast<Skarrow_TweenRotation_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenRotation"), "TweenRotation"));
}

extern "C" Skarrow_TweenScale_t* Skarrow_UITweener_Begin__Skarrow_TweenScale(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenScale);
    return reinterpret_cast<Skarrow_TweenScale_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenScale"), "TweenScale"));
}

// The returned tween is enabled but has not been sampled, so settings made right after this call
// are in place for its first step.
extern "C" Skarrow_TweenTransform_t* Skarrow_UITweener_Begin__Skarrow_TweenTransform(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenTransform);
    return reinterpret_cast<Skarrow_TweenTransform_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenTransform"), "TweenTransform"));
}

extern "C" Skarrow_TweenVolume_t* Skarrow_UITweener_Begin__Skarrow_TweenVolume(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenVolume);
    return reinterpret_cast<Skarrow_TweenVolume_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenVolume"), "TweenVolume"));
}

// Calling this again for the same object restarts its group 0 tween with the new duration instead
// of adding a second one that would compete for the same target.
extern "C" Skarrow_TweenWidth_t* Skarrow_UITweener_Begin__Skarrow_TweenWidth(VexelEngine_GameObject_t* go, float duration,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UITweener_Begin__Skarrow_TweenWidth);
    return reinterpret_cast<Skarrow_TweenWidth_t*>(BeginOf(go, duration, QORV_CLASS("Skarrow.TweenWidth"), "TweenWidth"));
}
