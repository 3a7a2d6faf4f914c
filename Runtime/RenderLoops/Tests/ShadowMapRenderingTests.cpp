#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/RenderLoops/ShadowReceivers.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// A render device for the built-in values the functions write.
class ShadowValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitBuiltinShaderParams();
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    void TearDown() override { m_Service.reset(); }
    NullRenderDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    GlobalShaderState m_Context;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.w, expected.w) << what;
}
} // namespace

// Spot and directional lights: at least 128 casters per chunk, never more chunks than workers;
// point lights split their six faces only above 256 casters.
TEST(ShadowMapChunks, CountsAndRangesFollowTheCasterAndWorkerCounts)
{
    struct Case
    {
        bool point;
        int32_t workers;
        int32_t casters;
        int32_t chunks;
    };
    const Case cases[] = {{false, 4, 300, 3},  {false, 4, 301, 3}, {false, 4, 127, 1}, {false, 1, 5000, 1},
                          {false, 8, 5000, 8}, {true, 4, 500, 3},  {true, 4, 200, 1},  {true, 6, 769, 6},
                          {true, 6, 768, 3},   {true, 2, 300, 2},  {true, 1, 2000, 1}, {true, 4, 384, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateShadowMapChunkCount(c.point, c.workers, c.casters), c.chunks)
            << c.point << " " << c.workers << " " << c.casters;

    dynamic_array<ShadowMapChunkRange> ranges(kMemTempAlloc);
    SplitShadowMapChunks(false, 3, 300, ranges);
    ASSERT_EQ(ranges.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ranges[i].end - ranges[i].first, 100) << i;
    SplitShadowMapChunks(false, 3, 301, ranges);
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[2].first, 200);
    EXPECT_EQ(ranges[2].end - ranges[2].first, 101);

    SplitShadowMapChunks(true, 3, 500, ranges);
    ASSERT_EQ(ranges.size(), 3u);
    const int32_t faces[3][2] = {{0, 1}, {2, 3}, {4, 5}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ranges[i].firstFace, faces[i][0]) << i;
        EXPECT_EQ(ranges[i].lastFace, faces[i][1]) << i;
        EXPECT_EQ(ranges[i].first, 0) << "every point-light chunk draws all casters";
        EXPECT_EQ(ranges[i].end, 500);
    }
    SplitShadowMapChunks(true, 1, 200, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].firstFace, 0);
    EXPECT_EQ(ranges[0].lastFace, 5);
}

// The quantised depth of a caster's centre: 0 in front of the near plane, 16383 beyond the far
// plane, 8191 halfway (z / w = 0.5).
TEST(ShadowDrawRecords, CasterDepthIsQuantisedAndClamped)
{
    // Maps world z straight to clip z with w = 1.
    const Matrix4x4f clip = Matrix4x4f::identity;
    EXPECT_EQ(QuantizeShadowCasterDepth(clip, Vector3f(0, 0, -0.25f)), 0u);
    EXPECT_EQ(QuantizeShadowCasterDepth(clip, Vector3f(0, 0, 3.0f)), 16383u);
    EXPECT_EQ(QuantizeShadowCasterDepth(clip, Vector3f(0, 0, 0.5f)), 8191u);
    EXPECT_EQ(QuantizeShadowCasterDepth(clip, Vector3f(0, 0, 1.0f)), 16383u);
}

// A two-sided caster (cast-shadows mode 2) sets bit 31 of key1, so it sorts after a one-sided
// caster of the same material; a statically batched node sorts by its first sub-mesh.
TEST(ShadowDrawRecords, TwoSidedCastersSortAfterOneSidedOnesOfTheSameMaterial)
{
    RenderNode oneSided;
    oneSided.rendererFlags = 1u | (1u << BaseRenderer::kCastShadowsShift);
    oneSided.perKindData = 0x1234;
    RenderNode twoSided = oneSided;
    twoSided.rendererFlags = 1u | (2u << BaseRenderer::kCastShadowsShift);
    ShadowCasterPart part;
    part.subMeshIndex = 3;
    const Matrix4x4f clip = Matrix4x4f::identity;
    ShadowDrawRecord records[2];
    MakeShadowDrawRecordKeys(twoSided, part, 0x55, clip, records[0].key0, records[0].key1);
    MakeShadowDrawRecordKeys(oneSided, part, 0x55, clip, records[1].key0, records[1].key1);
    records[0].casterIndex = 0;
    records[1].casterIndex = 1;
    EXPECT_EQ(records[0].key1, (1u << 31) | (0x55u << 8) | 0x12u);
    EXPECT_EQ(records[1].key1, (0x55u << 8) | 0x12u);
    EXPECT_EQ(records[1].key0 >> 24, 0x34u);
    EXPECT_EQ((records[1].key0 >> 16) & 0xFFu, 3u) << "the sub-mesh byte";
    SortShadowDrawRecords(records, records + 2, 2);
    EXPECT_EQ(records[0].casterIndex, 1) << "the one-sided caster first";

    RenderNode batched = oneSided;
    batched.subMeshCount = 4;
    batched.firstSubMesh = 9;
    uint32_t key0 = 0, key1 = 0;
    MakeShadowDrawRecordKeys(batched, part, 0x55, clip, key0, key1);
    EXPECT_EQ(key0 & 0xFFFFFFu, 9u);
}

