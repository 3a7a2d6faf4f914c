/*
 * Funnels console text through ConsoleVPrintf, which offers it to the hook, then writes an
 * optional tag and the text to the stream and flushes. ConsolePrintf wraps it at the plain level,
 * and the long-text splitter prints its pieces through ConsolePrintf. Hook, stream and tag switch
 * are separate atomics, so a print may see one changed before another.
 */
#include "Runtime/Logging/Console.h"
#include <atomic>
#include <cstdlib>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
std::atomic<ConsoleHook> s_ConsoleHook{nullptr};
std::atomic<FILE*> s_ConsoleStream{nullptr};

constexpr int kDefaultLongTextLineLength = 1023;

bool LevelTagsFromEnvironment()
{
    const char* value = std::getenv("SKARROW_CONSOLE_LEVEL_TAGS");
    return value != nullptr && std::strcmp(value, "0") != 0;
}

// The environment is read once, during static initialization; later changes to the variable have
// no effect, but SetConsoleLevelTags still does.
std::atomic<bool> s_LevelTags{LevelTagsFromEnvironment()};
} // namespace

void SetConsoleLevelTags(bool on)
{
    s_LevelTags.store(on, std::memory_order_relaxed);
}

bool GetConsoleLevelTags()
{
    return s_LevelTags.load(std::memory_order_relaxed);
}

void SetConsoleHook(ConsoleHook hook)
{
    s_ConsoleHook.store(hook, std::memory_order_release);
}

ConsoleHook GetConsoleHook()
{
    return s_ConsoleHook.load(std::memory_order_acquire);
}

void SetConsoleStream(FILE* stream)
{
    s_ConsoleStream.store(stream, std::memory_order_release);
}

FILE* GetConsoleStream()
{
    FILE* stream = s_ConsoleStream.load(std::memory_order_acquire);
    // Null is stored as it is and resolved to stdout on each read.
    return stream ? stream : stdout;
}

void ConsoleVPrintf(int level, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    if (ConsoleHook hook = GetConsoleHook())
    {
        // The hook may consume its list, and vfprintf below still needs args unread, hence the
        // copy.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const bool keep = hook(level, format, hookArgs);
        va_end(hookArgs);
        if (!keep)
            return;
    }
    FILE* stream = GetConsoleStream();
    if (GetConsoleLevelTags() && (level == kConsoleLevelError || level == kConsoleLevelAssert))
        fputs(level == kConsoleLevelError ? "[error] " : "[assert] ", stream);
    vfprintf(stream, format, args);
    fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(kConsoleLevelPlain, format, args);
    va_end(args);
}

void PrintLongTextToConsole(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    const size_t maximum = maximumLineLength > 0 ? size_t(maximumLineLength) : kDefaultLongTextLineLength;

    // Each piece is copied out so that it prints with a plain "%s\n".
    char local[kDefaultLongTextLineLength + 1];
    char* piece = local;
    // A maximum of 1023 still fits the 1024-byte local buffer with its terminator; 1024 needs 1025
    // bytes from the heap.
    if (maximum >= sizeof(local))
    {
        piece = static_cast<char*>(AllocateWithLabel(maximum + 1, kDefaultMemoryAlignment, kMemLog,
                                                     kAllocateMayFail, __FILE__, __LINE__));
    }

    const char* cursor = text + strspn(text, "\r\n");
    while (*cursor != '\0')
    {
        size_t lineLength = strcspn(cursor, "\r\n");
        while (lineLength > 0)
        {
            // A 2500-character line at the default maximum prints as 1023, 1023 and 454.
            const size_t length = lineLength < maximum ? lineLength : maximum;
            if (piece != nullptr)
            {
                memcpy(piece, cursor, length);
                piece[length] = '\0';
                ConsolePrintf("%s\n", piece);
            }
            else
            {
                // The allocation may fail; the precision then bounds the piece without a copy or
                // terminator.
                ConsolePrintf("%.*s\n", int(length), cursor);
            }
            cursor += length;
            lineLength -= length;
        }
        // Skips the whole run of breaks, so blank lines are not printed.
        cursor += strspn(cursor, "\r\n");
    }

    if (piece != local && piece != nullptr)
        FreeWithLabel(piece, kMemLog);
}
