// The goals screen (Managed/Skarrow/Screens/Menus/GoalsScreen.decl) under a screen controller over small
// goal fixtures: the rows it builds and the goals claimed during a visit, which keep their full
// card while popups are open at hiding time and become compact after a hide without popups.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalListAdapter.h"
#include "Skarrow/GoalListEntry.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/GoalsScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIScreen.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/CompletedGoalCell.h"
#include "Skarrow/GoalCard.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"

namespace goals_screen_tests
{
using EntryList = System_Collections_Generic_List_1_Skarrow_GoalListEntry_t;
using EntryOps = qorv::corlib::ListOps<EntryList, Skarrow_GoalListEntry_t*>;

// Drives a goals screen through its own Setup, Show and Hide and reads back the entries it builds
// from the shared goal book. Tests put goals into the book in a chosen phase, show the screen and
// compare the entry types as a short string, in which 0 is the header, 1 a full card and 2 a
// compact row. The derived fixture adds a real list with row prefabs, so that its tests can also
// check bound cells, the scroll position and queued popup requests. Setup must come before all
// else, because it provides the adapter that the derived fixture fills in. The goal book is shared
// state and is emptied before and after each test.
class GoalsScreenTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        // The base goes first, because m_Root, the parent of the screen's object, is used right
        // after it.
        ControllerScene::SetUp();
        Skarrow_GoalBook_Reset(nullptr);
        m_Screen = AddScript<Skarrow_GoalsScreen_t>(Make("GoalsScreen", m_Root), GameClass("GoalsScreen"));
        // Called through the virtual slot, so the screen's own override runs. The list fixture
        // relies on the adapter being there once this has returned.
        qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Setup_Slot);
    }
    void TearDown() override
    {
        Skarrow_GoalBook_Reset(nullptr);
        ControllerScene::TearDown();
    }
    // Makes a goal whose phase and claimed flag are set directly, as if the player had already got
    // that far. The template gets no stages and no texts here; a test that needs a title has to
    // add it.
    static Skarrow_Goal_t* AddGoal(int32_t phase, bool claimed)
    {
        auto* definition = qorv::codegen::New<Skarrow_GoalTemplate_t>(GameClass("GoalTemplate"));
        Skarrow_GoalTemplate_ctor(definition, nullptr);
        auto* goal = qorv::codegen::New<Skarrow_Goal_t>(GameClass("Goal"));
        Skarrow_Goal_ctor(goal, definition, nullptr);
        goal->phase = phase;
        goal->claimed = claimed;
        Skarrow_GoalBook_Add(goal, nullptr);
        return goal;
    }
    // The entries' types in order, as "0,1,2".
    std::string Types() const
    {
        // The comma goes in front of each number but the first, for which the string is still
        // empty. Without entries the result is an empty string, unlike "0", which means a header
        // alone.
        std::string types;
        for (int32_t i = 0; i < EntryOps::Count(m_Screen->entries); ++i)
            types += (types.empty() ? "" : ",") + std::to_string(EntryOps::Get(m_Screen->entries, i)->type);
        return types;
    }
    // Show and Hide go directly to the screen and not through the controller, so a test decides
    // exactly when a visit starts and ends while the controller's popups stay as they are.
    void Show() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Show_Slot); }
    void Hide() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Hide_Slot); }

    Skarrow_GoalsScreen_t* m_Screen = nullptr;
};

// No goals: only the header. Ready goals first, then working, then completed: compact unless
// claimed during this visit.
TEST_F(GoalsScreenTest, RowsAreTheHeaderThenTheListedGoals)
{
    // The result tells whether there is a goal to claim: false for the empty book here, true below
    // once a goal in phase 2 has been added.
    EXPECT_FALSE(Skarrow_GoalsScreen_BuildEntries(m_Screen, nullptr));
    EXPECT_EQ(Types(), "0");
    ASSERT_NE(m_Screen->adapter, nullptr);
    // This compares the pointers: adapter and screen share one list, so the adapter sees the rows
    // of a later build too.
    EXPECT_EQ(m_Screen->adapter->entries, m_Screen->entries);

    // The goals are added out of display order, as phases 3, 1, 3 and 2. Listed, they come as 2,
    // 1, 3 and 3, and the two completed ones keep the order in which they were added: the first is
    // compact, the claimed one a full card. With the header this gives "0,1,1,2,1".
    AddGoal(3, false);
    AddGoal(1, false);
    AddGoal(3, true);
    AddGoal(2, false);
    EXPECT_TRUE(Skarrow_GoalsScreen_BuildEntries(m_Screen, nullptr));
    EXPECT_EQ(Types(), "0,1,1,2,1");
    // The cell kind follows the entry's type: rows 0, 3 and 4 have the types 0, 2 and 1.
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 0, nullptr), 0);
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 3, nullptr), 2);
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 4, nullptr), 1);
    // The count includes the header, so four goals make five rows.
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCount(m_Screen->adapter, nullptr), 5);
}

