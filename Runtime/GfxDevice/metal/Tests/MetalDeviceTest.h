#pragma once
// The Metal device tests' fixture: a 64 x 48 screen, the device over the recording layer, its
// queue, and a vertex and a fragment program for draws.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Platform/Metal/PlatformMetal.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Memory/Memory.h"

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMetalScreenSize(64, 48);
        InitializeMetalRendering();
        m_Device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        ASSERT_NE(nullptr, m_Device);
        m_Queue = GetMainDisplayCommandQueue();
    }
    void TearDown() override
    {
        m_Device->DestroyGpuProgram(m_Vertex);
        m_Device->DestroyGpuProgram(m_Fragment);
        m_Vertex = m_Fragment = nullptr;
        SK_DELETE(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        ShutdownMetalRendering();
        ResetGraphicsCaps();
    }

    // The render pass of the open encoder (opened by the call before).
    const mtl::RenderPassDescriptor& Pass()
    {
        EXPECT_TRUE(m_Device->GetRenderEncoder());
        return m_Device->GetRenderEncoder()->passDescriptor();
    }
    // A vertex and a fragment program for the draws.
    void UsePrograms()
    {
        const std::string vertex =
            MakeMetalProgramBlob("vert", "vertex float4 vert(uint id [[vertex_id]]) { return float4(0); }\n");
        const std::string fragment =
            MakeMetalProgramBlob("frag", "fragment half4 frag() { return half4(1); }\n");
        GpuProgramCreateOutput vertexOutput, fragmentOutput;
        m_Vertex = m_Device->CreateBackendGpuProgram(kGpuProgramMetalVertex, vertex.data(), vertexOutput,
                                                     uint32_t(vertex.size()));
        m_Fragment = m_Device->CreateBackendGpuProgram(kGpuProgramMetalFragment, fragment.data(),
                                                       fragmentOutput, uint32_t(fragment.size()));
        ASSERT_NE(nullptr, m_Vertex);
        ASSERT_NE(nullptr, m_Fragment);
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Vertex, m_Fragment};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        m_Device->SetShadersMainThread(programs, parameters, values);
    }
    std::vector<std::string> CurrentCommands() const
    {
        return m_Device->GetCurrentCommandBuffer()->Commands();
    }
    // Whether the command buffer being recorded holds the line.
    bool Recorded(const std::string& line) const
    {
        const std::vector<std::string> commands = CurrentCommands();
        return std::find(commands.begin(), commands.end(), line) != commands.end();
    }
    // A vertex buffer of zero bytes and the stream that reads it with the stride.
    GfxBuffer* NewVertexStream(uint32_t bytes, uint32_t stride, GfxDevice::VertexStreamSource& stream)
    {
        GfxBuffer* buffer = m_Device->CreateVertexBuffer();
        const std::vector<uint8_t> zeros(bytes, 0);
        m_Device->UpdateBuffer(buffer, 0, 0, bytes, zeros.data());
        stream.buffer = buffer;
        stream.stride = stride;
        return buffer;
    }
    // Installs the fixture's programs with parameters and value streams for the two stages.
    void SetProgramsWith(const GpuProgramParameters* vertexParameters, const uint8_t* vertexValues,
                         const GpuProgramParameters* fragmentParameters = nullptr,
                         const uint8_t* fragmentValues = nullptr)
    {
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Vertex, m_Fragment};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, vertexParameters,
                                                                     fragmentParameters};
        const uint8_t* values[kShaderStageCount] = {nullptr, vertexValues, fragmentValues};
        m_Device->SetShadersMainThread(programs, parameters, values);
    }

    RenderTargetSetup SetupOf(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = color != nullptr ? 1 : 0;
        return setup;
    }

    GfxDeviceMetal* m_Device = nullptr;
    mtl::CommandQueuePtr m_Queue;
    GpuProgram* m_Vertex = nullptr;
    GpuProgram* m_Fragment = nullptr;
};
