#pragma once
// GfxDevice: the one interface through which the engine renders. Cameras, render loops,
// renderers, textures, meshes, shaders, the immediate-mode GUI and the player loop call it;
// nothing above the device talks to a graphics API. Implementations: the threaded client
// (records calls for the render thread), the OpenGL ES device, and the null and recording devices
// of the tests.
//
// The base class keeps the state every device carries: the built-in transform state and shader
// parameter values, render-surface bookkeeping, texture ids, statistics and the default vertex
// streams. It gives default bodies to most operations; pure virtual operations are those every
// direct device implements. The operations stand in their fixed order; devices add theirs after
// the last one.
//
// Thread rules: the global device is called on the main thread; a real device behind the client
// only on the render thread (GfxDeviceSetup.h). Texture and compute-buffer ids may be taken on any
// thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GfxBuffer;
class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class ImageReference;
class ShaderPropertySheet;
class VertexDeclaration;
struct BatchMeshSource;
struct ChannelInfoArray;
struct ComputeKernelDescription;
struct DynamicGeometryJobHeader;
struct GeometryBufferJob;
struct GeometryJobTable;
struct ImmediateModeData;
struct JobFence;
struct ShaderSubProgram;

// The transform-state dirty bits.
enum TransformDirtyFlags : uint32_t
{
    kWorldMatrixDirty = 1,
    kViewMatrixDirty = 2,
    kProjectionMatrixDirty = 4,
};

// Buffer kinds: each device keeps one list of live buffers per kind.
enum GfxBufferKind : int32_t
{
    kGfxBufferVertex = 0,
    kGfxBufferIndex = 1,
    kGfxBufferKindCount = 2,
};

// A device buffer (vertex or index). Back-ends derive their own; the device links every buffer
// it creates into the list of its kind and unlinks it when deleted.
class GfxBuffer
{
public:
    explicit GfxBuffer(GfxBufferKind kind) : m_Kind(kind) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBufferKind GetKind() const { return m_Kind; }
    // The next buffer in its device's list of the kind (null at the end).
    GfxBuffer* GetNextInList() const { return m_Next; }
    // Bytes of device storage the last update gave it.
    uint32_t GetSize() const { return m_Size; }
    void SetSize(uint32_t size) { m_Size = size; }

private:
    friend class GfxDevice;
    GfxBufferKind m_Kind;
    uint32_t m_Size = 0;
    GfxBuffer* m_Previous = nullptr;
    GfxBuffer* m_Next = nullptr;
};

// The argument object of an asynchronous render command (render loops derive their job
// arguments from it). ExecuteAsync points `device` at the device that runs it.
class GfxDeviceAsyncCommandArg : public ThreadSharedObject
{
public:
    GfxDevice* device = nullptr;
    // Releases per-job data once the command has run.
    virtual void ReleaseJobData() {}
};
using GfxAsyncCommandFunction = void (*)(GfxDeviceAsyncCommandArg* argument, const void* userData);

// A compute program created by CreateComputeProgram (back-end defined; null without compute).
using ComputeProgramHandle = uintptr_t;
using ComputeBufferID = int32_t;

// What a render-to-texture set-up reads back for a device's fence.
using GfxCPUFence = uint32_t;

