// Skarrow.AppLifecycle and Skarrow.ApplicationEvents (Lifecycle.decl). Handlers are script code
// and may destroy the host: after a raise nothing of the host is touched.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/ApplicationEvents.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/Lifecycle.usages.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
// AppLifecycle.HostHideFlags.
constexpr int32_t kHostHideFlags = 52;
// The hierarchy container the host lives under.
constexpr int32_t kHostContainerKind = 3;

// Takes void* because it is asked about components and GameObjects alike. It is also handed null,
// before the first host exists and when get_Instance answers null while quitting, so the static
// accessors of AppLifecycle test it before they read a field of the host.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}
} // namespace

// The base constructor runs first. The focus flag then starts true, so HasFocus answers true for a
// new host until the first OnApplicationFocus message stores the reported state.
extern "C" void Skarrow_AppLifecycle_ctor(Skarrow_AppLifecycle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), qorv::codegen::NullCheck(self));
    self->hasFocus = true;
}

// In the editor, hosts left in the scene are destroyed before a new one is made. The host is not
// parented under a scene container here.
extern "C" Skarrow_AppLifecycle_t* Skarrow_AppLifecycle_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_get_Instance);
    // This test comes before the cached host is looked at, so outside play mode every static
    // accessor of AppLifecycle raises, IsUnavailable and the remove methods included.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "AppLifecycle is only available while the game is playing."));
    QorvClass* hostClass = QORV_CLASS("Skarrow.AppLifecycle");
    auto* statics = Skarrow_AppLifecycle_Statics(hostClass);
    // The static can still hold a host that was destroyed, so it is tested for life, not just for
    // null; a dead one falls through and is replaced. Because this comes before the quitting test,
    // code running during the quit still gets the host while it lives.
    if (Alive(statics->instance))
        return statics->instance;
    // One type object serves three steps: the search for leftover hosts, the name of the new
    // GameObject and the component added to it.
    QorvObject* type = reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hostClass)));
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor")))
    {
        QorvArray* left =
            CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), type);
        for (int32_t i = 0; left != nullptr && i < qorv::codegen::ArrayLength(left); ++i)
        {
            QorvObject* found = qorv::codegen::ArrayElement<QorvObject*>(left, i);
            // Destroying one entry can take later ones with it, for example two hosts on the same
            // GameObject, so each entry is tested when its turn comes.
            if (!Alive(found))
                continue;
            // The whole GameObject goes, not just the component, so no empty object stays behind
            // in the scene.
            QorvObject* host =
                CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), found);
            CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
        }
    }
    statics = Skarrow_AppLifecycle_Statics(hostClass);
    // Tested after the sweep, because destroying hosts can run script code that changes the
    // statics. Once OnApplicationQuit has set the flag, a late call gets null instead of a new
    // host made during shutdown, which is why callers must test the result.
    if (statics->quitting)
        return nullptr;
    auto* host = qorv::codegen::New<QorvObject>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host,
                     qorv::codegen::CallVirtual<QorvString*>(type, System_Object_ToString_Slot));
    // Adding runs the host's Awake and OnEnable, script code like any other.
    QorvObject* added =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host, type);
    statics = Skarrow_AppLifecycle_Statics(hostClass);
    // The static is written before the GameObject is tested. If Awake destroyed its own object,
    // the static names a dead host; callers see that through Alive, and the next get_Instance
    // starts over.
    statics->instance = qorv::codegen::CastClass<Skarrow_AppLifecycle_t>(added, hostClass);
    // Awake or OnEnable may already have destroyed the new object, and the engine calls below need
    // a live one.
    if (Alive(host))
    {
        // The subscriptions are fields of the host, so losing it in a scene load would drop them
        // all.
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_hideFlags"), host, kHostHideFlags);
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(
            CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.GameObject::get_transform"), host),
            kHostContainerKind, false,
            QORV_METHOD(
                "Skarrow.HierarchyOrganizer::SetParent(VexelEngine.Transform,System.Int32,System.Boolean)"));
    }
    return statics->instance;
}

// Asking is not passive: get_Instance makes the host if there is none. Without a live host the
// answer is false, the same as for a running game; IsUnavailable tells the two apart.
extern "C" bool Skarrow_AppLifecycle_get_IsPaused(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_get_IsPaused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    return Alive(host) && host->paused;
}

// False means either that focus was lost or that no host could be had. After the host is gone in a
// quit, IsPaused and HasFocus are both false and IsUnavailable is true.
extern "C" bool Skarrow_AppLifecycle_get_HasFocus(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_get_HasFocus);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    return Alive(host) && host->hasFocus;
}

// True when get_Instance yields null or a dead host. The call may itself create the host, so in
// normal play it answers false even as the first access.
extern "C" bool Skarrow_AppLifecycle_get_IsUnavailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_get_IsUnavailable);
    return !Alive(Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance")));
}

// Subscribing makes the host on demand. When none can be had the handler is dropped without an
// error. Handlers belong to one host instance: a replacement host does not take them over.
extern "C" void Skarrow_AppLifecycle_add_Resumed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_add_Resumed);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Add(host->resumedHandlers, value);
}

// Removal also goes through get_Instance and so can create a host. With no live host there is no
// list left to remove from, and the call does nothing.
extern "C" void Skarrow_AppLifecycle_remove_Resumed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_remove_Resumed);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Remove(host->resumedHandlers, value);
}

// Paused and Resumed are separate lists fed by the one OnApplicationPause message, so a handler
// that wants both changes must be added to both.
extern "C" void Skarrow_AppLifecycle_add_Paused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_add_Paused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Add(host->pausedHandlers, value);
}

