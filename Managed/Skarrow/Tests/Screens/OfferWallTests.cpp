// The offer wall's configuration (Ads/OfferWallConfig), its service over the offer framework
// (Ads/OfferWallService) and the game's manager (Screens/OfferWallManager) in the running engine
// with a screen controller: remaining tasks against the goal list, the platform values, the filter
// parameters, credits with their analytics bucket and kind-9 popup, the refused credits, the kept
// offer list and the content screens.
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GoalDefinition.h"
#include "Skarrow/GoalList.h"
#include "Skarrow/GoalRecord.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/OfferWallConfig.h"
#include "Skarrow/OfferWallScreen.h"
#include "Skarrow/RecyclingListView.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TapjoyOffer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"

namespace offerwall_tests
{
using GoalRecords = System_Collections_Generic_List_1_Skarrow_GoalRecord_t;
using GoalRecordOps = qorv::corlib::ListOps<GoalRecords, Skarrow_GoalRecord_t*>;
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;
using Filter = System_Collections_Generic_Dictionary_2_Int32_String_t;
using FilterOps = qorv::corlib::DictionaryOps<Filter, int32_t, QorvString*>;

class OfferWall : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the offer wall tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Skarrow_GoalList_Reset(nullptr);
        Skarrow_OfferWallManager_Discard(nullptr);
        Step(0.02, 4);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
        SkarrowAnalyticsRecording::Start();
        m_Config = qorv::codegen::New<Skarrow_OfferWallConfig_t>(GameClass("OfferWallConfig"));
        Skarrow_OfferWallConfig_ctor(m_Config, nullptr);
    }
    void TearDown() override
    {
        Skarrow_OfferWallManager_Discard(nullptr);
        Skarrow_GoalList_Reset(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        AnalyticsBridgeRecord::Clear();
        SetRuntimePlatformForTests(-1);
        ControllerScene::TearDown();
    }
    void Set(const char* key, const char* value) { Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(value), nullptr); }
    void AddGoals(int32_t done, int32_t open)
    {
        GoalRecords* records = Skarrow_GoalList_get_Records(nullptr);
        for (int32_t i = 0; i < done + open; ++i)
        {
            auto* record = qorv::codegen::New<Skarrow_GoalRecord_t>(GameClass("GoalRecord"));
            Skarrow_GoalRecord_ctor(record, nullptr);
            record->definition->done = i < done;
            GoalRecordOps::Add(records, record);
        }
    }
    Skarrow_OfferWallManager_t* Manager() { return Skarrow_OfferWallManager_get_Instance(nullptr); }
    int32_t Coins() { return Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr); }
    // The reward popup shown: "9:<its text>;" while the popup of kind 9 (request popup 5) is up.
    std::string Queued()
    {
        if (!Active(m_Popups[5]))
            return "";
        return "9:" + LabelText(m_Popups[5]->mainLabel) + ";";
    }
    // The controller forgets its queued requests (a request of a kind already queued is not queued again).
    void ForgetRequests()
    {
        m_Controller->requests = nullptr;
        m_Controller->requestPopupShowing = false;
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(m_Popups[5]), false, nullptr);
    }
    static Skarrow_TapjoyOffer_t* Offer(const char* amount)
    {
        auto* offer = qorv::codegen::New<Skarrow_TapjoyOffer_t>(GameClass("TapjoyOffer"));
        Skarrow_TapjoyOffer_ctor(offer, Text("id"), Text(amount), Text("coins"), Text("1"), Text("d"), Text("u"),
                                 Text("t"), Text("i"), Text("game"), nullptr);
        return offer;
    }
    // A new list of offers of those amounts (the manager answers a new empty list while it holds none).
    OfferList* Offers(std::initializer_list<const char*> amounts)
    {
        Skarrow_OfferWallManager_t* fresh = qorv::codegen::New<Skarrow_OfferWallManager_t>(GameClass("OfferWallManager"));
        OfferList* list = Skarrow_OfferWallManager_get_Offers(fresh, nullptr);
        for (const char* amount : amounts)
            OfferListOps::Add(list, Offer(amount));
        return list;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    Skarrow_OfferWallConfig_t* m_Config = nullptr;
};

