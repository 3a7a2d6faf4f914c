#pragma once
// What tests of internal calls read back from managed values: a string's text (units below 128),
// the exception a call raised, an object's class name.
#include <cstdint>
#include <functional>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::test
{

// The string's units as bytes; "" for null.
inline std::string Utf8(const QorvString* s)
{
    std::string out;
    if (s != nullptr)
        for (int32_t i = 0; i < s->length; ++i)
            out += static_cast<char>(s->chars[i]);
    return out;
}

// The managed exception the body raised; null when it returned normally.
inline QorvException* Raised(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        return wrapper.ex;
    }
    return nullptr;
}

// "Namespace.Name" of the object's class.
inline std::string ClassName(const QorvObject* object)
{
    return std::string(object->klass->namespaceName) + "." + object->klass->name;
}

} // namespace qorv::test
