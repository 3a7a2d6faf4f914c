// Simulation space transforms (scaling modes, custom space) and the bounds box of a system's
// particles, and a run of moving world-space and local-space emitters against a checked-in table.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Edits a module's curve in place. BuildOptimizedCurves has to follow the change of state and
// scalar, or data derived from the old values could remain in use.
void SetScalar(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}

// The length of a column's upper three entries is the scale along that axis, and a rotation does
// not change it. With a scale of (3, 1, 1) column 0 has length 3 and column 1 length 1.
float ColumnLength(const Matrix4x4f& m, int column)
{
    return Magnitude(Vector3f(m.Get(0, column), m.Get(1, column), m.Get(2, column)));
}

// Compares the log with the stored file byte for byte, or replaces the file when the environment
// asks for it. In the writing mode nothing is compared, so such a run says nothing about the
// result.
void ExpectSpaceLogEqualsFile(const std::string& log, const char* name)
{
    const std::string path = std::string(PARTICLE_TEST_DATA) + "/" + name;
    // Only the first character is looked at. An unset variable, an empty one or one that starts
    // with 0 leads to the comparison.
    if (const char* write = std::getenv("PARTICLE_WRITE_EXPECTED"); write != nullptr && write[0] == '1')
    {
        // Binary mode here and in the read below keeps line ends as they are, so the comparison
        // does not depend on the platform.
        std::ofstream(path, std::ios::binary) << log;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    // If the file cannot be opened, nothing is inserted and the expected text stays empty, so a
    // log with content fails the comparison.
    expected << in.rdbuf();
    EXPECT_EQ(log, expected.str()) << "expected log " << path;
}

void RegisterMeshClasses()
{
    RegisterClass_Mesh();
    RegisterClass_MeshRenderer();
}

class ParticleSpaceTest : public ParticleEngineTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp.
    ParticleSpaceTest() { registerClasses = &RegisterMeshClasses; }

    Transform& TransformOf(ParticleSystem& system) { return *system.GetGameObject().GetTransform(); }

    // A still system that emits nothing by itself.
    ParticleSystem& MakeStillSystem(const char* name = "Effect")
    {
        ParticleSystem& system = MakeSystem(name);
        // Tests that need particles add them through EmitParticles or GiveParticles, which gives
        // them an exact count.
        system.GetEmissionModule().SetEnabled(false);
        return system;
    }
};
} // namespace

