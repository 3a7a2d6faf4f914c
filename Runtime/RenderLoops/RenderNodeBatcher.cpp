/*
 * Turns the sequence of draws one chunk asks for into as few submissions as its state allows. A
 * caller runs Init, then ApplyPass (or UseAppliedPass, optionally followed by UseInstancing), then
 * Add for the draws, and finally Flush so that the last run goes out. Add compares a draw with the
 * pending run, flushes when they differ, and either gathers the draw or submits it alone; Submit
 * picks the instanced, batched or single-draw route. Values set between draws wait in m_DrawSheet
 * until the next Add or DrawImmediate consumes them. m_PassFlags and m_InstancingFlags carry what
 * the applied pass permits from the apply step to Add and Submit.
 */
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include <cstring>
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
void DrawSpriteRun(const RenderNodeView& queue, const RenderNodeRun& run, uint32_t channelMask)
{
    SpriteRenderer::DrawSpriteNodesBatched(queue, run.entries, run.count, channelMask);
}

void DrawMeshRun(const RenderNodeView& queue, const RenderNodeRun& run, uint32_t channelMask)
{
    DrawRenderNodeRun(queue, run, channelMask);
}
} // namespace

// The order of the tests is the priority: a node's own run callback wins over the sprite and mesh
// routes. Null is a valid answer and makes Add and Submit draw the node by itself.
RenderNodeBatchCallback GetNodeBatchCallback(const RenderNode& node)
{
    if (node.batchDrawCallback != nullptr)
        return node.batchDrawCallback;
    // A sprite is recognised by the address of its single-draw callback, not by its node kind.
    if (node.drawCallback == &SpriteRenderer::DrawSpriteNode)
        return &DrawSpriteRun;
    if (node.mesh != nullptr && node.meshRendering != nullptr && node.nodeKind == RenderNode::kKindRenderer)
        return &DrawMeshRun;
    return nullptr;
}

// Tests run from cheap to costly: pointers, then hashes and size, then the bytes. The equal byte
// count is established before memcmp, so the compare stays within both buffers, and the bytes
// decide in case two hashes collide.
bool SameNodeProperties(const RenderNode& a, const RenderNode& b)
{
    if (a.properties == b.properties)
        return true;
    if (a.properties == nullptr || b.properties == nullptr)
        return false;
    const ShaderPropertySheet& x = *a.properties;
    const ShaderPropertySheet& y = *b.properties;
    return x.GetLayoutHash() == y.GetLayoutHash() && x.GetValueHash() == y.GetValueHash() &&
           x.GetValueByteCount() == y.GetValueByteCount() &&
           std::memcmp(x.GetValueBytes(), y.GetValueBytes(), x.GetValueByteCount()) == 0;
}

void SetWorldTransformSign(GfxDevice& device, bool oddNegativeScale)
{
    // The vector is read back first because only w changes; x, y and z keep what the device held.
    Vector4f params = GetBuiltinVectorByName(device, "vexel_WorldTransformParams");
    params.w = oddNegativeScale ? -1.0f : 1.0f;
    SetBuiltinVectorByName(device, "vexel_WorldTransformParams", params);
}

void PerDrawPropertySheet::SetBuiltinVector(int32_t builtinIndex, const Vector4f& value)
{
    // The tag keeps built-in ids apart by type: vector index 5 becomes 0x40000005, while matrix
    // index 5 becomes 0x80000005.
    const int32_t nameID = int32_t(kBuiltinVectorTag | uint32_t(builtinIndex));
    for (const BuiltinOverride& entry : m_Overrides)
        if (entry.nameID == nameID)
        {
            // A repeated write overwrites the value bytes in place, so the entry and its offset
            // stay valid and the sheet does not grow.
            std::memcpy(m_Values.data() + entry.offset, &value.x, sizeof(float) * 4);
            return;
        }
    // The size is taken before the append because that is where the new value begins; afterwards
    // it would point past it.
    const uint32_t offset = uint32_t(m_Values.size());
    if (AppendVector(nameID, value))
        m_Overrides.push_back(BuiltinOverride{1, nameID, offset});
}

void PerDrawPropertySheet::SetBuiltinMatrix(int32_t builtinIndex, const Matrix4x4f& value)
{
    CommitPending();
    SetMatrix(int32_t(kBuiltinMatrixTag | uint32_t(builtinIndex)), value);
}

