// The lights module: which particles carry a light, the lights built from them (placement,
// orientation, colour, range), the pool's rebuild on a new template, what one camera's light
// culling takes, and the culling hook that particle lights join.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/FakeScreenManager.h"

namespace
{
// Appends `n` resting particles at the given x spacing (immortal, white, seeds 0, 1, ...).
void AddRestingParticles(ParticleArrays& p, size_t n, float spacing = 0.0f, float z = -5.0f)
{
    // Both are handed to AddParticles, which reports the earlier particle count through oldCount.
    // The code below uses count as it stands after the call, not n.
    size_t count = n, oldCount = 0;
    const size_t start = p.AddParticles(100000, count, oldCount);
    for (size_t i = start; i < start + count; ++i)
    {
        const size_t k = i - start;
        // Positions and seeds go on from the earlier particles, so a second call extends the row
        // instead of starting at 0 again.
        p.position[0][i] = spacing * float(oldCount + k);
        p.position[1][i] = 0.0f;
        p.position[2][i] = z;
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
        p.size[0][i] = 1.0f;
        p.agePercent[i] = 0.0f;
        // An inverse lifetime of 0 means that time adds nothing to the age, so the particles
        // outlast any number of steps.
        p.invStartLifetime[i] = 0.0f;
        p.randomSeed[i] = uint32_t(oldCount + k);
        p.color[i] = 0xFFFFFFFFu;
    }
    // The new block may begin beyond oldCount, so its values are written at start first and the
    // block is then joined to the earlier particles. Indices from start on should not be used
    // after this.
    p.CompactNewBlock(start, oldCount, count);
}

// Turns the packed bits of the live particles into a vector, so that a whole selection can be
// compared with an expected list at once.
std::vector<bool> LitBits(const ParticleArrays& p)
{
    std::vector<bool> bits;
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
        bits.push_back(p.lightBits.Get(uint32_t(i)));
    return bits;
}

// A camera at the origin looking down -z through the identity clip matrix: a light at z = -5
// whose x and y lie within [-1, 1] is on screen.
LightCullingView FrontView()
{
    LightCullingView view;
    view.viewDirection = Vector3f(0, 0, -1);
    view.cameraPosition = Vector3f(0, 0, 0);
    view.planeDistance = 0.0f;
    return view;
}
} // namespace

TEST(ParticleLights, SelectionByRatioAndMode)
{
    struct Case
    {
        const char* what;
        bool random;
        float ratio;
        int emissions; // of one particle each
        std::vector<bool> expected;
    };
    // Even mode adds the ratio per particle and lights one whenever the sum reaches 1. With 0.5
    // that is each second particle; with 0.25 it is the fourth, even though the particles arrive
    // in separate emissions. Random mode is tested only at 0 and 1, where the drawn numbers cannot
    // change the result.
    const Case cases[] = {
        {"random, ratio 0: none", true, 0.0f, 4, {false, false, false, false}},
        {"random, ratio 1: all", true, 1.0f, 4, {true, true, true, true}},
        {"even, ratio 0: none", false, 0.0f, 4, {false, false, false, false}},
        {"even, ratio 0.5: the 2nd and 4th", false, 0.5f, 4, {false, true, false, true}},
        {"even, ratio 0.25 carries over emissions: the 4th", false, 0.25f, 5, {false, false, false, true, false}},
    };
    for (const Case& c : cases)
    {
        ParticleArrays p;
        // A new module for each case, since the running sum of even mode lives in it and would
        // shift the next selection.
        LightsModule lights;
        lights.SeedRandom(7);
        lights.randomDistribution = c.random;
        lights.ratio = c.ratio;
        for (int e = 0; e < c.emissions; ++e)
        {
            // Read before the particle is added, so it is the index of the new one and selection
            // leaves the bits of earlier emissions alone.
            const size_t before = p.GetParticleCount();
            AddRestingParticles(p, 1);
            lights.SelectLitParticles(p, before, 1);
        }
        EXPECT_EQ(LitBits(p), c.expected) << c.what;
    }
}

TEST(ParticleLights, EvenModeClearsParticlesBeyondTheBudget)
{
    ParticleArrays p;
    LightsModule lights;
    lights.randomDistribution = false;
    lights.ratio = 1.0f;
    AddRestingParticles(p, 4);
    // At ratio 1 all four particles would qualify, but the last argument allows two. The bits of
    // the remaining particles must be written as false and not left as they were.
    lights.SelectLitParticles(p, 0, 2);
    EXPECT_EQ(LitBits(p), (std::vector<bool>{true, true, false, false}));
}

