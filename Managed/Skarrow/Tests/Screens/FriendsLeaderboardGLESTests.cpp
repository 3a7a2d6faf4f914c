// The friends leaderboard screen as it draws through the OpenGL ES device: logged in to the social
// network with five friends (900, 700, 500, 300, 100) and a best score of 600, its rows in a table
// view from code-built cell prefabs of the data builder's synthetic atlas and a dynamic font, with
// generated pictures, the two friend backgrounds in turn and the player's own row, compared with a
// golden image within 1 per channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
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
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsLeaderboardScreen.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/LeaderboardEntryCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialLoginState.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"

namespace FriendsLeaderboardGLESTesting
{
// Draws one frame of the leaderboard from data and prefabs built in code and compares it with a
// stored picture. The set-up first points the social backend at a local server and makes Game
// Center refuse the sign-in, then fetches the social manager that the test shares with the screen.
// The test fills that manager with friends, gives the screen its prefabs and table, sets the
// log-in flags and calls Setup before Show. Some frames then pass before the capture. The
// tear-down waits for outstanding answers before it discards the shared objects.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 240;

class FriendsLeaderboardGLES : public SkarrowScreenGLESTest
{
protected:
    FriendsLeaderboardGLES() : SkarrowScreenGLESTest(700.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // The base set-up can stop early. Nothing below has been made then, so TearDown asks the
        // same question before undoing it.
        if (SetUpStopped())
            return;
        // Made before the test touches the player's profile and released last in TearDown, after
        // the base class, so the scope covers the whole run.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "LeaderboardPicture",
                                                   "The leaderboard picture's texts.\n[1539] You\n[1517] You\n");
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // The reply is well formed but holds no friends, so a fetch by the manager brings no
        // scores of its own into the picture. The Connection header ends each connection with its
        // reply.
        for (const char* path : {"/social/player/info", "/social/friends/list", "/social/friends/scores"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        // The routes are registered before the server starts, and its address is read after that.
        // Both come before the manager is fetched, so its first request already finds them.
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // With Game Center refusing, the log-in state comes from what the test sets: 1 for the
        // social network alone, not 3 for both services.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_SocialLoginState_Discard(nullptr);
        Skarrow_SocialFriendTests_Discard(nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        m_Font = MakeDynamicFont();
        // Looked up once for Picture. A failed ASSERT in SetUp makes gtest skip the test body, so
        // Picture does not run with a null class.
        m_TextureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
        ASSERT_NE(m_TextureClass, nullptr);
    }
    void TearDown() override
    {
        if (!SetUpStopped())
        {
            // Outstanding answers are let in first, while the objects they report to still exist.
            // Discarding before waiting could leave an answer with nowhere to go.
            GetGameCenter().WaitForAnswers();
            bridge::WaitForAnswers();
            Skarrow_SocialManager_Discard(nullptr);
            Skarrow_GameCenterFriendsService_Discard(nullptr);
            Skarrow_SocialLoginState_Discard(nullptr);
            Skarrow_SocialFriendTests_Discard(nullptr);
            GameCenterPluginStandIn::Reset();
            SocialNetworkStandIn::Reset();
            GetGameCenter().Reset(GameCenterScript{});
            socialbackend::ResetForTests();
        }
        // Outside the check above because resetting an empty unique_ptr does nothing, so this also
        // holds when the set-up stopped early.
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
        // One Apply after the loop takes over all sixteen pixels together.
        VexelEngine_Texture2D_Apply_Managed(made, nullptr);
        return reinterpret_cast<VexelEngine_Texture_t*>(made);
    }
    // Makes a friend known through the social network, with no Game Center player. The user id
    // comes from the number, so id 3 gives "fb:3"; callers must pass different numbers to keep the
    // ids apart.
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
    Skarrow_SocialManager_t* m_Social = nullptr;
    TextRendering::Font* m_Font = nullptr;
    QorvClass* m_TextureClass = nullptr;
};

TEST_F(FriendsLeaderboardGLES, LoggedInWithFiveFriends)
{
    // 600 lies between Bob's 700 and Cid's 500, so the player's own row lands at index 2 with rank
    // 3 and friend rows stand on both sides of it.
    Skarrow_PlayerProfile_set_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), 600, nullptr);
    QorvArray* friends = qorv::codegen::NewArray(GameClass("Friend"), 5);
    const struct
    {
        const char* name;
        int32_t score;
        ColorRGBAf colour;
    } people[] = {{"Ann", 900, ColorRGBAf(0.9f, 0.2f, 0.2f, 1)},
                  {"Bob", 700, ColorRGBAf(0.2f, 0.8f, 0.3f, 1)},
                  {"Cid", 500, ColorRGBAf(0.2f, 0.3f, 0.9f, 1)},
                  {"Dee", 300, ColorRGBAf(0.9f, 0.8f, 0.2f, 1)},
                  {"Eve", 100, ColorRGBAf(0.7f, 0.3f, 0.8f, 1)}};
    for (int32_t i = 0; i < 5; ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i) =
            NewFriend(i + 1, people[i].name, people[i].score, people[i].colour);
    Skarrow_SocialManager_set_Friends(m_Social, friends, nullptr);

