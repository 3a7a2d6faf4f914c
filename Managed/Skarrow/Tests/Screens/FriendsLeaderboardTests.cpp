// The friends leaderboard screen (Managed/Skarrow/Screens/Social/FriendsLeaderboard.decl) and its cells
// (LeaderboardCells.decl) in the running engine, over the real social manager with its friends
// list, the loopback social backend and the Game Center and social network stand-ins: the log-in
// state, the ranking, the rows of each state, the scroll to the player and the cells' looks.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Friend.h"
#include "Skarrow/ContactRecord.h"
#include "Skarrow/ContactsState.h"
#include "Skarrow/FriendsExtraRow.h"
#include "Skarrow/FriendsHighscorePanel.h"
#include "Skarrow/FriendsRow.h"
#include "Skarrow/FriendsScreen.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/FriendsLeaderboardScreen.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InviteCandidate.h"
#include "Skarrow/InviteLink.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/LeaderboardHeaderCell.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Collider.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/LeaderboardEntryCell.h"
#include "Skarrow/LeaderboardRow.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialLoginState.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"

namespace FriendsLeaderboardTesting
{
using Board = Skarrow_FriendsLeaderboardScreen_t;
using Row = Skarrow_LeaderboardRow_t;
using RowOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_LeaderboardRow_t, Row*>;
using CandidateOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_InviteCandidate_t, Skarrow_InviteCandidate_t*>;

// Checks the leaderboard screen, the highscore panel, the friends screen and their cells against
// one shared social manager. A test sets the log-in state with LogIn, the friends with SetFriends
// and often the best score, then refreshes a screen and compares its rows as a short text from
// Describe. Those values must be in place before the refresh, because the rows are built from them
// at that moment. Much of the state is held in shared objects that outlive a screen, so SetUp and
// TearDown discard them around each test.
class FriendsLeaderboard : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // The empty reply carries no friends, so the lists under test are the ones SetFriends
        // hands over.
        for (const char* path : {"/social/player/info", "/social/friends/list", "/social/friends/scores"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // A successful sign-in here would supply a Game Center player behind the tests' backs;
        // LogIn decides whether there is one.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        // Shared objects left by an earlier test go before the manager is fetched. Old candidates,
        // contacts or a tournament would otherwise show up in the rows and cells checked here.
        Skarrow_SocialLoginState_Discard(nullptr);
        Skarrow_SocialFriendTests_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ContactsState_Discard(nullptr);
        Skarrow_InviteLink_Discard(nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The tests overwrite the best score in the shared profile, so the value found here is
        // kept and put back first in TearDown.
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        RunFrames(2);
    }
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        // Answers still on their way must arrive before the manager and the Game Center service
        // they belong to are discarded below.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        Skarrow_SocialLoginState_Discard(nullptr);
        Skarrow_SocialFriendTests_Discard(nullptr);
        Skarrow_ItemDisplayTable_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_ContactsState_Discard(nullptr);
        Skarrow_InviteLink_Discard(nullptr);
        // Test friends stay once a screen has loaded them, and later screens list them when logged
        // out. Left in place, they would replace the invite rows that other tests expect in state
        // 0.
        Skarrow_FriendsTestData_Reset(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowUIScreenTest::TearDown();
    }

    // The log-in state s (0 to 3) through the session, the Game Center player and the service flags.
    void LogIn(int32_t s)
    {
        // Bit 1 of s stands for the social network session and bit 2 for the Game Center player,
        // so 3 sets both and 0 clears both.
        Skarrow_SocialManager_set_IsFacebookSessionOpen(m_Social, (s & 1) != 0, nullptr);
        if ((s & 2) != 0)
        {
            auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            Skarrow_GameCenterPlayerInfo_ctor(player, qorv::codegen::NewString("G:1"), qorv::codegen::NewString("Me"),
                                              qorv::codegen::NewString("Me"), System_DateTime_t{}, nullptr);
            m_Social->gameCenterPlayer = player;
        }
        else
            m_Social->gameCenterPlayer = nullptr;
        // The flags get the same value as the log-in, so the two agree. A test that wants them to
        // differ must set the flags after calling LogIn.
        Skarrow_SocialManager_set_StatusFlags(m_Social, s, nullptr);
    }
    // A friend with a score; on the social network unless `gameCenterOnly`.
    Skarrow_Friend_t* NewFriend(int32_t score, bool gameCenterOnly = false)
    {
        auto* made = qorv::codegen::New<Skarrow_Friend_t>(GameClass("Friend"));
        Skarrow_Friend_ctor(made, nullptr);
        // The number grows through the whole test, over several lists too, so no two friends share
        // an id or a user id built from it.
        made->id = ++m_NextId;
        made->score = score;
        if (gameCenterOnly)
        {
            auto* player = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            Skarrow_GameCenterPlayerInfo_ctor(player, qorv::codegen::NewString(("G:f" + std::to_string(made->id)).c_str()),
                                              qorv::codegen::NewString("F"), qorv::codegen::NewString("F"),
                                              System_DateTime_t{}, nullptr);
            // Returning here leaves the social network user unset. That missing user is what makes
            // the notice appear for a list of such friends.
            made->gameCenterPlayer = player;
            return made;
        }
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(GameClass("SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        user->userId = qorv::codegen::NewString(("fb:" + std::to_string(made->id)).c_str());
        user->userName = qorv::codegen::NewString(("F" + std::to_string(score)).c_str());
        made->socialNetworkUser = user;
        return made;
    }
    // Replaces the manager's whole list and keeps the scores in the order given, so sorting is
    // left to the screen. An empty vector gives an array of length 0, not null.
    void SetFriends(const std::vector<int32_t>& scores, bool gameCenterOnly = false)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("Friend"), int32_t(scores.size()));
        for (size_t i = 0; i < scores.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(array, int32_t(i)) = NewFriend(scores[i], gameCenterOnly);
        Skarrow_SocialManager_set_Friends(m_Social, array, nullptr);
    }
    // Adds to the shared candidates list and does not clear it, so a second call in one test would
    // repeat names and numbers. Numbers start at 10: a count of 2 gives 10 and 11, which Describe
    // prints as "C10" and "C11".
    void AddCandidates(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto* candidate = qorv::codegen::New<Skarrow_InviteCandidate_t>(GameClass("InviteCandidate"));
            Skarrow_InviteCandidate_ctor(candidate, qorv::codegen::NewString(("C" + std::to_string(i)).c_str()), 10 + i,
                                         nullptr);
            CandidateOps::Add(Skarrow_SocialFriendTests_get_Candidates(nullptr), candidate);
        }
    }
    // A screen without a table view, with its invite object and notice label.
    Board* NewBoard()
    {
        // The table view is left unset, so a test can check the rows and the scroll target without
        // laying out cells.
        GameObject* go = MakeWithPanel("FriendsLeaderboard");
        Board* board = AddScript<Board>(go, GameClass("FriendsLeaderboardScreen"));
        GameObject* invite = Make("Invite", go);
        board->inviteObject = Managed<VexelEngine_GameObject_t>(invite);
        board->noticeLabel = AddScript<Skarrow_UILabel_t>(Make("Notice", go), GameClass("UILabel"));
        return board;
    }
    // Reads the object's own active flag, so the result does not depend on whether its parents are
    // active.
    static bool InviteShown(Board* board)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(board->inviteObject, nullptr);
    }
    // The rows as text: "F<score>#<rank>" friends, "P#<rank>" a ranked player ("P-" unranked), "H" a
    // header ("H*" with its flag), "C<n>#<rank>" candidates, "end" the footer; "!" marks locked rows.
    static std::string Describe(Board* board) { return Describe(board->rows, 4); }
    // The panel's rows end with a footer of kind 3.
    static std::string Describe(System_Collections_Generic_List_1_Skarrow_LeaderboardRow_t* rows, int32_t footerKind)
    {
        std::string out;
        for (int32_t i = 0; i < RowOps::Count(rows); ++i)
        {
            Row* row = RowOps::Get(rows, i);
            std::string item;
            // The footer's number differs by owner: 4 on the screen, 3 on the panel, where 3 on
            // the screen means a candidate. The footer is mapped to 4 first, so a panel row of
            // kind 3 reads "end" and its candidate is never touched.
            switch (row->kind == footerKind ? 4 : row->kind)
            {
            case 0:
                // The subject is read for friend rows alone; the other kinds need not have one.
                item = "F" + std::to_string(row->subject->score) + "#" + std::to_string(row->rank);
                break;
            case 1:
                item = row->headerFlag ? "H*" : "H";
                break;
            case 2:
                // An unranked player has no rank to show, so the row's rank is left out of the
                // text.
                item = row->ranked ? "P#" + std::to_string(row->rank) : "P-";
                break;
            case 3:
                item = "C" + std::to_string(row->candidate->number) + "#" + std::to_string(row->rank);
                break;
            default:
                item = "end";
            }
            // Added after the switch, so a lock shows on whatever kind of row carries it: a
            // flagged and locked header reads "H*!".
            if (row->locked)
                item += "!";
            out += (out.empty() ? "" : " ") + item;
        }
        return out;
    }

    LoopbackHttpServer m_Server;
    Skarrow_SocialManager_t* m_Social = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    // Holds the profile's score from before the test; TearDown writes it back.
    int32_t m_SavedHighscore = 0;
    int32_t m_NextId = 0;
};

// The state follows the log-in flags and the manager's service flags together.
TEST_F(FriendsLeaderboard, TheLogInStateNeedsBothFlagsOfAService)
{
    auto* state = Skarrow_SocialLoginState_get_Instance(nullptr);
    ASSERT_TRUE(Skarrow_SocialLoginState_get_HasInstance(nullptr));
    // The expected state holds the services set on both sides, a bitwise AND of log-in and service
    // flags. {true, true, 1, 1} has both log-ins (3) but flag 1, and 3 & 1 is 1; {false, false, 3,
    // 0} has both flags but no log-in.
    const struct
    {
        bool session;
        bool gameCenter;
        int32_t serviceFlags;
        int32_t expected;
    } cases[] = {
        {false, false, 3, 0}, {true, false, 0, 0}, {true, false, 1, 1}, {false, true, 2, 2},
        {true, true, 3, 3},   {true, true, 1, 1},  {true, true, 2, 2},
    };
    for (const auto& each : cases)
    {
        LogIn((each.session ? 1 : 0) | (each.gameCenter ? 2 : 0));
        // Must follow LogIn, which sets the flags to match the log-in and would undo this value.
        Skarrow_SocialManager_set_StatusFlags(m_Social, each.serviceFlags, nullptr);
        EXPECT_EQ(Skarrow_SocialLoginState_GetState(state, nullptr), each.expected)
            << each.session << each.gameCenter << each.serviceFlags;
    }
    LogIn(0);
    EXPECT_EQ(Skarrow_SocialLoginState_GetState(state, nullptr), 0);
    Skarrow_SocialLoginState_SetState(state, 2, nullptr);
    // Nothing is logged in at this point, yet the field holds 2: SetState stores what it is given
    // without checking it against the flags.
    EXPECT_EQ(state->state, 2);
}

// One ranking to check: the state for LogIn, the friends' scores, the player's best score and the
// rows expected in Describe's notation.
struct RankingCase
{
    const char* what;
    int32_t state;
    std::vector<int32_t> friends;
    int32_t best;
    const char* rows;
};

// The ranking in the social network's states: the player goes before the first friend the best
// score reaches, friends and player take ranks in turn, the footer ends the list.
TEST_F(FriendsLeaderboard, FriendsAndThePlayerAreRankedByBestScore)
{
    // A tie goes to the player: in "between", 900 is above 500 and takes rank 1, then the best
    // score reaches the friend's 500, so the player is 2 and that friend 3. With no friends there
    // is one locked row and no footer.
    const RankingCase cases[] = {
        {"between", 1, {900, 500, 100}, 500, "F900#1 P#2 F500#3 F100#4 end"},
        {"above all", 1, {900, 500, 100}, 1000, "P#1 F900#2 F500#3 F100#4 end"},
        {"below all", 3, {900, 500}, 10, "F900#1 F500#2 P#3 end"},
        {"no friends", 1, {}, 10, "P#1!"},
    };
    // One board serves all the cases, so each refresh must also clear the rows of the case before.
    Board* board = NewBoard();
    for (const RankingCase& each : cases)
    {
        LogIn(each.state);
        SetFriends(each.friends);
        Skarrow_PlayerProfile_set_Highscore(m_Profile, each.best, nullptr);
        // The best score is read during the refresh, so it has to be set before this call.
        Skarrow_FriendsLeaderboardScreen_Refresh(board, nullptr);
        EXPECT_EQ(Describe(board), each.rows) << each.what;
        // Rows are counted from 1 for this flag, so it is true at indices 0, 2 and 4. The footer
        // and locked rows count too.
        for (int32_t i = 0; i < RowOps::Count(board->rows); ++i)
            EXPECT_EQ(RowOps::Get(board->rows, i)->oddRow, i % 2 == 0) << each.what << " row " << i;
        EXPECT_FALSE(InviteShown(board)) << each.what;
    }
}

// Game Center only: five friends of whom three play lock the friend and player rows and put a
// header after the player, with no candidates and no scroll; three friends add a header, every
// candidate and the footer and show the invite object. Not logged in: the unranked player, the
// flagged header and the candidates.
TEST_F(FriendsLeaderboard, TheRowsFollowTheLogInState)
{
    // The candidates are there from the start, so their absence from the first list below comes
    // from the state and the friends, not from an empty source.
    AddCandidates(2);
    Board* board = NewBoard();
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 500, nullptr);

