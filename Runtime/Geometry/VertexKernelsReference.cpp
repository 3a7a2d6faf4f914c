/*
 * Instantiates the loop templates of VertexKernelLoops with a scalar tag behind the signatures of
 * VertexKernels.h. The matrix functions forward their arguments unchanged, while the getters hand
 * out function pointers; the sprite and skin getters answer null for a request outside their
 * tables.
 */
#include "Runtime/Geometry/VertexKernelsReference.h"
#include "Runtime/Geometry/VertexKernelLoops.h"

namespace VertexKernelsReference
{
namespace
{
// An empty tag that selects the template instantiations. Its unnamed namespace gives them internal
// linkage, so the linker cannot merge them with instantiations from another source file.
struct ScalarReference
{
};
} // namespace

void MultiplyMatrix4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    VertexKernelLoops::MultiplyMatrix4x4<ScalarReference>(a, b, out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    VertexKernelLoops::MultiplyMatrixArray4x4<ScalarReference>(a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    VertexKernelLoops::MultiplyMatrixArrayWithBase4x4<ScalarReference>(base, a, b, out, count);
}

void CopyMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    VertexKernelLoops::CopyMatrix4x4<ScalarReference>(source, destination);
}

void TransposeMatrix4x4(const Matrix4x4f* source, Matrix4x4f* destination)
{
    VertexKernelLoops::TransposeMatrix4x4<ScalarReference>(source, destination);
}

TransformVertexStreamKernel GetTransformVertexStreamKernel(int group, int extraBytes)
{
    return VertexKernelLoops::StreamKernel<ScalarReference>(group, extraBytes);
}

ExpandSpriteVerticesKernel GetExpandSpriteVerticesKernel(int shape)
{
    return shape >= 0 && shape < 3 ? VertexKernelLoops::kSpriteKernels<ScalarReference>[shape] : nullptr;
}

SkinKernel GetSkinKernel(int bonesPerVertex, SkinVertexLayout layout)
{
    const int index = GetSkinKernelIndex(bonesPerVertex, layout);
    // Four bones with layout 1 give 2 x 3 + 1 = 7; three bones give -1, which must not reach the
    // table.
    return index < 0 ? nullptr : VertexKernelLoops::kSkinKernels<ScalarReference>[index];
}
} // namespace VertexKernelsReference
