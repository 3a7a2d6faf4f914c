// 200 character controllers walking for 300 fixed steps over ground with low steps and against a
// wall they slide along: through `CharacterController::Move` (the capsule sweep-and-slide with its
// up, side and down passes, the flags and the transform write; the script's gravity added to each
// move) against the same walkers as Bullet's own kinematic character controller
// (`btKinematicCharacterController` on pair-caching ghost objects, stepped as actions of a
// `btDiscreteDynamicsWorld`, as a user of Bullet would run them). The peer runs on the system
// allocator. Each iteration builds the scene afresh outside the timed part.
#include <benchmark/benchmark.h>
#include <vector>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kWalkers = kColumns * kRows;
// 300 steps of 0.02 s at 3 m/s make 18 m, 16.1 m of it along x, so walkers that start beyond about
// x = 23.9 have the wall at 40 in their way.
constexpr int kSteps = 300;
constexpr float kFixedStep = 0.02f;
constexpr float kSpacing = 2.5f;
constexpr float kSpeed = 3.0f;
constexpr float kGravity = -9.81f;
// The walk direction (x, z), 0.3 m steps across the way and a wall at x = kWallX.
constexpr float kDirectionX = 0.894427f;
// The direction has length 1 (squares 0.8 + 0.2), so kSpeed is the full horizontal speed.
constexpr float kDirectionZ = 0.447214f;
constexpr int kStepBlocks = 40;
constexpr float kWallX = 40.0f;
// The centre of a default capsule standing on the ground.
constexpr float kStandingY = 1.08f;

// Columns run from x = -10 to 37.5, short of the wall. Walker 25 is in column 5 of row 1 and
// starts at x = 2.5, z = -9.5.
float WalkerX(int i)
{
    return float(i % kColumns) * kSpacing - 10.0f;
}
float WalkerZ(int i)
{
    return float(i / kColumns) * kSpacing - 12.0f;
}
// Low blocks in the way: 0.2 m high, 1.5 x 1.5 m, laid out on a fixed pattern.
void StepBlock(int i, float& x, float& z)
{
    // 7 shares no factor with 20, nor 11 with 16, so the pattern repeats only after 80 blocks and
    // the 40 used here all stand in different places. Block 3 gets 21 % 20 = 1 and 33 % 16 = 1, so
    // x = -2.9 and z = -11.7.
    x = float((i * 7) % 20) * 2.1f - 5.0f;
    z = float((i * 11) % 16) * 2.3f - 14.0f;
}

// One engine scene, used in the order Build, Step, MeanX, Destroy. It has no destructor of its
// own, so the objects and managers go away only through Destroy.
struct EngineWalk
{
    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
    // Instance ids instead of pointers, so Destroy can skip an object that no longer exists.
    std::vector<int32_t> objects;
    std::vector<CharacterController*> walkers;
    std::vector<float> verticalSpeed;

    GameObject& Block(const Vector3f& centre, const Vector3f& size)
    {
        GameObject* block = CreateGameObject("Block", "Transform", nullptr);
        SetPosition(*block->GetTransform(), centre);
        static_cast<BoxCollider*>(AddComponentUnchecked(*block, ClassID::BoxCollider))->SetSize(size);
        objects.push_back(block->GetInstanceID());
        return *block;
    }

