/*
 * Orders the opaque objects, decides which of them go to the G-buffer and which are drawn forward,
 * and works out the layer stencil bits, chunk ranges and target setup for the G-buffer pass. The
 * order array has to be sorted with CompareDeferredObjects before ClassifyDeferredObjects reads
 * it, because the flags and the leftovers follow that order. The classification also gathers the
 * bounds of the shadow receivers, starting from the inverted infinite box that the
 * DeferredClassification constructor sets. Results go to the caller's arguments or return values,
 * and no state is shared between calls.
 */
#include "Runtime/RenderLoops/DeferredClassification.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

LayerStencilBits::LayerStencilBits()
{
    std::fill(std::begin(stencilBit), std::end(stencilBit), -1);
}

// The first four layers in the mask get bits 3, 2, 1 and 0; later ones keep -1 but are still
// counted. With mask 0x102, layer 1 gets bit 3 (0x08), layer 8 gets bit 2 (0x04) and count is 2.
void LayerStencilBits::Build(uint32_t mask)
{
    excludedLayerMask = mask;
    std::fill(std::begin(stencilBit), std::end(stencilBit), -1);
    count = 0;
    for (int32_t layer = 0; layer < 32; ++layer)
    {
        if ((mask & (1u << layer)) == 0)
            continue;
        if (count < 4)
            stencilBit[layer] = 3 - count;
        ++count;
    }
}

// With the masks 0xFFFFFFFF, 0 and 0xFFFFFEFF the zero is skipped, the AND is 0xFFFFFEFF and the
// result is 0x100, which is layer 8. If the zero took part, every layer would count as excluded.
uint32_t CalculateExcludedLayerMask(const uint32_t* cullingMasks, int32_t count)
{
    uint32_t all = ~0u;
    bool any = false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (cullingMasks[i] == 0)
            continue;
        all &= cullingMasks[i];
        any = true;
    }
    return any ? ~all : 0u;
}

// 300 objects and 2 jobs give a size of 151 and the ranges [0, 151) and [151, 300). With 1 job the
// size never drops below the object count, so one range holds everything.
void SplitGBufferChunks(int32_t objectCount, int32_t jobs, dynamic_array<GBufferChunkRange>& out)
{
    out.clear();
    const int32_t n = std::max(objectCount, 0);
    const int32_t size = std::max(n / std::max(jobs, 1) + 1, 128);
    int32_t first = 0;
    do
    {
        out.push_back(GBufferChunkRange{first, std::min(first + size, n)});
        first += size;
    } while (first < n);
}

GBufferTargetPlan PlanGBufferTargets(bool hdr, bool supportsFormat8, int32_t cameraClearFlags)
{
    GBufferTargetPlan plan;
    plan.formats[2] = plan.formats[3] = supportsFormat8 ? 8 : 0;
    plan.cameraTargetIsLightingBuffer = hdr;
    plan.temporaryTargets = hdr ? 3 : 4;
    const bool keepDepth = cameraClearFlags == 4;
    plan.targetFlags = (keepDepth ? 4u : 12u) | (hdr ? 1u : 0u);
    plan.clearFlags = keepDepth ? 1u : 7u;
    return plan;
}

int32_t FindSubShaderWithLightMode(const Shader& shader, int32_t lightMode)
{
    const Shadrix::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return -1;
    for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        Shadrix::SubShader& sub = runtime->GetSubShader(s);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            if (sub.GetPass(p)->lightMode == lightMode)
                return s;
    }
    return -1;
}

int32_t FindDeferredSubShader(const Shader& shader)
{
    return FindSubShaderWithLightMode(shader, kLightModeDeferred);
}

DeferredClassification::DeferredClassification()
{
    const float inf = std::numeric_limits<float>::infinity();
    receiverMin = Vector3f(inf, inf, inf);
    receiverMax = Vector3f(-inf, -inf, -inf);
}

bool DeferredClassification::HasReceiverBounds() const
{
    const float inf = std::numeric_limits<float>::infinity();
    return receiverMin.x != inf || receiverMin.y != inf || receiverMin.z != inf || receiverMax.x != -inf ||
           receiverMax.y != -inf || receiverMax.z != -inf;
}

namespace
{
void GrowReceiverBounds(DeferredClassification& out, const AABB& box)
{
    const Vector3f low = box.GetMin();
    const Vector3f high = box.GetMax();
    out.receiverMin = Vector3f(std::min(out.receiverMin.x, low.x), std::min(out.receiverMin.y, low.y),
                               std::min(out.receiverMin.z, low.z));
    out.receiverMax = Vector3f(std::max(out.receiverMax.x, high.x), std::max(out.receiverMax.y, high.y),
                               std::max(out.receiverMax.z, high.z));
}
} // namespace

