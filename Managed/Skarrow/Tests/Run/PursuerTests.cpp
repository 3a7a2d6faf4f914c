// The pursuer in the running engine: a pursuer behind a character on a flat box, its loop sound on an
// audio source, its model's two animations, an animation set and two catch lists; frames of 1/30 s
// of game and real time. Its fades, its follow of the character's height, its catch choice and its
// clips, read back from its fields, its animations, its sound and its event; the character's pursuit
// and the session's reset and hide of the pursuer.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/DestroyObject.h"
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
#include "Skarrow/PursuerAnimationSet.h"
#include "Skarrow/PursuerCaughtHandler.h"
#include "Skarrow/TransientRouteObject.h"
#include "Skarrow/UserSettings.h"
#include "SkarrowTests/PursuerProbe.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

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
        m_CharacterModel = Make("Model", player);
        m_CharacterAnimation = static_cast<Animation*>(AddComponentByName(*m_CharacterModel, "Animation"));
        m_Character->modelTransform = Managed<VexelEngine_Transform_t>(m_CharacterModel->GetTransform());
        GameObject* chaser = CreateGameObject("Pursuer", "Transform", "AudioSource", nullptr);
        m_Chaser = chaser;
        m_Body = Make("Body", chaser);
        // The model: the pursuer's figure and the companion's below the body, each animated.
        GameObject* figure = Make("Pursuer Model", m_Body);
        m_Animation = static_cast<Animation*>(AddComponentByName(*figure, "Animation"));
        m_CompanionModel = Make("Companion Model", m_Body);
        m_CompanionAnimation = static_cast<Animation*>(AddComponentByName(*m_CompanionModel, "Animation"));
        SetPosition(*m_CompanionModel->GetTransform(), Vector3f(4, 0, -3));
        m_Pursuer = AddScript<Skarrow_Pursuer_t>(chaser, GameClass("Pursuer"));
        m_Pursuer->loopSound = Managed<VexelEngine_AudioSource_t>(chaser->QueryComponent<AudioSource>());
        SkarrowTests_PursuerProbe_Furnish(m_Pursuer, Managed<VexelEngine_GameObject_t>(m_Body), nullptr);
        FurnishClips();
        Step(2);
        // The set's missing clip is logged at set-up.
        m_SetUpErrors = m_Log.Count(kLogTypeError);
        m_Log.Clear();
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
    // A legacy clip of 1 s that moves its object's root, played once or looping.
    static VexelEngine_AnimationClip_t* NewClip(const char* name, bool loop = false)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Legacy = true;
        clip->m_WrapMode = loop ? 2 : 1;
        clip->SetSampleRate(30.0f);
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        return Managed<VexelEngine_AnimationClip_t>(clip);
    }
    static QorvArray* Entry(std::initializer_list<VexelEngine_AnimationClip_t*> clips)
    {
        QorvArray* entry = qorv::codegen::NewArray(GameEngineClass("AnimationClip"), int32_t(clips.size()));
        int32_t i = 0;
        for (VexelEngine_AnimationClip_t* clip : clips)
            qorv::codegen::ArrayElement<VexelEngine_AnimationClip_t*>(entry, i++) = clip;
        return entry;
    }
    static QorvClass* GameEngineClass(const char* name)
    {
        return qorv::codegen::ClassFromName((std::string("VexelEngine.") + name + ", VexelEngine").c_str());
    }
    // The set's entries: start, run (two clips), jump, appear and grab for the pursuer, one of them
    // listed twice, and a missing clip in the companion's roll entry; the catch moves' clips.
    void FurnishClips()
    {
        auto* set = qorv::codegen::New<Skarrow_PursuerAnimationSet_t>(GameClass("PursuerAnimationSet"));
        Skarrow_PursuerAnimationSet_ctor(set, nullptr);
        auto entry = [](std::initializer_list<VexelEngine_AnimationClip_t*> clips)
        { return reinterpret_cast<decltype(Skarrow_PursuerAnimationSet_t::runPursuer)>(Entry(clips)); };
        VexelEngine_AnimationClip_t* run = NewClip("chaseRun", true);
        set->startPursuer = entry({NewClip("chaseStart")});
        set->runPursuer = entry({run, run});
        set->jumpPursuer = entry({NewClip("chaseJump")});
        set->delayedPursuer = entry({NewClip("chaseLook")});
        set->appearPursuer = entry({NewClip("chaseAppear")});
        set->grabPursuer = entry({NewClip("chaseGrab")});
        set->startCompanion = entry({NewClip("dogStart")});
        set->runCompanion = entry({NewClip("dogRun", true)});
        set->rollCompanion = entry({nullptr});
        set->jumpCompanion = entry({NewClip("dogJump")});
        m_Pursuer->animationSet = set;
        m_Pursuer->afterAppearClip = qorv::codegen::NewString("chaseRun");
        const char* names[4][3] = {{"slow0", "slowChase0", "slowDog0"},
                                   {"fast0", "fastChase0", "fastDog0"},
                                   {"fast1", "fastChase1", "fastDog1"},
                                   {"fast2", "fastChase2", "fastDog2"}};
        for (int32_t i = 0; i < 4; ++i)
        {
            QorvArray* list = reinterpret_cast<QorvArray*>(i == 0 ? m_Pursuer->catchesSlow : m_Pursuer->catchesFast);
            auto* move = qorv::codegen::ArrayElement<Skarrow_CatchMove_t*>(list, i == 0 ? 0 : i - 1);
            move->characterClip = NewClip(names[i][0]);
            move->pursuerClip = NewClip(names[i][1]);
            move->companionClip = NewClip(names[i][2]);
        }
    }
    static std::string StateNames(Animation* animation)
    {
        std::string names;
        for (int32_t i = 0; i < animation->GetStateCount(); ++i)
            names += (names.empty() ? "" : " ") + animation->GetStateAtIndex(i)->GetName();
        return names;
    }
    static std::string Text(QorvString* text)
    {
        return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length) : "(null)";
    }
    // A component of the game's class with a script asset, as the data builder writes a prefab's.
    QorvObject* AddPrefabScript(GameObject& gameObject, const char* className)
    {
        Object* made = Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        auto* script = static_cast<CilScript*>(made);
        script->Reset();
        script->InitFromClass(GameClass(className));
        script->SetClass(GameClass(className));
        auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
        behaviour->SetScript(script);
        return Scripting::GetOrCreateManagedObject(behaviour);
    }
    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }
    float Volume() const { return VexelEngine_AudioSource_get_volume_Wrapper(m_Pursuer->loopSound, nullptr); }
    bool BodyShown() const { return m_Body->IsActive(); }

    Skarrow_Character_t* m_Character = nullptr;
    Skarrow_Pursuer_t* m_Pursuer = nullptr;
    GameObject* m_Body = nullptr;
    GameObject* m_Chaser = nullptr;
    GameObject* m_CompanionModel = nullptr;
    GameObject* m_CharacterModel = nullptr;
    Animation* m_Animation = nullptr;
    Animation* m_CompanionAnimation = nullptr;
    Animation* m_CharacterAnimation = nullptr;
    bool m_SoundWas = true;
    size_t m_SetUpErrors = 0;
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
    // The slow list has one move, the fast list three. The move's clips play on both animations.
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
        const std::string move = std::string(row.caught).substr(7, 5);
        const std::string index = move.substr(4);
        const std::string speed = move.substr(0, 4);
        EXPECT_EQ(Text(m_Pursuer->lastPursuerClip), speed + "Chase" + index) << row.value;
        EXPECT_EQ(Text(m_Pursuer->lastCompanionClip), speed + "Dog" + index) << row.value;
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
// Set-up finds the model's animations by name and adds the set's clips under their own names, a name
// listed twice once and the missing clip skipped with an error; the catch moves' clips go to the
// three animations, the character's disabled on layer 4. The parts are the companion's and the
// pursuer's transforms, and every object below the pursuer is switched by SetVisible.
TEST_F(PursuerRun, SetUpAddsTheSetsAndTheCatchesClipsToTheModelsAnimations)
{
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(m_Pursuer->pursuerAnimation)), m_Animation);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(m_Pursuer->companionAnimation)), m_CompanionAnimation);
    EXPECT_EQ(StateNames(m_Animation), "slowChase0 fastChase0 fastChase1 fastChase2 chaseStart chaseRun chaseJump "
                                       "chaseLook chaseAppear chaseGrab");
    EXPECT_EQ(StateNames(m_CompanionAnimation), "slowDog0 fastDog0 fastDog1 fastDog2 dogStart dogRun dogJump");
    EXPECT_EQ(StateNames(m_CharacterAnimation), "slow0 fast0 fast1 fast2");
    for (const char* name : {"slow0", "fast2"})
    {
        AnimationState* state = m_CharacterAnimation->GetState(name);
        ASSERT_NE(state, nullptr) << name;
        EXPECT_FALSE(state->GetEnabled()) << name;
        EXPECT_EQ(state->GetLayer(), 4) << name;
    }
    EXPECT_EQ(m_SetUpErrors, 1u);
    QorvArray* parts = reinterpret_cast<QorvArray*>(m_Pursuer->parts);
    ASSERT_EQ(qorv::codegen::ArrayLength(parts), 2u);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, 0))),
              m_CompanionModel->GetTransform());
    // Registering again over the names there adds nothing and logs the missing clip again.
    Skarrow_Pursuer_RegisterAllClips(m_Pursuer, nullptr);
    EXPECT_EQ(m_CompanionAnimation->GetStateCount(), 7);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
    // Without data for them, the children are found below the pursuer: body, figure, companion.
    m_Pursuer->children = nullptr;
    Skarrow_Pursuer_Start(m_Pursuer, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(reinterpret_cast<QorvArray*>(m_Pursuer->children)), 3u);
    Skarrow_Pursuer_SetVisible(m_Pursuer, false, nullptr);
    EXPECT_FALSE(m_CompanionModel->IsSelfActive());
    Skarrow_Pursuer_SetVisible(m_Pursuer, true, nullptr);
    EXPECT_TRUE(m_CompanionModel->IsSelfActive());
    m_Log.Clear();
}

