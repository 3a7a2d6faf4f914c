// The reward reveal screen as it draws through the OpenGL ES device: a code-built popup whose box,
// icon and backdrop are sprites of the data builder's synthetic atlas and whose card labels use a
// dynamic font, on a clock set by hand; the closed box before the tap and the card of a coin
// jackpot after the reveal, each compared with a golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardCard.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardRevealScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"

namespace RewardRevealGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class RewardRevealGLES : public SkarrowScreenGLESTest
{
protected:
    RewardRevealGLES() : SkarrowScreenGLESTest(700.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_Coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        ClearPending();
        Skarrow_PendingRewards_Statics(GameClass("PendingRewards"))->listAll = true;
    }
    // The saved profile keeps none of the test's rewards for the next test.
    void TearDown() override
    {
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_Coins(m_Profile, m_Coins, nullptr);
            ClearPending();
        }
        SkarrowScreenGLESTest::TearDown();
    }
    void ClearPending()
    {
        auto* list = Skarrow_PlayerProfile_get_PendingRewards(m_Profile, nullptr);
        ASSERT_NE(list, nullptr);
        list->_size = 0;
        Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    }
    void Capture(const char* golden)
    {
        Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
        EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile(golden)), 0) << golden;
    }
    // The popup: a backdrop, the holders' root, a box and a jackpot icon of the atlas, a card with
    // its sections and labels; the prefabs wait under an inactive object.
    Skarrow_RewardRevealScreen_t* BuildScreen()
    {
        GameObject* root = MakeWithPanel("UI");
        GameObject* prefabs = Make("Prefabs");
        prefabs->SetActive(false);
        GameObject* screenObject = Make("RewardReveal", root);
        AddSprite(screenObject, "Backdrop", "Framed", 0, 0, 230, 150, 0);
        auto* screen = AddScript<Skarrow_RewardRevealScreen_t>(screenObject, GameClass("RewardRevealScreen"));
        // The first holder's depth of -50 lands on the UI camera's plane.
        GameObject* models = Make("Models", screenObject);
        SetLocalPosition(*models->GetTransform(), Vector3f(0, 0, 50));
        screen->modelRoot = M(models);
        GameObject* box = Make("Box", prefabs);
        AddSprite(box, "Lid", "Tile", 0, 18, 70, 16, 2);
        AddSprite(box, "Body", "Padded", 0, -10, 60, 40, 1);
        screen->boxPrefabLarge = M(box);
        screen->boxPrefabSmall = M(box);
        GameObject* icon = Make("CoinsIcon", prefabs);
        AddSprite(icon, "Coins", "Odd", 0, 0, 36, 36, 3);
        screen->iconCoinsJackpot = M(icon);
        screen->iconDefault = M(icon);
        TextRendering::Font* font = MakeDynamicFont();
        GameObject* cardObject = Make("Card", prefabs);
        auto* card = AddScript<Skarrow_RewardCard_t>(cardObject, GameClass("RewardCard"));
        GameObject* plain = Make("Plain", cardObject);
        GameObject* jackpot = Make("Jackpot", cardObject);
        card->plainSection = M(plain);
        card->jackpotSection = M(jackpot);
        card->mainLabel = AddLabel(plain, "Main", font, 0, 0, 200, 4);
        card->subLabel = AddLabel(plain, "Sub", font, 0, -20, 200, 4);
        card->jackpotTitleLabel = AddLabel(jackpot, "JackpotTitle", font, 0, 10, 200, 4);
        card->jackpotAmountLabel = AddLabel(jackpot, "JackpotAmount", font, 0, -12, 200, 4);
        screen->cardPrefab = M(cardObject);
        // The popup's scene values for a 240 by 160 picture.
        screen->modelScale = Vector3f(1, 1, 1);
        screen->modelRotation = Vector3f(0, 0, 0);
        screen->iconScale = Vector3f(1, 1, 1);
        screen->iconRotation = Vector3f(0, 0, 0);
        screen->jackpotIconScale = Vector3f(1, 1, 1);
        screen->jackpotIconRotation = Vector3f(0, 0, 0);
        screen->jackpotGrowScale = Vector3f(1.5f, 1.5f, 1);
        screen->jackpotDropOffset = Vector3f(0, 20, 0);
        screen->cardPosition = Vector3f(0, -28, -5);
        screen->openCollider = nullptr;
        screen->statusLabel = AddLabel(screenObject, "Status", font, 0, -62, 200, 4);
        Skarrow_RewardRevealScreen_Setup(screen, nullptr);
        return screen;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_Coins = 0;
};

TEST_F(RewardRevealGLES, TheClosedBoxAndTheCardOfACoinJackpot)
{
    auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(GameClass("RewardRecord"));
    Skarrow_RewardRecord_ctor(record, nullptr);
    record->kind = 2;
    record->rewardType = 1;
    record->amount = Skarrow_RewardGenerator_JackpotAmount(1, nullptr) + 1;
    Skarrow_PendingRewards_Add(record, true, nullptr);
    Skarrow_RewardRevealScreen_t* screen = BuildScreen();
    Skarrow_RewardRevealScreen_Show(screen, nullptr);
    ASSERT_TRUE(screen->isVisible);
    // The box rests where it stands once the idle bob settles.
    screen->boxTapped = true;
    Step(0.1, 10);
    Capture("RewardRevealClosedBoxGLES.png");

    Skarrow_RewardRevealScreen_OnOpenTapped(screen, nullptr);
    for (int32_t i = 0; i < 200 && !screen->waitingForTap; ++i)
        Step(0.1);
    ASSERT_TRUE(screen->waitingForTap);
    Step(0.1, 10);
    Capture("RewardRevealJackpotCardGLES.png");
}
} // namespace RewardRevealGLESTesting
