// Particles that react: plane and world collision with the shared response and the collision
// cache, the trigger module's four situations, collision sub-emitters, and the collision and
// trigger messages.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Geometry/ParticleCollisionCache.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/TransferRoundTrip.h"

// A component under the collider's persistent id that counts the particle messages its game
// object receives; on "OnParticleTrigger" it can set every particle of its system to an age.
class ParticleTestCollider : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(ParticleTestCollider, Vexel::Component)
public:
    ParticleTestCollider(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    // Registers both callbacks for this type. The handler passes a plain Object, and the downcast
    // in each lambda holds because the registration names this very type.
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnParticleCollision,
            [](Object* receiver, int32_t, MessageData& data)
            {
                auto& self = *static_cast<ParticleTestCollider*>(receiver);
                Object* argument = data.GetData<Object*>();
                // Stores the id and not the pointer, so a later check does not depend on the
                // object's lifetime. A missing argument is recorded as 0.
                self.collisionArguments.push_back(argument != nullptr ? argument->GetInstanceID() : 0);
            },
            kOnParticleCollision.parameterType);
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnParticleTrigger,
            [](Object* receiver, int32_t, MessageData&)
            {
                auto& self = *static_cast<ParticleTestCollider*>(receiver);
                ++self.triggerMessages;
                // Plays the part of a user script that edits particles while the message is being
                // delivered. The first particle gets the chosen age, the others 40 percent; with
                // the default of 0 the particles are left alone.
                if (self.ageOnTrigger > 0.0f)
                    if (auto* system = self.GetGameObject().QueryComponent<ParticleSystem>())
                        for (size_t i = 0; i < system->GetParticleCount(); ++i)
                            system->GetParticles().agePercent[i] = i == 0 ? self.ageOnTrigger : 40.0f;
            },
            kOnParticleTrigger.parameterType);
    }
    std::vector<int32_t> collisionArguments;
    int32_t triggerMessages = 0;
    float ageOnTrigger = 0.0f;

protected:
    ~ParticleTestCollider() override = default;
};
template <class TransferFunction> void ParticleTestCollider::Transfer(TransferFunction& transfer)
{
    // Only the base data is stored; the recorded messages and the age are working state of the
    // test.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleTestCollider)

namespace
{
void RegisterParticleTestCollider()
{
    // AddCounter creates the component through this same number, so the two must be changed
    // together.
    RegisterObjectClass<ParticleTestCollider>(56, {&ParticleTestCollider::InitializeClass});
}

Vector3f CollisionPosition(const ParticleArrays& p, size_t i)
{
    return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
}

Vector3f CollisionVelocity(const ParticleArrays& p, size_t i)
{
    return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
}

// A raycast slot that records the batches it is asked for and answers the trigger test with
// "inside" for every sphere whose end lies below x = 0; sweeps hit a floor at y = 0 when asked.
class RecordingRaycast : public IRaycast
{
public:
    int32_t Raycast(const Ray&, float, uint32_t, int32_t, Hit&) override { return 0; }
    GameObject* HitToGameObject(const Hit&) override { return nullptr; }
    void BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                             dynamic_array<ParticleCollisionHit>&, uint32_t, bool, int32_t, int32_t,
                             bool) override
    {
        Sweep sweep;
        sweep.count = particleCount;
        // Reads the first lane of the first record, so a batch must hold at least one particle.
        sweep.firstStartX = records[0].startX[0];
        // Records hold four particles each, so the count is rounded up: 6 particles give 8 lanes.
        // The two spare lanes are tested as well, because a sweep over whole records would also
        // read them.
        for (int32_t k = 0; k < (particleCount + 3) / 4 * 4; ++k)
        {
            const ParticleBatchRecord& r = records[k / 4];
            const int l = k % 4;
            for (float value : {r.startX[l], r.startY[l], r.startZ[l], r.endX[l], r.endY[l], r.endZ[l]})
                sweep.finite = sweep.finite && std::isfinite(value);
        }
        sweeps.push_back(sweep);
    }
    void BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                             const dynamic_array<Object*>&) override
    {
        // Particle k sits in lane k % 4 of record k / 4. The answer depends only on the x of its
        // end point, so a test chooses inside or outside by the sign of x.
        for (int32_t k = 0; k < particleCount; ++k)
            records[k / 4].results[k % 4] = records[k / 4].particles.endX[k % 4] < 0.0f ? 1 : 0;
    }
    struct Sweep
    {
        int32_t count = 0;
        float firstStartX = 0.0f;
        bool finite = true;
    };
    std::vector<Sweep> sweeps;
    // Puts this object into the engine's raycast slot for as long as it lives, so a test declares
    // it before the first update. As the last member it is built after the list it fills and
    // destroyed before it.
    ScopedEngineService<IRaycast*> slot{&EngineServices::raycast, this};
};

class ParticleCollisionTest : public ParticleEngineTest
{
protected:
    // Set in the constructor, which gtest runs before SetUp, so the hook is in place before the
    // fixture is prepared.
    ParticleCollisionTest() { registerClasses = &RegisterParticleTestCollider; }

    static ParticleTestCollider& AddCounter(GameObject& gameObject)
    {
        // The cast relies on 56 being registered for ParticleTestCollider.
        return *static_cast<ParticleTestCollider*>(AddComponentWithDependencies(gameObject, 56));
    }

    // With emission and shape switched off, the particles a test places by hand are the only ones.
    // The value 1 of moveWithTransform simulates in world space; tests of local simulation set it
    // back to 0.
    ParticleSystem& MakeQuiet(const char* name)
    {
        ParticleSystem& system = MakeSystem(name);
        system.GetEmissionModule().SetEnabled(false);
        system.GetShapeModule().SetEnabled(false);
        system.GetSettings().moveWithTransform = 1;
        return system;
    }

    // One particle at the position moving with the velocity, size 1, age in percent.
    static void Place(ParticleSystem& system, size_t i, const Vector3f& position, const Vector3f& velocity,
                      float age = 0.0f)
    {
        // Clears the animated velocity too, so the particle's motion is exactly the velocity given
        // here.
        ParticleArrays& p = system.GetParticles();
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = position[a];
            p.velocity[a][i] = velocity[a];
            p.animatedVelocity[a][i] = 0.0f;
        }
        p.agePercent[i] = age;
    }

    static CollisionPlane FloorPlane(int32_t id, float height = 0.0f)
    {
        CollisionPlane plane;
        plane.normal = Vector3f(0, 1, 0);
        // The plane equation is normal . point + distance = 0, so a floor at height h has the
        // distance -h. A floor at y = -2 has the distance 2.
        plane.distance = -height;
        plane.transformInstanceID = id;
        return plane;
    }
};
} // namespace

// --- Plane collision -----------------------------------------------------------------------------