// A completed goal claimed this visit stays a full card through a hide with a popup open and
// becomes a compact row after a hide without popups.
TEST_F(GoalsScreenTest, ClaimedGoalsTurnCompactAfterAHideWithoutPopups)
{
    Skarrow_Goal_t* goal = AddGoal(3, true);
    Show();
    EXPECT_EQ(Types(), "0,1");
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    // The first hide only tests the popup case if a popup is really open by now, so the test stops
    // here otherwise.
    ASSERT_TRUE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));
    Hide();
    EXPECT_TRUE(goal->claimed);
    Show();
    EXPECT_EQ(Types(), "0,1");
    // The popups have to be gone before the next hide, since it is at hiding time that the screen
    // looks for them.
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Step(0.02);
    Hide();
    // The hide itself clears the flag. The row turns compact with the next show, which builds the
    // entries anew.
    EXPECT_FALSE(goal->claimed);
    Show();
    EXPECT_EQ(Types(), "0,2");
}

// Each show re-anchors the anchored widget to its target as the target is at that moment.
TEST_F(GoalsScreenTest, AShowReanchorsTheAnchoredWidget)
{
    GameObject* target = Make("Target", m_Root);
    auto* targetWidget = AddScript<Skarrow_UIWidget_t>(target, GameClass("UIWidget"));
    Skarrow_UIWidget_SetDimensions(targetWidget, 200, 100, nullptr);
    auto* anchored = AddScript<Skarrow_UIWidget_t>(Make("Anchored", m_Root), GameClass("UIWidget"));
    // All four offsets are 0, so the anchored widget takes exactly the target's size, 200 x 100 at
    // first.
    Skarrow_UIRect_SetAnchor_VexelEngine_GameObject_Int32_Int32_Int32_Int32(
        reinterpret_cast<Skarrow_UIRect_t*>(anchored), Managed<VexelEngine_GameObject_t>(target), 0, 0, 0, 0, nullptr);
    m_Screen->anchoredWidget = anchored;
    Show();
    EXPECT_EQ(Skarrow_UIWidget_get_width(anchored, nullptr), 200);
    EXPECT_EQ(Skarrow_UIWidget_get_height(anchored, nullptr), 100);
    Hide();
    // The target changes while the screen is hidden. No frame is stepped after the show, so the
    // new 300 x 80 must already be in place when Show returns.
    Skarrow_UIWidget_SetDimensions(targetWidget, 300, 80, nullptr);
    Show();
    EXPECT_EQ(Skarrow_UIWidget_get_width(anchored, nullptr), 300);
    EXPECT_EQ(Skarrow_UIWidget_get_height(anchored, nullptr), 80);
}

