#pragma once
// GLDispatchGLES: every GL call of the OpenGL ES device goes through it. It holds the table of GL
// entry points (looked up by name once, through the platform's loader), the enum tables, a cache
// of the GL state its wrappers set, and the platform context that is current, so that objects GL
// does not share between contexts (framebuffers, vertex array objects) are only bound in the
// context that made them.
//
// Cached wrappers skip the GL call when the cache already holds the requested value (and the
// caching flag is set); ResetState brings GL and the cache back to a known state and is the only
// way to trust the cache again after something outside the device touched GL.
//
// Thread rules: used only by the thread that owns the GL context. One dispatch per device; the
// current one is published for the buffer, texture and framebuffer code (GetCurrentGLDispatch).
#include <cstdint>
#include <pthread.h>
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"
#include "Runtime/GfxDevice/opengles/GLEnumTablesGLES.h"
#include "Runtime/Memory/EngineString.h"

struct GraphicsCaps;
class ContextStateGLES;

// Context levels.
enum GLContextLevel : int32_t
{
    kGLLevelUnknown = 0,
    kGLLevelES20 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
    kGLLevelCore32 = 5,
    kGLLevelCore45 = 12,
};
// " <OpenGL ES 3.0>" and the others; the " (no extensions)" variants under "force-clamped".
const char* ContextLevelName(int level);

// A context handle that is no context.
constexpr uintptr_t kGLInvalidContext = 0xDEADDEAD;
constexpr uint32_t kGLInvalidName = 0xFFFFFFFF;

// A GL object name together with the context that made it (framebuffers, vertex array objects).
struct FramebufferHandleGLES
{
    uint32_t name = kGLInvalidName;
    uintptr_t context = kGLInvalidContext;
    bool IsNone() const { return name == kGLInvalidName && context == kGLInvalidContext; }
    bool operator==(const FramebufferHandleGLES& other) const
    {
        return name == other.name && context == other.context;
    }
    bool operator!=(const FramebufferHandleGLES& other) const { return !(*this == other); }
};

// A stencil state in GL terms.
struct GLStencilStateGLES
{
    bool enabled = false;
    GLuint readMask = 0xFF;
    GLuint writeMask = 0xFF;
    GLenum frontFunc = GL_ALWAYS, frontFail = GL_KEEP, frontZFail = GL_KEEP, frontPass = GL_KEEP;
    GLenum backFunc = GL_ALWAYS, backFail = GL_KEEP, backZFail = GL_KEEP, backPass = GL_KEEP;
    bool operator==(const GLStencilStateGLES& o) const;
};

// Looks up an entry point by name; null when unknown.
using GLProcLoaderGLES = void* (*)(const char* name);

constexpr int kGLMaxTextureUnits = 32;
constexpr int kGLMaxVertexAttributes = 15;
constexpr int kGLMaxUniformBufferBindings = 64;
constexpr int kGLMaxTransformFeedbackBindings = 4;
constexpr int kGLMaxShaderStorageBindings = 24;
constexpr int kGLMaxAtomicCounterBindings = 8;

class GLDispatchGLES
{
public:
    GLDispatchGLES() = default;
    ~GLDispatchGLES();
    GLDispatchGLES(const GLDispatchGLES&) = delete;
    GLDispatchGLES& operator=(const GLDispatchGLES&) = delete;

    // Device initialisation for a requested context level: records the current platform context,
    // becomes the current dispatch, loads the entry points, fills the capability record (which may
    // lower the level: the chosen one is written back), builds the enum tables and tests the
    // render-texture formats.
    void Init(int32_t& level, GraphicsCaps& caps, GLProcLoaderGLES loader);
    // The entry points for a level, in the documented order (extensions after the core names).
    void LoadEntryPoints(GLProcLoaderGLES loader, int32_t level);

    GLEntryPointsGLES gl;
    GLEnumTablesGLES tables;

    GraphicsCaps& Caps() const { return *m_Caps; }
    int32_t Level() const;

