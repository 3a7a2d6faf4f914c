/*
 * Carries a log call to its outputs: LogMessage packs its arguments into an entry,
 * LogEntryWithStackTrace attaches the traces that the type's setting asks for, and Dispatch hands
 * the result to the engine callbacks, the listeners, the console and the log handler, in that
 * order. Both entry points that dispatch first take a per-thread flag, so a nested message ends
 * there, and both swallow exceptions. The settings, the stack-trace callback and the handler are
 * process-wide atomics.
 */
#include "Runtime/Logging/LogDispatch.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr int kExceptionBits = 0x20000;
constexpr int kErrorBits = 0x102951;
constexpr int kAssertBits = 0x200002;
constexpr int kWarningBits = 0x1280;
constexpr int kNoStacktraceBit = 0x40000;
// Either bit forces the console form with file and line. kLogModeWarning (0x200) has one, so
// warnings keep that form even when their stack-trace setting is None.
constexpr int kLongConsoleFormBits = 0x300;
constexpr int kConsoleLogBits = 0x404;
constexpr int kConsoleWarningBits = 0x280;
constexpr int kConsoleAssertBits = 0x200002;

const char kStacktraceNotSupported[] = "Stacktrace is not supported on this platform.";

// Indexed by LogType, so the order must follow the enum; the sixth slot has no enumerator.
std::atomic<int> s_StackTraceSettings[kStackTraceLogTypeCount] = {
    kStackTraceLogScriptOnly, // error
    kStackTraceLogScriptOnly, // assert
    kStackTraceLogScriptOnly, // warning
    kStackTraceLogNone,       // log
    kStackTraceLogScriptOnly, // exception
    kStackTraceLogScriptOnly,
};
std::atomic<ScriptStackTraceCallback> s_ScriptStackTraceCallback{nullptr};
std::atomic<LogHandler> s_LogHandler{nullptr};

// Set while this thread is inside the log; a message arriving meanwhile is dropped.
thread_local bool t_InsideLog = false;

class InsideLogScope
{
public:
    // The old flag is read before the body sets it, so only the outermost scope on a thread counts
    // as entered.
    InsideLogScope() : m_Entered(!t_InsideLog) { t_InsideLog = true; }
    ~InsideLogScope()
    {
        // A nested scope must leave the flag set; clearing it would let the outer call's remaining
        // callbacks log recursively.
        if (m_Entered)
            t_InsideLog = false;
    }
    InsideLogScope(const InsideLogScope&) = delete;
    InsideLogScope& operator=(const InsideLogScope&) = delete;
    bool Entered() const { return m_Entered; }

private:
    bool m_Entered;
};

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// `first`, or `first` + "\n" + `second` when the second text is not empty. Short of memory
// the first text stands alone.
class JoinedText
{
public:
    // Borrows `first` when nothing is joined, so that text must outlive this object. Both
    // arguments must be non-null.
    JoinedText(const char* first, const char* second) : m_Text(first)
    {
        if (second[0] == '\0')
            return;
        const size_t firstLength = strlen(first);
        const size_t secondLength = strlen(second);
        // Two extra bytes hold the line feed and the terminator: "ab" and "cd" need 2 + 2 + 2 = 6.
        char* joined =
            static_cast<char*>(AllocateWithLabel(firstLength + secondLength + 2, kDefaultMemoryAlignment,
                                                 kMemLog, kAllocateMayFail, __FILE__, __LINE__));
        if (joined == nullptr)
            return;
        memcpy(joined, first, firstLength);
        joined[firstLength] = '\n';
        // The extra byte copies the terminator of `second`.
        memcpy(joined + firstLength + 1, second, secondLength + 1);
        m_Text = m_Owned = joined;
    }
    ~JoinedText()
    {
        if (m_Owned != nullptr)
            FreeWithLabel(m_Owned, kMemLog);
    }
    // A copy would free the same block twice.
    JoinedText(const JoinedText&) = delete;
    JoinedText& operator=(const JoinedText&) = delete;
    const char* Text() const { return m_Text; }

private:
    const char* m_Text;
    char* m_Owned = nullptr;
};

