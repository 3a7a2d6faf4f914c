// The render-node batcher: which draws share a batch (one draw callback, batchable pass and node,
// the shader's batching mode, equal per-renderer values), which are drawn alone, when and with
// which per-instance values (SH and LOD fades among them) runs are drawn instanced, and the per-draw
// sheet that takes values written between draws to the next one.
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/RenderLoops/LODFade.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
void SingleA(const RenderNodeView&, uint32_t node, uint32_t, uint32_t)
{
    Log().push_back("A" + std::to_string(node));
}
void SingleB(const RenderNodeView&, uint32_t node, uint32_t, uint32_t)
{
    Log().push_back("B" + std::to_string(node));
}
std::string RunText(const char* name, const RenderNodeRun& run)
{
    std::string text = name;
    for (uint32_t i = 0; i < run.count; ++i)
        text += (i == 0 ? "(" : ",") + std::to_string(run.entries[i].node);
    return text + ")";
}
void BatchA(const RenderNodeView&, const RenderNodeRun& run, uint32_t)
{
    Log().push_back(RunText("batchA", run));
}
// A run that also names the sub-mesh of each draw.
void BatchSlots(const RenderNodeView&, const RenderNodeRun& run, uint32_t)
{
    std::string text = RunText("slots", run);
    for (uint32_t i = 0; i < run.count; ++i)
        text += (i == 0 ? " sub-meshes " : ",") + std::to_string(run.entries[i].subMesh);
    Log().push_back(text);
}
void BatchB(const RenderNodeView&, const RenderNodeRun& run, uint32_t)
{
    Log().push_back(RunText("batchB", run));
}
RenderNodeBatchCallback TestBatchCallbacks(const RenderNode& node)
{
    if (node.drawCallback == &SingleA)
        return &BatchA;
    if (node.drawCallback == &SingleB)
        return &BatchB;
    return nullptr;
}

class RenderNodeBatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        Log().clear();
    }
    void TearDown() override
    {
        Log().clear();
        StopTestEngine();
    }
    // A batchable node (draw flags bit 0) of the draw callback.
    RenderNode& AddNode(RenderNodeDrawCallback callback)
    {
        RenderNode node;
        node.drawCallback = callback;
        node.flags = 1;
        m_Nodes.push_back(node);
        return m_Nodes.back();
    }
    // Adds every node's draw in order, then flushes.
    std::vector<std::string> DrawAll(uint32_t channels = 1, int32_t batchingMode = 0)
    {
        RenderNodeBatcher batcher;
        batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())}, true, false,
                     &TestBatchCallbacks);
        batcher.UseAppliedPass(&channels, batchingMode, false);
        for (uint32_t i = 0; i < m_Nodes.size(); ++i)
            batcher.Add(RenderNodeRunEntry{i, 0});
        batcher.Flush();
        return Log();
    }

    NullRenderDevice m_Device;
    std::vector<RenderNode> m_Nodes;
};
} // namespace

TEST_F(RenderNodeBatcherTest, DrawsOfDifferentCallbacksNeverShareABatch)
{
    AddNode(&SingleA);
    AddNode(&SingleA);
    AddNode(&SingleB);
    AddNode(&SingleB);
    AddNode(&SingleA);
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"batchA(0,1)", "batchB(2,3)", "A4"}));
}

TEST_F(RenderNodeBatcherTest, WhatCannotBeBatchedIsDrawnAlone)
{
    // A pass whose channels lack bit 0, and the batching mode 1: every draw alone.
    for (const auto& [channels, mode] : {std::pair<uint32_t, int32_t>{0x2, 0}, {0x1, 1}})
    {
        Log().clear();
        m_Nodes.clear();
        AddNode(&SingleA);
        AddNode(&SingleA);
        EXPECT_EQ(DrawAll(channels, mode), (std::vector<std::string>{"A0", "A1"})) << channels << " " << mode;
    }
    // A node that may not be batched, between two that may.
    Log().clear();
    m_Nodes.clear();
    AddNode(&SingleA);
    AddNode(&SingleA).flags = 0;
    AddNode(&SingleA);
    AddNode(&SingleA);
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"A0", "A1", "batchA(2,3)"}));
}