    LogIn(2);
    SetFriends({900, 500, 100, 0, 0}, true);
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    // The header takes no rank: the player is 2 and the next friend 3. Friends with score 0 are
    // listed and ranked as well, but they do not count as playing, so all the friend and player
    // rows are locked.
    EXPECT_EQ(Describe(board), "F900#1! P#2! H F500#3! F100#4! F0#5! F0#6! end");
    EXPECT_EQ(board->scrolledTo, -1) << "three playing friends are fewer than four";
    EXPECT_FALSE(InviteShown(board));

    SetFriends({900, 500, 100}, true);
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    // Candidates carry on the ranking: three friends and the player take 1 to 4, so the first
    // candidate is 5.
    EXPECT_EQ(Describe(board), "F900#1! P#2! F500#3! F100#4! H C10#5 C11#6 end");
    EXPECT_TRUE(InviteShown(board));

    // The three friends are still in the manager. Logging out is enough to drop them from the
    // rows.
    LogIn(0);
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    // The unranked player uses up no rank, so the candidates start at 1. This list has no footer.
    EXPECT_EQ(Describe(board), "P-! H* C10#1 C11#2");
    EXPECT_TRUE(InviteShown(board));
    EXPECT_EQ(board->scrolledTo, -1);
}

// Logged in to no social service, a screen with test friends ranks them (they become the friends
// test data at set-up, out of score order as given) as the social network's friends are, the
// notice shown (none of them is on the social network); logged in, it lists the real friends again.
// Lines that do not read are skipped; without test friends the invite rows come as before.
TEST_F(FriendsLeaderboard, LoggedInToNoServiceTheTestFriendsAreRanked)
{
    AddCandidates(1);
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 1000, nullptr);
    // Checked before any screen loads test friends. They are shared, so after the set-up below
    // this screen would list them too instead of the invite rows.
    Board* plain = NewBoard();
    Skarrow_FriendsLeaderboardScreen_Refresh(plain, nullptr);
    EXPECT_EQ(Describe(plain), "P-! H* C10#1");

    Board* board = NewBoard();
    // Each line is a score, a space and a name. The second line does not start with a number and
    // is dropped, which leaves three friends in mixed order.
    board->testFriends = qorv::codegen::NewString("300 Teo\nnot a friend\n5200 Mara\n1000 Lena\n");
    // The text is read during Setup, so it has to be assigned before this call.
    Skarrow_FriendsLeaderboardScreen_Setup(board, nullptr);
    ASSERT_TRUE(Skarrow_FriendsTestData_get_IsAvailable(nullptr));
    Skarrow_FriendsLeaderboardScreen_Refresh(board, nullptr);
    // Sorted by score, Mara leads with 5200. The player's 1000 ties with Lena's and goes first, so
    // Lena takes rank 3.
    EXPECT_EQ(Describe(board), "F5200#1 P#2 F1000#3 F300#4 end");
    EXPECT_FALSE(InviteShown(board));
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(board->noticeLabel), nullptr));

    // Test data already there is kept: a second screen lists it, not its own friends.
    Board* second = NewBoard();
    second->testFriends = qorv::codegen::NewString("10 Ida\n");
    Skarrow_FriendsLeaderboardScreen_Setup(second, nullptr);
    // There is no Refresh before this check: Setup fills the rows itself. Ida's 10 would show as
    // "F10" if the second text had been taken over.
    EXPECT_EQ(Describe(second), "F5200#1 P#2 F1000#3 F300#4 end");

    // The test data is still loaded here. Being logged in is what makes the screen pass over it,
    // and the best score of 1000 then ranks above the one real friend.
    LogIn(1);
    SetFriends({900});
    Skarrow_FriendsLeaderboardScreen_Refresh(board, nullptr);
    EXPECT_EQ(Describe(board), "P#1 F900#2 end");
}

