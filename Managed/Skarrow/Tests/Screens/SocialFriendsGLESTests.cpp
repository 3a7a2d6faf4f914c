// The friends leaderboard as it draws through the OpenGL ES device: three friends (900, 500 and
// 100) and the player's own row at place 2 (highscore 500) in a code-built row prefab of the data
// builder's synthetic atlas and a dynamic font, with generated pictures, the stripes on odd places
// and the own row's text colour, compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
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
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"

namespace SocialFriendsGLESTesting
{
// The golden image has to be of this same size, so changing either number means writing the image
// again. Four rows of 33 units take 132 units of height.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class SocialFriendsGLES : public SkarrowScreenGLESTest
{
protected:
    SocialFriendsGLES() : SkarrowScreenGLESTest(700.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base fixture has stopped the set-up, nothing below is made. TearDown asks the
        // same question and then skips the clean-up of things that were never started.
        if (SetUpStopped())
            return;
        // The profile files scope opens before anything touches the profile and closes last in
        // TearDown, after the base fixture has gone, so no late access falls outside it.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // Both keys carry the same word, so the picture is the same whichever of the two the own
        // row reads.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "FriendsPicture",
                                                   "The leaderboard picture's texts.\n[1539] You\n[1517] You\n");
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // Both requests get an empty social document, so the backend adds no friends or player
        // data to the rows the test builds. Closing the connection after each answer keeps none
        // open between requests.
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        // The address is asked for only after Start, when the server is listening, and before the
        // social manager is first requested below.
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        // Game Center is scripted to refuse the sign-in, so no Game Center player or friends mix
        // into the picture.
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        ASSERT_NE(Skarrow_SocialManager_get_Instance(nullptr), nullptr);
        m_Font = MakeDynamicFont();
        m_TextureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
        ASSERT_NE(m_TextureClass, nullptr);
    }
    void TearDown() override
    {
        if (!SetUpStopped())
        {
            GetGameCenter().WaitForAnswers();
            bridge::WaitForAnswers();
            Skarrow_SocialManager_Discard(nullptr);
            Skarrow_GameCenterFriendsService_Discard(nullptr);
            GameCenterPluginStandIn::Reset();
            SocialNetworkStandIn::Reset();
            GetGameCenter().Reset(GameCenterScript{});
            socialbackend::ResetForTests();
        }
        // Resetting an empty pointer does nothing, so these resets also hold after a stopped
        // set-up.
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // A 4 x 4 picture of one colour.
    VexelEngine_Texture_t* Picture(const ColorRGBAf& colour)
    {
        auto* made = qorv::codegen::New<VexelEngine_Texture2D_t>(m_TextureClass);
        VexelEngine_Texture2D_ctor_Int32_Int32(made, 4, 4, nullptr);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                VexelEngine_Texture2D_SetPixel(made, x, y, colour, nullptr);
        // Apply follows the last of the sixteen SetPixel calls, so the texture that is drawn holds
        // the finished colour.
        VexelEngine_Texture2D_Apply_Managed(made, nullptr);
        return reinterpret_cast<VexelEngine_Texture_t*>(made);
    }
    // Makes a friend whose picture is already there when the row is built, so the captured frame
    // never depends on a picture loading. An id of 1 gives the user id "fb:1".
    Skarrow_Friend_t* NewFriend(int32_t id, const char* name, int32_t score, const ColorRGBAf& colour)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        made->id = id;
        made->score = score;
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = qorv::codegen::NewString(("fb:" + std::to_string(id)).c_str());
        user->userName = qorv::codegen::NewString(name);
        user->picture = reinterpret_cast<VexelEngine_Texture2D_t*>(Picture(colour));
        made->socialNetworkUser = user;
        return made;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    LoopbackHttpServer m_Server;
    TextRendering::Font* m_Font = nullptr;
    QorvClass* m_TextureClass = nullptr;
};

TEST_F(SocialFriendsGLES, ThreeFriendsAroundTheOwnRow)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The highscore has to be set before BuildRows, because it decides the own row's place: 500 is
    // below Ann's 900 and level with Bob's 500.
    Skarrow_PlayerProfile_set_Highscore(profile, 500, nullptr);
    Skarrow_PlayerProfile_ResetPreviousHighscore(profile, nullptr);

