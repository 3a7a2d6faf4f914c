// The beaten-friends panel in its social network mode as it draws through the OpenGL ES device:
// three passed friends, a code-built friend picture, sprites of the data builder's synthetic atlas
// and labels of a dynamic font, on a clock set by hand; compared with a golden image within 1 per
// channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/TextRendering/Font.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Texture2D.h"

namespace BeatenFriendsGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

// Holds the local server and the social manager for the test. The flag m_SocialStarted records
// whether set-up got as far as the manager, and tear-down touches the social services only if it
// did.
class BeatenFriendsGLES : public SkarrowScreenGLESTest
{
protected:
    BeatenFriendsGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // The base set-up can end the test early; returning here leaves the flag false, so
        // tear-down does not wait for services that were never started.
        if (SetUpStopped())
            return;
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // Both requests get an empty element, so the server contributes no friends of its own and
        // the list set in the test stays the one that is drawn.
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        // The backend address is taken from the running server, and must be in place before the
        // manager is fetched.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Authentication is made to fail, so Game Center does not sign in and compete with the
        // social session for the panel's mode.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        // Set only after the assertion, which leaves this method when the manager is null.
        m_SocialStarted = true;
        Step(0.1, 2);
    }
    void TearDown() override
    {
        if (m_SocialStarted)
        {
            // Pending answers are awaited before the manager is discarded, so that none arrives
            // for an object that is gone.
            GetGameCenter().WaitForAnswers();
            bridge::WaitForAnswers();
            Skarrow_SocialManager_Discard(nullptr);
            Skarrow_GameCenterFriendsService_Discard(nullptr);
            GameCenterPluginStandIn::Reset();
            SocialNetworkStandIn::Reset();
            // Puts the default script back in place of the signed-out one, so later tests do not
            // inherit the failing sign-in.
            GetGameCenter().Reset(GameCenterScript{});
            socialbackend::ResetForTests();
        }
        SkarrowScreenGLESTest::TearDown();
    }
    // A 16 by 16 picture: four quarters of different colours.
    static Texture2D* FriendPicture()
    {
        constexpr int kSize = 16;
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(x < kSize / 2 ? (y < kSize / 2 ? ColorRGBAf(0.9f, 0.2f, 0.2f, 1.0f)
                                                                : ColorRGBAf(0.2f, 0.8f, 0.3f, 1.0f))
                                               : (y < kSize / 2 ? ColorRGBAf(0.2f, 0.3f, 0.9f, 1.0f)
                                                                : ColorRGBAf(0.95f, 0.85f, 0.2f, 1.0f)));
        texture->SetPixels(0, 0, kSize, kSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return texture;
    }

    LoopbackHttpServer m_Server;
    Skarrow_SocialManager_t* m_Social = nullptr;
    bool m_SocialStarted = false;
};

TEST_F(BeatenFriendsGLES, TheSocialModeWithThreePassedFriendsAndAPicture)
{
    // The session flag is set directly, without a login, and leads to mode 3, asserted below.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    QorvArray* friends = qorv::codegen::NewArray(GameClass("Friend"), 4);
    // The scores test the limits around a highscore that goes from 200 to 400: Ann and Bo lie
    // between, Cy equals the old score and still counts as passed, and Di at 500 is not reached.
    // That makes three.
    const std::pair<const char*, int32_t> scores[] = {{"Ann", 390}, {"Bo", 300}, {"Cy", 200}, {"Di", 500}};
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        made->score = scores[i].second;
        Skarrow_Friend_set_Name(made, qorv::codegen::NewString(scores[i].first), nullptr);
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i) = made;
    }
    Skarrow_SocialManager_set_Friends(m_Social, friends, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The old score is set first, so that 400 is a real rise from 200 and does not depend on what
    // the profile held before.
    Skarrow_PlayerProfile_set_Highscore(profile, 200, nullptr);
    Skarrow_PlayerProfile_SetHighscoreIfHigher(profile, 400, nullptr);

    GameObject* root = MakeWithPanel("UI");
    GameObject* panelObject = Make("BeatenFriends", root);
    AddSprite(panelObject, "Frame", "Framed", 0, 0, 230, 150, 0);
    TextRendering::Font* font = MakeDynamicFont();
    auto* panel = AddScript<Skarrow_BeatenFriendsPanel_t>(panelObject, GameClass("BeatenFriendsPanel"));
    GameObject* plain = Make("Plain", panelObject);
    GameObject* gameCenter = Make("GameCenter", panelObject);
    GameObject* social = Make("Social", panelObject);
    GameObject* group = Make("Friends", panelObject);
    // The three buttons share one place and size and differ in their sprite, so the picture shows
    // which of the three groups the panel has switched on.
    AddSprite(plain, "PlainButton", "Tile", 0, -58, 120, 24, 1);
    AddSprite(gameCenter, "GameCenterButton", "Odd", 0, -58, 120, 24, 1);
    AddSprite(social, "ShareButton", "Padded", 0, -58, 120, 24, 1);
    panel->plainPanel = M(plain);
    panel->gameCenterPanel = M(gameCenter);
    panel->socialPanel = M(social);
    panel->friendsGroup = M(group);
    panel->highscoreCaption = AddLabel(panelObject, "HighscoreCaption", font, -40, 56, 130, 2);
    panel->highscoreValue = AddLabel(panelObject, "HighscoreValue", font, 70, 56, 60, 2);
    panel->passedCaption = AddLabel(panelObject, "PassedCaption", font, 0, 32, 200, 2);
    // Both intro labels are placed at a height of 200, beyond a frame that is 160 high.
    panel->introLabelA = AddLabel(panelObject, "IntroA", font, 0, 200, 100, 2);
    panel->introLabelB = AddLabel(panelObject, "IntroB", font, 0, 200, 100, 2);
    panel->friendName = AddLabel(group, "FriendName", font, 30, 4, 120, 2);
    panel->othersLabel = AddLabel(group, "Others", font, 30, -22, 160, 2);
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", group), GameClass("UITexture"));
    // The casts reach the widget functions through the base type, whose fields come first in the
    // object's layout.
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 40, 40, nullptr);
    Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 2, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(picture))->GetTransform(), Vector3f(-70, -8, 0));
    panel->friendPicture = picture;

    // The intro is started once all fields are filled, as it works on these labels and groups. The
    // picture is then handed to the panel's own callback, so no download is needed.
    Skarrow_BeatenFriendsPanel_PlayIntro(panel, nullptr);
    Skarrow_BeatenFriendsPanel_OnFriendPicture(
        panel, nullptr,
        reinterpret_cast<VexelEngine_Texture2D_t*>(Scripting::GetOrCreateManagedObject(FriendPicture())), nullptr);
    Step(0.1, 20);
    ASSERT_EQ(qorv::codegen::ArrayLength(Skarrow_BeatenFriendsPanel_GetPassedFriends(panel, nullptr)), 3);
    ASSERT_TRUE(Skarrow_SocialManager_get_IsFacebookSessionOpen(m_Social, nullptr));
    ASSERT_EQ(Skarrow_BeatenFriendsPanel_get_Mode(panel, nullptr), 3);
    // Ann has the highest score of the three passed friends, 390 against 300 and 200, and is also
    // first in the list.
    ASSERT_EQ(Utf8Of(Skarrow_UILabel_get_text(panel->friendName, nullptr)), "Ann");
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("BeatenFriendsPanelGLES.png")), 0);
}
} // namespace BeatenFriendsGLESTesting
