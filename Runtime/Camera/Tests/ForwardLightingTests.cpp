// Light culling choices, forward per-object light choice and the camera's clear rules, on records
// made in the test (no device).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Owns one reference to a shared light record and releases it instead of deleting it, since an
// ActiveLight may hold another. It must not be copied: both destructors would release the same
// reference.
struct LightData
{
    SharedLightData* data = SK_NEW(SharedLightData, kMemTempAlloc)(kMemTempAlloc);
    ~LightData() { ThreadSharedObject::Release(data, kMemTempAlloc); }
};

// Gives each test a freshly started engine at the object-model level. A failed start is a fatal
// failure in SetUp, so the test body is then skipped.
class ForwardLightingTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

TEST_F(ForwardLightingTest, NoLightsGiveAnEmptyListWithoutAMainLight)
{
    // The view keeps its defaults and no light was created, so the culling must cope with an empty
    // scene and still leave both flags false.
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
    // A shadowed light counts 16 times its intensity: 1 * 16 beats 15.9, but 0.25 * 16 = 4 loses
    // to 4.1. Equal lights keep the first, and -1 means that none is eligible.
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
        // The list holds bare pointers, so both lights must outlive the call. They are made anew
        // for each case, so no setting carries over.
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
    // The intensity limit of 0.001 is inclusive: 0.001 passes and 0.0005 doesn't. Each of the
    // other rows has a good intensity and fails on one thing: the range of a point light, the
    // angle of a spot light, or being an area light, which is refused even with good values.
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
    // One light stands in all three places because only the spheres differ between them.
    SharedLightData* lights[3] = {light.data, light.data, light.data};
    // The centres lie 3, 1 and 4 outside the plane with r = 2. At 1 the sphere still reaches the
    // plane and is visible; 3 is 1.5 r, half way from r to 2 r, so it fades to 0.5; 4 is exactly 2
    // r and is dropped.
    const Vector4f spheres[3] = {Vector4f(-3, 0, 0, 2), Vector4f(-1, 0, 0, 2), Vector4f(-4, 0, 0, 2)};
    int32_t visible[3], offscreen[3];
    float fades[3];
    Vector4f rects[3];
    uint32_t onScreen[3];
    // The job works on the caller's arrays, which must stay alive until the ranges are combined
    // and have room for lightCount entries, since each light could land in the same list.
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
    // Sets the two totals, so it has to come after the range has been culled and before a total is
    // read.
    CombineLightRanges(job);
    // Fatal on purpose: the index arrays are not initialised, so their first entry may be read
    // only once the count is known to be 1.
    ASSERT_EQ(job.visibleTotal, 1);
    EXPECT_EQ(visible[0], 1);
    ASSERT_EQ(job.offscreenTotal, 1) << "at 2 r the light is dropped";
    EXPECT_EQ(offscreen[0], 0);
    EXPECT_FLOAT_EQ(fades[0], 0.5f) << "d = 1.5 r";
}

// The local-light ranges write only their own segments: the last range running first (as it may
// on the job system) still gives the combined lists in light order.
TEST_F(ForwardLightingTest, LightRangesCombineInLightOrderWhicheverRunsFirst)
{
    const Plane plane(Vector3f(1, 0, 0), 0.0f);
    LightCullingView view;
    view.planes = &plane;
    view.planeCount = 1;
    LightData light;
    light.data->m_Type = kLightPoint;
    constexpr int kCount = 40;
    SharedLightData* lights[kCount];
    Vector4f spheres[kCount];
    int32_t visible[kCount], offscreen[kCount];
    float fades[kCount];
    Vector4f rects[kCount];
    uint32_t onScreen[kCount];
    std::vector<int32_t> expectedVisible, expectedOffscreen;
    for (int i = 0; i < kCount; ++i)
    {
        lights[i] = light.data;
        // Inside, just outside (faded) or far outside the plane, in turn.
        const float x = i % 3 == 0 ? 5.0f : i % 3 == 1 ? -3.0f : -50.0f;
        spheres[i] = Vector4f(x, 0, 0, 2);
        // The expected lists are filled in light order. Lights far outside the plane go in
        // neither.
        if (i % 3 == 0)
            expectedVisible.push_back(i);
        else if (i % 3 == 1)
            expectedOffscreen.push_back(i);
    }
    LocalLightCullJob job;
    job.view = &view;
    job.lights = lights;
    job.spheres = spheres;
    job.lightCount = kCount;
    job.visibleIndices = visible;
    job.offscreenIndices = offscreen;
    job.offscreenFades = fades;
    job.rects = rects;
    job.onScreen = onScreen;
    job.rangeCount = 3;
    // Ranges of 14, 14 and 12 lights. Range 0 finds only 5 visible lights (0, 3, 6, 9, 12), so
    // combining has to close the gap between them and those of range 1, whose segment begins at
    // 14.
    const int32_t starts[3] = {0, 14, 28};
    for (int r = 0; r < 3; ++r)
    {
        job.ranges[r].start = starts[r];
        job.ranges[r].count = (r == 2 ? kCount : starts[r + 1]) - starts[r];
    }
    // Runs the ranges one after another from last to first. A range that relied on an earlier one
    // having finished would give wrong lists here.
    for (int r = 2; r >= 0; --r)
        CullLightRange(job, r);
    CombineLightRanges(job);
    EXPECT_EQ(std::vector<int32_t>(visible, visible + job.visibleTotal), expectedVisible);
    EXPECT_EQ(std::vector<int32_t>(offscreen, offscreen + job.offscreenTotal), expectedOffscreen);
    // Every off-screen light sits at 1.5 r, so each fade must still read 0.5 after the lists were
    // closed up; the fades have to move along with their indices.
    for (int k = 0; k < job.offscreenTotal; ++k)
        EXPECT_FLOAT_EQ(fades[k], 0.5f);
}

