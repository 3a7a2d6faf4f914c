// Skarrow.ActiveAnimation and Skarrow.UIPlayAnimation (UIEventPlayers.decl): legacy animation
// and animator playback on UI events. Finish lists, the legacy receiver's message and an
// animator's update (its state machine behaviours and animation events) are script code: the
// tracker touches nothing of its own after them but the class-wide `current` and, when its
// object is still alive, the object's activation.
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/PlayTrigger.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPlayAnimation.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/AnimatorStateInfo.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "Skarrow/UIPlayAnimation.usages.h"

namespace
{
using SkarrowUI::Alive;
using Tracker = Skarrow_ActiveAnimation_t;
using Player = Skarrow_UIPlayAnimation_t;
using List = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;

// The cast is unchecked, so T has to be a component type that derives from Behaviour, and the
// caller has to rule out null first.
template <class T> bool Enabled(T* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}

template <class T> void SetEnabled(T* b, bool on)
{
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), on, nullptr);
}

// Null and zero-length names count the same here, unlike in SameText.
bool Empty(QorvString* s)
{
    return s == nullptr || qorv::codegen::StringView(s).empty();
}

// Compares characters, not references, since names fetched from the engine need not be the same
// string object as the stored one. Null equals only null, so null and a zero-length string differ.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

using SkarrowTools::CurrentScope;

// Calls the visit with every state of the animation, by index (a visit never changes the list).
template <class F> void ForEachState(VexelEngine_Animation_t* anim, F&& visit)
{
    // The count is read once before the loop. A slot that yields no state is skipped, so visitors
    // can use their argument without a null check.
    const int32_t count = VexelEngine_Animation_GetStateCount_Wrapper(anim, nullptr);
    for (int32_t i = 0; i < count; ++i)
        if (VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(anim, i, nullptr))
            visit(state);
}

// Sends the legacy finish message. A dead receiver or an empty method name makes it a no-op, and
// DontRequireReceiver keeps a receiver without such a method from being reported as an error.
void Notify(QorvString* name, VexelEngine_GameObject_t* receiver, QorvObject* argument)
{
    if (Alive(receiver) && !Empty(name))
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            receiver, name, argument, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

// Filters pointer events for press, click and double click. IDs from -1 upwards pass; an ID of -2
// passes only while the current scheme is the controller.
bool PrimaryOrController(QorvClass* cameraClass)
{
    return Skarrow_UICamera_Statics(cameraClass)->currentTouchID >= -1 ||
           Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller;
}
} // namespace

namespace SkarrowUIPlayAnimation
{
void EndPlayback(Tracker* self, QorvClass* trackerClass);
Tracker* TrackerOn(VexelEngine_GameObject_t* go, System_Type_t* type, int32_t disableCondition);
// Switches the object on and refreshes its panels at once, so that what the animation shows is
// drawn in this frame: the panels on it and below, else the panel that draws it. False when the
// activation destroyed the object.
bool ActivateWithPanels(VexelEngine_GameObject_t* go, System_Type_t* panelType);
} // namespace SkarrowUIPlayAnimation

// ActiveAnimation

extern "C" void Skarrow_ActiveAnimation_ctor(Tracker* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ActiveAnimation_ctor);
    // TrackerOn null-checks this list and empties it in place, so it has to exist as soon as the
    // component does.
    qorv::codegen::NullCheck(self)->onFinished = qorv::corlib::ListOps<List, Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    self->mClip = qorv::codegen::NewString("");
}

// Progress of the animator's layer 0, clamped to the range 0 to 1. A normalized time of 1.7 reads
// as 1 and -0.2 reads as 0. Without a live animator the result is 0. The clamp is what lets
// get_isPlaying compare with exactly 0 and 1.
extern "C" float Skarrow_ActiveAnimation_get_playbackTime(Tracker* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAnimator))
        return 0.0f;
    AnimatorStateInfoWords info = VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(self->mAnimator, 0, nullptr);
    const float t = VexelEngine_AnimatorStateInfo_get_normalizedTime(&info, nullptr);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Tells whether the playback still has way to go in its current direction. A live mAnim takes
