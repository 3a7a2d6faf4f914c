/*
 * Runs compute shaders, and draws that use compute buffers, on a real GLES 3.1 device and checks
 * both the data read back and the memory barriers issued on the way. The fixture swaps the
 * device's glMemoryBarrier entry for a recorder that still calls the real one, so tests can count
 * barriers without changing how the GPU synchronises. Typical flow is to create programs and
 * buffers, bind, dispatch or draw, then read a buffer back on the CPU. A derived fixture adds a
 * 4x4 render target and a bound graphics program for the draw tests.
 */
#include <gtest/gtest.h>
#include <string>
#include <cstring>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/ComputeKernelDescription.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
// A GL entry point is a plain function pointer with no room for an object, so the recorder keeps
// its log and the real function at namespace scope. SetUp empties the log, since it would
// otherwise carry over from the previous test.
std::vector<GLbitfield> s_Barriers;
PFNGLMEMORYBARRIERPROC s_MemoryBarrier;
void GL_APIENTRY RecordMemoryBarrier(GLbitfield bits)
{
    s_Barriers.push_back(bits);
    // Forwarding matters: without the real barrier the readbacks that follow could see stale data.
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
        // The hook goes into the device's own table after Init, and the log is cleared last, so
        // barriers issued during start-up are not counted by the tests.
        gl.glMemoryBarrier = &RecordMemoryBarrier;
        s_Barriers.clear();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, in which case there may be no device to
        // restore or delete.
        if (m_Device != nullptr)
        {
            m_Device->Dispatch().gl.glMemoryBarrier = s_MemoryBarrier;
            SK_DELETE(m_Device, kMemGfxDevice);
        }
        m_Device = nullptr;
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
    }
    // A failed ASSERT or a skip inside SetUp returns from that function alone, so callers ask here
    // before they touch the device. The derived fixture's SetUp depends on this after calling the
    // base version.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }
    ComputeProgramHandle Program(const char* source)
    {
        // The length is passed without the terminating zero. A source that does not compile gives
        // handle 0, which is why tests assert a non-zero handle before dispatching.
        return m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source),
                                              uint32_t(std::strlen(source)));
    }
    // Puts the buffer to read at storage binding 0 and the written one at binding 1, matching the
    // layout of the shaders below. Passing 0 for read makes the read count 0, so that binding is
    // left out of the update. The written entry carries no texture array, as it is a buffer and
    // not an image.
    void Bind(ComputeBufferID read, ComputeBufferID written)
    {
        const int32_t readBinding = 0, writeBinding = 1;
        m_Device->UpdateComputeResources(0, nullptr, nullptr, read != 0 ? 1 : 0, &read, &readBinding, 1,
                                         &written, nullptr, &writeBinding);
    }

    GfxDeviceGLES* m_Device = nullptr;
};

// One group covers 16 elements and stores twice the index, so four groups fill 64 values: element
// 5 becomes 10.
const char* const kFill = "#version 310 es\n"
                          "layout(local_size_x = 16) in;\n"
                          "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                          "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 2u; }\n";
// Chained after the fill shader, element 5 goes from 10 to 11. A result that is off therefore
// shows that the second dispatch did not see the first one's writes.
const char* const kAddOne = "#version 310 es\n"
                            "layout(local_size_x = 16) in;\n"
                            "layout(std430, binding = 0) readonly buffer In { uint source[]; };\n"
                            "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                            "void main() { uint i = gl_GlobalInvocationID.x; values[i] = source[i] + 1u; }\n";

