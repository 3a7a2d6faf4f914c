// Reads arbitrary bytes as a mesh's stored fields (first byte: mode; bit 0 the other byte order,
// bit 1 the converting reader against the mesh's own type tree), plain or compressed. A mesh that
// was read must hold only ranges and indices that fit (the reader refuses the rest), and every CPU
// consumer then runs over it: bounds, triangles, bone bounds and weights, compression, the channel
// extraction. A plain mesh must write and read back the same bytes.
// Seeds: Fuzz/Seeds/MeshReaderFuzzer, written by the mesh tests (SKARROW_WRITE_MESH_FUZZ_SEEDS).
#include <cstdint>
#include <vector>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

// The vertex block holds what the layout needs, and the skin one entry per vertex (also for a mesh
// only decompressed, whose indices the loading check has not seen).
void CheckVertexData(const Mesh& mesh)
{
    const SharedMeshData& data = mesh.GetSharedData();
    const uint32_t vertices = mesh.GetVertexCount();
    Check(data.skin.empty() || data.skin.size() == vertices);
    const VertexData& vertexData = data.vertexData;
    if (vertexData.GetDataPtr() != nullptr)
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertexData.GetStream(s);
            if (stream.channelMask != 0)
                Check(uint64_t(stream.offset) + uint64_t(stream.stride) * vertices <=
                      vertexData.GetDataSize());
        }
}

void CheckInvariants(const Mesh& mesh)
{
    CheckVertexData(mesh);
    const SharedMeshData& data = mesh.GetSharedData();
    const uint32_t vertices = mesh.GetVertexCount();
    for (const SubMesh& sub : data.subMeshes)
    {
        Check(uint64_t(sub.firstByte) + 2ull * sub.indexCount <= data.indexBuffer.size());
        Check(uint64_t(sub.firstVertex) + sub.vertexCount <= vertices);
    }
    for (uint32_t i = 0; i < data.GetIndexCount(); ++i)
        Check(data.GetIndices()[i] < vertices);
    for (const BlendShapeVertex& delta : mesh.GetBlendShapeData().vertices)
        Check(delta.index < vertices);
}

void Consume(Mesh& mesh)
{
    mesh.RecalculateBounds();
    std::vector<int> triangles;
    mesh.GetAllTriangles(triangles);
    mesh.GetCachedBonesBounds();
    mesh.GetBoneWeights(2);
    mesh.GetBoneWeights(1);
    const uint32_t count = mesh.GetVertexCount();
    if (count <= 1u << 16)
    {
        std::vector<float> values(size_t(count) * 4);
        for (int channel = 0; channel < kVertexChannelCount; ++channel)
            mesh.ExtractChannelFloats(channel, 4, values.data());
    }
    CompressedMesh compressed;
    compressed.Compress(mesh, kMeshCompressionBitSizes[3]);
    Mesh* rebuilt = fuzzing::NewObject<Mesh>();
    compressed.Decompress(*rebuilt);
    CheckVertexData(*rebuilt);
    Object::DestroyAndFree(rebuilt);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Mesh* mesh = fuzzing::ReadNewObject<Mesh>(data + 1, size - 1, data[0]);
    CheckInvariants(*mesh);
    Consume(*mesh);
    if (mesh->GetMeshCompression() == 0)
        fuzzing::CheckWritesBackUnchanged(*mesh);
    Object::DestroyAndFree(mesh);
    return 0;
}
