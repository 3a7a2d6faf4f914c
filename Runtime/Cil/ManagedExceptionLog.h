#pragma once
// Reporting managed exceptions and managed stack traces to the log.
//
// The texts come from the engine assembly's VexelEngine.StackTraceUtility (entries of the core
// scripting class table): ExtractStringFromExceptionInternal gives an exception's message and
// stack trace, PostprocessStacktrace strips a stack trace for display, ExtractStackTrace gives the
// calling thread's managed stack. A missing method leaves its step out.
//
// Thread rules: the exception log runs on the thread that caught the exception (attached to the
// runtime). The stack-trace hook runs on whatever thread logs and does nothing on a thread that is
// not attached. The core scripting class table is built on the main thread (when the scripting
// manager wakes) before other threads log.
//
// Invariant: SetProjectFolder runs at most once per runtime, on the thread whose atomic exchange
// of the handed-over flag found it clear; other threads postprocess at once, without waiting for it.
#include <string>

struct QorvException;

// Logs "<class full name>: <message>" (the class name alone without a message) as an exception.
// Null is ignored. Needs no managed code (callers that may run before the engine assembly's
// tables exist).
void LogManagedException(QorvException* exception);

namespace Scripting
{
// The log mode of a reported exception (an exception entry, 0x20104).
constexpr int kLogModeScriptException = 0x20104;
// Mode bits the stack-trace hook reads.
constexpr int kLogModeNoManagedStackTrace = 0x40000;
constexpr int kLogModeNoFileAndLineInStackTrace = 0x4000;
// The file every extracted exception names.
constexpr const char* kExceptionFileUnavailable = "currently not available on qorv";

struct ExceptionText
{
    std::string message;
    std::string strippedStacktrace;
    std::string stacktrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

// The exception's message and stack traces through ExtractStringFromExceptionInternal; the
// stripped stack trace is PostprocessStacktrace of the stack trace. False when the extraction
// raised an exception of its own, which is then logged once as the error "Couldn't extract
// exception string from exception (another exception of class '<its class name>' was thrown while
// processing the stack trace)". Without the managed method the message is the native text of
// LogManagedException and the stack traces stay empty.
bool ExtractStringFromException(QorvException* exception, ExceptionText& out);

// Logs the exception as one entry of mode kLogModeScriptException with its stack traces and the
// context instance id; a prefix (may be null) goes before the message. Null is ignored.
void LogException(QorvException* exception, int instanceID, const char* prefix);

// The stack trace as StackTraceUtility.PostprocessStacktrace(stackTrace, true) leaves it; the first
// call hands the project folder "QORVTOBEIMPLEMENTED" to SetProjectFolder. Unchanged without the
// method, and when it raises (the console then reads "Failed to postprocess stacktrace").
std::string PostprocessStacktrace(const std::string& stacktrace);

// The log's script stack-trace callback (LogDispatch.h): fills both stack traces from the calling
// thread's managed stack. A non-empty trace gets "\n[<file> line <line>]" appended unless the mode
// has kLogModeNoFileAndLineInStackTrace. Nothing is done for modes with
// kLogModeNoManagedStackTrace, on threads not attached to the runtime, and without
// VexelEngine.StackTraceUtility.ExtractStackTrace; a raised exception prints "Failed to extract
// qorv stacktrace from Log message" to the console.
void ScriptStackTraceHook(const char* message, std::string& strippedStacktrace, std::string& stacktrace,
                          int errorNumber, std::string& file, int& line, int mode, int instanceID);

// Forgets that SetProjectFolder was called (a new runtime, tests).
void ResetStackTraceProjectFolder();
} // namespace Scripting
