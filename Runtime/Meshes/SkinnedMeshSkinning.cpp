// The skinning pass of skinned mesh renderers: one SkinMeshInfo per renderer and frame, CPU jobs
// through the device's geometry jobs, GPU jobs through the device's pose buffers, the skinned
// vertex buffers and the render node that draws them.
#include <algorithm>
#include <cstddef>
#include <new>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinDeformation.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/StackOrTempArray.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

// The device maps a job's destination into its output record, which is the record's first member.
static_assert(offsetof(SkinMeshInfo, mapped) == 0);
// SkinPrepared hands the device the address of info->mapped cast to GeometryJobOutput. The equal
// size and the four equal offsets are what make that cast meaningful, so a field added to one
// struct needs its twin in the other.
static_assert(sizeof(SkinMappedOutput) == sizeof(GeometryJobOutput));
static_assert(offsetof(SkinMappedOutput, vertices) == offsetof(GeometryJobOutput, vertices));
static_assert(offsetof(SkinMappedOutput, indices) == offsetof(GeometryJobOutput, indices));
static_assert(offsetof(SkinMappedOutput, vertexBytes) == offsetof(GeometryJobOutput, vertexBytes));
static_assert(offsetof(SkinMappedOutput, indexBytes) == offsetof(GeometryJobOutput, indexBytes));

namespace
{
// Entry arrays below this many bytes live on the stack.
constexpr size_t kStackEntryBytes = 2000;

// A skinned node's draw record: the mesh draw data the generic draw code reads, then the
// references that keep the skinned buffers alive while the node may be drawn.
struct SkinnedDrawData
{
    MeshDrawData draw;
    // AddAsRenderNode takes one reference for the node. While it is held the buffer's count is
    // above 1, which is how PrepareSkinnedBuffer knows to leave the buffer's vertices alone.
    SharedGfxBuffer* current = nullptr;
    SharedGfxBuffer* previous = nullptr;

    // The node's release callback. It gives back the references AddAsRenderNode took: the two
    // skinned buffers here, the mesh references through MeshDrawData::Release. The record was
    // built by placement new in page memory, so it is not deleted here.
    static void Release(GfxDevice* device, void* data)
    {
        SkinnedDrawData* skinned = static_cast<SkinnedDrawData*>(data);
        if (skinned == nullptr)
            return;
        ThreadSharedObject::Release(skinned->current, kMemGfxDevice);
        ThreadSharedObject::Release(skinned->previous, kMemGfxDevice);
        skinned->current = skinned->previous = nullptr;
        MeshDrawData::Release(device, &skinned->draw);
    }
};
// DrawSkinnedMeshNodeSubMesh casts the node's drawData straight to MeshDrawData, which works
// because draw sits at offset 0. Keep it the first member.
static_assert(offsetof(SkinnedDrawData, draw) == 0);

bool IsOpenGLRenderer(int32_t renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// A stream-0 channel the kernels can read: floats of the expected dimension in stream 0.
bool IsFloatChannelInStream0(const ChannelInfo& channel, int dimension)
{
    // All three tests matter because the skinning input is a pointer to stream 0 plus byte
    // offsets. A normal kept in another stream, or packed in a smaller format, fails here and is
    // left out of skinning.
    return channel.dimension == dimension && channel.stream == 0 && channel.format == kVertexFormatFloat;
}

// Bits of the device's channel flags for stream 0: position, normal, tangent.
uint32_t Stream0ChannelFlags(const VertexData& data)
{
    // The position bit needs no test, since PrepareSkin has already refused a mesh whose positions
    // are not three floats in stream 0.
    uint32_t flags = 1u << kVertexChannelPosition;
    if (IsFloatChannelInStream0(data.GetChannel(kVertexChannelNormal), 3))
        flags |= 1u << kVertexChannelNormal;
    if (IsFloatChannelInStream0(data.GetChannel(kVertexChannelTangent), 4))
        flags |= 1u << kVertexChannelTangent;
    return flags;
}

using EntryScratch = StackOrTempArray<GeometryBufferJob, kStackEntryBytes>;
} // namespace

// The setting and the device capability are not enough: the renderer also needs its own pose
// buffer, because SkinPrepared uploads the bone matrices into it.
bool SkinnedMeshRenderer::CanUseGPUSkinning() const
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return m_PoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().hasGPUSkinning;
}

