/*
 * Skins vertices on the CPU for arbitrary strides and field offsets. SkinGeneric picks the layout
 * from the fields present, gets the kernel for that layout and bone count, checks pointers,
 * strides and offsets, then runs the kernel over the whole range. A kernel blends one matrix per
 * vertex, copies the source vertex across and overwrites the skinned fields. The kernels test none
 * of their input, so code that takes one from GetSkinGenericKernel must meet the same conditions
 * itself.
 */
#include "Runtime/Geometry/SkinGenericKernels.h"
#include "Runtime/Geometry/VertexKernelLoops.h"
#include <cstring>
#include <type_traits>
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// Writes the 16 floats of the weighted sum of the bone matrices to m. Weights are used as stored,
// without normalising: 0.75 and 0.25 give 0.75 * b0 + 0.25 * b1. With a single bone no weight is
// applied and its matrix is copied. Bone indices must lie inside the bones array.
template <int Bones> inline void BlendBones(const Matrix4x4f* bones, const uint8_t* influence, float* m)
{
    if constexpr (Bones == 1)
    {
        BoneInfluence1 record;
        std::memcpy(&record, influence, sizeof(record));
        std::memcpy(m, bones[record.boneIndex].m_Data, 64);
    }
    else
    {
        using Influence = std::conditional_t<Bones == 2, BoneInfluence2, BoneInfluence4>;
        Influence record;
        std::memcpy(&record, influence, sizeof(record));
        const float* b0 = bones[record.boneIndex[0]].m_Data;
        const float w0 = record.weight[0];
        for (int e = 0; e < 16; ++e)
            m[e] = w0 * b0[e];
        for (int k = 1; k < Bones; ++k)
        {
            const float* b = bones[record.boneIndex[k]].m_Data;
            const float w = record.weight[k];
            for (int e = 0; e < 16; ++e)
                m[e] += w * b[e];
        }
    }
}

using VertexKernelLoops::TransformDirection;
using VertexKernelLoops::TransformPoint;

template <int Bones>
constexpr size_t kInfluenceSize = Bones == 1   ? sizeof(BoneInfluence1)
                                  : Bones == 2 ? sizeof(BoneInfluence2)
                                               : sizeof(BoneInfluence4);

template <int Bones, int Layout> void SkinStrided(const SkinStridedRange& range)
{
    const uint8_t* in = static_cast<const uint8_t*>(range.source);
    const uint8_t* influence = static_cast<const uint8_t*>(range.influences);
    uint8_t* out = static_cast<uint8_t*>(range.destination);
    // Fields other than the skinned ones travel with this copy. A source stride of 40 and a
    // destination stride of 48 copy 40 bytes and leave the last 8 of each output vertex as they
    // were.
    const size_t copied =
        range.sourceStride < range.destinationStride ? range.sourceStride : range.destinationStride;
    for (size_t v = 0; v < range.count; ++v)
    {
        float m[16];
        BlendBones<Bones>(range.bones, influence, m);
        float vertex[3], result[3];
        std::memcpy(vertex, in, 12);
        // The input is read whole before the output is written, so in-place runs agree too.
        float normal[3], tangent[4];
        if constexpr (Layout >= kSkinPositionNormal)
            std::memcpy(normal, in + range.normalOffset, 12);
        if constexpr (Layout == kSkinPositionNormalTangent)
            std::memcpy(tangent, in + range.tangentOffset, 16);
        // memcpy must not be given overlapping memory, and in place the bytes are already there.
        if (in != out)
            std::memcpy(out, in, copied);
        TransformPoint(m, vertex, result);
        std::memcpy(out, result, 12);
        if constexpr (Layout >= kSkinPositionNormal)
        {
            TransformDirection(m, normal, result);
            std::memcpy(out + range.normalOffset, result, 12);
        }
        if constexpr (Layout == kSkinPositionNormalTangent)
        {
            TransformDirection(m, tangent, result);
            std::memcpy(out + range.tangentOffset, result, 12);
            // The fourth tangent component is not part of the direction, so it passes through
            // unchanged.
            std::memcpy(out + range.tangentOffset + 12, tangent + 3, 4);
        }
        in += range.sourceStride;
        out += range.destinationStride;
        influence += kInfluenceSize<Bones>;
    }
}

