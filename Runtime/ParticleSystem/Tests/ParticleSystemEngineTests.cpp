// The particle system inside the engine: registration of the two classes, the component's life
// and the manager's frame update over the two player-loop slots, stepped with a fixed frame time.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <regex>
#include <string>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"


TEST_F(ParticleEngineTest, RegistrationGivesBothTypeRecordsTheSlotsAndTheFieldRename)
{
    const RTTI* system = GetTypeManager().FindTypeByPersistentID(198);
    const RTTI* renderer = GetTypeManager().FindTypeByPersistentID(199);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(system->className, "ParticleSystem");
    EXPECT_STREQ(renderer->className, "ParticleSystemRenderer");
    EXPECT_STREQ(system->base->className, "Component");
    EXPECT_STREQ(renderer->base->className, "Renderer");
    for (const RTTI* type : {system, renderer})
    {
        EXPECT_FALSE(type->isAbstract);
        EXPECT_TRUE(type->registrationFlag);
        EXPECT_FALSE(type->moduleFlag);
        EXPECT_STREQ(type->classNamespace, "");
    }
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate], nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish], nullptr);
    EXPECT_TRUE(IsAllowedFieldRename("ParticleSystem", "speed", "simulationSpeed"));
    ASSERT_NE(GetParticleSystemManager(), nullptr);
}

TEST_F(ParticleEngineTest, TheInterfaceObjectIsInstalledAfterInitialisationAndRemovedAtShutdown)
{
    EXPECT_EQ(GetIParticleSystem(), nullptr);
    EngineCallbacks::Get().engineInitialized.Invoke();
    ASSERT_NE(dynamic_cast<ParticlesModule*>(GetIParticleSystem()), nullptr);
    EXPECT_EQ(GetParticleSystemControl(), GetIParticleSystem());
    RemoveParticlesModule();
    EXPECT_EQ(GetIParticleSystem(), nullptr);
}

TEST_F(ParticleEngineTest, ANewSystemHasExactlyInitialShapeAndEmissionEnabled)
{
    ParticleSystem& system = MakeSystem();
    for (int i = 0; i < ParticleSystem::kModuleCount; ++i)
        EXPECT_EQ(system.GetModule(i)->GetEnabled(), i <= 2) << "module " << i;
    const ParticleSystemSettings& settings = system.GetSettings();
    EXPECT_EQ(settings.lengthInSec, 5.0f);
    EXPECT_EQ(settings.simulationSpeed, 1.0f);
    EXPECT_TRUE(settings.autoRandomSeed && settings.looping && settings.playOnAwake);
    EXPECT_FALSE(settings.prewarm);
    EXPECT_EQ(settings.scalingMode, 1);
    EXPECT_EQ(settings.startDelay.Evaluate(0.5f, 0.5f), 0.0f);
}

TEST_F(ParticleEngineTest, ResetAddsARendererOnlyWhenNoneExistsAndDrawsANewSeed)
{
    ParticleSystem& system = MakeSystem();
    GameObject& gameObject = system.GetGameObject();
    ASSERT_NE(gameObject.QueryComponent<ParticleSystemRenderer>(), nullptr);
    const size_t components = gameObject.GetComponentCount();
    const int32_t seed = system.GetSettings().randomSeed;
    system.GetForceModule().SetEnabled(true);
    system.GetVelocityModule().SetEnabled(true);
    system.GetSettings().lengthInSec = 9.0f;
    system.Reset();
    EXPECT_EQ(gameObject.GetComponentCount(), components);
    EXPECT_NE(system.GetSettings().randomSeed, seed);
    EXPECT_EQ(system.GetSettings().lengthInSec, 5.0f);
    EXPECT_TRUE(system.GetForceModule().GetEnabled());
    EXPECT_FALSE(system.GetVelocityModule().GetEnabled());

    DestroyObjectImmediate(gameObject.QueryComponent<ParticleSystemRenderer>());
    ASSERT_EQ(gameObject.QueryComponent<ParticleSystemRenderer>(), nullptr);
    system.Reset();
    EXPECT_NE(gameObject.QueryComponent<ParticleSystemRenderer>(), nullptr);
}

