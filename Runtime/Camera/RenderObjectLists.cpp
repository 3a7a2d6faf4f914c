/*
 * Flattens render nodes into one draw record per node and filled material slot, and divides the
 * records by render queue into opaque and transparent. The sort measure is chosen once per call
 * and computed once per node, so a node's slots share it. Records are appended in node, then slot
 * order; nothing is sorted here and neither list is cleared first.
 */
#include "Runtime/Camera/RenderObjectLists.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Both bits must be set to skip a node: flags 0x40 stay in, 0xC0 are left out.
constexpr uint32_t kNodeSkipFlags = (1u << 6) | (1u << 7);

int32_t ShaderQueue(const Shader* shader)
{
    const Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->queue : int32_t(kRenderQueueGeometry);
}

bool SortsByViewDepth(const Camera& camera)
{
    switch (camera.GetTransparencySortMode())
    {
    case 1:
        return false;
    case 2:
        return true;
    default:
        return camera.GetOrthographic();
    }
}
} // namespace

void BuildRenderObjectLists(const Camera& camera, const RenderNode* nodes, int32_t nodeCount,
                            dynamic_array<RenderObjectData>& opaque,
                            dynamic_array<RenderObjectData>& transparent)
{
    const bool byViewDepth = SortsByViewDepth(camera);
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    const Vector3f eye = camera.GetPosition();
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        const RenderNode& node = nodes[i];
        if ((node.flags & kNodeSkipFlags) == kNodeSkipFlags)
            continue;
        const Vector3f centre = node.worldAABB.GetCenter();
        const float viewZ = view.Get(2, 0) * centre.x + view.Get(2, 1) * centre.y +
                            view.Get(2, 2) * centre.z + view.Get(2, 3);
        const Vector3f toEye = centre - eye;
        // Both measures fall as the node gets farther away: 5 units straight ahead they are -5 and
        // -25, so ascending order is back to front.
        const float measure =
            byViewDepth ? viewZ : -(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
        for (int32_t slot = 0; slot < node.materialCount; ++slot)
        {
            const RenderNodeMaterial& material = node.materials[slot];
            if (material.sharedMaterial == nullptr)
                continue;
            RenderObjectData entry;
            entry.shader = material.sharedMaterial->shader;
            entry.materialID = material.sharedMaterial->ownerMaterial;
            entry.nodeIndex = i;
            // Zero counts as a custom queue; only a negative one falls back to the shader's. Queue
            // 2500 ends up opaque, 2501 transparent.
            entry.queue = int16_t(material.customRenderQueue >= 0 ? material.customRenderQueue
                                                                  : ShaderQueue(entry.shader));
            // Slots past the last sub-mesh draw it again: with firstSubMesh 4 and subMeshCount 2,
            // slots 0, 1 and 2 give 4, 5 and 5.
            const int32_t subMesh = node.subMeshCount == 0
                                        ? slot + node.firstSubMesh
                                        : node.firstSubMesh + std::min(slot, int32_t(node.subMeshCount) - 1);
            entry.subMesh = int16_t(subMesh);
            entry.materialSlot = int16_t(slot);
            entry.sortDistance = measure - node.sortingFudge;
            entry.cameraDepth = -viewZ;
            // The mask keeps the sub-mesh out of the batch id's half: sub-mesh 5 in batch 3 gives
            // 0x00030005.
            entry.batchKey = (uint32_t(subMesh) & 0xFFFFu) | (node.staticBatchID << 16);
            (entry.queue < kFirstTransparentQueue ? opaque : transparent).push_back(entry);
        }
    }
}
