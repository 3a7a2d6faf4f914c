// Skarrow.EventLogger (EventLogger.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/EventLogger.h"
#include "mscorlib/Action.h"
#include "Skarrow/EventLogger.usages.h"

extern "C" bool Skarrow_EventLogger_get_IsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_IsEnabled);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->enabled;
}

extern "C" void Skarrow_EventLogger_set_IsEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_set_IsEnabled);
    Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->enabled = value;
}
