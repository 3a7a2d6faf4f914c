// The friends leaderboard (Managed/Skarrow/Screens/Social/SocialFriendsScreen.decl) and its rows
// (FriendsLeaderboardRow.decl) in the running engine, over the social manager with the loopback
// backend: the own row at its place among the friends, the beaten friends and the new beat flag
// against the previous highscore, the scroll distance, the once-per-run brag, the stripes and
// colours of the rows and the pictures that follow their subject until the row goes.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameCenterConnectPopup.h"
#include "Skarrow/GameCenterConnectRow.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"

namespace SocialFriendsScreenTesting
{
using Row = Skarrow_FriendsLeaderboardRow_t;
using Screen = Skarrow_SocialFriendsScreen_t;
using FriendListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_Friend_t, Skarrow_Friend_t*>;

// A null string reads as empty, so a label that never got a text compares equal to "". The length
// comes from the string object and not from a terminator.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class SocialFriendsScreenTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        // Counts the posts that tell friends they were passed. The brag test reads this count, so
        // the route has to be registered before the server starts.
        m_Server.Route("/social/friends/passed",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           ++m_PassedPosts;
                           response.body = "<social></social>";
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        // With the sign-in refused, the tests begin without a Game Center player, which the
        // connect row test relies on when it expects a state change to leave the offer up.
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        // A fresh run has firstNoticeDone cleared; a flag left set by an earlier test would
        // suppress the brag.
        Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Both scores are remembered before a test changes them and are written back in TearDown.
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        m_SavedPrevious = m_Profile->previousHighscore;
        m_TextureClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Texture2D");
        ASSERT_NE(m_TextureClass, nullptr);
        RunFrames(2);
    }
    void TearDown() override
    {
        // The setter goes first and the previous highscore is then written straight to its field,
        // so the saved value stands whatever the setter does to it. Scores uses the same order.
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        m_Profile->previousHighscore = m_SavedPrevious;
        Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowUIScreenTest::TearDown();
    }

