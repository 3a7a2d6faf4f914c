// The update of a particle system: the update step's sub-steps, start delay and cycle ends, the
// main-thread preparation (rigidbody velocity, sub-emitter records and request room), birth with
// its catch-up, the simulation step, sub-emitter requests and the module helpers.
#include <gtest/gtest.h>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/FakePhysics.h"

// --- Rigidbodies for the preparation: classes under the engine's persistent ids of the two bodies,
// and physics modules that answer their velocity and kinematic flag.
class ParticleTestBody3D : public Vexel::Component
{
    // Pairs with SK_IMPLEMENT_OBJECT_SERIALIZE further down, which needs the Transfer template
    // defined above it in this source.
    SK_DECLARE_OBJECT_CLASS(ParticleTestBody3D, Vexel::Component)
public:
    ParticleTestBody3D(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    // Set directly by the body velocity test after the component is added; BodyPhysics reads it
    // back when the preparation asks for the velocity.
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    bool kinematic = false;
};

// The 2D counterpart, read by BodyPhysics2D. Its velocity has two components, so the emitter state
// is expected to show it with z = 0.
class ParticleTestBody2D : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(ParticleTestBody2D, Vexel::Component)
public:
    ParticleTestBody2D(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    Vector2f velocity{0.0f, 0.0f};
    bool kinematic = false;
};

// Passes straight on to the base class. Velocity and the kinematic flag are left out, so they do
// not survive a serialization round trip; tests set them on the live component.
template <class TransferFunction> void ParticleTestBody3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleTestBody3D)
template <class TransferFunction> void ParticleTestBody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleTestBody2D)

namespace
{
// Handed to the fixture through registerClasses. The two numbers must stay equal to those given to
// AddComponentUnchecked in the body velocity test, because its result is cast to these types with
// static_cast and no type check.
void RegisterBodies()
{
    RegisterObjectClass<ParticleTestBody3D>(54);
    RegisterObjectClass<ParticleTestBody2D>(50);
}

// Answers velocity and kinematic queries from the fields of ParticleTestBody3D. The Is test comes
// before each static_cast, so an object of another class reads as zero velocity and not kinematic
// instead of being misread.
class BodyPhysics : public FakePhysics
{
public:
    Vector3f GetRigidbodyVelocity(Object& body) override
    {
        return body.Is<ParticleTestBody3D>() ? static_cast<ParticleTestBody3D&>(body).velocity : Vector3f();
    }
    bool IsRigidbodyKinematic(Object& body) override
    {
        return body.Is<ParticleTestBody3D>() && static_cast<ParticleTestBody3D&>(body).kinematic;
    }
};

// Implements the whole 2D interface so that it can be instantiated, but just the two rigidbody
// queries at the end carry answers. The ray and overlap queries report no hit, and the setters do
// nothing.
class BodyPhysics2D : public IPhysics2D
{
public:
    int32_t Raycast(const Vector2f&, const Vector2f&, float, int32_t, float, float,
                    PhysicsRaycastHit2D&) override
    {
        return 0;
    }
    bool GetRayIntersectionAll(const Vector3f&, const Vector3f&, float, int32_t,
                               dynamic_array<PhysicsRaycastHit2D>&) override
    {
        return false;
    }
    int32_t GetRayIntersection(const Vector3f&, const Vector3f&, float, int32_t,
                               PhysicsRaycastHit2D&) override
    {
        return 0;
    }
    GameObject* HitToGameObject(const PhysicsRaycastHit2D&) override { return nullptr; }
    Object* OverlapPoint(const Vector2f&, int32_t, float, float) override { return nullptr; }
    void OverlapPointAll(const Vector2f&, int32_t, float, float, dynamic_array<Object*>&) override {}
    void SetIsTrigger(Object&, bool) override {}
    void SetOffset(Object&, const Vector2f&) override {}
    void SetSize(Object&, const Vector2f&) override {}
    Vector2f GetRigidbody2DVelocity(Object& body) override
    {
        return body.Is<ParticleTestBody2D>() ? static_cast<ParticleTestBody2D&>(body).velocity : Vector2f();
    }
    bool IsRigidbody2DKinematic(Object& body) override
    {
        return body.Is<ParticleTestBody2D>() && static_cast<ParticleTestBody2D&>(body).kinematic;
    }
    // As a member, this ties the physics2D entry to the lifetime of the object: declaring a
    // BodyPhysics2D in a test is enough to put it in place, with no separate call.
    ScopedEngineService<IPhysics2D*> slot{&EngineServices::physics2D, this};
};

// The sub-steps of the updates run directly on the main thread.
std::vector<float> s_Steps;
// Has the signature of ParticleSystem::subStepHook and appends the length of each sub-step. The
// vector has no lock, so the hook suits updates driven by Step on the main thread, not ones run as
// jobs.
void RecordStep(const ParticleSystem&, float h)
{
    s_Steps.push_back(h);
}

// Makes the curve a plain constant. BuildOptimizedCurves comes last so that it sees the new state
// and scalar; the same order is needed wherever a test edits a curve by hand.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

// Stores the pair as one scale and two relative curves: the scalar holds high, the lower curve low
// / high and the upper curve 1. For 0.5 and 1.5 the scalar is 1.5 and the lower curve 0.3333,
// giving 0.5 and 1.5 when multiplied. High must not be zero, since it is the divisor.
void SetTwoConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    curve.scalar = high;
    // Fresh curves drop keys from an earlier setting, so the AddKey calls below leave exactly two
    // keys in each curve.
    curve.minCurve = AnimationCurve();
    curve.maxCurve = AnimationCurve();
    // Equal values at times 0 and 1 express a constant in curve form.
    curve.minCurve.AddKey(KeyframeTpl<float>(0.0f, low / high));
    curve.minCurve.AddKey(KeyframeTpl<float>(1.0f, low / high));
    curve.maxCurve.AddKey(KeyframeTpl<float>(0.0f, 1.0f));
    curve.maxCurve.AddKey(KeyframeTpl<float>(1.0f, 1.0f));
    curve.BuildOptimizedCurves();
}

// Reads in binary mode, so line endings are compared as stored. A file that cannot be opened gives
// an empty string, and the comparison then fails against a non-empty log rather than stopping the
// run.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares a run's log with its checked-in form; PARTICLE_WRITE_EXPECTED=1 writes it instead.
void ExpectLogEqualsFile(const std::string& log, const char* name)
{
    const std::string path = std::string(PARTICLE_TEST_DATA) + "/" + name;
    // Looks at the first character of the variable alone, so unset, empty or "0" all lead to the
    // comparison. In writing mode the function returns before any expectation, so such a run
    // proves nothing about the log.
    if (const char* write = std::getenv("PARTICLE_WRITE_EXPECTED"); write != nullptr && write[0] == '1')
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the return.
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    EXPECT_EQ(log, ReadFile(path)) << "expected log " << path;
}

// Base of the update tests: registers the test bodies, builds systems that stay silent unless a
// test wakes them, and drives single updates without the job system. Tests that need the scheduled
// phases call StepParticlePhases instead.
class ParticleUpdateTest : public ParticleEngineTest
{
protected:
    // Set in the constructor because the test framework constructs the fixture before it calls
    // SetUp, so the pointer is in place by the time set-up runs.
    ParticleUpdateTest() { registerClasses = &RegisterBodies; }
    void TearDown() override
    {
        // The hook and the recorded steps are static and outlive the fixture. Clearing them here
        // keeps a test that ends early from recording into the next one. The base tear-down runs
        // last.
        ParticleSystem::subStepHook = nullptr;
        s_Steps.clear();
        ParticleEngineTest::TearDown();
    }

