// Track objects (TrackObjects.decl), object selectors (ObjectSelectors.decl) and the chunk build
// scheduler (ChunkBuildScheduler.decl) in the running engine, with the tests' stepped clock.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Managed/TrackJobClock.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBuildJob.h"
#include "Skarrow/ChunkReleaseJob.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "Skarrow/DistanceBucketSelector.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/RandomListSelector.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "mscorlib/IDisposable.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/RandomChildSelector.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectRendererToggle.h"
#include "Skarrow/TriggerRelay.h"
#include "Skarrow/TriggerZMarker.h"
#include "Skarrow/WeightedObject.h"
#include "Skarrow/WeightedObjectSelector.h"
#include "SkarrowTests/TrackJobActiveProbe.h"
#include "SkarrowTests/TrackJobHandlers.h"
#include "SkarrowTests/TrackJobRoutine.h"
#include "SkarrowTests/TrackJobSelectionProbe.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/GenericInstances.h"

namespace SkarrowTrackJobTests
{
using GameObjectList = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;
using WeightedList = System_Collections_Generic_List_1_Skarrow_WeightedObject_t;

// Fixture that pairs native game objects with managed script objects: the helpers create the
// native side, attach scripts by class name and return typed managed pointers. A test sees what
// the scripts did through the shared text record, the active state of objects or the log. The
// record is compared as one string, so an extra, missing or reordered event fails the test.
class TrackJobs : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. The record, the time and the step are reached through static
        // accessors and outlast a single test, so all three are reset here: some tests set the
        // step to 3 ms, and the next test would otherwise measure its budgets with that value.
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SkarrowTrackJobClock::Now() = 0.0f;
        // A binary fraction of a second (about 0.49 ms): sums of steps are exact.
        SkarrowTrackJobClock::Step() = 1.0f / 2048.0f;
    }

    // Attaches a script and returns its managed object as a plain QorvObject pointer, which
    // callers cast to the script's own struct. The cast is unchecked, so the class name and the
    // target type must agree. A failed add gives null after a non-fatal failure, which is why
    // several tests assert on the pointer before using it.
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }

    // Makes the object and hangs it under the parent, keeping its local placement, so it moves
    // along with the parent. The component names form a list ended by null: with no component
    // given, the list ends right after Transform; with one given, the last argument ends it.
    static GameObject* Child(GameObject* parent, const char* name, const char* component = nullptr)
    {
        GameObject* made = CreateGameObject(name, "Transform", component, nullptr);
        SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return made;
    }

    // Gives the managed object of a native one, creating it on first use. Lists and arrays that
    // scripts read hold these managed pointers, not the native GameObject pointers the tests keep
    // for SetActive and IsActive.
    static VexelEngine_GameObject_t* Managed(GameObject* object)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(object));
    }

    // A fresh list per call matters to the tests that draw repeatedly: each list then holds one
    // Populate call's choice, and its size and names can be checked without subtracting earlier
    // results.
    static GameObjectList* NewResults()
    {
        return qorv::corlib::ListOps<GameObjectList, VexelEngine_GameObject_t*>::New(
            qorv::codegen::ClassFromName(
                "System.Collections.Generic.List`1[[VexelEngine.GameObject, VexelEngine]], mscorlib"));
    }

    // Joins the native names in list order, each followed by a semicolon, so a list of A and C
    // reads "A;C;". A null list and an empty one both give an empty string. The entries themselves
    // must be non-null and alive, since each name is read straight from the native object.
    static std::string Names(GameObjectList* results)
    {
        std::string text;
        for (int32_t i = 0; results != nullptr && i < results->_size; ++i)
        {
            auto* object = qorv::corlib::ListOps<GameObjectList, VexelEngine_GameObject_t*>::Get(results, i);
            text += std::string(
                        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->GetName()) +
                    ";";
        }
        return text;
    }

    // The optional out parameter hands back the native object, for tests that add children to it
    // later. It is set before the script is attached, so it is filled even when the returned track
    // object is null.
    Skarrow_TrackObject_t* NewTrackObject(const char* name, GameObject** object = nullptr)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        if (object != nullptr)
            *object = made;
        return reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*made, "TrackObject"));
    }

    // Builds a chunk that starts at z. The tests pass two blocks and count on a length of 180, so
    // a chunk at -2181 ends at -2001.
    Skarrow_Chunk_t* NewChunk(const char* name, float z, int32_t blocks)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // The position is set before the script is attached, so the script never finds the chunk
        // at another z, not even while it is being added.
        SetPosition(*made->GetTransform(), Vector3f(0, 0, z));
        auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*made, "Chunk"));
        chunk->numBlocks = blocks;
        return chunk;
    }

    // Makes a scripted coroutine that records its name and step number as it runs, for example
    // "a0;a1;" for two steps of a routine called a. Its done field counts the steps run, and the
    // optional nestAt and scheduleAt fields make one chosen step start other work.
    static SkarrowTests_TrackJobRoutine_t* NewRoutine(const char* name, int32_t steps)
    {
        auto* routine = qorv::codegen::New<SkarrowTests_TrackJobRoutine_t>(TestClass("TrackJobRoutine"));
        SkarrowTests_TrackJobRoutine_ctor(routine, nullptr);
        routine->name = qorv::codegen::NewString(name);
        routine->steps = steps;
        return routine;
    }

    // Each scheduler starts with empty queues and with the activation queue first in turn, which
    // the frame-by-frame expectations rely on.
    static Skarrow_ChunkBuildScheduler_t* NewScheduler()
    {
        auto* scheduler = qorv::codegen::New<Skarrow_ChunkBuildScheduler_t>(GameClass("ChunkBuildScheduler"));
        Skarrow_ChunkBuildScheduler_ctor(scheduler, nullptr);
        // The stepped clock goes in before anything is scheduled, so budgets are measured in the
        // test's own time. With real time the number of steps per frame would depend on the speed
        // of the machine, and the exact strings could not be compared.
        Skarrow_ChunkBuildScheduler_set_Clock(scheduler, SkarrowTests_TrackJobHandlers_SteppedClock(nullptr),
                                              nullptr);
        return scheduler;
    }
};

