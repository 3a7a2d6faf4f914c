// The hoverboard's rides in a running session (Managed/Skarrow/Run/Hoverboard.decl with the store's
// board side, Store/HoverboardBoards.decl): the session with the test ride on a flat box, the
// character with its capsule controller, the stand-in rig with its board mount, the data builder's
// board prefabs as resources, and the mission manager recording every report. Frames run on a
// virtual clock of 60 ticks a second.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakeScreenManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "TestSupport/GoldenImage.h"
#include <map>
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/BoardEffects.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardTrail.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/FadingParticleEffect.h"
#include "Skarrow/ItemKind.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationEffect.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HoverboardBoards.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/HoverboardRideRoutine.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Renderer.h"

namespace HoverboardTests
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "";
}

class HoverboardRun : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        g_Clock = 1000.0;
        TimeManager::SetClock(&Clock);
        SkarrowEngineTest::SetUp();
        ResetTouchInputState();
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(1136, 640));
        Frames(2);
        ASSERT_TRUE(WriteBoardPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListBoardPrefabs(m_Temp.Path().c_str()));
        Skarrow_MissionManager_get_Instance(nullptr)->recording = true;
        Skarrow_PlayerProfile_t* profile = Profile();
        Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
        Skarrow_PlayerProfile_set_SelectedBoard(profile, 5, nullptr);
        Skarrow_PlayerProfile_AddConsumables(profile, Skarrow_ItemKind_Glider, 3, nullptr);
        Skarrow_RunProfile_SetPowerupDuration(1, 10.0f, nullptr);
        // With the track the session lays its route from the data builder's route manager prefab.
        if (m_WithTrack)
        {
            ASSERT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str()));
            ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackPrefabsFile)));
        }
        MakeRunScene();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_GameSession_set_ContinuePurchaseOffered(false, nullptr);
        ReleaseScreenManager();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_Clock += 1.0 / 60.0;
            RunPlatformInputStep();
            RunFrames(1);
        }
    }
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    template <class T> static T* ManagedOf(int32_t instanceId)
    {
        Object* native = Object::IDToPointer(instanceId);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }
    static VexelEngine_GameObject_t* ManagedObject(GameObject* native)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(native));
    }

    // The session with the test ride, the ground, the character, the rig with its board mount and
    // three part renderers, and the hoverboard with the store's board side.
    void MakeRunScene()
    {
        GameObject* camera = CreateGameObject("Game Camera", "Transform", "Camera", nullptr);
        SetPosition(*camera->GetTransform(), Vector3f(0, 20, -30));
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 4000));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 1900));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        m_PlayerId = Native(AddScript(*player, "Character"))->GetInstanceID();
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        AddScript(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        AddScript(*session, "TestRide");
        m_SessionId = Native(AddScript(*session, "GameSession"))->GetInstanceID();

        GameObject* rigObject = CreateGameObject("Rig", "Transform", nullptr);
        auto* rig = reinterpret_cast<Skarrow_CharacterRig_t*>(AddScript(*rigObject, "CharacterRig"));
        GameObject* mount = CreateGameObject("BoardMount", "Transform", nullptr);
        SetParent(*mount->GetTransform(), player->GetTransform(), kSetParentKeepLocal);
        rig->boardMount = ManagedObject(mount);
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* part = CreateGameObject("RigPart", "Transform", "MeshRenderer", nullptr);
            QorvObject* renderer = Scripting::GetOrCreateManagedObject(part->QueryComponent<Renderer>());
            if (rig->partRenderers == nullptr)
                rig->partRenderers = qorv::codegen::NewArray(renderer->klass, 3);
            qorv::codegen::ArrayElement<QorvObject*>(rig->partRenderers, i) = renderer;
        }
        GameObject* hoverboard = CreateGameObject("Hoverboard", "Transform", nullptr);
        AddScript(*hoverboard, "HoverboardBoards");
        m_EffectsId = Native(AddScript(*hoverboard, "BoardEffects"))->GetInstanceID();
        m_EffectFadeId = Native(AddScript(*hoverboard, "FadingParticleEffect"))->GetInstanceID();
        m_BoardId = Native(AddScript(*hoverboard, "Hoverboard"))->GetInstanceID();
        Frames(2);
        Skarrow_Hoverboard_Init(Board(), nullptr);
        Skarrow_Hoverboard_ResetForRun(Board(), nullptr);
    }
    Skarrow_GameSession_t* Session() const { return ManagedOf<Skarrow_GameSession_t>(m_SessionId); }
    Skarrow_Character_t* Player() const { return ManagedOf<Skarrow_Character_t>(m_PlayerId); }
    Skarrow_Hoverboard_t* Board() const { return ManagedOf<Skarrow_Hoverboard_t>(m_BoardId); }

    void StartRun()
    {
        Skarrow_GameSession_StartRun(Session(), nullptr);
        Frames(2);
    }
    // The ride as a coroutine of the hoverboard, as the power-up base starts it.
    void StartRide()
    {
        Skarrow_Hoverboard_t* board = Board();
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(board),
            Skarrow_Hoverboard_CreateRideRoutine(board, nullptr), nullptr);
    }
    // The mission manager's reports since the last read, joined with "; ".
    static std::string TakeCalls()
    {
        TextList* calls =
            Skarrow_MissionManager_get_Calls(Skarrow_MissionManager_get_Instance(nullptr), nullptr);
        std::string joined;
        for (int32_t i = 0; i < TextListOps::Count(calls); ++i)
            joined += (i > 0 ? "; " : "") + Utf8(TextListOps::Get(calls, i));
        calls->_size = 0;
        return joined;
    }
    static bool Has(const std::string& calls, const char* report)
    {
        return calls.find(report) != std::string::npos;
    }
    int32_t Hoverboards() const { return Skarrow_PlayerProfile_GetConsumableCount(Profile(), 1, nullptr); }
    // The boards under the rig's board mount.
    static int32_t MountedBoards()
    {
        int32_t count = 0;
        for (const char* name : {"Classic(Clone)", "Board5(Clone)", "Board18(Clone)"})
            count += CountGameObjectsNamed(name);
        return count;
    }

    int32_t m_SessionId = 0;
    int32_t m_PlayerId = 0;
    int32_t m_BoardId = 0;
    int32_t m_EffectsId = 0;
    int32_t m_EffectFadeId = 0;
    bool m_WithTrack = false;
};

