// The particle update job's body for 100 systems of 1,000 particles under gravity alone (no
// emission, immortal particles), one frame of 1/60 s each, against the same integration written as
// a plain structure-of-arrays loop at -O3 (what a programmer without the particle core would write:
// gravity into the velocity, the animated velocity cleared, the age advanced and clamped, the
// position moved, dead particles swapped out). The engine's gravity is the physics manager's
// (0, -9.81, 0), the peer's the same; before timing, each side checks that one system of each,
// stepped 30 frames, ends with the same velocities and positions.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
// Both sides use these sizes, the step and the gravity, so a change here alters the engine's work
// and the plain loop's together.
constexpr int kSystems = 100;
constexpr size_t kParticles = 1000;
constexpr float kFrame = 1.0f / 60.0f;
const float kGravity[3] = {0.0f, -9.81f, 0.0f};
// Nothing here advances this value, so the time manager reads a fixed time; the length of a step
// comes from the kFrame passed to each call.
double s_Clock = 10.0;

double BenchmarkClock()
{
    return s_Clock;
}

void FillParticles(ParticleArrays& arrays, size_t n)
{
    size_t count = n, oldCount = 0;
    const size_t start = arrays.AddParticles(100000, count, oldCount);
    // The loop takes its range from start and count as they stand after AddParticles, which
    // receives count by reference. Particle 250 gets position 2.5 and velocity 1 on all three
    // axes. FillPlain must write the same values at the same indices, because SameResults compares
    // index by index.
    for (size_t i = start; i < start + count; ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            arrays.position[a][i] = float(i) * 0.01f;
            arrays.velocity[a][i] = 1.0f;
            arrays.animatedVelocity[a][i] = 0.0f;
        }
        arrays.agePercent[i] = 0.0f;
        // A zero inverse lifetime is what makes a particle immortal: the age step dt * 100 * 0 is
        // 0, so the age stays at 0 and the particle count holds through the timed loop.
        arrays.invStartLifetime[i] = 0.0f;
        arrays.randomSeed[i] = uint32_t(i);
    }
    arrays.CompactNewBlock(start, oldCount, count);
}

// Only one of these may live at a time: the constructor fills the shared manager slots and the
// clock, and the destructor clears them, which would pull the managers from under a second scene.
class GravityScene
{
public:
    explicit GravityScene(int systems = kSystems)
    {
        TimeManager::SetClock(&BenchmarkClock);
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->Reset();
        m_Time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
        // The gravity the systems fall under.
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(0);
        // Taken from the same array that StepPlain is given, so the two sides cannot drift apart
        // in their gravity.
        m_Physics->SetGravity(Vector3f(kGravity[0], kGravity[1], kGravity[2]));
        SetIsWorldPlaying(true);
        for (int i = 0; i < systems; ++i)
        {
            GameObject* gameObject = CreateGameObject("Effect", "Transform", nullptr);
            m_Objects.push_back(gameObject->GetInstanceID());
            auto* system = static_cast<ParticleSystem*>(
                AddComponentWithDependencies(*gameObject, ClassID::ParticleSystem));
            system->GetEmissionModule().SetEnabled(false);
            MinMaxCurve& gravity = system->GetInitialModule().gravityModifier;
            // A constant multiplier of 1 applies the full gravity. The state and scalar are set
            // before BuildOptimizedCurves, which works from them.
            gravity.minMaxState = kMMCScalar;
            gravity.scalar = 1.0f;
            gravity.BuildOptimizedCurves();
            system->GetSettings().moveWithTransform = 1;
            FillParticles(system->GetParticles(), kParticles);
            // Done once per system while the scene is built, so the timed loop holds Update alone.
            system->PrepareUpdate(kFrame);
            m_Systems.push_back(system);
        }
    }
    ~GravityScene()
    {
        // The objects go first, while both managers are still in the context. They are looked up
        // by ID, so one that is already gone is skipped. Each manager's slot is then cleared
        // before the manager is destroyed, so the context never holds a dangling pointer.
        for (int32_t id : m_Objects)
            if (Object* object = LiveObjectOfID<Object>(id))
                DestroyObjectImmediate(object);
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectImmediate(m_Physics);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(m_Time);
        TimeManager::SetClock(nullptr);
    }

    const std::vector<ParticleSystem*>& Systems() const { return m_Systems; }

private:
    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Physics = nullptr;
    std::vector<int32_t> m_Objects;
    // Borrowed pointers: the components belong to the game objects in m_Objects and are valid only
    // until those are destroyed.
    std::vector<ParticleSystem*> m_Systems;
};

bool SameResults(benchmark::State& state);

