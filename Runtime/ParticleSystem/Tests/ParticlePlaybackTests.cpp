// Playback of a particle system in a running test engine: play restarts, stop behaviours, the
// fast-forward and its prewarm window, the culling with its catch-up, the sub-emitter lifetime
// walk, and the closed-form fast-forward against the stepped one.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "TestSupport/LogCapture.h"

namespace
{
constexpr const char* kPrecisionError =
    "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large "
    "value.";

void Constant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

// A curve through (0, from) and (1, to), times scalar 1.
void Line(MinMaxCurve& curve, float from, float to)
{
    curve.minMaxState = kMMCCurve;
    curve.scalar = 1.0f;
    curve.maxCurve = AnimationCurve();
    const float slope = to - from;
    curve.maxCurve.AddKey(KeyframeTpl<float>(0.0f, from, slope, slope));
    curve.maxCurve.AddKey(KeyframeTpl<float>(1.0f, to, slope, slope));
    curve.BuildOptimizedCurves();
}

// The lengths of the sub-steps run, with whether the system was emitting in each. The hook runs
// in the update jobs, where several systems step at once on the worker threads: each record is
// added under the lock.
std::vector<std::pair<float, bool>> s_Steps;
std::mutex s_StepsLock;
void RecordStep(const ParticleSystem& system, float h)
{
    const bool emitting = !const_cast<ParticleSystem&>(system).GetState().stopEmitting;
    std::lock_guard<std::mutex> lock(s_StepsLock);
    s_Steps.emplace_back(h, emitting);
}

class ParticlePlayback : public ParticleEngineTest
{
protected:
    void SetUp() override
    {
        ParticleEngineTest::SetUp();
        s_Steps.clear();
    }
    void TearDown() override
    {
        ParticleSystem::subStepHook = nullptr;
        ParticleEngineTest::TearDown();
    }
    // A system that emits `rate` particles a second of a fixed lifetime, no shape, no gravity.
    ParticleSystem& Emitter(float duration, float lifetime, bool looping, float rate = 10.0f)
    {
        ParticleSystem& system = MakeSystem();
        ParticleSystemSettings& settings = system.GetSettings();
        settings.lengthInSec = duration;
        settings.looping = looping;
        settings.playOnAwake = false;
        settings.autoRandomSeed = false;
        settings.randomSeed = 7;
        Constant(system.GetInitialModule().startLifetime, lifetime);
        Constant(system.GetInitialModule().startSpeed, 1.0f);
        Constant(system.GetInitialModule().gravityModifier, 0.0f);
        system.GetShapeModule().SetEnabled(false);
        Constant(system.GetEmissionModule().rateOverTime, rate);
        return system;
    }
    // Advances the game time in frames of a quarter second (a single long frame is clamped).
    void Advance(double seconds)
    {
        for (double done = 0.0; done < seconds - 1e-9; done += 0.25)
            Frame(0.25);
    }
    static float SumSteps(bool emitting)
    {
        float sum = 0.0f;
        for (const auto& [h, on] : s_Steps)
            if (on == emitting)
                sum += h;
        return sum;
    }
};

TEST_F(ParticlePlayback, PlayWhilePlayingRestartsWithANewSeedAndKeepsTheParticles)
{
    ParticleSystem& system = Emitter(5.0f, 5.0f, true);
    system.GetSettings().autoRandomSeed = true;
    system.Play();
    for (int i = 0; i < 20; ++i)
        StepParticlePhases(0.05);
    const int32_t seed = system.GetSettings().randomSeed;
    const size_t count = system.GetParticleCount();
    ASSERT_GT(count, 0u);
    ASSERT_GT(system.GetState().cycleTime, 0.5f);

    system.Play();
    EXPECT_NE(system.GetSettings().randomSeed, seed);
    EXPECT_EQ(system.GetState().cycleTime, 0.0f);
    EXPECT_EQ(system.GetState().loopCount, 0);
    EXPECT_EQ(system.GetParticleCount(), count);
    EXPECT_EQ(system.GetState().playState, kParticleSystemPlaying);
}

TEST_F(ParticlePlayback, PlayAfterSimulateResumesAtTheSimulatedTime)
{
    for (uint32_t flags : {0u, 3u})
    {
        ParticleSystem& system = Emitter(5.0f, 2.0f, true);
        system.Play();
        system.Simulate(1.5f, flags);
        EXPECT_EQ(system.GetState().playState, kParticleSystemPaused) << flags;
        EXPECT_FALSE(system.GetState().needsRestart) << flags;
        EXPECT_EQ(system.managerIndex, -1) << flags;
        const float cycle = system.GetState().cycleTime;
        EXPECT_NEAR(cycle, 1.5f, 0.03f) << flags;
        const size_t count = system.GetParticleCount();
        EXPECT_GT(count, 0u) << flags;

        system.Play();
        EXPECT_EQ(system.GetState().playState, kParticleSystemPlaying) << flags;
        EXPECT_EQ(system.GetState().cycleTime, cycle) << flags;
        EXPECT_EQ(system.GetParticleCount(), count) << flags;
        EXPECT_NE(system.managerIndex, -1) << flags;
    }
}

TEST_F(ParticlePlayback, StopBehavioursAndClear)
{
    ParticleSystem& empty = Emitter(5.0f, 2.0f, true);
    empty.Play();
    empty.Stop(1);
    EXPECT_EQ(empty.GetState().playState, kParticleSystemStopped);
    EXPECT_TRUE(empty.GetState().needsRestart);

    ParticleSystem& busy = Emitter(5.0f, 2.0f, true);
    busy.Play();
    for (int i = 0; i < 10; ++i)
        StepParticlePhases(0.05);
    ASSERT_GT(busy.GetParticleCount(), 0u);
    busy.Stop(1);
    EXPECT_EQ(busy.GetState().playState, kParticleSystemPlaying);
    EXPECT_TRUE(busy.GetState().stopEmitting);
    EXPECT_GT(busy.GetParticleCount(), 0u);
    // The particles live out their two seconds, then the system is stopped and leaves the list.
    for (int i = 0; i < 60; ++i)
        StepParticlePhases(0.05);
    EXPECT_EQ(busy.GetParticleCount(), 0u);
    EXPECT_EQ(busy.GetState().playState, kParticleSystemStopped);
    EXPECT_EQ(busy.managerIndex, -1);

    busy.Play();
    StepParticlePhases(0.5);
    ASSERT_GT(busy.GetParticleCount(), 0u);
    busy.Stop(0);
    EXPECT_EQ(busy.GetParticleCount(), 0u);
    EXPECT_EQ(busy.GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticlePlayback, SimulateRestartBeyondTheLastLifetimeLeavesANonLoopingSystemStopped)
{
    ParticleSystem& system = Emitter(2.0f, 1.0f, false);
    system.Play();
    system.Simulate(4.0f, 3);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_EQ(system.GetState().playState, kParticleSystemStopped);
    EXPECT_TRUE(system.GetState().needsRestart);
}

TEST_F(ParticlePlayback, PrewarmRunsOnlyForLoopingSystemsOverTheLongestLifetime)
{
    // Not looping: nothing happens (the settings' check would clear the flag; set it directly).
    ParticleSystem& once = Emitter(1.0f, 3.0f, false);
    once.GetSettings().prewarm = true;
    ParticleSystem::subStepHook = &RecordStep;
    once.Prewarm();
    EXPECT_TRUE(s_Steps.empty());
    EXPECT_EQ(once.GetParticleCount(), 0u);

    // Looping, duration 1 s, lifetime 3 s: a window of 3 s in fixed steps from cycle time 0 (-3 s
    // wrapped up to 0).
    ParticleSystem& loop = Emitter(1.0f, 3.0f, true);
    loop.GetSettings().prewarm = true;
    float window = -1.0f;
    ASSERT_TRUE(loop.PreparePrewarm(window, 0.0f));
    EXPECT_FLOAT_EQ(window, 3.0f);
    EXPECT_EQ(loop.GetState().cycleTime, 0.0f);

    // Played, it starts full at cycle time 0.
    s_Steps.clear();
    loop.Play();
    EXPECT_NEAR(SumSteps(true), 3.0f, 0.021f);
    EXPECT_EQ(loop.GetState().cycleTime, 0.0f);
    EXPECT_EQ(loop.GetState().playState, kParticleSystemPlaying);
    EXPECT_NEAR(float(loop.GetParticleCount()), 30.0f, 2.0f);
}

TEST_F(ParticlePlayback, ACulledLoopingSystemCatchesUpTheElapsedTimeModuloItsDuration)
{
    ParticleSystem& system = Emitter(2.0f, 1.0f, true);
    system.Play();
    StepParticlePhases(0.5);
    ASSERT_TRUE(system.GetState().canSimulateProcedurally);
    const float cycle = system.GetState().cycleTime;
    system.Cull();
    EXPECT_TRUE(system.GetState().culled);
    EXPECT_EQ(system.managerIndex, -1);
    Advance(10.0);
    // The culling happened 10 s ago to the bit (frame times carry rounding).
    system.GetState().cullTime = ParticleSystem::GameTime() - 10.0;
    ASSERT_EQ(ParticleSystem::GameTime() - system.GetState().cullTime, 10.0);
    ParticleSystem::subStepHook = &RecordStep;
    system.OnBecameVisible();
    // 10 mod 2 = 0: no step runs, and the system plays on in the list.
    EXPECT_TRUE(s_Steps.empty());
    EXPECT_EQ(system.GetState().cycleTime, cycle);
    EXPECT_FALSE(system.GetState().culled);
    EXPECT_EQ(system.GetState().playState, kParticleSystemPlaying);
    EXPECT_NE(system.managerIndex, -1);

    // Not looping, and the time since culling plus the cycle time past duration plus lifetime.
    ParticleSystem& once = Emitter(2.0f, 1.0f, false);
    once.Play();
    StepParticlePhases(0.5);
    once.Cull();
    Advance(10.0);
    once.OnBecameVisible();
    EXPECT_EQ(once.GetParticleCount(), 0u);
    EXPECT_EQ(once.GetState().playState, kParticleSystemStopped);
}

TEST_F(ParticlePlayback, ASystemStoppedWhileCulledCatchesUpInTwoParts)
{
    ParticleSystem& system = Emitter(10.0f, 3.0f, true);
    system.Play();
    for (int i = 0; i < 10; ++i)
        StepParticlePhases(0.05);
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.Cull();
    Advance(1.0);
    system.Stop(1);
    Advance(1.5);
    ParticleSystem::subStepHook = &RecordStep;
    system.OnBecameVisible();
    // Emitting for the second until the stop, then 1.5 s without emission.
    EXPECT_NEAR(SumSteps(true), 1.0f, 0.021f);
    EXPECT_NEAR(SumSteps(false), 1.5f, 0.021f);
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_GT(system.GetParticleCount(), 0u);
}

TEST_F(ParticlePlayback, SubEmitterLifetimeEndsLoopsOfSubEmitters)
{
    ParticleSystem& a = Emitter(1.0f, 1.0f, true);
    ParticleSystem& b = Emitter(1.0f, 2.0f, true);
    ParticleSystem& c = Emitter(1.0f, 4.0f, true);
    auto link = [](ParticleSystem& from, std::initializer_list<ParticleSystem*> to)
    {
        SubModule& module = from.GetSubModule();
        module.subEmitters.clear();
        for (ParticleSystem* target : to)
            module.subEmitters.push_back(SubEmitterData{target->GetInstanceID(), kSubEmitterDeath, 0});
        module.SetEnabled(true);
    };
    // A -> B -> A: the walk ends at A on the second visit.
    link(a, {&b});
    link(b, {&a});
    EXPECT_FLOAT_EQ(a.SubEmitterLifetime(1.0f), 3.0f);
    // A -> B -> C -> A, and A naming itself.
    link(a, {&a, &b});
    link(b, {&c});
    link(c, {&a});
    EXPECT_FLOAT_EQ(a.SubEmitterLifetime(1.0f), 7.0f);
    // The prewarm window takes the longest chain.
    a.GetSettings().prewarm = true;
    float window = 0.0f;
    ASSERT_TRUE(a.PreparePrewarm(window, 0.0f));
    EXPECT_FLOAT_EQ(window, 7.0f);
}

TEST_F(ParticlePlayback, AnInfiniteOrNaNDurationOrLifetimeClearsTheFastForwardWithThePrecisionError)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float duration, lifetime;
        bool looping, prewarm;
    };
    const Case cases[] = {
        {inf, 1.0f, true, false}, {nan, 1.0f, true, true}, {2.0f, inf, false, false},
        {2.0f, nan, true, false}, {2.0f, inf, true, true},  {1e9f, 1e9f, true, true},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = Emitter(2.0f, 1.0f, c.looping);
        system.GetSettings().lengthInSec = c.duration;
        system.GetSettings().prewarm = c.prewarm;
        Constant(system.GetInitialModule().startLifetime, c.lifetime);
        system.Play(false);
        LogCapture log;
        system.Simulate(1.0f, 3);
        EXPECT_TRUE(log.Contains(kPrecisionError)) << c.duration << " " << c.lifetime;
        EXPECT_EQ(system.GetParticleCount(), 0u) << c.duration << " " << c.lifetime;
        EXPECT_EQ(system.GetState().playState, kParticleSystemStopped) << c.duration << " " << c.lifetime;
    }
}

