// The callbacks of the game that are not generic (Callbacks.decl); the closed generic instances
// take the steps of Callbacks.h.
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/ActionExtensions.h"

extern "C" void Skarrow_ActionExtensions_SafeInvoke_System_Action(System_Action_t* action, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(action);
}