    // A playing system that emits nothing, with a fixed seed.
    ParticleSystem& MakeQuietSystem(const char* name = "Quiet", uint32_t seed = 7)
    {
        ParticleSystem& system = MakeSystem(name);
        system.GetEmissionModule().SetEnabled(false);
        // New particles start at the emitter along its z axis (the shape tests place them).
        system.GetShapeModule().SetEnabled(false);
        // Restarted after the modules are switched off, so play begins from the given seed with
        // emission already disabled.
        Restart(system, seed);
        return system;
    }

    // Puts a system back to the start of play with known random numbers. The automatic seed is
    // turned off and the initial module is reset with the same seed before Play, so two runs with
    // equal settings and seed can be compared.
    static void Restart(ParticleSystem& system, uint32_t seed)
    {
        system.Stop(0);
        system.GetSettings().randomSeed = int32_t(seed);
        system.GetSettings().autoRandomSeed = false;
        system.GetInitialModule().ResetRandom(seed);
        system.Play();
    }

    // One update on the main thread (no job in flight).
    static void Step(ParticleSystem& system, float dt, int32_t flags = 0)
    {
        // Both halves get the same dt and flags, preparation first because it gathers what the
        // update reads, such as body velocity. FinishUpdate is not called here: tests that need
        // the sub-emitter requests carried out call the phases themselves.
        system.PrepareUpdate(dt, flags);
        system.Update(dt, flags, 0);
    }

    // Adds the child as a target and enables the module. The entry holds the child's instance ID
    // rather than a pointer, so a target that has been destroyed can be recognised by a failed
    // lookup.
    static void AddSubEmitter(ParticleSystem& parent, ParticleSystem& child, int32_t type,
                              int32_t properties = 0)
    {
        SubModule& sub = parent.GetSubModule();
        sub.SetEnabled(true);
        // A list made of a single entry with ID 0 names no target. Removing it lets the first real
        // target take index 0, and leaves lists that already hold targets untouched.
        if (sub.subEmitters.size() == 1 && sub.subEmitters[0].emitter == 0)
            sub.subEmitters.clear();
        sub.subEmitters.push_back(SubEmitterData{child.GetInstanceID(), type, properties});
    }
};
} // namespace

// --- Update step ---------------------------------------------------------------------------------

