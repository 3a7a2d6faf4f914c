// Skarrow.NamedValueTable, EventSink, the tracking session's classes, AvailabilityManager and
// JoinedTextSeparator (SmallServices.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AvailabilityManager.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/JoinedTextSeparator.h"
#include "Skarrow/NamedValueTable.h"
#include "Skarrow/TrackingEvent.h"
#include "Skarrow/TrackingRecord.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/TrackingSettings.h"
#include "Skarrow/SmallServices.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
using ValueTable = System_Collections_Generic_Dictionary_2_String_Object_t;
using ValueTableOps = qorv::corlib::DictionaryOps<ValueTable, QorvString*, QorvObject*>;
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using EventList = System_Collections_Generic_List_1_Skarrow_TrackingEvent_t;
using EventListOps = qorv::corlib::ListOps<EventList, Skarrow_TrackingEvent_t*>;
using KeyList = System_Collections_Generic_List_1_String_t;
using KeyListOps = qorv::corlib::ListOps<KeyList, QorvString*>;

bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}
} // namespace

// --- NamedValueTable ----------------------------------------------------------------------------

namespace
{
// "<table class>: <what>\"<name>\"" as the message of a System.ArgumentException.
[[noreturn]] void RaiseNameError(Skarrow_NamedValueTable_t* self, QorvString* name, const char* what,
                                 const QorvMethod* concat, QorvClass* errorClass, const QorvMethod* errorCtor)
{
    QorvString* message = CallMethod<QorvString*>(
        concat, qorv::codegen::NewString(qorv::vm::Class::GetName(self->object.klass)),
        qorv::codegen::NewString(what), name != nullptr ? name : qorv::codegen::NewString("null"),
        qorv::codegen::NewString("\""));
    QorvObject* error = qorv::codegen::New(errorClass);
    CallMethod<void>(errorCtor, error, message, qorv::codegen::NewString("name"));
    qorv::codegen::Throw(error);
}
} // namespace

extern "C" void Skarrow_NamedValueTable_ctor(Skarrow_NamedValueTable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueTable_ctor);
    qorv::codegen::NullCheck(self)->values = ValueTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 0, nullptr);
}

extern "C" int32_t Skarrow_NamedValueTable_get_Count(Skarrow_NamedValueTable_t* self, const QorvMethod*)
{
    return ValueTableOps::Count(qorv::codegen::NullCheck(self)->values);
}

extern "C" bool Skarrow_NamedValueTable_Contains(Skarrow_NamedValueTable_t* self, QorvString* name,
                                                 const QorvMethod*)
{
    return name != nullptr && ValueTableOps::ContainsKey(qorv::codegen::NullCheck(self)->values, name);
}

extern "C" void Skarrow_NamedValueTable_Add(Skarrow_NamedValueTable_t* self, QorvString* name,
                                            QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueTable_Add);
    if (name == nullptr || Skarrow_NamedValueTable_Contains(self, name, nullptr))
        RaiseNameError(
            self, name, ": the name is already used: \"",
            QORV_METHOD("System.String::Concat(System.String,System.String,System.String,System.String)"),
            QORV_CLASS("System.ArgumentException"),
            QORV_METHOD("System.ArgumentException::.ctor(System.String,System.String)"));
    ValueTableOps::Add(self->values, name, value);
}

extern "C" QorvObject* Skarrow_NamedValueTable_Get(Skarrow_NamedValueTable_t* self, QorvString* name,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueTable_Get);
    QorvObject* value = nullptr;
    if (name == nullptr || !ValueTableOps::TryGetValue(qorv::codegen::NullCheck(self)->values, name, &value))
        RaiseNameError(
            self, name, ": no value has the name \"",
            QORV_METHOD("System.String::Concat(System.String,System.String,System.String,System.String)"),
            QORV_CLASS("System.ArgumentException"),
            QORV_METHOD("System.ArgumentException::.ctor(System.String,System.String)"));
    return value;
}

// --- EventSink ----------------------------------------------------------------------------------

extern "C" void Skarrow_EventSink_ctor(Skarrow_EventSink_t* self, System_Action_1_Object_t* callback,
                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSink_ctor);
    qorv::codegen::NullCheck(self)->callback = callback;
    self->pending = ObjectListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Object>"));
}

extern "C" System_Collections_Generic_List_1_Object_t*
Skarrow_EventSink_get_Pending(Skarrow_EventSink_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pending;
}

// The callback is script code: the sink is not touched after it.
extern "C" void Skarrow_EventSink_Send(Skarrow_EventSink_t* self, QorvObject* record, const QorvMethod*)
{
    ObjectListOps::Add(qorv::codegen::NullCheck(self)->pending, record);
    SkarrowCallbacks::SafeInvoke<void>(self->callback, record);
}

// --- Tracking session ---------------------------------------------------------------------------

extern "C" void Skarrow_TrackingEvent_ctor(Skarrow_TrackingEvent_t* self, QorvString* kind, QorvObject* data,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->kind = kind;
    self->data = data;
}

extern "C" void Skarrow_TrackingRecord_ctor(Skarrow_TrackingRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingRecord_ctor);
    qorv::codegen::NullCheck(self)->events =
        EventListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackingEvent>"));
}

