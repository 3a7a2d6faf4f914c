#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/Memory.h"

namespace
{
const std::string kVertexProgram =
    MakeMetalProgramBlob("vert", "vertex float4 vert(uint id [[vertex_id]]) { return float4(0); }\n");
const std::string kFragmentProgram = MakeMetalProgramBlob(
    "frag", "fragment half4 frag(texture2d<half> t [[texture(0)]]) { return half4(1); }\n");

// What a frame's programs read: per-object matrices in the vertex stage's constant buffer, a
// tint, a half-precision gloss and a texture in the fragment stage.
struct SceneParameters
{
    SceneParameters()
    {
        const int32_t globals = vertex.AddConstantBuffer("Globals", 128, 0);
        vertex.AddMatrixParam("glstate_matrix_mvp", 0, 0, 0, 4, 4, globals, nullptr);
        vertex.AddMatrixParam("vexel_ObjectToWorld", 64, 0, 0, 4, 4, globals, nullptr);
        vertex.Finish();
        const int32_t material = fragment.AddConstantBuffer("Material", 32, 0);
        fragment.AddValueParam("_Tint", 0, 0, 0, 1, 4, material, 0, nullptr);
        fragment.AddValueParam("_Gloss", 16, 0, 3, 1, 1, material, 0, nullptr);
        fragment.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
        fragment.Finish();
    }
    GpuProgramParameters vertex, fragment;
};

void SetShaders(GfxDevice& device, GpuProgram* vertex, GpuProgram* fragment,
                const SceneParameters& parameters, float tint, int32_t textureID)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint").index, Vector4f(tint, 0.5f, 0.25f, 1.0f));
    sheet.SetFloat(FastPropertyName("_Gloss").index, 0.75f);
    sheet.SetTexture(FastPropertyName("_MainTex").index, textureID, kTexDim2D);
    const ShaderPropertySheet* sources[1] = {&sheet};
    dynamic_array<uint8_t> vertexValues(kMemTempAlloc), fragmentValues(kMemTempAlloc);
    parameters.vertex.PrepareValues(sources, 1, vertexValues);
    parameters.fragment.PrepareValues(sources, 1, fragmentValues);
    GpuProgram* programs[kShaderStageCount] = {nullptr, vertex, fragment};
    const GpuProgramParameters* sets[kShaderStageCount] = {nullptr, &parameters.vertex, &parameters.fragment};
    const uint8_t* values[kShaderStageCount] = {nullptr, vertexValues.data(), fragmentValues.data()};
    device.SetShadersMainThread(programs, sets, values);
}

constexpr int kFrames = 8;

struct ReplayResult
{
    std::vector<std::string> commands; // every committed line but the commit labels
    std::vector<std::string> executed; // every draw the GPU ran, with what it read
    std::vector<uint8_t> screenshot;
};

