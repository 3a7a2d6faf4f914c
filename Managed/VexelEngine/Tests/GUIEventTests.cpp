// VexelEngine.Event over the native GUI event: fresh events, Use, the filtered types, equality and
// hash, the master event shared by every display, and the checks on the addresses and pointers
// that scripts hand the engine.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "Runtime/Cil/Bindings/EventBindingsTesting.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

// The native body, as the collector's finalizer thread reaches it through Event's finalizer.
extern "C" void VexelEngine_Event_Cleanup(QorvObject* self);

namespace
{
using qorv::test::Utf8;

// The finalizer thread's Cleanup of one event, started from inside Internal_SetNativeEvent.
struct RacingCleanup
{
    // Start takes no arguments, so what it works with lives in statics. The test must set event
    // before it installs the hook, because the new thread reads it at once.
    static inline QorvObject* event = nullptr;
    // Reset by the test before each use, since a static keeps the value of an earlier run and the
    // wait in Start would then end too early.
    static inline std::atomic<bool> started{false};
    // Must be joined before Start runs again or the program ends: assigning to or destroying a
    // joinable std::thread calls std::terminate.
    static inline std::thread thread;
    static void Start()
    {
        thread = std::thread(
            []
            {
                // Set before Cleanup, not after: Cleanup is expected to block until the call that
                // runs this hook is done, so a flag set afterwards would leave Start spinning
                // forever.
                started = true;
                VexelEngine_Event_Cleanup(event);
            });
        // Without this wait the sleep below could pass before the new thread has run at all, and
        // the test would exercise no race.
        while (!started)
            std::this_thread::yield();
        // Time for an unguarded Cleanup to free the event before it is made current.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

class EventApi : public GUITest
{
protected:
    static bool Equal(VexelEngine_Event_t* a, VexelEngine_Event_t* b)
    {
        // Equals takes a plain object, so b goes in as its base part. A null b is passed on as
        // null instead of forming a member address from it.
        return VexelEngine_Event_Equals(a, b != nullptr ? &b->object : nullptr, nullptr);
    }
    // Reads the stored type; Type below goes through get_type, the filtered view of the same
    // event.
    int32_t RawType(VexelEngine_Event_t* event)
    {
        return Call<int32_t>(Member("VexelEngine.Event", "get_rawType", {}), event);
    }
    int32_t Type(VexelEngine_Event_t* event)
    {
        return Call<int32_t>(Member("VexelEngine.Event", "get_type", {}), event);
    }
    // Takes the address as a plain integer, so that a test can also hand over numbers that belong
    // to no event.
    void SetNativeEvent(intptr_t pointer)
    {
        Call<void>(Member("VexelEngine.Event", "Internal_SetNativeEvent", {"System.IntPtr"}), pointer);
    }
    void MakeMasterEventCurrent(int32_t display)
    {
        Call<void>(Member("VexelEngine.Event", "Internal_MakeMasterEventCurrent", {"System.Int32"}), display);
    }
    VexelEngine_Event_t* Current()
    {
        return Call<VexelEngine_Event_t*>(Member("VexelEngine.Event", "get_current", {}));
    }
};

TEST_F(EventApi, AFreshEventIsIgnoredWithoutCommandNameOnItsDisplay)
{
    // The argument is the display the event belongs to, read back below from the native event.
    VexelEngine_Event_t* event = NewEvent(3);
    EXPECT_EQ(RawType(event), kInputEventIgnore);
    EXPECT_EQ(Native(event).displayIndex, 3);
    EXPECT_EQ(Utf8(Call<QorvString*>(Member("VexelEngine.Event", "get_commandName", {}), event)), "");
    // Written straight into the native event, which shows that the getter reads native data at
    // each call and keeps no managed copy.
    Native(event).SetCommandName("Copy");
    EXPECT_EQ(Utf8(Call<QorvString*>(Member("VexelEngine.Event", "get_commandName", {}), event)), "Copy");
}

TEST_F(EventApi, UseMarksTheEventUsedAndAnEnabledStateShowsItAsUsed)
{
    VexelEngine_Event_t* event = EventOf(kInputEventMouseDown);
    Call<void>(Member("VexelEngine.Event", "Use", {}), event);
    EXPECT_EQ(RawType(event), kInputEventUsed);
    EXPECT_EQ(Type(event), kInputEventUsed);
}

TEST_F(EventApi, UseOnRepaintOrLayoutWarnsOnceAndStillMarksTheEventUsed)
{
    // The event is made before the log capture starts, and each round has its own capture, so the
    // count of 1 belongs to this one Use call.
    for (int32_t type : {kInputEventRepaint, kInputEventLayout})
    {
        VexelEngine_Event_t* event = EventOf(type);
        LogCapture log;
        Call<void>(Member("VexelEngine.Event", "Use", {}), event);
        EXPECT_EQ(log.Count(kLogTypeWarning), 1u) << type;
        EXPECT_EQ(RawType(event), kInputEventUsed);
    }
    // The counter-case: Use on an ordinary press must log no warning.
    VexelEngine_Event_t* press = EventOf(kInputEventMouseDown);
    LogCapture log;
    Call<void>(Member("VexelEngine.Event", "Use", {}), press);
    EXPECT_EQ(log.Count(kLogTypeWarning), 0u);
}

TEST_F(EventApi, EqualityFollowsTypeModifiersKeyCodeAndPosition)
{
    // Both events of a case share the type; position, modifiers and key can differ between a and
    // b.
    struct Case
    {
        const char* what;
        int32_t type;
        Vector2f a, b;
        int32_t modifiersA, modifiersB;
        uint16_t keyA, keyB;
        bool equal;
    };
    // 10.000001f is the next float above 10, so the first pair is equal only through a tolerance.
    // Modifiers 1 and 33 differ just in bit 32, which equality ignores, while 1 and 3 differ in a
    // bit that counts. Two Layout or two Repaint events are unequal even when all their fields
    // match.
    const Case cases[] = {
        {"presses 1e-6 apart", kInputEventMouseDown, {10.0f, 20.0f}, {10.000001f, 20.0f}, 0, 0, 0, 0, true},
        {"presses 1 apart", kInputEventMouseDown, {10.0f, 20.0f}, {11.0f, 20.0f}, 0, 0, 0, 0, false},
        {"keys differing in bit 32", kInputEventKeyDown, {}, {}, 1, 1 | 32, 97, 97, true},
        {"keys differing in bit 1", kInputEventKeyDown, {}, {}, 1, 3, 97, 97, false},
        {"keys with other codes", kInputEventKeyDown, {}, {}, 0, 0, 97, 98, false},
        {"layouts", kInputEventLayout, {}, {}, 0, 0, 0, 0, false},
        {"repaints", kInputEventRepaint, {}, {}, 0, 0, 0, 0, false},
    };
    // Compared inside a GUI call, where the mouse is inside the root clip.
    GUI().BeginPass(0);
    for (const Case& c : cases)
    {
        VexelEngine_Event_t* a = EventOf(c.type, c.a, c.modifiersA, c.keyA);
        VexelEngine_Event_t* b = EventOf(c.type, c.b, c.modifiersB, c.keyB);
        EXPECT_EQ(Equal(a, b), c.equal) << c.what;
        // Asked both ways round, since equality has to be symmetric.
        EXPECT_EQ(Equal(b, a), c.equal) << c.what;
    }
    GUI().EndPass();
    VexelEngine_Event_t* press = EventOf(kInputEventMouseDown);
    EXPECT_FALSE(Equal(press, EventOf(kInputEventMouseUp)));
    EXPECT_FALSE(Equal(press, nullptr));
    // The same object equals itself here after the pass has ended, while a null or an event of
    // another type does not.
    EXPECT_TRUE(Equal(press, press));
    // An object of another class gives false; it must not be read as an event or raise a cast
    // error.
    EXPECT_FALSE(VexelEngine_Event_Equals(press, &NewStyle()->object, nullptr));
}

TEST_F(EventApi, TheHashTakesTheKeyCodeTimes37AndTheModifiersWithBit32)
{
    VexelEngine_Event_t* plain = EventOf(kInputEventKeyDown, {}, 1, 97);
    VexelEngine_Event_t* withBit = EventOf(kInputEventKeyDown, {}, 1 | 32, 97);
    // 97 * 37 is 3589, whose lowest bit is already set, so modifier 1 leaves it at 3589. With 33
    // the bit 32 is added and the hash is 3621.
    EXPECT_EQ(VexelEngine_Event_GetHashCode(plain, nullptr), (97 * 37) | 1);
    EXPECT_EQ(VexelEngine_Event_GetHashCode(withBit, nullptr), (97 * 37) | 33);
    // Without a key code or position the expected value starts from 37. Bit 4 is already set in
    // 37, so the result stays 37.
    EXPECT_EQ(VexelEngine_Event_GetHashCode(EventOf(kInputEventLayout, {}, 4), nullptr), 37 | 4);
}

TEST_F(EventApi, TheTextNamesTheTypeAndItsFields)
{
    EXPECT_EQ(Utf8(VexelEngine_Event_ToString(EventOf(kInputEventLayout), nullptr)), "Layout");
    // Only fragments are checked for the key event, so the wording around them may change; the
    // Layout text above must match exactly.
    const std::string key = Utf8(VexelEngine_Event_ToString(EventOf(kInputEventKeyDown, {}, 2, 97), nullptr));
    EXPECT_NE(key.find("KeyDown"), std::string::npos);
    EXPECT_NE(key.find("97"), std::string::npos);
    VexelEngine_Event_t* command = EventOf(kInputEventExecuteCommand);
    Native(command).SetCommandName("Paste");
    EXPECT_NE(Utf8(VexelEngine_Event_ToString(command, nullptr)).find("Paste"), std::string::npos);
}

TEST_F(EventApi, OneMasterEventServesEveryDisplay)
{
    // Nothing is current for scripts until the first master event is made current.
    EXPECT_EQ(Current(), nullptr);
    MakeMasterEventCurrent(1);
    VexelEngine_Event_t* master = Current();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(Native(master).displayIndex, 1);
    EXPECT_EQ(GUI().GetGUIState(1)->currentEvent, &Native(master));
    // Moving to another display rewrites displayIndex on the same object. A reference a script
    // kept from display 1 therefore reads 0 afterwards.
    MakeMasterEventCurrent(0);
    EXPECT_EQ(Current(), master);
    EXPECT_EQ(Native(master).displayIndex, 0);
    EXPECT_EQ(GUI().GetGUIState(0)->currentEvent, &Native(master));
}

TEST_F(EventApi, SettingTheSameNativeEventTwiceFreesNothing)
{
    VexelEngine_Event_t* event = NewEvent(0);
    SetNativeEvent(event->m_Ptr);
    EXPECT_EQ(GUI().freedEvents, 1); // the state's own first event
    // The second call finds the event already current. Treating it as a replacement and freeing
    // the old one would destroy the event being set.
    SetNativeEvent(event->m_Ptr);
    EXPECT_EQ(GUI().freedEvents, 1);
    EXPECT_EQ(GUI().GetGUIState(0)->currentEvent, &Native(event));
    // The managed object still owns its native event, so the state must not free it when another
    // event takes its place.
    EXPECT_FALSE(GUI().GetGUIState(0)->ownsCurrentEvent);
}

TEST_F(EventApi, OnlyEventsTheEngineMadeCanBecomeCurrent)
{
    InputEvent outside(0);
    VexelEngine_Event_t* freed = NewEvent(0);
    // Copied before Cleanup, which sets m_Ptr to zero.
    const intptr_t freedAddress = freed->m_Ptr;
    Call<void>(Member("VexelEngine.Event", "Cleanup", {}), freed);
    // Null, a real event on the stack that the engine did not make, an event already freed, and a
    // number that is no object at all. The last two cannot be read, so the check has to decide
    // from the address alone.
    for (intptr_t address :
         {intptr_t(0), reinterpret_cast<intptr_t>(&outside), freedAddress, intptr_t(0x1234)})
    {
        EXPECT_NE(RaisedBy([&] { SetNativeEvent(address); }).find("System.ArgumentException"),
                  std::string::npos)
            << address;
        // A refused call changes nothing: the state keeps its own first event and still owns it.
        EXPECT_TRUE(GUI().GetGUIState(0)->ownsCurrentEvent);
    }
    EXPECT_EQ(GUI().freedEvents, 0);
}

TEST_F(EventApi, ACleanupOnTheFinalizerThreadWaitsUntilTheEventIsCurrentAndThenTakesItOut)
{
    VexelEngine_Event_t* event = NewEvent(0);
    RacingCleanup::event = &event->object;
    RacingCleanup::started = false;
    // Installed only after event and started are set, and removed before the join, so that no
    // later call starts a second thread over this one.
    SetNativeEventTestHook(&RacingCleanup::Start);
    SetNativeEvent(event->m_Ptr);
    SetNativeEventTestHook(nullptr);
    // Joined before the checks, so that what Cleanup wrote on the other thread is complete and
    // visible here.
    RacingCleanup::thread.join();
    EXPECT_EQ(event->m_Ptr, 0);
    // Made current first, then forgotten by the Cleanup that waited: the state keeps no freed event.
    EXPECT_EQ(GUI().GetGUIState(0)->currentEvent, nullptr);
    // The one counted is the state's own first event, replaced by SetNativeEvent. Events freed
    // through Cleanup are not in this count, as the test above shows with its 0.
    EXPECT_EQ(GUI().freedEvents, 1);
}

TEST_F(EventApi, CleanupOfAZeroPointerDoesNothingAndDataAccessRaises)
{
    VexelEngine_Event_t* event = NewEvent(0);
    const QorvMethod* cleanup = Member("VexelEngine.Event", "Cleanup", {});
    Call<void>(cleanup, event);
    EXPECT_EQ(event->m_Ptr, 0);
    // RaisedBy gives the text of the raised exception, or an empty string when nothing was raised.
    // A repeated Cleanup must be harmless because the finalizer calls it as well.
    EXPECT_EQ(RaisedBy([&] { Call<void>(cleanup, event); }), "");
    // With m_Ptr at zero there is no native event to read, so access ends in a managed exception
    // instead of a native crash.
    EXPECT_EQ(RaisedBy([&] { RawType(event); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { Call<void>(Member("VexelEngine.Event", "Use", {}), event); }),
              "System.NullReferenceException: GetRef");
}

TEST_F(EventApi, ACleanedUpEventThatWasCurrentIsForgottenByItsState)
{
    VexelEngine_Event_t* event = NewEvent(0);
    SetNativeEvent(event->m_Ptr);
    Call<void>(Member("VexelEngine.Event", "Cleanup", {}), event);
    // If the state kept the pointer, the next read of the current event would touch freed memory.
    // Here Cleanup runs on the same thread, without the race above.
    EXPECT_EQ(GUI().GetGUIState(0)->currentEvent, nullptr);
}

TEST_F(EventApi, PositionDeltaAndTheKindQueriesReadTheNativeEvent)
{
    VexelEngine_Event_t* drag = EventOf(kInputEventMouseDrag, Vector2f(3.0f, 4.0f));
    // EventOf is given only the type and position, so the delta is set on the native event.
    Native(drag).delta = Vector2f(-1.0f, 2.0f);
    const Vector2f position = VexelEngine_Event_get_mousePosition(drag, nullptr);
    const Vector2f delta = VexelEngine_Event_get_delta(drag, nullptr);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);
    EXPECT_EQ(delta.x, -1.0f);
    EXPECT_EQ(delta.y, 2.0f);
    EXPECT_TRUE(VexelEngine_Event_get_isMouse(drag, nullptr));
    EXPECT_FALSE(VexelEngine_Event_get_isKey(drag, nullptr));
    // A key release counts as a key event too, not only a press.
    EXPECT_TRUE(VexelEngine_Event_get_isKey(EventOf(kInputEventKeyUp), nullptr));
}
} // namespace