// The list scrolls to two rows above the player once that is row 1 or later; four playing Game
// Center friends scroll too. The notice shows in the social states when no friend is on the
// social network.
TEST_F(FriendsLeaderboard, TheListScrollsToTwoRowsAboveThePlayer)
{
    Board* board = NewBoard();
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 500, nullptr);
    // The player's index is the number of friends above 500, and the target is that index less
    // two: three friends give 3 - 2 = 1. Two friends give 0, which counts as no scroll and stays
    // -1.
    const struct
    {
        int32_t state;
        std::vector<int32_t> friends;
        bool gameCenterOnly;
        int32_t scrolledTo;
    } cases[] = {
        {1, {900, 800}, false, -1},           // the player at row 2
        {1, {900, 800, 700}, false, 1},       // at row 3
        {3, {900, 800, 700, 600}, false, 2},  // at row 4
        {2, {900, 800, 700, 600}, true, 2},   // four play: at row 4, a header after it
        {2, {900, 800, 700, 0, 0}, true, -1}, // three play
    };
    for (const auto& each : cases)
    {
        LogIn(each.state);
        SetFriends(each.friends, each.gameCenterOnly);
        Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
        // The last case follows one that scrolled to 2 on the same board, so -1 also shows that an
        // old target is not kept.
        EXPECT_EQ(board->scrolledTo, each.scrolledTo) << Describe(board);
    }
    // Uses the rows of the last case. The player is at index 3, so the row worked out is 1
    // although the screen did not scroll: the rule about playing friends is applied outside this
    // function.
    EXPECT_EQ(Skarrow_FriendsLeaderboardScreen_ScrollRowFor(board->rows, nullptr), 1) << "not scrolled to";

    LogIn(1);
    // This friend is known through Game Center alone, so the list is not empty and yet nobody in
    // it is on the social network.
    SetFriends({900}, true);
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(board->noticeLabel),
                                                     nullptr),
        nullptr))
        << "no friend on the social network";
    // The same score with a social network user is enough to hide the notice again.
    SetFriends({900});
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(board->noticeLabel),
                                                     nullptr),
        nullptr));
}

