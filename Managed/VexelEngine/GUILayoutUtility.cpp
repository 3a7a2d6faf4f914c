// VexelEngine.GUILayoutState, GUILayoutUtility, AutoLayoutWindow and GUIAutoLayout (GUILayout.decl):
// the layout caches of the GUI owners and windows and the passes over them. The Layout event of a
// pass records a fresh tree (every control an item, every group a container) and, after the GUI
// callback, measures and places it; every later event of the pass walks the same tree in the same
// order and hands each control the rectangle it was given.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/VexelEngine/GUILayoutCalls.h"
#include "Managed/VexelEngine/GUIShared.h"
#include "Managed/VexelEngine/GUIText.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/AutoLayoutWindow.h"
#include "VexelEngine/EngineStack.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/EventType.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUILayoutContainer.h"
#include "VexelEngine/GUILayoutItem.h"
#include "VexelEngine/GUILayoutParam.h"
#include "VexelEngine/GUILayoutParamKind.h"
#include "VexelEngine/GUILayoutScrollContainer.h"
#include "VexelEngine/GUILayoutState.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GUILayoutUtility.usages.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/GUIWrapTextItem.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Screen.h"
#include "mscorlib/Hashtable.h"
#include "mscorlib/Stack.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using vexel::gui::layout::ApplyOptions;
using vexel::gui::layout::CalcHeight;
using vexel::gui::layout::CalcWidth;
using vexel::gui::layout::SetHorizontal;
using vexel::gui::layout::SetVertical;

namespace
{
using Container = VexelEngine_GUILayoutContainer_t;
using Item = VexelEngine_GUILayoutItem_t;
using State = VexelEngine_GUILayoutState_t;
using Style = VexelEngine_GUIStyle_t;

// The cast is not checked at run time, so it may be used only on objects whose class derives from
// the layout item. The callers here pass plain containers, containers from CreateContainer and
// wrapped text items.
Item* AsItem(void* object)
{
    return static_cast<Item*>(object);
}

// Reads the type afresh on each call, because a control can use the event halfway through a pass
// and its type is then Used for the controls that follow. Code that must act on one answer
// throughout, such as BeginContainer, keeps it in a local.
int32_t CurrentEventType()
{
    VexelEngine_Event_t* current = NullCheck(VexelEngine_Event_get_current(nullptr));
    return VexelEngine_Event_get_type_Wrapper(current, nullptr);
}

VexelEngine_GUILayoutUtility_StaticFields* Statics(QorvClass* utility)
{
    return VexelEngine_GUILayoutUtility_Statics(utility);
}

// Returns the one state that layout calls work on. Begin, BeginWindow and SelectCache replace the
// fields of this object and not the object itself, so a pointer to it stays good after a cache has
// been selected.
State* Current(QorvClass* utility)
{
    return NullCheck(Statics(utility)->current);
}

// Allocation and construction are two steps, and the constructor comes from the caller, because
// CreateContainer also uses this for derived classes known only at run time. The constructor must
// belong to the class that is passed in.
Container* NewContainer(QorvClass* containerClass, const QorvMethod* constructor)
{
    auto* container = qorv::codegen::New<Container>(containerClass);
    CallMethod<void>(constructor, container);
    return container;
}

// Goes through the virtual slot of Stack, so an override in the engine's own stack class is the
// one that runs.
void StackPush(VexelEngineInternal_EngineStack_t* stack, void* value)
{
    CallVirtual<void>(NullCheck(stack), System_Collections_Stack_Push_Slot, value);
}

int32_t StackCount(VexelEngineInternal_EngineStack_t* stack)
{
    return CallVirtual<int32_t>(NullCheck(stack), System_Collections_Stack_get_Count_Slot);
}

// A fresh root for the Layout event: the stored state and `current` both take it, and the stack
// holds it alone.
Container* StartFreshTree(State* stored, State* current, QorvClass* containerClass,
                          const QorvMethod* constructor)
{
    // SelectCache must have run before this for the same id. It puts the stored stack into the
    // current state, and the stack cleared below would otherwise belong to another owner or
    // window.
    Container* root = NewContainer(containerClass, constructor);
    // Both states must point to the same new root. The current one is recorded into now, and the
    // stored one is what SelectCache finds again in the later events.
    current->rootContainer = stored->rootContainer = root;
    // Drops whatever groups the previous pass left on the stack. Both states share this stack
    // object, so the stored state sees the change without an assignment of its own.
    CallVirtual<void>(NullCheck(current->containerStack), System_Collections_Stack_Clear_Slot);
    StackPush(current->containerStack, root);
    // The holder of nested window roots is replaced along with the root, so windows recorded in an
    // earlier Layout event are not laid out again.
    current->windowContainer = stored->windowContainer = NewContainer(containerClass, constructor);
    return root;
}

// Copies three references and no tree. Pushes and recorded items are therefore seen through both
// states, but when BeginContainer moves the current root to an inner group, the stored state still
// points to the outermost one, and the next event starts from there.
void TakeStoredTree(State* stored, State* current)
{
    current->rootContainer = stored->rootContainer;
    current->containerStack = stored->containerStack;
    current->windowContainer = stored->windowContainer;
}

// The screen in points.
Vector2f ScreenSize()
{
    // Screen sizes come in pixels while the layout counts in points: 1920 pixels at 2 pixels per
    // point make a width of 960. The integers are converted to float before the division, so
    // fractions are kept.
    const float perPoint = VexelEngine_GUIUtility_get_pixelsPerPoint(nullptr);
    return Vector2f(float(VexelEngine_Screen_get_width_Wrapper(nullptr)) / perPoint,
                    float(VexelEngine_Screen_get_height_Wrapper(nullptr)) / perPoint);
}

// The lower limit is tested first, which matters when the limits cross. With limits 100 and 80, a
// value of 50 gives 100, while 150 passes the first test and gives 80. With limits 100 and 300, a
// value of 450 gives 300.
float ClampTo(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

VexelEngine_GUISkin_t* Skin()
{
    return NullCheck(VexelEngine_GUI_get_skin(nullptr));
}
} // namespace

// --- GUILayoutState ------------------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutState_ctor(State* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutState_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    const QorvMethod* constructor = QORV_METHOD("VexelEngine.GUILayoutContainer::.ctor");
    QorvClass* containerClass = QORV_CLASS("VexelEngine.GUILayoutContainer");
    // A new state is usable at once: it has an empty root, a stack and an empty window holder, so
    // the passes find no null containers in it.
    self->rootContainer = NewContainer(containerClass, constructor);
    auto* stack =
        qorv::codegen::New<VexelEngineInternal_EngineStack_t>(QORV_CLASS("VexelEngineInternal.EngineStack"));
    VexelEngineInternal_EngineStack_ctor(stack, QORV_METHOD("VexelEngineInternal.EngineStack::.ctor"));
    self->containerStack = stack;
    self->windowContainer = NewContainer(containerClass, constructor);
    // The root has to lie at the bottom of the stack, because EndContainer takes the enclosing
    // group from there. Without it, closing the first group would leave no current container.
    StackPush(stack, self->rootContainer);
}

