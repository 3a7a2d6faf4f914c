/*
 * Turns raw key, mouse, joystick and touch state into axis values and GUI mouse events. The
 * setters and the touch step fill the key bits, deltas and joystick rows; ProcessInput merges the
 * rows and lets each axis read that state back through the manager's queries; EndOfFrameInput then
 * drops what belongs to one frame. The order matters: state set after ProcessInput reaches the
 * axes a frame late, and presses or deltas cleared before it are lost to them. Axes are saved with
 * key names rather than codes.
 */
#include "Runtime/Input/InputManager.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringHash.h"

namespace
{
// A constant row from which MakeAxis builds an InputAxis. Buttons are kept as names, with "" for
// none, because their codes are looked up at run time.
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int32_t axis;
};

// The axes of a new input manager, in order; the last three are also appended to data of
// version 1.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
};
constexpr size_t kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
// With 18 rows in the table, these are the indices 15 to 17, so new rows must go before them.
constexpr size_t kSubmitAndCancelCount = 3;

// Resolves the row's key names to codes; an empty or misspelt name silently gives 0, the code for
// no button. The joystick number keeps its default 0, so joystick axes made here read the merged
// row.
InputAxis MakeAxis(const DefaultAxis& d)
{
    InputAxis axis(d.name);
    axis.m_Type = d.type;
    axis.m_PositiveButton = KeyNameToCode(d.positive);
    axis.m_NegativeButton = KeyNameToCode(d.negative);
    axis.m_AltPositiveButton = KeyNameToCode(d.altPositive);
    axis.m_AltNegativeButton = KeyNameToCode(d.altNegative);
    axis.m_Gravity = d.gravity;
    axis.m_Dead = d.dead;
    axis.m_Sensitivity = d.sensitivity;
    axis.m_Snap = d.snap;
    axis.m_Invert = d.invert;
    axis.m_Axis = d.axis;
    return axis;
}

// A button is stored as its key name; reading turns the name back into its code, only when the
// data has the field.
template <class TransferFunction>
void TransferButton(TransferFunction& transfer, int32_t& code, const char* name)
{
    EngineString text(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
        text = KeyCodeToName(code);
    transfer.Transfer(text, name);
    if constexpr (TransferFunction::IsReading())
    {
        bool present = true;
        // Readers that can tell whether the field was stored leave the code as it was when it is
        // missing; other readers count it as present. A stored name that no key has still sets the
        // code to 0.
        if constexpr (requires { transfer.DidReadLastProperty(); })
            present = transfer.DidReadLastProperty();
        if (present)
            code = KeyNameToCode(text.c_str());
    }
}

void InitializeInputManagerClass()
{
    BuildKeyNameMap();
}

void CleanupInputManagerClass()
{
    DestroyKeyNameMap();
}
} // namespace

InputAxis::InputAxis(const char* name)
{
    SetName(name);
}

