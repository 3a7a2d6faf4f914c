#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include <atomic>
#include <cstring>
#include <type_traits>
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

const char* const kCPUFenceInvalidMessage = "CPU fence is invalid or very old!";
const char* const kSurfaceSizeMismatchMessage =
    "Dimensions of color surface does not match dimensions of depth surface";

namespace
{
constexpr uint32_t kStagingAlignment = 32;

// The client's dynamic vertex buffer. While the client records, a chunk is staged in memory of the
// calling thread and shipped through the stream when released; the render thread fills a chunk of
// the real device's buffer with it. While the client holds the device, chunks go to the real
// device's buffer directly.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    // The client's handles always carry the plain frame: the render thread matches them against
    // the real buffer's chunks.
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client)
    {
        m_CreatedOffMainThread = false;
    }
    ~ThreadedDynamicVBO() override { FreeStaging(); }

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                  DynamicVBOChunkHandle& chunk) override
    {
        if (!m_Client.IsSerializing())
            return RealVBO().GetChunk(stride, maxVertices, maxIndices, topology, chunk);
        m_Stride = stride;
        m_Topology = topology;
        chunk = NewChunkHandle();
        const size_t vertexBytes = size_t(stride) * size_t(maxVertices);
        const size_t indexBytes = size_t(maxIndices) * sizeof(uint16_t);
        bool valid = true;
        if (maxVertices != 0)
            valid = Reserve(m_Vertices, m_VertexCapacity, vertexBytes);
        if (valid && maxIndices != 0)
            valid = Reserve(m_Indices, m_IndexCapacity, indexBytes);
        if (valid)
        {
            chunk.vertices = maxVertices != 0 ? m_Vertices : nullptr;
            chunk.indices = maxIndices != 0 ? reinterpret_cast<uint16_t*>(m_Indices) : nullptr;
        }
        m_RequestedIndices = maxIndices != 0;
        m_VertexLimit = maxVertices;
        m_IndexLimit = maxIndices;
        m_ChunkValid = valid;
        return valid;
    }

    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) override
    {
        if (!m_Client.IsSerializing())
        {
            RealVBO().ReleaseChunk(chunk, vertexCount, indexCount);
            return;
        }
        // A caller cannot have written more than it asked for.
        vertexCount = vertexCount < m_VertexLimit ? vertexCount : m_VertexLimit;
        indexCount = indexCount < m_IndexLimit ? indexCount : m_IndexLimit;
        m_LastVertexCount = m_ChunkValid ? vertexCount : 0;
        m_LastIndexCount = m_ChunkValid ? indexCount : 0;
        const bool wasValid = m_ChunkValid;
        m_ChunkValid = false;
        if (!wasValid || vertexCount == 0 || (m_RequestedIndices && indexCount == 0))
        {
            m_LastVertexCount = 0;
            FreeStaging();
            return;
        }
        GfxCommandWriter& writer = m_Client.GetWriter();
        writer.WriteCommand(kGfxCmdReleaseDynamicVBOChunk);
        writer.WriteValue(
            GfxCmdDynamicChunkHeader{m_Stride, vertexCount, indexCount, m_Topology, chunk.id, chunk.frame});
        writer.WriteBlock(m_Vertices, m_Stride * vertexCount);
        if (indexCount != 0)
            writer.WriteBlock(m_Indices, indexCount * uint32_t(sizeof(uint16_t)));
        writer.Publish();
        FreeStaging();
    }

    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                   VertexDeclaration* declaration) override
    {
        DrawChunkRanges(chunk, channelMask, declaration, nullptr, 0);
    }

    void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                         VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                         int rangeCount) override
    {
        SK_REFUSE_IF_VOID(rangeCount < 0 || (rangeCount > 0 && ranges == nullptr),
                          "Dynamic chunk draw refused: %d ranges without range records", rangeCount);
        if (!m_Client.IsSerializing())
        {
            VertexDeclaration* real = ResolveThreadedDeclaration(*m_Client.GetRealDevice(), declaration);
            if (rangeCount > 0)
                RealVBO().DrawChunkRanges(chunk, channelMask, real, ranges, rangeCount);
            else
                RealVBO().DrawChunk(chunk, channelMask, real);
            return;
        }
        m_Client.BeforeDrawCall();
        // With ranges the first one decides whether anything is drawn, else the last released chunk.
        const uint32_t vertexCount = rangeCount > 0 ? ranges[0].vertexCount : m_LastVertexCount;
        if (vertexCount == 0)
            return;
        GfxCommandWriter& writer = m_Client.GetWriter();
        writer.WriteCommand(kGfxCmdDrawDynamicVBOChunk);
        writer.WriteValue(
            GfxCmdDrawDynamicChunkPayload{channelMask, chunk.id, chunk.frame, declaration, rangeCount});
        if (rangeCount > 0)
            writer.WriteBlock(ranges, uint32_t(rangeCount) * uint32_t(sizeof(DrawBuffersRange)));
        writer.Publish();
    }

    // A chunk the render thread fills through geometry jobs: its handle now, its vertex count once
    // the jobs are ended, so that the next DrawChunk is recorded.
    void HandOutJobChunk(DynamicVBOChunkHandle& chunk) { chunk = NewChunkHandle(); }
    void JobChunkFilled(uint32_t vertexCount) { m_LastVertexCount = vertexCount; }

private:
    DynamicVBO& RealVBO() { return m_Client.GetRealDevice()->GetDynamicVBO(); }

    static bool Reserve(uint8_t*& block, size_t& capacity, size_t bytes)
    {
        if (bytes <= capacity && block != nullptr)
            return true;
        SK_FREE(kMemTempAlloc, block);
        block = static_cast<uint8_t*>(AllocateWithLabel(bytes != 0 ? bytes : 1, kStagingAlignment,
                                                        kMemTempAlloc, kAllocateMayFail, __FILE__, __LINE__));
        capacity = block != nullptr ? bytes : 0;
        return block != nullptr;
    }

    void FreeStaging()
    {
        SK_FREE(kMemTempAlloc, m_Vertices);
        SK_FREE(kMemTempAlloc, m_Indices);
        m_Vertices = nullptr;
        m_Indices = nullptr;
        m_VertexCapacity = 0;
        m_IndexCapacity = 0;
    }

    GfxDeviceClient& m_Client;
    uint8_t* m_Vertices = nullptr;
    uint8_t* m_Indices = nullptr;
    size_t m_VertexCapacity = 0;
    size_t m_IndexCapacity = 0;
    uint32_t m_LastVertexCount = 0;
    uint32_t m_LastIndexCount = 0;
    uint32_t m_Stride = 0;
    uint32_t m_Topology = 0;
    uint32_t m_VertexLimit = 0;
    uint32_t m_IndexLimit = 0;
    bool m_RequestedIndices = false;
    bool m_ChunkValid = false;
};

template <class StateRecord> void FreeRecords(dynamic_array<StateRecord*>& records)
{
    for (StateRecord* record : records)
        SK_DELETE(record, kMemGfxThread);
    records.clear();
}

// The calling thread holds the real device for the scope (nothing when it already does).
class ScopedRealDevice
{
public:
    explicit ScopedRealDevice(GfxDevice& client) : m_Client(client) { m_Client.AcquireThreadOwnership(); }
    ~ScopedRealDevice() { m_Client.ReleaseThreadOwnership(); }
    ScopedRealDevice(const ScopedRealDevice&) = delete;
    ScopedRealDevice& operator=(const ScopedRealDevice&) = delete;

private:
    GfxDevice& m_Client;
};
} // namespace

GfxDeviceClient::GfxDeviceClient(bool threaded, uint32_t flags, uint32_t streamSize)
    : m_Threaded(threaded), m_Flags(flags), m_Serializing(threaded), m_Writer(m_Stream),
      m_Declarations(&ThreadedVertexDeclarationCache::AcquireShared()), m_BlendStates(kMemGfxThread),
      m_DepthStates(kMemGfxThread), m_StencilStates(kMemGfxThread), m_RasterStates(kMemGfxThread),
      m_PropertyBytes(kMemGfxThread)
{
    if (m_Threaded && !m_Stream.Create(CommandRingBuffer::kModeTwoThreads, streamSize))
    {
        m_Threaded = false;
        m_Serializing = false;
    }
    // The writer takes the ring's size for its publication threshold.
    m_Writer.SetStream(m_Stream);
    m_Worker = SK_NEW(GfxDeviceWorker, kMemGfxThread)(m_Stream);
    // The back-buffer records; their real surfaces are set when the real device is attached.
    m_BackBufferColor = NewClientSurface(true);
    m_BackBufferDepth = NewClientSurface(false);
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferDepth->backBuffer = 1;
}

GfxDeviceClient::~GfxDeviceClient()
{
    ReleaseImmediateAndDefaultStreams();
    if (m_Threaded && m_Real != nullptr && m_Worker->HasThread())
    {
        Record(kGfxCmdQuit, true);
        m_Worker->WaitForCompletion();
    }
    // No thread uses the real device any more; the shared wrappers outlive it.
    if (m_Real != nullptr)
        m_Declarations->ForgetDevice(*m_Real);
    SK_DELETE(m_Worker, kMemGfxThread);
    m_Worker = nullptr;
    m_Real = nullptr;
    SK_FREE(kMemGfxThread, m_BackBufferColor);
    SK_FREE(kMemGfxThread, m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    FreeRecords(m_BlendStates);
    FreeRecords(m_DepthStates);
    FreeRecords(m_StencilStates);
    FreeRecords(m_RasterStates);
    // Constant buffers nobody destroyed: the real device frees its own with itself.
    for (const ConstantBufferEntry& entry : m_ConstantBuffers)
        SK_DELETE(entry.record, kMemGfxThread);
    m_ConstantBuffers.clear();
    // The render thread is gone: no command holds one of this client's wrappers any more.
    m_Declarations->Commit();
    ThreadedVertexDeclarationCache::ReleaseShared();
    m_Declarations = nullptr;
}

bool GfxDeviceClient::AttachRealDevice(GfxDevice* real)
{
    m_Real = real;
    m_RealThreadable = dynamic_cast<GfxThreadableDevice*>(real);
    SetRenderer(real->GetRenderer());
    SetDefaultDepthFormat(real->GetDefaultDepthFormat());
    m_MaxBufferedFrames = real->GetMaxBufferedFrames();
    m_DeviceKeyValue = real->GetDeviceKeyValue();
    for (RenderSurfaceBase* record : {m_BackBufferColor, m_BackBufferDepth})
    {
        ClientRenderSurface* client = static_cast<ClientRenderSurface*>(record);
        client->real = record == m_BackBufferColor ? real->GetBackBufferColorSurface()
                                                   : real->GetBackBufferDepthSurface();
        if (client->real != nullptr)
            static_cast<RenderSurfaceBase&>(*client) = *client->real;
        client->backBuffer = 1;
    }
    m_Worker->SetRealDevice(real);
    SetRealGfxDevice(real);
    if (!m_Threaded)
        return true;
    if (!m_Worker->StartThread())
    {
        // Without a render thread every call goes to the device on this thread.
        real->AcquireThreadOwnership();
        SetRealGfxDeviceThread();
        m_Threaded = false;
        m_Serializing = false;
        return false;
    }
    return true;
}

void GfxDeviceClient::Record(GfxCommand command, bool publish)
{
    m_Writer.WriteCommand(command);
    if (publish)
        m_Writer.Publish();
}

void GfxDeviceClient::WaitForWorker()
{
    m_Writer.Publish();
    m_Worker->WaitForCompletion();
}

// ---- Lifetime and state

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    if (m_Serializing)
        Record(kGfxCmdInvalidateState);
    else
        m_Real->InvalidateState();
}

