// The exception hierarchy: each class's default message and result code, the messages that add
// the parameter name, the object name or the actual value, and the text of an exception.
#include <atomic>
#include <string>
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/Exception.h"
#include "mscorlib/SystemException.h"
#include "mscorlib/ApplicationException.h"
#include "mscorlib/ArgumentException.h"
#include "mscorlib/ArgumentNullException.h"
#include "mscorlib/ArgumentOutOfRangeException.h"
#include "mscorlib/ArithmeticException.h"
#include "mscorlib/DivideByZeroException.h"
#include "mscorlib/OverflowException.h"
#include "mscorlib/NotFiniteNumberException.h"
#include "mscorlib/ArrayTypeMismatchException.h"
#include "mscorlib/FormatException.h"
#include "mscorlib/IndexOutOfRangeException.h"
#include "mscorlib/InvalidCastException.h"
#include "mscorlib/InvalidOperationException.h"
#include "mscorlib/ObjectDisposedException.h"
#include "mscorlib/NotImplementedException.h"
#include "mscorlib/NotSupportedException.h"
#include "mscorlib/PlatformNotSupportedException.h"
#include "mscorlib/NullReferenceException.h"
#include "mscorlib/OutOfMemoryException.h"
#include "mscorlib/StackOverflowException.h"
#include "mscorlib/RankException.h"
#include "mscorlib/TimeoutException.h"
#include "mscorlib/UnauthorizedAccessException.h"
#include "mscorlib/OperationCanceledException.h"
#include "mscorlib/ExecutionEngineException.h"
#include "mscorlib/TypeLoadException.h"
#include "mscorlib/TypeInitializationException.h"
#include "mscorlib/MemberAccessException.h"
#include "mscorlib/FieldAccessException.h"
#include "mscorlib/MissingMemberException.h"
#include "mscorlib/MissingMethodException.h"
#include "mscorlib/MissingFieldException.h"
#include "mscorlib/KeyNotFoundException.h"
#include "mscorlib/IOException.h"
#include "mscorlib/EndOfStreamException.h"
#include "mscorlib/InvalidDataException.h"
#include "mscorlib/FileNotFoundException.h"
#include "mscorlib/DirectoryNotFoundException.h"
#include "mscorlib/ThreadAbortException.h"
#include "mscorlib/ThreadInterruptedException.h"
#include "mscorlib/ThreadStateException.h"
#include "mscorlib/SynchronizationLockException.h"
#include "mscorlib/TargetException.h"
#include "mscorlib/TargetInvocationException.h"
#include "mscorlib/AmbiguousMatchException.h"
#include "mscorlib/ExternalException.h"
#include "mscorlib/COMException.h"
#include "mscorlib/MarshalDirectiveException.h"
#include "mscorlib/CryptographicException.h"

namespace
{

void Initialize(void* self, QorvString* message, System_Exception_t* inner, uint32_t hresult)
{
    auto* exception = static_cast<System_Exception_t*>(self);
    exception->message = message;
    exception->innerException = inner;
    exception->hresult = static_cast<int32_t>(hresult);
}

QorvString* Text(const char* message)
{
    return qorv::vm::String::New(message);
}

std::u16string ClassName(const QorvObject* object)
{
    return qorv::corlib::Utf16(
        qorv::vm::Type::GetName(object->klass->byValueType, QorvTypeNameFormat::Reflection));
}

QorvString* VirtualMessage(System_Exception_t* exception)
{
    return qorv::codegen::CallVirtual<QorvString*>(exception, System_Exception_get_Message_Slot);
}

} // namespace