    // The pixels are left unset because the tests compare textures by pointer. The differing
    // sides, 4, 8 and 16, only help to tell them apart.
    VexelEngine_Texture2D_t* Texture(int32_t side)
    {
        auto* made = qorv::codegen::New<VexelEngine_Texture2D_t>(m_TextureClass);
        VexelEngine_Texture2D_ctor_Int32_Int32(made, side, side, nullptr);
        return made;
    }
    // The highscore h with the previous highscore s (s < h: a new highscore not seen on the list).
    void Scores(int32_t previous, int32_t highscore)
    {
        // The previous highscore is the first argument and the highscore the second: Scores(400,
        // 500) is a new highscore, Scores(500, 500) is none.
        Skarrow_PlayerProfile_set_Highscore(m_Profile, highscore, nullptr);
        m_Profile->previousHighscore = previous;
    }
    // A friend on the social network with a name and a score, without a picture.
    Skarrow_Friend_t* NewFriend(const char* name, int32_t score)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        // Ids count up from 1 within a test, as gtest makes a new fixture object for each one, so
        // no two friends of a test share an id or a user id.
        made->id = ++m_NextId;
        made->score = score;
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = qorv::codegen::NewString(("fb:" + std::to_string(made->id)).c_str());
        user->userName = qorv::codegen::NewString(name);
        made->socialNetworkUser = user;
        return made;
    }
    // Keeps the given order and keeps duplicates: the same friend may be passed twice, as the
    // beaten friends test does. An empty list gives an array of length 0.
    static QorvArray* Friends(std::initializer_list<Skarrow_Friend_t*> entries)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(entries.size()));
        int32_t i = 0;
        for (Skarrow_Friend_t* entry : entries)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, i++) = entry;
        return array;
    }
    // A row prefab (under an inactive parent, so it never runs itself): three labels in the
    // prefab's grey, a picture and a background.
    GameObject* MakeRowPrefab(GameObject* parent)
    {
        GameObject* prefab = Make("RowPrefab", parent);
        Row* row = AddScript<Row>(prefab, GameClass("FriendsLeaderboardRow"));
        auto label = [&](const char* name)
        {
            auto* made = AddScript<Skarrow_UILabel_t>(Make(name, prefab), GameClass("UILabel"));
            // The grey is set on the prefab so that a test can tell a row that kept its colour
            // from one that was recoloured.
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(made), kPrefabGrey, nullptr);
            return made;
        };
        row->placeLabel = label("Place");
        row->nameLabel = label("Name");
        row->scoreLabel = label("Score");
        row->picture = AddScript<Skarrow_UITexture_t>(Make("Picture", prefab), GameClass("UITexture"));
        row->background = reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UITexture_t>(Make("Background", prefab), GameClass("UITexture")));
        // NewScreen has to create m_Default before it calls this method, otherwise the row would
        // get no default or the one of an earlier screen.
        row->defaultPicture = reinterpret_cast<VexelEngine_Texture_t*>(m_Default);
        return prefab;
    }
    // A screen with its three lists under a panel, the combined list current.
    Screen* NewScreen()
    {
        // The default picture comes first because MakeRowPrefab stores it in the prefab. Each call
        // makes a new one, so m_Default belongs to the latest screen.
        m_Default = Texture(4);
        GameObject* root = MakeWithPanel("FriendsLeaderboard");
        GameObject* prefabs = Make("Prefabs", root);
        prefabs->SetActive(false);
        Screen* screen = AddScript<Screen>(root, GameClass("SocialFriendsScreen"));
        screen->rowPrefab = Managed<VexelEngine_GameObject_t>(MakeRowPrefab(prefabs));
        // The parent was inactive only while the prefab was put together. From here on the prefab
        // is active in the hierarchy, with its labels, picture and default already set.
        prefabs->SetActive(true);
        auto list = [&](const char* name) {
            // Each list sits under a panel of its own below the root. The root's panel is a
            // separate one, and it is the one the scroll test moves.
            return AddScript<Skarrow_UIGrid_t>(Make(name, MakeWithPanel("ListPanel", root)),
                                               GameClass("UIGrid"));
        };
        screen->combinedList = list("Combined");
        screen->facebookList = list("Facebook");
        screen->gameCenterList = list("GameCenter");
        // BuildRows and the Rows helper both work on the current list, so it has to be set before
        // either is used.
        screen->currentList = screen->combinedList;
        return screen;
    }
    // The rows of the current list in child order.
    static std::vector<Row*> Rows(Screen* screen)
    {
        // Walks the children of the list's transform and collects the row script of each. The
        // result has one entry per child, null where a child has no such script, so its size is
        // the child count and its order the order of places.
        std::vector<Row*> rows;
        VexelEngine_Transform_t* list = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(screen->currentList), nullptr);
        for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(list, nullptr); ++i)
        {
            VexelEngine_GameObject_t* child = VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(
                    VexelEngine_Transform_GetChild_Wrapper(list, i, nullptr)),
                nullptr);
            rows.push_back(reinterpret_cast<Row*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                child, SkarrowUI::TypeOf(GameClass("FriendsLeaderboardRow")), nullptr)));
        }
        return rows;
    }
    static std::string Place(Row* row) { return Utf8(Skarrow_UILabel_get_text(row->placeLabel, nullptr)); }
    static std::string Score(Row* row) { return Utf8(Skarrow_UILabel_get_text(row->scoreLabel, nullptr)); }
    // Copies the scores out of the screen's list, so that a later change such as AcknowledgeBeaten
    // does not alter a result already taken.
    static std::vector<int32_t> BeatenScores(Screen* screen)
    {
        std::vector<int32_t> scores;
        auto* beaten = Skarrow_SocialFriendsScreen_get_BeatenFriends(screen, nullptr);
        for (int32_t i = 0; i < FriendListOps::Count(beaten); ++i)
            scores.push_back(FriendListOps::Get(beaten, i)->score);
        return scores;
    }

    static constexpr ColorRGBAf kPrefabGrey{0.5f, 0.5f, 0.5f, 1.0f};
    LoopbackHttpServer m_Server;
    // Atomic because the server may answer on its own thread while the test loop reads the count.
    std::atomic<int32_t> m_PassedPosts{0};
    Skarrow_SocialManager_t* m_Social = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_SavedHighscore = 0;
    int32_t m_SavedPrevious = 0;
    int32_t m_NextId = 0;
    QorvClass* m_TextureClass = nullptr;
    VexelEngine_Texture2D_t* m_Default = nullptr;
};

struct PlacementCase
{
    // Names the case in the trace of a failed check.
    const char* what;
    // Scores of the friends, highest first; the array handed to BuildRows has the same order.
    std::vector<int32_t> friends;
    int32_t highscore;
    // The score label of each row in order ("own" for the own row, which shows the highscore).
    std::vector<int32_t> rowScores;
    // Counted from 0 among all rows, so the place label of the own row shows this number plus one.
    int32_t ownIndex;
};

