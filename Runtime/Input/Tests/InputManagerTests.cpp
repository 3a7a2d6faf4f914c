// The input manager: key states within and across frames, the key names, the axes (keys with
// sensitivity, gravity and snap, joysticks with dead zones, the strongest of equal names), the mouse
// simulated from the platform's touches, the serialized axes, the input phases and the on-screen
// keyboard request.
#include <gtest/gtest.h>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class InputManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_Input = Make();
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    }
    void TearDown() override
    {
        ResetTouchInputState();
        StopTestEngine();
    }
    static InputManager* Make()
    {
        Object* object =
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        return static_cast<InputManager*>(object);
    }
    InputAxis& Axis(size_t index) { return m_Input->GetAxes()[index]; }
    // One frame of the axes with `dt` seconds, then the end of the frame.
    void UpdateAxes(float dt)
    {
        for (InputAxis& axis : m_Input->GetAxes())
            axis.Update(*m_Input, dt);
        m_Input->EndOfFrameInput();
    }

    InputManager* m_Input = nullptr;
};

int32_t Key(const char* name)
{
    return KeyNameToCode(name);
}
} // namespace

TEST_F(InputManagerTest, KeyNamesMapToTheirCodesAndBack)
{
    const struct
    {
        const char* name;
        int32_t code;
    } cases[] = {{"backspace", 8},
                 {"space", 32},
                 {"a", 97},
                 {"0", 48},
                 {"[", 91},
                 {"world 95", 255},
                 {"[9]", 265},
                 {"enter", 271},
                 {"page down", 281},
                 {"f15", 296},
                 {"undo", 322},
                 {"mouse 0", 323},
                 {"mouse 6", 329},
                 {"joystick button 19", 349},
                 {"joystick 2 button 5", 375},
                 {"joystick 11 button 19", 569}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << c.name;
        EXPECT_STREQ(KeyCodeToName(c.code), c.name);
    }
    EXPECT_EQ(KeyNameToCode(""), 0);
    EXPECT_EQ(KeyNameToCode("%"), 0) << "code 37 has no name";
    EXPECT_EQ(KeyNameToCode("A"), 0) << "names are lower case";
    EXPECT_STREQ(KeyCodeToName(570), "");
    EXPECT_STREQ(KeyCodeToName(-1), "");
}

// A key pressed and released between two frames is held, pressed and released in the next frame
// and none of them in the frame after; repeats of one state make no new events.
TEST_F(InputManagerTest, KeyStatesKeepPressAndReleaseOfOneFrame)
{
    const int32_t a = Key("a");
    m_Input->SetKeyState(a, true);
    m_Input->SetKeyState(a, true);
    m_Input->SetKeyState(a, false);
    EXPECT_TRUE(m_Input->GetKey(a));
    EXPECT_TRUE(m_Input->GetKeyDown(a));
    EXPECT_TRUE(m_Input->GetKeyUp(a));
    m_Input->EndOfFrameInput();
    EXPECT_FALSE(m_Input->GetKey(a));
    EXPECT_FALSE(m_Input->GetKeyDown(a));
    EXPECT_FALSE(m_Input->GetKeyUp(a));

    m_Input->SetKeyState(a, false);
    EXPECT_FALSE(m_Input->GetKeyUp(a)) << "a key that is not held is not released";
    m_Input->SetKeyState(569, true);
    EXPECT_TRUE(m_Input->AnyKeyDown());
    m_Input->EndOfFrameInput();
    EXPECT_TRUE(m_Input->GetKey(569));
    EXPECT_FALSE(m_Input->AnyKeyDown()) << "held is not pressed";
    m_Input->SetKeyState(569, false);
    EXPECT_FALSE(m_Input->AnyKeyDown()) << "a release is not a press";
}

// Codes outside 0 to 569 name no key: no query reads past the key bit sets and no press is stored.
TEST_F(InputManagerTest, CodesOutsideTheKeyRangeAreNoKeys)
{
    for (int32_t code : {570, -1, 575, 1 << 20, INT32_MIN})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code)) << code;
        EXPECT_FALSE(m_Input->GetKeyDown(code)) << code;
        m_Input->SetKeyState(code, false);
        EXPECT_FALSE(m_Input->GetKeyUp(code)) << code;
    }
    EXPECT_FALSE(m_Input->AnyKeyDown()) << "no bit of a code outside the range was set";
    EXPECT_FALSE(m_Input->GetKey(0));
    EXPECT_FALSE(m_Input->GetKey(569));
}

