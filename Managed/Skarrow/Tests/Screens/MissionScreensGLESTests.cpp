// The missions screen's and the pause screen's pictures through the OpenGL ES device
// (MissionsScreen.cpp, PauseScreen.cpp): a fixture profile on the last starter set with its first
// and third missions done, the screens' labels of a dynamic font, their progress bars and check
// marks of the synthetic atlas, the pause screen's streak view of a three-day streak, and its
// completed-word view with its four code-built reward models, which the screen places in 3D through
// the screen controller's UI camera (place 9) and model camera (place 5).
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/CodeBuiltModels.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/MissionsScreen.h"
#include "Skarrow/PauseEffect.h"
#include "Skarrow/PauseScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowMissionScreensGLESTests
{
using TypeMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_MissionTypeInfo_t;
using TypeMapOps = qorv::corlib::DictionaryOps<TypeMap, int32_t, Skarrow_MissionTypeInfo_t>;
// The last starter set (level 29): its first and third missions are done in the fixture.
constexpr int32_t kFixtureSet = 28;
// The pictures' size in pixels.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;
// 2027-01-10 00:00 UTC in ticks: day 10 of the year.
constexpr int64_t kWordDayTicks = 638712864000000000 + 9 * 864000000000;

class MissionScreensGLES : public SkarrowScreenGLESTest
{
protected:
    MissionScreensGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "MissionPictures", Table());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
        Skarrow_MissionManager_SetCurrentSet(missions, kFixtureSet, nullptr);
        for (int32_t slot : {0, 2})
            Skarrow_PlayerProfile_SetMissionProgress(
                m_Profile, slot, Skarrow_MissionManager_GetMissionStatus(missions, slot, nullptr).Target, nullptr);
        m_Font = MakeDynamicFont();
    }
    // The screens' texts and every mission type's four texts.
    static std::string Table()
    {
        std::string table = "The mission pictures' texts.\n[134] Mission level\n[137] Level\n[138] Finish the set\n"
                            "[699] {0:P0} done\n[700] {0:P0} done\n[94] Today's word\n[1037] Word complete\n";
        TypeMap* types = Skarrow_MissionManager_get_Types(nullptr);
        for (int32_t type = 0; type < 100; ++type)
        {
            Skarrow_MissionTypeInfo_t info{};
            if (!TypeMapOps::TryGetValue(types, type, &info))
                continue;
            const std::string kind = " (" + std::to_string(type) + ")";
            if (info.DescriptionText > 0)
                table += "[" + std::to_string(info.DescriptionText) + "] Goal {0}, {1} to go" + kind + "\n";
            if (info.AlternateText > 0)
                table += "[" + std::to_string(info.AlternateText) + "] Goal {0}" + kind + "\n";
            for (int32_t id : {info.CompletedText, info.CompletedTextSingular})
                if (id > 0)
                    table += "[" + std::to_string(id) + "] Done: {0}" + kind + "\n";
        }
        return table;
    }
    void TearDown() override
    {
        m_Texts.reset();
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_PauseScreen_Statics(GameClass("PauseScreen"))->isShowing = false;
        SkarrowScreenGLESTest::TearDown();
        // After the engine stopped: nothing saves the profile any more.
        m_ProfileFiles.reset();
    }
    QorvArray* Labels(GameObject* parent, const char* name, float x, float y, int32_t width)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("UILabel"), 3);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(array, i) =
                AddLabel(parent, (name + std::to_string(i)).c_str(), m_Font, x, y - 24.0f * i, width, 2);
        return array;
    }
    // Three check marks: a toggle whose mark is a sprite shown while it is on.
    QorvArray* Marks(GameObject* parent, float x, float y)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("UIToggle"), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* mark = Make(("Mark" + std::to_string(i)).c_str(), parent);
            auto* toggle = AddScript<Skarrow_UIToggle_t>(mark, GameClass("UIToggle"));
            toggle->instantTween = true;
            AddSprite(mark, "Box", "Frame", x, y - 24.0f * i, 16, 16, 1);
            toggle->activeSprite = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(mark, "Tick", "Disc", x, y - 24.0f * i, 10, 10, 3));
            qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(array, i) = toggle;
        }
        return array;
    }
    // A camera as the picture's camera sees the UI (orthographic, 80 units up from its middle) at
    // the depth z, switched off: the screen only converts points through it.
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
    Skarrow_UIProgressBar_t* Bar(GameObject* parent, float x, float y)
    {
        GameObject* go = Make("Bar", parent);
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(go, GameClass("UIProgressBar"));
        AddSprite(go, "Back", "LevelBack", x, y, 120, 14, 1);
        Skarrow_UIProgressBar_set_foregroundWidget(
            bar, reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(go, "Fill", "LevelFill", x, y, 120, 14, 2)), nullptr);
        return bar;
    }
    void Capture(const char* golden)
    {
        Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
        EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile(golden)), 0) << golden;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    TextRendering::Font* m_Font = nullptr;
    std::unique_ptr<TextTableScope> m_Texts;
    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
};