void PerDrawPropertySheet::SetBuiltinTexture(int32_t builtinIndex, int32_t textureID, int32_t dimension)
{
    CommitPending();
    SetTexture(int32_t(kBuiltinTextureTag | uint32_t(builtinIndex)), textureID, dimension);
}

// The override list is emptied together with the values. Its offsets point into the value bytes,
// so an entry left behind would make the next SetBuiltinVector of that id write into bytes that no
// longer belong to it.
void PerDrawPropertySheet::ClearValues()
{
    CommitPending();
    Clear(true);
    m_Overrides.clear();
}

void RenderNodeBatcher::SetBuiltinVector(const char* name, const Vector4f& value)
{
    int32_t index = 0;
    if (!FindBuiltinVectorParam(name, &index))
        return;
    if (m_Queue.device != nullptr)
        m_Queue.device->GetBuiltinParamValues().vectors[index] = value;
    // The sheet is filled even without a device, so the value still counts as pending for the next
    // draw.
    m_DrawSheet.SetBuiltinVector(index, value);
}

void RenderNodeBatcher::SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int32_t index = 0;
    if (!FindBuiltinMatrixParam(name, &index))
        return;
    if (m_Queue.device != nullptr)
        m_Queue.device->GetBuiltinParamValues().matrices[index] = value;
    m_DrawSheet.SetBuiltinMatrix(index, value);
}

void RenderNodeBatcher::SetBuiltinTexture(const char* name, int32_t textureID, int32_t dimension)
{
    int32_t index = 0;
    if (!FindBuiltinTextureParam(name, &index))
        return;
    if (m_Queue.device != nullptr)
    {
        BuiltinTextureRecord& record = m_Queue.device->GetBuiltinParamValues().textures[index];
        // The record returns to its defaults before the two values are set, so nothing of the
        // previously bound texture remains in its other fields.
        record = BuiltinTextureRecord();
        record.values[0] = textureID;
        record.values[1] = dimension;
    }
    m_DrawSheet.SetBuiltinTexture(index, textureID, dimension);
}

void RenderNodeBatcher::FlushDrawValues()
{
    if (!m_DrawSheet.HasValues())
        return;
    m_DrawSheet.CommitPending();
    if (m_Queue.device != nullptr)
        m_Queue.device->SetShaderPropertiesCopied(m_DrawSheet);
    // Cleared with or without a device, so that values meant for one draw do not reach the next.
    m_DrawSheet.ClearValues();
}

// Only stores the constants; Add copies them beside a draw when the run carries SH, so draws
// already pending keep their own copies.
void RenderNodeBatcher::SetInstanceSH(const Vector4f constants[kInstancedSHConstantCount])
{
    for (int i = 0; i < kInstancedSHConstantCount; ++i)
        m_InstanceSH[i] = constants[i];
}

// Draws still pending from earlier use are discarded, not submitted, so a caller that wants them
// drawn flushes first.
void RenderNodeBatcher::Init(const RenderNodeView& queue, bool dynamicBatching, bool instancingWanted,
                             BatchCallbackLookup batchCallbacks)
{
    m_Queue = queue;
    m_Lookup = batchCallbacks != nullptr ? batchCallbacks : &GetNodeBatchCallback;
    m_Pending.clear();
    m_Pending.reserve(128);
    m_PendingSH.clear();
    for (Vector4f& constant : m_InstanceSH)
        constant = Vector4f(0, 0, 0, 0);
    m_DrawSheet.ClearValues();
    m_DynamicBatching = dynamicBatching;
    m_Instancing = instancingWanted && GetGraphicsCaps().hasInstancing;
    ResetInstancing();
    m_Single = nullptr;
    m_Batch = nullptr;
    m_DrawFlags = 0;
    m_BatchKey = 0;
    m_RunNode = -1;
    m_HasPass = false;
    m_ChannelMask = 0;
    m_PassFlags = 0;
    m_BatchTransformKind = 0;
    m_Stats = Stats();
}

