#pragma once
// The hot inner loops of mesh work, as four-wide SSE2 kernels: matrix products for bone palettes,
// vertex streams transformed into world space, sprite vertices expanded, and vertices blended by
// bone weights. Kernels take raw pointers and counts, keep no state, allocate nothing and are safe
// from any thread on disjoint outputs.
//
//   MultiplyMatrixArrayWithBase4x4(&rootInverse, poses, bindposes, palette, boneCount);
//   SkinMeshInfo info = {...};
//   if (!SkinVertices(info))
//       SkinGeneric(info);                         // other layouts (SkinGenericKernels.h)
//
// Matrices are column-major 4x4 floats (Matrix4x4f): a point p is transformed as M x (p, 1), a
// direction d as M x (d, 0); normals and tangents are not renormalised. Pointers need only the
// alignment of their element type (loads and stores are unaligned); bone palettes and influence
// records aligned to 16 bytes load fastest. Every kernel writes each output vertex once and never
// writes past the last output vertex. VertexKernelsReference.h holds the same kernels as scalar
// loops; the two agree within kVertexKernelTolerance.
#include <cstddef>
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"

class GfxBuffer;
class Matrix4x4f;
class SharedMeshData;
struct BlendShapeData;

// Largest difference between a kernel's result and its scalar reference, relative to the
// magnitude of the result (|kernel - reference| <= tolerance x max(1, |reference|)). The kernels
// add the same products in another grouping, so results differ in the last bits only.
constexpr float kVertexKernelTolerance = 1e-5f;

// ---- Matrix products ----
// out = a x b. out may be a or b.
void MultiplyMatrix4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] x b[i] for i < count. out may be a or b.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = base x (a[i] x b[i]): a skinned mesh's palette, root inverse x bone pose x bind pose.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);
void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
// destination = the transpose of source (destination may be source).
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);

// ---- Vertex stream transform ----
// Sources are read with one byte stride from separate streams; the destination is packed:
//   group 0 (kVertexStreamPosition): position (3 floats) -> position', extra bytes;
//   group 1 (kVertexStreamPositionNormal): position and normal (6 consecutive floats) ->
//       position', normal', extra bytes;
//   group 2 (kVertexStreamPositionNormalTangent): group 1 plus a tangent (4 floats) from its own
//       stream -> position', normal', extra bytes, tangent' xyz, the tangent's w unchanged.
// The extra bytes (0, 4, ..., 20: colour, texture coordinates) are copied unchanged from the
// extra-data stream. positionsEnd = positions + count x stride. extra may be null when there are
// no extra bytes, tangents is read by group 2 only.
enum VertexStreamGroup : int
{
    kVertexStreamPosition = 0,
    kVertexStreamPositionNormal = 1,
    kVertexStreamPositionNormalTangent = 2,
    kVertexStreamGroupCount = 3,
};
constexpr int kVertexStreamMaxExtraBytes = 20;
constexpr int kVertexStreamKernelCount = kVertexStreamGroupCount * (kVertexStreamMaxExtraBytes / 4 + 1);

using TransformVertexStreamKernel = void (*)(const void* positions, const void* positionsEnd,
                                             const void* extra, const Matrix4x4f& matrix, void* destination,
                                             size_t stride, const void* tangents);

// The table index of a group and a number of extra bytes (group x 6 + extra bytes / 4), or -1 when
// the table has no kernel for them (extra bytes above 20 or not a multiple of 4, unknown group): the
// caller then uses its general path.
constexpr int GetVertexStreamKernelIndex(int group, int extraBytes)
{
    return group < 0 || group >= kVertexStreamGroupCount || extraBytes < 0 ||
                   extraBytes > kVertexStreamMaxExtraBytes || extraBytes % 4 != 0
               ? -1
               : group * (kVertexStreamMaxExtraBytes / 4 + 1) + extraBytes / 4;
}
// The 18 kernels in table order, and the one for a group and extra bytes (null when none).
extern const TransformVertexStreamKernel kTransformVertexStreamKernels[kVertexStreamKernelCount];
TransformVertexStreamKernel GetTransformVertexStreamKernel(int group, int extraBytes);
// Bytes one vertex takes in the destination.
constexpr size_t GetTransformedVertexSize(int group, int extraBytes)
{
    return size_t(group == kVertexStreamPosition         ? 12
                  : group == kVertexStreamPositionNormal ? 24
                                                         : 40) +
           size_t(extraBytes);
}

// ---- Sprite vertex expansion ----
// Each source vertex is a position (3 floats) and texture coordinates (2 floats), 20 bytes;
// sourceEnd = source + count x 20. color is the vertex colour's four bytes as they lie in memory.
//   ExpandSpriteVertices: position', colour, uv (24 bytes);
//   ExpandSpriteVerticesWithNormal: position', normal, colour, uv (36 bytes), the normal being the
//       negated third column of the matrix;
//   ExpandSpriteVerticesWithNormalTangent: as the previous, then the tangent: the first column of
//       the matrix with w = -1 (52 bytes).
using ExpandSpriteVerticesKernel = void (*)(const void* source, const void* sourceEnd,
                                            const Matrix4x4f& matrix, void* destination, uint32_t color);
void ExpandSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                          void* destination, uint32_t color);
void ExpandSpriteVerticesWithNormal(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                                    void* destination, uint32_t color);
void ExpandSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd,
                                           const Matrix4x4f& matrix, void* destination, uint32_t color);
constexpr size_t kSpriteSourceVertexSize = 20;

// ---- Skinning ----
// Influence records, one per vertex. Bone indices must be below the palette's bone count (the mesh
// checks them when it loads); weights are used as they are.
struct BoneInfluence1
{
    int32_t boneIndex;
};
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
struct BoneInfluence4
{
    float weight[4];
    int32_t boneIndex[4];

    // Stored as "BoneInfluence": "weight[0]" to "weight[3]", then "boneIndex[0]" to "boneIndex[3]".
    static const char* GetTypeString() { return "BoneInfluence"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndices[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]",
                                                "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(boneIndex[i], kIndices[i]);
    }
};

// Source and destination vertex layouts: position (3 floats); position and normal (6 floats);
// position, normal and tangent (10 floats). The destination has the source's layout.
enum SkinVertexLayout : int
{
    kSkinPosition = 0,
    kSkinPositionNormal = 1,
    kSkinPositionNormalTangent = 2,
    kSkinVertexLayoutCount = 3,
};
constexpr size_t GetSkinVertexSize(SkinVertexLayout layout)
{
    return layout == kSkinPosition ? 12 : layout == kSkinPositionNormal ? 24 : 40;
}

// Blends the bone matrices of each vertex (M = sum of weight x bone; one bone: M = bone) and writes
// position' = M x (p, 1), normal' = M x (n, 0), tangent' = (M x (t.xyz, 0), t.w).
// sourceEnd = source + count x GetSkinVertexSize(layout).
using SkinKernel = void (*)(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                            const void* influences, void* destination);
constexpr int kSkinKernelCount = 3 * kSkinVertexLayoutCount;
// The table index for 1, 2 or 4 bones per vertex and a layout (bone slot x 3 + layout), or -1 for
// other bone counts.
constexpr int GetSkinKernelIndex(int bonesPerVertex, SkinVertexLayout layout)
{
    const int slot = bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
    return slot < 0 || layout < 0 || layout >= kSkinVertexLayoutCount
               ? -1
               : slot * kSkinVertexLayoutCount + layout;
}
// The kernel for a bone count and a layout; null when GetSkinKernelIndex has none.
SkinKernel GetSkinKernel(int bonesPerVertex, SkinVertexLayout layout);

// Channel word of a skinning request: the low byte non-zero when normals are present, 256 or more
// when tangents are.
constexpr uint32_t kSkinChannelNormals = 0x1;
constexpr uint32_t kSkinChannelTangents = 0x100;

// One skinning job: the kernel request (bones, influences, input, output, strides, channels,
// palette) and what the deformation around the kernels reads (SkinDeformation.h in Runtime/Meshes:
// blend-shape weights, the bone fence, ownership). The render device fills `mapped` when it maps
// the job's destination; its layout is that of the device's geometry-job output record.
struct SkinMappedOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;
};

struct SkinMeshInfo
{
    SkinMappedOutput mapped;
    int32_t bonesPerVertex = 0;
    const void* inVertices = nullptr;
    const void* influences = nullptr; // BoneInfluence1, 2 or 4 per vertex
    void* outVertices = nullptr;
    int32_t inStride = 0;
    int32_t vertexCount = 0;
    int32_t boneCount = 0; // 0: no bone transform
    const Matrix4x4f* boneMatrices = nullptr;
    uint32_t channels = 0;
    // Output vertex bytes (0: the input stride), and where the normal and the tangent sit inside a
    // vertex (read by the strided kernels and the blend shapes).
    int32_t outStride = 0;
    uint32_t normalOffset = 12;
    uint32_t tangentOffset = 24;
    // Blend shapes: one weight per active channel, in the units of the frames' full weights.
    const float* blendShapeWeights = nullptr;
    int32_t activeBlendShapeCount = 0;
    const BlendShapeData* blendShapeData = nullptr;
    // The job that fills the palette (empty: none), synced before the palette is read or freed.
    JobFence boneFence;
    bool destroyAfterDeform = true;
    bool gpu = false;
    GfxBuffer* gpuSourceBuffer = nullptr;
    // Keeps the input alive while a job reads it (one reference, released by the destruction).
    SharedMeshData* meshData = nullptr;

    bool HasNormals() const { return (channels & 0xFF) != 0; }
    bool HasTangents() const { return channels >= kSkinChannelTangents; }
    int32_t GetOutStride() const { return outStride != 0 ? outStride : inStride; }
};

// Prefetches the palette and the first vertices, then runs the kernel for the request. Answers
// false and writes nothing for what the kernels do not serve: tangents without normals, bone counts
// other than 1, 2 and 4, and a stride that is not the packed size of the layout. The caller then
// skins by other means (SkinGenericKernels.h). The kernels read only inStride: a request whose
// output stride or channel offsets differ from the packed layout belongs to the strided kernels.
bool SkinVertices(const SkinMeshInfo& info);
