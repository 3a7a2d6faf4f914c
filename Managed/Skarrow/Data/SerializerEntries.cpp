// Skarrow.SerializerEntries, NamedValueRegistry, EventBatch<T>'s constructor, SessionStartEvent and
// TrackingDispatch (SerializerEntries.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/LooseValues.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/ExceptionLogger.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Logger.h"
#include "Skarrow/NamedValueRegistry.h"
#include "Skarrow/NamedValueTable.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SerializerEntries.h"
#include "Skarrow/SessionStartEvent.h"
#include "Skarrow/TrackingDispatch.h"
#include "Skarrow/TrackingEvent.h"
#include "Skarrow/TrackingRecord.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/TrackingSettings.h"
#include "Skarrow/ValueSerializer.h"
#include "Skarrow/SerializerEntries.usages.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
QorvClass* ClassOfType(System_Type_t* type)
{
    return qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
}

std::string FullName(QorvClass* klass)
{
    std::string name = klass->namespaceName != nullptr ? klass->namespaceName : "";
    if (!name.empty())
        name += ".";
    return name + (klass->name != nullptr ? klass->name : "");
}
} // namespace

// --- SerializerEntries ------------------------------------------------------------------------------

extern "C" Skarrow_SerializerContext_t*
Skarrow_SerializerEntries_ContextOrNew(Skarrow_SerializerContext_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerEntries_ContextOrNew);
    if (context != nullptr)
        return context;
    auto* made = qorv::codegen::New<Skarrow_SerializerContext_t>(QORV_CLASS("Skarrow.SerializerContext"));
    Skarrow_SerializerContext_ctor(made, nullptr);
    return made;
}

extern "C" QorvObject* Skarrow_SerializerEntries_ConvertIn(QorvObject* value, System_Type_t* targetType,
                                                           Skarrow_SerializerContext_t* context,
                                                           const QorvMethod*)
{
    context = Skarrow_SerializerEntries_ContextOrNew(context, nullptr);
    Skarrow_SerializerContext_Enter(context, nullptr);
    QorvObject* result =
        Skarrow_ValueSerializer_ConvertValue(value, targetType, nullptr, context, false, nullptr);
    // Leaving may run the context's pending work (script code); the result is held here.
    Skarrow_SerializerContext_Leave(context, nullptr);
    return result;
}

extern "C" QorvString*
Skarrow_SerializerEntries_ToText(QorvObject* value, Skarrow_SerializerContext_t* context, const QorvMethod*)
{
    QorvObject* tree = Skarrow_ValueSerializer_ToPlainValue(value, context, nullptr);
    return Skarrow_ValueSerializer_WriteText(tree, Skarrow_SerializerEntries_ContextOrNew(context, nullptr),
                                             nullptr);
}

extern "C" QorvObject* Skarrow_SerializerEntries_ChangeTypeOrDefault(QorvObject* value,
                                                                     System_Type_t* targetType,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerEntries_ChangeTypeOrDefault);
    QorvClass* target = ClassOfType(targetType);
    QorvObject* result = nullptr;
    qorv::codegen::TryCatch(
        QORV_CLASS("System.InvalidCastException"), [&] { result = SkarrowLoose::ChangeType(value, target); },
        [&](QorvException* raised)
        {
            Skarrow_ExceptionLogger_LogConversionFailure(reinterpret_cast<System_Exception_t*>(raised),
                                                         nullptr);
            result = SkarrowLoose::DefaultOf(target);
        });
    return result;
}

// --- NamedValueRegistry ----------------------------------------------------------------------------

extern "C" void Skarrow_NamedValueRegistry_ctor(Skarrow_NamedValueRegistry_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_ctor);
    qorv::codegen::NullCheck(self)->types = qorv::codegen::NewArray(QORV_CLASS("System.Type"), 4);
    self->tables = qorv::codegen::NewArray(QORV_CLASS("Skarrow.NamedValueTable"), 4);
    self->count = 0;
}

extern "C" int32_t Skarrow_NamedValueRegistry_get_Count(Skarrow_NamedValueRegistry_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->count;
}

extern "C" Skarrow_NamedValueTable_t* Skarrow_NamedValueRegistry_TableOf(Skarrow_NamedValueRegistry_t* self,
                                                                         System_Type_t* type, bool create,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_TableOf);
    qorv::codegen::NullCheck(self);
    QorvClass* klass = ClassOfType(type);
    for (int32_t i = 0; i < self->count; ++i)
        if (ClassOfType(qorv::codegen::ArrayElement<System_Type_t*>(self->types, i)) == klass)
            return qorv::codegen::ArrayElement<Skarrow_NamedValueTable_t*>(self->tables, i);
    if (!create)
        return nullptr;
    if (self->count == qorv::codegen::ArrayLength(self->types))
    {
        const int32_t grown = self->count * 2;
        QorvArray* types = qorv::codegen::NewArray(QORV_CLASS("System.Type"), grown);
        QorvArray* tables = qorv::codegen::NewArray(QORV_CLASS("Skarrow.NamedValueTable"), grown);
        for (int32_t i = 0; i < self->count; ++i)
        {
            qorv::codegen::ArrayElement<System_Type_t*>(types, i) =
                qorv::codegen::ArrayElement<System_Type_t*>(self->types, i);
            qorv::codegen::ArrayElement<Skarrow_NamedValueTable_t*>(tables, i) =
                qorv::codegen::ArrayElement<Skarrow_NamedValueTable_t*>(self->tables, i);
        }
        self->types = types;
        self->tables = tables;
    }
    auto* table = qorv::codegen::New<Skarrow_NamedValueTable_t>(QORV_CLASS("Skarrow.NamedValueTable"));
    Skarrow_NamedValueTable_ctor(table, nullptr);
    qorv::codegen::ArrayElement<System_Type_t*>(self->types, self->count) = type;
    qorv::codegen::ArrayElement<Skarrow_NamedValueTable_t*>(self->tables, self->count) = table;
    ++self->count;
    return table;
}

