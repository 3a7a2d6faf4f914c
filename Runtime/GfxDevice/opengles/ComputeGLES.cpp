/*
 * Runs compute programs and indirect draws on the GL device and manages the buffers, images,
 * uniforms and atomic counters they use. Binding a resource compares the serial of its last shader
 * write with the barrier tracker, which collects the barriers still needed; a dispatch issues them
 * just before it starts. CPU access and buffer copies issue their barrier at once instead. Buffers
 * come from the data buffer pool and are stamped on use, so that an update can tell whether the
 * GPU may still read them. Atomic counters live in one shared buffer while bound, and each
 * counter's home buffer takes the value back when its slot goes to another.
 */
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/ComputeKernelDescription.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

// ---- Barriers

void MemoryBarrierTrackerGLES::MarkNeeded(uint64_t writeSerial, int kind)
{
    // A write is covered once a barrier of this kind was issued at or after its serial. With a
    // last issue of 5, a write stamped 5 needs nothing and one stamped 6 sets the bit.
    if (writeSerial > m_LastIssued[kind])
        m_Pending |= GLEnumTablesGLES::MemoryBarrier(kind);
}

// For work that cannot wait for the next draw or dispatch, such as a mapping, an upload or a copy.
// It ignores m_Enabled and clears the bit from the pending set, so the same barrier is not issued
// again later.
void MemoryBarrierTrackerGLES::IssueNow(GLDispatchGLES& dispatch, uint64_t writeSerial, int kind)
{
    if (writeSerial <= m_LastIssued[kind])
        return;
    const GLbitfield bit = GLEnumTablesGLES::MemoryBarrier(kind);
    dispatch.gl.glMemoryBarrier(bit);
    Issued(bit);
}

void MemoryBarrierTrackerGLES::IssuePending(GLDispatchGLES& dispatch)
{
    // Only the enabled kinds go out; the others stay in m_Pending for a later flush. The enabled
    // set falls back to the default on every call, even when nothing is issued, so SetEnabled has
    // to be called anew before each flush that wants another set.
    const GLbitfield bits = m_Pending & m_Enabled;
    m_Enabled = kDefaultEnabled;
    if (bits == 0)
        return;
    dispatch.gl.glMemoryBarrier(bits);
    Issued(bits);
}

void MemoryBarrierTrackerGLES::Issued(GLbitfield bits)
{
    // Every write stamped before this issue (at most the old serial + 1) is covered.
    ++m_Serial;
    // All kinds in this issue get the new serial. If m_Serial was 4, a write stamped 5 is now
    // covered, since m_LastIssued is 5 and MarkNeeded asks for a greater serial.
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((bits & GLEnumTablesGLES::MemoryBarrier(kind)) != 0)
            m_LastIssued[kind] = m_Serial;
    m_Pending &= ~bits;
}

// ---- Programs

GLuint GfxDeviceGLES::BuildComputeProgram(const char* source)
{
    GLuint shader = CreateShaderGLES(m_Dispatch, 5, source);
    // On failure CheckShaderGLES has already logged the text and deleted the shader, so there is
    // nothing to release here.
    if (!CheckShaderGLES(m_Dispatch, shader))
        return 0;
    GLuint program = CreateComputeProgramGLES(m_Dispatch, shader);
    m_Dispatch.gl.glLinkProgram(program);
    // The shader is no longer needed once linked, and deleting it before the status test covers
    // the failing path too.
    DeleteShaderGLES(m_Dispatch, shader);
    GLint linked = GL_FALSE;
    m_Dispatch.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        LogMessage("ERROR: Unable to link compute shader!", 0, __FILE__, __LINE__, 1);
        DeleteProgramGLES(m_Dispatch, program);
        return 0;
    }
    return program;
}

// Takes GLSL text as bytes, with its length given by size. The handle is the address of a heap
// cell holding the GL name, not the name itself, so the name can be replaced while the handle the
// caller keeps stays the same. Missing compute support, empty code and a failed build all answer
// 0.
ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, uint32_t size)
{
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr || size == 0)
        return 0;
    EngineString source(reinterpret_cast<const char*>(code), size_t(size));
    const GLuint program = BuildComputeProgram(source.c_str());
    if (program == 0)
        return 0;
    GLuint* handle = static_cast<GLuint*>(SK_MALLOC(kMemGfxDevice, sizeof(GLuint)));
    *handle = program;
    // The source stays with the handle: a lost context builds the program again from it.
    m_ComputeProgramSources.emplace(handle, std::move(source));
    return reinterpret_cast<ComputeProgramHandle>(handle);
}

// The stored source is keyed by the cell's address and DeleteProgramGLES writes into the cell, so
// the cell is freed after both. The caller's handle becomes 0, which makes a second call do
// nothing.
void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program == 0)
        return;
    GLuint* handle = reinterpret_cast<GLuint*>(program);
    m_ComputeProgramSources.erase(handle);
    DeleteProgramGLES(m_Dispatch, *handle);
    SK_FREE(kMemGfxDevice, handle);
    program = 0;
}