// The three usual constructors: none (the class's message), a message, a message and an inner
// exception; all set the class's result code.
#define QORV_CORLIB_EXCEPTION(prefix, defaultMessage, code)                                                  \
    extern "C" void prefix##_ctor(prefix##_t* self, const QorvMethod*)                                       \
    {                                                                                                        \
        Initialize(self, Text(defaultMessage), nullptr, code);                                               \
    }                                                                                                        \
    extern "C" void prefix##_ctor_String(prefix##_t* self, QorvString* message, const QorvMethod*)           \
    {                                                                                                        \
        Initialize(self, message, nullptr, code);                                                            \
    }                                                                                                        \
    extern "C" void prefix##_ctor_String_System_Exception(prefix##_t* self, QorvString* message,             \
                                                          System_Exception_t* inner, const QorvMethod*)      \
    {                                                                                                        \
        Initialize(self, message, inner, code);                                                              \
    }

QORV_CORLIB_EXCEPTION(System_Exception, "Exception of type 'System.Exception' was thrown.", 0x80131500u)
QORV_CORLIB_EXCEPTION(System_SystemException, "System error.", 0x80131501u)
QORV_CORLIB_EXCEPTION(System_ApplicationException, "Error in the application.", 0x80131600u)
QORV_CORLIB_EXCEPTION(System_ArithmeticException, "Overflow or underflow in the arithmetic operation.",
                      0x80070216u)
QORV_CORLIB_EXCEPTION(System_DivideByZeroException, "Attempted to divide by zero.", 0x80020012u)
QORV_CORLIB_EXCEPTION(System_OverflowException, "Arithmetic operation resulted in an overflow.", 0x80131516u)
QORV_CORLIB_EXCEPTION(System_NotFiniteNumberException, "Number encountered was not a finite quantity.",
                      0x80131528u)
QORV_CORLIB_EXCEPTION(System_ArrayTypeMismatchException,
                      "Attempted to access an element as a type incompatible with the array.", 0x80131503u)
QORV_CORLIB_EXCEPTION(System_FormatException, "One of the identified items was in an invalid format.",
                      0x80131537u)
QORV_CORLIB_EXCEPTION(System_IndexOutOfRangeException, "Index was outside the bounds of the array.",
                      0x80131508u)
QORV_CORLIB_EXCEPTION(System_InvalidCastException, "Specified cast is not valid.", 0x80004002u)
QORV_CORLIB_EXCEPTION(System_InvalidOperationException,
                      "Operation is not valid due to the current state of the object.", 0x80131509u)
QORV_CORLIB_EXCEPTION(System_NotImplementedException, "The method or operation is not implemented.",
                      0x80004001u)
QORV_CORLIB_EXCEPTION(System_NotSupportedException, "Specified method is not supported.", 0x80131515u)
QORV_CORLIB_EXCEPTION(System_PlatformNotSupportedException, "Operation is not supported on this platform.",
                      0x80131539u)
QORV_CORLIB_EXCEPTION(System_NullReferenceException, "Object reference not set to an instance of an object.",
                      0x80004003u)
QORV_CORLIB_EXCEPTION(System_OutOfMemoryException,
                      "Insufficient memory to continue the execution of the program.", 0x8007000Eu)
QORV_CORLIB_EXCEPTION(System_StackOverflowException, "Operation caused a stack overflow.", 0x800703E9u)
QORV_CORLIB_EXCEPTION(System_RankException,
                      "Attempted to operate on an array with the incorrect number of dimensions.",
                      0x80131517u)
QORV_CORLIB_EXCEPTION(System_TimeoutException, "The operation has timed out.", 0x80131505u)
QORV_CORLIB_EXCEPTION(System_UnauthorizedAccessException, "Attempted to perform an unauthorized operation.",
                      0x80070005u)
