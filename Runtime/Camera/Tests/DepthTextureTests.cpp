// A camera's depth textures: which textures each kind of camera draws and when soft particles are
// on, and what Camera::Render asks of the device and the temporary pool for each depth texture
// mode.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// The modes are bit flags, so a row can combine them with "|"; the row passing 4 sets a bit that
// is neither of these two.
constexpr uint32_t kDepth = kDepthTextureModeDepth;
constexpr uint32_t kNormals = kDepthTextureModeDepthNormals;

// The plain starting point of the rows. Fields not set here keep the defaults of
// DepthTextureInputs, so the expectations rest on those defaults too: changing one can flip rows
// that never mention it.
DepthTextureInputs Forward(uint32_t mode)
{
    DepthTextureInputs inputs;
    inputs.depthTextureMode = mode;
    inputs.qualitySoftParticles = true;
    return inputs;
}

// Builds on Forward, so the soft-particle quality stays on and a deferred row differs from a
// forward one only in its path and in whether its depth can be read.
DepthTextureInputs Deferred(uint32_t mode, bool readable)
{
    DepthTextureInputs inputs = Forward(mode);
    inputs.renderingPath = Camera::kRenderPathDeferred;
    inputs.deferredDepthReadable = readable;
    return inputs;
}

// Takes the inputs by value, so the change is made on a copy and a row can state just the field in
// which it departs. The change must take its parameter by reference, or its edit is lost.
template <class Change> DepthTextureInputs With(DepthTextureInputs inputs, Change change)
{
    change(inputs);
    return inputs;
}
} // namespace

TEST(DepthTextureDecisionTest, EachCameraGetsTheTexturesItNeeds)
{
    struct Case
    {
        const char* name;
        DepthTextureInputs inputs;
        uint32_t textures;
        bool softParticles;
    };
    // Soft particles need perspective, the quality setting and a depth source. That source is a
    // drawn depth texture or readable deferred depth, which is why deferred rows can expect no
    // texture and still have soft particles. Depth-normals alone doesn't count as one, and
    // deferred rows drop that request.
    const Case cases[] = {
        {"forward, no mode, no screen-space shadows", Forward(0), 0, false},
        {"forward, depth", Forward(kDepth), kDepth, true},
        {"forward, depth, quality without soft particles",
         With(Forward(kDepth), [](DepthTextureInputs& i) { i.qualitySoftParticles = false; }), kDepth, false},
        {"forward orthographic, depth",
         With(Forward(kDepth), [](DepthTextureInputs& i) { i.orthographic = true; }), kDepth, false},
        {"forward, screen-space shadows",
         With(Forward(0), [](DepthTextureInputs& i) { i.screenSpaceShadows = true; }), kDepth, true},
        {"forward, depth-normals", Forward(kNormals), kNormals, false},
        {"forward, both", Forward(kDepth | kNormals), kDepth | kNormals, true},
        {"forward, unknown mode bits", Forward(4), 0, false},
        {"deferred, readable depth, depth asked", Deferred(kDepth, true), 0, true},
        {"deferred orthographic, readable depth",
         With(Deferred(kDepth, true), [](DepthTextureInputs& i) { i.orthographic = true; }), 0, false},
        {"deferred, depth not readable, no mode", Deferred(0, false), kDepth, true},
        {"deferred, depth-normals asked", Deferred(kNormals, true), 0, true},
        {"deferred, legacy path, depth-normals asked",
         With(Deferred(kNormals, false),
              [](DepthTextureInputs& i) { i.renderingPath = Camera::kRenderPathLegacyDeferred; }),
         kDepth, true},
        {"device without depth textures",
         With(Forward(kDepth | kNormals),
              [](DepthTextureInputs& i) { i.deviceRendersDepthTextures = false; }),
         0, false},
        {"camera not valid to render",
         With(Forward(kDepth), [](DepthTextureInputs& i) { i.validToRender = false; }), 0, false},
    };
    for (const Case& c : cases)
    {
        const DepthTextureDecision decision = DecideDepthTextures(c.inputs);
        EXPECT_EQ(decision.textures, c.textures) << c.name;
        EXPECT_EQ(decision.softParticles, c.softParticles) << c.name;
    }
}

