// The default reflection from the render settings to the render loop: the probe context's default
// record, its copy in each camera's shared renderer scene, and the per-object reflection values the
// forward loop writes into the device's built-ins.
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbeShaderValues.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Stands for the extent of the default reflection's box, which has no bounds: centre 0 plus this
// extent is still infinite in each axis.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A renderer that blends reflection probes, its world bounds a unit box at (1, 2, 3).
class ProbeLitRenderer : public BaseRenderer
{
public:
    // A non-zero usage is what lets a node pick up probes; the last test shows that usage 0 falls
    // back to the default record.
    ProbeLitRenderer() : BaseRenderer(6) { SetReflectionProbeUsage(1); }
    ~ProbeLitRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    // With no materials the renderer has nothing to draw, which is enough here because the tests
    // read only the node's probe data.
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override { m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)); }
};

// Runs each test on a started test engine with a null device installed as the graphics device
// service, so that values written to the built-ins can be read back. The render settings object is
// created for every test but becomes the current manager only where a test registers it.
class ReflectionProbeValuesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp and skips the test body, but TearDown still runs, so it has to
        // cope with a device and slot that were never made.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        InitBuiltinShaderParams();
        m_Device = std::make_unique<NullRenderDevice>();
        m_DeviceSlot =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The context must stop pointing at this test's settings before the engine stops. The
        // service slot is then reset ahead of the device, since it holds a raw pointer to it.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        m_DeviceSlot.reset();
        m_Device.reset();
        StopTestEngine();
    }
    // The caller destroys the cubemap with DestroyObjectImmediate; the settings refer to it only
    // by instance ID.
    static Cubemap* NewCubemap()
    {
        return static_cast<Cubemap*>(
            Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    Vector4f Builtin(const char* name)
    {
        // Starting at 0 keeps the read below in range when the name is unknown; the failed
        // expectation then reports the name.
        int32_t index = 0;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return m_Device->GetBuiltinParamValues().vectors[index];
    }
    // Returns a reference into the device's own values, so a record kept across a later write
    // would show the new contents. The tests read it at once.
    const BuiltinTextureRecord& BuiltinTexture(const char* name)
    {
        int32_t index = 0;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
        return m_Device->GetBuiltinParamValues().textures[index];
    }
    // A culled frame of one probe-lit renderer.
    struct Frame
    {
        ProbeLitRenderer renderer;
        SceneNode node;
        AABB bounds;
        CullResults results;
        // The node list holds pointers to this object's own bounds and node, so a Frame must stay
        // where it was built. The index lists are allocated from the node lists, hence the order,
        // and then filled by hand with the single visible index 0 in place of a culling pass.
        // Results is declared last and so is destroyed before the members it points to.
        explicit Frame()
        {
            node.renderer = &renderer;
            bounds = renderer.GetWorldAABB();
            results.sceneCullingParameters.nodeLists[kDynamicNodeList] = {&bounds, &node, 1};
            AllocateIndexLists(results.sceneCullingParameters.nodeLists, results.visible);
            results.visible[kDynamicNodeList].indices[0] = 0;
            results.visible[kDynamicNodeList].size = 1;
        }
    };

    std::unique_ptr<NullRenderDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_DeviceSlot;
    RenderSettings* m_Settings = nullptr;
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
    // The context keeps the chosen texture's instance ID, while the blend entries below carry its
    // device texture ID.
    EXPECT_EQ(probes->GetDefaultReflection(), generated->GetInstanceID());
    EXPECT_EQ(probes->GetDefaultIntensity(), 0.5f);
    const ProbeBlendData& fallback = probes->GetData().defaultBlend;
    // Both entries name the same cubemap and the factor is 0, so the default is a complete blend
    // record by itself. The intensity ends up in x of the decode vector: 0.5 gives (0.5, 1, 0, 0).
    EXPECT_EQ(fallback.entries[0].textureID, generated->GetTextureID());
    EXPECT_EQ(fallback.entries[1].textureID, generated->GetTextureID());
    EXPECT_EQ(fallback.entries[0].hdrDecode, Vector4f(0.5f, 1, 0, 0));
    EXPECT_EQ(fallback.blendFactor, 0.0f);

    // Mode 1 switches from the generated skybox cubemap to the custom one. The change is seen only
    // after Apply runs again.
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
    // This test never calls Apply itself: the scene change callback has to find the settings
    // through the manager context, so they are registered before it is invoked.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    EngineCallbacks::Get().activeSceneChanged.Invoke(0, 1);

    // Has to outlive the second frame, because its scene is read again at the end to show that the
    // copy did not change.
    Frame before;
    const SharedRendererScene* scene = before.results.GetOrCreateSharedRendererScene();
    ASSERT_EQ(scene->renderNodes.GetNodeCount(), 1u);
    const RenderNode& node = scene->renderNodes.GetNode(0);
    ProbeBlendData blend;
    // No probe has been added, so the node's blend comes out as the default passed in: the first
    // cubemap, intensity 0.25 and a box without limits.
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
    EXPECT_EQ(scene->reflectionProbes.defaultBlend.entries[0].textureID, first->GetTextureID());
    DestroyObjectImmediate(first);
    DestroyObjectImmediate(second);
}

// Gives every field its own value so that a swapped entry or component shows up. Box corners are
// centre plus and minus extent: (1, 2, 3) with extent 1 gives max (2, 3, 4) and min (0, 1, 2). The
// blend factor travels in w of the first entry's min, and the box projection flag in w of the
// probe position.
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
    // The device still holds the values applied above, so the zeros read below prove that the
    // reset overwrites them.
    ResetReflectionProbes(state, *m_Device);
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMin"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 0);
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube1").values[0], 0);
}

TEST_F(ReflectionProbeValuesTest, ANodesValuesAreWrittenOnlyWhenTheyChange)
{
    ReflectionProbeData data(kMemTempAlloc);
    // Texture 9 marks the default in both entries, which lets the checks below tell it apart from
    // the probe's texture 12.
    data.defaultBlend.entries[0].textureID = data.defaultBlend.entries[1].textureID = 9;
    data.defaultBlend.entries[0].box = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
    RenderNode blending, off;
    blending.rendererFlags = 1u << BaseRenderer::kReflectionProbeUsageShift;
    ReflectionProbeState state;
    ResetReflectionProbes(state, *m_Device);
    // The state was just reset, so the default differs from what it remembers; the values are
    // written and the call returns true.
    EXPECT_TRUE(SetupObjectReflectionProbes(state, *m_Device, data, blending));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 9);
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMax"), Vector4f(kInfinity, kInfinity, kInfinity, 1));
    // Usage 0 takes the default record too: nothing changes.
    EXPECT_FALSE(SetupObjectReflectionProbes(state, *m_Device, data, off));

    // A node lit by a probe changes them.
    data.cubeBoxes.push_back(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    CubeProbeShaderData probe;
    probe.textureID = 12;
    data.cubeShaderData.push_back(probe);
    // The node's bounds, half size 0.5, lie wholly inside the probe's box of half size 1, so the
    // probe is selected.
    blending.probeSelectionBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(SetupObjectReflectionProbes(state, *m_Device, data, blending));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube0").values[0], 12);
    // The probe takes entry 0 with its box min 0 - 1 = -1 and a blend factor of 1 in w, while the
    // default moves to entry 1.
    EXPECT_EQ(Builtin("vexel_SpecCube0_BoxMin"), Vector4f(-1, -1, -1, 1));
    EXPECT_EQ(BuiltinTexture("vexel_SpecCube1").values[0], 9);
    data.Free();
}
