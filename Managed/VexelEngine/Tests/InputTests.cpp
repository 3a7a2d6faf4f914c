// VexelEngine.Input, Touch, TouchScreenKeyboard and Cursor over the input manager, the platform's
// touch table and its on-screen keyboard: the key-code and button ranges, presses of one frame,
// touches injected per frame as the headless application hands them over, and the keyboard's
// answers once its request is gone.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Touch.h"
#include "VexelEngine/TouchScreenKeyboard.h"

namespace
{
using qorv::test::Utf8;

// Puts input into a real input manager, or into the platform's touch and keyboard layer, and reads
// it back through the managed methods of the script classes. SetUp creates the manager and
// registers it in the manager context before a test runs. Keys and axes are set directly on
// m_Input, while touches go through Frame, which sends the events and then runs the platform's
// input step. Managed methods are looked up by name and parameter types with Member and run with
// Call. Touch and keyboard state lives outside the fixture, so it is reset around each test.
class InputApi : public EngineScriptsTest
{
protected:
    // The base class goes first, since the rest builds on the runtime it starts.
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        Object* object =
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Input = static_cast<InputManager*>(object);
        SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
        ResetTouchInputState();
        // With this geometry a touch reads back at the coordinates it was sent with: (10, 20)
        // gives a y of 20. The expected positions in the touch test rest on that.
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    // The touches and the keyboard request are dropped before the base class takes down the script
    // environment, and they would otherwise reach into the next test.
    void TearDown() override
    {
        ResetTouchInputState();
        DestroyOnScreenKeyboard();
        EngineScriptsTest::TearDown();
    }

    // The member name selects the query, such as GetKey or GetKeyUp. The code goes in as a plain
    // integer, so values outside the enum can be tried too.
    static bool Key(const char* member, int32_t code)
    {
        return Call<bool>(Member("VexelEngine.Input", member, {"VexelEngine.KeyCode"}), code);
    }
    static bool Button(const char* member, int32_t button)
    {
        return Call<bool>(Member("VexelEngine.Input", member, {"System.Int32"}), button);
    }
    // One frame of touches: the events, then the platform's input step.
    static void Frame(std::vector<TouchEvent> events, std::vector<uint64_t> alsoDown = {})
    {
        // Touches that have an event are added to the list of those down, ended ones included. A
        // caller needs alsoDown only for fingers that rest without an event in this frame.
        for (const TouchEvent& event : events)
            alsoDown.push_back(event.touch);
        SendTouchEvents(events.data(), events.size(), alsoDown.data(), alsoDown.size());
        RunPlatformInputStep();
    }
    static TouchEvent Touch(uint64_t touch, int32_t phase, float x, float y)
    {
        TouchEvent event;
        event.touch = touch;
        event.phase = phase;
        // The previous location equals the current one, so the touch has not moved.
        event.location[0] = event.previousLocation[0] = x;
        event.location[1] = event.previousLocation[1] = y;
        event.tapCount = 2;
        return event;
    }

    InputManager* m_Input = nullptr;
};
} // namespace

// Key codes 1 to 569 are keys, 0 is none, anything else raises; a press and release within one
// frame reads as held in it.
TEST_F(InputApi, KeyCodesAreCheckedAndAPressOfOneFrameReadsAsHeld)
{
    // 569 is the last valid code; it is read before and after the press to show that the state
    // arrives and that the range includes its end.
    EXPECT_FALSE(Key("GetKey", 569));
    m_Input->SetKeyState(569, true);
    EXPECT_TRUE(Key("GetKey", 569));
    EXPECT_FALSE(Key("GetKey", 0));
    for (int32_t code : {570, -1})
        EXPECT_EQ(RaisedBy([&] { Key("GetKey", code); }), "System.ArgumentException: Invalid KeyCode enum.")
            << code;
    EXPECT_EQ(RaisedBy([&] { Key("GetKeyUp", 600); }), "System.ArgumentException: Invalid KeyCode enum.");

    const int32_t space = KeyNameToCode("space");
    // No end of frame comes between press and release, so held, down and up are all true at once.
    // A tap shorter than a frame is not lost.
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    EXPECT_TRUE(Key("GetKey", space));
    EXPECT_TRUE(Key("GetKeyDown", space));
    EXPECT_TRUE(Key("GetKeyUp", space));
    const QorvMethod* byName = Member("VexelEngine.Input", "GetKeyDown", {"System.String"});
    EXPECT_TRUE(Call<bool>(byName, qorv::codegen::NewString("space")));
    EXPECT_EQ(RaisedBy([&] { Call<bool>(byName, qorv::codegen::NewString("hyperspace")); }),
              "System.ArgumentException: Input Key named: hyperspace is unknown");
    // The message puts the name between two spaces, so an empty name leaves both of them side by
    // side.
    EXPECT_EQ(RaisedBy([&] { Call<bool>(byName, qorv::codegen::NewString("")); }),
              "System.ArgumentException: Input Key named:  is unknown");
}

