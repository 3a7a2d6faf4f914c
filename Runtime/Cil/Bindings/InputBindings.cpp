// Bodies of the internal calls of VexelEngine.Input, VexelEngine.TouchScreenKeyboard and
// VexelEngine.Cursor. Keys, buttons, axes and the mouse read the input manager (global manager
// slot 1; without one every query answers false or 0), touches the platform's published touch
// table, the keyboard calls drive the platform's on-screen keyboard through the engine's request
// (the managed keyboard's m_Ptr), the cursor calls go to the screen manager. Arguments out of range
// raise System.ArgumentException with the engine's fixed texts.
#include <cstdint>
#include "Platform/Input/TouchTable.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
// The fixed texts are passed as arguments to a "%s" format. The key name text is itself the format
// and needs exactly one string argument.
constexpr const char* kInvalidKeyCodeMessage = "Invalid KeyCode enum.";
constexpr const char* kInvalidMouseButtonMessage = "Invalid mouse button index.";
constexpr const char* kUnknownKeyNameMessage = "Input Key named: %s is unknown";
constexpr const char* kTouchIndexMessage = "Index out of bounds.";
constexpr const char* kTouchInternalErrorMessage = "Internal error.";

// The option record of a keyboard: its type and four flags, 0 or 1.
struct KeyboardArguments
{
    // The constructor helper reads this record through a pointer from the script side, so field
    // order and width are part of the call's contract: five 32-bit values, 20 bytes in all.
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// Code 0 is no key (the query answers false); 1 to 569 are keys; anything else raises.
bool IsKeyCode(int32_t code)
{
    // Zero is tested first so that it gives a quiet false, while -1 or 570 goes on to the range
    // check and raises.
    if (code == 0)
        return false;
    if (code < 0 || code >= kKeyCodeCount)
        Scripting::RaiseArgumentException("%s", kInvalidKeyCodeMessage);
    // The callers pass the code straight to the input manager after this, so they rely on the
    // raise above not returning.
    return true;
}

int32_t MouseButtonKeyCode(int32_t button)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295, which is above the
    // button count and raises like an index that is too large.
    if (uint32_t(button) >= uint32_t(kMouseButtonCount))
        Scripting::RaiseArgumentException("%s", kInvalidMouseButtonMessage);
    // Mouse buttons share the key code range as one consecutive block, so button 0 maps to the
    // first code of the block and button 2 to that code plus 2. The three button queries can then
    // use the same key state calls as the keyboard.
    return kFirstMouseButtonKeyCode + button;
}

OnScreenKeyboardRequest*& KeyboardRequest(QorvObject* keyboard)
{
    // Yields a reference to the pointer slot inside the managed object, so callers can store or
    // clear the request as well as read it. The offset is in bytes, hence the char cast. The
    // object must not be null, because nothing is checked here.
    return *reinterpret_cast<OnScreenKeyboardRequest**>(reinterpret_cast<char*>(keyboard) +
                                                        kNativePointerOffset);
}

