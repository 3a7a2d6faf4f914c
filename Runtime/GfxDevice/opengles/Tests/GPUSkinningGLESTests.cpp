// GPU skinning through transform feedback: the bone capacity and the generated shader text, the
// choice of uniforms, a uniform buffer or a texture, and on Mesa skinned vertices that match the CPU
// skinning kernel, for each method, with requests drawn together at a flush.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GPUSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Sets the limits that the choice of method reads, with no device behind them. The capabilities
// are global, so they are reset on both sides of a test: values left by an earlier test would
// change the choice, and these values would leak into later ones.
class SkinningCapsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GetGraphicsCaps().gles.maxVertexUniformComponents = 1024;
        GetGraphicsCaps().gles.hasUniformBuffers = true;
        GetGraphicsCaps().gles.maxUniformBlockSize = 16384;
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    void TearDown() override { ResetGraphicsCaps(); }
};
} // namespace

// Follows a bone count from the pose buffer into the shader text: the capacity, not the count,
// sizes the uniform array, so poses with nearby counts can share one program.
TEST_F(SkinningCapsTest, TwentyBonesAreStoredWithCapacity24AndTheShaderDeclaresIt)
{
    // Init is not called on this dispatch, as the test looks at the chosen capacity and method and
    // draws nothing.
    GLDispatchGLES dispatch;
    TransformFeedbackSkinPoseBuffer pose(dispatch);
    std::vector<Matrix4x4f> bones(20);
    for (Matrix4x4f& bone : bones)
        bone.SetIdentity();
    UpdateSkinPoseBufferGLES(pose, bones.data(), 20);
    // Capacities go up in steps of eight: 20 bones need 24, while the 72 and 80 used further down
    // stay as they are.
    EXPECT_EQ(pose.GetBoneCapacity(), 24);
    ASSERT_NE(pose.GetMethod(), nullptr);
    EXPECT_EQ(pose.GetMethod()->GetKind(), kSkinMethodUniform);
    // Bits 0, 1 and 7 of the mask 0x83 select position, normal and tangent. The bone inputs come
    // between them: position 0, normal 1, indices 2, weights 3, tangent 4.
    const std::string text =
        BuildSkinningVertexShaderGLES(0x83u, 4, kSkinMethodUniform, pose.GetBoneCapacity(), true);
    EXPECT_TRUE(Contains(text, "const int max_bone_count = 24;\n")) << text;
    EXPECT_TRUE(Contains(text, "uniform vec4 bones[max_bone_count*3];\n"));
    EXPECT_TRUE(Contains(text, "layout(location=2) in ivec4 in_boneIndices;\n"));
    EXPECT_TRUE(Contains(text, "layout(location=3) in vec4  in_boneWeights;\n"));
    EXPECT_TRUE(Contains(text, "layout(location=4) in vec4 in_tangent;\n"));
    EXPECT_TRUE(Contains(text, "\tif(in_boneWeights[3] > 0.0)\n"));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the version line.
    EXPECT_EQ(text.rfind("#version 300 es\n\nconst int", 0), 0u);
}

TEST_F(SkinningCapsTest, MethodsFollowTheUniformBufferAndTextureThresholds)
{
    // (1024 / 4 - 10) / 3 = 82: capacities below it use uniforms.
    struct Case
    {
        int32_t capacity;
        bool uniformBuffers;
        int32_t blockSize;
        SkinMethodKindGLES method;
    };
    // A bone takes three vec4, 48 bytes. A block of 16384 bytes holds 341 bones, so 336 fits and
    // 344 goes to the texture; a block of 48 * 87 bytes is one bone short of 88. Without uniform
    // buffers, 88 bones go straight to the texture.
    const Case cases[] = {
        {80, true, 16384, kSkinMethodUniform},        {88, true, 16384, kSkinMethodUniformBuffer},
        {88, false, 16384, kSkinMethodTexture},       {344, true, 16384, kSkinMethodTexture},
        {336, true, 16384, kSkinMethodUniformBuffer}, {88, true, 48 * 87, kSkinMethodTexture},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().gles.hasUniformBuffers = c.uniformBuffers;
        GetGraphicsCaps().gles.maxUniformBlockSize = c.blockSize;
        EXPECT_EQ(ChooseSkinMethodGLES(c.capacity), c.method) << c.capacity << " bones";
    }
    // A pose buffer whose new count does not fit its method gets another.
    GetGraphicsCaps().gles.hasUniformBuffers = true;
    GetGraphicsCaps().gles.maxUniformBlockSize = 16384;
    GLDispatchGLES dispatch;
    TransformFeedbackSkinPoseBuffer pose(dispatch);
    // Only the count matters here, so the matrices are not given values.
    std::vector<Matrix4x4f> bones(100);
    UpdateSkinPoseBufferGLES(pose, bones.data(), 80);
    EXPECT_EQ(pose.GetMethod()->GetKind(), kSkinMethodUniform);
    UpdateSkinPoseBufferGLES(pose, bones.data(), 72);
    EXPECT_EQ(pose.GetMethod()->GetKind(), kSkinMethodUniform) << "a smaller count keeps the method";
    EXPECT_EQ(pose.GetBoneCapacity(), 72);
}

