// The character screens' parts on a fresh profile (its copies restored by the scope) under a screen
// controller: the buy button's state and look over price kind, ownership, outfit and selection and
// its timer text rewritten once per second; the outfit and board ability lists' buttons, numbers,
// markers and choice; the character event popup's key price, skip buttons, advance, progress text
// and its closing when the running event changes.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BasicTimedEvent.h"
#include "TestSupport/LogCapture.h"
#include "Skarrow/BoardAbilityButton.h"
#include "Skarrow/BoardAbilityEntry.h"
#include "Skarrow/BoardAbilityList.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterBuyNeighbours.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterCell.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterModelLoader.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterSlot.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIScrollView.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterEventPopup.h"
#include "Skarrow/CharacterStepEvent.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/OutfitButton.h"
#include "Skarrow/OutfitList.h"
#include "Skarrow/OutfitListEntry.h"
#include "Skarrow/OutfitListNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/TimeSpan.h"

namespace CharacterScreensTests
{
// Checks the shop side of the character screens piece by piece, with each part assembled from bare
// game objects and refreshed by direct calls. CharacterScreensTest supplies the fresh profile, the
// store, the texts and a settable UTC clock; the fixtures for the lists, the event popup and the
// full carousel build on it. The profile, store and event manager are singletons shared by the
// whole process, so the fixtures drop them at both ends or in TearDown. Tests usually change that
// state, call a refresh or a step, and then read back labels and active objects.
constexpr int32_t kRunner = 0;   // owned from the start
constexpr int32_t kSprinter = 1; // unlocked by collecting 3 tokens
constexpr int32_t kDancer = 8;   // 7000 coins
constexpr int32_t kKnight = 34;  // limited: on offer from 2014-08-07 to 2014-10-09
constexpr int32_t kSocial = 36;  // unlocked by the social log-in
// The .NET tick count at 1 January 1970, in ticks of 100 nanoseconds since the year 1. SetUtcNow
// subtracts it to get from a managed date to Unix time.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
inline int64_t g_UtcNanoseconds = 0;
// The clock override takes a plain function without state, so the time it reports has to be a
// global. It moves when SetUtcNow is called and not when frames are stepped.
inline int64_t TestUtcClock()
{
    return g_UtcNanoseconds;
}

class CharacterScreensTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "CharacterScreens",
            "The character screens' texts.\n[690] Select\n[691] Selected\n[1178] Log in\n[1179] Logging in\n"
            "[1211] Offer\n[1285] No video\n[849] Ends in {0}\n[863] Ended\n[344] Dancer\n");
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the character screens tests"), nullptr);
        // The singletons go first, so that no profile from an earlier test is still current when
        // its files are deleted and a new one is asked for below.
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        // Removes the save copies numbered 0 to 4 next to the save path, so the profile below has
        // none of them to load from. A copy that does not exist makes std::remove fail, which does
        // no harm and is ignored.
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Fetched after the profile, and kept for the whole test. Tests that drop the profile
        // instance keep using this store and refresh m_Profile alone.
        m_Store = Skarrow_CharacterStore_get_Instance(nullptr);
    }
    void TearDown() override
    {
        // The real clock comes back before anything is torn down; otherwise a later test in the
        // process would still read the date set here.
        SetUtcClockOverride(nullptr);
        ForgetProcessState();
        m_Texts.reset();
        m_Files.reset();
        ControllerScene::TearDown();
    }
    // Resets both the singletons and plain static flags such as hideNewBadges, which would
    // otherwise carry one test's setting into the next. The timed event manager, the online
    // settings and the social manager are not among them, so tests that use those clean up on
    // their own.
    static void ForgetProcessState()
    {
        Skarrow_CharacterStore_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_CharacterShopFacts_Discard(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_CharacterBuyNeighbours_Reset(nullptr);
        Skarrow_CharacterScreen_ResetFlags(nullptr);
        Skarrow_OutfitListNeighbours_Statics(GameClass("OutfitListNeighbours"))->hideNewBadges = false;
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    // The runner's two outfits in the shop, for 30 and 45 keys (the profile's catalogue gives the
    // runner two outfits).
    static void AddRunnerOutfits()
    {
        using Outfits = System_Collections_Generic_List_1_Skarrow_OutfitEntry_t;
        using OutfitOps = qorv::corlib::ListOps<Outfits, Skarrow_OutfitEntry_t*>;
        using OutfitMapOps = qorv::corlib::DictionaryOps<
            System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_System_Collections_Generic_List_1_Skarrow_OutfitEntry_t,
            int32_t, Outfits*>;
        auto* table = Skarrow_CharacterShopFacts_get_Outfits(nullptr);
        Outfits* list = nullptr;
        // Character 49 already has an outfit list in the shop facts, and its entries are borrowed
        // for the runner. An ASSERT in this helper ends the helper alone, so a test that calls it
        // would go on without the outfits, although marked as failed.
        ASSERT_TRUE(OutfitMapOps::TryGetValue(table, 49, &list));
        // The runner gets a list of its own with the same managed class, so adding to it later
        // does not change character 49's list. The entries inside are the same objects in both
        // lists, and editing one of them would show for both characters.
        Outfits* runner = OutfitOps::New(reinterpret_cast<QorvObject*>(list)->klass);
        for (int32_t i = 0; i < OutfitOps::Count(list); ++i)
            OutfitOps::Add(runner, OutfitOps::Get(list, i));
        OutfitMapOps::Set(table, kRunner, runner);
    }
    // Gives the character by collected tokens, as many as the catalogue requires, and not through
    // a purchase. No coins or keys have to be set up for it, and it works for characters of
    // different price kinds, such as the dancer and the social one.
    void Own(int32_t character)
    {
        Skarrow_PlayerProfile_AddCollectedTokens(
            m_Profile, character, Skarrow_CharacterCatalog_RequiredTokens(character, nullptr), nullptr);
    }
    static std::string LabelText(Skarrow_UILabel_t* label)
    {
        return Utf8(Skarrow_UILabel_get_text(label, nullptr));
    }
    static Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    static void SetUtcNow(int32_t year, int32_t month, int32_t day, double seconds)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, year, month, day, 0, 0, 0, nullptr);
        // One tick is 100 nanoseconds, hence the factor. SetUtcNow(2014, 10, 1, 0.7) gives
        // 1412121600 seconds since 1970 plus 700 million nanoseconds. The fraction matters to the
        // timer test, which moves within one second and then across its edge. Nanoseconds since
        // 1970 fit in 64 bits until the year 2262.
        g_UtcNanoseconds = (date.ticks - kUnixEpochTicks) * 100 + int64_t(seconds * 1e9);
        SetUtcClockOverride(&TestUtcClock);
    }

    // A buy button on its object with a collider, a game button over a sprite and the six state
    // objects and labels it fills.
    Skarrow_CharacterBuyButton_t* MakeBuyButton(int32_t mode)
    {
        GameObject* go = MakeWithPanel("BuyButton");
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and this helper has
        // to return the button. A missing collider therefore fails the test without stopping it.
        EXPECT_NE(AddComponentByName(*go, "BoxCollider", nullptr), nullptr);
        auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
        // The cast from sprite to widget is valid because a managed object begins with the fields
        // of its base class. The same cast is used for the coin and key icons below.
        button->mainWidget = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UISprite_t>(Make("Face", go), GameClass("UISprite")));
        auto* buy = AddScript<Skarrow_CharacterBuyButton_t>(go, GameClass("CharacterBuyButton"));
        // The index in this array is the number of the button's state, which is what lets
        // ActiveState compare the visible object with buy->state. The objects are kept in m_States
        // as well, so they can be read without going through the managed array.
        buy->stateObjects = qorv::codegen::NewArray(VexelObjectClass(), 6);
        for (int32_t i = 0; i < 6; ++i)
        {
            GameObject* state = Make(("State" + std::to_string(i)).c_str(), go);
            m_States[i] = state;
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(buy->stateObjects, i) =
                Managed<VexelEngine_GameObject_t>(state);
        }
        buy->actionLabel = Label("Action", go);
        buy->priceLabel = Label("Price", go);
        buy->timerLabel = Label("Timer", go);
        buy->progressLabel = Label("Progress", go);
        buy->loginIdleLabel = Label("LoginIdle", go);
        buy->loginPendingLabel = Label("LoginPending", go);
        buy->coinIcon = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UISprite_t>(Make("Coin", go), GameClass("UISprite")));
        buy->keyIcon = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UISprite_t>(Make("Key", go), GameClass("UISprite")));
        // Runs last, once the labels, icons and state objects are assigned. The titleLabel is not
        // made here; a test that needs the offer's title adds it before Refresh. Mode 0 goes with
        // the browsed pair and mode 1 with a character handed to Refresh.
        Skarrow_CharacterBuyButton_Init(buy, mode, nullptr);
        return buy;
    }
    static QorvClass* VexelObjectClass()
    {
        // Takes the managed GameObject class from a live object, because the array of state
        // objects needs it as its element class. Each call leaves a ClassProbe object in the
        // scene.
        return Scripting::GetOrCreateManagedObject(Make("ClassProbe"))->klass;
    }
    // Returns the index of the one visible state object, -1 when none is visible and -2 as soon as
    // there is a second. Comparing it with the expected state therefore also proves that the other
    // five are hidden: with objects 0 and 3 active, the value goes from -1 to 0 and then to -2.
    int32_t ActiveState() const
    {
        int32_t active = -1;
        for (int32_t i = 0; i < 6; ++i)
            if (m_States[i]->IsActive())
                active = active == -1 ? i : -2;
        return active;
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_CharacterStore_t* m_Store = nullptr;
    GameObject* m_States[6] = {};
};

