// The in-run race banner as it draws through the OpenGL ES device: the start highscore 1000 with
// the own caption over the data builder's synthetic atlas, a dynamic font and a generated picture;
// the background widening when the distance text grows from 999 to 1000; and the banner halfway
// through its slide-out after the score passed it, compared with a golden image within 1 per
// channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/FriendRaceBanner.h"
#include "Skarrow/FriendRaceNotifier.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RaceCompetition.h"
#include "Skarrow/RaceOptions.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"

namespace FriendRaceGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 240;

class FriendRaceGLES : public SkarrowScreenGLESTest
{
protected:
    FriendRaceGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base set-up stopped, nothing below is created. TearDown makes the same test
        // before it touches the managed services, and resetting the empty pointers there does
        // nothing.
        if (SetUpStopped())
            return;
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // Entry 93 supplies the caption "Best" that the test expects for the player's own
        // highscore.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "RaceBanner",
                                                   "The race banner's texts.\n[92] Target\n[93] Best\n");
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // Both paths answer with an empty social element, so the backend delivers no friends, and
        // each answer asks for its connection to be closed.
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        // The address is taken from the server after it has started, and is set before the social
        // manager is first asked for below.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Sign-in is scripted to fail, so no game centre friend can take the place of the own
        // highscore.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        ASSERT_NE(Skarrow_SocialManager_get_Instance(nullptr), nullptr);
        // Race state is static and outlives a test, so it is cleared here and again in TearDown.
        Skarrow_RaceCompetition_Reset(nullptr);
        Skarrow_RaceOptions_Reset(nullptr);
        m_Font = MakeDynamicFont();
        m_TextureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
        ASSERT_NE(m_TextureClass, nullptr);
    }
    void TearDown() override
    {
        if (!SetUpStopped())
        {
            Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
            Skarrow_RaceCompetition_Reset(nullptr);
            Skarrow_RaceOptions_Reset(nullptr);
            GetGameCenter().WaitForAnswers();
            bridge::WaitForAnswers();
            Skarrow_SocialManager_Discard(nullptr);
            Skarrow_GameCenterFriendsService_Discard(nullptr);
            GameCenterPluginStandIn::Reset();
            SocialNetworkStandIn::Reset();
            GetGameCenter().Reset(GameCenterScript{});
            socialbackend::ResetForTests();
        }
        // The text table goes before the base tear-down and the profile files after it, so the
        // files' scope still holds while the engine shuts down.
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // A 4 x 4 picture of one colour.
    VexelEngine_Texture_t* Picture(const ColorRGBAf& colour)
    {
        // New only allocates the object; the constructor has to be called separately before the
        // pixels are set.
        auto* made = qorv::codegen::New<VexelEngine_Texture2D_t>(m_TextureClass);
        VexelEngine_Texture2D_ctor_Int32_Int32(made, 4, 4, nullptr);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                VexelEngine_Texture2D_SetPixel(made, x, y, colour, nullptr);
        VexelEngine_Texture2D_Apply_Managed(made, nullptr);
        return reinterpret_cast<VexelEngine_Texture_t*>(made);
    }
    // Writes the score field directly, without any run logic, and steps one frame so that the
    // notifier can pick it up.
    static void SetScore(int32_t score)
    {
        Skarrow_GameStats_get_Instance(nullptr)->score = score;
        Step(0.02);
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    LoopbackHttpServer m_Server;
    // Not owned by the fixture, unlike the scopes above.
    TextRendering::Font* m_Font = nullptr;
    QorvClass* m_TextureClass = nullptr;
};

TEST_F(FriendRaceGLES, TheBannerWidensAndSlidesOutAfterThePassedHighscore)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The highscore is in place before the banner is activated, so the first distance shown is
    // 1000 - 0 = 1000.
    Skarrow_PlayerProfile_set_Highscore(profile, 1000, nullptr);
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
    Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);

    GameObject* root = MakeWithPanel("UI Root");
    GameObject* holder = Make("Top", root);
    SetLocalPosition(*holder->GetTransform(), Vector3f(0, 110, 0));
    GameObject* bannerObject = Make("RaceBanner", holder);
    // The object stays inactive while it is assembled, so its scripts do not start running with
    // references still unset.
    bannerObject->SetActive(false);
    auto* banner = AddScript<Skarrow_FriendRaceBanner_t>(bannerObject, GameClass("FriendRaceBanner"));
    // The base width of 60 is the bound that the narrow width is compared with later. Depths rise
    // from 1 here to 4 for the picture, which sets the drawing order.
    banner->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(bannerObject, "Back", "LevelBack", 0, 0, 60, 40, 1));
    banner->secondWidget =
        reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(bannerObject, "Stripe", "LevelFill", 0, -16, 90, 6, 2));
    banner->distanceLabel = AddLabel(bannerObject, "Distance", m_Font, 12, 6, 40, 3);
    Skarrow_UILabel_set_overflowMethod(banner->distanceLabel, 2, nullptr);
    banner->captionLabel = AddLabel(bannerObject, "Caption", m_Font, 12, -10, 60, 3);
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", bannerObject), GameClass("UITexture"));
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 28, 28, nullptr);
    Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 4, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(picture))->GetTransform(), Vector3f(-28, 0, 0));
    banner->picture = picture;
    auto* notifier = AddScript<Skarrow_FriendRaceNotifier_t>(bannerObject, GameClass("FriendRaceNotifier"));
    notifier->banner = banner;
    // The own highscore brings no picture of its own in this set-up, so this plain orange one
    // gives the golden image a known colour.
    notifier->defaultPicture = Picture(ColorRGBAf(0.9f, 0.4f, 0.1f, 1.0f));
    bannerObject->SetActive(true);
    // Twelve steps of 0.05 make 0.6 seconds, enough for the slide-in to finish.
    Step(0.05, 12);
    ASSERT_EQ(banner->state, 1) << "slid in";
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(banner->distanceLabel, nullptr)), "1000");
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(banner->captionLabel, nullptr)), "Best");

    // 1000 - 1 leaves 999, the change from four digits to three. The text is right after the frame
    // in SetScore, but the width is read one frame later, once the background has followed the
    // label.
    SetScore(1);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(banner->distanceLabel, nullptr)), "999");
    Step(0.02);
    const int32_t narrow = Skarrow_UIWidget_get_width(banner->background, nullptr);
    // Back to 1000 - 0 = 1000, so the only difference from the narrow measurement is the fourth
    // digit.
    SetScore(0);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(banner->distanceLabel, nullptr)), "1000");
    Step(0.02);
    EXPECT_GT(Skarrow_UIWidget_get_width(banner->background, nullptr), narrow) << "a digit more widens the background";
    EXPECT_GT(narrow, 60) << "three digits already need more than the base width";

    // One above the highscore: the distance would be -1, so the label changes to the passed text
    // and the slide-out begins.
    SetScore(1001);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(banner->distanceLabel, nullptr)), "Passed!");
    ASSERT_EQ(banner->state, 4);
    // With the 0.02 seconds in SetScore, about 0.25 seconds of the slide have passed. Asserting
    // the state again stops the test before an image from the wrong moment is compared or written.
    Step(0.23);
    ASSERT_EQ(banner->state, 4) << "mid-slide";
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("FriendRaceBannerGLES.png")), 0);
    // About 0.55 seconds after the score passed, the slide must be over and the state has moved
    // from 4 to 2.
    Step(0.3);
    EXPECT_EQ(banner->state, 2);
}
} // namespace FriendRaceGLESTesting
