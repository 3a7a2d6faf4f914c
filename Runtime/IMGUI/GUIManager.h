#pragma once
// The GUI manager: the list of script behaviours with an OnGUI method and the dispatch that, once
// per queued input event (ProcessGUIEvents, the player loop's GUI input phase) and once per
// rendered display (RepaintGUIForDisplay, the frame render's per-display GUI hook), runs a layout
// pass and then an input or a repaint pass over those behaviours and the GUI windows, in depth
// order: behaviours of depth 1 or more take input after the windows and are drawn before them,
// those of depth 0 or less the other way round. Mouse moves are never dispatched.
//
// Between events each display's keyboard control, keyboard-focus flag and window state are kept
// here; during an event they live in the display's GUI state. The saved last event of a display is
// refreshed by every input pass and reused by its repaints.
//
// Behaviours are called through their GUI call (CilBehaviour::DoGUI); any call may destroy any
// behaviour, so the passes walk the list over a temporary list and look behaviours up again by
// instance id before every call.
//
// A GUI event whose display lies outside 0 to 7 is dropped with kGUIEventDisplayMessage; an event
// that would nest deeper than the stack of current displays is not dispatched (GUIState.h).
//
// Thread rules: main thread only; DoGUIEvent nests.
#include <cstdint>
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Objects/ListNode.h"

constexpr const char* kGUIEventDisplayMessage =
    "GUI event for display %d dropped: displays are numbered 0 to 7.";

// What the dispatcher asks of the GUI windows of a display; the windows of the module fill it.
class IGUIWindows
{
public:
    virtual ~IGUIWindows() = default;
    // The event reaches the windows (input: they may use it; repaint: they note whether the mouse
    // is over one).
    virtual void DispatchEvent(GUIDisplayState& state, bool hadModal) = 0;
    virtual void LayoutPass(GUIDisplayState& state, bool hadModal) = 0;
    // After the behaviour that took the input together with the windows.
    virtual void ClosingPass(GUIDisplayState& state, bool hadModal) = 0;
    virtual void RepaintPass(GUIDisplayState& state, bool hadModal) = 0;
    virtual bool HasModalWindow(GUIDisplayState& state) = 0;
    virtual void RepaintModalWindow(GUIDisplayState& state) = 0;
    // The id list of the focused window; null when no window has the focus.
    virtual GUIIDList* GetFocusedWindowIDList(GUIDisplayState& state) = 0;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends (or moves to the end) the behaviour's GUI node.
    void AddGUIBehaviour(ListNode& node) { m_Behaviours.PushBack(node); }
    size_t GetBehaviourCount() const { return m_Behaviours.Size(); }
    void SetWindows(IGUIWindows* windows) { m_Windows = windows; }

    // The event's type is written back (12 when it was used).
    void DoGUIEvent(InputEvent& event, bool isInputPass);
    void ProcessGUIEvents();
    void RepaintGUIForDisplay(int32_t display);

    float GetLastInputTime(int32_t display) const;
    bool GetMouseUsed() const { return m_MouseUsed; }
    // The persisted keyboard control of a display (between events).
    int32_t GetKeyboardControl(int32_t display) const;
    void SetKeyboardControl(int32_t display, int32_t id);
    const InputEvent& GetSavedEvent(int32_t display) const { return m_SavedEvents[display]; }

private:
    struct Persisted
    {
        int32_t keyboardControl = 0;
        int32_t keyboardFocusAllowed = 1;
    };
    struct SortedNode
    {
        int32_t depth;
        int32_t instanceID;
    };

    // DoGUIEvent for a display index that is in range.
    void Dispatch(InputEvent& event, bool isInputPass);
    void MoveIn(int32_t display, GUIDisplayState& state);
    void MoveOut(int32_t display, GUIDisplayState& state);

    BehaviourList m_Behaviours;
    IGUIWindows* m_Windows = nullptr;
    bool m_MouseUsed = false;
    float m_LastInputTime[kGUIDisplayCount] = {};
    InputEvent m_SavedEvents[kGUIDisplayCount];
    Persisted m_Persisted[kGUIDisplayCount];
};

// Null while the module is down.
GUIManager* GetGUIManagerPtr();
void CreateGUIManager();
void DestroyGUIManager();
