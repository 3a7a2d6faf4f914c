#pragma once
// Collects what the engine prints to the console (ConsolePrintf) while alive.
#include <cstdarg>
#include <cstdio>
#include <string>
#include "Runtime/Logging/Console.h"

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        s_Texts.clear();
        m_Previous = GetConsoleHook();
        SetConsoleHook(&Hook);
    }
    ~ConsoleCapture() { SetConsoleHook(m_Previous); }
    const std::string& Text() const { return s_Texts; }

private:
    static bool Hook(int, const char* format, va_list args)
    {
        char buffer[2048];
        vsnprintf(buffer, sizeof(buffer), format, args);
        s_Texts += buffer;
        return false;
    }
    static inline std::string s_Texts;
    ConsoleHook m_Previous;
};
