// VexelEngine.StackTraceUtility: the texts the engine's log shows for managed stack traces and
// exceptions, and the exception log that reports them.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/Tests/EngineApiRuntime.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/StackTraceUtility.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"
#include "mscorlib/StringBuilder.h"

namespace
{
using qorv::test::ClassName;
using qorv::test::Raised;

// Drives the stack-trace utility by calling its native entry points directly, mostly on exceptions
// that are never thrown: the helpers write method pointers into an exception's trace field, so the
// expected frames are known exactly. The tests then compare the texts that come out of
// postprocessing, frame formatting, exception extraction and finally the engine's log. The project
// folder is state shared by all of these, so SetUp resets it and a test that needs one sets it
// first.
class StackTraceUtilityTest : public EngineApiTest
{
protected:
    void SetUp() override
    {
        EngineApiTest::SetUp();
        // The folder outlives a single test. Without this reset a folder set by an earlier test
        // would still be cut from paths here, and the test of the unset folder would depend on the
        // order of the run.
        Scripting::ResetStackTraceProjectFolder();
    }

    static std::string Postprocess(const char* text, bool strip)
    {
        // A null text is handed on as a null managed string, not as an empty one, so callers can
        // check both inputs separately.
        return Utf8(VexelEngine_StackTraceUtility_PostprocessStacktrace(
            text == nullptr ? nullptr : Text(text), strip, nullptr));
    }
    static void SetProjectFolder(const char* folder)
    {
        VexelEngine_StackTraceUtility_SetProjectFolder(Text(folder), nullptr);
    }

    // Finds a method by name and parameter count; the count picks the overload, as with the
    // two-parameter Substring.
    static const QorvMethod* CoreMethod(QorvClass* klass, const char* name, int32_t parameters)
    {
        qorv::vm::Class::Init(klass);
        const QorvMethod* method = qorv::vm::Class::GetMethodFromName(klass, name, parameters);
        // This has to be EXPECT: gtest's ASSERT macros return without a value and don't compile in
        // a function that returns one. A failed lookup therefore marks the test as failed and
        // still returns null.
        EXPECT_NE(method, nullptr) << name;
        return method;
    }
    // The methods as an exception's recorded trace (innermost first).
    static QorvArray* Trace(std::vector<const QorvMethod*> methods)
    {
        // The trace is an array of pointer-sized integers, one for each frame, because its
        // elements are native method pointers and not managed objects.
        QorvArray* trace =
            qorv::vm::Array::NewFromElementClass(qorv_defaults.intPtrClass, int32_t(methods.size()));
        for (size_t i = 0; i < methods.size(); ++i)
            qorv::vm::Array::Element<const QorvMethod*>(trace, i) = methods[i];
        return trace;
    }
    // Gives the exception a recorded trace without raising it, and returns the same object so that
    // the call can be nested in a declaration.
    static QorvException* Thrown(QorvException* exception, std::vector<const QorvMethod*> methods)
    {
        exception->trace = Trace(std::move(methods));
        return exception;
    }
    static QorvClass* StringBuilderClass()
    {
        return qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Text", "StringBuilder");
    }

