#pragma once
// The console: one printf-style sink for every line the engine prints. Texts go to the console
// stream (standard output unless set otherwise) and are flushed at once. A platform layer may
// install a hook that sees each text first and may swallow it.
//
// Thread rules: the hook and the stream are set at start-up (or by a test on its own thread
// while no other thread prints); any thread may print. Lines from several threads interleave
// as far as the stream allows.
#include <cstdarg>
#include <cstdio>

// The console level that accompanies each text.
enum ConsoleLevel
{
    kConsoleLevelError = 0,
    kConsoleLevelAssert = 1,
    kConsoleLevelWarning = 2,
    kConsoleLevelLog = 3,
    kConsoleLevelPlain = 5, // ConsolePrintf
};

// Sees (level, format, arguments) before the text is written; false swallows the text. The
// arguments are the hook's own copy: it may consume them.
using ConsoleHook = bool (*)(int level, const char* format, va_list args);

void SetConsoleHook(ConsoleHook hook);
ConsoleHook GetConsoleHook();

// Null goes back to standard output. The stream is not owned.
void SetConsoleStream(FILE* stream);
FILE* GetConsoleStream();

// With level tags on, a text of the error level (errors and exceptions) is written after "[error] "
// and one of the assert level after "[assert] ", so that a test reading a program's output finds
// them whatever they say; the hook sees the text without its tag. Off by default; the environment
// variable SKARROW_CONSOLE_LEVEL_TAGS (set and not "0") turns them on for the process.
void SetConsoleLevelTags(bool on);
bool GetConsoleLevelTags();

void ConsoleVPrintf(int level, const char* format, va_list args);
// ConsolePrintf (level 5) is declared in LogAssert.h.

// Writes a long text as console lines: line breaks (CR, LF and runs of them) split it, and a
// line longer than maximumLineLength characters is cut into pieces of that length. 0 or less
// (the usual -1) means 1,023. Used for long shader compiler logs.
void PrintLongTextToConsole(const char* text, int maximumLineLength = -1);