// The introspective sort orders by key1, then key0, as unsigned numbers, also with a budget that
// runs out (heap sort) and for the short ranges of the insertion sort.
TEST(ShadowDrawRecords, SortOrdersByKey1ThenKey0ForEveryBudget)
{
    std::mt19937 random(7);
    for (int32_t count : {0, 1, 5, 31, 32, 200, 1000})
        for (int32_t budget : {count, 1, 0})
        {
            dynamic_array<ShadowDrawRecord> records(kMemTempAlloc);
            for (int32_t i = 0; i < count; ++i)
            {
                ShadowDrawRecord record;
                record.key1 = (random() % 4u) << 30 | (random() % 3u);
                record.key0 = random();
                record.casterIndex = i;
                records.push_back(record);
            }
            SortShadowDrawRecords(records.data(), records.data() + records.size(), budget);
            for (size_t i = 1; i < records.size(); ++i)
            {
                const ShadowDrawRecord& a = records[i - 1];
                const ShadowDrawRecord& b = records[i];
                ASSERT_TRUE(a.key1 < b.key1 || (a.key1 == b.key1 && a.key0 <= b.key0))
                    << count << " records, budget " << budget << ", at " << i;
            }
        }
}

// A spot light's constant bias: doubled for a -1..1 clip depth, negated with reversed depth.
TEST(ShadowMapBias, SpotConstantBiasFollowsClipDepthAndReversedDepth)
{
    EXPECT_FLOAT_EQ(CalculateSpotShadowConstantBias(0.05f, false, false), 0.05f);
    EXPECT_FLOAT_EQ(CalculateSpotShadowConstantBias(0.05f, true, false), 0.1f);
    EXPECT_FLOAT_EQ(CalculateSpotShadowConstantBias(0.05f, false, true), -0.05f);
    EXPECT_FLOAT_EQ(CalculateSpotShadowConstantBias(0.05f, true, true), -0.1f);
}

// "_LightShadowData": 1 - strength, the far ratio and a fade reaching full shadow 0.2 x the
// distance inside the radius; without a radius no fade.
TEST(ShadowReceivers, LightShadowDataFadesInsideTheRadius)
{
    Vector4f out;
    CalculateLightShadowData(100.0f, 0.8f, 50.0f, 50.0f, out);
    ExpectVector(out, Vector4f(0.2f, 100.0f / 50.0f, 0.1f, -4.0f), "distance 50, strength 0.8");
    CalculateLightShadowData(100.0f, 0.8f, 50.0f, 0.0f, out);
    EXPECT_FLOAT_EQ(out.x, 0.2f);
    EXPECT_EQ(out.y, kInf);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    EXPECT_FLOAT_EQ(out.w, 1.0f);
}

