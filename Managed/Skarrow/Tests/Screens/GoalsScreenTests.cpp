// The goals screen (Managed/Skarrow/Screens/GoalsScreen.decl) under a screen controller over small
// goal fixtures: the rows it builds and the goals claimed during a visit, which keep their full
// card while popups are open at hiding time and become compact after a hide without popups.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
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

namespace goals_screen_tests
{
using EntryList = System_Collections_Generic_List_1_Skarrow_GoalListEntry_t;
using EntryOps = qorv::corlib::ListOps<EntryList, Skarrow_GoalListEntry_t*>;

class GoalsScreenTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Skarrow_GoalBook_Reset(nullptr);
        m_Screen = AddScript<Skarrow_GoalsScreen_t>(Make("GoalsScreen", m_Root), GameClass("GoalsScreen"));
        qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Setup_Slot);
    }
    void TearDown() override
    {
        Skarrow_GoalBook_Reset(nullptr);
        ControllerScene::TearDown();
    }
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
        std::string types;
        for (int32_t i = 0; i < EntryOps::Count(m_Screen->entries); ++i)
            types += (types.empty() ? "" : ",") + std::to_string(EntryOps::Get(m_Screen->entries, i)->type);
        return types;
    }
    void Show() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Show_Slot); }
    void Hide() { qorv::codegen::CallVirtual<void>(m_Screen, Skarrow_UIScreen_Hide_Slot); }

    Skarrow_GoalsScreen_t* m_Screen = nullptr;
};

// No goals: only the header. Ready goals first, then working, then completed: compact unless
// claimed during this visit.
TEST_F(GoalsScreenTest, RowsAreTheHeaderThenTheListedGoals)
{
    EXPECT_FALSE(Skarrow_GoalsScreen_BuildEntries(m_Screen, nullptr));
    EXPECT_EQ(Types(), "0");
    ASSERT_NE(m_Screen->adapter, nullptr);
    EXPECT_EQ(m_Screen->adapter->entries, m_Screen->entries);

    AddGoal(3, false);
    AddGoal(1, false);
    AddGoal(3, true);
    AddGoal(2, false);
    EXPECT_TRUE(Skarrow_GoalsScreen_BuildEntries(m_Screen, nullptr));
    EXPECT_EQ(Types(), "0,1,1,2,1");
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 0, nullptr), 0);
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 3, nullptr), 2);
    EXPECT_EQ(Skarrow_GoalListAdapter_GetCellKind(m_Screen->adapter, 4, nullptr), 1);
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
    ASSERT_TRUE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));
    Hide();
    EXPECT_TRUE(goal->claimed);
    Show();
    EXPECT_EQ(Types(), "0,1");
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Step(0.02);
    Hide();
    EXPECT_FALSE(goal->claimed);
    Show();
    EXPECT_EQ(Types(), "0,2");
}
} // namespace goals_screen_tests
