/*
 * Keeps recent console texts in a queue behind one mutex; the hook formats each text and hands it
 * to AppendToSystemLog, and readers get a copy.
 */
#include "Platform/Shell/ShellSystemLog.h"
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>
#include "Runtime/Logging/Console.h"

namespace
{
std::mutex s_Lock;
std::deque<std::string> s_Texts;

bool SystemLogHook(int, const char* format, va_list args)
{
    char text[4096];
    // Cuts the text to 4,095 bytes plus the terminator, the same limit AppendToSystemLog applies.
    std::vsnprintf(text, sizeof(text), format, args);
    AppendToSystemLog(text);
    return true;
}
} // namespace

bool InstallSystemLogConsoleHook(FILE* stream)
{
    std::fputc('\n', stream);
    std::fflush(stream);
    if (std::ftell(stream) >= 0)
        return false;
    SetConsoleHook(&SystemLogHook);
    return true;
}

void RemoveSystemLogConsoleHook()
{
    if (GetConsoleHook() == &SystemLogHook)
        SetConsoleHook(nullptr);
}

void AppendToSystemLog(const char* text)
{
    // The copy is made before the lock is taken, which keeps its allocation out of the locked
    // section; strnlen looks no further than 4,095 bytes.
    std::string copy(text, strnlen(text, 4095));
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Texts.size() == kSystemLogCapacity)
        s_Texts.pop_front();
    s_Texts.push_back(std::move(copy));
}

std::vector<std::string> GetSystemLogTexts()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    return std::vector<std::string>(s_Texts.begin(), s_Texts.end());
}

void ClearSystemLog()
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Texts.clear();
}