// Buttons 0 to 6 are codes 323 to 329; 7 and -1 raise.
TEST_F(InputApi, MouseButtonsAreKeyCodes323To329)
{
    // Button 6 is code 323 + 6 = 329, the last of the range.
    m_Input->SetKeyState(329, true);
    EXPECT_TRUE(Button("GetMouseButton", 6));
    EXPECT_TRUE(Button("GetMouseButtonDown", 6));
    EXPECT_FALSE(Button("GetMouseButtonUp", 6));
    EXPECT_FALSE(Button("GetMouseButton", 0));
    // 7 would map to 330 and -1 to 322, which are both valid key codes, so the button index needs
    // its own range check before it becomes a code.
    for (int32_t button : {7, -1})
        EXPECT_EQ(RaisedBy([&] { Button("GetMouseButton", button); }),
                  "System.ArgumentException: Invalid mouse button index.")
            << button;
}

// A frame in which keys were only released has no key down.
TEST_F(InputApi, AnyKeyDownIsFalseInAFrameOfReleasesOnly)
{
    const QorvMethod* anyKeyDown = Member("VexelEngine.Input", "get_anyKeyDown", {});
    m_Input->SetKeyState(KeyNameToCode("a"), true);
    EXPECT_TRUE(Call<bool>(anyKeyDown));
    // The end of the frame forgets the press; without it the key would still count as pressed in
    // the frame of its release.
    m_Input->EndOfFrameInput();
    m_Input->SetKeyState(KeyNameToCode("a"), false);
    EXPECT_FALSE(Call<bool>(anyKeyDown));
    EXPECT_TRUE(Key("GetKeyUp", KeyNameToCode("a")));
}

// Injected touches read back through touches and GetTouch, with the simulated mouse; the index at
// the count raises; a frame without touches gives an empty array.
TEST_F(InputApi, InjectedTouchesReadBackAndAFrameWithoutTouchesIsEmpty)
{
    const QorvMethod* touches = Member("VexelEngine.Input", "get_touches", {});
    const QorvMethod* getTouch = Member("VexelEngine.Input", "GetTouch", {"System.Int32"});
    const QorvMethod* count = Member("VexelEngine.Input", "get_touchCount", {});
    // Without touches the result is an array of length zero, not null, so a script can loop over
    // it without a check.
    QorvArray* none = Call<QorvArray*>(touches);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(none), 0);

    // The platform's ids 11 and 12 do not reach the script: the second touch reads back with
    // finger id 1.
    Frame({Touch(11, kTouchBegan, 10, 20), Touch(12, kTouchBegan, 30, 40)});
    EXPECT_EQ(Call<int32_t>(count), 2);
    QorvArray* two = Call<QorvArray*>(touches);
    ASSERT_EQ(qorv::codegen::ArrayLength(two), 2);
    const TouchRecord& second = qorv::codegen::ArrayElement<TouchRecord>(two, 1);
    EXPECT_EQ(second.m_FingerId, 1);
    EXPECT_EQ(second.m_Position[0], 30.0f);
    EXPECT_EQ(second.m_TapCount, 2);
    const TouchRecord first = Call<TouchRecord>(getTouch, 0);
    EXPECT_EQ(first.m_Phase, kTouchBegan);
    // Touch is a value type, so its property getter takes the address of the record as its
    // instance.
    EXPECT_EQ(Call<Vector2f>(Member("VexelEngine.Touch", "get_position", {}), &first).y, 20.0f);
    const Vector3f mouse = Call<Vector3f>(Member("VexelEngine.Input", "get_mousePosition", {}));
    // The simulated mouse stands midway between the two touches: (10 + 30) / 2 = 20.
    EXPECT_EQ(mouse.x, 20.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    // Two fingers down at once press mouse button 1.
    EXPECT_TRUE(Button("GetMouseButtonDown", 1));
    // With two touches the valid indices are 0 and 1, so 2 is the first one past the end.
    for (int32_t index : {2, -1})
        EXPECT_EQ(RaisedBy([&] { Call<TouchRecord>(getTouch, index); }),
                  "System.ArgumentException: Index out of bounds.")
            << index;

    Frame({Touch(11, kTouchEnded, 10, 20), Touch(12, kTouchEnded, 30, 40)});
    // A further step without events follows the one that ended the touches, and the array is
    // checked only after it.
    Frame({});
    QorvArray* after = Call<QorvArray*>(touches);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(after), 0);
}