// Makes m_CurrentBuffer a buffer of the given size and usage that no node is reading. If the
// device gives no buffer, m_CurrentBuffer stays null, and SkinPrepared checks for that before it
// uses it.
void SkinnedMeshRenderer::PrepareSkinnedBuffer(GfxDevice& device, bool gpu, uint32_t bytes)
{
    const int32_t usage = gpu ? kSkinBufferUsageGPU
                          : IsOpenGLRenderer(device.GetRenderer()) && GetGraphicsCaps().hasStreamSkinBuffers
                              ? kSkinBufferUsageStream
                              : kSkinBufferUsageDynamic;
    // A buffer an earlier frame's node still draws from is left to it; this frame writes a new one.
    if (m_CurrentBuffer != nullptr && m_CurrentBuffer->GetRefCount() > 1)
    {
        // This gives up the renderer's own reference. The nodes still hold theirs, and the last
        // one to go deletes the buffer.
        ThreadSharedObject::Release(m_CurrentBuffer, kMemGfxDevice);
        m_CurrentBuffer = nullptr;
    }
    if (m_CurrentBuffer == nullptr)
    {
        GfxBuffer* buffer = device.CreateVertexBuffer();
        if (buffer == nullptr)
            return;
        m_CurrentBuffer = SK_NEW(SharedGfxBuffer, kMemGfxDevice)(device, buffer);
    }
    GfxBuffer* buffer = m_CurrentBuffer->GetBuffer();
    // Storage is allocated again when the usage or size differs, for example when a renderer moves
    // from CPU to GPU skinning or its mesh grows from 1000 to 1200 vertices. The null data pointer
    // leaves the contents to the skinning job.
    if (m_CurrentBuffer->usage != usage || buffer->GetSize() != bytes)
    {
        device.UpdateBuffer(buffer, usage, 0, bytes, nullptr);
        m_CurrentBuffer->usage = usage;
    }
}

