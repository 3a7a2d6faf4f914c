#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Geometry/VertexKernelsReference.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Meshes/SkinDeformation.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TestRuntime.h"

namespace
{
constexpr int kVertices = 3;

// Two bones: a translation by (0, 1, 0) and a rotation of 90 degrees about z.
void FillPalette(Matrix4x4f* palette)
{
    palette[0].SetIdentity();
    palette[0].m_Data[13] = 1.0f;
    palette[1].SetIdentity();
    palette[1].m_Data[0] = 0.0f;
    palette[1].m_Data[1] = 1.0f;
    palette[1].m_Data[4] = -1.0f;
    palette[1].m_Data[5] = 0.0f;
}

// Position, normal and tangent per vertex (40 bytes).
std::vector<float> Vertices()
{
    std::vector<float> out;
    for (int v = 0; v < kVertices; ++v)
        out.insert(out.end(), {float(v + 1), 2, 0, 0, 1, 0, 1, 0, 0, -1});
    return out;
}

struct Fixture
{
    std::vector<float> vertices = Vertices();
    BoneInfluence2 influences[kVertices] = {{{1, 0}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}, {{0, 1}, {0, 1}}};
    BlendShapeData shapes;
    float weight = 100.0f;

    Fixture()
    {
        BlendShapeVertex d{};
        d.index = 1;
        d.vertex = Vector3f(0, 0, 3);
        shapes.vertices.push_back(d);
        shapes.shapes.push_back({0, 1, false, false});
        shapes.fullWeights.push_back(100.0f);
        MeshBlendShapeChannel channel;
        channel.frameIndex = 0;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
    }

    SkinMeshInfo* Create(int bonesPerVertex, bool bones, bool blendShapes, void* output)
    {
        SkinMeshInfo* info = CreateSkinMeshInfo(bones ? 2 : 0, blendShapes ? 1 : 0);
        if (bones)
            FillPalette(GetSkinMeshInfoMatrices(*info));
        if (blendShapes)
        {
            GetSkinMeshInfoWeights(*info)[0] = weight;
            info->blendShapeData = &shapes;
        }
        info->bonesPerVertex = bonesPerVertex;
        info->influences = bones ? influences : nullptr;
        info->inVertices = vertices.data();
        info->outVertices = output;
        info->inStride = 40;
        info->outStride = 40;
        info->normalOffset = 12;
        info->tangentOffset = 24;
        info->channels = kSkinChannelNormals | kSkinChannelTangents;
        info->vertexCount = kVertices;
        return info;
    }
};

std::vector<float> Skinned(const std::vector<float>& input, const BoneInfluence2* influences)
{
    Matrix4x4f palette[2];
    FillPalette(palette);
    std::vector<float> out(input.size());
    VertexKernelsReference::GetSkinKernel(2, kSkinPositionNormalTangent)(
        palette, input.data(), input.data() + input.size(), influences, out.data());
    return out;
}

bool Near(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= kVertexKernelTolerance * std::max(1.0f, std::fabs(b[i]))))
            return false;
    return true;
}

TEST(SkinDeformation, RecordIsOneAlignedBlockWithItsPaletteAndWeights)
{
    SkinMeshInfo* info = CreateSkinMeshInfo(3, 2);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info) % 64);
    EXPECT_TRUE(info->destroyAfterDeform);
    EXPECT_EQ(3, info->boneCount);
    EXPECT_EQ(2, info->activeBlendShapeCount);
    ASSERT_EQ(GetSkinMeshInfoMatrices(*info), info->boneMatrices);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info->boneMatrices) % 64);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(info->boneMatrices) + 3 * 64,
              reinterpret_cast<const uint8_t*>(info->blendShapeWeights));
    EXPECT_EQ(nullptr, info->meshData);
    EXPECT_TRUE(info->boneFence.IsEmpty());
    DestroySkinMeshInfo(info);

    SkinMeshInfo* empty = CreateSkinMeshInfo(0, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->boneMatrices);
    EXPECT_EQ(nullptr, empty->blendShapeWeights);
    DestroySkinMeshInfo(empty);
    DestroySkinMeshInfo(nullptr);
}

// Copy, blend shapes and bones in every combination; a bone count per vertex without a kernel
// gives the plain or blend-shaped copy, never unwritten vertices.
TEST(SkinDeformation, DeformationStepsAgainstTheReference)
{
    Fixture f;
    std::vector<float> morphed = f.vertices;
    morphed[10 + 2] += 3.0f;
    struct Case
    {
        const char* name;
        int bonesPerVertex;
        bool bones, blendShapes;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"neither: a plain copy", 2, false, false, f.vertices},
        {"blend shapes without bones: the blend-shaped copy", 2, false, true, morphed},
        {"bones only", 2, true, false, Skinned(f.vertices, f.influences)},
        {"blend shapes, then bones", 2, true, true, Skinned(morphed, f.influences)},
        {"bones per vertex 3: the copy", 3, true, false, f.vertices},
        {"bones per vertex 3 with blend shapes: the blend-shaped copy", 3, true, true, morphed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> out(f.vertices.size(), NAN);
        SkinMeshInfo* info = f.Create(c.bonesPerVertex, c.bones, c.blendShapes, out.data());
        DeformSkinnedMesh(*info);
        DestroySkinMeshInfo(info);
        EXPECT_TRUE(Near(out, c.expected));
    }
}

