/*
 * Runs the vertex and matrix kernels four floats at a time, holding a matrix as four column
 * registers and forming each product as a weighted sum of columns. The stream and skinning
 * templates are instantiated once per input shape and placed in constant tables, which the getters
 * index. Their loops take all vertices but the last and finish that one in a separate call, which
 * is why an empty run must return early. SkinVertices checks a mesh description, picks the kernel,
 * prefetches and runs it. No mutable state is shared between calls.
 */
#include "Runtime/Geometry/VertexKernels.h"
#include <emmintrin.h>
#include <cstring>
#include <type_traits>
#include "Runtime/Math/Matrix4x4f.h"

// Every x86-64 processor has SSE2; the kernels use nothing newer, so one build serves all.
//
// Vertices are three floats, vectors four: inside a loop a vertex is read and written with 16-byte
// accesses whose fourth lane runs into the next field or vertex (and is overwritten by the store
// that follows), and the last vertex of a run is read and written with exact 12-byte accesses so
// nothing outside the caller's buffers is touched. Kernels that never reach past a vertex use the
// wide form throughout.
namespace
{
// A column-major matrix with one column per register, so each lane is a row.
struct Columns
{
    __m128 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

template <int Lane> inline __m128 Splat(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// Lane 3 of p is not used, so callers may pass whatever a wide load brought in; lane 3 of the
// result is no part of the point and must be overwritten or dropped. The terms are added in pairs,
// unlike in the left-to-right loops: 1e8, 0, -1e8 and 1 give 0 here and 1 there.
inline __m128 TransformPoint(const Columns& m, __m128 p)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, Splat<0>(p)), _mm_mul_ps(m.c1, Splat<1>(p)));
    return _mm_add_ps(r, _mm_add_ps(_mm_mul_ps(m.c2, Splat<2>(p)), m.c3));
}

// c3 is not read, so translation has no effect, and the length is not restored to 1.
inline __m128 TransformDirection(const Columns& m, __m128 d)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, Splat<0>(d)), _mm_mul_ps(m.c1, Splat<1>(d)));
    return _mm_add_ps(r, _mm_mul_ps(m.c2, Splat<2>(d)));
}

// Three floats; the fourth lane is the following float (Wide) or zero (exact).
template <bool Wide> inline __m128 Load3(const void* p)
{
    if constexpr (Wide)
        return _mm_loadu_ps(static_cast<const float*>(p));
    // Reads 8 bytes, then 4: movelh puts z and the zero beside it above x and y, so no byte past
    // the twelfth is read.
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
    return _mm_movelh_ps(xy, _mm_load_ss(static_cast<const float*>(p) + 2));
}

// Three floats; Wide also writes the fourth lane into the four bytes that follow.
template <bool Wide> inline void Store3(void* p, __m128 v)
{
    if constexpr (Wide)
    {
        _mm_storeu_ps(static_cast<float*>(p), v);
    }
    else
    {
        _mm_storel_epi64(static_cast<__m128i*>(p), _mm_castps_si128(v));
        _mm_store_ss(static_cast<float*>(p) + 2, _mm_movehl_ps(v, v));
    }
}

// (xyz of v, w of w).
inline __m128 WithW(__m128 v, __m128 w)
{
    // With v = (1, 2, 3, 9) and w = (5, 6, 7, -1), zw is (3, 7, 9, -1); the shuffle takes lanes 0
    // and 1 of v and lanes 0 and 3 of zw, giving (1, 2, 3, -1).
    const __m128 zw = _mm_unpackhi_ps(v, w); // v.z, w.z, v.w, w.w
    return _mm_shuffle_ps(v, zw, _MM_SHUFFLE(3, 0, 1, 0));
}

template <size_t Bytes> inline void CopyBytes(void* destination, const void* source)
{
    // Zero bytes skip memcpy, because the source pointer is null in kernels without extra data.
    if constexpr (Bytes > 0)
        std::memcpy(destination, source, Bytes);
}

