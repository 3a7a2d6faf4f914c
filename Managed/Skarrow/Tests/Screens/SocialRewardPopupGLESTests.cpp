// The social reward popup's picture through the OpenGL ES device (Managed/Skarrow/Screens/
// SocialRewardPopup.decl) in its layout for the first reward step claimed without the character
// reward: the window, three framed reward slots with their amounts and, in each, a code-built
// test model made under the UI manager's model container and placed over the slot through the
// screen controller's UI and model cameras at the end of the frame; the popup at half size.
// Compared with a golden image within 1 per channel; SKARROW_WRITE_GOLDEN_IMAGES=1 writes it.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/CodeBuiltModels.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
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
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/RewardSlot.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRewardPopup.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"

namespace SocialRewardPopupGLESTesting
{
// One UI unit is one pixel here. OffCamera derives its view from the height, 160 * 0.5 = 80 units
// to each side of the middle, so a change to this size moves the points the popup converts as well
// as the picture's edges.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

// The fixture changes state that outlives a test, namely the reward claims and a static setting of
// the sign-in prompt. SetUp therefore saves both before writing them, and TearDown puts them back
// before the scene goes down.
class SocialRewardPopupGLES : public SkarrowScreenGLESTest
{
protected:
    SocialRewardPopupGLES() : SkarrowScreenGLESTest(950.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base class stops the set-up, nothing below has been saved or made, and TearDown
        // makes the same check before it restores anything.
        if (SetUpStopped())
            return;
        // Made before the claims are read and released last in TearDown, so the scope encloses
        // every change to them and the base class's own teardown.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "SocialRewardPicture",
                                                   "The reward popup picture's texts.\n[1149] Connect\n"
                                                   "[1151] Rewards\n[1158] Log in\n");
        m_Claims = SkarrowSignInGrants::Read();
        // Together with the item reward switched off below, these claims make the popup choose
        // layout 2, which the test asserts before it draws.
        SkarrowSignInGrants::Set(true, false, false);
        auto* config = Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"));
        m_CharacterReward = config->ItemRewardEnabled;
        config->ItemRewardEnabled = false;
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Font = MakeDynamicFont();
    }
    void TearDown() override
    {
        // After a stopped set-up m_Claims and m_CharacterReward still hold their initial values,
        // and writing those back would overwrite the real state. The resets below need no such
        // check, since resetting an empty unique_ptr does nothing.
        if (!SetUpStopped())
        {
            SkarrowSignInGrants::Restore(m_Claims);
            Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"))->ItemRewardEnabled = m_CharacterReward;
            Skarrow_SocialManager_Discard(nullptr);
        }
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // A camera as the picture's camera sees the UI (orthographic, 80 units up from its middle) at
    // the depth z, switched off: the popup only converts points through it.
    static VexelEngine_Camera_t* OffCamera(const char* name, float z)
    {
        GameObject* holder = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 0, z));
        Camera& camera = *holder->QueryComponent<Camera>();
        camera.SetOrthographic(true);
        // The orthographic size is half the visible height, so the camera covers y from -80 to 80
        // around its position.
        camera.SetOrthographicSize(kFrameHeight * 0.5f);
        camera.SetNear(0.3f);
        camera.SetFar(100.0f);
        camera.SetEnabled(false);
        return reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(&camera));
    }
    Skarrow_UIWidget_t* Plain(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UIWidget_t>(Make(name, parent), GameClass("UIWidget"));
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
    SkarrowSignInGrants::Flags m_Claims;
    bool m_CharacterReward = false;
};

