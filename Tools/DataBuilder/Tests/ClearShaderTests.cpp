// The engine's internal clear shader as quad clears use it: the shader builder makes it from the
// engine's description, the ScriptMapper names it, and the shaders module's slot applies its pass
// (clear flags & 7) for ClearWithQuad, on a recording device and on the OpenGL ES device on Mesa.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/ClearQuadShader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderState.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "Tools/DataBuilder/Tests/BuiltShaderTestSupport.h"

namespace
{
// A recording device whose programs all run.
class ClearRecordingDevice : public RecordingGfxDevice
{
public:
    // Ignores the source and hands out a fake program, so the test covers the choice of pass and
    // its state without needing a shader compiler.
    GpuProgram* CreateGpuProgram(int32_t, const char*, GpuProgramCreateOutput&, uint32_t = 0) override
    {
        return SK_NEW(FakeGpuProgram, kMemShader)(true, 1);
    }
};

// The engine's clear shader, built and named in a ScriptMapper of the manager context; made on
// first use, when the test's device is in place.
class ClearShaderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override
    {
        // The context lets go of the mapper before it is deleted, so no lookup can reach a dead
        // object.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DeleteObjectInternal(m_Mapper);
        // The shader's programs go back to the device that made them.
        m_Shader.reset();
        Shader::DestroyDefaultRuntimeShader();
        // The service slot is emptied before either device is destroyed, since it holds only a
        // plain pointer to one of them.
        m_Service.reset();
        m_Recording.reset();
        if (m_GLES != nullptr)
        {
            SK_DELETE(m_GLES, kMemGfxDevice);
            m_GLES = nullptr;
            DestroyMasterGraphicsContext();
        }
        ResetGraphicsCaps();
        StopTestEngine();
    }
    // Must come before NameTheClearShader, so that the shader's programs are made by the device
    // under test.
    void UseDevice(GfxDevice* device)
    {
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, device);
    }
    void NameTheClearShader()
    {
        m_Shader.reset(BuildShader(std::string(GetEngineShaderFolder()) + "/Internal-Clear.json", nullptr));
        ASSERT_NE(m_Shader, nullptr);
        UnpackBuiltPlatform(*m_Shader, 9);
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Mapper->AddShader(*m_Shader);
        // The clear shader is looked up by name through the manager context, so the mapper is
        // published once it already holds the shader.
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
    }
    Shadrix::Pass& PassOf(int32_t index) const
    {
        return *m_Shader->GetRuntimeShader()->GetActiveSubShader()->GetPass(index);
    }

    std::unique_ptr<ClearRecordingDevice> m_Recording;
    GfxDeviceGLES* m_GLES = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<Shader, BuiltShaderDeleter> m_Shader;
    ScriptMapper* m_Mapper = nullptr;
};
} // namespace

