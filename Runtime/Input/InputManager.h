#pragma once
// The input manager (global manager slot 1, persistent type id 13): the engine's store of input
// state. It keeps the named input axes that scripts read by name (keys and buttons, mouse
// movement, joystick axes), the state of the 570 key codes (held, pressed this frame, released
// this frame), the mouse position and the mouse and scroll deltas, the values of 12 joystick rows
// of 28 axes (row 0 the merge of all joysticks), the text typed this frame and the input method's
// composition, and the quit request.
//
// Per frame: the platform's input step (PlatformInputStep.h) turns the touches into simulated
// mouse buttons 0 to 2 and a mouse position (SimulateMouseWithTouches); the player loop's input
// phase updates the axes (ProcessInput, while the world plays); scripts read the state; the end of
// the frame clears what was pressed and released and the deltas (EndOfFrameInput).
//
// Serialized form (version 2), after the manager base: "m_Axes", an array of InputAxis records
// (version 3): "m_Name", "descriptiveName", "descriptiveNegativeName", "negativeButton",
// "positiveButton", "altNegativeButton", "altPositiveButton" (key names), "gravity", "dead",
// "sensitivity", "snap", "invert" (then aligned), "type", "axis", "joyNum". Data of version 1 gets
// the Submit and Cancel axes appended.
//
// Thread rules: main thread only; no lock.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputKeyNames.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"

// One named axis.
struct InputAxis
{
    enum Type : int32_t
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const char* name);

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const EngineString& GetName() const { return m_Name; }
    void SetName(const char* name);
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetValue() const { return m_Value; }
    float GetRawValue() const { return m_RawValue; }
    // Brings the value one frame of `deltaTime` seconds on from the keys, mouse or joystick.
    void Update(const class InputManager& input, float deltaTime);
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    EngineString m_Name;
    uint32_t m_NameHash = 0;
    EngineString m_DescriptiveName;
    EngineString m_DescriptiveNegativeName;
    int32_t m_PositiveButton = 0;
    int32_t m_NegativeButton = 0;
    int32_t m_AltPositiveButton = 0;
    int32_t m_AltNegativeButton = 0;
    int32_t m_JoystickNumber = 0; // 0: the merged row
    int32_t m_Type = kKeyOrMouseButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int32_t m_Axis = 0;
    float m_Gravity = 0.0f;     // units per second towards 0 while no button is held
    float m_Dead = 0.001f;      // the dead zone of a joystick axis
    float m_Sensitivity = 0.1f; // units per second towards the target, or the scale
    bool m_Snap = false;        // jump to 0 when the opposite direction is pressed
    bool m_Invert = false;
};

class InputManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::InputManager;
    static constexpr int32_t kKeyWordCount = (kKeyCodeCount + 31) / 32;
    static constexpr int32_t kJoystickRowCount = 12;
    static constexpr int32_t kJoystickAxisCount = 28;

    // The default axes; every other state cleared.
    InputManager(MemLabelId label, ObjectCreationMode mode);

    // Removes every axis, clears the composition text and appends the default axes.
    void Reset() override;
    // ResetInputState.
    void CheckConsistency() override;

    // Codes outside 0 to 569 name no key: the queries answer false and SetKeyState changes nothing.
    // Held, or pressed this frame: a key pressed and released within one frame reads as held in it.
    bool GetKey(int32_t code) const { return TestBit(m_KeysHeld, code) || TestBit(m_KeysDown, code); }
    bool GetKeyDown(int32_t code) const { return TestBit(m_KeysDown, code); }
    bool GetKeyUp(int32_t code) const { return TestBit(m_KeysUp, code); }
    bool AnyKeyDown() const;
    // A press of a key that is not held, or a release of one that is; repeats change nothing.
    void SetKeyState(int32_t code, bool down);
    // Of the axes with that name, the value deflected furthest (the earlier on equal magnitude);
    // 0 when none has the name.
    float GetAxis(const char* name) const;
    // Ignored outside the 12 rows of 28 axes.
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value);
    // 0 outside the table.
    float GetJoystickAxis(int32_t joystick, int32_t axis) const;

    // The player loop's input phase: row 0 becomes the per-axis value of largest magnitude of all
    // joysticks (the lowest row on ties), then every axis updates with the active delta time.
    void ProcessInput();
    // The end of the frame: pressed and released keys, the deltas and the typed text are cleared.
    void EndOfFrameInput();
    // Every axis value, key, joystick value and delta cleared; the mouse position stays.
    void ResetInputState();
    // The touches of the platform's published table as mouse buttons 0 to 2 (one per active
    // touch) and the mouse position (the mean of the touches), with the mouse delta since the last
    // position; the GUI mouse events of the display are queued on GUIEventManager (when it
    // exists): a move or drag when the position moved, then a press or release of buttons 0 and
    // 1 that changed, a release followed by a mouse-up at the largest float position. GUI events
    // count y downwards from the top of the screen manager's screen. Once per frame, from the
    // platform's input step.
    void SimulateMouseWithTouches(int32_t display = 0);

    const float* GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(float x, float y);
    const float* GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(float x, float y);
    const float* GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(float x, float y);
    const EngineString& GetInputString() const { return m_InputString; }
    void SetInputString(const char* text) { m_InputString = EngineString(text); }
    const EngineString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = EngineString(text); }
    const float* GetCompositionCursorPosition() const { return m_CompositionCursorPosition; }
    void SetCompositionCursorPosition(float x, float y);
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }

    // Application.Quit and the engine's quit: both flags set; the frame driver ends the player
    // after the current frame.
    void RequestQuit() { m_UnloadRequested = m_QuitRequested = true; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    bool IsUnloadRequested() const { return m_UnloadRequested; }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

protected:
    ~InputManager() override = default;

private:
    using KeyBits = uint32_t[kKeyWordCount];
    static bool IsKeyCode(int32_t code) { return code >= 0 && code < kKeyCodeCount; }
    static bool TestBit(const KeyBits& bits, int32_t code)
    {
        return IsKeyCode(code) && (bits[code >> 5] >> (code & 31) & 1u) != 0;
    }
    static void SetBit(KeyBits& bits, int32_t code) { bits[code >> 5] |= 1u << (code & 31); }
    static void ClearBit(KeyBits& bits, int32_t code) { bits[code >> 5] &= ~(1u << (code & 31)); }
    void AppendDefaultAxes();
    void AppendSubmitAndCancelAxes();
    // A GUI mouse event of the display at the mouse position (y from the top), with the mouse
    // delta, pressure 1 and the largest tap count of the active touches (at least 1).
    InputEvent MakeMouseEvent(int32_t display, int32_t activeTouches) const;
    void QueueMouseEvents(int32_t display, const bool* pressed, int32_t activeTouches);

    dynamic_array<InputAxis> m_Axes{kMemDefault};
    KeyBits m_KeysHeld = {};
    KeyBits m_KeysDown = {};
    KeyBits m_KeysUp = {};
    float m_MouseDelta[2] = {};
    float m_ScrollDelta[2] = {};
    float m_MousePosition[2] = {}; // pixels, y growing upwards
    float m_Joysticks[kJoystickRowCount][kJoystickAxisCount] = {};
    EngineString m_InputString;
    EngineString m_CompositionString;
    float m_CompositionCursorPosition[2] = {};
    int32_t m_IMECompositionMode = 0;
    bool m_UnloadRequested = false;
    bool m_QuitRequested = false;
    // The touch-to-mouse step's memory of the previous frame.
    int32_t m_PreviousActiveTouchCount = 0;
    float m_PreviousMousePosition[2] = {};
    bool m_PreviousButtonPressed[2] = {};
};

// Manager slot 1; null before the global managers exist.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

void RegisterClass_InputManager();