// A hit three seconds into the ride breaks the board; the run goes on; the character stays protected
// through the grace and the distance after it, then becomes vulnerable; no goal 35.
TEST_F(HoverboardRun, AHitBreaksTheBoardTheRunGoesOnAndNoTimeOutIsReported)
{
    StartRun();
    TakeCalls();
    Board()->graceTime = 0.5f;
    StartRide();
    Frames(1);
    ASSERT_TRUE(Board()->riding);
    EXPECT_TRUE(Player()->boardProtected);
    EXPECT_EQ(MountedBoards(), 1);
    EXPECT_EQ(Board()->startSounds, 1);
    EXPECT_TRUE(Has(TakeCalls(), "report 34 1 -1"));
    Frames(180);
    ASSERT_TRUE(Board()->riding);

    // Stumbled before the hit, with no recovery of its own in sight: the grace's end recovers it.
    Player()->recoveryTime = 1000.0f;
    Skarrow_Character_EnterStumbledMode(Player(), 0.0f, nullptr);
    Player()->pursuerNear = true;
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_FALSE(Session()->hasCrashed) << "the board takes the hit";
    Frames(1);
    EXPECT_FALSE(Board()->riding);
    EXPECT_TRUE(Board()->ended);
    EXPECT_EQ(Board()->crashSounds, 1);
    EXPECT_EQ(MountedBoards(), 0) << "the broken board is destroyed";
    EXPECT_TRUE(Player()->boardProtected) << "the grace keeps the character safe";
    // A second obstacle during the grace does not end the run either.
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_FALSE(Session()->hasCrashed);
    Frames(30);
    EXPECT_TRUE(Player()->boardProtected);
    EXPECT_FALSE(Player()->stumbledMode) << "the character recovers when the grace ends";
    EXPECT_FALSE(Player()->pursuerNear);
    // After the grace the protection lasts 50 × the speed ratio of track.
    int32_t frames = 0;
    while (Player()->boardProtected && frames < 600)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 600);
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(Has(TakeCalls(), "report 35"));
    EXPECT_EQ(Board()->endSounds, 0);
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_TRUE(Session()->hasCrashed) << "unprotected again";
}

