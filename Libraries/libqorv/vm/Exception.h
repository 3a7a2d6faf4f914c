#pragma once
// Managed exceptions: the core-library exception objects the runtime raises itself, and their
// travel through native frames as the C++ exception QorvExceptionWrapper. Converted code catches
// the wrapper, tests the managed exception's class against its catch clauses and rethrows what
// it does not handle; the runtime's invoke path catches it to hand the exception back.
//
// Thread rules: any attached thread may create and raise exceptions.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ObjectRecords.h"

// The runtime's view of System.Exception: the fields the runtime reads and writes, which the
// core library declares first, in this order and under these names ("trace", "innerException",
// "message", "hresult"). Start-up checks the declaration against this layout.
struct QorvException
{
    QorvObject object;
    QorvArray* trace; // System.IntPtr[]: the QorvMethod of each frame, innermost first
    QorvException* innerException;
    QorvString* message;
    int32_t hresult;
};

// System.ArgumentException adds the parameter name as its first own field ("paramName").
struct QorvArgumentException
{
    QorvException base;
    QorvString* paramName;
};

// The native exception that carries a managed exception. The object is kept alive by a strong
// collector handle for as long as any copy of the wrapper exists: the C++ runtime keeps thrown
// exceptions in memory the collector does not scan.
class QorvExceptionWrapper
{
public:
    explicit QorvExceptionWrapper(QorvException* exception);
    QorvExceptionWrapper(const QorvExceptionWrapper& other);
    QorvExceptionWrapper& operator=(const QorvExceptionWrapper& other);
    ~QorvExceptionWrapper();

    QorvException* ex;

private:
    uint32_t m_Handle;
};

namespace qorv::vm
{

class Exception
{
public:
    // Throws the exception wrapped. An exception without a trace first gets the methods on the
    // calling thread's stack, innermost first; one that has a trace keeps it. Never returns.
    [[noreturn]] static void Raise(QorvException* exception);

    // An exception object of a class found by name, its parameterless constructor run, and the
    // message (when not null) replacing the constructor's default. Null when the image has no
    // such class.
    static QorvException* FromNameAndMessage(const QorvImage* image, const char* namespaceName,
                                             const char* name, const char* message);

    [[noreturn]] static void RaiseOutOfMemoryException();
    [[noreturn]] static void RaiseNullReferenceException();
    // System.Runtime.InteropServices.COMException with the result code (and message, or null).
    [[noreturn]] static void RaiseCOMException(int32_t hresult, const char* message);
    // The exception that stands for a COM result code; unknown codes raise a COMException.
    [[noreturn]] static void RaiseForHResult(int32_t hresult);

    static QorvException* GetInvalidCastException(const char* message);
    static QorvException* GetArgumentException(const char* parameterName, const char* message);
    static QorvException* GetIndexOutOfRangeException();
    static QorvException* GetArgumentNullException(const char* parameterName);
    static QorvException* GetTypeInitializationException(const char* message, QorvException* inner);
    static QorvException* GetTypeLoadException();
    static QorvException* GetOverflowException(const char* message);
    static QorvException* GetFormatException(const char* message);
    static QorvException* GetSystemException();
    static QorvException* GetNotSupportedException(const char* message);
    static QorvException* GetArrayTypeMismatchException();
    static QorvException* GetInvalidOperationException(const char* message);
    static QorvException* GetThreadInterruptedException();
    static QorvException* GetThreadAbortException();
    static QorvException* GetThreadStateException(const char* message);
    static QorvException* GetSynchronizationLockException(const char* message);
    static QorvException* GetMissingMethodException(const char* message);
    static QorvException* GetFieldAccessException(const char* message);
    static QorvException* GetMarshalDirectiveException(const char* message);
    static QorvException* GetTargetException(const char* message);
    static QorvException* GetExecutionEngineException(const char* message);
    // System.NotSupportedException with kNestingTooDeepMessage.
    static QorvException* GetNestingTooDeepException();

    static constexpr const char* kNestingTooDeepMessage =
        "QORV encountered a managed type which it cannot convert ahead-of-time. The type uses generic "
        "or array types which are nested beyond the maximum depth which can be converted.";
    static constexpr const char* kOverflowMessage = "Arithmetic operation resulted in an overflow.";
};

} // namespace qorv::vm
