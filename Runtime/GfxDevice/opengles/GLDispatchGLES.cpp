/*
 * Loads the OpenGL and OpenGL ES entry points for one context and wraps state-setting calls in a
 * cache, so a bind or enable that repeats the recorded value costs no driver call. Init comes
 * first: it records the context, fills the function table and derives the capabilities that later
 * branches read. ResetState then forces GL and the cached fields into one known state and turns
 * caching on. From there the wrappers compare, record and call, and the draws rely on what they
 * recorded. Code that changes GL state or deletes objects behind the wrappers has to tell the
 * cache through the Forget methods or another ResetState.
 */
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Not owned. Init points it at the dispatch being set up, and the destructor clears it only if it
// still points at the dying object. It is one plain global shared by all threads, not one per
// thread.
GLDispatchGLES* s_CurrentDispatch = nullptr;

// Indexed directly by the context level, so the order must follow the numeric level values: 0 is
// the generic name, 1 to 4 are the ES levels and 5 to 12 the desktop core versions.
// kClampedLevelNames must stay in the same order.
const char* const kLevelNames[13] = {
    " <OpenGL>",     " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>",
    " <OpenGL 3.2>", " <OpenGL 3.3>",    " <OpenGL 4.0>",    " <OpenGL 4.1>",    " <OpenGL 4.2>",
    " <OpenGL 4.3>", " <OpenGL 4.4>",    " <OpenGL 4.5>"};
const char* const kClampedLevelNames[13] = {" <OpenGL>",
                                            " <OpenGL ES 2.0 (no extensions)>",
                                            " <OpenGL ES 3.0 (no extensions)>",
                                            " <OpenGL ES 3.1 (no extensions)>",
                                            " <OpenGL ES 3.1 AEP (no extensions)>",
                                            " <OpenGL 3.2 (no extensions)>",
                                            " <OpenGL 3.3 (no extensions)>",
                                            " <OpenGL 4.0 (no extensions)>",
                                            " <OpenGL 4.1 (no extensions)>",
                                            " <OpenGL 4.2 (no extensions)>",
                                            " <OpenGL 4.3 (no extensions)>",
                                            " <OpenGL 4.4 (no extensions)>",
                                            " <OpenGL 4.5 (no extensions)>"};

template <class T> void Load(T& entry, GLProcLoaderGLES loader, const char* name)
{
    // Stores the result even when the lookup fails, so a pointer left from an earlier Init can't
    // survive into a context that lacks the function.
    entry = reinterpret_cast<T>(loader(name));
}
// Rule A: only into an empty entry.
template <class T> void LoadIfEmpty(T& entry, GLProcLoaderGLES loader, const char* name)
{
    // A failed lookup leaves the entry null, so a chain of these calls for one entry acts as a
    // priority list: the first name that resolves wins and later ones are not even looked up.
    if (entry == nullptr)
        entry = reinterpret_cast<T>(loader(name));
}
// Rule B: whenever the name is found.
template <class T> void LoadReplacing(T& entry, GLProcLoaderGLES loader, const char* name)
{
    // A failed lookup keeps the earlier pointer, unlike Load, which would overwrite it with null.
    if (T found = reinterpret_cast<T>(loader(name)))
        entry = found;
}

bool IsDesktop(int level)
{
    // Works by order alone: desktop core levels are numbered above the last ES level. The generic
    // level 0 therefore does not count as desktop here.
    return level > kGLLevelES31AEP;
}
} // namespace

bool GLStencilStateGLES::operator==(const GLStencilStateGLES& o) const
{
    // The stencil reference is not part of this struct, so SetStencilState compares it separately.
    // A field added to the struct must be added here too, or a change in it alone would be taken
    // for a repeat and never reach GL.
    return enabled == o.enabled && readMask == o.readMask && writeMask == o.writeMask &&
           frontFunc == o.frontFunc && frontFail == o.frontFail && frontZFail == o.frontZFail &&
           frontPass == o.frontPass && backFunc == o.backFunc && backFail == o.backFail &&
           backZFail == o.backZFail && backPass == o.backPass;
}

const char* ContextLevelName(int level)
{
    // Out-of-range levels, including negative ones, fall back to the generic name at index 0
    // instead of reading past the tables. The returned pointer refers to a string literal and must
    // not be freed.
    if (level < 0 || level > kGLLevelCore45)
        level = 0;
    return HasARGV(CommandLineOption::kForceClamped) ? kClampedLevelNames[level] : kLevelNames[level];
}

GLDispatchGLES* GetCurrentGLDispatch()
{
    return s_CurrentDispatch;
}

void SetCurrentGLDispatch(GLDispatchGLES* dispatch)
{
    s_CurrentDispatch = dispatch;
}

GLDispatchGLES::~GLDispatchGLES()
{
    // Another dispatch may have become current since this one was initialised; in that case its
    // pointer must be left alone.
    if (s_CurrentDispatch == this)
        s_CurrentDispatch = nullptr;
}

int32_t GLDispatchGLES::Level() const
{
    // Before Init there are no capabilities to read, so the level is reported as unknown rather
    // than through a null pointer.
    return m_Caps != nullptr ? m_Caps->gles.level : kGLLevelUnknown;
}

// The steps depend on each other. m_Caps and its level must be set before LoadEntryPoints, because
// the extension checks there read the level through m_Caps. The capability queries need the loaded
// functions, and the enum tables are built from the capabilities. The caps object is kept by
// pointer, so it must outlive this dispatch.
void GLDispatchGLES::Init(int32_t& level, GraphicsCaps& caps, GLProcLoaderGLES loader)
{
    const uintptr_t platform = GetCurrentGLESContext();
    // A platform value of 0 means no context is current. It is replaced by a dedicated invalid id,
    // which is what handles created in that situation will carry.
    m_CurrentContext = platform != 0 ? platform : kGLInvalidContext;
    SetCurrentGLDispatch(this);
    m_Caps = &caps;
    caps.gles.level = level;
    LoadEntryPoints(loader, level);
    InitGraphicsCapsGLES(*this, caps, level);
    tables.Init(caps);
    InitRenderTextureCapsGLES(*this, caps);
    DeriveGraphicsCaps(caps);
}

