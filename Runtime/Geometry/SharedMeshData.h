#pragma once
// SharedMeshData: the reference-counted CPU copy of a mesh (vertex data, 16-bit index buffer,
// sub-meshes, bind poses, skin and the two derived bone-weight arrays) that the render thread and
// jobs read while the main thread keeps working. The mesh is the sole writer and never writes a
// record whose count is above 1: it replaces it by a private copy first (copy constructor).
//
// Thread rules: written only while the count is 1 (by the mesh, on the main or loading thread);
// read by any holder of a reference. Only the count is atomic.
#include <cstdint>
#include "Runtime/Geometry/VertexData.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// Sub-mesh topologies (primitive kinds).
enum MeshTopology : int32_t
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

// One sub-mesh: its range of the index buffer (by byte) and the range of vertices its indices
// touch. Stored as "SubMesh" version 2; the triangle-list range (the converted form of a strip or
// quad sub-mesh, set by the upload) is never stored.
struct SubMesh
{
    uint32_t triangleListFirstByte = 0;
    uint32_t triangleListIndexCount = 0;
    AABB localAABB = AABB::zero;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kMeshTopologyTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 44; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The four-bone influence of one vertex ("BoneInfluence": "weight[0]".."weight[3]", then
// "boneIndex[0]".."boneIndex[3]").
using BoneInfluence = BoneInfluence4;

// The label of the record itself (the arrays carry their owner's label).
constexpr MemLabelId kSharedMeshDataLabel = kMemVertexData;

class SharedMeshData : public ThreadSharedObject
{
public:
    // An empty record whose arrays use label.
    explicit SharedMeshData(MemLabelId label);
    // Count 1; deep copies sharing no memory with the source, each array keeping its label.
    SharedMeshData(const SharedMeshData& other);
    ~SharedMeshData() override;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer;
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPoses;
    dynamic_array<BoneInfluence> skin;
    dynamic_array<BoneInfluence2> boneWeights2;
    dynamic_array<BoneInfluence1> boneWeights1;

    uint32_t GetVertexCount() const { return vertexData.GetVertexCount(); }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(indexBuffer.data()); }
    uint32_t GetIndexCount() const { return uint32_t(indexBuffer.size() / 2); }
};

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    // Version 1 stored only whether the sub-mesh is a strip.
    if constexpr (TransferFunction::IsConvertingReader())
        if (transfer.IsStoredVersionAtMost(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            if (transfer.DidReadLastProperty())
                topology = isTriStrip != 0 ? kMeshTopologyTriangleStrip : kMeshTopologyTriangles;
        }
}