TEST_F(InputApi, TheCompositionAndTypedTextsAreTheInputManagers)
{
    m_Input->SetInputString("ab");
    EXPECT_EQ(Utf8(Call<QorvString*>(Member("VexelEngine.Input", "get_inputString", {}))), "ab");
    EXPECT_EQ(Utf8(Call<QorvString*>(Member("VexelEngine.Input", "get_compositionString", {}))), "");
    Call<void>(Member("VexelEngine.Input", "set_compositionCursorPos", {"VexelEngine.Vector2"}),
               Vector2f(3.0f, 4.0f));
    // Index 1 is y, which differs from x, so swapped coordinates would show.
    EXPECT_EQ(m_Input->GetCompositionCursorPosition()[1], 4.0f);
    Call<void>(Member("VexelEngine.Input", "set_imeCompositionMode", {"VexelEngine.IMECompositionMode"}), 1);
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 1);
    // The value is written straight into the first axis, so the test depends on "Horizontal" being
    // the first entry of the manager's default axes.
    m_Input->GetAxes()[0].m_Value = 0.25f;
    EXPECT_EQ(Call<float>(Member("VexelEngine.Input", "GetAxis", {"System.String"}),
                          qorv::codegen::NewString("Horizontal")),
              0.25f);
}

// The keyboard passes its options and texts to the platform keyboard; after Destroy its text is
// empty, it is neither active nor done, and showing it does nothing.
TEST_F(InputApi, TheKeyboardAnswersEmptyOnceItsRequestIsDestroyed)
{
    const QorvMethod* open = Member("VexelEngine.TouchScreenKeyboard", "Open",
                                    {"System.String", "VexelEngine.TouchScreenKeyboardType", "System.Boolean",
                                     "System.Boolean", "System.Boolean", "System.Boolean", "System.String"});
    // The four flags alternate between true and false, so a secure flag taken from a neighbouring
    // position would read false below.
    QorvObject* keyboard = Call<QorvObject*>(open, qorv::codegen::NewString("hello"), int32_t(7), true, false,
                                             true, false, qorv::codegen::NewString("e-mail"));
    ASSERT_NE(keyboard, nullptr);
    KeyboardConfiguration configuration;
    // The configuration is read from the platform's side, which shows that the options got past
    // the managed object.
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_EQ(configuration.keyboardType, 7);
    EXPECT_TRUE(configuration.secure);
    EXPECT_EQ(configuration.placeholder, "e-mail");
    const QorvMethod* getText = Member("VexelEngine.TouchScreenKeyboard", "get_text", {});
    const QorvMethod* setActive = Member("VexelEngine.TouchScreenKeyboard", "set_active", {"System.Boolean"});
    const QorvMethod* getActive = Member("VexelEngine.TouchScreenKeyboard", "get_active", {});
    EXPECT_EQ(Utf8(Call<QorvString*>(getText, keyboard)), "hello");
    Call<void>(setActive, keyboard, true);
    // These two calls play the user's part on the platform keyboard; the managed object then has
    // to report the new text and the finished state.
    KeyboardUserEdits("typed");
    KeyboardUserPressesDone();
    EXPECT_TRUE(Call<bool>(Member("VexelEngine.TouchScreenKeyboard", "get_done", {}), keyboard));
    EXPECT_EQ(Utf8(Call<QorvString*>(getText, keyboard)), "typed");

    const QorvMethod* destroy = Member("VexelEngine.TouchScreenKeyboard", "Destroy", {});
    Call<void>(destroy, keyboard);
    // The managed object survives its request, and the zero pointer is what marks it as destroyed
    // for the calls that follow.
    EXPECT_EQ(reinterpret_cast<VexelEngine_TouchScreenKeyboard_t*>(keyboard)->m_Ptr, 0);
    EXPECT_EQ(Utf8(Call<QorvString*>(getText, keyboard)), "");
    Call<void>(setActive, keyboard, true);
    // Both sides are asked: the managed object says it is inactive, and the platform confirms that
    // no keyboard came up.
    EXPECT_FALSE(Call<bool>(getActive, keyboard));
    EXPECT_FALSE(KeyboardIsActive()) << "showing a destroyed keyboard does nothing";
    EXPECT_FALSE(Call<bool>(Member("VexelEngine.TouchScreenKeyboard", "get_done", {}), keyboard));
    // A second Destroy and one on a null object must both return without raising. Nothing is
    // compared afterwards, so getting past these lines is the check, and the same goes for the
    // cursor call.
    Call<void>(destroy, keyboard);
    Call<void>(destroy, static_cast<QorvObject*>(nullptr));
    Call<void>(Member("VexelEngine.Cursor", "set_visible", {"System.Boolean"}), false);
}