// With one bone the index is a plain int, and there are no weights because nothing is blended.
// Inputs not in the mask are left out, which moves the later locations down: the indices sit at 1
// for mask 0x1 and at 2 for mask 0x3. The last argument selects the ES header or the desktop one.
TEST(GPUSkinningText, OneBoneTakesOneIntegerIndexAndDesktopLevelsAnExtension)
{
    const std::string one = BuildSkinningVertexShaderGLES(0x1u, 1, kSkinMethodTexture, 8, false);
    EXPECT_TRUE(Contains(one, "#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\n"));
    EXPECT_TRUE(Contains(one, "layout(location=1) in int in_boneIndices;\n"));
    EXPECT_FALSE(Contains(one, "in_boneWeights"));
    EXPECT_FALSE(Contains(one, "in_normal"));
    EXPECT_TRUE(Contains(one, " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"));
    EXPECT_TRUE(Contains(one, "uniform sampler2D bones;\n"));
    EXPECT_TRUE(Contains(one, "const float max_bone_count_inv"));
    const std::string block = BuildSkinningVertexShaderGLES(0x3u, 2, kSkinMethodUniformBuffer, 16, true);
    EXPECT_TRUE(Contains(block, "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"));
    EXPECT_TRUE(Contains(block, "const highp float half_texel"));
    EXPECT_TRUE(Contains(block, "layout(location=2) in ivec2 in_boneIndices;\n"));
    // The whole text is compared, so a change to the spacing or line breaks of the generated
    // shader fails here too.
    EXPECT_EQ(BuildSkinningFragmentShaderGLES(true),
              "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\n"
              "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n");
    // The key keeps its parts apart up to large capacities.
    EXPECT_EQ(SkinningProgramKeyGLES(0x83u, 4, kSkinMethodTexture, 1 << 12),
              0x83ull + (4ull << 16) + (2ull << 19) + (uint64_t(1) << 37));
}