// --- GUILayoutUtility ----------------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutUtility_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_cctor);
    // The fields are reached through the method's own class, as this code is the static
    // constructor that fills them.
    auto* statics =
        static_cast<VexelEngine_GUILayoutUtility_StaticFields*>(method->declaringClass->staticFields);
    QorvClass* tableClass = QORV_CLASS("System.Collections.Hashtable");
    const QorvMethod* tableConstructor = QORV_METHOD("System.Collections.Hashtable::.ctor()");
    statics->s_StoredLayouts = qorv::codegen::New<System_Collections_Hashtable_t>(tableClass);
    CallMethod<void>(tableConstructor, statics->s_StoredLayouts);
    statics->s_StoredWindows = qorv::codegen::New<System_Collections_Hashtable_t>(tableClass);
    CallMethod<void>(tableConstructor, statics->s_StoredWindows);
    // This first state is in neither table. Its own tree serves only until SelectCache copies the
    // tree of an owner or window over it.
    auto* current = qorv::codegen::New<State>(QORV_CLASS("VexelEngine.GUILayoutState"));
    VexelEngine_GUILayoutState_ctor(current, QORV_METHOD("VexelEngine.GUILayoutState::.ctor"));
    statics->current = current;
    // The placeholder that GetRect hands out while no real rectangle is known, in Layout events
    // and in events already used. It is one point wide and high, not empty.
    statics->kDummyRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}

// Finds or creates the state kept under an id and makes its tree the current one. Owners and
// windows have separate tables, so an owner and a window may carry the same number without sharing
// a layout.
extern "C" State* VexelEngine_GUILayoutUtility_SelectCache(int32_t id, bool isWindow,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_SelectCache);
    VexelEngine_GUILayoutUtility_StaticFields* statics = Statics(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    System_Collections_Hashtable_t* table = isWindow ? statics->s_StoredWindows : statics->s_StoredLayouts;
    // The table takes objects as keys. Boxed integers compare by value, so the new box made here
    // still finds the entry stored under an earlier box of the same id.
    QorvObject* key = qorv::codegen::Box(QORV_CLASS("System.Int32"), id);
    auto* stored = reinterpret_cast<State*>(
        CallMethod<QorvObject*>(QORV_METHOD("System.Collections.Hashtable::get_Item"), table, key));
    // The first event of an id has no entry. The state made here already holds an empty tree, so a
    // first event that is not a Layout event has a root to walk, though no recorded controls.
    if (stored == nullptr)
    {
        stored = qorv::codegen::New<State>(QORV_CLASS("VexelEngine.GUILayoutState"));
        VexelEngine_GUILayoutState_ctor(stored, QORV_METHOD("VexelEngine.GUILayoutState::.ctor"));
        CallMethod<void>(QORV_METHOD("System.Collections.Hashtable::set_Item"), table, key, stored);
    }
    // Callers get the tree loaded in every case. In a Layout event they replace it straight
    // afterwards through StartFreshTree, which relies on the stack set here.
    TakeStoredTree(stored, NullCheck(statics->current));
    return stored;
}

// Opens the layout of one owner and must come before that owner's controls ask for rectangles.
// Without it they would be recorded into, or read from, the tree that was selected last.
extern "C" void VexelEngine_GUILayoutUtility_Begin(int32_t ownerId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_Begin);
    QorvClass* utility = QORV_CLASS("VexelEngine.GUILayoutUtility");
    State* stored = VexelEngine_GUILayoutUtility_SelectCache(
        ownerId, false, QORV_METHOD("VexelEngine.GUILayoutUtility::SelectCache"));
    // Only a Layout event throws the recorded tree away. Any other event needs the rectangles that
    // the last Layout event worked out, so it keeps the tree.
    if (CurrentEventType() == VexelEngine_EventType_Layout)
        StartFreshTree(stored, Current(utility), QORV_CLASS("VexelEngine.GUILayoutContainer"),
                       QORV_METHOD("VexelEngine.GUILayoutContainer::.ctor"));
    else
        TakeStoredTree(stored, Current(utility));
    // The root is entered here: every event after a Layout event walks its controls from the first,
    // also when no Layout event came between two of them.
    if (Container* root = Current(utility)->rootContainer)
        root->cursor = 0;
}

