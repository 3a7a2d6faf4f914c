/*
 * Holds the GUI state of each display, the state they share and the stack of current displays, and
 * hands out control ids and filtered event types from them. CreateGUIStates must run before the
 * states are used. A GUI call is bracketed by StartGUICall and EndGUICall; between them
 * GetControlID matches controls to the ids of earlier passes by hint and order. During key presses
 * it also notes the neighbours of the focused control, from which NextKeyboardControl picks the
 * target of a Tab.
 */
#include "Runtime/IMGUI/GUIState.h"

#include <new>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
GUIDisplayState* s_States[kGUIDisplayCount] = {};
GUISharedState* s_Shared = nullptr;
int32_t s_DisplayStack[kGUIDisplayStackCapacity] = {};
// Index of the top entry, so -1 means an empty stack and the depth reported outside is one more.
int32_t s_DisplayDepth = -1;
bool s_StackFullLogged = false;

InputEvent* NewOwnedEvent(int32_t display)
{
    void* block = SK_MALLOC_ALIGNED(kMemEditorGui, sizeof(InputEvent), 16);
    // Built by placement new in an aligned block, so it must be released through FreeOwnedEvent,
    // which runs the destructor and then frees the block under the same memory label.
    return new (block) InputEvent(display);
}

void FreeOwnedEvent(InputEvent* event)
{
    event->~InputEvent();
    SK_FREE(kMemEditorGui, event);
}

bool IsFocusable(int32_t focusType)
{
    return focusType == 1 || focusType > 2;
}

bool MouseInsideClip(const GUIDisplayState& state)
{
    return state.clip.mouseInsideClip != 0;
}

// Takes the id of the next control with the hint from the list (see the header).
int32_t TakeID(GUIDisplayState& state, GUIIDList& list, int32_t hint, bool focusable, GUIIDEntry** matched)
{
    const int32_t type = state.currentEvent != nullptr ? state.currentEvent->type : kInputEventIgnore;
    *matched = nullptr;
    // A used event takes no id: the list position stays where it is and the caller gets -1 with no
    // entry.
    if (type == kInputEventUsed)
        return -1;
    int32_t id = 0;
    // The search starts at the position and not at 0, so controls with equal hints get different
    // ids in order of their calls. With hints 5, 7, 5 the second request for 5 skips the 7 and
    // takes the third entry.
    for (size_t k = size_t(list.position); k < list.entries.size(); ++k)
    {
        if (list.entries[k].hint == hint)
        {
            list.position = int32_t(k) + 1;
            *matched = &list.entries[k];
            id = list.entries[k].id;
            break;
        }
    }
    if (id == 0)
    {
        GUIIDEntry entry;
        entry.hint = hint;
        entry.id = GetGUISharedState().nextControlId++;
        entry.focusable = focusable;
        list.entries.push_back(entry);
        // The position moves behind the new entry, so the older entries that were passed over are
        // not matched again in this pass.
        list.position = int32_t(list.entries.size());
        *matched = &list.entries[list.entries.size() - 1];
        id = entry.id;
    }
    // The tab state runs from 1 (focused control not met) over 2 (just met) to 3 (its successor
    // noted). With focusable ids 11, 12, 13 and 12 focused, the result is first 11, previous 11,
    // next 13, last 13.
    if (type == kInputEventKeyDown && state.enabled && focusable)
    {
        if (list.tabState == 2)
        {
            list.next = id;
            list.tabState = 3;
        }
        else if (list.tabState == 1)
        {
            // Set before the focus test so that the focused control itself can be the first.
            if (list.first == -1)
                list.first = id;
            if (id == state.keyboardControl)
            {
                list.tabState = 2;
                list.hasFocus = true;
            }
            else
                list.previous = id;
        }
        list.last = id;
    }
    return id;
}
} // namespace

namespace
{
bool s_HoverAllowed = true;
} // namespace

void SetGUIHoverAllowed(bool allowed)
{
    s_HoverAllowed = allowed;
}

bool GetGUIHoverAllowed()
{
    return s_HoverAllowed;
}