// --- Track objects ------------------------------------------------------------------------------

TEST_F(TrackJobs, ATrackObjectRaisesEachTransitionOnceAndIsInactiveInsideActivated)
{
    // The Deactivate before the first Activate must leave the record empty, and the second call of
    // each later pair must add nothing: only a real change of state raises an event.
    Skarrow_TrackObject_t* track = NewTrackObject("Coin");
    ASSERT_NE(track, nullptr);
    Skarrow_TrackObject_add_Activated(track, SkarrowTests_TrackJobHandlers_ActivatedRecorder(nullptr),
                                      nullptr);
    Skarrow_TrackObject_add_Deactivated(track, SkarrowTests_TrackJobHandlers_DeactivatedRecorder(nullptr),
                                        nullptr);
    // The probe subscribes after the recorder, and handlers run in the order they were added,
    // which gives "activated;" before "active false;". The latter is the track's own state as read
    // from inside the event: IsActive turns true only once the handlers have returned.
    auto* probe = qorv::codegen::New<SkarrowTests_TrackJobActiveProbe_t>(TestClass("TrackJobActiveProbe"));
    probe->target = track;
    Skarrow_TrackObject_add_Activated(track, SkarrowTests_TrackJobActiveProbe_Handler(probe, nullptr),
                                      nullptr);

    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(track, nullptr));
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    Skarrow_TrackObject_Activate(track, nullptr);
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "activated;active false;");
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(track, nullptr));
    Skarrow_TrackObject_Deactivate(track, nullptr);
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "activated;active false;deactivated;");
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(track, nullptr));
    // The transform is looked up once and kept.
    EXPECT_NE(Skarrow_TrackObject_get_CachedTransform(track, nullptr), nullptr);
}

// The recorder hangs on the child alone, so the activations of the parent and of the hidden object
// leave no text. A single "activated;" therefore proves that the cascade did not raise the child's
// event a second time.
TEST_F(TrackJobs, CascadingReachesTheChildrenOnlyWhileActiveAndOnce)
{
    GameObject* parentObject = nullptr;
    Skarrow_TrackObject_t* parent = NewTrackObject("Parent", &parentObject);
    GameObject* childObject = Child(parentObject, "Child");
    auto* child = reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*childObject, "TrackObject"));
    GameObject* hiddenObject = Child(parentObject, "Hidden");
    auto* hidden = reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*hiddenObject, "TrackObject"));
    // The hidden object is switched off after its script was attached. Its track object must still
    // follow the parent, so the search for children has to include inactive objects.
    hiddenObject->SetActive(false);
    Skarrow_TrackObject_add_Activated(child, SkarrowTests_TrackJobHandlers_ActivatedRecorder(nullptr),
                                      nullptr);

    // Turned on while inactive: nothing happens until the parent activates.
    Skarrow_TrackObject_set_CascadeToChildren(parent, true, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(child, nullptr));
    // A child activated on its own is not activated again by the cascade.
    Skarrow_TrackObject_Activate(child, nullptr);
    Skarrow_TrackObject_Activate(parent, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "activated;");
    // Inactive game objects are among the children.
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(hidden, nullptr));
    QorvArray* children = Skarrow_TrackObject_get_Children(parent, nullptr);
    ASSERT_NE(children, nullptr);
    // Three entries for two children: the parent's own track object is in the array as well. Code
    // that walks this array must expect to meet the parent itself.
    EXPECT_EQ(qorv::codegen::ArrayLength(children), 3);
    Skarrow_TrackObject_Deactivate(parent, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(child, nullptr));
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(hidden, nullptr));

    // Turned on while active: the children activate at once.
    Skarrow_TrackObject_set_CascadeToChildren(parent, false, nullptr);
    // With cascading off, the parent's activation leaves the child asleep. That gives the next
    // step its starting point: an active parent over an inactive child, so the change seen there
    // can come only from turning the property on.
    Skarrow_TrackObject_Activate(parent, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(child, nullptr));
    Skarrow_TrackObject_set_CascadeToChildren(parent, true, nullptr);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(child, nullptr));
    // EnableCascade activates again even when cascading was on already.
    Skarrow_TrackObject_Deactivate(child, nullptr);
    // Cascading is still on from the call above and the child was put to sleep by hand. The child
    // wakes although neither the property nor the parent's state changes here.
    Skarrow_TrackObject_EnableCascade(parent, nullptr);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(child, nullptr));
}

TEST_F(TrackJobs, ARendererToggleStartsHiddenAndFollowsItsTrackObject)
{
    // Both renderers exist before the toggle is attached, because attaching it is already enough
    // to hide them: the checks follow with no other call between. One sits on the object itself
    // and one on a child, to show that the toggle reaches both.
    GameObject* object = CreateGameObject("Prop", "Transform", "MeshRenderer", nullptr);
    GameObject* part = Child(object, "Part", "MeshRenderer");
    auto* toggle = reinterpret_cast<Skarrow_TrackObjectRendererToggle_t*>(
        AddScript(*object, "TrackObjectRendererToggle"));
    ASSERT_NE(toggle, nullptr);
    // The toggle added the track object it follows.
    Skarrow_TrackObject_t* track = toggle->trackObject;
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(object->QueryComponent<Renderer>()->GetEnabled());
    EXPECT_FALSE(part->QueryComponent<Renderer>()->GetEnabled());
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_TRUE(object->QueryComponent<Renderer>()->GetEnabled());
    EXPECT_TRUE(part->QueryComponent<Renderer>()->GetEnabled());
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_FALSE(part->QueryComponent<Renderer>()->GetEnabled());
}