TEST_F(ParticleCollisionTest, APlaneCollisionPutsTheParticleBackAndReflectsItsVelocity)
{
    ParticleSystem& system = MakeQuiet("Planes");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.collisionMessages = true;
    struct Case
    {
        const char* name;
        Vector3f velocity;
        bool collides;
    };
    // All three start at 0.4, which is 0.1 closer to the plane than the contact height of 0.5.
    // What decides is movement along the normal: the parallel particle overlaps too but has none
    // and is left alone, while the one moving away still collides.
    const Case cases[] = {
        {"moving down", Vector3f(0, -1, 0), true},
        {"parallel", Vector3f(1, 0, 0), false},
        {"moving away while closer than the radius", Vector3f(0, 1, 0), true},
    };
    for (const Case& c : cases)
    {
        system.GetParticles().ClearParticles();
        GiveParticles(system, 1);
        Place(system, 0, Vector3f(0, 0.4f, 0), c.velocity);
        ParticleSystemRuntimeState& state = system.GetState();
        state.collisionPlanes[0] = FloorPlane(11);
        state.collisionPlaneCount = 1;
        // The event list is emptied for each case, so the size checked below counts this case's
        // collisions alone.
        system.GetParticles().collisionEvents.clear();
        collision.Update(system.GetSettings(), state, system.GetParticles(), 0, 0.02f);
        const ParticleArrays& p = system.GetParticles();
        ASSERT_EQ(p.collisionEvents.size(), c.collides ? 1u : 0u) << c.name;
        // Compares pointers and not text, which works because `c` refers to an element of `cases`.
        if (c.name == cases[0].name)
        {
            EXPECT_NEAR(p.collisionEvents[0].intersection.y, 0.5f, 1e-6f) << "contact 0.5 above";
            // The particle was 0.1 below the contact height and ends the same distance above it:
            // 0.5 + 0.1 = 0.6.
            EXPECT_NEAR(CollisionPosition(p, 0).y, 0.6f, 1e-6f);
            EXPECT_NEAR(CollisionVelocity(p, 0).y, 1.0f, 1e-6f);
            EXPECT_EQ(p.collisionEvents[0].colliderInstanceID, 11);
            EXPECT_EQ(p.collisionEvents[0].velocity.y, -1.0f) << "the velocity before the collision";
        }
        if (!c.collides)
        {
            EXPECT_EQ(CollisionPosition(p, 0).y, 0.4f) << c.name;
        }
    }
    system.GetState().collisionPlaneCount = 0;
}

TEST_F(ParticleCollisionTest, LifetimeLossAndKillSpeedsDecideWhoDies)
{
    ParticleSystem& system = MakeQuiet("Kills");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    struct Case
    {
        float loss, minKill, maxKill, age, speed;
        float expectedAge;
    };
    // The loss is a share of the whole lifetime added to the age: 60 + 50 passes 100 and kills, 40
    // + 50 = 90 survives. With a minimum of 2 the speed 1.9 dies and 2.1 lives. A maximum of 0
    // kills anything that moves.
    const Case cases[] = {
        {0.5f, 0.0f, 10000.0f, 60.0f, 1.0f, kParticleKilledAgePercent},
        {0.5f, 0.0f, 10000.0f, 40.0f, 1.0f, 90.0f},
        {0.0f, 2.0f, 10000.0f, 10.0f, 1.9f, kParticleKilledAgePercent},
        {0.0f, 2.0f, 10000.0f, 10.0f, 2.1f, 10.0f},
        {0.0f, 0.0f, 0.0f, 10.0f, 1.0f, kParticleKilledAgePercent},
    };
    for (const Case& c : cases)
    {
        collision.energyLossOnCollision.scalar = c.loss;
        // The optimized form has the scalar multiplied in, so a changed scalar takes effect there
        // only after a rebuild.
        collision.energyLossOnCollision.BuildOptimizedCurves();
        collision.minKillSpeed = c.minKill;
        collision.maxKillSpeed = c.maxKill;
        system.GetParticles().ClearParticles();
        GiveParticles(system, 1);
        Place(system, 0, Vector3f(0, 0.4f, 0), Vector3f(0, -c.speed, 0), c.age);
        system.GetState().collisionPlanes[0] = FloorPlane(5);
        system.GetState().collisionPlaneCount = 1;
        collision.Update(system.GetSettings(), system.GetState(), system.GetParticles(), 0, 0.02f);
        // A killed particle is only marked by its age and keeps its slot during the module's
        // update, which is why index 0 can still be read.
        EXPECT_FLOAT_EQ(system.GetParticles().agePercent[0], c.expectedAge)
            << "loss " << c.loss << " age " << c.age << " speed " << c.speed;
    }
    system.GetState().collisionPlaneCount = 0;
}

TEST_F(ParticleCollisionTest, TwoTouchedPlanesGiveOneCollisionFromTheFirst)
{
    ParticleSystem& system = MakeQuiet("TwoPlanes");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.collisionMessages = true;
    GiveParticles(system, 1);
    Place(system, 0, Vector3f(0, 0.4f, 0), Vector3f(0, -1, 0));
    ParticleSystemRuntimeState& state = system.GetState();
    state.collisionPlanes[0] = FloorPlane(21);
    // The second floor is 0.1 higher, so the particle is deeper inside it than inside the first.
    // The order in the list decides, not the depth, and one collision is recorded.
    state.collisionPlanes[1] = FloorPlane(22, 0.1f);
    state.collisionPlaneCount = 2;
    collision.Update(system.GetSettings(), state, system.GetParticles(), 0, 0.02f);
    ASSERT_EQ(system.GetParticles().collisionEvents.size(), 1u);
    EXPECT_EQ(system.GetParticles().collisionEvents[0].colliderInstanceID, 21);
    state.collisionPlaneCount = 0;
}