TEST_F(ParticleEngineTest, CanSimulateProcedurallyTable)
{
    struct Case
    {
        const char* what;
        void (*change)(ParticleSystem&);
        bool expected;
    };
    const Case cases[] = {
        {"emission and shape only", [](ParticleSystem&) {}, true},
        {"world space", [](ParticleSystem& s) { s.GetSettings().moveWithTransform = 1; }, false},
        {"custom space", [](ParticleSystem& s) { s.GetSettings().moveWithTransform = 2; }, false},
        {"rate over distance",
         [](ParticleSystem& s) { s.GetEmissionModule().rateOverDistance.scalar = 0.001f; }, false},
        {"external forces", [](ParticleSystem& s) { s.GetExternalForcesModule().SetEnabled(true); }, false},
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); }, false},
        {"trail", [](ParticleSystem& s) { s.GetTrailModule().SetEnabled(true); }, false},
        {"gravity from two constants",
         [](ParticleSystem& s) { s.GetInitialModule().gravityModifier.minMaxState = kMMCTwoConstants; },
         false},
        {"velocity with constant curves", [](ParticleSystem& s) { s.GetVelocityModule().SetEnabled(true); },
         true},
        {"force randomised per frame",
         [](ParticleSystem& s)
         {
             s.GetForceModule().SetEnabled(true);
             s.GetForceModule().randomizePerFrame = true;
         },
         false},
        {"rotation with a curve of four keys",
         [](ParticleSystem& s)
         {
             RotationModule& rotation = s.GetRotationModule();
             rotation.SetEnabled(true);
             rotation.curve.minMaxState = kMMCCurve;
             for (float t : {0.25f, 0.5f})
                 rotation.curve.maxCurve.AddKey(KeyframeTpl<float>(t, 2.0f));
         },
         false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem(c.what);
        c.change(system);
        EXPECT_EQ(system.CanSimulateProcedurally(), c.expected) << c.what;
    }
}

TEST_F(ParticleEngineTest, AwakeFromLoadModesAndInactiveGameObjects)
{
    ParticleSystem& system = MakeSystem();
    Manager().RemoveSystem(system);
    system.GetState().playState = kParticleSystemStopped;
    system.GetInitialModule().random.SetSeed(77);
    system.GetSettings().randomSeed = 5;
    uint32_t before[4], after[4];
    system.GetInitialModule().random.GetStreamState(0, before);
    system.AwakeFromLoad(ParticleSystem::kAwakeBaseOnly);
    system.GetInitialModule().random.GetStreamState(0, after);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(system.managerIndex, -1);

    system.AwakeFromLoad(0);
    system.GetInitialModule().random.GetStreamState(0, after);
    EXPECT_EQ(after[0], 5u);
    EXPECT_EQ(system.GetState().playState, kParticleSystemStopped);
    EXPECT_EQ(system.managerIndex, -1);

    system.AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    EXPECT_EQ(system.GetState().playState, kParticleSystemPlaying);
    EXPECT_NE(system.managerIndex, -1);

    GameObject& inactive = MakeObject("Inactive");
    inactive.SetActive(false);
    auto* hidden =
        static_cast<ParticleSystem*>(AddComponentWithDependencies(inactive, ClassID::ParticleSystem));
    ASSERT_NE(hidden, nullptr);
    hidden->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    EXPECT_EQ(hidden->managerIndex, -1);
    EXPECT_EQ(hidden->GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticleEngineTest, DestroyedWhileAJobHoldsItsParticlesTheSharedDataLiveUntilTheJobEnds)
{
    ParticleSystem& system = MakeSystem();
    const ParticleRenderData job = system.AcquireRenderData();
    EXPECT_EQ(job.particles->refCount.load(), 2);
    job.trailModule->vertexCount = 42;
    job.particles->trails.pointsPerParticle = 9;
    DestroyObjectImmediate(&system.GetGameObject());
    WaitForBatchDeletes();
    // The job still reads the arrays and the render-shared modules (freed once, by the release).
    EXPECT_EQ(job.particles->refCount.load(), 1);
    EXPECT_EQ(job.particles->trails.pointsPerParticle, 9u);
    EXPECT_TRUE(job.initialModule->GetEnabled());
    EXPECT_EQ(job.trailModule->vertexCount, 42u);
    ReleaseParticleRenderData(job);
}

TEST_F(ParticleEngineTest, DeltaZeroSchedulesNothing)
{
    ParticleSystem& system = MakeSystem();
    ASSERT_NE(system.managerIndex, -1);
    time->SetTimeScale(0.0f);
    Frame(0.02);
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    EXPECT_FALSE(Manager().JobsInFlight());
    time->SetTimeScale(1.0f);
    SetIsWorldPlaying(false);
    Frame(0.02);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    EXPECT_FALSE(Manager().JobsInFlight());
    SetIsWorldPlaying(true);
}

TEST_F(ParticleEngineTest, ADeactivatedSystemLeavesAndItsSuccessorInTheSlotIsStillScheduled)
{
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    ParticleSystem& c = MakeSystem("C");
    ASSERT_EQ(Manager().GetSystemCount(), 3u);
    // Deactivation through the object model takes the system out at once; a game object made
    // inactive behind the system's back leaves in phase 66.
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(a.managerIndex, -1);
    Manager().AddSystem(a);
    StepParticlePhases();
    EXPECT_EQ(a.managerIndex, -1);
    ASSERT_EQ(Manager().GetLastScheduleOrder().size(), 2u);
    EXPECT_NE(b.managerIndex, -1);
    EXPECT_NE(c.managerIndex, -1);
    const auto& order = Manager().GetLastScheduleOrder();
    EXPECT_TRUE((order[0] == &b && order[1] == &c) || (order[0] == &c && order[1] == &b));
}

TEST_F(ParticleEngineTest, AFinishedSystemLeavesAtPhase76AsStopped)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, 3);
    system.Stop(1);
    StepParticlePhases();
    EXPECT_NE(system.managerIndex, -1);
    EXPECT_EQ(system.GetState().playState, kParticleSystemPlaying);
    system.GetParticles().Resize(0);
    StepParticlePhases();
    EXPECT_EQ(system.managerIndex, -1);
    EXPECT_EQ(system.GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticleEngineTest, GroupsAreSortedByParticleCountUpTo64AndKeepListOrderAbove)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 65; ++i)
    {
        systems.push_back(&MakeSystem("S"));
        GiveParticles(*systems.back(), size_t(i));
    }
    StepParticlePhases();
    const auto& order = Manager().GetLastScheduleOrder();
    ASSERT_EQ(order.size(), 65u);
    for (size_t i = 0; i < 65; ++i)
        EXPECT_EQ(order[i], systems[i]);

    DestroyObjectImmediate(&systems.back()->GetGameObject());
    StepParticlePhases();
    ASSERT_EQ(order.size(), 64u);
    for (size_t i = 0; i + 1 < 64; ++i)
        EXPECT_GE(order[i]->GetParticleCount(), order[i + 1]->GetParticleCount());
}

