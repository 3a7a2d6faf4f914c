// The power-up timer panel as it draws through the OpenGL ES device: three active records mid-run
// (kinds 7, 8 and 10 at 75 %, 40 % and 20 % left) in a code-built row prefab of the data builder's
// synthetic atlas, two rows in the right column and one in the left, compared with a golden image
// within 1 per channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PowerupTimerPanel.h"
#include "Skarrow/PowerupTimerRow.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"

namespace PowerupTimerGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class PowerupTimerGLES : public SkarrowScreenGLESTest
{
protected:
    PowerupTimerGLES() : SkarrowScreenGLESTest(800.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Skarrow_RunProfile_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Skarrow_RunProfile_Reset(nullptr);
        SkarrowScreenGLESTest::TearDown();
    }
};

TEST_F(PowerupTimerGLES, ThreeRowsMidRun)
{
    GameObject* root = MakeWithPanel("UI");
    // The row: frame at its left, background with the icon on it, the bar below the icon's right.
    GameObject* prefab = Make("Row", root);
    prefab->SetActive(false);
    auto* row = AddScript<Skarrow_PowerupTimerRow_t>(prefab, GameClass("PowerupTimerRow"));
    row->frameWidget = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(prefab, "Frame", "LevelBack", 0, 0, 12, 24, 1));
    row->background = AddSprite(prefab, "Back", "PowerupRowBack", 36, 0, 48, 24, 2);
    row->icon = AddSprite(prefab, "Icon", "Odd", 24, 0, 16, 16, 3);
    GameObject* barObject = Make("Bar", prefab);
    SetLocalPosition(*barObject->GetTransform(), Vector3f(46, 0, 0));
    auto* bar = AddScript<Skarrow_UIProgressBar_t>(barObject, GameClass("UIProgressBar"));
    auto* fill = AddSprite(barObject, "Fill", "LevelFill", 0, 0, 24, 8, 4);
    Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(fill), 3, nullptr);
    Skarrow_UIProgressBar_set_foregroundWidget(bar, reinterpret_cast<Skarrow_UIWidget_t*>(fill), nullptr);
    row->progressBar = bar;
    row->root = M(prefab);

    GameObject* host = Make("Timers", root);
    SetLocalPosition(*host->GetTransform(), Vector3f(-20, -60, 0));
    host->SetActive(false);
    auto* panel = AddScript<Skarrow_PowerupTimerPanel_t>(host, GameClass("PowerupTimerPanel"));
    panel->rowPrefab = M(prefab);
    host->SetActive(true);
    Step(0.05);

    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t kinds[3] = {7, 8, 10};
    const float left[3] = {0.75f, 0.4f, 0.2f};
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_ActivePowerup_t* record = Skarrow_GameStats_ActivatePowerup(stats, kinds[i], 0, nullptr);
        record->remaining = Skarrow_RunProfile_GetPowerupDuration(kinds[i], nullptr) * left[i];
    }
    Step(0.05, 2);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(bar, nullptr), 1.0f) << "the prefab's own bar moved";
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("PowerupTimerPanelGLES.png")), 0);
}
} // namespace PowerupTimerGLESTesting
