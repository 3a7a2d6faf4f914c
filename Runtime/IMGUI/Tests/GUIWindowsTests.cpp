// GUI windows through the dispatcher: declarations from OnGUI, the run of window functions by
// event, focus and order, removal of undeclared windows, drags, modality and the release of the
// script objects at the end of every event. The script side is a stand-in whose window functions
// are native and whose "objects" are tokens.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Input/GUIStyle.h"
#include "TestSupport/LogCapture.h"

namespace GUIWindowsTest
{
using WindowFunction = std::function<void(GUIDisplayState&, int32_t id)>;

// Tokens stand for the script's objects: a handle is the token's index, the function a token
// stands for runs when the window runs.
struct TokenSide
{
    // Released slots are set to null and not erased, so the indices given out as handles stay
    // valid and a test can check that everything was let go.
    std::vector<QorvObject*> held;
    std::map<QorvObject*, WindowFunction> functions;
    int32_t released = 0;
    // One "<id>:<event type>" entry for each window run, in the order of the runs.
    std::vector<std::string> runs;
};

// The callbacks below are plain functions with no context argument, so the fixture publishes its
// TokenSide through this pointer. It must be set before any of them runs.
TokenSide*& Side()
{
    static TokenSide* side = nullptr;
    return side;
}

// Null takes no slot and yields the no-handle value. Holding the same token twice gives two
// separate handles, the first one handed out being 0.
int32_t HoldToken(QorvObject* object)
{
    if (object == nullptr)
        return kGUIWindowNoHandle;
    Side()->held.push_back(object);
    return int32_t(Side()->held.size()) - 1;
}

void ReleaseToken(int32_t handle)
{
    if (handle == kGUIWindowNoHandle)
        return;
    Side()->held[size_t(handle)] = nullptr;
    ++Side()->released;
}

QorvObject* TokenTarget(int32_t handle)
{
    return handle == kGUIWindowNoHandle ? nullptr : Side()->held[size_t(handle)];
}

void RunToken(GUIDisplayState& state, const GUIWindowRecord& window)
{
    QorvObject* function = TokenTarget(window.functionHandle);
    // Recorded before the lookup, so a window with an empty function still shows up in the runs.
    Side()->runs.push_back(std::to_string(window.id) + ":" + std::to_string(state.currentEvent->type));
    auto found = Side()->functions.find(function);
    if (found != Side()->functions.end() && found->second)
    {
        // The copy keeps the callable alive even if the function replaces its own map entry while
        // it runs.
        const WindowFunction run = found->second;
        run(state, window.id);
    }
}

const GUIWindowScriptSide kTokenSide{&HoldToken, &ReleaseToken, &TokenTarget, &RunToken};

// Only the address matters; nothing reads a token as an object. The number must be 0 to 15, and 15
// is taken by the style object, so window ids stay below it.
QorvObject* Token(int32_t n)
{
    static char tokens[16];
    return reinterpret_cast<QorvObject*>(&tokens[n]);
}

// Fixture with one behaviour whose OnGUI declares whatever m_Declared holds at that moment. Tests
// change the windows by editing m_Declared between events, and the change takes effect at the next
// event.
class GUIWindowsTest : public GUITest::GUITestBase
{
protected:
    void SetUp() override
    {
        // The base class starts the engine, which AddBehaviour below needs.
        GUITest::GUITestBase::SetUp();
        Side() = &m_Side;
        SetGUIWindowScriptSide(&kTokenSide);
        m_Main = AddBehaviour("main");
        m_Main->onGUI = [this](GUIDisplayState& state)
        {
            for (const Declared& d : m_Declared)
                Declare(state, d);
        };
    }
    void TearDown() override
    {
        // The engine stops while the token table and Side() are still in place, so a release
        // during shutdown can still reach them.
        GUITest::GUITestBase::TearDown();
        SetGUIWindowScriptSide(nullptr);
        Side() = nullptr;
    }