TEST_F(ParticleEngineTest, RaycastBudgetIsSharedAmongMediumQualityWorldCollisions)
{
    ParticleSystem& small = MakeSystem("Small");
    ParticleSystem& large = MakeSystem("Large");
    for (ParticleSystem* system : {&small, &large})
    {
        system->GetCollisionModule().SetEnabled(true);
        system->GetCollisionModule().type = 1;
        system->GetCollisionModule().quality = 1;
    }
    GiveParticles(small, 30);
    GiveParticles(large, 200);
    Manager().DistributeRaycastBudget();
    EXPECT_EQ(small.collisionBudget, 30);
    EXPECT_EQ(large.collisionBudget, 70);
}

TEST_F(ParticleEngineTest, LowQualityRunsTheWorldPassOnTheFifthFrameThenEveryFifth)
{
    ParticleSystem& system = MakeSystem();
    system.GetCollisionModule().SetEnabled(true);
    system.GetCollisionModule().type = 1;
    GiveParticles(system, 10);
    Manager().DistributeRaycastBudget();
    EXPECT_EQ(system.collisionBudget, 10);
    system.GetCollisionModule().quality = 2;
    std::vector<int> passes;
    for (int frame = 1; frame <= 15; ++frame)
    {
        Manager().DistributeRaycastBudget();
        if (system.collisionBudget != 0)
            passes.push_back(frame);
    }
    EXPECT_EQ(passes, (std::vector<int>{5, 10, 15}));
}

TEST_F(ParticleEngineTest, ASetterBetweenThePhasesCompletesTheJobsAtOnce)
{
    ParticleSystem& system = MakeSystem();
    EngineCallbacks::Get().engineInitialized.Invoke();
    IParticleSystemControl* control = GetParticleSystemControl();
    ASSERT_NE(control, nullptr);
    Frame(0.02);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    EXPECT_TRUE(Manager().JobsInFlight());
    control->SetSimulationSpeed(system, 2.0f);
    EXPECT_FALSE(Manager().JobsInFlight());
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish]();
    EXPECT_EQ(system.GetSettings().simulationSpeed, 2.0f);
    RemoveParticlesModule();
}

TEST_F(ParticleEngineTest, CompletionRunsForEveryJobThatRanEvenWhenTheTimeScaleTurnedZero)
{
    ParticleSystem& system = MakeSystem();
    system.GetParticles().triggerLists[0].resize_filled(3, 7u);
    Frame(0.02);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    ASSERT_TRUE(Manager().JobsInFlight());
    // A script sets the time scale to 0 during LateUpdate.
    time->SetTimeScale(0.0f);
    Frame(0.02);
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish]();
    EXPECT_FALSE(Manager().JobsInFlight());
    // The completion ran: the frame's trigger lists are released.
    EXPECT_EQ(system.GetParticles().triggerLists[0].size(), 0u);
}