// Batching mode 2: a LOD-fading node is drawn alone, the others of the material join their batch.
TEST_F(RenderNodeBatcherTest, ALODFadingNodeIsDrawnAloneUnderBatchingMode2)
{
    AddNode(&SingleA);
    AddNode(&SingleA).lodFade = 0.5f;
    AddNode(&SingleA);
    AddNode(&SingleA);
    EXPECT_EQ(DrawAll(1, 2), (std::vector<std::string>{"A0", "A1", "batchA(2,3)"}));
}

// A batch draws with its first node's per-renderer values (a sprite's texture): a node whose
// values differ starts a new run, equal values in another sheet join.
TEST_F(RenderNodeBatcherTest, NodesWithOtherPerRendererValuesStartANewBatch)
{
    ShaderPropertySheet first, same, different;
    for (ShaderPropertySheet* sheet : {&first, &same, &different})
    {
        sheet->SetVector(1, Vector4f(sheet == &different ? 2.0f : 1.0f, 0, 0, 0));
        sheet->ComputeHashes();
    }
    AddNode(&SingleA).properties = &first;
    AddNode(&SingleA).properties = &same;
    AddNode(&SingleA).properties = &different;
    AddNode(&SingleA).properties = &different;
    AddNode(&SingleA).transformType = 4;
    EXPECT_EQ(DrawAll(), (std::vector<std::string>{"batchA(0,1)", "batchA(2,3)", "A4"}));
}

// A renderer kind outside the render loops brings its own run callback on the node: the default
// lookup hands it consecutive draws of one batch key, with their sub-meshes; another key or
// another run callback starts a new run, and a lone draw goes through the single-draw callback.
TEST_F(RenderNodeBatcherTest, ANodesOwnRunCallbackGetsConsecutiveDrawsOfOneBatchKey)
{
    struct Case
    {
        std::vector<std::pair<RenderNodeBatchCallback, uint32_t>> nodes;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {{{&BatchSlots, 7}, {&BatchSlots, 7}, {&BatchSlots, 7}}, {"slots(0,1,2) sub-meshes 0,1,2"}},
        {{{&BatchSlots, 7}, {&BatchSlots, 7}, {&BatchSlots, 9}, {&BatchSlots, 9}},
         {"slots(0,1) sub-meshes 0,1", "slots(2,3) sub-meshes 2,3"}},
        {{{&BatchSlots, 7}, {&BatchB, 7}, {&BatchB, 7}}, {"A0", "batchB(1,2)"}},
        {{{&BatchSlots, 1}, {&BatchSlots, 2}}, {"A0", "A1"}},
    };
    for (const Case& c : cases)
    {
        Log().clear();
        m_Nodes.clear();
        for (const auto& [batch, key] : c.nodes)
        {
            RenderNode& node = AddNode(&SingleA);
            node.batchDrawCallback = batch;
            node.batchKey = key;
        }
        RenderNodeBatcher batcher;
        batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())}, true, false);
        const uint32_t channels = 1;
        batcher.UseAppliedPass(&channels, 0, false);
        for (uint32_t i = 0; i < m_Nodes.size(); ++i)
        {
            if (i > 0)
            {
                const bool joins = m_Nodes[i].batchKey == m_Nodes[i - 1].batchKey &&
                                   m_Nodes[i].batchDrawCallback == m_Nodes[i - 1].batchDrawCallback;
                EXPECT_EQ(batcher.CanJoin(m_Nodes[i], 1), joins) << i;
            }
            batcher.Add(RenderNodeRunEntry{i, i});
        }
        batcher.Flush();
        EXPECT_EQ(Log(), c.drawn) << c.drawn.front();
    }
}

TEST_F(RenderNodeBatcherTest, WithoutAnAppliedPassNothingIsDrawn)
{
    AddNode(&SingleA);
    RenderNodeBatcher batcher;
    batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), 1}, true, false, &TestBatchCallbacks);
    batcher.UseAppliedPass(nullptr, 0, false);
    batcher.Add(RenderNodeRunEntry{0, 0});
    batcher.Flush();
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(batcher.HasAppliedPass());
}

