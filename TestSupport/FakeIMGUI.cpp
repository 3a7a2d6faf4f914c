/*
 * Plays the GUI module for script binding tests: it holds per-display states, filters events,
 * hands out control ids and answers measuring calls from a table the test fills. Control, window
 * and draw calls append an entry to `calls`, while measuring calls leave no entry there. A pass
 * opened by BeginPass and closed by EndPass decides which display is current and makes
 * GetControlID repeatable. Window state lives in `windows`: DoWindow creates the entry and runs
 * the contents callback, and DragWindow, which works only inside that callback, moves it. The
 * displays share one hot control and one id counter through m_Shared.
 */
#include "TestSupport/FakeIMGUI.h"

#include <new>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
// Half-open test: a point on the left or top edge is inside, one on the right or bottom edge is
// outside, so adjacent rectangles never both claim a point.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.GetXMax() && p.y >= r.y && p.y < r.GetYMax();
}

// Mouse drag is not in the list, so FilterEventType lets a drag through even when the pointer is
// outside the display.
bool IsPointerDriven(int32_t type)
{
    return type == kInputEventMouseDown || type == kInputEventMouseUp || type == kInputEventDragUpdated ||
           type == kInputEventDragPerform || type == kInputEventContextClick;
}

// Copies the text, so the entry outlives the caller's content. Null text becomes an empty string,
// since std::string must not be given a null pointer.
FakeIMGUI::Call Record(const char* name, const Rectf& position, const GUIContentRecord& content,
                       int32_t id = 0)
{
    FakeIMGUI::Call call;
    call.name = name;
    call.position = position;
    call.text = content.text != nullptr ? content.text : "";
    call.controlID = id;
    return call;
}
} // namespace

FakeIMGUI::FakeIMGUI()
{
    for (int32_t i = 0; i < kDisplayCount; ++i)
    {
        GUIState& state = m_Displays[i].state;
        state.displayIndex = i;
        state.shared = &m_Shared;
        // Aligned storage plus placement new means plain delete must not be used: the event is
        // destroyed by an explicit destructor call and then SK_FREE with the same label, as the
        // destructor and SetCurrentEvent do.
        void* block = SK_MALLOC_ALIGNED(kMemEditorGui, sizeof(InputEvent), 16);
        state.currentEvent = new (block) InputEvent(i);
        state.ownsCurrentEvent = true;
    }
}

FakeIMGUI::~FakeIMGUI()
{
    for (Display& display : m_Displays)
    {
        // Only events created by the constructor are freed. One installed through SetCurrentEvent
        // belongs to its caller.
        if (display.state.ownsCurrentEvent && display.state.currentEvent != nullptr)
        {
            display.state.currentEvent->~InputEvent();
            SK_FREE(kMemEditorGui, display.state.currentEvent);
        }
    }
}

// The index is not checked and must be 0 to 7. The display's id list is kept and only its read
// position goes back to 0, so a later pass asking with the same hints in the same order gets the
// same ids.
void FakeIMGUI::BeginPass(int32_t displayIndex)
{
    m_Current = displayIndex;
    Display& display = m_Displays[displayIndex];
    display.inPass = true;
    display.position = 0;
    display.state.guiDepth += 1;
}

// Closes the pass of the display last given to BeginPass, so passes on two displays must not
// overlap. m_Current stays, and GetCurrentGUIState goes on answering that display.
void FakeIMGUI::EndPass()
{
    Display& display = m_Displays[m_Current];
    display.inPass = false;
    display.state.guiDepth -= 1;
}

GUIState* FakeIMGUI::GetGUIState(int32_t displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kDisplayCount)
        return nullptr;
    return &m_Displays[displayIndex].state;
}

GUIState& FakeIMGUI::GetCurrentGUIState()
{
    return m_Displays[m_Current].state;
}

int32_t FakeIMGUI::FilterEventType(const GUIState& state, const InputEvent& event)
{
    const int32_t type = event.type;
    // A disabled state still has to lay out and repaint, so those types and Used pass; input types
    // turn into Ignore.
    if (!state.enabled)
        return type == kInputEventRepaint || type == kInputEventLayout || type == kInputEventUsed
                   ? type
                   : kInputEventIgnore;
    if (IsPointerDriven(type) && !m_Displays[state.displayIndex].mouseInside)
        return kInputEventIgnore;
    return type;
}

int32_t FakeIMGUI::FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                             int32_t controlID)
{
    const int32_t hot = m_Shared.hotControl;
    const int32_t type = event.type;
    // With no hot control there is nothing to favour, and the general filter decides.
    if (hot == 0)
        return FilterEventType(state, event);
    const bool passAll = m_Displays[state.displayIndex].mouseInside;
    // The range test relies on the order of the event type values. While the pointer is outside
    // the display, the hot control still gets mouse events and the others get Ignore; this is how
    // a drag can go on past the edge.
    if (type >= kInputEventMouseDown && type <= kInputEventMouseDrag)
        return state.enabled && (passAll || hot == controlID) ? type : kInputEventIgnore;
    // Keyboard and scroll events also reach the control that holds keyboard focus, even when
    // another one is hot.
    if (type >= kInputEventKeyDown && type <= kInputEventScrollWheel)
        return state.enabled && (passAll || hot == controlID || state.keyboardControl == controlID)
                   ? type
                   : kInputEventIgnore;
    return type;
}

