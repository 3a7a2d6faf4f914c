// The in-run item buttons and the item offers in the running engine: scripted runs over the real
// screen controller (the offer popup is a logging screen) and a game session, the buttons built
// with their colliders and count labels, taps as the button's press and release, the offer popup's
// shown, buy and closed calls as its buttons make them, and the purchase through the purchase
// handler in coins. The event log (the tests' handlers on the use and closed events) and the
// profile's stock come out. Frames are 1/30 s of game and real time.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ItemButtonsTestSupport.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/ItemButton.h"
#include "Skarrow/ItemOffer.h"
#include "Skarrow/ItemOfferManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/Handlers.h"
#include "VexelEngine/Transform.h"

namespace ItemButtonsTesting
{
constexpr double kFrame = 1.0 / 30.0;
constexpr int32_t kHeadstart = 3;
constexpr int32_t kBooster = 15;

class ItemButtonsRun : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the item button tests"), nullptr);
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        std::remove(path.c_str());
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, "ItemOfferPopup");
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, "StorePopup");
        m_Session = AddScript<Skarrow_GameSession_t>(Make("Session"), GameClass("GameSession"));
        m_Buttons = SkarrowItemButtonsTesting::MakeItemButtons(m_Root);
        Switch(SkarrowScreenTexts::kGameScreenName);
        Step(kFrame, 2);
        Skarrow_InRunItemButtons_add_HeadstartUsed(SkarrowTests_Handlers_IntHandler(0, nullptr), nullptr);
        Skarrow_InRunItemButtons_add_BoosterUsed(SkarrowTests_Handlers_IntHandler(1, nullptr), nullptr);
        Skarrow_ItemOfferManager_add_OfferClosed(Offers(), SkarrowTests_Handlers_PairHandler(nullptr), nullptr);
        SkarrowTestRecord::Calls().clear();
        m_Log.Clear();
    }
    void TearDown() override
    {
        auto* statics = Skarrow_InRunItemButtons_Statics(GameClass("InRunItemButtons"));
        statics->headstartUsed = nullptr;
        statics->boosterUsed = nullptr;
        ForgetProcessState();
        ControllerScene::TearDown();
    }
    static void ForgetProcessState()
    {
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        Skarrow_ItemOfferManager_Discard(nullptr);
        Skarrow_ItemOffer_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_PlayerProfile_set_BoosterButtonShown(SkarrowProfileFacts::Profile(), false, nullptr);
        Skarrow_PlayerProfile_set_HeadstartButtonShown(SkarrowProfileFacts::Profile(), false, nullptr);
    }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    static Skarrow_ItemOfferManager_t* Offers() { return Skarrow_ItemOfferManager_get_Instance(nullptr); }
    static int32_t Stock(int32_t kind) { return Skarrow_PlayerProfile_GetConsumableCount(Profile(), kind, nullptr); }
    static void SetStock(int32_t kind, int32_t count)
    {
        Skarrow_PlayerProfile_AddConsumables(Profile(), kind, count - Stock(kind), nullptr);
    }
    // A finger down and up on the button.
    static void Tap(Skarrow_ItemButton_t* button)
    {
        Skarrow_ItemButton_OnPress(button, true, nullptr);
        Skarrow_ItemButton_OnPress(button, false, nullptr);
        Step(kFrame);
    }
    bool HeadstartShown() const { return Skarrow_InRunItemButtons_IsHeadstartShown(m_Buttons, nullptr); }
    bool BoosterShown() const { return Skarrow_InRunItemButtons_IsBoosterShown(m_Buttons, nullptr); }
    // The handlers' records without the logging screens' ("Show:GameScreen;" and the like).
    static std::string Calls()
    {
        std::string kept;
        const std::string& all = SkarrowTestRecord::Calls();
        for (size_t at = 0; at < all.size();)
        {
            const size_t end = all.find(';', at);
            const std::string entry = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (entry.find(':') == std::string::npos)
                kept += entry + ";";
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return kept;
    }
    static std::string PopupName() { return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)); }
    static Vector3f LocalPosition(Skarrow_ItemButton_t* button)
    {
        return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(button), nullptr);
    }

    Skarrow_GameSession_t* m_Session = nullptr;
    Skarrow_InRunItemButtons_t* m_Buttons = nullptr;
};