// Eight frames: each renders two indexed draws into a render texture (cleared by its load
// actions), then draws into the back buffer sampling that texture: a dynamic buffer rewritten every
// frame, a property sheet between draws, a clear inside the open pass; the second frame takes a
// screenshot. The world matrix changes between draws. The parameters outlive the render thread's
// replay, as a shader's do.
void DriveFrames(GfxDevice& device, const SceneParameters& parameters, ReplayResult& result)
{
    GpuProgramCreateOutput vertexOutput, fragmentOutput;
    GpuProgram* vertex = device.CreateGpuProgram(kGpuProgramMetalVertex, kVertexProgram.data(), vertexOutput,
                                                 uint32_t(kVertexProgram.size()));
    GpuProgram* fragment = device.CreateGpuProgram(kGpuProgramMetalFragment, kFragmentProgram.data(),
                                                   fragmentOutput, uint32_t(kFragmentProgram.size()));
    ASSERT_NE(nullptr, vertex);
    ASSERT_NE(nullptr, fragment);

    const int32_t texture = device.CreateTextureID();
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    device.UploadTexture2D(texture, kTexDim2D, pixels.data(), uint32_t(pixels.size()), 8, 8, kTexFormatRGBA32,
                           1, 0, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, 1, 1, 4, 0.0f, false, 0, 2);
    const int32_t targetTexture = device.CreateTextureID();
    RenderSurfaceHandle targetColor =
        device.CreateRenderColorSurface(targetTexture, 32, 32, 1, 1, kTexDim2D, 7, 0);
    RenderSurfaceHandle targetDepth =
        device.CreateRenderDepthSurface(0, 32, 32, 1, kTexDim2D, kDepthFormat24Stencil, 0);

    ChannelInfoArray layout;
    layout.channels[0] = {0, 0, 0, 3};  // position
    layout.channels[2] = {0, 12, 2, 4}; // colour
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    GfxBuffer* vertices = device.CreateVertexBuffer();
    std::vector<uint8_t> vertexBytes(4 * 16);
    for (size_t i = 0; i < vertexBytes.size(); ++i)
        vertexBytes[i] = uint8_t(i);
    device.UpdateBuffer(vertices, 0, 0, uint32_t(vertexBytes.size()), vertexBytes.data());
    GfxBuffer* indices = device.CreateIndexBuffer();
    const uint16_t indexValues[6] = {0, 1, 2, 2, 3, 0};
    device.UpdateBuffer(indices, 0, 0, sizeof(indexValues), indexValues);
    GfxBuffer* dynamic = device.CreateVertexBuffer();
    device.UpdateBuffer(dynamic, 1, 1, uint32_t(vertexBytes.size()), vertexBytes.data());
    GfxDevice::VertexStreamSource stream, dynamicStream;
    stream.buffer = vertices;
    stream.stride = 16;
    dynamicStream.buffer = dynamic;
    dynamicStream.stride = 16;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    DrawBuffersRange strip;
    strip.topology = kPrimitiveTriangleStrip;
    strip.vertexCount = 4;
    DrawBuffersRange instanced;
    instanced.vertexCount = 3;
    instanced.instanceCount = 2;

    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 50.0f);
    GfxDepthStateDesc depthDesc;
    depthDesc.depthFunc = 4;
    depthDesc.depthWrite = 1;
    const DeviceDepthState* depthState = device.CreateDepthState(depthDesc);
    GfxBlendStateDesc blendDesc;
    blendDesc.targets[0].srcBlend = 5;
    blendDesc.targets[0].dstBlend = 10;
    const DeviceBlendState* blend = device.CreateBlendState(blendDesc);

    for (int frame = 0; frame < kFrames; ++frame)
    {
        device.BeginFrame();
        RenderTargetSetup target;
        target.color[0] = targetColor;
        target.depth = targetDepth;
        target.colorCount = 1;
        device.SetRenderTargets(target);
        const float clearColor[4] = {0.1f * float(frame), 0.2f, 0.3f, 1.0f};
        device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        device.SetDepthState(depthState);
        SetShaders(device, vertex, fragment, parameters, 0.25f * float(frame), texture);
        for (int draw = 0; draw < 2; ++draw)
        {
            Matrix4x4f world;
            world.SetTranslate(Vector3f(float(draw), float(frame), 0.0f));
            device.SetWorldMatrix(world);
            device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, 0x5);
        }

        RenderTargetSetup back;
        back.color[0] = device.GetBackBufferColorSurface();
        back.depth = device.GetBackBufferDepthSurface();
        back.colorCount = 1;
        device.SetRenderTargets(back);
        const float backColor[4] = {0.0f, 0.0f, 0.5f, 1.0f};
        device.Clear(kGfxClearColor | kGfxClearDepth, backColor, 1.0f, 0);
        RectInt viewport;
        viewport.x = 4;
        viewport.width = 48;
        viewport.height = 40;
        device.SetViewport(viewport);
        device.SetBlendState(blend);
        SetShaders(device, vertex, fragment, parameters, 1.0f, targetTexture);
        uint8_t* write =
            static_cast<uint8_t*>(device.BeginBufferWrite(dynamic, 0, uint32_t(vertexBytes.size())));
        ASSERT_NE(nullptr, write);
        std::memset(write, 0x10 * (frame + 1), vertexBytes.size());
        device.EndBufferWrite(dynamic, uint32_t(vertexBytes.size()));
        Matrix4x4f world;
        world.SetTranslate(Vector3f(0.0f, 0.0f, float(frame)));
        device.SetWorldMatrix(world);
        device.DrawBuffers(indices, &dynamicStream, 1, &range, 1, declaration, 0x5);
        ShaderPropertySheet gloss;
        gloss.SetFloat(FastPropertyName("_Gloss").index, 0.5f * float(frame));
        device.SetShaderPropertiesCopied(gloss);
        device.DrawBuffers(nullptr, &stream, 1, &strip, 1, declaration, 0x5);
        device.Clear(kGfxClearDepth | kGfxClearStencil, backColor, 0.5f, 3);
        device.DrawBuffers(nullptr, &stream, 1, &instanced, 1, declaration, 0x1);
        if (frame == 1)
        {
            result.screenshot.assign(8 * 8 * 4, 0);
            EXPECT_TRUE(device.CaptureScreenshot(0, 0, 8, 8, result.screenshot.data()));
        }
        device.EndFrame();
        device.PresentFrame();
    }

    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
    device.DeleteBuffer(dynamic);
    device.DestroyRenderSurface(targetColor);
    device.DestroyRenderSurface(targetDepth);
    device.DeleteTexture(texture);
    device.DestroyGpuProgram(vertex);
    device.DestroyGpuProgram(fragment);
}

