// The callbacks of the game that are not generic (Callbacks.decl), and the observable flag
// (ObservableValue<bool>) that the session and the character hold; the closed generic instances
// take the steps of Callbacks.h.
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/ActionExtensions.h"
#include "Skarrow/GenericInstances.h"

extern "C" void Skarrow_ActionExtensions_SafeInvoke_System_Action(System_Action_t* action, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(action);
}

// --- ObservableValue<bool> -----------------------------------------------------------------------

extern "C" void Skarrow_ObservableValue_1_ctor_Boolean(Skarrow_ObservableValue_1_Boolean_t* self, bool value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->value = value;
}

extern "C" bool Skarrow_ObservableValue_1_get_Value_Boolean(Skarrow_ObservableValue_1_Boolean_t* self,
                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->value;
}

extern "C" void Skarrow_ObservableValue_1_set_Value_Boolean(Skarrow_ObservableValue_1_Boolean_t* self,
                                                            bool value, const QorvMethod*)
{
    SkarrowCallbacks::SetValue(self, value);
}

extern "C" void Skarrow_ObservableValue_1_Notify_Boolean(Skarrow_ObservableValue_1_Boolean_t* self,
                                                         const QorvMethod*)
{
    SkarrowCallbacks::RaiseChanged(self);
}

extern "C" void Skarrow_ObservableValue_1_RaiseChanged_Boolean(Skarrow_ObservableValue_1_Boolean_t* self,
                                                               const QorvMethod*)
{
    SkarrowCallbacks::RaiseChanged(self);
}
