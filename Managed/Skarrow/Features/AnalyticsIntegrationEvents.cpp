// Skarrow.AnalyticsIntegrationEvents (AnalyticsIntegrationEvents.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsEventContinuation.h"
#include "Skarrow/AnalyticsIntegrationController.h"
#include "Skarrow/AnalyticsIntegrationEvents.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/AnalyticsIntegrationEvents.usages.h"

extern "C" void Skarrow_AnalyticsIntegrationEvents_Send(int32_t kind, bool force, QorvObject* argument,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsIntegrationEvents_Send);
    auto* continuation =
        qorv::codegen::New<Skarrow_AnalyticsEventContinuation_t>(QORV_CLASS("Skarrow.AnalyticsEventContinuation"));
    Skarrow_AnalyticsEventContinuation_ctor(continuation, force, nullptr);
    if (!Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr) && force)
        Skarrow_AnalyticsIntegrationController_Initialize(true, nullptr);
    if (!Skarrow_AnalyticsIntegrationController_get_IsInitialized(nullptr))
        return;
    if (!Skarrow_AnalyticsIntegrationController_get_IsEnabled(nullptr) && !force)
        return;
    Skarrow_AnalyticsEventBuilder_Build(kind, Skarrow_AnalyticsEventContinuation_Handler(continuation, nullptr),
                                        argument, nullptr);
}
