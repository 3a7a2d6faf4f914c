/*
 * Every device operation here ends in ordinary memory: states, buffers and dynamic chunks are
 * plain objects, and a draw only moves counters or copies bytes. The constructor creates a back
 * buffer pair and makes it the active target, and the destructor hands back what the device still
 * holds. Dynamic geometry must go through GetChunk, ReleaseChunk and then a draw, because the draw
 * copies as much as the release reported. Frame operations append to one list, which Count
 * searches.
 */
#include "TestSupport/NullRenderDevice.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

// ---- NullDynamicVBO

bool NullDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                              DynamicVBOChunkHandle& chunk)
{
    // Reset before the refusal test, so a refused caller holds a default handle and no pointers
    // from an earlier chunk.
    chunk = DynamicVBOChunkHandle();
    if (refuseChunks)
        return false;
    m_Stride = stride;
    m_Topology = topology;
    // Assigning zeroes the storage and drops the previous chunk, so one chunk is usable at a time.
    // A stride of 12 with 4 vertices gives 48 bytes; the cast makes the product a size_t.
    m_Vertices.assign(size_t(stride) * maxVertices, 0);
    m_Indices.assign(maxIndices, 0);
    chunk.vertices = m_Vertices.data();
    chunk.indices = maxIndices > 0 ? m_Indices.data() : nullptr;
    chunk.id = 0;
    return true;
}

void NullDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount)
{
    ++releasedChunks;
    m_ReleasedVertices = vertexCount;
    // Clamped so that the copy in DrawChunk stays inside m_Indices: 9 released from a chunk of 6
    // counts as 6.
    m_ReleasedIndices = std::min<uint32_t>(indexCount, uint32_t(m_Indices.size()));
}

void NullDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                               VertexDeclaration* declaration)
{
    // The data is copied because the next GetChunk overwrites the storage. With a stride of 12 and
    // 3 released vertices, 36 bytes are kept. The ranges are left empty, which stands for the
    // whole chunk.
    DrawnChunk drawnChunk{
        m_Topology, m_ReleasedVertices, channelMask,
        std::vector<uint8_t>(m_Vertices.begin(), m_Vertices.begin() + m_ReleasedVertices * m_Stride),
        std::vector<uint16_t>(m_Indices.begin(), m_Indices.begin() + m_ReleasedIndices)};
    drawn.push_back(std::move(drawnChunk));
}

void NullDynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                                     VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                                     int rangeCount)
{
    // DrawChunk appends the entry first, so drawn.back() below is this very chunk.
    DrawChunk(chunk, channelMask, declaration);
    if (rangeCount > 0 && ranges != nullptr)
        drawn.back().ranges.assign(ranges, ranges + rangeCount);
}

// ---- Declarations

VertexDeclaration* NullVertexDeclarationCache::CreateVertexDeclaration(const ChannelInfoArray& layout)
{
    return SK_NEW(VertexDeclaration, kMemGfxDevice)(layout);
}

void NullVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    SK_DELETE(declaration, kMemGfxDevice);
}

// ---- NullRenderDevice

NullRenderDevice::NullRenderDevice(int32_t rendererCode)
{
    SetRenderer(rendererCode);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferDepth->backBuffer = 1;
    // A fixed size of 64 by 64 gives the back buffer real dimensions without a window.
    m_BackBufferColor->width = m_BackBufferDepth->width = 64;
    m_BackBufferColor->height = m_BackBufferDepth->height = 64;
    m_ActiveColor[0] = m_BackBufferColor;
    m_ActiveDepth = m_BackBufferDepth;
    m_ActiveColorCount = 1;
}

NullRenderDevice::~NullRenderDevice()
{
    // This has to happen here and not in the base destructor: by then m_Declarations is destroyed
    // and the DeleteBuffer override can no longer be reached.
    ReleaseImmediateAndDefaultStreams();
    m_Declarations.Clear();
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    // Takes buffers nobody deleted. The loop ends because DeleteBuffer unregisters the head of the
    // list before freeing it.
    for (GfxBufferKind kind : {kGfxBufferVertex, kGfxBufferIndex})
        while (m_BufferLists[kind] != nullptr)
            DeleteBuffer(m_BufferLists[kind]);
}

// A linear search that compares raw bytes, so any padding in a description counts too. States are
// held by unique_ptr, which keeps returned addresses valid while the vector grows.
template <class State, class Desc>
const State* NullRenderDevice::FindOrAddState(std::vector<std::unique_ptr<State>>& states, const Desc& desc)
{
    for (const std::unique_ptr<State>& state : states)
        if (std::memcmp(&state->desc, &desc, sizeof(Desc)) == 0)
            return state.get();
    states.push_back(std::make_unique<State>());
    states.back()->desc = desc;
    return states.back().get();
}

const DeviceBlendState* NullRenderDevice::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return FindOrAddState(m_BlendStates, desc);
}

const DeviceDepthState* NullRenderDevice::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return FindOrAddState(m_DepthStates, desc);
}

const DeviceStencilState* NullRenderDevice::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return FindOrAddState(m_StencilStates, desc);
}

const DeviceRasterState* NullRenderDevice::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return FindOrAddState(m_RasterStates, desc);
}

