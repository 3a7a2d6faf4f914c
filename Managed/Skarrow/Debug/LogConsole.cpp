// Skarrow.LogConsole (LogConsole.decl): the on-screen log console. Its GUI calls run no script
// code of other behaviours, but the log handler may be called from within any script's log call,
// so it only appends.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LogConsole.h"
#include "Skarrow/LogConsole.usages.h"
#include "Skarrow/LogConsoleEntry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Color.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/Screen.h"

using qorv::codegen::NullCheck;

namespace
{
using EntryList = System_Collections_Generic_List_1_Skarrow_LogConsoleEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_LogConsoleEntry_t>;

// Null equals only null, so a missing message and an empty one count as different. Otherwise the
// characters are compared, not the references, because equal log texts are often separate string
// objects.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The three labels and the window title; tooltips are empty.
constexpr const char* kTitle = "Log";
// LogConsole.WindowId.
constexpr int32_t kWindowId = 123456;
constexpr const char* kHideText = "Hide";
constexpr const char* kClearText = "Clear";
constexpr const char* kCollapseText = "Collapse";
} // namespace

extern "C" void Skarrow_LogConsole_ctor(Skarrow_LogConsole_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogConsole_ctor);
    NullCheck(self);
    self->toggleKey = 96;
    self->entries = EntryListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LogConsoleEntry>"));
    self->visible = false;
    self->collapse = false;
    const float width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float height = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    // Leaves a margin of 20 on each side: a 1920 by 1080 screen gives a window of 1880 by 1040.
    // The size is taken once, at construction.
    self->windowRect = Rectf(20.0f, 20.0f, width - 40.0f, height - 40.0f);
    // A strip 20 high along the top of the window, made far wider than the window so that it spans
    // it at whatever width it has.
    self->dragRect = Rectf(0.0f, 0.0f, 10000.0f, 20.0f);
    QorvClass* contentClass = QORV_CLASS("VexelEngine.GUIContent");
    // Fields and texts are paired by index. A further label needs an entry in both arrays and a
    // higher loop bound.
    VexelEngine_GUIContent_t** labels[] = {&self->hideLabel, &self->clearLabel, &self->collapseLabel};
    const char* texts[] = {kHideText, kClearText, kCollapseText};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(contentClass);
        VexelEngine_GUIContent_ctor_String_String(content, qorv::codegen::NewString(texts[i]),
                                                  qorv::codegen::NewString(""), nullptr);
        *labels[i] = content;
    }
}

extern "C" ColorRGBAf Skarrow_LogConsole_ColourOf(int32_t type, const QorvMethod*)
{
    // The numbers are the engine's log types. Types without a case of their own, unknown values
    // included, are drawn white.
    switch (type)
    {
    case 0: // error
    case 4: // exception
        return VexelEngine_Color_get_red(nullptr);
    case 2: // warning
        return VexelEngine_Color_get_yellow(nullptr);
    default: // assert, log
        return VexelEngine_Color_get_white(nullptr);
    }
}

extern "C" void Skarrow_LogConsole_OnEnable(Skarrow_LogConsole_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogConsole_OnEnable);
    NullCheck(self);
    // The delegate is made once and kept, so OnDisable removes the same object that was added, and
    // enabling again allocates nothing. It holds self as its target.
    if (self->handler == nullptr)
    {
        auto* handler = qorv::codegen::New<VexelEngine_Application_LogMessageCallback_t>(
            QORV_CLASS("VexelEngine.Application/LogMessageCallback"));
        VexelEngine_Application_LogMessageCallback_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.LogConsole::HandleLog")), nullptr);
        self->handler = handler;
    }
    // Each add needs the matching remove in OnDisable; without it, a second enable would register
    // the handler twice and each message would be listed twice.
    VexelEngine_Application_add_messageLogged(self->handler, nullptr);
}

extern "C" void Skarrow_LogConsole_OnDisable(Skarrow_LogConsole_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The handler is null if the console has not been enabled before.
    if (self->handler != nullptr)
        VexelEngine_Application_remove_messageLogged(self->handler, nullptr);
}

// Appends whether or not the window is visible, so messages logged while it is hidden are there
// when it opens. Entries stay until Clear empties the list.
extern "C" void Skarrow_LogConsole_HandleLog(Skarrow_LogConsole_t* self, QorvString* message,
                                             QorvString* stackTrace, int32_t type, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_LogConsoleEntry_t entry{};
    entry.message = message;
    entry.stackTrace = stackTrace;
    entry.type = type;
    EntryListOps::Add(NullCheck(self->entries), entry);
}

extern "C" void Skarrow_LogConsole_OnGUI(Skarrow_LogConsole_t* self, const QorvMethod*)
{
    Skarrow_LogConsole_DrawConsole(self, nullptr);
}