// Barriers are expected at the use that needs them, not straight after the write. The number of
// recorded calls after each step shows which access asked for one.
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
    // 64 elements of 4 bytes match four groups of 16 invocations.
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
    // Buffer b still has an unsynchronised write from the previous dispatch, but it is not bound
    // here, so it must not cause a barrier either.
    m_Device->DispatchComputeProgram(addOne, 4, 1, 1);
    EXPECT_EQ(1u, s_Barriers.size());

    // Reading c back on the CPU needs the buffer-update barrier once.
    std::vector<uint32_t> values(64);
    m_Device->GetComputeBufferData(c, values.data(), 64 * 4);
    ASSERT_EQ(2u, s_Barriers.size());
    EXPECT_EQ(GLbitfield(GL_BUFFER_UPDATE_BARRIER_BIT), s_Barriers[1]);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(i * 2 + 1, values[i]) << i;
    // No dispatch ran since the last readback, so the barrier already issued still covers the
    // buffer and the count stays at two.
    m_Device->GetComputeBufferData(c, values.data(), 64 * 4);
    EXPECT_EQ(2u, s_Barriers.size());

    for (ComputeBufferID id : {a, b, c})
        m_Device->DestroyComputeBuffer(id);
    m_Device->DestroyComputeProgram(fill);
    m_Device->DestroyComputeProgram(addOne);
    // Destroying takes the handle by reference and sets it to 0, so the variable cannot be used
    // again by mistake.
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
    // The vector still holds the uploaded 100 to 115. A readback that wrote nothing would leave
    // those numbers in place and fail the check for 101 to 116.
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
    // The shader writes the group counts 4, 1, 1. With 16 invocations per group, the indirect
    // dispatch of the fill shader then covers exactly the 64 elements of the output buffer.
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
    // Drops whatever was recorded up to here, so the single entry checked next belongs to the
    // indirect dispatch.
    s_Barriers.clear();
    m_Device->DispatchComputeProgramIndirect(fill, args, 0);
    ASSERT_EQ(1u, s_Barriers.size());
    // Tests one bit instead of the whole value, because the same call may carry other barrier bits
    // as well.
    EXPECT_NE(0u, s_Barriers[0] & GL_COMMAND_BARRIER_BIT);

    std::vector<uint32_t> values(64);
    m_Device->GetComputeBufferData(out, values.data(), 64 * 4);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(i * 2, values[i]) << i;

    // Arguments past the buffer's end are refused.
    LogCapture log;
    // The arguments take 12 bytes and the buffer is 12 bytes long. Starting at byte 4 they would
    // end at byte 16, so the call logs one error.
    m_Device->DispatchComputeProgramIndirect(fill, args, 4);
    EXPECT_EQ(1u, log.Count(kLogTypeError));

    m_Device->DestroyComputeBuffer(args);
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeProgram(arguments);
    m_Device->DestroyComputeProgram(fill);
}

// Two append buffers take turns at counter slot 0 of the shared counter buffer; each keeps its own
// count through every move out and back in.
TEST_F(ComputeGLESTest, AppendBuffersTakingTurnsAtOneCounterSlotKeepTheirCounts)
{
    if (!Ready())
        return;
    // One invocation per group and one increment per invocation make the number of groups the
    // amount added to the counter.
    ComputeProgramHandle count = Program("#version 310 es\n"
                                         "layout(local_size_x = 1) in;\n"
                                         "layout(binding = 0, offset = 0) uniform atomic_uint counter;\n"
                                         "void main() { atomicCounterIncrement(counter); }\n");
    ASSERT_NE(0u, count);
    const ComputeBufferID a = m_Device->CreateComputeBufferID();
    const ComputeBufferID b = m_Device->CreateComputeBufferID();
    const ComputeBufferID never = m_Device->CreateComputeBufferID();
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    for (ComputeBufferID id : {a, b, never})
        m_Device->CreateComputeBuffer(id, 4, 4, 0x2);
    m_Device->CreateComputeBuffer(out, 4, 4, 0);
    m_Device->SetComputeBufferCounterValue(a, 10);
    m_Device->SetComputeBufferCounterValue(b, 20);
    m_Device->SetComputeBufferCounterValue(never, 30);

    // Both buffers are bound with this same parameter, so binding one pushes the other out of the
    // counter slot.
    const GpuProgramParameters::BufferParameter append{0, 3, 0, 0};
    struct Step
    {
        ComputeBufferID buffer;
        uint32_t groups;
    };
    // The counts go a 10 to 13, b 20 to 25, a to 14, b to 27, a to 18. If a move out lost the
    // count, a later turn would start from a wrong value, for example a from 10 again instead of
    // 13.
    const Step steps[] = {{a, 3}, {b, 5}, {a, 1}, {b, 2}, {a, 4}};
    for (const Step& step : steps)
    {
        m_Device->BindProgramBuffer(step.buffer, append);
        m_Device->DispatchComputeProgram(count, step.groups, 1, 1);
    }
    // a: 10 + 3 + 1 + 4 (still in the shared slot); b: 20 + 5 + 2 (moved back into its own buffer).
    m_Device->CopyComputeBufferCount(a, out, 0);
    // The last argument is a byte offset into the destination: 0, 4 and 8 land in values[0],
    // values[1] and values[2].
    m_Device->CopyComputeBufferCount(b, out, 4);
    // Never bound with a counter binding: nothing to copy.
    m_Device->CopyComputeBufferCount(never, out, 8);
    std::vector<uint32_t> values(4);
    m_Device->GetComputeBufferData(out, values.data(), 16);
    // The third value would be 30 if the count set on the unbound buffer had been copied. The
    // fourth is not written until the copy to offset 12 further down.
    EXPECT_EQ((std::vector<uint32_t>{18, 27, 0, 0}), values);

    // A new value for the buffer in the slot reaches the shader.
    m_Device->SetComputeBufferCounterValue(a, 100);
    m_Device->BindProgramBuffer(a, append);
    // Buffer a was still in the shared slot, holding 18, when its value was set to 100. The new
    // value has to replace the live one: two increments then give 102, not 20.
    m_Device->DispatchComputeProgram(count, 2, 1, 1);
    m_Device->CopyComputeBufferCount(a, out, 12);
    m_Device->GetComputeBufferData(out, values.data(), 16);
    EXPECT_EQ(102u, values[3]);

    // A copy past the destination's end is refused.
    LogCapture log;
    // The destination is four elements of 4 bytes, so offset 16 is the first byte past its end.
    m_Device->CopyComputeBufferCount(a, out, 16);
    EXPECT_EQ(1u, log.Count(kLogTypeError));

    for (ComputeBufferID id : {a, b, never, out})
        m_Device->DestroyComputeBuffer(id);
    m_Device->DestroyComputeProgram(count);
}