// The screen with its recycling list: a clipping panel of 300 x 200 showing rows of 60, the three
// row prefabs (a goal card, a compact row, a section header) each with a widget of 300 x 60.
class GoalsListTest : public GoalsScreenTest
{
protected:
    using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;
    void SetUp() override
    {
        // This has to come first: it creates the root, the screen and, through Setup, the adapter
        // that gets its prefabs below.
        GoalsScreenTest::SetUp();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "GoalsList",
                                                   "The goals list's tests.\n[1007] Goals\n[40] Run far\n");
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        GameObject* prefabs = Make("Prefabs", m_Root);
        // The templates hang below an inactive parent, so they are not active themselves and do
        // not show up beside the cells.
        prefabs->SetActive(false);
        GameObject* card = RowPrefab("CardRow", prefabs);
        auto* goalCard = AddScript<Skarrow_GoalCard_t>(card, GameClass("GoalCard"));
        goalCard->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", card), GameClass("UILabel"));
        GameObject* compact = RowPrefab("CompactRow", prefabs);
        auto* cell = AddScript<Skarrow_CompletedGoalCell_t>(compact, GameClass("CompletedGoalCell"));
        cell->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", compact), GameClass("UILabel"));
        cell->medalSprite = AddScript<Skarrow_UISprite_t>(Make("Medal", compact), GameClass("UISprite"));
        cell->medalSprites = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"), 3);
        // Three different names, so that a test can tell from the sprite which stage's medal was
        // chosen.
        const char* medals[3] = {"MedalA", "MedalB", "MedalC"};
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<QorvString*>(cell->medalSprites, i) = Text(medals[i]);
        GameObject* header = RowPrefab("HeaderRow", prefabs);
        auto* section = AddScript<Skarrow_SectionHeader_t>(header, GameClass("SectionHeader"));
        section->label = AddScript<Skarrow_UILabel_t>(Make("Label", header), GameClass("UILabel"));
        GameObject* list = Make("List", m_Root);
        auto* panel = AddScript<Skarrow_UIPanel_t>(list, GameClass("UIPanel"));
        Skarrow_UIPanel_set_depth(panel, 1, nullptr);
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        // A height of 200 over rows of 60 shows three whole rows and 20 of a fourth, so longer
        // lists have to scroll.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 300, 200), nullptr);
        auto* view = AddScript<Skarrow_UIScrollView_t>(list, GameClass("TableScrollView"));
        view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        m_Screen->listView = AddScript<Skarrow_TableView_t>(list, GameClass("TableView"));
        // The prefabs are set before the first show, since the adapter needs them as soon as the
        // list asks for a cell.
        m_Screen->adapter->goalCardPrefab = Managed<VexelEngine_GameObject_t>(card);
        m_Screen->adapter->completedGoalPrefab = Managed<VexelEngine_GameObject_t>(compact);
        m_Screen->adapter->headerPrefab = Managed<VexelEngine_GameObject_t>(header);
        Step(0.02);
    }
    void TearDown() override
    {
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        m_Texts.reset();
        GoalsScreenTest::TearDown();
    }
    GameObject* RowPrefab(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        Skarrow_UIWidget_SetDimensions(AddScript<Skarrow_UIWidget_t>(go, GameClass("UIWidget")), 300, 60, nullptr);
        return go;
    }
    // Adds what the rows need in order to bind: title 40, which reads "Run far", and the stage
    // index from which a compact row picks its medal.
    static Skarrow_Goal_t* AddTitledGoal(int32_t phase, bool claimed, int32_t stageIndex)
    {
        Skarrow_Goal_t* goal = AddGoal(phase, claimed);
        goal->definition->titleTextId = 40;
        goal->stageIndex = stageIndex;
        return goal;
    }
    // Copies the list's current cells into a vector, which is empty if there is no list of cells.
    // Cells are recycled as the list moves, so tests ask again after each step instead of keeping
    // the result.
    std::vector<Skarrow_ListCell_t*> Visible() const
    {
        std::vector<Skarrow_ListCell_t*> cells;
        auto* list = Skarrow_TableView_GetVisibleCells(m_Screen->listView, nullptr);
        for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
            cells.push_back(qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(list->_items, i));
        return cells;
    }
    // Gives the row index that the first visible cell stands for, not its place among the cells: 6
    // after a scroll to row 6. It is -1 if nothing is visible, which no row can have.
    int32_t FirstVisible() const
    {
        std::vector<Skarrow_ListCell_t*> cells = Visible();
        return cells.empty() ? -1 : cells.front()->index;
    }
    // Lists the kinds of the queued popup requests in order, such as "14" for one and "14,14" for
    // two. An empty or null queue gives an empty string.
    std::string Requests() const
    {
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        for (int32_t i = 0; queue != nullptr && i < RequestOps::Count(queue); ++i)
            out += (i ? "," : "") + std::to_string(RequestOps::Get(queue, i)->Kind);
        return out;
    }

    std::unique_ptr<TextTableScope> m_Texts;
};