TEST_F(ParticleUpdateTest, UpdateStepEdgeCases)
{
    // One row of the table: setup runs on a quiet system that is already playing, each value in
    // frames is the dt of one update, and check sees the state straight after that update.
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&, TimeManager&)> setup;
        std::vector<float> frames;
        int32_t flags;
        // Called after every frame with the frame's index and its sub-steps.
        std::function<void(ParticleSystem&, size_t, const std::vector<float>&)> check;
    };
    // An unlikely bounds value. If it is still there after the frame, no bounds update ran;
    // computed bounds would overwrite it.
    const Vector3f sentinel(7.0f, 7.0f, 7.0f);
    const std::vector<Case> cases = {
        {"speed 0 does not advance",
         [&](ParticleSystem& s, TimeManager&)
         {
             // At speed 0 the scaled frame time is 0, so no sub-step may run and neither the cycle
             // nor the backlog may move.
             s.GetSettings().simulationSpeed = 0.0f;
             s.GetState().boundsMin = s.GetState().boundsMax = sentinel;
         },
         {0.05f},
         0,
         [&](ParticleSystem& s, size_t, const std::vector<float>& steps)
         {
             EXPECT_TRUE(steps.empty());
             EXPECT_EQ(s.GetState().cycleTime, 0.0f);
             EXPECT_EQ(s.GetState().accumulatedTime, 0.0f);
             EXPECT_EQ(s.GetState().boundsMax, sentinel) << "no bounds update";
         }},
        {"negative speed does not advance",
         [&](ParticleSystem& s, TimeManager&)
         {
             // A negative speed has to be treated like zero: scaling 0.05 s by -1 would otherwise
             // run the cycle or the backlog below zero.
             s.GetSettings().simulationSpeed = -1.0f;
             s.GetState().boundsMin = s.GetState().boundsMax = sentinel;
         },
         {0.05f},
         0,
         [&](ParticleSystem& s, size_t, const std::vector<float>& steps)
         {
             EXPECT_TRUE(steps.empty());
             EXPECT_EQ(s.GetState().cycleTime, 0.0f);
             EXPECT_EQ(s.GetState().boundsMax, sentinel);
         }},
        {"0.05 s at most 0.02 per step runs three of 1/60",
         [](ParticleSystem&, TimeManager& time) { time.SetMaximumParticleTimestep(0.02f); },
         {0.05f},
         0,
         [](ParticleSystem& s, size_t, const std::vector<float>& steps)
         {
             // 0.05 / 0.02 is 2.5, rounded up to 3 sub-steps, and 0.05 / 3 is 1/60. Dividing the
             // frame evenly keeps each step under the limit and leaves no backlog.
             ASSERT_EQ(steps.size(), 3u);
             for (float h : steps)
                 EXPECT_FLOAT_EQ(h, 1.0f / 60.0f);
             EXPECT_NEAR(s.GetState().cycleTime, 0.05f, 1e-6f);
             EXPECT_NEAR(s.GetState().accumulatedTime, 0.0f, 1e-6f);
         }},
        {"fixed steps carry the rest into the next frame",
         [](ParticleSystem&, TimeManager& time) { time.SetFixedDeltaTime(0.02f); },
         {0.05f, 0.05f},
         kParticleUpdateFixedStep,
         [](ParticleSystem& s, size_t frame, const std::vector<float>& steps)
         {
             // First frame: 0.05 s holds two steps of 0.02 and leaves 0.01. Second frame: 0.01 +
             // 0.05 = 0.06 s holds three steps and leaves nothing. In this mode the step length is
             // kept and the rest waits.
             EXPECT_EQ(steps.size(), frame == 0 ? 2u : 3u);
             EXPECT_NEAR(s.GetState().accumulatedTime, frame == 0 ? 0.01f : 0.0f, 1e-6f);
         }},
        {"the sub-step that ends the delay does not advance the cycle",
         [](ParticleSystem& s, TimeManager&)
         {
             SetConstant(s.GetSettings().startDelay, 0.025f);
             // The system was started before the delay was set, so it is started again for the
             // delay to apply.
             ParticleUpdateTest::Restart(s, 7);
         },
         {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f},
         0,
         [](ParticleSystem& s, size_t frame, const std::vector<float>&)
         {
             // The delay of 0.025 s outlasts the first step of about 0.0167 s and ends within the
             // second. The unused part of that second step, about 0.0083 s, is not given to the
             // cycle, so cycle time first moves in the third frame.
             const float expected[3] = {0.0f, 0.0f, 1.0f / 60.0f};
             EXPECT_FLOAT_EQ(s.GetState().cycleTime, expected[frame]) << "frame " << frame;
             if (frame >= 1)
             {
                 EXPECT_EQ(s.GetState().delayRemaining, 0.0f);
             }
             else
             {
                 EXPECT_GT(s.GetState().delayRemaining, 0.0f);
             }
         }},
        {"a 2 s cycle without looping stops emitting at 2 s and keeps its particles",
         [](ParticleSystem& s, TimeManager&)
         {
             s.GetSettings().lengthInSec = 2.0f;
             s.GetSettings().looping = false;
             s.GetEmissionModule().SetEnabled(true);
         },
         std::vector<float>(110, 0.02f), 0,
         [](ParticleSystem& s, size_t frame, const std::vector<float>&)
         {
             const ParticleSystemRuntimeState& state = s.GetState();
             // Branches on the cycle time instead of the frame number, because summing 0.02 in
             // floats may reach 2 s a frame early or late. The 110 frames cover 2.2 s, leaving
             // several frames after the end in which the time must stay at exactly 2.
             if (state.cycleTime < 2.0f)
             {
                 EXPECT_FALSE(state.stopEmitting) << "frame " << frame;
             }
             else
             {
                 EXPECT_EQ(state.cycleTime, 2.0f);
                 EXPECT_TRUE(state.stopEmitting) << "frame " << frame;
                 EXPECT_GT(s.GetParticleCount(), 0u);
             }
             if (frame == 109)
             {
                 EXPECT_EQ(state.cycleTime, 2.0f);
             }
         }},
        {"a looping cycle wraps once per sub-step and counts its loops",
         [](ParticleSystem& s, TimeManager&) { s.GetSettings().lengthInSec = 0.1f; },
         std::vector<float>(13, 0.02f), 0,
         [](ParticleSystem& s, size_t frame, const std::vector<float>&)
         {
             // Thirteen steps of 0.02 make 0.26 s: two full cycles of 0.1 s and 0.06 s of the
             // third. The remainder past the end must carry over at each wrap, or the time here
             // would be smaller.
             if (frame == 12)
             {
                 EXPECT_EQ(s.GetState().loopCount, 2);
                 EXPECT_NEAR(s.GetState().cycleTime, 0.06f, 1e-5f);
             }
             EXPECT_LE(s.GetState().cycleTime, 0.1f);
         }},
        {"a 30 s backlog runs 1 s steps down to 5 s, then plain steps",
         [](ParticleSystem&, TimeManager&) {},
         {30.0f},
         0,
         [](ParticleSystem& s, size_t, const std::vector<float>& steps)
         {
             // The plain step length for this backlog without the fixed-step flag, taken from the
             // system itself so the test follows its rule instead of copying a number.
             const float h0 = ParticleSystem::GetSubStepLength(30.0f, false);
             ASSERT_GT(steps.size(), 25u);
             // The backlog above 5 s is worked off in coarse steps: 30 - 25 x 1 = 5. From there on
             // each step must have the plain length.
             for (size_t i = 0; i < 25; ++i)
                 EXPECT_EQ(steps[i], 1.0f) << "step " << i;
             for (size_t i = 25; i < steps.size(); ++i)
                 EXPECT_EQ(steps[i], h0) << "step " << i;
             // What is left is shorter than one plain step and waits for the next frame.
             EXPECT_LT(s.GetState().accumulatedTime, h0);
         }},
        {"an 8 s backlog runs 0.2 s steps down to 5 s",
         [](ParticleSystem&, TimeManager&) {},
         {8.0f},
         0,
         [](ParticleSystem&, size_t, const std::vector<float>& steps)
         {
             const float h0 = ParticleSystem::GetSubStepLength(8.0f, false);
             size_t coarse = 0;
             // Counts the leading coarse steps. The backlog above 5 s is 3 s, which takes 15 steps
             // of 0.2 s.
             while (coarse < steps.size() && steps[coarse] == 0.2f)
                 ++coarse;
             // 15 steps reach 5 s; the float sum may leave the backlog a hair above it for one more.
             EXPECT_GE(coarse, 15u);
             EXPECT_LE(coarse, 16u);
             for (size_t i = coarse; i < steps.size(); ++i)
                 EXPECT_EQ(steps[i], h0);
         }},
        {"a duration of 0 set at run time keeps the steps positive",
         [](ParticleSystem& s, TimeManager&) { s.GetSettings().lengthInSec = 0.0f; },
         {30.0f},
         0,
         [](ParticleSystem&, size_t, const std::vector<float>& steps)
         {
             // The coarse step would be min(1, duration): never below the plain step.
             ASSERT_FALSE(steps.empty());
             // With a duration of 0 a coarse step of min(1, 0) = 0 would take nothing off the 30 s
             // backlog, and the loop draining it could not end. The plain step must be used
             // throughout.
             for (float h : steps)
                 EXPECT_EQ(h, ParticleSystem::GetSubStepLength(30.0f, false));
         }},
        {"a duration of -1 set at run time keeps the steps positive",
         [](ParticleSystem& s, TimeManager&)
         {
             // A negative duration is worse than zero: a step of -1 would make the backlog grow.
             // Looping is off here, so the end of a non-looping cycle is covered as well.
             s.GetSettings().lengthInSec = -1.0f;
             s.GetSettings().looping = false;
         },
         {30.0f},
         0,
         [](ParticleSystem&, size_t, const std::vector<float>& steps)
         {
             // The coarse step would be min(1, duration): never below the plain step.
             ASSERT_FALSE(steps.empty());
             for (float h : steps)
                 EXPECT_EQ(h, ParticleSystem::GetSubStepLength(30.0f, false));
         }},
        {"local space has zero emitter velocity while the emitter moves",
         [](ParticleSystem& s, TimeManager&) { s.GetSettings().moveWithTransform = 0; },
         {0.02f, 0.02f, 0.02f},
         0,
         [](ParticleSystem& s, size_t frame, const std::vector<float>&)
         {
             // The emitter moves after the frame has run, so the next frame is the one that sees
             // the change. Frames 1 and 2 therefore both follow a real move and must still report
             // zero velocity.
             SetPosition(*s.GetGameObject().GetTransform(), Vector3f(float(frame + 1), 0.0f, 0.0f));
             EXPECT_EQ(s.GetState().emitterVelocity, Vector3f(0.0f, 0.0f, 0.0f));
         }},
        {"world space measures the emitter's velocity",
         [](ParticleSystem& s, TimeManager&) { s.GetSettings().moveWithTransform = 1; },
         {0.02f, 0.02f, 0.02f},
         0,
         [](ParticleSystem& s, size_t frame, const std::vector<float>&)
         {
             // Frame 0 has no earlier move to measure. From frame 1 on the emitter has gone 1 unit
             // since the last update, so its velocity is 1 / 0.02 = 50 along x.
             if (frame >= 1)
             {
                 EXPECT_NEAR(s.GetState().emitterVelocity.x, 1.0f / 0.02f, 1e-2f) << "frame " << frame;
             }
             SetPosition(*s.GetGameObject().GetTransform(), Vector3f(float(frame + 1), 0.0f, 0.0f));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Restores both time settings before each case, since some setups change them. With a
        // limit of 0.03, frames of 0.02 or 1/60 run as a single sub-step, which the per-frame
        // expectations rely on.
        time->SetMaximumParticleTimestep(0.03f);
        time->SetFixedDeltaTime(0.02f);
        ParticleSystem& system = MakeQuietSystem(c.name);
        c.setup(system, *time);
        // Installed after setup so that the record starts with the frames of the case itself.
        ParticleSystem::subStepHook = &RecordStep;
        for (size_t frame = 0; frame < c.frames.size(); ++frame)
        {
            // Cleared before each frame, so check receives the steps of that frame and not a
            // running total.
            s_Steps.clear();
            Step(system, c.frames[frame], c.flags);
            c.check(system, frame, s_Steps);
        }
        ParticleSystem::subStepHook = nullptr;
    }
}

// The flags follow the modules when EnsureOptionalArrays is called, not when a module is switched.
// Trails depend on their module; 3D size has a second reason to stay, keep3DSize, so it goes away
// once both are off.
TEST_F(ParticleUpdateTest, SwitchingOffTheTrailsAndThe3DSizeSourcesClearsTheirFlags)
{
    ParticleSystem& system = MakeQuietSystem();
    system.GetTrailModule().SetEnabled(true);
    system.GetInitialModule().size3D = true;
    system.EnsureOptionalArrays();
    EXPECT_TRUE(system.GetParticles().usesTrails);
    EXPECT_TRUE(system.GetParticles().uses3DSize);
    system.GetTrailModule().SetEnabled(false);
    system.GetInitialModule().size3D = false;
    system.GetState().keep3DSize = true;
    system.EnsureOptionalArrays();
    EXPECT_FALSE(system.GetParticles().usesTrails);
    EXPECT_TRUE(system.GetParticles().uses3DSize) << "kept";
    system.GetState().keep3DSize = false;
    system.EnsureOptionalArrays();
    EXPECT_FALSE(system.GetParticles().uses3DSize);
}

// --- Preparation ---------------------------------------------------------------------------------

TEST_F(ParticleUpdateTest, BodyVelocityFromA3DBodyAboveTheEmitterOrA2DBody)
{
    const BodyPhysics physics;
    const BodyPhysics2D physics2D;
    // Confirms that the local object is the physics the engine will ask. Otherwise the rows
    // expecting no body velocity could pass for the wrong reason.
    ASSERT_EQ(GetIPhysics(), &physics);
    struct Case
    {
        // In each row, space is the value for moveWithTransform (0 local, 1 world), kinematic
        // applies to the 3D body alone, and velocity is checked just where usesBody is true.
        const char* name;
        int32_t space;
        bool body3D, body2D, kinematic;
        bool usesBody;
        Vector3f velocity;
    };
    const Case cases[] = {
        {"world space, dynamic 3D body on the parent", 1, true, false, false, true,
         Vector3f(1.0f, 2.0f, 3.0f)},
        {"world space, kinematic 3D body", 1, true, false, true, false, Vector3f()},
        {"local space, dynamic 3D body", 0, true, false, false, false, Vector3f()},
        {"world space, 2D body only", 1, false, true, false, true, Vector3f(4.0f, 5.0f, 0.0f)},
        {"a kinematic 3D body ends the search before a 2D body", 1, true, true, true, false, Vector3f()},
        {"no body", 1, false, false, false, false, Vector3f()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& carrier = MakeObject("Carrier");
        ParticleSystem& system = MakeQuietSystem("Emitter");
        system.GetSettings().moveWithTransform = c.space;
        // The bodies sit on the parent and not on the emitter, so the preparation must search
        // upwards through the hierarchy to find them.
        SetParent(*system.GetGameObject().GetTransform(), carrier.GetTransform(), kSetParentKeepLocal);
        if (c.body3D)
        {
            auto* body = static_cast<ParticleTestBody3D*>(AddComponentUnchecked(carrier, 54));
            ASSERT_NE(body, nullptr);
            body->velocity = Vector3f(1.0f, 2.0f, 3.0f);
            body->kinematic = c.kinematic;
        }
        if (c.body2D)
        {
            auto* body = static_cast<ParticleTestBody2D*>(AddComponentUnchecked(carrier, 50));
            ASSERT_NE(body, nullptr);
            body->velocity = Vector2f(4.0f, 5.0f);
        }
        // Moves the carrier 10 units after Play and before the first update. A position remembered
        // from Play would show up as a large false motion in that update.
        SetPosition(*carrier.GetTransform(), Vector3f(10.0f, 0.0f, 0.0f));
        Step(system, 0.02f);
        EXPECT_EQ(system.GetState().usesBodyVelocity, c.usesBody);
        if (!c.usesBody)
            continue;
        EXPECT_EQ(system.GetState().bodyVelocity, c.velocity);
        EXPECT_EQ(system.GetState().bodyPreviousPosition, system.GetState().bodyPosition)
            << "the first update after Play sees no jump";
        // The carrier moves by 1 along x and the emitter by 2: the emitter velocity is the body's
        // velocity plus the emitter's motion relative to the body.
        SetPosition(*carrier.GetTransform(), Vector3f(11.0f, 0.0f, 0.0f));
        // Set after the carrier, because moving the parent also moves the child. In this order the
        // emitter ends at world x = 12, having gone from 10 while the body went from 10 to 11.
        SetPosition(*system.GetGameObject().GetTransform(), Vector3f(12.0f, 0.0f, 0.0f));
        Step(system, 0.02f);
        // The relative motion is 2 - 1 = 1 unit in 0.02 s, or 50. Added to the body's own x
        // velocity, this gives 51 for the 3D body and 54 for the 2D one.
        EXPECT_NEAR(system.GetState().emitterVelocity.x, c.velocity.x + 1.0f / 0.02f, 1e-2f);
        EXPECT_NEAR(system.GetState().emitterVelocity.y, c.velocity.y, 1e-3f);
    }
}

TEST_F(ParticleUpdateTest, SubEmitterRecordsAndAccumulatorArraysFollowTheTargets)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& a = MakeQuietSystem("A");
    ParticleSystem& b = MakeQuietSystem("B");
    ParticleSystem& c = MakeQuietSystem("C");
    ParticleSystem& hidden = MakeQuietSystem("Hidden");
    ParticleSystem& death = MakeQuietSystem("Death");
    // A target that does not loop limits its record to its own length, 3 s. The looping targets
    // are expected to carry the largest float, which means no limit.
    b.GetSettings().looping = false;
    b.GetSettings().lengthInSec = 3.0f;
    for (ParticleSystem* target : {&a, &b, &c, &hidden})
        AddSubEmitter(parent, *target, kSubEmitterBirth);
    AddSubEmitter(parent, death, kSubEmitterDeath);
    // Deactivated after it was added: its entry stays in the module, and the preparation has to
    // pass over it.
    hidden.GetGameObject().SetActive(false);
    GiveParticles(parent, 5);
    parent.PrepareUpdate(0.02f);
    const ParticleSystemRuntimeState& state = parent.GetState();
    ASSERT_EQ(state.subEmitterRecords.size(), 4u) << "the inactive target has no record";
    EXPECT_EQ(state.birthSubEmitterCount, 3);
    EXPECT_EQ(state.deathSubEmitterCount, 1);
    // Three birth records give two accumulator arrays here, one record gives one further down, and
    // two give two again. The number of arrays therefore does not simply equal the number of birth
    // records.
    EXPECT_EQ(parent.GetParticles().subEmitterAccumulatorCount, 2);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Birth records come before the death record, so the first three are the birth targets. B
        // is found by its ID, which keeps the check independent of the order among them.
        const SubEmitterRecord& record = state.subEmitterRecords[size_t(i)];
        const bool isB = record.targetInstanceID == b.GetInstanceID();
        EXPECT_EQ(record.cycleLimit, isB ? 3.0f : 3.40282347e+38f);
    }
    // Preparing the parent changes its targets too: each becomes a sub-emitter that no longer
    // emits by itself and is filled by requests instead.
    EXPECT_TRUE(a.GetState().isSubEmitter);
    EXPECT_TRUE(a.GetState().stopEmitting);
    EXPECT_TRUE(a.GetState().proceduralBlocked);
    parent.FinishUpdate();

    // One birth target left: one live array; when a second comes back its array starts from zeros.
    b.GetGameObject().SetActive(false);
    c.GetGameObject().SetActive(false);
    parent.PrepareUpdate(0.02f);
    EXPECT_EQ(parent.GetParticles().subEmitterAccumulatorCount, 1);
    parent.FinishUpdate();
    // The second array still has storage while the count is 1. Filling it with 0.75 makes old
    // values visible if they are not cleared when the array comes back into use.
    for (size_t i = 0; i < parent.GetParticleCount(); ++i)
        parent.GetParticles().subEmitterAccumulator[1][i] = 0.75f;
    b.GetGameObject().SetActive(true);
    parent.PrepareUpdate(0.02f);
    EXPECT_EQ(parent.GetParticles().subEmitterAccumulatorCount, 2);
    for (size_t i = 0; i < parent.GetParticleCount(); ++i)
        EXPECT_EQ(parent.GetParticles().subEmitterAccumulator[1][i], 0.0f);
    parent.FinishUpdate();
}

