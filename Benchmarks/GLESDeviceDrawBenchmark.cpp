// Ten thousand draws with state changes on Mesa, in the same run: through the OpenGL ES device
// (state objects, SetTextures, DrawBuffers with its vertex input and statistics) against the same
// draws as raw OpenGL ES calls, issued as a renderer without a state cache issues them (every state
// of the draw set, then glDrawElements). Per draw: blending every eighth draw, depth writes on and
// off every four, one of four textures, one of two programs, back-face culling, one of two stencil
// references; each draw is a 16 x 16-pixel quad of a 64 x 64 render texture with depth and
// stencil. Each side ends with glFinish, so the GL work the calls queued is counted.
#include <benchmark/benchmark.h>
#include <memory>
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Each draw index picks its state by its own bits: bits 0 to 2 the blending, bit 2 the depth
// write, bits 4 and 5 the texture, bit 6 the program, bit 8 the stencil reference. The pattern
// repeats every 512 draws, and both benchmarks must keep the same shifts to stay comparable.
constexpr int kDraws = 10000;

// Both stages share one text, split by VERTEX and FRAGMENT. TINT is no GLSL name: OpenScene
// replaces it before the text is compiled.
const char* const kProgramText = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
out vec2 uv;
void main()
{
    uv = in_POSITION0.xy + 0.5;
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 color;
void main()
{
    color = texture(_MainTex, uv) * TINT;
}
#endif
)";

// Everything one benchmark run needs. Apart from the programs, the members are plain handles and
// pointers that this struct's destructor does not release, so CloseScene has to run.
struct Scene
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    int32_t textures[4] = {};
    // The GL names behind the device's texture ids above, so the raw calls bind the very same
    // textures.
    GLuint textureNames[4] = {};
    GpuProgramParameters parameters[2];
    std::unique_ptr<GlslGpuProgramGLES> programs[2];
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    // Index 0 is opaque and 1 is alpha blending; in depthStates, index 1 is the one without depth
    // writes.
    const DeviceBlendState* blend[2] = {};
    const DeviceDepthState* depthStates[2] = {};
    const DeviceStencilState* stencil = nullptr;
    const DeviceRasterState* raster = nullptr;
};

