#pragma once
// RenderNodeBatcher: between a loop's choice of object and pass and the node's draw callbacks. It
// applies a material pass once for a run of draws, collects the draws that may share it and
// submits them together through the first node's batch callback (sprites: one batched draw; meshes:
// the batched run of BatchRenderer.h), or one by one through the single-draw callback.
//
// A draw joins the pending run only when its node has the same single-draw and batch callbacks,
// batch key and draw flags (bit 0: may be dynamically batched) as the run's first node, the pass can be batched
// (bit 0 of its vertex channels), the shader's batching mode allows it (0; mode 2 only while the node
// is not LOD-fading), its transform kind equals the run's and its per-renderer values (a sprite's
// texture among them) hold the same bytes: a batch draws with its first node's.
//
// Instancing: when the caller wants it and the device has it, a pass with an instancing variant
// whose node allows instancing (draw flags bit 1) is applied with "INSTANCING_ON" and the layout
// of what its programs read per instance; its draws then gather into runs that the batch callback
// draws instanced (DrawInstancedRun), batchable or not, one node after another whatever its
// per-renderer values, as long as those fit the layout. A node whose values do not fit draws as an
// instanced run of its own with its values set on the device.
//
// Per-object values written between draws (SH, lightmap scale-offset, reflection probes) go to the
// device's built-in values after a Flush, so the pending run keeps the values it was added with.
//
// Thread rules: one batcher belongs to one chunk (one thread); the node queue is read-only.
#include <cstdint>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/Memory/DynamicArray.h"

class GlobalShaderState;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
namespace Shadrix
{
class Pass;
}

// The batch-draw callback of a node: the run drawn with one applied pass.
using RenderNodeBatchCallback = void (*)(const RenderNodeView& queue, const RenderNodeRun& run,
                                         uint32_t channelMask);
// A node's own run callback (RenderNode::batchDrawCallback) when it has one; else sprites draw
// through SpriteRenderer::DrawSpriteNodesBatched, nodes with mesh data through DrawRenderNodeRun;
// other nodes have none (their draws go one by one).
RenderNodeBatchCallback GetNodeBatchCallback(const RenderNode& node);
// "vexel_WorldTransformParams".w = -1 for an odd negative scale, else 1.
void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale);
// Whether two nodes' per-renderer values hold the same bytes (both none counts).
bool SameNodeProperties(const RenderNode& a, const RenderNode& b);

class RenderNodeBatcher
{
public:
    RenderNodeBatcher() : m_Pending(kMemTempAlloc) {}
    // `batchCallbacks` answers a node's batch callback (GetNodeBatchCallback unless given).
    using BatchCallbackLookup = RenderNodeBatchCallback (*)(const RenderNode& node);
    void Init(const RenderNodeView& queue, bool dynamicBatching, bool instancingWanted,
              BatchCallbackLookup batchCallbacks = &GetNodeBatchCallback);

    // Applies the pass for the draws that follow (after a Flush); false when it cannot be drawn.
    bool ApplyPass(GlobalShaderState& context, const SharedMaterialData& material, Shader* shader,
                   Shadrix::Pass& pass, int32_t passIndex, uint32_t nodeDrawFlags, bool extraFlag);
    // The draws that follow use a pass the caller applied: its vertex channels (null: it cannot be
    // drawn), the shader's batching mode and the extra flag (no dynamic batching of the run).
    void UseAppliedPass(const uint32_t* channels, int32_t batchingMode, bool extraFlag);
    // The applied pass draws instanced with this layout (maxInstances 0: not instanced), for nodes
    // of these draw flags, with the material's values for per-instance properties no node holds.
    // Nothing unless instancing is wanted and the device has it.
    void UseInstancing(const InstancingLayout& layout, const ShaderPropertySheet* material,
                       uint32_t nodeDrawFlags);
    // Whether the draws that follow are drawn instanced.
    bool IsInstancing() const { return (m_InstancingFlags & 3) == 3; }
    void Add(const RenderNodeRunEntry& draw);
    void Flush();
    void Submit(const RenderNodeRunEntry* draws, uint32_t count, uint32_t channels);
    // One draw with its own pass application (additive lights, custom nodes with draw kind 1).
    // With lastPositionData a node that has a previous-positions draw callback draws through it
    // (its previous skinned positions as a vertex channel of their own).
    void DrawImmediate(GlobalShaderState& context, const SharedMaterialData& material, Shader* shader,
                       Shadrix::Pass& pass, int32_t passIndex, uint32_t nodeIndex, uint32_t subMesh,
                       int32_t drawKind, bool lastPositionData = false);
    // Whether the node's draw may join the pending run without a new pass application.
    bool CanJoin(const RenderNode& node, uint32_t nodeDrawFlags) const;
    bool HasAppliedPass() const { return m_HasPass; }
    bool HasPending() const { return !m_Pending.empty(); }
    GfxDevice* GetDevice() const { return m_Queue.device; }

    struct Stats
    {
        int32_t passesApplied = 0;
        int32_t singleDraws = 0;
        int32_t batches = 0;
        int32_t batchedDraws = 0;
        int32_t instancedRuns = 0;
    };
    const Stats& GetStats() const { return m_Stats; }

private:
    RenderNodeView m_Queue;
    BatchCallbackLookup m_Lookup = &GetNodeBatchCallback;
    dynamic_array<RenderNodeRunEntry> m_Pending;
    bool m_DynamicBatching = false;
    bool m_Instancing = false;
    RenderNodeDrawCallback m_Single = nullptr;
    RenderNodeBatchCallback m_Batch = nullptr;
    uint32_t m_DrawFlags = 0;
    uint32_t m_BatchKey = 0;
    int32_t m_RunNode = -1;
    // The vertex channels of the applied pass.
    bool m_HasPass = false;
    uint32_t m_ChannelMask = 0;
    // Bit 0 the pass can be batched, bit 1 the extra flag, bits 2-3 the shader's batching mode.
    uint8_t m_PassFlags = 0;
    uint32_t m_BatchTransformKind = 0;
    // The applied pass's instanced layout and material sheet; the per-renderer values of the
    // pending run's first node.
    InstancingLayout m_Layout;
    const ShaderPropertySheet* m_InstancingMaterial = nullptr;
    const ShaderPropertySheet* m_BatchProperties = nullptr;
    // Bit 0 the pass is drawn instanced, bit 1 the node draw flags allow instancing, bit 2 the
    // run's per-renderer values fit the layout.
    uint8_t m_InstancingFlags = 0;
    Stats m_Stats;

    void ResetInstancing();
    // Whether the node's per-renderer values fit the layout (none fit).
    bool FitsLayout(const RenderNode& node) const;
};