// The expected estimate is two targets times (live particles + 5). Ten particles give 30, none
// give 10, and 600 would give 1210, which is cut to 1024. At speed 0 no step runs, so no room is
// needed.
TEST_F(ParticleUpdateTest, RequestCapacityIsTheLiveCountEstimateCappedAt1024AndZeroAtSpeedZero)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& x = MakeQuietSystem("X");
    ParticleSystem& y = MakeQuietSystem("Y");
    AddSubEmitter(parent, x, kSubEmitterDeath);
    AddSubEmitter(parent, y, kSubEmitterCollision);
    struct Case
    {
        size_t particles;
        float speed;
        int32_t capacity;
    };
    const Case cases[] = {{10, 1.0f, 2 * (10 + 5)}, {0, 1.0f, 2 * 5}, {600, 1.0f, 1024}, {10, 0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.particles << " particles at speed " << c.speed);
        // Clears what the previous case left, so the live count equals the number given in the
        // row.
        parent.Clear();
        GiveParticles(parent, c.particles);
        parent.GetSettings().simulationSpeed = c.speed;
        parent.PrepareUpdate(0.02f);
        EXPECT_EQ(parent.GetState().subEmitterRequestCapacity, c.capacity);
        // Room is reserved up front, so appending up to the limit does not reallocate the vector.
        // The comparison is >= because storage from a larger earlier case may remain.
        EXPECT_GE(parent.GetState().subEmitterRequests.capacity(), size_t(c.capacity));
        parent.FinishUpdate();
    }
}

