// VexelEngine.Debug, Logger and DebugLogHandler over the engine log: what reaches the log, with
// which mode and context, and what the logger's filter and switch hold back.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/VexelEngine/Tests/EngineApiRuntime.h"
#include "Runtime/Cil/Bindings/DebugBindings.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"

namespace
{
using qorv::test::ClassName;

// Expected entry modes. The four share the bit 0x4000 and differ in one other bit, so a log entry
// is 0x4400, an error 0x4100, a warning 0x4200 and an exception 0x24000.
constexpr int kScriptLog = 1024 | 0x4000;
constexpr int kScriptError = 256 | 0x4000;
constexpr int kScriptWarning = 512 | 0x4000;
constexpr int kScriptException = 0x20000 | 0x4000;

// The entry's own text: the handler's text is the message, then the stripped stack trace after a
// line feed.
std::string FirstLine(const CapturedLog& entry)
{
    // Without a line feed find gives npos, and substr then returns the whole message, so an entry
    // without a trace works as well.
    return entry.message.substr(0, entry.message.find('\n'));
}

class DebugTest : public EngineApiTest
{
protected:
    void SetUp() override
    {
        EngineApiTest::SetUp();
        m_Debug = EngineClass("Debug");
        m_Logger = EngineClass("Logger");
    }
    void TearDown() override
    {
        // The game object made by Context goes before the base teardown. Tests that never called
        // Context leave m_Owner null and skip this.
        if (m_Owner != nullptr)
            DestroyObjectImmediate(m_Owner);
        EngineApiTest::TearDown();
    }

    // Runs a static member of Debug with these arguments; the exception it raised, or null.
    QorvException* Debug(const char* name, std::vector<void*> arguments)
    {
        QorvException* raised = nullptr;
        // The overload is chosen by name and argument count alone, so a null argument still
        // counts. Reference arguments are passed as the object pointer itself, values as a pointer
        // to the value.
        Invoke(Method(m_Debug, name, int32_t(arguments.size())), nullptr, arguments.data(), &raised);
        return raised;
    }
    // The default logger.
    QorvObject* DefaultLogger() { return InvokeOk(Method(m_Debug, "get_logger", 0), nullptr, nullptr); }
    // The same call on a logger instance; the exception is handed back so that a test can expect
    // it.
    QorvException* Logger(QorvObject* logger, const char* name, std::vector<void*> arguments)
    {
        QorvException* raised = nullptr;
        Invoke(Method(m_Logger, name, int32_t(arguments.size())), logger, arguments.data(), &raised);
        return raised;
    }
    // Passing the address of the parameter is enough, since the invocation ends before this
    // function returns. An exception raised here is not reported.
    void SetFilter(QorvObject* logger, int32_t filter) { Logger(logger, "set_filterLogType", {&filter}); }
    void SetEnabled(QorvObject* logger, bool enabled) { Logger(logger, "set_logEnabled", {&enabled}); }

    static QorvArray* Arguments(std::vector<QorvObject*> values)
    {
        // Builds the object[] that the format members take as one argument. An empty list gives an
        // array of length 0, not null.
        QorvArray* array =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.objectClass, int32_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            qorv::vm::Array::Element<QorvObject*>(array, i) = values[i];
        return array;
    }
    static QorvObject* Boxed(int32_t value)
    {
        // Boxing copies the value, so the address of the parameter is not kept.
        return qorv::vm::Object::Box(qorv_defaults.int32Class, &value);
    }

    // A managed wrapper of a new game object.
    QorvObject* Context()
    {
        // Kept in m_Owner for its instance ID and for TearDown. Call this once per test at most,
        // as only the last game object is remembered.
        m_Owner = CreateGameObject("Logged", "Transform", nullptr);
        QorvObject* wrapper = qorv::vm::Object::New(EngineClass("GameObject"));
        // Ties the bare wrapper to its native object; from this pointer the log gets the context's
        // instance ID.
        ScriptingWrapper::SetCachedPointer(wrapper, m_Owner);
        return wrapper;
    }

