// The screen clip player (Managed/Skarrow/Screens/Common/ScreenClipPlayer.decl) in the running engine:
// the clip of the screen's clip source is added to the animation once however often it plays, a
// source without a clip (or no holder at all) plays the default clip, the speed goes to the played
// clip's state, and a player without any clip is logged.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/ScreenClipHolder.h"
#include "Skarrow/ScreenClipPlayer.h"
#include "Skarrow/ScreenClipSource.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/AnimationClip.h"

namespace screen_clip_player_tests
{
// A screen (the holder) with its clip source and, below a panel object, the player over a model
// with a legacy animation that holds no clips.
class ScreenClips : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Screen = Make("Screen");
        AddScript<Skarrow_ScreenClipHolder_t>(m_Screen, GameClass("ScreenClipHolder"));
        m_Source = AddScript<Skarrow_ScreenClipSource_t>(Make("Source", m_Screen), GameClass("ScreenClipSource"));
        GameObject* player = Make("Player", Make("Panel", m_Screen));
        m_Player = AddScript<Skarrow_ScreenClipPlayer_t>(player, GameClass("ScreenClipPlayer"));
        GameObject* model = Make("Model", player);
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*model, ClassID::Animation));
        ASSERT_NE(m_Animation, nullptr);
        m_Animation->m_PlayAutomatically = false;
        m_Player->defaultClip = Clip("idle");
    }
    static VexelEngine_AnimationClip_t* Clip(const char* name)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 0, 0)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        return Managed<VexelEngine_AnimationClip_t>(clip);
    }

    GameObject* m_Screen = nullptr;
    Skarrow_ScreenClipSource_t* m_Source = nullptr;
    Skarrow_ScreenClipPlayer_t* m_Player = nullptr;
    Animation* m_Animation = nullptr;
};

// The source's clip plays and its state takes the speed; playing it again keeps that state (a clip
// added again under its name would replace the state, speed and all).
TEST_F(ScreenClips, TheSameClipTwiceIsAddedOnce)
{
    m_Source->clip = Clip("open");
    Skarrow_ScreenClipPlayer_Play(m_Player, nullptr);
    EXPECT_EQ(m_Animation->GetStateCount(), 1);
    EXPECT_TRUE(m_Animation->IsPlaying("open"));
    Skarrow_ScreenClipPlayer_SetSpeed(m_Player, 2.5f, nullptr);
    ASSERT_NE(m_Animation->GetState("open"), nullptr);
    EXPECT_FLOAT_EQ(m_Animation->GetState("open")->GetSpeed(), 2.5f);
    Skarrow_ScreenClipPlayer_Play(m_Player, nullptr);
    EXPECT_EQ(m_Animation->GetStateCount(), 1);
    EXPECT_EQ(m_Animation->m_Animations.size(), 1u);
    EXPECT_TRUE(m_Animation->IsPlaying("open"));
    ASSERT_NE(m_Animation->GetState("open"), nullptr);
    EXPECT_FLOAT_EQ(m_Animation->GetState("open")->GetSpeed(), 2.5f);
}

// A source without a clip, and a player outside any holder, both play the default clip.
TEST_F(ScreenClips, AnEmptySourcePlaysTheDefaultClip)
{
    Skarrow_ScreenClipPlayer_Play(m_Player, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("idle"));
    EXPECT_EQ(m_Player->currentClip, m_Player->defaultClip);

    GameObject* lone = Make("Lone");
    auto* player = AddScript<Skarrow_ScreenClipPlayer_t>(lone, GameClass("ScreenClipPlayer"));
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*Make("Model", lone), ClassID::Animation));
    animation->m_PlayAutomatically = false;
    player->defaultClip = Clip("wave");
    Skarrow_ScreenClipPlayer_Play(player, nullptr);
    EXPECT_TRUE(animation->IsPlaying("wave"));
}

// Without a clip of the source or a default one nothing plays, and the call is logged; the speed
// before any clip changes nothing.
TEST_F(ScreenClips, WithoutAnyClipThePlayIsLogged)
{
    m_Player->defaultClip = nullptr;
    Skarrow_ScreenClipPlayer_SetSpeed(m_Player, 3.0f, nullptr);
    LogCapture log;
    Skarrow_ScreenClipPlayer_Play(m_Player, nullptr);
    EXPECT_TRUE(log.Contains("ScreenClipPlayer: no clip or no animation to play it"));
    EXPECT_EQ(m_Animation->GetStateCount(), 0);
}
} // namespace screen_clip_player_tests
