// Skarrow.StoreRequests (StoreRequests.decl): the store's requests to the screens, raised to the
// listeners of its event. Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/StoreRequests.h"
#include "mscorlib/Action.h"
#include "Skarrow/StoreRequests.usages.h"

// Holds the handlers of one static event and hands each request, a number with its text, to them.
// Adding, removing and reading go through SkarrowEvents on the same static field, so the methods
// need no instance and share one list. A sender can ask get_IsAttached first: it answers true
// exactly when the read handler list is not null.
extern "C" void Skarrow_StoreRequests_add_Requested(System_Action_2_Int32_String_t* handler,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRequests_add_Requested);
    SkarrowEvents::Add(Skarrow_StoreRequests_Statics(QORV_CLASS("Skarrow.StoreRequests"))->requested, handler);
}

extern "C" void Skarrow_StoreRequests_remove_Requested(System_Action_2_Int32_String_t* handler,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRequests_remove_Requested);
    SkarrowEvents::Remove(Skarrow_StoreRequests_Statics(QORV_CLASS("Skarrow.StoreRequests"))->requested,
                          handler);
}

extern "C" bool Skarrow_StoreRequests_get_IsAttached(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRequests_get_IsAttached);
    return SkarrowEvents::Read(Skarrow_StoreRequests_Statics(QORV_CLASS("Skarrow.StoreRequests"))->requested) !=
           nullptr;
}

extern "C" void Skarrow_StoreRequests_Request(int32_t request, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRequests_Request);
    // The list is read once into a local. Delegates are immutable, so a handler that adds or
    // removes another during the call changes the field and not the list being invoked.
    System_Action_2_Int32_String_t* handlers =
        SkarrowEvents::Read(Skarrow_StoreRequests_Statics(QORV_CLASS("Skarrow.StoreRequests"))->requested);
    SkarrowCallbacks::SafeInvoke<void>(handlers, request, text);
}
