/*
 * Builds the record of one skinning job and turns its input vertices into output vertices.
 * DeformSkinnedMeshJob picks the output, DeformSkinnedMesh waits for the bone palette and then
 * morphs, skins or copies, and DestroySkinMeshInfo takes the record apart. Blend shapes go through
 * a scratch buffer first, so the bone kernels read morphed vertices. The packed kernel is tried
 * before the generic one, and a copy is the last resort.
 */
#include "Runtime/Meshes/SkinDeformation.h"
#include <cstring>
#include <new>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Geometry/SkinGenericKernels.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Meshes/BlendShapes.h"

namespace
{
constexpr size_t kSkinRecordAlignment = 64;
// Rounds the record size up to a multiple of 64, so the matrices behind it start on a 64-byte
// boundary: a record of 200 bytes would take (200 + 63) & ~63 = 256.
constexpr size_t kRecordBytes =
    (sizeof(SkinMeshInfo) + kSkinRecordAlignment - 1) & ~(kSkinRecordAlignment - 1);
// Far above any mesh's bone or channel count; keeps the block size within 32 bits.
constexpr int32_t kMaxSkinRecordEntries = 1 << 20;

// Keeps the counts the block was allocated with. The two getters below use them rather than the
// record's own boneCount and activeBlendShapeCount, because changing those fields later does not
// move the arrays.
struct SkinRecordLayout
{
    int32_t boneCount;
    int32_t weightCount;
};

// The counts sit right after the record, inside its padding to 64 bytes.
static_assert(kRecordBytes >= sizeof(SkinMeshInfo) + sizeof(SkinRecordLayout));

SkinRecordLayout& LayoutOf(SkinMeshInfo& info)
{
    return *reinterpret_cast<SkinRecordLayout*>(reinterpret_cast<uint8_t*>(&info) + sizeof(SkinMeshInfo));
}

// Copies count vertices between strides (the bytes both strides hold).
void CopyVertices(const void* source, size_t sourceStride, void* destination, size_t destinationStride,
                  size_t count)
{
    if (source == destination && sourceStride == destinationStride)
        return;
    if (sourceStride == destinationStride)
    {
        std::memmove(destination, source, sourceStride * count);
        return;
    }
    // With unequal strides only the leading bytes of a vertex are copied. Going from 40 to 32
    // drops the last 8 bytes of each input vertex; going from 32 to 40 leaves the last 8 bytes of
    // each output vertex untouched.
    const size_t bytes = sourceStride < destinationStride ? sourceStride : destinationStride;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (size_t v = 0; v < count; ++v)
        std::memmove(out + v * destinationStride, in + v * sourceStride, bytes);
}

// A negative kernel index means that no kernel exists for this number of bones per vertex; the
// caller then copies instead of skinning.
bool CanApplyBones(const SkinMeshInfo& info)
{
    return info.boneCount > 0 && info.boneMatrices != nullptr && info.influences != nullptr &&
           GetSkinKernelIndex(info.bonesPerVertex, kSkinPosition) >= 0;
}
} // namespace

SkinMeshInfo* CreateSkinMeshInfo(int32_t boneCount, int32_t activeBlendShapeCount)
{
    SK_REFUSE_IF(boneCount < 0 || activeBlendShapeCount < 0 || boneCount > kMaxSkinRecordEntries ||
                     activeBlendShapeCount > kMaxSkinRecordEntries,
                 nullptr, "Skinning job refused: %d bones and %d blend shapes", boneCount,
                 activeBlendShapeCount);
    const size_t bytes =
        kRecordBytes + size_t(boneCount) * sizeof(Matrix4x4f) + size_t(activeBlendShapeCount) * sizeof(float);
    void* block = SK_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, kSkinRecordAlignment);
    if (block == nullptr)
        return nullptr;
    // Clears the padding as well as the record. The matrices and weights behind it stay
    // uninitialised until the caller fills them.
    std::memset(block, 0, kRecordBytes);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    info->outStride = 0;
    info->normalOffset = 0;
    info->tangentOffset = 0;
    info->destroyAfterDeform = true;
    info->boneCount = boneCount;
    info->activeBlendShapeCount = activeBlendShapeCount;
    LayoutOf(*info) = {boneCount, activeBlendShapeCount};
    uint8_t* tail = static_cast<uint8_t*>(block) + kRecordBytes;
    if (boneCount > 0)
        info->boneMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    // The weights start right after the last matrix, so their position depends on the bone count.
    if (activeBlendShapeCount > 0)
        info->blendShapeWeights = reinterpret_cast<float*>(tail + size_t(boneCount) * sizeof(Matrix4x4f));
    return info;
}

