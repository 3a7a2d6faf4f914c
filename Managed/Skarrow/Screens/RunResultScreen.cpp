// Skarrow.RunResultScreen (RunResultScreen.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/RunResultScreen.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/RunResultScreen.usages.h"

using qorv::codegen::NullCheck;

// Raises the class-wide Shown event, so followers need no screen object.
// ScreenController.ShowScreen calls it for "RunEnd" when no controller exists, ahead of its own
// ScreenShown handlers.
extern "C" void Skarrow_RunResultScreen_Show(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultScreen_Show);
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_RunResultScreen_Statics(QORV_CLASS("Skarrow.RunResultScreen"))->Shown);
}
