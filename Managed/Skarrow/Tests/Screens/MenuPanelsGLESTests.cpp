// The level bar and the message label as they draw through the OpenGL ES device: bars of a 7-level
// item at levels 0, 2 and 5 over the data builder's synthetic atlas, and a message on a dynamic font
// half folded, on a clock set by hand; compared with a golden image within 1 per channel.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/LevelBar.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Transform.h"

namespace MenuPanelsGLESTesting
{
// Three level bars and a folding message are drawn in one scene, and the captured frame is held
// against a golden image. The fixture puts g_Clock behind the time manager, and Step moves it
// before each frame, so how far the fold has got follows from the steps alone. The bars are built
// in turn from the same profile entry, the message is then stepped into its fold, and the capture
// comes last.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class MenuPanelsGLES : public SkarrowUIGLESTest
{
protected:
    void SetUp() override
    {
        // Set for each test and installed before the base SetUp, so time read during that setup
        // already comes from g_Clock.
        g_Clock = 900.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIGLESTest::SetUp();
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        // The clock is taken away last, so the base teardown still runs on the time set by hand.
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The clock moves before the frame runs, so the frame itself sees the added seconds;
            // with 0 it draws without time passing.
            g_Clock += seconds;
            RunFrames(1);
        }
    }
};

TEST_F(MenuPanelsGLES, LevelBarsAndAFoldingMessage)
{
    using Levels = System_Collections_Generic_Dictionary_2_Skarrow_ItemKind_Int32_t;
    using LevelOps = qorv::corlib::DictionaryOps<Levels, int32_t, int32_t>;
    constexpr int32_t kMagnet = 6;
    // The golden image holds bars of seven levels, so another count in the catalogue stops the
    // test here.
    ASSERT_EQ(Skarrow_ItemCatalog_Get(kMagnet, nullptr)->LevelCount, 7);
    Levels* levels = Skarrow_PlayerProfile_get_UpgradeLevels(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    Skarrow_UIAtlas_t* atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
    ASSERT_NE(atlas, nullptr);

    GameObject* root = MakeWithPanel("UI");
    // Level 0 has no fills, and 5 is one short of 6, the last of seven levels.
    const int32_t shownLevels[] = {0, 2, 5};
    for (int32_t i = 0; i < 3; ++i)
    {
        GameObject* go = Make(("Bar" + std::to_string(i)).c_str(), root);
        // The bars stand at y 50, 20 and -10, clear of the message at -50.
        SetLocalPosition(*go->GetTransform(), Vector3f(-65.0f, 50.0f - 30.0f * float(i), 0.0f));
        auto* bar = AddScript<Skarrow_LevelBar_t>(go, GameClass("LevelBar"));
        bar->atlas = atlas;
        // The item has one level in the profile, so it is set right before each Build; bars built
        // earlier keep what they drew.
        LevelOps::Set(levels, kMagnet, shownLevels[i]);
        Skarrow_LevelBar_Build(bar, kMagnet, nullptr);
    }

    GameObject* messageObject = Make("Message", root);
    SetLocalPosition(*messageObject->GetTransform(), Vector3f(0.0f, -50.0f, 0.0f));
    auto* label = AddScript<Skarrow_UILabel_t>(messageObject, GameClass("UILabel"));
    TextRendering::Font* font = MakeDynamicFont();
    Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(font), nullptr);
    Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(TextMaterial(font)), nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 200, 40, nullptr);
    auto* message = AddScript<Skarrow_MessageLabel_t>(messageObject, GameClass("MessageLabel"));
    Step(0.05);
    Skarrow_MessageLabel_ShowMessage(message, qorv::codegen::NewString("Two coins!"), true, nullptr);
    // 2 s shown, then half of the 0.2 s fold.
    Step(0.1, 20);
    Step(0.05, 3);
    // The clock has moved 20 x 0.1 + 3 x 0.05 = 2.15 s since the message was shown, while a height
    // of 0.5 is 0.1 s into the fold: the fold's own time starts one 0.05 s frame after the 2 s
    // mark.
    const float height = VexelEngine_Transform_get_localScale(
                             Managed<VexelEngine_Transform_t>(messageObject->GetTransform()), nullptr)
                             .y;
    EXPECT_NEAR(height, 0.5f, 1e-4f);

    // A frame without time: the panels draw the scale the fold set, which stays.
    Step(0.0);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("LevelBarsAndMessageGLES.png")), 0);
}
} // namespace MenuPanelsGLESTesting