// The tasks still open: the setting less the completed goals, at least 1; a setting below 0 counts
// as 0, one that is no number as the default 14, without a log line.
TEST_F(OfferWall, RemainingTasksAreTheSettingLessTheCompletedGoals)
{
    struct Case
    {
        const char* setting;
        int32_t done;
        int32_t open;
        int32_t remaining;
    };
    const Case cases[] = {
        {"14", 20, 0, 1}, {"14", 3, 4, 11}, {"-5", 0, 2, 1}, {nullptr, 2, 0, 12},
        {"many", 1, 0, 13}, {"14", 14, 0, 1}, {"99999999999", 0, 0, 14}, {"+7", 2, 0, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting == nullptr ? "(none)" : c.setting);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Skarrow_GoalList_Reset(nullptr);
        if (c.setting != nullptr)
            Set("offerwall_task_count", c.setting);
        AddGoals(c.done, c.open);
        EXPECT_EQ(Skarrow_OfferWallConfig_GetRemainingTasks(m_Config, nullptr), c.remaining);
        EXPECT_EQ(Skarrow_OfferWallConfig_RequestValue(m_Config, nullptr), c.remaining);
    }
    EXPECT_FALSE(m_Log.Contains("offerwall_task_count")) << "plain parsing logs nothing";
}

// The tuned values with their defaults and settings; the platform values only for code 1; the
// filter parameters behind their switches.
TEST_F(OfferWall, TheConfigurationReadsTheSettingsWithItsDefaults)
{
    EXPECT_FALSE(Skarrow_OfferWallConfig_IsDisabled(m_Config, nullptr));
    EXPECT_EQ(Skarrow_OfferWallConfig_OffersIntervalAfterSuccess(m_Config, nullptr), 3600);
    EXPECT_EQ(Skarrow_OfferWallConfig_OffersIntervalAfterFailure(m_Config, nullptr), 30);
    EXPECT_EQ(Skarrow_OfferWallConfig_CurrencyIntervalAfterSuccess(m_Config, nullptr), 120);
    EXPECT_EQ(Skarrow_OfferWallConfig_CurrencyIntervalAfterFailure(m_Config, nullptr), 30);
    EXPECT_EQ(Skarrow_OfferWallConfig_RequestTimeout(m_Config, nullptr), 10);
    EXPECT_EQ(Utf8(Skarrow_OfferWallConfig_GetSigningSecret(m_Config, nullptr)), "") << "no secret in the code";
    Set("offerwall_disabled", "true");
    Set("offerwall_offers_interval", "60");
    Set("offerwall_signing_secret", "s3cret");
    EXPECT_TRUE(Skarrow_OfferWallConfig_IsDisabled(m_Config, nullptr));
    EXPECT_EQ(Skarrow_OfferWallConfig_OffersIntervalAfterSuccess(m_Config, nullptr), 60);
    EXPECT_EQ(Utf8(Skarrow_OfferWallConfig_GetSigningSecret(m_Config, nullptr)), "s3cret");

    for (int32_t platform : {0, 2, 3, 8, 11})
    {
        SCOPED_TRACE(platform);
        EXPECT_EQ(Utf8(Skarrow_OfferWallConfig_GetPlatformValue1(m_Config, platform, nullptr)), "");
        EXPECT_EQ(Utf8(Skarrow_OfferWallConfig_GetPlatformValue2(m_Config, platform, nullptr)), "");
        EXPECT_EQ(Utf8(Skarrow_OfferWallConfig_GetPlatformValue3(m_Config, platform, nullptr)), "");
    }

    Filter* filter = Skarrow_OfferWallConfig_GetOfferFilter(m_Config, nullptr);
    ASSERT_EQ(FilterOps::Count(filter), 4);
    EXPECT_EQ(Utf8(FilterOps::Get(filter, 1)), "10");
    EXPECT_EQ(Utf8(FilterOps::Get(filter, 2)), "10000");
    EXPECT_EQ(Utf8(FilterOps::Get(filter, 3)), "coins");
    EXPECT_EQ(Utf8(FilterOps::Get(filter, 4)), "game");
    Set("offerwall_filter_amounts", "false");
    Set("offerwall_filter_category", "false");
    filter = Skarrow_OfferWallConfig_GetParameters(m_Config, nullptr);
    EXPECT_EQ(FilterOps::Count(filter), 1);
    EXPECT_TRUE(FilterOps::ContainsKey(filter, 3));
}

