// The SSE2 vertex kernels against their scalar reference (plain loops built without
// auto-vectorisation, as the module ships them) and against the same plain loops built here at -O3,
// where the compiler vectorises what it can: what a user would get by writing the loop and leaving
// the rest to the compiler. This file is built at -O3 (Benchmarks/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Geometry/VertexKernelLoops.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Geometry/VertexKernelsReference.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// Times four families of vertex kernels (bone palettes, vertex streams, sprites, skinning), each
// through one benchmark function that takes the kernel as a function pointer, so the contenders
// share the same harness. Inputs come from fixed seeds and are built before the timed loop, which
// leaves only the kernel call and a memory clobber inside it. This empty type is a tag for the
// loop templates: being local to this file, it gives them instantiations of their own here, which
// the linker cannot merge with ones compiled elsewhere under other flags.
struct PlainLoopAtO3
{
};

// A skinned character's vertex count and palette size.
const size_t kVertexCount = 4096;
// Shared by the palette size and the range of the random bone indices, so that every index stays
// inside the palette.
const int kBoneCount = 64;

// The same seed gives the same floats on every call, so all contenders of a benchmark work on
// identical data. Values lie in [-range, range).
std::vector<float> RandomFloats(size_t count, float range, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-range, range);
    std::vector<float> floats(count);
    for (float& f : floats)
        f = value(random);
    return floats;
}

// All 16 elements are random, the last row included, so these are not affine transforms. The copy
// relies on a matrix being exactly 16 packed floats.
std::vector<Matrix4x4f> RandomMatrices(size_t count, unsigned seed)
{
    const std::vector<float> floats = RandomFloats(count * 16, 2.0f, seed);
    std::vector<Matrix4x4f> matrices(count);
    std::memcpy(matrices.data(), floats.data(), floats.size() * sizeof(float));
    return matrices;
}

// ---- Bone palettes: base x (pose x bind pose) ----

using PaletteFunction = void (*)(const Matrix4x4f*, const Matrix4x4f*, const Matrix4x4f*, Matrix4x4f*,
                                 size_t);