extern "C" void Skarrow_NamedValueRegistry_RegisterFor(Skarrow_NamedValueRegistry_t* self,
                                                       System_Type_t* type, QorvObject* name,
                                                       QorvObject* value, const QorvMethod*)
{
    Skarrow_NamedValueTable_t* table = Skarrow_NamedValueRegistry_TableOf(self, type, true, nullptr);
    QorvString* text = qorv::corlib::ToString(qorv::codegen::NullCheck(name));
    Skarrow_NamedValueTable_Add(table, text, value, nullptr);
}

extern "C" QorvObject* Skarrow_NamedValueRegistry_GetFor(Skarrow_NamedValueRegistry_t* self,
                                                         System_Type_t* type, QorvObject* name,
                                                         const QorvMethod*)
{
    Skarrow_NamedValueTable_t* table = Skarrow_NamedValueRegistry_TableOf(self, type, false, nullptr);
    if (table == nullptr)
    {
        const std::string message =
            "NamedValueRegistry: no values are registered for the type " + FullName(ClassOfType(type));
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("T", message.c_str()));
    }
    QorvString* text = qorv::corlib::ToString(qorv::codegen::NullCheck(name));
    return Skarrow_NamedValueTable_Get(table, text, nullptr);
}

// --- EventBatch, SessionStartEvent and TrackingDispatch ---------------------------------------------

extern "C" void Skarrow_SessionStartEvent_ctor(Skarrow_SessionStartEvent_t* self, QorvString* kind,
                                               QorvObject* data, const QorvMethod*)
{
    Skarrow_TrackingEvent_ctor(reinterpret_cast<Skarrow_TrackingEvent_t*>(self), kind, data, nullptr);
}

extern "C" Skarrow_Logger_t* Skarrow_TrackingDispatch_get_Logger(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingDispatch_get_Logger);
    auto* statics = Skarrow_TrackingDispatch_Statics(QORV_CLASS("Skarrow.TrackingDispatch"));
    if (statics->logger == nullptr)
    {
        auto* logger = qorv::codegen::New<Skarrow_Logger_t>(QORV_CLASS("Skarrow.Logger"));
        Skarrow_Logger_ctor(logger, 2, nullptr);
        statics->logger = logger;
    }
    return statics->logger;
}

extern "C" void Skarrow_TrackingDispatch_set_Logger(Skarrow_Logger_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingDispatch_set_Logger);
    Skarrow_TrackingDispatch_Statics(QORV_CLASS("Skarrow.TrackingDispatch"))->logger = value;
}

// The listener is script code: nothing of the session is touched after it but the kind-seen flag,
// on the session object the caller holds.
extern "C" bool Skarrow_TrackingDispatch_Track(Skarrow_TrackingSession_t* session,
                                               Skarrow_TrackingEvent_t* event, System_Type_t* eventType,
                                               bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingDispatch_Track);
    qorv::codegen::NullCheck(session);
    Skarrow_TrackingRecord_t* record = qorv::codegen::NullCheck(session->current);
    if (!record->started)
    {
        QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 2);
        const float time = qorv::codegen::CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_time"));
        qorv::codegen::ArrayElement<QorvObject*>(args, 0) =
            qorv::codegen::Box(qorv_defaults.singleClass, time);
        qorv::codegen::ArrayElement<QorvObject*>(args, 1) =
            reinterpret_cast<QorvObject*>(qorv::corlib::ToString(reinterpret_cast<QorvObject*>(event)));
        return Skarrow_Logger_LogFormat(
            Skarrow_TrackingDispatch_get_Logger(nullptr), 0,
            qorv::codegen::NewString("TrackingSession: at {0} the event {1} is dropped: "
                                     "the session has not started"),
            args, nullptr);
    }
    Skarrow_TrackingSettings_t* settings = qorv::codegen::NullCheck(session->settings);
    const bool sampledIn = settings->sampleRate > 0 && settings->sampleRate >= session->sampleValue;
    const bool skip = !force && !sampledIn;
    if (!skip && settings->enabled)
    {
        Skarrow_TrackingRecord_Add(record, event, nullptr);
        SkarrowCallbacks::SafeInvoke<void>(Skarrow_TrackingSession_get_Listener(nullptr), event);
    }
    if (session->kindSeen)
        return true;
    session->kindSeen =
        qorv::vm::Class::IsAssignableFrom(QORV_CLASS("Skarrow.SessionStartEvent"), ClassOfType(eventType));
    return session->kindSeen;
}

// Send hands the text to the sink's callback (script code) last.
extern "C" void Skarrow_TrackingDispatch_SendRecord(Skarrow_EventSink_t* sink, QorvObject* record,
                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(sink);
    QorvString* text = Skarrow_SerializerEntries_ToText(record, nullptr, nullptr);
    Skarrow_Logger_Log(Skarrow_TrackingDispatch_get_Logger(nullptr), 2, text, nullptr);
    Skarrow_EventSink_Send(sink, reinterpret_cast<QorvObject*>(text), nullptr);
}
