// Skarrow.GameAssert and AssertionFailedException (GameAssert.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/AssertionFailedException.h"
#include "Skarrow/GameAssert.h"
#include "Skarrow/GameAssert.usages.h"
#include "Skarrow/GameLog.h"
#include "VexelEngine/Debug.h"
#include "mscorlib/Exception.h"

namespace
{
constexpr const char* kFailedText = "Assertion failed";
constexpr const char* kFailedPrefix = "Assertion failed: ";
constexpr const char* kNullSuffix = " is null";

// A null string becomes an empty one, so callers can join the result without a check. The length
// is passed along, so the conversion does not rely on a terminator.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Common end of the failing checks: it logs the text with the context object, then hands over to
// Fail. It must not return, because the checks rely on it to stop their callers from running on
// after a failed condition.
[[noreturn]] void Failed(const std::string& text, VexelEngine_Object_t* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())), context, nullptr);
    Skarrow_GameAssert_Fail(nullptr);
    // Fail ends in Throw, so control does not get here. If Fail were changed so that it could
    // return, reaching this point would be undefined behaviour.
    __builtin_unreachable();
}

// A null message leaves just the prefix with nothing after it. The IsNotNull checks add the suffix
// to this result: the name "target" gives "Assertion failed: target is null".
std::string WithMessage(QorvString* message)
{
    return std::string(kFailedPrefix) + Utf8(message);
}
} // namespace

extern "C" void Skarrow_AssertionFailedException_ctor(Skarrow_AssertionFailedException_t* self, const QorvMethod*)
{
    // Runs the base constructor without a message: the text of the assertion goes to the log, not
    // into the exception.
    System_Exception_ctor(reinterpret_cast<System_Exception_t*>(self), nullptr);
}

extern "C" void Skarrow_GameAssert_Fail(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameAssert_Fail);
    // The break comes before the exception is built and thrown, so a debugger that stops here
    // still has the failing check on the call stack.
    VexelEngine_Debug_Break_Wrapper(nullptr);
    auto* exception = qorv::codegen::New<Skarrow_AssertionFailedException_t>(
        QORV_CLASS("Skarrow.AssertionFailedException"));
    Skarrow_AssertionFailedException_ctor(exception, nullptr);
    qorv::codegen::Throw(exception);
}

extern "C" void Skarrow_GameAssert_IsTrue_Boolean(bool condition, const QorvMethod*)
{
    if (!condition)
        Failed(kFailedText, nullptr);
}

extern "C" void Skarrow_GameAssert_IsTrue_Boolean_String(bool condition, QorvString* message, const QorvMethod*)
{
    // The text is built in the failing branch only, so a check that holds costs one test and no
    // string conversion.
    if (!condition)
        Failed(WithMessage(message), nullptr);
}

extern "C" void Skarrow_GameAssert_IsTrue_Boolean_String_VexelEngine_Object(bool condition, QorvString* message,
                                                                           VexelEngine_Object_t* context,
                                                                           const QorvMethod*)
{
    if (!condition)
        Failed(WithMessage(message), context);
}

extern "C" void Skarrow_GameAssert_IsFalse_Boolean(bool condition, const QorvMethod*)
{
    if (condition)
        Failed(kFailedText, nullptr);
}

extern "C" void Skarrow_GameAssert_IsFalse_Boolean_String(bool condition, QorvString* message, const QorvMethod*)
{
    if (condition)
        Failed(WithMessage(message), nullptr);
}

extern "C" void Skarrow_GameAssert_IsFalse_Boolean_String_VexelEngine_Object(bool condition, QorvString* message,
                                                                            VexelEngine_Object_t* context,
                                                                            const QorvMethod*)
{
    if (condition)
        Failed(WithMessage(message), context);
}

extern "C" void Skarrow_GameAssert_IsNotNull_Object_String(QorvObject* value, QorvString* name, const QorvMethod*)
{
    // Only the reference itself is compared with null; nothing is asked of the object behind it.
    if (value == nullptr)
        Failed(WithMessage(name) + kNullSuffix, nullptr);
}

extern "C" void Skarrow_GameAssert_IsNotNull_Object_String_VexelEngine_Object(QorvObject* value, QorvString* name,
                                                                             VexelEngine_Object_t* context,
                                                                             const QorvMethod*)
{
    if (value == nullptr)
        Failed(WithMessage(name) + kNullSuffix, context);
}
