// Skarrow.EventLoggerHooks (EventLoggerHooks.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/EventLoggerHooks.h"
#include "Skarrow/EventRecordedHandler.h"
#include "Skarrow/EventLoggerHooks.usages.h"

extern "C" void Skarrow_EventLoggerHooks_Initialize(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLoggerHooks_Initialize);
    auto* statics = Skarrow_EventLoggerHooks_Statics(QORV_CLASS("Skarrow.EventLoggerHooks"));
    if (statics->recordedHandler != nullptr)
        return;
    auto* handler = qorv::codegen::New<Skarrow_EventRecordedHandler_t>(QORV_CLASS("Skarrow.EventRecordedHandler"));
    Skarrow_EventRecordedHandler_ctor(handler, nullptr,
                                      reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.EventLoggerHooks::OnRecorded")),
                                      nullptr);
    statics->recordedHandler = handler;
    Skarrow_EventLogger_add_Recorded(handler, nullptr);
}

extern "C" bool Skarrow_EventLoggerHooks_get_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLoggerHooks_get_IsInitialized);
    return Skarrow_EventLoggerHooks_Statics(QORV_CLASS("Skarrow.EventLoggerHooks"))->recordedHandler != nullptr;
}

extern "C" void Skarrow_EventLoggerHooks_OnRecorded(int32_t kind, int32_t value, QorvString* text,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLoggerHooks_OnRecorded);
    QorvString* shown = text != nullptr ? text : qorv::codegen::NewString(std::to_string(value).c_str());
    Skarrow_AnalyticsTracker_LogEventWhenEnabled(QORV_STRING("EventLog"),
                                                 qorv::codegen::NewString(std::to_string(kind).c_str()), shown, nullptr);
}

extern "C" void Skarrow_EventLoggerHooks_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLoggerHooks_Discard);
    auto* statics = Skarrow_EventLoggerHooks_Statics(QORV_CLASS("Skarrow.EventLoggerHooks"));
    if (statics->recordedHandler == nullptr)
        return;
    Skarrow_EventLogger_remove_Recorded(statics->recordedHandler, nullptr);
    statics->recordedHandler = nullptr;
}
