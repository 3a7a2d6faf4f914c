/*
 * Turns the device calls made by the code under test into lines of text that a test can read back.
 * Object swaps an address for a small number, Add appends the finished line to recorded, and Find,
 * CountOf and DeviceCalls read that list without changing it. Calls that need an answer take it
 * from ids, arguments or call order, so two devices driven alike also answer alike. The number map
 * and the constant buffer counter live as long as the device, so a comparison holds only when both
 * devices were driven the same way since construction.
 */
#pragma once
// A null render device that records every device operation called on it, in order, as text: the
// operation's name and its arguments ("SetViewport(0,0,64,48)"). Objects (buffers, surfaces, state
// objects, declarations, programs) are written as "#n", numbered in the order the device first
// sees them, so that two devices driven the same way record the same text even though their
// objects live at other addresses. Tests compare the lists of two devices or look for entries.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "TestSupport/NullRenderDevice.h"

// An operation is recorded only where this class overrides it, so a new virtual in
// NullRenderDevice goes unnoticed by tests until it gets an override here. The override keyword
// makes a changed base signature a build error instead of a call that silently stops being
// recorded. The members carry no lock: a test must let a thread that drives the device finish
// before it reads the list.
class RecordingGfxDevice : public NullRenderDevice
{
public:
    // The renderer code goes straight to the base and is not recorded, so it leaves no entry to
    // tell two devices apart. The constructor is explicit so that a plain integer cannot turn into
    // a device by accident.
    explicit RecordingGfxDevice(int32_t rendererCode = kGfxRendererOpenGLES3x)
        : NullRenderDevice(rendererCode)
    {
    }

    // Public, so a test may clear it between steps. Clearing drops the text only: the object
    // numbers and the next constant buffer id are kept elsewhere, so a buffer that was #3 before
    // is still #3 afterwards.
    std::vector<std::string> recorded;
    // The entries that start with name followed by "(".
    std::vector<std::string> Find(const char* name) const;
    // Builds the full list of matches and takes its length, giving 0 when nothing matches. Because
    // the match includes the bracket, CountOf("CopyTexture") counts "CopyTexture(1,2)" but not an
    // entry that starts with "CopyTextureRegion(".
    size_t CountOf(const char* name) const { return Find(name).size(); }
    // The recorded calls without the ownership hand-overs between threads.
    std::vector<std::string> DeviceCalls() const;

