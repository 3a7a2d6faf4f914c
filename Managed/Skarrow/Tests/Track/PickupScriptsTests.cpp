// The pickups' script classes in the running engine (Pickups.decl) over the data builder's
// generated pickup manager and chunk prefabs: the manager's pass count, passed points, single
// registration and cooldown records; the pickers' attempt probability, the daily-letter picker's
// precedence and low-quality mode; the spawn point's distance and jetpack checks and its events;
// the run controller's end-of-run flag and event pickups; the magnet's requesters and flight; the
// animation prop's sequence; and a scripted
// run of 3,000 frames logged against a golden log.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Skarrow/AnimationPropRoutine.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/ChildRouteBuilder.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/AnimationPropSequence.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/Placeholder.h"
#include "Skarrow/PlaceholderContainer.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/CollisionSensor.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PickerCollection.h"
#include "Skarrow/PickupFlight.h"
#include "Skarrow/PickerSettings.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PooledInstanceInfo.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/Clock.h"
#include "SkarrowTests/PickupProbe.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/WaitForSeconds.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Transform.h"

namespace SkarrowPickupScriptsTests
{
using Manager = Skarrow_PickupManager_t;
using Point = Skarrow_PickupSpawnPoint_t;

// World units of one track unit; the nearest Z a point spawns at (360 track units).
constexpr float kScale = 8.0f;
// Most cases place points at this Z plus an offset, so kStartZ + 2000 is 4880 with the runner at 0
// or at kStartZ. The sums are small whole numbers, which a float holds exactly, so the checks on
// recorded Z values can compare for equality.
constexpr float kStartZ = 2880.0f;

// The frames' clock: 60 ticks a second.
double g_Clock = 0.0;
// TimeManager takes a function pointer, so the time sits in a global that this function reads.
// Time therefore stands still unless a test moves g_Clock.
double Clock()
{
    return g_Clock;
}

// Each case gets its own pickup manager, loaded from a prefab written into the temporary folder,
// and a bare runner transform from which the manager measures distances. Cases drive the manager
// through Pass or UpdateSpawning, write the pickers' settings and the pickups' data directly, and
// read the results from the points' states and from the probe's text record.
class PickupScripts : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The test clock is installed before the base SetUp, so whatever reads the time while the
        // engine starts already gets the test's time and not the machine's.
        g_Clock = 100.0;
        TimeManager::SetClock(&Clock);
        SkarrowEngineTest::SetUp();
        // A value left over from another run would make every eligible point pass without a spawn.
        // The record is also shared between cases, so it is emptied here and again in TearDown.
        PlayerPrefs::DeleteKey("LowQualityMode");
        SkarrowTestRecord::Calls().clear();
        // The prefab file has to be written and listed before the singleton is asked for, because
        // the manager comes from that generated data. A failure here stops the case before it uses
        // a null manager.
        ASSERT_TRUE(WritePickupManagerPrefab(m_Temp.Path().c_str())) << LogText();
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kPickupManagerFile)));
        m_Manager = Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr);
        ASSERT_NE(m_Manager, nullptr);
        m_ManagerId = Id(m_Manager);
        GameObject* runner = CreateGameObject("Runner", "Transform", nullptr);
        // The manager holds the managed wrapper of the runner and the fixture the native transform
        // of the same object. Moving m_Runner is therefore enough to move the position the manager
        // measures from.
        m_Manager->Runner = ManagedOf<VexelEngine_Transform_t>(runner->GetTransform());
        m_Runner = runner->GetTransform();
        // The standard picker's own distance and the pickups' cooldowns off unless a case sets them.
        Settings(1)->MinDistance = 0.0f;
    }
    void TearDown() override
    {
        // The preference, the record and the device category outlive a single case, so they are
        // put back before the engine goes down. The clock is released last, since the base
        // TearDown may still read the time.
        PlayerPrefs::DeleteKey("LowQualityMode");
        SkarrowTestRecord::Calls().clear();
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // The clock moves before the frame runs, so the engine sees a step of 1/60 second in that
    // frame. Thirty calls make half a second, which is what the magnet's flight cases count on.
    static void Frame()
    {
        g_Clock += 1.0 / 60.0;
        RunFrames(1);
    }

    // Joins the captured messages, one a line, to serve as the failure text of an assertion.
    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }
    // T is not checked against className, so the caller has to name the struct that belongs to the
    // class. A failed add is reported as a test failure and gives null, and the case goes on;
    // callers that use the result need their own check.
    template <class T> T* AddScript(GameObject& object, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(object, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }
    // Returns the script-side wrapper of a native object and creates it on first use. The cast to
    // T is unchecked, so T must be the struct of the object's own class.
    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    // The pointer arrives as void* and is taken for an engine object as it is, so only wrappers of
    // engine objects may be passed.
    static int32_t Id(void* managed)
    {
        return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(managed), nullptr);
    }
    Manager* Pickups() const { return m_Manager; }
    // The pickers are numbered by bits: in these cases 1 is the standard picker, 2 the daily
    // letters' picker and 8 the super mystery boxes' picker. The result is the manager's own
    // settings object, so a write to it changes the following passes.
    Skarrow_PickerSettings_t* Settings(int32_t type) const
    {
        return Skarrow_PickupManager_GetPickerSettings(m_Manager, type, nullptr);
    }
    // Pickup types are bits as well: 1 is the key, 2 the coin magnet, 8 the jetpack, 256 the super
    // mystery box and 1024 the daily letter. These numbers are separate from the picker numbers,
    // so Data(2) and Settings(2) have nothing to do with each other.
    Skarrow_PickupData_t* Data(int32_t type) const
    {
        return Skarrow_PickupManager_GetPickupData(m_Manager, type, nullptr);
    }
    void RunnerAt(float z) { SetPosition(*m_Runner, Vector3f(0, 0, z)); }

    // The only pickup the standard picker may choose, every attempt made.
    void OnlyOffer(int32_t type)
    {
        // The value is a mask, so OnlyOffer(1 | 2) allows two types and leaves the choice to their
        // weights. Only the standard picker is narrowed: fixed points and the other pickers are
        // not bound by it.
        Settings(1)->AllowedPickups = type;
        Settings(1)->AttemptProbability = 1.0f;
    }

    // A stand-alone spawn point of the manager's prefab at the Z, registered by its track object.
    Point* NewPoint(float z, float x = 0.0f)
    {
        VexelEngine_GameObject_t* object = Skarrow_PickupManager_CreateSpawnPoint(m_Manager, nullptr);
        EXPECT_NE(object, nullptr);
        // The function returns a value, so a fatal assertion cannot be used here. The failure is
        // recorded and null goes back to the caller.
        if (object == nullptr)
            return nullptr;
        // The component lookup is a method of components, not of game objects, so it goes through
        // the object's transform, which every game object has.
        auto* point = reinterpret_cast<Point*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(
                VexelEngine_GameObject_get_transform_Wrapper(object, nullptr)),
            TypeOf("PickupSpawnPoint"), nullptr));
        // The position is set before the activation so that the point already stands at its Z when
        // the manager learns of it. The height of 2 is also the height of the magnet's centre in
        // the flight cases, which keeps that distance purely along Z.
        VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(object, nullptr),
                                           Vector3f(x, 2, z), nullptr);
        // Activating the track object is what registers the point with the manager. Deactivating
        // it takes the point out again, and the cases use this pair to retire and reuse points.
        Skarrow_TrackObject_Activate(point->TrackObject, nullptr);
        return point;
    }
    static System_Type_t* TypeOf(const char* name)
    {
        // Goes from the class to its type and from there to the reflection object, because the
        // component lookups take a managed type object and not a class.
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass(name))));
    }
    // The states the cases rely on are 0 for ready, 1 for passed without a spawn, 2 for spawned
    // and 4 for collected. Only a point in state 0 is still evaluated by a pass.
    static int32_t State(Point* point) { return Skarrow_PickupSpawnPoint_get_State(point, nullptr); }
    // Forces a pass at once, whatever the call counter says, and sets the counter back to 0. The
    // result tells whether a pass ran.
    bool Pass() { return Skarrow_PickupManager_UpdateSpawning(m_Manager, true, nullptr); }
    // Hands out the events recorded since the previous call and empties the record, so each
    // comparison covers only the steps between two calls.
    static std::string TakeRecord()
    {
        std::string text = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        return text;
    }

    Manager* m_Manager = nullptr;
    int32_t m_ManagerId = 0;
    Transform* m_Runner = nullptr;
};