// Three headstart taps in a run use three headstarts and raise HeadstartUsed with 1, 2 and 3; the
// third hides the button, and the next showing of the run leaves it hidden; a new run shows it
// again.
TEST_F(ItemButtonsRun, ThreeHeadstartTapsRaiseOneTwoThreeAndTheThirdHidesTheButton)
{
    SetStock(kHeadstart, 5);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(HeadstartShown());
    for (int32_t tap = 1; tap <= 3; ++tap)
    {
        Tap(m_Buttons->headstartButton);
        EXPECT_EQ(Stock(kHeadstart), 5 - tap);
        EXPECT_EQ(HeadstartShown(), tap < 3) << tap;
    }
    EXPECT_EQ(Calls(), "first1;first2;first3;");
    EXPECT_EQ(LabelText(m_Buttons->headstartCountLabel), "2");
    // A tap on the hidden button and a fourth showing use nothing.
    Tap(m_Buttons->headstartButton);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    EXPECT_FALSE(HeadstartShown());
    EXPECT_EQ(Stock(kHeadstart), 2);
    EXPECT_EQ(Calls(), "first1;first2;first3;");
    // The run's reset clears the count: the next run offers the button again.
    Skarrow_InRunItemButtons_ResetRun(m_Buttons, nullptr);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    EXPECT_TRUE(HeadstartShown());
    Tap(m_Buttons->headstartButton);
    EXPECT_EQ(Calls(), "first1;first2;first3;first1;");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// With an empty stock, offers on and the button seen before, a tap queues the headstart offer and
// uses nothing; the popup pauses the run, and closing it without a purchase hides the button at
// once (at its hidden position, no spring) and raises OfferClosed(3, 0).
TEST_F(ItemButtonsRun, AnEmptyStockQueuesTheOfferAndAClosedOfferHidesTheButtonAtOnce)
{
    SetStock(kHeadstart, 0);
    Skarrow_PlayerProfile_set_HeadstartButtonShown(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(HeadstartShown());
    EXPECT_EQ(LabelText(m_Buttons->headstartCountLabel), Utf8(Skarrow_Strings_Get(1452, nullptr)));
    Tap(m_Buttons->headstartButton);
    Step(kFrame, 2);
    EXPECT_EQ(PopupName(), "ItemOfferPopup");
    EXPECT_NE(SkarrowTestRecord::Calls().find("Show:ItemOfferPopup;"), std::string::npos);
    EXPECT_EQ(Skarrow_ItemOfferManager_get_CurrentOffer(Offers(), nullptr), Skarrow_ItemOffer_get_First(nullptr));
    EXPECT_EQ(Skarrow_ItemOffer_get_First(nullptr)->itemKind, kHeadstart);
    EXPECT_EQ(Stock(kHeadstart), 0);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(HeadstartShown());

    Skarrow_ItemOfferManager_OnPopupShown(Offers(), nullptr);
    EXPECT_TRUE(Skarrow_GameSession_get_IsPaused(m_Session, nullptr));
    Skarrow_ItemOfferManager_OnPopupClosed(Offers(), nullptr);
    EXPECT_EQ(Calls(), "pair3,0;");
    EXPECT_FALSE(HeadstartShown());
    const Vector3f at = LocalPosition(m_Buttons->headstartButton);
    EXPECT_FLOAT_EQ(at.x, m_Buttons->headstartHiddenPosition.x);
    EXPECT_FLOAT_EQ(at.y, m_Buttons->headstartHiddenPosition.y);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// An empty stock shows a button only when the profile says the player has seen it; showing it
// sets the flag. Each case: the booster's flag before the showing, shown afterwards.
TEST_F(ItemButtonsRun, TheBoosterWithoutItsSeenFlagDoesNotShow)
{
    struct SeenCase
    {
        int32_t stock;
        bool seenBefore;
        bool shown;
    };
    for (const SeenCase& c : {SeenCase{0, false, false}, SeenCase{0, true, true}, SeenCase{1, false, true}})
    {
        Skarrow_InRunItemButtons_ResetRun(m_Buttons, nullptr);
        Skarrow_InRunItemButtons_HideBooster(m_Buttons, true, nullptr);
        SetStock(kBooster, c.stock);
        Skarrow_PlayerProfile_set_BoosterButtonShown(SkarrowProfileFacts::Profile(), c.seenBefore, nullptr);
        Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
        EXPECT_EQ(BoosterShown(), c.shown) << c.stock << " " << c.seenBefore;
        EXPECT_EQ(Skarrow_PlayerProfile_get_BoosterButtonShown(SkarrowProfileFacts::Profile(), nullptr),
                  c.seenBefore || c.shown);
    }
}

// A tap raises the use event before it takes the item from the stock, for either button: the
// event's handlers see the stock as it was before the use.
TEST_F(ItemButtonsRun, ATapRaisesItsUseEventBeforeTheStockChanges)
{
    SetStock(kHeadstart, 2);
    SetStock(kBooster, 2);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown() && HeadstartShown());
    SkarrowEvents::Add(Profile()->ItemCountChanged, SkarrowTests_Handlers_ItemCountHandler(nullptr));
    SkarrowTestRecord::Calls().clear();
    Tap(m_Buttons->headstartButton);
    Tap(m_Buttons->boosterButton);
    EXPECT_EQ(Calls(), "first1;stock3=1;second1;stock15=1;");
}

// Taps while the run is paused change nothing: no use, no event, no offer, the button stays; the
// same tap after the pause uses a booster.
TEST_F(ItemButtonsRun, TapsWhileThePauseLastsChangeNothing)
{
    SetStock(kBooster, 2);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown());
    Skarrow_GameSession_set_IsPaused(m_Session, true, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        Tap(m_Buttons->boosterButton);
    EXPECT_EQ(Stock(kBooster), 2);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(BoosterShown());
    Skarrow_GameSession_set_IsPaused(m_Session, false, nullptr);
    Tap(m_Buttons->boosterButton);
    EXPECT_EQ(Stock(kBooster), 1);
    EXPECT_EQ(Calls(), "second1;");
}

// The behaviour follows the events it joins: a change of the profile's stock refreshes the count
// label, the session's pause stops the attention pulse, and a crash hides both buttons at once.
TEST_F(ItemButtonsRun, TheStockThePauseAndACrashReachTheButtons)
{
    SetStock(kBooster, 2);
    SetStock(kHeadstart, 1);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown() && HeadstartShown());
    EXPECT_EQ(LabelText(m_Buttons->boosterCountLabel), "2");
    Skarrow_PlayerProfile_AddConsumables(Profile(), kBooster, 3, nullptr);
    EXPECT_EQ(LabelText(m_Buttons->boosterCountLabel), "5") << "the profile's item count reached the label";
    EXPECT_EQ(LabelText(m_Buttons->headstartCountLabel), "1");

    EXPECT_TRUE(m_Buttons->pulseActive);
    Skarrow_GameSession_set_IsPaused(m_Session, true, nullptr);
    EXPECT_FALSE(m_Buttons->pulseActive) << "the pause stops the pulse";
    Skarrow_GameSession_set_IsPaused(m_Session, false, nullptr);

    Step(kFrame, 3);
    ASSERT_TRUE(BoosterShown() && HeadstartShown());
    auto* statics = Skarrow_GameSession_Statics(GameClass("GameSession"));
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->crashed), false);
    EXPECT_FALSE(BoosterShown());
    EXPECT_FALSE(HeadstartShown());
    EXPECT_EQ(LocalPosition(m_Buttons->boosterButton), m_Buttons->boosterHiddenPosition) << "at once, no spring";
    EXPECT_EQ(LocalPosition(m_Buttons->headstartButton), m_Buttons->headstartHiddenPosition);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The count label's display mode and text: the offer hint (text 1452) in mode 2 only for an empty