    // ---- Queries
    // False for every name under "no-extensions". Level 1 searches the GL_EXTENSIONS text for the
    // name as a whole space-separated token; other levels compare every indexed name.
    bool HasExtension(const char* name) const;
    // Level 1: the GL_EXTENSIONS text; otherwise every indexed name preceded by one space.
    void GetExtensionsString(EngineString& out) const;
    // glGetString(GL_VENDOR + n): 0 vendor, 1 renderer, 2 version, 3 extensions; "" when GL has none.
    const char* GetString(int n) const;
    GLint GetInteger(GLenum name) const;
    // 0 glFlush, 1 glFinish, anything else nothing.
    void Submit(int mode);
    GLenum CheckFramebufferStatus() const;

    // ---- Cached wrappers
    void Enable(GLCapabilityGLES capability);
    void Disable(GLCapabilityGLES capability);
    bool IsEnabled(GLCapabilityGLES capability) const { return (m_Capabilities & (1u << capability)) != 0; }
    void ActiveTextureUnit(int unit);
    // The remembered active unit (-1 until one is set) and the texture name and dimension a unit
    // holds as far as the cache knows (kGLInvalidName once forgotten).
    int ActiveUnit() const { return m_ActiveUnit; }
    GLuint BoundTexture(int unit) const
    {
        return unit >= 0 && unit < kGLMaxTextureUnits ? m_Textures[unit] : 0;
    }
    int BoundTextureDimension(int unit) const
    {
        return unit >= 0 && unit < kGLMaxTextureUnits ? m_TextureDimensions[unit] : 0;
    }
    void BindTexture(int unit, GLuint name, int dimension);
    void BindSampler(int unit, GLuint sampler);
    // Forgets a deleted texture on every unit that holds it (GL may hand its name out again).
    void ForgetTexture(GLuint name);
    void BindBuffer(GLuint name, int targetIndex);
    void BindElementArrayBuffer(GLuint name);
    // GL_COPY_READ_BUFFER, whatever the capabilities say about binding by usage.
    void BindCopyReadBuffer(GLuint name);
    // Clears every cached binding of a buffer that is being deleted (GL resets them to 0).
    void ForgetBuffer(GLuint name);
    void BindUniformBuffer(int binding, GLuint name);
    void BindTransformFeedbackBuffer(int binding, GLuint name);
    void BindShaderStorageBuffer(int binding, GLuint name);
    void BindAtomicCounterBuffer(int binding, GLuint name);
    void UseProgram(GLuint program, bool usesPatches);
    GLuint CurrentProgram() const { return m_Program; }
    // Forgets the cached program (after it was deleted elsewhere).
    void ForgetProgram(GLuint program);
    // target 0 draw, 1 read, 2 both (GL_FRAMEBUFFER).
    void BindFramebuffer(int target, const FramebufferHandleGLES& handle);
    FramebufferHandleGLES BoundFramebuffer(int target) const { return m_Framebuffers[target == 1 ? 1 : 0]; }
    void BindVertexArray(const FramebufferHandleGLES& handle);
    void EnableVertexAttribArray(int attribute);
    void DisableVertexAttribArray(int attribute);
    // Disables the arrays of locations 1 to count - 1 (at most 31) whose bit in `keep` is clear;
    // with the cache on, only those it knows enabled.
    void DisableVertexAttribArraysExcept(uint32_t keep, int count);
    // Enables the array first; integer formats go through glVertexAttribIPointer.
    void VertexAttribPointer(int attribute, GLuint buffer, GLint components, GLenum type, bool normalized,
                             bool integer, GLsizei stride, uintptr_t offset);
    void SetCullMode(int mode); // 0 off, 1 front, 2 back
    void SetStencilState(const GLStencilStateGLES& state, GLint reference);
    void SetPolygonMode(bool wireframe);
    void SetPatchVertices(GLint count);
    void BindDrawIndirectBuffer(GLuint name);
    void BindDispatchIndirectBuffer(GLuint name);

    // ---- Uncached wrappers
    void DrawArrays(int topology, GLint first, GLsizei count, GLsizei instances);
    // 16-bit indices. A non-zero base vertex without base-vertex draws moves every enabled vertex
    // array's start by that many elements for the draw.
    void DrawElements(int topology, uintptr_t byteOffset, GLsizei count, GLint baseVertex, GLsizei instances);