// --- Manager ----------------------------------------------------------------------------------------

TEST_F(PickupScripts, TheSixtiethUnforcedCallRunsAPassAndAForcedOneRunsAtOnce)
{
    // The counter goes from 1 to 59 without a pass. The next call is the sixtieth: it runs the
    // pass and puts the counter back to 0.
    for (int32_t i = 0; i < 59; ++i)
        EXPECT_FALSE(Skarrow_PickupManager_UpdateSpawning(Pickups(), false, nullptr)) << i;
    EXPECT_EQ(Skarrow_PickupManager_get_FrameCounter(Pickups(), nullptr), 59);
    EXPECT_TRUE(Skarrow_PickupManager_UpdateSpawning(Pickups(), false, nullptr));
    EXPECT_EQ(Skarrow_PickupManager_get_FrameCounter(Pickups(), nullptr), 0);
    // Ten unforced calls leave the counter at 10. The forced pass must clear it too, or the next
    // regular pass would come after 50 calls instead of 60.
    for (int32_t i = 0; i < 10; ++i)
        Skarrow_PickupManager_UpdateSpawning(Pickups(), false, nullptr);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(Skarrow_PickupManager_get_FrameCounter(Pickups(), nullptr), 0);
}

TEST_F(PickupScripts, AnEligiblePointWithoutASpawnIsPassedUntilItsTrackObjectComesBack)
{
    // With a probability of 0 the picker declines every attempt, so the point is eligible, is
    // evaluated and still gets nothing. That is the one way into state 1 this case needs.
    Settings(1)->AttemptProbability = 0.0f;
    Point* point = NewPoint(kStartZ + 2000.0f);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(Skarrow_PickupSpawnPoint_CanSpawn(point, nullptr));
    Pass();
    EXPECT_EQ(State(point), 1) << "passed";
    // From here on an evaluation would be certain to spawn the coin magnet. The state staying at 1
    // therefore shows that the point was skipped, not that it was unlucky.
    OnlyOffer(2);
    Pass();
    EXPECT_EQ(State(point), 1) << "not evaluated again";
    // Deactivating removes the point from the manager's list, and activating adds it again and
    // sets its state back to 0. This is how a point on a pooled chunk becomes usable again.
    Skarrow_TrackObject_Deactivate(point->TrackObject, nullptr);
    EXPECT_EQ(Skarrow_PickupManager_get_SpawnPointCount(Pickups(), nullptr), 0);
    Skarrow_TrackObject_Activate(point->TrackObject, nullptr);
    EXPECT_EQ(State(point), 0) << "ready again";
    Pass();
    EXPECT_EQ(State(point), 2);
    ASSERT_NE(point->Data, nullptr);
    EXPECT_EQ(point->Data->Type, 2);
}

TEST_F(PickupScripts, APointRegisteredTwiceHasOneEntry)
{
    // NewPoint has already registered the point through its track object, so the explicit call
    // below is the second registration.
    Point* point = NewPoint(kStartZ + 2000.0f);
    ASSERT_NE(point, nullptr);
    // The probe is attached after the first registration. The empty record at the end then shows
    // that the repeated one raised no watched event.
    SkarrowTests_PickupProbe_WatchPoint(point, nullptr);
    Skarrow_PickupManager_RegisterSpawnPoint(Pickups(), point, nullptr);
    EXPECT_EQ(Skarrow_PickupManager_get_SpawnPointCount(Pickups(), nullptr), 1);
    EXPECT_EQ(Skarrow_PickupManager_GetSpawnPoint(Pickups(), 0, nullptr), point);
    EXPECT_EQ(TakeRecord(), "");
}

// A cooldown of 0 writes no record; occasion 2 frees the reset-mode-0 records, occasions 0 and 3
// leave them.
TEST_F(PickupScripts, CooldownRecordsFollowTheDistanceAndTheResetOccasions)
{
    // Both types are allowed, and the one not wanted is ruled out by a weight of 0. The first
    // point gets type 1 and the second type 2 whatever the random roll gives.
    OnlyOffer(1 | 2);
    Data(1)->CooldownDistance = 0.0f;
    Data(2)->Weight = 0.0f;
    Point* first = NewPoint(kStartZ + 2000.0f);
    Pass();
    ASSERT_EQ(State(first), 2);
    // LastSpawnZ tells three situations apart here: -1 for a type that never wrote a record, 5280
    // after the second point's spawn, and 0 once a reset has freed the record.
    EXPECT_EQ(Skarrow_PickupManager_LastSpawnZ(Pickups(), 1, nullptr), -1.0f) << "no record";
    // The weights change places. The first point is already spawned and is not evaluated again, so
    // the second pass concerns only the new point.
    Data(1)->Weight = 0.0f;
    Data(2)->Weight = 1.0f;
    Point* second = NewPoint(kStartZ + 2400.0f);
    Pass();
    ASSERT_EQ(State(second), 2);
    EXPECT_EQ(Skarrow_PickupManager_LastSpawnZ(Pickups(), 2, nullptr), kStartZ + 2400.0f);
    // Both occasions run one after the other against the same record, so the later success of
    // occasion 2 starts from a record that is known to exist.
    for (int32_t occasion : {0, 3})
    {
        Skarrow_PickupManager_ResetCooldowns(Pickups(), occasion, nullptr);
        EXPECT_EQ(Skarrow_PickupManager_LastSpawnZ(Pickups(), 2, nullptr), kStartZ + 2400.0f) << occasion;
    }
    Skarrow_PickupManager_OnResetOccasion2(Pickups(), nullptr);
    EXPECT_EQ(Skarrow_PickupManager_LastSpawnZ(Pickups(), 2, nullptr), 0.0f);
}

// --- Pickers ----------------------------------------------------------------------------------------

