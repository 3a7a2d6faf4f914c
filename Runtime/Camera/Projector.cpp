/*
 * Turns projectors into custom nodes of a render node queue and later draws them as extra passes
 * over the renderer nodes they touch. Building a node computes its matrices, tests the renderer
 * nodes' boxes against the projector's frustum and stores the matching indices with a
 * ProjectorNodeData in the scratch pages. Drawing walks that list, loads the matrices into the
 * device's built-ins and calls the affected nodes' own draw callbacks. The list holds plain
 * indices, so the renderer nodes must be in the queue before projector nodes are added and must
 * keep their places until drawing is done.
 */
#include "Runtime/Camera/Projector.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

namespace
{
Matrix4x4f ProjectorScale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f ProjectorTranslate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// The identity with local z copied into x (first row (0, 0, 1, 0)).
Matrix4x4f ProjectorZIntoX()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// Scratch memory aligned for the records' pointers and matrices.
void* AllocateProjectorScratch(PageCursor& scratch, size_t bytes)
{
    auto* raw = static_cast<uint8_t*>(PageCursorAllocate(scratch, bytes + 15));
    if (raw == nullptr)
        return nullptr;
    // Moves up to the next multiple of 16, which the 15 spare bytes leave room for. An address
    // ending in 9 moves by 7; an aligned one gives 16 & 15 = 0 and stays.
    return raw + ((16 - (reinterpret_cast<uintptr_t>(raw) & 15)) & 15);
}

bool SlotIgnoresProjectors(const SharedMaterialData* slot)
{
    // A slot without a material or shader does not count as ignoring projectors, so its sub-mesh
    // is still drawn.
    if (slot == nullptr || slot->shader == nullptr)
        return false;
    const Shadrix::RuntimeShader* runtime = slot->shader->GetRuntimeShader();
    return runtime != nullptr && runtime->ignoreProjector;
}

int32_t ProjectorMatrixIndex(const char* name)
{
    // -1 marks a name the built-in tables do not know; the draw then leaves that matrix out.
    int32_t index = -1;
    return FindBuiltinMatrixParam(name, &index) ? index : -1;
}
} // namespace

ProjectorClipPlanes GetProjectorClipPlanes(const Projector& projector)
{
    ProjectorClipPlanes planes{projector.nearClipPlane, projector.farClipPlane};
    // Only a NaN differs from itself. The test is needed for orthographic projectors, which the
    // next one passes over because their near plane may be zero or negative.
    if (!(planes.nearPlane == planes.nearPlane))
        planes.nearPlane = kMinProjectorClipRange;
    if (!projector.orthographic && !(planes.nearPlane >= kMinProjectorClipRange))
        planes.nearPlane = kMinProjectorClipRange;
    // Written as a negated comparison so that a NaN far plane is replaced too. With near 0.1 and
    // far 0.05, far becomes 0.11.
    if (!(planes.farPlane >= planes.nearPlane + kMinProjectorClipRange))
        planes.farPlane = planes.nearPlane + kMinProjectorClipRange;
    return planes;
}

Matrix4x4f GetProjectorProjection(const Projector& projector)
{
    const ProjectorClipPlanes planes = GetProjectorClipPlanes(projector);
    Matrix4x4f projection;
    if (projector.orthographic)
    {
        const float size = projector.orthographicSize;
        const float width = size * projector.aspectRatio;
        projection.SetOrtho(-width, width, -size, size, planes.nearPlane, planes.farPlane);
    }
    else
        projection.SetPerspective(projector.fieldOfView, projector.aspectRatio, planes.nearPlane,
                                  planes.farPlane);
    return projection;
}

void ComputeProjectorMatrices(const Projector& projector, const Matrix4x4f& worldToLocal, Material* material,
                              ProjectorNodeData& out)
{
    const Matrix4x4f projection = GetProjectorProjection(projector);
    // The projector looks down its local +z; the projections look down -z.
    const Matrix4x4f flipZ = ProjectorScale(1.0f, 1.0f, -1.0f);
    const ProjectorClipPlanes planes = GetProjectorClipPlanes(projector);
    const float nearPlane = planes.nearPlane;
    const float farPlane = planes.farPlane;
    // Read from the right: world to local, halve x and y, flip z, project, then shift by half of
    // w. Halving before the projection works because x and y are only scaled there. After the
    // divide by w the frustum covers 0 to 1: the left edge goes from -1 over -0.5 to 0, the right
    // edge from 1 over 0.5 to 1.
    out.projectorMatrix = ProjectorTranslate(0.5f, 0.5f, 0.0f) * projection * flipZ *
                          ProjectorScale(0.5f, 0.5f, 1.0f) * worldToLocal;
    const float inverseFar = 1.0f / farPlane;
    // The x result is local z / far: a point 25 in front of a projector with far 100 gets 0.25.
    out.distanceMatrix =
        ProjectorZIntoX() * ProjectorScale(inverseFar, inverseFar, inverseFar) * worldToLocal;
    const float inverseRange = 1.0f / (farPlane - nearPlane);
    // The shift by near has to come before the scale, so that x becomes (z - near) / (far - near).
    // With near 10 and far 110, a point at z 60 gets 0.5.
    out.clipMatrix = ProjectorZIntoX() * ProjectorScale(inverseRange, inverseRange, inverseRange) *
                     ProjectorTranslate(-nearPlane, -nearPlane, -nearPlane) * worldToLocal;
    // Leaves out the halving and the shift of projectorMatrix, as plane extraction needs the
    // ordinary clip volume from -w to w.
    out.cullingMatrix = projection * flipZ * worldToLocal;
    // The shared data and the affected-node list are not set here; AddProjectorNode fills them in
    // once the node is certain to be made.
    out.material = material;
    out.shader = material != nullptr ? material->GetShader() : nullptr;
    out.subShaderIndex = 0;
    out.passCount = 0;
    const Shadrix::RuntimeShader* runtime = out.shader != nullptr ? out.shader->GetRuntimeShader() : nullptr;
    if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
        out.passCount = runtime->GetSubShader(0).GetPassCount();
}

void ComputeProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& out)
{
    const GameObject* gameObject = projector.gameObject;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    ComputeProjectorMatrices(
        projector, transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity,
        material, out);
}

// Everything that can fail comes before the node is written and the material's shared data is
// taken, so returning false needs no undoing. Scratch memory may already have been used by then.
bool AddProjectorNode(int32_t key, int32_t index, const Projector& projector, RenderNodeQueue& queue,
                      PageCursor& scratch)
{
    Material* material = projector.material;
    const GameObject* gameObject = projector.gameObject;
    if (material == nullptr || gameObject == nullptr)
        return false;
    const RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const uint32_t layer = gameObject->GetLayer();
    // The range test must come before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. A negative layer turns into a large unsigned number and is refused as well.
    if (camera == nullptr || layer >= 32 || (camera->GetCullingMask() & (1u << layer)) == 0)
        return false;
    // A camera drawing with a replacement shader draws no projectors.
    if (camera->GetReplacementShader() != nullptr)
        return false;
    if (index < 0 || size_t(index) >= queue.GetNodeCount())
        return false;

    ProjectorNodeData data;
    ComputeProjectorMatrices(projector, material, data);
    Plane planes[6];
    ExtractProjectionPlanes(data.cullingMatrix, planes);
    // The number of hits is unknown until the loop ends, so they are gathered here and then copied
    // to a scratch block of the exact size.
    dynamic_array<int32_t> affected(kMemTempJobAlloc);
    // Stopping at the renderer nodes keeps projectors from being cast onto other projectors'
    // nodes.
    const int32_t rendererNodes = queue.GetRendererNodeCount();
    for (int32_t i = 0; i < rendererNodes; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        // Layers outside 0 to 31 have no bit in the mask and so cannot be ignored. A mask of 0x100
        // skips just the nodes on layer 8.
        const bool ignored =
            node.layer >= 0 && node.layer < 32 && (projector.ignoreLayers & (1u << node.layer)) != 0;
        if (!ignored && IntersectAABBFrustum(node.worldAABB, planes))
            affected.push_back(i);
    }
    if (affected.empty())
        return false;

    auto* indices =
        static_cast<int32_t*>(AllocateProjectorScratch(scratch, affected.size() * sizeof(int32_t)));
    void* record =
        indices != nullptr ? AllocateProjectorScratch(scratch, sizeof(ProjectorNodeData)) : nullptr;
    // Covers both allocations, because the record is not requested when the index list failed.
    if (record == nullptr)
        return false;
    std::memcpy(indices, affected.data(), affected.size() * sizeof(int32_t));
    // Taken after the last failure return: the reference is dropped by ReleaseProjectorNode, which
    // is attached only to a node that gets filled.
    data.sharedMaterial = material->GetProperties();
    data.affectedNodeCount = int32_t(affected.size());
    data.affectedNodes = indices;

    RenderNode& node = queue.GetNode(index);
    // Clears whatever the slot held before, so fields not set below have their defaults.
    node = RenderNode();
    node.rendererType = 0;
    node.nodeKind = RenderNode::kKindCustom;
    node.layer = key;
    node.drawCallback = &DrawProjectorNodeCallback;
    node.releaseCallback = &ReleaseProjectorNode;
    // The record is constructed inside the scratch pages and must not be deleted; the release
    // callback gives back just the reference it holds.
    node.drawData = new (record) ProjectorNodeData(data);
    return true;
}