// Column j of a x b: a's columns weighted by column j of b.
inline __m128 CombineColumns(const Columns& m, __m128 v)
{
    // Unlike in TransformPoint, lane 3 of v weights the fourth column instead of counting as 1,
    // which a full 4 x 4 product needs.
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, Splat<0>(v)), _mm_mul_ps(m.c1, Splat<1>(v)));
    return _mm_add_ps(r, _mm_add_ps(_mm_mul_ps(m.c2, Splat<2>(v)), _mm_mul_ps(m.c3, Splat<3>(v))));
}

inline void MultiplyColumns(const float* a, const float* b, float* out)
{
    // a and b are read whole before out is written: out may be a or b.
    const Columns left = LoadColumns(a);
    const Columns right = LoadColumns(b);
    _mm_storeu_ps(out, CombineColumns(left, right.c0));
    _mm_storeu_ps(out + 4, CombineColumns(left, right.c1));
    _mm_storeu_ps(out + 8, CombineColumns(left, right.c2));
    _mm_storeu_ps(out + 12, CombineColumns(left, right.c3));
}

// ---- Vertex streams ----

template <int Group, int ExtraBytes, bool Wide>
inline uint8_t* TransformStreamVertex(const Columns& m, const uint8_t* position, const uint8_t* extra,
                                      const uint8_t* tangent, uint8_t* out)
{
    if constexpr (Group == kVertexStreamPosition)
    {
        // Extra data is at least 4 bytes when present, so the fourth lane lands on it and
        // CopyBytes overwrites it afterwards. That allows the wide store even for the last vertex;
        // without extra data it would run past the output.
        Store3<Wide || (ExtraBytes > 0)>(out, TransformPoint(m, Load3<Wide>(position)));
        out += 12;
    }
    else
    {
        // The position's fourth lane is the normal's x; the normal's runs past the 24 bytes.
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(position));
        const __m128 n = Load3<Wide>(position + 12);
        // Must come before the normal's store, because its fourth lane falls on the normal's x at
        // out + 12.
        _mm_storeu_ps(reinterpret_cast<float*>(out), TransformPoint(m, p));
        // Bytes 24 to 27, behind the normal, belong to the extra data or the tangent, both written
        // later in this call. Only the kernel that ends with the normal needs the exact store for
        // its last vertex.
        constexpr bool kRoomAfterNormal = ExtraBytes > 0 || Group == kVertexStreamPositionNormalTangent;
        Store3<Wide || kRoomAfterNormal>(out + 12, TransformDirection(m, n));
        out += 24;
    }
    CopyBytes<ExtraBytes>(out, extra);
    out += ExtraBytes;
    if constexpr (Group == kVertexStreamPositionNormalTangent)
    {
        const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(tangent));
        _mm_storeu_ps(reinterpret_cast<float*>(out), WithW(TransformDirection(m, t), t));
        out += 16;
    }
    return out;
}

template <int Group, int ExtraBytes>
void TransformStream(const void* positions, const void* positionsEnd, const void* extra,
                     const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangents)
{
    const uint8_t* position = static_cast<const uint8_t*>(positions);
    const uint8_t* end = static_cast<const uint8_t*>(positionsEnd);
    const size_t count = stride > 0 && position < end ? size_t(end - position) / stride : 0;
    // Without this return, count - 1 would wrap and the final call below would process a vertex
    // that does not exist.
    if (count == 0)
        return;
    const Columns m = LoadColumns(matrix.m_Data);
    // Only the streams the kernel reads advance: the others may be null.
    const uint8_t* extraData = ExtraBytes > 0 ? static_cast<const uint8_t*>(extra) : nullptr;
    const uint8_t* tangent =
        Group == kVertexStreamPositionNormalTangent ? static_cast<const uint8_t*>(tangents) : nullptr;
    const size_t extraStep = ExtraBytes > 0 ? stride : 0;
    const size_t tangentStep = Group == kVertexStreamPositionNormalTangent ? stride : 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    // With 3 vertices at stride 32, last is position + 64: the loop handles offsets 0 and 32, the
    // final call offset 64.
    const uint8_t* last = position + (count - 1) * stride;
    // A wide store can spill into the next output vertex before the next source vertex is read, so
    // the destination must not overlap the inputs. Going upwards lets each vertex overwrite the
    // spill of the one before.
    for (; position < last; position += stride)
    {
        out = TransformStreamVertex<Group, ExtraBytes, true>(m, position, extraData, tangent, out);
        extraData += extraStep;
        tangent += tangentStep;
    }
    TransformStreamVertex<Group, ExtraBytes, false>(m, position, extraData, tangent, out);
}