// Start and the relay's handler are called directly, so neither a frame nor a physics contact is
// needed. The character has to exist by the time the mark is handed over, and the relay has to sit
// on the marker's own object by the time Start looks for it.
TEST_F(TrackJobs, AZMarkerHandsItsZToTheCharacterWhenItsRelayFires)
{
    GameObject* runner = CreateGameObject("Runner", "Transform", nullptr);
    auto* character = reinterpret_cast<Skarrow_Character_t*>(AddScript(*runner, "Character"));
    ASSERT_NE(character, nullptr);
    GameObject* gate = CreateGameObject("Gate", "Transform", nullptr);
    // The x of 3 differs from the z of 1234, so handing over the wrong coordinate would show in
    // the check on MarkZ.
    SetPosition(*gate->GetTransform(), Vector3f(3, 0, 1234));
    auto* relay = reinterpret_cast<Skarrow_TriggerRelay_t*>(AddScript(*gate, "TriggerRelay"));
    auto* marker = reinterpret_cast<Skarrow_TriggerZMarker_t*>(AddScript(*gate, "TriggerZMarker"));
    ASSERT_NE(marker, nullptr);
    Skarrow_TriggerZMarker_Start(marker, nullptr);
    ASSERT_EQ(marker->relay, relay);
    Skarrow_TriggerZMarker_OnRelayTriggered(marker, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_Character_get_MarkZ(character, nullptr), 1234.0f);

    // Without a relay the marker logs an error and stays unsubscribed.
    GameObject* lone = CreateGameObject("Lone", "Transform", nullptr);
    auto* orphan = reinterpret_cast<Skarrow_TriggerZMarker_t*>(AddScript(*lone, "TriggerZMarker"));
    // The log is emptied just before Start, so the message found afterwards was written by this
    // call and not by the set-up.
    m_Log.Clear();
    Skarrow_TriggerZMarker_Start(orphan, nullptr);
    EXPECT_EQ(orphan->relay, nullptr);
    EXPECT_TRUE(m_Log.Contains("no TriggerRelay"));
}

// --- Object selectors ----------------------------------------------------------------------------

TEST_F(TrackJobs, AWeightedSelectorWalksTheRunningSumAndNeverLosesEveryAlternative)
{
    // The weights 1, 0 and 3 give the running sums 1, 1 and 4. A draw is taken by the first entry
    // whose sum lies above it: 0.99 is below 1 and takes A, while 1.0 is not below A's or B's sum
    // and takes C. The zero-weight B covers no stretch of draws at all.
    GameObject* group = CreateGameObject("Fronts", "Transform", nullptr);
    auto* selector =
        reinterpret_cast<Skarrow_WeightedObjectSelector_t*>(AddScript(*group, "WeightedObjectSelector"));
    ASSERT_NE(selector, nullptr);
    const char* names[] = {"A", "B", "C"};
    const float weights[] = {1.0f, 0.0f, 3.0f};
    GameObject* objects[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        objects[i] = Child(group, names[i]);
        auto* entry = qorv::codegen::New<Skarrow_WeightedObject_t>(GameClass("WeightedObject"));
        entry->target = Managed(objects[i]);
        entry->weight = weights[i];
        qorv::corlib::ListOps<WeightedList, Skarrow_WeightedObject_t*>::Add(selector->entries, entry);
    }
    Skarrow_ObjectSelector_EnsureInit(reinterpret_cast<Skarrow_ObjectSelector_t*>(selector), nullptr);
    EXPECT_FLOAT_EQ(Skarrow_WeightedObjectSelector_get_TotalWeight(selector, nullptr), 4.0f);
    struct Case
    {
        // The draw is passed in instead of being random, so the borders between entries can be
        // tested exactly. A draw of 4.0 lies below none of the sums, so the walk passes the end
        // without a match and must still settle on an entry, here C.
        float r;
        const char* chosen;
    };
    // The draw at the total weight itself takes the last entry of positive weight.
    const Case cases[] = {{0.0f, "A;"}, {0.99f, "A;"}, {1.0f, "C;"},
                          {2.5f, "C;"}, {3.99f, "C;"}, {4.0f, "C;"}};
    for (const Case& c : cases)
    {
        // The case before left a single alternative active. Without switching all three on again,
        // the check below could not tell an object this selection turned off from one that was off
        // already.
        for (GameObject* object : objects)
            object->SetActive(true);
        GameObjectList* results = NewResults();
        Skarrow_WeightedObjectSelector_SelectWithDraw(selector, results, c.r, nullptr);
        EXPECT_EQ(Names(results), c.chosen) << c.r;
        // Only the chosen one stays active.
        const int32_t chosenIndex = c.chosen[0] - 'A';
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(objects[i]->IsActive(), i == chosenIndex) << c.r << " " << names[i];
    }
    // Random draws never choose the zero-weight entry and always choose one.
    for (int32_t draw = 0; draw < 50; ++draw)
    {
        GameObjectList* results = NewResults();
        Skarrow_ObjectSelector_Populate(reinterpret_cast<Skarrow_ObjectSelector_t*>(selector), results,
                                        nullptr, nullptr);
        // The size is asserted before the name is looked at: an empty result would also differ
        // from "B;" and would pass the next check unnoticed.
        ASSERT_EQ(results->_size, 1);
        EXPECT_NE(Names(results), "B;");
    }
}

