#pragma once
// How the rendering bodies read their engine-object receivers and arguments and their arrays.
#include <cstddef>
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/Object.h"

namespace EngineBindings
{
// The receiver's engine object of class T; a null or dead wrapper, or one of another class,
// raises System.NullReferenceException with an empty message.
template <class T> T& ReceiverAs(const QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    if (!object->Is<T>())
        RaiseNullReferenceException();
    return *static_cast<T*>(object);
}

// An engine-object argument of class T; null for a null or dead wrapper or another class.
template <class T> T* ArgumentAs(const QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// A new System.String array of the engine strings, in order.
QorvArray* NewStringArray(const EngineString* strings, size_t count);

// A managed array's length; a null array counts as empty.
inline int32_t SafeLength(const QorvArray* array)
{
    return array != nullptr ? array->maxLength : 0;
}
} // namespace EngineBindings
