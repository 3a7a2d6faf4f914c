// The character store on a fresh profile (its copies restored by the scope) under a screen
// controller whose request queue holds what the store asks for: one purchase at a time keeping its
// origin, the purchase analytics only for a character bought alone for coins, the reward and the
// save of a success with and without a listener, Select of locked pairs, the offered characters
// under the age gate and around a limited character's offer, and the social log-in of the social
// character, whose pending mark ends with the notifier's report after a false result.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterPurchaseListener.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "SkarrowTests/TournamentProbe.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"

namespace CharacterStoreTests
{
using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;
using EntryOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t, Skarrow_CharacterListEntry_t>;
using IntMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_CharacterId_Int32_t,
                                              int32_t, int32_t>;

constexpr int32_t kDancer = 8;   // 7000 coins
constexpr int32_t kBoxer = 10;   // 12000 coins, priced in keys where a test says so
constexpr int32_t kKnight = 34;  // limited: on offer from 2014-08-07 to 2014-10-09
constexpr int32_t kScout = 49;   // outfits 1 and 2 for 30 and 45 keys
constexpr int32_t kSocial = 36;  // unlocked by the social log-in
constexpr int64_t kUnixEpochTicks = 621355968000000000;
inline int64_t g_UtcNanoseconds = 0;
int64_t TestUtcClock()
{
    return g_UtcNanoseconds;
}

class CharacterStoreTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, "SocialRewardPopup");
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, SkarrowScreenTexts::kRewardPopupName);
        Step(0.02, 4);
        m_Controller->requestPopupShowing = true;
        m_Files = std::make_unique<ProfileFilesScope>();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the character store tests"), nullptr);
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Granted = SkarrowSignInGrants::Read();
        SetRewardsClaimed(false);
        SkarrowAnalyticsRecording::Start();
        m_Store = Skarrow_CharacterStore_get_Instance(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SetUtcClockOverride(nullptr);
        SkarrowTestAgeGate::Lift();
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        SkarrowSignInGrants::Restore(m_Granted);
        ForgetProcessState();
        m_Files.reset();
        ControllerScene::TearDown();
    }
    static void ForgetProcessState()
    {
        Skarrow_CharacterStore_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_CharacterShopFacts_Discard(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    static void SetRewardsClaimed(bool claimed) { SkarrowSignInGrants::Set(claimed, claimed, claimed); }
    void Balances(int32_t coins, int32_t keys)
    {
        Skarrow_PlayerProfile_set_Coins(m_Profile, coins, nullptr);
        Skarrow_PlayerProfile_set_Keys(m_Profile, keys, nullptr);
    }
    void Own(int32_t character)
    {
        Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, character,
                                                 Skarrow_CharacterCatalog_RequiredTokens(character, nullptr), nullptr);
    }
    void Listen()
    {
        Skarrow_CharacterStore_add_PurchaseCompleted(m_Store, SkarrowTests_TournamentProbe_PurchasedHandler(nullptr),
                                                     nullptr);
    }
    // The purchase analytics sent since the last call.
    static int32_t PurchaseEvents()
    {
        int32_t count = 0;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("CharacterPurchased") != std::string::npos)
                ++count;
        AnalyticsBridgeRecord::Clear();
        return count;
    }
    std::string Requests() const
    {
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        for (int32_t i = 0; queue != nullptr && i < RequestOps::Count(queue); ++i)
        {
            Skarrow_PopupRequest_t* request = RequestOps::Get(queue, i);
            out += (i ? "," : "") + std::to_string(request->Kind) + ":" + std::to_string(request->IntB) +
                   (request->Obj != nullptr ? "+action" : "");
        }
        return out;
    }
    // The recorded calls without the screens' set-up and layout entries.
    static std::string Calls()
    {
        std::string out, all = SkarrowTestRecord::Calls();
        for (size_t at = 0; at < all.size();)
        {
            const size_t end = all.find(';', at);
            const std::string call = all.substr(at, end - at + 1);
            if (call.rfind("Setup:", 0) != 0 && call.rfind("Layout:", 0) != 0)
                out += call;
            at = end == std::string::npos ? all.size() : end + 1;
        }
        SkarrowTestRecord::Calls().clear();
        return out;
    }
    // The character purchase rewards pending, as "character|outfit" joined with ",".
    static std::string PurchaseRewards()
    {
        std::string out;
        auto* statics = Skarrow_PendingRewards_Statics(GameClass("PendingRewards"));
        const bool listAll = statics->listAll;
        statics->listAll = true;
        QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
        statics->listAll = listAll;
        for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
        {
            Skarrow_RewardRecord_t* record = qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, i);
            if (record->kind == 7 && record->rewardType == 8)
                out += (out.empty() ? "" : ",") + std::to_string(record->character) + "|" + std::to_string(record->outfit);
        }
        return out;
    }
    std::string Listed()
    {
        Skarrow_CharacterStore_BuildCharacterList(m_Store, nullptr);
        auto* list = Skarrow_CharacterStore_GetCharacterList(m_Store, nullptr);
        std::string out = ",";
        for (int32_t i = 0; i < EntryOps::Count(list); ++i)
            out += std::to_string(EntryOps::Get(list, i).Character) + ",";
        return out;
    }
    static bool Lists(const std::string& listed, int32_t character)
    {
        return listed.find("," + std::to_string(character) + ",") != std::string::npos;
    }
    static void SetUtcNow(int32_t year, int32_t month, int32_t day)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, year, month, day, 12, 0, 0, nullptr);
        g_UtcNanoseconds = (date.ticks - kUnixEpochTicks) * 100;
        SetUtcClockOverride(&TestUtcClock);
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_CharacterStore_t* m_Store = nullptr;
    SkarrowSignInGrants::Flags m_Granted;
};