int GfxDeviceClient::GetApiLevel() const
{
    return m_Real->GetApiLevel();
}

void GfxDeviceClient::SetMaxBufferedFrames(int frames)
{
    GfxDevice::SetMaxBufferedFrames(frames);
    if (m_Serializing)
        Record(kGfxCmdSetMaxBufferedFrames, int32_t(frames));
    else
        m_Real->SetMaxBufferedFrames(frames);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    if (!m_Serializing)
    {
        m_Real->Clear(clearFlags, color, depth, stencil);
        return;
    }
    GfxCmdClearPayload payload = {clearFlags, {color[0], color[1], color[2], color[3]}, depth, stencil};
    Record(kGfxCmdClear, payload, true);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // The real device updates its own view-projection when it inverts: the client's update only
    // keeps its mirror.
    m_MirrorOnly = true;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_MirrorOnly = false;
    if (m_Serializing)
        Record(kGfxCmdSetInvertProjectionMatrix, uint32_t(enable));
    else
        m_Real->SetInvertProjectionMatrix(enable);
}

void GfxDeviceClient::BlendBarrier()
{
    if (m_Serializing)
        Record(kGfxCmdBlendBarrier);
    else
        m_Real->BlendBarrier();
}

template <class StateRecord, class Desc>
const StateRecord* GfxDeviceClient::FindOrCreateState(dynamic_array<StateRecord*>& cache, const Desc& desc,
                                                      GfxCommand command)
{
    for (StateRecord* record : cache)
        if (std::memcmp(&record->desc, &desc, sizeof(Desc)) == 0)
            return record;
    StateRecord* record = SK_NEW(StateRecord, kMemGfxThread)();
    record->desc = desc;
    cache.push_back(record);
    if (m_Serializing)
    {
        m_Writer.WriteCommand(command);
        m_Writer.WritePointer(record);
        m_Writer.Publish();
    }
    else if constexpr (std::is_same_v<Desc, GfxBlendStateDesc>)
        record->real = m_Real->CreateBlendState(desc);
    else if constexpr (std::is_same_v<Desc, GfxDepthStateDesc>)
        record->real = m_Real->CreateDepthState(desc);
    else if constexpr (std::is_same_v<Desc, GfxStencilStateDesc>)
        record->real = m_Real->CreateStencilState(desc);
    else
        record->real = m_Real->CreateRasterState(desc);
    return record;
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return FindOrCreateState(m_BlendStates, desc, kGfxCmdCreateBlendState);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return FindOrCreateState(m_DepthStates, desc, kGfxCmdCreateDepthState);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return FindOrCreateState(m_StencilStates, desc, kGfxCmdCreateStencilState);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return FindOrCreateState(m_RasterStates, desc, kGfxCmdCreateRasterState);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const auto* record = static_cast<const ClientBlendState*>(state);
    if (m_Serializing)
        Record(kGfxCmdSetBlendState, record);
    else
        m_Real->SetBlendState(record != nullptr ? record->real : nullptr);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const auto* record = static_cast<const ClientRasterState*>(state);
    if (m_Serializing)
        Record(kGfxCmdSetRasterState, record);
    else
        m_Real->SetRasterState(record != nullptr ? record->real : nullptr);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const auto* record = static_cast<const ClientDepthState*>(state);
    if (m_Serializing)
        Record(kGfxCmdSetDepthState, record);
    else
        m_Real->SetDepthState(record != nullptr ? record->real : nullptr);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    const auto* record = static_cast<const ClientStencilState*>(state);
    if (m_Serializing)
        Record(kGfxCmdSetStencilState, GfxCmdStencilPayload{record, stencilRef});
    else
        m_Real->SetStencilState(record != nullptr ? record->real : nullptr, stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (m_Serializing)
        Record(kGfxCmdSetSRGBWrite, uint32_t(enable));
    else
        m_Real->SetSRGBWrite(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    if (m_Serializing)
        Record(kGfxCmdSetUserBackfaceMode, uint32_t(enable));
    else
        m_Real->SetUserBackfaceMode(enable);
}

void GfxDeviceClient::SetForceCullMode(GfxCullMode mode)
{
    m_ForceCullMode = mode;
    if (m_Serializing)
        Record(kGfxCmdSetForceCullMode, int32_t(mode));
    else
        m_Real->SetForceCullMode(mode);
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    if (m_Serializing)
        Record(kGfxCmdSetWireframe, uint32_t(wireframe));
    else
        m_Real->SetWireframe(wireframe);
}

// ---- Transforms: the client keeps its own built-in state for the getters.

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    if (m_Serializing)
        Record(kGfxCmdSetWorldMatrix, matrix);
    else
        m_Real->SetWorldMatrix(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (m_Serializing)
        Record(kGfxCmdSetViewMatrix, matrix);
    else
        m_Real->SetViewMatrix(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    if (m_Serializing)
        Record(kGfxCmdSetProjectionMatrix, matrix);
    else
        m_Real->SetProjectionMatrix(matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (m_MirrorOnly)
        return;
    if (m_Serializing)
        Record(kGfxCmdUpdateViewProjectionMatrix);
    else
        m_Real->UpdateViewProjectionMatrix();
}

void GfxDeviceClient::SetWindingInverted(bool inverted)
{
    if (m_Serializing)
        Record(kGfxCmdSetWindingInverted, uint32_t(inverted));
    else
        m_Real->SetWindingInverted(inverted);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (m_Serializing)
        Record(kGfxCmdSetViewport, rect);
    else
        m_Real->SetViewport(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    if (m_Serializing)
        Record(kGfxCmdSetScissorRect, rect);
    else
        m_Real->SetScissorRect(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (m_Serializing)
        Record(kGfxCmdDisableScissor);
    else
        m_Real->DisableScissor();
}

// ---- Textures, programs and shader properties

void GfxDeviceClient::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings)
{
    if (!m_Serializing)
    {
        m_Real->SetTextures(stage, count, bindings);
        return;
    }
    if (count < 0)
        count = 0;
    m_Writer.WriteCommand(kGfxCmdSetTextures);
    m_Writer.WriteValue(GfxCmdSetTexturesHeader{int32_t(stage), int32_t(count)});
    m_Writer.WriteBlock(bindings, uint32_t(count) * uint32_t(sizeof(GfxTextureBinding)));
}

void GfxDeviceClient::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                                       int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                                       int32_t compareMode)
{
    if (!m_Serializing)
    {
        m_Real->SetTextureParams(textureID, dimension, filter, wrap, anisotropy, mipBias, hasMips, colorSpace,
                                 compareMode);
        return;
    }
    const GfxCmdTextureParamsPayload payload = {
        textureID, dimension, filter, wrap, anisotropy, mipBias, uint32_t(hasMips), colorSpace, compareMode};
    Record(kGfxCmdSetTextureParams, payload, true);
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (!m_Serializing)
    {
        m_Real->SetShaderPropertiesCopied(properties);
        return;
    }
    // A copy travels with the command: no wait for the render thread.
    if (properties.IsEmpty() || !properties.WriteTo(m_PropertyBytes))
        return;
    m_Writer.WriteCommand(kGfxCmdSetShaderPropertiesCopied);
    m_Writer.WriteValue<uint32_t>(uint32_t(m_PropertyBytes.size()));
    m_Writer.WriteBlock(m_PropertyBytes.data(), uint32_t(m_PropertyBytes.size()));
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const char* source,
                                              struct GpuProgramCreateOutput& output, uint32_t sourceSize)
{
    // Not threaded, or holding the device: this thread may call it.
    if (!m_Threaded || !m_Serializing)
        return m_Real->CreateGpuProgram(programType, source, output, sourceSize);
    // The render thread builds it between commands; the caller waits, so the request, the source
    // and the output may stay where the caller keeps them.
    GpuProgramCreateRequest request;
    request.programType = programType;
    request.source = source;
    request.sourceSize = sourceSize;
    request.output = &output;
    m_Worker->QueueProgramRequest(request);
    // Also while recording: the program is made now, not when a list plays.
    const bool entered = EnterMainStream();
    Record(kGfxCmdProcessGpuProgramRequests, true);
    LeaveMainStream(entered);
    request.done.WaitForSignal();
    return request.result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                           const GpuProgramParameters* const parameters[kShaderStageCount],
                                           const uint8_t* const values[kShaderStageCount])
{
    // A program counts for a stage when its kind names that stage; one of both the vertex and the
    // fragment stage counts for both.
    bool active[kShaderStageCount] = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const int32_t kind = programs[stage]->GetProgramKind();
        if (kind == stage)
            active[stage] = true;
        else if (kind == kGpuProgramKindVertexFragment)
            active[kShaderStageVertex] = active[kShaderStageFragment] = true;
    }
    std::memcpy(m_StageActive, active, sizeof(m_StageActive));
    // Recorded without a wait: the values travel as a copy with the command.
    if (m_Serializing)
    {
        RecordShaders(programs, parameters, values);
        return;
    }
    if (m_RealThreadable != nullptr)
        m_RealThreadable->SetShadersThreadable(programs, parameters, values);
    else
        m_Real->SetShadersMainThread(programs, parameters, values);
}

void GfxDeviceClient::RecordShaders(GpuProgram* const programs[kShaderStageCount],
                                    const GpuProgramParameters* const parameters[kShaderStageCount],
                                    const uint8_t* const values[kShaderStageCount])
{
    const bool recording = m_RecordingDepth > 0;
    if (recording)
    {
        std::memcpy(Recording().stageFlags, m_StageActive, sizeof(m_StageActive));
        Recording().stageFlagsValid = true;
    }
    GfxCmdSetShadersHeader header = {};
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        header.programs[stage] = programs[stage];
        header.parameters[stage] = parameters[stage];
        header.valueSizes[stage] = parameters[stage] != nullptr && values[stage] != nullptr
                                       ? CollectValuePatches(*parameters[stage], values[stage], 0, nullptr)
                                       : 0;
    }
    m_Writer.WriteCommand(kGfxCmdSetShaders);
    m_Writer.WriteValue(header);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (header.valueSizes[stage] == 0)
            continue;
        if (!recording)
        {
            m_Writer.WriteBlock(values[stage], header.valueSizes[stage]);
            continue;
        }
        // Growable streams carry blocks inline at the (4-aligned) write position.
        const uint32_t offset = Recording().stream.GetDataSize();
        m_Writer.WriteBlock(values[stage], header.valueSizes[stage]);
        CollectValuePatches(*parameters[stage], values[stage], offset, &Recording().patches);
    }
}

void GfxDeviceClient::SetDisplayListState(int32_t state)
{
    GfxDevice::SetDisplayListState(state);
    if (m_RecordingDepth > 0)
        Recording().displayListState = state;
}

void GfxDeviceClient::SetActiveStages(const bool flags[kShaderStageCount])
{
    std::memcpy(m_StageActive, flags, sizeof(m_StageActive));
}

// ---- Display lists

static_assert(GfxDeviceClient::kMaxRecordingDepth == GfxDeviceWorker::kMaxPlaybackDepth,
              "a recording nested deeper than the render thread plays lists could never play");

void GfxDeviceClient::BeginRecording()
{
    SK_REFUSE_IF_VOID(m_RecordingDepth >= kMaxRecordingDepth,
                      "BeginRecording refused: recordings nest at most %d deep", kMaxRecordingDepth);
    if (m_RecordingDepth == 0)
        m_SerializingBeforeRecording = m_Serializing;
    ++m_RecordingDepth;
    RecordingContext& context = Recording();
    context.Reset();
    std::memcpy(context.stageFlags, m_StageActive, sizeof(m_StageActive));
    m_Writer.SetStream(context.stream);
    m_Serializing = true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource)
{
    if (outList != nullptr)
        *outList = nullptr;
    SK_REFUSE_IF(m_RecordingDepth == 0, false, "EndRecording refused: no recording is running");
    Record(kGfxCmdEndOfDisplayList);
    RecordingContext& context = Recording();
    ThreadedDisplayList* list = SK_NEW(ThreadedDisplayList, kMemGfxDevice)(
        *this, context.stream.GetBuffer(), context.stream.GetDataSize(), context);
    const bool uncacheable = context.uncacheable;
    context.Reset();
    --m_RecordingDepth;
    if (m_RecordingDepth > 0)
    {
        // Inside another recording: the call below lands in it, and with it what must run once.
        m_Writer.SetStream(Recording().stream);
        if (uncacheable)
            MarkUncacheable();
    }
    else
    {
        m_Serializing = m_SerializingBeforeRecording;
        m_Writer.SetStream(m_Stream);
    }
    // The recorded operations have not run yet.
    list->Call(patchSource);
    if (uncacheable || outList == nullptr)
    {
        GfxDisplayList::Release(list);
        return false;
    }
    *outList = list;
    return true;
}

void GfxDeviceClient::RecordDisplayListCall(ThreadedDisplayList& list)
{
    m_Writer.WriteCommand(kGfxCmdCallDisplayList);
    // A call recorded into another list: that list keeps the call's reference.
    if (m_RecordingDepth > 0)
        Recording().calledLists.push_back(&list);
}

bool GfxDeviceClient::EnterMainStream()
{
    if (m_RecordingDepth == 0)
        return false;
    m_Writer.SetStream(m_Stream);
    return true;
}

void GfxDeviceClient::LeaveMainStream(bool entered)
{
    if (entered)
        m_Writer.SetStream(Recording().stream);
}

bool GfxDeviceClient::IsShaderActive(ShaderStage stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_StageActive[stage];
}

void GfxDeviceClient::DestroySubProgram(ShaderSubProgram* subProgram)
{
    MarkUncacheable();
    if (m_Serializing)
        Record(kGfxCmdDestroySubProgram, subProgram);
    else
        m_Real->DestroySubProgram(subProgram);
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    MarkUncacheable();
    if (m_Threaded && m_Serializing)
        Record(kGfxCmdDestroyGpuProgram, program);
    else
        m_Real->DestroyGpuProgram(program);
}

void GfxDeviceClient::UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data)
{
    if (!m_Serializing)
    {
        m_Real->UpdateConstantBuffer(nameID, size, data);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdUpdateConstantBuffer);
    m_Writer.WriteValue(GfxCmdConstantBufferHeader{nameID, size, data != nullptr ? 1u : 0u});
    if (data != nullptr)
        m_Writer.WriteBlock(data, size);
}

