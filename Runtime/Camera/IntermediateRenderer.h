#pragma once
// One-frame renderers: draws submitted for the coming frame alone, without a component. A mesh
// submitted with DrawMeshForOneFrame becomes a MeshIntermediateRenderer in the one-frame list of
// its camera (culled and drawn by that camera only, dropped after it renders) or, without a
// camera, in the renderer scene's global list (culled and drawn by every camera of the frame,
// dropped after the frame is presented).
//
// The renderers come from the "MeshIntermediateRenderer" block pool (memory label PoolAlloc, one
// renderer per block); the one-frame renderers of canvas batches (a batch's mesh drawn in its
// canvas's sorting layer and order) from the "CanvasBatchIntermediateRenderer" pool. The Camera
// module creates both at its object-model start and destroys them at its stop, after it has
// dropped every one-frame renderer still listed. A renderer belongs to
// the list it was added to: shrinking the list deletes it, and deleting it gives its block back.
//
// The renderer holds one reference to the mesh's shared data and device data as they were at
// submission: later edits of the mesh (copy on write) and its destruction do not change the draw.
//
// Thread rules: main thread only (the pool is not thread-safe); the render node jobs read nothing
// of these renderers, whose nodes are filled on the main thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/BaseRenderer.h"

class BlockPoolAllocator;
class Camera;
class Mesh;
class SharedMeshData;
class SharedMeshRenderingData;
class ShaderPropertySheet;

// The renderer type of mesh one-frame renderers (no render node functions are registered for it).
constexpr uint32_t kMeshIntermediateRendererType = 4;

// The name of the pool (also its message name).
extern const char* const kMeshIntermediateRendererPoolName;        // "MeshIntermediateRenderer"
extern const char* const kCanvasBatchIntermediateRendererPoolName; // "CanvasBatchIntermediateRenderer"

class MeshIntermediateRenderer : public BaseRenderer
{
public:
    // A renderer from the pool drawing one sub-mesh of the mesh with the material; null when the
    // pool is absent or refuses the block. The property sheet, when given, is copied.
    static MeshIntermediateRenderer* Create(Mesh& mesh, const Matrix4x4f& matrix, Material* material,
                                            int32_t subMeshIndex, const ShaderPropertySheet* properties,
                                            uint32_t layer, uint32_t castShadows, bool receiveShadows);

    // Blocks of the pool; null (no construction) when it refuses.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int32_t) const override { return m_Material; }
    int32_t GetSubMeshIndex(int32_t) const override { return m_SubMeshIndex; }
    void UpdateTransformInfo() override;
    // The common node with the material, then the mesh draw data (the sub-mesh through the node's
    // first sub-mesh) and the mesh draw callbacks.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;

    const SharedMeshData* GetSharedMesh() const { return m_Mesh; }

protected:
    MeshIntermediateRenderer() : BaseRenderer(kMeshIntermediateRendererType) {}
    ~MeshIntermediateRenderer() override;
    void Initialize(Mesh& mesh, const Matrix4x4f& matrix, Material* material, int32_t subMeshIndex,
                    const ShaderPropertySheet* properties, uint32_t layer, uint32_t castShadows,
                    bool receiveShadows);

private:
    SharedMeshData* m_Mesh = nullptr;
    SharedMeshRenderingData* m_Rendering = nullptr;
    PPtr<Material> m_Material;
    int32_t m_SubMeshIndex = 0;
    uint32_t m_Layer = 0;
    uint32_t m_SortID = 0;
};

// A canvas batch for one frame: its mesh's sub-mesh with the batch's material, sorted by the
// canvas's sorting layer position and order, casting no shadows and receiving none. Its blocks
// come from the canvas batch pool.
class CanvasBatchIntermediateRenderer final : public MeshIntermediateRenderer
{
public:
    // Null when the pool is absent or refuses the block.
    static CanvasBatchIntermediateRenderer* Create(Mesh& mesh, const Matrix4x4f& matrix, Material* material,
                                                   int32_t subMeshIndex, uint32_t layer, int16_t sortingLayer,
                                                   int16_t sortingOrder);
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    CanvasBatchIntermediateRenderer() = default;
    ~CanvasBatchIntermediateRenderer() override = default;
};

// Submits the mesh for the coming frame: for the camera alone, or for every camera when camera is
// null. Answers the renderer, or null (logged) when refused: no mesh, no material, a negative
// sub-mesh index (an index beyond the last sub-mesh draws the last one), a layer above 31, no
// renderer scene, no pool, or while the renderer scene is rendering (the culling results of the
// camera at work read the lists). castShadows: 0 off, 1 on, 2 two-sided, 3 shadows only.
MeshIntermediateRenderer* DrawMeshForOneFrame(Mesh* mesh, const Matrix4x4f& matrix, Material* material,
                                              int32_t layer, Camera* camera = nullptr,
                                              int32_t subMeshIndex = 0,
                                              const ShaderPropertySheet* properties = nullptr,
                                              uint32_t castShadows = 1, bool receiveShadows = true);

// Submits a canvas batch for the coming frame, refused like DrawMeshForOneFrame.
CanvasBatchIntermediateRenderer* DrawCanvasBatchForOneFrame(Mesh* mesh, const Matrix4x4f& matrix,
                                                            Material* material, int32_t layer,
                                                            int16_t sortingLayer, int16_t sortingOrder,
                                                            Camera* camera = nullptr,
                                                            int32_t subMeshIndex = 0);

// The pools; null outside the Camera module's object-model level.
BlockPoolAllocator* GetMeshIntermediateRendererPool();
BlockPoolAllocator* GetCanvasBatchIntermediateRendererPool();
// The module's start and stop of the pools.
bool CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