// The browsed pair's state and look over its price kind, what the player owns and the selection:
// for sale shows the price (coins or keys), an owned pair offers select, the selection shows as
// selected, the social character offers the log-in, a collected character shows its progress.
TEST_F(CharacterScreensTest, TheBuyButtonShowsThePairsOfferByOwnershipAndSelection)
{
    struct Case
    {
        const char* name;
        int32_t character;
        int32_t outfit;
        bool owned;
        bool outfitOwned;
        int32_t selectedCharacter;
        int32_t selectedOutfit;
        int32_t state;
        int32_t action; // text id; 0 the empty text
        const char* price;
    } cases[] = {
        {"coins, for sale", kDancer, 0, false, false, kRunner, 0, 0, 690, "7000"},
        {"coins, owned", kDancer, 0, true, false, kRunner, 0, 1, 690, nullptr},
        {"coins, owned and selected", kDancer, 0, true, false, kDancer, 0, 1, 691, nullptr},
        {"outfit for keys", kRunner, 1, true, false, kDancer, 0, 0, 690, "30"},
        {"owned outfit", kRunner, 1, true, true, kDancer, 0, 1, 690, nullptr},
        {"owned outfit, selected", kRunner, 1, true, true, kRunner, 1, 1, 691, nullptr},
        {"owned outfit, other outfit selected", kRunner, 1, true, true, kRunner, 0, 1, 690, nullptr},
        {"social, locked", kSocial, 0, false, false, kDancer, 0, 5, 690, nullptr},
        {"social, owned", kSocial, 0, true, false, kDancer, 0, 1, 690, nullptr},
        {"collected, locked", kSprinter, 0, false, false, kDancer, 0, 1, 0, nullptr},
    };
    AddRunnerOutfits();
    Skarrow_CharacterBuyButton_t* buy = MakeBuyButton(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case takes a new profile instance and then grants what its row says. The button and
        // the store are shared by all rows, so the order of the rows also checks that a refresh
        // clears what the previous state left visible.
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        if (c.owned)
            Own(c.character);
        if (c.outfitOwned)
            Skarrow_PlayerProfile_UnlockOutfit(m_Profile, c.character, c.outfit, nullptr);
        // The selected character has to be owned as well, otherwise the selection in the next line
        // would name a character the player does not have. For the runner this adds nothing new,
        // as he is owned from the start.
        Own(c.selectedCharacter);
        Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, c.selectedCharacter, nullptr);
        Skarrow_PlayerProfile_SetSelectedOutfit(m_Profile, c.selectedCharacter, c.selectedOutfit, nullptr);
        // Refresh gets false and 0 further down and so takes the pair from the store; these two
        // lines decide what it shows.
        Skarrow_CharacterStore_set_BrowsedCharacter(m_Store, c.character, nullptr);
        Skarrow_CharacterStore_set_BrowsedOutfit(m_Store, c.outfit, nullptr);
        // The placeholder shows whether Refresh writes the label at all. For the locked sprinter
        // the expected action is the empty text, so a label that was merely left alone would still
        // read "unchanged" and fail.
        Skarrow_UILabel_set_text(buy->actionLabel, Text("unchanged"), nullptr);
        Skarrow_UILabel_set_text(buy->priceLabel, Text("unchanged"), nullptr);
        Skarrow_CharacterBuyButton_Refresh(buy, false, 0, nullptr);
        EXPECT_EQ(buy->state, c.state);
        EXPECT_EQ(ActiveState(), c.state);
        EXPECT_EQ(LabelText(buy->actionLabel), c.action == 690   ? "Select"
                                               : c.action == 691 ? "Selected"
                                                                 : "");
        // A null price means that the row makes no statement about the price label, not that the
        // label has to be empty.
        if (c.price != nullptr)
        {
            EXPECT_EQ(LabelText(buy->priceLabel), c.price);
        }
        if (c.state == 5)
        {
            EXPECT_EQ(LabelText(buy->loginIdleLabel), "Log in");
        }
        // The locked sprinter shares state 1 with owned pairs and differs by the empty action and
        // the progress text. A fresh profile has 0 of his 3 tokens, hence 0/3.
        if (c.character == kSprinter)
        {
            EXPECT_EQ(LabelText(buy->progressLabel), "0/3");
        }
        // The two rows with outfit 1 for sale or owned share the character, so the price kind must
        // come from the outfit: its price is in keys, and the coin icon has to be off.
        if (c.outfit == 1 && c.state == 0)
        {
            EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(buy->keyIcon))->IsActive());
            EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(buy->coinIcon))->IsActive());
        }
    }
}

