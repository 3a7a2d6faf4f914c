// Skarrow.UIEventListener, Skarrow.UIEventTrigger and Skarrow.UIForwardEvents (UIEventListener.decl):
// the event system's messages as code callbacks, as callback lists, and passed on to another object.
//
// Each handler calls script code once and touches nothing of its own afterwards except the
// trigger's static marker, so a callback that destroys the component or its object is harmless.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UIEventTrigger.h"
#include "Skarrow/UIForwardEvents.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UIEventListener.usages.h"

namespace
{
using Listener = Skarrow_UIEventListener_t;
using Trigger = Skarrow_UIEventTrigger_t;
using Forward = Skarrow_UIForwardEvents_t;
using GO = VexelEngine_GameObject_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;

// The object that carries the component. Listener callbacks get it as their first argument, so one
// callback can serve several objects and still tell them apart.
template <class C> GO* Own(C* self)
{
    return SkarrowUI::GameObjectOf(self);
}

// Asks UICamera.HasCollider about the component's own object. The answer is fetched again at each
// event, so switching the collider on or off takes effect from the next event without any state
// kept here.
template <class C> bool ColliderOn(C* self)
{
    return Skarrow_UICamera_HasCollider(Own(self), nullptr);
}

// With a live listener whose collider is on (unless the event ignores the collider), the callback.
template <class C> bool Serves(Listener* self, C* callback, bool checkCollider)
{
    qorv::codegen::NullCheck(self);
    // The callback is tested first, so an event nobody listens to costs no collider lookup. With
    // checkCollider false the lookup is skipped as well, and a set callback alone is enough.
    return callback != nullptr && (!checkCollider || ColliderOn(self));
}

// Class of UIEventTrigger, through which the static fields are reached. It is null until the first
// trigger's constructor has run, so TriggerStatics must not be called before a trigger has been
// constructed.
QorvClass* gTriggerClass = nullptr;

// The statics are fetched anew at each use, and they are shared by all triggers: current is one
// marker for the whole class, not one per object.
Skarrow_UIEventTrigger_StaticFields* TriggerStatics()
{
    return Skarrow_UIEventTrigger_Statics(gTriggerClass);
}

// Runs the list with the trigger marked current; nothing while another trigger's list runs.
void RunList(Trigger* self, EntryList* list, bool checkCollider)
{
    qorv::codegen::NullCheck(self);
    // The marker is tested before the collider. If a callback in one trigger's list causes an
    // event on a second trigger, or on the same one, the nested event ends here: it is dropped,
    // not queued for later.
    if (TriggerStatics()->current != nullptr || (checkCollider && !ColliderOn(self)))
        return;
    // While the list runs, callbacks can read current to learn which trigger called them, so it
    // has to be set before Execute.
    TriggerStatics()->current = self;
    Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(list, nullptr);
    // Clearing the marker goes through the statics and not through self, which the list may have
    // destroyed. Without this line every later event of every trigger would stop at the test
    // above.
    TriggerStatics()->current = nullptr;
}

// Sends one event on to the target by method name. The chosen flag is the caller's per-event
// switch; argument is null for events without data, a boxed value, or an object reference.
void Pass(Forward* self, bool chosen, const char* message, QorvObject* argument)
{
    qorv::codegen::NullCheck(self);
    GO* target = self->target;
    // The target is tested at each event, so one that was never set or has since been destroyed
    // just ends the forwarding.
    if (!chosen || !SkarrowUI::Alive(target) || target == nullptr)
        return;
    // DontRequireReceiver makes a target without a method of that name a normal case and not an
    // error.
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        target, qorv::vm::String::New(message), argument, VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}
} // namespace

// --- UIEventListener -------------------------------------------------------------------------------

extern "C" bool Skarrow_UIEventListener_get_isColliderEnabled(Listener* self, const QorvMethod*)
{
    return ColliderOn(qorv::codegen::NullCheck(self));
}

// Returns the listener on the object and adds one if there is none. Repeated calls therefore give
// the same component, and callbacks set through an earlier call stay in place.
extern "C" Listener* Skarrow_UIEventListener_Get(GO* go, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIEventListener_Get);
    QorvClass* klass = QORV_CLASS("Skarrow.UIEventListener");
    qorv::codegen::NullCheck(go);
    auto* found = reinterpret_cast<Listener*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(klass), nullptr));
    // A destroyed listener counts as missing, so the call goes on to add a new one instead of
    // handing out a dead reference.
    if (SkarrowUI::Alive(found) && found != nullptr)
        return found;
    return reinterpret_cast<Listener*>(VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(klass), nullptr));
}

// The listener handlers share one shape: Serves decides, then the delegate is invoked with the own
// object first and the event's data, if there is any, after it. Only the field, the delegate type
// and the collider flag differ.
extern "C" void Skarrow_UIEventListener_OnSubmit(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onSubmit, true))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onSubmit, Own(self), nullptr);
}

extern "C" void Skarrow_UIEventListener_OnClick(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onClick, true))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onClick, Own(self), nullptr);
}