void CreateGUIStates()
{
    s_HoverAllowed = true;
    // The shared state has to exist before the loop, which stores its pointer in each display.
    // States already present are kept, so a second call only fills gaps and resets the stack.
    if (s_Shared == nullptr)
        s_Shared = SK_NEW(GUISharedState, kMemEditorGui)();
    for (int32_t d = 0; d < kGUIDisplayCount; ++d)
    {
        if (s_States[d] != nullptr)
            continue;
        GUIDisplayState* state = SK_NEW(GUIDisplayState, kMemEditorGui)();
        state->displayIndex = d;
        state->shared = s_Shared;
        state->currentEvent = NewOwnedEvent(d);
        state->ownsCurrentEvent = true;
        s_States[d] = state;
    }
    s_DisplayDepth = -1;
    s_StackFullLogged = false;
}

void DestroyGUIStates()
{
    for (GUIDisplayState*& state : s_States)
    {
        if (state == nullptr)
            continue;
        // An event installed by SetGUICurrentEvent belongs to its supplier and is not freed here.
        if (state->ownsCurrentEvent && state->currentEvent != nullptr)
            FreeOwnedEvent(state->currentEvent);
        SK_DELETE(state, kMemEditorGui);
        state = nullptr;
    }
    if (s_Shared != nullptr)
    {
        SK_DELETE(s_Shared, kMemEditorGui);
        s_Shared = nullptr;
    }
    s_DisplayDepth = -1;
}

bool GUIStatesExist()
{
    return s_Shared != nullptr;
}

GUIDisplayState* GetGUIDisplayState(int32_t display)
{
    if (display < 0 || display >= kGUIDisplayCount)
        return nullptr;
    return s_States[display];
}

GUISharedState& GetGUISharedState()
{
    SK_ASSERT(s_Shared != nullptr);
    return *s_Shared;
}

int32_t GetCurrentGUIDisplay()
{
    // Falls back to display 0 when nothing is being dispatched.
    return s_DisplayDepth >= 0 ? s_DisplayStack[s_DisplayDepth] : 0;
}

GUIDisplayState& GetCurrentGUIDisplayState()
{
    return *s_States[GetCurrentGUIDisplay()];
}

bool PushGUIDisplay(int32_t display)
{
    // On false nothing was pushed, so the caller must not pop. The error is logged once until
    // CreateGUIStates clears the flag.
    if (s_DisplayDepth + 1 >= kGUIDisplayStackCapacity)
    {
        if (!s_StackFullLogged)
            SK_LOG_ERROR(kGUIDisplayStackFullMessage);
        s_StackFullLogged = true;
        return false;
    }
    s_DisplayStack[++s_DisplayDepth] = display;
    return true;
}

void PopGUIDisplay()
{
    if (s_DisplayDepth >= 0)
        --s_DisplayDepth;
}

int32_t GetGUIDisplayStackDepth()
{
    return s_DisplayDepth + 1;
}

void StartGUICall(GUIDisplayState& state, GUIIDList* idList)
{
    state.idList = idList;
    state.color = state.backgroundColor = state.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.enabled = true;
    state.changed = false;
    state.sortDepth = 1;
    if (idList != nullptr)
    {
        // Only the position is rewound; the entries stay, and that is what gives a control the
        // same id in the layout pass and the pass after it.
        idList->position = 0;
        idList->first = idList->last = idList->previous = idList->next = -1;
        idList->hasFocus = false;
        idList->tabState = 1;
    }
    state.guiDepth += 1;
}

void EndGUICall(GUIDisplayState& state)
{
    state.hasPendingControlName = false;
    state.pendingControlName.clear();
    state.mouseTooltip.clear();
    state.keyboardTooltip.clear();
    state.idList = nullptr;
    state.guiDepth -= 1;
}