// "Horizontal" from rest at 60 frames per second rises by 3 x dt to 1; the opposite key snaps it
// to 0 in that frame; both keys freeze it; neither lets gravity bring it back.
TEST_F(InputManagerTest, KeyAxesMoveBySensitivitySnapAndFallByGravity)
{
    const float dt = 1.0f / 60.0f;
    InputAxis& horizontal = Axis(0);
    ASSERT_EQ(horizontal.GetName(), "Horizontal");
    m_Input->SetKeyState(Key("right"), true);
    int frames = 0;
    while (horizontal.GetValue() < 1.0f && frames < 100)
    {
        UpdateAxes(dt);
        ++frames;
    }
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    EXPECT_EQ(horizontal.GetRawValue(), 1.0f);

    m_Input->SetKeyState(Key("right"), false);
    m_Input->SetKeyState(Key("left"), true);
    UpdateAxes(dt);
    EXPECT_EQ(horizontal.GetValue(), 0.0f) << "snap";
    UpdateAxes(dt);
    EXPECT_FLOAT_EQ(horizontal.GetValue(), -3.0f * dt);

    m_Input->SetKeyState(Key("d"), true);
    const float frozen = horizontal.GetValue();
    UpdateAxes(dt);
    EXPECT_EQ(horizontal.GetValue(), frozen);
    EXPECT_EQ(horizontal.GetRawValue(), 0.0f);
    m_Input->SetKeyState(Key("d"), false);
    m_Input->SetKeyState(Key("left"), false);
    UpdateAxes(dt);
    EXPECT_EQ(horizontal.GetValue(), 0.0f) << "gravity stops at 0";
}

TEST_F(InputManagerTest, JoystickAxesHaveADeadZoneAndAreStretchedBack)
{
    InputAxis& axis = Axis(9); // "Horizontal" of the joysticks: dead 0.19, sensitivity 1
    ASSERT_EQ(axis.m_Type, InputAxis::kJoystickAxis);
    const struct
    {
        float raw;
        float value;
    } cases[] = {{0.1f, 0.0f}, {0.19f, 0.0f}, {0.595f, 0.5f}, {1.5f, 1.0f}, {-0.595f, -0.5f}};
    for (const auto& c : cases)
    {
        m_Input->SetJoystickAxis(3, 0, c.raw);
        m_Input->ProcessInput();
        EXPECT_NEAR(axis.GetValue(), c.value, 1e-6f) << c.raw;
    }
    axis.m_Invert = true;
    m_Input->SetJoystickAxis(3, 0, 0.595f);
    m_Input->ProcessInput();
    EXPECT_NEAR(axis.GetValue(), -0.5f, 1e-6f);
    EXPECT_NEAR(axis.GetRawValue(), -0.595f, 1e-6f);
    m_Input->SetJoystickAxis(12, 0, 1.0f);
    m_Input->SetJoystickAxis(0, 28, 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(12, 0), 0.0f);
}

TEST_F(InputManagerTest, GetAxisAnswersTheAxisOfTheNameDeflectedFurthest)
{
    Axis(0).m_Value = 0.4f;
    Axis(9).m_Value = -0.7f;
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Horizontal"), -0.7f);
    Axis(0).m_Value = 0.5f;
    Axis(9).m_Value = 0.5f;
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(m_Input->GetAxis("Nothing"), 0.0f);
}

