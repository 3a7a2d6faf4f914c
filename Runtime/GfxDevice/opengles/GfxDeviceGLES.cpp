/*
 * Drives OpenGL ES and desktop OpenGL for the renderer: it opens the context, turns state
 * descriptions into cached state objects and issues draws through m_Dispatch, which holds the
 * entry points and a cache of GL state. Setters compare with the last applied state and skip what
 * is unchanged, so after foreign GL calls InvalidateState must make the caches forget. Render
 * targets are recorded first and bound late: DrawBuffers calls BeforeDrawCall, which applies the
 * pending target, the program, dirty matrices and constant buffers in that order. When the context
 * is lost, HandleInvalidState leads to ReloadResources, which first forgets the old GL names and
 * then rebuilds in the new context. The texture table and the data buffer pool are reached through
 * free functions and not members, so the destructor empties them explicitly.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GPUSkinningGLES.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Memory/Memory.h"

namespace
{
const char* const kPluginErrorContext = "OPENGL NATIVE PLUG-IN ERROR";
const char* const kDeviceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";
// The vertex streams one DrawBuffers call may read.
constexpr int kMaxVertexStreamsGLES = 8;

// Passed to m_Dispatch.Init as a plain function pointer, so the dispatch can look up its entry
// points by name without depending on the platform layer.
void* LoadGLEntry(const char* name)
{
    return GetGLESProcAddress(name);
}

// The key is the raw bytes of the description, so the type must be trivially copyable and hold
// values, not pointers to data that may change. Padding bytes would count as well: a description
// type with padding needs it filled the same way, or equal settings end up under separate keys.
template <class T> std::vector<uint8_t> KeyOf(const T& desc)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&desc);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
}

// The driver's draws allocate and free large scratch blocks every frame (a software rasterizer's
// vertex storage for a batched draw): the C library keeps up to kKeptFreedHeapBytes of freed heap
// memory for the next of them instead of returning it to the system after each one, which the next
// frame would fault in again page by page.
void KeepFreedHeapMemoryForDraws()
{
#if defined(__GLIBC__)
    // The function-local static makes mallopt run once per process, however many devices are
    // created. mallopt returns non-zero on success; the flag exists to give the static an
    // initialiser and is not read afterwards.
    static const bool s_Kept = mallopt(M_TRIM_THRESHOLD, int(kKeptFreedHeapBytesGLES)) != 0;
    (void)s_Kept;
#endif
}
} // namespace

// Maps a renderer id to a context level. Init relies on the numeric order of the levels: values up
// to kGLLevelES31AEP are treated as OpenGL ES and anything above as desktop GL, so a new level has
// to be placed on the right side of that value.
int32_t ContextLevelForRendererGLES(int32_t renderer, int32_t platformAPI)
{
    if (renderer == kGfxRendererOpenGLCore)
        return kGLLevelCore45;
    if (renderer == kGfxRendererOpenGLES20)
        return kGLLevelES20;
    if (renderer != kGfxRendererOpenGLES3x)
        return kGLLevelUnknown;
    // Platform API values 2 to 5 map to levels 1 to 4, so 3 gives level 2. A value outside that
    // range, such as 0 or 6, asks for kGLLevelES31AEP.
    return platformAPI >= 2 && platformAPI <= 5 ? platformAPI - 1 : kGLLevelES31AEP;
}

// Returns a ready device or null. The platform's API choice matters for the ES 3.x renderer alone;
// the other renderers pass 0, which the mapping ignores. When Init fails the device is deleted
// here, and since m_Initialised is still false its destructor takes the branch that makes no GL
// deletions of textures, programs or compute buffers.
GfxDevice* CreateGfxDeviceGLES(int32_t renderer)
{
    const int32_t level = ContextLevelForRendererGLES(
        renderer, renderer == kGfxRendererOpenGLES3x ? GetPlatformRenderingAPI() : 0);
    KeepFreedHeapMemoryForDraws();
    GfxDeviceGLES* device = SK_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(level))
    {
        SK_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

GfxDeviceGLES::GfxDeviceGLES() = default;

// Tears down in dependency order. After a successful Init the GL objects are really deleted, which
// needs the context; otherwise their holders are released and the pool just forgets its names.
// State objects, contexts and the back buffer records go last because they are needed by, or
// independent of, the steps before.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialised)
    {
        // The context has to be current on this thread before the shutdown event, so plug-ins can
        // still free their own GL objects, and before the deletions that follow.
        MakeMasterContextCurrent();
        NotifyGfxDeviceEvent(nullptr, GetRenderer(), kGfxDeviceEventShutdown);
    }
    DestroyDynamicVBO();
    if (m_Initialised)
    {
        // Takes the first entry again on each round instead of iterating, because
        // DestroyComputeBuffer changes the map. The loop ends only if that call removes the entry
        // it was given.
        while (!m_ComputeBuffers.empty())
            DestroyComputeBuffer(m_ComputeBuffers.begin()->first);
        for (auto& entry : m_ComputeConstantBuffers)
            entry.second->Release();
        m_ComputeConstantBuffers.clear();
        if (m_SharedCounters != nullptr)
            m_SharedCounters->Release();
        m_SharedCounters = nullptr;
        for (auto& entry : m_FramebufferManagers)
            SK_DELETE(entry.second, kMemGfxDevice);
        m_FramebufferManagers.clear();
        // Deletes textures this device made itself. External names came in through
        // RegisterNativeTexture and belong to the caller, and names marked surfaceStorage belong
        // to a render surface, so both are left alone here.
        GetTextureTableGLES().ForEach(
            [this](int32_t, TextureRecordGLES& record)
            {
                if (record.name != 0 && record.name != kGLInvalidName && !record.external &&
                    !record.surfaceStorage)
                    m_Dispatch.gl.glDeleteTextures(1, &record.name);
            });
        m_TextureUnits.Destroy(m_Dispatch);
        ClearSkinningProgramsGLES(m_Dispatch);
        ReleaseImmediateAndDefaultStreams();
        m_ConstantBuffers.Destroy();
        // Buffers their owners have not deleted yet give up their storage here: the pool they
        // lease from goes next.
        DropDrawBufferLeases(true);
        DestroyDataBufferPoolGLES();
    }
    else
    {
        for (auto& entry : m_FramebufferManagers)
            SK_DELETE(entry.second, kMemGfxDevice);
        m_FramebufferManagers.clear();
        ReleaseImmediateAndDefaultStreams();
        m_ConstantBuffers.Destroy();
        if (DataBufferPoolGLES* pool = GetExistingDataBufferPoolGLES())
            pool->ForgetAll();
        DestroyDataBufferPoolGLES();
    }
    // The table outlives the device object, so stale ids would be found by a device created later
    // if the entries stayed.
    GetTextureTableGLES().Clear();
    m_SparseTextures.clear();
    for (auto& entry : m_BlendStates)
        SK_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_DepthStates)
        SK_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_StencilStates)
        SK_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_RasterStates)
        SK_DELETE(entry.second, kMemGfxDevice);
    // The framebuffer managers were constructed with references to context states held by this
    // map, so the map may go only after the managers have been deleted above.
    if (m_Contexts != nullptr)
        SK_DELETE(m_Contexts, kMemGfxDevice);
    if (m_BackBufferColor != nullptr)
        DeallocRenderSurface(m_BackBufferColor);
    if (m_BackBufferDepth != nullptr)
        DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

// Brings the device up in a fixed order: platform context, context map, entry points, back buffer
// records, then state objects. A failure to create the context returns before m_Initialised is
// set, and the destructor uses that flag to decide whether GL may be touched.
bool GfxDeviceGLES::Init(int32_t level)
{
    if (!CreateMasterGraphicsContext(level == kGLLevelES20 ? kPlatformAPIOpenGLES2 : kPlatformAPIOpenGLES3))
        return false;
    SetRenderer(level == kGLLevelES20      ? kGfxRendererOpenGLES20
                : level <= kGLLevelES31AEP ? kGfxRendererOpenGLES3x
                                           : kGfxRendererOpenGLCore);
    m_Contexts = SK_NEW(ContextMapGLES, kMemGfxDevice)();
    m_Dispatch.Init(level, GetGraphicsCaps(), &LoadGLEntry);
    m_Level = level;
    SetRenderer(level == kGLLevelES20      ? kGfxRendererOpenGLES20
                : level <= kGLLevelES31AEP ? kGfxRendererOpenGLES3x
                                           : kGfxRendererOpenGLCore);
    m_Initialised = true;
    // Flag bit 1 makes this call adopt the platform context through MakeCurrent. From here on
    // m_Contexts->Current() is expected to be non-null, which the ResetState call below
    // dereferences without a check.
    OnBackBufferRecreated(1);
    m_ContextHandle = GetCurrentGLESContext();

    const GraphicsCaps& caps = GetGraphicsCaps();
    const char* message = "OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n";
    // A length of -1 tells GL that the message is null-terminated. The entry point is tested as
    // well as the capability flag because the loader may not have found it.
    if (caps.gles.hasKHRDebug && m_Dispatch.gl.glDebugMessageInsert != nullptr)
        m_Dispatch.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                                           GL_DEBUG_SEVERITY_NOTIFICATION, -1, message);
    ConsolePrintf(
        "OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %llu\n",
        level <= kGLLevelES31AEP ? " ES " : " ", caps.gles.majorVersion, caps.gles.minorVersion,
        ContextLevelName(level), static_cast<unsigned long long>(m_ContextHandle));

    // Builds the state that SetDepthState substitutes while the active depth surface is a
    // placeholder: it has depth writes off, so draws do not try to store depth in a surface that
    // has no real storage.
    GfxDepthStateDesc depthOff;
    depthOff.depthWrite = 0;
    depthOff.depthFunc = 8;
    m_DepthOff = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(depthOff));
    // With the write mask of each target at 0, this one state stands for the states whose first
    // target writes no colour. SetBlendState maps them all to it, so switching between two such
    // states costs no GL calls.
    GfxBlendStateDesc defaultBlend;
    for (GfxBlendTarget& target : defaultBlend.targets)
        target.writeMask = 0;
    m_DefaultBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(defaultBlend));

    m_Dispatch.ResetState(*m_Contexts->Current());
    m_Depth = m_DepthOff;
    m_Blend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendStateDesc()));
    GfxStencilStateDesc stencil;
    m_Stencil = static_cast<const DeviceStencilStateGLES*>(CreateStencilState(stencil));
    m_Raster = CreateRasterState(GfxRasterStateDesc());
    // This sets the blend, depth, stencil and raster pointers back to null, so the first Set call
    // of each kind is applied in full. The state objects created above stay in their caches and
    // are found again by an equal description.
    InvalidateState();
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    NotifyGfxDeviceEvent(nullptr, GetRenderer(), kGfxDeviceEventInitialize);
    return true;
}

// ---- State

void GfxDeviceGLES::InvalidateState()
{
    // Forgets what is believed to be set in GL, so that following calls send their values again.
    // It must run after code outside the dispatch has touched the context, or later setters would
    // skip changes that are in fact needed.
    GfxDevice::InvalidateState();
    // Uniform values may be gone too: with the three flags set, the next BeforeDrawCall computes
    // and sends the matrices the bound program uses.
    m_TransformDirty = kWorldMatrixDirty | kViewMatrixDirty | kProjectionMatrixDirty;
    if (m_Contexts != nullptr && m_Contexts->Current() != nullptr)
    {
        m_Dispatch.ResetState(*m_Contexts->Current());
        Framebuffers().ForceRebind();
    }
    m_TextureUnits.Reset();
    // The cache forgot everything: the next state objects are applied in full.
    m_Blend = nullptr;
    // No target counts as having received blend factors any more, so SetBlendState treats each one
    // it reaches as fresh.
    m_BlendTargetsApplied = 0;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Raster = nullptr;
    m_RasterApplied = false;
    // Winding is not part of a state object, so no later Set call would restore it; it is sent
    // again here. Before Init has loaded the entry points there is nothing to call, hence the
    // test.
    if (m_Initialised)
        ApplyFrontFace();
}

void GfxDeviceGLES::BeforePluginEvent()
{
    CheckErrorsGLES(m_Dispatch, kPluginErrorContext, kDeviceFile, 299);
}

void GfxDeviceGLES::AfterPluginEvent()
{
    CheckErrorsGLES(m_Dispatch, kPluginErrorContext, kDeviceFile, 304);
    // A plug-in calls GL directly and leaves m_Dispatch's cache out of step with the context, so
    // the cached state is dropped before the engine draws again.
    InvalidateState();
}

void GfxDeviceGLES::BlendBarrier()
{
    // With advanced blending that is not coherent, GL requires a barrier before a draw reads
    // pixels that an earlier overlapping draw has blended. Coherent hardware orders this itself,
    // and without advanced blending there is nothing to order.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Dispatch.gl.glBlendBarrier != nullptr)
        m_Dispatch.gl.glBlendBarrier();
}

// Equal descriptions return the same object, which lets SetBlendState detect a repeated state by
// comparing pointers. The device owns the object until its destructor, so callers must not delete
// it.
const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendStateDesc& desc)
{
    auto key = KeyOf(desc);
    auto found = m_BlendStates.find(key);
    if (found != m_BlendStates.end())
        return found->second;
    DeviceBlendStateGLES* state = SK_NEW(DeviceBlendStateGLES, kMemGfxDevice)();
    state->desc = desc;
    // Flag bit 1 asks for separate entries per target and switches blending on by itself, even
    // when the factors of each target amount to a plain overwrite. SetBlendState therefore never
    // has per-target entries with blending off.
    state->blendingOn = (desc.flags & 1) != 0;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        const GfxBlendTarget& t = desc.targets[i];
        DeviceBlendStateGLES::Target& out = state->targets[i];
        out.srcColor = GLEnumTablesGLES::BlendFactor(t.srcBlend);
        out.dstColor = GLEnumTablesGLES::BlendFactor(t.dstBlend);
        out.srcAlpha = GLEnumTablesGLES::BlendFactor(t.srcBlendAlpha);
        out.dstAlpha = GLEnumTablesGLES::BlendFactor(t.dstBlendAlpha);
        out.colorOp = GLEnumTablesGLES::BlendOperation(t.blendOp);
        out.alphaOp = GLEnumTablesGLES::BlendOperation(t.blendOpAlpha);
        auto isMinMax = [](int op) { return op == 3 || op == 4; };
        auto isAdvanced = [](int op) { return op >= 21 && op <= 35; };
        // Bit 1 marks Min or Max and bit 2 an advanced operation, in either the colour or the
        // alpha part. Operation 3 for colour with 0 for alpha gives 1; operation 21 gives 2.
        // SetBlendState tests the bits against the device capabilities before it sends an
        // equation.
        out.equationClass = ((isMinMax(t.blendOp) || isMinMax(t.blendOpAlpha)) ? 1 : 0) |
                            ((isAdvanced(t.blendOp) || isAdvanced(t.blendOpAlpha)) ? 2 : 0);
        // Source factor 1, destination factor 0 and operation 0 count as a plain overwrite, which
        // needs no blending. A single target that differs turns blending on for the whole state,
        // because the capability is switched for the state and not per target.
        if (t.srcBlend != 1 || t.dstBlend != 0 || t.srcBlendAlpha != 1 || t.dstBlendAlpha != 0 ||
            t.blendOp != 0 || t.blendOpAlpha != 0)
            state->blendingOn = true;
    }
    m_BlendStates.emplace(std::move(key), state);
    return state;
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthStateDesc& desc)
{
    // Packs the two fields into one number instead of a byte key: write 1 with function 4 gives
    // 0x0401. This stays unique while depthWrite fits in the low eight bits.
    const uint16_t key = uint16_t(desc.depthWrite | (desc.depthFunc << 8));
    auto found = m_DepthStates.find(key);
    if (found != m_DepthStates.end())
        return found->second;
    DeviceDepthStateGLES* state = SK_NEW(DeviceDepthStateGLES, kMemGfxDevice)();
    state->desc = desc;
    state->write = desc.depthWrite != 0;
    state->function = GLEnumTablesGLES::CompareFunction(desc.depthFunc);
    m_DepthStates.emplace(key, state);
    return state;
}

// Translates comparison functions and operations into GL enums once, when the state is made. The
// reference value is not part of the object: it comes with SetStencilState, so one cached state
// serves many reference values.
const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilStateDesc& desc)
{
    auto key = KeyOf(desc);
    auto found = m_StencilStates.find(key);
    if (found != m_StencilStates.end())
        return found->second;
    DeviceStencilStateGLES* state = SK_NEW(DeviceStencilStateGLES, kMemGfxDevice)();
    state->desc = desc;
    GLStencilStateGLES& gl = state->gl;
    gl.enabled = desc.enabled != 0;
    gl.readMask = desc.readMask;
    gl.writeMask = desc.writeMask;
    gl.frontFunc = GLEnumTablesGLES::CompareFunction(desc.frontFunc);
    gl.frontFail = GLEnumTablesGLES::StencilOperation(desc.frontFail);
    gl.frontZFail = GLEnumTablesGLES::StencilOperation(desc.frontZFail);
    gl.frontPass = GLEnumTablesGLES::StencilOperation(desc.frontPass);
    gl.backFunc = GLEnumTablesGLES::CompareFunction(desc.backFunc);
    gl.backFail = GLEnumTablesGLES::StencilOperation(desc.backFail);
    gl.backZFail = GLEnumTablesGLES::StencilOperation(desc.backZFail);
    gl.backPass = GLEnumTablesGLES::StencilOperation(desc.backPass);
    m_StencilStates.emplace(std::move(key), state);
    return state;
}

// Holds just the description and no GL values, because SetRasterState changes a copy by the global
// depth bias and the forced cull mode before it is applied.
const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterStateDesc& desc)
{
    auto key = KeyOf(desc);
    auto found = m_RasterStates.find(key);
    if (found != m_RasterStates.end())
        return found->second;
    DeviceRasterState* state = SK_NEW(DeviceRasterState, kMemGfxDevice)();
    state->desc = desc;
    m_RasterStates.emplace(std::move(key), state);
    return state;
}

// Sends the difference between the last applied blend state and the new one. A null state is
// ignored and leaves the current state in force.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const DeviceBlendStateGLES* next = static_cast<const DeviceBlendStateGLES*>(state);
    if (next == nullptr)
        return;
    // A placeholder colour surface must receive no colour, so the state is replaced by a copy with
    // the write masks cleared. The copy goes through CreateBlendState, so repeated use finds the
    // same object and the pointer comparison below still works.
    if (IsPlaceholderSurface(m_ActiveColor[0]))
    {
        GfxBlendStateDesc masked = next->desc;
        for (GfxBlendTarget& target : masked.targets)
            target.writeMask = 0;
        next = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(masked));
    }
    else if (next->desc.targets[0].writeMask == 0)
        next = m_DefaultBlend;
    if (next == m_Blend)
        return;
    const DeviceBlendStateGLES* old = m_Blend;
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Per-target entries go to each colour attachment of the bound target with the indexed calls;
    // switching between per-target and global entries rewrites every mask and factor.
    const bool perTarget = (next->desc.flags & 1) != 0 && gl.glColorMaski != nullptr &&
                           gl.glBlendFuncSeparatei != nullptr && gl.glBlendEquationSeparatei != nullptr;
    // This is also true when there is no old state. The conditions below test it first, which is
    // what keeps them from reading through a null old pointer.
    const bool modeChanged = old == nullptr || ((old->desc.flags & 1) != 0) != ((next->desc.flags & 1) != 0);
    // Per-target entries cover the colour attachments that are active, with at least one: three
    // active colour targets give 3, none gives 1. A global state needs a single pass through the
    // loop.
    const int targetCount = perTarget ? std::clamp(m_ActiveColorCount, 1, int(kMaxColorRenderTargets)) : 1;
    // Factors and equations are skipped while blending is off, so an old state without blending
    // says nothing about what GL holds. In that case they are sent without comparing.
    const bool full = old == nullptr || !old->blendingOn || modeChanged;
    if (!perTarget)
    {
        const GfxBlendTarget& t = next->desc.targets[0];
        // The mask bits run from red at 8 through green at 4 and blue at 2 to alpha at 1: a mask
        // of 14 writes red, green and blue and keeps the destination's alpha.
        if (modeChanged || old->desc.targets[0].writeMask != t.writeMask)
            gl.glColorMask((t.writeMask & 8) != 0, (t.writeMask & 4) != 0, (t.writeMask & 2) != 0,
                           (t.writeMask & 1) != 0);
    }
    if (next->blendingOn)
        m_Dispatch.Enable(kGLCapBlend);
    else
        m_Dispatch.Disable(kGLCapBlend);
    for (int i = 0; i < targetCount; ++i)
    {
        const GfxBlendTarget& t = next->desc.targets[i];
        const DeviceBlendStateGLES::Target& g = next->targets[i];
        // Targets the previous state did not reach are set in full.
        const bool fresh = full || i >= m_BlendTargetsApplied;
        // o is null only when there is no old state; full is true then, so the tests on fresh
        // below short-circuit before o is read.
        const DeviceBlendStateGLES::Target* o = old != nullptr ? &old->targets[i] : nullptr;
        if (perTarget && (fresh || modeChanged || old->desc.targets[i].writeMask != t.writeMask))
            gl.glColorMaski(GLuint(i), (t.writeMask & 8) != 0, (t.writeMask & 4) != 0, (t.writeMask & 2) != 0,
                            (t.writeMask & 1) != 0);
        // Factors have no effect while blending is disabled, so they are not sent; the colour
        // masks above still matter and are.
        if (!next->blendingOn)
            continue;
        if (fresh || o->srcColor != g.srcColor || o->dstColor != g.dstColor || o->srcAlpha != g.srcAlpha ||
            o->dstAlpha != g.dstAlpha)
        {
            if (perTarget)
                gl.glBlendFuncSeparatei(GLuint(i), g.srcColor, g.dstColor, g.srcAlpha, g.dstAlpha);
            else
                gl.glBlendFuncSeparate(g.srcColor, g.dstColor, g.srcAlpha, g.dstAlpha);
        }
        if (fresh || o->colorOp != g.colorOp || o->alphaOp != g.alphaOp)
        {
            if ((g.equationClass & 1) != 0 && !caps.hasBlendMinMax)
            {
                // Min and Max cannot be expressed: the equation stays as it is.
            }
            else if ((g.equationClass & 2) != 0)
            {
                // GL takes advanced equations through the non-separate calls alone, so one
                // operation covers colour and alpha and alphaOp is not used. Without the
                // capability the previous equation stays in force.
                if (caps.hasBlendAdvanced && perTarget && gl.glBlendEquationi != nullptr)
                    gl.glBlendEquationi(GLuint(i), g.colorOp);
                else if (caps.hasBlendAdvanced && !perTarget)
                    gl.glBlendEquation(g.colorOp);
            }
            else if (perTarget)
                gl.glBlendEquationSeparatei(GLuint(i), g.colorOp, g.alphaOp);
            else
                gl.glBlendEquationSeparate(g.colorOp, g.alphaOp);
        }
    }
    // Remembers how many targets hold the factors of this state. If two were covered and the next
    // per-target state covers four, targets 2 and 3 count as fresh and are sent in full. With
    // blending off no factors were sent, so the count is 0.
    m_BlendTargetsApplied = next->blendingOn ? targetCount : 0;
    // Flag bit 2 asks for alpha to coverage, which is independent of blending and so is set for
    // each new state in either direction.
    if ((next->desc.flags & 2) != 0)
        m_Dispatch.Enable(kGLCapSampleAlphaToCoverage);
    else
        m_Dispatch.Disable(kGLCapSampleAlphaToCoverage);
    m_Blend = next;
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const DeviceDepthStateGLES* next = static_cast<const DeviceDepthStateGLES*>(state);
    // The substitution comes before the null test, so with a placeholder depth surface even a null
    // state results in m_DepthOff.
    if (IsPlaceholderSurface(m_ActiveDepth))
        next = m_DepthOff;
    if (next == nullptr || next == m_Depth)
        return;
    // After InvalidateState m_Depth is null and both values are sent; otherwise just the field
    // that differs is.
    if (m_Depth == nullptr || m_Depth->function != next->function)
        m_Dispatch.gl.glDepthFunc(next->function);
    if (m_Depth == nullptr || m_Depth->write != next->write)
        m_Dispatch.gl.glDepthMask(next->write ? GL_TRUE : GL_FALSE);
    m_Depth = next;
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    const DeviceStencilStateGLES* next = static_cast<const DeviceStencilStateGLES*>(state);
    // GL sets the stencil reference together with the comparison function, so a change of the
    // reference alone also has to go through the full call.
    if (next == nullptr || (next == m_Stencil && stencilRef == m_StencilRef))
        return;
    m_Stencil = next;
    m_StencilRef = stencilRef;
    m_Dispatch.SetStencilState(next->gl, stencilRef);
}

void GfxDeviceGLES::SetStencilReference(int32_t stencilRef)
{
    // Without a current state there is no function to combine the reference with. The call does
    // nothing then, and the next SetStencilState brings its own reference.
    if (m_Stencil == nullptr || stencilRef == m_StencilRef)
        return;
    m_StencilRef = stencilRef;
    m_Dispatch.SetStencilState(m_Stencil->gl, stencilRef);
}

// There is no early return for an unchanged state, because the global depth bias or the forced
// cull mode may have changed since it was last applied. ApplyRasterState filters out an unchanged
// depth bias instead.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        return;
    // Keeps the state as the caller gave it, without the adjustments below, so SetForceCullMode
    // can start from it again and drop an earlier override.
    m_Raster = state;
    GfxRasterStateDesc desc = state->desc;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        // The constant bias is a whole number in the description, so the global value is
        // truncated: 2.7 adds 2. The slope-scaled part is a float and keeps its fraction.
        desc.depthBias += int32_t(m_GlobalDepthBias);
        desc.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
    }
    if (m_ForceCullMode != kCullUnknown)
        desc.cullMode = m_ForceCullMode;
    ApplyRasterState(desc);
}

void GfxDeviceGLES::ApplyRasterState(const GfxRasterStateDesc& desc)
{
    m_Dispatch.SetCullMode(desc.cullMode);
    if (!m_RasterApplied || m_AppliedRaster.depthBias != desc.depthBias ||
        m_AppliedRaster.slopeScaledDepthBias != desc.slopeScaledDepthBias)
    {
        // GL expects the slope-scaled factor first and the constant units second, the reverse of
        // the order of the names in the condition. The capability follows the values, so a bias of
        // zero in both also switches the offset off.
        m_Dispatch.gl.glPolygonOffset(desc.slopeScaledDepthBias, float(desc.depthBias));
        if (desc.depthBias == 0 && desc.slopeScaledDepthBias == 0.0f)
            m_Dispatch.Disable(kGLCapPolygonOffsetFill);
        else
            m_Dispatch.Enable(kGLCapPolygonOffsetFill);
    }
    m_AppliedRaster = desc;
    m_RasterApplied = true;
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Two flags decide the winding and cancel each other out. With both off or both on they are
    // equal and clockwise faces are front; with exactly one on, counter-clockwise faces are.
    m_Dispatch.gl.glFrontFace(m_UserBackfaceMode == m_WindingInverted ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetWindingInverted(bool inverted)
{
    if (m_WindingInverted == inverted)
        return;
    m_WindingInverted = inverted;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForceCullMode(GfxCullMode mode)
{
    // The mode stays in force for later raster states until it is set to kCullUnknown, which
    // returns to the cull mode of the state itself. The current state is applied again at once so
    // the change reaches the next draw.
    m_ForceCullMode = mode;
    if (m_Raster != nullptr)
        SetRasterState(m_Raster);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    Framebuffers().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        m_Dispatch.Enable(kGLCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    Framebuffers().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_Dispatch.Disable(kGLCapScissorTest);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    Framebuffers().Clear(clearFlags, color, depth, stencil);
}

// Clears the framebuffer that is bound, whatever the current state objects mask out. glClear obeys
// the colour, depth and stencil write masks, so each requested buffer has its mask opened first
// and restored from the current state afterwards.
void GfxDeviceGLES::ClearBoundTarget(bool clearColor, bool clearDepth, bool clearStencil,
                                     const float color[4], float depth, int32_t stencil)
{
    const GLEntryPointsGLES& gl = m_Dispatch.gl;
    GLbitfield bits = 0;
    if (clearColor)
    {
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth)
    {
        gl.glDepthMask(GL_TRUE);
        gl.glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil)
    {
        gl.glStencilMask(0xFF);
        gl.glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // No buffer was requested, so no mask was touched and there is nothing to clear or restore.
    if (bits == 0)
        return;
    gl.glClear(bits);
    // The masks are part of the current state objects: bring them back.
    if (m_Blend != nullptr && (bits & GL_COLOR_BUFFER_BIT) != 0)
    {
        const uint8_t mask = m_Blend->desc.targets[0].writeMask;
        gl.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        // The global call above wrote the mask of target 0 to every draw buffer. In per-target
        // mode the others, from 1 up to the count SetBlendState covered, get their own masks back.
        if ((m_Blend->desc.flags & 1) != 0 && gl.glColorMaski != nullptr)
            for (int i = 1; i < m_BlendTargetsApplied; ++i)
            {
                const uint8_t own = m_Blend->desc.targets[i].writeMask;
                gl.glColorMaski(GLuint(i), (own & 8) != 0, (own & 4) != 0, (own & 2) != 0, (own & 1) != 0);
            }
    }
    // When InvalidateState has cleared the current state there is nothing to restore from; the
    // next SetDepthState finds m_Depth null and sends the mask itself.
    if (m_Depth != nullptr && (bits & GL_DEPTH_BUFFER_BIT) != 0)
        gl.glDepthMask(m_Depth->write ? GL_TRUE : GL_FALSE);
    if (m_Stencil != nullptr && (bits & GL_STENCIL_BUFFER_BIT) != 0)
        gl.glStencilMask(m_Stencil->gl.writeMask);
}

// ---- Programs and textures

void GfxDeviceGLES::SetShadersMainThread(GpuProgram* const[kShaderStageCount],
                                         const GpuProgramParameters* const[kShaderStageCount],
                                         const uint8_t* const[kShaderStageCount])
{
    // Only the threaded client sets programs this way; a direct device gets them from its owner's thread.
    SK_REFUSE_VOID("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// One linked GL program serves several stages, so the same object can appear under more than one
// stage. The first stage that holds a GLSL program with parameters supplies the program, its
// parameters and its values; other stages just add their bit when they name the same object.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                         const GpuProgramParameters* const parameters[kShaderStageCount],
                                         const uint8_t* const values[kShaderStageCount])
{
    GlslGpuProgramGLES* program = nullptr;
    const GpuProgramParameters* programParameters = nullptr;
    const uint8_t* programValues = nullptr;
    uint32_t stages = 0;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GlslGpuProgramGLES* glsl =
            programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[stage]) : nullptr;
        if (glsl == nullptr || parameters == nullptr || parameters[stage] == nullptr)
            continue;
        if (program == nullptr)
        {
            program = glsl;
            programParameters = parameters[stage];
            programValues = values != nullptr ? values[stage] : nullptr;
        }
        // Stage 0 and stage 1 with the same program give the mask 3, which IsShaderActive tests
        // bit by bit. A stage that names a different program is not counted.
        if (glsl == program)
            stages |= 1u << stage;
    }
    // Without a usable GL program the device is left with nothing bound, and BeforeDrawCall then
    // skips both the program switch and the matrices.
    if (program == nullptr || program->Program() == 0)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        m_BoundStages = 0;
        return;
    }
    // Matrices a previous program received are not this program's uniforms.
    if (program != m_BoundProgram || programParameters != m_BoundParameters)
        MarkBuiltinMatricesDirty();
    m_BoundProgram = program;
    m_BoundParameters = programParameters;
    m_BoundStages = stages;
    // With values, the program is applied together with its uniforms; without them it is just made
    // current and keeps the uniform values it already has.
    if (programValues != nullptr)
        ApplyGpuProgramGLES(*this, m_Dispatch, m_ConstantBuffers, *program, *programParameters,
                            programValues);
    else
        m_Dispatch.UseProgram(program->Program(), program->HasTessellation());
}

void GfxDeviceGLES::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    // Values are laid out by the parameters of the bound program, so this has to come after
    // SetShadersThreadable; with nothing bound it has no effect.
    if (m_BoundProgram == nullptr || m_BoundParameters == nullptr)
        return;
    m_PropertyValues.clear();
    WriteChangedShaderValues(*m_BoundParameters, properties, m_PropertyValues);
    ApplyGpuProgramGLES(*this, m_Dispatch, m_ConstantBuffers, *m_BoundProgram, *m_BoundParameters,
                        m_PropertyValues.data());
}

bool GfxDeviceGLES::IsShaderActive(ShaderStage stage) const
{
    return m_BoundProgram != nullptr && stage >= 0 && stage < kShaderStageCount &&
           (m_BoundStages & (1u << stage)) != 0;
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    // The bound pointers are dropped before the base class destroys the program, because
    // BeforeDrawCall would otherwise read through them at the next draw.
    if (program != nullptr && program == m_BoundProgram)
    {
        m_BoundProgram = nullptr;
        m_BoundParameters = nullptr;
        m_BoundStages = 0;
    }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

GLuint GfxDeviceGLES::FindTexture(int32_t textureID) const
{
    const TextureRecordGLES* record = GetTextureTableGLES().Find(textureID);
    // Both an unknown id and a record marked invalid give 0, the GL name for no texture, so
    // callers need a single test.
    return record != nullptr && record->name != kGLInvalidName ? record->name : 0;
}

void GfxDeviceGLES::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings)
{
    for (int i = 0; i < count; ++i)
    {
        const TextureRecordGLES* record = GetTextureTableGLES().Find(bindings[i].textureID);
        // A binding whose texture is unknown still goes to its unit, with name 0 as a 2D texture.
        // This way the unit does not keep the texture of an earlier draw.
        const GLuint name = record != nullptr && record->name != kGLInvalidName ? record->name : 0;
        SetTextureOnUnitGLES(m_Dispatch, m_TextureUnits, name,
                             record != nullptr ? record->dimension : kTexDim2D, bindings[i].textureUnit,
                             kNoBuiltinSamplerGLES);
    }
}

void GfxDeviceGLES::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                                     int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                                     int32_t compareMode)
{
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
        return;
    TextureRecordGLES& record = MakeTextureRecord(dimension, textureID);
    SetTextureOnUnitGLES(m_Dispatch, m_TextureUnits, record.name, record.dimension, 0, kNoBuiltinSamplerGLES);
    // A trilinear filter without mips has no GL value: bilinear is used. The colour space is not
    // the sRGB decoding index: decoding stays as it is.
    (void)colorSpace;
    SetTextureSamplerParamsGLES(m_Dispatch, record.name, record.dimension,
                                !hasMips && filter == 2 ? 1 : filter, wrap, anisotropy, mipBias, hasMips,
                                compareMode, -1);
}

// An upload that had to replace the GL texture (immutable storage of another size) registers the
// new name in the engine's texture id map.
void GfxDeviceGLES::NoteTextureRenamed(int32_t textureID, const TextureRecordGLES& record, GLuint previous)
{
    // The name is compared with the one held before the upload, so the id map is touched only when
    // the GL object was really replaced.
    if (record.name != previous)
        GfxDevice::RegisterNativeTexture(textureID, intptr_t(record.name));
}

// The record of the id (made with a GL name on first use); new names enter the engine's texture
// id map as well.
TextureRecordGLES& GfxDeviceGLES::MakeTextureRecord(int32_t dimension, int32_t textureID)
{
    // A record that exists but has name 0 also counts as not known. ReloadResources leaves records
    // in that condition after a context loss, and the name made here is then registered again.
    const bool known = FindTexture(textureID) != 0;
    TextureRecordGLES& record = GetOrCreateTextureRecord(m_Dispatch, dimension, textureID);
    if (!known)
        GfxDevice::RegisterNativeTexture(textureID, intptr_t(record.name));
    return record;
}

void GfxDeviceGLES::UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data,
                                    uint32_t dataSize, int32_t width, int32_t height, int32_t format,
                                    int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                    int32_t colorSpace)
{
    TextureRecordGLES& record = MakeTextureRecord(kTexDim2D, textureID);
    record.dimension = kTexDim2D;
    // The upload receives the record by reference and may change its name, so the old name has to
    // be saved first. The other uploads that can create storage follow the same pattern.
    const GLuint previous = record.name;
    UploadTextureGLES(m_Dispatch, record, format, data, dataSize, dataSize, width, height, 1, mipCount,
                      colorSpace);
    NoteTextureRenamed(textureID, record, previous);
}

void GfxDeviceGLES::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                           int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                           int32_t height, int32_t format, int32_t colorSpace)
{
    TextureRecordGLES& record = MakeTextureRecord(kTexDim2D, textureID);
    // Writes into storage that already exists and passes the name, not the record, so the texture
    // cannot be replaced here and no new name needs registering.
    UploadTextureSubDataGLES(m_Dispatch, record.name, format, data, dataSize, mipLevel, x, y, width, height,
                             colorSpace);
}

void GfxDeviceGLES::UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                      int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                                      int32_t colorSpace)
{
    TextureRecordGLES& record = MakeTextureRecord(kTexDimCube, textureID);
    record.dimension = kTexDimCube;
    const GLuint previous = record.name;
    // faceDataSize counts one face with its mips and the total is six times that: 1024 bytes per
    // face make 6144. The product is widened to 64 bits before the multiplication so large faces
    // do not overflow.
    UploadTextureGLES(m_Dispatch, record, format, data, uint64_t(faceDataSize) * 6, faceDataSize, size, size,
                      1, mipCount, colorSpace);
    NoteTextureRenamed(textureID, record, previous);
}

void GfxDeviceGLES::UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize, int32_t width,
                                    int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                    uint32_t uploadFlags)
{
    // The capability is tested before a record is made, so a refused texture leaves neither a GL
    // name nor an entry in the id map.
    SK_REFUSE_IF_VOID(!GetGraphicsCaps().has3DTextures,
                      "OpenGL ES: 3D texture %d cannot be made on this device", textureID);
    TextureRecordGLES& record = MakeTextureRecord(kTexDim3D, textureID);
    record.dimension = kTexDim3D;
    const GLuint previous = record.name;
    UploadTextureGLES(m_Dispatch, record, format, data, dataSize, dataSize, width, height, depth, mipCount,
                      0);
    NoteTextureRenamed(textureID, record, previous);
}

void GfxDeviceGLES::UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize,
                                         int32_t width, int32_t height, int32_t depth, int32_t format,
                                         int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    SK_REFUSE_IF_VOID(!GetGraphicsCaps().has2DArrayTextures,
                      "OpenGL ES: texture array %d cannot be made on this device", textureID);
    TextureRecordGLES& record = MakeTextureRecord(kTexDim2DArray, textureID);
    record.dimension = kTexDim2DArray;
    const GLuint previous = record.name;
    // The total is the size of one element times the number of layers, computed in 64 bits. A
    // depth of zero or less gives a total of 0 instead of wrapping to a huge unsigned value.
    UploadTextureGLES(m_Dispatch, record, format, data,
                      uint64_t(elementSize) * uint64_t(depth > 0 ? depth : 0), elementSize, width, height,
                      depth, mipCount, colorSpace);
    NoteTextureRenamed(textureID, record, previous);
}

void GfxDeviceGLES::UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                           int32_t cubeCount, int32_t size, int32_t format, int32_t mipCount,
                                           uint32_t uploadFlags, int32_t colorSpace)
{
    SK_REFUSE_IF_VOID(!GetGraphicsCaps().hasCubeArrayTextures,
                      "OpenGL ES: cubemap array %d cannot be made on this device", textureID);
    TextureRecordGLES& record = MakeTextureRecord(kTexDimCubeArray, textureID);
    record.dimension = kTexDimCubeArray;
    // GL counts the layers of a cubemap array in faces, so 4 cubes become 24. A count of zero or
    // less becomes 0.
    const int32_t faces = cubeCount > 0 ? cubeCount * 6 : 0;
    const GLuint previous = record.name;
    UploadTextureGLES(m_Dispatch, record, format, data, uint64_t(faceDataSize) * uint64_t(faces),
                      faceDataSize, size, size, faces, mipCount, colorSpace);
    NoteTextureRenamed(textureID, record, previous);
}

void GfxDeviceGLES::DeleteTexture(int32_t textureID)
{
    TextureTableGLES& table = GetTextureTableGLES();
    TextureRecordGLES* record = table.Find(textureID);
    if (record == nullptr)
        return;
    // The built-in sampler remembered for a unit belongs to the texture bound there. Forgetting it
    // makes the next texture on that unit start without an assumption left from the deleted one.
    for (int unit = 0; unit < kGLMaxTextureUnits; ++unit)
        if (m_Dispatch.BoundTexture(unit) == record->name)
            m_TextureUnits.samplerIndex[unit] = kNoBuiltinSamplerGLES;
    // The name and the ownership flag are copied before Erase, because the record pointer must not
    // be used once its entry is gone.
    GLuint name = record->name;
    const bool surfaceStorage = record->surfaceStorage;
    table.Erase(textureID);
    GfxDevice::UnregisterNativeTexture(textureID);
    // A render surface's texture belongs to the surface: only the id's entry goes.
    if (!surfaceStorage)
        DeleteTextureGLES(m_Dispatch, name);
}

// Adopts a GL texture made elsewhere. The external mark has two effects: the destructor does not
// delete the name, and ReloadResources leaves the record as it is. The texture is taken to be a
// plain 2D texture.
void GfxDeviceGLES::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture)
{
    TextureRecordGLES& record = GetTextureTableGLES().FindOrInsert(textureID);
    record.name = GLuint(nativeTexture);
    record.dimension = kTexDim2D;
    record.external = true;
    GfxDevice::RegisterNativeTexture(textureID, nativeTexture);
}

// Removes the id from both maps and leaves the GL texture itself alone, since it belongs to
// whoever registered it.
void GfxDeviceGLES::UnregisterNativeTexture(int32_t textureID)
{
    GetTextureTableGLES().Erase(textureID);
    GfxDevice::UnregisterNativeTexture(textureID);
}

void GfxDeviceGLES::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (const TextureRecordGLES* record = GetTextureTableGLES().Find(surface->textureID))
        if (record->name != 0 && record->name != kGLInvalidName)
            GenerateTextureMipsGLES(m_Dispatch, record->name, record->dimension);
}

// Copies the whole mip chain of one texture to another. CheckTextureCopyGLES has to accept the
// pair first, because both records are read without a null test after it.
void GfxDeviceGLES::CopyTexture(int32_t source, int32_t destination)
{
    TextureTableGLES& table = GetTextureTableGLES();
    const TextureRecordGLES* from = table.Find(source);
    const TextureRecordGLES* to = table.Find(destination);
    if (!CheckTextureCopyGLES(m_Dispatch, from, to))
        return;
    TextureCopyGLES copy;
    copy.sourceName = from->name;
    copy.sourceDimension = from->dimension;
    copy.destinationName = to->name;
    copy.destinationDimension = to->dimension;
    // The third dimension means slices for a 3D texture and layers for other kinds. A 3D
    // destination of depth 16 is described as 1 layer with depth 16, an array of 16 elements as 16
    // layers with depth 1.
    copy.layers = to->dimension == kTexDim3D ? 1 : from->depth;
    copy.mips = from->mipCount;
    copy.width = from->width;
    copy.height = from->height;
    copy.depth = to->dimension == kTexDim3D ? from->depth : 1;
    CopyTextureImagesGLES(m_Dispatch, copy);
}

void GfxDeviceGLES::CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                       int32_t destination, int32_t destinationElement,
                                       int32_t destinationMip)
{
    // The whole source level; a missing source is refused by the region copy's checks.
    const TextureRecordGLES* from = GetTextureTableGLES().Find(source);
    // The size of a mip level is halved per level and never falls below 1: a width of 256 at level
    // 3 gives 32, and a width of 4 at level 5 gives 1 instead of 0.
    const int32_t width = from != nullptr ? std::max(from->width >> sourceMip, 1) : 0;
    const int32_t height = from != nullptr ? std::max(from->height >> sourceMip, 1) : 0;
    CopyTextureRegion(source, sourceElement, sourceMip, 0, 0, width, height, destination, destinationElement,
                      destinationMip, 0, 0);
}

void GfxDeviceGLES::CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                      int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                      int32_t destination, int32_t destinationElement, int32_t destinationMip,
                                      int32_t destinationX, int32_t destinationY)
{
    TextureTableGLES& table = GetTextureTableGLES();
    const TextureRecordGLES* from = table.Find(source);
    const TextureRecordGLES* to = table.Find(destination);
    if (!CheckTextureCopyGLES(m_Dispatch, from, to))
        return;
    TextureCopyGLES copy;
    copy.sourceName = from->name;
    copy.sourceDimension = from->dimension;
    copy.sourceLevel = sourceMip;
    copy.sourceX = sourceX;
    copy.sourceY = sourceY;
    // The element index serves as the Z offset on both sides, which selects an array layer, a cube
    // face or a 3D slice depending on the dimension of the texture.
    copy.sourceZ = sourceElement;
    copy.destinationName = to->name;
    copy.destinationDimension = to->dimension;
    copy.destinationLevel = destinationMip;
    copy.destinationX = destinationX;
    copy.destinationY = destinationY;
    copy.destinationZ = destinationElement;
    copy.width = width;
    copy.height = height;
    CopyTextureImagesGLES(m_Dispatch, copy);
}

GfxDevice::SparseTileSize GfxDeviceGLES::CreateSparseTexture(int32_t textureID, int32_t width, int32_t height,
                                                             int32_t format, int32_t mipCount)
{
    SparseTileSize tile;
    // An earlier entry for the id is dropped first, so if any step below fails the id is not
    // treated as sparse and UploadSparseTextureTile ignores it. The caller sees the failure as a
    // tile size left at its default.
    m_SparseTextures.erase(textureID);
    SK_REFUSE_IF(format < 0 || format >= kGLFormatRowCount, tile,
                 "OpenGL ES: sparse texture %d has no format row %d", textureID, format);
    TextureRecordGLES& record = MakeTextureRecord(kTexDim2D, textureID);
    record.formatRow = format;
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.mipCount = mipCount;
    SetTextureOnUnitGLES(m_Dispatch, m_TextureUnits, 0, kTexDim2D, 0, kNoBuiltinSamplerGLES);
    SparseTextureGLES sparse;
    if (!CreateSparseTextureStorageGLES(m_Dispatch, record.name, format, mipCount, width, height,
                                        sparse.tileWidth, sparse.tileHeight, sparse.sparseLevels))
        return tile;
    sparse.width = width;
    sparse.height = height;
    sparse.formatRow = format;
    // The entry is stored after the storage has been created, with the tile size the driver
    // reported. Tile uploads depend on that size for their offsets.
    m_SparseTextures[textureID] = sparse;
    tile.width = sparse.tileWidth;
    tile.height = sparse.tileHeight;
    return tile;
}

void GfxDeviceGLES::UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                            const uint8_t* data, uint32_t size, int32_t rowPitch)
{
    auto found = m_SparseTextures.find(textureID);
    if (found == m_SparseTextures.end())
        return;
    const SparseTextureGLES& sparse = found->second;
    // The mip is limited to 31 because the sizes below are shifted right by it, and shifting a
    // 32-bit value by 32 or more is undefined.
    SK_REFUSE_IF_VOID(mip < 0 || mip >= 32 || tileX < 0 || tileY < 0,
                      "OpenGL ES: sparse texture %d has no tile (%d, %d) at mip %d", textureID, tileX, tileY,
                      mip);
    SetTextureOnUnitGLES(m_Dispatch, m_TextureUnits, 0, kTexDim2D, 0, kNoBuiltinSamplerGLES);
    TextureRecordGLES& record = MakeTextureRecord(kTexDim2D, textureID);
    const int32_t x = sparse.tileWidth * tileX;
    const int32_t y = sparse.tileHeight * tileY;
    // Levels below sparseLevels are backed page by page: data commits the page before it is
    // written, and null data gives it back. Smaller levels are not committed one by one, so for
    // them null data does nothing.
    if (mip < sparse.sparseLevels)
        CommitTexturePageGLES(m_Dispatch, record.name, kTexDim2D, mip, x, y, 0, sparse.tileWidth,
                              sparse.tileHeight, 1, data != nullptr);
    if (data == nullptr)
        return;
    // A level smaller than a tile is uploaded at its own size. A texture 1024 wide has 64 texels
    // at mip 4, so with tiles of 128 the upload is 64 wide.
    const int32_t width = std::min(std::max(sparse.width >> mip, 1), sparse.tileWidth);
    const int32_t height = std::min(std::max(sparse.height >> mip, 1), sparse.tileHeight);
    const GLFormatRowGLES& row = m_Dispatch.tables.Row(sparse.formatRow);
    const bool compressed = (row.flags & kGLFormatCompressed) != 0;
    // Checks that the caller's data covers the rectangle, in 64 bits: 128 by 128 texels of 4 bytes
    // need 65536. Compressed rows are left out because their blockBytes covers a block and not a
    // single texel.
    SK_REFUSE_IF_VOID(!compressed && uint64_t(width) * uint64_t(height) * row.blockBytes > size,
                      "OpenGL ES: sparse tile of %d x %d needs more than the %u bytes given", width, height,
                      size);
    UploadTextureRectGLES(m_Dispatch, record.name, kTexDim2D, sparse.formatRow, mip, x, y, width, height,
                          size, data);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(int32_t textureID)
{
    return intptr_t(FindTexture(textureID));
}

void GfxDeviceGLES::SetTextureName(int32_t textureID, const char* name)
{
    const GLuint texture = FindTexture(textureID);
    if (texture != 0)
        m_Dispatch.SetObjectLabel(6, texture, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    const auto* surface = static_cast<const RenderSurfaceGLES*>(base);
    if (surface == nullptr)
        return;
    // A surface holds its image either in a texture or in a renderbuffer, and GL labels the two
    // under different object kinds. A surface with neither gets no label.
    if (surface->textureName != 0)
        m_Dispatch.SetObjectLabel(6, surface->textureName, name);
    else if (surface->renderbuffer != 0)
        m_Dispatch.SetObjectLabel(7, surface->renderbuffer, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr)
        return;
    GLuint glName = 0;
    // The kind decides the cast, so the buffer must really be an IndexBufferGLES or
    // VertexBufferGLES. A skinning pose buffer also reports the vertex kind without being a
    // VertexBufferGLES and must not be passed here or to the other buffer calls.
    if (buffer->GetKind() == kGfxBufferIndex)
        glName = static_cast<IndexBufferGLES*>(buffer)->GetGLName();
    else if (buffer->GetKind() == kGfxBufferVertex)
        glName = static_cast<VertexBufferGLES*>(buffer)->GetGLName();
    if (glName != 0)
        m_Dispatch.SetObjectLabel(0, glName, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (auto* glsl = dynamic_cast<GlslGpuProgramGLES*>(program))
        glsl->SetLabel(name);
}

// ---- Render targets

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_ActiveColor[index] : nullptr;
}

// Framebuffer objects are not shared between GL contexts, so there is one manager per context,
// made on first use. The reference into the map lets the new manager be stored directly in its
// slot.
FramebufferManagerGLES& GfxDeviceGLES::Framebuffers()
{
    ContextStateGLES* context = m_Contexts->Current();
    SK_ASSERT(context != nullptr);
    FramebufferManagerGLES*& manager = m_FramebufferManagers[context];
    if (manager == nullptr)
        manager = SK_NEW(FramebufferManagerGLES, kMemGfxDevice)(*this, *context);
    return *manager;
}

size_t GfxDeviceGLES::GetRenderSurfaceSize(bool) const
{
    return sizeof(RenderSurfaceGLES);
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    if (!CreateColorSurfaceGLES(*this, *static_cast<RenderSurfaceGLES*>(surface), format))
        return false;
    // The set lists surfaces that hold GL storage. ReloadResources walks it to clear names that
    // died with the context, so a surface is entered only after its storage was created.
    m_StoredSurfaces.insert(surface);
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    if (!CreateDepthSurfaceGLES(*this, *static_cast<RenderSurfaceGLES*>(surface), depthFormat))
        return false;
    m_StoredSurfaces.insert(surface);
    return true;
}

// Detaches the surface from framebuffers, then from the device's active targets, and frees its
// storage last, so nothing here still refers to the texture or renderbuffer when it goes.
void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    m_StoredSurfaces.erase(surface);
    ContextStateGLES* current = m_Contexts != nullptr ? m_Contexts->Current() : nullptr;
    // The current context's manager can drop its framebuffers at once. A manager of another
    // context cannot, as its objects are reachable only while that context is current, so it gets
    // the ids to purge later instead of a pointer that will soon be invalid.
    for (auto& entry : m_FramebufferManagers)
        if (entry.first == current)
            entry.second->DestroySurface(surface);
        else
            entry.second->QueuePurge(surface->textureID, gles->renderbuffer);
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        if (m_ActiveColor[i] == surface)
            m_ActiveColor[i] = nullptr;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
    if (current != nullptr)
        SyncActiveTargets();
    DestroySurfaceStorageGLES(m_Dispatch, *gles);
}

void GfxDeviceGLES::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // A surface can be deallocated without passing through the destroy step above, as the back
    // buffer records are in the destructor. Removing it here keeps ReloadResources from visiting
    // freed memory.
    m_StoredSurfaces.erase(surface);
    GfxThreadableDevice::DeallocRenderSurface(surface);
}

void GfxDeviceGLES::AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t)
{
    // The alias was copied from its source record: it shares the source's storage and count, and
    // its own texture id finds the same texture.
    RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
    // The counter tracks how many surfaces share the GL storage: one alias of a singly owned
    // surface raises it from 1 to 2. The alias also joins the stored set, because it carries its
    // own copy of the names that a context loss makes invalid.
    if (gles->sharedCounter != nullptr)
    {
        ++*gles->sharedCounter;
        m_StoredSurfaces.insert(surface);
    }
    RegisterSurfaceTextureGLES(m_Dispatch, *gles);
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    Framebuffers().SetupBackBuffer(m_BackBufferColor, m_BackBufferDepth, true);
    SyncActiveTargets();
}

// Copies the manager's requested setup into the device's own fields, which the placeholder tests
// in SetBlendState and SetDepthState and the per-target count read. It has to be called after each
// change of the requested targets, or those tests would look at the previous ones.
void GfxDeviceGLES::SyncActiveTargets()
{
    const RenderTargetSetup& requested = Framebuffers().Requested();
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
        m_ActiveColor[i] = i < requested.colorCount ? requested.color[i] : nullptr;
    m_ActiveDepth = requested.depth;
    m_ActiveColorCount = requested.colorCount;
    m_Viewport = Framebuffers().RequestedViewport();
}

// Records the new targets; the framebuffer is normally bound at the next draw, when BeforeDrawCall
// applies what is pending. Several changes without a draw between them then cost one bind.
void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Flag 0x10 both skips the comparison with the current request and applies the target at once,
    // for callers that need it bound before the next draw.
    const bool immediate = (setup.flags & 0x10) != 0;
    if (!immediate && framebuffers.IsRequestedValid() &&
        FramebufferKeyGLES::Make(setup) == FramebufferKeyGLES::Make(framebuffers.Requested()))
        return;
    GetFrameStats().Add(GfxDeviceStats::kRenderTargetSwitches, 1);
    framebuffers.SetRenderTarget(setup);
    SyncActiveTargets();
    if (immediate)
        framebuffers.ApplyPending();
}

// Marks contents as not needed through the load and store actions. The store action becomes 1 when
// the surface is part of the requested setup and the device can invalidate framebuffers, since
// invalidation works on attachments. The load action becomes 2, the value BeginFrame also uses to
// avoid loading old contents.
void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const RenderTargetSetup& requested = Framebuffers().Requested();
    bool bound = requested.depth == surface;
    for (int i = 0; i < requested.colorCount && i < kMaxColorRenderTargets; ++i)
        bound |= requested.color[i] == surface;
    surface->storeAction = bound && gles.hasInvalidateFramebuffer ? 1 : 0;
    surface->loadAction = gles.invalidateDontCareSurfaces || gles.clearDontCareSurfaces ? 2 : 0;
}

// Refreshes the two back buffer records from the platform surface. They are allocated once and
// then reused, so pointers to them stay valid when the window size changes. Flag bit 1 says the
// context itself is new and has to be adopted first.
void GfxDeviceGLES::OnBackBufferRecreated(uint32_t flags)
{
    if ((flags & 1) != 0)
        m_Contexts->MakeCurrent(m_Dispatch, kGLPlatformCurrentContext);
    int32_t width = 0, height = 0;
    GetGLESSurfaceSize(width, height);
    if (m_BackBufferColor == nullptr)
        m_BackBufferColor = AllocRenderSurface(true);
    if (m_BackBufferDepth == nullptr)
        m_BackBufferDepth = AllocRenderSurface(false);
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        surface->width = width;
        surface->height = height;
        surface->depth = 1;
        surface->samples = 1;
        surface->dim = kTexDim2D;
        surface->backBuffer = 1;
    }
    m_BackBufferColor->colorSurface = 1;
    m_BackBufferDepth->colorSurface = 0;
    // Without a current context there is no framebuffer manager to inform; the records still carry
    // the new size for later.
    if (m_Contexts->Current() != nullptr)
    {
        Framebuffers().SetupBackBuffer(m_BackBufferColor, m_BackBufferDepth);
        SyncActiveTargets();
    }
}

void GfxDeviceGLES::ReloadResources()
{
    // Refused before Init: there is no context map and nothing to reload.
    SK_REFUSE_IF_VOID(!m_Initialised || m_Contexts == nullptr,
                      "OpenGL ES: resources cannot be reloaded before the device is initialised");
    // Every GL object the device holds went with the lost context. Each holder forgets its names
    // before anything new is made: the new context hands the same numbers out again, so deleting
    // an old name now could delete a new object.
    ForgetSkinningProgramsGLES();
    // Managers belong to context states that are about to be released, so they are forgotten and
    // deleted first. Framebuffers() makes a new one when the new context is current.
    for (auto& entry : m_FramebufferManagers)
    {
        entry.second->ForgetAll();
        SK_DELETE(entry.second, kMemGfxDevice);
    }
    m_FramebufferManagers.clear();
    m_Contexts->ReleaseContexts();
    DropDrawBufferLeases(false);
    if (DataBufferPoolGLES* pool = GetExistingDataBufferPoolGLES())
        pool->ForgetAll();
    for (auto& entry : m_ComputeConstantBuffers)
    {
        // The size is read before the buffer is forgotten and then used for a replacement of the
        // same size. The contents are not copied over.
        const int32_t size = entry.second->Size();
        entry.second->Forget();
        entry.second = GetDataBufferPoolGLES().Acquire(size, kGLBufferUsageUniform, false);
    }
    // The compute buffer objects stay, so handles held by callers remain valid. They have no data
    // until RecreateAfterContextLoss acquires new storage from their count and stride.
    for (auto& entry : m_ComputeBuffers)
    {
        entry.second->data->Forget();
        entry.second->data = nullptr;
        if (entry.second->counter != nullptr)
            entry.second->counter->Forget();
        entry.second->counter = nullptr;
        entry.second->counterSlot = -1;
    }
    if (m_SharedCounters != nullptr)
        m_SharedCounters->Forget();
    m_SharedCounters = nullptr;
    for (ComputeBufferGLES*& owner : m_CounterOwners)
        owner = nullptr;
    // Textures keep their records without a name (their owners upload again); a render surface's
    // record goes (the surface's storage is forgotten below and made anew with the surface).
    std::vector<int32_t> surfaceRecords;
    GetTextureTableGLES().ForEach(
        [this, &surfaceRecords](int32_t textureID, TextureRecordGLES& record)
        {
            // An external texture is managed by its owner, so its record and name are left as they
            // are.
            if (record.external)
                return;
            record.name = 0;
            record.immutableStorage = false;
            // The ids are collected and erased after the walk, because erasing entries while
            // ForEach is going through the table could disturb it.
            if (record.surfaceStorage)
                surfaceRecords.push_back(textureID);
            else
                GfxDevice::UnregisterNativeTexture(textureID);
        });
    for (int32_t textureID : surfaceRecords)
        GetTextureTableGLES().Erase(textureID);
    m_SparseTextures.clear();
    // With the names at 0, destroying one of these surfaces later does not delete an object of the
    // new context that happens to have received the same number.
    for (RenderSurfaceBase* surface : m_StoredSurfaces)
    {
        RenderSurfaceGLES* gles = static_cast<RenderSurfaceGLES*>(surface);
        gles->textureName = 0;
        gles->renderbuffer = 0;
        gles->stencilRenderbuffer = 0;
    }
    for (TransformFeedbackSkinPoseBuffer* pose : m_PoseBuffers)
        pose->ForgetAfterContextLoss();
    for (GLuint& sampler : m_TextureUnits.builtinSamplers)
        sampler = 0;
    // The programs are about to be rebuilt, so nothing counts as bound. The next
    // SetShadersThreadable sees a different program and marks the matrices dirty.
    m_BoundProgram = nullptr;
    m_BoundParameters = nullptr;
    m_BoundStages = 0;

    // The new context: its master state, the dispatch's cache, and the device's own objects again.
    m_Contexts->MakeCurrent(m_Dispatch, kGLPlatformCurrentContext);
    m_ContextHandle = GetCurrentGLESContext();
    // Needs the new context current and the old names forgotten, because it creates programs and
    // buffers at once.
    RecreateAfterContextLoss();
    // The dynamic vertex buffer and the default streams are made again on their next use.
    DestroyDynamicVBO();
    ReleaseImmediateAndDefaultStreams();
    InvalidateState();
    Framebuffers().SetupBackBuffer(m_BackBufferColor, m_BackBufferDepth);
    SyncActiveTargets();
    // The owners of textures, render textures and meshes upload theirs again.
    EngineCallbacks::Get().gfxDeviceResourcesLost.Invoke();
}

void GfxDeviceGLES::RecreateAfterContextLoss()
{
    // The list of programs is shared by the process, so the dispatch is compared to rebuild just
    // the programs that belong to this device.
    for (GlslGpuProgramGLES* program = GlslGpuProgramGLES::First(); program != nullptr;
         program = program->Next())
        if (&program->Dispatch() == &m_Dispatch)
            program->RebuildAfterContextLoss();
    // Each key is the address where the program's name is kept. Writing through it gives the
    // holder the new name without telling it, so that address must stay valid for as long as the
    // entry exists.
    for (auto& entry : m_ComputeProgramSources)
        *entry.first = BuildComputeProgram(entry.second.c_str());
    m_ConstantBuffers.ReplaceLostBuffers();
    DataBufferPoolGLES& pool = GetDataBufferPoolGLES();
    for (auto& entry : m_ComputeBuffers)
    {
        ComputeBufferGLES& buffer = *entry.second;
        // The byte size is recomputed from the description: 1000 elements with a stride of 16 need
        // 16000 bytes. The old contents are lost, and the new buffer starts without them.
        buffer.data =
            pool.Acquire(int32_t(uint64_t(buffer.count) * buffer.stride), kGLBufferUsageCompute, true);
        // Append, consume and counter buffers have a separate counter of 4 bytes, one 32-bit
        // number.
        if ((buffer.flags & kComputeBufferCounterFlags) != 0)
            buffer.counter = pool.Acquire(4, kGLBufferUsageCompute, true);
    }
}

int32_t GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    return GetGraphicsCaps().gles.defaultRenderTextureFormat;
}

int32_t GfxDeviceGLES::GetDefaultHDRRenderTextureFormat() const
{
    // Takes render texture format 2 when the device supports it and otherwise falls back to the
    // normal default, so callers get a usable format without testing for HDR themselves.
    return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRenderTextureFormat();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // One buffer per chunk, or, when the capabilities ask for mapped appends, chunks appended into
    // large buffers.
    if (GetGraphicsCaps().gles.useMappedDynamicVBO)
        return SK_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 1u << 20, 64u << 10);
    return SK_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 1, 0, 0);
}

// ---- Buffers

void GfxDeviceGLES::DropDrawBufferLeases(bool deleteGLObjects)
{
    // Gives up the storage behind the buffers but keeps the buffer objects, which their creators
    // still hold. The destructor passes true because the names are valid; ReloadResources passes
    // false because they went with the context.
    for (GfxBuffer* buffer = GetFirstBuffer(kGfxBufferIndex); buffer != nullptr;
         buffer = buffer->GetNextInList())
        static_cast<IndexBufferGLES*>(buffer)->DropDataBuffer(deleteGLObjects);
    for (GfxBuffer* buffer = GetFirstBuffer(kGfxBufferVertex); buffer != nullptr;
         buffer = buffer->GetNextInList())
        static_cast<VertexBufferGLES*>(buffer)->DropDataBuffer(deleteGLObjects);
}

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* buffer = SK_NEW(IndexBufferGLES, kMemGfxDevice)();
    // Registration puts the buffer in the list that DropDrawBufferLeases walks at shutdown and
    // after a context loss, so a buffer left out would keep a dead name.
    RegisterBuffer(buffer);
    return buffer;
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* buffer = SK_NEW(VertexBufferGLES, kMemGfxDevice)();
    RegisterBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                 const void* data)
{
    if (buffer == nullptr)
        return;
    if (buffer->GetKind() == kGfxBufferIndex)
        static_cast<IndexBufferGLES*>(buffer)->Update(usage, mode, size, data);
    else
        static_cast<VertexBufferGLES*>(buffer)->Update(usage, mode, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    if (buffer == nullptr)
        return nullptr;
    if (buffer->GetKind() == kGfxBufferIndex)
        return static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size);
    return static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    if (buffer->GetKind() == kGfxBufferIndex)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
    else
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the list before it is freed, so that a later walk does not reach it. The
    // cast then picks the right type for the delete.
    UnregisterBuffer(buffer);
    if (buffer->GetKind() == kGfxBufferIndex)
        SK_DELETE(static_cast<IndexBufferGLES*>(buffer), kMemGfxDevice);
    else
        SK_DELETE(static_cast<VertexBufferGLES*>(buffer), kMemGfxDevice);
}

GpuProgram* GfxDeviceGLES::CreateBackendGpuProgram(int32_t programType, const char* source,
                                                   GpuProgramCreateOutput& output, uint32_t)
{
    GpuProgramParameters& parameters = output.GetParameters();
    GlslGpuProgramGLES* program = SK_NEW(GlslGpuProgramGLES, kMemShader)(m_Dispatch, source, 0, parameters);
    // The constructor above receives the parameters by reference, so its constant buffers are read
    // after it. Registering them with null data makes the blocks known by name and size before a
    // draw sets values in them.
    for (const GpuProgramParameters::ConstantBuffer* buffer : parameters.GetConstantBuffers())
        UpdateConstantBuffer(buffer->nameID, uint32_t(buffer->size), nullptr);
    return program;
}

void GfxDeviceGLES::UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data)
{
    m_ConstantBuffers.Register(uint32_t(nameID), int32_t(size), data);
}

// Draws a set of ranges that share one vertex layout and one optional index buffer. Vertex input
// is bound once when the driver supports a base vertex, or again whenever the base vertex changes
// when it does not. A missing declaration, missing ranges or a count of zero returns without a
// draw.
void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                VertexDeclaration* declaration, uint32_t channelMask)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0)
        return;
    // The streams are copied into a fixed array on the stack, so the count has to be checked
    // before the loop writes to it.
    SK_REFUSE_IF_VOID(streamCount < 0 || streamCount > kMaxVertexStreamsGLES ||
                          (streamCount > 0 && vertexStreams == nullptr),
                      "OpenGL ES: DrawBuffers with %d vertex streams", streamCount);
    VertexStreamGLES streams[kMaxVertexStreamsGLES];
    for (int i = 0; i < streamCount; ++i)
    {
        const GfxBuffer* buffer = vertexStreams[i].buffer;
        streams[i].buffer = buffer != nullptr ? static_cast<const VertexBufferGLES*>(buffer)->GetGLName() : 0;
        streams[i].stride = vertexStreams[i].stride;
    }
    DefaultVertexStreamsGLES defaults;
    defaults.user = this;
    // The vertex setup calls this for attributes the mesh does not supply. A lambda without
    // captures converts to a plain function pointer, so the device travels through the user field.
    defaults.get = [](void* user, int which, int vertexCount) -> GLuint
    {
        uint32_t stride = 0;
        GfxBuffer* stream =
            static_cast<GfxDeviceGLES*>(user)->GetDefaultVertexStream(which, vertexCount, stride);
        return stream != nullptr ? static_cast<VertexBufferGLES*>(stream)->GetGLName() : 0;
    };
    uint32_t vertexCount = 0;
    // One set of default streams serves the whole call, so it has to cover the longest range:
    // ranges of 24 and 100 vertices ask for 100.
    for (int i = 0; i < rangeCount; ++i)
        vertexCount = std::max(vertexCount, ranges[i].vertexCount);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool baseVertexDraws = caps.gles.hasDrawBaseVertex;
    if (baseVertexDraws)
        SetupVertexInputGLES(m_Dispatch, channelMask, *declaration, streams, 0, streamCount, int(vertexCount),
                             defaults);
    BeforeDrawCall();

    const IndexBufferGLES* indices = static_cast<const IndexBufferGLES*>(indexBuffer);
    const GLuint indexName = indices != nullptr ? indices->GetGLName() : 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Without base vertex draws the offset is built into the attribute pointers, so they are
        // set again when it changes. For base vertices 0, 0 and 400 this happens at the first and
        // the third range.
        if (!baseVertexDraws && (i == 0 || range.baseVertex != ranges[i - 1].baseVertex))
            SetupVertexInputGLES(m_Dispatch, channelMask, *declaration, streams, range.baseVertex,
                                 streamCount, int(vertexCount), defaults);
        // Desktop GL sizes points from the shader only with GL_PROGRAM_POINT_SIZE on; OpenGL ES
        // always does and knows no such switch (enabling it is GL_INVALID_ENUM there).
        const bool pointSize =
            range.topology == kPrimitivePoints && caps.gles.hasProgramPointSize && m_Level >= kGLLevelCore32;
        if (pointSize)
            m_Dispatch.Enable(kGLCapProgramPointSize);
        // An instance count of 0 is the form of an ordinary draw and becomes 1, so it is not
        // passed on as a draw of nothing.
        const GLsizei instances = GLsizei(std::max(range.instanceCount, 1u));
        if (indexName != 0)
        {
            m_Dispatch.BindElementArrayBuffer(indexName);
            // The base vertex is 0 when it is already part of the attribute pointers, or it would
            // be added twice.
            m_Dispatch.DrawElements(int(range.topology), range.firstIndexByte, GLsizei(range.indexCount),
                                    baseVertexDraws ? GLint(range.baseVertex) : 0, instances);
        }
        else
            m_Dispatch.DrawArrays(int(range.topology), GLint(range.firstVertex), GLsizei(range.vertexCount),
                                  instances);
        if (pointSize)
            m_Dispatch.Disable(kGLCapProgramPointSize);
        // Primitives are counted from indices for an indexed draw and from vertices otherwise,
        // since shared vertices make the two differ.
        const uint32_t drawn = indexName != 0 ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawCall(GetPrimitiveCount(range.topology, drawn), range.vertexCount, uint32_t(instances));
    }
    m_Stats.Add(GfxDeviceStats::kBatches, 1);

    // The stamp is taken after the draws are issued, so it is not older than the last draw that
    // reads the buffer.
    if (indices != nullptr && indices->GetDataBuffer() != nullptr)
        indices->GetDataBuffer()->StampUse();
    for (int i = 0; i < streamCount; ++i)
        if (const GfxBuffer* buffer = vertexStreams[i].buffer)
            if (DataBufferGLES* data = static_cast<const VertexBufferGLES*>(buffer)->GetDataBuffer())
                data->StampUse();
}

// Sends the per-object matrices the bound program declares and whose inputs changed. It reads
// m_BoundParameters and m_WorldViewMatrix without a check, so it may be called only with a program
// bound and the world-view matrix up to date, as BeforeDrawCall arranges.
void GfxDeviceGLES::SetBuiltinMatrices(uint32_t dirty)
{
    const Matrix4x4f& world = m_WorldMatrix;
    const Matrix4x4f& worldView = m_WorldViewMatrix;
    for (int which = 0; which < kBuiltinPerObjectMatrixCount; ++which)
    {
        const GpuProgramParameters::BuiltinMatrixBinding& binding =
            m_BoundParameters->GetBuiltinMatrix(which);
        // A negative index means that the program does not use this matrix, which saves computing
        // it.
        if (binding.bindingIndex < 0)
            continue;
        // Inputs: 0 model-view-projection, 1 model-view, 2 object-to-world, 3 world-to-object,
        // 4 transposed model-view, 5 inverse-transposed model-view.
        static const uint32_t kInputs[kBuiltinPerObjectMatrixCount] = {kWorldMatrixDirty | kViewMatrixDirty |
                                                                           kProjectionMatrixDirty,
                                                                       kWorldMatrixDirty | kViewMatrixDirty,
                                                                       kWorldMatrixDirty,
                                                                       kWorldMatrixDirty,
                                                                       kWorldMatrixDirty | kViewMatrixDirty,
                                                                       kWorldMatrixDirty | kViewMatrixDirty};
        // When just the projection changed, matrix 0 is computed again and the other five are
        // skipped, because none of them depends on the projection.
        if ((dirty & kInputs[which]) == 0)
            continue;
        Matrix4x4f value;
        ComputeBuiltinPerObjectMatrix(which, GetDeviceProjectionMatrix(), world, worldView, value);
        GpuProgramParameters::ValueParameter parameter{0,
                                                       binding.bindingIndex,
                                                       0,
                                                       kShaderParamFloat,
                                                       uint8_t(binding.rows),
                                                       uint8_t(binding.columns),
                                                       binding.flags};
        UniformApplyGLES context;
        context.dispatch = &m_Dispatch;
        context.constantBuffers = &m_ConstantBuffers;
        // A value of 0 means a plain uniform. Otherwise the matrix lives in a constant buffer:
        // 0x00400012 stands for name id 18 and a size of 64 bytes. If no such buffer is registered
        // the matrix is skipped.
        if (binding.constantBufferInfo != 0)
        {
            // Block key: name id in the low 16 bits, size in the high 16 bits.
            context.currentBuffer = m_ConstantBuffers.Find(binding.constantBufferInfo & 0xFFFFu,
                                                           int32_t(binding.constantBufferInfo >> 16), -1);
            if (context.currentBuffer < 0)
                continue;
        }
        SetMatrixUniformGLES(context, parameter, value.GetPtr(), 1);
    }
}

// Brings GL up to date just before a draw. Targets come first, then the program, since GL sets
// plain uniforms on the current program; constant buffers follow the matrices because a matrix may
// be stored in one of them.
void GfxDeviceGLES::BeforeDrawCall()
{
    Framebuffers().ApplyPending();
    // The flags are copied before the world-view matrix is fetched, so the later tests use the
    // state at entry. The fetch itself is needed because SetBuiltinMatrices reads the stored
    // product directly.
    const uint32_t dirty = m_TransformDirty;
    if ((dirty & (kWorldMatrixDirty | kViewMatrixDirty)) != 0)
        GetWorldViewMatrix();
    if (m_BoundProgram != nullptr)
    {
        // Compute dispatches and blits make their own programs current in GL; the draw runs the
        // bound one (a cached compare when it is still current), which takes the matrices.
        m_Dispatch.UseProgram(m_BoundProgram->Program(), m_BoundProgram->HasTessellation());
        if ((dirty & (kWorldMatrixDirty | kViewMatrixDirty | kProjectionMatrixDirty)) != 0)
            SetBuiltinMatrices(dirty);
    }
    // The flags are cleared even when no program is bound. Nothing is lost by that, because
    // SetShadersThreadable marks the matrices dirty again when it binds a new program.
    m_TransformDirty &= ~uint32_t(kWorldMatrixDirty | kViewMatrixDirty | kProjectionMatrixDirty);
    if (m_ConstantBuffers.Count() > 0)
    {
        m_ConstantBuffers.Apply(m_Dispatch);
        m_ConstantBuffers.Stamp();
    }
    BindRandomWriteTargets();
    m_Barriers.IssuePending(m_Dispatch);
}

// ---- Frames

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.invalidateDontCareSurfaces || gles.clearDontCareSurfaces)
    {
        // Tile-based GPUs never load the back buffer's previous contents.
        m_BackBufferColor->loadAction = 2;
        m_BackBufferDepth->loadAction = 2;
        // Goes straight to the manager, because SetRenderTargets returns early for an unchanged
        // setup, and the new load actions then would not reach it when the last frame ended on the
        // back buffer.
        Framebuffers().SetRenderTarget(setup);
        SyncActiveTargets();
        return;
    }
    SetRenderTargets(setup);
}

void GfxDeviceGLES::EndFrame()
{
    Framebuffers().EndFrame();
    // Asks for the existing pool so that a frame without data buffers does not create one just to
    // advance it.
    if (DataBufferPoolGLES* pool = GetExistingDataBufferPoolGLES())
        pool->AdvanceFrame();
    SetInsideFrame(false);
}

void GfxDeviceGLES::PresentFrame()
{
    PresentPlatformFrame();
}

bool GfxDeviceGLES::IsValidState() const
{
    return IsGfxContextValid();
}

// Returns false while the context cannot be recovered, so the caller can try again later. If the
// same context came back its objects are still valid; only a recreated one requires the full
// reload.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool recreated = false;
    if (!RecoverGfxContext(recreated))
        return false;
    if (recreated)
    {
        ReloadResources();
        InvalidateState();
    }
    return true;
}

void GfxDeviceGLES::Flush()
{
    m_Dispatch.Submit(0);
}

void GfxDeviceGLES::Finish()
{
    m_Dispatch.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    MakeMasterContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // Commands still in the queue are handed to the driver before the context is released, so they
    // are not left waiting while another thread takes over.
    m_Dispatch.gl.glFlush();
    ClearCurrentContext();
}

// Reads from the requested framebuffer, after applying pending changes so that it exists and holds
// any queued clear. The caller's buffer must hold width x height x 4 bytes: 640 by 480 needs
// 1228800.
bool GfxDeviceGLES::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    m_Dispatch.BindFramebuffer(1, framebuffers.RequestedFramebuffer());
    // With an alignment of 1 the rows are written without padding, whatever pack alignment was set
    // before.
    m_Dispatch.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_Dispatch.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return m_Dispatch.gl.glGetError() == GL_NO_ERROR;
}

// ---- GPU skinning (GPUSkinningGLES.h)

GfxBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    void* memory = SK_MALLOC_ALIGNED(kMemGfxDevice, sizeof(TransformFeedbackSkinPoseBuffer), 16);
    // Built with placement new in memory aligned to 16 bytes, so it has to be destroyed by hand in
    // DeleteGPUSkinPoseBuffer. DeleteBuffer would cast it to a VertexBufferGLES and is the wrong
    // way to free it.
    TransformFeedbackSkinPoseBuffer* pose = new (memory) TransformFeedbackSkinPoseBuffer(m_Dispatch);
    // Pose buffers are kept in their own set and not passed to RegisterBuffer; ReloadResources
    // uses the set to make each one drop its method after a context loss.
    m_PoseBuffers.insert(pose);
    return pose;
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(buffer);
    // Leaves the set first, so that a later context loss does not visit freed memory. The explicit
    // destructor call and SK_FREE match the aligned allocation and the placement new.
    m_PoseBuffers.erase(pose);
    pose->~TransformFeedbackSkinPoseBuffer();
    SK_FREE(kMemGfxDevice, pose);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices, int boneCount)
{
    if (buffer != nullptr)
        UpdateSkinPoseBufferGLES(*static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), boneMatrices,
                                 boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData, GfxBuffer* poseBuffer,
                              GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                              uint32_t channelFlags, bool flush)
{
    // Without a pose there are no matrices to skin with. The request is dropped together with its
    // flush flag, so requests queued earlier wait for the next call that flushes.
    if (poseBuffer == nullptr)
        return;
    SkinOnGPUGLES(*this, source, skinData, *static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer),
                  destination, vertexCount, bonesPerVertex, channelFlags, flush);
}
