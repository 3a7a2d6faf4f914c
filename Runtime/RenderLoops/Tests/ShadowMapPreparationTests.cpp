#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapPreparation.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// Restores the graphics capabilities a test changes.
class ShadowMapPreparationTest : public testing::Test
{
protected:
    void SetUp() override { m_Saved = std::make_unique<GraphicsCaps>(GetGraphicsCaps()); }
    void TearDown() override { GetGraphicsCaps() = *m_Saved; }
    std::unique_ptr<GraphicsCaps> m_Saved;
};

ShadowCullData CameraPixels(float width, float height)
{
    ShadowCullData data;
    data.pixelWidth = width;
    data.pixelHeight = height;
    return data;
}
} // namespace

TEST(ShadowReceiverBounds, OnlyAllInfiniteComponentsAreEmpty)
{
    EXPECT_FALSE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(kInf, 5, kInf), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, 1))));
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(kInf, kInf, kInf), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, -kInf))));
    MinMaxAABB initial;
    initial.Init();
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(initial));
}

TEST(ShadowMapPowerOfTwo, RoundsUpAndKeepsZero)
{
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {700, 1024}, {1024, 1024}, {4316, 8192}};
    for (const auto& c : cases)
        EXPECT_EQ(NextShadowMapPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(ShadowMapPreparationTest, MapSizesFollowTheLightTheScreenAndTheLimits)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 8192;
    caps.maxCubeMapSize = 2048;
    struct Case
    {
        int32_t type;
        float width, height;
        Vector2f screen;
        int32_t shift, custom;
        float vram;
        int32_t expected;
    };
    const Case cases[] = {
        // 3.8 x 1136 = 4316 -> 8192 >> 1 = 4096, limited to 2048 (shift not 0) ...
        {kLightDirectional, 1136, 640, Vector2f(1, 1), 1, -1, 512, 2048},
        // ... to 4096 with shift 0, to 1024 with little memory.
        {kLightDirectional, 1136, 640, Vector2f(1, 1), 0, -1, 512, 4096},
        {kLightDirectional, 1136, 640, Vector2f(1, 1), 1, -1, 256, 1024},
        {kLightDirectional, 4, 4, Vector2f(1, 1), 3, -1, 512, 32},
        // A spot covering half the width of a 1024 x 768 camera: 2 x max(512, 307.2) = 1024.
        {kLightSpot, 1024, 768, Vector2f(0.5f, 0.4f), 0, -1, 512, 1024},
        {kLightSpot, 1024, 768, Vector2f(0.01f, 0.01f), 3, -1, 512, 16},
        {kLightSpot, 1024, 768, Vector2f(1, 1), 0, -1, 256, 1024},
        // A custom 700 on a point light: 1024, or 512 with little memory; the shift is ignored.
        {kLightPoint, 1024, 768, Vector2f(0.1f, 0.1f), 3, 700, 512, 1024},
        {kLightPoint, 1024, 768, Vector2f(0.1f, 0.1f), 3, 700, 256, 512},
        {kLightPoint, 1024, 768, Vector2f(0.5f, 0.5f), 0, 0, 512, 512},
        {kLightArea, 1024, 768, Vector2f(1, 1), 0, -1, 512, 128},
    };
    for (const Case& c : cases)
    {
        caps.videoMemoryMB = c.vram;
        EXPECT_EQ(
            CalculateShadowMapSize(CameraPixels(c.width, c.height), c.type, c.screen, c.shift, c.custom),
            c.expected)
            << "type " << c.type << " shift " << c.shift << " custom " << c.custom << " vram " << c.vram;
    }
    caps.videoMemoryMB = 512;
    caps.maxCubeMapSize = 256;
    EXPECT_EQ(CalculateShadowMapSize(CameraPixels(1024, 768), kLightPoint, Vector2f(1, 1), 0, -1), 256)
        << "the device's cubemap limit";
}

namespace
{
struct SplitsFixture
{
    SharedLightData* light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    ShadowCullData data;
    ShadowMapJobHeader* header = nullptr;
    SplitsFixture(bool orthographic = false)
    {
        data.nearClip = 0.3f;
        data.shadowDistance = 150.0f;
        data.isOrthographic = orthographic;
        header = CreateShadowMapJobHeader(data, light, nullptr);
    }
    ~SplitsFixture()
    {
        ReleaseShadowMapJobHeader(header);
        ThreadSharedObject::Release(light, kMemRenderer);
    }
};
} // namespace

