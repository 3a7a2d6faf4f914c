#pragma once
// A render device that draws nothing. It keeps what a caller can observe of a device (state
// objects, viewport and scissor, render surfaces, CPU copies of buffer contents, dynamic-buffer
// chunks) and records the frame operations the player loop asks of it, in order. Its answers
// (valid state, recovery, present at once, frame advance after render, renderer) are settable.
// Put it in EngineServices::gfxDevice, or hand it out through EngineServices::createGfxDeviceBackend.
#include <cstdint>
#include <memory>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// A buffer whose contents live in memory.
class NullGfxBuffer : public GfxBuffer
{
public:
    // A new buffer has no bytes; UpdateBuffer gives it its size, and until then BeginBufferWrite
    // refuses any range that is not empty.
    explicit NullGfxBuffer(GfxBufferKind kind) : GfxBuffer(kind) {}
    std::vector<uint8_t> bytes;
};

// Chunks in memory; counts what was released and drawn.
class NullDynamicVBO : public DynamicVBO
{
public:
    // Returns false and a default handle while refuseChunks is set. Otherwise the pointers stay
    // good until the next successful GetChunk, and the index pointer is null when maxIndices is 0.
    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, uint32_t topology,
                  DynamicVBOChunkHandle& chunk) override;
    // Stores the counts that later draws use; the handle itself is left as it was.
    void ReleaseChunk(DynamicVBOChunkHandle& chunk, uint32_t vertexCount, uint32_t indexCount) override;
    // May be called several times after one release; each call adds its own entry to `drawn`. The
    // declaration is not recorded.
    void DrawChunk(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                   VertexDeclaration* declaration) override;
    // Null or zero ranges leave the same entry that DrawChunk would.
    void DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                         VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                         int rangeCount) override;

    // The vertex bytes and indices of every drawn chunk, in order, with its topology (and the
    // ranges drawn of it; none for the whole chunk).
    struct DrawnChunk
    {
        uint32_t topology;
        // The count given at release, not the maximum asked of GetChunk. The stride is not kept,
        // but vertices.size() divided by this count gives it.
        uint32_t vertexCount;
        uint32_t channelMask;
        std::vector<uint8_t> vertices;
        // Empty when the chunk was released with no indices.
        std::vector<uint16_t> indices;
        std::vector<DrawBuffersRange> ranges;
    };
    // Grows with each draw and is not emptied by a new frame; a test that wants one frame's chunks
    // clears it.
    std::vector<DrawnChunk> drawn;
    int releasedChunks = 0;
    // Set it to take the caller down the path where no dynamic memory is to be had.
    bool refuseChunks = false;

private:
    // Storage of the one current chunk, which the handle's pointers lead into.
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    // Stride and topology are remembered from GetChunk because the draw calls do not receive them.
    uint32_t m_Stride = 0;
    uint32_t m_Topology = 0;
    uint32_t m_ReleasedVertices = 0;
    uint32_t m_ReleasedIndices = 0;
};

// Supplies just the creation and destruction of declarations; lookup is left to the base class.
// Both use the same memory label, as an allocation and its release must.
class NullVertexDeclarationCache : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

class NullRenderDevice : public GfxDevice
{
public:
    // The frame operations the player loop asks, in order.
    enum Call
    {
        kBeginFrame,
        kEndFrame,
        kPresentFrame,
        kResetFrameStatistics,
        kAdvanceDynamicVBOFrame,
        // Stands for a call of HandleInvalidState, whether or not the recovery succeeded.
        kRecoverDevice,
    };

    explicit NullRenderDevice(int32_t rendererCode = kGfxRendererOpenGLES3x);
    ~NullRenderDevice() override;