void NullRenderDevice::SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                            const GpuProgramParameters* const parameters[kShaderStageCount],
                                            const uint8_t* const values[kShaderStageCount])
{
    // The arguments are ignored; the logged error is the only effect, and a test can look for it
    // with LogCapture.
    LogMessage("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead", 0,
               __FILE__, __LINE__, kLogModeErrorAndScript);
}

GfxBuffer* NullRenderDevice::CreateIndexBuffer()
{
    NullGfxBuffer* buffer = SK_NEW(NullGfxBuffer, kMemGfxDevice)(kGfxBufferIndex);
    RegisterBuffer(buffer);
    return buffer;
}

GfxBuffer* NullRenderDevice::CreateVertexBuffer()
{
    NullGfxBuffer* buffer = SK_NEW(NullGfxBuffer, kMemGfxDevice)(kGfxBufferVertex);
    RegisterBuffer(buffer);
    return buffer;
}

void NullRenderDevice::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                    const void* data)
{
    NullGfxBuffer* nullBuffer = static_cast<NullGfxBuffer*>(buffer);
    // The old contents are dropped and the new size is zero-filled, so null data leaves a buffer
    // of zeros.
    nullBuffer->bytes.assign(size, 0);
    if (data != nullptr)
        std::memcpy(nullBuffer->bytes.data(), data, size);
    nullBuffer->SetSize(size);
}

void* NullRenderDevice::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    NullGfxBuffer* nullBuffer = static_cast<NullGfxBuffer*>(buffer);
    // The sum is made in 64 bits so it cannot wrap: offset 0xFFFFFFF0 plus size 0x20 would be 0x10
    // in 32 bits. A range that ends exactly at the buffer's end is accepted.
    if (uint64_t(offset) + size > nullBuffer->bytes.size())
        return nullptr;
    return nullBuffer->bytes.data() + offset;
}

void NullRenderDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unregistered while the object still exists; the cast then destroys it as the type it was
    // created with, including its bytes.
    UnregisterBuffer(buffer);
    SK_DELETE(static_cast<NullGfxBuffer*>(buffer), kMemGfxDevice);
}

VertexDeclaration* NullRenderDevice::GetVertexDeclaration(const ChannelInfoArray& channels)
{
    return m_Declarations.GetVertexDeclaration(channels);
}

void NullRenderDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                   int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                   VertexDeclaration* declaration, uint32_t channelMask)
{
    BeforeDrawCall();
    // One batch per call but one draw call per range: three ranges add 1 batch and 3 to drawCalls.
    m_Stats.Add(GfxDeviceStats::kBatches, 1);
    for (int i = 0; i < rangeCount; ++i)
    {
        // Primitives come from the indices when there are some: a triangle list of 4 vertices and
        // 6 indices is 2 triangles.
        const uint32_t count = indexBuffer != nullptr ? ranges[i].indexCount : ranges[i].vertexCount;
        m_Stats.AddDrawCall(GetPrimitiveCount(ranges[i].topology, count), ranges[i].vertexCount,
                            ranges[i].instanceCount);
        ++drawCalls;
    }
}

RenderSurfaceHandle NullRenderDevice::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveColor[index] : nullptr;
}

void NullRenderDevice::BeginFrame()
{
    SetInsideFrame(true);
    calls.push_back(kBeginFrame);
}

void NullRenderDevice::EndFrame()
{
    SetInsideFrame(false);
    calls.push_back(kEndFrame);
}

void NullRenderDevice::PresentFrame()
{
    // Copied now because the projection flip may change again before a test asks.
    m_FlipAtPresent = m_InvertProjectionMatrix;
    calls.push_back(kPresentFrame);
}

void NullRenderDevice::NewDynamicVBOFrame(int32_t frameIndex)
{
    GfxDevice::NewDynamicVBOFrame(frameIndex);
    dynamicVBOFrames.push_back(frameIndex);
    calls.push_back(kAdvanceDynamicVBOFrame);
}

bool NullRenderDevice::HandleInvalidState()
{
    // Recorded before the outcome is known, so failed recoveries show in the list as well.
    calls.push_back(kRecoverDevice);
    if (recovers)
        valid = true;
    return recovers;
}

bool NullRenderDevice::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (width <= 0 || height <= 0 || rgba == nullptr)
        return false;
    // Four zero bytes per pixel: 2 by 3 pixels clear 24 bytes. The position plays no part.
    std::memset(rgba, 0, size_t(width) * size_t(height) * 4);
    return true;
}

void NullRenderDevice::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    calls.push_back(kResetFrameStatistics);
}

DynamicVBO* NullRenderDevice::CreateDynamicVBO()
{
    return SK_NEW(NullDynamicVBO, kMemGfxDevice)();
}

void NullRenderDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Slots past the new count are cleared, so going from two targets to one leaves slot 1 null.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_ActiveColor[i] = i < setup.colorCount ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = setup.colorCount;
    m_Stats.Add(GfxDeviceStats::kRenderTargetSwitches, 1);
}

int NullRenderDevice::Count(Call call) const
{
    return int(std::count(calls.begin(), calls.end(), call));
}