TEST(ShadowCascadeSplits, BordersOfFourOneAndOrthographicCascades)
{
    ShadowQuality quality;
    quality.shadowCascades = 4;
    quality.shadowCascade4Split = Vector3f(0.067f, 0.2f, 0.467f);
    {
        SplitsFixture f;
        CalculateShadowCascadeSplits(*f.header, kLightDirectional, quality, true);
        EXPECT_EQ(f.header->cascadeCount, 4);
        const float expected[5] = {0.3f, 10.3299f, 30.24f, 70.2099f, 150.0f};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(f.header->splitDistances[i], expected[i], 1e-3f) << i;
        EXPECT_FLOAT_EQ(f.header->splitFractions[2], 0.2f);
        EXPECT_FLOAT_EQ(f.header->splitFractions[4], 1.0f);
    }
    // One cascade (a tier without cascaded maps, a spot light, an orthographic camera): the slots
    // beyond the count continue by 1.01.
    struct Case
    {
        int32_t type;
        bool tier;
        bool orthographic;
    };
    for (const Case& c : {Case{kLightDirectional, false, false}, Case{kLightSpot, true, false},
                          Case{kLightDirectional, true, true}})
    {
        SplitsFixture f(c.orthographic);
        CalculateShadowCascadeSplits(*f.header, c.type, quality, c.tier);
        EXPECT_EQ(f.header->cascadeCount, 1);
        const float distances[5] = {0.3f, 150.0f, 151.5f, 153.015f, 154.54515f};
        const float fractions[5] = {0.0f, 1.0f, 1.01f, 1.0201f, 1.030301f};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(f.header->splitDistances[i], distances[i], 1e-3f) << i;
            EXPECT_NEAR(f.header->splitFractions[i], fractions[i], 1e-6f) << i;
        }
    }
    quality.shadowCascades = 2;
    quality.shadowCascade2Split = 0.25f;
    SplitsFixture f;
    CalculateShadowCascadeSplits(*f.header, kLightDirectional, quality, true);
    EXPECT_EQ(f.header->cascadeCount, 2);
    EXPECT_NEAR(f.header->splitDistances[1], 0.3f + 149.7f * 0.25f, 1e-3f);
    EXPECT_NEAR(f.header->splitDistances[3], 150.0f * 1.01f, 1e-3f);
}

TEST_F(ShadowMapPreparationTest, CubeFormatsAreTheFirstSupported)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.hasRenderToCubemap = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1) << "no usable format";
    caps.supportsRenderTextureFormat[kRTFormatRGFloat] = true;
    caps.supportsRenderTextureFormat[kRTFormatRHalf] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRGFloat));
    caps.supportsRenderTextureFormat[kRTFormatRFloat] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRFloat));
    caps.gles.cubeShadowMapsAsColor = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1) << "colour cube maps need format 0";
    caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRGBA8));
    caps.hasRenderToCubemap = false;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1);
}

// Refusals leave no header: empty receivers, no shadowed-light entry, no casters.
TEST_F(ShadowMapPreparationTest, RefusalsGiveNoHeader)
{
    auto results = std::make_unique<CullResults>();
    results->shadowCullData =
        new (SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCullData), 16)) ShadowCullData();
    results->shadowCullData->cullingParameters = &results->sceneCullingParameters;
    auto* light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    light->m_Type = kLightDirectional;
    ActiveLights& lights = results->activeLights;
    lights.lights.push_back(ActiveLight());
    lights.lights.back().light = light;
    lights.directionalCount = 1;
    const MinMaxAABB receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], receivers), nullptr) << "no shadowed-light entry";

    lights.shadowedLights.push_back(0);
    lights.lights[0].shadowedLightIndex = 0;
    ScheduleShadowCasterCulling(*results);
    ASSERT_EQ(results->shadowedLightCount, 1);
    MinMaxAABB empty;
    empty.Init();
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], empty), nullptr);
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], receivers), nullptr) << "no casters";
    EXPECT_EQ(light->GetRefCount(), 1) << "no header holds the light";
    results.reset();
}