    void Build()
    {
        // Both managers are in the context before the first collider or controller is made. The
        // fixed step is set after Reset, so Reset cannot replace it.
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

        // The ground's top face lies at y = 0 (-0.5 plus half of 1 m). The wall is centred half
        // its thickness past kWallX, which puts its near face at x = 40.
        Block(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(200.0f, 1.0f, 200.0f));
        Block(Vector3f(kWallX + 0.5f, 2.0f, 0.0f), Vector3f(1.0f, 4.0f, 200.0f));
        for (int i = 0; i < kStepBlocks; ++i)
        {
            float x = 0.0f, z = 0.0f;
            StepBlock(i, x, z);
            Block(Vector3f(x, 0.1f, z), Vector3f(1.5f, 0.2f, 1.5f));
        }
        for (int i = 0; i < kWalkers; ++i)
        {
            GameObject* walker = CreateGameObject("Walker", "Transform", nullptr);
            SetPosition(*walker->GetTransform(), Vector3f(WalkerX(i), kStandingY, WalkerZ(i)));
            walkers.push_back(static_cast<CharacterController*>(
                AddComponentUnchecked(*walker, ClassID::CharacterController)));
            objects.push_back(walker->GetInstanceID());
        }
        verticalSpeed.assign(kWalkers, 0.0f);
    }

    // One fixed step: every walker moves, as its script's FixedUpdate would move it.
    void Step()
    {
        for (int i = 0; i < kWalkers; ++i)
        {
            // Move takes a displacement, so gravity is integrated here. From rest, one step adds
            // -0.1962 m/s and asks for 0.0039 m down, against 0.0537 m along x.
            verticalSpeed[i] += kGravity * kFixedStep;
            const Vector3f motion(kDirectionX * kSpeed * kFixedStep, verticalSpeed[i] * kFixedStep,
                                  kDirectionZ * kSpeed * kFixedStep);
            // While bit 4 of Move's result is clear the speed keeps building, to -0.3924 m/s after
            // two steps; once it is set, the next step starts from zero again.
            if ((walkers[i]->Move(motion) & 4) != 0)
                verticalSpeed[i] = 0.0f;
        }
    }

    // Must run before Destroy, which empties walkers and would leave 0 / 0 here.
    float MeanX() const
    {
        float sum = 0.0f;
        for (const CharacterController* walker : walkers)
            sum += walker->GetGameObject().GetTransform()->GetPosition().x;
        return sum / float(walkers.size());
    }

    void Destroy()
    {
        // The controllers go with their game objects, so these pointers are dropped first.
        walkers.clear();
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        objects.clear();
        // Each context slot is cleared before its manager is destroyed, so no lookup through it
        // finds a dead object. The managers go after the game objects, in the reverse of the order
        // Build made them.
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectImmediate(manager);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
    }
};

void BM_CharacterController_Walkers(benchmark::State& state)
{
    SetIsWorldPlaying(true);
    // Keeps the last iteration's mean, which can be compared with the Bullet run's to see whether
    // both sets of walkers covered similar ground.
    float meanX = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        EngineWalk walk;
        walk.Build();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            walk.Step();
        state.PauseTiming();
        meanX = walk.MeanX();
        walk.Destroy();
        state.ResumeTiming();
    }
    state.counters["meanX"] = meanX;
    state.SetItemsProcessed(state.iterations() * kSteps * kWalkers);
}
BENCHMARK(BM_CharacterController_Walkers)->Unit(benchmark::kMillisecond);