// ---- Buffers and drawing

GfxBuffer* GfxDeviceClient::CreateBuffer(GfxBufferKind kind)
{
    ThreadedBuffer* wrapper = SK_NEW(ThreadedBuffer, kMemGfxThread)(kind);
    RegisterBuffer(wrapper);
    if (m_Serializing)
        Record(kind == kGfxBufferIndex ? kGfxCmdCreateIndexBuffer : kGfxCmdCreateVertexBuffer, wrapper, true);
    else
        wrapper->real = kind == kGfxBufferIndex ? m_Real->CreateIndexBuffer() : m_Real->CreateVertexBuffer();
    return wrapper;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                   const void* data)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    SK_REFUSE_IF_VOID(wrapper == nullptr, "UpdateBuffer refused: no buffer");
    wrapper->usage = usage;
    wrapper->mode = mode;
    wrapper->SetSize(size);
    if (!m_Serializing)
    {
        m_Real->UpdateBuffer(wrapper->real, usage, mode, size, data);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdUpdateBuffer);
    m_Writer.WriteValue(GfxCmdUpdateBufferHeader{wrapper, usage, mode, size, data != nullptr ? 1u : 0u});
    if (data != nullptr)
        m_Writer.WriteBlock(data, size);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (wrapper == nullptr)
        return nullptr;
    if (!m_Serializing)
        return m_Real->BeginBufferWrite(wrapper->real, offset, size);
    if (offset == 0 && size == 0)
        size = wrapper->GetSize();
    SK_FREE(kMemGfxThread, wrapper->staging);
    wrapper->staging =
        static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemGfxThread, size != 0 ? size : 1, kStagingAlignment));
    wrapper->stagingOffset = offset;
    wrapper->stagingSize = size;
    return wrapper->staging;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (wrapper == nullptr)
        return;
    if (!m_Serializing)
    {
        m_Real->EndBufferWrite(wrapper->real, bytesWritten);
        return;
    }
    if (bytesWritten > wrapper->stagingSize)
        bytesWritten = wrapper->stagingSize;
    if (bytesWritten != 0 && wrapper->staging != nullptr)
    {
        m_Writer.WriteCommand(kGfxCmdEndBufferWrite);
        m_Writer.WritePointer(wrapper);
        m_Writer.WriteValue<uint32_t>(wrapper->stagingOffset);
        m_Writer.WriteValue<uint32_t>(bytesWritten);
        m_Writer.WriteBlock(wrapper->staging, bytesWritten);
    }
    SK_FREE(kMemGfxThread, wrapper->staging);
    wrapper->staging = nullptr;
    wrapper->stagingOffset = 0;
    wrapper->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (wrapper == nullptr)
        return;
    UnregisterBuffer(wrapper);
    SK_FREE(kMemGfxThread, wrapper->staging);
    wrapper->staging = nullptr;
    if (m_Serializing)
    {
        Record(kGfxCmdDeleteBuffer, wrapper, true);
        return;
    }
    if (wrapper->real != nullptr)
        m_Real->DeleteBuffer(wrapper->real);
    SK_DELETE(wrapper, kMemGfxThread);
}

// ---- GPU skinning pose buffers: wrappers at once, real pose buffers made by the render thread.

GfxBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* wrapper = SK_NEW(ThreadedGPUSkinPoseBuffer, kMemGfxThread)();
    if (m_Serializing)
        Record(kGfxCmdCreateGPUSkinPoseBuffer, wrapper, true);
    else
        wrapper->real = m_Real->CreateGPUSkinPoseBuffer();
    return wrapper;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GfxBuffer* buffer)
{
    ThreadedGPUSkinPoseBuffer* wrapper = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (wrapper == nullptr)
        return;
    if (m_Serializing)
    {
        Record(kGfxCmdDeleteGPUSkinPoseBuffer, wrapper, true);
        return;
    }
    if (wrapper->real != nullptr)
        m_Real->DeleteGPUSkinPoseBuffer(wrapper->real);
    SK_DELETE(wrapper, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount)
{
    ThreadedGPUSkinPoseBuffer* wrapper = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    SK_REFUSE_IF_VOID(wrapper == nullptr || boneCount < 0 || (boneCount > 0 && boneMatrices == nullptr),
                      "UpdateSkinPoseBuffer refused: no pose buffer, a negative bone count or no matrices");
    wrapper->boneCount = boneCount;
    if (!m_Serializing)
    {
        if (wrapper->real != nullptr)
            m_Real->UpdateSkinPoseBuffer(wrapper->real, boneMatrices, boneCount);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdUpdateSkinPoseBuffer);
    m_Writer.WriteValue(GfxCmdUpdateSkinPoseHeader{wrapper, boneCount});
    m_Writer.WriteBlock(boneMatrices, uint32_t(boneCount) * uint32_t(sizeof(Matrix4x4f)));
    m_Writer.Publish();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                                GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                                uint32_t channelFlags, bool flush)
{
    if (m_Serializing)
    {
        Record(kGfxCmdSkinOnGPU,
               GfxCmdSkinOnGPUPayload{source.buffer, source.stride, skinData, poseBuffer, destination,
                                      vertexCount, bonesPerVertex, channelFlags, flush ? 1u : 0u},
               true);
        return;
    }
    auto realBuffer = [](GfxBuffer* wrapper)
    { return wrapper != nullptr ? static_cast<ThreadedBuffer*>(wrapper)->real : nullptr; };
    GfxBuffer* pose =
        poseBuffer != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer)->real : nullptr;
    const VertexStreamSource real = {realBuffer(source.buffer), source.stride};
    m_Real->SkinOnGPU(real, realBuffer(skinData), pose, realBuffer(destination), vertexCount, bonesPerVertex,
                      channelFlags, flush);
}