// precedence and the animator is asked only without one, the same order that Finish, Reset, Update
// and Play follow.
extern "C" bool Skarrow_ActiveAnimation_get_isPlaying(Tracker* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAnim))
    {
        if (!Alive(self->mAnimator))
            return false;
        const float t = Skarrow_ActiveAnimation_get_playbackTime(self, nullptr);
        // Reverse ends at 0 and every other direction at 1. A playback at 0.3 therefore counts as
        // playing either way, while one at exactly 1 is over for forward but not for reverse.
        return self->mLastDirection == Skarrow_PlayDirection_Reverse ? t != 0.0f : t != 1.0f;
    }
    bool playing = false;
    ForEachState(self->mAnim, [&](VexelEngine_AnimationState_t* state) {
        if (!VexelEngine_Animation_IsPlaying_Wrapper(self->mAnim, VexelEngine_AnimationState_get_name_Wrapper(state, nullptr),
                                                     nullptr))
            return;
        const float t = VexelEngine_AnimationState_get_time_Wrapper(state, nullptr);
        // One unfinished state is enough. A forward state is unfinished before its length, a
        // reverse one above 0. If the last direction is neither of the two, each state the engine
        // reports as playing counts.
        if (self->mLastDirection == Skarrow_PlayDirection_Forward
                ? t < VexelEngine_AnimationState_get_length_Wrapper(state, nullptr)
                : (self->mLastDirection != Skarrow_PlayDirection_Reverse || t > 0.0f))
            playing = true;
    });
    return playing;
}

// Jumps to the end pose of the current direction. It neither disables the tracker nor runs the
// finish list; that is left to Update, which detects the end and calls EndPlayback.
extern "C" void Skarrow_ActiveAnimation_Finish(Tracker* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAnim))
    {
        if (Alive(self->mAnimator))
            VexelEngine_Animator_Play_String_Int32_Single(
                self->mAnimator, self->mClip, 0, self->mLastDirection == Skarrow_PlayDirection_Forward ? 1.0f : 0.0f,
                nullptr);
        return;
    }
    // The end depends on the direction: a 2 second state is set to 2 when played forward and to 0
    // in reverse. With neither direction the times stay as they are.
    ForEachState(self->mAnim, [&](VexelEngine_AnimationState_t* state) {
        if (self->mLastDirection == Skarrow_PlayDirection_Forward)
            VexelEngine_AnimationState_set_time_Wrapper(state, VexelEngine_AnimationState_get_length_Wrapper(state, nullptr),
                                                        nullptr);
        else if (self->mLastDirection == Skarrow_PlayDirection_Reverse)
            VexelEngine_AnimationState_set_time_Wrapper(state, 0.0f, nullptr);
    });
    // Setting times alone does not move the object; sampling applies the pose at once.
    VexelEngine_Animation_Sample(self->mAnim, nullptr);
}

// The mirror of Finish: goes back to where the current direction starts, so a 2 second state
// played in reverse is set to 2. mLastDirection must already be that of the new playback, which is
// why UIPlayAnimation calls this after Play. Legacy states are not sampled here, so the pose
// follows with the next sample, such as the one in Update.
extern "C" void Skarrow_ActiveAnimation_Reset(Tracker* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Alive(self->mAnim))
    {
        if (Alive(self->mAnimator))
            VexelEngine_Animator_Play_String_Int32_Single(
                self->mAnimator, self->mClip, 0, self->mLastDirection == Skarrow_PlayDirection_Reverse ? 1.0f : 0.0f,
                nullptr);
        return;
    }
    ForEachState(self->mAnim, [&](VexelEngine_AnimationState_t* state) {
        if (self->mLastDirection == Skarrow_PlayDirection_Reverse)
            VexelEngine_AnimationState_set_time_Wrapper(state, VexelEngine_AnimationState_get_length_Wrapper(state, nullptr),
                                                        nullptr);
        else if (self->mLastDirection == Skarrow_PlayDirection_Forward)
            VexelEngine_AnimationState_set_time_Wrapper(state, 0.0f, nullptr);
    });
}

