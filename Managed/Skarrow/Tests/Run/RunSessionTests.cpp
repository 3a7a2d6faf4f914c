// The run session in the running engine: the session's speed curve, clock holds, states and gesture
// dispatch (Managed/Skarrow/Run/GameSession.decl), the touch gestures of the input manager
// (InputManager.decl) from touches fed through the platform's touch table, and the character's lane
// changes, jumps and rolls (Character.decl) with a capsule controller over a flat box. Frames run on
// a virtual clock of 60 ticks a second, so game time and unscaled time advance 1/60 s per frame.
#include <gtest/gtest.h>
#include <set>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "TestSupport/FakeScreenManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "VexelEngine/AnimationCurve.h"
#include "Managed/Skarrow/Features/BadgeSteps.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/BoardRideBadge.h"
#include "Skarrow/ExactCoinsBadge.h"
#include "Skarrow/MissionsInRunBadge.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScoreWithoutLaneChangeBadge.h"
#include "SkarrowTests/Handlers.h"
#include "Skarrow/CameraData.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/CoinMagnetPowerup.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/EnvironmentCycler.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/SuperSneakersPowerup.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/CameraDataUsage.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/TrackRoute.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RideChangedEventArgs.h"
#include "Skarrow/SmoothVector3.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/InputEvent.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/InputSettings.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/SpeedCurve.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/TestRide.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/CameraBackdrop.h"
#include "Skarrow/CameraBumpTrigger.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinCurve.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CurveControlPoint.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PickerSettings.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Resources.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/AutomatedRunManager.h"
#include "Skarrow/AutomatedScenarioStep.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RunStartSteps.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "SkarrowTests/ScriptedVideoProvider.h"
#include "Skarrow/AutomatedRunMode.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/RunScenarioCatalogue.h"
#include "Skarrow/RunScenario.h"
#include "Skarrow/TimedRunScenario.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/InteractiveRouteObject.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterClipSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/PrizeEntry.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/BounceReleaseRoutine.h"
#include "Skarrow/SecondRideRoutine.h"
#include "Skarrow/SpecialRouteObject.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Audio/AudioClip.h"
#include "Skarrow/CharacterSounds.h"
#include "Skarrow/SoundChannel.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/UserSettings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/SectionRegistry.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Transform/TransformPath.h"
#include "Runtime/Graphics/Material.h"
#include "Skarrow/StumbleRoutine.h"
#include "Skarrow/StumbledHandler.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Managers/TagManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"
#include "SkarrowTests/RunSessionHandlers.h"
#include "VexelEngine/Time.h"
#include <map>
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The engine's integer range draw, put back after a test draws its own.
extern "C" int32_t VexelEngine_Random_RandomRangeInt(int32_t min, int32_t max);

namespace
{
double g_RunSessionClock = 0.0;

double RunSessionClock()
{
    return g_RunSessionClock;
}

namespace
{
// The scene's own power-ups that the hub holds beside the session's.
struct HubScenePowerups
{
    Skarrow_Powerup_t* board;
    Skarrow_Powerup_t* boost;
    Skarrow_Powerup_t* booster;
    Skarrow_Powerup_t* bonus;
};
} // namespace

class RunSession : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The clock is set before the engine starts, so its time manager starts on it: unscaled
        // times stay small and exact in single precision, whatever the machine's own clock reads.
        g_RunSessionClock = 1000.0;
        TimeManager::SetClock(&RunSessionClock);
        SkarrowEngineTest::SetUp();
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        // The player's headless screen, which the cameras measure swipes on.
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(1136, 640));
        // The missions are made before any run, as the game's start-up makes them: they follow
        // the statistics' goal events and the session's run events from then on.
        Skarrow_MissionManager_get_Instance(nullptr);
        // The runs here are not the tutorial run (the run's start reads it from the profile).
        Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
        Frames(2);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_GameSession_set_ContinuePurchaseOffered(false, nullptr);
        ReleaseScreenManager();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // Frames of 1/60 s each, the platform's input step before each.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_RunSessionClock += 1.0 / 60.0;
            RunPlatformInputStep();
            RunFrames(1);
        }
    }

    // The object the destroying handler destroys next; the record starts empty.
    static void Doom(void* object)
    {
        SkarrowTestRecord::Calls().clear();
        SkarrowTestRecord::Doomed() = object;
    }

    // Frames until the predicate holds (at most `limit`); the frames it took.
    static int32_t FramesUntil(const std::function<bool()>& done, int32_t limit)
    {
        int32_t frames = 0;
        for (; frames < limit && !done(); ++frames)
            Frames(1);
        return frames;
    }

    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }

    // The run's scene: the session with the test ride, a camera, a flat box 400 wide and 4000 long
    // with its top at y = 0, and the character with a capsule controller (height 8, radius 2, its
    // bottom at the object's origin). The session and the character are looked up again by
    // instance id (Session(), Player()) after each frame.
    // The scene's four power-up objects of their own (the hoverboard, the character boost, the coin
    // booster and the score bonus), each on an object named after its class.
    HubScenePowerups AddHubScenePowerups()
    {
        auto add = [this](const char* name) {
            GameObject* holder = CreateGameObject(name, "Transform", nullptr);
            return reinterpret_cast<Skarrow_Powerup_t*>(AddScript(*holder, name));
        };
        return {add("Hoverboard"), add("CharacterBoostPowerup"), add("CoinBooster"), add("ScoreBonusPowerup")};
    }

    void MakeRunScene()
    {
        // The pickup manager's prefab and the chunk prefabs are resources before the session wakes.
        if (m_WithPickups)
        {
            ASSERT_TRUE(WritePickupManagerPrefab(m_Temp.Path().c_str()));
            ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kPickupManagerFile)));
            ASSERT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str()));
            ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackPrefabsFile)));
        }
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
        // The input manager is a scene object here: the scene's one is found before its prefab is
        // asked for.
        GameObject* input = CreateGameObject("InputManager", "Transform", nullptr);
        AddScript(*input, "InputManager");
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        AddScript(*session, "TestRide");
        m_SessionId = Native(AddScript(*session, "GameSession"))->GetInstanceID();
        // Start: Startup, then Reset (the character placed on the ground, the session idle).
        Frames(2);
    }
    Skarrow_GameSession_t* Session() const { return ManagedOf<Skarrow_GameSession_t>(m_SessionId); }
    Skarrow_Character_t* Player() const { return ManagedOf<Skarrow_Character_t>(m_PlayerId); }
    Skarrow_TestRide_t* Ride() const
    {
        Skarrow_GameSession_t* session = Session();
        return session != nullptr ? reinterpret_cast<Skarrow_TestRide_t*>(session->defaultRide) : nullptr;
    }
    float Height() const
    {
        Object* native = Object::IDToPointer(m_PlayerId);
        return native != nullptr
                   ? static_cast<Vexel::Component*>(native)->GetGameObject().GetTransform()->GetPosition().y
                   : 0.0f;
    }
    // The character's controller, or null once the character is gone.
    CharacterController* PlayerController() const
    {
        Object* native = Object::IDToPointer(m_PlayerId);
        return native != nullptr
                   ? static_cast<Vexel::Component*>(native)->GetGameObject().QueryComponent<CharacterController>()
                   : nullptr;
    }
    // Starts a run and lets the intro hand over to the test ride.
    void StartRun()
    {
        Skarrow_GameSession_StartRun(Session(), nullptr);
        Frames(2);
    }
    template <class T> static T* ManagedOf(int32_t instanceId)
    {
        Object* native = Object::IDToPointer(instanceId);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }

    int32_t m_SessionId = 0;
    int32_t m_PlayerId = 0;
    bool m_WithPickups = false;
};

// --- The session -----------------------------------------------------------------------------------

TEST_F(RunSession, TheSpeedFollowsTheCurveAndADurationOf0GivesTheMaximum)
{
    MakeRunScene();
    Skarrow_GameSession_t* session = Session();
    ASSERT_NE(session, nullptr);
    struct
    {
        float elapsed, speed;
    } const table[] = {{0, 110}, {100, 165}, {200, 220}, {300, 220}};
    for (const auto& row : table)
        EXPECT_FLOAT_EQ(
            Skarrow_GameSession_CalculateSpeed(session, row.elapsed, session->activeCurve, nullptr),
            row.speed)
            << row.elapsed;
    session->speedSettings->duration = 0.0f;
    for (float elapsed : {0.0f, 50.0f, 500.0f})
        EXPECT_FLOAT_EQ(Skarrow_GameSession_CalculateSpeed(session, elapsed, session->activeCurve, nullptr),
                        220.0f);
    Skarrow_GameSession_set_Speed(session, 110.0f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_GameSession_get_SpeedRatio(session, nullptr), 1.0f);
}

// Each hold freezes the speed clock: the target speed keeps its value while it lasts and rises on
// from it afterwards, by one frame's share of the ramp.
TEST_F(RunSession, EachHoldFreezesTheSpeedClockAndTheSpeedContinuesFromItsValue)
{
    MakeRunScene();
    StartRun();
    const char* const holds[] = {"continue", "idle", "tutorial", "held"};
    for (const char* hold : holds)
    {
        Frames(30);
        const float before = Session()->targetSpeed;
        auto set = [&](bool on)
        {
            Skarrow_GameSession_t* session = Session();
            if (std::string(hold) == "continue")
                Skarrow_GameSession_set_ContinuePurchaseOffered(on, nullptr);
            else if (std::string(hold) == "idle")
                Skarrow_ObservableValue_1_set_Value_Boolean(session->isIdle, on, nullptr);
            else if (std::string(hold) == "tutorial")
                session->tutorialMode = on;
            else
                session->speedHeld = on;
        };
        set(true);
        Frames(60);
        EXPECT_FLOAT_EQ(Session()->targetSpeed, before) << hold;
        set(false);
        Frames(1);
        // 110 units/s over 200 s: 0.55 units/s per second of speed clock.
        EXPECT_NEAR(Session()->targetSpeed, before + 0.55f / 60.0f, 0.002f) << hold;
    }
}

// The session's start-up step starts the scene's screen controller's start-up routine (held here
// by the start-up's time, so no first screen shows).
TEST_F(RunSession, TheStartUpStepStartsTheScreenControllersStartupRoutine)
{
    auto* loader = Skarrow_LevelLoader_Statics(GameClass("LevelLoader"));
    const float saved = loader->HoldScreensUntil;
    loader->HoldScreensUntil = 99999.0f;
    GameObject* holder = CreateGameObject("ScreenController", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_ScreenController_t*>(AddScript(*holder, "ScreenController"));
    ASSERT_NE(controller, nullptr);
    const int32_t controllerId = Native(reinterpret_cast<QorvObject*>(controller))->GetInstanceID();
    MakeRunScene();
    controller = ManagedOf<Skarrow_ScreenController_t>(controllerId);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->startupRoutineStarted);
    EXPECT_FALSE(controller->startWithFirstScreenRoutine) << "the controller was not asked by its own start";
    EXPECT_EQ(Session()->state, Skarrow_SessionState_Reset);
    loader->HoldScreensUntil = saved;
}

TEST_F(RunSession, SetStateNoneClearsTheRoutineAndAnUnknownStateKeepsIt)
{
    MakeRunScene();
    StartRun();
    Skarrow_GameSession_t* session = Session();
    QorvObject* rideRoutine = session->routine;
    ASSERT_NE(rideRoutine, nullptr);
    Skarrow_GameSession_SetState(session, 7, nullptr);
    EXPECT_EQ(session->state, 7);
    EXPECT_EQ(session->routine, rideRoutine);
    Skarrow_GameSession_SetState(session, 0, nullptr);
    EXPECT_EQ(session->state, 0);
    EXPECT_EQ(session->routine, nullptr);
}

// A ride change with the state reaches the handlers twice with the same pair; in the current state
// the new ride's routine stays the session's, in another state that state's routine replaces it.
TEST_F(RunSession, ChangeRideRaisesRideChangedTwiceAndTheStateDecidesTheRoutine)
{
    MakeRunScene();
    StartRun();
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_add_RideChanged(
        Session(), SkarrowTests_RunSessionHandlers_RideChangedRecorder(nullptr), nullptr);
    const int32_t state = Session()->state;
    Skarrow_GameSession_ChangeRide(Session(), nullptr, state, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ride Session -> null;ride Session -> null;");
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_ChangeRide(Session(), Skarrow_GameSession_get_DefaultRide(Session(), nullptr), state,
                                   nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "ride null -> Session;ride null -> Session;");
    QorvObject* rideRoutine = Session()->routine;
    ASSERT_NE(rideRoutine, nullptr);
    Skarrow_GameSession_ChangeRide(Session(), Skarrow_GameSession_get_DefaultRide(Session(), nullptr),
                                   Skarrow_SessionState_Death, nullptr);
    EXPECT_EQ(Session()->state, Skarrow_SessionState_Death);
    EXPECT_NE(Session()->routine, rideRoutine);
    SkarrowTestRecord::Calls().clear();
}

// Swipes and double taps reach the current ride, a tap never does, and nothing does while paused.
TEST_F(RunSession, GesturesReachTheRideButTapsAndPausedGesturesDoNot)
{
    MakeRunScene();
    StartRun();
    auto send = [this](int32_t kind)
    {
        auto* made = qorv::codegen::New<Skarrow_InputEvent_t>(GameClass("InputEvent"));
        Skarrow_InputEvent_ctor_Int32(made, kind, nullptr);
        Skarrow_GameSession_OnInput(Session(), nullptr, made, nullptr);
    };
    ASSERT_NE(Ride(), nullptr);
    send(5);
    EXPECT_EQ(Ride()->swipes, 0);
    EXPECT_EQ(Ride()->doubleTaps, 0);
    send(6);
    send(2);
    EXPECT_EQ(Ride()->doubleTaps, 1);
    EXPECT_EQ(Ride()->swipes, 1);
    Session()->paused = true;
    send(1);
    send(6);
    EXPECT_EQ(Ride()->swipes, 1);
    EXPECT_EQ(Ride()->doubleTaps, 1);
}

// Boost kind 0 blends the active curve to boostCurveA over the blend time in unscaled time, kind 1
// to boostCurveB; the end of the boost blends back to the base curve.
TEST_F(RunSession, ASpeedBoostBlendsTheActiveCurveToItsCurveAndBack)
{
    MakeRunScene();
    StartRun();
    QorvClass* curveClass = GameClass("SpeedCurve");
    auto curve = [&](float minSpeed, float maxSpeed)
    {
        auto* made = qorv::codegen::New<Skarrow_SpeedCurve_t>(curveClass);
        Skarrow_SpeedCurve_ctor_Single_Single_Single(made, minSpeed, maxSpeed, 200.0f, nullptr);
        return made;
    };
    Session()->boostCurveA = curve(200.0f, 300.0f);
    Session()->boostCurveB = curve(150.0f, 250.0f);
    struct
    {
        int32_t kind;
        float minSpeed, maxSpeed;
    } const boosts[] = {{0, 200.0f, 300.0f}, {1, 150.0f, 250.0f}};
    for (const auto& boost : boosts)
    {
        Skarrow_GameSession_BeginSpeedBoost(Session(), boost.kind, nullptr);
        // Half-way through the 0.5 s blend.
        Frames(15);
        EXPECT_NEAR(Session()->activeCurve->minSpeed, (110.0f + boost.minSpeed) / 2.0f, 2.0f) << boost.kind;
        Frames(20);
        EXPECT_FLOAT_EQ(Session()->activeCurve->minSpeed, boost.minSpeed) << boost.kind;
        EXPECT_FLOAT_EQ(Session()->activeCurve->maxSpeed, boost.maxSpeed) << boost.kind;
        Skarrow_GameSession_EndSpeedBoost(Session(), nullptr);
        Frames(35);
        EXPECT_FLOAT_EQ(Session()->activeCurve->minSpeed, 110.0f) << boost.kind;
        EXPECT_FLOAT_EQ(Session()->activeCurve->maxSpeed, 220.0f) << boost.kind;
    }
}

// The run's start reads the profile: the tutorial run while the tutorial is not done (the
// character's return distance then 0), the selected character's catalogue key and its outfit, and
// the universal time of the start.
TEST_F(RunSession, StartRunReadsTheTutorialCharacterAndOutfitFromTheProfile)
{
    MakeRunScene();
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    struct Case
    {
        bool tutorialDone;
        int32_t character, outfit;
    } const cases[] = {{false, 3, 1}, {true, 7, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(2);
        Skarrow_PlayerProfile_set_TutorialCompleted(profile, c.tutorialDone, nullptr);
        Skarrow_PlayerProfile_set_SelectedCharacter(profile, c.character, nullptr);
        Skarrow_PlayerProfile_SetSelectedOutfitOfSelectedCharacter(profile, c.outfit, nullptr);
        Player()->startDistance = 35.0f;
        const int64_t before = Skarrow_Clock_get_UtcNow(nullptr).ticks;
        Skarrow_GameSession_StartRun(Session(), nullptr);
        EXPECT_EQ(Session()->tutorialMode, !c.tutorialDone);
        EXPECT_FLOAT_EQ(Player()->startDistance, c.tutorialDone ? 35.0f : 0.0f);
        Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(c.character, nullptr);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(Session()->characterKey, nullptr);
        EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(Session()->characterKey)),
                  qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(entry->key)));
        EXPECT_EQ(Session()->outfit, c.outfit);
        EXPECT_GE(Session()->runStartTime.ticks, before);
        EXPECT_LE(Session()->runStartTime.ticks, Skarrow_Clock_get_UtcNow(nullptr).ticks);
        Frames(2);
    }
    Skarrow_PlayerProfile_SetSelectedOutfitOfSelectedCharacter(profile, 0, nullptr);
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
}

// Adds racing on the static RunStarted from four threads, started together: the compare-and-swap
// loses none, and the removes take every one of them off again.
TEST_F(RunSession, ConcurrentSubscriptionsToAStaticEventAreAllKept)
{
    MakeRunScene();
    SkarrowTestRecord::Calls().clear();
    constexpr int kThreads = 4;
    constexpr int kAdds = 50;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                {
                }
                for (int i = 0; i < kAdds; ++i)
                    Skarrow_GameSession_add_RunStarted(
                        SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr), nullptr);
                qorv::vm::Thread::Detach(attached);
            });
    for (std::thread& thread : threads)
        thread.join();
    Skarrow_GameSession_StartRun(Session(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("run;").size() * kThreads * kAdds);
    for (int i = 0; i < kThreads * kAdds; ++i)
        Skarrow_GameSession_remove_RunStarted(SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr),
                                              nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_StartRun(Session(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}

// Unpausing restores the run's time scale, not the one in force before the pause.
TEST_F(RunSession, UnpausingRestoresTheRunTimeScale)
{
    MakeRunScene();
    Skarrow_TimeScaleUtil_t* scales = Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(nullptr);
    ASSERT_NE(scales, nullptr);
    Skarrow_TimeScaleUtil_set_RunTimeScale(scales, 0.5f, nullptr);
    VexelEngine_Time_set_timeScale_Wrapper(0.8f, nullptr);
    Skarrow_GameSession_set_IsPaused(Session(), true, nullptr);
    EXPECT_TRUE(Session()->paused);
    EXPECT_FALSE(Session()->timeFlowing);
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.0f);
    Skarrow_GameSession_set_IsPaused(Session(), false, nullptr);
    EXPECT_TRUE(Session()->timeFlowing);
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.5f);
    VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
}

// The timed power-ups' effects follow their records: a coin magnet's record switches the scene's
// magnet on (the session a requester of its own, so that a board's request outlives the power-up),
// super sneakers' record the character's high jump; both go when their records do.
TEST_F(RunSession, TheMagnetAndTheSneakersFollowTheirActiveRecords)
{
    MakeRunScene();
    GameObject* holder = CreateGameObject("Magnet", "Transform", nullptr);
    auto* magnet = reinterpret_cast<Skarrow_MagnetCollector_t*>(AddScript(*holder, "MagnetCollector"));
    ASSERT_NE(magnet, nullptr);
    const int32_t magnetId = Native(reinterpret_cast<QorvObject*>(magnet))->GetInstanceID();
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_ActivatePowerup(stats, 8, 0, nullptr);
    Skarrow_GameStats_ActivatePowerup(stats, 7, 0, nullptr);
    Skarrow_GameSession_ApplyPowerupEffects(Session(), nullptr);
    magnet = ManagedOf<Skarrow_MagnetCollector_t>(magnetId);
    EXPECT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    EXPECT_TRUE(Player()->forceHighJump);
    EXPECT_TRUE(Skarrow_Character_get_HighJump(Player(), nullptr));
    // Applying again changes nothing; a board's own request stays when the power-up ends.
    Skarrow_GameSession_ApplyPowerupEffects(Session(), nullptr);
    Skarrow_MagnetCollector_Activate(magnet, nullptr);
    Skarrow_GameStats_ClearPowerups(stats, nullptr);
    Skarrow_GameSession_ApplyPowerupEffects(Session(), nullptr);
    EXPECT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    EXPECT_FALSE(Player()->forceHighJump);
    Skarrow_MagnetCollector_Deactivate(magnet, nullptr);
    EXPECT_FALSE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    // A destroyed magnet is looked for again, and none found leaves the session sound.
    Skarrow_GameStats_ActivatePowerup(stats, 8, 0, nullptr);
    DestroyObjectImmediate(holder);
    Skarrow_GameSession_ApplyPowerupEffects(Session(), nullptr);
    EXPECT_TRUE(Session()->magnetApplied);
    Skarrow_GameStats_ClearPowerups(stats, nullptr);
    Skarrow_GameSession_ApplyPowerupEffects(Session(), nullptr);
    EXPECT_FALSE(Session()->magnetApplied);
}

// The mystery power-up's draw: each held power-up by its weight (the hoverboard's 0 never), none
// without a generator or without weights.
TEST_F(RunSession, TheMysteryDrawPicksTheHeldPowerupsByWeight)
{
    MakeRunScene();
    GameObject* holder = CreateGameObject("Powerups", "Transform", nullptr);
    auto* coins = reinterpret_cast<Skarrow_Powerup_t*>(AddScript(*holder, "CoinBooster"));
    auto* boost = reinterpret_cast<Skarrow_Powerup_t*>(AddScript(*holder, "CharacterBoostPowerup"));
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(boost, nullptr);
    Skarrow_PowerupController_t* powerups = Skarrow_GameSession_get_Powerups(nullptr);
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
    Skarrow_RandomGenerator_ctor(random, 7u, nullptr);
    EXPECT_EQ(Skarrow_PowerupController_PickByWeight(powerups, random, nullptr), nullptr) << "no weights";
    coins->weight = 1;
    boost->weight = 3;
    EXPECT_EQ(Skarrow_PowerupController_PickByWeight(powerups, nullptr, nullptr), nullptr);
    int drawn[2] = {0, 0};
    for (int i = 0; i < 4000; ++i)
    {
        Skarrow_Powerup_t* picked = Skarrow_PowerupController_PickByWeight(powerups, random, nullptr);
        ASSERT_TRUE(picked == coins || picked == boost);
        ++drawn[picked == coins ? 0 : 1];
    }
    EXPECT_NEAR(double(drawn[0]) / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(double(drawn[1]) / 4000.0, 0.75, 0.03);
}

TEST_F(RunSession, AHeadstartAfterACrashWithoutOneDoesNothingAndAtMostTwoStack)
{
    MakeRunScene();
    Session()->hasCrashed = true;
    Skarrow_GameSession_UseHeadstart(Session(), nullptr);
    EXPECT_EQ(Session()->jetpackCharges, 0);
    Session()->hasCrashed = false;
    for (int i = 0; i < 3; ++i)
        Skarrow_GameSession_UseHeadstart(Session(), nullptr);
    EXPECT_EQ(Session()->jetpackCharges, 2);
}

// --- Touch gestures ---------------------------------------------------------------------------------

class RunSessionGestures : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        MakeRunScene();
        Skarrow_InputManager_t* input = Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr);
        ASSERT_NE(input, nullptr);
        m_InputId = Native(reinterpret_cast<QorvObject*>(input))->GetInstanceID();
        m_Seen = Input()->lastEvent;
    }
    Skarrow_InputManager_t* Input() const { return ManagedOf<Skarrow_InputManager_t>(m_InputId); }

    // One frame with the touch events (screen pixels); the new event the frame raised, if any, is
    // appended to the kinds seen.
    void TouchFrame(std::vector<TouchEvent> events)
    {
        for (const TouchEvent& event : events)
        {
            m_Down.erase(std::remove(m_Down.begin(), m_Down.end(), event.touch), m_Down.end());
            if (event.phase != kTouchEnded && event.phase != kTouchCanceled)
                m_Down.push_back(event.touch);
        }
        if (!events.empty())
            SendTouchEvents(events.data(), events.size(), m_Down.data(), m_Down.size());
        Frames(1);
        Skarrow_InputEvent_t* last = Input()->lastEvent;
        if (last != m_Seen)
        {
            m_Kinds.push_back(last->kind);
            m_Seen = last;
        }
    }
    static TouchEvent Touch(uint64_t touch, int32_t phase, float x, float y)
    {
        TouchEvent event;
        event.touch = touch;
        event.phase = phase;
        event.location[0] = event.previousLocation[0] = x;
        event.location[1] = event.previousLocation[1] = y;
        return event;
    }
    // A touch that begins at (x, y), moves by (dx, dy) over a frame and ends there.
    void Stroke(float x, float y, float dx, float dy, int32_t last = kTouchEnded)
    {
        TouchFrame({Touch(7, kTouchBegan, x, y)});
        TouchFrame({Touch(7, kTouchMoved, x + dx, y + dy)});
        TouchFrame({Touch(7, last, x + dx, y + dy)});
        TouchFrame({});
    }

    int32_t m_InputId = 0;
    Skarrow_InputEvent_t* m_Seen = nullptr;
    std::vector<int32_t> m_Kinds;
    // The touches on the screen.
    std::vector<uint64_t> m_Down;
};

TEST_F(RunSessionGestures, AShortMoveTapsAndALongOneSwipesOnceWithoutATap)
{
    Stroke(500, 300, 2, 0);
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{5}));
    m_Kinds.clear();
    Frames(60);
    // Touch locations are view points, y growing downwards: up the view is up the screen.
    Stroke(500, 300, 300, 0);
    Stroke(500, 300, -300, 0);
    Stroke(500, 300, 0, -300);
    Stroke(500, 300, 0, 300);
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{4, 3, 1, 2}));
}

TEST_F(RunSessionGestures, QuickTapsGiveTapThenDoubleTaps)
{
    ASSERT_GT(Input()->settings->doubleTapInterval, 3.0f / 60.0f);
    for (int tap = 0; tap < 3; ++tap)
    {
        TouchFrame({Touch(7, kTouchBegan, 500, 300)});
        TouchFrame({Touch(7, kTouchEnded, 500, 300)});
    }
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{5, 6, 6}));
    m_Kinds.clear();
    Frames(60);
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    TouchFrame({Touch(7, kTouchEnded, 500, 300)});
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{5}));
}

// On the screen an exact diagonal moves as far vertically as sideways: the vertical direction wins.
TEST_F(RunSessionGestures, ExactDiagonalsAreSwipesUpAndDown)
{
    Stroke(500, 300, 200, -200);
    Stroke(500, 300, -200, -200);
    Stroke(500, 300, 200, 200);
    Stroke(500, 300, -200, 200);
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{1, 1, 2, 2}));
}

// Only the first touch counts: a second finger's swipe while the first stays down raises nothing,
// and the first one's lift is its own tap. A short touch that is cancelled raises nothing.
TEST_F(RunSessionGestures, ASecondFingerAndACancelledShortTouchRaiseNothing)
{
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    TouchFrame({Touch(9, kTouchBegan, 100, 100)});
    TouchFrame({Touch(9, kTouchMoved, 400, 100)});
    TouchFrame({Touch(9, kTouchEnded, 400, 100)});
    EXPECT_TRUE(m_Kinds.empty()) << m_Kinds.size();
    TouchFrame({Touch(7, kTouchEnded, 501, 300)});
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{5}));
    m_Kinds.clear();
    Frames(60);
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    TouchFrame({Touch(7, kTouchMoved, 501, 300)});
    TouchFrame({Touch(7, kTouchCanceled, 501, 300)});
    TouchFrame({});
    EXPECT_TRUE(m_Kinds.empty()) << m_Kinds.size();
}

// A suppressed tap raises nothing but still counts as the last tap: the next quick one is a double
// tap, and the flag is cleared.
TEST_F(RunSessionGestures, ASuppressedTapRaisesNothingButStartsTheDoubleTapInterval)
{
    Skarrow_InputManager_set_SuppressNextTap(Input(), true, nullptr);
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    TouchFrame({Touch(7, kTouchEnded, 500, 300)});
    EXPECT_TRUE(m_Kinds.empty());
    EXPECT_FALSE(Skarrow_InputManager_get_SuppressNextTap(Input(), nullptr));
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    TouchFrame({Touch(7, kTouchEnded, 500, 300)});
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{6}));
}

// Paused during a run the touches still raise gestures (the session ignores them); paused between
// runs the track is dropped and nothing is raised.
TEST_F(RunSessionGestures, PausedBetweenRunsTheTouchIsDroppedAndDuringARunItSwipes)
{
    Session()->paused = true;
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, false, nullptr);
    TouchFrame({Touch(7, kTouchBegan, 500, 300)});
    EXPECT_EQ(Input()->touchTrack, nullptr);
    TouchFrame({Touch(7, kTouchMoved, 800, 300)});
    TouchFrame({Touch(7, kTouchEnded, 800, 300)});
    EXPECT_TRUE(m_Kinds.empty());
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, true, nullptr);
    Stroke(500, 300, 300, 0);
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{4}));
    EXPECT_EQ(Ride()->swipes, 0);
}

// A held key raises key down in its first frame, then held events while no other event comes
// between, and key up when it is released.
TEST_F(RunSessionGestures, AHeldKeyRaisesDownThenHeldUntilAnotherEventThenUp)
{
    constexpr int32_t kSpace = 32;
    auto poll = [&]
    {
        Skarrow_InputManager_PollKey(Input(), kSpace, nullptr);
        Skarrow_InputEvent_t* last = Input()->lastEvent;
        if (last != m_Seen)
            m_Kinds.push_back(last->kind);
        m_Seen = last;
    };
    GetInputManager().SetKeyState(kSpace, true);
    poll();
    Frames(1);
    poll();
    Frames(1);
    poll();
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{7, 8, 8}));
    Skarrow_InputManager_RaiseSwipe(Input(), 0, nullptr);
    m_Seen = Input()->lastEvent;
    m_Kinds.clear();
    Frames(1);
    poll();
    EXPECT_TRUE(m_Kinds.empty());
    GetInputManager().SetKeyState(kSpace, false);
    poll();
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{9}));
    EXPECT_EQ(Input()->lastEvent->key, kSpace);
}

TEST_F(RunSessionGestures, ASwipeDirectionAbove3RaisesAnArgumentError)
{
    EXPECT_EQ(RaisedBy([this] { Skarrow_InputManager_RaiseSwipe(Input(), 4, nullptr); }),
              "System.ArgumentException: None");
    EXPECT_EQ(RaisedBy([this] { Skarrow_InputManager_RaiseSwipe(Input(), 3, nullptr); }), "");
}

// --- Lanes ------------------------------------------------------------------------------------------

// Runs frames until the lane change ends; the game seconds it lasted from the call.
float RunSessionLaneChangeSeconds(const std::function<bool()>& changing,
                                  const std::function<void(int32_t)>& frames)
{
    const float started = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    for (int32_t frame = 0; frame < 600 && changing(); ++frame)
        frames(1);
    return VexelEngine_Time_get_unscaledTime_Wrapper(nullptr) - started;
}

// A scripted run's touches: a right swipe moves the character to the next higher lane and plays the
// character's higher-lane sound on foot, a left swipe the lower-lane one (read off the sound player's
// busy channels, each named after its clip).
TEST_F(RunSessionGestures, SwipedLaneChangesOnFootPlayTheCharactersLaneSounds)
{
    Skarrow_UserSettings_set_SoundEnabled(true, nullptr);
    GameObject* soundsHost = CreateGameObject("Sounds", "Transform", nullptr);
    auto* player = reinterpret_cast<Skarrow_SoundPlayer_t*>(AddScript(*soundsHost, "SoundPlayer"));
    ASSERT_NE(player, nullptr);
    std::vector<int32_t> clips;
    auto sound = [&](const char* name)
    {
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_Length = 0.1f;
        clip->m_Frequency = 44100;
        clips.push_back(clip->GetInstanceID());
        auto* definition = qorv::codegen::New<Skarrow_SoundDefinition_t>(GameClass("SoundDefinition"));
        Skarrow_SoundDefinition_ctor(definition, nullptr);
        definition->clip = reinterpret_cast<VexelEngine_AudioClip_t*>(Scripting::GetOrCreateManagedObject(clip));
        return definition;
    };
    Object* character = Object::IDToPointer(m_PlayerId);
    ASSERT_NE(character, nullptr);
    auto* sounds = reinterpret_cast<Skarrow_CharacterSounds_t*>(
        AddScript(static_cast<Vexel::Component*>(character)->GetGameObject(), "CharacterSounds"));
    ASSERT_NE(sounds, nullptr);
    sounds->plainSound = sound("LowerLane");
    sounds->plainSoundAlt = sound("HigherLane");
    const int32_t soundsId = Native(reinterpret_cast<QorvObject*>(sounds))->GetInstanceID();
    StartRun();
    Frames(30);
    auto playing = [&]
    {
        std::string out;
        for (int32_t i = 0; i < player->channels->_size; ++i)
        {
            auto* channel = qorv::codegen::ArrayElement<Skarrow_SoundChannel_t*>(player->channels->_items, i);
            if (!channel->isFree)
                for (char16_t c : qorv::codegen::StringView(channel->name))
                    out += char(c);
        }
        return out;
    };
    ASSERT_EQ(ManagedOf<Skarrow_CharacterSounds_t>(soundsId)->character, Player());
    const int32_t lane = Player()->lane;
    Stroke(500, 300, 300, 0);
    EXPECT_EQ(playing(), "HigherLane");
    Frames(40);
    EXPECT_EQ(Player()->lane, lane + 1);
    EXPECT_EQ(playing(), "");
    Stroke(500, 300, -300, 0);
    EXPECT_EQ(playing(), "LowerLane");
    Frames(40);
    EXPECT_EQ(Player()->lane, lane);
    for (int32_t id : clips)
        if (Object* clip = Object::IDToPointer(id))
            DestroyObjectImmediate(clip);
}

TEST_F(RunSession, ALaneChangeLasts30Or20UnitsOfRunAtTheSessionSpeed)
{
    MakeRunScene();
    StartRun();
    for (bool quick : {false, true})
    {
        Skarrow_Character_t* player = Player();
        ASSERT_NE(player, nullptr);
        player->forceQuickLaneChange = quick;
        Session()->speed = 110.0f;
        Session()->speedHeld = true;
        const int32_t from = player->lane;
        Skarrow_Character_ChangeLane(player, from == 1 ? 1 : -1, nullptr);
        const float seconds = RunSessionLaneChangeSeconds(
            [this] { return Player()->laneChangeDirection != 0; }, [](int32_t n) { Frames(n); });
        const float expected = (quick ? 20.0f : 30.0f) / 110.0f;
        // The change ends on the first frame at or past its length.
        EXPECT_GE(seconds, expected - 1e-4f) << quick;
        EXPECT_LT(seconds, expected + 1.0f / 60.0f + 1e-4f) << quick;
        EXPECT_NE(Player()->lane, from);
        EXPECT_FLOAT_EQ(Player()->laneOffset, 20.0f * float(Player()->lane));
    }
}

TEST_F(RunSession, TwoQuickRightSwipesQueueAStumbleInLane2AndAThirdOnlyQueues)
{
    MakeRunScene();
    StartRun();
    Skarrow_Character_ChangeLane(Player(), 1, nullptr);
    Frames(2);
    Skarrow_Character_ChangeLane(Player(), 1, nullptr);
    EXPECT_EQ(Player()->queuedLaneChange, 1);
    Frames(40);
    EXPECT_EQ(Player()->lane, 2);
    EXPECT_EQ(Player()->stumbles, 1);
    EXPECT_EQ(Player()->lastStumbleHorizontal, 4);
    EXPECT_EQ(Player()->laneChangeDirection, 1);
    Skarrow_Character_ChangeLane(Player(), 1, nullptr);
    Frames(40);
    EXPECT_EQ(Player()->stumbles, 1);
    EXPECT_EQ(Player()->lane, 2);
    EXPECT_FLOAT_EQ(Player()->laneOffset, 40.0f);
}

TEST_F(RunSession, ALeftSwipeDuringARightChangeReversesFromTheFractionalLane)
{
    MakeRunScene();
    StartRun();
    Session()->speedHeld = true;
    Session()->speed = 110.0f;
    Skarrow_Character_ChangeLane(Player(), 1, nullptr);
    Frames(8);
    const float fraction = Player()->laneProgress;
    ASSERT_GT(fraction, 1.0f);
    ASSERT_LT(fraction, 2.0f);
    Skarrow_Character_ChangeLane(Player(), -1, nullptr);
    EXPECT_EQ(Player()->laneChangeDirection, -1);
    // Back to lane 1 from the interrupted change's target (2), over the remaining span only.
    const float seconds = RunSessionLaneChangeSeconds([this] { return Player()->laneChangeDirection != 0; },
                                                      [](int32_t n) { Frames(n); });
    EXPECT_EQ(Player()->lane, 1);
    EXPECT_FLOAT_EQ(Player()->laneOffset, 20.0f);
    EXPECT_LT(seconds, (fraction - 1.0f) * 30.0f / 110.0f + 1.0f / 60.0f + 1e-4f);
}

// Below y = 0 the character is put back to y = 1; a frame that moves resets the stuck countdown to
// 10, and frames without a change of distance count it down to the stuck crash, which the session
// handles as any crash: the run ends.
TEST_F(RunSession, TheCharacterComesBackAboveGroundAndCountsFramesWithoutProgress)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Skarrow_Character_set_Position(Player(), Vector3f(0, -3, Player()->distance), nullptr);
    Skarrow_Character_Update(Player(), nullptr);
    EXPECT_FLOAT_EQ(Skarrow_Character_get_Position(Player(), nullptr).y, 1.0f);
    Player()->stuckCheckEnabled = true;
    Frames(3);
    EXPECT_EQ(Player()->stuckFrames, 10);
    Session()->speedHeld = true;
    Session()->speed = 0.0f;
    Frames(3);
    EXPECT_LT(Player()->stuckFrames, 10);
    Frames(12);
    EXPECT_EQ(Player()->crashCause, 3);
    EXPECT_TRUE(Session()->hasCrashed);
    EXPECT_NE(Session()->state, int32_t(Skarrow_SessionState_Intro));
}

// A negative height is logged as an error and still computed (not a number).
TEST_F(RunSession, ANegativeJumpHeightIsLoggedAndGivesNoNumber)
{
    MakeRunScene();
    const size_t before = m_Log.Count(kLogTypeError);
    EXPECT_TRUE(std::isnan(Skarrow_Character_GetJumpVelocity(Player(), -1.0f, nullptr)));
    EXPECT_EQ(m_Log.Count(kLogTypeError), before + 1);
}

// Under the hover-fall rule a fall holds its height for the assist's duration, then falls.
TEST_F(RunSession, AHoverFallHoldsTheHeightForTheAssistDuration)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Session()->speedHeld = true;
    Player()->forceHoverFall = true;
    Skarrow_Character_set_Position(Player(), Vector3f(0, 30, Player()->distance), nullptr);
    Frames(3);
    ASSERT_TRUE(Player()->isFalling);
    const float held = Height();
    Frames(40);
    EXPECT_NEAR(Height(), held, 0.01f);
    EXPECT_FALSE(Player()->hoverEnded);
    Frames(30);
    EXPECT_TRUE(Player()->hoverEnded);
    EXPECT_LT(Height(), held - 1.0f);
}

// Reviving stops the character's motion and starts it again with a hop of height 15.
TEST_F(RunSession, AReviveStopsTheMotionWithAHop)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Player()->crashCause = 2;
    Skarrow_GameSession_Revive(Session(), nullptr);
    EXPECT_EQ(Player()->crashCause, 0);
    EXPECT_TRUE(Player()->isJumping);
    EXPECT_NEAR(Player()->verticalVelocity, std::sqrt(2.0f * 15.0f * 200.0f), 0.001f);
    EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    EXPECT_NE(Session()->currentRide, nullptr);
}

// --- The observable flags ---------------------------------------------------------------------------

// The run flag tells its handlers of each change once and nothing of a set that keeps its value:
// the run's start sets it, a revive of a running run keeps it, the reset clears it and a revive
// sets it again. The idle flag follows the other way round.
TEST_F(RunSession, TheRunFlagsTellTheirHandlersOfEachChangeOnceAndNothingOfAnEqualSet)
{
    MakeRunScene();
    ASSERT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    ASSERT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isIdle, nullptr));
    // The recorder writes "route 0;" or "route 1;" with the value it hears.
    SkarrowCallbacks::AddChanged(Session()->isRunning,
                                 SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr));
    SkarrowTestRecord::Calls().clear();
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, false, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    StartRun();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;");
    EXPECT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isIdle, nullptr));
    Skarrow_GameSession_Revive(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;");
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;route 0;");
    EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isIdle, nullptr));
    Skarrow_GameSession_Revive(Session(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;route 0;route 1;");

    SkarrowCallbacks::AddChanged(Session()->isIdle,
                                 SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr));
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    SkarrowTestRecord::Calls().clear();
    StartRun();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 0;route 1;") << "idle off, then running on";
    SkarrowTestRecord::Calls().clear();
}

// The reset state tells of the reset's start only when a run was in progress: the scene's start-up
// reset and a reset between runs raise nothing, a reset after a run raises it once, before the run
// flag clears.
TEST_F(RunSession, TheResetStartsARunsResetOnlyWhenARunWasInProgress)
{
    // The reset's start writes "run;", the run flag's changes "route <value>;".
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_GameSession_add_RunResetStarting(recorder, nullptr);
    // The static event outlives the test: the recorder leaves it however the test ends.
    struct Leave
    {
        System_Action_t* handler;
        ~Leave() { Skarrow_GameSession_remove_RunResetStarting(handler, nullptr); }
    } leave{recorder};
    SkarrowTestRecord::Calls().clear();
    MakeRunScene();
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "the start-up's reset";
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "a reset between runs";
    StartRun();
    SkarrowCallbacks::AddChanged(Session()->isRunning,
                                 SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr));
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;route 0;");
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;route 0;");
    SkarrowTestRecord::Calls().clear();
}

// The character hears the run flag from its session: a run that stops ends a return to the start
// lane and gives the controller back, whoever clears the flag; a start leaves it running.
TEST_F(RunSession, TheCharacterStopsItsReturnWhenTheRunFlagClears)
{
    MakeRunScene();
    StartRun();
    Skarrow_Character_ReturnToStartLane(Player(), 1.0f, nullptr);
    Frames(5);
    ASSERT_TRUE(Player()->isRepositioning);
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, true, nullptr);
    EXPECT_TRUE(Player()->isRepositioning);
    Skarrow_ObservableValue_1_set_Value_Boolean(Session()->isRunning, false, nullptr);
    EXPECT_FALSE(Player()->isRepositioning);
    ASSERT_NE(PlayerController(), nullptr);
    EXPECT_TRUE(PlayerController()->GetEnabled());
}

// The grounded value reaches the grounded hook on each change, and only then.
TEST_F(RunSession, TheGroundedValueReachesTheGroundedHookOnEachChange)
{
    MakeRunScene();
    Player()->groundedHook = SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr);
    const bool grounded = Skarrow_ObservableValue_1_get_Value_Boolean(Player()->isGrounded, nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, grounded, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, !grounded, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, !grounded, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, grounded, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), grounded ? "route 0;route 1;" : "route 1;route 0;");
    SkarrowTestRecord::Calls().clear();
    Player()->groundedHook = nullptr;
}

// A handler of a flag that destroys its owner in the middle of the step that sets it: the step
// ends there and the frames after it run on.
struct DoomingFlagCase
{
    const char* name;
    // 0 the session's isRunning, 1 its isIdle, 2 the character's isGrounded.
    int flag;
    // Before the handler joins: 0 nothing, 1 a run started, 2 a run started and reset.
    int before;
    // 0 StartRun, 1 Revive, 2 GoToReset and a frame, 3 a jump, 4 a forced jump.
    int step;
};

class RunSessionDoomingFlag : public RunSession, public ::testing::WithParamInterface<DoomingFlagCase>
{
};

TEST_P(RunSessionDoomingFlag, EndsTheStepWithoutTouchingTheDestroyedOwner)
{
    const DoomingFlagCase& each = GetParam();
    MakeRunScene();
    if (each.before >= 1)
        StartRun();
    if (each.before >= 2)
    {
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(2);
    }
    // The jumps leave the ground: the character stands on it before the handler joins.
    if (each.flag == 2)
        Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, true, nullptr);
    Skarrow_ObservableValue_1_Boolean_t* flag = each.flag == 0   ? Session()->isRunning
                                                : each.flag == 1 ? Session()->isIdle
                                                                 : Player()->isGrounded;
    SkarrowCallbacks::AddChanged(flag, SkarrowTests_RunSessionHandlers_DestroyingRouteStateHandler(nullptr));
    Doom(each.flag == 2 ? static_cast<void*>(Player()) : static_cast<void*>(Session()));
    switch (each.step)
    {
    case 0:
        Skarrow_GameSession_StartRun(Session(), nullptr);
        break;
    case 1:
        Skarrow_GameSession_Revive(Session(), nullptr);
        break;
    case 2:
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(1);
        break;
    case 3:
        Skarrow_Character_TryJump(Player(), nullptr);
        break;
    default:
        Skarrow_Character_ForceJump(Player(), 20.0f, false, true, nullptr);
        break;
    }
    EXPECT_NE(SkarrowTestRecord::Calls().find("destroyed;"), std::string::npos) << each.name;
    EXPECT_EQ(each.flag == 2 ? static_cast<void*>(Player()) : static_cast<void*>(Session()), nullptr)
        << each.name;
    Frames(3);
    SkarrowTestRecord::Calls().clear();
}

INSTANTIATE_TEST_SUITE_P(
    RunSessionFlags, RunSessionDoomingFlag,
    ::testing::Values(DoomingFlagCase{"StartRunIdle", 1, 0, 0}, DoomingFlagCase{"StartRunRunning", 0, 0, 0},
                      DoomingFlagCase{"Revive", 0, 2, 1}, DoomingFlagCase{"ResetRunning", 0, 1, 2},
                      DoomingFlagCase{"ResetIdle", 1, 1, 2}, DoomingFlagCase{"Jump", 2, 1, 3},
                      DoomingFlagCase{"ForcedJump", 2, 1, 4}),
    [](const ::testing::TestParamInfo<DoomingFlagCase>& info) { return info.param.name; });

// The return to the start lane eases the offset back to lane 1 with the controller disabled and
// hits ignored, and gives both back at its end.
TEST_F(RunSession, TheReturnToTheStartLaneEasesBackWithTheControllerOff)
{
    MakeRunScene();
    StartRun();
    Skarrow_Character_ChangeLane(Player(), -1, nullptr);
    Frames(30);
    ASSERT_EQ(Player()->lane, 0);
    Session()->speedHeld = true;
    Session()->speed = 0.0f;
    Skarrow_Character_ReturnToStartLane(Player(), 0.5f, nullptr);
    EXPECT_EQ(Player()->lane, 1);
    EXPECT_TRUE(Player()->isRepositioning);
    EXPECT_TRUE(Player()->ignoreHits);
    Frames(15);
    EXPECT_GT(Player()->laneOffset, 0.0f);
    EXPECT_LT(Player()->laneOffset, 20.0f);
    Frames(20);
    EXPECT_FALSE(Player()->isRepositioning);
    EXPECT_FALSE(Player()->ignoreHits);
    EXPECT_FLOAT_EQ(Player()->laneOffset, 20.0f);
    ASSERT_NE(PlayerController(), nullptr);
    EXPECT_TRUE(PlayerController()->GetEnabled());
}

// --- Jumps ------------------------------------------------------------------------------------------

TEST_F(RunSession, AJumpStartsAt89UnitsASecondAndPeaks20UpAfterAbout0447Seconds)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    ASSERT_TRUE(Player()->controller != nullptr);
    const float ground = Height();
    Skarrow_Character_TryJump(Player(), nullptr);
    EXPECT_NEAR(Player()->verticalVelocity, 89.4427f, 0.001f);
    EXPECT_NEAR(Skarrow_Character_GetJumpVelocity(Player(), 20.0f, nullptr), 89.4427f, 0.001f);
    float peak = ground;
    int32_t peakFrame = 0;
    for (int32_t frame = 1; frame <= 60; ++frame)
    {
        Frames(1);
        if (Height() > peak)
        {
            peak = Height();
            peakFrame = frame;
        }
    }
    // Stepped at 60 frames a second, the rise falls short of the exact 20 by less than one frame's
    // fall at the start velocity (89.44 / 120).
    EXPECT_NEAR(peak - ground, 20.0f, 89.4427f / 120.0f + 0.01f);
    EXPECT_NEAR(float(peakFrame) / 60.0f, 0.4472f, 1.0f / 60.0f + 1e-4f);
    // Landed again, pressed to the ground by one frame of gravity.
    Frames(30);
    EXPECT_FALSE(Player()->isJumping);
    EXPECT_NEAR(Player()->verticalVelocity, -200.0f / 60.0f, 0.01f);
}

TEST_F(RunSession, JumpDistanceAndTheHighJumpArcAtTheLowestSpeed)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    EXPECT_NEAR(Skarrow_Character_GetJumpDistance(Player(), 110.0f, 20.0f, nullptr), 98.39f, 0.01f);
    Session()->speedHeld = true;
    Session()->speed = 110.0f;
    Player()->forceHighJump = true;
    Skarrow_Character_TryJump(Player(), nullptr);
    ASSERT_TRUE(Player()->hasActiveArc);
    EXPECT_NEAR(Player()->activeArc.length, 69.57f, 0.01f);
    EXPECT_FLOAT_EQ(Player()->verticalVelocity, 0.0f);
    // The arc rises to its height (40) half-way and ends with no vertical velocity.
    float peak = 0.0f;
    for (int32_t frame = 0; frame < 40 && Player()->hasActiveArc; ++frame)
    {
        Frames(1);
        peak = std::max(peak, Height());
    }
    EXPECT_FALSE(Player()->hasActiveArc);
    EXPECT_NEAR(peak, 40.0f, 2.0f);
}

TEST_F(RunSession, AJumpPressedWhileFallingFiresOnTheFirstGroundedFrame)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Session()->speedHeld = true;
    Player()->forceAirJump = false;
    Skarrow_Character_set_Position(Player(), Vector3f(0, 30, Player()->distance), nullptr);
    // One frame in the air, so that the controller's last move was not on the ground.
    Frames(1);
    Player()->verticalVelocity = -40.0f;
    Skarrow_Character_TryJump(Player(), nullptr);
    EXPECT_TRUE(Player()->jumpQueued);
    // The running ride fires a queued jump right after the movement step, so it fires in the
    // frame whose step touched down: the controller reports grounded then, and never before.
    int32_t fired = -1;
    for (int32_t frame = 0; frame < 120 && fired < 0; ++frame)
    {
        Frames(1);
        const bool grounded =
            Player()->controller != nullptr && PlayerController() != nullptr && PlayerController()->IsGrounded();
        if (!Player()->jumpQueued)
        {
            fired = frame;
            EXPECT_TRUE(grounded) << frame;
            EXPECT_GT(Player()->verticalVelocity, 80.0f);
        }
        else
            EXPECT_FALSE(grounded) << "grounded at frame " << frame << " without the jump";
    }
    EXPECT_GE(fired, 0);
}

TEST_F(RunSession, ARollDropsAtTheJumpVelocityOrAt250OnHighGround)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Skarrow_Character_Roll(Player(), nullptr);
    EXPECT_TRUE(Player()->isRolling);
    EXPECT_NEAR(Player()->verticalVelocity, -89.4427f, 0.001f);
    Skarrow_Character_StopRoll(Player(), nullptr);
    EXPECT_FALSE(Player()->isRolling);
    Ride()->highGround = true;
    Player()->forceHighJump = true;
    Skarrow_Character_TryJump(Player(), nullptr);
    Skarrow_Character_Roll(Player(), nullptr);
    EXPECT_FLOAT_EQ(Player()->verticalVelocity, -250.0f);
    EXPECT_FALSE(Player()->hasActiveArc);
}

// A jetpack's hand-over: the running routine that starts at flight height is on high ground, and
// its touchdown takes one bounce of the second ride's value and clears the flag.
TEST_F(RunSession, TheRunningRoutineAfterAFlightStartsOnHighGroundAndTouchdownStartsABounce)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    // Where a flight's landing leaves the character: at flight height, not grounded, with no
    // vertical velocity.
    Skarrow_Character_set_Position(Player(), Vector3f(0, 95, Player()->distance), nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, false, nullptr);
    Player()->verticalVelocity = 0.0f;
    Ride()->secondRideValueTaken = 2;
    Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(1);
    ASSERT_NE(Ride(), nullptr);
    EXPECT_TRUE(Ride()->highGround);
    EXPECT_EQ(Ride()->bouncesStarted, 0);
    for (int32_t frame = 0; frame < 240 && Ride()->highGround; ++frame)
        Frames(1);
    EXPECT_FALSE(Ride()->highGround);
    EXPECT_EQ(Ride()->secondRideValueTaken, 1);
    EXPECT_EQ(Ride()->bouncesStarted, 1);
    EXPECT_LT(Height(), 1.0f);
    // Running on: no further bounce from this routine.
    Frames(30);
    EXPECT_EQ(Ride()->bouncesStarted, 1);
}

// A routine started on the ground is not on high ground, and its swipes reach the character.
TEST_F(RunSession, TheRunningRideStartsOnTheGroundAndChangesLanesBySwipes)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    EXPECT_FALSE(Ride()->highGround);
    const int32_t lane = Player()->lane;
    Skarrow_RunningRide_OnSwipe(reinterpret_cast<Skarrow_RunningRide_t*>(Ride()), 3, nullptr);
    Frames(30);
    EXPECT_EQ(Player()->lane, lane + 1);
}

// --- The crash states --------------------------------------------------------------------------------

class RunSessionFlow : public RunSessionGestures
{
protected:
    void SetUp() override
    {
        RunSessionGestures::SetUp();
        StartRun();
        Frames(5);
    }
    void TearDown() override
    {
        Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
        RunSessionGestures::TearDown();
    }
    // Crashes 30 above the track, in the air with no vertical velocity.
    void CrashInTheAir()
    {
        Skarrow_Character_set_Position(Player(), Vector3f(0, 30, Player()->distance), nullptr);
        Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, false, nullptr);
        Player()->verticalVelocity = 0.0f;
        Frames(1);
        Skarrow_GameSession_OnCrash(Session(), nullptr);
    }
    // Frames until the state changes from `state` (at most `limit`); the frames it took.
    int32_t FramesWhileIn(int32_t state, int32_t limit)
    {
        int32_t frames = 0;
        while (frames < limit && Session() != nullptr && Session()->state == state)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // A touch that begins and ends: its last frame is a release.
    void Release()
    {
        TouchFrame({Touch(9, kTouchBegan, 500, 300)});
        TouchFrame({Touch(9, kTouchEnded, 500, 300)});
    }
};

TEST_F(RunSessionFlow, TheIntroLeavesTheStateAtIntroWithTheRunningRoutine)
{
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
    ASSERT_NE(Session()->routine, nullptr);
    EXPECT_EQ(Session()->currentRide, reinterpret_cast<Skarrow_Ride_t*>(Ride()));
}

// A run that crashes in the air passes Landing, Death and Reset: the state log of the run.
TEST_F(RunSessionFlow, ACrashPassesLandingDeathAndReset)
{
    std::vector<int32_t> log{Session()->state};
    CrashInTheAir();
    EXPECT_TRUE(Session()->hasCrashed);
    EXPECT_TRUE(Session()->crashPending);
    EXPECT_EQ(Session()->currentRide, nullptr);
    int32_t deathFrames = 0;
    for (int32_t frame = 0; frame < 600 && Session()->state != Skarrow_SessionState_Reset; ++frame)
    {
        if (Session()->state != log.back())
            log.push_back(Session()->state);
        if (Session()->state == Skarrow_SessionState_Death)
            ++deathFrames;
        Frames(1);
    }
    log.push_back(Session()->state);
    const std::vector<int32_t> golden{Skarrow_SessionState_Intro, Skarrow_SessionState_Landing,
                                      Skarrow_SessionState_Death, Skarrow_SessionState_Reset};
    EXPECT_EQ(log, golden);
    // Without a release the death sequence lasts its whole wait of 3 seconds.
    EXPECT_NEAR(deathFrames, 181, 2);
    EXPECT_FALSE(Session()->crashPending);
    // The reset routine's first step ends the run.
    EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    Frames(1);
    EXPECT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    EXPECT_LT(Height(), 1.0f);
}

TEST_F(RunSessionFlow, AReleaseInTheFirstHalfSecondOfDeathDoesNotShortenItOneAfterEndsIt)
{
    CrashInTheAir();
    FramesWhileIn(Skarrow_SessionState_Landing, 600);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Death));
    Frames(1); // the sequence starts: its clock runs from here
    Frames(16);
    Release(); // ends 0.3 s in
    Frames(10);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Death));
    Frames(13);
    Release(); // ends 0.7 s in
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    EXPECT_FALSE(Session()->crashPending);
}

TEST_F(RunSessionFlow, APausedLandingWaitNeverEndsByStillFrames)
{
    CrashInTheAir();
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Landing));
    Skarrow_TimeScaleUtil_SetTimeScale(0.0f, nullptr);
    Frames(60);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Landing));
    EXPECT_GT(Height(), 25.0f);
    Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
    EXPECT_LT(FramesWhileIn(Skarrow_SessionState_Landing, 600), 600);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Death));
}

// In tutorial mode a crash is taken by the recovery, and one during the recovery changes nothing.
TEST_F(RunSessionFlow, TutorialCrashesStayInTheRun)
{
    Session()->tutorialMode = true;
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_TRUE(Session()->tutorialRecovering);
    EXPECT_FALSE(Session()->hasCrashed);
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_FALSE(Session()->hasCrashed);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
}

// --- The follow camera -------------------------------------------------------------------------------

class RunSessionCamera : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        MakeRunScene();
        GameObject* camera = CreateGameObject("Follow Camera", "Transform", "Camera", nullptr);
        m_CameraId = Native(AddScript(*camera, "GameCamera"))->GetInstanceID();
        Frames(1);
        StartRun();
        Frames(3);
    }
    Skarrow_GameCamera_t* Camera() const { return ManagedOf<Skarrow_GameCamera_t>(m_CameraId); }
    Vector3f CameraPosition() const
    {
        Object* native = Object::IDToPointer(m_CameraId);
        return native != nullptr
                   ? static_cast<Vexel::Component*>(native)->GetGameObject().GetTransform()->GetPosition()
                   : Vector3f(0, 0, 0);
    }
    Vector3f CharacterPosition() const { return Skarrow_Character_get_Position(Player(), nullptr); }
    // A following record without smoothing and without a blend, made the state of the test ride.
    Skarrow_CameraData_t* Follow(float xOffset = 0.0f, float transition = 0.0f)
    {
        Skarrow_CameraData_t* data = Skarrow_GameCamera_CreateCameraData(nullptr);
        data->usage = Skarrow_CameraDataUsage_UseMe;
        data->lookAtSmoothing = Vector3f(0, 0, 0);
        data->positionOffset.x = xOffset;
        data->transitionDuration = transition;
        Ride()->cameraData = data;
        return data;
    }
    Skarrow_RideChangedEventArgs_t* Change(Skarrow_Ride_t* previous, Skarrow_Ride_t* current)
    {
        auto* args = qorv::codegen::New<Skarrow_RideChangedEventArgs_t>(GameClass("RideChangedEventArgs"));
        Skarrow_RideChangedEventArgs_ctor(args, previous, current, nullptr);
        return args;
    }
    Skarrow_Ride_t* SecondRide()
    {
        GameObject* holder = CreateGameObject("Second Ride", "Transform", nullptr);
        return reinterpret_cast<Skarrow_Ride_t*>(AddScript(*holder, "TestRide"));
    }

    int32_t m_CameraId = 0;
};

// A speed boost widens the follow camera's field of view over the blend from its own to the running
// ride's plus the kind's offset (5 for kind 0, 10 for kind 1), and its end narrows it back to the
// running ride's; an end under another ride sets it at once.
TEST_F(RunSessionCamera, SpeedBoostsWidenTheFieldOfViewByTheirOffsetAndTheEndNarrowsIt)
{
    VexelEngine_Camera_t* view = Skarrow_GameCamera_get_Camera(Camera(), nullptr);
    ASSERT_NE(view, nullptr);
    auto fieldOfView = [&] { return VexelEngine_Camera_get_fieldOfView_Wrapper(view, nullptr); };
    QorvClass* curveClass = GameClass("SpeedCurve");
    for (Skarrow_SpeedCurve_t** slot : {&Session()->boostCurveA, &Session()->boostCurveB})
    {
        auto* made = qorv::codegen::New<Skarrow_SpeedCurve_t>(curveClass);
        Skarrow_SpeedCurve_ctor_Single_Single_Single(made, 200.0f, 300.0f, 200.0f, nullptr);
        *slot = made;
    }
    Ride()->fieldOfView = 60.0f;
    struct
    {
        int32_t kind;
        float widened;
    } const boosts[] = {{0, 65.0f}, {1, 70.0f}};
    for (const auto& boost : boosts)
    {
        SCOPED_TRACE(boost.kind);
        VexelEngine_Camera_set_fieldOfView_Wrapper(view, 50.0f, nullptr);
        Skarrow_GameSession_BeginSpeedBoost(Session(), boost.kind, nullptr);
        Frames(15);
        EXPECT_NEAR(fieldOfView(), (50.0f + boost.widened) / 2.0f, 1.0f);
        Frames(20);
        EXPECT_FLOAT_EQ(fieldOfView(), boost.widened);
        Skarrow_GameSession_EndSpeedBoost(Session(), nullptr);
        Frames(15);
        EXPECT_NEAR(fieldOfView(), (60.0f + boost.widened) / 2.0f, 1.0f);
        Frames(20);
        EXPECT_FLOAT_EQ(fieldOfView(), 60.0f);
    }
    Skarrow_GameSession_BeginSpeedBoost(Session(), 1, nullptr);
    Frames(35);
    EXPECT_FLOAT_EQ(fieldOfView(), 70.0f);
    Skarrow_Ride_t* other = SecondRide();
    Session()->currentRide = other;
    Skarrow_GameSession_EndSpeedBoost(Session(), nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(fieldOfView(), 60.0f);
    Session()->currentRide = Session()->defaultRide;
}

TEST_F(RunSessionCamera, TheFirstRecordAfterANullStateSnapsAndAnIgnoreRecordKeepsIt)
{
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    ASSERT_NE(Camera()->cameraData, nullptr);
    EXPECT_EQ(Camera()->cameraData->usage, int32_t(Skarrow_CameraDataUsage_Fixed));
    Skarrow_CameraData_t* follow = Follow();
    Skarrow_GameCamera_OnRideChanged(Camera(), nullptr,
                                     Change(nullptr, reinterpret_cast<Skarrow_Ride_t*>(Ride())), nullptr);
    EXPECT_EQ(Camera()->cameraData, follow);
    const Vector3f c = CharacterPosition();
    const Vector3f lookAt = Skarrow_SmoothVector3_get_Current(Camera()->lookAtSmoother, nullptr);
    const Vector3f position = Skarrow_SmoothVector3_get_Current(Camera()->positionSmoother, nullptr);
    EXPECT_NEAR(lookAt.y, c.y + 20.0f, 1e-3f);
    EXPECT_NEAR(lookAt.z, c.z, 1e-3f);
    EXPECT_NEAR(position.y, c.y + 33.0f, 1e-3f);
    EXPECT_NEAR(position.z, c.z - 33.0f, 1e-3f);
    // A ride whose record says Ignore keeps the record; without a state it is taken.
    Skarrow_Ride_t* second = SecondRide();
    Skarrow_CameraData_t* ignore = Skarrow_GameCamera_CreateCameraData(nullptr);
    second->cameraData = ignore;
    Skarrow_GameCamera_OnRideChanged(Camera(), nullptr,
                                     Change(reinterpret_cast<Skarrow_Ride_t*>(Ride()), second), nullptr);
    EXPECT_EQ(Camera()->cameraData, follow);
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    Skarrow_GameCamera_OnRideChanged(Camera(), nullptr, Change(nullptr, second), nullptr);
    EXPECT_EQ(Camera()->cameraData, ignore);
}

TEST_F(RunSessionCamera, AZeroXOffsetFollows75PercentOfTheLateralPosition)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Skarrow_Character_MoveToLane(Player(), 2, nullptr);
    Frames(60);
    ASSERT_EQ(Player()->lane, 2);
    EXPECT_NEAR(CharacterPosition().x, 20.0f, 1e-3f);
    EXPECT_NEAR(CameraPosition().x, 15.0f, 1e-3f);
    EXPECT_NEAR(Camera()->lookAtPoint.x, 15.0f, 1e-3f);
    Follow(3.0f);
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(2);
    EXPECT_NEAR(CameraPosition().x, 23.0f, 1e-3f);
    // The camera stands 33 above and 33 behind the character running on the ground.
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.5f);
    EXPECT_NEAR(CameraPosition().z, CharacterPosition().z - 33.0f, 0.5f);
}

TEST_F(RunSessionCamera, ATransitionOfZeroBlendsNothingAndOneOfHalfASecondDoes)
{
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    // The camera stands far above its follow height when the record becomes current.
    Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(Camera(),
                                                    Skarrow_GameCamera_CreateDefaultCameraData(nullptr),
                                                    Vector3f(0, 200, 0), Quaternionf::identity, nullptr);
    Follow(0.0f, 0.0f);
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(1);
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.5f);
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    Skarrow_GameCamera_ApplyCameraDataImmediatelyAt(Camera(),
                                                    Skarrow_GameCamera_CreateDefaultCameraData(nullptr),
                                                    Vector3f(0, 200, 0), Quaternionf::identity, nullptr);
    Follow(0.0f, 0.5f);
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(1);
    EXPECT_GT(CameraPosition().y, 150.0f);
    Frames(40);
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.5f);
}

TEST_F(RunSessionCamera, ADipLowersTheCameraByItsCurveAndTheAimByHalf)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(2);
    const float start = Player()->distance;
    Skarrow_GameCamera_StartDip(Camera(), 200.0f, nullptr);
    runrules::CameraDip dip;
    dip.Start(start, 200.0f);
    float deepest = 0.0f;
    for (int32_t frame = 0; frame < 300 && Player()->distance < start + 260.0f; ++frame)
    {
        Frames(1);
        const float expected = dip.Height(Player()->distance);
        const Vector3f c = CharacterPosition();
        EXPECT_NEAR(CameraPosition().y, c.y + 33.0f + expected + expected * 0.5f, 0.05f)
            << Player()->distance;
        EXPECT_NEAR(Camera()->lookAtPoint.y,
                    std::clamp(c.y + 20.0f, c.y - 5.0f, c.y + 25.0f) + expected * 0.5f, 0.05f);
        deepest = std::min(deepest, expected);
    }
    EXPECT_LT(deepest, -19.0f);
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.05f); // past the dip
}

// The bump lifts the camera along its own up direction by the half sine of its time: rising to
// bumpHeight at the half and back to the follow's place at the end, when it clears itself.
TEST_F(RunSessionCamera, ABumpRisesToItsHeightAtTheHalfAlongTheCameraUpAndFallsBack)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(30);
    auto offset = [&] { return CameraPosition() - CharacterPosition(); };
    const Vector3f rest = offset();
    Object* native = Object::IDToPointer(m_CameraId);
    ASSERT_NE(native, nullptr);
    const Vector3f up = static_cast<Vexel::Component*>(native)->GetGameObject().GetTransform()->TransformDirection(Vector3f(0, 1, 0));
    ASSERT_FLOAT_EQ(Camera()->bumpHeight, 3.0f);
    Skarrow_GameCamera_Bump(Camera(), 0.5f, nullptr);
    std::vector<float> lifts;
    for (int32_t frame = 0; frame < 29; ++frame)
    {
        Frames(1);
        const Vector3f moved = offset() - rest;
        lifts.push_back(Dot(moved, up));
        // Along the up direction only.
        EXPECT_NEAR(Magnitude(moved - up * lifts.back()), 0.0f, 2e-3f) << frame;
    }
    const auto peak = std::max_element(lifts.begin(), lifts.end());
    EXPECT_NEAR(*peak, 3.0f, 0.02f);
    EXPECT_NEAR(float(peak - lifts.begin() + 1) / 60.0f, 0.25f, 1.5f / 60.0f);
    for (auto it = lifts.begin(); it + 1 <= peak; ++it)
        EXPECT_LT(*it, *(it + 1)) << "rising at " << (it - lifts.begin());
    for (auto it = peak; it + 1 != lifts.end(); ++it)
        EXPECT_GT(*it, *(it + 1)) << "falling at " << (it - lifts.begin());
    EXPECT_GT(Camera()->bumpDuration, 0.0f);
    Frames(2);
    EXPECT_EQ(Camera()->bumpDuration, 0.0f);
    EXPECT_NEAR(Magnitude(offset() - rest), 0.0f, 2e-3f);
}

// A clear ends the bump at once; a bump of no length, a negative or a NaN one is no bump.
TEST_F(RunSessionCamera, ClearBumpAndBumpsOfNoLengthLeaveTheCameraAtTheFollow)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(30);
    auto offset = [&] { return CameraPosition() - CharacterPosition(); };
    const Vector3f rest = offset();
    Skarrow_GameCamera_Bump(Camera(), 1.0f, nullptr);
    Frames(20);
    ASSERT_GT(Magnitude(offset() - rest), 1.0f);
    Skarrow_GameCamera_ClearBump(Camera(), nullptr);
    Frames(1);
    EXPECT_NEAR(Magnitude(offset() - rest), 0.0f, 2e-3f);
    for (float duration : {0.0f, -1.0f, std::nanf("")})
    {
        Skarrow_GameCamera_Bump(Camera(), 1.0f, nullptr);
        Frames(5);
        Skarrow_GameCamera_Bump(Camera(), duration, nullptr);
        EXPECT_EQ(Camera()->bumpDuration, 0.0f) << duration;
        Frames(1);
        EXPECT_NEAR(Magnitude(offset() - rest), 0.0f, 2e-3f) << duration;
        EXPECT_EQ(Skarrow_GameCamera_BumpLift(Camera(), 0.1f, nullptr), 0.0f) << duration;
    }
}

// The trigger bumps the camera for its time when the character's collider (tagged "Player")
// enters, and not for another collider; the session's run reset ends a bump.
TEST_F(RunSessionCamera, TheBumpTriggerBumpsForTheCharactersColliderAndTheRunResetEndsIt)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    GameObject* piece = CreateGameObject("Bump Piece", "Transform", "BoxCollider", nullptr);
    auto* trigger = reinterpret_cast<Skarrow_CameraBumpTrigger_t*>(AddScript(*piece, "CameraBumpTrigger"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_FLOAT_EQ(trigger->bumpTime, 0.5f);
    trigger->bumpTime = 0.75f;
    Frames(1);
    GameObject* other = CreateGameObject("Crate", "Transform", "BoxCollider", nullptr);
    auto* crate = reinterpret_cast<VexelEngine_Collider_t*>(
        Scripting::GetOrCreateManagedObject(other->QueryComponent<BoxCollider>()));
    Skarrow_CameraBumpTrigger_OnTriggerEnter(trigger, crate, nullptr);
    EXPECT_EQ(Camera()->bumpDuration, 0.0f);
    Object* playerNative = Object::IDToPointer(m_PlayerId);
    ASSERT_NE(playerNative, nullptr);
    GameObject& player = static_cast<Vexel::Component*>(playerNative)->GetGameObject();
    player.SetTag(TagManager::kPlayer);
    auto* body = reinterpret_cast<VexelEngine_Collider_t*>(
        Scripting::GetOrCreateManagedObject(player.QueryComponent<CharacterController>()));
    Skarrow_CameraBumpTrigger_OnTriggerEnter(trigger, body, nullptr);
    EXPECT_FLOAT_EQ(Camera()->bumpDuration, 0.75f);
    Skarrow_CameraBumpTrigger_OnTriggerEnter(trigger, nullptr, nullptr);
    Frames(3);
    EXPECT_GT(Camera()->bumpElapsed, 0.0f);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ(Camera()->bumpDuration, 0.0f);
}

// Every trigger registers the reset when it starts; the event holds the one handler once, so one
// remove takes it off whatever the number of registrations.
TEST_F(RunSessionCamera, RegisteringTheResetManyTimesLeavesOneHandlerOnTheRunReset)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        GameObject* piece = CreateGameObject("Bump Piece", "Transform", "BoxCollider", nullptr);
        AddScript(*piece, "CameraBumpTrigger");
    }
    Frames(1);
    Skarrow_CameraBumpTrigger_RegisterReset(nullptr);
    auto* statics = Skarrow_CameraBumpTrigger_Statics(GameClass("CameraBumpTrigger"));
    ASSERT_NE(statics->resetHandler, nullptr);
    Skarrow_GameSession_remove_RunReset(statics->resetHandler, nullptr);
    Skarrow_GameCamera_Bump(Camera(), 1.0f, nullptr);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_FLOAT_EQ(Camera()->bumpDuration, 1.0f);
    Skarrow_CameraBumpTrigger_RegisterReset(nullptr);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ(Camera()->bumpDuration, 0.0f);
}

// --- The jetpack -------------------------------------------------------------------------------------

class RunSessionJetpack : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        ResetNeighbours();
        MakeRunScene();
        GameObject* holder = CreateGameObject("Jetpack", "Transform", nullptr);
        m_JetpackId = Native(AddScript(*holder, "Jetpack"))->GetInstanceID();
        StartRun();
        Frames(5);
    }
    void TearDown() override
    {
        ResetNeighbours();
        Skarrow_RunProfile_Reset(nullptr);
        RunSession::TearDown();
    }
    // A pickup flight of 2 s.
    static void ResetNeighbours()
    {
        Skarrow_TrackRoute_t* route = Skarrow_TrackRoute_get_Current(nullptr);
        route->builtEnd = 0.0f;
        route->flightSectionLength = 0;
        route->buildRequests = 0;
        Skarrow_GameStats_get_Instance(nullptr)->powerupActivations = 0;
        Skarrow_RunProfile_SetPowerupDuration(6, 2.0f, nullptr);
    }
    Skarrow_Jetpack_t* Pack() const { return ManagedOf<Skarrow_Jetpack_t>(m_JetpackId); }
    void TakeOff(int32_t kind)
    {
        Pack()->powerupKind = kind;
        Pack()->isHeadstart = kind != 6;
        Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(Pack()), nullptr);
    }

    int32_t m_JetpackId = 0;
};

// A charge taken in the flight re-plans it: the flight restarts at the charge kind's speed and lands
// at the next multiple of 180 past the character plus the kind's flight ((duration - take-off) x
// speed). ApplyPendingCharge takes kind 22 at charge level 1 and nothing at level 0.
TEST_F(RunSessionJetpack, ExtendFlightReplansTheFlightAndApplyPendingChargeTakesTheLevelsKind)
{
    TakeOff(6);
    Frames(3);
    ASSERT_TRUE(Pack()->isActive);
    Skarrow_RunProfile_SetPowerupDuration(22, 4.0f, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const float duration = Skarrow_PlayerProfile_GetPowerupDuration(profile, 22, nullptr);
    const float speed = Skarrow_PlayerProfile_GetPowerupSpeed(22, nullptr);
    ASSERT_GT(speed, 0.0f);
    const float distance = Player()->distance;
    const float expectedLanding =
        std::ceil(((duration - Pack()->takeOffDuration) * speed + distance) / 180.0f) * 180.0f;
    Pack()->chargeLevel = 0;
    const float plannedBefore = float(Pack()->landingDistance);
    Skarrow_Jetpack_ApplyPendingCharge(Pack(), nullptr);
    EXPECT_FLOAT_EQ(float(Pack()->landingDistance), plannedBefore) << "level 0 takes no charge";
    Pack()->chargeLevel = 1;
    Skarrow_Jetpack_ApplyPendingCharge(Pack(), nullptr);
    EXPECT_FLOAT_EQ(Pack()->flightSpeed, speed);
    EXPECT_FLOAT_EQ(Pack()->chargeSpeed, speed);
    EXPECT_NEAR(float(Pack()->landingDistance), expectedLanding, 0.01f);
    EXPECT_EQ(std::fmod(float(Pack()->landingDistance), 180.0f), 0.0f);
    EXPECT_NEAR(Pack()->flightTime, (float(Pack()->landingDistance) - distance) / speed, 1e-3f);
    EXPECT_FLOAT_EQ(Pack()->flightDuration, Pack()->flightTime);
    EXPECT_GE(Skarrow_TrackRoute_get_Current(nullptr)->builtEnd, float(Pack()->landingDistance) - 0.5f)
        << "the route is built up to the landing";
}

// 'j' makes the jetpack the current ride as a pickup flight (kind 6, no headstart); while it flies
// another 'j' changes nothing.
TEST_F(RunSessionJetpack, JStartsThePickupFlightOnlyWhenTheJetpackIsNotActive)
{
    Pack()->isHeadstart = true;
    Pack()->powerupKind = 0;
    Skarrow_GameSession_HandleDebugKey(Session(), u'j', nullptr);
    ASSERT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Pack()));
    EXPECT_EQ(Pack()->powerupKind, 6);
    EXPECT_FALSE(Pack()->isHeadstart);
    Frames(3);
    ASSERT_TRUE(Pack()->isActive);
    Pack()->powerupKind = 0;
    Skarrow_GameSession_HandleDebugKey(Session(), u'j', nullptr);
    EXPECT_EQ(Pack()->powerupKind, 0);
}

// A headstart on the ground starts the headstart flight (kind 21) as the current ride; a further
// one during the flight stacks onto it and raises its charge level (kind 22); after a crash
// without headstarts nothing starts.
TEST_F(RunSessionJetpack, AChargeStartsTheHeadstartFlightAndAFurtherOneRaisesItsLevel)
{
    Skarrow_GameSession_UseHeadstart(Session(), nullptr);
    ASSERT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Pack()));
    EXPECT_TRUE(Pack()->isHeadstart);
    EXPECT_EQ(Pack()->powerupKind, 21);
    EXPECT_EQ(Session()->jetpackCharges, 1);
    for (int32_t i = 0; i < 240 && !Pack()->isFlying; ++i)
        Frames(1);
    ASSERT_TRUE(Pack()->isFlying);
    Skarrow_GameSession_UseHeadstart(Session(), nullptr);
    EXPECT_EQ(Pack()->chargeLevel, 1);
    EXPECT_EQ(Pack()->powerupKind, 22);
    EXPECT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Pack()));
}

TEST_F(RunSessionJetpack, NoHeadstartStartsAfterACrashWithoutCharges)
{
    Session()->hasCrashed = true;
    Skarrow_GameSession_UseHeadstart(Session(), nullptr);
    EXPECT_NE(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Pack()));
    EXPECT_EQ(Pack()->powerupKind, 0);
    Session()->hasCrashed = false;
}

// A collected jetpack pickup makes the jetpack the current ride as a pickup flight and counts it in
// the statistics; SwitchToJetpack makes it current only when it is not; the death wait comes back
// to its first value.
TEST_F(RunSessionJetpack, ACollectedJetpackFliesAndIsCountedAndTheSessionSwitchesToItOnce)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t counted = stats->pickupsType8;
    Skarrow_GameSession_CollectJetpack(nullptr);
    ASSERT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Pack()));
    EXPECT_FALSE(Pack()->isHeadstart);
    EXPECT_EQ(Pack()->powerupKind, 6);
    EXPECT_EQ(Skarrow_GameStats_get_Instance(nullptr)->pickupsType8, counted + 1);
    QorvObject* routine = Session()->routine;
    Skarrow_GameSession_SwitchToJetpack(Session(), nullptr);
    EXPECT_EQ(Session()->routine, routine) << "already current: no new flight";
    Session()->deathWait = 0.5f;
    Skarrow_GameSession_RestoreDeathWait(Session(), nullptr);
    EXPECT_FLOAT_EQ(Session()->deathWait, 3.0f);
}

// A bounce over a scene's stored curve without keys follows the tent: 0 at both ends, the arc's
// height at the middle.
TEST_F(RunSessionJetpack, ABounceCurveWithoutKeysIsTheTent)
{
    GameObject* holder = CreateGameObject("SecondRide", "Transform", nullptr);
    auto* ride = reinterpret_cast<Skarrow_SecondRide_t*>(AddScript(*holder, "SecondRide"));
    ASSERT_NE(ride, nullptr);
    ride->arcCurve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AnimationCurve"));
    VexelEngine_AnimationCurve_ctor(ride->arcCurve, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_SecondRide_ArcHeightAt(ride, 0.0f, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(Skarrow_SecondRide_ArcHeightAt(ride, 0.5f, nullptr), ride->arcHeight);
    EXPECT_FLOAT_EQ(Skarrow_SecondRide_ArcHeightAt(ride, 0.25f, nullptr), ride->arcHeight * 0.5f);
    EXPECT_FLOAT_EQ(Skarrow_SecondRide_ArcHeightAt(ride, 1.0f, nullptr), 0.0f);
}

// 'q' on the ground with no bounces left collects the second ride: the running ride takes the
// session's bounces and the second ride (kind 18) becomes current; with bounces left it does nothing.
TEST_F(RunSessionJetpack, QCollectsTheSecondRideOnlyOnTheGroundWithoutBouncesLeft)
{
    GameObject* holder = CreateGameObject("SecondRide", "Transform", nullptr);
    const int32_t rideId = Native(AddScript(*holder, "SecondRide"))->GetInstanceID();
    Frames(2);
    ASSERT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Player()->isGrounded, nullptr));
    Session()->secondRideValue = 3;
    auto* running = reinterpret_cast<Skarrow_RunningRide_t*>(Session()->defaultRide);
    running->secondRideValueTaken = 1;
    Skarrow_GameSession_HandleDebugKey(Session(), u'q', nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(running));
    running->secondRideValueTaken = 0;
    Skarrow_GameSession_HandleDebugKey(Session(), u'q', nullptr);
    auto* second = ManagedOf<Skarrow_SecondRide_t>(rideId);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(second));
    EXPECT_EQ(second->powerupKind, 18);
    EXPECT_EQ(running->secondRideValueTaken, 3);
}

TEST_F(RunSessionJetpack, APickupFlightTakesOffFliesAtItsHeightAndLandsOnASection)
{
    const float start = Player()->distance;
    // The margin scales with the speed ratio at the start (the flight then raises the speed).
    const float margin = 50.0f * Skarrow_GameSession_get_SpeedRatio(Session(), nullptr);
    TakeOff(6);
    Frames(1);
    EXPECT_TRUE(Pack()->isActive);
    EXPECT_EQ(Skarrow_GameStats_get_Instance(nullptr)->powerupActivations, 1);
    EXPECT_EQ(Pack()->landingDistance % 180, 0);
    EXPECT_GT(float(Pack()->landingDistance), start);
    EXPECT_GE(Skarrow_TrackRoute_get_Current(nullptr)->builtEnd, float(Pack()->landingDistance));
    EXPECT_NEAR(Pack()->flightSpeed, Session()->targetSpeed * 2.0f, 60.0f);
    float peak = 0.0f;
    int32_t frames = 0;
    for (; frames < 1200 && Pack()->isActive; ++frames)
    {
        Frames(1);
        peak = std::max(peak, Height());
    }
    EXPECT_FALSE(Pack()->isActive);
    EXPECT_FALSE(Pack()->isFlying);
    EXPECT_NEAR(peak, 95.0f, 0.01f);
    // The flight lasts its planned time from the start.
    EXPECT_NEAR(frames / 60.0f, Pack()->flightDuration, 0.05f);
    EXPECT_EQ(Pack()->endingFrames, 1);
    EXPECT_GE(Pack()->endingSoonFrames, 2);
    // The landing is within the margin before the landing point.
    EXPECT_NEAR(Player()->distance, float(Pack()->landingDistance) - margin, Pack()->flightSpeed / 30.0f);
    // The default ride takes over on high ground and the character falls to the track.
    EXPECT_EQ(Session()->currentRide, reinterpret_cast<Skarrow_Ride_t*>(Ride()));
    Frames(1);
    EXPECT_TRUE(Ride()->highGround);
    for (int32_t frame = 0; frame < 300 && Ride()->highGround; ++frame)
        Frames(1);
    EXPECT_FALSE(Ride()->highGround);
    EXPECT_LT(Height(), 1.0f);
}

TEST_F(RunSessionJetpack, AHeadstartIsNotCountedAndVerticalSwipesInFlightDoNothing)
{
    TakeOff(21);
    for (int32_t frame = 0; frame < 120; ++frame)
        Frames(1); // past the take-off
    ASSERT_TRUE(Pack()->isFlying);
    EXPECT_EQ(Skarrow_GameStats_get_Instance(nullptr)->powerupActivations, 0);
    EXPECT_FLOAT_EQ(Pack()->flightSpeed, 300.0f);
    const int32_t lane = Player()->lane;
    Skarrow_Jetpack_OnSwipe(Pack(), 0, nullptr);
    Skarrow_Jetpack_OnSwipe(Pack(), 1, nullptr);
    Frames(5);
    EXPECT_NEAR(Height(), 95.0f, 0.01f);
    EXPECT_FALSE(Player()->isRolling);
    EXPECT_EQ(Player()->lane, lane);
    Skarrow_Jetpack_OnSwipe(Pack(), 3, nullptr);
    Frames(30);
    EXPECT_EQ(Player()->lane, lane + 1);
}

TEST_F(RunSessionJetpack, AChargeClimbsToItsHeightAndOneAfterTheAnnouncementIsRefused)
{
    TakeOff(21);
    for (int32_t frame = 0; frame < 100; ++frame)
        Frames(1);
    ASSERT_TRUE(Pack()->isFlying);
    Skarrow_Jetpack_AddCharge(Pack(), nullptr);
    Pack()->powerupKind = 22;
    EXPECT_EQ(Pack()->chargeLevel, 1);
    Frames(1);
    EXPECT_FALSE(Pack()->chargePending);
    // 95 to 105 at 50 units a second: 12 frames.
    Frames(11);
    EXPECT_NEAR(Height(), 105.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(Height(), 105.0f, 0.01f);
    while (Pack()->isActive && !Pack()->endingAnnounced)
        Frames(1);
    ASSERT_TRUE(Pack()->endingAnnounced);
    Skarrow_Jetpack_AddCharge(Pack(), nullptr);
    EXPECT_EQ(Pack()->chargeLevel, 1);
    EXPECT_FALSE(Pack()->chargePending);
}

// The camera follows the session's ride changes: a ride with a following record becomes the state,
// and a ride with an Ignore record keeps it.
TEST_F(RunSessionCamera, TheSessionsRideChangesReachTheCamera)
{
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    Skarrow_CameraData_t* follow = Follow();
    Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    EXPECT_EQ(Camera()->cameraData, follow);
    EXPECT_EQ(Camera()->cameraState, reinterpret_cast<Skarrow_Ride_t*>(Ride()));
    Skarrow_Ride_t* second = SecondRide();
    second->cameraData = Skarrow_GameCamera_CreateCameraData(nullptr);
    Skarrow_GameSession_SetRide(Session(), second, nullptr);
    EXPECT_EQ(Camera()->cameraData, follow);
    EXPECT_EQ(Camera()->cameraState, reinterpret_cast<Skarrow_Ride_t*>(Ride()));
}

// --- Run-flow coroutines -----------------------------------------------------------------------------

std::string RunFlowText(QorvString* text)
{
    return text != nullptr ? std::string(Scripting::StringToNative(text).c_str()) : std::string();
}

TEST_F(RunSessionFlow, LeavingARunResetsAfterATenthOfASecondThenShowsTheRunEndScreen)
{
    const int32_t shown = Skarrow_ScreenController_get_ScreensShown(nullptr);
    QorvObject* leave = Skarrow_GameSession_LeaveRun(Session(), nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(Session()), leave, nullptr);
    EXPECT_FALSE(Session()->timeFlowing);
    EXPECT_FALSE(Session()->crashPending);
    const int32_t frames = FramesUntil(
        [&] { return Session()->state == Skarrow_SessionState_Reset; }, 60);
    EXPECT_NEAR(frames, 6, 1);
    EXPECT_EQ(Session()->currentRide, nullptr);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shown);
    Frames(2);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shown + 1);
    EXPECT_EQ(RunFlowText(Skarrow_ScreenController_get_ShownScreen(nullptr)), "RunEnd");
}

// The end-of-run screen the session names, and the results screen when it names none: a scene
// stores an unset name as the empty text.
TEST_F(RunSessionFlow, LeavingARunShowsTheNamedEndScreenOrTheResultsScreen)
{
    struct Case
    {
        const char* named;
        const char* shown;
    };
    for (const Case& c : {Case{nullptr, "RunEnd"}, Case{"", "RunEnd"}, Case{"Results", "Results"}})
    {
        SCOPED_TRACE(c.named != nullptr ? c.named : "(none)");
        Session()->runEndScreen = c.named != nullptr ? qorv::codegen::NewString(c.named) : nullptr;
        const int32_t shown = Skarrow_ScreenController_get_ScreensShown(nullptr);
        QorvObject* leave = Skarrow_GameSession_LeaveRun(Session(), nullptr);
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(Session()), leave, nullptr);
        FramesUntil([&] { return Skarrow_ScreenController_get_ScreensShown(nullptr) > shown; }, 60);
        EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shown + 1);
        EXPECT_EQ(RunFlowText(Skarrow_ScreenController_get_ShownScreen(nullptr)), c.shown);
    }
}

TEST_F(RunSessionFlow, TheDeathSequenceEndsInResetAndTheRunEndScreen)
{
    const int32_t shown = Skarrow_ScreenController_get_ScreensShown(nullptr);
    CrashInTheAir();
    FramesWhileIn(Skarrow_SessionState_Landing, 600);
    FramesWhileIn(Skarrow_SessionState_Death, 600);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    Frames(2);
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shown + 1);
}

// The run's score and coins outlast the run's end: the results screen, shown after the reset,
// reads them as the screen controller hands them over (the score to SetScore, then the coin
// transfer, which a popup closing above it may ask for again) and credits the coins to the profile
// once. The next run starts from zero.
TEST_F(RunSessionFlow, TheResultsScreenAfterTheResetShowsTheRunsScoreAndCreditsItsCoinsOnce)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    const int32_t balance = Skarrow_PlayerProfile_get_Coins(profile, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_set_RunCoins(stats, 12, nullptr);
    stats->score = 345;
    const int32_t shown = Skarrow_ScreenController_get_ScreensShown(nullptr);
    CrashInTheAir();
    FramesWhileIn(Skarrow_SessionState_Landing, 600);
    FramesWhileIn(Skarrow_SessionState_Death, 600);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    // The score may still grow by distance until the reset stops the run.
    const int32_t score = Skarrow_GameStats_get_Score(stats, nullptr);
    EXPECT_GE(score, 345);
    Frames(2);
    ASSERT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    ASSERT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shown + 1);
    EXPECT_EQ(Skarrow_GameStats_get_Score(stats, nullptr), score);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), 12);

    GameObject* host = CreateGameObject("Results", "Transform", nullptr);
    auto* results = reinterpret_cast<Skarrow_RunResultsScreen_t*>(AddScript(*host, "RunResultsScreen"));
    Skarrow_RunResultsScreen_SetScore(results, Skarrow_GameStats_get_Score(stats, nullptr), nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(results, nullptr);
    Skarrow_RunResultsScreen_BeginCoinTransfer(results, nullptr);
    EXPECT_EQ(results->score, score);
    EXPECT_EQ(results->runCoins, 12);
    EXPECT_EQ(results->oldBalance, balance);
    EXPECT_EQ(results->newBalance, balance + 12);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), balance + 12);
    Frames(150);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(profile, nullptr), balance + 12);

    StartRun();
    EXPECT_EQ(Skarrow_GameStats_get_Score(stats, nullptr), 0);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), 0);
    Skarrow_PlayerProfile_set_Coins(profile, balance, nullptr);
}

// A stumble that allows a chase slows the run for 0.2 s and puts the character in its stumbled
// mode; the run goes on and the character recovers `recoveryTime` later. A second such stumble
// before the recovery catches it: crash cause 1, the caught event, and the ride's crash handling
// takes the run to Landing. One that allows no chase starts nothing.
TEST_F(RunSessionFlow, AFirstStumbleIsRecoveredFromAndASecondBeforeTheRecoveryIsCaught)
{
    SkarrowTestRecord::Calls().clear();
    System_Action_t* caught = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_StumbleRoutine_add_CaughtAfterStumble(caught, nullptr);
    Skarrow_GameSession_OnStumbled(Session(), true, nullptr);
    EXPECT_FALSE(Session()->stumbling);
    Player()->recoveryTime = 1.0f;
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    EXPECT_TRUE(Session()->stumbling);
    EXPECT_TRUE(Player()->stumbledMode);
    EXPECT_TRUE(Skarrow_Character_GetMode(Player(), 3, nullptr));
    EXPECT_TRUE(Player()->pursuerNear);
    EXPECT_FLOAT_EQ(Session()->speed, Session()->speedSettings->minSpeed);
    // The fixture's frames are 1/60 s long.
    Frames(15);
    EXPECT_FALSE(Session()->stumbling);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
    EXPECT_EQ(Player()->crashCause, 0);
    EXPECT_FALSE(Session()->hasCrashed);
    // The recovery, a second after the stumble.
    const int32_t recovered = FramesUntil([&] { return !Player()->stumbledMode; }, 120);
    EXPECT_NEAR(recovered + 15, 60, 2);
    EXPECT_FALSE(Player()->pursuerNear);
    // Stumbled again and again before the recovery: caught.
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    Frames(15);
    EXPECT_FALSE(Session()->hasCrashed);
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    const int32_t frames =
        FramesUntil([&] { return Session()->state == Skarrow_SessionState_Landing; }, 60);
    EXPECT_LE(frames, 14);
    EXPECT_EQ(Player()->crashCause, 1);
    EXPECT_FALSE(Session()->stumbling);
    EXPECT_TRUE(Session()->hasCrashed);
    Skarrow_StumbleRoutine_remove_CaughtAfterStumble(caught, nullptr);
    // The caught event was raised once (its recorder writes "run;").
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;");
    SkarrowTestRecord::Calls().clear();
}

// A stumble that would catch the character while a hoverboard protects it hits the board instead:
// the run goes on. A stumble without a chase leaves the character out of its stumbled mode.
TEST_F(RunSessionFlow, AStumbleThatWouldCatchTheCharacterHitsItsProtectingBoardInstead)
{
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, true, false, nullptr);
    EXPECT_FALSE(Player()->stumbledMode);
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    Frames(15);
    Player()->boardProtected = true;
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    Frames(15);
    EXPECT_FALSE(Session()->hasCrashed);
    EXPECT_EQ(Player()->crashCause, 0);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
    Player()->boardProtected = false;
}

// The tutorial recovery stops the gestures, returns the character to its start lane after 0.7 s
// and ends 1 s later with the stuck check back on.
TEST_F(RunSessionFlow, TheTutorialRecoveryReturnsToTheStartLaneAndEnds)
{
    Session()->tutorialMode = true;
    Skarrow_Character_StartLaneChange(Player(), 1, 0.1f, nullptr);
    Frames(12);
    ASSERT_NE(Player()->lane, Player()->startLane);
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    EXPECT_TRUE(Session()->tutorialRecovering);
    EXPECT_FALSE(Player()->stuckCheckEnabled);
    EXPECT_EQ(Session()->currentRide, nullptr);
    const int32_t frames = FramesUntil([&] { return !Session()->tutorialRecovering; }, 300);
    EXPECT_NEAR(frames, 102, 3);
    EXPECT_TRUE(Player()->stuckCheckEnabled);
    EXPECT_EQ(Player()->lane, Player()->startLane);
    EXPECT_FALSE(Session()->hasCrashed);
}

// The run prefabs are cloned once; a destroyed first clone makes both again.
TEST_F(RunSession, TheRunPrefabsAreClonedOnceAndAgainAfterTheFirstCloneIsDestroyed)
{
    GameObject* prefabA = CreateGameObject("Run Object A", "Transform", nullptr);
    GameObject* prefabB = CreateGameObject("Run Object B", "Transform", nullptr);
    MakeRunScene();
    Session()->runPrefabA = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prefabA));
    Session()->runPrefabB = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prefabB));
    Skarrow_GameSession_InstantiateRunPrefabs(Session(), nullptr);
    Skarrow_GameSession_InstantiateRunPrefabs(Session(), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Run Object A(Clone)"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Run Object B(Clone)"), 1);
    StartRun();
    CountGameObjectsNamed("Run Object A(Clone)");
    EXPECT_EQ(CountGameObjectsNamed("Run Object A(Clone)"), 1);
    auto* first = qorv::codegen::ArrayElement<VexelEngine_Object_t*>(Session()->runObjects, 0);
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(first, nullptr);
    Skarrow_GameSession_InstantiateRunPrefabs(Session(), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Run Object A(Clone)"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Run Object B(Clone)"), 2);
}

// --- Camera effects, roofs and the backdrop ----------------------------------------------------------

TEST_F(RunSessionCamera, AShakeMovesTheCameraForAbout0Point3SecondsAndEndsAtZero)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(2);
    Skarrow_GameCamera_Shake(Camera(), nullptr);
    float largest = 0.0f;
    int32_t frames = 0;
    for (; frames < 60; ++frames)
    {
        Frames(1);
        const Vector3f offset = Camera()->shakeOffset;
        largest = std::max(largest, std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z));
        if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
            break;
    }
    EXPECT_GT(largest, 0.1f);
    EXPECT_NEAR(frames, 18, 2);
    // The shake offset moves the camera off its computed position.
    Skarrow_GameCamera_SetShakeOffset(Camera(), 600.0f, nullptr);
    const Vector3f offset = Camera()->shakeOffset;
    Skarrow_GameCamera_LateUpdate(Camera(), nullptr);
    const Vector3f moved = CameraPosition() - Camera()->position;
    EXPECT_NEAR(moved.x, offset.x, 1e-3f);
    EXPECT_NEAR(moved.y, offset.y, 1e-3f);
    Skarrow_GameCamera_ResetShakeOffset(Camera(), nullptr);
    EXPECT_EQ(Camera()->shakeOffset.y, 0.0f);
}

TEST_F(RunSessionCamera, APulseWidensToItsFactorAtTheHalfAndASecondOneIsIgnored)
{
    VexelEngine_Camera_set_fieldOfView_Wrapper(Camera()->camera, 60.0f, nullptr);
    Skarrow_GameCamera_PulseFieldOfView(Camera(), 1.0f, 1.5f, nullptr);
    EXPECT_TRUE(Camera()->fieldOfViewPulseRunning);
    Skarrow_GameCamera_PulseFieldOfView(Camera(), 0.1f, 3.0f, nullptr); // ignored
    Frames(30);
    EXPECT_NEAR(VexelEngine_Camera_get_fieldOfView_Wrapper(Camera()->camera, nullptr), 90.0f, 1.0f);
    Frames(31);
    EXPECT_FALSE(Camera()->fieldOfViewPulseRunning);
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_fieldOfView_Wrapper(Camera()->camera, nullptr), 60.0f);
    // Once it ended a new pulse starts.
    Skarrow_GameCamera_PulseFieldOfView(Camera(), 0.5f, 2.0f, nullptr);
    EXPECT_TRUE(Camera()->fieldOfViewPulseRunning);
}

TEST_F(RunSessionCamera, UnderARoofTheCameraStaysBelowTheRoofHeight)
{
    Skarrow_CameraData_t* follow = Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), nullptr, nullptr);
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(2);
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.05f);
    Player()->roofTriggers = 1;
    Player()->roofHeight = 12.0f;
    Frames(2);
    EXPECT_NEAR(CameraPosition().y, 12.0f, 0.01f);
    const Vector3f aim = Camera()->lookAtPoint;
    const Vector3f expected = Camera()->position - follow->positionOffset + follow->lookAtOffset;
    EXPECT_NEAR(aim.y, expected.y, 1e-3f);
    EXPECT_NEAR(aim.z, expected.z, 1e-3f);
    Skarrow_Character_ClearRoofColliders(Player(), nullptr);
    EXPECT_FALSE(Skarrow_Character_get_IsUnderRoof(Player(), nullptr));
    Frames(2);
    EXPECT_NEAR(CameraPosition().y, CharacterPosition().y + 33.0f, 0.05f);
}

// The reset puts the camera at the character + the running offset + 0.8 up, pitched 21.50143°,
// with the fixed record of field of view 71.
TEST_F(RunSessionCamera, TheResetPoseStandsAboveAndBehindTheCharacter)
{
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    const Vector3f expected = CharacterPosition() + Vector3f(0, 33.8f, -33.0f);
    EXPECT_NEAR(CameraPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(CameraPosition().y, expected.y, 1e-3f);
    EXPECT_NEAR(CameraPosition().z, expected.z, 1e-3f);
    ASSERT_NE(Camera()->cameraData, nullptr);
    EXPECT_EQ(Camera()->cameraData->usage, int32_t(Skarrow_CameraDataUsage_Fixed));
    EXPECT_EQ(Camera()->cameraState, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_fieldOfView_Wrapper(Camera()->camera, nullptr), 71.0f);
}

// The running ride's crash shakes the camera and ends the run through Landing.
TEST_F(RunSessionCamera, TheRunningRidesCrashShakesTheCameraAndLands)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    qorv::codegen::CallVirtual<void>(Ride(), Skarrow_Ride_OnCrashed_Slot);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Landing));
    Frames(1);
    const Vector3f offset = Camera()->shakeOffset;
    EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y) + std::fabs(offset.z), 0.0f);
}

// The running ride hears the character's stumbles and shakes the camera.
TEST_F(RunSessionCamera, AStumbleShakesTheCameraThroughTheRunningRide)
{
    Follow();
    Skarrow_GameCamera_SetCameraState(Camera(), reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr);
    Frames(1);
    Skarrow_Character_Stumble(Player(), 1, 2, 1, nullptr, true, true, nullptr);
    Frames(1);
    const Vector3f offset = Camera()->shakeOffset;
    EXPECT_GT(std::fabs(offset.x) + std::fabs(offset.y) + std::fabs(offset.z), 0.0f);
}

TEST_F(RunSession, TheBackdropIsActivatedDrawnFirstAndReachesFarWithTheFarViewOption)
{
    VexelEngine_PlayerPrefs_SetInt(Scripting::NewStringFromUTF8("FarView"), 1, nullptr);
    GameObject* plane = CreateGameObject("Backdrop", "Transform", nullptr);
    SetPosition(*plane->GetTransform(), Vector3f(5, 40, 1200));
    plane->SetActive(false);
    GameObject* camera = CreateGameObject("Backdrop Camera", "Transform", "Camera", nullptr);
    auto* backdrop = reinterpret_cast<Skarrow_CameraBackdrop_t*>(AddScript(*camera, "CameraBackdrop"));
    const int32_t backdropId = Native(reinterpret_cast<QorvObject*>(backdrop))->GetInstanceID();
    backdrop->backdrop =
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(plane->GetTransform()));
    Frames(2);
    backdrop = ManagedOf<Skarrow_CameraBackdrop_t>(backdropId);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(plane->IsActive());
    const Vector3f position = plane->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 5.0f);
    EXPECT_FLOAT_EQ(position.z, 2900.0f);
    EXPECT_FLOAT_EQ(plane->GetTransform()->GetLocalScale().x, 700.0f);
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_farClipPlane_Wrapper(backdrop->camera, nullptr), 3000.0f);
    VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Scripting::NewStringFromUTF8("FarView"), nullptr);
}

// --- Surfaces, slams and the jetpack's camera ---------------------------------------------------------

class RunSessionSurfaces : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        GetTagManager().AddTag(20101, "Ground");
        GetTagManager().AddTag(20102, "Walkway");
        GetTagManager().AddTag(20103, "CrashTop");
        GetTagManager().AddTag(20104, "CrashTopSide");
        MakeRunScene();
        GameObject* variants = CreateGameObject("Variants", "Transform", nullptr);
        Player()->variants = reinterpret_cast<Skarrow_MovementVariants_t*>(AddScript(*variants, "MovementVariants"));
        StartRun();
        Frames(2);
        // The run's start switches the variants off; the recent tops are kept only with them on.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(Player()->variants),
                                                  true, nullptr);
        // Main set 20, whose first mission (type 74, target 10) counts goal 60.
        Skarrow_MissionManager_SetCurrentSet(Skarrow_MissionManager_get_Instance(nullptr), kGoal60Set, nullptr);
    }
    // The goal-60 mission's progress.
    static int32_t Goal60()
    {
        return Skarrow_PlayerProfile_GetMissionProgress(Skarrow_PlayerProfile_get_Instance(nullptr), 0, nullptr);
    }
    static constexpr int32_t kGoal60Set = 48;
    void TearDown() override
    {
        Skarrow_TrackRoute_get_Current(nullptr)->plannerReference = nullptr;
        RunSession::TearDown();
    }
    // A box 1 high under the point, its top 1 below it, with the tag.
    GameObject* TaggedBox(const Vector3f& above, uint32_t tag)
    {
        GameObject* box = CreateGameObject("Tagged Box", "Transform", "BoxCollider", nullptr);
        box->QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 1, 4));
        SetPosition(*box->GetTransform(), above - Vector3f(0, 1.5f, 0));
        box->SetTag(tag);
        return box;
    }
    Skarrow_RunningRide_t* Running() const { return reinterpret_cast<Skarrow_RunningRide_t*>(Ride()); }
};

// While the landing probe runs, each probe interval's ray down from the character marks a crash-top
// or crash-top-side surface under it (a walkway marks nothing); a landing on the ground after one
// raises LandedAfterProbe.
TEST_F(RunSessionSurfaces, TheLandingProbeMarksCrashTopsUnderTheCharacterEachInterval)
{
    struct Case
    {
        float x;
        uint32_t tag;
        bool marked;
    } const cases[] = {{0, 20102, false}, {40, 20103, true}, {80, 20104, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        const Vector3f over(c.x, 200, 3000);
        TaggedBox(over, c.tag);
        Skarrow_Character_set_Position(Player(), over, nullptr);
        Player()->distance = 3000.0f;
        Player()->probeActive = true;
        Player()->probeHit = false;
        Player()->verticalVelocity = 5.0f;
        // Short of the next probe: no ray.
        Player()->nextProbeDistance = 3001.0f;
        Skarrow_Character_UpdateVertical(Player(), nullptr);
        EXPECT_FALSE(Player()->probeHit);
        EXPECT_FLOAT_EQ(Player()->nextProbeDistance, 3001.0f);
        Player()->nextProbeDistance = 2999.0f;
        Player()->verticalVelocity = 5.0f;
        Skarrow_Character_UpdateVertical(Player(), nullptr);
        EXPECT_EQ(Player()->probeHit, c.marked);
        EXPECT_FLOAT_EQ(Player()->nextProbeDistance, 2999.0f + Player()->probeInterval);
    }
}

// Off the ground the ground height rises to a ground-layer surface up to 50 below the character
// and a quarter of the way, less with the distance, toward one up to 50 ahead; it never falls
// while airborne, and other layers and triggers are not seen.
TEST_F(RunSessionSurfaces, AirborneGroundRaysOnlyRaiseTheGroundHeight)
{
    const Vector3f at = Skarrow_Character_get_Position(Player(), nullptr);
    const Vector3f air(at.x, 100.0f, at.z + 500.0f);
    auto box = [&](const Vector3f& centre, const Vector3f& size, int32_t layer, bool trigger)
    {
        GameObject* made = CreateGameObject("Ground Box", "Transform", "BoxCollider", nullptr);
        made->QueryComponent<BoxCollider>()->SetSize(size);
        made->QueryComponent<BoxCollider>()->SetIsTrigger(trigger);
        SetPosition(*made->GetTransform(), centre);
        made->SetLayer(layer);
        return made;
    };
    auto step = [&](float startHeight)
    {
        Skarrow_Character_set_Position(Player(), air, nullptr);
        Player()->distance = air.z;
        Player()->verticalVelocity = 0.0f;
        Player()->groundHeight = startHeight;
        Skarrow_Character_ApplyMovement(Player(), nullptr);
        return Player()->groundHeight;
    };
    // Nothing of the ground layer within reach: the height stays.
    GameObject* other = box(air - Vector3f(0, 20.5f, 0), Vector3f(10, 1, 10), 9, false);
    GameObject* trigger = box(air - Vector3f(0, 10.5f, 0), Vector3f(10, 1, 10), 8, true);
    EXPECT_FLOAT_EQ(step(3.0f), 3.0f);
    DestroyObjectImmediate(other);
    DestroyObjectImmediate(trigger);
    // A ground-layer top 30 below: the height rises to it, but not down to it from above.
    box(air - Vector3f(0, 30.5f, 0), Vector3f(10, 1, 10), 8, false);
    EXPECT_FLOAT_EQ(step(3.0f), 70.0f);
    EXPECT_FLOAT_EQ(step(80.0f), 80.0f);
    // A ground-layer face 20 ahead at the character's height: (1 - 20 / 50) x 0.25 of the way.
    box(air + Vector3f(0, 0, 25.0f), Vector3f(10, 20, 10), 8, false);
    EXPECT_NEAR(step(3.0f), 70.0f + (100.0f - 70.0f) * 0.15f, 0.01f);
}

// Two landings on one crash top count the goal twice and hold the collider once; the ground
// resets the goal; without a hit nothing changes.
TEST_F(RunSessionSurfaces, TwoLandingsOnOneCrashTopCountTheGoalTwiceAndHoldItOnce)
{
    const Vector3f over(0, 200, 3000);
    TaggedBox(over, 20103);
    Skarrow_Character_set_Position(Player(), over, nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    EXPECT_EQ(Running()->surfaceKind, 2);
    EXPECT_EQ(Goal60(), 2);
    EXPECT_EQ(Running()->recentSurfaceCount, 1);
    const Vector3f side(40, 200, 3000);
    TaggedBox(side, 20104);
    Skarrow_Character_set_Position(Player(), side, nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    EXPECT_EQ(Running()->surfaceKind, 3);
    EXPECT_EQ(Running()->recentSurfaceCount, 2);
    EXPECT_EQ(Goal60(), 3);
    const Vector3f walk(80, 200, 3000);
    TaggedBox(walk, 20102);
    Skarrow_Character_set_Position(Player(), walk, nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    EXPECT_EQ(Running()->surfaceKind, 1);
    const Vector3f ground(120, 200, 3000);
    TaggedBox(ground, 20101);
    Skarrow_Character_set_Position(Player(), ground, nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    EXPECT_EQ(Running()->surfaceKind, 0);
    EXPECT_EQ(Goal60(), 0);
    // Nothing below: nothing changes.
    Skarrow_Character_set_Position(Player(), Vector3f(1000, 200, 3000), nullptr);
    Skarrow_RunningRide_ClassifySurface(Running(), Player(), nullptr);
    EXPECT_EQ(Running()->surfaceKind, 0);
}

// More than the limit of tops drops the oldest before a new one is added.
TEST_F(RunSessionSurfaces, TheRecentTopsKeepTheLimitPlusTheNewestOne)
{
    std::vector<VexelEngine_Collider_t*> tops;
    for (int32_t i = 0; i < 8; ++i)
    {
        GameObject* box = TaggedBox(Vector3f(float(i) * 10.0f, 300, 3000), 20103);
        tops.push_back(reinterpret_cast<VexelEngine_Collider_t*>(
            Scripting::GetOrCreateManagedObject(box->QueryComponent<BoxCollider>())));
        Skarrow_RunningRide_RecordSurface(Running(), tops.back(), nullptr);
    }
    EXPECT_EQ(Running()->recentSurfaceCount, 6);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(Running()->recentSurfaces, 0), tops[2]);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(Running()->recentSurfaces, 5), tops[7]);
    EXPECT_EQ(Goal60(), 8);
}

// The running routine marks every airborne frame.
TEST_F(RunSessionSurfaces, AnAirborneFrameMarksTheSurfaceAsAir)
{
    Running()->surfaceKind = 0;
    Skarrow_Character_set_Position(Player(), Vector3f(0, 60, Player()->distance), nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, false, nullptr);
    Frames(1);
    EXPECT_EQ(Running()->surfaceKind, 4);
}

// A roll 250 above the planner's reference slams down at sqrt(2 × 250 × gravity); at 200 it keeps
// the roll's own velocity.
TEST_F(RunSessionSurfaces, ARollHighAboveThePlannersReferenceSlamsDown)
{
    GameObject* reference = CreateGameObject("Planner Reference", "Transform", nullptr);
    SetPosition(*reference->GetTransform(), Vector3f(0, -10, 0));
    Skarrow_TrackRoute_get_Current(nullptr)->plannerReference =
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(reference->GetTransform()));
    Skarrow_Character_set_Position(Player(), Vector3f(0, 240, Player()->distance), nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(Player()->isGrounded, false, nullptr);
    Skarrow_RunningRide_OnSwipe(Running(), 1, nullptr);
    EXPECT_NEAR(Player()->verticalVelocity, -std::sqrt(2.0f * 250.0f * Player()->gravity), 0.01f);
    Skarrow_Character_StopRoll(Player(), nullptr);
    Skarrow_Character_set_Position(Player(), Vector3f(0, 190, Player()->distance), nullptr);
    Skarrow_RunningRide_OnSwipe(Running(), 1, nullptr);
    EXPECT_GT(Player()->verticalVelocity, -std::sqrt(2.0f * 200.0f * Player()->gravity) + 1.0f);
}

// The take-off moves the camera from its pose to the flight pose, and rising through a roof plays
// the break once and forgets the roof.
TEST_F(RunSessionJetpack, TheTakeOffBlendsTheCameraIntoTheFlightPoseAndBreaksTheRoof)
{
    GameObject* holder = CreateGameObject("Flight Camera", "Transform", "Camera", nullptr);
    SetPosition(*holder->GetTransform(), Vector3f(0, 20, -30));
    const int32_t cameraId = Native(AddScript(*holder, "GameCamera"))->GetInstanceID();
    Frames(1);
    auto camera = [&] { return ManagedOf<Skarrow_GameCamera_t>(cameraId); };
    Player()->roofTriggers = 1;
    Player()->roofHeight = 40.0f;
    TakeOff(6);
    Frames(1);
    const Vector3f early = camera()->position;
    while (Pack()->isFlying && Height() < 40.0f)
        Frames(1);
    Frames(1);
    EXPECT_EQ(Pack()->roofBreaks, 1);
    EXPECT_FALSE(Skarrow_Character_get_IsUnderRoof(Player(), nullptr));
    for (int32_t frame = 0; frame < 120 && Height() < 94.99f; ++frame)
        Frames(1);
    Frames(2);
    const Vector3f character = Skarrow_Character_get_Position(Player(), nullptr);
    EXPECT_NEAR(camera()->position.y, character.y + 33.0f, 0.01f);
    EXPECT_NEAR(camera()->position.z, character.z - 33.0f, 0.01f);
    EXPECT_NEAR(camera()->lookAtPoint.y, character.y + 20.0f, 0.01f);
    EXPECT_GT(camera()->position.y, early.y + 50.0f);
    EXPECT_EQ(Pack()->roofBreaks, 1);
}

// FlightEndingSoon is raised on every frame its counter counts, FlightEnding on one; a second
// flight after the charges' reset announces again.
TEST_F(RunSessionJetpack, TheEndingEventsAreRaisedOnTheirFrames)
{
    SkarrowTestRecord::Calls().clear();
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_Jetpack_add_FlightEndingSoon(Pack(), recorder, nullptr);
    TakeOff(6);
    for (int32_t frame = 0; frame < 1200 && (frame == 0 || Pack()->isActive); ++frame)
        Frames(1);
    Skarrow_Jetpack_remove_FlightEndingSoon(Pack(), recorder, nullptr);
    ASSERT_FALSE(Pack()->isActive);
    EXPECT_GE(Pack()->endingSoonFrames, 2);
    EXPECT_EQ(SkarrowTestRecord::Calls().size(), std::string("run;").size() * size_t(Pack()->endingSoonFrames));
    SkarrowTestRecord::Calls().clear();
    Skarrow_Jetpack_ResetCharges(Pack(), nullptr);
    Skarrow_Jetpack_add_FlightEnding(Pack(), recorder, nullptr);
    Frames(30);
    TakeOff(6);
    for (int32_t frame = 0; frame < 1200 && (frame == 0 || Pack()->isActive); ++frame)
        Frames(1);
    Skarrow_Jetpack_remove_FlightEnding(Pack(), recorder, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;");
    SkarrowTestRecord::Calls().clear();
    EXPECT_TRUE(Skarrow_Jetpack_get_IsPowerup(Pack(), nullptr));
    EXPECT_FALSE(Skarrow_Ride_get_IsPowerup(reinterpret_cast<Skarrow_Ride_t*>(Ride()), nullptr));
}

// The widening tween runs from the camera's field of view to the running ride's plus 10 over a
// second (the last step at 1) and gives way to the running ride's when another ride takes over;
// the narrowing one ends on the running ride's plus the session's boost offset of switch B.
TEST_F(RunSessionJetpack, FieldOfViewTweensWidenByTheIncreaseAndGiveWayToAnotherRide)
{
    GameObject* follow = CreateGameObject("Follow Camera", "Transform", "Camera", nullptr);
    AddScript(*follow, "GameCamera");
    Frames(1);
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    ASSERT_NE(camera, nullptr);
    VexelEngine_Camera_t* view = Skarrow_GameCamera_get_Camera(camera, nullptr);
    ASSERT_NE(view, nullptr);
    auto fieldOfView = [&] { return VexelEngine_Camera_get_fieldOfView_Wrapper(view, nullptr); };
    VexelEngine_Camera_set_fieldOfView_Wrapper(view, 50.0f, nullptr);
    Ride()->fieldOfView = 60.0f;
    Skarrow_Jetpack_TweenFieldOfViewIn(Pack(), nullptr);
    EXPECT_NEAR(fieldOfView(), 50.0f, 0.01f);
    Frames(30);
    EXPECT_NEAR(fieldOfView(), 60.0f, 0.5f);
    Frames(31);
    EXPECT_NEAR(fieldOfView(), 70.0f, 0.01f);

    // Another ride takes over during the widening: the next step jumps to the running ride's.
    VexelEngine_Camera_set_fieldOfView_Wrapper(view, 50.0f, nullptr);
    Skarrow_Jetpack_TweenFieldOfViewIn(Pack(), nullptr);
    Frames(10);
    EXPECT_GT(fieldOfView(), 51.0f);
    GameObject* other = CreateGameObject("SecondRide", "Transform", nullptr);
    auto* second = reinterpret_cast<Skarrow_Ride_t*>(AddScript(*other, "SecondRide"));
    Session()->currentRide = second;
    Frames(1);
    EXPECT_NEAR(fieldOfView(), 60.0f, 0.01f);
    Session()->currentRide = Session()->defaultRide;
    Frames(60);

    GameObject* variants = CreateGameObject("Variants", "Transform", nullptr);
    auto* switches = reinterpret_cast<Skarrow_MovementVariants_t*>(AddScript(*variants, "MovementVariants"));
    switches->viewOffsetSwitchA = true;
    switches->viewOffsetSwitchB = true;
    Session()->boostFieldOfViewOffsetA = 3.0f;
    Session()->boostFieldOfViewOffsetB = 5.0f;
    Skarrow_Jetpack_TweenFieldOfViewOut(Pack(), nullptr);
    Frames(61);
    EXPECT_NEAR(fieldOfView(), 65.0f, 0.01f);
}

// A headstart shows three different kinds, one per lane at x -20, 0 and +20, hanging 5 above
// the flight height of its charge level (100, 110, 125) at the distance; a pickup flight only
// hides them. Fewer than three kinds cannot give three different ones: nothing is shown.
TEST_F(RunSessionJetpack, AHeadstartsLandingPickupsAreThreeDifferentKindsAtTheHeightOfItsLevel)
{
    std::vector<GameObject*> objects;
    QorvObject* first = nullptr;
    for (const char* name : {"Pickup 0", "Pickup 1", "Pickup 2"})
    {
        objects.push_back(CreateGameObject(name, "Transform", nullptr));
        if (first == nullptr)
            first = Scripting::GetOrCreateManagedObject(objects.back());
    }
    QorvArray* pickups = qorv::codegen::NewArray(first->klass, 3);
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(pickups, i) = Scripting::GetOrCreateManagedObject(objects[i]);
    Pack()->landingPickups = pickups;
    auto kinds = [](std::initializer_list<int32_t> values)
    {
        QorvArray* made = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
        int32_t i = 0;
        for (int32_t value : values)
            qorv::codegen::ArrayElement<int32_t>(made, i++) = value;
        return made;
    };
    Pack()->landingPickupKinds = kinds({4, 5, 6, 7});
    auto shown = [&]
    {
        int32_t count = 0;
        for (GameObject* object : objects)
            count += object->IsActive() ? 1 : 0;
        return count;
    };

    Pack()->isHeadstart = false;
    Skarrow_Jetpack_PlaceLandingPickups(Pack(), 900.0f, nullptr);
    EXPECT_EQ(shown(), 0);
    Pack()->isHeadstart = true;
    const struct
    {
        int32_t level;
        float height;
    } levels[] = {{0, 100.0f}, {1, 110.0f}, {2, 125.0f}};
    for (const auto& level : levels)
    {
        Pack()->chargeLevel = level.level;
        Skarrow_Jetpack_PlaceLandingPickups(Pack(), 900.0f, nullptr);
        ASSERT_EQ(shown(), 3) << level.level;
        std::vector<int32_t> drawn;
        for (int32_t lane = 0; lane < 3; ++lane)
        {
            const Vector3f at = objects[lane]->GetTransform()->GetPosition();
            EXPECT_NEAR(at.x, -20.0f + 20.0f * float(lane), 1e-3f) << level.level;
            EXPECT_NEAR(at.y, level.height, 1e-3f) << level.level;
            EXPECT_NEAR(at.z, 900.0f, 1e-3f) << level.level;
            drawn.push_back(qorv::codegen::ArrayElement<int32_t>(Pack()->shownPickupKinds, lane));
        }
        std::sort(drawn.begin(), drawn.end());
        EXPECT_TRUE(std::adjacent_find(drawn.begin(), drawn.end()) == drawn.end()) << level.level;
        EXPECT_GE(drawn.front(), 4);
        EXPECT_LE(drawn.back(), 7);
    }
    Skarrow_Jetpack_HideLandingPickups(Pack(), nullptr);
    EXPECT_EQ(shown(), 0);

    Pack()->landingPickupKinds = kinds({4, 5});
    Skarrow_Jetpack_PlaceLandingPickups(Pack(), 900.0f, nullptr);
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(m_Log.Contains("need three different kinds"));
    EXPECT_EQ(RaisedBy([this] { Skarrow_Jetpack_SetLandingPickupActive(Pack(), 3, true, nullptr); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
    Pack()->chargeLevel = 0;
    Pack()->isHeadstart = false;
    m_Log.Clear();
}

// The base ride's lane change takes the session's speed: 30 units of run, as the running ride's.
TEST_F(RunSession, TheRideBasesLaneChangeAndMoveKeepTheCharactersGround)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    auto* ride = reinterpret_cast<Skarrow_Ride_t*>(Ride());
    const int32_t lane = Player()->lane;
    Skarrow_Ride_ChangeLane(ride, 1, nullptr);
    Frames(40);
    EXPECT_EQ(Player()->lane, lane + 1);
    const float before = Height();
    Skarrow_Ride_MoveCharacterBy(ride, 0.0f, 5.0f, nullptr);
    EXPECT_NEAR(Height(), before + 5.0f, 0.5f);
    EXPECT_FLOAT_EQ(Player()->groundHeight, Height());
    Skarrow_Ride_Reset(ride, nullptr);
    ASSERT_NE(ride->cameraData, nullptr);
    EXPECT_EQ(ride->cameraData->usage, int32_t(Skarrow_CameraDataUsage_Ignore));
}

// --- Body contacts -------------------------------------------------------------------------------------

class RunSessionContacts : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        GetTagManager().AddTag(20111, "CrashTopSide");
        GetTagManager().AddTag(20112, "Roof");
        GetTagManager().AddTag(20113, "Zone1");
        MakeRunScene();
        StartRun();
        Frames(2);
        m_Body = CreateGameObject("Body", "Transform", "BoxCollider", nullptr);
        m_Body->QueryComponent<BoxCollider>()->SetSize(Vector3f(2, 2, 2));
        Player()->bodyCollider = reinterpret_cast<VexelEngine_Collider_t*>(
            Scripting::GetOrCreateManagedObject(m_Body->QueryComponent<BoxCollider>()));
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        RunSession::TearDown();
    }
    // The 2-unit body at the character, its feet at y 100 (clear of the ground), and a 20-wide
    // obstacle ahead of it from `bottom` to `top` with the tag (0 for none).
    VexelEngine_Collider_t* Obstacle(float bottom, float top, uint32_t tag = 0, float depth = 40.0f)
    {
        const Vector3f at = Skarrow_Character_get_Position(Player(), nullptr);
        SetPosition(*m_Body->GetTransform(), Vector3f(at.x, 101.0f, at.z));
        Skarrow_Character_set_Position(Player(), Vector3f(at.x, 100.0f, at.z), nullptr);
        GameObject* box = CreateGameObject("Obstacle", "Transform", "BoxCollider", nullptr);
        box->QueryComponent<BoxCollider>()->SetSize(Vector3f(20, top - bottom, depth));
        SetPosition(*box->GetTransform(), Vector3f(at.x, 100.0f + (bottom + top) * 0.5f, at.z + 1.5f + depth * 0.5f));
        if (tag != 0)
            box->SetTag(uint16_t(tag));
        return reinterpret_cast<VexelEngine_Collider_t*>(
            Scripting::GetOrCreateManagedObject(box->QueryComponent<BoxCollider>()));
    }

    GameObject* m_Body = nullptr;
};

// A top 0.2 of the body's height above its feet is a feet contact: a hop of v(8) and a stumble
// (0, 2, 2); under the curved-fall rule the hop is v(1.5).
TEST_F(RunSessionContacts, AFeetContactHopsAndStumbles)
{
    Skarrow_Character_OnBodyContactEnter(Player(), Obstacle(-10.0f, 0.4f), nullptr);
    EXPECT_NEAR(Player()->verticalVelocity, 56.57f, 0.05f);
    EXPECT_EQ(Player()->lastStumbleSource, 0);
    EXPECT_EQ(Player()->lastStumbleHorizontal, 2);
    EXPECT_EQ(Player()->lastStumbleVertical, 2);
    EXPECT_TRUE(Player()->pursuerNear);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
    // The stumble's sequence ignores contacts while it runs.
    EXPECT_TRUE(Session()->stumbling);
    Player()->verticalVelocity = 0.0f;
    Skarrow_Character_OnBodyContactEnter(Player(), Obstacle(-10.0f, 0.4f), nullptr);
    EXPECT_EQ(Player()->verticalVelocity, 0.0f);
    Session()->stumbling = false;
    Player()->forceCurvedFall = true;
    Skarrow_Character_OnBodyContactEnter(Player(), Obstacle(-10.0f, 0.4f), nullptr);
    EXPECT_NEAR(Player()->verticalVelocity, 24.49f, 0.05f);
}

// A front hit on a CrashTopSide obstacle raises the tagged hit, then the crash of type 2, which
// the session takes to Landing.
TEST_F(RunSessionContacts, ACrashTopSideHitRaisesTheTaggedHitThenCrashes)
{
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_Character_add_TaggedFrontHit(Player(), recorder, nullptr);
    Skarrow_Character_OnBodyContactEnter(Player(), Obstacle(0.5f, 1.5f, 20111), nullptr);
    Skarrow_Character_remove_TaggedFrontHit(Player(), recorder, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;");
    EXPECT_EQ(Player()->crashCause, 2);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Landing));
    EXPECT_TRUE(Session()->hasCrashed);
}

// During a flight a stumble is counted but changes nothing.
TEST_F(RunSessionContacts, AStumbleDuringTheJetpackChangesNoState)
{
    GameObject* holder = CreateGameObject("Jetpack", "Transform", nullptr);
    auto* jetpack = reinterpret_cast<Skarrow_Jetpack_t*>(AddScript(*holder, "Jetpack"));
    jetpack->isActive = true;
    Player()->pursuerNear = false;
    const int32_t stumbles = Player()->stumbles;
    Skarrow_Character_Stumble(Player(), 0, 2, 1, nullptr, false, false, nullptr);
    EXPECT_EQ(Player()->stumbles, stumbles + 1);
    EXPECT_FALSE(Player()->pursuerNear);
    EXPECT_FALSE(Session()->stumbling);
    jetpack->isActive = false;
}

// Roof volumes: the roof height is 3 below the volume's top while inside; leaving forgets it. A zone
// records its kind and the lane it was entered in.
TEST_F(RunSessionContacts, RoofsAndZonesFollowEnterAndExit)
{
    GameObject* roof = CreateGameObject("Roof Volume", "Transform", "BoxCollider", nullptr);
    roof->QueryComponent<BoxCollider>()->SetSize(Vector3f(60, 10, 60));
    roof->QueryComponent<BoxCollider>()->SetIsTrigger(true);
    SetPosition(*roof->GetTransform(), Vector3f(0, 25, 500));
    roof->SetTag(20112);
    auto* roofCollider = reinterpret_cast<VexelEngine_Collider_t*>(
        Scripting::GetOrCreateManagedObject(roof->QueryComponent<BoxCollider>()));
    Skarrow_Character_OnBodyContactEnter(Player(), roofCollider, nullptr);
    Skarrow_Character_OnBodyContactEnter(Player(), roofCollider, nullptr);
    EXPECT_TRUE(Skarrow_Character_get_IsUnderRoof(Player(), nullptr));
    EXPECT_EQ(Player()->roofTriggers, 1);
    EXPECT_FLOAT_EQ(Player()->roofHeight, 27.0f);
    Skarrow_Character_OnBodyContactExit(Player(), roofCollider, nullptr);
    EXPECT_FALSE(Skarrow_Character_get_IsUnderRoof(Player(), nullptr));

    GameObject* zone = CreateGameObject("Zone", "Transform", "BoxCollider", nullptr);
    zone->QueryComponent<BoxCollider>()->SetIsTrigger(true);
    zone->SetLayer(8);
    zone->SetTag(20113);
    auto* zoneCollider = reinterpret_cast<VexelEngine_Collider_t*>(
        Scripting::GetOrCreateManagedObject(zone->QueryComponent<BoxCollider>()));
    Skarrow_Character_OnBodyContactEnter(Player(), zoneCollider, nullptr);
    EXPECT_EQ(Player()->zoneKind, 1);
    EXPECT_EQ(Player()->zoneLane, Player()->lane);
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_Character_add_ZoneOneExited(Player(), recorder, nullptr);
    Player()->lane = Player()->zoneLane + 1;
    Skarrow_Character_OnBodyContactExit(Player(), zoneCollider, nullptr);
    Skarrow_Character_remove_ZoneOneExited(Player(), recorder, nullptr);
    // ZoneOneExited is raised on leaving a zone of the first kind in any lane.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;");
    EXPECT_EQ(Skarrow_Character_GetZoneKind(Player(), roofCollider, nullptr), 0);
}

// Leaving a zone trigger in the lane it was entered in is an obstacle event of the zone's kind
// for the run statistics; leaving it in another lane counts nothing, nor does anything while the
// run is over.
TEST_F(RunSessionContacts, ZoneExitsCountTheObstacleCountersOfTheirKind)
{
    GetTagManager().AddTag(20114, "Zone2");
    GetTagManager().AddTag(20115, "Zone3");
    struct Case
    {
        uint32_t tag;
        bool otherLane;
        int32_t type1, type2Or3, type3;
    } cases[] = {{20113, false, 1, 0, 0}, {20114, false, 0, 1, 0}, {20115, false, 0, 1, 1},
                 {20115, true, 0, 0, 0}, {20111, false, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tag << (c.otherLane ? " other lane" : ""));
        Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
        Skarrow_GameStats_ResetRun(stats, nullptr);
        GameObject* zone = CreateGameObject("Zone", "Transform", "BoxCollider", nullptr);
        zone->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        zone->SetLayer(8);
        zone->SetTag(uint16_t(c.tag));
        auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(
            Scripting::GetOrCreateManagedObject(zone->QueryComponent<BoxCollider>()));
        Skarrow_Character_OnBodyContactEnter(Player(), collider, nullptr);
        const int32_t lane = Player()->lane;
        if (c.otherLane)
            Player()->lane = lane + 1;
        Skarrow_Character_OnBodyContactExit(Player(), collider, nullptr);
        Player()->lane = lane;
        EXPECT_EQ(stats->obstacleType1, c.type1);
        EXPECT_EQ(stats->obstacleType2Or3, c.type2Or3);
        EXPECT_EQ(stats->obstacleType3, c.type3);
        DestroyObjectImmediate(zone);
    }
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Session()->hasCrashed = true;
    Skarrow_Character_CountObstacleEvent(1, nullptr);
    Session()->hasCrashed = false;
    EXPECT_EQ(stats->obstacleType1, 0);
}

// A counted stumble is a hit event of its source: a solid obstacle (0), a stumble trigger (1) or
// the track's side (2, kept across runs); an uncounted one reaches no counter.
TEST_F(RunSessionContacts, CountedStumblesCountTheHitCounterOfTheirSource)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);
    const int32_t kept = Skarrow_GameStats_get_HitType2(stats, nullptr);
    struct Case
    {
        int32_t source;
        bool skip;
        int32_t hits, type0, type1, type2;
    } cases[] = {{0, false, 1, 1, 0, 0}, {1, false, 2, 1, 1, 0}, {2, false, 3, 1, 1, 1},
                 {2, true, 3, 1, 1, 1}, {5, false, 4, 1, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << (c.skip ? " skipped" : ""));
        Session()->stumbling = false;
        Skarrow_Character_Stumble(Player(), c.source, 0, 1, nullptr, true, c.skip, nullptr);
        EXPECT_EQ(Skarrow_GameStats_get_Hits(stats, nullptr), c.hits);
        EXPECT_EQ(stats->hitType0, c.type0);
        EXPECT_EQ(stats->hitType1, c.type1);
        EXPECT_EQ(Skarrow_GameStats_get_HitType2(stats, nullptr), kept + c.type2);
    }
    Skarrow_GameStats_set_HitType2(stats, kept, nullptr);
}

// The body sensor among the character's children reports what enters it: a CrashTopSide box
// moved into it crashes the run through the character's handlers.
TEST_F(RunSession, TheBodySensorHandsItsContactsToTheCharacter)
{
    GetTagManager().AddTag(20121, "CrashTopSide");
    MakeRunScene();
    Object* native = Object::IDToPointer(m_PlayerId);
    ASSERT_NE(native, nullptr);
    GameObject& player = static_cast<Vexel::Component*>(native)->GetGameObject();
    GameObject* body = CreateGameObject("Body Sensor", "Transform", "BoxCollider", nullptr);
    body->QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 8, 4));
    body->QueryComponent<BoxCollider>()->SetIsTrigger(true);
    SetParent(*body->GetTransform(), player.GetTransform(), kSetParentKeepLocal);
    SetPosition(*body->GetTransform(), player.GetTransform()->GetPosition() + Vector3f(0, 4, 0));
    AddScript(*body, "CollisionSensor");
    Skarrow_Character_AttachBodySensor(Player(), nullptr);
    ASSERT_NE(Player()->bodySensor, nullptr);
    ASSERT_EQ(Player()->bodyCollider, reinterpret_cast<VexelEngine_Collider_t*>(
                                          Scripting::GetOrCreateManagedObject(body->QueryComponent<BoxCollider>())));
    StartRun();
    Frames(2);
    const Vector3f at = body->GetTransform()->GetPosition();
    GameObject* box = CreateGameObject("Crash Box", "Transform", "BoxCollider", "Rigidbody", nullptr);
    box->QueryComponent<BoxCollider>()->SetSize(Vector3f(20, 2, 40));
    box->SetTag(20121);
    Rigidbody* rigidbody = box->QueryComponent<Rigidbody>();
    rigidbody->SetUseGravity(false);
    const Vector3f far(at.x, at.y, at.z + 500.0f);
    SetPosition(*box->GetTransform(), far);
    rigidbody->SetPosition(far);
    GetPhysicsManager().SimulateStep();
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
    // Into the sensor, its near face just ahead of the body's centre, at the body's height.
    const Vector3f into(at.x, at.y, at.z + 20.5f);
    SetPosition(*box->GetTransform(), into);
    rigidbody->SetPosition(into);
    GetPhysicsManager().SimulateStep();
    EXPECT_EQ(Player()->crashCause, 2);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Landing));
}

TEST_F(RunSession, LaneFlagsHeightAndRecordedPositions)
{
    MakeRunScene();
    const size_t errors = m_Log.Count(kLogTypeError);
    EXPECT_EQ(Skarrow_Character_GetLaneFlag(Player(), 0, nullptr), 1);
    EXPECT_EQ(Skarrow_Character_GetLaneFlag(Player(), 1, nullptr), 2);
    EXPECT_EQ(Skarrow_Character_GetLaneFlag(Player(), 2, nullptr), 4);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors);
    EXPECT_EQ(Skarrow_Character_GetLaneFlag(Player(), 3, nullptr), 2);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors + 1);
    Skarrow_Character_set_Position(Player(), Vector3f(0, 20, 5), nullptr);
    EXPECT_FALSE(Skarrow_Character_get_IsHigh(Player(), nullptr));
    Skarrow_Character_set_Position(Player(), Vector3f(0, 20.5f, 5), nullptr);
    EXPECT_TRUE(Skarrow_Character_get_IsHigh(Player(), nullptr));
    Skarrow_Character_RecordPosition(Player(), Vector3f(1, 2, 3), nullptr);
    Skarrow_Character_RecordPosition(Player(), Vector3f(4, 5, 6), nullptr);
    Skarrow_Character_RecordPosition(Player(), Vector3f(4, 5, 6), nullptr);
    EXPECT_FLOAT_EQ(Player()->previousPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(Player()->position.x, 4.0f);
    // Removing a handler that was never added changes nothing.
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_Character_remove_QuickLaneHit(Player(), recorder, nullptr);
    EXPECT_EQ(Player()->quickLaneHit, nullptr);
}

// --- Route objects -----------------------------------------------------------------------------------

// The route manager's interactive objects reach the character's handlers: a follow clear clears the
// elevated follow, a hide hides the model and sets side mode 1, a set signal applies the route
// state (false) one frame later, an end applies it (true) unless the route screen is shown and
// leaves all but the ended event. Other components are not joined; a destroyed character leaves
// the route manager.
TEST_F(RunSession, InteractiveRouteObjectsReachTheCharacterUntilTheyEnd)
{
    GameObject* managerObject = CreateGameObject("RouteManager", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*managerObject, "RouteManager"))->GetInstanceID();
    MakeRunScene();
    auto* manager = ManagedOf<Skarrow_RouteManager_t>(managerId);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Player()->routeManager, manager);
    Object* native = Object::IDToPointer(m_PlayerId);
    ASSERT_NE(native, nullptr);
    GameObject& player = static_cast<Vexel::Component*>(native)->GetGameObject();
    GameObject* model = CreateGameObject("Model", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    SetParent(*model->GetTransform(), player.GetTransform(), kSetParentKeepLocal);

    GameObject* plain = CreateGameObject("Plain", "Transform", nullptr);
    Skarrow_RouteManager_RaiseObjectAdded(
        manager, reinterpret_cast<VexelEngine_Component_t*>(Scripting::GetOrCreateManagedObject(plain->GetTransform())),
        nullptr);
    GameObject* host = CreateGameObject("Gate", "Transform", nullptr);
    const int32_t gateId = Native(AddScript(*host, "InteractiveRouteObject"))->GetInstanceID();
    auto gate = [&] { return ManagedOf<Skarrow_InteractiveRouteObject_t>(gateId); };
    EXPECT_FALSE(Skarrow_InteractiveRouteObject_get_HasEndedHandlers(gate(), nullptr));
    Skarrow_RouteManager_RaiseObjectAdded(manager, reinterpret_cast<VexelEngine_Component_t*>(gate()), nullptr);
    EXPECT_TRUE(Skarrow_InteractiveRouteObject_get_HasEndedHandlers(gate(), nullptr));
    EXPECT_TRUE(Skarrow_InteractiveRouteObject_get_HasSignalledHandlers(gate(), nullptr));

    Player()->routeStateHook = SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr);
    SkarrowTestRecord::Calls().clear();
    Player()->elevatedFollow = true;
    Skarrow_InteractiveRouteObject_RaiseFollowCleared(gate(), nullptr);
    EXPECT_FALSE(Player()->elevatedFollow);
    Skarrow_InteractiveRouteObject_RaiseHidden(gate(), nullptr);
    EXPECT_FALSE(model->QueryComponent<MeshRenderer>()->GetEnabled());
    EXPECT_EQ(Player()->laneChangeSideMode, 1);
    Skarrow_InteractiveRouteObject_RaiseSignalled(gate(), false, nullptr);
    Skarrow_InteractiveRouteObject_RaiseSignalled(gate(), true, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 0;");
    SkarrowTestRecord::Calls().clear();

    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("RouteObjectScreen"), nullptr);
    Skarrow_InteractiveRouteObject_RaiseEnded(gate(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_ScreenController_ShowScreen(nullptr, nullptr);
    Skarrow_InteractiveRouteObject_RaiseEnded(gate(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;");
    EXPECT_TRUE(Skarrow_InteractiveRouteObject_get_HasEndedHandlers(gate(), nullptr));
    EXPECT_FALSE(Skarrow_InteractiveRouteObject_get_HasHiddenHandlers(gate(), nullptr));
    EXPECT_FALSE(Skarrow_InteractiveRouteObject_get_HasFollowClearedHandlers(gate(), nullptr));
    EXPECT_FALSE(Skarrow_InteractiveRouteObject_get_HasSignalledHandlers(gate(), nullptr));
    SkarrowTestRecord::Calls().clear();

    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(Player()), nullptr);
    EXPECT_EQ(ManagedOf<Skarrow_RouteManager_t>(managerId)->objectAdded, nullptr);
}

// A route-state hook that destroys the character at an object's end stops the end there: the
// object keeps its handlers, and raising them later reaches no character.
TEST_F(RunSession, ARouteStateHookThatDestroysTheCharacterStopsTheObjectsEnd)
{
    GameObject* managerObject = CreateGameObject("RouteManager", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*managerObject, "RouteManager"))->GetInstanceID();
    MakeRunScene();
    GameObject* host = CreateGameObject("Gate", "Transform", nullptr);
    const int32_t gateId = Native(AddScript(*host, "InteractiveRouteObject"))->GetInstanceID();
    auto gate = [&] { return ManagedOf<Skarrow_InteractiveRouteObject_t>(gateId); };
    Skarrow_RouteManager_RaiseObjectAdded(ManagedOf<Skarrow_RouteManager_t>(managerId),
                                          reinterpret_cast<VexelEngine_Component_t*>(gate()), nullptr);
    Player()->routeStateHook = SkarrowTests_RunSessionHandlers_DestroyingRouteStateHandler(nullptr);
    Doom(Player());
    Skarrow_InteractiveRouteObject_RaiseEnded(gate(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 1;destroyed;");
    EXPECT_EQ(Player(), nullptr);
    EXPECT_TRUE(Skarrow_InteractiveRouteObject_get_HasHiddenHandlers(gate(), nullptr));
    SkarrowTestRecord::Calls().clear();
    Skarrow_InteractiveRouteObject_RaiseSignalled(gate(), true, nullptr);
    Skarrow_InteractiveRouteObject_RaiseFollowCleared(gate(), nullptr);
    Frames(2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}

// A forced jump invokes the grounded hook with false half a second of game time later, once.
TEST_F(RunSession, AForcedJumpReleasesTheGroundedHookHalfASecondLater)
{
    MakeRunScene();
    StartRun();
    Player()->groundedHook = SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_Character_ForceJump(Player(), 30.0f, false, false, nullptr);
    Frames(28);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Frames(4);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 0;");
    Frames(30);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 0;");
    SkarrowTestRecord::Calls().clear();
    Player()->groundedHook = nullptr;
}

// The second ride's notices: NotifyHidden tells onEnded (false) and leaves the ride active;
// RaiseStarted and RaiseApex invoke their actions and nothing when unset; HideLandingPickup hides the
// landing pickup; StartPickupRelease makes a release routine of the ride up to the distance; the
// name marker is found in any case and not in other names.
TEST_F(RunSession, TheSecondRidesNoticesAndHelpers)
{
    MakeRunScene();
    GameObject* host = CreateGameObject("SecondRide", "Transform", nullptr);
    auto* ride = reinterpret_cast<Skarrow_SecondRide_t*>(AddScript(*host, "SecondRide"));
    SkarrowTestRecord::Calls().clear();
    Skarrow_SecondRide_RaiseStarted(ride, nullptr);
    Skarrow_SecondRide_RaiseApex(ride, nullptr);
    Skarrow_SecondRide_NotifyHidden(ride, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    ride->onStarted = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    ride->onApex = SkarrowTests_RunSessionHandlers_CrashStateRecorder(nullptr);
    ride->onEnded = SkarrowTests_RunSessionHandlers_RouteStateRecorder(nullptr);
    ride->isActive = true;
    Skarrow_SecondRide_RaiseStarted(ride, nullptr);
    Skarrow_SecondRide_RaiseApex(ride, nullptr);
    Skarrow_SecondRide_NotifyHidden(ride, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;crashed false;route 0;");
    EXPECT_TRUE(ride->isActive);
    GameObject* pickup = CreateGameObject("Landing", "Transform", nullptr);
    ride->landingPickup = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(pickup));
    Skarrow_SecondRide_HideLandingPickup(ride, nullptr);
    EXPECT_FALSE(pickup->IsActive());
    auto* release = reinterpret_cast<Skarrow_BounceReleaseRoutine_t*>(
        Skarrow_SecondRide_StartPickupRelease(ride, 1234.0f, nullptr));
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(release)->klass, GameClass("BounceReleaseRoutine"));
    EXPECT_EQ(release->ride, ride);
    EXPECT_FLOAT_EQ(release->endDistance, 1234.0f);
    struct Case
    {
        const char* name;
        bool marked;
    } const cases[] = {{"Pogo Landing", true}, {"bigPOGO", true}, {"Jetpack", false}, {"pog o", false}};
    for (const Case& c : cases)
    {
        GameObject* named = CreateGameObject(c.name, "Transform", nullptr);
        EXPECT_EQ(Skarrow_SecondRide_NameContainsMarker(
                      reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(named)), nullptr),
                  c.marked)
            << c.name;
        DestroyObjectImmediate(named);
    }
    EXPECT_FALSE(Skarrow_SecondRide_NameContainsMarker(nullptr, nullptr));
    DestroyObjectImmediate(pickup);
    DestroyObjectImmediate(host);
}

// The coin counter adds spawned and cleared coins by count; a spawned coin counts one.
TEST_F(RunSession, TheCoinCounterAddsSpawnedAndClearedCoins)
{
    auto* statics = Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"));
    Skarrow_CoinStatistics_Reset(nullptr);
    Skarrow_CoinStatistics_AddSpawned(2, nullptr);
    Skarrow_CoinStatistics_AddCleared(3, nullptr);
    Skarrow_CoinStatistics_AddCleared(0, nullptr);
    EXPECT_EQ(statics->spawned, 2);
    EXPECT_EQ(statics->cleared, 3);
    Skarrow_CoinStatistics_Reset(nullptr);
}

// A bounce made current carries the running character along its 800-long arc, as high as 95 at
// the middle, passes its apex once, and hands the character back to the default ride at its end.
TEST_F(RunSession, ABounceCarriesTheCharacterOverItsArcAndBack)
{
    MakeRunScene();
    GameObject* host = CreateGameObject("SecondRide", "Transform", nullptr);
    const int32_t rideId = Native(AddScript(*host, "SecondRide"))->GetInstanceID();
    StartRun();
    Frames(2);
    Skarrow_SecondRide_t* ride = ManagedOf<Skarrow_SecondRide_t>(rideId);
    ride->onApex = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    SkarrowTestRecord::Calls().clear();
    const float start = Player()->distance;
    Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(ride), nullptr);
    float highest = 0.0f;
    const int32_t frames = FramesUntil(
        [&]
        {
            highest = std::max(highest, Height());
            return !ManagedOf<Skarrow_SecondRide_t>(rideId)->isActive && Player()->distance > start + 10.0f;
        },
        900);
    EXPECT_LT(frames, 900);
    EXPECT_NEAR(highest, 95.0f, 3.0f);
    EXPECT_GE(Player()->distance, start + 800.0f);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;");
    EXPECT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Session()->defaultRide));
    SkarrowTestRecord::Calls().clear();
}

// The bounce takes the camera from its running pose toward the raised one: at the middle of the
// arc it stands halfway between its start offset and (0, 33, -33) from the character, looking at 20
// above the character; at the end it is back at its start height.
TEST_F(RunSession, TheBounceRaisesTheCameraAtTheMiddleOfTheArcAndLowersItAtTheEnd)
{
    MakeRunScene();
    GameObject* holder = CreateGameObject("Bounce Camera", "Transform", "Camera", nullptr);
    SetPosition(*holder->GetTransform(), Vector3f(0, 20, -30));
    const int32_t cameraId = Native(AddScript(*holder, "GameCamera"))->GetInstanceID();
    GameObject* host = CreateGameObject("SecondRide", "Transform", nullptr);
    const int32_t rideId = Native(AddScript(*host, "SecondRide"))->GetInstanceID();
    StartRun();
    Frames(2);
    auto camera = [&] { return ManagedOf<Skarrow_GameCamera_t>(cameraId); };
    auto ride = [&] { return ManagedOf<Skarrow_SecondRide_t>(rideId); };
    const Vector3f startCharacter = Skarrow_Character_get_Position(Player(), nullptr);
    const Vector3f startOffset = holder->GetTransform()->GetPosition() - startCharacter;
    const float startCameraY = camera()->position.y;
    Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(ride()), nullptr);
    ASSERT_LT(FramesUntil([&] { return ride()->apexPassed; }, 600), 600);
    const Vector3f top = Skarrow_Character_get_Position(Player(), nullptr);
    EXPECT_GT(top.y, 90.0f);
    const Vector3f half = (startOffset + Vector3f(0, 33, -33)) * 0.5f;
    EXPECT_NEAR(camera()->position.y, top.y + half.y, 1.0f);
    EXPECT_NEAR(camera()->position.z, Player()->distance + half.z, 1.0f);
    EXPECT_NEAR(camera()->lookAtPoint.y, top.y + 20.0f, 1.0f);
    float lastY = camera()->position.y;
    while (ride()->isActive)
    {
        lastY = camera()->position.y;
        Frames(1);
    }
    EXPECT_NEAR(lastY, startCameraY, 2.0f);
}

// --- The character model ---------------------------------------------------------------------------

// The character with a model: a rig child with a legacy animation whose clips carry the lists'
// default names; the clip the model plays is read through the animation component.
class RunSessionModel : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        MakeRunScene();
        Object* native = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(native, nullptr);
        GameObject& player = static_cast<Vexel::Component*>(native)->GetGameObject();
        GameObject* rig = CreateGameObject("Rig", "Transform", nullptr);
        SetParent(*rig->GetTransform(), player.GetTransform(), kSetParentKeepLocal);
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*rig, ClassID::Animation));
        ASSERT_NE(m_Animation, nullptr);
        m_Animation->m_PlayAutomatically = false;
        for (const char* name : {"run", "jump", "jumpShort", "landing", "landingSoft", "landingHard", "stop",
                                 "stumbleSideLow", "fallBegin", "roll", "jumpFollow", "fallFollow"})
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            clip->SetName(name);
            clip->m_Legacy = true;
            m_Clips.push_back(clip->GetInstanceID());
            m_Animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        }
        m_ModelId = Native(AddScript(player, "CharacterModel"))->GetInstanceID();
        Skarrow_Character_Initialize(Player(), nullptr);
        ASSERT_NE(Model()->mainPlayer, nullptr);
        ASSERT_TRUE(Skarrow_AnimationPlayer_get_HasAnimation(Model()->mainPlayer, nullptr));
    }
    void TearDown() override
    {
        for (int32_t id : m_Clips)
            if (Object* clip = Object::IDToPointer(id))
                DestroyObjectImmediate(clip);
        RunSession::TearDown();
    }
    Skarrow_CharacterModel_t* Model() const { return ManagedOf<Skarrow_CharacterModel_t>(m_ModelId); }
    // The names of the clips playing, in the animation's order.
    std::string Playing() const
    {
        std::string names;
        for (const char* name : {"run", "jump", "jumpShort", "landing", "landingSoft", "landingHard", "stop",
                                 "stumbleSideLow", "fallBegin", "roll", "jumpFollow", "fallFollow"})
            if (m_Animation->IsPlaying(name))
                names += std::string(names.empty() ? "" : " ") + name;
        return names;
    }
    static std::string Text(QorvString* text)
    {
        std::string out;
        for (int32_t i = 0; text != nullptr && i < text->length; ++i)
            out += char(text->chars[i]);
        return out;
    }

    Animation* m_Animation = nullptr;
    std::vector<int32_t> m_Clips;
    int32_t m_ModelId = 0;
};

// A jump of 0 or above half the base height (20) plays the jump list, one of 10 the short jump.
TEST_F(RunSessionModel, JumpsPickTheirListByHalfTheBaseHeight)
{
    const struct
    {
        float height;
        const char* clip;
    } cases[] = {{0.0f, "jump"}, {10.0f, "jumpShort"}, {25.0f, "jump"}};
    for (const auto& c : cases)
    {
        m_Animation->Stop();
        Skarrow_CharacterModel_OnJumped(Model(), c.height, false, nullptr);
        EXPECT_EQ(Text(Model()->currentClip), c.clip) << c.height;
        EXPECT_TRUE(m_Animation->IsPlaying(c.clip)) << c.height;
    }
    // The character's own jump reaches the model through its Jumped event.
    m_Animation->Stop();
    Skarrow_Character_TryJump(Player(), nullptr);
    EXPECT_EQ(Text(Model()->currentClip), "jump");
    Frames(1);
    EXPECT_TRUE(m_Animation->IsPlaying("jump"));
}

// -20 cross-fades the run; -40 plays the soft landing, -150 the landing, with the run queued.
TEST_F(RunSessionModel, LandingsPlayTheClipOfTheirVelocityBand)
{
    const struct
    {
        float velocity;
        const char* playing;
    } cases[] = {{-20.0f, "run"}, {-40.0f, "landingSoft"}, {-150.0f, "landing"}, {-151.0f, "landingHard"}};
    for (const auto& c : cases)
    {
        m_Animation->Stop();
        Player()->verticalVelocity = c.velocity;
        Skarrow_CharacterModel_OnLanded(Model(), Player(), nullptr);
        EXPECT_EQ(Playing(), c.playing) << c.velocity;
    }
}

// A side-of-the-track stumble with code 2 plays nothing at once: the run is only queued behind the
// playing clip. PlayRun does nothing while falling or after a stop.
TEST_F(RunSessionModel, ASideStumbleWithCode2OnlyQueuesTheRunAndPlayRunWaitsWhileFalling)
{
    m_Animation->Stop();
    Skarrow_AnimationPlayer_Play(Model()->mainPlayer, qorv::codegen::NewString("jump"), nullptr);
    Skarrow_CharacterModel_OnStumbled(Model(), 2, 2, 1, nullptr, false, nullptr);
    EXPECT_EQ(Playing(), "jump");
    Skarrow_CharacterModel_OnStumbled(Model(), 2, 0, 1, nullptr, false, nullptr);
    EXPECT_EQ(Playing(), "jump stumbleSideLow");

    m_Animation->Stop();
    Player()->isFalling = true;
    Skarrow_CharacterModel_PlayRun(Model(), nullptr);
    EXPECT_EQ(Playing(), "");
    Player()->isFalling = false;
    Skarrow_CharacterModel_OnMotionStopped(Model(), nullptr);
    EXPECT_EQ(Playing(), "stop");
    m_Animation->Stop();
    Skarrow_CharacterModel_PlayRun(Model(), nullptr);
    EXPECT_EQ(Playing(), "");
    Skarrow_CharacterModel_ResetEffects(Model(), nullptr);
    Frames(1);
    Skarrow_CharacterModel_PlayRun(Model(), nullptr);
    EXPECT_EQ(Playing(), "run");
    // The run plays at the speed ratio, or at the override while it is on.
    EXPECT_FLOAT_EQ(m_Animation->GetState("run")->GetSpeed(), Skarrow_GameSession_get_SpeedRatio(Session(), nullptr));
}

// The character's roll reaches the model: the roll clip plays until its length has passed, then
// the model ends the roll. A follow in the air plays the jump
// follow, or the fall follow after a fall's start.
TEST_F(RunSessionModel, RollsEndWithTheirClipAndAirborneFollowsPickTheirList)
{
    StartRun();
    Frames(2);
    m_Animation->Stop();
    Skarrow_Character_Roll(Player(), nullptr);
    EXPECT_TRUE(Model()->rollInProgress);
    EXPECT_TRUE(m_Animation->IsPlaying("roll"));
    const float length = m_Animation->GetState("roll")->GetLength();
    const int32_t frames = FramesUntil([&] { return !Model()->rollInProgress; }, 240);
    EXPECT_NEAR(float(frames) / 60.0f, length, 2.0f / 60.0f);
    EXPECT_FALSE(Player()->isRolling);

    m_Animation->Stop();
    Skarrow_CharacterModel_PlayAirborneFollow(Model(), nullptr);
    EXPECT_EQ(Playing(), "jumpFollow");
    m_Animation->Stop();
    Skarrow_CharacterModel_OnFallStarted(Model(), nullptr);
    EXPECT_EQ(Playing(), "fallBegin");
    Skarrow_CharacterModel_PlayAirborneFollow(Model(), nullptr);
    EXPECT_FALSE(Model()->fallingClip);
    EXPECT_TRUE(m_Animation->IsPlaying("fallFollow"));
}

// A clip event goes onto the clip while the model has its player; without one nothing is added.
TEST_F(RunSessionModel, AddClipEventAddsToTheClipThroughTheMainPlayer)
{
    auto* clip = static_cast<AnimationClip*>(Object::IDToPointer(m_Clips[1]));
    ASSERT_NE(clip, nullptr);
    auto* managedClip = reinterpret_cast<VexelEngine_AnimationClip_t*>(Scripting::GetOrCreateManagedObject(clip));
    const size_t events = clip->m_Events.size();
    Skarrow_CharacterModel_AddClipEvent(Model(), managedClip, 0.1f, qorv::codegen::NewString("OnTakeOff"), nullptr);
    EXPECT_EQ(clip->m_Events.size(), events + 1);
    Model()->mainPlayer = nullptr;
    Skarrow_CharacterModel_AddClipEvent(Model(), managedClip, 0.2f, qorv::codegen::NewString("OnTakeOff"), nullptr);
    EXPECT_EQ(clip->m_Events.size(), events + 1);
}

// The charge pulse: at 0.1 the effect pieces scale by 0.5 + 0.2 sin(0.2) (about 0.54), at 0.5 by
// |1 + 0.2 sin(1)| (about 1.17), and at 1 their renderers go off. No charge pulses the camera only:
// no clip and no pulse; one charge plays its clip with the run queued and pulses over the clip.
TEST_F(RunSessionModel, ThePulseScalesTheEffectPiecesAndNoChargePulsesOnlyTheCamera)
{
    GameObject* follow = CreateGameObject("Follow Camera", "Transform", "Camera", nullptr);
    const int32_t cameraId = Native(AddScript(*follow, "GameCamera"))->GetInstanceID();
    GameObject* piece = CreateGameObject("Effect", "Transform", "MeshRenderer", nullptr);
    QorvObject* managedPiece = Scripting::GetOrCreateManagedObject(piece->GetTransform());
    QorvArray* pieces = qorv::codegen::NewArray(managedPiece->klass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(pieces, 0) = managedPiece;
    Model()->effectPieces = pieces;
    auto scale = [&] { return piece->GetTransform()->GetLocalScale(); };
    auto rendererOn = [&] { return piece->QueryComponent<MeshRenderer>()->GetEnabled(); };
    const struct
    {
        float t;
        float scale;
    } steps[] = {{0.1f, 0.5f + 0.2f * std::sin(0.2f)}, {0.5f, 1.0f + 0.2f * std::sin(1.0f)}};
    for (const auto& step : steps)
    {
        Skarrow_CharacterModel_PulseStep(Model(), step.t, nullptr);
        EXPECT_NEAR(scale().x, step.scale, 1e-4f) << step.t;
        EXPECT_NEAR(scale().y, step.scale, 1e-4f) << step.t;
        EXPECT_NEAR(scale().z, step.scale, 1e-4f) << step.t;
        EXPECT_TRUE(rendererOn()) << step.t;
    }
    EXPECT_NEAR(steps[0].scale, 0.54f, 0.005f);
    EXPECT_NEAR(steps[1].scale, 1.17f, 0.005f);
    Skarrow_CharacterModel_PulseStep(Model(), 1.0f, nullptr);
    EXPECT_FALSE(rendererOn());
    // The effect pieces' renderers go off on their own as well.
    piece->QueryComponent<MeshRenderer>()->SetEnabled(true);
    Skarrow_CharacterModel_HideEffectRenderers(Model(), nullptr);
    EXPECT_FALSE(rendererOn());

    m_Animation->Stop();
    Skarrow_CharacterModel_OnJetpackChargesChanged(Model(), 0, nullptr);
    EXPECT_TRUE(ManagedOf<Skarrow_GameCamera_t>(cameraId)->fieldOfViewPulseRunning);
    EXPECT_EQ(Model()->pulses, 0);
    EXPECT_EQ(Playing(), "");
    EXPECT_FALSE(rendererOn());
    Frames(60);

    // A clip of half a second for list 16.
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("clip16");
    clip->m_Legacy = true;
    Vector3Curve curve;
    curve.path = "Effect";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.5f, Vector3f(0, 0, 0)));
    clip->m_PositionCurves.push_back(curve);
    clip->NotifyUsers();
    m_Clips.push_back(clip->GetInstanceID());
    Skarrow_AnimationPlayer_AddClip(Model()->mainPlayer,
                                    reinterpret_cast<VexelEngine_AnimationClip_t*>(
                                        Scripting::GetOrCreateManagedObject(clip)),
                                    qorv::codegen::NewString("clip16"), nullptr);
    Skarrow_CharacterModel_OnJetpackChargesChanged(Model(), 1, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("clip16"));
    EXPECT_EQ(Model()->pulses, 1);
    EXPECT_TRUE(rendererOn());
    Frames(15);
    EXPECT_TRUE(rendererOn());
    Frames(20);
    EXPECT_FALSE(rendererOn());
    // The last step is at 1: the envelope is 0 there, leaving |0.2 sin(2)|.
    EXPECT_NEAR(scale().x, std::fabs(0.2f * std::sin(2.0f)), 1e-4f);
}

// The swap gives each look renderer the effect material; a second start while it runs restores
// the saved materials first, so none is saved as the effect material, and the restore at the end
// of both phases puts the own material back.
TEST_F(RunSessionModel, ASecondSwapRestoresTheMaterialsFirst)
{
    auto material = [&](const char* name)
    {
        auto* made = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        made->SetName(name);
        m_Clips.push_back(made->GetInstanceID());
        return made;
    };
    Material* own = material("Own");
    Material* effect = material("Effect");
    GameObject* body = CreateGameObject("Body", "Transform", "MeshRenderer", nullptr);
    auto* renderer = body->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(own->GetInstanceID()), 0);
    QorvObject* managedRenderer = Scripting::GetOrCreateManagedObject(renderer);
    QorvArray* renderers = qorv::codegen::NewArray(managedRenderer->klass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(renderers, 0) = managedRenderer;
    Model()->lookRenderers = renderers;
    Model()->effectMaterial =
        reinterpret_cast<VexelEngine_Material_t*>(Scripting::GetOrCreateManagedObject(effect));
    auto current = [&] { return renderer->GetMaterial(0).GetInstanceID(); };

    Skarrow_CharacterModel_StartSwapEffect(Model(), 0.25f, Vector3f(0, 0, 0), 1.0f, nullptr);
    EXPECT_TRUE(Model()->effectActive);
    EXPECT_EQ(current(), effect->GetInstanceID());
    Frames(3);
    Skarrow_CharacterModel_StartSwapEffect(Model(), 0.25f, Vector3f(0, 0, 0), 1.0f, nullptr);
    EXPECT_EQ(Model()->swaps, 2);
    EXPECT_EQ(current(), effect->GetInstanceID());
    QorvArray* saved = qorv::codegen::ArrayElement<QorvArray*>(Model()->savedMaterials, 0);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Native(qorv::codegen::ArrayElement<QorvObject*>(saved, 0)), own);
    // Two phases of 15 frames each.
    Frames(35);
    EXPECT_FALSE(Model()->effectActive);
    EXPECT_EQ(current(), own->GetInstanceID());
    // Stopping while nothing runs changes nothing.
    Skarrow_CharacterModel_StopRoutinesIfBusy(Model(), nullptr);
    EXPECT_EQ(current(), own->GetInstanceID());
    // The character's lane lean starts the swap.
    Skarrow_Character_RaiseLaneLean(Player(), Vector3f(0, 0, 1), nullptr);
    EXPECT_TRUE(Model()->effectActive);
    Skarrow_CharacterModel_StopRoutinesIfBusy(Model(), nullptr);
    EXPECT_FALSE(Model()->effectActive);
    EXPECT_EQ(current(), own->GetInstanceID());
}

// Equipping the same prop again destroys only the previous piece, not the prop; a different prop
// replaces the equipped one.
TEST_F(RunSessionModel, ReequippingAPropDestroysOnlyThePreviousPiece)
{
    GameObject* prop = CreateGameObject("Prop", "Transform", nullptr);
    GameObject* other = CreateGameObject("Other Prop", "Transform", nullptr);
    GameObject* prefab = CreateGameObject("Piece", "Transform", nullptr);
    auto managed = [](GameObject* object)
    { return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(object)); };
    const int32_t propId = prop->GetInstanceID();
    const int32_t otherId = other->GetInstanceID();
    Skarrow_CharacterModel_EquipProp(Model(), managed(prop), managed(prefab), nullptr);
    Object* firstPiece = Native(reinterpret_cast<QorvObject*>(Model()->propPiece));
    ASSERT_NE(firstPiece, nullptr);
    const int32_t firstId = firstPiece->GetInstanceID();
    EXPECT_FALSE(static_cast<GameObject*>(firstPiece)->IsActive());
    Skarrow_CharacterModel_EquipProp(Model(), managed(prop), managed(prefab), nullptr);
    Frames(1);
    EXPECT_EQ(Object::IDToPointer(firstId), nullptr);
    EXPECT_NE(Object::IDToPointer(propId), nullptr);
    ASSERT_NE(Native(reinterpret_cast<QorvObject*>(Model()->propPiece)), nullptr);
    Skarrow_CharacterModel_EquipProp(Model(), managed(other), nullptr, nullptr);
    Frames(1);
    EXPECT_EQ(Object::IDToPointer(propId), nullptr);
    EXPECT_NE(Object::IDToPointer(otherId), nullptr);
    EXPECT_EQ(Model()->propPiece, nullptr);
}

// The model joins the jetpack's take-off and the second ride's apex: the take-off saves the prop
// holder's pose and its progress turns it back by the pose curve about x and stretches it by 2v
// along z; the apex cross-fades a jump follow clip and puts the prop holder away. A left model
// hears neither.
TEST_F(RunSessionModel, TheJetpacksTakeOffPosesThePropAndTheBouncesApexPlaysTheFollow)
{
    GameObject* pack = CreateGameObject("Jetpack", "Transform", nullptr);
    auto* jetpack = reinterpret_cast<Skarrow_Jetpack_t*>(AddScript(*pack, "Jetpack"));
    GameObject* bounce = CreateGameObject("SecondRide", "Transform", nullptr);
    auto* ride = reinterpret_cast<Skarrow_SecondRide_t*>(AddScript(*bounce, "SecondRide"));
    GameObject* holder = CreateGameObject("Prop Holder", "Transform", nullptr);
    SetLocalScale(*holder->GetTransform(), Vector3f(1, 2, 3));
    Model()->propHolder =
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(holder->GetTransform()));
    QorvClass* curveClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "AnimationCurve");
    ASSERT_NE(curveClass, nullptr);
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(curveClass);
    VexelEngine_AnimationCurve_ctor(curve, nullptr);
    VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 0.0f, 0.0f, nullptr);
    VexelEngine_AnimationCurve_AddKey_Single_Single_Wrapper(curve, 1.0f, 1.0f, nullptr);
    Model()->propPoseCurve = curve;
    Skarrow_CharacterModel_JoinSessionEvents(Model(), true, nullptr);
    ASSERT_EQ(Model()->lookJetpack, jetpack);
    ASSERT_EQ(Model()->lookSecondRide, ride);

    SkarrowCallbacks::SafeInvoke<void>(jetpack->onTakeOff);
    EXPECT_NEAR(Model()->savedPropScale.z, 3.0f, 1e-5f);
    SkarrowCallbacks::SafeInvoke<void>(jetpack->onTakeOffProgress, 1.0f);
    const Vector3f scale = holder->GetTransform()->GetLocalScale();
    EXPECT_NEAR(scale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scale.y, 2.0f, 1e-4f);
    EXPECT_NEAR(scale.z, 5.0f, 1e-4f);
    m_Animation->Stop();
    SkarrowCallbacks::SafeInvoke<void>(ride->onApex);
    EXPECT_EQ(Playing(), "jumpFollow");
    EXPECT_FALSE(holder->IsActive());

    Skarrow_CharacterModel_JoinSessionEvents(Model(), false, nullptr);
    EXPECT_EQ(jetpack->onTakeOffProgress, nullptr);
    EXPECT_EQ(ride->onApex, nullptr);
}

// Ride look A takes its run clips from the ride's set and cross-fades them; a pickup flight's end
// (the jetpack's onEnded with false) puts the character's own run back and plays the follow clip
// in the air. Ride look B does the same for the second ride, whose start begins it.
TEST_F(RunSessionModel, RideLooksPlayTheRidesRunClipsUntilTheRideEnds)
{
    GameObject* pack = CreateGameObject("Jetpack", "Transform", nullptr);
    auto* jetpack = reinterpret_cast<Skarrow_Jetpack_t*>(AddScript(*pack, "Jetpack"));
    GameObject* bounce = CreateGameObject("SecondRide", "Transform", nullptr);
    auto* ride = reinterpret_cast<Skarrow_SecondRide_t*>(AddScript(*bounce, "SecondRide"));
    Skarrow_CharacterModel_JoinSessionEvents(Model(), true, nullptr);
    // A set whose run clip is the fixture's "stop" clip (m_Clips[6]).
    auto setWithRun = [&](int32_t clipIndex)
    {
        auto* set = qorv::codegen::New<Skarrow_CharacterClipSet_t>(GameClass("CharacterClipSet"));
        Skarrow_CharacterClipSet_ctor(set, nullptr);
        QorvObject* clip = Scripting::GetOrCreateManagedObject(Object::IDToPointer(m_Clips[size_t(clipIndex)]));
        QorvArray* runs = qorv::codegen::NewArray(clip->klass, 1);
        qorv::codegen::ArrayElement<QorvObject*>(runs, 0) = clip;
        qorv::codegen::ArrayElement<QorvArray*>(set->clips, 0) = runs;
        return set;
    };
    Model()->rideClipSetA = setWithRun(6);
    Model()->rideClipSetB = setWithRun(5);

    m_Animation->Stop();
    SkarrowCallbacks::SafeInvoke<void>(jetpack->onTakeOff);
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "stop");
    EXPECT_EQ(Playing(), "stop");
    SkarrowCallbacks::SafeInvoke<void>(jetpack->onEnded, true); // a headstart's end keeps the look
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "stop");
    m_Animation->Stop();
    SkarrowCallbacks::SafeInvoke<void>(jetpack->onEnded, false);
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "run");
    EXPECT_EQ(Playing(), "jumpFollow");

    m_Animation->Stop();
    SkarrowCallbacks::SafeInvoke<void>(ride->onStarted);
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "landingHard");
    EXPECT_EQ(Playing(), "landingHard");
    SkarrowCallbacks::SafeInvoke<void>(ride->onEnded, false);
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "run");
}

// A special object's clip (list 43) plays at once and waits for the next fall; the special state
// on plays list 42 and clears the wait at the character's next fall, off restarts the run.
TEST_F(RunSessionModel, SpecialClipsWaitForTheNextFallAndTheStateOffRestartsTheRun)
{
    auto setList = [&](int32_t number, const char* name)
    {
        QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
        qorv::codegen::ArrayElement<QorvString*>(names, 0) = qorv::codegen::NewString(name);
        Skarrow_CharacterAnimationNames_SetList(Model()->names, number, names, nullptr);
    };
    setList(43, "roll");
    setList(42, "stop");
    m_Animation->Stop();
    Skarrow_CharacterModel_PlaySpecial(Model(), nullptr, nullptr);
    EXPECT_EQ(Text(Model()->currentClip), "roll");
    EXPECT_EQ(Playing(), "roll");
    EXPECT_TRUE(Model()->specialPending);
    m_Animation->Stop();
    Skarrow_CharacterModel_SetSpecialState(Model(), true, nullptr);
    EXPECT_EQ(Playing(), "stop");
    Skarrow_Character_RaiseFallStarted(Player(), nullptr);
    EXPECT_FALSE(Model()->specialPending);
    // The handler leaves the fall with its first call: a later fall clears nothing.
    Model()->specialPending = true;
    Skarrow_Character_RaiseFallStarted(Player(), nullptr);
    EXPECT_TRUE(Model()->specialPending);

    m_Animation->Stop();
    Skarrow_CharacterModel_SetSpecialState(Model(), false, nullptr);
    EXPECT_EQ(Playing(), "run");
    // A missing special clip plays nothing.
    setList(43, "noSuchClip");
    m_Animation->Stop();
    Skarrow_CharacterModel_PlaySpecial(Model(), nullptr, nullptr);
    EXPECT_EQ(Playing(), "");
}

// A special route object announced by the route manager reaches the model: entering plays its
// clips, leaving starts the special state (and leaves the entered callback), a set flag ends the
// state with the run, and done leaves the rest.
TEST_F(RunSessionModel, ASpecialRouteObjectPlaysItsClipsUntilItIsLeft)
{
    GameObject* managerObject = CreateGameObject("RouteManager", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*managerObject, "RouteManager"))->GetInstanceID();
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    auto* manager = ManagedOf<Skarrow_RouteManager_t>(managerId);
    ASSERT_EQ(Model()->routeManager, manager);
    QorvArray* stop = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    qorv::codegen::ArrayElement<QorvString*>(stop, 0) = qorv::codegen::NewString("stop");
    Skarrow_CharacterAnimationNames_SetList(Model()->names, 42, stop, nullptr);
    GameObject* host = CreateGameObject("Special", "Transform", nullptr);
    const int32_t specialId = Native(AddScript(*host, "SpecialRouteObject"))->GetInstanceID();
    auto special = [&] { return ManagedOf<Skarrow_SpecialRouteObject_t>(specialId); };
    QorvArray* clips = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    qorv::codegen::ArrayElement<QorvString*>(clips, 0) = qorv::codegen::NewString("roll");
    special()->specialClips = clips;
    Skarrow_RouteManager_RaiseObjectAdded(manager, reinterpret_cast<VexelEngine_Component_t*>(special()), nullptr);
    ASSERT_NE(special()->onEntered, nullptr);

    m_Animation->Stop();
    Skarrow_SpecialRouteObject_RaiseEntered(special(), nullptr);
    EXPECT_EQ(Playing(), "roll");
    EXPECT_TRUE(Model()->specialPending);
    m_Animation->Stop();
    Skarrow_SpecialRouteObject_RaiseLeft(special(), nullptr);
    EXPECT_EQ(Playing(), "stop");
    EXPECT_EQ(special()->onEntered, nullptr);
    EXPECT_EQ(special()->onLeft, nullptr);
    m_Animation->Stop();
    Skarrow_SpecialRouteObject_RaiseEntered(special(), nullptr);
    EXPECT_EQ(Playing(), "");
    Skarrow_SpecialRouteObject_RaiseFlagged(special(), false, nullptr);
    EXPECT_EQ(Playing(), "");
    Skarrow_SpecialRouteObject_RaiseFlagged(special(), true, nullptr);
    EXPECT_EQ(Playing(), "run");
    Skarrow_SpecialRouteObject_RaiseDone(special(), nullptr);
    EXPECT_EQ(special()->onDone, nullptr);
}

// The four mode-change reactions pick their list by mode; A plays behind list 18 while the
// character is not falling fast, never repeats its last name of list 19 and makes the ride effect
// once, which its end destroys.
TEST_F(RunSessionModel, ModeChangesPlayTheirListsAndAMakesTheRideEffectOnce)
{
    const struct
    {
        int32_t list;
        const char* name;
    } lists[] = {{18, "jumpShort"},  {33, "stop"},        {34, "fallBegin"},
                 {35, "roll"},       {36, "jumpFollow"},  {37, "landing"},
                 {38, "fallFollow"}, {39, "landingSoft"}, {40, "stumbleSideLow"}};
    for (const auto& entry : lists)
    {
        QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
        qorv::codegen::ArrayElement<QorvString*>(names, 0) = qorv::codegen::NewString(entry.name);
        Skarrow_CharacterAnimationNames_SetList(Model()->names, entry.list, names, nullptr);
    }
    QorvArray* ridden = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(ridden, 0) = qorv::codegen::NewString("landingSoft");
    qorv::codegen::ArrayElement<QorvString*>(ridden, 1) = qorv::codegen::NewString("landingHard");
    Skarrow_CharacterAnimationNames_SetList(Model()->names, 19, ridden, nullptr);

    using Reaction = void (*)(Skarrow_CharacterModel_t*, int32_t, const QorvMethod*);
    const struct
    {
        Reaction reaction;
        int32_t mode;
        const char* playing;
    } cases[] = {{&Skarrow_CharacterModel_OnModeChangeB, 0, "fallFollow"},
                 {&Skarrow_CharacterModel_OnModeChangeB, 1, ""},
                 {&Skarrow_CharacterModel_OnModeChangeB, 2, "stumbleSideLow"},
                 {&Skarrow_CharacterModel_OnModeChangeC, 0, "stop"},
                 {&Skarrow_CharacterModel_OnModeChangeC, 1, "roll"},
                 {&Skarrow_CharacterModel_OnModeChangeC, 2, ""},
                 {&Skarrow_CharacterModel_OnModeChangeD, 0, "fallBegin"},
                 {&Skarrow_CharacterModel_OnModeChangeD, 1, "jumpFollow"},
                 {&Skarrow_CharacterModel_OnModeChangeD, 2, ""}};
    for (const auto& c : cases)
    {
        m_Animation->Stop();
        c.reaction(Model(), c.mode, nullptr);
        EXPECT_EQ(Playing(), c.playing) << c.mode;
    }

    GameObject* effect = CreateGameObject("Ride Effect", "Transform", nullptr);
    Model()->rideEffectPrefab =
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(effect));
    m_Animation->Stop();
    Player()->verticalVelocity = 0.0f;
    Skarrow_CharacterModel_OnModeChangeA(Model(), 0, nullptr);
    EXPECT_EQ(Playing(), "jumpShort") << "the mode's clip waits behind list 18's";
    EXPECT_EQ(Text(Model()->lastModeClip), "landing");
    Player()->verticalVelocity = -50.0f;
    Model()->lastModeClip = qorv::codegen::NewString("landingSoft");
    for (int32_t i = 0; i < 5; ++i)
    {
        m_Animation->Stop();
        Skarrow_CharacterModel_OnModeChangeA(Model(), 1, nullptr);
        EXPECT_EQ(Playing(), "landingHard");
        Model()->lastModeClip = qorv::codegen::NewString("landingSoft");
    }
    m_Animation->Stop();
    Skarrow_CharacterModel_OnModeChangeA(Model(), 3, nullptr);
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(CountGameObjectsNamed("Ride Effect(Clone)"), 1);
    GameObject* made =
        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Model()->rideEffectInstance)));
    ASSERT_NE(made, nullptr);
    Object* player = Object::IDToPointer(m_PlayerId);
    EXPECT_EQ(made->GetTransform()->GetParent(),
              static_cast<Vexel::Component*>(player)->GetGameObject().GetTransform());
    Skarrow_CharacterModel_OnModeChangeAEnded(Model(), nullptr);
    EXPECT_EQ(Text(Model()->lastModeClip), "");
    Frames(1);
    EXPECT_EQ(CountGameObjectsNamed("Ride Effect(Clone)"), 0);
}

// The scene's movement variants raise the model's mode changes: the model joins their four events
// at its set-up, each reaches its reaction, the run's reset ends reaction A's ride effect, and a
// destroyed model has left them. An unknown event number is refused with an error.
TEST_F(RunSessionModel, TheVariantsModeEventsReachTheModelsReactions)
{
    const struct
    {
        int32_t list;
        const char* name;
    } lists[] = {{18, "jumpShort"}, {33, "stop"}, {34, "fallBegin"}, {35, "roll"}, {37, "landing"}, {38, "fallFollow"}};
    for (const auto& entry : lists)
    {
        QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
        qorv::codegen::ArrayElement<QorvString*>(names, 0) = qorv::codegen::NewString(entry.name);
        Skarrow_CharacterAnimationNames_SetList(Model()->names, entry.list, names, nullptr);
    }
    GameObject* holder = CreateGameObject("Variants", "Transform", nullptr);
    const int32_t variantsId = Native(AddScript(*holder, "MovementVariants"))->GetInstanceID();
    auto variants = [&] { return ManagedOf<Skarrow_MovementVariants_t>(variantsId); };
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_EQ(Model()->variants, variants());
    GameObject* effect = CreateGameObject("Ride Effect", "Transform", nullptr);
    Model()->rideEffectPrefab =
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(effect));

    const struct
    {
        int32_t event;
        int32_t mode;
        const char* playing;
    } cases[] = {{1, 0, "fallFollow"}, {1, 1, ""},   {2, 0, "stop"}, {2, 1, "roll"},
                 {3, 0, "fallBegin"},  {3, 2, ""},   {0, 3, ""},     {0, 0, "jumpShort"}};
    Player()->verticalVelocity = 0.0f;
    for (const auto& c : cases)
    {
        m_Animation->Stop();
        Skarrow_MovementVariants_RaiseModeChanged(variants(), c.event, c.mode, nullptr);
        EXPECT_EQ(Playing(), c.playing) << c.event << " " << c.mode;
    }
    EXPECT_TRUE(variants()->modeActive);
    EXPECT_EQ(Text(Model()->lastModeClip), "landing");
    EXPECT_EQ(CountGameObjectsNamed("Ride Effect(Clone)"), 1);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ(Text(Model()->lastModeClip), "");
    Frames(1);
    EXPECT_EQ(CountGameObjectsNamed("Ride Effect(Clone)"), 0);

    const size_t errors = m_Log.Count(kLogTypeError);
    m_Animation->Stop();
    Skarrow_MovementVariants_RaiseModeChanged(variants(), 4, 0, nullptr);
    Skarrow_MovementVariants_RaiseModeChanged(variants(), -1, 0, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors + 2);
    EXPECT_EQ(Playing(), "");

    // The run's start switches the variants and their mode off.
    Skarrow_MovementVariants_ResetForRun(variants(), nullptr);
    EXPECT_FALSE(variants()->modeActive);
    EXPECT_FALSE(Skarrow_CharacterModel_get_VariantsOn(Model(), nullptr));

    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(Model()), nullptr);
    ASSERT_EQ(Model(), nullptr);
    EXPECT_EQ(variants()->modeChangedA, nullptr);
    EXPECT_EQ(variants()->modeChangedD, nullptr);
    Skarrow_MovementVariants_RaiseModeChanged(variants(), 2, 1, nullptr);
    EXPECT_EQ(Playing(), "");
}

// With the variants on a jump takes one index of lists 7 and 10 and its follow in the air is the
// pair's; a fall's start plays a jump clip of the pair and its follow the pair's too; a landing
// plays list 4 whatever the velocity. With them off the follows come from lists 10 and 12.
TEST_F(RunSessionModel, WithTheVariantsOnJumpsAndFallsTakeAPairAndLandingsList4)
{
    auto setList = [&](int32_t number, std::initializer_list<const char*> texts)
    {
        QorvArray* made = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            qorv::codegen::ArrayElement<QorvString*>(made, i++) = qorv::codegen::NewString(text);
        Skarrow_CharacterAnimationNames_SetList(Model()->names, number, made, nullptr);
    };
    setList(7, {"jump", "jumpShort"});
    setList(10, {"jumpFollow", "fallFollow"});
    GameObject* holder = CreateGameObject("Variants", "Transform", nullptr);
    const int32_t variantsId = Native(AddScript(*holder, "MovementVariants"))->GetInstanceID();
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_TRUE(Skarrow_CharacterModel_get_VariantsOn(Model(), nullptr));

    std::set<std::string> jumps;
    for (int32_t i = 0; i < 24; ++i)
    {
        m_Animation->Stop();
        Skarrow_CharacterModel_OnJumped(Model(), 10.0f, false, nullptr);
        const std::string jump = Text(Model()->currentClip);
        const std::string follow = Text(Model()->pairedClip);
        jumps.insert(jump);
        EXPECT_EQ(follow, jump == "jump" ? "jumpFollow" : "fallFollow") << jump;
        EXPECT_EQ(Playing(), jump);
        Player()->isJumping = false;
        Skarrow_CharacterModel_PlayAirborneFollow(Model(), nullptr);
        EXPECT_TRUE(m_Animation->IsPlaying(follow.c_str())) << follow;
    }
    EXPECT_EQ(jumps.size(), 2u) << "both indices are drawn";

    m_Animation->Stop();
    Skarrow_CharacterModel_OnFallStarted(Model(), nullptr);
    const std::string fallClip = Text(Model()->currentClip);
    EXPECT_TRUE(fallClip == "jump" || fallClip == "jumpShort") << fallClip;
    EXPECT_EQ(Playing(), fallClip);
    const std::string fallFollow = Text(Model()->pairedClip);
    Skarrow_CharacterModel_PlayAirborneFollow(Model(), nullptr);
    EXPECT_FALSE(Model()->fallingClip);
    EXPECT_TRUE(m_Animation->IsPlaying(fallFollow.c_str())) << fallFollow;

    for (float velocity : {-20.0f, -151.0f})
    {
        m_Animation->Stop();
        Player()->verticalVelocity = velocity;
        Skarrow_CharacterModel_OnLanded(Model(), Player(), nullptr);
        EXPECT_EQ(Playing(), "landing") << velocity;
    }

    VexelEngine_Behaviour_set_enabled_Wrapper(
        reinterpret_cast<VexelEngine_Behaviour_t*>(ManagedOf<Skarrow_MovementVariants_t>(variantsId)), false,
        nullptr);
    m_Animation->Stop();
    Skarrow_CharacterModel_OnFallStarted(Model(), nullptr);
    EXPECT_EQ(Playing(), "fallBegin");
    Skarrow_CharacterModel_PlayAirborneFollow(Model(), nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("fallFollow"));
    m_Animation->Stop();
    Player()->verticalVelocity = -20.0f;
    Skarrow_CharacterModel_OnLanded(Model(), Player(), nullptr);
    EXPECT_EQ(Playing(), "run");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// An equipped prop's animation starts the main player's names with the variants on (the jump and
// the roll with the run queued behind it) and is left alone with them off.
TEST_F(RunSessionModel, WithTheVariantsOnTheSecondaryPlayerStartsTheSameClips)
{
    GameObject* prop = CreateGameObject("Prop", "Transform", nullptr);
    auto* propAnimation = static_cast<Animation*>(AddComponentUnchecked(*prop, ClassID::Animation));
    propAnimation->m_PlayAutomatically = false;
    for (int32_t id : m_Clips)
        propAnimation->m_Animations.push_back(PPtr<AnimationClip>(id));
    Skarrow_CharacterModel_EquipProp(
        Model(), reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prop)), nullptr,
        nullptr);
    ASSERT_EQ(Native(reinterpret_cast<QorvObject*>(Skarrow_AnimationPlayer_get_Animation(Model()->secondaryPlayer,
                                                                                         nullptr))),
              propAnimation);
    Skarrow_CharacterModel_OnJumped(Model(), 0.0f, false, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("jump"));
    EXPECT_FALSE(propAnimation->IsPlaying("jump")) << "the variants are off";

    GameObject* holder = CreateGameObject("Variants", "Transform", nullptr);
    AddScript(*holder, "MovementVariants");
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_TRUE(Skarrow_CharacterModel_get_VariantsOn(Model(), nullptr));
    m_Animation->Stop();
    Skarrow_CharacterModel_OnJumped(Model(), 0.0f, false, nullptr);
    EXPECT_TRUE(propAnimation->IsPlaying(Text(Model()->currentClip).c_str())) << Text(Model()->currentClip);
    propAnimation->Stop();
    m_Animation->Stop();
    Skarrow_CharacterModel_OnRolled(Model(), nullptr);
    EXPECT_EQ(Playing(), "roll");
    EXPECT_TRUE(propAnimation->IsPlaying("roll"));
    EXPECT_FALSE(propAnimation->IsPlaying("run")) << "the run waits behind the roll";
    Skarrow_CharacterModel_EndRoll(Model(), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A prop change plays list 20's clip, then the run queued on the ground or a jump follow in a jump;
// with the variants on a ride look's end plays those clips instead of the follow in the air.
TEST_F(RunSessionModel, APropChangePlaysItsClipAndTheVariantsRideLookEndsPlayIt)
{
    QorvArray* change = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    qorv::codegen::ArrayElement<QorvString*>(change, 0) = qorv::codegen::NewString("stop");
    Skarrow_CharacterAnimationNames_SetList(Model()->names, 20, change, nullptr);
    Player()->isJumping = false;
    Player()->isFalling = false;
    m_Animation->Stop();
    Skarrow_CharacterModel_OnPropChanged(Model(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Playing(), "stop") << "the run waits behind the change";
    Player()->isJumping = true;
    m_Animation->Stop();
    Skarrow_CharacterModel_PlayPropChangeClips(Model(), nullptr);
    EXPECT_EQ(Playing(), "stop jumpFollow");
    Player()->isJumping = false;

    m_Animation->Stop();
    Skarrow_CharacterModel_BeginRideLookA(Model(), nullptr);
    m_Animation->Stop();
    Skarrow_CharacterModel_EndRideLookA(Model(), nullptr);
    EXPECT_EQ(Playing(), "jumpFollow") << "the variants are off";
    GameObject* holder = CreateGameObject("Variants", "Transform", nullptr);
    AddScript(*holder, "MovementVariants");
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    Skarrow_CharacterAnimationNames_SetList(Model()->names, 20, change, nullptr);
    ASSERT_TRUE(Skarrow_CharacterModel_get_VariantsOn(Model(), nullptr));
    for (auto ride : {std::make_pair(&Skarrow_CharacterModel_BeginRideLookA, &Skarrow_CharacterModel_EndRideLookA),
                      std::make_pair(&Skarrow_CharacterModel_BeginRideLookB, &Skarrow_CharacterModel_EndRideLookB)})
    {
        ride.first(Model(), nullptr);
        m_Animation->Stop();
        ride.second(Model(), nullptr);
        EXPECT_EQ(Playing(), "stop");
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Reloading the character after the selection changed shows the other character's prefab: the
// session's ReloadCharacter makes the model again from the profile's selection, the previous model
// goes, the character's model transform is the new model's (still hidden when the character's model
// was hidden), and CharacterReloaded follows each reload.
TEST_F(RunSessionModel, ReloadingTheCharacterShowsTheNewlySelectedCharactersPrefab)
{
    ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kCharacterModelPrefabsFile)));
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_add_CharacterReloaded(Session(), SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr),
                                              nullptr);
    auto torsoWidth = [&]() -> float
    {
        auto* instance = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Model()->modelInstance)));
        if (instance == nullptr)
            return 0.0f;
        Transform* torso = FindRelativeTransformWithPath(*instance->GetTransform(), "Hips/Spine/Torso", false);
        return torso != nullptr ? torso->GetLocalScale().x : 0.0f;
    };
    ASSERT_NE(kCharacterModelPrefabs[0].torsoWidth, kCharacterModelPrefabs[1].torsoWidth);
    int32_t previousId = 0;
    int32_t reloads = 0;
    for (const ::CharacterModelPrefab& entry : {kCharacterModelPrefabs[0], kCharacterModelPrefabs[1]})
    {
        Skarrow_PlayerProfile_set_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), entry.character,
                                                    nullptr);
        Skarrow_GameSession_ReloadCharacter(Session(), nullptr);
        ++reloads;
        EXPECT_FLOAT_EQ(torsoWidth(), entry.torsoWidth) << entry.resourcePath;
        auto* instance = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Model()->modelInstance)));
        ASSERT_NE(instance, nullptr);
        EXPECT_NE(instance->GetInstanceID(), previousId);
        EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(Player()->modelTransform)), instance->GetTransform());
        auto* animation = static_cast<Animation*>(Native(reinterpret_cast<QorvObject*>(Model()->rigAnimation)));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(&animation->GetGameObject(), instance);
        Frames(1);
        if (previousId != 0)
        {
            EXPECT_EQ(Object::IDToPointer(previousId), nullptr) << "the previous model is destroyed";
        }
        previousId = instance->GetInstanceID();
        std::string expected;
        for (int32_t i = 0; i < reloads; ++i)
            expected += "run;";
        EXPECT_EQ(SkarrowTestRecord::Calls(), expected);
    }
    // A hidden character stays hidden in its new model.
    Skarrow_Character_set_ModelVisible(Player(), false, nullptr);
    Skarrow_GameSession_ReloadCharacter(Session(), nullptr);
    auto* instance = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Model()->modelInstance)));
    ASSERT_NE(instance, nullptr);
    MeshRenderer* skull =
        FindRelativeTransformWithPath(*instance->GetTransform(), "Hips/Spine/Head/Skull", false)
            ->GetGameObject()
            .QueryComponent<MeshRenderer>();
    ASSERT_NE(skull, nullptr);
    EXPECT_FALSE(skull->GetEnabled());
    SkarrowTestRecord::Calls().clear();
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The names' random choices: a one-name list gives its name even when excluded; every name excluded
// (or an empty list) gives the first name (or none) instead of drawing from nothing.
TEST_F(RunSessionModel, RandomExcludingNeverDrawsFromAnEmptyRemainder)
{
    Skarrow_CharacterAnimationNames_t* names = Model()->names;
    auto list = [](std::initializer_list<const char*> texts)
    {
        QorvArray* made = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            qorv::codegen::ArrayElement<QorvString*>(made, i++) = qorv::codegen::NewString(text);
        return made;
    };
    EXPECT_EQ(Text(Skarrow_CharacterAnimationNames_RandomExcluding(names, list({"a"}), list({"a"}), nullptr)), "a");
    EXPECT_EQ(Text(Skarrow_CharacterAnimationNames_RandomExcluding(names, list({"a", "b"}), list({"b", "a"}), nullptr)),
              "a");
    EXPECT_EQ(Skarrow_CharacterAnimationNames_RandomExcluding(names, list({}), list({"a"}), nullptr), nullptr);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(Text(Skarrow_CharacterAnimationNames_RandomOtherThan(names, list({"a", "b", "c"}),
                                                                       qorv::codegen::NewString("b"), nullptr))
                      .size(),
                  1u);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_NE(Text(Skarrow_CharacterAnimationNames_RandomOtherThan(names, list({"a", "b"}),
                                                                       qorv::codegen::NewString("b"), nullptr)),
                  "b");
    QorvArray* pair = Skarrow_CharacterAnimationNames_RandomPair(list({"a", "b"}), list({"x"}), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(pair), 2);
    EXPECT_EQ(Text(qorv::codegen::ArrayElement<QorvString*>(pair, 0)), "a");
    EXPECT_EQ(Text(qorv::codegen::ArrayElement<QorvString*>(pair, 1)), "x");
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_CharacterAnimationNames_RandomPair(list({}), list({"x"}), nullptr)), 0);
    // Every list starts with its default name.
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 3, nullptr)), "run");
    EXPECT_EQ(Text(Skarrow_CharacterModel_PickName(Model(), 9, nullptr)), "clip9");
    EXPECT_EQ(Skarrow_CharacterAnimationNames_GetList(names, 45, nullptr), nullptr);
}

// A destroyed model has left the character's events: a jump and a stop play nothing; its
// reactions called on the destroyed model do nothing either.
TEST_F(RunSessionModel, ADestroyedModelLeavesTheCharactersEvents)
{
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(Model()), nullptr);
    EXPECT_EQ(Model(), nullptr);
    m_Animation->Stop();
    Skarrow_Character_TryJump(Player(), nullptr);
    Skarrow_Character_StopMotion(Player(), nullptr);
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(Player()->jumped, nullptr);
}

// A MotionStopped handler ahead of the model's that destroys the model: the raise goes on with the
// list it read, and the model's reaction finds the model gone and plays nothing.
TEST_F(RunSessionModel, AStopHandlerThatDestroysTheModelStopsItsReaction)
{
    auto* model = Model();
    Player()->motionStopped = nullptr;
    Skarrow_Character_add_MotionStopped(Player(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr), nullptr);
    Skarrow_CharacterModel_OnDestroy(model, nullptr);
    Skarrow_CharacterModel_Initialize(model, nullptr);
    Doom(model);
    m_Animation->Stop();
    Skarrow_Character_StopMotion(Player(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Model(), nullptr);
    EXPECT_EQ(Playing(), "");
    SkarrowTestRecord::Calls().clear();
}

// --- The model's reactions outside the character's events ------------------------------------------

// The model with two more clips: the pull to the camera (list 24) and the coin magnet's layer clip.
class RunSessionModelActions : public RunSessionModel
{
protected:
    void SetUp() override
    {
        RunSessionModel::SetUp();
        for (const char* name : {"pullToCamera", "magnetLayer"})
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            clip->SetName(name);
            clip->m_Legacy = true;
            m_Clips.push_back(clip->GetInstanceID());
            m_Animation->AddClip(clip, name);
        }
    }
};

// The jump at the base height picks the jump list as a jump above half of it does; the plain jump
// clip always does. The restart with a jump clears the stop, stops every other clip and plays the
// jump clip alone; with the scene's coin magnet on, its layer clip plays beside it.
TEST_F(RunSessionModelActions, TheJumpClipsAndTheRestartWithAJumpClip)
{
    m_Animation->Stop();
    Skarrow_CharacterModel_PlayJumpAtBaseHeight(Model(), nullptr);
    EXPECT_EQ(Text(Model()->currentClip), "jump");
    EXPECT_TRUE(m_Animation->IsPlaying("jump"));
    m_Animation->Stop();
    Skarrow_CharacterModel_PlayJumpClip(Model(), nullptr);
    EXPECT_EQ(Text(Model()->currentClip), "jump");
    EXPECT_TRUE(m_Animation->IsPlaying("jump"));

    Skarrow_CharacterModel_OnMotionStopped(Model(), nullptr);
    ASSERT_TRUE(Model()->stopped);
    EXPECT_TRUE(m_Animation->IsPlaying("stop"));
    Skarrow_CharacterModel_RestartWithJumpClip(Model(), nullptr);
    EXPECT_FALSE(Model()->stopped);
    EXPECT_EQ(Playing(), "jump");
    EXPECT_FALSE(m_Animation->IsPlaying("magnetLayer"));

    GameObject* magnetObject = CreateGameObject("Magnet", "Transform", nullptr);
    auto* magnet = reinterpret_cast<Skarrow_MagnetCollector_t*>(AddScript(*magnetObject, "MagnetCollector"));
    Skarrow_MagnetCollector_AddRequester(magnet, 1, nullptr);
    ASSERT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    Skarrow_CharacterModel_RestartWithJumpClip(Model(), nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("jump"));
    EXPECT_TRUE(m_Animation->IsPlaying("magnetLayer"));
    EXPECT_TRUE(m_Animation->GetState("magnetLayer")->GetEnabled());
}

// The pull to the camera plays its clip and slides the character over half a second from where it
// stood to 33 below the camera at the camera's x, keeping its own z.
TEST_F(RunSessionModelActions, ThePullToCameraSlidesTheCharacterUnderTheCameraInHalfASecond)
{
    GameObject* cameraObject = CreateGameObject("Follow Camera", "Transform", "Camera", nullptr);
    auto* camera = reinterpret_cast<Skarrow_GameCamera_t*>(AddScript(*cameraObject, "GameCamera"));
    ASSERT_EQ(Skarrow_GameCamera_get_Instance(nullptr), camera);
    Skarrow_GameCamera_set_Position(camera, Vector3f(12, 60, -40), nullptr);
    Skarrow_Character_set_Position(Player(), Vector3f(-20, 1, 300), nullptr);
    m_Animation->Stop();
    Skarrow_CharacterModel_PlayPullToCamera(Model(), nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("pullToCamera"));
    EXPECT_EQ(Model()->pullTarget, Vector3f(12, 27, 300));
    EXPECT_EQ(Model()->pullStart, Vector3f(-20, 1, 300));
    // Halfway the character is between the two; after half a second it stands at the target.
    Skarrow_CharacterModel_PullToCameraStep(Model(), 0.5f, nullptr);
    EXPECT_EQ(Skarrow_Character_get_Position(Player(), nullptr), Vector3f(-4, 14, 300));
    Frames(33);
    const Vector3f end = Skarrow_Character_get_Position(Player(), nullptr);
    EXPECT_NEAR(end.x, 12.0f, 1e-3f);
    EXPECT_NEAR(end.z, 300.0f, 1e-3f);
}

// The run's restart refreshes the lists and plays the run with the variants off; the prop holder
// switch hides the holder's object; the special state's false reaction ends the special state.
TEST_F(RunSessionModelActions, RestartRunHidePropHolderAndTheSpecialStateReaction)
{
    Frames(1);
    m_Animation->Stop();
    Skarrow_CharacterModel_RestartRun(Model(), nullptr);
    EXPECT_EQ(Playing(), "run");

    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    Model()->propHolder = ManagedOf<VexelEngine_Transform_t>(holder->GetTransform()->GetInstanceID());
    Skarrow_CharacterModel_HidePropHolder(Model(), nullptr);
    EXPECT_FALSE(holder->IsActive());

    Model()->specialPending = true;
    m_Animation->Stop();
    Skarrow_CharacterModel_OnSpecialStateChanged(Model(), true, nullptr);
    EXPECT_EQ(Playing(), "");
    Skarrow_CharacterModel_OnSpecialStateChanged(Model(), false, nullptr);
    EXPECT_EQ(Playing(), "run");
}

// The set-up makes the attachment under the character, inactive, its clip state held (speed 0) with
// weight 1, and a prop holder in the scene's container of kind 2 when the model has none; a second
// call makes neither again.
TEST_F(RunSessionModelActions, InstantiateAttachmentsMakesTheAttachmentAndThePropHolderOnce)
{
    GameObject* attachmentPrefab = CreateGameObject("Attachment", "Transform", nullptr);
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*attachmentPrefab, ClassID::Animation));
    animation->m_PlayAutomatically = false;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("attachment");
    clip->m_Legacy = true;
    m_Clips.push_back(clip->GetInstanceID());
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    GameObject* holderPrefab = CreateGameObject("PropHolder", "Transform", nullptr);
    Model()->attachmentPrefab = ManagedOf<VexelEngine_GameObject_t>(attachmentPrefab->GetInstanceID());
    Model()->propHolderPrefab = ManagedOf<VexelEngine_GameObject_t>(holderPrefab->GetInstanceID());
    Model()->propHolder = nullptr;

    Skarrow_CharacterModel_InstantiateAttachments(Model(), nullptr);
    ASSERT_NE(Model()->attachment, nullptr);
    GameObject* made = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Model()->attachment)));
    EXPECT_FALSE(made->IsActive());
    GameObject& player = static_cast<Vexel::Component*>(Object::IDToPointer(m_PlayerId))->GetGameObject();
    EXPECT_EQ(made->GetTransform()->GetParent(), player.GetTransform());
    ASSERT_NE(Model()->attachmentState, nullptr);
    AnimationState* state = made->QueryComponent<Animation>()->GetState("attachment");
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(state->GetSpeed(), 0.0f);
    ASSERT_NE(Model()->propHolder, nullptr);
    Transform* holder = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(Model()->propHolder)));
    ASSERT_NE(holder->GetParent(), nullptr);
    EXPECT_EQ(std::string(holder->GetParent()->GetGameObject().GetName()), "Container 2");

    auto* attachment = Model()->attachment;
    Skarrow_CharacterModel_InstantiateAttachments(Model(), nullptr);
    EXPECT_EQ(Model()->attachment, attachment);
    EXPECT_EQ(CountGameObjectsNamed("Attachment(Clone)"), 1);
    EXPECT_EQ(CountGameObjectsNamed("PropHolder(Clone)"), 1);
}

// --- The character's motion events ------------------------------------------------------------------

// A jump raises Jumped with the base height, its descent FallStarted and the touchdown Landed; a
// roll Rolled, a stop MotionStopped, a forced jump Jumped only when asked, a lane change
// LaneChangeStarted with its direction.
TEST_F(RunSession, TheCharactersMotionEventsAreRaisedAtTheirSteps)
{
    MakeRunScene();
    StartRun();
    Frames(5);
    Skarrow_Character_add_Jumped(Player(), SkarrowTests_RunSessionHandlers_JumpedRecorder(nullptr), nullptr);
    Skarrow_Character_add_Landed(Player(), SkarrowTests_RunSessionHandlers_LandedRecorder(nullptr), nullptr);
    Skarrow_Character_add_LaneChangeStarted(Player(), SkarrowTests_RunSessionHandlers_LaneChangeRecorder(nullptr),
                                            nullptr);
    Skarrow_Character_add_MotionStopped(Player(), SkarrowTests_RunSessionHandlers_MotionRecorder(0, nullptr), nullptr);
    Skarrow_Character_add_Rolled(Player(), SkarrowTests_RunSessionHandlers_MotionRecorder(1, nullptr), nullptr);
    Skarrow_Character_add_FallStarted(Player(), SkarrowTests_RunSessionHandlers_MotionRecorder(2, nullptr), nullptr);
    // Removing a handler that was never added changes nothing.
    Skarrow_Character_remove_Rolled(Player(), SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_Character_TryJump(Player(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "jumped 20.0 0;");
    FramesUntil([&] { return SkarrowTestRecord::Calls().find("landed;") != std::string::npos; }, 120);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "jumped 20.0 0;fall;landed;");
    SkarrowTestRecord::Calls().clear();
    Skarrow_Character_Roll(Player(), nullptr);
    Skarrow_Character_StopMotion(Player(), nullptr);
    Skarrow_Character_ForceJump(Player(), 30.0f, true, true, nullptr);
    Skarrow_Character_ForceJump(Player(), 30.0f, true, false, nullptr);
    Skarrow_Character_ChangeLane(Player(), 1, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "rolled;stopped;jumped 30.0 1;lane 1;");
    SkarrowTestRecord::Calls().clear();
}

// The return raises its start with the duration and its end; when the run stops during it, the
// routine stops there with the controller enabled and hits counted again.
TEST_F(RunSession, TheReturnRaisesItsEventsAndAStoppedRunEndsIt)
{
    MakeRunScene();
    StartRun();
    Session()->speedHeld = true;
    Session()->speed = 0.0f;
    Skarrow_Character_add_ReturnStarted(Player(), SkarrowTests_RunSessionHandlers_ReturnStartedRecorder(nullptr),
                                        nullptr);
    Skarrow_Character_add_ReturnEnded(Player(), SkarrowTests_RunSessionHandlers_MotionRecorder(3, nullptr), nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_Character_ReturnToStartLane(Player(), 0.5f, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "return 0.5;");
    Frames(40);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "return 0.5;returned;");
    SkarrowTestRecord::Calls().clear();
    Skarrow_Character_ReturnToStartLane(Player(), 1.0f, nullptr);
    Frames(5);
    EXPECT_TRUE(Player()->isRepositioning);
    Skarrow_Character_OnRunningChanged(Player(), false, nullptr);
    EXPECT_FALSE(Player()->isRepositioning);
    EXPECT_FALSE(Player()->ignoreHits);
    ASSERT_NE(PlayerController(), nullptr);
    EXPECT_TRUE(PlayerController()->GetEnabled());
    Frames(70);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "return 1.0;");
    SkarrowTestRecord::Calls().clear();
}

TEST_F(RunSession, AMotionStoppedHandlerThatDestroysTheCharacterEndsTheStop)
{
    MakeRunScene();
    StartRun();
    Skarrow_Character_add_MotionStopped(Player(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr), nullptr);
    Doom(Player());
    Skarrow_Character_StopMotion(Player(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Player(), nullptr);
    Frames(3); // the session goes on without its character
    ASSERT_NE(Session(), nullptr);
    SkarrowTestRecord::Calls().clear();
}

// --- Coins ---------------------------------------------------------------------------------------------

class RunSessionCoins : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        Skarrow_CoinStatistics_Reset(nullptr);
        MakeRunScene();
        GameObject* manager = CreateGameObject("CoinManager", "Transform", nullptr);
        m_ManagerId = Native(AddScript(*manager, "CoinManager"))->GetInstanceID();
        StartRun();
        Frames(2);
        // The character stands still, so the reference distance is fixed.
        Session()->speedHeld = true;
        Session()->speed = 0.0f;
        Frames(1);
    }
    void TearDown() override
    {
        Skarrow_CoinStatistics_Reset(nullptr);
        Skarrow_RunProfile_set_DoubleCoins(false, nullptr);
        Skarrow_CoinBooster_ClearActive(nullptr);
        RunSession::TearDown();
    }
    Skarrow_CoinManager_t* Manager() const { return ManagedOf<Skarrow_CoinManager_t>(m_ManagerId); }
    static Skarrow_CoinStatistics_StaticFields* Statistics()
    {
        return Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"));
    }
    // A live coin `ahead` units ahead of the character (negative: behind), placed in the scene and
    // activated as a spawn activates it.
    Skarrow_Coin_t* CoinAt(float ahead)
    {
        GameObject* object = CreateGameObject("Coin", "Transform", "BoxCollider", nullptr);
        object->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        SetPosition(*object->GetTransform(), Vector3f(0, 5, Player()->distance + ahead));
        auto* coin = reinterpret_cast<Skarrow_Coin_t*>(AddScript(*object, "Coin"));
        Skarrow_Coin_Init(coin, nullptr);
        Skarrow_Coin_Activate(coin, nullptr);
        return coin;
    }

    int32_t m_ManagerId = 0;
};

TEST_F(RunSessionCoins, ACoinTenBehindLeavesAndOne9Point99BehindStays)
{
    Skarrow_Coin_t* stays = CoinAt(-9.99f);
    Skarrow_Coin_t* leaves = CoinAt(-10.0f);
    ASSERT_NE(stays, nullptr);
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(Manager()->activeCount, 2);
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_TRUE(stays->isSpawned);
    EXPECT_FALSE(leaves->isSpawned);
    EXPECT_TRUE(Skarrow_CoinManager_IsActive(Manager(), stays, nullptr));
    EXPECT_FALSE(Skarrow_CoinManager_IsActive(Manager(), leaves, nullptr));
    // Deactivating twice, or activating a live coin, changes nothing.
    Skarrow_Coin_Deactivate(leaves, nullptr);
    Skarrow_Coin_Activate(stays, nullptr);
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_EQ(Manager()->activeCount, 1);
}

TEST_F(RunSessionCoins, OnTheLowestTierACoin751AheadStaysHiddenAndOneAt750Shows)
{
    Manager()->revealByDistance = true;
    Skarrow_Coin_t* far = CoinAt(751.0f);
    Skarrow_Coin_t* near = CoinAt(750.0f);
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_FALSE(far->visible);
    EXPECT_TRUE(near->visible);
    Manager()->revealByDistance = false;
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_TRUE(far->visible);
}

// Both doubling flags (the profile's doubler and the coin booster): 4 coins, the counters once; the
// event once per coin; a magnet-pulled coin is a magnet coin and a touched one is not. The run
// statistics count the same.
TEST_F(RunSessionCoins, CollectedCoinsCountOnceAndMagnetCoinsApart)
{
    Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
    Skarrow_CoinBooster_Announce(nullptr); // the coin booster runs
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t runCoins = Skarrow_GameStats_get_RunCoins(stats, nullptr);
    SkarrowTestRecord::Calls().clear();
    System_Action_t* recorder = SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr);
    Skarrow_CoinManager_add_CoinCollected(Manager(), recorder, nullptr);
    Skarrow_Coin_t* touched = CoinAt(30.0f);
    Skarrow_Coin_Collect(touched, nullptr);
    Skarrow_Coin_Collect(touched, nullptr); // no longer live: not counted again
    EXPECT_EQ(Statistics()->coins, 4);
    EXPECT_EQ(Statistics()->collected, 1);
    EXPECT_EQ(Statistics()->lane0 + Statistics()->lane1 + Statistics()->lane2, 1);
    EXPECT_EQ(Statistics()->magnetCoins, 0);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), runCoins + 4);
    EXPECT_EQ(stats->coinValue, 4);
    Skarrow_Coin_t* pulled = CoinAt(60.0f);
    Skarrow_Coin_StartMagnetPull(pulled, 600.0f, nullptr);
    const int32_t frames = FramesUntil([&] { return !pulled->isSpawned; }, 120);
    Skarrow_CoinManager_remove_CoinCollected(Manager(), recorder, nullptr);
    EXPECT_LT(frames, 120);
    EXPECT_EQ(Statistics()->magnetCoins, 1);
    EXPECT_EQ(Statistics()->collected, 2);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), runCoins + 8);
    EXPECT_EQ(Skarrow_GameStats_get_CollectorCoins(stats, nullptr), 1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;run;");
    SkarrowTestRecord::Calls().clear();
}

TEST_F(RunSessionCoins, DespawnAllLeavesNoActiveCoinAfterTheNextUpdate)
{
    for (int32_t i = 0; i < 5; ++i)
        CoinAt(40.0f + float(i) * 30.0f);
    EXPECT_EQ(Manager()->activeCount, 5);
    Skarrow_CoinManager_DespawnAll(Manager(), nullptr);
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_EQ(Manager()->activeCount, 0);
}

// --- Handlers that destroy what raised them ------------------------------------------------------------

TEST_F(RunSessionJetpack, AnEndingHandlerThatDestroysTheJetpackEndsTheFlight)
{
    Skarrow_Jetpack_add_FlightEndingSoon(Pack(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr), nullptr);
    Doom(Pack());
    TakeOff(6);
    for (int32_t frame = 0; frame < 600 && Pack() != nullptr; ++frame)
        Frames(1);
    EXPECT_EQ(Pack(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    Frames(10); // the session goes on without its ride
    ASSERT_NE(Session(), nullptr);
    SkarrowTestRecord::Calls().clear();
}

TEST_F(RunSessionContacts, ATaggedHitHandlerThatDestroysTheCharacterStopsBeforeTheCrash)
{
    Skarrow_Character_add_TaggedFrontHit(Player(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr), nullptr);
    VexelEngine_Collider_t* box = Obstacle(0.5f, 1.5f, 20111);
    Doom(Player());
    Skarrow_Character_OnBodyContactEnter(Player(), box, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Player(), nullptr);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
}

TEST_F(RunSessionCoins, ACollectHandlerThatDestroysTheCoinLeavesTheSetConsistent)
{
    Skarrow_Coin_t* coin = CoinAt(30.0f);
    Skarrow_CoinManager_add_CoinCollected(Manager(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr),
                                          nullptr);
    Doom(coin);
    Skarrow_Coin_Collect(coin, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Statistics()->collected, 1);
    Skarrow_CoinManager_Update(Manager(), nullptr);
    EXPECT_EQ(Manager()->activeCount, 0);
    Frames(2);
    SkarrowTestRecord::Calls().clear();
}
// --- Coin rows ----------------------------------------------------------------------------------------

// Rows along a straight path drawn 90 long (two control points), 100 ahead of the standing
// character, with their coins taken from the pool through the coin manager's prefab.
class RunSessionCoinRows : public RunSessionCoins
{
protected:
    void SetUp() override
    {
        RunSessionCoins::SetUp();
        GameObject* pack = CreateGameObject("Jetpack", "Transform", nullptr);
        m_JetpackId = Native(AddScript(*pack, "Jetpack"))->GetInstanceID();
        GameObject* prefab = CreateGameObject("CoinPrefab", "Transform", "BoxCollider", nullptr);
        prefab->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        prefab->SetActive(false);
        AddScript(*prefab, "Coin");
        Manager()->coinPrefab =
            reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(prefab->GetTransform()));
        Session()->targetSpeed = 110.0f;
    }
    Skarrow_Jetpack_t* Pack() const { return ManagedOf<Skarrow_Jetpack_t>(m_JetpackId); }
    Skarrow_CoinCurve_t* Curve() const { return ManagedOf<Skarrow_CoinCurve_t>(m_RowId); }
    // The row is made inactive, set up, then activated: its activation begins the build.
    Skarrow_CoinCurve_t* MakeRow(int32_t kind, int32_t scaleMode, int32_t skipIndex, float y = 5.0f,
                                 float ahead = 100.0f)
    {
        GameObject* row = CreateGameObject("Row", "Transform", nullptr);
        row->SetActive(false);
        SetPosition(*row->GetTransform(), Vector3f(0, y, Player()->distance + ahead));
        GameObject* path = CreateGameObject("Path", "Transform", nullptr);
        SetParent(*path->GetTransform(), row->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*path->GetTransform(), Vector3f(0, 0, 0));
        AddScript(*path, "CurvePath");
        const float times[2] = {0.0f, 1.0f};
        for (int32_t i = 0; i < 2; ++i)
        {
            GameObject* point = CreateGameObject(i == 0 ? "P0" : "P1", "Transform", nullptr);
            SetParent(*point->GetTransform(), path->GetTransform(), kSetParentKeepLocal);
            SetLocalPosition(*point->GetTransform(), Vector3f(0, 0, 90.0f * times[i]));
            auto* control = reinterpret_cast<Skarrow_CurveControlPoint_t*>(AddScript(*point, "CurveControlPoint"));
            control->time = times[i];
            control->smoothTangents = false;
        }
        auto* curve = reinterpret_cast<Skarrow_CoinCurve_t*>(AddScript(*row, "CoinCurve"));
        curve->kind = kind;
        curve->scaleMode = scaleMode;
        curve->skipIndex = skipIndex;
        m_RowId = Native(reinterpret_cast<QorvObject*>(curve))->GetInstanceID();
        m_RowZ = Player()->distance + ahead;
        row->SetActive(true);
        return Curve();
    }
    // The z of each coin of the row relative to the row, in build order.
    std::vector<float> RowCoinZ() const
    {
        std::vector<float> offsets;
        Skarrow_CoinCurve_t* curve = Curve();
        for (int32_t i = 0; curve != nullptr && i < curve->coinCount; ++i)
        {
            auto* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(curve->coins, i);
            offsets.push_back(std::round(VexelEngine_Transform_get_position(
                                             VexelEngine_Component_get_transform_Wrapper(
                                                 reinterpret_cast<VexelEngine_Component_t*>(coin), nullptr),
                                             nullptr)
                                             .z -
                                         m_RowZ));
        }
        return offsets;
    }

    int32_t m_JetpackId = 0;
    int32_t m_RowId = 0;
    float m_RowZ = 0.0f;
};

// A 90-long row: straight 4 coins, a jump curve 7; a length scaled at 220 holds 7 straight coins,
// length and spacing scaled keep 4.
TEST_F(RunSessionCoinRows, TheCoinCountFollowsKindScaleModeAndSpeed)
{
    struct Case
    {
        int32_t kind;
        int32_t scaleMode;
        float speed;
        int32_t coins;
        float lastZ;
    };
    const Case cases[] = {{1, 0, 110.0f, 4, 90.0f}, {0, 0, 110.0f, 7, 90.0f}, {1, 0, 220.0f, 4, 90.0f},
                          {1, 1, 220.0f, 7, 180.0f}, {1, 2, 220.0f, 4, 180.0f}};
    for (const Case& c : cases)
    {
        Session()->targetSpeed = c.speed;
        Skarrow_CoinCurve_t* curve = MakeRow(c.kind, c.scaleMode, -1);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(Skarrow_CoinCurve_GetCoinCount(curve, c.speed, nullptr), c.coins);
        EXPECT_TRUE(curve->building);
        // One coin per frame.
        Frames(1);
        ASSERT_EQ(Curve()->coinCount, 1);
        Frames(c.coins + 1);
        ASSERT_NE(Curve(), nullptr);
        ASSERT_EQ(Curve()->coinCount, c.coins) << c.kind << " " << c.scaleMode << " " << c.speed;
        EXPECT_TRUE(Curve()->built);
        EXPECT_FALSE(Curve()->building);
        EXPECT_FLOAT_EQ(RowCoinZ().back(), c.lastZ);
        Skarrow_CoinManager_DespawnAll(Manager(), nullptr);
        EXPECT_EQ(Curve()->coinCount, 0);
        EXPECT_FALSE(Curve()->built);
    }
}

// Index 1 gets no coin; a rescale to 220 keeps the three coins at the indices they were built at,
// spread over the 180-long row.
TEST_F(RunSessionCoinRows, ASkippedIndexGetsNoCoinAndARescaleKeepsTheBuiltIndices)
{
    MakeRow(1, 1, 1);
    Frames(6);
    EXPECT_EQ(RowCoinZ(), (std::vector<float>{0.0f, 60.0f, 90.0f}));
    EXPECT_EQ(Curve()->coinTotal, 4);
    EXPECT_EQ(Skarrow_CoinCurve_GetSpawnedCount(Curve(), 110.0f, nullptr), 3);
    Skarrow_GameSession_set_Speed(Session(), 220.0f, nullptr);
    Skarrow_GameSession_SetSpeedRaw(Session(), 0.0f, nullptr);
    EXPECT_EQ(RowCoinZ(), (std::vector<float>{0.0f, 120.0f, 180.0f}));
    EXPECT_EQ(Curve()->coinCount, 3);
}

TEST_F(RunSessionCoinRows, CollectingTheFirstCoinOfARowBeingBuiltStopsTheBuild)
{
    MakeRow(0, 0, -1);
    Frames(2);
    ASSERT_EQ(Curve()->coinCount, 2);
    Skarrow_Coin_Collect(qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Curve()->coins, 0), nullptr);
    EXPECT_FALSE(Curve()->building);
    Frames(8);
    EXPECT_EQ(RowCoinZ(), (std::vector<float>{15.0f}));
    EXPECT_FALSE(Curve()->built);
    EXPECT_EQ(Statistics()->collected, 1);
}

// Under a flight a row before the landing builds nothing and one beyond it builds; a high row goes
// away when the jetpack starts.
TEST_F(RunSessionCoinRows, TheJetpackHoldsBackRowsBeforeItsLandingAndTakesHighRowsAway)
{
    Pack()->isActive = true;
    Pack()->landingDistance = int32_t(Player()->distance + 500.0f);
    MakeRow(1, 0, -1);
    EXPECT_FALSE(Curve()->building);
    Frames(5);
    EXPECT_EQ(Curve()->coinCount, 0);
    MakeRow(1, 0, -1, 5.0f, 600.0f);
    Frames(5);
    EXPECT_EQ(Curve()->coinCount, 4);
    Pack()->isActive = false;
    MakeRow(1, 0, -1, 80.0f);
    Frames(5);
    ASSERT_EQ(Curve()->coinCount, 4);
    const int32_t live = Manager()->activeCount;
    Skarrow_Jetpack_RaiseStarted(Pack(), false, nullptr);
    ASSERT_NE(Curve(), nullptr);
    EXPECT_EQ(Curve()->coinCount, 0);
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(Curve()))->IsActive());
    Frames(1);
    EXPECT_EQ(Manager()->activeCount, live - 4);
}

// A high row built while the character is low stays hidden until the second ride starts.
TEST_F(RunSessionCoinRows, AHighRowBuiltWhileTheCharacterIsLowIsRevealedByTheSecondRide)
{
    MakeRow(1, 0, -1, 80.0f);
    Frames(5);
    ASSERT_EQ(Curve()->coinCount, 4);
    auto* first = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Curve()->coins, 0);
    EXPECT_FALSE(first->revealEnabled);
    Frames(1);
    EXPECT_FALSE(first->visible);
    Skarrow_CoinCurve_OnSecondRideStarted(Curve(), nullptr);
    EXPECT_TRUE(first->revealEnabled);
    Frames(1);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(Skarrow_CoinCurve_IsHigh(nullptr, nullptr));
}

TEST_F(RunSessionCoinRows, ACollectHandlerThatDestroysTheRowLeavesTheCoinsConsistent)
{
    MakeRow(1, 0, -1);
    Frames(5);
    ASSERT_EQ(Curve()->coinCount, 4);
    auto* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Curve()->coins, 1);
    Skarrow_CoinManager_add_CoinCollected(Manager(), SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr),
                                          nullptr);
    Doom(Curve());
    Skarrow_Coin_Collect(coin, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Curve(), nullptr);
    EXPECT_FALSE(coin->isSpawned);
    Frames(2);
    Skarrow_GameSession_set_Speed(Session(), 150.0f, nullptr); // no handler of the destroyed row runs
    Skarrow_GameSession_SetSpeedRaw(Session(), 0.0f, nullptr);
    SkarrowTestRecord::Calls().clear();
}

// A trail of 240 from 100 ahead spawns one coin per frame (the first as it starts), eight in all, 30 apart at lane
// offsets of the curve and the height; clearing counts all eight and despawns the seven still live.
TEST_F(RunSessionCoinRows, TheJetpacksTrailSpawnsOneCoinPerFrameAndClearingCountsThemAll)
{
    const float start = Player()->distance + 100.0f;
    Skarrow_Jetpack_SpawnCoinTrail(Pack(), start, 240.0f, 50.0f, nullptr);
    ASSERT_NE(Pack()->trailCurve, nullptr);
    // The routine's first step runs as it starts.
    std::vector<int32_t> counts{Pack()->trailCoinCount};
    for (int32_t i = 0; i < 9; ++i)
    {
        Frames(1);
        counts.push_back(Pack()->trailCoinCount);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
    for (int32_t i = 0; i < Pack()->trailCoinCount; ++i)
    {
        auto* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Pack()->trailCoins, i);
        const Vector3f at = VexelEngine_Transform_get_position(
            VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(coin), nullptr),
            nullptr);
        EXPECT_NEAR(at.z, start + 30.0f * float(i), 0.01f) << i;
        EXPECT_NEAR(at.y, 50.0f, 0.01f) << i;
        EXPECT_GE(at.x, -20.01f) << i;
        EXPECT_LE(at.x, 20.01f) << i;
        // The first straight is in the middle lane.
        if (i < 3)
        {
            EXPECT_NEAR(at.x, 0.0f, 0.01f) << i;
        }
    }
    const int32_t live = Manager()->activeCount;
    Skarrow_Coin_Collect(qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Pack()->trailCoins, 2), nullptr);
    Frames(1);
    ASSERT_EQ(Manager()->activeCount, live - 1);
    Skarrow_Jetpack_ClearCoins(Pack(), nullptr);
    EXPECT_EQ(Statistics()->cleared, 8);
    EXPECT_EQ(Pack()->trailCoinCount, 0);
    Frames(1);
    EXPECT_EQ(Manager()->activeCount, live - 8);
    Pack()->chargeLevel = 1;
    EXPECT_FLOAT_EQ(Skarrow_Jetpack_GetLandingPickupHeight(Pack(), nullptr), 110.0f);

    // The run objects' reset clears a running trail's coins and ends the flight's plan.
    Skarrow_Jetpack_SpawnCoinTrail(Pack(), start + 400.0f, 90.0f, 50.0f, nullptr);
    Frames(2);
    ASSERT_EQ(Pack()->trailCoinCount, 3);
    Pack()->isActive = true;
    Pack()->landingDistance = 900;
    Skarrow_Jetpack_OnRunObjectsReset(Pack(), nullptr);
    EXPECT_EQ(Pack()->trailCoinCount, 0);
    EXPECT_EQ(Statistics()->cleared, 11);
    EXPECT_EQ(Pack()->landingDistance, 0);
    EXPECT_FALSE(Pack()->isActive);
}

// The second ride's bounce start: the defaults lay no rows and, with no prize weights, place no
// prize; rowEnd 5 lays rows of three at 320, 480 and 640 ahead; weight 3 puts its kind three times
// in the draw; the prize lies 20 beyond the arc's end and 10 above its end height. A down swipe
// ends the bounce back on the default ride.
TEST_F(RunSessionCoinRows, TheBounceLaysItsRowsAndPrizeAndADownSwipeEndsIt)
{
    GameObject* host = CreateGameObject("SecondRide", "Transform", nullptr);
    const int32_t rideId = Native(AddScript(*host, "SecondRide"))->GetInstanceID();
    auto ride = [&] { return ManagedOf<Skarrow_SecondRide_t>(rideId); };
    const float start = Player()->distance;
    const int32_t live = Manager()->activeCount;
    // The prize's object: hidden while no prize is placed, shown at the prize's position.
    GameObject* prizeObject = CreateGameObject("Prize", "Transform", nullptr);
    ride()->landingPickup =
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prizeObject));
    auto* routine = reinterpret_cast<Skarrow_SecondRideRoutine_t*>(Skarrow_SecondRide_GetRoutine(ride(), nullptr));
    EXPECT_TRUE(Skarrow_SecondRideRoutine_MoveNext(routine, nullptr));
    EXPECT_TRUE(ride()->isActive);
    EXPECT_EQ(Manager()->activeCount, live);
    EXPECT_FALSE(ride()->prizePlaced);
    EXPECT_FALSE(prizeObject->IsActive());
    Skarrow_SecondRide_Cancel(ride(), nullptr);

    QorvClass* entryClass = GameClass("PrizeEntry");
    QorvArray* entries = qorv::codegen::NewArray(entryClass, 2);
    const int32_t kinds[2][2] = {{4, 3}, {7, 0}};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* entry = qorv::codegen::New<Skarrow_PrizeEntry_t>(entryClass);
        entry->pickupKind = kinds[i][0];
        entry->weight = kinds[i][1];
        qorv::codegen::ArrayElement<Skarrow_PrizeEntry_t*>(entries, i) = entry;
    }
    ride()->prizeEntries = entries;
    Skarrow_SecondRide_RebuildPrizeKinds(ride(), nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(ride()->prizeKinds), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(ride()->prizeKinds, i), 4);
    ride()->rowEnd = 5;
    routine = reinterpret_cast<Skarrow_SecondRideRoutine_t*>(Skarrow_SecondRide_GetRoutine(ride(), nullptr));
    EXPECT_TRUE(Skarrow_SecondRideRoutine_MoveNext(routine, nullptr));
    EXPECT_EQ(Manager()->activeCount, live + 9);
    EXPECT_EQ(ride()->rowCoinCount, 9);
    std::vector<float> rows;
    for (int32_t i = live; i < Manager()->activeCount; ++i)
    {
        auto* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(Manager()->activeCoins, i);
        const float z = std::round(VexelEngine_Transform_get_position(
                                       VexelEngine_Component_get_transform_Wrapper(
                                           reinterpret_cast<VexelEngine_Component_t*>(coin), nullptr),
                                       nullptr)
                                       .z -
                                   start);
        if (rows.empty() || rows.back() != z)
            rows.push_back(z);
    }
    EXPECT_EQ(rows, (std::vector<float>{320.0f, 480.0f, 640.0f}));
    ASSERT_TRUE(ride()->prizePlaced);
    EXPECT_EQ(ride()->prizeKind, 4);
    EXPECT_NEAR(ride()->prizePosition.z, ride()->endDistance + 20.0f, 0.01f);
    EXPECT_NEAR(ride()->prizePosition.y, Skarrow_SecondRide_ArcHeightAt(ride(), 1.0f, nullptr) + 10.0f, 0.01f);
    EXPECT_TRUE(ride()->prizePosition.x == -20.0f || ride()->prizePosition.x == 0.0f ||
                ride()->prizePosition.x == 20.0f);
    EXPECT_TRUE(prizeObject->IsActive());
    EXPECT_NEAR(prizeObject->GetTransform()->GetPosition().z, ride()->prizePosition.z, 0.01f);
    EXPECT_NEAR(prizeObject->GetTransform()->GetPosition().y, ride()->prizePosition.y, 0.01f);

    Skarrow_SecondRide_OnSwipe(ride(), 1, nullptr);
    EXPECT_FALSE(ride()->isActive);
    EXPECT_FALSE(Skarrow_SecondRideRoutine_MoveNext(routine, nullptr));
    EXPECT_EQ(reinterpret_cast<void*>(Session()->currentRide), reinterpret_cast<void*>(Session()->defaultRide));
}

// --- A scripted run ----------------------------------------------------------------------------------

// A run over one chunk laid out in the test: coin rows along straight 90-long paths in lanes 1, 0
// and 2, and a solid box 16 wide, 10 high and 20 deep in lane 1 beyond them. The character wears a
// trigger body sensor (a body without gravity, its axes frozen, 4 wide, 8 high, 6 deep) and is steered by swipes of the
// touch screen; the coins come from the coin manager's pool.
class RunSessionScriptedRun : public RunSessionGestures
{
protected:
    void SetUp() override
    {
        RunSessionGestures::SetUp();
        Skarrow_CoinStatistics_Reset(nullptr);
        GameObject* manager = CreateGameObject("CoinManager", "Transform", nullptr);
        auto* coins = reinterpret_cast<Skarrow_CoinManager_t*>(AddScript(*manager, "CoinManager"));
        GameObject* prefab = CreateGameObject("CoinPrefab", "Transform", "BoxCollider", nullptr);
        prefab->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        prefab->SetActive(false);
        AddScript(*prefab, "Coin");
        coins->coinPrefab =
            reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(prefab->GetTransform()));
        Object* native = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(native, nullptr);
        GameObject& player = static_cast<Vexel::Component*>(native)->GetGameObject();
        GameObject* body = CreateGameObject("Body Sensor", "Transform", "BoxCollider", "Rigidbody", nullptr);
        body->QueryComponent<BoxCollider>()->SetSize(Vector3f(4, 8, 6));
        body->QueryComponent<BoxCollider>()->SetIsTrigger(true);
        body->QueryComponent<Rigidbody>()->SetUseGravity(false);
        body->QueryComponent<Rigidbody>()->SetConstraints(126); // every position and rotation axis frozen
        SetParent(*body->GetTransform(), player.GetTransform(), kSetParentKeepLocal);
        SetPosition(*body->GetTransform(), player.GetTransform()->GetPosition() + Vector3f(0, 4, 0));
        AddScript(*body, "CollisionSensor");
        Skarrow_Character_AttachBodySensor(Player(), nullptr);
    }
    void TearDown() override
    {
        Skarrow_CoinStatistics_Reset(nullptr);
        RunSessionGestures::TearDown();
    }
    static Skarrow_CoinStatistics_StaticFields* Statistics()
    {
        return Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"));
    }
    // A straight row of the chunk, `along` from its start, over the lane.
    void AddRow(GameObject& chunk, int32_t lane, float along)
    {
        GameObject* row = CreateGameObject("Row", "Transform", nullptr);
        SetParent(*row->GetTransform(), chunk.GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*row->GetTransform(), Vector3f(20.0f * float(lane - 1), 4.0f, along));
        GameObject* path = CreateGameObject("Path", "Transform", nullptr);
        SetParent(*path->GetTransform(), row->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*path->GetTransform(), Vector3f(0, 0, 0));
        AddScript(*path, "CurvePath");
        for (int32_t i = 0; i < 2; ++i)
        {
            GameObject* point = CreateGameObject(i == 0 ? "P0" : "P1", "Transform", nullptr);
            SetParent(*point->GetTransform(), path->GetTransform(), kSetParentKeepLocal);
            SetLocalPosition(*point->GetTransform(), Vector3f(0, 0, 90.0f * float(i)));
            auto* control = reinterpret_cast<Skarrow_CurveControlPoint_t*>(AddScript(*point, "CurveControlPoint"));
            control->time = float(i);
            control->smoothTangents = false;
        }
        auto* curve = reinterpret_cast<Skarrow_CoinCurve_t*>(AddScript(*row, "CoinCurve"));
        curve->kind = 1;
        curve->scaleMode = 0;
        curve->skipIndex = -1;
    }
    // The chunk 60 ahead of the character: made inactive, filled, then activated, which starts the
    // rows' builds.
    void MakeChunk(uint32_t obstacleLayer = 0)
    {
        GameObject* chunk = CreateGameObject("Generated Chunk", "Transform", nullptr);
        chunk->SetActive(false);
        SetPosition(*chunk->GetTransform(), Vector3f(0, 0, Player()->distance + 60.0f));
        auto* piece = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*chunk, "Chunk"));
        piece->numBlocks = 6;
        AddRow(*chunk, 1, 0.0f);
        AddRow(*chunk, 0, 180.0f);
        AddRow(*chunk, 2, 330.0f);
        GameObject* box = CreateGameObject("Obstacle", "Transform", "BoxCollider", nullptr);
        box->QueryComponent<BoxCollider>()->SetSize(Vector3f(16, 10, 20));
        SetParent(*box->GetTransform(), chunk->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*box->GetTransform(), Vector3f(0, 5, 520));
        box->SetLayer(obstacleLayer);
        chunk->SetActive(true);
    }
};

// A run that crashed into the chunk's obstacle in lane 1 ends; the session's reset puts the
// character back at the track's start, far from the obstacle and without its contact, so the next
// run starts running instead of crashing where the last one did.
TEST_F(RunSessionScriptedRun, AfterACrashTheNextRunStartsClearOfTheObstacle)
{
    StartRun();
    MakeChunk();
    for (int32_t frame = 0; frame < 900 && !Session()->hasCrashed; ++frame)
        Frames(1);
    ASSERT_TRUE(Session()->hasCrashed) << "the character ran into the obstacle";
    const float crashedAt = Player()->distance;
    EXPECT_GT(crashedAt, 400.0f);
    for (int32_t frame = 0; frame < 900 && Session()->state != int32_t(Skarrow_SessionState_Reset); ++frame)
        Frames(1);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    Frames(2);
    EXPECT_EQ(Player()->distance, 0.0f);
    EXPECT_EQ(Player()->crashCause, 0);
    EXPECT_LT(Skarrow_Character_get_Position(Player(), nullptr).z, crashedAt - 300.0f);
    StartRun();
    Frames(30);
    EXPECT_FALSE(Session()->hasCrashed)
        << "cause " << Player()->crashCause << " distance " << Player()->distance << " z "
        << Skarrow_Character_get_Position(Player(), nullptr).z << " state " << Session()->state << " running "
        << Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr);
    EXPECT_EQ(Player()->crashCause, 0);
    EXPECT_GT(Player()->distance, 20.0f) << "the next run runs";
}

// The run's log: per frame, the coins spawned, the coins collected in each lane and the crash (a
// swipe's four frames are logged together at its last).
TEST_F(RunSessionScriptedRun, ARunOverAChunkWithThreeRowsAndAnObstacleMatchesItsGolden)
{
    StartRun();
    MakeChunk();
    std::ostringstream log;
    int32_t spawned = 0, lanes[3] = {0, 0, 0};
    bool crashed = false;
    int32_t frame = 0;
    auto record = [&]
    {
        Skarrow_CoinStatistics_StaticFields* statistics = Statistics();
        const int32_t now[3] = {statistics->lane0, statistics->lane1, statistics->lane2};
        if (statistics->spawned != spawned)
            log << "frame " << frame << ": spawned " << statistics->spawned - spawned << " (" << statistics->spawned
                << ")\n";
        spawned = statistics->spawned;
        for (int32_t lane = 0; lane < 3; ++lane)
        {
            if (now[lane] != lanes[lane])
                log << "frame " << frame << ": collected " << now[lane] - lanes[lane] << " in lane " << lane << "\n";
            lanes[lane] = now[lane];
        }
        Skarrow_GameSession_t* session = Session();
        if (!crashed && session != nullptr && session->hasCrashed)
        {
            crashed = true;
            log << "frame " << frame << ": crash, cause " << Player()->crashCause << ", lane " << Player()->lane
                << "\n";
        }
    };
    // Frames until the frame number (Stroke takes four).
    auto until = [&](int32_t end)
    {
        while (frame < end && !crashed)
        {
            Frames(1);
            ++frame;
            record();
        }
    };
    auto swipe = [&](float dx)
    {
        Stroke(500, 300, dx, 0);
        frame += 4;
        record();
    };
    until(100);
    swipe(-300); // to lane 0
    until(190);
    swipe(300); // to lane 1
    swipe(300); // to lane 2
    until(270);
    swipe(-300); // back to lane 1, in front of the obstacle
    until(420);
    log << "spawned " << Statistics()->spawned << ", collected " << Statistics()->collected << " (" << lanes[0] << " "
        << lanes[1] << " " << lanes[2] << ")" << (crashed ? ", crashed" : ", no crash") << "\n";
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/RunSessionScriptedRunGolden.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(log.str(), expected.str());
}

// --- Pickups on the track -------------------------------------------------------------------------

// The run scene with the data builder's pickup manager and chunk prefabs.
class RunSessionPickups : public RunSessionScriptedRun
{
protected:
    void SetUp() override
    {
        m_WithPickups = true;
        RunSessionScriptedRun::SetUp();
        // Only the test's chunk carries spawn points: the route the session's manager lays from the
        // track file's prefab is cleared and the manager removed.
        if (Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        {
            Skarrow_RouteManager_t* route = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
            Skarrow_SectionRegistry_RemoveAll(Skarrow_RouteManager_get_Registry(route, nullptr), nullptr);
            Skarrow_Singleton_1_DestroyInstance_Skarrow_RouteManager(nullptr);
            Frames(1);
        }
        ASSERT_FALSE(Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr));
    }
    static Skarrow_PickupManager_t* Pickups() { return Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr); }
    // The generated chunk of six blocks `ahead` of the character, activated with its spawn points;
    // its middle lane's block is switched off, so that a character running straight in that lane
    // reaches all of its points.
    static std::vector<int32_t> PlaceChunk(float characterZ, float ahead)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString("prefabs/track/chunk6"), nullptr);
        EXPECT_NE(loaded, nullptr);
        std::vector<int32_t> points;
        if (loaded == nullptr)
            return points;
        VexelEngine_Transform_t* chunk = Skarrow_ObjectPool_Spawn(
            VexelEngine_GameObject_get_transform_Wrapper(reinterpret_cast<VexelEngine_GameObject_t*>(loaded), nullptr),
            nullptr);
        EXPECT_NE(chunk, nullptr);
        if (chunk == nullptr)
            return points;
        VexelEngine_Transform_set_position(chunk, Vector3f(0, 0, characterZ + ahead), nullptr);
        VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(chunk), nullptr),
            true, nullptr);
        Transform& placed = *static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(chunk)))->GetGameObject().GetTransform();
        for (size_t i = 0; i < placed.GetChildrenCount(); ++i)
            if (std::string(placed.GetChild(i).GetGameObject().GetName()) == "MiddleBlock")
                placed.GetChild(i).GetGameObject().SetActive(false);
        QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(chunk),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("PickupSpawnPoint")))),
            true, nullptr);
        for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
        {
            auto* point = qorv::codegen::ArrayElement<Skarrow_PickupSpawnPoint_t*>(found, i);
            points.push_back(Native(reinterpret_cast<QorvObject*>(point))->GetInstanceID());
            Skarrow_TrackObject_Activate(point->TrackObject, nullptr);
        }
        return points;
    }
};

// The session makes the run's pickup controller over the manager of the prefab. With only keys on
// offer, every attempt made and a start distance of one track unit, the chunk's points are filled by the
// session's counted passes while far enough ahead; the character, running straight in the middle
// lane, touches the middle-lane keys, which are collected and despawned, and each adds a key to the
// profile; the side-lane keys stay spawned.
TEST_F(RunSessionPickups, TheCharacterRunsThroughSpawnedKeysOnAGeneratedChunkAndTheProfileGainsThem)
{
    Skarrow_PickupManager_t* pickups = Pickups();
    ASSERT_NE(pickups, nullptr);
    ASSERT_NE(Session()->pickupRunController, nullptr);
    EXPECT_EQ(Session()->pickupRunController->Manager, pickups);
    Skarrow_PickerSettings_t* standard = Skarrow_PickupManager_GetPickerSettings(pickups, 1, nullptr);
    ASSERT_NE(standard, nullptr);
    standard->AllowedPickups = 1;
    standard->AttemptProbability = 1.0f;
    standard->MinDistance = 0.0f;
    pickups->MinDistanceFromStart = 1.0f;
    Skarrow_PickupManager_GetPickupData(pickups, 1, nullptr)->CooldownDistance = 0.0f;
    StartRun();
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t keys = Skarrow_PlayerProfile_get_Keys(profile, nullptr);
    const std::vector<int32_t> points = PlaceChunk(Player()->distance, 1200.0f);
    ASSERT_EQ(points.size(), 6u);
    auto pointOf = [](int32_t id) { return ManagedOf<Skarrow_PickupSpawnPoint_t>(id); };
    auto xOf = [](int32_t id) { return static_cast<Vexel::Component*>(Object::IDToPointer(id))->GetGameObject().GetTransform()->GetPosition().x; };
    auto zOf = [](int32_t id) { return static_cast<Vexel::Component*>(Object::IDToPointer(id))->GetGameObject().GetTransform()->GetPosition().z; };
    std::vector<int32_t> states(points.size(), 0);
    float nearestSpawn = 1e9f;
    const float lastZ = zOf(points.back());
    for (int32_t frame = 0; frame < 1500 && Player()->distance < lastZ + 20.0f; ++frame)
    {
        Frames(1);
        ASSERT_NE(Session(), nullptr);
        ASSERT_FALSE(Session()->hasCrashed);
        for (size_t i = 0; i < points.size(); ++i)
        {
            Skarrow_PickupSpawnPoint_t* point = pointOf(points[i]);
            ASSERT_NE(point, nullptr);
            const int32_t state = Skarrow_PickupSpawnPoint_get_State(point, nullptr);
            if (state == 2 && states[i] != 2)
                nearestSpawn = std::min(nearestSpawn, (zOf(points[i]) - Player()->distance) / 8.0f);
            states[i] = state;
        }
    }
    ASSERT_GE(Player()->distance, lastZ + 20.0f) << "the character reaches the chunk's end";
    EXPECT_GE(nearestSpawn, 112.5f);
    int32_t collected = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const bool middle = std::fabs(xOf(points[i])) < 1.0f;
        // A collected point gives its visual back at once (Despawned).
        EXPECT_EQ(states[i], middle ? 4 : 2) << "point " << i << " at x " << xOf(points[i]);
        collected += states[i] == 4 ? 1 : 0;
    }
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr), keys + collected);
}

// --- The developer keys ----------------------------------------------------------------------------

// Between runs no ride is current: the keys change nothing.
TEST_F(RunSession, DebugKeysDoNothingWithoutACurrentRide)
{
    MakeRunScene();
    ASSERT_EQ(Session()->currentRide, nullptr);
    GetInputManager().SetKeyState(304, true);
    for (char16_t key : {u'c', u'o', u'v', u'n', u'x', u'?'})
        Skarrow_GameSession_HandleDebugKey(Session(), key, nullptr);
    GetInputManager().SetKeyState(304, false);
    EXPECT_EQ(Session()->debugCameraMode, -1);
    EXPECT_EQ(Session()->debugRoutine, nullptr);
    EXPECT_EQ(Session()->jetpackCharges, 0);
}

// 'm' and 's' take the coin magnet and the super sneakers as their collected pickups do (counted,
// with their timed records), the sneakers not while the jetpack flies; 'e' counts and starts the
// score multiplier through DebugActivatePowerup, which refuses anything but the session's
// power-ups with a logged error.
TEST_F(RunSession, PowerupKeysActivateThePowerupsAsIfCollected)
{
    MakeRunScene();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    auto hasRecord = [&](int32_t kind)
    {
        using Records = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ActivePowerup_t,
                                              Skarrow_ActivePowerup_t*>;
        for (int32_t i = 0; stats->activePowerups != nullptr && i < Records::Count(stats->activePowerups); ++i)
            if (Skarrow_ActivePowerup_t* record = Records::Get(stats->activePowerups, i); record && record->kind == kind)
                return true;
        return false;
    };
    const int32_t magnets = stats->pickupsType2, sneakers = stats->pickupsType4, multipliers = stats->pickupsType32;
    Skarrow_GameSession_HandleDebugKey(Session(), u'm', nullptr);
    EXPECT_EQ(stats->pickupsType2, magnets + 1);
    EXPECT_TRUE(hasRecord(8));
    GameObject* holder = CreateGameObject("Jetpack", "Transform", nullptr);
    auto* jetpack = reinterpret_cast<Skarrow_Jetpack_t*>(AddScript(*holder, "Jetpack"));
    jetpack->isActive = true;
    Skarrow_GameSession_HandleDebugKey(Session(), u's', nullptr);
    EXPECT_EQ(stats->pickupsType4, sneakers);
    jetpack->isActive = false;
    Skarrow_GameSession_HandleDebugKey(Session(), u's', nullptr);
    EXPECT_EQ(stats->pickupsType4, sneakers + 1);
    EXPECT_TRUE(hasRecord(7));
    Skarrow_GameSession_HandleDebugKey(Session(), u'e', nullptr);
    EXPECT_EQ(stats->pickupsType32, multipliers + 1);
    Frames(1);
    EXPECT_TRUE(hasRecord(10));
    const size_t errors = m_Log.Count(kLogTypeError);
    Skarrow_GameSession_DebugActivatePowerup(Session(), nullptr, nullptr);
    Skarrow_GameSession_DebugActivatePowerup(Session(), reinterpret_cast<Skarrow_Powerup_t*>(jetpack), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors + 2);
    EXPECT_TRUE(m_Log.Contains("GameSession.DebugActivatePowerup: \"Jetpack\" is no power-up of the session"));
}

// 'a' activates the mystery power-up's pick through DebugActivatePowerup: with the draw landing
// on the coin booster the booster runs; with the board forced and no hoverboard in the scene the
// pick is no power-up and is refused with the logged error.
TEST_F(RunSession, AActivatesThePowerupThePickerChooses)
{
    MakeRunScene();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    GameObject* holder = CreateGameObject("Booster", "Transform", nullptr);
    auto* booster = reinterpret_cast<Skarrow_CoinBooster_t*>(AddScript(*holder, "CoinBooster"));
    reinterpret_cast<Skarrow_Powerup_t*>(booster)->weight = 10;
    // The draw takes the last value of its range: past the board's weight, into the booster's.
    struct LastDraw
    {
        static int32_t Draw(int32_t min, int32_t max) { return max > min ? max - 1 : min; }
    };
    Scripting::RegisterInternalCall("VexelEngine.Random::RandomRangeInt",
                                    reinterpret_cast<const void*>(&LastDraw::Draw));
    auto* boosterStatics = Skarrow_CoinBooster_Statics(GameClass("CoinBooster"));
    boosterStatics->active = false;
    Skarrow_GameSession_HandleDebugKey(Session(), u'a', nullptr);
    Scripting::RegisterInternalCall("VexelEngine.Random::RandomRangeInt",
                                    reinterpret_cast<const void*>(&VexelEngine_Random_RandomRangeInt));
    Frames(1);
    EXPECT_TRUE(boosterStatics->active) << "the booster picked by the draw runs";
    const size_t errors = m_Log.Count(kLogTypeError);
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceMysteryBoard = true;
    Skarrow_GameSession_HandleDebugKey(Session(), u'a', nullptr);
    Skarrow_DebugFlags_Reset(nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors + 1);
    EXPECT_TRUE(m_Log.Contains("GameSession.DebugActivatePowerup: no power-up"));
    boosterStatics->active = false;
    DestroyObjectImmediate(holder);
}

// 'p' and 'f' hand the scene's screen controller the inverse of its paused and focus flags, so a
// second press undoes the first (a focus loss pauses, as on a device); without a controller, or
// without a current ride, they do nothing.
TEST_F(RunSession, PAndFSimulateAPauseAndAFocusChangeOfTheScreenController)
{
    MakeRunScene();
    Skarrow_GameSession_HandleDebugKey(Session(), u'p', nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'f', nullptr);
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    ASSERT_EQ(Skarrow_ScreenController_get_Instance(nullptr), nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'p', nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'f', nullptr);
    GameObject* host = CreateGameObject("Screens", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_ScreenController_t*>(AddScript(*host, "ScreenController"));
    ASSERT_EQ(Skarrow_ScreenController_get_Instance(nullptr), controller);
    struct Step
    {
        char16_t key;
        bool paused, focused;
    } const steps[] = {{u'p', true, true}, {u'p', false, true}, {u'f', true, false}, {u'f', false, true}};
    for (const Step& step : steps)
    {
        Skarrow_GameSession_HandleDebugKey(Session(), step.key, nullptr);
        EXPECT_EQ(Skarrow_ScreenController_get_IsPaused(controller, nullptr), step.paused) << char(step.key);
        EXPECT_EQ(Skarrow_ScreenController_get_HasFocus(controller, nullptr), step.focused) << char(step.key);
    }
    DestroyObjectImmediate(host);
}

// The run's start clears the statistics' featured-character flag; at the end of the frame it is set
// when the tutorial is done and the running featured-character event features the selected
// character, and only then. With video ads enabled the current provider prepares at the start.
TEST_F(RunSession, StartRunMarksAFeaturedCharacterRunAndPreparesTheVideoAd)
{
    MakeRunScene();
    Skarrow_RunStartSteps_Init(nullptr);
    Skarrow_RunStartSteps_Init(nullptr);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // What the test sets is put back however it ends.
    struct Restore
    {
        Skarrow_OnlineSettings_t* settings;
        ~Restore()
        {
            SkarrowTestRecord::Calls().clear();
            Skarrow_RunStartSteps_Discard(nullptr);
            Skarrow_VideoAdsManager_ResetForTests(nullptr);
            Skarrow_TimedEventManager_Discard(nullptr);
            Skarrow_OnlineSettings_Clear(settings, nullptr);
            Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), true,
                                                        nullptr);
        }
    } const restore{settings};
    Skarrow_OnlineSettings_SetValue(settings, qorv::codegen::NewString("feature_variant"),
                                    qorv::codegen::NewString("Cleo"), nullptr);
    auto* event = Skarrow_CharacterTimedEvent_Create(7, 1, nullptr);
    bool found = false;
    const int32_t featured = Skarrow_CharacterTimedEvent_TryGetCharacter(event, &found, nullptr);
    ASSERT_TRUE(found);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    struct Case
    {
        const char* name;
        bool tutorialDone, eventRuns, selectFeatured, flagged;
    } const cases[] = {{"featured", true, true, true, true},
                       {"tutorial run", false, true, true, false},
                       {"another character", true, true, false, false},
                       {"no event", true, false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(2);
        Skarrow_PlayerProfile_set_TutorialCompleted(profile, c.tutorialDone, nullptr);
        Skarrow_PlayerProfile_set_SelectedCharacter(profile, c.selectFeatured ? featured : featured + 1,
                                                    nullptr);
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            c.eventRuns ? reinterpret_cast<QorvObject*>(event) : nullptr, nullptr);
        Skarrow_GameStats_SetFeaturedCharacterFlag(stats, true, nullptr);
        EXPECT_EQ(Skarrow_RunStartSteps_IsFeaturedCharacterRun(nullptr), c.flagged);
        Skarrow_GameSession_StartRun(Session(), nullptr);
        EXPECT_FALSE(Skarrow_GameStats_get_FeaturedCharacterFlag(stats, nullptr)) << "cleared by the start";
        RunEndOfFrameCalls(false);
        EXPECT_EQ(Skarrow_GameStats_get_FeaturedCharacterFlag(stats, nullptr), c.flagged);
    }
    // The video ads: an enabled manager's current provider prepares at the run's start; a manager
    // that is not enabled asks nothing.
    Skarrow_VideoAdsManager_ResetForTests(nullptr);
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    auto* provider =
        qorv::codegen::New<SkarrowTests_ScriptedVideoProvider_t>(TestClass("ScriptedVideoProvider"));
    SkarrowTests_ScriptedVideoProvider_ctor(provider, qorv::codegen::NewString("A"), 1, 1, nullptr);
    provider->initialized = true;
    provider->needsPreparation = true;
    ads->currentProvider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(provider);
    for (int32_t mode : {0, 1})
    {
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(2);
        Skarrow_VideoAdsManager_set_Mode(ads, mode, nullptr);
        SkarrowTestRecord::Calls().clear();
        Skarrow_GameSession_StartRun(Session(), nullptr);
        EXPECT_EQ(SkarrowTestRecord::Calls(), mode == 0 ? "" : "A.prepare;") << mode;
    }
    Skarrow_RunStartSteps_Discard(nullptr);
    EXPECT_FALSE(Skarrow_RunStartSteps_get_IsFollowing(nullptr));
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    Skarrow_GameSession_StartRun(Session(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "no longer followed";
}

// --- The power-up hub ------------------------------------------------------------------------------

namespace
{
// Whether the run statistics hold an active record of the kind.
bool HubRecordActive(int32_t kind)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    return stats != nullptr && Skarrow_GameStats_IsPowerupActive(stats, kind, nullptr);
}


} // namespace

// The hub's positions 1 to 7 are the coin magnet, the super sneakers, the hoverboard, the score
// multiplier, the character boost, the coin booster and the score bonus; the magnet, the sneakers
// and the multiplier are components of the session's object. PositionOf answers each one's
// position and 0 for anything else; other positions hold nothing.
TEST_F(RunSession, TheHubHoldsItsSevenPowerupsInTheirOrder)
{
    MakeRunScene();
    const HubScenePowerups scene = AddHubScenePowerups();
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    const char* classes[] = {"CoinMagnetPowerup", "SuperSneakersPowerup", "Hoverboard", "ScoreDoubler",
                             "CharacterBoostPowerup", "CoinBooster", "ScoreBonusPowerup"};
    for (int32_t position = 1; position <= 7; ++position)
    {
        Skarrow_Powerup_t* powerup = Skarrow_PowerupController_PowerupAt(hub, position, nullptr);
        ASSERT_NE(powerup, nullptr) << position;
        EXPECT_EQ(reinterpret_cast<QorvObject*>(powerup)->klass, GameClass(classes[position - 1])) << position;
        EXPECT_EQ(Skarrow_PowerupController_PositionOf(hub, powerup, nullptr), position);
    }
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 3, nullptr), scene.board);
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 5, nullptr), scene.boost);
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 6, nullptr), scene.booster);
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 7, nullptr), scene.bonus);
    Skarrow_Powerup_t* magnet = Skarrow_PowerupController_get_Magnet(hub, nullptr);
    EXPECT_EQ(static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(magnet)))->GetGameObject().GetInstanceID(),
              static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(Session())))->GetGameObject().GetInstanceID());
    EXPECT_EQ(Skarrow_PowerupController_get_Magnet(hub, nullptr), magnet) << "one component, found again";
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 0, nullptr), nullptr);
    EXPECT_EQ(Skarrow_PowerupController_PowerupAt(hub, 8, nullptr), nullptr);
    EXPECT_EQ(Skarrow_PowerupController_PositionOf(hub, nullptr, nullptr), 0);
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    auto* stray = reinterpret_cast<Skarrow_Powerup_t*>(AddScript(*other, "ScoreDoubler"));
    EXPECT_EQ(Skarrow_PowerupController_PositionOf(hub, stray, nullptr), 0) << "not the session's multiplier";
    DestroyObjectImmediate(other);
}

// The hub's change event reaches the follow camera: the sneakers' start (key 's', kind 0) sets its
// high-jump framing and restarts its transition, a second start (kind 4) keeps it, the record's
// end seen by the hub's per-frame look (kind 1) clears it; the magnet's start and end leave the
// camera alone.
TEST_F(RunSession, TheSneakersStartAndEndReachTheFollowCameraThroughTheHub)
{
    MakeRunScene();
    GameObject* follow = CreateGameObject("Follow Camera", "Transform", "Camera", nullptr);
    AddScript(*follow, "GameCamera");
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr);
    ASSERT_NE(camera, nullptr);
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'm', nullptr);
    EXPECT_TRUE(HubRecordActive(8));
    EXPECT_TRUE(Skarrow_PowerupController_IsActive(hub, Skarrow_PowerupController_get_Magnet(hub, nullptr), nullptr));
    EXPECT_FALSE(camera->highJumpPowerupActive) << "the magnet is not the high-jump power-up";
    Frames(2);
    camera->transitionTime = 5.0f;
    Skarrow_GameSession_HandleDebugKey(Session(), u's', nullptr);
    EXPECT_TRUE(HubRecordActive(7));
    EXPECT_TRUE(camera->highJumpPowerupActive);
    EXPECT_FLOAT_EQ(camera->transitionTime, 0.0f) << "the transition restarts";
    camera->transitionTime = 5.0f;
    Skarrow_GameSession_HandleDebugKey(Session(), u's', nullptr);
    EXPECT_TRUE(camera->highJumpPowerupActive);
    EXPECT_FLOAT_EQ(camera->transitionTime, 5.0f) << "a second start changes nothing";
    // The sneakers' record runs out: the hub's next look ends them.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    using Records =
        qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ActivePowerup_t, Skarrow_ActivePowerup_t*>;
    for (int32_t i = 0; i < Records::Count(stats->activePowerups); ++i)
        if (Skarrow_ActivePowerup_t* record = Records::Get(stats->activePowerups, i); record && record->kind == 7)
            record->remaining = 0.0001f;
    Frames(3);
    EXPECT_FALSE(HubRecordActive(7));
    EXPECT_FALSE(camera->highJumpPowerupActive);
    EXPECT_TRUE(HubRecordActive(8)) << "the magnet runs on";
}

// 'd' starts the hub's sixth power-up, the coin booster; 'x' tells every held power-up the intro
// state, and with Shift held ends them all at once: the booster's doubling and the magnet's record
// are gone.
TEST_F(RunSession, DStartsTheCoinBoosterAndXNotifiesOrClearsTheHub)
{
    MakeRunScene();
    const HubScenePowerups scene = AddHubScenePowerups();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    auto* boosterStatics = Skarrow_CoinBooster_Statics(GameClass("CoinBooster"));
    boosterStatics->active = false;
    Skarrow_GameSession_HandleDebugKey(Session(), u'd', nullptr);
    Frames(1);
    EXPECT_TRUE(boosterStatics->active);
    Skarrow_GameSession_HandleDebugKey(Session(), u'm', nullptr);
    ASSERT_TRUE(HubRecordActive(8));
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'x', nullptr);
    EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), 5);
    EXPECT_EQ(scene.booster->hubState, 5);
    EXPECT_EQ(Skarrow_PowerupController_get_Magnet(hub, nullptr)->hubState, 5);
    EXPECT_TRUE(boosterStatics->active) << "the intro notice ends nothing";
    GetInputManager().SetKeyState(303, true);
    Skarrow_GameSession_HandleDebugKey(Session(), u'x', nullptr);
    GetInputManager().SetKeyState(303, false);
    EXPECT_FALSE(boosterStatics->active);
    EXPECT_FALSE(HubRecordActive(8));
    EXPECT_FALSE(Session()->magnetApplied) << "the magnet's pull follows its record";
    Frames(3);
    EXPECT_FALSE(boosterStatics->active) << "the booster's stopped routine does not come back";
}

// The session's Awake makes the environment cycler and switches it off in a development build (the
// test player is one): ',' and '.' then change nothing. Enabled, ',' and '<' step the first value
// and '.' and '>' the second, each through 0 and 1; without a current ride the keys do nothing.
TEST_F(RunSession, TheEnvironmentCyclerStepsItsValuesOnlyWhenEnabled)
{
    MakeRunScene();
    ASSERT_TRUE(Skarrow_EnvironmentCycler_get_Exists(nullptr));
    Skarrow_EnvironmentCycler_t* cycler = Skarrow_EnvironmentCycler_get_Instance(nullptr);
    EXPECT_FALSE(Skarrow_EnvironmentCycler_get_Enabled(cycler, nullptr));
    EXPECT_EQ(Skarrow_EnvironmentCycler_get_Character(cycler, nullptr), Player());
    cycler->indexA = cycler->indexB = 0;
    Skarrow_EnvironmentCycler_set_Enabled(cycler, true, nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u',', nullptr);
    EXPECT_EQ(Skarrow_EnvironmentCycler_get_ValueA(cycler, nullptr), 0) << "no ride is current";
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    struct Step
    {
        char16_t key;
        int32_t a, b;
    } const steps[] = {{u',', 1, 0}, {u'<', 0, 0}, {u'.', 0, 1}, {u'>', 0, 0}, {u'<', 1, 0}};
    for (const Step& step : steps)
    {
        Skarrow_GameSession_HandleDebugKey(Session(), step.key, nullptr);
        EXPECT_EQ(Skarrow_EnvironmentCycler_get_ValueA(cycler, nullptr), step.a) << char(step.key);
        EXPECT_EQ(Skarrow_EnvironmentCycler_get_ValueB(cycler, nullptr), step.b) << char(step.key);
    }
    Skarrow_EnvironmentCycler_set_Enabled(cycler, false, nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u',', nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'.', nullptr);
    EXPECT_EQ(Skarrow_EnvironmentCycler_get_ValueA(cycler, nullptr), 1);
    EXPECT_EQ(Skarrow_EnvironmentCycler_get_ValueB(cycler, nullptr), 0);
}

// DebugActivatePowerup follows the hub's positions: the sneakers (second) are counted and started
// unless the jetpack flies; the forced board of the picker is refused with the logged error; the
// character boost (fifth) and the score bonus (seventh) are started without a count.
TEST_F(RunSession, DebugActivatePowerupTakesEachHubPositionsRule)
{
    MakeRunScene();
    const HubScenePowerups scene = AddHubScenePowerups();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t sneakers = stats->pickupsType4;
    GameObject* holder = CreateGameObject("Jetpack", "Transform", nullptr);
    auto* jetpack = reinterpret_cast<Skarrow_Jetpack_t*>(AddScript(*holder, "Jetpack"));
    jetpack->isActive = true;
    Skarrow_GameSession_DebugActivatePowerup(Session(), Skarrow_PowerupController_PowerupAt(hub, 2, nullptr), nullptr);
    EXPECT_FALSE(HubRecordActive(7));
    jetpack->isActive = false;
    Skarrow_GameSession_DebugActivatePowerup(Session(), Skarrow_PowerupController_PowerupAt(hub, 2, nullptr), nullptr);
    EXPECT_TRUE(HubRecordActive(7));
    EXPECT_EQ(stats->pickupsType4, sneakers + 1);
    const size_t errors = m_Log.Count(kLogTypeError);
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceMysteryBoard = true;
    Skarrow_GameSession_DebugActivatePowerup(Session(), scene.board, nullptr);
    Skarrow_DebugFlags_Reset(nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), errors + 1);
    EXPECT_FALSE(Skarrow_PowerupController_IsActive(hub, scene.board, nullptr));
    const int32_t pickups2 = stats->pickupsType2, pickups32 = stats->pickupsType32;
    Skarrow_GameSession_DebugActivatePowerup(Session(), scene.boost, nullptr);
    Skarrow_GameSession_DebugActivatePowerup(Session(), scene.bonus, nullptr);
    Frames(1);
    EXPECT_TRUE(Skarrow_PowerupController_IsActive(hub, scene.boost, nullptr));
    EXPECT_TRUE(Skarrow_PowerupController_IsActive(hub, scene.bonus, nullptr));
    EXPECT_EQ(stats->pickupsType2, pickups2);
    EXPECT_EQ(stats->pickupsType32, pickups32);
    GetInputManager().SetKeyState(304, true);
    Skarrow_GameSession_HandleDebugKey(Session(), u'x', nullptr);
    GetInputManager().SetKeyState(304, false);
    DestroyObjectImmediate(holder);
}

// SetRunMode keeps the value; 1 switches the statistics' mode flag on and puts the hub in its mode
// (state 2), any other value switches the flag off and ends the hub's mode (state 3).
TEST_F(RunSession, SetRunModeSwitchesTheStatisticsFlagAndTheHubsMode)
{
    MakeRunScene();
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    ASSERT_NE(stats, nullptr);
    struct Step
    {
        int32_t value;
        bool flag;
        int32_t hubState;
    } const steps[] = {{1, true, 2}, {0, false, 3}, {1, true, 2}, {2, false, 3}};
    for (const Step& step : steps)
    {
        Skarrow_GameSession_SetRunMode(Session(), step.value, nullptr);
        EXPECT_EQ(Skarrow_GameSession_get_RunMode(Session(), nullptr), step.value);
        EXPECT_EQ(stats->runModeOn, step.flag) << step.value;
        EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), step.hubState) << step.value;
    }
}

// ResetRunObjects raises RunObjectsReset, releases the speed hold and tells the hub (state 4); the reset state runs it
// after telling the hub of the reset (state 6), so the hub ends in state 4, and the intro tells the
// hub of the intro (state 5).
TEST_F(RunSession, ResetRunObjectsPutsTheRunsObjectsBackAndTheStatesTellTheHub)
{
    MakeRunScene();
    Skarrow_PowerupController_t* hub = Skarrow_GameSession_get_Powerups(nullptr);
    EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), 4) << "the start-up's reset";
    StartRun();
    Frames(1);
    EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), 5);
    Frames(3);
    Session()->speedHeld = true;
    Skarrow_GameSession_add_RunObjectsReset(Session(), SkarrowTests_RunSessionHandlers_RunStartedRecorder(nullptr),
                                            nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_GameSession_ResetRunObjects(Session(), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "run;") << "RunObjectsReset raised once";
    EXPECT_FALSE(Session()->speedHeld);
    EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), 4);
    Skarrow_GameSession_SetRunMode(Session(), 1, nullptr);
    Skarrow_GameSession_GoToReset(Session(), nullptr);
    Frames(2);
    EXPECT_EQ(Skarrow_PowerupController_get_ListenerState(hub, nullptr), 4);
}

// Without a character model, SwitchOffRigProp changes nothing; with one, its rig's attached prop is
// switched off.
TEST_F(RunSession, SwitchOffRigPropSwitchesTheModelRigsAttachedPropOff)
{
    MakeRunScene();
    Skarrow_GameSession_SwitchOffRigProp(Session(), nullptr);
    GameObject* modelObject = CreateGameObject("Model", "Transform", nullptr);
    auto* model = reinterpret_cast<Skarrow_CharacterModel_t*>(AddScript(*modelObject, "CharacterModel"));
    ASSERT_EQ(Skarrow_CharacterModel_get_Instance(nullptr), model);
    GameObject* rigObject = CreateGameObject("Rig", "Transform", nullptr);
    auto* rig = reinterpret_cast<Skarrow_CharacterRig_t*>(AddScript(*rigObject, "CharacterRig"));
    model->rig = rig;
    Skarrow_CharacterRig_SetAttachedProp(rig, true, nullptr);
    ASSERT_TRUE(rig->attachedPropOn);
    Skarrow_GameSession_SwitchOffRigProp(Session(), nullptr);
    EXPECT_FALSE(rig->attachedPropOn);
    DestroyObjectImmediate(modelObject);
    DestroyObjectImmediate(rigObject);
}

// 'c' with either Shift key held goes from -1 to 0, then 1, then wraps to 0; without Shift it
// leaves the mode alone.
TEST_F(RunSession, ShiftCStepsTheDebugCameraModes)
{
    MakeRunScene();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    EXPECT_EQ(Session()->debugCameraMode, -1);
    Skarrow_GameSession_HandleDebugKey(Session(), u'c', nullptr);
    EXPECT_EQ(Session()->debugCameraMode, -1);
    const int32_t shifts[] = {304, 303, 304};
    const int32_t modes[] = {0, 1, 0};
    for (int32_t i = 0; i < 3; ++i)
    {
        GetInputManager().SetKeyState(shifts[i], true);
        Skarrow_GameSession_HandleDebugKey(Session(), u'c', nullptr);
        GetInputManager().SetKeyState(shifts[i], false);
        EXPECT_EQ(Session()->debugCameraMode, modes[i]) << i;
    }
}

// 'o' starts the zigzag: after 0.05 s the ride gets a swipe every 0.05 s; 'o' again stops it and
// no further swipe arrives.
TEST_F(RunSession, OTwiceStopsTheZigzagItStarted)
{
    MakeRunScene();
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    const int32_t before = Ride()->swipes;
    Skarrow_GameSession_HandleDebugKey(Session(), u'o', nullptr);
    EXPECT_NE(Session()->debugRoutine, nullptr);
    Frames(30);
    const int32_t during = Ride()->swipes - before;
    EXPECT_GE(during, 6);
    EXPECT_LE(during, 10);
    Skarrow_GameSession_HandleDebugKey(Session(), u'o', nullptr);
    EXPECT_EQ(Session()->debugRoutine, nullptr);
    const int32_t stopped = Ride()->swipes;
    Frames(30);
    EXPECT_EQ(Ride()->swipes, stopped);
}

// The frame's typed characters reach the keys in a development build: 'o' typed in one frame starts
// the zigzag and in the next stops it. With the debug flags' release behaviour typed keys do nothing.
TEST_F(RunSession, TypedKeysReachTheSessionOnlyInADevelopmentBuild)
{
    MakeRunScene();
    StartRun();
    Frames(3);
    ASSERT_TRUE(Skarrow_GameSession_get_DevelopmentKeys(nullptr)) << "the test player is a debug build";
    GetInputManager().SetInputString("o");
    Frames(1);
    EXPECT_NE(Session()->debugRoutine, nullptr);
    GetInputManager().SetInputString("o");
    Frames(1);
    EXPECT_EQ(Session()->debugRoutine, nullptr);
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->releaseBehaviour = true;
    EXPECT_FALSE(Skarrow_GameSession_get_DevelopmentKeys(nullptr));
    GetInputManager().SetInputString("o");
    Frames(1);
    Skarrow_DebugFlags_Reset(nullptr);
    EXPECT_EQ(Session()->debugRoutine, nullptr);
}
// --- The character model in pictures -------------------------------------------------------------

// The run scene with the runner's model from the data builder's prefabs, drawn unlit in flat colours
// over a grey ground strip through the real OpenGL ES device by a camera behind and beside the
// character: the run pose, the jetpack's flight with ride prop A (the pack) and the top of a bounce
// with ride prop B (the board), each compared with its golden image.
constexpr int32_t kModelFrameWidth = 160;
constexpr int32_t kModelFrameHeight = 160;

class RunSessionModelPictures : public RunSessionJetpack
{
protected:
    void SetUp() override
    {
        RunSessionJetpack::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        m_Shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Shader, nullptr) << "the player data has no unlit texture shader";
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        GameObject* bounce = CreateGameObject("SecondRide", "Transform", nullptr);
        m_RideId = Native(AddScript(*bounce, "SecondRide"))->GetInstanceID();
        Object* native = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(native, nullptr);
        m_ModelId =
            Native(AddScript(static_cast<Vexel::Component*>(native)->GetGameObject(), "CharacterModel"))
                ->GetInstanceID();
        Skarrow_Character_Initialize(Player(), nullptr);
        ASSERT_NE(Model()->modelInstance, nullptr);
        const struct
        {
            const char* name;
            ColorRGBAf colour;
        } colours[] = {{"Legs", ColorRGBAf(0.15f, 0.25f, 0.7f, 1)},
                       {"Torso", ColorRGBAf(0.95f, 0.5f, 0.15f, 1)},
                       {"Skull", ColorRGBAf(0.95f, 0.8f, 0.65f, 1)},
                       {"Shadow", ColorRGBAf(0.2f, 0.2f, 0.22f, 1)},
                       {"RidePropA(Clone)", ColorRGBAf(0.8f, 0.1f, 0.1f, 1)},
                       {"RidePropB(Clone)", ColorRGBAf(0.1f, 0.7f, 0.3f, 1)},
                       {"Ground Strip", ColorRGBAf(0.55f, 0.55f, 0.5f, 1)}};
        for (const auto& entry : colours)
            m_Colours[entry.name] = SkarrowUIFrames::ColouredMaterial(m_Shader, entry.colour);
        Mesh* cube = MakeCubeMesh();
        ASSERT_NE(cube, nullptr);
        SkarrowUIFrames::AddGroundStrip(cube, m_Colours["Ground Strip"]);
    }
    Skarrow_CharacterModel_t* Model() const { return ManagedOf<Skarrow_CharacterModel_t>(m_ModelId); }
    Skarrow_SecondRide_t* SecondRide() const { return ManagedOf<Skarrow_SecondRide_t>(m_RideId); }
    // Draws the character from behind and to its right and compares the frame with the golden file.
    void CompareWithGolden(const char* golden)
    {
        Object* native = Object::IDToPointer(m_PlayerId);
        ASSERT_NE(native, nullptr);
        Transform& player = *static_cast<Vexel::Component*>(native)->GetGameObject().GetTransform();
        // The ride props' pieces take the colour of their parent.
        SkarrowUIFrames::PaintTreeByName(player, m_Colours, true);
        const Vector3f at = player.GetPosition() + Vector3f(0, 5, 0);
        SkarrowUIFrames::ComparePictureWithGolden(at, at + Vector3f(14, 7, -24), kModelFrameWidth,
                                                  kModelFrameHeight, golden);
    }

    Shader* m_Shader = nullptr;
    std::map<std::string, Material*> m_Colours;
    int32_t m_ModelId = 0;
    int32_t m_RideId = 0;
};

TEST_F(RunSessionModelPictures, TheRunnersRunPose)
{
    Frames(12);
    EXPECT_TRUE(Model()->rigAnimation != nullptr);
    CompareWithGolden("CharacterModelRunGLES.png");
}

// High in the pickup flight, with the pack on its back.
TEST_F(RunSessionModelPictures, TheRunnerInJetpackFlight)
{
    TakeOff(6);
    ASSERT_LT(FramesUntil([&] { return Height() > 94.99f; }, 600), 600);
    Frames(10);
    ASSERT_TRUE(Pack()->isFlying);
    CompareWithGolden("CharacterModelJetpackGLES.png");
}

// At the top of a bounce, on the board, its shadow off.
TEST_F(RunSessionModelPictures, TheRunnerAtTheTopOfABounce)
{
    Skarrow_GameSession_SetRide(Session(), reinterpret_cast<Skarrow_Ride_t*>(SecondRide()), nullptr);
    ASSERT_LT(FramesUntil([&] { return SecondRide()->apexPassed; }, 600), 600);
    EXPECT_GT(Height(), 90.0f);
    CompareWithGolden("CharacterModelBounceTopGLES.png");
}
} // namespace

// --- Missions through the session ----------------------------------------------------------------

// The profile's mission state as JSON: set, level, flags, completed-mission counter, pending
// boxes and the progress of the 44 slots.
static std::string MissionStateJson()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    std::string json = "{\n  \"set\": " + std::to_string(Skarrow_PlayerProfile_get_MissionSet(profile, nullptr));
    json += ",\n  \"level\": " + std::to_string(Skarrow_PlayerProfile_get_MissionLevel(profile, nullptr));
    json += ",\n  \"starterSetsDone\": ";
    json += Skarrow_PlayerProfile_get_StarterSetsDone(profile, nullptr) ? "true" : "false";
    json += ",\n  \"dataVersion\": " + std::to_string(Skarrow_PlayerProfile_get_MissionDataVersion(profile, nullptr));
    json += ",\n  \"completedMissions\": " +
            std::to_string(Skarrow_CounterArray_get_Item(Skarrow_PlayerProfile_get_Counters(profile, nullptr), 13, nullptr));
    json += ",\n  \"runActive\": ";
    json += Skarrow_MissionManager_get_IsRunActive(missions, nullptr) ? "true" : "false";
    json += ",\n  \"progress\": [";
    for (int32_t slot = 0; slot < 44; ++slot)
        json += (slot > 0 ? ", " : "") + std::to_string(Skarrow_PlayerProfile_GetMissionProgress(profile, slot, nullptr));
    return json + "]\n}\n";
}

// A touch-scripted run on main set 4 (at most 5 seconds, goal 71, goal 7): a jump, a roll and two
// lane changes, then a crash in the air, a death sequence cut short by a touch and the run's end.
// The session starts and ends the missions' run; the run's seconds and the run-end pass leave the
// golden state.
TEST_F(RunSessionFlow, ATouchScriptedRunEndsWithTheGoldenMissionState)
{
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    ASSERT_TRUE(Skarrow_MissionManager_get_IsRunActive(missions, nullptr)) << "the session started the run";
    Skarrow_MissionManager_SetCurrentSet(missions, 32, nullptr);
    Stroke(500, 300, 0, -300);
    Frames(40);
    Stroke(500, 300, 0, 300);
    Frames(40);
    Stroke(500, 300, 300, 0);
    Frames(30);
    Stroke(500, 300, -300, 0);
    Frames(30);
    EXPECT_EQ(m_Kinds, (std::vector<int32_t>{1, 2, 4, 3}));
    CrashInTheAir();
    FramesWhileIn(Skarrow_SessionState_Landing, 600);
    // A touch after the first half second of the death sequence ends it.
    Frames(40);
    Release();
    FramesWhileIn(Skarrow_SessionState_Death, 600);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    Frames(2);
    EXPECT_FALSE(Skarrow_MissionManager_get_IsRunActive(missions, nullptr)) << "the run's end ended it";
    std::ifstream file(std::string(SKARROW_TESTS_DATA) + "/MissionRunGolden.json");
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(MissionStateJson(), golden.str());
}

// A score multiplier taken just before a crash: its doubler would run for a minute, but the
// session's reset for the next run ends it (the profile's doubling off, no record left), so the
// next run scores at the profile's own multiplier.
TEST_F(RunSessionFlow, TheResetForTheNextRunEndsTheLastRunsPowerups)
{
    Skarrow_RunProfile_SetPowerupDuration(10, 60.0f, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_GameSession_OnPowerupCollected(Session(), 32, nullptr);
    Frames(2);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    ASSERT_TRUE(Skarrow_GameStats_IsPowerupActive(stats, 10, nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ScoreDoubling(profile, nullptr));
    CrashInTheAir();
    FramesWhileIn(Skarrow_SessionState_Landing, 600);
    Frames(40);
    Release();
    FramesWhileIn(Skarrow_SessionState_Death, 600);
    Frames(2);
    EXPECT_FALSE(Skarrow_GameStats_IsPowerupActive(stats, 10, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ScoreDoubling(profile, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(profile, nullptr), 1);
}

// --- Run badges through the session -----------------------------------------------------------------

namespace RunSessionBadges
{
// The six run badges: CoinDodger (type 6), MissionRush (7), BoardRider (8), ExactChange (9),
// GroundRunner (10) and LaneKeeper (11).
constexpr int32_t kRunBadges[] = {10, 11, 13, 14, 19, 26};

Skarrow_GameStats_t* Stats() { return Skarrow_GameStats_get_Instance(nullptr); }
Skarrow_Badge_t* Find(int32_t id)
{
    return Skarrow_BadgeManager_FindBadge(Skarrow_BadgeManager_get_Instance(nullptr), id, nullptr);
}
// The key of the badge's goal tier, -1 without one.
int32_t GoalKey(int32_t id)
{
    Skarrow_Badge_t* badge = Find(id);
    return badge != nullptr && badge->GoalTier != nullptr ? badge->GoalTier->Key : -1;
}
// The goal tier's progress of the badge (its first requirement).
int32_t Progress(int32_t id)
{
    Skarrow_Badge_t* badge = Find(id);
    if (badge == nullptr || badge->GoalTier == nullptr)
        return -1;
    auto* requirement =
        qorv::codegen::ArrayElement<Skarrow_BadgeRequirement_t*>(badge->GoalTier->Requirements, 0);
    return SkarrowBadges::RequirementProgress(badge, requirement);
}
// The score grows to `score` in one step of the distance beyond the part already scored (the
// session sets the distance each frame from the character's, far below it): the step is the points
// over the profile's score multiplier, with half a point more so that the truncation of the
// statistics lands on the points exactly.
void ScoreTo(int32_t score)
{
    Skarrow_GameStats_t* stats = Stats();
    const int32_t multiplier =
        Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    const float step = (float(score - stats->score) + 0.5f) / float(multiplier);
    Skarrow_GameStats_set_Distance(stats, stats->lastDistance + step, nullptr);
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    EXPECT_EQ(stats->score, score);
}
void Pickups(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Skarrow_GameStats_AddCoins(Stats(), Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), nullptr);
}

// The session's runs with the badge manager made before the first one. The run statistics are
// scripted beside what the session feeds them: the score through large steps of the distance at
// the profile's multiplier (6, the level of mission set 5), coins through AddCoins, rolls through CountRoll; the lane changes come from swipes,
// and the run's end through a crash, the death sequence and the run-end screen.
class RunBadges : public RunSessionFlow
{
protected:
    void SetUp() override
    {
        RunSessionGestures::SetUp();
        Skarrow_MissionManager_SetCurrentSet(Skarrow_MissionManager_get_Instance(nullptr), 5, nullptr);
        Skarrow_BadgeManager_EnsureCreated(Skarrow_BadgeManager_get_Instance(nullptr), nullptr);
    }
    void TearDown() override
    {
        Skarrow_RunProfile_set_DoubleCoins(false, nullptr);
        Skarrow_CoinBooster_Statics(GameClass("CoinBooster"))->active = false;
        RunSessionFlow::TearDown();
    }
    // One line: the step, then for each run badge "name tier/status progress".
    void Log(const std::string& step)
    {
        m_Log << step << ":";
        for (int32_t id : kRunBadges)
        {
            Skarrow_Badge_t* badge = Find(id);
            m_Log << " " << qorv::utils::StringUtils::Utf16ToUtf8(SkarrowBadges::BadgeName(id)) << " "
                  << GoalKey(id) << "/" << (badge != nullptr ? badge->GoalStatus : -1)
                  << " " << Progress(id);
        }
        m_Log << "\n";
    }
    // A fresh run: the statistics reset, the run started and handed to the ride.
    void NewRun()
    {
        Skarrow_GameStats_ResetRun(Stats(), nullptr);
        StartRun();
        Frames(5);
    }
    // A crash, the death sequence cut short by a touch, the reset and the run-end screen.
    void EndRun()
    {
        CrashInTheAir();
        FramesWhileIn(Skarrow_SessionState_Landing, 600);
        Frames(40);
        Release();
        FramesWhileIn(Skarrow_SessionState_Death, 600);
        Frames(2);
    }
    std::ostringstream m_Log;
};

// Run 1: a coin at 40 000 and no more, a roll at 70 000, a lane change at 100 000. Runs 2 to 4:
// 31 coins, 30 coins, then 30 pickups with the doubler owned and the coin booster on; between 2 and
// 3 the menu screen zeroes the coins. Run 5: a board ride of 119 s and the current set's three
// missions. The log (a line per step) matches the golden log.
TEST_F(RunBadges, AScriptedSeriesOfRunsMovesTheRunBadgesAsTheGoldenLog)
{
    Log("start");
    NewRun();
    Log("run 1 started");
    ScoreTo(40000);
    Pickups(1);
    Log("coin at 40000");
    ScoreTo(70000);
    Skarrow_GameStats_CountRoll(Stats(), nullptr);
    Log("roll at 70000");
    ScoreTo(90000);
    Log("score 90000");
    EXPECT_EQ(GoalKey(10), 2) << "50 000 without coins reached tier 1";
    ScoreTo(100000);
    Log("score 100000");
    const int32_t lane = Player()->lane;
    Stroke(500, 300, 300, 0);
    Frames(30);
    EXPECT_EQ(Player()->lane, lane + 1);
    Log("lane change at 100000");
    EXPECT_EQ(Progress(26), 0);
    ScoreTo(110000);
    Log("score 110000");
    EndRun();
    Log("run 1 ended");

    const int32_t coins[] = {31, 30};
    for (int32_t run = 0; run < 2; ++run)
    {
        NewRun();
        Pickups(coins[run]);
        Log("run " + std::to_string(run + 2) + ", " + std::to_string(coins[run]) + " coins");
        EndRun();
        Log("run " + std::to_string(run + 2) + " ended");
        if (run == 0)
        {
            NewRun();
            Pickups(5);
            Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("MainMenu"), nullptr);
            Log("5 coins, then the menu screen");
            EndRun();
            Log("run ended without its coins");
        }
    }
    EXPECT_EQ(GoalKey(14), 2) << "30 coins reached tier 1, 31 did not";
    Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
    Skarrow_CoinBooster_Announce(nullptr); // the coin booster runs
    NewRun();
    Pickups(1);
    Log("run 4, one pickup doubled twice");
    Pickups(29);
    Log("30 pickups");
    EndRun();
    Log("run 4 ended");
    EXPECT_EQ(GoalKey(14), 3) << "120 coins reached tier 2";

    NewRun();
    GameObject* board = CreateGameObject("Board", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_BoardController_t*>(AddScript(*board, "BoardController"));
    Skarrow_BoardController_StartRide(controller, nullptr);
    for (int32_t second = 0; second < 119; ++second)
        Skarrow_BoardController_AdvanceRide(controller, 1.0f, nullptr);
    Log("run 5, a ride of 119 s");
    EXPECT_EQ(Progress(13), 1);
    Skarrow_BoardController_EndRide(controller, nullptr);
    Log("ride ended");
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    const int32_t kinds[3][2] = {{34, 1}, {16, 5}, {68, 1}};
    for (const auto& kind : kinds)
    {
        Skarrow_MissionManager_ReportProgress(missions, kind[0], kind[1], -1, nullptr);
        Log("mission goal " + std::to_string(kind[0]));
    }
    EXPECT_EQ(GoalKey(11), 3) << "three missions reached tier 2";
    EndRun();
    Log("run 5 ended");

    std::ifstream file(std::string(SKARROW_TESTS_DATA) + "/RunBadgesGolden.txt");
    std::stringstream golden;
    golden << file.rdbuf();
    if (m_Log.str() != golden.str())
        std::ofstream(::testing::TempDir() + "RunBadgesGolden.txt") << m_Log.str();
    EXPECT_EQ(m_Log.str(), golden.str());
}

// LaneKeeper's last tier (180 000) reached in one step: the badge follows no run start or reset
// after it, so it lets go of the character at once. A lane change after it and the next run leave
// its progress at the run's score, never below it (a baseline of the last run's lane change read
// the next run's progress as its score minus 200 000).
TEST_F(RunBadges, TheLaneBadgeLetsGoOfTheCharacterAtItsLastTier)
{
    NewRun();
    ScoreTo(200000);
    ASSERT_NE(Find(26), nullptr);
    EXPECT_EQ(Find(26)->GoalStatus, 3) << "the last tier reached";
    Stroke(500, 300, 300, 0);
    Frames(30);
    EXPECT_EQ(Progress(26), Stats()->score) << "the lane change after the last tier moved the baseline";
    EndRun();
    NewRun();
    EXPECT_GE(Stats()->score, 0);
    EXPECT_EQ(Progress(26), Stats()->score);
}

// The mission manager's journal since the last call, one entry per line.
std::string TakeMissionCalls()
{
    using Calls = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;
    System_Collections_Generic_List_1_String_t* calls =
        Skarrow_MissionManager_get_Calls(Skarrow_MissionManager_get_Instance(nullptr), nullptr);
    std::string joined;
    for (int32_t i = 0; i < Calls::Count(calls); ++i)
        joined += qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(Calls::Get(calls, i))) + "\n";
    calls->_size = 0;
    return joined;
}

// A run over the chunk steered by swipes feeds the run statistics from the game itself: the coins
// the character touches (by value, lane and count), its jump, roll and lane changes, the distance
// and the score. The coin, jump and lane badges move their baselines at those moments, the missions
// hear the coins, jumps, rolls, lane changes and score, and the coins achievement grows. The crash's
// reset starts the next run's statistics afresh while the achievement keeps its coins.
TEST_F(RunSessionScriptedRun, SwipesAndTouchedCoinsFeedTheStatisticsBadgesAndMissionsAndTheNextRunStartsAfresh)
{
    // The profile's level 1 (mission set 0) scores a unit of distance as a point.
    ASSERT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr), 1);
    Skarrow_BadgeManager_EnsureCreated(Skarrow_BadgeManager_get_Instance(nullptr), nullptr);
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    constexpr int32_t kCoinsAchievementSlot = 3 + 33; // "coins", goal kind 1
    const int32_t achieved = Skarrow_PlayerProfile_GetMissionProgress(profile, kCoinsAchievementSlot, nullptr);
    Skarrow_GameStats_t* stats = Stats();
    const int32_t lane0Before = stats->lane0Coins, lane1Before = stats->lane1Coins;
    StartRun();
    MakeChunk();
    Frames(60);
    missions->recording = true;
    TakeMissionCalls();

    Stroke(500, 300, 0, -300); // jump
    EXPECT_EQ(stats->jumps, 1);
    EXPECT_GT(stats->score, 5);
    EXPECT_LE(Progress(19), 2) << "the jump moved GroundRunner's baseline";
    Frames(40);
    Stroke(500, 300, -300, 0); // to lane 0
    EXPECT_LE(Progress(26), 2) << "the lane change moved LaneKeeper's baseline";
    Frames(40);
    const int32_t beforeRoll = Progress(19);
    EXPECT_GT(beforeRoll, 10);
    Stroke(500, 300, 0, 300); // roll in lane 0
    EXPECT_EQ(stats->rolls, 1);
    EXPECT_EQ(stats->rollsLane0, 1);
    EXPECT_LT(Progress(19), beforeRoll) << "the roll moved GroundRunner's baseline";
    Frames(46);
    Stroke(500, 300, 300, 0); // to lane 1
    Frames(60);

    // The statistics hold what the coin manager counted in this run.
    Skarrow_CoinStatistics_StaticFields* tally = Statistics();
    ASSERT_GT(tally->collected, 0) << "the character touched coins";
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), tally->coins);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPickedUp(stats, nullptr), tally->collected);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPlaced(stats, nullptr), tally->spawned);
    EXPECT_EQ(stats->lane0Coins - lane0Before, tally->lane0);
    EXPECT_EQ(stats->lane1Coins - lane1Before, tally->lane1);
    EXPECT_EQ(stats->distance, std::nearbyint(Player()->distance * 0.125f));
    EXPECT_EQ(stats->score, int32_t(stats->lastDistance));
    EXPECT_EQ(Progress(14), tally->coins) << "ExactChange counted every coin";
    EXPECT_LT(Progress(10), stats->score) << "a coin moved CoinDodger's baseline";
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(profile, kCoinsAchievementSlot, nullptr), achieved + tally->coins);
    const std::string calls = TakeMissionCalls();
    for (const char* report : {"report 1 1 -1\n", "report 5 1 -1\n", "report 6 1 -1\n", "report 7 1 -1\n",
                               "reset 61\n", "report 75 1 -1\n", "report 3 1 -1\n"})
        EXPECT_NE(calls.find(report), std::string::npos) << report << " in\n" << calls;
    // Each of the two lane changes raised the character's LaneHeld, which the missions follow
    // during the run: the held seconds reported, then the goal reset.
    int32_t laneReports = 0;
    for (size_t at = calls.find("report 61 "); at != std::string::npos; at = calls.find("report 61 ", at + 1))
    {
        const size_t next = calls.find('\n', at);
        EXPECT_EQ(calls.compare(next + 1, 9, "reset 61\n"), 0) << calls;
        ++laneReports;
    }
    EXPECT_EQ(laneReports, 2) << calls;

    // The crash ends the run; its reset keeps the run's statistics for the results screen and the
    // next run's start clears them.
    missions->recording = false;
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    for (int32_t frame = 0; frame < 900 && Session()->state != int32_t(Skarrow_SessionState_Reset); ++frame)
        Frames(1);
    ASSERT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    const int32_t endScore = stats->score;
    Frames(2);
    EXPECT_GT(endScore, 0);
    EXPECT_EQ(stats->score, endScore);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), tally->coins);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPickedUp(stats, nullptr), tally->coins);
    EXPECT_EQ(stats->jumps, 1);
    EXPECT_EQ(stats->rolls, 1);
    StartRun();
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), 0);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPickedUp(stats, nullptr), 0);
    EXPECT_EQ(stats->jumps, 0);
    EXPECT_EQ(stats->rolls, 0);
    EXPECT_EQ(stats->rollsLane0, 0);
    Frames(3);
    EXPECT_LE(stats->score, 1) << "the next run scores from 0";
    EXPECT_EQ(Progress(14), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_GetMissionProgress(profile, kCoinsAchievementSlot, nullptr), achieved + tally->coins);
}

// A run at profile level 3 (mission set 2) over a row of coins in the middle lane and the generated
// chunk with score multipliers, the only pickup on offer. The coins the character touches are
// counted in the run statistics and told to the missions (goal 1). It runs through the middle-lane
// multipliers: the run's pickup controller tells the session, which counts each (goal 38), counts
// the activation (goal 24) and starts the score doubler. While its record of kind 10 runs (one
// second of the statistics' ticks), the profile's multiplier is doubled (3 to 6) and each frame's
// distance scores at 6; then the record and the doubling are gone and the score goes on at 3.
TEST_F(RunSessionPickups, AScoreMultiplierPickupDoublesTheScoreUntilItsPowerupTimesOut)
{
    Skarrow_PickupManager_t* pickups = Pickups();
    ASSERT_NE(pickups, nullptr);
    Skarrow_PickerSettings_t* standard = Skarrow_PickupManager_GetPickerSettings(pickups, 1, nullptr);
    ASSERT_NE(standard, nullptr);
    standard->AllowedPickups = 32;
    standard->AttemptProbability = 1.0f;
    standard->MinDistance = 0.0f;
    pickups->MinDistanceFromStart = 1.0f;
    ASSERT_NE(Skarrow_PickupManager_GetPickupData(pickups, 32, nullptr), nullptr);
    Skarrow_PickupManager_GetPickupData(pickups, 32, nullptr)->CooldownDistance = 0.0f;
    Skarrow_RunProfile_SetPowerupDuration(10, 1.0f, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_set_MissionSet(profile, 2, nullptr);
    auto multiplier = [&] { return Skarrow_PlayerProfile_get_ScoreMultiplier(profile, nullptr); };
    ASSERT_EQ(multiplier(), 3);
    StartRun();
    Skarrow_MissionManager_get_Instance(nullptr)->recording = true;
    TakeMissionCalls();
    // A row of coins in the middle lane, 60 ahead, on a chunk without an obstacle.
    GameObject* coinChunk = CreateGameObject("Coin Chunk", "Transform", nullptr);
    coinChunk->SetActive(false);
    SetPosition(*coinChunk->GetTransform(), Vector3f(0, 0, Player()->distance + 60.0f));
    reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*coinChunk, "Chunk"))->numBlocks = 6;
    AddRow(*coinChunk, 1, 0.0f);
    coinChunk->SetActive(true);
    const std::vector<int32_t> points = PlaceChunk(Player()->distance, 1200.0f);
    ASSERT_EQ(points.size(), 6u);
    Skarrow_GameStats_t* stats = Stats();
    int32_t started = -1, ended = -1, doubledFrames = 0;
    for (int32_t frame = 0; frame < 1500 && ended < 0; ++frame)
    {
        const int32_t score = stats->score;
        const float scored = stats->lastDistance;
        const bool wasActive = Skarrow_GameStats_IsPowerupActive(stats, 10, nullptr);
        Frames(1);
        ASSERT_NE(Session(), nullptr);
        ASSERT_FALSE(Session()->hasCrashed);
        const bool active = Skarrow_GameStats_IsPowerupActive(stats, 10, nullptr);
        if (active && started < 0)
            started = frame;
        if (!active && started >= 0)
            ended = frame;
        if (active)
        {
            EXPECT_EQ(multiplier(), 6) << "frame " << frame;
        }
        // A frame that began and ended with the doubler scores its distance at 6, one without it at 3.
        if (wasActive == active && stats->lastDistance > scored)
        {
            EXPECT_EQ(stats->score - score, int32_t((stats->lastDistance - scored) * (active ? 6.0f : 3.0f)))
                << "frame " << frame;
            doubledFrames += active ? 1 : 0;
        }
    }
    // The coins of the row were counted as they were touched.
    EXPECT_GT(Skarrow_GameStats_get_RunCoins(stats, nullptr), 0);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), Statistics()->coins);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPickedUp(stats, nullptr), Statistics()->collected);
    ASSERT_GE(started, 0) << "the character took a score multiplier";
    ASSERT_GE(ended, 0) << "its power-up timed out";
    EXPECT_NEAR(double(ended - started) / 60.0, 1.0, 0.05);
    EXPECT_GT(doubledFrames, 0);
    EXPECT_EQ(multiplier(), 3);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ScoreDoubling(profile, nullptr));
    EXPECT_EQ(stats->pickupsType32, 1);
    const std::string calls = TakeMissionCalls();
    for (const char* report : {"report 1 1 -1\n", "report 38 1 -1\n", "report 24 1 -1\n"})
        EXPECT_NE(calls.find(report), std::string::npos) << report << " in\n" << calls;
}

// A handler of the run statistics' roll count that destroys the character ends the roll: the roll
// still counts in its lane, the swipe's ride lets go of the character and the session runs on.
TEST_F(RunSessionScriptedRun, ARollCountHandlerThatDestroysTheCharacterEndsTheRoll)
{
    StartRun();
    Frames(60);
    Skarrow_GameStats_t* stats = Stats();
    System_Action_t* destroying = SkarrowTests_RunSessionHandlers_DestroyingHandler(nullptr);
    Skarrow_GameStats_add_RollsChanged(stats, destroying, nullptr);
    Doom(Player());
    Stroke(500, 300, 0, 300);
    Skarrow_GameStats_remove_RollsChanged(stats, destroying, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "destroyed;");
    EXPECT_EQ(Player(), nullptr);
    EXPECT_EQ(stats->rolls, 1);
    EXPECT_EQ(stats->rollsLane1, 1);
    Frames(3);
    ASSERT_NE(Session(), nullptr);
    SkarrowTestRecord::Calls().clear();
}

// The badges over an empty scene: no character, no board controller, no run of the session.
class RunBadgesAlone : public RunSession
{
protected:
    void SetUp() override
    {
        RunSession::SetUp();
        // The profile's level 1 (mission set 0) scores a unit of distance as a point.
        ASSERT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr), 1);
        Skarrow_BadgeManager_EnsureCreated(Skarrow_BadgeManager_get_Instance(nullptr), nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_RunProfile_set_DoubleCoins(false, nullptr);
        RunSession::TearDown();
    }
};

// Without a character at the run's start the lane badge follows no lane changes: its progress is
// the whole score, and its run reset lets go of nothing.
TEST_F(RunBadgesAlone, WithoutACharacterTheLaneBadgeCountsTheWholeScore)
{
    auto* lanes = reinterpret_cast<Skarrow_ScoreWithoutLaneChangeBadge_t*>(Find(26));
    Skarrow_ScoreWithoutLaneChangeBadge_OnRunStarted(lanes, nullptr);
    EXPECT_EQ(lanes->TrackedCharacter, nullptr);
    ScoreTo(50000);
    EXPECT_EQ(GoalKey(26), 2) << "45 000 reached tier 1";
    EXPECT_EQ(Progress(26), 50000);
    Skarrow_ScoreWithoutLaneChangeBadge_OnRunReset(lanes, nullptr);
    EXPECT_EQ(Progress(26), 0);
}

// The ride minutes: 0 without a board controller; whole minutes of the ride's seconds (119 s give
// 1), 0 again when the ride ends; no time while no ride lasts or for steps of 0 or less, and no
// minutes for seconds beyond the 32-bit range or not a number. The ride's tick evaluates the badge.
TEST_F(RunBadgesAlone, TheRideMinutesAreWholeMinutesOfTheCurrentRide)
{
    EXPECT_EQ(Skarrow_BoardRideBadge_GetRideMinutes(nullptr), 0);
    GameObject* board = CreateGameObject("Board", "Transform", nullptr);
    auto* controller = reinterpret_cast<Skarrow_BoardController_t*>(AddScript(*board, "BoardController"));
    Skarrow_BoardController_AdvanceRide(controller, 30.0f, nullptr);
    EXPECT_EQ(controller->RideSeconds, 0.0f) << "no ride lasts";
    Skarrow_BoardController_StartRide(controller, nullptr);
    for (const float step : {59.5f, 0.0f, -1.0f})
        Skarrow_BoardController_AdvanceRide(controller, step, nullptr);
    EXPECT_EQ(controller->RideSeconds, 59.5f);
    EXPECT_EQ(Skarrow_BoardRideBadge_GetRideMinutes(nullptr), 0);
    Skarrow_BoardController_AdvanceRide(controller, 59.5f, nullptr);
    EXPECT_EQ(Skarrow_BoardRideBadge_GetRideMinutes(nullptr), 1);
    EXPECT_EQ(GoalKey(13), 2) << "the tick evaluated the badge: 1 minute reached tier 1";
    Skarrow_BoardController_EndRide(controller, nullptr);
    EXPECT_EQ(Skarrow_BoardRideBadge_GetRideMinutes(nullptr), 0);
    for (const float seconds : {3.0e9f, std::nanf("")})
    {
        controller->RideSeconds = seconds;
        EXPECT_EQ(Skarrow_BoardRideBadge_GetRideMinutes(nullptr), 0) << seconds;
    }
}

// Set missions completed while the mission manager has no run do not count; in a run they do.
TEST_F(RunBadgesAlone, MissionsCountOnlyWhileTheMissionRunIsActive)
{
    auto* missions = reinterpret_cast<Skarrow_MissionsInRunBadge_t*>(Find(11));
    Skarrow_MissionManager_t* manager = Skarrow_MissionManager_get_Instance(nullptr);
    ASSERT_FALSE(Skarrow_MissionManager_get_IsRunActive(manager, nullptr));
    Skarrow_MissionsInRunBadge_OnMissionCompleted(missions, nullptr, nullptr);
    EXPECT_EQ(missions->Count, 0);
    Skarrow_MissionManager_OnRunStateChanged(manager, true, nullptr);
    Skarrow_MissionsInRunBadge_OnMissionCompleted(missions, nullptr, nullptr);
    EXPECT_EQ(missions->Count, 1);
    Skarrow_MissionManager_OnRunStateChanged(manager, false, nullptr);
}

// A pickup adds 1 to the exact-coins badge, 2 with the doubler owned or the coin booster on, 4 with
// both: what the run statistics add. Any screen but the reset screen keeps the count; the reset
// screen zeroes it.
TEST_F(RunBadgesAlone, APickupAddsWhatTheRunAddsAndOnlyTheResetScreenZeroesTheCount)
{
    auto* exact = reinterpret_cast<Skarrow_ExactCoinsBadge_t*>(Find(14));
    QorvClass* booster = GameClass("CoinBooster");
    qorv::vm::Class::Init(booster);
    const struct
    {
        bool doubler, booster;
        int32_t added;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}, {true, true, 4}};
    for (const auto& c : cases)
    {
        Skarrow_RunProfile_set_DoubleCoins(c.doubler, nullptr);
        Skarrow_CoinBooster_Statics(booster)->active = c.booster;
        const int32_t before = exact->Count;
        const int32_t coins = Skarrow_GameStats_get_RunCoins(Stats(), nullptr);
        Pickups(1);
        EXPECT_EQ(exact->Count - before, c.added) << c.doubler << c.booster;
        EXPECT_EQ(Skarrow_GameStats_get_RunCoins(Stats(), nullptr) - coins, c.added) << c.doubler << c.booster;
    }
    for (const char* screen : {"RunEnd", "Shop", "mainmenu"})
        Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString(screen), nullptr);
    Skarrow_CoinBooster_Statics(booster)->active = false;
    EXPECT_EQ(exact->Count, 9);
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("MainMenu"), nullptr);
    EXPECT_EQ(exact->Count, 0);
}

// Showing a screen raises ScreenShown with its name; showing the results screen raises its
// ResultsShown first. A removed handler hears nothing more.
TEST_F(RunBadgesAlone, TheResultsScreensShownComesBeforeScreenShown)
{
    System_Action_1_String_t* text = SkarrowTests_Handlers_TextHandler(nullptr);
    Skarrow_ScreenController_add_ScreenShown(text, nullptr);
    auto* result = Skarrow_RunResultsScreen_Statics(GameClass("RunResultsScreen"));
    System_Action_t* previous = result->ResultsShown;
    result->ResultsShown = SkarrowTests_Handlers_PlainHandler(nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("RunEnd"), nullptr);
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("Shop"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "plain;textset;textset;");
    Skarrow_ScreenController_remove_ScreenShown(text, nullptr);
    result->ResultsShown = previous;
    SkarrowTestRecord::Calls().clear();
    Skarrow_ScreenController_ShowScreen(qorv::codegen::NewString("Shop"), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}
} // namespace RunSessionBadges

namespace RunSessionSoak
{
std::string Utf8Of(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "";
}

// 'c' without Shift counts one collected coin through the scene's coin manager and raises its
// CoinCollected; with no current ride it counts nothing.
TEST_F(RunSessionScriptedRun, CWithoutShiftCollectsOneCoin)
{
    const int32_t before = Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"))->coins;
    Skarrow_GameSession_HandleDebugKey(Session(), u'c', nullptr);
    EXPECT_EQ(Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"))->coins, before);
    StartRun();
    Frames(3);
    ASSERT_NE(Session()->currentRide, nullptr);
    Skarrow_GameSession_HandleDebugKey(Session(), u'c', nullptr);
    EXPECT_EQ(Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"))->coins, before + 1);
    EXPECT_EQ(Session()->debugCameraMode, -1);
}

// The soak run: the catalogue's 600-second timed scenario played by the automated run manager over
// the run scene with a track 200 000 units long, on the virtual clock at a fixed 1/30 s a frame (the
// scenario's first frame-time tier, no real-time wait). The run logs no error, takes its 1200 samples
// and ends with the golden final state; its wall time is printed.
TEST_F(RunSessionScriptedRun, TheTenMinuteSoakScenarioEndsWithTheGoldenState)
{
    // The scene's ground goes on as 40 more boxes of its size, one after the other.
    for (int32_t i = 1; i <= 40; ++i)
    {
        GameObject* track = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        track->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 4000));
        SetPosition(*track->GetTransform(), Vector3f(0, -0.5f, 1900.0f + 4000.0f * float(i)));
    }
    GameObject* host = CreateGameObject("AutomatedRun", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*host, "AutomatedRunManager"))->GetInstanceID();
    auto manager = [managerId] { return ManagedOf<Skarrow_AutomatedRunManager_t>(managerId); };
    Skarrow_RunScenarioCatalogue_Select(nullptr, nullptr);
    m_Log.Clear();
    const auto started = std::chrono::steady_clock::now();
    Skarrow_AutomatedRunManager_PlayCurrent(manager(), nullptr);
    EXPECT_TRUE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    // The first frame starts the run; the chunk of coin rows and an obstacle on an obstacle layer
    // lies ahead of it. The character and its body sensor are on the character's layer, which the
    // automated run keeps from colliding with the obstacle layers: the run goes through it.
    g_RunSessionClock += 1.0 / 30.0;
    RunPlatformInputStep();
    RunFrames(1);
    GameObject& player = static_cast<Vexel::Component*>(Object::IDToPointer(m_PlayerId))->GetGameObject();
    player.SetLayer(8);
    for (size_t i = 0; i < player.GetTransform()->GetChildrenCount(); ++i)
        player.GetTransform()->GetChild(i).GetGameObject().SetLayer(8);
    MakeChunk(9);
    int32_t frames = 1;
    for (; frames < 19000 && manager() != nullptr && manager()->playing; ++frames)
    {
        g_RunSessionClock += 1.0 / 30.0;
        RunPlatformInputStep();
        RunFrames(1);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Soak run: %d frames, 600 s of game time in %.2f s of wall time\n", frames, wall);
    ASSERT_NE(manager(), nullptr);
    EXPECT_TRUE(manager()->finished);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr)) << "the scenario's end left the automated run";
    EXPECT_EQ(manager()->samples, 1200);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeException), 0u);
    const std::string state = Utf8Of(Skarrow_AutomatedRunManager_get_FinalState(manager(), nullptr));
    EXPECT_TRUE(m_Log.Contains(state)) << "the final state is logged";
    std::ifstream file(std::string(SKARROW_TESTS_DATA) + "/AutomatedRunGolden.txt");
    std::string golden;
    std::getline(file, golden);
    EXPECT_EQ(state, golden);
}

// A short scenario with an event step: the obstacle in the character's way (on the default layer,
// which the automated run leaves colliding) ends the run; each crash is counted once and the manager
// starts the next run; the event step takes a frame and every 0.25 s gives a sample.
TEST_F(RunSessionScriptedRun, ACrashDuringPlayIsCountedAndTheNextRunStarts)
{
    GameObject* host = CreateGameObject("AutomatedRun", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*host, "AutomatedRunManager"))->GetInstanceID();
    auto manager = [managerId] { return ManagedOf<Skarrow_AutomatedRunManager_t>(managerId); };
    auto* scenario = qorv::codegen::New<Skarrow_TimedRunScenario_t>(GameClass("TimedRunScenario"));
    Skarrow_TimedRunScenario_ctor(scenario, 12.0f, 0.25f, nullptr);
    Skarrow_RunScenario_AddStep(scenario->firstPart, qorv::codegen::NewString("coin"), 0.0f, nullptr);
    Skarrow_AutomatedRunManager_Play(manager(), reinterpret_cast<Skarrow_RunScenario_t*>(scenario), nullptr);
    Frames(1);
    MakeChunk();
    for (int32_t frame = 0; frame < 900 && manager()->playing; ++frame)
        Frames(1);
    EXPECT_TRUE(manager()->finished);
    EXPECT_GE(manager()->crashes, 1);
    // A new run after each crash (the last crash's run may still be dying when the play ends).
    EXPECT_GE(manager()->runs, 2);
    EXPECT_GE(manager()->runs, manager()->crashes);
    EXPECT_LE(manager()->runs, manager()->crashes + 1);
    EXPECT_EQ(manager()->eventsPlayed, 1);
    EXPECT_EQ(manager()->samples, 48);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
}

// The run's event steps act on the session while a ride is current: a coin is collected, the
// swipes reach the ride (the lane changes left, then right), the power-up event takes a coin
// magnet; a screen event only takes its frame.
TEST_F(RunSessionScriptedRun, RunEventStepsActOnTheSession)
{
    GameObject* host = CreateGameObject("AutomatedRun", "Transform", nullptr);
    const int32_t managerId = Native(AddScript(*host, "AutomatedRunManager"))->GetInstanceID();
    auto manager = [managerId] { return ManagedOf<Skarrow_AutomatedRunManager_t>(managerId); };
    auto* scenario = qorv::codegen::New<Skarrow_TimedRunScenario_t>(GameClass("TimedRunScenario"));
    Skarrow_TimedRunScenario_ctor(scenario, 0.5f, 0.25f, nullptr);
    for (const char* event : {"coin", "jump", "lane_change", "lane_change", "powerup", "menu"})
        Skarrow_RunScenario_AddStep(scenario->firstPart, qorv::codegen::NewString(event), 0.0f, nullptr);
    Skarrow_AutomatedRunManager_Play(manager(), reinterpret_cast<Skarrow_RunScenario_t*>(scenario), nullptr);
    const int32_t coins = Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"))->coins;
    const int32_t magnets = Skarrow_GameStats_get_Instance(nullptr)->pickupsType2;
    int32_t swipes = -1;
    for (int32_t frame = 0; frame < 120 && manager()->playing; ++frame)
    {
        Frames(1);
        if (swipes < 0 && Session()->currentRide != nullptr)
            swipes = Ride()->swipes;
    }
    ASSERT_TRUE(manager()->finished);
    EXPECT_EQ(manager()->eventsPlayed, 6);
    EXPECT_EQ(Skarrow_CoinStatistics_Statics(GameClass("CoinStatistics"))->coins, coins + 1);
    EXPECT_EQ(Ride()->swipes, swipes + 3);
    EXPECT_EQ(Skarrow_GameStats_get_Instance(nullptr)->pickupsType2, magnets + 1);
}

// The player's "-run-scenario KEY" makes the scene's manager play the catalogue entry of that key;
// a key of no entry is refused with a logged error and nothing plays.
TEST_F(RunSessionScriptedRun, TheRunScenarioOptionSelectsTheScenarioTheManagerPlays)
{
    const int32_t savedArgc = GetArgc();
    const char* const* savedArgv = GetArgv();
    struct Case
    {
        const char* key;
        bool plays;
        int32_t index;
    } const cases[] = {{"soak120", true, 1}, {"events", true, 2}, {"nonesuch", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Skarrow_RunScenarioCatalogue_Select(nullptr, nullptr);
        const char* argv[] = {"player", "-batchmode", "-run-scenario", c.key};
        SetupArgv(4, argv);
        m_Log.Clear();
        GameObject* host = CreateGameObject("AutomatedRun", "Transform", nullptr);
        const int32_t managerId = Native(AddScript(*host, "AutomatedRunManager"))->GetInstanceID();
        Frames(1);
        SetupArgv(savedArgc, savedArgv);
        auto* manager = ManagedOf<Skarrow_AutomatedRunManager_t>(managerId);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->playing, c.plays);
        EXPECT_EQ(Skarrow_RunScenarioCatalogue_get_CurrentIndex(nullptr), c.index);
        EXPECT_EQ(m_Log.Count(kLogTypeError), c.plays ? 0u : 1u);
        if (!c.plays)
        {
            EXPECT_TRUE(m_Log.Contains("-run-scenario names no scenario: \"nonesuch\""));
        }
        if (manager->scenario != nullptr)
            qorv::codegen::CallVirtual<void>(manager->scenario, Skarrow_RunScenario_End_Slot);
        DestroyObjectImmediate(host);
    }
    Skarrow_RunScenarioCatalogue_Select(nullptr, nullptr);
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
}

// Scenarios whose pacing and settings parts are only the steps a test gives, played by the scene's
// automated run manager.
class RunSessionPacing : public RunSessionScriptedRun
{
protected:
    using Steps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_AutomatedScenarioStep_t,
                                        Skarrow_AutomatedScenarioStep_t*>;
    using Entries = std::vector<std::pair<const char*, float>>;
    void SetUp() override
    {
        RunSessionScriptedRun::SetUp();
        GameObject* host = CreateGameObject("AutomatedRun", "Transform", nullptr);
        m_ManagerId = Native(AddScript(*host, "AutomatedRunManager"))->GetInstanceID();
    }
    void TearDown() override
    {
        if (Skarrow_AutomatedRunManager_t* manager = Manager(); manager != nullptr && manager->playing)
        {
            manager->playing = false;
            qorv::codegen::CallVirtual<void>(manager->scenario, Skarrow_RunScenario_End_Slot);
        }
        RunSessionScriptedRun::TearDown();
    }
    Skarrow_AutomatedRunManager_t* Manager() const
    {
        return ManagedOf<Skarrow_AutomatedRunManager_t>(m_ManagerId);
    }
    static void Add(System_Collections_Generic_List_1_Skarrow_AutomatedScenarioStep_t* part,
                    const Entries& steps)
    {
        for (const auto& [action, value] : steps)
            Skarrow_RunScenario_AddStep(part, qorv::codegen::NewString(action), value, nullptr);
    }
    // A timed scenario whose first part is the given steps and whose other parts hold only theirs.
    void Play(const Entries& first, const Entries& pacing, const Entries& settings)
    {
        auto* scenario = qorv::codegen::New<Skarrow_TimedRunScenario_t>(GameClass("TimedRunScenario"));
        Skarrow_TimedRunScenario_ctor(scenario, 1.0f, 1.0f, nullptr);
        Steps::Clear(scenario->firstPart);
        Steps::Clear(scenario->secondPart);
        Steps::Clear(scenario->thirdPart);
        Add(scenario->firstPart, first);
        Add(scenario->secondPart, pacing);
        Add(scenario->thirdPart, settings);
        Skarrow_AutomatedRunManager_Play(Manager(), reinterpret_cast<Skarrow_RunScenario_t*>(scenario),
                                         nullptr);
    }
    int32_t m_ManagerId = 0;
};

// "play" ends a play of a long run step after a second of game time; "frame_budget" and each
// "frame_time" tier count the frames longer than their seconds; the frames are logged after the
// final state.
TEST_F(RunSessionPacing, ThePlayLimitEndsThePlayAndTheBudgetAndTiersCountLongFrames)
{
    Play({{"run", 100.0f}},
         {{"play", 1.0f}, {"frame_budget", 0.01f}, {"frame_time", 0.001f}, {"frame_time", 10.0f}},
         {{"interval", 0.25f}});
    int32_t frames = 0;
    for (; frames < 200 && Manager()->playing; ++frames)
        Frames(1);
    Skarrow_AutomatedRunManager_t* manager = Manager();
    ASSERT_TRUE(manager->finished);
    EXPECT_EQ(manager->stepIndex, 0) << "the run step was cut short";
    EXPECT_GE(manager->playTime, 1.0f);
    EXPECT_LT(manager->playTime, 1.1f);
    EXPECT_EQ(manager->frames, frames);
    EXPECT_GE(manager->overBudgetFrames, frames - 1) << "every frame of 1/60 s is over 0.01 s";
    ASSERT_EQ(qorv::codegen::ArrayLength(manager->slowFrames), 2);
    EXPECT_GE(qorv::codegen::ArrayElement<int32_t>(manager->slowFrames, 0), frames - 1);
    EXPECT_EQ(qorv::codegen::ArrayElement<int32_t>(manager->slowFrames, 1), 0);
    const std::string line = Utf8Of(Skarrow_AutomatedRunManager_get_FrameState(manager, nullptr));
    EXPECT_EQ(line.rfind("AutomatedRun frames: " + std::to_string(frames) + " over budget ", 0), 0u) << line;
    EXPECT_NE(line.find(" slower than 0.001 s "), std::string::npos) << line;
    EXPECT_NE(line.find(", 10.000 s 0"), std::string::npos) << line;
    EXPECT_TRUE(m_Log.Contains(line));
    EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
}

// "events" lets that many event steps play in one frame (one without it) and "repeats" plays the
// first part again: four events twice at three a frame take four frames, as four events once at
// one a frame do.
TEST_F(RunSessionPacing, EventsPerFrameAndRepeatsPaceTheEventSteps)
{
    struct Case
    {
        Entries pacing, settings;
        std::vector<int32_t> playedAfterEachFrame;
    } const cases[] = {{{}, {}, {1, 2, 3, 4}},
                       {{{"events", 3.0f}}, {{"repeats", 2.0f}}, {3, 4, 7, 8}},
                       {{{"events", 0.0f}}, {{"repeats", -1.0f}}, {1, 2, 3, 4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playedAfterEachFrame[0]);
        Play({{"menu", 0.0f}, {"shop", 0.0f}, {"menu", 0.0f}, {"shop", 0.0f}}, c.pacing, c.settings);
        for (size_t frame = 0; frame < c.playedAfterEachFrame.size(); ++frame)
        {
            ASSERT_TRUE(Manager()->playing) << frame;
            Frames(1);
            EXPECT_EQ(Manager()->eventsPlayed, c.playedAfterEachFrame[frame]) << frame;
        }
        EXPECT_TRUE(Manager()->finished);
        EXPECT_FALSE(Skarrow_AutomatedRunMode_get_IsActive(nullptr));
    }
}

// "idle" waits its seconds in Reset before the next run starts; without it the next run starts in
// the frame that finds the session back in Reset.
TEST_F(RunSessionPacing, TheIdleWaitHoldsTheNextRunInReset)
{
    struct Case
    {
        float idle;
        int32_t fewest, most;
    } const cases[] = {{0.0f, 1, 2}, {0.5f, 30, 33}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.idle);
        Play({{"run", 100.0f}}, {{"idle", c.idle}}, {});
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        Frames(3);
        ASSERT_EQ(Manager()->runs, 1);
        ASSERT_NE(Session()->currentRide, nullptr);
        Skarrow_GameSession_GoToReset(Session(), nullptr);
        int32_t frames = 0;
        while (frames < 100 && Manager()->runs == 1)
        {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(Manager()->runs, 2);
        EXPECT_GE(frames, c.fewest);
        EXPECT_LE(frames, c.most);
        Manager()->playing = false;
        qorv::codegen::CallVirtual<void>(Manager()->scenario, Skarrow_RunScenario_End_Slot);
        Frames(1);
    }
}
} // namespace RunSessionSoak
