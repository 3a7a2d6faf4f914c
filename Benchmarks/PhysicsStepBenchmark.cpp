// 1,000 boxes falling onto a plane for 300 fixed steps: through the physics manager (box colliders
// on rigid bodies, the fixed step with its write-back into the transforms and its message
// dispatch) against the same scene built directly in Bullet, as a user of Bullet would build it
// (one shared box shape, a static ground box, stepSimulation once per fixed step), with Bullet's
// own settings and, as a reference, with the engine's default sleep threshold and solver iteration
// count; the manager's side also runs with its bodies set to Bullet's defaults. The peer runs on
// the system allocator. Each iteration builds the scene afresh outside the
// timed part.
#include <benchmark/benchmark.h>
#include <vector>
#include <btBulletDynamicsCommon.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kGrid = 10; // 10 x 10 x 10 boxes
constexpr int kSteps = 300;
constexpr float kFixedStep = 0.02f;
constexpr float kSpacing = 1.5f;

float BoxX(int i)
{
    return (float(i % kGrid) - kGrid * 0.5f) * kSpacing;
}
float BoxY(int i)
{
    return 1.0f + float(i / (kGrid * kGrid)) * kSpacing;
}
float BoxZ(int i)
{
    return (float((i / kGrid) % kGrid) - kGrid * 0.5f) * kSpacing;
}

struct EngineWorld
{
    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
    std::vector<int32_t> objects;

    // With `bulletSettings`, each body sleeps below Bullet's default linear sleep speed (0.8 m/s:
    // a threshold of 0.32 per unit mass) and asks for Bullet's default 10 solver iterations.
    void Build(bool bulletSettings)
    {
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->SetFixedDeltaTime(kFixedStep);
        time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        manager->AwakeFromLoad(0);

        GameObject* ground = CreateGameObject("Ground", "Transform", nullptr);
        SetLocalScale(*ground->GetTransform(), Vector3f(100.0f, 1.0f, 100.0f));
        SetPosition(*ground->GetTransform(), Vector3f(0.0f, -0.5f, 0.0f));
        AddComponentUnchecked(*ground, ClassID::BoxCollider);
        objects.push_back(ground->GetInstanceID());
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i)
        {
            GameObject* box = CreateGameObject("Box", "Transform", nullptr);
            SetPosition(*box->GetTransform(), Vector3f(BoxX(i), BoxY(i), BoxZ(i)));
            AddComponentUnchecked(*box, ClassID::BoxCollider);
            auto* body = static_cast<Rigidbody*>(AddComponentUnchecked(*box, ClassID::Rigidbody));
            if (bulletSettings)
            {
                body->SetSleepThreshold(0.32f);
                body->SetSolverIterations(10);
            }
            objects.push_back(box->GetInstanceID());
        }
    }

    void Destroy()
    {
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        objects.clear();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectImmediate(manager);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
    }
};

// 0: the engine's default sleep threshold and iteration count; 1: Bullet's, so that the bodies
// sleep when the peer's do (the manager's own cost over the same simulation).
void BM_PhysicsManager_FallingBoxes(benchmark::State& state)
{
    const bool bulletSettings = state.range(0) != 0;
    SetIsWorldPlaying(true);
    float lastHeight = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        EngineWorld world;
        world.Build(bulletSettings);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world.manager->SimulateStep();
        state.PauseTiming();
        lastHeight = LiveObjectOfID<GameObject>(world.objects.back())->GetTransform()->GetPosition().y;
        world.Destroy();
        state.ResumeTiming();
    }
    state.counters["topBoxY"] = lastHeight;
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_PhysicsManager_FallingBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(50.0f, 0.5f, 50.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<btRigidBody*> bodies;

    // With `engineSettings`, the bodies sleep below the engine's default sleep threshold (an energy
    // of 0.005 per unit mass, so 0.1 m/s and 0.1 rad/s) and the solver runs the engine's default
    // 6 iterations, as the physics kit sets Bullet up for the manager's rigid bodies.
    explicit BulletWorld(bool engineSettings = false)
    {
        if (engineSettings)
            world.getSolverInfo().m_numIterations = 6;
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0.0f, -0.5f, 0.0f));
        groundInfo.m_friction = 0.6f;
        bodies.push_back(new btRigidBody(groundInfo));
        world.addRigidBody(bodies.back());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(BoxX(i), BoxY(i), BoxZ(i)));
            info.m_friction = 0.6f;
            bodies.push_back(new btRigidBody(info));
            if (engineSettings)
                bodies.back()->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(bodies.back());
        }
    }
    ~BulletWorld()
    {
        for (btRigidBody* body : bodies)
        {
            world.removeRigidBody(body);
            delete body;
        }
    }
};

// 0: Bullet's own sleep thresholds and iteration count (the peer); 1: the engine's defaults, so
// that the bodies sleep when the manager's do (a reference for the work of the scene itself).
void BM_Bullet_FallingBoxes(benchmark::State& state)
{
    const bool engineSettings = state.range(0) != 0;
    physkit::RouteBulletMemoryToFoundation(false);
    float lastHeight = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* world = new BulletWorld(engineSettings);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world->world.stepSimulation(kFixedStep, 0, kFixedStep);
        state.PauseTiming();
        lastHeight = world->bodies.back()->getWorldTransform().getOrigin().y();
        delete world;
        state.ResumeTiming();
    }
    physkit::RouteBulletMemoryToFoundation(true);
    state.counters["topBoxY"] = lastHeight;
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Bullet_FallingBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