    struct Declared
    {
        int32_t id;
        Rectf rect;
        bool modal;
    };
    void Declare(GUIDisplayState& state, const Declared& d)
    {
        GUIWindowDeclaration declaration;
        declaration.id = d.id;
        declaration.clientRect = d.rect;
        declaration.function = Token(d.id);
        declaration.style = &m_Style;
        declaration.styleObject = Token(15);
        declaration.isModal = d.modal;
        // Overwritten by each call, so a test reads the rectangle returned by the latest
        // declaration of that id.
        m_Returned[d.id] = Windows().DoWindow(state, declaration);
    }
    // Takes effect at the next event. The order of the calls is the declaration order, and so the
    // first front-to-back order.
    void Window(int32_t id, Rectf rect, bool modal = false, WindowFunction function = nullptr)
    {
        m_Declared.push_back(Declared{id, rect, modal});
        m_Side.functions[Token(id)] = std::move(function);
    }
    static GUIWindows& Windows() { return GetIMGUIModulePtr()->GetWindows(); }
    // The list is dereferenced unchecked; the tests call this only after a first event has been
    // sent.
    static GUIWindowList& List() { return *Windows().GetList(0); }
    // Returns the event as the dispatcher left it, so a caller can see a type changed to ignore.
    InputEvent Send(int32_t type, Vector2f mouse = Vector2f(0.0f, 0.0f))
    {
        InputEvent event = Event(type, mouse);
        Manager().DoGUIEvent(event, type != kInputEventRepaint);
        return event;
    }
    // The swap empties the record, so a call whose result is dropped serves to discard the runs so
    // far.
    std::vector<std::string> TakeRuns()
    {
        std::vector<std::string> out;
        out.swap(m_Side.runs);
        return out;
    }

    TokenSide m_Side;
    GUIStyle m_Style;
    GUITest::NativeGUIBehaviour* m_Main = nullptr;
    std::vector<Declared> m_Declared;
    std::map<int32_t, Rectf> m_Returned;
};

using Strings = std::vector<std::string>;

TEST_F(GUIWindowsTest, WindowFunctionsRunInLayoutAndTheOwnerTakesTheInput)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(2, Rectf(200, 0, 100, 100));
    // (250, 50) lies in window 2 only, which spans 200 to 300. In the expected runs, 8 is the
    // layout event and 0 the mouse down.
    Send(kInputEventMouseDown, Vector2f(250, 50));
    EXPECT_EQ(TakeRuns(), (Strings{"1:8", "2:8", "2:0"})) << "layout runs all, the press goes to window 2";
    EXPECT_EQ(List().GetFocusedID(), 2);
    EXPECT_EQ(List().GetWindows().front()->id, 2) << "the clicked window comes to the front";
    for (QorvObject* held : m_Side.held)
        EXPECT_EQ(held, nullptr) << "the script objects go at the end of the event";
}

TEST_F(GUIWindowsTest, DeclaringInsideAWindowFunctionLogsAndGivesAZeroRectangle)
{
    // Starts at ones so that the zeros checked below can only come from the refused DoWindow call.
    Rectf inner(1, 1, 1, 1);
    Window(1, Rectf(0, 0, 100, 100), false,
           [&](GUIDisplayState& state, int32_t)
           {
               GUIWindowDeclaration nested;
               nested.id = 9;
               nested.clientRect = Rectf(5, 5, 10, 10);
               nested.function = Token(9);
               inner = Windows().DoWindow(state, nested);
           });
    LogCapture log;
    // No window has the focus, so the key itself reaches none; it is the layout before it that
    // runs window 1's function and the nested declaration.
    Send(kInputEventKeyDown);
    EXPECT_EQ(inner.x, 0.0f);
    EXPECT_EQ(inner.width, 0.0f);
    EXPECT_EQ(List().Find(9), nullptr);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].message, kGUIWindowInWindowMessage);
}

TEST_F(GUIWindowsTest, WindowNotDeclaredAgainDisappearsAndDropsTheFocus)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(2, Rectf(200, 0, 100, 100));
    Send(kInputEventMouseDown, Vector2f(250, 50));
    ASSERT_EQ(List().GetFocusedID(), 2);
    // Only the declaration goes here. The record and its focus last until the layout of the next
    // event.
    m_Declared.pop_back();
    TakeRuns();
    Send(kInputEventKeyDown);
    EXPECT_EQ(List().Find(2), nullptr);
    EXPECT_NE(List().Find(1), nullptr);
    EXPECT_EQ(List().GetFocusedID(), -1);
    EXPECT_EQ(TakeRuns(), (Strings{"1:8"})) << "a key with no focused window reaches no window";
}

