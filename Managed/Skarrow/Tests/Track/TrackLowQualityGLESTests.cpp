// The low-quality profile drawn through the OpenGL ES device: on a low device with the stored
// low-quality switch applied, a piece without a low model shows the theme's cheaper material, a
// piece with one shows its low model, and a gated piece is gone; checked against a golden image.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LowQualityMode.h"
#include "Skarrow/PerformanceGate.h"
#include "Skarrow/PerformanceLevelModelInfo.h"
#include "Skarrow/PerformanceModel.h"
#include "Skarrow/PerformanceModelSwitcher.h"
#include "Skarrow/PerformanceVariant.h"
#include "Skarrow/QualitySettingsManager.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Texture.h"

namespace SkarrowTrackLowQualityGLESTests
{
constexpr int32_t kLowFrameWidth = 192;
constexpr int32_t kLowFrameHeight = 128;

class TrackLowQualityGLES : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        m_Shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Shader, nullptr) << "the player data has no unlit texture shader";
        m_Levels = GetQualitySettings().GetLevels();
        m_Level = GetQualitySettings().GetCurrentIndex();
        m_Prepared = true;
    }
    void TearDown() override
    {
        if (m_Prepared)
        {
            GetQualitySettings().SetLevels(m_Levels);
            GetQualitySettings().SetStoredIndex(m_Level);
            // The level's texture settings apply again, so later tests draw at full texture quality.
            GetQualitySettings().ApplySettings(-1, false);
            PlayerPrefs::DeleteKey("LowQualityMode");
            PlayerPrefs::DeleteKey(QualitySettings::kPreferenceKey);
            Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
            SetIsWorldPlaying(true);
        }
        SkarrowEngineTest::TearDown();
    }

    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    template <class T> T* Add(GameObject& object, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(object, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << className << ": " << error.c_str();
        return added != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added)) : nullptr;
    }

    static VexelEngine_Mesh_t* NewCube()
    {
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvClass* vectorClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3");
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 8);
        QorvArray* triangles =
            qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 36);
        for (int i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(vertices, i) =
                Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const int faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (int i = 0; i < 36; ++i)
            qorv::codegen::ArrayElement<int32_t>(triangles, i) = faces[i];
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, triangles, 0, nullptr);
        return mesh;
    }

    Material* Coloured(const char* name, const ColorRGBAf& colour)
    {
        Material* material = SkarrowUIFrames::ColouredMaterial(m_Shader, colour);
        material->SetName(name);
        return material;
    }

    // An inactive cube piece at the place with the material (woken by the caller).
    GameObject* Piece(const char* name, const Vector3f& place, const Vector3f& size, Material* material,
                      VexelEngine_Mesh_t* mesh)
    {
        GameObject* piece = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        piece->SetActive(false);
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(ManagedOf<VexelEngine_MeshFilter_t>(piece->QueryComponent<MeshFilter>()),
                                                      mesh, nullptr);
        MeshRenderer* renderer = piece->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(material), 0);
        SetLocalPosition(*piece->GetTransform(), place);
        SetLocalScale(*piece->GetTransform(), size);
        return piece;
    }

    void Draw(Image& frame)
    {
        GameObject* holder = CreateGameObject("Game camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 40, -60));
        SetLocalRotation(*holder->GetTransform(), EulerToQuaternion(Vector3f(0.45f, 0.0f, 0.0f)));
        camera.SetFieldOfView(60.0f);
        camera.SetNear(1.0f);
        camera.SetFar(500.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.55f, 0.75f, 0.95f, 1.0f));
        SkarrowUIFrames::RenderCameraFrame(camera, frame, kLowFrameWidth, kLowFrameHeight);
    }

    Shader* m_Shader = nullptr;
    dynamic_array<QualitySetting> m_Levels{kMemDynamicArray};
    int32_t m_Level = 0;
    bool m_Prepared = false;
};