TEST_F(TrackJobs, SelectorsChooseAChildKeepABucketsChoiceAndTellTheirListeners)
{
    // A single child is always selected, and nothing is deactivated.
    GameObject* single = CreateGameObject("Single", "Transform", nullptr);
    GameObject* only = Child(single, "Only");
    auto* childSelector =
        reinterpret_cast<Skarrow_ObjectSelector_t*>(AddScript(*single, "RandomChildSelector"));
    // The draw is random, so it is repeated; with one child each draw has to give the same answer.
    // This selector has no listener yet: the probe is added further down, after these draws.
    for (int32_t draw = 0; draw < 5; ++draw)
    {
        GameObjectList* results = NewResults();
        Skarrow_ObjectSelector_Populate(childSelector, results, nullptr, nullptr);
        EXPECT_EQ(Names(results), "Only;");
    }
    (void)only;

    // The bucket selector keeps its choice within a 2000-unit stretch.
    GameObject* bucketObject = CreateGameObject("Bucket", "Transform", nullptr);
    auto* bucket = reinterpret_cast<Skarrow_DistanceBucketSelector_t*>(
        AddScript(*bucketObject, "DistanceBucketSelector"));
    // Eight alternatives make a lucky match unlikely: if the selector drew evenly again inside the
    // same stretch, it would repeat its earlier choice one time in eight. The array must be
    // assigned before the first selection.
    QorvArray* alternatives =
        qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 8);
    for (int32_t i = 0; i < 8; ++i)
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(alternatives, i) =
            Managed(Child(bucketObject, ("Alt" + std::to_string(i)).c_str()));
    bucket->objects = alternatives;
    // Moves the selector's object and selects into a new list. The selector takes its distance
    // from the position of that object, so the z given here decides the bucket: 2001 and 3999 both
    // fall into bucket 1, and 1999 falls into bucket 0.
    auto selectAt = [&](float z)
    {
        SetPosition(*bucketObject->GetTransform(), Vector3f(0, 0, z));
        GameObjectList* results = NewResults();
        Skarrow_ObjectSelector_Populate(reinterpret_cast<Skarrow_ObjectSelector_t*>(bucket), results, nullptr,
                                        nullptr);
        return Names(results);
    };
    const std::string at2001 = selectAt(2001.0f);
    EXPECT_FALSE(at2001.empty());
    EXPECT_EQ(selectAt(3999.0f), at2001);
    EXPECT_EQ(bucket->bucket, 1);
    // The names chosen here are not compared with the earlier ones, because a new draw may fall on
    // the same alternative by chance. The bucket number alone shows that the selector noticed the
    // change.
    selectAt(1999.0f);
    EXPECT_EQ(bucket->bucket, 0);

    // Selected comes after the results are filled, with the caller's context.
    auto* probe =
        qorv::codegen::New<SkarrowTests_TrackJobSelectionProbe_t>(TestClass("TrackJobSelectionProbe"));
    probe->nested = childSelector;
    Skarrow_ObjectSelector_add_Selected(childSelector,
                                        SkarrowTests_TrackJobSelectionProbe_Handler(probe, nullptr), nullptr);
    auto* context =
        qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.ObjectSelector, Skarrow]], mscorlib"));
    SkarrowTestRecord::Calls().clear();
    // The test adds nothing to the context itself, so its size of 1 at the end shows that the
    // listener received this very list and appended its nested selector to it. The single record
    // entry shows that the event was raised once for the call.
    GameObjectList* results = NewResults();
    Skarrow_ObjectSelector_Populate(childSelector, results, context, nullptr);
    EXPECT_EQ(results->_size, 1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "selected 0;");
    EXPECT_EQ(context->_size, 1);
}

// --- The chunk build scheduler -------------------------------------------------------------------

TEST_F(TrackJobs, TheBudgetGrowsWithUrgency)
{
    // Activation looks at the chunk's start: at 1150 it is 50 units beyond the point at 1100 and
    // gets 3.5 ms, at 1201 it is more than 100 beyond and gets the minimum. Release looks at the
    // chunk's end: -2170 ends at -1990, just short of -2000, and gets nearly the full 5 ms, while
    // -2181 ends at -2001, already past it, and is finished at once.
    struct Case
    {
        bool release;
        float chunkZ;   // start of the chunk (length 180)
        float budgetMs; // 0: finished at once
    };
    // The character stands at 0: activation point 1100, release point -2000.
    const Case cases[] = {
        {false, 1300.0f, 2.0f}, {false, 1201.0f, 2.0f}, {false, 1150.0f, 3.5f}, {false, 1099.0f, 0.0f},
        {false, 200.0f, 0.0f},  {true, -2300.0f, 0.0f}, {true, -2181.0f, 0.0f}, {true, 0.0f, 2.0f},
        {true, -349.0f, 2.0f},  {true, -1265.0f, 3.5f}, {true, -2170.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        // A new scheduler per case puts the activation queue first in turn again. With a shared
        // one, the number of updates a release needs before its turn would depend on the case
        // before.
        Skarrow_ChunkBuildScheduler_t* scheduler = NewScheduler();
        Skarrow_Chunk_t* chunk = NewChunk("Chunk", c.chunkZ, 2);
        // A thousand steps of about 0.49 ms come to some 488 ms, far more than the largest budget
        // of 5 ms. A routine that is done after one frame was therefore finished without regard to
        // the budget.
        auto* routine = NewRoutine("r", 1000);
        if (c.release)
        {
            Skarrow_ChunkBuildScheduler_ScheduleRelease(
                scheduler, chunk, reinterpret_cast<QorvObject*>(routine), false, nullptr);
            // The first frame is the activation queue's turn, which has nothing; the second the
            // release queue's.
            Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
            EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_LastJob(scheduler, nullptr), nullptr);
            Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
        }
        else
        {
            Skarrow_ChunkBuildScheduler_ScheduleActivation(
                scheduler, chunk, reinterpret_cast<QorvObject*>(routine), false, nullptr);
            Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
        }
        // LastJob is checked first because the budget read below describes the last job that was
        // run. With no job run, a budget of 0 could be mistaken for the case that finishes at
        // once.
        ASSERT_NE(Skarrow_ChunkBuildScheduler_get_LastJob(scheduler, nullptr), nullptr) << c.chunkZ;
        EXPECT_NEAR(Skarrow_ChunkBuildScheduler_get_LastBudget(scheduler, nullptr) * 1000.0f, c.budgetMs,
                    0.05f)
            << c.release << " " << c.chunkZ;
        if (c.budgetMs == 0.0f)
            EXPECT_EQ(routine->done, 1000) << c.chunkZ;
        else
        {
            EXPECT_LT(routine->done, 1000) << c.chunkZ;
            // A step starts only while the last one's time fits: no frame spends more than its budget,
            // and it spends all but less than one step of it.
            const float spent = Skarrow_ChunkBuildScheduler_get_LastSpent(scheduler, nullptr);
            // For a 2 ms budget this means four steps: 4/2048 s is about 1.95 ms and fits, while a
            // fifth would bring it to about 2.44 ms. The two checks together fix the number of
            // steps without naming it for each case.
            const float budget = Skarrow_ChunkBuildScheduler_get_LastBudget(scheduler, nullptr);
            EXPECT_LE(spent, budget) << c.chunkZ;
            EXPECT_GT(spent + SkarrowTrackJobClock::Step(), budget) << c.chunkZ;
        }
    }
}

