// The data builder's GI test scene run by the GI runtime manager frame after frame: the solver
// converges, the emissive cube's light bounces onto the floor and the wall (and goes when the
// cube's emission is animated to black), and the probes above the floor get coefficients the
// renderers read.
#include <gtest/gtest.h>
#include "Platform/GIKit/GpuTexture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/UploadRecordingDevice.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class GITestSceneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ResetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        m_Device = SK_NEW(UploadRecordingDevice, kMemGfxDevice)(kGfxRendererOpenGLES3x);
        m_Slot = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Render->Reset();
        m_Render->m_AmbientMode = 3;
        m_Render->m_AmbientSkyColor = kGITestSkyColour;
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Render);
        ASSERT_TRUE(MakeGITestScene(nullptr, EngineString(m_Temp.Path().c_str()), *m_Settings, m_Scene));
    }
    void TearDown() override
    {
        m_GI.reset();
        DestroyGITestScene(m_Scene);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroyObjectImmediate(m_Render);
        DestroyObjectImmediate(m_Settings);
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Slot;
        SK_DELETE(m_Device, kMemGfxDevice);
    }

    // Frames until the solver has converged (at most 20).
    int RunUntilUpToDate()
    {
        for (int frame = 1; frame <= 20; ++frame)
        {
            m_GI->Update();
            if (frame > 2 && m_GI->IsUpToDate())
                return frame;
        }
        return -1;
    }
    // The decoded irradiance at the centre texel of quad `tile` of the atlas's slot-0 texture.
    void TileIrradiance(int tile, float out[3])
    {
        const SystemTextureRecord* record = m_GI->GetOutputTextures().FindRecord(m_Scene.atlas);
        ASSERT_NE(record, nullptr);
        ImageReference image;
        ASSERT_TRUE(record->GetTexture(0)->ExtractImage(image, 0, 0));
        const int x = tile * kGITestTexelsPerQuad + kGITestTexelsPerQuad / 2;
        gikit::DecodeRGBM(image.GetRowPtr(kGITestTexelsPerQuad / 2) + x * 4, out);
    }

    TempFolder m_Temp;
    LogCapture m_Log;
    UploadRecordingDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Slot = nullptr;
    LightmapSettings* m_Settings = nullptr;
    RenderSettings* m_Render = nullptr;
    GITestScene m_Scene;
    std::unique_ptr<GIRuntimeManager> m_GI;
};

TEST_F(GITestSceneTest, TheEmissiveCubeLightsTheFloorAndTheWall)
{
    m_GI = std::make_unique<GIRuntimeManager>(4);
    m_GI->UpdateGIData(m_Temp.Path().c_str());
    ASSERT_EQ(m_GI->RegisteredSystemCount(), 1u);
    ASSERT_EQ(m_GI->RegisteredProbeSetCount(), 1u);
    ASSERT_EQ(m_Settings->GetSharedData().realtimeEntries.size(), 1u);
    ASSERT_GT(RunUntilUpToDate(), 0) << "the solver converges";
    float floorLit[3], wallLit[3];
    TileIrradiance(0, floorLit);
    TileIrradiance(1, wallLit);

    // Animated to black, the cube's emission leaves the floor and the wall darker.
    MeshRenderer& cube = *m_Scene.cube->QueryComponent<MeshRenderer>();
    ASSERT_TRUE(m_GI->SetRendererEmissive(cube, ColorRGBAf(0, 0, 0, 1)));
    ASSERT_GT(RunUntilUpToDate(), 0);
    float floorDark[3], wallDark[3];
    TileIrradiance(0, floorDark);
    TileIrradiance(1, wallDark);
    EXPECT_GT(floorLit[0], floorDark[0] + 0.01f);
    EXPECT_GT(wallLit[0], wallDark[0] + 0.01f);
    EXPECT_LT(wallDark[0], wallDark[2] + 1e-3f)
        << "without the cube the blue sky outweighs the rest on the wall";
    // The wall gets no sun; the cube's orange light makes it redder than the sky and the floor alone.
    EXPECT_GT(wallLit[0] - wallLit[2], wallDark[0] - wallDark[2] + 0.01f);

    // The probes above the floor carry coefficients, and the renderers read the manager's.
    ASSERT_EQ(m_GI->GetProbeOutput().size(), size_t(kGITestProbeCount));
    EXPECT_EQ(m_Scene.probes->GetProbeData(), &m_GI->GetProbeOutput());
    const SphericalHarmonicsL2* read = m_Scene.probes->GetCoefficients();
    ASSERT_NE(read, nullptr);
    for (int p = 0; p < kGITestProbeCount; ++p)
        EXPECT_GT(read[p].sh[0], 0.0f) << p;
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