void InputAxis::SetName(const char* name)
{
    // Name and hash must change together: GetAxis compares the hash first and would no longer find
    // an axis whose hash is stale.
    m_Name = EngineString(name);
    m_NameHash = HashString(m_Name.c_str());
}

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    // The hash is not part of the data, so it is worked out again from the name just read.
    m_NameHash = HashString(m_Name.c_str());
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(transfer, m_NegativeButton, "negativeButton");
    TransferButton(transfer, m_PositiveButton, "positiveButton");
    TransferButton(transfer, m_AltNegativeButton, "altNegativeButton");
    TransferButton(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity");
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    // Pads after the two bools, so that the 32-bit type starts on an aligned offset.
    transfer.Align();
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoystickNumber, "joyNum");
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is already inverted from the last frame. It is turned back here so that the
    // steps below work in the direction of the buttons, and inverted again at the end; without
    // this an inverted key axis would flip its sign each frame.
    if (m_Invert)
        m_Value = -m_Value;
    switch (m_Type)
    {
    case kKeyOrMouseButton:
    {
        const bool positive = input.GetKey(m_PositiveButton) || input.GetKey(m_AltPositiveButton);
        const bool negative = input.GetKey(m_NegativeButton) || input.GetKey(m_AltNegativeButton);
        m_RawValue = 0.0f;
        // Opposite buttons freeze the value where it is and leave the raw value 0. The break
        // leaves only the switch, so the inversion at the end still runs.
        if (positive && negative)
            break;
        if (positive)
        {
            // A snap uses up this frame: from -0.5 the value becomes 0 now and starts to grow in
            // the next one.
            if (m_Snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                // Gravity helps while the value is still on the wrong side. With sensitivity and
                // gravity 3 and a step of 0.1 s, -0.9 goes to -0.6 and then to -0.3.
                m_Value += m_Sensitivity * deltaTime;
                if (m_Value < 0.0f)
                    m_Value += m_Gravity * deltaTime;
            }
            m_Value = std::fmin(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (m_Snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= m_Sensitivity * deltaTime;
                if (m_Value > 0.0f)
                    m_Value -= m_Gravity * deltaTime;
            }
            m_Value = std::fmax(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else if (m_Gravity != 0.0f)
        {
            // The clamp at 0 stops the fall from overshooting: 0.05 less 3 * 0.02 would be -0.01
            // and becomes 0. With gravity 0 the value stays where the last press left it.
            if (m_Value > 0.0f)
                m_Value = std::fmax(m_Value - m_Gravity * deltaTime, 0.0f);
            else if (m_Value < 0.0f)
                m_Value = std::fmin(m_Value + m_Gravity * deltaTime, 0.0f);
        }
        break;
    }
    case kMouseMovement:
    {
        float source;
        // Axis 2 and any number without a case of its own read the vertical scroll. Deltas already
        // cover a whole frame, so the time step is not applied.
        if (m_Axis == 0)
            source = input.GetMouseDelta()[0];
        else if (m_Axis == 1)
            source = input.GetMouseDelta()[1];
        else if (m_Axis == 3)
            source = input.GetScrollDelta()[0];
        else
            source = input.GetScrollDelta()[1];
        m_RawValue = source;
        m_Value = source * m_Sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        m_RawValue = input.GetJoystickAxis(m_JoystickNumber, m_Axis);
        // Sensitivity comes before the dead zone, and the rest of the range is stretched so that
        // the value starts from 0 at its edge: with a dead zone of 0.19, 0.595 gives (0.595 -
        // 0.19) / 0.81 = 0.5, and 1 stays 1.
        const float v = m_RawValue * m_Sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -m_Dead && v < m_Dead)
            m_Value = 0.0f;
        else
            m_Value = std::copysign((std::fabs(v) - m_Dead) / (1.0f - m_Dead), v);
        break;
    }
    default:
        break;
    }
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    AppendDefaultAxes();
}

void InputManager::AppendDefaultAxes()
{
    for (size_t i = 0; i < kDefaultAxisCount; ++i)
        m_Axes.push_back(MakeAxis(kDefaultAxes[i]));
}

void InputManager::AppendSubmitAndCancelAxes()
{
    for (size_t i = kDefaultAxisCount - kSubmitAndCancelCount; i < kDefaultAxisCount; ++i)
        m_Axes.push_back(MakeAxis(kDefaultAxes[i]));
}

void InputManager::Reset()
{
    Super::Reset();
    // AppendDefaultAxes only adds, so without this the defaults would follow the old axes.
    m_Axes.clear();
    m_CompositionString = EngineString();
    AppendDefaultAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputState();
}

bool InputManager::AnyKeyDown() const
{
    // Mouse and joystick buttons are key codes too, so they count here.
    for (uint32_t word : m_KeysDown)
    {
        if (word != 0)
            return true;
    }
    return false;
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    if (!IsKeyCode(code))
        return;
    if (down)
    {
        // Only the change from up to down marks a press, so key repeat from the platform does not
        // fire it again. A press and release in one frame leaves both the down and the up bit set,
        // with the held bit clear.
        if (!TestBit(m_KeysHeld, code))
            SetBit(m_KeysDown, code);
        SetBit(m_KeysHeld, code);
    }
    else
    {
        if (TestBit(m_KeysHeld, code))
            SetBit(m_KeysUp, code);
        ClearBit(m_KeysHeld, code);
    }
}

float InputManager::GetAxis(const char* name) const
{
    const uint32_t hash = HashString(name);
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The hash rejects most axes cheaply, and the name comparison settles equal hashes. With
        // "Horizontal" at -0.4 from the keys and 0.3 from a joystick, the result is -0.4.
        if (axis.GetNameHash() == hash && axis.GetName() == name &&
            std::fabs(axis.GetValue()) > std::fabs(best))
            best = axis.GetValue();
    }
    return best;
}