// The receiver bounds in out are grown and not reset, so a freshly constructed object is expected;
// leftovers keeps what it already holds.
void ClassifyDeferredObjects(const DeferredClassificationInput& input,
                             dynamic_array<RenderObjectData>& leftovers, DeferredClassification& out)
{
    leftovers.reserve(leftovers.size() + size_t(std::max(input.count, 0)));
    out.forwardObjectsReceiveShadows = false;
    out.flags.clear();
    out.flags.resize_initialized(size_t(std::max(input.count, 0)), 0);
    // Absolute values of the view matrix's depth row. Their dot product with a box's half extents
    // is how far the box reaches from its centre along the view depth.
    const float m20 = std::fabs(input.viewMatrix.Get(2, 0));
    const float m21 = std::fabs(input.viewMatrix.Get(2, 1));
    const float m22 = std::fabs(input.viewMatrix.Get(2, 2));
    const float d = input.shadowDistance;
    for (int32_t i = 0; i < input.count; ++i)
    {
        const RenderObjectData& object = input.objects[input.order[i]];
        const RenderNode& node = input.nodes[object.nodeIndex];
        int32_t subShader = object.subShaderIndex;
        if (subShader == -1 && object.shader != nullptr)
            subShader = input.deferredSubShader != nullptr ? input.deferredSubShader(*object.shader)
                                                           : FindDeferredSubShader(*object.shader);
        const Vector3f& e = node.worldAABB.GetExtent();
        // An object is beyond when even the nearest part of its box is past the shadow distance.
        // At depth 55, with distance 50 and a reach of 8, the near side is at 47, so the object
        // stays in range.
        const bool beyond =
            object.cameraDepth > d && object.cameraDepth - (m20 * e.x + m21 * e.y + m22 * e.z) > d;
        const bool receives = (node.rendererFlags & BaseRenderer::kReceiveShadowsBit) != 0;
        bool grew = false;
        if (!beyond)
        {
            out.flags[size_t(i)] |= kDeferredObjectInShadowRange;
            if (receives)
            {
                GrowReceiverBounds(out, node.worldAABB);
                grew = true;
            }
        }
        // No forward flag is set here: the chunk job repeats the sub-shader lookup, gets a
        // negative index and skips the object.
        if (subShader == -1)
        {
            if (grew)
                out.forwardObjectsReceiveShadows = true;
            leftovers.push_back(object);
            continue;
        }
        const bool lightmapped = node.lightmapIndex < 0xFFFE;
        const bool probeLit =
            RenderNodeUsesLightProbes(node, input.lightProbesAvailable, input.customProbesAvailable);
        if (input.mixedMainLight && (lightmapped || probeLit))
        {
            if (!beyond && receives)
                out.forwardObjectsReceiveShadows = true;
            leftovers.push_back(object);
            out.flags[size_t(i)] |= kDeferredObjectDrawnForward;
        }
    }
}

bool CompareDeferredObjects::operator()(uint32_t ia, uint32_t ib) const
{
    const RenderObjectData& a = objects[ia];
    const RenderObjectData& b = objects[ib];
    const RenderNode& na = nodes[a.nodeIndex];
    const RenderNode& nb = nodes[b.nodeIndex];
    if (na.sortKey != nb.sortKey)
        return na.sortKey < nb.sortKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    // Nodes with sub-meshes come before the others and are ordered by material, static batch and
    // first sub-mesh, so neighbours can share state.
    const bool batchedA = na.subMeshCount != 0;
    const bool batchedB = nb.subMeshCount != 0;
    if (batchedA && batchedB)
    {
        if (a.materialID != b.materialID)
            return uint32_t(a.materialID) < uint32_t(b.materialID);
        if (na.staticBatchID != nb.staticBatchID)
            return int32_t(na.staticBatchID) < int32_t(nb.staticBatchID);
        return na.firstSubMesh < nb.firstSubMesh;
    }
    if (batchedA != batchedB)
        return batchedA;
    if (frontToBack)
    {
        // The top byte of a float holds its sign and seven exponent bits, so distances fall into
        // buckets spanning a factor of four: 2.0 up to just under 8.0 share 0x40, and 8.0 starts
        // 0x41. Within a bucket the lightmap and material tests below decide, which keeps equal
        // state together.
        uint32_t da = 0;
        uint32_t db = 0;
        std::memcpy(&da, &a.sortDistance, sizeof(da));
        std::memcpy(&db, &b.sortDistance, sizeof(db));
        if ((da >> 24) != (db >> 24))
            return (da >> 24) < (db >> 24);
    }
    const uint32_t la = uint32_t(na.lightmapIndex) | (uint32_t(na.lightmapIndexDynamic) << 16);
    const uint32_t lb = uint32_t(nb.lightmapIndex) | (uint32_t(nb.lightmapIndexDynamic) << 16);
    if (la != lb)
        return la < lb;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.batchKey != b.batchKey)
        return a.batchKey > b.batchKey;
    return a.sortDistance > b.sortDistance;
}
