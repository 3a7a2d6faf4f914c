// The tournament lists' rows (TournamentEntries.decl) built from the tournament the service reads
// from the online client's event, fetched from the loopback server: the screen's and the panel's
// builders (the player's row by score or after all tiers, fillers of empty tiers, the fifth tier's
// rule, no headers after it, the social row once), the player index, the empty tier's filler
// colour and the option toggle.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/SecretStore.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SettingsOptionToggle.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentPlayerInfo.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentTierFiller.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GenericInstances.h"

namespace TournamentEntriesTests
{
using Entry = Skarrow_TournamentEntry_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Entry*>;

constexpr int64_t kNow = 1'800'000'000LL;
int64_t TestNow()
{
    return kNow * 1'000'000'000LL;
}

QorvString* TeText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string TeUtf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return "null";
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

// Seven tiers by upper bound: tier 1 above 4000, 2 up to 4000, 3 up to 3000, 4 up to 2000, 5 up to
// 1000, 6 up to 500, 7 up to 100.
const char* kTiers = "[{\"count\":1,\"score\":5000},{\"count\":1,\"score\":4000},{\"count\":1,\"score\":3000},"
                     "{\"count\":1,\"score\":2000},{\"count\":1,\"score\":1000},{\"count\":1,\"score\":500},"
                     "{\"count\":1,\"score\":100}]";

class TournamentEntriesTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetDeviceRootFolder(m_Device.Path().c_str());
        HostBackoffTable::Shared().Clear();
        SetUtcClockOverride(&TestNow);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        m_Server.Route("/event", [this](const LoopbackRequest&, LoopbackResponse& response) {
            std::lock_guard<std::mutex> lock(m_Lock);
            response.status = 200;
            response.body = m_Event;
            response.contentType = "application/json";
        });
        m_Server.Start();
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_SetValue(m_Settings, TeText("onlineBaseUrl"), TeText(m_Server.Url("")), nullptr);
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
    }
    void TearDown() override
    {
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SetUtcClockOverride(nullptr);
        HostBackoffTable::Shared().Clear();
        SkarrowEngineTest::TearDown();
        // The option toggle's preferences live in the test's device folder.
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
    }

    // Serves a running event of the seven tiers with the ranking (a JSON array of {id, score}),
    // fetches it through the client into a held service of the player key, and answers the service.
    Skarrow_TournamentService_t* Fetch(const std::string& ranking, const char* playerKey = "me",
                                       const char* tiers = kTiers)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Event = "{\"token\":\"tok-1\",\"value\":12,\"start\":" + std::to_string(kNow - 100) +
                      ",\"end\":" + std::to_string(kNow + 3600) + ",\"tiers\":" + tiers + ",\"ranking\":" + ranking +
                      "}";
        }
        Skarrow_OnlineServiceClient_SaveStore(
            TeText("online.json"), Skarrow_Json_Deserialize(TeText("{\"serviceKey\":\"key-1\",\"user\":{}}"), nullptr),
            nullptr);
        Skarrow_OnlineServiceClient_SaveStore(TeText("online-friends.json"), Skarrow_Json_Deserialize(TeText("{}"), nullptr),
                                              nullptr);
        GetPlatformSecretStore().Save("online.session", "tok-1");
        auto* client = qorv::codegen::New<Skarrow_OnlineServiceClient_t>(GameClass("OnlineServiceClient"));
        Skarrow_OnlineServiceClient_ctor(client, TeText("key-1"), 3, 100, nullptr);
        auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(service, TeText(playerKey), client, nullptr);
        Skarrow_TournamentService_RequestRefresh(service, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Skarrow_TournamentService_get_IsBusy(service, nullptr) && std::chrono::steady_clock::now() < deadline)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_NE(Skarrow_TournamentService_get_CurrentTournament(service, nullptr), nullptr) << "fetched";
        Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
        return service;
    }

    static Entries* NewList()
    {
        return EntryOps::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[Skarrow.TournamentEntry, Skarrow]], mscorlib"));
    }

    // The rows as words: S separator, H<tier>:<threshold> header (H<tier> without a threshold),
    // F<tier> filler, B banner, R results pending, I information, C social (C+ with the bonus),
    // <id>/<tier> a participant, ME/<tier> the player; a trailing "*" marks a shaded row.
    static std::string Rows(Entries* list)
    {
        std::string out;
        for (int32_t i = 0; i < EntryOps::Count(list); ++i)
        {
            Entry* e = EntryOps::Get(list, i);
            std::string word;
            switch (e->Kind)
            {
            case 0:
                word = "H" + std::to_string(e->Tier) + (e->Value >= 0 ? ":" + std::to_string(e->Value) : "");
                break;
            case 1: word = "S"; break;
            case 2:
                if (e->IsPlayer)
                    word = "ME";
                else
                    word = TeUtf8(Skarrow_TournamentParticipant_get_Id(
                        reinterpret_cast<Skarrow_TournamentParticipant_t*>(e->Participant), nullptr));
                word += "/" + std::to_string(e->Tier) + (e->Shaded ? "*" : "");
                break;
            case 3: word = "F" + std::to_string(e->Tier); break;
            case 4: word = "B"; break;
            case 5: word = "R"; break;
            case 6: word = "I"; break;
            case 7: word = e->ShowBonus ? "C+" : "C"; break;
            default: word = "?" + std::to_string(e->Kind);
            }
            out += (out.empty() ? "" : " ") + word;
        }
        return out;
    }

    static std::string Screen(Entries* list, int32_t mode = 0)
    {
        Skarrow_TournamentEntryBuilder_BuildScreenEntries(list, mode, 4, nullptr);
        return Rows(list);
    }
    static std::string Panel(Entries* list, int32_t mode = 0)
    {
        Skarrow_TournamentEntryBuilder_BuildPanelEntries(list, mode, nullptr);
        return Rows(list);
    }

    TempFolder m_Device;
    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    std::string m_Event = "{}";
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
};