extern "C" void Skarrow_UIEventListener_OnDoubleClick(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onDoubleClick, true))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onDoubleClick, Own(self), nullptr);
}

// One callback hears both edges: isOver is true on entering and false on leaving. Both need the
// collider, so a collider switched off while hovered means the leaving edge is not reported.
extern "C" void Skarrow_UIEventListener_OnHover(Listener* self, bool isOver, const QorvMethod*)
{
    if (Serves(self, self->onHover, true))
        Skarrow_UIEventListener_BoolDelegate_Invoke(self->onHover, Own(self), isOver, nullptr);
}

extern "C" void Skarrow_UIEventListener_OnPress(Listener* self, bool isPressed, const QorvMethod*)
{
    if (Serves(self, self->onPress, true))
        Skarrow_UIEventListener_BoolDelegate_Invoke(self->onPress, Own(self), isPressed, nullptr);
}

extern "C" void Skarrow_UIEventListener_OnSelect(Listener* self, bool selected, const QorvMethod*)
{
    if (Serves(self, self->onSelect, true))
        Skarrow_UIEventListener_BoolDelegate_Invoke(self->onSelect, Own(self), selected, nullptr);
}

extern "C" void Skarrow_UIEventListener_OnScroll(Listener* self, float delta, const QorvMethod*)
{
    if (Serves(self, self->onScroll, true))
        Skarrow_UIEventListener_FloatDelegate_Invoke(self->onScroll, Own(self), delta, nullptr);
}

// Drag start, drag and drag end pass false for the collider check. A drag whose object has its
// collider switched off halfway still delivers its moves and its end, so code that set something
// up at the start can undo it.
extern "C" void Skarrow_UIEventListener_OnDragStart(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onDragStart, false))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onDragStart, Own(self), nullptr);
}

extern "C" void Skarrow_UIEventListener_OnDrag(Listener* self, Vector2f delta, const QorvMethod*)
{
    if (Serves(self, self->onDrag, false))
        Skarrow_UIEventListener_VectorDelegate_Invoke(self->onDrag, Own(self), delta, nullptr);
}

// Unlike the three events of the dragged object, drag over, drag out and drop do need the collider
// to be on.
extern "C" void Skarrow_UIEventListener_OnDragOver(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onDragOver, true))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onDragOver, Own(self), nullptr);
}

extern "C" void Skarrow_UIEventListener_OnDragOut(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onDragOut, true))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onDragOut, Own(self), nullptr);
}

extern "C" void Skarrow_UIEventListener_OnDragEnd(Listener* self, const QorvMethod*)
{
    if (Serves(self, self->onDragEnd, false))
        Skarrow_UIEventListener_VoidDelegate_Invoke(self->onDragEnd, Own(self), nullptr);
}

// The callback gets two objects: the listener's own first, then the go that came with the event.
extern "C" void Skarrow_UIEventListener_OnDrop(Listener* self, GO* go, const QorvMethod*)
{
    if (Serves(self, self->onDrop, true))
        Skarrow_UIEventListener_ObjectDelegate_Invoke(self->onDrop, Own(self), go, nullptr);
}

// The key travels as a plain 32-bit integer up to the delegate, with no range check on the way.
extern "C" void Skarrow_UIEventListener_OnKey(Listener* self, int32_t key, const QorvMethod*)
{
    if (Serves(self, self->onKey, true))
        Skarrow_UIEventListener_KeyCodeDelegate_Invoke(self->onKey, Own(self), key, nullptr);
}

extern "C" void Skarrow_UIEventListener_OnTooltip(Listener* self, bool show, const QorvMethod*)
{
    if (Serves(self, self->onTooltip, true))
        Skarrow_UIEventListener_BoolDelegate_Invoke(self->onTooltip, Own(self), show, nullptr);
}

// --- UIEventTrigger --------------------------------------------------------------------------------

extern "C" void Skarrow_UIEventTrigger_ctor(Trigger* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIEventTrigger_ctor);
    // Stored before any handler of this instance can run, since each of them reaches the static
    // marker through this class. Later constructors store it again.
    gTriggerClass = QORV_CLASS("Skarrow.UIEventTrigger");
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>");
    using Ops = qorv::corlib::ListOps<EntryList, Skarrow_EventDelegate_t*>;
    qorv::codegen::NullCheck(self);
    // Each event gets a list of its own, so adding a callback to one never affects another. A new
    // event list has to be added here too, or it stays null on a trigger built in code.
    for (EntryList** field : {&self->onHoverOver, &self->onHoverOut, &self->onPress, &self->onRelease, &self->onSelect,
                              &self->onDeselect, &self->onClick, &self->onDoubleClick, &self->onDragStart,
                              &self->onDragEnd, &self->onDragOver, &self->onDragOut, &self->onDrag})
        *field = Ops::New(listClass);
}

extern "C" bool Skarrow_UIEventTrigger_get_isColliderEnabled(Trigger* self, const QorvMethod*)
{
    return ColliderOn(qorv::codegen::NullCheck(self));
}

