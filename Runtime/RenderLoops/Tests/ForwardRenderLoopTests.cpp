// The forward loop's pieces: which passes an object draws under which selection, the shadowed
// lights' receiver records, the chunks of pass entries and where each chunk starts among the custom
// nodes, and when two draws share their light block and draw state.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Shaders/ShaderTags.h"

TEST(ForwardPassSelectionTest, EachLightModeIsDrawnUnderItsSelection)
{
    struct Case
    {
        int32_t lightMode;
        bool lightmapped, rgbm, vertexLit, additional;
        bool drawn;
    };
    const Case cases[] = {
        {kLightModeAlways, false, false, false, false, true},
        {kLightModeAlways, false, false, true, false, true},
        {kLightModeVertex, false, false, true, false, true},
        {kLightModeVertex, true, false, true, false, false},
        {kLightModeVertex, false, false, false, false, false},
        // A lightmapped object under a vertex-lit camera.
        {kLightModeVertexLM, true, false, true, false, true},
        {kLightModeVertexLM, true, true, true, false, false},
        {kLightModeVertexLM, false, false, true, false, false},
        {kLightModeVertexLMRGBM, true, true, true, false, true},
        {kLightModeVertexLMRGBM, true, false, true, false, false},
        {kLightModeForwardBase, false, false, false, false, true},
        {kLightModeForwardBase, true, false, true, false, false},
        {kLightModeForwardAdd, false, false, false, true, true},
        {kLightModeForwardAdd, false, false, false, false, false},
        {kLightModeForwardAdd, false, false, true, true, false},
        {kLightModeShadowCaster, false, false, false, true, false},
        {kLightModeDeferred, false, false, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ShouldDrawForwardPass(true, 0, c.lightMode, c.lightmapped, c.rgbm, c.vertexLit, c.additional),
            c.drawn)
            << "mode " << c.lightMode << ", lightmapped " << c.lightmapped << ", vertex-lit " << c.vertexLit;
    // A pass that requires soft vegetation is drawn only with it.
    EXPECT_FALSE(ShouldDrawForwardPass(false, 1, kLightModeForwardBase, false, false, false, false));
    EXPECT_TRUE(ShouldDrawForwardPass(true, 1, kLightModeForwardBase, false, false, false, false));
}

namespace
{
ActiveLight PointLight(const Vector3f& position, float range)
{
    ActiveLight light;
    light.lightType = kLightPoint;
    light.position = position;
    light.range = range;
    return light;
}
} // namespace

// The camera at the origin looks along +z (view z = -z); the shadow distance is 20.
TEST(ShadowReceiverBoundsTest, RecordsGrowPerLightAndFarLocalLightsGetNone)
{
    Matrix4x4f view = Matrix4x4f::identity;
    view.Get(2, 2) = -1.0f;
    const AABB first(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    const AABB second(Vector3f(4, 0, 8), Vector3f(1, 1, 1));
    dynamic_array<ShadowedLightBounds> records(kMemTempAlloc);

    // Its sphere starts at 30 - 5 = 25, beyond the shadow distance.
    const ActiveLight far = PointLight(Vector3f(0, 0, 30), 5.0f);
    AddShadowReceiverBounds(first, far, view, records, 20.0f);
    EXPECT_TRUE(records.empty());

    // Two objects of one light share its record.
    const ActiveLight near = PointLight(Vector3f(0, 0, 22), 5.0f);
    AddShadowReceiverBounds(first, near, view, records, 20.0f);
    AddShadowReceiverBounds(second, near, view, records, 20.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].light, &near);
    EXPECT_EQ(records[0].minimum, Vector3f(-1, -1, 4));
    EXPECT_EQ(records[0].maximum, Vector3f(5, 1, 9));
    EXPECT_FALSE(records[0].hasShadowMap);

    // A directional light is never too far.
    ActiveLight sun;
    sun.lightType = kLightDirectional;
    sun.position = Vector3f(0, 0, 1000);
    AddShadowReceiverBounds(first, sun, view, records, 20.0f);
    EXPECT_EQ(records.size(), 2u);
}

TEST(ForwardChunksTest, ChunksAreAtLeast128EntriesAndAGrabRunsAsOne)
{
    struct Case
    {
        uint32_t count;
        int32_t jobs;
        bool grab;
        std::vector<uint32_t> bounds; // first, end of each chunk
    };
    const Case cases[] = {
        {300, 2, false, {0, 151, 151, 300}},
        {300, 2, true, {0, 300}},
        {300, 1, false, {0, 300}},
        {100, 4, false, {0, 100}},
        {1000, 4, false, {0, 251, 251, 502, 502, 753, 753, 1000}},
        {0, 2, false, {0, 0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ForwardChunkRange> ranges(kMemTempAlloc);
        SplitForwardPassChunks(c.count, c.jobs, c.grab, ranges);
        std::vector<uint32_t> bounds;
        for (const ForwardChunkRange& range : ranges)
        {
            bounds.push_back(range.first);
            bounds.push_back(range.end);
        }
        EXPECT_EQ(bounds, c.bounds) << c.count << " entries, " << c.jobs << " jobs, grab " << c.grab;
    }
}

// Custom nodes at queues 2100 and 2450 after three renderer nodes; 300 entries in two chunks of
// 151, the objects at queue 2000 up to a jump to 2450. A jump after the first chunk leaves the
// second starting at queue 2000 before both custom nodes; a jump within the first chunk (queue 2000
// to 2450) passes both, so the second chunk starts after them at 2450.
TEST(ForwardChunksTest, EachChunkStartsWhereTheWalkOverTheCustomNodesIs)
{
    std::vector<RenderNode> nodes(5);
    nodes[3].nodeKind = nodes[4].nodeKind = RenderNode::kKindCustom;
    nodes[3].customQueue = 2100;
    nodes[4].customQueue = 2450;
    std::vector<RenderObjectData> objects(2);
    objects[0].queue = 2000;
    objects[1].queue = 2450;
    struct Case
    {
        size_t jumpAt;
        ForwardChunkCursor second;
    };
    for (const Case& c : {Case{200, {3, 2000}}, Case{100, {5, 2450}}})
    {
        std::vector<ForwardPassEntry> entries(300);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].objectIndex = i < c.jumpAt ? 0 : 1;
        ForwardChunkCursor cursors[2];
        PrepareChunkCustomNodes(entries.data(), 300, objects.data(), nodes.data(), 3, 5, 0, 151, cursors, 2);
        EXPECT_EQ(cursors[0].customNode, 3);
        EXPECT_EQ(cursors[0].currentQueue, 0);
        EXPECT_EQ(cursors[1].customNode, c.second.customNode) << "jump at " << c.jumpAt;
        EXPECT_EQ(cursors[1].currentQueue, c.second.currentQueue) << "jump at " << c.jumpAt;
    }
}

// Custom nodes at queues 2100, 2450 and 2600; the opaque entries at 2000, 2000, 2450 and 2500.
// The jump from 2000 to 2450 first draws the custom nodes up to 2450; the opaque pass's end (2501)
// leaves the one of 2600 to the transparent pass, whose end (5000) draws it.
TEST(ForwardChunksTest, AQueueJumpDrawsTheCustomNodesUpToTheNewQueueFirst)
{
    std::vector<RenderNode> nodes(5);
    nodes[2].customQueue = 2100;
    nodes[3].customQueue = 2450;
    nodes[4].customQueue = 2600;
    std::vector<std::string> drawn;
    const auto draw = [&](int32_t index)
    { drawn.push_back("custom " + std::to_string(nodes[index].customQueue)); };
    ForwardCustomNodeWalk opaque{nodes.data(), 2, 5, 0};
    opaque.SkipBelowQueue();
    for (int32_t queue : {2000, 2000, 2450, 2500})
    {
        opaque.Reach(queue, draw);
        drawn.push_back("object " + std::to_string(queue));
    }
    opaque.Finish(kFirstTransparentQueue, draw);
    EXPECT_EQ(drawn, (std::vector<std::string>{"object 2000", "object 2000", "custom 2100", "custom 2450",
                                               "object 2450", "object 2500"}));
    drawn.clear();
    ForwardCustomNodeWalk transparent{nodes.data(), 2, 5, kFirstTransparentQueue};
    transparent.SkipBelowQueue();
    transparent.Finish(5000, draw);
    EXPECT_EQ(drawn, std::vector<std::string>{"custom 2600"});
}

namespace
{
// A light block with the lights and the three fades in a buffer of its own.
struct Block
{
    alignas(ForwardObjectLights) uint8_t bytes[sizeof(ForwardObjectLights) + 4 * sizeof(void*)] = {};
    ForwardObjectLights& Get() { return *reinterpret_cast<ForwardObjectLights*>(bytes); }
    Block(const ActiveLight* main, std::vector<const ActiveLight*> lights, int32_t pixel, float occlusion)
    {
        ForwardObjectLights& record = Get();
        record.mainLight = main;
        record.pixelLightCount = pixel;
        record.vertexLightCount = int32_t(lights.size()) - pixel;
        record.lastPixelLightFade = 1.0f;
        record.lastVertexLightFade = 1.0f;
        record.mainLightOcclusion = occlusion;
        if (!lights.empty())
            std::memcpy(bytes + sizeof(ForwardObjectLights), lights.data(), lights.size() * sizeof(void*));
    }
};
} // namespace

TEST(ForwardDrawStateTest, LightBlocksWithinAMillionthShareTheirState)
{
    ActiveLight sun, lamp, other;
    struct Case
    {
        Block a, b;
        bool same;
    };
    const Case cases[] = {
        {Block(&sun, {&lamp}, 1, 0.5f), Block(&sun, {&lamp}, 1, 0.5f + 1e-7f), true},
        {Block(&sun, {&lamp}, 1, 0.5f), Block(&sun, {&lamp}, 1, 0.5f + 2e-6f), false},
        {Block(&sun, {&lamp}, 1, 0.5f), Block(&sun, {&other}, 1, 0.5f), false},
        {Block(&sun, {&lamp}, 1, 0.5f), Block(&sun, {&lamp}, 0, 0.5f), false},
        {Block(&sun, {}, 0, 1.0f), Block(nullptr, {}, 0, 1.0f), false},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        Block a = c.a, b = c.b;
        EXPECT_EQ(SameLightBlock(a.Get(), b.Get()), c.same) << "row " << row;
        ForwardDrawState x, y;
        x.lights = &a.Get();
        y.lights = &b.Get();
        EXPECT_EQ(ForwardStateDiffers(x, y), !c.same) << "row " << row;
        ++row;
    }
    // Equal blocks with another state key, or a missing block, differ.
    Block a(&sun, {&lamp}, 1, 0.5f);
    ForwardDrawState x, y;
    x.lights = y.lights = &a.Get();
    y.stateKey = 1u << 15;
    EXPECT_TRUE(ForwardStateDiffers(x, y));
    y.stateKey = 0;
    y.lights = nullptr;
    EXPECT_TRUE(ForwardStateDiffers(x, y));
}
