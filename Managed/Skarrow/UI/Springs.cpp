// Skarrow.SpringPanel and Skarrow.SpringPosition (Springs.decl). The finish callback and the
// legacy receiver's message are script code that may destroy the spring: nothing touches the
// spring's engine side after them, and the class-wide `current` is restored even when the
// callback raises.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "Skarrow/Springs.usages.h"

namespace
{
using SkarrowUI::Alive;

// Leaves out the square root, so the limits it is compared with are squared distances too.
float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The cast is unchecked, so T must be a component type derived from Behaviour.
template <class T> void SetEnabled(T* behaviour, bool enabled)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), enabled, nullptr);
}

template <class T> bool IsEnabled(T* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

using SkarrowTools::CurrentScope;

// Shared by both springs: moves from one point towards the other by the spring's strength and the
// elapsed time.
Vector3f Step(const Vector3f& from, const Vector3f& to, float strength, float dt)
{
    return Skarrow_PLIXMath_SpringStep_VexelEngine_Vector3_VexelEngine_Vector3_Single_Single(from, to, strength, dt,
                                                                                            nullptr);
}
} // namespace

// SpringPanel

extern "C" void Skarrow_SpringPanel_ctor(Skarrow_SpringPanel_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->strength = 10.0f;
}

extern "C" void Skarrow_SpringPanel_Start(Skarrow_SpringPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPanel_Start);
    qorv::codegen::NullCheck(self);
    // The panel and the scroll view are optional; StepTowardsTarget tests each before use, so a
    // spring on an object without them moves only the transform.
    self->mPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel"));
    self->mTrans = SkarrowUI::TransformOf(self);
    self->mScrollView = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(self, QORV_CLASS("Skarrow.UIScrollView"));
}

extern "C" void Skarrow_SpringPanel_Update(Skarrow_SpringPanel_t* self, const QorvMethod*)
{
    // Called through the virtual slot, so a derived spring can replace the step.
    qorv::codegen::CallVirtual<void>(qorv::codegen::NullCheck(self), Skarrow_SpringPanel_StepTowardsTarget_Slot);
}

// Moves the transform, shifts the panel's clipping against it, refreshes the scroll bars and only
// then reports the finish, so the callback finds everything in its final place.
extern "C" void Skarrow_SpringPanel_StepTowardsTarget(Skarrow_SpringPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPanel_StepTowardsTarget);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    // Unscaled time keeps the panel moving while the game's time scale is zero.
    const float dt = Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    const Vector3f before = VexelEngine_Transform_get_localPosition(self->mTrans, nullptr);
    Vector3f after = Step(before, self->target, self->strength, dt);
    bool arrived = false;
    // The limit is squared, so the spring has arrived within 0.1 units: a distance of 0.08 gives
    // 0.0064 and snaps to the target, while 0.2 gives 0.04 and goes on.
    if (SquaredDistance(after, self->target) < 0.01f)
    {
        after = self->target;
        // Switched off before the callback runs, so a callback that starts this spring again with
        // Begin leaves it running.
        SetEnabled(self, false);
        arrived = true;
    }
    VexelEngine_Transform_set_localPosition(self->mTrans, after, nullptr);
    // Taken after the snap, so the last correction onto the target reaches the clipping as well.
    const Vector3f offset = after - before;
    if (Alive(self->mPanel))
    {
        const Vector2f clip = Skarrow_UIPanel_get_clipOffset(self->mPanel, nullptr);
        // The clipping moves by the same amount the other way, which keeps the visible window in
        // place while the content slides. A move from 10 to 14 takes a clip offset of 3 to -1.
        Skarrow_UIPanel_set_clipOffset(self->mPanel, Vector2f(clip.x - offset.x, clip.y - offset.y), nullptr);
    }
    if (Alive(self->mScrollView))
    {
        // The bars' change callbacks are script code.
        qorv::codegen::CallVirtual<void>(self->mScrollView, Skarrow_UIScrollView_SyncBars_Boolean_Slot, false);
        if (!Alive(self))
            return;
    }
    if (arrived && self->onFinished != nullptr)
    {
        auto* statics = Skarrow_SpringPanel_Statics(QORV_CLASS("Skarrow.SpringPanel"));
        // Makes this spring the current one for the length of the callback; the earlier value
        // returns when the scope ends.
        CurrentScope<Skarrow_SpringPanel_t> scope(statics->current, self);
        SkarrowCallbacks::SafeInvoke<void>(self->onFinished);
    }
}

extern "C" Skarrow_SpringPanel_t* Skarrow_SpringPanel_Begin(VexelEngine_GameObject_t* go, Vector3f pos, float strength,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPanel_Begin);
    System_Type_t* type = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SpringPanel"));
    auto* sp = reinterpret_cast<Skarrow_SpringPanel_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(qorv::codegen::NullCheck(go), type, nullptr));
    // An existing spring is reused, so a second Begin on the same object redirects the running
    // movement and adds no second spring to compete with it.
    if (!Alive(sp))
        sp = reinterpret_cast<Skarrow_SpringPanel_t*>(VexelEngine_GameObject_AddComponent_System_Type(go, type, nullptr));
    if (!Alive(sp))
        return nullptr;
    sp->target = pos;
    sp->strength = strength;
    // Drops the callback of an earlier movement. A caller that wants one must set it on the
    // returned spring after this call.
    sp->onFinished = nullptr;
    SetEnabled(sp, true);
    return sp;
}

