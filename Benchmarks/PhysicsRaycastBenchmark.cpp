// 10,000 rays into a scene of 1,000 static boxes (a 10 x 10 x 10 grid): through the native path of
// Physics.Raycast (the physics module interface's Raycast that the internal call runs: the
// direction normalised, the manager's closest hit with the layer mask, trigger rule and cast
// filter over the physics kit) against the same scene built directly in Bullet, cast with
// btCollisionWorld::rayTest and its closest-hit callback, as a user of Bullet would: the boxes as
// static rigid bodies of a dynamics world (the peer of the same object kinds), and as bare
// collision objects of a collision-only world. A third row casts straight into the kit (no
// engine filter). All answer the same hits (counter "hits"). The peers run on the system
// allocator.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include <btBulletCollisionCommon.h>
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
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kGrid = 10;
constexpr int kRays = 10000;
constexpr float kSpacing = 4.0f;
constexpr float kReach = 200.0f;

Vector3f BoxCentre(int i)
{
    return Vector3f((float(i % kGrid) - kGrid * 0.5f) * kSpacing,
                    (float(i / (kGrid * kGrid)) - kGrid * 0.5f) * kSpacing,
                    (float((i / kGrid) % kGrid) - kGrid * 0.5f) * kSpacing);
}

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

// Rays from a sphere of radius 60 around the grid towards points inside it (a fixed sequence).
std::vector<Ray> MakeRays()
{
    std::vector<Ray> rays;
    uint32_t seed = 12345;
    const auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kRays; ++i)
    {
        const float z = 2.0f * next() - 1.0f;
        const float a = 6.2831853f * next();
        const float r = std::sqrt(1.0f - z * z);
        const Vector3f origin(60.0f * r * std::cos(a), 60.0f * z, 60.0f * r * std::sin(a));
        const Vector3f target((next() - 0.5f) * kGrid * kSpacing, (next() - 0.5f) * kGrid * kSpacing,
                              (next() - 0.5f) * kGrid * kSpacing);
        Vector3f direction = target - origin;
        direction = direction / Magnitude(direction);
        rays.push_back({origin, direction});
    }
    return rays;
}

struct EngineScene
{
    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
    std::vector<int32_t> objects;

    EngineScene()
    {
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        manager->AwakeFromLoad(0);
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i)
        {
            GameObject* box = CreateGameObject("Box", "Transform", nullptr);
            SetPosition(*box->GetTransform(), BoxCentre(i));
            AddComponentUnchecked(*box, ClassID::BoxCollider);
            objects.push_back(box->GetInstanceID());
        }
    }

    ~EngineScene()
    {
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectImmediate(manager);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
    }
};

void BM_PhysicsRaycast_Engine(benchmark::State& state)
{
    SetIsWorldPlaying(true);
    const std::vector<Ray> rays = MakeRays();
    EngineScene scene;
    IPhysics* physics = GetIPhysics();
    int64_t hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Ray& ray : rays)
        {
            PhysicsRay cast;
            cast.origin = ray.origin;
            cast.direction = ray.direction;
            PhysicsRaycastHit hit;
            hits += physics->Raycast(cast, kReach, hit, -1, 0) ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    SetIsWorldPlaying(false);
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsRaycast_Engine)->Unit(benchmark::kMillisecond);

// The same scene's rays straight into the physics kit, without the engine's filter: what the
// engine's own part costs.
void BM_PhysicsRaycast_KitOnly(benchmark::State& state)
{
    SetIsWorldPlaying(true);
    const std::vector<Ray> rays = MakeRays();
    EngineScene scene;
    const physkit::Scene* kitScene = GetPhysicsScene();
    int64_t hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const Ray& ray : rays)
        {
            physkit::RaycastHit hit;
            hits +=
                kitScene->raycast(physkit::Vec3(ray.origin.x, ray.origin.y, ray.origin.z),
                                  physkit::Vec3(ray.direction.x, ray.direction.y, ray.direction.z), kReach,
                                  hit, physkit::eHIT_POSITION | physkit::eHIT_NORMAL, physkit::FilterData(),
                                  physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC, nullptr)
                    ? 1
                    : 0;
            benchmark::DoNotOptimize(hit);
        }
    }
    SetIsWorldPlaying(false);
    state.counters["hits"] = double(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_PhysicsRaycast_KitOnly)->Unit(benchmark::kMillisecond);

// The Bullet peers: the boxes as static rigid bodies of a dynamics world (what a Bullet game's static
// level geometry is, and what the kit makes of static colliders), or as bare collision objects of
// a collision-only world.
struct BulletScene
{
    explicit BulletScene(bool rigidBodies)
    {
        world = rigidBodies ? new btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration)
                            : new btCollisionWorld(&dispatcher, &broadphase, &configuration);
        for (int i = 0; i < kGrid * kGrid * kGrid; ++i)
        {
            const Vector3f c = BoxCentre(i);
            btTransform pose = btTransform::getIdentity();
            pose.setOrigin(btVector3(c.x, c.y, c.z));
            if (rigidBodies)
            {
                btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &boxShape);
                info.m_startWorldTransform = pose;
                auto* body = new btRigidBody(info);
                static_cast<btDiscreteDynamicsWorld*>(world)->addRigidBody(body);
                objects.push_back(body);
            }
            else
            {
                auto* object = new btCollisionObject();
                object->setCollisionShape(&boxShape);
                object->setWorldTransform(pose);
                world->addCollisionObject(object);
                objects.push_back(object);
            }
        }
        world->updateAabbs();
    }
    ~BulletScene()
    {
        for (btCollisionObject* object : objects)
        {
            world->removeCollisionObject(object);
            delete object;
        }
        delete world;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btCollisionWorld* world = nullptr;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<btCollisionObject*> objects;
};

void RunBulletRays(benchmark::State& state, bool rigidBodies)
{
    physkit::RouteBulletMemoryToFoundation(false);
    const std::vector<Ray> rays = MakeRays();
    {
        BulletScene scene(rigidBodies);
        int64_t hits = 0;
        for (auto _ : state)
        {
            hits = 0;
            for (const Ray& ray : rays)
            {
                const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
                const btVector3 to =
                    from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kReach;
                btCollisionWorld::ClosestRayResultCallback callback(from, to);
                scene.world->rayTest(from, to, callback);
                hits += callback.hasHit() ? 1 : 0;
                benchmark::DoNotOptimize(callback.m_hitPointWorld);
            }
        }
        state.counters["hits"] = double(hits);
        state.SetItemsProcessed(state.iterations() * kRays);
    }
    physkit::RouteBulletMemoryToFoundation(true);
}

void BM_PhysicsRaycast_BulletStaticBodies(benchmark::State& state)
{
    RunBulletRays(state, true);
}
BENCHMARK(BM_PhysicsRaycast_BulletStaticBodies)->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycast_BulletCollisionObjects(benchmark::State& state)
{
    RunBulletRays(state, false);
}
BENCHMARK(BM_PhysicsRaycast_BulletCollisionObjects)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