// Advances the playback by hand each frame and detects its end. Unscaled time is used, so the
// playback goes on when the game's time scale is 0.
extern "C" void Skarrow_ActiveAnimation_Update(Tracker* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ActiveAnimation_Update);
    qorv::codegen::NullCheck(self);
    const float delta = Skarrow_TimeUtil_get_UnscaledDeltaTime(nullptr);
    // A frame without elapsed time is skipped whole, so a playback cannot end in it either.
    if (delta == 0.0f)
        return;
    if (!Alive(self->mAnim))
    {
        // Kept in a local because the animator still has to be switched off after its scripts ran,
        // at which point the tracker may be gone.
        VexelEngine_Animator_t* animator = self->mAnimator;
        if (!Alive(animator))
        {
            // With neither target left there is nothing to advance, so the tracker stops without
            // running its finish list.
            SetEnabled(self, false);
            return;
        }
        // Reverse playback is done by stepping the animator with a negative time.
        VexelEngine_Animator_Update_Wrapper(
            animator, self->mLastDirection == Skarrow_PlayDirection_Reverse ? -delta : delta, nullptr);
        // The update ran the animator's script messages.
        if (!Alive(self) || Skarrow_ActiveAnimation_get_isPlaying(self, nullptr))
            return;
        // Disabling a component can run script code as well, hence the fresh check on the tracker
        // before EndPlayback uses it.
        if (Alive(animator))
            SetEnabled(animator, false);
        if (Alive(self))
            SkarrowUIPlayAnimation::EndPlayback(self, QORV_CLASS("Skarrow.ActiveAnimation"));
        return;
    }
    // Stays false unless some state still has way to go, so when several states play, the longest
    // remaining one decides when the playback ends.
    bool playing = false;
    ForEachState(self->mAnim, [&](VexelEngine_AnimationState_t* state) {
        if (!VexelEngine_Animation_IsPlaying_Wrapper(self->mAnim, VexelEngine_AnimationState_get_name_Wrapper(state, nullptr),
                                                     nullptr))
            return;
        // The sign of the speed carries the direction; Play has set it. At speed -1 and a delta of
        // 0.02 the movement is -0.02.
        const float movement = VexelEngine_AnimationState_get_speed_Wrapper(state, nullptr) * delta;
        const float length = VexelEngine_AnimationState_get_length_Wrapper(state, nullptr);
        float t = VexelEngine_AnimationState_get_time_Wrapper(state, nullptr) + movement;
        // Times are clamped to the exact ends. In reverse, 0.01 - 0.02 gives -0.01, which becomes
        // 0 and counts as finished. Forward, with a length of 1, 0.99 + 0.02 gives 1.01 and
        // becomes 1. Play relies on these exact values when it decides whether to start from the
        // far end.
        if (movement < 0.0f)
        {
            if (t > 0.0f)
                playing = true;
            else
                t = 0.0f;
        }
        else if (t < length)
            playing = true;
        else
            t = length;
        VexelEngine_AnimationState_set_time_Wrapper(state, t, nullptr);
    });
    // Play disabled the Animation component, so the new times are applied to the object here.
    VexelEngine_Animation_Sample(self->mAnim, nullptr);
    if (!playing)
        SkarrowUIPlayAnimation::EndPlayback(self, QORV_CLASS("Skarrow.ActiveAnimation"));
}

// The end of a playback: the tracker stops, its finish list runs once per play, and its object is
// deactivated when the disable condition names the direction that ended.
void SkarrowUIPlayAnimation::EndPlayback(Tracker* self, QorvClass* trackerClass)
{
    // Stopping comes before the callbacks: a callback that starts a new playback enables the
    // tracker again, and that must not be undone afterwards.
    SetEnabled(self, false);
    if (!self->mNotify)
        return;
    // Cleared before the callbacks for the same reason, since a Play from inside one sets it again
    // for its own ending.
    self->mNotify = false;
    // Object, direction and condition are read before any script code runs. A callback may destroy
    // the tracker or replay it the other way, and the deactivation below has to judge the playback
    // that just ended.
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    const int32_t ended = self->mLastDirection;
    const int32_t deactivateOn = self->mDisableDirection;
    auto* statics = Skarrow_ActiveAnimation_Statics(trackerClass);
    // If another tracker's finish callbacks are already running, this one's list and message are
    // skipped. The deactivation below still takes place.
    if (statics->current == nullptr)
    {
        // The scope closes before the object is deactivated, so it does not span the scripts that
        // the deactivation may run.
        CurrentScope<Tracker> scope(statics->current, self);
        Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr);
        Notify(self->callWhenFinished, self->eventReceiver, reinterpret_cast<QorvObject*>(self));
        // The receiver is dropped after its message, so a later playback does not notify it unless
        // it is set again.
        self->eventReceiver = nullptr;
    }
    // A direction is compared directly with a disable condition, so the two enums have to use the
    // same numbers for forward and reverse. The object is checked again because a callback may
    // have destroyed it.
    if (deactivateOn != Skarrow_DisableCondition_Never && ended == deactivateOn && Alive(go))
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(go, false, nullptr);
}