// The two edges have separate lists, unlike the listener's single callback with a bool: entering
// runs onHoverOver, leaving runs onHoverOut. Press and select are split in the same way.
extern "C" void Skarrow_UIEventTrigger_OnHover(Trigger* self, bool isOver, const QorvMethod*)
{
    RunList(self, isOver ? self->onHoverOver : self->onHoverOut, true);
}

extern "C" void Skarrow_UIEventTrigger_OnPress(Trigger* self, bool pressed, const QorvMethod*)
{
    RunList(self, pressed ? self->onPress : self->onRelease, true);
}

extern "C" void Skarrow_UIEventTrigger_OnSelect(Trigger* self, bool selected, const QorvMethod*)
{
    RunList(self, selected ? self->onSelect : self->onDeselect, true);
}

// The null check stands in the argument because the list is read from self before RunList gets to
// its own check.
extern "C" void Skarrow_UIEventTrigger_OnClick(Trigger* self, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onClick, true);
}

extern "C" void Skarrow_UIEventTrigger_OnDoubleClick(Trigger* self, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDoubleClick, true);
}

// The collider is ignored for drag start, drag end and drag, the same choice as in the listener.
extern "C" void Skarrow_UIEventTrigger_OnDragStart(Trigger* self, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDragStart, false);
}

extern "C" void Skarrow_UIEventTrigger_OnDragEnd(Trigger* self, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDragEnd, false);
}

// The object that comes with the event is dropped: the list is run without arguments, and
// callbacks can only learn the trigger from current. OnDragOut does the same, and OnDrag drops its
// delta.
extern "C" void Skarrow_UIEventTrigger_OnDragOver(Trigger* self, GO*, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDragOver, true);
}

extern "C" void Skarrow_UIEventTrigger_OnDragOut(Trigger* self, GO*, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDragOut, true);
}

extern "C" void Skarrow_UIEventTrigger_OnDrag(Trigger* self, Vector2f, const QorvMethod*)
{
    RunList(self, qorv::codegen::NullCheck(self)->onDrag, false);
}

// --- UIForwardEvents -------------------------------------------------------------------------------

extern "C" void Skarrow_UIForwardEvents_OnHover(Forward* self, bool isOver, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIForwardEvents_OnHover);
    // The bool is boxed because SendMessage takes an object. Boxing happens before Pass looks at
    // the flag, so an event that is switched off still allocates the box.
    Pass(self, qorv::codegen::NullCheck(self)->onHover, "OnHover", qorv::codegen::Box(QORV_CLASS("System.Boolean"), isOver));
}

extern "C" void Skarrow_UIForwardEvents_OnPress(Forward* self, bool pressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIForwardEvents_OnPress);
    Pass(self, qorv::codegen::NullCheck(self)->onPress, "OnPress", qorv::codegen::Box(QORV_CLASS("System.Boolean"), pressed));
}

extern "C" void Skarrow_UIForwardEvents_OnClick(Forward* self, const QorvMethod*)
{
    Pass(self, qorv::codegen::NullCheck(self)->onClick, "OnClick", nullptr);
}

extern "C" void Skarrow_UIForwardEvents_OnDoubleClick(Forward* self, const QorvMethod*)
{
    Pass(self, qorv::codegen::NullCheck(self)->onDoubleClick, "OnDoubleClick", nullptr);
}

extern "C" void Skarrow_UIForwardEvents_OnSelect(Forward* self, bool selected, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIForwardEvents_OnSelect);
    Pass(self, qorv::codegen::NullCheck(self)->onSelect, "OnSelect",
         qorv::codegen::Box(QORV_CLASS("System.Boolean"), selected));
}

extern "C" void Skarrow_UIForwardEvents_OnDrag(Forward* self, Vector2f delta, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIForwardEvents_OnDrag);
    // The delta is boxed as the engine's Vector2, so Vector2f must have the same layout as that
    // type for the receiver to read the right numbers.
    Pass(self, qorv::codegen::NullCheck(self)->onDrag, "OnDrag", qorv::codegen::Box(QORV_CLASS("VexelEngine.Vector2"), delta));
}

extern "C" void Skarrow_UIForwardEvents_OnDrop(Forward* self, GO* go, const QorvMethod*)
{
    // The object is already a reference and goes through as it is, without a box. If it is null,
    // the message is sent with a null argument.
    Pass(self, qorv::codegen::NullCheck(self)->onDrop, "OnDrop", reinterpret_cast<QorvObject*>(go));
}

extern "C" void Skarrow_UIForwardEvents_OnSubmit(Forward* self, const QorvMethod*)
{
    Pass(self, qorv::codegen::NullCheck(self)->onSubmit, "OnSubmit", nullptr);
}

extern "C" void Skarrow_UIForwardEvents_OnScroll(Forward* self, float delta, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIForwardEvents_OnScroll);
    // A float is boxed as System.Single, the type a receiving method must declare for its
    // parameter.
    Pass(self, qorv::codegen::NullCheck(self)->onScroll, "OnScroll", qorv::codegen::Box(QORV_CLASS("System.Single"), delta));
}