TEST_F(TrackJobs, NestedCoroutinesRunToTheirEndBeforeTheOuterOneGoesOn)
{
    // The true argument asks for the whole job inside the scheduling call, so no Update is needed
    // and the queue is empty afterwards. The outer routine hands over its nested one at step 1: o1
    // is recorded first, then i0 and i1, and only then o2.
    Skarrow_ChunkBuildScheduler_t* scheduler = NewScheduler();
    Skarrow_Chunk_t* chunk = NewChunk("Chunk", 0.0f, 2);
    auto* outer = NewRoutine("o", 3);
    auto* inner = NewRoutine("i", 2);
    outer->nestAt = 1;
    outer->nested = inner;
    Skarrow_ChunkBuildScheduler_ScheduleActivation(scheduler, chunk, reinterpret_cast<QorvObject*>(outer),
                                                   true, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "o0;o1;i0;i1;o2;");
    EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_ActivationQueueCount(scheduler, nullptr), 0);
}

TEST_F(TrackJobs, ASecondJobFinishesTheFirstAndBusyQueuesTakeTurns)
{
    // The far chunk's activation and the near chunk's release both get the minimum budget. A step
    // of 3 ms exceeds it, but a job still takes its first step in a frame, so each frame advances
    // one queue by exactly one step.
    Skarrow_ChunkBuildScheduler_t* scheduler = NewScheduler();
    SkarrowTrackJobClock::Step() = 0.003f; // one step per frame at the 2 ms budget
    Skarrow_Chunk_t* far = NewChunk("Far", 5000.0f, 2);
    Skarrow_Chunk_t* near = NewChunk("Near", 0.0f, 2);
    auto* activation = NewRoutine("a", 5);
    Skarrow_ChunkBuildScheduler_ScheduleActivation(scheduler, far, reinterpret_cast<QorvObject*>(activation),
                                                   false, nullptr);
    auto* release = NewRoutine("r", 5);
    Skarrow_ChunkBuildScheduler_ScheduleRelease(scheduler, near, reinterpret_cast<QorvObject*>(release),
                                                false, nullptr);
    // The record is cleared before each frame and a bar is added after it, so the string shows
    // which step ran in which frame. The two queues alternate, starting with activation, as long
    // as both have work.
    std::string frames;
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        SkarrowTestRecord::Calls().clear();
        Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
        frames += SkarrowTestRecord::Calls() + "|";
    }
    EXPECT_EQ(frames, "a0;|r0;|a1;|r1;|");

    // A new job for the far chunk finishes its activation at once, inside the call.
    SkarrowTestRecord::Calls().clear();
    // Activation and release of one chunk must not overlap. Two of the five activation steps have
    // run, so a2 to a4 run first, and then the new release runs whole because it was asked for at
    // once. The near chunk's release is not touched.
    auto* again = NewRoutine("b", 2);
    Skarrow_ChunkBuildScheduler_ScheduleRelease(scheduler, far, reinterpret_cast<QorvObject*>(again), true,
                                                nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "a2;a3;a4;b0;b1;");
    // Its finished entry leaves the activation queue when it reaches the front.
    Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
    Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
    EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_ActivationQueueCount(scheduler, nullptr), 0);
    // The entry left is the near chunk's release: two of its five steps ran above, and at one step
    // per turn two more frames cannot finish it. The far chunk's release ran inside the call and
    // holds no place in the queue.
    EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_ReleaseQueueCount(scheduler, nullptr), 1);
}

TEST_F(TrackJobs, TheUrgencyFormula)
{
    // Urgency falls evenly from 1 to 0 over 100 units beyond the point at 100 and is held at 1
    // below it: 150 gives 1 - 50/100 = 0.5. The budget rises with it from 2 ms to 5 ms, so 0.5
    // stands for the 3.5 ms seen in the budget table.
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_Urgency(99.0f, 100.0f, 100.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_Urgency(100.0f, 100.0f, 100.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_Urgency(150.0f, 100.0f, 100.0f, nullptr), 0.5f);
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_Urgency(200.0f, 100.0f, 100.0f, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_BudgetFor(0.0f, nullptr), 0.002f);
    EXPECT_FLOAT_EQ(Skarrow_ChunkBuildScheduler_BudgetFor(1.0f, nullptr), 0.005f);
}

// A step that schedules new work for its own chunk (script code inside a job) finishes the running
// job right after that step, without entering its coroutine again, and the new job is queued.
TEST_F(TrackJobs, AStepThatSchedulesItsOwnChunkAgainFinishesTheRunningJobOnce)
{
    // The chunk at 5000 is far enough away for the minimum budget, so a single step per frame is
    // the normal pace. The three steps in the second frame can then come only from the forced
    // finish.
    Skarrow_ChunkBuildScheduler_t* scheduler = NewScheduler();
    SkarrowTrackJobClock::Step() = 0.003f; // one step per frame at the 2 ms budget
    Skarrow_Chunk_t* chunk = NewChunk("Far", 5000.0f, 2);
    auto* running = NewRoutine("a", 4);
    auto* replacement = NewRoutine("b", 2);
    // Step 1 of the running routine schedules the replacement for the same chunk on the same
    // scheduler. Finishing the old job inside that call would enter a coroutine that is still in
    // the middle of its step, so the finish has to wait until the step returns.
    running->scheduleAt = 1;
    running->scheduler = scheduler;
    running->chunk = chunk;
    running->replacement = replacement;
    Skarrow_ChunkBuildScheduler_ScheduleActivation(scheduler, chunk, reinterpret_cast<QorvObject*>(running),
                                                   false, nullptr);
    std::string frames;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        SkarrowTestRecord::Calls().clear();
        Skarrow_ChunkBuildScheduler_Update(scheduler, 1100.0f, -2000.0f, nullptr);
        frames += SkarrowTestRecord::Calls() + "|";
        if (frame == 1)
        {
            // The replacement is the chunk's one pending job.
            Skarrow_ChunkBuildJob_t* pending =
                Skarrow_ChunkBuildScheduler_PendingJob(scheduler, chunk, nullptr);
            ASSERT_NE(pending, nullptr);
            // One entry on the stack means that the replacement holds just its own coroutine and
            // has nothing nested. The queue count of 1 shows that the finished job does not linger
            // beside it.
            EXPECT_EQ(qorv::codegen::NullCheck(pending->stack)->_size, 1);
            EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_ActivationQueueCount(scheduler, nullptr), 1);
        }
    }
    // In the second frame a1 schedules the replacement, and a2 and a3 follow as the old job is
    // finished. The replacement then runs at the normal pace of one step per frame. The fifth
    // frame records nothing, and by its end the job is neither pending nor queued.
    EXPECT_EQ(frames, "a0;|a1;a2;a3;|b0;|b1;||");
    EXPECT_EQ(Skarrow_ChunkBuildScheduler_PendingJob(scheduler, chunk, nullptr), nullptr);
    EXPECT_EQ(Skarrow_ChunkBuildScheduler_get_ActivationQueueCount(scheduler, nullptr), 0);
}