// The uniform's reflected type picks the setter; more values than it holds are cut with a warning,
// fewer leave it unset with an error.
TEST_F(ComputeGLESTest, ComputeUniformsAreSetByTheirReflectedTypeAndRefusedWhenShort)
{
    if (!Ready())
        return;
    ComputeProgramHandle copy =
        Program("#version 310 es\n"
                "layout(local_size_x = 1) in;\n"
                "uniform vec4 _Scale;\n"
                "uniform uint _Offsets[2];\n"
                "uniform mat2 _Turn;\n"
                "layout(std430, binding = 1) buffer Out { float values[]; };\n"
                "void main() {\n"
                "  values[0] = _Scale.x; values[1] = _Scale.w;\n"
                "  values[2] = float(_Offsets[0]); values[3] = float(_Offsets[1]);\n"
                "  vec2 t = _Turn * vec2(1.0, 0.0); values[4] = t.x; values[5] = t.y;\n"
                "}\n");
    ASSERT_NE(0u, copy);
    // The handle is the address of the program object, whose first member is the GL program name.
    // This cast depends on that layout; moving the member would break the uniform lookups below.
    const GLuint name = *reinterpret_cast<const GLuint*>(copy);
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    const GLint scale = gl.glGetUniformLocation(name, "_Scale");
    const GLint offsets = gl.glGetUniformLocation(name, "_Offsets");
    const GLint turn = gl.glGetUniformLocation(name, "_Turn");
    ASSERT_GE(scale, 0);
    ASSERT_GE(offsets, 0);
    ASSERT_GE(turn, 0);
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(out, 6, 4, 0);

    const float five[5] = {1, 2, 3, 4, 5};
    const uint32_t pair[2] = {7, 9};
    // GLSL matrices are column-major, so the first two floats are the first column. Multiplying by
    // (1, 0) picks out that column, which is why the shader is expected to store 0.5 and 0.25.
    const float matrix[4] = {0.5f, 0.25f, 0, 1};
    {
        LogCapture log;
        // Five floats for a vec4: the fifth is dropped and 1, 2, 3, 4 are set. This logs a warning
        // and not an error, so the error count below stays at 0.
        m_Device->SetComputeUniforms(copy, scale, five, sizeof(five));
        EXPECT_TRUE(log.Contains("Trying to set uniform with 5 elements whereas only 4 were expected"));
        m_Device->SetComputeUniforms(copy, offsets, pair, sizeof(pair));
        m_Device->SetComputeUniforms(copy, turn, matrix, sizeof(matrix));
        EXPECT_EQ(0u, log.Count(kLogTypeError));
    }
    {
        // A capture of its own keeps this error apart from the count taken in the block above.
        LogCapture log;
        const float three[3] = {9, 9, 9};
        // The refused call must leave the earlier values alone. The readback therefore expects 1
        // and 4 for _Scale.x and _Scale.w, not 9.
        m_Device->SetComputeUniforms(copy, scale, three, sizeof(three));
        EXPECT_TRUE(
            log.Contains("Trying to set uniform with 3 elements whereas 4 were expected. Could not set"));
        EXPECT_EQ(1u, log.Count(kLogTypeError));
    }
    Bind(0, out);
    m_Device->DispatchComputeProgram(copy, 1, 1, 1);
    std::vector<float> values(6);
    m_Device->GetComputeBufferData(out, values.data(), 24);
    EXPECT_EQ((std::vector<float>{1, 4, 7, 9, 0.5f, 0.25f}), values);
    // Calling a glUniform setter that does not fit the uniform's type raises a GL error, so a
    // wrong choice of setter would show up here even if the values happened to look right.
    EXPECT_EQ(GLenum(GL_NO_ERROR), gl.glGetError());

    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeProgram(copy);
}