    struct Extracted
    {
        std::string message;
        std::string stackTrace;
    };
    static Extracted Extract(QorvObject* exception)
    {
        // Both results come back through out parameters. They are copied into std::string before
        // returning, so the caller holds no managed strings afterwards.
        QorvString* message = nullptr;
        QorvString* stackTrace = nullptr;
        VexelEngine_StackTraceUtility_ExtractStringFromExceptionInternal(exception, &message, &stackTrace,
                                                                         nullptr);
        return {Utf8(message), Utf8(stackTrace)};
    }
};

TEST_F(StackTraceUtilityTest, PostprocessingTurnsRawTracesIntoDisplayLines)
{
    // Null and empty input both give an empty text, and neither raises an exception.
    EXPECT_EQ(Postprocess(nullptr, true), "");
    EXPECT_EQ(Postprocess("", true), "");
    EXPECT_EQ(Postprocess("\n  \n\n", false), "") << "only empty lines";

    // The folder ends in a separator, so cutting it from C:\work\runner\Assets\Runner.cs leaves a
    // path that starts at Assets. Backslashes in the rest are shown as forward slashes.
    SetProjectFolder("C:\\work\\runner\\");
    const struct
    {
        const char* raw;
        bool strip;
        // Each expected line ends in a line break even where the raw text has none. Removing the
        // unknown file marker leaves the blank that stood before it, hence the space at the end of
        // the Jump line.
        const char* shown;
    } cases[] = {
        // The frame prefix and surrounding blanks go; the runtime's exception lines stay readable.
        {"  at Game.Runner::Update ()\n", false, "Game.Runner::Update ()\n"},
        // Address, unknown file and the project folder go; the file position becomes a location.
        {"at Game.Runner.Update () [0x0001f] in: C:\\work\\runner\\Assets\\Runner.cs:12", false,
         "Game.Runner.Update () (at Assets/Runner.cs:12)\n"},
        {"Game.Runner:Jump() <unknown file>", false, "Game.Runner:Jump() \n"},
        // Separator lines and the logging machinery's own frames never show.
        {"--- End of inner exception stack trace ---\nVexelEngine.Logger:Log(LogType, Object)\n"
         "VexelEngine.DebugLogHandler:LogFormat(LogType, Object, String, Object[])\nGame.A:B()",
         false, "Game.A:B()\n"},
        // Debug's frames and bracketed native locations only go when stripping.
        {"VexelEngine.Debug:Log(Object)\n[Runtime/Player.cpp line 7]\nGame.A:B()", false,
         "VexelEngine.Debug:Log(Object)\n[Runtime/Player.cpp line 7]\nGame.A:B()\n"},
        {"VexelEngine.Debug:Log(Object)\n[Runtime/Player.cpp line 7]\nGame.A:B()", true, "Game.A:B()\n"},
        // Stripping keeps one system frame before script code, without its location.
        {"System.String:Format(String, Object) (at String.cs:1)\nSystem.String:Concat(Object) (at "
         "String.cs:2)\n"
         "Game.A:B() (at A.cs:3)",
         true, "System.String:Concat(Object)\nGame.A:B() (at A.cs:3)\n"},
        {"System.String:Format(String, Object) (at String.cs:1)\nGame.A:B()", false,
         "System.String:Format(String, Object) (at String.cs:1)\nGame.A:B()\n"},
    };
    // The raw text is printed on failure, since the loop alone would not tell which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(Postprocess(c.raw, c.strip), c.shown) << c.raw;
}

// The project folder starts empty: postprocessing before the engine hands its folder over must not
// fail on removing an empty text (the core library's Replace refuses one).
TEST_F(StackTraceUtilityTest, PostprocessingWorksBeforeTheProjectFolderIsSet)
{
    QorvException* raised = nullptr;
    std::string shown;
    // No folder is set in this test on purpose: it relies on the reset in SetUp.
    raised = Raised([&] { shown = Postprocess("  at Game.Runner::Update ()", true); });
    EXPECT_EQ(raised, nullptr) << (raised != nullptr ? ClassName(&raised->object) : "");
    EXPECT_EQ(shown, "Game.Runner::Update ()\n");

    // An unset folder is accepted when postprocessing, but handing over a null one is refused with
    // an exception.
    raised = Raised([&] { VexelEngine_StackTraceUtility_SetProjectFolder(nullptr, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.NullReferenceException");
}

TEST_F(StackTraceUtilityTest, SystemFramesAreKnownByTheirNamespace)
{
    // SystemLike.A:B() shows that starting with the letters of System is not enough to count as a
    // system frame, and an empty line is not one either.
    const struct
    {
        const char* line;
        bool system;
    } cases[] = {{"System.String:Trim()", true},   {"System.Text.StringBuilder:Append(String)", true},
                 {"Microsoft.Win32:Open()", true}, {"Game.Runner:Update()", false},
                 {"SystemLike.A:B()", false},      {"", false}};
    // The function takes a plain object rather than a string, so the string is passed through its
    // object header.
    for (const auto& c : cases)
        EXPECT_EQ(VexelEngine_StackTraceUtility_IsSystemStacktraceType(&Text(c.line)->object, nullptr),
                  c.system)
            << c.line;
    // Any object can be passed, so a wrong type shows up at run time: a StringBuilder fails the
    // cast to string.
    QorvException* raised = Raised(
        [&]
        {
            VexelEngine_StackTraceUtility_IsSystemStacktraceType(qorv::vm::Object::New(StringBuilderClass()),
                                                                 nullptr);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(&raised->object), "System.InvalidCastException");
}

TEST_F(StackTraceUtilityTest, FramesAreFormattedWithParametersAndLocations)
{
    SetProjectFolder("/work/runner/");
    // The three frames cover a method with two parameters, a constructor, and a method of the
    // utility itself, innermost first.
    QorvException* exception = Thrown(qorv::vm::Exception::GetInvalidOperationException("x"),
                                      {CoreMethod(qorv_defaults.stringClass, "Substring", 2),
                                       CoreMethod(StringBuilderClass(), ".ctor", 1),
                                       CoreMethod(EngineClass("StackTraceUtility"), "ExtractStackTrace", 0)});
    QorvClass* traceClass =
        qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Diagnostics", "StackTrace");
    // New only allocates the object. The constructor call that follows is what fills in the frames
    // from the exception's trace.
    auto* trace = reinterpret_cast<System_Diagnostics_StackTrace_t*>(qorv::vm::Object::New(traceClass));
    System_Diagnostics_StackTrace_ctor_System_Exception_Boolean(
        trace, reinterpret_cast<System_Exception_t*>(exception), true, nullptr);
    // Files for two frames: one of script code under the project folder, one of the utility itself,
    // whose location is left out.
    System_Diagnostics_StackFrame_t* first = System_Diagnostics_StackTrace_GetFrame(trace, 0, nullptr);
    first->fileName = Text("/work/runner/Assets/Runner.cs");
    first->lineNumber = 42;
    System_Diagnostics_StackFrame_t* third = System_Diagnostics_StackTrace_GetFrame(trace, 2, nullptr);
    third->fileName = Text("/engine/StackTraceUtility.cs");
    // The third frame gets a file and a line so that its missing location in the result comes from
    // the frame's class and not from missing data. The second frame has no file and shows how that
    // case looks.
    third->lineNumber = 9;

    System_Text_StringBuilder_t* text =
        VexelEngine_StackTraceUtility_ExtractFormattedStackTrace(trace, nullptr);
    // This format puts one colon between type and method and lists the parameter types, unlike the
    // exception traces below, which have two colons and a blank before the parentheses.
    EXPECT_EQ(Utf8(System_Text_StringBuilder_ToString(text, nullptr)),
              "System.String:Substring(Int32, Int32) (at Assets/Runner.cs:42)\n"
              "System.Text.StringBuilder:.ctor(Int32)\n"
              "VexelEngine.StackTraceUtility:ExtractStackTrace()\n");
}

TEST_F(StackTraceUtilityTest, ExceptionChainsGiveTheInnermostHeadingAndEveryTraceInOrder)
{
    QorvException* inner = Thrown(qorv::vm::Exception::GetArgumentException(nullptr, "no such lane"),
                                  {CoreMethod(qorv_defaults.stringClass, "Trim", 0)});
    QorvException* outer = Thrown(qorv::vm::Exception::GetInvalidOperationException("the run failed"),
                                  {CoreMethod(StringBuilderClass(), "Clear", 0)});
    // The link makes inner the cause of outer. The heading then comes from inner, while outer
    // appears only in the rethrow line between the two traces.
    outer->innerException = inner;

    const Extracted text = Extract(&outer->object);
    EXPECT_EQ(text.message, "ArgumentException: no such lane");
    const std::string expectedStart = "  at System.String::Trim ()\n"
                                      "Rethrow as InvalidOperationException: the run failed\n"
                                      "  at System.Text.StringBuilder::Clear ()\n";
    // Only the start is compared, so text after the outer exception's frames is left open. If the
    // trace is too short, substr returns what there is and the comparison fails normally.
    EXPECT_EQ(text.stackTrace.substr(0, expectedStart.size()), expectedStart) << text.stackTrace;

    // A blank message leaves the type name alone; an exception never raised has no trace.
    const Extracted blank = Extract(&qorv::vm::Exception::GetInvalidOperationException("   ")->object);
    // Three blanks count as no message, so the colon after the type name is dropped as well.
    EXPECT_EQ(blank.message, "InvalidOperationException");
    // With no frames recorded, the text starts directly with a line break.
    EXPECT_EQ(blank.stackTrace.substr(0, 1), "\n");

    // The cast gives both list elements the same pointer type, which the braced list needs for its
    // type to be deduced. Null and an object of another class are refused with the same exception.
    for (QorvObject* wrong : {static_cast<QorvObject*>(nullptr), &Text("not an exception")->object})
    {
        QorvException* raised = Raised([&] { Extract(wrong); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(ClassName(&raised->object), "System.ArgumentException");
    }
}

// The log's stack-trace hook runs while errors are logged, at any point of the script heap's life:
// with a collection before every allocation the texts come out as without, so no piece of text is
// held only where the collector does not look.
TEST_F(StackTraceUtilityTest, TextsComeOutWholeUnderACollectionAtEveryAllocation)
{
    SetProjectFolder("/work/runner/");
    std::string raw;
    for (int i = 0; i < 12; ++i)
        raw += (i % 3 == 0 ? "System.String:Format(String) (at String.cs:"
                           : "Game.Runner:Step(Int32) (at Runner.cs:") +
               std::to_string(i) + ")\n";
    QorvException* inner = Thrown(qorv::vm::Exception::GetArgumentException(nullptr, "no such lane"),
                                  {CoreMethod(qorv_defaults.stringClass, "Trim", 0)});
    QorvException* outer = Thrown(qorv::vm::Exception::GetInvalidOperationException("the run failed"),
                                  {CoreMethod(StringBuilderClass(), "Clear", 0),
                                   CoreMethod(qorv_defaults.stringClass, "Substring", 2)});
    outer->innerException = inner;

    // The reference texts are made while the collection switch is still off.
    const std::string stripped = Postprocess(raw.c_str(), true);
    const std::string kept = Postprocess(raw.c_str(), false);
    const Extracted extracted = Extract(&outer->object);
    ASSERT_NE(stripped.find("Game.Runner:Step(Int32) (at Runner.cs:1)"), std::string::npos) << stripped;

    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(true);
    const std::string strippedUnderCollections = Postprocess(raw.c_str(), true);
    const std::string keptUnderCollections = Postprocess(raw.c_str(), false);
    const Extracted extractedUnderCollections = Extract(&outer->object);
    // The switch is global, so it goes off before the comparisons and covers just the three calls
    // above.
    qorv::gc::GarbageCollector::SetCollectBeforeEachAllocation(false);

    EXPECT_EQ(strippedUnderCollections, stripped);
    EXPECT_EQ(keptUnderCollections, kept);
    EXPECT_EQ(extractedUnderCollections.message, extracted.message);
    EXPECT_EQ(extractedUnderCollections.stackTrace, extracted.stackTrace);
}

// The engine's exception log reports what the utility extracts: the message, then the stripped
// trace, with the context object.
TEST_F(StackTraceUtilityTest, TheExceptionLogShowsTheManagedStackTrace)
{
    QorvException* exception = Thrown(qorv::vm::Exception::GetInvalidOperationException("boom"),
                                      {CoreMethod(EngineClass("Object"), ".ctor", 0)});
    // The capture has to exist before the exception is logged, or the entry would be missed.
    LogCapture capture;
    Scripting::LogException(exception, 77, nullptr);
    // Stops the test before the first entry is read from a list that might be empty.
    ASSERT_EQ(capture.Messages().size(), 1u);
    const CapturedLog& entry = capture.Messages()[0];
    // Searching backwards from position 0 can only match at the start, so this is a prefix check
    // and later lines are left open. The frame has no leading "at", which shows that the trace
    // went through postprocessing.
    EXPECT_EQ(entry.message.rfind("InvalidOperationException: boom\nVexelEngine.Object::.ctor ()\n", 0), 0u)
        << entry.message;
    EXPECT_EQ(entry.mode, Scripting::kLogModeScriptException);
    EXPECT_EQ(entry.instanceID, 77);
}

} // namespace