void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle program,
                                                   ComputeKernelDescription* kernelDescription, bool refresh)
{
    if (program == 0 || kernelDescription == nullptr || !GetGraphicsCaps().hasComputeShaders)
        return;
    const GLuint name = *reinterpret_cast<const GLuint*>(program);
    // Reflection sets the sampler units of the current program.
    m_Dispatch.UseProgram(name, false);
    // Reflection fills the parameters, and the kernel description takes its bindings from them;
    // refresh is handed through to Fill.
    GpuProgramParameters parameters;
    ReflectProgramGLES(m_Dispatch, name, parameters, nullptr);
    kernelDescription->Fill(parameters, refresh);
    // GL writes three values, one for each axis: local sizes of 8, 8 and 1 arrive as {8, 8, 1}.
    // The array starts at zero, so a failed query gives 0 on each axis.
    GLint size[3] = {0, 0, 0};
    m_Dispatch.gl.glGetProgramiv(name, GL_COMPUTE_WORK_GROUP_SIZE, size);
    for (int axis = 0; axis < 3; ++axis)
        kernelDescription->workGroupSize[axis] = size[axis] > 0 ? uint32_t(size[axis]) : 0u;
}

// Resources must be bound beforehand, as by UpdateComputeResources, since binding is what marks
// the barriers flushed here. The flush has to come before glDispatchCompute, or the kernel could
// read data that earlier shader writes have not made visible.
void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                           uint32_t groupsZ)
{
    if (program == 0 || !GetGraphicsCaps().hasComputeShaders)
        return;
    m_Dispatch.UseProgram(*reinterpret_cast<const GLuint*>(program), false);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kDispatchEnabled);
    m_Barriers.IssuePending(m_Dispatch);
    m_Dispatch.gl.glDispatchCompute(groupsX, groupsY, groupsZ);
}

// Indirect arguments a shader wrote are read by the command stage: the flush includes the
// command barrier, which the dispatch kinds alone leave out.
void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                                   uint32_t argumentOffset)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(arguments);
    if (program == 0 || buffer == nullptr || !GetGraphicsCaps().hasComputeShaders)
        return;
    // The arguments are three 32-bit group counts. In a 16-byte buffer offset 4 just fits (4 + 12
    // = 16) and offset 8 does not. The sum is made in 64 bits because a 32-bit one would wrap:
    // 0xFFFFFFFC + 12 would come out as 8.
    SK_REFUSE_IF_VOID(
        argumentOffset % 4 != 0 || uint64_t(argumentOffset) + 12 > uint64_t(buffer->data->Size()),
        "DispatchComputeProgramIndirect: 12 bytes of arguments at offset %u do not fit a %d-byte "
        "buffer",
        argumentOffset, buffer->data->Size());
    m_Dispatch.UseProgram(*reinterpret_cast<const GLuint*>(program), false);
    // Marked here because the buffer may never have been bound as a shader resource since its last
    // write; the enabled set on the next line lets the bit through.
    m_Barriers.MarkNeeded(buffer->writeSerial, kBarrierCommand);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kDispatchEnabled | GL_COMMAND_BARRIER_BIT);
    m_Barriers.IssuePending(m_Dispatch);
    buffer->data->StampUse();
    m_Dispatch.BindDispatchIndirectBuffer(buffer->data->Name());
    m_Dispatch.gl.glDispatchComputeIndirect(GLintptr(argumentOffset));
}

// Draws without vertex buffers of its own: the caller passes just a count, and the shader has to
// derive positions from the vertex index or from bound resources.
void GfxDeviceGLES::DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0)
        return;
    BeforeDrawCall();
    m_Dispatch.DrawArrays(int(topology), 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                             uint32_t argumentOffset)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(arguments);
    if (buffer == nullptr || m_Dispatch.gl.glDrawArraysIndirect == nullptr)
        return;
    // glDrawArraysIndirect reads four 32-bit values, hence 16 bytes, and needs an offset that is a
    // multiple of 4.
    SK_REFUSE_IF_VOID(
        argumentOffset % 4 != 0 || uint64_t(argumentOffset) + 16 > uint64_t(buffer->data->Size()),
        "DrawNullGeometryIndirect: 16 bytes of arguments at offset %u do not fit a %d-byte buffer",
        argumentOffset, buffer->data->Size());
    // Both calls have to come before BeforeDrawCall, as this method issues no barrier itself after
    // it.
    m_Barriers.MarkNeeded(buffer->writeSerial, kBarrierCommand);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kIndirectDrawEnabled);
    BeforeDrawCall();
    buffer->data->StampUse();
    m_Dispatch.BindDrawIndirectBuffer(buffer->data->Name());
    // With a buffer bound to the indirect target, GL takes the pointer argument as a byte offset
    // into that buffer.
    m_Dispatch.gl.glDrawArraysIndirect(GLEnumTablesGLES::Topology(int(topology)),
                                       reinterpret_cast<const void*>(uintptr_t(argumentOffset)));
}