// --- Chunk activation and release jobs -------------------------------------------------------------

class TrackChunkJobs : public TrackJobs
{
protected:
    // Creates the section variant but returns it as the base type, since the tests here use just
    // the base builder's functions.
    static Skarrow_RouteBuilder_t* NewBuilder()
    {
        auto* builder = qorv::codegen::New<Skarrow_SectionRouteBuilder_t>(GameClass("SectionRouteBuilder"));
        Skarrow_SectionRouteBuilder_ctor(builder, nullptr);
        return reinterpret_cast<Skarrow_RouteBuilder_t*>(builder);
    }

    // Wraps a coroutine in a job that belongs to no scheduler. The test drives it itself, with
    // Step until that returns true or with RunToCompletion, so no budget cuts in and the step
    // counts are exact.
    static Skarrow_ChunkBuildJob_t* NewJob(Skarrow_Chunk_t* chunk, QorvObject* coroutine)
    {
        auto* job = qorv::codegen::New<Skarrow_ChunkBuildJob_t>(GameClass("ChunkBuildJob"));
        Skarrow_ChunkBuildJob_ctor(job, chunk, coroutine, false, nullptr);
        return job;
    }

    static SelectorList* NewSelectors()
    {
        return qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::New(
            qorv::codegen::ClassFromName(
                "System.Collections.Generic.List`1[[Skarrow.ObjectSelector, Skarrow]], mscorlib"));
    }

    // A list selector on a new child of the parent whose one alternative is a new child of its own.
    Skarrow_ObjectSelector_t* ListSelector(GameObject* parent, const char* name, const char* alternative,
                                           GameObject** made)
    {
        // The single alternative makes the random choice predictable, and it starts switched off,
        // so its turning active marks the moment the selector was populated. The alternative is a
        // child of the selector's object, which in turn is a child of the given parent.
        GameObject* object = Child(parent, name);
        auto* selector =
            reinterpret_cast<Skarrow_RandomListSelector_t*>(AddScript(*object, "RandomListSelector"));
        *made = Child(object, alternative);
        (*made)->SetActive(false);
        qorv::corlib::ListOps<GameObjectList, VexelEngine_GameObject_t*>::Add(selector->objects,
                                                                              Managed(*made));
        return reinterpret_cast<Skarrow_ObjectSelector_t*>(selector);
    }
};

// Two empty selector walks, then the track objects one per step: the active one wakes at the
// eighth step, the one on an inactive object stays asleep, and the job ends at the eleventh.
TEST_F(TrackChunkJobs, AChunkWithoutSelectorsWalksTwoEmptyListsThenWakesItsTrackObjects)
{
    Skarrow_RouteBuilder_t* builder = NewBuilder();
    GameObject* chunkObject = CreateGameObject("Chunk", "Transform", nullptr);
    auto* coin =
        reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*Child(chunkObject, "Coin"), "TrackObject"));
    GameObject* hiddenObject = Child(chunkObject, "Hidden");
    auto* hidden = reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*hiddenObject, "TrackObject"));
    hiddenObject->SetActive(false);
    auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*chunkObject, "Chunk"));
    ASSERT_NE(chunk, nullptr);
    // Both track objects are in the chunk's list, the one on the inactive object included. If the
    // hidden one is asleep at the end, it was therefore passed over during the job and not merely
    // missing from the list.
    ASSERT_EQ(qorv::codegen::NullCheck(Skarrow_Chunk_get_OwnTrackObjects(chunk, nullptr))->_size, 2);

    Skarrow_ChunkBuildJob_t* job =
        NewJob(chunk, Skarrow_RouteBuilder_CreateActivationJob(builder, chunk, nullptr));
    // Zero means not woken yet, which works because the count is read after a step and so is at
    // least 1. The loop body is skipped for the step that ends the job, so the coin has to wake
    // before that one to be noticed.
    int32_t wokeAt = 0;
    while (!Skarrow_ChunkBuildJob_Step(job, nullptr))
        if (wokeAt == 0 && Skarrow_TrackObject_get_IsActive(coin, nullptr))
            wokeAt = Skarrow_ChunkBuildJob_get_StepCount(job, nullptr);
    EXPECT_EQ(wokeAt, 8);
    EXPECT_EQ(Skarrow_ChunkBuildJob_get_StepCount(job, nullptr), 11);
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(coin, nullptr));
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(hidden, nullptr));

    // The release job puts it to sleep again; the chunk stood in no pool, which is logged.
    m_Log.Clear();
    // Started while the coin is still awake from the activation job, so finding it asleep
    // afterwards is the work of this job.
    Skarrow_ChunkBuildJob_t* release =
        NewJob(chunk, Skarrow_RouteBuilder_CreateReleaseJob(builder, chunk, nullptr));
    Skarrow_ChunkBuildJob_RunToCompletion(release, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(coin, nullptr));
    EXPECT_TRUE(m_Log.Contains("not a spawned pool instance"));
}