TEST_F(ParticleCollisionTest, PreparedPlanesComeFromLiveTransformsAndFollowALocalSimulation)
{
    ParticleSystem& system = MakeQuiet("Prepared");
    system.GetSettings().moveWithTransform = 0;
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    GameObject& floor = MakeObject("Floor");
    SetPosition(*floor.GetTransform(), Vector3f(0, -2, 0));
    collision.planes[0] = 0;
    collision.planes[1] = 987654; // dead: skipped
    collision.planes[2] = floor.GetTransform()->GetInstanceID();
    ParticleSystemRuntimeState& state = system.GetState();
    collision.PreparePlanes(state);
    // The empty entry and the dead id leave no holes: the only live plane moves to index 0, which
    // is what the loop over collisionPlaneCount needs.
    ASSERT_EQ(state.collisionPlaneCount, 1);
    EXPECT_EQ(state.collisionPlanes[0].transformInstanceID, floor.GetTransform()->GetInstanceID());
    // The floor's transform is at y = -2 with its normal pointing up, hence the distance 2.
    EXPECT_NEAR(state.collisionPlanes[0].distance, 2.0f, 1e-6f);
    // The system sits 1 below the world origin: in its space the floor is 1 below.
    state.worldToLocal.SetTranslate(Vector3f(0, 1, 0));
    CollisionModule::PlanesToSimulationSpace(system.GetSettings(), state);
    EXPECT_NEAR(state.collisionPlanes[0].distance, 1.0f, 1e-5f);
    EXPECT_NEAR(state.collisionPlanes[0].normal.y, 1.0f, 1e-6f);
    // Every simulation step converts again, always from the world planes.
    CollisionModule::PlanesToSimulationSpace(system.GetSettings(), state);
    // Converting the already converted plane would move it up by another 1 and give the distance
    // 0.
    EXPECT_NEAR(state.collisionPlanes[0].distance, 1.0f, 1e-5f) << "the second step's planes";
    CollisionModule::ReleaseFrameData(state);
    EXPECT_EQ(state.collisionPlaneCount, 0);
    state.worldToLocal = Matrix4x4f::identity;
    collision.SetEnabled(false);
    // The floor is still referenced here, so the count of 0 comes from the disabled module alone.
    collision.PreparePlanes(state);
    EXPECT_EQ(state.collisionPlaneCount, 0) << "a disabled module prepares nothing";
}

// --- World collision -----------------------------------------------------------------------------

TEST_F(ParticleCollisionTest, MediumQualityQueriesWindowsOfTheBudgetAndWrapsAround)
{
    RecordingRaycast raycast;
    ParticleSystem& system = MakeQuiet("World");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    collision.quality = 1;
    GiveParticles(system, 250);
    // The x position equals the index, so the first start x of a sweep tells where its window
    // began.
    for (size_t i = 0; i < 250; ++i)
        Place(system, i, Vector3f(float(i), 5, 0), Vector3f(0, -1, 0));
    ParticleSystemRuntimeState& state = system.GetState();
    state.collisionQueryCursor = 0;
    // With a budget of 100 for 250 particles the windows are 0 to 100, 100 to 200 and 200 to 250.
    // The fourth step finds the cursor past the end and starts again at 0.
    const int32_t expectedCount[] = {100, 100, 50, 100};
    const float expectedFirst[] = {0.0f, 100.0f, 200.0f, 0.0f};
    for (int step = 0; step < 4; ++step)
    {
        // The update uses up the budget. The module is called directly here, so the test has to
        // refill it for each step.
        state.raycastBudget = 100;
        collision.Update(system.GetSettings(), state, system.GetParticles(), 0, 0.02f);
        ASSERT_EQ(raycast.sweeps.size(), size_t(step + 1));
        EXPECT_EQ(raycast.sweeps[size_t(step)].count, expectedCount[step]) << "step " << step + 1;
        EXPECT_EQ(raycast.sweeps[size_t(step)].firstStartX, expectedFirst[step]) << "step " << step + 1;
        if (step == 2)
        {
            // The cursor moves on by the full 100 although only 50 particles were left. Standing
            // at 300, beyond the 250 particles, is what makes the next step wrap.
            EXPECT_EQ(state.collisionQueryCursor, 300u);
        }
    }
    // Quality 0 queries every particle and leaves the cache alone.
    collision.quality = 0;
    // A budget of 0 proves that this quality does not look at it: all 250 particles are still
    // queried.
    state.raycastBudget = 0;
    collision.Update(system.GetSettings(), state, system.GetParticles(), 0, 0.02f);
    EXPECT_EQ(raycast.sweeps.back().count, 250);
    EXPECT_EQ(collision.collisionCache.size(), 0u);
}

// An update of two fixed steps: each step queries the frame's share of the world, the window
// moving on, and the planes of each step are the world planes in the local simulation space.
TEST_F(ParticleCollisionTest, EveryStepOfAnUpdateRenewsTheBudgetAndConvertsThePlanes)
{
    RecordingRaycast raycast;
    ParticleSystem& system = MakeQuiet("Steps");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    collision.quality = 1;
    system.Play();
    GiveParticles(system, 250);
    for (size_t i = 0; i < 250; ++i)
        Place(system, i, Vector3f(float(i), 5, 0), Vector3f(0, -1, 0));
    system.GetState().collisionQueryCursor = 0;
    // The three calls belong together in this order. The time of 0.04 is cut into two steps, and
    // the last argument of Update is the number of queries granted.
    system.PrepareUpdate(0.04f, kParticleUpdateFixedStep);
    system.Update(0.04f, kParticleUpdateFixedStep, 100);
    system.FinishUpdate();
    ASSERT_EQ(raycast.sweeps.size(), 2u) << "one window per step";
    EXPECT_EQ(raycast.sweeps[0].count, 100);
    // A full second window shows that the budget was renewed between the steps: 100 queries had
    // already used up the first one. It starts at particle 100, so the cursor is kept from step to
    // step.
    EXPECT_EQ(raycast.sweeps[1].count, 100);
    EXPECT_NEAR(raycast.sweeps[1].firstStartX, 100.0f, 1e-3f);

    // Planes: a floor 2 below the world origin under a system 1 below it, in local space. A
    // particle 0.4 above the local floor moving down collides in each of the two steps' checks.
    system.GetParticles().ClearParticles();
    collision.type = 0;
    collision.collisionMessages = true;
    // Switches to local simulation. The floor at -2 seen from a system at -1 lies at local y = -1,
    // and the particle of size 1 touches it as soon as its centre drops below local -0.5.
    system.GetSettings().moveWithTransform = 0;
    GameObject& floor = MakeObject("StepFloor");
    SetPosition(*floor.GetTransform(), Vector3f(0, -2, 0));
    SetPosition(*system.GetGameObject().GetTransform(), Vector3f(0, -1, 0));
    collision.planes[0] = floor.GetTransform()->GetInstanceID();
    GiveParticles(system, 1);
    Place(system, 0, Vector3f(0, -0.5f, 0), Vector3f(0, -1, 0));
    system.PrepareUpdate(0.04f, kParticleUpdateFixedStep);
    system.Update(0.04f, kParticleUpdateFixedStep, 0);
    ASSERT_EQ(system.GetState().collisionPlaneCount, 1);
    // The world distance is 2. One conversion gives 1, and a second one stacked on the first would
    // give 0.
    EXPECT_NEAR(system.GetState().collisionPlanes[0].distance, 1.0f, 1e-5f) << "converted once per step";
    ASSERT_GE(system.GetParticles().collisionEvents.size(), 1u);
    // The contact is at local y = -0.5; adding the system's own -1 gives -1.5. Events are reported
    // in world space even when the simulation is local.
    EXPECT_NEAR(system.GetParticles().collisionEvents[0].intersection.y, -1.5f, 1e-4f)
        << "the contact 0.5 above the floor, in world space";
    system.FinishUpdate();
    collision.planes[0] = 0;
}