TEST_F(SocialFriendsScreenTest, TheOwnRowGoesToItsPlaceAmongTheFriends)
{
    // In "between" the highscore 500 ties with a friend's 500 and the own row goes first: 900, own
    // 500, friend 500, 100, index 1. With 50 it goes after both friends, to index 2. Without
    // friends it is the single row. Each rowScores has one entry more than friends.
    const PlacementCase cases[] = {
        {"between", {900, 500, 100}, 500, {900, 500, 500, 100}, 1},
        {"above all", {900, 500, 100}, 1000, {1000, 900, 500, 100}, 0},
        {"below all", {900, 500}, 50, {900, 500, 50}, 2},
        {"no friends", {}, 300, {300}, 0},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Equal scores mean there is no new highscore, so only the placing is at work here.
        Scores(c.highscore, c.highscore);
        Screen* screen = NewScreen();
        RunFrames(1);
        std::vector<Skarrow_Friend_t*> made;
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(c.friends.size()));
        for (size_t i = 0; i < c.friends.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) =
                NewFriend(("F" + std::to_string(i)).c_str(), c.friends[i]);
        Skarrow_SocialFriendsScreen_BuildRows(screen, array, nullptr);
        std::vector<Row*> rows = Rows(screen);
        // An assertion and not an expectation, because the loop below indexes rowScores by row and
        // must not run past its end.
        ASSERT_EQ(rows.size(), c.rowScores.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            SCOPED_TRACE("row " + std::to_string(i));
            ASSERT_NE(rows[i], nullptr);
            // Places follow the row order even for equal scores: the two rows with 500 show 2 and
            // 3, not a shared place.
            EXPECT_EQ(Place(rows[i]), std::to_string(i + 1));
            EXPECT_EQ(Score(rows[i]), std::to_string(c.rowScores[i]));
            EXPECT_EQ(rows[i]->ownRow, int32_t(i) == c.ownIndex);
        }
        EXPECT_EQ(screen->ownRowIndex, c.ownIndex);
        // The own row is not counted: three friends give a friendCount of 3 and four rows.
        EXPECT_EQ(screen->friendCount, int32_t(c.friends.size()));
        // An own row at the top needs no scrolling, whatever the length of the list; 200 is the
        // height of the view.
        if (c.ownIndex == 0)
        {
            EXPECT_EQ(
                Skarrow_SocialFriendsScreen_GetScrollOffset(screen, screen->ownRowIndex, 200.0f, nullptr),
                0.0f);
        }
        Skarrow_SocialFriendsScreen_ClearLists(screen, nullptr);
        // No frame runs between the clearing and this check, so the rows must leave the list
        // during the call itself and not when they are destroyed.
        EXPECT_TRUE(Rows(screen).empty()) << "the cleared list is empty at once";
    }
}

TEST_F(SocialFriendsScreenTest, ThePreviousHighscoreDecidesTheBeatenFriendsAndTheNewBeat)
{
    // With 400 and 500 the two results differ only at the edges. A new beat needs a score above
    // 400 and up to 500, so 500 counts and 400 does not. A beaten friend needs 400 or more and
    // less than 500, so 400 counts and 500 does not. 450 is both; 399 and 600 are neither.
    struct Case
    {
        int32_t friendScore;
        bool newBeat;
        bool beaten;
    };
    // Previous highscore 400, highscore 500.
    for (const Case& c : {Case{500, true, false}, Case{400, false, true}, Case{450, true, true},
                          Case{399, false, false}, Case{600, false, false}})
    {
        SCOPED_TRACE(c.friendScore);
        Scores(400, 500);
        // A new screen for each case, so the flag and the beaten list of the case before cannot
        // carry over.
        Screen* screen = NewScreen();
        RunFrames(1);
        Skarrow_Friend_t* entry = NewFriend("Ann", c.friendScore);
        // The same friend is passed twice on purpose, to show that the beaten list takes it once
        // although both entries are in the array.
        Skarrow_SocialFriendsScreen_BuildRows(screen, Friends({entry, entry}), nullptr);
        EXPECT_EQ(screen->newBeat, c.newBeat);
        EXPECT_EQ(BeatenScores(screen),
                  c.beaten ? std::vector<int32_t>{c.friendScore} : std::vector<int32_t>{})
            << "a friend listed twice is beaten once";
        // Acknowledging empties the list and lifts the previous highscore from 400 to the
        // highscore 500, so the same friends are not reported as beaten again.
        Skarrow_SocialFriendsScreen_AcknowledgeBeaten(screen, nullptr);
        EXPECT_TRUE(BeatenScores(screen).empty());
        EXPECT_EQ(Skarrow_PlayerProfile_get_PreviousHighscore(m_Profile, nullptr), 500);
    }
}

