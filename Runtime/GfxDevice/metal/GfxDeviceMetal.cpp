/*
 * Turns engine calls for drawing, clearing, textures, compute and read-back into Metal commands in
 * the current command buffer. Most state setters store a value and raise a dirty flag;
 * ApplyDrawState finds the pipeline, has BeforeDrawCall open the pass, then sends the dirty state.
 * One command buffer can have one open encoder at a time, so render, compute and blit work end
 * each other's encoders. AcquireNextFrame opens a frame and PresentFrame submits it and acquires
 * the next. Frame stamps compared with the GPU's completed frame decide which buffers may be
 * written again.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/metal/GraphicsCapsMetal.h"
#include "Runtime/GfxDevice/metal/ShaderValuesMetal.h"
#include "Runtime/GfxDevice/metal/TextureFormatsMetal.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Number of the frame being recorded. AcquireNextFrame raises it, and draws use it as the stamp
// for the buffers they read.
std::atomic<int32_t> g_FrameCounter{0};
// The frame stored by the most recent completion handler. A stamp at or below this number counts
// as finished by the GPU; the release store in SubmitFrame pairs with the acquire load in
// GetMetalCompletedFrame.
std::atomic<int32_t> g_CompletedFrame{0};

MetalRenderSurface* AsMetal(RenderSurfaceBase* surface)
{
    // The cast is unchecked: surfaces passed in must have been made by AllocRenderSurface, which
    // constructs a MetalRenderSurface. Null stays null.
    return static_cast<MetalRenderSurface*>(surface);
}
const MetalRenderSurface* AsMetal(const RenderSurfaceBase* surface)
{
    return static_cast<const MetalRenderSurface*>(surface);
}

template <typename T> std::vector<uint8_t> KeyBytes(const T& value)
{
    // The raw bytes become the cache key, so padding and unset fields take part in the comparison.
    // For that reason the pipeline and depth-stencil keys are zeroed with memset before they are
    // filled.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
}

// Engine compare code -> Metal compare function, for stencil (as given) and depth (mirrored,
// because depth is stored reversed).
mtl::CompareFunction StencilCompare(uint8_t code)
{
    // Codes 1 to 7 run from Never to GreaterEqual; 0 and 8 both mean Always, as does a code of 9
    // or more.
    static const mtl::CompareFunction kTable[] = {
        mtl::CompareFunctionAlways,   mtl::CompareFunctionNever,        mtl::CompareFunctionLess,
        mtl::CompareFunctionEqual,    mtl::CompareFunctionLessEqual,    mtl::CompareFunctionGreater,
        mtl::CompareFunctionNotEqual, mtl::CompareFunctionGreaterEqual, mtl::CompareFunctionAlways};
    return code < 9 ? kTable[code] : mtl::CompareFunctionAlways;
}
mtl::CompareFunction DepthCompare(uint8_t code)
{
    // Less and Greater change places, and so do LessEqual and GreaterEqual; the other entries
    // match the stencil table. Code 4, less or equal, becomes GreaterEqual, because a nearer point
    // has the larger stored depth.
    static const mtl::CompareFunction kTable[] = {
        mtl::CompareFunctionAlways,   mtl::CompareFunctionNever,        mtl::CompareFunctionGreater,
        mtl::CompareFunctionEqual,    mtl::CompareFunctionGreaterEqual, mtl::CompareFunctionLess,
        mtl::CompareFunctionNotEqual, mtl::CompareFunctionLessEqual,    mtl::CompareFunctionAlways};
    return code < 9 ? kTable[code] : mtl::CompareFunctionAlways;
}
mtl::StencilOperation StencilOp(uint8_t code)
{
    // The codes 0 to 7 are cast unchanged, so the engine's numbering has to stay the same as
    // Metal's; ClearWithQuad relies on 2 being Replace. A larger code keeps the stencil value.
    return code < 8 ? static_cast<mtl::StencilOperation>(code) : mtl::StencilOperationKeep;
}
mtl::PrimitiveType PrimitiveFor(uint32_t topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return mtl::PrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return mtl::PrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return mtl::PrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return mtl::PrimitiveTypePoint;
    // Triangle lists and unknown topologies both end up here.
    default:
        return mtl::PrimitiveTypeTriangle;
    }
}
// The attribute format of a channel: 32-bit floats of 1 to 4, half floats of 2 to 4, a colour of
// four normalised bytes, unsigned bytes of 2 to 4; anything else has none.
mtl::VertexFormat VertexFormatFor(const ChannelInfo& channel)
{
    const int dimension = channel.dimension;
    switch (channel.format)
    {
    // The cast counts upwards from the one-component format, which works because Metal numbers the
    // four widths consecutively: dimension 3 gives Float + 2, that is Float3. The half and byte
    // cases count from their two-component format in the same way.
    case 0:
        return dimension >= 1 && dimension <= 4
                   ? static_cast<mtl::VertexFormat>(mtl::VertexFormatFloat + dimension - 1)
                   : mtl::VertexFormatInvalid;
    case 1:
        return dimension >= 2 && dimension <= 4
                   ? static_cast<mtl::VertexFormat>(mtl::VertexFormatHalf2 + dimension - 2)
                   : mtl::VertexFormatInvalid;
    // The dimension is not looked at here: a colour channel is read as four bytes whatever it
    // says.
    case 2:
        return mtl::VertexFormatUChar4Normalized;
    case 3:
        return dimension >= 2 && dimension <= 4
                   ? static_cast<mtl::VertexFormat>(mtl::VertexFormatUChar2 + dimension - 2)
                   : mtl::VertexFormatInvalid;
    default:
        return mtl::VertexFormatInvalid;
    }
}

// Attachment level and slice of a surface for the active set-up.
void PlaceAttachment(mtl::RenderPassAttachmentDescriptor& attachment, const RenderSurfaceBase& surface,
                     const RenderTargetSetup& setup)
{
    // The texture must already be set, because its level count bounds the requested level: level 9
    // of a texture with 5 levels becomes level 4. Without a texture one level is assumed, which
    // gives level 0.
    int32_t levels = attachment.texture ? int32_t(attachment.texture->mipmapLevelCount()) : 1;
    attachment.level = uint32_t(std::clamp(setup.mipLevel, 0, std::max(0, levels - 1)));
    attachment.slice = 0;
    attachment.depthPlane = 0;
    switch (surface.dim)
    {
    // A volume selects its layer through depthPlane, an array through slice; Metal treats the two
    // as different fields. Negative slices become 0.
    case kTexDim3D:
        attachment.depthPlane = uint32_t(std::max(0, setup.depthSlice));
        break;
    case kTexDim2DArray:
        attachment.slice = uint32_t(std::max(0, setup.depthSlice));
        break;
    // A face of -1, which AcquireNextFrame uses for targets that are no cube, becomes face 0.
    case kTexDimCube:
        attachment.slice = uint32_t(std::clamp(setup.cubemapFace, 0, 5));
        break;
    default:
        break;
    }
}

mtl::LoadAction LoadFor(uint8_t setupAction)
{
    // Any value other than 1 and 2 loads, so the 0 that BeginRenderPass writes back after opening
    // a pass means that earlier contents are kept.
    return setupAction == 2   ? mtl::LoadActionDontCare
           : setupAction == 1 ? mtl::LoadActionClear
                              : mtl::LoadActionLoad;
}

// The vertex function indexes buffer 0 by vertex id, so its pipeline needs no vertex descriptor.
// ClearVertex must match the float[4][8] array in ClearWithQuad: position, then colour, 32 bytes
// per vertex.
const char kClearShaderSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct ClearVertex { float4 position [[attribute(0)]]; float4 color [[attribute(1)]]; };\n"
    "struct ClearOut { float4 position [[position]]; float4 color; };\n"
    "vertex ClearOut mtlClearVertexShader(const device ClearVertex* v [[buffer(0)]], uint id [[vertex_id]])\n"
    "{ ClearOut o; o.position = v[id].position; o.color = v[id].color; return o; }\n"
    "fragment float4 mtlClearFragmentShader(ClearOut i [[stage_in]]) { return i.color; }\n";

// Each vertex is a single float4 with the clip position in xy and the texture coordinate in zw.
// Unlike the clear shader it uses stage_in, so FinalBlit must describe attribute 0 with a stride
// of 16 bytes.
const char kFinalBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct BlitIn { float4 v [[attribute(0)]]; };\n"
    "struct BlitOut { float4 position [[position]]; float2 uv; };\n"
    "vertex BlitOut vprog(BlitIn i [[stage_in]]) { BlitOut o; o.position = float4(i.v.xy, 0, 1); o.uv = "
    "i.v.zw; "
    "return o; }\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment half4 fshader(BlitOut i [[stage_in]], texture2d<half> t [[texture(0)]]) "
    "{ return t.sample(blitSampler, i.uv); }\n";

// ---- Buffers

// A vertex or index buffer: up to four Metal copies, each stamped with the frame that last drew
// from it. A write never goes into a copy the GPU may still read: it moves to a free copy (or a
// new one) first. A streamed buffer (usage 2, the dynamic vertex buffer's) is filled front to back
// within a frame and never rewritten behind a draw: only a write at its start moves to a free copy
// (without the old contents, which no later draw reads); writes further on go in place.
class GfxBufferMetal : public GfxBuffer
{
public:
    static constexpr int kMaxCopies = 4;
    static constexpr int32_t kUsageStream = 2;
    explicit GfxBufferMetal(GfxBufferKind kind) : GfxBuffer(kind) {}

    // The copy draws read.
    mtl::BufferPtr buffer;
    // The usage of the last update.
    int32_t usage = 0;
    // Called for every draw that reads the buffer.
    void MarkUsed(int32_t frame) { m_Frames[m_Current] = frame; }
    // Makes a copy of the given length that the GPU has finished with the current one; keep
    // carries the old contents over.
    void PrepareWrite(mtl::Device& device, uint32_t length, bool keep)
    {
        // Leaves buffer pointing at a copy the CPU may write. The caller has to fetch contents()
        // afterwards, since the current copy may have changed.
        const int32_t completed = GetMetalCompletedFrame();
        // The length has to match exactly: an update of another size moves to another copy even
        // when the current one is idle.
        if (buffer && buffer->length() == length && m_Frames[m_Current] <= completed)
            return;
        int chosen = -1;
        // The search starts behind the current copy and reaches the current one last: with
        // m_Current at 2 the order is 3, 0, 1, 2.
        for (int i = 1; i <= kMaxCopies && chosen < 0; ++i)
        {
            const int candidate = (m_Current + i) % kMaxCopies;
            if (m_Copies[candidate] && m_Copies[candidate]->length() == length &&
                m_Frames[candidate] <= completed)
                chosen = candidate;
        }
        if (chosen < 0)
        {
            // No free copy: the oldest slot gets a new buffer (whoever still reads the old one
            // keeps it alive).
            chosen = (m_Current + 1) % kMaxCopies;
            // An empty slot wins over a filled one, so the four slots fill up before a buffer is
            // replaced. Once they are full, the slot with the lowest frame stamp is chosen, which
            // can be the current one.
            for (int i = 0; i < kMaxCopies; ++i)
                if (!m_Copies[i] || m_Frames[i] < m_Frames[chosen])
                    chosen = i;
            m_Copies[chosen] = device.newBufferWithLength(length);
        }
        // buffer still refers to the old copy at this point, even if its own slot has just been
        // given a new one. Switching buffer before the copy would lose the old contents. The
        // smaller length bounds the copy when the size has changed.
        if (keep && buffer)
            std::memcpy(m_Copies[chosen]->contents(), buffer->contents(), std::min(length, buffer->length()));
        // A stamp of 0 is never above the completed frame, so the copy counts as free until
        // MarkUsed stamps it. Several writes before the next draw therefore stay in one copy.
        m_Frames[chosen] = 0;
        m_Current = chosen;
        buffer = m_Copies[chosen];
    }
    int CopyCount() const
    {
        int count = 0;
        for (const mtl::BufferPtr& copy : m_Copies)
            count += copy ? 1 : 0;
        return count;
    }

private:
    // After PrepareWrite, buffer and m_Copies[m_Current] refer to the same Metal buffer. m_Frames
    // runs parallel to this array and holds the frame that last drew from each copy.
    mtl::BufferPtr m_Copies[kMaxCopies];
    int32_t m_Frames[kMaxCopies] = {};
    int m_Current = 0;
};

} // namespace

namespace
{
// Relaxed ordering is enough for this flag: it publishes no other data and only switches extra
// console output when programs and pipelines are made.
std::atomic<bool> g_MetalDebugLogging{false};
} // namespace

void SetMetalDebugLogging(bool enabled)
{
    g_MetalDebugLogging.store(enabled, std::memory_order_relaxed);
}

bool IsMetalDebugLogging()
{
    return g_MetalDebugLogging.load(std::memory_order_relaxed);
}

int32_t GetMetalFrameCounter()
{
    return g_FrameCounter.load(std::memory_order_acquire);
}
int32_t GetMetalCompletedFrame()
{
    return g_CompletedFrame.load(std::memory_order_acquire);
}

// ---- The pipeline key

struct GfxDeviceMetal::PipelineKey
{
    // Programs, declaration and blend state enter the key by address. Interned blend states give
    // equal descriptions equal addresses; for programs, DestroyGpuProgram has to remove the
    // entries before an address can be reused.
    const GpuProgram* vertexProgram;
    const GpuProgram* fragmentProgram;
    const VertexDeclaration* declaration;
    const DeviceBlendState* blend;
    uint32_t channelMask;
    // One byte per stream, filled by ApplyDrawState with the stride capped at 255.
    // GetRenderPipeline reads 0 as a stream without a layout.
    uint8_t strides[4];
    uint32_t colorFormats[8];
    uint32_t depthFormat, stencilFormat, sampleCount;
    // stencilPresent and defaultAttributes are 0 or 1. zero stays as the memset leaves it and
    // completes the group of four bytes.
    uint8_t depthWrite, stencilPresent, defaultAttributes, zero;
    int32_t firstVertexBufferIndex;
};

// ---- Construction

GfxDeviceMetal::GfxDeviceMetal(mtl::DevicePtr device) : m_Device(std::move(device))
{
    SetRenderer(kGfxRendererMetal);
    m_MaxBufferedFrames = 4;
    SetDefaultDepthFormat(kDepthFormat24Stencil);
    // Signalled four times before the first frame, the same number as m_MaxBufferedFrames.
    // SubmitFrame takes one signal per submission and the GPU's completion handler gives it back.
    m_FrameSemaphore->Signal(4);
    // The ring allocates nothing without a device, so this has to happen before AcquireNextFrame
    // starts the ring's first frame.
    m_ConstantRing.SetDevice(m_Device.get());
    // The two back-buffer surfaces live as long as the device, but have no textures yet:
    // AcquireNextFrame puts the display's textures into them for each frame.
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferColor->backBuffer = 1;
    m_BackBufferColor->dim = kTexDim2D;
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferDepth->backBuffer = 1;
    m_BackBufferDepth->dim = kTexDim2D;
    std::memset(m_BoundTextures, 0, sizeof(m_BoundTextures));
    InvalidateState();
    ResetFrameStats();
    // One float4 of ones serves the vertex channels that a draw asks for and its declaration
    // lacks. The pipeline reads it with a layout that does not advance, so every vertex gets the
    // same value.
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributes = m_Device->newBufferWithBytes(ones, sizeof(ones));
    m_DefaultAttributes->label = "DefaultVertexAttributes";
    NotifyGfxDeviceEvent(m_Device.get(), kGfxRendererMetal, kGfxDeviceEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    NotifyGfxDeviceEvent(nullptr, kGfxRendererMetal, kGfxDeviceEventShutdown);
    // Metal requires an encoder to be ended before it is released, so both kinds are closed before
    // the command buffer is dropped. The buffer is not committed, so what it had recorded does not
    // run.
    EndRenderPass();
    if (m_ComputeEncoder)
        m_ComputeEncoder->endEncoding();
    m_CommandBuffer.reset();
    // The dynamic vertex buffer deletes its buffers through this device.
    DestroyDynamicVBO();
    ReleaseImmediateAndDefaultStreams();
    delete m_ClearVertex;
    delete m_ClearFragment;
    // The maps own the interned states. The pointers handed out by the Create...State methods stay
    // valid until here, and callers must not delete them.
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

GfxDevice* CreateGfxDeviceMetal()
{
    InitializeMetalRendering();
    int32_t width = 0, height = 0;
    GetMetalScreenSize(width, height);
    ConsolePrintf("Init: screen size %ux%u\n", unsigned(width), unsigned(height));
    mtl::DevicePtr device = GetMetalDevice();
    if (!device)
        return nullptr;
    // The capabilities are filled before the device is built, because AcquireNextFrame already
    // reads them.
    InitializeMetalCaps(GetGraphicsCaps(), *device);
    GfxDeviceMetal* metal = SK_NEW(GfxDeviceMetal, kMemGfxDevice)(device);
    // Opens the first frame. Later frames are opened at the end of PresentFrame, so outside that
    // call a frame is already acquired.
    metal->AcquireNextFrame();
    return metal;
}

// ---- State

void GfxDeviceMetal::InvalidateState()
{
    // Needed whenever a new encoder starts or foreign state was sent to it: a Metal encoder begins
    // without the earlier settings. The chosen raster, depth and stencil states are not cleared
    // here, just the record of what was sent. The reference of -1 makes the next SetStencilState
    // with a reference of 0 or more count as a change.
    GfxDevice::InvalidateState();
    m_RasterDirty = m_DepthStencilDirty = m_TexturesDirty = true;
    m_LastPipeline.reset();
    m_LastDepthStencil.reset();
    m_StencilRef = -1;
}

void GfxDeviceMetal::SetActiveTier(int tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_TransformDirty |= kProjectionMatrixDirty;
    // The front-face winding depends on this flag, and so does the order of the stencil faces on
    // systems before 8.1, so both groups of state are sent again.
    m_RasterDirty = m_DepthStencilDirty = true;
}

template <typename Map, typename State, typename Desc> static const State* Intern(Map& map, const Desc& desc)
{
    // Returns one shared object per distinct description. The setters and the pipeline key can
    // then compare states by pointer instead of by content. The map keeps each state until the
    // device is destroyed.
    std::vector<uint8_t> key = KeyBytes(desc);
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    State* state = new State();
    state->desc = desc;
    map.emplace(std::move(key), state);
    return state;
}

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendStateDesc& desc)
{
    return Intern<decltype(m_BlendStates), DeviceBlendState>(m_BlendStates, desc);
}
const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthStateDesc& desc)
{
    return Intern<decltype(m_DepthStates), DeviceDepthState>(m_DepthStates, desc);
}
const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilStateDesc& desc)
{
    return Intern<decltype(m_StencilStates), DeviceStencilState>(m_StencilStates, desc);
}
const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterStateDesc& desc)
{
    return Intern<decltype(m_RasterStates), DeviceRasterState>(m_RasterStates, desc);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Comparing pointers is enough, since equal descriptions are interned to the same state. The
    // dirty flag delays the Metal call until the next draw, so several changes in between cost one
    // update.
    if (state != m_Raster)
    {
        m_Raster = state;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_Depth)
    {
        m_Depth = state;
        m_DepthStencilDirty = true;
    }
}
void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    // The reference value is not part of the interned state, so it is compared separately: the
    // same state with another reference must be sent again.
    if (state != m_Stencil || stencilRef != m_StencilRef)
    {
        m_Stencil = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}
void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable != m_UserBackfaceMode)
    {
        m_UserBackfaceMode = enable;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetForceCullMode(GfxCullMode mode)
{
    if (mode != m_ForceCullMode)
    {
        m_ForceCullMode = mode;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetWireframe(bool wireframe)
{
    if (wireframe != m_Wireframe)
    {
        m_Wireframe = wireframe;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetWindingInverted(bool inverted)
{
    if (inverted != m_WindingInverted)
    {
        m_WindingInverted = inverted;
        m_RasterDirty = true;
    }
}
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    // The global bias is added to the raster state's own bias when that state is sent, so a change
    // here makes the raster state dirty. The old value is not compared.
    m_RasterDirty = true;
}

// ---- Viewport and scissor

RectInt GfxDeviceMetal::FlipForBackBuffer(const RectInt& rect) const
{
    // The first colour target alone decides. Off-screen targets keep the caller's rectangle; the
    // back buffer needs the flip because the engine counts rows from the bottom and Metal from the
    // top.
    const RenderSurfaceBase* color = m_Active.colorCount > 0 ? m_Active.color[0] : nullptr;
    if (color == nullptr || color->backBuffer == 0)
        return rect;
    return FlipRectY(rect, color->height);
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    // Without an open pass nothing is sent and nothing is lost: BeginRenderPass calls this as soon
    // as its encoder exists.
    if (!m_PassOpen || !m_RenderEncoder)
        return;
    m_RenderEncoder->setViewport({double(m_Viewport.x), double(m_Viewport.y), double(m_Viewport.width),
                                  double(m_Viewport.height), 0.0, 1.0});
    // Metal takes unsigned values here. A negative number would turn into a huge one in the cast,
    // so it is raised to 0 first.
    m_RenderEncoder->setScissorRect({uint32_t(std::max(0, m_Scissor.x)), uint32_t(std::max(0, m_Scissor.y)),
                                     uint32_t(std::max(0, m_Scissor.width)),
                                     uint32_t(std::max(0, m_Scissor.height))});
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // Two versions are kept: the rectangle as the caller gave it, and the one for Metal, which is
    // flipped when the back buffer is the target.
    m_CallerViewport = rect;
    m_Viewport = FlipForBackBuffer(rect);
    if (m_PassOpen && m_RenderEncoder)
        m_RenderEncoder->setViewport({double(m_Viewport.x), double(m_Viewport.y), double(m_Viewport.width),
                                      double(m_Viewport.height), 0.0, 1.0});
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_CallerScissor = rect;
    m_Scissor = FlipForBackBuffer(rect);
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color = m_Active.colorCount > 0 ? m_Active.color[0] : nullptr;
    RectInt whole;
    // Metal has no switch for the scissor test, so turning it off means a rectangle that covers
    // the whole first colour target. Such a rectangle is the same either way up and needs no flip.
    if (color != nullptr)
    {
        whole.width = color->width;
        whole.height = color->height;
    }
    m_CallerScissor = m_Scissor = whole;
    ApplyViewportAndScissor();
}

// ---- Frames

void GfxDeviceMetal::EnsureCommandBuffer()
{
    // The queue is asked for on each call; if the display has none at the moment, the last known
    // one stays in use.
    if (mtl::CommandQueuePtr queue = GetMainDisplayCommandQueue())
        m_Queue = queue;
    // A command buffer that is already being recorded is kept. Without a queue m_CommandBuffer
    // stays null, which callers have to test for.
    if (!m_CommandBuffer && m_Queue)
    {
        m_CommandBuffer = m_Queue->commandBuffer();
        // Enqueuing fixes the buffer's place in the queue's execution order now, although it is
        // committed much later.
        m_CommandBuffer->enqueue();
        m_CommandBuffer->label = "frame " + std::to_string(GetMetalFrameCounter());
    }
}

void GfxDeviceMetal::AcquireNextFrame()
{
    // fetch_add returns the old value, hence the + 1: the first frame is number 1. That leaves 0
    // free as the stamp of a buffer copy that no draw has used since it was written.
    int32_t frame = g_FrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    EnsureCommandBuffer();
    MetalRenderSurface* color = AsMetal(m_BackBufferColor);
    MetalRenderSurface* depth = AsMetal(m_BackBufferDepth);
    // The drawable's texture changes from frame to frame, so the surfaces must not keep the
    // previous one. Without a drawable the sizes below become 0.
    color->texture = GetMainDisplayDrawable();
    depth->texture = GetMainDisplayDepthTexture();
    depth->stencil = GetMainDisplayStencilTexture();
    depth->depthFormat = kDepthFormat24Stencil;
    for (MetalRenderSurface* surface : {color, depth})
    {
        surface->width = surface->texture ? int32_t(surface->texture->width()) : 0;
        surface->height = surface->texture ? int32_t(surface->texture->height()) : 0;
        surface->depth = 1;
        surface->samples = 1;
        surface->dim = kTexDim2D;
        surface->backBuffer = 1;
        // Where the GPU resolves depth, a resolve mark left from the previous frame is dropped
        // here.
        if (GetGraphicsCaps().depthResolveSupported)
            surface->metalFlags &= ~kMetalResolvePending;
    }
    // Load action 1 means clear, so the new frame does not show what the drawable's memory held
    // before.
    color->loadAction = 1;
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    // The surfaces' actions apply once: they move into the set-up and are then reset to 0, which
    // means load and store for later passes.
    setup.colorLoadAction[0] = color->loadAction;
    setup.colorStoreAction[0] = color->storeAction;
    setup.depthLoadAction = depth->loadAction;
    setup.depthStoreAction = depth->storeAction;
    color->loadAction = color->storeAction = depth->loadAction = depth->storeAction = 0;
    m_CurrentCubemapFace = setup.cubemapFace;
    m_CurrentMipLevel = setup.mipLevel;
    m_CurrentDepthSlice = setup.depthSlice;
    // The frame's first set-up always takes effect: its load actions start the frame.
    SetRenderTargetsInternal(setup);
    m_ConstantRing.StartFrame(frame, GetMetalCompletedFrame());
}

void GfxDeviceMetal::BeginFrame()
{
    int32_t frame = GetMetalFrameCounter();
    // BeginFrame may run more than once for a frame number. The platform's start call is made the
    // first time; the inside-frame flag and the command buffer are seen to on every call.
    if (m_LastBeginFrame != frame)
    {
        MetalStartFrameRendering();
        m_LastBeginFrame = frame;
    }
    SetInsideFrame(true);
    EnsureCommandBuffer();
}

void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
}

void GfxDeviceMetal::PresentFrame()
{
    // The encoder has to be closed before the command buffer can be committed further down.
    EndRenderPass();
    MetalPresentRecord record;
    record.drawCalls = m_Stats.counters[GfxDeviceStats::kDrawCalls];
    record.batches = m_Stats.counters[GfxDeviceStats::kBatches];
    record.primitives = m_Stats.counters[GfxDeviceStats::kPrimitives];
    record.vertices = m_Stats.counters[GfxDeviceStats::kVertices];
    MetalPresentCallback(record);
    InvalidateState();
    MetalEndFrameRendering();
    // presentDrawable is a request recorded with the command buffer, so it must come before the
    // commit in SubmitFrame.
    if (m_CommandBuffer)
        m_CommandBuffer->presentDrawable(GetMainDisplayDrawable());
    SubmitFrame();
    // The frame number goes up here, after the submission, so the completion handler is tied to
    // the frame that was just recorded.
    AcquireNextFrame();
}

void GfxDeviceMetal::SubmitFrame()
{
    m_ConstantRing.EndFrame(GetMetalCompletedFrame());
    // Blocks while too many frames are in flight. From here each path has to return the signal:
    // the early exit does so at once, the normal path through the completion handler. A missing
    // signal would stall a later frame.
    m_FrameSemaphore->WaitForSignal();
    if (!m_CommandBuffer)
    {
        m_FrameSemaphore->Signal(1);
        return;
    }
    // An encoder that is still open would make the commit invalid. The render encoder was already
    // ended by PresentFrame.
    EndComputeEncoder();
    int32_t frame = GetMetalFrameCounter();
    // The handler runs later and on a thread of Metal's choosing, perhaps after this device is
    // gone. It therefore holds the semaphore by shared pointer and the frame by value, and does
    // not touch the device.
    std::shared_ptr<CappedSemaphore> semaphore = m_FrameSemaphore;
    m_CommandBuffer->addCompletedHandler(
        [frame, semaphore](mtl::CommandBuffer&)
        {
            // The number is stored before the signal, so a thread woken by the signal already sees
            // this frame as completed.
            g_CompletedFrame.store(frame, std::memory_order_release);
            semaphore->Signal(1);
        });
    // The member is emptied before the commit, so that the next EnsureCommandBuffer makes a new
    // buffer: nothing can be recorded into a committed one.
    mtl::CommandBufferPtr buffer = std::move(m_CommandBuffer);
    m_CommandBuffer.reset();
    buffer->commit();
}

// ---- Render passes and targets

void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const float color[4], float clearDepth,
                                     int32_t clearStencil)
{
    if (!m_CommandBuffer)
        EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    // A command buffer allows one open encoder at a time, so compute work is closed before the
    // render encoder is made.
    EndComputeEncoder();
    const GraphicsCaps& caps = GetGraphicsCaps();
    mtl::RenderPassDescriptor pass;
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        MetalRenderSurface* surface = AsMetal(m_Active.color[i]);
        // A slot without a surface or texture leaves its attachment empty; the following slots
        // keep their index.
        if (surface == nullptr || !surface->texture)
            continue;
        mtl::RenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[i];
        attachment.texture = surface->texture;
        // A multisampled surface with a single-sample twin is used in one of two ways. With a
        // resolve pending, the pass draws straight into the twin. Otherwise it draws into the
        // multisampled texture and the twin receives the resolved image when the pass ends.
        // ApplyDrawState picks the pipeline's sample count by the same flag.
        if (surface->samples > 1 && surface->resolve)
        {
            if (surface->metalFlags & kMetalResolvePending)
                attachment.texture = surface->resolve;
            else
                attachment.resolveTexture = surface->resolve;
        }
        // Follows the choice of texture above, because the level is clamped to that texture's
        // level count.
        PlaceAttachment(attachment, *surface, m_Active);
        attachment.clearColor = {color[0], color[1], color[2], color[3]};
        // A clear asked for by the caller wins over the set-up's load action.
        attachment.loadAction =
            (clearFlags & kGfxClearColor) ? mtl::LoadActionClear : LoadFor(m_Active.colorLoadAction[i]);
        // A resolve needs its own store action; the set-up's store action is used when there is
        // nothing to resolve.
        if (attachment.resolveTexture)
            attachment.storeAction = mtl::StoreActionMultisampleResolve;
        else
            attachment.storeAction =
                m_Active.colorStoreAction[i] == 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore;
    }
    if (MetalRenderSurface* depth = AsMetal(m_Active.depth))
    {
        bool pending = (depth->metalFlags & kMetalResolvePending) != 0;
        // A multisampled depth surface that gets its resolve mark after it was created has no twin
        // yet, so one is made here on first use. A stored format of 0 stands for the device's
        // default, which decides whether a stencil twin is needed too.
        if (depth->samples > 1 && pending && !depth->resolveDepth && depth->texture)
        {
            int32_t format = depth->depthFormat != 0 ? depth->depthFormat : GetDefaultDepthFormat();
            // Starting from the existing texture's descriptor keeps the size and usage; sample
            // count, type and pixel format are then replaced.
            mtl::TextureDescriptor d = depth->texture->descriptor();
            d.sampleCount = 1;
            d.textureType = mtl::TextureType2D;
            d.pixelFormat = mtl::PixelFormatDepth32Float;
            depth->resolveDepth = m_Device->newTextureWithDescriptor(d);
            if (format == kDepthFormat24Stencil)
            {
                d.pixelFormat = mtl::PixelFormatStencil8;
                depth->resolveStencil = m_Device->newTextureWithDescriptor(d);
            }
        }
        // Multisampled depth is not kept after the pass, as 1 selects the don't-care store. Where
        // the GPU can resolve depth, the helper below replaces that with a resolve.
        if (depth->samples > 1)
            m_Active.depthStoreAction = 1;
        // Depth and stencil share these load, store and resolve rules and differ in their textures
        // and clear flag. Without a twin the original texture is used even when a resolve is
        // pending.
        auto fill = [&](mtl::RenderPassAttachmentDescriptor& attachment, const mtl::TexturePtr& texture,
                        const mtl::TexturePtr& resolve, bool clear)
        {
            attachment.texture = pending && resolve ? resolve : texture;
            PlaceAttachment(attachment, *depth, m_Active);
            attachment.loadAction = clear ? mtl::LoadActionClear : LoadFor(m_Active.depthLoadAction);
            attachment.storeAction =
                m_Active.depthStoreAction == 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore;
            if (resolve && !pending && caps.depthResolveSupported)
            {
                attachment.storeAction = mtl::StoreActionMultisampleResolve;
                attachment.resolveTexture = resolve;
            }
        };
        if (depth->texture)
        {
            fill(pass.depthAttachment, depth->texture, depth->resolveDepth,
                 (clearFlags & kGfxClearDepth) != 0);
            pass.depthAttachment.clearDepth = clearDepth;
        }
        if (depth->stencil)
        {
            fill(pass.stencilAttachment, depth->stencil, depth->resolveStencil,
                 (clearFlags & kGfxClearStencil) != 0);
            // The stencil buffer has eight bits, so a clear value of 256 becomes 0 and -1 becomes
            // 255.
            pass.stencilAttachment.clearStencil = uint32_t(clearStencil) & 0xFF;
        }
    }
    m_RenderEncoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    // Whatever the pass's load actions were, a pass that is reopened later in the frame (after a
    // blit or a read-back) keeps what this one rendered.
    std::memset(m_Active.colorLoadAction, 0, sizeof(m_Active.colorLoadAction));
    // Together with the reset of the colour actions this makes clears and discards apply once per
    // set-up.
    m_Active.depthLoadAction = 0;
    // The new encoder has none of the earlier state, so the next draw must send its pipeline,
    // depth-stencil and raster state again.
    InvalidateState();
    // Set before the call below, which returns early while no pass is open.
    m_PassOpen = true;
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::EnsureRenderPass()
{
    if (m_PassOpen)
        return;
    // No clear flags are passed, so these values matter when the set-up's own load action is a
    // clear. Colour then becomes transparent black and stored depth 0, the far end of the reversed
    // range.
    const float black[4] = {0, 0, 0, 0};
    BeginRenderPass(0, black, 0.0f, 0);
}

void GfxDeviceMetal::EndRenderPass()
{
    // With no open pass the active set-up is left alone; the reset to the back buffer below
    // happens just for a pass that really ends.
    if (!m_PassOpen)
        return;
    if (m_RenderEncoder)
        m_RenderEncoder->endEncoding();
    m_RenderEncoder.reset();
    // Surfaces with both bits of 0x82 set get their smaller mip levels rebuilt from what was just
    // drawn. This needs a blit encoder, which can start only after the render encoder has ended.
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        MetalRenderSurface* surface = AsMetal(m_Active.color[i]);
        if (surface != nullptr && surface->texture && (surface->flags & 0x82) == 0x82 && m_CommandBuffer)
        {
            mtl::BlitCommandEncoderPtr blit = m_CommandBuffer->blitCommandEncoder();
            blit->generateMipmapsForTexture(surface->texture);
            blit->endEncoding();
        }
    }
    // Must follow the loop above, which still reads the old targets. A caller that wants to go on
    // drawing off-screen has to set its targets again.
    ResetActiveToBackBuffer();
    m_PassOpen = false;
}

void GfxDeviceMetal::ResetActiveToBackBuffer()
{
    // The load and store actions are those of a fresh RenderTargetSetup, and viewport and scissor
    // return to the whole back buffer.
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    m_Active = setup;
    RectInt whole;
    whole.width = m_BackBufferColor->width;
    whole.height = m_BackBufferColor->height;
    m_Viewport = m_Scissor = m_CallerViewport = m_CallerScissor = whole;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_Active.color[index] : nullptr;
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Surfaces, level, face and slice decide whether the targets are the same; load and store
    // actions are not compared. Setting the active targets again returns here and leaves the open
    // pass running.
    bool same = std::equal(std::begin(setup.color), std::end(setup.color), std::begin(m_Active.color)) &&
                setup.depth == m_Active.depth && setup.colorCount == m_Active.colorCount &&
                setup.mipLevel == m_Active.mipLevel && setup.cubemapFace == m_Active.cubemapFace &&
                setup.depthSlice == m_Active.depthSlice;
    if (same)
        return;
    m_Stats.Add(GfxDeviceStats::kRenderTargetSwitches, 1);
    InvalidateState();
    SetRenderTargetsInternal(setup);
}

void GfxDeviceMetal::SetRenderTargetsInternal(const RenderTargetSetup& setup)
{
    if (GetGraphicsCaps().multisampleResolvedByStore)
    {
        // A multisampled surface that leaves the set-up loses its resolve mark, so its next pass
        // renders into the multisampled texture again. A surface that stays in the same slot keeps
        // the mark.
        auto leave = [](RenderSurfaceBase* surface, bool kept)
        {
            if (surface != nullptr && surface->samples > 1 && !kept)
                AsMetal(surface)->metalFlags &= ~kMetalResolvePending;
        };
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
            leave(m_Active.color[i], setup.color[i] == m_Active.color[i]);
        leave(m_Active.depth, setup.depth == m_Active.depth);
    }
    // Comes before the assignment for two reasons: it needs the old targets to finish their mip
    // levels, and it sets m_Active back to the back buffer, which would overwrite the new set-up.
    EndRenderPass();
    m_Active = setup;
    m_PassOpen = false;
    // The first colour target gives the size; a set-up without one, such as a depth-only pass,
    // uses the depth surface.
    const RenderSurfaceBase* sized =
        setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    RectInt rect;
    if (sized != nullptr)
    {
        // Viewport and scissor cover the chosen mip level: a width of 256 at level 3 gives 32.
        // Shifting a 32-bit value by 32 or more is undefined in C++, so such levels give 0.
        int32_t shift = std::max(0, setup.mipLevel);
        rect.width = shift >= 32 ? 0 : std::max(0, sized->width) >> shift;
        rect.height = shift >= 32 ? 0 : std::max(0, sized->height) >> shift;
    }
    m_Viewport = m_Scissor = m_CallerViewport = m_CallerScissor = rect;
}

// ---- Clears

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    // Depth is stored reversed: a clear to the far value 1 becomes 0, and one to the near value 0
    // becomes 1.
    const float storedDepth = 1.0f - depth;
    // Before a pass has started the clear becomes the pass's load action and needs no draw. Metal
    // cannot clear inside a running pass, so there a quad is drawn instead.
    if (!m_PassOpen)
    {
        BeginRenderPass(clearFlags, color, storedDepth, stencil);
        return;
    }
    ClearWithQuad(clearFlags, color, storedDepth, stencil);
}

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const float color[4], float storedDepth,
                                   int32_t stencil)
{
    // The clear programs are compiled the first time a clear falls into an open pass and then live
    // until the destructor. If the source does not compile, the clear is left out and the next
    // call tries again.
    if (m_ClearVertex == nullptr)
    {
        std::string error;
        mtl::LibraryPtr library =
            m_Device->newLibraryWithSource(kClearShaderSource, mtl::CompileOptions(), &error);
        if (!library)
            return;
        m_ClearVertex = new GpuProgramMetal(library, library->newFunctionWithName("mtlClearVertexShader"),
                                            kGpuProgramMetalVertex);
        m_ClearVertex->name = "Hidden/InternalClearMetal";
        // Matches buffer(0) in the clear shader and index 0 in the setVertexBytes call below.
        m_ClearVertex->firstVertexBufferIndex = 0;
        m_ClearFragment = new GpuProgramMetal(library, library->newFunctionWithName("mtlClearFragmentShader"),
                                              kGpuProgramMetalFragment);
        m_ClearFragment->name = "Hidden/InternalClearMetal";
    }
    // Save what the quad replaces.
    GpuProgram* savedPrograms[kShaderStageCount];
    const GpuProgramParameters* savedParameters[kShaderStageCount];
    std::copy(std::begin(m_Programs), std::end(m_Programs), savedPrograms);
    std::copy(std::begin(m_Parameters), std::end(m_Parameters), savedParameters);
    const DeviceBlendState* savedBlend = m_Blend;
    const DeviceRasterState* savedRaster = m_Raster;
    const DeviceDepthState* savedDepth = m_Depth;
    const DeviceStencilState* savedStencil = m_Stencil;
    int32_t savedStencilRef = m_StencilRef;

    std::fill(std::begin(m_Programs), std::end(m_Programs), nullptr);
    // With null parameters BeforeDrawCall writes no matrices and binds no constant buffers for the
    // quad, so the current ring block stays as it is.
    std::fill(std::begin(m_Parameters), std::end(m_Parameters), nullptr);
    m_Programs[kShaderStageVertex] = m_ClearVertex;
    m_Programs[kShaderStageFragment] = m_ClearFragment;

    GfxBlendStateDesc blend;
    for (GfxBlendTarget& target : blend.targets)
        target = GfxBlendTarget();
    // A mask of 15 writes all four colour channels and 0 writes none, so clearing just depth or
    // stencil leaves the colour target unchanged.
    blend.targets[0].writeMask = (clearFlags & kGfxClearColor) ? 15 : 0;
    GfxDepthStateDesc depth;
    // Code 8 is Always in both compare tables, so the quad is not rejected by depth already in the
    // buffer. The write flag alone decides whether depth changes.
    depth.depthFunc = 8;
    depth.depthWrite = (clearFlags & kGfxClearDepth) ? 1 : 0;
    GfxStencilStateDesc stencilDesc;
    stencilDesc.frontFunc = stencilDesc.backFunc = 8;
    if (clearFlags & kGfxClearStencil)
    {
        // Replace writes the reference value: the stencil gets the value asked for.
        stencilDesc.enabled = 1;
        stencilDesc.frontPass = stencilDesc.backPass = 2;
    }
    GfxRasterStateDesc raster;
    raster.cullMode = kCullOff;
    // The blend state is assigned directly and needs no dirty flag: each draw puts m_Blend into
    // its pipeline key.
    m_Blend = CreateBlendState(blend);
    SetDepthState(CreateDepthState(depth));
    SetStencilState(CreateStencilState(stencilDesc), (clearFlags & kGfxClearStencil) ? (stencil & 0xFF) : 0);
    SetRasterState(CreateRasterState(raster));
    // Marked dirty even if the setters found nothing new, so that this draw sends its states in
    // any case.
    m_DepthStencilDirty = m_RasterDirty = true;

    bool usesDefaults = false;
    int32_t firstIndex = 0;
    // There is no declaration, stream or channel mask, because the shader fetches its vertices
    // itself. Both output values are unused.
    if (ApplyDrawState(nullptr, nullptr, 0, 0, usesDefaults, firstIndex) && m_RenderEncoder)
    {
        // A full-target quad in clip space at the stored depth, with the clear colour.
        const float z = storedDepth;
        // The corners are in triangle-strip order. With w at 1 and a viewport depth range of 0 to
        // 1, z reaches the depth buffer unchanged.
        const float vertices[4][8] = {{-1, -1, z, 1, color[0], color[1], color[2], color[3]},
                                      {-1, 1, z, 1, color[0], color[1], color[2], color[3]},
                                      {1, -1, z, 1, color[0], color[1], color[2], color[3]},
                                      {1, 1, z, 1, color[0], color[1], color[2], color[3]}};
        m_RenderEncoder->setVertexBytes(vertices, sizeof(vertices), 0);
        m_RenderEncoder->drawPrimitives(mtl::PrimitiveTypeTriangleStrip, 0, 4, 1);
    }

    std::copy(std::begin(savedPrograms), std::end(savedPrograms), m_Programs);
    std::copy(std::begin(savedParameters), std::end(savedParameters), m_Parameters);
    m_Blend = savedBlend;
    m_Raster = savedRaster;
    m_Depth = savedDepth;
    m_Stencil = savedStencil;
    // The encoder still holds the quad's states, so the restored ones have to be sent again by the
    // next draw.
    InvalidateState();
    // Comes last, because InvalidateState sets the reference to -1.
    m_StencilRef = savedStencilRef;
}

// ---- Draw state

bool GfxDeviceMetal::ApplyDrawState(const VertexDeclaration* declaration, const VertexStreamSource* streams,
                                    int streamCount, uint32_t channelMask, bool& usesDefaultAttributes,
                                    int32_t& firstBufferIndex)
{
    // Brings the encoder to the state one draw needs and returns false if the draw has to be
    // skipped. The two output arguments tell the caller where to bind its vertex streams and
    // whether the default attributes are needed.
    const MetalRenderSurface* depthSurface = AsMetal(m_Active.depth);
    // A depth surface whose creation failed is treated as absent, so neither the pipeline nor the
    // depth state refers to it.
    bool noStorage = depthSurface != nullptr && (depthSurface->flags & kSurfaceCreateFailed) != 0;
    bool hasDepth = depthSurface != nullptr && !noStorage && depthSurface->texture &&
                    depthSurface->texture->pixelFormat() != mtl::PixelFormatInvalid;
    bool hasStencil = depthSurface != nullptr && !noStorage && depthSurface->stencil;

    PipelineKey key;
    // The key is compared byte by byte. Without this, padding and unused slots would hold
    // leftovers, and equal draws would miss the cache.
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[kShaderStageVertex];
    key.fragmentProgram = m_Programs[kShaderStageFragment];
    key.declaration = declaration;
    key.blend = m_Blend;
    key.channelMask = channelMask;
    for (int i = 0; i < 4 && i < streamCount; ++i)
        key.strides[i] = uint8_t(std::min<uint32_t>(streams[i].stride, 255));
    // A slot without a texture keeps format 0, which GetRenderPipeline passes on as no attachment.
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        const MetalRenderSurface* color = AsMetal(m_Active.color[i]);
        if (color != nullptr && color->texture)
            key.colorFormats[i] = color->texture->pixelFormat();
    }
    const MetalRenderSurface* color0 = AsMetal(m_Active.colorCount > 0 ? m_Active.color[0] : nullptr);
    // With a resolve pending the pass renders into the single-sample twin, and the pipeline's
    // sample count must agree with its attachments.
    key.sampleCount = color0 == nullptr || (color0->metalFlags & kMetalResolvePending)
                          ? 1u
                          : uint32_t(std::max(1, color0->samples));
    key.depthFormat = hasDepth ? uint32_t(depthSurface->texture->pixelFormat()) : 0u;
    key.stencilFormat = hasStencil ? uint32_t(depthSurface->stencil->pixelFormat()) : 0u;
    key.depthWrite = hasDepth && m_Depth != nullptr ? m_Depth->desc.depthWrite : 0;
    key.stencilPresent = hasStencil ? 1 : 0;
    // A requested channel counts as missing when there is no declaration or when its dimension is
    // 0. One missing channel is enough to require the default attribute buffer.
    for (int channel = 0; channel < 8; ++channel)
        if ((channelMask >> channel) & 1)
            if (declaration == nullptr || declaration->GetLayout().channels[channel].dimension == 0)
                key.defaultAttributes = 1;
    const GpuProgramMetal* vertexProgram =
        static_cast<const GpuProgramMetal*>(m_Programs[kShaderStageVertex]);
    // Buffers below this index are left to the vertex program's constant buffers; the vertex
    // streams follow from here on.
    key.firstVertexBufferIndex = vertexProgram != nullptr ? vertexProgram->firstVertexBufferIndex : 1;
    usesDefaultAttributes = key.defaultAttributes != 0;
    firstBufferIndex = key.firstVertexBufferIndex;

    mtl::RenderPipelineStatePtr pipeline = GetRenderPipeline(key);
    // May open a new pass, and that clears m_LastPipeline and raises the dirty flags. The
    // comparisons below therefore have to come after this call, or a new encoder would draw
    // without its state.
    BeforeDrawCall();
    // Metal cannot draw without a pipeline: a draw whose pipeline failed to build is skipped.
    if (!m_RenderEncoder || !pipeline)
        return false;
    if (pipeline != m_LastPipeline)
    {
        m_RenderEncoder->setRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        // Zeroed for the same reason as the pipeline key: the struct's bytes are the cache key.
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depth = m_Depth;
        dsKey.stencil = m_Stencil;
        dsKey.invertProjection = m_InvertProjectionMatrix ? 1 : 0;
        dsKey.hasDepth = hasDepth ? 1 : 0;
        dsKey.hasStencil = hasStencil ? 1 : 0;
        mtl::DepthStencilStatePtr state = GetDepthStencilState(dsKey);
        // Without a depth texture the state is not sent, and the remembered one is dropped.
        if (hasDepth)
        {
            m_RenderEncoder->setDepthStencilState(state);
            m_LastDepthStencil = state;
        }
        else
            m_LastDepthStencil.reset();
        m_RenderEncoder->setStencilReferenceValue(uint32_t(m_StencilRef) & 0xFF);
    }
    // While no raster state has been chosen the flag stays set, so the first state that arrives is
    // still sent.
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        // A forced cull mode overrides the raster state's own until it is set back to
        // kCullUnknown.
        int32_t cull = m_ForceCullMode != kCullUnknown ? m_ForceCullMode : m_Raster->desc.cullMode;
        m_RenderEncoder->setCullMode(cull == kCullFront  ? mtl::CullModeFront
                                     : cull == kCullBack ? mtl::CullModeBack
                                                         : mtl::CullModeNone);
        // Each of the three flags turns the winding round, so two of them cancel out. With all
        // three false the inner comparison is true, which differs from the false projection flag,
        // and the front stays clockwise; inverting only the projection makes it counter-clockwise.
        bool counterClockwise =
            cull != kCullOff && ((m_WindingInverted == m_UserBackfaceMode) == m_InvertProjectionMatrix);
        m_RenderEncoder->setFrontFacingWinding(counterClockwise ? 1 : 0);
        // Both biases change sign because depth is reversed: pushing a surface away from the
        // viewer means lowering its stored value.
        m_RenderEncoder->setDepthBias(-(float(m_Raster->desc.depthBias) + m_GlobalDepthBias),
                                      -(m_GlobalSlopeDepthBias + m_Raster->desc.slopeScaledDepthBias), 0.0f);
        m_RenderEncoder->setTriangleFillMode(m_Wireframe ? 1 : 0);
    }
    // A new encoder has no textures, so the remembered ones are bound again for the stages from 1
    // upwards. The values -1 and 0 mark units without a texture.
    if (m_TexturesDirty)
    {
        for (int stage = 1; stage < kShaderStageCount; ++stage)
            for (int unit = 0; unit < 32; ++unit)
                if (m_BoundTextures[stage][unit] != -1 && m_BoundTextures[stage][unit] != 0)
                    BindTexture(stage, unit, m_BoundTextures[stage][unit]);
        m_TexturesDirty = false;
    }
    return true;
}

mtl::RenderPipelineStatePtr GfxDeviceMetal::GetRenderPipeline(const PipelineKey& key)
{
    // The key holds all the inputs except the colour slot count, which is taken from m_Active. The
    // set-up that filled the key must therefore still be active.
    std::vector<uint8_t> bytes = KeyBytes(key);
    auto found = m_PipelineCache.find(bytes);
    if (found != m_PipelineCache.end())
        return found->second;
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.depthFormat);
    descriptor.stencilAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.stencilFormat);
    descriptor.sampleCount = key.sampleCount;
    // Alpha to coverage turns alpha into a sample mask, so bit 2 of the blend flags is looked at
    // for multisampled targets only.
    if (key.sampleCount > 1 && key.blend != nullptr)
        descriptor.alphaToCoverageEnabled = (key.blend->desc.flags & 2) != 0;
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        mtl::RenderPipelineColorAttachmentDescriptor& color = descriptor.colorAttachments[i];
        color.pixelFormat = static_cast<mtl::PixelFormat>(key.colorFormats[i]);
        if (key.blend == nullptr || key.colorFormats[i] == 0)
            continue;
        // Bit 1 of the flags gives each colour target its own blend entry; without it target 0's
        // entry serves them all.
        const GfxBlendTarget& entry = key.blend->desc.targets[(key.blend->desc.flags & 1) ? i : 0];
        // Source factor one, destination factor zero and operation 0 (add) write the source as it
        // is. With the full write mask blending can then be switched off without changing the
        // picture.
        bool opaque = entry.srcBlend == 1 && entry.dstBlend == 0 && entry.srcBlendAlpha == 1 &&
                      entry.dstBlendAlpha == 0 && entry.blendOp == 0 && entry.blendOpAlpha == 0 &&
                      entry.writeMask == 15;
        color.blendingEnabled = !opaque;
        color.writeMask = entry.writeMask;
        if (color.blendingEnabled)
        {
            // Factors and operations are handed on as numbers, so the engine's values must be the
            // same as Metal's.
            color.sourceRGBBlendFactor = entry.srcBlend;
            color.destinationRGBBlendFactor = entry.dstBlend;
            color.sourceAlphaBlendFactor = entry.srcBlendAlpha;
            color.destinationAlphaBlendFactor = entry.dstBlendAlpha;
            color.rgbBlendOperation = entry.blendOp;
            color.alphaBlendOperation = entry.blendOpAlpha;
        }
    }
    const GpuProgramMetal* vertex = static_cast<const GpuProgramMetal*>(key.vertexProgram);
    const GpuProgramMetal* fragment = static_cast<const GpuProgramMetal*>(key.fragmentProgram);
    if (vertex != nullptr)
        descriptor.vertexFunction = vertex->GetFunction();
    if (fragment != nullptr)
    {
        descriptor.fragmentFunction = fragment->GetFunction();
        descriptor.label = fragment->name;
    }
    if (IsMetalDebugLogging())
        ConsolePrintf("pipeline vertex: %p '%s', fragment: %p '%s'\n", static_cast<const void*>(vertex),
                      vertex != nullptr ? vertex->name.c_str() : "", static_cast<const void*>(fragment),
                      fragment != nullptr ? fragment->name.c_str() : "");
    // Four entries for the vertex streams and a fifth, index 4, for the default attribute buffer.
    bool streamUsed[5] = {};
    // A float4 at offset 0 of stream 4. Missing channels are pointed at it and so read the ones in
    // m_DefaultAttributes.
    static const ChannelInfo kDefaultChannel = {4, 0, 0, 4};
    for (int channel = 0; channel < 8; ++channel)
    {
        if (!((key.channelMask >> channel) & 1))
            continue;
        ChannelInfo info =
            key.declaration != nullptr ? key.declaration->GetLayout().channels[channel] : ChannelInfo();
        if (info.dimension == 0)
            info = kDefaultChannel;
        // The vertex program decides which attribute a channel feeds. A negative number means that
        // the program does not read it, and Metal's attribute indices end at 30.
        int32_t attribute = vertex != nullptr ? vertex->channelAttributes[channel] : channel;
        if (attribute < 0 || attribute >= 31)
            continue;
        mtl::VertexAttributeDescriptor& a = descriptor.vertexDescriptor.attributes[attribute];
        a.format = VertexFormatFor(info);
        a.offset = info.offset;
        // With a first index of 1, stream 2 is read from buffer 3. DrawBuffers binds the streams
        // by the same sum, so the two must change together.
        a.bufferIndex = uint32_t(key.firstVertexBufferIndex + std::min<int>(info.stream, 4));
        streamUsed[std::min<int>(info.stream, 4)] = true;
    }
    // A layout is written for streams that some attribute reads. Values 1 and 1 advance the stream
    // by one stride per vertex.
    for (int stream = 0; stream < 4; ++stream)
        if (streamUsed[stream] && key.strides[stream] != 0 && key.firstVertexBufferIndex + stream < 31)
            descriptor.vertexDescriptor.layouts[key.firstVertexBufferIndex + stream] = {key.strides[stream],
                                                                                        1, 1};
    // Step function 0 with rate 0 is Metal's constant step: all vertices read the same 16 bytes.
    if (streamUsed[4] && key.firstVertexBufferIndex + 4 < 31)
        descriptor.vertexDescriptor.layouts[key.firstVertexBufferIndex + 4] = {16, 0, 0};
    std::string error;
    mtl::RenderPipelineStatePtr state = m_Device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (!state)
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
    // A null state is stored as well. A pipeline that failed to build is thus reported once and
    // not compiled again at every draw that asks for it.
    m_PipelineCache.emplace(std::move(bytes), state);
    return state;
}

mtl::DepthStencilStatePtr GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    std::vector<uint8_t> bytes = KeyBytes(key);
    auto found = m_DepthStencilCache.find(bytes);
    if (found != m_DepthStencilCache.end())
        return found->second;
    mtl::DepthStencilDescriptor descriptor;
    // A null depth state leaves the descriptor's defaults in place.
    if (key.depth != nullptr)
    {
        descriptor.depthCompareFunction = DepthCompare(key.depth->desc.depthFunc);
        // Depth writes need both the state's wish and a depth texture in the pass.
        descriptor.depthWriteEnabled = key.depth->desc.depthWrite != 0 && key.hasDepth;
    }
    if (key.stencil != nullptr && key.hasStencil && key.stencil->desc.enabled)
    {
        const GfxStencilStateDesc& s = key.stencil->desc;
        descriptor.stencilEnabled = true;
        // Builds one face. Both faces share the read and write masks and differ in compare
        // function and operations.
        auto face = [&](uint8_t func, uint8_t pass, uint8_t fail, uint8_t zfail)
        {
            mtl::StencilDescriptor d;
            d.stencilCompareFunction = StencilCompare(func);
            d.depthStencilPassOperation = StencilOp(pass);
            d.stencilFailureOperation = StencilOp(fail);
            d.depthFailureOperation = StencilOp(zfail);
            d.readMask = s.readMask;
            d.writeMask = s.writeMask;
            return d;
        };
        // A compare code of 0 leaves that face at the descriptor's default; the same holds for the
        // back face.
        if (s.frontFunc != 0)
            descriptor.frontFaceStencil = face(s.frontFunc, s.frontPass, s.frontFail, s.frontZFail);
        if (s.backFunc != 0)
            descriptor.backFaceStencil = face(s.backFunc, s.backPass, s.backFail, s.backZFail);
        // Systems before 8.1 see the faces of an inverted projection the other way round.
        if (key.invertProjection && !IsMetalSystemVersionAtLeast8_1())
            std::swap(descriptor.frontFaceStencil, descriptor.backFaceStencil);
    }
    // The number is the cache's size before the new entry, so the first state is labelled 0.
    descriptor.label = "DepthState_#" + std::to_string(m_DepthStencilCache.size());
    mtl::DepthStencilStatePtr state = m_Device->newDepthStencilStateWithDescriptor(descriptor);
    m_DepthStencilCache.emplace(std::move(bytes), state);
    return state;
}

void GfxDeviceMetal::BeforeDrawCall()
{
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    // Comes before anything is bound, since the encoder may not exist until now. If it still does
    // not, ApplyDrawState sees that and skips the draw.
    EnsureRenderPass();
    if (!m_RenderEncoder)
        return;
    // The mapped memory is null while the ring has no buffer; the matrix loop then copies nothing.
    uint8_t* contents = m_ConstantRing.GetCurrentBuffer()
                            ? static_cast<uint8_t*>(m_ConstantRing.GetCurrentBuffer()->contents())
                            : nullptr;
    // Every draw writes the per-object matrices its programs read into its own block and binds its
    // stages' constant buffers where that block holds them.
    for (int stage = 1; stage <= 2; ++stage)
    {
        const GpuProgramParameters* parameters = m_Parameters[stage];
        if (m_Programs[stage] == nullptr || parameters == nullptr)
            continue;
        const auto& buffers = parameters->GetConstantBuffers();
        for (size_t i = 0; i < buffers.size() && i < size_t(ConstantRingMetal::kBindIndices); ++i)
        {
            const GpuProgramParameters::ConstantBuffer& buffer = *buffers[i];
            // The offset was laid out by SetShadersThreadable under the same stage and position in
            // the list.
            const uint32_t offset = m_ConstantRing.GetOffset(stage, int(i));
            for (int which = 0; which < kBuiltinPerObjectMatrixCount && contents != nullptr; ++which)
            {
                const GpuProgramParameters::BuiltinMatrixBinding& binding =
                    parameters->GetBuiltinMatrix(which);
                // The record names its buffer as name id | size << 16.
                const uint32_t names = uint32_t(buffer.nameID & 0xFFFF) | uint32_t(buffer.size) << 16;
                // Name id 5 with size 256 gives 5 | 256 << 16 = 0x01000005. A matrix is skipped if
                // the program does not use it, if it belongs to another buffer, or if it would
                // reach past the buffer's end: a 64-byte matrix in a 128-byte buffer fits up to
                // index 64.
                if (binding.bindingIndex < 0 || binding.constantBufferInfo != names ||
                    uint64_t(binding.bindingIndex) + sizeof(Matrix4x4f) > uint64_t(std::max(0, buffer.size)))
                    continue;
                Matrix4x4f value;
                // Computed for each draw, because the world matrix can change between draws that
                // keep the same programs and block.
                ComputeBuiltinPerObjectMatrix(which, GetDeviceProjectionMatrix(), m_WorldMatrix, worldView,
                                              value);
                std::memcpy(contents + offset + uint32_t(binding.bindingIndex), value.GetPtr(),
                            sizeof(Matrix4x4f));
            }
            // The position in the list is also the Metal buffer index, and stages other than
            // vertex bind as fragment.
            if (stage == kShaderStageVertex)
                m_RenderEncoder->setVertexBuffer(m_ConstantRing.GetCurrentBuffer(), offset, uint32_t(i));
            else
                m_RenderEncoder->setFragmentBuffer(m_ConstantRing.GetCurrentBuffer(), offset, uint32_t(i));
        }
    }
}

void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                 int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                 VertexDeclaration* declaration, uint32_t channelMask)
{
    if (declaration == nullptr)
        return;
    bool usesDefaults = false;
    int32_t firstIndex = 1;
    if (!ApplyDrawState(declaration, vertexStreams, streamCount, channelMask, usesDefaults, firstIndex))
        return;
    // Starting at -1 makes the first range with a base vertex of 0 or more bind its streams. Later
    // ranges with the same base vertex reuse those bindings.
    int64_t lastBaseVertex = -1;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if (int64_t(range.baseVertex) != lastBaseVertex && streamCount > 0)
        {
            for (int s = 0; s < streamCount && s < 4; ++s)
            {
                GfxBufferMetal* buffer = static_cast<GfxBufferMetal*>(vertexStreams[s].buffer);
                // The stamp keeps PrepareWrite from choosing this copy for a write before the GPU
                // has completed the frame.
                if (buffer != nullptr)
                    buffer->MarkUsed(GetMetalFrameCounter());
                // The base vertex is applied as a byte offset: stride 32 and base vertex 100 bind
                // the stream at byte 3200, so index 0 reads vertex 100.
                m_RenderEncoder->setVertexBuffer(buffer != nullptr ? buffer->buffer : nullptr,
                                                 vertexStreams[s].stride * range.baseVertex,
                                                 uint32_t(firstIndex + s));
            }
            lastBaseVertex = range.baseVertex;
        }
        // Slot firstIndex + 4 lies behind the four vertex streams and is the one GetRenderPipeline
        // describes for missing channels.
        if (usesDefaults)
            m_RenderEncoder->setVertexBuffer(m_DefaultAttributes, 0, uint32_t(firstIndex + 4));
        // An instance count of 0 means a plain draw and becomes 1.
        uint32_t instances = std::max(1u, range.instanceCount);
        uint32_t count;
        if (indexBuffer != nullptr)
        {
            static_cast<GfxBufferMetal*>(indexBuffer)->MarkUsed(GetMetalFrameCounter());
            count = range.indexCount;
            m_RenderEncoder->drawIndexedPrimitives(PrimitiveFor(range.topology), count, mtl::IndexTypeUInt16,
                                                   static_cast<GfxBufferMetal*>(indexBuffer)->buffer,
                                                   range.firstIndexByte, instances);
        }
        else
        {
            count = range.vertexCount;
            m_RenderEncoder->drawPrimitives(PrimitiveFor(range.topology), range.firstVertex, count,
                                            instances);
        }
        // Primitives are derived from the index count for indexed draws and from the vertex count
        // otherwise; vertices come from the range in both cases.
        m_Stats.AddDrawCall(GetPrimitiveCount(range.topology, count), range.vertexCount, instances);
    }
    // All ranges of one call together count as a single batch.
    m_Stats.Add(GfxDeviceStats::kBatches, 1);
    // The GPU reads this draw's block later, so the next draw may not change it. A copy as the new
    // current block keeps the constants that nobody sets again.
    m_ConstantRing.CopyForward(GetMetalFrameCounter(), GetMetalCompletedFrame());
}

bool GfxDeviceMetal::ApplyProceduralDrawState()
{
    // Procedural draws have no vertex streams, since their shaders make vertices from the vertex
    // id. The two outputs therefore go unused.
    bool usesDefaults = false;
    int32_t firstIndex = 1;
    return ApplyDrawState(nullptr, nullptr, 0, 0, usesDefaults, firstIndex);
}

const GfxDeviceMetal::ComputeBufferRecord* GfxDeviceMetal::FindArguments(ComputeBufferID id, uint32_t offset,
                                                                         uint32_t bytes, uint32_t& at) const
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || !found->second.buffer)
        return nullptr;
    // Callers count offsets from the data behind the counter: offset 16 in a buffer with a 4-byte
    // counter is byte 20. The 64-bit sum cannot wrap, so the range check below holds for large
    // offsets too.
    const uint64_t first = uint64_t(offset) + found->second.counterOffset;
    SK_REFUSE_IF(first + bytes > found->second.buffer->length(), nullptr,
                 "Metal: %u bytes of arguments at offset %u lie outside compute buffer %d", bytes, offset,
                 id);
    at = uint32_t(first);
    return &found->second;
}

void GfxDeviceMetal::DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount)
{
    if (!ApplyProceduralDrawState())
        return;
    // A negative vertex count becomes 0, and the instance count is raised to at least 1.
    const uint32_t vertices = uint32_t(std::max(0, vertexCount));
    const uint32_t instances = uint32_t(std::max(1, instanceCount));
    m_RenderEncoder->drawPrimitives(PrimitiveFor(topology), 0, vertices, instances);
    m_Stats.AddDrawCall(GetPrimitiveCount(topology, vertices), vertices, instances);
    m_Stats.Add(GfxDeviceStats::kBatches, 1);
    m_ConstantRing.CopyForward(GetMetalFrameCounter(), GetMetalCompletedFrame());
}

void GfxDeviceMetal::DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount,
                                             int instanceCount, int startIndex)
{
    GfxBufferMetal* indices = static_cast<GfxBufferMetal*>(indexBuffer);
    if (indices == nullptr || !indices->buffer)
        return;
    const uint32_t count = uint32_t(std::max(0, indexCount));
    // Indices are 16 bits wide, so start index 10 lies at byte 20. The sum is made in 64 bits
    // before it is compared with the buffer's length.
    const uint64_t offset = uint64_t(std::max(0, startIndex)) * 2;
    SK_REFUSE_IF_VOID(offset + uint64_t(count) * 2 > indices->buffer->length(),
                      "Metal: %u indices from index %d lie outside the index buffer of %u bytes", count,
                      startIndex, indices->buffer->length());
    // Runs after the checks above, so a refused draw opens no pass.
    if (!ApplyProceduralDrawState())
        return;
    // Stamps the index buffer so that an update before the GPU has completed this frame goes to
    // another copy.
    indices->MarkUsed(GetMetalFrameCounter());
    const uint32_t instances = uint32_t(std::max(1, instanceCount));
    m_RenderEncoder->drawIndexedPrimitives(PrimitiveFor(topology), count, mtl::IndexTypeUInt16,
                                           indices->buffer, uint32_t(offset), instances);
    m_Stats.AddDrawCall(GetPrimitiveCount(topology, count), count, instances);
    m_Stats.Add(GfxDeviceStats::kBatches, 1);
    m_ConstantRing.CopyForward(GetMetalFrameCounter(), GetMetalCompletedFrame());
}

void GfxDeviceMetal::DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                              uint32_t argumentOffset)
{
    // Four words: vertex count, instance count, first vertex, first instance.
    uint32_t at = 0;
    const ComputeBufferRecord* record = FindArguments(arguments, argumentOffset, 16, at);
    if (record == nullptr || !ApplyProceduralDrawState())
        return;
    // The counts are read from the buffer by the GPU, so they are not known here and the
    // statistics stay unchanged.
    m_RenderEncoder->drawPrimitives(PrimitiveFor(topology), record->buffer, at);
    m_ConstantRing.CopyForward(GetMetalFrameCounter(), GetMetalCompletedFrame());
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer,
                                                     ComputeBufferID arguments, uint32_t argumentOffset)
{
    GfxBufferMetal* indices = static_cast<GfxBufferMetal*>(indexBuffer);
    if (indices == nullptr || !indices->buffer)
        return;
    // Five words: index count, instance count, first index, base vertex, first instance.
    uint32_t at = 0;
    const ComputeBufferRecord* record = FindArguments(arguments, argumentOffset, 20, at);
    if (record == nullptr || !ApplyProceduralDrawState())
        return;
    // The index buffer needs its stamp here too, though the argument buffer carries none.
    indices->MarkUsed(GetMetalFrameCounter());
    m_RenderEncoder->drawIndexedPrimitives(PrimitiveFor(topology), mtl::IndexTypeUInt16, indices->buffer, 0,
                                           record->buffer, at);
    m_ConstantRing.CopyForward(GetMetalFrameCounter(), GetMetalCompletedFrame());
}

// ---- Buffers

GfxBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    // The object starts without a Metal buffer. UpdateBuffer creates the first one, and until then
    // BeginBufferWrite returns null.
    GfxBufferMetal* buffer = new GfxBufferMetal(kGfxBufferIndex);
    RegisterBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    GfxBufferMetal* buffer = new GfxBufferMetal(kGfxBufferVertex);
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t, uint32_t size, const void* data)
{
    if (buffer == nullptr)
        return;
    GfxBufferMetal* metal = static_cast<GfxBufferMetal*>(buffer);
    metal->usage = usage;
    // The whole content is replaced, so nothing is carried over from the old copy. With null data
    // the storage is prepared and the size set, but nothing is copied.
    metal->PrepareWrite(*m_Device, size, false);
    if (data != nullptr && size != 0)
    {
        std::memcpy(metal->buffer->contents(), data, size);
        CountUpload(*metal, size);
    }
    metal->SetSize(size);
}

void GfxDeviceMetal::CountUpload(const GfxBuffer& buffer, uint32_t bytes)
{
    const bool index = buffer.GetKind() == kGfxBufferIndex;
    m_Stats.Add(index ? GfxDeviceStats::kIndexBufferUploads : GfxDeviceStats::kVertexBufferUploads, 1);
    m_Stats.Add(index ? GfxDeviceStats::kIndexBufferUploadBytes : GfxDeviceStats::kVertexBufferUploadBytes,
                int32_t(bytes));
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    if (buffer == nullptr)
        return nullptr;
    GfxBufferMetal* metal = static_cast<GfxBufferMetal*>(buffer);
    // A write has to lie inside the existing storage: this call does not grow a buffer. Adding in
    // 64 bits keeps a large offset from wrapping past the check.
    if (!metal->buffer || uint64_t(offset) + size > metal->buffer->length())
        return nullptr;
    if (metal->usage == GfxBufferMetal::kUsageStream)
    {
        // Offset 0 marks the beginning of a new fill. Later offsets must stay in the same copy,
        // where earlier draws find their vertices.
        if (offset == 0)
            metal->PrepareWrite(*m_Device, metal->buffer->length(), false);
        CountUpload(*metal, size);
    }
    else
    {
        // The caller may write just a part, so the rest has to be carried over if the write moves
        // to another copy. The upload is counted with the buffer's whole length.
        metal->PrepareWrite(*m_Device, metal->buffer->length(), true);
        CountUpload(*metal, metal->buffer->length());
    }
    // Taken after PrepareWrite, which may have switched copies. The address belongs to that copy,
    // so it should not be kept for a later write.
    return static_cast<uint8_t*>(metal->buffer->contents()) + offset;
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    GfxBufferMetal* metal = static_cast<GfxBufferMetal*>(buffer);
    // The label goes to the current copy; copies made afterwards do not get it.
    if (metal != nullptr && metal->buffer && name != nullptr)
        metal->buffer->label = name;
}

intptr_t GfxDeviceMetal::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    return buffer != nullptr ? reinterpret_cast<intptr_t>(static_cast<GfxBufferMetal*>(buffer)->buffer.get())
                             : 0;
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the device's list before its memory is freed, so the list does not keep a
    // dangling pointer.
    UnregisterBuffer(buffer);
    delete static_cast<GfxBufferMetal*>(buffer);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    // Chunks appended into streamed buffers of at least 4 MiB of vertices and 64 KiB of indices.
    return SK_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 4u << 20, 64u << 10);
}

// ---- Programs

std::string MakeMetalProgramBlob(const char* entryPoint, const char* source)
{
    const std::string entry = entryPoint != nullptr ? entryPoint : "";
    // Four bytes for the offset, the name and its terminator: the entry point "main0" puts the
    // source at 4 + 5 + 1 = 10. CreateBackendGpuProgram reads this layout back.
    const uint32_t offset = uint32_t(4 + entry.size() + 1);
    std::string blob;
    for (int byte = 0; byte < 4; ++byte)
        blob.push_back(char((offset >> (8 * byte)) & 0xFF));
    blob += entry;
    blob.push_back('\0');
    blob += source != nullptr ? source : "";
    return blob;
}

GpuProgram* GfxDeviceMetal::CreateBackendGpuProgram(int32_t programType, const char* source,
                                                    GpuProgramCreateOutput& output, uint32_t sourceSize)
{
    output.GetParameters();
    // The blob: the source's offset (little-endian), the entry point's name from byte 4, the
    // source from the offset to the blob's end; the offset must lie inside the blob, behind the
    // name's terminator.
    const size_t size = source == nullptr ? 0 : sourceSize != 0 ? size_t(sourceSize) : std::strlen(source);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(source);
    // Putting the number together byte by byte works for any alignment and any byte order of the
    // CPU. Data of fewer than four bytes gives 0, which is refused below.
    const uint32_t offset = size >= 4 ? uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                            uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24
                                      : 0;
    // The search covers just the bytes between the header and the source. A name that has no
    // terminator there gives null, and the data is refused as a whole.
    const void* nameEnd =
        offset > 4 && offset < size ? std::memchr(source + 4, 0, size_t(offset) - 4) : nullptr;
    std::string entry, text;
    mtl::LibraryPtr library;
    mtl::FunctionPtr function;
    if (nameEnd == nullptr)
        ConsolePrintf("Metal: program data of %u bytes holds no entry point and source (source offset %u)\n",
                      unsigned(size), unsigned(offset));
    else
    {
        entry.assign(source + 4, static_cast<const char*>(nameEnd));
        text.assign(source + offset, size - offset);
        std::string error;
        library = m_Device->newLibraryWithSource(text.c_str(), mtl::CompileOptions(), &error);
        // The text is printed whenever there is some, even if a library was made, because the
        // compiler also reports warnings this way.
        if (!error.empty())
            ConsolePrintf("%s\n%s\n\n%s\n", error.c_str(), "", text.c_str());
        function = library ? library->newFunctionWithName(entry) : nullptr;
        if (!function)
            ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
    }
    // A program is made in every case; one without its function is marked not supported.
    GpuProgramMetal* program = new GpuProgramMetal(std::move(library), std::move(function), programType);
    program->name = entry;
    if (IsMetalDebugLogging())
    {
        ConsolePrintf("CreateFromShadrixSource %p\n", static_cast<const void*>(program));
        ConsolePrintf("%s\n", text.c_str());
    }
    // Vertex channel n feeds attribute n, which is the mapping GetRenderPipeline reads from the
    // program.
    if (programType == kGpuProgramMetalVertex)
        for (int channel = 0; channel < 8; ++channel)
            program->channelAttributes[channel] = channel;
    return program;
}

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const parameters[kShaderStageCount],
                                          const uint8_t* const values[kShaderStageCount])
{
    // The pass comes first because applying the values below can bind textures and buffers, and
    // that needs an encoder.
    EnsureRenderPass();
    m_ConstantRing.BeginBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        // Programs and parameters are replaced for these stages even when they are null, so a
        // stage that is left out becomes inactive.
        m_Programs[stage] = programs[stage];
        m_Parameters[stage] = parameters[stage];
        if (programs[stage] == nullptr || parameters[stage] == nullptr)
            continue;
        // Space is reserved in list order, so the index given to the ring is the index
        // BeforeDrawCall later binds with.
        const auto& buffers = parameters[stage]->GetConstantBuffers();
        for (size_t i = 0; i < buffers.size(); ++i)
            m_ConstantRing.Reserve(stage, uint32_t(std::max(0, buffers[i]->size)), int(i));
    }
    m_ConstantRing.EndLayout(GetMetalFrameCounter(), GetMetalCompletedFrame());
    // A second loop, because EndLayout may move the block to another buffer once its full size is
    // known. Values written before that would stay behind in the old one.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_Parameters[stage] != nullptr && values[stage] != nullptr)
            ApplyParameterValues(stage, values[stage], m_Parameters[stage]->GetValuesSize());
}

void GfxDeviceMetal::ApplyParameterValues(int stage, const uint8_t* values, uint32_t size)
{
    // Receives what ApplyMetalParameterValues reads from the value stream and directs it to this
    // device: constants into the current ring block, textures to SetTextures, compute buffers to
    // the encoder.
    struct Sink : MetalValueSink
    {
        GfxDeviceMetal* device;
        const GpuProgramParameters* parameters;
        int stage;
        uint8_t* ConstantBuffer(int index) override
        {
            return device->GetConstantRing().GetWritePointer(stage, index);
        }
        void Textures(int count, const void* bindings) override
        {
            device->SetTextures(static_cast<ShaderStage>(stage), count,
                                static_cast<const GfxTextureBinding*>(bindings));
        }
        void Buffer(uint32_t parameterIndex, intptr_t value) override
        {
            // The vertex and fragment stages see a compute buffer's data behind its counter.
            const int32_t binding = parameters->GetBufferParams()[parameterIndex].binding;
            // The value is a compute buffer's id, with 0 for none. An unknown id, a binding
            // outside 0 to 30 or a missing encoder leaves the slot as it was.
            auto found = device->m_ComputeBuffers.find(ComputeBufferID(value));
            if (value == 0 || found == device->m_ComputeBuffers.end() || binding < 0 || binding >= 31 ||
                !device->m_RenderEncoder)
                return;
            // Binding behind the counter hides it from these stages. BindComputeBuffer, for
            // kernels, binds from byte 0 instead.
            if (stage == kShaderStageVertex)
                device->m_RenderEncoder->setVertexBuffer(found->second.buffer, found->second.counterOffset,
                                                         uint32_t(binding));
            else
                device->m_RenderEncoder->setFragmentBuffer(found->second.buffer, found->second.counterOffset,
                                                           uint32_t(binding));
        }
    };
    Sink sink;
    sink.device = this;
    sink.parameters = m_Parameters[stage];
    sink.stage = stage;
    ApplyMetalParameterValues(*m_Parameters[stage], values, size, sink);
}

void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (properties.IsEmpty())
        return;
    EnsureRenderPass();
    // The values go into the block that SetShadersThreadable has laid out, so the programs have to
    // be set before their properties.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Parameters[stage] == nullptr)
            continue;
        dynamic_array<uint8_t> stream(kMemTempAlloc);
        // The sheet is turned into the same kind of value stream that SetShadersThreadable gets,
        // separately for each stage's parameters.
        WriteChangedShaderValues(*m_Parameters[stage], properties, stream);
        ApplyParameterValues(stage, stream.data(), uint32_t(stream.size()));
    }
}

bool GfxDeviceMetal::IsShaderActive(ShaderStage stage) const
{
    // Stage 0 is reported as inactive even if the index is valid.
    return stage > 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // Cached pipelines are found by program address. If they stayed, a new program placed at the
    // same address would be given the old program's pipeline.
    for (auto it = m_PipelineCache.begin(); it != m_PipelineCache.end();)
    {
        PipelineKey key;
        // Reverses KeyBytes: the stored bytes are copied back into a key so that its fields can be
        // read.
        std::memcpy(&key, it->first.data(), sizeof(key));
        if (key.vertexProgram == program || key.fragmentProgram == program)
            it = m_PipelineCache.erase(it);
        else
            ++it;
    }
    // A program that is still set is taken out together with its parameters, so the next draw does
    // not use the freed object.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Parameters[stage] = nullptr;
        }
    // Dropped whichever program it used; the next draw then sets its pipeline afresh.
    if (m_LastPipeline)
        m_LastPipeline.reset();
    delete program;
}

// Does nothing in this device: constants reach the shaders through the ring's blocks.
void GfxDeviceMetal::UpdateConstantBuffer(int32_t, uint32_t, const void*) {}

// ---- Textures

MetalTextureRecord* GfxDeviceMetal::FindRecord(int32_t textureID) const
{
    // The map stores record addresses as integers; an id that is not registered gives null.
    intptr_t value = 0;
    return m_TextureMap.Find(textureID, value) ? reinterpret_cast<MetalTextureRecord*>(value) : nullptr;
}

void GfxDeviceMetal::RegisterTexture(int32_t textureID, mtl::TexturePtr texture)
{
    // An id that is already known keeps its record and changes just the texture, so filter, wrap
    // and anisotropy survive.
    if (MetalTextureRecord* record = FindRecord(textureID))
    {
        record->texture = std::move(texture);
        return;
    }
    MetalTextureRecord* record = m_TexturePool.Allocate();
    record->texture = std::move(texture);
    // If the map cannot take the entry, the record goes back to the pool, since nothing else would
    // refer to it.
    if (!m_TextureMap.Set(textureID, reinterpret_cast<intptr_t>(record)))
        m_TexturePool.Free(record);
}

void GfxDeviceMetal::UnregisterTexture(int32_t textureID)
{
    MetalTextureRecord* record = FindRecord(textureID);
    if (record == nullptr)
        return;
    // The id is removed before the record is freed, so a lookup cannot reach a record that the
    // pool has taken back.
    m_TextureMap.Erase(textureID);
    m_TexturePool.Free(record);
}

mtl::TexturePtr GfxDeviceMetal::FindTexture(int32_t textureID) const
{
    const MetalTextureRecord* record = FindRecord(textureID);
    return record != nullptr ? record->texture : nullptr;
}

const MetalTextureRecord* GfxDeviceMetal::FindTextureRecord(int32_t textureID) const
{
    return FindRecord(textureID);
}

void GfxDeviceMetal::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture)
{
    // The native texture is a Texture of the Metal layer; the registry shares it without owning
    // the caller's reference.
    mtl::Texture* texture = reinterpret_cast<mtl::Texture*>(nativeTexture);
    if (texture == nullptr)
        return;
    // The empty deleter means that releasing the last reference frees nothing. The caller has to
    // keep the texture alive for as long as this id, or anything bound from it, is in use.
    RegisterTexture(textureID, mtl::TexturePtr(texture, [](mtl::Texture*) {}));
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(int32_t textureID)
{
    return reinterpret_cast<intptr_t>(FindTexture(textureID).get());
}

void GfxDeviceMetal::SetTextureName(int32_t textureID, const char* name)
{
    if (mtl::TexturePtr texture = FindTexture(textureID))
        texture->label = name != nullptr ? name : "";
}

void GfxDeviceMetal::DeleteTexture(int32_t textureID)
{
    UnregisterTexture(textureID);
}

void GfxDeviceMetal::SetTextureParams(int32_t textureID, int32_t, int32_t filter, int32_t wrap,
                                      int32_t anisotropy, float, bool hasMips, int32_t, int32_t)
{
    MetalTextureRecord* record = FindRecord(textureID);
    if (record == nullptr)
        return;
    // The clamps match what GetSampler tells apart: filter 0 to 2 and wrap 0 or 1. Anisotropy has
    // to fit into one byte.
    record->filter = uint8_t(std::clamp(filter, 0, 2));
    record->wrap = uint8_t(std::clamp(wrap, 0, 1));
    record->anisotropy = uint8_t(std::clamp(anisotropy, 0, 255));
    // Bit 0 records whether the texture has mip levels; the other bits are kept.
    record->flags = (record->flags & ~1u) | (hasMips ? 1 : 0);
}

mtl::SamplerStatePtr GfxDeviceMetal::GetSampler(const MetalTextureRecord& record)
{
    // Four bytes side by side: filter 2, wrap 1, anisotropy 4 and flags 1 give 0x01040102.
    // Textures with the same settings share one sampler.
    uint32_t key = uint32_t(record.filter) | uint32_t(record.wrap) << 8 | uint32_t(record.anisotropy) << 16 |
                   uint32_t(record.flags) << 24;
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    mtl::SamplerDescriptor d;
    // Filter 0 is nearest, 1 is linear within a level, and 2 also blends between levels.
    d.minFilter = d.magFilter =
        record.filter == 0 ? mtl::SamplerMinMagFilterNearest : mtl::SamplerMinMagFilterLinear;
    d.mipFilter = record.filter == 2 ? mtl::SamplerMipFilterLinear : mtl::SamplerMipFilterNearest;
    d.sAddressMode = d.tAddressMode = d.rAddressMode =
        record.wrap == 0 ? mtl::SamplerAddressModeRepeat : mtl::SamplerAddressModeClampToEdge;
    // Anisotropy of 0 or 1 leaves the descriptor's default; higher values are cut to Metal's limit
    // of 16.
    if (record.anisotropy > 1)
        d.maxAnisotropy = std::min<uint32_t>(record.anisotropy, 16);
    d.label = "Sampler_flt" + std::to_string(record.filter) + "_wrap" + std::to_string(record.wrap);
    mtl::SamplerStatePtr sampler = m_Device->newSamplerStateWithDescriptor(d);
    m_Samplers.emplace(key, sampler);
    return sampler;
}

void GfxDeviceMetal::BindTexture(int stage, int unit, int32_t textureID)
{
    const MetalTextureRecord* record = FindTextureRecord(textureID);
    // An unknown id or a unit outside 0 to 31 leaves the encoder's present binding unchanged.
    if (record == nullptr || !record->texture || unit < 0 || unit >= 32)
        return;
    mtl::SamplerStatePtr sampler = GetSampler(*record);
    if (stage == kMetalComputeStage)
    {
        if (!m_ComputeEncoder)
            return;
        m_ComputeEncoder->setTexture(record->texture, uint32_t(unit));
        m_ComputeEncoder->setSamplerState(sampler, uint32_t(unit));
        return;
    }
    if (!m_RenderEncoder)
        return;
    // Stages other than compute and vertex take the fragment branch.
    if (stage == kShaderStageVertex)
    {
        m_RenderEncoder->setVertexTexture(record->texture, uint32_t(unit));
        m_RenderEncoder->setVertexSamplerState(sampler, uint32_t(unit));
    }
    else
    {
        m_RenderEncoder->setFragmentTexture(record->texture, uint32_t(unit));
        m_RenderEncoder->setFragmentSamplerState(sampler, uint32_t(unit));
    }
}

void GfxDeviceMetal::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings)
{
    if (stage < 0 || stage >= kShaderStageCount || bindings == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        int32_t unit = bindings[i].textureUnit;
        // An id that is not registered is skipped before it is remembered, so the unit keeps its
        // earlier texture.
        if (unit < 0 || unit >= 32 || FindTextureRecord(bindings[i].textureID) == nullptr)
            continue;
        // A repeated binding can be skipped only while the encoder still holds it. With
        // m_TexturesDirty set it may be a new encoder, so the texture is bound again.
        if (m_BoundTextures[stage][unit] == bindings[i].textureID && !m_TexturesDirty)
            continue;
        m_BoundTextures[stage][unit] = bindings[i].textureID;
        // Without an open pass the id is just remembered, and ApplyDrawState binds it at the next
        // draw.
        if (m_PassOpen || stage == kMetalComputeStage)
            BindTexture(stage, unit, bindings[i].textureID);
    }
}

void GfxDeviceMetal::UploadTexture(int32_t textureID, int32_t dimension, int32_t format, const uint8_t* data,
                                   uint64_t dataSize, uint32_t elementSize, int32_t width, int32_t height,
                                   int32_t depth, int32_t mipCount, int32_t colorSpace)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    SK_REFUSE_IF_VOID(width > 16384 || height > 16384 || depth > 2048,
                      "Metal: texture %d of %d x %d x %d refused: larger than the device allows", textureID,
                      width, height, depth);
    bool sRGB = colorSpace != 0;
    MetalTextureFormat target = TextureFormatToMetal(format, sRGB);
    // Compressed data the GPU cannot sample, or that Metal has no pixel format for, is decoded on
    // the CPU into RGBA 8-bit after the warning of its family (DecompressTextureImage zero-fills
    // what it has no decoder for); an uncompressed format Metal has no pixel format for is
    // uploaded zero-filled as RGBA 8-bit: never from memory nobody wrote.
    const bool compressed = IsCompressedTextureFormat(format);
    bool decode =
        compressed && (target.pixelFormat == mtl::PixelFormatInvalid || NeedsSoftwareDecompression(format));
    if (decode)
        PrintDecompressionWarning(format);
    if (!compressed && target.pixelFormat == mtl::PixelFormatInvalid)
    {
        FormatBuffer text(
            "Texture format %d is not supported by this device and has no decoder; the texture is "
            "uploaded blank.",
            format);
        SK_LOG_WARNING(text.Text());
    }
    // Setting decode for an unsupported uncompressed format as well keeps it out of the copying
    // branches further down. Its rows then stay zero.
    if (decode || target.pixelFormat == mtl::PixelFormatInvalid)
    {
        target = {kTexFormatRGBA32, sRGB ? mtl::PixelFormatRGBA8Unorm_sRGB : mtl::PixelFormatRGBA8Unorm};
        decode = true;
    }
    int32_t levels = std::max(1, mipCount);
    // Cubemap arrays: depth cubes of six faces, each face an element (slice cube x 6 + face).
    SK_REFUSE_IF_VOID(
        dimension == kTexDimCubeArray && depth > 2048 / 6,
        "Metal: cubemap array texture %d of %d cubes refused: more slices than the device allows", textureID,
        depth);
    // The number of slices that each hold their own chain of levels: the layers of an array, six
    // faces of a cube, or six per cube of a cube array, so 2 cubes make 12.
    const int32_t elements = dimension == kTexDim2DArray     ? depth
                             : dimension == kTexDimCube      ? 6
                             : dimension == kTexDimCubeArray ? 6 * depth
                                                             : 1;
    // A volume is one element whose planes halve with each level, unlike the layers of an array,
    // which keep their number.
    const int32_t planes = dimension == kTexDim3D ? depth : 1;
    // The bytes of one element's levels in the given format: the data must hold them all.
    levels = std::min(levels, 32);
    // The cap of 32 levels keeps the shifts below defined. As an example, a 4 x 4 image of 4 bytes
    // per pixel with three levels needs 64 + 16 + 4 = 84 bytes.
    uint64_t elementBytes = 0;
    for (int32_t level = 0; level < levels; ++level)
        elementBytes +=
            uint64_t(ComputeTextureSize(std::max(1, width >> level), std::max(1, height >> level), format)) *
            uint64_t(std::max(1, planes >> level));
    if (data != nullptr)
    {
        // An element size of 0 means that the elements follow each other without gaps.
        const uint64_t stride = elementSize != 0 ? elementSize : elementBytes;
        SK_REFUSE_IF_VOID(
            elementSize != 0 && elementBytes > elementSize,
            "Metal: texture %d refused: %llu bytes of levels do not fit into elements of %u bytes", textureID,
            static_cast<unsigned long long>(elementBytes), elementSize);
        // The last element needs its levels but not a full stride: six faces with a stride of 100
        // and 84 bytes of levels need 5 x 100 + 84 = 584 bytes. A data size of 0 means the caller
        // did not give one, and the test is left out.
        SK_REFUSE_IF_VOID(dataSize != 0 && stride * uint64_t(elements - 1) + elementBytes > dataSize,
                          "Metal: texture %d refused: %llu bytes of data hold fewer than its levels need",
                          textureID, static_cast<unsigned long long>(dataSize));
    }
    const mtl::TextureType type = dimension == kTexDim3D          ? mtl::TextureType3D
                                  : dimension == kTexDimCube      ? mtl::TextureTypeCube
                                  : dimension == kTexDimCubeArray ? mtl::TextureTypeCubeArray
                                  : dimension == kTexDim2DArray   ? mtl::TextureType2DArray
                                                                  : mtl::TextureType2D;
    // A texture already registered under this id is filled again if its format and kind still fit.
    mtl::TexturePtr texture = FindTexture(textureID);
    const auto isCube = [](mtl::TextureType kind)
    { return kind == mtl::TextureTypeCube || kind == mtl::TextureTypeCubeArray; };
    if (texture && (texture->pixelFormat() != target.pixelFormat ||
                    ((isCube(type) || isCube(texture->textureType())) && texture->textureType() != type) ||
                    (type == mtl::TextureTypeCubeArray && texture->sliceCount() != uint32_t(elements))))
    {
        // Data of another format or kind never goes into the old storage: the id gets a new texture.
        texture.reset();
    }
    if (!texture)
    {
        mtl::TextureDescriptor d;
        d.pixelFormat = target.pixelFormat;
        d.width = uint32_t(width);
        d.height = uint32_t(height);
        d.depth = dimension == kTexDim3D ? uint32_t(depth) : 1;
        // A cube array counts its length in cubes here, not in faces.
        d.arrayLength = dimension == kTexDim2DArray || dimension == kTexDimCubeArray ? uint32_t(depth) : 1;
        d.textureType = type;
        // Counts the levels of a full chain down to size 1: for 256 the loop ends at 9. The
        // texture may not have more levels than that.
        uint32_t largest = std::max(d.width, std::max(d.height, d.depth));
        int32_t possible = 1;
        while ((largest >> possible) != 0)
            ++possible;
        // The smallest levels of block-compressed data are never created: the texture drops as
        // many levels as a square of the format's minimum size has below its first.
        int32_t minimumSize = decode ? 1 : GetMinimumMipSizeForFormat(format);
        if ((dimension == kTexDimCube || dimension == kTexDimCubeArray) && (format == 32 || format == 33))
            minimumSize = 16;
        int32_t minimumLevels = 1;
        while ((minimumSize >> minimumLevels) != 0)
            ++minimumLevels;
        // With a minimum size of 4, minimumLevels is 3, so a chain of 9 levels is created with 7.
        // At least one level remains, and a minimum size of 1 drops none.
        const int32_t created = levels > minimumLevels - 1 ? levels - (minimumLevels - 1) : 1;
        d.mipmapLevelCount = uint32_t(std::min(created, possible));
        texture = m_Device->newTextureWithDescriptor(d);
        if (!texture)
        {
            // Without new storage the id is removed, so it no longer leads to the former texture.
            UnregisterTexture(textureID);
            return;
        }
        RegisterTexture(textureID, texture);
    }
    const mtl::PixelFormatInfo layout = mtl::GetPixelFormatInfo(texture->pixelFormat());
    // Bounded by the data and by the texture: one that was kept from an earlier upload may have
    // fewer slices or levels than this data.
    for (int32_t element = 0; element < elements && uint32_t(element) < texture->sliceCount(); ++element)
    {
        // Each element starts at its own stride, so bytes left over at the end of the previous one
        // are skipped.
        const uint8_t* source = data != nullptr ? data + size_t(elementSize) * size_t(element) : nullptr;
        for (uint32_t level = 0; level < texture->mipmapLevelCount() && int32_t(level) < levels; ++level)
        {
            const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int32_t d = std::max(1, planes >> level);
            // One image of the level as the data holds it, and as the texture lays it out.
            const size_t sourceImageBytes = size_t(ComputeTextureSize(w, h, format));
            const uint32_t sourceRowBytes = uint32_t(GetRowBytesFromWidthAndFormat(w, format));
            const uint32_t rowBytes = texture->LevelRowBytes(level);
            // Rows are counted in blocks: a height of 10 with blocks of 4 needs (10 + 3) / 4 = 3
            // rows.
            const uint32_t levelBytes =
                rowBytes * ((uint32_t(h) + layout.blockHeight - 1) / layout.blockHeight);
            for (int32_t plane = 0; plane < d; ++plane)
            {
                // Starts out zeroed, so whatever the branches below do not fill is uploaded as
                // zero. That includes an upload without data, which leaves the texture blank.
                std::vector<uint8_t> converted(levelBytes, 0);
                if (source != nullptr && decode && compressed)
                    DecompressTextureImage(format, target.uploadFormat, w, h, source, sourceImageBytes,
                                           int32_t(rowBytes / 4), h, converted.data());
                else if (source != nullptr && !decode && target.uploadFormat != format)
                {
                    // Metal lacks this exact layout, so the pixels are converted to the upload
                    // format. The cast drops const for ImageReference's constructor; the image
                    // serves as the source of the blit.
                    ImageReference from(w, h, int32_t(sourceRowBytes), format, const_cast<uint8_t*>(source));
                    ImageReference to(w, h, int32_t(rowBytes), target.uploadFormat, converted.data());
                    ImageReference::BlitImage(from, to, 0);
                }
                else if (source != nullptr && !decode && compressed)
                    // Blocks row after row: never more than the data's image of the level.
                    std::memcpy(converted.data(), source, std::min<size_t>(levelBytes, sourceImageBytes));
                else if (source != nullptr && !decode)
                    for (int32_t row = 0; row < h; ++row)
                        std::memcpy(converted.data() + size_t(row) * rowBytes,
                                    source + size_t(row) * sourceRowBytes,
                                    std::min(rowBytes, sourceRowBytes));
                // A volume level is uploaded plane by plane through the origin's z, while array
                // layers and cube faces go through the slice argument.
                mtl::Region region{mtl::Origin{0, 0, uint32_t(plane)},
                                   mtl::Size{uint32_t(w), uint32_t(h), 1}};
                texture->replaceRegion(region, level, uint32_t(element), converted.data(), rowBytes,
                                       levelBytes);
                // Images lie one after another, plane by plane and level by level. Levels that the
                // texture does not have come last in an element, so leaving them out does not
                // shift the earlier ones.
                if (source != nullptr)
                    source += sourceImageBytes;
            }
        }
    }
}

void GfxDeviceMetal::UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data,
                                     uint32_t dataSize, int32_t width, int32_t height, int32_t format,
                                     int32_t mipCount, uint32_t, int32_t, int32_t colorSpace)
{
    // No element size is passed, since there is one image chain; the data size covers all of its
    // levels.
    UploadTexture(textureID, dimension, format, data, dataSize, 0, width, height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                       int32_t size, int32_t format, int32_t mipCount, uint32_t,
                                       int32_t colorSpace)
{
    // The total size is passed as 0 and so is not tested; each face's levels are checked against
    // the face size.
    UploadTexture(textureID, kTexDimCube, format, data, 0, faceDataSize, size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                                     int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                     uint32_t)
{
    UploadTexture(textureID, kTexDim3D, format, data, dataSize, 0, width, height, depth, mipCount, 0);
}

void GfxDeviceMetal::UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize,
                                          int32_t width, int32_t height, int32_t depth, int32_t format,
                                          int32_t mipCount, uint32_t, int32_t colorSpace)
{
    UploadTexture(textureID, kTexDim2DArray, format, data, 0, elementSize, width, height, depth, mipCount,
                  colorSpace);
}

void GfxDeviceMetal::UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                            int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                            uint32_t, int32_t colorSpace)
{
    // UploadTexture would take an element size of 0 as faces without gaps, so it is refused here
    // when there is data.
    SK_REFUSE_IF_VOID(data != nullptr && faceDataSize == 0,
                      "Metal: cubemap array texture %d refused: faces of 0 bytes", textureID);
    // Six faces per cube, multiplied in 64 bits: 2 cubes with faces of 84 bytes give 1008 bytes.
    const uint64_t dataSize = cubeCount > 0 ? uint64_t(faceDataSize) * 6u * uint64_t(cubeCount) : 0;
    UploadTexture(textureID, kTexDimCubeArray, format, data, dataSize, faceDataSize, size, size, cubeCount,
                  mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                            int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                            int32_t height, int32_t format, int32_t)
{
    mtl::TexturePtr texture = FindTexture(textureID);
    if (!texture || data == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || mipLevel < 0)
        return;
    const mtl::PixelFormatInfo info = mtl::GetPixelFormatInfo(texture->pixelFormat());
    // The rows go to Metal without conversion, so for uncompressed data the bytes per pixel must
    // agree with the texture's format.
    const bool pixelSizesDiffer = info.blockWidth == 1 && !IsCompressedTextureFormat(format) &&
                                  info.blockBytes != uint32_t(GetBytesFromTextureFormat(format));
    SK_REFUSE_IF_VOID(
        pixelSizesDiffer ||
            uint64_t(GetRowBytesFromWidthAndFormat(width, format)) * uint64_t(height) > dataSize,
        "Metal: sub-rectangle upload to texture %d refused: the data does not match its size or format",
        textureID);
    texture->replaceRegion(mtl::MakeRegion2D(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)),
                           uint32_t(mipLevel), data, uint32_t(GetRowBytesFromWidthAndFormat(width, format)));
}

// ---- Compute buffers

void GfxDeviceMetal::CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride, uint32_t flags)
{
    uint64_t size = uint64_t(count) * stride;
    // Buffers with either bit of 6 set carry a 4-byte counter in front of their data.
    // counterOffset is therefore both the counter's size and the place where the data starts.
    const uint32_t counter = (flags & 6u) != 0 ? 4u : 0u;
    // The limit also guarantees that the size plus the counter fits into the 32-bit length below.
    SK_REFUSE_IF_VOID(size > (1u << 30), "Metal: compute buffer of %llu bytes refused (at most 1 GiB)",
                      static_cast<unsigned long long>(size));
    if (size == 0)
    {
        ConsolePrintf("Metal: compute buffer with 0 size was requested\n");
        // Metal makes no buffer of length 0, so the request gets a single byte and the id stays
        // usable.
        size = 1;
    }
    ComputeBufferRecord record;
    record.buffer = m_Device->newBufferWithLength(uint32_t(size) + counter);
    record.buffer->label = "Compute_" + std::to_string(id);
    record.counterOffset = counter;
    m_ComputeBuffers[id] = std::move(record);
}

mtl::BufferPtr GfxDeviceMetal::FindComputeBuffer(ComputeBufferID id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second.buffer : nullptr;
}

void GfxDeviceMetal::EndComputeEncoder()
{
    if (m_ComputeEncoder)
        m_ComputeEncoder->endEncoding();
    m_ComputeEncoder.reset();
}

void GfxDeviceMetal::WaitForGpuWriter(mtl::CommandBufferPtr& writer)
{
    // A null writer means that no recorded GPU work has to be waited for. The reference is cleared
    // at the end, so the next access does not wait again.
    if (!writer)
        return;
    // Waiting for a command buffer that was never committed would not return, so the one still
    // being recorded is sent off first.
    if (writer->status() < mtl::CommandBufferStatusCommitted && m_CommandBuffer == writer)
    {
        // The write is still being recorded: send it off and record on into a new buffer.
        EndRenderPass();
        // Both encoders have to be closed before the commit. Ending the pass also sets the targets
        // back to the back buffer.
        EndComputeEncoder();
        mtl::CommandBufferPtr buffer = std::move(m_CommandBuffer);
        m_CommandBuffer.reset();
        // This commit bypasses SubmitFrame: it takes no semaphore signal and does not mark the
        // frame as completed, because the frame goes on in the new buffer.
        buffer->commit();
        EnsureCommandBuffer();
    }
    writer->waitUntilCompleted();
    writer.reset();
}

void GfxDeviceMetal::SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || data == nullptr)
        return;
    ComputeBufferRecord& record = found->second;
    SK_REFUSE_IF_VOID(uint64_t(size) + record.counterOffset > record.buffer->length(),
                      "Metal: %u bytes do not fit into compute buffer %d of %u bytes", size, id,
                      record.buffer->length() - record.counterOffset);
    // The CPU writes into the same memory the GPU uses, so a recorded GPU write must finish first;
    // otherwise it could land on top of the new data.
    WaitForGpuWriter(record.lastWriter);
    std::memcpy(static_cast<uint8_t*>(record.buffer->contents()) + record.counterOffset, data, size);
}

void GfxDeviceMetal::GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || destination == nullptr)
        return;
    ComputeBufferRecord& record = found->second;
    WaitForGpuWriter(record.lastWriter);
    // A request for more than the buffer holds is cut short, and the rest of the destination stays
    // as it was.
    const uint32_t available = record.buffer->length() - record.counterOffset;
    std::memcpy(destination, static_cast<const uint8_t*>(record.buffer->contents()) + record.counterOffset,
                std::min(size, available));
}

void GfxDeviceMetal::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    auto found = m_ComputeBuffers.find(id);
    // Buffers without a counter are ignored: their first four bytes are data.
    if (found == m_ComputeBuffers.end() || found->second.counterOffset == 0)
        return;
    WaitForGpuWriter(found->second.counterWriter);
    // The counter lies at byte 0, before the data.
    std::memcpy(found->second.buffer->contents(), &value, 4);
}

void GfxDeviceMetal::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                            uint32_t destinationOffset)
{
    auto from = m_ComputeBuffers.find(source);
    auto to = m_ComputeBuffers.find(destination);
    if (from == m_ComputeBuffers.end() || to == m_ComputeBuffers.end())
        return;
    // The destination offset counts from its data: offset 4 in a buffer with a counter is byte 8.
    const uint64_t at = uint64_t(destinationOffset) + to->second.counterOffset;
    SK_REFUSE_IF_VOID(at + 4 > to->second.buffer->length(),
                      "Metal: count copy at offset %u lies outside compute buffer %d", destinationOffset,
                      destination);
    // The copy needs a blit encoder, so the render pass is closed first.
    EndRenderPass();
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    mtl::BlitCommandEncoderPtr blit = m_CommandBuffer->blitCommandEncoder();
    blit->copyFromBuffer(from->second.buffer, 0, to->second.buffer, uint32_t(at), 4);
    blit->endEncoding();
    // Marks the destination as written by this command buffer, so a later read or write by the CPU
    // waits for the copy.
    to->second.lastWriter = m_CommandBuffer;
}

// ---- Compute programs

ComputeProgramHandle GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, uint32_t size)
{
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr)
        return 0;
    // The Metal source, then the threadgroup size as three 32-bit integers.
    SK_REFUSE_IF(size < 12, 0, "Metal: compute program of %u bytes refused: it has no threadgroup size",
                 size);
    std::string error;
    // The last 12 bytes are the threadgroup size and must not reach the compiler.
    mtl::LibraryPtr library = m_Device->newLibraryWithSource(
        std::string(reinterpret_cast<const char*>(code), size - 12), mtl::CompileOptions(), &error);
    if (!library)
    {
        ConsolePrintf("Metal: Failed to create compute library\n");
        return 0;
    }
    mtl::FunctionPtr function = library->newFunctionWithName("computeMain");
    if (!function)
    {
        ConsolePrintf("Metal: Failed to get shader entry point\n");
        return 0;
    }
    mtl::ComputePipelineStatePtr pipeline;
    auto cached = m_ComputePipelines.find(function.get());
    if (cached != m_ComputePipelines.end())
        pipeline = cached->second.second;
    else
    {
        pipeline = m_Device->newComputePipelineStateWithFunction(function, &error);
        if (!pipeline)
            ConsolePrintf("Metal: Error creating compute pipeline state: %s\n%s\n", error.c_str(), "");
        // The function is kept with its state so that its address names no other function.
        m_ComputePipelines.emplace(function.get(), std::make_pair(function, pipeline));
    }
    if (!pipeline)
        return 0;
    int32_t groups[3];
    // Copied rather than read through a cast pointer, because the source before it can have any
    // length and leave the numbers unaligned.
    std::memcpy(groups, code + size - 12, sizeof(groups));
    const int64_t threads = int64_t(groups[0]) * groups[1] * groups[2];
    // Sizes of 0 or less are refused on the same path as a group with too many threads. The limit
    // belongs to the compiled pipeline, so it can be tested only now.
    if (groups[0] <= 0 || groups[1] <= 0 || groups[2] <= 0 ||
        threads > int64_t(pipeline->maxTotalThreadsPerThreadgroup()))
    {
        ConsolePrintf(
            "Metal: Compute shader has %d threads in a threadgroup which is more than the supported "
            "max of %d in this device\n",
            int(std::min<int64_t>(threads, INT32_MAX)), int(pipeline->maxTotalThreadsPerThreadgroup()));
        // The refused pipeline is taken out of the cache again, as no program will release it.
        DropComputePipeline(pipeline);
        return 0;
    }
    MetalComputeProgram* program = SK_NEW(MetalComputeProgram, kMemGfxDevice)();
    program->pipeline = pipeline;
    program->threadsX = uint32_t(groups[0]);
    program->threadsY = uint32_t(groups[1]);
    program->threadsZ = uint32_t(groups[2]);
    // The handle is the program's address, which leaves 0 free to mean failure.
    return reinterpret_cast<ComputeProgramHandle>(program);
}

void GfxDeviceMetal::DropComputePipeline(const mtl::ComputePipelineStatePtr& pipeline)
{
    // erase returns the iterator behind the removed entry, so the loop goes on without touching a
    // dead one. The argument must not refer to a map entry itself, since that entry is destroyed
    // on the way.
    for (auto it = m_ComputePipelines.begin(); it != m_ComputePipelines.end();)
        it = it->second.second == pipeline ? m_ComputePipelines.erase(it) : std::next(it);
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    MetalComputeProgram* program = reinterpret_cast<MetalComputeProgram*>(handle);
    // Cleared through the reference, so the caller's handle no longer leads to the freed program.
    handle = 0;
    if (program == nullptr)
        return;
    // The cache, the current program and the last-set pipeline all let go before the program is
    // deleted.
    DropComputePipeline(program->pipeline);
    if (m_ComputeProgram == program)
        m_ComputeProgram = nullptr;
    if (m_LastComputePipeline == program->pipeline)
        m_LastComputePipeline.reset();
    SK_DELETE(program, kMemGfxDevice);
}

void GfxDeviceMetal::SetComputeProgram(ComputeProgramHandle handle)
{
    MetalComputeProgram* program = reinterpret_cast<MetalComputeProgram*>(handle);
    if (program == nullptr)
        return;
    // Render and compute encoders both end here: every selected program starts with an encoder of
    // its own.
    EndRenderPass();
    EndComputeEncoder();
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    m_ComputeEncoder = m_CommandBuffer->computeCommandEncoder();
    InvalidateState();
    m_ComputeProgram = program;
    // The new encoder has no pipeline yet, so UpdateComputeResources must set it even if the
    // program is the same as before.
    m_LastComputePipeline.reset();
}

void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, const ComputeBufferID*, uint32_t,
                                                  const uint8_t* data, const uint32_t* sizes,
                                                  const uint32_t* offsets, const int32_t* bindIndices)
{
    if (count <= 0 || data == nullptr || sizes == nullptr || offsets == nullptr || bindIndices == nullptr)
        return;
    // Each block with a bind index of 0 or more is placed and bound at its position in the list
    // (the index itself is only tested for being negative). The whole layout is made before any
    // byte is copied, so that a block that does not fit moves to a new ring entry first.
    bool any = false;
    for (int i = 0; i < count && i < ConstantRingMetal::kBindIndices; ++i)
    {
        if (bindIndices[i] < 0)
            continue;
        if (!any)
        {
            // EndFrame also counts as a step of the ring's trim window, as do its calls in
            // ReadPixels and SubmitFrame. It runs before the block is begun.
            m_ConstantRing.EndFrame(GetMetalCompletedFrame());
            m_ConstantRing.BeginBlock();
        }
        any = true;
        m_ConstantRing.Reserve(0, sizes[i], i);
    }
    if (!any)
        return;
    m_ConstantRing.EndLayout(GetMetalFrameCounter(), GetMetalCompletedFrame());
    for (int i = 0; i < count && i < ConstantRingMetal::kBindIndices; ++i)
    {
        if (bindIndices[i] < 0)
            continue;
        uint8_t* destination = m_ConstantRing.GetWritePointer(0, i);
        // Without a ring buffer the write pointer is null and nothing is copied.
        if (destination != nullptr && sizes[i] != 0)
            std::memcpy(destination, data + offsets[i], sizes[i]);
        if (m_ComputeEncoder)
            m_ComputeEncoder->setBuffer(m_ConstantRing.GetCurrentBuffer(), m_ConstantRing.GetOffset(0, i),
                                        uint32_t(i));
    }
    // Trimming leaves the current entry in place, so the blocks just bound stay in the ring.
    m_ConstantRing.EndFrame(GetMetalCompletedFrame());
}

void GfxDeviceMetal::BindComputeBuffer(ComputeBufferID id, int32_t index, bool writes)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || !m_ComputeEncoder || index < 0 || index >= 31)
        return;
    // Kernels see the buffer from byte 0, with the counter in front of the data.
    m_ComputeEncoder->setBuffer(found->second.buffer, 0, uint32_t(index));
    // A buffer with a counter is marked even when it is bound for reading, so setting the counter
    // from the CPU waits for this command buffer.
    if (found->second.counterOffset != 0)
        found->second.counterWriter = m_CommandBuffer;
    if (writes)
        found->second.lastWriter = m_CommandBuffer;
}

void GfxDeviceMetal::UpdateComputeResources(int textureCount, const int32_t* textureIDs,
                                            const int32_t* textureUnits, int bufferCount,
                                            const ComputeBufferID* buffers, const int32_t* bufferBindings,
                                            int randomWriteCount, const ComputeBufferID* randomWriteBuffers,
                                            const int32_t* randomWriteTextureIDs,
                                            const int32_t* randomWriteIndices)
{
    if (!m_ComputeEncoder || m_ComputeProgram == nullptr)
        return;
    // Sent once per encoder and program; SetComputeProgram clears the remembered pipeline when it
    // starts a new encoder.
    if (m_ComputeProgram->pipeline != m_LastComputePipeline)
    {
        m_ComputeEncoder->setComputePipelineState(m_ComputeProgram->pipeline);
        m_LastComputePipeline = m_ComputeProgram->pipeline;
    }
    // The low 16 bits hold the texture unit. An id of 0 means no texture.
    for (int i = 0; i < textureCount && textureIDs != nullptr && textureUnits != nullptr; ++i)
        if (textureIDs[i] != 0)
            BindTexture(kMetalComputeStage, textureUnits[i] & 0xFFFF, textureIDs[i]);
    for (int i = 0; i < bufferCount && buffers != nullptr && bufferBindings != nullptr; ++i)
        BindComputeBuffer(buffers[i], bufferBindings[i], false);
    for (int i = 0; i < randomWriteCount && randomWriteIndices != nullptr; ++i)
    {
        // An index of 3 binds a buffer at slot 3, while 0x80000003, negative as a signed number,
        // binds a texture at unit 3.
        const int32_t index = randomWriteIndices[i];
        if (index < 0)
        {
            // A negative index names a texture at the unit in its low bits.
            if (randomWriteTextureIDs != nullptr)
                BindTexture(kMetalComputeStage, index & 0x7FFFFFFF, randomWriteTextureIDs[i]);
        }
        else if (randomWriteBuffers != nullptr)
            BindComputeBuffer(randomWriteBuffers[i], index, true);
    }
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgramHandle handle, uint32_t groupsX, uint32_t groupsY,
                                            uint32_t groupsZ)
{
    MetalComputeProgram* program = reinterpret_cast<MetalComputeProgram*>(handle);
    if (program == nullptr || !m_ComputeEncoder)
        return;
    m_ComputeEncoder->dispatchThreadgroups({groupsX, groupsY, groupsZ},
                                           {program->threadsX, program->threadsY, program->threadsZ});
    // Each dispatch closes its encoder, so the next one needs SetComputeProgram and its resources
    // again.
    EndComputeEncoder();
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgramHandle handle, ComputeBufferID arguments,
                                                    uint32_t argumentOffset)
{
    if (handle == 0 || !m_ComputeEncoder)
        return;
    // The group counts are read on the CPU, without waiting for a GPU that may still write them.
    uint32_t at = 0;
    const ComputeBufferRecord* record = FindArguments(arguments, argumentOffset, 12, at);
    if (record == nullptr)
        return;
    // Three 32-bit counts, 12 bytes in all, matching the size passed to FindArguments.
    uint32_t groups[3];
    std::memcpy(groups, static_cast<const uint8_t*>(record->buffer->contents()) + at, sizeof(groups));
    DispatchComputeProgram(handle, groups[0], groups[1], groups[2]);
}

// ---- Render surfaces

RenderSurfaceBase* GfxDeviceMetal::AllocRenderSurface(bool isColor)
{
    void* memory = SK_MALLOC_ALIGNED(kMemGfxDevice, sizeof(MetalRenderSurface), 16);
    // Constructed in place, because the surface holds texture references that must begin as valid
    // null pointers. The memset below is limited to the base part for the same reason.
    MetalRenderSurface* surface = new (memory) MetalRenderSurface();
    std::memset(static_cast<RenderSurfaceBase*>(surface), 0, sizeof(RenderSurfaceBase));
    surface->samples = 1;
    surface->colorSurface = isColor ? 1 : 0;
    return surface;
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Memory and construction were separate, so the destructor is called by hand to release the
    // textures before the block is freed.
    AsMetal(surface)->~MetalRenderSurface();
    SK_FREE(kMemGfxDevice, surface);
}

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int32_t format)
{
    MetalRenderSurface* surface = AsMetal(base);
    // A surface with bit 0x40 gets no textures of its own here, and that counts as success.
    if (surface->flags & 0x40)
        return true;
    mtl::TextureDescriptor d;
    d.pixelFormat = RenderTextureFormatToMetal(format, (surface->flags & 4) != 0);
    if (d.pixelFormat == mtl::PixelFormatInvalid)
        return false;
    d.width = uint32_t(std::max(1, surface->width));
    d.height = uint32_t(std::max(1, surface->height));
    d.usage = 5;
    d.textureType = surface->dim == kTexDimCube      ? mtl::TextureTypeCube
                    : surface->dim == kTexDim3D      ? mtl::TextureType3D
                    : surface->dim == kTexDim2DArray ? mtl::TextureType2DArray
                                                     : mtl::TextureType2D;
    if (surface->dim == kTexDim3D)
        d.depth = uint32_t(std::max(1, surface->depth));
    if (surface->dim == kTexDim2DArray)
        d.arrayLength = uint32_t(std::max(1, surface->depth));
    // Counts a full chain by halving the larger side until nothing is left: 256 x 64 gets 9
    // levels.
    if (surface->flags & kSurfaceCreateMipmap)
    {
        uint32_t largest = std::max(d.width, d.height);
        d.mipmapLevelCount = 1;
        while ((largest >> d.mipmapLevelCount) != 0)
            ++d.mipmapLevelCount;
    }
    surface->samples = std::clamp(surface->samples, 1, 4);
    if (surface->samples > 1)
    {
        // The plain description is copied before the multisampled changes, so the twin keeps the
        // texture type and the mip levels. Multisampled textures have a single level.
        mtl::TextureDescriptor single = d;
        d.sampleCount = uint32_t(surface->samples);
        d.textureType = mtl::TextureType2DMultisample;
        d.mipmapLevelCount = 1;
        surface->resolve = m_Device->newTextureWithDescriptor(single);
    }
    surface->texture = m_Device->newTextureWithDescriptor(d);
    if (!surface->texture)
        return false;
    // Shaders sample the id as an ordinary texture, so it is given the resolved twin where there
    // is one.
    if (surface->textureID != 0)
        RegisterTexture(surface->textureID, surface->resolve ? surface->resolve : surface->texture);
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, int32_t depthFormat)
{
    MetalRenderSurface* surface = AsMetal(base);
    // Stored before the early return, so the format is known even for a surface without textures.
    surface->depthFormat = depthFormat;
    if ((surface->flags & 0x40) || depthFormat == kDepthFormatNone)
        return true;
    mtl::TextureDescriptor d;
    // Depth is kept as 32-bit floats whatever format was asked for. Stencil goes into a texture of
    // its own.
    d.pixelFormat = mtl::PixelFormatDepth32Float;
    d.width = uint32_t(std::max(1, surface->width));
    d.height = uint32_t(std::max(1, surface->height));
    d.usage = 5;
    surface->samples = std::clamp(surface->samples, 1, 4);
    if (surface->samples > 1)
    {
        d.sampleCount = uint32_t(surface->samples);
        d.textureType = mtl::TextureType2DMultisample;
    }
    surface->texture = m_Device->newTextureWithDescriptor(d);
    // Textures from an earlier creation are dropped, so a surface that is now without stencil or
    // multisampling does not keep old ones.
    surface->stencil.reset();
    surface->resolveDepth.reset();
    surface->resolveStencil.reset();
    if (depthFormat == kDepthFormat24Stencil)
    {
        mtl::TextureDescriptor stencil = d;
        stencil.pixelFormat = mtl::PixelFormatStencil8;
        surface->stencil = m_Device->newTextureWithDescriptor(stencil);
    }
    // Single-sample twins: resolved into by the store action where the GPU resolves depth, else
    // rendered into instead while a resolve is pending.
    const bool resolves = GetGraphicsCaps().depthResolveSupported;
    if (surface->samples > 1 && (resolves || (surface->metalFlags & kMetalResolvePending)))
    {
        mtl::TextureDescriptor single = d;
        single.sampleCount = 1;
        single.textureType = mtl::TextureType2D;
        surface->resolveDepth = m_Device->newTextureWithDescriptor(single);
        if (surface->stencil)
        {
            single.pixelFormat = mtl::PixelFormatStencil8;
            surface->resolveStencil = m_Device->newTextureWithDescriptor(single);
        }
    }
    if (surface->textureID != 0 && surface->texture)
        RegisterTexture(surface->textureID, surface->texture);
    return surface->texture != nullptr;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    MetalRenderSurface* surface = AsMetal(base);
    // An open pass that draws into this surface is closed before its textures are released.
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (m_Active.color[i] == base)
            EndRenderPass();
    if (m_Active.depth == base)
        EndRenderPass();
    if (surface->textureID != 0)
    {
        // The id is given up only if it still leads to one of this surface's textures; it may have
        // been registered with another since.
        const mtl::TexturePtr registered = FindTexture(surface->textureID);
        if (registered && (registered == surface->texture || registered == surface->resolve))
            UnregisterTexture(surface->textureID);
    }
    surface->texture.reset();
    surface->resolve.reset();
    surface->stencil.reset();
    surface->resolveDepth.reset();
    surface->resolveStencil.reset();
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    MetalRenderSurface* to = AsMetal(destination);
    const MetalRenderSurface* from = AsMetal(source);
    // For the same id and size the destination keeps its own resolve flags and depth format; both
    // are saved before the base fields are overwritten.
    bool same = to->textureID == from->textureID && to->width == from->width && to->height == from->height;
    uint32_t keptFlags = to->metalFlags;
    int32_t keptFormat = to->depthFormat;
    // Assigning through the base class copies the plain fields. The textures are then shared one
    // by one, so both surfaces afterwards refer to the same storage.
    static_cast<RenderSurfaceBase&>(*to) = static_cast<const RenderSurfaceBase&>(*from);
    to->texture = from->texture;
    to->metalFlags = same ? keptFlags : from->metalFlags;
    if (from->colorSurface)
        to->resolve = from->resolve;
    else
    {
        to->stencil = from->stencil;
        to->depthFormat = same ? keptFormat : from->depthFormat;
        to->resolveDepth = from->resolveDepth;
        to->resolveStencil = from->resolveStencil;
    }
}

void GfxDeviceMetal::UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits, uint32_t keepMask)
{
    // setBits 0x02 with keepMask 0xF0 turns flags 0x93 into 0x92: the kept bits 0x90 plus the new
    // one.
    if (surface != nullptr)
        surface->flags = setBits | (keepMask & surface->flags);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    MetalRenderSurface* surface = AsMetal(base);
    if (surface == nullptr || name == nullptr || (surface->flags & 0x40))
        return;
    if (surface->texture)
        surface->texture->label = name;
    if (surface->stencil)
        surface->stencil->label = name;
    if (surface->resolve)
        surface->resolve->label = std::string(name) + " resolved";
    if (surface->resolveDepth)
        surface->resolveDepth->label = std::string(name) + " resolved";
    if (surface->resolveStencil)
        surface->resolveStencil->label = std::string(name) + " resolved";
}

void GfxDeviceMetal::EndRenderEncoder()
{
    // Unlike EndRenderPass this leaves m_PassOpen and the active targets alone, so callers can
    // still use them. They then either end the pass or clear the flag.
    if (m_RenderEncoder)
        m_RenderEncoder->endEncoding();
    m_RenderEncoder.reset();
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceBase* base)
{
    MetalRenderSurface* surface = AsMetal(base);
    if (surface == nullptr || !(surface->flags & kSurfaceCreateMipmap) || !surface->texture ||
        !m_CommandBuffer)
        return;
    EndRenderEncoder();
    mtl::BlitCommandEncoderPtr blit = m_CommandBuffer->blitCommandEncoder();
    // The levels are built in the twin when there is one, as the multisampled texture has a single
    // level.
    blit->generateMipmapsForTexture(surface->resolve ? surface->resolve : surface->texture);
    blit->endEncoding();
    // The encoder is already gone, so for an open pass this does the remaining work: it resets the
    // targets and clears the flag.
    EndRenderPass();
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface != nullptr)
        surface->loadAction = 2;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    MetalRenderSurface* from = AsMetal(source);
    MetalRenderSurface* to = AsMetal(destination);
    if (from == nullptr || to == nullptr || !from->resolve)
        return;
    // No pixels are copied: the destination takes over the source's resolved texture, and both
    // share it from then on.
    to->texture = from->resolve;
    if (to->textureID != 0)
        RegisterTexture(to->textureID, to->texture);
}

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depth)
{
    MetalRenderSurface* destination = AsMetal(depth);
    MetalRenderSurface* source = AsMetal(m_Active.depth);
    if (destination == nullptr || source == nullptr || !destination->texture || !source->texture ||
        destination == source)
        return;
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    EndRenderEncoder();
    mtl::BlitCommandEncoderPtr blit = m_CommandBuffer->blitCommandEncoder();
    // The whole first level is copied, at the size of the source texture.
    blit->copyFromTexture(source->texture, 0, 0, {0, 0, 0},
                          {source->texture->width(), source->texture->height(), 1}, destination->texture, 0,
                          0, {0, 0, 0});
    blit->endEncoding();
    m_PassOpen = true; // closed below, with the set-up back to the back buffer
    EndRenderPass();
}

// ---- Read-backs

bool GfxDeviceMetal::ReadPixels(RenderSurfaceBase* base, int32_t x, int32_t y, int32_t width, int32_t height,
                                std::vector<uint8_t>& pixels, int32_t& imageFormat, uint32_t& rowBytes)
{
    MetalRenderSurface* surface = AsMetal(base);
    if (surface == nullptr || !surface->texture || width <= 0 || height <= 0 || x < 0 || y < 0)
        return false;
    // The pass may reopen later: what it has rendered is loaded, not cleared.
    if (m_Active.color[0] != nullptr)
        m_Active.color[0]->loadAction = 0;
    if (m_Active.depth != nullptr)
        m_Active.depth->loadAction = 0;
    // The surfaces' actions were reset above; the active set-up holds its own copies, which a
    // reopened pass would use.
    m_Active.colorLoadAction[0] = 0;
    m_Active.depthLoadAction = 0;
    EndRenderEncoder();
    m_PassOpen = false;
    // A multisampled texture cannot be read directly, so its resolved twin is preferred.
    mtl::TexturePtr texture = surface->resolve ? surface->resolve : surface->texture;
    m_ConstantRing.EndFrame(GetMetalCompletedFrame());
    if (m_CommandBuffer)
    {
        mtl::CommandBufferPtr buffer = std::move(m_CommandBuffer);
        m_CommandBuffer.reset();
        // The pixels exist only after the GPU has run the commands, so the work so far is sent off
        // and waited for. As in WaitForGpuWriter, the frame number does not change.
        buffer->commit();
        buffer->waitUntilCompleted();
    }
    imageFormat = ReadbackImageFormat(texture->pixelFormat());
    uint32_t pixelBytes = mtl::GetPixelFormatInfo(texture->pixelFormat()).blockBytes;
    rowBytes = pixelBytes * uint32_t(width);
    // Metal's rows start at the top; the engine's at the bottom.
    int64_t top = int64_t(texture->height()) - y - height;
    pixels.assign(size_t(rowBytes) * size_t(height), 0);
    // A texture of height 100 read at y 10 for 20 rows starts at row 100 - 10 - 20 = 70 from the
    // top. A rectangle reaching above the texture gives a negative start, and the call returns
    // false with zeroed pixels.
    bool read =
        top >= 0 && texture->getBytes(
                        pixels.data(), rowBytes,
                        mtl::MakeRegion2D(uint32_t(x), uint32_t(top), uint32_t(width), uint32_t(height)), 0);
    // The frame continues after the read, so a new command buffer is made even if reading failed.
    EnsureCommandBuffer();
    return read;
}

bool GfxDeviceMetal::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (rgba == nullptr)
        return false;
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    uint32_t rowBytes = 0;
    if (!ReadPixels(m_BackBufferColor, x, y, width, height, pixels, format, rowBytes))
        return false;
    ImageReference source(width, height, int32_t(rowBytes), format, pixels.data());
    // ReadPixels delivers the top row first; flipping puts the bottom row first, as the engine
    // expects.
    source.FlipImageY();
    ImageReference destination(width, height, width * 4, 4, rgba);
    ImageReference::BlitImage(source, destination, 0);
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                   int32_t destinationX, int32_t destinationY)
{
    std::vector<uint8_t> pixels;
    int32_t format = 0;
    uint32_t rowBytes = 0;
    // Reads the first active colour target; without one ReadPixels gets null and returns false.
    if (!ReadPixels(m_Active.color[0], x, y, width, height, pixels, format, rowBytes))
        return false;
    ImageReference source(width, height, int32_t(rowBytes), format, pixels.data());
    source.FlipImageY();
    image.BlitImageAt(destinationX, destinationY, source);
    EndRenderPass();
    InvalidateState();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x,
                                           int32_t y, int32_t width, int32_t height)
{
    MetalRenderSurface* destination = AsMetal(color);
    MetalRenderSurface* source = AsMetal(m_Active.color[0]);
    // Works on the target of the pass now open, so a call outside a pass does nothing.
    if (!m_PassOpen || destination == nullptr || source == nullptr || !destination->texture ||
        !source->texture || width <= 0 || height <= 0 || x < 0 || y < 0)
        return;
    mtl::TexturePtr from = source->resolve ? source->resolve : source->texture;
    // The engine's y counts from the bottom, so the start row is turned round as in ReadPixels.
    const int64_t top = int64_t(from->height()) - y - height;
    if (top < 0 || uint64_t(x) + uint64_t(width) > from->width())
        return;
    // What the pass has rendered is kept when it reopens.
    source->loadAction = 0;
    m_Active.colorLoadAction[0] = 0;
    m_Active.depthLoadAction = 0;
    // Equal pixel formats can be copied on the GPU within the same command buffer, without
    // waiting.
    if (from->pixelFormat() == destination->texture->pixelFormat())
    {
        EndRenderEncoder();
        mtl::BlitCommandEncoderPtr blit = m_CommandBuffer->blitCommandEncoder();
        blit->copyFromTexture(from, 0, 0, {uint32_t(x), uint32_t(top), 0},
                              {uint32_t(width), uint32_t(height), 1}, destination->texture, 0, 0, {0, 0, 0});
        blit->endEncoding();
    }
    else
    {
        // Other formats go through the CPU, converted to RGBA half. The rows stay in the texture's
        // order, so both paths leave the same picture in the destination.
        std::vector<uint8_t> pixels;
        int32_t format = 0;
        uint32_t rowBytes = 0;
        if (ReadPixels(source, x, y, width, height, pixels, format, rowBytes))
        {
            ImageReference read(width, height, int32_t(rowBytes), format, pixels.data());
            // Four half floats per pixel make 8 bytes, which is also where the row size of width *
            // 8 comes from.
            std::vector<uint8_t> half(size_t(width) * size_t(height) * 8, 0);
            ImageReference converted(width, height, width * 8, 17, half.data());
            ImageReference::BlitImage(read, converted, 0);
            destination->texture->replaceRegion(mtl::MakeRegion2D(0, 0, uint32_t(width), uint32_t(height)), 0,
                                                0, half.data(), uint32_t(width) * 8, 0);
        }
        // ReadPixels has cleared the flag, and EndRenderPass would return early without it.
        m_PassOpen = true; // closed below
    }
    EndRenderPass();
    InvalidateState();
}

// ---- Final blit

void GfxDeviceMetal::FinalBlit(int32_t sourceTextureID)
{
    mtl::TexturePtr target = GetMainDisplayDrawable();
    mtl::TexturePtr source = FindTexture(sourceTextureID);
    if (!target || !m_CommandBuffer)
        return;
    // Library, functions and quad are made once, at the first blit.
    if (!m_FinalBlitLibrary)
    {
        std::string error;
        m_FinalBlitLibrary = m_Device->newLibraryWithSource(kFinalBlitSource, mtl::CompileOptions(), &error);
        if (!m_FinalBlitLibrary)
            return;
        m_FinalBlitVertex = m_FinalBlitLibrary->newFunctionWithName("vprog");
        m_FinalBlitFragment = m_FinalBlitLibrary->newFunctionWithName("fshader");
        // Each row of four is x, y, u, v. The top left corner (-1, 1) gets texture coordinate (0,
        // 0), so the source's first row appears at the top of the screen.
        const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_FinalBlitVertices = m_Device->newBufferWithBytes(quad, sizeof(quad));
        m_FinalBlitIndices = m_Device->newBufferWithBytes(indices, sizeof(indices));
    }
    // The pipeline is tied to the target's pixel format and is rebuilt if the drawable's format
    // changes. After a failure it stays null, so the next call tries again.
    if (!m_FinalBlitPipeline || m_FinalBlitFormat != target->pixelFormat())
    {
        mtl::RenderPipelineDescriptor d;
        d.vertexFunction = m_FinalBlitVertex;
        d.fragmentFunction = m_FinalBlitFragment;
        d.colorAttachments[0].pixelFormat = target->pixelFormat();
        // One float4 at offset 0 of buffer 0, with a stride of 16 bytes per vertex, as the vprog
        // function expects.
        d.vertexDescriptor.attributes[0] = {mtl::VertexFormatFloat4, 0, 0};
        d.vertexDescriptor.layouts[0] = {16, 1, 1};
        d.label = "Final Blit";
        std::string error;
        m_FinalBlitPipeline = m_Device->newRenderPipelineStateWithDescriptor(d, &error);
        if (!m_FinalBlitPipeline)
            ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
        m_FinalBlitFormat = target->pixelFormat();
    }
    // A running render encoder has to end before the blit's own pass can start. The active targets
    // stay as they are, and the next draw opens a new pass on them.
    if (m_RenderEncoder)
        m_RenderEncoder->endEncoding();
    m_RenderEncoder.reset();
    m_PassOpen = false;
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target;
    // The quad covers the whole target, so the old contents need not be loaded.
    pass.colorAttachments[0].loadAction = mtl::LoadActionDontCare;
    pass.colorAttachments[0].storeAction = mtl::StoreActionStore;
    mtl::RenderCommandEncoderPtr encoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    encoder->setRenderPipelineState(m_FinalBlitPipeline);
    encoder->setCullMode(mtl::CullModeNone);
    encoder->setVertexBuffer(m_FinalBlitVertices, 0, 0);
    encoder->setFragmentTexture(source, 0);
    encoder->drawIndexedPrimitives(mtl::PrimitiveTypeTriangle, 6, mtl::IndexTypeUInt16, m_FinalBlitIndices, 0,
                                   1);
    encoder->endEncoding();
    // The screen texture gets the source's pixels (the layer does not rasterise).
    if (source && source->pixelFormat() == target->pixelFormat() && source->width() == target->width() &&
        source->height() == target->height())
        target->Storage(0, 0) = source->Storage(0, 0);
}