TEST_F(ParticlePlayback, ProceduralGravityMovesAStillParticleByHalfGTSquared)
{
    ParticleSystem& system = Emitter(5.0f, 5.0f, true);
    Constant(system.GetInitialModule().startSpeed, 0.0f);
    Constant(system.GetInitialModule().gravityModifier, 1.0f);
    ProceduralEmission record;
    record.cycleTime = 0.0f;
    record.age = 2.0f;
    record.count = 1;
    system.GetState().proceduralEmissions.push_back(record);
    LogCapture log;
    system.SimulateProcedural();
    ParticleArrays& p = system.GetParticles();
    ASSERT_EQ(p.GetParticleCount(), 1u);
    EXPECT_NEAR(p.position[1][0], -19.62f, 1e-4f);
    EXPECT_NEAR(p.velocity[1][0], -19.62f, 1e-4f);
    EXPECT_NEAR(p.position[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(p.agePercent[0], 40.0f, 1e-4f);
    EXPECT_TRUE(system.GetState().proceduralEmissions.empty());
}

TEST_F(ParticlePlayback, ProceduralRecordsAreClippedToTheParticleLimitAndOldOnesYieldNothing)
{
    ParticleSystem& system = Emitter(5.0f, 1.0f, true);
    system.GetInitialModule().maxNumParticles = 10;
    system.RecordProceduralEmission(0.1f, 0.02f, 6, 6);
    system.RecordProceduralEmission(0.2f, 0.02f, 6, 6);
    system.RecordProceduralEmission(0.3f, 0.02f, 6, 6);
    system.RecordProceduralEmission(0.3f, 0.02f, 0, 0);
    const auto& records = system.GetState().proceduralEmissions;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].count, 6u);
    EXPECT_EQ(records[1].count, 4u);
    EXPECT_EQ(records[1].spreadCount, 4u);

    // Older than every lifetime it can produce: no particle.
    system.GetState().proceduralEmissions[0].age = 5.0f;
    system.GetState().proceduralEmissions[1].age = 0.5f;
    system.SimulateProcedural();
    EXPECT_EQ(system.GetParticleCount(), 4u);
}