TEST_F(ParticleCollisionTest, TheWindowSpendsTheBudgetInMultiplesOfFour)
{
    ParticleSystem& system = MakeQuiet("Budget");
    CollisionModule& collision = system.GetCollisionModule();
    collision.quality = 1;
    ParticleSystemRuntimeState& state = system.GetState();
    struct Case
    {
        int32_t budget;
        uint32_t cursor;
        size_t count, a, b;
        int32_t remaining;
    };
    // The window ends at the particle count, and its cost is taken in whole groups of four: 50
    // particles cost 48 and leave 52 of 100, 5 particles cost 4 and leave 8 of 12. A cursor of 300
    // with 250 particles wraps to 0 before the window is chosen.
    const Case cases[] = {
        {100, 0, 250, 0, 100, 0},
        {100, 200, 250, 200, 250, 52},
        {8, 300, 250, 0, 8, 0},
        {12, 0, 5, 0, 5, 8},
    };
    for (const Case& c : cases)
    {
        state.raycastBudget = c.budget;
        state.collisionQueryCursor = c.cursor;
        size_t a = 0, b = 0;
        // The cursor and the budget are read from the state, and the window comes back in `a` and
        // `b`, the end not included.
        collision.ChooseQueryWindow(state, 0, c.count, a, b);
        EXPECT_EQ(a, c.a) << "budget " << c.budget << " cursor " << c.cursor;
        EXPECT_EQ(b, c.b) << "budget " << c.budget << " cursor " << c.cursor;
        EXPECT_EQ(state.raycastBudget, c.remaining) << "budget " << c.budget << " cursor " << c.cursor;
    }
    // The component rounds a frame's share up to a multiple of four.
    system.Update(0.0f, 0, 6);
    // A share of 6 becomes 8. The elapsed time is 0, so no step runs that could spend any of it.
    EXPECT_EQ(state.raycastBudget, 8);
}

TEST_F(ParticleCollisionTest, RestingParticlesUnderMediumQualityQueryOnlyFinitePoints)
{
    RecordingRaycast raycast;
    ParticleSystem& system = MakeQuiet("Resting");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    for (int32_t quality : {1, 2})
    {
        collision.quality = quality;
        system.GetParticles().ClearParticles();
        GiveParticles(system, 6);
        // Only the last particle is given a motion. A resting one has a path of length zero, and
        // dividing by that length to get a direction would produce values that are not finite.
        Place(system, 5, Vector3f(0, 1, 0), Vector3f(0, -1, 0));
        system.GetState().raycastBudget = 8;
        system.GetState().collisionQueryCursor = 0;
        collision.Update(system.GetSettings(), system.GetState(), system.GetParticles(), 0, 0.02f);
        ASSERT_FALSE(raycast.sweeps.empty());
        // All 6 fit in the budget of 8. They fill one record and half of a second, so the finite
        // check of the fake also covers the two unused lanes.
        EXPECT_EQ(raycast.sweeps.back().count, 6);
        EXPECT_TRUE(raycast.sweeps.back().finite) << "quality " << quality;
    }
}

TEST_F(ParticleCollisionTest, TwoDimensionalModeWithoutTwoDimensionalPhysicsFindsNothing)
{
    RecordingRaycast raycast;
    ParticleSystem& system = MakeQuiet("Flat");
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = 1;
    collision.collisionMode = 1;
    collision.collisionMessages = true;
    GiveParticles(system, 4);
    system.GetState().raycastBudget = 4;
    collision.Update(system.GetSettings(), system.GetState(), system.GetParticles(), 0, 0.02f);
    // The 3D service is installed and would record a sweep, so the empty list shows that 2D mode
    // does not fall back to it.
    EXPECT_TRUE(raycast.sweeps.empty());
    EXPECT_EQ(system.GetParticles().collisionEvents.size(), 0u);
}

TEST(ParticleCollisionCache, TheKeyOfAPathUsesTallCellsAndTheMainDirection)
{
    int32_t cell[3] = {};
    // With a cell size of 0.5, x = 0.2 falls in cell 0 and z = -0.1 in cell -1, so coordinates are
    // rounded down and not toward zero. A cube of 0.5 would put y = 1.9 in cell 3; the result 0
    // shows that cells are taller than wide.
    ASSERT_TRUE(GetCollisionCell(Vector3f(0.2f, 1.9f, -0.1f), 0.5f, cell));
    EXPECT_EQ(cell[0], 0);
    EXPECT_EQ(cell[1], 0);
    EXPECT_EQ(cell[2], -1);
    // The component with the largest magnitude, here -2 on y, picks the code; the small x and z
    // parts do not matter.
    EXPECT_EQ(GetCollisionDirectionCode(Vector3f(0.1f, -2.0f, 0.3f)), 3);
}

// --- Triggers ------------------------------------------------------------------------------------

