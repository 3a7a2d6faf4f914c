// Skarrow.EventLogger (EventLogger.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/EventRecordedHandler.h"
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

extern "C" void Skarrow_EventLogger_Initialize(bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_Initialize);
    auto* statics = Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"));
    if (statics->initialized)
        return;
    statics->initialized = true;
    if (flag)
        statics->enabled = true;
}

extern "C" bool Skarrow_EventLogger_get_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_IsInitialized);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->initialized;
}

extern "C" void Skarrow_EventLogger_Record(int32_t kind, int32_t value, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_Record);
    auto* statics = Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"));
    if (value != 0)
        statics->enabled = true;
    ++statics->recordCount;
    statics->lastKind = kind;
    statics->lastValue = value;
    statics->lastText = text;
    if (Skarrow_EventRecordedHandler_t* handlers = SkarrowEvents::Read(statics->recorded))
        SkarrowCallbacks::SafeInvoke<void>(handlers, kind, value, text);
}

extern "C" int32_t Skarrow_EventLogger_get_RecordCount(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_RecordCount);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->recordCount;
}

extern "C" int32_t Skarrow_EventLogger_get_LastKind(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_LastKind);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->lastKind;
}

extern "C" int32_t Skarrow_EventLogger_get_LastValue(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_LastValue);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->lastValue;
}

extern "C" QorvString* Skarrow_EventLogger_get_LastText(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_get_LastText);
    return Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->lastText;
}

extern "C" void Skarrow_EventLogger_add_Recorded(Skarrow_EventRecordedHandler_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_add_Recorded);
    SkarrowEvents::Add(Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->recorded, handler);
}

extern "C" void Skarrow_EventLogger_remove_Recorded(Skarrow_EventRecordedHandler_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_remove_Recorded);
    SkarrowEvents::Remove(Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"))->recorded, handler);
}

extern "C" void Skarrow_EventLogger_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventLogger_ResetForTests);
    auto* statics = Skarrow_EventLogger_Statics(QORV_CLASS("Skarrow.EventLogger"));
    statics->enabled = false;
    statics->initialized = false;
    statics->recordCount = 0;
    statics->lastKind = 0;
    statics->lastValue = 0;
    statics->lastText = nullptr;
    statics->recorded = nullptr;
}