// Gathers what one deformation needs into a SkinMeshInfo that the caller then owns, and readies
// the vertex buffer it will be written to. Null means there is nothing to skin or a step failed.
// With a batch, the pose job is queued in it, so the caller must flush the batch before waiting
// for info->boneFence.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(uint32_t flags, JobBatchDispatcher* batch)
{
    // Cleared before the early returns, so a preparation that yields null also counts as done.
    m_NeedsSkin = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    int32_t bones = int32_t(mesh->GetBindPoses().size());
    // The mesh may have fewer channels than when the renderer last looked (changed in place).
    const int32_t active = GetActiveBlendShapeCountWithin(uint32_t(mesh->GetBlendShapeChannelCount()));
    if (bones >= 1 && !mesh->GetBoneWeightsArray().empty())
    {
        // Valid bone indices run from 0 to bones - 1. With 20 bind poses a highest index of 19
        // passes, while 20 would read past the matrix array, so the renderer is not skinned at
        // all.
        const int32_t maxBone = mesh->GetMaxBoneIndex();
        if (maxBone < 0 || maxBone >= bones)
        {
            SK_LOG_ERROR_OBJ("Bone influences do not match bones.", GetInstanceID());
            return nullptr;
        }
    }
    const VertexData& vertexData = mesh->GetVertexData();
    const uint32_t vertexCount = mesh->GetVertexCount();
    if (vertexCount == 0 || !IsFloatChannelInStream0(vertexData.GetChannel(kVertexChannelPosition), 3))
        return nullptr;

    // The kernels read one influence record per vertex. When the counts differ, the bones are
    // ignored and the mesh keeps its undeformed shape, apart from blend shapes.
    bool byBones = bones >= 1 && mesh->GetBoneWeightsArray().size() == vertexCount;
    if (byBones && m_Bones.empty())
    {
        // A mesh changed in place can have a different number of bone-name hashes than the binding
        // was made for, so the sizes are compared and the binding rebuilt. If it is still empty
        // afterwards, the bones are left out.
        if (m_SkeletonBinding.empty() || m_SkeletonBinding.size() != mesh->GetBoneNameHashes().size())
            CreateBoneBinding();
        byBones = !m_SkeletonBinding.empty();
    }
    const int32_t bonesPerVertex = GetBonesPerVertex();
    if (byBones && GetSkinKernelIndex(bonesPerVertex, kSkinPosition) < 0)
        byBones = false; // no kernel for this count: the vertices are copied (or blend-shaped)
    // From here on bones is the number of matrices to allocate, so it must be final before
    // CreateSkinMeshInfo is called.
    if (!byBones)
        bones = 0;
    // Blend shapes rule out the GPU path because SkinOnGPU is given bone matrices and influences
    // but no shape weights. One active shape is enough to send the whole mesh to the CPU job.
    const bool gpu = byBones && (flags & kSkinPrepareAllowGPU) != 0 && active == 0 && CanUseGPUSkinning();

    SkinMeshInfo* info = CreateSkinMeshInfo(bones, active);
    if (info == nullptr)
        return nullptr;
    info->vertexCount = int32_t(vertexCount);
    info->gpu = gpu;
    if (byBones)
    {
        info->bonesPerVertex = bonesPerVertex;
        info->influences = mesh->GetBoneWeights(bonesPerVertex);
        Transform* root = GetActualRootBone();
        const Matrix4x4f rootWorldToLocal =
            root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
        Matrix4x4f* matrices = GetSkinMeshInfoMatrices(*info);
        if (m_Bones.empty())
        {
            IAnimation* animation = GetIAnimation();
            // The job writes into the matrices inside info, so info has to outlive it. When no
            // record comes back nothing has been scheduled, and info can be destroyed at once.
            SkeletonPoseJobData* pose = CreateSkeletonPoseJob(matrices, uint32_t(bones), true, false);
            JobFence* animatorFence = animation != nullptr && m_BoundAnimator != nullptr
                                          ? animation->GetAnimatorJobFence(*m_BoundAnimator)
                                          : nullptr;
            if (pose == nullptr)
            {
                DestroySkinMeshInfo(info);
                return nullptr;
            }
            // The pose job runs after the animator's own and becomes its fence; the deformation waits
            // for it. The job frees its record when done.
            pose->freeWhenDone = true;
            // Copied by value because the animator's fence is overwritten below with the new job's
            // fence.
            const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
            // Waits for the previous skinning-matrix job before its fence is replaced; otherwise
            // nothing would be left to wait on before the binding is changed.
            SyncFence(m_BoneFence);
            if (batch != nullptr)
                batch->ScheduleJob(m_BoneFence, animation->GetSkinningMatrixJob(), pose, dependency);
            else
                ScheduleJobDepends(m_BoneFence, animation->GetSkinningMatrixJob(), pose, dependency);
            // Several renderers can share one animator. Storing the new fence there chains their
            // pose jobs, and whoever syncs the animator also waits for the jobs that read its
            // skeleton.
            if (animatorFence != nullptr)
                *animatorFence = m_BoneFence;
            info->boneFence = m_BoneFence;
        }
        else if (!CalculateSkinningMatrices(rootWorldToLocal, matrices, uint32_t(bones)))
        {
            DestroySkinMeshInfo(info);
            return nullptr;
        }
    }
    // active is the last used index plus one, so unused shapes in between are copied too. Weights
    // 0, 50, 0, 20, 0 give active = 4, and the first four values are copied with their indices
    // unchanged.
    if (active > 0)
    {
        float* weights = GetSkinMeshInfoWeights(*info);
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active, weights);
        info->blendShapeData = &mesh->GetBlendShapeData();
    }
    const StreamInfo& stream = vertexData.GetStream(0);
    // A null base pointer stays null instead of turning into a small bogus address once the offset
    // is added.
    info->inVertices = vertexData.GetDataPtr() != nullptr ? vertexData.GetDataPtr() + stream.offset : nullptr;
    info->inStride = stream.stride;
    // Output vertices keep the layout of stream 0, so the skinned buffer can stand in for that
    // stream when drawn. With a stride of 40 bytes, 1000 vertices need a 40000-byte buffer.
    info->outStride = stream.stride;
    if (GfxDevice* device = GetGfxDevice())
        PrepareSkinnedBuffer(*device, gpu, vertexCount * stream.stride);
    // The GPU path gets its channels from Stream0ChannelFlags in SkinPrepared, so these offsets
    // are filled in for the CPU job alone.
    if (!gpu)
    {
        const ChannelInfo& normal = vertexData.GetChannel(kVertexChannelNormal);
        const ChannelInfo& tangent = vertexData.GetChannel(kVertexChannelTangent);
        const bool normals = IsFloatChannelInStream0(normal, 3);
        const bool tangents = IsFloatChannelInStream0(tangent, 4);
        info->channels = (normals ? kSkinChannelNormals : 0u) | (tangents ? kSkinChannelTangents : 0u);
        info->normalOffset = normals ? normal.offset : 0u;
        info->tangentOffset = tangents ? tangent.offset : 0u;
    }
    return info;
}

