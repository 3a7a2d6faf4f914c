// State machine behaviours in an Animator's frames: the enter, exit and update messages its
// motion pass sends to the behaviours of the controller's states, through the checked methods,
// after the clips' animation events and before the move, which a behaviour's "OnStateMove" takes
// over from the built-in root motion.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Transform/Transform.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/AnimationClips/BakedClipTestSupport.h"
#include "TestSupport/LogCapture.h"

namespace AnimatorBehaviourFrameTest
{
// Every test gets its own two-state controller with no behaviours. A test first lists behaviours
// and swaps the clip, then calls MakeAnimator, and last adds scripts, which need the character
// that MakeAnimator creates.
class AnimatorBehaviourFrames : public EngineScriptsTest
{
protected:
    AnimatorBehaviourFrames() : EngineScriptsTest(&RegisterClass_Animator) {}

    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // The log is shared by all tests in the process, so entries left by an earlier test would
        // break the exact comparisons made here.
        StateBehaviourCalls().clear();
        controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // "Idle" goes to "Walk" when "Go" is set; both play an empty clip (a state without a
        // motion has no messages).
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // This becomes entry 0 of the clip list, the index both states' one-leaf trees are given.
        // PlayAMovingClip relies on that: replacing the entry changes what both states play.
        controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
        AnimationTest::ControllerDesc desc;
        desc.parameters = {{"Go", motrix::kBoolType}};
        AnimationTest::StateDesc idle{"Idle"};
        idle.trees = {AnimationTest::OneLeafTree(0)};
        idle.loop = true;
        // The leading 1 is the destination's index in `machine.states`, so "Walk" has to stay
        // second in that list.
        idle.transitions = {{1, {{motrix::kConditionIf, "Go"}}}};
        // The blend is as long as the 0.1 step most tests pass to Update, so a few frames after
        // "Go" is set carry the machine fully into "Walk".
        idle.transitions[0].duration = 0.1f;
        idle.transitions[0].hasFixedDuration = true;
        AnimationTest::StateDesc walk{"Walk"};
        walk.trees = {AnimationTest::OneLeafTree(0)};
        walk.loop = true;
        AnimationTest::StateMachineDesc machine;
        machine.states = {idle, walk};
        desc.stateMachines = {machine};
        desc.layers = {AnimationTest::LayerDesc{}};
        controller->SetControllerConstant(AnimationTest::BuildController(desc, controller->GetAllocator()));
    }
    // Users go before what they use: the character with its animator first, then the behaviours,
    // the controller and the clip.
    void TearDown() override
    {
        // The hook is global and is cleared here rather than in the test that sets it, so it also
        // goes away when an ASSERT leaves that test early.
        AnimationEventHook() = nullptr;
        if (character != nullptr)
            DestroyObjectImmediate(character);
        for (CilBehaviour* behaviour : made)
            DestroyObjectImmediate(behaviour);
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        EngineScriptsTest::TearDown();
    }
    // Creates the behaviour through the managed CreateInstance, so it has a script object behind
    // it, and returns its native side. The fixture keeps ownership through `made`; a test must not
    // destroy the result itself.
    CilBehaviour& NewBehaviour(const char* className)
    {
        QorvObject* object = Call<QorvObject*>(
            Member("VexelEngine.ScriptableObject", "CreateInstance", {"System.Type"}), TypeOf(TestClass(className)));
        EXPECT_NE(object, nullptr) << className;
        auto* native = static_cast<CilBehaviour*>(ScriptingWrapper::GetCachedPointer(object));
        made.push_back(native);
        return *native;
    }
    // The behaviours listed on the state of that name in layer 0, in order.
    void AttachToState(const char* state, const std::vector<CilBehaviour*>& behaviours)
    {
        StateMachineBehaviourDescription& description = controller->GetBehaviourDescription();
        // A state's range is a start and a count into `behaviourIndices`, whose entries index the
        // behaviour list. Two behaviours attached first give indices 0 and 1 and the range {0, 2};
        // one more on another state gives index 2 and the range {2, 1}.
        const uint32_t start = uint32_t(description.behaviourIndices.size());
        for (CilBehaviour* behaviour : behaviours)
        {
            // The index is read before the push, so it is the slot the behaviour is about to take.
            description.behaviourIndices.push_back(uint32_t(controller->GetBehaviours().size()));
            controller->GetBehaviours().push_back(PPtr<CilBehaviour>(behaviour));
        }
        // The key is the hash of the full path, such as "Base Layer.Idle", together with layer 0;
        // the bare state name would give another key.
        const StateKey key{AnimationTest::NameID(std::string("Base Layer.") + state), 0};
        description.ranges.push_back({key, StateRange{start, uint32_t(behaviours.size())}});
        // Hashes do not follow the order in which states are attached, so the ranges are sorted
        // again after each addition to stay ordered by key.
        std::sort(description.ranges.begin(), description.ranges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Both states play a one-second loop whose motion moves the root along x at 2 units per second
    // instead of the empty clip.
    void PlayAMovingClip()
    {
        AnimationTest::ClipBaker baker;
        // Two keys, value 0 at 0 s and 2 at 1 s, both with slopes of 2, make a straight line: half
        // a second of play is 1 unit of x.
        baker.BindSlot(motrix::kClipMotionSlot,
                       baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}}));
        // The other position and rotation slots are held at 0 and the last at 1, an identity
        // rotation, so the root moves along x without turning.
        for (int32_t slot = 1; slot < 6; ++slot)
            baker.BindSlot(motrix::kClipMotionSlot + slot, baker.AddConstantCurve(0.0f));
        baker.BindSlot(motrix::kClipMotionSlot + 6, baker.AddConstantCurve(1.0f));
        AnimationClip* moving = BakedClipTest::NewBakedClip("Stride", baker);
        ASSERT_NE(moving, nullptr);
        // The new clip was checked first, so a failed bake leaves the old one in place for
        // TearDown. From here on the fixture owns the moving clip instead.
        DestroyObjectImmediate(clip);
        clip = moving;
        controller->GetClipList()[0] = PPtr<AnimationClip>(clip);
    }
    // A script component of that class on the character.
    bool AddScript(const char* className)
    {
        return Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                                 Wrap(character), TypeOf(TestClass(className))) != nullptr;
    }
    // Drops the behaviours of every state.
    void DetachAll()
    {
        // The description holds positions in the behaviour list, so both are emptied together; the
        // next AttachToState starts from 0 again. The behaviours themselves stay alive in `made`
        // until TearDown.
        controller->GetBehaviourDescription() = StateMachineBehaviourDescription();
        controller->GetBehaviours().clear();
    }
    // Replaces the current character, so each call starts with a fresh animator at the origin. A
    // test that wants two animators at once must set `character` to null first and destroy the
    // earlier one itself.
    Animator& MakeAnimator()
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        // Runs on every call, after the test has changed the behaviour and clip lists and before
        // an animator uses the controller.
        controller->AwakeFromLoad(0);
        character = CreateGameObject("Character", "Transform", nullptr);
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        animator->m_Controller = controller;
        return *animator;
    }

    AnimatorController* controller = nullptr;
    AnimationClip* clip = nullptr;
    // Null until MakeAnimator runs. TearDown destroys whatever it points to, so a test whose
    // character is already gone must set it to null.
    GameObject* character = nullptr;
    std::vector<CilBehaviour*> made;
};