// The highscore panel ranks as the screen does; the Game Center state locks fewer than four playing
// friends and heads the list after the player for more; without passing friends only the locked
// own row stays; not logged in, the unranked player and the flagged header; the own row at index 1
// does not scroll, at 2 the list scrolls to row 0.
TEST_F(FriendsLeaderboard, TheHighscorePanelRanksAndLocksByState)
{
    GameObject* go = MakeWithPanel("HighscorePanel");
    auto* panel = AddScript<Skarrow_FriendsHighscorePanel_t>(go, GameClass("FriendsHighscorePanel"));
    // The panel differs from the screen in three ways. It scrolls to row 0 for an own row at index
    // 2, where the screen stays put; it puts the locked header of "few" after all the friends; and
    // friends who all have score 0 give no friend rows. In "many" the player is at index 4, so the
    // target is 4 - 2 = 2.
    const struct
    {
        const char* what;
        int32_t state;
        std::vector<int32_t> friends;
        bool gameCenterOnly;
        int32_t best;
        const char* rows;
        int32_t scrolledTo;
    } cases[] = {
        {"ranking", 1, {900, 500, 100}, false, 500, "F900#1 P#2 F500#3 F100#4 end", -1},
        {"own row at index 2", 1, {900, 800}, false, 500, "F900#1 F800#2 P#3 end", 0},
        {"best above all", 3, {900, 500, 100}, false, 1000, "P#1 F900#2 F500#3 F100#4 end", -1},
        {"own row at index 1", 1, {900}, false, 500, "F900#1 P#2 end", -1},
        {"no passing friend", 1, {0, 0}, false, 500, "P#1!", -1},
        {"no passing friend, Game Center", 2, {0}, true, 500, "P#1! H*!", -1},
        {"few", 2, {900, 500, 100}, true, 500, "F900#1! P#2! F500#3! F100#4! H! end", -1},
        {"many", 2, {900, 800, 700, 600}, true, 500, "F900#1 F800#2 F700#3 F600#4 P#5 H end", 2},
        {"not logged in", 0, {900}, false, 500, "P-! H*!", -1},
    };
    for (const auto& each : cases)
    {
        LogIn(each.state);
        SetFriends(each.friends, each.gameCenterOnly);
        Skarrow_PlayerProfile_set_Highscore(m_Profile, each.best, nullptr);
        Skarrow_FriendsHighscorePanel_Refresh(panel, nullptr);
        // The panel's footer is kind 3, so the number is passed along; with the screen's 4 the
        // footer would be taken for a candidate.
        EXPECT_EQ(Describe(panel->rows, 3), each.rows) << each.what;
        EXPECT_EQ(panel->scrolledTo, each.scrolledTo) << each.what;
        for (int32_t i = 0; i < RowOps::Count(panel->rows); ++i)
            EXPECT_EQ(RowOps::Get(panel->rows, i)->oddRow, i % 2 == 0) << each.what << " row " << i;
    }
}

