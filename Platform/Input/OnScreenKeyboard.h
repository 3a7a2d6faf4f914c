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
// On the device the user edits the text and presses Done or Cancel, and the system keyboard
// reports where it is; here the headless application (its "kbd" events) and tests do that
// through the KeyboardUser* and KeyboardSystem* functions. The editing view is a record: the
// single-line field in its toolbar (40 points high, the field 154 points narrower than the
// keyboard for Done and Cancel) or the multi-line text view (75 points high on a screen above
// 300 dots per inch, else 100), placed right above the keyboard once the keyboard has a frame.
// Text holding an emoji is refused at entry.
//
// Thread rules: main thread only; no lock.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// The application's start makes the keyboard; a keyboard already made is an internal error
// ("[KeyboardDelegate Initialize] called after creating keyboard"), logged and refused.
void KeyboardInitialize();
// Made on first use by KeyboardSetParams, KeyboardSetText or KeyboardGetText (or at start by
// KeyboardInitialize); before that the queries answer false and show and hide do nothing.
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

struct KeyboardRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// What the keyboard was configured with, and whether its editing view is on the screen.
struct KeyboardConfiguration
{
    int32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    // 0 none (URL and e-mail keyboards), 2 sentences (every other keyboard).
    int32_t autocapitalization = 2;
    // 9 Done while the input is hidden, else 0 (the default return key).
    int32_t returnKeyType = 0;
    bool inputHidden = false;
    // The editing view is in the engine view and its input control is first responder.
    bool shown = false;
    // The editing view is hidden: until the keyboard has been placed, after the system keyboard
    // went away, and while the input is hidden.
    bool editViewHidden = true;
    // The editing view's frame in engine-view points (the toolbar, or the multi-line text view),
    // and the single-line text field's width.
    KeyboardRect editFrame;
    float fieldWidth = 120.0f;
    EngineString placeholder;
};
// False before the keyboard exists.
bool KeyboardGetConfiguration(KeyboardConfiguration& out);

// The user: replaces the text of a shown keyboard (false when it is refused: not shown, not
// UTF-8, or holding an emoji); presses Done; presses Cancel.
bool KeyboardUserEdits(const char* text);
void KeyboardUserPressesDone();
void KeyboardUserCancels();

// The system keyboard: its frame changed (also when it shows), in engine-view points, with the
// engine view's height: a frame whose top is at or below the view's bottom hides the editing
// view; any other places it right above the keyboard. The keyboard is active afterwards unless
// it went away and the editing view is not first responder.
void KeyboardSystemFrameChanged(const KeyboardRect& frame, float viewHeight);
// The system keyboard goes away: ignored during a rotation.
void KeyboardSystemWillHide();
// The view controllers bracket an interface rotation with these.
void KeyboardStartReorientation();
void KeyboardFinishReorientation();
// The last keyboard area (zero when the keyboard went away), joined with the editing view's frame
// while that is visible.
KeyboardRect KeyboardQueryArea();

// Whether a composed character sequence of the text is an emoji: a code point from U+1D000 to
// U+1F9FF, a character followed by the combining enclosing keycap U+20E3, or one of the emoji of
// the Basic Multilingual Plane (U+00A9, U+00AE, U+203C ... U+3299).
bool KeyboardTextContainsEmoji(const char* utf8);

// The accessory toolbar of the editing view (the text view's for a multi-line keyboard, else the
// text field's), as the view a touch on it names; null before the keyboard exists. Both toolbars
// are routed to be ignored by the touch table while the keyboard exists.
const void* KeyboardToolbarView();

// Forgets the keyboard (tests, and the player's shutdown).
void DestroyOnScreenKeyboard();