// Soft shadows need quality shadows 2 and a distance; the keywords follow the light's type, its
// shadow type, the projection and screen space.
TEST(ShadowReceivers, KeywordsFollowTheLightAndTheQuality)
{
    EXPECT_FALSE(AreSoftShadowsAllowed(1, 50.0f));
    EXPECT_FALSE(AreSoftShadowsAllowed(2, 0.0f));
    EXPECT_TRUE(AreSoftShadowsAllowed(2, 50.0f));
    struct Case
    {
        const char* name;
        int32_t lightType, shadowType, projection;
        bool screenSpace, softAllowed;
        bool soft, split, depth, screen, cube;
    };
    const Case cases[] = {
        {"soft light, quality 1", 1, 2, 0, false, false, false, false, true, false, false},
        {"soft light, quality 2", 1, 2, 0, false, true, true, false, true, false, false},
        {"stable fit", 1, 1, 1, false, false, false, true, true, false, false},
        {"stable fit, no shadows", 1, 0, 1, false, false, false, false, true, false, false},
        {"screen space", 1, 1, 0, true, false, false, false, false, true, false},
        {"point light", 2, 1, 1, false, false, false, false, false, false, true},
        {"spot light", 0, 1, 1, false, false, false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        GlobalShaderState context;
        context.keywords.Enable(kKeywordShadowsCube);
        context.keywords.Enable(kKeywordShadowsScreen);
        SetShadowReceiverKeywords(context, c.lightType, c.shadowType, c.projection, c.screenSpace,
                                  c.softAllowed);
        EXPECT_EQ(context.keywords.IsEnabled(kKeywordShadowsSoft), c.soft) << c.name;
        EXPECT_EQ(context.keywords.IsEnabled(kKeywordShadowsSplitSpheres), c.split) << c.name;
        EXPECT_EQ(context.keywords.IsEnabled(kKeywordShadowsDepth), c.depth) << c.name;
        EXPECT_EQ(context.keywords.IsEnabled(kKeywordShadowsScreen), c.screen) << c.name;
        EXPECT_EQ(context.keywords.IsEnabled(kKeywordShadowsCube), c.cube) << c.name;
        ClearShadowKeywords(context);
        for (int32_t k = kKeywordShadowsDepth; k <= kKeywordShadowsSingleCascade; ++k)
            EXPECT_FALSE(context.keywords.IsEnabled(k)) << c.name << " keyword " << k;
    }
}

// Cascades of doubling world extent give scales (1, 2, 4, 8); equal ones (1, 1, 1, 1); a
// disabled cascade's zero matrix gives s0 / 1e-6.
TEST_F(ShadowValuesTest, CascadeConstantsCarryScalesSplitsAndSpheres)
{
    Matrix4x4f m[4];
    for (int i = 0; i < 4; ++i)
        m[i].SetScale(Vector3f(1.0f / float(1 << i), 1.0f, 1.0f));
    const float splits[5] = {0.3f, 5.0f, 10.0f, 20.0f, 40.0f};
    const Vector4f spheres[4] = {Vector4f(0, 0, 1, 4), Vector4f(0, 0, 2, 9), Vector4f(0, 0, 3, 16),
                                 Vector4f(0, 0, 4, 25)};
    SetCascadeShaderConstants(m, 4, splits, spheres, m_Context);
    const Vector4f scales = GetBuiltinVectorByName(m_Device, "vexel_ShadowCascadeScales");
    EXPECT_NEAR(scales.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scales.y, 2.0f, 1e-4f);
    EXPECT_NEAR(scales.z, 4.0f, 1e-4f);
    EXPECT_NEAR(scales.w, 8.0f, 1e-4f);
    ExpectVector(GetBuiltinVectorByName(m_Device, "_LightSplitsNear"), Vector4f(0.3f, 5, 10, 20), "near");
    ExpectVector(GetBuiltinVectorByName(m_Device, "_LightSplitsFar"), Vector4f(5, 10, 20, 40), "far");
    ExpectVector(GetBuiltinVectorByName(m_Device, "vexel_ShadowSplitSqRadii"), Vector4f(4, 9, 16, 25),
                 "radii");
    ExpectVector(GetBuiltinVectorByName(m_Device, "vexel_ShadowSplitSpheres2"), spheres[2], "sphere 2");
    EXPECT_FLOAT_EQ(GetBuiltinMatrixByName(m_Device, "vexel_WorldToShadow3")[0], 0.125f);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kKeywordShadowsSingleCascade));

    for (int i = 0; i < 4; ++i)
        m[i] = Matrix4x4f::identity;
    ExpectVector(CalculateShadowCascadeScales(m), Vector4f(1, 1, 1, 1), "equal cascades");
    m[3] = Matrix4x4f::zero;
    EXPECT_NEAR(CalculateShadowCascadeScales(m).w, (1.0f + 1e-6f) / 1e-6f, 1.0f);
    SetCascadeShaderConstants(m, 1, splits, spheres, m_Context);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
}

// The screen-space filter: 5x5 only for a soft light on shader level 30 and up with soft shadows
// allowed; the inverse projection only for a hand-set projection that is not affine.
TEST(ScreenSpaceShadows, FilterAndInverseProjectionChoice)
{
    EXPECT_FALSE(UseSoftScreenSpaceShadowFilter(2, 2, 50.0f, 25)) << "shader level 25 draws hard shadows";
    EXPECT_TRUE(UseSoftScreenSpaceShadowFilter(2, 2, 50.0f, 30));
    EXPECT_FALSE(UseSoftScreenSpaceShadowFilter(1, 2, 50.0f, 50));
    EXPECT_FALSE(UseSoftScreenSpaceShadowFilter(2, 1, 50.0f, 50));
    EXPECT_FALSE(UseSoftScreenSpaceShadowFilter(2, 2, 0.0f, 50));

    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f oblique = perspective;
    oblique[8] = 0.3f;
    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, 0.3f, 100.0f);
    EXPECT_TRUE(NeedsInverseProjectionInPixelShader(false, oblique));
    EXPECT_FALSE(NeedsInverseProjectionInPixelShader(false, ortho)) << "an affine projection";
    EXPECT_FALSE(NeedsInverseProjectionInPixelShader(true, perspective)) << "a computed projection";
}

