// Which opaque objects the motion-vector pass draws, with which pass and per-draw values.
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/RenderLoops/MotionVectorItems.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "TestSupport/ProgramDevice.h"
#include "TestSupport/ProgramPasses.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The fixture builds a small scene by hand. Each AddObject call appends one node and one opaque
// object that points at it, and Build runs BuildMotionVectorItems over both arrays with the
// fixture's motion material and matrices. The test bodies then read the resulting items. SetUp
// replaces the graphics device and edits the graphics caps, so TearDown has to put both back
// before the engine stops.
class MotionVectorItemsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Device = std::make_unique<ProgramDevice>(kGfxRendererOpenGLES3x);
        // The service is given the raw device pointer, so it is created after the device and reset
        // before it in TearDown.
        m_Service =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        // The copy has to be taken before the two assignments below, since TearDown restores the
        // caps from it.
        m_SavedCaps = std::make_unique<GraphicsCaps>(caps);
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        // The error shader supplies the default runtime shader set on the next line, so TearDown
        // destroys that default before it deletes this object.
        m_Error = MakeShader("Internal-ErrorShader", {nullptr});
        SetDefaultRuntimeShader(m_Error->GetRuntimeShader());
        // The motion pass is second in the list and so has index 1. The built-in motion material
        // below uses pass 1 too, so an item's passIndex alone cannot tell the two apart; its
        // materialData can.
        m_OwnMotion = MakeShader("OwnMotion", {"ForwardBase", "MotionVectors"});
        m_Plain = MakeShader("Plain", {"ForwardBase"});
        m_OwnMaterial = SK_NEW(SharedMaterialData, kMemMaterial)();
        m_OwnMaterial->shader = m_OwnMotion;
        // The address of an int stands in for the built-in material's data. It serves as a unique
        // pointer to compare with and must not be read through as a SharedMaterialData.
        m_MotionMaterial.materialData = reinterpret_cast<const SharedMaterialData*>(&m_MotionTag);
        m_MotionMaterial.passIndex = 1;
        // The two matrices move along different axes, z by 1 (element 14) and y by 2 (element 13),
        // so swapping them would show in the items.
        m_PreviousVP.SetTranslate(Vector3f(0, 0, 1));
        m_NonJitteredVP.SetTranslate(Vector3f(0, 2, 0));
    }
    void TearDown() override
    {
        // The material refers to m_OwnMotion, so it is released before that shader is deleted.
        ThreadSharedObject::Release(m_OwnMaterial, kMemMaterial);
        Object::DeleteObjectInternal(m_OwnMotion);
        Object::DeleteObjectInternal(m_Plain);
        Shader::DestroyDefaultRuntimeShader();
        Object::DeleteObjectInternal(m_Error);
        GetGraphicsCaps() = *m_SavedCaps;
        m_Service.reset();
        m_Device.reset();
        StopTestEngine();
    }
    // One subshader receives one pass per light mode, in the order of the list, so a mode's
    // position in the list is its pass index.
    static Shader* MakeShader(const char* name, std::initializer_list<const char*> lightModes)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetName(name);
        shader->GetParsedForm().m_Name = name;
        SerializedSubShader& sub = shader->GetParsedForm().m_SubShaders.emplace_back();
        for (const char* mode : lightModes)
            sub.m_Passes.push_back(SupportedProgramPass(mode));
        // The passes must be in the parsed form by now, because the runtime shader is requested
        // right after this.
        shader->MarkForRebuild();
        shader->EnsureRuntimeShader();
        return shader;
    }
    // A node with the mode, the flags and a world matrix moved by `moved` along x.
    void AddObject(uint32_t mode, bool lastPosition, float moved, const Shader* shader)
    {
        RenderNode& node = m_Nodes.emplace_back();
        node.rendererFlags =
            (mode << kMotionVectorModeShift) | (lastPosition ? kRenderNodeLastPositionDataBit : 0u);
        node.previousWorldMatrix.SetTranslate(Vector3f(3, 0, 0));
        node.worldMatrix.SetTranslate(Vector3f(3 + moved, 0, 0));
        // All nodes point at the same m_NodeMaterial, so a change to it reaches the nodes already
        // added as well as later ones.
        node.materials = &m_NodeMaterial;
        node.materialCount = 1;
        RenderObjectData& object = m_Opaque.emplace_back();
        // Each call adds one node and one object, so an object's index here equals its node's.
        object.nodeIndex = int32_t(m_Nodes.size() - 1);
        object.shader = shader;
    }
    dynamic_array<MotionVectorItem> Build()
    {
        dynamic_array<MotionVectorItem> items;
        BuildMotionVectorItems(m_Nodes.data(), m_Opaque, m_MotionMaterial, m_PreviousVP, m_NonJitteredVP,
                               items);
        return items;
    }

    std::unique_ptr<ProgramDevice> m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    Shader* m_Error = nullptr;
    Shader* m_OwnMotion = nullptr;
    Shader* m_Plain = nullptr;
    SharedMaterialData* m_OwnMaterial = nullptr;
    RenderNodeMaterial m_NodeMaterial;
    int m_MotionTag = 0;
    MotionVectorMaterialPass m_MotionMaterial;
    Matrix4x4f m_PreviousVP;
    Matrix4x4f m_NonJitteredVP;
    std::vector<RenderNode> m_Nodes;
    dynamic_array<RenderObjectData> m_Opaque{kMemTempAlloc};
};

