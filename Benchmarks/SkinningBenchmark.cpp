// The CPU work of one skinning pass over 64 renderers of 10,000 vertices (4 bones per vertex;
// position, normal and tangent; one blend shape touching 10% of the vertices): the deformation
// records run as jobs on the job system, against the same work done on one thread with the SSE
// kernel, and against a plain loop built at -O3 (blend shape applied, then the plain skinning loop).
// The strided generic kernels are timed against the same plain loop on one stream. This file is
// built at -O3 (Benchmarks/CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Geometry/SkinGenericKernels.h"
#include "Runtime/Geometry/VertexKernelLoops.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/SkinDeformation.h"

namespace
{
struct PlainLoopAtO3
{
};

constexpr int kRenderers = 64;
constexpr size_t kVertices = 10000;
constexpr int kBones = 32;
constexpr size_t kStride = 40;

struct Character
{
    std::vector<float> vertices;
    std::vector<BoneInfluence4> influences;
    std::vector<Matrix4x4f> palette;
    BlendShapeData shapes;
    std::vector<float> output;
};

std::vector<Character>& Characters()
{
    static std::vector<Character> characters = []
    {
        std::vector<Character> made(kRenderers);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (Character& c : made)
        {
            c.vertices.resize(kVertices * kStride / 4);
            for (float& f : c.vertices)
                f = value(random);
            c.influences.resize(kVertices);
            for (BoneInfluence4& influence : c.influences)
                for (int k = 0; k < 4; ++k)
                {
                    influence.weight[k] = 0.25f;
                    influence.boneIndex[k] = int32_t(random() % kBones);
                }
            c.palette.resize(kBones);
            for (Matrix4x4f& m : c.palette)
                for (float& f : m.m_Data)
                    f = value(random);
            for (size_t v = 0; v < kVertices; v += 10)
            {
                BlendShapeVertex delta;
                delta.index = uint32_t(v);
                delta.vertex = Vector3f(0.1f, 0.2f, 0.3f);
                delta.normal = Vector3f(0.0f, 0.1f, 0.0f);
                delta.tangent = Vector3f(0.1f, 0.0f, 0.0f);
                c.shapes.vertices.push_back(delta);
            }
            c.shapes.shapes.push_back({0, uint32_t(c.shapes.vertices.size()), true, true});
            c.shapes.fullWeights.push_back(100.0f);
            MeshBlendShapeChannel channel;
            channel.frameIndex = 0;
            channel.frameCount = 1;
            c.shapes.channels.push_back(channel);
            c.output.resize(c.vertices.size());
        }
        return made;
    }();
    return characters;
}

SkinMeshInfo* MakeRecord(Character& c)
{
    SkinMeshInfo* info = CreateSkinMeshInfo(kBones, 1);
    std::memcpy(GetSkinMeshInfoMatrices(*info), c.palette.data(), sizeof(Matrix4x4f) * kBones);
    GetSkinMeshInfoWeights(*info)[0] = 50.0f;
    info->blendShapeData = &c.shapes;
    info->bonesPerVertex = 4;
    info->influences = c.influences.data();
    info->inVertices = c.vertices.data();
    info->outVertices = c.output.data();
    info->inStride = int32_t(kStride);
    info->outStride = int32_t(kStride);
    info->normalOffset = 12;
    info->tangentOffset = 24;
    info->channels = kSkinChannelNormals | kSkinChannelTangents;
    info->vertexCount = int32_t(kVertices);
    return info;
}

// The pass's deformation records as jobs, one per renderer.
void BM_PassDeformationJobs(benchmark::State& state)
{
    std::vector<Character>& characters = Characters();
    std::vector<JobFence> fences(kRenderers);
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
            ScheduleJob(fences[size_t(r)], &DeformSkinnedMeshJob, MakeRecord(characters[size_t(r)]), 0);
        for (JobFence& fence : fences)
            SyncFence(fence);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRenderers * int64_t(kVertices));
}

// The same records deformed one after another on this thread (SSE kernel).
void BM_PassDeformationOneThread(benchmark::State& state)
{
    std::vector<Character>& characters = Characters();
    for (auto _ : state)
    {
        for (int r = 0; r < kRenderers; ++r)
            DeformSkinnedMeshJob(MakeRecord(characters[size_t(r)]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRenderers * int64_t(kVertices));
}

// What a user would write: copy, add the blend shape, skin with a plain loop built at -O3.
void BM_PassPlainLoopO3(benchmark::State& state)
{
    std::vector<Character>& characters = Characters();
    std::vector<float> morphed(kVertices * kStride / 4);
    const SkinKernel plain =
        VertexKernelLoops::kSkinKernels<PlainLoopAtO3>[GetSkinKernelIndex(4, kSkinPositionNormalTangent)];
    for (auto _ : state)
    {
        for (Character& c : characters)
        {
            std::memcpy(morphed.data(), c.vertices.data(), kVertices * kStride);
            for (const BlendShapeVertex& d : c.shapes.vertices)
            {
                float* v = morphed.data() + size_t(d.index) * 10;
                v[0] += 0.5f * d.vertex.x, v[1] += 0.5f * d.vertex.y, v[2] += 0.5f * d.vertex.z;
                v[3] += 0.5f * d.normal.x, v[4] += 0.5f * d.normal.y, v[5] += 0.5f * d.normal.z;
                v[6] += 0.5f * d.tangent.x, v[7] += 0.5f * d.tangent.y, v[8] += 0.5f * d.tangent.z;
            }
            plain(c.palette.data(), morphed.data(), morphed.data() + morphed.size(), c.influences.data(),
                  c.output.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRenderers * int64_t(kVertices));
}

// One stream: the strided generic kernel (at the packed stride) against the plain -O3 loop.
void BM_GenericKernel(benchmark::State& state)
{
    Character& c = Characters()[0];
    SkinMeshInfo info;
    info.bonesPerVertex = 4;
    info.influences = c.influences.data();
    info.inVertices = c.vertices.data();
    info.outVertices = c.output.data();
    info.inStride = int32_t(kStride);
    info.vertexCount = int32_t(kVertices);
    info.boneCount = kBones;
    info.boneMatrices = c.palette.data();
    info.channels = kSkinChannelNormals | kSkinChannelTangents;
    for (auto _ : state)
    {
        SkinGeneric(info);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

void BM_GenericPlainLoopO3(benchmark::State& state)
{
    Character& c = Characters()[0];
    const SkinKernel plain =
        VertexKernelLoops::kSkinKernels<PlainLoopAtO3>[GetSkinKernelIndex(4, kSkinPositionNormalTangent)];
    for (auto _ : state)
    {
        plain(c.palette.data(), c.vertices.data(), c.vertices.data() + c.vertices.size(), c.influences.data(),
              c.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

BENCHMARK(BM_PassDeformationJobs)->UseRealTime();
BENCHMARK(BM_PassDeformationOneThread)->UseRealTime();
BENCHMARK(BM_PassPlainLoopO3)->UseRealTime();
BENCHMARK(BM_GenericKernel);
BENCHMARK(BM_GenericPlainLoopO3);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