// A running character event (kind 3, a character the player does not own) that features the
// menu's current character turns the price into the timed offer: the event's time left shows in
// place of the price, with the offer's title; a click buys through the store product.
TEST_F(CharacterScreensTest, ARunningCharacterEventShowsTheTimedOffer)
{
    SetUtcNow(2026, 1, 1, 0.0);
    auto* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    const int64_t now = g_UtcNanoseconds / 1000000000;
    Skarrow_OnlineSettings_SetValue(settings, Text("feature_variant"), Text("Character8"), nullptr);
    // The end is given in Unix seconds, both here as text and below as the number in the event.
    // 7200 seconds from the frozen now is what the timer later shows as 02:00:00, exact because
    // the clock does not move between the two.
    Skarrow_OnlineSettings_SetValue(settings, Text("timed_event_end"),
                                    Text(std::to_string(now + 7200).c_str()), nullptr);
    QorvObject* presenter = NewObjectWith("UIManager", GameClass("UIManager"));
    ASSERT_NE(presenter, nullptr);
    // The offer applies when the character featured by the online setting, the UI manager's
    // current character and the one passed to Refresh agree. Here all three are character 8, the
    // dancer.
    reinterpret_cast<Skarrow_UIManager_t*>(presenter)->currentCharacter = kDancer;
    Skarrow_TimedEventManager_set_CurrentEvent(
        Skarrow_TimedEventManager_get_Instance(nullptr),
        reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, now + 7200, nullptr)), nullptr);
    // A check of the preparation: if the event does not count as running, the button would show
    // the normal price and the later failures would point at the wrong place.
    ASSERT_TRUE(Skarrow_CharacterBuyButton_IsCharacterEventRunning(nullptr));
    Skarrow_CharacterBuyButton_t* buy = MakeBuyButton(1);
    buy->titleLabel = Label("Title", GameObjectOf(reinterpret_cast<QorvObject*>(buy)));
    Skarrow_CharacterBuyButton_Refresh(buy, true, kDancer, nullptr);
    EXPECT_TRUE(buy->hasTimedOffer);
    EXPECT_EQ(buy->state, 3);
    EXPECT_EQ(ActiveState(), 3);
    EXPECT_EQ(LabelText(buy->titleLabel), "Offer");
    EXPECT_EQ(LabelText(buy->timerLabel), "02:00:00");
    // The price and the timer take turns: in the timed offer the price label's object is off and
    // the timer label's object is on.
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(buy->priceLabel))->IsActive());
    EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(buy->timerLabel))->IsActive());
    Skarrow_CharacterBuyButton_OnClick(buy, nullptr);
    EXPECT_TRUE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr))
        << "the store product waits for the store";
    // Neither of these two is reset by ForgetProcessState. Left in place, the settings and the
    // event would turn the price into the timed offer in later tests that show the dancer.
    Skarrow_OnlineSettings_Clear(settings, nullptr);
    Skarrow_TimedEventManager_Discard(nullptr);
}

// A click buys what the state offers for the origin of the mode, or selects an owned pair; the
// given-character mode then asks the character screen to rebuild and show the selection.
TEST_F(CharacterScreensTest, AClickBuysOrSelectsByTheState)
{
    // 20000 coins minus the dancer's price of 7000 leave the 13000 checked below.
    Skarrow_PlayerProfile_set_Coins(m_Profile, 20000, nullptr);
    Skarrow_CharacterBuyButton_t* buy = MakeBuyButton(1);
    Skarrow_CharacterBuyButton_Refresh(buy, true, kDancer, nullptr);
    ASSERT_EQ(buy->state, 0);
    Skarrow_CharacterBuyButton_OnClick(buy, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 13000);
    auto* flags = Skarrow_CharacterScreen_Statics(GameClass("CharacterScreen"));
    // The click itself does not rebuild anything; it leaves two static flags for the character
    // screen to act on later. No screen exists in this test, so both can still be read here.
    EXPECT_TRUE(flags->selectionPending);
    EXPECT_TRUE(flags->rebuildPending);

    // The button has to be refreshed between the clicks, because OnClick acts on the state of the
    // last refresh. State 0 buys, and after the purchase the refresh gives state 1, where the same
    // click selects.
    Skarrow_CharacterBuyButton_Refresh(buy, true, kDancer, nullptr);
    ASSERT_EQ(buy->state, 1);
    Skarrow_CharacterBuyButton_OnClick(buy, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr), kDancer);
    Skarrow_CharacterBuyButton_Refresh(buy, true, kDancer, nullptr);
    EXPECT_EQ(LabelText(buy->actionLabel), "Selected");
}

// The remaining time: whole hours, or days with the plural suffix except for exactly one day, or
// hours under a day; a negative span shows as zero.
TEST_F(CharacterScreensTest, TheRemainingTimeUsesTheSingularForOneDay)
{
    struct Case
    {
        bool wholeHours;
        int64_t seconds;
        const char* text;
    } cases[] = {{false, 86400 + 3600 + 61, "1 day 01:01:01"},
                 {false, 2 * 86400 + 5, "2 days 00:00:05"},
                 {false, 86399, "23:59:59"},
                 {true, 2 * 86400 + 3600, "49:00:00"},
                 {false, 0, "00:00:00"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        System_TimeSpan_t span{};
        // A TimeSpan counts ticks of 100 nanoseconds, so one second is 10 million of them.
        span._ticks = c.seconds * 10000000;
        EXPECT_EQ(Utf8(Skarrow_CharacterBuyButton_FormatRemaining(c.wholeHours, span, nullptr)), c.text);
    }
}

// The timer label is rewritten when the whole seconds change, not every frame.
TEST_F(CharacterScreensTest, TheTimerTextChangesOncePerSecond)
{
    SetUtcNow(2014, 10, 1, 0.2);
    Skarrow_CharacterBuyButton_t* buy = MakeBuyButton(1);
    Skarrow_CharacterBuyButton_Refresh(buy, true, kKnight, nullptr);
    // The label's object is switched on by hand, so the test does not depend on whether Refresh
    // left it visible for this character.
    GameObjectOf(reinterpret_cast<QorvObject*>(buy->timerLabel))->SetActive(true);
    Step(0.02);
    const std::string first = LabelText(buy->timerLabel);
    EXPECT_NE(first.find("day"), std::string::npos) << first;
    // The marker makes a rewrite visible. From 0.2 to 0.7 the whole second stays the same, so
    // three frames must leave the marker alone; at 1.3 a new second has begun and one frame must
    // replace it. Comparing texts without a marker could not tell a skipped rewrite from a rewrite
    // with the same text.
    Skarrow_UILabel_set_text(buy->timerLabel, Text("marker"), nullptr);
    SetUtcNow(2014, 10, 1, 0.7);
    Step(0.02, 3);
    EXPECT_EQ(LabelText(buy->timerLabel), "marker") << "the same second";
    SetUtcNow(2014, 10, 1, 1.3);
    Step(0.02);
    EXPECT_NE(LabelText(buy->timerLabel), "marker");
    // One second has passed, so the new text has to differ from the first one and not just from
    // the marker.
    EXPECT_NE(LabelText(buy->timerLabel), first);
}

// --- Outfit and board ability lists ----------------------------------------------------------------

class OutfitListsTest : public CharacterScreensTest
{
protected:
    // A button object with its two markers.
    static GameObject* MakeButton(const char* name, GameObject* parent, QorvClass* buttonClass)
    {
        GameObject* go = Make(name, parent);
        QorvObject* button = reinterpret_cast<QorvObject*>(AddScript<QorvObject>(go, buttonClass));
        auto* lockMarker = Managed<VexelEngine_GameObject_t>(Make("Lock", go));
        auto* badge = Managed<VexelEngine_GameObject_t>(Make("Badge", go));
        if (buttonClass == GameClass("OutfitButton"))
        {
            reinterpret_cast<Skarrow_OutfitButton_t*>(button)->lockMarker = lockMarker;
            reinterpret_cast<Skarrow_OutfitButton_t*>(button)->badge = badge;
        }
        else
        {
            reinterpret_cast<Skarrow_BoardAbilityButton_t*>(button)->lockMarker = lockMarker;
            reinterpret_cast<Skarrow_BoardAbilityButton_t*>(button)->badge = badge;
        }
        return go;
    }
    // Works for both list types because they share the field names used here. The base button sits
    // in the scene from the start and stands for choice 0, while the prefab has no parent and is
    // inactive, serving as the pattern for the numbered buttons.
    template <class L> L* MakeList(const char* className, const char* buttonClassName)
    {
        GameObject* go = Make(className);
        auto* list = AddScript<L>(go, GameClass(className));
        list->baseButton =
            Managed<VexelEngine_GameObject_t>(MakeButton("Base", go, GameClass(buttonClassName)));
        GameObject* prefab = MakeButton("Prefab", nullptr, GameClass(buttonClassName));
        prefab->SetActive(false);
        list->buttonPrefab = Managed<VexelEngine_GameObject_t>(prefab);
        m_Highlight = Make("Highlight", go);
        list->highlight = Managed<VexelEngine_Component_t>(m_Highlight->GetTransform());
        // The step from one button to the next: the button at index 1 is expected at a local x of
        // 40.
        list->spacing = Vector3f(40.0f, 0.0f, 0.0f);
        return list;
    }
    static Skarrow_OutfitListEntry_t* Outfit(int32_t order, int32_t purchasable, bool isNew)
    {
        auto* entry = qorv::codegen::New<Skarrow_OutfitListEntry_t>(GameClass("OutfitListEntry"));
        entry->Order = order;
        entry->Purchasable = purchasable;
        entry->NewFlag = isNew;
        return entry;
    }
    // The order of the arguments matters, because a button's number is the entry's place in this
    // list plus 1, whatever its Order says.
    static System_Collections_Generic_List_1_Skarrow_OutfitListEntry_t*
    Outfits(std::initializer_list<Skarrow_OutfitListEntry_t*> entries)
    {
        using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitListEntry_t,
                                          Skarrow_OutfitListEntry_t*>;
        auto* list = Ops::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.OutfitListEntry, Skarrow]], mscorlib"));
        for (Skarrow_OutfitListEntry_t* entry : entries)
            Ops::Add(list, entry);
        return list;
    }
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsActive();
    }
    // The buttons' numbers in place order, "-" for an inactive one.
    static std::string Numbers(Skarrow_OutfitList_t* list)
    {
        using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitButton_t,
                                          Skarrow_OutfitButton_t*>;
        std::string out;
        for (int32_t i = 0; i < Ops::Count(list->buttons); ++i)
        {
            Skarrow_OutfitButton_t* button = Ops::Get(list->buttons, i);
            out += (i ? "," : "") + (GameObjectOf(reinterpret_cast<QorvObject*>(button))->IsActive()
                                         ? std::to_string(button->number)
                                         : std::string("-"));
        }
        return out;
    }
    static Skarrow_OutfitButton_t* ButtonAt(Skarrow_OutfitList_t* list, int32_t index)
    {
        using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitButton_t,
                                          Skarrow_OutfitButton_t*>;
        return Ops::Get(list->buttons, index);
    }
    GameObject* m_Highlight = nullptr;
};