// The screen on a real table view: set up and shown, its source makes one cell per row from the
// row's prefab and fills it (the friend, the player, the header with the screen's log-in action);
// the footer has no cell behaviour; a refresh after the state changes rebuilds the list, and a new
// header cell registers its invite child with the invite link.
TEST_F(FriendsLeaderboard, TheSourceFillsTheTableViewsCellsFromTheRows)
{
    // Builds a prefab of 200 by 30 units. The size sits on a plain widget, so even the footer,
    // which gets no cell class, has a height for the table to use.
    auto prefab = [this](const char* name, const char* cellClass)
    {
        GameObject* go = Make(name);
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, 200, 30, nullptr);
        if (cellClass != nullptr)
        {
            QorvObject* cell = reinterpret_cast<QorvObject*>(AddScript<VexelEngine_CilBehaviour_t>(go, GameClass(cellClass)));
            if (std::string(cellClass) == "LeaderboardEntryCell")
                reinterpret_cast<Skarrow_LeaderboardEntryCell_t*>(cell)->background = widget;
        }
        go->SetActive(false);
        return Managed<VexelEngine_GameObject_t>(go);
    };
    GameObject* root = MakeWithPanel("UI");
    Board* board = NewBoard();
    board->rowPrefab = prefab("Row", "LeaderboardEntryCell");
    board->headerPrefab = prefab("Header", "LeaderboardHeaderCell");
    // Made as a child of the header prefab, so each copy the table makes carries its own. The test
    // later looks for such a child as the invite link's target.
    Make("InviteButton", static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(board->headerPrefab))));
    board->footerPrefab = prefab("Footer", nullptr);
    GameObject* tableObject = Make("Table", root);
    auto* panel = AddScript<Skarrow_UIPanel_t>(tableObject, GameClass("UIPanel"));
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The visible height is 400 units. Five rows of 30 need about 150, so no row is left without a
    // cell and the counts below can match the rows exactly.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 200, 400), nullptr);
    auto* view = AddScript<Skarrow_UIScrollView_t>(tableObject, GameClass("TableScrollView"));
    view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    board->tableView = AddScript<Skarrow_TableView_t>(tableObject, GameClass("TableView"));

    LogIn(1);
    SetFriends({900, 500, 100});
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 500, nullptr);
    // Setup makes the source that hands rows to the table. The prefabs, the table view and the
    // friends are all in place by now.
    Skarrow_FriendsLeaderboardScreen_Setup(board, nullptr);
    ASSERT_NE(board->source, nullptr);
    Skarrow_FriendsLeaderboardScreen_Show(board, nullptr);
    // The table makes its cells in a frame, so they are not looked for before one has run.
    RunFrames(1);
    auto visible = [&]
    {
        std::vector<Skarrow_ListCell_t*> cells;
        auto* list = Skarrow_TableView_GetVisibleCells(board->tableView, nullptr);
        // The bound is the list's size, not the length of its array, which may have spare slots at
        // the end. A null list gives no cells.
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            cells.push_back(qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(list->_items, i));
        return cells;
    };
    std::vector<Skarrow_ListCell_t*> cells = visible();
    ASSERT_EQ(cells.size(), 5u) << Describe(board);
    std::string seen;
    for (Skarrow_ListCell_t* cell : cells)
    {
        // The cast gives null when the content is not an entry cell. That is the footer's case,
        // and it shows as "-" in the text.
        auto* entry = qorv::codegen::IsInst<Skarrow_LeaderboardEntryCell_t>(cell->content, GameClass("LeaderboardEntryCell"));
        // A cell is matched to its row by index, so the check holds whatever order the table lists
        // its cells in.
        Row* row = RowOps::Get(board->rows, cell->index);
        if (entry == nullptr)
            seen += " -";
        else if (entry->isOwn)
            seen += " own";
        else
            seen += " " + std::to_string(entry->subject->score);
        // The action for selecting a row is set while its entry cell is filled, so the footer's
        // stays null.
        EXPECT_EQ(row->onSelect != nullptr, entry != nullptr) << cell->index;
    }
    // The best score ties with the friend at 500 and goes first, which puts the own row second.
    EXPECT_EQ(seen, " 900 own 500 100 -");

    AddCandidates(1);
    LogIn(0);
    // The rows become the unranked player, the flagged header and one candidate. Finding three
    // cells instead of five shows that the table was rebuilt and not just refilled.
    Skarrow_FriendsLeaderboardScreen_RefreshAll(board, nullptr);
    RunFrames(1);
    cells = visible();
    ASSERT_EQ(cells.size(), 3u) << Describe(board);
    auto* header = qorv::codegen::IsInst<Skarrow_LeaderboardHeaderCell_t>(cells[1]->content, GameClass("LeaderboardHeaderCell"));
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->action, nullptr) << "the screen's log-in";
    EXPECT_TRUE(header->isInvite);
    EXPECT_TRUE(header->isAltStyle) << "the flagged header";
    // The link is shared and is set by the header cell as it is filled, so it cannot be checked
    // before the frame above has run.
    VexelEngine_GameObject_t* link = Skarrow_InviteLink_get_Target(nullptr);
    ASSERT_NE(link, nullptr) << "the header's invite child is the invite link's target";
    VexelEngine_Transform_t* parent =
        VexelEngine_Transform_get_parent(VexelEngine_GameObject_get_transform_Wrapper(link, nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(VexelEngine_Component_GetComponent_System_Type(reinterpret_cast<VexelEngine_Component_t*>(parent),
                                                             SkarrowUI::TypeOf(GameClass("LeaderboardHeaderCell")), nullptr),
              nullptr)
        << "a header cell's child";
    // A candidate uses the same cell class as friends and the player, so the flag is what tells
    // them apart.
    auto* candidate = qorv::codegen::IsInst<Skarrow_LeaderboardEntryCell_t>(cells[2]->content, GameClass("LeaderboardEntryCell"));
    ASSERT_NE(candidate, nullptr);
    EXPECT_TRUE(candidate->isCandidate);
    Skarrow_FriendsLeaderboardScreen_Hide(board, nullptr);
    // An exception inside a script is logged and does not reach the test by itself, so the log is
    // checked for the whole run.
    EXPECT_EQ(m_Log.Count(kLogTypeException), 0u);
}

// Shows the friends screen's extra row for its lifetime.
struct FriendsExtraRowScope
{
    // The flag is shared by all friends screens. The destructor clears it even when a failed
    // ASSERT leaves the test early, so the row cannot leak into another test.
    FriendsExtraRowScope() { Skarrow_FriendsExtraRow_set_IsShown(true, nullptr); }
    ~FriendsExtraRowScope() { Skarrow_FriendsExtraRow_set_IsShown(false, nullptr); }
};

using FriendsRowOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_FriendsRow_t, Skarrow_FriendsRow_t*>;

// The friends screen's rows: "F<score>" friends ("!" locked), "c:<name>" contacts, "H" headers,
// "X" the extra row, "end" the footer.
std::string DescribeFriends(Skarrow_FriendsScreen_t* screen)
{
    std::string out;
    for (int32_t i = 0; i < FriendsRowOps::Count(screen->rows); ++i)
    {
        Skarrow_FriendsRow_t* row = FriendsRowOps::Get(screen->rows, i);
        std::string item;
        switch (row->kind)
        {
        case 0:
            // Locks are marked on friends alone here, unlike in Describe, so a locked row of
            // another kind would look the same as an open one.
            item = "F" + std::to_string(row->subject->score) + (row->locked ? "!" : "");
            break;
        case 1:
            item = "c:" + qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(row->contact->name));
            break;
        case 2:
            item = "H";
            break;
        case 3:
            item = "X";
            break;
        default:
            item = "end";
        }
        // The row flag is checked on every call, so each test of the text covers it too. EXPECT is
        // used because gtest's ASSERT cannot return from a function that gives back a string.
        EXPECT_EQ(row->oddRow, i % 2 == 0) << i;
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

// Contacts state 0 with an unloaded table: only the header, and the table logs its error. Game
// Center with three playing friends: no contacts, unlocked rows, the contacts object hidden; with
// two: locked rows, a header and every contact (the invited ones invited at least once). The
// social network lists the contacts never invited before the friends.
TEST_F(FriendsLeaderboard, TheFriendsScreenListsFriendsAndContactsByTheContactsState)
{
    GameObject* go = MakeWithPanel("FriendsScreen");
    auto* screen = AddScript<Skarrow_FriendsScreen_t>(go, GameClass("FriendsScreen"));
    screen->contactsObject = Managed<VexelEngine_GameObject_t>(Make("Contacts", go));
    auto contactsShown = [&] { return VexelEngine_GameObject_get_activeSelf_Wrapper(screen->contactsObject, nullptr); };

    // No contact has been added yet, so this first refresh finds the table unloaded.
    LogIn(0);
    Skarrow_FriendsScreen_Refresh(screen, nullptr);
    EXPECT_EQ(DescribeFriends(screen), "H");
    // The count is checked again at the end of the test, where it must still be 1: once contacts
    // are there, a refresh logs no more errors.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u) << "the contacts table is not loaded";
    EXPECT_TRUE(contactsShown());

    auto contact = [&](const char* name, bool invited, int32_t count)
    {
        auto* record = qorv::codegen::New<Skarrow_ContactRecord_t>(GameClass("ContactRecord"));
        Skarrow_ContactRecord_ctor(record, qorv::codegen::NewString(name), invited, count, nullptr);
        Skarrow_ContactsState_AddContact(qorv::codegen::NewString(name), record, nullptr);
    };
    // The three cover the ways a contact can stand: Ann was never invited, Bob was invited twice,
    // and Cy is marked invited with a count of 0. Cy therefore appears in none of the lists below.
    contact("Ann", false, 0);
    contact("Bob", true, 2);
    contact("Cy", true, 0);
    // With Game Center, three playing friends hide the contacts, while {900, 500, 0} has two and
    // locks even the friends who play. In state 1 Bob is missing because he has been invited
    // before, which leaves Ann ahead of the friends.
    const struct
    {
        int32_t state;
        std::vector<int32_t> friends;
        const char* rows;
        bool contacts;
    } cases[] = {
        {0, {900}, "H c:Ann c:Bob", true},
        {2, {900, 500, 100}, "H F900 F500 F100 end", false},
        {2, {900, 500, 0}, "F900! F500! F0! H c:Ann c:Bob end", true},
        {1, {900, 500}, "c:Ann F900 F500 end", false},
    };
    for (const auto& each : cases)
    {
        LogIn(each.state);
        // State 2 is Game Center alone, so its friends are made without a social network user.
        SetFriends(each.friends, each.state == 2);
        Skarrow_FriendsScreen_Refresh(screen, nullptr);
        EXPECT_EQ(DescribeFriends(screen), each.rows) << each.state;
        EXPECT_EQ(contactsShown(), each.contacts) << each.state;
    }
    // Declared after the loop, so the cases above run without the extra row. It stays on until the
    // test ends.
    FriendsExtraRowScope extra;
    LogIn(3);
    SetFriends({900});
    Skarrow_FriendsScreen_Refresh(screen, nullptr);
    EXPECT_EQ(DescribeFriends(screen), "c:Ann F900 X end") << "the extra row when connected";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
}

// Checks single cells without a screen or a table. The base class supplies the friends, the social
// manager and the clean-up of the shared tournament and item tables that these tests fill.
class LeaderboardCells : public FriendsLeaderboard
{
protected:
    // Makes an entry cell with its background and reward sprites but no labels, so filling it must
    // cope with labels that are not set. A test about labels adds its own.
    Skarrow_LeaderboardEntryCell_t* NewCell()
    {
        GameObject* go = MakeWithPanel("Cell");
        auto* cell = AddScript<Skarrow_LeaderboardEntryCell_t>(go, GameClass("LeaderboardEntryCell"));
        cell->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddScript<Skarrow_UISprite_t>(Make("Back", go), GameClass("UISprite")));
        cell->medal = AddScript<Skarrow_UISprite_t>(Make("Medal", go), GameClass("UISprite"));
        cell->rewardIcon = AddScript<Skarrow_UISprite_t>(Make("Icon", go), GameClass("UISprite"));
        cell->rewardFrame =
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(AddScript<Skarrow_UISprite_t>(Make("Frame", go), GameClass("UISprite")));
        return cell;
    }
    // Takes any pointer and casts it unchecked, so the argument must be a behaviour. It reads the
    // component's enabled flag, which is separate from whether its object is active.
    static bool On(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    static ColorRGBAf Background(Skarrow_LeaderboardEntryCell_t* cell)
    {
        return Skarrow_UIWidget_get_color(cell->background, nullptr);
    }
    // Makes a service whose current tournament has the given prize and installs it as the shared
    // one. Filling a friend's cell goes by the shared service, while ShowRewardTier is handed one;
    // TearDown discards the shared one.
    Skarrow_TournamentService_t* Service(const char* prize)
    {
        auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(service, qorv::codegen::NewString("Me"), nullptr, nullptr);
        auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(tournament, qorv::codegen::NewString("cup"), 1, nullptr);
        Skarrow_Tournament_set_PrizeItemId(tournament, qorv::codegen::NewString(prize), nullptr);
        Skarrow_TournamentService_set_CurrentTournament(service, tournament, nullptr);
        Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
        return service;
    }
    // The kind picks the medal: 0 gold, 1 silver, 2 bronze, 3 iron, and 4 none. The item names the
    // icon to look up.
    Skarrow_TournamentReward_t* Reward(int32_t kind, const char* item)
    {
        auto* reward = qorv::codegen::New<Skarrow_TournamentReward_t>(GameClass("TournamentReward"));
        Skarrow_TournamentReward_ctor(reward, kind, qorv::codegen::NewString(item), nullptr);
        return reward;
    }
};

// Friend rows alternate their two backgrounds; the player's row has its own.
TEST_F(LeaderboardCells, FriendRowsAlternateTheirBackgrounds)
{
    Skarrow_LeaderboardEntryCell_t* cell = NewCell();
    Skarrow_Friend_t* friendRecord = NewFriend(300);
    // The third case repeats the first on the same cell, so it fails if the alternate colour
    // sticks after a row that used it.
    const struct
    {
        bool alternate;
        ColorRGBAf expected;
    } cases[] = {
        {false, ColorRGBAf(184 / 255.0f, 215 / 255.0f, 237 / 255.0f, 127 / 255.0f)},
        {true, ColorRGBAf(120 / 255.0f, 170 / 255.0f, 206 / 255.0f, 127 / 255.0f)},
        {false, ColorRGBAf(184 / 255.0f, 215 / 255.0f, 237 / 255.0f, 127 / 255.0f)},
    };
    for (const auto& each : cases)
    {
        Skarrow_LeaderboardEntryCell_InitFriend(cell, friendRecord, 3, each.alternate, nullptr);
        const ColorRGBAf c = Background(cell);
        // The colours are divided down from 255 and pass through the widget, so they are compared
        // with a small tolerance and not for equality.
        EXPECT_NEAR(c.r, each.expected.r, 1e-6f);
        EXPECT_NEAR(c.g, each.expected.g, 1e-6f);
        EXPECT_NEAR(c.b, each.expected.b, 1e-6f);
        EXPECT_NEAR(c.a, each.expected.a, 1e-6f);
        EXPECT_TRUE(cell->isReady);
        EXPECT_EQ(cell->subject, friendRecord);
    }
    // Passes true for the alternate flag too, yet the colour is neither of the friends' two. Blue
    // is 83 of 255, and an alpha of 204 of 255 is 0.8.
    Skarrow_LeaderboardEntryCell_InitOwn(cell, 2, true, nullptr);
    EXPECT_NEAR(Background(cell).b, 83 / 255.0f, 1e-6f);
    EXPECT_NEAR(Background(cell).a, 204 / 255.0f, 1e-6f);
    EXPECT_TRUE(cell->isOwn);
}

// The name ends ten units before the score: a medal beside it narrows it, and the same cell reused
// for a row without a medal takes its first width again.
TEST_F(LeaderboardCells, TheNameFitsBeforeTheScoreFromItsFirstWidth)
{
    Skarrow_LeaderboardEntryCell_t* cell = NewCell();
    GameObject* go = GameObjectOf(reinterpret_cast<QorvObject*>(cell));
    auto label = [&](const char* name, float x, int32_t width)
    {
        GameObject* made = Make(name, go);
        SetLocalPosition(*made->GetTransform(), Vector3f(x, 0, 0));
        auto* madeLabel = AddScript<Skarrow_UILabel_t>(made, GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(madeLabel), width, 20, nullptr);
        return madeLabel;
    };
    // Taken as centred on their positions, the name spans -60 to 40 and the score starts at 55.
    // Ten units before that is 45, so the full 100 fits until a medal takes room.
    cell->nameLabel = label("Name", -10, 100);
    cell->scoreLabel = label("Score", 80, 50);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(cell->medal), 24, 24, nullptr);
    auto width = [&] { return Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(cell->nameLabel), nullptr); };
    // Puts the cell in its state without a medal before the first fit, whatever state its new
    // sprites are in.
    Skarrow_LeaderboardEntryCell_HideTier(cell, nullptr);
    Skarrow_LeaderboardEntryCell_FitName(cell, nullptr);
    EXPECT_EQ(width(), 100) << "room enough";
    Skarrow_LeaderboardEntryCell_ShowMedal(cell, 0, nullptr);
    Skarrow_LeaderboardEntryCell_FitName(cell, nullptr);
    // Kept for comparison instead of a fixed number, so the test does not depend on the exact room
    // the medal takes.
    const int32_t narrowed = width();
    EXPECT_LT(narrowed, 100);
    // A fit that started from the current width would take the medal's room off again on each
    // call. The equal result shows that it starts from the first width.
    Skarrow_LeaderboardEntryCell_FitName(cell, nullptr);
    EXPECT_EQ(width(), narrowed) << "a second fit keeps it";
    Skarrow_LeaderboardEntryCell_HideTier(cell, nullptr);
    // Growing back to 100 needs the first width to be remembered, since the label itself now holds
    // the narrowed one.
    Skarrow_LeaderboardEntryCell_FitName(cell, nullptr);
    EXPECT_EQ(width(), 100) << "the reused cell's first width";
}