// Starts or re-aims a playback on the target already stored in the tracker; the static Play
// functions set that target first. Without a live target it does nothing. From here on Update
// moves the time.
extern "C" void Skarrow_ActiveAnimation_Play_String_Skarrow_PlayDirection(Tracker* self, QorvString* clipName,
                                                                         int32_t playDirection, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Toggle is resolved to a real direction before anything is stored. Only a last direction of
    // forward gives reverse; a tracker that has not played yet goes forward.
    if (playDirection == Skarrow_PlayDirection_Toggle)
        playDirection = self->mLastDirection != Skarrow_PlayDirection_Forward ? Skarrow_PlayDirection_Forward
                                                                              : Skarrow_PlayDirection_Reverse;
    VexelEngine_Animation_t* anim = self->mAnim;
    if (!Alive(anim))
    {
        if (!Alive(self->mAnimator))
            return;
        // A running playback of the same state is only re-aimed.
        if (Enabled(self) && Skarrow_ActiveAnimation_get_isPlaying(self, nullptr) && SameText(self->mClip, clipName))
        {
            // The position is kept: a forward playback at 0.4 that is asked to reverse runs from
            // 0.4 back to 0. mNotify is untouched, so the finish list still runs once, at the new
            // end.
            self->mLastDirection = playDirection;
            return;
        }
        SetEnabled(self, true);
        self->mNotify = true;
        self->mLastDirection = playDirection;
        self->mClip = clipName;
        // A fresh playback starts at the end it moves away from: 0 for forward, 1 for reverse.
        VexelEngine_Animator_Play_String_Int32_Single(
            self->mAnimator, clipName, 0, playDirection == Skarrow_PlayDirection_Forward ? 0.0f : 1.0f, nullptr);
        return;
    }
    SetEnabled(self, true);
    // The engine must not advance the animation as well, or time would move twice per frame. The
    // disabled component keeps its states and Update drives them.
    SetEnabled(anim, false);
    // An empty name means no particular clip: the default one is started if nothing plays, and the
    // direction is applied to every state.
    const bool anyName = Empty(clipName);
    if (anyName)
    {
        if (!VexelEngine_Animation_get_isPlaying_Wrapper(anim, nullptr))
            VexelEngine_Animation_Play_Managed(anim, nullptr);
    }
    else if (!VexelEngine_Animation_IsPlaying_Wrapper(anim, clipName, nullptr))
        VexelEngine_Animation_Play_String(anim, clipName, nullptr);
    // Turns the direction into signed speeds and start times, which is all that Update goes by for
    // legacy states.
    ForEachState(anim, [&](VexelEngine_AnimationState_t* state) {
        if (!anyName && !SameText(VexelEngine_AnimationState_get_name_Wrapper(state, nullptr), clipName))
            return;
        // The absolute value drops the sign left by an earlier playback. Without it, a state at
        // -1.5 that is played in reverse again would turn to +1.5 and run forward.
        const float speed = std::fabs(VexelEngine_AnimationState_get_speed_Wrapper(state, nullptr));
        VexelEngine_AnimationState_set_speed_Wrapper(state, speed * float(playDirection), nullptr);
        const float t = VexelEngine_AnimationState_get_time_Wrapper(state, nullptr);
        const float length = VexelEngine_AnimationState_get_length_Wrapper(state, nullptr);
        // Only a state resting exactly at the finish of the new direction is moved to the other
        // end. One stopped midway, say at 0.4 of 1, continues from there, so quick changes of
        // direction do not jump.
        if (playDirection == Skarrow_PlayDirection_Reverse && t == 0.0f)
            VexelEngine_AnimationState_set_time_Wrapper(state, length, nullptr);
        else if (playDirection == Skarrow_PlayDirection_Forward && t == length)
            VexelEngine_AnimationState_set_time_Wrapper(state, 0.0f, nullptr);
    });
    self->mLastDirection = playDirection;
    // Arms EndPlayback for one run of the finish list. A restart before the end does not add a
    // second run.
    self->mNotify = true;
    // Shows the start pose now instead of at the next Update.
    VexelEngine_Animation_Sample(anim, nullptr);
}

// The tracker on the object (added when missing) with its finish list cleared; null when none can be
// had.
bool SkarrowUIPlayAnimation::ActivateWithPanels(VexelEngine_GameObject_t* go, System_Type_t* panelType)
{
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(go, true, nullptr);
    // Activation runs script code such as OnEnable, which may destroy the object.
    if (!Alive(go))
        return false;
    // The false leaves inactive children out. A null array counts as no panels and leads to the
    // search by transform below.
    QorvArray* panels =
        VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(go, panelType, false, nullptr);
    const int32_t count = panels != nullptr ? qorv::codegen::ArrayLength(panels) : 0;
    // The array is the engine's copy; a refresh runs no script code of its own.
    for (int32_t i = 0; i < count; ++i)
        if (auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels, i); Alive(panel))
            Skarrow_UIPanel_Refresh(panel, nullptr);
    // Used only when the object and its children hold no panel; the content is then drawn by a
    // panel that Find locates from the object's transform.
    if (count == 0 && Alive(go))
        if (Skarrow_UIPanel_t* panel = Skarrow_UIPanel_Find_VexelEngine_Transform(
                VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), nullptr);
            Alive(panel))
            Skarrow_UIPanel_Refresh(panel, nullptr);
    return Alive(go);
}

