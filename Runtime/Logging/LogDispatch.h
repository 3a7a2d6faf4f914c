#pragma once
// The road of a log message behind LogMessage: classification of the mode word into a log
// type, the script stack trace chosen by the per-type stack-trace setting, then dispatch to
// the engine's log-message callbacks (EngineCallbacks), the log listeners, the console and
// the log handler. The stack-trace settings are declared in LogAssert.h.
//
// A message logged while the same thread is already logging (from a callback, listener,
// console hook, handler or the stack-trace callback) is dropped.
//
// Thread rules: any thread may log. The settings, the handler and the stack-trace callback are
// set at start-up and read without a lock.
#include <string>
#include "Runtime/Logging/LogAssert.h"

// One message on its way through the log. Texts are borrowed from the caller; null is empty.
struct LogEntry
{
    const char* message = "";
    const char* strippedStacktrace = "";
    const char* stacktrace = "";
    int errorNumber = 0; // 0: none
    const char* file = "";
    int line = 0;
    int mode = 0;       // LogModeFlags and other bits
    int instanceID = 0; // the object the message is about, 0 for none
    int identifier = 0; // passed through to the log handler
    int extra = 0;      // passed through to the log handler
};

// First match wins: bit 17 exception; bits 0x102951 error; 0x200002 assert; 0x1280 warning;
// otherwise log.
LogType LogTypeFromMode(int mode);

// Attaches the stack traces that the type's setting asks for, then dispatches.
void LogEntryWithStackTrace(const LogEntry& entry);
// Callbacks, listeners, console line and handler; the stack traces are taken as given.
void DispatchLogMessage(const LogEntry& entry);

// Installed by the scripting bridge: fills both stack traces from the current managed call
// stack and may point file and line at the script's call site.
using ScriptStackTraceCallback = void (*)(const char* message, std::string& strippedStacktrace,
                                          std::string& stacktrace, int errorNumber, std::string& file,
                                          int& line, int mode, int instanceID);
void SetScriptStackTraceCallback(ScriptStackTraceCallback callback);
ScriptStackTraceCallback GetScriptStackTraceCallback();

// Receives every finished entry: the message (plus a line feed and the stripped stack trace
// when there is one), then the entry's fields. No handler is installed by default.
using LogHandler = void (*)(const char* text, int errorNumber, const char* file, int line, int mode,
                            int instanceID, int identifier, int extra);
void SetLogHandler(LogHandler handler);
LogHandler GetLogHandler();