TEST_F(GUIWindowsTest, ClickingAWindowBehindBringsItToTheFrontWithTheFocus)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(2, Rectf(50, 50, 100, 100));
    // (10, 10) is outside window 2, which begins at 50, so window 1 gets the focus and stays in
    // front.
    Send(kInputEventMouseDown, Vector2f(10, 10));
    ASSERT_EQ(List().GetWindows().front()->id, 1);
    TakeRuns();
    Send(kInputEventMouseDown, Vector2f(140, 140));
    // The layout still runs window 1 first because the order changes only with the press that
    // follows it. The next press finds window 2 leading the layout runs.
    EXPECT_EQ(TakeRuns(), (Strings{"1:8", "2:8", "2:0"}));
    EXPECT_EQ(List().GetFocusedID(), 2);
    EXPECT_EQ(List().GetWindows().front()->id, 2);
    EXPECT_EQ(List().GetWindows().front()->depth, 0);
    TakeRuns();
    Send(kInputEventMouseDown, Vector2f(60, 60));
    EXPECT_EQ(TakeRuns(), (Strings{"2:8", "1:8", "2:0"})) << "the overlap now belongs to window 2";
}

TEST_F(GUIWindowsTest, DraggedRectangleIsKeptByTheNextDeclarationOnce)
{
    Window(1, Rectf(10, 10, 80, 40), false,
           [](GUIDisplayState& state, int32_t) { Windows().DragWindow(state, Rectf(0, 0, 1000, 20)); });
    // The press is at (5, 2) within the window, inside the 20 high drag area. The drag to (35, 52)
    // adds (20, 40) and puts the window at (30, 50).
    Send(kInputEventMouseDown, Vector2f(15, 12));
    EXPECT_NE(GetGUISharedState().hotControl, 0) << "the press inside the drag area takes the mouse";
    InputEvent drag = Event(kInputEventMouseDrag, Vector2f(35, 52));
    Manager().DoGUIEvent(drag, true);
    EXPECT_EQ(drag.type, kInputEventUsed);
    Rectf rect;
    ASSERT_TRUE(Windows().GetWindowRect(*GetGUIDisplayState(0), 1, rect));
    EXPECT_FLOAT_EQ(rect.x, 30.0f);
    EXPECT_FLOAT_EQ(rect.y, 50.0f);
    // The next declaration (the mouse up's layout) gets the dragged rectangle, the one after it
    // the script's again.
    InputEvent up = Event(kInputEventMouseUp, Vector2f(35, 52));
    Manager().DoGUIEvent(up, true);
    EXPECT_EQ(GetGUISharedState().hotControl, 0);
    EXPECT_FLOAT_EQ(m_Returned[1].x, 30.0f);
    // A further event brings a new declaration, and the dragged rectangle has been used up by
    // then.
    Send(kInputEventKeyDown);
    EXPECT_FLOAT_EQ(m_Returned[1].x, 10.0f);
}

TEST_F(GUIWindowsTest, ModalWindowTakesAMouseDownElsewhereAndBehavioursSeeIgnore)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(5, Rectf(300, 300, 50, 50), true);
    // Without this event the list would hold no modal window when the press arrives.
    Send(kInputEventKeyDown); // the modal window exists from here on
    TakeCalls();
    TakeRuns();
    // The point lies in window 1, which would take the press if window 5 were not modal.
    const InputEvent down = Send(kInputEventMouseDown, Vector2f(10, 10));
    const Strings runs = TakeRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back(), "5:0") << "the press reaches the modal window";
    EXPECT_EQ(TakeCalls(), (Strings{"main:8", "main:11"})) << "behaviours read it as ignore";
    EXPECT_EQ(down.type, kInputEventIgnore);
    EXPECT_EQ(List().GetFocusedID(), 5);
}

TEST_F(GUIWindowsTest, SecondModalWindowIsRefusedWithItsClientRectangle)
{
    Window(5, Rectf(300, 300, 50, 50), true);
    Window(6, Rectf(10, 10, 50, 50), true);
    LogCapture log;
    // Window 5 is declared first and becomes the modal one, so window 6 is refused and gets its
    // own rectangle back.
    Send(kInputEventKeyDown);
    EXPECT_EQ(List().Find(6), nullptr);
    EXPECT_FLOAT_EQ(m_Returned[6].x, 10.0f);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0].message, kGUITwoModalWindowsMessage);
}