// Fetches or adds the single tracker through which an object is played. Reusing it matters: its
// last direction resolves Toggle, and its running state lets Play re-aim instead of restart.
Tracker* SkarrowUIPlayAnimation::TrackerOn(VexelEngine_GameObject_t* go, System_Type_t* type, int32_t disableCondition)
{
    auto* tracker = reinterpret_cast<Tracker*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, type, nullptr));
    if (!Alive(tracker))
        tracker = reinterpret_cast<Tracker*>(VexelEngine_GameObject_AddComponent_System_Type(go, type, nullptr));
    if (!Alive(tracker))
        return nullptr;
    // Overwritten on each call, so the latest caller's condition applies even to a playback that
    // is already running.
    tracker->mDisableDirection = disableCondition;
    // Empties the list so that callbacks added for an earlier playback do not run at the end of
    // the new one. Callers therefore have to add theirs after Play returns.
    List* finish = qorv::codegen::NullCheck(tracker->onFinished);
    // The slots are nulled so that the backing array no longer keeps the removed delegates alive
    // for the garbage collector.
    for (int32_t i = 0; i < finish->_size; ++i)
        qorv::codegen::ArrayElement<Skarrow_EventDelegate_t*>(reinterpret_cast<QorvArray*>(finish->_items), i) = nullptr;
    finish->_size = 0;
    // Marks the list as changed, as its own Clear would, so that an enumeration in progress
    // notices.
    ++finish->_version;
    return tracker;
}

// Plays a legacy animation. An inactive object is switched on only for EnableThenPlay; with any
// other condition the result is null and nothing is played. Callers have to handle null, which
// also comes back when activation destroys the object or the animation, or when no tracker can be
// had.
extern "C" Tracker* Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
    VexelEngine_Animation_t* anim, QorvString* clipName, int32_t playDirection, int32_t enableBeforePlay,
    int32_t disableCondition, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition);
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(qorv::codegen::NullCheck(anim));
    if (!Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(go, nullptr))
    {
        if (enableBeforePlay != Skarrow_EnableCondition_EnableThenPlay)
            return nullptr;
        if (!SkarrowUIPlayAnimation::ActivateWithPanels(go,
                                                        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel"))) ||
            !Alive(anim))
            return nullptr;
    }
    Tracker* tracker = SkarrowUIPlayAnimation::TrackerOn(
        go, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ActiveAnimation")), disableCondition);
    if (tracker == nullptr)
        return nullptr;
    // Has to precede Play, which takes its target from the tracker.
    tracker->mAnim = anim;
    Skarrow_ActiveAnimation_Play_String_Skarrow_PlayDirection(tracker, clipName, playDirection, nullptr);
    return tracker;
}

// The animator counterpart of the function above. It differs in accepting IgnoreDisabledState,
// which skips the activity test and plays even on an inactive object, and in applying the first
// pose through the animator.
extern "C" Tracker* Skarrow_ActiveAnimation_Play_VexelEngine_Animator_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
    VexelEngine_Animator_t* anim, QorvString* clipName, int32_t playDirection, int32_t enableBeforePlay,
    int32_t disableCondition, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        Skarrow_ActiveAnimation_Play_VexelEngine_Animator_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition);
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(qorv::codegen::NullCheck(anim));
    if (enableBeforePlay != Skarrow_EnableCondition_IgnoreDisabledState &&
        !Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(go, nullptr))
    {
        // Reached for an inactive object only. Anything but EnableThenPlay gives up here.
        if (enableBeforePlay != Skarrow_EnableCondition_EnableThenPlay)
            return nullptr;
        if (!SkarrowUIPlayAnimation::ActivateWithPanels(go,
                                                        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel"))) ||
            !Alive(anim))
            return nullptr;
    }
    Tracker* tracker = SkarrowUIPlayAnimation::TrackerOn(
        go, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ActiveAnimation")), disableCondition);
    if (tracker == nullptr)
        return nullptr;
    tracker->mAnimator = anim;
    Skarrow_ActiveAnimation_Play_String_Skarrow_PlayDirection(tracker, clipName, playDirection, nullptr);
    // The played state's pose at once (the animator's script messages may end either object).
    if (Alive(anim))
        VexelEngine_Animator_Update_Wrapper(anim, 0.0f, nullptr);
    // Those scripts may have destroyed the tracker, so callers get either a live one or null.
    return Alive(tracker) ? tracker : nullptr;
}

// UIPlayAnimation

extern "C" void Skarrow_UIPlayAnimation_ctor(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_ctor);
    qorv::codegen::NullCheck(self)->direction = Skarrow_PlayDirection_Forward;
    self->onFinished = qorv::corlib::ListOps<List, Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
}

// True for the two triggers that play one way on entering and back on leaving. The event handlers
// pass the result as onlyIfDifferent, so repeated events of the same kind are ignored for Hover
// and Press but replay for the others.
extern "C" bool Skarrow_UIPlayAnimation_get_dualState(Player* self, const QorvMethod*)
{
    const int32_t t = qorv::codegen::NullCheck(self)->trigger;
    return t == Skarrow_PlayTrigger_Hover || t == Skarrow_PlayTrigger_Press;
}