// ---- Sprites ----

template <int Shape>
void ExpandSprites(const void* source, const void* sourceEnd, const Matrix4x4f& matrix, void* destination,
                   uint32_t color)
{
    const Columns m = LoadColumns(matrix.m_Data);
    // Subtracting from zero leaves a +0 component as +0, where the loops' negation gives -0; the
    // two compare equal but their bytes differ.
    const __m128 normal = _mm_sub_ps(_mm_setzero_ps(), m.c2);
    const __m128 tangent = WithW(m.c0, _mm_set1_ps(-1.0f));
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    uint8_t* out = static_cast<uint8_t*>(destination);
    // A source vertex is 20 bytes, so its 16-byte position read stays inside it; every output
    // field is followed by another, so the wide stores stay inside the output vertex.
    for (; end - in >= ptrdiff_t(kSpriteSourceVertexSize); in += kSpriteSourceVertexSize)
    {
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        const __m128i uv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 12));
        // The fields must be written in ascending order, since the position's fourth lane lands on
        // the normal or colour behind it and is only then overwritten.
        _mm_storeu_ps(reinterpret_cast<float*>(out), TransformPoint(m, p));
        out += 12;
        if constexpr (Shape >= 1)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(out), normal);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4), uv);
        out += 12;
        if constexpr (Shape >= 2)
        {
            _mm_storeu_ps(reinterpret_cast<float*>(out), tangent);
            out += 16;
        }
    }
}

// ---- Skinning ----

template <int Bones> inline Columns BlendBones(const Matrix4x4f* bones, const uint8_t* influence)
{
    if constexpr (Bones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        return LoadColumns(bones[index].m_Data);
    }
    else
    {
        using Influence = std::conditional_t<Bones == 2, BoneInfluence2, BoneInfluence4>;
        Influence record;
        std::memcpy(&record, influence, sizeof(record));
        const __m128 weights = _mm_loadu_ps(record.weight); // lanes past Bones are indices, unused
        // The first bone starts the sum and the others are added in record order. Weights are used
        // as stored, without dividing by their total: two bones that both translate by 8, weighted
        // 0.5 and 0.25, yield 6.
        Columns sum;
        {
            const float* b = bones[record.boneIndex[0]].m_Data;
            const __m128 w = Splat<0>(weights);
            sum = {_mm_mul_ps(_mm_loadu_ps(b), w), _mm_mul_ps(_mm_loadu_ps(b + 4), w),
                   _mm_mul_ps(_mm_loadu_ps(b + 8), w), _mm_mul_ps(_mm_loadu_ps(b + 12), w)};
        }
        auto add = [&](const float* b, __m128 w)
        {
            sum.c0 = _mm_add_ps(sum.c0, _mm_mul_ps(_mm_loadu_ps(b), w));
            sum.c1 = _mm_add_ps(sum.c1, _mm_mul_ps(_mm_loadu_ps(b + 4), w));
            sum.c2 = _mm_add_ps(sum.c2, _mm_mul_ps(_mm_loadu_ps(b + 8), w));
            sum.c3 = _mm_add_ps(sum.c3, _mm_mul_ps(_mm_loadu_ps(b + 12), w));
        };
        add(bones[record.boneIndex[1]].m_Data, Splat<1>(weights));
        if constexpr (Bones == 4)
        {
            add(bones[record.boneIndex[2]].m_Data, Splat<2>(weights));
            add(bones[record.boneIndex[3]].m_Data, Splat<3>(weights));
        }
        return sum;
    }
}

