// The OpenGL ES device's state cache against raw OpenGL ES calls, in the same run, on Mesa: the
// state set-up of ten thousand draws (depth test, blending every eighth draw, one of four
// textures, one of two programs, back-face culling, one of two stencil references), made through
// the dispatch's cached wrappers, against the same GL calls issued as a renderer without a cache
// issues them. Each side ends with glFinish, so GL work the calls queued is counted.
#include <benchmark/benchmark.h>
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Nothing is drawn here: a "draw" is one round of state calls, and the reported items per second
// count such rounds.
constexpr int kDraws = 10000;

struct Scene
{
    GfxDeviceGLES* device = nullptr;
    GLuint textures[4] = {};
    GLuint programs[2] = {};
};

// Called twice with the same text on purpose of having two program names, so that switching
// between them is a change of state.
GLuint MakeProgram(const GLEntryPointsGLES& gl)
{
    const char* vertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    return LinkBenchmarkProgramGLES(gl, vertex, fragment);
}

bool OpenScene(Scene& scene, benchmark::State& state)
{
    scene.device = StartBenchmarkDeviceGLES(state);
    if (scene.device == nullptr)
        return false;
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    gl.glGenTextures(4, scene.textures);
    // The textures are alike, a single white texel each. Only their names matter, as no draw
    // samples them.
    for (GLuint texture : scene.textures)
    {
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        const uint8_t texel[4] = {255, 255, 255, 255};
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    scene.programs[0] = MakeProgram(gl);
    scene.programs[1] = MakeProgram(gl);
    // The binds above went straight to GL, behind the cache's back. Without this the cache could
    // hold bindings that are no longer true and skip a call that is needed.
    scene.device->InvalidateState();
    return true;
}

// Deletes the GL objects through the device's entry points, so this comes before the device is
// deleted, and the context goes last.
void CloseScene(Scene& scene)
{
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    gl.glUseProgram(0);
    gl.glDeleteTextures(4, scene.textures);
    gl.glDeleteProgram(scene.programs[0]);
    gl.glDeleteProgram(scene.programs[1]);
    SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

void ThroughStateCache(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    GLDispatchGLES& dispatch = scene.device->Dispatch();
    // Built once outside the loop; only the reference passed beside it varies.
    GLStencilStateGLES stencil;
    stencil.enabled = true;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            dispatch.Enable(kGLCapDepthTest);
            if ((i & 7) == 0)
                dispatch.Enable(kGLCapBlend);
            else
                dispatch.Disable(kGLCapBlend);
            // The texture changes every 16 rounds, so the 10,000 requests form 625 runs of one
            // texture; the program forms 157 runs of up to 64, and the stencil reference 40 of up
            // to 256. Blending is the busiest, switched on and off again in every eight rounds.
            // The repeats within a run are what a cache can save.
            dispatch.BindTexture(0, scene.textures[(i >> 4) & 3], kTexDim2D);
            dispatch.UseProgram(scene.programs[(i >> 6) & 1], false);
            dispatch.SetCullMode(2);
            dispatch.SetStencilState(stencil, (i >> 8) & 1);
        }
        dispatch.Submit(1);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    CloseScene(scene);
}

void RawGLCalls(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // Every round issues 13 GL calls, 130,000 per iteration, with no check for values
            // already set.
            gl.glEnable(GL_DEPTH_TEST);
            if ((i & 7) == 0)
                gl.glEnable(GL_BLEND);
            else
                gl.glDisable(GL_BLEND);
            // glBindTexture acts on the active unit, so the unit is selected first.
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, scene.textures[(i >> 4) & 3]);
            gl.glUseProgram(scene.programs[(i >> 6) & 1]);
            gl.glCullFace(GL_BACK);
            gl.glEnable(GL_CULL_FACE);
            gl.glEnable(GL_STENCIL_TEST);
            const GLint reference = (i >> 8) & 1;
            // Front and back faces are set separately, which takes two function and two operation
            // calls. The reference flips every 256 rounds, as in the cached loop.
            gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, reference, 0xFF);
            gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, reference, 0xFF);
            gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilMask(0xFF);
        }
        // Inside the timed loop, so that work the driver has put off is paid for in the iteration
        // that caused it.
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    CloseScene(scene);
}
} // namespace

BENCHMARK(ThroughStateCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawGLCalls)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