// Five entries give three buttons, the first three by Order with equal orders in list order, each
// numbered by its place in the list plus 1; a shorter list later hides the surplus buttons.
TEST_F(OutfitListsTest, TheListShowsThreeButtonsByOrderNumberedByListPlace)
{
    AddRunnerOutfits();
    auto* list = MakeList<Skarrow_OutfitList_t>("OutfitList", "OutfitButton");
    // The places are 1 to 5 with the orders 5, 1, 3, 1, 0. Sorted by order this gives place 5,
    // then the two entries of order 1 at places 2 and 4, then places 3 and 1, which no longer fit
    // into three buttons. The equal pair keeps its list order, so the sort has to be stable.
    Skarrow_OutfitList_Fill(list,
                            Outfits({Outfit(5, 1, false), Outfit(1, 1, false), Outfit(3, 1, false),
                                     Outfit(1, 1, false), Outfit(0, 1, false)}),
                            nullptr);
    EXPECT_EQ(Numbers(list), "5,2,4");
    EXPECT_EQ(
        Utf8(VexelEngine_Object_get_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(ButtonAt(list, 1))), nullptr)),
        "2_OutfitButton");
    const Vector3f second =
        VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(ButtonAt(list, 1)), nullptr);
    EXPECT_FLOAT_EQ(second.x, 40.0f);

    // The second fill has two entries with the same order, which take numbers 1 and 2. The third
    // button is not removed but switched off, and shows as "-".
    Skarrow_OutfitList_Fill(list, Outfits({Outfit(2, 1, false), Outfit(2, 1, false)}), nullptr);
    EXPECT_EQ(Numbers(list), "1,2,-");
}

// Choosing the same outfit for the same character twice marks it seen and moves the highlight
// once; the highlight stands on the button of the chosen number.
TEST_F(OutfitListsTest, ChoosingTheSameOutfitTwiceActsOnce)
{
    AddRunnerOutfits();
    auto* list = MakeList<Skarrow_OutfitList_t>("OutfitList", "OutfitButton");
    Skarrow_OutfitList_Fill(list, Outfits({Outfit(1, 1, true), Outfit(0, 1, true)}), nullptr);
    // The entry at place 2 has the lower order and comes first, so number 1 stands at index 1.
    // That is why the checks below look at ButtonAt(list, 1) for outfit 1.
    ASSERT_EQ(Numbers(list), "2,1");
    // Guards the check after the choice: if the outfit were already marked as seen, that check
    // would pass without Choose doing anything.
    ASSERT_FALSE(Skarrow_PlayerProfile_IsOutfitSeen(m_Profile, kRunner, 1, nullptr));
    Skarrow_OutfitList_Choose(list, kRunner, 1, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitSeen(m_Profile, kRunner, 1, nullptr));
    const Vector3f on = m_Highlight->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(
        on.x, SkarrowUI::TransformOf(ButtonAt(list, 1)) != nullptr
                  ? VexelEngine_Transform_get_position(SkarrowUI::TransformOf(ButtonAt(list, 1)), nullptr).x
                  : -1.0f);
    // The highlight is pushed to a place no button has. If the repeated choice moved it again, it
    // would jump back to the button and the test would notice.
    SetPosition(*m_Highlight->GetTransform(), Vector3f(-500.0f, 0.0f, 0.0f));
    Skarrow_OutfitList_Choose(list, kRunner, 1, nullptr);
    EXPECT_FLOAT_EQ(m_Highlight->GetTransform()->GetPosition().x, -500.0f) << "not moved again";
    // Choice 0 belongs to the base button, which is not part of the numbered list, so its position
    // is read from list->baseButton.
    Skarrow_OutfitList_Choose(list, kRunner, 0, nullptr);
    EXPECT_FLOAT_EQ(m_Highlight->GetTransform()->GetPosition().x,
                    VexelEngine_Transform_get_position(
                        VexelEngine_GameObject_get_transform_Wrapper(list->baseButton, nullptr), nullptr)
                        .x);
}

// A locked outfit that is not sold shows the lock unless it is the chosen one; a new, purchasable,
// unseen outfit shows the badge and no lock; a seen one shows neither.
TEST_F(OutfitListsTest, TheMarkersFollowLockPurchaseAndSeenMarks)
{
    AddRunnerOutfits();
    auto* list = MakeList<Skarrow_OutfitList_t>("OutfitList", "OutfitButton");
    // The same two entries are filled again after each change, as the markers are expected to
    // follow a fill and not a change in the profile. Number 1 is locked and not for sale, number 2
    // is new and for sale.
    auto fill = [&] {
        Skarrow_OutfitList_Fill(list, Outfits({Outfit(0, 0, false), Outfit(1, 1, true)}), nullptr);
    };
    fill();
    // These pointers are taken once and read after each later fill, which works because the list
    // updates its existing buttons instead of making new ones.
    Skarrow_OutfitButton_t* locked = ButtonAt(list, 0);
    Skarrow_OutfitButton_t* fresh = ButtonAt(list, 1);
    EXPECT_TRUE(Shown(locked->lockMarker));
    EXPECT_FALSE(Shown(locked->badge));
    EXPECT_FALSE(Shown(fresh->lockMarker));
    EXPECT_TRUE(Shown(fresh->badge));

    // Choosing outfit 1 concerns the locked entry, as it is first in the list and so has number 1.
    // The lock goes away at the next fill, although the outfit is still not owned.
    Skarrow_OutfitList_Choose(list, kRunner, 1, nullptr);
    fill();
    EXPECT_FALSE(Shown(locked->lockMarker)) << "the chosen one";
    // Number 2 is the fresh entry. Its badge has to vanish through the seen mark alone, since it
    // is neither chosen nor bought here.
    Skarrow_PlayerProfile_MarkOutfitSeen(m_Profile, kRunner, 2, nullptr);
    fill();
    EXPECT_FALSE(Shown(fresh->badge));
    // A static flag that hides badges for the whole process; ForgetProcessState sets it back to
    // false for the next test.
    Skarrow_OutfitListNeighbours_Statics(GameClass("OutfitListNeighbours"))->hideNewBadges = true;
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    fill();
    EXPECT_FALSE(Shown(fresh->badge)) << "badges suppressed";
}