// The screen's list for a table of fetched standings: a player without a score after all tiers
// numbered 5 (N + 1) with the social row and a final separator; a score equal to the tier's first
// participant listed first; fillers for the empty tiers below the fifth; an empty fifth tier filled
// only with a score below it (the fifth and later empty tiers are skipped when the player's tier is
// above them); the rows after the fifth tier without headers, shading on from the fifth tier's
// rows.
TEST_F(TournamentEntriesTest, TheScreenListFollowsTheStandings)
{
    struct Case
    {
        const char* what;
        const char* playerKey;
        std::string ranking;
        const char* rows;
    };
    const Case cases[] = {
        {"no score: the player after every tier, then the social row and a separator", "me",
         "[{\"id\":\"a\",\"score\":4500},{\"id\":\"b\",\"score\":3500},{\"id\":\"c\",\"score\":2500},"
         "{\"id\":\"d\",\"score\":1500},{\"id\":\"e\",\"score\":800}]",
         "H1:4001 a/1* S H2:3001 b/2* S H3:2001 c/3* S H4:1001 d/4* S H5:501 e/5* ME/5 C+ S"},
        {"a score equal to the tier's first participant goes first", "me",
         "[{\"id\":\"a\",\"score\":4500},{\"id\":\"b\",\"score\":3500},{\"id\":\"x\",\"score\":3200},"
         "{\"id\":\"me\",\"score\":3500}]",
         "H1:4001 a/1* S H2:3001 ME/2* C+ b/2 x/2* S H3:2001 F3 S H4:1001 F4 S"},
        {"the player last in its tier", "me",
         "[{\"id\":\"a\",\"score\":3900},{\"id\":\"b\",\"score\":3600},{\"id\":\"me\",\"score\":3100}]",
         "H1:4001 F1 S H2:3001 a/2* b/2 ME/2* C+ S H3:2001 F3 S H4:1001 F4 S"},
        {"no score and empty tiers: fillers below the fifth, none in the fifth", "me",
         "[{\"id\":\"a\",\"score\":2500}]", "H1:4001 F1 S H2:3001 F2 S H3:2001 a/3* S H4:1001 F4 S H5:501 ME/5* C+ S"},
        {"the player alone in an empty tier", "me", "[{\"id\":\"a\",\"score\":4500},{\"id\":\"me\",\"score\":1200}]",
         "H1:4001 a/1* S H2:3001 F2 S H3:2001 F3 S H4:1001 ME/4* C+ S"},
        {"rows after the fifth tier continue it without headers", "me",
         "[{\"id\":\"a\",\"score\":800},{\"id\":\"b\",\"score\":600},{\"id\":\"c\",\"score\":400},"
         "{\"id\":\"d\",\"score\":50},{\"id\":\"me\",\"score\":4500}]",
         "H1:4001 ME/1* C+ S H2:3001 F2 S H3:2001 F3 S H4:1001 F4 S H5:501 a/5* b/5 c/6* d/7 S"},
        {"a player in a later tier: the sixth tier without a header, the player in it", "me",
         "[{\"id\":\"a\",\"score\":4500},{\"id\":\"b\",\"score\":300},{\"id\":\"me\",\"score\":200}]",
         "H1:4001 a/1* S H2:3001 F2 S H3:2001 F3 S H4:1001 F4 S H5:501 F5 b/6* ME/6 C+ S"},
    };
    for (const Case& c : cases)
    {
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Fetch(c.ranking, c.playerKey);
        Entries* list = NewList();
        EXPECT_EQ(Screen(list), c.rows) << c.what;
        EXPECT_EQ(Screen(list), c.rows) << c.what << " (the same list built again)";
    }
}