// Runs in three passes: look up each listed function under its plain name, clear the ones that
// must not be taken from that lookup, then fill the gaps with suffixed extension variants. Callers
// can therefore test one pointer and need not know which variant supplied it. An entry with no
// match stays null.
void GLDispatchGLES::LoadEntryPoints(GLProcLoaderGLES loader, int32_t level)
{
// Each list entry expands to one Load call, with the member name turned into the string to look
// up. The names in the list must therefore match the GL function names exactly.
#define SK_GLES_LOAD_CORE(name, type) Load(gl.name, loader, #name);
    // The second group of the list has no core name on OpenGL ES; it is filled below.
    SK_GLES_ENTRY_POINTS(SK_GLES_LOAD_CORE)
#undef SK_GLES_LOAD_CORE
    gl.glFramebufferTexture2DMultisample = nullptr;
    gl.glResolveMultisampleFramebufferAPPLE = nullptr;
    gl.glDebugMessageControl = nullptr;
    gl.glDebugMessageCallback = nullptr;
    gl.glDebugMessageInsert = nullptr;
    gl.glObjectLabel = nullptr;
    gl.glGetObjectLabel = nullptr;
    gl.glPushDebugGroup = nullptr;
    gl.glPopDebugGroup = nullptr;
    gl.glMapBuffer = nullptr;
    gl.glTexPageCommitment = nullptr;
    gl.glBlendBarrier = nullptr;

    // Extension names only count once the list can be read.
    m_Caps->gles.level = level;
    // This check already calls glGetString or glGetStringi through the table, so it can only work
    // after the plain-name pass above.
    if (HasExtension("GL_ARB_draw_buffers_blend"))
    {
        LoadIfEmpty(gl.glBlendFuncSeparatei, loader, "glBlendFuncSeparateiARB");
        LoadIfEmpty(gl.glBlendEquationi, loader, "glBlendEquationiARB");
        LoadIfEmpty(gl.glBlendEquationSeparatei, loader, "glBlendEquationSeparateiARB");
    }
    // The only entry where the extension variant beats the core one: if the EXT name resolves it
    // replaces the core pointer. The IMG, APPLE and NV names further down are tried only if the
    // entry is still empty, in that order.
    LoadReplacing(gl.glRenderbufferStorageMultisample, loader, "glRenderbufferStorageMultisampleEXT");
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, loader, "glFramebufferTexture2DMultisampleEXT");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, loader, "glRenderbufferStorageMultisampleIMG");
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, loader, "glFramebufferTexture2DMultisampleIMG");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, loader, "glRenderbufferStorageMultisampleAPPLE");
    LoadIfEmpty(gl.glResolveMultisampleFramebufferAPPLE, loader, "glResolveMultisampleFramebufferAPPLE");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, loader, "glRenderbufferStorageMultisampleNV");
    // The debug functions carry a KHR suffix on ES and none on desktop GL, so the level picks the
    // spelling. ES 2.0 falls in neither branch and keeps these entries null, which is why the
    // label methods test the pointer before calling.
    if (level >= kGLLevelES30 && level <= kGLLevelES31AEP)
    {
        LoadIfEmpty(gl.glDebugMessageControl, loader, "glDebugMessageControlKHR");
        LoadIfEmpty(gl.glDebugMessageCallback, loader, "glDebugMessageCallbackKHR");
        LoadIfEmpty(gl.glDebugMessageInsert, loader, "glDebugMessageInsertKHR");
        LoadIfEmpty(gl.glObjectLabel, loader, "glObjectLabelKHR");
        LoadIfEmpty(gl.glGetObjectLabel, loader, "glGetObjectLabelKHR");
        LoadIfEmpty(gl.glPushDebugGroup, loader, "glPushDebugGroupKHR");
        LoadIfEmpty(gl.glPopDebugGroup, loader, "glPopDebugGroupKHR");
    }
    else if (IsDesktop(level))
    {
        LoadIfEmpty(gl.glDebugMessageControl, loader, "glDebugMessageControl");
        LoadIfEmpty(gl.glDebugMessageCallback, loader, "glDebugMessageCallback");
        LoadIfEmpty(gl.glDebugMessageInsert, loader, "glDebugMessageInsert");
        LoadIfEmpty(gl.glObjectLabel, loader, "glObjectLabel");
        LoadIfEmpty(gl.glGetObjectLabel, loader, "glGetObjectLabel");
        LoadIfEmpty(gl.glPushDebugGroup, loader, "glPushDebugGroup");
        LoadIfEmpty(gl.glPopDebugGroup, loader, "glPopDebugGroup");
    }
    // These are EXT names already, so this is a second attempt that matters only if the entry is
    // still empty at this point.
    LoadIfEmpty(gl.glPushGroupMarkerEXT, loader, "glPushGroupMarkerEXT");
    LoadIfEmpty(gl.glPopGroupMarkerEXT, loader, "glPopGroupMarkerEXT");
    LoadIfEmpty(gl.glLabelObjectEXT, loader, "glLabelObjectEXT");
    LoadIfEmpty(gl.glGetObjectLabelEXT, loader, "glGetObjectLabelEXT");
    // Contexts without core queries get the EXT versions. The 64-bit result getter has a further
    // NV fallback, which is looked up only when both the core and the EXT name failed.
    LoadIfEmpty(gl.glGenQueries, loader, "glGenQueriesEXT");
    LoadIfEmpty(gl.glDeleteQueries, loader, "glDeleteQueriesEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, loader, "glGetQueryObjectui64vEXT");
    LoadIfEmpty(gl.glBeginQuery, loader, "glBeginQueryEXT");
    LoadIfEmpty(gl.glEndQuery, loader, "glEndQueryEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, loader, "glGetQueryObjectui64vNV");
    // From here on, most lookups are tied to a listed extension. A non-null pointer alone proves
    // little, since loaders such as eglGetProcAddress may return one for a function the context
    // does not support.
    if (HasExtension("GL_OES_texture_3D"))
    {
        LoadIfEmpty(gl.glTexImage3D, loader, "glTexImage3DOES");
        LoadIfEmpty(gl.glTexSubImage3D, loader, "glTexSubImage3DOES");
    }
    if (HasExtension("GL_OES_vertex_array_object"))
    {
        LoadIfEmpty(gl.glBindVertexArray, loader, "glBindVertexArrayOES");
        LoadIfEmpty(gl.glDeleteVertexArrays, loader, "glDeleteVertexArraysOES");
        LoadIfEmpty(gl.glGenVertexArrays, loader, "glGenVertexArraysOES");
    }
    // The choice depends on the extension list, not on the lookup: if EXT is listed but its
    // function does not resolve, the NV name is not tried. The other else-if pairs below behave
    // the same way.
    if (HasExtension("GL_EXT_draw_buffers"))
        LoadIfEmpty(gl.glDrawBuffers, loader, "glDrawBuffersEXT");
    else if (HasExtension("GL_NV_draw_buffers"))
        LoadIfEmpty(gl.glDrawBuffers, loader, "glDrawBuffersNV");
    if (HasExtension("GL_NV_read_buffer") && gl.glReadBuffer == nullptr)
        Load(gl.glReadBuffer, loader, "glReadBufferNV");
    if (HasExtension("GL_NV_framebuffer_blit") && gl.glBlitFramebuffer == nullptr)
        Load(gl.glBlitFramebuffer, loader, "glBlitFramebufferNV");
    // glDiscardFramebufferEXT takes the same parameters as glInvalidateFramebuffer, so it can sit
    // in the same slot and callers need no separate path.
    if (HasExtension("GL_EXT_discard_framebuffer") && gl.glInvalidateFramebuffer == nullptr)
        Load(gl.glInvalidateFramebuffer, loader, "glDiscardFramebufferEXT");
    if (HasExtension("GL_EXT_map_buffer_range"))
    {
        LoadIfEmpty(gl.glMapBufferRange, loader, "glMapBufferRangeEXT");
        LoadIfEmpty(gl.glFlushMappedBufferRange, loader, "glFlushMappedBufferRangeEXT");
        // Load is fine here because the entry is known to be empty. If the OES name fails, the
        // entry is still null and the EXT name gets its turn.
        if (gl.glUnmapBuffer == nullptr)
        {
            Load(gl.glUnmapBuffer, loader, "glUnmapBufferOES");
            LoadIfEmpty(gl.glUnmapBuffer, loader, "glUnmapBufferEXT");
        }
    }
    // glMapBuffer was cleared above, so this extension is its only source. The unmap entry may
    // already have been filled by the map-range branch and is then kept.
    if (HasExtension("GL_OES_map_buffer"))
    {
        LoadIfEmpty(gl.glMapBuffer, loader, "glMapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, loader, "glUnmapBufferOES");
    }
    if (HasExtension("GL_OES_get_program_binary"))
    {
        LoadIfEmpty(gl.glGetProgramBinary, loader, "glGetProgramBinaryOES");
        LoadIfEmpty(gl.glProgramBinary, loader, "glProgramBinaryOES");
    }
    if (HasExtension("GL_OES_copy_image"))
        LoadIfEmpty(gl.glCopyImageSubData, loader, "glCopyImageSubDataOES");
    else if (HasExtension("GL_EXT_copy_image"))
        LoadIfEmpty(gl.glCopyImageSubData, loader, "glCopyImageSubDataEXT");
    if (HasExtension("GL_OES_tessellation_shader"))
        LoadIfEmpty(gl.glPatchParameteri, loader, "glPatchParameteriOES");
    else if (HasExtension("GL_EXT_tessellation_shader"))
        LoadIfEmpty(gl.glPatchParameteri, loader, "glPatchParameteriEXT");
    if (HasExtension("GL_OES_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, loader, "glDrawElementsBaseVertexOES");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, loader, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (HasExtension("GL_EXT_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, loader, "glDrawElementsBaseVertexEXT");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, loader, "glDrawElementsInstancedBaseVertexEXT");
    }
    // glTexPageCommitment was also cleared above, so it stays null unless one of these two
    // extensions is listed.
    if (HasExtension("GL_ARB_sparse_texture"))
        LoadIfEmpty(gl.glTexPageCommitment, loader, "glTexPageCommitmentARB");
    else if (HasExtension("GL_EXT_sparse_texture"))
        LoadIfEmpty(gl.glTexPageCommitment, loader, "glTexPageCommitmentEXT");
    if (HasExtension("GL_EXT_texture_storage"))
    {
        LoadIfEmpty(gl.glTexStorage2D, loader, "glTexStorage2DEXT");
        LoadIfEmpty(gl.glTexStorage3D, loader, "glTexStorage3DEXT");
    }
    if (HasExtension("GL_KHR_blend_equation_advanced"))
        LoadIfEmpty(gl.glBlendBarrier, loader, "glBlendBarrierKHR");
    else if (HasExtension("GL_NV_blend_equation_advanced"))
        LoadIfEmpty(gl.glBlendBarrier, loader, "glBlendBarrierNV");
}

// ES 2.0 offers the extensions as one space-separated string, while later levels are asked for
// them one by one by index. Each call scans the list again without keeping a result, so this suits
// setup work rather than per-draw checks.
bool GLDispatchGLES::HasExtension(const char* name) const
{
    // With the no-extensions option each query answers false, so the extension-gated fallbacks in
    // LoadEntryPoints are skipped as well. An empty name is refused because it would match
    // anywhere in the string.
    if (name == nullptr || name[0] == '\0' || HasARGV(CommandLineOption::kNoExtensions))
        return false;
    const size_t length = std::strlen(name);
    if (Level() == kGLLevelES20)
    {
        if (gl.glGetString == nullptr)
            return false;
        const char* list = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (list == nullptr)
            return false;
        // A match must be a whole token: a longer name that starts with the queried one is skipped.
        for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        {
            // Looking for GL_EXT_texture in "GL_EXT_texture_storage GL_EXT_texture", the first hit
            // is followed by '_' and is rejected; the second has a space before it and the
            // terminator after it, so it counts. The test against list comes first so that at[-1]
            // is never read before the start of the string.
            const bool startsToken = at == list || at[-1] == ' ';
            const bool endsToken = at[length] == '\0' || at[length] == ' ';
            if (startsToken && endsToken)
                return true;
        }
        return false;
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return false;
    // Stays 0 if the query fails, so the loop is skipped and the answer is false.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Replaces the content of out. Above ES 2.0 each name is preceded by a space, so the result starts
// with one. Unlike HasExtension, this ignores the no-extensions option and reports what the driver
// lists.
void GLDispatchGLES::GetExtensionsString(EngineString& out) const
{
    out.clear();
    if (Level() == kGLLevelES20)
    {
        // Index 3 is GL_EXTENSIONS in GetString's numbering.
        out = GetString(3);
        return;
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        out.append(" ");
        out.append(extension != nullptr ? extension : "");
    }
}

// Uses the fact that the four string enums are consecutive: 0 is GL_VENDOR (0x1F00), 1
// GL_RENDERER, 2 GL_VERSION and 3 GL_EXTENSIONS (0x1F03). Failure gives an empty string, never
// null, so callers can use the result directly.
const char* GLDispatchGLES::GetString(int n) const
{
    if (gl.glGetString == nullptr || n < 0 || n > 3)
        return "";
    const char* text = reinterpret_cast<const char*>(gl.glGetString(GLenum(GL_VENDOR + n)));
    return text != nullptr ? text : "";
}

// Only for names that return a single value: GL writes as many integers as the name defines, and
// there is room for one. The result is 0 if the function is not loaded or the query fails.
GLint GLDispatchGLES::GetInteger(GLenum name) const
{
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(name, &value);
    return value;
}

void GLDispatchGLES::Submit(int mode)
{
    // Mode 0 only hands the queued commands to the driver, mode 1 also blocks until they are
    // complete, and other values do nothing.
    if (mode == 0)
        gl.glFlush();
    else if (mode == 1)
        gl.glFinish();
}

GLenum GLDispatchGLES::CheckFramebufferStatus() const
{
    // Reports on the framebuffer bound for drawing, so the one to be checked must be bound there
    // first.
    return gl.glCheckFramebufferStatus(tables.DrawFramebufferTarget());
}

// ---- Cached wrappers

void GLDispatchGLES::SetCapability(GLCapabilityGLES capability, bool enabled)
{
    // One bit per capability, so the enum values must stay below 32. The comparison reads the bit
    // as on or off: with bit 3 set, enabling capability 3 returns early and disabling it goes
    // through. With caching off the call is made regardless, but the bit is still recorded.
    const uint32_t bit = 1u << capability;
    if (m_Caching && ((m_Capabilities & bit) != 0) == enabled)
        return;
    if (enabled)
    {
        m_Capabilities |= bit;
        gl.glEnable(GLEnumTablesGLES::Capability(capability));
    }
    else
    {
        m_Capabilities &= ~bit;
        gl.glDisable(GLEnumTablesGLES::Capability(capability));
    }
}

void GLDispatchGLES::Enable(GLCapabilityGLES capability)
{
    SetCapability(capability, true);
}

void GLDispatchGLES::Disable(GLCapabilityGLES capability)
{
    SetCapability(capability, false);
}

void GLDispatchGLES::ActiveTextureUnit(int unit)
{
    // The active unit is shared state for later texture calls, so code that calls glActiveTexture
    // directly makes this record wrong.
    if (m_Caching && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void GLDispatchGLES::BindTexture(int unit, GLuint name, int dimension)
{
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    // Name and dimension must both match, because GL keeps a separate binding per target within a
    // unit. The early return leaves the active unit as it was, so a caller can't count on this
    // unit being active afterwards.
    if (m_Caching && m_Textures[unit] == name && m_TextureDimensions[unit] == dimension)
        return;
    ActiveTextureUnit(unit);
    m_Textures[unit] = name;
    m_TextureDimensions[unit] = dimension;
    gl.glBindTexture(tables.TextureTarget(dimension), name);
}

// To be called when a texture is deleted. GL may hand the same name out again, and without this
// the first bind of the new texture would look like a repeat and be skipped. The invalid name
// matches no real texture, so the next bind goes through.
void GLDispatchGLES::ForgetTexture(GLuint name)
{
    for (GLuint& texture : m_Textures)
        if (texture == name)
            texture = kGLInvalidName;
}

void GLDispatchGLES::BindSampler(int unit, GLuint sampler)
{
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    if (m_Caching && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    // Sampler bindings take the unit as an argument, so the active texture unit is neither needed
    // nor changed.
    gl.glBindSampler(GLuint(unit), sampler);
}

void GLDispatchGLES::BindBuffer(GLuint name, int targetIndex)
{
    // When buffers are not bound by usage, the requested target is ignored and the generic one is
    // used, for the cache slot as well as for the GL call.
    if (!m_Caps->gles.useBufferTargetByUsage)
        targetIndex = m_Caps->gles.genericBufferTarget;
    if (targetIndex < 0 || targetIndex >= kGLBufferTargetCount)
        return;
    if (m_Caching && m_Buffers[targetIndex] == name)
        return;
    m_Buffers[targetIndex] = name;
    // The array buffer is recorded twice, here and in m_Buffers. PointAttribute compares against
    // m_ArrayBuffer, so both must change together or an attribute could be set up from the wrong
    // buffer.
    if (targetIndex == kGLBufferArray)
        m_ArrayBuffer = name;
    gl.glBindBuffer(tables.BufferTarget(targetIndex), name);
}

// Always uses the element array target, whatever BindBuffer would choose, because indexed draws
// read their indices from that binding. It shares the m_Buffers slot with BindBuffer, so the two
// see each other's changes.
void GLDispatchGLES::BindElementArrayBuffer(GLuint name)
{
    if (m_Caching && m_Buffers[kGLBufferElementArray] == name)
        return;
    m_Buffers[kGLBufferElementArray] = name;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

void GLDispatchGLES::BindCopyReadBuffer(GLuint name)
{
    if (m_Caching && m_Buffers[kGLBufferCopyRead] == name)
        return;
    m_Buffers[kGLBufferCopyRead] = name;
    gl.glBindBuffer(GL_COPY_READ_BUFFER, name);
}

// To be called when a buffer is deleted. GL resets the current context's bindings of a deleted
// buffer to 0, so the cache is set to 0 rather than to the invalid name used for textures and
// programs.
void GLDispatchGLES::ForgetBuffer(GLuint name)
{
    // 0 means no buffer. Letting it through would discard the recorded setup of attributes that
    // have no buffer.
    if (name == 0)
        return;
    const auto forget = [name](GLuint* cache, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (cache[i] == name)
                cache[i] = 0;
        }
    };
    forget(m_Buffers, kGLBufferTargetCount);
    forget(m_UniformBuffers, kGLMaxUniformBufferBindings);
    forget(m_TransformFeedbackBuffers, kGLMaxTransformFeedbackBindings);
    forget(m_ShaderStorageBuffers, kGLMaxShaderStorageBindings);
    forget(m_AtomicCounterBuffers, kGLMaxAtomicCounterBindings);
    if (m_ArrayBuffer == name)
        m_ArrayBuffer = 0;
    // Attribute arrays keep pointing at the deleted storage: set them up again on next use.
    for (AttributeSetup& attribute : m_Attributes)
    {
        if (attribute.buffer == name)
            attribute = AttributeSetup();
    }
}

// Shared by the four indexed buffer kinds. The cache array passed in must have at least
// maxBindings entries; a binding outside that range is ignored without a GL call.
void GLDispatchGLES::BindIndexed(GLenum target, GLuint* cache, int binding, int maxBindings, GLuint name)
{
    if (binding < 0 || binding >= maxBindings)
        return;
    if (m_Caching && cache[binding] == name)
        return;
    cache[binding] = name;
    gl.glBindBufferBase(target, GLuint(binding), name);
}

void GLDispatchGLES::BindUniformBuffer(int binding, GLuint name)
{
    BindIndexed(GL_UNIFORM_BUFFER, m_UniformBuffers, binding, kGLMaxUniformBufferBindings, name);
}

void GLDispatchGLES::BindTransformFeedbackBuffer(int binding, GLuint name)
{
    BindIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, m_TransformFeedbackBuffers, binding,
                kGLMaxTransformFeedbackBindings, name);
}

void GLDispatchGLES::BindShaderStorageBuffer(int binding, GLuint name)
{
    BindIndexed(GL_SHADER_STORAGE_BUFFER, m_ShaderStorageBuffers, binding, kGLMaxShaderStorageBindings, name);
}

void GLDispatchGLES::BindAtomicCounterBuffer(int binding, GLuint name)
{
    BindIndexed(GL_ATOMIC_COUNTER_BUFFER, m_AtomicCounterBuffers, binding, kGLMaxAtomicCounterBindings, name);
}

void GLDispatchGLES::UseProgram(GLuint program, bool usesPatches)
{
    // Recorded ahead of the early return, because the draws read this flag to choose between
    // patches and the requested topology, even when the program itself has not changed.
    m_ProgramUsesPatches = usesPatches;
    if (m_Caching && m_Program == program)
        return;
    m_Program = program;
    gl.glUseProgram(program);
}

void GLDispatchGLES::ForgetProgram(GLuint program)
{
    // A later program may receive the same name, so the record is replaced by one that matches no
    // real program and the next UseProgram reaches GL.
    if (m_Program == program)
        m_Program = kGLInvalidName;
}

// Framebuffers and vertex arrays are not shared between contexts, so the same number can mean
// different objects in each. Handles therefore carry their context, and the number is passed on
// only where it is valid.
GLuint GLDispatchGLES::NameInCurrentContext(const FramebufferHandleGLES& handle) const
{
    // An object of another context is bound as a name GL rejects, never as an unrelated object of
    // this one.
    return handle.context == m_CurrentContext ? handle.name : kGLInvalidName;
}

// Target 0 is draw, 1 is read and 2 is both. The cache keeps whole handles, so equal names from
// different contexts are not mistaken for each other.
void GLDispatchGLES::BindFramebuffer(int target, const FramebufferHandleGLES& handle)
{
    // Without separate read and draw targets there is a single binding point, so the requested
    // target is ignored and both records are updated. Otherwise a later call for the other target
    // would be judged against a stale record.
    if (target == 2 || !m_Caps->gles.hasReadDrawFramebuffer)
    {
        if (m_Caching && m_Framebuffers[0] == handle && m_Framebuffers[1] == handle)
            return;
        m_Framebuffers[0] = handle;
        m_Framebuffers[1] = handle;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, NameInCurrentContext(handle));
        return;
    }
    const int index = target == 1 ? 1 : 0;
    if (m_Caching && m_Framebuffers[index] == handle)
        return;
    m_Framebuffers[index] = handle;
    gl.glBindFramebuffer(index == 1 ? tables.ReadFramebufferTarget() : tables.DrawFramebufferTarget(),
                         NameInCurrentContext(handle));
}

void GLDispatchGLES::BindVertexArray(const FramebufferHandleGLES& handle)
{
    if (m_Caching && m_VertexArray == handle)
        return;
    m_VertexArray = handle;
    gl.glBindVertexArray(NameInCurrentContext(handle));
}

void GLDispatchGLES::EnableVertexAttribArray(int attribute)
{
    if (attribute < 0 || attribute >= kGLMaxVertexAttributes)
        return;
    // One bit per attribute, which DrawElements also reads to find the arrays it has to move.
    const uint32_t bit = 1u << attribute;
    if (m_Caching && (m_EnabledAttributes & bit) != 0)
        return;
    m_EnabledAttributes |= bit;
    gl.glEnableVertexAttribArray(GLuint(attribute));
}

void GLDispatchGLES::DisableVertexAttribArray(int attribute)
{
    if (attribute < 0 || attribute >= kGLMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << attribute;
    if (m_Caching && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(GLuint(attribute));
}

// Disables the attributes below count that are not in the keep mask, leaving attribute 0 alone in
// all cases. With count 4 and keep 0b0101, range is 0b1110 and clear is 0b1010, so attributes 1
// and 3 are switched off.
void GLDispatchGLES::DisableVertexAttribArraysExcept(uint32_t keep, int count)
{
    const int last = std::min(count, kGLMaxVertexAttributes);
    if (last <= 1)
        return;
    const uint32_t range = ((1u << last) - 1u) & ~1u;
    uint32_t clear = range & ~keep;
    // Drops the arrays already known to be off, so the loop visits only those that need a call.
    // With caching off the mask isn't trusted and the full range is disabled.
    if (m_Caching)
        clear &= m_EnabledAttributes;
    // clear & (clear - 1) removes the lowest set bit, the one countr_zero has just reported, so
    // the loop runs once per attribute to disable.
    for (; clear != 0; clear &= clear - 1u)
        DisableVertexAttribArray(std::countr_zero(clear));
}

void GLDispatchGLES::VertexAttribPointer(int attribute, GLuint buffer, GLint components, GLenum type,
                                         bool normalized, bool integer, GLsizei stride, uintptr_t offset)
{
    if (attribute < 0 || attribute >= kGLMaxVertexAttributes)
        return;
    // Done before the comparison below, since an array can have been disabled while its recorded
    // pointer setup is still valid.
    EnableVertexAttribArray(attribute);
    // Packs the format into one comparable value: type in the upper 16 bits, component count in
    // bits 8 to 15, normalized in bit 1 and integer in bit 0. Three plain floats (GL_FLOAT is
    // 0x1406) give 0x14060300. PointAttribute and PackedAttributeBytes unpack the same layout, so
    // all three must change together.
    const uint32_t key = (uint32_t(type & 0xFFFF) << 16) | (uint32_t(components & 0xFF) << 8) |
                         (normalized ? 2u : 0u) | (integer ? 1u : 0u);
    AttributeSetup& setup = m_Attributes[attribute];
    if (m_Caching && setup.buffer == buffer && setup.formatKey == key && setup.stride == stride &&
        setup.offset == offset)
        return;
    PointAttribute(attribute, buffer, key, stride, offset);
}

void GLDispatchGLES::SetCullMode(int mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    // Mode 0 turns culling off, 1 culls front faces and other values cull back faces. When culling
    // is off the face setting is left as it is, because it is sent again whenever culling returns.
    if (mode == 0)
    {
        Disable(kGLCapCullFace);
        return;
    }
    gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
    Enable(kGLCapCullFace);
}

void GLDispatchGLES::SetStencilState(const GLStencilStateGLES& state, GLint reference)
{
    // m_StencilKnown guards the time after ResetState, when m_Stencil holds default values that
    // need not match what GL was given. Until the first real call, a match proves nothing.
    if (m_Caching && m_StencilKnown && m_Stencil == state && m_StencilReference == reference)
        return;
    m_Stencil = state;
    m_StencilReference = reference;
    m_StencilKnown = true;
    if (state.enabled)
        Enable(kGLCapStencilTest);
    else
        Disable(kGLCapStencilTest);
    // Both faces share the reference and the read mask, and only functions and operations differ.
    // They are sent even while the test is disabled, so GL matches the recorded state in full.
    gl.glStencilFuncSeparate(GL_FRONT, state.frontFunc, reference, state.readMask);
    gl.glStencilOpSeparate(GL_FRONT, state.frontFail, state.frontZFail, state.frontPass);
    gl.glStencilFuncSeparate(GL_BACK, state.backFunc, reference, state.readMask);
    gl.glStencilOpSeparate(GL_BACK, state.backFail, state.backZFail, state.backPass);
    gl.glStencilMask(state.writeMask);
}

void GLDispatchGLES::SetPolygonMode(bool wireframe)
{
    // Returning before the record is touched keeps m_PolygonMode from claiming a mode that was
    // never sent.
    if (!m_Caps->gles.hasPolygonMode)
        return;
    const int mode = wireframe ? 1 : 0;
    if (m_Caching && m_PolygonMode == mode)
        return;
    m_PolygonMode = mode;
    gl.glPolygonMode(GL_FRONT_AND_BACK, wireframe ? kGLLine : kGLFill);
    // GL has separate offset switches for filled and line polygons, so the line one follows the
    // mode and depth offset can also apply in wireframe.
    if (wireframe)
        Enable(kGLCapPolygonOffsetLine);
    else
        Disable(kGLCapPolygonOffsetLine);
}

void GLDispatchGLES::SetPatchVertices(GLint count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

void GLDispatchGLES::BindDrawIndirectBuffer(GLuint name)
{
    if (m_Caching && m_Buffers[kGLBufferDrawIndirect] == name)
        return;
    m_Buffers[kGLBufferDrawIndirect] = name;
    gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, name);
}

void GLDispatchGLES::BindDispatchIndirectBuffer(GLuint name)
{
    if (m_Caching && m_Buffers[kGLBufferDispatchIndirect] == name)
        return;
    m_Buffers[kGLBufferDispatchIndirect] = name;
    gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, name);
}

// ---- Draws

void GLDispatchGLES::DrawArrays(int topology, GLint first, GLsizei count, GLsizei instances)
{
    // Tessellation programs accept only patches, so the flag from UseProgram overrides the
    // requested topology. The number of vertices per patch comes from SetPatchVertices.
    const GLenum mode = m_ProgramUsesPatches ? GL_PATCHES : GLEnumTablesGLES::Topology(topology);
    if (instances > 1 && m_Caps->hasInstancing)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

// Indices are 16-bit, and byteOffset is a byte position in the bound element array buffer, so
// index 6 starts at byte 12. A non-zero baseVertex uses the native call where available; otherwise
// it is emulated by moving the attribute pointers for the one draw.
void GLDispatchGLES::DrawElements(int topology, uintptr_t byteOffset, GLsizei count, GLint baseVertex,
                                  GLsizei instances)
{
    const GLenum mode = m_ProgramUsesPatches ? GL_PATCHES : GLEnumTablesGLES::Topology(topology);
    const void* indices = reinterpret_cast<const void*>(byteOffset);
    const bool instanced = instances > 1 && m_Caps->hasInstancing;
    if (baseVertex != 0 && m_Caps->gles.hasDrawBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances,
                                                 baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (baseVertex != 0)
    {
        // Without base-vertex draws every enabled array starts baseVertex elements later for this
        // draw and is put back afterwards, so the cache stays true.
        AttributeSetup saved[kGLMaxVertexAttributes];
        uint32_t rebased = 0;
        for (int attribute = 0; attribute < kGLMaxVertexAttributes; ++attribute)
        {
            const AttributeSetup& setup = m_Attributes[attribute];
            // Only enabled arrays with a recorded setup can be moved. The invalid buffer name
            // marks an attribute for which no setup has been recorded.
            if ((m_EnabledAttributes & (1u << attribute)) == 0 || setup.buffer == kGLInvalidName ||
                setup.stride < 0)
                continue;
            // Must be copied before PointAttribute runs, since setup refers to the very entry that
            // call overwrites.
            saved[attribute] = setup;
            rebased |= 1u << attribute;
            // A stride of 0 tells GL the elements are tightly packed, so the real distance is
            // computed from the format. Multiplying by 0 would leave the pointer where it was.
            const uintptr_t step =
                setup.stride != 0 ? uintptr_t(setup.stride) : PackedAttributeBytes(setup.formatKey);
            // With offset 12, stride 32 and baseVertex 100 the array starts at 12 + 3200 = 3212. A
            // negative baseVertex works through unsigned wrap-around: offset 100, stride 32 and
            // baseVertex -2 give 36.
            PointAttribute(attribute, setup.buffer, setup.formatKey, setup.stride,
                           setup.offset + step * uintptr_t(int64_t(baseVertex)));
        }
        if (instanced)
            gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
        else
            gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
        // Restores exactly the arrays moved above, in GL and in m_Attributes. Without this, a
        // later VertexAttribPointer with the original values would be compared against the shifted
        // offset.
        for (int attribute = 0; attribute < kGLMaxVertexAttributes; ++attribute)
            if ((rebased & (1u << attribute)) != 0)
                PointAttribute(attribute, saved[attribute].buffer, saved[attribute].formatKey,
                               saved[attribute].stride, saved[attribute].offset);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

// Size of one element when nothing lies between elements: three GL_FLOAT give 12 bytes, four
// GL_UNSIGNED_BYTE give 4. Types not listed are counted as four bytes per component.
uintptr_t GLDispatchGLES::PackedAttributeBytes(uint32_t formatKey)
{
    const GLenum type = GLenum(formatKey >> 16);
    const uintptr_t components = (formatKey >> 8) & 0xFF;
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return components;
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES:
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
        return components * 2;
    default:
        return components * 4;
    }
}

// Sends the setup unconditionally and records it; skipping repeats is left to VertexAttribPointer.
// The attribute index is not checked here, so callers must pass one in range.
void GLDispatchGLES::PointAttribute(int attribute, GLuint buffer, uint32_t formatKey, GLsizei stride,
                                    uintptr_t offset)
{
    m_Attributes[attribute] = AttributeSetup{buffer, formatKey, stride, offset};
    // glVertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so the
    // right buffer has to be bound before the pointer call. Later changes of that binding do not
    // affect the attribute.
    if (!m_Caching || m_ArrayBuffer != buffer)
    {
        m_ArrayBuffer = buffer;
        m_Buffers[kGLBufferArray] = buffer;
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    const GLint components = GLint((formatKey >> 8) & 0xFF);
    const GLenum type = GLenum(formatKey >> 16);
    const void* pointer = reinterpret_cast<const void*>(offset);
    // Integer attributes need their own call: the ordinary one converts the values to float before
    // the shader sees them. The normalized bit has no meaning on this path and is ignored.
    if ((formatKey & 1u) != 0)
        gl.glVertexAttribIPointer(GLuint(attribute), components, type, stride, pointer);
    else
        gl.glVertexAttribPointer(GLuint(attribute), components, type,
                                 (formatKey & 2u) != 0 ? GL_TRUE : GL_FALSE, stride, pointer);
}

// ---- Debug labels

void GLDispatchGLES::SetObjectLabel(int kind, GLuint name, const char* label)
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    if (label == nullptr || kind < 0 || kind >= 10)
        return;
    // Both calls are told to find the length from the terminator, but they spell it differently:
    // the KHR_debug function expects a negative length, the EXT_debug_label one expects 0.
    if (gles.hasKHRDebug && gl.glObjectLabel != nullptr)
        gl.glObjectLabel(tables.LabelObjectKind(kind), name, -1, label);
    else if (gles.hasDebugLabel && gl.glLabelObjectEXT != nullptr)
        gl.glLabelObjectEXT(tables.LabelObjectKind(kind), name, 0, label);
}

// label is overwritten in all cases and ends up empty if the kind is out of range or no label
// function is available. Labels longer than 127 characters are cut to fit the buffer.
void GLDispatchGLES::GetObjectLabel(int kind, GLuint name, EngineString& label) const
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    char text[128] = {};
    GLsizei length = 0;
    if (kind >= 0 && kind < 10)
    {
        if (gles.hasKHRDebug && gl.glGetObjectLabel != nullptr)
            gl.glGetObjectLabel(tables.LabelObjectKind(kind), name, sizeof(text), &length, text);
        else if (gles.hasDebugLabel && gl.glGetObjectLabelEXT != nullptr)
            gl.glGetObjectLabelEXT(tables.LabelObjectKind(kind), name, sizeof(text), &length, text);
    }
    text[sizeof(text) - 1] = '\0';
    label = text;
}

// ---- Contexts

FramebufferHandleGLES GLDispatchGLES::GenFramebuffer()
{
    FramebufferHandleGLES handle;
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    handle.name = name;
    // The tag lets NameInCurrentContext tell later whether the name is meaningful in the context
    // that is current then.
    handle.context = m_CurrentContext;
    return handle;
}

void GLDispatchGLES::DeleteFramebuffer(FramebufferHandleGLES& handle,
                                       const FramebufferHandleGLES& defaultFramebuffer)
{
    if (handle.IsNone())
        return;
    // Bindings are moved away through the wrappers before the deletion, so cache and GL agree and
    // the deleted handle does not stay recorded. Drawing goes to the framebuffer supplied by the
    // caller, reading to framebuffer 0.
    if (m_Framebuffers[0] == handle)
        BindFramebuffer(0, defaultFramebuffer);
    if (m_Framebuffers[1] == handle)
        BindFramebuffer(1, FramebufferHandleGLES{0, m_CurrentContext});
    const GLuint name = NameInCurrentContext(handle);
    gl.glDeleteFramebuffers(1, &name);
    // Empties the caller's handle, so a second delete through it returns at the IsNone check.
    handle = FramebufferHandleGLES();
}

FramebufferHandleGLES GLDispatchGLES::GenVertexArray()
{
    FramebufferHandleGLES handle;
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    handle.name = name;
    handle.context = m_CurrentContext;
    return handle;
}

void GLDispatchGLES::DeleteVertexArray(FramebufferHandleGLES& handle)
{
    if (handle.IsNone())
        return;
    // GL drops a deleted vertex array from its binding by itself. Clearing the record keeps a new
    // array that receives the same name from being taken for the one already bound.
    if (m_VertexArray == handle)
        m_VertexArray = FramebufferHandleGLES();
    const GLuint name = NameInCurrentContext(handle);
    gl.glDeleteVertexArrays(1, &name);
    handle = FramebufferHandleGLES();
}

// Brings GL and the cache to the same known state, for use when the current state can't be relied
// on, such as after a context change. The context's default framebuffer is bound, and its default
// vertex array is created if it has none that is valid here.
void GLDispatchGLES::ResetState(ContextStateGLES& context)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& gles = caps.gles;
    // With caching off the wrappers always call GL and still record the value. Old records
    // therefore can't suppress a call while the real state is unknown.
    m_Caching = false;
    const uintptr_t platform = GetCurrentGLESContext();
    // Must precede the framebuffer and vertex array binds below, which compare each handle's
    // context with this value.
    m_CurrentContext = platform != 0 ? platform : kGLInvalidContext;
    m_ResetThread = pthread_self();
    m_Capabilities = 0;

    Disable(kGLCapDepthTest);
    Disable(kGLCapBlend);
    Disable(kGLCapSampleAlphaToCoverage);
    Disable(kGLCapStencilTest);
    Disable(kGLCapPolygonOffsetFill);
    Disable(kGLCapScissorTest);
    Enable(kGLCapDither);
    if (IsDesktop(gles.level) && caps.hasMultiSample)
        Enable(kGLCapMultisample);
    if (gles.hasSeamlessCubeMap)
        Enable(kGLCapTextureCubeMapSeamless);

    // Depth testing is left on, but with GL_ALWAYS and depth writes off it rejects nothing and
    // changes nothing in the depth buffer.
    gl.glDepthMask(GL_FALSE);
    Enable(kGLCapDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    m_Stencil = GLStencilStateGLES();
    m_StencilReference = 0;
    // The stencil calls below bypass SetStencilState, so the cached state is marked unknown and
    // the first real SetStencilState goes through.
    m_StencilKnown = false;
    gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 255);
    gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 255);
    gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    gl.glStencilMask(255);
    m_CullMode = -1;
    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    m_PolygonMode = -1;
    SetPolygonMode(false);

    // The driver may report more units than the cache arrays can hold, so the smaller number
    // limits the loops.
    const int units = caps.maxTexUnits < kGLMaxTextureUnits ? caps.maxTexUnits : kGLMaxTextureUnits;
    for (GLuint& sampler : m_Samplers)
        sampler = kGLInvalidName;
    if (gles.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    // Targets that are not bound explicitly below keep the invalid name, so their first real bind
    // reaches GL, even a bind of 0.
    for (GLuint& buffer : m_Buffers)
        buffer = kGLInvalidName;
    m_ArrayBuffer = 0;
    m_Buffers[kGLBufferArray] = 0;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    BindElementArrayBuffer(0);
    if (gles.hasDrawIndirect)
        BindDrawIndirectBuffer(0);
    if (gles.hasCopyBuffer)
    {
        m_Buffers[kGLBufferCopyRead] = 0;
        m_Buffers[kGLBufferCopyWrite] = 0;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    if (gles.hasUniformBuffers)
    {
        const int count = gles.maxUniformBufferBindings < kGLMaxUniformBufferBindings
                              ? gles.maxUniformBufferBindings
                              : kGLMaxUniformBufferBindings;
        for (int binding = 0; binding < count; ++binding)
            BindUniformBuffer(binding, 0);
    }
    if (caps.hasComputeShaders)
    {
        for (int binding = 0;
             binding < gles.maxShaderStorageBufferBindings && binding < kGLMaxShaderStorageBindings;
             ++binding)
            BindShaderStorageBuffer(binding, 0);
        for (int binding = 0;
             binding < gles.maxAtomicCounterBufferBindings && binding < kGLMaxAtomicCounterBindings;
             ++binding)
            BindAtomicCounterBuffer(binding, 0);
        BindDispatchIndirectBuffer(0);
    }
    // Nothing is sent to GL here. No valid count equals -1, so the first SetPatchVertices goes
    // through.
    m_PatchVertices = -1;

    m_Program = 0;
    m_ProgramUsesPatches = false;
    gl.glUseProgram(0);

    m_ActiveUnit = -1;
    // Counts down so that unit 0 is handled last and is the active one when the loop ends.
    for (int unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, 2);

    // The row length setting is not part of core ES 2.0, where this call would raise a GL error.
    if (gles.level >= kGLLevelES30)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Alignment 1 means rows carry no padding. With GL's default of 4, a row of 5 single-byte
    // pixels would be taken to occupy 8 bytes.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    m_Framebuffers[0] = FramebufferHandleGLES();
    m_Framebuffers[1] = FramebufferHandleGLES();
    BindFramebuffer(0, context.defaultFramebuffer);
    if (gles.hasReadDrawFramebuffer)
        BindFramebuffer(1, FramebufferHandleGLES{0, m_CurrentContext});

    if (gles.hasVertexArrayObjects)
    {
        // The stored handle may be empty or name an array that does not exist in this context, so
        // GL is asked before it is reused.
        if (context.defaultVertexArray.IsNone() ||
            gl.glIsVertexArray(context.defaultVertexArray.name) != GL_TRUE)
            context.defaultVertexArray = GenVertexArray();
        m_VertexArray = FramebufferHandleGLES();
        BindVertexArray(context.defaultVertexArray);
    }

    const int attributes =
        gles.maxVertexAttribs < kGLMaxVertexAttributes ? gles.maxVertexAttribs : kGLMaxVertexAttributes;
    // Enabled arrays belong to the bound vertex array, so this has to come after the default one
    // is bound. The enable mask and the recorded setups are then cleared to match.
    for (int attribute = 0; attribute < attributes; ++attribute)
        gl.glDisableVertexAttribArray(GLuint(attribute));
    m_EnabledAttributes = 0;
    for (AttributeSetup& setup : m_Attributes)
        setup = AttributeSetup();
    // Last on purpose: only now do the records describe what GL really holds, so skipping repeated
    // calls is correct from here on.
    m_Caching = true;
}
