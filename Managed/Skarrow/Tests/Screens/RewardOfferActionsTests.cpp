// What the free reward offers do when taken (RewardOffers.Activate) in a scene with the screen
// controller: the video offer enables the video manager and shows the video behind the wait panel,
// or keeps the panel down when no video can show; the social log-in offer asks for a connection
// unless the age gate restricts the player, pays its coins and records itself.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardOffers.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/GameObject.h"

namespace RewardOfferActionsTesting
{
constexpr int32_t kVideo = 0;
constexpr int32_t kSocialLogin = 1;

class RewardOfferActions : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Step(0.02, 4);
        SetRuntimePlatformForTests(-1);
        DeviceUtilityStandIn::Reset();
        DeviceUtilityFacts facts = DeviceUtilityStandIn::Facts();
        facts.bundleVersion = "2.0";
        DeviceUtilityStandIn::SetFacts(facts);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_set_OfferRecords(m_Profile, qorv::codegen::NewString(""), nullptr);
        Skarrow_RewardOffers_ForgetRecords(nullptr);
        m_Controller->waitPanel = Part("WaitPanel");
        m_Controller->waitPanelExtra = Part("WaitPanelExtra");
    }
    void TearDown() override
    {
        Skarrow_RewardOffers_ForgetRecords(nullptr);
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        SkarrowTestAgeGate::Lift();
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        ControllerScene::TearDown();
    }
    VexelEngine_GameObject_t* Part(const char* name)
    {
        GameObject* go = Make(name, m_Root);
        go->SetActive(false);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    static bool On(VexelEngine_GameObject_t* object)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// A video that can show (the simulated one) goes up behind the wait panel once the offer enabled
// the video manager; the always-repeating offer writes no record.
TEST_F(RewardOfferActions, TheVideoOfferShowsTheVideoBehindTheWaitPanel)
{
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = true;
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    ASSERT_FALSE(Skarrow_VideoAdsManager_get_IsEnabled(videos, nullptr));
    ASSERT_TRUE(Skarrow_RewardOffers_IsAvailable(kVideo, nullptr));
    Skarrow_RewardOffers_Activate(kVideo, nullptr);
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsEnabled(Skarrow_VideoAdsManager_get_Instance(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr));
    EXPECT_FALSE(Skarrow_ScreenController_get_IsWaitPanelClosable(m_Controller, nullptr));
    EXPECT_EQ(qorv::codegen::StringView(Skarrow_PlayerProfile_get_OfferRecords(m_Profile, nullptr)), u"");
    EXPECT_FALSE(m_Log.Contains("RewardOffers:"));
}

// On a video platform without a ready video nothing shows: the panel stays down and the offer
// stays available for the next tap.
TEST_F(RewardOfferActions, WithoutAReadyVideoTheWaitPanelStaysDown)
{
    SetRuntimePlatformForTests(8);
    ASSERT_TRUE(Skarrow_RewardOffers_IsAvailable(kVideo, nullptr));
    Skarrow_RewardOffers_Activate(kVideo, nullptr);
    EXPECT_FALSE(On(m_Controller->waitPanel));
    EXPECT_TRUE(Skarrow_VideoAdsManager_get_IsEnabled(Skarrow_VideoAdsManager_get_Instance(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_RewardOffers_IsAvailable(kVideo, nullptr));
    EXPECT_FALSE(m_Log.Contains("RewardOffers:"));
}

// The social log-in offer starts the social manager's log-in, not while the age gate restricts the
// player nor without a social manager (none is made for it), nor a second one while the first
// runs; either way it pays its coins once and records the version it was taken under.
TEST_F(RewardOfferActions, TheSocialOfferStartsTheLogInUnlessTheAgeGateRestricts)
{
    const struct
    {
        bool restricted;
        bool withManager;
        bool loginBefore;
        bool loginAfter;
    } cases[] = {{false, true, false, true}, {false, true, true, true}, {true, true, false, false},
                 {false, false, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.restricted) + std::to_string(c.withManager) + std::to_string(c.loginBefore));
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        SkarrowTestAgeGate::SetRestricted(c.restricted);
        Skarrow_SocialManager_t* social = c.withManager ? Skarrow_SocialManager_get_Instance(nullptr) : nullptr;
        if (social != nullptr)
            social->isLoginRunning = c.loginBefore;
        Skarrow_PlayerProfile_set_OfferRecords(m_Profile, qorv::codegen::NewString(""), nullptr);
        Skarrow_RewardOffers_ForgetRecords(nullptr);
        const int32_t coins = Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr);
        ASSERT_TRUE(Skarrow_RewardOffers_IsAvailable(kSocialLogin, nullptr));
        Skarrow_RewardOffers_Activate(kSocialLogin, nullptr);
        EXPECT_EQ(Skarrow_SocialManager_get_HostExists(nullptr), c.withManager);
        if (social != nullptr)
        {
            EXPECT_EQ(social->isLoginRunning, c.loginAfter);
        }
        EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), coins + 5000);
        EXPECT_EQ(qorv::codegen::StringView(Skarrow_PlayerProfile_get_OfferRecords(m_Profile, nullptr)),
                  u"SocialLogin=2.0;");
        EXPECT_FALSE(m_Log.Contains("RewardOffers:"));
        if (social != nullptr)
            social->isLoginRunning = false;
    }
    // The log-in's session and saved token are the stand-in network's: none is left for later tests.
    Skarrow_SocialManager_Discard(nullptr);
    SocialNetworkStandIn::Reset();
}
} // namespace RewardOfferActionsTesting