// Chosen apart from the log type, with other masks and another order: mode 0x204 is a warning for
// LogTypeFromMode but gets the log level here, because the log bits are tested first. Modes that
// match no mask, such as kLogModeException, print at error level.
int ConsoleLevelFromMode(int mode)
{
    if (mode & kConsoleLogBits)
        return kConsoleLevelLog;
    if (mode & kConsoleWarningBits)
        return kConsoleLevelWarning;
    if (mode & kConsoleAssertBits)
        return kConsoleLevelAssert;
    return kConsoleLevelError;
}

__attribute__((format(printf, 2, 3))) void ConsoleLevelPrintf(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(level, format, args);
    va_end(args);
}

// The dispatch steps; the caller holds the re-entrancy flag.
void Dispatch(const LogEntry& entry)
{
    // Entries given to DispatchLogMessage may hold null texts, which strlen and %s below could not
    // take.
    const char* message = OrEmpty(entry.message);
    const char* stripped = OrEmpty(entry.strippedStacktrace);
    const char* file = OrEmpty(entry.file);
    const LogType type = LogTypeFromMode(entry.mode);

    EngineCallbacks::Get().logMessage.Invoke(message, stripped, type, CurrentThread::IsMainThread());

    // The message travels as an argument and not as the format, so a percent sign in it is not
    // read as a conversion.
    if (entry.errorNumber != 0)
        NotifyLogListeners(type, "%s (Error: %d)\n\n", message, entry.errorNumber);
    else
        NotifyLogListeners(type, "%s\n\n", message);

    const int level = ConsoleLevelFromMode(entry.mode);
    // The short form prints the message without its location. Mode 4 takes it under the default
    // setting; mode 0x11 takes it once the error setting is None.
    if ((entry.mode & kLongConsoleFormBits) == 0 && GetStackTraceLogType(type) == kStackTraceLogNone)
    {
        // A message that already ends its line (the device's capability lines) is not followed
        // by an empty one.
        const size_t length = strlen(message);
        if (length > 0 && message[length - 1] == '\n')
            ConsoleLevelPrintf(level, "%s", message);
        else
            ConsoleLevelPrintf(level, "%s\n", message);
    }
    else
    {
        // The console shows the full stack trace, whereas the callbacks and the handler get the
        // stripped one.
        JoinedText consoleText(message, OrEmpty(entry.stacktrace));
        char prefix[32] = "";
        if (entry.errorNumber != 0)
            snprintf(prefix, sizeof(prefix), "Error: %i ", entry.errorNumber);
        const bool multiline = strchr(consoleText.Text(), '\n') != nullptr;
        // One line gives "x (Filename: F.cpp Line: 7)", or "x (Error: 5 Filename: F.cpp Line: 7)"
        // with error number 5. With a line feed in the text, the location moves to a line of its
        // own and an empty line follows.
        ConsoleLevelPrintf(level, "%s %s(%sFilename: %s Line: %i)%s", consoleText.Text(),
                           multiline ? "\n" : "", prefix, file, entry.line, multiline ? "\n\n" : "\n");
    }

    // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
    // handler.
    if (LogHandler handler = GetLogHandler())
    {
        // A joined text is freed at the end of this block; a handler that keeps the text must copy
        // it.
        JoinedText handlerText(message, stripped);
        handler(handlerText.Text(), entry.errorNumber, file, entry.line, entry.mode, entry.instanceID,
                entry.identifier, entry.extra);
    }
}
} // namespace

