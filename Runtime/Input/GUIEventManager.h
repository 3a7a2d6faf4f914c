#pragma once
// GUIEventManager: the process-wide queue of the immediate-mode GUI's input events. The input
// manager's touch-to-mouse step pushes mouse events at the back once per frame; the GUI's input
// pass takes them in order during the frame; the player loop's GUI-event phase clears the queue at
// the end of every frame. Events keep their order; erasing one from the middle keeps the order of
// the others. The queue exists from the input module's start to its stop (CreateGUIEventManager,
// DestroyGUIEventManager); before and after, GetGUIEventManagerPtr answers null.
//
// Thread rules: main thread only; no lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Memory/StlAllocator.h"

class GUIEventManager
{
public:
    void PushEvent(const InputEvent& event) { m_Events.push_back(event); }
    size_t GetEventCount() const { return m_Events.size(); }
    // Null for an index at or past the count.
    const InputEvent* GetEvent(size_t index) const;
    // Copies event `index` into `out`; false, copying nothing, for an index at or past the count.
    bool CopyEvent(size_t index, InputEvent& out) const;
    // Nothing for an index at or past the count.
    void EraseEvent(size_t index);
    // The last queued event of the display; null when the display has none.
    const InputEvent* FindLastEventOfDisplay(int32_t display) const;
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent, StlAllocator<InputEvent, kMemInput>> m_Events;
};

// Null while the queue does not exist.
GUIEventManager* GetGUIEventManagerPtr();
// Makes the queue (a second call keeps the first); under the memory label "Input", 16-byte
// aligned.
void CreateGUIEventManager();
// Destroys the queue and every event in it.
void DestroyGUIEventManager();
