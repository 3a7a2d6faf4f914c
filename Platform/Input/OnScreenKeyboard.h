#pragma once
// The platform's one on-screen keyboard. The engine configures it (KeyboardSetParams: type,
// options, initial text and placeholder; it becomes active, neither done nor cancelled), shows
// and hides it, and polls whether it is active, done or cancelled and what text it holds. A
// cancelled keyboard answers the text it was opened with.
//
// Keyboard types are the device's numbers: 0 default, 1 ASCII capable, 2 numbers and punctuation,
// 3 URL, 4 number pad, 5 phone pad, 6 name phone pad, 7 e-mail address. Hidden input applies to
// the types with a return key (all but 4, 5 and 6): their editing field is hidden.
//
// On the device the user edits the text and presses Done or Cancel; here the headless
// application (and tests) do that through the KeyboardUser* functions.
//
// Thread rules: main thread only; no lock.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// Made on first use by KeyboardSetParams, KeyboardSetText or KeyboardGetText; before that the
// queries answer false and show and hide do nothing.
void KeyboardSetParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder);
// Puts the editing view on the screen; the keyboard is active.
void KeyboardShow();
// Takes it off; the keyboard is done and no longer active.
void KeyboardHide();
void KeyboardSetText(const char* text);
EngineString KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Stored for every later keyboard; applied at once to an active one.
void KeyboardSetInputHidden(bool hidden);

// What the keyboard was configured with, and whether its editing view is on the screen.
struct KeyboardConfiguration
{
    int32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    bool inputHidden = false;
    bool shown = false;
    EngineString placeholder;
};
// False before the keyboard exists.
bool KeyboardGetConfiguration(KeyboardConfiguration& out);

// The user: replaces the text of a shown keyboard; presses Done; presses Cancel.
void KeyboardUserEdits(const char* text);
void KeyboardUserPressesDone();
void KeyboardUserCancels();

// The accessory toolbar of the editing view (the text view's for a multi-line keyboard, else the
// text field's), as the view a touch on it names; null before the keyboard exists. Both toolbars
// are routed to be ignored by the touch table while the keyboard exists.
const void* KeyboardToolbarView();

// Forgets the keyboard (tests, and the player's shutdown).
void DestroyOnScreenKeyboard();
