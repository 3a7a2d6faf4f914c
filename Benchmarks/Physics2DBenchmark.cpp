// 2D physics through the 2D physics manager against the same work written directly on Box2D:
// - 1,000 dynamic boxes falling onto a static ground box for 300 fixed steps: box colliders on
//   rigid bodies stepped by the manager (with its write-back into the transforms and the contact
//   listener's reports) against a raw b2World of the same bodies stepped with the same iterations;
// - 100,000 point overlaps against 500 static boxes: the manager's OverlapPoint against
//   b2World::QueryAABB with a degenerate box and b2Shape::TestPoint, as a Box2D user writes it,
//   stopping at the first fixture at the point or visiting all of them for the lowest depth.
// Each iteration of the step benchmarks builds its scene afresh outside the timed part.
#include <benchmark/benchmark.h>
#include <vector>
#include <box2d/box2d.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
constexpr int kBoxes = 1000;
constexpr int kColumns = 40;
constexpr int kSteps = 300;
constexpr float kFixedStep = 0.02f;
constexpr int kStaticBoxes = 500;
constexpr int kQueries = 100000;

float BoxX(int i)
{
    return (float(i % kColumns) - kColumns * 0.5f) * 1.5f;
}
float BoxY(int i)
{
    return 1.0f + float(i / kColumns) * 1.5f;
}
// Static boxes of the query scene: a 25 x 20 grid of unit boxes, 2 units apart.
float StaticX(int i)
{
    return float(i % 25) * 2.0f;
}
float StaticY(int i)
{
    return float(i / 25) * 2.0f;
}
// The query points cycle over a 50 x 40 area: about one in four lands inside a box.
b2Vec2 QueryPoint(int i)
{
    return b2Vec2(float((i * 7) % 500) * 0.1f - 0.5f, float((i * 13) % 400) * 0.1f - 0.5f);
}

struct EngineScene
{
    TimeManager* time = nullptr;
    Physics2DSettings* settings = nullptr;
    std::vector<int32_t> objects;

    void Begin()
    {
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->SetFixedDeltaTime(kFixedStep);
        time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
        settings->AwakeFromLoad(0);
    }

    GameObject& Box(const Vector3f& position, const Vector2f& size, bool dynamic)
    {
        GameObject* box = CreateGameObject("Box", "Transform", nullptr);
        SetPosition(*box->GetTransform(), position);
        if (dynamic)
            AddComponentUnchecked(*box, ClassID::Rigidbody2D);
        static_cast<BoxCollider2D*>(AddComponentUnchecked(*box, ClassID::BoxCollider2D))->SetSize(size);
        objects.push_back(box->GetInstanceID());
        return *box;
    }

    void End()
    {
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        objects.clear();
        Physics2DWorld::RecreateIfEmpty();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        DestroyObjectImmediate(settings);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
    }
};

void BM_Physics2DManager_FallingBoxes(benchmark::State& state)
{
    SetIsWorldPlaying(true);
    float lastHeight = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        EngineScene scene;
        scene.Begin();
        scene.Box(Vector3f(0, -0.5f, 0), Vector2f(200, 1), false);
        for (int i = 0; i < kBoxes; ++i)
            scene.Box(Vector3f(BoxX(i), BoxY(i), 0), Vector2f(1, 1), true);
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            GetPhysics2DManager()->FixedUpdate();
        state.PauseTiming();
        lastHeight = LiveObjectOfID<GameObject>(scene.objects.back())->GetTransform()->GetPosition().y;
        scene.End();
        state.ResumeTiming();
    }
    state.counters["topBoxY"] = lastHeight;
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Physics2DManager_FallingBoxes)->Unit(benchmark::kMillisecond);

void BM_Box2D_FallingBoxes(benchmark::State& state)
{
    float lastHeight = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* world = new b2World(b2Vec2(0.0f, -9.81f));
        b2BodyDef groundDefinition;
        groundDefinition.position.Set(0.0f, -0.5f);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(100.0f, 0.5f);
        world->CreateBody(&groundDefinition)->CreateFixture(&groundShape, 0.0f);
        b2PolygonShape boxShape;
        boxShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef boxFixture;
        boxFixture.shape = &boxShape;
        boxFixture.density = 1.0f;
        boxFixture.friction = 0.4f;
        b2Body* last = nullptr;
        for (int i = 0; i < kBoxes; ++i)
        {
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position.Set(BoxX(i), BoxY(i));
            definition.angularDamping = 0.05f;
            last = world->CreateBody(&definition);
            last->CreateFixture(&boxFixture);
        }
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world->Step(kFixedStep, 8, 3);
        state.PauseTiming();
        lastHeight = last->GetPosition().y;
        delete world;
        state.ResumeTiming();
    }
    state.counters["topBoxY"] = lastHeight;
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Box2D_FallingBoxes)->Unit(benchmark::kMillisecond);

void BM_Physics2DManager_OverlapPoint(benchmark::State& state)
{
    EngineScene scene;
    scene.Begin();
    for (int i = 0; i < kStaticBoxes; ++i)
        scene.Box(Vector3f(StaticX(i), StaticY(i), 0), Vector2f(1, 1), false);
    Physics2DManager& manager = *GetPhysics2DManager();
    int64_t found = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            const b2Vec2 p = QueryPoint(i);
            found += manager.OverlapPoint(Vector2f(p.x, p.y), -1, -INFINITY, INFINITY, nullptr) != nullptr;
        }
    }
    scene.End();
    state.counters["hitsPerRun"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_Physics2DManager_OverlapPoint)->Unit(benchmark::kMillisecond);

// Stops at the first fixture that holds the point (any one will do), or, with `all` set, visits
// every fixture at the point and keeps the one of lowest depth (the answer OverlapPoint gives).
class FixtureAtPoint : public b2QueryCallback
{
public:
    b2Vec2 point;
    bool all = false;
    b2Fixture* found = nullptr;
    float foundDepth = 0.0f;
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->TestPoint(point))
            return true;
        // The density stands in for the depth a Box2D user keeps beside the fixture.
        const float depth = fixture->GetDensity();
        if (found == nullptr || depth < foundDepth)
        {
            found = fixture;
            foundDepth = depth;
        }
        return all;
    }
};

void BM_Box2D_QueryAABBTestPoint(benchmark::State& state)
{
    const bool all = state.range(0) != 0;
    auto* world = new b2World(b2Vec2(0.0f, -9.81f));
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kStaticBoxes; ++i)
    {
        b2BodyDef definition;
        definition.position.Set(StaticX(i), StaticY(i));
        world->CreateBody(&definition)->CreateFixture(&shape, 0.0f);
    }
    int64_t found = 0;
    FixtureAtPoint callback;
    callback.all = all;
    for (auto _ : state)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            callback.point = QueryPoint(i);
            callback.found = nullptr;
            b2AABB box;
            box.lowerBound = box.upperBound = callback.point;
            world->QueryAABB(&callback, box);
            found += callback.found != nullptr;
        }
    }
    delete world;
    state.counters["hitsPerRun"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
// 0: the first fixture at the point; 1: every fixture at the point, the lowest depth kept.
BENCHMARK(BM_Box2D_QueryAABBTestPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