// The board list: three buttons of four entries; a type-2 ability without value that the player does
// not own shows the lock until it is chosen; every button takes the state of the chosen board's key
// (0 for an unlocked board without the key), and a choice moves the highlight onto its button.
TEST_F(OutfitListsTest, TheBoardAbilityListMarksLocksAndStates)
{
    auto* list = MakeList<Skarrow_BoardAbilityList_t>("BoardAbilityList", "BoardAbilityButton");
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardAbilityEntry_t,
                                      Skarrow_BoardAbilityEntry_t*>;
    using ButtonOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardAbilityButton_t,
                                            Skarrow_BoardAbilityButton_t*>;
    auto* entries = Ops::New(qorv::codegen::ClassFromName(
        "System.Collections.Generic.List`1[[Skarrow.BoardAbilityEntry, Skarrow]], mscorlib"));
    // The orders run backwards, so the entry at place 4 has order 0 and comes first, and place 1
    // with order 3 gets no button. The first button therefore has number 4 and the third has
    // number 2. The one entry of type 2 is the first button, the one expected to show a lock.
    for (int32_t order : {3, 2, 1, 0})
    {
        auto* entry = qorv::codegen::New<Skarrow_BoardAbilityEntry_t>(GameClass("BoardAbilityEntry"));
        entry->Order = order;
        entry->Type = order == 0 ? 2 : 1;
        entry->Icon = Text("");
        Ops::Add(entries, entry);
    }
    Skarrow_BoardAbilityList_Fill(list, entries, nullptr);
    ASSERT_EQ(ButtonOps::Count(list->buttons), 3);
    Skarrow_BoardAbilityButton_t* first = ButtonOps::Get(list->buttons, 0);
    EXPECT_EQ(first->number, 4);
    EXPECT_EQ(ButtonOps::Get(list->buttons, 2)->number, 2);
    EXPECT_TRUE(Shown(first->lockMarker));
    EXPECT_FALSE(Shown(ButtonOps::Get(list->buttons, 1)->lockMarker));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ButtonOps::Get(list->buttons, i)->state, 0) << i;

    // The click passes the button's number, 4, and not its index in the list. Another fill
    // follows, because the lock is redrawn there.
    Skarrow_BoardAbilityList_OnButtonClicked(list, 4, nullptr);
    Skarrow_BoardAbilityList_Fill(list, entries, nullptr);
    EXPECT_FALSE(Shown(first->lockMarker)) << "the chosen one";
    // Number 4 stands at index 0, so the highlight must have the world position of the first
    // button.
    EXPECT_FLOAT_EQ(m_Highlight->GetTransform()->GetPosition().x,
                    VexelEngine_Transform_get_position(
                        SkarrowUI::TransformOf(ButtonOps::Get(list->buttons, 3 - 3)), nullptr)
                        .x);
}

// --- Character event popup -------------------------------------------------------------------------

class CharacterEventPopupTest : public CharacterScreensTest
{
protected:
    void SetUp() override
    {
        CharacterScreensTest::SetUp();
        // An ASSERT that fails in the base set-up returns from that function alone. Without this
        // check the rest would run on a profile that may be null.
        if (HasFatalFailure())
            return;
        m_Controller->requestPopupShowing = true;
        // The currency bar the popup adds at its set-up.
        GameObject* bar = Make("CurrencyBar");
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        bar->SetActive(false);
        GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
        GameObject* go = Make(kPopupName);
        m_Prefab = AddScript<Skarrow_CharacterEventPopup_t>(go, GameClass("CharacterEventPopup"));
        m_Prefab->keySkipButton = SkipButton("KeySkip", go);
        m_Prefab->videoSkipButton = SkipButton("VideoSkip", go);
        m_Prefab->modelRow = Managed<VexelEngine_GameObject_t>(Make("ModelRow", go));
        m_Prefab->lastStepMark = Managed<VexelEngine_GameObject_t>(Make("LastStep", go));
        m_Prefab->keyPriceLabel = Label("KeyPrice", go);
        m_Prefab->plainTextRoot = Managed<VexelEngine_GameObject_t>(Make("PlainRoot", go));
        m_Prefab->progressTextRoot = Managed<VexelEngine_GameObject_t>(Make("ProgressRoot", go));
        m_Prefab->progressTextLabel = Label("ProgressText", go);
        go->SetActive(false);
        // The path ends in the popup's name in lower case, while kPopupName has capitals. The two
        // must be renamed together, or ShowPopup finds no object for the name it pushes.
        GetResourceManager().AddResource((std::string("ui/popups/") + "charactereventpopup").c_str(),
                                         PPtr<Object>(go));
        // Without simulated videos the normal case in these tests is that no video is ready; a
        // test that wants one switches the flag on itself.
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        // Has to run before RunEvent, which computes the end of the event from this frozen time.
        SetUtcNow(2026, 1, 1, 0.0);
    }
    void TearDown() override
    {
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        // A test may have switched the videos off, and the settings outlive it. The existence
        // check keeps TearDown from asking for the settings when there are none.
        if (Skarrow_OnlineSettings_get_Exists(nullptr))
            Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                            Text("character_event_video"), Text("true"), nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        CharacterScreensTest::TearDown();
    }
    static VexelEngine_GameObject_t* SkipButton(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        EXPECT_NE(AddComponentByName(*go, "BoxCollider", nullptr), nullptr);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // A running step event of four characters with its text, as the manager's current event.
    Skarrow_CharacterStepEvent_t* RunEvent(int64_t id)
    {
        QorvArray* characters =
            qorv::codegen::NewArray(qorv::codegen::ClassFromName("Skarrow.CharacterId, Skarrow"), 4);
        // Four characters give the steps 0 to 3. The dancer is first, so a test that selects the
        // dancer matches the character of the opening step.
        const int32_t ids[] = {kDancer, 9, 10, 11};
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<int32_t>(characters, i) = ids[i];
        Skarrow_CharacterStepEvent_t* event =
            Skarrow_CharacterStepEvent_Create(5, id, characters, Now() + 3600, nullptr);
        event->title = Text("Title");
        event->text = Text("ab cd.");
        Skarrow_TimedEventManager_set_CurrentEvent(Skarrow_TimedEventManager_get_Instance(nullptr),
                                                   reinterpret_cast<QorvObject*>(event), nullptr);
        return event;
    }
    static int64_t Now() { return g_UtcNanoseconds / 1000000000; }
    // Pushes the popup by name, runs one frame so that it can open, and then fetches the open
    // screen from the controller. Tests must use this result and not m_Prefab, which is the
    // registered template. An event has to be set beforehand, as the popup picks it up while it
    // opens.
    Skarrow_CharacterEventPopup_t* ShowPopup()
    {
        Skarrow_ScreenController_PushPopup(m_Controller, Text(kPopupName), nullptr);
        Step(0.02);
        auto* popup = reinterpret_cast<Skarrow_CharacterEventPopup_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text(kPopupName), nullptr));
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsActive();
    }
    // Lists the queued popup requests as kind and text, joined by commas, so that one comparison
    // checks their number, order and content. A missing queue gives the empty string, the same as
    // a queue without entries.
    std::string Requests() const
    {
        using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t,
                                                 Skarrow_PopupRequest_t*>;
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        for (int32_t i = 0; queue != nullptr && i < RequestOps::Count(queue); ++i)
        {
            Skarrow_PopupRequest_t* request = RequestOps::Get(queue, i);
            out += (i ? "," : "") + std::to_string(request->Kind) + ":" +
                   Utf8(reinterpret_cast<QorvString*>(request->Text));
        }
        return out;
    }
    static constexpr const char* kPopupName = "CharacterEventPopup";
    Skarrow_CharacterEventPopup_t* m_Prefab = nullptr;
};