QORV_CORLIB_EXCEPTION(System_OperationCanceledException, "The operation was canceled.", 0x8013153Bu)
QORV_CORLIB_EXCEPTION(System_ExecutionEngineException, "Internal error in the runtime.", 0x80131506u)
QORV_CORLIB_EXCEPTION(System_TypeLoadException, "Failure has occurred while loading a type.", 0x80131522u)
QORV_CORLIB_EXCEPTION(System_MemberAccessException, "Cannot access member.", 0x8013151Au)
QORV_CORLIB_EXCEPTION(System_FieldAccessException, "Attempted to access a field that is not accessible.", 0x80131507u)
QORV_CORLIB_EXCEPTION(System_MissingMemberException, "Attempted to access a missing member.", 0x80131512u)
QORV_CORLIB_EXCEPTION(System_MissingMethodException, "Attempted to access a missing method.", 0x80131513u)
QORV_CORLIB_EXCEPTION(System_MissingFieldException, "Attempted to access a non-existing field.", 0x80131511u)
QORV_CORLIB_EXCEPTION(System_Collections_Generic_KeyNotFoundException,
                      "The given key was not present in the dictionary.", 0x80131577u)
QORV_CORLIB_EXCEPTION(System_IO_IOException, "I/O error occurred.", 0x80131620u)
QORV_CORLIB_EXCEPTION(System_Security_Cryptography_CryptographicException,
                      "Error occurred during a cryptographic operation.", 0x80131430u)
QORV_CORLIB_EXCEPTION(System_IO_EndOfStreamException, "Attempted to read past the end of the stream.",
                      0x80070026u)
QORV_CORLIB_EXCEPTION(System_IO_FileNotFoundException, "Unable to find the specified file.", 0x80070002u)
QORV_CORLIB_EXCEPTION(System_IO_DirectoryNotFoundException,
                      "Attempted to access a path that is not on the disk.", 0x80070003u)
QORV_CORLIB_EXCEPTION(System_IO_InvalidDataException, "Found invalid data while decoding.", 0x80131503u)
QORV_CORLIB_EXCEPTION(System_Threading_ThreadInterruptedException,
                      "Thread was interrupted from a waiting state.", 0x80131519u)
QORV_CORLIB_EXCEPTION(System_Threading_ThreadStateException,
                      "Thread was in an invalid state for the operation being executed.", 0x80131520u)
QORV_CORLIB_EXCEPTION(System_Threading_SynchronizationLockException,
                      "Object synchronization method was called from an unsynchronized block of code.",
                      0x80131518u)
QORV_CORLIB_EXCEPTION(System_Reflection_TargetException, "Non-static method requires a target.", 0x80131603u)
QORV_CORLIB_EXCEPTION(System_Reflection_AmbiguousMatchException, "Ambiguous match found.", 0x8000211Du)
QORV_CORLIB_EXCEPTION(System_Runtime_InteropServices_ExternalException,
                      "External component has thrown an exception.", 0x80004005u)
QORV_CORLIB_EXCEPTION(System_Runtime_InteropServices_COMException,
                      "Error HRESULT E_FAIL has been returned from a call to a COM component.", 0x80004005u)
QORV_CORLIB_EXCEPTION(System_Runtime_InteropServices_MarshalDirectiveException,
                      "Marshaling directives are invalid.", 0x80131535u)

// --- System.Exception -----------------------------------------------------------------------------

// The message given, else "Exception of type '<class>' was thrown.".
extern "C" QorvString* System_Exception_get_Message(System_Exception_t* self, const QorvMethod*)
{
    if (self->message != nullptr)
        return self->message;
    return qorv::corlib::NewString(u"Exception of type '" + ClassName(&self->object) + u"' was thrown.");
}

extern "C" System_Exception_t* System_Exception_get_InnerException(System_Exception_t* self,
                                                                   const QorvMethod*)
{
    return self->innerException;
}

extern "C" int32_t System_Exception_get_HResult(System_Exception_t* self, const QorvMethod*)
{
    return self->hresult;
}