// Kinds 0 to 3 show their medal and the item's icon; kind 4 shows nothing; the current prize
// shows the medal without its icon (ignoring case); without a tournament the tier hides.
TEST_F(LeaderboardCells, TheRewardTierShowsItsMedalAndItsItemUnlessItIsThePrize)
{
    Skarrow_ItemDisplayTable_t* table = Skarrow_ItemDisplayTable_get_Instance(nullptr);
    // Two items are registered and "unknown" is left out on purpose, for the case of a reward
    // whose item has no entry.
    for (const char* item : {"hat", "Crown"})
        Skarrow_ItemDisplayTable_Add(table, qorv::codegen::NewString(item), qorv::codegen::NewString(item),
                                     qorv::codegen::NewString((std::string("icon_") + item).c_str()), nullptr);
    // The prize is "crown", the table has "Crown" and a case below asks for "CROWN", so a match
    // that minds the case would show the icon and fail.
    Skarrow_TournamentService_t* service = Service("crown");
    Skarrow_LeaderboardEntryCell_t* cell = NewCell();
    // An icon needs a registered item that is not the prize: "CROWN" loses it for being the prize,
    // "unknown" for having no entry, and both keep their medal. Kind 4 follows a shown medal on
    // the same cell, so it must switch the sprites off.
    const struct
    {
        int32_t kind;
        const char* item;
        bool medal;
        const char* sprite;
        bool icon;
    } cases[] = {
        {0, "hat", true, "medal_gold", true},    {3, "hat", true, "medal_iron", true},
        {4, "hat", false, nullptr, false},       {1, "CROWN", true, "medal_silver", false},
        {2, "unknown", true, "medal_bronze", false},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(testing::Message() << each.kind << " " << each.item);
        Skarrow_LeaderboardEntryCell_ShowRewardTier(cell, Reward(each.kind, each.item), service, nullptr);
        EXPECT_EQ(On(cell->medal), each.medal);
        // A hidden medal may keep the name of the row before, so the name is not checked for kind
        // 4.
        if (each.sprite != nullptr)
        {
            QorvString* name = Skarrow_UISprite_get_spriteName(cell->medal, nullptr);
            // The managed string is UTF-16 and is read by its length. Widening the expected text
            // one character at a time works because the medal names are plain ASCII.
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name->chars), size_t(name->length)),
                      std::u16string(each.sprite, each.sprite + std::char_traits<char>::length(each.sprite)));
        }
        EXPECT_EQ(On(cell->rewardIcon), each.icon);
        EXPECT_EQ(On(cell->rewardFrame), each.icon);
    }
    Skarrow_Friend_t* friendRecord = NewFriend(300);
    // Rewards are stored under the friend's social id, so InitFriend finds this one through the
    // shared service without being handed it.
    Skarrow_TournamentService_SetUserReward(service, Skarrow_Friend_get_SocialId(friendRecord, nullptr), Reward(4, "hat"),
                                            nullptr);
    Skarrow_LeaderboardEntryCell_InitFriend(cell, friendRecord, 1, false, nullptr);
    EXPECT_FALSE(On(cell->medal)) << "a friend's reward of kind 4";
    Skarrow_TournamentService_SetUserReward(service, Skarrow_Friend_get_SocialId(friendRecord, nullptr), Reward(2, "hat"),
                                            nullptr);
    // The cell is filled again because a new reward in the service does not by itself reach a cell
    // that is already filled.
    Skarrow_LeaderboardEntryCell_InitFriend(cell, friendRecord, 1, false, nullptr);
    EXPECT_TRUE(On(cell->medal));
    EXPECT_TRUE(On(cell->rewardIcon));
    // The cell still shows the bronze medal from the last fill. Without a shared service the next
    // fill must hide it, not leave it as it was.
    Skarrow_TournamentServiceHolder_Discard(nullptr);
    Skarrow_LeaderboardEntryCell_InitFriend(cell, friendRecord, 1, false, nullptr);
    EXPECT_FALSE(On(cell->medal)) << "no tournament";
}
// The header cell: idle shows the log-in look with the invite or busy look by the invite flag and
// the label by the style, a click (without an action too) shows busy and turns its colliders off,
// and a failed log-in (state 1) brings the idle look back.
TEST_F(LeaderboardCells, TheHeaderCellGoesBusyOnAClickAndBackWhenTheLogInFails)
{
    GameObject* go = MakeWithPanel("Header");
    auto* header = AddScript<Skarrow_LeaderboardHeaderCell_t>(go, GameClass("LeaderboardHeaderCell"));
    auto look = [&](const char* name) { return Managed<VexelEngine_GameObject_t>(Make(name, go)); };
    header->idleLook = look("Idle");
    header->loginLook = look("Login");
    header->inviteLook = look("Invite");
    header->busyLook = look("Busy");
    header->actionLabel = AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
    auto collider = [&](const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        // The object has a transform and a box collider, so the first component that is not the
        // transform is the collider.
        for (size_t i = 0; i < made->GetComponentCount(); ++i)
            if (!made->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<VexelEngine_Collider_t*>(Scripting::GetOrCreateManagedObject(&made->GetComponentAtIndex(i)));
        // The cast gives both return statements the same type, which the lambda needs to work out
        // its own.
        return static_cast<VexelEngine_Collider_t*>(nullptr);
    };
    header->firstCollider = collider("First");
    header->secondCollider = collider("Second");
    auto active = [](VexelEngine_GameObject_t* object) { return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr); };
    auto looks = [&]
    {
        // One letter per look that is on, in the order idle, log-in, invite, busy, then "+" when
        // both colliders are on and "0" when at least one is off.
        return std::string(active(header->idleLook) ? "I" : "-") + (active(header->loginLook) ? "L" : "-") +
               (active(header->inviteLook) ? "V" : "-") + (active(header->busyLook) ? "B" : "-") +
               (VexelEngine_Collider_get_enabled_Wrapper(header->firstCollider, nullptr) &&
                        VexelEngine_Collider_get_enabled_Wrapper(header->secondCollider, nullptr)
                    ? "+"
                    : "0");
    };
    // The action is null here, so the click below also covers a header with nothing to call. The
    // first flag is the invite flag, the second the style.
    Skarrow_LeaderboardHeaderCell_Init(header, nullptr, false, true, nullptr);
    EXPECT_EQ(looks(), "-LV-+");
    EXPECT_TRUE(header->isAltStyle);
    Skarrow_LeaderboardHeaderCell_ShowIdle(header, true, false, nullptr);
    // The names mislead: with the invite flag set it is the busy look that shows, and without it
    // the invite look. The colliders stay on in both.
    EXPECT_EQ(looks(), "-L-B+");
    Skarrow_LeaderboardHeaderCell_OnClick(header, nullptr);
    // While busy, the object in the idle field is the one look that is on, and the colliders are
    // off, so a second click cannot land.
    EXPECT_EQ(looks(), "I---0") << "busy";
    // The manager's state is set first because the handler takes no state of its own and looks it
    // up there.
    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 2, nullptr);
    Skarrow_LeaderboardHeaderCell_OnSocialStateChanged(header, nullptr);
    EXPECT_EQ(looks(), "I---0") << "still logging in";
    Skarrow_SocialManager_set_FacebookLoginState(m_Social, 1, nullptr);
    Skarrow_LeaderboardHeaderCell_OnSocialStateChanged(header, nullptr);
    // The invite look is back, so the flags come from Init (false, true). Those given to ShowIdle
    // in between applied to that one call and were not kept.
    EXPECT_EQ(looks(), "-LV-+") << "the kept flags: no invite";
}
} // namespace FriendsLeaderboardTesting