TEST_F(ForwardLightingTest, ThreeAutoLightsWithAPixelLimitOfTwo)
{
    LightData lightData[3];
    ActiveLights lights;
    for (int i = 0; i < 3; ++i)
    {
        lightData[i].data->m_Type = kLightPoint;
        lights.lights.push_back(ActiveLight());
        // This reference holds only until the next push_back, which may move the list's elements.
        ActiveLight& a = lights.lights.back();
        a.light = lightData[i].data;
        // Gives the list a reference of its own, besides the one that LightData releases.
        a.light->AddRef();
        a.lightType = kLightPoint;
        a.range = 10.0f;
    }
    // Each pair is a light index and its importance, listed with the highest first, as
    // SetupObjectLights takes them.
    const LightImportancePair pairs[3] = {{0, 3.0f}, {1, 2.0f}, {2, 1.5f}};
    RenderNode node;
    ForwardLightSettings settings;
    settings.pixelLightLimit = 2;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // Returns an offset into the byte buffer, which GetObjectLights turns into the record. An
    // offset stays good when the buffer grows and moves, whereas a reference to a record does not.
    const size_t at = SetupObjectLights(buffer, pairs, 3, lights, node, false, settings);
    const ForwardObjectLights& record = GetObjectLights(buffer, at);
    EXPECT_EQ(record.mainLight, nullptr);
    ASSERT_EQ(record.pixelLightCount, 2);
    ASSERT_EQ(record.vertexLightCount, 2) << "the third, and the faded second repeated first";
    // Pixel and vertex lights share one array, pixel lights first. It reads 0, 1 and then 1, 2:
    // light 1 stands in both parts because it is only partly faded in as a pixel light.
    EXPECT_EQ(record.GetLights()[0], &lights.lights[0]);
    EXPECT_EQ(record.GetLights()[1], &lights.lights[1]);
    EXPECT_EQ(record.GetLights()[2], &lights.lights[1]);
    EXPECT_EQ(record.GetLights()[3], &lights.lights[2]);
    // The keys are 2.0 for the last pixel light, 3.0 for the one before it and 1.5 for the first
    // left out, so the fade is 0.5 / 1.501, about 0.333. The 0.001 keeps the divisor from being
    // zero when keys are equal.
    EXPECT_NEAR(record.lastPixelLightFade, (2.0f - 1.5f) / (3.0f - 1.5f + 0.001f), 1e-6f);
}

TEST_F(ForwardLightingTest, ClearMasksAndTheLinearBackground)
{
    EXPECT_EQ(GetCameraClearMask(Camera::kClearNothing, false, false), 0u) << "clear flags 4 touch nothing";
    // With the second argument true the skybox mode leaves the colour uncleared. The solid colour
    // mode below clears everything despite the same argument.
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSkybox, true, false),
              uint32_t(kGfxClearDepth | kGfxClearStencil));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSkybox, false, false), uint32_t(kGfxClearAll));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearSolidColor, true, false), uint32_t(kGfxClearAll));
    EXPECT_EQ(GetCameraClearMask(Camera::kClearDepthOnly, false, false),
              uint32_t(kGfxClearDepth | kGfxClearStencil));
    // Colour channels go through the sRGB curve, where 0.5 becomes about 0.214. Alpha is not a
    // colour and has to come through unchanged, so it is compared exactly.
    const ColorRGBAf linear = BackgroundColorToLinear(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(linear.r, 0.214f, 0.001f);
    EXPECT_EQ(linear.a, 0.5f);
}

