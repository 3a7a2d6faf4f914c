// 8,000 sprites on Mesa, in the same run: through the sprite renderer's batched draw (chunk jobs of
// 64 sprites writing 24-byte vertices into the device's dynamic vertex buffer, one draw per 32,000
// indices) against a plain loop built at -O3 that writes the same vertices and indices into one
// buffer, uploads it and draws it with one raw glDrawElements. Each side ends with glFinish, so the
// GL work it queued is counted. This file is built at -O3 (Benchmarks/CMakeLists.txt).
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GLESBenchmarkSupport.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr int kSprites = 8000;
// Only position and colour are asked for, the two inputs the vertex shader below declares; the
// texture coordinates that the plain loop also writes are read by neither shader.
constexpr uint32_t kChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor);

// The scale of 0.1 keeps every sprite inside clip space: centres lie within -9 to 9 and corners
// half a unit further out, so 9.5 becomes 0.95. The text starts right after the opening
// parenthesis because GLSL ES wants #version on the very first line. PlainLoopOneDraw sets up
// attributes 0 and 1 by number, so the locations must stay in step with it.
const char* const kVertexText = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
out vec4 vertexColor;
void main()
{
    vertexColor = color;
    gl_Position = vec4(position * 0.1, 1.0);
}
)";
const char* const kFragmentText = R"(#version 300 es
precision mediump float;
in vec4 vertexColor;
out vec4 outColor;
void main()
{
    outColor = vertexColor;
}
)";

// OpenScene fills this and CloseScene releases the raw pointers; there is no destructor to do it.
// Each node points into data and each data element points to the one shared quad, so neither
// vector may grow or be reallocated while the scene is in use.
struct Scene
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GLuint program = 0;
    SharedSpriteRenderData* quad = nullptr;
    std::vector<RenderNode> nodes;
    std::vector<SpriteNodeData> data;
    std::vector<RenderNodeRunEntry> entries;
};

