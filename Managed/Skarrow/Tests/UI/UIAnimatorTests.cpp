// The data builder's UI animator, loaded through the resources: the game's playback tracker
// (Skarrow.ActiveAnimation) plays the panel's states through the engine's Animator by hand, in
// unscaled time, forwards and backwards, and stops the animator when the state ends; the UI-event
// animation player plays an animator it finds below it.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ActiveAnimation.h"
#include "Skarrow/DisableCondition.h"
#include "Skarrow/EnableCondition.h"
#include "Skarrow/PlayDirection.h"
#include "Skarrow/UIPlayAnimation.h"
#include "Skarrow/UIToggle.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/AnimatorStateInfo.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Time.h"

namespace UIAnimatorTests
{
double g_PanelClock = 0.0;

double PanelClock()
{
    return g_PanelClock;
}

class UIAnimatorPanel : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_PanelClock = 500.0;
        TimeManager::SetClock(&PanelClock);
        SkarrowEngineTest::SetUp();
        ASSERT_TRUE(WriteUIAnimator(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kUIAnimatorFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        RunFrames(1);
    }
    void TearDown() override
    {
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // One frame `seconds` of real time after the last; the frame's unscaled delta.
    static float Step(double seconds)
    {
        g_PanelClock += seconds;
        RunFrames(1);
        return VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
    }
    // A copy of the loaded panel in the scene; its animator as scripts see it.
    VexelEngine_Animator_t* InstantiatePanel()
    {
        auto* prefab = VexelEngine_Resources_Load_String(qorv::codegen::NewString(kUIAnimatorPanelResource), nullptr);
        EXPECT_NE(prefab, nullptr);
        if (prefab == nullptr)
            return nullptr;
        auto* copy = VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab),
                                                                       nullptr);
        auto* go = dynamic_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(copy)));
        EXPECT_NE(go, nullptr);
        Animator* animator = go != nullptr ? go->QueryComponent<Animator>() : nullptr;
        EXPECT_NE(animator, nullptr);
        if (animator == nullptr)
            return nullptr;
        m_AnimatorID = animator->GetInstanceID();
        return reinterpret_cast<VexelEngine_Animator_t*>(Scripting::GetOrCreateManagedObject(animator));
    }
    static AnimatorStateInfoWords StateOf(VexelEngine_Animator_t* animator)
    {
        return VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(animator, 0, nullptr);
    }
    static Skarrow_ActiveAnimation_t* Play(VexelEngine_Animator_t* animator, int32_t direction)
    {
        return Skarrow_ActiveAnimation_Play_VexelEngine_Animator_String_Skarrow_PlayDirection_Skarrow_EnableCondition_Skarrow_DisableCondition(
            animator, qorv::codegen::NewString(kUIAnimatorRunState), direction, Skarrow_EnableCondition_DoNotPlay,
            Skarrow_DisableCondition_Never, nullptr);
    }
    template <class T> static bool Enabled(T* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }

    int32_t m_AnimatorID = 0;
};