void GfxDeviceGLES::DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount,
                                            int instanceCount, int startIndex)
{
    // The cast is unchecked, so indexBuffer must be null or one of this device's index buffers.
    const IndexBufferGLES* indices = static_cast<const IndexBufferGLES*>(indexBuffer);
    if (indices == nullptr || indices->GetGLName() == 0 || indexCount <= 0)
        return;
    // Indices are 16 bits wide. Three indices from index 6 need (6 + 3) * 2 = 18 bytes, and the
    // draw then starts at byte 12. The negative test comes first because the conversion to
    // uint64_t would turn -1 into a huge value.
    SK_REFUSE_IF_VOID(startIndex < 0 ||
                          (uint64_t(startIndex) + uint64_t(indexCount)) * 2 > indices->GetSize(),
                      "DrawIndexedNullGeometry: %d indices from index %d do not fit a %u-byte index buffer",
                      indexCount, startIndex, indices->GetSize());
    BeforeDrawCall();
    // Bound after BeforeDrawCall, so nothing bound in there can take its place. The instance count
    // below is raised to at least 1.
    m_Dispatch.BindElementArrayBuffer(indices->GetGLName());
    m_Dispatch.DrawElements(int(topology), uintptr_t(startIndex) * 2, GLsizei(indexCount), 0,
                            GLsizei(std::max(instanceCount, 1)));
    // The stamp marks the index data as in use by the GPU; an index buffer may have no data
    // buffer, and then there is nothing to stamp.
    if (DataBufferGLES* data = indices->GetDataBuffer())
        data->StampUse();
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer,
                                                    ComputeBufferID arguments, uint32_t argumentOffset)
{
    const IndexBufferGLES* indices = static_cast<const IndexBufferGLES*>(indexBuffer);
    ComputeBufferGLES* buffer = FindComputeBuffer(arguments);
    if (indices == nullptr || indices->GetGLName() == 0 || buffer == nullptr ||
        m_Dispatch.gl.glDrawElementsIndirect == nullptr)
        return;
    // glDrawElementsIndirect reads five 32-bit values, hence 20 bytes. The index range itself is
    // in GPU memory and is not tested here, unlike in DrawIndexedNullGeometry.
    SK_REFUSE_IF_VOID(
        argumentOffset % 4 != 0 || uint64_t(argumentOffset) + 20 > uint64_t(buffer->data->Size()),
        "DrawIndexedNullGeometryIndirect: 20 bytes of arguments at offset %u do not fit a %d-byte buffer",
        argumentOffset, buffer->data->Size());
    m_Barriers.MarkNeeded(buffer->writeSerial, kBarrierCommand);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kIndirectDrawEnabled);
    BeforeDrawCall();
    m_Dispatch.BindElementArrayBuffer(indices->GetGLName());
    buffer->data->StampUse();
    m_Dispatch.BindDrawIndirectBuffer(buffer->data->Name());
    m_Dispatch.gl.glDrawElementsIndirect(GLEnumTablesGLES::Topology(int(topology)), GL_UNSIGNED_SHORT,
                                         reinterpret_cast<const void*>(uintptr_t(argumentOffset)));
    if (DataBufferGLES* data = indices->GetDataBuffer())
        data->StampUse();
}

// ---- Uniforms and constant buffers

namespace
{
// The element shape of a reflected uniform type: base type (0 float, 1 int, 5 unsigned), rows and
// columns (columns 1 for scalars and vectors' rows hold the component count). False for types that
// take no values (samplers, images, counters).
bool UniformShapeGLES(GLenum type, int32_t& baseType, int& rows, int& columns)
{
    struct Shape
    {
        GLenum type;
        int32_t baseType;
        int rows, columns;
    };
    // GL names matrices by columns, then rows, while this table lists rows first: GL_FLOAT_MAT2x3
    // is {3, 2} and takes 6 floats. Booleans count as ints because GL accepts integer setters for
    // them.
    static const Shape kShapes[] = {
        {GL_FLOAT, kShaderParamFloat, 1, 1},
        {GL_FLOAT_VEC2, kShaderParamFloat, 2, 1},
        {GL_FLOAT_VEC3, kShaderParamFloat, 3, 1},
        {GL_FLOAT_VEC4, kShaderParamFloat, 4, 1},
        {GL_INT, kShaderParamInt, 1, 1},
        {GL_INT_VEC2, kShaderParamInt, 2, 1},
        {GL_INT_VEC3, kShaderParamInt, 3, 1},
        {GL_INT_VEC4, kShaderParamInt, 4, 1},
        {GL_BOOL, kShaderParamInt, 1, 1},
        {GL_BOOL_VEC2, kShaderParamInt, 2, 1},
        {GL_BOOL_VEC3, kShaderParamInt, 3, 1},
        {GL_BOOL_VEC4, kShaderParamInt, 4, 1},
        {GL_UNSIGNED_INT, kShaderParamUInt, 1, 1},
        {GL_UNSIGNED_INT_VEC2, kShaderParamUInt, 2, 1},
        {GL_UNSIGNED_INT_VEC3, kShaderParamUInt, 3, 1},
        {GL_UNSIGNED_INT_VEC4, kShaderParamUInt, 4, 1},
        {GL_FLOAT_MAT2, kShaderParamFloat, 2, 2},
        {GL_FLOAT_MAT3, kShaderParamFloat, 3, 3},
        {GL_FLOAT_MAT4, kShaderParamFloat, 4, 4},
        {GL_FLOAT_MAT2x3, kShaderParamFloat, 3, 2},
        {GL_FLOAT_MAT3x2, kShaderParamFloat, 2, 3},
        {GL_FLOAT_MAT2x4, kShaderParamFloat, 4, 2},
        {GL_FLOAT_MAT4x2, kShaderParamFloat, 2, 4},
        {GL_FLOAT_MAT3x4, kShaderParamFloat, 4, 3},
        {GL_FLOAT_MAT4x3, kShaderParamFloat, 3, 4},
    };
    for (const Shape& shape : kShapes)
        if (shape.type == type)
        {
            baseType = shape.baseType;
            rows = shape.rows;
            columns = shape.columns;
            return true;
        }
    return false;
}
} // namespace

