// The double-reward video offer (DoubleRewardOffer.decl) in the running engine over the mediation
// network's facade and the fake ad network, which answers "ready", "finished" (the video's reward)
// and "skipped" (closed without it) as each test scripts: which boxes are offered, the tokens'
// check before and after the video, the chance, the coin buckets, and the analytics events the
// client's recording bridge saw.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"
#include "Platform/Plugins/SupersonicBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DoubleRewardOffer.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/SupersonicAds.h"
#include "SkarrowTests/DoubleProbe.h"
#include "VexelEngine/GameObject.h"

namespace
{
using Offer = Skarrow_DoubleRewardOffer_t;
using Record = Skarrow_RewardRecord_t;

class DoubleRewardOfferTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(8);
        SupersonicStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SkarrowTestAgeGate::Lift();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the double reward tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
        Skarrow_SupersonicAds_Init(Text("key"), Text("user"), nullptr);
        m_Button = Make("Double reward button");
        m_Offer = AddScript<Offer>(Make("Double reward"), GameClass("DoubleRewardOffer"));
        m_Offer->offerObject = Managed<VexelEngine_GameObject_t>(m_Button);
    }
    void TearDown() override
    {
        Skarrow_SupersonicAds_ResetForTests(nullptr);
        SkarrowTestAgeGate::Lift();
        SupersonicStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    // One turn of the run loop and one frame: the fake network's due answer reaches the facade.
    static void Frame()
    {
        bridge::EndRunLoopTurn();
        RunFrames(1);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Frame();
    }
    // The network answers "ready" (a video becomes available).
    void VideoReady(bool ready)
    {
        fakeads::ScheduleVideoAvailability(SupersonicStandIn::kNetwork, ready, 0);
        Frame();
        ASSERT_EQ(Skarrow_DoubleRewardOffer_IsVideoReady(nullptr), ready);
    }
    static Record* Box(int32_t source, int32_t rewardType, int32_t amount, int32_t character = 0, int32_t item = 0)
    {
        auto* record = qorv::codegen::New<Record>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = source;
        record->rewardType = rewardType;
        record->amount = amount;
        record->character = character;
        record->itemType = item;
        return record;
    }
    bool Show(Record* record)
    {
        return Skarrow_DoubleRewardOffer_Show(m_Offer, record, SkarrowTests_DoubleProbe_Handlers(nullptr), nullptr);
    }
    bool ButtonShown() const { return m_Button->IsActive(); }
    static void Setting(const char* key, const char* value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value), nullptr);
    }
    static std::vector<std::string> Sent()
    {
        std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
        AnalyticsBridgeRecord::Clear();
        return sent;
    }
    static std::string Calls()
    {
        std::string calls = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        return calls;
    }
    void Tokens(int32_t character, int32_t count)
    {
        qorv::codegen::ArrayElement<int32_t>(Skarrow_PlayerProfile_get_CollectedTokens(m_Profile, nullptr), character) =
            count;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    GameObject* m_Button = nullptr;
    Offer* m_Offer = nullptr;
};

const std::string kShown = "LogEvent(DoubleRewardShown)";
std::string Eligible(const char* state)
{
    return std::string("LogEvent(DoubleRewardEligible, {\"state\":\"") + state + "\"})";
}
std::string Result(const char* offer)
{
    return std::string("LogEvent(DoubleReward, {\"offer\":\"") + offer + "\"})";
}

// Boxes of source kinds 1, 2, 4, 5 and 13 are offered; 3 and 12 never, and send nothing.
TEST_F(DoubleRewardOfferTest, OnlyBoxesOfTheEligibleSourcesAreOffered)
{
    VideoReady(true);
    Sent();
    struct Case
    {
        int32_t source;
        bool offered;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, true}, Case{5, true}, Case{12, false},
                         Case{13, true}})
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Show(Box(c.source, 1, 230)), c.offered);
        EXPECT_EQ(ButtonShown(), c.offered);
        EXPECT_EQ(Sent(), c.offered ? (std::vector<std::string>{kShown, Eligible("rolled|video")})
                                    : std::vector<std::string>{});
    }
}

