// The menu button badge in its rewards state and the tier rewards panel of a code-built tier with
// five reward categories as they draw through the OpenGL ES device, over the data builder's
// synthetic atlas and a dynamic font, on a clock set by hand; compared with golden images within 1
// per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Skarrow/MenuBadgeNeighbours.h"
#include "Skarrow/MenuButtonBadge.h"
#include "Skarrow/TierRecord.h"
#include "Skarrow/TierRewardsNeighbours.h"
#include "Skarrow/TierRewardsPanel.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"

namespace MenuBadgeGLESTesting
{
// Both tests pass this width and height to the Image and again to the capture, so the two stay the
// same pair. The golden images are compared with frames of this size, and another size needs new
// ones.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class MenuBadgeGLES : public SkarrowScreenGLESTest
{
protected:
    MenuBadgeGLES() : SkarrowScreenGLESTest(700.0) {}
    void SetUp() override
    {
        // The base is set up first and, in TearDown, torn down last, so the resets of the
        // neighbours run within the base fixture's lifetime.
        SkarrowScreenGLESTest::SetUp();
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
    }
    void TearDown() override
    {
        // The manager and the neighbours are static and outlive a test. Without these calls the
        // waiting rewards of one test or the tier of the other would still be set when the next
        // one starts.
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_MenuBadgeNeighbours_Reset(nullptr);
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
        SkarrowScreenGLESTest::TearDown();
    }
};

TEST_F(MenuBadgeGLES, AMainMenuButtonWithItsTurningRewardsBadge)
{
    // Set before the button is activated, because the badge picks its state on activation. For
    // kind 0 waiting rewards come ahead of events, which gives state 7.
    Skarrow_MenuBadgeNeighbours_set_RewardsWaiting(true, nullptr);
    GameObject* root = MakeWithPanel("UI");
    GameObject* button = Make("Button", root);
    // The button stays inactive while its parts are made and assigned, so the badge is not enabled
    // with fields that are still null.
    button->SetActive(false);
    AddSprite(button, "Body", "Framed", 0, 0, 160, 60, 0);
    GameObject* normal = Make("Normal", button);
    AddSprite(normal, "Plain", "Tile", -50, 0, 20, 20, 1);
    auto* badge = AddScript<Skarrow_MenuButtonBadge_t>(button, GameClass("MenuButtonBadge"));
    badge->kind = 0;
    badge->glow = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Glow", "Odd", 60, 24, 44, 44, 2));
    badge->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Badge", "Frame", 60, 24, 32, 32, 3));
    // The three icons share one spot and size. In state 7 just the rewards icon stays enabled, so
    // another icon left on would show over it in the picture.
    badge->rewardsIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Rewards", "Disc", 60, 24, 16, 16, 4));
    badge->eventIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Event", "Padded", 60, 24, 16, 16, 4));
    badge->contentIcon = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(button, "Content", "Tile", 60, 24, 16, 16, 4));
    TextRendering::Font* font = MakeDynamicFont();
    badge->captionLabel = AddLabel(button, "Caption", font, 0, -10, 100, 5);
    badge->detailLabel = AddLabel(button, "Detail", font, 0, 10, 100, 5);
    // The normal object is active in state 0 alone, so its plain tile is hidden in this frame.
    badge->normalObject = M(normal);
    button->SetActive(true);
    // Read straight after activation, without a frame in between. Stopping here names the wrong
    // state, where the golden comparison would merely report a different picture.
    ASSERT_EQ(badge->state, 7);
    // Half a second of turning: 30 degrees at 60 degrees per second.
    Step(0.0);
    // The frames of no time before and after add no turn, so the angle is 5 x 0.1 s x 60 = 30
    // degrees.
    Step(0.1, 5);
    Step(0.0);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("MenuButtonBadgeGLES.png")), 0);
}

