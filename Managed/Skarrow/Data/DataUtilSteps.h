#pragma once
// The steps of DataUtil's generic methods and of the value serializer's typed entry points
// (DataUtil.decl, ValueSerializer.decl) that every closed instance's body takes, as templates over
// the instance's generated type T (a value type's struct or integer, or a reference pointer). A
// body names its T's class with QORV_CLASS and hands it on:
//
//   extern "C" int32_t Skarrow_DataUtil_ConvertValue__Int32(QorvObject* value, QorvObject* provider,
//                                                          const QorvMethod* method)
//   {
//       QORV_METHOD_PROLOGUE(Skarrow_DataUtil_ConvertValue__Int32);
//       return SkarrowData::ConvertValue<int32_t>(value, QORV_CLASS("System.Int32"), provider);
//   }
//
// Main thread only.
#include <cstring>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/LooseValues.h"
#include "Skarrow/DataUtil.h"

namespace SkarrowData
{
inline System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// A converted object as the instance's T: the reference itself, or the value out of its box (the
// default for null).
template <class T> T FromObject(QorvObject* object)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(object);
    else
    {
        T value{};
        if (object != nullptr)
            std::memcpy(&value, qorv::vm::Object::Unbox(object), sizeof(T));
        return value;
    }
}

// T as an object: the reference, or a new box of the class.
template <class T> QorvObject* ToObject(T value, QorvClass* klass)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<QorvObject*>(value);
    else
        return qorv::vm::Object::Box(klass, &value);
}

// The checked cast of a result to T: null stays null (the default for value types), an object
// of another class raises System.InvalidCastException.
template <class T> T CheckedAs(QorvObject* object, QorvClass* klass)
{
    if (object != nullptr && !SkarrowLoose::IsOf(object, klass))
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    return FromObject<T>(object);
}

// --- DataUtil -------------------------------------------------------------------------------------

template <class T> T ConvertValue(QorvObject* value, QorvClass* target, QorvObject* provider)
{
    return FromObject<T>(Skarrow_DataUtil_ConvertValueTo(value, TypeOf(target), provider, nullptr));
}

// Never raises: a missing map or key, and any error of the lookup or the conversion, give false.
template <class T>
bool TryGetValue(QorvObject* data, QorvString* key, T* value, QorvObject* provider, QorvClass* target)
{
    qorv::codegen::NullCheck(value);
    try
    {
        QorvObject* stored = nullptr;
        if (Skarrow_DataUtil_TryLookup(data, key, &stored, nullptr))
        {
            *value = ConvertValue<T>(stored, target, provider);
            return true;
        }
    }
    catch (const QorvExceptionWrapper&)
    {
    }
    *value = T{};
    return false;
}

template <class T>
T GetValue(QorvObject* data, QorvString* key, T defaultValue, QorvObject* provider, QorvClass* target)
{
    T value{};
    return TryGetValue<T>(data, key, &value, provider, target) ? value : defaultValue;
}

template <class T> T Get(QorvObject* data, QorvString* key, QorvObject* provider, QorvClass* target)
{
    QorvObject* stored = nullptr;
    Skarrow_DataUtil_TryLookup(data, key, &stored, nullptr);
    return ConvertValue<T>(stored, target, provider);
}

template <class T> T GetOf(Skarrow_DataUtil_t* self, QorvString* key, QorvObject* provider, QorvClass* target)
{
    return Get<T>(qorv::codegen::NullCheck(self)->map, key, provider, target);
}

template <class T>
T GetValueOf(Skarrow_DataUtil_t* self, QorvString* key, T defaultValue, QorvObject* provider,
             QorvClass* target)
{
    return GetValue<T>(qorv::codegen::NullCheck(self)->map, key, defaultValue, provider, target);
}
} // namespace SkarrowData