TEST_F(RenderNodeBatcherTest, CanJoinTellsWhetherTheNextDrawFitsThePendingRun)
{
    AddNode(&SingleA);
    AddNode(&SingleA);
    AddNode(&SingleB);
    AddNode(&SingleA).transformType = 4;
    RenderNodeBatcher batcher;
    batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())}, true, false,
                 &TestBatchCallbacks);
    const uint32_t channels = 1;
    batcher.UseAppliedPass(&channels, 0, false);
    EXPECT_TRUE(batcher.CanJoin(m_Nodes[2], 1)) << "nothing pending";
    batcher.Add(RenderNodeRunEntry{0, 0});
    EXPECT_TRUE(batcher.CanJoin(m_Nodes[1], 1));
    EXPECT_FALSE(batcher.CanJoin(m_Nodes[1], 0)) << "other draw flags";
    EXPECT_FALSE(batcher.CanJoin(m_Nodes[2], 1)) << "another draw callback";
    EXPECT_FALSE(batcher.CanJoin(m_Nodes[3], 1)) << "another transform kind";
    batcher.Flush();
    EXPECT_EQ(Log(), std::vector<std::string>{"A0"});

    // The loop clears the instancing bit of lightmapped nodes' flags: outside an
    // instanced run that alone does not separate two draws.
    m_Nodes[0].flags = 3;
    m_Nodes[1].flags = 3;
    batcher.Add(RenderNodeRunEntry{0, 0});
    EXPECT_TRUE(batcher.CanJoin(m_Nodes[1], 1)) << "the instancing bit alone differs";
    EXPECT_FALSE(batcher.CanJoin(m_Nodes[1], 0)) << "the batching bit differs";
    batcher.Flush();
}

namespace
{
// Keeps the instance count of every draw and every sheet the device is given.
class InstancingRecordingDevice : public RecordingGfxDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
        sheets.push_back(properties);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, vertexStreams, streamCount, ranges, rangeCount,
                                        declaration, channelMask);
        instanceCounts.push_back(ranges[0].instanceCount);
    }
    std::vector<ShaderPropertySheet> sheets;
    std::vector<uint32_t> instanceCounts;
};

int32_t Name(const char* name)
{
    return FastPropertyName(name).index;
}

// Mesh nodes (one vertex of positions) drawn through the batcher's own batch callbacks, with a pass
// whose programs read _Color and the world matrices per instance (at most 100).
class RenderNodeBatcherInstancingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        Log().clear();
        const int32_t buffer = m_Parameters.AddConstantBuffer("VexelDrawCallInfo", 16 * 100, 1);
        m_Parameters.AddValueParam("_Color", 0, 100, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
        m_Parameters.AddMatrixParam("vexel_ObjectToWorldArray", 1, 100, kShaderParamFloat, 4, 4, buffer,
                                    nullptr);
        m_Parameters.Finish();
        const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &m_Parameters};
        BuildInstancingLayout(m_Layout, stages);
        m_Buffer = m_Device.CreateVertexBuffer();
        m_Mesh.vertexData.Resize(1, 1u << kVertexChannelPosition, 0, kDefaultStreamMasks,
                                 kDefaultChannelFormats);
        m_Mesh.subMeshes.push_back(SubMesh());
        m_Rendering.streams[0] = {m_Buffer, 12};
        m_Rendering.vertexFormat = GetVertexFormatCache().GetVertexFormat(m_Mesh.vertexData.GetChannels());
    }
    void TearDown() override
    {
        m_Device.DeleteBuffer(m_Buffer);
        GetGraphicsCaps() = *m_SavedCaps;
        Log().clear();
        StopTestEngine();
    }
    RenderNode& AddNode(uint32_t flags, float x)
    {
        RenderNode node;
        node.drawCallback = &SingleA;
        node.flags = flags;
        node.mesh = &m_Mesh;
        node.meshRendering = &m_Rendering;
        node.worldMatrix.SetIdentity();
        node.worldMatrix[12] = x;
        m_Nodes.push_back(node);
        return m_Nodes.back();
    }
    void DrawAll(bool wanted)
    {
        RenderNodeBatcher batcher;
        batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())}, false, wanted);
        const uint32_t channels = 1;
        batcher.UseAppliedPass(&channels, 0, false);
        batcher.UseInstancing(m_Layout, nullptr, m_Nodes.empty() ? 0 : m_Nodes[0].flags);
        for (uint32_t i = 0; i < m_Nodes.size(); ++i)
            batcher.Add(RenderNodeRunEntry{i, 0});
        batcher.Flush();
    }
    // The per-instance values of _Color in the sheet of the draw.
    std::vector<float> ColorsOf(const ShaderPropertySheet& sheet, int32_t instances) const
    {
        int32_t count = 0;
        const int32_t index = sheet.FindPropertyIndex(Name("_Color"), kShaderPropVector);
        if (index < 0)
            return {};
        const float* values = sheet.GetValues(index, count);
        std::vector<float> reds;
        for (int32_t i = 0; i < instances && i < count; ++i)
            reds.push_back(values[i * 4]);
        return reds;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    InstancingRecordingDevice m_Device;
    GpuProgramParameters m_Parameters;
    InstancingLayout m_Layout;
    GfxBuffer* m_Buffer = nullptr;
    SharedMeshData m_Mesh{kMemVertexData};
    SharedMeshRenderingData m_Rendering;
    std::vector<RenderNode> m_Nodes;
};
} // namespace