    QorvClass* m_Debug = nullptr;
    QorvClass* m_Logger = nullptr;
    GameObject* m_Owner = nullptr;
};

TEST_F(DebugTest, LogWritesTheMessagesTextAsAScriptLogEntry)
{
    // Serves only as a message that is neither a string nor a number: its text is its full class
    // name.
    QorvObject* handler = qorv::vm::Object::New(EngineClass("DebugLogHandler"));
    const struct
    {
        QorvObject* message;
        const char* text;
    } cases[] = {
        {&Text("FrameLogger: frame 7")->object, "FrameLogger: frame 7"},
        {&Text("{0} coins {")->object, "{0} coins {"}, // not a format
        {nullptr, "Null"},
        {handler, "VexelEngine.DebugLogHandler"},
        {Boxed(42), "42"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each case, so the count of one below covers just this call.
        LogCapture log;
        // Text and boxed values alike are passed as plain objects; a null message is logged as
        // "Null".
        EXPECT_EQ(Debug("Log", {c.message}), nullptr) << c.text;
        ASSERT_EQ(log.Messages().size(), 1u) << c.text;
        const CapturedLog& entry = log.Messages()[0];
        EXPECT_EQ(FirstLine(entry), c.text);
        EXPECT_EQ(entry.mode, kScriptLog);
        EXPECT_EQ(entry.type, kLogTypeLog);
        EXPECT_EQ(entry.file, kScriptLogFile);
        EXPECT_EQ(entry.line, kScriptLogLine);
        // Log without a context argument leaves the entry with instance ID 0.
        EXPECT_EQ(entry.instanceID, 0);
        // The logging path's own frames are not the script's: the shown trace leaves them out.
        EXPECT_EQ(entry.message.find("VexelEngine.Logger"), std::string::npos) << entry.message;
        // The colon matters: one of the messages is this very class name, and only a stack frame
        // has the colon and a method after it.
        EXPECT_EQ(entry.message.find("VexelEngine.DebugLogHandler:"), std::string::npos) << entry.message;
    }
}

TEST_F(DebugTest, EachMemberLogsWithItsTypeAndContext)
{
    QorvObject* context = Context();
    const int owner = m_Owner->GetInstanceID();
    QorvString* format = Text("{0}+{1}");
    // The two boxed numbers travel as a single array argument, so LogFormat is looked up with two
    // parameters, or three with a context.
    QorvArray* numbers = Arguments({Boxed(1), Boxed(2)});
    QorvObject* message = &Text("lane blocked")->object;
    // The context comes last in the plain forms but first in the format forms. Entries with a
    // context must carry the owner's instance ID, the others 0.
    const struct
    {
        const char* member;
        std::vector<void*> arguments;
        const char* text;
        int mode;
        int instanceID;
    } cases[] = {
        {"Log", {message, context}, "lane blocked", kScriptLog, owner},
        {"LogFormat", {format, numbers}, "1+2", kScriptLog, 0},
        {"LogFormat", {context, format, numbers}, "1+2", kScriptLog, owner},
        {"LogError", {message}, "lane blocked", kScriptError, 0},
        {"LogError", {message, context}, "lane blocked", kScriptError, owner},
        {"LogErrorFormat", {format, numbers}, "1+2", kScriptError, 0},
        {"LogErrorFormat", {context, format, numbers}, "1+2", kScriptError, owner},
        {"LogWarning", {message}, "lane blocked", kScriptWarning, 0},
        {"LogWarning", {message, context}, "lane blocked", kScriptWarning, owner},
        {"LogWarningFormat", {format, numbers}, "1+2", kScriptWarning, 0},
        {"LogWarningFormat", {context, format, numbers}, "1+2", kScriptWarning, owner},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Debug(c.member, c.arguments), nullptr) << c.member;
        ASSERT_EQ(log.Messages().size(), 1u) << c.member;
        EXPECT_EQ(FirstLine(log.Messages()[0]), c.text) << c.member;
        EXPECT_EQ(log.Messages()[0].mode, c.mode) << c.member;
        EXPECT_EQ(log.Messages()[0].instanceID, c.instanceID) << c.member;
    }

    // A format that does not fit its arguments raises in the handler; nothing is logged.
    LogCapture log;
    // Index 3 is out of range for an array of two, so formatting fails before there is a text to
    // log.
    QorvException* raised = Debug("LogFormat", {Text("{3}"), numbers});
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.FormatException");
    // This capture was opened after the loop, so an empty list speaks for the failing call alone.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DebugTest, ExceptionsAreLoggedWithTheirContext)
{
    QorvObject* context = Context();
    QorvException* exception = qorv::vm::Exception::GetInvalidOperationException("boom");
    // Runs both overloads with the same exception object; they may differ only in the instance ID
    // of the entry.
    for (bool withContext : {false, true})
    {
        LogCapture log;
        EXPECT_EQ(withContext ? Debug("LogException", {exception, context})
                              : Debug("LogException", {exception}),
                  nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        // The entry starts with the class name without its namespace, then the exception's
        // message.
        EXPECT_EQ(FirstLine(log.Messages()[0]), "InvalidOperationException: boom");
        EXPECT_EQ(log.Messages()[0].mode, Scripting::kLogModeScriptException);
        EXPECT_EQ(log.Messages()[0].instanceID, withContext ? m_Owner->GetInstanceID() : 0);
    }
}

TEST_F(DebugTest, TheLoggerPassesOnlyWhatItsFilterAndSwitchAllow)
{
    QorvObject* logger = DefaultLogger();
    ASSERT_NE(logger, nullptr);
    // The default logger must be a plain Logger, since the helpers below look its methods up on
    // that class.
    EXPECT_EQ(logger->klass, m_Logger);

    // Filter 2 (warning): less severe types are dropped, exceptions always pass.
    SetFilter(logger, 2);
    // Severity runs against the numbers: with the filter at 2, type 3 is dropped while 2, 1 and 0
    // pass. Type 4, the exception, passes although 4 is greater than 2. The mode of a dropped type
    // is not looked at.
    const struct
    {
        int32_t type;
        bool passes;
        int mode;
    } filtered[] = {{3, false, 0},
                    {2, true, kScriptWarning},
                    {1, true, 0x200000 | 0x4000},
                    {0, true, kScriptError},
                    {4, true, kScriptException}};
    for (const auto& c : filtered)
    {
        LogCapture log;
        // A copy that is not const, because the argument list holds void pointers and the table
        // entry is const.
        int32_t type = c.type;
        EXPECT_EQ(Logger(logger, "Log", {&type, Text("filtered")}), nullptr);
        ASSERT_EQ(log.Messages().size(), c.passes ? 1u : 0u) << "type " << c.type;
        if (c.passes)
        {
            EXPECT_EQ(log.Messages()[0].mode, c.mode) << "type " << c.type;
        }
    }
    {
        // The forms with a context reach the logger as a log handler and are filtered the same way.
        LogCapture log;
        // LogFormat logs with type 3 and is held back by the filter of 2, and LogWarningFormat
        // with type 2 gets through, so exactly one entry is left.
        EXPECT_EQ(Debug("LogFormat", {Context(), Text("hidden"), Arguments({})}), nullptr);
        // The null context is still passed, so the form with three parameters is the one that
        // runs.
        EXPECT_EQ(Debug("LogWarningFormat", {nullptr, Text("shown"), Arguments({})}), nullptr);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(FirstLine(log.Messages()[0]), "shown");
    }

    // Switched off, nothing goes through, exceptions included.
    SetFilter(logger, 3);
    // The filter was opened to 3 first, so from here on only the switch can hold a message back.
    SetEnabled(logger, false);
    {
        LogCapture log;
        EXPECT_EQ(Debug("Log", {Text("quiet")}), nullptr);
        // With the switch on, exceptions pass whatever the filter says; this shows that the switch
        // comes before that exemption.
        EXPECT_EQ(Debug("LogException", {qorv::vm::Exception::GetInvalidOperationException("quiet")}),
                  nullptr);
        EXPECT_TRUE(log.Messages().empty());
    }
    // Needed before the last check, which expects an entry again.
    SetEnabled(logger, true);

    // Log(3, null) forwards the fixed text for null.
    LogCapture log;
    int32_t type = 3;
    // Calls the logger directly, so the text for null is shown to come from the logger and not
    // from Debug.
    EXPECT_EQ(Logger(logger, "Log", {&type, nullptr}), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(FirstLine(log.Messages()[0]), "Null");
}

TEST_F(DebugTest, ALoggerWithoutHandlerFailsOnlyOnMessagesItLetsThrough)
{
    QorvObject* logger = qorv::vm::Object::New(m_Logger);
    // One null argument, the handler. The temporary vector lives until the end of the full
    // expression, so its data stays valid throughout the call.
    InvokeOk(Method(m_Logger, ".ctor", 1), logger, std::vector<void*>{nullptr}.data());
    int32_t log = 3;
    // At filter 0 a message of type 3 is dropped before the handler is needed, so the missing
    // handler goes unnoticed.
    SetFilter(logger, 0);
    EXPECT_EQ(Logger(logger, "Log", {&log, Text("dropped")}), nullptr);
    SetFilter(logger, 3);
    // The same message now passes the filter, and the call on the null handler raises.
    QorvException* raised = Logger(logger, "Log", {&log, Text("passed")});
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.NullReferenceException");
}

TEST_F(DebugTest, LogModesFollowTheLogType)
{
    // Types outside 0 to 4 get the same mode as type 1: 0x200000 | 0x4000 is 0x204000.
    const struct
    {
        int32_t type;
        int mode;
    } cases[] = {{0, kScriptError},     {1, 0x200000 | 0x4000}, {2, kScriptWarning}, {3, kScriptLog},
                 {4, kScriptException}, {5, 0x204000},          {-1, 0x204000}};
    for (const auto& c : cases)
        EXPECT_EQ(ScriptLogMode(c.type), c.mode) << c.type;
}

// Engine objects belong to the main thread: an entry made on another thread names no context.
TEST_F(DebugTest, AnEntryFromAWorkerThreadHasNoContext)
{
    // The wrapper and its game object are made on the main thread; the worker is only handed the
    // pointers.
    QorvObject* context = Context();
    QorvString* text = Text("from a worker");
    LogCapture log;
    // Joined at once, so the worker's entry is the first in the log and the capture is never
    // written by two threads together.
    std::thread([&] { VexelEngine_DebugLogHandler_Internal_Log(3, text, context); }).join();
    // The same arguments from the main thread do name the context, so the thread alone makes the
    // difference.
    VexelEngine_DebugLogHandler_Internal_Log(3, text, context);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].instanceID, 0);
    EXPECT_EQ(log.Messages()[1].instanceID, m_Owner->GetInstanceID());
    EXPECT_EQ(FirstLine(log.Messages()[0]), "from a worker");
}

// What the debug lines hand the engine: the shorter forms fill in duration 0 and depth test on,
// and a direction line ends at start + direction. A recording body stands in for the native one.
struct DrawnLine
{
    // Holds copies of the values, so the entries can be checked after the calls have returned.
    Vector3f start, end;
    ColorRGBAf color;
    float duration;
    bool depthTest;
};
// At namespace scope because the recorder is registered as a plain function pointer and cannot
// carry state of its own. The test clears it before use.
std::vector<DrawnLine> s_Drawn;
// Registered as an untyped address, so nothing checks this signature at compile time; it has to
// match what the managed side calls.
void RecordLine(const Vector3f* start, const Vector3f* end, const ColorRGBAf* color, float duration,
                bool depthTest)
{
    s_Drawn.push_back({*start, *end, *color, duration, depthTest});
}

TEST_F(DebugTest, DebugLinesReachTheEngineWithTheirDefaults)
{
    // Replaces the native body under its full managed name. The last statement of the test
    // registers the real one again.
    Scripting::RegisterInternalCall("VexelEngine.Debug::INTERNAL_CALL_DrawLine",
                                    reinterpret_cast<const void*>(&RecordLine));
    s_Drawn.clear();
    Vector3f start(1.0f, 2.0f, 3.0f);
    Vector3f end(4.0f, 5.0f, 6.0f);
    ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    float duration = 2.5f;
    bool depthTest = false;
    // Three, four and five arguments pick the three forms of DrawLine, each leaving one default
    // fewer to be filled in.
    EXPECT_EQ(Debug("DrawLine", {&start, &end, &red}), nullptr);
    EXPECT_EQ(Debug("DrawLine", {&start, &end, &red, &duration}), nullptr);
    EXPECT_EQ(Debug("DrawLine", {&start, &end, &red, &duration, &depthTest}), nullptr);
    // Here the second vector is a direction and not an end point, so the recorded end is (1+4,
    // 2+5, 3+6) = (5, 7, 9).
    EXPECT_EQ(Debug("DrawDirectionLine", {&start, &end, &red, &duration}), nullptr);
    ASSERT_EQ(s_Drawn.size(), 4u);
    EXPECT_EQ(s_Drawn[0].duration, 0.0f);
    EXPECT_TRUE(s_Drawn[0].depthTest);
    EXPECT_EQ(s_Drawn[0].end.z, 6.0f);
    EXPECT_EQ(s_Drawn[0].color.r, 1.0f);
    EXPECT_EQ(s_Drawn[1].duration, 2.5f);
    EXPECT_TRUE(s_Drawn[1].depthTest);
    // The only call that passes a depth test, and it passes false so that it differs from the
    // default.
    EXPECT_FALSE(s_Drawn[2].depthTest);
    EXPECT_EQ(s_Drawn[3].end.x, 5.0f);
    EXPECT_EQ(s_Drawn[3].end.y, 7.0f);
    EXPECT_EQ(s_Drawn[3].end.z, 9.0f);
    // The direction form was called without a depth test, so it must fill in the default as well.
    EXPECT_TRUE(s_Drawn[3].depthTest);
    Scripting::RegisterInternalCall("VexelEngine.Debug::INTERNAL_CALL_DrawLine",
                                    reinterpret_cast<const void*>(&VexelEngine_Debug_INTERNAL_CALL_DrawLine));
}

TEST_F(DebugTest, TheDebugBuildFlagIsTheBuildSettingsOne)
{
    // The first check depends on there being no build settings, so the test stops here if some are
    // present.
    ASSERT_EQ(GetBuildSettingsPtr(), nullptr);
    EXPECT_TRUE(VexelEngine_Debug_get_isDebugBuild()) << "without build settings";
    Object* settings =
        Object::Produce(BuildSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    // Set to false because true is also the answer without build settings and would prove nothing.
    static_cast<BuildSettings*>(settings)->isDebugBuild = false;
    // Goes through the managed property this time; the bool comes back boxed and has to be
    // unboxed.
    QorvObject* flag = InvokeOk(Method(m_Debug, "get_isDebugBuild", 0), nullptr, nullptr);
    EXPECT_FALSE(*static_cast<bool*>(qorv::vm::Object::Unbox(flag)));
    // The manager slot is cleared before the object is destroyed, so it never points to a dead
    // object, and the context is again as the test found it.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    DestroyObjectImmediate(settings);
}

} // namespace