TEST_F(TrackLowQualityGLES, TheLowQualityProfileShowsCheaperPiecesAndDropsGatedOnes)
{
    // The stored switch applied outside play selects the low level.
    dynamic_array<QualitySetting> levels(kMemDynamicArray);
    for (const char* name : {"Fastest", "Good"})
    {
        QualitySetting level = QualitySetting::Builtin(std::string(name) == "Fastest" ? QualitySetting::kFastest
                                                                                       : QualitySetting::kGood);
        levels.push_back(level);
    }
    GetQualitySettings().SetLevels(levels);
    GetQualitySettings().SetCurrentIndex(1, false);
    // The data folder has no manager prefab: the scene holds the manager.
    ASSERT_NE(NewObjectWith("QualitySettingsManager", GameClass("QualitySettingsManager")), nullptr);
    SetIsWorldPlaying(false);
    Skarrow_LowQualityMode_Set(true, nullptr);
    SetIsWorldPlaying(true);
    EXPECT_TRUE(Skarrow_LowQualityMode_Get(nullptr));
    EXPECT_EQ(Skarrow_QualitySettingsManager_GetQualityLevel(nullptr), 0);

    Skarrow_DeviceInfo_OverrideCategory(0, nullptr);
    Material* stone = Coloured("Stone", ColorRGBAf(0.85f, 0.85f, 0.8f, 1));
    Material* stoneLow = Coloured("Stone low", ColorRGBAf(0.55f, 0.35f, 0.2f, 1));
    Material* grass = Coloured("Grass low", ColorRGBAf(0.2f, 0.75f, 0.3f, 1));
    Material* gold = Coloured("Gold", ColorRGBAf(0.95f, 0.8f, 0.2f, 1));
    auto* theme = reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Theme")))),
        nullptr));
    theme->PerformanceVariants = qorv::codegen::NewArray(GameClass("PerformanceVariant"), 1);
    auto* variant = qorv::codegen::New<Skarrow_PerformanceVariant_t>(GameClass("PerformanceVariant"));
    variant->Prefab = ManagedOf<VexelEngine_Object_t>(stone);
    variant->LowVariant = ManagedOf<VexelEngine_Object_t>(stoneLow);
    qorv::codegen::ArrayElement<Skarrow_PerformanceVariant_t*>(theme->PerformanceVariants, 0) = variant;
    auto* manager = reinterpret_cast<Skarrow_ThemeManager_t*>(NewObjectWith("ThemeManager", GameClass("ThemeManager")));
    manager->CurrentTheme = theme;

    VexelEngine_Mesh_t* cube = NewCube();
    // Left: no low model, the theme's low stone. Middle: a low model of its own. Right: gated.
    GameObject* left = Piece("Wall", Vector3f(-20, 5, 30), Vector3f(10, 10, 10), stone, cube);
    Add<Skarrow_PerformanceModelSwitcher_t>(*left, "PerformanceModelSwitcher");
    GameObject* middle = Piece("Hedge", Vector3f(0, 4, 30), Vector3f(12, 8, 8), stone, cube);
    auto* switcher = Add<Skarrow_PerformanceModelSwitcher_t>(*middle, "PerformanceModelSwitcher");
    auto* models = qorv::codegen::New<Skarrow_PerformanceLevelModelInfo_t>(GameClass("PerformanceLevelModelInfo"));
    models->LowPerformance = qorv::codegen::New<Skarrow_PerformanceModel_t>(GameClass("PerformanceModel"));
    models->LowPerformance->Mesh = cube;
    models->LowPerformance->Materials =
        qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Material"), 1);
    qorv::codegen::ArrayElement<VexelEngine_Material_t*>(models->LowPerformance->Materials, 0) =
        ManagedOf<VexelEngine_Material_t>(grass);
    switcher->Models = models;
    GameObject* right = Piece("Statue", Vector3f(20, 8, 30), Vector3f(6, 16, 6), gold, cube);
    Add<Skarrow_PerformanceGate_t>(*right, "PerformanceGate")->MinPerformance = 1;
    for (GameObject* piece : {left, middle, right})
        piece->SetActive(true);
    RunFrames(2);

    Image frame(kLowFrameWidth, kLowFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, std::string(SKARROW_TESTS_DATA) + "/TrackLowQualityGLES.png"), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException), 0u);
}
} // namespace SkarrowTrackLowQualityGLESTests
