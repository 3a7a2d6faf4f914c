// Skarrow.BoardPurchaseView (BoardPurchaseView.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/BoardPurchaseView.h"
#include "Skarrow/BoardPurchaseView.usages.h"

// Constructs the view by null-checking the instance and passing it to the CilBehaviour base
// constructor; no state of its own is set up.
extern "C" void Skarrow_BoardPurchaseView_ctor(Skarrow_BoardPurchaseView_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchaseView_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), qorv::codegen::NullCheck(self));
}