OnScreenKeyboardRequest* KeyboardRequestOrNull(QorvObject* keyboard)
{
    // Covers both a null keyboard and one whose slot is empty, so the accessors below need only
    // one null test.
    return keyboard != nullptr ? KeyboardRequest(keyboard) : nullptr;
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    bool VexelEngine_Input_GetKeyInt(int32_t key)
    {
        const InputManager* input = GetInputManagerPtr();
        // The key code is checked before the manager, so an invalid code raises even when there is
        // no input manager. The order of the operands matters for that.
        return IsKeyCode(key) && input != nullptr && input->GetKey(key);
    }

    bool VexelEngine_Input_GetKeyUpInt(int32_t key)
    {
        const InputManager* input = GetInputManagerPtr();
        return IsKeyCode(key) && input != nullptr && input->GetKeyUp(key);
    }

    bool VexelEngine_Input_GetKeyDownInt(int32_t key)
    {
        const InputManager* input = GetInputManagerPtr();
        return IsKeyCode(key) && input != nullptr && input->GetKeyDown(key);
    }

    bool VexelEngine_Input_GetKeyDownString(QorvString* name)
    {
        // The converted name stays in a local because both the lookup and the error text use its
        // characters.
        const EngineString text = Scripting::StringToNative(name);
        const int32_t code = KeyNameToCode(text.c_str());
        // Code 0 means that the name matched no key. Unlike the integer queries, where 0 answers
        // false, an unknown name raises, and it does so whether or not an input manager exists.
        if (code == 0)
            Scripting::RaiseArgumentException(kUnknownKeyNameMessage, text.c_str());
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKeyDown(code);
    }

    float VexelEngine_Input_GetAxis(QorvString* axisName)
    {
        const InputManager* input = GetInputManagerPtr();
        // The temporary string lives until the end of the full expression, so its characters stay
        // valid during the GetAxis call. The name is converted only when there is a manager to
        // ask.
        return input != nullptr ? input->GetAxis(Scripting::StringToNative(axisName).c_str()) : 0.0f;
    }

    bool VexelEngine_Input_GetMouseButton(int32_t button)
    {
        // Translating the button before fetching the manager makes a bad index raise even without
        // one.
        const int32_t code = MouseButtonKeyCode(button);
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKey(code);
    }

    bool VexelEngine_Input_GetMouseButtonDown(int32_t button)
    {
        const int32_t code = MouseButtonKeyCode(button);
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKeyDown(code);
    }

    bool VexelEngine_Input_GetMouseButtonUp(int32_t button)
    {
        const int32_t code = MouseButtonKeyCode(button);
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKeyUp(code);
    }

    void VexelEngine_Input_INTERNAL_get_mousePosition(Vector3f* value)
    {
        // The result goes out through the pointer, which is written on both paths. The mouse has
        // two coordinates, so z is 0.
        const InputManager* input = GetInputManagerPtr();
        *value = input != nullptr ? Vector3f(input->GetMousePosition()[0], input->GetMousePosition()[1], 0.0f)
                                  : Vector3f(0.0f, 0.0f, 0.0f);
    }

    void VexelEngine_Input_INTERNAL_get_mouseScrollDelta(Vector2f* value)
    {
        const InputManager* input = GetInputManagerPtr();
        *value = input != nullptr ? Vector2f(input->GetScrollDelta()[0], input->GetScrollDelta()[1])
                                  : Vector2f(0.0f, 0.0f);
    }

    bool VexelEngine_Input_get_anyKeyDown()
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->AnyKeyDown();
    }

    QorvString* VexelEngine_Input_get_inputString()
    {
        const InputManager* input = GetInputManagerPtr();
        // A new managed string is made on each call, and without a manager it is an empty string,
        // not null.
        return Scripting::NewStringFromUTF8(input != nullptr ? input->GetInputString().c_str() : "");
    }

    void VexelEngine_Input_INTERNAL_CALL_GetTouch(int32_t index, TouchRecord* value)
    {
        // The sign is tested before the cast to unsigned. With two touches, indexes 0 and 1 pass,
        // while 2 and -1 raise.
        if (index < 0 || uint32_t(index) >= TouchCount())
            Scripting::RaiseArgumentException("%s", kTouchIndexMessage);
        // The record is filled in a local first, so the caller's value is written only after the
        // read has succeeded. A failed read of an index that passed the range check raises a
        // different exception type from a bad index.
        TouchRecord record;
        if (!GetTouchRecord(uint32_t(index), record))
            Scripting::RaiseVexelException("%s", kTouchInternalErrorMessage);
        *value = record;
    }

    int32_t VexelEngine_Input_get_touchCount()
    {
        // Valid indexes for the touch query run from 0 to this count minus 1.
        return int32_t(TouchCount());
    }

    void VexelEngine_Input_set_imeCompositionMode(int32_t mode)
    {
        // Without an input manager the mode is dropped, not stored for later.
        if (InputManager* input = GetInputManagerPtr())
            input->SetIMECompositionMode(mode);
    }

    QorvString* VexelEngine_Input_get_compositionString()
    {
        const InputManager* input = GetInputManagerPtr();
        return Scripting::NewStringFromUTF8(input != nullptr ? input->GetCompositionString().c_str() : "");
    }

    void VexelEngine_Input_INTERNAL_set_compositionCursorPos(const Vector2f* value)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetCompositionCursorPosition(value->x, value->y);
    }

    void VexelEngine_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(
        QorvObject* self, const KeyboardArguments* arguments, QorvString* text, QorvString* textPlaceholder)
    {
        // The request is a plain heap object owned by the managed keyboard through its pointer
        // slot, and it lives until the destroy call deletes it. Any nonzero flag counts as true.
        auto* request = new OnScreenKeyboardRequest(
            Scripting::StringToNative(text), int32_t(arguments->keyboardType), arguments->autocorrection != 0,
            arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
            Scripting::StringToNative(textPlaceholder));
        KeyboardRequest(Scripting::RaiseIfNull(self)) = request;
    }

    void VexelEngine_TouchScreenKeyboard_Destroy(QorvObject* self)
    {
        if (self == nullptr || KeyboardRequest(self) == nullptr)
            return;
        // Clearing the slot after the delete makes a second destroy return early. It also lets
        // later accessors on the same keyboard see no request, so they answer empty or false
        // instead of touching freed memory.
        delete KeyboardRequest(self);
        KeyboardRequest(self) = nullptr;
    }

    QorvString* VexelEngine_TouchScreenKeyboard_get_text(QorvObject* self)
    {
        const OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self);
        // A keyboard without a request gives an empty string, so script code can still read the
        // text after destroy.
        return Scripting::NewStringFromUTF8(request != nullptr ? request->GetText().c_str() : "");
    }

    void VexelEngine_TouchScreenKeyboard_set_text(QorvObject* self, QorvString* text)
    {
        if (OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self))
            request->SetText(Scripting::StringToNative(text));
    }

    void VexelEngine_TouchScreenKeyboard_set_hideInput(bool hidden)
    {
        // This setting belongs to no single keyboard: the call is static and takes no managed
        // object, so it needs no request to exist.
        OnScreenKeyboardRequest::SetHideInput(hidden);
    }

    bool VexelEngine_TouchScreenKeyboard_get_active(QorvObject* self)
    {
        const OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self);
        // Without a request, active, done and canceled are all false, so a destroyed keyboard does
        // not report itself as done. Script code that waits only for done would not see it end.
        return request != nullptr && request->IsActive();
    }

    void VexelEngine_TouchScreenKeyboard_set_active(QorvObject* self, bool active)
    {
        // Setting the state of a keyboard that has no request is ignored and does not create one.
        if (OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self))
            request->SetActive(active);
    }

    bool VexelEngine_TouchScreenKeyboard_get_done(QorvObject* self)
    {
        const OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self);
        return request != nullptr && request->IsDone();
    }

    bool VexelEngine_TouchScreenKeyboard_get_wasCanceled(QorvObject* self)
    {
        const OnScreenKeyboardRequest* request = KeyboardRequestOrNull(self);
        return request != nullptr && request->WasCanceled();
    }

    // Both do nothing on this platform's screen manager.
    void VexelEngine_Cursor_set_visible(bool visible)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetCursorVisible(visible);
    }

    void VexelEngine_Cursor_set_lockState(int32_t mode)
    {
        // The mode is handed over as a raw integer with no range check here.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetCursorLockState(mode);
    }

} // extern "C"