// One finger is mouse button 0 at its position; two are buttons 0 and 1 at their midpoint;
// lifting releases the buttons.
TEST_F(InputManagerTest, TouchesBecomeMouseButtonsAndAPosition)
{
    auto send = [](std::vector<TouchEvent> events, std::vector<uint64_t> all)
    { ProcessTouches(events.data(), events.size(), all.data(), all.size()); };
    auto event = [](uint64_t touch, int32_t phase, float x, float y)
    {
        TouchEvent e;
        e.touch = touch;
        e.phase = phase;
        e.location[0] = e.previousLocation[0] = x;
        e.location[1] = e.previousLocation[1] = y;
        return e;
    };
    const int32_t button0 = kFirstMouseButtonKeyCode;
    SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
    send({event(1, kTouchBegan, 100, 50)}, {1});
    RunPlatformInputStep();
    EXPECT_TRUE(m_Input->GetKeyDown(button0));
    EXPECT_EQ(m_Input->GetMousePosition()[0], 100.0f);
    EXPECT_EQ(m_Input->GetMousePosition()[1], 50.0f);
    m_Input->EndOfFrameInput();

    send({event(2, kTouchBegan, 200, 150)}, {1, 2});
    RunPlatformInputStep();
    EXPECT_TRUE(m_Input->GetKey(button0));
    EXPECT_TRUE(m_Input->GetKeyDown(button0 + 1));
    EXPECT_EQ(m_Input->GetMousePosition()[0], 150.0f);
    EXPECT_EQ(m_Input->GetMouseDelta()[0], 50.0f);
    m_Input->EndOfFrameInput();

    send({event(1, kTouchEnded, 100, 50), event(2, kTouchEnded, 200, 150)}, {1, 2});
    RunPlatformInputStep();
    EXPECT_TRUE(m_Input->GetKeyUp(button0));
    EXPECT_TRUE(m_Input->GetKeyUp(button0 + 1));
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
}

TEST_F(InputManagerTest, ResetKeepsOnlyTheMousePosition)
{
    m_Input->SetKeyState(Key("a"), true);
    m_Input->SetMousePosition(3, 4);
    m_Input->SetMouseDelta(1, 1);
    m_Input->SetJoystickAxis(1, 1, 0.5f);
    Axis(0).m_Value = 0.7f;
    m_Input->CheckConsistency();
    EXPECT_FALSE(m_Input->GetKey(Key("a")));
    EXPECT_EQ(m_Input->GetMouseDelta()[0], 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), 0.0f);
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
    EXPECT_EQ(m_Input->GetMousePosition()[0], 3.0f);
}

TEST_F(InputManagerTest, TheDefaultAxesAreTheEighteenOfTheTable)
{
    const auto& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    EXPECT_EQ(axes[2].GetName(), "Fire1");
    EXPECT_EQ(axes[2].m_AltPositiveButton, Key("mouse 0"));
    EXPECT_EQ(axes[10].m_Invert, true);
    EXPECT_EQ(axes[10].m_Dead, 0.18999999761581421f);
    EXPECT_EQ(axes[17].GetName(), "Cancel");
    EXPECT_EQ(axes[17].m_PositiveButton, Key("escape"));
}

namespace
{
// An input axis as data of version 1 stored it: buttons by name.
struct StoredAxis
{
    std::string m_Name, descriptiveName, descriptiveNegativeName;
    std::string negativeButton, positiveButton, altNegativeButton, altPositiveButton;
    float gravity = 0, dead = 0, sensitivity = 0;
    bool snap = false, invert = false;
    int32_t type = 0, axis = 0, joyNum = 0;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(descriptiveName, "descriptiveName");
        transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
        transfer.Transfer(negativeButton, "negativeButton");
        transfer.Transfer(positiveButton, "positiveButton");
        transfer.Transfer(altNegativeButton, "altNegativeButton");
        transfer.Transfer(altPositiveButton, "altPositiveButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity");
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};

struct StoredInputManager
{
    int16_t version = 1;
    std::vector<StoredAxis> m_Axes;
    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Axes, "m_Axes");
    }
};
} // namespace

// Stored axes read their buttons by name; data of version 1 gets Submit, Submit and Cancel
// appended, data of version 2 nothing.
TEST_F(InputManagerTest, StoredAxesReadByNameAndOldDataGetsSubmitAndCancel)
{
    for (int16_t version : {1, 2})
    {
        SCOPED_TRACE(version);
        StoredInputManager stored;
        stored.version = version;
        stored.m_Axes.resize(15);
        stored.m_Axes[0].m_Name = "Run";
        stored.m_Axes[0].positiveButton = "left shift";
        stored.m_Axes[0].negativeButton = "no such key";
        InputManager* loaded = Make();
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *loaded));
        const auto& axes = loaded->GetAxes();
        ASSERT_EQ(axes.size(), version == 1 ? 18u : 15u);
        EXPECT_EQ(axes[0].GetName(), "Run");
        EXPECT_EQ(axes[0].m_PositiveButton, Key("left shift"));
        EXPECT_EQ(axes[0].m_NegativeButton, 0);
        if (version == 1)
        {
            EXPECT_EQ(axes[15].GetName(), "Submit");
            EXPECT_EQ(axes[17].GetName(), "Cancel");
        }
        EXPECT_EQ(loaded->GetAxis("Run"), 0.0f);
    }
}