extern "C" void Skarrow_LogConsole_DrawConsole(Skarrow_LogConsole_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogConsole_DrawConsole);
    // While hidden, the console creates no window function and makes no GUI calls, although OnGUI
    // keeps calling this.
    if (!NullCheck(self)->visible)
        return;
    // Made on the first visible draw and then reused, like the log handler.
    if (self->windowFunction == nullptr)
    {
        auto* function = qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(
            QORV_CLASS("VexelEngine.GUI/WindowFunction"));
        VexelEngine_GUI_WindowFunction_ctor(
            function, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.LogConsole::DrawWindow")), nullptr);
        self->windowFunction = function;
    }
    QorvArray* noOptions = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GUILayoutParam"), 0);
    // The window returns its rectangle after dragging and layout. Storing it is what makes a move
    // last, since the next call starts from this value again.
    self->windowRect = VexelEngine_GUIAutoLayout_Window(kWindowId, self->windowRect, self->windowFunction,
                                                        qorv::codegen::NewString(kTitle), noOptions, nullptr);
}

extern "C" void Skarrow_LogConsole_DrawWindow(Skarrow_LogConsole_t* self, int32_t, const QorvMethod*)
{
    Skarrow_LogConsole_DrawLog(NullCheck(self), true, nullptr);
    // Dragging comes after the content, so the controls of DrawLog get the mouse event first.
    VexelEngine_GUI_DragWindow(self->dragRect, nullptr);
}

extern "C" void Skarrow_LogConsole_DrawLog(Skarrow_LogConsole_t* self, bool showHide, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogConsole_DrawLog);
    NullCheck(self);
    QorvClass* paramClass = QORV_CLASS("VexelEngine.GUILayoutParam");
    // The scroll position goes in and comes back changed; if it were not stored, the list would
    // jump back on the next draw. The view must be closed by EndScrollView below, so nothing in
    // between may return early.
    self->scrollPosition =
        VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_VexelEngine_GUILayoutParamArray(
            self->scrollPosition, qorv::codegen::NewArray(paramClass, 0), nullptr);
    // The count is read again on each pass, so entries appended while drawing are included.
    for (int32_t i = 0; self->entries != nullptr && i < EntryListOps::Count(self->entries); ++i)
    {
        const Skarrow_LogConsoleEntry_t entry = EntryListOps::Get(self->entries, i);
        // Compares with the entry just before it in the list, so only runs are folded: A, A, B, A
        // is drawn as A, B, A. The type is not compared, so a run keeps the colour of its first
        // entry.
        if (self->collapse && i > 0 &&
            SameText(entry.message, EntryListOps::Get(self->entries, i - 1).message))
            continue;
        VexelEngine_GUI_set_contentColor(Skarrow_LogConsole_ColourOf(entry.type, nullptr), nullptr);
        VexelEngine_GUIAutoLayout_Label(entry.message, qorv::codegen::NewArray(paramClass, 0), nullptr);
    }
    VexelEngine_GUIAutoLayout_EndScrollView(nullptr);
    // The content colour is shared GUI state. Without this reset the buttons below would take the
    // colour of the last entry drawn.
    VexelEngine_GUI_set_contentColor(VexelEngine_Color_get_white(nullptr), nullptr);

    VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUILayoutParamArray(
        qorv::codegen::NewArray(paramClass, 0), nullptr);
    // The button is the left operand so that it is drawn even when there is no list to clear.
    if (VexelEngine_GUIAutoLayout_Button(self->clearLabel, qorv::codegen::NewArray(paramClass, 0), nullptr) &&
        self->entries != nullptr)
    {
        // The used slots are blanked first, because the array is kept for reuse and would
        // otherwise go on holding the message and stack trace strings.
        for (int32_t i = 0; i < self->entries->_size; ++i)
            qorv::codegen::ArrayElement<Skarrow_LogConsoleEntry_t>(self->entries->_items, i) = {};
        self->entries->_size = 0;
        // Marks the list as modified, as List's own methods do, so an enumerator still running
        // over it notices the change.
        ++self->entries->_version;
    }
    // showHide is tested first, so with false the button is not drawn at all. A click takes effect
    // at the next DrawConsole; this pass goes on and closes its layout group.
    if (showHide &&
        VexelEngine_GUIAutoLayout_Button(self->hideLabel, qorv::codegen::NewArray(paramClass, 0), nullptr))
        self->visible = false;
    QorvArray* notExpanding = qorv::codegen::NewArray(paramClass, 1);
    qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(notExpanding, 0) =
        VexelEngine_GUIAutoLayout_ExpandWidth(false, nullptr);
    // The entries above were already drawn with the old value, so a changed toggle shows from the
    // next draw on.
    self->collapse =
        VexelEngine_GUIAutoLayout_Toggle(self->collapse, self->collapseLabel, notExpanding, nullptr);
    VexelEngine_GUIAutoLayout_EndHorizontal(nullptr);
}