// The panel's list: the banner (after the pending row in mode 1) before the tiers and a separator
// before every header; the placeholder lists of mode 2 for both builders; without a service the
// standings modes leave the list as it was.
TEST_F(TournamentEntriesTest, ThePanelAndThePlaceholderListsHaveTheirOwnTops)
{
    Entries* list = NewList();
    EXPECT_EQ(Screen(list, 2), "H1 F1 S H2 F2 S H3 F3 S H4 F4 S");
    EXPECT_EQ(Panel(list, 2), "I S H1 F1 S H2 F2 S H3 F3 S H4 F4 S");
    EXPECT_EQ(Screen(list, 0), "I S H1 F1 S H2 F2 S H3 F3 S H4 F4 S") << "no service: unchanged";

    Fetch("[{\"id\":\"a\",\"score\":4500}]");
    EXPECT_EQ(Panel(list, 0), "B S H1:4001 a/1* S H2:3001 F2 S H3:2001 F3 S H4:1001 F4 S H5:501 ME/5* C+ S");
    EXPECT_EQ(Panel(list, 1), "R S B S H1:4001 a/1* S H2:3001 F2 S H3:2001 F3 S H4:1001 F4 S H5:501 ME/5* C+ S");
    Skarrow_TournamentEntryBuilder_Build(list, 3, 4, false, nullptr);
    EXPECT_EQ(Rows(list), "") << "an unknown mode empties the list";
    EXPECT_TRUE(m_Log.Contains("TournamentEntryBuilder: unknown display mode 3"));
}

// Logged in to the social network: no social row, and the player's row still placed.
TEST_F(TournamentEntriesTest, ALoggedInPlayerGetsNoSocialRow)
{
    Fetch("[{\"id\":\"a\",\"score\":4500},{\"id\":\"me\",\"score\":4200}]");
    Skarrow_SocialManager_EnsureHost(nullptr);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), true, nullptr);
    Entries* list = NewList();
    EXPECT_EQ(Screen(list), "H1:4001 a/1* ME/1 S H2:3001 F2 S H3:2001 F3 S H4:1001 F4 S");

    // The player row's stand-in carries the player's score and is valid.
    const int32_t at = Skarrow_TournamentEntryBuilder_FindPlayerIndex(list, nullptr);
    ASSERT_EQ(at, 2);
    auto* me = reinterpret_cast<Skarrow_TournamentPlayerInfo_t*>(EntryOps::Get(list, at)->Participant);
    EXPECT_EQ(me->Score, 4200);
    EXPECT_EQ(me->Valid, 1);
}