bool RenderNodeBatcher::ApplyPass(GlobalShaderState& context, const SharedMaterialData& material,
                                  Shader* shader, Shadrix::Pass& pass, int32_t passIndex,
                                  uint32_t nodeDrawFlags, bool extraFlag)
{
    // The pending draws were gathered for the pass applied before, so they must go out before
    // another one is bound.
    Flush();
    const bool instanced = m_Instancing && pass.hasInstancingVariant && (nodeDrawFlags & 2u) != 0;
    // The keyword is set either way before the pass is applied with this context; otherwise the
    // state of the preceding pass would carry over.
    if (instanced)
        context.keywords.Enable(kKeywordInstancingOn);
    else
        context.keywords.Disable(kKeywordInstancingOn);
    Shadrix::SubProgram* programs[kProgramSlotCount] = {};
    const uint32_t* channels = Material::SetPassWithSharedData(material, context, shader, pass, passIndex,
                                                               instanced ? programs : nullptr);
    const Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Recorded on failure too: null channels clear m_HasPass, and Add then drops the draws that
    // follow.
    UseAppliedPass(channels, runtime != nullptr ? runtime->batchingMode : 0, extraFlag);
    if (channels == nullptr || !instanced)
    {
        ResetInstancing();
        return channels != nullptr;
    }
    const GpuProgramParameters* stages[kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount && slot < kShaderStageCount; ++slot)
        if (programs[slot] != nullptr)
            stages[slot] = &programs[slot]->GetParameters();
    BuildInstancingLayout(m_Layout, stages);
    m_InstancingMaterial = &material.sheet;
    // A layout with no room for instances gives 2, so IsInstancing is false and draws take the
    // ordinary route. Bit 2 starts clear in both cases; Add sets it when a run begins.
    m_InstancingFlags = m_Layout.maxInstances > 0 ? 3 : 2;
    return true;
}

void RenderNodeBatcher::UseInstancing(const InstancingLayout& layout, const ShaderPropertySheet* material,
                                      uint32_t nodeDrawFlags)
{
    // The old layout goes first, so returning early leaves the pass not instanced. UseAppliedPass
    // must have come before, since it sets the m_HasPass tested next.
    ResetInstancing();
    if (!m_Instancing || !m_HasPass)
        return;
    m_Layout = layout;
    m_InstancingMaterial = material;
    m_InstancingFlags = uint8_t((layout.maxInstances > 0 ? 1 : 0) | ((nodeDrawFlags & 2u) != 0 ? 2 : 0));
}

void RenderNodeBatcher::ResetInstancing()
{
    if (m_Layout.maxInstances != 0 || !m_Layout.properties.empty())
        ResetInstancingLayout(m_Layout);
    m_InstancingMaterial = nullptr;
    m_BatchProperties = nullptr;
    m_InstancingFlags = 0;
}

bool RenderNodeBatcher::FitsLayout(const RenderNode& node) const
{
    return node.properties == nullptr || IsPropertySheetInstancingCompatible(m_Layout, *node.properties);
}

// Nothing is flushed here, and Flush submits with the current channel mask. ApplyPass flushes
// beforehand; a direct caller has to do so itself when draws are pending.
void RenderNodeBatcher::UseAppliedPass(const uint32_t* channels, int32_t batchingMode, bool extraFlag)
{
    m_HasPass = channels != nullptr;
    m_ChannelMask = channels != nullptr ? *channels : 0;
    // Example: channels with bit 0 set, the extra flag and batching mode 2 give 1 | 2 | 8 = 11;
    // Add gets the mode back as (11 >> 2) & 3 = 2.
    m_PassFlags = uint8_t((channels != nullptr && (*channels & 1u) != 0 ? 1 : 0) | (extraFlag ? 2 : 0) |
                          ((batchingMode & 3) << 2));
    if (channels != nullptr)
        ++m_Stats.passesApplied;
}

// Answers whether the applied pass can serve the node and changes nothing. Add makes its own
// decision and compares the node's flags in full, so a draw accepted here may still start a new
// run under the same pass.
bool RenderNodeBatcher::CanJoin(const RenderNode& node, uint32_t nodeDrawFlags) const
{
    if (IsInstancing() && (nodeDrawFlags & 2u) == 0)
        return false;
    if (m_Pending.empty())
        return true;
    // The loops clear the instancing bit of lightmapped and probe-lit nodes: outside an instanced
    // run it does not separate two draws.
    const uint32_t compared = IsInstancing() ? ~0u : ~2u;
    if (node.drawCallback != m_Single || m_Lookup(node) != m_Batch || node.batchKey != m_BatchKey ||
        (nodeDrawFlags & compared) != (m_DrawFlags & compared))
        return false;
    if (node.transformType != m_BatchTransformKind)
        return false;
    // Bit 2 must be set, because a run whose first node does not fit the layout takes no second
    // draw. A node sharing the first node's sheet needs no further check, as that sheet was tested
    // when the run began.
    if (IsInstancing())
        return node.properties == m_BatchProperties ? (m_InstancingFlags & 4) != 0
                                                    : (m_InstancingFlags & 4) != 0 && FitsLayout(node);
    return m_RunNode < 0 || uint32_t(m_RunNode) >= m_Queue.count ||
           SameNodeProperties(m_Queue.nodes[m_RunNode], node);
}