// Rewards below 1 change nothing; 250 adds 250 coins, sends the bucket "200 to 299" and queues a
// kind-9 popup with the payload 250, then raises CurrencyEarned.
TEST_F(OfferWall, ARewardCreditsCoinsWithTheBucketAndTheRewardPopup)
{
    Skarrow_OfferWallManager_t* manager = Manager();
    Skarrow_PlayerProfile_set_Coins(m_Profile, 1000, nullptr);
    for (int32_t amount : {0, -5, INT_MIN})
    {
        SCOPED_TRACE(amount);
        Skarrow_OfferWallManager_OnCurrencyEarned(manager, amount, nullptr);
        EXPECT_EQ(Coins(), 1000);
        EXPECT_EQ(Queued(), "");
        EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    }
    Skarrow_OfferWallManager_OnCurrencyEarned(manager, 250, nullptr);
    EXPECT_EQ(Coins(), 1250);
    EXPECT_EQ(SkarrowAnalyticsRecording::Events(),
              (std::vector<std::string>{R"(LogEvent(offerwall_reward, {"amount":"200 to 299"}))"}));
    EXPECT_EQ(Queued(), "9:250;");
}

// A credit above the configured maximum, or one that would carry the balance past the largest int,
// is refused with a log line: the balance, the analytics and the popups stay as they were.
TEST_F(OfferWall, ACreditAboveTheMaximumIsRefusedAndLogged)
{
    Skarrow_OfferWallManager_t* manager = Manager();
    struct Case
    {
        const char* maximum;
        int32_t balance;
        int32_t amount;
        bool credited;
    };
    const Case cases[] = {
        {nullptr, 0, 100000, true},       {nullptr, 0, 100001, false},       {"500", 0, 500, true},
        {"500", 0, 501, false},           {nullptr, INT_MAX - 10, 10, true}, {nullptr, INT_MAX - 10, 11, false},
        {nullptr, 0, INT_MAX, false},     {"0", 0, 1, true},                 {"0", 0, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.amount) + " on " + std::to_string(c.balance));
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        if (c.maximum != nullptr)
            Set("offerwall_max_credit", c.maximum);
        Skarrow_PlayerProfile_set_Coins(m_Profile, c.balance, nullptr);
        ForgetRequests();
        m_Log.Clear();
        Skarrow_OfferWallManager_OnCurrencyEarned(manager, c.amount, nullptr);
        EXPECT_EQ(Coins(), c.credited ? c.balance + c.amount : c.balance);
        EXPECT_EQ(m_Log.Contains("a credit above the allowed maximum is refused: " + std::to_string(c.amount)),
                  !c.credited);
        EXPECT_EQ(Queued(), c.credited ? "9:" + std::to_string(c.amount) + ";" : "");
    }
}

// Initialise makes one service however often it is called; before it every placement call and the
// availability answer false. An empty offer report keeps the previous list, a non-empty one
// replaces it; the bucket texts.
TEST_F(OfferWall, InitialiseOnceKeepsTheLastNonEmptyOffers)
{
    Skarrow_OfferWallManager_t* manager = Manager();
    EXPECT_FALSE(Skarrow_OfferWallManager_IsAvailable(manager, nullptr));
    EXPECT_FALSE(Skarrow_OfferWallManager_OpenPlacement(manager, 0, nullptr));
    EXPECT_FALSE(Skarrow_OfferWallManager_RefreshPlacement(manager, 0, nullptr));
    EXPECT_EQ(Skarrow_OfferWallManager_get_Service(nullptr), nullptr);
    Skarrow_OfferWallManager_Initialise(manager, nullptr);
    Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
    ASSERT_NE(service, nullptr);
    Skarrow_OfferWallManager_Initialise(manager, nullptr);
    EXPECT_EQ(Skarrow_OfferWallManager_get_Service(nullptr), service) << "one service";
    EXPECT_FALSE(Skarrow_OfferWallManager_IsAvailable(manager, nullptr)) << "the framework is inert on this platform";

    EXPECT_EQ(OfferListOps::Count(Skarrow_OfferWallManager_get_Offers(manager, nullptr)), 0);
    OfferList* two = Offers({"100", "250"});
    Skarrow_OfferWallService_RelayOffers(service, two, false, nullptr);
    EXPECT_EQ(Skarrow_OfferWallManager_get_Offers(manager, nullptr), two);
    Skarrow_OfferWallService_RelayOffers(service, Offers({}), true, nullptr);
    EXPECT_EQ(Skarrow_OfferWallManager_get_Offers(manager, nullptr), two) << "an empty report keeps the list";
    Skarrow_OfferWallManager_OnOffersReceived(manager, nullptr, 0, nullptr);
    EXPECT_EQ(Skarrow_OfferWallManager_get_Offers(manager, nullptr), two);

    // The service's reward report reaches the manager's credit.
    Skarrow_PlayerProfile_set_Coins(m_Profile, 0, nullptr);
    Skarrow_OfferWallService_RelayReward(service, 40, nullptr);
    EXPECT_EQ(Coins(), 40);

    const std::pair<const char*, const char*> buckets[] = {
        {"250", "200 to 299"}, {"0", "0 to 99"}, {"99", "0 to 99"}, {"100", "100 to 199"}, {"x", ""}, {"", ""},
        {"-5", "0 to 99"},
    };
    for (const auto& [amount, bucket] : buckets)
        EXPECT_EQ(Utf8(Skarrow_OfferWallManager_BucketText(Text(amount), nullptr)), bucket) << amount;
    EXPECT_TRUE(Skarrow_OfferWallManager_IsContentScreen(Text("MainScreen"), nullptr));
    EXPECT_FALSE(Skarrow_OfferWallManager_IsContentScreen(Text("GameScreen"), nullptr));
    EXPECT_FALSE(Skarrow_OfferWallManager_IsContentScreen(nullptr, nullptr));
}

