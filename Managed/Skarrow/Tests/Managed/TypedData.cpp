// The closed instances of DataUtil, the value serializer's typed entry points, the named-value
// registry, the tracking dispatch and the remote-setting reads that the tests run, written with the
// steps of Managed/Skarrow/Data/DataUtilSteps.h, SerializerEntrySteps.h and RemoteSettingSteps.h
// (TypedData.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/DataUtilSteps.h"
#include "Managed/Skarrow/Data/RemoteSettingSteps.h"
#include "Managed/Skarrow/Data/SerializerEntrySteps.h"
#include "Skarrow/DataUtil.h"
#include "Skarrow/EventSink.h"
#include "Skarrow/NamedValueRegistry.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RemoteSetting.h"
#include "Skarrow/SerializerContext.h"
#include "Skarrow/SessionStartEvent.h"
#include "Skarrow/TrackingEvent.h"
#include "Skarrow/TrackingSession.h"
#include "Skarrow/ValueSerializer.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/CoinEvent.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ScoreCard.h"
#include "SkarrowTests/TypedData.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/DateTime.h"

// --- Test classes ---------------------------------------------------------------------------------

extern "C" void SkarrowTests_CoinEvent_ctor(SkarrowTests_CoinEvent_t* self, QorvString* kind,
                                            QorvObject* data, const QorvMethod*)
{
    // The cast to the base type works because the base part sits at the start of a CoinEvent, so
    // the base constructor can fill it in place. Kind and data go on unchanged, and nothing else
    // is set here, so any field a CoinEvent adds would have to be written after this call.
    Skarrow_TrackingEvent_ctor(reinterpret_cast<Skarrow_TrackingEvent_t*>(self), kind, data, nullptr);
}

// The result does not depend on the event: self is not read, so two events with different kinds
// and data give the same text, "coin event".
extern "C" QorvString* SkarrowTests_CoinEvent_ToString(SkarrowTests_CoinEvent_t* self, const QorvMethod*)
{
    return qorv::codegen::NewString("coin event");
}

// Constructor for the Int32 batch, with the signature SendBatch needs when it receives this
// function's address further down. A change to the parameters here has to be matched there.
extern "C" void Skarrow_EventBatch_1_ctor_Int32(Skarrow_EventBatch_1_Int32_t* self,
                                                System_Collections_Generic_List_1_Int32_t* items,
                                                int32_t count, const QorvMethod*)
{
    // The null check sits on the first write to self, so the plain write to count below can rely
    // on it. Swapping the two lines would touch a null batch before the check. The list pointer
    // itself is stored, so the batch shares the caller's list and sees later changes to it.
    qorv::codegen::NullCheck(self)->items = items;
    // Count is stored as given and is not compared with the list: a list of three items passed
    // with a count of 2 leaves 2 here.
    self->count = count;
}

// --- DataUtil ---------------------------------------------------------------------------------------

extern "C" bool Skarrow_DataUtil_TryGetValue__Boolean(QorvObject* data, QorvString* key, bool* value,
                                                      QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryGetValue__Boolean);
    // The value type is given twice: the template argument fixes the C++ storage behind the value
    // pointer, and the class handle names the managed type at run time. The compiler cannot check
    // one against the other, so they must be changed together. The same pairing holds for the
    // typed instances below.
    return SkarrowData::TryGetValue<bool>(data, key, value, provider, QORV_CLASS("System.Boolean"));
}

// DateTime is a struct, so the value pointer refers to a whole System_DateTime_t in the caller's
// storage and not to a reference to an object.
extern "C" bool Skarrow_DataUtil_TryGetValue__System_DateTime(QorvObject* data, QorvString* key,
                                                              System_DateTime_t* value, QorvObject* provider,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryGetValue__System_DateTime);
    return SkarrowData::TryGetValue<System_DateTime_t>(data, key, value, provider,
                                                       QORV_CLASS("System.DateTime"));
}

// Here the out slot holds a reference, hence the double pointer. System.Object is the widest
// managed type, so the handle puts no narrower type on the value than the slot can hold.
extern "C" bool Skarrow_DataUtil_TryGetValue__Object(QorvObject* data, QorvString* key, QorvObject** value,
                                                     QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryGetValue__Object);
    return SkarrowData::TryGetValue<QorvObject*>(data, key, value, provider, QORV_CLASS("System.Object"));
}