// --- Birth ---------------------------------------------------------------------------------------

TEST_F(ParticleUpdateTest, BirthCatchUpSpreadsTheNewParticlesOverTheStep)
{
    struct Case
    {
        const char* name;
        // How many of the new particles are spread over the step, counted from the front of the
        // block; the rest are treated as born at its end. livedPercent is the share of the step
        // each particle has already lived.
        uint32_t spreadCount;
        std::vector<float> livedPercent;
    };
    const Case cases[] = {
        {"a burst (spread 0) gets no catch-up", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"spread 6 over 0.25 from 0.5", 6, {12.5f, 37.5f, 62.5f, 87.5f, 100, 100, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = MakeQuietSystem(c.name);
        // With a lifetime of 100 s and a step of 1 s, the age in percent equals the seconds lived,
        // so age and distance can be checked against the same number.
        SetConstant(system.GetInitialModule().startLifetime, 100.0f);
        SetConstant(system.GetInitialModule().startSpeed, 1.0f);
        system.GetSettings().moveWithTransform = 1;
        ParticleArrays& p = system.GetParticles();
        size_t count = 8, oldCount = 0;
        // The count is passed as a variable because AddParticles may change it. The returned start
        // of the block and the old count are both needed later by CompactNewBlock, which joins the
        // new particles to the existing ones.
        const size_t block = p.AddParticles(1000, count, oldCount);
        EmissionState timing;
        // The first particle has lived accumulator x spacing = 0.5 x 0.25 = 0.125 of the step, and
        // each following one 0.25 more. The fifth and sixth would reach 1.125 and 1.375 and are
        // limited to the whole step. The last two lie beyond the spread of 6 and get none.
        timing.spacing = 0.25f;
        timing.accumulator = 0.5f;
        const Vector3f emitterVelocity(2.0f, 0.0f, 0.0f);
        // Goes in as the number of new particles and comes back reduced by those that died while
        // catching up; compaction must use this value.
        size_t alive = count;
        system.StartParticles(timing, true, emitterVelocity, Matrix4x4f::identity, block, 1.0f, 0.0f,
                              c.spreadCount, 0.0f, alive, true, false);
        p.CompactNewBlock(block, oldCount, alive);
        ASSERT_EQ(p.GetParticleCount(), 8u);
        for (size_t k = 0; k < 8; ++k)
        {
            const float lived = c.livedPercent[k] / 100.0f;
            // Lifetime 100 s: 1 % of the lifetime is 1 s, the whole step.
            EXPECT_NEAR(p.agePercent[k], lived, 1e-5f) << "particle " << k;
            // Moving at 1 along z for its share of the step, starting where the emitter was then.
            EXPECT_NEAR(p.position[2][k], lived, 1e-5f) << "particle " << k;
            // The emitter moves at 2 along x in world space, so it was further back when an older
            // particle was born. The one that lived 0.125 s starts at x = -0.25; the start speed
            // acts along z and adds nothing here.
            EXPECT_NEAR(p.position[0][k], -2.0f * lived, 1e-5f) << "particle " << k;
        }
    }
}

TEST_F(ParticleUpdateTest, AParticleDyingInItsCatchUpIsNeverVisible)
{
    ParticleSystem& system = MakeQuietSystem();
    // A lifetime of zero is the harshest input: a finite age still has to come out, and the
    // smallest catch-up is enough to kill the particle.
    SetConstant(system.GetInitialModule().startLifetime, 0.0f);
    ParticleArrays& p = system.GetParticles();
    size_t count = 3, oldCount = 0;
    const size_t block = p.AddParticles(1000, count, oldCount);
    EmissionState timing;
    // Half of the 0.1 s step is 0.05 s. The spread count of 1 gives this catch-up to the first
    // particle alone.
    timing.spacing = 1.0f;
    timing.accumulator = 0.5f;
    size_t alive = count;
    // The first particle lives half the step (far beyond its 0.00001 s), the two burst ones none.
    system.StartParticles(timing, false, Vector3f(), Matrix4x4f::identity, block, 0.1f, 0.0f, 1, 0.0f, alive,
                          true, false);
    p.CompactNewBlock(block, oldCount, alive);
    // The call must lower the count from 3 to 2, so that compaction drops the dead particle before
    // anything can read it.
    EXPECT_EQ(alive, 2u);
    ASSERT_EQ(p.GetParticleCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_LE(p.agePercent[i], 100.0f);
}

TEST_F(ParticleUpdateTest, RequestsOrientAlongTheParentVelocityOrIdentityAndStartAStoppedTarget)
{
    ParticleSystem& target = MakeQuietSystem("Target");
    SetConstant(target.GetInitialModule().startSpeed, 1.0f);
    target.Stop(0);
    // Taken out of the manager as well as stopped, so the test can show that a request both starts
    // the target and registers it again.
    GetParticleSystemManager()->RemoveSystem(target);
    ASSERT_EQ(target.GetState().playState, kParticleSystemStopped);
    target.PrepareUpdate(0.02f);
    struct Case
    {
        const char* name;
        Vector3f velocity;
        Vector3f direction;
    };
    const Case cases[] = {
        {"zero velocity: the look rotation fails, identity", Vector3f(0, 0, 0), Vector3f(0, 0, 1)},
        {"along x", Vector3f(3, 0, 0), Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        target.Clear();
        SubEmitterRequest request;
        request.position = Vector3f(1.0f, 2.0f, 3.0f);
        request.velocity = c.velocity;
        request.count = 1;
        request.timing.Reset(5);
        // A static call that acts on the target alone; no parent system takes part, as the request
        // carries position, velocity, count and timing.
        ParticleSystem::EmitSubEmitterRequest(target, request);
        ASSERT_EQ(target.GetParticleCount(), 1u);
        const ParticleArrays& p = target.GetParticles();
        EXPECT_EQ(Vector3f(p.position[0][0], p.position[1][0], p.position[2][0]), request.position);
        // The parent velocity supplies a direction and no speed: (3, 0, 0) turns the emitter's z
        // axis towards x, and the particle leaves at the start speed of 1, not 3.
        EXPECT_NEAR(p.velocity[0][0], c.direction.x, 1e-5f);
        EXPECT_NEAR(p.velocity[1][0], c.direction.y, 1e-5f);
        EXPECT_NEAR(p.velocity[2][0], c.direction.z, 1e-5f);
    }
    EXPECT_EQ(target.GetState().playState, kParticleSystemPlaying) << "the request started the target";
    EXPECT_TRUE(target.GetState().stopEmitting) << "which does not emit by itself";
    // An index of -1 means that the system is in no manager list, which was its condition after
    // the removal above.
    EXPECT_NE(target.managerIndex, -1);
}

// --- Simulation step -----------------------------------------------------------------------------

TEST_F(ParticleUpdateTest, AParticleCrossing100IsIntegratedAndRemovedInTheSameStep)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& child = MakeQuietSystem("Child");
    child.GetEmissionModule().SetBurstCount(1);
    // Equal lower and upper counts fix the burst at 3, so the number in the request can be checked
    // exactly.
    child.GetEmissionModule().burstMinCount[0] = child.GetEmissionModule().burstMaxCount[0] = 3;
    AddSubEmitter(parent, child, kSubEmitterDeath);
    GiveParticles(parent, 2);
    ParticleArrays& p = parent.GetParticles();
    // One second is the whole lifetime here, so 0.1 s adds 10 percent: 99 becomes 109. In the same
    // step the velocity of 10 moves the particle by 1.
    p.agePercent[0] = 99.0f;
    p.invStartLifetime[0] = 1.0f; // 0.1 s more crosses 100
    p.velocity[0][0] = 10.0f;
    // The preparation must come before the step: it builds the records and the request room,
    // without which the death has nowhere to be recorded.
    parent.PrepareUpdate(0.1f);
    parent.SimulateStep(0, 0.1f, nullptr);
    EXPECT_EQ(parent.GetParticleCount(), 1u);
    const auto& requests = parent.GetState().subEmitterRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NEAR(requests[0].position.x, 1.0f, 1e-5f) << "integrated before removal";
    EXPECT_EQ(requests[0].count, 3);
    // The step just stores the request. The child's particles appear when the update is finished,
    // after the work on the parent's arrays is over.
    parent.FinishUpdate();
    EXPECT_EQ(child.GetParticleCount(), 3u);
}

TEST_F(ParticleUpdateTest, TrailKeptDeadParticlesStayStillUntilTheirTrailIsEmpty)
{
    ParticleSystem& system = MakeQuietSystem();
    system.GetTrailModule().SetEnabled(true);
    system.GetTrailModule().dieWithParticles = false;
    system.EnsureOptionalArrays();
    GiveParticles(system, 2);
    ParticleArrays& p = system.GetParticles();
    // Gives each particle slot a ring of four points, matching the capacity of the position array,
    // so that the counts written below refer to real storage.
    p.trails.Resize(uint32_t(p.position[0].capacity()), 4);
    // Already past 100 before the step. Its two trail points are the reason to keep it; the
    // velocity of 5 would move it by 0.5 if it were still simulated.
    p.agePercent[0] = 100.5f;
    p.velocity[0][0] = 5.0f;
    p.position[0][0] = 1.0f;
    p.trails.count[0] = 2;
    system.SimulateStep(0, 0.1f, nullptr);
    ASSERT_EQ(p.GetParticleCount(), 2u);
    EXPECT_EQ(p.position[0][0], 1.0f) << "frozen where it died";
    EXPECT_EQ(p.velocity[0][0], 0.0f);
    // This is the next float above 100. The particle goes on counting as dead, and resetting the
    // age to this value keeps it from growing while the trail runs out.
    EXPECT_FLOAT_EQ(p.agePercent[0], 100.00000762939453f);
    p.trails.count[0] = 0;
    system.SimulateStep(0, 0.1f, nullptr);
    EXPECT_EQ(p.GetParticleCount(), 1u);

    // Trails switched off: every trail is reset at the next step.
    p.trails.count[0] = 3;
    system.GetTrailModule().SetEnabled(false);
    system.SimulateStep(0, 0.1f, nullptr);
    EXPECT_EQ(p.trails.count[0], 0);
    // The head names the slot of the newest point. Resting on slot 3, the last of four, it makes
    // the next recorded point wrap round to slot 0.
    EXPECT_EQ(p.trails.head[0], 3);
}

// --- Module helpers ------------------------------------------------------------------------------

TEST_F(ParticleUpdateTest, TriggerSubEmitterCountsRecordIndicesAndDropsWhenFull)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& b1 = MakeQuietSystem("B1");
    ParticleSystem& b2 = MakeQuietSystem("B2");
    ParticleSystem& hit = MakeQuietSystem("Hit");
    AddSubEmitter(parent, b1, kSubEmitterBirth);
    AddSubEmitter(parent, b2, kSubEmitterBirth);
    AddSubEmitter(parent, hit, kSubEmitterCollision);
    GiveParticles(parent, 1);
    parent.PrepareUpdate(0.02f);
    ParticleSystemRuntimeState& state = parent.GetState();
    // Replaces the estimated room with 4, so the limit is reached after a few calls. The storage
    // is reserved to match.
    state.subEmitterRequestCapacity = 4;
    state.subEmitterRequests.reserve(4);
    EmissionModule bursts;
    bursts.SetBurstCount(1);
    struct Case
    {
        int32_t low, high, atLeast, atMost;
    };
    // The bounds fit low plus a draw over high - low + 1 whole steps. For (5, 4) that span is 0,
    // giving 5; for (6, 2) it is -3, giving 4 to 6. Reversed limits thus need no swap but do not
    // reach the upper value.
    const Case cases[] = {{3, 3, 3, 3}, {5, 4, 5, 5}, {6, 2, 4, 6}};
    for (const Case& c : cases)
    {
        bursts.burstMinCount[0] = c.low;
        bursts.burstMaxCount[0] = c.high;
        for (uint32_t seed = 1; seed < 200; ++seed)
        {
            EmissionState timing;
            timing.Reset(seed);
            // A copy of the state before counting, used to replay the generator afterwards.
            EmissionState before = timing;
            const int32_t n = CountBurstEvent(timing, bursts);
            EXPECT_GE(n, c.atLeast);
            EXPECT_LE(n, c.atMost);
            // The comma operator evaluates left to right and yields the second draw of the copy.
            // Equality with the next draw of the counted state shows that one number was used,
            // even when both limits are equal. A different number of draws would shift later
            // random values in seeded runs.
            EXPECT_EQ(timing.random.Get(), (before.random.Get(), before.random.Get())) << "one draw";
        }
    }
    bursts.burstMinCount[0] = bursts.burstMaxCount[0] = 2;
    // Six calls against room for four: the last two must be dropped without growing the vector.
    for (int i = 0; i < 6; ++i)
    {
        EmissionState timing;
        timing.Reset(1);
        TriggerSubEmitter(timing, bursts, parent.GetSettings(), state, parent.GetParticles(),
                          kSubEmitterCollision, 0, 0, 0.0001f, 0.0001f, 1.0f);
    }
    ASSERT_EQ(state.subEmitterRequests.size(), 4u) << "requests beyond the capacity are dropped";
    EXPECT_EQ(state.subEmitterRequests[0].subEmitterIndex, 2) << "collision 0 after two birth records";
    // A default module without bursts. The list was full, so it is cleared below; otherwise a
    // request dropped for lack of room would look the same as one not made.
    EmissionModule none;
    EmissionState timing;
    state.subEmitterRequests.clear();
    TriggerSubEmitter(timing, none, parent.GetSettings(), state, parent.GetParticles(), kSubEmitterCollision,
                      0, 0, 0.0001f, 0.0001f, 1.0f);
    EXPECT_TRUE(state.subEmitterRequests.empty()) << "no burst, no request";
    parent.FinishUpdate();
}

TEST(ParticleModuleHelpers, SpaceConversionAndRangeMapping)
{
    // A scale of 2 along x and its inverse 0.5 differ visibly, so the value in the result tells
    // which of the two matrices was chosen.
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    localToWorld.Get(0, 0) = 2.0f;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    worldToLocal.Get(0, 0) = 0.5f;
    Matrix3x3f out, back;
    EXPECT_TRUE(GetSpaceConversionMatrix(out, 0, 1, localToWorld, worldToLocal));
    EXPECT_EQ(out.Get(0, 0), 0.5f) << "world module into a local simulation";
    EXPECT_TRUE(GetSpaceConversionMatrix(out, 1, 0, localToWorld, worldToLocal));
    EXPECT_EQ(out.Get(0, 0), 2.0f);
    // Equal spaces return false, yet the output is still written as identity. A caller may
    // therefore skip the multiplication or do it without harm.
    EXPECT_FALSE(GetSpaceConversionMatrix(out, 0, 0, localToWorld, worldToLocal));
    EXPECT_TRUE(CompareApproximately(out, Matrix3x3f::identity));
    // Fills both directions in one call: the second matrix undoes the first, here 2 and 0.5.
    EXPECT_TRUE(GetSpaceConversionMatrices(out, back, 1, 0, localToWorld, worldToLocal));
    EXPECT_EQ(out.Get(0, 0), 2.0f);
    EXPECT_EQ(back.Get(0, 0), 0.5f);
    // The mapping is x * scale + offset, with scale 1 / (6 - 2) = 0.25 and offset -2 x 0.25 =
    // -0.5. So 2 maps to 0 and 6 maps to 1.
    const RangeMapping mapping = RangeToUnitMapping(2.0f, 6.0f);
    EXPECT_EQ(mapping.scale, 0.25f);
    EXPECT_EQ(mapping.offset, -0.5f);
}

// --- Faults --------------------------------------------------------------------------------------

// 10,000 particles collide and die at once with birth, collision and death sub-emitters: the
// requests never pass the estimated capacity (run under the address sanitizer too).
TEST_F(ParticleUpdateTest, TenThousandCollidingAndDyingParticlesStayWithinTheRequestCapacity)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& born = MakeQuietSystem("Born");
    ParticleSystem& hit = MakeQuietSystem("Hit");
    ParticleSystem& dead = MakeQuietSystem("Dead");
    for (ParticleSystem* target : {&born, &hit, &dead})
    {
        target->GetEmissionModule().SetBurstCount(1);
        target->GetEmissionModule().burstMinCount[0] = target->GetEmissionModule().burstMaxCount[0] = 2;
        // Well above the 2048 particles the requests can create, so the target's own limit cannot
        // hide requests that were lost or added.
        target->GetInitialModule().maxNumParticles = 100000;
    }
    AddSubEmitter(parent, born, kSubEmitterBirth);
    AddSubEmitter(parent, hit, kSubEmitterCollision);
    AddSubEmitter(parent, dead, kSubEmitterDeath);
    parent.GetInitialModule().maxNumParticles = 20000;
    GiveParticles(parent, 10000);
    ParticleArrays& p = parent.GetParticles();
    for (size_t i = 0; i < 10000; ++i)
    {
        // A step of 0.02 s adds 2 percent to a one-second life, so each particle passes 100 in the
        // single step below.
        p.agePercent[i] = 99.9f;
        p.invStartLifetime[i] = 1.0f;
    }
    parent.PrepareUpdate(0.02f);
    ParticleSystemRuntimeState& state = parent.GetState();
    const int32_t capacity = state.subEmitterRequestCapacity;
    EXPECT_EQ(capacity, 1024);
    // Every particle collides (as the collision module records it), then the step kills them all.
    for (size_t i = 0; i < 10000; ++i)
    {
        // Each particle gets its own seed. The first 1024 collisions use up the room and the
        // remaining 8976 are dropped.
        EmissionState timing;
        timing.Reset(uint32_t(i));
        TriggerSubEmitter(timing, hit.GetEmissionModule(), parent.GetSettings(), state, p,
                          kSubEmitterCollision, 0, i, 0.0001f, 0.0001f, 1.0f);
    }
    parent.SimulateStep(0, 0.02f, nullptr);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    // The list was full before the step, so none of the 10,000 deaths can add a request.
    EXPECT_EQ(int32_t(state.subEmitterRequests.size()), capacity);
    parent.FinishUpdate();
    // The requests that fit are all collisions with a burst of 2, which gives the collision target
    // 2048 particles.
    EXPECT_EQ(hit.GetParticleCount(), size_t(capacity) * 2);
    EXPECT_TRUE(state.subEmitterRequests.empty());
    EXPECT_EQ(state.subEmitterRequestCapacity, 0);
}

// --- Deterministic runs through the manager's phases ---------------------------------------------

TEST_F(ParticleUpdateTest, DeterministicDeathSubEmitterRunMatchesItsExpectedLog)
{
    ParticleSystem& parent = MakeSystem("Parent");
    ParticleSystem& child = MakeSystem("Child");
    InitialModule& parentStart = parent.GetInitialModule();
    // At 20 births per second and a life of 0.2 s, the first deaths fall well within the 20
    // frames, which cover about 0.67 s. Each death makes 2 to 4 children that live 0.25 s.
    SetConstant(parentStart.startLifetime, 0.2f);
    SetConstant(parentStart.startSpeed, 2.0f);
    SetConstant(parent.GetEmissionModule().rateOverTime, 20.0f);
    InitialModule& childStart = child.GetInitialModule();
    SetConstant(childStart.startLifetime, 0.25f);
    SetTwoConstants(childStart.startSpeed, 0.5f, 1.5f);
    child.GetEmissionModule().SetBurstCount(1);
    child.GetEmissionModule().burstMinCount[0] = 2;
    child.GetEmissionModule().burstMaxCount[0] = 4;
    AddSubEmitter(parent, child, kSubEmitterDeath);
    // The run follows the death sub-emitter's timing and places from the emitter's own point.
    parent.GetShapeModule().SetEnabled(false);
    child.GetShapeModule().SetEnabled(false);
    // Both systems start again once all settings are in place, each with its own fixed seed, so
    // the log depends on no state from their creation.
    Restart(child, 11);
    Restart(parent, 42);
    std::string log;
    char line[160];
    for (int frame = 0; frame < 20; ++frame)
    {
        StepParticlePhases(1.0 / 30.0);
        std::snprintf(line, sizeof(line), "frame %d parent %zu child %zu\n", frame, parent.GetParticleCount(),
                      child.GetParticleCount());
        log += line;
        const ParticleArrays& p = child.GetParticles();
        // Particles are printed in array order, so the expected log also fixes the order of slots
        // after removal and compaction. A change that merely reorders particles will show up here.
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
        {
            std::snprintf(line, sizeof(line), "  %.4f %.4f %.4f\n", p.position[0][i], p.position[1][i],
                          p.position[2][i]);
            log += line;
        }
    }
    ExpectLogEqualsFile(log, "DeathSubEmitterRun.log");
}

TEST_F(ParticleUpdateTest, DeterministicEmissionRunMatchesItsExpectedTable)
{
    ParticleSystem& system = MakeSystem("Emitter");
    SetConstant(system.GetEmissionModule().rateOverTime, 10.0f);
    system.GetEmissionModule().SetBurstCount(1);
    system.GetEmissionModule().burstTime[0] = 0.5f;
    system.GetEmissionModule().burstMinCount[0] = system.GetEmissionModule().burstMaxCount[0] = 30;
    InitialModule& start = system.GetInitialModule();
    SetTwoConstants(start.startSize, 0.5f, 1.5f);
    start.startColor.minMaxState = 2;
    start.startColor.minColor = ColorRGBA32(255, 0, 0, 255);
    start.startColor.maxColor = ColorRGBA32(0, 0, 255, 128);
    Restart(system, 1234);
    std::string log;
    char line[160];
    // Sixty frames of 1/30 s make two seconds, well past the burst at 0.5 s. Just the final state
    // is written to the log, unlike the frame-by-frame log of the death run.
    for (int frame = 0; frame < 60; ++frame)
        StepParticlePhases(1.0 / 30.0);
    const ParticleArrays& p = system.GetParticles();
    std::snprintf(line, sizeof(line), "count %zu\n", p.GetParticleCount());
    log += line;
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        // The colour is printed as its packed 32-bit value, so it has to match exactly, while age
        // and size are compared to four decimals.
        std::snprintf(line, sizeof(line), "%zu age %.4f size %.4f color %08x\n", i, p.agePercent[i],
                      p.size[0][i], p.color[i]);
        log += line;
    }
    ExpectLogEqualsFile(log, "EmissionRun.log");
}

