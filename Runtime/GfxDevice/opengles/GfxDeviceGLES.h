#pragma once
// GfxDeviceGLES: the render device over OpenGL ES (and desktop GL core levels through the same
// code). It always runs directly on the thread that owns the GL context; every GL call goes
// through its GLDispatchGLES, so unchanged GL state costs nothing. Created by
// CreateGfxDeviceGLES from the device creation path (EngineServices::createGfxDeviceBackend).
//
// Render targets go through the FramebufferManagerGLES of the current context (one framebuffer
// object per attachment set, bound lazily before the next draw, clear, copy or readback); render
// surfaces get GL textures or renderbuffers of their own (RenderSurfaceGLES). Textures are
// TextureRecordGLES entries of the process-wide texture table (TextureGLES.h), filled by the upload
// code (TextureUploadGLES.h).
// Vertex and index buffers are DrawBufferGLES objects leasing GL storage from the data buffer pool.
//
// Thread rules: every operation on the thread that owns the master context; Acquire/Release
// ThreadOwnership move the context.
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"

class FramebufferManagerGLES;
class GlslGpuProgramGLES;
// A blend state in GL terms (the descriptor, then per target the GL factors and equations).
struct DeviceBlendStateGLES : DeviceBlendState
{
    struct Target
    {
        GLenum srcColor, dstColor, srcAlpha, dstAlpha, colorOp, alphaOp;
        int equationClass; // bit 0 Min/Max, bit 1 advanced
    };
    Target targets[kMaxColorRenderTargets];
    bool blendingOn = false;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    bool write = true;
    GLenum function = GL_LEQUAL;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    GLStencilStateGLES gl;
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Creates the master context for the level and initialises everything; false when the
    // platform cannot create a context.
    bool Init(int32_t level);

