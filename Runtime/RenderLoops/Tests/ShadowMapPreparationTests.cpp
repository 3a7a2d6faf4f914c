/*
 * Checks the steps that lead to a shadow map, first as separate calculations (empty receivers, map
 * size, cascade splits, cube format) and then through PrepareShadowMap as a whole. For the latter,
 * a fixture fills CullResults by hand with a camera and a few renderers, and AddLight adds a light
 * and schedules its caster culling. PrepareShadowMap then returns either null or a header that
 * holds a reference on the light. The caller waits for the header's cascade fence before reading
 * it and releases it afterwards. Graphics capabilities are global state, so the fixtures save and
 * restore them.
 */
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/TestRuntime.h"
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

// Everything but the pixel size keeps its default, since the size cases vary nothing else of the
// camera.
ShadowCullData CameraPixels(float width, float height)
{
    ShadowCullData data;
    data.pixelWidth = width;
    data.pixelHeight = height;
    return data;
}
} // namespace

// Bounds count as empty when all three minimum components are +infinity or all three maximum
// components are -infinity; either side is enough. An inverted box alone is not empty: the first
// case has a minimum y of 5 above a maximum y of 1.
TEST(ShadowReceiverBounds, OnlyAllInfiniteComponentsAreEmpty)
{
    EXPECT_FALSE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(kInf, 5, kInf), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, 1))));
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(kInf, kInf, kInf), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(-kInf, -kInf, -kInf))));
    // Init leaves a box that no point has been added to, and it must be recognised as empty. The
    // refusal test below passes such a box as receivers.
    MinMaxAABB initial;
    initial.Init();
    EXPECT_TRUE(IsEmptyShadowReceiverBounds(initial));
}

// Exact powers stay as they are and zero does not become 1. The inputs 700 and 4316 return in the
// map size cases below, as a custom size and as 3.8 times a width of 1136.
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
    // The point light cases in the table give at most 1024, so this limit does not affect them; it
    // is lowered at the end to test it on its own.
    caps.maxCubeMapSize = 2048;
    struct Case
    {
        int32_t type;
        float width, height;
        // The share of the camera's width and height that the light covers: 0.5 of 1024 pixels is
        // 512.
        Vector2f screen;
        // The shift halves a size taken from the screen once per step. A custom size above zero
        // replaces the screen size; the cases with 0 and -1 use the screen.
        int32_t shift, custom;
        // Half of the cases' usual 512 is enough to bring in the lower size limits.
        float vram;
        int32_t expected;
    };
    // Two cases reach the lower bounds. The directional 4 x 4 camera gives 3.8 x 4 = 15.2, rounded
    // up to 16, and 16 >> 3 = 2 is raised to 32. The small spot gives 2 x 10.24 = 20.48, rounded
    // up to 32, and 32 >> 3 = 4 is raised to 16. The point light with custom 0 falls back to the
    // screen: 0.5 x 1024 = 512, without the factor 2 of a spot.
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
        // The size calculation gets no capabilities as an argument and reads the global ones, so
        // the memory is set before each call.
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
// Holds a light and a header for a camera range of 0.3 to 150. The split calculation sees only the
// header, so the distances and the projection type go into data before the header is made from it.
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
    // The header holds its own reference on the light, so the one from creation is released
    // separately.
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
        // A border is near + (distance - near) x split: 0.3 + 149.7 x 0.067 = 10.3299, and 0.3 +
        // 149.7 x 0.2 = 30.24.
        const float expected[5] = {0.3f, 10.3299f, 30.24f, 70.2099f, 150.0f};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(f.header->splitDistances[i], expected[i], 1e-3f) << i;
        // Fractions are measured between the near plane and the shadow distance, so they repeat
        // the quality's splits and end at 1.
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
    // The quality still asks for four cascades, so in each row a single value forces the count to
    // one: the tier, the light type or the orthographic camera.
    for (const Case& c : {Case{kLightDirectional, false, false}, Case{kLightSpot, true, false},
                          Case{kLightDirectional, true, true}})
    {
        SplitsFixture f(c.orthographic);
        CalculateShadowCascadeSplits(*f.header, c.type, quality, c.tier);
        EXPECT_EQ(f.header->cascadeCount, 1);
        // The only cascade ends at 150, and each later slot is the one before it times 1.01:
        // 151.5, 153.015, 154.54515. The borders keep rising, so no slot past the count is left
        // unset.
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
    // The inner border is 0.3 + 37.425 = 37.725. Slot 2 is the shadow distance, so slot 3 is the
    // first one past the count and becomes 151.5.
    EXPECT_NEAR(f.header->splitDistances[1], 0.3f + 149.7f * 0.25f, 1e-3f);
    EXPECT_NEAR(f.header->splitDistances[3], 150.0f * 1.01f, 1e-3f);
}