TEST_F(SocialFriendsScreenTest, TheScrollDistanceBringsTheOwnRowIntoView)
{
    struct Case
    {
        int32_t ownIndex;
        int32_t count;
        float view;
        float distance;
    };
    // Rows are 33 high and the list has one row more than friends. For 20 friends that makes 21 x
    // 33 = 693, so a view of 200 can scroll at most 493. Index 18 would ask for 17 x 33 = 561 and
    // stops at 493; index 14 asks for 13 x 33 = 429 and gets it.
    const Case cases[] = {
        {18, 20, 200.0f, 493.0f}, // the end of the list: 21 x 33 - 200
        {0, 20, 200.0f, 0.0f},    {1, 20, 200.0f, 0.0f}, {5, 7, 200.0f, 0.0f}, // the list fits the view
        {5, 20, 200.0f, 132.0f},  // the row above the own row at the top
        {14, 20, 200.0f, 429.0f}, // 7 rows still below: (a - 1) x 33
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ownIndex);
        EXPECT_NEAR(Skarrow_SocialFriendsScreen_ScrollDistance(c.ownIndex, c.count, c.view, nullptr),
                    c.distance, 1e-3f);
    }
    Screen* screen = NewScreen();
    RunFrames(1);
    // No rows are built here. The two fields are set by hand to the values of the first case
    // above, so the panel must move by the same 493.
    screen->ownRowIndex = 18;
    screen->friendCount = 20;
    // The panel sits on the same object as the screen, because NewScreen adds the screen to a root
    // made with a panel.
    auto* panel = reinterpret_cast<Skarrow_UIPanel_t*>(
        VexelEngine_Component_GetComponent_System_Type(reinterpret_cast<VexelEngine_Component_t*>(screen),
                                                       SkarrowUI::TypeOf(GameClass("UIPanel")), nullptr));
    ASSERT_NE(panel, nullptr);
    // The last component is the height of the clip region, and it gives the view of 200 used in
    // the calculation.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 200.0f), nullptr);
    Skarrow_SocialFriendsScreen_ScrollToOwnRow(screen, panel, nullptr);
    // The panel moves up by 493 and its clip offset goes down by as much, so the visible window
    // stays where it is while the rows pass behind it. Changing one without the other would move
    // the window too.
    EXPECT_NEAR(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr).y, 493.0f,
                1e-3f);
    EXPECT_NEAR(Skarrow_UIPanel_get_clipOffset(panel, nullptr).y, -493.0f, 1e-3f);
}

TEST_F(SocialFriendsScreenTest, BraggingHappensOncePerRunAfterANewHighscore)
{
    Scores(400, 500);
    Screen* screen = NewScreen();
    RunFrames(1);
    // Ann's 450 lies between the previous highscore 400 and the new 500, so there is a beaten
    // friend to brag to.
    Skarrow_SocialFriendsScreen_BuildRows(screen, Friends({NewFriend("Ann", 450)}), nullptr);
    // Called twice in a row, before any answer from the server can have been handled in a frame.
    // The second call has to be stopped by the run's own flag.
    Skarrow_SocialFriendsScreen_BragIfNewHighscore(screen, nullptr);
    Skarrow_SocialFriendsScreen_BragIfNewHighscore(screen, nullptr);
    // The post travels over a real connection, so the frames run on until it arrives. The deadline
    // turns a post that never comes into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_PassedPosts.load() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Twenty more frames give a second post time to arrive. Without them the count could be read
    // as 1 too early and a double brag would go unseen.
    for (int32_t i = 0; i < 20; ++i)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_PassedPosts.load(), 1) << "a second refresh of the same run does not brag again";
    EXPECT_TRUE(Skarrow_GameStats_get_Instance(nullptr)->firstNoticeDone);

    // A new run clears the flag, so when it stays false below, the missing new highscore is the
    // reason and not the brag from before.
    Skarrow_GameStats_ResetRun(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    Scores(500, 500);
    Skarrow_SocialFriendsScreen_BragIfNewHighscore(screen, nullptr);
    EXPECT_FALSE(Skarrow_GameStats_get_Instance(nullptr)->firstNoticeDone) << "no new highscore, no brag";
}