extern "C" void Skarrow_UIPlayAnimation_Awake(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_Awake);
    qorv::codegen::NullCheck(self);
    auto* button = SkarrowUI::ComponentOf<Skarrow_UIButton_t>(self, QORV_CLASS("Skarrow.UIButton"));
    // A button on the same object decides about drag highlighting and replaces the player's own
    // setting.
    if (Alive(button))
        self->dragHighlight = button->dragHighlight;
    // When the finish list has a valid entry, the legacy receiver is dropped, so OnFinished does
    // not report through both.
    if (Alive(self->eventReceiver) &&
        Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr))
    {
        self->eventReceiver = nullptr;
        self->callWhenFinished = nullptr;
    }
}

// Finds a target if none is assigned and switches it off, so that it does not run by itself before
// the first Play.
extern "C" void Skarrow_UIPlayAnimation_Start(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_Start);
    // OnEnable checks this flag; the engine calls it before Start the first time, when the target
    // may not have been found yet.
    qorv::codegen::NullCheck(self)->mStarted = true;
    // Without a target, an animator below the player is taken first; the target only runs when
    // played.
    if (!Alive(self->targetAnimation) && !Alive(self->targetAnimator))
        self->targetAnimator = reinterpret_cast<VexelEngine_Animator_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                                    SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animator")),
                                                                    nullptr));
    if (Alive(self->targetAnimator))
    {
        if (Enabled(self->targetAnimator))
            SetEnabled(self->targetAnimator, false);
        // With an animator at hand, no legacy animation is searched for.
        return;
    }
    if (!Alive(self->targetAnimation))
        self->targetAnimation = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                                    SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")),
                                                                    nullptr));
    if (Alive(self->targetAnimation) && Enabled(self->targetAnimation))
        SetEnabled(self->targetAnimation, false);
}

// Hooks the player to a toggle on the same object and brings its state in line with the pointer.
// OnDisable removes the hook again, so the two have to stay paired or callbacks would pile up with
// each enabling.
extern "C" void Skarrow_UIPlayAnimation_OnEnable(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnEnable);
    qorv::codegen::NullCheck(self);
    if (auto* toggle = SkarrowUI::ComponentOf<Skarrow_UIToggle_t>(self, QORV_CLASS("Skarrow.UIToggle")); Alive(toggle))
    {
        auto* callback =
            qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayAnimation::OnToggle")), nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            toggle->onChange, callback, nullptr);
    }
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    // On a later enabling the pointer may have come or gone while the player was disabled, so the
    // current highlight is replayed as a hover event. The first enabling skips this.
    if (self->mStarted)
    {
        Skarrow_UIPlayAnimation_OnHover(self, Skarrow_UICamera_IsHighlighted(go, nullptr), nullptr);
        // The hover may have started a playback, whose scripts can destroy this player.
        if (!Alive(self))
            return;
    }
    Skarrow_UICamera_MouseOrTouch_t* touch = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
    if (touch == nullptr)
        return;
    // mActivated is matched to the touch so that the next event is compared with the real state.
    // If the object is enabled while held, it becomes true, and the release then counts as a
    // change and plays back.
    if (self->trigger == Skarrow_PlayTrigger_Press || self->trigger == Skarrow_PlayTrigger_PressDown)
        self->mActivated = touch->pressed == go;
    if (self->trigger == Skarrow_PlayTrigger_Hover || self->trigger == Skarrow_PlayTrigger_HoverIn)
        self->mActivated = touch->current == go;
}

