// State machine behaviours in an Animator's frames: the enter, exit and update messages its
// motion pass sends to the behaviours of the controller's states, through the checked methods.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "TestSupport/Animation/ControllerFixtures.h"

namespace AnimatorBehaviourFrameTest
{
class AnimatorBehaviourFrames : public EngineScriptsTest
{
protected:
    AnimatorBehaviourFrames() : EngineScriptsTest(&RegisterClass_Animator) {}

    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        StateBehaviourCalls().clear();
        controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // "Idle" goes to "Walk" when "Go" is set; both play an empty clip (a state without a
        // motion has no messages).
        clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
        AnimationTest::ControllerDesc desc;
        desc.parameters = {{"Go", motrix::kBoolType}};
        AnimationTest::StateDesc idle{"Idle"};
        idle.trees = {AnimationTest::OneLeafTree(0)};
        idle.loop = true;
        idle.transitions = {{1, {{motrix::kConditionIf, "Go"}}}};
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
    void TearDown() override
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        for (CilBehaviour* behaviour : made)
            DestroyObjectImmediate(behaviour);
        DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        EngineScriptsTest::TearDown();
    }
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
        const uint32_t start = uint32_t(description.behaviourIndices.size());
        for (CilBehaviour* behaviour : behaviours)
        {
            description.behaviourIndices.push_back(uint32_t(controller->GetBehaviours().size()));
            controller->GetBehaviours().push_back(PPtr<CilBehaviour>(behaviour));
        }
        const StateKey key{AnimationTest::NameID(std::string("Base Layer.") + state), 0};
        description.ranges.push_back({key, StateRange{start, uint32_t(behaviours.size())}});
        std::sort(description.ranges.begin(), description.ranges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    Animator& MakeAnimator()
    {
        controller->AwakeFromLoad(0);
        character = CreateGameObject("Character", "Transform", nullptr);
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        animator->m_Controller = controller;
        return *animator;
    }

    AnimatorController* controller = nullptr;
    AnimationClip* clip = nullptr;
    GameObject* character = nullptr;
    std::vector<CilBehaviour*> made;
};

TEST_F(AnimatorBehaviourFrames, EnterComesFromTheFirstUpdatedFrameAndOnlyTheCheckedFormIsCalled)
{
    AttachToState("Idle", {&NewBehaviour("EnterWithFloat"), &NewBehaviour("EnterWithController")});
    Animator& animator = MakeAnimator();
    animator.Update(0.0f);
    ASSERT_TRUE(animator.IsReady());
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "a frame without a step runs no state machine";
    animator.Update(0.1f);
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"})
        << "(Animator, AnimatorStateInfo, float) is not called";
    StateBehaviourCalls().clear();
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "later frames send update messages, not enter";
}

TEST_F(AnimatorBehaviourFrames, ATransitionEntersTheNextStatesBehaviours)
{
    AttachToState("Walk", {&NewBehaviour("EnterWithController")});
    Animator& animator = MakeAnimator();
    animator.Update(0.1f);
    animator.Update(0.1f);
    EXPECT_TRUE(StateBehaviourCalls().empty()) << "Walk has not been entered";
    ASSERT_EQ(animator.SetBool(Animator::StringToHash("Go"), true), 1);
    for (int frame = 0; frame < 3; ++frame)
        animator.Update(0.1f);
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"});
}
} // namespace AnimatorBehaviourFrameTest
