// The model preview popup's picture through the OpenGL ES device (Managed/Skarrow/Screens/
// ModelPreviewPopup.decl): a framed popup with its anchor left of the middle and a code-built model
// made under the UI manager's model container beside the popup's panel and placed over the anchor through the screen
// controller's UI and model cameras at the end of the frame. The golden file is
// Tests/Data/ModelPreviewPopupGLES.png.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/CodeBuiltModels.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ModelPreviewPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowModelPreviewGLESTests
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class ModelPreviewGLES : public SkarrowScreenGLESTest
{
protected:
    ModelPreviewGLES() : SkarrowScreenGLESTest(900.0) {}
    // A camera as the picture's camera sees the UI (orthographic, 80 units up from its middle) at
    // the depth z, switched off: the popup only converts points through it.
    static VexelEngine_Camera_t* OffCamera(const char* name, float z)
    {
        GameObject* holder = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 0, z));
        Camera& camera = *holder->QueryComponent<Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(kFrameHeight * 0.5f);
        camera.SetNear(0.3f);
        camera.SetFar(100.0f);
        camera.SetEnabled(false);
        return reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(&camera));
    }
};

TEST_F(ModelPreviewGLES, ThePopupWithItsModelOverTheAnchor)
{
    Shader* unlit = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit) << "the player data has no unlit texture shader";
    // The UI camera at place 9, where the picture's camera is; the model camera at place 5, 20
    // units further on: the model lies 3 units beyond it, behind the UI's plane.
    auto* controller = AddScript<Skarrow_ScreenController_t>(Make("Controller"), GameClass("ScreenController"));
    VexelEngine_Camera_t* uiCamera = OffCamera("UI Camera", -10.0f);
    controller->cameras = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(uiCamera)->klass, 12);
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 9) = uiCamera;
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 5) = OffCamera("Model Camera", 10.0f);
    GameObject* managerObject = Make("UIManager");
    auto* manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
    GameObject* container = Make("Models", managerObject);
    manager->modelContainer = M(container);

    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("ModelPreviewPopup", root);
    auto* popup = AddScript<Skarrow_ModelPreviewPopup_t>(go, GameClass("ModelPreviewPopup"));
    // The popup's panel on the right; the UI draws over the 3D model, which stands on the left.
    AddSprite(go, "Frame", "Frame", 45.0f, 0.0f, 130, 130, 1);
    popup->anchor = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(go, "Anchor", "Disc", -70.0f, -40.0f, 12, 12, 2));
    AddSprite(go, "Button", "Box", 45.0f, -40.0f, 60, 24, 2);
    // The picture's own pose: a smaller model than the game's default scale.
    popup->modelScale = Vector3f(36.0f, 36.0f, 36.0f);
    SkarrowCodeBuiltModels::ModelMaker models;
    models.cube = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(SkarrowCodeBuiltModels::ModelMaker::NewCubeMesh())));
    GameObject* templates = Make("Templates");
    templates->SetActive(false);
    GameObject* prefab = models.Prefab("Model", SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.3f, 0.45f, 0.95f, 1)),
                                       SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.95f, 0.9f, 0.35f, 1)));
    SetParent(*prefab->GetTransform(), templates->GetTransform(), kSetParentKeepLocal);
    popup->modelPrefab = M(prefab);
    Step(0.05);
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    Step(0.05);
    RunEndOfFrameCalls(false);
    Step(0.05, 2);
    ASSERT_TRUE(SkarrowUI::Alive(popup->model));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("ModelPreviewPopupGLES.png")), 0);
}
} // namespace SkarrowModelPreviewGLESTests