// All event handlers and the public play methods end up here. It picks the target, starts the
// tracker and hooks up the finish callback. With onlyIfDifferent a request equal to the last
// remembered one is ignored.
extern "C" void Skarrow_UIPlayAnimation_Play_Boolean_Boolean(Player* self, bool forward, bool onlyIfDifferent,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_Play_Boolean_Boolean);
    qorv::codegen::NullCheck(self);
    if (!Alive(self->targetAnimation) && !Alive(self->targetAnimator))
        return;
    if (onlyIfDifferent)
    {
        // Only calls with onlyIfDifferent read or update mActivated. After Play(true) a second
        // Play(true) does nothing, while a click, which passes false, plays each time and leaves
        // the remembered state alone.
        if (self->mActivated == forward)
            return;
        self->mActivated = forward;
    }
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    // Selection is cleared only if this very object holds it; another object's selection stays.
    if (self->deselectOnPlay && Skarrow_UICamera_get_selectedObject(nullptr) == go)
        Skarrow_UICamera_set_selectedObject(nullptr, nullptr);
    // The forward argument is relative to the configured direction: with direction set to Reverse,
    // true plays in reverse and false plays forward. The negation relies on the two enum values
    // being opposite numbers.
    const int32_t dir = forward ? self->direction : -self->direction;
    // If both targets are alive, the legacy animation is the one played.
    Tracker* tracker =
        Alive(self->targetAnimation)
            ? Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
                  self->targetAnimation, self->clipName, dir, self->whenDisabled, self->deactivateAfter, nullptr)
            : Skarrow_ActiveAnimation_Play_VexelEngine_Animator_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
                  self->targetAnimator, self->clipName, dir, self->whenDisabled, self->deactivateAfter, nullptr);
    // Null means nothing was started, for instance because the object is inactive and may not be
    // enabled. The player itself may have been destroyed by scripts run on the way.
    if (tracker == nullptr || !Alive(self))
        return;
    // Reset goes by the tracker's last direction, so it must follow Play. It overrides the
    // continuation from midway and starts from the beginning.
    if (self->rewindOnPlay)
        Skarrow_ActiveAnimation_Reset(tracker, nullptr);
    // TrackerOn has just emptied the tracker's list, so OnFinished has to be added again for each
    // playback; otherwise this player's own finish list would not run.
    if (self->onFinished->_size > 0)
    {
        auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
        Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayAnimation::OnFinished")),
                                            nullptr);
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            tracker->onFinished, callback, true, nullptr);
    }
}

// Remembers the request, so calling it twice with the same value plays once.
extern "C" void Skarrow_UIPlayAnimation_Play_Boolean(Player* self, bool forward, const QorvMethod*)
{
    Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, forward, true, nullptr);
}

extern "C" void Skarrow_UIPlayAnimation_PlayForward(Player* self, const QorvMethod*)
{
    Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, true, true, nullptr);
}

extern "C" void Skarrow_UIPlayAnimation_PlayReverse(Player* self, const QorvMethod*)
{
    Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, false, true, nullptr);
}

// Maps the hover state to a direction. Hover plays both ways; HoverIn reacts to entering and
// HoverOut to leaving. HoverOut therefore passes false, which runs against the configured
// direction.
extern "C" void Skarrow_UIPlayAnimation_OnHover(Player* self, bool isOver, const QorvMethod*)
{
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return;
    const int32_t t = self->trigger;
    if (t == Skarrow_PlayTrigger_Hover || (t == Skarrow_PlayTrigger_HoverIn && isOver) ||
        (t == Skarrow_PlayTrigger_HoverOut && !isOver))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, isOver, Skarrow_UIPlayAnimation_get_dualState(self, nullptr),
                                                    nullptr);
}

// The same mapping as OnHover for press and release, but limited to the pointers that
// PrimaryOrController lets through.
extern "C" void Skarrow_UIPlayAnimation_OnPress(Player* self, bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnPress);
    if (!Enabled(qorv::codegen::NullCheck(self)) || !PrimaryOrController(QORV_CLASS("Skarrow.UICamera")))
        return;
    const int32_t t = self->trigger;
    if (t == Skarrow_PlayTrigger_Press || (t == Skarrow_PlayTrigger_PressDown && isPressed) ||
        (t == Skarrow_PlayTrigger_PressUp && !isPressed))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, isPressed, Skarrow_UIPlayAnimation_get_dualState(self, nullptr),
                                                    nullptr);
}

// Passes false for onlyIfDifferent so that each click plays again. With direction set to Toggle,
// successive clicks alternate, because the tracker resolves Toggle against its last direction.
extern "C" void Skarrow_UIPlayAnimation_OnClick(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnClick);
    if (Enabled(qorv::codegen::NullCheck(self)) && PrimaryOrController(QORV_CLASS("Skarrow.UICamera")) &&
        self->trigger == Skarrow_PlayTrigger_Click)
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, true, false, nullptr);
}

// Works like OnClick, so each double click plays again in the configured direction.
extern "C" void Skarrow_UIPlayAnimation_OnDoubleClick(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnDoubleClick);
    if (Enabled(qorv::codegen::NullCheck(self)) && PrimaryOrController(QORV_CLASS("Skarrow.UICamera")) &&
        self->trigger == Skarrow_PlayTrigger_DoubleClick)
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, true, false, nullptr);
}

// Select is not a dual state, so onlyIfDifferent is false here and each matching selection event
// plays, even if it repeats the previous one.
extern "C" void Skarrow_UIPlayAnimation_OnSelect(Player* self, bool isSelected, const QorvMethod*)
{
    if (!Enabled(qorv::codegen::NullCheck(self)))
        return;
    const int32_t t = self->trigger;
    if (t == Skarrow_PlayTrigger_Select || (t == Skarrow_PlayTrigger_SelectOn && isSelected) ||
        (t == Skarrow_PlayTrigger_SelectOff && !isSelected))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, isSelected,
                                                    Skarrow_UIPlayAnimation_get_dualState(self, nullptr), nullptr);
}