// A pair is one clip name of each entry: the entry's only clip, one of its clips, the empty name
// for an empty or missing entry and for a missing clip; FindChild searches depth first, the root
// first.
TEST_F(PursuerRun, APairPicksOneNameOfEachEntryAndFindChildSearchesTheTree)
{
    VexelEngine_AnimationClip_t* a = NewClip("a");
    VexelEngine_AnimationClip_t* b = NewClip("b");
    struct Row
    {
        QorvArray* pursuer;
        QorvArray* companion;
        const char* pursuerNames;
        const char* companionNames;
    };
    const Row rows[] = {{Entry({a}), Entry({b}), "a", "b"},
                        {Entry({a, b}), nullptr, "ab", ""},
                        {Entry({}), Entry({nullptr}), "", ""}};
    for (const Row& row : rows)
        for (int32_t i = 0; i < 20; ++i)
        {
            QorvString* pursuerClip = nullptr;
            QorvString* companionClip = nullptr;
            Skarrow_Pursuer_PickClipPair(row.pursuer, row.companion, &pursuerClip, &companionClip, nullptr);
            const std::string picked = Text(pursuerClip);
            if (std::string(row.pursuerNames).empty())
                EXPECT_EQ(picked, "");
            else
                EXPECT_NE(std::string(row.pursuerNames).find(picked), std::string::npos) << picked;
            EXPECT_EQ(picked.size(), std::string(row.pursuerNames).empty() ? 0u : 1u);
            EXPECT_EQ(Text(companionClip), row.companionNames);
        }
    auto* root = Managed<VexelEngine_Transform_t>(m_Chaser->GetTransform());
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(
                  Skarrow_Pursuer_FindChild(root, qorv::codegen::NewString("Companion Model"), nullptr))),
              m_CompanionModel->GetTransform());
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(
                  Skarrow_Pursuer_FindChild(root, qorv::codegen::NewString("Pursuer"), nullptr))),
              m_Chaser->GetTransform());
    EXPECT_EQ(Skarrow_Pursuer_FindChild(root, qorv::codegen::NewString("Nobody"), nullptr), nullptr);
}