// In the first three expectations the key that must come first loses on a lower-ranked field, so a
// swap of the two fields' ranks would fail.
TEST(DepthTextureDecisionTest, TheSortKeyOrdersBySubShaderThenBatchThenDepth)
{
    // Sub-shader first, then static batch (none sorts last), then coarse depth, then material.
    EXPECT_LT(MakeDepthSortKey(100.0f, 0, 0, 2, 0), MakeDepthSortKey(1.0f, 0, 0, 2, 1));
    // Batch 0 means no static batch and sorts after batch 5, although its item is nearer (1
    // against 100).
    EXPECT_LT(MakeDepthSortKey(100.0f, 5, 0, 2, 0), MakeDepthSortKey(1.0f, 0, 0, 2, 0));
    // The nearer item has the larger fourth argument, 8 against 2, so depth has to outrank it. The
    // next expectation makes the depths equal and lets that argument decide.
    EXPECT_LT(MakeDepthSortKey(1.0f, 0, 0, 8, 0), MakeDepthSortKey(100.0f, 0, 0, 2, 0));
    EXPECT_LT(MakeDepthSortKey(1.0f, 0, 0, 2, 0), MakeDepthSortKey(1.0f, 0, 0, 8, 0));
    // The sub-shader index fills the top byte of the 64-bit key, so shifting right by 56 gives
    // back 3.
    EXPECT_EQ(MakeDepthSortKey(1.0f, 0, 0, 2, 3) >> 56, 3u);
}

// Replacement items: the node sort key first, then the 64-bit key, then the tie key descending.
TEST(DepthTextureDecisionTest, ReplacementItemsSortBySortKeyThenKeyThenTieKeyDescending)
{
    auto item = [](uint32_t nodeSortKey, uint64_t key, uint16_t tieKey)
    {
        DepthPassItem result;
        result.nodeSortKey = nodeSortKey;
        result.key = key;
        result.tieKey = tieKey;
        return result;
    };
    // The 64-bit key (9 against 1) and the tie key (0 against 5, descending) both favour the
    // second item, so only the sort key can put the first one ahead.
    EXPECT_TRUE(ReplacementPassItemLess(item(0x80007FFFu, 9, 0), item(0x80008000u, 1, 5))) << "sort key";
    EXPECT_TRUE(ReplacementPassItemLess(item(1, 2, 0), item(1, 3, 9))) << "64-bit key";
    EXPECT_TRUE(ReplacementPassItemLess(item(1, 2, 7), item(1, 2, 3))) << "tie key, descending";
    // An item is not less than itself. Sorting needs this strict order; a comparison that returned
    // true for equal items would break the sort's precondition.
    EXPECT_FALSE(ReplacementPassItemLess(item(1, 2, 3), item(1, 2, 3)));
}

// Chunks of a depth or replacement pass: min(jobs, items / 256 + 1) of equal size, the last taking
// the rest; at least one job.
TEST(DepthTextureDecisionTest, PassChunksFollowTheItemAndJobCounts)
{
    struct Case
    {
        int32_t items;
        int32_t jobs;
        std::vector<std::pair<int32_t, int32_t>> chunks;
    };
    // With 601 items and 8 jobs, 601 / 256 + 1 gives 3 chunks of 601 / 3 = 200, and the last takes
    // 201. 255 items stay in one chunk while 256 already make two. No items give no chunk at all,
    // and 0 jobs count as one.
    const Case cases[] = {
        {0, 4, {}},
        {1, 4, {{0, 1}}},
        {255, 4, {{0, 255}}},
        {256, 4, {{0, 128}, {128, 128}}},
        {601, 1, {{0, 601}}},
        {601, 2, {{0, 300}, {300, 301}}},
        {601, 8, {{0, 200}, {200, 200}, {400, 201}}},
        {2000, 0, {{0, 2000}}},
        {2000,
         16,
         {{0, 250}, {250, 250}, {500, 250}, {750, 250}, {1000, 250}, {1250, 250}, {1500, 250}, {1750, 250}}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<DepthPassChunkRange> ranges(kMemTempAlloc);
        SplitDepthPassChunks(c.items, c.jobs, ranges);
        // Copied into pairs, which compare with == and which the test library can print when a
        // case fails.
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const DepthPassChunkRange& range : ranges)
            got.emplace_back(range.first, range.count);
        EXPECT_EQ(got, c.chunks) << c.items << " items, " << c.jobs << " jobs";
    }
}

