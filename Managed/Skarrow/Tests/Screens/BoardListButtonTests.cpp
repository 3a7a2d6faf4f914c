// The menu board list's entries (Managed/Skarrow/Screens/Menus/BoardListButton.decl) in the running engine:
// entries built in code over the game's board catalogue, with the player's ownership changed per case.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BoardListButton.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"

namespace BoardListButtonTesting
{
using OwnedBoardOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Boolean_t, int32_t,
                                bool>;

// Fixture for one list entry at a time. A test sets ownership and selection on the shared profile
// first and then calls NewButton, because the badges are read straight after the entry's set-up.
// The profile, the screen state and the upgrade selection outlive a test, so SetUp and TearDown
// both reset them.
class BoardListButtonTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the files scope is in place before the profile is
        // fetched; TearDown ends them in the opposite order. A null profile ends SetUp here, and
        // gtest then skips the test body.
        SkarrowUIScreenTest::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_SelectedBoard = Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr);
        // Drops the screen state and upgrade selection an earlier test may have left, so their
        // board cannot leak into this one.
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        for (int32_t board : kBoards)
            Own(board, false);
    }
    void TearDown() override
    {
        // Ownership and selection are put back while the files scope still exists; only then is
        // the scope released, and the base goes last.
        for (int32_t board : kBoards)
            Own(board, false);
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, m_SelectedBoard, nullptr);
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        m_Files.reset();
        SkarrowUIScreenTest::TearDown();
    }
    // Every board a test passes to Own. A board added to a test belongs here too, or its ownership
    // could carry over from one test to the next.
    static constexpr int32_t kBoards[] = {3, 6, 14, 56, 69};
    // Unlocking goes through the profile's own call, while locking removes the board's entry
    // straight from the key50 dictionary. With no dictionary there is nothing to remove.
    void Own(int32_t board, bool owned)
    {
        if (owned)
            Skarrow_PlayerProfile_UnlockBoard(m_Profile, board, nullptr);
        else if (m_Profile->key50 != nullptr)
            OwnedBoardOps::Remove(m_Profile->key50, board);
    }
    // Returned as a Behaviour because the tests mostly need its enabled flag; the label fields
    // take its transform instead.
    static VexelEngine_Behaviour_t* Badge(GameObject* parent, const char* name)
    {
        return reinterpret_cast<VexelEngine_Behaviour_t*>(
            AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel")));
    }
    static bool On(VexelEngine_Behaviour_t* badge)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(badge, nullptr);
    }
    // Builds a new list and entry on each call, so cases do not share badges. The anchor stays
    // null unless a test is about label placement.
    Skarrow_BoardListButton_t* NewButton(int32_t board, VexelEngine_Transform_t* anchor = nullptr)
    {
        GameObject* list = MakeWithPanel("List");
        GameObject* root = Make("Entry", list);
        auto* button = AddScript<Skarrow_BoardListButton_t>(root, GameClass("BoardListButton"));
        button->newBadge = Badge(root, "New");
        button->limitedBadge = Badge(root, "Limited");
        button->ownedMark = Badge(root, "Owned");
        button->selectedFrame = Badge(root, "Selected");
        button->eventSelectedBadge = Badge(root, "EventSelected");
        button->freeBadge = Badge(root, "Free");
        button->ownBadge = Badge(root, "OwnBadge");
        button->eventBadge = Badge(root, "Event");
        button->firstLabel = SkarrowUI::TransformOf(Badge(root, "FirstLabel"));
        button->secondLabel = SkarrowUI::TransformOf(Badge(root, "SecondLabel"));
        // Runs after all the references are filled in. Index 2 is fixed here, and the
        // selected-board test reads the same number back.
        Skarrow_BoardListButton_Setup(button, 2, board, anchor, nullptr);
        return button;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    // The selection found by SetUp, which TearDown restores.
    int32_t m_SelectedBoard = 0;
    std::unique_ptr<ProfileFilesScope> m_Files;
};