TEST_F(InputManagerTest, AxesRoundTripThroughEveryReader)
{
    Axis(0).m_PositiveButton = Key("joystick 11 button 19");
    Axis(1).SetName("Renamed");
    InputManager* copy = Make();
    InputManager* swapped = Make();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Input, *copy, *swapped));
    EXPECT_EQ(copy->GetAxes()[0].m_PositiveButton, 569);
    EXPECT_EQ(swapped->GetAxes()[1].GetName(), "Renamed");
    EXPECT_EQ(copy->GetAxes()[1].GetNameHash(), Axis(1).GetNameHash());
}

namespace
{
// The engine started to its services: the input module's phases are in the player loop.
class InputPhasesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        Object* object =
            Object::Produce(InputManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Input = static_cast<InputManager*>(object);
        SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
        StopTestEngine();
    }
    static void Run(int32_t slot)
    {
        PlayerLoopFunction phase = GetPlayerLoopCallbacks().slots[slot];
        ASSERT_NE(phase, nullptr) << slot;
        phase();
    }
    InputManager* m_Input = nullptr;
};

// The shell's forwards reach the input manager of the context: key names to codes, key states with
// any non-zero press as down, joystick axes; without an input manager they change nothing.
TEST_F(InputPhasesTest, TheShellsForwardsReachTheInputManager)
{
    const struct
    {
        const char* name;
        int32_t code;
    } names[] = {{"joystick button 3", KeyNameToCode("joystick button 3")},
                 {"joystick 2 button 5", KeyNameToCode("joystick 2 button 5")},
                 {"a", 97},
                 {"no such key", 0},
                 {"", 0},
                 {nullptr, 0}};
    for (const auto& n : names)
        EXPECT_EQ(GetKeyCodeForName(n.name), n.code) << (n.name != nullptr ? n.name : "null");
    EXPECT_NE(GetKeyCodeForName("joystick button 3"), 0);

    const int32_t key = GetKeyCodeForName("joystick 1 button 14");
    for (int32_t pressed : {1, 7, -1})
    {
        SetJoystickKey(key, pressed);
        EXPECT_TRUE(m_Input->GetKeyDown(key)) << pressed;
        m_Input->EndOfFrameInput();
        SetJoystickKey(key, 0);
        EXPECT_TRUE(m_Input->GetKeyUp(key)) << pressed;
        EXPECT_FALSE(m_Input->GetKey(key)) << pressed;
        m_Input->EndOfFrameInput();
    }
    SetJoystickAxis(2, 27, 0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(2, 27), 0.5f);
    SetJoystickAxis(12, 0, 1.0f); // no such joystick
    SetJoystickAxis(1, 28, 1.0f); // no such axis
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), 0.0f);

    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
    SetJoystickKey(key, 1);
    SetJoystickAxis(2, 27, 1.0f);
    SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
    EXPECT_FALSE(m_Input->GetKey(key));
    EXPECT_EQ(m_Input->GetJoystickAxis(2, 27), 0.5f);
}

// The GUI event queue of the running input module, the screen 1136 x 640, touches in pixels.
class InputGUIEventsTest : public InputPhasesTest
{
protected:
    void SetUp() override
    {
        InputPhasesTest::SetUp();
        SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                             FakeScreenManager(1136, 640));
        ResetTouchInputState();
        SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
        m_Queue = GetGUIEventManagerPtr();
        ASSERT_NE(m_Queue, nullptr);
        m_Queue->Clear();
    }
    void TearDown() override
    {
        m_Queue->Clear();
        ResetTouchInputState();
        ReleaseScreenManager();
        InputPhasesTest::TearDown();
    }
    static TouchEvent Touch(uint64_t touch, int32_t phase, float x, float y, int32_t taps = 1)
    {
        TouchEvent e;
        e.touch = touch;
        e.phase = phase;
        e.location[0] = e.previousLocation[0] = x;
        e.location[1] = e.previousLocation[1] = y;
        e.tapCount = taps;
        return e;
    }
    // The frame's touch events, then the platform's input step.
    static void Frame(std::vector<TouchEvent> events, std::vector<uint64_t> all)
    {
        ProcessTouches(events.data(), events.size(), all.data(), all.size());
        RunPlatformInputStep();
    }
    // What the GUI's input pass takes, in order: the events of display 0.
    std::vector<InputEvent> TakeEvents() const
    {
        std::vector<InputEvent> events;
        for (size_t i = 0; i < m_Queue->GetEventCount(); ++i)
            events.push_back(*m_Queue->GetEvent(i));
        return events;
    }
    static std::vector<InputEvent> Of(const std::vector<InputEvent>& events, int32_t type)
    {
        std::vector<InputEvent> found;
        for (const InputEvent& e : events)
        {
            if (e.type == type)
                found.push_back(e);
        }
        return found;
    }
    // The end of the frame: the input's end-of-frame phase and the GUI event phase.
    void EndFrame()
    {
        Run(kPlayerLoopInputEndOfFrame);
        Run(kPlayerLoopClearGUIEvents);
        EXPECT_EQ(m_Queue->GetEventCount(), 0u) << "the GUI events live until the end of their frame";
    }

    GUIEventManager* m_Queue = nullptr;
};
} // namespace