void GfxDeviceClient::ReleaseCachedVertexDeclarations()
{
    m_Declarations->Commit();
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const ChannelInfoArray& channels)
{
    // A wrapper at once; the real device's declaration is looked up by the thread that draws with it.
    return m_Declarations->GetVertexDeclaration(channels);
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                  int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                  VertexDeclaration* declaration, uint32_t channelMask)
{
    constexpr int kMaxStreams = 8;
    SK_REFUSE_IF_VOID(streamCount < 0 || streamCount > kMaxStreams || rangeCount < 0,
                      "DrawBuffers refused: stream or range count out of range");
    if (!m_Serializing)
    {
        VertexStreamSource real[kMaxStreams];
        for (int i = 0; i < streamCount; ++i)
        {
            const auto* wrapper = static_cast<const ThreadedBuffer*>(vertexStreams[i].buffer);
            real[i] = {wrapper != nullptr ? wrapper->real : nullptr, vertexStreams[i].stride};
        }
        GfxBuffer* index = indexBuffer != nullptr ? static_cast<ThreadedBuffer*>(indexBuffer)->real : nullptr;
        m_Real->DrawBuffers(index, real, streamCount, ranges, rangeCount,
                            ResolveThreadedDeclaration(*m_Real, declaration), channelMask);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdDrawBuffers);
    m_Writer.WriteValue(
        GfxCmdDrawBuffersHeader{indexBuffer, streamCount, rangeCount, declaration, channelMask});
    for (int i = 0; i < streamCount; ++i)
        m_Writer.WriteValue(vertexStreams[i]);
    m_Writer.WriteBlock(ranges, uint32_t(rangeCount) * uint32_t(sizeof(DrawBuffersRange)));
    m_Writer.Publish();
}

void GfxDeviceClient::AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedCalls)
{
    if (m_Serializing)
        Record(kGfxCmdAddBatchingStats, GfxCmdVector4Payload{float(batchedPrimitives), float(batchedVertices),
                                                             float(batchedCalls), 0.0f});
    else
        m_Real->AddBatchingStats(batchedPrimitives, batchedVertices, batchedCalls);
}

// ---- Geometry jobs

bool GfxDeviceClient::AddPendingGeometryJob(uint32_t fence, uint32_t chunkVertices)
{
    for (PendingGeometryJob& pending : m_PendingGeometryJobs)
        if (pending.fence == fence)
        {
            pending.chunkVertices = chunkVertices != 0 ? chunkVertices : pending.chunkVertices;
            return true;
        }
    m_PendingGeometryJobs.push_back(PendingGeometryJob{fence, chunkVertices});
    return true;
}

void GfxDeviceClient::ScheduleGeometryJobs(JobFunc jobFunction, const GeometryBufferJob* jobs, int count)
{
    SK_REFUSE_IF_VOID(count < 0 || (count > 0 && (jobs == nullptr || jobFunction == nullptr)),
                      "Geometry jobs refused: no jobs or no job function");
    const HandlePool& handles = GetGeometryJobs().handles;
    for (int i = 0; i < count; ++i)
        SK_REFUSE_IF_VOID(jobs[i].output == nullptr || !handles.IsValid(jobs[i].fence),
                          "Geometry job refused: no output record or no valid fence handle");
    if (count == 0)
        return;
    if (m_Threaded && m_Serializing)
    {
        // Jobs write memory of this frame: never part of a recorded display list.
        const bool entered = EnterMainStream();
        m_Writer.WriteCommand(kGfxCmdScheduleGeometryJobs);
        m_Writer.WritePointer(reinterpret_cast<const void*>(jobFunction));
        m_Writer.WriteValue<int32_t>(count);
        m_Writer.WriteBlock(jobs, uint32_t(count) * uint32_t(sizeof(GeometryBufferJob)));
        m_Writer.Publish();
        LeaveMainStream(entered);
    }
    else
        m_Worker->GetForwardedGeometryJobs().Schedule(*m_Real, jobFunction, jobs, count);
    for (int i = 0; i < count; ++i)
        AddPendingGeometryJob(jobs[i].fence, 0);
}

void GfxDeviceClient::ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction,
                                                  void* jobData, DynamicGeometryJobHeader* jobs, int jobCount,
                                                  uint32_t fence, uint32_t topology,
                                                  DynamicVBOChunkHandle& chunk)
{
    chunk = DynamicVBOChunkHandle();
    // A refused call still hands the job data to the clean-up, which owns freeing it.
    const bool refused = jobCount < 0 || (jobCount > 0 && jobs == nullptr) || jobFunction == nullptr ||
                         !GetGeometryJobs().handles.IsValid(fence);
    if (refused && cleanupFunction != nullptr)
        cleanupFunction(jobData);
    SK_REFUSE_IF_VOID(refused, "Dynamic geometry jobs refused: no jobs or no valid fence handle");
    if (!(m_Threaded && m_Serializing))
    {
        m_Worker->GetForwardedGeometryJobs().ScheduleDynamic(*m_Real, jobFunction, cleanupFunction, jobData,
                                                             jobs, jobCount, fence, topology, chunk);
        AddPendingGeometryJob(fence, 0);
        return;
    }
    dynamic_array<uint32_t> offsets(kMemTempAlloc);
    offsets.resize_uninitialized(size_t(jobCount));
    const DynamicGeometryLayout layout = LayoutDynamicGeometryJobs(jobs, jobCount, offsets.data());
    static_cast<ThreadedDynamicVBO&>(GetDynamicVBO()).HandOutJobChunk(chunk);
    const bool entered = EnterMainStream();
    m_Writer.WriteCommand(kGfxCmdScheduleDynamicGeometryJobs);
    m_Writer.WriteValue(GfxCmdScheduleDynamicGeometryJobsPayload{
        jobFunction, cleanupFunction, jobData, jobs, jobCount, fence, topology, chunk.id, chunk.frame});
    m_Writer.Publish();
    LeaveMainStream(entered);
    AddPendingGeometryJob(fence, layout.vertexCount);
}

void GfxDeviceClient::EndGeometryJob(uint32_t fence)
{
    size_t found = m_PendingGeometryJobs.size();
    for (size_t i = 0; i < m_PendingGeometryJobs.size(); ++i)
        if (m_PendingGeometryJobs[i].fence == fence)
            found = i;
    if (found == m_PendingGeometryJobs.size())
        return;
    const uint32_t chunkVertices = m_PendingGeometryJobs[found].chunkVertices;
    m_PendingGeometryJobs[found] = m_PendingGeometryJobs.back();
    m_PendingGeometryJobs.pop_back();
    GetGeometryJobs().handles.Free(fence);
    const uint32_t index = HandlePool::GetIndex(fence);
    if (m_Threaded && m_Serializing)
    {
        const bool entered = EnterMainStream();
        Record(kGfxCmdEndGeometryJob, int32_t(index));
        LeaveMainStream(entered);
        if (chunkVertices != 0)
            static_cast<ThreadedDynamicVBO&>(GetDynamicVBO()).JobChunkFilled(chunkVertices);
    }
    else
        m_Worker->GetForwardedGeometryJobs().End(*m_Real, index);
}

void GfxDeviceClient::EndAllGeometryJobs()
{
    m_PendingGeometryJobs.clear();
    GetGeometryJobs().handles.FreeAll();
    if (m_Threaded && m_Serializing)
    {
        const bool entered = EnterMainStream();
        Record(kGfxCmdEndAllGeometryJobs, true);
        LeaveMainStream(entered);
    }
    else if (m_Real != nullptr)
        m_Worker->GetForwardedGeometryJobs().EndAll(*m_Real);
}

void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* object)
{
    if (object == nullptr)
        return;
    if (m_Threaded && m_Serializing)
    {
        const bool entered = EnterMainStream();
        m_Writer.WriteCommand(kGfxCmdReleaseSharedMeshData);
        m_Writer.WritePointer(object);
        LeaveMainStream(entered);
    }
    else
        m_Real->ReleaseSharedMeshData(object);
}

// ---- Render surfaces: the client hands out the real device's surfaces, created while it holds
// the device, so every later command names real surfaces.

namespace
{
ClientRenderSurface* AsClient(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}

RenderSurfaceBase* RealOf(RenderSurfaceBase* surface)
{
    return surface != nullptr ? AsClient(surface)->real : nullptr;
}
} // namespace

ClientRenderSurface* GfxDeviceClient::NewClientSurface(bool isColor)
{
    void* memory = SK_MALLOC_ALIGNED(kMemGfxThread, sizeof(ClientRenderSurface), 16);
    std::memset(memory, 0, sizeof(ClientRenderSurface));
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(memory);
    surface->samples = 1;
    surface->dim = kTexDim2D;
    surface->colorSurface = isColor ? 1 : 0;
    return surface;
}

RenderTargetSetup GfxDeviceClient::ToRealSetup(const RenderTargetSetup& setup, GfxDevice& real)
{
    RenderTargetSetup result = setup;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        if (i >= setup.colorCount)
        {
            result.color[i] = nullptr;
            continue;
        }
        RenderSurfaceBase* surface = RealOf(setup.color[i]);
        result.color[i] = surface != nullptr ? surface : real.GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = RealOf(setup.depth);
    result.depth = depth != nullptr ? depth : real.GetBackBufferDepthSurface();
    return result;
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (m_Serializing)
        Record(kGfxCmdResolveColorSurface, GfxCmdSurfacePairPayload{source, destination});
    else
        m_Real->ResolveColorSurface(RealOf(source), RealOf(destination));
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (m_Serializing)
        Record(kGfxCmdResolveDepthIntoTexture, GfxCmdSurfacePairPayload{color, depth});
    else
        m_Real->ResolveDepthIntoTexture(RealOf(color), RealOf(depth));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    AsClient(surface)->contentState = 0;
    if (m_Serializing)
    {
        Record(kGfxCmdDiscardContents, surface);
        return;
    }
    RenderSurfaceHandle real = RealOf(surface);
    if (real != nullptr)
        m_Real->DiscardContents(real);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveColor[index] : nullptr;
}

size_t GfxDeviceClient::GetRenderSurfaceSize(bool) const
{
    return sizeof(ClientRenderSurface);
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool isColor)
{
    ClientRenderSurface* surface = NewClientSurface(isColor);
    if (m_Serializing)
        Record(kGfxCmdAllocRenderSurface, GfxCmdAllocSurfacePayload{surface, isColor ? 1u : 0u});
    else
        surface->real = m_Real->AllocRenderSurface(isColor);
    return surface;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
    {
        // The render thread releases the real surface and then the record.
        Record(kGfxCmdDeallocRenderSurface, surface);
        return;
    }
    if (RenderSurfaceBase* real = RealOf(surface))
        m_Real->DeallocRenderSurface(real);
    SK_FREE(kMemGfxThread, surface);
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    ClientRenderSurface* client = AsClient(surface);
    if (m_Serializing)
    {
        Record(kGfxCmdCreateColorRenderSurfacePlatform, GfxCmdCreateSurfacePayload{client, format, *surface});
        return true;
    }
    if (client->real == nullptr)
        return false;
    *client->real = static_cast<const RenderSurfaceBase&>(*client);
    return m_Real->CreateColorRenderSurfacePlatform(client->real, format);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    ClientRenderSurface* client = AsClient(surface);
    if (m_Serializing)
    {
        Record(kGfxCmdCreateDepthRenderSurfacePlatform,
               GfxCmdCreateSurfacePayload{client, depthFormat, *surface});
        return true;
    }
    if (client->real == nullptr)
        return false;
    *client->real = static_cast<const RenderSurfaceBase&>(*client);
    return m_Real->CreateDepthRenderSurfacePlatform(client->real, depthFormat);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
        Record(kGfxCmdDestroyRenderSurfacePlatform, surface);
    else if (RenderSurfaceBase* real = RealOf(surface))
        m_Real->DestroyRenderSurfacePlatform(real);
}