TEST_F(UIAnimatorPanel, TheTrackerPlaysTheRunStateForwardsThroughTheAnimatorAndStopsAtItsEnd)
{
    VexelEngine_Animator_t* animator = InstantiatePanel();
    ASSERT_NE(animator, nullptr);
    const int32_t run = VexelEngine_Animator_StringToHash_Wrapper(qorv::codegen::NewString("Base Layer.Run"), nullptr);
    EXPECT_EQ(StateOf(animator).fullPathHash,
              VexelEngine_Animator_StringToHash_Wrapper(qorv::codegen::NewString("Base Layer.Idle"), nullptr))
        << "the copy is bound at once and starts in its default state";

    Skarrow_ActiveAnimation_t* tracker = Play(animator, Skarrow_PlayDirection_Forward);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker, SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(animator, GameClass("ActiveAnimation")))
        << "the panel's own tracker";
    AnimatorStateInfoWords info = StateOf(animator);
    EXPECT_EQ(info.fullPathHash, run);
    EXPECT_EQ(info.normalizedTime, 0.0f);
    EXPECT_EQ(info.length, kUIAnimatorRunLength);
    EXPECT_TRUE(Skarrow_ActiveAnimation_get_isPlaying(tracker, nullptr));

    float time = 0.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        const float delta = Step(0.1);
        ASSERT_GT(delta, 0.0f);
        info = StateOf(animator);
        EXPECT_EQ(info.fullPathHash, run);
        EXPECT_NEAR(info.normalizedTime, time + delta / kUIAnimatorRunLength, 1e-4f) << "dt / length per frame";
        time = info.normalizedTime;
    }
    EXPECT_TRUE(Enabled(tracker));
    // A frame without real time (a paused application) changes nothing.
    Step(0.0);
    EXPECT_EQ(StateOf(animator).normalizedTime, time);

    for (int frame = 0; frame < 10 && Enabled(tracker); ++frame)
        Step(0.1);
    EXPECT_FALSE(Enabled(tracker)) << "the tracker ends with the state";
    EXPECT_FALSE(Enabled(animator)) << "and disables the animator";
    EXPECT_FALSE(Skarrow_ActiveAnimation_get_isPlaying(tracker, nullptr));
    EXPECT_GE(StateOf(animator).normalizedTime, 1.0f);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(UIAnimatorPanel, ABackwardsPlayRunsTheStateFromItsEndToItsStart)
{
    VexelEngine_Animator_t* animator = InstantiatePanel();
    ASSERT_NE(animator, nullptr);
    Skarrow_ActiveAnimation_t* tracker = Play(animator, Skarrow_PlayDirection_Reverse);
    ASSERT_NE(tracker, nullptr);
    AnimatorStateInfoWords info = StateOf(animator);
    EXPECT_EQ(info.normalizedTime, 1.0f);
    float time = info.normalizedTime;
    const float delta = Step(0.1);
    info = StateOf(animator);
    EXPECT_NEAR(info.normalizedTime, time - delta / kUIAnimatorRunLength, 1e-4f);
    for (int frame = 0; frame < 10 && Enabled(tracker); ++frame)
        Step(0.1);
    EXPECT_FALSE(Enabled(tracker));
    EXPECT_LE(StateOf(animator).normalizedTime, 0.0f);

    // Toggling after a backwards play plays forwards again, from the start.
    tracker = Play(animator, Skarrow_PlayDirection_Toggle);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->mLastDirection, Skarrow_PlayDirection_Forward);
    EXPECT_EQ(StateOf(animator).normalizedTime, 0.0f);
    EXPECT_TRUE(Enabled(tracker));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
// A script's own play on the panel's animator: enabled after its load, `Animator.Play` with the
// hash of "Run" on layer 0 from time 0; the director's frames bind it and run the Run state, whose
// normalized time then advances by dt / length each frame, also while the game's time stands still
// (the animator runs in unscaled time).
TEST_F(UIAnimatorPanel, AScriptPlaysTheRunStateByItsHashAndTheFramesAdvanceIt)
{
    VexelEngine_Animator_t* animator = InstantiatePanel();
    ASSERT_NE(animator, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(animator), true, nullptr);
    const int32_t run = VexelEngine_Animator_StringToHash_Wrapper(qorv::codegen::NewString(kUIAnimatorRunState), nullptr);
    VexelEngine_Animator_Play_Int32_Int32_Single_Wrapper(animator, run, 0, 0.0f, nullptr);
    ASSERT_GT(Step(0.1), 0.0f);
    AnimatorStateInfoWords info = StateOf(animator);
    EXPECT_EQ(info.fullPathHash,
              VexelEngine_Animator_StringToHash_Wrapper(qorv::codegen::NewString("Base Layer.Run"), nullptr));
    EXPECT_EQ(info.length, kUIAnimatorRunLength);
    float time = info.normalizedTime;
    for (float scale : {1.0f, 0.0f})
    {
        SCOPED_TRACE(scale == 0.0f ? "time scale 0" : "time scale 1");
        VexelEngine_Time_set_timeScale_Wrapper(scale, nullptr);
        for (int frame = 0; frame < 2; ++frame)
        {
            const float delta = Step(0.05);
            ASSERT_GT(delta, 0.0f);
            info = StateOf(animator);
            EXPECT_NEAR(info.normalizedTime, time + delta / kUIAnimatorRunLength, 1e-4f) << "dt / length per frame";
            time = info.normalizedTime;
        }
    }
    VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Without a target the player's Start takes the animator below it and keeps it disabled; a play
// runs the state through the tracker to its end.
TEST_F(UIAnimatorPanel, AnAnimationPlayerWithoutATargetPlaysTheAnimatorBelowIt)
{
    VexelEngine_Animator_t* animator = InstantiatePanel();
    ASSERT_NE(animator, nullptr);
    GameObject* panel = GameObjectOf(reinterpret_cast<QorvObject*>(animator));
    ASSERT_NE(panel, nullptr);
    EngineString error;
    auto* player = reinterpret_cast<Skarrow_UIPlayAnimation_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*panel, GameClass("UIPlayAnimation"), &error)));
    ASSERT_NE(player, nullptr) << error.c_str();
    player->clipName = qorv::codegen::NewString(kUIAnimatorRunState);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(animator), true, nullptr);
    Step(0.1);
    EXPECT_EQ(player->targetAnimator, animator);
    EXPECT_FALSE(Enabled(animator)) << "the target only runs when played";

    Skarrow_UIPlayAnimation_Play_Boolean_Boolean(player, true, false, nullptr);
    auto* tracker = SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(animator, GameClass("ActiveAnimation"));
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(StateOf(animator).fullPathHash,
              VexelEngine_Animator_StringToHash_Wrapper(qorv::codegen::NewString("Base Layer.Run"), nullptr));
    EXPECT_TRUE(Enabled(tracker));
    for (int frame = 0; frame < 10 && Enabled(tracker); ++frame)
        Step(0.1);
    EXPECT_FALSE(Enabled(tracker));
    EXPECT_GE(StateOf(animator).normalizedTime, 1.0f);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A toggle whose checkmark is the panel's animator plays it forward when switched on and backward