// The counterpart of Begin for a window's own contents. It selects from the window table and, in a
// Layout event, gives the fresh root the window's style, id and options.
extern "C" void VexelEngine_GUILayoutUtility_BeginWindow(int32_t windowId, Style* style, QorvArray* options,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_BeginWindow);
    QorvClass* utility = QORV_CLASS("VexelEngine.GUILayoutUtility");
    State* stored = VexelEngine_GUILayoutUtility_SelectCache(
        windowId, true, QORV_METHOD("VexelEngine.GUILayoutUtility::SelectCache"));
    if (CurrentEventType() != VexelEngine_EventType_Layout)
    {
        // Later events need neither style nor options again, since the recorded root still has
        // them. Rewinding the cursor is enough to read the controls from the first one.
        TakeStoredTree(stored, Current(utility));
        if (Container* root = Current(utility)->rootContainer)
            root->cursor = 0;
        return;
    }
    Container* root = StartFreshTree(stored, Current(utility), QORV_CLASS("VexelEngine.GUILayoutContainer"),
                                     QORV_METHOD("VexelEngine.GUILayoutContainer::.ctor"));
    VexelEngine_GUILayoutItem_set_style(AsItem(root), style,
                                        QORV_METHOD("VexelEngine.GUILayoutItem::set_style"));
    // The id is what tells Layout that this root belongs to a window: a root with any id other
    // than -1 goes to LayoutRoot instead of being fitted to the screen.
    root->windowID = windowId;
    if (options != nullptr)
        ApplyOptions(root, options);
}

// Measures and places one root and, through it, everything inside. Widths are settled completely
// before heights are measured, because wrapped text knows its height only once its width is fixed.
// Swapping the two halves would measure such text against an old width.
extern "C" void VexelEngine_GUILayoutUtility_LayoutRoot(Container* g, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_LayoutRoot);
    NullCheck(g);
    if (!g->isWindow)
    {
        // The limits are saved before CalcWidth, which replaces these fields with what the
        // contents need. With saved limits of 100 and 300, contents that ask for 450 get 300 and
        // contents that ask for 60 get 100. Read afterwards, the limits would only repeat the
        // contents' own wish.
        const float minWidth = g->minWidth;
        const float maxWidth = g->maxWidth;
        CalcWidth(g);
        SetHorizontal(g, g->rect.x, ClampTo(g->maxWidth, minWidth, maxWidth));
        // The same order applies to the height: save the limits, measure, then clamp the measured
        // maximum.
        const float minHeight = g->minHeight;
        const float maxHeight = g->maxHeight;
        CalcHeight(g);
        SetVertical(g, g->rect.y, ClampTo(g->maxHeight, minHeight, maxHeight));
        return;
    }
    // A window keeps the position the window code gives it; only its size follows the layout.
    CalcWidth(g);
    // The window's present rectangle is the starting point, so a size it already has is kept as
    // long as the contents allow it.
    const Rectf w = VexelEngine_GUILayoutUtility_GetWindowRect(
        g->windowID, QORV_METHOD("VexelEngine.GUILayoutUtility::GetWindowRect"));
    // Here the limits are the ones CalcWidth has just produced, unlike in the branch above. A
    // window 200 wide whose contents need at least 250 and at most 400 becomes 250 wide; one that
    // is 300 wide stays as it is.
    SetHorizontal(g, w.x, ClampTo(w.width, g->minWidth, g->maxWidth));
    CalcHeight(g);
    SetVertical(g, w.y, ClampTo(w.height, g->minHeight, g->maxHeight));
    // The rectangle in the tree is only the layout's copy. This call hands the result to the
    // window itself, so it must follow both placing steps.
    VexelEngine_GUILayoutUtility_MoveWindow(g->windowID, g->rect,
                                            QORV_METHOD("VexelEngine.GUILayoutUtility::MoveWindow"));
}

// Lays out the roots of the windows held by a container, each on its own. They do not share space
// with one another or with the tree that was placed before them.
extern "C" void VexelEngine_GUILayoutUtility_LayoutWindows(Container* holder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_LayoutWindows);
    NullCheck(holder);
    QorvClass* containerClass = QORV_CLASS("VexelEngine.GUILayoutContainer");
    const QorvMethod* layoutRoot = QORV_METHOD("VexelEngine.GUILayoutUtility::LayoutRoot");
    // The array is fetched once, while the count is read again in each round. Nothing called from
    // the loop may add to this holder, since a list that grows moves to a new array and the loop
    // would go on reading the old one.
    QorvArray* items = NullCheck(holder->entries)->_items;
    for (int32_t i = 0; i < holder->entries->_size; ++i)
        VexelEngine_GUILayoutUtility_LayoutRoot(
            qorv::codegen::CastClass<Container>(qorv::codegen::ArrayElement<Item*>(items, i), containerClass),
            layoutRoot);
    // Leaves the holder at its first entry, so the next walk over the windows starts from the
    // beginning.
    holder->cursor = 0;
}

// Runs after the GUI callback of a Layout event. All groups must be closed by then, because the
// current root is taken to be the outermost one; with a group still open, only that inner group
// would be measured and placed here.
extern "C" void VexelEngine_GUILayoutUtility_Layout(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_Layout);
    State* current = Current(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    Container* r = NullCheck(current->rootContainer);
    // An id of -1 marks the root of an owner. A window must therefore not use -1 as its id, or its
    // contents would be placed at the screen's corner like an owner's.
    if (r->windowID == -1)
    {
        // The root of an owner never exceeds the screen.
        CalcWidth(r);
        // The contents get the width they ask for up to the screen's: on a screen of 960 points, a
        // maximum of 300 gives 300 and one of 2000 gives 960. LayoutToScreen differs in that it
        // hands out the full 960 in both cases.
        SetHorizontal(r, 0.0f, std::min(ScreenSize().x, r->maxWidth));
        CalcHeight(r);
        SetVertical(r, 0.0f, std::min(ScreenSize().y, r->maxHeight));
    }
    else
        VexelEngine_GUILayoutUtility_LayoutRoot(r, QORV_METHOD("VexelEngine.GUILayoutUtility::LayoutRoot"));
    // Nested windows follow the root. They have been collected in their own holder, so the passes
    // over the root do not reach them.
    VexelEngine_GUILayoutUtility_LayoutWindows(current->windowContainer,
                                               QORV_METHOD("VexelEngine.GUILayoutUtility::LayoutWindows"));
}