// A touch press and release give one mouse-down and one mouse-up at the touch position (y from the
// top of the screen), the release followed by a mouse-up at the largest float; no touch, no event.
TEST_F(InputGUIEventsTest, APressAndReleaseQueueOneMouseDownAndOneMouseUp)
{
    RunPlatformInputStep();
    EXPECT_EQ(m_Queue->GetEventCount(), 0u) << "no touch, no event";
    EndFrame();

    Frame({Touch(1, kTouchBegan, 100, 40, 2)}, {1});
    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(Of(events, kInputEventMouseDown).size(), 1u);
    const InputEvent down = Of(events, kInputEventMouseDown)[0];
    EXPECT_EQ(down.button, 0);
    EXPECT_EQ(down.mousePosition.x, 100.0f);
    EXPECT_EQ(down.mousePosition.y, 600.0f);
    EXPECT_EQ(down.clickCount, 2) << "the touch's tap count";
    EXPECT_EQ(down.pressure, 1.0f);
    EXPECT_EQ(Of(events, kInputEventMouseUp).size(), 0u);
    EXPECT_EQ(events.back().type, kInputEventMouseDown) << "the move to the touch comes first";
    EndFrame();

    Frame({}, {1});
    EXPECT_EQ(m_Queue->GetEventCount(), 0u) << "a touch that stays still queues nothing";
    EndFrame();

    Frame({Touch(1, kTouchEnded, 100, 40)}, {1});
    events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kInputEventMouseUp);
    EXPECT_EQ(events[0].button, 0);
    EXPECT_EQ(events[0].mousePosition.x, 100.0f);
    EXPECT_EQ(events[0].mousePosition.y, 600.0f);
    EXPECT_EQ(events[1].type, kInputEventMouseUp);
    EXPECT_EQ(events[1].mousePosition.x, FLT_MAX);
    EXPECT_EQ(events[1].mousePosition.y, FLT_MAX);
    EXPECT_EQ(events[1].clickCount, 0);
    EXPECT_TRUE(m_Input->GetKeyUp(kFirstMouseButtonKeyCode));
    EndFrame();

    RunPlatformInputStep();
    EXPECT_EQ(m_Queue->GetEventCount(), 0u);
    EXPECT_FALSE(m_Input->GetKey(kFirstMouseButtonKeyCode));
}

// Two fingers hold buttons 0 and 1 at their midpoint; moving both queues a single drag event of
// button 1.
TEST_F(InputGUIEventsTest, TwoFingersGiveTheMidpointAndOneDragOfButtonOne)
{
    Frame({Touch(1, kTouchBegan, 100, 100), Touch(2, kTouchBegan, 200, 200)}, {1, 2});
    EXPECT_TRUE(m_Input->GetKey(kFirstMouseButtonKeyCode));
    EXPECT_TRUE(m_Input->GetKey(kFirstMouseButtonKeyCode + 1));
    EXPECT_FALSE(m_Input->GetKey(kFirstMouseButtonKeyCode + 2));
    EXPECT_EQ(m_Input->GetMousePosition()[0], 150.0f);
    EXPECT_EQ(m_Input->GetMousePosition()[1], 150.0f);
    std::vector<InputEvent> events = TakeEvents();
    ASSERT_EQ(Of(events, kInputEventMouseDown).size(), 2u);
    EXPECT_EQ(Of(events, kInputEventMouseDown)[0].button, 0);
    EXPECT_EQ(Of(events, kInputEventMouseDown)[1].button, 1);
    EndFrame();

    TouchEvent a = Touch(1, kTouchMoved, 110, 110);
    TouchEvent b = Touch(2, kTouchMoved, 210, 210);
    Frame({a, b}, {1, 2});
    events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kInputEventMouseDrag);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].mousePosition.x, 160.0f);
    EXPECT_EQ(events[0].mousePosition.y, 480.0f);
    EXPECT_EQ(events[0].delta.x, 10.0f);
    EndFrame();
}