// The header row shows text 1007, a goal ready to claim its goal card, a completed goal its compact
// row with the title and the medal of its last stage.
TEST_F(GoalsListTest, TheRowsBindTheHeaderTheCardsAndTheCompactRows)
{
    Skarrow_Goal_t* ready = AddTitledGoal(2, false, 1);
    AddTitledGoal(3, false, 3);
    Show();
    Step(0.02);
    ASSERT_EQ(Types(), "0,1,2");
    ASSERT_FALSE(Visible().empty());
    EXPECT_EQ(Visible()[0]->index, 0);
    // Each row's cell as the list asks the adapter for it.
    std::vector<Skarrow_ListCell_t*> cells;
    // The rows are requested from the adapter directly, so the checks below do not depend on which
    // cells the list happens to show.
    for (int32_t i = 0; i < 3; ++i)
        cells.push_back(Skarrow_GoalListAdapter_GetCell(m_Screen->adapter, nullptr, i, false, nullptr));
    auto* header = qorv::codegen::IsInst<Skarrow_SectionHeader_t>(cells[0]->content, GameClass("SectionHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(LabelText(header->label), "Goals");
    auto* card = qorv::codegen::IsInst<Skarrow_GoalCard_t>(cells[1]->content, GameClass("GoalCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->goal, ready);
    EXPECT_EQ(card->state, 4);
    auto* compact = qorv::codegen::IsInst<Skarrow_CompletedGoalCell_t>(cells[2]->content, GameClass("CompletedGoalCell"));
    ASSERT_NE(compact, nullptr);
    EXPECT_EQ(LabelText(compact->titleLabel), "Run far");
    // The completed goal has stage index 3, which selects the third name, at array index 2.
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(compact->medalSprite, nullptr)), "MedalC");
}

// Without a goal ready to claim the list opens at the row first visible at the last hide; with one
// it opens at the top.
TEST_F(GoalsListTest, TheListOpensAtTheTopWithAClaimableGoalElseAtTheRememberedRow)
{
    std::vector<Skarrow_Goal_t*> goals;
    // Twelve goals and the header make 13 rows, 780 high in a view of 200. Rows 6 to 12 still take
    // 420, so row 6 can reach the top.
    for (int32_t i = 0; i < 12; ++i)
        goals.push_back(AddTitledGoal(1, false, 1));
    Show();
    Step(0.02);
    EXPECT_EQ(FirstVisible(), 0);
    Skarrow_TableView_ScrollToIndex(m_Screen->listView, 6, 0, 0.0f, nullptr);
    Step(0.02);
    ASSERT_EQ(FirstVisible(), 6);
    Hide();
    // The hide records the first visible row. The next show builds the list again and returns to
    // that row.
    EXPECT_EQ(m_Screen->savedScrollIndex, 6);
    Show();
    Step(0.02);
    EXPECT_EQ(FirstVisible(), 6) << "no goal to claim";
    Hide();
    // Changed while hidden, so the next show has to notice it. The hide before this again saw row
    // 6 on top; opening at 0 is therefore the claimable goal's doing and not a lost index.
    goals[11]->phase = 2;
    Show();
    Step(0.02);
    EXPECT_TRUE(m_Screen->hasClaimableGoals);
    EXPECT_EQ(FirstVisible(), 0) << "a goal to claim";
}

// A failed log-in queues the kind-14 popup once while pending; closing it runs the result handler
// with false, which finds nothing pending, queues nothing more and only rebuilds the list.
TEST_F(GoalsListTest, ClosingTheFailurePopupOnlyRebuildsTheList)
{
    // With a request popup marked as showing, the failure popup's request is expected to stay in
    // the queue, where the test can read it.
    m_Controller->requestPopupShowing = true;
    Show();
    Skarrow_GoalsScreen_ConnectSocial(m_Screen, nullptr);
    ASSERT_TRUE(Skarrow_GoalsScreen_get_socialLoginPending(m_Screen, nullptr));
    // Reports a failed log-in in place of the network's answer. The handler queues the popup and
    // ends the pending state, which is what keeps the second call below from queuing another.
    Skarrow_SocialLoginNotifier_Notify(false, nullptr);
    EXPECT_EQ(Requests(), "14");
    EXPECT_FALSE(Skarrow_GoalsScreen_get_socialLoginPending(m_Screen, nullptr));
    EXPECT_EQ(Types(), "0");
    // Added after the first rebuild, so the list can only change from "0" to "0,1" if it is built
    // once more.
    AddTitledGoal(1, false, 1);
    Skarrow_PopupRequest_t* request = RequestOps::Get(Skarrow_ScreenController_get_Requests(m_Controller, nullptr), 0);
    ASSERT_NE(request->Obj, nullptr);
    // The request carries the callback for its closing. Invoking it stands for closing the popup
    // but does not take the request out of the queue, so one "14" remains.
    System_Action_Invoke(reinterpret_cast<System_Action_t*>(request->Obj), nullptr);
    EXPECT_EQ(Requests(), "14") << "no second popup";
    EXPECT_EQ(Types(), "0,1") << "the list was rebuilt";
}
} // namespace goals_screen_tests