class ParticleLightsEngineTest : public ParticleEngineTest
{
protected:
    Light& MakeLight(int32_t type, float range = 2.0f, float intensity = 1.0f)
    {
        GameObject& object = MakeObject("Template");
        auto* light = static_cast<Light*>(AddComponentWithDependencies(object, ClassID::Light));
        light->SetLightType(type);
        light->SetRange(range);
        light->SetIntensity(intensity);
        return *light;
    }

    // The module of a fresh system with `n` lit resting particles and the template.
    LightsModule& LitSystem(ParticleSystem& system, const Light& light, size_t n, float spacing = 0.0f)
    {
        LightsModule& lights = system.GetLightsModule();
        lights.SetEnabled(true);
        // The module refers to its template through a PPtr and does not own it, so the light has
        // to stay alive while lights are built.
        lights.light = PPtr<Light>(&light);
        lights.ratio = 1.0f;
        // The particles must exist before selection, because the selection writes one bit for each
        // of them. Ratio 1 then lights all n.
        AddRestingParticles(system.GetParticles(), n, spacing);
        lights.SelectLitParticles(system.GetParticles(), 0, n);
        return lights;
    }

    // Runs the three steps of an update in their required order without advancing the simulation,
    // so positions, colours and ages are exactly what the test wrote. The active lights are read
    // once EndUpdate has returned.
    void BuildLights(ParticleSystem& system)
    {
        LightsModule& lights = system.GetLightsModule();
        lights.BeginUpdate(false);
        lights.Update(system.GetSettings(), system.GetState(), system.GetParticles(), system);
        lights.EndUpdate();
    }
};

TEST_F(ParticleLightsEngineTest, PointLightsSitAtTheParticlesWithoutRotation)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint);
    LitSystem(system, light, 3, 1.5f);
    system.GetSettings().moveWithTransform = 1;
    BuildLights(system);
    LightsModule& lights = system.GetLightsModule();
    ASSERT_EQ(lights.GetActiveLightCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // The spacing of 1.5 puts the lights at x = 0, 1.5 and 3. The inverse matrix has to be
        // kept in step with this one, which the negated x below checks.
        const Matrix4x4f& m = lights.GetActiveLight(i)->localToWorld;
        EXPECT_EQ(m.GetPosition(), Vector3f(1.5f * float(i), 0.0f, -5.0f));
        EXPECT_EQ(m.GetAxisX(), Vector3f(1, 0, 0));
        EXPECT_EQ(m.GetAxisZ(), Vector3f(0, 0, 1));
        EXPECT_NEAR(lights.GetActiveLight(i)->worldToLocal.GetPosition().x, -1.5f * float(i), 1e-5f);
    }
}

TEST_F(ParticleLightsEngineTest, SpotLightOnARestingParticlePointsAlongWorldX)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightSpot);
    LitSystem(system, light, 1);
    system.GetSettings().moveWithTransform = 1;
    BuildLights(system);
    ASSERT_EQ(system.GetLightsModule().GetActiveLightCount(), 1u);
    // A light shines along its local z axis. A resting particle has no velocity to take a
    // direction from, so the result must be the fixed fallback, world x, and not a vector
    // normalised from zero.
    const Vector3f forward = system.GetLightsModule().GetActiveLight(0)->localToWorld.GetAxisZ();
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
}