TEST_F(SocialRewardPopupGLES, LayoutBWithThreeSlotsAndTheirModels)
{
    Shader* unlit = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit) << "the player data has no unlit texture shader";
    auto* controller = AddScript<Skarrow_ScreenController_t>(Make("Controller"), GameClass("ScreenController"));
    VexelEngine_Camera_t* uiCamera = OffCamera("UI Camera", -10.0f);
    // The array takes its element class from the UI camera's managed object, so that camera has to
    // exist first. Twelve elements keep both indices used below, 9 for the UI camera and 5 for the
    // model camera, in range.
    controller->cameras = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(uiCamera)->klass, 12);
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 9) = uiCamera;
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 5) = OffCamera("Model Camera", 10.0f);
    GameObject* managerObject = Make("UIManager");
    auto* manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
    manager->modelContainer = M(Make("Models", managerObject));

    SkarrowCodeBuiltModels::ModelMaker models;
    models.cube = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(SkarrowCodeBuiltModels::ModelMaker::NewCubeMesh())));
    GameObject* templates = Make("Templates");
    // The inactive parent keeps the template itself out of the picture. The model's own active
    // flag is left alone, so a copy placed under the manager's active container is active in the
    // hierarchy, as the check near the end expects.
    templates->SetActive(false);
    GameObject* model = models.Prefab("TestModel", SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.3f, 0.45f, 0.95f, 1)),
                                      SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.95f, 0.9f, 0.35f, 1)));
    SetParent(*model->GetTransform(), templates->GetTransform(), kSetParentKeepLocal);

    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("SocialRewardPopup", root);
    // At half size the title's y of 140 lands at 70, inside the 80 units above the middle; at full
    // size it would lie outside the frame.
    SetLocalScale(*go->GetTransform(), Vector3f(0.5f, 0.5f, 1.0f));
    // The popup stays inactive while its fields are filled in, so its activation callbacks first
    // run with every widget, label and slot in place.
    go->SetActive(false);
    auto* popup = AddScript<Skarrow_SocialRewardPopup_t>(go, GameClass("SocialRewardPopup"));
    // The window and the slot frames are plain widgets: the UI draws over the models, which
    // show through where no sprite covers them.
    popup->window = Plain(go, "Window");
    popup->innerWindow = Plain(go, "InnerWindow");
    popup->titleLabel = AddLabel(go, "Title", m_Font, 0, 140, 200, 6);
    popup->subtitleLabel = AddLabel(go, "Subtitle", m_Font, 0, 114, 200, 6);
    GameObject* connect = Make("Connect", go);
    SetLocalPosition(*connect->GetTransform(), Vector3f(0, -90, 0));
    popup->connectObjectA = M(connect);
    AddSprite(connect, "Button", "PowerupRowBack", 0, 0, 160, 40, 3);
    popup->connectLabel = AddLabel(connect, "Label", m_Font, 0, 0, 120, 6);
    // All four slots are wired although this layout shows three, and they share one model prefab.
    // The slot objects are already in the array at this point, before the popup is activated.
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* slot = qorv::codegen::ArrayElement<Skarrow_RewardSlot_t*>(popup->slots, i);
        GameObject* slotObject = Make(("Slot" + std::to_string(i)).c_str(), go);
        slot->root = AddScript<Skarrow_UIAnchor_t>(slotObject, GameClass("UIAnchor"));
        slot->root->container = SkarrowUI::GameObjectOf(popup->window);
        slot->root->side = 8;
        slot->frame = Plain(slotObject, "Frame");
        slot->innerFrame = Plain(slotObject, "Inner");
        AddSprite(slotObject, "Corner", "Odd", -30, 40, 10, 10, 4);
        // An empty array, not a null one: the slot has no glow widgets, but the field still refers
        // to a valid array.
        slot->glowWidgets = qorv::codegen::NewArray(GameClass("UIWidget"), 0);
        slot->amountLabel = AddLabel(slotObject, "Amount", m_Font, 0, -40, 80, 6);
        slot->modelPrefab = M(model);
    }
    go->SetActive(true);
    Step(0.05);
    // Show is called through its virtual slot, directly on the popup, so the controller only
    // supplies the cameras and its request queue plays no part.
    qorv::codegen::CallVirtual<void>(popup, Skarrow_UIScreen_Show_Slot);
    // Stops here if another layout was chosen, because the image comparison would then fail
    // without telling why.
    ASSERT_EQ(popup->layout, 2);
    Step(0.05);
    // The models are placed in end-of-frame work, which the test runs explicitly between steps.
    // The last step follows the final placement, so the capture sees the models where that
    // placement left them.
    RunEndOfFrameCalls(false);
    Step(0.05, 2);
    RunEndOfFrameCalls(false);
    Step(0.05);
    // Checks the three shown slots before the capture, so a model that was never made or is
    // inactive is reported by its slot index and not just as differing pixels. The fourth slot is
    // left unchecked.
    for (int32_t i = 0; i < 3; ++i)
    {
        VexelEngine_GameObject_t* made = qorv::codegen::ArrayElement<Skarrow_RewardSlot_t*>(popup->slots, i)->model;
        ASSERT_TRUE(SkarrowUI::Alive(made)) << i;
        EXPECT_TRUE(VexelEngine_GameObject_get_activeInHierarchy_Wrapper(made, nullptr)) << i;
    }
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("SocialRewardPopupGLES.png")), 0);
}
} // namespace SocialRewardPopupGLESTesting