TEST_F(SocialFriendsScreenTest, RowsAreStripedOnOddPlacesAndOnlyTheOwnRowTakesTheOwnColour)
{
    Scores(200, 200);
    Screen* screen = NewScreen();
    RunFrames(1);
    // The highscore 200 lies between 300 and 100, so the own row is second and the four rows are
    // Ann, own, Bob and Cid.
    Skarrow_SocialFriendsScreen_BuildRows(
        screen, Friends({NewFriend("Ann", 300), NewFriend("Bob", 100), NewFriend("Cid", 50)}), nullptr);
    std::vector<Row*> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 4u);
    // The array index starts at 0 and the place at 1, so the stripes at indexes 0 and 2 belong to
    // places 1 and 3. The other backgrounds stay in place with an alpha of 0.
    const float stripes[] = {0.2f, 0.0f, 0.2f, 0.0f};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Skarrow_UIWidget_get_alpha(rows[i]->background, nullptr), stripes[i], 1e-6f);
        const ColorRGBAf colour =
            Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(rows[i]->nameLabel), nullptr);
        // A friend's row must still have the prefab's grey, which shows that colouring the own row
        // did not touch the others or the prefab they are copied from.
        const ColorRGBAf expected = rows[i]->ownRow ? rows[i]->textColor : kPrefabGrey;
        EXPECT_NEAR(colour.r, expected.r, 1e-6f);
        EXPECT_NEAR(colour.g, expected.g, 1e-6f);
        EXPECT_NEAR(colour.b, expected.b, 1e-6f);
    }
    EXPECT_TRUE(rows[1]->ownRow);
    // Green is 101 / 255, about 0.396, and so differs from the grey's 0.5. The comparison in the
    // loop could not pass for an own row that was left grey.
    EXPECT_NEAR(rows[1]->textColor.g, 101.0f / 255.0f, 1e-6f);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(rows[0]->nameLabel, nullptr)), "Ann");
}

TEST_F(SocialFriendsScreenTest, ALatePictureReplacesTheDefaultAndADestroyedRowHearsNoMore)
{
    Scores(10, 10);
    Screen* screen = NewScreen();
    RunFrames(1);
    Skarrow_Friend_t* ann = NewFriend("Ann", 300);
    Skarrow_SocialFriendsScreen_BuildRows(screen, Friends({ann}), nullptr);
    std::vector<Row*> rows = Rows(screen);
    ASSERT_EQ(rows.size(), 2u);
    // Ann's 300 is above the highscore 10, so hers is the first row and the own row the second.
    Row* annRow = rows[0];
    // NewFriend sets no picture, so the row starts with the default of the prefab.
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(annRow->picture, nullptr),
              reinterpret_cast<VexelEngine_Texture_t*>(m_Default));
    VexelEngine_Texture2D_t* loaded = Texture(8);
    // Writing the field tells nobody; the row changes its texture when the event is raised. No
    // frame runs in between, so the row's handler acts during the call.
    ann->socialNetworkUser->picture = loaded;
    Skarrow_Friend_RaisePictureChanged(ann, nullptr);
    EXPECT_EQ(Skarrow_UITexture_get_mainTexture(annRow->picture, nullptr),
              reinterpret_cast<VexelEngine_Texture_t*>(loaded));

    Skarrow_SocialFriendsScreen_ClearLists(screen, nullptr);
    // ClearLists takes the rows out of the list at once, but their destruction, and with it the
    // removal of the handler, is complete only after a frame.
    RunFrames(1);
    EXPECT_FALSE(annRow->handlerAttached) << "the destroyed row took its handler away";
    ann->socialNetworkUser->picture = Texture(16);
    // The capture starts before the event is raised. A handler still attached would work on a
    // destroyed row, and that would show up as an error or an exception in the log.
    LogCapture log;
    Skarrow_Friend_RaisePictureChanged(ann, nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(log.Count(kLogTypeException), 0u);
}