using ViewList = System_Collections_Generic_List_1_VexelEngine_Component_t;
using ViewListOps = qorv::corlib::ListOps<ViewList, VexelEngine_Component_t*>;

// The offer wall's screen with its list view, its two row prefabs and its empty-state object.
class OfferWallScreenTest : public OfferWall
{
protected:
    void SetUp() override
    {
        OfferWall::SetUp();
        GameObject* go = MakeWithPanel("OfferWallScreen");
        m_Screen = AddScript<Skarrow_OfferWallScreen_t>(go, GameClass("OfferWallScreen"));
        m_Screen->listView = AddScript<Skarrow_RecyclingListView_t>(Make("List", go), GameClass("RecyclingListView"));
        m_Screen->emptyStateObject = Managed<VexelEngine_GameObject_t>(Make("Empty", go));
        GameObject* header = Make("HeaderRow", go);
        auto* headerView = AddScript<Skarrow_OfferHeaderView_t>(header, GameClass("OfferHeaderView"));
        headerView->label = AddScript<Skarrow_UILabel_t>(Make("Label", header), GameClass("UILabel"));
        headerView->secondElement = Managed<VexelEngine_Transform_t>(Make("Badge", header)->GetTransform());
        VexelEngine_Transform_set_localPosition(headerView->secondElement, Vector3f(20.0f, 5.0f, 0.0f), nullptr);
        header->SetActive(false);
        GameObject* row = Make("OfferRow", go);
        AddScript<Skarrow_OfferRowView_t>(row, GameClass("OfferRowView"));
        row->SetActive(false);
        m_Screen->headerItemPrefab = Managed<VexelEngine_GameObject_t>(header);
        m_Screen->offerItemPrefab = Managed<VexelEngine_GameObject_t>(row);
        Skarrow_OfferWallScreen_Setup(m_Screen, nullptr);
    }
    ViewList* Views() { return m_Screen->listView->views; }
    VexelEngine_Component_t* View(int32_t index) { return ViewListOps::Get(Views(), index); }
    bool EmptyShown() { return VexelEngine_GameObject_get_activeSelf_Wrapper(m_Screen->emptyStateObject, nullptr); }
    // The visit events sent, as their parameter texts.
    std::vector<std::string> Visits()
    {
        std::vector<std::string> visits;
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("offerwall_visit") != std::string::npos)
                visits.push_back(event);
        return visits;
    }

    Skarrow_OfferWallScreen_t* m_Screen = nullptr;
};