void FakeIMGUI::SetCurrentEvent(GUIState& state, InputEvent* event)
{
    // Setting the same event again must stop here: going on would free an owned event and then
    // store the dangling pointer.
    if (state.currentEvent == event)
        return;
    if (state.ownsCurrentEvent && state.currentEvent != nullptr)
    {
        state.currentEvent->~InputEvent();
        SK_FREE(kMemEditorGui, state.currentEvent);
        ++freedEvents;
    }
    // The new event stays the caller's, so it must live as long as it is current.
    state.currentEvent = event;
    state.ownsCurrentEvent = false;
}

// Inside a pass the list is searched forward from the current position for the hint. With entries
// (hint 7, id 11) and (hint 9, id 12) and the counter at 13, asking for 9 returns 12 and moves
// past both; asking for 7 then finds nothing ahead and appends a new entry with id 13. Skipped
// entries are reached again only after the next BeginPass.
int32_t FakeIMGUI::GetControlID(GUIState& state, int32_t hint, int32_t, const Rectf*)
{
    Display& display = m_Displays[state.displayIndex];
    if (!display.inPass)
        return m_Shared.nextControlId++;
    // A Used event neither moves the position nor adds entries, so it can't disturb the ids of
    // later passes.
    if (state.currentEvent != nullptr && state.currentEvent->type == kInputEventUsed)
        return -1;
    for (size_t i = display.position; i < display.ids.size(); ++i)
    {
        if (display.ids[i].hint == hint)
        {
            display.position = i + 1;
            return display.ids[i].id;
        }
    }
    display.ids.push_back({hint, m_Shared.nextControlId++});
    display.position = display.ids.size();
    return display.ids.back().id;
}

void FakeIMGUI::DoLabel(GUIState&, const Rectf& position, const GUIContentRecord& content, GUIStyle&)
{
    calls.push_back(Record("Label", position, content));
}

// The answer is the same for each button; a test that wants one button pressed has to change
// answers.button between calls.
bool FakeIMGUI::DoButton(GUIState&, const Rectf& position, const GUIContentRecord& content, GUIStyle&,
                         int32_t controlID)
{
    calls.push_back(Record("Button", position, content, controlID));
    return answers.button;
}

bool FakeIMGUI::DoToggle(GUIState&, const Rectf& position, bool value, const GUIContentRecord& content,
                         GUIStyle&, int32_t controlID)
{
    calls.push_back(Record("Toggle", position, content, controlID));
    // Handed back as given, so the toggle acts as if it was not clicked.
    return value;
}

