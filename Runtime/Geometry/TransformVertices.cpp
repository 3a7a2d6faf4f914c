/*
 * Transforms strided vertices into a packed output stream of position, normal, colour, texture
 * coordinate, extra data and tangent, with absent channels left out or filled with defaults as the
 * flags ask. A request that fits the vector kernels' layout goes to one of them; the rest go to a
 * template instantiated for each combination of channels. Both paths return the address just past
 * the last vertex written, so calls can be chained. The size function has to follow the same
 * channel rules as the writing loop, since callers can use it to size the output.
 */
#include "Runtime/Geometry/TransformVertices.h"
#include <cstring>
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// The flags that make the per-vertex loop write something. The inverse-transpose flag is not among
// them, because it only changes the normal matrix before the loop starts.
constexpr uint32_t kDefaultFillFlags =
    kTransformFillNormal | kTransformWriteColor | kTransformWriteTexCoord0 | kTransformFillTangent;

// Rounds down to whole words, so 10 bytes give 2 words and the last 2 bytes are dropped. A null
// stream or a size of 0 or less gives 0.
int ExtraWords(const void* extra, int extraBytes)
{
    return extra == nullptr || extraBytes <= 0 ? 0 : extraBytes / 4;
}

// Advances the caller's cursor. memcpy is used because the output may not be aligned for floats.
inline void WriteFloats(uint8_t*& out, const float* values, size_t count)
{
    std::memcpy(out, values, count * sizeof(float));
    out += count * sizeof(float);
}

// Written out row by row: the optimisation level the module is built at keeps short loops rolled.
inline void TransformPoint(const float* m, const float* p, float* out)
{
    // The matrix is stored by columns, with the translation in elements 12 to 14. The bottom row
    // is ignored, so there is no perspective divide.
    out[0] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    out[1] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    out[2] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
}

// Also stored by columns, but 3x3: there is no translation, and the result is not normalised.
inline void TransformDirection(const Matrix3x3f& n, const float* d, float* out)
{
    const float* m = n.m_Data;
    out[0] = m[0] * d[0] + m[3] * d[1] + m[6] * d[2];
    out[1] = m[1] * d[0] + m[4] * d[1] + m[7] * d[2];
    out[2] = m[2] * d[0] + m[5] * d[1] + m[8] * d[2];
}

// Copies words 4-byte words; a copy of fixed size per case, so no library call per vertex.
inline void CopyExtraWords(uint8_t*& out, const uint8_t* source, int words)
{
    switch (words)
    {
    // Returns before source is read; a null extra stream takes this path.
    case 0:
        return;
    case 1:
        std::memcpy(out, source, 4);
        break;
    case 2:
        std::memcpy(out, source, 8);
        break;
    case 3:
        std::memcpy(out, source, 12);
        break;
    case 4:
        std::memcpy(out, source, 16);
        break;
    case 5:
        std::memcpy(out, source, 20);
        break;
    default:
        for (int w = 0; w < words; ++w)
            std::memcpy(out + w * 4, source + w * 4, 4);
        break;
    }
    out += size_t(words) * 4;
}

// One generic kernel: channel presence fixed, only the default filling and the extra copy branch per
// vertex.
template <bool Fill, bool HasNormal, bool HasTangent>
uint8_t* TransformGeneric(uint8_t* out, const Matrix4x4f& matrix, const Matrix3x3f& normalMatrix,
                          size_t count, const uint8_t* source, int normalOffset, int tangentOffset,
                          size_t sourceStride, const uint8_t* extra, size_t extraStride, int extraWords,
                          uint32_t flags)
{
    // Local copies: the output bytes may alias anything, so the compiler would reload the
    // matrices after every store.
    float m[16];
    std::memcpy(m, matrix.m_Data, sizeof(m));
    Matrix3x3f n;
    std::memcpy(n.m_Data, normalMatrix.m_Data, sizeof(n.m_Data));
    // The third column is what the normal matrix makes of (0, 0, 1), so a filled normal matches a
    // supplied one pointing along +Z, with any inverse transpose already applied.
    const float filledNormal[3] = {n.m_Data[6], n.m_Data[7], n.m_Data[8]};
    // The first column of the full matrix, which is the transformed X axis, with 1 as the fourth
    // component.
    const float filledTangent[4] = {m[0], m[1], m[2], 1.0f};
    const uint32_t white = 0xFFFFFFFFu;
    const float zeroUV[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* vertex = source + i * sourceStride;
        // Four floats, because the tangent load below fills all of them; positions and normals use
        // three.
        float in[4], result[3];
        std::memcpy(in, vertex, 12);
        TransformPoint(m, in, result);
        WriteFloats(out, result, 3);
        // A channel present in the source wins over its fill flag, so the normal is never written
        // twice.
        if constexpr (HasNormal)
        {
            std::memcpy(in, vertex + normalOffset, 12);
            TransformDirection(n, in, result);
            WriteFloats(out, result, 3);
        }
        else if constexpr (Fill)
        {
            if ((flags & kTransformFillNormal) != 0)
                WriteFloats(out, filledNormal, 3);
        }
        if constexpr (Fill)
        {
            if ((flags & kTransformWriteColor) != 0)
            {
                std::memcpy(out, &white, 4);
                out += 4;
            }
            if ((flags & kTransformWriteTexCoord0) != 0)
                WriteFloats(out, zeroUV, 2);
        }
        CopyExtraWords(out, extra + i * extraStride, extraWords);
        if constexpr (HasTangent)
        {
            std::memcpy(in, vertex + tangentOffset, 16);
            TransformDirection(n, in, result);
            WriteFloats(out, result, 3);
            // The fourth tangent component is copied as it is; only the first three are a
            // direction.
            WriteFloats(out, in + 3, 1);
        }
        else if constexpr (Fill)
        {
            if ((flags & kTransformFillTangent) != 0)
                WriteFloats(out, filledTangent, 4);
        }
    }
    return out;
}