// The kernel description lists what the compiled program reads and writes, with its bindings and
// its work-group size; a refresh keeps the entries listed and takes only their bindings anew.
TEST_F(ComputeGLESTest, AKernelDescriptionListsTheProgramsResourcesAndARefreshOnlyRebinds)
{
    if (!Ready())
        return;
    ComputeProgramHandle program =
        Program("#version 310 es\n"
                "layout(local_size_x = 8, local_size_y = 2) in;\n"
                "layout(std140) uniform Params { vec4 _Scale; float _Bias; };\n"
                "uniform highp sampler2D _MainTex;\n"
                "layout(rgba8, binding = 3) writeonly uniform highp image2D _Result;\n"
                "layout(std430, binding = 0) readonly buffer In { float source[]; };\n"
                "layout(std430, binding = 2) buffer Out { float values[]; };\n"
                "void main() {\n"
                "  uint i = gl_GlobalInvocationID.x;\n"
                "  vec4 t = texture(_MainTex, vec2(0.5));\n"
                "  values[i] = source[i] * _Scale.x + _Bias + t.x;\n"
                "  imageStore(_Result, ivec2(gl_GlobalInvocationID.xy), t);\n"
                "}\n");
    ASSERT_NE(0u, program);
    ComputeKernelDescription kernel;
    m_Device->ResolveComputeProgramResources(program, &kernel, false);
    EXPECT_EQ(8u, kernel.workGroupSize[0]);
    EXPECT_EQ(2u, kernel.workGroupSize[1]);
    EXPECT_EQ(1u, kernel.workGroupSize[2]);
    ASSERT_EQ(1u, kernel.constantBlocks.size());
    // Refers into the kernel's own list, so it must not be used after a later resolve has rebuilt
    // that list.
    const ComputeKernelDescription::ConstantBlock& block = kernel.constantBlocks[0];
    EXPECT_EQ(FastPropertyName("Params").index, block.nameID);
    // In std140 the vec4 takes bytes 0 to 15 and the float bytes 16 to 19. The block size is then
    // rounded up to a multiple of 16, giving 32 rather than 20.
    EXPECT_EQ(32, block.size);
    ASSERT_EQ(2u, block.members.size());
    // Members are matched by name because the order in which they are reported is not something to
    // rely on.
    for (const ComputeKernelDescription::ConstantMember& member : block.members)
    {
        if (member.nameID == FastPropertyName("_Scale").index)
        {
            EXPECT_EQ(0, member.offset);
            EXPECT_EQ(4, member.columns);
        }
        else
        {
            EXPECT_EQ(FastPropertyName("_Bias").index, member.nameID);
            EXPECT_EQ(16, member.offset);
        }
    }
    ASSERT_EQ(1u, kernel.textures.size());
    EXPECT_EQ(FastPropertyName("_MainTex").index, kernel.textures[0].nameID);
    EXPECT_EQ(0, kernel.textures[0].unit);
    EXPECT_EQ(int32_t(kTexDim2D), kernel.textures[0].dimension);
    ASSERT_EQ(1u, kernel.images.size());
    EXPECT_EQ(FastPropertyName("_Result").index, kernel.images[0].nameID);
    EXPECT_EQ(3, kernel.images[0].unit);
    ASSERT_EQ(2u, kernel.buffers.size());
    EXPECT_EQ(FastPropertyName("In").index, kernel.buffers[0].nameID);
    EXPECT_EQ(0, kernel.buffers[0].binding);
    EXPECT_EQ(FastPropertyName("Out").index, kernel.buffers[1].nameID);
    EXPECT_EQ(2, kernel.buffers[1].binding);
    // A counter binding of -1 means that the buffer has no counter attached.
    EXPECT_EQ(-1, kernel.buffers[1].counterBinding);

    // A refresh: bindings come back, what else the entries hold stays, nothing is added.
    kernel.buffers[1].binding = 9;
    kernel.images[0].unit = 9;
    // 9 and 999 are values this program does not have. After the refresh they tell a field that
    // was fetched again (back to 2 and 3) from one that was kept (still 999).
    kernel.constantBlocks[0].size = 999;
    kernel.textures.clear();
    m_Device->ResolveComputeProgramResources(program, &kernel, true);
    EXPECT_EQ(2, kernel.buffers[1].binding);
    EXPECT_EQ(3, kernel.images[0].unit);
    EXPECT_EQ(999, kernel.constantBlocks[0].size);
    EXPECT_TRUE(kernel.textures.empty());
    // Without a refresh the lists are built anew.
    m_Device->ResolveComputeProgramResources(program, &kernel, false);
    EXPECT_EQ(32, kernel.constantBlocks[0].size);
    EXPECT_EQ(1u, kernel.textures.size());

    // No program or no description: nothing is touched.
    ComputeKernelDescription untouched;
    m_Device->ResolveComputeProgramResources(0, &untouched, false);
    m_Device->ResolveComputeProgramResources(program, nullptr, false);
    // A resolve that had gone ahead would have stored 8 here, the program's local size in x.
    EXPECT_EQ(0u, untouched.workGroupSize[0]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
    m_Device->DestroyComputeProgram(program);
}

// A render texture written as image by one dispatch and read as image by the next: one image-access
// barrier between them.
TEST_F(ComputeGLESTest, ATextureWrittenAsImageIsReadAfterOneImageBarrier)
{
    if (!Ready())
        return;
    // Stores the pixel's coordinates as colour bytes, x in red and y in green. The second shader
    // turns them back into integers, adding 0.5 so that conversion errors round away instead of
    // truncating to the value below.
    ComputeProgramHandle paint =
        Program("#version 310 es\n"
                "layout(local_size_x = 4, local_size_y = 4) in;\n"
                "layout(rgba8, binding = 2) writeonly uniform highp image2D target;\n"
                "void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                "  imageStore(target, p, vec4(float(p.x) / 255.0, float(p.y) / 255.0, 0.0, 1.0)); }\n");
    ComputeProgramHandle read =
        Program("#version 310 es\n"
                "layout(local_size_x = 4, local_size_y = 4) in;\n"
                "layout(rgba8, binding = 2) readonly uniform highp image2D source;\n"
                "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                "void main() { ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                "  vec4 c = imageLoad(source, p);\n"
                "  values[p.y * 4 + p.x] = uint(c.x * 255.0 + 0.5) * 16u + uint(c.y * 255.0 + 0.5); }\n");
    ASSERT_NE(0u, paint);
    ASSERT_NE(0u, read);
    const int32_t textureID = m_Device->CreateTextureID();
    RenderSurfaceBase* surface = m_Device->CreateRenderColorSurface(textureID, 4, 4, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(nullptr, surface);
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(out, 16, 4, 0);

    // The top bit marks the entry as an image, and the low bits give the image unit, here 2. An
    // index without that bit, such as the 1 used further down, is a storage-buffer binding.
    const int32_t imageUnit = int32_t(0x80000000u | 2u);
    const ComputeBufferID none = 0;
    m_Device->UpdateComputeResources(0, nullptr, nullptr, 0, nullptr, nullptr, 1, &none, &textureID,
                                     &imageUnit);
    m_Device->DispatchComputeProgram(paint, 1, 1, 1);
    EXPECT_TRUE(s_Barriers.empty());

    // The three arrays are read in parallel. Entry 0 is the texture at image unit 2 with no
    // buffer, and entry 1 is the output buffer at binding 1 with no texture.
    const ComputeBufferID buffers[2] = {none, out};
    const int32_t textures[2] = {textureID, 0};
    const int32_t indices[2] = {imageUnit, 1};
    m_Device->UpdateComputeResources(0, nullptr, nullptr, 0, nullptr, nullptr, 2, buffers, textures, indices);
    m_Device->DispatchComputeProgram(read, 1, 1, 1);
    ASSERT_EQ(1u, s_Barriers.size());
    EXPECT_EQ(GLbitfield(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT), s_Barriers[0]);

    std::vector<uint32_t> values(16);
    m_Device->GetComputeBufferData(out, values.data(), 64);
    // Pixel (3, 2) was painted as red 3 and green 2, so values[11] must be 3 * 16 + 2 = 50. A
    // swapped axis would give 35.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(x * 16 + y, values[y * 4 + x]) << x << "," << y;

    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyRenderSurface(surface);
    m_Device->DestroyComputeProgram(paint);
    m_Device->DestroyComputeProgram(read);
}

// Draws over a 4x4 render texture with GLSL programs the device made and bound.
class ComputeDrawGLESTest : public ComputeGLESTest
{
protected:
    void SetUp() override
    {
        ComputeGLESTest::SetUp();
        // The base SetUp may have skipped or failed, and that does not stop this function by
        // itself.
        if (!Ready())
            return;
        GfxRasterStateDesc raster;
        // With culling off, the winding of the quad's strip does not matter and both triangles are
        // drawn.
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthStateDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        // The 4x4 size fixes the fragment counts that the tests expect: one quad over the whole
        // target is 16 fragments.
        m_Surface =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
        ASSERT_NE(nullptr, m_Surface);
        RenderTargetSetup setup;
        setup.color[0] = m_Surface;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The program and the surface are released while the device still exists; the base
            // TearDown, called last, deletes it. Both pointers may be null when a test stopped
            // before creating them.
            if (m_Program != nullptr)
                m_Device->DestroyGpuProgram(m_Program);
            if (m_Surface != nullptr)
                m_Device->DestroyRenderSurface(m_Surface);
        }
        ComputeGLESTest::TearDown();
    }
    // Makes the program and binds it with the values the sheet gives it.
    bool BindProgram(const char* text, const ShaderPropertySheet* sheet)
    {
        // A single text holds both stages, split by VERTEX and FRAGMENT. The output and the packed
        // values are members, not locals, so the pointers handed to the device below stay valid
        // for the draws made after this function returns.
        m_Program = m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, text, m_Output);
        if (m_Program == nullptr || !m_Program->IsSupported())
            return false;
        const ShaderPropertySheet* sources[1] = {sheet};
        // Without a sheet the source count is 0, so the null entry in the array is not counted as
        // a source.
        m_Output.GetParameters().PrepareValues(sources, sheet != nullptr ? 1 : 0, m_Values);
        // Stage slot 0 stays empty. Slots 1 and 2 share one program, and so the same parameters
        // and values.
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Program, m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, &m_Output.GetParameters(),
                                                                     &m_Output.GetParameters()};
        const uint8_t* values[kShaderStageCount] = {nullptr, m_Values.data(), m_Values.data()};
        m_Device->SetShadersThreadable(programs, parameters, values);
        return true;
    }

    RenderSurfaceBase* m_Surface = nullptr;
    GpuProgram* m_Program = nullptr;
    GpuProgramCreateOutput m_Output;
    dynamic_array<uint8_t> m_Values{kMemTempAlloc};
};