// Wide matters only to the first two layouts, which end in a three-float field, so a 16-byte
// access to it passes the end of the vertex.
template <int Layout, bool Wide> inline void SkinVertex(const Columns& m, const uint8_t* in, uint8_t* out)
{
    if constexpr (Layout == kSkinPosition)
    {
        Store3<Wide>(out, TransformPoint(m, Load3<Wide>(in)));
    }
    else if constexpr (Layout == kSkinPositionNormal)
    {
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        const __m128 n = Load3<Wide>(in + 12);
        _mm_storeu_ps(reinterpret_cast<float*>(out), TransformPoint(m, p));
        Store3<Wide>(out + 12, TransformDirection(m, n));
    }
    else
    {
        // 40 bytes: the three 16-byte reads and writes at 0, 12 and 24 stay inside the vertex.
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        const __m128 n = _mm_loadu_ps(reinterpret_cast<const float*>(in + 12));
        const __m128 t = _mm_loadu_ps(reinterpret_cast<const float*>(in + 24));
        _mm_storeu_ps(reinterpret_cast<float*>(out), TransformPoint(m, p));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 12), TransformDirection(m, n));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 24), WithW(TransformDirection(m, t), t));
    }
}

template <int Bones>
constexpr size_t kInfluenceSize = Bones == 1   ? sizeof(BoneInfluence1)
                                  : Bones == 2 ? sizeof(BoneInfluence2)
                                               : sizeof(BoneInfluence4);

// Weights come before indices in the record, so the first index lies at byte 8 for two bones and
// byte 16 for four; a single-bone record starts with it. The address is used only for prefetching.
template <int Bones> inline const Matrix4x4f* FirstBone(const Matrix4x4f* bones, const uint8_t* influence)
{
    int32_t index;
    std::memcpy(&index, influence + (Bones == 1 ? 0 : Bones * sizeof(float)), 4);
    return bones + index;
}

// Counted in bytes, not vertices: about 21 vertices of 12 bytes or 6 of 40. It may point past the
// end of the source, as a prefetch does not fault.
constexpr size_t kPrefetchAhead = 256;

template <int Bones, int Layout>
void Skin(const Matrix4x4f* bones, const void* source, const void* sourceEnd, const void* influences,
          void* destination)
{
    constexpr size_t kVertexSize = GetSkinVertexSize(SkinVertexLayout(Layout));
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const size_t count = in < end ? size_t(end - in) / kVertexSize : 0;
    if (count == 0)
        return;
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* last = in + (count - 1) * kVertexSize;
    // Source and destination advance by the same vertex size. In the two shorter layouts a wide
    // store changes the first float of the next output vertex, so skinning in place would corrupt
    // the next input.
    for (; in < last; in += kVertexSize, out += kVertexSize, influence += kInfluenceSize<Bones>)
    {
        // The next vertex exists, so its influence record may be read to fetch its first bone early.
        _mm_prefetch(reinterpret_cast<const char*>(in + kPrefetchAhead), _MM_HINT_T0);
        _mm_prefetch(
            reinterpret_cast<const char*>(FirstBone<Bones>(bones, influence + kInfluenceSize<Bones>)),
            _MM_HINT_T0);
        SkinVertex<Layout, true>(BlendBones<Bones>(bones, influence), in, out);
    }
    SkinVertex<Layout, false>(BlendBones<Bones>(bones, influence), in, out);
}

