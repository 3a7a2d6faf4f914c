#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/RenderLoops/DeferredClassification.h"

// Five lights each excluding one layer (the third also excludes nothing else, one light culls
// nothing and is left out): the four lowest excluded layers get stencil bits 3, 2, 1, 0 and the
// fifth none; no light, or only lights of mask 0, exclude nothing.
TEST(DeferredLayerStencil, TheFourLowestExcludedLayersGetBitsThreeToZero)
{
    const int32_t layers[] = {20, 5, 12, 2, 9};
    std::vector<uint32_t> masks;
    for (int32_t layer : layers)
        masks.push_back(~(1u << layer));
    masks.push_back(0u);
    const uint32_t excluded = CalculateExcludedLayerMask(masks.data(), int32_t(masks.size()));
    EXPECT_EQ(excluded, (1u << 2) | (1u << 5) | (1u << 9) | (1u << 12) | (1u << 20));
    LayerStencilBits bits;
    bits.Build(excluded);
    EXPECT_EQ(bits.count, 5);
    EXPECT_EQ(bits.excludedLayerMask, excluded);
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        const int32_t expected = layer == 2 ? 3 : layer == 5 ? 2 : layer == 9 ? 1 : layer == 12 ? 0 : -1;
        EXPECT_EQ(bits.stencilBit[layer], expected) << "layer " << layer;
    }
    const uint32_t none = 0;
    EXPECT_EQ(CalculateExcludedLayerMask(nullptr, 0), 0u);
    EXPECT_EQ(CalculateExcludedLayerMask(&none, 1), 0u);
    const uint32_t all = ~0u;
    EXPECT_EQ(CalculateExcludedLayerMask(&all, 1), 0u);
    bits.Build(0);
    EXPECT_EQ(bits.count, 0);
    EXPECT_EQ(bits.stencilBit[2], -1) << "a rebuild forgets the earlier bits";
}

TEST(DeferredGBufferChunks, ChunksHoldAtLeast128ObjectsAndOnePerJob)
{
    struct Case
    {
        int32_t objects;
        int32_t jobs;
        std::vector<std::pair<int32_t, int32_t>> chunks;
    };
    const Case cases[] = {
        {300, 2, {{0, 151}, {151, 300}}},
        {100, 4, {{0, 100}}},
        {0, 1, {{0, 0}}},
        {1000, 1, {{0, 1000}}},
        {1000, 4, {{0, 251}, {251, 502}, {502, 753}, {753, 1000}}},
        {200, 0, {{0, 200}}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<GBufferChunkRange> ranges(kMemTempAlloc);
        SplitGBufferChunks(c.objects, c.jobs, ranges);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const GBufferChunkRange& range : ranges)
            got.emplace_back(range.first, range.end);
        EXPECT_EQ(got, c.chunks) << c.objects << " objects, " << c.jobs << " jobs";
    }
}

// With HDR only three temporary targets exist (the camera target is the lighting buffer); clear
// flags 4 keep depth and stencil and clear the colours only; targets 2 and 3 take format 8 where
// the device has it.
TEST(DeferredGBufferChunks, TargetsFormatsAndClears)
{
    struct Case
    {
        bool hdr, format8;
        int32_t cameraClear;
        int32_t temporaries;
        int32_t format3;
        uint32_t targetFlags, clearFlags;
    };
    const Case cases[] = {
        {false, true, 1, 4, 8, 12, 7},
        {true, true, 1, 3, 8, 13, 7},
        {false, false, 4, 4, 0, 4, 1},
        {true, false, 4, 3, 0, 5, 1},
    };
    for (const Case& c : cases)
    {
        const GBufferTargetPlan plan = PlanGBufferTargets(c.hdr, c.format8, c.cameraClear);
        EXPECT_EQ(plan.temporaryTargets, c.temporaries) << c.hdr << c.format8 << c.cameraClear;
        EXPECT_EQ(plan.cameraTargetIsLightingBuffer, c.hdr);
        EXPECT_EQ(plan.formats[0], 0);
        EXPECT_EQ(plan.formats[1], 0);
        EXPECT_EQ(plan.formats[2], c.format3);
        EXPECT_EQ(plan.formats[3], c.format3);
        EXPECT_EQ(plan.targetFlags, c.targetFlags) << c.hdr << c.format8 << c.cameraClear;
        EXPECT_EQ(plan.clearFlags, c.clearFlags) << c.hdr << c.format8 << c.cameraClear;
    }
}

namespace
{
// Objects and nodes for the classification: the view looks down +z, the shadow distance is 10.
struct ClassifiedScene
{
    std::vector<RenderNode> nodes;
    std::vector<RenderObjectData> objects;
    std::vector<uint32_t> order;

    // subShader -1 without a shader: no deferred pass.
    void Add(float depth, bool receives, int32_t subShader, uint16_t lightmapIndex = 0xFFFF)
    {
        RenderNode node;
        node.worldAABB = AABB(Vector3f(0.0f, 0.0f, depth), Vector3f(1.0f, 1.0f, 1.0f));
        node.rendererFlags = receives ? BaseRenderer::kReceiveShadowsBit : 0u;
        node.lightmapIndex = lightmapIndex;
        nodes.push_back(node);
        RenderObjectData object;
        object.nodeIndex = int32_t(nodes.size() - 1);
        object.cameraDepth = depth;
        object.subShaderIndex = int16_t(subShader);
        objects.push_back(object);
    }
    DeferredClassificationInput Input(bool mixedMainLight) const
    {
        DeferredClassificationInput input;
        input.objects = objects.data();
        input.nodes = nodes.data();
        input.order = order.data();
        input.count = int32_t(order.size());
        input.shadowDistance = 10.0f;
        input.viewMatrix = Matrix4x4f::identity;
        input.mixedMainLight = mixedMainLight;
        return input;
    }
};
} // namespace