TEST_F(ForwardLightingTest, TheSkySphereHas512TrianglesBeforeItsHorizonPasses)
{
    dynamic_array<Vector3f> sphere(kMemTempAlloc);
    BuildSkyboxSphere(sphere, false);
    // The sphere is a plain triangle list without indices, three points for each triangle: 512 * 3
    // = 1536.
    EXPECT_EQ(sphere.size(), size_t(512 * 3));
    for (const Vector3f& p : sphere)
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);
    dynamic_array<Vector3f> withHorizon(kMemTempAlloc);
    BuildSkyboxSphere(withHorizon, true);
    EXPECT_GT(withHorizon.size(), sphere.size());
}

namespace
{
// Point lights of the render modes at (0, 2, 0), red, of range 10; pair k has key keys[k].
struct PointLights
{
    explicit PointLights(const std::vector<int32_t>& modes)
    {
        for (size_t i = 0; i < modes.size(); ++i)
        {
            // Held through pointers, so a growing vector moves the pointers and not the LightData
            // itself, whose copies would release the same light twice.
            data.emplace_back(std::make_unique<LightData>());
            data.back()->data->m_Type = kLightPoint;
            data.back()->data->m_Range = 10.0f;
            // Set directly on the record. A colour other than black is needed for the tests that
            // look for light in the SH values and in the vertex light colours.
            data.back()->data->linearColor = ColorRGBAf(1, 0, 0, 1);
            lights.lights.push_back(ActiveLight());
            ActiveLight& a = lights.lights.back();
            a.light = data.back()->data;
            a.light->AddRef();
            a.lightType = kLightPoint;
            a.renderMode = modes[i];
            a.range = 10.0f;
            a.position = Vector3f(0, 2, 0);
        }
    }
    // Declared before the list, so it is destroyed after it: the list goes away while these
    // references still keep the lights alive.
    std::vector<std::unique_ptr<LightData>> data;
    ActiveLights lights;
};
} // namespace

