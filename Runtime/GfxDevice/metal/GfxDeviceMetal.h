#pragma once
// GfxDeviceMetal: the render device over Metal (Platform/Metal). It is the device that runs behind
// the threaded client: the worker replays the client's commands into it on the render thread, or
// the main thread calls it directly when threading is off.
//
// Frames: up to four submitted frames are in flight. PresentFrame ends the pass, submits the
// frame's command buffer with a completion handler and waits on the frame semaphore first, so the
// fifth present while four frames still execute blocks until the oldest completes. Render passes
// open lazily: a render-target switch only records the set-up; the next draw, clear or encoder
// user opens the pass, and a clear before any draw is folded into the pass's load actions.
// Depth is reversed: a depth value d is stored as 1 - d.
//
// Render surfaces are MetalRenderSurface records (their textures are Metal textures); textures by
// id are MetalTextureRecord entries of the device's registry.
//
// Thread rules: every operation on the thread that owns the device (the render thread behind the
// client, or the main thread while it holds the device between AcquireThreadOwnership and
// ReleaseThreadOwnership; else the main thread). Only the command buffers' completion handlers run
// elsewhere (the GPU's thread): they store the completed frame number and signal the frame
// semaphore, both atomic, and touch nothing else of the device.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Platform/Metal/MetalLayer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/Internal/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/ConstantRingMetal.h"
#include "Runtime/GfxDevice/metal/TextureRecordPoolMetal.h"
#include "Runtime/Threads/CappedSemaphore.h"

// The Metal render surface record: the base record, then the Metal textures.
struct MetalRenderSurface : RenderSurfaceBase
{
    mtl::TexturePtr texture; // colour, or the depth texture of a depth surface
    uint32_t metalFlags = 0; // bit 2: resolve pending (render into the single-sample twin)
    mtl::TexturePtr resolve; // colour: the single-sample twin of a multisampled texture
    mtl::TexturePtr stencil; // depth surfaces
    int32_t depthFormat = 0; // 0 none, 1 depth, 2 depth with stencil
    mtl::TexturePtr resolveDepth;
    mtl::TexturePtr resolveStencil;
};
constexpr uint32_t kMetalResolvePending = 4;
// Stage 0 of the Metal device's binding tables (SetTextures and the buffer bindings) is compute.
constexpr int kMetalComputeStage = 0;