TEST_F(ParticleUpdateTest, UpdateNowPreparesUpdatesAndEmitsTheRequests)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    ParticleSystem& child = MakeQuietSystem("Child");
    child.GetEmissionModule().SetBurstCount(1);
    child.GetEmissionModule().burstMinCount[0] = child.GetEmissionModule().burstMaxCount[0] = 2;
    AddSubEmitter(parent, child, kSubEmitterDeath);
    GiveParticles(parent, 3);
    // Two percent more takes this particle to 101, so one of the three dies and its request
    // creates the child's burst of 2.
    parent.GetParticles().agePercent[1] = 99.0f;
    parent.GetParticles().invStartLifetime[1] = 1.0f;
    // Does in one call what other tests spell out as preparation, steps and finish. The child is
    // filled by the time it returns.
    parent.UpdateNow(0.02f, 0);
    EXPECT_EQ(parent.GetParticleCount(), 2u);
    EXPECT_EQ(child.GetParticleCount(), 2u);
    EXPECT_TRUE(parent.GetState().subEmitterRequests.empty());
    EXPECT_TRUE(parent.GetState().subEmitterRecords.empty()) << "the update's buffers are released";
}

// A sub-emitter target destroyed while the emitting system's job reads its record: the destruction
// waits for the job (which records death requests from the target's emission settings after a
// pause), and the completion skips the requests of the target that is gone.
namespace
{
std::atomic<bool> s_ParentEntered{false};
std::atomic<bool> s_ParentEnded{false};
// Names the one system whose job the hook should hold. It is atomic, like the two flags, because
// the main thread writes it and a job thread reads it.
std::atomic<ParticleSystem*> s_HeldParent{nullptr};

// Runs inside the update job of each system and ignores all but the held one; otherwise the
// child's job could raise the flags. Between the two flags lies a pause of 30 ms in which the main
// thread can begin the destruction while the job is still running.
void HoldParentInJob(ParticleSystem& system)
{
    if (&system != s_HeldParent.load())
        return;
    s_ParentEntered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    s_ParentEnded = true;
}
} // namespace

