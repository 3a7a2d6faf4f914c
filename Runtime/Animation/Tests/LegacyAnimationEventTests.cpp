/*
 * Plays a small clip on a legacy animation component and checks which clip events reach script
 * methods, in what order, and where the state's time comes to rest. SetUp builds the clip and a
 * recording script; Start then makes the component and plays the clip, so it has to run before the
 * tests use the animation pointer. The number given to UpdateAnimation is a clock reading, not a
 * step: a state moves by the difference from the previous reading times its speed. Deliveries pile
 * up in scripting->calls, which Delivered turns into a list of event times. Several tests install
 * a handler that changes the state, the clip or the objects in the middle of an update.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/LogCapture.h"

using namespace LegacyAnimationTest;

namespace
{
class AnimationEventTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the root object used below is set up by the base fixture.
        LegacyAnimationTest::SetUp();
        // The clip is one second long, so state time and clip fraction are the same number in
        // these tests. The wrap mode 0 given here is replaced in Start.
        clip = &MakeClip("walk", 1.0f, 0);
        AddPositionCurve(*clip, "Hips", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
        script = &AddScript(*root);
        // One float parameter and no handler: calls are only recorded until a test sets a handler.
        script->methods["Step"] = {1, AnimationEventParameter::kFloat, nullptr};
    }

    // Play leaves the state at time 0 with the clock at 0, so a test that wants another starting
    // point calls SetTime afterwards. For example, SetTime(0.4) and then UpdateAnimation(0.2)
    // covers 0.4 to 0.6.
    Animation& Start(int32_t wrapMode)
    {
        clip->m_WrapMode = wrapMode;
        animation = &AddAnimation(*root, {clip});
        animation->Play("walk");
        return *animation;
    }

    // The float parameters of the delivered "Step" calls (each event carries its time there).
    std::vector<float> Delivered() const
    {
        // Takes every recorded call without looking at the method name, so the result reads as
        // event times only while the recorded calls are "Step" calls whose float equals their
        // time. Calls from earlier updates stay in the list unless the test clears it.
        std::vector<float> values;
        for (const EventCall& call : scripting->calls)
            values.push_back(call.argument.floatValue);
        return values;
    }

    AnimationClip* clip = nullptr;
    ScriptStub* script = nullptr;
    // Null until Start has run.
    Animation* animation = nullptr;
};

TEST_F(AnimationEventTest, ForwardPlaybackFiresEachPassedEventOnce)
{
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    AddEvent(*clip, 0.6f, "Step", 0.6f);
    Start(2).GetState("walk")->SetTime(0.4);
    // The step ends right on the event at 0.6, which counts as passed. The next update moves on
    // from there to 0.7 and must not deliver it again.
    animation->UpdateAnimation(0.2);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f, 0.6f}));
    animation->UpdateAnimation(0.3);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f, 0.6f}));
    ASSERT_FALSE(scripting->calls.empty());
    EXPECT_EQ(scripting->calls[0].argument.sender.state, animation->GetState("walk"));
}

TEST_F(AnimationEventTest, EventsAddedWhileTheClipPlaysFireAsItPassesThem)
{
    // The clip starts without events; the added ones lie inside its range, which stays as it was,
    // so the clip tells its states nothing.
    Start(2);
    animation->UpdateAnimation(0.1);
    AddEvent(*clip, 0.3f, "Step", 0.3f);
    AddEvent(*clip, 0.6f, "Step", 0.6f);
    animation->UpdateAnimation(0.4);
    // The clock at 0.4 has put the state at 0.4, past 0.3 but short of 0.6.
    EXPECT_EQ(Delivered(), (std::vector<float>{0.3f}));
    animation->UpdateAnimation(0.7);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.3f, 0.6f}));
}

TEST_F(AnimationEventTest, SetTimeOntoAnEventFiresItOnTheNextForwardUpdate)
{
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    // The start of a step normally excludes an event already passed, but a time set by hand has
    // not fired yet, so the event lying exactly on it is still due.
    Start(2).GetState("walk")->SetTime(0.5);
    animation->UpdateAnimation(0.1);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f}));
}

TEST_F(AnimationEventTest, ALoopTurnFiresTheEndsInOrder)
{
    AddEvent(*clip, 0.0f, "Step", 0.0f);
    AddEvent(*clip, 0.95f, "Step", 0.95f);
    AddEvent(*clip, 1.0f, "Step", 1.0f);
    // Added last although it is earlier than two others. The step from 0.9 to 1.1 never reaches
    // 0.5, so it must be absent from the result.
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    Start(2).GetState("walk")->SetTime(0.9);
    animation->UpdateAnimation(0.2);
    // The end of the old cycle at 1.0 comes before the start of the new one at 0.0; both fire
    // though they are the same instant of the loop.
    EXPECT_EQ(Delivered(), (std::vector<float>{0.95f, 1.0f, 0.0f}));
    EXPECT_NEAR(animation->GetState("walk")->GetWrappedTime(), 0.1f, 1e-5f);
}

TEST_F(AnimationEventTest, AHandlerReversingTheSpeedTurnsAtTheEventWithoutFiringItTwice)
{
    AddEvent(*clip, 0.2f, "Step", 0.2f);
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    Start(2);
    script->methods["Step"].handler = [this](const AnimationEventArgument& argument)
    {
        if (argument.floatValue == 0.5f)
            animation->GetState("walk")->SetSpeed(-1.0f);
    };
    animation->GetState("walk")->SetTime(0.4);
    animation->UpdateAnimation(0.2);
    AnimationState* state = animation->GetState("walk");
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f}));
    // The update would have reached 0.6, but the state stays where the handler turned it and the
    // remaining 0.1 is dropped.
    EXPECT_FLOAT_EQ(state->GetWrappedTime(), 0.5f);
    // The clock moves by 0.25 at speed -1, taking the state from 0.5 to 0.25. The event it starts
    // from is not fired again.
    animation->UpdateAnimation(0.45);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f}));
    EXPECT_NEAR(state->GetWrappedTime(), 0.25f, 1e-5f);
    // Another 0.15 backwards leads to 0.1 and passes 0.2 on the way.
    animation->UpdateAnimation(0.6);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f, 0.2f}));
    EXPECT_NEAR(state->GetWrappedTime(), 0.1f, 1e-5f);
}

TEST_F(AnimationEventTest, AHandlerStoppingTheSpeedRestsOnTheEvent)
{
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    AddEvent(*clip, 0.7f, "Step", 0.7f);
    Start(2);
    script->methods["Step"].handler = [this](const AnimationEventArgument& argument)
    {
        if (argument.floatValue == 0.5f)
            animation->GetState("walk")->SetSpeed(0.0f);
    };
    animation->GetState("walk")->SetTime(0.4);
    animation->UpdateAnimation(0.2);
    AnimationState* state = animation->GetState("walk");
    EXPECT_FLOAT_EQ(state->GetWrappedTime(), 0.5f);
    // The clock runs on while the speed is 0. This time is not made up later: after the speed is
    // restored, the 0.3 up to clock 1.3 carries the state only from 0.5 to 0.8, past 0.7.
    animation->UpdateAnimation(1.0);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f}));
    state->SetSpeed(1.0f);
    animation->UpdateAnimation(1.3);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.5f, 0.7f}));
}

// A handler that stops or reverses the state on an event at 0.625 (events at 0.375, 0.625 and
// 0.875): the state rests on the event in the cycle and half the step was in, so its unwrapped
// time keeps the cycle and a ping-pong state keeps its direction when it resumes.
struct TurnCase
{
    const char* name;
    int32_t wrapMode;
    // Start, rest and end times are unwrapped: in ping-pong, 1.375 is cycle 1 going down, at clip
    // time 2 - 1.375 = 0.625.
    double start;
    double firstUpdate;
    float handlerSpeed;
    double restTime;
    // A clock reading like firstUpdate, so the second step lasts secondUpdate - firstUpdate.
    double secondUpdate;
    std::vector<float> delivered;
    double endTime;
};

// googletest finds this through the argument's namespace, so it has to stay beside TurnCase;
// failures then print the case name.
void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnimationEventTurnTest : public AnimationEventTest, public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(AnimationEventTurnTest, AHandlerTurningTheStateKeepsItsCycleAndHalf)
{
    const TurnCase& c = GetParam();
    AddEvent(*clip, 0.375f, "Step", 0.375f);
    AddEvent(*clip, 0.625f, "Step", 0.625f);
    AddEvent(*clip, 0.875f, "Step", 0.875f);
    Start(c.wrapMode);
    AnimationState* state = animation->GetState("walk");
    // Limits the handler to the first arrival at 0.625, and proves below that the event was
    // reached at all.
    bool turned = false;
    script->methods["Step"].handler = [this, &c, &turned](const AnimationEventArgument& argument)
    {
        if (argument.floatValue == 0.625f && !turned)
        {
            turned = true;
            animation->GetState("walk")->SetSpeed(c.handlerSpeed);
        }
    };
    state->SetTime(c.start);
    animation->UpdateAnimation(c.firstUpdate);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(state->GetTime(), c.restTime, 1e-5);
    EXPECT_FLOAT_EQ(state->GetWrappedTime(), 0.625f);
    // Stopped cases resume forwards; reversed ones keep the speed the handler gave them.
    if (c.handlerSpeed == 0.0f)
        state->SetSpeed(1.0f);
    animation->UpdateAnimation(c.secondUpdate);
    EXPECT_EQ(Delivered(), c.delivered);
    EXPECT_NEAR(state->GetTime(), c.endTime, 1e-5);
}

// Example, the first case: from 1.1 the step aims at 1.6 and passes 0.875 at 1.125, then stops at
// 1.375. The second step lasts 0.8 - 0.5 = 0.3 and ends at 1.675, passing 0.375 at 1.625. Case
// names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    WrapModes, AnimationEventTurnTest,
    ::testing::Values(
        // Down the second half (cycle 1): resting at 1.375, it resumes downwards to 0.375.
        TurnCase{"PingPongStoppedOnTheWayDown", 4, 1.1, 0.5, 0.0f, 1.375, 0.8, {0.875f, 0.625f, 0.375f}, 1.675},
        // Reversed on the way down it climbs back and meets 0.875 once.
        TurnCase{"PingPongReversedOnTheWayDown", 4, 1.1, 0.5, -1.0f, 1.375, 0.8, {0.875f, 0.625f, 0.875f}, 1.075},
        // Up through the turn at the stop, then down onto 0.625 in cycle 1.
        TurnCase{"PingPongStoppedAfterTheTurn",
                 4,
                 0.8,
                 0.6,
                 0.0f,
                 1.375,
                 0.9,
                 {0.875f, 0.875f, 0.625f, 0.375f},
                 1.675},
        // Up the third half (cycle 2).
        TurnCase{"PingPongStoppedOnTheWayUp", 4, 2.5, 0.2, 0.0f, 2.625, 0.5, {0.625f, 0.875f}, 2.925},
        // A loop step that does not wrap, in the third cycle.
        TurnCase{"LoopReversedInItsThirdCycle", 2, 2.4, 0.3, -1.0f, 2.625, 0.6, {0.625f, 0.375f}, 2.325},
        TurnCase{"LoopStoppedInItsThirdCycle", 2, 2.4, 0.3, 0.0f, 2.625, 0.6, {0.625f, 0.875f}, 2.925}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(AnimationEventTest, ArgumentsFollowTheMethodAndUnfitMethodsAreRefused)
{
    AnimationEvent event;
    event.time = 0.3f;
    event.functionName = "Hit";
    event.data = "text";
    event.intParameter = 7;
    event.floatParameter = 2.5f;
    event.objectReferenceParameter = PPtr<Object>(clip->GetInstanceID());
    clip->AddEvent(event);
    Start(2);
    ScriptStub& second = AddScript(*root);
    // Two parameters make this method unfit. It sits between two fit ones, so the test also shows
    // that a refusal does not end the walk over the scripts.
    second.methods["Hit"] = {2, AnimationEventParameter::kFloat, nullptr};
    script->methods["Hit"] = {1, AnimationEventParameter::kString, nullptr};
    ScriptStub& third = AddScript(*root);
    third.methods["Hit"] = {1, AnimationEventParameter::kObject, nullptr};
    LogCapture log;
    animation->UpdateAnimation(0.5);
    EXPECT_TRUE(
        log.Contains("Failed to call AnimationEvent Hit of class ScriptStub.\nThe function must have "
                     "either 0 or 1 parameters and the parameter can only be: string, float, int, enum, "
                     "Object and AnimationEvent."));
    // The same event yields its text for the string method and its object reference for the object
    // method.
    ASSERT_EQ(scripting->calls.size(), 2u);
    EXPECT_EQ(scripting->calls[0].behaviour, script->GetInstanceID());
    EXPECT_EQ(scripting->calls[0].text, "text");
    EXPECT_EQ(scripting->calls[1].behaviour, third.GetInstanceID());
    EXPECT_EQ(scripting->calls[1].argument.object, clip);
}

TEST_F(AnimationEventTest, AnInactiveGameObjectReceivesNothing)
{
    AddEvent(*clip, 0.5f, "Step", 0.5f);
    Start(2);
    AnimationState* state = animation->GetState("walk");
    root->SetActive(false);
    state->SetTime(0.4);
    // Calls the delivery directly instead of updating, so the active check is tested in the
    // delivery itself.
    FireAnimationEvent(clip->m_Events[0], *animation, state);
    EXPECT_TRUE(scripting->calls.empty());
}

TEST_F(AnimationEventTest, ClipLevelFiringMakesOnePassPerLoop)
{
    AddEvent(*clip, 0.7f, "Step", 0.7f);
    clip->m_WrapMode = 2;
    Start(2);
    // Three passes: 0.7 and 1.7 lie in (0.5, 2.5], 2.7 beyond it.
    clip->FireAnimationEvents(0.5f, 2.5f, *animation, nullptr, nullptr, false);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.7f, 0.7f}));
    scripting->calls.clear();
    // With wrap mode 1 the same range gives a single pass, so 0.7 arrives once.
    clip->m_WrapMode = 1;
    clip->FireAnimationEvents(0.5f, 2.5f, *animation, nullptr, nullptr, false);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.7f}));
    scripting->calls.clear();
    // A range running backwards, from 0.8 down to 0.6, also delivers the event between its ends.
    clip->FireAnimationEvents(0.8f, 0.6f, *animation, nullptr, nullptr, false);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.7f}));
    ASSERT_FALSE(scripting->calls.empty());
    // No state was passed in, and the sender reports that as null.
    EXPECT_EQ(scripting->calls[0].argument.sender.state, nullptr);
}

TEST_F(AnimationEventTest, AHandlerDestroyingItsOwnObjectLeavesTheUpdateIntact)
{
    AddEvent(*clip, 0.3f, "Step", 0.3f);
    AddEvent(*clip, 0.4f, "Step", 0.4f);
    Start(2);
    // Kept as an ID because the pointer cannot be used to ask about the object once it is
    // destroyed.
    const int32_t rootID = root->GetInstanceID();
    script->methods["Step"].handler = [this](const AnimationEventArgument&) { DestroyObjectImmediate(root); };
    LogCapture log;
    animation->UpdateAnimation(0.5);
    // Immediate destruction is refused while the handler runs; both events arrive.
    EXPECT_EQ(Object::IDToPointer(rootID), root);
    EXPECT_EQ(Delivered(), (std::vector<float>{0.3f, 0.4f}));
    // After the update the object can go, and the component with it.
    DestroyObjectImmediate(root);
    EXPECT_EQ(Object::IDToPointer(rootID), nullptr);
    // The object is gone, so the fixture must not keep pointing at it.
    root = nullptr;
}

TEST_F(AnimationEventTest, AHandlerRemovingItsClipEndsTheStateSafely)
{
    AddEvent(*clip, 0.3f, "Step", 0.3f);
    AddEvent(*clip, 0.4f, "Step", 0.4f);
    Start(2);
    script->methods["Step"].handler = [this](const AnimationEventArgument&) { animation->RemoveClip(clip); };
    animation->UpdateAnimation(0.5);
    // Removing the clip takes its state away in mid-step, so 0.4 is not delivered although the
    // step reaches 0.5.
    EXPECT_EQ(Delivered(), (std::vector<float>{0.3f}));
    EXPECT_EQ(animation->GetStateCount(), 0);
    // Runs once more with no states left.
    animation->UpdateAnimation(0.6);
}

TEST_F(AnimationEventTest, AHandlerRemovingBehavioursIsWalkedByIndex)
{
    AddEvent(*clip, 0.3f, "Step", 0.3f);
    Start(2);
    ScriptStub& second = AddScript(*root);
    // A method without parameters is fit as well and is called without an argument.
    second.methods["Step"] = {0, AnimationEventParameter::kNone, nullptr};
    const int32_t secondID = second.GetInstanceID();
    script->methods["Step"].handler = [&second](const AnimationEventArgument&)
    {
        // Destruction is refused inside the handler; the list walk survives the attempt.
        DestroyObjectImmediate(&second);
    };
    animation->UpdateAnimation(0.5);
    ASSERT_EQ(scripting->calls.size(), 2u);
    // The second script still gets its call after the first one's handler tried to destroy it.
    EXPECT_EQ(scripting->calls[1].behaviour, secondID);
}

TEST_F(AnimationEventTest, AddEventInsertsBeforeEqualTimesAndTellsTheStatesOfANewStop)
{
    AddEvent(*clip, 0.5f, "A");
    AddEvent(*clip, 0.25f, "B");
    AddEvent(*clip, 0.5f, "C");
    AddEvent(*clip, 0.75f, "D");
    std::vector<std::string> order;
    for (const AnimationEvent& event : clip->m_Events)
        order.push_back(event.functionName);
    // C was added after A at the same time 0.5 and lands in front of it.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A", "D"}));
    Start(2);
    AnimationState* state = animation->GetState("walk");
    EXPECT_FLOAT_EQ(state->GetLength(), 1.0f);
    // Lies beyond the clip's old end at 1.0, so the range grows and the existing state must pick
    // up the new length.
    AddEvent(*clip, 1.5f, "E");
    EXPECT_FLOAT_EQ(state->GetLength(), 1.5f);
}
} // namespace
