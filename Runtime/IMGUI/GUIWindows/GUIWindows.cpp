/*
 * Keeps what scripts declare as windows and runs their functions when an event reaches them.
 * DoWindow copies a declaration into the display's list; DispatchEvent, LayoutPass, RepaintPass
 * and RepaintModalWindow choose ids and hand them to Run, which sets up the GUI state, calls
 * through the script-side table and unwinds. Run skips a window whose function handle was
 * released, so a window runs only between its declaration and the pass that releases it. A layout
 * event clears the used flags in DispatchEvent, and LayoutPass drops what was not declared since.
 */
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include <algorithm>
#include <vector>
#include "Runtime/Cil/Bindings/IMGUIScriptingClasses.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
// Null gets no handle, so a handle other than kGUIWindowNoHandle stands for a real object and has
// to be freed exactly once.
int32_t HoldWindowObject(QorvObject* object)
{
    return object != nullptr ? Scripting::NewGCHandle(object) : kGUIWindowNoHandle;
}

// Ignoring the empty value lets ReleaseWindowHandles run on a record that never held anything or
// was released before.
void ReleaseWindowHandle(int32_t handle)
{
    if (handle != kGUIWindowNoHandle)
        Scripting::FreeGCHandle(handle);
}

QorvObject* WindowHandleTarget(int32_t handle)
{
    return handle != kGUIWindowNoHandle ? Scripting::GetGCHandleTarget(handle) : nullptr;
}

// The state parameter is there only to fit the table's signature. Arguments are added in the order
// GUI.CallWindowDelegate takes them, so the sequence must not change.
void RunWindowDelegate(GUIDisplayState&, const GUIWindowRecord& window)
{
    IMGUIScriptingClasses* classes = GetCilManagerPtr() != nullptr ? GetIMGUIScriptingClasses() : nullptr;
    if (classes == nullptr || classes->guiCallWindowDelegate.method == nullptr)
        return;
    ScriptingInvocation call(classes->guiCallWindowDelegate);
    call.AddObject(WindowHandleTarget(window.functionHandle));
    call.AddInt(window.id);
    call.AddObject(WindowHandleTarget(window.skinHandle));
    call.AddInt(window.forceRect ? 1 : 0);
    call.AddFloat(window.rect.width);
    call.AddFloat(window.rect.height);
    call.AddObject(WindowHandleTarget(window.styleHandle));
    // Logging is switched off in the invocation so that the exception comes back here and
    // GUIUtility can claim it first.
    call.logException = false;
    QorvException* exception = nullptr;
    call.Invoke(&exception);
    if (exception == nullptr)
        return;
    // Stays false when the GUIUtility method is missing, so the exception is then logged rather
    // than lost.
    bool handled = false;
    if (classes->guiUtilityEndGUIFromException.method != nullptr)
    {
        ScriptingInvocation end(classes->guiUtilityEndGUIFromException);
        end.AddObject(reinterpret_cast<QorvObject*>(exception));
        handled = end.InvokeReturningBool(nullptr);
    }
    if (!handled)
        Scripting::LogException(exception, 0, nullptr);
}

// Filled by position: hold, release, target, run, as the struct declares them.
const GUIWindowScriptSide kWindowScriptingSide{&HoldWindowObject, &ReleaseWindowHandle, &WindowHandleTarget, &RunWindowDelegate};
// Never null, because SetGUIWindowScriptSide replaces null with the default table; callers use it
// without a check.
const GUIWindowScriptSide* s_WindowScriptSide = &kWindowScriptingSide;

// Resets each handle after freeing it, which makes a second call harmless. The style pointer goes
// too, since it may be used only while the style's handle is held.
void ReleaseWindowHandles(GUIWindowRecord& window)
{
    const GUIWindowScriptSide& side = GetGUIWindowScriptSide();
    side.release(window.functionHandle);
    side.release(window.skinHandle);
    side.release(window.styleHandle);
    window.functionHandle = window.skinHandle = window.styleHandle = kGUIWindowNoHandle;
    window.style = nullptr;
}

