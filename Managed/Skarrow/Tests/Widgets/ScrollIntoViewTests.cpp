// Keeping an expandable list row in view (ScrollIntoView.decl): a clipped panel holding a list of
// rows with collapsed height C = 100 and expanded height E = 300, scrolled by the row's
// EnsureVisible.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ExpandableList.h"
#include "Skarrow/ScrollIntoView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"

namespace scrollintoview_tests
{
constexpr int32_t kCollapsed = 100;
constexpr int32_t kExpanded = 300;
// The panel's clip height H and the limit L: the lower bound of the view is L - H = -400.
constexpr float kClipHeight = 400.0f;
constexpr float kLimit = 0.0f;

class ScrollIntoViewTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_PanelObject = Make("Scroll Panel");
        m_Panel = AddPlainPanel(m_PanelObject);
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0, 0, 300, kClipHeight), nullptr);
        m_List = AddScript<Skarrow_ExpandableList_t>(Make("List", m_PanelObject), GameClass("ExpandableList"));
        m_List->rows = qorv::codegen::NewArray(GameClass("ScrollIntoView"), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* row = Make("Row", m_PanelObject);
            auto* widget = AddScript<Skarrow_UIWidget_t>(row, TestClass("ProbeWidget"));
            Skarrow_UIWidget_SetDimensions(widget, 200, kCollapsed, nullptr);
            auto* scroll = AddScript<Skarrow_ScrollIntoView_t>(row, GameClass("ScrollIntoView"));
            scroll->rowWidget = widget;
            scroll->collapsedHeight = kCollapsed;
            scroll->expandedHeight = kExpanded;
            scroll->limitY = kLimit;
            scroll->list = m_List;
            scroll->index = i;
            qorv::codegen::ArrayElement<Skarrow_ScrollIntoView_t*>(m_List->rows, i) = scroll;
        }
        RunFrames(1);
    }
    Skarrow_ScrollIntoView_t* Row(int32_t i) { return qorv::codegen::ArrayElement<Skarrow_ScrollIntoView_t*>(m_List->rows, i); }
    static void Place(Skarrow_ScrollIntoView_t* row, float y)
    {
        GameObject* object = GameObjectOf(&row->object);
        SetLocalPosition(*object->GetTransform(), Vector3f(0, y, 0));
    }
    static void SetHeight(Skarrow_ScrollIntoView_t* row, int32_t height)
    {
        Skarrow_UIWidget_SetDimensions(row->rowWidget, 200, height, nullptr);
    }
    float PanelY() const { return m_PanelObject->GetTransform()->GetLocalPosition().y; }
    float ClipY() const { return Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr).y; }

    GameObject* m_PanelObject = nullptr;
    Skarrow_UIPanel_t* m_Panel = nullptr;
    Skarrow_ExpandableList_t* m_List = nullptr;
};

// A collapsed row about to expand whose centre lies 150 below the view's lower bound: with no row
// expanded it scrolls up after three frames, with another row expanded at once.
TEST_F(ScrollIntoViewTest, ACollapsedRowScrollsUpAfterThreeFramesOnlyWithNoRowExpanded)
{
    // Collapsed at y = -450: centre -450 - 100 = -550 (150 below -400); the expanded bottom is
    // -550 - 150 = -700, so the scroll is -400 - (-700) = 300.
    Skarrow_ScrollIntoView_t* row = Row(2);
    Place(row, -450.0f);
    Skarrow_ScrollIntoView_EnsureVisible(row, nullptr);
    EXPECT_FLOAT_EQ(PanelY(), 0.0f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(PanelY(), 0.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(PanelY(), 300.0f);
    EXPECT_FLOAT_EQ(ClipY(), -300.0f);
    EXPECT_EQ(m_List->selectedIndex, -1);

    // Row 0 expanded and selected (S = 0 < i = 2): the scroll happens at once, less E - C.
    SetLocalPosition(*m_PanelObject->GetTransform(), Vector3f(0, 0, 0));
    Skarrow_UIPanel_set_clipOffset(m_Panel, Vector2f(0, 0), nullptr);
    SetHeight(Row(0), kExpanded);
    m_List->selectedIndex = 0;
    Skarrow_ScrollIntoView_EnsureVisible(row, nullptr);
    EXPECT_FLOAT_EQ(PanelY(), 300.0f - float(kExpanded - kCollapsed));
    RunFrames(5);
    EXPECT_FLOAT_EQ(PanelY(), 100.0f);
    EXPECT_EQ(m_List->selectedIndex, 0);
}

// A row below the selected (expanded) one: S > i scrolls by the full distance at once.
TEST_F(ScrollIntoViewTest, ARowAboveTheSelectedOneScrollsTheFullDistance)
{
    Skarrow_ScrollIntoView_t* row = Row(0);
    Place(row, -450.0f);
    SetHeight(Row(2), kExpanded);
    m_List->selectedIndex = 2;
    Skarrow_ScrollIntoView_EnsureVisible(row, nullptr);
    EXPECT_FLOAT_EQ(PanelY(), 300.0f);
    EXPECT_EQ(m_List->selectedIndex, 2);
}

// A row reaching above the limit scrolls down to it, 10 further; an expanded row becomes the
// selected one.
TEST_F(ScrollIntoViewTest, ARowAboveTheLimitScrollsDownAndAnExpandedRowIsSelected)
{
    // Collapsed at y = 100: centre 0, expanded top 150 above L = 0: scroll by 0 - 150 - 10.
    Skarrow_ScrollIntoView_t* row = Row(1);
    Place(row, 100.0f);
    Skarrow_ScrollIntoView_EnsureVisible(row, nullptr);
    EXPECT_FLOAT_EQ(PanelY(), -160.0f);
    EXPECT_FLOAT_EQ(ClipY(), 160.0f);

    // Expanded and in view: no scroll, and it is the selected row now.
    SetLocalPosition(*m_PanelObject->GetTransform(), Vector3f(0, 0, 0));
    SetHeight(row, kExpanded);
    Place(row, -200.0f);
    Skarrow_ScrollIntoView_EnsureVisible(row, nullptr);
    EXPECT_FLOAT_EQ(PanelY(), 0.0f);
    EXPECT_EQ(m_List->selectedIndex, 1);
    EXPECT_TRUE(Skarrow_ExpandableList_get_AnyExpanded(m_List, nullptr));
}
} // namespace scrollintoview_tests