// A part of kind 2 adds the hoverboard to the character's modifiers while it is applied: every jump
// from the ground is then a high jump. A ride that starts during a roll ends the roll.
TEST_F(HoverboardRun, AKind2PartMakesJumpsHighWhileItIsAppliedAndARideEndsARoll)
{
    StartRun();
    ASSERT_FALSE(Skarrow_Character_get_HighJump(Player(), nullptr));
    Skarrow_Hoverboard_ApplyPartKind(Board(), 2, nullptr);
    Skarrow_Hoverboard_ApplyPartKind(Board(), 2, nullptr);
    EXPECT_TRUE(Board()->partKind2);
    EXPECT_TRUE(Skarrow_Character_HasModifier(
        Player(), reinterpret_cast<VexelEngine_CilBehaviour_t*>(Board()), nullptr));
    ASSERT_NE(Player()->modifiers, nullptr);
    EXPECT_EQ(Player()->modifiers->_size, 1) << "a modifier is kept once";
    EXPECT_TRUE(Skarrow_Character_get_HighJump(Player(), nullptr));
    Skarrow_Hoverboard_RemoveEffects(Board(), nullptr);
    EXPECT_FALSE(Board()->partKind2);
    EXPECT_EQ(Player()->modifiers->_size, 0);
    EXPECT_FALSE(Skarrow_Character_get_HighJump(Player(), nullptr));

    Player()->isRolling = true;
    EXPECT_TRUE(Skarrow_Character_GetMode(Player(), 0, nullptr));
    StartRide();
    Frames(1);
    ASSERT_TRUE(Board()->riding);
    EXPECT_FALSE(Player()->isRolling);
    EXPECT_FALSE(Skarrow_Character_GetMode(Player(), 7, nullptr));
}

// Parts of kinds 1 and 6 register the hoverboard's board effects (their object's fading effect
// plays) and RemoveEffects takes them back (it fades), except kind 1's while the effects are
// locked; kind 1 starts the board's trail once, kind 5 stops it.
TEST_F(HoverboardRun, TrailAndEffectPartsSwitchTheBoardsTrailAndTheHoverboardsEffects)
{
    auto* effects = ManagedOf<Skarrow_BoardEffects_t>(m_EffectsId);
    auto* fade = ManagedOf<Skarrow_FadingParticleEffect_t>(m_EffectFadeId);
    ASSERT_EQ(reinterpret_cast<void*>(Board()->boardEffects), reinterpret_cast<void*>(effects));
    GameObject* trailObject = CreateGameObject("Trail", "Transform", nullptr);
    auto* trail = reinterpret_cast<Skarrow_BoardTrail_t*>(AddScript(*trailObject, "BoardTrail"));
    auto* trailFade = reinterpret_cast<Skarrow_FadingParticleEffect_t*>(AddScript(*trailObject, "FadingParticleEffect"));
    Board()->board = reinterpret_cast<VexelEngine_CilBehaviour_t*>(trail);

    Skarrow_Hoverboard_ApplyPartKind(Board(), 1, nullptr);
    EXPECT_TRUE(trail->running);
    EXPECT_TRUE(trailFade->playing);
    EXPECT_TRUE(Skarrow_BoardEffects_get_IsRegistered(effects, nullptr));
    EXPECT_EQ(Skarrow_BoardEffects_get_RegisteredCount(nullptr), 1);
    EXPECT_TRUE(fade->playing);
    Skarrow_Hoverboard_ApplyPartKind(Board(), 1, nullptr);
    EXPECT_EQ(trail->toggles, 1) << "a running trail is not switched again";
    EXPECT_EQ(Skarrow_BoardEffects_get_RegisteredCount(nullptr), 1);
    Skarrow_Hoverboard_ApplyPartKind(Board(), 5, nullptr);
    EXPECT_FALSE(trail->running);
    EXPECT_FALSE(trailFade->playing);
    Skarrow_Hoverboard_ApplyPartKind(Board(), 5, nullptr);
    EXPECT_EQ(trail->toggles, 2) << "a stopped trail is not switched again";
    Skarrow_Hoverboard_RemoveEffects(Board(), nullptr);
    EXPECT_FALSE(Skarrow_BoardEffects_get_IsRegistered(effects, nullptr));
    EXPECT_FALSE(fade->playing);

    Skarrow_BoardEffects_set_IsLocked(true, nullptr);
    Skarrow_Hoverboard_ApplyPartKind(Board(), 1, nullptr);
    Skarrow_Hoverboard_RemoveEffects(Board(), nullptr);
    EXPECT_TRUE(Skarrow_BoardEffects_get_IsRegistered(effects, nullptr)) << "locked";
    Skarrow_Hoverboard_ApplyPartKind(Board(), 6, nullptr);
    Skarrow_Hoverboard_RemoveEffects(Board(), nullptr);
    EXPECT_FALSE(Skarrow_BoardEffects_get_IsRegistered(effects, nullptr)) << "kind 6 takes them back";
    Skarrow_BoardEffects_set_IsLocked(false, nullptr);
    Board()->board = nullptr;
}