// Nodes that may be instanced but not dynamically batched: one instanced draw when instancing is
// wanted and the device has it, else each node by its own callback.
TEST_F(RenderNodeBatcherInstancingTest, InstancedDrawsNeedTheWishTheDeviceAndTheNodesFlag)
{
    struct Case
    {
        const char* name;
        bool wanted, deviceHasIt;
        uint32_t nodeFlags;
        std::vector<uint32_t> instances;
        size_t singles;
    };
    const Case cases[] = {
        {"wanted, device has it", true, true, 2, {4}, 0},
        {"not wanted", false, true, 2, {}, 4},
        {"device without instancing", true, false, 2, {}, 4},
        {"nodes that may not be instanced", true, true, 0, {}, 4},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasInstancing = c.deviceHasIt;
        m_Device.instanceCounts.clear();
        Log().clear();
        m_Nodes.clear();
        for (int i = 0; i < 4; ++i)
            AddNode(c.nodeFlags, float(i));
        DrawAll(c.wanted);
        EXPECT_EQ(m_Device.instanceCounts, c.instances) << c.name;
        EXPECT_EQ(Log().size(), c.singles) << c.name;
    }
}

// Each instance gets its own node's values in the instanced sheet; a node whose values do not fit
// the layout (an array) is a run of its own with its values set on the device; another transform
// kind starts a new run.
TEST_F(RenderNodeBatcherInstancingTest, PerInstanceValuesAreWrittenOnceForTheRun)
{
    GetGraphicsCaps().hasInstancing = true;
    ShaderPropertySheet red, green, unfit;
    red.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1));
    green.SetVector(Name("_Color"), Vector4f(0.5f, 1, 0, 1));
    const float weights[3] = {1, 2, 3};
    unfit.SetArray(Name("_Weights"), kShaderPropFloat, weights, 3);
    AddNode(2, 0).properties = &red;
    AddNode(2, 1).properties = &green;
    AddNode(2, 2);
    AddNode(2, 3).properties = &unfit;
    AddNode(2, 4).properties = &red;
    AddNode(2, 5).transformType = 4;
    DrawAll(true);
    EXPECT_EQ(m_Device.instanceCounts, (std::vector<uint32_t>{3, 1, 1, 1}));
    // The first run's sheet holds each node's own red value (none: zero).
    ASSERT_FALSE(m_Device.sheets.empty());
    EXPECT_EQ(ColorsOf(m_Device.sheets.front(), 3), (std::vector<float>{1.0f, 0.5f, 0.0f}));
    // The unfit node's values went to the device before its run.
    bool unfitSet = false;
    for (const ShaderPropertySheet& sheet : m_Device.sheets)
        unfitSet = unfitSet || sheet.FindPropertyIndex(Name("_Weights"), kShaderPropFloat) >= 0;
    EXPECT_TRUE(unfitSet);
    EXPECT_TRUE(Log().empty()) << "no single draws";
}

