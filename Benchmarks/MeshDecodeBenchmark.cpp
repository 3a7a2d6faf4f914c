// Decoding a compressed mesh of 100,000 vertices (positions, normals, one texture coordinate, a
// triangle list of 16-bit indices) into the mesh's vertex data and index buffer, against
// meshoptimizer decoding the same vertex block and index list from its own encoding
// (meshopt_decodeVertexBuffer and meshopt_decodeIndexBuffer) into preallocated memory.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr uint32_t kVertexCount = 100000;
constexpr uint32_t kGridWidth = 250; // 400 rows of 250 vertices

// The caller owns the mesh and gives it back through Object::DestroyAndFree, as the fixture and
// the engine benchmark do.
Mesh* NewMesh()
{
    return SK_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

// A rolling grid; its triangles cover the vertices 16-bit indices reach.
Mesh* BuildMesh()
{
    std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount);
    std::vector<float> uv(size_t(kVertexCount) * 2);
    // Vertices run row by row, so v = 1003 lies at x = 3, z = 4. Texture coordinates stay below 1:
    // the last row gets 399 / 400.
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        const float x = float(v % kGridWidth), z = float(v / kGridWidth);
        const float y = std::sin(x * 0.1f) * std::cos(z * 0.07f) * 3.0f;
        positions[v] = Vector3f(x, y, z);
        normals[v] = Normalize(Vector3f(-std::cos(x * 0.1f) * 0.3f, 1.0f, std::sin(z * 0.07f) * 0.2f));
        uv[2 * v] = x / float(kGridWidth);
        uv[2 * v + 1] = z / float(kVertexCount / kGridWidth);
    }
    std::vector<uint16_t> indices;
    // A row of quads also uses the vertices of the row after it, hence row + 2. The last row that
    // passes is 260, whose highest index is 261 * 250 + 249 = 65499, so none of the casts below
    // wraps. That gives 261 * 249 quads, or 389,934 indices; the vertices past 65499 belong to no
    // triangle.
    for (uint32_t row = 0; (row + 2) * kGridWidth <= 65536; ++row)
        for (uint32_t column = 0; column + 1 < kGridWidth; ++column)
        {
            const uint16_t a = uint16_t(row * kGridWidth + column), b = uint16_t(a + 1),
                           c = uint16_t(a + kGridWidth), d = uint16_t(c + 1);
            // Both triangles share the edge b-c and wind the same way: the first quad gives 0,
            // 250, 1 and 1, 250, 251.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Mesh* mesh = NewMesh();
    // SetVertices stops at 65,535 vertices (the scripts' limit); a loaded mesh may hold more.
    mesh->ResizeVertices(kVertexCount, (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
                                           (1u << kVertexChannelTexCoord0));
    mesh->SetNormals(normals.data(), int(kVertexCount));
    mesh->SetUv(0, uv.data(), 2, int(kVertexCount));
    const VertexData& data = mesh->GetVertexData();
    uint8_t* block = const_cast<uint8_t*>(data.GetDataPtr());
    // Positions go straight into stream 0, one stride apart, 12 bytes for the three floats at the
    // start of each vertex. This relies on the position being the first channel of that stream.
    for (uint32_t v = 0; v < kVertexCount; ++v)
        std::memcpy(block + data.GetStream(0).offset + size_t(v) * data.GetStream(0).stride, &positions[v],
                    12);
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

// Holds the input of both decoders, prepared once. The peer's data is encoded from the mesh after
// a round trip through CompressedMesh, not from the source, so both sides reproduce the same
// already quantised values.
struct Fixture
{
    Mesh* source = nullptr;
    CompressedMesh compressed{kMemDefault};
    // meshoptimizer's encoding of the decoded vertex block and index list.
    std::vector<unsigned char> encodedVertices, encodedIndices;
    size_t vertexSize = 0;
    size_t indexCount = 0;

    Fixture()
    {
        source = BuildMesh();
        compressed.Compress(*source, kMeshCompressionBitSizes[2]);
        Mesh* decoded = NewMesh();
        compressed.Decompress(*decoded);
        const VertexData& data = decoded->GetVertexData();
        // The stride of stream 0 serves as the size of a whole vertex, so the block is encoded as
        // one interleaved array.
        vertexSize = data.GetStream(0).stride;
        encodedVertices.resize(meshopt_encodeVertexBufferBound(kVertexCount, vertexSize));
        // The buffer is first sized to the worst case, then cut to the length the encoder returns.
        // The decoder is later given size() as the length of its input, so the cut matters.
        encodedVertices.resize(meshopt_encodeVertexBuffer(encodedVertices.data(), encodedVertices.size(),
                                                          data.GetDataPtr(), kVertexCount, vertexSize));
        const SharedMeshData& shared = decoded->GetSharedData();
        indexCount = shared.GetIndexCount();
        // The index encoder takes unsigned int elements, so the list is widened here; the
        // benchmark decodes it back to 16 bits.
        std::vector<unsigned int> indices(shared.GetIndices(), shared.GetIndices() + indexCount);
        encodedIndices.resize(meshopt_encodeIndexBufferBound(indexCount, kVertexCount));
        encodedIndices.resize(meshopt_encodeIndexBuffer(encodedIndices.data(), encodedIndices.size(),
                                                        indices.data(), indexCount));
        // Must come last: data and shared refer into this mesh.
        Object::DestroyAndFree(decoded);
    }
    ~Fixture() { Object::DestroyAndFree(source); }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so the setup is
// not measured.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void EngineCompressedMeshDecode(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // One mesh receives each decode, which keeps its creation and destruction out of the timing.
    Mesh* mesh = NewMesh();
    for (auto _ : state)
    {
        fixture.compressed.Decompress(*mesh);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
    // Compressed size of the four streams this mesh fills, to set beside the peer's counter of the
    // same name.
    state.counters["bytes"] =
        double(fixture.compressed.m_Vertices.m_Data.size() + fixture.compressed.m_UV.m_Data.size() +
               fixture.compressed.m_Normals.m_Data.size() + fixture.compressed.m_Triangles.m_Data.size());
    Object::DestroyAndFree(mesh);
}
BENCHMARK(EngineCompressedMeshDecode)->Unit(benchmark::kMillisecond);

void MeshoptimizerDecode(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<uint8_t> vertices(size_t(kVertexCount) * fixture.vertexSize);
    std::vector<uint16_t> indices(fixture.indexCount);
    for (auto _ : state)
    {
        meshopt_decodeVertexBuffer(vertices.data(), kVertexCount, fixture.vertexSize,
                                   fixture.encodedVertices.data(), fixture.encodedVertices.size());
        // Two-byte output is enough because no index exceeds 65499.
        meshopt_decodeIndexBuffer(indices.data(), fixture.indexCount, sizeof(uint16_t),
                                  fixture.encodedIndices.data(), fixture.encodedIndices.size());
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
    state.counters["bytes"] = double(fixture.encodedVertices.size() + fixture.encodedIndices.size());
}
BENCHMARK(MeshoptimizerDecode)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