TEST_F(ParticleCollisionTest, TriggerSituationsKillOrListTheirParticles)
{
    RecordingRaycast raycast;
    ParticleSystem& system = MakeQuiet("Trigger");
    GameObject& wall = MakeObject("Wall");
    AddCounter(wall);
    TriggerModule& trigger = system.GetTriggerModule();
    trigger.SetEnabled(true);
    trigger.collisionShapeIDs[0] = wall.GetInstanceID();
    // An object without a collider component sits beside the valid one, so the preparation has to
    // cope with a reference that yields no collider.
    trigger.collisionShapeIDs[1] = MakeObject("NoCollider").GetInstanceID();
    // Particles 0 and 1 start inside (x < 0), 2 and 3 outside.
    auto reset = [&]()
    {
        // Starts each situation with fresh particles, so ages and inside bits from the one before
        // do not leak in. The colliders are prepared last, ready for the next Update.
        system.GetParticles().ClearParticles();
        GiveParticles(system, 4);
        for (size_t i = 0; i < 4; ++i)
            Place(system, i, Vector3f(i < 2 ? -1.0f : 1.0f, 0, 0), Vector3f(0, 0, 0));
        trigger.PrepareColliders();
    };
    ParticleArrays& p = system.GetParticles();

    // Default: kill inside.
    reset();
    trigger.Update(system.GetSettings(), system.GetState(), p, 0, 0.02f);
    // Killing sets the age to 100 and leaves the particles in place; removing them is not the
    // module's work.
    EXPECT_EQ(p.agePercent[0], 100.0f);
    EXPECT_EQ(p.agePercent[1], 100.0f);
    EXPECT_EQ(p.agePercent[2], 0.0f);

    // Inside and outside callbacks partition the tested particles.
    trigger.inside = kTriggerCallback;
    trigger.outside = kTriggerCallback;
    reset();
    // The update starts at particle 1, so particle 0 is inside but not tested. That leaves 1 in
    // the inside list and 2 and 3 in the outside list.
    trigger.Update(system.GetSettings(), system.GetState(), p, 1, 0.02f);
    ASSERT_EQ(p.triggerLists[kTriggerListInside].size(), 1u);
    EXPECT_EQ(p.triggerLists[kTriggerListInside][0], 1u);
    ASSERT_EQ(p.triggerLists[kTriggerListOutside].size(), 2u);
    EXPECT_EQ(p.triggerLists[kTriggerListOutside][0], 2u);

    // Enter is listed once while the particle stays inside.
    trigger.inside = trigger.outside = kTriggerIgnore;
    trigger.enter = kTriggerCallback;
    reset();
    // Three updates list the two inside particles once each, giving 2 entries and not 6, because
    // the trigger bits remember who was already inside.
    for (int step = 0; step < 3; ++step)
        trigger.Update(system.GetSettings(), system.GetState(), p, 0, 0.02f);
    EXPECT_EQ(p.triggerLists[kTriggerListEnter].size(), 2u);
    // The enter list kept its entries through the later updates, so it has to be emptied by hand
    // before the next situation.
    p.triggerLists[kTriggerListEnter].clear();

    // Exit: removing the collider references reports the particles that were inside.
    trigger.exit = kTriggerCallback;
    trigger.Update(system.GetSettings(), system.GetState(), p, 0, 0.02f);
    for (int32_t& id : trigger.collisionShapeIDs)
        id = 0;
    // Update works with the prepared colliders, so clearing the ids has no effect until this call.
    // After it nothing counts as inside any more, and particles 0 and 1 leave.
    trigger.PrepareColliders();
    trigger.Update(system.GetSettings(), system.GetState(), p, 0, 0.02f);
    ASSERT_EQ(p.triggerLists[kTriggerListExit].size(), 2u);
    EXPECT_EQ(p.triggerLists[kTriggerListExit][0], 0u);
    EXPECT_EQ(p.triggerLists[kTriggerListExit][1], 1u);
    EXPECT_FALSE(p.triggerBits.Get(0)) << "the bits are cleared";

    // All four ignore: nothing, and the inside and outside lists are empty.
    trigger.enter = trigger.exit = kTriggerIgnore;
    // Fills the list with stale entries, so the check below proves that the update empties it even
    // when there is nothing to report.
    p.triggerLists[kTriggerListInside].resize_filled(2, 9u);
    trigger.Update(system.GetSettings(), system.GetState(), p, 0, 0.02f);
    EXPECT_EQ(p.triggerLists[kTriggerListInside].size(), 0u);
    trigger.SetEnabled(false);
}

// --- Messages ------------------------------------------------------------------------------------

TEST_F(ParticleCollisionTest, OneMessagePairPerRunOfBodiesAndADestroyedBodySkipsOnlyItsOwn)
{
    ParticleSystem& system = MakeQuiet("Messages");
    auto& selfCounter = AddCounter(system.GetGameObject());
    GameObject& first = MakeObject("First");
    GameObject& second = MakeObject("Second");
    auto& a = AddCounter(first);
    auto& b = AddCounter(second);
    system.GetCollisionModule().SetEnabled(true);
    system.GetCollisionModule().collisionMessages = true;
    ParticleArrays& p = system.GetParticles();
    p.SetCollisionEventsEnabled(true);
    // Three hits in a row on one body, an id that belongs to no object, then another body: three
    // runs, of which two can be delivered.
    const int32_t bodies[] = {a.GetInstanceID(), a.GetInstanceID(), a.GetInstanceID(), 999999,
                              b.GetInstanceID()};
    for (int32_t body : bodies)
    {
        const size_t n = p.collisionEvents.size();
        p.collisionEvents.reserve_exact(n + 1);
        // The new slot holds no valid value after an uninitialized resize, so a whole event is
        // assigned to it before single fields are set.
        p.collisionEvents.resize_uninitialized(n + 1);
        p.collisionEvents[n] = ParticleCollisionEvent{};
        p.collisionEvents[n].colliderInstanceID = p.collisionEvents[n].bodyInstanceID = body;
    }
    EXPECT_TRUE(system.SendCollisionAndTriggerMessages());
    // The system hears once from each live body, two messages in all; the dead id produces none
    // and does not stop the run after it.
    ASSERT_EQ(selfCounter.collisionArguments.size(), 2u);
    EXPECT_EQ(selfCounter.collisionArguments[0], first.GetInstanceID());
    EXPECT_EQ(selfCounter.collisionArguments[1], second.GetInstanceID());
    ASSERT_EQ(a.collisionArguments.size(), 1u);
    // Each side receives the other side's game object: the body gets the system's, the system gets
    // the body's.
    EXPECT_EQ(a.collisionArguments[0], system.GetGameObject().GetInstanceID());
    EXPECT_EQ(b.collisionArguments.size(), 1u);

    // Without "collisionMessages" nothing is sent.
    system.GetCollisionModule().collisionMessages = false;
    // The return value tells whether anything was sent, so it must turn false together with the
    // switch.
    EXPECT_FALSE(system.SendCollisionAndTriggerMessages());
    EXPECT_EQ(a.collisionArguments.size(), 1u);
}

TEST_F(ParticleCollisionTest, ATriggerMessageClampsScriptSetAgesSoTheParticleDiesNextUpdate)
{
    ParticleSystem& system = MakeQuiet("TriggerMessage");
    auto& script = AddCounter(system.GetGameObject());
    script.ageOnTrigger = 5000.0f;
    system.GetTriggerModule().SetEnabled(true);
    // The module's default for inside is to kill, so it is switched to ignore; the age below can
    // then come only from the message callback.
    system.GetTriggerModule().inside = kTriggerIgnore;
    system.Play();
    GiveParticles(system, 2);
    // A lifetime of 2 seconds, so the 0.02 s update ages the second particle from 40 to 41 percent
    // and it survives.
    system.GetParticles().invStartLifetime[0] = system.GetParticles().invStartLifetime[1] = 0.5f;
    EXPECT_TRUE(system.SendCollisionAndTriggerMessages());
    EXPECT_EQ(script.triggerMessages, 1);
    // This is the next float above 100. The script's 5000 is pulled down to the smallest age that
    // still counts as past the end, while 40 is in range and stays.
    EXPECT_EQ(system.GetParticles().agePercent[0], 100.00000762939453f);
    EXPECT_EQ(system.GetParticles().agePercent[1], 40.0f);
    system.PrepareUpdate(0.02f, 0);
    system.Update(0.02f, 0, 0);
    system.FinishUpdate();
    EXPECT_EQ(system.GetParticleCount(), 1u) << "the clamped particle is removed by the next update";
}

// --- Collision sub-emitters ----------------------------------------------------------------------