    void InvalidateState() override;
    void SetMaxBufferedFrames(int frames) override;
    // The array parameter is really a pointer, so the compiler does not check its length; callers
    // must pass four floats.
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override;
    // The returned pointer is what SetBlendState later receives, which lets a test follow one
    // state object from its creation to its use by its number. The depth, stencil and raster pairs
    // work the same way.
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // The reference value travels with the call and not inside the state object, so one state can
    // be set twice with different references.
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(GfxCullMode mode) override;
    void SetWireframe(bool wireframe) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetWindingInverted(bool inverted) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    // The bindings pointer has no length of its own; count must not exceed the elements behind it.
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) override;
    // Textures are named by integer ids that the caller supplies, not by address, so they need no
    // object number to match between devices.
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void DestroySubProgram(ShaderSubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data) override;
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                      const void* data) override;
    // The caller writes through the returned pointer and then reports the amount through
    // EndBufferWrite on the same buffer. The two calls belong together, in this order.
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // Two arrays with separate counts: streamCount goes with vertexStreams and rangeCount with
    // ranges.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;
    void AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedCalls) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Takes the handle by reference, unlike the resolve above, so an implementation can change the
    // caller's own handle.
    void DiscardContents(RenderSurfaceHandle& surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask) override;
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
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void NewDynamicVBOFrame(int32_t frameIndex) override;
    bool HandleInvalidState() override;
    void Flush() override;
    void Finish() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t shape, const uint32_t* vertexChannels) override;
    bool ImmediateFlush() override;
    // No buffer size is passed, so the caller must provide room behind rgba for the whole width by
    // height rectangle.
    bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(int32_t textureID, const char* name) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size) override;
    void DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount) override;
    // The counts are read from the arguments buffer, so the call carries just that buffer's id and
    // an offset, and a test cannot learn the vertex count from the arguments of this call.
    void DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                  uint32_t argumentOffset) override;
    void DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int startIndex) override;
    void DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer, ComputeBufferID arguments,
                                         uint32_t argumentOffset) override;
    void ReleaseSharedTextureData(ThreadSharedObject* object) override;
    void ReleaseSharedMeshData(ThreadSharedObject* object) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SendPluginDeviceEvent(int32_t eventCode) override;
    void IssuePluginEvent(PluginEventCallback callback, int32_t eventID) override;
    void PresentFrameWithHint(int32_t hint) override;
    void ReloadResources() override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object) override;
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
    // Answers tiles of (textureID % 7 + 1) x 4.
    SparseTileSize CreateSparseTexture(int32_t textureID, int32_t width, int32_t height, int32_t format,
                                       int32_t mipCount) override;
    // Tiles follow the size that CreateSparseTexture answered for the texture: id 9 gives 9 % 7 +
    // 1 = 3, so 3 x 4 tiles, while id 7 gives 1 x 4. Non-negative ids give widths from 1 to 7, so
    // code that mixes up two textures tends to show it.
    void UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                 const uint8_t* data, uint32_t size, int32_t rowPitch) override;
    void OnBackBufferRecreated(uint32_t flags) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    // GPU skinning: pose buffers only when offerSkinPoseBuffers is set; every call is recorded
    // ("SkinOnGPU(#dest,vertices,bones,channels,flush)").
    bool offerSkinPoseBuffers = false;
    // The flag above is false by default, so a test that wants the GPU path must set it before the
    // code under test asks for a pose buffer. Callers must cope with getting none.
    GfxBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GfxBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) override;
    // The recorded text names the destination but not the source, skin data or pose buffer. Two
    // calls that differ only in those inputs read the same, so check the pose through the
    // UpdateSkinPoseBuffer entries.
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags,
                   bool flush) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    intptr_t GetNativeVertexBufferPointer(GfxBuffer* buffer) override;
    intptr_t GetNativeIndexBufferPointer(GfxBuffer* buffer) override;
    intptr_t GetNativeComputeBufferPointer(ComputeBufferID id) override;
    // Fills the destination with bytes id + i.
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    // Programs are records of the device (recorded as objects); the first code byte 0 fails.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, uint32_t size) override;
    // Takes the handle by reference, where dispatching takes it by value, so the caller's copy can
    // be reset here.
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program,
                                        ComputeKernelDescription* kernelDescription, bool refresh) override;
    // Ids 9001, 9002, ... in the order asked; a size of 0 gets none.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    // Takes ids that CreateComputeConstantBuffers wrote to its output array; count covers the
    // array.
    void DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers) override;
    // The caller chooses the id here, while constant buffers get theirs from the device. Both
    // share one id type, so a test that picks ids from 9001 up can collide with the device's own.
    void CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                            uint32_t byteCount) override;
    // The sizes, offsets and bindIndices arrays run parallel to buffers, one element per buffer,
    // and the offsets point into the shared data block. The mask has 32 bits, which limits how
    // many buffers it can flag one by one.
    void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    // Three groups, each with its own count. The three random write arrays share randomWriteCount,
    // so each of them needs an element for every slot, whether the slot holds a buffer or a
    // texture.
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
    void ForwardToOptionalModule(int32_t value, intptr_t argument) override;
    void AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB) override;
    void SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                 int32_t bufferSizeMB) override;
    void SetStereoTarget(int32_t eye) override;
    void SetStereoMode(int32_t mode) override;
    void SetActiveDisplay(int32_t displayIndex) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // This and the release below are the hand-overs that DeviceCalls leaves out. Use DeviceCalls
    // to compare a device driven on one thread with one driven across threads, and recorded to
    // check the hand-overs themselves.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

private:
    // Not const, because the first sight of an address adds it to the map. The order of calls
    // decides the numbers, and C++ leaves the order of evaluating function arguments open, so an
    // entry that names two objects should fetch their texts in separate statements.
    std::string Object(const void* object);
    // Takes the string by value and moves it into the list. Appending at the end is what keeps the
    // entries in call order.
    void Add(std::string entry) { recorded.push_back(std::move(entry)); }
    // Keyed by address alone, so objects of different types share one sequence of numbers. As long
    // as an address stays in the map, a later object placed at that address gets the same number.
    std::unordered_map<const void*, int> m_ObjectNumbers;
    // Counts on across calls: if a first call asks for two buffers of nonzero size they get 9001
    // and 9002, and the next call starts at 9003. Each device has its own counter, so ids match
    // between two devices.
    ComputeBufferID m_NextConstantBuffer = 9001;
};