class GfxDevice
{
public:
    GfxDevice();
    // 0, 1
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // ---- Lifetime and thread ownership
    // 2: forgets cached pipeline state; the base clears the back-face flag, the forced cull mode
    // and the immediate-mode current values.
    virtual void InvalidateState();
    // 3, 4: bracket a call into a native plug-in (base: InvalidateState).
    virtual void BeforePluginEvent();
    virtual void AfterPluginEvent();
    // 5
    virtual int GetApiLevel() const { return 0; }
    // 6
    virtual void SetActiveTier(int tier);
    // 7
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }

    // ---- Render state objects
    // 8: flags GfxClearFlags.
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) = 0;
    // 9
    virtual void SetInvertProjectionMatrix(bool enable);
    // 10
    virtual void BlendBarrier() {}
    // 11-14: the device's shared state object for a descriptor.
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) = 0;
    // 15-18
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) = 0;
    // 19
    virtual void SetDisplayListState(int32_t state) { m_DisplayListState = state; }
    // 20, 21
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    // 22-25
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(GfxCullMode mode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // ---- Transforms
    // 26: SetWorldMatrix, then SetWindingInverted(bit 2 of transformType).
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    // 27-31
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);
    virtual void SetViewMatrix(const Matrix4x4f& matrix);
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateViewProjectionMatrix();
    virtual const Matrix4x4f& GetWorldViewMatrix();
    // 32-35
    virtual const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    virtual const Matrix4x4f& GetViewMatrix() const { return m_BuiltinParams.matrices[kBuiltinMatrixView]; }
    virtual const Matrix4x4f& GetProjectionMatrix() const { return m_ProjectionMatrix; }
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const
    {
        return m_BuiltinParams.matrices[kBuiltinMatrixProjection];
    }
    // 36: leaves the matrix alone for OpenGL clip space; otherwise flips y when invertY and maps
    // depth from [-1, 1] to [0, 1] (reversed when the capabilities say so).
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace,
                                                 bool invertY) const;
    // 37
    virtual void SetWindingInverted(bool inverted) = 0;
    // 38-43
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // ---- Textures, programs and shader properties
    // 44
    virtual void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) = 0;
    // 45
    // compareMode: 0 depth comparison (less or equal), 1 none, 2 leave it as it is.
    virtual void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                                  int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                                  int32_t compareMode) = 0;
    // 46, 47
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties)
    {
        SetShaderPropertiesCopied(properties);
    }
    // 48: GpuProgram.h. sourceSize is the size of the program data in bytes; 0 for a
    // zero-terminated text (its length). Binary program data (a Metal program blob) comes with its
    // size.
    virtual GpuProgram* CreateGpuProgram(int32_t programType, const char* source,
                                         struct GpuProgramCreateOutput& output, uint32_t sourceSize = 0);
    // 49: the GPU programs of a pass, one per stage (null when absent), with their parameters and
    // the value streams prepared for them. Only the client implements it; direct devices refuse.
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const parameters[kShaderStageCount],
                                      const uint8_t* const values[kShaderStageCount]) = 0;
    // 50
    virtual bool IsShaderActive(ShaderStage stage) const = 0;
    // 51
    virtual void DestroySubProgram(ShaderSubProgram* subProgram) = 0;
    // 52
    virtual void DestroyGpuProgram(GpuProgram* program);
    // 53
    virtual void UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data) {}

    // ---- Buffers and drawing
    // 54, 55: null in the base.
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    // 56-59
    virtual void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data)
    {
    }
    virtual void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) { return nullptr; }
    virtual void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) {}
    virtual void DeleteBuffer(GfxBuffer* buffer) {}
    // 60
    virtual VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) { return nullptr; }
    // 61: one batch per call; per range one draw call and its primitives and vertices.
    struct VertexStreamSource
    {
        GfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
    };
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                             uint32_t channelMask)
    {
    }
    // 62-66: geometry jobs (GeometryJobs.h). A fence handle names one entry of the device's
    // geometry-job table; EndGeometryJob waits for it and hands its memory back once. The chunk of
    // ScheduleDynamicGeometryJobs comes back filled; a handle of this frame passed in (id not -1)
    // names the chunk, a fresh one gets a new handle.
    uint32_t AllocateGeometryJobFence();
    virtual void ScheduleGeometryJobs(JobFunc jobFunction, const GeometryBufferJob* jobs, int count);
    virtual void ScheduleDynamicGeometryJobs(JobForEachFunc jobFunction, JobFunc cleanupFunction,
                                             void* jobData, DynamicGeometryJobHeader* jobs, int jobCount,
                                             uint32_t fence, uint32_t topology, DynamicVBOChunkHandle& chunk);
    virtual void EndGeometryJob(uint32_t fence);
    virtual void EndAllGeometryJobs();
    // Waits for every fence handed to AddAsyncJobFence and forgets them; with graphics jobs on, the
    // vertex declaration cache is then released (no job reads it any more).
    virtual void SyncAsyncJobs();
    // A job that reads render state until the next SyncAsyncJobs (owning thread only).
    void AddAsyncJobFence(const JobFence& fence);
    // 67-70: device-level dynamic batching: meshes transformed on this thread into one chunk of the
    // dynamic vertex buffer, drawn by EndDynamicBatching. Quads are drawn as triangles.
    virtual void BeginDynamicBatching(const ChannelInfoArray& layout, uint32_t transformChannelMask,
                                      uint32_t stride, VertexDeclaration* declaration, int maxVertices,
                                      int maxIndices, uint32_t topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const BatchMeshSource& mesh, int firstVertex,
                                  int vertexCount, const uint16_t* indices, int indexCount);
    virtual void EndDynamicBatching(uint32_t transformType);
    virtual void AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedCalls)
    {
        m_Stats.Add(GfxDeviceStats::kBatchingCalls, batchedCalls);
    }
    // 71-73: drop one reference of an object shared with render code.
    virtual void ReleaseSharedMeshData(ThreadSharedObject* object);
    virtual void ReleaseSharedTextureData(ThreadSharedObject* object);
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object);
    // 74-77: GPU skinning (nothing in the base). SkinOnGPU skins vertexCount vertices of the source
    // stream (positions, then normals and tangents as channelFlags say: bits 0, 1 and 7) with the
    // skin data (per vertex its weights, then its bone indices) and the pose buffer's bones into the
    // destination; requests may wait until one with flush set.
    virtual GfxBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GfxBuffer* buffer) {}
    virtual void UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) {}
    virtual void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                           GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags,
                           bool flush)
    {
    }

    // ---- Render surfaces
    // 78-80
    virtual RenderSurfaceHandle CreateRenderColorSurface(int32_t textureID, int32_t width, int32_t height,
                                                         int32_t samples, int32_t depth, int32_t dimension,
                                                         int32_t format, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(int32_t textureID, int32_t width, int32_t height,
                                                         int32_t samples, int32_t dimension,
                                                         int32_t depthFormat, uint32_t createFlags);
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    // 81-83
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) {}
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    // 84, 85
    virtual void ResetActiveSurfaceCounters() {}
    virtual void ResetSurfaceCounter(RenderSurfaceHandle surface) {}
    // 86-88
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    // 89, 90: width and height of active colour surface 0.
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    // 91-93
    virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // 94: bytes of the device's surface record.
    virtual size_t GetRenderSurfaceSize(bool isColor) const = 0;
    // 95-100
    virtual RenderSurfaceBase* AllocRenderSurface(bool isColor);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    // 101
    virtual void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID) {}
    // 102
    virtual bool IsRenderTextureSizeSupported(int width, int height) const;
    // 103: flags = (flags AND keepMask) OR setBits.
    virtual void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits,
                                          uint32_t keepMask) = 0;

    // ---- Textures
    // 104, 105: ids from one process-wide counter; the first is 11, none is reused.
    virtual int32_t CreateTextureID();
    virtual void FreeTextureID(int32_t textureID) {}
    // 106, 107: the process-wide texture id map.
    virtual void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture);
    virtual void UnregisterNativeTexture(int32_t textureID);
    // 108-114
    virtual void UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data, uint32_t dataSize,
                                 int32_t width, int32_t height, int32_t format, int32_t mipCount,
                                 uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) = 0;
    virtual void UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                        int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height,
                                        int32_t format, int32_t colorSpace) = 0;
    virtual void UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                   int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                   int32_t colorSpace) = 0;
    virtual void UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                                 int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                 uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(int32_t textureID) = 0;
    virtual void UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize,
                                      int32_t width, int32_t height, int32_t depth, int32_t format,
                                      int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
    {
    }
    virtual void UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                        int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                        uint32_t uploadFlags, int32_t colorSpace)
    {
    }
    // 115-118
    virtual void GenerateMips(RenderSurfaceBase* surface) {}
    virtual void CopyTexture(int32_t source, int32_t destination) {}
    virtual void CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                    int32_t destination, int32_t destinationElement, int32_t destinationMip)
    {
    }
    virtual void CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX,
                                   int32_t sourceY, int32_t width, int32_t height, int32_t destination,
                                   int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                                   int32_t destinationY)
    {
    }
    // 119, 120: the base answers a tile of 1 x 1 and creates nothing.
    struct SparseTileSize
    {
        int32_t width = 1;
        int32_t height = 1;
    };
    virtual SparseTileSize CreateSparseTexture(int32_t textureID, int32_t width, int32_t height,
                                               int32_t format, int32_t mipCount)
    {
        return SparseTileSize();
    }
    virtual void UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                         const uint8_t* data, uint32_t size, int32_t rowPitch)
    {
    }

    // ---- Frames and device state
    // 121
    virtual bool IsFrameAllowed() const = 0;
    // 122
    virtual void ReleaseCachedVertexDeclarations() {}
    // 123, 124: every implementation sets, respectively clears, the inside-frame flag.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // 125, 126
    virtual void PresentFrame() = 0;
    virtual void PresentFrameWithHint(int32_t hint) { PresentFrame(); }
    // 127: passes the frame index to the dynamic vertex buffer.
    virtual void NewDynamicVBOFrame(int32_t frameIndex);
    // 128, 129
    virtual bool IsValidState() const = 0;
    virtual bool HandleInvalidState() { return true; }
    // 130
    virtual void ReservedA() {}
    // 131, 132
    virtual void Flush() {}
    virtual void Finish() = 0;
    // 133-135: only the client has fences.
    virtual GfxCPUFence InsertCPUFence() { return 0; }
    virtual GfxCPUFence GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(GfxCPUFence fence) {}
    // 136, 137
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // ---- Immediate-mode geometry (begin, vertices, end; drawn through the dynamic vertex buffer)
    // 138-145
    virtual void ImmediateShape(float x, float y, float z, float size, int32_t shape);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(int32_t shape, const uint32_t* vertexChannels = nullptr);
    virtual bool ImmediateFlush();

    // ---- Read-back and per-draw state
    // 146: RGBA 8-bit pixels of the bound target, rows bottom first.
    virtual bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) = 0;
    // 147
    virtual bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t destinationX, int32_t destinationY) = 0;
    // 148
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x,
                                       int32_t y, int32_t width, int32_t height) = 0;
    // 149
    virtual void BeforeDrawCall() = 0;
    // 150
    virtual void ReservedB() {}
    // 151
    virtual void OnBackBufferRecreated(uint32_t flags) {}

    // ---- Statistics
    // 152-157
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats() { m_SavedStats.CopyCountersFrom(m_Stats); }
    virtual void RestoreStats() { m_Stats.CopyCountersFrom(m_SavedStats); }
    virtual void SynchronizeStats() {}
    // 158
    virtual void SetGlobalDepthBias(float bias, float slopeBias)
    {
        m_GlobalDepthBias = bias;
        m_GlobalSlopeDepthBias = slopeBias;
    }

    // ---- Debug names
    // 159-163
    virtual void SetTextureName(int32_t textureID, const char* name) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) {}
    virtual void SetBufferName(GfxBuffer* buffer, const char* name) {}
    virtual void SetGpuProgramName(GpuProgram* program, const char* name) {}
    virtual void SetBatchingMode(int32_t mode) {}
    // 164
    virtual void ReloadResources() = 0;
    // 165
    virtual void KickRenderThread() {}

    // ---- Formats and native objects
    // 166, 167
    virtual int32_t GetDefaultRenderTextureFormat() const { return 0; }
    virtual int32_t GetDefaultHDRRenderTextureFormat() const { return 2; }
    // 168-173
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(int32_t textureID) { return 0; }
    virtual intptr_t GetNativeVertexBufferPointer(GfxBuffer* buffer) { return 0; }
    virtual intptr_t GetNativeIndexBufferPointer(GfxBuffer* buffer) { return 0; }
    virtual intptr_t GetNativeComputeBufferPointer(ComputeBufferID id) { return 0; }
    virtual RenderSurfaceBase* GetRealRenderSurface(RenderSurfaceBase* surface) { return surface; }

    // ---- Plug-ins
    // 174: while a global device exists, calls every native plug-in's event callback with the code,
    // each between the real device's plug-in brackets (EngineServices::sendNativePluginDeviceEvent).
    virtual void SendPluginDeviceEvent(int32_t eventCode);
    // 175
    using PluginEventCallback = void (*)(int32_t eventID);
    virtual void IssuePluginEvent(PluginEventCallback callback, int32_t eventID);

    // ---- Compute (nothing in the base)
    // 176, 177
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID id) {}
    // 178-181
    virtual void SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size) {}
    virtual void GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size) {}
    virtual void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value) {}
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                        uint32_t destinationOffset)
    {
    }
    // 182-185: random-write targets 0 to 7.
    virtual void SetRandomWriteTargetTexture(int index, int32_t textureID) {}
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    // 186-188
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, uint32_t size) { return 0; }
    virtual void DestroyComputeProgram(ComputeProgramHandle& program) { program = 0; }
    // Fills the description of the program's kernel (ComputeKernelDescription.h); nothing on a
    // device without compute.
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program,
                                                ComputeKernelDescription* kernelDescription, bool refresh)
    {
    }
    // 189-192
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers);
    virtual void DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers) {}
    virtual void CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags) {}
    virtual void DestroyComputeBuffer(ComputeBufferID id) {}
    // 193-198
    virtual void SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                                    uint32_t byteCount)
    {
    }
    virtual void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                              const uint8_t* data, const uint32_t* sizes,
                                              const uint32_t* offsets, const int32_t* bindIndices)
    {
    }
    virtual void UpdateComputeResources(int textureCount, const int32_t* textureIDs,
                                        const int32_t* textureUnits, int bufferCount,
                                        const ComputeBufferID* buffers, const int32_t* bufferBindings,
                                        int randomWriteCount, const ComputeBufferID* randomWriteBuffers,
                                        const int32_t* randomWriteTextureIDs,
                                        const int32_t* randomWriteIndices)
    {
    }
    virtual void SetComputeProgram(ComputeProgramHandle program) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                        uint32_t groupsZ)
    {
    }
    virtual void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                                uint32_t argumentOffset)
    {
    }

    // ---- Procedural drawing
    // 199-202
    virtual void DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount) {}
    virtual void DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                          uint32_t argumentOffset)
    {
    }
    virtual void DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount,
                                         int instanceCount, int startIndex)
    {
    }
    virtual void DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer,
                                                 ComputeBufferID arguments, uint32_t argumentOffset)
    {
    }

    // ---- Stereo, displays and frame hooks
    // 203-205
    virtual void SetStereoTarget(int32_t eye) {}
    virtual void SetStereoMode(int32_t mode) { m_StereoMode = mode; }
    virtual void ForwardToOptionalModule(int32_t value, intptr_t argument) {}
    // 206-208
    virtual bool IsThreadable() const { return true; }
    virtual int32_t GetDeviceKeyValue() const { return 0; }
    virtual int32_t ReservedC() { return 0; }
    // 209
    virtual void SetActiveDisplay(int32_t displayIndex) {}
    // 210: one time slice of the asynchronous texture upload, on the thread that runs this
    // device's commands (AsyncResourceUpload.h; nothing without its hooks).
    virtual void AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB);
    // 211: steps the upload until the request (an upload request of the hooks' owner) has left the
    // given version, that is until it finished or failed.
    virtual void SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                         int32_t bufferSizeMB);
    // 212, 213: when AdvanceFrameAfterRender answers true the end of a rendered frame advances the
    // dynamic vertex buffer's frame; otherwise the module's frame-start callback does it.
    virtual bool SyncJobsAfterRender() const { return false; }
    virtual bool AdvanceFrameAfterRender() const { return true; }
    // 214
    virtual void CopyBuiltinState(const GfxDevice& other);
    // 215: runs every argument inline on this device after the dependency fence.
    virtual void ExecuteAsync(int count, GfxAsyncCommandFunction function,
                              GfxDeviceAsyncCommandArg** arguments, const void* userData,
                              JobFence* dependency);
    // 216
    virtual DynamicVBO* CreateDynamicVBO() = 0;
    // 217
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;

    // ---- Operations the player loop adds after the fixed order
    // The stencil reference alone, for passes applied without their stencil state object (the
    // current stencil state stays). Nothing in the base.
    virtual void SetStencilReference(int32_t stencilRef) {}
    // Whether the frame that has just ended may be presented at once; false defers the present to
    // the start of the next frame.
    virtual bool CanPresentFrame() const { return true; }
    // The back-end's program for a type CreateGpuProgram accepted for this renderer (null in the
    // base and for sources the back-end cannot build).
    virtual GpuProgram* CreateBackendGpuProgram(int32_t programType, const char* source,
                                                struct GpuProgramCreateOutput& output,
                                                uint32_t sourceSize = 0)
    {
        return nullptr;
    }

    // ---- Non-virtual helpers
    // A shader pass is being applied (GfxDeviceStats::kSetPassCalls).
    void NotePassSet() { m_Stats.Add(GfxDeviceStats::kSetPassCalls, 1); }
    DynamicVBO& GetDynamicVBO();
    void SetRenderTargetsWithState(const RenderTargetSetup& setup);
    RenderSurfaceBase* CreateRenderSurfaceAlias(int32_t textureID, const RenderSurfaceBase* surface);
    // The default vertex stream index (0 or 1): a buffer of at least max(vertexCount, 1) 8-byte
    // elements (its count rounded up to a power of two). Null without buffer support.
    GfxBuffer* GetDefaultVertexStream(int index, int vertexCount, uint32_t& stride);
    void ReleaseImmediateAndDefaultStreams();
    void RegisterBuffer(GfxBuffer* buffer);
    void UnregisterBuffer(GfxBuffer* buffer);
    int GetBufferCount(GfxBufferKind kind) const;
    // The first live buffer of the kind (walk on with GfxBuffer::GetNextInList).
    GfxBuffer* GetFirstBuffer(GfxBufferKind kind) const { return m_BufferLists[kind]; }
    void ReloadResourcesWithFlags(uint32_t flags);

    // ---- State accessors
    int32_t GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    GfxCullMode GetForceCullMode() const { return m_ForceCullMode; }
    int GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    // How render targets are kept: 1 on devices whose targets live in tile memory, so temporaries
    // taken for command buffers make their surfaces on first bind; 0 otherwise.
    int32_t GetRenderTargetMode() const { return m_RenderTargetMode; }
    void SetRenderTargetMode(int32_t mode) { m_RenderTargetMode = mode; }
    int32_t GetDefaultDepthFormat() const { return m_DefaultDepthFormat; }
    uint32_t GetTransformDirtyFlags() const { return m_TransformDirty; }
    int32_t GetDisplayListState() const { return m_DisplayListState; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    int32_t GetStereoMode() const { return m_StereoMode; }
    int32_t GetCurrentCubemapFace() const { return m_CurrentCubemapFace; }
    int32_t GetCurrentMipLevel() const { return m_CurrentMipLevel; }
    int32_t GetCurrentDepthSlice() const { return m_CurrentDepthSlice; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParams; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    ImmediateModeData* GetImmediateModeData() { return m_Immediate; }
    // The empty record the current-surface pointers start at.
    static RenderSurfaceBase* GetPlaceholderSurface();

    // The process-wide texture id counter (tests); the next id handed out is value + 1.
    static int32_t PeekTextureIDCounter();
    // The next id of that counter, for textures made while no device exists.
    static int32_t TakeTextureID();

protected:
    // For implementations: the constant facts of the device.
    void SetRenderer(int32_t renderer) { m_Renderer = renderer; }
    void SetDefaultDepthFormat(int32_t format) { m_DefaultDepthFormat = format; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }

    BuiltinShaderParamValues m_BuiltinParams;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldViewMatrix;
    uint32_t m_TransformDirty = 0;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_ImplementationFlagA = false;
    bool m_ImplementationFlagB = false;
    int32_t m_CurrentCubemapFace = -1;
    int32_t m_CurrentMipLevel = 0;
    int32_t m_CurrentDepthSlice = 0;
    int32_t m_CurrentTargetWord = 0;
    int32_t m_StereoMode = 0;
    GfxBuffer* m_DefaultVertexStreams[2] = {};
    RenderSurfaceBase* m_CurrentSurfaces[6];
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_DisplayListState = 0;
    bool m_InvertProjectionMatrix = false;
    bool m_UserBackfaceMode = false;
    GfxCullMode m_ForceCullMode = kCullUnknown;
    int32_t m_Renderer = kGfxRendererNone;
    int32_t m_MaxBufferedFrames = 1;
    int32_t m_RenderTargetMode = 0;
    int32_t m_DefaultDepthFormat = kDepthFormatNone;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ImmediateModeData* m_Immediate = nullptr;
    std::atomic<DynamicVBO*> m_DynamicVBO{nullptr};
    // Made on first use by the geometry-job and batching operations (owning thread only).
    GeometryJobTable* m_GeometryJobs = nullptr;
    GeometryJobTable& GetGeometryJobs();
    // Destroys the dynamic vertex buffer while the derived device can still delete its buffers
    // (implementations call it from their destructor; the base destructor's own step then finds none).
    void DestroyDynamicVBO();
    GfxBuffer* m_BufferLists[kGfxBufferKindCount] = {};

private:
    void ResetDeviceState();
};
