// The render-node batcher: which draws share a batch (one draw callback, batchable pass and node,
// the shader's batching mode, equal per-renderer values) and which are drawn alone.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "TestSupport/NullRenderDevice.h"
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
}