void GfxDeviceClient::AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
    {
        Record(kGfxCmdAliasRenderSurfaceTexture,
               GfxCmdAliasSurfacePayload{AsClient(surface), surface->textureID, sourceTextureID});
        return;
    }
    if (RenderSurfaceBase* real = RealOf(surface))
    {
        real->textureID = surface->textureID;
        m_Real->AliasRenderSurfaceTexture(real, sourceTextureID);
    }
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    ClientRenderSurface* to = AsClient(destination);
    const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(source);
    static_cast<RenderSurfaceBase&>(*to) = static_cast<const RenderSurfaceBase&>(*from);
    to->descWord = from->descWord;
    to->contentState = from->contentState;
    if (m_Serializing)
        Record(kGfxCmdCopyRenderSurfaceDesc,
               GfxCmdSurfacePairPayload{destination, const_cast<RenderSurfaceBase*>(source)});
    else if (to->real != nullptr && from->real != nullptr)
        m_Real->CopyRenderSurfaceDesc(to->real, from->real);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    MarkUncacheable();
    if (surface == nullptr)
        return;
    if (!m_Serializing)
    {
        m_Real->SetRenderSurfaceName(RealOf(surface), name);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdSetRenderSurfaceName);
    m_Writer.WritePointer(surface);
    m_Writer.WriteString(name != nullptr ? name : "");
}
bool GfxDeviceClient::IsRenderTextureSizeSupported(int width, int height) const
{
    return m_Real->IsRenderTextureSizeSupported(width, height);
}

void GfxDeviceClient::UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits,
                                               uint32_t keepMask)
{
    if (surface == nullptr)
        return;
    surface->flags = (surface->flags & keepMask) | setBits;
    if (m_Serializing)
        Record(kGfxCmdUpdateRenderSurfaceFlags, GfxCmdSurfaceFlagsPayload{surface, setBits, keepMask});
    else if (RenderSurfaceBase* real = RealOf(surface))
        m_Real->UpdateRenderSurfaceFlags(real, setBits, keepMask);
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_Serializing)
        Record(kGfxCmdSetBackBufferColorDepthSurface, GfxCmdSurfacePairPayload{color, depth}, true);
    else
        m_Real->SetBackBufferColorDepthSurface(RealOf(color), RealOf(depth));
    if (color != nullptr && color != m_BackBufferColor)
        static_cast<RenderSurfaceBase&>(*m_BackBufferColor) = *color;
    if (depth != nullptr && depth != m_BackBufferDepth)
        static_cast<RenderSurfaceBase&>(*m_BackBufferDepth) = *depth;
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferDepth->backBuffer = 1;
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    const int count = setup.colorCount < 0                        ? 0
                      : setup.colorCount > kMaxColorRenderTargets ? kMaxColorRenderTargets
                                                                  : setup.colorCount;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = count;
    const RenderSurfaceBase* color = m_ActiveColor[0];
    if (color != nullptr && color->backBuffer == 0 && setup.depth != nullptr &&
        (setup.depth->width != color->width || setup.depth->height != color->height))
        SK_LOG_ERROR(kSurfaceSizeMismatchMessage);
    if (m_Serializing)
        Record(kGfxCmdSetRenderTargets, setup, true);
    else
        m_Real->SetRenderTargetsWithState(ToRealSetup(setup, *m_Real));
}

// ---- Textures

void GfxDeviceClient::UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data,
                                      uint32_t dataSize, int32_t width, int32_t height, int32_t format,
                                      int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                      int32_t colorSpace)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format, mipCount,
                                uploadFlags, usageMode, colorSpace);
        return;
    }
    const uint32_t size = data != nullptr ? dataSize : 0;
    m_Writer.WriteCommand(kGfxCmdUploadTexture2D);
    m_Writer.WriteValue(GfxCmdUploadTexture2DHeader{textureID, dimension, size, width, height, format,
                                                    mipCount, uploadFlags, usageMode, colorSpace});
    m_Writer.WriteBlock(data, size);
    m_Writer.Publish();
}

void GfxDeviceClient::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                             int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t format, int32_t colorSpace)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, format,
                                       colorSpace);
        return;
    }
    const uint32_t size = data != nullptr ? dataSize : 0;
    m_Writer.WriteCommand(kGfxCmdUploadTextureSubData2D);
    m_Writer.WriteValue(
        GfxCmdUploadSubData2DHeader{textureID, size, mipLevel, x, y, width, height, format, colorSpace});
    m_Writer.WriteBlock(data, size);
    m_Writer.Publish();
}

void GfxDeviceClient::UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                        int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                        int32_t colorSpace)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTextureCube(textureID, data, faceDataSize, size, format, mipCount, uploadFlags,
                                  colorSpace);
        return;
    }
    const uint64_t total = data != nullptr ? uint64_t(faceDataSize) * 6u : 0u;
    SK_REFUSE_IF_VOID(total > UINT32_MAX, "UploadTextureCube refused: six faces of %u bytes are too large",
                      faceDataSize);
    m_Writer.WriteCommand(kGfxCmdUploadTextureCube);
    m_Writer.WriteValue(GfxCmdUploadTextureCubeHeader{textureID, faceDataSize, uint32_t(total), size, format,
                                                      mipCount, uploadFlags, colorSpace});
    m_Writer.WriteBlock(data, uint32_t(total));
}

void GfxDeviceClient::UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                      int32_t width, int32_t height, int32_t depth, int32_t format,
                                      int32_t mipCount, uint32_t uploadFlags)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                uploadFlags);
        return;
    }
    const uint32_t size = data != nullptr ? dataSize : 0;
    m_Writer.WriteCommand(kGfxCmdUploadTexture3D);
    m_Writer.WriteValue(
        GfxCmdUploadTexture3DHeader{textureID, size, width, height, depth, format, mipCount, uploadFlags});
    m_Writer.WriteBlock(data, size);
}

void GfxDeviceClient::DeleteTexture(int32_t textureID)
{
    if (m_Serializing)
        Record(kGfxCmdDeleteTexture, textureID);
    else
        m_Real->DeleteTexture(textureID);
}

// ---- Frames

void GfxDeviceClient::BeginFrame()
{
    SetInsideFrame(true);
    if (m_Serializing)
    {
        // The render thread may still run the previous frame, but not the one before it.
        if (m_PresentPending)
        {
            m_Worker->WaitForPresentDone();
            m_PresentPending = false;
        }
        Record(kGfxCmdBeginFrame);
    }
    else
        m_Real->BeginFrame();
    m_DeviceKeyValue = m_Real->GetDeviceKeyValue();
}

void GfxDeviceClient::EndFrame()
{
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    if (m_Serializing)
        Record(kGfxCmdEndFrame);
    else
        m_Real->EndFrame();
}

void GfxDeviceClient::Present(bool hasHint, int32_t hint)
{
    if (!m_Serializing)
    {
        if (hasHint)
            m_Real->PresentFrameWithHint(hint);
        else
            m_Real->PresentFrame();
        return;
    }
    // Only a present nobody waits for yet signals: the semaphore never counts more than one.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_FrameNumber;
    const uint32_t flags = (wasPending ? 0u : kPresentSignalsDone) | (hasHint ? kPresentHasHint : 0u);
    m_Writer.WriteCommand(kGfxCmdPresentFrame);
    m_Writer.WriteValue(GfxCmdPresentPayload{flags, m_FrameNumber});
    if (hasHint)
        m_Writer.WriteValue<int32_t>(hint);
    m_Writer.Publish();
}

void GfxDeviceClient::NewDynamicVBOFrame(int32_t frameIndex)
{
    if (m_Threaded && m_Serializing)
        Record(kGfxCmdNewDynamicVBOFrame, frameIndex, true);
    else
        m_Real->NewDynamicVBOFrame(frameIndex);
}

bool GfxDeviceClient::IsValidState() const
{
    return m_Real->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    const bool wasInsideFrame = IsInsideFrame();
    if (wasInsideFrame)
        EndFrame();
    bool recovered;
    {
        ScopedRealDevice own(*this);
        recovered = m_Real->HandleInvalidState();
    }
    if (wasInsideFrame && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::Flush()
{
    if (m_Serializing)
        Record(kGfxCmdFlush, true);
    else
        m_Real->Flush();
}

void GfxDeviceClient::Finish()
{
    if (!m_Serializing)
    {
        m_Real->Finish();
        return;
    }
    // Finishing waits for the render thread; a recording in progress is not part of it.
    const bool entered = EnterMainStream();
    if (m_Threaded)
    {
        Record(kGfxCmdFinish);
        WaitForWorker();
    }
    else
        m_Real->Finish();
    LeaveMainStream(entered);
}

GfxCPUFence GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    Record(kGfxCmdInsertCPUFence, true);
    m_CPUFence = GfxDeviceWorker::NextFence(m_CPUFence);
    return GfxCPUFence(m_CPUFence);
}

GfxCPUFence GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? GfxCPUFence(GfxDeviceWorker::NextFence(m_CPUFence)) : 0;
}

void GfxDeviceClient::WaitOnCPUFence(GfxCPUFence fence)
{
    if (!m_Threaded)
        return;
    SK_REFUSE_IF_VOID(int32_t(fence - uint32_t(m_CPUFence)) > 0, "%s", kCPUFenceInvalidMessage);
    m_Writer.Publish();
    m_Worker->WaitForFence(int32_t(fence));
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipCount++ > 0)
        return;
    // Also while recording: the render thread must give up the device now.
    const bool entered = EnterMainStream();
    Record(kGfxCmdAcquireThreadOwnership);
    WaitForWorker();
    LeaveMainStream(entered);
    m_Real->AcquireThreadOwnership();
    SetRealGfxDeviceThread();
    m_Serializing = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (--m_OwnershipCount > 0)
        return;
    m_Real->ReleaseThreadOwnership();
    m_Serializing = true;
    const bool entered = EnterMainStream();
    Record(kGfxCmdReleaseThreadOwnership);
    WaitForWorker();
    LeaveMainStream(entered);
}