TEST_F(MissionScreensGLES, TheMissionsScreenOfTheFixtureProfile)
{
    // The screen's own panel: the check marks follow a frame after a drawing on a panel's screen.
    GameObject* go = MakeWithPanel("MissionsScreen");
    auto* screen = AddScript<Skarrow_MissionsScreen_t>(go, GameClass("MissionsScreen"));
    screen->MissionLabels = Labels(go, "Mission", -25.0f, 50.0f, 150);
    screen->NumberLabels = Labels(go, "Number", -112.0f, 50.0f, 12);
    screen->DoneToggles = Marks(go, 60.0f, 50.0f);
    screen->DoneBar = Bar(go, 0.0f, -30.0f);
    screen->DoneLabel = AddLabel(go, "Done", m_Font, 0.0f, -50.0f, 120, 2);
    screen->MissionLevelLabel = AddLabel(go, "MissionLevel", m_Font, -60.0f, 72.0f, 120, 2);
    screen->NextLevelLabel = AddLabel(go, "NextLevel", m_Font, 60.0f, 72.0f, 100, 2);
    screen->LevelTextLabel = AddLabel(go, "LevelText", m_Font, 0.0f, -70.0f, 160, 2);
    Step(0.05);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    Step(0.05, 3);
    EXPECT_NEAR(Skarrow_UIProgressBar_get_value(screen->DoneBar, nullptr), 2.0f / 3.0f, 1e-5f);
    EXPECT_TRUE(Skarrow_UIToggle_get_value(qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(screen->DoneToggles, 2), nullptr));
    Capture("MissionsScreenGLES.png");
}

TEST_F(MissionScreensGLES, ThePauseScreensStreakView)
{
    m_Profile->key2 = qorv::codegen::NewString("SKAR");
    m_Profile->key3 = 3;
    m_Profile->key4 = System_DateTime_t{kWordDayTicks, 1, {}};
    m_Profile->key47 = 10;
    m_Profile->key24 = 3;
    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("PauseScreen", root);
    auto* screen = AddScript<Skarrow_PauseScreen_t>(go, GameClass("PauseScreen"));
    GameObject* word = Make("DailyWord", go);
    screen->dailyWordPanel = M(word);
    screen->streakDayGroups = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        GameObject* group = Make(("Day" + std::to_string(i)).c_str(), word);
        AddSprite(group, "Cell", "Tile", -75.0f + 30.0f * i, -40.0f, 24, 24, 1);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->streakDayGroups, i) = M(group);
    }
    screen->rewardAmountLabel = AddLabel(word, "Amount", m_Font, -60.0f, -70.0f, 80, 2);
    screen->staticLabels = qorv::codegen::NewArray(GameClass("UILabel"), 8);
    qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(screen->staticLabels, 0) =
        AddLabel(word, "Heading", m_Font, 0.0f, -15.0f, 140, 2);
    screen->missionTitleLabels = Labels(go, "Title", -20.0f, 70.0f, 170);
    screen->missionDoneToggles = Marks(go, 80.0f, 70.0f);
    screen->missionProgressBar = Bar(go, 0.0f, 5.0f);
    screen->nextLevelLabel = AddLabel(go, "NextLevel", m_Font, 70.0f, -70.0f, 100, 2);
    Step(0.05);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    Step(0.05, 3);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(screen->rewardAmountLabel, nullptr)), "1500");
    Capture("PauseScreenStreakGLES.png");
}