TEST_F(ParticleLightsEngineTest, RangeFollowsTheSystemScaleWithAFloor)
{
    struct Case
    {
        const char* what;
        Vector3f scale;
        float expected;
    };
    // The template range is 2. Scale 2 gives 4, and an axis of 0 does not give a range of 0 but 2
    // * 0.00001, which keeps the range above zero.
    const Case cases[] = {
        {"unit scale", Vector3f(1, 1, 1), 2.0f},
        {"scale 2 doubles", Vector3f(2, 2, 2), 4.0f},
        {"a zero axis gives the floor", Vector3f(2, 0, 2), 2.0f * 0.00001f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        Light& light = MakeLight(kLightPoint, 2.0f);
        LightsModule& lights = LitSystem(system, light, 1);
        // Leaves the particle's size out of the range, so the system scale is the only factor.
        lights.sizeAffectsRange = false;
        system.GetSettings().moveWithTransform = 1;
        system.GetState().localToWorld.SetScale(c.scale);
        BuildLights(system);
        ASSERT_EQ(lights.GetActiveLightCount(), 1u) << c.what;
        // The tolerance is relative to the expected value, since a fixed one such as 1e-5 would be
        // half of the smallest expected range, 0.00002.
        EXPECT_NEAR(lights.GetActiveLight(0)->m_Range, c.expected, c.expected * 1e-5f) << c.what;
    }
}

TEST_F(ParticleLightsEngineTest, ColourAndIntensityComeFromTheParticle)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint, 2.0f, 3.0f);
    light.SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    LightsModule& lights = LitSystem(system, light, 1);
    // As fractions of 255 the channels are red 1, green 0, blue 51 / 255 = 0.2 and alpha 102 / 255
    // = 0.4, so the template's intensity of 3 becomes 1.2. The template is pure green, which shows
    // at once whose colour was used.
    system.GetParticles().color[0] = ColorRGBA32(255, 0, 51, 102).GetUInt32();
    BuildLights(system);
    const ParticleLightNode& lit = *lights.GetActiveLight(0);
    EXPECT_FLOAT_EQ(lit.m_Color.r, 1.0f);
    EXPECT_FLOAT_EQ(lit.m_Color.b, 0.2f);
    EXPECT_NEAR(lit.m_Intensity, 3.0f * 0.4f, 1e-6f);

    lights.useParticleColor = false;
    lights.alphaAffectsIntensity = false;
    BuildLights(system);
    // The light is fetched again after the rebuild instead of going through the earlier reference,
    // because a node need not keep its index from one build to the next.
    EXPECT_FLOAT_EQ(lights.GetActiveLight(0)->m_Color.g, 1.0f);
    EXPECT_FLOAT_EQ(lights.GetActiveLight(0)->m_Intensity, 3.0f);
}

TEST_F(ParticleLightsEngineTest, ColourAndSizeModulesShapeTheLights)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint, 2.0f, 1.0f);
    LightsModule& lights = LitSystem(system, light, 1);
    ColorModule& color = system.GetColorModule();
    color.SetEnabled(true);
    color.gradient.minMaxState = kMMGColor;
    color.gradient.maxColor = ColorRGBA32(255, 0, 0, 255);
    SizeModule& size = system.GetSizeModule();
    size.SetEnabled(true);
    size.curve.minMaxState = kMMCScalar;
    size.curve.scalar = 3.0f;
    size.curve.BuildOptimizedCurves();
    BuildLights(system);
    const ParticleLightNode& lit = *lights.GetActiveLight(0);
    EXPECT_FLOAT_EQ(lit.m_Color.r, 1.0f);
    EXPECT_FLOAT_EQ(lit.m_Color.g, 0.0f) << "the colour over lifetime tints the light";
    // The product is the template range 2, the particle size 1 and the constant 3 of the size
    // module, which makes 6.
    EXPECT_NEAR(lit.m_Range, 6.0f, 1e-5f) << "the size over lifetime scales the range";
}