extern "C" void Skarrow_AppLifecycle_remove_Paused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_remove_Paused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Remove(host->pausedHandlers, value);
}

// Adding a handler does not report the present state; a subscriber that needs it reads HasFocus.
extern "C" void Skarrow_AppLifecycle_add_Focused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_add_Focused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Add(host->focusedHandlers, value);
}

extern "C" void Skarrow_AppLifecycle_remove_Focused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_remove_Focused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Remove(host->focusedHandlers, value);
}

// Filled here and raised by OnApplicationFocus when its argument is false.
extern "C" void Skarrow_AppLifecycle_add_Unfocused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_add_Unfocused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Add(host->unfocusedHandlers, value);
}

extern "C" void Skarrow_AppLifecycle_remove_Unfocused(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_remove_Unfocused);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Remove(host->unfocusedHandlers, value);
}

// The raise works on the delegate read beforehand, so a handler added by another Quitting handler
// is not called in that same raise.
extern "C" void Skarrow_AppLifecycle_add_Quitting(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_add_Quitting);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Add(host->quittingHandlers, value);
}

extern "C" void Skarrow_AppLifecycle_remove_Quitting(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_remove_Quitting);
    Skarrow_AppLifecycle_t* host =
        Skarrow_AppLifecycle_get_Instance(QORV_METHOD("Skarrow.AppLifecycle::get_Instance"));
    if (Alive(host))
        SkarrowEvents::Remove(host->quittingHandlers, value);
}

extern "C" void Skarrow_AppLifecycle_OnApplicationPause(Skarrow_AppLifecycle_t* self, bool pause,
                                                        const QorvMethod*)
{
    // Stored before the raise, so a handler that reads IsPaused sees the new value, and nothing
    // has to be written to the host afterwards.
    qorv::codegen::NullCheck(self)->paused = pause;
    // Exactly one list is raised per message: true picks the paused handlers, false the resumed
    // ones. The delegate is read out of the field before any handler runs.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(pause ? self->pausedHandlers : self->resumedHandlers));
}

extern "C" void Skarrow_AppLifecycle_OnApplicationFocus(Skarrow_AppLifecycle_t* self, bool focus,
                                                        const QorvMethod*)
{
    // The same order as for pausing: the state first, then the raise as the last use of self.
    qorv::codegen::NullCheck(self)->hasFocus = focus;
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(focus ? self->focusedHandlers : self->unfocusedHandlers));
}

extern "C" void Skarrow_AppLifecycle_OnApplicationQuit(Skarrow_AppLifecycle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AppLifecycle_OnApplicationQuit);
    // Set before the handlers run. If one of them destroys the host and another then uses
    // AppLifecycle, get_Instance answers null rather than building a fresh host.
    Skarrow_AppLifecycle_Statics(QORV_CLASS("Skarrow.AppLifecycle"))->quitting = true;
    // Fetched while self is known to be usable; after the raise the component may be destroyed and
    // could no longer be asked for its GameObject.
    QorvObject* host = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                               qorv::codegen::NullCheck(self));
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->quittingHandlers));
    // Only the local is used here, and it is tested again because a handler may have destroyed the
    // object already. Outside the editor the host is left to the engine.
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor")) && Alive(host))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
}

// --- ApplicationEvents ---------------------------------------------------------------------------

extern "C" void Skarrow_ApplicationEvents_add_Pause(Skarrow_ApplicationEvents_t* self,
                                                    System_Action_1_Boolean_t* value, const QorvMethod*)
{
    // These events live on the component the caller holds, so no host is looked up or created; a
    // null self is the null-reference error.
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->pauseHandlers, value);
}

extern "C" void Skarrow_ApplicationEvents_remove_Pause(Skarrow_ApplicationEvents_t* self,
                                                       System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->pauseHandlers, value);
}

extern "C" void Skarrow_ApplicationEvents_add_Focus(Skarrow_ApplicationEvents_t* self,
                                                    System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->focusHandlers, value);
}

extern "C" void Skarrow_ApplicationEvents_remove_Focus(Skarrow_ApplicationEvents_t* self,
                                                       System_Action_1_Boolean_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->focusHandlers, value);
}

// Quitting carries no state, so this list holds plain actions where Pause and Focus take a bool.
extern "C" void Skarrow_ApplicationEvents_add_Quit(Skarrow_ApplicationEvents_t* self, System_Action_t* value,
                                                   const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->quitHandlers, value);
}

extern "C" void Skarrow_ApplicationEvents_remove_Quit(Skarrow_ApplicationEvents_t* self,
                                                      System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->quitHandlers, value);
}

extern "C" void Skarrow_ApplicationEvents_OnApplicationPause(Skarrow_ApplicationEvents_t* self, bool pause,
                                                             const QorvMethod*)
{
    // One list receives both changes with the new state as argument, where AppLifecycle has a list
    // for each. No flag is kept, so a handler must remember the state itself.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->pauseHandlers),
                                       pause);
}

extern "C" void Skarrow_ApplicationEvents_OnApplicationFocus(Skarrow_ApplicationEvents_t* self, bool focus,
                                                             const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->focusHandlers),
                                       focus);
}

extern "C" void Skarrow_ApplicationEvents_OnApplicationQuit(Skarrow_ApplicationEvents_t* self,
                                                            const QorvMethod*)
{
    // Only raises: the quitting flag of AppLifecycle is not touched and no object is destroyed.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->quitHandlers));
}
