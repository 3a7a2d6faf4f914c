// The free reward offers (RewardOffers.decl) in the running engine on a fresh profile: a once-only
// link offer stays taken across a version change while a per-version record comes back; a saved
// text naming a kind that no longer exists is ignored for that pair; the video offer only on
// platforms 8 and 11 unless the debug switch is on; an online amount of 0 pays the default.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardOffer.h"
#include "Skarrow/RewardOffers.h"

namespace RewardOffersTesting
{
// Offer indices: 0 the video, 1 the social log-in, 3 the first link offer.
constexpr int32_t kVideo = 0;
constexpr int32_t kSocialLogin = 1;
constexpr int32_t kLink = 3;

std::string Narrow(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

class RewardOffersTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        Version("1.0");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_set_OfferRecords(m_Profile, qorv::codegen::NewString(""), nullptr);
        Skarrow_RewardOffers_ForgetRecords(nullptr);
    }
    void TearDown() override
    {
        Skarrow_RewardOffers_ForgetRecords(nullptr);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static void Version(const char* version)
    {
        DeviceUtilityFacts facts = DeviceUtilityStandIn::Facts();
        facts.bundleVersion = version;
        DeviceUtilityStandIn::SetFacts(facts);
    }
    static Skarrow_RewardOffer_t* OfferAt(int32_t index)
    {
        return qorv::codegen::ArrayElement<Skarrow_RewardOffer_t*>(
            Skarrow_RewardOffers_Statics(GameClass("RewardOffers"))->Offers, index);
    }
    // The profile loaded again: the records are read anew from its saved text.
    void Reload(const char* saved)
    {
        Skarrow_PlayerProfile_set_OfferRecords(m_Profile, qorv::codegen::NewString(saved), nullptr);
        Skarrow_RewardOffers_ForgetRecords(nullptr);
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// A link offer taken pays its coins once and records the version; after an update it stays taken.
// The same record under the per-version mode comes back with the new version.
TEST_F(RewardOffersTest, AOnceOnlyOfferStaysTakenAndAPerVersionOfferComesBack)
{
    ASSERT_TRUE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr));
    const int32_t coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
    Skarrow_RewardOffers_Activate(kLink, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coins + 300);
    EXPECT_EQ(Narrow(Skarrow_PlayerProfile_get_OfferRecords(m_Profile, nullptr)), "Website=1.0;");
    EXPECT_FALSE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr));
    // Taking it again is refused and pays nothing.
    Skarrow_RewardOffers_Activate(kLink, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coins + 300);
    EXPECT_TRUE(m_Log.Contains("RewardOffers: the offer is not available"));

    Version("1.1");
    Reload("Website=1.0;");
    EXPECT_FALSE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr)) << "once-only survives the update";
    OfferAt(kLink)->repeatMode = 1;
    EXPECT_TRUE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr)) << "per-version comes back";
    Version("1.0");
    EXPECT_FALSE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr)) << "not within the same version";
    OfferAt(kLink)->repeatMode = 0;
    m_Log.Clear();
}

// A pair whose kind name is no member is skipped; the names are matched exactly, then without
// regard to case; a text of one part holds no pair.
TEST_F(RewardOffersTest, ASavedKindThatNoLongerExistsIsIgnored)
{
    Reload("Retired=1.0;website=2.0;");
    EXPECT_EQ(Skarrow_RewardOffers_GetRecord(kSocialLogin, nullptr), nullptr);
    EXPECT_EQ(Narrow(Skarrow_RewardOffers_GetRecord(kLink, nullptr)), "2.0");
    EXPECT_FALSE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr));
    // Writing a record keeps only the members, in list order.
    Skarrow_RewardOffers_SetRecord(4, qorv::codegen::NewString("2.1"), nullptr);
    EXPECT_EQ(Narrow(Skarrow_PlayerProfile_get_OfferRecords(m_Profile, nullptr)), "Website=2.0;Community=2.1;");
    Reload("Website");
    EXPECT_EQ(Skarrow_RewardOffers_GetRecord(kLink, nullptr), nullptr);
    EXPECT_TRUE(Skarrow_RewardOffers_IsAvailable(kLink, nullptr));
}

// The video offer: platforms 8 and 11, else only with the debug switch.
TEST_F(RewardOffersTest, TheVideoOfferOnlyOnPlatformsEightAndEleven)
{
    bool& simulate = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds;
    const struct
    {
        int32_t platform;
        bool simulated;
        bool available;
    } cases[] = {{8, false, true}, {11, false, true}, {0, false, false}, {7, false, false},
                 {20, false, false}, {0, true, true}};
    for (const auto& c : cases)
    {
        SetRuntimePlatformForTests(c.platform);
        simulate = c.simulated;
        EXPECT_EQ(Skarrow_RewardOffers_IsAvailable(kVideo, nullptr), c.available) << c.platform << c.simulated;
    }
    simulate = false;
    SetRuntimePlatformForTests(-1);
    // The social log-in offer disappears once the connect flag is set.
    EXPECT_TRUE(Skarrow_RewardOffers_IsAvailable(kSocialLogin, nullptr));
    Skarrow_PlayerProfile_set_FacebookConnectFlag(m_Profile, true, nullptr);
    EXPECT_FALSE(Skarrow_RewardOffers_IsAvailable(kSocialLogin, nullptr));
    Skarrow_PlayerProfile_set_FacebookConnectFlag(m_Profile, false, nullptr);
}

// The video offer's amount from the online settings: missing, 0 or below, or unreadable (with an
// error) give the default.
TEST_F(RewardOffersTest, AnOnlineAmountOfZeroPaysTheDefault)
{
    Skarrow_RewardOffer_t* video = OfferAt(kVideo);
    video->defaultReward = 150;
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    const struct
    {
        const char* value;
        int32_t amount;
        bool error;
    } cases[] = {{"400", 400, false}, {"0", 150, false}, {"-5", 150, false}, {"many", 150, true}};
    for (const auto& c : cases)
    {
        Skarrow_OnlineSettings_SetValue(settings, qorv::codegen::NewString("free_video_reward"),
                                        qorv::codegen::NewString(c.value), nullptr);
        m_Log.Clear();
        EXPECT_EQ(Skarrow_RewardOffers_GetReward(video, nullptr), c.amount) << c.value;
        EXPECT_EQ(m_Log.Contains("RewardOffers: the online setting free_video_reward is not a whole number: many"),
                  c.error)
            << c.value;
    }
    m_Log.Clear();
    video->defaultReward = 0;
    EXPECT_EQ(Skarrow_RewardOffers_GetReward(OfferAt(kLink), nullptr), 300) << "no settings key: the default";
}
} // namespace RewardOffersTesting
