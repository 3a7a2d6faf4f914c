// Skarrow.RunEventsListener (RunEventsListener.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RunEventsListener.h"
#include "VexelEngine/CilBehaviour.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/RunEventsListener.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using RunListener = Skarrow_RunEventsListener_t;

// Builds a delegate of type D bound to the listener. Nothing here checks that klass, D and the
// target's parameters belong together, so each call has to name a matching set, such as
// Action<bool> with OnCrashed.
template <class D> D* RunEventsHandler(QorvClass* klass, RunListener* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(klass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     target);
    return handler;
}
} // namespace

extern "C" void Skarrow_RunEventsListener_ctor(RunListener* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
}

// Turns a listener the engine regards as destroyed into a real null, so callers can rely on a
// plain pointer test. The static may still hold such an object if its OnDestroy has not cleared
// it.
extern "C" RunListener* Skarrow_RunEventsListener_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEventsListener_get_Current);
    RunListener* current = Skarrow_RunEventsListener_Statics(QORV_CLASS("Skarrow.RunEventsListener"))->current;
    return current != nullptr && !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(current)) ? current
                                                                                                               : nullptr;
}

// Subscribes the listener to the four session events and makes it the current one. A second
// listener's call takes over as current, but the first stays subscribed until its own OnDestroy.
extern "C" void Skarrow_RunEventsListener_Initialize(RunListener* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEventsListener_Initialize);
    NullCheck(self);
    // Makes a repeated call harmless: a second subscription would count and log each event twice,
    // and the overwritten handler fields would no longer hold the first set.
    if (self->registered)
        return;
    self->registered = true;
    Skarrow_RunEventsListener_Statics(QORV_CLASS("Skarrow.RunEventsListener"))->current = self;
    // The four delegates are kept in fields because OnDestroy passes the same objects to the
    // remove calls.
    self->runStartedHandler = RunEventsHandler<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.RunEventsListener::OnRunStarted"));
    self->crashedHandler = RunEventsHandler<System_Action_1_Boolean_t>(
        QORV_CLASS("System.Action<System.Boolean>"), self, QORV_METHOD("Skarrow.RunEventsListener::OnCrashed"));
    self->revivedHandler = RunEventsHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                             QORV_METHOD("Skarrow.RunEventsListener::OnRevived"));
    self->runFinishedHandler = RunEventsHandler<System_Action_1_Int32_t>(
        QORV_CLASS("System.Action<System.Int32>"), self, QORV_METHOD("Skarrow.RunEventsListener::OnRunFinished"));
    Skarrow_GameSession_add_RunStarted(self->runStartedHandler, nullptr);
    Skarrow_GameSession_add_Crashed(self->crashedHandler, nullptr);
    Skarrow_GameSession_add_Revived(self->revivedHandler, nullptr);
    Skarrow_GameSession_add_RunFinished(self->runFinishedHandler, nullptr);
}

extern "C" bool Skarrow_RunEventsListener_get_IsRegistered(RunListener* self, const QorvMethod*)
{
    return NullCheck(self)->registered;
}

extern "C" void Skarrow_RunEventsListener_OnDestroy(RunListener* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEventsListener_OnDestroy);
    NullCheck(self);
    auto* statics = Skarrow_RunEventsListener_Statics(QORV_CLASS("Skarrow.RunEventsListener"));
    // Clears the static only if it still points to this listener. When a newer one has taken over,
    // destroying the older must not wipe it.
    if (statics->current == self)
        statics->current = nullptr;
    // A listener that was never initialized has no handlers to remove. This test comes after the
    // static is cleared, so that step does not depend on the registration.
    if (!self->registered)
        return;
    // With the flag down, a later Initialize would build new handlers and subscribe again.
    self->registered = false;
    Skarrow_GameSession_remove_RunStarted(self->runStartedHandler, nullptr);
    Skarrow_GameSession_remove_Crashed(self->crashedHandler, nullptr);
    Skarrow_GameSession_remove_Revived(self->revivedHandler, nullptr);
    Skarrow_GameSession_remove_RunFinished(self->runFinishedHandler, nullptr);
}

extern "C" void Skarrow_RunEventsListener_OnRunStarted(RunListener* self, const QorvMethod*)
{
    // The counters are fields of the listener, so they start afresh with a new one. Each handler
    // raises its counter before it records the event, under a number of its own from 1 to 4.
    ++NullCheck(self)->runsStarted;
    Skarrow_EventLogger_Record(1, 0, nullptr, nullptr);
}

extern "C" void Skarrow_RunEventsListener_OnCrashed(RunListener* self, bool hard, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunEventsListener_OnCrashed);
    ++NullCheck(self)->crashes;
    // The crash's flag travels as the text True or False, the spelling .NET gives a Boolean.
    Skarrow_EventLogger_Record(2, 0, hard ? QORV_STRING("True") : QORV_STRING("False"), nullptr);
}

extern "C" void Skarrow_RunEventsListener_OnRevived(RunListener* self, const QorvMethod*)
{
    ++NullCheck(self)->revives;
    Skarrow_EventLogger_Record(3, 0, nullptr, nullptr);
}

extern "C" void Skarrow_RunEventsListener_OnRunFinished(RunListener* self, int32_t seconds, const QorvMethod*)
{
    NullCheck(self);
    ++self->runsFinished;
    // Only the latest run's length is kept, and each finish overwrites it. The same number goes to
    // the logger as decimal text, so 95 seconds are recorded as "95".
    self->lastRunSeconds = seconds;
    Skarrow_EventLogger_Record(4, 0, qorv::codegen::NewString(std::to_string(seconds).c_str()), nullptr);
}