TEST_F(SocialFriendsScreenTest, AMissingPrefabOrScreenIsLoggedAndNothingIsBuilt)
{
    Screen* screen = NewScreen();
    RunFrames(1);
    // The screen and its list stay valid; only the prefab is taken away, so the message must come
    // from that check.
    screen->rowPrefab = nullptr;
    {
        LogCapture log;
        Skarrow_SocialFriendsScreen_BuildRows(screen, Friends({NewFriend("Ann", 300)}), nullptr);
        EXPECT_TRUE(log.Contains("no current list or no row prefab"));
    }
    EXPECT_TRUE(Rows(screen).empty());
    // Destroy takes effect with the next frame, so one has to run before the instance is asked
    // for.
    VexelEngine_Object_Destroy_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(screen), nullptr)),
        nullptr);
    RunFrames(1);
    // A second capture, so that the message of the first half cannot satisfy the check here.
    LogCapture log;
    EXPECT_EQ(Skarrow_SocialFriendsScreen_get_Instance(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("no friends leaderboard is open"));
}

// The Game Center connect row over the same social manager, with its six state objects, its
// button (a collider the button switches) and the texts of its labels.
class GameCenterConnectRowTest : public SocialFriendsScreenTest
{
protected:
    void SetUp() override
    {
        SocialFriendsScreenTest::SetUp();
        // The texts are short and distinct, so a check shows which entry a label took. {0} is
        // where the reward goes: "Get {0} coins" becomes "Get 250 coins". The entries Yes and No
        // serve the popup's title and reward.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "GameCenterRow",
            "The connect row's texts.\n[916] Title\n[918] L1\n[919] L2\n[920] L3\n[921] L4\n[922] Offer A\n"
            "[923] Offer B\n[924] Get {0} coins\n[927] Flag A\n[928] Flag B\n[1008] Third A\n[1009] Third B\n"
            "[707] No Game Center\n[708] Sign in from the settings\n[709] OK\n[Yes] Game Center\n[No] Connect for {0} coins\n");
    }
    void TearDown() override
    {
        // The text table goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        m_Texts.reset();
        SocialFriendsScreenTest::TearDown();
    }
    // A state is an empty object, because the tests look only at whether it is switched on.
    GameObject* State(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        return go;
    }
    Skarrow_GameButton_t* MakeButton(const char* name, GameObject* parent)
    {
        // The collider is created with the object, before the button script is added, as the
        // button enables and disables it and ButtonLive reads it.
        GameObject* go = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* widget = AddScript<Skarrow_UIWidget_t>(Make("Back", go), GameClass("UITexture"));
        auto* button = AddScript<Skarrow_GameButton_t>(go, GameClass("GameButton"));
        button->mainWidget = widget;
        button->duration = 0.0f;
        return button;
    }
    // An inactive row with everything set; activate it to run OnEnable.
    Skarrow_GameCenterConnectRow_t* NewRow()
    {
        // The member always points to the latest row. A test that makes several rows has to
        // destroy each before it asks for the next, as the pointer to the old one is lost here.
        m_RowObject = Make("GameCenterRow");
        m_RowObject->SetActive(false);
        auto* row = AddScript<Skarrow_GameCenterConnectRow_t>(m_RowObject, GameClass("GameCenterConnectRow"));
        row->waitingState = Managed<VexelEngine_GameObject_t>(State("Waiting", m_RowObject));
        row->connectedState = Managed<VexelEngine_GameObject_t>(State("Connected", m_RowObject));
        row->justConnectedState = Managed<VexelEngine_GameObject_t>(State("JustConnected", m_RowObject));
        row->offerState = Managed<VexelEngine_GameObject_t>(State("Offer", m_RowObject));
        row->offerWithFlagState = Managed<VexelEngine_GameObject_t>(State("OfferFlag", m_RowObject));
        row->thirdOfferState = Managed<VexelEngine_GameObject_t>(State("OfferThird", m_RowObject));
        row->button = MakeButton("Button", m_RowObject);
        auto label = [&](const char* name)
        { return AddScript<Skarrow_UILabel_t>(Make(name, m_RowObject), GameClass("UILabel")); };
        row->titleLabel = label("Title");
        row->listLabel1 = label("List1");
        row->listLabel4 = label("List4");
        row->offerLabel1 = label("Offer1");
        row->offerLabel2 = label("Offer2");
        row->flagLabel1 = label("Flag1");
        row->flagLabel2 = label("Flag2");
        row->thirdLabel1 = label("Third1");
        row->thirdLabel2 = label("Third2");
        row->rewardLabel = label("Reward");
        return row;
    }
    static std::string Text(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    // A missing object counts as inactive. The object's own flag is read, not whether its parents
    // are active, so a state can be seen as shown while the row object itself is switched off.
    static bool Active(VexelEngine_GameObject_t* go)
    {
        return go != nullptr && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
    }
    // The one active state object's name; "" for none, "several" for more than one.
    static std::string ShownState(Skarrow_GameCenterConnectRow_t* row)
    {
        // The first active object gives its name and a second one turns the result into "several",
        // so one comparison with a name also proves that all other states are hidden.
        const std::pair<const char*, VexelEngine_GameObject_t*> states[] = {
            {"waiting", row->waitingState},     {"connected", row->connectedState},
            {"just", row->justConnectedState},  {"offer", row->offerState},
            {"flag", row->offerWithFlagState},  {"third", row->thirdOfferState}};
        std::string shown;
        for (const auto& [name, go] : states)
            if (Active(go))
                shown = shown.empty() ? name : "several";
        return shown;
    }
    static bool ButtonLive(Skarrow_GameButton_t* button)
    {
        // The lookup goes by the base class Collider and finds the BoxCollider from MakeButton. If
        // there were none, NullCheck would raise an error and the test would not go on with a
        // wrong answer.
        auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(
            button, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider"));
        return VexelEngine_Collider_get_enabled_Wrapper(qorv::codegen::NullCheck(collider), nullptr);
    }

    std::unique_ptr<TextTableScope> m_Texts;
    GameObject* m_RowObject = nullptr;
};

TEST_F(GameCenterConnectRowTest, SetUpShowsTheStateAndTheTextsTheFlagsChoose)
{
    struct Case
    {
        bool connected, flag, b, c;
        const char* state;
        int32_t scheme;
        const char* offer1;
        const char* flag1;
        const char* third1;
    };
    // Connected wins and is the one case with scheme 13. Otherwise no flag gives the plain offer.
    // With the flag, the last two arguments decide: true and false give the third offer with the
    // other labels empty, true and true give the flag offer again. In the flag state the offer
    // label also takes the flag text.
    const Case cases[] = {
        {true, false, false, false, "connected", 13, "Offer A", "", ""},
        {false, false, false, false, "offer", 2, "Offer A", "", ""},
        {false, true, false, false, "flag", 2, "Flag A", "Flag A", ""},
        {false, true, true, false, "third", 2, "", "", "Third A"},
        {false, true, true, true, "flag", 2, "Flag A", "Flag A", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + (c.b ? " b" : "") + (c.c ? " c" : ""));
        Skarrow_GameCenterConnectRow_t* row = NewRow();
        // The row object is still inactive, so Setup has to choose the state and the texts by
        // itself, without OnEnable having run.
        Skarrow_GameCenterConnectRow_Setup(row, c.connected, c.flag, c.b, c.c, nullptr);
        EXPECT_EQ(ShownState(row), c.state);
        EXPECT_EQ(row->button->scheme, c.scheme);
        EXPECT_TRUE(row->shown);
        EXPECT_TRUE(ButtonLive(row->button));
        EXPECT_EQ(Text(row->titleLabel), "Title");
        EXPECT_EQ(Text(row->listLabel4), "L4");
        EXPECT_EQ(Text(row->offerLabel1), c.offer1);
        EXPECT_EQ(Text(row->flagLabel1), c.flag1);
        EXPECT_EQ(Text(row->thirdLabel1), c.third1);
        // The reward is the same 250 in each case, also when connected.
        EXPECT_EQ(Text(row->rewardLabel), "Get 250 coins");
        // Destroyed at once and not with the next frame, since no frame runs in this loop and the
        // next case makes its own row.
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(m_RowObject)), nullptr);
    }
}