// Stretches the root over the whole screen whatever its contents ask for. It does not look at the
// root's id, so it suits only the root of an owner and not that of a window.
extern "C" void VexelEngine_GUILayoutUtility_LayoutToScreen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_LayoutToScreen);
    State* current = Current(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    Container* r = NullCheck(current->rootContainer);
    CalcWidth(r);
    SetHorizontal(r, 0.0f, ScreenSize().x);
    CalcHeight(r);
    SetVertical(r, 0.0f, ScreenSize().y);
    VexelEngine_GUILayoutUtility_LayoutWindows(current->windowContainer,
                                               QORV_METHOD("VexelEngine.GUILayoutUtility::LayoutWindows"));
}

// Makes a group of a class chosen at run time, which is how a scroll view gets its own container
// class from the same BeginContainer that serves plain groups.
extern "C" Container* VexelEngine_GUILayoutUtility_CreateContainer(System_Type_t* containerType,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_CreateContainer);
    QorvClass* containerClass = QORV_CLASS("VexelEngine.GUILayoutContainer");
    QorvClass* klass =
        qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(NullCheck(containerType)));
    // The test must come before the allocation. The callers write container fields straight into
    // the result, and in an object of an unrelated class those writes would hit other data.
    if (klass == nullptr || !qorv::vm::Class::IsAssignableFrom(containerClass, klass))
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(
            nullptr, "The type of a layout group must derive from GUILayoutContainer"));
    // The class may not have been used before, so it is initialised before its methods are looked
    // up and an object of it is made.
    qorv::vm::Class::Init(klass);
    // The lookup asks for a constructor without parameters. A container class that declares only
    // constructors with parameters ends in the missing method exception below.
    const QorvMethod* constructor = qorv::vm::Class::GetMethodFromName(klass, ".ctor", 0);
    if (constructor == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetMissingMethodException(".ctor"));
    return NewContainer(klass, constructor);
}

// Opens a group and makes it the current container, so that controls and groups that follow land
// inside it until EndContainer. In a Layout event the group is created and recorded; in later
// events it is read back from the tree with its rectangle.
extern "C" Container* VexelEngine_GUILayoutUtility_BeginContainer(Style* style, QorvArray* options,
                                                                  System_Type_t* containerType,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_BeginContainer);
    State* current = Current(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    const int32_t type = CurrentEventType();
    Container* g = nullptr;
    // A used event takes the creating branch too. GetRect stops reading the tree once the event is
    // used, so the cursor no longer matches the calls, and a group looked up there could be the
    // wrong entry.
    if (type == VexelEngine_EventType_Layout || type == VexelEngine_EventType_Used)
    {
        g = VexelEngine_GUILayoutUtility_CreateContainer(
            containerType, QORV_METHOD("VexelEngine.GUILayoutUtility::CreateContainer"));
        VexelEngine_GUILayoutItem_set_style(AsItem(g), style,
                                            QORV_METHOD("VexelEngine.GUILayoutItem::set_style"));
        if (options != nullptr)
            ApplyOptions(g, options);
        // The group is added while its parent is still the current root. If the root were moved
        // first, the group would become its own child.
        VexelEngine_GUILayoutContainer_Add(NullCheck(current->rootContainer), AsItem(g),
                                           QORV_METHOD("VexelEngine.GUILayoutContainer::Add"));
    }
    else
    {
        // Takes the parent's next entry and moves the parent's cursor on. This works only if the
        // GUI code opens the same groups and controls in the same order as in the Layout event.
        Item* next = VexelEngine_GUILayoutContainer_GetNext(
            NullCheck(current->rootContainer), QORV_METHOD("VexelEngine.GUILayoutContainer::GetNext"));
        // Checks only that the entry is some container, not that it has the class asked for.
        // BeginScrollView therefore casts the result to its own class itself.
        g = qorv::codegen::IsInst<Container>(next, QORV_CLASS("VexelEngine.GUILayoutContainer"));
        if (g == nullptr)
        {
            const std::string message =
                std::string("GUI Error: a group was opened where the Layout event "
                            "recorded a control (the GUI code must open the same groups "
                            "in every event) when doing ") +
                vexel::gui::EventTypeName(type);
            qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
        }
        // Each group has a cursor of its own, left at the end by the previous event. It is rewound
        // on entry so the children are read from the first again.
        g->cursor = 0;
    }
    // The stack and the current root change together: the top of the stack is the group that is
    // open. EndContainer depends on this when it goes back to the parent.
    StackPush(current->containerStack, g);
    current->rootContainer = g;
    return g;
}

// Closes the innermost group and returns to the one around it. Every BeginContainer needs exactly
// one such call in the same event, as the stack is not cleared again until the next Layout event.
extern "C" void VexelEngine_GUILayoutUtility_EndContainer(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_EndContainer);
    State* current = Current(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    CallVirtual<QorvObject*>(NullCheck(current->containerStack), System_Collections_Stack_Pop_Slot);
    // With root, A and B on the stack, closing B makes A current. The count is tested because Peek
    // throws on an empty stack. If the root itself has been popped, the current container becomes
    // null and the next control stops at its null check.
    current->rootContainer = StackCount(current->containerStack) > 0
                                 ? reinterpret_cast<Container*>(CallVirtual<QorvObject*>(
                                       current->containerStack, System_Collections_Stack_Peek_Slot))
                                 : nullptr;
}

