/*
 * Requests hold no handle to a keyboard: every call goes to the platform's free functions, so all
 * request objects act on the same keyboard. What they share here is one flag, set on construction
 * and consumed by the platform's frame step.
 */
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Platform/Input/OnScreenKeyboard.h"

namespace
{
// A flag, not a count: two requests made before one step lead to a single show.
bool s_ShowPending = false;
} // namespace

OnScreenKeyboardRequest::OnScreenKeyboardRequest(const EngineString& text, int32_t keyboardType,
                                                 bool autocorrection, bool multiline, bool secure, bool alert,
                                                 const EngineString& placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder), m_Autocorrection(autocorrection),
      m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    KeyboardSetParams(keyboardType, autocorrection, multiline, secure, alert, text.c_str(),
                      placeholder.c_str());
    s_ShowPending = true;
}

OnScreenKeyboardRequest::~OnScreenKeyboardRequest()
{
    s_ShowPending = false;
    KeyboardHide();
}

bool OnScreenKeyboardRequest::IsActive() const
{
    return KeyboardIsActive();
}

bool OnScreenKeyboardRequest::IsDone() const
{
    return KeyboardIsDone();
}

bool OnScreenKeyboardRequest::WasCanceled() const
{
    return KeyboardWasCanceled();
}

EngineString OnScreenKeyboardRequest::GetText() const
{
    // Asked of the platform at each call, since the object keeps no copy of the text as it does of
    // the placeholder.
    return KeyboardGetText();
}

void OnScreenKeyboardRequest::SetText(const EngineString& text)
{
    KeyboardSetText(text.c_str());
}

void OnScreenKeyboardRequest::SetActive(bool active)
{
    // Takes effect at once, where the constructor leaves the showing to the next step.
    if (active)
        KeyboardShow();
    else
        KeyboardHide();
}

void OnScreenKeyboardRequest::SetHideInput(bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

bool TakeKeyboardShowRequest()
{
    const bool pending = s_ShowPending;
    s_ShowPending = false;
    return pending;
}
