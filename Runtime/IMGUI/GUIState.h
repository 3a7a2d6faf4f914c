#pragma once
// The immediate-mode GUI's per-display state and control ids. Each of the 8 displays has a
// GUIDisplayState: what an OnGUI call sees (the fields the script bindings read, GUIState), plus
// the id list of the running behaviour, the clip state, the sort depth, tooltips and the
// keyboard-focus flags. One GUISharedState, shared by all displays, holds the control-id counter
// (never reset) and the hot control. The stack of current displays follows nested GUI events; the
// current state is that of the display on top (display 0 when the stack is empty).
//
// Control ids: inside a GUI call a control's id comes from the id list, matched by hint from the
// list's position on, so the same hint sequence gives the same ids in every event and frame, and a
// control inserted with a new hint gets a new id without disturbing the others. Outside any call
// ids come straight from the counter. In a used event (12) the id is -1.
//
// Thread rules: main thread only.
#include <cstdint>
#include <string>
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"

constexpr int32_t kGUIDisplayCount = 8;
constexpr int32_t kGUIDisplayStackCapacity = 128;

struct GUIDisplayState : GUIState
{
    GUIIDList* idList = nullptr; // not owned; null outside a GUI call
    GUIClipState clip;
    int32_t sortDepth = 0;
    int32_t keyboardFocusAllowed = 1;
    int32_t mouseOver = 0; // the mouse was over a GUI element during this event
    std::u16string mouseTooltip;
    std::u16string keyboardTooltip;
    bool hasPendingControlName = false;
    std::string pendingControlName;
};

// Whether style drawing shows hover states: windows clear it while a modal window is up or the
// mouse is over another window, so that what lies underneath does not light up. Set at start-up.
void SetGUIHoverAllowed(bool allowed);
bool GetGUIHoverAllowed();

// Made with the module and gone with it.
void CreateGUIStates();
void DestroyGUIStates();
bool GUIStatesExist();

// Null outside 0 to 7 or while the module is down.
GUIDisplayState* GetGUIDisplayState(int32_t display);
GUISharedState& GetGUISharedState();
GUIDisplayState& GetCurrentGUIDisplayState();
int32_t GetCurrentGUIDisplay();

// The stack of current displays. A push beyond 128 entries is refused (false) with the error
// "GUI events nest deeper than 128 levels; the event is not dispatched.", logged once.
bool PushGUIDisplay(int32_t display);
void PopGUIDisplay();
int32_t GetGUIDisplayStackDepth();
constexpr const char* kGUIDisplayStackFullMessage =
    "GUI events nest deeper than 128 levels; the event is not dispatched.";

// The start of one GUI call with the list: colours white, enabled, unchanged, sort depth 1, the
// list's position and tab state back at the start; the nesting depth grows.
void StartGUICall(GUIDisplayState& state, GUIIDList* idList);
// The pending control name and both tooltips go; no list; the nesting depth shrinks.
void EndGUICall(GUIDisplayState& state);

int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf* rect);
// The event type GUI code sees: 11 (ignore) for mouse events outside the clip, for everything but
// repaint, layout and used while GUI is disabled, and for other controls while one is hot.
int32_t GetEventType(const GUIDisplayState& state, const InputEvent& event);
int32_t GetEventTypeForControl(const GUIDisplayState& state, const InputEvent& event, int32_t controlID);
// The focusable control after (forward) or before the keyboard control over the lists; 0 for
// none.
int32_t NextKeyboardControl(GUIIDList* const* lists, int32_t count, bool forward);
// Makes event current (nothing when it already is); an owned previous event is destroyed.
void SetGUICurrentEvent(GUIDisplayState& state, InputEvent* event);