void InputManager::SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (joystick >= 0 && joystick < kJoystickRowCount && axis >= 0 && axis < kJoystickAxisCount)
        m_Joysticks[joystick][axis] = value;
}

float InputManager::GetJoystickAxis(int32_t joystick, int32_t axis) const
{
    if (joystick >= 0 && joystick < kJoystickRowCount && axis >= 0 && axis < kJoystickAxisCount)
        return m_Joysticks[joystick][axis];
    return 0.0f;
}

void InputManager::ProcessInput()
{
    // Row 0 is rebuilt from nothing each frame, so a value set there directly does not last. The
    // merge must precede the axis updates, since an axis with joystick number 0 reads this row.
    // Values of -0.8 and 0.5 on two joysticks merge to -0.8.
    float* merged = m_Joysticks[0];
    for (int32_t i = 0; i < kJoystickAxisCount; ++i)
        merged[i] = 0.0f;
    for (int32_t row = 1; row < kJoystickRowCount; ++row)
    {
        for (int32_t i = 0; i < kJoystickAxisCount; ++i)
        {
            if (std::fabs(m_Joysticks[row][i]) > std::fabs(merged[i]))
                merged[i] = m_Joysticks[row][i];
        }
    }
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is 0: key axes still snap and set their raw value, but do
    // not ramp.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::EndOfFrameInput()
{
    // Held bits are left alone, as a key may stay down over many frames; a down bit left set would
    // report the same press again.
    for (int32_t i = 0; i < kKeyWordCount; ++i)
        m_KeysDown[i] = m_KeysUp[i] = 0;
    m_MouseDelta[0] = m_MouseDelta[1] = 0.0f;
    m_ScrollDelta[0] = m_ScrollDelta[1] = 0.0f;
    m_InputString = EngineString();
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    // With the held bits gone, a key that is still down counts as a new press when it is next
    // reported.
    for (int32_t i = 0; i < kKeyWordCount; ++i)
        m_KeysHeld[i] = m_KeysDown[i] = m_KeysUp[i] = 0;
    for (auto& row : m_Joysticks)
    {
        for (float& value : row)
            value = 0.0f;
    }
    m_MouseDelta[0] = m_MouseDelta[1] = 0.0f;
    m_ScrollDelta[0] = m_ScrollDelta[1] = 0.0f;
}

void InputManager::SimulateMouseWithTouches(int32_t display)
{
    constexpr int32_t kSimulatedButtons = 3;
    const int32_t active = ActiveTouchCount();
    bool pressed[kSimulatedButtons];
    for (int32_t k = 0; k < kSimulatedButtons; ++k)
    {
        // Touches fill the buttons from 0 up: two active touches hold buttons 0 and 1. When the
        // count falls from 3 to 1, buttons 1 and 2 are released. A button beyond both counts is
        // not touched, so a state set for it elsewhere survives.
        pressed[k] = k < active;
        if (k < active)
            SetKeyState(kFirstMouseButtonKeyCode + k, true);
        else if (k < m_PreviousActiveTouchCount)
            SetKeyState(kFirstMouseButtonKeyCode + k, false);
    }
    m_PreviousActiveTouchCount = active;

    const uint32_t count = TouchCount();
    if (count > 0)
    {
        float sum[2] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            TouchRecord touch;
            if (!GetTouchRecord(i, touch) || touch.m_Type == kTouchIndirect)
                continue;
            sum[0] += touch.m_Position[0];
            sum[1] += touch.m_Position[1];
        }
        m_MousePosition[0] = sum[0] / float(count);
        m_MousePosition[1] = sum[1] / float(count);
        // Measured from the last touch position, which is kept apart from m_MousePosition so that
        // SetMousePosition does not disturb it. It outlives the touches, so a new touch's first
        // delta spans the distance from where the last one ended.
        m_MouseDelta[0] = m_MousePosition[0] - m_PreviousMousePosition[0];
        m_MouseDelta[1] = m_MousePosition[1] - m_PreviousMousePosition[1];
        m_ScrollDelta[0] = m_ScrollDelta[1] = 0.0f;
        m_PreviousMousePosition[0] = m_MousePosition[0];
        m_PreviousMousePosition[1] = m_MousePosition[1];
    }
    // Runs without touches as well, since the release events are due in the frame where the active
    // count reaches 0.
    QueueMouseEvents(display, pressed, active);
}