// The return value carries success or failure apart from the number, so a stored 0 can be told
// from a lookup that gave nothing. Callers should test the result before they use the value.
extern "C" bool Skarrow_DataUtil_TryGetValue__Int32(QorvObject* data, QorvString* key, int32_t* value,
                                                    QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryGetValue__Int32);
    return SkarrowData::TryGetValue<int32_t>(data, key, value, provider, QORV_CLASS("System.Int32"));
}

// The out slot is eight bytes wide. A caller that passed the address of a 32-bit variable through
// a cast would have its neighbouring memory overwritten, so the Int32 and Int64 instances are not
// interchangeable.
extern "C" bool Skarrow_DataUtil_TryGetValue__Int64(QorvObject* data, QorvString* key, int64_t* value,
                                                    QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_TryGetValue__Int64);
    return SkarrowData::TryGetValue<int64_t>(data, key, value, provider, QORV_CLASS("System.Int64"));
}

// Converts a value that the caller already holds, so there is no data object or key. Mind the
// argument order: ConvertValue takes the class handle before the provider, whereas TryGetValue
// takes the provider first and the handle last.
extern "C" int32_t Skarrow_DataUtil_ConvertValue__Int32(QorvObject* value, QorvObject* provider,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__Int32);
    return SkarrowData::ConvertValue<int32_t>(value, QORV_CLASS("System.Int32"), provider);
}

// Differs from the Int32 instance in both the template argument and the handle. With the template
// left at int32_t the result would be narrowed to 32 bits before being widened again for the
// return, and 4294967297 would come back as 1.
extern "C" int64_t Skarrow_DataUtil_ConvertValue__Int64(QorvObject* value, QorvObject* provider,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__Int64);
    return SkarrowData::ConvertValue<int64_t>(value, QORV_CLASS("System.Int64"), provider);
}

// The bool returned is the converted value itself, not a success flag as in TryGetValue. False
// therefore means that the conversion gave false.
extern "C" bool Skarrow_DataUtil_ConvertValue__Boolean(QorvObject* value, QorvObject* provider,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__Boolean);
    return SkarrowData::ConvertValue<bool>(value, QORV_CLASS("System.Boolean"), provider);
}

// The struct is returned by value, so the caller gets its own copy and no object has to be
// unpacked.
extern "C" System_DateTime_t Skarrow_DataUtil_ConvertValue__System_DateTime(QorvObject* value,
                                                                            QorvObject* provider,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__System_DateTime);
    return SkarrowData::ConvertValue<System_DateTime_t>(value, QORV_CLASS("System.DateTime"), provider);
}

// String is a reference type, so the template argument is the pointer type QorvString* while the
// handle names the class without any pointer.
extern "C" QorvString* Skarrow_DataUtil_ConvertValue__String(QorvObject* value, QorvObject* provider,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__String);
    return SkarrowData::ConvertValue<QorvString*>(value, QORV_CLASS("System.String"), provider);
}

// The target type here is DataUtil itself, which makes this the instance for a class of the
// library and not one of the system types. The result is a reference, so the caller works on the
// object and not on a copy.
extern "C" Skarrow_DataUtil_t* Skarrow_DataUtil_ConvertValue__Skarrow_DataUtil(QorvObject* value,
                                                                               QorvObject* provider,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__Skarrow_DataUtil);
    return SkarrowData::ConvertValue<Skarrow_DataUtil_t*>(value, QORV_CLASS("Skarrow.DataUtil"), provider);
}

// C linkage has no overloading, so the parameter types are spelled out in the symbol to keep this
// form, which is handed the data object, apart from the one below, which is called on a DataUtil.
extern "C" bool Skarrow_DataUtil_GetValue_Object_String_M0_System_IFormatProvider__Boolean(
    QorvObject* data, QorvString* key, bool defaultValue, QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_GetValue_Object_String_M0_System_IFormatProvider__Boolean);
    return SkarrowData::GetValue<bool>(data, key, defaultValue, provider, QORV_CLASS("System.Boolean"));
}

// Instance form: self takes the place of the data argument, and the work goes to GetValueOf
// instead of GetValue. The default is passed by value, so it is already worked out before the
// lookup starts.
extern "C" bool Skarrow_DataUtil_GetValue_String_M0_System_IFormatProvider__Boolean(Skarrow_DataUtil_t* self,
                                                                                    QorvString* key,
                                                                                    bool defaultValue,
                                                                                    QorvObject* provider,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_GetValue_String_M0_System_IFormatProvider__Boolean);
    return SkarrowData::GetValueOf<bool>(self, key, defaultValue, provider, QORV_CLASS("System.Boolean"));
}