// A second purchase while one runs is ignored, also for another character: nothing is paid and the
// running purchase keeps its origin; its end lets the next one start.
TEST_F(CharacterStoreTest, ASecondBuyDuringAPurchaseIsIgnored)
{
    Balances(20000, 0);
    // A store-product purchase runs until the store answers (no store answers here).
    Skarrow_CharacterStore_BuyWithStoreProduct(m_Store, 1, kDancer, nullptr);
    ASSERT_TRUE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr));
    Skarrow_CharacterStore_Buy(m_Store, 2, kBoxer, 0, -1, nullptr);
    Skarrow_CharacterStore_BuyWithStoreProduct(m_Store, 3, kBoxer, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 20000);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kBoxer, nullptr));
    EXPECT_EQ(Skarrow_CharacterStore_get_PurchaseOrigin(m_Store, nullptr), 1);

    Skarrow_PurchaseHandler_EndCharacterStoreWait(Skarrow_PurchaseHandler_get_Instance(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr));
    EXPECT_EQ(Skarrow_CharacterStore_get_PurchaseOrigin(m_Store, nullptr), 0);
    Skarrow_CharacterStore_Buy(m_Store, 2, kBoxer, 0, -1, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kBoxer, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 8000);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr));
}

// Only a character bought alone (origin 2) for coins sends the purchase analytics; an outfit,
// origins 1 and 3, and a character priced in keys send none. Too little currency ends the purchase
// as cancelled.
TEST_F(CharacterStoreTest, OnlyACharacterBoughtAloneForCoinsSendsPurchaseAnalytics)
{
    IntMapOps::Set(Skarrow_CharacterShopFacts_get_Currencies(nullptr), kBoxer, 5);
    struct Case
    {
        const char* name;
        int32_t origin;
        int32_t character;
        int32_t outfit;
        int32_t events;
    } cases[] = {{"alone for coins", 2, kDancer, 0, 2},
                 {"with an outfit", 1, kDancer, 0, 0},
                 {"an outfit", 3, kScout, 1, 0},
                 {"alone for keys", 2, kBoxer, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Balances(20000, 20000);
        PurchaseEvents();
        Skarrow_CharacterStore_Buy(m_Store, c.origin, c.character, c.outfit, -1, nullptr);
        EXPECT_TRUE(Skarrow_PlayerProfile_IsOutfitUnlocked(m_Profile, c.character, c.outfit, nullptr));
        EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, c.character, nullptr) || c.outfit != 0);
        EXPECT_EQ(PurchaseEvents(), c.events);
        EXPECT_FALSE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr));
        Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, c.character,
                                                 -Skarrow_PlayerProfile_GetCollectedTokens(m_Profile, c.character, nullptr),
                                                 nullptr);
    }
    Balances(0, 0);
    Skarrow_CharacterStore_Buy(m_Store, 2, kDancer, 0, -1, nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsPurchasing(m_Store, nullptr)) << "cancelled";
    EXPECT_EQ(PurchaseEvents(), 0);
}

