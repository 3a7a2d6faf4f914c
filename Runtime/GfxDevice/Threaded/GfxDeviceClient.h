#pragma once
// GfxDeviceClient: the render device the engine uses when rendering runs on a render thread. On
// the thread that uses the device it handles each operation in one of four ways:
// - records it as a command for the worker (GfxDeviceWorker.h) to replay on the real device,
//   publishing at once where the render thread should start on it (Clear, present, state object
//   and buffer creation, draws);
// - answers from state it mirrors (viewport, scissor, render targets, sRGB write, wireframe);
// - records it and waits for the worker (Finish, screenshots);
// - calls the real device itself between AcquireThreadOwnership and ReleaseThreadOwnership, for
//   the operations whose results callers need at once (native objects). Operations that answer
//   nothing never wait: shader properties, the values of GPU programs and texture uploads travel
//   as a copy with their command.
// GPU programs are created on the render thread through the worker's request queue while the
// caller waits; read-backs are recorded and waited for.
// State objects, buffers and render surfaces are client records whose real counterpart the worker
// fills in, so callers get a handle at once. Without a render thread (threaded false) every call
// goes to the real device on the calling thread.
//
// Frame pacing: PresentFrame asks the worker to signal when the present has run; the next
// BeginFrame waits for that signal, so the render thread is never more than one frame behind.
//
// Thread rules: one thread at a time calls the client (normally the main thread).
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/Memory/DynamicArray.h"

class GfxDeviceWorker;
class GfxThreadableDevice;

// A client state object: the descriptor callers read and the real device's object behind it,
// which the render thread fills in when it runs the creation command.
template <class Base> struct ClientStateRecord : Base
{
    const Base* real = nullptr;
};
using ClientBlendState = ClientStateRecord<DeviceBlendState>;
using ClientDepthState = ClientStateRecord<DeviceDepthState>;
using ClientStencilState = ClientStateRecord<DeviceStencilState>;
using ClientRasterState = ClientStateRecord<DeviceRasterState>;

extern const char* const kCPUFenceInvalidMessage; // "CPU fence is invalid or very old!"
extern const char* const kSurfaceSizeMismatchMessage;

// The client's render surface: the device-independent record callers read, the real device's
// surface behind it (filled in by the render thread), a word copied with the description, and the
// content state (0 nothing tracked, 1 cleared, 2 drawn, 3 stored). Every surface the client hands
// out or takes is one of these.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* real;
    int32_t descWord;
    int32_t contentState;
};
// The 32-bit record was 44 bytes; here the real-surface field is a full pointer.
constexpr size_t k32BitClientRenderSurfaceSize = 44;
static_assert(sizeof(ClientRenderSurface) == sizeof(RenderSurfaceBase) + sizeof(void*) + 2 * sizeof(int32_t),
              "client render surface: the base record, the real surface and two words");

// The client's buffer: the real buffer, filled in by the render thread, and the staging block of
// a buffer write in progress.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(GfxBufferKind kind) : GfxBuffer(kind) {}
    GfxBuffer* real = nullptr;
    int32_t usage = 0;
    int32_t mode = 0;
    uint8_t* staging = nullptr;
    uint32_t stagingOffset = 0;
    uint32_t stagingSize = 0;
};

// The client's GPU skinning pose buffer: the bone count of its last update and the real device's
// pose buffer, made by the render thread.
class ThreadedGPUSkinPoseBuffer : public GfxBuffer
{
public:
    ThreadedGPUSkinPoseBuffer() : GfxBuffer(kGfxBufferVertex) {}
    int32_t GetBoneCount() const { return boneCount; }
    int32_t boneCount = 0;
    GfxBuffer* real = nullptr;
};

// A compute program as the client hands it out (the handle is its address): the real device's
// handle, filled in by the thread that runs the creation.
struct ClientComputeProgram
{
    ComputeProgramHandle real = 0;
};

// A compute constant buffer behind a client id: the real device's id (filled in by the thread that
// runs the creation) and the size asked for.
struct ClientComputeConstantBuffer
{
    ComputeBufferID real = 0;
    uint32_t size = 0;
};

// Destroys the real buffers behind the given records (null entries skipped) and then the records,
// on the thread that runs the destruction.
void DestroyComputeConstantBufferRecords(GfxDevice& device, int count,
                                         ClientComputeConstantBuffer* const* records);