    GameObject* root = MakeWithPanel("UI Root");
    GameObject* prefabs = Make("Prefabs", root);
    // The parent is switched off before the prefab is put together, so the template row neither
    // runs nor shows up in the frame beside its copies.
    prefabs->SetActive(false);
    // The row: a stripe across it, the place at the left, the picture, the name and the score.
    GameObject* prefab = Make("Row", prefabs);
    auto* row = AddScript<Skarrow_FriendsLeaderboardRow_t>(prefab, GameClass("FriendsLeaderboardRow"));
    row->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(prefab, "Stripe", "LevelBack", 0, 0, 220, 31, 1));
    row->placeLabel = AddLabel(prefab, "Place", m_Font, -96, 0, 20, 3);
    auto* picture = AddScript<Skarrow_UITexture_t>(Make("Picture", prefab), GameClass("UITexture"));
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 24, 24, nullptr);
    // Depth 2 puts the picture above the stripe, which gets 1, and below the labels, which get 3.
    Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(picture), 2, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(picture))->GetTransform(), Vector3f(-66, 0, 0));
    row->picture = picture;
    row->nameLabel = AddLabel(prefab, "Name", m_Font, -10, 0, 80, 3);
    row->scoreLabel = AddLabel(prefab, "Score", m_Font, 80, 0, 50, 3);
    // This grey stands in for a subject without a picture of its own. The three friends each bring
    // one.
    row->defaultPicture = Picture(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

    GameObject* screenObject = Make("Leaderboard", root);
    // The screen stays inactive until its prefab and lists are set, so its scripts first run with
    // all their references in place.
    screenObject->SetActive(false);
    auto* screen = AddScript<Skarrow_SocialFriendsScreen_t>(screenObject, GameClass("SocialFriendsScreen"));
    screen->rowPrefab = M(prefab);
    GameObject* listObject = Make("List", screenObject);
    SetLocalPosition(*listObject->GetTransform(), Vector3f(0, 56, 0));
    auto* list = AddScript<Skarrow_UIGrid_t>(listObject, GameClass("UIGrid"));
    list->arrangement = 1;
    // The stripe is 31 high in a cell of 33, which leaves a gap of 2 between neighbouring rows.
    list->cellHeight = 33.0f;
    screen->combinedList = list;
    // One grid serves as both the combined and the current list; BuildRows fills the current one.
    screen->currentList = list;
    screenObject->SetActive(true);
    // A step with the screen active lets its scripts start before rows are added.
    Step(0.05);

    QorvArray* friends = qorv::codegen::NewArray(GameClass("Friend"), 3);
    qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 0) = NewFriend(1, "Ann", 900, ColorRGBAf(0.9f, 0.2f, 0.2f, 1));
    qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 1) = NewFriend(2, "Bob", 500, ColorRGBAf(0.2f, 0.8f, 0.3f, 1));
    qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, 2) = NewFriend(3, "Cid", 100, ColorRGBAf(0.2f, 0.3f, 0.9f, 1));
    Skarrow_SocialFriendsScreen_BuildRows(screen, friends, nullptr);
    // The rows are laid out here explicitly, so their positions are settled before the frame is
    // captured.
    Skarrow_UIGrid_Reposition(list, nullptr);
    // The index counts from 0, so 1 is place 2. In the tie at 500 the own row goes ahead of Bob.
    EXPECT_EQ(screen->ownRowIndex, 1);
    // Further steps let the new widgets reach the panel's geometry; a capture straight after
    // BuildRows could miss them.
    Step(0.05, 3);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("SocialFriendsScreenGLES.png")), 0);
}
} // namespace SocialFriendsGLESTesting