// Unlike PrepareSkin, this touches neither the vertex buffers nor the pose job: the matrices are
// computed before it returns, so there is no fence to wait for.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinSnapshot(const Matrix4x4f& referenceWorldToLocal)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return nullptr;
    const uint32_t vertexCount = mesh->GetVertexCount();
    int32_t bones = int32_t(mesh->GetBindPoses().size());
    if (bones >= 1)
    {
        // Influences that do not fit the bind poses drop the bones without an error message, and
        // active blend shapes can still produce a snapshot.
        const int32_t maxBone = mesh->GetMaxBoneIndex();
        if (mesh->GetBoneWeightsArray().size() != vertexCount || maxBone < 0 || maxBone >= bones)
            bones = 0;
    }
    const int32_t active = GetActiveBlendShapeCountWithin(uint32_t(mesh->GetBlendShapeChannelCount()));
    if ((bones <= 0 && active == 0) || vertexCount == 0)
        return nullptr;
    SkinMeshInfo* snapshot = CreateSkinMeshInfo(std::max(bones, 0), active);
    if (snapshot == nullptr)
        return nullptr;
    // The caller keeps the snapshot and may read it repeatedly, so a deformation must not free it.
    // It ends with FreeSkinSnapshot.
    snapshot->destroyAfterDeform = false;
    snapshot->vertexCount = int32_t(vertexCount);
    if (bones > 0)
    {
        const int32_t perVertex = GetBonesPerVertex();
        // Settings of 1 and 2 are kept; 3 or 8, for example, becomes 4. The influences fetched
        // next must match this same number.
        snapshot->bonesPerVertex = perVertex == 1 || perVertex == 2 ? perVertex : 4;
        snapshot->influences = mesh->GetBoneWeights(snapshot->bonesPerVertex);
        if (snapshot->influences == nullptr ||
            !CalculateSkinningMatrices(referenceWorldToLocal, GetSkinMeshInfoMatrices(*snapshot),
                                       uint32_t(bones)))
            snapshot->boneCount = 0;
    }
    if (active > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active,
                  GetSkinMeshInfoWeights(*snapshot));
        snapshot->blendShapeData = &mesh->GetBlendShapeData();
        if (mesh->GetVertexData().HasChannel(kVertexChannelNormal))
            snapshot->channels = kSkinChannelNormals;
    }
    snapshot->meshData = mesh->AcquireSharedMeshData();
    return snapshot;
}

void SkinnedMeshRenderer::FreeSkinSnapshot(SkinMeshInfo* snapshot)
{
    DestroySkinMeshInfo(snapshot);
}

// Adds the buffer of bone influences that SkinOnGPU reads, for the same number of bones per vertex
// the info was prepared with.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForRendering(uint32_t flags, JobBatchDispatcher* batch)
{
    SkinMeshInfo* info = PrepareSkin(flags, batch);
    if (info != nullptr && info->gpu)
        info->gpuSourceBuffer = m_CachedMesh->GetBoneWeightsBuffer(info->bonesPerVertex);
    return info;
}