// A ride that runs out of time reports goal 35 and plays the end sound; the board goes.
TEST_F(HoverboardRun, ARideThatRunsOutReportsGoal35)
{
    Skarrow_RunProfile_SetPowerupDuration(1, 2.0f, nullptr);
    StartRun();
    TakeCalls();
    StartRide();
    Frames(60);
    EXPECT_TRUE(Board()->riding);
    Frames(100);
    EXPECT_FALSE(Board()->riding);
    EXPECT_TRUE(Board()->ended);
    EXPECT_FALSE(Player()->boardProtected);
    EXPECT_TRUE(Has(TakeCalls(), "report 35 1 -1"));
    EXPECT_EQ(Board()->endSounds, 1);
    EXPECT_EQ(MountedBoards(), 0);
}

// The scene's board controller times each ride: its seconds grow frame by frame and go back to 0
// when the ride runs out or the run resets in the middle of one.
TEST_F(HoverboardRun, TheBoardControllerTimesEachRide)
{
    GameObject* holder = CreateGameObject("Board Controller", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_BoardController_t*>(AddScript(*holder, "BoardController"));
    ASSERT_NE(controller, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(1, 2.0f, nullptr);
    StartRun();
    StartRide();
    Frames(30);
    EXPECT_TRUE(controller->active);
    EXPECT_NEAR(controller->RideSeconds, 0.5f, 0.1f);
    Skarrow_Hoverboard_OnReset(Board(), nullptr);
    EXPECT_FALSE(controller->active);
    EXPECT_EQ(controller->RideSeconds, 0.0f) << "the reset ended the ride";

    StartRun();
    StartRide();
    Frames(60);
    EXPECT_TRUE(controller->active);
    EXPECT_NEAR(controller->RideSeconds, 1.0f, 0.1f);
    Frames(100);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(controller->active);
    EXPECT_EQ(controller->RideSeconds, 0.0f) << "the ride ran out";
    Frames(10);
    EXPECT_EQ(controller->RideSeconds, 0.0f) << "no time without a ride";
}

// A board ride switches the scene's coin magnet on; its end switches it off again, unless the
// selected board is the magnet board (32), which keeps the magnet while the hoverboard is in use.
TEST_F(HoverboardRun, ABoardRideHoldsTheCoinMagnetAndTheMagnetBoardKeepsIt)
{
    GameObject* holder = CreateGameObject("Board Controller", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_BoardController_t*>(AddScript(*holder, "BoardController"));
    GameObject* magnetHolder = CreateGameObject("Magnet", "Transform", nullptr);
    auto* magnet = reinterpret_cast<Skarrow_MagnetCollector_t*>(AddScript(*magnetHolder, "MagnetCollector"));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(magnet, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(1, 2.0f, nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(Profile(), 0, nullptr);
    StartRun();
    EXPECT_FALSE(Skarrow_MagnetCollector_IsBoardMagnet(nullptr)) << "no ride, no board magnet";
    StartRide();
    Frames(2);
    EXPECT_EQ(controller->magnet, magnet) << "the scene's magnet is found at the ride's start";
    EXPECT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    EXPECT_TRUE(Skarrow_MagnetCollector_IsBoardMagnet(nullptr)) << "the controller's flag while it rides";
    // The magnet board keeps its magnet past the controller's end while the hoverboard is in use.
    Skarrow_PlayerProfile_set_SelectedBoard(Profile(), 32, nullptr);
    Skarrow_BoardController_EndRide(controller, nullptr);
    EXPECT_FALSE(controller->active);
    EXPECT_TRUE(Skarrow_MagnetCollector_IsBoardMagnet(nullptr)) << "the magnet board in use";
    EXPECT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr)) << "the magnet board keeps its magnet";
    // Any other board's magnet ends with its ride.
    Skarrow_PlayerProfile_set_SelectedBoard(Profile(), 0, nullptr);
    Skarrow_BoardController_StartRide(controller, nullptr);
    Frames(150);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(controller->active);
    EXPECT_FALSE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr)) << "an ordinary board's magnet ends with it";
    EXPECT_FALSE(Skarrow_MagnetCollector_IsBoardMagnet(nullptr));
}

// The run over the data builder's route, whose chunks of two blocks or more carry an obstacle.
class HoverboardTrack : public HoverboardRun
{
protected:
    HoverboardTrack() { m_WithTrack = true; }
    static QorvArray* Chunks()
    {
        return VexelEngine_Object_FindObjectsOfType_System_Type_Wrapper(
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Chunk")))),
            nullptr);
    }
    // The generated chunks' obstacle boxes become the game's obstacles.
    void MarkObstacles()
    {
        QorvArray* chunks = Chunks();
        for (int32_t i = 0; chunks != nullptr && i < qorv::codegen::ArrayLength(chunks); ++i)
        {
            Transform* root =
                GameObjectOf(qorv::codegen::ArrayElement<QorvObject*>(chunks, i))->GetTransform();
            for (size_t c = 0; c < root->GetChildrenCount(); ++c)
            {
                GameObject& child = root->GetChild(c).GetGameObject();
                if (std::string(child.GetName()) == "Obstacle")
                    AddScript(child, "ObstacleLimit");
            }
        }
    }
    // The obstacles the route's chunks have hidden.
    static int32_t HiddenObstacles()
    {
        QorvArray* chunks = Chunks();
        int32_t hidden = 0;
        for (int32_t i = 0; chunks != nullptr && i < qorv::codegen::ArrayLength(chunks); ++i)
            hidden += Skarrow_Chunk_get_HiddenObjectCount(
                qorv::codegen::ArrayElement<Skarrow_Chunk_t*>(chunks, i), nullptr);
        return hidden;
    }
};

// The grace after a hit clears the obstacles of the track ahead of the character.
TEST_F(HoverboardTrack, TheGraceAfterAHitClearsTheObstaclesAhead)
{
    StartRun();
    Board()->graceTime = 0.25f;
    StartRide();
    Frames(60);
    ASSERT_TRUE(Board()->riding);
    ASSERT_TRUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr));
    MarkObstacles();
    EXPECT_EQ(HiddenObstacles(), 0);
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    Frames(5);
    EXPECT_EQ(HiddenObstacles(), 0) << "nothing is cleared before the grace has passed";
    Frames(20);
    EXPECT_GT(HiddenObstacles(), 0);
    EXPECT_FALSE(Session()->hasCrashed);
}