TEST_F(AnimatorBehaviourFrames, EnterComesFromTheFirstUpdatedFrameAndOnlyTheCheckedFormIsCalled)
{
    AttachToState("Idle", {&NewBehaviour("EnterWithFloat"), &NewBehaviour("EnterWithController")});
    Animator& animator = MakeAnimator();
    // The zero step makes the animator ready but does not advance the state machine, which
    // separates being bound from entering the first state.
    animator.Update(0.0f);
    ASSERT_TRUE(animator.IsReady());
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "a frame without a step runs no state machine";
    animator.Update(0.1f);
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"})
        << "(Animator, AnimatorStateInfo, float) is not called";
    StateBehaviourCalls().clear();
    // "Go" is never set, so the machine stays in the looping "Idle" and has no state to enter
    // again.
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "later frames send update messages, not enter";
}

TEST_F(AnimatorBehaviourFrames, EachPlayableMessagesCopiesOfItsOwnThatGoWithIt)
{
    CilBehaviour& listed = NewBehaviour("EnterWithController");
    AttachToState("Idle", {&listed});
    Animator& animator = MakeAnimator();
    animator.Update(0.0f);
    AnimatorControllerPlayable* playable = animator.GetOwnedControllerPlayable();
    ASSERT_NE(playable, nullptr);
    ASSERT_EQ(playable->GetBehaviours().size(), 1u);
    // The ID is kept as well as the pointer, because looking it up after the copy is destroyed
    // gives null, while the old pointer could not be examined.
    const int32_t copyID = playable->GetBehaviours()[0].GetInstanceID();
    auto* copy = dynamic_cast<CilBehaviour*>(Object::IDToPointer(copyID));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &listed) << "the controller's own behaviour is not messaged";
    EXPECT_EQ(copy->GetClass(), listed.GetClass());
    EXPECT_EQ(copy->GetHideFlags(), 61u);
    animator.Update(0.1f);
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"});

    // A second animator of the controller has copies of its own.
    GameObject* first = character;
    // Keeps MakeAnimator from destroying the first character, so that both animators play the same
    // controller at the same time.
    character = nullptr;
    Animator& second = MakeAnimator();
    second.Update(0.0f);
    ASSERT_NE(second.GetOwnedControllerPlayable(), nullptr);
    ASSERT_EQ(second.GetOwnedControllerPlayable()->GetBehaviours().size(), 1u);
    const int32_t secondCopyID = second.GetOwnedControllerPlayable()->GetBehaviours()[0].GetInstanceID();
    EXPECT_NE(secondCopyID, copyID);
    EXPECT_NE(secondCopyID, listed.GetInstanceID());

    // The copies go with their playable; the controller's behaviour stays.
    DestroyObjectImmediate(first);
    EXPECT_EQ(Object::IDToPointer(copyID), nullptr);
    EXPECT_NE(Object::IDToPointer(secondCopyID), nullptr);
    // Taking the controller away is the second way to lose the copies: the playable itself lives
    // on, but with an empty list.
    second.GetOwnedControllerPlayable()->SetController(nullptr);
    EXPECT_EQ(Object::IDToPointer(secondCopyID), nullptr);
    EXPECT_TRUE(second.GetOwnedControllerPlayable()->GetBehaviours().empty());
    EXPECT_NE(LiveObjectOfID<CilBehaviour>(listed.GetInstanceID()), nullptr);
}