// A handle of 0 means no geometry job is outstanding, so calling this twice does nothing the
// second time. The handle is cleared even when the device is gone.
void SkinnedMeshRenderer::ReleaseSkinJobHandle()
{
    if (m_JobHandle == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->EndGeometryJob(m_JobHandle);
    m_JobHandle = 0;
}

// Takes over info. The GPU branch and the early exit destroy it here, while a CPU job still needs
// it after this returns, which is why the callers set destroyAfterDeform. The previous job's
// handle is released first, even when info is null, because m_JobHandle can hold just one.
void SkinnedMeshRenderer::SkinPrepared(SkinMeshInfo* info, bool lastGPUJob, GfxDevice& device,
                                       GeometryBufferJob* entries, int& entryCount)
{
    ReleaseSkinJobHandle();
    if (info == nullptr)
        return;
    if (m_CurrentBuffer == nullptr || m_CachedMesh == nullptr)
    {
        DestroySkinMeshInfo(info);
        return;
    }
    if (info->gpu)
    {
        // The matrices may still be being written by the pose job, so it has to finish before they
        // are uploaded.
        SyncFence(info->boneFence);
        device.UpdateSkinPoseBuffer(m_PoseBuffer, info->boneMatrices, info->boneCount);
        // The GPU reads its source vertices from the mesh's own stream 0, so pending mesh changes
        // are uploaded before the rendering data is fetched.
        if (m_CachedMesh->IsDirty())
            m_CachedMesh->UploadMeshData();
        const SharedMeshRenderingData& rendering = m_CachedMesh->GetRenderingData();
        device.SkinOnGPU(rendering.streams[0], info->gpuSourceBuffer, m_PoseBuffer,
                         m_CurrentBuffer->GetBuffer(), info->vertexCount, info->bonesPerVertex,
                         Stream0ChannelFlags(m_CachedMesh->GetVertexData()), lastGPUJob);
        // Skinning is counted as one draw with a primitive per vertex: a 5000-vertex mesh adds 1
        // batch, 1 draw call and 5000 to each of the other three counters.
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.Add(GfxDeviceStats::kBatches, 1);
        stats.Add(GfxDeviceStats::kDrawCalls, 1);
        stats.Add(GfxDeviceStats::kPrimitives, info->vertexCount);
        stats.Add(GfxDeviceStats::kPrimitivesTotal, info->vertexCount);
        stats.Add(GfxDeviceStats::kVertices, info->vertexCount);
        DestroySkinMeshInfo(info);
        return;
    }
    // The job reads the mesh's data after this function has returned, so info takes a reference on
    // the shared data first.
    info->meshData = m_CachedMesh->AcquireSharedMeshData();
    m_JobHandle = device.AllocateGeometryJobFence();
    // GPU jobs take no entry, so entryCount can lag behind the caller's loop index: five infos
    // with two on the GPU fill entries 0 to 2. The caller provides room for one entry per info.
    GeometryBufferJob& entry = entries[entryCount++];
    entry = GeometryBufferJob();
    entry.fence = m_JobHandle;
    entry.output = reinterpret_cast<GeometryJobOutput*>(&info->mapped);
    entry.vertexBuffer = m_CurrentBuffer->GetBuffer();
    entry.vertexOffset = 0;
    entry.vertexBytes = m_CurrentBuffer->GetBuffer()->GetSize();
}

// Skins this one renderer outside the per-frame pass, for a node that needs vertices now. True
// means an info was prepared, not that a buffer exists, so AddAsRenderNode tests m_CurrentBuffer
// again afterwards.
bool SkinnedMeshRenderer::SkinImmediately()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    SkinMeshInfo* info = PrepareSkinForRendering(kSkinPrepareAllowGPU, nullptr);
    if (info == nullptr)
        return false;
    info->destroyAfterDeform = true;
    GeometryBufferJob entry;
    int count = 0;
    SkinPrepared(info, true, *device, &entry, count);
    if (count > 0)
        device->ScheduleGeometryJobs(&DeformSkinnedMeshJob, &entry, count);
    return true;
}