// Writes into the named program through the glProgramUniform calls, so the current program does
// not change. The reflected type, not the caller, decides which setter is used, and byteCount is
// checked against it.
void GfxDeviceGLES::SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                                       uint32_t byteCount)
{
    if (program == 0 || data == nullptr || parameter < 0 || !GetGraphicsCaps().hasComputeShaders)
        return;
    const GLuint name = *reinterpret_cast<const GLuint*>(program);
    GLEntryPointsGLES& gl = m_Dispatch.gl;
    // The uniform at the location: its type and element count from the program's reflection.
    GLint uniforms = 0;
    gl.glGetProgramInterfaceiv(name, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    // The location starts at -1, which no accepted parameter equals, so a program without uniforms
    // fails the test below. Members of uniform blocks report -1 as well and are passed over.
    GLint found[3] = {-1, 0, 0};
    for (GLint i = 0; i < uniforms && found[0] != parameter; ++i)
    {
        const GLenum properties[3] = {GL_LOCATION, GL_TYPE, GL_ARRAY_SIZE};
        gl.glGetProgramResourceiv(name, GL_UNIFORM, GLuint(i), 3, properties, 3, nullptr, found);
    }
    int32_t baseType = 0;
    int rows = 0, columns = 0;
    SK_REFUSE_IF_VOID(found[0] != parameter || !UniformShapeGLES(GLenum(found[1]), baseType, rows, columns),
                      "ComputeShader: no uniform with values at location %d", parameter);
    // For a vec4 array of 3 the program expects 4 * 1 * 3 = 12 elements, or 48 bytes. With 64
    // bytes given (16 elements) a message is logged and the first 12 are used; with 40 bytes (10
    // elements) nothing is set, because GL would read past the caller's data.
    const int arraySize = std::max(found[2], 1);
    const uint32_t expected = uint32_t(rows * columns * arraySize);
    const uint32_t given = byteCount / 4;
    if (given > expected)
        LogMessage(
            Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
                   "The excess data is being discarded.",
                   int(given), int(expected))
                .c_str(),
            0, __FILE__, __LINE__, 512);
    else if (given < expected)
    {
        LogMessage(
            Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could "
                   "not set uniform.",
                   int(given), int(expected))
                .c_str(),
            0, __FILE__, __LINE__, 1);
        return;
    }
    const GLint location = parameter;
    const GLsizei count = GLsizei(arraySize);
    const float* f = static_cast<const float*>(data);
    const GLint* iv = static_cast<const GLint*>(data);
    const GLuint* uv = static_cast<const GLuint*>(data);
    if (columns > 1)
    {
        using MatrixSetter = PFNGLPROGRAMUNIFORMMATRIX4FVPROC;
        // By columns (2 to 4), then rows (2 to 4).
        const MatrixSetter setters[3][3] = {
            {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
            {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
            {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
        // The table above has matrices of floats only, so f fits each setter. A GL_FLOAT_MAT4x3
        // has 4 columns and 3 rows and picks setters[2][1]. GL_FALSE means the data is column by
        // column.
        setters[columns - 2][rows - 2](name, location, count, GL_FALSE, f);
        return;
    }
    switch (baseType)
    {
    case kShaderParamFloat:
    {
        using Setter = PFNGLPROGRAMUNIFORM4FVPROC;
        const Setter setters[4] = {gl.glProgramUniform1fv, gl.glProgramUniform2fv, gl.glProgramUniform3fv,
                                   gl.glProgramUniform4fv};
        // rows runs from 1 to 4 here and holds the component count, so a vec3 picks setters[2].
        setters[rows - 1](name, location, count, f);
        break;
    }
    case kShaderParamInt:
    {
        using Setter = PFNGLPROGRAMUNIFORM4IVPROC;
        const Setter setters[4] = {gl.glProgramUniform1iv, gl.glProgramUniform2iv, gl.glProgramUniform3iv,
                                   gl.glProgramUniform4iv};
        setters[rows - 1](name, location, count, iv);
        break;
    }
    // The shape table gives three base types, so what is left here is unsigned.
    default:
    {
        using Setter = PFNGLPROGRAMUNIFORM4UIVPROC;
        const Setter setters[4] = {gl.glProgramUniform1uiv, gl.glProgramUniform2uiv, gl.glProgramUniform3uiv,
                                   gl.glProgramUniform4uiv};
        setters[rows - 1](name, location, count, uv);
        break;
    }
    }
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const uint32_t* sizes,
                                                 ComputeBufferID* outBuffers)
{
    if (outBuffers == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        // Written before the checks, so an entry that cannot be made reads 0 and the remaining
        // entries are still tried. Sizes above 0x7FFFFFFF are turned down because the pool is
        // given a signed 32-bit size.
        outBuffers[i] = 0;
        if (!GetGraphicsCaps().hasComputeShaders || sizes == nullptr || sizes[i] == 0 ||
            sizes[i] > 0x7FFFFFFF)
            continue;
        const ComputeBufferID id = CreateComputeBufferID();
        m_ComputeConstantBuffers[id] =
            GetDataBufferPoolGLES().Acquire(int32_t(sizes[i]), kGLBufferUsageUniform, false);
        outBuffers[i] = id;
    }
}

// Ids that are not in the map, such as 0 or one listed twice, are skipped. The caller's array is
// not changed.
void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers)
{
    if (buffers == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(buffers[i]);
        if (found == m_ComputeConstantBuffers.end())
            continue;
        found->second->Release();
        m_ComputeConstantBuffers.erase(found);
    }
}

// Uploads the buffers whose dirty bit is set, then binds each known buffer to its index. data is
// one block shared by all of them, with offsets[i] giving the start of buffer i's bytes. A
// negative bind index skips both steps for that entry.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers,
                                                 uint32_t dirtyMask, const uint8_t* data,
                                                 const uint32_t* sizes, const uint32_t* offsets,
                                                 const int32_t* bindIndices)
{
    if (buffers == nullptr || bindIndices == nullptr || !GetGraphicsCaps().hasComputeShaders)
        return;
    for (int i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(buffers[i]);
        if (bindIndices[i] < 0 || found == m_ComputeConstantBuffers.end())
            continue;
        // A reference to the map's own entry, so replacing the buffer below also updates the map.
        DataBufferGLES*& buffer = found->second;
        // The mask has 32 bits, and a shift by 32 or more is undefined, so i is tested first. From
        // index 32 on, buffers are bound without an upload.
        if (i < 32 && (dirtyMask & (1u << i)) != 0 && data != nullptr && sizes != nullptr &&
            offsets != nullptr)
        {
            // The upload is cut to the buffer: 300 bytes for a 256-byte buffer become 256. The
            // inner limit keeps the conversion to int32_t from going negative.
            const int32_t size = std::min(int32_t(std::min<uint32_t>(sizes[i], 0x7FFFFFFF)), buffer->Size());
            if (buffer->Pool().IsInFlight(*buffer))
            {
                // The GPU may still read the old contents: the upload goes to a fresh buffer.
                const int32_t bufferSize = buffer->Size();
                buffer->Release();
                buffer = GetDataBufferPoolGLES().Acquire(bufferSize, kGLBufferUsageUniform, false);
            }
            if (size > 0)
                buffer->Upload(0, size, data + offsets[i]);
        }
        // Stamped after the upload, so that the next update sees this use and takes a fresh buffer
        // while the GPU may still be reading.
        buffer->StampUse();
        m_Dispatch.BindUniformBuffer(bindIndices[i], buffer->Name());
    }
}

// ---- Compute buffers

ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

// Makes the buffer under an id chosen by the caller and replaces whatever had that id. The size is
// checked first, so a rejected request leaves an existing buffer in place.
void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags)
{
    if (!GetGraphicsCaps().hasComputeShaders || id == 0)
        return;
    // Multiplied in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits.
    const uint64_t bytes = uint64_t(count) * stride;
    if (bytes == 0 || bytes > 0x7FFFFFFF)
    {
        LogMessage("OpenGL ES: a compute buffer of this size cannot be made", 0, __FILE__, __LINE__,
                   kLogModeError);
        return;
    }
    DestroyComputeBuffer(id);
    ComputeBufferGLES* buffer = SK_NEW(ComputeBufferGLES, kMemGfxDevice)();
    buffer->data = GetDataBufferPoolGLES().Acquire(int32_t(bytes), kGLBufferUsageCompute, true);
    buffer->count = count;
    buffer->stride = stride;
    buffer->flags = flags;
    // The counter is a separate 4-byte buffer, the home of the value while the counter owns no
    // slot in the shared buffer.
    if ((flags & kComputeBufferCounterFlags) != 0)
        buffer->counter = GetDataBufferPoolGLES().Acquire(4, kGLBufferUsageCompute, true);
    m_ComputeBuffers[id] = buffer;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr)
        return;
    // The tables refer to this buffer by id and by pointer, and both kinds of entry have to go
    // before it is deleted; a pointer left in m_CounterOwners would dangle.
    for (ComputeBufferID& target : m_RandomWriteBuffers)
        if (target == id)
            target = 0;
    // counterSlot alone does not prove ownership, because a buffer that lost its slot keeps the
    // old number. The slot is cleared only if its owner is still this buffer.
    if (buffer->counterSlot >= 0 && m_CounterOwners[buffer->counterSlot] == buffer)
        m_CounterOwners[buffer->counterSlot] = nullptr;
    if (buffer->data != nullptr)
        buffer->data->Release();
    if (buffer->counter != nullptr)
        buffer->counter->Release();
    SK_DELETE(buffer, kMemGfxDevice);
    m_ComputeBuffers.erase(id);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || data == nullptr || size == 0 || size > 0x7FFFFFFF)
        return;
    // Takes a new buffer when the data does not fit or when the GPU may still be reading the old
    // one, instead of waiting for it. The larger of the two sizes is used, so a 64-byte update of
    // a busy 256-byte buffer still leaves 256 bytes.
    if (buffer->data->Size() < int32_t(size) || buffer->data->Pool().IsInFlight(*buffer->data))
    {
        const int32_t bytes = std::max(buffer->data->Size(), int32_t(size));
        buffer->data->Release();
        buffer->data = GetDataBufferPoolGLES().Acquire(bytes, kGLBufferUsageCompute, false);
    }
    else
        m_Barriers.IssueNow(m_Dispatch, buffer->writeSerial, kBarrierBufferUpdate);
    buffer->data->Upload(0, int32_t(size), data);
}