void RenderNodeBatcher::Add(const RenderNodeRunEntry& draw)
{
    // The sheet's values were meant for this draw, so they are dropped with it rather than passed
    // to the next one.
    if (!m_HasPass || draw.node >= m_Queue.count)
    {
        m_DrawSheet.ClearValues();
        return;
    }
    if (m_DrawSheet.HasValues())
    {
        // Values written since the previous draw belong to this one, not to the pending run.
        Flush();
        FlushDrawValues();
    }
    const RenderNode& node = m_Queue.nodes[draw.node];
    const uint32_t drawFlags = node.flags;
    const RenderNodeBatchCallback batch = m_Lookup(node);
    // These four fields describe the current run. Any difference ends it, and they are then set
    // for the run this draw may begin.
    if (node.drawCallback != m_Single || batch != m_Batch || drawFlags != m_DrawFlags || node.batchKey != m_BatchKey)
    {
        Flush();
        m_Single = node.drawCallback;
        m_Batch = batch;
        m_DrawFlags = drawFlags;
        m_BatchKey = node.batchKey;
    }
    if (IsInstancing() && batch != nullptr && (drawFlags & 2u) != 0)
    {
        // Instanced runs hold nodes of one transform kind whose per-renderer values fit the layout;
        // a node whose values do not fit is a run of its own, drawn with its values on the device.
        const bool fits = FitsLayout(node);
        if (!m_Pending.empty() &&
            (node.transformType != m_BatchTransformKind || !fits || (m_InstancingFlags & 4) == 0))
            Flush();
        if (m_Pending.empty())
        {
            m_BatchTransformKind = node.transformType;
            m_BatchProperties = node.properties;
            m_RunNode = int32_t(draw.node);
            // Bits 0 and 1 belong to the pass and are kept; bit 2 is decided anew per run. With
            // both pass bits set, a fitting first node gives 7 and an unfitting one 3, which makes
            // the next Add flush.
            m_InstancingFlags = uint8_t((m_InstancingFlags & 3) | (fits ? 4 : 0));
            // The sheet is not null here, since FitsLayout accepts a node without one.
            if (!fits && m_Queue.device != nullptr)
                m_Queue.device->SetShaderPropertiesCopied(*node.properties);
        }
        m_Pending.push_back(draw);
        // Appended in step with m_Pending, so draw i owns the constants starting at i *
        // kInstancedSHConstantCount.
        if (InstancesCarrySH())
            for (const Vector4f& constant : m_InstanceSH)
                m_PendingSH.push_back(constant);
        return;
    }
    const int32_t mode = (m_PassFlags >> 2) & 3;
    // Example: pass flags 9 mean a batchable pass with mode 2. A node with lodFade 0.5 is then
    // drawn alone, while one with lodFade 0 can gather if its flags have bit 0 and it has a batch
    // callback.
    const bool alone = (m_PassFlags & 1) == 0 || (drawFlags & 1u) == 0 || batch == nullptr || mode == 1 ||
                       (mode == 2 && node.lodFade != 0.0f);
    if (alone)
    {
        // Earlier draws go out first, which keeps the order in which they were added.
        Flush();
        Submit(&draw, 1, m_ChannelMask);
        m_BatchTransformKind = node.transformType;
        return;
    }
    // m_RunNode is a valid index whenever draws are pending: Add sets it as a run begins, and
    // Flush resets it as it empties the list. The empty test must therefore come first.
    if (!m_Pending.empty() &&
        (node.transformType != m_BatchTransformKind || !SameNodeProperties(m_Queue.nodes[m_RunNode], node)))
        Flush();
    if (m_Pending.empty())
    {
        m_BatchTransformKind = node.transformType;
        m_RunNode = int32_t(draw.node);
    }
    m_Pending.push_back(draw);
}

void RenderNodeBatcher::Flush()
{
    if (m_Pending.empty())
        return;
    if (m_HasPass)
        Submit(m_Pending.data(), uint32_t(m_Pending.size()), m_ChannelMask);
    // Draws, SH constants and run node are reset together, because Submit and Add rely on them
    // agreeing. Without a usable pass the pending draws are discarded.
    m_Pending.clear();
    m_PendingSH.clear();
    m_RunNode = -1;
}