TEST_F(ParticleEngineTest, AMovedTransformMovesTheRendererBoundsAtOnce)
{
    ParticleSystem& system = MakeSystem();
    system.GetEmissionModule().SetEnabled(false);
    // The box of the two particles alone: no box from the settings, no size margin.
    system.GetState().proceduralBlocked = true;
    system.GetInitialModule().startSize.scalar = 0.0f;
    system.GetInitialModule().startSize.BuildOptimizedCurves();
    GiveParticles(system, 2);
    for (int a = 0; a < 3; ++a)
    {
        system.GetParticles().position[a][0] = -1.0f;
        system.GetParticles().position[a][1] = 1.0f;
    }
    StepParticlePhases();
    auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetParticleWorldBounds().GetCenter(), Vector3f(0.0f, 0.0f, 0.0f));
    SetPosition(*system.GetGameObject().GetTransform(), Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer->GetParticleWorldBounds().GetCenter(), Vector3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer->GetParticleWorldBounds().GetExtent(), Vector3f(1.0f, 1.0f, 1.0f));
}

// The renderer's box follows a move with the simulation matrix of the system's scaling mode, not
// the transform's full matrix: a particle at (1, 0, 0) in simulation space with the margin 0.71
// of start size 1, its system scaled by 3 (under a parent scaled by 2 in local mode) and moved by
// (5, 0, 0).
TEST_F(ParticleEngineTest, AMovedTransformMovesTheRendererBoundsWithTheSimulationMatrix)
{
    struct Case
    {
        const char* what;
        int32_t scalingMode;
        float parentScale;
        Vector3f center;
        float extent;
    };
    const Case cases[] = {
        // Shape scaling: the simulation space has no scale, the box moves by 5 only.
        {"shape scaling", 2, 1.0f, Vector3f(6.0f, 0.0f, 0.0f), 0.71f},
        // Local scaling: the system's own scale 3, not the parent's 2.
        {"local scaling under a scaled parent", 1, 2.0f, Vector3f(8.0f, 0.0f, 0.0f), 2.13f},
        // Hierarchy scaling: the full matrix is the simulation matrix.
        {"hierarchy scaling", 0, 1.0f, Vector3f(8.0f, 0.0f, 0.0f), 2.13f},
    };
    for (const Case& c : cases)
    {
        GameObject& parent = MakeObject("Parent");
        SetLocalScale(*parent.GetTransform(), Vector3f(c.parentScale, c.parentScale, c.parentScale));
        ParticleSystem& system = MakeSystem();
        Transform& transform = *system.GetGameObject().GetTransform();
        SetParent(transform, parent.GetTransform(), kSetParentKeepLocal);
        SetLocalScale(transform, Vector3f(3.0f, 3.0f, 3.0f));
        system.GetEmissionModule().SetEnabled(false);
        system.GetSettings().scalingMode = c.scalingMode;
        system.GetState().proceduralBlocked = true;
        GiveParticles(system, 1);
        system.GetParticles().position[0][0] = 1.0f;
        StepParticlePhases();
        auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        const AABB before = renderer->GetParticleWorldBounds();
        SetPosition(transform, Vector3f(5.0f, 0.0f, 0.0f));
        const AABB& moved = renderer->GetParticleWorldBounds();
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(moved.GetCenter()[a], c.center[a], 1e-4f) << c.what << ", axis " << a;
            EXPECT_NEAR(moved.GetExtent()[a], c.extent, 1e-4f) << c.what << ", axis " << a;
        }
        // The next update computes the same box from the particles.
        StepParticlePhases();
        EXPECT_NEAR(renderer->GetParticleWorldBounds().GetCenter().x, c.center.x, 1e-4f) << c.what;
        EXPECT_NEAR(renderer->GetParticleWorldBounds().GetExtent().x, c.extent, 1e-4f) << c.what;
        EXPECT_NEAR(before.GetCenter().x + 5.0f, c.center.x, 1e-4f) << c.what << ": a move by 5";
    }
}

