/*
 * Brackets GUI calls on a display; m_PassDisplays remembers the open passes, so they can nest and
 * EndPass closes the newest.
 */
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"

void RecordingIMGUI::BeginPass(int32_t display)
{
    PushGUIDisplay(display);
    m_PassDisplays.push_back(display);
    GUIDisplayState& state = *GetGUIDisplayState(display);
    // The display's state needs a current event before BeginPass, as it is dereferenced here.
    StartGUIClip(state.clip, *state.currentEvent, state.pixelsPerPoint);
    StartGUICall(state, &m_IDLists[display]);
}
void RecordingIMGUI::EndPass()
{
    if (m_PassDisplays.empty())
        return;
    const int32_t display = m_PassDisplays.back();
    m_PassDisplays.pop_back();
    GUIDisplayState& state = *GetGUIDisplayState(display);
    // Undoes BeginPass in reverse order, with the display popped last.
    EndGUICall(state);
    EndGUIClip(state.clip, *state.currentEvent);
    PopGUIDisplay();
}