Matrix4x4f* GetSkinMeshInfoMatrices(SkinMeshInfo& info)
{
    return LayoutOf(info).boneCount > 0
               ? reinterpret_cast<Matrix4x4f*>(reinterpret_cast<uint8_t*>(&info) + kRecordBytes)
               : nullptr;
}

float* GetSkinMeshInfoWeights(SkinMeshInfo& info)
{
    const SkinRecordLayout& layout = LayoutOf(info);
    return layout.weightCount > 0
               ? reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(&info) + kRecordBytes +
                                          size_t(layout.boneCount) * sizeof(Matrix4x4f))
               : nullptr;
}

void DestroySkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (!info->boneFence.IsEmpty())
        SyncFence(info->boneFence);
    if (info->meshData != nullptr)
        ThreadSharedObject::Release(info->meshData, kSharedMeshDataLabel);
    // The record was built with placement new, so its destructor is run by hand before the raw
    // block is freed.
    info->~SkinMeshInfo();
    SK_FREE(kMemTempJobAlloc, info);
}

bool SkinMeshSIMD(const SkinMeshInfo& info)
{
    return IsPackedSkinLayout(info) && SkinVertices(info);
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (!info.boneFence.IsEmpty())
        SyncFence(info.boneFence);
    if (info.outVertices == nullptr || info.inVertices == nullptr || info.vertexCount <= 0 ||
        info.inStride <= 0)
        return;
    const size_t count = size_t(info.vertexCount);
    const size_t inStride = size_t(info.inStride);
    const size_t outStride = size_t(info.GetOutStride());
    // The byte count is computed in 64 bits. With a stride of 32 and 100 vertices, a mapping of
    // 3199 bytes is refused and nothing is written.
    if (info.mapped.vertices != nullptr && info.mapped.vertices == info.outVertices &&
        uint64_t(info.mapped.vertexBytes) < uint64_t(outStride) * count)
        return; // the mapped range is smaller than the output; writing it would overrun the buffer
    const bool bones = CanApplyBones(info);
    const bool shapes =
        info.activeBlendShapeCount > 0 && info.blendShapeData != nullptr && info.blendShapeWeights != nullptr;
    if (!shapes)
    {
        bool skinned = false;
        if (bones)
            skinned = SkinMeshSIMD(info) || SkinGeneric(info);
        if (!skinned)
            CopyVertices(info.inVertices, inStride, info.outVertices, outStride, count);
        return;
    }
    // The scratch buffer keeps the input stride, so the kernels and the fallback copy can read it
    // exactly like the original input.
    void* morphed = SK_MALLOC_ALIGNED(kMemTempJobAlloc, inStride * count, 16);
    if (morphed == nullptr)
    {
        CopyVertices(info.inVertices, inStride, info.outVertices, outStride, count);
        return;
    }
    ApplyBlendShapes(info, morphed);
    bool skinned = false;
    if (bones)
    {
        // Only this local copy points at the scratch buffer; the caller's record keeps its own
        // inVertices and does not refer to memory freed below.
        SkinMeshInfo run = info;
        run.inVertices = morphed;
        skinned = SkinMeshSIMD(run) || SkinGeneric(run);
    }
    if (!skinned)
        CopyVertices(morphed, inStride, info.outVertices, outStride, count);
    SK_FREE(kMemTempJobAlloc, morphed);
}

void DeformSkinnedMeshJob(void* data)
{
    SkinMeshInfo* info = static_cast<SkinMeshInfo*>(data);
    if (info == nullptr)
        return;
    if (info->mapped.vertices != nullptr)
        info->outVertices = info->mapped.vertices;
    DeformSkinnedMesh(*info);
    // After this call the record may be gone, so nothing may read it any more.
    if (info->destroyAfterDeform)
        DestroySkinMeshInfo(info);
}