// Get has neither a default nor a found flag in its signature. A caller that must tell a missing
// key from a real 0 should use TryGetValue instead.
extern "C" int32_t Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__Int32(QorvObject* data,
                                                                                    QorvString* key,
                                                                                    QorvObject* provider,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__Int32);
    return SkarrowData::Get<int32_t>(data, key, provider, QORV_CLASS("System.Int32"));
}

// Instance form of the Int32 Get. It goes through GetOf with self, so a change to how the form
// above looks up its data does not reach this one unless the shared steps change.
extern "C" int32_t Skarrow_DataUtil_Get_String_System_IFormatProvider__Int32(Skarrow_DataUtil_t* self,
                                                                             QorvString* key,
                                                                             QorvObject* provider,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_Get_String_System_IFormatProvider__Int32);
    return SkarrowData::GetOf<int32_t>(self, key, provider, QORV_CLASS("System.Int32"));
}

// Reads a string from a data object passed in by the caller. The provider still goes along,
// although the target is text, because the steps take the same arguments for each type.
extern "C" QorvString* Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__String(
    QorvObject* data, QorvString* key, QorvObject* provider, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_Get_Object_String_System_IFormatProvider__String);
    return SkarrowData::Get<QorvString*>(data, key, provider, QORV_CLASS("System.String"));
}

// The DataUtil counterpart of the string Get above, with the typed self as the source of the data.
extern "C" QorvString* Skarrow_DataUtil_Get_String_System_IFormatProvider__String(Skarrow_DataUtil_t* self,
                                                                                  QorvString* key,
                                                                                  QorvObject* provider,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DataUtil_Get_String_System_IFormatProvider__String);
    return SkarrowData::GetOf<QorvString*>(self, key, provider, QORV_CLASS("System.String"));
}

// --- Value serializer -------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ValueSerializer_ConvertTo__Int32(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ConvertTo__Int32);
    // ConvertTo has no template argument because its result is an object reference whatever the
    // target. The class handle alone carries the type, and a caller that wants the plain int32_t
    // must take it out of the returned object, or call Convert instead.
    return SkarrowSerializerEntries::ConvertTo(value, QORV_CLASS("System.Int32"));
}

// Same body as the Int32 instance but for the handle. With no C++ type to contradict it, a wrong
// handle here would compile and simply ask for another target type.
extern "C" QorvObject* Skarrow_ValueSerializer_ConvertTo__Double(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ConvertTo__Double);
    return SkarrowSerializerEntries::ConvertTo(value, QORV_CLASS("System.Double"));
}

// The return type stays QorvObject* even for a string target, so the caller has to cast before
// using the result as a QorvString.
extern "C" QorvObject* Skarrow_ValueSerializer_ConvertTo__String(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ConvertTo__String);
    return SkarrowSerializerEntries::ConvertTo(value, QORV_CLASS("System.String"));
}

// Typed version of ConvertTo: the result is a plain int32_t, so the template argument is needed as
// well as the handle. It also takes a serializer context, which ConvertTo does not.
extern "C" int32_t Skarrow_ValueSerializer_Convert__Int32(QorvObject* value,
                                                          Skarrow_SerializerContext_t* context,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_Convert__Int32);
    return SkarrowSerializerEntries::Convert<int32_t>(value, context, QORV_CLASS("System.Int32"));
}

// For a class target the template argument is the pointer type, and the result is a reference to a
// ScoreCard. The handle must name that same class, since callers read ScoreCard fields straight
// from the pointer.
extern "C" SkarrowTests_ScoreCard_t* Skarrow_ValueSerializer_Convert__SkarrowTests_ScoreCard(
    QorvObject* value, Skarrow_SerializerContext_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_Convert__SkarrowTests_ScoreCard);
    return SkarrowSerializerEntries::Convert<SkarrowTests_ScoreCard_t*>(value, context,
                                                                        QORV_CLASS("SkarrowTests.ScoreCard"));
}

// Starts from text instead of an object, and gives the number back directly. For a text of 42 the
// result wanted is the int32_t 42, not an object around it.
extern "C" int32_t Skarrow_ValueSerializer_FromText__Int32(QorvString* text,
                                                           Skarrow_SerializerContext_t* context,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_FromText__Int32);
    return SkarrowSerializerEntries::FromText<int32_t>(text, context, QORV_CLASS("System.Int32"));
}

