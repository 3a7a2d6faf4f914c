#pragma once
// IMGUIModule: the immediate-mode GUI module's object, one per process while the module is up
// (label "EditorGui"). It is the IIMGUI the script bindings use (the current display's GUI state,
// event filters, control ids, the clip stack and the GUI matrix) and the IIMGUIBehaviours the
// script behaviours use (their list of OnGUI receivers, their display masks and the run of one
// OnGUI). Measuring runs over the style's text (GUIStyleText.h) and the controls over GUIControls.h;
// windows, style drawing and the built-in skin belong to the GUI style and window code: here
// they draw nothing.
//
// RunGUICall is the frame of one GUI call on a display (clip state and GUI call begun, the body
// run, both ended); a behaviour's OnGUI runs inside it, and native GUI code (tests) can run in
// the same frame.
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/Input/IMGUIInterface.h"

class IMGUIModule : public IIMGUI, public IIMGUIBehaviours
{
public:
    // ---- IIMGUIBehaviours
    // The display mask of the class's OnGUI: GUITargetAttribute's answer, 1 (display 0) without one.
    int32_t GetGUIOwnerID(QorvClass* klass) override;
    void AddGUIBehaviour(ListNode& node, int32_t ownerID) override;
    bool DoGUI(CilBehaviour& behaviour, ScriptingMethodRef method, CilBehaviourGUIState& state,
               int32_t instanceID, int32_t display, int32_t useLayout, int32_t skinMode) override;
    QorvClass* GetGUIStyleClass() override;
    // The native style's stored form (GUIStyle.h), for script fields of style type.
    const ScriptEngineValueType* GetGUIStyleValueType() override;

    // ---- IIMGUI
    GUIState* GetGUIState(int32_t displayIndex) override;
    GUIState& GetCurrentGUIState() override;
    int32_t FilterEventType(const GUIState& state, const InputEvent& event) override;
    int32_t FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                      int32_t controlID) override;
    void SetCurrentEvent(GUIState& state, InputEvent* event) override;
    int32_t GetControlID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect) override;
    // The built-in controls (GUIControls.h), drawing through DrawStyle.
    void DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                 GUIStyle& style) override;
    bool DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content, GUIStyle& style,
                  int32_t controlID) override;
    bool DoToggle(GUIState& state, const Rectf& position, bool value, const GUIContentRecord& content,
                  GUIStyle& style, int32_t controlID) override;
    // Windows (GUIWindows/GUIWindows.h).
    Rectf DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                   const GUIContentRecord& title, GUIStyle& style, QorvObject* styleObject, QorvObject* skin,
                   bool forceRectOnLayout) override;
    void DragWindow(GUIState& state, const Rectf& position) override;
    bool GetWindowRect(GUIState& state, int32_t id, Rectf& rect) override;
    void MoveWindow(GUIState& state, int32_t id, const Rectf& rect) override;
    void GUIClipPush(GUIState& state, const Rectf& screenRect, const Vector2f& scrollOffset,
                     const Vector2f& renderOffset, bool resetOffset) override;
    void GUIClipPop(GUIState& state) override;
    void GUIClipSetMatrix(GUIState& state, const Matrix4x4f& matrix) override;
    // The default skin of the mode (GUIControls.h: GetDefaultGUISkin).
    Object* GetBuiltinSkin(int32_t number) override;
    // Backgrounds and images through DrawGUITexture (GUIStyleDrawing.h); text is not drawn.
    void DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                   const GUIStyleDrawFlags& flags) override;
    void DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                             const GUIContentRecord& content, int32_t controlID, bool on) override;
    void DrawCursor(GUIState& state, GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                    int32_t index, const ColorRGBAf& cursorColor) override;
    void DrawWithTextSelection(GUIState& state, GUIStyle& style, const Rectf& position,
                               const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                               const GUITextSelection& selection) override;
    void SetMouseTooltip(GUIState& state, const char16_t* text, int32_t count) override;
    // The current display's last input time (seconds since start-up).
    float GetCursorFlashOffset() override;
    // Measuring: the style's text through the text rendering module (GUIStyleText.h).
    Vector2f GetCursorPixelPosition(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                    int32_t index) override;
    int32_t GetCursorStringIndex(GUIStyle& style, const Rectf& position, const GUIContentRecord& content,
                                 const Vector2f& pixelPosition) override;
    int32_t GetNumCharactersThatFitWithinWidth(GUIStyle& style, const char16_t* text, int32_t count,
                                               float width) override;
    Vector2f CalcSize(GUIStyle& style, const GUIContentRecord& content) override;
    Vector2f CalcSizeWithConstraints(GUIStyle& style, const GUIContentRecord& content,
                                     const Vector2f& constraints) override;
    float CalcHeight(GUIStyle& style, const GUIContentRecord& content, float width) override;
    void CalcMinMaxWidth(GUIStyle& style, const GUIContentRecord& content, float& minWidth,
                         float& maxWidth) override;
    float GetLineHeight(GUIStyle& style) override;
    void SetDefaultFont(Object* font) override;

    GUIWindows& GetWindows() { return m_Windows; }

private:
    GUIWindows m_Windows;
};

// Null while the module is down.
IMGUIModule* GetIMGUIModulePtr();

// The body of one GUI call; false when it raised (the clip stack is then cleared, not ended).
using GUICallBody = bool (*)(void* context, GUIDisplayState& state);
// One GUI call on the display with the id list; true when the event ended up used. False, running
// nothing, for a display outside 0 to 7.
bool RunGUICall(int32_t display, GUIIDList& idList, GUICallBody body, void* context);

// The module's stage: the object published as IIMGUI and IIMGUIBehaviours, the GUI manager and the
// 8 display states, the player loop's GUI input phase and the frame render's per-display GUI hook.
bool SetupIMGUIModule();
void ShutdownIMGUIModule();