    GLDispatchGLES& Dispatch() { return m_Dispatch; }
    ContextMapGLES* Contexts() { return m_Contexts; }
    int32_t GetContextLevel() const { return m_Level; }
    // The uniform blocks the device fills; uploaded and bound before every draw.
    ConstantBufferSetGLES& ConstantBuffers() { return m_ConstantBuffers; }
    // The bound program must receive the built-in matrices again.
    void MarkBuiltinMatricesDirty()
    {
        m_TransformDirty |= kWorldMatrixDirty | kViewMatrixDirty | kProjectionMatrixDirty;
    }
    // The framebuffer manager of the current context (made on first use).
    FramebufferManagerGLES& Framebuffers();
    // Clears the buffers of the bound framebuffer with full write masks; the state objects' masks
    // come back afterwards.
    void ClearBoundTarget(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
                          int32_t stencilValue);

    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    int GetApiLevel() const override { return m_Level; }
    void Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil) override;
    void BlendBarrier() override;
    const DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& desc) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& desc) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& desc) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& desc) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetStencilReference(int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(GfxCullMode mode) override;
    void SetWireframe(bool wireframe) override {}
    bool GetWireframe() const override { return false; }
    void SetInvertProjectionMatrix(bool enable) override {}
    void SetWindingInverted(bool inverted) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                          int32_t compareMode) override;
    // The sheet's values for the bound program's parameters go to the program.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    // Binds the GLSL program of the pass (one GL program carries every stage), applies its values
    // and keeps its parameters for the built-in matrices of the following draws. A program of
    // another kind unbinds.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const parameters[kShaderStageCount],
                              const uint8_t* const values[kShaderStageCount]) override;
    // True when a GLSL program is bound and the pass gave it for the stage.
    bool IsShaderActive(ShaderStage stage) const override;
    void DestroySubProgram(ShaderSubProgram* subProgram) override {}
    // A destroyed program that is bound is forgotten first.
    void DestroyGpuProgram(GpuProgram* program) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Copies the bound target's depth into the depth surface (a framebuffer blit of equal size).
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    size_t GetRenderSurfaceSize(bool isColor) const override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    // A record freed without its platform destruction leaves the stored-surface set as well.
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask) override {}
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
    void UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize, int32_t width,
                              int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                              uint32_t uploadFlags, int32_t colorSpace) override;
    void UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                uint32_t uploadFlags, int32_t colorSpace) override;
    // The GL name becomes the id's 2D texture; the device never deletes it.
    void RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture) override;
    void UnregisterNativeTexture(int32_t textureID) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(int32_t source, int32_t destination) override;
    void CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip, int32_t destination,
                            int32_t destinationElement, int32_t destinationMip) override;
    void CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX,
                           int32_t sourceY, int32_t width, int32_t height, int32_t destination,
                           int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                           int32_t destinationY) override;
    // Format is a row of the GL format table.
    SparseTileSize CreateSparseTexture(int32_t textureID, int32_t width, int32_t height, int32_t format,
                                       int32_t mipCount) override;
    void UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                 const uint8_t* data, uint32_t size, int32_t rowPitch) override;
    intptr_t GetNativeTexturePointer(int32_t textureID) override;
    void SetTextureName(int32_t textureID, const char* name) override;
    // Debug labels (where the capabilities offer them): a render surface labels its texture, else
    // its renderbuffer; an index or vertex buffer labels the GL buffer it holds; a GLSL program
    // labels its GL program (and keeps the label through a context loss).
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    bool IsFrameAllowed() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() const override;
    bool HandleInvalidState() override;
    void Flush() override;
    void Finish() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destinationX, int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    // Applies the bound target's pending load actions; sets the bound program's built-in matrices
    // whose inputs changed (all of them after a program change): model-view-projection,
    // model-view, object-to-world, world-to-object, the transposed and the inverse-transposed
    // model-view; uploads changed uniform blocks; binds the random-write targets; issues the
    // pending memory barriers.
    void BeforeDrawCall() override;
    void OnBackBufferRecreated(uint32_t flags) override;
    void ReloadResources() override;
    int32_t GetDefaultRenderTextureFormat() const override;
    int32_t GetDefaultHDRRenderTextureFormat() const override;
    int32_t ReservedC() override { return 0; }
    DynamicVBO* CreateDynamicVBO() override;
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                      const void* data) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // A GlslGpuProgramGLES; each uniform block it reads gets the device's constant buffer.
    GpuProgram* CreateBackendGpuProgram(int32_t programType, const char* source,
                                        struct GpuProgramCreateOutput& output,
                                        uint32_t sourceSize = 0) override;
    void UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& channels) override
    {
        return m_VertexDeclarations.GetVertexDeclaration(channels);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // GPU skinning through transform feedback (GPUSkinningGLES.h); no pose buffer unless the
    // capabilities report hasGPUSkinning.
    GfxBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GfxBuffer* buffer) override;
    void UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount) override;
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                   GfxBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channelFlags,
                   bool flush) override;
    // The channels of `channelMask` are the bound program's attributes (consecutive locations in
    // channel order). With base-vertex draws the vertex input is set once; without, again for each
    // range whose base vertex differs from the last one set. Statistics per range: one draw call,
    // its primitives and vertices times its instances; one batch per call.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override;

    // Compute (nothing without compute shaders).
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, uint32_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    // The program's reflection (constant blocks with members, textures, images, storage buffers
    // with their counters) and GL_COMPUTE_WORK_GROUP_SIZE.
    void ResolveComputeProgramResources(ComputeProgramHandle program,
                                        ComputeKernelDescription* kernelDescription, bool refresh) override;
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, ComputeBufferID arguments,
                                        uint32_t argumentOffset) override;
    void DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                  uint32_t argumentOffset) override;
    void DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int startIndex) override;
    void DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer, ComputeBufferID arguments,
                                         uint32_t argumentOffset) override;
    // Parameter: the uniform's location in the program; the setter follows its reflected type.
    void SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                            uint32_t byteCount) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers) override;
    void UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers, uint32_t dirtyMask,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    void SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value) override;
    // Copies the source's counter (4 bytes) into the destination at the byte offset; only a source
    // that has been bound with a counter binding has one to copy.
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    // Binds a compute buffer a program reads at the parameter's binding, with its counter binding
    // and offset; unknown ids are ignored.
    void BindProgramBuffer(ComputeBufferID id, const GpuProgramParameters::BufferParameter& parameter);
    void CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size) override;
    intptr_t GetNativeComputeBufferPointer(ComputeBufferID id) override;
    void UpdateComputeResources(int textureCount, const int32_t* textureIDs, const int32_t* textureUnits,
                                int bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindings, int randomWriteCount,
                                const ComputeBufferID* randomWriteBuffers,
                                const int32_t* randomWriteTextureIDs,
                                const int32_t* randomWriteIndices) override;
    void SetRandomWriteTargetTexture(int index, int32_t textureID) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_HighestRandomWrite != -1; }
    MemoryBarrierTrackerGLES& Barriers() { return m_Barriers; }

