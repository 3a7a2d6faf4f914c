/*
 * Checks how GatherShadowCasters turns a queue of renderer nodes into casters, drawable parts and
 * caster bounds, without running any culling. The fixture builds shaders, materials, a light and a
 * ShadowMapJobHeader, and AddNode pushes nodes straight into the header's queue. Gathering then
 * reads that queue and writes its results into the same header, where a caster names its node by
 * index and its parts by a half-open range. The last test also calls FindShadowCasterSubShader
 * directly to check how the sub-shader is chosen.
 */
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <vector>
#include "Runtime/Camera/Light.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/RenderLoops/ShadowCascadeJob.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/ProgramPasses.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Shaders come from Object::Produce, so the smart pointer hands them back through the object
// system instead of using a plain delete.
struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// Shaders with and without a shadow-caster pass, materials of them, and a header for a light
// whose node queue the tests fill by hand (as the caster queue's preparation leaves it).
class ShadowCasterGatheringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The engine has to run before any object is produced, so it starts first here and stops
        // last in TearDown.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        // This is a full copy, not a reference, so TearDown can write the old values back after
        // the changes below.
        m_SavedCaps = std::make_unique<GraphicsCaps>(caps);
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        // The list holds one null entry, so the error shader gets one pass with a null light mode
        // rather than no pass at all.
        m_Error = MakeShader("Internal-ErrorShader", {nullptr});
        SetDefaultRuntimeShader(m_Error->GetRuntimeShader());
        m_CasterShader = MakeShader("Caster", {"ForwardBase", "ShadowCaster"});
        m_PlainShader = MakeShader("Plain", {"ForwardBase"});
        ASSERT_NE(m_CasterShader->GetRuntimeShader(), nullptr);
        int32_t pass = 0;
        // The tests rely on this difference between the two shaders. A fatal failure in SetUp
        // makes gtest skip the test body, so a broken shader build is not mistaken for a gathering
        // error.
        ASSERT_NE(m_CasterShader->GetShadowCasterPass(0, pass), nullptr);
        ASSERT_EQ(m_PlainShader->GetShadowCasterPass(0, pass), nullptr);
        m_Caster = MakeMaterial(m_CasterShader.get());
        m_Plain = MakeMaterial(m_PlainShader.get());
        m_NoShader = MakeMaterial(nullptr);

        m_Light = SK_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        m_Light->m_Type = kLightDirectional;
        ShadowCullData cd;
        // There is no view matrix, so the camera sits at the origin and looks down -z: a node at z
        // = -5 is in view and one at z = 50 is behind it.
        cd.worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        CalculateProjectionPlanes(cd.worldToClip, cd.cameraPlanes);
        m_Header = CreateShadowMapJobHeader(cd, m_Light, nullptr);
        // The light's type is set before this call because the first gathering in the bounds test
        // expects directional behaviour without setting the header's lightType itself.
        TakeShadowLightValues(*m_Header);
    }
    void TearDown() override
    {
        // The order runs from users to what they use: the header before the light, the materials
        // before their shaders, and the default runtime shader before m_Error, which supplied it.
        ReleaseShadowMapJobHeader(m_Header);
        ThreadSharedObject::Release(m_Light, kMemRenderer);
        for (SharedMaterialData* m : {m_Caster, m_Plain, m_NoShader})
            ThreadSharedObject::Release(m, kMemMaterial);
        m_CasterShader.reset();
        m_PlainShader.reset();
        Shader::DestroyDefaultRuntimeShader();
        m_Error.reset();
        GetGraphicsCaps() = *m_SavedCaps;
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }
    static ShaderPtr MakeShader(const char* name, std::initializer_list<const char*> lightModes)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName(name);
        shader->GetParsedForm().m_Name = name;
        SerializedSubShader& sub = shader->GetParsedForm().m_SubShaders.emplace_back();
        for (const char* mode : lightModes)
            sub.m_Passes.push_back(SupportedProgramPass(mode));
        // The runtime shader is built from the parsed form, so the passes have to be in place
        // before the rebuild is marked and run.
        shader->MarkForRebuild();
        shader->EnsureRuntimeShader();
        return ShaderPtr(shader);
    }
    static SharedMaterialData* MakeMaterial(const Shader* shader)
    {
        SharedMaterialData* material = SK_NEW(SharedMaterialData, kMemMaterial)();
        // A null shader is allowed and gives the shaderless material that gathering has to skip.
        material->shader = shader;
        return material;
    }
    // A renderer node of the queue with the materials in its slots (null: an empty slot).
    void AddNode(const Vector3f& center, std::vector<SharedMaterialData*> materials,
                 uint16_t firstSubMesh = 0, uint16_t subMeshCount = 0)
    {
        std::vector<RenderNodeMaterial>& slots = m_Slots.emplace_back();
        for (SharedMaterialData* m : materials)
        {
            // Each filled slot takes a reference of its own besides the fixture's: {m_Caster,
            // nullptr, m_Caster} adds two.
            if (m != nullptr)
                m->AddRef();
            RenderNodeMaterial slot;
            slot.sharedMaterial = m;
            slots.push_back(slot);
        }
        RenderNode node;
        // The second vector is the half size, so a node at z = -5 spans -5.5 to -4.5. The bounds
        // test counts on these exact values.
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.firstSubMesh = firstSubMesh;
        node.subMeshCount = subMeshCount;
        node.materialCount = int32_t(slots.size());
        // The node keeps a bare pointer to the slots, so it is taken only after the last
        // push_back, which could have moved them.
        node.materials = slots.data();
        m_Header->nodeQueue.GetNodes().push_back(node);
    }

    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    ShaderPtr m_Error, m_CasterShader, m_PlainShader;
    SharedMaterialData* m_Caster = nullptr;
    SharedMaterialData* m_Plain = nullptr;
    SharedMaterialData* m_NoShader = nullptr;
    SharedLightData* m_Light = nullptr;
    ShadowMapJobHeader* m_Header = nullptr;
    // Nodes point into these vectors. A deque does not move its elements when it grows at the end,
    // so earlier nodes stay valid while more are added.
    std::deque<std::vector<RenderNodeMaterial>> m_Slots;
};
} // namespace