// One line "  at Namespace.Class::Method" per recorded frame, innermost first; null when the
// exception was never raised.
extern "C" QorvString* System_Exception_get_StackTrace(System_Exception_t* self, const QorvMethod*)
{
    // Read once: a throw of the same exception on another thread replaces the trace array.
    QorvArray* const trace = std::atomic_ref<QorvArray*>(self->trace).load(std::memory_order_acquire);
    if (trace == nullptr)
        return nullptr;
    std::string text;
    for (int32_t i = 0; i < trace->maxLength; ++i)
    {
        const auto* frame = qorv::vm::Array::Element<const QorvMethod*>(trace, static_cast<size_t>(i));
        if (frame == nullptr || frame->declaringClass == nullptr)
            continue;
        if (!text.empty())
            text += "\n";
        text += "  at " + qorv::vm::Method::GetFullName(frame) + " ()";
    }
    return qorv::vm::String::New(text.c_str());
}

extern "C" System_Exception_t* System_Exception_GetBaseException(System_Exception_t* self, const QorvMethod*)
{
    System_Exception_t* innermost = self;
    while (innermost->innerException != nullptr)
        innermost = innermost->innerException;
    return innermost;
}

// "<class>: <message>", the inner exception after " ---> ", then the stack trace.
extern "C" QorvString* System_Exception_ToString(System_Exception_t* self, const QorvMethod*)
{
    std::u16string text = ClassName(&self->object);
    const std::u16string message(qorv::corlib::View(VirtualMessage(self)));
    if (!message.empty())
        text += u": " + std::u16string(message);
    if (self->innerException != nullptr)
    {
        QorvString* inner =
            qorv::codegen::CallVirtual<QorvString*>(self->innerException, System_Exception_ToString_Slot);
        text += u" ---> " + std::u16string(qorv::corlib::View(inner)) +
                u"\n  --- End of inner exception stack trace ---";
    }
    if (QorvString* trace = System_Exception_get_StackTrace(self, nullptr);
        trace != nullptr && trace->length > 0)
        text += u"\n" + std::u16string(qorv::corlib::View(trace));
    return qorv::corlib::NewString(text);
}

// --- Arguments ------------------------------------------------------------------------------------

namespace
{

constexpr const char* kArgumentMessage = "Value does not fall within the expected range.";
constexpr const char* kArgumentNullMessage = "Value cannot be null.";
constexpr const char* kArgumentOutOfRangeMessage = "Specified argument was out of the range of valid values.";
constexpr uint32_t kArgumentCode = 0x80070057u;
constexpr uint32_t kArgumentNullCode = 0x80004003u;
constexpr uint32_t kArgumentOutOfRangeCode = 0x80131502u;

} // namespace

extern "C" void System_ArgumentException_ctor(System_ArgumentException_t* self, const QorvMethod*)
{
    Initialize(self, Text(kArgumentMessage), nullptr, kArgumentCode);
}

extern "C" void System_ArgumentException_ctor_String(System_ArgumentException_t* self, QorvString* message,
                                                     const QorvMethod*)
{
    Initialize(self, message, nullptr, kArgumentCode);
}

extern "C" void System_ArgumentException_ctor_String_System_Exception(System_ArgumentException_t* self,
                                                                      QorvString* message,
                                                                      System_Exception_t* inner,
                                                                      const QorvMethod*)
{
    Initialize(self, message, inner, kArgumentCode);
}

extern "C" void System_ArgumentException_ctor_String_String(System_ArgumentException_t* self,
                                                            QorvString* message, QorvString* paramName,
                                                            const QorvMethod*)
{
    Initialize(self, message, nullptr, kArgumentCode);
    self->paramName = paramName;
}

extern "C" QorvString* System_ArgumentException_get_ParamName(System_ArgumentException_t* self,
                                                              const QorvMethod*)
{
    return self->paramName;
}

// The message, then "Parameter name: <name>" on its own line when a name is known.
extern "C" QorvString* System_ArgumentException_get_Message(System_ArgumentException_t* self,
                                                            const QorvMethod*)
{
    QorvString* message = System_Exception_get_Message(reinterpret_cast<System_Exception_t*>(self), nullptr);
    if (self->paramName == nullptr || self->paramName->length == 0)
        return message;
    return qorv::corlib::NewString(std::u16string(qorv::corlib::View(message)) + u"\nParameter name: " +
                                   std::u16string(qorv::corlib::View(self->paramName)));
}