TEST_F(GameCenterConnectRowTest, TheRowFollowsTheGameCenterServiceAndIgnoresClicksWhileHidden)
{
    // The service's host is ensured before the row is activated, so that it exists when the row's
    // OnEnable runs.
    Skarrow_GameCenterFriendsService_EnsureHost(nullptr);
    Skarrow_GameCenterConnectRow_t* row = NewRow();
    Skarrow_GameCenterConnectRow_Setup(row, false, false, false, false, nullptr);
    m_RowObject->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(ShownState(row), "offer") << "idle at OnEnable";
    // No frame runs between this and the checks, so the row must react while the state is being
    // set. State 1 brings up the waiting object, clears shown and disables the button's collider.
    Skarrow_SocialManager_set_GameCenterSignInState(m_Social, 1, nullptr);
    EXPECT_EQ(ShownState(row), "waiting");
    EXPECT_FALSE(row->shown);
    EXPECT_FALSE(ButtonLive(row->button));
    {
        LogCapture log;
        // Called directly, past the disabled collider, so it is the row's own shown flag that has
        // to turn the click away.
        Skarrow_GameCenterConnectRow_OnClick(row, nullptr);
        EXPECT_EQ(ShownState(row), "waiting") << "a click while hidden does nothing";
        EXPECT_FALSE(log.Contains("No Game Center"));
    }
    // Going from 1 to 3 leaves the waiting object up and does not bring the offer back; state 0
    // does that below.
    Skarrow_SocialManager_set_GameCenterSignInState(m_Social, 3, nullptr);
    EXPECT_EQ(ShownState(row), "waiting") << "state 3 changes nothing";
    Skarrow_SocialManager_set_GameCenterSignInState(m_Social, 0, nullptr);
    EXPECT_EQ(ShownState(row), "offer");
    EXPECT_TRUE(row->shown);
    EXPECT_TRUE(ButtonLive(row->button));

    // Not signed in: the social manager's state change leaves the row as it is.
    Skarrow_GameCenterConnectRow_OnSocialStateChanged(row, true, nullptr);
    EXPECT_EQ(ShownState(row), "offer");

    // Without the row's events after it is disabled.
    m_RowObject->SetActive(false);
    // The row is disabled and should no longer listen, so state 2 passes it by. ShownState reads
    // the objects' own flags and can still see the offer under the inactive row.
    Skarrow_SocialManager_set_GameCenterSignInState(m_Social, 2, nullptr);
    EXPECT_EQ(ShownState(row), "offer");
}

