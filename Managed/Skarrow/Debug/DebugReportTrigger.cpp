// Skarrow.DebugReportTrigger (DebugReportTrigger.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/DebugInfoScreen.h"
#include "Skarrow/DebugReportTrigger.h"
#include "Skarrow/DebugReportTrigger.usages.h"

// Asks the linked screen to build its text report when Trigger is called. Without a live screen
// the call does nothing, and the screen is tested again on each call.
extern "C" void Skarrow_DebugReportTrigger_ctor(Skarrow_DebugReportTrigger_t*, const QorvMethod*) {}

extern "C" void Skarrow_DebugReportTrigger_Trigger(Skarrow_DebugReportTrigger_t* self, const QorvMethod*)
{
    if (SkarrowUI::Alive(qorv::codegen::NullCheck(self)->screen))
        Skarrow_DebugInfoScreen_BuildTextReport(self->screen, nullptr);
}
