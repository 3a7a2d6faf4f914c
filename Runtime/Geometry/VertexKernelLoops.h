/*
 * Transforms mesh vertices, expands sprites, skins vertices and multiplies matrices in ordinary
 * float arithmetic on column-major matrices. Each vertex kernel copies a vertex into local floats,
 * runs it through the shared point and direction helpers and copies the result out with memcpy, so
 * the vertex buffers need no alignment. Group, shape, bone count and layout are template
 * arguments, which the tables at the end turn into function pointers. Nothing is kept between
 * calls.
 */
#pragma once
// The vertex kernels of VertexKernels.h written as plain loops, one value at a time: the reference
// that the vector kernels are tested against. The functions are templates over a variant tag so
// that one program can hold copies built with different compiler options: the module's scalar
// reference (VertexKernelsReference.h, built without auto-vectorisation) and a benchmark's copy
// built at -O3. Include this header only where such a copy is made; everything else calls
// VertexKernelsReference.h.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace VertexKernelLoops
{
// Columns m[0..2], m[4..6] and m[8..10] are weighted by x, y and z, and m[12..14] is added as the
// translation. The fourth row is ignored, so there is no divide by w. out must not overlap p,
// since out[0] is written before p[0] is read for the next row.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
}

// Leaves out the translation, so moving an object does not alter its normals. The result is not
// renormalised: a matrix that scales by 2 turns a unit vector into one of length 2.
inline void TransformDirection(const float* m, const float* d, float* out)
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * d[0] + m[4 + row] * d[1] + m[8 + row] * d[2];
}

template <class Variant> void MultiplyMatrix4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    // A local product lets out be a or b; writing straight to out would change inputs that later
    // elements still read.
    float product[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            // For column 1, row 2 this adds a[2]*b[4], a[6]*b[5], a[10]*b[6] and a[14]*b[7] into
            // product[6]. The terms are added left to right, whereas the vector kernel adds them
            // in pairs, so the last bits can differ.
            for (int k = 0; k < 4; ++k)
                sum += a->m_Data[k * 4 + row] * b->m_Data[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    std::memcpy(out->m_Data, product, sizeof(product));
}

template <class Variant>
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    // Element i is finished before i + 1 is read, so out may be the same array as a or b, but an
    // out shifted forward against them would overwrite inputs still to come.
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrix4x4<Variant>(a + i, b + i, out + i);
}

template <class Variant>
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The result is base x (a x b). base is read again for each element, so it must not lie
        // inside out.
        Matrix4x4f inner;
        MultiplyMatrix4x4<Variant>(a + i, b + i, &inner);
        MultiplyMatrix4x4<Variant>(base, &inner, out + i);
    }
}

template <class Variant> void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    std::memmove(destination->m_Data, source->m_Data, sizeof(float) * 16);
}

template <class Variant> void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    float transposed[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed[row * 4 + column] = source->m_Data[column * 4 + row];
    std::memcpy(destination->m_Data, transposed, sizeof(transposed));
}

template <class Variant, int Group, int ExtraBytes>
void TransformVertexStream(const void* positions, const void* positionsEnd, const void* extra,
                           const Matrix4x4f& matrix, void* destination, size_t stride, const void* tangents)
{
    const float* m = matrix.m_Data;
    const uint8_t* source = static_cast<const uint8_t*>(positions);
    const uint8_t* end = static_cast<const uint8_t*>(positionsEnd);
    // One stride steps positions, extra and tangents alike. A partial stride at the end is
    // dropped: 100 bytes at stride 32 give 3 vertices. A zero stride, or an end at or before the
    // start, gives none.
    const size_t count = stride > 0 && source < end ? size_t(end - source) / stride : 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t offset = i * stride;
        float vertex[6], result[3];
        // Groups with a normal expect it in the 12 bytes right after the position. For the
        // position group vertex[3..5] stays unset and is not read.
        std::memcpy(vertex, source + offset, Group == kVertexStreamPosition ? 12 : 24);
        TransformPoint(m, vertex, result);
        std::memcpy(out, result, 12);
        out += 12;
        if constexpr (Group != kVertexStreamPosition)
        {
            TransformDirection(m, vertex + 3, result);
            std::memcpy(out, result, 12);
            out += 12;
        }
        // The output is packed whatever the source's stride, in the order position, normal, extra,
        // tangent. The tangent group with 8 extra bytes takes 12 + 12 + 8 + 16 = 48 bytes per
        // vertex.
        if constexpr (ExtraBytes > 0)
        {
            std::memcpy(out, static_cast<const uint8_t*>(extra) + offset, ExtraBytes);
            out += ExtraBytes;
        }
        if constexpr (Group == kVertexStreamPositionNormalTangent)
        {
            float tangent[4];
            std::memcpy(tangent, static_cast<const uint8_t*>(tangents) + offset, 16);
            TransformDirection(m, tangent, result);
            std::memcpy(out, result, 12);
            std::memcpy(out + 12, tangent + 3, 4);
            out += 16;
        }
    }
}

