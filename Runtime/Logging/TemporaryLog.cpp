// Stand-in until the logging module lands: plain standard output.
#include "Runtime/Logging/LogAssert.h"
#include <cstdarg>
#include <cstdio>

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int, int, int)
{
    printf("%s (Filename: %s Line: %i)\n", message, file ? file : "", line);
}

void ConsolePrintf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vfprintf(stdout, format, ap);
    va_end(ap);
    fflush(stdout);
}
