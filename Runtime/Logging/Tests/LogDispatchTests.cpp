/*
 * Checks how one log call becomes console text, a console level and a call to the handler and
 * engine callbacks. Tests send a message through LogMessage or DispatchLogMessage, then read what
 * the fixture's console recorder and, where needed, a LogCapture collected. The callbacks are
 * plain functions with no context argument, so they report through globals that a test clears
 * before use. Tests that change stack-trace settings or install a script callback do not undo it
 * themselves; that is left to the state guard in the fixture. Several tests log from inside a
 * callback or hook to show that nested messages are dropped.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Logging/Tests/ConsoleRecorder.h"
#include "TestSupport/LogCapture.h"

namespace
{
class LogDispatchTest : public ::testing::Test
{
protected:
    // Declared before the recorder, so it is constructed first and destroyed last: the log state
    // is restored only after the recorder is gone.
    LogStateGuard m_State;
    ConsoleRecorder m_Console;
};

struct ConsoleCase
{
    const char* name;
    const char* message;
    int errorNumber;
    const char* file;
    int line;
    int mode;
    LogType type;
    // The expected console level does not follow from the type alone: mode 4 gives a log at level
    // 3, mode 0x10000000 gives a log at level 0, and mode 0x104 gives an error at level 3.
    int level;
    // The complete expected text. A message holding a line feed gets the parenthesis on its own
    // line and an extra empty line after it; a message of one line keeps everything on that line.
    const char* console;
};

// Default settings: None for log, ScriptOnly for every other type; no script stack-trace
// callback, so no stack trace is attached.
const ConsoleCase kConsoleCases[] = {
    {"ErrorUsesLongFormWithoutTrace", "x", 0, "", 7, 17, kLogTypeError, 0, "x (Filename:  Line: 7)\n"},
    {"LogUsesMessageAlone", "x", 0, "File.cpp", 7, 4, kLogTypeLog, 3, "x\n"},
    {"LogEndingItsLineGetsNoEmptyLine", "Renderer: R\n", 0, "File.cpp", 7, 4, kLogTypeLog, 3, "Renderer: R\n"},
    {"ErrorNumberPrefix", "x", 5, "File.cpp", 3, 17, kLogTypeError, 0,
     "x (Error: 5 Filename: File.cpp Line: 3)\n"},
    {"LineFeedWrapsParenthesis", "a\nb", 0, "F.cpp", 1, 17, kLogTypeError, 0,
     "a\nb \n(Filename: F.cpp Line: 1)\n\n"},
    {"Warning", "w", 0, "W.cpp", 2, 512, kLogTypeWarning, 2, "w (Filename: W.cpp Line: 2)\n"},
    {"Exception", "e", 0, "E.cpp", 9, 0x20000, kLogTypeException, 0, "e (Filename: E.cpp Line: 9)\n"},
    {"ExceptionBitWinsOverError", "e", 0, "E.cpp", 9, 0x20011, kLogTypeException, 0,
     "e (Filename: E.cpp Line: 9)\n"},
    {"Assert", "a", 0, "A.cpp", 4, 2, kLogTypeAssert, 1, "a (Filename: A.cpp Line: 4)\n"},
    {"OutOfMemoryIsAnError", "m", 0, "M.cpp", 5, 0x8011, kLogTypeError, 0, "m (Filename: M.cpp Line: 5)\n"},
    {"LogLevelBitOnAnError", "x", 0, "X.cpp", 6, 0x104, kLogTypeError, 3, "x (Filename: X.cpp Line: 6)\n"},
    {"UnknownBitsAreALog", "x", 0, "X.cpp", 6, 0x10000000, kLogTypeLog, 0, "x\n"},
};

class LogConsoleFormTest : public ::testing::TestWithParam<ConsoleCase>
{
protected:
    LogStateGuard m_State;
    ConsoleRecorder m_Console;
};

// Runs once per row of the table and checks both outputs of the same call, the console line and
// the captured entry.
TEST_P(LogConsoleFormTest, WritesOneConsoleLineAndReportsTheType)
{
    const ConsoleCase& c = GetParam();
    LogCapture capture;
    LogMessage(c.message, c.errorNumber, c.file, c.line, c.mode, 42);

    // ASSERT rather than EXPECT, because the next lines index the first element and must not run
    // on an empty list.
    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_EQ(m_Console.lines[0].text, c.console);
    EXPECT_EQ(m_Console.lines[0].level, c.level);

    ASSERT_EQ(capture.Messages().size(), 1u);
    const CapturedLog& entry = capture.Messages()[0];
    // The captured text is the bare message: file, line and error number arrive as separate fields
    // and the parenthesis belongs to the console only.
    EXPECT_EQ(entry.message, c.message);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.mode, c.mode);
    EXPECT_EQ(entry.errorNumber, c.errorNumber);
    EXPECT_EQ(entry.file, c.file);
    EXPECT_EQ(entry.line, c.line);
    EXPECT_EQ(entry.instanceID, 42);
}

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LogConsoleFormTest, ::testing::ValuesIn(kConsoleCases),
                         [](const ::testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

TEST_F(LogDispatchTest, ShortAndLongFormsUseTheirFormats)
{
    LogMessage("x", 0, "F.cpp", 1, kLogModeLog);
    LogMessage("x", 0, "F.cpp", 1, kLogModeErrorAndScript);
    ASSERT_EQ(m_Console.formats.size(), 2u);
    EXPECT_EQ(m_Console.formats[0], "%s\n");
    // For "x" the second and last slots are empty text and "\n", giving "x (Filename: F.cpp Line:
    // 1)\n". For a text with a line feed they are "\n" and "\n\n", which moves the parenthesis to
    // its own line. The third slot takes "Error: 5 " or nothing.
    EXPECT_EQ(m_Console.formats[1], "%s %s(%sFilename: %s Line: %i)%s");
}

TEST_F(LogDispatchTest, FullSettingAttachesTheUnsupportedText)
{
    SetStackTraceLogType(kLogTypeError, kStackTraceLogFull);
    LogCapture capture;
    LogMessage("x", 0, "F.cpp", 3, kLogModeErrorAndScript);

    ASSERT_EQ(m_Console.lines.size(), 1u);
    // The message "x" has no line feed of its own; joining the trace to it adds one, and that is
    // enough to select the wrapped form.
    EXPECT_EQ(m_Console.lines[0].text,
              "x\nStacktrace is not supported on this platform. \n(Filename: F.cpp Line: 3)\n\n");
    // The handler text carries the stripped stack trace.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "x\nStacktrace is not supported on this platform.");
}

TEST_F(LogDispatchTest, NoStacktraceBitSuppressesTheTrace)
{
    SetStackTraceLogType(kLogTypeError, kStackTraceLogFull);
    // The setting asks for a full trace, so the one-line result can only come from the extra mode
    // bit.
    LogMessage("x", 0, "F.cpp", 3, kLogModeErrorAndScript | kLogModeDontExtractStacktrace);
    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_EQ(m_Console.lines[0].text, "x (Filename: F.cpp Line: 3)\n");
}

TEST_F(LogDispatchTest, SettingNoneGivesTheShortFormUnlessModeForcesTheLongOne)
{
    SetStackTraceLogType(kLogTypeError, kStackTraceLogNone);
    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogNone);
    // With the setting at None an error loses its file and line. Mode 0x100 brings them back, and
    // a warning keeps them without any extra bit.
    LogMessage("plain", 0, "F.cpp", 3, kLogModeError);
    LogMessage("forced", 0, "F.cpp", 4, 0x100);
    LogMessage("warned", 0, "F.cpp", 5, kLogModeWarning);
    ASSERT_EQ(m_Console.lines.size(), 3u);
    EXPECT_EQ(m_Console.lines[0].text, "plain\n");
    EXPECT_EQ(m_Console.lines[1].text, "forced (Filename: F.cpp Line: 4)\n");
    EXPECT_EQ(m_Console.lines[2].text, "warned (Filename: F.cpp Line: 5)\n");
}

TEST_F(LogDispatchTest, StackTraceSettingsHaveTheirDefaultsAndRefuseBadInput)
{
    // Defaults as the engine starts (the guard restores whatever a test changed).
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeAssert), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeWarning), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeException), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(5), kStackTraceLogScriptOnly);

    // Full differs from each default checked above, so the loop proves that the call reached every
    // slot.
    SetAllStackTraceLogTypes(kStackTraceLogFull);
    for (int i = 0; i < kStackTraceLogTypeCount; ++i)
        EXPECT_EQ(GetStackTraceLogType(i), kStackTraceLogFull);

    // Two types out of range and one unknown setting. The error slot still reads Full afterwards,
    // so the value 7 was neither stored nor turned into a default.
    SetStackTraceLogType(6, kStackTraceLogNone);
    SetStackTraceLogType(-1, kStackTraceLogNone);
    SetStackTraceLogType(kLogTypeError, StackTraceLogType(7));
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(6), kStackTraceLogNone);
}

// The script stack-trace callback: fills both traces and moves the call site.
struct ScriptTraceCall
{
    std::string message;
    int errorNumber = 0;
    int mode = 0;
    int instanceID = 0;
    // Lets a test prove that the callback ran exactly once, or was not asked again, which the last
    // recorded arguments alone could not show.
    int calls = 0;
};
// Reset with = {} at the start of each test that reads it, since the count would otherwise carry
// over from an earlier test.
ScriptTraceCall g_ScriptTraceCall;

void FakeScriptStackTrace(const char* message, std::string& stripped, std::string& full, int errorNumber,
                          std::string& file, int& line, int mode, int instanceID)
{
    g_ScriptTraceCall.message = message;
    g_ScriptTraceCall.errorNumber = errorNumber;
    g_ScriptTraceCall.mode = mode;
    g_ScriptTraceCall.instanceID = instanceID;
    ++g_ScriptTraceCall.calls;
    // The two traces differ so that a test can tell them apart: the full one shows up in the
    // console text, the stripped one in the handler text.
    stripped = "Game.Run ()";
    full = "Game.Run () [0x0001]";
    file = "Assets/Game.cs";
    line = 12;
}

TEST_F(LogDispatchTest, ScriptOnlyAsksTheScriptCallbackForTraceAndCallSite)
{
    g_ScriptTraceCall = {};
    SetScriptStackTraceCallback(&FakeScriptStackTrace);
    LogCapture capture;
    // No setting is changed first: ScriptOnly is the default for errors, so installing the
    // callback is enough to have it asked.
    LogMessage("boom", 3, "Native.cpp", 80, kLogModeErrorAndScript, 9);

    EXPECT_EQ(g_ScriptTraceCall.calls, 1);
    EXPECT_EQ(g_ScriptTraceCall.message, "boom");
    EXPECT_EQ(g_ScriptTraceCall.errorNumber, 3);
    EXPECT_EQ(g_ScriptTraceCall.mode, kLogModeErrorAndScript);
    EXPECT_EQ(g_ScriptTraceCall.instanceID, 9);

    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_EQ(m_Console.lines[0].text,
              "boom\nGame.Run () [0x0001] \n(Error: 3 Filename: Assets/Game.cs Line: 12)\n\n");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "boom\nGame.Run ()");
    EXPECT_EQ(capture.Messages()[0].file, "Assets/Game.cs");
    EXPECT_EQ(capture.Messages()[0].line, 12);

    // A type whose setting is None never asks.
    LogMessage("quiet", 0, "Native.cpp", 81, kLogModeLog);
    EXPECT_EQ(g_ScriptTraceCall.calls, 1);
}

// A stack-trace callback that logs would otherwise recurse into itself without end.
void LoggingScriptStackTrace(const char*, std::string&, std::string&, int, std::string&, int&, int, int)
{
    // Counted before logging, so a nested entry would raise the count above the 1 that the test
    // expects.
    ++g_ScriptTraceCall.calls;
    LogMessage("from the stack-trace callback", 0, "", 0, kLogModeErrorAndScript);
}

TEST_F(LogDispatchTest, LogFromTheStackTraceCallbackIsDropped)
{
    g_ScriptTraceCall = {};
    SetScriptStackTraceCallback(&LoggingScriptStackTrace);
    LogCapture capture;
    LogMessage("outer", 0, "", 0, kLogModeErrorAndScript);
    // One call means the nested message was dropped before a trace was requested for it. The
    // callback leaves both traces untouched, so the outer message arrives without trace text.
    EXPECT_EQ(g_ScriptTraceCall.calls, 1);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "outer");
}

// The log-message callbacks of the engine record see every message; one that logs again
// on the same thread has its message dropped.
struct SeenLogMessage
{
    std::string message;
    std::string stripped;
    LogType type;
    bool isMainThread;
};
std::vector<SeenLogMessage> g_SeenByCallback;

void RecordingLogCallback(const char* message, const char* stripped, LogType type, bool isMainThread)
{
    // The texts are copied into strings, so the test can read them after the log call has
    // returned.
    g_SeenByCallback.push_back(SeenLogMessage{message, stripped, type, isMainThread});
}

// Logs on every call without a condition, so only the dropping of nested messages ends the cycle.
void ReenteringLogCallback(const char* message, const char*, LogType, bool)
{
    LogMessage("logged from a log callback", 0, "", 0, kLogModeErrorAndScript);
}

// Ties the registration to a scope. The callback list is shared by the whole process, and a failed
// ASSERT returns early from a test, so the destructor is what keeps a callback from hearing later
// tests.
class RegisteredLogCallback
{
public:
    explicit RegisteredLogCallback(void (*callback)(const char*, const char*, LogType, bool))
        : m_Callback(callback)
    {
        EngineCallbacks::Get().logMessage.Register(m_Callback);
    }
    ~RegisteredLogCallback() { EngineCallbacks::Get().logMessage.Unregister(m_Callback); }

private:
    void (*m_Callback)(const char*, const char*, LogType, bool);
};

TEST_F(LogDispatchTest, EngineLogCallbacksSeeEveryMessage)
{
    // Makes the thread running the test the main one, which the isMainThread check below depends
    // on.
    CurrentThread::SetAsMainThread();
    g_SeenByCallback.clear();
    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogFull);
    RegisteredLogCallback registered(&RecordingLogCallback);
    LogMessage("one", 0, "", 0, kLogModeWarning);
    LogMessage("two", 0, "", 0, kLogModeLog);

    ASSERT_EQ(g_SeenByCallback.size(), 2u);
    EXPECT_EQ(g_SeenByCallback[0].message, "one");
    // Callbacks get the trace as a separate text and the message without it, unlike the captured
    // text, where the two are joined. The second message is a log, whose setting is None, so its
    // trace is empty.
    EXPECT_EQ(g_SeenByCallback[0].stripped, "Stacktrace is not supported on this platform.");
    EXPECT_EQ(g_SeenByCallback[0].type, kLogTypeWarning);
    EXPECT_TRUE(g_SeenByCallback[0].isMainThread);
    EXPECT_EQ(g_SeenByCallback[1].message, "two");
    EXPECT_EQ(g_SeenByCallback[1].stripped, "");
    EXPECT_EQ(g_SeenByCallback[1].type, kLogTypeLog);
}

TEST_F(LogDispatchTest, ReentrantLogOnTheSameThreadIsDropped)
{
    LogCapture capture;
    {
        // The inner scope unregisters the callback before the last message, so that message is a
        // plain one and the capture still sees both.
        RegisteredLogCallback registered(&ReenteringLogCallback);
        LogMessage("outer", 0, "", 0, kLogModeErrorAndScript);
    }
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "outer");
    // The nested message is missing here too, so it was dropped before reaching the console and
    // not just before the handler.
    EXPECT_EQ(m_Console.lines.size(), 1u);

    // The flag is cleared afterwards: the next message goes through.
    LogMessage("next", 0, "", 0, kLogModeErrorAndScript);
    EXPECT_EQ(capture.Messages().size(), 2u);
}

bool LoggingConsoleHook(int, const char*, va_list)
{
    LogMessage("logged from the console hook", 0, "", 0, kLogModeErrorAndScript);
    return false;
}

TEST_F(LogDispatchTest, LogFromTheConsoleHookIsDropped)
{
    LogCapture capture;
    const ConsoleHook previous = GetConsoleHook();
    SetConsoleHook(&LoggingConsoleHook);
    LogMessage("outer", 0, "", 0, kLogModeErrorAndScript);
    // Put back before the checks, so a failing ASSERT cannot leave the logging hook installed.
    SetConsoleHook(previous);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "outer");
}

TEST_F(LogDispatchTest, DispatchTakesTheEntryAsGiven)
{
    LogCapture capture;
    LogEntry entry;
    entry.message = "given";
    // Both traces are supplied by the caller and no callback or setting is involved. "T" ends up
    // in the console text and "S" in the captured text.
    entry.strippedStacktrace = "S";
    entry.stacktrace = "T";
    entry.file = nullptr; // null texts count as empty
    entry.line = 2;
    entry.mode = kLogModeErrorAndScript;
    DispatchLogMessage(entry);

    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_EQ(m_Console.lines[0].text, "given\nT \n(Filename:  Line: 2)\n\n");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "given\nS");
}

struct HandlerCall
{
    std::string text;
    int errorNumber, line, mode, instanceID, identifier, extra;
    // Last here although it is third in the handler's signature; the braces in RecordingHandler
    // list their values in this order.
    std::string file;
};
std::vector<HandlerCall> g_HandlerCalls;

void RecordingHandler(const char* text, int errorNumber, const char* file, int line, int mode, int instanceID,
                      int identifier, int extra)
{
    g_HandlerCalls.push_back(HandlerCall{text, errorNumber, line, mode, instanceID, identifier, extra, file});
}

TEST_F(LogDispatchTest, HandlerReceivesEveryFieldOfTheEntry)
{
    g_HandlerCalls.clear();
    SetLogHandler(&RecordingHandler);
    // Each number differs from the others, so two swapped arguments would fail a check.
    LogMessage("h", 4, "H.cpp", 11, 0x211, 7, 8, 9);
    // Removed before the first check, so an early return cannot leave the recording handler
    // installed for later tests.
    SetLogHandler(nullptr);
    ASSERT_EQ(g_HandlerCalls.size(), 1u);
    const HandlerCall& call = g_HandlerCalls[0];
    EXPECT_EQ(call.text, "h");
    EXPECT_EQ(call.errorNumber, 4);
    EXPECT_EQ(call.file, "H.cpp");
    EXPECT_EQ(call.line, 11);
    EXPECT_EQ(call.mode, 0x211);
    EXPECT_EQ(call.instanceID, 7);
    EXPECT_EQ(call.identifier, 8);
    EXPECT_EQ(call.extra, 9);
}

TEST_F(LogDispatchTest, NullMessageAndFileAreEmpty)
{
    LogMessage(nullptr, 0, nullptr, 1, kLogModeErrorAndScript);
    ASSERT_EQ(m_Console.lines.size(), 1u);
    // The leading space and the two spaces before "Line" are the format's own separators around an
    // empty message and an empty file.
    EXPECT_EQ(m_Console.lines[0].text, " (Filename:  Line: 1)\n");
}
} // namespace
