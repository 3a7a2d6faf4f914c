/*
 * Checks the strided vertex transform against a plain scalar loop and against its own generic
 * path. The fixture fills an interleaved source, a separate extra stream and an affine matrix with
 * seeded pseudo-random floats, and the larger tests compare the packed output with a reference
 * through one shared helper, so the tolerance lives in one place. Smaller tests use hand-written
 * vertices to pin the output order, the filled tangent, inverse-transpose scaling and a layout the
 * fast path refuses.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Geometry/TransformVertices.h"
#include "Runtime/Geometry/VertexKernels.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// The source layout the tests use: position, normal, tangent, then 24 bytes of extra words, 64
// bytes per vertex; the extra words also live in a stream of their own with another stride.
constexpr size_t kStride = 64;
// Three position floats end at byte 12, three normal floats at 24 and four tangent floats at 40,
// which leaves 64 - 40 = 24 bytes of extra words. PlainTransform repeats these offsets as the
// literal indices v[3] to v[9], so both must change together.
constexpr int kNormalOffset = 12;
constexpr int kTangentOffset = 24;
constexpr int kExtraOffset = 40;
// Differs from kStride, so code that stepped both streams by one stride would read the wrong extra
// words.
constexpr size_t kOtherExtraStride = 28;
constexpr size_t kVertexCount = 7;

// The straightforward loop: every output part written in order, one vertex after the other.
std::vector<float> PlainTransform(const Matrix4x4f& m, const uint8_t* source, bool normal, bool tangent,
                                  const uint8_t* extra, size_t extraStride, int extraBytes, uint32_t flags)
{
    // Directions use only the 3x3 part, so translation does not touch them. The results are not
    // normalised again, and the tested code is held to the same.
    Matrix3x3f n;
    n.FromMatrix4x4(m);
    if ((flags & kTransformInverseTranspose) != 0)
        n.InvertTranspose();
    std::vector<float> out;
    for (size_t i = 0; i < kVertexCount; ++i)
    {
        const float* v = reinterpret_cast<const float*>(source + i * kStride);
        out.push_back(m.MultiplyPoint3(Vector3f(v[0], v[1], v[2])).x);
        out.push_back(m.MultiplyPoint3(Vector3f(v[0], v[1], v[2])).y);
        out.push_back(m.MultiplyPoint3(Vector3f(v[0], v[1], v[2])).z);
        // The order of these blocks is the expected output order: position, normal, colour,
        // texture coordinate, extra words, tangent. A source normal wins over the fill flag. The
        // fill is the third column of n, so it follows the inverse transpose when that flag is
        // set.
        if (normal)
        {
            const Vector3f r = n.MultiplyVector3(Vector3f(v[3], v[4], v[5]));
            out.insert(out.end(), {r.x, r.y, r.z});
        }
        else if ((flags & kTransformFillNormal) != 0)
            out.insert(out.end(), {n.Get(0, 2), n.Get(1, 2), n.Get(2, 2)});
        if ((flags & kTransformWriteColor) != 0)
        {
            // As a float, this all-ones word is a NaN, so it is moved by memcpy and has to be
            // compared by its bits.
            const uint32_t white = 0xFFFFFFFFu;
            float word;
            std::memcpy(&word, &white, 4);
            out.push_back(word);
        }
        if ((flags & kTransformWriteTexCoord0) != 0)
            out.insert(out.end(), {0.0f, 0.0f});
        // The division drops a part word: 6 extra bytes give one float, hence 12 + 12 + 4 = 28
        // bytes in that case.
        if (extra != nullptr)
            for (int w = 0; w < extraBytes / 4; ++w)
                out.push_back(reinterpret_cast<const float*>(extra + i * extraStride)[w]);
        if (tangent)
        {
            // Only x, y and z are transformed; w is copied. The filled tangent below takes its
            // column from m, not n, so the inverse transpose does not affect it.
            const Vector3f r = n.MultiplyVector3(Vector3f(v[6], v[7], v[8]));
            out.insert(out.end(), {r.x, r.y, r.z, v[9]});
        }
        else if ((flags & kTransformFillTangent) != 0)
            out.insert(out.end(), {m[0], m[1], m[2], 1.0f});
    }
    return out;
}

class TransformVerticesTest : public ::testing::Test
{
protected:
    TransformVerticesTest() : m_Source(kVertexCount * kStride), m_Extra(kVertexCount * kOtherExtraStride)
    {
        // The fixed seed gives the same engine sequence on each run. The order of the three fills
        // matters: swapping them changes the values that each test sees.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-10.0f, 10.0f);
        for (size_t i = 0; i < m_Source.size() / 4; ++i)
            reinterpret_cast<float*>(m_Source.data())[i] = value(random);
        for (size_t i = 0; i < m_Extra.size() / 4; ++i)
            reinterpret_cast<float*>(m_Extra.data())[i] = value(random);
        for (int i = 0; i < 16; ++i)
            m_Matrix[i] = value(random) * 0.2f;
        // Clears the bottom row of the column-major matrix to 0, 0, 0, 1, which makes it affine,
        // so no perspective term enters the positions.
        m_Matrix[3] = m_Matrix[7] = m_Matrix[11] = 0.0f;
        m_Matrix[15] = 1.0f;
    }

    static ::testing::AssertionResult Agree(const std::vector<float>& expected, const uint8_t* begin,
                                            const uint8_t* end)
    {
        // The length is checked first because the loop below reads expected.size() floats from
        // begin and would run past a shorter output.
        if (size_t(end - begin) != expected.size() * 4)
            return ::testing::AssertionFailure()
                   << "wrote " << (end - begin) << " bytes, expected " << expected.size() * 4;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            float got;
            std::memcpy(&got, begin + i * 4, 4);
            uint32_t gotBits, expectedBits;
            std::memcpy(&gotBits, &got, 4);
            std::memcpy(&expectedBits, &expected[i], 4);
            // Equal bits are accepted first because the white colour word is a NaN and would fail
            // any numeric comparison. Otherwise the tolerance is absolute up to magnitude 1 and
            // relative above it: an expected 20 allows 20 times the tolerance.
            const bool same = gotBits == expectedBits ||
                              std::fabs(got - expected[i]) <=
                                  kVertexKernelTolerance * std::fmax(1.0f, std::fabs(expected[i]));
            if (!same)
                return ::testing::AssertionFailure() << "float " << i << ": " << got << " vs " << expected[i];
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<uint8_t> m_Source;
    std::vector<uint8_t> m_Extra;
    Matrix4x4f m_Matrix;
};

struct StridedCase
{
    const char* name;
    bool normal;
    bool tangent;
    int extra; // 0: none, 1: in the source (same stride), 2: a stream of another stride
    int extraBytes;
    uint32_t flags;
    // Worked out by hand as a check on the size function: "every default" is 12 + 12 + 4 + 8 + 4 +
    // 16 = 56.
    size_t vertexBytes;
    // The expected answer of CanTransformVerticesFast. In this table it is false when a flag is
    // set, the extra stride differs, there are 24 extra bytes, or a tangent comes without a
    // normal.
    bool fast;
};

const StridedCase kStridedCases[] = {
    {"position only", false, false, 0, 0, 0, 12, true},
    {"colour and one pair", false, false, 1, 8, kTransformWriteColor, 24, false},
    {"normal filled", false, false, 0, 0, kTransformFillNormal, 24, false},
    {"tangent filled", true, false, 0, 0, kTransformFillTangent, 40, false},
    {"every default", false, false, 1, 4, 15, 56, false},
    {"inverse transpose", true, true, 0, 0, kTransformInverseTranspose, 40, false},
    {"24 extra bytes", true, false, 1, 24, 0, 48, false},
    {"extra of another stride", true, true, 2, 8, 0, 48, false},
    {"tangent without normal", false, true, 0, 0, 0, 28, false},
    {"20 extra bytes", true, true, 1, 20, 0, 60, true},
    {"extra bytes not whole words", true, false, 1, 6, 0, 28, true},
};

TEST_F(TransformVerticesTest, StridedMatchesPlainLoop)
{
    for (const StridedCase& c : kStridedCases)
    {
        SCOPED_TRACE(c.name);
        const uint8_t* extra = c.extra == 0   ? nullptr
                               : c.extra == 1 ? m_Source.data() + kExtraOffset
                                              : m_Extra.data();
        const size_t extraStride = c.extra == 2 ? kOtherExtraStride : kStride;
        const int normalOffset = c.normal ? kNormalOffset : -1;
        const int tangentOffset = c.tangent ? kTangentOffset : -1;
        EXPECT_EQ(c.fast, CanTransformVerticesFast(normalOffset, tangentOffset, kStride, extra, extraStride,
                                                   c.extraBytes, c.flags));
        EXPECT_EQ(c.vertexBytes,
                  GetTransformVerticesOutputSize(c.normal, c.tangent, extra, c.extraBytes, c.flags));
        // The largest case needs 60 bytes per vertex, so at least 16 bytes stay behind the output.
        // They keep the 0xCD pattern unless something is written past the returned end, which the
        // last loop checks.
        std::vector<uint8_t> out(kVertexCount * 64 + 16, 0xCD);
        const uint8_t* end =
            TransformVerticesStrided(out.data(), m_Matrix, kVertexCount, m_Source.data(), normalOffset,
                                     tangentOffset, kStride, extra, extraStride, c.extraBytes, c.flags);
        EXPECT_EQ(out.data() + kVertexCount * c.vertexBytes, end);
        EXPECT_TRUE(Agree(PlainTransform(m_Matrix, m_Source.data(), c.normal, c.tangent, extra, extraStride,
                                         c.extraBytes, c.flags),
                          out.data(), end));
        for (const uint8_t* p = end; p < out.data() + out.size(); ++p)
            ASSERT_EQ(0xCD, *p) << "written past the last vertex";
    }
}

TEST_F(TransformVerticesTest, ColourAndPairFollowThePosition)
{
    const float source[5] = {1, 2, 3, 0.25f, 0.75f};
    uint8_t out[24];
    // One vertex of 20 bytes, with the pair read from the same array three floats in. The output
    // is 12 bytes of position, 4 of colour at offset 12 and 8 of pair at offset 16.
    const uint8_t* end = TransformVerticesStrided(out, Matrix4x4f::identity, 1, source, -1, -1, 20,
                                                  source + 3, 20, 8, kTransformWriteColor);
    ASSERT_EQ(out + 24, end);
    uint32_t color;
    std::memcpy(&color, out + 12, 4);
    EXPECT_EQ(0xFFFFFFFFu, color);
    const float expected[5] = {1, 2, 3, 0.25f, 0.75f};
    EXPECT_EQ(0, std::memcmp(out, expected, 12));
    EXPECT_EQ(0, std::memcmp(out + 16, expected + 3, 8));
}

TEST_F(TransformVerticesTest, FilledTangentIsFirstColumnWithWOne)
{
    const float source[6] = {0, 0, 0, 0, 0, 1};
    float out[10];
    TransformVerticesStrided(out, m_Matrix, 1, source, 12, -1, 24, nullptr, 0, 0, kTransformFillTangent);
    EXPECT_EQ(m_Matrix[0], out[6]);
    EXPECT_EQ(m_Matrix[1], out[7]);
    EXPECT_EQ(m_Matrix[2], out[8]);
    EXPECT_EQ(1.0f, out[9]);
}

TEST_F(TransformVerticesTest, InverseTransposeDividesByTheScale)
{
    Matrix4x4f scale = Matrix4x4f::identity;
    scale[0] = 2.0f;
    // With x scaled by 2, the normal (1, 1, 0) becomes (2, 1, 0) through the plain matrix and
    // (0.5, 1, 0) through the inverse transpose. The position becomes 2 in x both ways.
    const float source[6] = {1, 1, 1, 1, 1, 0};
    float plain[6], inverse[6];
    TransformVerticesStrided(plain, scale, 1, source, 12, -1, 24, nullptr, 0, 0, 0);
    TransformVerticesStrided(inverse, scale, 1, source, 12, -1, 24, nullptr, 0, 0,
                             kTransformInverseTranspose);
    EXPECT_FLOAT_EQ(2.0f, plain[0]);
    EXPECT_FLOAT_EQ(2.0f, plain[3]);
    EXPECT_FLOAT_EQ(2.0f, inverse[0]);
    EXPECT_FLOAT_EQ(0.5f, inverse[3]);
    EXPECT_FLOAT_EQ(1.0f, inverse[4]);
}

TEST_F(TransformVerticesTest, EveryFastKernelEqualsTheGenericOne)
{
    for (int group = 0; group < kVertexStreamGroupCount; ++group)
        for (int extraBytes = 0; extraBytes <= kVertexStreamMaxExtraBytes; extraBytes += 4)
        {
            SCOPED_TRACE(::testing::Message() << "group " << group << " extra " << extraBytes);
            const int normalOffset = group >= kVertexStreamPositionNormal ? kNormalOffset : -1;
            const int tangentOffset = group == kVertexStreamPositionNormalTangent ? kTangentOffset : -1;
            const uint8_t* extra = extraBytes > 0 ? m_Source.data() + kExtraOffset : nullptr;
            // Asserted before any output is compared, so a combination that the fast check refuses
            // stops the test here.
            ASSERT_TRUE(CanTransformVerticesFast(normalOffset, tangentOffset, kStride, extra, kStride,
                                                 extraBytes, 0));
            std::vector<uint8_t> fast(kVertexCount * 64), generic(kVertexCount * 64);
            const uint8_t* fastEnd =
                TransformVerticesStrided(fast.data(), m_Matrix, kVertexCount, m_Source.data(), normalOffset,
                                         tangentOffset, kStride, extra, kStride, extraBytes, 0);
            const uint8_t* genericEnd =
                TransformVerticesGeneric(generic.data(), m_Matrix, kVertexCount, m_Source.data(),
                                         normalOffset, tangentOffset, kStride, extra, kStride, extraBytes, 0);
            ASSERT_EQ(fastEnd - fast.data(), genericEnd - generic.data());
            std::vector<float> expected(size_t(genericEnd - generic.data()) / 4);
            std::memcpy(expected.data(), generic.data(), expected.size() * 4);
            EXPECT_TRUE(Agree(expected, fast.data(), fastEnd));
        }
}

TEST_F(TransformVerticesTest, NoVerticesWriteNothing)
{
    // Four bytes cannot hold even one position, so a call that wrote a vertex would overrun the
    // array. Both functions must return the pointer they were given.
    uint8_t out[4] = {1, 2, 3, 4};
    EXPECT_EQ(out,
              TransformVerticesStrided(out, m_Matrix, 0, m_Source.data(), 12, 24, kStride, nullptr, 0, 0, 0));
    EXPECT_EQ(
        out, TransformVerticesGeneric(out, m_Matrix, 0, m_Source.data(), -1, -1, kStride, nullptr, 0, 0, 15));
    EXPECT_EQ(1, out[0]);
}
} // namespace

namespace
{
TEST(TransformVerticesLayout, ANormalNotRightAfterThePositionTakesTheGenericPath)
{
    // Position, four bytes of padding, then the normal: the vector kernels would read the padding.
    const float source[7] = {1, 2, 3, 99, 0, 0, 1};
    EXPECT_FALSE(CanTransformVerticesFast(16, -1, 28, nullptr, 0, 0, 0));
    float out[6];
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out + 6),
              TransformVerticesStrided(out, Matrix4x4f::identity, 1, source, 16, -1, 28, nullptr, 0, 0, 0));
    const float expected[6] = {1, 2, 3, 0, 0, 1};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));
    // Extra bytes without an extra source write nothing for them.
    EXPECT_EQ(12u, GetTransformVerticesOutputSize(false, false, nullptr, 8, 0));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out + 3),
              TransformVerticesStrided(out, Matrix4x4f::identity, 1, source, -1, -1, 28, nullptr, 28, 8, 0));
}
} // namespace