// ---- Immediate-mode geometry: replayed by the real device's own immediate mode.

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateVertex, GfxCmdVector4Payload{x, y, z, 0.0f}, true);
    else
        m_Real->ImmediateVertex(x, y, z);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateNormal, GfxCmdVector4Payload{x, y, z, 0.0f});
    else
        m_Real->ImmediateNormal(x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateColor, GfxCmdVector4Payload{r, g, b, a});
    else
        m_Real->ImmediateColor(r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateTexCoordAll, GfxCmdVector4Payload{x, y, z, 0.0f});
    else
        m_Real->ImmediateTexCoordAll(x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateTexCoord, GfxCmdTexCoordPayload{unit, x, y, z});
    else
        m_Real->ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(int32_t shape, const uint32_t* vertexChannels)
{
    if (m_Serializing)
        Record(kGfxCmdImmediateBegin,
               GfxCmdImmediateBeginPayload{shape, vertexChannels != nullptr ? 1u : 0u,
                                           vertexChannels != nullptr ? *vertexChannels : 0u},
               true);
    else
        m_Real->ImmediateBegin(shape, vertexChannels);
}

bool GfxDeviceClient::ImmediateFlush()
{
    if (!m_Serializing)
        return m_Real->ImmediateFlush();
    Record(kGfxCmdImmediateFlush, true);
    return true;
}

// ---- Read-back

bool GfxDeviceClient::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (!m_Serializing || !m_Threaded)
        return m_Real->CaptureScreenshot(x, y, width, height, rgba);
    // The caller needs the pixels now: also while recording, the render thread reads them.
    const bool entered = EnterMainStream();
    bool result = false;
    Record(kGfxCmdCaptureScreenshot, GfxCmdCapturePayload{x, y, width, height, rgba, &result});
    WaitForWorker();
    LeaveMainStream(entered);
    return result;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t destinationX, int32_t destinationY)
{
    if (!m_Serializing || !m_Threaded)
        return m_Real->ReadbackImage(image, x, y, width, height, destinationX, destinationY);
    const bool entered = EnterMainStream();
    bool result = false;
    Record(kGfxCmdReadbackImage,
           GfxCmdReadbackPayload{&image, x, y, width, height, destinationX, destinationY, &result});
    WaitForWorker();
    LeaveMainStream(entered);
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x,
                                            int32_t y, int32_t width, int32_t height)
{
    if (m_Serializing)
        Record(kGfxCmdGrabIntoRenderTexture, GfxCmdGrabPayload{color, depth, x, y, width, height}, true);
    else
        m_Real->GrabIntoRenderTexture(RealOf(color), RealOf(depth), x, y, width, height);
}

// ---- Statistics: the client keeps its own for the main thread.

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (m_Serializing)
        Record(kGfxCmdResetFrameStats);
    else
        m_Real->ResetFrameStats();
}

void GfxDeviceClient::BeginFrameStats()
{
    GfxDevice::BeginFrameStats();
    if (m_Serializing)
        Record(kGfxCmdBeginFrameStats);
    else
        m_Real->BeginFrameStats();
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (m_Serializing)
        Record(kGfxCmdEndFrameStats);
    else
        m_Real->EndFrameStats();
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    if (m_Serializing)
        Record(kGfxCmdSaveStats);
    else
        m_Real->SaveStats();
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    if (m_Serializing)
        Record(kGfxCmdRestoreStats);
    else
        m_Real->RestoreStats();
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded || !m_Serializing)
    {
        m_Real->SynchronizeStats();
        m_Stats.CopyCountersFrom(m_Real->GetFrameStats());
        return;
    }
    m_Worker->CopyStats(m_Stats);
    Record(kGfxCmdSynchronizeStats);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (m_Serializing)
        Record(kGfxCmdSetGlobalDepthBias, GfxCmdDepthBiasPayload{bias, slopeBias});
    else
        m_Real->SetGlobalDepthBias(bias, slopeBias);
}

void GfxDeviceClient::SetTextureName(int32_t textureID, const char* name)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->SetTextureName(textureID, name);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdSetTextureName);
    m_Writer.WriteValue<int32_t>(textureID);
    m_Writer.WriteString(name);
}

void GfxDeviceClient::ReloadResources()
{
    ScopedRealDevice own(*this);
    m_Real->ReloadResources();
}

int32_t GfxDeviceClient::GetDefaultRenderTextureFormat() const
{
    return m_Real->GetDefaultRenderTextureFormat();
}

int32_t GfxDeviceClient::GetDefaultHDRRenderTextureFormat() const
{
    return m_Real->GetDefaultHDRRenderTextureFormat();
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    ScopedRealDevice own(*this);
    return m_Real->GetNativeGfxDevice();
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(int32_t textureID)
{
    ScopedRealDevice own(*this);
    return m_Real->GetNativeTexturePointer(textureID);
}

void GfxDeviceClient::SendPluginDeviceEvent(int32_t eventCode)
{
    if (m_Serializing)
        Record(kGfxCmdSendPluginDeviceEvent, eventCode);
    else
        m_Real->SendPluginDeviceEvent(eventCode);
}

void GfxDeviceClient::IssuePluginEvent(PluginEventCallback callback, int32_t eventID)
{
    if (!m_Serializing)
    {
        m_Real->IssuePluginEvent(callback, eventID);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdIssuePluginEvent);
    m_Writer.WritePointer(reinterpret_cast<const void*>(callback));
    m_Writer.WriteValue<int32_t>(eventID);
}

void GfxDeviceClient::SetStereoTarget(int32_t eye)
{
    if (m_Serializing)
        Record(kGfxCmdSetStereoTarget, eye);
    else
        m_Real->SetStereoTarget(eye);
}

void GfxDeviceClient::SetStereoMode(int32_t mode)
{
    GfxDevice::SetStereoMode(mode);
    if (m_Serializing)
        Record(kGfxCmdSetStereoMode, mode);
    else
        m_Real->SetStereoMode(mode);
}

bool GfxDeviceClient::IsThreadable() const
{
    return m_Real->IsThreadable();
}

void GfxDeviceClient::SetActiveDisplay(int32_t displayIndex)
{
    if (m_Serializing)
        Record(kGfxCmdSetActiveDisplay, displayIndex, true);
    else
        m_Real->SetActiveDisplay(displayIndex);
}

bool GfxDeviceClient::AdvanceFrameAfterRender() const
{
    return !GetGraphicsJobsEnabled();
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The base device owns and frees it.
    return SK_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

// ---- Shared objects, surfaces and textures the client forwards

void GfxDeviceClient::ReleaseSharedTextureData(ThreadSharedObject* object)
{
    if (object == nullptr)
        return;
    if (!(m_Threaded && m_Serializing))
    {
        m_Real->ReleaseSharedTextureData(object);
        return;
    }
    // Dropped once the render thread has run the commands before it, which may read the data; never
    // part of a display list (a replay would drop it again).
    const bool entered = EnterMainStream();
    m_Writer.WriteCommand(kGfxCmdReleaseSharedTextureData);
    m_Writer.WritePointer(object);
    LeaveMainStream(entered);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object)
{
    if (object == nullptr)
        return;
    if (!(m_Threaded && m_Serializing))
    {
        m_Real->ReleaseAsyncCommandArg(object);
        return;
    }
    const bool entered = EnterMainStream();
    m_Writer.WriteCommand(kGfxCmdReleaseAsyncCommandArg);
    m_Writer.WritePointer(object);
    LeaveMainStream(entered);
}

void GfxDeviceClient::ResetActiveSurfaceCounters()
{
    for (int i = 0; i < m_ActiveColorCount && i < kMaxColorRenderTargets; ++i)
        if (m_ActiveColor[i] != nullptr)
            AsClient(m_ActiveColor[i])->contentState = 0;
    if (m_ActiveDepth != nullptr)
        AsClient(m_ActiveDepth)->contentState = 0;
}

void GfxDeviceClient::ResetSurfaceCounter(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        AsClient(surface)->contentState = 0;
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const ClientRenderSurface* color = static_cast<const ClientRenderSurface*>(m_ActiveColor[0]);
    if (color == nullptr)
        return 0;
    if (color->width != 0)
        return color->width;
    return color->real != nullptr ? color->real->width : 0;
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const ClientRenderSurface* color = static_cast<const ClientRenderSurface*>(m_ActiveColor[0]);
    if (color == nullptr)
        return 0;
    if (color->height != 0)
        return color->height;
    return color->real != nullptr ? color->real->height : 0;
}

void GfxDeviceClient::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture)
{
    if (m_Serializing)
        Record(kGfxCmdRegisterNativeTexture, GfxCmdNativeTexturePayload{textureID, nativeTexture}, true);
    else
        m_Real->RegisterNativeTexture(textureID, nativeTexture);
}

void GfxDeviceClient::UnregisterNativeTexture(int32_t textureID)
{
    if (m_Serializing)
        Record(kGfxCmdUnregisterNativeTexture, textureID, true);
    else
        m_Real->UnregisterNativeTexture(textureID);
}

void GfxDeviceClient::UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize,
                                           int32_t width, int32_t height, int32_t depth, int32_t format,
                                           int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTexture2DArray(textureID, data, elementSize, width, height, depth, format, mipCount,
                                     uploadFlags, colorSpace);
        return;
    }
    const uint64_t total = data != nullptr && depth > 0 ? uint64_t(elementSize) * uint64_t(depth) : 0u;
    SK_REFUSE_IF_VOID(total > UINT32_MAX,
                      "UploadTexture2DArray refused: %d elements of %u bytes are too large", depth,
                      elementSize);
    m_Writer.WriteCommand(kGfxCmdUploadTexture2DArray);
    m_Writer.WriteValue(GfxCmdUploadTexture2DArrayHeader{textureID, elementSize, uint32_t(total), width,
                                                         height, depth, format, mipCount, uploadFlags,
                                                         colorSpace});
    m_Writer.WriteBlock(data, uint32_t(total));
}

void GfxDeviceClient::UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                             int32_t cubeCount, int32_t size, int32_t format,
                                             int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadTextureCubeArray(textureID, data, faceDataSize, cubeCount, size, format, mipCount,
                                       uploadFlags, colorSpace);
        return;
    }
    const uint64_t total =
        data != nullptr && cubeCount > 0 ? uint64_t(faceDataSize) * uint64_t(cubeCount) * 6u : 0u;
    SK_REFUSE_IF_VOID(total > UINT32_MAX,
                      "UploadTextureCubeArray refused: %d cubemaps of six %u-byte faces are too large",
                      cubeCount, faceDataSize);
    m_Writer.WriteCommand(kGfxCmdUploadTextureCubeArray);
    m_Writer.WriteValue(GfxCmdUploadTextureCubeArrayHeader{textureID, faceDataSize, uint32_t(total),
                                                           cubeCount, size, format, mipCount, uploadFlags,
                                                           colorSpace});
    m_Writer.WriteBlock(data, uint32_t(total));
}

void GfxDeviceClient::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
        Record(kGfxCmdGenerateMips, surface);
    else if (RenderSurfaceBase* real = RealOf(surface))
        m_Real->GenerateMips(real);
}

