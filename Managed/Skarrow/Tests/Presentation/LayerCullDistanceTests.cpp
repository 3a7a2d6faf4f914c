// The camera's culled layer (LayerCullDistance.decl): the table keeps the last distance for the
// culled layer and 0 for every other, a project without that layer logs and leaves the table and
// the camera alone, and through the real OpenGL ES device only the far object of the culled layer
// disappears (golden within 1 per channel).
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Managers/TagManager.h"
#include "Skarrow/LayerCullDistance.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace layer_cull_distance_tests
{
constexpr int32_t kSceneryLayer = 18;

class LayerCullDistances : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        MakeCullCamera();
    }
    void MakeCullCamera()
    {
        m_Holder = CreateGameObject("Cull Camera", "Transform", "Camera", nullptr);
        m_Camera = m_Holder->QueryComponent<Camera>();
        EngineString error;
        m_Cull = reinterpret_cast<Skarrow_LayerCullDistance_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*m_Holder, GameClass("LayerCullDistance"), &error)));
        ASSERT_TRUE(error.empty()) << error.c_str();
        ASSERT_NE(m_Cull, nullptr);
    }
    void TearDown() override
    {
        if (m_LayersRemoved)
        {
            TagManager& tags = GetTagManager();
            tags.ResetToBuiltins();
            for (const GameLayer& layer : kGameLayers)
                tags.AddLayerName(uint32_t(layer.number), layer.name);
            uint32_t tag = TagManager::kFirstUserTag;
            for (const char* name : kGameTags)
                tags.AddTag(tag++, name);
        }
        SkarrowEngineTest::TearDown();
    }
    std::vector<float> CameraTable() const
    {
        const float* table = m_Camera->GetLayerCullDistances();
        return std::vector<float>(table, table + 32);
    }
    std::vector<float> OwnTable() const
    {
        std::vector<float> table;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(m_Cull->distances); ++i)
            table.push_back(qorv::codegen::ArrayElement<float>(m_Cull->distances, i));
        return table;
    }

    GameObject* m_Holder = nullptr;
    Camera* m_Camera = nullptr;
    Skarrow_LayerCullDistance_t* m_Cull = nullptr;
    bool m_LayersRemoved = false;
};

// Before start (before the camera is fetched) and after it, each call replaces the culled layer's distance
// and hands the whole table over; every other layer stays at 0.
TEST_F(LayerCullDistances, TheLastDistanceHoldsForTheLayerAndOthersStayZero)
{
    ASSERT_EQ(OwnTable(), std::vector<float>(32, 0.0f));
    Skarrow_LayerCullDistance_SetDistance(m_Cull, 40.0f, nullptr);
    RunFrames(1);
    Skarrow_LayerCullDistance_SetDistance(m_Cull, 25.0f, nullptr);
    std::vector<float> expected(32, 0.0f);
    expected[kSceneryLayer] = 25.0f;
    EXPECT_EQ(OwnTable(), expected);
    EXPECT_EQ(CameraTable(), expected);
}

// Without a layer of that name the call is logged and the table and the camera keep their values.
TEST_F(LayerCullDistances, AnUnknownLayerIsLoggedAndChangesNothing)
{
    Skarrow_LayerCullDistance_SetDistance(m_Cull, 30.0f, nullptr);
    GetTagManager().ResetToBuiltins();
    m_LayersRemoved = true;
    LogCapture log;
    Skarrow_LayerCullDistance_SetDistance(m_Cull, 5.0f, nullptr);
    EXPECT_TRUE(log.Contains("LayerCullDistance: no layer named Scenery"));
    std::vector<float> expected(32, 0.0f);
    expected[kSceneryLayer] = 30.0f;
    EXPECT_EQ(OwnTable(), expected);
    EXPECT_EQ(CameraTable(), expected);
}

// An object without a camera is logged and keeps its table.
TEST_F(LayerCullDistances, AnObjectWithoutACameraIsLogged)
{
    auto* lone = reinterpret_cast<Skarrow_LayerCullDistance_t*>(NewObjectWith("No Camera", GameClass("LayerCullDistance")));
    ASSERT_NE(lone, nullptr);
    LogCapture log;
    Skarrow_LayerCullDistance_SetDistance(lone, 5.0f, nullptr);
    EXPECT_TRUE(log.Contains("LayerCullDistance: no camera on the object"));
    EXPECT_EQ(qorv::codegen::ArrayElement<float>(lone->distances, kSceneryLayer), 0.0f);
}

// Two near and two far cubes, one of each on the culled layer: with a distance between them only
// the far cube of the culled layer is gone.
TEST_F(LayerCullDistances, OnlyTheFarObjectOfTheCulledLayerIsDropped)
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
    MakeCullCamera();
    Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(shader, nullptr);
    Mesh* cube = MakeCubeMesh();
    ASSERT_NE(cube, nullptr);
    Material* plain = SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.2f, 0.7f, 0.3f, 1));
    Material* scenery = SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.85f, 0.2f, 0.15f, 1));
    struct Placed
    {
        Vector3f position;
        bool culledLayer;
    };
    for (const Placed& placed : {Placed{Vector3f(-1.5f, 0.8f, 6), false}, Placed{Vector3f(1.5f, 0.8f, 6), true},
                                 Placed{Vector3f(-3, -1.5f, 18), false}, Placed{Vector3f(3, -1.5f, 18), true}})
    {
        GameObject* object = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        SetPosition(*object->GetTransform(), placed.position);
        SkarrowUIFrames::PaintRenderer(*object, placed.culledLayer ? scenery : plain);
        if (placed.culledLayer)
            object->SetLayer(kSceneryLayer);
    }
    m_Camera->SetFieldOfView(40.0f);
    m_Camera->SetNear(0.5f);
    m_Camera->SetFar(100.0f);
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));
    Skarrow_LayerCullDistance_SetDistance(m_Cull, 12.0f, nullptr);
    Image frame(96, 64, kTexFormatRGBA32);
    SkarrowUIFrames::RenderCameraFrame(*m_Camera, frame, 96, 64);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("LayerCullDistanceGLES.png")), 0);
}
} // namespace layer_cull_distance_tests