// Accepted and finished: the handler of the content kind gets the record once and the result names
// the coin bucket; skipped: no second reward; declined on hiding: the declined result.
TEST_F(DoubleRewardOfferTest, AFinishedVideoDoublesTheRewardAndASkippedOneDoesNot)
{
    VideoReady(true);
    ASSERT_TRUE(Show(Box(13, 1, 230)));
    Sent();
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, false, "double", 1});
    Skarrow_DoubleRewardOffer_OnAccept(m_Offer, nullptr);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LogEvent(DoubleRewardAccepted)"}));
    Frames(8);
    EXPECT_EQ(Calls(), "double1|230;");
    EXPECT_EQ(Sent(), (std::vector<std::string>{Result("230 to 239|coins|accepted")}));
    EXPECT_EQ(m_Offer->record, nullptr);
    EXPECT_FALSE(m_Offer->videoRunning);

    ASSERT_TRUE(Show(Box(1, 2, 1, 0, 3)));
    Sent();
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, false, false, "", 1});
    Skarrow_DoubleRewardOffer_OnAccept(m_Offer, nullptr);
    Frames(8);
    EXPECT_EQ(Calls(), "") << "skipped";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LogEvent(DoubleRewardAccepted)"}));
    EXPECT_EQ(m_Offer->record, nullptr);

    ASSERT_TRUE(Show(Box(2, 1, 500)));
    Sent();
    Skarrow_DoubleRewardOffer_Hide(m_Offer, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Result("500|coins|declined")}));
    EXPECT_FALSE(ButtonShown());
}

// Tokens a character would be over-supplied with are not doubleable; the check runs again when the
// video ends, so tokens that became superfluous meanwhile are not doubled.
TEST_F(DoubleRewardOfferTest, OverSuppliedTokensAreNotDoubledBeforeOrAfterTheVideo)
{
    VideoReady(true);
    Record* pending = Box(1, 3, 3, 1);
    Skarrow_PlayerProfile_AddPendingReward(m_Profile, pending, nullptr);
    EXPECT_FALSE(Skarrow_DoubleRewardOffer_IsDoubleable(pending, nullptr)) << "the box itself supplies them";
    EXPECT_FALSE(Show(pending));
    EXPECT_TRUE(Sent().empty()) << "not eligible";

    Tokens(2, 40);
    Record* box = Box(1, 3, 3, 2);
    ASSERT_TRUE(Show(box));
    fakeads::ScriptShow(SupersonicStandIn::kNetwork, {"", true, true, false, "double", 1});
    Skarrow_DoubleRewardOffer_OnAccept(m_Offer, nullptr);
    Tokens(2, 50);
    Frames(8);
    EXPECT_EQ(Calls(), "") << "the character needs no more tokens when the video ends";
    EXPECT_EQ(m_Offer->record, nullptr);
}

// A chance of 0 never shows the offer but still sends the eligibility event; without a ready video
// the offer is not shown and the missing video is reported.
TEST_F(DoubleRewardOfferTest, ChanceZeroNeverShowsButStillSendsTheEligibilityEvent)
{
    VideoReady(true);
    Setting("double_reward_chance", "0");
    Sent();
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(Show(Box(1, 1, 100)));
        EXPECT_FALSE(ButtonShown());
        EXPECT_EQ(Sent(), (std::vector<std::string>{Eligible("not rolled|video")}));
    }
    Setting("double_reward_chance", "100");
    VideoReady(false);
    Sent();
    EXPECT_FALSE(Show(Box(1, 1, 100)));
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Eligible("rolled|no video"));
    EXPECT_EQ(sent[1].rfind("LogEvent(DoubleRewardNoVideo, {\"agent\":\"1\",\"provider\":\"Supersonic\"", 0), 0u)
        << sent[1];
}

TEST_F(DoubleRewardOfferTest, CoinAmountsGoToBucketsOfTenBelow500)
{
    const std::pair<int32_t, const char*> cases[] = {{230, "230 to 239"}, {239, "230 to 239"}, {9, "0 to 9"},
                                                     {499, "490 to 499"}, {500, "500"},      {12345, "12345"}};
    for (const auto& [amount, text] : cases)
    {
        QorvString* bucket = Skarrow_DoubleRewardOffer_CoinBucketText(amount, nullptr);
        EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(bucket->chars, bucket->length), text) << amount;
    }
    // Keys are doubleable only when the online setting allows them; other items never.
    EXPECT_FALSE(Skarrow_DoubleRewardOffer_IsDoubleable(Box(1, 6, 2), nullptr));
    Setting("double_reward_keys", "true");
    EXPECT_TRUE(Skarrow_DoubleRewardOffer_IsDoubleable(Box(1, 6, 2), nullptr));
    EXPECT_FALSE(Skarrow_DoubleRewardOffer_IsDoubleable(Box(1, 2, 1, 0, 4), nullptr));
    EXPECT_FALSE(Skarrow_DoubleRewardOffer_IsDoubleable(Box(1, 7, 1), nullptr));
}
} // namespace