// A release job that ran to its end is the one the builder's next release hands out, and releases
// that chunk in full: its walks start afresh (the same steps as the first time) and the first chunk
// is left alone. One left unfinished is not handed out again.
TEST_F(TrackChunkJobs, AFinishedReleaseJobIsReusedForTheNextChunkFromItsFirstStep)
{
    Skarrow_RouteBuilder_t* builder = NewBuilder();
    std::vector<Skarrow_Chunk_t*> chunks;
    std::vector<Skarrow_TrackObject_t*> coins;
    for (const char* name : {"First", "Second", "Third"})
    {
        GameObject* chunkObject = CreateGameObject(name, "Transform", nullptr);
        coins.push_back(
            reinterpret_cast<Skarrow_TrackObject_t*>(AddScript(*Child(chunkObject, "Coin"), "TrackObject")));
        chunks.push_back(reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*chunkObject, "Chunk")));
        // Each coin is woken by hand without an activation job, because a release can be seen only
        // on a track object that is active beforehand.
        Skarrow_TrackObject_Activate(coins.back(), nullptr);
        ASSERT_TRUE(Skarrow_TrackObject_get_IsActive(coins.back(), nullptr));
    }
    QorvObject* first = Skarrow_RouteBuilder_CreateReleaseJob(builder, chunks[0], nullptr);
    Skarrow_ChunkBuildJob_t* job = NewJob(chunks[0], first);
    Skarrow_ChunkBuildJob_RunToCompletion(job, nullptr);
    // The count of the first run is kept as the measure for the second. The chunks are built
    // alike, so a reused job that resumed one of its walks in the middle would need a different
    // number of steps.
    const int32_t steps = Skarrow_ChunkBuildJob_get_StepCount(job, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(coins[0], nullptr));

    // The first coin is woken again before the job is reused. If the job still held on to the
    // first chunk, it would put this coin to sleep, and the last check on it would fail.
    Skarrow_TrackObject_Activate(coins[0], nullptr);
    QorvObject* second = Skarrow_RouteBuilder_CreateReleaseJob(builder, chunks[1], nullptr);
    // The same object comes back, now bound to the second chunk. A pointer to a finished release
    // job must therefore not be used for its old chunk once the builder has handed it out again.
    EXPECT_EQ(second, first);
    EXPECT_EQ(reinterpret_cast<Skarrow_ChunkReleaseJob_t*>(second)->chunk, chunks[1]);
    Skarrow_ChunkBuildJob_t* again = NewJob(chunks[1], second);
    Skarrow_ChunkBuildJob_RunToCompletion(again, nullptr);
    EXPECT_EQ(Skarrow_ChunkBuildJob_get_StepCount(again, nullptr), steps);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(coins[1], nullptr));
    EXPECT_TRUE(Skarrow_TrackObject_get_IsActive(coins[0], nullptr)) << "the first chunk is not released twice";

    // Taken again but stopped after one step: the next release makes a job of its own.
    QorvObject* stopped = Skarrow_RouteBuilder_CreateReleaseJob(builder, chunks[2], nullptr);
    EXPECT_EQ(stopped, first);
    // Step returns false, so the job has not ended and still belongs to the third chunk. Handing
    // it out now would bind it to another chunk and leave the third one half released.
    EXPECT_FALSE(Skarrow_ChunkBuildJob_Step(NewJob(chunks[2], stopped), nullptr));
    EXPECT_NE(Skarrow_RouteBuilder_CreateReleaseJob(builder, chunks[0], nullptr), stopped);
}

// The nested selector a listener adds comes after its parent's objects and before the parent
// list's next selector; a selector in both lists is populated once; a selector on an inactive
// object is passed over.
TEST_F(TrackChunkJobs, NestedSelectorsComeAfterTheirParentAndEachSelectorRunsOncePerPass)
{
    Skarrow_RouteBuilder_t* builder = NewBuilder();
    GameObject* chunkObject = CreateGameObject("Chunk", "Transform", nullptr);
    auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*chunkObject, "Chunk"));
    GameObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    // P lies in both of the chunk's lists, S stands between P and Q in the first list, and N is in
    // neither list and can be reached only through P's listener. The expected order is P, N, Q,
    // with S passed over.
    Skarrow_ObjectSelector_t* parent = ListSelector(chunkObject, "P", "A", &a);
    // The nested selector stands on the parent's choice: it is active only once A is.
    Skarrow_ObjectSelector_t* nested = ListSelector(a, "N", "B", &b);
    Skarrow_ObjectSelector_t* next = ListSelector(chunkObject, "Q", "C", &c);
    Skarrow_ObjectSelector_t* asleep = ListSelector(chunkObject, "S", "D", &d);
    GameObjectOf(reinterpret_cast<QorvObject*>(asleep))->SetActive(false);
    auto* probe =
        qorv::codegen::New<SkarrowTests_TrackJobSelectionProbe_t>(TestClass("TrackJobSelectionProbe"));
    probe->nested = nested;
    Skarrow_ObjectSelector_add_Selected(parent, SkarrowTests_TrackJobSelectionProbe_Handler(probe, nullptr),
                                        nullptr);
    for (Skarrow_ObjectSelector_t* selector : {parent, asleep, next})
        qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(chunk->ownSelectors, selector);
    qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(chunk->environmentComponents, parent);

    Skarrow_ChunkBuildJob_t* job =
        NewJob(chunk, Skarrow_RouteBuilder_CreateSelectorPass(builder, chunk, nullptr));
    // The objects are looked at after each step, the last one included, and each is noted when
    // first seen active. Two that woke in the same step would be noted in the order of the watched
    // list, so the order is meaningful as long as selections fall into separate steps.
    std::string order;
    std::vector<GameObject*> watched = {a, b, c, d};
    std::vector<bool> seen(watched.size(), false);
    for (bool done = false; !done;)
    {
        done = Skarrow_ChunkBuildJob_Step(job, nullptr);
        for (size_t i = 0; i < watched.size(); ++i)
            if (!seen[i] && watched[i]->IsActive())
            {
                seen[i] = true;
                order += watched[i]->GetName() + std::string(";");
            }
    }
    // D is absent because its selector sits on an inactive object. Calls holds one entry although
    // P is in both lists, so the second walk found P already visited and did not populate it
    // again.
    EXPECT_EQ(order, "A;B;C;");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "selected 0;");
    // Every selector the walks met, the inactive one included, counts as visited in this pass.
    EXPECT_EQ(qorv::codegen::NullCheck(Skarrow_RouteBuilder_get_ActivatedObjects(builder, nullptr))->_size,
              4);

    // A new pass starts from a cleared set: the parent chooses again.
    SkarrowTestRecord::Calls().clear();
    // A and C are still active from the first pass, so their state could not show a second choice.
    // The record is cleared instead and must receive P's event once more.
    Skarrow_ChunkBuildJob_RunToCompletion(
        NewJob(chunk, Skarrow_RouteBuilder_CreateSelectorPass(builder, chunk, nullptr)), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "selected 0;");
}