void DrawProjectorNode(const RenderNodeView& queue, uint32_t nodeIndex, GlobalShaderState& context)
{
    GfxDevice* device = queue.device != nullptr ? queue.device : GetGfxDevice();
    if (device == nullptr || nodeIndex >= queue.count)
        return;
    // The affected nodes' callbacks draw through the view's device.
    const RenderNodeView view{device, queue.nodes, queue.count};
    const auto* data = static_cast<const ProjectorNodeData*>(queue.nodes[nodeIndex].drawData);
    if (data == nullptr || data->sharedMaterial == nullptr || data->shader == nullptr)
        return;
    Shadrix::RuntimeShader* runtime = data->shader->GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() <= data->subShaderIndex)
        return;
    const Shadrix::SubShader& subShader = runtime->GetSubShader(data->subShaderIndex);
    // The shader may have been rebuilt since the node was made.
    const int32_t passCount = std::min(data->passCount, subShader.GetPassCount());
    const int32_t projectorIndex = ProjectorMatrixIndex("vexel_Projector");
    const int32_t distanceIndex = ProjectorMatrixIndex("vexel_ProjectorDistance");
    const int32_t clipIndex = ProjectorMatrixIndex("vexel_ProjectorClip");
    Matrix4x4f* builtins = device->GetBuiltinParamValues().matrices;

    // The loop overwrites the device's world matrix. All early returns lie above this point and
    // the loop only continues, so the restore at the end is always reached.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    for (int32_t a = 0; a < data->affectedNodeCount; ++a)
    {
        const uint32_t n = uint32_t(data->affectedNodes[a]);
        // The view may hold fewer nodes than the queue did when the list was built. A negative
        // index would also fail here after the unsigned conversion.
        if (n >= queue.count)
            continue;
        const RenderNode& node = queue.nodes[n];
        // The stored matrices start from world space. Multiplying by the node's world matrix on
        // the right makes them start from object space, so they must be set again for each node
        // before its passes.
        if (projectorIndex >= 0)
            builtins[projectorIndex] = data->projectorMatrix * node.worldMatrix;
        if (distanceIndex >= 0)
            builtins[distanceIndex] = data->distanceMatrix * node.worldMatrix;
        if (clipIndex >= 0)
            builtins[clipIndex] = data->clipMatrix * node.worldMatrix;
        device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        for (int32_t c = 0; c < passCount; ++c)
        {
            const uint32_t* channels = Material::SetPassWithSharedData(
                *data->sharedMaterial, context, data->shader, *subShader.GetPass(c), c);
            // Without a channel mask the pass was not set up, so nothing is drawn with it; the
            // next pass is still tried.
            if (channels == nullptr || node.drawCallback == nullptr)
                continue;
            for (int32_t i = 0; i < node.materialCount; ++i)
            {
                if (node.materials != nullptr && SlotIgnoresProjectors(node.materials[i].sharedMaterial))
                    continue;
                // Materials beyond the last sub-mesh draw that sub-mesh again: 3 materials on 2
                // sub-meshes give slots 0, 1, 1. With a sub-mesh count of 0 the index is used
                // unchanged.
                const int32_t slot = node.subMeshCount == 0 || i < int32_t(node.subMeshCount)
                                         ? i
                                         : int32_t(node.subMeshCount) - 1;
                node.drawCallback(view, n, uint32_t(node.firstSubMesh + slot), *channels);
            }
        }
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DrawProjectorNodes(const RenderNodeQueue& queue, GlobalShaderState& context)
{
    GfxDevice* device = queue.GetDevice() != nullptr ? queue.GetDevice() : GetGfxDevice();
    const RenderNodeView view{device, queue.GetView().nodes, uint32_t(queue.GetNodeCount())};
    const int32_t first = queue.GetRendererNodeCount();
    // Bounded by the node array as well as by the projector count. The callback test matters
    // because DrawProjectorNode casts the draw data to ProjectorNodeData without checking its
    // type.
    for (int32_t i = first; i < first + queue.GetProjectorNodeCount() && size_t(i) < queue.GetNodeCount();
         ++i)
        if (queue.GetNode(i).drawCallback == &DrawProjectorNodeCallback)
            DrawProjectorNode(view, uint32_t(i), context);
}

// The sub-mesh and channel arguments go unused, since the draw chooses both for each affected node
// and pass.
void DrawProjectorNodeCallback(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t, uint32_t)
{
    DrawProjectorNode(queue, nodeIndex, GetGlobalShaderState());
}

void ReleaseProjectorNode(GfxDevice*, void* drawData)
{
    auto* data = static_cast<ProjectorNodeData*>(drawData);
    if (data == nullptr)
        return;
    ThreadSharedObject::Release(data->sharedMaterial, kMemMaterial);
    // A later draw of this record stops at the null test in DrawProjectorNode.
    data->sharedMaterial = nullptr;
}

// ---- The render manager's registry as a queue's source of projector nodes

int32_t GetRegisteredProjectorCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? int32_t(manager->GetProjectors().size()) : 0;
}

int32_t AddRegisteredProjectorNodes(RenderNodeQueue& queue, int32_t index, PageCursor& scratch)
{
    const RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return 0;
    int32_t added = 0;
    // The target index advances only on success, so refused projectors leave no gaps. Starting at
    // 5 with three projectors of which the second touches nothing, the nodes land at 5 and 6.
    for (const RenderManager::RegisteredProjector& entry : manager->GetProjectors())
        if (entry.projector != nullptr &&
            AddProjectorNode(entry.key, index + added, *entry.projector, queue, scratch))
            ++added;
    return added;
}
