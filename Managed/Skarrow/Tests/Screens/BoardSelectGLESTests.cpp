// The board selection screen as it draws through the OpenGL ES device: the code-built screen of
// BoardSelectScreenScene.h whose board models are a sprite of the data builder's synthetic atlas on
// each model's pivot, whose labels use a dynamic font and whose texts are the game's English ones,
// on a clock set by hand; the carousel centred on board 3 with the board labels, the board's name
// and caption and its two upgrade names, compared with a golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/BoardSelectScreenScene.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "VexelEngine/Quaternion.h"
#include "Runtime/Math/Quaternionf.h"
#include "TestSupport/GoldenImage.h"

namespace BoardSelectGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;
constexpr int32_t kShownBoard = 3;

class BoardSelectGLES : public SkarrowScreenGLESTest
{
protected:
    BoardSelectGLES() : SkarrowScreenGLESTest(800.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        SkarrowBoardScreenScene::ForgetSharedState();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_SelectedBoard = Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr);
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, kShownBoard, nullptr);
        GameObject* holder = Make("Templates");
        holder->SetActive(false);
        GameObject* bar = Make("CurrencyBar", holder);
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        Register(SkarrowScreenTexts::kCurrencyBarPath, bar);
    }
    void TearDown() override
    {
        if (m_Screen != nullptr && SkarrowUI::Alive(m_Screen))
            Skarrow_BoardSelectScreen_Hide(m_Screen, nullptr);
        if (m_Profile != nullptr)
            Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, m_SelectedBoard, nullptr);
        SkarrowBoardScreenScene::ForgetSharedState();
        SkarrowScreenGLESTest::TearDown();
    }
    static void Register(const char* path, Object* object)
    {
        std::string lower = path;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(lower.c_str(), PPtr<Object>(object));
    }
    // The English table of the texts the screen shows: every board's name as "Board <id>", board
    // 3's descriptions, the caption and the upgrade names.
    void Capture(const char* golden)
    {
        Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
        EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile(golden)), 0) << golden;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_SelectedBoard = 0;
    Skarrow_BoardSelectScreen_t* m_Screen = nullptr;
};

TEST_F(BoardSelectGLES, TheCarouselCentredOnBoardThreeWithItsLabelsAndUpgrades)
{
    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    SkarrowBoardScreenScene::Builder builder;
    builder.spacing = 64.0f;
    builder.make = [](const char* name, GameObject* parent) { return Make(name, parent); };
    builder.add = [](GameObject* go, const char* klass) -> void* { return AddScript<QorvObject>(go, GameClass(klass)); };
    // Each copy of a prefab is made outside the UI before the screen moves it in: the prefabs carry a
    // panel of their own for their widgets. The model's face turns back by the carousel's resting
    // angles, so that its sprite faces the camera.
    builder.dressModel = [&](GameObject* pivot) {
        GameObject* face = Make("Face", pivot);
        Skarrow_UIPanel_set_depth(AddPlainPanel(face), 1, nullptr);
        const Quaternionf resting = VexelEngine_Quaternion_Euler_VexelEngine_Vector3(Vector3f(53, 183, 360), nullptr);
        SetLocalRotation(*face->GetTransform(), VexelEngine_Quaternion_Inverse(resting, nullptr));
        AddSprite(face, "Board", "Padded", 0, 0, 6, 3, 2);
    };
    builder.dressLabel = [&](GameObject* label, Skarrow_BoardLabel_t* component) {
        Skarrow_UIPanel_set_depth(AddPlainPanel(label), 2, nullptr);
        component->label = AddLabel(label, "Text", font, 0, 0, 64, 4);
        component->offsetY = -30.0f;
    };
    builder.dressScreen = [&](SkarrowBoardScreenScene::Scene& scene) {
        Skarrow_BoardSelectScreen_t* screen = scene.screen;
        // The models sit 50 before the carousel root, which the prefab keeps on the UI camera's plane.
        SetLocalPosition(*scene.carousel->GetTransform(), Vector3f(0, 4, -50));
        SetLocalPosition(*scene.labels->GetTransform(), Vector3f(0, 0, 0));
        screen->nameLabel = AddLabel(scene.screenObject, "Name", font, 0, 62, 200, 4);
        screen->captionLabel = AddLabel(scene.screenObject, "Caption", font, -60, 44, 100, 4);
        screen->descriptionLabel = AddLabel(scene.screenObject, "Description", font, 50, 44, 130, 4);
        screen->secondDescriptionLabel = AddLabel(scene.screenObject, "Second", font, 0, -46, 200, 4);
        auto* upgrades = screen->upgradePanel;
        GameObject* upgradeObject = GameObjectOf(reinterpret_cast<QorvObject*>(upgrades));
        upgrades->firstLabel = AddLabel(upgradeObject, "First", font, -50, -64, 90, 5);
        upgrades->secondLabel = AddLabel(upgradeObject, "Second", font, 50, -64, 90, 5);
        m_Screen = screen;
    };
    SkarrowBoardScreenScene::Scene scene = SkarrowBoardScreenScene::Build(builder, root);
    Step(0.1);
    Skarrow_BoardSelectScreen_Setup(scene.screen, nullptr);
    Skarrow_BoardSelectScreen_Show(scene.screen, nullptr);
    Step(0.1, 10);
    ASSERT_EQ(Skarrow_BoardScreenState_get_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr),
              kShownBoard);
    ASSERT_EQ(Utf8Of(Skarrow_UILabel_get_text(scene.screen->nameLabel, nullptr)), "Board 3");
    Capture("BoardSelectCarouselGLES.png");
}
} // namespace BoardSelectGLESTesting
