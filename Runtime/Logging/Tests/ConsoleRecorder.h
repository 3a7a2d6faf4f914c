#pragma once
// Test helpers of the logging tests: records console texts through the console hook, and puts
// the log's process-wide settings back when a test ends.
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogDispatch.h"

struct ConsoleLine
{
    int level;
    std::string text;
};

// While alive, every console text is formatted and recorded; the hook answers `passThrough`
// (false by default, so nothing reaches standard output). Texts may come from any thread.
class ConsoleRecorder
{
public:
    ConsoleRecorder() : m_PreviousHook(GetConsoleHook())
    {
        s_Current = this;
        SetConsoleHook(&Hook);
    }
    ~ConsoleRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        s_Current = nullptr;
    }
    ConsoleRecorder(const ConsoleRecorder&) = delete;
    ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

    std::vector<ConsoleLine> lines;
    std::vector<std::string> formats;
    bool passThrough = false;

private:
    static bool Hook(int level, const char* format, va_list args)
    {
        va_list sizing;
        va_copy(sizing, args);
        const int length = vsnprintf(nullptr, 0, format, sizing);
        va_end(sizing);
        std::string text(size_t(length > 0 ? length : 0), '\0');
        vsnprintf(text.data(), text.size() + 1, format, args);
        std::lock_guard<std::mutex> lock(s_Current->m_Mutex);
        s_Current->lines.push_back(ConsoleLine{level, text});
        s_Current->formats.push_back(format);
        return s_Current->passThrough;
    }

    inline static ConsoleRecorder* s_Current = nullptr;
    ConsoleHook m_PreviousHook;
    std::mutex m_Mutex;
};

// Saves the stack-trace settings, the script stack-trace callback, the log handler and the
// console stream, and restores them on destruction.
class LogStateGuard
{
public:
    LogStateGuard()
        : m_Callback(GetScriptStackTraceCallback()), m_Handler(GetLogHandler()), m_Stream(GetConsoleStream())
    {
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            m_Settings[i] = GetStackTraceLogType(i);
    }
    ~LogStateGuard()
    {
        for (int i = 0; i < kStackTraceLogTypeCount; ++i)
            SetStackTraceLogType(i, m_Settings[i]);
        SetScriptStackTraceCallback(m_Callback);
        SetLogHandler(m_Handler);
        SetConsoleStream(m_Stream == stdout ? nullptr : m_Stream);
    }
    LogStateGuard(const LogStateGuard&) = delete;
    LogStateGuard& operator=(const LogStateGuard&) = delete;

private:
    StackTraceLogType m_Settings[kStackTraceLogTypeCount];
    ScriptStackTraceCallback m_Callback;
    LogHandler m_Handler;
    FILE* m_Stream;
};