TEST_F(ShadowMapPreparationTest, CubeFormatsAreTheFirstSupported)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // All formats are switched off first, so each result depends only on the ones a step turns on.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.hasRenderToCubemap = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1) << "no usable format";
    // The steps show the order of preference: RGFloat wins over RHalf, and RFloat wins over both
    // once it is supported.
    caps.supportsRenderTextureFormat[kRTFormatRGFloat] = true;
    caps.supportsRenderTextureFormat[kRTFormatRHalf] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRGFloat));
    caps.supportsRenderTextureFormat[kRTFormatRFloat] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRFloat));
    // The float formats stay supported but no longer count, so the result falls back to -1 until
    // RGBA8 is turned on.
    caps.gles.cubeShadowMapsAsColor = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1) << "colour cube maps need format 0";
    caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), int32_t(kRTFormatRGBA8));
    // Without rendering to cube maps no format helps, although RGBA8 and the float formats are
    // still marked as supported.
    caps.hasRenderToCubemap = false;
    EXPECT_EQ(ChooseCubeShadowMapFormat(caps), -1);
}

// Refusals leave no header: empty receivers, no shadowed-light entry, no casters.
TEST_F(ShadowMapPreparationTest, RefusalsGiveNoHeader)
{
    auto results = std::make_unique<CullResults>();
    // The cull data is built in temporary job memory with 16-byte alignment and handed to the
    // results; the test does not free it itself.
    results->shadowCullData =
        new (SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCullData), 16)) ShadowCullData();
    results->shadowCullData->cullingParameters = &results->sceneCullingParameters;
    // The reference from creation goes to the light record. It is the single one counted at the
    // end, after the refusals.
    auto* light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
    light->m_Type = kLightDirectional;
    ActiveLights& lights = results->activeLights;
    lights.lights.push_back(ActiveLight());
    lights.lights.back().light = light;
    lights.directionalCount = 1;
    const MinMaxAABB receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], receivers), nullptr) << "no shadowed-light entry";

    // The link goes both ways: the list holds the light's index, and the light holds its position
    // in the list. Both have to be set before culling is scheduled, which makes the shadowed-light
    // entry.
    lights.shadowedLights.push_back(0);
    lights.lights[0].shadowedLightIndex = 0;
    ScheduleShadowCasterCulling(*results);
    // With the entry known to exist, the next two refusals can only come from the receivers and
    // the casters.
    ASSERT_EQ(results->shadowedLightCount, 1);
    MinMaxAABB empty;
    empty.Init();
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], empty), nullptr);
    // The scene has no node lists here, so culling finds nothing that could cast, although the
    // receivers are valid.
    EXPECT_EQ(PrepareShadowMap(*results, lights.lights[0], receivers), nullptr) << "no casters";
    EXPECT_EQ(light->GetRefCount(), 1) << "no header holds the light";
    results.reset();
}

