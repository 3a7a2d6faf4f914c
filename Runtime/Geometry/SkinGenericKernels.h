#pragma once
// The strided skinning kernels: the same arithmetic as the packed kernels of VertexKernels.h, for
// any vertex layout. Each input vertex lies inStride bytes after the previous one and each output
// vertex GetOutStride() bytes; the position is at byte 0, the normal at normalOffset and the
// tangent at tangentOffset of both. Every kernel first copies the input vertex's bytes (up to the
// smaller stride) to the output vertex, then writes the skinned fields over them, so bytes between
// the fields keep the input's values. Loads and stores are exactly the fields' sizes: no kernel
// touches a byte past the last vertex of its input or output.
//
//   if (!SkinVertices(info))      // packed layouts only
//       SkinGeneric(info);
//
// Kernels keep no state and are safe from any thread on disjoint outputs.
#include "Runtime/Geometry/VertexKernels.h"

// One strided run of vertices.
struct SkinStridedRange
{
    const Matrix4x4f* bones = nullptr;
    const void* influences = nullptr; // one record per vertex, for the kernel's bone count
    const void* source = nullptr;
    void* destination = nullptr;
    size_t sourceStride = 0;
    size_t destinationStride = 0;
    size_t normalOffset = 12;
    size_t tangentOffset = 24;
    size_t count = 0;
};

using SkinStridedKernel = void (*)(const SkinStridedRange& range);

// The kernel for 1, 2 or 4 bones per vertex and a layout (the table of GetSkinKernelIndex); null
// for other bone counts.
SkinStridedKernel GetSkinGenericKernel(int bonesPerVertex, SkinVertexLayout layout);

// The layout the generic kernels use for a request: tangents are skinned only with normals, so a
// record with tangents and no normals is skinned as positions only.
SkinVertexLayout GetSkinGenericLayout(const SkinMeshInfo& info);

// Skins info.vertexCount vertices from inVertices into outVertices with the record's strides and
// offsets. Answers false and writes nothing for a bone count per vertex other than 1, 2 or 4, for a
// missing input, output, palette or influences, or a stride smaller than the fields it holds.
bool SkinGeneric(const SkinMeshInfo& info);

// Whether SkinVertices may serve the request: the packed kernels read and write vertices of the
// layout's packed size with the normal at 12 and the tangent at 24, whatever the record says.
bool IsPackedSkinLayout(const SkinMeshInfo& info);
