/*
 * Exercises GUIWindowList directly, without the event dispatcher. The tests declare windows, set
 * list.current by hand to stand for a running window function, and read back the records, focus,
 * depth and returned rectangles. State builds up inside one list, so the order of calls matters: a
 * record exists once declared, lasts through later calls, and goes when a BeginLayout/EndLayout
 * pair closes without a new declaration.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include "Runtime/IMGUI/GUIWindows/GUIWindowList.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "TestSupport/LogCapture.h"

namespace GUIWindowListTest
{
void ExpectWindowRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

// The identity matrix makes window and screen coordinates agree, so mouse points in the tests
// compare directly with the declared rectangles.
Rectf Declare(GUIWindowList& list, int32_t id, const Rectf& rect, bool modal = false)
{
    return list.Declare(id, rect, Matrix4x4f::identity, false, modal);
}

TEST(GUIWindowList, DeclaringInsideAWindowFunctionIsRefused)
{
    GUIWindowList list;
    Declare(list, 1, Rectf(0, 0, 50, 50));
    // A non-null current is what makes the list refuse the next declaration: zero rectangle, one
    // message, no record.
    list.current = list.Find(1);
    LogCapture log;
    ExpectWindowRect(Declare(list, 2, Rectf(5, 5, 10, 10)), 0, 0, 0, 0);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kGUIWindowInWindowMessage);
    EXPECT_EQ(list.Find(2), nullptr);
}

TEST(GUIWindowList, UndeclaredWindowGoesAtLayoutWithItsFocus)
{
    GUIWindowList list;
    Declare(list, 1, Rectf(0, 0, 50, 50));
    Declare(list, 2, Rectf(100, 0, 50, 50));
    list.Focus(list.Find(2));
    EXPECT_EQ(list.GetFocusedID(), 2);
    list.BeginLayout();
    // Only window 1 is declared between the layout calls, so EndLayout removes window 2 and resets
    // the focus it held to -1.
    Declare(list, 1, Rectf(0, 0, 50, 50));
    list.EndLayout();
    EXPECT_EQ(list.Find(2), nullptr);
    EXPECT_NE(list.Find(1), nullptr);
    EXPECT_EQ(list.GetFocusedID(), -1);
    Rectf rect;
    EXPECT_FALSE(list.GetWindowRect(2, rect));
    ExpectWindowRect(rect, 0, 0, 0, 0);
}

TEST(GUIWindowList, ClickingAWindowBehindBringsItToTheFrontWithFocus)
{
    GUIWindowList list;
    Declare(list, 1, Rectf(0, 0, 100, 100));
    Declare(list, 2, Rectf(50, 50, 100, 100));
    list.SortIfNeeded();
    ASSERT_EQ(list.GetWindows().front()->id, 1) << "declaration order first";
    EXPECT_EQ(list.FindUnderMouse(Vector2f(60, 60))->id, 1) << "the overlap belongs to the front window";
    // Window 2 spans 50 to 150 and window 1 ends at 100, so (140, 140) can hit only the window
    // behind.
    GUIWindowRecord* behind = list.FindUnderMouse(Vector2f(140, 140));
    ASSERT_NE(behind, nullptr);
    list.Focus(behind);
    EXPECT_EQ(list.GetFocusedID(), 2);
    EXPECT_EQ(list.GetWindows().front()->id, 2);
    EXPECT_EQ(list.GetWindows().front()->depth, 0);
    EXPECT_EQ(list.FindUnderMouse(Vector2f(60, 60))->id, 2);
    list.Focus(list.FindUnderMouse(Vector2f(400, 400)));
    EXPECT_EQ(list.GetFocusedID(), -1) << "a click on no window drops the focus";
}

TEST(GUIWindowList, DraggedOrMovedRectangleIsKeptByTheNextDeclarationOnce)
{
    GUIWindowList list;
    Matrix4x4f shifted;
    shifted.SetTranslate(Vector3f(100.0f, 0.0f, 0.0f));
    list.Declare(7, Rectf(10, 10, 80, 40), shifted, false, false);
    list.current = list.Find(7);
    // The window is drawn at (110, 10) on screen; press at (115, 12), drag to (135, 52).
    ASSERT_TRUE(list.BeginDrag(Rectf(0, 0, 1000, 20), Vector2f(15, 12), Vector2f(115, 12)));
    // The mouse moves by (20, 40) from the press at (115, 12), which takes the rectangle from (10,
    // 10) to (30, 50).
    list.Drag(Vector2f(135, 52));
    list.current = nullptr;
    ExpectWindowRect(list.Find(7)->rect, 30, 50, 80, 40);
    // The first declaration returns the dragged rectangle and uses it up; the second gets its own
    // argument back.
    ExpectWindowRect(list.Declare(7, Rectf(10, 10, 80, 40), shifted, false, false), 30, 50, 80, 40);
    ExpectWindowRect(list.Declare(7, Rectf(10, 10, 80, 40), shifted, false, false), 10, 10, 80, 40);

    list.MoveWindow(7, Rectf(1, 2, 3, 4));
    ExpectWindowRect(Declare(list, 7, Rectf(10, 10, 80, 40)), 1, 2, 3, 4);
    list.MoveWindow(7, Rectf(1, 2, 3, 4));
    EXPECT_FALSE(list.Find(7)->moved) << "an unchanged rectangle is no move";
}

TEST(GUIWindowList, ModalWindowTakesTheMouseAndOnlyOneIsModal)
{
    GUIWindowList list;
    Declare(list, 1, Rectf(0, 0, 100, 100));
    Declare(list, 2, Rectf(200, 0, 100, 100), true);
    ASSERT_NE(list.GetModal(), nullptr);
    EXPECT_EQ(list.FindUnderMouse(Vector2f(250, 50)), list.GetModal());
    LogCapture log;
    // With window 2 modal, a new modal window gets its own rectangle back but no record.
    ExpectWindowRect(Declare(list, 3, Rectf(5, 5, 5, 5), true), 5, 5, 5, 5);
    EXPECT_EQ(list.Find(3), nullptr);
    // Window 1 already exists as an ordinary window, so asking for it as modal logs the other
    // message and leaves window 2 modal.
    Declare(list, 1, Rectf(0, 0, 100, 100), true);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, kGUITwoModalWindowsMessage);
    EXPECT_EQ(log.Messages()[1].message, kGUIModalWindowsAtOnceMessage);
    EXPECT_EQ(list.GetModal()->id, 2);
    list.BeginLayout();
    Declare(list, 1, Rectf(0, 0, 100, 100));
    list.EndLayout();
    EXPECT_EQ(list.GetModal(), nullptr) << "an undeclared modal window goes too";
}
} // namespace GUIWindowListTest
