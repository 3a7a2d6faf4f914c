// Skarrow.AgeRestriction (AgeRestriction.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/AgeRestriction.h"
#include "mscorlib/Action.h"
#include "Skarrow/AgeRestriction.usages.h"

// Keeps a pending-answer flag and the Changed handlers in the class's static fields, so they are
// shared by the whole process. The two are independent: setting the flag raises nothing, and code
// that wants the handlers told has to call RaiseChanged itself.
extern "C" bool Skarrow_AgeRestriction_IsAnswerPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_IsAnswerPending);
    return Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending;
}

extern "C" void Skarrow_AgeRestriction_SetAnswerPending(bool pending, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_SetAnswerPending);
    Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->answerPending = pending;
}

extern "C" void Skarrow_AgeRestriction_add_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_add_Changed);
    // The field itself is handed over and no result is assigned here, so the helper has to update
    // it in place.
    SkarrowEvents::Add(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed, value);
}

extern "C" void Skarrow_AgeRestriction_remove_Changed(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_remove_Changed);
    SkarrowEvents::Remove(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed,
                          value);
}

extern "C" void Skarrow_AgeRestriction_RaiseChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AgeRestriction_RaiseChanged);
    // The field is read once, ahead of the call, and what was read is what gets invoked.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_AgeRestriction_Statics(QORV_CLASS("Skarrow.AgeRestriction"))->changed));
}
