#include "Libraries/libqorv/vm/Exception.h"
#include <atomic>
#include <string>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/StackTrace.h"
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
    std::atomic_ref<QorvArray*> published(exception->trace);
    if (published.load(std::memory_order_acquire) == nullptr && qorv_defaults.intPtrClass != nullptr)
    {
        // Innermost frame first; a rethrown exception keeps the trace of its first raise. The
        // same object may be raised on several threads at once: the first trace published stays.
        const StackTrace::FrameList& frames = StackTrace::GetStackFrames();
        const size_t count = frames.size();
        QorvArray* trace = Array::NewFromElementClass(qorv_defaults.intPtrClass, static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i)
            Array::Element<const QorvMethod*>(trace, i) = frames[count - 1 - i];
        QorvArray* expected = nullptr;
        published.compare_exchange_strong(expected, trace, std::memory_order_acq_rel,
                                          std::memory_order_acquire);
    }
    throw QorvExceptionWrapper(exception);
}

void Exception::RaiseCOMException(int32_t hresult, const char* message)
{
    QorvException* exception = Make("System.Runtime.InteropServices", "COMException", message);
    exception->hresult = hresult;
    Raise(exception);
}

void Exception::RaiseForHResult(int32_t hresult)
{
    struct ComRow
    {
        uint32_t hresult;
        const char* message;
    };
    static const ComRow kComRows[] = {
        {0x8000000Cu,
         "A concurrent or interleaved operation changed the state of the object, invalidating this "
         "operation."},
        {0x80004005u, "Unspecified error"},
        {0x80010108u, "The object invoked has disconnected from its clients."},
        {0x8001010Eu, "The application called an interface that was marshalled for a different thread."},
        {0x80040154u, "Class not registered."},
    };
    struct ClassRow
    {
        uint32_t hresult;
        const char* name;
        const char* message;
    };
    static const ClassRow kClassRows[] = {
        {0x8000000Bu, "IndexOutOfRangeException", nullptr},
        {0x80000013u, "ObjectDisposedException", nullptr},
        {0x80004001u, "NotImplementedException", nullptr},
        {0x80004002u, "InvalidCastException", nullptr},
        {0x80004003u, "NullReferenceException", nullptr},
        {0x80004004u, "OperationCanceledException", nullptr},
        {0x8013153Bu, "OperationCanceledException", nullptr},
        {0x80070005u, "UnauthorizedAccessException", nullptr},
        {0x8007000Eu, "OutOfMemoryException", nullptr},
        {0x80070057u, "ArgumentException", nullptr},
        {0x80131500u, "Exception", nullptr},
        {0x80131539u, "PlatformNotSupportedException", "Operation is not supported on this platform."},
    };
    const uint32_t code = static_cast<uint32_t>(hresult);
    for (const ClassRow& row : kClassRows)
        if (row.hresult == code)
            Raise(Make("System", row.name, row.message));
    for (const ComRow& row : kComRows)
        if (row.hresult == code)
            RaiseCOMException(hresult, row.message);
    RaiseCOMException(hresult, nullptr);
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

QorvException* Exception::GetFieldAccessException(const char* message)
{
    return Make("System", "FieldAccessException", message);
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