// Input and output are both QorvString*, but they play different parts: the first is serialized
// text, the second the string value read from it. Do not shortcut this by returning the argument.
extern "C" QorvString* Skarrow_ValueSerializer_FromText__String(QorvString* text,
                                                                Skarrow_SerializerContext_t* context,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_FromText__String);
    return SkarrowSerializerEntries::FromText<QorvString*>(text, context, QORV_CLASS("System.String"));
}

// Reads a whole ScoreCard from text. ToText for ScoreCard further down is the opposite direction,
// and both name the same class handle, so a change of type has to be made in the two together.
extern "C" SkarrowTests_ScoreCard_t* Skarrow_ValueSerializer_FromText__SkarrowTests_ScoreCard(
    QorvString* text, Skarrow_SerializerContext_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_FromText__SkarrowTests_ScoreCard);
    return SkarrowSerializerEntries::FromText<SkarrowTests_ScoreCard_t*>(
        text, context, QORV_CLASS("SkarrowTests.ScoreCard"));
}

// The value comes in as a raw int32_t and not as an object, so the template argument tells the
// steps how to take it and the handle tells them which managed type it stands for.
extern "C" QorvString* Skarrow_ValueSerializer_ToText__Int32(int32_t value,
                                                             Skarrow_SerializerContext_t* context,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ToText__Int32);
    return SkarrowSerializerEntries::ToText<int32_t>(value, context, QORV_CLASS("System.Int32"));
}

// The handle is fixed to ScoreCard here and does not come from the object. An instance of a
// derived class passed through this pointer is still handed on with the ScoreCard handle.
extern "C" QorvString* Skarrow_ValueSerializer_ToText__SkarrowTests_ScoreCard(
    SkarrowTests_ScoreCard_t* value, Skarrow_SerializerContext_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ValueSerializer_ToText__SkarrowTests_ScoreCard);
    return SkarrowSerializerEntries::ToText<SkarrowTests_ScoreCard_t*>(value, context,
                                                                       QORV_CLASS("SkarrowTests.ScoreCard"));
}

// Static form, kept as a plain forward so that it gives the same result as calling the serializer
// directly. The method argument is passed as null, so the serializer's entry must not come to
// depend on it.
extern "C" int32_t Skarrow_SerializerContext_Convert_Object_Skarrow_SerializerContext__Int32(
    QorvObject* value, Skarrow_SerializerContext_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerContext_Convert_Object_Skarrow_SerializerContext__Int32);
    return Skarrow_ValueSerializer_Convert__Int32(value, context, nullptr);
}

// Here the context is self and comes first, while the static form above takes the value first and
// the context second. It goes through ConvertWithin and not through the serializer's entry, so
// changes to Convert for Int32 do not automatically apply here.
extern "C" int32_t Skarrow_SerializerContext_Convert_Object__Int32(Skarrow_SerializerContext_t* self,
                                                                   QorvObject* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerContext_Convert_Object__Int32);
    return SkarrowSerializerEntries::ConvertWithin<int32_t>(self, value, QORV_CLASS("System.Int32"));
}

// Forwards text and context in the same order to the serializer's Int32 reader, which holds the
// type pairing, so no class handle is needed here.
extern "C" int32_t Skarrow_SerializerContext_FromText__Int32(QorvString* text,
                                                             Skarrow_SerializerContext_t* context,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerContext_FromText__Int32);
    return Skarrow_ValueSerializer_FromText__Int32(text, context, nullptr);
}

// The number is forwarded unboxed, and the string made by the serializer's entry is returned as it
// is.
extern "C" QorvString* Skarrow_SerializerContext_ToText__Int32(int32_t value,
                                                               Skarrow_SerializerContext_t* context,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SerializerContext_ToText__Int32);
    return Skarrow_ValueSerializer_ToText__Int32(value, context, nullptr);
}

// --- Named values and tracking ----------------------------------------------------------------------

extern "C" void Skarrow_NamedValueRegistry_Register__Int32(Skarrow_NamedValueRegistry_t* self,
                                                           QorvObject* name, QorvObject* value,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_Register__Int32);
    // Both the name and the value arrive as object references, so C++ cannot tell which type is
    // being registered. The handle is what marks this as the Int32 registration.
    SkarrowSerializerEntries::Register(self, name, value, QORV_CLASS("System.Int32"));
}

// Returns a plain int32_t, although Register took an object. The handle matches the one passed by
// the Int32 Register, and the two must stay equal for a value to be asked for under the type it
// was registered with.
extern "C" int32_t Skarrow_NamedValueRegistry_Get__Int32(Skarrow_NamedValueRegistry_t* self, QorvObject* name,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_Get__Int32);
    return SkarrowSerializerEntries::Get<int32_t>(self, name, QORV_CLASS("System.Int32"));
}

