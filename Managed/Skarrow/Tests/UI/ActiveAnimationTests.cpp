// The playback tracker of legacy clips (Skarrow.ActiveAnimation, Managed/Skarrow/UI/UIEventPlayers.decl)
// on a replaced unscaled clock: directions, the restart at either end, paused frames, the
// deactivation after a forwards play and finish lists skipped while another tracker's run.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/UIPanel.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"

namespace ActiveAnimationTesting
{
// Seconds the fake clock shows. It lives at namespace scope because TrackerClock, whose address
// SetUp installs, takes no arguments and has no fixture to read from.
double g_TrackerClock = 0.0;

// Returns the stored value unchanged, so time stands still between two frames unless Step moves
// it.
double TrackerClock()
{
    return g_TrackerClock;
}

using Tracker = Skarrow_ActiveAnimation_t;

// A test builds an object with NewAnimation, starts it with Play, moves time and frames together
// with Step and then reads the clip position with Time. Finish callbacks are checked through the
// text that DelegateTarget's methods append to the shared call record.
class ActiveAnimationPlayback : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // Set before the clock is installed, so the first reading is 3000 and not the value an
        // earlier test left behind.
        g_TrackerClock = 3000.0;
        // Installed ahead of the base SetUp, so the engine's start-up frames, if it runs any,
        // already use the fake time.
        TimeManager::SetClock(&TrackerClock);
        SkarrowUIScreenTest::SetUp();
        // The record is shared by the tests, so it is emptied after the base set-up and before
        // anything is played.
        SkarrowTestRecord::Calls().clear();
        // One frame runs on the new clock before an animation exists, so a test's first Step is
        // measured from a known earlier frame.
        Step(0.1);
    }
    void TearDown() override
    {
        // current is a static of the managed class and outlives a test body. Clearing it here also
        // covers a test that an ASSERT leaves early. A value left over would make trackers in the
        // next test skip their finish lists.
        Skarrow_ActiveAnimation_Statics(GameClass("ActiveAnimation"))->current = nullptr;
        SkarrowUIScreenTest::TearDown();
        // Done last, so the base teardown still runs on the fake clock.
        TimeManager::SetClock(nullptr);
    }
    // Advances the clock by the given seconds before each frame, not once for the whole call:
    // Step(0.2, 5) is five frames 0.2 apart, one second together. Step(0.0, 3) runs three frames
    // during which no unscaled time passes.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_TrackerClock += seconds;
            RunFrames(1);
        }
    }
    // A legacy animation of one clip "Open" of half a second on a new object.
    static VexelEngine_Animation_t* NewAnimation(const char* name, GameObject** go)
    {
        *go = Make(name);
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(**go, ClassID::Animation));
        // The component must not start by itself; the positions the tests read have to come from
        // the tracker's play alone.
        animation->m_PlayAutomatically = false;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // Play and State look the clip up by this name, so the three places have to agree.
        clip->SetName("Open");
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        // The last key sets the clip's length to 0.5 seconds, the number the time expectations are
        // built on. The movement itself is not checked.
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        // The clip list and the default clip both refer to the one clip by its instance ID.
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
        // Callers get the managed object, which the generated tracker functions take; the native
        // object comes back through go.
        return Managed<VexelEngine_Animation_t>(animation);
    }
    // Plays "Open" with the DoNotPlay enable condition, so the object has to be active already: on
    // an inactive one the call gives null, as the panel test shows. The object stays active at the
    // end unless a disable condition is passed.
    static Tracker* Play(VexelEngine_Animation_t* animation, int32_t direction,
                         int32_t disable = Skarrow_DisableCondition_Never)
    {
        return Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
            animation, qorv::codegen::NewString("Open"), direction, Skarrow_EnableCondition_DoNotPlay, disable, nullptr);
    }
    // Looks the state up again by name at every call, so no pointer to it is kept between frames.
    static VexelEngine_AnimationState_t* State(VexelEngine_Animation_t* animation)
    {
        return VexelEngine_Animation_get_Item(animation, qorv::codegen::NewString("Open"), nullptr);
    }
    // Position in the clip in seconds: 0 is the start and 0.5 the end.
    static float Time(VexelEngine_Animation_t* animation)
    {
        return VexelEngine_AnimationState_get_time_Wrapper(State(animation), nullptr);
    }
    static void SetTime(VexelEngine_Animation_t* animation, float t)
    {
        VexelEngine_AnimationState_set_time_Wrapper(State(animation), t, nullptr);
    }
    // Creates the callback object on first use, so tests without finish callbacks have no extra
    // object in the scene.
    SkarrowTests_DelegateTarget_t* Target()
    {
        if (m_Target == nullptr)
            m_Target =
                reinterpret_cast<SkarrowTests_DelegateTarget_t*>(NewObjectWith("target", TestClass("DelegateTarget")));
        return m_Target;
    }
    // Adds CallbackA as a repeating entry. A finish list that runs leaves "A;" in the record, and
    // a second run would show as "A;A;".
    void AddFinish(Tracker* tracker)
    {
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(
            tracker->onFinished, SkarrowTests_DelegateTarget_CallbackA(Target(), nullptr), false, nullptr);
    }
    // Null until Target is first called. gtest builds a new fixture object for every test, so the
    // pointer is not carried into the next one.
    SkarrowTests_DelegateTarget_t* m_Target = nullptr;
};

