#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "Runtime/Image/BCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

// The software BC4, BC5, BC6H and BC7 decoders against the GL driver's own decoders (RGTC and
// BPTC): pseudo-random blocks of every mode are uploaded as compressed textures, fetched texel by
// texel into a render target of the texture's size and read back. Unsigned 8-bit results must
// match exactly, BC6H results to the bit pattern of each half float. A namespace of its own: the
// test files share unity batches.
namespace BCDecoderGLESTests
{
constexpr GLenum kRGTC1 = 0x8DBB, kRGTC2 = 0x8DBD, kBPTCUnorm = 0x8E8C, kBPTCSignedFloat = 0x8E8E,
                 kBPTCUnsignedFloat = 0x8E8F;
constexpr int kBlocksAcross = 16;

// Exact conversion of a float that holds a half-float value back to its bits; false when the
// float is no half value.
bool FloatToHalfBits(float value, uint16_t& half)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const float magnitude = std::fabs(value);
    if (std::isnan(value) || std::isinf(value) || magnitude > 65504.0f)
        return false;
    uint32_t result = 0;
    if (magnitude < std::ldexp(1.0f, -14))
    {
        const float scaled = std::ldexp(magnitude, 24);
        result = uint32_t(scaled);
        if (float(result) != scaled)
            return false;
    }
    else
    {
        const int exponent = int((bits >> 23) & 255u) - 127;
        const uint32_t mantissa = bits & 0x7FFFFFu;
        if ((mantissa & 0x1FFFu) != 0)
            return false;
        result = (uint32_t(exponent + 15) << 10) | (mantissa >> 13);
    }
    half = uint16_t(sign | result);
    return true;
}

class BCDecoderGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        if (!DeviceReady())
            return;
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        GLint count = 0;
        gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            m_Extensions.push_back(reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i))));
    }

    bool HasExtension(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            for (const std::string& extension : m_Extensions)
                if (extension == name)
                    return true;
        return false;
    }

    // The texels of a width x height texture of `compressedFormat` as the driver samples them,
    // written into a render target of `targetFormat` and read with (readFormat, readType).
    // Empty when GL reports an error or the target is incomplete.
    template <typename T>
    std::vector<T> DecodeByDriver(GLenum compressedFormat, const std::vector<uint8_t>& blocks, int width,
                                  int height, GLenum targetFormat, GLenum readType)
    {
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        while (gl.glGetError() != GL_NO_ERROR)
        {
        }
        gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);

        GLuint texture = 0, target = 0, framebuffer = 0, vertexArray = 0;
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressedFormat, width, height, 0,
                                  GLsizei(blocks.size()), blocks.data());

        gl.glGenTextures(1, &target);
        gl.glBindTexture(GL_TEXTURE_2D, target);
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, targetFormat, width, height);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

        const GLuint program = Program();
        std::vector<T> texels;
        if (complete && program != 0)
        {
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glDisable(GL_BLEND);
            gl.glDisable(GL_DEPTH_TEST);
            gl.glDisable(GL_STENCIL_TEST);
            gl.glDisable(GL_SCISSOR_TEST);
            gl.glDisable(GL_CULL_FACE);
            gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.glViewport(0, 0, width, height);
            gl.glUseProgram(program);
            gl.glUniform1i(gl.glGetUniformLocation(program, "blocks"), 0);
            gl.glGenVertexArrays(1, &vertexArray);
            gl.glBindVertexArray(vertexArray);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            texels.assign(size_t(width) * size_t(height) * 4, T(0));
            gl.glReadPixels(0, 0, width, height, GL_RGBA, readType, texels.data());
            if (gl.glGetError() != GL_NO_ERROR)
                texels.clear();
        }
        gl.glBindVertexArray(0);
        gl.glUseProgram(0);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteVertexArrays(1, &vertexArray);
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteTextures(1, &target);
        gl.glDeleteTextures(1, &texture);
        gl.glDeleteProgram(program);
        m_Device->InvalidateState();
        return texels;
    }

    // Draws one triangle over the viewport; each fragment takes the texel under it.
    GLuint Program()
    {
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        const char* vertex =
            "#version 300 es\n"
            "void main() {\n"
            "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
            "  gl_Position = vec4(p, 0.0, 1.0);\n"
            "}\n";
        const char* fragment = "#version 300 es\n"
                               "precision highp float;\n"
                               "uniform highp sampler2D blocks;\n"
                               "out highp vec4 colour;\n"
                               "void main() { colour = texelFetch(blocks, ivec2(gl_FragCoord.xy), 0); }\n";
        const GLuint program = gl.glCreateProgram();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                    std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}})
        {
            const GLuint shader = gl.glCreateShader(type);
            gl.glShaderSource(shader, 1, &source, nullptr);
            gl.glCompileShader(shader);
            GLint compiled = 0;
            gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            EXPECT_EQ(compiled, GL_TRUE) << source;
            gl.glAttachShader(program, shader);
            gl.glDeleteShader(shader);
        }
        gl.glLinkProgram(program);
        GLint linked = 0;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        if (linked != GL_TRUE)
        {
            gl.glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    std::vector<std::string> m_Extensions;
};

