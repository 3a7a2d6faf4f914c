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
// Per-object values written between draws (SH, lightmap scale-offset, LOD fade, reflection probes,
// probe volumes) go, after a Flush (so the pending run keeps the values it was added with), both to
// the device's built-in values and to the batcher's per-draw sheet. The sheet holds them under
// their built-in ids, its override list naming the built-in vectors among them; every draw first
// hands the sheet to the device (SetShaderPropertiesCopied), which writes them into the program the
// applied pass bound, and empties it. A single draw and a batch thus see the values written since
// the previous draw without applying their pass again.
//
// Inside an instanced run whose layout has the spherical-harmonics arrays, a new SH does not end
// the run: each pending draw keeps the seven constants current when it was added, and the run's
// sheet gives instance i its own. Likewise a LOD fade or lightmap scale-offset change with the LOD
// fade or lightmap scale-offset arrays in the layout (those the run's sheet takes from the nodes).
//
// Thread rules: one batcher belongs to one chunk (one thread); the node queue is read-only.
#include <cstdint>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/DynamicPropertySheet.h"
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

// The per-draw sheet: values written since the last draw, built-in ones under their tagged ids
// (0x40000000 | vector index, 0x80000000 | matrix index, 0xC0000000 | texture index). A built-in
// vector written twice before a draw keeps its one entry, holding the later value.
class PerDrawPropertySheet : public DynamicPropertySheet
{
public:
    PerDrawPropertySheet() : DynamicPropertySheet(kMemTempAlloc), m_Overrides(kMemTempAlloc) {}

    struct BuiltinOverride
    {
        // 1: a vector.
        int32_t kind;
        int32_t nameID;
        // Of the value in the sheet's value bytes.
        uint32_t offset;
    };
    void SetBuiltinVector(int32_t builtinIndex, const Vector4f& value);
    void SetBuiltinMatrix(int32_t builtinIndex, const Matrix4x4f& value);
    void SetBuiltinTexture(int32_t builtinIndex, int32_t textureID, int32_t dimension);
    bool HasBuiltinOverrides() const { return !m_Overrides.empty(); }
    const dynamic_array<BuiltinOverride>& GetBuiltinOverrides() const { return m_Overrides; }
    // Anything to hand to the device.
    bool HasValues() const { return GetPendingCount() > 0 || GetPropertyCount() > 0; }
    // Empties the sheet and the override list, keeping their memory.
    void ClearValues();

private:
    dynamic_array<BuiltinOverride> m_Overrides;
};

class RenderNodeBatcher
{
public:
    RenderNodeBatcher() : m_Pending(kMemTempAlloc), m_PendingSH(kMemTempAlloc) {}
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

    // Per-draw values: written to the device's built-in values and to the per-draw sheet (call
    // Flush first when the pending run must keep the values it was added with). Names that are no
    // built-in are ignored.
    void SetBuiltinVector(const char* name, const Vector4f& value);
    void SetBuiltinMatrix(const char* name, const Matrix4x4f& value);
    void SetBuiltinTexture(const char* name, int32_t textureID, int32_t dimension);
    // Hands the per-draw sheet to the device when it holds anything, then empties it (done before
    // every draw).
    void FlushDrawValues();
    const PerDrawPropertySheet& GetDrawSheet() const { return m_DrawSheet; }

    // Whether the applied pass draws instanced with the spherical-harmonics arrays (then a new SH
    // goes to the following draws' instances without ending the run), resp. the LOD fade array.
    bool InstancesCarrySH() const { return IsInstancing() && m_Layout.usesSH; }
    bool InstancesCarryLODFade() const { return IsInstancing() && m_Layout.usesLODFade; }
    bool InstancesCarryLightmapST() const { return IsInstancing() && m_Layout.usesLightmapST; }
    // The seven SH constants the following draws are added with (kept for their instances).
    void SetInstanceSH(const Vector4f constants[kInstancedSHConstantCount]);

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
    // Seven SH constants per pending draw while InstancesCarrySH.
    dynamic_array<Vector4f> m_PendingSH;
    Vector4f m_InstanceSH[kInstancedSHConstantCount];
    PerDrawPropertySheet m_DrawSheet;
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