// In sorted order: a deferred receiver in range (G-buffer, bounds), an object without a deferred
// pass far away (forward whatever its distance), a lightmapped deferred object (forward only under a
// mixed main light), a receiver just beyond the distance by its centre but in range by its extent,
// and one wholly beyond (neither in range nor in the bounds).
TEST(DeferredClassificationTest, ObjectsGoToTheGBufferOrTheLeftovers)
{
    ClassifiedScene scene;
    scene.Add(4.0f, true, 0);
    scene.Add(50.0f, true, -1);
    scene.Add(6.0f, true, 0, 3);
    scene.Add(10.5f, true, 0);
    scene.Add(30.0f, true, 0);
    scene.order = {4, 3, 2, 1, 0};
    for (bool mixed : {false, true})
    {
        SCOPED_TRACE(mixed);
        dynamic_array<RenderObjectData> leftovers(kMemTempAlloc);
        DeferredClassification out;
        ClassifyDeferredObjects(scene.Input(mixed), leftovers, out);
        std::vector<int32_t> forward;
        for (const RenderObjectData& object : leftovers)
            forward.push_back(object.nodeIndex);
        EXPECT_EQ(forward, mixed ? std::vector<int32_t>({2, 1}) : std::vector<int32_t>({1}));
        const std::vector<uint8_t> flags(out.flags.begin(), out.flags.end());
        const uint8_t lightmappedFlags =
            uint8_t(kDeferredObjectInShadowRange | (mixed ? kDeferredObjectDrawnForward : 0));
        EXPECT_EQ(flags, std::vector<uint8_t>({0, kDeferredObjectInShadowRange, lightmappedFlags, 0,
                                               kDeferredObjectInShadowRange}));
        EXPECT_EQ(out.forwardObjectsReceiveShadows, mixed)
            << "the far object without a deferred pass is out of range; the lightmapped one in range";
        ASSERT_TRUE(out.HasReceiverBounds());
        EXPECT_EQ(out.receiverMin.z, 3.0f);
        EXPECT_EQ(out.receiverMax.z, 11.5f);
    }
    // Nothing in range: the bounds stay empty.
    ClassifiedScene far;
    far.Add(40.0f, true, 0);
    far.order = {0};
    dynamic_array<RenderObjectData> leftovers(kMemTempAlloc);
    DeferredClassification out;
    ClassifyDeferredObjects(far.Input(false), leftovers, out);
    EXPECT_FALSE(out.HasReceiverBounds());
    EXPECT_EQ(out.receiverMin.x, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(leftovers.empty());
}

// The object order's rules, each deciding when the earlier ones tie.
TEST(DeferredClassificationTest, ObjectsSortBySortKeyQueueBatchDistanceLightmapMaterialAndKey)
{
    struct Case
    {
        const char* rule;
        void (*change)(RenderNode& node, RenderObjectData& object);
    };
    // Each change makes the second object go first.
    const Case cases[] = {
        {"sort key", [](RenderNode& n, RenderObjectData&) { n.sortKey = 0x80007FFFu; }},
        {"queue", [](RenderNode&, RenderObjectData& o) { o.queue = 1999; }},
        {"static batch first", [](RenderNode& n, RenderObjectData&) { n.subMeshCount = 1; }},
        {"coarse distance", [](RenderNode&, RenderObjectData& o) { o.sortDistance = 0.5f; }},
        {"lightmap", [](RenderNode& n, RenderObjectData&) { n.lightmapIndex = 2; }},
        {"material", [](RenderNode&, RenderObjectData& o) { o.materialID = 1; }},
        {"batch key, descending", [](RenderNode&, RenderObjectData& o) { o.batchKey = 9; }},
        {"distance, descending", [](RenderNode&, RenderObjectData& o) { o.sortDistance = 2.5f; }},
    };
    for (const Case& c : cases)
    {
        RenderNode nodes[2];
        RenderObjectData objects[2];
        for (int i = 0; i < 2; ++i)
        {
            objects[i].nodeIndex = i;
            objects[i].queue = 2000;
            objects[i].materialID = 4;
            objects[i].sortDistance = 2.0f;
            objects[i].batchKey = 3;
        }
        c.change(nodes[1], objects[1]);
        const CompareDeferredObjects less{objects, nodes, true};
        EXPECT_TRUE(less(1, 0)) << c.rule;
        EXPECT_FALSE(less(0, 1)) << c.rule;
    }
    // Without front to back the coarse distance does not decide: the material does.
    RenderNode nodes[2];
    RenderObjectData objects[2];
    objects[0].nodeIndex = 0;
    objects[1].nodeIndex = 1;
    objects[0].sortDistance = 100.0f;
    objects[1].sortDistance = 1.0f;
    objects[0].materialID = 1;
    objects[1].materialID = 2;
    EXPECT_FALSE(CompareDeferredObjects({objects, nodes, true})(0, 1));
    EXPECT_TRUE(CompareDeferredObjects({objects, nodes, false})(0, 1));
}