// Works in two passes. The first prepares every listed renderer and queues the pose jobs; the
// second submits the results. They are separate because SkinOnGPU must be told which job is the
// last, and that is known only once all are prepared.
void SkinAllVisibleSkinnedMeshes()
{
    GfxDevice* device = GetGfxDevice();
    const size_t listed = SkinnedMeshRenderer::CountSkinList();
    if (device == nullptr || listed == 0)
        return;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinMeshInfo*> jobs(kMemTempAlloc);
    renderers.reserve(listed);
    jobs.reserve(listed);
    SkinMeshInfo* lastGPU = nullptr;
    {
        // This batch size keeps the queued pose jobs together until the explicit Flush below.
        JobBatchDispatcher batch(0, JobBatchDispatcher::kBatchSizeNeverFlush);
        for (SkinnedMeshRenderer* r = SkinnedMeshRenderer::GetFirstInSkinList(); r != nullptr;
             r = r->GetNextInSkinList())
        {
            SkinMeshInfo* info = r->PrepareSkinForRendering(kSkinPrepareAllowGPU, &batch);
            if (info == nullptr)
                continue;
            info->destroyAfterDeform = true;
            // The two arrays stay parallel: jobs[i] belongs to renderers[i], and renderers with
            // nothing to skin appear in neither.
            renderers.push_back(r);
            jobs.push_back(info);
            if (info->gpu)
                lastGPU = info;
        }
        // Must come before the second pass, where SkinPrepared waits for the bone fences of GPU
        // jobs.
        batch.Flush();
    }
    if (jobs.empty())
        return;
    EntryScratch entries(jobs.size());
    int count = 0;
    for (size_t i = 0; i < jobs.size(); ++i)
        renderers[i]->SkinPrepared(jobs[i], jobs[i] == lastGPU, *device, entries.data(), count);
    if (count > 0)
        device->ScheduleGeometryJobs(&DeformSkinnedMeshJob, entries.data(), count);
}

// Supplies influences, matrices and shape weights without source vertices, an output buffer or a
// device job. The matrices are computed directly into the space the caller passes in, so they are
// ready on return.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinForParticles(const Matrix4x4f& rootWorldToLocal)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return nullptr;
    int32_t bones = int32_t(mesh->GetBindPoses().size());
    const int32_t active = GetActiveBlendShapeCountWithin(uint32_t(mesh->GetBlendShapeChannelCount()));
    bool byBones = bones >= 1 && !mesh->GetBoneWeightsArray().empty();
    if (byBones && m_Bones.empty())
    {
        if (m_SkeletonBinding.empty() || m_SkeletonBinding.size() != mesh->GetBoneNameHashes().size())
            CreateBoneBinding();
        byBones = !m_SkeletonBinding.empty();
    }
    // Without usable bones the info is still returned, with no matrices and any active blend
    // shapes.
    if (!byBones)
        bones = 0;
    SkinMeshInfo* info = CreateSkinMeshInfo(bones, active);
    if (info == nullptr)
        return nullptr;
    info->vertexCount = int32_t(mesh->GetVertexCount());
    if (byBones)
    {
        info->bonesPerVertex = GetBonesPerVertex();
        info->influences = mesh->GetBoneWeights(info->bonesPerVertex);
        if (!CalculateSkinningMatrices(rootWorldToLocal, GetSkinMeshInfoMatrices(*info), uint32_t(bones)))
        {
            DestroySkinMeshInfo(info);
            return nullptr;
        }
    }
    if (active > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active,
                  GetSkinMeshInfoWeights(*info));
        info->blendShapeData = &mesh->GetBlendShapeData();
    }
    return info;
}

// Suppose the last skinning wrote buffer A while B held the frame before. After the swap A is the
// previous buffer and B the current one, which the next skinning writes, or replaces if a node
// still holds it.
void SkinnedMeshRenderer::StorePreviousWorldMatrix()
{
    Super::StorePreviousWorldMatrix();
    if (m_SkinnedMotionVectors)
        std::swap(m_CurrentBuffer, m_PreviousBuffer);
}

