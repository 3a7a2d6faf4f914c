// Skarrow.PopupCloser (PopupCloser.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/PopupCloser.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/PopupCloser.usages.h"

using qorv::codegen::NullCheck;

// Counts calls in a static field: CloseAll adds one and get_Closings reads the running total,
// which nothing here sets back, so code interested in a certain stretch of time has to compare two
// readings.
extern "C" void Skarrow_PopupCloser_CloseAll(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_CloseAll);
    ++Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}

extern "C" int32_t Skarrow_PopupCloser_get_Closings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_get_Closings);
    return Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}
