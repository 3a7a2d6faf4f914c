#pragma once
// The per-mesh vertex transform of dynamic batching: one mesh range is transformed into world space
// and written packed into the batch buffer, with defaults filled in for channels the mesh lacks so
// that every mesh of a batch shares one layout.
//
//   uint8_t* end = TransformVerticesStrided(out, world, count, vertices, 12, -1, stride,
//                                           vertices + 24, stride, 8, 0);
//
// Source: position (3 floats) at byte 0 of each vertex, a normal (3 floats) and a tangent (4
// floats) at the given offsets (-1: absent), all with one stride; optional "extra" bytes (colour,
// texture coordinates) with their own stride, copied through unchanged as whole 4-byte words.
// Output vertex, packed in this order, each part only when present:
//   position  M x (p, 1)
//   normal    N x n; N's third column when the mesh has none and kTransformFillNormal is set
//   colour    0xFFFFFFFF when kTransformWriteColor is set
//   texcoord0 (0, 0) when kTransformWriteTexCoord0 is set
//   extra     extraBytes / 4 words from the extra source (none when it is null)
//   tangent   (N x t.xyz, t.w); (M's first column, 1) when the mesh has none and
//             kTransformFillTangent is set
// N is M's upper-left 3x3, or its inverse transpose with kTransformInverseTranspose. Normals and
// tangents are not renormalised.
//
// TransformVerticesStrided runs a vector kernel of kTransformVertexStreamKernels (VertexKernels.h)
// when the flags are 0, the extra bytes are 23 or fewer, the extra source is null or has the
// source's stride, a present tangent comes with a normal and a present normal directly follows the
// position (offset 12); everything else goes to TransformVerticesGeneric, which handles any layout.
// Both answer the output pointer after the last vertex written.
//
// Thread rules: no state; any thread, on disjoint outputs.
#include <cstddef>
#include <cstdint>

class Matrix4x4f;

enum TransformVerticesFlags : uint32_t
{
    kTransformFillNormal = 1u << 0,
    kTransformWriteColor = 1u << 1,
    kTransformWriteTexCoord0 = 1u << 2,
    kTransformFillTangent = 1u << 3,
    kTransformInverseTranspose = 1u << 4,
};

// Extra bytes at or above this always take the generic path.
constexpr int kTransformVerticesFastExtraLimit = 24;

uint8_t* TransformVerticesStrided(void* output, const Matrix4x4f& matrix, size_t count, const void* source,
                                  int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                                  size_t extraStride, int extraBytes, uint32_t flags);
uint8_t* TransformVerticesGeneric(void* output, const Matrix4x4f& matrix, size_t count, const void* source,
                                  int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                                  size_t extraStride, int extraBytes, uint32_t flags);

// Whether TransformVerticesStrided takes a fast kernel for these arguments.
bool CanTransformVerticesFast(int normalOffset, int tangentOffset, size_t sourceStride, const void* extra,
                              size_t extraStride, int extraBytes, uint32_t flags);
// Bytes one output vertex takes.
size_t GetTransformVerticesOutputSize(bool hasNormal, bool hasTangent, const void* extra, int extraBytes,
                                      uint32_t flags);