// A system given a new parent, with the systems below it, takes the "playOnAwake" of the topmost
// system above it; a move along with an ancestor changes nothing.
TEST_F(ParticleEngineTest, ReparentingUnderARootSystemPassesItsPlayOnAwakeDownTheGroup)
{
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child");
    ParticleSystem& grandchild = MakeSystem("Grandchild");
    SetParent(*grandchild.GetGameObject().GetTransform(), child.GetGameObject().GetTransform(),
              kSetParentKeepLocal);
    root.GetSettings().playOnAwake = true;
    child.GetSettings().playOnAwake = false;
    grandchild.GetSettings().playOnAwake = false;

    SetParent(*child.GetGameObject().GetTransform(), root.GetGameObject().GetTransform(),
              kSetParentKeepLocal);
    EXPECT_TRUE(root.GetSettings().playOnAwake);
    EXPECT_TRUE(child.GetSettings().playOnAwake);
    EXPECT_TRUE(grandchild.GetSettings().playOnAwake) << "the child's own child system too";

    // Moving the root sends the others a change through an ancestor only: their values stay.
    child.GetSettings().playOnAwake = false;
    grandchild.GetSettings().playOnAwake = false;
    SetPosition(*root.GetGameObject().GetTransform(), Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(child.GetSettings().playOnAwake);
    EXPECT_FALSE(grandchild.GetSettings().playOnAwake);

    // Taken out from under the root, the child is the topmost system of its own group.
    root.GetSettings().playOnAwake = false;
    child.GetSettings().playOnAwake = true;
    SetParent(*child.GetGameObject().GetTransform(), nullptr, kSetParentKeepLocal);
    EXPECT_TRUE(child.GetSettings().playOnAwake);
    EXPECT_TRUE(grandchild.GetSettings().playOnAwake);
    EXPECT_FALSE(root.GetSettings().playOnAwake);
}

TEST_F(ParticleEngineTest, TheSeedGeneratorStartsFromTheCalendarClock)
{
    ParticleSystemManager manager;
    uint32_t x = 1234, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
    const uint32_t t = x ^ (x << 11);
    EXPECT_EQ(manager.NextRandomSeed(), w ^ (w >> 19) ^ t ^ (t >> 8));
}

// The update job of the system holds it (it reads the system's state for a while) when the main
// thread destroys the system between scheduling and completion: the destruction waits for the
// job, and the other system's completion still runs.
namespace
{
std::atomic<bool> s_JobEntered{false};
std::atomic<bool> s_JobEnded{false};
std::atomic<ParticleSystem*> s_HeldSystem{nullptr};

void HoldSystemInJob(ParticleSystem& system)
{
    if (&system != s_HeldSystem.load())
        return;
    s_JobEntered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Read after the pause: a destruction that did not wait has freed this state by now.
    volatile bool stop = system.GetState().stopEmitting;
    (void)stop;
    s_JobEnded = true;
}
} // namespace

TEST_F(ParticleEngineTest, ASystemDestroyedWhileItsJobRunsWaitsForTheJob)
{
    ParticleSystem& held = MakeSystem("Held");
    held.GetCollisionModule().SetEnabled(true); // collision group: the job starts at once
    ParticleSystem& other = MakeSystem("Other");
    other.GetParticles().triggerLists[0].resize_filled(3, 1u);
    const int32_t heldID = held.GetInstanceID();
    s_JobEntered = false;
    s_JobEnded = false;
    s_HeldSystem = &held;
    ParticleSystem::updateJobHook = &HoldSystemInJob;
    struct Seen
    {
        int32_t heldID;
        bool entered = false;
        bool endedBeforeDestroyReturned = false;
    } seen{heldID};
    Manager().afterScheduleHook = [](void* data)
    {
        auto& s = *static_cast<Seen*>(data);
        // The collision group runs on the workers; wait (bounded) until the job holds the system.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!s_JobEntered && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        s.entered = s_JobEntered;
        if (auto* system = LiveObjectOfID<ParticleSystem>(s.heldID))
            DestroyObjectImmediate(&system->GetGameObject());
        s.endedBeforeDestroyReturned = s_JobEnded;
    };
    Manager().afterScheduleHookData = &seen;
    StepParticlePhases();
    Manager().afterScheduleHook = nullptr;
    ParticleSystem::updateJobHook = nullptr;
    s_HeldSystem = nullptr;
    WaitForBatchDeletes();

    EXPECT_TRUE(seen.entered) << "the job never started before the destruction";
    EXPECT_TRUE(seen.endedBeforeDestroyReturned);
    EXPECT_EQ(LiveObjectOfID<ParticleSystem>(heldID), nullptr);
    ASSERT_EQ(Manager().GetSystemCount(), 1u);
    EXPECT_EQ(Manager().GetSystem(0), &other);
    EXPECT_EQ(other.GetParticles().triggerLists[0].size(), 0u);
    EXPECT_FALSE(Manager().JobsInFlight());
}

// A system whose completion is the main thread's (its trail module keeps it from completing in its
// update job) keeps its frame's trigger entries from the scheduling until the finish phase, however
// early a free worker runs its update job.
TEST_F(ParticleEngineTest, NothingCompletesBetweenSchedulingAndSyncJobs)
{
    ParticleSystem& system = MakeSystem();
    system.GetTrailModule().SetEnabled(true);
    system.GetParticles().triggerLists[1].resize_filled(2, 1u);
    struct Seen
    {
        ParticleSystem* system;
        bool inFlight = false;
        size_t triggerEntries = 0;
    } seen{&system};
    Manager().afterScheduleHook = [](void* data)
    {
        auto& s = *static_cast<Seen*>(data);
        s.inFlight = GetParticleSystemManager()->JobsInFlight();
        s.triggerEntries = s.system->GetParticles().triggerLists[1].size();
    };
    Manager().afterScheduleHookData = &seen;
    Frame(0.02);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    Manager().afterScheduleHook = nullptr;
    EXPECT_TRUE(seen.inFlight);
    EXPECT_EQ(seen.triggerEntries, 2u);
    EXPECT_EQ(system.GetParticles().triggerLists[1].size(), 2u);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish]();
    EXPECT_EQ(system.GetParticles().triggerLists[1].size(), 0u);
}