// "vexel_LODFade" holds the fade and its sixteenth (at most 15/16); the keywords follow the mode.
TEST(LODFade, ValueAndKeywords)
{
    ExpectVector(CalculateLODFadeValue(0.5f), Vector4f(0.5f, 0.5f, 0, 0), "0.5");
    ExpectVector(CalculateLODFadeValue(0.99f), Vector4f(0.99f, 0.9375f, 0, 0), "0.99");
    ExpectVector(CalculateLODFadeValue(-0.25f), Vector4f(0.25f, 0.25f, 0, 0), "-0.25");
    ExpectVector(CalculateLODFadeValue(1.0f), Vector4f(1.0f, 0.9375f, 0, 0), "1");
    ShaderKeywordSet keywords;
    const int32_t modes[] = {-1, 1, 0, 3};
    for (int32_t mode : modes)
    {
        SetLODFadeKeyword(keywords, mode);
        EXPECT_EQ(keywords.IsEnabled(kKeywordLODFadePercentage), mode == -1) << mode;
        EXPECT_EQ(keywords.IsEnabled(kKeywordLODFadeCrossfade), mode == 1) << mode;
    }
}

// A draw that applies its own pass gets the fade's value and its mode's keyword at once: -0.25
// gives (0.25, 0.25) with "LOD_FADE_PERCENTAGE", 0.5 (0.5, 0.5) with "LOD_FADE_CROSSFADE", 1
// (1, 0.9375) and 0 nothing; the motion-vector pass's signs 1 and -1 give (1, 0.9375).
TEST_F(ShadowValuesTest, ApplyLODFadeSetsTheValueAndTheKeywordOfItsSign)
{
    const struct
    {
        float fade;
        Vector4f value;
        bool percentage;
        bool crossfade;
    } cases[] = {{-0.25f, Vector4f(0.25f, 0.25f, 0, 0), true, false},
                 {0.5f, Vector4f(0.5f, 0.5f, 0, 0), false, true},
                 {1.0f, Vector4f(1.0f, 0.9375f, 0, 0), false, true},
                 {-1.0f, Vector4f(1.0f, 0.9375f, 0, 0), true, false},
                 {0.0f, Vector4f(0, 0, 0, 0), false, false}};
    ShaderKeywordSet keywords;
    for (const auto& c : cases)
    {
        ApplyLODFade(m_Device, keywords, c.fade);
        ExpectVector(GetBuiltinVectorByName(m_Device, "vexel_LODFade"), c.value, "applied value");
        EXPECT_EQ(keywords.IsEnabled(kKeywordLODFadePercentage), c.percentage) << c.fade;
        EXPECT_EQ(keywords.IsEnabled(kKeywordLODFadeCrossfade), c.crossfade) << c.fade;
    }
}

// A node's fade is written only when it changes: another sign, another sixteenth of a positive
// fade, more than 1e-6 between negative ones.
TEST_F(ShadowValuesTest, ObjectLODFadeIsWrittenOnlyWhenItChanges)
{
    RenderNodeBatcher batcher;
    batcher.Init(RenderNodeView{&m_Device, nullptr, 0}, false, false);
    LODFadeState state;
    SetBuiltinVectorByName(m_Device, "vexel_LODFade", Vector4f(9, 9, 9, 9));
    SetupLODFadeState(state, batcher);
    ExpectVector(GetBuiltinVectorByName(m_Device, "vexel_LODFade"), Vector4f(0, 0, 0, 0), "set up");
    struct Step
    {
        float fade;
        bool written;
    };
    const Step steps[] = {{0.0f, false},  {0.5f, true},   {0.52f, false}, {0.99f, true}, {-0.3f, true},
                          {-0.3f, false}, {-0.31f, true}, {0.0f, true},   {0.0f, false}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(SetObjectLODFade(state, batcher, step.fade), step.written) << step.fade;
        if (step.written)
            ExpectVector(GetBuiltinVectorByName(m_Device, "vexel_LODFade"), CalculateLODFadeValue(step.fade),
                         "written value");
    }
}