// The Metal device's vertex declarations: the channel layout itself, which the pipeline builder
// turns into vertex descriptors.
class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override
    {
        return new VertexDeclaration(layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

// The Metal debug switch, process-wide and off by default: while it is on, every render pipeline
// the device makes prints "pipeline vertex: %p '<name>', fragment: %p '<name>'" and every GPU
// program it makes prints "CreateFromShadrixSource %p" followed by its source, on the console.
void SetMetalDebugLogging(bool enabled);
bool IsMetalDebugLogging();

// A Metal GPU program blob: the byte offset S of the source as a little-endian 32-bit integer,
// the entry point's name as a zero-terminated string from byte 4, and the Metal source from byte
// S to the end (S = 4 + the name's length + 1). Its size is the string's size.
std::string MakeMetalProgramBlob(const char* entryPoint, const char* source);

// The process-wide frame numbers: the frame being recorded, and the last one the GPU completed.
int32_t GetMetalFrameCounter();
int32_t GetMetalCompletedFrame();

// A GPU program: a function of a library built from the program's source.
class GpuProgramMetal : public GpuProgram
{
public:
    // Type 23 is a vertex program, any other type a fragment program. Without a function the
    // program is marked not supported.
    GpuProgramMetal(mtl::LibraryPtr library, mtl::FunctionPtr function, int32_t programType)
        : m_Library(std::move(library)), m_Function(std::move(function)), m_Type(programType)
    {
        m_ImplementationValue =
            programType == kGpuProgramMetalVertex ? kShaderStageVertex : kShaderStageFragment;
        m_NotSupported = !m_Function;
    }
    const mtl::FunctionPtr& GetFunction() const { return m_Function; }
    int32_t GetProgramType() const { return m_Type; }
    // Attribute index of vertex channel i (-1 when the program does not read it).
    int32_t channelAttributes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Buffer indices the program's parameters reserve ahead of the vertex streams.
    int32_t firstVertexBufferIndex = 1;
    std::string name;

private:
    mtl::LibraryPtr m_Library;
    mtl::FunctionPtr m_Function;
    int32_t m_Type;
};

// A compute program: its pipeline and the threads of one threadgroup.
struct MetalComputeProgram
{
    mtl::ComputePipelineStatePtr pipeline;
    uint32_t threadsX = 1, threadsY = 1, threadsZ = 1;
};

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    GfxDeviceMetal(mtl::DevicePtr device);
    ~GfxDeviceMetal() override;

    // ---- State and frames
    void InvalidateState() override;
    int GetApiLevel() const override { return 0; }
    void SetActiveTier(int tier) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(GfxCullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWindingInverted(bool inverted) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_CallerViewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return m_CallerScissor; }

    // ---- Textures and programs
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                          int32_t compareMode) override;
    // Writes the sheet's values of the installed programs into the current block.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // Installs the programs of the stages, lays their constant buffers out in the ring's next
    // block and writes their value streams into it (ShaderValuesMetal.h).
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    // The threaded client and its worker hand the real device a pass's programs this way: the
    // same as SetShadersThreadable.
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override
    {
        SetShadersThreadable(programs, parameters, values);
    }
    bool IsShaderActive(ShaderStage stage) const override;
    // The name becomes the label of pipelines the program is the fragment program of.
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        if (program != nullptr && name != nullptr)
            static_cast<GpuProgramMetal*>(program)->name = name;
    }
    void DestroySubProgram(ShaderSubProgram* subProgram) override {}
    void DestroyGpuProgram(GpuProgram* program) override;
    // A GpuProgramMetal for types 23 (vertex) and 24 (fragment) from a program blob
    // (MakeMetalProgramBlob) of sourceSize bytes (0: measured as a zero-terminated text, which no
    // blob is); a blob whose source offset lies outside it, a source that does not compile or one
    // that lacks the entry point gives a program marked not supported, with a logged message.
    GpuProgram* CreateBackendGpuProgram(int32_t programType, const char* source,
                                        GpuProgramCreateOutput& output, uint32_t sourceSize = 0) override;
    void UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data) override;

    // ---- Buffers and drawing
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                      const void* data) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override {}
    void DeleteBuffer(GfxBuffer* buffer) override;
    // Labels the copy draws read now.
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    // The Metal buffer draws read (a mtl::Buffer*), 0 for none.
    intptr_t GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    intptr_t GetNativeIndexBufferPointer(GfxBuffer* buffer) override
    {
        return GetNativeVertexBufferPointer(buffer);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount) override;
    // Indices past the index buffer's end are refused.
    void DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int startIndex) override;
    // The counts come from a compute buffer (behind its counter); unknown handles draw nothing and
    // arguments past the buffer's end are refused. No statistics: the CPU does not know the counts.
    void DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                  uint32_t argumentOffset) override;
    void DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer, ComputeBufferID arguments,
                                         uint32_t argumentOffset) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override
    {
        return m_VertexDeclarations.GetVertexDeclaration(channels);
    }
    void ReleaseCachedVertexDeclarations() override {}

    // ---- Compute buffers
    void CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override { m_ComputeBuffers.erase(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    // The Metal buffer behind a compute buffer (null when unknown).
    mtl::BufferPtr FindComputeBuffer(ComputeBufferID id) const;

    // ---- Compute programs
    // Null (0) unless the capabilities have compute shaders. The blob is the Metal source, then
    // the threadgroup size as three 32-bit integers; the entry point is "computeMain". A program
    // whose threadgroup holds more threads than the pipeline allows is refused.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, uint32_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // Ends the render pass and opens a compute encoder, which the next dispatch ends.
    void SetComputeProgram(ComputeProgramHandle program) override;
    void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    void UpdateComputeResources(int textureCount, const int32_t* textureIDs, const int32_t* textureUnits,
                                int bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindings, int randomWriteCount,
                                const ComputeBufferID* randomWriteBuffers,
                                const int32_t* randomWriteTextureIDs,
                                const int32_t* randomWriteIndices) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    // The group counts are three words of the compute buffer at the offset (behind its counter).
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                        uint32_t argumentOffset) override;
    size_t GetComputePipelineCount() const { return m_ComputePipelines.size(); }

    // ---- Render surfaces
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Copies the active depth surface's level 0 into the given depth surface's texture and closes
    // the pass; the colour surface is not used.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_Active.depth; }
    int GetActiveRenderTargetCount() const override { return m_Active.colorCount; }
    size_t GetRenderSurfaceSize(bool isColor) const override { return sizeof(MetalRenderSurface); }
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void GenerateMips(RenderSurfaceBase* surface) override;

    // ---- Textures
    void UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data, uint32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override;
    void UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override;
    void UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override;
    void UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize, int32_t width,
                              int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                              uint32_t uploadFlags, int32_t colorSpace) override;
    // cubeCount cubes of six faces of size x size, each face faceDataSize bytes (its levels) after
    // the previous one; a cube-array texture although the capabilities do not offer them (callers
    // that check hasCubeArrayTextures never ask).
    void UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                uint32_t uploadFlags, int32_t colorSpace) override;
    void DeleteTexture(int32_t textureID) override;
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(int32_t textureID) override { DeleteTexture(textureID); }
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    void SetTextureName(int32_t textureID, const char* name) override;

    // ---- Frames
    bool IsFrameAllowed() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() const override { return true; }
    void Finish() override {}
    bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void BeforeDrawCall() override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override { return m_Device.get(); }
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;

    // ---- Platform-facing operations
    // Starts the next frame on the platform's drawable: a new frame number, a command buffer,
    // and the back buffer as the render target.
    void AcquireNextFrame();
    // The render-target switch without the comparison and statistics of SetRenderTargets.
    void SetRenderTargetsInternal(const RenderTargetSetup& setup);
    const mtl::CommandBufferPtr& GetCurrentCommandBuffer() const { return m_CommandBuffer; }
    // Opens a render pass on the active set-up unless one is open.
    void EnsureRenderPass();
    void EndRenderPass();
    bool IsRenderPassOpen() const { return m_PassOpen; }
    const mtl::RenderCommandEncoderPtr& GetRenderEncoder() const { return m_RenderEncoder; }
    // The texture registered under an id, null when none.
    mtl::TexturePtr FindTexture(int32_t textureID) const;
    const MetalTextureRecord* FindTextureRecord(int32_t textureID) const;
    // Copies a rendered texture onto the platform's drawable with the final-blit pipeline.
    void FinalBlit(int32_t sourceTextureID);
    // Pixels of a surface's level 0: a rectangle given with a bottom-left origin, its rows in the
    // texture's order (top first), in the image format the surface's pixel format reads as. Ends
    // the render encoder and waits for the GPU. False when the surface has no texture or the
    // rectangle lies outside it.
    bool ReadPixels(RenderSurfaceBase* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    std::vector<uint8_t>& pixels, int32_t& imageFormat, uint32_t& rowBytes);

    mtl::Device& GetMetalDevice() { return *m_Device; }
    ConstantRingMetal& GetConstantRing() { return m_ConstantRing; }
    uint32_t GetRenderPipelineCacheSize() const { return uint32_t(m_PipelineCache.size()); }
    const mtl::RenderPipelineStatePtr& GetLastPipeline() const { return m_LastPipeline; }
    const mtl::DepthStencilStatePtr& GetLastDepthStencil() const { return m_LastDepthStencil; }
    const mtl::BufferPtr& GetDefaultAttributeBuffer() const { return m_DefaultAttributes; }
    // How many texture records and sampler states exist.
    size_t GetTextureCount() const { return m_TextureMap.GetCount(); }
    const MetalTextureRecordPool& GetTextureRecordPool() const { return m_TexturePool; }
    size_t GetSamplerCount() const { return m_Samplers.size(); }
    // The frame semaphore's count: the frames that may still be submitted without waiting, or,
    // when negative, the number of threads waiting in PresentFrame.
    int32_t GetFrameSemaphoreCount() const { return m_FrameSemaphore->GetCount(); }