class GfxDeviceClient : public GfxDevice
{
public:
    // threaded: a main stream of streamSize bytes is created and a worker reads it on its own
    // thread once AttachRealDevice started it.
    GfxDeviceClient(bool threaded, uint32_t flags, uint32_t streamSize = kMainCommandStreamSize);
    ~GfxDeviceClient() override;

    // Recordings running inside each other at most (the render thread's playback depth).
    static constexpr int kMaxRecordingDepth = 4;

    // Takes the real device (owned from here on): copies its constant facts and, when threaded,
    // starts the render thread. False when the thread could not start.
    bool AttachRealDevice(GfxDevice* real);
    GfxDevice* GetRealDevice() const { return m_Real; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsSerializing() const { return m_Serializing; }
    CommandRingBuffer& GetMainStream() { return m_Stream; }
    // The writer of the current stream (for the client's own wrappers that record commands).
    GfxCommandWriter& GetWriter() { return m_Writer; }

    // Display lists (ThreadedDisplayList.h). Between BeginRecording and EndRecording every
    // operation is recorded into the recording stream, also on a client without render thread.
    // EndRecording plays the recording once with patchSource's values and hands out the list, or
    // answers false with no list when the recording held an operation that must not be repeated
    // (uploads, destruction, names). Recordings nest up to kMaxRecordingDepth deep (as deep as the
    // render thread plays lists): a recording ended inside another one is played into the outer
    // recording, which keeps the call's reference, and an uncacheable inner recording makes the
    // outer one uncacheable too.
    void BeginRecording();
    bool EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource);
    bool IsRecording() const { return m_RecordingDepth > 0; }
    // For ThreadedDisplayList::Call: writes the call's command id.
    void RecordDisplayListCall(ThreadedDisplayList& list);
    dynamic_array<uint8_t>& GetPatchValueScratch() { return m_PatchValues; }
    void SetActiveStages(const bool flags[kShaderStageCount]);
    void SetDisplayListState(int32_t state) override;

    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetApiLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(GfxCullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetWindingInverted(bool inverted) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // Travels as a copy too: the sheet's owner may change it while the render thread would read it.
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override
    {
        SetShaderPropertiesCopied(properties);
    }
    GpuProgram* CreateGpuProgram(int32_t programType, const char* source,
                                 struct GpuProgramCreateOutput& output, uint32_t sourceSize = 0) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    bool IsShaderActive(ShaderStage stage) const override;
    void DestroySubProgram(ShaderSubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data) override;

    GfxBuffer* CreateIndexBuffer() override { return CreateBuffer(kGfxBufferIndex); }
    GfxBuffer* CreateVertexBuffer() override { return CreateBuffer(kGfxBufferVertex); }
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                      const void* data) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override;
    // Commits the shared cache's new wrappers (no other thread looks them up at that point).
    void ReleaseCachedVertexDeclarations() override;
    GfxBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GfxBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags,
                   bool flush) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedCalls) override;
    // Geometry jobs run on the real device, writing straight into its buffers and chunk: recorded
    // for the render thread while it holds the device, else called at once. Fence handles come
    // from the client (AllocateGeometryJobFence); an end of a handle not pending does nothing.
    void ScheduleGeometryJobs(JobFunc jobFunction, const GeometryBufferJob* jobs, int count) override;
    void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction, void* jobData,
                                     DynamicGeometryJobHeader* jobs, int jobCount, uint32_t fence,
                                     uint32_t topology, DynamicVBOChunkHandle& chunk) override;
    void EndGeometryJob(uint32_t fence) override;
    void EndAllGeometryJobs() override;
    // Dropped on the render thread after the commands recorded before it, which may still read the
    // object.
    void ReleaseSharedMeshData(ThreadSharedObject* object) override;
    void ReleaseSharedTextureData(ThreadSharedObject* object) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object) override;

    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    // Content tracking of the bound surfaces (client records only).
    void ResetActiveSurfaceCounters() override;
    void ResetSurfaceCounter(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    // Of colour target 0: its own size when set, else its real surface's; 0 without a target.
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    size_t GetRenderSurfaceSize(bool isColor) const override;
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    bool IsRenderTextureSizeSupported(int width, int height) const override;
    void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;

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
    void DeleteTexture(int32_t textureID) override;
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    void UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize, int32_t width,
                              int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                              uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                uint32_t uploadFlags, int32_t colorSpace) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(int32_t source, int32_t destination) override;
    void CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip, int32_t destination,
                            int32_t destinationElement, int32_t destinationMip) override;
    void CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX,
                           int32_t sourceY, int32_t width, int32_t height, int32_t destination,
                           int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                           int32_t destinationY) override;
    // Waits for the render thread's answer.
    SparseTileSize CreateSparseTexture(int32_t textureID, int32_t width, int32_t height, int32_t format,
                                       int32_t mipCount) override;
    void UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                 const uint8_t* data, uint32_t size, int32_t rowPitch) override;

    bool IsFrameAllowed() const override { return m_Threaded; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { Present(false, 0); }
    void PresentFrameWithHint(int32_t hint) override { Present(true, hint); }
    void NewDynamicVBOFrame(int32_t frameIndex) override;
    bool IsValidState() const override;
    bool HandleInvalidState() override;
    void Flush() override;
    void Finish() override;
    GfxCPUFence InsertCPUFence() override;
    GfxCPUFence GetNextCPUFence() override;
    void WaitOnCPUFence(GfxCPUFence fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t shape, const uint32_t* vertexChannels = nullptr) override;
    bool ImmediateFlush() override;

    bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void BeforeDrawCall() override {}
    // Waits until the render thread has recreated the back buffer; the client's back-buffer records
    // then describe the real device's new surfaces.
    void OnBackBufferRecreated(uint32_t flags) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(int32_t textureID, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override;
    int32_t GetDefaultRenderTextureFormat() const override;
    int32_t GetDefaultHDRRenderTextureFormat() const override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    intptr_t GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    intptr_t GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    intptr_t GetNativeComputeBufferPointer(ComputeBufferID id) override;
    RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) override
    {
        return surface != nullptr ? static_cast<ClientRenderSurface*>(surface)->real : nullptr;
    }
    void SendPluginDeviceEvent(int32_t eventCode) override;
    void IssuePluginEvent(PluginEventCallback callback, int32_t eventID) override;

    // Compute. Programs and constant buffers are client records whose real counterparts the
    // render thread makes (a program handle is the record's address; a constant buffer id is the
    // client's own, mapped to its record). Compute buffer ids are process-wide and pass unchanged.
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size) override;
    // Waits until the render thread has filled destination.
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    // Mirrored: set by the two setters, cleared by ClearRandomWriteTargets; false without compute.
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, uint32_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // Waits (the kernel description is the caller's until it returns).
    void ResolveComputeProgramResources(ComputeProgramHandle program,
                                        ComputeKernelDescription* kernelDescription, bool refresh) override;
    // At most kMaxComputeConstantBuffers per call.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers) override;
    void CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    // No command carries it: the calling thread takes the device for the call.
    void SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                            uint32_t byteCount) override;
    void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    void UpdateComputeResources(int textureCount, const int32_t* textureIDs, const int32_t* textureUnits,
                                int bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindings, int randomWriteCount,
                                const ComputeBufferID* randomWriteBuffers,
                                const int32_t* randomWriteTextureIDs,
                                const int32_t* randomWriteIndices) override;
    void SetComputeProgram(ComputeProgramHandle program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                        uint32_t argumentOffset) override;
    static constexpr int kMaxComputeConstantBuffers = 16;

    void DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                  uint32_t argumentOffset) override;
    void DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int startIndex) override;
    void DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer, ComputeBufferID arguments,
                                         uint32_t argumentOffset) override;

    void SetStereoTarget(int32_t eye) override;
    void SetStereoMode(int32_t mode) override;
    void ForwardToOptionalModule(int32_t value, intptr_t argument) override;
    bool IsThreadable() const override;
    int32_t GetDeviceKeyValue() const override { return m_DeviceKeyValue; }
    void SetActiveDisplay(int32_t displayIndex) override;
    // Recorded and published: the step runs on the render thread.
    void AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB) override;
    void SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                 int32_t bufferSizeMB) override;
    // The real device's constant answers.
    bool SyncJobsAfterRender() const override { return m_Real->SyncJobsAfterRender(); }
    bool CanPresentFrame() const override { return m_Real->CanPresentFrame(); }
    bool AdvanceFrameAfterRender() const override;
    // The base state, an empty render-target mirror and the other device's sRGB write.
    void CopyBuiltinState(const GfxDevice& other) override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;

    // The setup with every client surface replaced by its real surface (the real back buffer for a
    // missing entry), as the real device binds it.
    static RenderTargetSetup ToRealSetup(const RenderTargetSetup& setup, GfxDevice& real);

