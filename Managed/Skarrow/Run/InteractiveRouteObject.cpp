// Route objects the character reacts to (InteractiveRouteObject.decl) and the route manager's
// announcement of new route objects (RouteManager.ObjectAdded).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/InteractiveRouteObject.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteObjectAddedEventArgs.h"
#include "Skarrow/RouteObjectAddedHandler.h"
#include "Skarrow/RouteObjectEndedHandler.h"
#include "Skarrow/RouteObjectSignalEventArgs.h"
#include "Skarrow/RouteObjectSignalHandler.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Action.h"
#include "Skarrow/InteractiveRouteObject.usages.h"

using qorv::codegen::NullCheck;

// Keeps the handler lists of route object events on the objects themselves and raises them. Adding
// and removing go through SkarrowEvents on the field, and raising first reads the current list
// from that same field. Two raisers, for added objects and for signals, wrap their data in an
// event-args object and pass the raising object as sender. The other three hand the list straight
// to SafeInvoke and need no args object. The handler type named when an event is declared has to
// fit what its raiser passes.
extern "C" void Skarrow_RouteObjectAddedEventArgs_ctor(Skarrow_RouteObjectAddedEventArgs_t* self,
                                                       VexelEngine_Component_t* routeObject,
                                                       const QorvMethod*)
{
    NullCheck(self)->RouteObject = routeObject;
}

// Holds only the flag. The object that signals is not stored here, because RaiseSignalled passes
// it separately as the sender.
extern "C" void Skarrow_RouteObjectSignalEventArgs_ctor(Skarrow_RouteObjectSignalEventArgs_t* self, bool flag,
                                                        const QorvMethod*)
{
    NullCheck(self)->Flag = flag;
}

// --- RouteManager.ObjectAdded -----------------------------------------------------------------------

extern "C" void Skarrow_RouteManager_add_ObjectAdded(Skarrow_RouteManager_t* self,
                                                     Skarrow_RouteObjectAddedHandler_t* handler,
                                                     const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->objectAdded, handler);
}

extern "C" void Skarrow_RouteManager_remove_ObjectAdded(Skarrow_RouteManager_t* self,
                                                        Skarrow_RouteObjectAddedHandler_t* handler,
                                                        const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->objectAdded, handler);
}

// Tells the listeners that routeObject has joined the route. The manager itself is the sender and
// the component travels inside the args.
extern "C" void Skarrow_RouteManager_RaiseObjectAdded(Skarrow_RouteManager_t* self,
                                                      VexelEngine_Component_t* routeObject, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteManager_RaiseObjectAdded);
    // The list is read once into a local, so the list that is tested below is also the one that is
    // invoked, even if the field changes in between.
    Skarrow_RouteObjectAddedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->objectAdded);
    // With no listeners the method stops before the allocation, so an unobserved object costs no
    // managed memory.
    if (handlers == nullptr)
        return;
    auto* args = qorv::codegen::New<Skarrow_RouteObjectAddedEventArgs_t>(
        QORV_CLASS("Skarrow.RouteObjectAddedEventArgs"));
    Skarrow_RouteObjectAddedEventArgs_ctor(args, routeObject, nullptr);
    Skarrow_RouteObjectAddedHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
}

// --- InteractiveRouteObject -------------------------------------------------------------------------

#define SKARROW_ROUTE_OBJECT_EVENT(Name, field, Handler)                                                     \
    extern "C" void Skarrow_InteractiveRouteObject_add_##Name(Skarrow_InteractiveRouteObject_t* self,        \
                                                              Handler* handler, const QorvMethod*)           \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_InteractiveRouteObject_remove_##Name(Skarrow_InteractiveRouteObject_t* self,     \
                                                                 Handler* handler, const QorvMethod*)        \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                              \
    }                                                                                                        \
    extern "C" bool Skarrow_InteractiveRouteObject_get_Has##Name##Handlers(                                  \
        Skarrow_InteractiveRouteObject_t* self, const QorvMethod*)                                           \
    {                                                                                                        \
        return SkarrowEvents::Read(NullCheck(self)->field) != nullptr;                                       \
    }

// Each use expands to three functions: this one gives add_Ended, remove_Ended and
// get_HasEndedHandlers, all working on the field ended. The first argument is pasted into exported
// names, so renaming it renames the functions that callers link against.
SKARROW_ROUTE_OBJECT_EVENT(Ended, ended, Skarrow_RouteObjectEndedHandler_t)
SKARROW_ROUTE_OBJECT_EVENT(Hidden, hidden, System_Action_t)
SKARROW_ROUTE_OBJECT_EVENT(FollowCleared, followCleared, System_Action_t)
SKARROW_ROUTE_OBJECT_EVENT(Signalled, signalled, Skarrow_RouteObjectSignalHandler_t)

#undef SKARROW_ROUTE_OBJECT_EVENT

extern "C" void Skarrow_InteractiveRouteObject_RaiseEnded(Skarrow_InteractiveRouteObject_t* self,
                                                          const QorvMethod*)
{
    // Listeners receive the ended object itself as their argument, so one handler can serve many
    // route objects and still tell them apart.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->ended),
                                       reinterpret_cast<QorvObject*>(self));
}

extern "C" void Skarrow_InteractiveRouteObject_RaiseHidden(Skarrow_InteractiveRouteObject_t* self,
                                                           const QorvMethod*)
{
    // The handler is a plain Action, so listeners learn that something was hidden but not which
    // object it was.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->hidden));
}

extern "C" void Skarrow_InteractiveRouteObject_RaiseFollowCleared(Skarrow_InteractiveRouteObject_t* self,
                                                                  const QorvMethod*)
{
    // Also a plain Action without arguments; a listener that needs the object must already hold
    // it.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->followCleared));
}

// Sends the flag to the signal listeners, following the same steps as RaiseObjectAdded: read the
// list, leave if it is empty, build the args, invoke.
extern "C" void Skarrow_InteractiveRouteObject_RaiseSignalled(Skarrow_InteractiveRouteObject_t* self,
                                                              bool flag, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_InteractiveRouteObject_RaiseSignalled);
    Skarrow_RouteObjectSignalHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->signalled);
    // Leaving here skips both the class lookup and the allocation. The flag is not kept, so a
    // handler added later does not hear of this signal.
    if (handlers == nullptr)
        return;
    auto* args = qorv::codegen::New<Skarrow_RouteObjectSignalEventArgs_t>(
        QORV_CLASS("Skarrow.RouteObjectSignalEventArgs"));
    Skarrow_RouteObjectSignalEventArgs_ctor(args, flag, nullptr);
    // The args object is new for each raise and shared by the handlers of that raise, so a handler
    // that changes Flag changes it for those that run after it.
    Skarrow_RouteObjectSignalHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self), args, nullptr);
}