TEST_F(MissionScreensGLES, ThePauseScreensCompletedWordViewWithItsFourModels)
{
    Shader* unlit = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit) << "the player data has no unlit texture shader";
    // Today's word, all four letters collected.
    m_Profile->key2 = qorv::codegen::NewString("SKAR");
    m_Profile->key3 = 15;
    m_Profile->key4 = System_DateTime_t{kWordDayTicks, 1, {}};
    m_Profile->key47 = 10;
    m_Profile->key24 = 3;
    // The screen controller's cameras: the UI camera at place 9, where the picture's camera is, and
    // the model camera at place 5, 20 units further on: the models lie 3 units beyond it, behind
    // the UI's plane and whole in the picture's view.
    auto* controller = AddScript<Skarrow_ScreenController_t>(Make("Controller"), GameClass("ScreenController"));
    VexelEngine_Camera_t* uiCamera = OffCamera("UI Camera", -10.0f);
    controller->cameras = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(uiCamera)->klass, 12);
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 9) = uiCamera;
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 5) = OffCamera("Model Camera", 10.0f);
    // The UI manager's model root: the placements' units at 1.2.
    GameObject* managerObject = Make("UIManager");
    auto* manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
    GameObject* container = Make("Models", managerObject);
    SetLocalScale(*container->GetTransform(), Vector3f(1.2f, 1.2f, 1.2f));
    manager->modelContainer = M(container);

    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("PauseScreen", root);
    auto* screen = AddScript<Skarrow_PauseScreen_t>(go, GameClass("PauseScreen"));
    GameObject* word = Make("DailyWord", go);
    screen->dailyWordPanel = M(word);
    GameObject* complete = Make("Complete", word);
    screen->completeObject = M(complete);
    GameObject* anchor = Make("ModelAnchor", complete);
    SetLocalPosition(*anchor->GetTransform(), Vector3f(-20.0f, -68.0f, 0.0f));
    screen->modelAnchor = M(anchor);
    screen->staticLabels = qorv::codegen::NewArray(GameClass("UILabel"), 8);
    qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(screen->staticLabels, 0) =
        AddLabel(word, "Heading", m_Font, 0.0f, -12.0f, 140, 2);
    screen->missionTitleLabels = Labels(go, "Title", -20.0f, 70.0f, 170);
    screen->missionDoneToggles = Marks(go, 80.0f, 70.0f);
    screen->missionProgressBar = Bar(go, 0.0f, 5.0f);
    SkarrowCodeBuiltModels::ModelMaker models;
    models.cube = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(SkarrowCodeBuiltModels::ModelMaker::NewCubeMesh())));
    const ColorRGBAf bodies[4] = {ColorRGBAf(0.9f, 0.3f, 0.2f, 1), ColorRGBAf(0.25f, 0.75f, 0.3f, 1),
                                  ColorRGBAf(0.3f, 0.45f, 0.95f, 1), ColorRGBAf(0.85f, 0.5f, 0.9f, 1)};
    Material* mark = SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.95f, 0.9f, 0.35f, 1));
    // The prefabs are active, as assets are, under an inactive holder that keeps them out of the picture.
    GameObject* templates = Make("Templates");
    templates->SetActive(false);
    screen->modelPrefabs = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        GameObject* prefab =
            models.Prefab(("Model " + std::to_string(i)).c_str(), SkarrowUIFrames::ColouredMaterial(unlit, bodies[i]), mark);
        SetParent(*prefab->GetTransform(), templates->GetTransform(), kSetParentKeepLocal);
        prefab->SetActive(true);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->modelPrefabs, i) = M(prefab);
    }
    Step(0.05);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    // The placements wait for the end of the frame.
    Step(0.05);
    RunEndOfFrameCalls(false);
    Step(0.05, 2);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(screen->staticLabels, 0), nullptr)),
              "Word complete");
    // Each model over the anchor, moved by its placement's offset in the root's units and as large as
    // the placement's scale, the later ones smaller, further right and further away.
    const float scales[4] = {13.8f, 11.0f, 9.5f, 7.6f};
    float lastX = -1e9f;
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->modelInstances, i);
        ASSERT_TRUE(SkarrowUI::Alive(model)) << i;
        Transform* transform = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(model)))->GetTransform();
        EXPECT_EQ(transform->GetParent(), container->GetTransform()) << i;
        EXPECT_TRUE(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(model)))->IsActive()) << i;
        EXPECT_FLOAT_EQ(transform->GetLocalScale().x, scales[i]) << i;
        const Vector3f at = transform->GetPosition();
        EXPECT_GT(at.x, lastX) << i;
        lastX = at.x;
    }
    Capture("PauseScreenWordCompleteGLES.png");
}
} // namespace SkarrowMissionScreensGLESTests