// The job entry writes into the mapped range and destroys the record; a mapped range smaller than
// the output is left alone.
TEST(SkinDeformation, JobWritesTheMappedRange)
{
    Fixture f;
    std::vector<float> mapped(f.vertices.size(), NAN);
    SkinMeshInfo* info = f.Create(2, true, false, nullptr);
    info->mapped.vertices = mapped.data();
    info->mapped.vertexBytes = uint32_t(mapped.size() * 4);
    DeformSkinnedMeshJob(info); // destroyed by the job (the leak checker sees it)
    EXPECT_TRUE(Near(mapped, Skinned(f.vertices, f.influences)));

    std::vector<float> small(f.vertices.size(), -7.0f);
    SkinMeshInfo* shortRange = f.Create(2, true, false, nullptr);
    shortRange->mapped.vertices = small.data();
    shortRange->mapped.vertexBytes = 40;
    DeformSkinnedMeshJob(shortRange);
    EXPECT_EQ(std::vector<float>(f.vertices.size(), -7.0f), small);
}

// A stream whose stride or offsets are not packed takes the strided kernels; the result matches
// the packed one.
TEST(SkinDeformation, PaddedLayoutTakesTheStridedKernels)
{
    Fixture f;
    std::vector<uint8_t> padded(kVertices * 48, 0);
    for (int v = 0; v < kVertices; ++v)
    {
        std::memcpy(&padded[size_t(v) * 48], &f.vertices[size_t(v) * 10], 12);
        std::memcpy(&padded[size_t(v) * 48 + 16], &f.vertices[size_t(v) * 10 + 3], 12);
        std::memcpy(&padded[size_t(v) * 48 + 32], &f.vertices[size_t(v) * 10 + 6], 16);
    }
    std::vector<uint8_t> out(padded.size(), 0xEE);
    SkinMeshInfo* info = f.Create(2, true, false, out.data());
    info->inVertices = padded.data();
    info->inStride = 48;
    info->outStride = 48;
    info->normalOffset = 16;
    info->tangentOffset = 32;
    EXPECT_FALSE(SkinMeshSIMD(*info));
    DeformSkinnedMesh(*info);
    DestroySkinMeshInfo(info);
    const std::vector<float> expected = Skinned(f.vertices, f.influences);
    std::vector<float> got;
    for (int v = 0; v < kVertices; ++v)
    {
        float fields[10];
        std::memcpy(fields, &out[size_t(v) * 48], 12);
        std::memcpy(fields + 3, &out[size_t(v) * 48 + 16], 12);
        std::memcpy(fields + 6, &out[size_t(v) * 48 + 32], 16);
        got.insert(got.end(), fields, fields + 10);
    }
    EXPECT_TRUE(Near(got, expected));
}
} // namespace

// The bone fence: a palette still being written by its job is waited for, both by the deformation
// (which must read the finished palette) and by the destruction (which must not free it under the
// job). The job holds at a gate until a helper thread opens it a little later; a deformation or a
// destruction that did not wait would finish first.
namespace
{
struct PaletteJob
{
    Gate started;
    Gate release;
    Matrix4x4f* palette = nullptr;
    std::atomic<bool> done{false};

    static void Run(void* data)
    {
        PaletteJob& job = *static_cast<PaletteJob*>(data);
        job.started.Open();
        job.release.Wait();
        FillPalette(job.palette);
        job.done = true;
    }
};

class SkinBoneFenceTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }

    // Schedules the job writing the record's palette and waits until it runs on a worker.
    static void StartPaletteJob(PaletteJob& job, SkinMeshInfo& info)
    {
        job.palette = GetSkinMeshInfoMatrices(info);
        ScheduleJob(info.boneFence, &PaletteJob::Run, &job, kJobScheduleImmediate);
        job.started.Wait();
    }
};
} // namespace

TEST_F(SkinBoneFenceTest, DeformationAndDestructionWaitForThePaletteJob)
{
    Fixture f;
    std::vector<float> out(f.vertices.size(), NAN);
    SkinMeshInfo* info = f.Create(2, true, false, out.data());
    for (int b = 0; b < 2; ++b)
        GetSkinMeshInfoMatrices(*info)[b] = Matrix4x4f::identity;
    PaletteJob deformJob;
    StartPaletteJob(deformJob, *info);
    std::thread opener(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            deformJob.release.Open();
        });
    DeformSkinnedMesh(*info);
    opener.join();
    EXPECT_TRUE(deformJob.done);
    EXPECT_TRUE(Near(out, Skinned(f.vertices, f.influences))) << "the finished palette was read";

    PaletteJob destroyJob;
    StartPaletteJob(destroyJob, *info);
    std::thread closer(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            destroyJob.release.Open();
        });
    DestroySkinMeshInfo(info);
    closer.join();
    EXPECT_TRUE(destroyJob.done);
}