TEST_F(PickupScripts, ProbabilityZeroSpawnsOnlyTheFixedPointWithItsVisual)
{
    Settings(1)->AttemptProbability = 0.0f;
    Point* picked = NewPoint(kStartZ + 2000.0f);
    Point* fixedPoint = NewPoint(kStartZ + 2100.0f);
    // A fixed point names its own pickup type, here the key, and does not ask a picker. It has to
    // be set before the pass, because the pass evaluates a point only once.
    Skarrow_PickupSpawnPoint_SetFixed(fixedPoint, 1, true, true, nullptr);
    Pass();
    EXPECT_EQ(State(picked), 1);
    ASSERT_EQ(State(fixedPoint), 2);
    ASSERT_NE(fixedPoint->Visual, nullptr);
    // The (Clone) ending marks an instantiated copy, so the visual is an instance made for this
    // point and not the prefab itself.
    EXPECT_EQ(
        reinterpret_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(fixedPoint->Visual)))->GetName(),
        std::string("PickupKey(Clone)"));
    EXPECT_NE(fixedPoint->Spinner, nullptr);
}

// The daily-letter picker (order 1) spawns and ends the pass before the standard picker (order 10);
// without letters available the standard picker runs.
TEST_F(PickupScripts, AnActiveDailyLetterPickerEndsThePass)
{
    // The controller is a plain script object and no component, so it needs the explicit
    // constructor call and, at the end, Dispose to let go of the manager. The engine's frames do
    // not tick it; the cases do.
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    // The letters need both switches. Further down only HasDailyLetter is cleared, and that alone
    // takes them off the track.
    controller->HasDailyLetter = true;
    controller->HasDailyLetterTime = true;
    // The first tick enables the letters, the next one adds their picker.
    Skarrow_PickupRunController_Tick(controller, nullptr);
    // An availability of 0 means the pickup may spawn and 1 means it may not. After the first tick
    // the letters are available but nothing picks them yet; the picker joins in the second tick.
    EXPECT_EQ(Data(1024)->Availability, 0);
    EXPECT_FALSE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 2, nullptr));
    Skarrow_PickupRunController_Tick(controller, nullptr);
    EXPECT_TRUE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 2, nullptr));
    // The standard picker is set up so that it would spawn on any point it evaluates. If it ran in
    // this pass, the second point would end in state 2 and not in state 1.
    OnlyOffer(2);
    Settings(2)->AttemptProbability = 1.0f;
    Settings(2)->MinDistance = 0.0f;
    Point* letter = NewPoint(kStartZ + 2000.0f);
    // The point lies 10 world units, or 1.25 track units, behind the first one, well within the
    // letter's cooldown distance, so the letter picker has to leave it empty.
    Point* cooled = NewPoint(kStartZ + 2010.0f);
    Pass();
    ASSERT_EQ(State(letter), 2);
    EXPECT_EQ(letter->Data->Type, 1024);
    EXPECT_EQ(State(cooled), 1) << "the daily letter's cooldown holds it and the standard picker did not run";
    controller->HasDailyLetter = false;
    // Switching off takes a single tick, because only the availability changes. The standard
    // picker then gets its turn in the next pass.
    Skarrow_PickupRunController_Tick(controller, nullptr);
    EXPECT_EQ(Data(1024)->Availability, 1);
    Point* standard = NewPoint(kStartZ + 3000.0f);
    Pass();
    ASSERT_EQ(State(standard), 2);
    EXPECT_EQ(standard->Data->Type, 2);
    Skarrow_PickupRunController_Dispose(controller, nullptr);
}

// Without either switch the controller follows the profile's daily word: a word with a letter
// missing and time left puts the letters on the track; a completed word or one whose day is over
// takes them off.
TEST_F(PickupScripts, TheProfilesDailyWordPutsTheLettersOnTheTrack)
{
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    // The constructor alone leaves the letters unavailable when the profile has no word, so the
    // first case below starts from a known state.
    EXPECT_EQ(Data(1024)->Availability, 1) << "no word";
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // One day in DateTime ticks of 100 nanoseconds: 24 * 3,600 * 10,000,000 = 864,000,000,000.
    const int64_t day = int64_t(864000000000);
    const struct
    {
        // The rows run in order on one profile and one controller, so each also tests a change
        // from the row before. \"AB\" goes from nothing collected to A (0b01) to complete (0b11),
        // \"CD\" started two days ago and is over, and \"EF\" has to bring the letters back.
        const char* word;
        int64_t startTicks; // the word's start, from now
        int32_t collected;  // letter bits
        int32_t availability;
    } cases[] = {{"AB", 0, 0, 0}, {"AB", 0, 0b01, 0}, {"AB", 0, 0b11, 1}, {"CD", -2 * day, 0, 1}, {"EF", 0, 0, 0}};
    for (const auto& c : cases)
    {
        // The start time keeps the kind of the current time, so the two can be compared. The
        // collected bits are written after SetDailyWord, so the row's value stands whatever that
        // call does to them.
        profile->key99 = System_DateTime_t{now.ticks + c.startTicks, now.kind};
        Skarrow_PlayerProfile_SetDailyWord(profile, qorv::codegen::NewString(c.word), 1, nullptr);
        profile->key3 = c.collected;
        Skarrow_PickupRunController_Tick(controller, nullptr);
        EXPECT_EQ(Data(1024)->Availability, c.availability) << c.word << " " << c.collected;
    }
    // Making the letters available and adding their picker happen in different ticks, so one more
    // tick runs before the picker is looked for.
    Skarrow_PickupRunController_Tick(controller, nullptr);
    EXPECT_TRUE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 2, nullptr)) << "the letters' picker";
    Skarrow_PickupRunController_Dispose(controller, nullptr);
}

// The daily letter spawned from the built prefab shows the word's next missing letter: its mesh
// filter draws the letter's cube mesh, whose bounds span the 5 x 7 cells.
TEST_F(PickupScripts, ASpawnedDailyLetterShowsTheNextMissingLetter)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    profile->key99 = Skarrow_Clock_get_UtcNow(nullptr);
    Skarrow_PlayerProfile_SetDailyWord(profile, qorv::codegen::NewString("RUN"), 1, nullptr);
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    // Two ticks are needed: the first makes the letters available, the second adds their picker,
    // without which the pass below could not choose a letter.
    Skarrow_PickupRunController_Tick(controller, nullptr);
    Skarrow_PickupRunController_Tick(controller, nullptr);
    ASSERT_TRUE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 2, nullptr));
    Settings(2)->AttemptProbability = 1.0f;
    Settings(2)->MinDistance = 0.0f;
    OnlyOffer(2);
    // The second letter spawns while the runner stands still.
    Data(1024)->CooldownDistance = 0.0f;
    // The first point must show R and the second U, since R has been collected by then.
    const char16_t letters[] = {u'R', u'U'};
    for (size_t i = 0; i < std::size(letters); ++i)
    {
        // The letter is collected in the profile directly and not through the first point. The
        // first visual stays on the track, and only the profile's next missing letter changes.
        if (i > 0)
            Skarrow_PlayerProfile_CollectLetter(profile, letters[i - 1], nullptr);
        // The points lie at 4880 and 5880. A new one is needed for each letter, because a spawned
        // point is not evaluated a second time.
        Point* point = NewPoint(kStartZ + 2000.0f + 1000.0f * float(i));
        Pass();
        ASSERT_EQ(State(point), 2) << i;
        ASSERT_EQ(point->Data->Type, 1024);
        auto* visual = reinterpret_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(point->Visual)));
        ASSERT_NE(visual, nullptr);
        MeshFilter* filter = visual->QueryComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        Mesh* mesh = filter->GetSharedMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(std::string(mesh->GetName()), std::string("PickupLetter") + char(letters[i]));
        // The extent is half the size. With cells 0.3 wide, five across make 1.5 and give 0.75,
        // and seven up make 2.1 and give 1.05.
        EXPECT_NEAR(mesh->GetLocalAABB().GetExtent().x, 0.75f, 1e-4f);
        EXPECT_NEAR(mesh->GetLocalAABB().GetExtent().y, 1.05f, 1e-4f);
    }
    Skarrow_PickupRunController_Dispose(controller, nullptr);
}