// kLogModeOutOfMemory (0x8011) is an error through its 0x11 bits; 0x8000 is in no mask.
// kLogModeDontExtractStacktrace is in none either, so adding it leaves the type unchanged.
LogType LogTypeFromMode(int mode)
{
    if (mode & kExceptionBits)
        return kLogTypeException;
    if (mode & kErrorBits)
        return kLogTypeError;
    if (mode & kAssertBits)
        return kLogTypeAssert;
    if (mode & kWarningBits)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// The entry only borrows the caller's texts, which is enough because dispatch finishes before this
// returns.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                int identifier, int extra)
{
    LogEntry entry;
    entry.message = OrEmpty(message);
    entry.errorNumber = errorNumber;
    entry.file = OrEmpty(file);
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.identifier = identifier;
    entry.extra = extra;
    LogEntryWithStackTrace(entry);
}

void LogEntryWithStackTrace(const LogEntry& source)
{
    // Taken before the stack-trace callback runs, so a message logged from that callback is
    // dropped as well.
    InsideLogScope scope;
    if (!scope.Entered())
        return;
    // Logging never fails towards its caller, whatever a callback throws.
    try
    {
        // Works on a copy because the traces, file and line may be replaced below, while the
        // caller's entry is const.
        LogEntry entry = source;
        // These own the texts that the entry points to, so they must live until Dispatch returns.
        std::string stripped, stacktrace, file;
        const StackTraceLogType setting = GetStackTraceLogType(LogTypeFromMode(entry.mode));
        // Overwrites any traces that the source entry brought along. With the ScriptOnly setting
        // and no callback installed, they are kept instead.
        if ((entry.mode & kNoStacktraceBit) != 0 || setting == kStackTraceLogNone)
        {
            entry.strippedStacktrace = "";
            entry.stacktrace = "";
        }
        else if (setting == kStackTraceLogFull)
        {
            entry.strippedStacktrace = kStacktraceNotSupported;
            entry.stacktrace = kStacktraceNotSupported;
        }
        else if (ScriptStackTraceCallback callback = GetScriptStackTraceCallback())
        {
            file = OrEmpty(entry.file);
            int line = entry.line;
            callback(OrEmpty(entry.message), stripped, stacktrace, entry.errorNumber, file, line, entry.mode,
                     entry.instanceID);
            // Pointers are taken only after the callback, since changing a string can move its
            // characters.
            entry.strippedStacktrace = stripped.c_str();
            entry.stacktrace = stacktrace.c_str();
            entry.file = file.c_str();
            entry.line = line;
        }
        // Calls Dispatch directly: DispatchLogMessage would find the flag already set and drop the
        // message.
        Dispatch(entry);
    }
    catch (...)
    {
    }
}

void DispatchLogMessage(const LogEntry& entry)
{
    InsideLogScope scope;
    if (!scope.Entered())
        return;
    try
    {
        Dispatch(entry);
    }
    catch (...)
    {
    }
}

void SetStackTraceLogType(int logType, StackTraceLogType setting)
{
    // Rejecting unknown settings here keeps the stored integers valid for the cast in
    // GetStackTraceLogType.
    if (logType < 0 || logType >= kStackTraceLogTypeCount || setting < kStackTraceLogNone ||
        setting > kStackTraceLogFull)
        return;
    s_StackTraceSettings[logType].store(setting, std::memory_order_relaxed);
}

void SetAllStackTraceLogTypes(StackTraceLogType setting)
{
    for (int logType = 0; logType < kStackTraceLogTypeCount; ++logType)
        SetStackTraceLogType(logType, setting);
}

StackTraceLogType GetStackTraceLogType(int logType)
{
    if (logType < 0 || logType >= kStackTraceLogTypeCount)
        return kStackTraceLogNone;
    return StackTraceLogType(s_StackTraceSettings[logType].load(std::memory_order_relaxed));
}

void SetScriptStackTraceCallback(ScriptStackTraceCallback callback)
{
    // Release pairs with the acquire load in the getter: a thread that sees the new callback also
    // sees what was written before it was installed. The log handler works the same way.
    s_ScriptStackTraceCallback.store(callback, std::memory_order_release);
}

ScriptStackTraceCallback GetScriptStackTraceCallback()
{
    return s_ScriptStackTraceCallback.load(std::memory_order_acquire);
}

void SetLogHandler(LogHandler handler)
{
    s_LogHandler.store(handler, std::memory_order_release);
}

LogHandler GetLogHandler()
{
    return s_LogHandler.load(std::memory_order_acquire);
}