    GameObject* root = MakeWithPanel("UI Root");
    GameObject* prefabs = Make("Prefabs", root);
    // The parent is switched off, not the prefabs. They stay undrawn but keep their own active
    // flags, so a copy placed under the table shows without being switched on.
    prefabs->SetActive(false);
    // The row: its background across it, the rank at the left, the picture, the name and the score.
    GameObject* rowPrefab = Make("Row", prefabs);
    auto* cell = AddScript<Skarrow_LeaderboardEntryCell_t>(rowPrefab, GameClass("LeaderboardEntryCell"));
    // The depths stack the row: background 1, picture 2, labels 3. Equal depths would leave the
    // drawing order within a row open.
    cell->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(rowPrefab, "Back", "LevelBack", 0, 0, 220, 29, 1));
    cell->rankLabel = AddLabel(rowPrefab, "Rank", m_Font, -96, 0, 20, 3);
    auto* avatar = AddScript<Skarrow_UITexture_t>(Make("Avatar", rowPrefab), GameClass("UITexture"));
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(avatar), 24, 24, nullptr);
    Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(avatar), 2, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(avatar))->GetTransform(), Vector3f(-66, 0, 0));
    cell->avatar = avatar;
    cell->nameLabel = AddLabel(rowPrefab, "Name", m_Font, -10, 0, 80, 3);
    cell->scoreLabel = AddLabel(rowPrefab, "Score", m_Font, 80, 0, 50, 3);
    // Grey matches none of the five friends' colours, so a row that falls back to this picture
    // stands out in the image.
    cell->defaultUser = Picture(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    GameObject* footerPrefab = Make("Footer", prefabs);
    AddSprite(footerPrefab, "Line", "LevelBack", 0, 0, 220, 6, 1);

    GameObject* screenObject = Make("Leaderboard", root);
    auto* screen = AddScript<Skarrow_FriendsLeaderboardScreen_t>(screenObject, GameClass("FriendsLeaderboardScreen"));
    screen->rowPrefab = M(rowPrefab);
    // The list of state 1 with friends holds no header row, so the row prefab merely fills this
    // slot.
    screen->headerPrefab = M(rowPrefab);
    screen->footerPrefab = M(footerPrefab);
    GameObject* tableObject = Make("Table", screenObject);
    auto* panel = AddScript<Skarrow_UIPanel_t>(tableObject, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(panel, 1, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The region is 230 units high. Six rows of 29, a footer of 6 and six gaps of 2 come to 192,
    // so the whole list fits without scrolling.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 230, 230), nullptr);
    auto* view = AddScript<Skarrow_UIScrollView_t>(tableObject, GameClass("TableScrollView"));
    view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
    screen->tableView = AddScript<Skarrow_TableView_t>(tableObject, GameClass("TableView"));
    screen->tableView->spacingY = 2.0f;
    // Gives the new components a frame to start before Setup works with them.
    Step(0.05);

    // Logged in to the social network (the manager's service flags hold it too).
    Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, true, nullptr);
    // Both settings are needed: an open session with this flag at 0 still counts as logged out,
    // and the friends would not be ranked.
    Skarrow_SocialManager_set_StatusFlags(m_Social, 1, nullptr);
    Skarrow_FriendsLeaderboardScreen_Setup(screen, nullptr);
    Skarrow_FriendsLeaderboardScreen_Show(screen, nullptr);
    EXPECT_EQ(Skarrow_SocialLoginState_GetState(Skarrow_SocialLoginState_get_Instance(nullptr), nullptr), 1);
    // The list scrolls to two rows above the player once that gives row 1 or later. Here 2 - 2 is
    // 0, so it stays at the top.
    EXPECT_EQ(screen->scrolledTo, -1) << "the player at row 2";
    // The table's cells appear and lay themselves out over frames, so the capture waits for three.
    Step(0.05, 3);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("FriendsLeaderboardScreenGLES.png")), 0);
}
} // namespace FriendsLeaderboardGLESTesting