TEST_F(PickupScripts, LowQualityModeMarksEveryEligiblePointPassed)
{
    // The preference is set when the manager already exists, so the mode must be looked up later
    // than the manager's creation for this case to hold.
    PlayerPrefs::SetInt("LowQualityMode", 1);
    OnlyOffer(2);
    Point* picked = NewPoint(kStartZ + 2000.0f);
    Point* fixedPoint = NewPoint(kStartZ + 2100.0f);
    // Without the mode both points would spawn: the picker's attempt is certain, and a fixed point
    // needs no picker. Both ending in state 1 shows that the mode comes before either way of
    // spawning.
    Skarrow_PickupSpawnPoint_SetFixed(fixedPoint, 1, true, true, nullptr);
    Pass();
    EXPECT_EQ(State(picked), 1);
    EXPECT_EQ(State(fixedPoint), 1);
}

// A placeholder visual fills its empty container when its pickup spawns.
TEST_F(PickupScripts, APlaceholderVisualIsFilledAtTheSpawn)
{
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    GameObject* crate = CreateGameObject("Crate", "Transform", nullptr);
    AddScript<Skarrow_TrackObject_t>(*crate, "TrackObject");
    GameObject* visual = CreateGameObject("PlaceholderVisual", "Transform", nullptr);
    AddScript<Skarrow_TrackObject_t>(*visual, "TrackObject");
    // The script class and the struct have different names here: RandomListSelector is seen as
    // Skarrow_ObjectSelector_t and, below, SelectablePlaceholder as Skarrow_Placeholder_t.
    // AddScript cannot notice a wrong pair.
    AddScript<Skarrow_ObjectSelector_t>(*visual, "RandomListSelector");
    auto* source = AddScript<Skarrow_SinglePrefabSource_t>(*visual, "SinglePrefabSource");
    AddScript<Skarrow_PlaceholderContainer_t>(*visual, "PlaceholderContainer");
    AddScript<Skarrow_Placeholder_t>(*visual, "SelectablePlaceholder");
    Skarrow_SinglePrefabSource_set_Prefab(source, ManagedOf<VexelEngine_Transform_t>(crate->GetTransform()),
                                          nullptr);
    // Puts the test's object in place of the coin magnet's own visual, so the next spawn of type 2
    // makes its copy from this placeholder.
    Data(2)->VisualsPrefab = ManagedOf<VexelEngine_GameObject_t>(visual);
    OnlyOffer(2);
    Point* point = NewPoint(kStartZ + 2000.0f);
    Pass();
    ASSERT_EQ(State(point), 2);
    ASSERT_NE(point->Visual, nullptr);
    Transform* spawned =
        reinterpret_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(point->Visual)))->GetTransform();
    // Exactly one child must appear, so the container is filled once and not twice. The child
    // carries the prefab's plain name, without the (Clone) ending the spawned visuals have.
    ASSERT_EQ(spawned->GetChildrenCount(), 1u);
    EXPECT_STREQ(spawned->GetChild(0).GetGameObject().GetName(), "Crate");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u) << LogText();
}

// --- Spawn points -----------------------------------------------------------------------------------

TEST_F(PickupScripts, TheSpawnDistanceAndTheJetpackEndDecideEligibility)
{
    RunnerAt(kStartZ);
    // 112.5 track units are 900 world units, so the point stands at 3780 with the runner at 2880.
    // The limit itself counts as far enough.
    Point* ahead = NewPoint(kStartZ + 112.5f * kScale);
    Point* level = NewPoint(kStartZ);
    EXPECT_TRUE(Skarrow_PickupSpawnPoint_CanSpawn(ahead, nullptr)) << "112.5 ahead is far enough";
    EXPECT_FALSE(Skarrow_PickupSpawnPoint_CanSpawn(level, nullptr)) << "the character's own z is not ahead";
    // The two points are 250 track units or more ahead, so the distance cannot refuse them. Only
    // the jetpack's end at 4880 decides: a point exactly there is refused, a point at 4881 is
    // allowed.
    Point* landing = NewPoint(kStartZ + 2000.0f);
    Point* beyond = NewPoint(kStartZ + 2001.0f);
    Pickups()->JetpackActive = true;
    Pickups()->JetpackEndZ = int32_t(kStartZ + 2000.0f);
    EXPECT_FALSE(Skarrow_PickupSpawnPoint_CanSpawn(landing, nullptr));
    EXPECT_TRUE(Skarrow_PickupSpawnPoint_CanSpawn(beyond, nullptr));
    // The flag lifts only the jetpack check, and the same point at 4880 becomes eligible while the
    // jetpack is still active.
    landing->IgnoreRideCheck = true;
    EXPECT_TRUE(Skarrow_PickupSpawnPoint_CanSpawn(landing, nullptr));
}

// A jetpack never spawns inside a linked range builder that runs over its point's section builder,
// [StartZ, EndZ); just before and from the end on it does.
TEST_F(PickupScripts, NoJetpackSpawnsInsideALinkedRangeOverItsSection)
{
    // The points find their builder through the route section on an object above them, so the
    // section is a real component while the builders are plain script objects.
    GameObject* sectionObject = CreateGameObject("Section", "Transform", nullptr);
    auto* section = AddScript<Skarrow_BuilderRouteSection_t>(*sectionObject, "BuilderRouteSection");
    ASSERT_NE(section, nullptr);
    auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
    section->configuredBuilder = builder;
    // The base struct's fields come first in the derived one, so the same object can be used as a
    // Skarrow_RouteBuilder_t. The layer is set before linking, as the link is between a layer 2
    // builder and a layer 3 one.
    auto* base = reinterpret_cast<Skarrow_RouteBuilder_t*>(builder);
    base->layer = 2;
    // A range builder of a higher layer linked to the section's builder: it runs over it.
    auto* linked = qorv::codegen::New<Skarrow_ChildRouteBuilder_t>(GameClass("ChildRouteBuilder"));
    Skarrow_ChildRouteBuilder_ctor(linked, nullptr);
    auto* linkedBase = reinterpret_cast<Skarrow_RouteBuilder_t*>(linked);
    linkedBase->origin = Vector3f(0, 0, kStartZ + 2000.0f);
    linkedBase->layer = 3;
    // Link is called through its virtual slot, so the version belonging to the linked builder's
    // class runs. The single entry in the base builder's ranges confirms that the link arrived
    // there.
    qorv::codegen::CallVirtual<void>(linked, Skarrow_RouteBuilder_Link_Slot, base);
    ASSERT_EQ(Skarrow_RouteBuilder_get_Ranges(base, nullptr)->_size, 1);
    // The bounds are read back from the builder instead of being computed here, so the cases below
    // follow the range's real length. The check that follows makes sure that the range is not
    // empty.
    const int32_t start = Skarrow_ChildRouteBuilder_get_StartZ(linked, nullptr);
    const int32_t end = Skarrow_ChildRouteBuilder_get_EndZ(linked, nullptr);
    ASSERT_LT(start, end);

    OnlyOffer(8);
    Skarrow_PickupData_t* jetpack = Data(8);
    ASSERT_NE(jetpack, nullptr);
    // Every other reason to refuse a jetpack is removed: it has weight, is available, and a mask
    // of -1 has all bits set and so accepts every difficulty and height. The cooldown of 0 also
    // lets two jetpacks spawn in the same pass.
    jetpack->Weight = 1.0f;
    jetpack->Availability = 0;
    jetpack->CooldownDistance = 0.0f;
    jetpack->DifficultyMask = -1;
    jetpack->HeightMask = -1;
    RunnerAt(kStartZ);
    struct Case
    {
        float z;
        bool spawns;
    };
    // The four rows sit on both sides of each bound. The start belongs to the range and the end
    // does not, so start - 1 and end spawn while start and end - 1 stay empty.
    const Case cases[] = {
        {float(start) - 1.0f, true}, {float(start), false}, {float(end) - 1.0f, false}, {float(end), true}};
    std::vector<Point*> points;
    for (const Case& c : cases)
    {
        Point* point = NewPoint(c.z);
        ASSERT_NE(point, nullptr);
        GameObject* object = GameObjectOf(reinterpret_cast<QorvObject*>(point));
        // Keeping the world position leaves the point at the row's Z after it gets its new parent.
        SetParent(*object->GetTransform(), sectionObject->GetTransform(), kSetParentKeepWorld);
        // NewPoint activated the point while it still had no section above it, so the section has
        // to be looked up again after the change of parent. Otherwise the range check would have
        // no builder to ask.
        Skarrow_PickupSpawnPoint_CacheSection(point, nullptr);
        ASSERT_EQ(point->RouteSection, reinterpret_cast<Skarrow_RouteSection_t*>(section));
        points.push_back(point);
    }
    Pass();
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(State(points[i]), cases[i].spawns ? 2 : 1) << cases[i].z;
}

