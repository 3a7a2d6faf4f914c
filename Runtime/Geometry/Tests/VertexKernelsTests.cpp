/*
 * Runs the optimised vertex, matrix, sprite and skinning kernels beside slower reference versions
 * on the same random input and compares the results float by float. Inputs are placed so that they
 * end at an inaccessible page, and outputs sit between guard bytes, so a read or write past the
 * end shows up as well as a wrong value. A shared fixture supplies the seeded random data and the
 * tolerance check, and a derived fixture adds bone influences. Smaller tests with hand-computed
 * values pin down what a comparison alone would miss: field order, exact lookup results, aliasing
 * and refused requests.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Geometry/VertexKernelsReference.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// Counts around the vector width and the kernels' last-vertex step; offsets that leave pointers
// off 16-byte alignment.
const size_t kCounts[] = {1, 2, 3, 4, 5, 7, 16, 33};
const size_t kOffsets[] = {0, 4, 8, 12};
const uint8_t kGuard = 0xA5;
const size_t kGuardBytes = 64;

// A byte buffer with guard bytes on both sides of the payload, which starts `offset` bytes past a
// 16-byte boundary.
class GuardedBuffer
{
public:
    // Offsets up to 12 fit the 32 spare bytes: rounding up to a 16-byte boundary costs at most 15,
    // and 15 + 12 = 27, so at least 64 guard bytes remain after the payload.
    GuardedBuffer(size_t bytes, size_t offset) : m_Bytes(bytes), m_Offset(offset)
    {
        // The payload starts out filled with the guard value too, so only the bytes outside it can
        // be checked for stray writes.
        m_Storage.assign(bytes + 2 * kGuardBytes + 32, kGuard);
    }
    uint8_t* data()
    {
        // Skips the front guard first and rounds up afterwards, so alignment can only lengthen
        // that guard. The vector's own address may have any alignment, which is why the boundary
        // is computed from the real pointer.
        uintptr_t base = reinterpret_cast<uintptr_t>(m_Storage.data()) + kGuardBytes;
        base = (base + 15) & ~uintptr_t(15);
        return reinterpret_cast<uint8_t*>(base + m_Offset);
    }
    size_t size() const { return m_Bytes; }
    bool GuardsIntact()
    {
        const uint8_t* payload = data();
        // Covers everything from the start of the storage to the payload, including the bytes
        // skipped for alignment and offset. The second loop does the same from the payload's end
        // to the end of the storage.
        for (const uint8_t* p = m_Storage.data(); p < payload; ++p)
            if (*p != kGuard)
                return false;
        for (const uint8_t* p = payload + m_Bytes; p < m_Storage.data() + m_Storage.size(); ++p)
            if (*p != kGuard)
                return false;
        return true;
    }

private:
    std::vector<uint8_t> m_Storage;
    size_t m_Bytes;
    size_t m_Offset;
};

// Input bytes that end right before an inaccessible page, so that a kernel reading past its input
// faults. The start's alignment follows from the size (the end is page-aligned).
class InputBuffer
{
public:
    // Rounds the size up to whole pages and adds one more as the barrier. With 4096-byte pages,
    // 100 bytes give a mapping of 8192, and the data starts at 3996 so that its last byte is 4095.
    // A size of 0 maps only the barrier, and data() then points at it, so even a single read
    // faults.
    explicit InputBuffer(size_t bytes) : m_Bytes(bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_Length = (bytes + page - 1) / page * page + page;
        // Anonymous mappings start zeroed, so bytes a test never fills read as 0.
        void* map = mmap(nullptr, m_Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A constructor that throws never gets its destructor run, so munmap is not reached with a
        // mapping that does not exist.
        if (map == MAP_FAILED)
            throw std::bad_alloc();
        m_Map = static_cast<uint8_t*>(map);
        // Protection works on whole pages, so the barrier has to begin on a page boundary. The
        // payload is therefore pushed up against it instead of starting at the front of the
        // mapping.
        mprotect(m_Map + m_Length - page, page, PROT_NONE);
        m_Data = m_Map + m_Length - page - bytes;
    }
    ~InputBuffer() { munmap(m_Map, m_Length); }
    // The object owns its mapping; a copy would unmap the same range a second time.
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;
    uint8_t* data() { return m_Data; }
    size_t size() const { return m_Bytes; }

private:
    uint8_t* m_Map = nullptr;
    uint8_t* m_Data = nullptr;
    // Length of the whole mapping with the barrier page, as munmap needs it; m_Bytes is the
    // payload alone.
    size_t m_Length = 0;
    size_t m_Bytes = 0;
};

class KernelTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the fixed seed restarts the sequence every
    // time and a failing case repeats whichever tests ran before it.
    std::mt19937 m_Random{12345};

    float NextFloat(float range = 10.0f)
    {
        return std::uniform_real_distribution<float>(-range, range)(m_Random);
    }
    // Takes a count of floats, not bytes. Copying through memcpy lets the destination be raw bytes
    // of any alignment.
    void FillFloats(void* destination, size_t floatCount, float range = 10.0f)
    {
        for (size_t i = 0; i < floatCount; ++i)
        {
            float value = NextFloat(range);
            std::memcpy(static_cast<uint8_t*>(destination) + i * 4, &value, 4);
        }
    }
    // Fills all 16 elements, the bottom row included, so the result is a general matrix and not
    // just a rotation with translation.
    Matrix4x4f RandomMatrix()
    {
        Matrix4x4f m;
        FillFloats(m.m_Data, 16, 2.0f);
        return m;
    }

    // Every float of the two buffers agrees within the stated tolerance.
    static ::testing::AssertionResult AgreeWithinTolerance(const void* kernel, const void* reference,
                                                           size_t bytes)
    {
        // Steps in whole floats; a tail shorter than 4 bytes would not be compared.
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float k, r;
            std::memcpy(&k, static_cast<const uint8_t*>(kernel) + i, 4);
            std::memcpy(&r, static_cast<const uint8_t*>(reference) + i, 4);
            // The limit is absolute for references up to 1 in magnitude and relative above that: a
            // reference of 0.2 allows the plain tolerance, one of 50 allows 50 times as much.
            const float limit = kVertexKernelTolerance * std::max(1.0f, std::fabs(r));
            // Written as a negated <= so that a NaN on either side fails; with a plain > the
            // comparison would be false and the NaN would pass.
            if (!(std::fabs(k - r) <= limit))
                return ::testing::AssertionFailure()
                       << "float at byte " << i << ": kernel " << k << ", reference " << r;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(KernelTest, MatrixKernelsMatchReferenceOverRandomArrays)
{
    for (size_t count : kCounts)
        for (size_t offset : kOffsets)
        {
            SCOPED_TRACE(::testing::Message() << "count " << count << " offset " << offset);
            const size_t bytes = count * sizeof(Matrix4x4f);
            // Whole matrices that end on a page boundary also start 16-byte aligned, so in this
            // test only the output is moved off alignment.
            InputBuffer a(bytes), b(bytes);
            GuardedBuffer out(bytes, offset), expected(bytes, 0);
            FillFloats(a.data(), count * 16, 2.0f);
            FillFloats(b.data(), count * 16, 2.0f);
            const Matrix4x4f base = RandomMatrix();
            auto* ma = reinterpret_cast<const Matrix4x4f*>(a.data());
            auto* mb = reinterpret_cast<const Matrix4x4f*>(b.data());
            auto* mo = reinterpret_cast<Matrix4x4f*>(out.data());
            auto* me = reinterpret_cast<Matrix4x4f*>(expected.data());

            MultiplyMatrixArray4x4(ma, mb, mo, count);
            VertexKernelsReference::MultiplyMatrixArray4x4(ma, mb, me, count);
            EXPECT_TRUE(AgreeWithinTolerance(mo, me, bytes));

            MultiplyMatrixArrayWithBase4x4(&base, ma, mb, mo, count);
            VertexKernelsReference::MultiplyMatrixArrayWithBase4x4(&base, ma, mb, me, count);
            EXPECT_TRUE(AgreeWithinTolerance(mo, me, bytes));

            // The single-matrix calls reuse the array buffers and overwrite only the first
            // element, hence the comparison over one matrix.
            MultiplyMatrix4x4(ma, mb, mo);
            VertexKernelsReference::MultiplyMatrix4x4(ma, mb, me);
            EXPECT_TRUE(AgreeWithinTolerance(mo, me, sizeof(Matrix4x4f)));

            TransposeMatrix4x4(ma, mo);
            VertexKernelsReference::TransposeMatrix4x4(ma, me);
            // Transposing and copying move floats without arithmetic, so the bits must match and
            // no tolerance applies.
            EXPECT_EQ(0, std::memcmp(mo, me, sizeof(Matrix4x4f)));

            CopyMatrix4x4(mb, mo);
            EXPECT_EQ(0, std::memcmp(mo, mb, sizeof(Matrix4x4f)));
            // Checked once after all five kernels have written to the same buffer, so a stray
            // write by any of them is caught here.
            EXPECT_TRUE(out.GuardsIntact());
        }
}

// A kernel that stores part of its result before it has loaded all of its input would read its own
// output here. The output is aliased with the left operand first, then with the right one through
// the array form.
TEST_F(KernelTest, MatrixProductsMayWriteOverTheirInputs)
{
    Matrix4x4f a = RandomMatrix(), b = RandomMatrix(), expected;
    VertexKernelsReference::MultiplyMatrix4x4(&a, &b, &expected);
    Matrix4x4f inPlace = a;
    MultiplyMatrix4x4(&inPlace, &b, &inPlace);
    EXPECT_TRUE(AgreeWithinTolerance(&inPlace, &expected, sizeof(Matrix4x4f)));
    // The right operand now holds the output, so it is reloaded from b; the expected product stays
    // the same.
    inPlace = b;
    MultiplyMatrixArray4x4(&a, &inPlace, &inPlace, 1);
    EXPECT_TRUE(AgreeWithinTolerance(&inPlace, &expected, sizeof(Matrix4x4f)));

    Matrix4x4f transposed = a;
    TransposeMatrix4x4(&transposed, &transposed);
    // The original is kept in a, because the in-place call leaves nothing else to compare with.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(a.Get(row, column), transposed.Get(column, row));
}

TEST_F(KernelTest, BaseOfIdentityEqualsPlainArrayProduct)
{
    Matrix4x4f a[3], b[3], withBase[3], plain[3];
    for (int i = 0; i < 3; ++i)
    {
        a[i] = RandomMatrix();
        b[i] = RandomMatrix();
    }
    // Multiplying by the identity leaves nonzero finite values as they are, so the extra product
    // adds no rounding. The bitwise comparison therefore also demands that both kernels round the
    // remaining product alike.
    MultiplyMatrixArrayWithBase4x4(&Matrix4x4f::identity, a, b, withBase, 3);
    MultiplyMatrixArray4x4(a, b, plain, 3);
    EXPECT_EQ(0, std::memcmp(withBase, plain, sizeof(plain)));
}

TEST_F(KernelTest, StreamKernelsMatchReferenceForEveryGroupAndExtraSize)
{
    for (int group = 0; group < kVertexStreamGroupCount; ++group)
        for (int extraBytes = 0; extraBytes <= kVertexStreamMaxExtraBytes; extraBytes += 4)
        {
            const TransformVertexStreamKernel kernel = GetTransformVertexStreamKernel(group, extraBytes);
            const TransformVertexStreamKernel reference =
                VertexKernelsReference::GetTransformVertexStreamKernel(group, extraBytes);
            // ASSERT ends the test at a missing table entry, before the null pointer would be
            // called.
            ASSERT_NE(nullptr, kernel);
            ASSERT_NE(nullptr, reference);
            // The expected layout size comes from the same function callers use, so a kernel that
            // writes more than it reports runs into the guard bytes.
            const size_t outSize = GetTransformedVertexSize(group, extraBytes);
            // The tightest stride the group allows, and a looser one.
            const size_t readBytes = group == kVertexStreamPosition ? 12 : 24;
            // At stride 12 the last position ends exactly at the barrier page, so a 16-byte load
            // for it would cross by 4 bytes and fault. At the looser stride the last record has 20
            // bytes of slack.
            for (size_t stride : {readBytes, readBytes + 20})
                for (size_t count : kCounts)
                    for (size_t offset : kOffsets)
                    {
                        SCOPED_TRACE(::testing::Message()
                                     << "group " << group << " extra " << extraBytes << " stride " << stride
                                     << " count " << count << " offset " << offset);
                        // Inputs end at an inaccessible page. The extra stream's last record is
                        // extraBytes long, and the offset shifts its start off alignment.
                        InputBuffer positions(count * stride), tangents((count - 1) * stride + 16);
                        InputBuffer extra((count - 1) * stride + size_t(extraBytes) + offset);
                        GuardedBuffer out(count * outSize, offset), expected(count * outSize, 0);
                        FillFloats(positions.data(), positions.size() / 4);
                        FillFloats(extra.data(), extra.size() / 4);
                        FillFloats(tangents.data(), tangents.size() / 4);
                        const Matrix4x4f m = RandomMatrix();
                        // The kernel takes its vertex count from the begin and end pointers and
                        // the stride; the extra and tangent streams advance by that same stride
                        // and carry no end of their own.
                        kernel(positions.data(), positions.data() + count * stride, extra.data(), m,
                               out.data(), stride, tangents.data());
                        reference(positions.data(), positions.data() + count * stride, extra.data(), m,
                                  expected.data(), stride, tangents.data());
                        EXPECT_TRUE(AgreeWithinTolerance(out.data(), expected.data(), count * outSize));
                        EXPECT_TRUE(out.GuardsIntact());
                    }
        }
}

TEST_F(KernelTest, StreamKernelTableServesOnlyItsLayouts)
{
    // The table holds six extra sizes per group, 0 to 20 bytes in steps of 4, so group 2 with 8
    // bytes is entry 2 x 6 + 8 / 4 = 14.
    EXPECT_EQ(kTransformVertexStreamKernels[2 * 6 + 2], GetTransformVertexStreamKernel(2, 8));
    EXPECT_EQ(nullptr, GetTransformVertexStreamKernel(0, 24));
    // Extra sizes that are not a multiple of 4 get no kernel; they are not rounded down here.
    EXPECT_EQ(nullptr, GetTransformVertexStreamKernel(1, 6));
    EXPECT_EQ(nullptr, GetTransformVertexStreamKernel(3, 0));
    EXPECT_EQ(nullptr, GetTransformVertexStreamKernel(-1, 0));
}

// Uses small whole numbers so that the results are exact and memcmp can check order and values
// together: (10, 20, 30) becomes (11, 22, 33), then come the normal, the two extra floats and the
// tangent.
TEST_F(KernelTest, TangentGroupWritesFieldsInOrder)
{
    // Translation by (1, 2, 3): points move, directions do not.
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetPosition(Vector3f(1, 2, 3));
    const float source[6] = {10, 20, 30, 0, 1, 0};
    const float extra[2] = {7, 8};
    const float tangent[4] = {1, 0, 0, -1};
    float out[12] = {};
    GetTransformVertexStreamKernel(kVertexStreamPositionNormalTangent, 8)(source, source + 6, extra, m, out,
                                                                          24, tangent);
    const float expected[11] = {11, 22, 33, 0, 1, 0, 7, 8, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(expected)));
    // The tangent's fourth component passes through without being transformed.
    EXPECT_EQ(-1.0f, out[11]);
    // 12 for the position, 12 for the normal, 8 extra and 16 for the tangent make 48.
    EXPECT_EQ(48u, GetTransformedVertexSize(kVertexStreamPositionNormalTangent, 8));
}

TEST_F(KernelTest, SpriteKernelsMatchReference)
{
    const ExpandSpriteVerticesKernel kernels[3] = {&ExpandSpriteVertices, &ExpandSpriteVerticesWithNormal,
                                                   &ExpandSpriteVerticesWithNormalTangent};
    // Position, colour and texture coordinates take 12 + 4 + 8 = 24 bytes; the normal adds 12, and
    // the tangent another 16. The entries must stay in the order of the kernels above.
    const size_t outSizes[3] = {24, 36, 52};
    const uint32_t color = 0x40414243; // a finite float pattern, so the float comparison applies
    for (int shape = 0; shape < 3; ++shape)
        for (size_t count : kCounts)
            for (size_t offset : kOffsets)
            {
                SCOPED_TRACE(::testing::Message()
                             << "shape " << shape << " count " << count << " offset " << offset);
                InputBuffer source(count * kSpriteSourceVertexSize);
                GuardedBuffer out(count * outSizes[shape], offset), expected(count * outSizes[shape], 0);
                // A source vertex is five floats, three of position and two of texture
                // coordinates; the colour is an argument shared by the whole call.
                FillFloats(source.data(), count * 5);
                const Matrix4x4f m = RandomMatrix();
                kernels[shape](source.data(), source.data() + source.size(), m, out.data(), color);
                VertexKernelsReference::GetExpandSpriteVerticesKernel(shape)(
                    source.data(), source.data() + source.size(), m, expected.data(), color);
                EXPECT_TRUE(AgreeWithinTolerance(out.data(), expected.data(), out.size()));
                EXPECT_TRUE(out.GuardsIntact());
            }
}

// The normal is the negated third column of the matrix and the tangent its first column, both
// taken as they are: the bitwise comparison would fail if a kernel normalised them.
TEST_F(KernelTest, SpriteNormalAndTangentComeFromTheMatrix)
{
    const Matrix4x4f m = RandomMatrix();
    const float source[5] = {1, 2, 3, 0.25f, 0.75f};
    float out[13];
    ExpandSpriteVerticesWithNormalTangent(source, source + 5, m, out, 0xFF00FF00u);
    // Slot 3 only keeps the place of the colour, which is checked separately as an integer. Output
    // floats 7 to 11 are then compared with slots 4 to 8.
    const float expectedTail[9] = {-m[8], -m[9], -m[10], 0, 0.25f, 0.75f, m[0], m[1], m[2]};
    EXPECT_EQ(0, std::memcmp(out + 3, expectedTail, 3 * sizeof(float)));
    uint32_t color;
    std::memcpy(&color, out + 6, 4);
    EXPECT_EQ(0xFF00FF00u, color);
    EXPECT_EQ(0, std::memcmp(out + 7, expectedTail + 4, 5 * sizeof(float)));
    EXPECT_EQ(-1.0f, out[12]);
}

class SkinKernelTest : public KernelTest
{
protected:
    // Size of the random palette; influence indices run from 0 to 6.
    static const int kBoneCount = 7;

    // Builds packed influence records. One bone is a bare 4-byte index; two or four bones are all
    // weights followed by all indices, 16 or 32 bytes. The weights are random and need not add up
    // to 1, which is enough for comparing with a reference.
    std::vector<uint8_t> RandomInfluences(int bonesPerVertex, size_t count)
    {
        const size_t size = bonesPerVertex == 1 ? 4 : bonesPerVertex == 2 ? 16 : 32;
        std::vector<uint8_t> bytes(count * size);
        // Both bounds of this distribution are inclusive, hence the - 1.
        std::uniform_int_distribution<int32_t> bone(0, kBoneCount - 1);
        for (size_t i = 0; i < count; ++i)
        {
            uint8_t* record = bytes.data() + i * size;
            if (bonesPerVertex > 1)
                FillFloats(record, size_t(bonesPerVertex), 1.0f);
            for (int k = 0; k < bonesPerVertex; ++k)
            {
                const int32_t index = bone(m_Random);
                // The indices start after the weights: with two bones the second one lands at 2 x
                // 4 + 1 x 4 = 12.
                std::memcpy(record + (bonesPerVertex == 1 ? 0 : bonesPerVertex * 4) + k * 4, &index, 4);
            }
        }
        return bytes;
    }
};

TEST_F(SkinKernelTest, EveryKernelMatchesReference)
{
    for (int bones : {1, 2, 4})
        for (int layout = 0; layout < kSkinVertexLayoutCount; ++layout)
        {
            const SkinKernel kernel = GetSkinKernel(bones, SkinVertexLayout(layout));
            const SkinKernel reference =
                VertexKernelsReference::GetSkinKernel(bones, SkinVertexLayout(layout));
            ASSERT_NE(nullptr, kernel);
            ASSERT_NE(nullptr, reference);
            const size_t vertexSize = GetSkinVertexSize(SkinVertexLayout(layout));
            for (size_t count : kCounts)
                for (size_t offset : kOffsets)
                {
                    SCOPED_TRACE(::testing::Message() << "bones " << bones << " layout " << layout
                                                      << " count " << count << " offset " << offset);
                    // The end of the palette buffer is fixed at a page boundary, so extra bytes in
                    // its size move its start down: an offset of 4 puts the first matrix 12 bytes
                    // past a 16-byte boundary.
                    InputBuffer palette(kBoneCount * sizeof(Matrix4x4f) + offset), source(count * vertexSize);
                    GuardedBuffer out(count * vertexSize, offset), expected(count * vertexSize, 0);
                    FillFloats(palette.data(), kBoneCount * 16, 2.0f);
                    FillFloats(source.data(), count * vertexSize / 4);
                    const std::vector<uint8_t> influences = RandomInfluences(bones, count);
                    // Copied out of the vector so that the influences also end at an inaccessible
                    // page.
                    InputBuffer influenceBuffer(influences.size());
                    std::memcpy(influenceBuffer.data(), influences.data(), influences.size());
                    auto* bonesPtr = reinterpret_cast<const Matrix4x4f*>(palette.data());
                    kernel(bonesPtr, source.data(), source.data() + source.size(), influenceBuffer.data(),
                           out.data());
                    reference(bonesPtr, source.data(), source.data() + source.size(), influenceBuffer.data(),
                              expected.data());
                    EXPECT_TRUE(AgreeWithinTolerance(out.data(), expected.data(), out.size()));
                    EXPECT_TRUE(out.GuardsIntact());
                }
        }
}

// Bones 0 and 1 are random, so reading the wrong one changes the result. Bone 2 only translates:
// (1, 2, 3) moves to (6, 8, 10), while the normal keeps its value.
TEST_F(SkinKernelTest, OneBoneUsesOnlyItsBone)
{
    Matrix4x4f palette[3] = {RandomMatrix(), RandomMatrix(), Matrix4x4f::identity};
    palette[2].SetPosition(Vector3f(5, 6, 7));
    const float vertex[6] = {1, 2, 3, 0, 0, 1};
    const BoneInfluence1 influence{2};
    float out[6];
    GetSkinKernel(1, kSkinPositionNormal)(palette, vertex, vertex + 6, &influence, out);
    const float expected[6] = {6, 8, 10, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));
}

// Transforming by a weighted sum of matrices equals the weighted sum of the transformed points, so
// two one-bone runs predict the two-bone result. The roundings happen in a different order, hence
// a tolerance.
TEST_F(SkinKernelTest, TwoBoneWeightsBlendTheMatrices)
{
    Matrix4x4f palette[2] = {RandomMatrix(), RandomMatrix()};
    const float vertex[3] = {1.5f, -2.0f, 0.5f};
    const BoneInfluence2 influence{{0.25f, 0.75f}, {0, 1}};
    float out[3], viaBone0[3], viaBone1[3];
    GetSkinKernel(2, kSkinPosition)(palette, vertex, vertex + 3, &influence, out);
    const BoneInfluence1 only0{0}, only1{1};
    GetSkinKernel(1, kSkinPosition)(palette, vertex, vertex + 3, &only0, viaBone0);
    GetSkinKernel(1, kSkinPosition)(palette, vertex, vertex + 3, &only1, viaBone1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(0.25f * viaBone0[i] + 0.75f * viaBone1[i], out[i], 1e-5f);
}

TEST_F(SkinKernelTest, DispatcherRefusesWhatNoKernelServes)
{
    Matrix4x4f palette[1] = {Matrix4x4f::identity};
    // Room for two vertices of the largest layout, 2 x 40 bytes; the smaller strides use only the
    // front.
    const float vertices[20] = {};
    const BoneInfluence1 influences[2] = {{0}, {0}};
    struct Case
    {
        int bones;
        uint32_t channels;
        int32_t stride;
        bool served;
    };
    const Case cases[] = {
        {1, kSkinChannelTangents, 12, false}, // tangents without normals
        {3, 0, 12, false},                    // no kernel for 3 bones
        {0, 0, 12, false},
        {1, 0, 16, false}, // stride is not the packed size
        {1, kSkinChannelNormals, 24, true},
        {1, kSkinChannelNormals | kSkinChannelTangents, 40, true},
        {1, 0x12 | 0x300, 40, true}, // any low byte, any value >= 256
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "bones " << c.bones << " channels " << c.channels);
        float out[20];
        std::memset(out, 0xA5, sizeof(out));
        SkinMeshInfo info;
        info.bonesPerVertex = c.bones;
        info.inVertices = vertices;
        info.influences = influences;
        info.outVertices = out;
        info.inStride = c.stride;
        info.vertexCount = 2;
        info.boneCount = 1;
        info.boneMatrices = palette;
        info.channels = c.channels;
        EXPECT_EQ(c.served, SkinVertices(info));
        uint8_t untouched[sizeof(out)];
        std::memset(untouched, 0xA5, sizeof(untouched));
        // A refused request must leave every output byte alone. A served one must change some:
        // zero vertices under an identity bone give zeros, which differ from the fill pattern.
        EXPECT_EQ(!c.served, std::memcmp(untouched, out, sizeof(out)) == 0);
    }
}

// Goes through the dispatcher with the largest layout and compares with the reference kernel
// picked by hand, so a wrong choice of bone count or layout shows up as wrong values. The stride
// of 40 is ten packed floats.
TEST_F(SkinKernelTest, DispatcherRunsTheKernelOfTheRequest)
{
    const size_t count = 9;
    std::vector<Matrix4x4f> palette(kBoneCount);
    for (Matrix4x4f& m : palette)
        m = RandomMatrix();
    std::vector<float> vertices(count * 10);
    FillFloats(vertices.data(), vertices.size());
    const std::vector<uint8_t> influences = RandomInfluences(4, count);
    std::vector<float> out(count * 10), expected(count * 10);
    SkinMeshInfo info;
    info.bonesPerVertex = 4;
    info.inVertices = vertices.data();
    info.influences = influences.data();
    info.outVertices = out.data();
    info.inStride = 40;
    info.vertexCount = int32_t(count);
    info.boneCount = kBoneCount;
    info.boneMatrices = palette.data();
    info.channels = kSkinChannelNormals | kSkinChannelTangents;
    ASSERT_TRUE(SkinVertices(info));
    VertexKernelsReference::GetSkinKernel(4, kSkinPositionNormalTangent)(palette.data(), vertices.data(),
                                                                         vertices.data() + vertices.size(),
                                                                         influences.data(), expected.data());
    EXPECT_TRUE(AgreeWithinTolerance(out.data(), expected.data(), out.size() * 4));

    // An empty request counts as served, not as refused.
    info.vertexCount = 0;
    EXPECT_TRUE(SkinVertices(info));
}
} // namespace