TEST_F(ParticleLightsEngineTest, PoolIsReusedAndRebuiltForANewTemplate)
{
    ParticleSystem& system = MakeSystem();
    Light& first = MakeLight(kLightPoint);
    // The render mode is copied from the template into each node, so it serves as a mark that
    // tells which template a node came from.
    first.GetSharedLightData()->m_RenderMode = kLightRenderModeImportant;
    LightsModule& lights = LitSystem(system, first, 2);
    BuildLights(system);
    const ParticleLightNode* node = lights.GetActiveLight(0);
    BuildLights(system);
    EXPECT_EQ(lights.GetPooledLightCount(), 2u);
    // The second build returns both nodes to the pool and takes them out again, here in the
    // opposite order, so the node that was first is now second. Callers must not tie a node to a
    // particle index across builds.
    EXPECT_EQ(lights.GetActiveLight(1), node) << "the pool hands back its nodes";

    Light& second = MakeLight(kLightPoint);
    second.GetSharedLightData()->m_RenderMode = kLightRenderModeNotImportant;
    // Pooled nodes still carry the data of the first template, so a change of template has to
    // replace them. The pointer in node is not used after this, as its target may be gone.
    lights.light = PPtr<Light>(&second);
    BuildLights(system);
    ASSERT_EQ(lights.GetActiveLightCount(), 2u);
    EXPECT_EQ(lights.GetPooledLightCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(lights.GetActiveLight(i)->m_RenderMode, kLightRenderModeNotImportant)
            << "a node copied from the earlier template";
}

TEST_F(ParticleLightsEngineTest, ACameraTakesAtMostMaxLightsVisibleOnes)
{
    struct Case
    {
        const char* what;
        int32_t maxLights;
        size_t expected;
    };
    const Case cases[] = {
        {"the first 20 of 30", 20, 20},
        {"more than there are", 40, 30},
        {"0 takes none", 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        Light& light = MakeLight(kLightPoint, 0.5f);
        // 30 lights on screen (x in [-0.87, 0.87]) after 5 far off to the side.
        LightsModule& lights = system.GetLightsModule();
        lights.SetEnabled(true);
        lights.light = PPtr<Light>(&light);
        lights.ratio = 1.0f;
        lights.maxLights = c.maxLights;
        ParticleArrays& p = system.GetParticles();
        AddRestingParticles(p, 35);
        // The last of the 30 lies at -0.87 + 0.06 * 29 = 0.87, so it is still on screen. The five
        // at x = 50 with a range of 0.5 cannot touch the view, and they come first so that the
        // test shows culled lights do not use up the limit.
        for (size_t i = 0; i < 35; ++i)
            p.position[0][i] = i < 5 ? 50.0f : -0.87f + 0.06f * float(i - 5);
        lights.SelectLitParticles(p, 0, 35);
        BuildLights(system);
        ASSERT_EQ(lights.GetActiveLightCount(), 35u);

        const LightCullingView view = FrontView();
        ActiveLights out;
        int32_t count = 0;
        lights.AddVisibleLights(view, out, &count, kLightPoint);
        EXPECT_EQ(size_t(count), c.expected) << c.what;
        ASSERT_EQ(out.lights.size(), c.expected) << c.what;
        // The accepted lights keep the order of the active list, so entry k is active light k + 5,
        // after the five that were culled.
        for (size_t k = 0; k < out.lights.size(); ++k)
            EXPECT_EQ(out.lights[k].light, lights.GetActiveLight(k + 5)) << c.what << ": list order";
        int32_t spots = 0;
        lights.AddVisibleLights(view, out, &spots, kLightSpot);
        EXPECT_EQ(spots, 0) << c.what << ": only the template's type";
    }
}

TEST_F(ParticleLightsEngineTest, ADarkTemplateAddsNoLightsThoughNodesAreBuilt)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint, 0.5f, 0.0f);
    LightsModule& lights = LitSystem(system, light, 3);
    BuildLights(system);
    EXPECT_EQ(lights.GetActiveLightCount(), 3u);
    ActiveLights out;
    int32_t count = 0;
    // An intensity of 0 is tested when a camera collects lights, not when they are built, which is
    // why three nodes exist and none is taken.
    lights.AddVisibleLights(FrontView(), out, &count, kLightPoint);
    EXPECT_EQ(count, 0);
}

TEST_F(ParticleLightsEngineTest, APlayingSystemLightsItsParticlesAndHooksIntoLightCulling)
{
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint);
    LightsModule& lights = system.GetLightsModule();
    lights.SetEnabled(true);
    lights.light = PPtr<Light>(&light);
    lights.ratio = 1.0f;
    system.GetEmissionModule().rateOverTime.scalar = 100.0f;
    system.Play();
    // No call to BuildLights here: the particle phases themselves must select the new particles
    // and build their lights, and they must also leave the culling callback registered.
    for (int f = 0; f < 5; ++f)
        StepParticlePhases(0.02);
    ASSERT_GT(system.GetParticleCount(), 0u);
    EXPECT_EQ(lights.GetActiveLightCount(), system.GetParticleCount());
    EXPECT_TRUE(EngineCallbacks::Get().lightCulling.IsRegistered(&ParticleLightsCullingCallback));
}

