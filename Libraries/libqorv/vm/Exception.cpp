#include "Libraries/libqorv/vm/Exception.h"
#include <string>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Logging/LogAssert.h"

QorvExceptionWrapper::QorvExceptionWrapper(QorvException* exception)
    : ex(exception), m_Handle(qorv::gc::GCHandle::New(reinterpret_cast<QorvObject*>(exception), false))
{
}

QorvExceptionWrapper::QorvExceptionWrapper(const QorvExceptionWrapper& other)
    : ex(other.ex), m_Handle(qorv::gc::GCHandle::New(reinterpret_cast<QorvObject*>(other.ex), false))
{
}

QorvExceptionWrapper& QorvExceptionWrapper::operator=(const QorvExceptionWrapper& other)
{
    if (this != &other)
    {
        const uint32_t handle = qorv::gc::GCHandle::New(reinterpret_cast<QorvObject*>(other.ex), false);
        qorv::gc::GCHandle::Free(m_Handle);
        ex = other.ex;
        m_Handle = handle;
    }
    return *this;
}

QorvExceptionWrapper::~QorvExceptionWrapper()
{
    qorv::gc::GCHandle::Free(m_Handle);
}

namespace qorv::vm
{

namespace
{

// Exceptions that creating an exception raises (a constructor without code raises
// ExecutionEngineException, whose own constructor might lack code too) would recurse without
// end; below this depth constructors run, beyond it the objects are made without them.
constexpr int kMaxCreationDepth = 2;
thread_local int t_CreationDepth = 0;

struct CreationScope
{
    CreationScope() { ++t_CreationDepth; }
    ~CreationScope() { --t_CreationDepth; }
};

QorvClass* ExceptionClass(const char* namespaceName, const char* name)
{
    QorvClass* klass = Class::FromName(qorv_defaults.corlib, namespaceName, name);
    if (klass != nullptr)
        return klass;
    const std::string message = std::string("The core library has no exception class ") + namespaceName +
                                "." + name + "; System.Exception is raised in its place.";
    SK_LOG_ERROR(message.c_str());
    return qorv_defaults.exceptionClass;
}

QorvException* NewException(QorvClass* klass, const char* message)
{
    CreationScope scope;
    auto* exception = reinterpret_cast<QorvException*>(Object::New(klass));
    if (t_CreationDepth <= kMaxCreationDepth)
        Runtime::ObjectInit(&exception->object);
    if (message != nullptr)
        exception->message = String::New(message);
    return exception;
}

QorvException* Make(const char* namespaceName, const char* name, const char* message = nullptr)
{
    return NewException(ExceptionClass(namespaceName, name), message);
}

void SetParameterName(QorvException* exception, const char* parameterName)
{
    QorvClass* argumentException = qorv_defaults.argumentExceptionClass;
    if (parameterName != nullptr && argumentException != nullptr &&
        Class::IsAssignableFrom(argumentException, exception->object.klass))
        reinterpret_cast<QorvArgumentException*>(exception)->paramName = String::New(parameterName);
}

} // namespace

void Exception::Raise(QorvException* exception)
{
    throw QorvExceptionWrapper(exception);
}

QorvException* Exception::FromNameAndMessage(const QorvImage* image, const char* namespaceName,
                                             const char* name, const char* message)
{
    QorvClass* klass = Class::FromName(image, namespaceName, name);
    if (klass == nullptr)
        return nullptr;
    return NewException(klass, message);
}

void Exception::RaiseOutOfMemoryException()
{
    Raise(Make("System", "OutOfMemoryException"));
}

void Exception::RaiseNullReferenceException()
{
    Raise(Make("System", "NullReferenceException"));
}

QorvException* Exception::GetInvalidCastException(const char* message)
{
    return Make("System", "InvalidCastException", message);
}

QorvException* Exception::GetArgumentException(const char* parameterName, const char* message)
{
    QorvException* exception = Make("System", "ArgumentException", message);
    SetParameterName(exception, parameterName);
    return exception;
}

QorvException* Exception::GetIndexOutOfRangeException()
{
    return Make("System", "IndexOutOfRangeException");
}

QorvException* Exception::GetArgumentNullException(const char* parameterName)
{
    QorvException* exception = Make("System", "ArgumentNullException");
    SetParameterName(exception, parameterName);
    return exception;
}

QorvException* Exception::GetTypeInitializationException(const char* message, QorvException* inner)
{
    QorvException* exception = Make("System", "TypeInitializationException", message);
    exception->innerException = inner;
    return exception;
}

QorvException* Exception::GetTypeLoadException()
{
    return Make("System", "TypeLoadException");
}

QorvException* Exception::GetOverflowException(const char* message)
{
    return Make("System", "OverflowException", message);
}

QorvException* Exception::GetFormatException(const char* message)
{
    return Make("System", "FormatException", message);
}

QorvException* Exception::GetSystemException()
{
    return Make("System", "SystemException");
}

QorvException* Exception::GetNotSupportedException(const char* message)
{
    return Make("System", "NotSupportedException", message);
}

QorvException* Exception::GetArrayTypeMismatchException()
{
    return Make("System", "ArrayTypeMismatchException");
}

QorvException* Exception::GetInvalidOperationException(const char* message)
{
    return Make("System", "InvalidOperationException", message);
}

QorvException* Exception::GetThreadInterruptedException()
{
    return Make("System.Threading", "ThreadInterruptedException");
}

QorvException* Exception::GetThreadAbortException()
{
    return Make("System.Threading", "ThreadAbortException");
}

QorvException* Exception::GetThreadStateException(const char* message)
{
    return Make("System.Threading", "ThreadStateException", message);
}

QorvException* Exception::GetSynchronizationLockException(const char* message)
{
    return Make("System.Threading", "SynchronizationLockException", message);
}

QorvException* Exception::GetMissingMethodException(const char* message)
{
    return Make("System", "MissingMethodException", message);
}

QorvException* Exception::GetMarshalDirectiveException(const char* message)
{
    return Make("System.Runtime.InteropServices", "MarshalDirectiveException", message);
}

QorvException* Exception::GetTargetException(const char* message)
{
    return Make("System.Reflection", "TargetException", message);
}

QorvException* Exception::GetExecutionEngineException(const char* message)
{
    return Make("System", "ExecutionEngineException", message);
}

QorvException* Exception::GetNestingTooDeepException()
{
    return Make("System", "NotSupportedException", kNestingTooDeepMessage);
}

} // namespace qorv::vm