namespace
{
// The same number selects the node callbacks and the list of visibility callbacks, so registering
// and unregistering must both use it.
constexpr uint32_t kTestRendererType = 7;

// A unit box with a fixed position and no materials. It is enough to pass culling and become a
// node in the queue.
class CasterRenderer : public BaseRenderer
{
public:
    explicit CasterRenderer(const Vector3f& position) : BaseRenderer(kTestRendererType)
    {
        SetCastShadows(1);
        m_WorldMatrix.SetTranslate(position);
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        // The world box is the local box moved to the position. The matrix has no rotation or
        // scale, so the two have to agree.
        m_WorldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        // Matrix and boxes are already final, and UpdateTransformInfo does nothing, so the flags
        // must not ask for an update.
        m_TransformDirty = m_BoundsDirty = false;
    }
    ~CasterRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
};

// The test type's job function writes every node with the renderer's common fill.
void WriteCasterNodes(RenderNodeJobContext& context)
{
    // The loop stops at the end of the range or at the first renderer of another type and leaves
    // the cursor there. The range is tested first, so no scene node is read past the end.
    while (context.cursor < context.end &&
           context.GetSceneNode().renderer->GetRendererType() == kTestRendererType)
    {
        RenderNode& node = context.outputNodes[context.outputIndex++];
        // The node is reset before the fill, so any field the fill does not write has its default
        // instead of old memory contents.
        node = RenderNode();
        context.GetSceneNode().renderer->FillRenderNode(node, 0.0f);
        // The cursor moves last because GetSceneNode depends on it for the node being written.
        ++context.cursor;
    }
}

struct TypeCallbackRecord
{
    int calls = 0;
    size_t renderers = 0;
    Matrix4x4f worldToView = Matrix4x4f::zero;
};
// The callback is a plain function without a user pointer, so it can reach its record only through
// static storage. SetUp resets the record, or counts would carry over from one test to the next.
TypeCallbackRecord& TypeRecord()
{
    static TypeCallbackRecord record;
    return record;
}
// Calls and renderers are counted separately, so a test can tell one call with three renderers
// from three calls with one each. The matrix is that of the latest call.
void RecordTypeCallback(BaseRenderer* const*, size_t count, const RendererCallbackCamera&,
                        const Matrix4x4f& view)
{
    ++TypeRecord().calls;
    TypeRecord().renderers += count;
    TypeRecord().worldToView = view;
}

// A camera at the origin looking down -z with the quality level's two cascades and a tier that
// uses them; the casters are one-frame renderers of a test type in front of the camera.
class ShadowMapPreparationEngineTest : public ShadowMapPreparationTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        // The capabilities are saved once the engine runs and restored before it stops, so this
        // call and its counterpart in TearDown stay inside the engine's lifetime.
        ShadowMapPreparationTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.videoMemoryMB = 512;
        caps.maxRenderTextureSize = 4096;
        caps.maxCubeMapSize = 2048;
        caps.hasNativeShadowMaps = true;
        caps.hasRenderToCubemap = true;
        // With every format off, the directional light gets its map through hasNativeShadowMaps,
        // and a point light finds no cube format until its test turns one on.
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = false;

        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        levels.resize_initialized(1, QualitySetting());
        levels[0].shadows = 1;
        levels[0].shadowCascades = 2;
        levels[0].shadowDistance = 50.0f;
        m_Quality->SetLevels(levels);
        // PrepareShadowMap takes no quality or tier argument; these settings reach it through the
        // manager context.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        m_Graphics = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Graphics->Reset();
        // Every tier is set, so the result does not depend on which one is active. Without
        // cascaded maps the count would drop to one.
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
            m_Graphics->GetTierSettings(tier).useCascadedShadowMaps = true;
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, m_Graphics);
        RegisterRenderNodeCallbacks(kTestRendererType, &WriteCasterNodes, &WriteCasterNodes);
        TypeRecord() = TypeCallbackRecord();
        EngineCallbacks::Get().rendererTypeVisible[kTestRendererType].Register(&RecordTypeCallback);

        for (int i = 0; i < 3; ++i)
        {
            // The positions are (0, 0, -5), (1, 0, -6) and (2, 0, -7), all inside the camera's 60
            // degree view and the shadow distance of 50. The nodes keep bare pointers, which stay
            // valid because each renderer is allocated on its own.
            m_Renderers.push_back(std::make_unique<CasterRenderer>(Vector3f(float(i), 0, -5.0f - float(i))));
            SceneNode node;
            node.renderer = m_Renderers.back().get();
            m_Nodes.push_back(node);
            // Entry i of the bounds belongs to entry i of the nodes. The scene list below points
            // into both vectors, so they must be complete by then and must not grow afterwards.
            m_Bounds.push_back(m_Renderers.back()->GetWorldAABB());
        }
        m_Results = std::make_unique<CullResults>();
        SceneCullingParameters& scene = m_Results->sceneCullingParameters;
        // One-frame renderers: the renderer scene's visibility callback reads lists 0 and 1 only.
        scene.nodeLists[kSceneIntermediateNodeList] = {m_Bounds.data(), m_Nodes.data(),
                                                       int32_t(m_Nodes.size())};
        auto* data = new (SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowCullData), 16)) ShadowCullData();
        data->worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        // The camera is at the origin without rotation, so the projection alone is also the full
        // world-to-clip matrix.
        data->shadowWorldToClip = data->standardProjection = data->cullingMatrix = data->worldToClip;
        InvertMatrix4x4Full(data->worldToClip, data->shadowClipToWorld);
        data->cameraToWorld = Matrix4x4f::identity;
        CalculateProjectionPlanes(data->worldToClip, data->shadowPlanes);
        // Plane 5 is the far plane. Taking the far distance of 100 off its distance leaves a base
        // to which another distance can be added.
        data->farPlaneBase = data->shadowPlanes[5].distance - 100.0f;
        for (int i = 0; i < 6; ++i)
            data->cameraPlanes[i] = data->shadowPlanes[i];
        // The far plane of the shadow planes moves in from 100 to the shadow distance of 50. The
        // camera planes were copied just before, so they keep the full range.
        data->shadowPlanes[5].distance = data->farPlaneBase + 50.0f;
        data->pixelWidth = data->pixelHeight = 512.0f;
        data->fieldOfView = 60.0f;
        data->aspect = 1.0f;
        data->projectionNear = data->nearClip = 0.3f;
        data->projectionFar = data->farClip = 100.0f;
        data->shadowDistance = 50.0f;
        // The shadow distance as a share of the far distance: 50 / 100.
        data->shadowDistanceScale = 0.5f;
        data->cullingParameters = &scene;
        m_Results->shadowCullData = data;
    }
    void TearDown() override
    {
        // The results go first because their scene list points into m_Nodes and m_Bounds and
        // through them at the renderers.
        m_Results.reset();
        EngineCallbacks::Get().rendererTypeVisible[kTestRendererType].Unregister(&RecordTypeCallback);
        UnregisterRenderNodeCallbacks(kTestRendererType);
        // Both managers leave the context before they are destroyed, so it does not keep pointers
        // to dead objects.
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroyObjectImmediate(m_Graphics);
        DestroyObjectImmediate(m_Quality);
        ShadowMapPreparationTest::TearDown();
        StopTestEngine();
    }
    // A shadowed light of the type looking down -y from (0, 10, -5); its ActiveLight.
    ActiveLight& AddLight(int32_t type)
    {
        auto* light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        light->m_Type = type;
        light->m_Shadows.m_Type = 1;
        light->m_Shadows.m_Resolution = 3;
        // The custom size makes the expected map sizes independent of the light's share of the
        // screen.
        light->m_Shadows.m_CustomResolution = 2048;
        light->m_Range = 30.0f;
        // The axes are x = (1, 0, 0), y = (0, 0, 1) and z = (0, -1, 0). The light looks along its
        // z axis, and x cross y gives z, so the basis is not mirrored.
        light->localToWorld.SetPositionAndOrthoNormalBasis(Vector3f(0, 10, -5), Vector3f(1, 0, 0),
                                                           Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        InvertMatrix4x4Full(light->localToWorld, light->worldToLocal);
        ActiveLights& lights = m_Results->activeLights;
        lights.lights.push_back(ActiveLight());
        ActiveLight& record = lights.lights.back();
        record.light = light;
        record.lightType = type;
        record.boundingSphere = Vector4f(0, 10, -5, light->m_Range);
        record.screenRect = Vector4f(0, 0, 1, 1);
        if (type == kLightDirectional)
            lights.directionalCount = 1;
        // Both indices are fixed at 0, so this serves one light per test. The returned reference
        // also points into the light array, which a second light could move.
        lights.shadowedLights.push_back(0);
        record.shadowedLightIndex = 0;
        // Culling is scheduled last, when the record, the light's matrices and the index links are
        // all filled in.
        ScheduleShadowCasterCulling(*m_Results);
        return record;
    }

    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    std::vector<std::unique_ptr<CasterRenderer>> m_Renderers;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::unique_ptr<CullResults> m_Results;
};
} // namespace

