#pragma once
// Engine logging: every native error, warning and message goes through LogMessage. The mode
// word classifies it (see LogType); the engine's own calls mostly use the kLogMode* values.
//
// The logging module also offers:
//   LogDispatch.h   the log entry, its dispatch, the script stack trace, the log handler
//   LogListeners.h  listeners that hear every message
//   Console.h       the console sink, its hook and stream, long texts
//   FormatBuffer.h  printf-style texts for log messages, cut at 10,239 characters
#include <cstdint>

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

enum LogModeFlags : int32_t
{
    kLogModeError = 1,
    kLogModeErrorAndScript = 0x11, // the usual engine error (17)
    kLogModeLog = 4,
    kLogModeWarning = 0x200, // 512
    kLogModeOutOfMemory = 0x8011,
    kLogModeException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
};

// Never fails towards the caller. A message logged while the same thread is already inside
// the log is dropped.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                int instanceID = 0, int identifier = 0, int extra = 0);

// Writes printf-style text to the console (console level 5: plain text).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What stack trace a log type gets. "Full" native stack traces are not available here: such
// messages carry the text "Stacktrace is not supported on this platform.".
enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

// One setting per LogType and one more (index 5). Defaults: None for log, ScriptOnly for the
// others. Out-of-range indices and settings are ignored (Get answers None).
constexpr int kStackTraceLogTypeCount = 6;
void SetStackTraceLogType(int logType, StackTraceLogType setting);
void SetAllStackTraceLogTypes(StackTraceLogType setting);
StackTraceLogType GetStackTraceLogType(int logType);

#define SK_LOG_ERROR(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeErrorAndScript)
#define SK_LOG_ERROR_OBJ(message, instanceID)                                                                \
    LogMessage((message), 0, __FILE__, __LINE__, kLogModeErrorAndScript, (instanceID))
#define SK_LOG_WARNING(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning)
#define SK_LOG(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeLog)