// Has the same parameter list as the Int32 Register, so calling the wrong one compiles without
// complaint. The function name is the sole sign of the type at the call site.
extern "C" void Skarrow_NamedValueRegistry_Register__String(Skarrow_NamedValueRegistry_t* self,
                                                            QorvObject* name, QorvObject* value,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_Register__String);
    SkarrowSerializerEntries::Register(self, name, value, QORV_CLASS("System.String"));
}

// String partner of the Register above. The name is an object reference and not a QorvString, so a
// caller holding a string has to cast it.
extern "C" QorvString* Skarrow_NamedValueRegistry_Get__String(Skarrow_NamedValueRegistry_t* self,
                                                              QorvObject* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NamedValueRegistry_Get__String);
    return SkarrowSerializerEntries::Get<QorvString*>(self, name, QORV_CLASS("System.String"));
}

// The handle passed is the static type of the call, CoinEvent, not the run-time class of the
// event. The force flag goes through untouched, and the bool answer comes straight from the
// tracking steps.
extern "C" bool Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent(Skarrow_TrackingSession_t* self,
                                                                      SkarrowTests_CoinEvent_t* trackingEvent,
                                                                      bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingSession_Track__SkarrowTests_CoinEvent);
    return SkarrowSerializerEntries::Track(self, trackingEvent, force, QORV_CLASS("SkarrowTests.CoinEvent"));
}

// Same dispatch for one of the library's own events. Each event type needs its own instance
// because the type handle is written into the body.
extern "C" bool
Skarrow_TrackingSession_Track__Skarrow_SessionStartEvent(Skarrow_TrackingSession_t* self,
                                                         Skarrow_SessionStartEvent_t* trackingEvent,
                                                         bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackingSession_Track__Skarrow_SessionStartEvent);
    return SkarrowSerializerEntries::Track(self, trackingEvent, force,
                                           QORV_CLASS("Skarrow.SessionStartEvent"));
}

// Hands over the batch class together with the constructor that fills it. Both must belong to the
// same closed type, since the constructor writes items and count at the offsets of the Int32
// batch. Another item type would need its own handle, its own constructor and its own list type.
extern "C" void Skarrow_EventSink_SendBatch__Int32(Skarrow_EventSink_t* self,
                                                   System_Collections_Generic_List_1_Int32_t* items,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSink_SendBatch__Int32);
    SkarrowSerializerEntries::SendBatch(self, items, QORV_CLASS("Skarrow.EventBatch<System.Int32>"),
                                        &Skarrow_EventBatch_1_ctor_Int32);
}

// --- Remote settings --------------------------------------------------------------------------------

extern "C" int32_t Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit(bool* found,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteEnum__SkarrowTests_Fruit);
    // The enum travels as int32_t, which by itself looks like any integer. The Fruit handle is
    // what keeps the enum type known, so replacing it with System.Int32 would lose that. The found
    // pointer is handed on for the steps to use.
    return SkarrowRemote::GetRemoteEnum<int32_t>(found, QORV_CLASS("SkarrowTests.Fruit"));
}

// The type argument stands for the whole result and not for its element: the handle is the array
// type Int32[], and the return type is the untyped QorvArray*, so the caller must know that the
// elements are 32-bit integers.
extern "C" QorvArray* Skarrow_RemoteSetting_GetRemoteArray__Int32Array(bool* found, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteArray__Int32Array);
    return SkarrowRemote::GetRemoteArray<QorvArray*>(found, QORV_CLASS("System.Int32[]"));
}

// Same entry with a type argument that is not an array. The result type follows the argument, so
// this instance returns QorvString* where the one above returns QorvArray*.
extern "C" QorvString* Skarrow_RemoteSetting_GetRemoteArray__String(bool* found, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteArray__String);
    return SkarrowRemote::GetRemoteArray<QorvString*>(found, QORV_CLASS("System.String"));
}

// Self is not used: the settings class is identified by the literal name passed on, and the value
// type by the handle. The ok pointer goes to the steps, and the int32_t result exists because the
// signature has to return something of the requested type.
extern "C" int32_t Skarrow_OnlineSettings_UnsupportedValue__Int32(Skarrow_OnlineSettings_t* self, bool* ok,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineSettings_UnsupportedValue__Int32);
    return SkarrowRemote::UnsupportedValue<int32_t>(ok, "OnlineSettings", QORV_CLASS("System.Int32"));
}