// Member order matters: the parts whose addresses the world takes are built before it and
// destroyed after it. What the vectors point at belongs to this struct, not to the world.
struct BulletWalk
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet's height leaves out the round ends, so the capsule is 1.4 + 2 * 0.3 = 2 m tall, and
    // at kStandingY its lowest point starts 0.08 m above the ground. All ghosts share it.
    btCapsuleShape capsule{0.3f, 1.4f};
    std::vector<btCollisionShape*> shapes;
    std::vector<btCollisionObject*> statics;
    std::vector<btPairCachingGhostObject*> ghosts;
    std::vector<btKinematicCharacterController*> controllers;

    void Block(const btVector3& centre, const btVector3& size)
    {
        // btBoxShape takes half extents: the ground's 200 x 1 x 200 becomes 100 x 0.5 x 100.
        auto* shape = new btBoxShape(size * 0.5f);
        shapes.push_back(shape);
        auto* object = new btCollisionObject();
        object->setCollisionShape(shape);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(centre);
        object->setWorldTransform(pose);
        statics.push_back(object);
        // The XOR clears the static bit from the full mask, so ground, wall and blocks make no
        // pairs with one another.
        world.addCollisionObject(object, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }

    BulletWalk()
    {
        // Ghost objects get their overlap lists through this callback, so it must be in place
        // before the first ghost is added.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        Block(btVector3(0.0f, -0.5f, 0.0f), btVector3(200.0f, 1.0f, 200.0f));
        Block(btVector3(kWallX + 0.5f, 2.0f, 0.0f), btVector3(1.0f, 4.0f, 200.0f));
        for (int i = 0; i < kStepBlocks; ++i)
        {
            float x = 0.0f, z = 0.0f;
            StepBlock(i, x, z);
            Block(btVector3(x, 0.1f, z), btVector3(1.5f, 0.2f, 1.5f));
        }
        for (int i = 0; i < kWalkers; ++i)
        {
            auto* ghost = new btPairCachingGhostObject();
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(WalkerX(i), kStandingY, WalkerZ(i)));
            ghost->setWorldTransform(pose);
            ghost->setCollisionShape(&capsule);
            ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
            // Walkers pair with static and default objects but not with the character group, so
            // they do not block one another.
            world.addCollisionObject(ghost, btBroadphaseProxy::CharacterFilter,
                                     btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
            // The step height of 0.3 m exceeds the blocks' 0.2 m, so the walkers can climb them.
            auto* controller =
                new btKinematicCharacterController(ghost, &capsule, 0.3f, btVector3(0.0f, 1.0f, 0.0f));
            controller->setGravity(btVector3(0.0f, kGravity, 0.0f));
            controller->setMaxSlope(btRadians(45.0f));
            // Bullet takes this as the displacement per step, not as a speed: 3 * 0.02 = 0.06 m.
            controller->setWalkDirection(btVector3(kDirectionX, 0.0f, kDirectionZ) * (kSpeed * kFixedStep));
            world.addAction(controller);
            ghosts.push_back(ghost);
            controllers.push_back(controller);
        }
    }
    // Controllers go before the ghosts they move, and ghosts and static objects before the shapes
    // they use. The world and the shared capsule are members, so they outlive this body.
    ~BulletWalk()
    {
        for (btKinematicCharacterController* controller : controllers)
        {
            world.removeAction(controller);
            delete controller;
        }
        for (btPairCachingGhostObject* ghost : ghosts)
        {
            world.removeCollisionObject(ghost);
            delete ghost;
        }
        for (btCollisionObject* object : statics)
        {
            world.removeCollisionObject(object);
            delete object;
        }
        for (btCollisionShape* shape : shapes)
            delete shape;
    }

    float MeanX() const
    {
        float sum = 0.0f;
        for (const btPairCachingGhostObject* ghost : ghosts)
            sum += ghost->getWorldTransform().getOrigin().x();
        return sum / float(ghosts.size());
    }
};

void BM_BulletKinematicController_Walkers(benchmark::State& state)
{
    // Switched before the first world is made and back after the last is deleted, so a world's
    // memory is freed under the same routing it was allocated with.
    physkit::RouteBulletMemoryToFoundation(false);
    float meanX = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        // On the heap, so that delete can tear the world down while the timer is paused.
        auto* walk = new BulletWalk();
        state.ResumeTiming();
        // With a substep limit of 0, Bullet makes one step of exactly kFixedStep per call instead
        // of saving up time; the controllers run as actions inside it.
        for (int step = 0; step < kSteps; ++step)
            walk->world.stepSimulation(kFixedStep, 0, kFixedStep);
        state.PauseTiming();
        meanX = walk->MeanX();
        delete walk;
        state.ResumeTiming();
    }
    physkit::RouteBulletMemoryToFoundation(true);
    state.counters["meanX"] = meanX;
    state.SetItemsProcessed(state.iterations() * kSteps * kWalkers);
}
BENCHMARK(BM_BulletKinematicController_Walkers)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
