/*
 * Picks the opaque objects whose motion is drawn separately from the camera's, and supplies the
 * sort order, chunk size and per-draw values for drawing them. BuildMotionVectorItems reads the
 * node's flags and matrices and the object's shader, and writes items that refer to their object
 * by list index. CompareMotionVectorItems goes back through that index to the object and its node,
 * so the object list must keep its order and the nodes must stay in place while items are in use.
 * The code keeps no state between calls.
 */
#include "Runtime/RenderLoops/MotionVectorItems.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

bool CameraWantsMotionVectors(uint32_t depthTextureMode)
{
    // Bits 0 and 2 must both survive the mask: 7 & 5 is 5 and passes, while 4 & 5 is 4 and fails.
    return (depthTextureMode & 5u) == 5u;
}

uint32_t GetRenderNodeMotionVectorMode(const RenderNode& node)
{
    // Flags 0xA00 have bits 9 and 11 set: shifted by 10 they give 2, the force-no-motion mode, and
    // bit 9 falls away.
    return (node.rendererFlags >> kMotionVectorModeShift) & 3u;
}

bool MotionVectorMatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > kMotionVectorMatrixEpsilon)
            return true;
    return false;
}

int32_t FindMotionVectorPass(const Shader& shader, const Shadrix::Pass** pass)
{
    *pass = nullptr;
    const Shadrix::RuntimeShader* runtime = shader.GetRuntimeShader();
    const Shadrix::SubShader* sub = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // A missing runtime shader or active sub-shader gives the same answer as a shader without the
    // pass: -1, with *pass null.
    if (sub == nullptr)
        return -1;
    for (int32_t p = 0; p < sub->GetPassCount(); ++p)
    {
        const Shadrix::Pass* candidate = sub->GetPass(p);
        if (candidate != nullptr && candidate->lightMode == kLightModeMotionVectors)
        {
            *pass = candidate;
            return p;
        }
    }
    return -1;
}

void BuildMotionVectorItems(const RenderNode* nodes, const dynamic_array<RenderObjectData>& opaque,
                            const MotionVectorMaterialPass& motionMaterial,
                            const Matrix4x4f& previousViewProjection,
                            const Matrix4x4f& nonJitteredViewProjection,
                            dynamic_array<MotionVectorItem>& items)
{
    items.clear();
    items.reserve(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i)
    {
        const RenderObjectData& object = opaque[i];
        // The node index is used unchecked, so the caller must have dropped objects whose index
        // lies outside the node array.
        const RenderNode& node = nodes[object.nodeIndex];
        const uint32_t mode = GetRenderNodeMotionVectorMode(node);
        if (mode == kMotionVectorModeCameraOnly)
            continue;
        const Shadrix::Pass* ownPass = nullptr;
        const int32_t ownPassIndex =
            object.shader != nullptr ? FindMotionVectorPass(*object.shader, &ownPass) : -1;
        const bool lastPosition = (node.rendererFlags & kRenderNodeLastPositionDataBit) != 0;
        // Last-position data, an own pass or mode 2 keeps an object that stands still; without
        // them the matrices decide. That comparison stands last so that its loop is skipped when a
        // flag has settled the matter.
        if (!lastPosition && ownPassIndex < 0 && mode != kMotionVectorModeForceNoMotion &&
            !MotionVectorMatricesDiffer(node.worldMatrix, node.previousWorldMatrix))
            continue;
        MotionVectorItem item;
        if (ownPassIndex >= 0)
        {
            const int32_t slot = object.materialSlot;
            // A slot outside the node's materials leaves the data null. The item is still added
            // and counted, but MotionVectorChunkJob skips it.
            item.materialData = slot >= 0 && slot < node.materialCount && node.materials != nullptr
                                    ? node.materials[slot].sharedMaterial
                                    : nullptr;
            item.shader = object.shader;
            item.pass = ownPass;
            item.passIndex = ownPassIndex;
        }
        else
        {
            item.materialData = motionMaterial.materialData;
            item.shader = motionMaterial.shader;
            item.pass = motionMaterial.pass;
            item.passIndex = motionMaterial.passIndex;
        }
        item.objectIndex = int32_t(i);
        item.previousViewProjection = previousViewProjection;
        item.previousWorld = node.previousWorldMatrix;
        item.nonJitteredViewProjection = nonJitteredViewProjection;
        items.push_back(item);
    }
}

MotionVectorDrawValues GetMotionVectorDrawValues(const RenderNode& node, bool oddNegativeScale)
{
    MotionVectorDrawValues values;
    values.hasLastPositionData = (node.rendererFlags & kRenderNodeLastPositionDataBit) != 0 ? 1.0f : 0.0f;
    values.forceNoMotion =
        GetRenderNodeMotionVectorMode(node) == kMotionVectorModeForceNoMotion ? 1.0f : 0.0f;
    values.worldTransformW = oddNegativeScale ? -1.0f : 1.0f;
    return values;
}

int32_t GetMotionVectorChunkSize(int32_t itemCount, int32_t workerCount)
{
    // 1000 items on 4 workers give chunks of 251; 100 items give 26, raised to 128. The + 1 makes
    // up for the division rounding down: without it, 1000 items on 3 workers would be cut into
    // 333s and need a fourth chunk.
    const int32_t jobs = workerCount < 2 ? 1 : workerCount;
    return std::max(itemCount / jobs + 1, kMinMotionVectorItemsPerChunk);
}

namespace
{
uint32_t MotionVectorDistanceBits(float distance)
{
    // The top byte holds the sign and the upper seven exponent bits, so distances fall into coarse
    // ranges: 0.5 up to 2 gives 0x3F, 2 up to 8 gives 0x40. Within a range the batch key can group
    // items before the exact distance counts.
    uint32_t bits = 0;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}
} // namespace

bool CompareMotionVectorItems::operator()(const MotionVectorItem& a, const MotionVectorItem& b) const
{
    const RenderObjectData& x = objects[a.objectIndex];
    const RenderObjectData& y = objects[b.objectIndex];
    const RenderNode& nx = nodes[x.nodeIndex];
    const RenderNode& ny = nodes[y.nodeIndex];
    if (nx.sortKey != ny.sortKey)
        return nx.sortKey < ny.sortKey;
    if (x.queue != y.queue)
        return x.queue < y.queue;
    const uint32_t dx = MotionVectorDistanceBits(x.sortDistance), dy = MotionVectorDistanceBits(y.sortDistance);
    if (dx != dy)
        return dx < dy;
    if (x.batchKey != y.batchKey)
        return x.batchKey > y.batchKey;
    if (x.sortDistance != y.sortDistance)
        return x.sortDistance > y.sortDistance;
    if (nx.tieKey != ny.tieKey)
        return nx.tieKey > ny.tieKey;
    // Each item has its own object index, so two different items never compare equal and the order
    // does not depend on the sort being stable.
    return a.objectIndex < b.objectIndex;
}
