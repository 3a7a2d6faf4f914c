/*
 * Drives the render settings against a null device and reads the outcome back from the device's
 * built-in tables, the global keyword set and the global property sheet. The base fixture starts
 * the engine, puts its own device in the service slot and makes one settings object; a derived
 * fixture adds cubemaps and a hand-made culled frame. Values reach the device through direct
 * update calls, through Apply, or through the active-scene callback, which takes whichever
 * settings object the manager context holds at that moment. The reflection tests follow the
 * default cubemap from the settings to the probe context, then to a frame's scene copy, and check
 * the per-object built-ins separately.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
// A plain function because the activeColorSpace service slot holds an int (*)().
int RenderSettingsGammaSpace()
{
    return kGammaColorSpace;
}

class RenderSettingsTest : public testing::Test
{
protected:
    // The device must exist before the slot can point at it, and the settings are produced last,
    // with the null device already installed. A failed assertion here skips the test body, but
    // TearDown still runs; the resets there accept empty pointers.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        InitBuiltinShaderParams();
        m_Device = std::make_unique<NullRenderDevice>();
        m_DeviceSlot =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        m_Settings = NewSettings();
    }
    // The context lets go of the settings before the engine stops. The slot is reset before the
    // device because it holds only a raw pointer: the other way round the service would briefly
    // name a freed device.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        m_DeviceSlot.reset();
        m_Device.reset();
        StopTestEngine();
    }
    static RenderSettings* NewSettings()
    {
        return static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Turns the name into an index, then reads that slot of the null device's table. It uses
    // EXPECT because gtest's ASSERT macros need a void function, so after a failed lookup the read
    // still goes ahead and index needs its starting value.
    Vector4f Builtin(const char* name)
    {
        int32_t index = 0;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return m_Device->GetBuiltinParamValues().vectors[index];
    }
    static bool Keyword(int32_t keyword) { return GetGlobalShaderState().keywords.IsEnabled(keyword); }

    std::unique_ptr<NullRenderDevice> m_Device;
    // Declared after m_Device, so plain member destruction also removes the slot first.
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_DeviceSlot;
    RenderSettings* m_Settings = nullptr;
};

// The fields of render settings stored by version 1.
struct StoredRenderSettingsV1
{
    // Three different channel values, so that swapped channels would show after the conversion.
    ColorRGBAf m_AmbientLight{0.4f, 0.2f, 0.8f, 1.0f};
    float m_AmbientIntensity = 0.5f;
    // The stored type carries the name of the real class, as the data is read back into a
    // RenderSettings.
    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_AmbientLight, "m_AmbientLight");
        transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    }
};
} // namespace

TEST_F(RenderSettingsTest, FogOffKeepsFarDistancesButStillWritesTheColour)
{
    // Switched on by hand first; otherwise the check below would pass even if switching fog off
    // left the keywords alone.
    GetGlobalShaderState().keywords.Enable(kKeywordFogExp2);
    m_Settings->m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 1);
    m_Settings->SetUseFog(false);
    EXPECT_EQ(Builtin("vexel_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    EXPECT_EQ(Builtin("vexel_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    EXPECT_EQ(Builtin("vexel_FogDensity"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Builtin("vexel_FogParams"), Vector4f(0, 0, 0, 0));
    // The colour is written even with fog off, unlike the density and the params, which go to
    // zero.
    EXPECT_EQ(Builtin("vexel_FogColor"), Vector4f(0.1f, 0.2f, 0.3f, 1));
    for (int32_t k : {kKeywordFogLinear, kKeywordFogExp, kKeywordFogExp2})
        EXPECT_FALSE(Keyword(k)) << k;
}

// The fog fields are plain data: nothing reaches the device until SetUseFog or UpdateFog runs, so
// each group of assignments below is followed by one of them.
TEST_F(RenderSettingsTest, FogModesGiveTheirParamsAndKeyword)
{
    m_Settings->m_LinearFogStart = 10.0f;
    m_Settings->m_LinearFogEnd = 10.0f; // start = end: no division
    m_Settings->m_FogMode = 1;
    m_Settings->SetUseFog(true);
    Vector4f params = Builtin("vexel_FogParams");
    EXPECT_EQ(params.z, 0.0f);
    EXPECT_EQ(params.w, 0.0f);
    EXPECT_TRUE(Keyword(kKeywordFogLinear));

    m_Settings->m_LinearFogEnd = 30.0f;
    m_Settings->UpdateFog();
    params = Builtin("vexel_FogParams");
    // With start 10 and end 30, z is -1 / (30 - 10) = -0.05 and w is 30 / 20 = 1.5. The factor z *
    // distance + w is then 1 at distance 10 and 0 at distance 30.
    EXPECT_FLOAT_EQ(params.z, -0.05f);
    EXPECT_FLOAT_EQ(params.w, 1.5f);

    m_Settings->m_FogMode = 2;
    m_Settings->m_FogDensity = 0.5f;
    m_Settings->UpdateFog();
    params = Builtin("vexel_FogParams");
    // Both exponential params scale with the density: at 0.5, x is 0.6005612 and y is 0.7213475.
    EXPECT_FLOAT_EQ(params.x, 0.5f * 1.2011224f);
    EXPECT_FLOAT_EQ(params.y, 0.5f * 1.4426950f);
    EXPECT_TRUE(Keyword(kKeywordFogExp));
    // A change of mode has to switch the previous mode's keyword off as well as its own on, so
    // that a single fog keyword stays enabled.
    EXPECT_FALSE(Keyword(kKeywordFogLinear));

    // Unknown modes set the values but no keyword.
    m_Settings->m_FogMode = 7;
    m_Settings->UpdateFog();
    // Still the 10 set at the top of the test, so the values were written although mode 7 has no
    // keyword.
    EXPECT_EQ(Builtin("vexel_FogStart").x, 10.0f);
    EXPECT_FALSE(Keyword(kKeywordFogExp));
}

TEST_F(RenderSettingsTest, TheConsistencyCheckFixesOutOfRangeValues)
{
    struct Case
    {
        float fogEnd;
        int32_t bounces;
        int32_t resolution;
        float expectedEnd;
        int32_t expectedBounces;
        int32_t expectedResolution;
    };
    // With the start at 20, an end of -5 or of exactly 20 moves to 20.01, just past the start,
    // while 50 stays. Bounces are held to 1..5 (0 gives 1, 9 gives 5), and resolutions 1 and -4
    // rise to 2.
    const Case cases[] = {
        {-5.0f, 0, 1, 20.01f, 1, 2}, {50.0f, 9, 256, 50.0f, 5, 256}, {20.0f, 3, -4, 20.01f, 3, 2}};
    for (const Case& c : cases)
    {
        // CheckConsistency corrects the fields in place, so every pass writes all its inputs
        // again; without that a later case would start from values already corrected.
        m_Settings->m_LinearFogStart = 20.0f;
        m_Settings->m_LinearFogEnd = c.fogEnd;
        m_Settings->m_ReflectionBounces = c.bounces;
        m_Settings->m_DefaultReflectionResolution = c.resolution;
        // Outside the range on one side each: the density comes down to its upper bound 1, the
        // halo strength goes up to its lower bound 0.
        m_Settings->m_FogDensity = 3.0f;
        m_Settings->m_HaloStrength = -1.0f;
        m_Settings->CheckConsistency();
        EXPECT_FLOAT_EQ(m_Settings->m_LinearFogEnd, c.expectedEnd);
        EXPECT_EQ(m_Settings->m_ReflectionBounces, c.expectedBounces);
        EXPECT_EQ(m_Settings->m_DefaultReflectionResolution, c.expectedResolution);
        EXPECT_EQ(m_Settings->m_FogDensity, 1.0f);
        EXPECT_EQ(m_Settings->m_HaloStrength, 0.0f);
    }
}

TEST_F(RenderSettingsTest, FlatAmbientIsTheSkyColourInTheConstantTerms)
{
    m_Settings->m_AmbientMode = 3;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1);
    // Equator and ground get strong colours that a flat probe has to ignore. If either leaked in,
    // the constant terms would be off or a direction-dependent coefficient would no longer be
    // zero.
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.9f, 0, 0, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0, 0.9f, 0, 1);
    m_Settings->UpdateAmbientProbe();
    const SphericalHarmonicsL2& probe = m_Settings->GetRuntimeAmbientProbe();
    // Coefficient 0 of a channel is its constant term and 1 to 8 vary with direction, so light
    // that is equal from all sides leaves those eight at zero.
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ(probe.GetCoefficient(channel, i), 0.0f) << channel << " " << i;
    // The colour is stored in gamma space and the probe is linear: 0.5 becomes about 0.214. Blue
    // is 1.0, which the conversion maps to itself, so that channel can be compared exactly.
    EXPECT_NEAR(probe.GetCoefficient(0, 0), GammaToLinear(0.5f), 1e-6f);
    EXPECT_NEAR(probe.GetCoefficient(1, 0), GammaToLinear(0.25f), 1e-6f);
    EXPECT_EQ(probe.GetCoefficient(2, 0), 1.0f);
}

TEST_F(RenderSettingsTest, SkyboxAmbientScalesTheStoredProbeByTheLinearIntensity)
{
    Material* sky = Material::CreateMaterial(nullptr, 0);
    sky->SetName("Sky");
    // Mode 0 takes the stored probe only while a skybox material is set; the second half of the
    // test removes it again.
    m_Settings->m_SkyboxMaterial = PPtr<Material>(sky);
    m_Settings->m_AmbientMode = 0;
    m_Settings->m_AmbientIntensity = 0.5f;
    // 27 values are three channels of nine coefficients. Each gets a different number, 1 to 27, so
    // a mixed-up index would show.
    for (int i = 0; i < 27; ++i)
        m_Settings->m_AmbientProbe.sh[i] = float(i + 1);
    m_Settings->UpdateAmbientProbe();
    // The factor is the linear value of the intensity 0.5. Entry 0 goes from 1 to 0.2140411 and
    // entry 26 from 27 to about 5.7791.
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(m_Settings->GetRuntimeAmbientProbe().sh[i], float(i + 1) * 0.2140411f, 1e-4f) << i;
    // Without the material the flat sky colour is used, and the indirect specular colour is black.
    m_Settings->m_SkyboxMaterial = PPtr<Material>();
    m_Settings->UpdateAmbientProbe();
    m_Settings->UpdateIndirectSpecularColor();
    // The stored probe has 2 at this index, so a zero shows that it is no longer the source,
    // although the mode is still 0.
    EXPECT_EQ(m_Settings->GetRuntimeAmbientProbe().sh[1], 0.0f);
    EXPECT_EQ(m_Settings->GetIndirectSpecularColor(), ColorRGBAf(0, 0, 0, 1));
    // Destroyed only now, when the settings no longer refer to it.
    DestroyObjectImmediate(sky);
}

TEST_F(RenderSettingsTest, AVersionOneAmbientColourConverts)
{
    // Forces gamma space for the length of the test, so that the old colour is simply multiplied
    // by the old intensity: 0.4, 0.2 and 0.8 times 0.5 give 0.2, 0.1 and 0.4.
    ScopedEngineService<int (*)()> gamma(&EngineServices::activeColorSpace, &RenderSettingsGammaSpace);
    StoredRenderSettingsV1 old;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(old, *m_Settings));
    EXPECT_EQ(m_Settings->m_AmbientMode, 3);
    // Version 1 had a single ambient colour, so the converted one goes to sky, equator and ground
    // alike, and the mode becomes the flat one.
    for (const ColorRGBAf* c : {&m_Settings->m_AmbientSkyColor, &m_Settings->m_AmbientEquatorColor,
                                &m_Settings->m_AmbientGroundColor})
    {
        EXPECT_FLOAT_EQ(c->r, 0.2f);
        EXPECT_FLOAT_EQ(c->g, 0.1f);
        EXPECT_FLOAT_EQ(c->b, 0.4f);
    }
}

TEST_F(RenderSettingsTest, AChangeOfActiveSceneAppliesItsSettings)
{
    RenderSettings* second = NewSettings();
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = 1;
    second->m_Fog = true;
    second->m_FogMode = 3;
    second->m_FogColor = ColorRGBAf(1, 0, 0, 1);

    // The callback finds the settings through the manager context, so the pointer has to be in
    // place before Invoke; in the other order the previous scene's settings would be applied
    // again.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    EngineCallbacks::Get().activeSceneChanged.Invoke(0, 1);
    EXPECT_TRUE(Keyword(kKeywordFogLinear));

    SetManagerPtrInContext(ManagerContext::kRenderSettings, second);
    EngineCallbacks::Get().activeSceneChanged.Invoke(1, 2);
    EXPECT_FALSE(Keyword(kKeywordFogLinear));
    EXPECT_TRUE(Keyword(kKeywordFogExp2));
    EXPECT_EQ(Builtin("vexel_FogColor"), Vector4f(1, 0, 0, 1));
    // Cleared before the object is destroyed, so the context never holds a pointer to freed
    // settings.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectImmediate(second);
}

TEST_F(RenderSettingsTest, RenderSettingsReadBackFromASerializedFile)
{
    m_Settings->m_Fog = true;
    m_Settings->m_FogMode = 2;
    m_Settings->m_FogDensity = 0.25f;
    m_Settings->m_AmbientMode = 1;
    // The last of the 27 coefficients, so an array that is stored or read too short fails the
    // comparison below.
    m_Settings->m_AmbientProbe.sh[26] = 3.0f;
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriter writer(bigEndian);
        // The id given here, 1, is the one that ReadObject asks for further down.
        ASSERT_TRUE(writer.AddObject(*m_Settings, 1));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("level0", bytes));
        WriteFuzzSeed(bigEndian ? "render-settings-big-endian.bin" : "render-settings.bin", bytes);
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        RenderSettings* read = NewSettings();
        // Starts after the file has loaded, so the empty-log check covers the object read alone. A
        // field mismatch that is only reported, not fatal, fails the test this way.
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_TRUE(read->m_Fog);
        EXPECT_EQ(read->m_FogMode, 2);
        EXPECT_EQ(read->m_FogDensity, 0.25f);
        EXPECT_EQ(read->m_AmbientMode, 1);
        EXPECT_EQ(read->m_AmbientProbe.sh[26], 3.0f);
        DestroyObjectImmediate(read);
    }
}

TEST_F(RenderSettingsTest, ApplyBindsTheBuiltInLightTexturesAndTheHaloFalloff)
{
    InitializeBuiltinTextures();
    ASSERT_NE(GetWhiteTexture(), nullptr);
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    m_Settings->Reset();
    m_Settings->Apply();
    const ShaderPropertySheet& globals = GetGlobalShaderState().properties;
    // Looks the name up in the live global sheet on every call, so it sees later rebinding too. A
    // missing property gives -1 instead of a read with a negative index.
    auto bound = [&](const char* name)
    {
        const int32_t index = globals.FindPropertyIndex(FastPropertyName(name).index, kShaderPropTexture);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? globals.GetTexture(index).textureID : -1;
    };
    EXPECT_EQ(bound("_LightTextureB0"), GetAttenuationTexture()->GetTextureID());
    EXPECT_EQ(bound("_LightTexture0"), GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(bound("_ShadowMapTexture"), GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(bound("_HaloFalloff"), GetHaloTexture()->GetTextureID()) << "no halo texture: the built-in one";

    // A halo texture of the scene's own replaces the built-in one.
    Texture2D* own = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    own->Reset();
    ASSERT_TRUE(own->InitTexture(4, 4, kTexFormatRGBA32, 0));
    m_Settings->m_HaloTexture = PPtr<Texture2D>(own);
    // Rebinds the halo texture alone; a second full Apply is not needed after changing this field.
    m_Settings->UpdateHaloTexture();
    EXPECT_EQ(bound("_HaloFalloff"), own->GetTextureID());
    DestroyObjectImmediate(own);
    // The field still holds the id of the destroyed texture. The update must notice that the id no
    // longer leads to an object and go back to the built-in texture.
    m_Settings->UpdateHaloTexture();
    EXPECT_EQ(bound("_HaloFalloff"), GetHaloTexture()->GetTextureID()) << "a texture that is gone";
    EXPECT_EQ(m_Settings->m_SpotCookie.GetInstanceID(), 0) << "no built-in resources: no cookie";
    CleanupBuiltinTextures();
}

namespace
{
// The extent of the default reflection's box, which has no bounds: it covers every position.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A renderer that blends reflection probes, its world bounds a unit box at (1, 2, 3).
class ProbeLitRenderer : public BaseRenderer
{
public:
    ProbeLitRenderer() : BaseRenderer(6) { SetReflectionProbeUsage(1); }
    ~ProbeLitRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    // An AABB is given as centre and extent, so this box runs from (0, 1, 2) to (2, 3, 4).
    void UpdateTransformInfo() override { m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)); }
};

// The default reflection from the render settings to the render loop: the probe context's default
// record, its copy in each camera's shared renderer scene, and the per-object reflection values the
// forward loop writes into the device's built-ins.
class ReflectionProbeValuesTest : public RenderSettingsTest
{
protected:
    static Cubemap* NewCubemap()
    {
        return static_cast<Cubemap*>(
            Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    const BuiltinTextureRecord& BuiltinTexture(const char* name)
    {
        int32_t index = 0;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
        return m_Device->GetBuiltinParamValues().textures[index];
    }
    // A culled frame of one probe-lit renderer.
    struct Frame
    {
        // The results keep pointers to node and bounds, so a Frame must stay where it was built
        // and must not be copied. Being declared last, results is also destroyed before the things
        // it points at.
        ProbeLitRenderer renderer;
        SceneNode node;
        AABB bounds;
        CullResults results;
        // Fills in by hand what culling would produce. The node list comes first because
        // AllocateIndexLists works from it; only then is there an index list in which entry 0 can
        // be marked visible.
        Frame()
        {
            node.renderer = &renderer;
            bounds = renderer.GetWorldAABB();
            results.sceneCullingParameters.nodeLists[kDynamicNodeList] = {&bounds, &node, 1};
            AllocateIndexLists(results.sceneCullingParameters.nodeLists, results.visible);
            results.visible[kDynamicNodeList].indices[0] = 0;
            results.visible[kDynamicNodeList].size = 1;
        }
    };
};
} // namespace

TEST_F(ReflectionProbeValuesTest, TheRenderSettingsChooseTheDefaultReflectionAndItsIntensity)
{
    ReflectionProbeContext* probes = GetReflectionProbeContext();
    ASSERT_NE(probes, nullptr) << "made with the render settings class";
    Cubemap* generated = NewCubemap();
    Cubemap* custom = NewCubemap();
    m_Settings->m_GeneratedSkyboxReflection = PPtr<Texture>(generated->GetInstanceID());
    m_Settings->m_CustomReflection = PPtr<Texture>(custom->GetInstanceID());
    m_Settings->m_ReflectionIntensity = 0.5f;
    m_Settings->Apply();
    EXPECT_EQ(probes->GetDefaultReflection(), generated->GetInstanceID());
    EXPECT_EQ(probes->GetDefaultIntensity(), 0.5f);
    // The default fills both entries with the same cubemap, and a blend factor of 0 goes with it.
    // The reflection intensity travels in the x component of hdrDecode.
    const ProbeBlendData& fallback = probes->GetData().defaultBlend;
    EXPECT_EQ(fallback.entries[0].textureID, generated->GetTextureID());
    EXPECT_EQ(fallback.entries[1].textureID, generated->GetTextureID());
    EXPECT_EQ(fallback.entries[0].hdrDecode, Vector4f(0.5f, 1, 0, 0));
    EXPECT_EQ(fallback.blendFactor, 0.0f);

    // Both cubemaps stay set all the time, so the mode alone decides which one is used.
    m_Settings->m_DefaultReflectionMode = 1;
    m_Settings->Apply();
    EXPECT_EQ(probes->GetData().defaultBlend.entries[0].textureID, custom->GetTextureID());
    DestroyObjectImmediate(generated);
    DestroyObjectImmediate(custom);
}

TEST_F(ReflectionProbeValuesTest, EveryNodeGetsTheDefaultAndAChangeReachesTheNextFrame)
{
    Cubemap* first = NewCubemap();
    Cubemap* second = NewCubemap();
    m_Settings->m_GeneratedSkyboxReflection = PPtr<Texture>(first->GetInstanceID());
    m_Settings->m_ReflectionIntensity = 0.25f;
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    EngineCallbacks::Get().activeSceneChanged.Invoke(0, 1);

    Frame before;
    // The scene made here has its own copy of the probe defaults. The pointer belongs to
    // before.results, so before has to live until the last check on scene.
    const SharedRendererScene* scene = before.results.GetOrCreateSharedRendererScene();
    ASSERT_EQ(scene->renderNodes.GetNodeCount(), 1u);
    const RenderNode& node = scene->renderNodes.GetNode(0);
    ProbeBlendData blend;
    GetNodeReflectionProbes(scene->reflectionProbes, node, scene->reflectionProbes.defaultBlend, blend);
    EXPECT_EQ(blend.entries[0].textureID, first->GetTextureID());
    EXPECT_EQ(blend.entries[0].hdrDecode, Vector4f(0.25f, 1, 0, 0));
    EXPECT_EQ(blend.entries[0].box.GetExtent(), Vector3f(kInfinity, kInfinity, kInfinity));
    EXPECT_EQ(blend.blendFactor, 0.0f);

    // The next frame's cameras see the new default; the frame already culled keeps its copy.
    m_Settings->m_GeneratedSkyboxReflection = PPtr<Texture>(second->GetInstanceID());
    m_Settings->m_ReflectionIntensity = 1.0f;
    EngineCallbacks::Get().activeSceneChanged.Invoke(1, 2);
    Frame after;
    const SharedRendererScene* next = after.results.GetOrCreateSharedRendererScene();
    EXPECT_EQ(next->reflectionProbes.defaultBlend.entries[0].textureID, second->GetTextureID());
    EXPECT_EQ(next->reflectionProbes.defaultBlend.entries[1].hdrDecode, Vector4f(1, 1, 0, 0));
    // The first frame still shows the first cubemap. If it shared the context's record, a change
    // of settings would reach a frame that is already being drawn.
    EXPECT_EQ(scene->reflectionProbes.defaultBlend.entries[0].textureID, first->GetTextureID());
    DestroyObjectImmediate(first);
    DestroyObjectImmediate(second);
}

TEST_F(ReflectionProbeValuesTest, ThePerObjectValuesCarryBothEntriesAndTheBlendFactor)
{
    ProbeBlendData blend;
    blend.entries[0].box = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    blend.entries[0].textureID = 41;
    blend.entries[0].hdrDecode = Vector4f(2, 1, 0, 0);
    blend.entries[0].position = Vector3f(5, 6, 7);
    blend.entries[0].boxProjection = 1.0f;
    blend.entries[1].box = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    blend.entries[1].textureID = 42;
    blend.entries[1].hdrDecode = Vector4f(3, 1, 0, 0);
    blend.entries[1].position = Vector3f(-1, 0, 0);
    blend.blendFactor = 0.75f;
    ApplyReflectionProbes(*m_Device, blend);
    EXPECT_EQ(Builtin("vexel_SpecCube0_HDR"), Vector4f(2, 1, 0, 0));
    // Maximum and minimum are centre plus and minus extent: (1, 2, 3) with extent 1 gives (2, 3,
    // 4) and (0, 1, 2). The spare w of the first minimum carries the blend factor, and the w of
    // each probe position carries the box projection flag.
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMax"), Vector4f(2, 3, 4, 1));
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMin"), Vector4f(0, 1, 2, 0.75f));
    EXPECT_EQ(Builtin("vexel_SpecCube0_ProbePosition"), Vector4f(5, 6, 7, 1));
    EXPECT_EQ(Builtin("vexel_SpecCube1_HDR"), Vector4f(3, 1, 0, 0));
    EXPECT_EQ(Builtin("vexel_SpecCube1_BoxMax"), Vector4f(2, 2, 2, 1));
    EXPECT_EQ(Builtin("vexel_SpecCube1_BoxMin"), Vector4f(-2, -2, -2, 1)) << "w is 1 for the second";
    EXPECT_EQ(Builtin("vexel_SpecCube1_ProbePosition"), Vector4f(-1, 0, 0, 0));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 41);
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[1], 4) << "a cube texture";
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube1").values[0], 42);

    // A reset leaves no probe: zero values and no cube textures.
    ReflectionProbeState state;
    ResetReflectionProbes(state, *m_Device);
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMin"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 0);
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube1").values[0], 0);
}

TEST_F(ReflectionProbeValuesTest, ANodesValuesAreWrittenOnlyWhenTheyChange)
{
    ReflectionProbeData data(kMemTempAlloc);
    data.defaultBlend.entries[0].textureID = data.defaultBlend.entries[1].textureID = 9;
    data.defaultBlend.entries[0].box = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
    RenderNode blending, off;
    // The probe usage is packed into the renderer flags at this shift; the value 1 is blending,
    // while the node called off keeps usage 0.
    blending.rendererFlags = 1u << BaseRenderer::kReflectionProbeUsageShift;
    ReflectionProbeState state;
    ResetReflectionProbes(state, *m_Device);
    // The state was just reset, so the first setup has to write, and the return value says so. The
    // next call resolves to the same record and is expected to return false.
    EXPECT_TRUE(SetupObjectReflectionProbes(state, *m_Device, data, blending));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 9);
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMax"), Vector4f(kInfinity, kInfinity, kInfinity, 1));
    // Usage 0 takes the default record too: nothing changes.
    EXPECT_FALSE(SetupObjectReflectionProbes(state, *m_Device, data, off));

    // A node lit by a probe changes them.
    data.cubeBoxes.push_back(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // cubeBoxes and cubeShaderData run in parallel: index 0 of both describes this probe, so one
    // may not grow without the other.
    CubeProbeShaderData probe;
    probe.textureID = 12;
    data.cubeShaderData.push_back(probe);
    // The node's bounds, -0.5 to 0.5, lie wholly inside the probe's box from -1 to 1. The probe
    // therefore gets the full blend factor of 1, seen in the w of the box minimum, and the default
    // stays as the second entry.
    blending.probeSelectionBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(SetupObjectReflectionProbes(state, *m_Device, data, blending));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 12);
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMin"), Vector4f(-1, -1, -1, 1));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube1").values[0], 9);
    data.Free();
}

TEST_F(RenderSettingsTest, TheProxyVolumeManagerLivesWithTheClassAndUpdatesWithTheRenderers)
{
    LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManager();
    ASSERT_NE(manager, nullptr) << "created by the class initialisation";
    LightProbeProxyVolume volume;
    manager->AddVolume(volume);
    RenderManager::UpdateAllRenderers();
    EXPECT_EQ(manager->GetRenderData().records.size(), 1u);
    // The manager knows a volume that lives on this test's stack, so it has to be taken out again
    // before the volume goes out of scope.
    manager->RemoveVolume(volume);

    // Light probes that take new data mark the manager's automatically refreshed volumes.
    volume.needsUpdate = false;
    manager->AddVolume(volume);
    EngineCallbacks::Get().lightProbesChanged.Invoke();
    EXPECT_TRUE(volume.needsUpdate);
    manager->RemoveVolume(volume);

    // Stopped early to see the class clean-up. The engine is then started again and new settings
    // are made, so that TearDown finds the state it expects; the old settings pointer is not used
    // after the stop.
    StopTestEngine();
    EXPECT_EQ(GetLightProbeProxyVolumeManager(), nullptr) << "destroyed by the class clean-up";
    EXPECT_EQ(EngineCallbacks::Get().lightProbesChanged.GetCount(), 0);
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    m_Settings = NewSettings();
}
