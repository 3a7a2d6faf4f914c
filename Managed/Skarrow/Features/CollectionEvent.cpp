// Skarrow.CollectionEvent (CollectionEvent.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/CollectionEvent.h"
#include "mscorlib/Action.h"
#include "Skarrow/CollectionEvent.usages.h"

// Holds the progress of one collection event in static fields, so there is a single state for the
// whole class and no instance to pass around. SetProgress stores the collected and total counts
// and then raises progressChanged, whose handlers get no arguments and fetch the numbers through
// the getters. The running flag is separate: setting it raises nothing, and SetProgress neither
// reads nor changes it.
extern "C" bool Skarrow_CollectionEvent_get_IsRunning(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_get_IsRunning);
    return Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->running;
}

extern "C" void Skarrow_CollectionEvent_set_IsRunning(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_set_IsRunning);
    Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->running = value;
}

extern "C" int32_t Skarrow_CollectionEvent_get_Collected(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_get_Collected);
    return Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->collected;
}

extern "C" int32_t Skarrow_CollectionEvent_get_Total(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_get_Total);
    return Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->total;
}

// Stores both numbers as given, without a range check or a comparison with the old values:
// SetProgress(3, 10) called twice raises the event twice, and a collected count above the total is
// kept.
extern "C" void Skarrow_CollectionEvent_SetProgress(int32_t collected, int32_t total,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_SetProgress);
    auto* statics = Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"));
    // Both fields must be written before the event is raised, or a handler calling get_Collected
    // and get_Total could see a new count beside an old total.
    statics->collected = collected;
    statics->total = total;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->progressChanged));
}

extern "C" void Skarrow_CollectionEvent_add_ProgressChanged(System_Action_t* handler,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_add_ProgressChanged);
    SkarrowEvents::Add(
        Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->progressChanged, handler);
}

extern "C" void Skarrow_CollectionEvent_remove_ProgressChanged(System_Action_t* handler,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollectionEvent_remove_ProgressChanged);
    SkarrowEvents::Remove(
        Skarrow_CollectionEvent_Statics(QORV_CLASS("Skarrow.CollectionEvent"))->progressChanged, handler);
}