// Gives a control its rectangle, and is the point where the two kinds of event part. A Layout
// event records what the control needs and returns a placeholder; a later event returns the
// rectangle that was placed. It must be called once per control in each event, even when the
// result is not needed.
extern "C" Rectf VexelEngine_GUILayoutUtility_GetRect(VexelEngine_GUIContent_t* content, Style* style,
                                                      QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_GetRect);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    VexelEngine_GUILayoutUtility_StaticFields* statics = Statics(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    State* current = NullCheck(statics->current);
    const int32_t type = CurrentEventType();
    if (type == VexelEngine_EventType_Layout)
    {
        Item* item = nullptr;
        // Text that wraps cannot be measured yet, since its height depends on a width that only
        // the layout passes decide. It gets an item that holds what is needed to measure it later;
        // other content is measured at once.
        if (VexelEngine_GUIStyle_get_isHeightDependantOnWidth(
                NullCheck(style), QORV_METHOD("VexelEngine.GUIStyle::get_isHeightDependantOnWidth")))
        {
            auto* wrap =
                qorv::codegen::New<VexelEngine_GUIWrapTextItem_t>(QORV_CLASS("VexelEngine.GUIWrapTextItem"));
            VexelEngine_GUIWrapTextItem_ctor(wrap, style, content, options,
                                             QORV_METHOD("VexelEngine.GUIWrapTextItem::.ctor"));
            item = AsItem(wrap);
        }
        else
        {
            // Only the two maximum options affect measuring and are read here. The other kinds
            // reach the item through its constructor, which gets the whole array. A limit that no
            // option sets stays zero, and if one is given twice the last one counts.
            Vector2f constraints(0.0f, 0.0f);
            for (int32_t i = 0; options != nullptr && i < qorv::codegen::ArrayLength(options); ++i)
            {
                auto* option =
                    NullCheck(qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(options, i));
                // The boxed value must be a float. Unboxing checks the exact type, so a boxed
                // integer would raise a cast error instead of being converted.
                if (option->kind == VexelEngine_GUILayoutParamKind_maxWidth)
                    constraints.x = qorv::codegen::Unbox<float>(option->value, QORV_CLASS("System.Single"));
                else if (option->kind == VexelEngine_GUILayoutParamKind_maxHeight)
                    constraints.y = qorv::codegen::Unbox<float>(option->value, QORV_CLASS("System.Single"));
            }
            const Vector2f size = VexelEngine_GUIStyle_CalcSizeWithConstraints(
                style, content, constraints, QORV_METHOD("VexelEngine.GUIStyle::CalcSizeWithConstraints"));
            item = qorv::codegen::New<Item>(QORV_CLASS("VexelEngine.GUILayoutItem"));
            // The measured size is passed as both minimum and maximum, so content of 80 by 20
            // starts as 80, 80, 20, 20. Any stretching has to come from the style or the options,
            // which are passed along with it.
            VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
                item, size.x, size.x, size.y, size.y, style, options,
                QORV_METHOD("VexelEngine.GUILayoutItem::.ctor(System.Single,System.Single,System.Single,"
                            "System.Single,"
                            "VexelEngine.GUIStyle,VexelEngine.GUILayoutParam[])"));
        }
        VexelEngine_GUILayoutContainer_Add(NullCheck(current->rootContainer), item,
                                           QORV_METHOD("VexelEngine.GUILayoutContainer::Add"));
        // The real position depends on controls that have not been recorded yet, so the caller
        // gets the placeholder. Code that uses the rectangle for its own arithmetic must not do so
        // in a Layout event.
        return statics->kDummyRect;
    }
    // The cursor is left alone here, so the remaining controls of a used event get the placeholder
    // as well and take nothing from the tree.
    if (type == VexelEngine_EventType_Used)
        return statics->kDummyRect;
    // Hands out the recorded rectangles one by one. An extra or missing call earlier in the same
    // group shifts every control after it onto its neighbour's rectangle.
    return VexelEngine_GUILayoutContainer_GetNext(NullCheck(current->rootContainer),
                                                  QORV_METHOD("VexelEngine.GUILayoutContainer::GetNext"))
        ->rect;
}

// Creates the style on first use and then returns the same object to all callers.
extern "C" Style* VexelEngine_GUILayoutUtility_get_spaceStyle(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_get_spaceStyle);
    VexelEngine_GUILayoutUtility_StaticFields* statics = Statics(QORV_CLASS("VexelEngine.GUILayoutUtility"));
    if (statics->s_SpaceStyle == nullptr)
    {
        auto* style = qorv::codegen::New<Style>(QORV_CLASS("VexelEngine.GUIStyle"));
        VexelEngine_GUIStyle_ctor(style, QORV_METHOD("VexelEngine.GUIStyle::.ctor()"));
        statics->s_SpaceStyle = style;
    }
    // Set on every call and not just at creation. The style is shared, so a caller that switched
    // stretching on would otherwise change the spaces made after it.
    VexelEngine_GUIStyle_set_stretchWidth_Wrapper(statics->s_SpaceStyle, false,
                                                  QORV_METHOD("VexelEngine.GUIStyle::set_stretchWidth"));
    return statics->s_SpaceStyle;
}

// --- AutoLayoutWindow ----------------------------------------------------------------------------