// A spawned jetpack offers its landing to its section's builder, a plain script object, whether or
// not anything listens to the builder's changes.
TEST_F(PickupScripts, ASpawnedJetpackOffersItsLandingToABuilderWithoutListeners)
{
    GameObject* sectionObject = CreateGameObject("Section", "Transform", nullptr);
    auto* section = AddScript<Skarrow_BuilderRouteSection_t>(*sectionObject, "BuilderRouteSection");
    ASSERT_NE(section, nullptr);
    auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClass("SectionRouteBuilder"));
    Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
    section->configuredBuilder = builder;
    auto* base = reinterpret_cast<Skarrow_RouteBuilder_t*>(builder);
    // The case depends on the changed event having no listener, so this is checked before the
    // spawn raises an offer.
    ASSERT_EQ(base->changed, nullptr);

    OnlyOffer(8);
    Skarrow_PickupData_t* jetpack = Data(8);
    ASSERT_NE(jetpack, nullptr);
    jetpack->Weight = 1.0f;
    jetpack->Availability = 0;
    jetpack->CooldownDistance = 0.0f;
    jetpack->DifficultyMask = -1;
    jetpack->HeightMask = -1;
    RunnerAt(kStartZ);
    Point* point = NewPoint(kStartZ + 2000.0f);
    ASSERT_NE(point, nullptr);
    // As in the range case, the point moves under the section with its world position kept, and
    // the section is looked up again before the pass.
    GameObject* object = GameObjectOf(reinterpret_cast<QorvObject*>(point));
    SetParent(*object->GetTransform(), sectionObject->GetTransform(), kSetParentKeepWorld);
    Skarrow_PickupSpawnPoint_CacheSection(point, nullptr);
    Pass();
    ASSERT_EQ(State(point), 2);
    EXPECT_EQ(Skarrow_RouteBuilder_get_BestOfferTarget(base, nullptr), reinterpret_cast<QorvObject*>(point));
    // The landing may not lie before the point, and one world unit is left for rounding: the value
    // must be at least 4879 for a point at 4880.
    EXPECT_GE(Skarrow_RouteBuilder_get_BestOfferValue(base, nullptr), kStartZ + 2000.0f - 1.0f);
}

TEST_F(PickupScripts, CollectingRaisesCollectedThenDespawnedAndReleasingAnUncollectedPointReturnsItsVisual)
{
    OnlyOffer(2);
    // The manager's events and the points' own events go into the same record, the latter with the
    // prefix \"point-\", so the record also shows the order between the two.
    SkarrowTests_PickupProbe_Watch(Pickups(), nullptr);
    Point* collected = NewPoint(kStartZ + 2000.0f);
    Point* released = NewPoint(kStartZ + 6000.0f);
    SkarrowTests_PickupProbe_WatchPoint(collected, nullptr);
    SkarrowTests_PickupProbe_WatchPoint(released, nullptr);
    Pass();
    ASSERT_EQ(State(collected), 2);
    ASSERT_EQ(State(released), 2);
    // The pointer is kept because the point clears its own reference when it is released, and the
    // pool is asked about this visual afterwards.
    VexelEngine_GameObject_t* visual = released->Visual;
    const int32_t z1 = int32_t(kStartZ + 2000.0f), z2 = int32_t(kStartZ + 6000.0f);
    // The record prints Z as a whole number, here 4880 and 8880. The points spawn in the order in
    // which they were registered.
    EXPECT_EQ(TakeRecord(),
              "spawn CoinMagnet " + std::to_string(z1) + "\nspawn CoinMagnet " + std::to_string(z2) + "\n");
    Skarrow_PickupSpawnPoint_Collect(collected, nullptr);
    // The second call must do nothing. The record below would otherwise hold the collection and
    // the despawn twice.
    Skarrow_PickupSpawnPoint_Collect(collected, nullptr);
    EXPECT_EQ(State(collected), 4);
    EXPECT_EQ(collected->Visual, nullptr);
    const std::string at1 = " CoinMagnet " + std::to_string(z1) + "\n";
    // Collecting comes before despawning, and for each of them the point's listeners hear of it
    // before the manager's do.
    EXPECT_EQ(TakeRecord(),
              "point-collected" + at1 + "collect" + at1 + "point-despawned" + at1 + "despawn" + at1);
    // Releasing a spawned point that nobody collected despawns it first and unregisters it
    // afterwards, with no collect event in between.
    Skarrow_TrackObject_Deactivate(released->TrackObject, nullptr);
    const std::string at2 = " CoinMagnet " + std::to_string(z2) + "\n";
    EXPECT_EQ(TakeRecord(), "point-despawned" + at2 + "despawn" + at2 + "point-unregistered" + at2);
    EXPECT_EQ(released->Visual, nullptr);
    // The pool knows its instances by the instance id of the transform, not of the game object.
    auto* info = Skarrow_ObjectPool_GetInstanceInfo(
        Id(VexelEngine_GameObject_get_transform_Wrapper(visual, nullptr)), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isSpawned) << "back in the pool";
    EXPECT_EQ(Skarrow_PickupManager_get_SpawnPointCount(Pickups(), nullptr), 1)
        << "the collected point stays";
}

// --- Run controller and magnet ---------------------------------------------------------------------