// Without a PurchaseCompleted handler a success still queues the reward and saves the profile, but
// selects nothing; with one the pair is selected and the handler hears the purchase once.
TEST_F(CharacterStoreTest, ASuccessQueuesTheRewardAndSelectsOnlyWithAListener)
{
    Balances(20000, 0);
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr);
    Skarrow_CharacterStore_Buy(m_Store, 2, kDancer, 0, -1, nullptr);
    EXPECT_EQ(PurchaseRewards(), "8|0");
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr), selected);
    EXPECT_EQ(Calls(), "Show:RewardPopup;");
    // Saved: a profile read again from its file owns the character.
    Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_IsCharacterUnlocked(m_Profile, kDancer, nullptr));
    Skarrow_CharacterStore_Discard(nullptr);
    m_Store = Skarrow_CharacterStore_get_Instance(nullptr);

    Balances(20000, 0);
    Listen();
    Skarrow_CharacterStore_Buy(m_Store, 2, kBoxer, 0, -1, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr), kBoxer);
    EXPECT_EQ(Calls(), "purchased10|0;");
    EXPECT_EQ(PurchaseRewards(), "8|0,10|0");
}

// Select of a locked character or of a locked outfit changes nothing and raises nothing; an owned
// pair is selected and raises SelectionChanged.
TEST_F(CharacterStoreTest, SelectOfALockedPairRaisesNothing)
{
    Skarrow_CharacterStore_add_SelectionChanged(SkarrowTests_TournamentProbe_SelectionHandler(nullptr), nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(m_Profile, 5, nullptr);
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr);
    Skarrow_CharacterStore_Select(kDancer, 0, nullptr);
    // The free first character, whose outfit 2 is not owned.
    Skarrow_CharacterStore_Select(0, 2, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr), selected);
    EXPECT_EQ(Calls(), "");

    Skarrow_PlayerProfile_UnlockOutfit(m_Profile, 0, 2, nullptr);
    Skarrow_CharacterStore_Select(0, 2, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedCharacter(m_Profile, nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_GetSelectedOutfit(m_Profile, 0, nullptr), 2);
    EXPECT_EQ(Calls(), "selection;");
}

// Under the age gate the social character is listed only once it is unlocked; a locked limited
// character only while it is on offer; an owned limited one always.
TEST_F(CharacterStoreTest, TheCharacterListFollowsTheAgeGateAndTheOffers)
{
    SetUtcNow(2020, 1, 1);
    std::string listed = Listed();
    EXPECT_TRUE(Lists(listed, kSocial)) << "not restricted";
    EXPECT_FALSE(Lists(listed, kKnight)) << "off offer";
    EXPECT_TRUE(Lists(listed, kDancer));

    SkarrowTestAgeGate::SetRestricted(true);
    ASSERT_TRUE(Skarrow_AgeRestriction_get_IsRestricted(nullptr));
    listed = Listed();
    EXPECT_FALSE(Lists(listed, kSocial));
    Own(kSocial);
    EXPECT_TRUE(Lists(Listed(), kSocial));

    SetUtcNow(2014, 9, 1);
    EXPECT_TRUE(Lists(Listed(), kKnight)) << "on offer";
    SetUtcNow(2020, 1, 1);
    Own(kKnight);
    EXPECT_TRUE(Lists(Listed(), kKnight)) << "owned";
}

