/*
 * These tests run SetupVertexInputGLES and GetVertexDeclaration on a real device and check the
 * result from two sides: attribute state read back from GL, and the arguments of
 * glVertexAttribPointer calls. The fixture's SetUp swaps a recording function into the dispatch
 * and TearDown puts the saved entry point back, so that order must hold. What the recorder and the
 * default stream callback see is kept in file-level variables, which SetUp clears before each
 * test. A test changes the layout first, then fetches the declaration and sets up the input.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
struct PointerCall
{
    GLuint index;
    GLint size;
    GLenum type;
    GLboolean normalized;
    GLsizei stride;
    uintptr_t offset;
};
// One entry per call, in call order, so a test that runs the setup twice finds the second run's
// calls after the first's.
std::vector<PointerCall> s_Pointers;
// The real entry point, saved by SetUp. The recorder forwards to it, since otherwise the state
// that Attribute reads back from GL would never be set.
PFNGLVERTEXATTRIBPOINTERPROC s_VertexAttribPointer;
void GL_APIENTRY RecordVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                           GLsizei stride, const void* pointer)
{
    // With a buffer bound, GL takes the pointer argument as a byte offset into it, so it is stored
    // as an integer that tests can compare.
    s_Pointers.push_back({index, size, type, normalized, stride, reinterpret_cast<uintptr_t>(pointer)});
    s_VertexAttribPointer(index, size, type, normalized, stride, pointer);
}

std::vector<int> s_DefaultRequests;
GLuint s_DefaultBuffers[2] = {};
// Stands in for the device's default streams. The request is noted before the vertex count is
// looked at, so a call made with no vertices would also show up in s_DefaultRequests.
GLuint DefaultStream(void*, int which, int vertexCount)
{
    s_DefaultRequests.push_back(which);
    return vertexCount > 0 ? s_DefaultBuffers[which] : 0;
}

ChannelInfo Channel(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
{
    ChannelInfo info;
    info.stream = stream;
    info.offset = offset;
    info.format = format;
    info.dimension = dimension;
    return info;
}

class VertexInputGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // Without a usable device there are no entry points to hook, so the rest of the set-up is
        // left out.
        if (!DeviceReady())
            return;
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        dispatch.gl.glGenBuffers(1, &m_Mesh);
        dispatch.gl.glGenBuffers(2, s_DefaultBuffers);
        // The entry point has to be saved before the next line replaces it, or the recorder would
        // call itself without end.
        s_VertexAttribPointer = dispatch.gl.glVertexAttribPointer;
        dispatch.gl.glVertexAttribPointer = &RecordVertexAttribPointer;
        s_Pointers.clear();
        s_DefaultRequests.clear();
        m_Defaults.get = &DefaultStream;
        // A mesh of position and texture coordinate 0 in stream 0 (20-byte vertices); normals from
        // the stream after it.
        m_Layout.channels[kVertexChannelPosition] = Channel(0, 0, kVertexFormatFloat, 3);
        // The tests hand over one stream, so stream 1 is just past the last and is served by a
        // default stream.
        m_Layout.channels[kVertexChannelNormal] = Channel(1, 0, kVertexFormatSNorm8, 3);
        // Position takes 3 floats, 12 bytes, so the coordinates start at 12, and their 2 floats
        // end at 20, which is the stride.
        m_Layout.channels[kVertexChannelTexCoord0] = Channel(0, 12, kVertexFormatFloat, 2);
        m_Stream.buffer = m_Mesh;
        m_Stream.stride = 20;
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            GLDispatchGLES& dispatch = m_Device->Dispatch();
            dispatch.gl.glVertexAttribPointer = s_VertexAttribPointer;
            dispatch.gl.glDeleteBuffers(1, &m_Mesh);
            dispatch.gl.glDeleteBuffers(2, s_DefaultBuffers);
        }
        GLESDeviceTest::TearDown();
    }
    GLint Attribute(GLuint location, GLenum what)
    {
        // GL leaves the value alone when a query fails, so -1 makes such a failure show up as a
        // mismatch.
        GLint value = -1;
        m_Device->Dispatch().gl.glGetVertexAttribiv(location, what, &value);
        return value;
    }
    // Looks the declaration up from m_Layout at the time of the call, so changes to the layout
    // must be made before it.
    const VertexDeclaration& Declaration() { return *m_Device->GetVertexDeclaration(m_Layout); }

    GLuint m_Mesh = 0;
    ChannelInfoArray m_Layout{};
    VertexStreamGLES m_Stream;
    DefaultVertexStreamsGLES m_Defaults;
    static constexpr uint32_t kPositionNormalUV =
        (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelTexCoord0);
};
} // namespace

TEST_F(VertexInputGLESTest, ChannelsTakeConsecutiveLocationsAndMissingOnesTheDefaultStream)
{
    // The trailing numbers are base vertex 0, one stream and 4 vertices. Position, normal and
    // texture coordinate take locations 0, 1 and 2.
    SetupVertexInputGLES(m_Device->Dispatch(), kPositionNormalUV, Declaration(), &m_Stream, 0, 1, 4,
                         m_Defaults);
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(m_Mesh));
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(s_DefaultBuffers[1]));
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 8);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(m_Mesh));
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
    EXPECT_EQ(s_DefaultRequests, std::vector<int>{1}); // normals come from the second default stream
    for (GLuint location = 0; location < 3; ++location)
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE) << location;
    ASSERT_EQ(s_Pointers.size(), 3u);
    EXPECT_EQ(s_Pointers[2].offset, 12u);

    // Without vertices the default stream is not asked for and location 1 is left disabled.
    SetupVertexInputGLES(m_Device->Dispatch(), kPositionNormalUV, Declaration(), &m_Stream, 0, 1, 0,
                         m_Defaults);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(s_DefaultRequests.size(), 1u);
}

TEST_F(VertexInputGLESTest, AChannelBeyondTheStreamsIsSkippedAndItsLocationDisabled)
{
    // Stream 2 lies more than one past the single stream given, so not even a default stream
    // stands in for it.
    m_Layout.channels[kVertexChannelNormal] = Channel(2, 0, kVertexFormatSNorm8, 3);
    SetupVertexInputGLES(m_Device->Dispatch(), kPositionNormalUV, Declaration(), &m_Stream, 0, 1, 4,
                         m_Defaults);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(m_Mesh)); // still location 2
    EXPECT_TRUE(s_DefaultRequests.empty());
}

TEST_F(VertexInputGLESTest, ChannelsBeyondTheAttributeLimitAreReportedOnceEach)
{
    // The limit must be lowered before the setup call. Of the four channels in the mask, two fit,
    // and the third and fourth give one warning each, with 2 and 3 as the count reached.
    GetGraphicsCaps().gles.maxVertexAttribs = 2;
    m_Layout.channels[kVertexChannelColor] = Channel(0, 16, kVertexFormatUNorm8, 1);
    const uint32_t mask = kPositionNormalUV | (1u << kVertexChannelColor);
    LogCapture log;
    SetupVertexInputGLES(m_Device->Dispatch(), mask, Declaration(), &m_Stream, 0, 1, 4, m_Defaults);
    EXPECT_EQ(s_Pointers.size(), 2u);
    EXPECT_TRUE(log.Contains("OpenGL warning: Trying to bind too many vertex attributes (got 2 max is 2)."));
    EXPECT_TRUE(log.Contains("OpenGL warning: Trying to bind too many vertex attributes (got 3 max is 2)."));
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(VertexInputGLESTest, AColourChannelIsFourNormalisedBytesAndABaseVertexAdvancesTheOffsets)
{
    // The declared dimension is 1, yet GL must be given 4 components: the whole colour counts as
    // one packed value.
    m_Layout.channels[kVertexChannelColor] = Channel(0, 16, kVertexFormatUNorm8, 1);
    const uint32_t mask = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor);
    SetupVertexInputGLES(m_Device->Dispatch(), mask, Declaration(), &m_Stream, 0, 1, 4, m_Defaults);
    SetupVertexInputGLES(m_Device->Dispatch(), mask, Declaration(), &m_Stream, 100, 1, 4, m_Defaults);
    ASSERT_EQ(s_Pointers.size(), 4u);
    EXPECT_EQ(s_Pointers[1].size, 4);
    EXPECT_EQ(s_Pointers[1].type, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_EQ(s_Pointers[1].normalized, GL_TRUE);
    // Entries 2 and 3 belong to the second call. Base vertex 100 at 20 bytes a vertex adds 2000,
    // giving 2000 for position and 2016 for colour.
    EXPECT_EQ(s_Pointers[2].offset, 100u * 20u);
    EXPECT_EQ(s_Pointers[3].offset, 16u + 100u * 20u);
}

TEST_F(VertexInputGLESTest, EqualLayoutsShareOneDeclaration)
{
    // Declarations are compared by address: an equal copy of the layout must return the same
    // object, and one more channel must return another.
    VertexDeclaration* first = m_Device->GetVertexDeclaration(m_Layout);
    ChannelInfoArray copy = m_Layout;
    EXPECT_EQ(m_Device->GetVertexDeclaration(copy), first);
    EXPECT_EQ(first->GetLayout(), m_Layout);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    copy.channels[kVertexChannelTangent] = Channel(0, 0, kVertexFormatFloat, 4);
    EXPECT_NE(m_Device->GetVertexDeclaration(copy), first);
}