// The corners come from gl_VertexID alone, so no vertex buffer is needed: IDs 0 to 3 give (0,0),
// (1,0), (0,1) and (1,1), which are scaled to cover the whole clip space. The two triangles share
// an edge without overlapping, so each draw adds one per pixel.
const char* const kCountFragments = R"(#version 310 es
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std430, binding = 0) buffer Hits { uint hits[]; };
out vec4 color;
void main()
{
    atomicAdd(hits[0], 1u);
    color = vec4(1.0);
}
#endif
)";

// A buffer set as random-write target 0 is bound for every draw until cleared: an indexed
// null-geometry quad over 16 pixels counts 16 fragments per draw, with one storage barrier between
// the draws.
TEST_F(ComputeDrawGLESTest, ARandomWriteBufferIsBoundForEachIndexedNullGeometryDraw)
{
    if (!Ready())
        return;
    ASSERT_TRUE(BindProgram(kCountFragments, nullptr));
    const ComputeBufferID hits = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(hits, 4, 4, 0);
    // The quad's strip starts at index 2.
    const uint16_t indices[] = {9, 9, 0, 1, 2, 3};
    GfxBuffer* indexBuffer = m_Device->CreateIndexBuffer();
    m_Device->UpdateBuffer(indexBuffer, 0, 0, sizeof(indices), indices);

    m_Device->SetRandomWriteTargetBuffer(0, hits);
    // Four indices starting at entry 2 are 0, 1, 2, 3. Starting at entry 0 instead would use the
    // 9s, whose corner works out as (1, 4), and the count would no longer be 16.
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangleStrip, indexBuffer, 4, 1, 2);
    EXPECT_TRUE(s_Barriers.empty());
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangleStrip, indexBuffer, 4, 1, 2);
    ASSERT_EQ(1u, s_Barriers.size());
    EXPECT_EQ(GLbitfield(GL_SHADER_STORAGE_BARRIER_BIT), s_Barriers[0]);
    uint32_t counted = 0;
    m_Device->GetComputeBufferData(hits, &counted, 4);
    // Two draws of 16 fragments. A lost update between the draws, or a draw without the buffer
    // bound, would leave less than 32.
    EXPECT_EQ(32u, counted);

    // Cleared targets are not bound again: a fresh buffer at binding 0 stays untouched.
    m_Device->ClearRandomWriteTargets();
    const ComputeBufferID other = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(other, 4, 4, 0);
    const int32_t binding = 0;
    m_Device->UpdateComputeResources(0, nullptr, nullptr, 1, &other, &binding, 0, nullptr, nullptr, nullptr);
    // The shader still increments whatever sits at binding 0, which is now the other buffer. The
    // count in hits therefore stays at 32; if the cleared target were bound again it would reach
    // 48.
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangleStrip, indexBuffer, 4, 1, 2);
    m_Device->GetComputeBufferData(hits, &counted, 4);
    EXPECT_EQ(32u, counted);

    // Indices past the buffer's end are refused.
    LogCapture log;
    // Entries 3 to 6 would be read, but the buffer holds six indices, 0 to 5.
    m_Device->DrawIndexedNullGeometry(kPrimitiveTriangleStrip, indexBuffer, 4, 1, 3);
    EXPECT_EQ(1u, log.Count(kLogTypeError));

    m_Device->DeleteBuffer(indexBuffer);
    m_Device->DestroyComputeBuffer(hits);
    m_Device->DestroyComputeBuffer(other);
}