// Reads back on the CPU. A size beyond the buffer is cut to it, and the rest of destination stays
// as it was; a failed mapping leaves all of it untouched.
void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || destination == nullptr || size == 0)
        return;
    if (int64_t(size) > buffer->data->Size())
        size = uint32_t(buffer->data->Size());
    // The barrier has to precede the mapping, which otherwise need not show what shaders wrote to
    // the buffer.
    m_Barriers.IssueNow(m_Dispatch, buffer->writeSerial, kBarrierBufferUpdate);
    const void* mapped = buffer->data->Map(0, int32_t(size), GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    buffer->data->Unmap();
}

void GfxDeviceGLES::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->counter == nullptr)
        return;
    m_Barriers.IssueNow(m_Dispatch, buffer->counterSerial, kBarrierBufferUpdate);
    // The home copy is always written, and the shared slot as well if this buffer owns it, because
    // the shader then counts there. Slot 2 is bytes 8 to 11.
    buffer->counter->Upload(0, 4, &value);
    if (buffer->counterSlot >= 0 && m_CounterOwners[buffer->counterSlot] == buffer)
        SharedCounters().Upload(buffer->counterSlot * 4, 4, &value);
}

// Copies the counter of one buffer into another as 4 bytes, on the GPU side, for instance into
// indirect arguments. Nothing happens if the source has no counter binding yet or the shared
// buffer was never made.
void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID sourceID, ComputeBufferID destinationID,
                                           uint32_t destinationOffset)
{
    ComputeBufferGLES* source = FindComputeBuffer(sourceID);
    ComputeBufferGLES* destination = FindComputeBuffer(destinationID);
    if (source == nullptr || destination == nullptr || source->counter == nullptr ||
        source->counterBinding < 0 || m_SharedCounters == nullptr)
        return;
    SK_REFUSE_IF_VOID(destinationOffset % 4 != 0 ||
                          uint64_t(destinationOffset) + 4 > uint64_t(destination->data->Size()),
                      "CopyComputeBufferCount: 4 bytes at offset %u do not fit a %d-byte buffer",
                      destinationOffset, destination->data->Size());
    // A copy reads and writes outside the shaders, so earlier shader writes to both buffers and to
    // the counter are made visible before it.
    m_Barriers.IssueNow(m_Dispatch, source->writeSerial, kBarrierBufferUpdate);
    m_Barriers.IssueNow(m_Dispatch, source->counterSerial, kBarrierAtomicCounter);
    m_Barriers.IssueNow(m_Dispatch, destination->writeSerial, kBarrierBufferUpdate);
    // The current value is in the shared slot while the source owns it; after another buffer took
    // the slot, it is in the source's own counter.
    const bool shared = source->counterSlot >= 0 && m_CounterOwners[source->counterSlot] == source;
    if (shared)
        destination->data->CopyFrom(*m_SharedCounters, source->counterSlot * 4, int32_t(destinationOffset),
                                    4);
    else
        destination->data->CopyFrom(*source->counter, 0, int32_t(destinationOffset), 4);
    // The copy is a write the next shader read of the destination must see.
    destination->writeSerial = m_Barriers.WriteSerial();
}