// The left and top edges count as inside, the right and bottom ones do not. With x 10 and width
// 100, 10 is inside and 110 is not, so windows side by side never both hold a point; a zero width
// or height holds none.
bool InsideWindowRect(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// What the window operations put back on exit.
struct SavedWindowGUIState
{
    explicit SavedWindowGUIState(GUIDisplayState& s)
        : state(s), matrix(s.clip.matrix), color(s.color), contentColor(s.contentColor),
          backgroundColor(s.backgroundColor), enabled(s.enabled)
    {
    }
    ~SavedWindowGUIState()
    {
        state.color = color;
        state.contentColor = contentColor;
        state.backgroundColor = backgroundColor;
        state.enabled = enabled;
        // The matrix is put back through SetGUIMatrix, which needs the event. Window functions may
        // leave the state without one, and then the matrix is left alone.
        if (state.currentEvent != nullptr)
            SetGUIMatrix(state.clip, *state.currentEvent, matrix, state.pixelsPerPoint);
    }
    SavedWindowGUIState(const SavedWindowGUIState&) = delete;
    SavedWindowGUIState& operator=(const SavedWindowGUIState&) = delete;

    GUIDisplayState& state;
    Matrix4x4f matrix;
    ColorRGBAf color, contentColor, backgroundColor;
    bool enabled;
};

// Returns a copy because window functions can add, drop or reorder windows during a pass, which
// would break a loop over the list itself. A list of 3, 1, 2 from front to back gives 2, 1, 3 when
// frontToBack is false. The modal window is not part of the result.
std::vector<int32_t> WindowIDsOf(GUIWindowList& list, bool frontToBack)
{
    std::vector<int32_t> ids;
    for (const std::unique_ptr<GUIWindowRecord>& window : list.GetWindows())
        ids.push_back(window->id);
    if (!frontToBack)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

// Both conditions are needed: with hadModal false, a modal window in the list does not take over
// the pass, and with hadModal true, one that has since gone cannot be run.
bool WindowModalInForce(GUIWindowList& list, bool hadModal)
{
    return hadModal && list.GetModal() != nullptr;
}
} // namespace

// Covers windows dropped while their handles are still held, as when EndLayout removes one that
// was not declared again.
GUIWindowRecord::~GUIWindowRecord()
{
    ReleaseWindowHandles(*this);
}

// Handles are freed through whichever table is installed at that moment, so change tables only
// while no window holds any.
void SetGUIWindowScriptSide(const GUIWindowScriptSide* side)
{
    s_WindowScriptSide = side != nullptr ? side : &kWindowScriptingSide;
}

const GUIWindowScriptSide& GetGUIWindowScriptSide()
{
    return *s_WindowScriptSide;
}

GUIWindows::GUIWindows() = default;
GUIWindows::~GUIWindows() = default;

// Creates the list on first use and is called by DoWindow only; the other methods use GetList and
// treat null as a display without windows. The display index must already be in range.
GUIWindowList& GUIWindows::ListOf(GUIDisplayState& state)
{
    std::unique_ptr<GUIWindowList>& list = m_Lists[state.displayIndex];
    if (list == nullptr)
        list = std::make_unique<GUIWindowList>();
    return *list;
}

// An index outside 0 to kGUIDisplayCount - 1 gives null, the same answer as a display that has
// declared nothing.
GUIWindowList* GUIWindows::GetList(int32_t display)
{
    return display >= 0 && display < kGUIDisplayCount ? m_Lists[display].get() : nullptr;
}

Rectf GUIWindows::DoWindow(GUIDisplayState& state, const GUIWindowDeclaration& d)
{
    GUIWindowList& list = ListOf(state);
    // Worked out before Declare, which can change the list. If window 5 is modal, a modal
    // declaration of 6 is refused, while declaring 5 again is found by Find and goes through. A
    // refused declaration must not overwrite the title or handles of an existing window.
    const bool refused =
        list.current != nullptr || (d.isModal && list.Find(d.id) == nullptr && list.GetModal() != nullptr);
    const Rectf rect = list.Declare(d.id, d.clientRect, state.clip.matrix, d.forceRect, d.isModal);
    if (refused)
        return rect;
    GUIWindowRecord* window = list.Find(d.id);
    if (window == nullptr)
        return rect;
    // The strings are copied because the record outlives the caller's pointers.
    window->titleText = d.title.text != nullptr ? d.title.text : "";
    window->titleTooltip = d.title.tooltip != nullptr ? d.title.tooltip : "";
    // Kept as an instance id and looked up again when the title is drawn, so no pointer to the
    // image is stored.
    window->titleImage = d.title.image != nullptr ? d.title.image->GetInstanceID() : 0;
    // The same window is declared in every event, so the handles of the last declaration are freed
    // before new ones replace them.
    ReleaseWindowHandles(*window);
    const GUIWindowScriptSide& side = GetGUIWindowScriptSide();
    window->functionHandle = side.hold(d.function);
    window->skinHandle = side.hold(d.skin);
    window->styleHandle = side.hold(d.styleObject);
    // Without a style object nothing keeps the native style alive, so the pointer is not kept
    // either and Run draws no frame.
    window->style = window->styleHandle != kGUIWindowNoHandle ? d.style : nullptr;
    // The enabled flag and colours are taken as they stand at the declaration; Run applies them
    // later, when the rest of "OnGUI" may have changed the state.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    return rect;
}

bool GUIWindows::GetWindowRect(GUIDisplayState& state, int32_t id, Rectf& rect)
{
    GUIWindowList* list = GetList(state.displayIndex);
    if (list == nullptr)
    {
        rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        return false;
    }
    return list->GetWindowRect(id, rect);
}

void GUIWindows::MoveWindow(GUIDisplayState& state, int32_t id, const Rectf& rect)
{
    if (GUIWindowList* list = GetList(state.displayIndex))
        list->MoveWindow(id, rect);
}

void GUIWindows::DragWindow(GUIDisplayState& state, const Rectf& dragRect)
{
    GUIWindowList* list = GetList(state.displayIndex);
    if (list == nullptr || list->current == nullptr || state.currentEvent == nullptr)
    {
        SK_LOG_ERROR(kGUIDragWindowOutsideMessage);
        return;
    }
    InputEvent& event = *state.currentEvent;
    // Without an id list the id comes from the shared counter. An event already used gets -1 and
    // takes no id from the list.
    int32_t id;
    if (state.idList == nullptr)
        id = GetGUISharedState().nextControlId++;
    else if (event.type == kInputEventUsed)
        id = -1;
    else
        id = GetControlID(state, 0, 2, nullptr);
    GUISharedState& shared = GetGUISharedState();
    switch (GetEventTypeForControl(state, event, id))
    {
    case kInputEventMouseDown:
        if (list->BeginDrag(dragRect, event.mousePosition, state.clip.absoluteMouse))
        {
            // Being hot is what lets the later drag and release events match this id, and it makes
            // DispatchEvent send them to the focused window even when the mouse has left the
            // rectangle.
            shared.hotControl = id;
            event.type = kInputEventUsed;
        }
        break;
    case kInputEventMouseDrag:
        if (shared.hotControl == id)
        {
            // The drag uses the absolute mouse because local coordinates shift along with the
            // window being moved.
            list->Drag(state.clip.absoluteMouse);
            event.type = kInputEventUsed;
        }
        break;
    case kInputEventMouseUp:
        if (shared.hotControl == id)
        {
            // 0 means that no control is hot, so DispatchEvent goes back to choosing windows by
            // mouse position.
            shared.hotControl = 0;
            event.type = kInputEventUsed;
        }
        break;
    default:
        break;
    }
}

void GUIWindows::Run(GUIDisplayState& state, GUIWindowList& list, int32_t id)
{
    GUIWindowRecord* window = list.Find(id);
    const GUIWindowScriptSide& side = GetGUIWindowScriptSide();
    // Leaves before any state is changed, so the early return has nothing to undo.
    if (window == nullptr || state.currentEvent == nullptr || side.target(window->functionHandle) == nullptr)
        return;
    InputEvent& event = *state.currentEvent;
    state.color = window->color;
    state.backgroundColor = window->backgroundColor;
    state.contentColor = window->contentColor;
    state.enabled = window->enabled;
    // Comes before the hit test and the clip, because the window's rectangle is expressed under
    // the matrix of its declaration.
    SetGUIMatrix(state.clip, event, window->matrix, state.pixelsPerPoint);
    // A nested event may run windows inside this one's function: the outer window becomes current
    // again afterwards, when it still exists.
    const int32_t outerID = list.current != nullptr ? list.current->id : 0;
    // Kept apart from the id because 0 is also a valid window id.
    const bool hadOuter = list.current != nullptr;
    list.current = window;
    const bool mouseInside = InsideWindowRect(window->rect, event.mousePosition);
    if (event.type == kInputEventRepaint && mouseInside)
        state.mouseOver = 1;
    const int32_t focusAllowed = state.keyboardFocusAllowed;
    const bool focused = list.GetFocusedID() == id;
    // While the frame is drawn, keyboard focus needs both the caller's permission and the focused
    // window. The function below gets it from the focus alone, and the caller's value returns at
    // the end.
    state.keyboardFocusAllowed = focusAllowed != 0 && focused ? 1 : 0;
    if (event.type == kInputEventRepaint && window->style != nullptr &&
        side.target(window->styleHandle) != nullptr)
    {
        GUIContentRecord title;
        title.text = window->titleText.c_str();
        title.tooltip = window->titleTooltip.c_str();
        title.image = window->titleImage != 0 ? Object::IDToPointer(window->titleImage) : nullptr;
        GUIStyleDrawFlags flags;
        flags.isHover = mouseInside;
        flags.on = focused;
        if (IIMGUI* gui = GetIIMGUI())
            gui->DrawStyle(state, *window->style, window->rect, title, flags);
    }
    Vector2f noScroll(0.0f, 0.0f);
    PushGUIClip(state.clip, event, window->rect, noScroll, Vector2f(0.0f, 0.0f), false, state.pixelsPerPoint);
    GUIIDList* previousList = state.idList;
    GUIIDList& ids = window->idList;
    // The id list starts over for every run, so the function's controls walk it from the
    // beginning.
    ids.position = 0;
    ids.first = ids.last = ids.previous = ids.next = -1;
    ids.hasFocus = false;
    ids.tabState = 1;
    state.idList = &ids;
    state.guiDepth += 1;
    state.keyboardFocusAllowed = focused ? 1 : 0;

    ++window->running;
    side.run(state, *window);
    --window->running;

    // The function may have started nested events that dropped the window.
    state.hasPendingControlName = false;
    state.pendingControlName.clear();
    state.mouseTooltip.clear();
    state.keyboardTooltip.clear();
    state.guiDepth -= 1;
    state.idList = previousList;
    if (state.currentEvent != nullptr)
        PopGUIClip(state.clip, *state.currentEvent, state.pixelsPerPoint);
    // Looked up by id, since the outer record may have been dropped during the run and a saved
    // pointer would dangle.
    list.current = hadOuter ? list.Find(outerID) : nullptr;
    state.keyboardFocusAllowed = focusAllowed;
}

// Lets go of the script objects only. The records keep their rectangle, order and focus for the
// next event.
void GUIWindows::ReleaseAll(GUIWindowList& list)
{
    for (const std::unique_ptr<GUIWindowRecord>& window : list.GetWindows())
        ReleaseWindowHandles(*window);
    if (GUIWindowRecord* modal = list.GetModal())
        ReleaseWindowHandles(*modal);
}

void GUIWindows::DispatchEvent(GUIDisplayState& state, bool hadModal)
{
    GUIWindowList* found = GetList(state.displayIndex);
    if (found == nullptr || state.currentEvent == nullptr)
        return;
    GUIWindowList& list = *found;
    InputEvent& event = *state.currentEvent;
    // Remembered because a window function can change the event's type; the modal check below
    // compares against it.
    const int32_t type = event.type;
    const bool modal = WindowModalInForce(list, hadModal);
    if (type == kInputEventLayout)
    {
        list.BeginLayout();
        return;
    }
    StartGUIClip(state.clip, event, state.pixelsPerPoint);
    {
        // The inner block makes this restore the matrix and colours before EndGUIClip closes the
        // clip.
        const SavedWindowGUIState saved(state);
        // FindUnderMouse needs the front-to-back order to find the front-most window.
        list.SortIfNeeded();
        // Read before the run, because a window function can clear it: DragWindow sets it to 0 on
        // release, and the check below needs the value from before.
        const int32_t hot = GetGUISharedState().hotControl;
        GUIWindowRecord* target = nullptr;
        switch (type)
        {
        case kInputEventMouseDown:
            target = modal ? list.GetModal() : list.FindUnderMouse(state.clip.absoluteMouse);
            // A press outside all windows passes null, which takes the focus away.
            list.Focus(target);
            break;
        case kInputEventMouseUp:
        case kInputEventMouseMove:
        case kInputEventMouseDrag:
            // While a control is hot the mouse belongs to the focused window, wherever the pointer
            // is; otherwise the window under it gets the event.
            target = modal ? list.GetModal()
                     : hot == 0 ? list.FindUnderMouse(state.clip.absoluteMouse)
                                : list.GetFocused();
            break;
        case kInputEventKeyDown:
        case kInputEventKeyUp:
        case kInputEventIgnore:
        case kInputEventUsed:
        case kInputEventValidateCommand:
        case kInputEventExecuteCommand:
            target = modal ? list.GetModal() : list.GetFocused();
            break;
        case kInputEventScrollWheel:
        case kInputEventDragUpdated:
        case kInputEventDragPerform:
        case kInputEventDragExited:
            target = modal ? list.GetModal() : list.FindUnderMouse(state.clip.absoluteMouse);
            break;
        case kInputEventRepaint:
            // No window runs here on repaint. This only decides whether the GUI outside the
            // windows may show hover, which it may not under a window or a modal one.
            SetGUIHoverAllowed(!modal && list.FindUnderMouse(state.clip.absoluteMouse) == nullptr);
            break;
        default:
            break;
        }
        if (target != nullptr)
            Run(state, list, target->id);
        if (modal && state.currentEvent != nullptr && state.currentEvent->type == type)
        {
            // Mouse input the modal window left unused is hidden from the GUI behind it. A release
            // with hot control 0 becomes ignored, but with hot control 7 it passes, so that
            // control can still let go. Key events are not withdrawn.
            const bool withdrawn = type == kInputEventMouseDown || type == kInputEventScrollWheel ||
                                   ((type == kInputEventMouseUp || type == kInputEventMouseMove ||
                                     type == kInputEventMouseDrag) &&
                                    hot == 0);
            if (withdrawn)
                state.currentEvent->type = kInputEventIgnore;
        }
    }
    if (state.currentEvent != nullptr)
        EndGUIClip(state.clip, *state.currentEvent);
}

void GUIWindows::LayoutPass(GUIDisplayState& state, bool hadModal)
{
    GUIWindowList* found = GetList(state.displayIndex);
    if (found == nullptr || state.currentEvent == nullptr)
        return;
    GUIWindowList& list = *found;
    const SavedWindowGUIState saved(state);
    // Undeclared windows must go first, so that none of them is laid out.
    list.EndLayout();
    if (WindowModalInForce(list, hadModal))
        Run(state, list, list.GetModal()->id);
    for (int32_t id : WindowIDsOf(list, true))
        Run(state, list, id);
}

void GUIWindows::ClosingPass(GUIDisplayState& state, bool hadModal)
{
    GUIWindowList* list = GetList(state.displayIndex);
    if (list == nullptr || state.currentEvent == nullptr)
        return;
    // Handles survive a layout event, and they survive a modal window in force, whose later
    // repaint still needs them.
    if (state.currentEvent->type != kInputEventLayout && !WindowModalInForce(*list, hadModal))
        ReleaseAll(*list);
}

void GUIWindows::RepaintPass(GUIDisplayState& state, bool hadModal)
{
    GUIWindowList* found = GetList(state.displayIndex);
    if (found == nullptr || state.currentEvent == nullptr)
        return;
    GUIWindowList& list = *found;
    const bool modal = WindowModalInForce(list, hadModal);
    {
        const SavedWindowGUIState saved(state);
        // Chosen before any window runs, so hover stays with one window for the whole pass even if
        // the functions move windows.
        GUIWindowRecord* under =
            list.GetModal() != nullptr ? list.GetModal() : list.FindUnderMouse(state.clip.absoluteMouse);
        const int32_t underID = under != nullptr ? under->id : -1;
        const bool anyModal = list.GetModal() != nullptr;
        // Painted from back to front, so the front-most window ends up on top. The modal window is
        // left to RepaintModalWindow.
        for (int32_t id : WindowIDsOf(list, false))
        {
            SetGUIHoverAllowed(id == underID && !anyModal);
            Run(state, list, id);
        }
        SetGUIHoverAllowed(!modal);
    }
    // With a modal window in force the handles stay held until RepaintModalWindow has drawn it and
    // releases them.
    if (!modal)
        ReleaseAll(list);
}

bool GUIWindows::HasModalWindow(GUIDisplayState& state)
{
    GUIWindowList* list = GetList(state.displayIndex);
    return list != nullptr && list->GetModal() != nullptr;
}

void GUIWindows::RepaintModalWindow(GUIDisplayState& state)
{
    GUIWindowList* found = GetList(state.displayIndex);
    if (found == nullptr || state.currentEvent == nullptr)
        return;
    GUIWindowList& list = *found;
    {
        const SavedWindowGUIState saved(state);
        if (state.currentEvent->type == kInputEventRepaint && list.GetModal() != nullptr)
        {
            SetGUIHoverAllowed(true);
            Run(state, list, list.GetModal()->id);
        }
    }
    // Runs whether or not a modal window was drawn, so handles kept by the earlier passes are let
    // go here.
    if (state.currentEvent != nullptr && state.currentEvent->type != kInputEventLayout)
        ReleaseAll(list);
}

// The pointer leads into the window's record and is valid only as long as that window exists.
GUIIDList* GUIWindows::GetFocusedWindowIDList(GUIDisplayState& state)
{
    GUIWindowList* list = GetList(state.displayIndex);
    GUIWindowRecord* focused = list != nullptr ? list->GetFocused() : nullptr;
    return focused != nullptr ? &focused->idList : nullptr;
}
