/*
 * Implements the parts of a rendering device that need no graphics API, leaving the rest to
 * virtual calls into the derived device. Transform setters store matrices and raise dirty bits,
 * and the world-view product is computed only when it is read. Render-surface calls allocate and
 * fill a generic record, then pass it to the platform hooks, which build or destroy the real
 * object. Id counters, the placeholder surface and the lock for creating the dynamic vertex buffer
 * are shared by all devices in the process; everything else belongs to one device. Teardown order
 * matters: geometry jobs are finished before the memory they may write is released.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include <chrono>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/AsyncResourceUpload.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/Internal/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Ids 1 to 10 never come from the counter: the first id handed out is 11.
std::atomic<int32_t> s_TextureIDCounter{10};
// The first id handed out is 1, which leaves 0 free as the "no buffer" value that
// CreateComputeConstantBuffers writes.
std::atomic<int32_t> s_ComputeBufferIDCounter{0};
// One lock for all devices, held only while GetDynamicVBO creates a buffer.
Mutex s_DynamicVBOMutex;
RenderSurfaceBase s_PlaceholderSurface = {};

// The steady clock does not jump when the wall clock is adjusted. The value has no meaning alone;
// only the difference of two calls does.
double SecondsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

GfxDevice::GfxDevice()
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    // Comes last because it hands *this to the immediate-mode record. The derived part does not
    // exist yet, so a virtual call made from here reaches the base version.
    ResetDeviceState();
}

GfxDevice::~GfxDevice()
{
    // The vertex formats must not hand out this device's declarations any more.
    ForgetVertexDeclarations(this);
    // Jobs may still be writing into mapped buffers or a chunk of the dynamic vertex buffer, so
    // they are waited for before the table and that buffer are deleted. Inside this destructor the
    // call runs the base version, not an override.
    EndAllGeometryJobs();
    SK_DELETE(m_GeometryJobs, kMemGfxDevice);
    m_GeometryJobs = nullptr;
    SK_DELETE(m_DynamicVBO.load(std::memory_order_acquire), kMemGfxDevice);
    m_DynamicVBO.store(nullptr, std::memory_order_relaxed);
    // Every implementation releases the immediate record and the default streams in its own
    // destructor (it owns the buffers); a device that did not leaves them to the base.
    SK_DELETE(m_Immediate, kMemGfxDevice);
    m_Immediate = nullptr;
}

void GfxDevice::ResetDeviceState()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_DisplayListState = 0;
    m_InsideFrame = false;
    m_ImplementationFlagA = false;
    m_ImplementationFlagB = false;
    m_CurrentCubemapFace = -1;
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    // The array has no initializer in the class, so this loop is what keeps the pointers from
    // being indeterminate before the first bind.
    for (RenderSurfaceBase*& surface : m_CurrentSurfaces)
        surface = GetPlaceholderSurface();
    if (m_Immediate == nullptr)
        m_Immediate = SK_NEW(ImmediateModeData, kMemGfxDevice)(*this);
}

RenderSurfaceBase* GfxDevice::GetPlaceholderSurface()
{
    return &s_PlaceholderSurface;
}

int32_t GfxDevice::PeekTextureIDCounter()
{
    return s_TextureIDCounter.load(std::memory_order_acquire);
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    if (m_Immediate != nullptr)
        m_Immediate->ResetCurrentValues();
}

// Goes through the virtual InvalidateState, so a device that overrides only that one still drops
// its cached state on both sides of a plug-in call.
void GfxDevice::BeforePluginEvent()
{
    InvalidateState();
}

void GfxDevice::AfterPluginEvent()
{
    InvalidateState();
}

void GfxDevice::SetActiveTier(int tier)
{
    // The tier is kept in the process-wide capabilities, not in this device.
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // Needed for correctness, not only speed: the code below negates the stored matrix in place,
    // so a second call with the same value would undo the flip.
    if (enable == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = enable;
    m_BuiltinParams.vectors[kBuiltinVectorProjectionParams].x = enable ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParams.matrices[kBuiltinMatrixProjection];
    projection[5] = -projection[5];
    projection[13] = -projection[13];
    // The view-projection product was built from the matrix just changed, so it has to be rebuilt.
    UpdateViewProjectionMatrix();
}

// ---- Transforms

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    // Only the bit of value 4 counts: type 5 gives an inverted winding, type 3 does not.
    SetWindingInverted((transformType & 4u) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    // Only marks the product stale; GetWorldViewMatrix multiplies on demand, so setting many world
    // matrices costs no multiplications.
    m_TransformDirty |= kWorldMatrixDirty;
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirty |= kWorldMatrixDirty | kViewMatrixDirty;
    m_BuiltinParams.matrices[kBuiltinMatrixView] = matrix;
    // A view matrix that cannot be inverted leaves an all-zero inverse rather than the one of the
    // previous view.
    if (!InvertMatrix3DAffine(matrix, m_BuiltinParams.matrices[kBuiltinMatrixInverseView]))
        m_BuiltinParams.matrices[kBuiltinMatrixInverseView].SetZero();
    // Setting a view discards the world matrix, so callers set the view first and the world matrix
    // after it.
    m_WorldMatrix.SetIdentity();
    MultiplyMatrices4x4(m_BuiltinParams.matrices[kBuiltinMatrixProjection],
                        m_BuiltinParams.matrices[kBuiltinMatrixView],
                        m_BuiltinParams.matrices[kBuiltinMatrixViewProjection]);
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Matrix4x4f& projection = m_BuiltinParams.matrices[kBuiltinMatrixProjection];
    projection = matrix;
    // Two forms are kept: this one as the caller gave it, and the built-in parameter, which is
    // converted below to the device's clip space.
    m_ProjectionMatrix = matrix;
    // The conversion is asked of the real device, so its override decides the form even when this
    // object only forwards calls. Without a real device this object converts for itself.
    const GfxDevice* real = GetRealGfxDevice();
    if (real == nullptr)
        real = this;
    real->CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesOpenGLClipSpace,
                                          m_InvertProjectionMatrix);
    // The view-projection product is not rebuilt here. It stays on the old projection until
    // UpdateViewProjectionMatrix or SetViewMatrix runs.
    m_TransformDirty |= kProjectionMatrixDirty;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    MultiplyMatrices4x4(m_BuiltinParams.matrices[kBuiltinMatrixProjection],
                        m_BuiltinParams.matrices[kBuiltinMatrixView],
                        m_BuiltinParams.matrices[kBuiltinMatrixViewProjection]);
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if ((m_TransformDirty & (kWorldMatrixDirty | kViewMatrixDirty)) != 0)
    {
        MultiplyMatrices4x4(m_BuiltinParams.matrices[kBuiltinMatrixView], m_WorldMatrix, m_WorldViewMatrix);
        // The projection bit is left set, as this product does not depend on it. Code that tests
        // the world or view bit must do so before calling this function.
        m_TransformDirty &= ~uint32_t(kWorldMatrixDirty | kViewMatrixDirty);
    }
    return m_WorldViewMatrix;
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace,
                                                bool invertY) const
{
    // Returns before the y flip as well, so invertY has no effect in OpenGL clip space.
    if (usesOpenGLClipSpace)
        return;
    if (invertY)
    {
        // Elements 1, 5, 9 and 13 form the row that yields clip-space y, so negating all four
        // mirrors the image vertically.
        matrix[1] = -matrix[1];
        matrix[5] = -matrix[5];
        matrix[9] = -matrix[9];
        matrix[13] = -matrix[13];
    }
    // The new depth row is z * k + w * 0.5. With k = 0.5, z = -w becomes 0 and z = w becomes w, so
    // depth after the divide runs from 0 to 1. With k = -0.5 the same inputs give w and 0, which
    // is the reversed range.
    const float k = GetGraphicsCaps().usesReverseZ ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
        matrix[4 * column + 2] = matrix[4 * column + 2] * k + matrix[4 * column + 3] * 0.5f;
}

// ---- Programs

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const char* source,
                                        GpuProgramCreateOutput& output, uint32_t sourceSize)
{
    // The leading :: selects the free function. Without it the name would resolve to this method,
    // which would then call itself without end.
    return ::CreateGpuProgram(programType, source, output, sourceSize);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    SK_DELETE(program, kMemShader);
}

// ---- Shared objects

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* object)
{
    // This and the next two functions differ only in the memory label passed along with the
    // object.
    ThreadSharedObject::Release(object, kMemVertexData);
}

void GfxDevice::ReleaseSharedTextureData(ThreadSharedObject* object)
{
    ThreadSharedObject::Release(object, kMemTexture);
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object)
{
    ThreadSharedObject::Release(object, kMemTempJobAlloc);
}

// ---- Render surfaces

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool isColor)
{
    // The size comes from the derived device, whose record may extend the base one. The assertion
    // checks that the base fields fit.
    const size_t size = GetRenderSurfaceSize(isColor);
    SK_ASSERT(size >= sizeof(RenderSurfaceBase));
    void* memory = SK_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    // No constructor runs on the record, so a device's own fields must be valid as zero bytes.
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    // CopyRenderSurfaceDesc reads this field back to choose the record size, so it has to match
    // the kind that was allocated.
    surface->colorSurface = isColor ? 1 : 0;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // Frees raw memory without running a destructor. Whatever the platform attached must be
    // released first, as DestroyRenderSurface does.
    SK_FREE(kMemGfxDevice, surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(int32_t textureID, int32_t width, int32_t height,
                                                        int32_t samples, int32_t depth, int32_t dimension,
                                                        int32_t format, uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    // A platform failure still returns a record. Callers detect it by the flag, not by a null
    // handle, and still have to destroy the surface.
    if (!CreateColorRenderSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(int32_t textureID, int32_t width, int32_t height,
                                                        int32_t samples, int32_t dimension,
                                                        int32_t depthFormat, uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    surface->textureID = textureID;
    surface->width = width;
    surface->height = height;
    // There is no depth parameter here: a 2D array gets two slices and every other dimension gets
    // one.
    surface->depth = dimension == kTexDim2DArray ? 2 : 1;
    surface->samples = samples;
    surface->flags = createFlags;
    surface->dim = dimension;
    surface->backBuffer = 0;
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    // Back-buffer records belong to the device, so the request is ignored and the caller's handle
    // stays set.
    if (surface == nullptr || surface->backBuffer != 0)
        return;
    // Jobs that read render state may still use this surface. The wait goes to the global device,
    // which need not be this one.
    if (GfxDevice* global = GetGfxDevice())
        global->SyncAsyncJobs();
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    // The handle is taken by reference, so clearing it makes a repeated call return at the first
    // test. Other copies of the handle are left dangling.
    surface = nullptr;
}

int GfxDevice::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr && m_BackBufferColor != nullptr)
    {
        // Copies into the device's existing record instead of swapping the pointer, so handles
        // already obtained from GetBackBufferColorSurface remain valid.
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        // Must follow the copy, which overwrites this field too. The mark is what makes
        // DestroyRenderSurface leave the record alone.
        m_BackBufferColor->backBuffer = 1;
    }
    if (depth != nullptr && m_BackBufferDepth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // The size follows the source's kind, so the destination must have been allocated for the same
    // kind. Every field is replaced, including the texture id and the back-buffer mark.
    std::memcpy(destination, source, GetRenderSurfaceSize(source->colorSurface != 0));
}

bool GfxDevice::IsRenderTextureSizeSupported(int width, int height) const
{
    const int maximum = GetGraphicsCaps().maxRenderTextureSize;
    return maximum >= width && maximum >= height;
}

RenderSurfaceBase* GfxDevice::CreateRenderSurfaceAlias(int32_t textureID, const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    RenderSurfaceBase* alias = AllocRenderSurface(surface->colorSurface != 0);
    CopyRenderSurfaceDesc(alias, surface);
    // Set after the copy, which has just brought in the source's texture id.
    alias->textureID = textureID;
    AliasRenderSurfaceTexture(alias, surface->textureID);
    return alias;
}

void GfxDevice::SetRenderTargetsWithState(const RenderTargetSetup& setup)
{
    // Recorded before the virtual call, so an implementation of SetRenderTargets already sees the
    // new face, mip level and slice.
    m_CurrentCubemapFace = setup.cubemapFace;
    m_CurrentMipLevel = setup.mipLevel;
    m_CurrentDepthSlice = setup.depthSlice;
    SetRenderTargets(setup);
}

// ---- Textures

int32_t GfxDevice::CreateTextureID()
{
    return TakeTextureID();
}

int32_t GfxDevice::TakeTextureID()
{
    // fetch_add answers the old value, hence the + 1: with the counter at 10 the caller gets 11.
    // The atomic step gives concurrent callers different ids.
    return s_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture)
{
    if (TextureIdMap* map = TextureIdMap::Get())
        map->Set(textureID, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(int32_t textureID)
{
    if (TextureIdMap* map = TextureIdMap::Get())
        map->Erase(textureID);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::CreateComputeConstantBuffers(int count, const uint32_t* sizes, ComputeBufferID* outBuffers)
{
    for (int i = 0; i < count; ++i)
        outBuffers[i] = 0;
}

// ---- Frames

void GfxDevice::NewDynamicVBOFrame(int32_t frameIndex)
{
    // Creates the dynamic vertex buffer if nothing has used it yet.
    GetDynamicVBO().NewFrame(frameIndex);
}

void GfxDevice::DestroyDynamicVBO()
{
    SK_DELETE(m_DynamicVBO.load(std::memory_order_acquire), kMemGfxDevice);
    m_DynamicVBO.store(nullptr, std::memory_order_release);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the finished
    // object, so the usual path needs no lock.
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo == nullptr)
    {
        Mutex::AutoLock lock(s_DynamicVBOMutex);
        // Another thread may have created the buffer while this one waited for the lock; without
        // the second look a duplicate would replace it.
        vbo = m_DynamicVBO.load(std::memory_order_acquire);
        if (vbo == nullptr)
        {
            vbo = CreateDynamicVBO();
            SK_ASSERT(vbo != nullptr);
            m_DynamicVBO.store(vbo, std::memory_order_release);
        }
    }
    return *vbo;
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.renderTimerRunning = true;
    m_Stats.renderStartTime = SecondsNow();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.renderTimerRunning = false;
    // Adds to the total, so several begin and end pairs in a frame sum up: 0.002 s and 0.003 s
    // give 0.005 s.
    m_Stats.renderTime += SecondsNow() - m_Stats.renderStartTime;
}

// ---- Plug-ins

void GfxDevice::SendPluginDeviceEvent(int32_t eventCode)
{
    void (*send)(int) = GetEngineServices().sendNativePluginDeviceEvent;
    if (send != nullptr && IsGfxDevicePresent())
        send(eventCode);
}

void GfxDevice::IssuePluginEvent(PluginEventCallback callback, int32_t eventID)
{
    // Both brackets run even for a null callback, so the cached state is dropped either way.
    BeforePluginEvent();
    if (callback != nullptr)
        callback(eventID);
    AfterPluginEvent();
}

// ---- Asynchronous texture upload

void GfxDevice::AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    if (const AsyncResourceUploadHooks* hooks = GetEngineServices().asyncResourceUpload)
        hooks->step(*this, timeSliceMs, bufferSizeMB, 0);
}

void GfxDevice::SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                        int32_t bufferSizeMB)
{
    if (const AsyncResourceUploadHooks* hooks = GetEngineServices().asyncResourceUpload)
        hooks->sync(*this, textureID, request, version, bufferSizeMB);
}

// ---- Frame hooks

void GfxDevice::CopyBuiltinState(const GfxDevice& other)
{
    m_WorldMatrix = other.m_WorldMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldViewMatrix = other.m_WorldViewMatrix;
    // The dirty bits travel with the cached world-view matrix; otherwise a stale product could
    // pass for a current one. Statistics, surfaces and buffers stay with their own device.
    m_TransformDirty = other.m_TransformDirty;
    m_BuiltinParams = other.m_BuiltinParams;
    m_InsideFrame = other.m_InsideFrame;
    m_CurrentCubemapFace = other.m_CurrentCubemapFace;
    m_CurrentDepthSlice = other.m_CurrentDepthSlice;
    m_CurrentTargetWord = other.m_CurrentTargetWord;
    m_StereoMode = other.m_StereoMode;
    m_InvertProjectionMatrix = other.m_InvertProjectionMatrix;
    m_UserBackfaceMode = other.m_UserBackfaceMode;
    m_ForceCullMode = other.m_ForceCullMode;
    m_GlobalDepthBias = other.m_GlobalDepthBias;
    m_GlobalSlopeDepthBias = other.m_GlobalSlopeDepthBias;
}

void GfxDevice::ExecuteAsync(int count, GfxAsyncCommandFunction function,
                             GfxDeviceAsyncCommandArg** arguments, const void* userData, JobFence* dependency)
{
    // Commands run on the calling thread, so the dependency has to be complete before the first
    // one starts.
    if (dependency != nullptr && !dependency->IsEmpty())
        SyncFence(*dependency);
    for (int i = 0; i < count; ++i)
    {
        GfxDeviceAsyncCommandArg* argument = arguments[i];
        argument->device = this;
        function(argument, userData);
        // Releases only the per-job data, right after its command; the reference to the argument
        // object itself is not dropped here.
        argument->ReleaseJobData();
    }
}

// ---- Default vertex streams and buffer lists

GfxBuffer* GfxDevice::GetDefaultVertexStream(int index, int vertexCount, uint32_t& stride)
{
    SK_ASSERT(index == 0 || index == 1);
    stride = 8;
    GfxBuffer*& buffer = m_DefaultVertexStreams[index & 1];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    // Zero or negative counts are treated as one vertex, so the buffer always has at least one
    // element to read.
    const uint32_t wanted = uint32_t(vertexCount > 1 ? vertexCount : 1);
    // The buffer only grows. A request for 5 vertices rounds up to 8 elements, or 64 bytes, and
    // later requests for up to 8 reuse it without an upload.
    if (buffer->GetSize() < wanted * 8u)
    {
        uint32_t count = 1;
        while (count < wanted)
            count <<= 1;
        static const uint8_t kElements[2][8] = {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
                                                {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}};
        uint8_t* data = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, size_t(count) * 8));
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(data + size_t(i) * 8, kElements[index & 1], 8);
        UpdateBuffer(buffer, 0, 1, count * 8, data);
        // Freed as soon as UpdateBuffer returns, so an implementation must have copied or consumed
        // the data by then.
        SK_FREE(kMemTempAlloc, data);
    }
    return buffer;
}

void GfxDevice::ReleaseImmediateAndDefaultStreams()
{
    // Has to run while the derived device is still alive: DeleteBuffer is virtual, and from the
    // base destructor it would reach the empty base body.
    SK_DELETE(m_Immediate, kMemGfxDevice);
    m_Immediate = nullptr;
    for (GfxBuffer*& buffer : m_DefaultVertexStreams)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    // Inserts at the head in constant time, so a walk meets the newest buffer first. The buffer
    // must not already be linked, since its links are overwritten.
    GfxBuffer*& head = m_BufferLists[buffer->GetKind()];
    buffer->m_Previous = nullptr;
    buffer->m_Next = head;
    if (head != nullptr)
        head->m_Previous = buffer;
    head = buffer;
}

void GfxDevice::UnregisterBuffer(GfxBuffer* buffer)
{
    GfxBuffer*& head = m_BufferLists[buffer->GetKind()];
    // A buffer without a predecessor is either the head or not linked at all; comparing with the
    // head keeps an unlinked one from disturbing the list.
    if (buffer->m_Previous != nullptr)
        buffer->m_Previous->m_Next = buffer->m_Next;
    else if (head == buffer)
        head = buffer->m_Next;
    if (buffer->m_Next != nullptr)
        buffer->m_Next->m_Previous = buffer->m_Previous;
    // With both links cleared, unregistering the same buffer again changes nothing.
    buffer->m_Previous = nullptr;
    buffer->m_Next = nullptr;
}

int GfxDevice::GetBufferCount(GfxBufferKind kind) const
{
    int count = 0;
    // Counts by walking the whole list, so the cost grows with the number of live buffers.
    for (const GfxBuffer* buffer = m_BufferLists[kind]; buffer != nullptr; buffer = buffer->m_Next)
        ++count;
    return count;
}

void GfxDevice::ReloadResourcesWithFlags(uint32_t flags)
{
    // The bit of value 2 only logs, while 1 or 4 triggers the reload: flags 2 logs and stops,
    // flags 3 logs and then reloads.
    if ((flags & 2u) != 0)
        LogMessage("Cannot reload shaders on this platform", 0, __FILE__, __LINE__, kLogModeLog);
    if ((flags & 5u) != 0)
        ReloadResources();
}