TEST_F(ParticlePlayback, ProceduralAndSteppedFastForwardsAgreeWithRotationVelocityAndForceCurves)
{
    time->SetFixedDeltaTime(0.001f);
    auto make = [&]() -> ParticleSystem&
    {
        ParticleSystem& system = Emitter(5.0f, 1.0f, false, 20.0f);
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.SetEnabled(true);
        Line(velocity.x, 0.0f, 1.0f);
        Constant(velocity.y, 0.0f);
        Constant(velocity.z, 0.5f);
        system.GetInitialModule().randomizeRotationDirection = 0.5f;
        RotationModule& rotation = system.GetRotationModule();
        rotation.SetEnabled(true);
        Line(rotation.curve, 0.5f, 2.0f);
        ForceModule& force = system.GetForceModule();
        force.SetEnabled(true);
        Constant(force.x, 0.0f);
        Line(force.y, -1.0f, 0.0f);
        Constant(force.z, 0.0f);
        return system;
    };
    ParticleSystem& procedural = make();
    ParticleSystem& stepped = make();
    ASSERT_TRUE(procedural.CanSimulateProcedurally());
    procedural.Play(false);
    ParticleSystem::subStepHook = &RecordStep;
    procedural.Simulate(3.0f, 3);
    ParticleSystem::subStepHook = nullptr;
    // The procedural window is the last lifetime and a step, in coarse steps of a backlog below 5 s.
    EXPECT_LT(SumSteps(true), 1.01f);
    stepped.Play(false);
    stepped.Simulate(3.0f, 1);

    auto particles = [](ParticleSystem& system)
    {
        // Age, then position and rotation about z.
        std::vector<std::pair<float, std::array<float, 4>>> out;
        ParticleArrays& p = system.GetParticles();
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            out.emplace_back(p.agePercent[i] * 0.01f / p.invStartLifetime[i],
                             std::array<float, 4>{p.position[0][i], p.position[1][i], p.position[2][i],
                                                  std::fabs(p.rotation[2][i])});
        std::sort(out.begin(), out.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        return out;
    };
    const auto a = particles(procedural);
    const auto b = particles(stepped);
    ASSERT_GT(a.size(), 15u);
    // The stepped particles sample every particle's path over its age (the two runs' emission
    // phases differ by the float rounding of their emission counters): each procedural particle
    // lies on the path between its two stepped neighbours in age (the rotation's sign is each
    // particle's own draw).
    size_t checked = 0;
    float worst = 0.0f;
    for (const auto& [age, position] : a)
    {
        auto above = std::lower_bound(b.begin(), b.end(), age,
                                      [](const auto& entry, float value) { return entry.first < value; });
        if (above == b.begin() || above == b.end())
            continue;
        const auto& below = *(above - 1);
        const float w = (age - below.first) / (above->first - below.first);
        ++checked;
        for (int axis = 0; axis < 4; ++axis)
        {
            const float expected = below.second[axis] + (above->second[axis] - below.second[axis]) * w;
            worst = std::max(worst, std::fabs(expected - position[axis]));
        }
    }
    EXPECT_GE(checked + 2, a.size());
    EXPECT_GE(a.size() + 1, b.size());
    EXPECT_GE(b.size() + 1, a.size());
    EXPECT_LT(worst, 1e-3f);
}
} // namespace