// No frame runs between the plays, so the direction has to be settled inside the Play call itself.
TEST_F(ActiveAnimationPlayback, ToggleReversesTheLastDirection)
{
    GameObject* go = nullptr;
    VexelEngine_Animation_t* animation = NewAnimation("Toggled", &go);
    std::string directions;
    Tracker* tracker = nullptr;
    // Traced: Forward gives f, Toggle b, Toggle f, Reverse b, Toggle f. The last step shows that
    // Toggle turns round an explicit Reverse as well as an earlier Toggle.
    for (int32_t direction : {Skarrow_PlayDirection_Forward, Skarrow_PlayDirection_Toggle, Skarrow_PlayDirection_Toggle,
                              Skarrow_PlayDirection_Reverse, Skarrow_PlayDirection_Toggle})
    {
        tracker = Play(animation, direction);
        ASSERT_NE(tracker, nullptr);
        // Anything but Forward reads as b, so a Toggle stored unresolved would look like b too;
        // the f expected in third and fifth place rules that out.
        directions += tracker->mLastDirection == Skarrow_PlayDirection_Forward ? "f" : "b";
    }
    EXPECT_EQ(directions, "fbfbf");
}

TEST_F(ActiveAnimationPlayback, APlayFromTheFarEndRestartsAndAPausedFrameChangesNothing)
{
    GameObject* go = nullptr;
    VexelEngine_Animation_t* animation = NewAnimation("Restarted", &go);
    Play(animation, Skarrow_PlayDirection_Forward);
    // Five frames of 0.2 make one second, twice the clip's length. The time has to stop at 0.5 and
    // not run past it or return to 0.
    Step(0.2, 5);
    EXPECT_FLOAT_EQ(Time(animation), 0.5f);
    // Forwards at the end starts again from 0.
    Play(animation, Skarrow_PlayDirection_Forward);
    // Read before another frame runs: the jump back to the start belongs to Play, not to the next
    // update.
    EXPECT_FLOAT_EQ(Time(animation), 0.0f);
    Step(0.1);
    const float moved = Time(animation);
    // Only a lower bound is asked for; the exact position is kept in moved for the comparison
    // after the paused frames.
    EXPECT_GT(moved, 0.0f);
    // A frame without unscaled time leaves the state where it was.
    Step(0.0, 3);
    EXPECT_FLOAT_EQ(Time(animation), moved);

    // Backwards at 0 starts from the length.
    GameObject* other = nullptr;
    // A second object gives a state that has not been played yet and stands at 0, the position
    // from which a reverse play has to jump to 0.5.
    VexelEngine_Animation_t* reversed = NewAnimation("Reversed", &other);
    Tracker* tracker = Play(reversed, Skarrow_PlayDirection_Reverse);
    EXPECT_FLOAT_EQ(Time(reversed), 0.5f);
    Step(0.1);
    EXPECT_LT(Time(reversed), 0.5f);
    // One frame of 0.1 takes the reverse play only part of the way from 0.5 to 0, so the tracker
    // must still be running.
    EXPECT_TRUE(Skarrow_ActiveAnimation_get_isPlaying(tracker, nullptr));
}