// The per-object choice of pixel, vertex and SH lights by render mode, pixel limit and lightmap:
// (modes, pixel limit, lightmapped) -> pixel count, vertex count, whether SH got light, the last
// vertex light's fade. Keys fall 6, 5, 4, ... in list order.
TEST_F(ForwardLightingTest, PerObjectLightTables)
{
    constexpr int32_t A = kLightRenderModeAuto, I = kLightRenderModeImportant,
                      N = kLightRenderModeNotImportant;
    // The pixel and vertex fields are the expected counts, and shLit tells whether some SH value
    // must differ from zero. A vertexFade of 1 means that the last vertex light isn't faded.
    struct Case
    {
        const char* name;
        std::vector<int32_t> modes;
        int32_t pixelLimit;
        bool lightmapped;
        int32_t pixel, vertex;
        bool shLit;
        float vertexFade;
    };
    // In the SH row the keys are 6 to 1: the first four lights go per vertex and those with keys 2
    // and 1 into SH. The fade, about 0.4998, is measured against key 4 of the third vertex light,
    // not against key 6 of the first. In the lightmapped row the three lights beyond the limit are
    // dropped and go to neither vertex nor SH.
    const Case cases[] = {
        {"important lights ignore the pixel limit", {I, I, I}, 1, false, 3, 0, false, 1.0f},
        {"not-important lights go per vertex", {N, N}, 4, false, 0, 2, false, 1.0f},
        // Vertex lights at keys 6..3: the fourth fades by (3 - 2) / (4 - 2 + 0.001).
        {"beyond four vertex lights the rest is SH, and the last vertex light fades",
         {N, N, N, N, N, N},
         4,
         false,
         0,
         4,
         true,
         1.0f / 2.001f},
        {"lightmapped objects keep only their pixel lights", {A, A, A, N}, 1, true, 1, 0, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        PointLights lights(c.modes);
        std::vector<LightImportancePair> pairs;
        // The pairs must be in falling order of importance, so the keys count down from 6 along
        // the list.
        for (size_t k = 0; k < c.modes.size(); ++k)
            pairs.push_back({int32_t(k), 6.0f - float(k)});
        RenderNode node;
        // A small box at the origin, 2 units below the lights and well within their range of 10.
        node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        ForwardLightSettings settings;
        settings.pixelLightLimit = c.pixelLimit;
        settings.flags = c.lightmapped ? kForwardLightLightmapped : 0;
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        const size_t at = SetupObjectLights(buffer, pairs.data(), int32_t(pairs.size()), lights.lights, node,
                                            false, settings);
        const ForwardObjectLights& record = GetObjectLights(buffer, at);
        EXPECT_EQ(record.pixelLightCount, c.pixel) << c.name;
        EXPECT_EQ(record.vertexLightCount, c.vertex) << c.name;
        // True once a single coefficient is not zero. The rows that expect false also show that
        // the record's SH values start at zero.
        bool shLit = false;
        for (float value : record.sh)
            shLit = shLit || value != 0.0f;
        EXPECT_EQ(shLit, c.shLit) << c.name;
        EXPECT_NEAR(record.lastVertexLightFade, c.vertexFade, 1e-6f) << c.name;
        // Pixel lights first, in key order.
        for (int32_t k = 0; k < record.pixelLightCount; ++k)
            EXPECT_EQ(record.GetLights()[k], &lights.lights.lights[size_t(k)]) << c.name;
    }
}

// An additive pass's light: its light-type keyword (the only one set) and the "_LightTexture0" it
// binds: the light's cookie, the spot or point default, or nothing for a directional light
// without a cookie (whose world-to-light matrix stays as it was).
TEST_F(ForwardLightingTest, LightTypeKeywordsAndCookies)
{
    struct Case
    {
        int32_t type;
        bool cookie;
        int32_t keyword;
        int32_t texture; // 0: "_LightTexture0" is not set
    };
    // The ids only need to differ from each other and from 0, which stands for an unset texture,
    // so that the result tells which assignment was bound.
    constexpr int32_t kCookie = 11, kSpotDefault = 22, kPointDefault = 33;
    // A cookie changes the keyword of point and directional lights. A spot light keeps its keyword
    // and only swaps the default texture for the cookie.
    const Case cases[] = {
        {kLightPoint, false, kKeywordPoint, kPointDefault},
        {kLightPoint, true, kKeywordPointCookie, kCookie},
        {kLightSpot, false, kKeywordSpot, kSpotDefault},
        {kLightSpot, true, kKeywordSpot, kCookie},
        {kLightDirectional, false, kKeywordDirectional, 0},
        {kLightDirectional, true, kKeywordDirectionalCookie, kCookie},
    };
    NullRenderDevice device;
    ShaderTextureAssignment cookie, spotDefault, pointDefault;
    cookie.textureID = kCookie;
    spotDefault.textureID = kSpotDefault;
    pointDefault.textureID = kPointDefault;
    Matrix4x4f marker;
    // A scale of 7 marks the matrix, so a later read shows whether SetupForwardAddLight wrote over
    // it.
    marker.SetScale(Vector3f(7, 7, 7));
    const int32_t lightTexture = FastPropertyName("_LightTexture0").index;
    for (const Case& c : cases)
    {
        LightData data;
        data.data->m_Type = c.type;
        ActiveLight light;
        light.light = data.data;
        light.lightType = c.type;
        light.hasCookie = c.cookie;
        GlobalShaderState state;
        // All light-type keywords start enabled, so the check below also proves that the others
        // are cleared. Both loops rely on these keywords having consecutive ids.
        for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
            state.keywords.Enable(k);
        // Set again for every case, because the device is shared between them and an earlier light
        // may have replaced the matrix.
        SetBuiltinMatrixByName(device, "vexel_WorldToLight", marker);
        SetupForwardAddLight(light, 1.0f, device, state, cookie, spotDefault, pointDefault);
        for (int32_t k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
            EXPECT_EQ(state.keywords.IsEnabled(k), k == c.keyword) << "type " << c.type << " keyword " << k;
        // The state is new for each case, so a negative index means that this call set no texture;
        // it is compared as 0.
        const int32_t index = state.properties.FindPropertyIndex(lightTexture, kShaderPropTexture);
        EXPECT_EQ(index >= 0 ? state.properties.GetTexture(index).textureID : 0, c.texture)
            << "type " << c.type << ", cookie " << c.cookie;
        if (c.type == kLightDirectional && !c.cookie)
        {
            EXPECT_EQ(GetBuiltinMatrixByName(device, "vexel_WorldToLight").Get(0, 0), 7.0f);
        }
    }
}

// The base pass's vertex lights: "VERTEXLIGHT_ON" with any, the unused of the four slots at
// position 0 with colour 0 and attenuation 1; none clears the keyword.
TEST_F(ForwardLightingTest, BaseVertexLightsSetTheirKeywordAndClearTheUnusedSlots)
{
    PointLights lights({kLightRenderModeNotImportant, kLightRenderModeNotImportant});
    NullRenderDevice device;
    const ShaderTextureAssignment none;
    // The count is passed as the number of pairs, so 0 gives a record without lights even though
    // the list still holds two.
    for (int32_t vertexCount : {2, 0})
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        const LightImportancePair pairs[2] = {{0, 2.0f}, {1, 1.0f}};
        RenderNode node;
        const size_t at =
            SetupObjectLights(buffer, pairs, vertexCount, lights.lights, node, false, ForwardLightSettings());
        GlobalShaderState state;
        // Enabled in both runs, so the run without vertex lights has to clear it.
        state.keywords.Enable(kKeywordVertexLightOn);
        SetupForwardBaseLights(GetObjectLights(buffer, at), device, state, none, none);
        EXPECT_EQ(state.keywords.IsEnabled(kKeywordVertexLightOn), vertexCount > 0) << vertexCount;
        // The device still holds the vectors of the first run, so there is nothing to check in
        // them when no vertex lights are set.
        if (vertexCount == 0)
            continue;
        // This vector and the attenuation hold one component for each of the four slots. With two
        // lights, z and w belong to the unused ones. Colours instead have a vector per slot, so
        // "vexel_LightColor2" is the third slot.
        const Vector4f x = GetBuiltinVectorByName(device, "vexel_4LightPosX0");
        const Vector4f attenuation = GetBuiltinVectorByName(device, "vexel_4LightAtten0");
        const Vector4f third = GetBuiltinVectorByName(device, "vexel_LightColor2");
        EXPECT_EQ(x.z, 0.0f);
        EXPECT_EQ(x.w, 0.0f);
        EXPECT_EQ(attenuation.z, 1.0f);
        EXPECT_EQ(attenuation.w, 1.0f);
        EXPECT_EQ(third.x, 0.0f);
        EXPECT_GT(GetBuiltinVectorByName(device, "vexel_LightColor0").x, 0.0f);
    }
}

TEST_F(ForwardLightingTest, ANodesLightsComeMostImportantFirstWithEqualKeysInTheirOrder)
{
    // Few lights are sorted in place, many by the library's stable sort: both keep that order.
    for (const int count : {1, 3, 16, 17, 40})
    {
        // An array constructs the lights in place and never copies them. It also comes before the
        // list, so it outlives it.
        const std::unique_ptr<LightData[]> lightData(new LightData[static_cast<size_t>(count)]);
        ActiveLights lights;
        for (int i = 0; i < count; ++i)
        {
            lights.lights.push_back(ActiveLight());
            ActiveLight& a = lights.lights.back();
            a.light = lightData[size_t(i)].data;
            a.light->AddRef();
            a.lightType = kLightDirectional;
            // Gives 0, 3, 2, 1 and then repeats, so the list is out of order from two lights on
            // and has equal keys from five on. Three lights must come out as 1, 2, 0.
            a.luminance = float((i * 7) % 4);
        }
        // Has to match the entries added above, all of which are directional.
        lights.directionalCount = count;
        RenderNode node;
        ForwardLightLists lists;
        // Offsets has one entry more than there are nodes: the pairs of node n run from offsets[n]
        // up to offsets[n + 1], so with one node offsets[1] is the total.
        BuildForwardLightLists(0, &node, 1, lights, lists);
        std::vector<int32_t> expected(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            expected[size_t(i)] = i;
        // The comparison is strict, so lights of equal luminance stay in index order: 16 lights
        // begin with 1, 5, 9, 13 and then 2, 6.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](int32_t a, int32_t b)
                         { return lights.lights[size_t(a)].luminance > lights.lights[size_t(b)].luminance; });
        // Fatal on purpose, because the loop below reads that many pairs.
        ASSERT_EQ(lists.offsets[1], uint32_t(count)) << count << " lights";
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(lists.pairs[size_t(i)].lightIndex, expected[size_t(i)])
                << count << " lights, place " << i;
    }
}
