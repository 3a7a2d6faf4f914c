// The run effect animation in the running engine, over a character on the ground, a session and
// code-built legacy clips of 1 s: the side's clip at the run's speed, the model hidden while it
// plays and shown again after the clip and its wait, or at the next step after Stop
// (Managed/Skarrow/Presentation/RunEffectAnimation.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Ride.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/RunEffectAnimation.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"

namespace RunEffectAnimationTesting
{
// Simulated time in seconds, moved only by SetUp and Step, so that frame times do not depend on
// how fast the test machine runs.
double g_Clock = 0.0;

// A plain function, because SetClock takes its address; it gives the engine whatever g_Clock holds
// at the moment of the call.
double Clock()
{
    return g_Clock;
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

class RunEffectAnimationTest : public SkarrowUIScreenTest
{
protected:
    // Builds the player with its model, the session and the effect, wires them together, lets two
    // frames pass and only then sets the run's speed.
    void SetUp() override
    {
        // Each test starts from the same time, whatever the one before it left; the clock is in
        // place before the base class sets up.
        g_Clock = 600.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        // A z other than zero, so that the follow test can tell the character's z from that of an
        // effect left at the origin.
        SetPosition(*player->GetTransform(), Vector3f(0.0f, 0.0f, 50.0f));
        m_Character = AddScript<Skarrow_Character_t>(player, GameClass("Character"));
        m_Model = Make("Model", player);
        // Ties the character to the object whose active flag the tests read as hidden or shown.
        m_Character->modelTransform = Managed<VexelEngine_Transform_t>(m_Model->GetTransform());
        GameObject* session = Make("Session");
        AddScript<QorvObject>(session, GameClass("TestRide"));
        m_Session = AddScript<Skarrow_GameSession_t>(session, GameClass("GameSession"));
        GameObject* effectObject = Make("Effect");
        // The clips move the object they are on, a child of the effect.
        m_Animation = AddClips(Make("Clips", effectObject), {"Left", "Right"});
        m_Effect = AddScript<Skarrow_RunEffectAnimation_t>(effectObject, GameClass("RunEffectAnimation"));
        m_Effect->animation = Managed<VexelEngine_Animation_t>(m_Animation);
        m_Effect->leftClipName = Text("Left");
        m_Effect->rightClipName = Text("Right");
        Step(2);
        // 20 is the speed at which a 1 s clip plays at speed 1, so clip time and clock time agree
        // in the tests.
        Skarrow_GameSession_SetSpeedRaw(m_Session, 20.0f, nullptr);
    }
    // The reverse of SetUp: the base class tears down while the test clock is still installed, and
    // the clock is taken out last.
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // Time moves before the frame runs, so each frame sees a step of 0.1 s; Step(5) is
            // half a second.
            g_Clock += 0.1;
            RunFrames(1);
        }
    }
    // A legacy animation with 1 s clips of those names.
    static Animation* AddClips(GameObject* go, const std::vector<const char*>& names)
    {
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
        // Without this a clip could start by itself, and Playing would report something that Play
        // did not cause.
        animation->m_PlayAutomatically = false;
        for (const char* name : names)
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            // The name ties the clip to leftClipName and rightClipName and to the lookups in
            // Playing and Speed.
            clip->SetName(name);
            clip->m_Legacy = true;
            clip->SetSampleRate(30.0f);
            Vector3Curve curve;
            curve.path = "";
            curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
            // The last key, at 1 s, sets the clip's length, on which the expected speeds and waits
            // rest.
            curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
            clip->m_PositionCurves.push_back(curve);
            clip->NotifyUsers();
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        }
        return animation;
    }
    // Asks the state of one clip, not the whole component, so the two sides can be told apart. A
    // missing clip counts as not playing; since each name is also expected to play in some case, a
    // missing one still fails the test.
    bool Playing(const char* clip) const
    {
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(m_Effect->animation, Text(clip), nullptr);
        return state != nullptr && VexelEngine_AnimationState_get_enabled_Wrapper(state, nullptr);
    }
    float Speed(const char* clip) const
    {
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(m_Effect->animation, Text(clip), nullptr);
        // -1 stands for a missing state and cannot match the expected speed of 1.
        return state != nullptr ? VexelEngine_AnimationState_get_speed_Wrapper(state, nullptr) : -1.0f;
    }
    Skarrow_Character_t* m_Character = nullptr;
    Skarrow_GameSession_t* m_Session = nullptr;
    GameObject* m_Model = nullptr;
    Animation* m_Animation = nullptr;
    Skarrow_RunEffectAnimation_t* m_Effect = nullptr;
};

