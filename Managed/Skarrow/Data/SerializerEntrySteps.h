#pragma once
// The steps of the value serializer's typed entry points, the named-value registry's generic
// methods and the tracking session's typed dispatch (ValueSerializer.decl, SmallServices.decl,
// SerializerEntries.decl) that every closed instance's body takes, as templates over the
// instance's generated type T. A body names T's class with QORV_CLASS and hands it on:
//
//   extern "C" int32_t Skarrow_ValueSerializer_FromText__Int32(QorvString* text,
//       Skarrow_SerializerContext_t* context, const QorvMethod* method)
//   {
//       QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_FromText__Int32);
//       return SkarrowSerializerEntries::FromText<int32_t>(text, context, QORV_CLASS("System.Int32"));
//   }
//
// Main thread only.
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/DataUtilSteps.h"
#include "Managed/Skarrow/Data/LooseValues.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/NamedValueRegistry.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SerializerEntries.h"
#include "Skarrow/TrackingDispatch.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/ValueSerializer.h"

namespace SkarrowSerializerEntries
{
using SkarrowData::CheckedAs;
using SkarrowData::FromObject;
using SkarrowData::ToObject;
using SkarrowData::TypeOf;

// ValueSerializer.ConvertTo<T>: the value itself when it is a T.
inline QorvObject* ConvertTo(QorvObject* value, QorvClass* target)
{
    if (SkarrowLoose::IsOf(value, target))
        return value;
    return Skarrow_SerializerEntries_ChangeTypeOrDefault(value, TypeOf(target), nullptr);
}

template <class T> T Convert(QorvObject* value, Skarrow_SerializerContext_t* context, QorvClass* target)
{
    return CheckedAs<T>(Skarrow_SerializerEntries_ConvertIn(value, TypeOf(target), context, nullptr), target);
}

template <class T> T FromText(QorvString* text, Skarrow_SerializerContext_t* context, QorvClass* target)
{
    QorvObject* parsed = Skarrow_ValueSerializer_Parse(text, nullptr);
    if (parsed == nullptr)
        return T{};
    if (SkarrowLoose::IsOf(parsed, target))
        return FromObject<T>(parsed);
    return Convert<T>(parsed, context, target);
}

template <class T> QorvString* ToText(T value, Skarrow_SerializerContext_t* context, QorvClass* valueClass)
{
    return Skarrow_SerializerEntries_ToText(ToObject<T>(value, valueClass), context, nullptr);
}

// SerializerContext.Convert<T> (the context's own form): enters, converts with it, leaves.
template <class T> T ConvertWithin(Skarrow_SerializerContext_t* self, QorvObject* value, QorvClass* target)
{
    qorv::codegen::NullCheck(self);
    Skarrow_SerializerContext_Enter(self, nullptr);
    T result = Convert<T>(value, self, target);
    Skarrow_SerializerContext_Leave(self, nullptr);
    return result;
}

// --- NamedValueRegistry -----------------------------------------------------------------------------

inline void Register(Skarrow_NamedValueRegistry_t* self, QorvObject* name, QorvObject* value, QorvClass* type)
{
    Skarrow_NamedValueRegistry_RegisterFor(self, TypeOf(type), name, value, nullptr);
}

template <class T> T Get(Skarrow_NamedValueRegistry_t* self, QorvObject* name, QorvClass* type)
{
    return CheckedAs<T>(Skarrow_NamedValueRegistry_GetFor(self, TypeOf(type), name, nullptr), type);
}

// --- Tracking -------------------------------------------------------------------------------------------

template <class E>
bool Track(Skarrow_TrackingSession_t* self, E* trackingEvent, bool force, QorvClass* eventClass)
{
    return Skarrow_TrackingDispatch_Track(self, reinterpret_cast<Skarrow_TrackingEvent_t*>(trackingEvent),
                                          TypeOf(eventClass), force, nullptr);
}

// EventSink.SendBatch<T>: `batchClass` is EventBatch<T>, `List` the closed List<T> struct.
template <class Batch, class List>
void SendBatch(Skarrow_EventSink_t* self, List* items, QorvClass* batchClass,
               void (*construct)(Batch*, List*, int32_t, const QorvMethod*))
{
    qorv::codegen::NullCheck(self);
    if (items == nullptr)
        return;
    Batch* record = qorv::codegen::New<Batch>(batchClass);
    construct(record, items, items->_size, nullptr);
    Skarrow_TrackingDispatch_SendRecord(self, reinterpret_cast<QorvObject*>(record), nullptr);
}
} // namespace SkarrowSerializerEntries
