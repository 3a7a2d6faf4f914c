// Light culling choices, forward per-object light choice and the camera's clear rules, on records
// made in the test (no device).
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TestRuntime.h"

namespace
{
struct LightData
{
    SharedLightData* data = SK_NEW(SharedLightData, kMemTempAlloc)(kMemTempAlloc);
    ~LightData() { ThreadSharedObject::Release(data, kMemTempAlloc); }
};

class ForwardLightingTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

TEST_F(ForwardLightingTest, NoLightsGiveAnEmptyListWithoutAMainLight)
{
    LightCullingView view;
    ActiveLights lights;
    CullLights(view, lights);
    EXPECT_TRUE(lights.lights.empty());
    EXPECT_FALSE(lights.hasMainLight);
    EXPECT_FALSE(lights.anyDirectionalShadows);
}

TEST_F(ForwardLightingTest, TheMainLightIsTheBrightestEligibleOne)
{
    struct Case
    {
        const char* what;
        float intensity[2];
        int32_t shadows[2];
        int32_t renderMode[2];
        int expected;
    };
    const Case cases[] = {
        {"equal lights: the first", {1, 1}, {0, 0}, {0, 0}, 0},
        {"brighter second", {1, 2}, {0, 0}, {0, 0}, 1},
        {"shadowed beats up to 16 times brighter", {1, 15.9f}, {1, 0}, {0, 0}, 0},
        {"shadowed loses to more than 16 times brighter", {0.25f, 4.1f}, {1, 0}, {0, 0}, 1},
        {"render mode 2 never", {1, 8}, {0, 0}, {0, 2}, 0},
        {"no eligible light", {1, 1}, {0, 0}, {2, 2}, -1},
    };
    for (const Case& c : cases)
    {
        LightData a, b;
        const SharedLightData* list[2] = {a.data, b.data};
        for (int i = 0; i < 2; ++i)
        {
            SharedLightData* d = i == 0 ? a.data : b.data;
            d->m_Type = kLightDirectional;
            d->m_Intensity = c.intensity[i];
            d->m_Shadows.m_Type = c.shadows[i];
            d->m_RenderMode = c.renderMode[i];
        }
        EXPECT_EQ(FindMainLightIndex(list, 2), c.expected) << c.what;
    }
}

TEST_F(ForwardLightingTest, LightsThatLightNothingAreLeftOut)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float intensity, range, spotAngle;
        bool valid;
    };
    const Case cases[] = {
        {"dim directional", kLightDirectional, 0.0005f, 10, 30, false},
        {"bright enough", kLightDirectional, 0.001f, 10, 30, true},
        {"point of range 0", kLightPoint, 1, 0.0f, 30, false},
        {"spot of angle 0", kLightSpot, 1, 10, 0.0f, false},
        {"area", kLightArea, 1, 10, 30, false},
    };
    for (const Case& c : cases)
    {
        LightData light;
        light.data->m_Type = c.type;
        light.data->m_Intensity = c.intensity;
        light.data->m_Range = c.range;
        light.data->m_SpotAngle = c.spotAngle;
        EXPECT_EQ(IsValidLightForCulling(*light.data, 0xFFFFFFFFu), c.valid) << c.what;
    }
}