template <int Group>
constexpr TransformVertexStreamKernel kStreamRow[6] = {
    &TransformStream<Group, 0>,  &TransformStream<Group, 4>,  &TransformStream<Group, 8>,
    &TransformStream<Group, 12>, &TransformStream<Group, 16>, &TransformStream<Group, 20>};

// GetSkinKernelIndex must agree with this order, rows by bone count and columns by layout: two
// bones with tangents are entry 1 x 3 + 2 = 5.
constexpr SkinKernel kSkinKernels[kSkinKernelCount] = {
    &Skin<1, kSkinPosition>, &Skin<1, kSkinPositionNormal>, &Skin<1, kSkinPositionNormalTangent>,
    &Skin<2, kSkinPosition>, &Skin<2, kSkinPositionNormal>, &Skin<2, kSkinPositionNormalTangent>,
    &Skin<4, kSkinPosition>, &Skin<4, kSkinPositionNormal>, &Skin<4, kSkinPositionNormalTangent>};

// Touches [begin, begin + bytes) in 32-byte steps.
inline void PrefetchRange(const void* begin, size_t bytes)
{
    // The number of steps rounds up: 100 bytes touch offsets 0, 32, 64 and 96, while 0 bytes touch
    // nothing.
    const char* p = static_cast<const char*>(begin);
    for (size_t offset = 0; offset < bytes; offset += 32)
        _mm_prefetch(p + offset, _MM_HINT_T0);
}

// These caps bound the prefetch before a run; 4096 bytes hold 64 matrices of 16 floats. The loop's
// own vertex prefetch begins 256 bytes ahead, so only this one covers the opening bytes.
constexpr size_t kMaxPrefetchedPaletteBytes = 4096;
constexpr size_t kMaxPrefetchedVertexBytes = 512;
} // namespace

// The tangent group with 4 extra bytes is entry 2 x 6 + 1 = 13.
const TransformVertexStreamKernel kTransformVertexStreamKernels[kVertexStreamKernelCount] = {
    kStreamRow<0>[0], kStreamRow<0>[1], kStreamRow<0>[2], kStreamRow<0>[3], kStreamRow<0>[4],
    kStreamRow<0>[5], kStreamRow<1>[0], kStreamRow<1>[1], kStreamRow<1>[2], kStreamRow<1>[3],
    kStreamRow<1>[4], kStreamRow<1>[5], kStreamRow<2>[0], kStreamRow<2>[1], kStreamRow<2>[2],
    kStreamRow<2>[3], kStreamRow<2>[4], kStreamRow<2>[5]};

void MultiplyMatrix4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    MultiplyColumns(a->m_Data, b->m_Data, out->m_Data);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyColumns(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    // Loaded once, before any store, so the results stay the same even if out covers base.
    const Columns left = LoadColumns(base->m_Data);
    for (size_t i = 0; i < count; ++i)
    {
        const Columns inner = LoadColumns(a[i].m_Data);
        const Columns right = LoadColumns(b[i].m_Data);
        // The whole of a x b stays in registers until base has been applied, so out may also be a
        // or b.
        const Columns product = {CombineColumns(inner, right.c0), CombineColumns(inner, right.c1),
                                 CombineColumns(inner, right.c2), CombineColumns(inner, right.c3)};
        float* o = out[i].m_Data;
        _mm_storeu_ps(o, CombineColumns(left, product.c0));
        _mm_storeu_ps(o + 4, CombineColumns(left, product.c1));
        _mm_storeu_ps(o + 8, CombineColumns(left, product.c2));
        _mm_storeu_ps(o + 12, CombineColumns(left, product.c3));
    }
}

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    const Columns m = LoadColumns(source->m_Data);
    float* o = destination->m_Data;
    _mm_storeu_ps(o, m.c0);
    _mm_storeu_ps(o + 4, m.c1);
    _mm_storeu_ps(o + 8, m.c2);
    _mm_storeu_ps(o + 12, m.c3);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    Columns m = LoadColumns(source->m_Data);
    // The macro rewrites the four registers in place, and nothing is stored until all are loaded,
    // so source and destination may be the same matrix.
    _MM_TRANSPOSE4_PS(m.c0, m.c1, m.c2, m.c3);
    float* o = destination->m_Data;
    _mm_storeu_ps(o, m.c0);
    _mm_storeu_ps(o + 4, m.c1);
    _mm_storeu_ps(o + 8, m.c2);
    _mm_storeu_ps(o + 12, m.c3);
}

