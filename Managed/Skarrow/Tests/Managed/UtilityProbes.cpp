// The game utility tests' handlers (UtilityProbes.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ActiveChangedHandler.h"
#include "SkarrowTests/HolderProbe.h"
#include "SkarrowTests/UtilityProbes.usages.h"

// Appends "active:true;" or "active:false;" to the record shared by the tests, so one text shows
// both the values and their order. Handler wraps this function in a new delegate on each call.
extern "C" void SkarrowTests_HolderProbe_Record(bool active, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += active ? "active:true;" : "active:false;";
}

extern "C" Skarrow_ActiveChangedHandler_t* SkarrowTests_HolderProbe_Handler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_HolderProbe_Handler);
    auto* handler = qorv::codegen::New<Skarrow_ActiveChangedHandler_t>(QORV_CLASS("Skarrow.ActiveChangedHandler"));
    // The target is null because Record takes no self, only the flag.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr,
                                     QORV_METHOD("SkarrowTests.HolderProbe::Record"));
    return handler;
}