intptr_t GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    const ComputeBufferGLES* buffer = FindComputeBuffer(id);
    return buffer != nullptr ? intptr_t(buffer->data->Name()) : 0;
}

// Made on first use, with 4 bytes for each slot. CopyComputeBufferCount tests the pointer
// directly, so that a copy does not create it.
DataBufferGLES& GfxDeviceGLES::SharedCounters()
{
    if (m_SharedCounters == nullptr)
        m_SharedCounters =
            GetDataBufferPoolGLES().Acquire(kSharedCounterSlots * 4, kGLBufferUsageAtomicCounter, true);
    return *m_SharedCounters;
}

// Binds a buffer as shader storage and, given a counter binding and offset, moves its counter into
// the matching shared slot. Callers with no counter pass -1 for both and leave after the storage
// part.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferGLES& buffer, int binding, int counterBinding,
                                      int counterOffset, bool stampUse, bool written)
{
    // The value 0x7FFFFFFF skips the storage binding while the rest of the method still runs.
    if (binding != 0x7FFFFFFF)
        m_Dispatch.BindShaderStorageBuffer(binding, buffer.data->Name());
    if (stampUse)
        buffer.data->StampUse();
    // Tested before the written branch replaces the serial, so the barrier is judged by the
    // earlier write and not by the stamp this binding sets.
    m_Barriers.MarkNeeded(buffer.writeSerial, kBarrierShaderStorage);
    if ((buffer.flags & kComputeBufferIndirectArguments) != 0)
        m_Barriers.MarkNeeded(buffer.writeSerial, kBarrierCommand);
    if (written)
    {
        buffer.writeSerial = m_Barriers.WriteSerial();
        buffer.data->StampUpload();
    }
    if (counterBinding < 0 || counterOffset < 0 || buffer.counter == nullptr)
        return;
    // The offset is in bytes and a slot has 4, so offset 12 is slot 3. The range test protects
    // m_CounterOwners, which is indexed by slot.
    SK_REFUSE_IF_VOID(counterOffset % 4 != 0 || counterOffset / 4 >= kSharedCounterSlots ||
                          counterBinding >= kGLMaxAtomicCounterBindings,
                      "OpenGL ES: atomic counter at binding %d, offset %d is out of range", counterBinding,
                      counterOffset);
    buffer.counterBinding = counterBinding;
    buffer.counterOffset = counterOffset;
    DataBufferGLES& shared = SharedCounters();
    const int slot = counterOffset / 4;
    ComputeBufferGLES* owner = m_CounterOwners[slot];
    if (owner != nullptr && owner != &buffer)
    {
        // The slot's previous counter goes back into its own buffer.
        m_Barriers.IssueNow(m_Dispatch, owner->counterSerial, kBarrierAtomicCounter);
        owner->counter->CopyFrom(shared, slot * 4, 0, 4);
        m_CounterOwners[slot] = nullptr;
    }
    // Either the counter is already in the wanted slot and a pending barrier is enough, or its
    // value has to be copied there. Say A owns slot 0 and B binds offset 0: A's value has just
    // gone back to A's own buffer, then B's is copied to bytes 0 to 3. When A binds again, its
    // counterSlot is still 0 but the owner is B, so A's value is taken from its own buffer.
    const bool ownsOldSlot = buffer.counterSlot >= 0 && m_CounterOwners[buffer.counterSlot] == &buffer;
    if (ownsOldSlot && buffer.counterSlot == slot)
        m_Barriers.MarkNeeded(buffer.counterSerial, kBarrierAtomicCounter);
    else
    {
        m_Barriers.IssueNow(m_Dispatch, buffer.counterSerial, kBarrierAtomicCounter);
        // Source and target lie in the same buffer. They cannot overlap, because this branch is
        // reached with an owned slot only if it differs from the new one.
        if (ownsOldSlot)
            shared.CopyFrom(shared, buffer.counterSlot * 4, slot * 4, 4);
        else
            shared.CopyFrom(*buffer.counter, 0, slot * 4, 4);
    }
    // Stamped whatever written says, since a shader may change an atomic counter even if it just
    // reads the storage.
    buffer.counterSerial = m_Barriers.WriteSerial();
    // The old slot is given up after its value was copied; the slot numbers are updated last
    // because the copy above still needs the old one.
    if (ownsOldSlot && buffer.counterSlot != slot)
        m_CounterOwners[buffer.counterSlot] = nullptr;
    buffer.counterSlot = slot;
    m_CounterOwners[slot] = &buffer;
    shared.StampUse();
    m_Dispatch.BindAtomicCounterBuffer(counterBinding, shared.Name());
}