// Builds the same scene for both benchmarks, outside their timed loops. After false the caller
// must return at once, since CloseScene dereferences the device.
bool OpenScene(Scene& scene, benchmark::State& state)
{
    scene.device = StartBenchmarkDeviceGLES(state);
    if (scene.device == nullptr)
        return false;
    GfxDeviceGLES& device = *scene.device;
    scene.color = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
    scene.depth = device.CreateRenderDepthSurface(0, 64, 64, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = scene.color;
    setup.colorCount = 1;
    setup.depth = scene.depth;
    device.SetRenderTargets(setup);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The target is cleared once, not per iteration. The quads lie at z 0, which is depth 0.5 in
    // the default range, so the first one passes against the cleared 1.0.
    device.Clear(kGfxClearAll, clear, 1.0f, 0);

    for (int i = 0; i < 4; ++i)
    {
        // Only the second texel's red differs: 0, 64, 128 or 192. Every texel has a colour channel
        // above zero, and keeps one under either tint, so QuadDrawn can tell a quad from the black
        // clear colour.
        const uint8_t texels[16] = {255, 255, 255, 255, uint8_t(64 * i), 128, 0, 255, 0, 0, 255, 255,
                                    255, 0,   0,   255};
        scene.textures[i] = device.CreateTextureID();
        device.UploadTexture2D(scene.textures[i], kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32,
                               1, 0, 0, 0);
        scene.textureNames[i] = GLuint(device.GetNativeTexturePointer(scene.textures[i]));
    }
    const char* tints[2] = {"vec4(1.0)", "vec4(0.5, 1.0, 0.5, 1.0)"};
    for (int i = 0; i < 2; ++i)
    {
        std::string text = kProgramText;
        text.replace(text.find("TINT"), 4, tints[i]);
        scene.programs[i] = std::make_unique<GlslGpuProgramGLES>(device.Dispatch(), text.c_str(), 0,
                                                                 scene.parameters[i], "Benchmark/Draw");
        if (!scene.programs[i]->IsSupported())
        {
            state.SkipWithError("the program did not build");
            return false;
        }
    }

    // A clockwise quad (the device's front face) in the middle quarter of the target.
    const float positions[] = {-0.25f, -0.25f, 0, 0.25f, -0.25f, 0, -0.25f, 0.25f, 0, 0.25f, 0.25f, 0};
    // Vertices 0 to 3 are lower left, lower right, upper left and upper right, so 0-2-1 and 1-2-3
    // both turn clockwise. A triangle in the other order would be culled and leave a hole.
    const uint16_t quad[] = {0, 2, 1, 1, 2, 3};
    scene.vertices = device.CreateVertexBuffer();
    device.UpdateBuffer(scene.vertices, 0, 0, sizeof(positions), positions);
    scene.indices = device.CreateIndexBuffer();
    device.UpdateBuffer(scene.indices, 0, 0, sizeof(quad), quad);
    ChannelInfoArray layout{};
    layout.channels[kVertexChannelPosition].format = kVertexFormatFloat;
    layout.channels[kVertexChannelPosition].dimension = 3;
    scene.declaration = device.GetVertexDeclaration(layout);

    GfxBlendStateDesc opaque;
    GfxBlendStateDesc alpha;
    alpha.targets[0].srcBlend = 5;  // source alpha
    alpha.targets[0].dstBlend = 10; // one minus source alpha
    scene.blend[0] = device.CreateBlendState(opaque);
    scene.blend[1] = device.CreateBlendState(alpha);
    GfxDepthStateDesc depth;
    scene.depthStates[0] = device.CreateDepthState(depth);
    // The description is reused with one field changed, so the two depth states differ in nothing
    // but the write.
    depth.depthWrite = 0;
    scene.depthStates[1] = device.CreateDepthState(depth);
    GfxStencilStateDesc stencil;
    stencil.enabled = 1;
    scene.stencil = device.CreateStencilState(stencil);
    scene.raster = device.CreateRasterState(GfxRasterStateDesc());
    device.InvalidateState();
    // The raw benchmark binds no framebuffer and sets no viewport itself, so it draws into
    // whatever target this set-up leaves bound.
    device.BeforeDrawCall();
    return true;
}

// The middle of the target holds a drawn quad, not the clear colour.
bool QuadDrawn(Scene& scene)
{
    // The quad spans -0.25 to 0.25, which on 64 pixels is 24 up to 40, so pixel 32, 32 lies inside
    // it. Alpha is left out of the test because the clear colour's alpha is already 1. A failed
    // readback counts as nothing drawn.
    Image pixel(1, 1, kTexFormatRGBA32);
    if (!scene.device->ReadbackImage(pixel, 32, 32, 1, 1, 0, 0))
        return false;
    const uint8_t* rgba = pixel.GetImageData();
    return rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0;
}

// Takes the scene down in dependency order: the back buffer replaces the render surfaces before
// they are destroyed, and the GL objects go while the device and its context still exist.
void CloseScene(Scene& scene)
{
    GfxDeviceGLES& device = *scene.device;
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.colorCount = 1;
    backBuffer.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(backBuffer);
    // GL only marks a program for deletion while it is current, so it is unbound first.
    device.Dispatch().UseProgram(0, false);
    // The programs are released here and not left to the destructor of Scene, which runs after the
    // device and the context are gone.
    for (auto& program : scene.programs)
        program.reset();
    for (int32_t texture : scene.textures)
        device.DeleteTexture(texture);
    if (scene.vertices != nullptr)
        device.DeleteBuffer(scene.vertices);
    if (scene.indices != nullptr)
        device.DeleteBuffer(scene.indices);
    device.DestroyRenderSurface(scene.color);
    device.DestroyRenderSurface(scene.depth);
    SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

void DrawsThroughTheDevice(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    GfxDeviceGLES& device = *scene.device;
    GLDispatchGLES& dispatch = device.Dispatch();
    GfxTextureBinding bindings[4];
    for (int i = 0; i < 4; ++i)
        bindings[i].textureID = scene.textures[i];
    GfxDevice::VertexStreamSource stream;
    stream.buffer = scene.vertices;
    stream.stride = 12;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    // The mask of the first program serves both, because their texts differ only in the fragment
    // tint.
    const uint32_t channels = scene.programs[0]->AttributeMask();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // For draw 100: 100 & 7 is 4, so opaque; 25 & 1 is 1, so no depth write; 6 & 3 is 2,
            // so the third texture; 1 & 1 is 1, so the second program; the stencil reference is 0.
            device.SetBlendState(scene.blend[(i & 7) == 0 ? 1 : 0]);
            device.SetDepthState(scene.depthStates[(i >> 2) & 1]);
            device.SetRasterState(scene.raster);
            device.SetStencilState(scene.stencil, (i >> 8) & 1);
            device.SetTextures(kShaderStageFragment, 1, &bindings[(i >> 4) & 3]);
            dispatch.UseProgram(scene.programs[(i >> 6) & 1]->Program(), false);
            device.DrawBuffers(scene.indices, &stream, 1, &range, 1, scene.declaration, channels);
        }
        device.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // Checked after the timed loop and before CloseScene, while the render target still exists. It
    // guards against timing draws that were culled or rejected.
    if (!QuadDrawn(scene))
        state.SkipWithError("the device drew nothing");
    CloseScene(scene);
}

void DrawsAsRawGLCalls(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    const GLuint vertexBuffer = static_cast<VertexBufferGLES*>(scene.vertices)->GetGLName();
    const GLuint indexBuffer = static_cast<IndexBufferGLES*>(scene.indices)->GetGLName();
    const GLuint programs[2] = {scene.programs[0]->Program(), scene.programs[1]->Program()};
    // GL's default front face is counter-clockwise, which would cull this quad. The loop never
    // changes the setting, so once is enough.
    gl.glFrontFace(GL_CW);
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            // An opaque draw makes 21 GL calls in this loop body and a blended one 23, whether or
            // not the values changed since the draw before.
            if ((i & 7) == 0)
            {
                gl.glEnable(GL_BLEND);
                gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
                gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            }
            else
                gl.glDisable(GL_BLEND);
            gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            gl.glEnable(GL_DEPTH_TEST);
            // All quads share one depth, so each later draw passes only because equal depth is
            // accepted; GL_LESS would reject them once the first depth is written.
            gl.glDepthFunc(GL_LEQUAL);
            gl.glDepthMask(((i >> 2) & 1) == 0 ? GL_TRUE : GL_FALSE);
            gl.glEnable(GL_CULL_FACE);
            gl.glCullFace(GL_BACK);
            gl.glEnable(GL_STENCIL_TEST);
            const GLint reference = (i >> 8) & 1;
            // The test passes for any reference and the operations keep the stored value, so the
            // reference changes state without changing the picture.
            gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, reference, 0xFF);
            gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, reference, 0xFF);
            gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
            gl.glStencilMask(0xFF);
            gl.glActiveTexture(GL_TEXTURE0);
            gl.glBindTexture(GL_TEXTURE_2D, scene.textureNames[(i >> 4) & 3]);
            gl.glUseProgram(programs[(i >> 6) & 1]);
            gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
            gl.glEnableVertexAttribArray(0);
            // The pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the
            // bind has to come first. The null pointer is offset 0 in that buffer, and 12 bytes
            // are three floats.
            gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // The device's cache no longer knows what is bound.
    scene.device->InvalidateState();
    // The readback goes through the device, so it must follow the invalidation above.
    if (!QuadDrawn(scene))
        state.SkipWithError("the raw calls drew nothing");
    CloseScene(scene);
}
} // namespace

BENCHMARK(DrawsThroughTheDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawsAsRawGLCalls)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