private:
    void SetBuiltinMatrices(uint32_t dirty);
    // Every live index and vertex buffer ends its lease outside the pool (DropDataBuffer).
    void DropDrawBufferLeases(bool deleteGLObjects);
    ComputeBufferGLES* FindComputeBuffer(ComputeBufferID id) const;
    // Binds a compute buffer as shader storage (not for binding 0x7FFFFFFF); a written buffer records
    // the next write serial. With a counter binding and offset (both >= 0) its counter moves into
    // the shared counter buffer's slot at the offset, moving the slot's previous owner's counter
    // back out, and the shared buffer is bound at the counter binding.
    void BindComputeBuffer(ComputeBufferGLES& buffer, int binding, int counterBinding, int counterOffset,
                           bool stampUse, bool written);
    // Binds a texture as read-write image at the unit; unknown ids are ignored.
    void BindImageTexture(int unit, int32_t textureID);
    // The random-write targets for a draw: textures as images, buffers as storage buffers of the
    // bound program's random-write entries.
    void BindRandomWriteTargets();
    DataBufferGLES& SharedCounters();
    // Compiles and links a compute shader's source; 0 (logged) when it cannot be used.
    GLuint BuildComputeProgram(const char* source);
    // After the GL context was lost, with the new one current: everything the device keeps makes
    // its GL objects again (programs rebuilt from their sources, buffers new and zero-filled,
    // constant buffers from their CPU copies); textures and render surfaces only forget theirs.
    void RecreateAfterContextLoss();
    // The active-target answers follow the current manager's requested setup.
    void SyncActiveTargets();
    // The bound target's colour surface 0 resolved into a single-sampled surface when it is
    // multisampled; null when it is not. The caller destroys the returned surface.
    RenderSurfaceBase* ResolveBoundColorForReading();
    void ApplyFrontFace();
    void ApplyRasterState(const GfxRasterStateDesc& desc);
    GLuint FindTexture(int32_t textureID) const;
    struct TextureRecordGLES& MakeTextureRecord(int32_t dimension, int32_t textureID);
    void NoteTextureRenamed(int32_t textureID, const struct TextureRecordGLES& record, GLuint previous);

    int32_t m_Level = 0;
    GLDispatchGLES m_Dispatch;
    ContextMapGLES* m_Contexts = nullptr;
    ConstantBufferSetGLES m_ConstantBuffers;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    uintptr_t m_ContextHandle = 0;
    bool m_Initialised = false;
    bool m_SRGBWrite = false;
    bool m_WindingInverted = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled = false;
    const DeviceBlendStateGLES* m_Blend = nullptr;
    // The targets whose factors and equations the current blend state has set (0 with blending off).
    int m_BlendTargetsApplied = 0;
    const DeviceDepthStateGLES* m_Depth = nullptr;
    const DeviceStencilStateGLES* m_Stencil = nullptr;
    int32_t m_StencilRef = 0;
    const DeviceRasterState* m_Raster = nullptr;
    GfxRasterStateDesc m_AppliedRaster;
    bool m_RasterApplied = false;
    const DeviceDepthStateGLES* m_DepthOff = nullptr;
    const DeviceBlendStateGLES* m_DefaultBlend = nullptr;
    std::map<std::vector<uint8_t>, DeviceBlendStateGLES*> m_BlendStates;
    std::map<uint16_t, DeviceDepthStateGLES*> m_DepthStates;
    std::map<std::vector<uint8_t>, DeviceStencilStateGLES*> m_StencilStates;
    std::map<std::vector<uint8_t>, DeviceRasterState*> m_RasterStates;
    TextureUnitsGLES m_TextureUnits;
    // Sparse textures by id: their size, tile size, sparse levels and format row.
    struct SparseTextureGLES
    {
        int32_t width = 0, height = 0, tileWidth = 1, tileHeight = 1, sparseLevels = 0, formatRow = 0;
    };
    std::map<int32_t, SparseTextureGLES> m_SparseTextures;
    std::map<ContextStateGLES*, FramebufferManagerGLES*> m_FramebufferManagers;
    MemoryBarrierTrackerGLES m_Barriers;
    // The bound GLSL program and its parameters (both null when none); bit s set for each stage s
    // the pass gave it for.
    GlslGpuProgramGLES* m_BoundProgram = nullptr;
    const GpuProgramParameters* m_BoundParameters = nullptr;
    uint32_t m_BoundStages = 0;
    dynamic_array<uint8_t> m_PropertyValues{kMemDynamicArray};
    std::map<ComputeBufferID, ComputeBufferGLES*> m_ComputeBuffers;
    std::map<ComputeBufferID, DataBufferGLES*> m_ComputeConstantBuffers;
    // The source of every compute program handle, to build it again after a context loss.
    std::map<GLuint*, EngineString> m_ComputeProgramSources;
    // The render surfaces with GL storage (aliases included), whose names a context loss forgets.
    std::set<RenderSurfaceBase*> m_StoredSurfaces;
    // The live GPU skinning pose buffers.
    std::set<class TransformFeedbackSkinPoseBuffer*> m_PoseBuffers;
    DataBufferGLES* m_SharedCounters = nullptr;
    ComputeBufferGLES* m_CounterOwners[kSharedCounterSlots] = {};
    int32_t m_RandomWriteTextures[kMaxRandomWriteTargets] = {};
    ComputeBufferID m_RandomWriteBuffers[kMaxRandomWriteTargets] = {};
    int m_HighestRandomWrite = -1;
    RenderSurfaceHandle m_ActiveColor[kMaxColorRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int m_ActiveColorCount = 0;
};

// The context level of a renderer code: 17 -> level 12, 8 -> level 1, 11 -> the platform
// context's API lowered by one (API 2 -> level 1 (OpenGL ES 2.0), 3 -> level 2, up to 5 -> level
// 4; any other API -> level 4); any other code -> 0.
int32_t ContextLevelForRendererGLES(int32_t renderer, int32_t platformAPI);
// Freed heap memory the C library keeps for reuse once an OpenGL ES device is made (its trim
// threshold): 64 MiB.
constexpr uint32_t kKeptFreedHeapBytesGLES = 64u << 20;
// A device at the renderer's level (the platform's rendering API for code 11). Null when the
// device cannot initialise. The first call sets the C library's trim threshold to
// kKeptFreedHeapBytesGLES (with the GNU C library), so that the driver's per-draw scratch memory is
// reused from frame to frame instead of being returned to the system and faulted in again.
GfxDevice* CreateGfxDeviceGLES(int32_t renderer);