void Collect(const mtl::CommandQueue& queue, ReplayResult& result)
{
    for (const std::string& line : queue.CommittedCommands())
        if (line.rfind("commit", 0) != 0)
            result.commands.push_back(line);
    result.executed = queue.ExecutedDraws();
}
} // namespace

// Frames recorded by the threaded client and replayed on the render thread reach the GPU as the
// same command sequence as when the Metal device is called directly, and every draw reads the same
// bytes, here while a GPU thread runs four frames behind (so that constant blocks and buffer
// copies are written while earlier frames still wait to be read).
TEST(MetalDeviceReplay, FramesThroughTheThreadedClientReachTheGpuAsTheSameCommands)
{
    InitBuiltinShaderParams();
    SetMetalScreenSize(64, 48);
    const SceneParameters parameters;

    ReplayResult direct;
    InitializeMetalRendering();
    GfxDevice* device = CreateGfxDeviceMetal();
    ASSERT_NE(nullptr, device);
    SetRealGfxDevice(device); // program creation reaches the back-end through the real device
    DriveFrames(*device, parameters, direct);
    SetRealGfxDevice(nullptr);
    SK_DELETE(device, kMemGfxDevice);
    Collect(*GetMainDisplayCommandQueue(), direct);
    ShutdownMetalRendering();
    ResetGraphicsCaps();

    ReplayResult replayed;
    InitializeMetalRendering();
    mtl::CommandQueuePtr queue = GetMainDisplayCommandQueue();
    queue->SetManualCompletion(true);
    GfxDeviceMetal* real = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, real);
    std::atomic<bool> stop{false};
    std::thread gpu(
        [&]
        {
            // The GPU runs a buffer only when the render thread cannot go on without it: when it
            // waits on the frame semaphore (four frames in flight) or for a read-back's buffer. So
            // the device always works as far ahead of the GPU as it may.
            while (!stop.load())
                if (real->GetFrameSemaphoreCount() < 0 || queue->WaitingCount() > 0)
                    queue->CompleteNext();
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
    GfxDeviceClient* client = SK_NEW(GfxDeviceClient, kMemGfxDevice)(true, 1u);
    ASSERT_TRUE(client->AttachRealDevice(real));
    ASSERT_TRUE(client->IsSerializing());
    DriveFrames(*client, parameters, replayed);
    client->Finish();
    stop = true;
    gpu.join();
    while (queue->CompleteNext())
    {
    }
    SK_DELETE(client, kMemGfxDevice);
    Collect(*queue, replayed);
    queue.reset();
    ShutdownMetalRendering();
    ResetGraphicsCaps();

    ASSERT_GT(direct.commands.size(), 60u);
    EXPECT_EQ(direct.commands, replayed.commands);
    ASSERT_EQ(size_t(kFrames) * 6u, direct.executed.size()); // six draws a frame, each with its pipeline
    EXPECT_EQ(direct.executed, replayed.executed);
    EXPECT_EQ(direct.screenshot, replayed.screenshot);
}