// stock while offers are on, else the count in mode 3. A change of the mode marks the label for
// processing again; the same mode does not.
TEST_F(ItemButtonsRun, TheCountLabelShowsTheHintInModeTwoOnlyForAnEmptyStockWithOffersOn)
{
    struct Case
    {
        int32_t count;
        const char* offers;
        int32_t mode;
        bool hint;
    };
    const Case cases[] = {
        {0, "True", 2, true}, {-1, "True", 2, true}, {0, "False", 3, false},
        {1, "True", 3, false}, {7, "False", 3, false}, {0, "True", 2, true},
    };
    Skarrow_UILabel_t* label = m_Buttons->boosterCountLabel;
    for (const Case& c : cases)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("item_offers_enabled"),
                                        Text(c.offers), nullptr);
        Skarrow_InRunItemButtons_SetCountLabel(label, c.count, nullptr);
        EXPECT_EQ(Skarrow_UILabel_get_DisplayMode(label, nullptr), c.mode) << c.count << c.offers;
        EXPECT_EQ(LabelText(label), c.hint ? Utf8(Skarrow_Strings_Get(1452, nullptr)) : std::to_string(c.count))
            << c.count << c.offers;
    }
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("item_offers_enabled"),
                                    Text("True"), nullptr);
    Skarrow_UILabel_set_needsProcessing(label, false, nullptr);
    Skarrow_UILabel_set_DisplayMode(label, 2, nullptr);
    EXPECT_FALSE(Skarrow_UILabel_get_needsProcessing(label, nullptr)) << "the same mode";
    Skarrow_UILabel_set_DisplayMode(label, 3, nullptr);
    EXPECT_TRUE(Skarrow_UILabel_get_needsProcessing(label, nullptr)) << "a new mode";
    Skarrow_InRunItemButtons_SetCountLabel(nullptr, 0, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Each score-booster tap switches the run statistics' booster on and counts one more booster: the
// profile's score multiplier gains 5, 6 and 7 over the three uses. An empty stock's offer tap and
// headstart taps leave the statistics alone.
TEST_F(ItemButtonsRun, BoosterTapsSwitchTheStatisticsBoosterOnAndRaiseItsCount)
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);
    ASSERT_FALSE(Skarrow_GameStats_get_BoostActive(stats, nullptr));
    const int32_t base = Skarrow_PlayerProfile_get_ScoreMultiplier(Profile(), nullptr);
    SetStock(kBooster, 4);
    SetStock(kHeadstart, 2);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown() && HeadstartShown());
    Tap(m_Buttons->headstartButton);
    EXPECT_FALSE(Skarrow_GameStats_get_BoostActive(stats, nullptr)) << "a headstart is no booster";
    EXPECT_EQ(Skarrow_GameStats_get_BoostUses(stats, nullptr), 0);
    const int32_t gain[] = {5, 6, 7};
    for (int32_t tap = 1; tap <= 3; ++tap)
    {
        Tap(m_Buttons->boosterButton);
        EXPECT_TRUE(Skarrow_GameStats_get_BoostActive(stats, nullptr)) << tap;
        EXPECT_EQ(Skarrow_GameStats_get_BoostUses(stats, nullptr), tap);
        EXPECT_EQ(Skarrow_GameStats_get_BoostLevel(stats, nullptr), tap);
        EXPECT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(Profile(), nullptr), base + gain[tap - 1]) << tap;
    }
    EXPECT_EQ(Calls(), "first1;second1;second2;second3;");
    EXPECT_EQ(Stock(kBooster), 1);

    // A new run with an empty stock: the tap opens the offer and counts nothing.
    Skarrow_GameStats_ResetRun(stats, nullptr);
    Skarrow_InRunItemButtons_ResetRun(m_Buttons, nullptr);
    SetStock(kBooster, 0);
    Skarrow_PlayerProfile_set_BoosterButtonShown(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown());
    Tap(m_Buttons->boosterButton);
    EXPECT_FALSE(Skarrow_GameStats_get_BoostActive(stats, nullptr));
    EXPECT_EQ(Skarrow_GameStats_get_BoostUses(stats, nullptr), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Each headstart tap is a headstart of the session: its headstart count rises to 1 and 2 and stays
// at 2, each announced with JetpackChargesChanged after the button's own use event.
TEST_F(ItemButtonsRun, HeadstartTapsUseTheSessionsHeadstartUpToTwoStacked)
{
    Skarrow_GameSession_add_JetpackChargesChanged(m_Session, SkarrowTests_Handlers_IntHandler(1, nullptr), nullptr);
    SetStock(kHeadstart, 3);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(HeadstartShown());
    const int32_t stacked[] = {1, 2, 2};
    for (int32_t tap = 1; tap <= 3; ++tap)
    {
        Tap(m_Buttons->headstartButton);
        EXPECT_EQ(m_Session->jetpackCharges, stacked[tap - 1]) << tap;
    }
    EXPECT_EQ(Calls(), "first1;second1;first2;second2;first3;second2;");
    EXPECT_EQ(Stock(kHeadstart), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A buy tap while a purchase request runs starts none; after it answers the next tap buys. Two
// purchases of the first offer, then the close, raise OfferClosed(3, 2), and the button stays.
TEST_F(ItemButtonsRun, TwoBuyTapsStartOnePurchaseAndTwoPurchasesCloseWithThreeAndTwo)
{
    SetStock(kHeadstart, 0);
    Skarrow_PlayerProfile_set_Coins(Profile(), 1000000, nullptr);
    Skarrow_PlayerProfile_set_HeadstartButtonShown(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    Tap(m_Buttons->headstartButton);
    Skarrow_ItemOfferManager_t* offers = Offers();
    Skarrow_ItemOfferManager_OnPopupShown(offers, nullptr);
    const int32_t coins = Skarrow_PlayerProfile_get_Coins(Profile(), nullptr);

    // A request that has not answered yet: the second tap is ignored.
    offers->purchaseInProgress = true;
    Skarrow_ItemOfferManager_Purchase(offers, nullptr);
    EXPECT_EQ(Stock(kHeadstart), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(Profile(), nullptr), coins);
    offers->purchaseInProgress = false;

    for (int32_t bought = 1; bought <= 2; ++bought)
    {
        Skarrow_ItemOfferManager_Purchase(offers, nullptr);
        EXPECT_FALSE(offers->purchaseInProgress);
        EXPECT_EQ(Stock(kHeadstart), bought);
        EXPECT_EQ(offers->purchasesMade, bought);
    }
    EXPECT_LT(Skarrow_PlayerProfile_get_Coins(Profile(), nullptr), coins);
    Skarrow_ItemOfferManager_OnPopupClosed(offers, nullptr);
    EXPECT_EQ(Calls(), "pair3,2;");
    EXPECT_TRUE(HeadstartShown());
    // The next showing of the popup counts from 0 again.
    Skarrow_ItemOfferManager_OnPopupShown(offers, nullptr);
    EXPECT_EQ(offers->purchasesMade, 0);
}

// A failed purchase (too few coins) only clears the request: nothing is counted, the player may
// try again, and the close without a purchase hides the button.
TEST_F(ItemButtonsRun, AFailedPurchaseCountsNothingAndTheCloseHidesTheButton)
{
    SetStock(kHeadstart, 0);
    Skarrow_PlayerProfile_set_Coins(Profile(), 0, nullptr);
    Skarrow_PlayerProfile_set_HeadstartButtonShown(SkarrowProfileFacts::Profile(), true, nullptr);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    Tap(m_Buttons->headstartButton);
    Skarrow_ItemOfferManager_t* offers = Offers();
    Skarrow_ItemOfferManager_OnPopupShown(offers, nullptr);
    Skarrow_ItemOfferManager_Purchase(offers, nullptr);
    EXPECT_FALSE(offers->purchaseInProgress);
    EXPECT_EQ(offers->purchasesMade, 0);
    EXPECT_EQ(Stock(kHeadstart), 0);
    Skarrow_ItemOfferManager_OnPopupClosed(offers, nullptr);
    EXPECT_EQ(Calls(), "pair3,0;");
    EXPECT_FALSE(HeadstartShown());
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The buttons hide by themselves five seconds after they slid in; a tap keeps the tapped one five
// seconds longer.
TEST_F(ItemButtonsRun, TheButtonsHideFiveSecondsAfterTheShowingOrTheLastTap)
{
    SetStock(kHeadstart, 3);
    SetStock(kBooster, 3);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    Step(kFrame, 90);
    Tap(m_Buttons->headstartButton);
    Step(kFrame, 70);
    EXPECT_FALSE(BoosterShown());
    EXPECT_TRUE(HeadstartShown());
    Step(kFrame, 90);
    EXPECT_FALSE(HeadstartShown());
}

// The attention pulse's glow over time: each shown button pulses twice (0.2 s in, 0.2 s out, 0.1 s
// apart), the headstart 0.5 s after the booster when both show; the pulse ends 1.4 s after the last.
TEST(ItemButtonsPulse, EachShownButtonPulsesTwiceInTurn)
{
    struct Case
    {
        float seconds;
        bool booster, headstartShown, boosterShown;
        float lit, length;
    };
    const Case cases[] = {
        {0.1f, true, false, true, 0.5f, 2.3f},   {0.2f, true, false, true, 1.0f, 2.3f},
        {0.45f, true, false, true, 0.0f, 2.3f},  {0.6f, true, false, true, 0.5f, 2.3f},
        {0.1f, false, true, false, 0.5f, 2.3f},  {0.1f, false, true, true, 0.0f, 3.7f},
        {1.5f, false, true, true, 0.5f, 3.7f},   {1.5f, true, true, true, 0.0f, 3.7f},
        {2.1f, false, true, true, 1.0f, 3.7f},   {3.0f, false, true, true, 0.0f, 3.7f},
        {0.0f, true, false, false, 0.0f, 1.4f},
    };
    for (const Case& c : cases)
    {
        float length = 0.0f;
        const float lit =
            Skarrow_InRunItemButtons_PulseGlow(c.seconds, c.booster, c.headstartShown, c.boosterShown, &length, nullptr);
        EXPECT_NEAR(lit, c.lit, 1e-3f) << c.seconds << " " << c.booster << c.headstartShown << c.boosterShown;
        EXPECT_NEAR(length, c.length, 1e-3f) << c.seconds;
    }
}

// In a run the glows pulse once after the showing and rest at its end; a tap starts the pulse
// again 1.5 s later while uses are left; disabling the buttons puts both glows at rest.
TEST_F(ItemButtonsRun, TheGlowsPulseAfterTheShowingAndAgainAfterATap)
{
    GameObject* root = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(m_Buttons))));
    m_Buttons->boosterGlow = AddScript<Skarrow_UIWidget_t>(Make("Booster Glow", root), GameClass("UIWidget"));
    m_Buttons->headstartGlow = AddScript<Skarrow_UIWidget_t>(Make("Headstart Glow", root), GameClass("UIWidget"));
    const auto alpha = [](Skarrow_UIWidget_t* glow) { return Skarrow_UIWidget_get_color(glow, nullptr).a; };
    SetStock(kHeadstart, 3);
    SetStock(kBooster, 3);
    Skarrow_InRunItemButtons_ShowButtons(m_Buttons, nullptr);
    ASSERT_TRUE(BoosterShown() && HeadstartShown());
    EXPECT_TRUE(m_Buttons->pulseActive);
    Step(kFrame, 6); // 0.2 s: the booster's first glow at its height
    EXPECT_GT(alpha(m_Buttons->boosterGlow), 0.8f);
    EXPECT_EQ(alpha(m_Buttons->headstartGlow), 0.0f);
    Step(kFrame, 57); // 2.1 s: the headstart's second glow at its height
    EXPECT_EQ(alpha(m_Buttons->boosterGlow), 0.0f);
    EXPECT_GT(alpha(m_Buttons->headstartGlow), 0.8f);
    Step(kFrame, 50); // past 3.7 s
    EXPECT_FALSE(m_Buttons->pulseActive);
    EXPECT_EQ(alpha(m_Buttons->headstartGlow), 0.0f);

    Tap(m_Buttons->boosterButton);
    EXPECT_FALSE(m_Buttons->pulseActive);
    Step(kFrame, 46);
    EXPECT_TRUE(m_Buttons->pulseActive) << "1.5 s after the tap";
    Step(kFrame, 6);
    EXPECT_GT(alpha(m_Buttons->boosterGlow), 0.0f);
    Skarrow_InRunItemButtons_OnDisable(m_Buttons, nullptr);
    EXPECT_FALSE(m_Buttons->pulseActive);
    EXPECT_EQ(alpha(m_Buttons->boosterGlow), 0.0f);
    EXPECT_EQ(alpha(m_Buttons->headstartGlow), 0.0f);
}

// The highlight fades back to the rest colour in half a second; while the run is paused neither
// the highlight nor its fade starts.
TEST_F(ItemButtonsRun, TheHighlightFadesBackInHalfASecond)
{
    Skarrow_ItemButton_t* button = m_Buttons->boosterButton;
    GameObject* host = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(button))));
    button->background = AddScript<Skarrow_UIWidget_t>(Make("Background", host), GameClass("UIWidget"));
    button->colourScheme = 1;
    const auto colour = [&] { return Skarrow_UIWidget_get_color(button->background, nullptr); };
    Skarrow_ItemButton_RefreshColour(button, nullptr);
    const ColorRGBAf rest = colour();
    Skarrow_ItemButton_FadeHighlight(button, nullptr);
    EXPECT_NEAR(colour().r, 253.0f / 255.0f, 1e-3f) << "the scheme's highlight at once";
    Step(kFrame, 7);
    EXPECT_GT(colour().r, rest.r + 0.2f);
    EXPECT_LT(colour().r, 253.0f / 255.0f - 0.2f);
    Step(kFrame, 9);
    EXPECT_NEAR(colour().r, rest.r, 1e-3f);
    EXPECT_NEAR(colour().a, rest.a, 1e-3f);
    EXPECT_FALSE(button->highlightFading);

    Skarrow_GameSession_set_IsPaused(m_Session, true, nullptr);
    Skarrow_ItemButton_FadeHighlight(button, nullptr);
    EXPECT_FALSE(button->highlightFading);
    EXPECT_NEAR(colour().r, rest.r, 1e-3f);
    Skarrow_GameSession_set_IsPaused(m_Session, false, nullptr);
}
} // namespace ItemButtonsTesting
