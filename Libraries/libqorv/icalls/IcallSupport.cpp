#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls
{

void RaiseArgumentNull(const char* parameter)
{
    vm::Exception::Raise(vm::Exception::GetArgumentNullException(parameter));
}

void RaiseArgument(const char* parameter, const char* message)
{
    vm::Exception::Raise(vm::Exception::GetArgumentException(parameter, message));
}

void RaiseArgumentOutOfRange(const char* parameter, const char* message)
{
    QorvException* exception = vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System",
                                                                 "ArgumentOutOfRangeException", message);
    if (exception == nullptr)
        RaiseArgument(parameter, message);
    reinterpret_cast<QorvArgumentException*>(exception)->paramName = vm::String::New(parameter);
    vm::Exception::Raise(exception);
}

void RaiseIndexOutOfRange()
{
    vm::Exception::Raise(vm::Exception::GetIndexOutOfRangeException());
}

void RaiseInvalidCast(const std::string& message)
{
    vm::Exception::Raise(vm::Exception::GetInvalidCastException(message.c_str()));
}

void RaiseFormat(const char* message)
{
    vm::Exception::Raise(vm::Exception::GetFormatException(message));
}

void RaiseNotSupported(const char* message)
{
    vm::Exception::Raise(vm::Exception::GetNotSupportedException(message));
}

void RaiseInvalidOperation(const std::string& message)
{
    vm::Exception::Raise(vm::Exception::GetInvalidOperationException(message.c_str()));
}

std::string CastMessage(const QorvClass* from, const QorvClass* to)
{
    return std::string("Unable to cast object of type '") + from->name + "' to type '" + to->name + "'.";
}

uint8_t ElementTypeOf(const QorvClass* klass)
{
    const QorvClass* values = klass->enumType && klass->elementClass != nullptr ? klass->elementClass : klass;
    return static_cast<uint8_t>(values->byValueType->type);
}

} // namespace qorv::icalls