// when switched off; an instant toggle jumps it to the end of the direction at once. The animator
// is played whether its object is active or not.
TEST_F(UIAnimatorPanel, AToggleDrivesItsCheckmarkAnimator)
{
    VexelEngine_Animator_t* animator = InstantiatePanel();
    ASSERT_NE(animator, nullptr);
    GameObject* panel = GameObjectOf(reinterpret_cast<QorvObject*>(animator));
    ASSERT_NE(panel, nullptr);
    EngineString error;
    auto* toggle = reinterpret_cast<Skarrow_UIToggle_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*panel, GameClass("UIToggle"), &error)));
    ASSERT_NE(toggle, nullptr) << error.c_str();
    toggle->activeAnimator = animator;
    Step(0.1);

    Skarrow_UIToggle_set_value(toggle, true, nullptr);
    auto* tracker = SkarrowUI::ComponentOf<Skarrow_ActiveAnimation_t>(animator, GameClass("ActiveAnimation"));
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->mAnimator, animator);
    EXPECT_EQ(tracker->mLastDirection, Skarrow_PlayDirection_Forward);
    EXPECT_TRUE(Enabled(tracker)) << "a toggle that is not instant plays the transition";
    Step(0.1);
    EXPECT_GT(StateOf(animator).normalizedTime, 0.0f);
    EXPECT_LT(StateOf(animator).normalizedTime, 1.0f);

    // The jump takes effect at the animator's next evaluation.
    toggle->instantTween = true;
    Skarrow_UIToggle_set_value(toggle, false, nullptr);
    EXPECT_EQ(tracker->mLastDirection, Skarrow_PlayDirection_Reverse);
    VexelEngine_Animator_Update_Wrapper(animator, 0.0f, nullptr);
    EXPECT_LE(StateOf(animator).normalizedTime, 0.0f) << "an instant toggle ends at the start";
    Skarrow_UIToggle_set_value(toggle, true, nullptr);
    EXPECT_EQ(tracker->mLastDirection, Skarrow_PlayDirection_Forward);
    VexelEngine_Animator_Update_Wrapper(animator, 0.0f, nullptr);
    EXPECT_GE(StateOf(animator).normalizedTime, 1.0f) << "and at the end going forward";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The controller the builder stores carries its constant's size, so a load reserves it at once and
// the constant reads back into one block.
TEST_F(UIAnimatorPanel, TheStoredControllerReadsBackIntoOneBlock)
{
    ASSERT_NE(InstantiatePanel(), nullptr);
    auto* animator = dynamic_cast<Animator*>(Object::IDToPointer(m_AnimatorID));
    ASSERT_NE(animator, nullptr);
    auto* controller = dynamic_cast<AnimatorController*>(animator->m_Controller.Dereference());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetControllerConstant(), nullptr);
    EXPECT_GT(controller->GetControllerSize(), 0u);
    EXPECT_EQ(controller->GetAllocator().GetBlockCount(), 1u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace UIAnimatorTests