// A successful log-in while a social reward is unclaimed pushes the social reward popup and grants
// nothing here; with every reward claimed it grants the social character with outfit 0 and queues
// the log-in notice with success true.
TEST_F(CharacterStoreTest, ASuccessfulLoginShowsTheRewardPopupOrGrantsTheSocialCharacter)
{
    Listen();
    Skarrow_CharacterStore_StartSocialLogin(m_Store, nullptr);
    EXPECT_TRUE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr));
    Skarrow_CharacterStore_OnSocialLoginResult(m_Store, true, nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr));
    EXPECT_EQ(Calls(), "Show:SocialRewardPopup;");
    EXPECT_EQ(Requests(), "");

    SetRewardsClaimed(true);
    Skarrow_SocialManager_Discard(nullptr);
    Skarrow_CharacterStore_StartSocialLogin(m_Store, nullptr);
    Skarrow_CharacterStore_OnSocialLoginResult(m_Store, true, nullptr);
    EXPECT_EQ(Calls(), "purchased36|0;");
    EXPECT_EQ(Requests(), "14:1");
}

// A false log-in result shows nothing and leaves the log-in pending; the notifier's report then
// ends it: a logged-out player queues the failure popup (its closing raises SocialLoginPopupClosed),
// a logged-in one clears it. ClearPendingLogin ends it too.
TEST_F(CharacterStoreTest, TheNotifiersReportEndsALoginLeftPendingByAFalseResult)
{
    Skarrow_CharacterStore_add_SocialLoginPopupClosed(m_Store, SkarrowTests_TournamentProbe_PopupClosedHandler(nullptr),
                                                      nullptr);
    Skarrow_CharacterStore_StartSocialLogin(m_Store, nullptr);
    Skarrow_CharacterStore_OnSocialLoginResult(m_Store, false, nullptr);
    EXPECT_TRUE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr));
    EXPECT_EQ(Requests(), "");
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    Skarrow_SocialManager_set_FacebookLoginState(social, 1, nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr));
    EXPECT_EQ(Requests(), "14:0+action");
    System_Action_Invoke(
        reinterpret_cast<System_Action_t*>(RequestOps::Get(Skarrow_ScreenController_get_Requests(m_Controller, nullptr), 0)->Obj),
        nullptr);
    EXPECT_EQ(Calls(), "popupClosed;");

    RequestOps::Clear(Skarrow_ScreenController_get_Requests(m_Controller, nullptr));
    Skarrow_SocialManager_Discard(nullptr);
    Skarrow_CharacterStore_StartSocialLogin(m_Store, nullptr);
    Skarrow_CharacterStore_OnSocialLoginResult(m_Store, false, nullptr);
    Skarrow_SocialManager_set_FacebookLoginState(Skarrow_SocialManager_get_Instance(nullptr), 3, nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr)) << "logged in";
    EXPECT_EQ(Requests(), "");

    Skarrow_SocialManager_Discard(nullptr);
    Skarrow_CharacterStore_StartSocialLogin(m_Store, nullptr);
    Skarrow_CharacterStore_OnSocialLoginResult(m_Store, false, nullptr);
    Skarrow_CharacterStore_ClearPendingLogin(m_Store, nullptr);
    EXPECT_FALSE(Skarrow_CharacterStore_get_IsSocialLoginPending(m_Store, nullptr));
    EXPECT_TRUE(Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) ==
                Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr));
}
} // namespace CharacterStoreTests