// Blocks in rows of kBlocksAcross; `kind` names the group each block was made for (a mode).
struct BlockSet
{
    std::vector<uint8_t> bytes;
    std::vector<int> kind;
    int blockBytes = 16;
    int Width() const { return kBlocksAcross * 4; }
    int Height() const
    {
        const int blocks = int(kind.size());
        return (blocks + kBlocksAcross - 1) / kBlocksAcross * 4;
    }
    int KindAt(int x, int y) const
    {
        const size_t block = size_t(y / 4) * kBlocksAcross + size_t(x / 4);
        return block < kind.size() ? kind[block] : -1;
    }
    // Pads to whole rows with copies of the first block.
    void Finish()
    {
        while (kind.size() % kBlocksAcross != 0)
        {
            kind.push_back(kind.front());
            bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + blockBytes);
        }
    }
};

// `count` random blocks per kind; `setMode` writes the mode bits of the kind into the block.
template <typename SetMode>
BlockSet RandomBlocks(int kinds, int count, int blockBytes, uint32_t seed, SetMode setMode)
{
    std::mt19937 random(seed);
    BlockSet set;
    set.blockBytes = blockBytes;
    for (int kind = 0; kind < kinds; ++kind)
        for (int i = 0; i < count; ++i)
        {
            std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
            for (uint8_t& byte : block)
                byte = uint8_t(random());
            setMode(kind, block.data());
            set.bytes.insert(set.bytes.end(), block.begin(), block.end());
            set.kind.push_back(kind);
        }
    set.Finish();
    return set;
}

// Counts the texels that differ, reporting the first few with their block's kind.
template <typename T>
int CompareTexels(const BlockSet& set, const std::vector<T>& ours, const std::vector<T>& driver,
                  const char* kindName)
{
    int mismatches = 0;
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x)
        {
            const size_t at = (size_t(y) * size_t(set.Width()) + size_t(x)) * 4;
            bool same = true;
            for (int c = 0; c < 4; ++c)
                same = same && ours[at + size_t(c)] == driver[at + size_t(c)];
            if (same)
                continue;
            if (++mismatches <= 8)
                ADD_FAILURE() << kindName << " " << set.KindAt(x, y) << ", texel (" << x << ", " << y
                              << "): ours " << std::hex << int(ours[at]) << " " << int(ours[at + 1]) << " "
                              << int(ours[at + 2]) << " " << int(ours[at + 3]) << ", driver "
                              << int(driver[at]) << " " << int(driver[at + 1]) << " " << int(driver[at + 2])
                              << " " << int(driver[at + 3]);
        }
    return mismatches;
}