TEST_F(PickupScripts, AKeyCollectedAtTheEndOfTheRunOrWithoutASessionHasNoEffect)
{
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    // The flag is set before the key is collected, so the collection must leave both the profile
    // and LastEffect untouched.
    controller->EndOfRun = true;
    OnlyOffer(1);
    Point* key = NewPoint(kStartZ + 2000.0f);
    Pass();
    ASSERT_EQ(State(key), 2);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The count is read before the collection and compared with itself afterwards, so the case
    // does not depend on how many keys the profile holds.
    const int32_t keys = Skarrow_PlayerProfile_get_Keys(profile, nullptr);
    Skarrow_PickupSpawnPoint_Collect(key, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(profile, nullptr), keys);
    EXPECT_EQ(controller->LastEffect, 0) << "no effect";
    // The event is built by hand, with a type of 4096 that the other cases do not use, and passed
    // straight to the handler.
    auto* args = qorv::codegen::New<Skarrow_PickupEventArgs_t>(GameClass("PickupEventArgs"));
    auto* odd = qorv::codegen::New<Skarrow_PickupData_t>(GameClass("PickupData"));
    Skarrow_PickupData_ctor(odd, nullptr);
    odd->Type = 4096;
    Skarrow_PickupEventArgs_ctor(args, key, odd, 0, nullptr);
    // With the end-of-run flag cleared, only the absence of a session is left to stop the effect.
    // The empty text from RaisedBy means that the call raised no exception.
    controller->EndOfRun = false;
    EXPECT_EQ(
        RaisedBy([&] { Skarrow_PickupRunController_OnPickupCollected(controller, nullptr, args, nullptr); }),
        "")
        << "without a session nothing happens";
    Skarrow_PickupRunController_Dispose(controller, nullptr);
}

// While a timed event of kind 2 runs the super mystery boxes are enabled and their picker joins;
// in the tick after it ends they are disabled, the picker stays. A serialized availability is
// never switched.
TEST_F(PickupScripts, SuperMysteryBoxesAreDisabledInTheTickAfterTheirEventEnds)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    ASSERT_NE(events, nullptr);
    // The event has to be in place before the controller is made, because the constructor already
    // switches the boxes: their availability is 0 before the first tick.
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr)), nullptr);
    // The value is written before the constructor runs and stands for one that came with the data.
    // The controller must leave it at 1 through the start and the end of the event.
    Data(2)->Availability = 1;
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    EXPECT_EQ(Data(256)->Availability, 0);
    Skarrow_PickupRunController_Tick(controller, nullptr);
    EXPECT_TRUE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 8, nullptr));
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 0, nullptr)),
        nullptr); // id 0: over
    // Only the availability goes back to 1 in this tick. The picker stays in the collection but
    // has no available box to offer.
    Skarrow_PickupRunController_Tick(controller, nullptr);
    EXPECT_EQ(Data(256)->Availability, 1);
    EXPECT_TRUE(Skarrow_PickerCollection_Contains(Pickups()->Pickers, 8, nullptr));
    EXPECT_EQ(Data(2)->Availability, 1) << "a serialized availability is never switched";
    Skarrow_PickupRunController_Dispose(controller, nullptr);
    // The event manager is a singleton that would carry its event into later cases, so it is
    // thrown away here.
    Skarrow_TimedEventManager_Discard(nullptr);
}

TEST_F(PickupScripts, TheMagnetIsOnWhileARequesterWantsItAndAPickupFlies100UnitsInHalfASecond)
{
    QorvObject* made = NewObjectWith("Magnet", GameClass("MagnetCollector"));
    ASSERT_NE(made, nullptr);
    auto* magnet = reinterpret_cast<Skarrow_MagnetCollector_t*>(made);
    // The requesters form a set and not a count: two activations enter the same requester once, so
    // one deactivation is enough to switch the magnet off.
    Skarrow_MagnetCollector_Activate(magnet, nullptr);
    Skarrow_MagnetCollector_Activate(magnet, nullptr);
    Skarrow_MagnetCollector_Deactivate(magnet, nullptr);
    EXPECT_FALSE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr)) << "on twice and off once is off";
    // Requester 5 is a different entry from the one Activate makes. Deactivate removes only its
    // own, and the magnet stays on until the set is empty.
    Skarrow_MagnetCollector_AddRequester(magnet, 5, nullptr);
    Skarrow_MagnetCollector_Activate(magnet, nullptr);
    Skarrow_MagnetCollector_Deactivate(magnet, nullptr);
    EXPECT_TRUE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr)) << "another requester keeps it on";

    OnlyOffer(2);
    const float z = kStartZ + 2000.0f;
    Point* point = NewPoint(z);
    Pass();
    ASSERT_EQ(State(point), 2);
    auto* centre = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(magnet), nullptr);
    // The centre stands 100 units before the point, with the same X and height, so the distance to
    // fly is exactly 100.
    VexelEngine_Transform_set_position(centre, Vector3f(0, 2, z - 100.0f), nullptr);
    magnet->Centre = centre;
    // FlyPickup hands back the flight as a routine. The case steps it by hand, one MoveNext after
    // each frame, so the number of frames can be counted.
    Skarrow_PickupFlight_t* flight = Skarrow_MagnetCollector_FlyPickup(magnet, point, nullptr);
    ASSERT_NE(flight, nullptr);
    EXPECT_FLOAT_EQ(flight->duration, 0.5f);
    int32_t frames = 0;
    bool flying = true;
    // The limit of 60 frames makes a flight that never ends fail the checks below instead of
    // hanging the test.
    while (flying && frames < 60)
    {
        Frame();
        ++frames;
        flying = Skarrow_PickupFlight_MoveNext(flight, nullptr);
        if (flying)
        {
            EXPECT_EQ(State(point), 2) << frames;
        }
    }
    // Half a second is 30 frames of 1/60 second. The sum of such steps can fall just short of 0.5,
    // so one frame more is accepted.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31) << "half a second of 60 frames";
    EXPECT_EQ(State(point), 4) << "collected at the end of the flight";
    EXPECT_FALSE(Skarrow_PickupFlight_MoveNext(flight, nullptr));
}