// Rows are 1, 2 and 4 bones, columns the three layouts; the order must match GetSkinKernelIndex.
// Two bones with normals is row 1, column 1, so entry 4.
constexpr SkinStridedKernel kGenericKernels[kSkinKernelCount] = {&SkinStrided<1, kSkinPosition>,
                                                                 &SkinStrided<1, kSkinPositionNormal>,
                                                                 &SkinStrided<1, kSkinPositionNormalTangent>,
                                                                 &SkinStrided<2, kSkinPosition>,
                                                                 &SkinStrided<2, kSkinPositionNormal>,
                                                                 &SkinStrided<2, kSkinPositionNormalTangent>,
                                                                 &SkinStrided<4, kSkinPosition>,
                                                                 &SkinStrided<4, kSkinPositionNormal>,
                                                                 &SkinStrided<4, kSkinPositionNormalTangent>};

// Whether a vertex of `stride` bytes holds the layout's fields at the record's offsets.
bool FieldsFit(SkinVertexLayout layout, uint64_t stride, uint64_t normalOffset, uint64_t tangentOffset)
{
    if (stride < 12)
        return false;
    // A field may end exactly at the stride: normalOffset 12 fits a stride of 24, while 16 does
    // not (28 > 24).
    if (layout >= kSkinPositionNormal && normalOffset + 12 > stride)
        return false;
    return layout != kSkinPositionNormalTangent || tangentOffset + 16 <= stride;
}
} // namespace

SkinStridedKernel GetSkinGenericKernel(int bonesPerVertex, SkinVertexLayout layout)
{
    const int index = GetSkinKernelIndex(bonesPerVertex, layout);
    return index < 0 ? nullptr : kGenericKernels[index];
}

SkinVertexLayout GetSkinGenericLayout(const SkinMeshInfo& info)
{
    // Tangents are skinned only along with normals; without normals they are merely copied like
    // other bytes.
    if (!info.HasNormals())
        return kSkinPosition;
    return info.HasTangents() ? kSkinPositionNormalTangent : kSkinPositionNormal;
}

bool SkinGeneric(const SkinMeshInfo& info)
{
    const SkinVertexLayout layout = GetSkinGenericLayout(info);
    const SkinStridedKernel kernel = GetSkinGenericKernel(info.bonesPerVertex, layout);
    if (kernel == nullptr)
        return false;
    // Tested after the kernel, so an unsupported bone count fails even with no vertices, while an
    // empty mesh succeeds whatever its pointers.
    if (info.vertexCount <= 0)
        return true;
    const int32_t outStride = info.GetOutStride();
    // The strides are signed and must be known positive before the casts: a negative one would
    // become a huge unsigned value and pass FieldsFit.
    if (info.inVertices == nullptr || info.outVertices == nullptr || info.boneMatrices == nullptr ||
        info.influences == nullptr || info.inStride <= 0 || outStride <= 0 ||
        !FieldsFit(layout, uint64_t(info.inStride), info.normalOffset, info.tangentOffset) ||
        !FieldsFit(layout, uint64_t(outStride), info.normalOffset, info.tangentOffset))
        return false;
    SkinStridedRange range;
    range.bones = info.boneMatrices;
    range.influences = info.influences;
    range.source = info.inVertices;
    range.destination = info.outVertices;
    range.sourceStride = size_t(info.inStride);
    range.destinationStride = size_t(outStride);
    range.normalOffset = info.normalOffset;
    range.tangentOffset = info.tangentOffset;
    range.count = size_t(info.vertexCount);
    kernel(range);
    return true;
}

bool IsPackedSkinLayout(const SkinMeshInfo& info)
{
    // GetSkinGenericLayout reduces this case to positions only, so the tests below would not
    // notice the tangents.
    if (info.HasTangents() && !info.HasNormals())
        return false;
    const SkinVertexLayout layout = GetSkinGenericLayout(info);
    const int32_t packed = int32_t(GetSkinVertexSize(layout));
    if (info.inStride != packed || info.GetOutStride() != packed)
        return false;
    if (layout >= kSkinPositionNormal && info.normalOffset != 12)
        return false;
    return layout != kSkinPositionNormalTangent || info.tangentOffset == 24;
}