TEST_F(ParticleEngineTest, ACompletionReachesBeyondItsSystemWithMessagesSubEmittersLightsOrATransformChange)
{
    struct Case
    {
        const char* what;
        void (*set)(ParticleSystem&);
    };
    const Case cases[] = {
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); }},
        {"trigger", [](ParticleSystem& s) { s.GetTriggerModule().SetEnabled(true); }},
        {"sub-emitters", [](ParticleSystem& s) { s.GetSubModule().SetEnabled(true); }},
        {"lights", [](ParticleSystem& s) { s.GetLightsModule().SetEnabled(true); }},
        {"scaling mode changed", [](ParticleSystem& s) { s.GetState().scalingModeChanged = true; }},
        {"a sub-emitter target", [](ParticleSystem& s) { s.GetState().isSubEmitter = true; }},
    };
    ParticleSystem& plain = MakeSystem("Plain");
    plain.GetTrailModule().SetEnabled(true);
    EXPECT_FALSE(plain.CompletionReachesBeyond());
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem(c.what);
        c.set(system);
        EXPECT_TRUE(system.CompletionReachesBeyond()) << c.what;
    }
}

// 200 systems in the update group make chunks of 64 jobs. The job of the last system is held
// until the main thread starts completing, so the front of the list is completed while a job
// still runs; the system at index 100 has a completion that reaches beyond itself (a changed
// scaling mode sends a transform change), so it and every later one must wait for every job.
namespace
{
constexpr size_t kChunkedSystems = 200;
constexpr size_t kReachingSystem = 100;
struct ChunkedFrame
{
    std::vector<ParticleSystem*> systems;
    std::atomic<bool> jobEnded[kChunkedSystems];
    std::atomic<bool> completionStarted{false};
    // The main thread may run the held job itself while it waits for a chunk; it is not held then.
    std::atomic<bool> heldOnMainThread{false};
    bool heldEndedAtFirstCompletion = true;
    std::vector<size_t> completed;
    std::vector<size_t> completedBeforeOwnJob;
    std::vector<size_t> reachingBeforeEveryJob;