// The session's run reset ends a ride at once: its board goes, the character is unprotected, and the
// ride's time running out later reports nothing.
TEST_F(HoverboardRun, ARunResetEndsTheRideAtOnce)
{
    Skarrow_RunProfile_SetPowerupDuration(1, 2.0f, nullptr);
    StartRun();
    StartRide();
    Frames(5);
    ASSERT_TRUE(Board()->riding);
    ASSERT_EQ(MountedBoards(), 1);
    TakeCalls();
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(Player()->boardProtected);
    Frames(1);
    EXPECT_EQ(MountedBoards(), 0);
    Frames(200);
    EXPECT_FALSE(Has(TakeCalls(), "report 35"));
    EXPECT_EQ(Board()->endSounds, 0);
}

// Before the tutorial is done no ride starts and no hoverboard is used.
TEST_F(HoverboardRun, BeforeTheTutorialNoRideStarts)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(Profile(), false, nullptr);
    Skarrow_Hoverboard_ResetForRun(Board(), nullptr);
    const int32_t hoverboards = Hoverboards();
    StartRun();
    TakeCalls();
    StartRide();
    Frames(5);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(Player()->boardProtected);
    EXPECT_EQ(Hoverboards(), hoverboards);
    EXPECT_EQ(MountedBoards(), 0);
    EXPECT_FALSE(Has(TakeCalls(), "report 34"));
}

// A ride on the selected board uses one hoverboard; a ride on a given board uses none and takes the
// id of the random unlocked board it loaded.
TEST_F(HoverboardRun, AGivenBoardLeavesTheHoverboardCountUnchanged)
{
    const int32_t hoverboards = Hoverboards();
    ASSERT_GT(hoverboards, 0);
    StartRun();
    StartRide();
    Frames(2);
    EXPECT_EQ(Hoverboards(), hoverboards - 1);
    EXPECT_EQ(Board()->lastMessage, nullptr);
    Skarrow_Powerup_Reset(reinterpret_cast<Skarrow_Powerup_t*>(Board()), nullptr);
    Frames(700);
    Skarrow_Hoverboard_ResetForRun(Board(), nullptr);
    Skarrow_Hoverboard_set_UseGivenBoard(Board(), true, nullptr);
    StartRide();
    Frames(2);
    EXPECT_TRUE(Board()->riding);
    ASSERT_NE(Board()->record, nullptr);
    EXPECT_NEAR(Board()->record->remaining, 15.0f, 0.1f) << "a given board rides 15 s";
    EXPECT_EQ(Hoverboards(), hoverboards - 1);
    ASSERT_NE(Board()->board, nullptr);
    EXPECT_EQ(Board()->givenBoard, reinterpret_cast<Skarrow_BoardModel_t*>(Board()->board)->boardId);
    // The HUD's message: the board's name, the separator and text 987; a selected board raises none.
    const std::string name = Utf8(Skarrow_HoverboardBoards_BoardName(
        reinterpret_cast<Skarrow_HoverboardBoards_t*>(Board()->boards), Board(), Board()->board, nullptr));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(Utf8(Board()->lastMessage), name + " - " + Utf8(Skarrow_Strings_Get(987, nullptr)));
}

