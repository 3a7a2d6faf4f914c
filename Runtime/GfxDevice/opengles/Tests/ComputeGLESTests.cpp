#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
std::vector<GLbitfield> s_Barriers;
PFNGLMEMORYBARRIERPROC s_MemoryBarrier;
void GL_APIENTRY RecordMemoryBarrier(GLbitfield bits)
{
    s_Barriers.push_back(bits);
    s_MemoryBarrier(bits);
}

// A device at the OpenGL ES 3.1 level (compute shaders) on Mesa.
class ComputeGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        m_Device = SK_NEW(GfxDeviceGLES, kMemGfxDevice)();
        ASSERT_TRUE(m_Device->Init(kGLLevelES31));
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        s_MemoryBarrier = gl.glMemoryBarrier;
        gl.glMemoryBarrier = &RecordMemoryBarrier;
        s_Barriers.clear();
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            m_Device->Dispatch().gl.glMemoryBarrier = s_MemoryBarrier;
            SK_DELETE(m_Device, kMemGfxDevice);
        }
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
    }
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }
    ComputeProgramHandle Program(const char* source)
    {
        return m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source),
                                              uint32_t(std::strlen(source)));
    }
    void Bind(ComputeBufferID read, ComputeBufferID written)
    {
        const int32_t readBinding = 0, writeBinding = 1;
        m_Device->UpdateComputeResources(0, nullptr, nullptr, read != 0 ? 1 : 0, &read, &readBinding, 1,
                                         &written, nullptr, &writeBinding);
    }

    GfxDeviceGLES* m_Device = nullptr;
};

const char* const kFill = "#version 310 es\n"
                          "layout(local_size_x = 16) in;\n"
                          "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                          "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 2u; }\n";
const char* const kAddOne = "#version 310 es\n"
                            "layout(local_size_x = 16) in;\n"
                            "layout(std430, binding = 0) readonly buffer In { uint source[]; };\n"
                            "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                            "void main() { uint i = gl_GlobalInvocationID.x; values[i] = source[i] + 1u; }\n";

TEST_F(ComputeGLESTest, OneStorageBarrierSeparatesAWriteFromTheNextRead)
{
    if (!Ready())
        return;
    ComputeProgramHandle fill = Program(kFill);
    ComputeProgramHandle addOne = Program(kAddOne);
    ASSERT_NE(0u, fill);
    ASSERT_NE(0u, addOne);
    const ComputeBufferID a = m_Device->CreateComputeBufferID();
    const ComputeBufferID b = m_Device->CreateComputeBufferID();
    const ComputeBufferID c = m_Device->CreateComputeBufferID();
    for (ComputeBufferID id : {a, b, c})
        m_Device->CreateComputeBuffer(id, 64, 4, 0);

    // Write a: nothing was written before, no barrier.
    Bind(0, a);
    m_Device->DispatchComputeProgram(fill, 4, 1, 1);
    EXPECT_TRUE(s_Barriers.empty());
    // Read a (written by the last dispatch): one storage barrier first.
    Bind(a, b);
    m_Device->DispatchComputeProgram(addOne, 4, 1, 1);
    ASSERT_EQ(1u, s_Barriers.size());
    EXPECT_EQ(GLbitfield(GL_SHADER_STORAGE_BARRIER_BIT), s_Barriers[0]);
    // Read a again: nothing new was written into it.
    Bind(a, c);
    m_Device->DispatchComputeProgram(addOne, 4, 1, 1);
    EXPECT_EQ(1u, s_Barriers.size());

    // Reading c back on the CPU needs the buffer-update barrier once.
    std::vector<uint32_t> values(64);
    m_Device->GetComputeBufferData(c, values.data(), 64 * 4);
    ASSERT_EQ(2u, s_Barriers.size());
    EXPECT_EQ(GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT), s_Barriers[1]);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(i * 2 + 1, values[i]) << i;
    m_Device->GetComputeBufferData(c, values.data(), 64 * 4);
    EXPECT_EQ(2u, s_Barriers.size());

    for (ComputeBufferID id : {a, b, c})
        m_Device->DestroyComputeBuffer(id);
    m_Device->DestroyComputeProgram(fill);
    m_Device->DestroyComputeProgram(addOne);
    EXPECT_EQ(0u, fill);
}

TEST_F(ComputeGLESTest, UploadedDataIsReadByTheNextDispatch)
{
    if (!Ready())
        return;
    ComputeProgramHandle addOne = Program(kAddOne);
    ASSERT_NE(0u, addOne);
    const ComputeBufferID in = m_Device->CreateComputeBufferID();
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(in, 16, 4, 0);
    m_Device->CreateComputeBuffer(out, 16, 4, 0);
    std::vector<uint32_t> values(16);
    for (uint32_t i = 0; i < 16; ++i)
        values[i] = 100 + i;
    m_Device->SetComputeBufferData(in, values.data(), 16 * 4);
    Bind(in, out);
    m_Device->DispatchComputeProgram(addOne, 1, 1, 1);
    m_Device->GetComputeBufferData(out, values.data(), 16 * 4);
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_EQ(101 + i, values[i]) << i;
    m_Device->DestroyComputeBuffer(in);
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeProgram(addOne);
}

// Arguments written by a shader are read by the command stage of the indirect dispatch: the barrier
// before it includes GL_COMMAND_BARRIER_BIT.
TEST_F(ComputeGLESTest, IndirectDispatchWaitsForArgumentsAShaderWrote)
{
    if (!Ready())
        return;
    const char* const writeArguments = "#version 310 es\n"
                                       "layout(local_size_x = 1) in;\n"
                                       "layout(std430, binding = 1) buffer Args { uint groups[3]; };\n"
                                       "void main() { groups[0] = 4u; groups[1] = 1u; groups[2] = 1u; }\n";
    ComputeProgramHandle arguments = Program(writeArguments);
    ComputeProgramHandle fill = Program(kFill);
    ASSERT_NE(0u, arguments);
    ASSERT_NE(0u, fill);
    const ComputeBufferID args = m_Device->CreateComputeBufferID();
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(args, 3, 4, kComputeBufferIndirectArguments);
    m_Device->CreateComputeBuffer(out, 64, 4, 0);

    Bind(0, args);
    m_Device->DispatchComputeProgram(arguments, 1, 1, 1);
    Bind(0, out);
    s_Barriers.clear();
    m_Device->DispatchComputeProgramIndirect(fill, args, 0);
    ASSERT_EQ(1u, s_Barriers.size());
    EXPECT_NE(0u, s_Barriers[0] & GL_COMMAND_BARRIER_BIT);

    std::vector<uint32_t> values(64);
    m_Device->GetComputeBufferData(out, values.data(), 64 * 4);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(i * 2, values[i]) << i;

    // Arguments past the buffer's end are refused.
    LogCapture log;
    m_Device->DispatchComputeProgramIndirect(fill, args, 4);
    EXPECT_EQ(1u, log.Count(kLogTypeError));

    m_Device->DestroyComputeBuffer(args);
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeProgram(arguments);
    m_Device->DestroyComputeProgram(fill);
}

TEST_F(ComputeGLESTest, RandomWriteIndicesAboveSevenAreRefused)
{
    if (!Ready())
        return;
    LogCapture log;
    m_Device->SetRandomWriteTargetBuffer(8, 5);
    EXPECT_TRUE(log.Contains("Random write target index out of bounds"));
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    m_Device->SetRandomWriteTargetTexture(7, 3);
    EXPECT_TRUE(m_Device->HasActiveRandomWriteTarget());
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());

    LogCapture linkLog;
    EXPECT_EQ(0u, Program("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n"));
}
} // namespace
