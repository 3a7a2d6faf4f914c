#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

// ---- Barriers

void MemoryBarrierTrackerGLES::MarkNeeded(uint64_t writeSerial, int kind)
{
    if (writeSerial > m_LastIssued[kind])
        m_Pending |= GLEnumTablesGLES::MemoryBarrier(kind);
}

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
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((bits & GLEnumTablesGLES::MemoryBarrier(kind)) != 0)
            m_LastIssued[kind] = m_Serial;
    m_Pending &= ~bits;
}

// ---- Programs

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, uint32_t size)
{
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr || size == 0)
        return 0;
    const EngineString source(reinterpret_cast<const char*>(code), size_t(size));
    GLuint shader = CreateShaderGLES(m_Dispatch, 5, source.c_str());
    if (!CheckShaderGLES(m_Dispatch, shader))
        return 0;
    GLuint program = CreateComputeProgramGLES(m_Dispatch, shader);
    m_Dispatch.gl.glLinkProgram(program);
    DeleteShaderGLES(m_Dispatch, shader);
    GLint linked = GL_FALSE;
    m_Dispatch.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        LogMessage("ERROR: Unable to link compute shader!", 0, __FILE__, __LINE__, 1);
        DeleteProgramGLES(m_Dispatch, program);
        return 0;
    }
    GLuint* handle = static_cast<GLuint*>(SK_MALLOC(kMemGfxDevice, sizeof(GLuint)));
    *handle = program;
    return reinterpret_cast<ComputeProgramHandle>(handle);
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program == 0)
        return;
    GLuint* handle = reinterpret_cast<GLuint*>(program);
    DeleteProgramGLES(m_Dispatch, *handle);
    SK_FREE(kMemGfxDevice, handle);
    program = 0;
}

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
    SK_REFUSE_IF_VOID(
        argumentOffset % 4 != 0 || uint64_t(argumentOffset) + 12 > uint64_t(buffer->data->Size()),
        "DispatchComputeProgramIndirect: 12 bytes of arguments at offset %u do not fit a %d-byte "
        "buffer",
        argumentOffset, buffer->data->Size());
    m_Dispatch.UseProgram(*reinterpret_cast<const GLuint*>(program), false);
    m_Barriers.MarkNeeded(buffer->writeSerial, kBarrierCommand);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kDispatchEnabled | GL_COMMAND_BARRIER_BIT);
    m_Barriers.IssuePending(m_Dispatch);
    buffer->data->StampUse();
    m_Dispatch.BindDispatchIndirectBuffer(buffer->data->Name());
    m_Dispatch.gl.glDispatchComputeIndirect(GLintptr(argumentOffset));
}

void GfxDeviceGLES::DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0)
        return;
    BeforeDrawCall();
    m_Barriers.IssuePending(m_Dispatch);
    m_Dispatch.DrawArrays(int(topology), 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                             uint32_t argumentOffset)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(arguments);
    if (buffer == nullptr || m_Dispatch.gl.glDrawArraysIndirect == nullptr)
        return;
    SK_REFUSE_IF_VOID(
        argumentOffset % 4 != 0 || uint64_t(argumentOffset) + 16 > uint64_t(buffer->data->Size()),
        "DrawNullGeometryIndirect: 16 bytes of arguments at offset %u do not fit a %d-byte buffer",
        argumentOffset, buffer->data->Size());
    m_Barriers.MarkNeeded(buffer->writeSerial, kBarrierCommand);
    m_Barriers.SetEnabled(MemoryBarrierTrackerGLES::kIndirectDrawEnabled);
    BeforeDrawCall();
    m_Barriers.IssuePending(m_Dispatch);
    buffer->data->StampUse();
    m_Dispatch.BindDrawIndirectBuffer(buffer->data->Name());
    m_Dispatch.gl.glDrawArraysIndirect(GLEnumTablesGLES::Topology(int(topology)),
                                       reinterpret_cast<const void*>(uintptr_t(argumentOffset)));
}

// ---- Compute buffers

ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags)
{
    if (!GetGraphicsCaps().hasComputeShaders || id == 0)
        return;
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
    m_ComputeBuffers[id] = buffer;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr)
        return;
    for (ComputeBufferID& target : m_RandomWriteBuffers)
        if (target == id)
            target = 0;
    if (buffer->data != nullptr)
        buffer->data->Release();
    SK_DELETE(buffer, kMemGfxDevice);
    m_ComputeBuffers.erase(id);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || data == nullptr || size == 0 || size > 0x7FFFFFFF)
        return;
    if (buffer->data->Size() < int32_t(size))
    {
        buffer->data->Release();
        buffer->data = GetDataBufferPoolGLES().Acquire(int32_t(size), kGLBufferUsageCompute, false);
    }
    else
        m_Barriers.IssueNow(m_Dispatch, buffer->writeSerial, kBarrierBufferUpdate);
    buffer->data->Upload(0, int32_t(size), data);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || destination == nullptr || size == 0)
        return;
    if (int64_t(size) > buffer->data->Size())
        size = uint32_t(buffer->data->Size());
    m_Barriers.IssueNow(m_Dispatch, buffer->writeSerial, kBarrierBufferUpdate);
    const void* mapped = buffer->data->Map(0, int32_t(size), GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, size);
    buffer->data->Unmap();
}

intptr_t GfxDeviceGLES::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    const ComputeBufferGLES* buffer = FindComputeBuffer(id);
    return buffer != nullptr ? intptr_t(buffer->data->Name()) : 0;
}

void GfxDeviceGLES::BindComputeBuffer(ComputeBufferGLES& buffer, int binding, bool written)
{
    m_Dispatch.BindShaderStorageBuffer(binding, buffer.data->Name());
    buffer.data->StampUse();
    m_Barriers.MarkNeeded(buffer.writeSerial, kBarrierShaderStorage);
    if ((buffer.flags & kComputeBufferIndirectArguments) != 0)
        m_Barriers.MarkNeeded(buffer.writeSerial, kBarrierCommand);
    if (written)
    {
        buffer.writeSerial = m_Barriers.WriteSerial();
        buffer.data->StampUpload();
    }
}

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
        const GLuint name = textureIDs[i] != 0 ? FindTexture(textureIDs[i]) : 0;
        if (name != 0)
            m_Dispatch.BindTexture(textureUnits[i], name, kTexDim2D);
    }
    for (int i = 0; i < bufferCount; ++i)
        if (ComputeBufferGLES* buffer = FindComputeBuffer(buffers[i]))
            BindComputeBuffer(*buffer, bufferBindings[i], false);
    for (int i = 0; i < randomWriteCount; ++i)
    {
        // Negative indices are images, which need texture records this device does not keep.
        if (randomWriteIndices[i] < 0)
            continue;
        if (ComputeBufferGLES* buffer = FindComputeBuffer(randomWriteBuffers[i]))
            BindComputeBuffer(*buffer, randomWriteIndices[i], true);
    }
    (void)randomWriteTextureIDs;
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
    for (int i = 0; i <= m_HighestRandomWrite; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = 0;
    }
    m_HighestRandomWrite = -1;
}