    // Not entered in `calls`, so a test cannot tell from the list that a clear was asked.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override {}
    // Equal descriptions return the same pointer, for this and the three creators below. The
    // device owns the states, and they live as long as it does.
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override { m_BlendState = state; }
    void SetRasterState(const DeviceRasterState* state) override { m_RasterState = state; }
    void SetDepthState(const DeviceDepthState* state) override { m_DepthState = state; }
    // Only the state is kept; the reference value is dropped.
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override
    {
        m_StencilState = state;
    }
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(GfxCullMode mode) override { m_ForceCullMode = mode; }
    void SetWireframe(bool wireframe) override { m_Wireframe = wireframe; }
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWindingInverted(bool inverted) override { m_WindingInverted = inverted; }
    void SetViewport(const RectInt& rect) override { m_Viewport = rect; }
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override
    {
        m_Scissor = rect;
        // Setting a rectangle also switches the scissor on; there is no separate enable call.
        m_ScissorEnabled = true;
    }
    // The rectangle survives, so GetScissorRect still answers the last one set.
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) override {}
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                          int32_t compareMode) override
    {
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override {}
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    // False whatever was set before, since this device tracks no active shaders.
    bool IsShaderActive(ShaderStage stage) const override { return false; }
    void DestroySubProgram(ShaderSubProgram* subProgram) override {}
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                      const void* data) override;
    // Null when the range runs past the buffer's end. The pointer leads straight into `bytes`, so
    // it goes stale once UpdateBuffer resizes the buffer.
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override {}
    void DiscardContents(RenderSurfaceHandle& surface) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    // Color and depth surfaces share one plain struct with no platform data behind it, so both
    // have the same size.
    size_t GetRenderSurfaceSize(bool isColor) const override { return sizeof(RenderSurfaceBase); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override
    {
        return !failSurfaces;
    }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override
    {
        return !failSurfaces;
    }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override { ++destroyedSurfaces; }
    void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask) override
    {
        // Bits outside the mask are cleared first, then setBits are added, so a bit named in
        // setBits ends up set in either case. Flags 0110 with mask 0011 and setBits 1000 become
        // 1010.
        surface->flags = (surface->flags & keepMask) | setBits;
    }
    void UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data, uint32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override
    {
    }
    void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override
    {
    }
    void UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize, int32_t size,
                           int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override
    {
    }
    void UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override
    {
    }
    void DeleteTexture(int32_t textureID) override {}
    bool IsFrameAllowed() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void NewDynamicVBOFrame(int32_t frameIndex) override;
    bool IsValidState() const override { return valid; }
    bool HandleInvalidState() override;
    void Finish() override {}
    bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    // Reports success but leaves the image as it was, so its pixels say nothing about rendering.
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override
    {
        return true;
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override
    {
    }
    void BeforeDrawCall() override {}
    void ResetFrameStats() override;
    void ReloadResources() override {}
    bool AdvanceFrameAfterRender() const override { return frameStepInRender; }
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    bool CanPresentFrame() const override { return canPresentNow; }

    // The cast holds because CreateDynamicVBO makes a NullDynamicVBO.
    NullDynamicVBO& GetNullDynamicVBO() { return static_cast<NullDynamicVBO&>(GetDynamicVBO()); }
    int Count(Call call) const;
    bool GetProjectionFlip() const { return m_InvertProjectionMatrix; }
    // Whether the projection flip was on when the last present was asked.
    bool FlipAtLastPresent() const { return m_FlipAtPresent; }
    bool GetWindingInverted() const { return m_WindingInverted; }
    const DeviceBlendState* GetBlendState() const { return m_BlendState; }

    // Set to false to simulate a lost device; HandleInvalidState turns it back to true when
    // `recovers` is set.
    bool valid = true;
    // With false, HandleInvalidState fails and leaves `valid` alone, so the device stays lost.
    bool recovers = true;
    bool canPresentNow = true;
    bool frameStepInRender = true;
    // Makes the platform step of both color and depth surface creation fail.
    bool failSurfaces = false;
    int destroyedSurfaces = 0;
    // Counts ranges, not DrawBuffers calls; chunks drawn through NullDynamicVBO are not included.
    int drawCalls = 0;
    // The device only appends here. Clear it before the step under test to see that step alone.
    std::vector<Call> calls;
    // The frame indices passed to NewDynamicVBOFrame; the n-th one belongs to the n-th
    // kAdvanceDynamicVBOFrame in `calls`, as long as a test clears both together.
    std::vector<int32_t> dynamicVBOFrames;

private:
    // Defined in the source file, so it can be used only by the creators there.
    template <class State, class Desc>
    const State* FindOrAddState(std::vector<std::unique_ptr<State>>& states, const Desc& desc);

    std::vector<std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::vector<std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::vector<std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::vector<std::unique_ptr<DeviceRasterState>> m_RasterStates;
    // These four point at the states last set and own nothing; null means none was set.
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    NullVertexDeclarationCache m_Declarations;
    // Entries at and beyond m_ActiveColorCount are null, which lets a query for an unused slot
    // answer null without checking the count.
    RenderSurfaceHandle m_ActiveColor[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 0;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_WindingInverted = false;
    // The projection flip as PresentFrame found it; false until the first present.
    bool m_FlipAtPresent = false;
};