// Restores the active state when a drag comes over the object. It applies to Hover and Press only,
// the triggers with a way back.
extern "C" void Skarrow_UIPlayAnimation_OnDragOver(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnDragOver);
    if (!Enabled(qorv::codegen::NullCheck(self)) || !Skarrow_UIPlayAnimation_get_dualState(self, nullptr))
        return;
    Skarrow_UICamera_MouseOrTouch_t* touch = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
    const bool dragged = touch != nullptr && touch->dragged == SkarrowUI::GameObjectOf(self);
    // The object's own drag returning to it always qualifies. Something else dragged over it
    // qualifies only for Press with drag highlighting on. If the state is already active, Play
    // ignores the request.
    if (dragged || (self->trigger == Skarrow_PlayTrigger_Press && self->dragHighlight))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, true, true, nullptr);
}

// Plays back when a drag leaves, unless the pointer still hovers over this object. If the player
// was not activated, Play finds no difference and does nothing.
extern "C" void Skarrow_UIPlayAnimation_OnDragOut(Player* self, const QorvMethod*)
{
    if (Enabled(qorv::codegen::NullCheck(self)) && Skarrow_UIPlayAnimation_get_dualState(self, nullptr) &&
        Skarrow_UICamera_get_hoveredObject(nullptr) != SkarrowUI::GameObjectOf(self))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, false, true, nullptr);
}

// Ends the highlight that OnDragOver may have started for something dragged here. A drop of the
// object's own drag is left out. As onlyIfDifferent is true, a drop without a prior highlight has
// no effect.
extern "C" void Skarrow_UIPlayAnimation_OnDrop(Player* self, VexelEngine_GameObject_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnDrop);
    if (!Enabled(qorv::codegen::NullCheck(self)) || self->trigger != Skarrow_PlayTrigger_Press)
        return;
    Skarrow_UICamera_MouseOrTouch_t* touch = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentTouch;
    if (touch == nullptr || touch->dragged != SkarrowUI::GameObjectOf(self))
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, false, true, nullptr);
}

// Called from the tracker's finish list, to which Play added it, and passes the event on to this
// player's own list and legacy receiver.
extern "C" void Skarrow_UIPlayAnimation_OnFinished(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnFinished);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_UIPlayAnimation_Statics(QORV_CLASS("Skarrow.UIPlayAnimation"));
    // While some player's finish callbacks are running, a nested call returns at once, so its own
    // list is not run.
    if (statics->current != nullptr)
        return;
    CurrentScope<Player> scope(statics->current, self);
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onFinished, nullptr);
    // The message carries no argument, unlike the tracker's, which passes the tracker itself.
    Notify(self->callWhenFinished, self->eventReceiver, nullptr);
    // Cleared after one message; later playbacks do not notify the receiver unless it is assigned
    // again.
    self->eventReceiver = nullptr;
}

// Undoes the registration made in OnEnable. Without a live toggle there is nothing to remove.
extern "C" void Skarrow_UIPlayAnimation_OnDisable(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnDisable);
    qorv::codegen::NullCheck(self);
    auto* toggle = SkarrowUI::ComponentOf<Skarrow_UIToggle_t>(self, QORV_CLASS("Skarrow.UIToggle"));
    if (!Alive(toggle))
        return;
    // A new callback is built from the same object and method as in OnEnable, since the earlier
    // one was not kept. Both places have to name the same method for the entry to be found.
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(callback, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIPlayAnimation::OnToggle")), nullptr);
    Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        toggle->onChange, callback, nullptr);
}

// Runs from the toggle's change list. The state is read from the class-wide current toggle, so a
// call made while none is current does nothing.
extern "C" void Skarrow_UIPlayAnimation_OnToggle(Player* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPlayAnimation_OnToggle);
    qorv::codegen::NullCheck(self);
    if (!VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), nullptr))
        return;
    Skarrow_UIToggle_t* current = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    if (current == nullptr)
        return;
    const bool on = Skarrow_UIToggle_get_value(current, nullptr);
    // Toggle reacts to both states, the other two to one each. ToggleOff plays with on being
    // false, hence against the configured direction.
    const bool plays = self->trigger == Skarrow_PlayTrigger_Toggle ||
                       (self->trigger == Skarrow_PlayTrigger_ToggleOn && on) ||
                       (self->trigger == Skarrow_PlayTrigger_ToggleOff && !on);
    if (plays)
        Skarrow_UIPlayAnimation_Play_Boolean_Boolean(self, on, Skarrow_UIPlayAnimation_get_dualState(self, nullptr), nullptr);
}