TEST_F(ParticleLightsEngineTest, LightCullingCallbacksAddToTheVisibleCountOfEachType)
{
    struct Added
    {
        std::vector<int32_t> types;
    };
    // The callback is a lambda without captures, so it can only reach the test's data through a
    // static pointer. The pointer is set before registration and cleared after removal, because a
    // call in between would dereference null.
    static Added* s_Added = nullptr;
    Added added;
    s_Added = &added;
    auto callback = [](const LightCullingView&, const CullResults*, ActiveLights& lights, int32_t* count,
                       int32_t type)
    {
        s_Added->types.push_back(type);
        if (type != kLightPoint)
            return;
        // A callback has to do both: append the light to the list and raise the count of the type
        // it was asked for. The count is passed per type, so the spot count stays 0.
        lights.lights.push_back(ActiveLight());
        ++*count;
    };
    EngineCallbacks::Get().lightCulling.Register(callback);
    ActiveLights out;
    CullLights(FrontView(), out);
    EngineCallbacks::Get().lightCulling.Unregister(callback);
    s_Added = nullptr;
    // Culling calls each callback once per type, spot lights before point lights.
    EXPECT_EQ(added.types, (std::vector<int32_t>{kLightSpot, kLightPoint}));
    EXPECT_EQ(out.visibleSpotCount, 0);
    EXPECT_EQ(out.visiblePointCount, 1);
    EXPECT_EQ(out.lights.size(), 1u);
}

TEST_F(ParticleLightsEngineTest, ACameraCullTakesTheLightsOfItsVisibleParticleSystems)
{
    SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(100, 100));
    GameObject& eye = MakeObject("Eye");
    auto* camera = static_cast<Camera*>(AddComponentWithDependencies(eye, ClassID::Camera));
    ASSERT_NE(camera, nullptr);
    // The camera at the origin looks along +z; four lit particles 5 in front of it.
    ParticleSystem& system = MakeSystem();
    Light& light = MakeLight(kLightPoint, 0.5f);
    // The template is a light in the scene itself. Left enabled, it would join the visible point
    // lights as a fifth.
    light.SetEnabled(false); // only the particles light the scene
    LightsModule& lights = system.GetLightsModule();
    lights.SetEnabled(true);
    lights.light = PPtr<Light>(&light);
    lights.ratio = 1.0f;
    ParticleArrays& p = system.GetParticles();
    AddRestingParticles(p, 4, 0.4f, 5.0f);
    lights.SelectLitParticles(p, 0, 4);
    BuildLights(system);
    auto* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    // No simulation step has run to work out the bounds, so they are set by hand: x from -0.4 to
    // 1.6 covers the particles at 0, 0.4, 0.8 and 1.2. Only a visible renderer contributes its
    // lights.
    renderer->SetParticleWorldBounds(AABB(Vector3f(0.6f, 0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    // The system was never played in this test, so the hook is registered by hand and has to be
    // removed again at the end.
    EngineCallbacks::Get().lightCulling.Register(&ParticleLightsCullingCallback);

    CullResults results;
    camera->Cull(results);
    EXPECT_EQ(results.activeLights.visiblePointCount, 4);
    ASSERT_EQ(results.activeLights.lights.size(), 4u);
    EXPECT_EQ(results.activeLights.lights[0].light, lights.GetActiveLight(0));
    // The camera's list holds one reference on each node beside the pool's, and gives it back
    // when cleared: a node the pool deletes is then freed.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lights.GetActiveLight(i)->GetRefCount(), 2) << "node " << i << " in the camera's list";
    results.activeLights.Clear();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(lights.GetActiveLight(i)->GetRefCount(), 1)
            << "node " << i << " after the list was cleared";
    {
        // The inner scope ends the life of these results, so the destructor, and not an explicit
        // Clear, has to give the references back.
        CullResults again;
        camera->Cull(again);
        ASSERT_EQ(again.activeLights.lights.size(), 4u);
        EXPECT_EQ(lights.GetActiveLight(0)->GetRefCount(), 2) << "one reference for the second cull's list";
    }
    EXPECT_EQ(lights.GetActiveLight(0)->GetRefCount(), 1) << "given back with the results";

    // The nodes from the last build are not cleared by this test, so the cull itself has to pass
    // over a module that is disabled.
    lights.SetEnabled(false);
    CullResults without;
    camera->Cull(without);
    EXPECT_EQ(without.activeLights.visiblePointCount, 0);
    EngineCallbacks::Get().lightCulling.Unregister(&ParticleLightsCullingCallback);
    ReleaseScreenManager();
}