void GfxDeviceClient::CopyTexture(int32_t source, int32_t destination)
{
    MarkUncacheable();
    if (m_Serializing)
        Record(kGfxCmdCopyTexture, GfxCmdIntPairPayload{source, destination});
    else
        m_Real->CopyTexture(source, destination);
}

void GfxDeviceClient::CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                         int32_t destination, int32_t destinationElement,
                                         int32_t destinationMip)
{
    MarkUncacheable();
    if (m_Serializing)
        Record(kGfxCmdCopyTextureElement,
               GfxCmdCopyTextureElementPayload{source, sourceElement, sourceMip, destination,
                                               destinationElement, destinationMip});
    else
        m_Real->CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement,
                                   destinationMip);
}

void GfxDeviceClient::CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                        int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                        int32_t destination, int32_t destinationElement,
                                        int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    MarkUncacheable();
    if (m_Serializing)
        Record(kGfxCmdCopyTextureRegion,
               GfxCmdCopyTextureRegionPayload{source, sourceElement, sourceMip, sourceX, sourceY, width,
                                              height, destination, destinationElement, destinationMip,
                                              destinationX, destinationY});
    else
        m_Real->CopyTextureRegion(source, sourceElement, sourceMip, sourceX, sourceY, width, height,
                                  destination, destinationElement, destinationMip, destinationX,
                                  destinationY);
}

GfxDevice::SparseTileSize GfxDeviceClient::CreateSparseTexture(int32_t textureID, int32_t width,
                                                               int32_t height, int32_t format,
                                                               int32_t mipCount)
{
    MarkUncacheable();
    if (!m_Serializing || !m_Threaded)
        return m_Real->CreateSparseTexture(textureID, width, height, format, mipCount);
    SparseTileSize result;
    RecordAndWait(kGfxCmdCreateSparseTexture,
                  GfxCmdCreateSparseTexturePayload{textureID, width, height, format, mipCount, &result});
    return result;
}

void GfxDeviceClient::UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                              const uint8_t* data, uint32_t size, int32_t rowPitch)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->UploadSparseTextureTile(textureID, tileX, tileY, mip, data, size, rowPitch);
        return;
    }
    const bool hasData = data != nullptr && size != 0;
    m_Writer.WriteCommand(kGfxCmdUploadSparseTextureTile);
    m_Writer.WriteValue(
        GfxCmdSparseTileHeader{textureID, tileX, tileY, mip, size, rowPitch, hasData ? 1u : 0u});
    if (hasData)
        m_Writer.WriteBlock(data, size);
}

namespace
{
// A client back-buffer record describes the real device's back buffer (the record stays one).
void AdoptBackBuffer(RenderSurfaceBase* record, RenderSurfaceBase* real)
{
    ClientRenderSurface* client = AsClient(record);
    client->real = real;
    if (real != nullptr)
        static_cast<RenderSurfaceBase&>(*client) = *real;
    client->backBuffer = 1;
}
} // namespace

void GfxDeviceClient::OnBackBufferRecreated(uint32_t flags)
{
    if (!m_Serializing || !m_Threaded)
    {
        m_Real->OnBackBufferRecreated(flags);
        AdoptBackBuffer(m_BackBufferColor, m_Real->GetBackBufferColorSurface());
        AdoptBackBuffer(m_BackBufferDepth, m_Real->GetBackBufferDepthSurface());
        return;
    }
    RecordAndWait(
        kGfxCmdOnBackBufferRecreated,
        GfxCmdBackBufferRecreatedPayload{flags, AsClient(m_BackBufferColor), AsClient(m_BackBufferDepth)});
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    MarkUncacheable();
    if (buffer == nullptr)
        return;
    if (!m_Serializing)
    {
        m_Real->SetBufferName(static_cast<ThreadedBuffer*>(buffer)->real, name);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdSetBufferName);
    m_Writer.WritePointer(buffer);
    m_Writer.WriteString(name != nullptr ? name : "");
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->SetGpuProgramName(program, name);
        return;
    }
    m_Writer.WriteCommand(kGfxCmdSetGpuProgramName);
    m_Writer.WritePointer(program);
    m_Writer.WriteString(name != nullptr ? name : "");
}

intptr_t GfxDeviceClient::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    ScopedRealDevice own(*this);
    return m_Real->GetNativeVertexBufferPointer(buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->real
                                                                  : nullptr);
}

intptr_t GfxDeviceClient::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    ScopedRealDevice own(*this);
    return m_Real->GetNativeIndexBufferPointer(buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->real
                                                                 : nullptr);
}

intptr_t GfxDeviceClient::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    ScopedRealDevice own(*this);
    return m_Real->GetNativeComputeBufferPointer(id);
}

// ---- Compute

namespace
{
ClientComputeProgram* AsProgram(ComputeProgramHandle handle)
{
    return reinterpret_cast<ClientComputeProgram*>(handle);
}

ComputeProgramHandle RealProgram(ComputeProgramHandle handle)
{
    return handle != 0 ? AsProgram(handle)->real : 0;
}
} // namespace

ClientComputeConstantBuffer* GfxDeviceClient::FindConstantBuffer(ComputeBufferID id) const
{
    for (const ConstantBufferEntry& entry : m_ConstantBuffers)
        if (entry.id == id)
            return entry.record;
    return nullptr;
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size)
{
    MarkUncacheable();
    if (!m_Serializing)
    {
        m_Real->SetComputeBufferData(id, data, size);
        return;
    }
    const uint32_t bytes = data != nullptr ? size : 0;
    m_Writer.WriteCommand(kGfxCmdSetComputeBufferData);
    m_Writer.WriteValue(GfxCmdComputeBufferValuePayload{id, bytes});
    m_Writer.WriteBlock(data, bytes);
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size)
{
    if (!m_Serializing || !m_Threaded)
    {
        m_Real->GetComputeBufferData(id, destination, size);
        return;
    }
    RecordAndWait(kGfxCmdGetComputeBufferData, GfxCmdGetComputeBufferDataPayload{id, size, destination});
}

void GfxDeviceClient::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    if (m_Serializing)
        Record(kGfxCmdSetComputeBufferCounterValue, GfxCmdComputeBufferValuePayload{id, value});
    else
        m_Real->SetComputeBufferCounterValue(id, value);
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                             uint32_t destinationOffset)
{
    if (m_Serializing)
        Record(kGfxCmdCopyComputeBufferCount,
               GfxCmdCopyComputeBufferCountPayload{source, destination, destinationOffset});
    else
        m_Real->CopyComputeBufferCount(source, destination, destinationOffset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    m_RandomWriteActive = true;
    if (m_Serializing)
        Record(kGfxCmdSetRandomWriteTargetTexture, GfxCmdIntPairPayload{index, textureID});
    else
        m_Real->SetRandomWriteTargetTexture(index, textureID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    m_RandomWriteActive = true;
    if (m_Serializing)
        Record(kGfxCmdSetRandomWriteTargetBuffer, GfxCmdIntPairPayload{index, id});
    else
        m_Real->SetRandomWriteTargetBuffer(index, id);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteActive = false;
    if (m_Serializing)
        Record(kGfxCmdClearRandomWriteTargets);
    else
        m_Real->ClearRandomWriteTargets();
}

bool GfxDeviceClient::HasActiveRandomWriteTarget() const
{
    return m_RandomWriteActive && GetGraphicsCaps().hasComputeShaders;
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, uint32_t size)
{
    MarkUncacheable();
    SK_REFUSE_IF(code == nullptr && size != 0, 0, "CreateComputeProgram refused: %u bytes of no code", size);
    ClientComputeProgram* program = SK_NEW(ClientComputeProgram, kMemGfxThread)();
    if (!m_Serializing)
    {
        program->real = m_Real->CreateComputeProgram(code, size);
        if (program->real == 0)
        {
            SK_DELETE(program, kMemGfxThread);
            return 0;
        }
        return reinterpret_cast<ComputeProgramHandle>(program);
    }
    m_Writer.WriteCommand(kGfxCmdCreateComputeProgram);
    m_Writer.WritePointer(program);
    m_Writer.WriteValue<uint32_t>(size);
    m_Writer.WriteBlock(code, size);
    return reinterpret_cast<ComputeProgramHandle>(program);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    MarkUncacheable();
    ClientComputeProgram* record = AsProgram(program);
    program = 0;
    if (record == nullptr)
        return;
    if (m_Serializing)
    {
        // The render thread destroys the real program and then the record.
        Record(kGfxCmdDestroyComputeProgram, record);
        return;
    }
    if (record->real != 0)
        m_Real->DestroyComputeProgram(record->real);
    SK_DELETE(record, kMemGfxThread);
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle program,
                                                     ComputeKernelDescription* kernelDescription,
                                                     bool refresh)
{
    if (!m_Serializing || !m_Threaded)
    {
        m_Real->ResolveComputeProgramResources(RealProgram(program), kernelDescription, refresh);
        return;
    }
    RecordAndWait(
        kGfxCmdResolveComputeProgramResources,
        GfxCmdResolveComputeResourcesPayload{AsProgram(program), kernelDescription, refresh ? 1u : 0u});
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const uint32_t* sizes,
                                                   ComputeBufferID* outBuffers)
{
    MarkUncacheable();
    SK_REFUSE_IF_VOID(count < 0 || count > kMaxComputeConstantBuffers ||
                          (count > 0 && (sizes == nullptr || outBuffers == nullptr)),
                      "CreateComputeConstantBuffers refused: %d buffers (at most %d, with sizes and outputs)",
                      count, kMaxComputeConstantBuffers);
    if (count == 0)
        return;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers];
    for (int i = 0; i < count; ++i)
    {
        records[i] = SK_NEW(ClientComputeConstantBuffer, kMemGfxThread)();
        records[i]->size = sizes[i];
        // The client's ids come from the process-wide counter, so they never meet a real one.
        outBuffers[i] = GfxDevice::CreateComputeBufferID();
        m_ConstantBuffers.push_back(ConstantBufferEntry{outBuffers[i], records[i]});
    }
    if (!m_Serializing)
    {
        ComputeBufferID real[kMaxComputeConstantBuffers] = {};
        m_Real->CreateComputeConstantBuffers(count, sizes, real);
        for (int i = 0; i < count; ++i)
            records[i]->real = real[i];
        return;
    }
    m_Writer.WriteCommand(kGfxCmdCreateComputeConstantBuffers);
    m_Writer.WriteValue<int32_t>(count);
    m_Writer.WriteBlock(records, uint32_t(count) * uint32_t(sizeof(records[0])));
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers)
{
    MarkUncacheable();
    SK_REFUSE_IF_VOID(count < 0 || count > kMaxComputeConstantBuffers || (count > 0 && buffers == nullptr),
                      "DestroyComputeConstantBuffers refused: %d buffers (at most %d)", count,
                      kMaxComputeConstantBuffers);
    if (count == 0)
        return;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers] = {};
    for (int i = 0; i < count; ++i)
        for (size_t e = 0; e < m_ConstantBuffers.size(); ++e)
            if (m_ConstantBuffers[e].id == buffers[i])
            {
                records[i] = m_ConstantBuffers[e].record;
                m_ConstantBuffers[e] = m_ConstantBuffers.back();
                m_ConstantBuffers.pop_back();
                break;
            }
    if (m_Serializing)
    {
        // The render thread destroys the real buffers and then the records.
        m_Writer.WriteCommand(kGfxCmdDestroyComputeConstantBuffers);
        m_Writer.WriteValue<int32_t>(count);
        m_Writer.WriteBlock(records, uint32_t(count) * uint32_t(sizeof(records[0])));
        return;
    }
    DestroyComputeConstantBufferRecords(*m_Real, count, records);
}