// Binds for reading, with the storage and counter bindings found by reflection. An unknown id is
// ignored and leaves the earlier binding in place.
void GfxDeviceGLES::BindProgramBuffer(ComputeBufferID id,
                                      const GpuProgramParameters::BufferParameter& parameter)
{
    if (ComputeBufferGLES* buffer = FindComputeBuffer(id))
        BindComputeBuffer(*buffer, parameter.binding, parameter.counterBinding, parameter.counterOffset, true,
                          false);
}

// Binds mip level 0 with all its layers for reading and writing. Textures without an image format
// are skipped. As the shader may write, each binding stamps the record, after its earlier write
// has been checked for a barrier.
void GfxDeviceGLES::BindImageTexture(int unit, int32_t textureID)
{
    TextureRecordGLES* record = GetTextureTableGLES().Find(textureID);
    if (record == nullptr || record->name == 0 || record->name == kGLInvalidName ||
        record->imageFormat == 0 || m_Dispatch.gl.glBindImageTexture == nullptr)
        return;
    m_Barriers.MarkNeeded(record->randomWriteSerial, kBarrierShaderImageAccess);
    record->randomWriteSerial = m_Barriers.WriteSerial();
    m_Dispatch.gl.glBindImageTexture(GLuint(unit), record->name, 0, GL_TRUE, 0, GL_READ_WRITE,
                                     record->imageFormat);
}

