#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"

namespace
{
struct Keyboard
{
    KeyboardConfiguration configuration;
    EngineString initialText;
    EngineString text;
    bool active = false;
    bool done = false;
    bool canceled = false;
};

struct KeyboardState
{
    bool exists = false;
    Keyboard keyboard;
    bool hideInputRequest = false;
    // The accessory toolbars of the text field and the text view (their identities as views).
    char fieldToolbar = 0;
    char viewToolbar = 0;
};

KeyboardState& State()
{
    static KeyboardState state;
    return state;
}

Keyboard& Instance()
{
    KeyboardState& state = State();
    if (!state.exists)
    {
        // Touches on the toolbars never reach the engine.
        SetViewTouchRouting(&state.fieldToolbar, kTouchRoutingIgnored);
        SetViewTouchRouting(&state.viewToolbar, kTouchRoutingIgnored);
    }
    state.exists = true;
    return state.keyboard;
}

Keyboard* Existing()
{
    KeyboardState& state = State();
    return state.exists ? &state.keyboard : nullptr;
}

// The number pad, phone pad and name phone pad have no return key: their field stays visible.
bool TypeHidesInput(int32_t keyboardType)
{
    return keyboardType != 4 && keyboardType != 5 && keyboardType != 6;
}
} // namespace

void KeyboardSetParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder)
{
    Keyboard& keyboard = Instance();
    if (keyboard.active)
        KeyboardHide();
    KeyboardConfiguration& configuration = keyboard.configuration;
    configuration.keyboardType = keyboardType;
    configuration.autocorrection = autocorrection;
    configuration.multiline = multiline;
    configuration.secure = secure;
    configuration.alert = alert;
    configuration.placeholder = EngineString(placeholder != nullptr ? placeholder : "");
    configuration.inputHidden = State().hideInputRequest && TypeHidesInput(keyboardType);
    keyboard.initialText = EngineString(text != nullptr ? text : "");
    keyboard.text = keyboard.initialText;
    keyboard.done = false;
    keyboard.canceled = false;
    keyboard.active = true;
}

void KeyboardShow()
{
    if (Keyboard* keyboard = Existing())
    {
        keyboard->configuration.shown = true;
        keyboard->active = true;
    }
}

void KeyboardHide()
{
    if (Keyboard* keyboard = Existing())
    {
        keyboard->configuration.shown = false;
        keyboard->active = false;
        keyboard->done = true;
    }
}

void KeyboardSetText(const char* text)
{
    Instance().text = EngineString(text != nullptr ? text : "");
}

EngineString KeyboardGetText()
{
    const Keyboard& keyboard = Instance();
    return keyboard.canceled ? keyboard.initialText : keyboard.text;
}

bool KeyboardIsActive()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->active;
}

bool KeyboardIsDone()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->done;
}

bool KeyboardWasCanceled()
{
    const Keyboard* keyboard = Existing();
    return keyboard != nullptr && keyboard->canceled;
}

void KeyboardSetInputHidden(bool hidden)
{
    State().hideInputRequest = hidden;
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->active)
        keyboard->configuration.inputHidden = hidden && TypeHidesInput(keyboard->configuration.keyboardType);
}

bool KeyboardGetConfiguration(KeyboardConfiguration& out)
{
    const Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return false;
    out = keyboard->configuration;
    return true;
}

void KeyboardUserEdits(const char* text)
{
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->configuration.shown)
        keyboard->text = EngineString(text != nullptr ? text : "");
}

void KeyboardUserPressesDone()
{
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->configuration.shown)
        KeyboardHide();
}

void KeyboardUserCancels()
{
    if (Keyboard* keyboard = Existing(); keyboard != nullptr && keyboard->configuration.shown)
    {
        keyboard->canceled = true;
        KeyboardHide();
    }
}

const void* KeyboardToolbarView()
{
    const Keyboard* keyboard = Existing();
    if (keyboard == nullptr)
        return nullptr;
    return keyboard->configuration.multiline ? &State().viewToolbar : &State().fieldToolbar;
}

void DestroyOnScreenKeyboard()
{
    KeyboardState& state = State();
    if (state.exists)
    {
        ForgetTouchView(&state.fieldToolbar);
        ForgetTouchView(&state.viewToolbar);
    }
    state.exists = false;
    state.keyboard = Keyboard{};
    state.hideInputRequest = false;
}
