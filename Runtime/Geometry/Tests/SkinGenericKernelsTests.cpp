/*
 * Compares the strided skinning kernels with the scalar reference kernels on random data, and
 * checks which requests SkinGeneric and IsPackedSkinLayout accept. The fixture supplies random
 * matrices and influence records. A test skins the same vertices through the packed reference and
 * through a SkinMeshInfo record, then compares field by field. Output buffers are larger than
 * needed and filled with a known byte, so a write outside the vertices shows up. SkinGeneric takes
 * everything from the record, so each test fills in the fields it depends on and leaves the others
 * at their defaults.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Geometry/SkinGenericKernels.h"
#include "Runtime/Geometry/VertexKernelsReference.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
constexpr int kBones = 5;
constexpr uint8_t kGuard = 0x5A;

class SkinGenericTest : public ::testing::Test
{
protected:
    // The seed is fixed and gtest builds a new fixture for each test, so the data does not depend
    // on which tests ran before.
    std::mt19937 m_Random{1234};

    float Next(float range) { return std::uniform_real_distribution<float>(-range, range)(m_Random); }

    std::vector<Matrix4x4f> Palette()
    {
        // All matrix entries are random, so these are not rigid transforms. Agreement with the
        // reference cannot come from a kernel assuming rotations.
        std::vector<Matrix4x4f> palette(kBones);
        for (Matrix4x4f& m : palette)
            for (float& f : m.m_Data)
                f = Next(2.0f);
        return palette;
    }

    // Influence records for `bones` per vertex (weights summing to 1, indices below kBones).
    std::vector<uint8_t> Influences(int bones, size_t count)
    {
        // One bone is a lone 32-bit index without a weight. Two and four bones store all their
        // float weights first and then as many 32-bit indices: 2 x 8 = 16 and 4 x 8 = 32 bytes.
        const size_t size = bones == 1 ? 4 : bones == 2 ? 16 : 32;
        std::vector<uint8_t> out(size * count);
        for (size_t v = 0; v < count; ++v)
        {
            uint8_t* record = out.data() + v * size;
            int32_t indices[4];
            float weights[4];
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // Indices stay below kBones, the size of the palette, so no record points past its
                // end.
                indices[k] = int32_t(m_Random() % kBones);
                weights[k] = 0.1f + std::fabs(Next(1.0f));
                sum += weights[k];
            }
            if (bones == 1)
                std::memcpy(record, indices, 4);
            else
            {
                for (int k = 0; k < bones; ++k)
                    weights[k] /= sum;
                std::memcpy(record, weights, size_t(bones) * 4);
                std::memcpy(record + size_t(bones) * 4, indices, size_t(bones) * 4);
            }
        }
        return out;
    }

    static bool Near(const float* a, const float* b, int n)
    {
        for (int i = 0; i < n; ++i)
            if (!(std::fabs(a[i] - b[i]) <= kVertexKernelTolerance * std::max(1.0f, std::fabs(b[i]))))
                return false;
        return true;
    }
};

// The nine kernels on a stride-48 layout (normal at 16, tangent at 32) agree with the packed
// scalar reference field by field, and the bytes between the fields keep the input's values.
TEST_F(SkinGenericTest, StridedKernelsMatchTheReferenceOnAPaddedLayout)
{
    const size_t counts[] = {1, 2, 7};
    for (int bones : {1, 2, 4})
        for (int layout = 0; layout < kSkinVertexLayoutCount; ++layout)
            for (size_t count : counts)
            {
                SCOPED_TRACE(::testing::Message() << bones << " bones, layout " << layout << ", " << count);
                const std::vector<Matrix4x4f> palette = Palette();
                const std::vector<uint8_t> influences = Influences(bones, count);
                // 12, 24 or 40 bytes, depending on the layout. The packed arrays reserve 10 floats
                // per vertex, enough for the largest one.
                const size_t packedSize = GetSkinVertexSize(SkinVertexLayout(layout));
                std::vector<float> packed(count * 10);
                std::vector<uint8_t> strided(count * 48);
                // Random bytes go in first and the fields over them, so the gaps at 12 to 15 and
                // 28 to 31 hold data that the output can be checked against.
                for (uint8_t& b : strided)
                    b = uint8_t(m_Random());
                for (size_t v = 0; v < count; ++v)
                {
                    // The reference reads its vertices without gaps, so vertex v starts at v *
                    // packedSize / 4 floats: 0, 6, 12 and so on with normals.
                    float* p = packed.data() + v * packedSize / 4;
                    for (size_t f = 0; f < packedSize / 4; ++f)
                        p[f] = Next(10.0f);
                    uint8_t* s = strided.data() + v * 48;
                    std::memcpy(s, p, 12);
                    // This relies on the layouts being ordered by the fields they add: from
                    // kSkinPositionNormal on there is a normal.
                    if (layout >= kSkinPositionNormal)
                        std::memcpy(s + 16, p + 3, 12);
                    if (layout == kSkinPositionNormalTangent)
                        std::memcpy(s + 32, p + 6, 16);
                }
                std::vector<float> expected(count * 10);
                // The reference takes the end of its input as a pointer instead of a vertex count.
                VertexKernelsReference::GetSkinKernel(bones, SkinVertexLayout(layout))(
                    palette.data(), packed.data(), packed.data() + count * packedSize / 4, influences.data(),
                    expected.data());

                // 16 guard bytes lie before the output and 16 after it.
                std::vector<uint8_t> out(count * 48 + 2 * 16, kGuard);
                SkinMeshInfo info;
                info.bonesPerVertex = bones;
                info.inVertices = strided.data();
                info.influences = influences.data();
                // outStride is not set, and the results are read back below at the input's stride
                // of 48.
                info.outVertices = out.data() + 16;
                info.inStride = 48;
                info.vertexCount = int32_t(count);
                info.boneCount = kBones;
                info.boneMatrices = palette.data();
                info.channels = layout >= kSkinPositionNormal ? kSkinChannelNormals : 0u;
                info.channels |= layout == kSkinPositionNormalTangent ? kSkinChannelTangents : 0u;
                info.normalOffset = 16;
                info.tangentOffset = 32;
                // A stride of 48 is no packed size, so this request belongs to the generic kernels
                // for each of the layouts.
                EXPECT_FALSE(IsPackedSkinLayout(info));
                ASSERT_TRUE(SkinGeneric(info));
                for (size_t v = 0; v < count; ++v)
                {
                    const uint8_t* o = out.data() + 16 + v * 48;
                    const uint8_t* in = strided.data() + v * 48;
                    const float* e = expected.data() + v * packedSize / 4;
                    float field[4];
                    // Fields are copied out of the byte buffer with memcpy, which avoids reading
                    // bytes through a float pointer.
                    std::memcpy(field, o, 12);
                    EXPECT_TRUE(Near(field, e, 3)) << "position of vertex " << v;
                    if (layout >= kSkinPositionNormal)
                    {
                        std::memcpy(field, o + 16, 12);
                        EXPECT_TRUE(Near(field, e + 3, 3)) << "normal of vertex " << v;
                        // The output was filled with kGuard, so these bytes can match the input's
                        // random ones just by being copied.
                        EXPECT_EQ(0, std::memcmp(o + 12, in + 12, 4)) << "padding after the position";
                    }
                    if (layout == kSkinPositionNormalTangent)
                    {
                        std::memcpy(field, o + 32, 16);
                        EXPECT_TRUE(Near(field, e + 6, 4)) << "tangent of vertex " << v;
                        EXPECT_EQ(0, std::memcmp(o + 28, in + 28, 4)) << "padding after the normal";
                    }
                }
                EXPECT_TRUE(
                    std::all_of(out.begin(), out.begin() + 16, [](uint8_t b) { return b == kGuard; }));
                EXPECT_TRUE(std::all_of(out.end() - 16, out.end(), [](uint8_t b) { return b == kGuard; }));
            }
}

// Positions only at a 12-byte stride: the kernels write exactly the vertices' bytes.
TEST_F(SkinGenericTest, PositionOnlyOutputLeavesGuardBytesAlone)
{
    // With 12-byte vertices, a 16-byte store for the last one would run 4 bytes into the guard.
    for (size_t count : {size_t(1), size_t(3)})
    {
        const std::vector<Matrix4x4f> palette = Palette();
        const std::vector<uint8_t> influences = Influences(4, count);
        std::vector<float> in(count * 3);
        for (float& f : in)
            f = Next(5.0f);
        std::vector<uint8_t> out(count * 12 + 64, kGuard);
        // The channels and offsets keep their defaults, which select positions only.
        SkinMeshInfo info;
        info.bonesPerVertex = 4;
        info.inVertices = in.data();
        info.influences = influences.data();
        info.outVertices = out.data() + 32;
        info.inStride = 12;
        info.vertexCount = int32_t(count);
        info.boneCount = kBones;
        info.boneMatrices = palette.data();
        ASSERT_TRUE(SkinGeneric(info));
        std::vector<float> expected(count * 3);
        VertexKernelsReference::GetSkinKernel(4, kSkinPosition)(
            palette.data(), in.data(), in.data() + in.size(), influences.data(), expected.data());
        std::vector<float> written(count * 3);
        std::memcpy(written.data(), out.data() + 32, count * 12);
        EXPECT_TRUE(Near(written.data(), expected.data(), int(count * 3)));
        EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 32, [](uint8_t b) { return b == kGuard; }));
        EXPECT_TRUE(
            std::all_of(out.begin() + 32 + count * 12, out.end(), [](uint8_t b) { return b == kGuard; }));
    }
}

// What the generic selection serves and refuses, and which layout it picks.
TEST_F(SkinGenericTest, SelectionFollowsTheChannelsAndRefusesUnservedRequests)
{
    const std::vector<Matrix4x4f> palette = Palette();
    const std::vector<uint8_t> influences = Influences(1, 2);
    // 20 floats hold two vertices at the largest stride used below, 40 bytes.
    float in[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    struct Case
    {
        int bones;
        uint32_t channels;
        int32_t stride;
        uint32_t normalOffset;
        bool served;
        SkinVertexLayout layout;
    };
    const Case cases[] = {
        {1, kSkinChannelTangents, 12, 12, true, kSkinPosition}, // tangents without normals: positions only
        {3, 0, 12, 12, false, kSkinPosition},                   // no kernel for 3 bones
        {0, 0, 12, 12, false, kSkinPosition},
        {1, 0, 8, 12, false, kSkinPosition},                          // stride shorter than a position
        {1, kSkinChannelNormals, 20, 12, false, kSkinPositionNormal}, // the normal does not fit
        {1, kSkinChannelNormals, 40, 28, true, kSkinPositionNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "bones " << c.bones << " stride " << c.stride);
        float out[20];
        std::memset(out, 0xA5, sizeof(out));
        SkinMeshInfo info;
        info.bonesPerVertex = c.bones;
        info.inVertices = in;
        info.influences = influences.data();
        info.outVertices = out;
        info.inStride = c.stride;
        info.vertexCount = 2;
        info.boneCount = kBones;
        info.boneMatrices = palette.data();
        info.channels = c.channels;
        info.normalOffset = c.normalOffset;
        // The layout is checked for refused requests too: it follows the channels and does not
        // depend on the bone count or on whether the fields fit.
        EXPECT_EQ(c.layout, GetSkinGenericLayout(info));
        EXPECT_EQ(c.served, SkinGeneric(info));
        uint8_t untouched[sizeof(out)];
        std::memset(untouched, 0xA5, sizeof(untouched));
        // A refused request must leave all 80 bytes as they were, and a served one must change at
        // least some of them.
        EXPECT_EQ(!c.served, std::memcmp(untouched, out, sizeof(out)) == 0);
    }
}

// The packed kernels serve only the packed layouts at the packed offsets, with equal strides.
TEST_F(SkinGenericTest, PackedLayoutRule)
{
    struct Case
    {
        uint32_t channels;
        int32_t inStride, outStride;
        uint32_t normalOffset, tangentOffset;
        bool packed;
    };
    // An outStride of 0 means the same as inStride. Offsets count just for the channels in use, so
    // a normal offset of 0 is fine without normals, and a tangent offset of 0 without tangents. A
    // stride of 48 is refused even with packed offsets, because a packed vertex with tangents has
    // 40 bytes. Tangents without normals are refused here, although the generic kernels serve them
    // as positions.
    const Case cases[] = {
        {0, 12, 0, 0, 0, true},
        {0, 12, 12, 0, 0, true},
        {0, 12, 16, 0, 0, false},
        {kSkinChannelNormals, 24, 0, 12, 0, true},
        {kSkinChannelNormals, 24, 0, 16, 0, false},
        {kSkinChannelNormals | kSkinChannelTangents, 40, 0, 12, 24, true},
        {kSkinChannelNormals | kSkinChannelTangents, 40, 0, 12, 28, false},
        {kSkinChannelNormals | kSkinChannelTangents, 48, 0, 12, 24, false},
        {kSkinChannelTangents, 12, 0, 12, 24, false},
    };
    for (const Case& c : cases)
    {
        // No buffers, bones or vertex count are set: the answer depends on the channels, strides
        // and offsets.
        SkinMeshInfo info;
        info.channels = c.channels;
        info.inStride = c.inStride;
        info.outStride = c.outStride;
        info.normalOffset = c.normalOffset;
        info.tangentOffset = c.tangentOffset;
        EXPECT_EQ(c.packed, IsPackedSkinLayout(info)) << c.inStride << " " << c.normalOffset;
    }
}
} // namespace