TEST_F(AnimatorBehaviourFrames, ATransitionEntersTheNextStatesBehaviours)
{
    AttachToState("Walk", {&NewBehaviour("EnterWithController")});
    Animator& animator = MakeAnimator();
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "Walk has not been entered";
    ASSERT_EQ(animator.SetBool(Animator::StringToHash("Go"), true), 1);
    // Three steps of 0.1 outlast the transition. "Walk" is first the transition's target and then
    // the current state, yet exactly one enter message is expected over both.
    for (int frame = 0; frame < 3; ++frame)
        animator.Update(0.1f);
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"});
}

// Two frames of 0.25 s at 2 units per second give x = 1 when the built-in root motion moves the
// character, and x = 0 when a behaviour takes the move. "MoveInState" on "Walk" changes nothing,
// since only "Idle" plays.
TEST_F(AnimatorBehaviourFrames, AStateBehaviourImplementingOnStateMoveTakesTheMoveFromTheBuiltinRootMotion)
{
    PlayAMovingClip();
    // A state behaviour that overrides nothing still has the base class's empty "OnStateMove": it is
    // called and takes the move. One whose own "OnStateMove" has a refused form has none.
    struct Case
    {
        const char* behaviour; // null for none
        const char* state;     // that it is listed on
        float x;               // of the character after two frames of 0.25 s
        std::vector<std::string> calls;
    } cases[] = {
        {nullptr, "Idle", 1.0f, {}},
        {"EnterWithController", "Idle", 0.0f, {"EnterWithController OnStateEnter 0"}},
        {"MoveWithFloat", "Idle", 1.0f, {}},
        {"MoveInState", "Walk", 1.0f, {}},
        {"MoveInState", "Idle", 0.0f, {"MoveInState OnStateMove 0", "MoveInState OnStateMove 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.behaviour != nullptr ? c.behaviour : "no behaviour") + " on " + c.state);
        // All cases share one controller, so the behaviour of the previous case has to be dropped
        // before the next is listed.
        DetachAll();
        if (c.behaviour != nullptr)
            AttachToState(c.state, {&NewBehaviour(c.behaviour)});
        StateBehaviourCalls().clear();
        Animator& animator = MakeAnimator();
        // Without this the rows that expect x = 1 would not test the built-in move.
        animator.m_ApplyRootMotion = true;
        animator.Update(0.25f);
        animator.Update(0.25f);
        ASSERT_TRUE(animator.IsReady());
        EXPECT_NEAR(character->GetTransform()->GetPosition().x, c.x, 1e-3f);
        EXPECT_EQ(StateBehaviourCalls(), c.calls);
    }
}

TEST_F(AnimatorBehaviourFrames, AFramesAnimationEventsComeBeforeItsStateMessagesAndBothBeforeTheMove)
{
    // An event every 0.1 s of the loop from 0.05 s on: each frame of 0.1 s passes one in each
    // playing clip.
    PlayAMovingClip();
    for (int i = 0; i < 10; ++i)
    {
        AnimationEvent event;
        // The times run 0.05, 0.15 and so on to 0.95, in the middle of the steps, so rounding in
        // the accumulated time cannot push an event into a neighbouring frame.
        event.time = 0.05f + 0.1f * float(i);
        event.functionName = "Step";
        clip->AddEvent(event);
    }
    AttachToState("Idle", {&NewBehaviour("StateLog")});
    Animator& made = MakeAnimator();
    const int32_t animatorID = made.GetInstanceID();
    ASSERT_TRUE(AddScript("EventReceiver"));
    ASSERT_TRUE(AddScript("MoveWatcher"));
    // Events go into the same log as the state messages, under a prefix of their own, so that one
    // list shows the order between them.
    AnimationEventHook() = [](const std::string& call) { StateBehaviourCalls().push_back("event " + call); };
    // 0 for an event, 1 for a state message, 2 for the move.
    auto rank = [](const std::string& call) {
        // `rfind` with position 0 only matches at the start of the text, so it is a prefix test.
        // An entry with neither prefix counts as the move.
        return call.rfind("event ", 0) == 0 ? 0 : call.rfind("StateLog ", 0) == 0 ? 1 : 2;
    };
    std::vector<std::string> stateMessages;
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Animator* animator = dynamic_cast<Animator*>(Object::IDToPointer(animatorID));
        ASSERT_NE(animator, nullptr);
        // Frames 0 and 1 play "Idle" alone; the transition starts with frame 2, which leaves
        // enough frames for "Idle" to send its exit message as well.
        if (frame == 2)
        {
            ASSERT_EQ(animator->SetBool(Animator::StringToHash("Go"), true), 1);
        }
        StateBehaviourCalls().clear();
        animator->Update(0.1f);
        const std::vector<std::string>& calls = StateBehaviourCalls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(rank(calls.front()), 0) << "the frame passes an event";
        EXPECT_EQ(calls.back(), "MoveWatcher OnAnimatorMove");
        // Ranks may repeat but never fall within a frame: 0, 0, 1, 2 passes, as when two blended
        // clips each pass an event, while 0, 1, 0, 2 fails.
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_LE(rank(calls[i - 1]), rank(calls[i])) << calls[i - 1] << " before " << calls[i];
        // `sizeof` counts the literal's terminating zero, hence the 1 taken off: "StateLog
        // OnStateExit 0" is kept as "OnStateExit 0".
        for (const std::string& call : calls)
            if (rank(call) == 1)
                stateMessages.push_back(call.substr(sizeof("StateLog ") - 1));
    }
    for (const char* message : {"OnStateEnter 0", "OnStateUpdate 0", "OnStateExit 0"})
        EXPECT_NE(std::find(stateMessages.begin(), stateMessages.end(), message), stateMessages.end())
            << message;
}
// "OnAnimatorMove" runs with immediate destruction disabled, as the animator's other script calls
// do: a DestroyImmediate of the animator's game object from it is refused with its error, and the
// animator and its game object outlive the frame.
TEST_F(AnimatorBehaviourFrames, OnAnimatorMoveMayNotDestroyTheAnimatorImmediately)
{
    PlayAMovingClip();
    Animator& made = MakeAnimator();
    const int32_t characterID = character->GetInstanceID();
    const int32_t animatorID = made.GetInstanceID();
    ASSERT_TRUE(AddScript("Wrecker"));
    const QorvMethod* destroy = Member("VexelEngine.Object", "DestroyImmediate", {"VexelEngine.Object"});
    int moves = 0;
    bool aliveAfterTheCall = true;
    // The hook captures locals by reference, so it is cleared below before they go out of scope.
    WreckerHook() = [&](const char* call, QorvObject*)
    {
        if (std::strcmp(call, "OnAnimatorMove") != 0)
            return;
        ++moves;
        if (GameObject* gameObject = LiveObjectOfID<GameObject>(characterID))
            Call<void>(destroy, Wrap(gameObject));
        // Accumulated with "and", so a loss in the first frame is not hidden by the second.
        aliveAfterTheCall = aliveAfterTheCall && LiveObjectOfID<Animator>(animatorID) != nullptr;
    };
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
        if (Animator* animator = LiveObjectOfID<Animator>(animatorID))
            animator->Update(0.1f);
    WreckerHook() = nullptr;
    // If the destroy did go through, the pointer dangles; null keeps TearDown from destroying it
    // again and makes the last check fail.
    if (LiveObjectOfID<GameObject>(characterID) == nullptr)
        character = nullptr;
    EXPECT_EQ(moves, 2);
    EXPECT_TRUE(aliveAfterTheCall);
    EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted"));
    EXPECT_NE(character, nullptr);
}
} // namespace AnimatorBehaviourFrameTest