// Returns false only when no device could be started. Nothing else has been created by then, so
// callers return at once without CloseScene, which would dereference the null device.
bool OpenScene(Scene& scene, benchmark::State& state)
{
    scene.device = StartBenchmarkDeviceGLES(state);
    if (scene.device == nullptr)
        return false;
    GetEngineServices().gfxDevice = scene.device;
    GfxDeviceGLES& device = *scene.device;
    // A sprite one unit wide becomes 0.1 of the 2 units of clip space, about 3.2 of the 64 pixels,
    // so each covers only some ten pixels and shading stays small beside the vertex work.
    scene.color = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
    scene.depth = device.CreateRenderDepthSurface(0, 64, 64, 1, kTexDim2D, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = scene.color;
    setup.colorCount = 1;
    setup.depth = scene.depth;
    device.SetRenderTargets(setup);
    GfxRasterStateDesc raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthStateDesc depth;
    // All sprites lie at z 0. With depth writes off, each one is tested against the cleared depth
    // and not against the sprites drawn before it.
    depth.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetBlendState(device.CreateBlendState(GfxBlendStateDesc()));
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The target is cleared once here and not per iteration. SomethingDrawn depends on this black:
    // any colour above zero must come from a sprite.
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    scene.program = LinkBenchmarkProgramGLES(device.Dispatch().gl, kVertexText, kFragmentText);
    device.Dispatch().UseProgram(scene.program, false);

    scene.quad = SK_NEW(SharedSpriteRenderData, kMemSprites)();
    const SpriteVertex corners[4] = {{Vector3f(-0.5f, -0.5f, 0), Vector2f(0, 0)},
                                     {Vector3f(0.5f, -0.5f, 0), Vector2f(1, 0)},
                                     {Vector3f(0.5f, 0.5f, 0), Vector2f(1, 1)},
                                     {Vector3f(-0.5f, 0.5f, 0), Vector2f(0, 1)}};
    for (const SpriteVertex& v : corners)
        scene.quad->vertices.push_back(v);
    for (uint16_t i : {0, 1, 2, 0, 2, 3})
        scene.quad->indices.push_back(i);
    // The fixed seed gives both benchmarks the same positions and colours, since each builds its
    // scene through this function.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-9.0f, 9.0f), channel(0.0f, 1.0f);
    // Both vectors get their full size before the loop, because the loop stores addresses of data
    // elements that a later reallocation would leave dangling.
    scene.nodes.resize(kSprites);
    scene.data.resize(kSprites);
    for (int i = 0; i < kSprites; ++i)
    {
        scene.nodes[size_t(i)].worldMatrix = Matrix4x4f::identity;
        scene.nodes[size_t(i)].worldMatrix.SetPosition(Vector3f(position(random), position(random), 0.0f));
        scene.data[size_t(i)].renderData = scene.quad;
        scene.data[size_t(i)].color = ColorRGBAf(channel(random), channel(random), channel(random), 1.0f);
        scene.nodes[size_t(i)].drawData = &scene.data[size_t(i)];
        scene.entries.push_back({uint32_t(i), 0});
    }
    return true;
}

// One lit pixel is enough, so this shows that drawing reached the target, not that every sprite
// did. Alpha is left out because the clear already sets it to 1. A failed readback also gives
// false and is reported as nothing drawn. Call it before CloseScene, which destroys the target.
bool SomethingDrawn(Scene& scene)
{
    Image frame(64, 64, kTexFormatRGBA32);
    if (!scene.device->ReadbackImage(frame, 0, 0, 64, 64, 0, 0))
        return false;
    const uint8_t* rgba = frame.GetImageData();
    for (int i = 0; i < 64 * 64; ++i)
        if (rgba[i * 4] != 0 || rgba[i * 4 + 1] != 0 || rgba[i * 4 + 2] != 0)
            return true;
    return false;
}

// The order matters: the back buffer is bound before the scene's surfaces are destroyed, and the
// program is unbound before its deletion, since GL keeps a program that is still current. The
// service pointer is cleared before the device is deleted, so it never points to a dead device.
// The device's own calls must all come before that.
void CloseScene(Scene& scene)
{
    GfxDeviceGLES& device = *scene.device;
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = device.GetBackBufferColorSurface();
    backBuffer.colorCount = 1;
    backBuffer.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(backBuffer);
    device.Dispatch().UseProgram(0, false);
    device.Dispatch().gl.glDeleteProgram(scene.program);
    ThreadSharedObject::Release(scene.quad, kMemSprites);
    device.DestroyRenderSurface(scene.color);
    device.DestroyRenderSurface(scene.depth);
    GetEngineServices().gfxDevice = nullptr;
    SK_DELETE(scene.device, kMemGfxDevice);
    ResetGraphicsCaps();
    DestroyMasterGraphicsContext();
}

void BatchedSpriteRenderer(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    // The view borrows the node array and the entries select nodes by index, so the scene must
    // outlive every draw made with it.
    const RenderNodeView view{scene.device, scene.nodes.data(), uint32_t(scene.nodes.size())};
    for (auto _ : state)
    {
        scene.device->Dispatch().UseProgram(scene.program, false);
        SpriteRenderer::DrawSpriteNodesBatched(view, scene.entries.data(), uint32_t(scene.entries.size()),
                                               kChannels);
        scene.device->Finish();
        scene.device->NewDynamicVBOFrame(int32_t(state.iterations()));
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    // The check runs after the timed loop, so the readback costs nothing in the result.
    if (!SomethingDrawn(scene))
        state.SkipWithError("the batch drew nothing");
    CloseScene(scene);
}

// The plain loop: every sprite's corners moved by its matrix, the colour packed, the indices moved
// by the sprite's first vertex; one buffer, one draw.
void PlainLoopOneDraw(benchmark::State& state)
{
    Scene scene;
    if (!OpenScene(scene, state))
        return;
    // These raw entry points go around the device, which therefore doesn't see the program, buffer
    // and attribute changes made below. The reference belongs to the device and ends with
    // CloseScene.
    const GLEntryPointsGLES& gl = scene.device->Dispatch().gl;
    GLuint buffers[2];
    gl.glGenBuffers(2, buffers);
    // Allocated once outside the timing: 768,000 bytes of vertices and, below, 48,000 indices in
    // 96,000 bytes.
    std::vector<uint8_t> vertices(size_t(kSprites) * 4 * 24);
    std::vector<uint16_t> indices(size_t(kSprites) * 6);
    for (auto _ : state)
    {
        uint8_t* out = vertices.data();
        uint16_t* index = indices.data();
        for (int s = 0; s < kSprites; ++s)
        {
            const float* m = scene.nodes[size_t(s)].worldMatrix.m_Data;
            const ColorRGBAf& c = scene.data[size_t(s)].color;
            // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 128 and 1.0 gives
            // 255. Channels must lie in 0 to 1, as the scene's do, or the cast would not fit a
            // byte.
            const uint8_t rgba[4] = {uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f),
                                     uint8_t(c.b * 255.0f + 0.5f), uint8_t(c.a * 255.0f + 0.5f)};
            for (const SpriteVertex& v : scene.quad->vertices)
            {
                // The matrix is stored by columns, with the translation in elements 12 to 14. A
                // sprite at (3, -2, 0) puts its corner (-0.5, -0.5, 0) at (2.5, -2.5, 0).
                const float p[3] = {m[0] * v.pos.x + m[4] * v.pos.y + m[8] * v.pos.z + m[12],
                                    m[1] * v.pos.x + m[5] * v.pos.y + m[9] * v.pos.z + m[13],
                                    m[2] * v.pos.x + m[6] * v.pos.y + m[10] * v.pos.z + m[14]};
                // Position at byte 0, colour at 12 and texture coordinates at 16 make 24 bytes;
                // the stride and offsets given to glVertexAttribPointer must match.
                std::memcpy(out, p, 12);
                std::memcpy(out + 12, rgba, 4);
                std::memcpy(out + 16, &v.uv, 8);
                out += 24;
            }
            // The last sprite starts at vertex 31,996 and ends at 31,999, which fits 16 bits.
            // Beyond 16,384 sprites the base would wrap and point to the wrong vertices.
            const uint16_t base = uint16_t(s * 4);
            for (uint16_t i : scene.quad->indices)
                *index++ = uint16_t(i + base);
        }
        gl.glUseProgram(scene.program);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_STREAM_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                        GL_STREAM_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        gl.glEnableVertexAttribArray(1);
        // The pointer call records the buffer bound to GL_ARRAY_BUFFER, so that binding must come
        // first. GL_TRUE maps bytes 0 to 255 onto 0.0 to 1.0 for the shader.
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
        gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    gl.glDeleteBuffers(2, buffers);
    // Makes the device drop what it believes is bound after the raw calls, before SomethingDrawn
    // and CloseScene work through it again.
    scene.device->InvalidateState();
    if (!SomethingDrawn(scene))
        state.SkipWithError("the plain loop drew nothing");
    CloseScene(scene);
}
} // namespace

BENCHMARK(BatchedSpriteRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoopOneDraw)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