void ParticleCoreUpdate(benchmark::State& state)
{
    // The check's own scene is destroyed before it returns, so the scene below is built with the
    // slots free. On a difference the error is already set on the state, and the timed loop is not
    // entered.
    if (!SameResults(state))
        return;
    GravityScene scene;
    // The particles are not reset between iterations; they keep falling, and the work stays equal
    // because none are born or die.
    for (auto _ : state)
    {
        for (ParticleSystem* system : scene.Systems())
            system->Update(kFrame, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * int64_t(kParticles));
}

// One system's particles as plain vectors.
struct PlainParticles
{
    // Index i in every vector is the same particle, and only the first count entries are live.
    std::vector<float> position[3], velocity[3], animated[3], age, inverseLifetime;
    size_t count = 0;
};

// The attribute asks GCC for -O3 on this function whatever level the rest of the program is built
// at.
__attribute__((optimize("O3"))) void StepPlain(PlainParticles& p, const float gravity[3], float dt)
{
    const size_t n = p.count;
    for (int a = 0; a < 3; ++a)
    {
        float* velocity = p.velocity[a].data();
        float* animated = p.animated[a].data();
        // For y this is -9.81 / 60 = -0.1635 a frame. The velocity changes before the position
        // moves, so a particle starting at 1 moves by 0.8365 / 60 in its first frame, not 1 / 60.
        const float dv = gravity[a] * dt;
        for (size_t i = 0; i < n; ++i)
        {
            velocity[i] += dv;
            animated[i] = 0.0f;
        }
    }
    float* age = p.age.data();
    const float* inverse = p.inverseLifetime.data();
    // Age is a percentage of the lifetime: for 5 s the inverse is 0.2 and a frame adds about
    // 0.333. The cap is the next float above 100, so an expired particle still passes the > 100
    // test below; a cap of exactly 100 would keep it alive forever.
    for (size_t i = 0; i < n; ++i)
        age[i] = std::min(age[i] + dt * 100.0f * inverse[i], 100.00000762939453f);
    for (int a = 0; a < 3; ++a)
    {
        float* position = p.position[a].data();
        const float* velocity = p.velocity[a].data();
        const float* animated = p.animated[a].data();
        for (size_t i = 0; i < n; ++i)
            position[i] += (velocity[i] + animated[i]) * dt;
    }
    size_t live = n;
    for (size_t i = 0; i < live;)
    {
        if (age[i] > 100.0f)
        {
            // The last live particle fills the gap and i stays put, so the moved particle is
            // tested too. With 4 live and particle 1 dead, particle 3 is copied to 1 and 1 is
            // tested again. This does not keep the particles in order.
            --live;
            for (int a = 0; a < 3; ++a)
            {
                p.position[a][i] = p.position[a][live];
                p.velocity[a][i] = p.velocity[a][live];
                p.animated[a][i] = p.animated[a][live];
            }
            age[i] = age[live];
            p.inverseLifetime[i] = p.inverseLifetime[live];
        }
        else
            ++i;
    }
    // The vectors keep their size; only the count shrinks.
    p.count = live;
}

// The particles FillParticles gives an engine system.
void FillPlain(PlainParticles& p)
{
    for (int a = 0; a < 3; ++a)
    {
        p.position[a].resize(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
            p.position[a][i] = float(i) * 0.01f;
        p.velocity[a].assign(kParticles, 1.0f);
        p.animated[a].assign(kParticles, 0.0f);
    }
    p.age.assign(kParticles, 0.0f);
    p.inverseLifetime.assign(kParticles, 0.0f);
    p.count = kParticles;
}

// One system of each side stepped 30 frames: the same particles, velocities and positions (to a
// float rounding's difference), else the benchmark is skipped with the two results.
bool SameResults(benchmark::State& state)
{
    // Half a second of falling: the y velocity goes from 1 to about -3.905.
    constexpr int kFrames = 30;
    GravityScene scene(1);
    ParticleSystem& system = *scene.Systems()[0];
    PlainParticles plain;
    FillPlain(plain);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        system.Update(kFrame, 0, 0);
        StepPlain(plain, kGravity, kFrame);
    }
    ParticleArrays& engine = system.GetParticles();
    std::string difference;
    // Unequal counts fill the string, which also keeps the loop below from indexing the engine's
    // arrays with the plain side's count.
    if (engine.GetParticleCount() != plain.count)
        difference = "particle counts " + std::to_string(engine.GetParticleCount()) + " and " + std::to_string(plain.count);
    for (size_t i = 0; difference.empty() && i < plain.count; ++i)
        for (int a = 0; a < 3 && difference.empty(); ++a)
        {
            // The sums are compared, so how a side splits its speed between the two arrays does
            // not matter.
            const float velocity = engine.velocity[a][i] + engine.animatedVelocity[a][i];
            const float plainVelocity = plain.velocity[a][i] + plain.animated[a][i];
            // The velocity tolerance is absolute, while the position's grows with distance: at
            // 10.49 it is about 0.00115.
            if (std::fabs(velocity - plainVelocity) > 1e-4f ||
                std::fabs(engine.position[a][i] - plain.position[a][i]) > 1e-4f * (1.0f + std::fabs(plain.position[a][i])))
                difference = "particle " + std::to_string(i) + " axis " + std::to_string(a) + ": velocity " +
                             std::to_string(velocity) + " against " + std::to_string(plainVelocity) + ", position " +
                             std::to_string(engine.position[a][i]) + " against " + std::to_string(plain.position[a][i]);
        }
    if (difference.empty())
        return true;
    state.SkipWithError(("the engine and the plain loop differ after 30 frames: " + difference).c_str());
    return false;
}

void PlainStructureOfArrays(benchmark::State& state)
{
    // Repeated here so that the check also holds when this benchmark is run alone.
    if (!SameResults(state))
        return;
    // Each system has its own vectors, as each engine system has its own arrays, instead of one
    // block of 100,000 particles.
    std::vector<PlainParticles> systems(kSystems);
    for (PlainParticles& p : systems)
        FillPlain(p);
    for (auto _ : state)
    {
        for (PlainParticles& p : systems)
            StepPlain(p, kGravity, kFrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * int64_t(kParticles));
}
} // namespace

// The time reported for an iteration is one frame of all 100 systems, not of one system.
BENCHMARK(ParticleCoreUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainStructureOfArrays)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
