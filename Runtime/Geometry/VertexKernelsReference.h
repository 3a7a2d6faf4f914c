#pragma once
// The scalar reference of the vertex kernels (VertexKernels.h): the same contracts, computed one
// value at a time by plain loops built without auto-vectorisation. Tests compare the kernels with
// it; benchmarks measure the kernels against it.
#include "Runtime/Geometry/VertexKernels.h"

namespace VertexKernelsReference
{
void MultiplyMatrix4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count);
void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination);
TransformVertexStreamKernel GetTransformVertexStreamKernel(int group, int extraBytes);
// Shape 0: ExpandSpriteVertices, 1: ...WithNormal, 2: ...WithNormalTangent.
ExpandSpriteVerticesKernel GetExpandSpriteVerticesKernel(int shape);
SkinKernel GetSkinKernel(int bonesPerVertex, SkinVertexLayout layout);
} // namespace VertexKernelsReference