namespace
{
// Logs every per-draw sheet it is handed with the built-in vectors in it ("values name=x ...").
class DrawValuesDevice : public NullRenderDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        std::string text = "values";
        for (int32_t p = 0; p < sheet.GetPropertyCount(); ++p)
        {
            const uint32_t id = uint32_t(sheet.GetPropertyNameID(p));
            if (sheet.GetPropertyKind(p) != kShaderPropVector || (id & kBuiltinTagMask) != kBuiltinVectorTag)
                continue;
            char value[32];
            std::snprintf(value, sizeof(value), "%g", sheet.GetVector(p).x);
            text += std::string(" ") + GetBuiltinVectorName(int32_t(id & ~kBuiltinTagMask)) + "=" + value;
        }
        Log().push_back(text);
    }
};
} // namespace

// A value written between two draws reaches the device in the per-draw sheet just before the next
// draw, without a new pass: the pending run is drawn first with the values it was added with. A
// built-in written twice before a draw goes once with the later value; without an applied pass
// the values are dropped with the draw.
TEST_F(RenderNodeBatcherTest, ValuesWrittenBetweenDrawsReachTheNextDrawInItsPerDrawSheet)
{
    DrawValuesDevice device;
    for (int i = 0; i < 3; ++i)
        AddNode(&SingleA);
    RenderNodeBatcher batcher;
    batcher.Init(RenderNodeView{&device, m_Nodes.data(), uint32_t(m_Nodes.size())}, true, false,
                 &TestBatchCallbacks);
    const uint32_t channels = 1;
    batcher.UseAppliedPass(&channels, 0, false);
    LODFadeState fade;
    SetupLODFadeState(fade, batcher);
    batcher.Add(RenderNodeRunEntry{0, 0});
    EXPECT_TRUE(SetObjectLODFade(fade, batcher, 0.25f));
    batcher.Add(RenderNodeRunEntry{1, 0});
    EXPECT_FALSE(SetObjectLODFade(fade, batcher, 0.26f)) << "the same sixteenth";
    batcher.Add(RenderNodeRunEntry{2, 0});
    batcher.Flush();
    ASSERT_TRUE(SetObjectLODFade(fade, batcher, 0.5f));
    ASSERT_TRUE(SetObjectLODFade(fade, batcher, 0.75f));
    EXPECT_EQ(batcher.GetDrawSheet().GetBuiltinOverrides().size(), 1u) << "one entry, the later value";
    batcher.Add(RenderNodeRunEntry{0, 0});
    batcher.Flush();
    EXPECT_EQ(GetBuiltinVectorByName(device, "vexel_LODFade").x, 0.75f) << "the device holds it too";
    batcher.UseAppliedPass(nullptr, 0, false);
    SetObjectLODFade(fade, batcher, -0.5f);
    batcher.Add(RenderNodeRunEntry{1, 0});
    batcher.UseAppliedPass(&channels, 0, false);
    batcher.Add(RenderNodeRunEntry{2, 0});
    batcher.Flush();
    EXPECT_EQ(Log(), (std::vector<std::string>{"A0", "values vexel_LODFade=0.25", "batchA(1,2)",
                                               "values vexel_LODFade=0.75", "A0", "A2"}));
}