namespace
{
// A quad of four vertices with position, normal and tangent, two bones each.
struct SkinVertex
{
    // The order and the lack of gaps matter: the skinning mask 0x83 means position, normal,
    // tangent, and the comparison walks the vertex as ten floats in a row, 40 bytes.
    float position[3];
    float normal[3];
    float tangent[4];
};

// Adds a small skinned mesh to the device: a source buffer with the vertices, a skin buffer with
// two influences per vertex, and two bones. The CPU copies stay in the fixture, so the kernel
// computes the expected result from the same data that was uploaded.
class GPUSkinningGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // A skip or failure in the base SetUp only returns from that function, so without this
        // check the code below would use a null device.
        if (!DeviceReady())
            return;
        // Set after the device exists and before a pose buffer is asked for, because creation
        // returns null without it. The base TearDown resets the capabilities.
        GetGraphicsCaps().hasGPUSkinning = true;
        m_Vertices = {{{-1, -1, 0}, {0, 0, 1}, {1, 0, 0, 1}},
                      {{1, -1, 0}, {0, 0, 1}, {1, 0, 0, -1}},
                      {{1, 1, 0.5f}, {0, 0.6f, 0.8f}, {0, 1, 0, 1}},
                      {{-1, 1, -0.5f}, {0.6f, 0, 0.8f}, {1, 0, 0, 1}}};
        // Each pair of weights adds up to 1. The bone order changes from vertex to vertex, so a
        // shader that mixed up indices or weights would give other positions than the kernel.
        m_Influences = {
            {{1.0f, 0.0f}, {0, 1}}, {{0.75f, 0.25f}, {1, 0}}, {{0.5f, 0.5f}, {0, 1}}, {{0.2f, 0.8f}, {1, 0}}};
        m_Bones.resize(2);
        m_Bones[0].SetIdentity();
        // Elements 12 to 14 are the translation, so bone 0 moves by (0.5, -2, 0). Vertex 0 follows
        // it with weight 1 and goes from (-1, -1, 0) to (-0.5, -3, 0).
        m_Bones[0][12] = 0.5f;
        m_Bones[0][13] = -2.0f;
        m_Bones[1].SetIdentity();
        // A rotation about z and a scale, then a move.
        m_Bones[1][0] = 0.0f;
        // Bone 1 maps (x, y, z) to (-2y, 2x, 1.5z + 3). Vertex 1 at (1, -1, 0) becomes (2, 2, 3)
        // with it and (1.5, -3, 0) with bone 0; weights 0.75 and 0.25 blend these to (1.875, 0.75,
        // 2.25).
        m_Bones[1][1] = 2.0f;
        m_Bones[1][4] = -2.0f;
        m_Bones[1][5] = 0.0f;
        m_Bones[1][10] = 1.5f;
        m_Bones[1][14] = 3.0f;
        m_Source = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(m_Source, 0, 0, uint32_t(m_Vertices.size() * sizeof(SkinVertex)),
                               m_Vertices.data());
        m_Skin = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(m_Skin, 0, 0, uint32_t(m_Influences.size() * sizeof(BoneInfluence2)),
                               m_Influences.data());
    }
    // The buffers go back to the device first, since the base TearDown destroys the device.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            m_Device->DeleteBuffer(m_Source);
            m_Device->DeleteBuffer(m_Skin);
        }
        GLESDeviceTest::TearDown();
    }
    // Computes the expected vertices with the kernel for two bones and the same three channels.
    // The kernel takes the vertices as a begin and an end pointer.
    std::vector<SkinVertex> CPUSkinned() const
    {
        std::vector<SkinVertex> out(m_Vertices.size());
        GetSkinKernel(2, kSkinPositionNormalTangent)(m_Bones.data(), m_Vertices.data(),
                                                     m_Vertices.data() + m_Vertices.size(),
                                                     m_Influences.data(), out.data());
        return out;
    }
    // Maps the skinned vertices out of the destination's data buffer. A buffer that was never
    // drawn into has none and gives an empty vector, which fails the size check in
    // ExpectMatchesCPU. If the mapping fails, the vertices stay zero and the comparison reports
    // them.
    std::vector<SkinVertex> ReadBack(GfxBuffer* buffer) const
    {
        std::vector<SkinVertex> out(m_Vertices.size());
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        if (data == nullptr)
            return {};
        const void* mapped = data->Map(0, int32_t(out.size() * sizeof(SkinVertex)), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(out.data(), mapped, out.size() * sizeof(SkinVertex));
        data->Unmap();
        return out;
    }
    void ExpectMatchesCPU(const std::vector<SkinVertex>& gpu)
    {
        const std::vector<SkinVertex> cpu = CPUSkinned();
        // A fatal check, so the loop does not index past the end of a shorter read-back.
        ASSERT_EQ(gpu.size(), cpu.size());
        // Both evaluate the same sums in single precision.
        constexpr float kTolerance = 1e-5f;
        for (size_t v = 0; v < cpu.size(); ++v)
        {
            const float* a = &gpu[v].position[0];
            const float* b = &cpu[v].position[0];
            for (int i = 0; i < 10; ++i)
                EXPECT_NEAR(a[i], b[i], kTolerance) << "vertex " << v << " float " << i;
        }
    }
    // Passes the fixture's mesh with two bones per vertex and mask 0x83. With flush false the
    // request is only queued, so the destination must not be read until a later request flushes.
    void Skin(GfxBuffer* pose, GfxBuffer* destination, bool flush)
    {
        m_Device->SkinOnGPU(GfxDevice::VertexStreamSource{m_Source, uint32_t(sizeof(SkinVertex))}, m_Skin,
                            pose, destination, int(m_Vertices.size()), 2, 0x83u, flush);
    }

    std::vector<SkinVertex> m_Vertices;
    std::vector<BoneInfluence2> m_Influences;
    std::vector<Matrix4x4f> m_Bones;
    GfxBuffer* m_Source = nullptr;
    GfxBuffer* m_Skin = nullptr;
};
} // namespace