// A random-write target index is the storage binding it reaches: a program whose only block sits
// at binding 2 counts into the buffer set as target 2.
TEST_F(ComputeDrawGLESTest, ARandomWriteTargetReachesTheBlockAtItsBindingPastEmptyBindings)
{
    if (!Ready())
        return;
    std::string text = kCountFragments;
    const size_t at = text.find("binding = 0");
    ASSERT_NE(std::string::npos, at);
    // The search string is 11 characters long, as is its replacement, so the rest of the source is
    // unchanged. The earlier assert matters because replace throws when the position is npos.
    text.replace(at, 11, "binding = 2");
    ASSERT_TRUE(BindProgram(text.c_str(), nullptr));
    const ComputeBufferID hits = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(hits, 4, 4, 0);
    // Targets 0 and 1 stay unset. An implementation that packed the set targets together would
    // bind this buffer at 0, and the count would stay 0.
    m_Device->SetRandomWriteTargetBuffer(2, hits);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    uint32_t counted = 0;
    m_Device->GetComputeBufferData(hits, &counted, 4);
    EXPECT_EQ(16u, counted);
    m_Device->ClearRandomWriteTargets();
    m_Device->DestroyComputeBuffer(hits);
}

// A dispatch between two draws makes its compute program current in GL; the second draw still runs
// the bound graphics program.
TEST_F(ComputeDrawGLESTest, ADrawAfterADispatchRunsTheBoundProgram)
{
    if (!Ready())
        return;
    ASSERT_TRUE(BindProgram(kCountFragments, nullptr));
    ComputeProgramHandle fill = Program(kFill);
    ASSERT_NE(0u, fill);
    const ComputeBufferID hits = m_Device->CreateComputeBufferID();
    const ComputeBufferID filled = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(hits, 4, 4, 0);
    m_Device->CreateComputeBuffer(filled, 16, 4, 0);

    m_Device->SetRandomWriteTargetBuffer(0, hits);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    // The fill shader writes at binding 1, so this update does not take the place of the hits
    // buffer at binding 0.
    Bind(0, filled);
    m_Device->DispatchComputeProgram(fill, 1, 1, 1);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    uint32_t counted = 0;
    m_Device->GetComputeBufferData(hits, &counted, 4);
    // 16 fragments from the draw before the dispatch and 16 from the one after it. If the compute
    // program were still current for the second draw, the count would stop at 16.
    EXPECT_EQ(32u, counted);
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());

    m_Device->DestroyComputeBuffer(hits);
    m_Device->DestroyComputeBuffer(filled);
    m_Device->DestroyComputeProgram(fill);
}