    void Reset()
    {
        for (auto& ended : jobEnded)
            ended = false;
        completionStarted = false;
        heldOnMainThread = false;
        heldEndedAtFirstCompletion = true;
        completed.clear();
        completedBeforeOwnJob.clear();
        reachingBeforeEveryJob.clear();
    }
};
ChunkedFrame* s_Chunked = nullptr;

size_t ChunkedIndex(const ParticleSystem& system)
{
    for (size_t i = 0; i < s_Chunked->systems.size(); ++i)
        if (s_Chunked->systems[i] == &system)
            return i;
    return kChunkedSystems;
}

void RecordChunkedJob(ParticleSystem& system)
{
    const size_t index = ChunkedIndex(system);
    if (index == kChunkedSystems)
        return;
    // A slow job at the front: its system's completion waits for it.
    if (index == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (index == kChunkedSystems - 1 && GetCurrentJobWorkerNumber() == 0)
        s_Chunked->heldOnMainThread = true;
    else if (index == kChunkedSystems - 1)
    {
        // Bounded: a manager that completes nothing before every job ended lets it go after 2 s.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!s_Chunked->completionStarted && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    s_Chunked->jobEnded[index] = true;
}

void RecordChunkedCompletion(ParticleSystem& system, void*)
{
    ChunkedFrame& frame = *s_Chunked;
    const size_t index = ChunkedIndex(system);
    if (frame.completed.empty())
    {
        frame.heldEndedAtFirstCompletion = frame.jobEnded[kChunkedSystems - 1];
        frame.completionStarted = true;
    }
    frame.completed.push_back(index);
    if (index < kChunkedSystems && !frame.jobEnded[index])
        frame.completedBeforeOwnJob.push_back(index);
    if (index >= kReachingSystem)
        for (size_t i = 0; i < kChunkedSystems; ++i)
            if (!frame.jobEnded[i])
            {
                frame.reachingBeforeEveryJob.push_back(index);
                break;
            }
}
} // namespace

TEST_F(ParticleEngineTest,
       TheListFrontCompletesWhileLaterChunksRunAndACompletionReachingFurtherWaitsForEveryJob)
{
    ChunkedFrame frame;
    for (size_t i = 0; i < kChunkedSystems; ++i)
        frame.systems.push_back(&MakeSystem("S"));
    ASSERT_EQ(Manager().GetSystemCount(), kChunkedSystems);
    for (size_t i = 0; i < kChunkedSystems; ++i)
        ASSERT_EQ(Manager().GetSystem(i), frame.systems[i]);
    s_Chunked = &frame;
    ParticleSystem::updateJobHook = &RecordChunkedJob;
    Manager().beforeCompletionHook = &RecordChunkedCompletion;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        frame.Reset();
        frame.systems[kReachingSystem]->GetState().scalingModeChanged = true;
        StepParticlePhases();
        if (!frame.heldOnMainThread)
            break;
    }
    Manager().beforeCompletionHook = nullptr;
    ParticleSystem::updateJobHook = nullptr;
    s_Chunked = nullptr;
    ASSERT_FALSE(frame.heldOnMainThread) << "the held job ran on the main thread in every frame";

    std::vector<size_t> listOrder(kChunkedSystems);
    for (size_t i = 0; i < kChunkedSystems; ++i)
        listOrder[i] = i;
    EXPECT_EQ(frame.completed, listOrder);
    EXPECT_FALSE(frame.heldEndedAtFirstCompletion) << "nothing was completed while a job still ran";
    EXPECT_TRUE(frame.completedBeforeOwnJob.empty()) << "first: " << frame.completedBeforeOwnJob[0];
    EXPECT_TRUE(frame.reachingBeforeEveryJob.empty()) << "first: " << frame.reachingBeforeEveryJob[0];
    EXPECT_FALSE(frame.systems[kReachingSystem]->GetState().scalingModeChanged);
}

// With a listed system that has sub-emitters, whose preparation may mark and prepare any other
// system, no job starts before every system is prepared: the jobs look at the last system, which
// the walk reaches (and gives its job's delta time) last.
namespace
{
std::atomic<ParticleSystem*> s_LastInWalk{nullptr};
std::atomic<int> s_JobsBeforeWalkEnded{0};

void CheckLastSystemPrepared(ParticleSystem&)
{
    if (s_LastInWalk.load()->jobDeltaTime < 0.0f)
        ++s_JobsBeforeWalkEnded;
}
} // namespace

TEST_F(ParticleEngineTest, WithSubEmittersListedNoJobStartsBeforeEverySystemIsPrepared)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 2000; ++i)
        systems.push_back(&MakeSystem("S"));
    ASSERT_EQ(Manager().GetSystem(1999), systems.back());
    systems.back()->GetSubModule().SetEnabled(true);
    systems.back()->jobDeltaTime = -1.0f;
    s_LastInWalk = systems.back();
    s_JobsBeforeWalkEnded = 0;
    ParticleSystem::updateJobHook = &CheckLastSystemPrepared;
    StepParticlePhases();
    ParticleSystem::updateJobHook = nullptr;
    EXPECT_EQ(s_JobsBeforeWalkEnded.load(), 0);
    EXPECT_EQ(systems.back()->jobDeltaTime, 0.02f);
}

// A completion that stays within its system runs at the end of the update job, which leaves the
// world bounds for FinishUpdate to hand to the renderer; trails and every completion reaching
// beyond the system complete on the main thread. Either way the renderer gets the system's world
// bounds and no system keeps the in-job mark into the next frame.
namespace
{
void RecordCompletedInJob(ParticleSystem& system, void* data)
{
    *static_cast<bool*>(data) = system.GetState().completedInJob;
}
} // namespace