TransformVertexStreamKernel GetTransformVertexStreamKernel(int group, int extraBytes)
{
    const int index = GetVertexStreamKernelIndex(group, extraBytes);
    // Null stands for a group or extra size without a kernel, so callers must test the result
    // before calling it.
    return index < 0 ? nullptr : kTransformVertexStreamKernels[index];
}

void ExpandSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                          void* destination, uint32_t color)
{
    ExpandSprites<0>(source, sourceEnd, matrix, destination, color);
}

void ExpandSpriteVerticesWithNormal(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                                    void* destination, uint32_t color)
{
    // Writes 36 bytes per vertex, with the normal between position and colour.
    ExpandSprites<1>(source, sourceEnd, matrix, destination, color);
}

void ExpandSpriteVerticesWithNormalTangent(const void* source, const void* sourceEnd,
                                           const Matrix4x4f& matrix, void* destination, uint32_t color)
{
    // Writes 52 bytes per vertex, with the tangent after the uv.
    ExpandSprites<2>(source, sourceEnd, matrix, destination, color);
}

SkinKernel GetSkinKernel(int bonesPerVertex, SkinVertexLayout layout)
{
    const int index = GetSkinKernelIndex(bonesPerVertex, layout);
    return index < 0 ? nullptr : kSkinKernels[index];
}

// Returns false, with nothing written, when no kernel fits the description; an acceptable
// description with no vertices returns true.
bool SkinVertices(const SkinMeshInfo& info)
{
    // Any bit of the low byte asks for normals, while tangents are recognised by the size of the
    // whole value.
    const bool normals = (info.channels & 0xFF) != 0;
    const bool tangents = info.channels >= kSkinChannelTangents;
    if (tangents && !normals)
        return false;
    const SkinVertexLayout layout = tangents  ? kSkinPositionNormalTangent
                                    : normals ? kSkinPositionNormal
                                              : kSkinPosition;
    const SkinKernel kernel = GetSkinKernel(info.bonesPerVertex, layout);
    // A stride other than the packed vertex size would make the kernel step through the wrong bytes.
    if (kernel == nullptr || info.inStride != int32_t(GetSkinVertexSize(layout)))
        return false;
    // Tested after the checks, so an empty mesh with a wrong stride still returns false.
    if (info.vertexCount <= 0)
        return true;

    const size_t stride = size_t(info.inStride);
    // A negative count becomes 0 before the cast, which would otherwise make it a huge size.
    // boneCount limits only this prefetch: the kernel does not compare indices with it, so each
    // index must lie inside the palette.
    const size_t paletteBytes = size_t(info.boneCount > 0 ? info.boneCount : 0) * sizeof(Matrix4x4f);
    PrefetchRange(info.boneMatrices,
                  paletteBytes < kMaxPrefetchedPaletteBytes ? paletteBytes : kMaxPrefetchedPaletteBytes);
    // Leaves out the last vertex: 5 vertices of 24 bytes give 96 bytes, and a single vertex gives
    // none.
    const size_t vertexBytes = size_t(info.vertexCount - 1) * stride;
    PrefetchRange(info.inVertices,
                  vertexBytes < kMaxPrefetchedVertexBytes ? vertexBytes : kMaxPrefetchedVertexBytes);

    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    // The end lies a whole number of strides from the start, so the kernel's division returns
    // exactly vertexCount.
    kernel(info.boneMatrices, in, in + size_t(info.vertexCount) * stride, info.influences, info.outVertices);
    return true;
}