// Boards 6 and 69 cost nothing: the free badge while they are locked (or while a free upgrade is
// not owned); board 56 alone is marked
// new, and only while locked; board 14 shows its own badge while locked and never the limited one.
TEST_F(BoardListButtonTest, BadgesFollowTheBoardsPriceMarksAndOwnership)
{
    // After board and owned, each row holds the expected badge flags; own means the board's own
    // badge, not ownership. For example, {14, false, true, false, true, false} is locked board 14
    // with the free badge and its own badge on, and the new and limited badges off.
    const struct
    {
        int32_t board;
        bool owned;
        bool free;
        bool isNew;
        bool own;
        bool limited;
    } cases[] = {
        // Board 6 has an upgrade that costs nothing: the free badge stays while the upgrade is not owned.
        {6, false, true, false, false, false},
        {6, true, true, false, false, false},
        {69, false, true, false, false, false},
        {69, true, false, false, false, false},
        {56, false, false, true, false, false},
        {56, true, false, false, false, false},
        // Board 14's first upgrade costs nothing as well.
        {3, false, false, false, false, false},
        {14, false, true, false, true, false},
        {14, true, true, false, false, false},
    };
    // Board 0 is in none of the rows, so no entry is the selected one and an owned board must show
    // its owned mark instead of the frame.
    Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, 0, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "board " << c.board << (c.owned ? " owned" : " locked"));
        Own(c.board, c.owned);
        Skarrow_BoardListButton_t* button = NewButton(c.board);
        EXPECT_EQ(On(button->freeBadge), c.free);
        EXPECT_EQ(On(button->newBadge), c.isNew);
        EXPECT_EQ(On(button->ownBadge), c.own);
        EXPECT_EQ(On(button->limitedBadge), c.limited);
        EXPECT_EQ(On(button->ownedMark), c.owned);
        EXPECT_FALSE(On(button->selectedFrame));
        EXPECT_FALSE(On(button->eventBadge));
        // The checks above are EXPECTs, so this line is reached even after a failed row and the
        // next row starts with the board locked.
        Own(c.board, false);
    }
}

TEST_F(BoardListButtonTest, TheSelectedBoardShowsItsFrameInPlaceOfTheOwnedMark)
{
    Own(3, true);
    // Both ownership and selection must be set before the entry is built, since nothing refreshes
    // it afterwards.
    Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, 3, nullptr);
    Skarrow_BoardListButton_t* button = NewButton(3);
    EXPECT_TRUE(On(button->selectedFrame));
    EXPECT_FALSE(On(button->ownedMark));
    EXPECT_EQ(Skarrow_BoardListButton_get_Board(button, nullptr), 3);
    EXPECT_EQ(Skarrow_BoardListButton_get_Index(button, nullptr), 2);
}

// The first label rides at height 110 with layout progress 0 and at 100 with progress 1; the
// second follows the anchor.
TEST_F(BoardListButtonTest, TheFirstLabelMovesFrom110To100WithTheLayoutProgress)
{
    VexelEngine_Transform_t* anchor = SkarrowUI::TransformOf(Badge(Make("AnchorRoot"), "Anchor"));
    // The x and y values differ so that the checks can tell which coordinate a label took from the
    // anchor: the first label takes x 30 but keeps its own height, the second takes y 40.
    VexelEngine_Transform_set_position(anchor, Vector3f(30.0f, 40.0f, 0.0f), nullptr);
    Skarrow_BoardListButton_t* button = NewButton(3, anchor);
    // LateUpdate is called by hand, so the placement does not depend on a frame running.
    Skarrow_BoardListButton_LateUpdate(button, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(button->firstLabel, nullptr).y, 110.0f);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(button->firstLabel, nullptr).x, 30.0f);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(button->secondLabel, nullptr).y, 40.0f);
    Skarrow_BoardListButton_SetLayoutProgress(button, 1.0f, nullptr);
    Skarrow_BoardListButton_LateUpdate(button, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(button->firstLabel, nullptr).y, 100.0f);
    // Only the anchor moves, from x 30 to 50, with the progress left at 1. The label must
    // therefore still be at 30 after the next LateUpdate.
    VexelEngine_Transform_set_position(anchor, Vector3f(50.0f, 40.0f, 0.0f), nullptr);
    Skarrow_BoardListButton_LateUpdate(button, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(button->secondLabel, nullptr).x, 30.0f)
        << "placed again only after a change of progress";
}
} // namespace BoardListButtonTesting