// Returns the node's index, or -1 when no node was added. The order matters: the mesh is uploaded
// and the skinned buffer filled before the node takes references to either.
int32_t SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return -1;
    if (mesh->IsDirty())
        mesh->UploadMeshData();
    // Covers a renderer the frame's pass has not skinned, such as one whose current buffer is
    // still null after its first swap with an empty previous one.
    if (m_NeedsSkin || m_CurrentBuffer == nullptr || m_CurrentBuffer->GetBuffer() == nullptr)
        if (!SkinImmediately())
            return -1;
    ReleaseSkinJobHandle();
    if (m_CurrentBuffer == nullptr)
        return -1;
    const int32_t index = AddRendererToNodeQueue(queue, info);
    RenderNode& node = queue.GetNode(index);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    void* memory = PageCursorAllocate(scratch, (sizeof(SkinnedDrawData) + 7) & ~size_t(7));
    // The node is already in the queue, so its index is returned even without a draw record.
    // DrawSkinnedMeshNodeSubMesh skips a node whose drawData is null.
    if (memory == nullptr)
        return index;
    SkinnedDrawData* data = new (memory) SkinnedDrawData();
    data->draw.mesh = mesh->AcquireSharedMeshData();
    data->draw.rendering = const_cast<SharedMeshRenderingData*>(&mesh->GetRenderingData());
    // The record stores a plain pointer, so the reference is taken by hand; the release callback
    // gives it back.
    data->draw.rendering->AddRef();
    data->draw.rendererInstanceID = GetInstanceID();
    data->current = m_CurrentBuffer;
    data->current->AddRef();
    data->draw.skinBuffer = m_CurrentBuffer->GetBuffer();
    // The previous buffer is referenced whenever there is one, even with motion vectors switched
    // off. In that case the flag below stays clear.
    if (m_PreviousBuffer != nullptr)
    {
        data->previous = m_PreviousBuffer;
        data->previous->AddRef();
        data->draw.previousPositionBuffer = m_PreviousBuffer->GetBuffer();
    }
    node.sortID = mesh->GetSortID();
    node.mesh = data->draw.mesh;
    node.meshRendering = data->draw.rendering;
    node.drawData = data;
    node.drawCallback = &SkinnedMeshRenderer::DrawSkinnedMeshNode;
    node.releaseCallback = &SkinnedDrawData::Release;
    node.previousPositionsDrawCallback = &SkinnedMeshRenderer::DrawSkinnedMeshNodeWithPreviousPositions;
    // The bit is cleared first and then set if motion vectors are on and previous positions exist,
    // so a value already in the node cannot leak through.
    node.rendererFlags = (node.rendererFlags & ~kSkinnedMotionVectorsNodeFlag) |
                         (m_SkinnedMotionVectors && data->draw.previousPositionBuffer != nullptr
                              ? kSkinnedMotionVectorsNodeFlag
                              : 0u);
    return index;
}

void SkinnedMeshRenderer::DrawSkinnedMeshNode(const RenderNodeView& queue, uint32_t nodeIndex,
                                              uint32_t subMesh, uint32_t channelMask)
{
    DrawSkinnedMeshNodeSubMesh(queue, nodeIndex, subMesh, channelMask, false);
}

void SkinnedMeshRenderer::DrawSkinnedMeshNodeWithPreviousPositions(const RenderNodeView& queue,
                                                                   uint32_t nodeIndex, uint32_t subMesh,
                                                                   uint32_t channelMask)
{
    DrawSkinnedMeshNodeSubMesh(queue, nodeIndex, subMesh, channelMask, true);
}

// Shared by both draw callbacks, which differ in previousPositions alone. The buffers are looked
// up before any device state is set, so a submesh that cannot be drawn leaves the world matrix and
// shader properties as they were.
void SkinnedMeshRenderer::DrawSkinnedMeshNodeSubMesh(const RenderNodeView& queue, uint32_t nodeIndex,
                                                     uint32_t subMesh, uint32_t channelMask,
                                                     bool previousPositions)
{
    if (queue.device == nullptr || nodeIndex >= queue.count)
        return;
    const RenderNode& node = queue.nodes[nodeIndex];
    const MeshDrawData* data = static_cast<const MeshDrawData*>(node.drawData);
    if (data == nullptr)
        return;
    MeshBuffers buffers;
    DrawBuffersRange range;
    if (!data->GetSubMeshBuffers(*queue.device, channelMask, subMesh, buffers, range, false, previousPositions))
        return;
    queue.device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
    if (node.properties != nullptr)
        queue.device->SetShaderPropertiesShared(*node.properties);
    queue.device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                              buffers.declaration, channelMask);
}