// Restart plays the start pair on both animations and queues the run pair; a jump plays the jump
// pair; the appear of a pursuer that does not chase plays its appear clip.
TEST_F(PursuerRun, ThePairsPlayOnBothAnimations)
{
    Skarrow_Pursuer_Restart(m_Pursuer, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("chaseStart"));
    EXPECT_TRUE(m_CompanionAnimation->IsPlaying("dogStart"));
    Step(40);
    EXPECT_TRUE(m_Animation->IsPlaying("chaseRun"));
    EXPECT_TRUE(m_CompanionAnimation->IsPlaying("dogRun"));
    Skarrow_Pursuer_JumpNow(m_Pursuer, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("chaseJump"));
    EXPECT_TRUE(m_CompanionAnimation->IsPlaying("dogJump"));
    Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
    Skarrow_Pursuer_Appear(m_Pursuer, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("chaseAppear"));
    EXPECT_EQ(Text(m_Pursuer->lastPursuerClip), "chaseAppear");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The run's start: the pursuer chases at once and the character is alerted; pursuerTime later the
// pursuer is released, falls back over its hide and is hidden. A stumble that allows a chase calls
// it close again; in the tutorial it is alerted without coming close. An alert without a chase
// still calls it close but leaves pursuerNear clear.
TEST_F(PursuerRun, ThePursuitStartsWithTheRunAndEndsPursuerTimeLater)
{
    Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
    Skarrow_Character_StartPursuit(m_Character, nullptr);
    EXPECT_TRUE(m_Pursuer->chasing);
    EXPECT_FLOAT_EQ(m_Pursuer->distance, 10.0f);
    EXPECT_TRUE(m_Character->pursuerNear);
    Step(147);
    EXPECT_TRUE(m_Pursuer->chasing);
    EXPECT_TRUE(m_Character->pursuerNear);
    Step(5);
    EXPECT_FALSE(m_Pursuer->chasing);
    EXPECT_FALSE(m_Character->pursuerNear);
    Step(100);
    EXPECT_FLOAT_EQ(m_Pursuer->distance, 50.0f);
    EXPECT_FALSE(BodyShown());
    struct Row
    {
        bool tutorial;
        bool noChase;
        bool chasing;
        bool near;
    };
    const Row rows[] = {{false, false, true, true}, {true, false, false, true}, {false, true, true, false}};
    for (const Row& row : rows)
    {
        Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
        Skarrow_GameSession_set_TutorialMode(Skarrow_GameSession_get_Instance(nullptr), row.tutorial, nullptr);
        Skarrow_Character_AlertPursuer(m_Character, row.noChase, nullptr);
        EXPECT_EQ(m_Pursuer->chasing, row.chasing) << row.tutorial << row.noChase;
        EXPECT_EQ(BodyShown(), row.chasing) << row.tutorial << row.noChase;
        EXPECT_EQ(m_Character->pursuerNear, row.near) << row.tutorial << row.noChase;
        Step(160);
        EXPECT_FALSE(m_Pursuer->chasing) << row.tutorial << row.noChase;
        EXPECT_FALSE(m_Character->pursuerNear) << row.tutorial << row.noChase;
        Skarrow_Pursuer_SetVisible(m_Pursuer, false, nullptr);
    }
    Skarrow_GameSession_set_TutorialMode(Skarrow_GameSession_get_Instance(nullptr), false, nullptr);
    // The release's routine runs on the pursuer: a character destroyed before it is not touched.
    Skarrow_Pursuer_SetChasing(m_Pursuer, false, nullptr);
    Skarrow_Character_AlertPursuer(m_Character, false, nullptr);
    DestroyObjectImmediate(Native(reinterpret_cast<QorvObject*>(m_Character)));
    Step(160);
    EXPECT_TRUE(m_Pursuer->chasing);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The session's reset of the pursuer enables it, stops its sound, lets it fall back, puts it at its
// start placement and hides it; its hide stops its routines, lets it fall back, stops its sound,
// disables and hides it.
TEST_F(PursuerRun, TheSessionResetsAndHidesThePursuer)
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    auto* behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(m_Pursuer);
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, false, nullptr);
    SetPosition(*m_Body->GetTransform(), Vector3f(3, 2, 1));
    Skarrow_GameSession_ResetPursuer(session, nullptr);
    EXPECT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(behaviour, nullptr));
    EXPECT_FALSE(VexelEngine_AudioSource_get_isPlaying_Wrapper(m_Pursuer->loopSound, nullptr));
    EXPECT_FALSE(m_Pursuer->chasing);
    EXPECT_FALSE(BodyShown());
    EXPECT_EQ(m_Chaser->GetTransform()->GetPosition(), Vector3f(0, 0, -10));
    EXPECT_EQ(Text(m_Pursuer->lastPursuerClip), "chaseRun");
    Skarrow_Pursuer_SetChasing(m_Pursuer, true, nullptr);
    Skarrow_Pursuer_SetVisible(m_Pursuer, true, nullptr);
    Skarrow_Pursuer_PlayPairAfter(m_Pursuer, 0.5f, nullptr);
    Skarrow_GameSession_HidePursuer(session, nullptr);
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(behaviour, nullptr));
    EXPECT_FALSE(m_Pursuer->chasing);
    EXPECT_FALSE(BodyShown());
    // The delayed pair's routine was stopped: it never plays.
    Step(30);
    EXPECT_NE(Text(m_Pursuer->lastPursuerClip), "chaseLook");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The character's burst is the route's short effect at the origin under the parent of the model's
// transform, gone a tenth of a second later; without the effect's prefab an error is logged and
// nothing more happens.
TEST_F(PursuerRun, TheBurstIsTheRoutesShortEffectBesideTheModel)
{
    Skarrow_Character_SpawnBurst(m_Character, nullptr);
    EXPECT_EQ(Errors(), 1u);
    m_Log.Clear();
    GameObject* prefab = CreateGameObject("BurstPrefab", "Transform", nullptr);
    AddPrefabScript(*prefab, "TransientRouteObject");
    GetResourceManagerPtr()->AddResource("prefabs/track/transientrouteobject", PPtr<Object>(prefab));
    Skarrow_Character_SpawnBurst(m_Character, nullptr);
    const int32_t count = m_CharacterModel->GetTransform()->GetParent()->GetChildrenCount();
    ASSERT_GE(count, 2) << LogText();
    Transform* burst = &m_CharacterModel->GetTransform()->GetParent()->GetChild(count - 1);
    EXPECT_NE(burst, m_CharacterModel->GetTransform());
    const int32_t id = burst->GetGameObject().GetInstanceID();
    Step(5);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(Errors(), 0u) << LogText();
}
} // namespace PursuerTesting