extern "C" void System_ArgumentNullException_ctor(System_ArgumentNullException_t* self, const QorvMethod*)
{
    Initialize(self, Text(kArgumentNullMessage), nullptr, kArgumentNullCode);
}

extern "C" void System_ArgumentNullException_ctor_String(System_ArgumentNullException_t* self,
                                                         QorvString* paramName, const QorvMethod*)
{
    Initialize(self, Text(kArgumentNullMessage), nullptr, kArgumentNullCode);
    self->paramName = paramName;
}

extern "C" void System_ArgumentNullException_ctor_String_System_Exception(
    System_ArgumentNullException_t* self, QorvString* message, System_Exception_t* inner, const QorvMethod*)
{
    Initialize(self, message, inner, kArgumentNullCode);
}

extern "C" void System_ArgumentNullException_ctor_String_String(System_ArgumentNullException_t* self,
                                                                QorvString* paramName, QorvString* message,
                                                                const QorvMethod*)
{
    Initialize(self, message, nullptr, kArgumentNullCode);
    self->paramName = paramName;
}

extern "C" void System_ArgumentOutOfRangeException_ctor(System_ArgumentOutOfRangeException_t* self,
                                                        const QorvMethod*)
{
    Initialize(self, Text(kArgumentOutOfRangeMessage), nullptr, kArgumentOutOfRangeCode);
}

extern "C" void System_ArgumentOutOfRangeException_ctor_String(System_ArgumentOutOfRangeException_t* self,
                                                               QorvString* paramName, const QorvMethod*)
{
    Initialize(self, Text(kArgumentOutOfRangeMessage), nullptr, kArgumentOutOfRangeCode);
    self->paramName = paramName;
}

extern "C" void
System_ArgumentOutOfRangeException_ctor_String_System_Exception(System_ArgumentOutOfRangeException_t* self,
                                                                QorvString* message,
                                                                System_Exception_t* inner, const QorvMethod*)
{
    Initialize(self, message, inner, kArgumentOutOfRangeCode);
}

extern "C" void System_ArgumentOutOfRangeException_ctor_String_String(
    System_ArgumentOutOfRangeException_t* self, QorvString* paramName, QorvString* message, const QorvMethod*)
{
    Initialize(self, message, nullptr, kArgumentOutOfRangeCode);
    self->paramName = paramName;
}

extern "C" void
System_ArgumentOutOfRangeException_ctor_String_Object_String(System_ArgumentOutOfRangeException_t* self,
                                                             QorvString* paramName, QorvObject* actualValue,
                                                             QorvString* message, const QorvMethod*)
{
    Initialize(self, message, nullptr, kArgumentOutOfRangeCode);
    self->paramName = paramName;
    self->actualValue = actualValue;
}

extern "C" QorvObject*
System_ArgumentOutOfRangeException_get_ActualValue(System_ArgumentOutOfRangeException_t* self,
                                                   const QorvMethod*)
{
    return self->actualValue;
}

// The argument's message, then "Actual value was <value>." on its own line when one is known.
extern "C" QorvString*
System_ArgumentOutOfRangeException_get_Message(System_ArgumentOutOfRangeException_t* self, const QorvMethod*)
{
    QorvString* message =
        System_ArgumentException_get_Message(reinterpret_cast<System_ArgumentException_t*>(self), nullptr);
    if (self->actualValue == nullptr)
        return message;
    return qorv::corlib::NewString(
        std::u16string(qorv::corlib::View(message)) + u"\nActual value was " +
        std::u16string(qorv::corlib::View(qorv::corlib::ToString(self->actualValue))) + u".");
}

// --- Exceptions with their own data ---------------------------------------------------------------

extern "C" void System_ObjectDisposedException_ctor_String(System_ObjectDisposedException_t* self,
                                                           QorvString* objectName, const QorvMethod*)
{
    Initialize(self, Text("Cannot access a disposed object."), nullptr, 0x80131622u);
    self->objectName = objectName;
}