// With the spherical-harmonics, LOD fade and lightmap scale-offset arrays in the pass's layout,
// objects of other probe lighting, fades and lightmap scale-offsets stay in one instanced run, each
// instance with its own values; without them each change ends the run and goes to the next draw as
// a per-draw value.
TEST_F(RenderNodeBatcherInstancingTest, ObjectsOfOtherProbeLightingFadesAndLightmapOffsetsShareAnInstancedRun)
{
    GetGraphicsCaps().hasInstancing = true;
    GpuProgramParameters withArrays;
    const int32_t buffer = withArrays.AddConstantBuffer("VexelInstancing0", 64 * 16, 1);
    withArrays.AddMatrixParam("vexel_ObjectToWorldArray", 0, 16, kShaderParamFloat, 4, 4, buffer, nullptr);
    withArrays.AddValueParam("vexel_LODFadeArray", 1, 16, kShaderParamFloat, 1, 1, buffer, 0, nullptr);
    const char* const arrays[] = {"vexel_SHArArray", "vexel_SHAgArray", "vexel_SHAbArray", "vexel_SHBrArray",
                                  "vexel_SHBgArray", "vexel_SHBbArray", "vexel_SHCArray"};
    for (int i = 0; i < 7; ++i)
        withArrays.AddValueParam(arrays[i], 2 + i, 16, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
    withArrays.AddValueParam("vexel_LightmapSTArray", 9, 16, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
    withArrays.Finish();
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &withArrays};
    InstancingLayout carrying;
    BuildInstancingLayout(carrying, stages);
    ASSERT_TRUE(carrying.usesSH && carrying.usesLODFade && carrying.usesLightmapST);

    struct Case
    {
        const char* name;
        const InstancingLayout* layout;
        std::vector<uint32_t> instances;
    };
    const Case cases[] = {{"with the arrays", &carrying, {3}}, {"without them", &m_Layout, {1, 1, 1}}};
    for (const Case& c : cases)
    {
        m_Device.instanceCounts.clear();
        m_Device.sheets.clear();
        m_Nodes.clear();
        for (int i = 0; i < 3; ++i)
        {
            RenderNode& node = AddNode(2, float(i));
            node.lodFade = 0.25f * float(i + 1);
            node.lightmapIndex = 0;
            node.lightmapST = Vector4f(0.5f, 0.5f, 0.1f * float(i), 0.0f);
        }
        RenderNodeBatcher batcher;
        batcher.Init(RenderNodeView{&m_Device, m_Nodes.data(), uint32_t(m_Nodes.size())}, false, true);
        const uint32_t channels = 1;
        batcher.UseAppliedPass(&channels, 0, false);
        batcher.UseInstancing(*c.layout, nullptr, 2);
        LightProbeSHState sh;
        InitSHState(sh, m_Device);
        LODFadeState fade;
        SetupLODFadeState(fade, batcher);
        LightmapSTState lightmapST;
        for (uint32_t i = 0; i < 3; ++i)
        {
            SetObjectLightmapST(lightmapST, batcher, m_Nodes[i]);
            // Only the constant term of red: "vexel_SHAr".w = i + 1.
            float coefficients[27] = {};
            coefficients[0] = float(i + 1);
            ApplySH(sh, batcher, coefficients);
            SetObjectLODFade(fade, batcher, m_Nodes[i].lodFade);
            batcher.Add(RenderNodeRunEntry{i, 0});
        }
        batcher.Flush();
        EXPECT_EQ(m_Device.instanceCounts, c.instances) << c.name;
        if (c.layout != &carrying)
            continue;
        // The run's sheet: each instance's own SH and fade.
        std::vector<float> constantTerms, fades, offsets;
        for (const ShaderPropertySheet& sheet : m_Device.sheets)
        {
            int32_t count = 0;
            const int32_t shAt = sheet.FindPropertyIndex(Name("vexel_SHArArray"), kShaderPropVector);
            if (shAt >= 0)
            {
                const float* values = sheet.GetValues(shAt, count);
                for (int32_t i = 0; i < count; ++i)
                    constantTerms.push_back(values[4 * i + 3]);
            }
            const int32_t stAt = sheet.FindPropertyIndex(Name("vexel_LightmapSTArray"), kShaderPropVector);
            if (stAt >= 0)
            {
                const float* values = sheet.GetValues(stAt, count);
                for (int32_t i = 0; i < count; ++i)
                    offsets.push_back(values[4 * i + 2]);
            }
            const int32_t fadeAt = sheet.FindPropertyIndex(Name("vexel_LODFadeArray"), kShaderPropFloat);
            if (fadeAt >= 0)
            {
                const float* values = sheet.GetValues(fadeAt, count);
                fades.assign(values, values + count);
            }
        }
        EXPECT_EQ(constantTerms, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(fades, (std::vector<float>{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(offsets, (std::vector<float>{0.0f, 0.1f, 0.2f}));
    }
}