// A double tap in the running ride starts a ride through the session's power-up holder while the
// profile has hoverboards; another during the ride starts none and uses none; without hoverboards
// a double tap starts nothing.
TEST_F(HoverboardRun, ADoubleTapRidesAHoverboardWhileTheProfileHasOne)
{
    GameObject* runner = CreateGameObject("Runner", "Transform", nullptr);
    const int32_t rideId = Native(AddScript(*runner, "RunningRide"))->GetInstanceID();
    auto doubleTap = [rideId] { Skarrow_RunningRide_OnDoubleTap(ManagedOf<Skarrow_RunningRide_t>(rideId), nullptr); };
    const int32_t hoverboards = Hoverboards();
    ASSERT_GT(hoverboards, 0);
    StartRun();
    TakeCalls();
    doubleTap();
    Frames(1);
    EXPECT_TRUE(Board()->riding);
    EXPECT_TRUE(Player()->boardProtected);
    EXPECT_EQ(Hoverboards(), hoverboards - 1);
    EXPECT_EQ(MountedBoards(), 1);
    EXPECT_TRUE(Has(TakeCalls(), "report 34"));
    doubleTap();
    Frames(2);
    EXPECT_TRUE(Board()->riding);
    EXPECT_EQ(Hoverboards(), hoverboards - 1) << "a ride in use takes no second hoverboard";
    EXPECT_EQ(MountedBoards(), 1);
    EXPECT_FALSE(Has(TakeCalls(), "report 34"));

    Skarrow_Powerup_Reset(reinterpret_cast<Skarrow_Powerup_t*>(Board()), nullptr);
    Frames(2);
    Skarrow_Hoverboard_ResetForRun(Board(), nullptr);
    while (Hoverboards() > 0)
        ASSERT_TRUE(Skarrow_PlayerProfile_UseConsumable(Profile(), Skarrow_ItemKind_Glider, nullptr));
    doubleTap();
    Frames(2);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(Player()->boardProtected);
    EXPECT_EQ(MountedBoards(), 0);
    EXPECT_FALSE(Has(TakeCalls(), "report 34"));
}

// Pausing a ride on board 11 or 21 returns the session's speed to normal; other boards keep it.
TEST_F(HoverboardRun, Boards11And21ResetTheSpeedOnPause)
{
    StartRun();
    Skarrow_GameSession_t* session = Session();
    const float normal = session->speedSettings->minSpeed;
    struct Case
    {
        int32_t board;
        bool reset;
    } const cases[] = {{11, true}, {21, true}, {5, false}};
    for (const Case& c : cases)
    {
        session = Session();
        auto* boost = qorv::codegen::New<Skarrow_SpeedCurve_t>(GameClass("SpeedCurve"));
        Skarrow_SpeedCurve_ctor_Single_Single_Single(boost, normal + 100.0f, normal + 200.0f, 10.0f, nullptr);
        session->boostCurveA = boost;
        Skarrow_GameSession_BeginSpeedBoost(session, 0, nullptr);
        Frames(60);
        ASSERT_FLOAT_EQ(Session()->activeCurve->minSpeed, normal + 100.0f);
        Skarrow_PlayerProfile_set_SelectedBoard(Profile(), c.board, nullptr);
        Skarrow_Hoverboard_Pause(Board(), nullptr);
        Frames(60);
        EXPECT_FLOAT_EQ(Session()->activeCurve->minSpeed, c.reset ? normal : normal + 100.0f) << c.board;
        Skarrow_Hoverboard_Resume(Board(), nullptr);
        Skarrow_GameSession_EndSpeedBoost(Session(), nullptr);
        Frames(60);
    }
}