TEST_F(ParticleCollisionTest, CollisionsRecordSubEmitterRequestsOnlyForChildrenWithBursts)
{
    ParticleSystem& parent = MakeQuiet("Parent");
    ParticleSystem& child = MakeQuiet("Child");
    SubModule& sub = parent.GetSubModule();
    sub.SetEnabled(true);
    CollisionModule& collision = parent.GetCollisionModule();
    collision.SetEnabled(true);
    parent.Play();
    struct Case
    {
        bool bursts;
        int32_t properties;
    };
    for (const Case& c : {Case{false, 7}, Case{true, 7}, Case{true, 0}})
    {
        sub.subEmitters.clear();
        sub.subEmitters.push_back(SubEmitterData{child.GetInstanceID(), kSubEmitterCollision, c.properties});
        child.GetEmissionModule().SetBurstCount(c.bursts ? 1 : 0);
        // Equal minimum and maximum make the burst exactly 3, so the request count checked below
        // does not depend on chance.
        child.GetEmissionModule().burstMinCount[0] = child.GetEmissionModule().burstMaxCount[0] = 3;
        parent.GetParticles().ClearParticles();
        GiveParticles(parent, 1);
        Place(parent, 0, Vector3f(0, 0.4f, 0), Vector3f(0, -1, 0));
        parent.GetParticles().color[0] = 0x80402010u;
        parent.GetParticles().size[0][0] = 1.0f;
        parent.GetParticles().rotation[2][0] = 0.25f;
        // Preparing the update collects the sub-emitter records that the collision refers to, so
        // it has to come after the list and the bursts are set.
        parent.PrepareUpdate(0.02f, 0);
        ParticleSystemRuntimeState& state = parent.GetState();
        // The collision module is updated directly, so the test itself supplies the room for
        // requests and the plane to hit.
        state.subEmitterRequestCapacity = 8;
        state.subEmitterRequests.reserve(8);
        state.collisionPlanes[0] = FloorPlane(3);
        state.collisionPlaneCount = 1;
        collision.Update(parent.GetSettings(), state, parent.GetParticles(), 0, 0.02f);
        // A child without bursts would emit nothing on a collision, so no request may be stored
        // for it.
        ASSERT_EQ(state.subEmitterRequests.size(), c.bursts ? 1u : 0u) << "bursts " << c.bursts;
        if (c.bursts)
        {
            const SubEmitterRequest& request = state.subEmitterRequests[0];
            const bool inherits = c.properties == 7;
            EXPECT_EQ(request.count, 3);
            // With the properties at 0 nothing is inherited: the colour falls back to opaque white
            // and the rotation to 0.
            EXPECT_EQ(request.color, inherits ? 0x80402010u : 0xFFFFFFFFu) << "properties " << c.properties;
            EXPECT_EQ(request.rotation.z, inherits ? 0.25f : 0.0f) << "properties " << c.properties;
            EXPECT_EQ(request.size.x, 1.0f);
            // The particle started at 0.4 and touched at 0.5. The request carries 0.6, so it has
            // to be made after the response has moved the particle.
            EXPECT_NEAR(request.position.y, 0.6f, 1e-6f) << "from the new position";
        }
        state.subEmitterRequests.clear();
        parent.FinishUpdate();
    }
}

// --- Stored forms and checks ---------------------------------------------------------------------

namespace
{
// A collision module as versions 1 and 2 stored it: version 1 kept three plain floats for the
// curves; both may be world collision in 3D.
struct StoredOldCollision
{
    int16_t version = 1;
    int32_t type = 0;
    float bounce = 0.7f;
    float radiusScale = 0.5f;

    // Carries the current module's type name, so the written data passes for a stored
    // CollisionModule.
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class T> void Transfer(T& transfer)
    {
        // Writes the version into the data; it decides which conversion the reader applies. The
        // field order below is that of the old layout and must not follow changes to the module.
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        int32_t mode = 0;
        transfer.Transfer(mode, "collisionMode");
        // The two layouts differ in name as well as type: plain floats "dampen" and "bounce" in
        // version 1, curves with an m_ prefix in version 2.
        if (version <= 1)
        {
            float dampen = 0.25f;
            transfer.Transfer(dampen, "dampen");
            transfer.Transfer(bounce, "bounce");
        }
        else
        {
            MinMaxCurve curve;
            transfer.Transfer(curve, "m_Dampen");
            transfer.Transfer(curve, "m_Bounce");
            transfer.Transfer(curve, "m_EnergyLossOnCollision");
        }
        transfer.Transfer(radiusScale, "radiusScale");
    }
};

// A sub-emitter module as version 1 stored it: six fixed targets after the list.
struct StoredOldSubModule
{
    // Instance ids in the order of the names below: two for birth, two for collision, two for
    // death. An id of 0 means no target.
    int32_t targets[6] = {};