// Shape of the sprite kernels' output: 0 position, colour, uv; 1 adds the normal; 2 adds the
// tangent as well.
template <class Variant, int Shape>
void ExpandSpriteVertices(const void* source, const void* sourceEnd, const Matrix4x4f& matrix,
                          void* destination, uint32_t color)
{
    const float* m = matrix.m_Data;
    // Normal and tangent come from the matrix alone, as the negated third column and the first
    // column with w = -1, so all vertices of the run share them and they carry the matrix's scale.
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (; end - in >= ptrdiff_t(kSpriteSourceVertexSize); in += kSpriteSourceVertexSize)
    {
        float vertex[5], position[3];
        std::memcpy(vertex, in, sizeof(vertex));
        TransformPoint(m, vertex, position);
        std::memcpy(out, position, 12);
        out += 12;
        if constexpr (Shape >= 1)
        {
            std::memcpy(out, normal, 12);
            out += 12;
        }
        // The colour goes before the uv held in vertex[3] and vertex[4]. Output vertices take 24,
        // 36 or 52 bytes for shapes 0, 1 and 2.
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, vertex + 3, 8);
        out += 12;
        if constexpr (Shape >= 2)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
}

template <class Variant, int Bones, int Layout>
void SkinVertices(const Matrix4x4f* bones, const void* source, const void* sourceEnd, const void* influences,
                  void* destination)
{
    constexpr size_t kVertexSize = GetSkinVertexSize(SkinVertexLayout(Layout));
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const size_t count = in < end ? size_t(end - in) / kVertexSize : 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < count; ++i, in += kVertexSize, out += kVertexSize)
    {
        float blended[16];
        if constexpr (Bones == 1)
        {
            const BoneInfluence1& influence = static_cast<const BoneInfluence1*>(influences)[i];
            std::memcpy(blended, bones[influence.boneIndex].m_Data, sizeof(blended));
        }
        else
        {
            using Influence = std::conditional_t<Bones == 2, BoneInfluence2, BoneInfluence4>;
            const Influence& influence = static_cast<const Influence*>(influences)[i];
            // Blends the matrices element by element so that each vertex is transformed once.
            // Weights are not normalised: 0.75 and 0.25 on elements 4 and 8 give 3 + 2 = 5, and
            // weights summing below 1 shrink the result.
            for (int e = 0; e < 16; ++e)
            {
                float sum = 0.0f;
                for (int k = 0; k < Bones; ++k)
                    sum += influence.weight[k] * bones[influence.boneIndex[k]].m_Data[e];
                blended[e] = sum;
            }
        }
        float vertex[10], result[10];
        std::memcpy(vertex, in, kVertexSize);
        TransformPoint(blended, vertex, result);
        // Relies on the layouts being numbered so that each one contains those before it.
        if constexpr (Layout >= kSkinPositionNormal)
            TransformDirection(blended, vertex + 3, result + 3);
        if constexpr (Layout == kSkinPositionNormalTangent)
        {
            TransformDirection(blended, vertex + 6, result + 6);
            result[9] = vertex[9];
        }
        std::memcpy(out, result, kVertexSize);
    }
}

// The copy's kernels in the tables' order (VertexKernels.h): stream kernels by group x 6 +
// extra / 4, sprite kernels by shape, skinning kernels by bone slot x 3 + layout.
template <class Variant, int Group>
constexpr TransformVertexStreamKernel kStreamKernelRow[6] = {
    &TransformVertexStream<Variant, Group, 0>,  &TransformVertexStream<Variant, Group, 4>,
    &TransformVertexStream<Variant, Group, 8>,  &TransformVertexStream<Variant, Group, 12>,
    &TransformVertexStream<Variant, Group, 16>, &TransformVertexStream<Variant, Group, 20>};

template <class Variant> TransformVertexStreamKernel StreamKernel(int group, int extraBytes)
{
    const int index = GetVertexStreamKernelIndex(group, extraBytes);
    if (index < 0)
        return nullptr;
    // The rows must stand in group order, because index / 6 picks the row: group 1 with 8 extra
    // bytes has index 1 x 6 + 2 = 8, which selects rows[1][2].
    const TransformVertexStreamKernel* const rows[] = {
        kStreamKernelRow<Variant, kVertexStreamPosition>,
        kStreamKernelRow<Variant, kVertexStreamPositionNormal>,
        kStreamKernelRow<Variant, kVertexStreamPositionNormalTangent>};
    return rows[index / 6][index % 6];
}

template <class Variant>
constexpr ExpandSpriteVerticesKernel kSpriteKernels[3] = {
    &ExpandSpriteVertices<Variant, 0>, &ExpandSpriteVertices<Variant, 1>, &ExpandSpriteVertices<Variant, 2>};

// Bone counts 1, 2 and 4 take slots 0, 1 and 2, so four bones with position and normal are entry 2
// x 3 + 1 = 7.
template <class Variant>
constexpr SkinKernel kSkinKernels[kSkinKernelCount] = {&SkinVertices<Variant, 1, kSkinPosition>,
                                                       &SkinVertices<Variant, 1, kSkinPositionNormal>,
                                                       &SkinVertices<Variant, 1, kSkinPositionNormalTangent>,
                                                       &SkinVertices<Variant, 2, kSkinPosition>,
                                                       &SkinVertices<Variant, 2, kSkinPositionNormal>,
                                                       &SkinVertices<Variant, 2, kSkinPositionNormalTangent>,
                                                       &SkinVertices<Variant, 4, kSkinPosition>,
                                                       &SkinVertices<Variant, 4, kSkinPositionNormal>,
                                                       &SkinVertices<Variant, 4, kSkinPositionNormalTangent>};
} // namespace VertexKernelLoops