// Part 0 is applied while the base is kept, part 1 while slot 0 of the selected board is active;
// an active part 1 that does not keep the base is shown and applied alone.
TEST_F(HoverboardRun, APartThatDoesNotKeepTheBaseIsAppliedAlone)
{
    StartRun();
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    const int32_t upgrade = Skarrow_BoardUpgradeTable_GetUpgradeId(5, 0, nullptr);
    struct Case
    {
        bool keepsBase;
        bool slot0;
        bool kind8;
        bool kind7;
        const char* shown;
    } const cases[] = {
        {true, true, true, true, "Trail;Lane Flash;BoardBase(Clone);BoardPartA(Clone);"},
        {false, true, false, true, "Trail;Lane Flash;BoardPartA(Clone);"},
        {false, false, true, false, "Trail;Lane Flash;BoardBase(Clone);"},
    };
    for (const Case& c : cases)
    {
        Skarrow_ItemStateStore_SetOwned(selection->states, 5, upgrade, nullptr);
        Skarrow_ItemStateStore_SetActive(selection->states, 5, upgrade, c.slot0, nullptr);
        ASSERT_EQ(Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, 5, 0, nullptr), c.slot0);
        Skarrow_Hoverboard_t* board = Board();
        auto* side = reinterpret_cast<Skarrow_HoverboardBoards_t*>(board->boards);
        ASSERT_NE(side, nullptr);
        auto* model = reinterpret_cast<Skarrow_BoardModel_t*>(
            Skarrow_HoverboardBoards_LoadBoard(side, board, false, nullptr));
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(qorv::codegen::ArrayLength(model->parts), 3);
        auto part = [model](int32_t i)
        { return qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(model->parts, i); };
        part(0)->kind = 8;
        part(1)->kind = 7;
        part(1)->keepsBase = c.keepsBase;
        part(2)->kind = 2;
        board->partKind8 = false;
        Skarrow_HoverboardBoards_ApplyBoard(side, board, reinterpret_cast<VexelEngine_CilBehaviour_t*>(model),
                                            nullptr);
        EXPECT_EQ(board->partKind8, c.kind8) << c.keepsBase << c.slot0;
        EXPECT_EQ(board->partKind7, c.kind7) << c.keepsBase << c.slot0;
        EXPECT_FALSE(board->partKind2) << "slot 1 is not active";
        std::string children;
        Transform* transform = GameObjectOf(reinterpret_cast<QorvObject*>(model))->GetTransform();
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            children += std::string(transform->GetChild(i).GetGameObject().GetName()) + ";";
        EXPECT_EQ(children, c.shown) << c.keepsBase << c.slot0;
        Skarrow_Hoverboard_RemoveEffects(board, nullptr);
        EXPECT_FALSE(board->partKind7);
        EXPECT_EQ(board->partKind8, c.kind8) << "the kind-8 flag stays set";
        Skarrow_HoverboardBoards_DestroyBoard(side, board,
                                              reinterpret_cast<VexelEngine_CilBehaviour_t*>(model), nullptr);
        Frames(1);
    }
}

// A ride on a board whose second upgrade slot is active starts the board's trail (its part is of
// kind 1) and registers the hoverboard's effects; the ride's end takes the effects back.
TEST_F(HoverboardRun, ARideWithTheSecondSlotActiveRunsTheBoardsTrail)
{
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    const int32_t upgrade = Skarrow_BoardUpgradeTable_GetUpgradeId(5, 1, nullptr);
    ASSERT_NE(upgrade, 0);
    Skarrow_ItemStateStore_SetOwned(selection->states, 5, upgrade, nullptr);
    Skarrow_ItemStateStore_SetActive(selection->states, 5, upgrade, true, nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(Profile(), 5, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(1, 1.0f, nullptr);
    StartRun();
    StartRide();
    Frames(2);
    ASSERT_TRUE(Board()->riding);
    ASSERT_NE(Board()->board, nullptr);
    EXPECT_TRUE(Board()->partKind1);
    QorvArray* trails = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(Board()->board),
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("BoardTrail")))),
        nullptr);
    ASSERT_EQ(trails != nullptr ? qorv::codegen::ArrayLength(trails) : 0, 1);
    auto* running = qorv::codegen::ArrayElement<Skarrow_BoardTrail_t*>(trails, 0);
    EXPECT_TRUE(running->running);
    EXPECT_TRUE(Skarrow_BoardEffects_get_IsRegistered(ManagedOf<Skarrow_BoardEffects_t>(m_EffectsId), nullptr));
    Frames(60);
    EXPECT_FALSE(Board()->riding);
    EXPECT_FALSE(Skarrow_BoardEffects_get_IsRegistered(ManagedOf<Skarrow_BoardEffects_t>(m_EffectsId), nullptr));
    Skarrow_ItemStateStore_SetActive(selection->states, 5, upgrade, false, nullptr);
}

// The board a ride equips starts its lane-change flash (a character animation effect of mode 0):
// hidden at the ride's start, shown by a lane change and hidden again when its tween ends; the
// ride's end takes the board and its flash away.
TEST_F(HoverboardRun, ARidesBoardStartsItsLaneChangeFlash)
{
    Skarrow_RunProfile_SetPowerupDuration(1, 1.0f, nullptr);
    StartRun();
    StartRide();
    Frames(2);
    ASSERT_TRUE(Board()->riding);
    ASSERT_NE(Board()->board, nullptr);
    QorvArray* effects = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(Board()->board),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("CharacterAnimationEffect")))),
        nullptr);
    ASSERT_EQ(effects != nullptr ? qorv::codegen::ArrayLength(effects) : 0, 1);
    auto* flash = qorv::codegen::ArrayElement<Skarrow_CharacterAnimationEffect_t*>(effects, 0);
    EXPECT_TRUE(flash->isSubscribed);
    auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(flash->targets, 0);
    EXPECT_FALSE(VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr)) << "hidden until a lane change";
    Skarrow_Character_RaiseLaneChangeStarted(Player(), true, nullptr);
    EXPECT_TRUE(VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr));
    Frames(30);
    EXPECT_FALSE(VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr)) << "its tween ended";
    Frames(60);
    EXPECT_FALSE(Board()->riding);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(flash)), nullptr) << "the flash goes with the board";
}

