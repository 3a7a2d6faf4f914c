// The GUI API on the immediate-mode GUI module's own state functions: control ids, the event types
// as each display's GUI state filters them, the hot control, and the clip stack's refusal.
#include <gtest/gtest.h>
#include <string>
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GUIClip.h"
#include "VexelEngine/GUIUtility.h"

namespace
{
// Drives the managed GUI calls and checks them against the native state of a display, which the
// tests also write directly. An event's displayIndex picks the GUIDisplayState that counts, and
// Display returns a reference, so a write to it reaches the state the calls read. Tests that start
// a GUI call or a clip make their event current first.
class GUIModuleApi : public GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetGUIManagerPtr(), nullptr);
    }
    static GUIDisplayState& Display(int32_t display) { return *GetGUIDisplayState(display); }
    // The event is Event.current and its display's current event.
    void MakeModuleCurrent(VexelEngine_Event_t* event)
    {
        // The managed static and the display's state each hold the current event. Setting just one
        // would leave the two sides looking at different events.
        EventStatics()->s_Current = event;
        SetGUICurrentEvent(Display(Native(event).displayIndex), &Native(event));
    }
    int32_t Type(VexelEngine_Event_t* event)
    {
        return Call<int32_t>(Member("VexelEngine.Event", "get_type", {}), event);
    }
    int32_t RawType(VexelEngine_Event_t* event)
    {
        return Call<int32_t>(Member("VexelEngine.Event", "get_rawType", {}), event);
    }
    static void SetMouseInsideClip(int32_t display, bool inside)
    {
        Display(display).clip.mouseInsideClip = inside ? -1 : 0;
    }
};

TEST_F(GUIModuleApi, ControlIDsComeFromTheCounterOutsideACallAndAreMinusOneInTheUsedEvent)
{
    const QorvMethod* getID =
        Member("VexelEngine.GUIUtility", "GetControlID", {"System.Int32", "VexelEngine.FocusType"});
    // The counter's starting value is not assumed, only that the same hint asked twice gives two
    // ids one apart.
    const int32_t first = Call<int32_t>(getID, 5, 0);
    EXPECT_EQ(Call<int32_t>(getID, 5, 0), first + 1);

    VexelEngine_Event_t* layout = EventOf(kInputEventLayout);
    MakeModuleCurrent(layout);
    GUIIDList list;
    GUIDisplayState& state = Display(0);
    StartGUICall(state, &list);
    const int32_t a = Call<int32_t>(getID, 1, 0);
    const int32_t b = Call<int32_t>(getID, 2, 0);
    EndGUICall(state);
    // Starting again on the same list replays it from the front, so hints 1 and 2 get a and b back
    // instead of new ids.
    StartGUICall(state, &list);
    EXPECT_EQ(Call<int32_t>(getID, 1, 0), a);
    EXPECT_EQ(Call<int32_t>(getID, 2, 0), b);
    EndGUICall(state);

    // The display already points at this native event, so changing its type is enough and it need
    // not be made current again.
    Native(layout).type = kInputEventUsed;
    StartGUICall(state, &list);
    EXPECT_EQ(Call<int32_t>(getID, 1, 0), -1);
    EXPECT_EQ(VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(1, 1, Rectf(),
                                                                                               nullptr),
              -1);
    EndGUICall(state);
}

TEST_F(GUIModuleApi, TheTypeIsFilteredByTheGUIStateOfTheEventsDisplay)
{
    // The last argument puts the event on display 2, so the flags of Display(2) decide its type.
    VexelEngine_Event_t* press = EventOf(kInputEventMouseDown, Vector2f(0.0f, 0.0f), 0, 0, 2);
    SetMouseInsideClip(2, false);
    EXPECT_EQ(Type(press), kInputEventIgnore);
    EXPECT_EQ(RawType(press), kInputEventMouseDown);
    // Another display's clip does not count.
    SetMouseInsideClip(2, true);
    SetMouseInsideClip(0, false);
    EXPECT_EQ(Type(press), kInputEventMouseDown);
    // A disabled GUI keeps repaint and sees a key press as ignored.
    Display(2).enabled = false;
    EXPECT_EQ(Type(EventOf(kInputEventRepaint, Vector2f(0.0f, 0.0f), 0, 0, 2)), kInputEventRepaint);
    // Display 2 still has the mouse inside its clip, so the disabled GUI alone turns this event
    // into Ignore.
    EXPECT_EQ(Type(EventOf(kInputEventKeyDown, Vector2f(0.0f, 0.0f), 0, 0, 2)), kInputEventIgnore);
}

TEST_F(GUIModuleApi, WhileAControlIsHotOnlyItSeesDragsOutsideTheClip)
{
    VexelEngine_Event_t* drag = EventOf(kInputEventMouseDrag);
    SetMouseInsideClip(0, false);
    // The hot control lives in the shared state, not in a display's. With 5 hot, id 5 still gets
    // the drag and id 6 gets Ignore.
    GetGUISharedState().hotControl = 5;
    const QorvMethod* forControl = Member("VexelEngine.Event", "GetTypeForControl", {"System.Int32"});
    EXPECT_EQ(Call<int32_t>(forControl, drag, 5), kInputEventMouseDrag);
    EXPECT_EQ(Call<int32_t>(forControl, drag, 6), kInputEventIgnore);
}

TEST_F(GUIModuleApi, PoppingTheRootClipIsLoggedAndChangesNothing)
{
    MakeModuleCurrent(EventOf(kInputEventMouseDown));
    GUIDisplayState& state = Display(0);
    StartGUIClip(state.clip, *state.currentEvent, 1.0f);
    VexelEngine_GUIClip_Push(Rectf(0, 0, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false, nullptr);
    EXPECT_EQ(state.clip.stack.size(), 2u);
    Call<void>(Member("VexelEngine.GUIClip", "Pop", {}));
    // The capture starts after the first, valid pop, so the one error counted belongs to the
    // second pop.
    LogCapture log;
    Call<void>(Member("VexelEngine.GUIClip", "Pop", {}));
    EXPECT_EQ(state.clip.stack.size(), 1u) << "the root stays";
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_NE(log.Messages().back().message.find("Invalid GUIClip stack popping"), std::string::npos);
    // The root cannot be popped, so the stack is emptied by clearing the clip.
    ClearGUIClip(state.clip);
}
} // namespace