// Two cascades on a custom 2048 map: 2048 x 1024, the native shadow-map format, the casters in
// the header's queue, the type callbacks told with the light's matrix, the cascade job done.
TEST_F(ShadowMapPreparationEngineTest, ADirectionalLightWithTwoCascadesGetsAHalfHeightMap)
{
    ActiveLight& light = AddLight(kLightDirectional);
    // The header stores the address of these bounds, as checked below, so they have to live until
    // it is released.
    const MinMaxAABB receivers(Vector3f(-10, -1, -20), Vector3f(10, 1, 0));
    ShadowMapJobHeader* header = PrepareShadowMap(*m_Results, light, receivers);
    ASSERT_NE(header, nullptr);
    // The cascade job works on the header, so the test waits for it before reading any result.
    SyncFence(header->cascadeFence);
    EXPECT_EQ(header->cascadeCount, 2);
    EXPECT_EQ(header->width, 2048);
    // Two cascades take only half the height of the square size: 2048 / 2 = 1024.
    EXPECT_EQ(header->height, 1024);
    EXPECT_EQ(header->format, int32_t(kRTFormatShadowMap));
    EXPECT_FALSE(header->isCube);
    EXPECT_EQ(header->resolutionShift, 0);
    EXPECT_EQ(header->nodeQueue.GetNodeCount(), 3u);
    EXPECT_EQ(header->receiverBounds, &receivers);
    EXPECT_EQ(header->light, light.light);
    EXPECT_EQ(light.light->GetRefCount(), 2) << "the header holds the light";
    EXPECT_EQ(TypeRecord().calls, 1);
    EXPECT_EQ(TypeRecord().renderers, 3u);
    // The callback is given the light's view. The camera's view is the identity here, so passing
    // that by mistake would show.
    EXPECT_TRUE(CompareApproximately(TypeRecord().worldToView, light.light->worldToLocal));
    // Releasing the header gives back its reference on the light, and the count falls from 2 to 1.
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light.light->GetRefCount(), 1);
}