// The magnet's relay is the trigger sensor on its object: its collider is off until the magnet is
// on, a spawned point entering it then flies to the centre and is collected; the deactivation and a
// new run of the session (which empties the requesters) switch the collider off again, and then a
// further entry does nothing.
TEST_F(PickupScripts, TheMagnetsRelayHearsEnteringPickupsOnlyWhileTheMagnetIsOn)
{
    // The collider, the sensor and the magnet share one object, because the magnet looks for its
    // relay on its own object.
    GameObject* object = CreateGameObject("Magnet", "Transform", "BoxCollider", nullptr);
    BoxCollider* box = object->QueryComponent<BoxCollider>();
    box->SetIsTrigger(true);
    auto* relay = AddScript<Skarrow_CollisionSensor_t>(*object, "CollisionSensor");
    auto* magnet = AddScript<Skarrow_MagnetCollector_t>(*object, "MagnetCollector");
    ASSERT_NE(relay, nullptr);
    ASSERT_NE(magnet, nullptr);
    const float z = kStartZ + 2000.0f;
    SetPosition(*object->GetTransform(), Vector3f(0, 2, z - 100.0f));
    magnet->Centre = ManagedOf<VexelEngine_Transform_t>(object->GetTransform());
    // The magnet finds its relay and switches the collider off during its first frame, so the
    // checks need one frame to have run.
    Frame();
    EXPECT_EQ(magnet->Relay, relay) << "the sensor on the magnet's object";
    EXPECT_FALSE(box->GetEnabled()) << "off at the start";

    OnlyOffer(1);
    // With the cooldown off both keys can spawn in the same pass even though they stand at the
    // same Z, one in the middle and one 20 units to the side.
    Data(1)->CooldownDistance = 0.0f;
    Point* first = NewPoint(z);
    Point* second = NewPoint(z, 20.0f);
    Pass();
    ASSERT_EQ(State(first), 2);
    ASSERT_EQ(State(second), 2);
    auto flownAfterHalfASecond = [&](Point* point)
    {
        // The entry is reported to the sensor by hand, so the case does not need the physics to
        // find an overlap. Forty frames leave a margin over the 30 of a flight.
        Skarrow_CollisionSensor_OnTriggerEnter(relay, point->Trigger, nullptr);
        for (int32_t frame = 0; frame < 40; ++frame)
            Frame();
        return State(point) == 4;
    };
    // Nothing happens to the point while the magnet is off, so the same point is still spawned and
    // serves for the successful entry below.
    EXPECT_FALSE(flownAfterHalfASecond(first)) << "the magnet is off";
    Skarrow_MagnetCollector_Activate(magnet, nullptr);
    EXPECT_TRUE(box->GetEnabled());
    EXPECT_TRUE(flownAfterHalfASecond(first));
    Skarrow_MagnetCollector_Deactivate(magnet, nullptr);
    EXPECT_FALSE(box->GetEnabled());
    // A new run empties the requester set.
    GameObject* sessionObject = CreateGameObject("Session", "Transform", nullptr);
    // The session is made only now, so the parts above show that the magnet works without one.
    auto* session = AddScript<Skarrow_GameSession_t>(*sessionObject, "GameSession");
    ASSERT_NE(session, nullptr);
    // Adding a requester switches the collider on at once, without a frame in between, and
    // StartRun below must undo exactly this.
    Skarrow_MagnetCollector_AddRequester(magnet, 5, nullptr);
    EXPECT_TRUE(box->GetEnabled());
    Skarrow_GameSession_StartRun(session, nullptr);
    EXPECT_FALSE(Skarrow_MagnetCollector_get_IsOn(magnet, nullptr));
    EXPECT_FALSE(box->GetEnabled());
    EXPECT_FALSE(flownAfterHalfASecond(second)) << "off again";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u) << LogText();
}

// Attached with skip the prop sits on the holder with its parts hidden; its sequence hides them and
// waits while the model plays no animation, then shows the first pair, hides it, shows the second
// pair and hides it, each between its scaled waits.
TEST_F(PickupScripts, TheAnimationPropSitsOnTheHolderAndShowsItsPairsInTurn)
{
    auto* model =
        reinterpret_cast<Skarrow_CharacterModel_t*>(NewObjectWith("Model", GameClass("CharacterModel")));
    ASSERT_NE(model, nullptr);
    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    SetPosition(*holder->GetTransform(), Vector3f(1, 2, 3));
    model->propHolder = ManagedOf<VexelEngine_Transform_t>(holder->GetTransform());
    auto* prop = reinterpret_cast<Skarrow_AnimationPropSequence_t*>(
        NewObjectWith("Prop", GameClass("AnimationPropSequence")));
    ASSERT_NE(prop, nullptr);
    // Holds the addresses of the prop's four fields, so the loop can fill them in the order First
    // to Fourth.
    VexelEngine_Renderer_t** parts[] = {&prop->First, &prop->Second, &prop->Third, &prop->Fourth};
    std::vector<MeshRenderer*> renderers;
    for (VexelEngine_Renderer_t** part : parts)
    {
        GameObject* piece = CreateGameObject("Part", "Transform", "MeshRenderer", nullptr);
        renderers.push_back(piece->QueryComponent<MeshRenderer>());
        *part = ManagedOf<VexelEngine_Renderer_t>(renderers.back());
    }
    // Gives one digit for each part in that same order, so \"1001\" means that First and Fourth
    // are visible.
    auto shown = [&]
    {
        std::string text;
        for (MeshRenderer* renderer : renderers)
            text += renderer->GetEnabled() ? "1" : "0";
        return text;
    };
    Skarrow_AnimationPropSequence_Attach(prop, model, true, nullptr);
    Transform* propTransform = GameObjectOf(reinterpret_cast<QorvObject*>(prop))->GetTransform();
    EXPECT_EQ(propTransform->GetParent(), holder->GetTransform());
    EXPECT_EQ(propTransform->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(shown(), "0000");
    // Attaching has hidden the parts already. They are shown again so that the hiding by the
    // sequence itself can be seen.
    for (MeshRenderer* renderer : renderers)
        renderer->SetEnabled(true);
    Skarrow_AnimationPropRoutine_t* routine = Skarrow_AnimationPropSequence_Sequence(prop, nullptr);
    // The model plays no animation, so each step returns true and waits one frame, for as long as
    // it is asked.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(Skarrow_AnimationPropRoutine_MoveNext(routine, nullptr));
        EXPECT_EQ(routine->current, nullptr) << "a frame's wait";
        EXPECT_EQ(shown(), "0000");
    }
    // The animation started: the rest of the sequence with its waits.
    routine->step = 2;
    // The step number is set by hand because no animation runs in this case. First and Fourth make
    // the first pair, Second and Third the second, and the middle row is the pause between them.
    const struct
    {
        const char* shown;
        float wait;
    } steps[] = {{"1001", 0.96f}, {"0000", 0.4f}, {"0110", 1.28f}};
    for (const auto& step : steps)
    {
        ASSERT_TRUE(Skarrow_AnimationPropRoutine_MoveNext(routine, nullptr));
        EXPECT_EQ(shown(), step.shown);
        ASSERT_NE(routine->current, nullptr);
        EXPECT_FLOAT_EQ(reinterpret_cast<VexelEngine_WaitForSeconds_t*>(routine->current)->m_Seconds,
                        step.wait);
    }
    // The last step hides the second pair and ends the routine in the same call, so there is no
    // wait after it.
    EXPECT_FALSE(Skarrow_AnimationPropRoutine_MoveNext(routine, nullptr));
    EXPECT_EQ(shown(), "0000");
}

// --- A scripted run ---------------------------------------------------------------------------------