private:
    struct PipelineKey;
    struct DepthStencilKey
    {
        const DeviceDepthState* depth;
        const DeviceStencilState* stencil;
        uint8_t invertProjection, hasDepth, hasStencil, zero;
    };
    void EnsureCommandBuffer();
    // One upload of a vertex or index buffer and its bytes, in the frame statistics.
    void CountUpload(const GfxBuffer& buffer, uint32_t bytes);
    // Writes a stage's value stream (size bytes at most) into its constant buffers and binds its
    // textures and buffers.
    void ApplyParameterValues(int stage, const uint8_t* values, uint32_t size);
    // Ends the render encoder only: the pass counts as open until EndRenderPass closes it.
    void EndRenderEncoder();
    void SubmitFrame();
    void BeginRenderPass(uint32_t clearFlags, const float color[4], float clearDepth, int32_t clearStencil);
    void ApplyViewportAndScissor();
    void ClearWithQuad(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    bool ApplyDrawState(const VertexDeclaration* declaration, const VertexStreamSource* streams,
                        int streamCount, uint32_t channelMask, bool& usesDefaultAttributes,
                        int32_t& firstBufferIndex);
    mtl::RenderPipelineStatePtr GetRenderPipeline(const PipelineKey& key);
    mtl::DepthStencilStatePtr GetDepthStencilState(const DepthStencilKey& key);
    mtl::SamplerStatePtr GetSampler(const MetalTextureRecord& record);
    MetalTextureRecord* FindRecord(int32_t textureID) const;
    // The id's record now holds the texture (a new record when the id had none).
    void RegisterTexture(int32_t textureID, mtl::TexturePtr texture);
    void UnregisterTexture(int32_t textureID);
    void BindTexture(int stage, int unit, int32_t textureID);
    // dataSize 0: the caller gives no total (elements are elementSize bytes apart).
    void UploadTexture(int32_t textureID, int32_t dimension, int32_t format, const uint8_t* data,
                       uint64_t dataSize, uint32_t elementSize, int32_t width, int32_t height, int32_t depth,
                       int32_t mipCount, int32_t colorSpace);
    RectInt FlipForBackBuffer(const RectInt& rect) const;
    void ResetActiveToBackBuffer();

    mtl::DevicePtr m_Device;
    mtl::CommandQueuePtr m_Queue;
    mtl::CommandBufferPtr m_CommandBuffer;
    mtl::RenderCommandEncoderPtr m_RenderEncoder;
    mtl::ComputeCommandEncoderPtr m_ComputeEncoder;
    // Shared with the completion handlers, which may run after the device is gone.
    std::shared_ptr<CappedSemaphore> m_FrameSemaphore = std::make_shared<CappedSemaphore>(4);
    RenderTargetSetup m_Active;
    bool m_PassOpen = false;
    RectInt m_Viewport, m_Scissor;             // as applied (flipped for the back buffer)
    RectInt m_CallerViewport, m_CallerScissor; // as the caller gave them
    int32_t m_LastBeginFrame = -1;

    ConstantRingMetal m_ConstantRing;
    std::map<std::vector<uint8_t>, DeviceBlendState*> m_BlendStates;
    std::map<std::vector<uint8_t>, DeviceDepthState*> m_DepthStates;
    std::map<std::vector<uint8_t>, DeviceStencilState*> m_StencilStates;
    std::map<std::vector<uint8_t>, DeviceRasterState*> m_RasterStates;
    std::map<std::vector<uint8_t>, mtl::RenderPipelineStatePtr> m_PipelineCache;
    std::map<std::vector<uint8_t>, mtl::DepthStencilStatePtr> m_DepthStencilCache;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    int32_t m_StencilRef = -1;
    bool m_RasterDirty = true, m_DepthStencilDirty = true, m_TexturesDirty = true;
    bool m_WindingInverted = false, m_Wireframe = false, m_SRGBWrite = false;
    mtl::RenderPipelineStatePtr m_LastPipeline;
    mtl::DepthStencilStatePtr m_LastDepthStencil;

    GpuProgram* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_Parameters[kShaderStageCount] = {};
    int32_t m_BoundTextures[kShaderStageCount][32] = {};
    // Texture ids to their records (the map's values are record pointers from the pool).
    MetalTextureRecordPool m_TexturePool;
    TextureIdMap m_TextureMap;
    std::map<uint32_t, mtl::SamplerStatePtr> m_Samplers;
    mtl::BufferPtr m_DefaultAttributes;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    // Compute buffers by handle: the buffer, its counter offset (4 with a hidden counter), and
    // the command buffer that last wrote it on the GPU.
    struct ComputeBufferRecord
    {
        mtl::BufferPtr buffer;
        uint32_t counterOffset = 0;
        mtl::CommandBufferPtr lastWriter;
        mtl::CommandBufferPtr counterWriter;
    };
    // Waits until the GPU has run the writer (committing it first when it is the buffer being
    // recorded), then forgets it.
    void WaitForGpuWriter(mtl::CommandBufferPtr& writer);
    // The compute buffer holding a draw's or a dispatch's arguments of that many bytes at the
    // offset (counted behind its counter), with the arguments' byte offset in its Metal buffer;
    // null when the handle is unknown or, with a logged refusal, when they lie past its end.
    const ComputeBufferRecord* FindArguments(ComputeBufferID id, uint32_t offset, uint32_t bytes,
                                             uint32_t& at) const;
    // The draw state of a draw without vertex input.
    bool ApplyProceduralDrawState();
    void EndComputeEncoder();
    void BindComputeBuffer(ComputeBufferID id, int32_t index, bool writes);
    void DropComputePipeline(const mtl::ComputePipelineStatePtr& pipeline);
    std::map<ComputeBufferID, ComputeBufferRecord> m_ComputeBuffers;
    std::map<const mtl::Function*, std::pair<mtl::FunctionPtr, mtl::ComputePipelineStatePtr>>
        m_ComputePipelines;
    MetalComputeProgram* m_ComputeProgram = nullptr;
    mtl::ComputePipelineStatePtr m_LastComputePipeline;

    // The internal clear programs and the final blit.
    GpuProgramMetal* m_ClearVertex = nullptr;
    GpuProgramMetal* m_ClearFragment = nullptr;
    mtl::RenderPipelineStatePtr m_FinalBlitPipeline;
    mtl::PixelFormat m_FinalBlitFormat = mtl::PixelFormatInvalid;
    mtl::BufferPtr m_FinalBlitVertices, m_FinalBlitIndices;
    mtl::FunctionPtr m_FinalBlitVertex, m_FinalBlitFragment;
    mtl::LibraryPtr m_FinalBlitLibrary;
};

// Creates the device on the platform's Metal device (fills the capabilities first); null when
// the platform has no GPU.
GfxDevice* CreateGfxDeviceMetal();