TEST_F(ActiveAnimationPlayback, DisableAfterForwardDeactivatesOnlyAfterAForwardsPlay)
{
    struct Case
    {
        int32_t direction;
        bool activeAfter;
    };
    for (const Case& c : {Case{Skarrow_PlayDirection_Forward, false}, Case{Skarrow_PlayDirection_Reverse, true}})
    {
        // Each case needs its own object, because the forwards case leaves the first one inactive.
        GameObject* go = nullptr;
        VexelEngine_Animation_t* animation = NewAnimation("Deactivated", &go);
        // Both cases pass AfterForward, so the direction is the only thing that can make the
        // results differ.
        Tracker* tracker = Play(animation, c.direction, Skarrow_DisableCondition_AfterForward);
        AddFinish(tracker);
        // Four frames of 0.2 make 0.8 seconds, past the 0.5 of the clip, so either direction has
        // ended.
        Step(0.2, 4);
        EXPECT_EQ(go->IsActive(), c.activeAfter) << c.direction;
        // The finish list runs in both directions, and once only, although further frames follow
        // the end.
        EXPECT_EQ(SkarrowTestRecord::Calls(), "A;") << c.direction;
        SkarrowTestRecord::Calls().clear();
    }
}

// Switched on to play, the object's panels (its own and those below it) are rebuilt at once, so
// the first frame of the animation is drawn with them.
TEST_F(ActiveAnimationPlayback, EnableThenPlayRefreshesThePanelsItSwitchesOn)
{
    GameObject* go = nullptr;
    VexelEngine_Animation_t* animation = NewAnimation("Hidden", &go);
    GameObject* inner = Make("Inner");
    // The parent link puts the inner panel below the animated object, so switching that object off
    // and on reaches both panels.
    SetParent(*inner->GetTransform(), go->GetTransform(), kSetParentKeepLocal);
    auto* own = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    auto* below = AddScript<Skarrow_UIPanel_t>(inner, GameClass("UIPanel"));
    // One frame runs with both panels active before the object is switched off.
    Step(0.1);
    go->SetActive(false);
    // With DoNotPlay an inactive object is left alone: no tracker comes back and the object stays
    // off.
    EXPECT_EQ(
        Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
            animation, qorv::codegen::NewString("Open"), Skarrow_PlayDirection_Forward,
            Skarrow_EnableCondition_DoNotPlay, Skarrow_DisableCondition_Never, nullptr),
        nullptr);
    EXPECT_FALSE(go->IsActive());
    // Written out because the Play helper has DoNotPlay built in. The enable condition is the only
    // argument that differs from the refused call above.
    Tracker* tracker =
        Skarrow_ActiveAnimation_Play_VexelEngine_Animation_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
            animation, qorv::codegen::NewString("Open"), Skarrow_PlayDirection_Forward,
            Skarrow_EnableCondition_EnableThenPlay, Skarrow_DisableCondition_Never, nullptr);
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(go->IsActive());
    // No Step lies between the play and this check, so a cleared flag means the rebuild happened
    // inside the call.
    EXPECT_FALSE(own->mRebuild) << "rebuilt in the same frame";
    EXPECT_FALSE(below->mRebuild);
}

TEST_F(ActiveAnimationPlayback, ATrackerEndingDuringAnothersFinishSkipsItsOwnFinishList)
{
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    VexelEngine_Animation_t* a = NewAnimation("Outer", &first);
    VexelEngine_Animation_t* b = NewAnimation("Inner", &second);
    Tracker* outer = Play(a, Skarrow_PlayDirection_Forward);
    // Only the inner tracker gets a disable condition and a finish callback, so the record and the
    // activity of its object tell about it alone.
    Tracker* inner = Play(b, Skarrow_PlayDirection_Forward, Skarrow_DisableCondition_AfterForward);
    AddFinish(inner);
    // The outer tracker's finish list is running: the inner one ends meanwhile.
    auto* statics = Skarrow_ActiveAnimation_Statics(GameClass("ActiveAnimation"));
    // Set by hand, this puts the class in the state it has while the outer tracker's finish list
    // runs. It stays set for all four frames, in which the inner clip ends.
    statics->current = outer;
    Step(0.2, 4);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    // It still stops and still deactivates its object.
    EXPECT_FALSE(Skarrow_ActiveAnimation_get_isPlaying(inner, nullptr));
    EXPECT_FALSE(second->IsActive());
    // The inner tracker must leave current as it found it, or the outer one's running list would
    // lose its mark.
    EXPECT_EQ(statics->current, outer);
    statics->current = nullptr;
}
} // namespace ActiveAnimationTesting