void DestroyComputeConstantBufferRecords(GfxDevice& device, int count,
                                         ClientComputeConstantBuffer* const* records)
{
    ComputeBufferID real[GfxDeviceClient::kMaxComputeConstantBuffers] = {};
    int realCount = 0;
    for (int i = 0; i < count; ++i)
        if (records[i] != nullptr)
        {
            real[realCount++] = records[i]->real;
            SK_DELETE(records[i], kMemGfxThread);
        }
    if (realCount > 0)
        device.DestroyComputeConstantBuffers(realCount, real);
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags)
{
    if (m_Serializing)
        Record(kGfxCmdCreateComputeBuffer, GfxCmdCreateComputeBufferPayload{id, count, stride, flags});
    else
        m_Real->CreateComputeBuffer(id, count, stride, flags);
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (m_Serializing)
        Record(kGfxCmdDestroyComputeBuffer, id);
    else
        m_Real->DestroyComputeBuffer(id);
}

void GfxDeviceClient::SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                                         uint32_t byteCount)
{
    // Taking the device waits until the render thread has run everything before, the program's
    // creation included.
    ScopedRealDevice own(*this);
    m_Real->SetComputeUniforms(RealProgram(program), parameter, data, byteCount);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers,
                                                   uint32_t dirtyMask, const uint8_t* data,
                                                   const uint32_t* sizes, const uint32_t* offsets,
                                                   const int32_t* bindIndices)
{
    SK_REFUSE_IF_VOID(count < 0 || count > kMaxComputeConstantBuffers || (count > 0 && buffers == nullptr),
                      "UpdateComputeConstantBuffers refused: %d buffers (at most %d)", count,
                      kMaxComputeConstantBuffers);
    if (count == 0)
        return;
    ClientComputeConstantBuffer* records[kMaxComputeConstantBuffers];
    for (int i = 0; i < count; ++i)
        records[i] = FindConstantBuffer(buffers[i]);
    const bool hasArrays = sizes != nullptr && offsets != nullptr && bindIndices != nullptr;
    // The data the dirty buffers read: up to the end of the last of them.
    uint64_t dataSize = 0;
    for (int i = 0; hasArrays && data != nullptr && i < count; ++i)
        if ((dirtyMask & (1u << i)) != 0 && uint64_t(offsets[i]) + sizes[i] > dataSize)
            dataSize = uint64_t(offsets[i]) + sizes[i];
    SK_REFUSE_IF_VOID(dataSize > UINT32_MAX, "UpdateComputeConstantBuffers refused: the data is too large");
    if (!m_Serializing)
    {
        ComputeBufferID real[kMaxComputeConstantBuffers];
        for (int i = 0; i < count; ++i)
            real[i] = records[i] != nullptr ? records[i]->real : 0;
        m_Real->UpdateComputeConstantBuffers(count, real, dirtyMask, data, sizes, offsets, bindIndices);
        return;
    }
    const uint32_t arrayBytes = uint32_t(count) * uint32_t(sizeof(uint32_t));
    m_Writer.WriteCommand(kGfxCmdUpdateComputeConstantBuffers);
    m_Writer.WriteValue(
        GfxCmdUpdateComputeConstantBuffersHeader{count, dirtyMask, hasArrays ? 1u : 0u, uint32_t(dataSize)});
    m_Writer.WriteBlock(records, uint32_t(count) * uint32_t(sizeof(records[0])));
    if (hasArrays)
    {
        m_Writer.WriteBlock(sizes, arrayBytes);
        m_Writer.WriteBlock(offsets, arrayBytes);
        m_Writer.WriteBlock(bindIndices, arrayBytes);
    }
    m_Writer.WriteBlock(data, uint32_t(dataSize));
}

void GfxDeviceClient::UpdateComputeResources(int textureCount, const int32_t* textureIDs,
                                             const int32_t* textureUnits, int bufferCount,
                                             const ComputeBufferID* buffers, const int32_t* bufferBindings,
                                             int randomWriteCount, const ComputeBufferID* randomWriteBuffers,
                                             const int32_t* randomWriteTextureIDs,
                                             const int32_t* randomWriteIndices)
{
    SK_REFUSE_IF_VOID(
        textureCount < 0 || bufferCount < 0 || randomWriteCount < 0 ||
            (textureCount > 0 && (textureIDs == nullptr || textureUnits == nullptr)) ||
            (bufferCount > 0 && (buffers == nullptr || bufferBindings == nullptr)) ||
            (randomWriteCount > 0 && (randomWriteBuffers == nullptr || randomWriteIndices == nullptr)),
        "UpdateComputeResources refused: a negative count or a missing array");
    if (!m_Serializing)
    {
        m_Real->UpdateComputeResources(textureCount, textureIDs, textureUnits, bufferCount, buffers,
                                       bufferBindings, randomWriteCount, randomWriteBuffers,
                                       randomWriteTextureIDs, randomWriteIndices);
        return;
    }
    const bool hasTextures = randomWriteTextureIDs != nullptr;
    m_Writer.WriteCommand(kGfxCmdUpdateComputeResources);
    m_Writer.WriteValue(GfxCmdUpdateComputeResourcesHeader{textureCount, bufferCount, randomWriteCount,
                                                           hasTextures ? 1u : 0u});
    auto block = [this](const void* array, int count)
    { m_Writer.WriteBlock(array, uint32_t(count) * uint32_t(sizeof(int32_t))); };
    block(textureIDs, textureCount);
    block(textureUnits, textureCount);
    block(buffers, bufferCount);
    block(bufferBindings, bufferCount);
    block(randomWriteBuffers, randomWriteCount);
    if (hasTextures)
        block(randomWriteTextureIDs, randomWriteCount);
    block(randomWriteIndices, randomWriteCount);
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle program)
{
    if (m_Serializing)
        Record(kGfxCmdSetComputeProgram, AsProgram(program));
    else
        m_Real->SetComputeProgram(RealProgram(program));
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                             uint32_t groupsZ)
{
    if (m_Serializing)
        Record(kGfxCmdDispatchComputeProgram,
               GfxCmdDispatchPayload{AsProgram(program), groupsX, groupsY, groupsZ});
    else
        m_Real->DispatchComputeProgram(RealProgram(program), groupsX, groupsY, groupsZ);
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                                     uint32_t argumentOffset)
{
    if (m_Serializing)
        Record(kGfxCmdDispatchComputeProgramIndirect,
               GfxCmdDispatchIndirectPayload{AsProgram(program), arguments, argumentOffset});
    else
        m_Real->DispatchComputeProgramIndirect(RealProgram(program), arguments, argumentOffset);
}

// ---- Procedural drawing

void GfxDeviceClient::DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount)
{
    if (m_Serializing)
        Record(kGfxCmdDrawNullGeometry, GfxCmdDrawNullGeometryPayload{topology, vertexCount, instanceCount});
    else
        m_Real->DrawNullGeometry(topology, vertexCount, instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                               uint32_t argumentOffset)
{
    if (m_Serializing)
        Record(kGfxCmdDrawNullGeometryIndirect,
               GfxCmdDrawNullGeometryIndirectPayload{topology, arguments, argumentOffset});
    else
        m_Real->DrawNullGeometryIndirect(topology, arguments, argumentOffset);
}

void GfxDeviceClient::DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount,
                                              int instanceCount, int startIndex)
{
    if (m_Serializing)
        Record(kGfxCmdDrawIndexedNullGeometry,
               GfxCmdDrawIndexedNullGeometryPayload{topology, indexBuffer, indexCount, instanceCount,
                                                    startIndex});
    else
        m_Real->DrawIndexedNullGeometry(
            topology, indexBuffer != nullptr ? static_cast<ThreadedBuffer*>(indexBuffer)->real : nullptr,
            indexCount, instanceCount, startIndex);
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer,
                                                      ComputeBufferID arguments, uint32_t argumentOffset)
{
    if (m_Serializing)
        Record(kGfxCmdDrawIndexedNullGeometryIndirect, GfxCmdDrawIndexedNullGeometryIndirectPayload{
                                                           topology, indexBuffer, arguments, argumentOffset});
    else
        m_Real->DrawIndexedNullGeometryIndirect(
            topology, indexBuffer != nullptr ? static_cast<ThreadedBuffer*>(indexBuffer)->real : nullptr,
            arguments, argumentOffset);
}

void GfxDeviceClient::ForwardToOptionalModule(int32_t value, intptr_t argument)
{
    if (m_Serializing)
        Record(kGfxCmdForwardToOptionalModule, GfxCmdForwardToOptionalModulePayload{value, argument});
    else
        m_Real->ForwardToOptionalModule(value, argument);
}

// ---- Asynchronous texture upload

void GfxDeviceClient::AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    if (m_Threaded && m_Serializing)
    {
        // A step is not part of a display list: it runs now, once.
        const bool entered = EnterMainStream();
        Record(kGfxCmdAsyncResourceUpload, GfxCmdAsyncUploadPayload{timeSliceMs, bufferSizeMB}, true);
        LeaveMainStream(entered);
    }
    else
        m_Real->AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

void GfxDeviceClient::SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                              int32_t bufferSizeMB)
{
    if (m_Threaded && m_Serializing)
    {
        const bool entered = EnterMainStream();
        Record(kGfxCmdSyncAsyncResourceUpload,
               GfxCmdSyncAsyncUploadPayload{textureID, request, version, bufferSizeMB}, true);
        LeaveMainStream(entered);
    }
    else
        m_Real->SyncAsyncResourceUpload(textureID, request, version, bufferSizeMB);
}

void GfxDeviceClient::CopyBuiltinState(const GfxDevice& other)
{
    GfxDevice::CopyBuiltinState(other);
    for (RenderSurfaceHandle& color : m_ActiveColor)
        color = nullptr;
    m_ActiveDepth = nullptr;
    m_ActiveColorCount = 0;
    m_SRGBWrite = other.GetSRGBWrite();
}