TEST_F(MenuBadgeGLES, TheTierPanelOfACodeBuiltTierWithFiveCategories)
{
    // No constructor is called here. The fields the test needs are filled in by hand, and the rest
    // stay as New leaves them.
    auto* record = qorv::codegen::New<Skarrow_TierRecord_t>(GameClass("TierRecord"));
    record->displayName = qorv::codegen::NewString("Gold tier");
    record->hasDescription = true;
    record->description = qorv::codegen::NewString("Five rewards");
    // Twelve elements, because the highest index written below is 11.
    record->amounts = qorv::codegen::NewArray(qorv_defaults.int32Class, 12);
    // Pairs of category index and amount, not in index order. 9999 and 10000 lie on either side of
    // the step from four to five digits, so the picture holds a count from each side.
    const int32_t amounts[][2] = {{5, 12345}, {9, 9999}, {6, 250}, {10, 10000}, {11, 3}};
    for (const auto& a : amounts)
        qorv::codegen::ArrayElement<int32_t>(record->amounts, a[0]) = a[1];
    // The tier and its type are in place before the panel object is activated, so the panel does
    // not run without them.
    Skarrow_TierRewardsNeighbours_SetTier(4, record, nullptr);
    Skarrow_TierRewardsNeighbours_set_TierType(3, nullptr);

    GameObject* root = MakeWithPanel("UI");
    GameObject* panelObject = Make("TierPanel", root);
    panelObject->SetActive(false);
    GameObject* content = Make("Content", panelObject);
    GameObject* empty = Make("Empty", panelObject);
    // The empty root has a frame of its own, so the picture tells which of the two roots the panel
    // left showing.
    AddSprite(empty, "EmptyFrame", "Framed", 0, 0, 200, 120, 0);
    AddSprite(content, "Frame", "Framed", 0, 0, 220, 140, 0);
    auto* panel = AddScript<Skarrow_TierRewardsPanel_t>(panelObject, GameClass("TierRewardsPanel"));
    panel->contentRoot = M(content);
    panel->emptyRoot = M(empty);
    TextRendering::Font* font = MakeDynamicFont();
    panel->nameLabel = AddLabel(content, "Name", font, 0, 50, 180, 2);
    panel->descriptionLabel = AddLabel(content, "Description", font, 0, 28, 180, 2);
    // The element class is taken from a live game object, which gives the engine's own GameObject
    // class without a lookup by name.
    panel->tierDecorations = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(M(content))->klass, 5);
    panel->countBadges = qorv::codegen::NewArray(GameClass("UILabel"), 5);
    const char* decorationSprites[5] = {"Tile", "Disc", "Odd", "Padded", "Frame"};
    for (int32_t i = 0; i < 5; ++i)
    {
        // All five decorations lie on the same spot but use different sprites, so the picture
        // shows which of them the panel picked.
        Skarrow_UISprite_t* decoration = AddSprite(content, ("Decoration" + std::to_string(i)).c_str(),
                                                   decorationSprites[i], -80, 50, 24, 24, 1);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(panel->tierDecorations, i) =
            M(GameObjectOf(reinterpret_cast<QorvObject*>(decoration)));
        // The slots stand at x = -84, -42, 0, 42 and 84. At 36 wide and 42 apart they leave gaps
        // of 6, and each count sits 26 below its slot.
        AddSprite(content, ("Slot" + std::to_string(i)).c_str(), "Disc", -84.0f + 42.0f * float(i), -20, 36, 36, 1);
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panel->countBadges, i) =
            AddLabel(content, ("Count" + std::to_string(i)).c_str(), font, -84.0f + 42.0f * float(i), -46, 44, 2);
    }
    panelObject->SetActive(true);
    Step(0.05, 2);
    // Shows that the panel has read the record built above. Without this, a panel with no tier
    // would appear just as a mismatch of the picture.
    ASSERT_EQ(Utf8Of(Skarrow_UILabel_get_text(panel->nameLabel, nullptr)), "Gold tier");
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("TierRewardsPanelGLES.png")), 0);
}
} // namespace MenuBadgeGLESTesting
