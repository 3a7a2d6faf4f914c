#include "Runtime/Cil/ManagedExceptionLog.h"
#include <atomic>
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogDispatch.h"

namespace
{
constexpr const char* kProjectFolder = "QORVTOBEIMPLEMENTED";

// Set by the first PostprocessStacktrace of a runtime; the exchange lets exactly one caller hand
// the project folder over, whichever thread logs first.
std::atomic<bool> s_ProjectFolderSet{false};

std::string ToUTF8(const QorvString* string)
{
    if (string == nullptr)
        return std::string();
    return qorv::utils::StringUtils::Utf16ToUtf8(string->chars, string->length);
}

std::string NativeExceptionText(const QorvException* exception)
{
    const QorvClass* klass = exception->object.klass;
    std::string text;
    if (klass->namespaceName != nullptr && klass->namespaceName[0] != '\0')
        text.append(klass->namespaceName).append(".");
    text.append(klass->name);
    if (exception->message != nullptr)
        text.append(": ").append(ToUTF8(exception->message));
    return text;
}

const QorvMethod* CoreMethod(ScriptingMethodHandle CoreScriptingClasses::*entry)
{
    CoreScriptingClasses* table = GetCoreScriptingClasses();
    return table != nullptr ? (table->*entry).method : nullptr;
}
} // namespace

void LogManagedException(QorvException* exception)
{
    if (exception == nullptr)
        return;
    LogMessage(NativeExceptionText(exception).c_str(), 0, "", 0, kLogModeException);
}

namespace Scripting
{
bool ExtractStringFromException(QorvException* exception, ExceptionText& out)
{
    out = ExceptionText();
    out.file = kExceptionFileUnavailable;
    const QorvMethod* extract =
        CoreMethod(&CoreScriptingClasses::stackTraceUtilityExtractStringFromExceptionInternal);
    if (extract == nullptr)
    {
        out.message = NativeExceptionText(exception);
        return true;
    }

    // Called directly, not through an invocation record: a failure here is reported below and must
    // neither be logged as a script exception (which would extract again) nor end the process.
    QorvString* message = nullptr;
    QorvString* stacktrace = nullptr;
    void* arguments[] = {exception, &message, &stacktrace};
    QorvException* failure = nullptr;
    qorv::vm::Runtime::Invoke(extract, nullptr, arguments, &failure);
    if (failure != nullptr)
    {
        FormatBuffer text("Couldn't extract exception string from exception (another exception of class '%s' "
                          "was thrown while processing the stack trace)",
                          failure->object.klass->name);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    out.message = ToUTF8(message);
    out.stacktrace = ToUTF8(stacktrace);
    out.strippedStacktrace = PostprocessStacktrace(out.stacktrace);
    return true;
}

void LogException(QorvException* exception, int instanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    ExceptionText text;
    if (!ExtractStringFromException(exception, text))
        return;
    if (prefix != nullptr)
        text.message.insert(0, prefix);
    // The stack traces are the exception's own: the entry is dispatched as it stands, without the
    // calling thread's stack trace.
    LogEntry entry;
    entry.message = text.message.c_str();
    entry.strippedStacktrace = text.strippedStacktrace.c_str();
    entry.stacktrace = text.stacktrace.c_str();
    entry.errorNumber = text.errorNumber;
    entry.file = text.file.c_str();
    entry.line = text.line;
    entry.mode = kLogModeScriptException;
    entry.instanceID = instanceID;
    DispatchLogMessage(entry);
}

std::string PostprocessStacktrace(const std::string& stacktrace)
{
    if (!s_ProjectFolderSet.exchange(true))
    {
        if (const QorvMethod* setFolder =
                CoreMethod(&CoreScriptingClasses::stackTraceUtilitySetProjectFolder))
        {
            void* arguments[] = {qorv::vm::String::New(kProjectFolder)};
            QorvException* ignored = nullptr;
            qorv::vm::Runtime::Invoke(setFolder, nullptr, arguments, &ignored);
        }
    }
    const QorvMethod* postprocess = CoreMethod(&CoreScriptingClasses::stackTraceUtilityPostprocessStacktrace);
    if (postprocess == nullptr)
        return stacktrace;
    uint8_t strip = 1;
    void* arguments[] = {qorv::vm::String::New(stacktrace.c_str()), &strip};
    QorvException* failure = nullptr;
    QorvObject* result = qorv::vm::Runtime::Invoke(postprocess, nullptr, arguments, &failure);
    if (failure != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return stacktrace;
    }
    return ToUTF8(reinterpret_cast<QorvString*>(result));
}

void ScriptStackTraceHook(const char*, std::string& strippedStacktrace, std::string& stacktrace, int,
                          std::string& file, int& line, int mode, int)
{
    if ((mode & kLogModeNoManagedStackTrace) != 0 || !qorv::vm::Runtime::IsReady() ||
        qorv::vm::Thread::Current() == nullptr)
        return;
    QorvClass* utility = FindClassOptional("VexelEngine.dll", "VexelEngine", "StackTraceUtility");
    if (utility == nullptr)
        return;
    const ScriptingMethodHandle extract = FindMethod(utility, "ExtractStackTrace", 0, kSearchAnyMethod);
    if (extract.method == nullptr)
        return;
    QorvException* failure = nullptr;
    QorvObject* result = qorv::vm::Runtime::Invoke(extract.method, nullptr, nullptr, &failure);
    if (failure != nullptr)
    {
        ConsolePrintf("Failed to extract qorv stacktrace from Log message\n");
        return;
    }
    stacktrace = ToUTF8(reinterpret_cast<QorvString*>(result));
    if (stacktrace.empty())
        return;
    if ((mode & kLogModeNoFileAndLineInStackTrace) == 0)
        stacktrace.append("\n[").append(file).append(" line ").append(std::to_string(line)).append("]");
    strippedStacktrace = PostprocessStacktrace(stacktrace);
}

void ResetStackTraceProjectFolder()
{
    s_ProjectFolderSet.store(false);
}
} // namespace Scripting