// Without offers the list holds the header row only (text 118 in the colour 0, 74, 128, its second
// element 150 units to the left, once however often the view is bound again) and the empty state shows; offers become rows under it, each
// bound with its position from the end and state 2; an empty report shows the empty state and
// keeps the rows.
TEST_F(OfferWallScreenTest, TheHeaderRowTheOffersAndTheEmptyState)
{
    Skarrow_OfferWallScreen_Show(m_Screen, nullptr);
    ASSERT_NE(Views(), nullptr);
    ASSERT_EQ(ViewListOps::Count(Views()), 1);
    auto* header = reinterpret_cast<Skarrow_OfferHeaderView_t*>(View(0));
    ASSERT_EQ(qorv::codegen::IsInst<Skarrow_OfferHeaderView_t>(View(0), GameClass("OfferHeaderView")), header);
    EXPECT_EQ(LabelText(header->label), Utf8(Skarrow_Strings_Get(118, nullptr)));
    const ColorRGBAf colour = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(header->label), nullptr);
    EXPECT_NEAR(colour.r, 0.0f, 1e-4f);
    EXPECT_NEAR(colour.g, 74.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(colour.b, 128.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(header->secondElement, nullptr).x, 20.0f - 150.0f, 1e-4f);
    EXPECT_TRUE(EmptyShown());
    Skarrow_OfferWallScreen_Refresh(m_Screen, nullptr);
    EXPECT_EQ(static_cast<void*>(View(0)), static_cast<void*>(header)) << "the header view is bound again";
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(header->secondElement, nullptr).x, 20.0f - 150.0f, 1e-4f)
        << "moved once, not once per binding";

    Skarrow_OfferWallManager_OnOffersReceived(Manager(), Offers({"100", "250"}), 0, nullptr);
    ASSERT_EQ(ViewListOps::Count(Views()), 3);
    EXPECT_FALSE(EmptyShown());
    for (int32_t i = 1; i < 3; ++i)
    {
        auto* row = qorv::codegen::IsInst<Skarrow_OfferRowView_t>(View(i), GameClass("OfferRowView"));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->position, 3 - i);
        EXPECT_EQ(row->state, 2);
        EXPECT_TRUE(row->flag);
    }
    EXPECT_EQ(Utf8(Skarrow_TapjoyOffer_get_TextC(reinterpret_cast<Skarrow_OfferRowView_t*>(View(1))->offer, nullptr)),
              "100");

    Skarrow_OfferWallManager_OnOffersReceived(Manager(), Offers({}), 0, nullptr);
    EXPECT_TRUE(EmptyShown());
    EXPECT_EQ(ViewListOps::Count(Views()), 3) << "the rows stay on screen";
    Skarrow_OfferWallScreen_Hide(m_Screen, nullptr);
}

// Three clicks in one visit report 3 when the screen hides, with the offer counts at the opening
// and now; the next visit counts from 0. Hidden, the screen hears the manager no more.
TEST_F(OfferWallScreenTest, AVisitReportsItsClicksAndTheNextStartsAtZero)
{
    Skarrow_OfferWallManager_OnOffersReceived(Manager(), Offers({"100"}), 0, nullptr);
    Skarrow_OfferWallScreen_Show(m_Screen, nullptr);
    auto* row = qorv::codegen::IsInst<Skarrow_OfferRowView_t>(View(1), GameClass("OfferRowView"));
    ASSERT_NE(row, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        Skarrow_OfferRowView_OnClick(row, nullptr);
    Skarrow_OfferWallManager_OnOffersReceived(Manager(), Offers({"100", "200"}), 0, nullptr);
    Skarrow_OfferWallScreen_Hide(m_Screen, nullptr);
    ASSERT_EQ(Visits().size(), 1u);
    EXPECT_NE(Visits()[0].find(R"("clicks":"3")"), std::string::npos) << Visits()[0];
    EXPECT_NE(Visits()[0].find(R"("offers_at_open":"1")"), std::string::npos) << Visits()[0];
    EXPECT_NE(Visits()[0].find(R"("offers_now":"2")"), std::string::npos) << Visits()[0];

    const int32_t rowsBefore = ViewListOps::Count(Views());
    Skarrow_OfferWallManager_OnOffersReceived(Manager(), Offers({"1", "2", "3"}), 0, nullptr);
    EXPECT_EQ(ViewListOps::Count(Views()), rowsBefore) << "hidden, the screen does not refresh";

    AnalyticsBridgeRecord::Clear();
    Skarrow_OfferWallScreen_Show(m_Screen, nullptr);
    EXPECT_EQ(m_Screen->clicks, 0);
    Skarrow_OfferWallScreen_Hide(m_Screen, nullptr);
    ASSERT_EQ(Visits().size(), 1u);
    EXPECT_NE(Visits()[0].find(R"("clicks":"0")"), std::string::npos) << Visits()[0];
}
} // namespace offerwall_tests