// The program's values name a compute buffer for its storage block: the draw reads it there.
TEST_F(ComputeDrawGLESTest, AComputeBufferInTheProgramsValuesIsBoundAtItsBlocksBinding)
{
    if (!Ready())
        return;
    const ComputeBufferID tint = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(tint, 4, 4, 0);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->SetComputeBufferData(tint, green, sizeof(green));
    ShaderPropertySheet sheet;
    // The sheet carries the buffer's ID as an integer under the block's name. It has to be filled
    // before BindProgram, which packs the sheet's values at that moment.
    sheet.SetBuffer(FastPropertyName("Tint").index, intptr_t(tint));
    ASSERT_TRUE(BindProgram(R"(#version 310 es
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
layout(std430, binding = 3) readonly buffer Tint { vec4 tint; };
out vec4 color;
void main() { color = tint; }
#endif
)",
                            &sheet));
    // Indexed by binding: three empty entries before the block's.
    const auto& buffers = m_Output.GetParameters().GetBufferParams();
    // The list's length is the highest binding plus one, here 3 + 1. Unused entries have a name of
    // -1, so code that walks the list must skip them.
    ASSERT_EQ(4u, buffers.size());
    EXPECT_EQ(FastPropertyName("Tint").index, buffers[3].nameID);
    EXPECT_EQ(3, buffers[3].binding);
    EXPECT_EQ(-1, buffers[0].nameID);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    Image read(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
    // Looks at pixel (1, 1), four bytes into the second row, which must be the green stored in the
    // buffer. memcmp is used because the bytes contain zeros, where a string compare would stop.
    EXPECT_EQ(0, std::memcmp(read.GetRowPtr(1) + 4, "\x00\xFF\x00\xFF", 4));
    m_Device->DestroyComputeBuffer(tint);
}

