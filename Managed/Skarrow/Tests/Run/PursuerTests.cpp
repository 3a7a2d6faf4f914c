// The pursuer in the running engine: a pursuer behind a character on a flat box, its loop sound on an
// audio source and two catch lists; frames of 1/30 s of game and real time. Its fades, its follow of
// the character's height and its catch choice, read back from its fields, its sound and its event.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CatchMove.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/PursuerCaughtHandler.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/PursuerProbe.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/GameObject.h"

namespace PursuerTesting
{
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class PursuerRun : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 500.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        m_SoundWas = Skarrow_UserSettings_get_SoundEnabled(nullptr);
        Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 4000));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 1900));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        m_Character = AddScript<Skarrow_Character_t>(player, GameClass("Character"));
        GameObject* session = Make("Session");
        AddScript<QorvObject>(session, GameClass("TestRide"));
        AddScript<QorvObject>(session, GameClass("GameSession"));
        GameObject* chaser = CreateGameObject("Pursuer", "Transform", "AudioSource", nullptr);
        m_Body = Make("Body", chaser);
        m_Pursuer = AddScript<Skarrow_Pursuer_t>(chaser, GameClass("Pursuer"));
        m_Pursuer->loopSound = Managed<VexelEngine_AudioSource_t>(chaser->QueryComponent<AudioSource>());
        SkarrowTests_PursuerProbe_Furnish(m_Pursuer, Managed<VexelEngine_GameObject_t>(m_Body), nullptr);
        Step(2);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_UserSettings_set_SoundEnabled(m_SoundWas, nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += 1.0 / 30.0;
            RunFrames(1);
        }
    }
    float Volume() const { return VexelEngine_AudioSource_get_volume_Wrapper(m_Pursuer->loopSound, nullptr); }
    bool BodyShown() const { return m_Body->IsActive(); }

    Skarrow_Character_t* m_Character = nullptr;
    Skarrow_Pursuer_t* m_Pursuer = nullptr;
    GameObject* m_Body = nullptr;
    bool m_SoundWas = true;
};

