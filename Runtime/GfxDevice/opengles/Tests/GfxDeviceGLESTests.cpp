/*
 * Runs the OpenGL ES device through its life on Mesa: creation, cached state, errors, programs,
 * labels, clearing and drawing, context loss and shutdown. Calls are observed from outside, by
 * swapping entries of the dispatch table for forwarders that count, and by capturing log and
 * console texts. One test uses a fake GL, because it needs an exact queue of errors. Tests that
 * create a device without the fixture also have to destroy the master context themselves, as the
 * device, the capabilities and the context are shared by the whole process.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GPUSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/FakeGL.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "TestSupport/RequireGLESDisplay.h"

namespace
{
// Collects console texts.
std::string s_Console;
// Appends each message to the shared text; a single message is cut at 4095 characters by the size
// of the buffer.
bool CollectConsole(int, const char* format, va_list args)
{
    char text[4096];
    std::vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return false;
}
// Collects console output while it lives and then puts the previous hook back. Construction clears
// the shared text, so a test sees only its own messages, and anything needed from an earlier scope
// must have been copied out.
struct ScopedConsole
{
    ScopedConsole()
    {
        s_Console.clear();
        m_Previous = GetConsoleHook();
        SetConsoleHook(&CollectConsole);
    }
    ~ScopedConsole() { SetConsoleHook(m_Previous); }
    ConsoleHook m_Previous;
};

// Counts GL calls by replacing entries of the dispatch table with counting forwarders.
int s_Enables = 0, s_Disables = 0, s_BindFramebuffers = 0, s_StencilFuncs = 0, s_UsePrograms = 0,
    s_BindTextures = 0;
// The real entry points, filled by InstallCounters. The forwarders call through them, so they must
// not be in the table before that has run.
PFNGLENABLEPROC s_Enable;
PFNGLDISABLEPROC s_Disable;
PFNGLBINDFRAMEBUFFERPROC s_BindFramebuffer;
PFNGLSTENCILFUNCSEPARATEPROC s_StencilFunc;
PFNGLUSEPROGRAMPROC s_UseProgram;
PFNGLBINDTEXTUREPROC s_BindTexture;
// The forwarders need the signature and calling convention of the GL entry they replace, because
// the dispatch calls them through the same pointer.
void GL_APIENTRY CountEnable(GLenum c)
{
    ++s_Enables;
    s_Enable(c);
}
void GL_APIENTRY CountDisable(GLenum c)
{
    ++s_Disables;
    s_Disable(c);
}
void GL_APIENTRY CountBindFramebuffer(GLenum t, GLuint n)
{
    ++s_BindFramebuffers;
    s_BindFramebuffer(t, n);
}
void GL_APIENTRY CountStencilFunc(GLenum f, GLenum fn, GLint r, GLuint m)
{
    ++s_StencilFuncs;
    s_StencilFunc(f, fn, r, m);
}
void GL_APIENTRY CountUseProgram(GLuint p)
{
    ++s_UsePrograms;
    s_UseProgram(p);
}
void GL_APIENTRY CountBindTexture(GLenum t, GLuint n)
{
    ++s_BindTextures;
    s_BindTexture(t, n);
}

// Saves the real entries, then puts the forwarders in their place and clears the counts. Run it
// once per dispatch table: a second run would save the forwarders as the real entries, and each
// would then call itself without end.
void InstallCounters(GLDispatchGLES& dispatch)
{
    GLEntryPointsGLES& gl = dispatch.gl;
    s_Enable = gl.glEnable;
    s_Disable = gl.glDisable;
    s_BindFramebuffer = gl.glBindFramebuffer;
    s_StencilFunc = gl.glStencilFuncSeparate;
    s_UseProgram = gl.glUseProgram;
    s_BindTexture = gl.glBindTexture;
    gl.glEnable = &CountEnable;
    gl.glDisable = &CountDisable;
    gl.glBindFramebuffer = &CountBindFramebuffer;
    gl.glStencilFuncSeparate = &CountStencilFunc;
    gl.glUseProgram = &CountUseProgram;
    gl.glBindTexture = &CountBindTexture;
    s_Enables = s_Disables = s_BindFramebuffers = s_StencilFuncs = s_UsePrograms = s_BindTextures = 0;
}

// Keeps the console text written while the device is created. It is copied into the fixture
// because the next ScopedConsole in a test clears the shared text.
class GfxDeviceGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        ScopedConsole console;
        GLESDeviceTest::SetUp();
        m_CreationText = s_Console;
    }
    std::string m_CreationText;
};
} // namespace

// Checks the outcome of creation as a whole: the level and capabilities, the text about the
// context, and that this dispatch is the current one and belongs to this thread.
TEST_F(GfxDeviceGLESTest, StartsOnMesaAtTheOpenGLES3Level)
{
    EXPECT_EQ(m_Device->GetContextLevel(), 2);
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererOpenGLES3x);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.gles.level, 2);
    EXPECT_GE(caps.gles.majorVersion, 3);
    EXPECT_EQ(caps.gles.maxVertexAttribs, 15);
    EXPECT_TRUE(caps.usesOpenGLClipSpace);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0]);
    EXPECT_NE(m_CreationText.find("OPENGL LOG: Creating OpenGL ES 3."), std::string::npos) << m_CreationText;
    EXPECT_NE(m_CreationText.find("; Context level  <OpenGL ES 3.0> ; Context handle "), std::string::npos)
        << m_CreationText;
    // The handle is an address: it prints as the unsigned number it is, never with a minus sign.
    const size_t handleAt = m_CreationText.find("Context handle ");
    // Stops here if the text is missing, as substr below would otherwise start from a position
    // that means nothing.
    ASSERT_NE(handleAt, std::string::npos);
    // The 15 is the length of "Context handle ", so this takes what follows it up to the end of
    // the line.
    const std::string handle =
        m_CreationText.substr(handleAt + 15, m_CreationText.find('\n', handleAt) - handleAt - 15);
    EXPECT_EQ(handle, std::to_string(uint64_t(GetCurrentGLESContext()))) << m_CreationText;
    EXPECT_NE(std::string(caps.rendererString.c_str()), "");
    EXPECT_EQ(GetCurrentGLDispatch(), &m_Device->Dispatch());
    EXPECT_TRUE(pthread_equal(m_Device->Dispatch().ResetThread(), pthread_self()));
}

namespace
{
std::vector<std::pair<int, int>> g_DeviceEvents;
void RecordDeviceEvent(void* nativeDevice, int renderer, int eventType)
{
    // A native device that is not null is recorded as event -1, so the comparison of the lists
    // checks the null pointer as well.
    g_DeviceEvents.emplace_back(renderer, nativeDevice == nullptr ? eventType : -1);
}
} // namespace

// The device announces its initialisation and its shutdown with its renderer and no native device.
#if defined(__GLIBC__)
// Once a device exists, heap memory freed at the top of the heap stays with the process for the
// next allocations (the driver's per-draw scratch blocks) instead of going back to the system: 24
// MiB in blocks below the mapping threshold, freed again, leave the heap's size as it was.
TEST_F(GfxDeviceGLESTest, FreedHeapMemoryIsKeptForTheNextDraws)
{
    // 240 blocks of 100 KiB make about 23 MiB. Each is below glibc's default mapping threshold of
    // 128 KiB, so they come from the heap and are counted in the arena size.
    std::vector<void*> blocks;
    for (int i = 0; i < 240; ++i)
        blocks.push_back(std::malloc(100 * 1024));
    const size_t grown = mallinfo2().arena;
    // Freed from the last to the first, so the space at the top of the heap grows with each step.
    // That is the memory glibc would give back to the system.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    const size_t after = mallinfo2().arena;
    // One MiB of slack allows for small changes in the heap that have nothing to do with the
    // blocks.
    EXPECT_GE(after + (1u << 20), grown) << "the freed top of the heap was returned to the system";
}
#endif

// Does not use the fixture, because the callback has to be registered before the device exists to
// hear of its start. The device is deleted before the callback is unregistered, so the shutdown is
// heard too.
TEST(GfxDeviceGLESEvents, TheDeviceAnnouncesItsStartAndItsShutdown)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    g_DeviceEvents.clear();
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Register(&RecordDeviceEvent);
    GfxDevice* device = CreateGfxDeviceGLES(kGfxRendererOpenGLES3x);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kGfxRendererOpenGLES3x, kGfxDeviceEventInitialize}}),
              g_DeviceEvents);
    EXPECT_EQ(kGfxRendererOpenGLES3x, GetNotifiedGfxDeviceRenderer());
    SK_DELETE(device, kMemGfxDevice);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Unregister(&RecordDeviceEvent);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kGfxRendererOpenGLES3x, kGfxDeviceEventInitialize},
                                                {kGfxRendererOpenGLES3x, kGfxDeviceEventShutdown}}),
              g_DeviceEvents);
    // The cleanup that the fixture would do: capabilities and master context outlive the device.
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

// Checks that a call reaches GL only when it changes the state the cache knows. It goes through
// capabilities, framebuffers, stencil state, textures and programs, and ends with a reset of the
// cache.
TEST_F(GfxDeviceGLESTest, StateCacheSkipsRedundantCalls)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    InstallCounters(dispatch);
    dispatch.Enable(kGLCapBlend);
    dispatch.Enable(kGLCapBlend);
    dispatch.Disable(kGLCapBlend);
    dispatch.Disable(kGLCapBlend);
    // Blending starts off, so the first Enable and the first Disable get through and their repeats
    // do not.
    EXPECT_EQ(s_Enables, 1);
    EXPECT_EQ(s_Disables, 1);

    // Binding both targets caches each: a later read bind of the same handle issues nothing.
    const FramebufferHandleGLES framebuffer = dispatch.GenFramebuffer();
    // Target 2 fills both slots of the cache, so the binds to 1 and 0 find the handle already
    // there and the count stays at one.
    dispatch.BindFramebuffer(2, framebuffer);
    dispatch.BindFramebuffer(1, framebuffer);
    dispatch.BindFramebuffer(0, framebuffer);
    EXPECT_EQ(s_BindFramebuffers, 1);
    FramebufferHandleGLES doomed = framebuffer;
    // The default framebuffer is passed along because the deleted one is still bound and something
    // has to take its place. The handle is cleared through the reference.
    dispatch.DeleteFramebuffer(doomed, m_Device->Contexts()->Current()->defaultFramebuffer);
    EXPECT_TRUE(doomed.IsNone());

    // The same stencil state and reference twice: one set of calls; another reference re-issues both faces.
    GfxStencilStateDesc desc;
    desc.enabled = 1;
    const DeviceStencilState* stencil = m_Device->CreateStencilState(desc);
    // Equal descriptions give the same object, so callers can compare states by pointer.
    EXPECT_EQ(stencil, m_Device->CreateStencilState(desc));
    s_StencilFuncs = 0;
    m_Device->SetStencilState(stencil, 1);
    m_Device->SetStencilState(stencil, 1);
    // One glStencilFuncSeparate call for each face makes two, and the repeated call adds none. The
    // new reference value brings two more, four in all, although the state object is the same.
    EXPECT_EQ(s_StencilFuncs, 2);
    m_Device->SetStencilState(stencil, 2);
    EXPECT_EQ(s_StencilFuncs, 4);

    dispatch.BindTexture(3, 0, kTexDim2D);
    EXPECT_EQ(s_BindTextures, 0); // reset bound texture 0 as 2D on every unit
    dispatch.UseProgram(0, false);
    EXPECT_EQ(s_UsePrograms, 0);

    // After a reset every call reaches GL again.
    m_Device->InvalidateState();
    // Cleared after the reset, so calls made by the reset itself do not count.
    s_Enables = 0;
    dispatch.Enable(kGLCapDepthTest);
    EXPECT_EQ(s_Enables, 0); // the reset leaves depth testing on
    dispatch.Enable(kGLCapBlend);
    EXPECT_EQ(s_Enables, 1);
}

namespace
{
GLuint s_LastBoundFramebuffer = 0;
// Forwards through the entry that InstallCounters saved, so it may be put into the table only
// after that has run.
void GL_APIENTRY RecordBindFramebuffer(GLenum target, GLuint name)
{
    s_LastBoundFramebuffer = name;
    s_BindFramebuffer(target, name);
}
} // namespace

// Handles carry the context they were made in, since GL names are only numbers and the same number
// can exist in two contexts. The test first checks how the map tells contexts apart, then that a
// handle is bound by name only while its own context is current.
TEST_F(GfxDeviceGLESTest, ObjectsOfAnotherContextAreNeverBoundAsObjectsOfThisOne)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    ContextMapGLES& contexts = *m_Device->Contexts();
    ASSERT_EQ(contexts.Count(), 1u);
    ContextStateGLES* master = contexts.Master();
    EXPECT_EQ(contexts.Current(), master);
    EXPECT_EQ(master->context, GetCurrentGLESContext());
    const FramebufferHandleGLES framebuffer = dispatch.GenFramebuffer();
    EXPECT_EQ(framebuffer.context, GetCurrentGLESContext());

    InstallCounters(dispatch);
    // Replaces the counting forwarder; the real entry was saved one line earlier.
    dispatch.gl.glBindFramebuffer = &RecordBindFramebuffer;
    // Another context gets a state of its own; the invalid context is refused without one.
    ContextStateGLES* second = contexts.MakeCurrent(dispatch, 0x5000);
    EXPECT_NE(second, master);
    EXPECT_EQ(contexts.Count(), 2u);
    // Asking for the invalid context changes nothing: the state that was current is returned and
    // no entry is added.
    EXPECT_EQ(contexts.MakeCurrent(dispatch, kGLInvalidContext), second);
    EXPECT_EQ(contexts.Count(), 2u);
    // Value 1 goes back to the platform's context, the master.
    EXPECT_EQ(contexts.MakeCurrent(dispatch, kGLPlatformCurrentContext), master);
    EXPECT_EQ(dispatch.CurrentContext(), GetCurrentGLESContext());

    // While another context is current, the master's framebuffer binds as a name GL rejects.
    dispatch.SetCurrentContext(0x5000);
    dispatch.BindFramebuffer(0, framebuffer);
    EXPECT_EQ(s_LastBoundFramebuffer, kGLInvalidName);
    // Binding the rejected name raised a GL error. Reading it here clears it, so the last check of
    // the test sees only errors from the steps in between.
    dispatch.gl.glGetError();
    dispatch.SetCurrentContext(GetCurrentGLESContext());
    // Another framebuffer is bound in between, so that the next bind cannot be skipped as a
    // repeat.
    dispatch.BindFramebuffer(0, master->defaultFramebuffer);
    dispatch.BindFramebuffer(0, framebuffer);
    EXPECT_EQ(s_LastBoundFramebuffer, framebuffer.name);
    FramebufferHandleGLES doomed = framebuffer;
    dispatch.DeleteFramebuffer(doomed, master->defaultFramebuffer);
    // The deleted framebuffer was bound, so the dispatch has to fall back to the default one and
    // record it.
    EXPECT_EQ(dispatch.BoundFramebuffer(0), master->defaultFramebuffer);
    EXPECT_EQ(dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GfxDeviceGLESTest, GLErrorsAreReportedWithTheirTexts)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    // Nothing is pending after creation, so the errors found below come from this test.
    EXPECT_TRUE(CheckErrorsGLES(dispatch, "ctx", "file", 1));
    // Called through the table, not through the dispatch's cached Enable, so that the invalid enum
    // does reach GL.
    dispatch.gl.glEnable(kGLInvalidEnum);
    LogCapture log;
    EXPECT_FALSE(CheckErrorsGLES(dispatch, "OPENGL NATIVE PLUG-IN ERROR",
                                 "Runtime/GfxDevice/opengles/GfxDeviceGLES", 299));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "OPENGL NATIVE PLUG-IN ERROR: GL_INVALID_ENUM: enum argument out of range");
    EXPECT_EQ(log.Messages()[0].line, 299);
    EXPECT_EQ(log.Messages()[0].mode, 2);
    // The report has drained the error, so a second check finds nothing.
    EXPECT_TRUE(CheckErrorsGLES(dispatch, nullptr, "file", 1));

    // A negative width or height makes GL raise GL_INVALID_VALUE. With a null context text the
    // message starts directly with the error, without a prefix or colon.
    dispatch.gl.glViewport(0, 0, -1, -1);
    log.Clear();
    CheckErrorsGLES(dispatch, nullptr, "file", 2);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "GL_INVALID_VALUE: Numeric argument out of range");
}

// The arrays are all null. The refusal has to show as one error in the log, and no program may be
// bound.
TEST_F(GfxDeviceGLESTest, SetShadersMainThreadIsRefusedAsAnErrorAndBindsNothing)
{
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    InstallCounters(m_Device->Dispatch());
    LogCapture log;
    m_Device->SetShadersMainThread(programs, parameters, values);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(log.Messages()[0].mode, kLogModeErrorAndScript);
    EXPECT_EQ(s_UsePrograms, 0);
}

// The fake GL hands out a queue of errors that a real driver could not be made to produce at will.
// One check reports eleven at most, which keeps a flood of errors, or a GL that never runs out of
// them, from blocking the caller.
TEST(CheckErrorsGLES, AtMostElevenReportsPerDrain)
{
    ScopedFakeGL fake;
    GLDispatchGLES dispatch;
    GraphicsCaps caps;
    int32_t level = 4;
    dispatch.Init(level, caps, &FakeGLLoader);
    // Twelve errors, one more than a check reports, with an unknown code first to show that it is
    // reported and does not end the drain.
    fake.state.errors.assign(12, GL_INVALID_OPERATION);
    fake.state.errors[0] = 0x9999;
    LogCapture log;
    ScopedConsole console;
    EXPECT_FALSE(CheckErrorsGLES(dispatch, nullptr, "file", 3));
    EXPECT_EQ(log.Messages().size(), 11u);
    EXPECT_EQ(log.Messages()[0].message, "Unknown error");
    EXPECT_EQ(log.Messages()[1].message, "GL_INVALID_OPERATION: Operation illegal in current state");
    EXPECT_NE(s_Console.find("GLES: error count exceeds 10, stop reporting errors\n"), std::string::npos);
    // Eleven of the twelve were taken. The error that follows the limit has not been read from GL,
    // so it belongs to the next check, whichever context text that one passes.
    ASSERT_EQ(fake.state.errors.size(), 1u); // the 12th waits for the next drain
    log.Clear();
    EXPECT_FALSE(CheckErrorsGLES(dispatch, "again", "file", 4));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "again: GL_INVALID_OPERATION: Operation illegal in current state");
    EXPECT_TRUE(CheckErrorsGLES(dispatch, "again", "file", 5));
}

// The check functions take the name by reference: on failure they report, delete the object and
// set the name to kGLInvalidName, so a caller cannot go on using it. The shader failure also
// prints the source text to the console.
TEST_F(GfxDeviceGLESTest, ShaderAndProgramFailuresAreReportedAndDeleted)
{
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    ScopedConsole console;
    GLuint broken = CreateShaderGLES(dispatch, kGLESStageFragment, "#version 300 es\nthis is not glsl\n");
    EXPECT_FALSE(CheckShaderGLES(dispatch, broken));
    EXPECT_EQ(broken, kGLInvalidName);
    EXPECT_NE(s_Console.find("-------- Shader compilation failed\n"), std::string::npos);
    EXPECT_NE(s_Console.find("this is not glsl"), std::string::npos);
    EXPECT_NE(s_Console.find("-------- failed compiling:\n"), std::string::npos);
    EXPECT_NE(s_Console.find("fragment evaluation shader"), std::string::npos);

    GLuint vertex = CreateShaderGLES(dispatch, kGLESStageVertex,
                                     "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n");
    GLuint fragment = CreateShaderGLES(
        dispatch, kGLESStageFragment,
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    ASSERT_TRUE(CheckShaderGLES(dispatch, vertex));
    ASSERT_TRUE(CheckShaderGLES(dispatch, fragment));
    // The three zeros leave out the stages between vertex and fragment. Creation does not link, so
    // the link call has to come before the check that reads its result.
    GLuint program = CreateProgramGLES(dispatch, vertex, 0, 0, 0, fragment);
    dispatch.gl.glLinkProgram(program);
    ASSERT_TRUE(CheckProgramGLES(dispatch, program));

    // Deleting the current program clears the cache: the next use of any program reaches GL.
    InstallCounters(dispatch);
    dispatch.UseProgram(program, false);
    EXPECT_EQ(s_UsePrograms, 1);
    // The program is current when it is deleted. If the cache kept its name, a later program given
    // the same name by GL would be taken as already in use and never be bound.
    DeleteProgramGLES(dispatch, program);
    EXPECT_EQ(program, kGLInvalidName);
    s_UsePrograms = 0;
    dispatch.UseProgram(0, false);
    EXPECT_EQ(s_UsePrograms, 1);

    // A program whose fragment stage reads a varying the vertex stage lacks does not link.
    GLuint lonely =
        CreateShaderGLES(dispatch, kGLESStageFragment,
                         "#version 300 es\nprecision mediump float;\nin vec4 missing;\nout vec4 c;\n"
                         "void main() { c = missing; }\n");
    ASSERT_TRUE(CheckShaderGLES(dispatch, lonely));
    GLuint unlinked = CreateProgramGLES(dispatch, vertex, 0, 0, 0, lonely);
    dispatch.gl.glLinkProgram(unlinked);
    // The capture starts only now, so it holds the link failure and nothing from the steps before.
    LogCapture log;
    EXPECT_FALSE(CheckProgramGLES(dispatch, unlinked));
    EXPECT_EQ(unlinked, kGLInvalidName);
    // Two texts are accepted, so the test does not depend on which of them the driver's result
    // leads to.
    EXPECT_TRUE(log.Contains("-------- GLSL link error: ") || log.Contains("-------- GLSL link failed"));
    // The vertex shader went into both programs, so the shaders are deleted only after the second
    // link.
    DeleteShaderGLES(dispatch, vertex);
    DeleteShaderGLES(dispatch, fragment);
    DeleteShaderGLES(dispatch, lonely);
}

// Names reach GL as object labels, and a deleted texture leaves nothing behind in the binding
// cache.
TEST_F(GfxDeviceGLESTest, TexturesCarryTheirDebugLabels)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel);
    const uint8_t texel[4] = {1, 2, 3, 4};
    // This is the device's own number for the texture. The GL name behind it comes from
    // GetNativeTexturePointer, and that is what the label query and the dispatch's BindTexture
    // need.
    const int32_t texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texel, sizeof(texel), 1, 1, 4, 1, 0, 0, 0);
    m_Device->SetTextureName(texture, "Skarrow/Coin");
    EngineString label;
    m_Device->Dispatch().GetObjectLabel(6, GLuint(m_Device->GetNativeTexturePointer(texture)), label);
    EXPECT_STREQ(label.c_str(), "Skarrow/Coin");
    // A texture made after a deletion may get the same GL name: binding it still reaches GL.
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    const GLuint name = GLuint(m_Device->GetNativeTexturePointer(texture));
    dispatch.BindTexture(0, name, kTexDim2D);
    m_Device->DeleteTexture(texture);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(texture), 0);
    InstallCounters(dispatch);
    dispatch.BindTexture(0, name, kTexDim2D);
    // The same name was bound to unit 0 before the deletion. A cache that still held it would skip
    // this bind, and the count would be 0.
    EXPECT_EQ(s_BindTextures, 1);
    dispatch.BindTexture(0, 0, kTexDim2D);
}

// Draws one frame without geometry: clear to red, read back while the frame is still open, then
// present. The frame counter must rise by exactly one.
TEST_F(GfxDeviceGLESTest, ClearsAndReadsBackTheDefaultFramebuffer)
{
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt{0, 0, 4, 4});
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, red, 1.0f, 0);
    // Sixteen pixels of four bytes. The first pixel must be 255, 0 and 255 in bytes 0, 1 and 3,
    // which are red, green and alpha.
    uint8_t pixels[4 * 4 * 4] = {};
    EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, pixels));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
    m_Device->EndFrame();
    const uint64_t before = GetPresentedFrameCount();
    m_Device->PresentFrame();
    EXPECT_EQ(GetPresentedFrameCount(), before + 1);
}

namespace
{
// One text holds both stages, each behind its own macro. The version line stands outside them,
// because GLSL wants it first in either stage.
const char* const kLabelledProgramText = R"(#version 300 es
#ifdef VERTEX
void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
out lowp vec4 color;
void main() { color = vec4(1.0); }
#endif
)";

// Reads the label back from GL, not from the program object. The cast is valid only for programs
// made by this device, and the returned string is a copy that outlives the local label.
std::string ProgramLabel(GfxDeviceGLES& device, GpuProgram* program)
{
    EngineString label;
    device.Dispatch().GetObjectLabel(2, static_cast<GlslGpuProgramGLES*>(program)->Program(), label);
    return label.c_str();
}
} // namespace

// A named program labels its GL program; a later name replaces the label. A program without GL
// program (empty text) and objects of other devices take no label and raise no GL error.
TEST_F(GfxDeviceGLESTest, ProgramsCarryTheirDebugLabels)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel || GetGraphicsCaps().gles.hasKHRDebug);
    GpuProgramCreateOutput output;
    GpuProgram* program =
        m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, kLabelledProgramText, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // A new program has no label, so the texts seen below come from SetGpuProgramName.
    EXPECT_EQ(ProgramLabel(*m_Device, program), "");
    m_Device->SetGpuProgramName(program, "Skarrow/Coin");
    EXPECT_EQ(ProgramLabel(*m_Device, program), "Skarrow/Coin");
    m_Device->SetGpuProgramName(program, "Skarrow/Track");
    EXPECT_EQ(ProgramLabel(*m_Device, program), "Skarrow/Track");
    m_Device->SetGpuProgramName(program, nullptr);
    EXPECT_EQ(ProgramLabel(*m_Device, program), "Skarrow/Track") << "no name: the label stays";

    GpuProgramCreateOutput emptyOutput;
    // Empty text still gives a program object, only without a GL program behind it, so naming it
    // has nothing to label.
    GpuProgram* empty = m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, "", emptyOutput);
    ASSERT_NE(empty, nullptr);
    m_Device->SetGpuProgramName(empty, "Skarrow/Empty");
    // A program that is not of the GLES type: the device must find that out before it treats the
    // pointer as its own kind.
    class OtherProgram : public GpuProgram
    {
    } other;
    m_Device->SetGpuProgramName(&other, "Skarrow/Other");
    m_Device->SetGpuProgramName(nullptr, "Skarrow/None");
    // One check for the three calls above, since a GL error stays pending until it is read.
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());
    m_Device->DestroyGpuProgram(empty);
    m_Device->DestroyGpuProgram(program);
}

// Creates the device the way the engine does, through the service that supplies the backend and
// the global device. The service is replaced only for the length of this test, and the fixture is
// not used because it would make a second device.
TEST(GfxDeviceGLES, CreatedThroughTheDeviceCreationPath)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    ScopedEngineService<GfxDevice* (*)(int32_t)> backend(&EngineServices::createGfxDeviceBackend,
                                                         [](int32_t renderer)
                                                         { return CreateGfxDeviceGLES(renderer); });
    GfxDevice* device = InitializeGfxDevice(kPlatformAPIOpenGLES3, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetGfxDevice(), device);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(device->GetApiLevel(), 2);
    // Destroys the device and clears the global pointer. The master context is separate and has to
    // go after it, while the device can still use it for its own cleanup.
    DestroyGfxDevice();
    EXPECT_EQ(GetGfxDevice(), nullptr);
    DestroyMasterGraphicsContext();
}

// A device that never initialised has no contexts: reloading is refused with an error.
TEST(GfxDeviceGLES, ReloadingBeforeInitialisationIsRefused)
{
    // Built with the constructor alone, so no context is made and the test needs no display.
    GfxDeviceGLES* device = SK_NEW(GfxDeviceGLES, kMemGfxDevice)();
    LogCapture log;
    device->ReloadResources();
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    SK_DELETE(device, kMemGfxDevice);
}

// The context is lost and a new one made in its place. The device keeps no name of the lost
// context: its programs (with their debug labels), uniform blocks and compute buffers have new GL
// objects that work, textures and buffer leases are forgotten (their owners upload again), the
// engine hears of it.
TEST_F(GfxDeviceGLESTest, AfterAContextLossTheDeviceHoldsOnlyObjectsOfTheNewContext)
{
    int lostEvents = 0;
    // The callback gets the counter through its user pointer, as a lambda without captures can be
    // passed as a plain function. Unregistering needs the same pair of function and pointer.
    auto onLost = [](void* count) { ++*static_cast<int*>(count); };
    EngineCallbacks::Get().gfxDeviceResourcesLost.Register(onLost, &lostEvents);
    // The vertex stage needs no vertex buffer: vertices 0 to 3 give the corners (0,0), (1,0),
    // (0,1) and (1,1), scaled to -1..1, so a strip of four covers the target. The block stands
    // outside the macros and is declared in both stages.
    const char* const text = R"(#version 300 es
layout(std140) uniform Tint { vec4 tint; };
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = tint; }
#endif
)";
    GpuProgramCreateOutput output;
    GpuProgram* program = m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, text, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    m_Device->SetGpuProgramName(program, "Skarrow/Tint");
    // Four by four texels of four bytes are 64 bytes, which also serve as the contents of the
    // vertex buffer below.
    const std::vector<uint8_t> texels(4 * 4 * 4, 0x40);
    m_Device->UploadTexture2D(900, kTexDim2D, texels.data(), uint32_t(texels.size()), 4, 4, 4, 1, 0, 0, 0);
    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(vertices, 0, 0, 64, texels.data());
    const ComputeBufferID compute = m_Device->CreateComputeBufferID();
    m_Device->CreateComputeBuffer(compute, 4, 4, 0);
    GfxBuffer* pose = m_Device->CreateGPUSkinPoseBuffer();
    Matrix4x4f bones[8];
    for (Matrix4x4f& bone : bones)
        bone.SetIdentity();
    // A null pose buffer is accepted, since creation depends on a capability that this test does
    // not set.
    if (pose != nullptr)
    {
        m_Device->UpdateSkinPoseBuffer(pose, bones, 8);
        EXPECT_NE(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod(), nullptr);
    }

    // Stands in for a loss: the context goes away under the device and a new one takes its place.
    // The new context has to exist before ReloadResources, because the device makes its objects
    // again in it.
    DestroyMasterGraphicsContext();
    ASSERT_TRUE(CreateMasterGraphicsContext(kPlatformAPIOpenGLES3));
    m_Device->ReloadResources();
    EXPECT_EQ(lostEvents, 1);
    EngineCallbacks::Get().gfxDeviceResourcesLost.Unregister(onLost, &lostEvents);

    // The two kinds of result differ. Textures and buffers lose their GL objects and wait for an
    // upload by their owners, while the program is built again at once and must have a GL name.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(900), 0);
    EXPECT_EQ(static_cast<VertexBufferGLES*>(vertices)->GetDataBuffer(), nullptr);
    EXPECT_NE(static_cast<GlslGpuProgramGLES*>(program)->Program(), 0u);
    EXPECT_EQ(ProgramLabel(*m_Device, program), "Skarrow/Tint") << "the rebuilt program keeps its label";
    // Marked dirty, so the contents are sent to the new uniform buffer before it is used.
    EXPECT_TRUE(m_Device->ConstantBuffers().IsDirty(0));
    if (pose != nullptr)
    {
        // The pose buffer's bones are made again at its next update.
        EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod(), nullptr);
        m_Device->UpdateSkinPoseBuffer(pose, bones, 8);
        EXPECT_NE(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod(), nullptr);
        m_Device->DeleteGPUSkinPoseBuffer(pose);
    }
    if (GetGraphicsCaps().hasComputeShaders)
    {
        // The data is set after the reload under the old ID, which shows that a working buffer was
        // made for it again. Reading back the last value proves that the full size is there.
        const uint32_t values[4] = {1, 2, 3, 4};
        m_Device->SetComputeBufferData(compute, values, sizeof(values));
        uint32_t read[4] = {};
        m_Device->GetComputeBufferData(compute, read, sizeof(read));
        EXPECT_EQ(read[3], 4u);
    }

    // The rebuilt program draws with the uniform block made again from its CPU copy.
    RenderSurfaceBase* target =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    ASSERT_NE(target, nullptr);
    RenderTargetSetup setup;
    // A single colour target and no depth surface, so only the program and its colour output
    // decide the result.
    setup.color[0] = target;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    GfxDepthStateDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    GfxRasterStateDesc raster;
    // Culling is off, so the winding of the strip's triangles does not matter.
    raster.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilStateDesc()), 0);
    // The block's member comes from the values: they go into the block's CPU copy.
    ShaderPropertySheet sheet;
    // Opaque green, a colour that neither the 0x40 texels nor a cleared or zeroed block would
    // give.
    sheet.SetVector(FastPropertyName("tint").index, Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    const ShaderPropertySheet* sources[1] = {&sheet};
    dynamic_array<uint8_t> values(kMemTempAlloc);
    // Lays the sheet's values out as the byte stream that this program's parameters describe; the
    // stream must stay alive until the shaders are set.
    output.GetParameters().PrepareValues(sources, 1, values);
    // Slot 0 stays empty. The same program object fills slots 1 and 2, because it holds both the
    // vertex and the fragment stage, and the parameters and values follow the same layout.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program, program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, &output.GetParameters(),
                                                                 &output.GetParameters()};
    const uint8_t* streams[kShaderStageCount] = {nullptr, values.data(), values.data()};
    m_Device->SetShadersThreadable(programs, parameters, streams);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    Image read(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
    // Row 2, byte 8 is the third pixel, as each takes four bytes. 00 FF 00 FF is the tint (0, 1,
    // 0, 1), so the rebuilt program and block both worked.
    EXPECT_EQ(0, std::memcmp(read.GetRowPtr(2) + 8, "\x00\xFF\x00\xFF", 4));
    // Catches a name of the lost context that was still used somewhere after the reload, as GL
    // would have raised an error for it.
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Device->Dispatch().gl.glGetError());

    // What the test created goes back before TearDown deletes the device; the pose buffer was
    // already returned above.
    m_Device->DestroyRenderSurface(target);
    m_Device->DestroyComputeBuffer(compute);
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteTexture(900);
    m_Device->DestroyGpuProgram(program);
}