// The shadow keywords of one light: soft only for soft shadows that are allowed, split spheres
// only for a shadowed directional light with projection 1, one of depth, screen and cube; the depth
// pass's casters (directional, hard, soft allowed) get depth alone, with split spheres under
// projection 1. Keywords on before are replaced.
TEST(ShadowKeywordsTest, EachLightGetsOneMapKeywordAndItsSoftAndSplitKeywords)
{
    struct Case
    {
        const char* name;
        int32_t lightType, shadowType, projection;
        bool screenSpace, soft;
        int32_t map;
        bool softOn, splitOn;
    };
    // A directional light without shadows still gets the depth keyword, but projection 1 doesn't
    // give it split spheres. The point light shows that projection 1 has no effect on a light that
    // isn't directional, while its soft keyword stays.
    const Case cases[] = {
        {"depth pass", kLightDirectional, 1, 0, false, true, kKeywordShadowsDepth, false, false},
        {"depth pass, stable fit", kLightDirectional, 1, 1, false, true, kKeywordShadowsDepth, false, true},
        {"soft directional on screen", kLightDirectional, 2, 1, true, true, kKeywordShadowsScreen, true,
         true},
        {"soft not allowed", kLightDirectional, 2, 0, false, false, kKeywordShadowsDepth, false, false},
        {"unshadowed directional", kLightDirectional, 0, 1, false, true, kKeywordShadowsDepth, false, false},
        {"point", kLightPoint, 2, 1, false, true, kKeywordShadowsCube, true, false},
        {"spot", kLightSpot, 1, 1, false, true, kKeywordShadowsDepth, false, false},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords;
        // Every keyword of the range starts enabled, so one that SetShadowKeywords forgets to
        // clear fails the checks below. The loop relies on the shadow keywords having consecutive
        // ids.
        for (int32_t keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSplitSpheres; ++keyword)
            keywords.Enable(keyword);
        SetShadowKeywords(keywords, c.lightType, c.shadowType, c.projection, c.screenSpace, c.soft);
        for (int32_t keyword : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube})
            EXPECT_EQ(keywords.IsEnabled(keyword), keyword == c.map) << c.name << ", keyword " << keyword;
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSoft), c.softOn) << c.name;
        EXPECT_EQ(keywords.IsEnabled(kKeywordShadowsSplitSpheres), c.splitOn) << c.name;
    }
}

namespace
{
// How many device entries had been recorded when the render step ran. The step captures nothing,
// so it reaches this count and the device through function statics.
size_t& EntriesAtLoop()
{
    static size_t s_Entries = 0;
    return s_Entries;
}
// Returns the pointer by reference so that SetUp can assign it. It is valid only while the current
// fixture lives, so each SetUp sets it again.
RecordingGfxDevice*& LoopDevice()
{
    static RecordingGfxDevice* s_Device = nullptr;
    return s_Device;
}

class CameraDepthTextureTest : public CameraPooledTargetTest
{
protected:
    void SetUp() override
    {
        CameraPooledTargetTest::SetUp();
        LoopDevice() = &m_Device;
        // Replaces the render loop with a step that draws nothing and only notes the length of the
        // record: entries below that index were made before the loop.
        GetRenderManager().SetRenderStep([](Camera&, CullResults&, uint32_t)
                                         { EntriesAtLoop() = LoopDevice()->recorded.size(); });
    }
    // Gives 0 both for a property that was never set and for one set to texture 0. The name is
    // looked up on each call, so the id is that of the current name table.
    int32_t TextureIn(const char* name) const
    {
        const GlobalShaderState& context = GetGlobalShaderState();
        const int32_t index =
            context.properties.FindPropertyIndex(FastPropertyName(name).index, kShaderPropTexture);
        return index >= 0 ? context.properties.GetTexture(index).textureID : 0;
    }
};
} // namespace