// A point light on a device without a cube format: no header, the caster queue completed.
TEST_F(ShadowMapPreparationEngineTest, APointLightWithoutACubeFormatGetsNoMap)
{
    ActiveLight& light = AddLight(kLightPoint);
    const MinMaxAABB receivers(Vector3f(-10, -1, -20), Vector3f(10, 1, 0));
    // SetUp switched every format off, so the choice of a cube format fails. The count checked
    // next shows that no header was left holding the light.
    EXPECT_EQ(PrepareShadowMap(*m_Results, light, receivers), nullptr);
    EXPECT_EQ(light.light->GetRefCount(), 1);
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatRGFloat] = true;
    // The same light is prepared again without scheduling new culling, so a refusal must leave the
    // culled entry usable.
    ShadowMapJobHeader* header = PrepareShadowMap(*m_Results, light, receivers);
    ASSERT_NE(header, nullptr);
    SyncFence(header->cascadeFence);
    EXPECT_TRUE(header->isCube);
    EXPECT_EQ(header->format, int32_t(kRTFormatRGFloat));
    EXPECT_EQ(header->width, 1024) << "custom 2048, limited to 1024 for cube maps";
    // Cube faces are square: the height is not halved, although the quality level asks for two
    // cascades.
    EXPECT_EQ(header->height, 1024);
    ReleaseShadowMapJobHeader(header);
}