// The key price is the paid skips plus 3, shown at each show and after each paid skip.
TEST_F(CharacterEventPopupTest, TheKeyPriceIsThePaidSkipsPlusThree)
{
    Skarrow_CharacterStepEvent_t* event = RunEvent(7);
    // Set before the popup opens, because the price label is filled at the show: 2 paid skips plus
    // 3 give 5. The profile then gets exactly 5 keys, so the skip leaves 0, and the third paid
    // skip raises the next price to 6.
    event->paidSkips = 2;
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(LabelText(popup->keyPriceLabel), "5");
    Skarrow_PlayerProfile_set_Keys(m_Profile, 5, nullptr);
    Skarrow_CharacterEventPopup_SkipWithKeys(popup, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(m_Profile, nullptr), 0);
    EXPECT_EQ(event->currentStep, 1);
    EXPECT_EQ(LabelText(popup->keyPriceLabel), "6");
}

// The video button shows only while the online switch allows videos and one is ready; otherwise
// the key button stands in its place.
TEST_F(CharacterEventPopupTest, TheVideoSwitchOffOffersOnlyTheKeyButton)
{
    RunEvent(7);
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // The popup stays open over the three rows, and each one changes the switch and the readiness
    // before the refresh. The rows differ from the first in one condition at a time, so both
    // conditions are shown to be needed for the video button.
    struct Case
    {
        const char* name;
        const char* videoSwitch;
        bool ready;
        bool key;
        bool video;
    } cases[] = {{"switch on, video ready", "true", true, false, true},
                 {"switch off, video ready", "false", true, true, false},
                 {"switch on, no video", "true", false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                        Text("character_event_video"), Text(c.videoSwitch), nullptr);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = c.ready;
        Skarrow_CharacterEventPopup_RefreshSkipButtons(popup, false, nullptr);
        EXPECT_EQ(Shown(popup->keySkipButton), c.key);
        EXPECT_EQ(Shown(popup->videoSkipButton), c.video);
    }
}

// Without a video the skip asks for the kind-7 message with text 1285 and switches to the key
// button.
TEST_F(CharacterEventPopupTest, NoVideoQueuesTheMessageAndShowsTheKeyButton)
{
    RunEvent(7);
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // The fixture leaves no video ready, so this call takes the path without a video. The number 7
    // in the expected text is the request's kind.
    Skarrow_CharacterEventPopup_SkipWithVideo(popup, nullptr);
    EXPECT_EQ(Requests(), "7:No video");
    EXPECT_TRUE(Shown(popup->keySkipButton));
    EXPECT_FALSE(Shown(popup->videoSkipButton));
}

// The popup reads the running event as a step event: an event of another class leaves it without
// one, with the mismatch logged once.
TEST_F(CharacterEventPopupTest, AnEventOfAnotherClassLeavesThePopupWithoutItsEvent)
{
    Skarrow_TimedEventManager_set_CurrentEvent(
        Skarrow_TimedEventManager_get_Instance(nullptr),
        reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(5, 9, nullptr)), nullptr);
    // Starts listening after the event is set and before the popup opens, so messages from the
    // preparation are not counted.
    LogCapture log;
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->activeEvent, nullptr);
    size_t mismatches = 0;
    // Counts errors that name the expected class. Other messages may appear without failing the
    // test, but the mismatch itself has to be logged exactly once, even though the popup may look
    // at the event more than once while it opens.
    for (const auto& message : log.Messages())
        if (message.type == kLogTypeError &&
            message.message.find("Skarrow.CharacterStepEvent") != std::string::npos)
            ++mismatches;
    EXPECT_EQ(mismatches, 1u);
}

// Replacing the running event closes the popup; the same event running again keeps it.
TEST_F(CharacterEventPopupTest, ReplacingTheRunningEventClosesThePopup)
{
    RunEvent(7);
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // The first notification comes with the event unchanged, and the popup has to stay. The second
    // follows a new event with id 8, which no longer matches the 7 the popup was opened for.
    Skarrow_CharacterEventPopup_OnEventChanged(popup, nullptr);
    EXPECT_TRUE(Skarrow_UIScreen_get_IsVisible(reinterpret_cast<Skarrow_UIScreen_t*>(popup), nullptr));
    RunEvent(8);
    Skarrow_CharacterEventPopup_OnEventChanged(popup, nullptr);
    EXPECT_FALSE(Skarrow_UIScreen_get_IsVisible(reinterpret_cast<Skarrow_UIScreen_t*>(popup), nullptr));
}

// Advancing walks to the last character, which sets isLastStep and shows its mark; a further
// advance changes nothing.
TEST_F(CharacterEventPopupTest, AdvanceAtTheLastCharacterDoesNothing)
{
    Skarrow_CharacterStepEvent_t* event = RunEvent(7);
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    // Four characters take three advances from step 0 to step 3, the last index.
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_CharacterEventPopup_Advance(popup, nullptr);
    EXPECT_EQ(event->currentStep, 3);
    EXPECT_TRUE(popup->isLastStep);
    EXPECT_TRUE(Shown(popup->lastStepMark));
    // The step and the paid skips live in the event, while the popup has a step of its own. Both
    // sides are remembered, so the extra advance is shown to leave the event and the popup alike.
    const int32_t skips = event->paidSkips;
    const int32_t row = popup->currentStep;
    Skarrow_CharacterEventPopup_Advance(popup, nullptr);
    EXPECT_EQ(event->currentStep, 3);
    EXPECT_EQ(event->paidSkips, skips);
    EXPECT_EQ(popup->currentStep, row);
}

// The progress rendering: the first n characters by place are highlighted, a separator is copied
// without a colour and does not use up one of the n, and the text's closing character is left out.
TEST_F(CharacterEventPopupTest, ASeparatorIsNeverColouredAndDoesNotCount)
{
    struct Case
    {
        const char* text;
        int32_t n;
        const char* rendered;
    } cases[] = {{"abc.", 2, "[A]a[-][A]b[-][B]c[-]"},
                 {"a bc.", 2, "[A]a[-] [A]b[-][B]c[-]"},
                 {"a, b!", 1, "[A]a[-], [B]b[-]"},
                 {"x", 1, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8(Skarrow_CharacterEventPopup_RenderProgress(Text(c.text), c.n, Text("[A]"), Text("[B]"),
                                                                  nullptr)),
                  c.rendered);
    }
    // The selected character's step shows the highlighted text.
    RunEvent(7);
    // The dancer must be owned before being selected, and the event's first character is the
    // dancer too. That match is what makes the popup show the coloured text instead of the plain
    // one.
    Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, kDancer, 7000, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, kDancer, nullptr);
    Skarrow_CharacterEventPopup_t* popup = ShowPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->progressTextRoot));
    EXPECT_FALSE(Shown(popup->plainTextRoot));
    // "ab cd." at the first step: "a" highlighted, the rest not, the space bare and the stop left out.
    const std::string shown = LabelText(popup->progressTextLabel);
    // Looks for the end of b's colour, a bare space and the start of the next colour, without
    // naming the colours themselves.
    EXPECT_NE(shown.find("]b[-] ["), std::string::npos) << shown;
    EXPECT_EQ(shown.find('.'), std::string::npos) << shown;
    // Compares the colour tag of a with the tag of b. The text starts with a's tag, and the eight
    // characters before "b[-]" are b's, so this relies on tags of eight characters, brackets
    // included.
    EXPECT_NE(shown.substr(0, 8), shown.substr(shown.find("b[-]") - 8, 8)) << shown;
}