InputEvent InputManager::MakeMouseEvent(int32_t display, int32_t activeTouches) const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    InputEvent event(display);
    // Flips y from upwards to downwards: on a screen 1080 high, 300 becomes 780.
    event.mousePosition = Vector2f(m_MousePosition[0], screenHeight - m_MousePosition[1]);
    event.delta = Vector2f(m_MouseDelta[0], m_MouseDelta[1]);
    event.pressure = 1.0f;
    int32_t clicks = 1;
    for (int32_t i = 0; i < activeTouches; ++i)
    {
        TouchRecord touch;
        if (GetTouchRecord(uint32_t(i), touch))
            clicks = std::max(clicks, touch.m_TapCount);
    }
    event.clickCount = clicks;
    return event;
}

void InputManager::QueueMouseEvents(int32_t display, const bool* pressed, int32_t activeTouches)
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    // Leaves before the remembered button states change, so a button still held when the queue
    // appears is then reported as pressed.
    if (queue == nullptr)
        return;
    // A squared length, which avoids a root: the limit 1e-6 stands for a movement of 0.001.
    // Scrolling counts as well, so it alone can queue a move.
    const float moved = m_MouseDelta[0] * m_MouseDelta[0] + m_MouseDelta[1] * m_MouseDelta[1] +
                        m_ScrollDelta[0] * m_ScrollDelta[0] + m_ScrollDelta[1] * m_ScrollDelta[1];
    if (moved > 1e-6f)
    {
        InputEvent event = MakeMouseEvent(display, activeTouches);
        event.type = kInputEventMouseMove;
        event.button = 0;
        // A drag needs the button down in both frames. In the frame of a press or release the
        // movement therefore goes out as a plain move, ahead of the down or up event. When both
        // buttons drag, the event names button 1.
        if (pressed[0] && m_PreviousButtonPressed[0])
            event.type = kInputEventMouseDrag;
        if (pressed[1] && m_PreviousButtonPressed[1])
        {
            event.type = kInputEventMouseDrag;
            event.button = 1;
        }
        queue->PushEvent(event);
    }
    // Two buttons only, the size of m_PreviousButtonPressed; a third touch changes key state but
    // queues no press.
    for (int32_t k = 0; k < 2; ++k)
    {
        if (pressed[k] == m_PreviousButtonPressed[k])
            continue;
        InputEvent event = MakeMouseEvent(display, activeTouches);
        event.type = pressed[k] ? kInputEventMouseDown : kInputEventMouseUp;
        event.button = k;
        queue->PushEvent(event);
        if (!pressed[k])
        {
            // The pointer leaves: a release with no position.
            InputEvent away(display);
            away.type = kInputEventMouseUp;
            away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
            queue->PushEvent(away);
        }
        // Stored last, because the drag test above needs the states of the previous frame.
        m_PreviousButtonPressed[k] = pressed[k];
    }
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

void InputManager::SetMouseDelta(float x, float y)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
}

void InputManager::SetScrollDelta(float x, float y)
{
    m_ScrollDelta[0] = x;
    m_ScrollDelta[1] = y;
}

void InputManager::SetCompositionCursorPosition(float x, float y)
{
    m_CompositionCursorPosition[0] = x;
    m_CompositionCursorPosition[1] = y;
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Comes after the stored axes are read, so the three added ones follow them.
        if (transfer.IsStoredVersionAtMost(1))
            AppendSubmitAndCancelAxes();
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager& GetInputManager()
{
    // Dereferences the slot at once, so the manager must exist; code that may run earlier should
    // use GetInputManagerPtr and test for null.
    return *static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(ManagerContext::kInputManager));
}

void RegisterClass_InputManager()
{
    // Ties the life of the key-name map to the class rather than to an instance, so it can serve
    // the constructor, whose default axes look up key names.
    ClassCallbackSet callbacks;
    callbacks.initializeClass = &InitializeInputManagerClass;
    callbacks.cleanupClass = &CleanupInputManagerClass;
    RegisterObjectClass<InputManager>(InputManager::kPersistentTypeID, callbacks);
}