// Applies the targets recorded by the SetRandomWriteTarget methods. Target i takes its counter
// binding and offset from entry i of the bound program's buffer parameters, so a buffer target
// beyond the last entry is not bound; textures need no entry. Gaps hold 0 and find no buffer.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    if (m_HighestRandomWrite < 0 || !GetGraphicsCaps().hasComputeShaders)
        return;
    const size_t entries = m_BoundParameters != nullptr ? m_BoundParameters->GetBufferParams().size() : 0;
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
            BindImageTexture(i, m_RandomWriteTextures[i]);
        else if (size_t(i) < entries)
            if (ComputeBufferGLES* buffer = FindComputeBuffer(m_RandomWriteBuffers[i]))
            {
                const GpuProgramParameters::BufferParameter& entry =
                    m_BoundParameters->GetBufferParams()[size_t(i)];
                BindComputeBuffer(*buffer, i, entry.counterBinding, entry.counterOffset, true, true);
            }
    }
}

// Binds what a kernel needs: sampled textures, buffers it reads, then buffers and images it may
// write. Ids that are not found are skipped one by one and do not stop the others. This marks
// barriers but does not flush them, so it belongs before the dispatch.
void GfxDeviceGLES::UpdateComputeResources(int textureCount, const int32_t* textureIDs,
                                           const int32_t* textureUnits, int bufferCount,
                                           const ComputeBufferID* buffers, const int32_t* bufferBindings,
                                           int randomWriteCount, const ComputeBufferID* randomWriteBuffers,
                                           const int32_t* randomWriteTextureIDs,
                                           const int32_t* randomWriteIndices)
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    for (int i = 0; i < textureCount; ++i)
    {
        TextureRecordGLES* record = textureIDs[i] != 0 ? GetTextureTableGLES().Find(textureIDs[i]) : nullptr;
        if (record == nullptr || record->name == 0 || record->name == kGLInvalidName)
            continue;
        // A texture a shader wrote as image is fetched after the texture-fetch barrier.
        m_Barriers.MarkNeeded(record->randomWriteSerial, kBarrierTextureFetch);
        m_Dispatch.BindTexture(textureUnits[i], record->name, record->dimension);
    }
    for (int i = 0; i < bufferCount; ++i)
        if (ComputeBufferGLES* buffer = FindComputeBuffer(buffers[i]))
            BindComputeBuffer(*buffer, bufferBindings[i], -1, -1, true, false);
    for (int i = 0; i < randomWriteCount; ++i)
    {
        // A negative index is a texture bound as image at the unit without the sign bit.
        if (randomWriteIndices[i] < 0)
        {
            // An index of 0x80000002 stands for image unit 2. The conversion to unsigned lets the
            // sign bit be masked off cleanly.
            if (randomWriteTextureIDs != nullptr)
                BindImageTexture(int(uint32_t(randomWriteIndices[i]) & 0x7FFFFFFFu),
                                 randomWriteTextureIDs[i]);
            continue;
        }
        if (ComputeBufferGLES* buffer = FindComputeBuffer(randomWriteBuffers[i]))
            BindComputeBuffer(*buffer, randomWriteIndices[i], -1, -1, true, true);
    }
}

// ---- Random-write targets

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, 512);
        return;
    }
    m_RandomWriteTextures[index] = textureID;
    m_RandomWriteBuffers[index] = 0;
    // The highest index only grows here, even when the id is 0; ClearRandomWriteTargets brings it
    // back to -1.
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (index < 0 || index >= kMaxRandomWriteTargets)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, 512);
        return;
    }
    m_RandomWriteBuffers[index] = id;
    m_RandomWriteTextures[index] = 0;
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    // Entries above the highest index were never set since the last clear, so the loop can stop
    // there.
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = 0;
    }
    m_HighestRandomWrite = -1;
}
