/*
 * Carries each GUI event from the queue or the renderer through the script behaviours and GUI
 * windows of its display. DoGUIEvent checks the display and shields a GUI call already running
 * there; Dispatch then makes the display current, copies the event into its state, runs the layout
 * pass, and follows with the input or repaint pass. The layout pass also yields the depth order
 * the later passes use. Keyboard focus is moved into the state at the start and out at the end,
 * and the event's final type goes back to the caller, which is how ProcessGUIEvents learns what to
 * erase from the queue.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include <algorithm>
#include "Runtime/Cil/Bindings/IMGUIScriptingClasses.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
GUIManager* s_Manager = nullptr;

constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kBackTabCharacter = 25;
constexpr int32_t kShiftModifier = 1;

CilBehaviour* Resolve(int32_t instanceID)
{
    // The lookup and the type check together make a stale id harmless to the callers here: they
    // get null and skip the behaviour.
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<CilBehaviour>() ? static_cast<CilBehaviour*>(object) : nullptr;
}

// The behaviour's GUI call; false when it is gone.
bool CallBehaviour(int32_t instanceID, int32_t useLayout, int32_t display)
{
    CilBehaviour* behaviour = Resolve(instanceID);
    return behaviour != nullptr && behaviour->DoGUI(useLayout, 0, display);
}

bool ScriptingReady()
{
    return GetCilManagerPtr() != nullptr;
}

void MakeMasterEventCurrent(int32_t display)
{
    if (!ScriptingReady())
        return;
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    if (classes == nullptr || classes->eventInternalMakeMasterEventCurrent.method == nullptr)
        return;
    ScriptingInvocation invocation(classes->eventInternalMakeMasterEventCurrent);
    invocation.AddInt(display);
    invocation.Invoke(nullptr);
}

void SetMouseMoved()
{
    if (!ScriptingReady())
        return;
    ScriptingInvocation invocation("VexelEngine.dll", "VexelEngine", "SendMouseEvents", "SetMouseMoved");
    invocation.Invoke(nullptr);
}

float RealtimeSinceStartup()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}

// What an event nested on a display that is already dispatching would overwrite: the outer
// event's record, its clip stack and the running GUI call.
struct OuterEventOfDisplay
{
    // The event is copied by value because the nested dispatch writes into the same record. The
    // keyboard control is left out on purpose of Restore: DoGUIEvent reloads it afterwards from
    // the persisted values.
    explicit OuterEventOfDisplay(GUIDisplayState& state)
        : event(*state.currentEvent), clip(state.clip), idList(state.idList), sortDepth(state.sortDepth),
          color(state.color), backgroundColor(state.backgroundColor), contentColor(state.contentColor),
          enabled(state.enabled), changed(state.changed), mouseOver(state.mouseOver)
    {
    }
    void Restore(GUIDisplayState& state) const
    {
        *state.currentEvent = event;
        state.clip = clip;
        state.idList = idList;
        state.sortDepth = sortDepth;
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
        state.changed = changed;
        state.mouseOver = mouseOver;
    }
    InputEvent event;
    GUIClipState clip;
    GUIIDList* idList;
    int32_t sortDepth;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled, changed;
    int32_t mouseOver;
};

bool DisplayIsDispatching(int32_t display)
{
    // guiDepth is raised by StartGUICall and lowered by EndGUICall, so this is true exactly while
    // a GUI call of the display is open.
    GUIDisplayState* state = GetGUIDisplayState(display);
    return state != nullptr && state->guiDepth > 0;
}

bool CursorLocked()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->GetCursorLockState() == 1;
}
} // namespace

GUIManager* GetGUIManagerPtr()
{
    return s_Manager;
}

void CreateGUIManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(GUIManager, kMemEditorGui)();
}

void DestroyGUIManager()
{
    if (s_Manager != nullptr)
    {
        SK_DELETE(s_Manager, kMemEditorGui);
        s_Manager = nullptr;
    }
}

GUIManager::GUIManager()
{
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
        m_SavedEvents[d].displayIndex = 0;
}

GUIManager::~GUIManager()
{
    m_Behaviours.Clear();
}

float GUIManager::GetLastInputTime(int32_t display) const
{
    return display >= 0 && display < kGUIDisplayCount ? m_LastInputTime[display] : 0.0f;
}

int32_t GUIManager::GetKeyboardControl(int32_t display) const
{
    return display >= 0 && display < kGUIDisplayCount ? m_Persisted[display].keyboardControl : 0;
}

void GUIManager::SetKeyboardControl(int32_t display, int32_t id)
{
    if (display >= 0 && display < kGUIDisplayCount)
        m_Persisted[display].keyboardControl = id;
}

void GUIManager::MoveIn(int32_t display, GUIDisplayState& state)
{
    // Used with MoveOut as a pair around a dispatch; both index m_Persisted unchecked, so the
    // display must already be known to be in range.
    state.keyboardControl = m_Persisted[display].keyboardControl;
    state.keyboardFocusAllowed = m_Persisted[display].keyboardFocusAllowed;
}

void GUIManager::MoveOut(int32_t display, GUIDisplayState& state)
{
    m_Persisted[display].keyboardControl = state.keyboardControl;
    m_Persisted[display].keyboardFocusAllowed = state.keyboardFocusAllowed;
    // The state goes back to neutral values once they are saved. A nested event therefore leaves 0
    // and 1 behind in the outer event's state, which is why DoGUIEvent calls MoveIn again after
    // it.
    state.keyboardControl = 0;
    state.keyboardFocusAllowed = 1;
}

void GUIManager::DoGUIEvent(InputEvent& event, bool isInputPass)
{
    const int32_t d = event.displayIndex;
    GUIDisplayState* found = GetGUIDisplayState(d);
    if (found == nullptr)
    {
        SK_LOG_ERROR(Format(kGUIEventDisplayMessage, d).c_str());
        return;
    }
    if (!DisplayIsDispatching(d))
    {
        Dispatch(event, isInputPass);
        return;
    }
    // A GUI call of this display is running: the nested event gets the state and gives it back.
    const OuterEventOfDisplay outer(*found);
    Dispatch(event, isInputPass);
    outer.Restore(*found);
    // The keyboard focus is the nested event's outcome.
    MoveIn(d, *found);
}

void GUIManager::Dispatch(InputEvent& event, bool isInputPass)
{
    const int32_t d = event.displayIndex;
    GUIDisplayState* found = GetGUIDisplayState(d);
    // A refused push returns before anything is changed, so there is nothing to pop and the event
    // keeps its type. After a successful push each way out must call PopGUIDisplay.
    if (!PushGUIDisplay(d))
        return;
    GUIDisplayState& s = *found;
    MakeMasterEventCurrent(d);
    // Bound after the script call above, not before it: SetGUICurrentEvent can replace the
    // display's event and free the old one, which would leave an earlier reference dangling.
    InputEvent& current = *s.currentEvent;
    current = event;
    MoveIn(d, s);
    s.pixelsPerPoint = 1.0f;

    if (m_Behaviours.IsEmpty())
    {
        // With no behaviours the windows are not asked either, and the event's type is not written
        // back, so it stays unused.
        MoveOut(d, s);
        m_MouseUsed = false;
        PopGUIDisplay();
        return;
    }
    if (CursorLocked())
        current.mousePosition = Vector2f(-10000.0f, -10000.0f);

    // Kept apart because current.type changes on the way: it becomes layout for the layout pass
    // and may become used in any call.
    const int32_t type = current.type;
    int32_t tabDirection = 0;
    if (type == kInputEventKeyDown &&
        (current.character == kTabCharacter || current.character == kBackTabCharacter))
        tabDirection = (current.modifiers & kShiftModifier) != 0 ? -1 : 1;

    // Layout clients, and the calls of behaviours that do not use layout. A visited node goes back
    // to the manager's list before its call, so a behaviour that joins or leaves during the call
    // does not disturb the walk.
    dynamic_array<int32_t> layoutClients(kMemTempAlloc);
    bool used = false;
    {
        BehaviourList pending;
        pending.SpliceToBack(m_Behaviours);
        while (!pending.IsEmpty())
        {
            ListNode& node = pending.Front();
            m_Behaviours.PushBack(node);
            Behaviour* owner = node.GetOwner();
            if (owner == nullptr || !owner->Is<CilBehaviour>())
                continue;
            CilBehaviour& behaviour = static_cast<CilBehaviour&>(*owner);
            // The owner id is read as a bit mask of displays: for display 2 the bit tested is 4,
            // so a mask of 5 takes part on displays 0 and 2 but not on 1.
            if ((behaviour.GetGUIOwnerID() & (1 << d)) == 0)
                continue;
            const int32_t id = behaviour.GetInstanceID();
            if (behaviour.GetUseGUILayout())
                layoutClients.push_back(id);
            else if (current.type != kInputEventUsed)
                used = CallBehaviour(id, 0, d) || used;
        }
    }

    // Asked once, before any window code runs, so that all passes of this event agree even when a
    // modal window opens or closes during it.
    const bool hadModal = m_Windows != nullptr && m_Windows->HasModalWindow(s);
    dynamic_array<SortedNode> sorted(kMemTempAlloc);
    if (layoutClients.size() != 0)
    {
        current.type = kInputEventLayout;
        if (m_Windows != nullptr)
            m_Windows->DispatchEvent(s, hadModal);
        for (int32_t id : layoutClients)
        {
            CallBehaviour(id, 1, d);
            // The depth is read after the call because StartGUICall sets it to 1 and the
            // behaviour's own code may then change it. A behaviour destroyed by its layout call is
            // left out of the later passes.
            if (Resolve(id) != nullptr)
                sorted.push_back(SortedNode{s.sortDepth, id});
        }
        StartGUIClip(s.clip, current, s.pixelsPerPoint);
        if (m_Windows != nullptr)
            m_Windows->LayoutPass(s, hadModal);
        EndGUIClip(s.clip, current);
        // Lowest depth first, and stable so that equal depths keep their list order: 1, 0, 1
        // becomes 0, 1, 1 with the two ones unswapped. Input walks this order forwards and repaint
        // backwards, so what is drawn last, on top, is asked first.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SortedNode& a, const SortedNode& b) { return a.depth < b.depth; });
        current.type = type;
    }

    if (isInputPass)
    {
        // Starts from the previous event's result; a press or release below can add to it when the
        // event was used.
        s.mouseOver = m_MouseUsed ? 1 : 0;
        bool windowsHadIt = false;
        for (size_t k = 0; k < sorted.size() && current.type != kInputEventUsed; ++k)
        {
            bool windowsNow = false;
            // The windows get the event once, just before the first behaviour of depth 1 or more:
            // with depths 0, 1, 2 that is before the second. Under a modal window they come before
            // the first behaviour. With no depth that high, the last entry triggers them.
            if (m_Windows != nullptr && !windowsHadIt &&
                (hadModal || k + 1 == sorted.size() || sorted[k].depth >= 1))
            {
                m_Windows->DispatchEvent(s, hadModal);
                windowsHadIt = windowsNow = true;
                if (current.type == kInputEventUsed)
                {
                    // The windows used the event, so this behaviour is not called, but the closing
                    // pass is still owed for the dispatch just made.
                    m_Windows->ClosingPass(s, hadModal);
                    break;
                }
            }
            CallBehaviour(sorted[k].instanceID, 1, d);
            if (windowsNow)
                m_Windows->ClosingPass(s, hadModal);
        }
        // The windows let go of this event's script objects even when no behaviour took input.
        if (m_Windows != nullptr && !windowsHadIt)
            m_Windows->ClosingPass(s, hadModal);
        // A press that nothing used takes the keyboard focus away; MoveOut then persists the 0.
        if (type == kInputEventMouseDown && current.type != kInputEventUsed)
            s.keyboardControl = 0;
        if (type == kInputEventMouseDown || type == kInputEventMouseUp)
            s.mouseOver = (s.mouseOver != 0 || current.type == kInputEventUsed) ? 1 : 0;
    }
    else
    {
        s.mouseOver = 0;
        m_MouseUsed = false;
        if (m_Windows != nullptr)
            m_Windows->DispatchEvent(s, hadModal);
        // Starts true without windows, which keeps the loop below from touching a null m_Windows.
        bool windowsDrawn = m_Windows == nullptr;
        for (size_t k = sorted.size(); k-- > 0;)
        {
            CallBehaviour(sorted[k].instanceID, 1, d);
            // Mirrors the input pass: the windows are drawn once the next behaviour in line is
            // below depth 1 or none is left. Depths 0, 1, 2 give the order 2, 1, windows, 0.
            if (!windowsDrawn && (k == 0 || sorted[k - 1].depth < 1))
            {
                StartGUIClip(s.clip, current, s.pixelsPerPoint);
                m_Windows->RepaintPass(s, hadModal);
                EndGUIClip(s.clip, current);
                windowsDrawn = true;
            }
        }
        // Drawn after everything else, and also when no layout behaviour exists, so the modal
        // window covers the rest.
        if (m_Windows != nullptr && hadModal)
        {
            StartGUIClip(s.clip, current, s.pixelsPerPoint);
            m_Windows->RepaintModalWindow(s);
            EndGUIClip(s.clip, current);
        }
    }

    // Must come after the input pass, since the key-down calls are what fill the first, previous,
    // next and last ids of the lists. A control that used the Tab itself keeps the focus from
    // moving.
    if (tabDirection != 0 && current.type != kInputEventUsed && sorted.size() != 0)
    {
        dynamic_array<GUIIDList*> lists(kMemTempAlloc);
        GUIIDList* focused = m_Windows != nullptr ? m_Windows->GetFocusedWindowIDList(s) : nullptr;
        if (focused != nullptr)
            lists.push_back(focused);
        else
        {
            for (const SortedNode& node : sorted)
                if (CilBehaviour* behaviour = Resolve(node.instanceID))
                    lists.push_back(&behaviour->GetGUIIDList());
        }
        s.keyboardControl = NextKeyboardControl(lists.data(), int32_t(lists.size()), tabDirection > 0);
    }
    (void)used;

    MoveOut(d, s);
    m_MouseUsed = s.mouseOver != 0;
    if (m_MouseUsed)
        SetMouseMoved();
    event.type = current.type;
    PopGUIDisplay();
}

void GUIManager::ProcessGUIEvents()
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr)
        return;
    // Done before dispatching, because used events are erased from the queue at the end and could
    // not be found any more.
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
        if (const InputEvent* last = queue->FindLastEventOfDisplay(d))
            m_SavedEvents[d] = *last;
    dynamic_array<size_t> usedIndices(kMemTempAlloc);
    for (size_t k = 0; k < queue->GetEventCount(); ++k)
    {
        InputEvent copy;
        if (!queue->CopyEvent(k, copy))
            break;
        if (copy.type == kInputEventMouseMove)
            continue;
        if ((copy.type == kInputEventMouseDown || copy.type == kInputEventMouseUp ||
             copy.type == kInputEventKeyDown) &&
            copy.displayIndex >= 0 && copy.displayIndex < kGUIDisplayCount)
            m_LastInputTime[copy.displayIndex] = RealtimeSinceStartup();
        DoGUIEvent(copy, true);
        if (copy.type == kInputEventUsed)
            usedIndices.push_back(k);
    }
    // Erased from the back so that the remaining indices stay valid: with 1 and 3 used, erasing 1
    // first would move the other event to 2.
    for (size_t k = usedIndices.size(); k-- > 0;)
        queue->EraseEvent(usedIndices[k]);
}

void GUIManager::RepaintGUIForDisplay(int32_t display)
{
    if (display < 0 || display >= kGUIDisplayCount)
    {
        SK_LOG_ERROR(Format(kGUIEventDisplayMessage, display).c_str());
        return;
    }
    // A copy, so the saved event keeps its own type. Its other fields, such as the mouse position,
    // are what the repaint works with.
    InputEvent copy = m_SavedEvents[display];
    copy.type = kInputEventRepaint;
    copy.displayIndex = display;
    DoGUIEvent(copy, false);
}
