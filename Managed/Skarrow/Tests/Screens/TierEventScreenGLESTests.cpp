// The tier event screen with four tiers, tier 2 running at 40 percent with 2 h 3 min 4 s left, in
// its palette colours with the reward texts in the rows' gradients, as it draws through the OpenGL
// ES device over the data builder's synthetic atlas and a dynamic font; compared with a golden image
// within 1 per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Clock.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventItem.h"
#include "Skarrow/TierEventScreen.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"

namespace TierEventScreenGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;
constexpr int64_t kSecond = 10000000;

class TierEventScreenGLES : public SkarrowScreenGLESTest
{
protected:
    TierEventScreenGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        Skarrow_TierEvent_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_TierEvent_Reset(nullptr);
        SkarrowScreenGLESTest::TearDown();
    }
};

TEST_F(TierEventScreenGLES, FourTiersWithTheSecondRunningAtFortyPercent)
{
    Skarrow_TierEvent_set_FourTiers(true, nullptr);
    Skarrow_TierEvent_set_CurrentTier(2, nullptr);
    // The tiers end an hour apart, the second 2 h 3 min 4.5 s after the clock's reading.
    const auto setEnds = [] {
        const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
        for (int32_t number = 1; number <= 4; ++number)
        {
            Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
            tier->end = Skarrow_Clock_get_Now(nullptr);
            tier->end.ticks =
                now + (2 * 3600 + 3 * 60 + 4) * kSecond + kSecond / 2 + (number - 2) * 3600 * kSecond;
        }
    };
    const int32_t progress[4] = {50, 20, 0, 0};
    for (int32_t number = 1; number <= 4; ++number)
    {
        Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
        tier->goal = 50;
        tier->progress = progress[number - 1];
        tier->titleTextId = 721;
        tier->rewardText = qorv::codegen::NewString("Coins");
        tier->rewardEndedText = qorv::codegen::NewString("Won");
        tier->rewardAmount = 100 * number;
        tier->state = number == 1 ? Skarrow_TierEventState_Ended
                                  : (number == 2 ? Skarrow_TierEventState_Running : Skarrow_TierEventState_Upcoming);
    }
    setEnds();
    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    GameObject* screenObject = Make("TierEventScreen", root);
    // The rows span 145 to -190: the screen draws at 0.42 to fit the frame.
    SetLocalScale(*screenObject->GetTransform(), Vector3f(0.42f, 0.42f, 1.0f));
    SetLocalPosition(*screenObject->GetTransform(), Vector3f(0.0f, -2.0f, 0.0f));
    auto* screen = AddScript<Skarrow_TierEventScreen_t>(screenObject, GameClass("TierEventScreen"));
    screen->rowContainer = M(Make("Rows", screenObject));
    GameObject* prefab = Make("RowPrefab", root);
    auto* row = AddScript<Skarrow_TierEventItem_t>(prefab, GameClass("TierEventItem"));
    row->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(prefab, "Background", "Framed", 0, 0, 440, 73, 0));
    row->titleLabel = AddLabel(prefab, "Title", font, -120, 14, 180, 2);
    row->progressLabel = AddLabel(prefab, "Progress", font, 120, 14, 160, 2);
    row->timeLabel = AddLabel(prefab, "Time", font, 120, -14, 160, 2);
    row->rewardLabel = AddLabel(prefab, "Reward", font, -120, -14, 180, 2);
    // The reward text draws with the row's first gradient.
    row->gradientA = M(GameObjectOf(reinterpret_cast<QorvObject*>(row->rewardLabel)));
    row->progressBar = AddScript<Skarrow_UIProgressBar_t>(Make("Bar", prefab), GameClass("UIProgressBar"));
    row->reachedMark = M(GameObjectOf(reinterpret_cast<QorvObject*>(AddSprite(prefab, "Reached", "Disc", -200, 0, 24, 24, 1))));
    row->lockMark = M(GameObjectOf(reinterpret_cast<QorvObject*>(AddSprite(prefab, "Lock", "Tile", -200, 0, 24, 24, 1))));
    row->missedMark = M(GameObjectOf(reinterpret_cast<QorvObject*>(AddSprite(prefab, "Missed", "Odd", -200, 0, 24, 24, 1))));
    screen->rowPrefab = M(prefab);
    prefab->SetActive(false);
    Step(0.05);
    Skarrow_TierEventScreen_Show(screen, nullptr);
    Step(0.05, 2);
    // The frames above may take more than the half second to spare on a slow machine (a sanitized
    // build under load): the ends are set again from the clock, and the screen's per-frame update
    // shows the countdown from them right before the capture.
    setEnds();
    Skarrow_TierEventScreen_Update(screen, nullptr);
    ASSERT_NE(screen->row2, nullptr);
    ASSERT_NE(screen->row2->timeLabel, screen->row3->timeLabel);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(screen->row2->timeLabel, nullptr)), "02:03:04");
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(screen->row2->progressLabel, nullptr)), "20/50");
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(screen->row2->progressBar, nullptr), 0.4f);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("TierEventScreenGLES.png")), 0);
}
} // namespace TierEventScreenGLESTesting