extern "C" void VexelEngine_AutoLayoutWindow_ctor(VexelEngine_AutoLayoutWindow_t* self,
                                                  VexelEngine_GUI_WindowFunction_t* f, Rectf screenRect,
                                                  QorvArray* options, Style* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AutoLayoutWindow_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // The arguments are only kept here and used when the window runs its function. The options
    // array is held by reference, so changes made to it before then take effect.
    self->func = f;
    self->screenRect = screenRect;
    self->options = options;
    self->style = style;
}

// Runs as the window's function in place of the user's. It first prepares the window's layout root
// and then calls the user's function, whose controls are recorded in that root or read from it.
extern "C" void VexelEngine_AutoLayoutWindow_DoWindow(VexelEngine_AutoLayoutWindow_t* self, int32_t windowID,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AutoLayoutWindow_DoWindow);
    NullCheck(self);
    // The current root must already be this window's, as BeginWindow leaves it. Otherwise the
    // settings below would turn the group of some other owner into a window.
    Container* g = NullCheck(Current(QORV_CLASS("VexelEngine.GUILayoutUtility"))->rootContainer);
    if (CurrentEventType() == VexelEngine_EventType_Layout)
    {
        g->resetCoords = true;
        // The rectangle given by the caller is where this Layout event starts. LayoutRoot later
        // takes the position from the window itself and writes the final rectangle back here.
        g->rect = self->screenRect;
        if (self->options != nullptr)
            ApplyOptions(g, self->options);
        // This flag sends LayoutRoot into its window branch, and the id set next is what that
        // branch uses to look up and move the window. The two have to be set together.
        g->isWindow = true;
        g->windowID = windowID;
        // The style is applied after the options here, while BeginWindow does it the other way
        // round. For a field that both of them write, the later one decides, so the order should
        // not be changed casually.
        VexelEngine_GUILayoutItem_set_style(AsItem(g), self->style,
                                            QORV_METHOD("VexelEngine.GUILayoutItem::set_style"));
    }
    else
        g->cursor = 0;
    // The user's function runs in every event, not only when drawing, because the Layout event
    // learns of the controls from the same calls.
    VexelEngine_GUI_WindowFunction_Invoke(NullCheck(self->func), windowID,
                                          QORV_METHOD("VexelEngine.GUI/WindowFunction::Invoke"));
}

// --- GUIAutoLayout -------------------------------------------------------------------------------

extern "C" void VexelEngine_GUIAutoLayout_DoLabel(VexelEngine_GUIContent_t* content, Style* style,
                                                  QorvArray* options, const QorvMethod* method)
{
    // The pattern that the automatic controls follow: reserve a rectangle, then call the control
    // that takes a fixed one. Content and style must be the same in both calls, or the space would
    // be measured for something other than what is drawn.
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_DoLabel);
    const Rectf r = VexelEngine_GUILayoutUtility_GetRect(
        content, style, options, QORV_METHOD("VexelEngine.GUILayoutUtility::GetRect"));
    VexelEngine_GUI_Label_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        r, content, style,
        QORV_METHOD("VexelEngine.GUI::Label(VexelEngine.Rect,VexelEngine.GUIContent,VexelEngine.GUIStyle)"));
}

extern "C" void VexelEngine_GUIAutoLayout_Label(QorvString* text, QorvArray* options,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Label);
    VexelEngine_GUIContent_t* content =
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)"));
    // The style is taken from the active skin on each call, so a change of skin in the middle of
    // the GUI code applies to the controls after it.
    VexelEngine_GUIAutoLayout_DoLabel(
        content, VexelEngine_GUISkin_get_label(Skin(), QORV_METHOD("VexelEngine.GUISkin::get_label")),
        options, QORV_METHOD("VexelEngine.GUIAutoLayout::DoLabel"));
}

extern "C" bool VexelEngine_GUIAutoLayout_DoButton(VexelEngine_GUIContent_t* content, Style* style,
                                                   QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_DoButton);
    // The rectangle is requested before anything looks at the event, so the button takes its place
    // in the tree even in events that cannot press it.
    const Rectf r = VexelEngine_GUILayoutUtility_GetRect(
        content, style, options, QORV_METHOD("VexelEngine.GUILayoutUtility::GetRect"));
    return VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        r, content, style,
        QORV_METHOD("VexelEngine.GUI::Button(VexelEngine.Rect,VexelEngine.GUIContent,VexelEngine.GUIStyle)"));
}

extern "C" bool VexelEngine_GUIAutoLayout_Button(VexelEngine_GUIContent_t* content, QorvArray* options,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Button);
    return VexelEngine_GUIAutoLayout_DoButton(
        content, VexelEngine_GUISkin_get_button(Skin(), QORV_METHOD("VexelEngine.GUISkin::get_button")),
        options, QORV_METHOD("VexelEngine.GUIAutoLayout::DoButton"));
}

extern "C" bool VexelEngine_GUIAutoLayout_DoToggle(bool value, VexelEngine_GUIContent_t* content,
                                                   Style* style, QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_DoToggle);
    const Rectf r = VexelEngine_GUILayoutUtility_GetRect(
        content, style, options, QORV_METHOD("VexelEngine.GUILayoutUtility::GetRect"));
    // The state is not kept here. The caller has to store the returned value and pass it in again
    // in the next event, or the toggle falls back to its old value.
    return VexelEngine_GUI_Toggle(r, value, content, style, QORV_METHOD("VexelEngine.GUI::Toggle"));
}

extern "C" bool VexelEngine_GUIAutoLayout_Toggle(bool value, VexelEngine_GUIContent_t* content,
                                                 QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Toggle);
    return VexelEngine_GUIAutoLayout_DoToggle(
        value, content,
        VexelEngine_GUISkin_get_toggle(Skin(), QORV_METHOD("VexelEngine.GUISkin::get_toggle")), options,
        QORV_METHOD("VexelEngine.GUIAutoLayout::DoToggle"));
}

