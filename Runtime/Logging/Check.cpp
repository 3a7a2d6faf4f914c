/*
 * Formats failed checks into text and hands it to LogMessage; an assertion then also goes to the
 * handler held in one atomic pointer, while a refusal ends with the log entry.
 */
#include "Runtime/Logging/Check.h"
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include "Runtime/Logging/FormatBuffer.h"

namespace
{
std::atomic<AssertHandler> s_AssertHandler{nullptr};
}

AssertHandler SetAssertHandler(AssertHandler handler)
{
    return s_AssertHandler.exchange(handler);
}

void ReportAssertionFailure(const char* condition, const char* file, int line, const char* format, ...)
{
    FormatBuffer message;
    if (format != nullptr)
    {
        va_list args;
        va_start(args, format);
        message.VFormat(format, args);
        va_end(args);
    }
    // With condition "i < n" and message "node 7" this gives "Assertion failed: i < n: node 7".
    FormatBuffer text("Assertion failed: %s%s%s", condition, format != nullptr ? ": " : "", message.Text());
    LogMessage(text.Text(), 0, file, line, kLogModeAssert);
    // Loaded once, so a concurrent SetAssertHandler(nullptr) cannot null the pointer between test
    // and call.
    if (AssertHandler handler = s_AssertHandler.load())
        handler(condition, message.Text(), file, line);
}

void ReportRefusal(const char* file, int line, int instanceID, const char* format, ...)
{
    FormatBuffer text;
    va_list args;
    va_start(args, format);
    text.VFormat(format, args);
    va_end(args);
    LogMessage(text.Text(), 0, file, line, kLogModeErrorAndScript, instanceID);
}