TEST(MotionVectorCamera, OnlyDepthWithMotionVectorsRunsThePass)
{
    // Bits 1 and 4 must both be set: 5 is 1 + 4, and 7 adds a bit that does not matter, while 6 is
    // 4 + 2 and lacks bit 1.
    EXPECT_FALSE(CameraWantsMotionVectors(0));
    EXPECT_FALSE(CameraWantsMotionVectors(4)) << "motion vectors without depth";
    EXPECT_FALSE(CameraWantsMotionVectors(1));
    EXPECT_FALSE(CameraWantsMotionVectors(6));
    EXPECT_TRUE(CameraWantsMotionVectors(5));
    EXPECT_TRUE(CameraWantsMotionVectors(7));
}

TEST(MotionVectorCamera, ChunksHoldAtLeast128Items)
{
    // The expected sizes fit count / jobs + 1, raised to at least 128: 1000 / 4 + 1 = 251, but 300
    // / 4 + 1 = 76 becomes 128. Zero jobs must not cause a division by zero.
    EXPECT_EQ(GetMotionVectorChunkSize(10, 0), 128);
    EXPECT_EQ(GetMotionVectorChunkSize(1000, 1), 1001);
    EXPECT_EQ(GetMotionVectorChunkSize(1000, 4), 251);
    EXPECT_EQ(GetMotionVectorChunkSize(300, 4), 128);
}

// Mode 0 never draws; an unmoved object (within 1e-5) draws only with mode 2 or last-position
// data; a moved one draws in mode 1.
TEST_F(MotionVectorItemsTest, WhichObjectsGetAnItem)
{
    AddObject(kMotionVectorModeCameraOnly, true, 5.0f, m_Plain);      // 0: never
    // Near 3 a float still resolves steps of about 2.4e-7, so the matrices really differ, by about
    // 5e-6, and the tolerance is what rejects this object.
    AddObject(kMotionVectorModePerObject, false, 0.000005f, m_Plain); // 1: static within 1e-5
    AddObject(kMotionVectorModeForceNoMotion, false, 0.0f, m_Plain);  // 2: forced
    AddObject(kMotionVectorModePerObject, true, 0.0f, m_Plain);       // 3: skinned, unmoved
    // An object without a shader still gets an item, drawn with the built-in material.
    AddObject(kMotionVectorModePerObject, false, 0.001f, nullptr);    // 4: moved
    const dynamic_array<MotionVectorItem> items = Build();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].objectIndex, 2);
    EXPECT_EQ(items[1].objectIndex, 3);
    EXPECT_EQ(items[2].objectIndex, 4);
    for (const MotionVectorItem& item : items)
    {
        EXPECT_EQ(item.materialData, m_MotionMaterial.materialData) << "the built-in motion material";
        EXPECT_EQ(item.passIndex, 1);
        EXPECT_EQ(item.previousViewProjection[14], 1.0f);
        EXPECT_EQ(item.nonJitteredViewProjection[13], 2.0f);
        // This is the previous position; the moved object's current x is 3.001.
        EXPECT_EQ(item.previousWorld[12], 3.0f);
    }

    const MotionVectorDrawValues forced = GetMotionVectorDrawValues(m_Nodes[2], false);
    EXPECT_EQ(forced.forceNoMotion, 1.0f);
    EXPECT_EQ(forced.hasLastPositionData, 0.0f);
    EXPECT_EQ(forced.depthBias, -0.001f);
    EXPECT_EQ(forced.worldTransformW, 1.0f);
    // The second argument shows up in the sign of worldTransformW, while hasLastPositionData comes
    // from the bit set on node 3.
    const MotionVectorDrawValues skinned = GetMotionVectorDrawValues(m_Nodes[3], true);
    EXPECT_EQ(skinned.forceNoMotion, 0.0f);
    EXPECT_EQ(skinned.hasLastPositionData, 1.0f);
    EXPECT_EQ(skinned.worldTransformW, -1.0f);
}

// Mode 1 with no movement and no last-position data gives no item for m_Plain above; here the
// shader's own motion pass is what earns one.
TEST_F(MotionVectorItemsTest, AnObjectsOwnMotionPassDrawsItEvenUnmoved)
{
    const Shadrix::Pass* pass = nullptr;
    ASSERT_EQ(FindMotionVectorPass(*m_OwnMotion, &pass), 1);
    ASSERT_NE(pass, nullptr);
    // The pass pointer still holds the earlier result, so this also checks that a failed search
    // clears it.
    EXPECT_EQ(FindMotionVectorPass(*m_Plain, &pass), -1);
    EXPECT_EQ(pass, nullptr);

    m_NodeMaterial.sharedMaterial = m_OwnMaterial;
    AddObject(kMotionVectorModePerObject, false, 0.0f, m_OwnMotion);
    const dynamic_array<MotionVectorItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    // The material comes from the node and the shader from the object.
    EXPECT_EQ(items[0].materialData, m_OwnMaterial);
    EXPECT_EQ(items[0].shader, m_OwnMotion);
    EXPECT_EQ(items[0].passIndex, 1);
}
} // namespace
