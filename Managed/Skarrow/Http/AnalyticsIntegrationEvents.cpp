// Skarrow.AnalyticsIntegrationEvents (AnalyticsIntegrationEvents.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/AnalyticsIntegrationEvents.usages.h"

namespace
{
using RequestList = System_Collections_Generic_List_1_String_t;
using RequestListOps = qorv::corlib::ListOps<RequestList, QorvString*>;
} // namespace

// The list is created on the first call and kept in the class's static field, so later calls
// return the same object. Lines added by Send gather there, and a caller that holds the list sees
// them too.
extern "C" RequestList* Skarrow_AnalyticsIntegrationEvents_get_Requested(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationEvents_get_Requested);
    auto* statics =
        Skarrow_AnalyticsIntegrationEvents_Statics(QORV_CLASS("Skarrow.AnalyticsIntegrationEvents"));
    if (statics->requested == nullptr)
        statics->requested =
            RequestListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    return statics->requested;
}

// Records the request as one line of text and does nothing else with it. Kind 3 with force and an
// argument gives "3|true|argument"; without the argument the line ends after the second bar,
// "3|true|".
extern "C" void Skarrow_AnalyticsIntegrationEvents_Send(int32_t kind, bool force, QorvObject* argument,
                                                        const QorvMethod*)
{
    // The argument is kept as its presence only: the run reports send none.
    const std::string line =
        std::to_string(kind) + (force ? "|true|" : "|false|") + (argument != nullptr ? "argument" : "");
    RequestListOps::Add(Skarrow_AnalyticsIntegrationEvents_get_Requested(nullptr),
                        qorv::codegen::NewString(line.c_str()));
}