    static const char* GetTypeString() { return "SubModule"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The list is written empty, so whatever the reader ends up with comes from the six named
        // targets.
        dynamic_array<SubEmitterData> list(kMemDynamicArray);
        transfer.Transfer(list, "subEmitters");
        static const char* const names[6] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                             "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
        for (int k = 0; k < 6; ++k)
        {
            PPtr<ParticleSystem> target(targets[k]);
            transfer.Transfer(target, names[k]);
        }
    }
};

// Writes the old struct together with its own type tree and reads the bytes into the current
// module through that tree. Fields are thus matched by description and not by position, as with a
// real old file.
template <class Stored, class Module> void ReadOld(Stored stored, Module& module)
{
    TypeTree tree;
    TransferTest::GenerateTypeTree(stored, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    TransferTest::ReadConvertingFromBytes(module, tree, bytes, 0);
}
} // namespace

TEST_F(ParticleCollisionTest, OldCollisionModulesReadTheirScalarsAndWorldRadius)
{
    StoredOldCollision one;
    CollisionModule fromOne;
    ReadOld(one, fromOne);
    // The single float of version 1 becomes the scalar of the curve that replaced it.
    EXPECT_FLOAT_EQ(fromOne.bounce.scalar, 0.7f);
    EXPECT_FLOAT_EQ(fromOne.dampen.scalar, 0.25f);
    EXPECT_FLOAT_EQ(fromOne.radiusScale, 0.5f) << "planes keep their radius";

    StoredOldCollision two;
    two.version = 2;
    two.type = 1;
    CollisionModule fromTwo;
    ReadOld(two, fromTwo);
    EXPECT_EQ(fromTwo.type, 1);
    // The stored radius of 0.5 is replaced only for this combination: version 2, world type and
    // collision mode 0. The plane module above kept its 0.5.
    EXPECT_FLOAT_EQ(fromTwo.radiusScale, 0.01f) << "3D world collision of version 2";

    // The current form comes back unchanged.
    CollisionModule written;
    written.type = 1;
    written.quality = 2;
    written.radiusScale = 0.3f;
    written.voxelSize = 2.0f;
    written.minKillSpeed = 1.5f;
    written.collidesWith = BitField(5u);
    CollisionModule back;
    // Also a world collision, but in the current version, so its radius of 0.3 must pass without
    // the replacement made for version 2.
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(written);
    TransferTest::ReadFromBytes(back, bytes, false);
    EXPECT_FLOAT_EQ(back.radiusScale, 0.3f);
    EXPECT_FLOAT_EQ(back.voxelSize, 2.0f);
    EXPECT_FLOAT_EQ(back.minKillSpeed, 1.5f);
    EXPECT_EQ(back.collidesWith.m_Bits, 5u);
    EXPECT_EQ(back.quality, 2);
}

TEST_F(ParticleCollisionTest, CollisionConsistencyClampsScalarsSpeedsAndRadius)
{
    CollisionModule module;
    module.bounce.scalar = 3.0f;
    module.radiusScale = 0.0f;
    module.minKillSpeed = 5.0f;
    module.maxKillSpeed = 3.0f;
    module.maxCollisionShapes = -2;
    // Each value is pulled to its nearest limit: bounce 3 to 2, radius 0 to 0.01, shapes -2 to 0.
    // The minimum kill speed 5 exceeds the maximum 3, and the minimum is the one that gives way.
    module.CheckConsistency();
    EXPECT_EQ(module.bounce.scalar, 2.0f);
    EXPECT_EQ(module.radiusScale, 0.01f);
    EXPECT_EQ(module.minKillSpeed, 3.0f);
    EXPECT_EQ(module.maxCollisionShapes, 0);
}

TEST_F(ParticleCollisionTest, AnOldSubModuleListsItsNamedTargets)
{
    ParticleSystem& a = MakeQuiet("A");
    ParticleSystem& b = MakeQuiet("B");
    StoredOldSubModule stored;
    stored.targets[0] = a.GetInstanceID();
    stored.targets[5] = b.GetInstanceID();
    SubModule module;
    ReadOld(stored, module);
    // Only the two filled targets of the six become entries, in stored order. Position 0 turns
    // into a birth entry and position 5 into a death entry.
    ASSERT_EQ(module.subEmitters.size(), 2u);
    EXPECT_EQ(module.subEmitters[0].emitter, a.GetInstanceID());
    EXPECT_EQ(module.subEmitters[0].type, kSubEmitterBirth);
    EXPECT_EQ(module.subEmitters[1].emitter, b.GetInstanceID());
    EXPECT_EQ(module.subEmitters[1].type, kSubEmitterDeath);

    StoredOldSubModule empty;
    SubModule none;
    ReadOld(empty, none);
    // With no target at all the list keeps one empty entry, while GetSubEmitterCount reports 0.
    // The list size therefore does not tell how many real sub-emitters there are.
    ASSERT_EQ(none.subEmitters.size(), 1u);
    EXPECT_EQ(none.subEmitters[0].emitter, 0);
    EXPECT_EQ(none.GetSubEmitterCount(), 0u);
}

// The stored references name what they point at: a sub-emitter's system, a trigger's component,
// a collision plane's transform.
TEST_F(ParticleCollisionTest, StoredReferencesNameTheirTargetTypes)
{
    // Walks all nodes of the tree and returns the type of the first one with the name. A missing
    // field yields an empty string, which fails the comparison.
    auto typeOf = [](const TypeTree& tree, const char* name) -> std::string
    {
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            if (std::string(tree.GetName(i)) == name)
                return tree.GetTypeName(i);
        return "";
    };
    SubModule sub;
    TypeTree subTree;
    TransferTest::GenerateTypeTree(sub, subTree);
    EXPECT_EQ(typeOf(subTree, "emitter"), "PPtr<ParticleSystem>");
    TriggerModule trigger;
    TypeTree triggerTree;
    TransferTest::GenerateTypeTree(trigger, triggerTree);
    EXPECT_EQ(typeOf(triggerTree, "collisionShape5"), "PPtr<Component>");
    CollisionModule collision;
    TypeTree collisionTree;
    TransferTest::GenerateTypeTree(collision, collisionTree);
    EXPECT_EQ(typeOf(collisionTree, "plane0"), "PPtr<Transform>");

    // A list written in the current form reads back with its targets.
    ParticleSystem& target = MakeQuiet("Target");
    sub.subEmitters.clear();
    sub.subEmitters.push_back(SubEmitterData{target.GetInstanceID(), kSubEmitterCollision, 5});
    TypeTree tree;
    TransferTest::GenerateTypeTree(sub, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(sub);
    SubModule back;
    // Reads through the tree of the same current form, so this checks that target, type and
    // property bits all survive the conversion path.
    TransferTest::ReadConvertingFromBytes(back, tree, bytes, 0);
    ASSERT_EQ(back.subEmitters.size(), 1u);
    EXPECT_EQ(back.subEmitters[0].emitter, target.GetInstanceID());
    EXPECT_EQ(back.subEmitters[0].type, kSubEmitterCollision);
    EXPECT_EQ(back.subEmitters[0].properties, 5);
}

TEST_F(ParticleCollisionTest, ChildrenAreListedBirthThenCollisionThenDeathWithoutRepeats)
{
    ParticleSystem& parent = MakeQuiet("Parent");
    ParticleSystem& a = MakeQuiet("A");
    ParticleSystem& b = MakeQuiet("B");
    ParticleSystem& c = MakeQuiet("C");
    SubModule& sub = parent.GetSubModule();
    sub.SetEnabled(true);
    sub.subEmitters.clear();
    // The entries are deliberately out of order, and A appears twice with the same type, so both
    // the grouping and the removal of repeats are exercised.
    for (auto [target, type] : {std::pair{&a, kSubEmitterDeath}, std::pair{&b, kSubEmitterBirth},
                                std::pair{&a, kSubEmitterDeath}, std::pair{&c, kSubEmitterCollision}})
        sub.subEmitters.push_back(SubEmitterData{target->GetInstanceID(), type, 0});
    dynamic_array<ParticleSystem*> systems(kMemDynamicArray);
    // The result is written into existing slots, so the array gets its size beforehand; 8 is ample
    // for the three expected here.
    systems.resize_initialized(8, nullptr);
    int32_t births = 0, collisions = 0, deaths = 0;
    ASSERT_EQ(sub.ListSubEmitters(systems, nullptr, births, collisions, deaths), 3);
    EXPECT_EQ(systems[0], &b);
    EXPECT_EQ(systems[1], &c);
    EXPECT_EQ(systems[2], &a);
    // The three counts are the lengths of consecutive groups in `systems`: B at 0 for birth, C at
    // 1 for collision, A at 2 for death.
    EXPECT_EQ(births, 1);
    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ParticleCollisionTest, ABirthRequestWhoseWindowHoldsOnlyABurstStoresTheBurst)
{
    ParticleSystem& parent = MakeQuiet("Parent");
    ParticleSystem& child = MakeQuiet("Child");
    SubModule& sub = parent.GetSubModule();
    sub.SetEnabled(true);
    sub.subEmitters.clear();
    sub.subEmitters.push_back(SubEmitterData{child.GetInstanceID(), kSubEmitterBirth, 0});
    EmissionModule& emission = child.GetEmissionModule();
    // Both continuous rates are zero, so the burst of exactly 4 at time 0 is all the child could
    // emit.
    emission.rateOverTime.scalar = 0.0f;
    emission.rateOverTime.BuildOptimizedCurves();
    emission.rateOverDistance.scalar = 0.0f;
    emission.rateOverDistance.BuildOptimizedCurves();
    emission.SetBurstCount(1);
    emission.burstTime[0] = 0.0f;
    emission.burstMinCount[0] = emission.burstMaxCount[0] = 4;
    parent.Play();
    GiveParticles(parent, 1);
    parent.PrepareUpdate(0.02f, 0);
    ParticleSystemRuntimeState& state = parent.GetState();
    // Room for requests is set by hand, because the request is triggered directly and not through
    // the system's own update.
    state.subEmitterRequestCapacity = 4;
    state.subEmitterRequests.reserve(4);
    EmissionState timing;
    timing.Reset(1);
    // Uses the child's emission data from the records that PrepareUpdate filled, so this call is
    // valid only between PrepareUpdate and FinishUpdate.
    TriggerSubEmitter(timing, *state.subEmitterRecords[0].emission, parent.GetSettings(), state,
                      parent.GetParticles(), kSubEmitterBirth, 0, 0, 0.01f, 0.02f, 5.0f);
    ASSERT_EQ(state.subEmitterRequests.size(), 1u);
    EXPECT_EQ(state.subEmitterRequests[0].count, 4) << "the stored count agrees with the decision to store";
    state.subEmitterRequests.clear();
    parent.FinishUpdate();
}

// --- A deterministic run -------------------------------------------------------------------------

namespace
{
std::string ReadCollisionLog(const std::string& path)
{
    // Binary mode keeps the line ends as they are, matching the way the log is written. A file
    // that cannot be opened gives an empty string, so the comparison fails instead of passing
    // unnoticed.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// A fountain pointing down at a floor plane, a collision sub-emitter bursting two or three
// particles per collision and a counter of "OnParticleCollision" on the fountain: the per-frame
// counts equal the checked-in log (PARTICLE_WRITE_EXPECTED=1 writes it instead).
TEST_F(ParticleCollisionTest, AFountainOverAFloorLogsItsCollisionsPerFrame)
{
    ParticleSystem& fountain = MakeSystem("Fountain");
    ParticleSystem& splash = MakeSystem("Splash");
    GameObject& floor = MakeObject("Floor");
    auto& counter = AddCounter(fountain.GetGameObject());
    for (ParticleSystem* system : {&fountain, &splash})
    {
        system->GetShapeModule().SetEnabled(false);
        system->GetSettings().moveWithTransform = 1;
    }
    // A quarter turn about x takes the forward direction +z to -y, so the fountain points straight
    // down from y = 2.
    SetPositionAndRotation(*fountain.GetGameObject().GetTransform(), Vector3f(0, 2, 0),
                           AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707963f));
    InitialModule& start = fountain.GetInitialModule();
    start.startLifetime.scalar = 3.0f;
    start.startLifetime.BuildOptimizedCurves();
    // At speed 4 the 2 units to the floor take about half a second, so the first hits come well
    // within the 40 frames of 1/30 s, and the lifetime of 3 s outlasts the whole run.
    start.startSpeed.scalar = 4.0f;
    start.startSpeed.BuildOptimizedCurves();
    start.startSize.scalar = 0.2f;
    start.startSize.BuildOptimizedCurves();
    fountain.GetEmissionModule().rateOverTime.scalar = 15.0f;
    fountain.GetEmissionModule().rateOverTime.BuildOptimizedCurves();
    CollisionModule& collision = fountain.GetCollisionModule();
    collision.SetEnabled(true);
    collision.collisionMessages = true;
    collision.bounce.scalar = 0.5f;
    collision.bounce.BuildOptimizedCurves();
    collision.energyLossOnCollision.scalar = 0.25f;
    collision.energyLossOnCollision.BuildOptimizedCurves();
    collision.planes[0] = floor.GetTransform()->GetInstanceID();
    splash.GetEmissionModule().rateOverTime.scalar = 0.0f;
    splash.GetEmissionModule().rateOverTime.BuildOptimizedCurves();
    splash.GetEmissionModule().SetBurstCount(1);
    // Two or three splash particles per collision: the number is drawn at random, so the log also
    // depends on the order of random draws.
    splash.GetEmissionModule().burstMinCount[0] = 2;
    splash.GetEmissionModule().burstMaxCount[0] = 3;
    splash.GetInitialModule().startLifetime.scalar = 0.3f;
    splash.GetInitialModule().startLifetime.BuildOptimizedCurves();
    SubModule& sub = fountain.GetSubModule();
    sub.SetEnabled(true);
    sub.subEmitters.clear();
    sub.subEmitters.push_back(SubEmitterData{splash.GetInstanceID(), kSubEmitterCollision, 0});
    for (ParticleSystem* system : {&splash, &fountain})
    {
        // Both systems are stopped before their seeds change and played only afterwards, so no
        // particle is born from an old random state. With automatic seeding off, the fixed seeds
        // hold and each run repeats the same log.
        system->Stop(0);
        system->GetSettings().randomSeed = system == &fountain ? 42 : 11;
        system->GetSettings().autoRandomSeed = false;
        system->GetInitialModule().ResetRandom(uint32_t(system->GetSettings().randomSeed));
        system->Play();
    }
    // The collision module has a random state of its own, which needs its own fixed seed for the
    // run to repeat.
    collision.ResetRandom(42);
    std::string log;
    char line[160];
    for (int frame = 0; frame < 40; ++frame)
    {
        // Emptied before each frame, so the message number in a line belongs to that frame alone.
        counter.collisionArguments.clear();
        StepParticlePhases(1.0 / 30.0);
        std::snprintf(line, sizeof(line), "frame %d fountain %zu splash %zu events %zu messages %zu\n", frame,
                      fountain.GetParticleCount(), splash.GetParticleCount(),
                      fountain.GetParticles().collisionEvents.size(), counter.collisionArguments.size());
        log += line;
    }
    const std::string path = std::string(PARTICLE_TEST_DATA) + "/FountainCollisionRun.log";
    // With the variable set to 1 the log is written and the test returns before the comparison, so
    // such a run checks nothing; a second run without it is needed.
    if (const char* write = std::getenv("PARTICLE_WRITE_EXPECTED"); write != nullptr && write[0] == '1')
    {
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    EXPECT_EQ(log, ReadCollisionLog(path)) << "expected log " << path;
}