extern "C" void
VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUIContent_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
    VexelEngine_GUIContent_t* content, Style* style, QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUIContent_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray);
    Container* g = VexelEngine_GUILayoutUtility_BeginContainer(
        style, options,
        reinterpret_cast<System_Type_t*>(
            VexelEngineGenerics::TypeOf(QORV_CLASS("VexelEngine.GUILayoutContainer"))),
        QORV_METHOD("VexelEngine.GUILayoutUtility::BeginContainer"));
    // Rows and columns share one container class and differ only in this flag. It is set after the
    // group is opened, which is early enough because the passes read it only after the whole GUI
    // callback.
    g->isVertical = false;
    // A box is drawn if either the style or the content is not the shared empty object. The
    // comparison is by reference, so an empty style the caller made itself still counts as one to
    // draw.
    if (style != VexelEngine_GUIStyle_get_none(QORV_METHOD("VexelEngine.GUIStyle::get_none")) ||
        content != VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->none)
        VexelEngine_GUI_Box(g->rect, content, style, QORV_METHOD("VexelEngine.GUI::Box"));
}

extern "C" void
VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUILayoutParamArray(QorvArray* options,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUILayoutParamArray);
    // Passing both shared empty objects makes the test in the full version fail, so this group
    // only arranges its children and draws nothing.
    VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUIContent_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
        VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->none,
        VexelEngine_GUIStyle_get_none(QORV_METHOD("VexelEngine.GUIStyle::get_none")), options,
        QORV_METHOD("VexelEngine.GUIAutoLayout::BeginHorizontal(VexelEngine.GUIContent,VexelEngine.GUIStyle,"
                    "VexelEngine.GUILayoutParam[])"));
}

extern "C" void VexelEngine_GUIAutoLayout_EndHorizontal(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_EndHorizontal);
    // Only the layout group needs closing. The box belonging to it was drawn completely when the
    // group was opened.
    VexelEngine_GUILayoutUtility_EndContainer(QORV_METHOD("VexelEngine.GUILayoutUtility::EndContainer"));
}

extern "C" Vector2f
VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_Boolean_Boolean_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
    Vector2f scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, Style* horizontalScrollbar,
    Style* verticalScrollbar, Style* background, QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_Boolean_Boolean_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    QorvClass* scrollClass = QORV_CLASS("VexelEngine.GUILayoutScrollContainer");
    // No options are passed on at this point, because the defaults set below would overwrite them.
    // The cast fails if the tree holds a plain group where the scroll view is opened, which
    // BeginContainer alone would let through.
    auto* g = qorv::codegen::CastClass<VexelEngine_GUILayoutScrollContainer_t>(
        VexelEngine_GUILayoutUtility_BeginContainer(
            background, nullptr, reinterpret_cast<System_Type_t*>(VexelEngineGenerics::TypeOf(scrollClass)),
            QORV_METHOD("VexelEngine.GUILayoutUtility::BeginContainer")),
        scrollClass);
    // These settings are written only while recording. Later events find them in the recorded
    // group, together with whatever the layout passes have worked out since.
    if (CurrentEventType() == VexelEngine_EventType_Layout)
    {
        g->resetCoords = true;
        g->isVertical = true;
        // By default a scroll view takes the free space in both directions. The options are
        // applied last so that they win: a stretch option of 0 would be lost if these lines ran
        // after it.
        g->stretchWidth = 1;
        g->stretchHeight = 1;
        g->verticalScrollbar = verticalScrollbar;
        g->horizontalScrollbar = horizontalScrollbar;
        // A scroll bar that must always show is marked as needed from the start, so the layout can
        // allow for it before it knows whether the contents overflow.
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        ApplyOptions(g, options);
    }
    // The group's rectangle is the visible part and the client size is the full extent of the
    // contents, so contents 900 high in a view 200 high leave 700 to scroll. The caller must keep
    // the returned position and pass it in again in the next event.
    return VexelEngine_GUI_BeginScrollView(
        g->rect, scrollPosition, Rectf(0.0f, 0.0f, g->clientWidth, g->clientHeight), alwaysShowHorizontal,
        alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background,
        QORV_METHOD("VexelEngine.GUI::BeginScrollView"));
}

extern "C" Vector2f
VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_VexelEngine_GUILayoutParamArray(
    Vector2f scrollPosition, QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_VexelEngine_GUILayoutParamArray);
    VexelEngine_GUISkin_t* skin = Skin();
    // With both flags false, neither bar is forced to show. The three styles come from one skin
    // object, so they match one another.
    return VexelEngine_GUIAutoLayout_BeginScrollView_VexelEngine_Vector2_Boolean_Boolean_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
        scrollPosition, false, false,
        VexelEngine_GUISkin_get_horizontalScrollbar(
            skin, QORV_METHOD("VexelEngine.GUISkin::get_horizontalScrollbar")),
        VexelEngine_GUISkin_get_verticalScrollbar(skin,
                                                  QORV_METHOD("VexelEngine.GUISkin::get_verticalScrollbar")),
        VexelEngine_GUISkin_get_scrollView(skin, QORV_METHOD("VexelEngine.GUISkin::get_scrollView")), options,
        QORV_METHOD(
            "VexelEngine.GUIAutoLayout::BeginScrollView(VexelEngine.Vector2,System.Boolean,System.Boolean,"
            "VexelEngine.GUIStyle,VexelEngine.GUIStyle,VexelEngine.GUIStyle,VexelEngine.GUILayoutParam[])"));
}