// --- The board in a picture ------------------------------------------------------------------------

// The character's stand-in (a box on the player) riding board 5 with its slot-0 upgrade active, so
// that its deck and part 1 are out under the rig's board mount; drawn unlit in flat colours through
// the real OpenGL ES device by a camera behind and beside the character, against its golden image.
constexpr int32_t kBoardFrameWidth = 160;
constexpr int32_t kBoardFrameHeight = 160;

class HoverboardPicture : public HoverboardRun
{
protected:
    void SetUp() override
    {
        HoverboardRun::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        m_Shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Shader, nullptr) << "the player data has no unlit texture shader";
        const struct
        {
            const char* name;
            ColorRGBAf colour;
        } colours[] = {{"Body", ColorRGBAf(0.95f, 0.5f, 0.15f, 1)},
                       {"BoardBase(Clone)", ColorRGBAf(0.1f, 0.3f, 0.8f, 1)},
                       {"BoardPartA(Clone)", ColorRGBAf(0.9f, 0.1f, 0.5f, 1)},
                       {"BoardPartB(Clone)", ColorRGBAf(0.2f, 0.8f, 0.2f, 1)},
                       {"Ground Strip", ColorRGBAf(0.55f, 0.55f, 0.5f, 1)}};
        for (const auto& entry : colours)
            m_Colours[entry.name] = SkarrowUIFrames::ColouredMaterial(m_Shader, entry.colour);
        Mesh* cube = MakeCubeMesh();
        ASSERT_NE(cube, nullptr);
        SkarrowUIFrames::AddGroundStrip(cube, m_Colours["Ground Strip"]);
        GameObject* body = CreateGameObject("Body", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        body->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        Object* player = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(player, nullptr);
        SetParent(*body->GetTransform(),
                  static_cast<Vexel::Component*>(player)->GetGameObject().GetTransform(),
                  kSetParentKeepLocal);
        SetLocalPosition(*body->GetTransform(), Vector3f(0, 5, 0));
        SetLocalScale(*body->GetTransform(), Vector3f(2.5f, 7, 1.5f));
        // The placeholder board is drawn four times its size, so that its pieces show beside the box.
        auto* mount = static_cast<GameObject*>(
            Native(reinterpret_cast<QorvObject*>(Skarrow_CharacterRig_get_Instance(nullptr)->boardMount)));
        ASSERT_NE(mount, nullptr);
        Transform& mountTransform = *mount->GetTransform();
        SetLocalPosition(mountTransform, Vector3f(0, 0.8f, 0));
        SetLocalScale(mountTransform, Vector3f(4, 4, 4));
    }
    void CompareWithGolden(const char* golden)
    {
        Object* native = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(native, nullptr);
        Transform& player = *static_cast<Vexel::Component*>(native)->GetGameObject().GetTransform();
        SkarrowUIFrames::PaintTreeByName(player, m_Colours, false);
        const Vector3f at = player.GetPosition() + Vector3f(0, 2, 0);
        SkarrowUIFrames::ComparePictureWithGolden(at, at + Vector3f(10, 7, -16), kBoardFrameWidth,
                                                  kBoardFrameHeight, golden);
    }

    Shader* m_Shader = nullptr;
    std::map<std::string, Material*> m_Colours;
};

TEST_F(HoverboardPicture, TheCharacterRidesTheBoardWithItsFirstPart)
{
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    const int32_t upgrade = Skarrow_BoardUpgradeTable_GetUpgradeId(5, 0, nullptr);
    Skarrow_ItemStateStore_SetOwned(selection->states, 5, upgrade, nullptr);
    Skarrow_ItemStateStore_SetActive(selection->states, 5, upgrade, true, nullptr);
    StartRun();
    StartRide();
    Frames(3);
    ASSERT_TRUE(Board()->riding);
    EXPECT_EQ(CountGameObjectsNamed("BoardPartA(Clone)"), 1);
    EXPECT_EQ(CountGameObjectsNamed("BoardPartB(Clone)"), 0);
    CompareWithGolden("HoverboardPartGLES.png");
}

} // namespace HoverboardTests
