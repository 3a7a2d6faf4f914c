#pragma once
// The built-in controls the script API runs natively: the label, the button and the toggle, and
// the drawing of a style for a control id (its hover, active and keyboard-focus flags from the hot
// control and the keyboard control, and its tooltips). The event handling follows the type the
// control sees (GetEventTypeForControl): a press inside makes the control hot, the release makes
// it cold again and completes a click when it happens inside; space completes it for the
// keyboard control.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"

constexpr int32_t kGUIButtonHint = 2001146706;

// What one style drawing receives; the module draws the style through it.
using GUIStyleDrawer = void (*)(GUIDisplayState& state, GUIStyle& style, const Rectf& rect,
                                const GUIContentRecord& content, const GUIStyleDrawFlags& flags);

// The event handling of a button with that id: true on a completed click or space (the event
// used, "changed" set).
bool GUIButtonEvent(GUIDisplayState& state, const Rectf& rect, int32_t controlID);

// The flags the control is drawn with, setting the state's mouse-over flag when the mouse is over
// it inside the clip; mayShowTooltip tells whether the mouse is there with no other control hot.
GUIStyleDrawFlags GUIControlDrawFlags(GUIDisplayState& state, const Rectf& rect, int32_t controlID, bool on,
                                      bool& mayShowTooltip);

void DrawGUIStyleWithControlId(GUIDisplayState& state, GUIStyle& style, const Rectf& rect,
                               const GUIContentRecord& content, int32_t controlID, bool on,
                               GUIStyleDrawer draw);
void DoGUILabel(GUIDisplayState& state, const Rectf& rect, const GUIContentRecord& content, GUIStyle& style,
                GUIStyleDrawer draw);
bool DoGUIButton(GUIDisplayState& state, const Rectf& rect, const GUIContentRecord& content, GUIStyle& style,
                 int32_t controlID, GUIStyleDrawer draw);
bool DoGUIToggle(GUIDisplayState& state, const Rectf& rect, bool value, const GUIContentRecord& content,
                 GUIStyle& style, int32_t controlID, GUIStyleDrawer draw);

// The default GUI skin: skin mode 0 is the built-in resource "GameSkin/GameSkin.guiskin" (a script
// behaviour), looked up on the first request and then kept by instance id; a resource that cannot
// be loaded is asked for once per module start (its error logged once). Other modes have no skin.
constexpr const char* kGUIDefaultSkinResource = "GameSkin/GameSkin.guiskin";
Object* GetDefaultGUISkin(int32_t skinMode);
// Forgets the kept skin and the failed lookup (the module's stop).
void ResetDefaultGUISkin();