// Slot i draws sub-mesh first + i; with a sub-mesh count, slots at or beyond it draw the last one.
// Empty slots, shaderless materials and shaders without a caster pass give no part; a node
// without parts gets no caster entry.
TEST_F(ShadowCasterGatheringTest, PartsFollowTheSlotsAndSkipWhatCannotCast)
{
    // Slots 0 and 2 give sub-meshes 2 + 0 = 2 and 2 + 2 = 4. The empty slot 1 gives no part but
    // still uses up sub-mesh 3.
    AddNode(Vector3f(0, 0, -5), {m_Caster, nullptr, m_Caster}, 2, 0);
    // With two sub-meshes from 1 on, the last is 1 + 2 - 1 = 2, so the slots give 1, 2 and again
    // 2.
    AddNode(Vector3f(0, 0, -6), {m_Caster, m_Caster, m_Caster}, 1, 2);
    AddNode(Vector3f(0, 0, -7), {m_Plain, m_NoShader, nullptr});
    AddNode(Vector3f(0, 0, -8), {m_Plain, m_Caster}, 0, 0);
    GatherShadowCasters(*m_Header);
    ASSERT_EQ(m_Header->casters.size(), 3u);
    const int32_t nodes[] = {0, 1, 3};
    // The ranges follow each other without gaps: a caster's first part is the previous caster's
    // end, even across the skipped node 2.
    const int32_t firsts[] = {0, 2, 5};
    const int32_t ends[] = {2, 5, 6};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(m_Header->casters[c].nodeIndex, nodes[c]);
        EXPECT_EQ(m_Header->casters[c].firstPart, firsts[c]);
        EXPECT_EQ(m_Header->casters[c].endPart, ends[c]);
        EXPECT_EQ(m_Header->casters[c].cascadeMask, 1u);
        // The caster points at the box inside the queue's node, not at a copy, so the pointer
        // holds only while the node array stays in place.
        EXPECT_EQ(m_Header->casters[c].worldBounds, &m_Header->nodeQueue.GetNode(nodes[c]).worldAABB);
    }
    const int32_t subMeshes[] = {2, 4, 1, 2, 2, 1};
    ASSERT_EQ(m_Header->parts.size(), 6u);
    for (int p = 0; p < 6; ++p)
    {
        EXPECT_EQ(m_Header->parts[p].subMeshIndex, subMeshes[p]) << p;
        EXPECT_EQ(m_Header->parts[p].shader, m_CasterShader.get());
        EXPECT_EQ(m_Header->parts[p].material, m_Caster);
        EXPECT_EQ(m_Header->parts[p].subShaderIndex, 0);
    }
}