TEST_F(GPUSkinningGLESTest, ASkinnedQuadMatchesTheCPUKernelWithEveryMethod)
{
    if (!DeviceReady())
        return;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The device's own limits are kept because the loop overwrites the global ones; they are put
    // back once it ends.
    const int32_t uniforms = caps.gles.maxVertexUniformComponents;
    const int32_t block = caps.gles.maxUniformBlockSize;
    for (SkinMethodKindGLES method : {kSkinMethodUniform, kSkinMethodUniformBuffer, kSkinMethodTexture})
    {
        SCOPED_TRACE(int(method));
        // The limits push 8 bones onto the method.
        caps.gles.maxVertexUniformComponents = method == kSkinMethodUniform ? uniforms : 64;
        // Two bones take a capacity of 8. With 64 components the uniform limit is (64 / 4 - 10) /
        // 3 = 2, too few, and a block size of 0 rules out the uniform buffer, which leaves the
        // texture.
        caps.gles.maxUniformBlockSize = method == kSkinMethodUniformBuffer ? block : 0;
        GfxBuffer* pose = m_Device->CreateGPUSkinPoseBuffer();
        ASSERT_NE(pose, nullptr);
        m_Device->UpdateSkinPoseBuffer(pose, m_Bones.data(), 2);
        // Without this check the loop could run one method three times and still match the kernel.
        ASSERT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod()->GetKind(), method);
        GfxBuffer* destination = m_Device->CreateVertexBuffer();
        Skin(pose, destination, true);
        ExpectMatchesCPU(ReadBack(destination));
        m_Device->DeleteBuffer(destination);
        m_Device->DeleteGPUSkinPoseBuffer(pose);
    }
    caps.gles.maxVertexUniformComponents = uniforms;
    caps.gles.maxUniformBlockSize = block;
    // Programs are kept and reused by key. The three passes differ only in the method, so there is
    // one program for each.
    EXPECT_EQ(GetSkinningProgramCountGLES(), 3u) << "one program per method";
}

// The first request only waits in the queue; the second carries the flush flag and draws both.
// Equal mask, bone count, method and capacity mean one program for the two.
TEST_F(GPUSkinningGLESTest, RequestsWaitForAFlushAndOneProgramsRequestsShareOneDiscardSpan)
{
    if (!DeviceReady())
        return;
    GfxBuffer* pose = m_Device->CreateGPUSkinPoseBuffer();
    m_Device->UpdateSkinPoseBuffer(pose, m_Bones.data(), 2);
    GfxBuffer* first = m_Device->CreateVertexBuffer();
    GfxBuffer* second = m_Device->CreateVertexBuffer();
    // The flush count is compared with its value before the requests, so flushes made earlier do
    // not matter.
    const uint32_t flushes = GetSkinningFlushCountGLES();
    Skin(pose, first, false);
    EXPECT_EQ(GetQueuedSkinningJobCountGLES(), 1u) << "waits for a request with the flush flag";
    EXPECT_EQ(static_cast<VertexBufferGLES*>(first)->GetDataBuffer(), nullptr) << "nothing drawn yet";
    Skin(pose, second, true);
    EXPECT_EQ(GetQueuedSkinningJobCountGLES(), 0u);
    EXPECT_EQ(GetSkinningFlushCountGLES(), flushes + 1) << "both in one rasterizer-discard span";
    EXPECT_EQ(GetSkinningProgramCountGLES(), 1u);
    EXPECT_FALSE(m_Device->Dispatch().IsEnabled(kGLCapRasterizerDiscard)) << "rasterisation back on";
    // Both destinations are compared, so a flush that drew only the last request would fail.
    ExpectMatchesCPU(ReadBack(first));
    ExpectMatchesCPU(ReadBack(second));
    m_Device->DeleteBuffer(first);
    m_Device->DeleteBuffer(second);
    m_Device->DeleteGPUSkinPoseBuffer(pose);
    // Reloading resources forgets the programs.
    m_Device->ReloadResources();
    EXPECT_EQ(GetSkinningProgramCountGLES(), 0u);
}

TEST_F(GPUSkinningGLESTest, WithoutTheCapabilityThereIsNoPoseBuffer)
{
    if (!DeviceReady())
        return;
    GetGraphicsCaps().hasGPUSkinning = false;
    EXPECT_EQ(m_Device->CreateGPUSkinPoseBuffer(), nullptr);
    // Deleting null must be accepted, since that is what a caller holds when creation was refused.
    m_Device->DeleteGPUSkinPoseBuffer(nullptr);
}