// 3,000 frames over the generated chunk prefabs: the runner moves 8 world units a frame and its
// lane follows a touch script (a lane change every 250 frames); chunks come from the pool 1,800
// ahead and go back 100 behind; every frame the run controller ticks (daily letters available from
// frame 1,000 to 1,600) and the manager counts its call; a spawned point the runner passes in its
// lane is collected. The manager rolls from a fixed seed. Every spawn lies at least 112.5 track
// units ahead of the runner at its pass, and the log matches the golden log.
TEST_F(PickupScripts, AScriptedRunOverTheGeneratedChunksRepeatsItsGoldenLog)
{
    ASSERT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str())) << LogText();
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *FindGameDataFile(kTrackPrefabsFile)));
    std::vector<VexelEngine_Transform_t*> prefabs;
    // The pool spawns by transform, so the transform of each loaded prefab is kept, in the order
    // of the chunk table.
    for (const TrackChunkPrefab& chunk : kTrackChunkPrefabs)
    {
        auto* loaded =
            VexelEngine_Resources_Load_String(qorv::codegen::NewString(chunk.resourcePath), nullptr);
        ASSERT_NE(loaded, nullptr) << chunk.resourcePath;
        prefabs.push_back(VexelEngine_GameObject_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_GameObject_t*>(loaded), nullptr));
    }
    // The seed is fixed before the first pass, so the random rolls repeat from run to run.
    // Changing it, or the number of rolls made, changes the golden log.
    Pickups()->Seed = 20261231;
    // SetUp turned the standard picker's distance off for the single cases. The run sets one again
    // so that its spawns are spaced.
    Settings(1)->MinDistance = 100.0f;
    SkarrowTests_PickupProbe_Watch(Pickups(), nullptr);
    auto* controller = qorv::codegen::New<Skarrow_PickupRunController_t>(GameClass("PickupRunController"));
    Skarrow_PickupRunController_ctor(controller, Pickups(), nullptr);
    controller->HasDailyLetterTime = true;

    // Remembers a chunk on the track and the Z at which it ends. New chunks go to the back, so the
    // list stays sorted by endZ.
    struct Placed
    {
        VexelEngine_Transform_t* chunk;
        float endZ;
    };
    std::vector<Placed> placed;
    auto pointsOf = [](VexelEngine_Transform_t* chunk)
    {
        // The last argument also includes inactive objects, so points on a chunk that is not
        // active yet are found.
        return VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(chunk), TypeOf("PickupSpawnPoint"), true, nullptr);
    };
    // Registers or releases all points of a chunk through their track objects. The run has to do
    // this itself, since it takes chunks from the pool and returns them directly.
    auto switchPoints = [&](VexelEngine_Transform_t* chunk, bool on)
    {
        QorvArray* points = pointsOf(chunk);
        for (int32_t i = 0; points != nullptr && i < qorv::codegen::ArrayLength(points); ++i)
        {
            auto* point = qorv::codegen::ArrayElement<Point*>(points, i);
            if (on)
                Skarrow_TrackObject_Activate(point->TrackObject, nullptr);
            else
                Skarrow_TrackObject_Deactivate(point->TrackObject, nullptr);
        }
    };
    // Twelve entries of 250 frames cover the 3,000 frames exactly. Frame 600 gives entry 2, lane 2
    // and so an X of 40.
    const int32_t laneScript[] = {0, 1, 2, 1, 0, -1, 0, 1, 0, -1, -1, 0};
    float nextChunkZ = 0.0f;
    size_t nextPrefab = 0;
    std::string log;
    // Starts far above any real distance, so the first spawn always replaces it.
    float nearest = 1e9f;
    for (int32_t frame = 0; frame < 3000; ++frame)
    {
        const float runnerZ = float(frame) * 8.0f;
        const float laneX = float(laneScript[(frame / 250) % 12]) * 20.0f;
        SetPosition(*m_Runner, Vector3f(laneX, 0, runnerZ));
        // The first frame lays chunks until the track reaches 1800, and later frames add one
        // whenever the runner has used up enough of it.
        while (nextChunkZ < runnerZ + 1800.0f)
        {
            VexelEngine_Transform_t* chunk = Skarrow_ObjectPool_Spawn(prefabs[nextPrefab], nullptr);
            ASSERT_NE(chunk, nullptr);
            // The chunk is moved into place before its points are switched on, so they register at
            // their final positions and not where the pool left them.
            VexelEngine_Transform_set_position(chunk, Vector3f(0, 0, nextChunkZ), nullptr);
            VexelEngine_GameObject_SetActive_Wrapper(
                VexelEngine_Component_get_gameObject_Wrapper(
                    reinterpret_cast<VexelEngine_Component_t*>(chunk), nullptr),
                true, nullptr);
            switchPoints(chunk, true);
            // A chunk is 90 world units long for each of its blocks, so one of three blocks takes
            // 270. After this line nextChunkZ is the end of the chunk just placed, which is what
            // the list stores.
            nextChunkZ += float(kTrackChunkPrefabs[nextPrefab].blocks) * 90.0f;
            placed.push_back({chunk, nextChunkZ});
            nextPrefab = (nextPrefab + 1) % std::size(kTrackChunkPrefabs);
        }
        // The list is sorted, so checking the front is enough. The points are switched off before
        // the chunk goes back, which releases their visuals and takes them out of the manager
        // while the chunk is still in use.
        while (!placed.empty() && placed.front().endZ < runnerZ - 100.0f)
        {
            switchPoints(placed.front().chunk, false);
            Skarrow_ObjectPool_Despawn(placed.front().chunk, nullptr);
            placed.erase(placed.begin());
        }
        // The letters' switch is set before the tick, so the controller acts on it in the same
        // frame.
        controller->HasDailyLetter = frame >= 1000 && frame < 1600;
        Skarrow_PickupRunController_Tick(controller, nullptr);
        // The call is not forced, so a pass runs in every sixtieth frame: 59, 119 and so on up to
        // 2999, which makes 50 passes. The runner covers 480 world units between two of them.
        Skarrow_PickupManager_UpdateSpawning(Pickups(), false, nullptr);
        // Collecting leaves the point in the manager's list, so the index stays valid while the
        // loop collects.
        for (int32_t i = 0; i < Skarrow_PickupManager_get_SpawnPointCount(Pickups(), nullptr); ++i)
        {
            Point* point = Skarrow_PickupManager_GetSpawnPoint(Pickups(), i, nullptr);
            if (point == nullptr || !Skarrow_PickupSpawnPoint_IsSpawned(point, nullptr))
                continue;
            const Vector3f at = VexelEngine_Transform_get_position(
                VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(point),
                                                            nullptr),
                nullptr);
            // The X values are compared exactly, which works because the lanes are whole multiples
            // of 20. A point in another lane stays spawned until the runner enters its lane or its
            // chunk goes back.
            if (at.z <= runnerZ && at.x == laneX)
                Skarrow_PickupSpawnPoint_Collect(point, nullptr);
        }
        // The record is emptied every frame, so each event is logged under the frame in which it
        // happened.
        std::istringstream events(TakeRecord());
        for (std::string line; std::getline(events, line);)
        {
            // The Z is the last word of the line. \"spawn CoinMagnet 4880\" with the runner at
            // 3600 gives (4880 - 3600) / 8 = 160 track units.
            if (line.rfind("spawn ", 0) == 0)
                nearest = std::min(nearest, (std::stof(line.substr(line.rfind(' ') + 1)) - runnerZ) / kScale);
            // Only spawns and collections go into the log; despawn lines are left out. The space
            // after each word makes the match cover the whole word.
            if (line.rfind("spawn ", 0) == 0 || line.rfind("collect ", 0) == 0)
                log += std::to_string(frame) + " " + line + "\n";
        }
    }
    Skarrow_PickupRunController_Dispose(controller, nullptr);
    EXPECT_GE(nearest, 112.5f);
    // A collection needs a spawn, so this also shows that the distance check above had at least
    // one spawn to measure.
    EXPECT_NE(log.find(" collect "), std::string::npos);
    // The letters are available for 600 frames, during which ten passes run, from frame 1019 to
    // frame 1559. At least one of them must have placed a letter.
    EXPECT_NE(log.find("DailyLetter"), std::string::npos);
    std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/PickupScriptedRunGolden.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    // On a difference the actual log is written to the temporary folder under the same file name,
    // so the two can be compared. A golden file that cannot be opened reads as empty text and ends
    // up here too.
    if (log != expected.str())
    {
        std::ofstream actual(::testing::TempDir() + "PickupScriptedRunGolden.txt");
        actual << log;
    }
    EXPECT_EQ(log, expected.str());
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u) << LogText();
}
} // namespace SkarrowPickupScriptsTests
