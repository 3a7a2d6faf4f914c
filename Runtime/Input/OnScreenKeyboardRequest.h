#pragma once
// The engine's request for the platform's on-screen keyboard, the native object behind a script's
// TouchScreenKeyboard. Making one configures the platform keyboard (type, options, text,
// placeholder) and asks for it to be shown at the platform's next per-frame step
// (TakeKeyboardShowRequest); its queries and commands go to the platform keyboard. Destroying it
// hides the keyboard and drops a show request still pending, so no keyboard stays up for a
// request that is gone.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class OnScreenKeyboardRequest
{
public:
    OnScreenKeyboardRequest(const EngineString& text, int32_t keyboardType, bool autocorrection,
                            bool multiline, bool secure, bool alert, const EngineString& placeholder);
    ~OnScreenKeyboardRequest();
    OnScreenKeyboardRequest(const OnScreenKeyboardRequest&) = delete;
    OnScreenKeyboardRequest& operator=(const OnScreenKeyboardRequest&) = delete;

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    EngineString GetText() const;
    void SetText(const EngineString& text);
    // True shows the keyboard, false hides it.
    void SetActive(bool active);
    static void SetHideInput(bool hidden);

    int32_t GetKeyboardType() const { return m_KeyboardType; }
    const EngineString& GetPlaceholder() const { return m_Placeholder; }
    bool GetAutocorrection() const { return m_Autocorrection; }
    bool GetMultiline() const { return m_Multiline; }
    bool GetSecure() const { return m_Secure; }
    bool GetAlert() const { return m_Alert; }

private:
    int32_t m_KeyboardType;
    EngineString m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// The platform's per-frame step: true once after a request was made (the step then shows the
// keyboard), false after that and after the request was destroyed.
bool TakeKeyboardShowRequest();