// Two chunks' selector passes stepped in turn: the second pass starts its own visited set, so the
// first one's selector in both of its lists is still populated once when its second walk comes.
TEST_F(TrackChunkJobs, InterleavedSelectorPassesKeepEachOthersVisitedSelectors)
{
    // Both passes come from one builder, which is what puts them at risk of disturbing each other.
    // The shared selector is in both lists of the first chunk, so its second walk would choose
    // again if the second pass had emptied a set they both used.
    Skarrow_RouteBuilder_t* builder = NewBuilder();
    GameObject* firstObject = CreateGameObject("First", "Transform", nullptr);
    auto* first = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*firstObject, "Chunk"));
    GameObject* secondObject = CreateGameObject("Second", "Transform", nullptr);
    auto* second = reinterpret_cast<Skarrow_Chunk_t*>(AddScript(*secondObject, "Chunk"));
    GameObject *a = nullptr, *b = nullptr;
    Skarrow_ObjectSelector_t* shared = ListSelector(firstObject, "S", "A", &a);
    Skarrow_ObjectSelector_t* other = ListSelector(secondObject, "T", "B", &b);
    auto* probe =
        qorv::codegen::New<SkarrowTests_TrackJobSelectionProbe_t>(TestClass("TrackJobSelectionProbe"));
    Skarrow_ObjectSelector_add_Selected(shared, SkarrowTests_TrackJobSelectionProbe_Handler(probe, nullptr),
                                        nullptr);
    qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(first->ownSelectors, shared);
    qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(first->environmentComponents, shared);
    qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>::Add(second->ownSelectors, other);

    // Each step must return false until A is active. If the pass ended without choosing, the
    // assertion would stop the test instead of letting the loop run on for ever.
    Skarrow_ChunkBuildJob_t* firstPass =
        NewJob(first, Skarrow_RouteBuilder_CreateSelectorPass(builder, first, nullptr));
    // The first pass chooses S and switches A on, then the second pass runs whole.
    while (!a->IsActive())
        ASSERT_FALSE(Skarrow_ChunkBuildJob_Step(firstPass, nullptr));
    Skarrow_ChunkBuildJob_RunToCompletion(
        NewJob(second, Skarrow_RouteBuilder_CreateSelectorPass(builder, second, nullptr)), nullptr);
    EXPECT_TRUE(b->IsActive());
    // The first pass now goes on to its second list with the set it began with. The probe listens
    // to the shared selector alone, so one entry in the record means that it was populated once
    // over the whole pass.
    Skarrow_ChunkBuildJob_RunToCompletion(firstPass, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "selected 0;");
    // The builder's set is the latest pass's.
    auto* visited = qorv::codegen::NullCheck(Skarrow_RouteBuilder_get_ActivatedObjects(builder, nullptr));
    ASSERT_EQ(visited->_size, 1);
    using SelectorOps = qorv::corlib::ListOps<SelectorList, Skarrow_ObjectSelector_t*>;
    // The set holds the second chunk's selector alone, although the first pass finished later. The
    // builder's property follows the pass that started last, not the one that ended last.
    EXPECT_EQ(SelectorOps::Get(visited, 0), other);
}

TEST_F(TrackChunkJobs, TheJobsCoroutinesCannotBeReset)
{
    Skarrow_RouteBuilder_t* builder = NewBuilder();
    Skarrow_Chunk_t* chunk = NewChunk("Chunk", 0.0f, 2);
    // The position in this vector is what a failure prints, from 0 for the activation job to 6 for
    // the despawning of children. None of the coroutines has taken a step yet, so Reset and
    // Dispose are tried on fresh ones.
    const std::vector<QorvObject*> coroutines = {
        Skarrow_RouteBuilder_CreateActivationJob(builder, chunk, nullptr),
        Skarrow_RouteBuilder_CreateSelectorPass(builder, chunk, nullptr),
        Skarrow_RouteBuilder_CreateSelectorWalk(builder, NewSelectors(), NewResults(), nullptr),
        Skarrow_RouteBuilder_CreateReleaseJob(builder, chunk, nullptr),
        Skarrow_Chunk_ActivateObjects(chunk, nullptr),
        Skarrow_Chunk_DeactivateObjects(chunk, nullptr),
        Skarrow_Chunk_DespawnChildren(chunk, nullptr),
    };
    // The coroutines are of different classes, so they are called through the two interfaces they
    // share: Reset and MoveNext through the enumerator, Dispose through the disposable.
    QorvClass* enumerator = qorv::codegen::ClassFromName("System.Collections.IEnumerator, mscorlib");
    QorvClass* disposable = qorv::codegen::ClassFromName("System.IDisposable, mscorlib");
    for (size_t name = 0; name < coroutines.size(); ++name)
    {
        QorvObject* coroutine = coroutines[name];
        // Finding the name at position 0 means that the raised text starts with that exception
        // type, whatever message follows. A call that raised nothing or another exception does not
        // match and fails the check.
        EXPECT_EQ(RaisedBy(
                      [&] {
                          qorv::codegen::CallInterface<void>(coroutine, enumerator,
                                                             System_Collections_IEnumerator_Reset_Slot);
                      })
                      .rfind("System.NotSupportedException", 0),
                  0u)
            << name;
        // Disposed, it is finished.
        qorv::codegen::CallInterface<void>(coroutine, disposable, System_IDisposable_Dispose_Slot);
        EXPECT_FALSE(qorv::codegen::CallInterface<bool>(coroutine, enumerator,
                                                        System_Collections_IEnumerator_MoveNext_Slot))
            << name;
    }
}
} // namespace SkarrowTrackJobTests