// For each mode: the clears before the render loop (the depth texture clears to white), the names
// of the pooled textures, the pass-context textures and the soft-particles keyword; every texture
// is back in the pool after the camera.
TEST_F(CameraDepthTextureTest, RenderDrawsTheDepthTexturesOfItsModeBeforeTheLoop)
{
    struct Case
    {
        uint32_t mode;
        std::vector<std::string> clearsBeforeLoop;
        bool depthTexture;
    };
    const std::string white = "Clear(7,1,1,1,1,1,0)";
    const Case cases[] = {
        {0, {}, false},
        {kDepth, {white}, true},
        // No depth-normals shader in the graphics settings: the pass is skipped.
        {kNormals, {}, false},
        {kDepth | kNormals, {white}, true},
    };
    for (const Case& c : cases)
    {
        Camera* camera = AddedCamera();
        camera->SetDepthTextureMode(c.mode);
        // With these flags the camera clears nothing itself, so a clear found before the loop
        // belongs to a depth texture pass.
        camera->SetClearFlags(Camera::kClearNothing);
        m_Device.recorded.clear();
        // Reset so that a render step that never runs leaves an empty range instead of the
        // previous mode's count.
        EntriesAtLoop() = 0;
        // Enabled beforehand, so the check below shows that rendering turns the keyword off, not
        // merely that nothing turned it on.
        GetGlobalShaderState().keywords.Enable(kKeywordSoftParticlesOn);
        {
            // The block destroys the cull results before the pool is counted.
            CullResults results;
            camera->Cull(results);
            camera->Render(results, RenderManager::kFrameRenderFlags);
        }
        std::vector<std::string> clears;
        // Searching backwards from position 0 can match only at the start of the string, so this
        // is a prefix test.
        for (size_t i = 0; i < EntriesAtLoop(); ++i)
            if (m_Device.recorded[i].rfind("Clear(", 0) == 0)
                clears.push_back(m_Device.recorded[i]);
        EXPECT_EQ(clears, c.clearsBeforeLoop) << "mode " << c.mode;
        EXPECT_FALSE(GetGlobalShaderState().keywords.IsEnabled(kKeywordSoftParticlesOn))
            << "mode " << c.mode << ": the quality level has no soft particles";
        if (c.depthTexture)
        {
            // The global property keeps its texture id after the texture has gone back to the
            // pool, so it is still set here while the camera's own depth texture is null.
            EXPECT_NE(TextureIn("_CameraDepthTexture"), 0) << "mode " << c.mode;
            EXPECT_EQ(TextureIn("_LastCameraDepthTexture"), TextureIn("_CameraDepthTexture"));
            EXPECT_EQ(GetTempBufferManager()->GetFreeCount(), 1u) << "mode " << c.mode;
        }
        else
            EXPECT_EQ(GetTempBufferManager()->GetFreeCount() + GetTempBufferManager()->GetInUseCount(), 0u)
                << "mode " << c.mode << ": no depth pass without a mode";
        EXPECT_EQ(GetTempBufferManager()->GetInUseCount(), 0u) << "mode " << c.mode;
        EXPECT_EQ(camera->GetDepthTexture(), nullptr);
        // Empties the pool for the next mode. Without it the depth-normals case, which expects no
        // textures at all, would count the one left by the depth case.
        GetTempBufferManager()->ReleaseAll();
        DestroyObjectImmediate(camera->GetGameObjectPtr());
    }
}

// Property-name ids are those of the name table that lives now: after an engine restart, in which
// other names were interned first, the depth texture is published under the name's new id.
TEST_F(CameraDepthTextureTest, AfterAnEngineRestartTheDepthTextureIsPublishedUnderItsNewId)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        if (run == 1)
        {
            // Called by hand to restart the engine in mid-test. The test library's own SetUp
            // before and TearDown after the body keep the calls paired.
            TearDown();
            SetUp();
            for (const char* name : {"_RestartShiftA", "_RestartShiftB", "_RestartShiftC"})
                ASSERT_TRUE(FastPropertyName(name).IsValid());
        }
        Camera* camera = AddedCamera();
        camera->SetDepthTextureMode(kDepth);
        camera->SetClearFlags(Camera::kClearNothing);
        {
            CullResults results;
            camera->Cull(results);
            camera->Render(results, RenderManager::kFrameRenderFlags);
        }
        // TextureIn looks under the name's current id, so a texture published under an id kept
        // from the first run would give 0 here.
        EXPECT_NE(TextureIn("_CameraDepthTexture"), 0);
        GetTempBufferManager()->ReleaseAll();
        DestroyObjectImmediate(camera->GetGameObjectPtr());
    }
}