void BM_BonePalette(benchmark::State& state, PaletteFunction function)
{
    const std::vector<Matrix4x4f> poses = RandomMatrices(kBoneCount, 1),
                                  binds = RandomMatrices(kBoneCount, 2), base = RandomMatrices(1, 3);
    std::vector<Matrix4x4f> palette(kBoneCount);
    for (auto _ : state)
    {
        function(base.data(), poses.data(), binds.data(), palette.data(), kBoneCount);
        // Makes the compiler treat the palette as read after each pass, so the stores cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBoneCount);
}
BENCHMARK_CAPTURE(BM_BonePalette, Kernel, &MultiplyMatrixArrayWithBase4x4);
BENCHMARK_CAPTURE(BM_BonePalette, ScalarReference, &VertexKernelsReference::MultiplyMatrixArrayWithBase4x4);
BENCHMARK_CAPTURE(BM_BonePalette, PlainLoopO3,
                  &VertexKernelLoops::MultiplyMatrixArrayWithBase4x4<PlainLoopAtO3>);

// ---- Vertex streams: position and normal with 8 extra bytes (uv), and with tangents ----

void BM_TransformStream(benchmark::State& state, TransformVertexStreamKernel kernel, int group)
{
    const int extraBytes = 8;
    // Byte offsets: position 0, normal 12, tangent 24, uv 40, which gives 40 + 8 = 48. The kernel
    // call below uses the same 40 and 24.
    const size_t stride = 48; // position, normal, tangent, uv interleaved in one buffer
    const std::vector<float> vertices = RandomFloats(kVertexCount * stride / 4, 10.0f, 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    const Matrix4x4f matrix = RandomMatrices(1, 5)[0];
    std::vector<uint8_t> out(kVertexCount * GetTransformedVertexSize(group, extraBytes));
    for (auto _ : state)
    {
        // The end pointer sets the vertex count: 4096 * 48 = 196608 bytes past the start. The
        // tangent pointer is passed for group 1 too, as both groups share one signature.
        kernel(bytes, bytes + kVertexCount * stride, bytes + 40, matrix, out.data(), stride, bytes + 24);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertexCount));
}
BENCHMARK_CAPTURE(BM_TransformStream, NormalKernel, GetTransformVertexStreamKernel(1, 8), 1);
BENCHMARK_CAPTURE(BM_TransformStream, NormalScalarReference,
                  VertexKernelsReference::GetTransformVertexStreamKernel(1, 8), 1);
BENCHMARK_CAPTURE(BM_TransformStream, NormalPlainLoopO3, VertexKernelLoops::StreamKernel<PlainLoopAtO3>(1, 8),
                  1);
BENCHMARK_CAPTURE(BM_TransformStream, TangentKernel, GetTransformVertexStreamKernel(2, 8), 2);
BENCHMARK_CAPTURE(BM_TransformStream, TangentScalarReference,
                  VertexKernelsReference::GetTransformVertexStreamKernel(2, 8), 2);
BENCHMARK_CAPTURE(BM_TransformStream, TangentPlainLoopO3,
                  VertexKernelLoops::StreamKernel<PlainLoopAtO3>(2, 8), 2);

// ---- Sprites with normals and tangents ----

void BM_ExpandSprites(benchmark::State& state, ExpandSpriteVerticesKernel kernel)
{
    // Five floats per source vertex and 52 bytes per output vertex; the kernel gets the end of the
    // source instead of a count, so both sizes must match what it steps by.
    const std::vector<float> source = RandomFloats(kVertexCount * 5, 10.0f, 6);
    const Matrix4x4f matrix = RandomMatrices(1, 7)[0];
    std::vector<uint8_t> out(kVertexCount * 52);
    for (auto _ : state)
    {
        kernel(source.data(), source.data() + source.size(), matrix, out.data(), 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertexCount));
}
BENCHMARK_CAPTURE(BM_ExpandSprites, Kernel, &ExpandSpriteVerticesWithNormalTangent);
BENCHMARK_CAPTURE(BM_ExpandSprites, ScalarReference,
                  VertexKernelsReference::GetExpandSpriteVerticesKernel(2));
// Entry 2 here and in the scalar reference has to be the same variant as the kernel named directly
// above.
BENCHMARK_CAPTURE(BM_ExpandSprites, PlainLoopO3, VertexKernelLoops::kSpriteKernels<PlainLoopAtO3>[2]);

// ---- Skinning ----

std::vector<uint8_t> RandomInfluences(int bonesPerVertex, size_t count)
{
    std::mt19937 random(8);
    // Both bounds are inclusive, hence the - 1: indices run from 0 to 63.
    std::uniform_int_distribution<int32_t> bone(0, kBoneCount - 1);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    // One bone needs only a 4-byte index; otherwise a record holds all weights, then all indices,
    // 8 bytes per bone.
    const size_t size = bonesPerVertex == 1 ? 4 : size_t(bonesPerVertex) * 8;
    std::vector<uint8_t> bytes(count * size);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* record = bytes.data() + i * size;
        for (int k = 0; k < bonesPerVertex; ++k)
        {
            const int32_t index = bone(random);
            // Weights are drawn independently and not normalised to sum to 1. With one bone the
            // weight is drawn but not stored.
            const float w = weight(random);
            if (bonesPerVertex == 1)
            {
                std::memcpy(record, &index, 4);
                continue;
            }
            std::memcpy(record + k * 4, &w, 4);
            // With four bones, k = 1 puts its weight at byte 4 and its index at (4 + 1) * 4 = 20
            // of a 32-byte record.
            std::memcpy(record + (bonesPerVertex + k) * 4, &index, 4);
        }
    }
    return bytes;
}

void BM_Skin(benchmark::State& state, SkinKernel kernel, int bonesPerVertex, SkinVertexLayout layout)
{
    const size_t vertexSize = GetSkinVertexSize(layout);
    const std::vector<Matrix4x4f> palette = RandomMatrices(kBoneCount, 9);
    const std::vector<float> source = RandomFloats(kVertexCount * vertexSize / 4, 10.0f, 10);
    const std::vector<uint8_t> influences = RandomInfluences(bonesPerVertex, kVertexCount);
    // As large as the source: skinning here writes vertices of the same layout that it reads.
    std::vector<float> out(source.size());
    for (auto _ : state)
    {
        kernel(palette.data(), source.data(), source.data() + source.size(), influences.data(), out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertexCount));
}

// Registers the three contenders for one case. Bones and layout both select the kernel and size
// the buffers in BM_Skin, so passing them once keeps the two in agreement.
#define SK_SKIN_BENCHMARKS(Name, bones, layout)                                                              \
    BENCHMARK_CAPTURE(BM_Skin, Name##Kernel, GetSkinKernel(bones, layout), bones, layout);                   \
    BENCHMARK_CAPTURE(BM_Skin, Name##ScalarReference, VertexKernelsReference::GetSkinKernel(bones, layout),  \
                      bones, layout);                                                                        \
    BENCHMARK_CAPTURE(BM_Skin, Name##PlainLoopO3,                                                            \
                      VertexKernelLoops::kSkinKernels<PlainLoopAtO3>[GetSkinKernelIndex(bones, layout)],     \
                      bones, layout)

SK_SKIN_BENCHMARKS(OneBonePosition, 1, kSkinPosition);
SK_SKIN_BENCHMARKS(TwoBonesPositionNormal, 2, kSkinPositionNormal);
SK_SKIN_BENCHMARKS(FourBonesPositionNormal, 4, kSkinPositionNormal);
SK_SKIN_BENCHMARKS(FourBonesPositionNormalTangent, 4, kSkinPositionNormalTangent);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