TEST_F(GameCenterConnectRowTest, WithoutAllWatchedObjectsTheButtonIsLeftAlone)
{
    Skarrow_GameCenterConnectRow_t* row = NewRow();
    Skarrow_GameCenterConnectRow_Setup(row, false, false, false, false, nullptr);
    // The button must be live beforehand, otherwise finding it live after SetShown would prove
    // nothing.
    ASSERT_TRUE(ButtonLive(row->button));
    row->thirdOfferState = nullptr;
    // The shown flag changes even with an object missing; only the switching of the button is held
    // back.
    Skarrow_GameCenterConnectRow_SetShown(row, false, nullptr);
    EXPECT_FALSE(row->shown);
    EXPECT_TRUE(ButtonLive(row->button)) << "one offer object missing: the button stays as it was";
    // With null no object matches, so all are hidden. The missing third offer counts as hidden as
    // well, and the scheme is still the 2 from Setup.
    Skarrow_GameCenterConnectRow_ShowState(row, nullptr, nullptr);
    EXPECT_EQ(ShownState(row), "") << "no object given: everything hidden";
    EXPECT_EQ(row->button->scheme, 2) << "and the scheme unchanged";
}

TEST_F(GameCenterConnectRowTest, ThePopupOffersTheSameReward)
{
    GameObject* root = MakeWithPanel("GameCenterConnectPopup");
    auto* popup = AddScript<Skarrow_GameCenterConnectPopup_t>(root, GameClass("GameCenterConnectPopup"));
    popup->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", root), GameClass("UILabel"));
    popup->rewardLabel = AddScript<Skarrow_UILabel_t>(Make("Reward", root), GameClass("UILabel"));
    reinterpret_cast<Skarrow_UIScreen_t*>(popup)->ScreenName = qorv::codegen::NewString("GameCenterConnectPopup");
    // The labels have to be set before this call, which fills them. The reward is the same 250
    // that the row's own label shows.
    Skarrow_GameCenterConnectPopup_Setup(popup, nullptr);
    EXPECT_EQ(Text(popup->titleLabel), "Game Center");
    EXPECT_EQ(Text(popup->rewardLabel), "Connect for 250 coins");
    // The popup was put together by hand and never opened through the screen handling, so it is
    // not the current one and a close click has to leave its object active.
    Skarrow_GameCenterConnectPopup_OnCloseClicked(popup, nullptr);
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(Managed<VexelEngine_GameObject_t>(root), nullptr))
        << "not the current popup: nothing closes";
}
} // namespace SocialFriendsScreenTesting