// With a parent scale of 2 and an own scale of (3, 1, 1) the world scale is (6, 2, 2), so each
// mode leaves different numbers. The mode takes effect at the next UpdateSimulationTransforms,
// hence the call after each change.
TEST_F(ParticleSpaceTest, ScalingModesChooseWhichScaleReachesParticlesAndShapes)
{
    GameObject& parent = MakeObject("Parent");
    SetLocalScale(*parent.GetTransform(), Vector3f(2.0f, 2.0f, 2.0f));
    ParticleSystem& system = MakeStillSystem();
    // Keeping the local values lets the parent's scale multiply the child's; keeping the world
    // values would cancel it.
    SetParent(TransformOf(system), parent.GetTransform(), kSetParentKeepLocal);
    SetLocalScale(TransformOf(system), Vector3f(3.0f, 1.0f, 1.0f));
    ParticleSystemRuntimeState& state = system.GetState();

    // Local: the own scale only, the parent's 2 is ignored.
    system.GetSettings().scalingMode = 1;
    system.UpdateSimulationTransforms(TransformOf(system));
    EXPECT_EQ(state.particleScale, Vector3f(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(state.shapeScale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(ColumnLength(state.localToWorld, 0), 3.0f, 1e-5f);
    EXPECT_NEAR(ColumnLength(state.localToWorld, 1), 1.0f, 1e-5f);

    // Hierarchy: the whole world scale in the matrix and on the particles.
    system.GetSettings().scalingMode = 0;
    system.UpdateSimulationTransforms(TransformOf(system));
    EXPECT_NEAR(state.particleScale.x, 6.0f, 1e-5f);
    EXPECT_NEAR(ColumnLength(state.localToWorld, 0), 6.0f, 1e-5f);
    EXPECT_EQ(state.shapeScale, Vector3f(1.0f, 1.0f, 1.0f));

    // Shape: the world scale reaches the emission positions only.
    system.GetSettings().scalingMode = 2;
    system.UpdateSimulationTransforms(TransformOf(system));
    EXPECT_EQ(state.particleScale, Vector3f(1.0f, 1.0f, 1.0f));
    // The 6 and the 2 are the world scale, now found in shapeScale alone: the matrix column has
    // length 1, so the scale is not applied twice.
    EXPECT_NEAR(state.shapeScale.x, 6.0f, 1e-5f);
    EXPECT_NEAR(state.shapeScale.y, 2.0f, 1e-5f);
    EXPECT_NEAR(ColumnLength(state.localToWorld, 0), 1.0f, 1e-5f);
}

// The system itself stays at the origin with scale 1, so a position of 7 and a scale of 4 can only
// come from the renderer's object.
TEST_F(ParticleSpaceTest, AMeshRendererShapeForcesHierarchyScalingOnTheRenderersTransform)
{
    GameObject& holder = MakeObject("Holder");
    SetPosition(*holder.GetTransform(), Vector3f(7.0f, 0.0f, 0.0f));
    SetLocalScale(*holder.GetTransform(), Vector3f(4.0f, 4.0f, 4.0f));
    auto* renderer = static_cast<MeshRenderer*>(AddComponentWithDependencies(holder, ClassID::MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    ParticleSystem& system = MakeStillSystem();
    // Local scaling is chosen on purpose, to show that the shape overrides it.
    system.GetSettings().scalingMode = 1;
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeFromMeshRenderer;
    shape.meshRenderer = renderer;
    system.UpdateSimulationTransforms(TransformOf(system));
    const ParticleSystemRuntimeState& state = system.GetState();
    EXPECT_EQ(state.localToWorld.GetPosition(), Vector3f(7.0f, 0.0f, 0.0f)) << "the renderer's transform";
    EXPECT_EQ(state.particleScale, Vector3f(4.0f, 4.0f, 4.0f)) << "hierarchy scaling, not local";
    EXPECT_EQ(state.shapeScale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(ColumnLength(state.localToWorld, 0), 4.0f, 1e-5f);

    // An unresolved renderer falls back to the system's own transform and scaling mode.
    shape.meshRenderer = PPtr<MeshRenderer>();
    system.UpdateSimulationTransforms(TransformOf(system));
    EXPECT_EQ(state.localToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(ParticleSpaceTest, ShapeScalingGrowsEmissionPositionsAndNotSpeedsOrSizes)
{
    GameObject& parent = MakeObject("Parent");
    SetLocalScale(*parent.GetTransform(), Vector3f(2.0f, 2.0f, 2.0f));
    ParticleSystem& system = MakeStillSystem();
    SetParent(TransformOf(system), parent.GetTransform(), kSetParentKeepLocal);
    // This sets the world position after parenting, so the parent's scale does not move the
    // emitter away from x = 5, the centre subtracted below.
    SetPosition(TransformOf(system), Vector3f(5.0f, 0.0f, 0.0f));
    system.GetSettings().scalingMode = 2;
    // In world space the particle arrays hold world positions, which is why the emitter's position
    // has to be subtracted to get the offset on the sphere.
    system.GetSettings().moveWithTransform = 1;
    ShapeModule& shape = system.GetShapeModule();
    shape.type = kShapeSphereSurface;
    shape.radius = 1.0f;
    system.Play();
    system.PrepareUpdate(0.02f);
    system.EmitParticles(0.0f, 0.0f, 0, 16, 0.0f);
    const ParticleArrays& p = system.GetParticles();
    // Fatal, because the loop below reads 16 entries from the arrays.
    ASSERT_EQ(p.GetParticleCount(), 16u);
    for (size_t i = 0; i < 16; ++i)
    {
        const Vector3f offset = Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]) - Vector3f(5, 0, 0);
        EXPECT_NEAR(Magnitude(offset), 2.0f, 1e-3f) << "the sphere of radius 1 is scaled by 2";
        // A scale that reached the velocities would turn the start speed of 5 into 10.
        EXPECT_NEAR(Magnitude(Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i])), 5.0f, 1e-3f)
            << "the start speed is not";
        EXPECT_EQ(p.size[0][i], 1.0f);
    }
}

// Going from the emitter to the world and back into the same transform cancels out. Hierarchy
// scaling puts the 2 into the emitter's matrix, where it meets the 2 of the custom space.
TEST_F(ParticleSpaceTest, ACustomSpaceOfTheOwnTransformPlacesTheShapeWithTheIdentity)
{
    ParticleSystem& system = MakeStillSystem();
    SetPosition(TransformOf(system), Vector3f(1.0f, 2.0f, 3.0f));
    SetLocalScale(TransformOf(system), Vector3f(2.0f, 2.0f, 2.0f));
    system.GetSettings().scalingMode = 0;
    system.GetSettings().moveWithTransform = 2;
    system.GetSettings().moveWithCustomTransform = &TransformOf(system);
    system.UpdateSimulationTransforms(TransformOf(system));
    const Matrix4x4f& m = system.GetState().emitterToSimulation;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.Get(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << " " << c;

    // An unresolved custom space leaves the emitter matrix equal to localToWorld.
    system.GetSettings().moveWithCustomTransform = PPtr<Transform>();
    system.UpdateSimulationTransforms(TransformOf(system));
    EXPECT_EQ(system.GetState().emitterToSimulation.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(ParticleSpaceTest, BoundsOfParticlesAndOfEmptySystemsWithTheirMargins)
{
    ParticleSystem& system = MakeStillSystem();
    system.GetSettings().moveWithTransform = 1;
    SetPosition(TransformOf(system), Vector3f(3.0f, 4.0f, 5.0f));
    system.Play();
    // A procedural system gets its box from its settings instead of its particles, so the checks
    // below would not test what they are meant to.
    ASSERT_FALSE(system.GetState().canSimulateProcedurally) << "a world-space system is not procedural";
    system.UpdateSimulationTransforms(TransformOf(system));
    ParticleSystemRuntimeState& state = system.GetState();
    InitialModule& initial = system.GetInitialModule();

    // Empty: the emitter's position grown by 0.71 of the start size 1.
    system.UpdateBounds();
    // The expected values repeat the sum instead of giving 2.29, so that both sides round alike
    // and can be compared exactly.
    EXPECT_EQ(state.boundsMin, Vector3f(3.0f - 0.71f, 4.0f - 0.71f, 5.0f - 0.71f));
    EXPECT_EQ(state.boundsMax, Vector3f(3.0f + 0.71f, 4.0f + 0.71f, 5.0f + 0.71f));

    // A size curve whose largest value is 2 doubles the margin.
    system.GetSizeModule().SetEnabled(true);
    SetScalar(system.GetSizeModule().curve, 2.0f);
    system.UpdateBounds();
    // 0.71 times the start size 1 times the curve's 2 is 1.42.
    EXPECT_FLOAT_EQ(state.boundsMax.x - 3.0f, 1.42f);
    // Switched off again so that the next margin depends on the start size alone.
    system.GetSizeModule().SetEnabled(false);

    // A negative start size gives margin 0 through the floor.
    SetScalar(initial.startSize, -1.0f);
    system.UpdateBounds();
    EXPECT_EQ(state.boundsMin, Vector3f(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(state.boundsMax, Vector3f(3.0f, 4.0f, 5.0f));

    // Five particles: the block of four holding the last one is padded with copies of it, and the
    // box is the box of the five.
    GiveParticles(system, 5);
    ParticleArrays& p = system.GetParticles();
    // The limits are spread over several points, among them the last: x runs from -1 to 4, y from
    // -3 to 2, and z from -2, in the fifth point, to 7.
    const Vector3f places[5] = {{0, 0, 0}, {-1, 2, 0}, {4, -3, 1}, {2, 2, 7}, {1, 1, -2}};
    for (size_t i = 0; i < 5; ++i)
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = places[i][a];
    // Slots 5 to 7 complete the second block of four, whose only live particle is slot 4. If they
    // were taken into the box, its maximum would be 1000.
    for (size_t i = 5; i < 8; ++i)
    {
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = 1000.0f; // stale values that must not reach the box
    }
    system.UpdateBounds();
    EXPECT_EQ(state.boundsMin, Vector3f(-1.0f, -3.0f, -2.0f));
    EXPECT_EQ(state.boundsMax, Vector3f(4.0f, 2.0f, 7.0f));
    ASSERT_EQ(p.GetParticleCount(), 5u);
    // The padding is written into the arrays themselves and stays there after the call, while the
    // particle count remains 5.
    for (size_t i = 5; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(p.position[a][i], places[4][a]) << "slot " << i;
}

TEST_F(ParticleSpaceTest, AProceduralSystemGetsTheBoxItsSettingsAllow)
{
    ParticleSystem& system = MakeStillSystem();
    system.Play();
    ASSERT_TRUE(system.GetState().canSimulateProcedurally);
    system.UpdateBounds();
    // Default cone (radius 1, angle 25), speed 5 for 5 s: up to 25 along z, the rim spreading by
    // 25 sin 25; plus the margin 0.71.
    const float spread = 1.0f + 25.0f * std::sin(25.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(system.GetState().boundsMax.z, 25.0f + 0.71f, 1e-3f);
    // The sine of 25 degrees is about 0.4226, so the spread is about 11.57 and the expected
    // maximum about 12.28.
    EXPECT_NEAR(system.GetState().boundsMax.x, spread + 0.71f, 1e-3f);
    EXPECT_NEAR(system.GetState().boundsMin.z, -0.71f, 1e-5f);
}

// Both emitters get the same settings, seeds and path and differ only in their simulation space,
// so the differences between their particles come from that.
TEST_F(ParticleSpaceTest, MovingWorldSpaceEmittersLeaveParticlesBehindAndLocalOnesCarryThem)
{
    ParticleSystem& world = MakeSystem("World");
    ParticleSystem& local = MakeSystem("Local");
    for (ParticleSystem* system : {&world, &local})
    {
        // The systems are stopped before the seeds and rates change and are started again only
        // when both are fully set up.
        system->Stop(0);
        system->GetSettings().randomSeed = 99;
        // With an automatic seed the run would not repeat, and the log could not be compared with
        // a file.
        system->GetSettings().autoRandomSeed = false;
        system->GetInitialModule().ResetRandom(99);
        system->GetShapeModule().ResetRandom(99);
        SetScalar(system->GetInitialModule().startSpeed, 1.0f);
        SetScalar(system->GetEmissionModule().rateOverTime, 10.0f);
    }
    world.GetSettings().moveWithTransform = 1;
    local.GetSettings().moveWithTransform = 0;
    world.Play();
    local.Play();
    std::string log;
    char line[160];
    for (int frame = 0; frame < 30; ++frame)
    {
        // The emitter goes from x = 0.33 in the first frame to 10 in the last, over 30 steps of
        // 1/30 s, which is one second. It is moved before each step, so the step sees the new
        // place.
        const Vector3f at(10.0f * float(frame + 1) / 30.0f, 0.0f, 0.0f);
        SetPosition(TransformOf(world), at);
        SetPosition(TransformOf(local), at);
        StepParticlePhases(1.0 / 30.0);
    }
    float worldMinX = 1e9f;
    for (ParticleSystem* system : {&world, &local})
    {
        const ParticleArrays& p = system->GetParticles();
        std::snprintf(line, sizeof(line), "%s %zu\n", system == &world ? "world" : "local", p.GetParticleCount());
        log += line;
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
        {
            Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
            // Local particles are stored relative to their emitter, so they are brought into world
            // space to make both halves of the log comparable.
            if (system == &local)
                position = TransformOf(local).TransformPoint(position);
            else
                worldMinX = std::min(worldMinX, position.x);
            // Four decimals keep the smallest rounding differences of the floats from showing in
            // most values.
            std::snprintf(line, sizeof(line), "  %.4f %.4f %.4f\n", position.x, position.y, position.z);
            log += line;
            if (system == &local)
            {
                // At speed 1 for at most one second, the default cone of radius 1 and angle 25
                // reaches about 1.42 sideways, which is inside the tolerance.
                EXPECT_NEAR(position.x, 10.0f, 1.5f) << "carried along with the emitter";
            }
        }
    }
    EXPECT_GT(world.GetParticleCount(), 5u);
    // Emission over time does not depend on the space, so equal rates and steps must give equal
    // counts.
    EXPECT_EQ(world.GetParticleCount(), local.GetParticleCount());
    // The emitter is at x = 3 after nine frames and ends at 10, so particles carried along with it
    // would all lie far above this limit.
    EXPECT_LT(worldMinX, 3.0f) << "the first particles stay near where they were born";
    ExpectSpaceLogEqualsFile(log, "MovingEmitterRun.log");
}