extern "C" void VexelEngine_GUIAutoLayout_EndScrollView_Boolean(bool handleScrollWheel,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_EndScrollView_Boolean);
    // Two things were opened by BeginScrollView, the layout group and the scroll view of the GUI,
    // and both are closed here. Using EndHorizontal instead would close only the group.
    VexelEngine_GUILayoutUtility_EndContainer(QORV_METHOD("VexelEngine.GUILayoutUtility::EndContainer"));
    VexelEngine_GUI_EndScrollView(handleScrollWheel, QORV_METHOD("VexelEngine.GUI::EndScrollView"));
}

extern "C" void VexelEngine_GUIAutoLayout_EndScrollView(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_EndScrollView);
    VexelEngine_GUIAutoLayout_EndScrollView_Boolean(
        true, QORV_METHOD("VexelEngine.GUIAutoLayout::EndScrollView(System.Boolean)"));
}

// Puts automatic layout into an ordinary window. The window code knows nothing of layout and just
// calls the function it is given, so that function is wrapped in an AutoLayoutWindow that prepares
// the root first.
extern "C" Rectf VexelEngine_GUIAutoLayout_DoWindow(int32_t id, Rectf screenRect,
                                                    VexelEngine_GUI_WindowFunction_t* func,
                                                    VexelEngine_GUIContent_t* content, Style* style,
                                                    QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_DoWindow);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // A new wrapper is made on every call, so the window function always sees the rectangle,
    // options and style of the latest call.
    auto* window =
        qorv::codegen::New<VexelEngine_AutoLayoutWindow_t>(QORV_CLASS("VexelEngine.AutoLayoutWindow"));
    VexelEngine_AutoLayoutWindow_ctor(window, func, screenRect, options, style,
                                      QORV_METHOD("VexelEngine.AutoLayoutWindow::.ctor"));
    auto* forward =
        qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(QORV_CLASS("VexelEngine.GUI/WindowFunction"));
    // The delegate is bound to the wrapper object and its DoWindow method. It refers to the
    // wrapper, which in turn refers to the user's function, so both stay reachable for as long as
    // the delegate does.
    VexelEngine_GUI_WindowFunction_ctor(
        forward, &window->object,
        reinterpret_cast<intptr_t>(QORV_METHOD("VexelEngine.AutoLayoutWindow::DoWindow")), nullptr);
    // The window receives the forwarding function and not the user's. The returned rectangle is to
    // be passed in as the screen rectangle next time, so that a moved window keeps its place.
    return VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        id, screenRect, forward, content, style,
        QORV_METHOD("VexelEngine.GUI::Window(System.Int32,VexelEngine.Rect,VexelEngine.GUI/WindowFunction,"
                    "VexelEngine.GUIContent,VexelEngine.GUIStyle)"));
}

extern "C" Rectf VexelEngine_GUIAutoLayout_Window(int32_t id, Rectf screenRect,
                                                  VexelEngine_GUI_WindowFunction_t* func, QorvString* text,
                                                  QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Window);
    VexelEngine_GUIContent_t* content =
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)"));
    return VexelEngine_GUIAutoLayout_DoWindow(
        id, screenRect, func, content,
        VexelEngine_GUISkin_get_window(Skin(), QORV_METHOD("VexelEngine.GUISkin::get_window")), options,
        QORV_METHOD("VexelEngine.GUIAutoLayout::DoWindow"));
}

namespace
{
// The value is stored as an object, so its boxed type has to suit the kind: sizes are boxed as
// floats and stretch values as 32-bit integers. Code that reads a parameter unboxes it by its kind
// and would fail on another type.
VexelEngine_GUILayoutParam_t* NewParam(QorvClass* paramClass, const QorvMethod* constructor, int32_t kind,
                                       QorvObject* value)
{
    auto* param = qorv::codegen::New<VexelEngine_GUILayoutParam_t>(paramClass);
    VexelEngine_GUILayoutParam_ctor(param, kind, value, constructor);
    return param;
}
} // namespace

extern "C" VexelEngine_GUILayoutParam_t* VexelEngine_GUIAutoLayout_Width(float width,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Width);
    // A fixed width does not take part in the measuring loop of GetRect, which looks only at the
    // maximum kinds. It takes effect when the options are applied to the item or group.
    return NewParam(
        QORV_CLASS("VexelEngine.GUILayoutParam"), QORV_METHOD("VexelEngine.GUILayoutParam::.ctor"),
        VexelEngine_GUILayoutParamKind_fixedWidth, qorv::codegen::Box(QORV_CLASS("System.Single"), width));
}

extern "C" VexelEngine_GUILayoutParam_t* VexelEngine_GUIAutoLayout_Height(float height,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_Height);
    return NewParam(
        QORV_CLASS("VexelEngine.GUILayoutParam"), QORV_METHOD("VexelEngine.GUILayoutParam::.ctor"),
        VexelEngine_GUILayoutParamKind_fixedHeight, qorv::codegen::Box(QORV_CLASS("System.Single"), height));
}

extern "C" VexelEngine_GUILayoutParam_t* VexelEngine_GUIAutoLayout_ExpandWidth(bool expand,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIAutoLayout_ExpandWidth);
    // The bool becomes the integer 1 or 0, the same form that BeginScrollView writes directly to
    // the stretch fields. Boxing the bool itself would give the parameter a type that does not fit
    // its kind.
    return NewParam(QORV_CLASS("VexelEngine.GUILayoutParam"),
                    QORV_METHOD("VexelEngine.GUILayoutParam::.ctor"),
                    VexelEngine_GUILayoutParamKind_stretchWidth,
                    qorv::codegen::Box(QORV_CLASS("System.Int32"), int32_t(expand ? 1 : 0)));
}