// SpringPosition

extern "C" void Skarrow_SpringPosition_ctor(Skarrow_SpringPosition_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->strength = 10.0f;
}

extern "C" void Skarrow_SpringPosition_Start(Skarrow_SpringPosition_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPosition_Start);
    qorv::codegen::NullCheck(self)->mTrans = SkarrowUI::TransformOf(self);
    // The scroll view is searched for once, among the parents, and only if updateScrollView is
    // already set by then; otherwise Update has no bars to refresh.
    if (self->updateScrollView)
        self->mScrollView = SkarrowUI::InParents<Skarrow_UIScrollView_t>(self->mTrans, QORV_CLASS("Skarrow.UIScrollView"));
}

extern "C" void Skarrow_SpringPosition_Update(Skarrow_SpringPosition_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mTrans))
        self->mTrans = SkarrowUI::TransformOf(self);
    // Unlike the panel spring, this one lets each instance choose whether it follows the game's
    // time scale.
    const float dt = self->ignoreTimeScale ? Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr)
                                           : VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    const bool world = self->worldSpace;
    const Vector3f now = world ? VexelEngine_Transform_get_position(self->mTrans, nullptr)
                               : VexelEngine_Transform_get_localPosition(self->mTrans, nullptr);
    // Zero means not measured yet; the limit then follows from the squared starting distance. From
    // 100 units away it is 10000 times 0.001, or 10, in world space (about 3.2 units) and 0.1 in
    // local space (about 0.32 units).
    if (self->mThreshold == 0.0f)
        self->mThreshold = SquaredDistance(now, self->target) * (world ? 0.001f : 0.00001f);
    Vector3f next = Step(now, self->target, self->strength, dt);
    // The comparison includes equality, so a spring that starts on its target, where both sides
    // are 0, finishes at once.
    const bool arrived = self->mThreshold >= SquaredDistance(next, self->target);
    if (arrived)
        next = self->target;
    // Written in the same space it was read in, as the target is meant in that space too.
    if (world)
        VexelEngine_Transform_set_position(self->mTrans, next, nullptr);
    else
        VexelEngine_Transform_set_localPosition(self->mTrans, next, nullptr);
    if (Alive(self->mScrollView))
    {
        qorv::codegen::CallVirtual<void>(self->mScrollView, Skarrow_UIScrollView_SyncBars_Boolean_Slot, true);
        if (!Alive(self))
            return;
    }
    if (arrived)
    {
        Skarrow_SpringPosition_NotifyListeners(self, nullptr);
        if (Alive(self))
            SetEnabled(self, false);
    }
}

extern "C" void Skarrow_SpringPosition_NotifyListeners(Skarrow_SpringPosition_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPosition_NotifyListeners);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_SpringPosition_Statics(QORV_CLASS("Skarrow.SpringPosition"));
    // The scope covers both the callback and the message below, so either kind of listener can
    // find the spring through current.
    CurrentScope<Skarrow_SpringPosition_t> scope(statics->current, self);
    if (self->onFinished != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(self->onFinished);
    // The older way to listen: the receiver gets a message by method name with the spring as its
    // argument. An unset or empty name sends nothing, and the option lets the receiver lack such a
    // method.
    if (Alive(self->eventReceiver) && self->callWhenFinished != nullptr &&
        !qorv::codegen::StringView(self->callWhenFinished).empty())
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            self->eventReceiver, self->callWhenFinished, reinterpret_cast<QorvObject*>(self),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

extern "C" Skarrow_SpringPosition_t* Skarrow_SpringPosition_Begin(VexelEngine_GameObject_t* go, Vector3f pos,
                                                                  float strength, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpringPosition_Begin);
    System_Type_t* type = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SpringPosition"));
    auto* sp = reinterpret_cast<Skarrow_SpringPosition_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(qorv::codegen::NullCheck(go), type, nullptr));
    if (!Alive(sp))
        sp = reinterpret_cast<Skarrow_SpringPosition_t*>(
            VexelEngine_GameObject_AddComponent_System_Type(go, type, nullptr));
    if (!Alive(sp))
        return nullptr;
    sp->target = pos;
    sp->strength = strength;
    // As with the panel spring, an earlier callback is dropped, so the caller sets its own after
    // this call returns.
    sp->onFinished = nullptr;
    if (!IsEnabled(sp))
    {
        // Clearing the threshold makes the next Update measure it from the new starting distance.
        // A spring that is still running skips this and keeps the threshold it has.
        sp->mThreshold = 0.0f;
        SetEnabled(sp, true);
    }
    return sp;
}