// The number of different values among the texels (a comparison of mostly equal texels would
// prove little).
template <typename T> size_t DistinctValues(const std::vector<T>& texels)
{
    std::vector<T> sorted(texels);
    std::sort(sorted.begin(), sorted.end());
    return size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

// The driver's sampler interpolates RGTC end points with 8-bit weights a little below the exact
// ones (145/256 for four sevenths and so on, truncated), which for about a fifth of the
// interpolated texels gives a value one step nearer end point 0 than the format's truncated
// sevenths and fifths, two steps for end points far apart. End points and the constants 0 and
// 255 must match exactly; an interpolated texel may be off by those steps.
TEST_F(BCDecoderGLESTest, BC4AndBC5MatchTheDriversRGTCDecoder)
{
    if (!DeviceReady())
        return;
    if (!HasExtension({"GL_EXT_texture_compression_rgtc", "GL_ARB_texture_compression_rgtc"}))
        GTEST_SKIP() << "The GL driver has no RGTC textures";
    struct Case
    {
        int32_t format;
        GLenum glFormat;
        int channels;
    };
    for (const Case& c : {Case{kTexFormatBC4, kRGTC1, 1}, Case{kTexFormatBC5, kRGTC2, 2}})
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Kind 0: end point 0 above end point 1 (six interpolated values); kind 1: at or below it
        // (four values, 0 and 255); kind 2: equal end points.
        const BlockSet set = RandomBlocks(3, 128, c.channels * 8, 4401u + uint32_t(c.format),
                                          [&](int kind, uint8_t* block)
                                          {
                                              for (int channel = 0; channel < c.channels; ++channel)
                                              {
                                                  uint8_t* b = block + channel * 8;
                                                  if (kind == 2)
                                                      b[1] = b[0];
                                                  else if ((kind == 0) != (b[0] > b[1]))
                                                      std::swap(b[0], b[1]);
                                              }
                                          });
        std::vector<uint8_t> ours(size_t(set.Width()) * size_t(set.Height()) * 4);
        ASSERT_TRUE(DecodeBCImage(c.format, set.bytes.data(), set.bytes.size(), set.Width(), set.Height(),
                                  ours.data(), set.Width() * 4));
        std::vector<uint8_t> driver = DecodeByDriver<uint8_t>(c.glFormat, set.bytes, set.Width(),
                                                              set.Height(), GL_RGBA8, GL_UNSIGNED_BYTE);
        ASSERT_EQ(driver.size(), ours.size());
        EXPECT_GT(DistinctValues(driver), 200u);
        int steps = 0, interpolated = 0;
        for (int y = 0; y < set.Height(); ++y)
            for (int x = 0; x < set.Width(); ++x)
                for (int channel = 0; channel < c.channels; ++channel)
                {
                    const uint8_t* b =
                        set.bytes.data() +
                        (size_t(y / 4) * kBlocksAcross + size_t(x / 4)) * size_t(c.channels * 8) +
                        size_t(channel * 8);
                    uint64_t indices = 0;
                    for (int i = 0; i < 6; ++i)
                        indices |= uint64_t(b[2 + i]) << (8 * i);
                    const uint32_t code = uint32_t(indices >> (3 * ((y % 4) * 4 + x % 4))) & 7u;
                    if (code < 2 || (b[0] <= b[1] && code >= 6))
                        continue;
                    ++interpolated;
                    const size_t at = (size_t(y) * size_t(set.Width()) + size_t(x)) * 4 + size_t(channel);
                    const int towardEndPoint0 = (int(driver[at]) - int(ours[at])) * (b[0] > b[1] ? 1 : -1);
                    if (towardEndPoint0 == 1 || towardEndPoint0 == 2)
                    {
                        driver[at] = ours[at];
                        ++steps;
                    }
                }
        EXPECT_EQ(CompareTexels(set, ours, driver, "end point order"), 0);
        EXPECT_LT(steps, interpolated / 3);
    }
}