extern "C" System_Collections_Generic_List_1_Skarrow_TrackingEvent_t*
Skarrow_TrackingRecord_get_Events(Skarrow_TrackingRecord_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->events;
}

extern "C" void Skarrow_TrackingRecord_Add(Skarrow_TrackingRecord_t* self,
                                           Skarrow_TrackingEvent_t* trackingEvent, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (trackingEvent == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("trackingEvent"));
    EventListOps::Add(self->events, trackingEvent);
}

extern "C" void Skarrow_TrackingSession_ctor(Skarrow_TrackingSession_t* self,
                                             Skarrow_TrackingSettings_t* settings, float sampleValue,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->settings = settings;
    self->sampleValue = sampleValue;
}

extern "C" System_Action_1_Skarrow_TrackingEvent_t*
Skarrow_TrackingSession_get_Listener(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingSession_get_Listener);
    return Skarrow_TrackingSession_Statics(QORV_CLASS("Skarrow.TrackingSession"))->listener;
}

extern "C" void Skarrow_TrackingSession_set_Listener(System_Action_1_Skarrow_TrackingEvent_t* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingSession_set_Listener);
    Skarrow_TrackingSession_Statics(QORV_CLASS("Skarrow.TrackingSession"))->listener = value;
}

extern "C" bool Skarrow_TrackingSession_get_IsSampled(Skarrow_TrackingSession_t* self, const QorvMethod*)
{
    Skarrow_TrackingSettings_t* settings = qorv::codegen::NullCheck(self)->settings;
    return settings != nullptr && settings->enabled && self->sampleValue < settings->sampleRate;
}

// The listener is script code: nothing of the session is touched after it.
extern "C" void Skarrow_TrackingSession_Add(Skarrow_TrackingSession_t* self,
                                            Skarrow_TrackingEvent_t* trackingEvent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingSession_Add);
    qorv::codegen::NullCheck(self);
    if (self->current == nullptr)
    {
        auto* record = qorv::codegen::New<Skarrow_TrackingRecord_t>(QORV_CLASS("Skarrow.TrackingRecord"));
        Skarrow_TrackingRecord_ctor(record, QORV_METHOD("Skarrow.TrackingRecord::.ctor"));
        self->current = record;
    }
    self->current->started = true;
    Skarrow_TrackingRecord_Add(self->current, trackingEvent, QORV_METHOD("Skarrow.TrackingRecord::Add"));
    SkarrowCallbacks::SafeInvoke<void>(
        Skarrow_TrackingSession_get_Listener(QORV_METHOD("Skarrow.TrackingSession::get_Listener")),
        trackingEvent);
}

// --- AvailabilityManager ------------------------------------------------------------------------

extern "C" void Skarrow_AvailabilityManager_ctor(Skarrow_AvailabilityManager_t* self,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AvailabilityManager_ctor);
    qorv::codegen::NullCheck(self)->available =
        KeyListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" void Skarrow_AvailabilityManager_SetAvailable(Skarrow_AvailabilityManager_t* self, QorvString* key,
                                                         bool value, const QorvMethod*)
{
    KeyList* list = qorv::codegen::NullCheck(self)->available;
    if (key == nullptr)
        return;
    for (int32_t i = 0; i < list->_size; ++i)
    {
        if (!SameText(KeyListOps::Get(list, i), key))
            continue;
        if (!value)
        {
            for (int32_t j = i + 1; j < list->_size; ++j)
                qorv::codegen::ArrayElement<QorvString*>(list->_items, j - 1) =
                    qorv::codegen::ArrayElement<QorvString*>(list->_items, j);
            qorv::codegen::ArrayElement<QorvString*>(list->_items, --list->_size) = nullptr;
            ++list->_version;
        }
        return;
    }
    if (value)
        KeyListOps::Add(list, key);
}

extern "C" bool Skarrow_AvailabilityManager_IsAvailable(Skarrow_AvailabilityManager_t* self, QorvString* key,
                                                        const QorvMethod*)
{
    KeyList* list = qorv::codegen::NullCheck(self)->available;
    if (key == nullptr)
        return true;
    for (int32_t i = 0; i < list->_size; ++i)
        if (SameText(KeyListOps::Get(list, i), key))
            return true;
    return false;
}

// --- JoinedTextSeparator ------------------------------------------------------------------------

extern "C" System_Func_1_Char_t* Skarrow_JoinedTextSeparator_get_Provider(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextSeparator_get_Provider);
    return Skarrow_JoinedTextSeparator_Statics(QORV_CLASS("Skarrow.JoinedTextSeparator"))->provider;
}

extern "C" void Skarrow_JoinedTextSeparator_set_Provider(System_Func_1_Char_t* value,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextSeparator_set_Provider);
    Skarrow_JoinedTextSeparator_Statics(QORV_CLASS("Skarrow.JoinedTextSeparator"))->provider = value;
}

extern "C" char16_t Skarrow_JoinedTextSeparator_get_Separator(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_JoinedTextSeparator_get_Separator);
    System_Func_1_Char_t* provider =
        Skarrow_JoinedTextSeparator_get_Provider(QORV_METHOD("Skarrow.JoinedTextSeparator::get_Provider"));
    return provider != nullptr ? SkarrowCallbacks::SafeInvoke<char16_t>(provider) : u' ';
}