TEST_F(ForwardLightingTest, ALightJustOutsideTheViewFadesWithItsDistance)
{
    // One plane x >= 0; spheres of radius 2 at increasing distances outside it.
    const Plane plane(Vector3f(1, 0, 0), 0.0f);
    LightCullingView view;
    view.planes = &plane;
    view.planeCount = 1;
    LightData light;
    light.data->m_Type = kLightPoint;
    SharedLightData* lights[3] = {light.data, light.data, light.data};
    const Vector4f spheres[3] = {Vector4f(-3, 0, 0, 2), Vector4f(-1, 0, 0, 2), Vector4f(-4, 0, 0, 2)};
    int32_t visible[3], offscreen[3];
    float fades[3];
    Vector4f rects[3];
    uint32_t onScreen[3];
    LocalLightCullJob job;
    job.view = &view;
    job.lights = lights;
    job.spheres = spheres;
    job.lightCount = 3;
    job.visibleIndices = visible;
    job.offscreenIndices = offscreen;
    job.offscreenFades = fades;
    job.rects = rects;
    job.onScreen = onScreen;
    job.rangeCount = 1;
    job.ranges[0].count = 3;
    CullLightRange(job, 0);
    CombineLightRanges(job);
    ASSERT_EQ(job.visibleTotal, 1);
    EXPECT_EQ(visible[0], 1);
    ASSERT_EQ(job.offscreenTotal, 1) << "at 2 r the light is dropped";
    EXPECT_EQ(offscreen[0], 0);
    EXPECT_FLOAT_EQ(fades[0], 0.5f) << "d = 1.5 r";
}

TEST_F(ForwardLightingTest, ThreeAutoLightsWithAPixelLimitOfTwo)
{
    LightData lightData[3];
    ActiveLights lights;
    for (int i = 0; i < 3; ++i)
    {
        lightData[i].data->m_Type = kLightPoint;
        lights.lights.push_back(ActiveLight());
        ActiveLight& a = lights.lights.back();
        a.light = lightData[i].data;
        a.light->AddRef();
        a.lightType = kLightPoint;
        a.range = 10.0f;
    }
    const LightImportancePair pairs[3] = {{0, 3.0f}, {1, 2.0f}, {2, 1.5f}};
    RenderNode node;
    ForwardLightSettings settings;
    settings.pixelLightLimit = 2;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    const size_t at = SetupObjectLights(buffer, pairs, 3, lights, node, false, settings);
    const ForwardObjectLights& record = GetObjectLights(buffer, at);
    EXPECT_EQ(record.mainLight, nullptr);
    ASSERT_EQ(record.pixelLightCount, 2);
    ASSERT_EQ(record.vertexLightCount, 2) << "the third, and the faded second repeated first";
    EXPECT_EQ(record.GetLights()[0], &lights.lights[0]);
    EXPECT_EQ(record.GetLights()[1], &lights.lights[1]);
    EXPECT_EQ(record.GetLights()[2], &lights.lights[1]);
    EXPECT_EQ(record.GetLights()[3], &lights.lights[2]);
    EXPECT_NEAR(record.lastPixelLightFade, (2.0f - 1.5f) / (3.0f - 1.5f + 0.001f), 1e-6f);
}

TEST_F(ForwardLightingTest, ClearMasksAndTheLinearBackground)
{
    EXPECT_EQ(GetCameraClearMask(Camera::kClearNothing, false, false), 0u) << "clear flags 4 touch nothing";
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSkybox, true, false),
              uint32_t(kGfxClearDepth | kGfxClearStencil));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSkybox, false, false), uint32_t(kGfxClearAll));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSolidColor, true, false), uint32_t(kGfxClearAll));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearDepthOnly, false, false),
              uint32_t(kGfxClearDepth | kGfxClearStencil));
    const ColorRGBAf linear = BackgroundColorToLinear(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(linear.r, 0.214f, 0.001f);
    EXPECT_EQ(linear.a, 0.5f);
}

TEST_F(ForwardLightingTest, TheSkySphereHas512TrianglesBeforeItsHorizonPasses)
{
    dynamic_array<Vector3f> sphere(kMemTempAlloc);
    BuildSkyboxSphere(sphere, false);
    EXPECT_EQ(sphere.size(), size_t(512 * 3));
    for (const Vector3f& p : sphere)
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);
    dynamic_array<Vector3f> withHorizon(kMemTempAlloc);
    BuildSkyboxSphere(withHorizon, true);
    EXPECT_GT(withHorizon.size(), sphere.size());
}