// A directional light is fitted to the casters inside the camera frustum, and to all of them when
// none is inside; other lights always to all of them.
TEST_F(ShadowCasterGatheringTest, CasterBoundsPreferTheCastersInView)
{
    AddNode(Vector3f(0, 0, -5), {m_Caster});
    AddNode(Vector3f(0, 0, 50), {m_Caster}); // behind the camera
    GatherShadowCasters(*m_Header);
    EXPECT_EQ(m_Header->casterBounds.GetMax().z, -4.5f);
    EXPECT_EQ(m_Header->casterBounds.GetMin().z, -5.5f);

    // The earlier results are cleared by hand so that the next gathering starts from the same
    // empty state as the first.
    m_Header->casters.clear();
    m_Header->parts.clear();
    m_Header->casterBounds.Init();
    m_Header->lightType = kLightSpot;
    GatherShadowCasters(*m_Header);
    EXPECT_EQ(m_Header->casterBounds.GetMax().z, 50.5f);
    EXPECT_EQ(m_Header->casterBounds.GetMin().z, -5.5f);

    m_Header->casters.clear();
    m_Header->parts.clear();
    m_Header->casterBounds.Init();
    m_Header->lightType = kLightDirectional;
    // Node 0 moves behind the camera too. Its box now spans 59.5 to 60.5 and node 1's spans 49.5
    // to 50.5, so the fallback to all casters gives 49.5 to 60.5.
    m_Header->nodeQueue.GetNodes()[0].worldAABB = AABB(Vector3f(0, 0, 60), Vector3f(0.5f, 0.5f, 0.5f));
    GatherShadowCasters(*m_Header);
    EXPECT_EQ(m_Header->casters.size(), 2u);
    EXPECT_EQ(m_Header->casterBounds.GetMin().z, 49.5f) << "all casters outside the view: all of them";
    EXPECT_EQ(m_Header->casterBounds.GetMax().z, 60.5f);
}

// With a replacement shader and no tag, every material draws with the replacement's first
// sub-shader, so materials whose own shader has no caster pass cast through it.
TEST_F(ShadowCasterGatheringTest, AReplacementShaderDrawsEveryCaster)
{
    m_Header->cullData.replacementShader = m_CasterShader.get();
    m_Header->cullData.replacementTag = -1;
    AddNode(Vector3f(0, 0, -5), {m_Plain});
    GatherShadowCasters(*m_Header);
    ASSERT_EQ(m_Header->parts.size(), 1u);
    EXPECT_EQ(m_Header->parts[0].shader, m_CasterShader.get());
    // Only the shader is replaced; the part keeps the renderer's own material.
    EXPECT_EQ(m_Header->parts[0].material, m_Plain);
    // The choice of a sub-shader does not look for a caster pass: the plain shader has none and
    // still gets 0. Gathering is what drops such a material.
    EXPECT_EQ(FindShadowCasterSubShader(*m_PlainShader, nullptr, -1, *m_Plain), 0) << "the active one";
    EXPECT_EQ(FindShadowCasterSubShader(*m_PlainShader, m_CasterShader.get(),
                                        ShaderTagID::Create("RenderType").id, *m_Plain),
              -1)
        << "no value of the tag anywhere";
}