// --- Character screen ------------------------------------------------------------------------------

class CharacterScreenTest : public CharacterScreensTest
{
protected:
    void SetUp() override
    {
        CharacterScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        // The model prefabs are written to the test's own directory and listed as game data before
        // the loader is created. The null check in between protects the dereference of the file
        // record.
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
        GameObject* bar = Make("CurrencyBar");
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        bar->SetActive(false);
        GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
        AddRunnerOutfits();
        SkarrowAnalyticsRecording::Start();
        // The carousel of the three characters with models: runner, sprinter and skater.
        using EntryOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t,
                                               Skarrow_CharacterListEntry_t>;
        auto* list = Skarrow_CharacterStore_GetCharacterList(m_Store, nullptr);
        // The list is cut to three characters in place before Setup runs, so the tests can rely on
        // the positions 0 to 2 and on the skater being the last one.
        EntryOps::Clear(list);
        for (int32_t character : {0, 1, 2})
        {
            Skarrow_CharacterListEntry_t entry{};
            entry.Character = character;
            entry.Entry = Skarrow_CharacterCatalog_Get(character, nullptr);
            EntryOps::Add(list, entry);
        }
        GameObject* root = MakeWithPanel("CharacterScreen");
        m_Screen = AddScript<Skarrow_CharacterScreen_t>(root, GameClass("CharacterScreen"));
        m_Screen->modelStrip = Managed<VexelEngine_GameObject_t>(Make("ModelStrip", root));
        GameObject* scroll = MakeWithPanel("Scroll", root);
        m_Screen->scrollPanel = Managed<Skarrow_UIPanel_t>(
            Native(reinterpret_cast<QorvObject*>(SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(
                Managed<VexelEngine_Transform_t>(scroll->GetTransform()), GameClass("UIPanel")))));
        AddScript<Skarrow_UIScrollView_t>(scroll, GameClass("UIScrollView"));
        GameObject* grid = Make("Grid", scroll);
        m_Screen->cellGrid = AddScript<Skarrow_UIGrid_t>(grid, GameClass("UIGrid"));
        m_Screen->cellGrid->cellWidth = 100.0f;
        AddScript<Skarrow_ScrollCenterOnChild_t>(grid, GameClass("ScrollCenterOnChild"));
        m_Screen->cellRow = Managed<VexelEngine_GameObject_t>(Make("CellRow", root));
        GameObject* cell = Make("CellPrefab");
        auto* cellScript = AddScript<Skarrow_CharacterCell_t>(cell, GameClass("CharacterCell"));
        // The cell template carries a badge object, so copies of it have one to switch. Both this
        // template and the slot's are inactive and stand outside the screen.
        cellScript->badge = Managed<VexelEngine_GameObject_t>(Make("Badge", cell));
        cell->SetActive(false);
        m_Screen->cellPrefab = Managed<VexelEngine_GameObject_t>(cell);
        GameObject* slot = Make("SlotPrefab");
        slot->SetActive(false);
        m_Screen->slotPrefab = Managed<VexelEngine_GameObject_t>(slot);
        m_Screen->characterNameLabel = Label("Name", root);
        m_Screen->descriptionLabel = Label("Description", root);
        m_Screen->eventInfoRoot = Managed<VexelEngine_GameObject_t>(Make("EventInfo", root));
        m_Screen->eventTextLabels = qorv::codegen::NewArray(GameClass("UILabel"), 3);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(m_Screen->eventTextLabels, i) =
                Label(("EventText" + std::to_string(i)).c_str(), root);
        // Selected before Setup, so the carousel opens on the runner. Several tests build on that
        // start, which reads "0|0" in Browsed().
        Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, kRunner, nullptr);
        Skarrow_CharacterScreen_Setup(m_Screen, nullptr);
        // Models and cells need a few frames to arrive, so steps follow both Setup and Show. The
        // tests begin with the carousel complete.
        Step(0.02, 3);
        Skarrow_CharacterScreen_Show(reinterpret_cast<Skarrow_CharacterScreen_t*>(m_Screen), nullptr);
        Step(0.02, 3);
    }
    void TearDown() override
    {
        // These two singletons are not part of ForgetProcessState, and tests below open a log-in
        // session or set a running event, so they are dropped here.
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        CharacterScreensTest::TearDown();
    }
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsActive();
    }
    // Centres a slot by its position in the carousel and runs two frames, after which the screen
    // has browsed the new character. The target is the slot and not the cell, since slots stay in
    // place while a cell is reloading.
    void Centre(int32_t position)
    {
        using SlotOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterSlot_t,
                                              Skarrow_CharacterSlot_t*>;
        ASSERT_GT(SlotOps::Count(m_Screen->slots), position);
        Skarrow_ScrollCenterOnChild_CenterOn(m_Screen->centring,
                                             SkarrowUI::TransformOf(SlotOps::Get(m_Screen->slots, position)),
                                             true, nullptr);
        Step(0.02, 2);
    }
    // The carousel position of the character's cell.
    int32_t PositionOf(int32_t character) const
    {
        using CellOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterCell_t,
                                              Skarrow_CharacterCell_t*>;
        for (int32_t i = 0; i < CellOps::Count(m_Screen->cells); ++i)
            if (CellOps::Get(m_Screen->cells, i)->character == character)
                return CellOps::Get(m_Screen->cells, i)->position;
        return -1;
    }
    // Gives the browsed pair as character and outfit, so "0|2" is the runner in outfit 2.
    // Selection() uses the same form for the profile's choice, which lets a test compare what is
    // looked at with what is worn.
    std::string Browsed() const
    {
        return std::to_string(Skarrow_CharacterStore_get_BrowsedCharacter(m_Store, nullptr)) + "|" +
               std::to_string(Skarrow_CharacterStore_get_BrowsedOutfit(m_Store, nullptr));
    }
    std::string Selection() const
    {
        const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr);
        return std::to_string(character) + "|" +
               std::to_string(Skarrow_PlayerProfile_GetSelectedOutfit(m_Profile, character, nullptr));
    }
    Skarrow_CharacterScreen_t* m_Screen = nullptr;
};

// The carousel holds a model, a cell and a slot for each character, and the first centred cell
// is browsed.
TEST_F(CharacterScreenTest, TheCarouselHoldsOneCellPerCharacter)
{
    using CellOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterCell_t,
                                          Skarrow_CharacterCell_t*>;
    EXPECT_EQ(CellOps::Count(m_Screen->cells), 3);
    EXPECT_EQ(m_Screen->models->_size, 3);
    // Shows that the opening position went through the centring itself and was not just the
    // store's starting value of 0.
    EXPECT_TRUE(m_Screen->firstCentreDone);
    EXPECT_EQ(Browsed(), "0|0");
}

// A popup hides the strip and the cells; closing the last popup shows them again and refreshes the
// details.
TEST_F(CharacterScreenTest, APopupHidesTheStripAndClosingTheLastShowsIt)
{
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02, 2);
    EXPECT_FALSE(Shown(m_Screen->modelStrip));
    EXPECT_FALSE(Shown(m_Screen->cellRow));
    // The marker proves the refresh: the name would read the same before and after the popup, so
    // without it a missing refresh could not be seen.
    Skarrow_UILabel_set_text(m_Screen->characterNameLabel, Text("marker"), nullptr);
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02, 2);
    EXPECT_TRUE(Shown(m_Screen->modelStrip));
    EXPECT_TRUE(Shown(m_Screen->cellRow));
    EXPECT_NE(LabelText(m_Screen->characterNameLabel), "marker") << "refreshed";
}

