#pragma once
// GUIWindows: the windows of the 8 displays with their script side. An "OnGUI" declares a window
// in every event (DoWindow: rectangle, title, colours, GUI matrix, and the script's window
// function, skin and style, held until the end of the event); the GUI manager's dispatcher then
// gives the windows their share of the event through IGUIWindows: the event first goes to the
// window that owns it (the modal window, the window under the mouse or the focused one), then
// layout and repaint run all windows together, the modal one on top. A window's contents run
// through the script method GUI.CallWindowDelegate, inside a clip of the window's rectangle with
// the window's own id list, colours and matrix.
//
// Any window function may run script code that starts nested GUI events; after every run the
// windows are looked up again by id, and the passes walk a copy of the ids.
//
// Thread rules: main thread only.
#include <cstdint>
#include <memory>
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindowList.h"

constexpr const char* kGUIDragWindowOutsideMessage = "Dragwindow can only be called within a window callback";

// How windows hold and run the script's objects. The default holds them through garbage-collector
// handles and runs GUI.CallWindowDelegate (function, id, skin, forceRect, width, height, style),
// handing an exception to GUIUtility.EndGUIFromException and logging it when that declines it.
struct GUIWindowScriptSide
{
    int32_t (*hold)(QorvObject* object); // kGUIWindowNoHandle for null
    void (*release)(int32_t handle);     // kGUIWindowNoHandle is ignored
    QorvObject* (*target)(int32_t handle);
    void (*run)(GUIDisplayState& state, const GUIWindowRecord& window);
};
// Null returns to the default.
void SetGUIWindowScriptSide(const GUIWindowScriptSide* side);
const GUIWindowScriptSide& GetGUIWindowScriptSide();

// The title and style a declaration hands over.
struct GUIWindowDeclaration
{
    int32_t id = 0;
    Rectf clientRect;
    QorvObject* function = nullptr;
    GUIContentRecord title;
    GUIStyle* style = nullptr;
    QorvObject* styleObject = nullptr;
    QorvObject* skin = nullptr;
    bool forceRect = false;
    bool isModal = false;
};

class GUIWindows : public IGUIWindows
{
public:
    GUIWindows();
    ~GUIWindows() override;
    GUIWindows(const GUIWindows&) = delete;
    GUIWindows& operator=(const GUIWindows&) = delete;

    // The rectangle the window takes: (0, 0, 0, 0) inside another window's function, the client
    // rectangle for a second modal window; a moved window keeps its rectangle once.
    Rectf DoWindow(GUIDisplayState& state, const GUIWindowDeclaration& declaration);
    // Inside a window function: a press inside dragRect starts dragging the window, drags move it.
    void DragWindow(GUIDisplayState& state, const Rectf& dragRect);
    bool GetWindowRect(GUIDisplayState& state, int32_t id, Rectf& rect);
    void MoveWindow(GUIDisplayState& state, int32_t id, const Rectf& rect);
    // Null until the display's first declaration.
    GUIWindowList* GetList(int32_t display);

    // ---- IGUIWindows
    void DispatchEvent(GUIDisplayState& state, bool hadModal) override;
    void LayoutPass(GUIDisplayState& state, bool hadModal) override;
    void ClosingPass(GUIDisplayState& state, bool hadModal) override;
    void RepaintPass(GUIDisplayState& state, bool hadModal) override;
    bool HasModalWindow(GUIDisplayState& state) override;
    void RepaintModalWindow(GUIDisplayState& state) override;
    GUIIDList* GetFocusedWindowIDList(GUIDisplayState& state) override;

private:
    GUIWindowList& ListOf(GUIDisplayState& state);
    // Runs the window of that id when it is still there and its function is held.
    void Run(GUIDisplayState& state, GUIWindowList& list, int32_t id);
    void ReleaseAll(GUIWindowList& list);

    std::unique_ptr<GUIWindowList> m_Lists[kGUIDisplayCount];
};