TEST_F(RunEffectAnimationTest, TheSidesClipPlaysAtTheRunsSpeedWhileTheModelIsHidden)
{
    // SetUp never assigns this, so it is the component's own default; the timing in the next test
    // counts on it.
    EXPECT_FLOAT_EQ(0.2f, m_Effect->extraWait);
    struct Case
    {
        int32_t sideMove;
        const char* plays;
        const char* idle;
    };
    // Only the negative direction picks the left clip; 0 goes with the right.
    for (const Case& c : {Case{0, "Right", "Left"}, Case{1, "Right", "Left"}, Case{-1, "Left", "Right"}})
    {
        m_Character->laneChangeDirection = c.sideMove;
        Skarrow_RunEffectAnimation_Play(m_Effect, nullptr);
        EXPECT_TRUE(Playing(c.plays)) << c.sideMove;
        EXPECT_FALSE(Playing(c.idle)) << c.sideMove;
        EXPECT_FLOAT_EQ(1.0f, Speed(c.plays)) << "at speed 20 a clip of 1 s plays at speed 1";
        EXPECT_FALSE(m_Model->IsSelfActive());
        EXPECT_TRUE(m_Effect->playing);
        Skarrow_RunEffectAnimation_Stop(m_Effect, nullptr);
        // The frame after Stop brings the model back, which also leaves each case a clean start.
        Step(1);
        EXPECT_TRUE(m_Model->IsSelfActive());
    }
    // Both results fit length times run speed divided by 20: 0.5 * 20 / 20 = 0.5 and 1 * 40 / 20 =
    // 2. A clip thus lasts 20 / speed seconds whatever its length: 1 s at speed 20, 0.5 s at 40.
    EXPECT_FLOAT_EQ(0.5f, Skarrow_RunEffectAnimation_ClipSpeed(0.5f, 20.0f, nullptr));
    EXPECT_FLOAT_EQ(2.0f, Skarrow_RunEffectAnimation_ClipSpeed(1.0f, 40.0f, nullptr));
}

TEST_F(RunEffectAnimationTest, TheModelComesBackAfterTheClipAndItsWaitOrAtTheNextStepAfterStop)
{
    Skarrow_RunEffectAnimation_Play(m_Effect, nullptr);
    Step(5);
    EXPECT_FALSE(m_Model->IsSelfActive()) << "half the clip";
    // 1.5 s since Play, past the 1 s clip plus the 0.2 s wait, with 0.3 s to spare.
    Step(10);
    EXPECT_TRUE(m_Model->IsSelfActive()) << "the clip and the wait are over";
    EXPECT_FALSE(m_Effect->playing);

    // A second Play on the same component shows that a finished effect can start again.
    Skarrow_RunEffectAnimation_Play(m_Effect, nullptr);
    Step(3);
    EXPECT_FALSE(m_Model->IsSelfActive());
    Skarrow_RunEffectAnimation_Stop(m_Effect, nullptr);
    // Only 0.4 s after Play, well before the 1.2 s of an undisturbed run, so the return can only
    // come from Stop.
    Step(1);
    EXPECT_TRUE(m_Model->IsSelfActive()) << "Stop ends the wait at the next step";
    EXPECT_FALSE(m_Effect->playing);
}

TEST_F(RunEffectAnimationTest, TheEffectFollowsTheCharactersZ)
{
    // Three different values, so that a mixed-up axis shows.
    m_Effect->offset = Vector3f(1.0f, 2.0f, 3.0f);
    Skarrow_RunEffectAnimation_Play(m_Effect, nullptr);
    Step(1);
    GameObject* effect = GameObjectOf(reinterpret_cast<QorvObject*>(m_Effect));
    // Read after the step, so that the effect is compared with where the character is now; x and y
    // are measured from startPoint instead.
    const Vector3f character = GameObjectOf(reinterpret_cast<QorvObject*>(m_Character))->GetTransform()->GetPosition();
    const Vector3f at = effect->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(character.z + 3.0f, at.z);
    EXPECT_FLOAT_EQ(m_Effect->startPoint.x + 1.0f, at.x);
    EXPECT_FLOAT_EQ(m_Effect->startPoint.y + 2.0f, at.y);
}
// After the effect the model's clip is taken up again, except while the jetpack or the second ride
// is the session's ride: their own looks keep the model's animation.
TEST_F(RunEffectAnimationTest, TheJetpackAndTheSecondRideKeepTheModelsAnimationAfterTheEffect)
{
    auto* model = AddScript<Skarrow_CharacterModel_t>(Make("CharacterModel"), GameClass("CharacterModel"));
    Step(1);
    // The pairedClip checks below mean something only if this component is the shared instance.
    ASSERT_EQ(model, Skarrow_CharacterModel_get_Instance(nullptr));
    ASSERT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(m_Character->isGrounded, nullptr))
        << "the effect ends with the airborne follow, which picks the paired clip";
    // Compared by pointer below, so a new string would count as a change even with the same text.
    QorvString* marker = Text("Marker");
    struct Case
    {
        const char* ride;
        bool kept;
    };
    // The case without a ride is the control: it shows that the effect does replace the clip when
    // nothing holds it back.
    for (const Case& c : {Case{"Jetpack", true}, Case{"SecondRide", true}, Case{nullptr, false}})
    {
        Skarrow_Ride_t* ride = nullptr;
        if (c.ride != nullptr)
            ride = AddScript<Skarrow_Ride_t>(Make(c.ride), GameClass(c.ride));
        m_Session->currentRide = ride;
        // Set again in each pass, because a pass may have replaced it.
        model->pairedClip = marker;
        Skarrow_RunEffectAnimation_Play(m_Effect, nullptr);
        Skarrow_RunEffectAnimation_Stop(m_Effect, nullptr);
        Step(1);
        EXPECT_TRUE(m_Model->IsSelfActive()) << (c.ride ? c.ride : "no ride");
        EXPECT_EQ(c.kept, model->pairedClip == marker) << (c.ride ? c.ride : "no ride");
        // Cleared only after the step and the checks, so the ride is the session's for the whole
        // effect, its end included.
        m_Session->currentRide = nullptr;
    }
}
} // namespace RunEffectAnimationTesting