    // Debug labels, only where the capabilities offer them: a NUL-terminated label on a GL object
    // of a kind (GLEnumTablesGLES::LabelObjectKind) and reading it back (at most 127 characters).
    void SetObjectLabel(int kind, GLuint name, const char* label);
    void GetObjectLabel(int kind, GLuint name, EngineString& label) const;

    // ---- Contexts
    uintptr_t CurrentContext() const { return m_CurrentContext; }
    // The thread that last reset the GL state (the thread that owns the context).
    pthread_t ResetThread() const { return m_ResetThread; }
    void SetCurrentContext(uintptr_t context) { m_CurrentContext = context; }
    FramebufferHandleGLES GenFramebuffer();
    void DeleteFramebuffer(FramebufferHandleGLES& handle, const FramebufferHandleGLES& defaultFramebuffer);
    FramebufferHandleGLES GenVertexArray();
    void DeleteVertexArray(FramebufferHandleGLES& handle);
    // Brings GL and the cache to the documented start state for a context.
    void ResetState(ContextStateGLES& context);
    bool IsCaching() const { return m_Caching; }

private:
    void SetCapability(GLCapabilityGLES capability, bool enabled);
    void BindIndexed(GLenum target, GLuint* cache, int binding, int maxBindings, GLuint name);
    GLuint NameInCurrentContext(const FramebufferHandleGLES& handle) const;
    // Sets an attribute's array from a format key (type << 16 | components << 8 | normalized 2 |
    // integer 1) and records it.
    void PointAttribute(int attribute, GLuint buffer, uint32_t formatKey, GLsizei stride, uintptr_t offset);
    // The bytes of one element of a tightly packed array of the format key.
    static uintptr_t PackedAttributeBytes(uint32_t formatKey);

    GraphicsCaps* m_Caps = nullptr;
    bool m_Caching = false;
    uintptr_t m_CurrentContext = kGLInvalidContext;
    pthread_t m_ResetThread = {};

    uint32_t m_Capabilities = 0;
    int m_ActiveUnit = -1;
    GLuint m_Textures[kGLMaxTextureUnits] = {};
    int m_TextureDimensions[kGLMaxTextureUnits] = {};
    GLuint m_Samplers[kGLMaxTextureUnits] = {};
    GLuint m_Buffers[kGLBufferTargetCount] = {};
    GLuint m_UniformBuffers[kGLMaxUniformBufferBindings] = {};
    GLuint m_TransformFeedbackBuffers[kGLMaxTransformFeedbackBindings] = {};
    GLuint m_ShaderStorageBuffers[kGLMaxShaderStorageBindings] = {};
    GLuint m_AtomicCounterBuffers[kGLMaxAtomicCounterBindings] = {};
    GLuint m_Program = 0;
    bool m_ProgramUsesPatches = false;
    FramebufferHandleGLES m_Framebuffers[2];
    FramebufferHandleGLES m_VertexArray;
    uint32_t m_EnabledAttributes = 0;
    struct AttributeSetup
    {
        GLuint buffer = kGLInvalidName;
        uint32_t formatKey = 0;
        GLsizei stride = -1;
        uintptr_t offset = ~uintptr_t(0);
    };
    AttributeSetup m_Attributes[kGLMaxVertexAttributes];
    GLuint m_ArrayBuffer = kGLInvalidName;
    int m_CullMode = -1;
    GLStencilStateGLES m_Stencil;
    GLint m_StencilReference = -1;
    bool m_StencilKnown = false;
    GLint m_PatchVertices = -1;
    int m_PolygonMode = -1;
};

// The dispatch of the device that initialised last (null when none).
GLDispatchGLES* GetCurrentGLDispatch();
void SetCurrentGLDispatch(GLDispatchGLES* dispatch);

// The state the device keeps per platform context.
class ContextStateGLES
{
public:
    uintptr_t context = kGLInvalidContext;
    GLDispatchGLES* dispatch = nullptr;
    // The context's default framebuffer (the platform's drawable).
    FramebufferHandleGLES defaultFramebuffer;
    // The context's default vertex array object; none without vertex array objects.
    FramebufferHandleGLES defaultVertexArray;
};