// Constant buffers of compute programs: uploaded when dirty from the base data at their offsets,
// bound at their binding, read by the dispatch.
TEST_F(ComputeGLESTest, ComputeConstantBuffersUploadDirtyRangesAndBindAtTheirIndex)
{
    if (!Ready())
        return;
    ComputeProgramHandle copy = Program("#version 310 es\n"
                                        "layout(local_size_x = 1) in;\n"
                                        "layout(std140, binding = 2) uniform Params { uvec4 p; };\n"
                                        "layout(std430, binding = 1) buffer Out { uint values[]; };\n"
                                        "void main() { values[0] = p.x; values[1] = p.w; }\n");
    ASSERT_NE(0u, copy);
    const uint32_t sizes[1] = {16};
    ComputeBufferID constants[1] = {};
    m_Device->CreateComputeConstantBuffers(1, sizes, constants);
    ASSERT_NE(0, constants[0]);
    const ComputeBufferID out = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(out, 2, 4, 0);
    // The buffer's bytes start 16 bytes into the base data.
    uint32_t base[8] = {0, 0, 0, 0, 5, 6, 7, 8};
    // 16 bytes into an array of 4-byte values is base[4], so the shader's p.x reads base[4] and
    // p.w reads base[7].
    const uint32_t offsets[1] = {16};
    const int32_t bindings[1] = {2};
    struct Step
    {
        uint32_t dirty, first, expected0, expected1;
    };
    // The second step changes the base data to 50 but passes dirty 0, so nothing is uploaded and
    // the shader still reads 5. The third sets dirty again and 60 arrives. p.w is 8 throughout, as
    // base[7] does not change.
    const Step steps[] = {{1, 5, 5, 8}, {0, 50, 5, 8}, {1, 60, 60, 8}};
    for (const Step& step : steps)
    {
        base[4] = step.first;
        m_Device->UpdateComputeConstantBuffers(
            1, constants, step.dirty, reinterpret_cast<const uint8_t*>(base), sizes, offsets, bindings);
        Bind(0, out);
        m_Device->DispatchComputeProgram(copy, 1, 1, 1);
        uint32_t values[2] = {};
        m_Device->GetComputeBufferData(out, values, 8);
        EXPECT_EQ(step.expected0, values[0]) << "dirty " << step.dirty << ", first " << step.first;
        EXPECT_EQ(step.expected1, values[1]);
    }
    m_Device->DestroyComputeConstantBuffers(1, constants);
    m_Device->DestroyComputeBuffer(out);
    m_Device->DestroyComputeProgram(copy);
}

TEST_F(ComputeGLESTest, RandomWriteIndicesAboveSevenAreRefused)
{
    if (!Ready())
        return;
    LogCapture log;
    // Valid indices are 0 to 7, so 8 is the first one refused and 7, used below, the last one
    // accepted. The IDs 5 and 3 belong to nothing created in this test; no draw follows, so what
    // is checked is the bookkeeping of targets.
    m_Device->SetRandomWriteTargetBuffer(8, 5);
    EXPECT_TRUE(log.Contains("Random write target index out of bounds"));
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());
    m_Device->SetRandomWriteTargetTexture(7, 3);
    EXPECT_TRUE(m_Device->HasActiveRandomWriteTarget());
    m_Device->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Device->HasActiveRandomWriteTarget());

    LogCapture linkLog;
    // The shader calls a function that is not declared, so it cannot be built and the handle must
    // be 0.
    EXPECT_EQ(0u, Program("#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n"));
}
} // namespace
