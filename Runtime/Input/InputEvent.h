#pragma once
// InputEvent: one input event of the immediate-mode GUI (a press, drag, key, repaint, layout...),
// as the GUI state and the script API's Event read and write it. The record's size and field
// offsets are those of this struct on the host (sizeof / offsetof); the command name is a
// NUL-terminated UTF-8 text owned by the event.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector2f.h"

// The 32-bit type field's values.
enum InputEventType : int32_t
{
    kInputEventMouseDown = 0,
    kInputEventMouseUp = 1,
    kInputEventMouseMove = 2,
    kInputEventMouseDrag = 3,
    kInputEventKeyDown = 4,
    kInputEventKeyUp = 5,
    kInputEventScrollWheel = 6,
    kInputEventRepaint = 7,
    kInputEventLayout = 8,
    kInputEventDragUpdated = 9,
    kInputEventDragPerform = 10,
    kInputEventIgnore = 11,
    kInputEventUsed = 12,
    kInputEventValidateCommand = 13,
    kInputEventExecuteCommand = 14,
    kInputEventDragExited = 15,
    kInputEventContextClick = 16,
};

struct InputEvent
{
    int32_t type = kInputEventIgnore;
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0; // one UTF-16 code unit
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    char* commandName = nullptr; // owned; null for none
    int32_t reserved = 0;

    explicit InputEvent(int32_t display = 0) : displayIndex(display) {}
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name with a copy of text (null or "" for none).
    void SetCommandName(const char* text);
};

// The byte count of the record on a 32-bit device, where the command name is a 4-byte pointer.
constexpr size_t kInputEventDeviceBytes = 52;
// On the host the pointer is 8 bytes and aligned to 8, and the record rounds up to 8.
static_assert(sizeof(void*) != 8 || sizeof(InputEvent) == 64, "InputEvent's 64-bit size");