TEST_F(ParticleEngineTest, CompletionsWithinTheirSystemRunInTheJobAndTheRendererGetsTheBounds)
{
    struct Case
    {
        const char* name;
        void (*setUp)(ParticleSystem&);
        bool inJob;
    };
    const Case cases[] = {
        {"plain", [](ParticleSystem&) {}, true},
        {"trail", [](ParticleSystem& s) { s.GetTrailModule().SetEnabled(true); }, false},
        {"collision", [](ParticleSystem& s) { s.GetCollisionModule().SetEnabled(true); }, false},
        {"lights", [](ParticleSystem& s) { s.GetLightsModule().SetEnabled(true); }, false},
        {"scaling mode changed", [](ParticleSystem& s) { s.GetState().scalingModeChanged = true; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = MakeSystem();
        system.GetEmissionModule().SetEnabled(false);
        system.GetState().proceduralBlocked = true;
        GiveParticles(system, 3);
        system.GetParticles().position[0][1] = 4.0f;
        SetPosition(*system.GetGameObject().GetTransform(), Vector3f(0.0f, 2.0f, 0.0f));
        c.setUp(system);
        bool completedInJob = !c.inJob;
        Manager().beforeCompletionHook = &RecordCompletedInJob;
        Manager().beforeCompletionHookData = &completedInJob;
        StepParticlePhases();
        Manager().beforeCompletionHook = nullptr;
        Manager().beforeCompletionHookData = nullptr;
        EXPECT_EQ(completedInJob, c.inJob);
        EXPECT_FALSE(system.GetState().completedInJob);
        const auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetParticleWorldBounds().GetCenter(), system.GetWorldBounds().GetCenter());
        EXPECT_EQ(renderer->GetParticleWorldBounds().GetExtent(), system.GetWorldBounds().GetExtent());
        EXPECT_GT(renderer->GetParticleWorldBounds().GetExtent().x, 1.9f) << "the particles' box";
        DestroyObjectImmediate(&system.GetGameObject());
    }
}

// The check for finished systems runs over the whole list whenever the list changed after the
// scheduling or a completion found a finished system.
TEST_F(ParticleEngineTest, FinishedSystemsLeaveAtPhase76WhereverTheyJoinedTheList)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 100; ++i)
        systems.push_back(&MakeSystem("S"));
    ParticleSystem& late = MakeSystem("Late");
    Manager().RemoveSystem(late);
    // One of the scheduled systems finishes with this frame.
    systems[70]->Stop(1);
    ASSERT_EQ(systems[70]->GetParticleCount(), 0u);
    StepParticlePhases();
    EXPECT_EQ(systems[70]->managerIndex, -1);
    EXPECT_EQ(systems[70]->GetState().playState, kParticleSystemStopped);
    EXPECT_EQ(Manager().GetSystemCount(), 99u);

    // A frame in which nothing finishes keeps every system.
    StepParticlePhases();
    EXPECT_EQ(Manager().GetSystemCount(), 99u);

    // A system that joins between the phases, without waiting for the jobs, and has finished is
    // dropped at phase 76 although no completion found a finished system.
    Frame(0.02);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
    ASSERT_TRUE(Manager().JobsInFlight());
    late.GetState().stopEmitting = true;
    Manager().AddSystem(late);
    GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish]();
    EXPECT_EQ(late.managerIndex, -1);
    EXPECT_EQ(late.GetState().playState, kParticleSystemStopped);
    EXPECT_EQ(Manager().GetSystemCount(), 99u);
}

TEST_F(ParticleEngineTest, ASceneLoadRunsTheWholeFrameUpdate)
{
    ParticleSystem& system = MakeSystem();
    system.GetParticles().triggerLists[2].resize_filled(1, 1u);
    Frame(0.02);
    EngineCallbacks::Get().levelLoaded.Invoke();
    EXPECT_FALSE(Manager().JobsInFlight());
    EXPECT_EQ(Manager().GetLastScheduleOrder().size(), 1u);
    EXPECT_EQ(system.GetParticles().triggerLists[2].size(), 0u);
}

TEST_F(ParticleEngineTest, StoredSpeedFillsSimulationSpeedAndAMissingFieldKeepsItsDefault)
{
    ParticleSystem& written = MakeSystem("Written");
    written.GetSettings().simulationSpeed = 2.5f;
    written.GetSettings().lengthInSec = 3.0f;
    std::string json = TransferTest::WriteToJSON(written);
    ASSERT_NE(json.find("\"simulationSpeed\""), std::string::npos) << json;
    json = std::regex_replace(json, std::regex("\"simulationSpeed\""), "\"speed\"");
    json = std::regex_replace(json, std::regex("\"lengthInSec\"\\s*:\\s*[0-9.eE+-]+\\s*,?"), "");
    ASSERT_EQ(json.find("lengthInSec"), std::string::npos) << json;

    ParticleSystem& read = MakeSystem("Read");
    ASSERT_TRUE(TransferTest::ReadFromJSON(read, json)) << json;
    EXPECT_EQ(read.GetSettings().simulationSpeed, 2.5f);
    EXPECT_EQ(read.GetSettings().lengthInSec, 5.0f);
}