// The player index: the last player row; -1 without one and without a list.
TEST_F(TournamentEntriesTest, FindPlayerIndexAnswersMinusOneWithoutThePlayersRow)
{
    Fetch("[{\"id\":\"a\",\"score\":4500},{\"id\":\"b\",\"score\":300}]");
    Entries* list = NewList();
    Screen(list);
    EXPECT_EQ(Skarrow_TournamentEntryBuilder_FindPlayerIndex(list, nullptr), EntryOps::Count(list) - 3)
        << "the player's row before the social row and the separator";
    Screen(list, 2);
    EXPECT_EQ(Skarrow_TournamentEntryBuilder_FindPlayerIndex(list, nullptr), -1);
    EXPECT_EQ(Skarrow_TournamentEntryBuilder_FindPlayerIndex(nullptr, nullptr), -1);
}

// The filler of an empty tier takes the tier's shaded row colour; tiers 0 and 11 the fifth one.
TEST_F(TournamentEntriesTest, TheFillerColoursByTier)
{
    auto* filler = reinterpret_cast<Skarrow_TournamentTierFiller_t*>(NewObjectWith("Filler", GameClass("TournamentTierFiller")));
    ASSERT_NE(filler, nullptr);
    filler->background = reinterpret_cast<Skarrow_UIWidget_t*>(NewObjectWith("Background", GameClass("UISprite")));
    ASSERT_NE(filler->background, nullptr);
    struct Case
    {
        int32_t tier;
        int r, g, b;
    };
    for (const Case& c : {Case{1, 130, 83, 168}, Case{2, 255, 190, 16}, Case{3, 49, 166, 255}, Case{4, 252, 163, 117},
                          Case{5, 109, 153, 184}, Case{10, 109, 153, 184}, Case{0, 109, 153, 184},
                          Case{11, 109, 153, 184}})
    {
        Skarrow_TournamentTierFiller_SetTier(filler, c.tier, nullptr);
        const ColorRGBAf colour = Skarrow_UIWidget_get_color(filler->background, nullptr);
        EXPECT_NEAR(colour.r * 255, c.r, 0.01) << "tier " << c.tier;
        EXPECT_NEAR(colour.g * 255, c.g, 0.01) << "tier " << c.tier;
        EXPECT_NEAR(colour.b * 255, c.b, 0.01) << "tier " << c.tier;
        EXPECT_NEAR(colour.a * 255, 127, 0.01) << "tier " << c.tier;
    }
}

// The option toggle: two clicks return the option, the text and the off indicator to their first
// state; the option is left as the test found it.
TEST_F(TournamentEntriesTest, TwoClicksOfTheOptionToggleRestoreOptionAndTexts)
{
    const bool before = Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr);
    auto* label = reinterpret_cast<Skarrow_UILabel_t*>(NewObjectWith("State", GameClass("UILabel")));
    auto* indicator = reinterpret_cast<Skarrow_UISprite_t*>(NewObjectWith("Off", GameClass("UISprite")));
    auto* toggle =
        reinterpret_cast<Skarrow_SettingsOptionToggle_t*>(NewObjectWith("Toggle", GameClass("SettingsOptionToggle")));
    ASSERT_NE(toggle, nullptr);
    toggle->stateLabel = label;
    toggle->offIndicator = reinterpret_cast<decltype(toggle->offIndicator)>(indicator);
    auto text = [&] { return TeUtf8(Skarrow_UILabel_get_text(label, nullptr)); };
    auto offShown = [&] {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(indicator), nullptr);
    };
    auto textOf = [](int32_t id) { return TeUtf8(Skarrow_Strings_Get(id, nullptr)); };
    Skarrow_SettingsOptionToggle_Show(toggle, before, nullptr);
    const std::string firstText = text();
    EXPECT_EQ(firstText, textOf(before ? 1239 : 1240));
    EXPECT_EQ(offShown(), !before);

    Skarrow_SettingsOptionToggle_OnClick(toggle, nullptr);
    EXPECT_EQ(Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr), !before);
    EXPECT_EQ(text(), textOf(before ? 1240 : 1239));
    EXPECT_NE(text(), firstText);
    EXPECT_EQ(offShown(), before);

    Skarrow_SettingsOptionToggle_OnClick(toggle, nullptr);
    EXPECT_EQ(Skarrow_UserSettings_get_GameCenterFriendsEnabled(nullptr), before);
    EXPECT_EQ(text(), firstText);
    EXPECT_EQ(offShown(), !before);
}
} // namespace TournamentEntriesTests