// Show while chasing changes nothing: the distance, visibility and sound stay. HideOver while not
// chasing ends at once, leaving the sound and visibility as they are.
TEST_F(PursuerRun, ShowWhileChasingAndHideWhileNotChasingChangeNothing)
{
    ASSERT_TRUE(m_Pursuer->chasing);
    Skarrow_Pursuer_SetVisible(m_Pursuer, false, nullptr);
    Skarrow_Pursuer_Show(m_Pursuer, 0.7f, nullptr);
    Step(30);
    EXPECT_FLOAT_EQ(m_Pursuer->distance, 10.0f);
    EXPECT_FALSE(m_Pursuer->visible);
    EXPECT_FALSE(BodyShown());

    Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
    Skarrow_Pursuer_SetVisible(m_Pursuer, true, nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(m_Pursuer->loopSound, 0.4f, nullptr);
    Skarrow_Pursuer_HideOver(m_Pursuer, 1.5f, nullptr);
    Step(120);
    EXPECT_FLOAT_EQ(m_Pursuer->distance, 50.0f);
    EXPECT_TRUE(m_Pursuer->visible);
    EXPECT_TRUE(BodyShown());
    EXPECT_FLOAT_EQ(Volume(), 0.4f);
}

// Appear fades the distance from far to near and the volume up to 0.9 over 0.7 s; Hide fades the
// distance back out over 1.5 s and the volume over 3 s, then hides. With sound off the volume stays
// 0 through both.
TEST_F(PursuerRun, TheFadesMoveDistanceAndVolumeAndTheVolumeStaysZeroWithSoundOff)
{
    for (bool sound : {true, false})
    {
        Skarrow_UserSettings_set_SoundEnabled(sound, nullptr);
        Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
        Skarrow_Pursuer_ApplyVolume(m_Pursuer, nullptr);
        Skarrow_Pursuer_Appear(m_Pursuer, nullptr);
        EXPECT_TRUE(m_Pursuer->chasing) << sound;
        EXPECT_TRUE(BodyShown()) << sound;
        float loudest = 0.0f;
        for (int32_t frame = 0; frame < 30; ++frame)
        {
            Step();
            loudest = std::max(loudest, Volume());
            EXPECT_LE(m_Pursuer->distance, 50.0f);
        }
        EXPECT_FLOAT_EQ(m_Pursuer->distance, 10.0f) << sound;
        EXPECT_FLOAT_EQ(loudest, sound ? 0.9f : 0.0f) << sound;
        Skarrow_Pursuer_Hide(m_Pursuer, nullptr);
        EXPECT_FALSE(m_Pursuer->chasing);
        Step(46);
        EXPECT_FLOAT_EQ(m_Pursuer->distance, 50.0f) << sound;
        EXPECT_TRUE(BodyShown()) << sound;
        if (sound)
            EXPECT_GT(Volume(), 0.0f);
        else
            EXPECT_FLOAT_EQ(Volume(), 0.0f);
        Step(46);
        EXPECT_FLOAT_EQ(Volume(), 0.0f) << sound;
        EXPECT_FALSE(BodyShown()) << sound;
    }
}

// A catch value below 20 uses the slow list, 20 and above the fast one; the Caught event carries the
// move's character clip and its frames / 25 seconds. A forced index within a list's length is taken
// for that list; beyond it the list's index is random within the list.
TEST_F(PursuerRun, TwentyUsesTheFastListAndAnOutOfRangeForcedIndexFallsBack)
{
    Skarrow_Pursuer_add_Caught(m_Pursuer, SkarrowTests_PursuerProbe_CaughtRecorder(nullptr), nullptr);
    struct Row
    {
        float value;
        int32_t forced;
        const char* caught;
    };
    // The slow list has one move, the fast list three.
    const Row rows[] = {{19.99f, 0, "caught slow0 1.20;"},
                        {20.0f, 2, "caught fast2 0.40;"},
                        {35.0f, 1, "caught fast1 0.40;"}};
    for (const Row& row : rows)
    {
        SkarrowTestRecord::Calls().clear();
        m_Pursuer->forcedCatchIndex = row.forced;
        Skarrow_Pursuer_Catch(m_Pursuer, row.value, nullptr);
        EXPECT_EQ(SkarrowTestRecord::Calls(), row.caught) << row.value;
        EXPECT_TRUE(m_Pursuer->catching);
    }
    // Index 2 is valid for the fast list only: the slow list falls back to its one move.
    m_Pursuer->forcedCatchIndex = 2;
    for (int32_t i = 0; i < 20; ++i)
    {
        Skarrow_Pursuer_Catch(m_Pursuer, 5.0f, nullptr);
        EXPECT_EQ(m_Pursuer->lastSlowIndex, 0);
        EXPECT_EQ(m_Pursuer->lastFastIndex, 2);
    }
    m_Pursuer->forcedCatchIndex = 7;
    bool seen[3] = {};
    for (int32_t i = 0; i < 60; ++i)
    {
        Skarrow_Pursuer_Catch(m_Pursuer, 25.0f, nullptr);
        ASSERT_GE(m_Pursuer->lastFastIndex, 0);
        ASSERT_LT(m_Pursuer->lastFastIndex, 3);
        seen[m_Pursuer->lastFastIndex] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// The height follows the character's: a target above the current height is taken at once (the floor
// of the follow), one below is reached by falling under gravity.
TEST_F(PursuerRun, AHeightTargetAboveSnapsUpAndOneBelowIsReachedByFalling)
{
    Step(5);
    const float ground = m_Pursuer->height;
    m_Pursuer->heightTarget = ground + 30.0f;
    Step(1);
    EXPECT_GE(m_Pursuer->height, ground + 29.0f);
    EXPECT_FLOAT_EQ(m_Pursuer->height, m_Pursuer->heightTarget);
    const float top = m_Pursuer->height;
    Step(1);
    EXPECT_LT(m_Pursuer->verticalSpeed, 0.0f);
    EXPECT_LT(m_Pursuer->height, top);
    Step(60);
    EXPECT_NEAR(m_Pursuer->height, ground, 0.5f);
    // It stands at the distance behind the character.
    const Vector3f at = static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(m_Pursuer)))
                            ->GetGameObject()
                            .GetTransform()
                            ->GetPosition();
    EXPECT_NEAR(at.z, Skarrow_Character_get_Position(m_Character, nullptr).z - 10.0f, 0.01f);
}
} // namespace PursuerTesting
