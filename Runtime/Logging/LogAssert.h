#pragma once
// Engine logging: every native error, warning and message goes through LogMessage. The mode
// word classifies it (see LogType); the engine's own calls mostly use the kLogMode* values.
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
    kLogModeWarning = 0x200,       // 512
    kLogModeOutOfMemory = 0x8011,
    kLogModeException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
};

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID = 0,
                int identifier = 0, int extra = 0);

// Writes printf-style text to the console (console level 5: plain text).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define SK_LOG_ERROR(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeErrorAndScript)
#define SK_LOG_ERROR_OBJ(message, instanceID) \
    LogMessage((message), 0, __FILE__, __LINE__, kLogModeErrorAndScript, (instanceID))
#define SK_LOG_WARNING(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning)
#define SK_LOG(message) LogMessage((message), 0, __FILE__, __LINE__, kLogModeLog)