TEST_F(ClearShaderTest, AQuadClearAppliesThePassOfItsFlagsOnARecordingDevice)
{
    m_Recording = std::make_unique<ClearRecordingDevice>();
    ClearRecordingDevice& device = *m_Recording;
    UseDevice(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    // No GL device fills in the capabilities here, so the one program kind is entered by hand
    // before the shader is built.
    caps.gles.programKinds[0] = 4;
    caps.gles.programKindCount = 1;
    ASSERT_EQ(GetEngineServices().clearQuadShader, &kInternalClearQuadShader)
        << "the shaders module offers the clear shader";
    NameTheClearShader();
    ASSERT_EQ(Shader::GetClearShader(), m_Shader.get()) << "found by its name";
    // Three flag bits, for colour, depth and stencil, give 2 * 2 * 2 = 8 combinations with one
    // pass for each.
    ASSERT_EQ(kInternalClearQuadShader.passCount(), 8);
    ASSERT_TRUE(m_Shader->IsSupported());

    RenderSurfaceHandle surface = device.CreateRenderColorSurface(0, 64, 64, 1, 1, kTexDim2D, 0, 0);
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = surface;
    device.SetRenderTargetsWithState(setup);
    // Covers 32 x 32 pixels of a 64 x 64 target, so a clear of the whole surface would touch too
    // much and a quad has to be drawn.
    device.SetViewport(RectInt{8, 8, 32, 32});
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // flags: the colour write mask, depth write and stencil test of the applied pass.
    for (const uint32_t flags : {1u, 2u, 3u, 4u, 7u, 0xFu})
    {
        SCOPED_TRACE(flags);
        // Empties the log so that the counts below belong to this one clear.
        device.recorded.clear();
        // False means that a quad was drawn; true, as in the OpenGL ES test, means that the device
        // cleared by itself.
        EXPECT_FALSE(ClearRenderTarget(device, flags, color, 1.0f, 0)) << "an offset viewport draws a quad";
        EXPECT_EQ(device.CountOf("ImmediateVertex"), 4u);
        EXPECT_EQ(device.CountOf("Clear"), 0u);
        Shadrix::StateObjects objects;
        // Flags 0xF select pass 0xF & 7 = 7, the same as flags 7, because the higher bit does not
        // take part in the choice.
        ASSERT_TRUE(PassOf(int32_t(flags & 7u)).state.FindStateObjects(0, objects));
        // For flags 3 this gives a write mask of 0xF, depth write on and stencil off; for flags 4
        // a mask of 0, no depth write and stencil on.
        EXPECT_EQ(objects.blend->desc.targets[0].writeMask, (flags & 1u) != 0 ? 0xF : 0);
        EXPECT_EQ(objects.depth->desc.depthWrite, (flags & 2u) != 0 ? 1 : 0);
        EXPECT_EQ(objects.depth->desc.depthFunc, 8) << "always";
        EXPECT_EQ(objects.stencil->desc.enabled, (flags & 4u) != 0 ? 1 : 0);
        if ((flags & 4u) != 0)
        {
            EXPECT_EQ(objects.stencil->desc.frontPass, 2) << "replace";
        }
        EXPECT_EQ(device.Find("SetDepthState").size(), 1u);
    }
    Shadrix::StateObjects unused;
    // The loop applied passes 1, 2, 3, 4 and 7. State objects appear when a pass is applied, so
    // these passes must still have none.
    for (const int32_t pass : {0, 5, 6})
        EXPECT_FALSE(PassOf(pass).state.FindStateObjects(0, unused)) << "pass " << pass << " was not applied";
    device.DestroyRenderSurface(surface);
}

TEST_F(ClearShaderTest, AQuadClearFillsOnlyTheViewportOnOpenGLES)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    m_GLES = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    ASSERT_NE(m_GLES, nullptr);
    GfxDeviceGLES* device = m_GLES;
    UseDevice(device);
    NameTheClearShader();
    ASSERT_EQ(kInternalClearQuadShader.passCount(), 8);

    RenderTargetSetup setup;
    setup.color[0] = device->GetBackBufferColorSurface();
    setup.depth = device->GetBackBufferDepthSurface();
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    const RenderSurfaceBase* target = device->GetActiveRenderColorSurface(0);
    ASSERT_NE(target, nullptr);
    device->SetViewport(RectInt{0, 0, target->width, target->height});
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Gives the target a known black background, against which the red rectangle's edges can be
    // checked.
    EXPECT_TRUE(ClearRenderTarget(*device, 7, black, 1.0f, 0)) << "the whole target: the device clears";

    // Covers x from 100 to 299 and y from 50 to 149, since the last pixel is the start plus the
    // size minus one.
    device->SetViewport(RectInt{100, 50, 200, 100});
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(ClearRenderTarget(*device, 3, red, 1.0f, 0));
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // If this pass wrote colour, the pixels read below would be blue instead of red.
    EXPECT_FALSE(ClearRenderTarget(*device, 2, blue, 1.0f, 0)) << "depth only: the colour stays";

    GLEntryPointsGLES& gl = device->Dispatch().gl;
    // Binds the default framebuffer directly through GL, behind the device's back, so that
    // glReadPixels reads the back buffer.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto pixel = [&](int x, int y)
    {
        // The filler matches neither expected colour, so a read that writes nothing cannot pass
        // for red or black.
        std::vector<uint8_t> rgba(4, 0xEE);
        gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<uint8_t> redPixel = {255, 0, 0, 255};
    const std::vector<uint8_t> blackPixel = {0, 0, 0, 255};
    EXPECT_EQ(pixel(150, 100), redPixel) << "inside the viewport";
    EXPECT_EQ(pixel(100, 50), redPixel) << "its first pixel";
    EXPECT_EQ(pixel(299, 149), redPixel) << "its last pixel";
    EXPECT_EQ(pixel(99, 100), blackPixel) << "left of it";
    EXPECT_EQ(pixel(300, 100), blackPixel) << "right of it";
    // GL counts rows from the bottom, so y = 150 is the first row above the viewport.
    EXPECT_EQ(pixel(150, 150), blackPixel) << "above it";
    // The framebuffer was bound without the device knowing, so its remembered state is dropped
    // before anything relies on it.
    device->InvalidateState();
}