// Centring a new cell browses its character with the remembered outfit, or with the selected outfit
// for the selected character.
TEST_F(CharacterScreenTest, CentringACellBrowsesItsRememberedOrSelectedOutfit)
{
    Own(kSprinter);
    Skarrow_PlayerProfile_UnlockOutfit(m_Profile, kRunner, 2, nullptr);
    // The runner is the selected character, so coming back to him must give his selected outfit 2.
    // Centring the sprinter first is needed because the carousel already stands on the runner; the
    // sprinter has no outfit remembered yet and shows 0.
    Skarrow_PlayerProfile_SetSelectedOutfit(m_Profile, kRunner, 2, nullptr);
    Centre(PositionOf(kSprinter));
    EXPECT_EQ(Browsed(), "1|0");
    Centre(PositionOf(kRunner));
    EXPECT_EQ(Browsed(), "0|2");
}

// The social character ignores taps while the player is logged out or a log-in is pending.
TEST_F(CharacterScreenTest, TheSocialCharacterIgnoresTapsWhileLoggedOutOrPending)
{
    // With the character owned, a missing unlock cannot be the reason that the tap is ignored. The
    // carousel has no cell for this character, so the pair is browsed by writing to the store.
    Own(kSocial);
    const std::string before = Selection();
    Skarrow_CharacterStore_set_BrowsedCharacter(m_Store, kSocial, nullptr);
    Skarrow_CharacterStore_set_BrowsedOutfit(m_Store, 0, nullptr);
    Skarrow_CharacterScreen_OnTap(m_Screen, 512.0f, 384.0f, nullptr);
    EXPECT_EQ(Selection(), before) << "logged out";
    // The session is now open, so the log-in state alone no longer blocks the tap. What is left to
    // block it in this second half is the pending flag.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), true,
                                                    nullptr);
    Skarrow_CharacterStore_set_IsSocialLoginPending(m_Store, true, nullptr);
    Skarrow_CharacterScreen_OnTap(m_Screen, 512.0f, 384.0f, nullptr);
    EXPECT_EQ(Selection(), before) << "pending";
}

// After a purchase the pair is browsed at once and applied as the selection at the next update;
// an outfit purchase sends the outfit's name to analytics.
TEST_F(CharacterScreenTest, APurchaseIsBrowsedAndAppliedAtTheNextUpdate)
{
    // The outfit is unlocked by hand because OnCharacterPurchased is called directly, without a
    // purchase that would have done it.
    Skarrow_PlayerProfile_UnlockOutfit(m_Profile, kRunner, 1, nullptr);
    ASSERT_EQ(Selection(), "0|0");
    SkarrowAnalyticsRecording::Events();
    // Drops what was recorded up to this point, so a match found at the end comes from the
    // purchase below.
    AnalyticsBridgeRecord::Clear();
    Skarrow_CharacterScreen_OnCharacterPurchased(m_Screen, kRunner, 1, nullptr);
    EXPECT_EQ(Browsed(), "0|1");
    EXPECT_TRUE(Skarrow_CharacterScreen_Statics(GameClass("CharacterScreen"))->applySelectionPending);
    // The selection is deliberately still the old one here: the notification browses the pair and
    // raises a flag, and the next frame applies the selection and clears the flag again.
    EXPECT_EQ(Selection(), "0|0");
    Step(0.02);
    EXPECT_EQ(Selection(), "0|1");
    EXPECT_FALSE(Skarrow_CharacterScreen_Statics(GameClass("CharacterScreen"))->applySelectionPending);
    bool sent = false;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        sent = sent || event.find("CharacterOutfitPurchased") != std::string::npos;
    EXPECT_TRUE(sent);
}

// A scroll to a character whose cell is reloading (a purchase reloads the bought character's model
// and cell) centres that character's slot, not the last one, and keeps it browsed.
TEST_F(CharacterScreenTest, AScrollToACharacterWhoseCellReloadsCentresItsOwnSlot)
{
    Own(kSprinter);
    Centre(PositionOf(kSprinter));
    ASSERT_EQ(Browsed(), "1|0");
    // Remembered before the reload, since the sprinter's position cannot be found through the
    // cells while his cell is gone. The slot list still has it, which the comparison at the end
    // uses.
    const int32_t position = PositionOf(kSprinter);
    Skarrow_CharacterScreen_ReloadCellModel(m_Screen, kSprinter, 0, nullptr);
    ASSERT_EQ(PositionOf(kSprinter), -1) << "the cell waits for its model";
    Skarrow_CharacterScreen_ScrollToCharacter(m_Screen, kSprinter, nullptr);
    // Three frames cover both the scroll and the return of the cell, so the checks also see
    // whether the reload moves the carousel away again.
    Step(0.02, 3);
    using SlotOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterSlot_t,
                                          Skarrow_CharacterSlot_t*>;
    VexelEngine_GameObject_t* centred = Skarrow_ScrollCenterOnChild_get_CenteredObject(m_Screen->centring, nullptr);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred, SkarrowUI::GameObjectOf(SlotOps::Get(m_Screen->slots, position)));
    EXPECT_EQ(Browsed(), "1|0") << "the sprinter, not the last character";
}

// The event notes take the running character event's three texts only when none is empty.
TEST_F(CharacterScreenTest, ThreeEventTextsWithOneEmptyLeaveTheLabelsUnchanged)
{
    // The event below ends an hour after this frozen time and so counts as running.
    SetUtcNow(2026, 1, 1, 0.0);
    QorvArray* characters =
        qorv::codegen::NewArray(qorv::codegen::ClassFromName("Skarrow.CharacterId, Skarrow"), 1);
    Skarrow_CharacterStepEvent_t* event =
        Skarrow_CharacterStepEvent_Create(7, 5, characters, g_UtcNanoseconds / 1000000000 + 3600, nullptr);
    Skarrow_TimedEventManager_set_CurrentEvent(Skarrow_TimedEventManager_get_Instance(nullptr),
                                               reinterpret_cast<QorvObject*>(event), nullptr);
    auto label = [&](int32_t i)
    { return qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(m_Screen->eventTextLabels, i); };
    // Replaces the whole array of texts on the event. The texts reach the labels when
    // RefreshEventTexts is called, so each use is followed by that call.
    auto texts = [&](const char* a, const char* b, const char* c)
    {
        event->screenTexts =
            qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"), 3);
        qorv::codegen::ArrayElement<QorvString*>(event->screenTexts, 0) = Text(a);
        qorv::codegen::ArrayElement<QorvString*>(event->screenTexts, 1) = Text(b);
        qorv::codegen::ArrayElement<QorvString*>(event->screenTexts, 2) = Text(c);
    };
    // All three labels start with the same known text, so a partial write would show. With the
    // middle text empty, the first and the third must stay "old" as well, although the notes' root
    // object is shown.
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_UILabel_set_text(label(i), Text("old"), nullptr);
    texts("A", "", "C");
    Skarrow_CharacterScreen_RefreshEventTexts(m_Screen, nullptr);
    EXPECT_TRUE(Shown(m_Screen->eventInfoRoot));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(LabelText(label(i)), "old") << i;
    texts("A", "B", "C");
    Skarrow_CharacterScreen_RefreshEventTexts(m_Screen, nullptr);
    // Joined in order, the texts also prove that each one went to the label of its own index.
    EXPECT_EQ(LabelText(label(0)) + LabelText(label(1)) + LabelText(label(2)), "ABC");
}
} // namespace CharacterScreensTests