using GenericKernel = uint8_t* (*)(uint8_t*, const Matrix4x4f&, const Matrix3x3f&, size_t, const uint8_t*,
                                   int, int, size_t, const uint8_t*, size_t, int, uint32_t);

// Indexed by fill x 4 + normal x 2 + tangent.
constexpr GenericKernel kGenericKernels[8] = {
    &TransformGeneric<false, false, false>, &TransformGeneric<false, false, true>,
    &TransformGeneric<false, true, false>,  &TransformGeneric<false, true, true>,
    &TransformGeneric<true, false, false>,  &TransformGeneric<true, false, true>,
    &TransformGeneric<true, true, false>,   &TransformGeneric<true, true, true>};
} // namespace

// Every flag rules out the vector path, the inverse transpose included, and so do tangents without
// normals. The extra stream must share the source stride because the kernels advance all streams
// by one stride. The limit on extra bytes has to stay within the sizes the kernel table covers,
// since the lookup result is called directly.
bool CanTransformVerticesFast(int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                              size_t extraStride, int extraBytes, uint32_t flags)
{
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    return flags == 0 && sourceStride != 0 && extraBytes < kTransformVerticesFastExtraLimit &&
           (extra == nullptr || extraStride == sourceStride) && (!hasTangent || hasNormal) &&
           // The vector kernels read the normal right after the position.
           (!hasNormal || normalOffset == 12);
}

// A channel counts once, whether supplied or filled. Position, normal, 10 extra bytes and tangent
// without flags give 12 + 12 + 8 + 16 = 48. A channel added to TransformGeneric has to be added
// here as well.
size_t GetTransformVerticesOutputSize(bool hasNormal, bool hasTangent, const void* extra, int extraBytes,
                                      uint32_t flags)
{
    size_t size = 12;
    if (hasNormal || (flags & kTransformFillNormal) != 0)
        size += 12;
    if ((flags & kTransformWriteColor) != 0)
        size += 4;
    if ((flags & kTransformWriteTexCoord0) != 0)
        size += 8;
    size += size_t(ExtraWords(extra, extraBytes)) * 4;
    if (hasTangent || (flags & kTransformFillTangent) != 0)
        size += 16;
    return size;
}

uint8_t* TransformVerticesGeneric(void* output, const Matrix4x4f& matrix, size_t count, const void* source,
                                  int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                                  size_t extraStride, int extraBytes, uint32_t flags)
{
    Matrix3x3f normalMatrix;
    normalMatrix.FromMatrix4x4(matrix);
    if ((flags & kTransformInverseTranspose) != 0)
        normalMatrix.InvertTranspose();
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    // Must match the order of kGenericKernels: a fill flag with a normal and no tangent gives 4 +
    // 2 + 0 = 6, the entry <true, true, false>.
    const int kernel =
        ((flags & kDefaultFillFlags) != 0 ? 4 : 0) + (hasNormal ? 2 : 0) + (hasTangent ? 1 : 0);
    return kGenericKernels[kernel](static_cast<uint8_t*>(output), matrix, normalMatrix, count,
                                   static_cast<const uint8_t*>(source), normalOffset, tangentOffset,
                                   sourceStride, static_cast<const uint8_t*>(extra), extraStride,
                                   ExtraWords(extra, extraBytes), flags);
}

// Picks the path itself, so callers need not ask CanTransformVerticesFast first.
uint8_t* TransformVerticesStrided(void* output, const Matrix4x4f& matrix, size_t count, const void* source,
                                  int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                                  size_t extraStride, int extraBytes, uint32_t flags)
{
    if (!CanTransformVerticesFast(normalOffset, tangentOffset, sourceStride, extra, extraStride, extraBytes,
                                  flags))
        return TransformVerticesGeneric(output, matrix, count, source, normalOffset, tangentOffset,
                                        sourceStride, extra, extraStride, extraBytes, flags);
    // The check above admits tangents only together with normals, so a tangent alone is enough to
    // select the largest group.
    const int group = tangentOffset >= 0  ? kVertexStreamPositionNormalTangent
                      : normalOffset >= 0 ? kVertexStreamPositionNormal
                                          : kVertexStreamPosition;
    const int extraWords = ExtraWords(extra, extraBytes);
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(output);
    if (count == 0)
        return out;
    // The size passed on is rounded down to whole words, because the table has no kernel for other
    // sizes: 10 extra bytes select the one for 8.
    const TransformVertexStreamKernel kernel = GetTransformVertexStreamKernel(group, extraWords * 4);
    kernel(begin, begin + count * sourceStride, extra, matrix, out, sourceStride,
           tangentOffset >= 0 ? begin + tangentOffset : nullptr);
    // The end is computed from the count, giving the same kind of result as the generic path
    // returns from its cursor.
    return out + count * GetTransformedVertexSize(group, extraWords * 4);
}