TEST_F(GUIWindowsTest, WindowWhoseObjectsWereReleasedDoesNotRun)
{
    Window(1, Rectf(0, 0, 100, 100));
    Send(kInputEventMouseDown, Vector2f(10, 10));
    ASSERT_EQ(List().GetFocusedID(), 1);
    // A key reaching the windows without a declaration since the last event goes nowhere.
    GUIDisplayState& state = *GetGUIDisplayState(0);
    *state.currentEvent = Event(kInputEventKeyDown);
    TakeRuns();
    // Calling the dispatcher directly skips the layout, so nothing gives the focused window new
    // handles. The record stays, but with no function to run.
    Windows().DispatchEvent(state, false);
    EXPECT_TRUE(TakeRuns().empty());
    ASSERT_NE(List().Find(1), nullptr);
    EXPECT_EQ(List().Find(1)->functionHandle, kGUIWindowNoHandle);
}

TEST_F(GUIWindowsTest, RepaintDrawsWindowsBackToFrontAndGatesHoverByTheWindowUnderTheMouse)
{
    Window(1, Rectf(0, 0, 100, 100));
    Window(2, Rectf(50, 50, 100, 100));
    Send(kInputEventMouseDown, Vector2f(10, 10)); // window 1 in front
    std::vector<bool> hover;
    // RunToken looks the function up on each run, so the replacement works without a new Window
    // call. Both windows append to the same vector, which therefore follows the drawing order.
    m_Side.functions[Token(1)] = [&](GUIDisplayState& state, int32_t)
    {
        if (state.currentEvent->type == kInputEventRepaint)
            hover.push_back(GetGUIHoverAllowed());
    };
    m_Side.functions[Token(2)] = m_Side.functions[Token(1)];
    TakeRuns();
    Send(kInputEventRepaint, Vector2f(140, 140));
    const Strings runs = TakeRuns();
    // Only the last two runs are compared, so earlier runs in the same event do not matter.
    ASSERT_GE(runs.size(), 2u) << testing::PrintToString(runs);
    EXPECT_EQ(runs[runs.size() - 2], "2:7") << "back first " << testing::PrintToString(runs);
    EXPECT_EQ(runs.back(), "1:7") << testing::PrintToString(runs);
    // Window 2 is drawn first and contains (140, 140), which gives true; window 1 ends at 100 and
    // gives false. Afterwards the flag must be back to true.
    EXPECT_EQ(hover, (std::vector<bool>{true, false})) << "only the window under the mouse shows hover";
    EXPECT_TRUE(GetGUIHoverAllowed());
}
TEST_F(GUIWindowsTest, WindowUndeclaredInANestedEventDuringItsFunctionStaysUntilTheNextLayout)
{
    int32_t nested = 0;
    int32_t idAfter = 0;
    Window(2, Rectf(200, 0, 100, 100));
    Window(1, Rectf(0, 0, 100, 100), false,
           [&](GUIDisplayState& state, int32_t)
           {
               // The type test comes first, so layout runs leave the counter alone. Only the first
               // mouse down goes on to send the nested event, which keeps it from recursing.
               if (state.currentEvent->type != kInputEventMouseDown || nested++ != 0)
                   return;
               // No window is declared in the nested event: its layout drops window 2, while
               // window 1, whose function runs, keeps its record and id list.
               m_Declared.clear();
               InputEvent key = Event(kInputEventKeyDown);
               Manager().DoGUIEvent(key, true);
               // A non-zero id after the nested event shows that window 1 still has a usable id
               // list.
               idAfter = GetControlID(state, 5, 2, nullptr);
               // Needs window 1 to be current again after the nested event; the loop over the
               // messages below checks that it was not treated as a call outside a window.
               Windows().DragWindow(state, Rectf(0, 0, 10, 10));
           });
    LogCapture log;
    Send(kInputEventMouseDown, Vector2f(5, 5));
    EXPECT_EQ(nested, 1);
    EXPECT_NE(idAfter, 0);
    EXPECT_NE(List().Find(1), nullptr);
    EXPECT_EQ(List().Find(2), nullptr);
    EXPECT_EQ(List().current, nullptr);
    EXPECT_NE(GetGUISharedState().hotControl, 0) << "the drag began in the surviving window";
    for (const auto& message : log.Messages())
        EXPECT_NE(message.message, std::string(kGUIDragWindowOutsideMessage));
    // m_Declared is still empty and no window function is running now, so this layout can remove
    // window 1.
    Send(kInputEventMouseUp, Vector2f(5, 5));
    EXPECT_EQ(List().Find(1), nullptr) << "the next layout drops it";
}
} // namespace GUIWindowsTest