private:
    GfxBuffer* CreateBuffer(GfxBufferKind kind);
    // The record of a client constant-buffer id; null for an id the client did not hand out.
    ClientComputeConstantBuffer* FindConstantBuffer(ComputeBufferID id) const;
    // Records a command the caller waits for: on the main stream also while recording.
    template <class T> void RecordAndWait(GfxCommand command, const T& payload)
    {
        const bool entered = EnterMainStream();
        Record(command, payload);
        WaitForWorker();
        LeaveMainStream(entered);
    }
    ClientRenderSurface* NewClientSurface(bool isColor);
    void Present(bool hasHint, int32_t hint);
    // Writes a command without a payload; publishes when asked.
    void Record(GfxCommand command, bool publish = false);
    template <class T> void Record(GfxCommand command, const T& payload, bool publish = false)
    {
        m_Writer.WriteCommand(command, payload);
        if (publish)
            m_Writer.Publish();
    }
    // Publishes and waits until the worker has run everything written so far.
    void WaitForWorker();
    void MarkUncacheable()
    {
        if (m_RecordingDepth > 0)
            Recording().uncacheable = true;
    }
    // The context of the innermost running recording (only while m_RecordingDepth > 0).
    RecordingContext& Recording() { return m_Recordings[m_RecordingDepth - 1]; }
    // While recording, points the writer at the main stream for a command the render thread must
    // see now; true when it did (LeaveMainStream(true) returns to the recording).
    bool EnterMainStream();
    void LeaveMainStream(bool entered);
    void RecordShaders(GpuProgram* const programs[kShaderStageCount],
                       const GpuProgramParameters* const parameters[kShaderStageCount],
                       const uint8_t* const values[kShaderStageCount]);
    template <class StateRecord, class Desc>
    const StateRecord* FindOrCreateState(dynamic_array<StateRecord*>& cache, const Desc& desc,
                                         GfxCommand command);

    bool m_Threaded;
    uint32_t m_Flags;
    bool m_Serializing;
    GfxDevice* m_Real = nullptr;
    // The real device when it takes programs from any thread (SetShadersThreadable), else null.
    GfxThreadableDevice* m_RealThreadable = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
    CommandRingBuffer m_Stream;
    GfxCommandWriter m_Writer;
    // The declarations handed out; the real ones are looked up where the draws run.
    // The process-wide cache (a reference held from construction to destruction).
    ThreadedVertexDeclarationCache* m_Declarations;
    // Geometry-job fence handles scheduled and not yet ended, with the vertices of the dynamic
    // chunk each fills (0 for buffer jobs).
    struct PendingGeometryJob
    {
        uint32_t fence;
        uint32_t chunkVertices;
    };
    dynamic_array<PendingGeometryJob> m_PendingGeometryJobs{kMemGfxThread};
    bool AddPendingGeometryJob(uint32_t fence, uint32_t chunkVertices);
    // One context per nesting level of recordings.
    RecordingContext m_Recordings[kMaxRecordingDepth];
    int32_t m_RecordingDepth = 0;
    bool m_SerializingBeforeRecording = false;
    // Patch values of one display-list call.
    dynamic_array<uint8_t> m_PatchValues{kMemGfxThread};
    dynamic_array<ClientBlendState*> m_BlendStates;
    dynamic_array<ClientDepthState*> m_DepthStates;
    dynamic_array<ClientStencilState*> m_StencilStates;
    dynamic_array<ClientRasterState*> m_RasterStates;
    // The bytes of the shader properties being recorded.
    dynamic_array<uint8_t> m_PropertyBytes;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int32_t m_ScissorState = -1;
    RenderSurfaceHandle m_ActiveColor[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 1;
    int32_t m_OwnershipCount = 0;
    int32_t m_CPUFence = 0;
    int32_t m_DeviceKeyValue = 0;
    int32_t m_FrameNumber = 0;
    bool m_PresentPending = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_MirrorOnly = false;
    bool m_RandomWriteActive = false;
    // The constant buffers handed out, by client id (calling thread only).
    struct ConstantBufferEntry
    {
        ComputeBufferID id;
        ClientComputeConstantBuffer* record;
    };
    dynamic_array<ConstantBufferEntry> m_ConstantBuffers{kMemGfxThread};
    bool m_StageActive[kShaderStageCount] = {};
};
