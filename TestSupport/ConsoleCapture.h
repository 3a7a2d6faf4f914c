#pragma once
// Collects what the engine prints to the console (ConsolePrintf) while alive. Loading threads
// print too, so the text is guarded by a lock.
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include "Runtime/Logging/Console.h"

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        {
            std::lock_guard<std::mutex> lock(s_Lock);
            s_Texts.clear();
        }
        m_Previous = GetConsoleHook();
        SetConsoleHook(&Hook);
    }
    ~ConsoleCapture() { SetConsoleHook(m_Previous); }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        return s_Texts;
    }

private:
    static bool Hook(int, const char* format, va_list args)
    {
        char buffer[2048];
        vsnprintf(buffer, sizeof(buffer), format, args);
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Texts += buffer;
        return false;
    }
    static inline std::mutex s_Lock;
    static inline std::string s_Texts;
    ConsoleHook m_Previous;
};
