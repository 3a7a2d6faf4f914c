#pragma once
// SkinnedMeshRenderer: the renderer that draws a mesh deformed by bones and blend shapes (class
// "SkinnedMeshRenderer", persistent id 137, a renderer of kind 2). Its bones are either the
// transforms of m_Bones (one per bind pose) or, when m_Bones is empty, the skeleton of the nearest
// animator above it (bound by bone-name hashes through the animation module, IAnimation). Every
// visible, enabled and active renderer is in the skin list; once per frame the skinning pass
// (SkinAllVisibleSkinnedMeshes, player-loop slot kPlayerLoopSkinnedMeshes) deforms each one into a
// device vertex buffer of its own, on the CPU as a geometry job (SkinDeformation.h) or on the GPU
// through the device's pose buffer, and the render node draws that buffer in place of the mesh's
// first stream. With m_SkinnedMotionVectors two buffers alternate so that the previous frame's
// vertices stay readable.
//
// Serialized (version 2) after the renderer's fields: "m_Quality", "m_UpdateWhenOffscreen",
// "m_SkinnedMotionVectors" (aligned after), "m_Mesh", "m_Bones" (aligned after),
// "m_BlendShapeWeights", "m_RootBone", "m_AABB", "m_DirtyAABB" (aligned after). Older data's
// "m_LodMesh" is read as "m_Mesh"; "m_Animation" is the former name of a field the form no longer
// has.
//
// Messages: "Bones do not match bindpose." (the mesh's bone-name hashes and bind poses differ in
// number), "Array index (%d) is out of bounds (size=%d)" (a blend-shape weight set past the
// channels), "Bone influences do not match bones." (the mesh names bones it has no bind pose for).
//
// Invariants: the skeleton binding is empty or holds one entry per bone-name hash of the cached
// mesh (a mesh changed in place gets a new binding before the next use); the renderer is in the
// skin list exactly when it is visible, enabled and its game object is active; the cached mesh is
// the resolved m_Mesh or null.
//
// Thread rules: main thread. The skinning-matrix job reads the binding on a worker; the renderer
// syncs its bone-matrix fence before it changes or drops the binding and in its destructor.
#include <cstdint>
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"

class GfxDevice;
class Transform;
class JobBatchDispatcher;
class RenderNodeQueue;
struct RenderNodeView;
struct SkeletonPoseJobData;
struct SkinMeshInfo;
struct GeometryBufferJob;

// A device vertex buffer shared by reference between a renderer and the render nodes drawing it.
// The last release deletes the buffer through the device that made it.
class SharedGfxBuffer : public ThreadSharedObject
{
public:
    SharedGfxBuffer(GfxDevice& device, GfxBuffer* buffer) : m_Device(&device), m_Buffer(buffer) {}
    GfxBuffer* GetBuffer() const { return m_Buffer; }
    int32_t usage = -1;

protected:
    ~SharedGfxBuffer() override;

private:
    GfxDevice* m_Device;
    GfxBuffer* m_Buffer;
};

// Preparation flag: GPU skinning allowed.
constexpr uint32_t kSkinPrepareAllowGPU = 1u << 3;
// Render node renderer-flag bit: the node keeps its previous skinned positions (skinned motion
// vectors with a previous buffer); its previous-positions draw callback draws them.
constexpr uint32_t kSkinnedMotionVectorsNodeFlag = 1u << 9;
// Buffer usages of skinned vertex buffers: written by the CPU each frame, streamed (OpenGL devices
// with the streaming capability), written by the GPU.
constexpr int32_t kSkinBufferUsageDynamic = 1;
constexpr int32_t kSkinBufferUsageStream = 2;
constexpr int32_t kSkinBufferUsageGPU = 3;

// The animation binding kind of blend-shape weights.
constexpr int32_t kBlendShapeBindingKind = 20;

class SkinnedMeshRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
public:
    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);

    // --- Object and component operations ---------------------------------------------------------
    // Unlinks from the mesh users and the skin list, releases the pose buffer and both skinned
    // buffers, then the renderer's cleanup.
    void CleanupBeforeDestroy() override;
    // A pose buffer from the device when there is none, the renderer's awake, the cached mesh, the
    // previous skinned buffer released, the skin list membership and a transform change.
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void SetEnabled(bool enabled) override;
    void UpdateTransformInfo() override;
    // The previous world matrix, then (with m_SkinnedMotionVectors) the two skinned buffers change
    // places.
    void StorePreviousWorldMatrix() override;

    // --- Mesh and weights ------------------------------------------------------------------------
    void SetMesh(Mesh* mesh);
    // m_Mesh resolved (loading it when needed).
    Mesh* GetMesh() const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    uint32_t GetBlendShapeCount() const { return m_BlendShapeCount; }
    float GetBlendShapeWeight(uint32_t index) const;
    void SetBlendShapeWeight(uint32_t index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    // The index of the last weight above 0.0001 among the first min(channels, weights), plus one.
    int32_t GetActiveBlendShapeCount() const;
    // The same over at most `channels` weights (the mesh's channels as they are now).
    int32_t GetActiveBlendShapeCountWithin(uint32_t channels) const;

    // --- Bones -----------------------------------------------------------------------------------
    void SetBones(const dynamic_array<PPtr<Transform>>& bones) { m_Bones = bones; }
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    Transform* GetActualRootBone();
    void CreateBoneBinding();
    void ClearBoneBinding();
    const dynamic_array<uint16_t>& GetSkeletonBinding() const { return m_SkeletonBinding; }
    uint16_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }
    Object* GetBoundAnimator() const { return m_BoundAnimator; }
    bool CalculateBoneWorldMatrices(Matrix4x4f* out, uint32_t count);
    bool CalculateSkinningMatrices(const Matrix4x4f& rootWorldToLocal, Matrix4x4f* out, uint32_t count);
    bool CalculateBoundsFromBones(const Matrix4x4f* matrices, uint32_t count, MinMaxAABB& out);
    bool CalculateRootLocalBounds(MinMaxAABB& out);
    // A record for the animation module's skinning-matrix job, or null (no binding, no job).
    SkeletonPoseJobData* CreateSkeletonPoseJob(Matrix4x4f* out, uint32_t count, bool withBindPoses,
                                               bool freeWhenDone);
    static void DestroySkeletonPoseJob(SkeletonPoseJobData* data);

    // --- Fields ----------------------------------------------------------------------------------
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality) { m_Quality = quality; }
    // m_Quality, or the current quality level's blend weights when it is 0.
    int32_t GetBonesPerVertex() const;
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    void SetSkinnedMotionVectors(bool on) { m_SkinnedMotionVectors = on; }
    const AABB& GetStoredAABB() const { return m_AABB; }
    void SetStoredAABB(const AABB& box) { m_AABB = box; }
    bool GetDirtyAABB() const { return m_DirtyAABB; }
    bool IsSkinVisible() const { return m_Visible; }
    bool GetNeedsSkin() const { return m_NeedsSkin; }
    SharedGfxBuffer* GetCurrentSkinnedBuffer() const { return m_CurrentBuffer; }
    SharedGfxBuffer* GetPreviousSkinnedBuffer() const { return m_PreviousBuffer; }
    GfxBuffer* GetGPUPoseBuffer() const { return m_PoseBuffer; }
    uint32_t GetSkinJobHandle() const { return m_JobHandle; }

    // --- Skin list -------------------------------------------------------------------------------
    void UpdateSkinListMembership(bool activeInHierarchy);
    bool IsInSkinList() const { return m_SkinListLinked; }
    static size_t CountSkinList();
    static SkinnedMeshRenderer* GetFirstInSkinList();
    SkinnedMeshRenderer* GetNextInSkinList() const { return m_SkinNext; }

    // --- Skinning --------------------------------------------------------------------------------
    SkinMeshInfo* PrepareSkin(uint32_t flags, JobBatchDispatcher* batch);
    SkinMeshInfo* PrepareSkinForRendering(uint32_t flags, JobBatchDispatcher* batch);
    // The skinning snapshot that emission from this renderer's mesh reads (main thread): the bones
    // per vertex (1, 2 or 4; any other setting reads as 4) with the mesh's influences, one skinning
    // matrix per bone into the space of referenceWorldToLocal (bones whose influences name no bind
    // pose leave the bones out), and the weights of the blend shapes above 0.0001, with a reference on
    // the mesh's shared data. Null when there is no mesh or neither bones nor blend shapes deform
    // it. Freed with FreeSkinSnapshot.
    SkinMeshInfo* PrepareSkinSnapshot(const Matrix4x4f& referenceWorldToLocal);
    static void FreeSkinSnapshot(SkinMeshInfo* snapshot);
    // A GPU job goes to the device now (and is destroyed); a CPU job is appended to entries.
    void SkinPrepared(SkinMeshInfo* info, bool lastGPUJob, GfxDevice& device, GeometryBufferJob* entries,
                      int& entryCount);
    void ReleaseSkinJobHandle();
    bool SkinImmediately();
    bool CanUseGPUSkinning() const;
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;
    static void DrawSkinnedMeshNode(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                                    uint32_t channelMask);
    // The same with the previous skinned positions as texture-coordinate set 3 (the motion-vector
    // pass's draw of a node that keeps them).
    static void DrawSkinnedMeshNodeWithPreviousPositions(const RenderNodeView& queue, uint32_t nodeIndex,
                                                         uint32_t subMesh, uint32_t channelMask);
    static void DrawSkinnedMeshNodeSubMesh(const RenderNodeView& queue, uint32_t nodeIndex, uint32_t subMesh,
                                           uint32_t channelMask, bool previousPositions);
    SkinMeshInfo* PrepareSkinForParticles(const Matrix4x4f& rootWorldToLocal);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~SkinnedMeshRenderer() override;

private:
    bool IsSkinnedByBones() const;
    void LinkSkinList();
    void UnlinkSkinList();
    void ReleaseBuffers();
    void PrepareSkinnedBuffer(GfxDevice& device, bool gpu, uint32_t bytes);
    void OnBecameVisibleMessage(MessageData& data);
    void OnBecameInvisibleMessage(MessageData& data);
    void OnMeshDeleted(MessageData& data);
    void OnMeshChanged(MessageData& data);
    static void OnAnimatorEvent(void* userData, Object* sender, int32_t kind);

    JobFence m_BoneFence;
    uint32_t m_JobHandle = 0;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<uint16_t> m_SkeletonBinding;
    uint16_t m_RootSkeletonIndex = 0;
    Object* m_BoundAnimator = nullptr;
    uint32_t m_BlendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB = AABB::zero;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    bool m_NeedsSkin = false;
    SharedGfxBuffer* m_CurrentBuffer = nullptr;
    SharedGfxBuffer* m_PreviousBuffer = nullptr;
    GfxBuffer* m_PoseBuffer = nullptr;
    MeshUserNode m_MeshNode;
    bool m_SkinListLinked = false;
    SkinnedMeshRenderer* m_SkinPrevious = nullptr;
    SkinnedMeshRenderer* m_SkinNext = nullptr;
};

// The per-frame pass over the skin list (see the header).
void SkinAllVisibleSkinnedMeshes();

void RegisterClass_SkinnedMeshRenderer();