TEST_F(BCDecoderGLESTest, BC7MatchesTheDriversBPTCDecoderInEveryMode)
{
    if (!DeviceReady())
        return;
    if (!HasExtension({"GL_EXT_texture_compression_bptc", "GL_ARB_texture_compression_bptc"}))
        GTEST_SKIP() << "The GL driver has no BPTC textures";
    // Kinds 0 to 7 are the modes (the lowest set bit of the first byte); kind 8 has no mode bit.
    const BlockSet set = RandomBlocks(9, 96, 16, 7707u,
                                      [](int kind, uint8_t* block)
                                      {
                                          if (kind == 8)
                                              block[0] = 0;
                                          else
                                              block[0] = uint8_t((block[0] << (kind + 1)) | (1u << kind));
                                      });
    std::vector<uint8_t> ours(size_t(set.Width()) * size_t(set.Height()) * 4);
    ASSERT_TRUE(DecodeBCImage(kTexFormatBC7, set.bytes.data(), set.bytes.size(), set.Width(), set.Height(),
                              ours.data(), set.Width() * 4));
    const std::vector<uint8_t> driver =
        DecodeByDriver<uint8_t>(kBPTCUnorm, set.bytes, set.Width(), set.Height(), GL_RGBA8, GL_UNSIGNED_BYTE);
    ASSERT_EQ(driver.size(), ours.size());
    EXPECT_GT(DistinctValues(driver), 200u);
    EXPECT_EQ(CompareTexels(set, ours, driver, "mode"), 0);
}

TEST_F(BCDecoderGLESTest, BC6HMatchesTheDriversBPTCDecoderInEveryModeSignedAndUnsigned)
{
    if (!DeviceReady())
        return;
    if (!HasExtension({"GL_EXT_texture_compression_bptc", "GL_ARB_texture_compression_bptc"}))
        GTEST_SKIP() << "The GL driver has no BPTC textures";
    if (!HasExtension({"GL_EXT_color_buffer_float"}))
        GTEST_SKIP() << "The GL driver cannot render into float targets";
    // The mode codes of the fourteen modes in the order of the published list (two bits for the
    // first two, five for the others), then the four reserved codes.
    static const uint8_t kModeCodes[18] = {0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A,
                                           0x1E, 0x03, 0x07, 0x0B, 0x0F, 0x13, 0x17, 0x1B, 0x1F};
    const BlockSet set = RandomBlocks(18, 48, 16, 6106u,
                                      [](int kind, uint8_t* block)
                                      {
                                          const uint8_t mask = kind < 2 ? 0x03 : 0x1F;
                                          block[0] = uint8_t((block[0] & ~mask) | kModeCodes[kind]);
                                      });
    for (bool isSigned : {false, true})
    {
        SCOPED_TRACE(isSigned ? "signed" : "unsigned");
        std::vector<uint16_t> ours(size_t(set.Width()) * size_t(set.Height()) * 4);
        ASSERT_TRUE(DecodeBC6HImageHalf(set.bytes.data(), set.bytes.size(), isSigned, set.Width(),
                                        set.Height(), reinterpret_cast<uint8_t*>(ours.data()),
                                        set.Width() * 8));
        const std::vector<float> floats =
            DecodeByDriver<float>(isSigned ? kBPTCSignedFloat : kBPTCUnsignedFloat, set.bytes, set.Width(),
                                  set.Height(), GL_RGBA32F, GL_FLOAT);
        ASSERT_EQ(floats.size(), ours.size());
        std::vector<uint16_t> driver(floats.size());
        for (size_t i = 0; i < floats.size(); ++i)
            if (!FloatToHalfBits(floats[i], driver[i]))
                driver[i] = 0xFFFF; // no half value: never equal to a decoded half
        EXPECT_GT(DistinctValues(driver), 1000u);
        EXPECT_EQ(CompareTexels(set, ours, driver, "mode"), 0);
    }
}
} // namespace BCDecoderGLESTests