TEST_F(ParticleUpdateTest, ATargetDestroyedWhileTheEmitterJobReadsItsRecordWaitsForTheJob)
{
    ParticleSystem& parent = MakeQuietSystem("Parent");
    parent.GetCollisionModule().SetEnabled(true); // collision group: the job starts at once
    ParticleSystem& child = MakeQuietSystem("Child");
    child.GetEmissionModule().SetBurstCount(1);
    child.GetEmissionModule().burstMinCount[0] = child.GetEmissionModule().burstMaxCount[0] = 2;
    AddSubEmitter(parent, child, kSubEmitterDeath);
    GiveParticles(parent, 8);
    // The step of 0.02 s takes all eight past 100, so the held job goes on to read the child's
    // emission settings for their death requests.
    for (size_t i = 0; i < 8; ++i)
    {
        parent.GetParticles().agePercent[i] = 99.99f;
        parent.GetParticles().invStartLifetime[i] = 1.0f;
    }
    // Kept as a number, because the reference to the child is no longer valid once its object has
    // been destroyed.
    const int32_t childID = child.GetInstanceID();
    s_ParentEntered = false;
    s_ParentEnded = false;
    s_HeldParent = &parent;
    ParticleSystem::updateJobHook = &HoldParentInJob;
    // Carries the results out of the hook. A lambda used as a plain function pointer cannot
    // capture, so the hook receives this object through its data pointer.
    struct Seen
    {
        int32_t childID;
        bool entered = false;
        bool endedBeforeDestroyReturned = false;
    } seen{childID};
    Manager().afterScheduleHook = [](void* data)
    {
        auto& s = *static_cast<Seen*>(data);
        // A limit of two seconds turns a job that does not start into a failed expectation instead
        // of an endless wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!s_ParentEntered && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        s.entered = s_ParentEntered;
        // Finds the child again by its ID and destroys it on the main thread while the parent's
        // job is held.
        if (auto* system = LiveObjectOfID<ParticleSystem>(s.childID))
            DestroyObjectImmediate(&system->GetGameObject());
        // Read directly after the destruction returns. If it had not waited, the job would still
        // be in its pause and this flag false.
        s.endedBeforeDestroyReturned = s_ParentEnded;
    };
    Manager().afterScheduleHookData = &seen;
    StepParticlePhases(0.02);
    // The hook's data points at a local of this test, so both hooks are removed before that local
    // goes out of scope.
    Manager().afterScheduleHook = nullptr;
    ParticleSystem::updateJobHook = nullptr;
    s_HeldParent = nullptr;
    // Lets deferred deletions finish before the checks below look for the child.
    WaitForBatchDeletes();

    EXPECT_TRUE(seen.entered) << "the job never started before the destruction";
    EXPECT_TRUE(seen.endedBeforeDestroyReturned);
    EXPECT_EQ(LiveObjectOfID<ParticleSystem>(childID), nullptr);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    // The deaths were recorded for a target that no longer exists, so completion must discard
    // those requests and still leave the list empty.
    EXPECT_TRUE(parent.GetState().subEmitterRequests.empty());
    EXPECT_FALSE(Manager().JobsInFlight());
}