void RenderNodeBatcher::Submit(const RenderNodeRunEntry* draws, uint32_t count, uint32_t channels)
{
    if (count == 0 || draws[0].node >= m_Queue.count || m_Queue.device == nullptr)
        return;
    const RenderNode& node = m_Queue.nodes[draws[0].node];
    // Looked up from the first node instead of taken from m_Batch, because DrawImmediate submits a
    // draw that Add has not seen.
    const RenderNodeBatchCallback batch = m_Lookup(node);
    const bool instanced = IsInstancing() && batch != nullptr && (node.flags & 2u) != 0;
    if (instanced)
    {
        RenderNodeRun run;
        run.entries = draws;
        run.count = count;
        run.allowDynamicBatching = false;
        run.instancing = &m_Layout;
        run.instancingMaterial = m_InstancingMaterial;
        // The constants match by position only when the draws are the pending list itself, hence
        // the pointer test. The size test guards the pairing: three draws need 21 constants.
        if (InstancesCarrySH() && draws == m_Pending.data() &&
            m_PendingSH.size() == m_Pending.size() * kInstancedSHConstantCount)
            run.instanceSH = m_PendingSH.data();
        batch(m_Queue, run, channels);
        ++m_Stats.instancedRuns;
        m_Stats.batchedDraws += int32_t(count);
        return;
    }
    if (count == 1 || batch == nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (draws[i].node >= m_Queue.count)
                continue;
            const RenderNode& single = m_Queue.nodes[draws[i].node];
            if (single.drawCallback == nullptr)
                continue;
            // Single-draw callbacks get their transform from the device, set here per node; batch
            // callbacks receive the queue and the run instead.
            m_Queue.device->SetWorldMatrixAndType(single.worldMatrix, single.transformType);
            single.drawCallback(m_Queue, draws[i].node, draws[i].subMesh, channels);
            ++m_Stats.singleDraws;
        }
        return;
    }
    RenderNodeRun run;
    run.entries = draws;
    run.count = count;
    // The extra flag only forbids dynamic batching within the run; the draws still go to the batch
    // callback together.
    run.allowDynamicBatching = m_DynamicBatching && (m_PassFlags & 2) == 0;
    batch(m_Queue, run, channels);
    ++m_Stats.batches;
    m_Stats.batchedDraws += int32_t(count);
}

// The pass applied here is not recorded in m_HasPass or m_ChannelMask, and instancing is reset, so
// a pass has to be applied again before further draws are added.
void RenderNodeBatcher::DrawImmediate(GlobalShaderState& context, const SharedMaterialData& material,
                                      Shader* shader, Shadrix::Pass& pass, int32_t passIndex,
                                      uint32_t nodeIndex, uint32_t subMesh, int32_t drawKind,
                                      bool lastPositionData)
{
    Flush();
    context.keywords.Disable(kKeywordInstancingOn);
    ResetInstancing();
    const uint32_t* channels = Material::SetPassWithSharedData(material, context, shader, pass, passIndex);
    if (channels == nullptr)
    {
        m_DrawSheet.ClearValues();
        return;
    }
    // Follows the pass application because the values are written into the program that pass
    // bound.
    FlushDrawValues();
    if (nodeIndex >= m_Queue.count || m_Queue.device == nullptr)
        return;
    ++m_Stats.passesApplied;
    const RenderNode& node = m_Queue.nodes[nodeIndex];
    // Tested before the previous-positions route, so a custom node with draw kind 1 uses its
    // ordinary callback even when lastPositionData is set.
    if (drawKind == 1 && node.nodeKind == RenderNode::kKindCustom && node.drawCallback != nullptr)
    {
        m_Queue.device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        node.drawCallback(m_Queue, nodeIndex, subMesh, *channels);
        ++m_Stats.singleDraws;
        return;
    }
    if (lastPositionData && node.previousPositionsDrawCallback != nullptr)
    {
        m_Queue.device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        node.previousPositionsDrawCallback(m_Queue, nodeIndex, subMesh, *channels);
        ++m_Stats.singleDraws;
        return;
    }
    // Instancing was reset above, so Submit sends this one draw through the node's single-draw
    // callback, or draws nothing if it has none.
    const RenderNodeRunEntry draw{nodeIndex, subMesh};
    Submit(&draw, 1, *channels);
}