extern "C" void System_ObjectDisposedException_ctor_String_System_Exception(
    System_ObjectDisposedException_t* self, QorvString* message, System_Exception_t* inner, const QorvMethod*)
{
    Initialize(self, message, inner, 0x80131622u);
}

extern "C" void System_ObjectDisposedException_ctor_String_String(System_ObjectDisposedException_t* self,
                                                                  QorvString* objectName, QorvString* message,
                                                                  const QorvMethod*)
{
    Initialize(self, message, nullptr, 0x80131622u);
    self->objectName = objectName;
}

extern "C" QorvString* System_ObjectDisposedException_get_ObjectName(System_ObjectDisposedException_t* self,
                                                                     const QorvMethod*)
{
    return self->objectName != nullptr ? self->objectName : qorv::vm::String::Empty();
}

// The message, then "Object name: '<name>'." on its own line when the name is known.
extern "C" QorvString* System_ObjectDisposedException_get_Message(System_ObjectDisposedException_t* self,
                                                                  const QorvMethod*)
{
    QorvString* message = System_Exception_get_Message(reinterpret_cast<System_Exception_t*>(self), nullptr);
    if (self->objectName == nullptr || self->objectName->length == 0)
        return message;
    return qorv::corlib::NewString(std::u16string(qorv::corlib::View(message)) + u"\nObject name: '" +
                                   std::u16string(qorv::corlib::View(self->objectName)) + u"'.");
}

extern "C" void System_TypeInitializationException_ctor(System_TypeInitializationException_t* self,
                                                        QorvString* fullTypeName, System_Exception_t* inner,
                                                        const QorvMethod*)
{
    const std::u16string name(qorv::corlib::View(fullTypeName));
    Initialize(self, qorv::corlib::NewString(u"The type initializer for '" + name + u"' threw an exception."),
               inner, 0x80131534u);
    self->typeName = fullTypeName;
}

extern "C" QorvString*
System_TypeInitializationException_get_TypeName(System_TypeInitializationException_t* self, const QorvMethod*)
{
    return self->typeName != nullptr ? self->typeName : qorv::vm::String::Empty();
}

extern "C" void System_Threading_ThreadAbortException_ctor(System_Threading_ThreadAbortException_t* self,
                                                           const QorvMethod*)
{
    Initialize(self, Text("Thread was being aborted."), nullptr, 0x80131530u);
}

extern "C" void System_Reflection_TargetInvocationException_ctor_System_Exception(
    System_Reflection_TargetInvocationException_t* self, System_Exception_t* inner, const QorvMethod*)
{
    Initialize(self, Text("Exception has been thrown by the target of an invocation."), inner, 0x80131604u);
}

extern "C" void System_Reflection_TargetInvocationException_ctor_String_System_Exception(
    System_Reflection_TargetInvocationException_t* self, QorvString* message, System_Exception_t* inner,
    const QorvMethod*)
{
    Initialize(self, message, inner, 0x80131604u);
}

extern "C" void System_Runtime_InteropServices_ExternalException_ctor_String_Int32(
    System_Runtime_InteropServices_ExternalException_t* self, QorvString* message, int32_t errorCode,
    const QorvMethod*)
{
    Initialize(self, message, nullptr, static_cast<uint32_t>(errorCode));
}

extern "C" int32_t System_Runtime_InteropServices_ExternalException_get_ErrorCode(
    System_Runtime_InteropServices_ExternalException_t* self, const QorvMethod*)
{
    return self->hresult;
}

extern "C" void System_Runtime_InteropServices_COMException_ctor_String_Int32(
    System_Runtime_InteropServices_COMException_t* self, QorvString* message, int32_t errorCode,
    const QorvMethod*)
{
    Initialize(self, message, nullptr, static_cast<uint32_t>(errorCode));
}