int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf* rect)
{
    // Without a list there is nothing to match against, so each such call yields a new id.
    if (state.idList == nullptr)
        return GetGUISharedState().nextControlId++;
    const bool focusable = IsFocusable(focusType);
    GUIIDEntry* entry = nullptr;
    const int32_t id = TakeID(state, *state.idList, hint, focusable, &entry);
    const int32_t type = state.currentEvent != nullptr ? state.currentEvent->type : kInputEventIgnore;
    // Layout is excluded, so an entry keeps the rectangle from another kind of event.
    if (rect != nullptr && entry != nullptr && type != kInputEventLayout && type != kInputEventUsed &&
        focusable)
        entry->rect = *rect;
    // A pending name serves one control: the first whose focus type is not 2 clears it, and type 2
    // leaves it for the next.
    if (focusType != 2 && state.hasPendingControlName)
    {
        state.hasPendingControlName = false;
        state.pendingControlName.clear();
    }
    return id;
}

int32_t GetEventType(const GUIDisplayState& state, const InputEvent& event)
{
    const int32_t t = event.type;
    if (!state.enabled)
        return t == kInputEventRepaint || t == kInputEventLayout || t == kInputEventUsed ? t
                                                                                         : kInputEventIgnore;
    if (MouseInsideClip(state))
        return t;
    // Drags are not in this group, so they still arrive when the mouse is outside the clip.
    const bool pointer = t == kInputEventMouseDown || t == kInputEventMouseUp ||
                         t == kInputEventDragUpdated || t == kInputEventDragPerform ||
                         t == kInputEventContextClick;
    return pointer ? kInputEventIgnore : t;
}

int32_t GetEventTypeForControl(const GUIDisplayState& state, const InputEvent& event, int32_t controlID)
{
    const int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    const int32_t t = event.type;
    if (hot == 0)
        return GetEventType(state, event);
    // Both range tests depend on the numeric order of the event constants. While a control is hot
    // it receives mouse events even outside the clip: with 7 hot, a release out there reaches 7
    // and is ignored for 8. That is how a dragged-off button gets its release.
    if (t >= kInputEventMouseDown && t <= kInputEventMouseDrag)
    {
        if (!state.enabled)
            return kInputEventIgnore;
        return MouseInsideClip(state) || hot == controlID ? t : kInputEventIgnore;
    }
    if (t >= kInputEventKeyDown && t <= kInputEventScrollWheel)
    {
        if (!state.enabled)
            return kInputEventIgnore;
        return MouseInsideClip(state) || hot == controlID || state.keyboardControl == controlID
                   ? t
                   : kInputEventIgnore;
    }
    return t;
}

int32_t NextKeyboardControl(GUIIDList* const* lists, int32_t n, bool forward)
{
    if (n <= 0)
        return 0;
    int32_t f = -1;
    for (int32_t k = 0; k < n; ++k)
    {
        if (lists[k]->hasFocus)
        {
            f = k;
            break;
        }
    }
    if (forward)
    {
        if (f >= 0 && lists[f]->next != -1)
            return lists[f]->next;
        // The walk wraps and ends at the focused list itself: with n 3 and f 1 it visits 2, 0, 1.
        // Without a focused list it starts at 0. A list whose first id is -1 had no focusable
        // control.
        const int32_t start = f >= 0 ? (f + 1) % n : 0;
        for (int32_t step = 0; step < n; ++step)
        {
            const GUIIDList* list = lists[(start + step) % n];
            if (list->first != -1)
                return list->first;
        }
        return 0;
    }
    if (f >= 0 && lists[f]->previous != -1)
        return lists[f]->previous;
    // Adding n keeps the remainder from going negative: with n 3 and f 0 the start is 2, and the
    // walk visits 2, 1, 0.
    const int32_t start = f >= 0 ? (f - 1 + n) % n : n - 1;
    for (int32_t step = 0; step < n; ++step)
    {
        const GUIIDList* list = lists[(start - step + n) % n];
        if (list->last != -1)
            return list->last;
    }
    return 0;
}

void SetGUICurrentEvent(GUIDisplayState& state, InputEvent* event)
{
    // Setting the same event again must change nothing; going on would free an owned event and
    // then store the dangling pointer.
    if (state.currentEvent == event)
        return;
    if (state.ownsCurrentEvent && state.currentEvent != nullptr)
        FreeOwnedEvent(state.currentEvent);
    state.currentEvent = event;
    state.ownsCurrentEvent = false;
}
