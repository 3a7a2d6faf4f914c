/*
 * Builds renderers that live for one frame out of a mesh or a canvas batch and lists them for
 * drawing. DrawMeshForOneFrame and DrawCanvasBatchForOneFrame check their input, call the matching
 * Create and put the result in a camera's list or the scene's. The objects come from two block
 * pools, so CreateIntermediateRendererPools must run before the first submission, and
 * DestroyIntermediateRendererPools empties the lists before it deletes the pools. Initialize takes
 * references on the mesh's shared data, and AddAsRenderNode takes more for each node, so a queue
 * can outlast the renderer.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include <cmath>
#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

const char* const kMeshIntermediateRendererPoolName = "MeshIntermediateRenderer";
const char* const kCanvasBatchIntermediateRendererPoolName = "CanvasBatchIntermediateRenderer";

namespace
{
constexpr int32_t kIntermediatePoolChunkSize = 32 * 1024;

BlockPoolAllocator* s_MeshPool = nullptr;
BlockPoolAllocator* s_CanvasPool = nullptr;

// Null is accepted. With a device the reference goes through it; without one it is dropped here
// directly, so a renderer can still be destroyed once the device has gone.
void ReleaseSharedMesh(ThreadSharedObject* data)
{
    if (data == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->ReleaseSharedMeshData(data);
    else
        ThreadSharedObject::Release(data, kMemVertexData);
}

// The transform type of a matrix from the lengths of its axes; a negative determinant makes one
// axis negative.
uint32_t TransformTypeOf(const Matrix4x4f& m)
{
    const Vector3f x = m.GetAxisX(), y = m.GetAxisY(), z = m.GetAxisZ();
    Vector3f scale(std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z), std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z),
                   std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z));
    const float det =
        x.x * (y.y * z.z - y.z * z.y) - y.x * (x.y * z.z - x.z * z.y) + z.x * (x.y * y.z - x.z * y.y);
    // Lengths are never negative, so a mirrored matrix shows only in the sign of its determinant.
    // Axes (-2, 0, 0), (0, 3, 0), (0, 0, 4) give lengths 2, 3, 4 and determinant -24, hence scale
    // (-2, 3, 4); mirroring y instead gives the same result.
    if (det < 0.0f)
        scale.x = -scale.x;
    return uint32_t(ComputeTransformType(scale));
}
} // namespace

// ---- MeshIntermediateRenderer

void* MeshIntermediateRenderer::operator new(size_t size) noexcept
{
    // The operator is noexcept, so a null result makes the new expression skip the constructor and
    // yield null, which Create tests for.
    SK_REFUSE_IF(s_MeshPool == nullptr, nullptr, "The one-frame mesh renderer pool \"%s\" does not exist.",
                 kMeshIntermediateRendererPoolName);
    return s_MeshPool->Allocate(size);
}

void MeshIntermediateRenderer::operator delete(void* block) noexcept
{
    // The block is memory of the pool, so renderers must be deleted while the pool exists; with no
    // pool the block is not handed back.
    SK_ASSERT_MSG(block == nullptr || s_MeshPool != nullptr,
                  "A one-frame mesh renderer outlived the pool \"%s\".", kMeshIntermediateRendererPoolName);
    if (s_MeshPool != nullptr)
        s_MeshPool->Deallocate(block);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(Mesh& mesh, const Matrix4x4f& matrix,
                                                           Material* material, int32_t subMeshIndex,
                                                           const ShaderPropertySheet* properties,
                                                           uint32_t layer, uint32_t castShadows,
                                                           bool receiveShadows)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(mesh, matrix, material, subMeshIndex, properties, layer, castShadows,
                         receiveShadows);
    return renderer;
}

void MeshIntermediateRenderer::Initialize(Mesh& mesh, const Matrix4x4f& matrix, Material* material,
                                          int32_t subMeshIndex, const ShaderPropertySheet* properties,
                                          uint32_t layer, uint32_t castShadows, bool receiveShadows)
{
    // The device data must describe the mesh as submitted.
    if (mesh.IsDirty())
        mesh.UploadMeshData();
    // The acquired reference is the renderer's own and is dropped in the destructor. It must come
    // after the upload above, or it could name data from before the change.
    m_Mesh = mesh.AcquireSharedMeshData();
    m_Rendering = const_cast<SharedMeshRenderingData*>(&mesh.GetRenderingData());
    // GetRenderingData hands out a plain reference, so the count is raised here to match the
    // release in the destructor.
    m_Rendering->AddRef();
    m_SortID = mesh.GetSortID();
    m_Material = PPtr<Material>(material);
    m_SubMeshIndex = subMeshIndex;
    m_Layer = layer;
    m_LocalAABB = mesh.GetLocalAABB();
    m_WorldMatrix = matrix;
    // The previous matrix equals the current one, since a one-frame renderer has no earlier
    // position to move from.
    m_PreviousWorldMatrix = matrix;
    SetCastShadows(castShadows);
    SetReceiveShadows(receiveShadows);
    if (properties != nullptr)
    {
        // The sheet is copied, so the caller may change or free its own after the call.
        m_CustomProperties = SK_NEW(SharedShaderPropertySheet, kMemShader)();
        m_CustomProperties->sheet = *properties;
    }
    m_TransformDirty = true;
    m_BoundsDirty = true;
    // The matrix and the local box must be set by now, because UpdateTransformInfo derives the
    // world box from them.
    GetWorldAABB();
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Only the renderer's references go; those that AddAsRenderNode took for nodes stay until the
    // nodes' release callback.
    ReleaseSharedMesh(m_Mesh);
    ReleaseSharedMesh(m_Rendering);
    ThreadSharedObject::Release(m_CustomProperties, kMemShader);
    m_CustomProperties = nullptr;
}

void MeshIntermediateRenderer::UpdateTransformInfo()
{
    m_TransformType = int32_t(TransformTypeOf(m_WorldMatrix));
    TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
}

int32_t MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    if (m_Mesh == nullptr || m_Rendering == nullptr)
        return -1;
    const int32_t index = AddRendererToNodeQueue(queue, info);
    RenderNode& node = queue.GetNode(index);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    // The size is rounded up to a multiple of 8, as 20 would become 24, to keep the scratch memory
    // aligned for the next allocation.
    void* memory = PageCursorAllocate(scratch, (sizeof(MeshDrawData) + 7) & ~size_t(7));
    if (memory == nullptr)
        return index;
    // The node keeps its own references: the renderer may go before the queue is cleaned up.
    MeshDrawData* draw = new (memory) MeshDrawData();
    m_Mesh->AddRef();
    m_Rendering->AddRef();
    draw->mesh = m_Mesh;
    draw->rendering = m_Rendering;
    // The field has 16 bits: without the limit, index 65536 would wrap to 0 and name the first
    // sub-mesh.
    node.firstSubMesh = uint16_t(m_SubMeshIndex > 0xFFFF ? 0xFFFF : m_SubMeshIndex);
    node.subMeshCount = 0;
    node.sortID = m_SortID;
    node.mesh = draw->mesh;
    node.meshRendering = draw->rendering;
    node.drawData = draw;
    node.drawCallback = &DrawMeshNodeSubMesh;
    // The draw data was built in scratch memory and gets no delete of its own, so this callback is
    // what gives back the two references taken above.
    node.releaseCallback = &MeshDrawData::Release;
    node.flags = 3u; // drawn like an unbatched mesh renderer's node
    return index;
}

// ---- CanvasBatchIntermediateRenderer

void* CanvasBatchIntermediateRenderer::operator new(size_t size) noexcept
{
    SK_REFUSE_IF(s_CanvasPool == nullptr, nullptr, "The one-frame canvas batch pool \"%s\" does not exist.",
                 kCanvasBatchIntermediateRendererPoolName);
    return s_CanvasPool->Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* block) noexcept
{
    SK_ASSERT_MSG(block == nullptr || s_CanvasPool != nullptr,
                  "A one-frame canvas batch outlived the pool \"%s\".",
                  kCanvasBatchIntermediateRendererPoolName);
    if (s_CanvasPool != nullptr)
        s_CanvasPool->Deallocate(block);
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(Mesh& mesh, const Matrix4x4f& matrix,
                                                                         Material* material,
                                                                         int32_t subMeshIndex, uint32_t layer,
                                                                         int16_t sortingLayer,
                                                                         int16_t sortingOrder)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    // A canvas batch carries no property sheet and neither casts nor receives shadows.
    renderer->Initialize(mesh, matrix, material, subMeshIndex, nullptr, layer, 0, false);
    renderer->m_SortingKey = Renderer::ComputeSortingKey(sortingLayer, sortingOrder);
    return renderer;
}

// ---- Submission

MeshIntermediateRenderer* DrawMeshForOneFrame(Mesh* mesh, const Matrix4x4f& matrix, Material* material,
                                              int32_t layer, Camera* camera, int32_t subMeshIndex,
                                              const ShaderPropertySheet* properties, uint32_t castShadows,
                                              bool receiveShadows)
{
    // The checks come before any allocation, so a refused call leaves no renderer behind and
    // changes no list.
    SK_REFUSE_IF(mesh == nullptr, nullptr, "DrawMesh: the mesh is null; nothing is drawn.");
    SK_REFUSE_IF(material == nullptr, nullptr, "DrawMesh: the material is null; nothing is drawn.");
    SK_REFUSE_IF(subMeshIndex < 0, nullptr, "DrawMesh: sub-mesh index %d is negative; nothing is drawn.",
                 subMeshIndex);
    SK_REFUSE_IF(layer < 0 || layer > 31, nullptr, "DrawMesh: layer %d is not in 0..31; nothing is drawn.",
                 layer);
    RendererScene* scene = GetRendererScenePtr();
    SK_REFUSE_IF(scene == nullptr, nullptr, "DrawMesh: there is no renderer scene; nothing is drawn.");
    SK_REFUSE_IF(scene->IsRendering(), nullptr,
                 "DrawMesh: a camera is culling or rendering; meshes are submitted outside its callbacks.");
    // Only the low two bits of castShadows are kept: 5 becomes 1.
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(
        *mesh, matrix, material, subMeshIndex, properties, uint32_t(layer), castShadows & 3u, receiveShadows);
    if (renderer == nullptr)
        return nullptr;
    // With a camera the mesh goes to that camera's list alone; without one it goes to the scene's
    // list.
    IntermediateRenderers& list =
        camera != nullptr ? camera->GetIntermediateRenderers() : scene->GetIntermediateRenderers();
    // The list now holds the renderer and releases it with its other entries, so the caller may
    // use the returned pointer only until then and must not delete it.
    list.Add(renderer, uint32_t(layer), renderer->GetWorldAABB());
    return renderer;
}

CanvasBatchIntermediateRenderer* DrawCanvasBatchForOneFrame(Mesh* mesh, const Matrix4x4f& matrix,
                                                            Material* material, int32_t layer,
                                                            int16_t sortingLayer, int16_t sortingOrder,
                                                            Camera* camera, int32_t subMeshIndex)
{
    // The same steps as DrawMeshForOneFrame, with sorting values in place of properties and shadow
    // flags.
    SK_REFUSE_IF(mesh == nullptr, nullptr, "Canvas batch: the mesh is null; nothing is drawn.");
    SK_REFUSE_IF(material == nullptr, nullptr, "Canvas batch: the material is null; nothing is drawn.");
    SK_REFUSE_IF(subMeshIndex < 0, nullptr, "Canvas batch: sub-mesh index %d is negative; nothing is drawn.",
                 subMeshIndex);
    SK_REFUSE_IF(layer < 0 || layer > 31, nullptr,
                 "Canvas batch: layer %d is not in 0..31; nothing is drawn.", layer);
    RendererScene* scene = GetRendererScenePtr();
    SK_REFUSE_IF(scene == nullptr, nullptr, "Canvas batch: there is no renderer scene; nothing is drawn.");
    SK_REFUSE_IF(
        scene->IsRendering(), nullptr,
        "Canvas batch: a camera is culling or rendering; batches are submitted outside its callbacks.");
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
        *mesh, matrix, material, subMeshIndex, uint32_t(layer), sortingLayer, sortingOrder);
    if (renderer == nullptr)
        return nullptr;
    IntermediateRenderers& list =
        camera != nullptr ? camera->GetIntermediateRenderers() : scene->GetIntermediateRenderers();
    list.Add(renderer, uint32_t(layer), renderer->GetWorldAABB());
    return renderer;
}

// ---- Pools

BlockPoolAllocator* GetMeshIntermediateRendererPool()
{
    return s_MeshPool;
}

BlockPoolAllocator* GetCanvasBatchIntermediateRendererPool()
{
    return s_CanvasPool;
}

bool CreateIntermediateRendererPools()
{
    // A second creation without a destroy would overwrite the pointers and lose the pools with
    // their live blocks.
    SK_ASSERT(s_MeshPool == nullptr && s_CanvasPool == nullptr);
    s_MeshPool = SK_NEW(BlockPoolAllocator, kMemPoolAlloc)(kMeshIntermediateRendererPoolName,
                                                           int32_t(sizeof(MeshIntermediateRenderer)),
                                                           kIntermediatePoolChunkSize, kMemPoolAlloc);
    s_CanvasPool = SK_NEW(BlockPoolAllocator, kMemPoolAlloc)(kCanvasBatchIntermediateRendererPoolName,
                                                             int32_t(sizeof(CanvasBatchIntermediateRenderer)),
                                                             kIntermediatePoolChunkSize, kMemPoolAlloc);
    // False when either pool is missing. The other one stays, and DestroyIntermediateRendererPools
    // still runs for it, since it returns early only when both are null.
    return s_MeshPool != nullptr && s_CanvasPool != nullptr;
}

void DestroyIntermediateRendererPools()
{
    if (s_MeshPool == nullptr && s_CanvasPool == nullptr)
        return;
    // Every one-frame renderer goes back to the pool first: the global list and the listed
    // cameras', then the list of every other camera.
    ReleaseIntermediateRenderersCallback();
    dynamic_array<Object*> cameras(kMemTempAlloc);
    // Without an initialised object system no search is made; the array stays empty and the loop
    // does nothing.
    if (Object::IsStaticInitialized())
        Object::FindObjectsOfType(*Camera::GetTypeStatic(), cameras);
    for (Object* object : cameras)
        static_cast<Camera*>(object)->ClearIntermediateRenderers();
    // The pools go last because deleting a renderer hands its block back through these pointers.
    // Clearing them lets CreateIntermediateRendererPools pass its assertion again.
    SK_DELETE(s_MeshPool, kMemPoolAlloc);
    s_MeshPool = nullptr;
    SK_DELETE(s_CanvasPool, kMemPoolAlloc);
    s_CanvasPool = nullptr;
}