// The queue keeps its order when an event in the middle is erased and finds a display's last event.
TEST_F(InputGUIEventsTest, TheQueueKeepsItsOrderAndFindsADisplaysLastEvent)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        InputEvent e(i % 2);
        e.button = i;
        m_Queue->PushEvent(e);
    }
    m_Queue->EraseEvent(1);
    m_Queue->EraseEvent(9);
    ASSERT_EQ(m_Queue->GetEventCount(), 3u);
    EXPECT_EQ(m_Queue->GetEvent(0)->button, 0);
    EXPECT_EQ(m_Queue->GetEvent(1)->button, 2);
    EXPECT_EQ(m_Queue->GetEvent(2)->button, 3);
    EXPECT_EQ(m_Queue->GetEvent(3), nullptr);
    ASSERT_NE(m_Queue->FindLastEventOfDisplay(0), nullptr);
    EXPECT_EQ(m_Queue->FindLastEventOfDisplay(0)->button, 2);
    EXPECT_EQ(m_Queue->FindLastEventOfDisplay(1)->button, 3);
    EXPECT_EQ(m_Queue->FindLastEventOfDisplay(5), nullptr);
    InputEvent copy;
    EXPECT_TRUE(m_Queue->CopyEvent(2, copy));
    EXPECT_EQ(copy.button, 3);
    EXPECT_FALSE(m_Queue->CopyEvent(3, copy));
}

// The end of the frame clears the presses; the axes move only in a frame the world plays.
TEST_F(InputPhasesTest, TheInputPhasesClearTheFrameAndMoveTheAxesWhilePlaying)
{
    m_Input->SetKeyState(KeyNameToCode("space"), true);
    Run(kPlayerLoopInputEndOfFrame);
    EXPECT_FALSE(m_Input->AnyKeyDown());
    EXPECT_TRUE(m_Input->GetKey(KeyNameToCode("space")));
    m_Input->GetAxes()[9].m_Value = 0.5f; // a joystick axis, which every update recomputes
    Run(kPlayerLoopInputUpdate);
    EXPECT_EQ(m_Input->GetAxes()[9].GetValue(), 0.5f) << "the world is not playing";
}

// A keyboard request configures the platform keyboard at once and shows it at the next platform
// step; a request destroyed before that step leaves no keyboard on the screen.
TEST_F(InputPhasesTest, AKeyboardRequestIsShownAtTheNextPlatformStepUnlessDestroyed)
{
    auto* request =
        new OnScreenKeyboardRequest(EngineString("hi"), 7, true, false, false, false, EngineString("mail"));
    KeyboardConfiguration configuration;
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_EQ(configuration.keyboardType, 7);
    EXPECT_EQ(configuration.placeholder, "mail");
    EXPECT_FALSE(configuration.shown);
    EXPECT_TRUE(request->IsActive());
    EXPECT_EQ(request->GetText(), "hi");
    Run(kPlayerLoopPlatformStep);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_TRUE(configuration.shown);
    delete request;
    EXPECT_FALSE(KeyboardIsActive());

    request = new OnScreenKeyboardRequest(EngineString(""), 0, false, false, false, false, EngineString(""));
    delete request;
    Run(kPlayerLoopPlatformStep);
    ASSERT_TRUE(KeyboardGetConfiguration(configuration));
    EXPECT_FALSE(configuration.shown);
}

// The GUI event queue is made with the input module's object-model level and destroyed, with its
// events, when it stops.
TEST(InputModuleGUIEvents, TheQueueLivesWhileTheInputModuleRuns)
{
    EXPECT_EQ(GetGUIEventManagerPtr(), nullptr);
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    ASSERT_NE(GetGUIEventManagerPtr(), nullptr);
    InputEvent event;
    event.SetCommandName("Copy");
    GetGUIEventManagerPtr()->PushEvent(event);
    StopTestEngine();
    EXPECT_EQ(GetGUIEventManagerPtr(), nullptr);
}