Rectf FakeIMGUI::DoWindow(GUIState&, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                          const GUIContentRecord& title, GUIStyle&, QorvObject*, QorvObject* skin,
                          bool)
{
    // Refused before anything is recorded: a nested call leaves no entry in `calls` or `windows`
    // and returns an empty rectangle.
    if (m_CurrentWindow != -1)
    {
        SK_LOG_ERROR(
            "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
            "OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    calls.push_back(Record("Window", clientRect, title, id));
    // try_emplace keeps an existing window, so clientRect counts only on the first call for an id
    // and a dragged or moved position survives later calls. The reference stays valid while the
    // callback adds other entries, as std::map does not relocate its elements.
    Window& window = windows.try_emplace(id, Window{clientRect, false}).first->second;
    if (windowContents)
    {
        m_CurrentWindow = id;
        windowContents(id, windowFunction, skin);
        m_CurrentWindow = -1;
    }
    // Read after the callback, so a DragWindow or MoveWindow made by the contents shows in the
    // result at once.
    return window.rect;
}

void FakeIMGUI::DragWindow(GUIState& state, const Rectf& position)
{
    if (m_CurrentWindow == -1)
    {
        SK_LOG_ERROR("Dragwindow can only be called within a window callback");
        return;
    }
    Window& window = windows[m_CurrentWindow];
    // The id is taken before the event type is looked at, so that each event of a drag asks for it
    // at the same point of the pass and gets the same one; hotControl is compared with it below.
    const int32_t id = GetControlID(state, 0, 0, nullptr);
    InputEvent& event = *state.currentEvent;
    switch (FilterEventTypeForControl(state, event, id))
    {
    case kInputEventMouseDown:
        if (Contains(position, event.mousePosition))
        {
            // Taking the hot control ties later drag and release events to this window. The start
            // positions are saved because each drag event is worked out from them.
            m_Shared.hotControl = id;
            m_DragStart = event.mousePosition;
            m_DragWindowStart = window.rect;
            event.type = kInputEventUsed;
        }
        break;
    case kInputEventMouseDrag:
        if (m_Shared.hotControl == id)
        {
            // Offsets are taken from the press, not from the previous event, so they don't add up.
            // A window at x 100 pressed at mouse x 10 and dragged to mouse x 25 lands at 115.
            window.rect.x = m_DragWindowStart.x + event.mousePosition.x - m_DragStart.x;
            window.rect.y = m_DragWindowStart.y + event.mousePosition.y - m_DragStart.y;
            window.moved = true;
            event.type = kInputEventUsed;
        }
        break;
    case kInputEventMouseUp:
        if (m_Shared.hotControl == id)
        {
            // Releasing the hot control ends the drag; otherwise the shared value would go on
            // steering events on each display.
            m_Shared.hotControl = 0;
            event.type = kInputEventUsed;
        }
        break;
    default:
        break;
    }
}

// For an unknown id `rect` is left untouched, so callers must check the result.
bool FakeIMGUI::GetWindowRect(GUIState&, int32_t id, Rectf& rect)
{
    auto found = windows.find(id);
    if (found == windows.end())
        return false;
    rect = found->second.rect;
    return true;
}

void FakeIMGUI::MoveWindow(GUIState&, int32_t id, const Rectf& rect)
{
    auto found = windows.find(id);
    // An equal rectangle does not set `moved`, which lets a test tell a real change from a
    // repeated one.
    if (found == windows.end() || found->second.rect == rect)
        return;
    found->second.rect = rect;
    found->second.moved = true;
}

void FakeIMGUI::GUIClipPush(GUIState&, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f&,
                            bool)
{
    // Both vectors grow and shrink together, so index i in one belongs to index i in the other.
    clips.push_back(screenRect);
    clipScrollOffsets.push_back(scrollOffset);
}

void FakeIMGUI::GUIClipPop(GUIState&)
{
    if (clips.empty())
    {
        SK_LOG_ERROR("Invalid GUIClip stack popping");
        return;
    }
    clips.pop_back();
    clipScrollOffsets.pop_back();
}

void FakeIMGUI::GUIClipSetMatrix(GUIState&, const Matrix4x4f&)
{
    ++matrixSets;
}

Object* FakeIMGUI::GetBuiltinSkin(int32_t)
{
    return answers.builtinSkin;
}

void FakeIMGUI::DrawStyle(GUIState&, GUIStyle&, const Rectf& position, const GUIContentRecord& content,
                          const GUIStyleDrawFlags& flags)
{
    Call call = Record("Draw", position, content);
    call.flags = flags;
    calls.push_back(call);
}

void FakeIMGUI::DrawStyleForControl(GUIState&, GUIStyle&, const Rectf& position,
                                    const GUIContentRecord& content, int32_t controlID, bool on)
{
    Call call = Record("DrawForControl", position, content, controlID);
    // Only `on` is set, as this call receives no other flags; the control id is kept in the entry
    // instead.
    call.flags.on = on;
    calls.push_back(call);
}

void FakeIMGUI::DrawCursor(GUIState&, GUIStyle&, const Rectf& position, const GUIContentRecord& content,
                           int32_t, const ColorRGBAf&)
{
    calls.push_back(Record("DrawCursor", position, content));
}

void FakeIMGUI::DrawWithTextSelection(GUIState&, GUIStyle&, const Rectf& position,
                                      const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                                      const GUITextSelection&)
{
    Call call = Record("DrawWithTextSelection", position, content);
    call.flags = flags;
    calls.push_back(call);
}

void FakeIMGUI::SetMouseTooltip(GUIState&, const char16_t* text, int32_t count)
{
    // Exactly `count` UTF-16 units are copied, so the text needs no terminator.
    mouseTooltip.assign(text, size_t(count));
}

Vector2f FakeIMGUI::GetCursorPixelPosition(GUIStyle&, const Rectf&, const GUIContentRecord&, int32_t)
{
    return answers.cursorPixelPosition;
}

int32_t FakeIMGUI::GetCursorStringIndex(GUIStyle&, const Rectf&, const GUIContentRecord&, const Vector2f&)
{
    return answers.cursorStringIndex;
}

int32_t FakeIMGUI::GetNumCharactersThatFitWithinWidth(GUIStyle&, const char16_t*, int32_t, float)
{
    return answers.charactersThatFit;
}

Vector2f FakeIMGUI::CalcSize(GUIStyle&, const GUIContentRecord&)
{
    return answers.size;
}

Vector2f FakeIMGUI::CalcSizeWithConstraints(GUIStyle&, const GUIContentRecord&, const Vector2f&)
{
    return answers.size;
}

float FakeIMGUI::CalcHeight(GUIStyle&, const GUIContentRecord&, float width)
{
    // An empty std::function tests as false, and the fixed answer is used then.
    return heightForWidth ? heightForWidth(width) : answers.height;
}

void FakeIMGUI::CalcMinMaxWidth(GUIStyle&, const GUIContentRecord&, float& minWidth, float& maxWidth)
{
    minWidth = answers.minWidth;
    maxWidth = answers.maxWidth;
}

float FakeIMGUI::GetLineHeight(GUIStyle&)
{
    return answers.lineHeight;
}
