// Skarrow.GameLog on the engine's log: the families, the parts of a long informational text, and
// the calls of a build without the logging switches.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/GameLog.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Drives the Skarrow_GameLog functions on the engine's log and reads back what arrives, as
// captured entries with type and instance id or as printed console text. The informational family
// gets the most attention: a text over 15,500 characters is split into parts, each behind a header
// line, and the tests check the cut points, the headers and the stack trace. That trace depends on
// an engine-wide setting, which the fixture saves and restores around every test. The last test
// covers the macros, whose calls disappear when the switches are absent.
constexpr const char* kNoTrace = "\nStacktrace is not supported on this platform.";

class GameLogTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the setting is read, and TearDown mirrors the order: restore
        // first, base last.
        GameServicesTest::SetUp();
        m_Saved = GetStackTraceLogType(kLogTypeLog);
    }
    void TearDown() override
    {
        // Needed because OnlyTheLastPartHasAStackTrace switches the type to full traces.
        // googletest runs TearDown after a failed assertion too, so the change does not reach the
        // next test.
        SetStackTraceLogType(kLogTypeLog, m_Saved);
        GameServicesTest::TearDown();
    }

    // The log functions take any object as message, hence the cast from string to object. Only a C
    // string is handed on, so a text with a zero character inside would lose its length.
    static QorvObject* Message(const std::string& text)
    {
        return reinterpret_cast<QorvObject*>(Text(text.c_str()));
    }
    // The lengths of the parts GameLog.Log writes for the text, read from their headers.
    static std::vector<size_t> PartLengths(const std::string& text)
    {
        // The measurement relies on the informational type printing no stack trace; with one, the
        // trace would be counted into the last part.
        LogCapture log;
        Skarrow_GameLog_Log(Message(text), nullptr, nullptr);
        std::vector<size_t> lengths;
        for (const CapturedLog& entry : log.Messages())
        {
            // A cut text has its header before the first line break. An entry without any break is
            // taken as an uncut text and counted whole, so an uncut text with a break of its own
            // would be measured short.
            const size_t header = entry.message.find('\n');
            lengths.push_back(header == std::string::npos ? entry.message.size()
                                                          : entry.message.size() - header - 1);
        }
        return lengths;
    }

    StackTraceLogType m_Saved = kStackTraceLogNone;
};

TEST_F(GameLogTest, TheFamiliesWriteTheirLogTypes)
{
    LogCapture log;
    Skarrow_GameLog_Error(Message("broken"), nullptr, nullptr);
    Skarrow_GameLog_Warning(Message("careful"), nullptr, nullptr);
    Skarrow_GameLog_Log(Message("hello"), nullptr, nullptr);
    // A null message is legal for the error family and is written as text, whereas GameLog.Log
    // raises for it (ANullLogMessageRaises).
    Skarrow_GameLog_Error(nullptr, nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 4u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The error's message goes on with a stack trace, while the plain log below can be compared
    // whole.
    EXPECT_EQ(log.Messages()[0].message.rfind("broken", 0), 0u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[2].message, "hello");
    EXPECT_EQ(log.Messages()[2].type, kLogTypeLog);
    EXPECT_EQ(log.Messages()[3].message.rfind("Null", 0), 0u) << "the engine's text for null";
}

TEST_F(GameLogTest, TheFormatAndExceptionFormsReachTheEngine)
{
    // One array serves all three format calls, and each format picks from it by index: {0} is
    // "lane" and {1} is "3".
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 2);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) = Message("lane");
    qorv::codegen::ArrayElement<QorvObject*>(args, 1) = Message("3");
    LogCapture log;
    Skarrow_GameLog_ErrorFormat_String_ObjectArray(Text("{0} {1} blocked"), args, nullptr);
    Skarrow_GameLog_WarningFormat_String_ObjectArray(Text("{1}"), args, nullptr);
    Skarrow_GameLog_LogFormat_String_ObjectArray(Text("{0}"), args, nullptr);
    Skarrow_GameLog_Exception_System_Exception(
        reinterpret_cast<System_Exception_t*>(qorv::vm::Exception::GetInvalidOperationException("run lost")),
        nullptr);
    ASSERT_EQ(log.Messages().size(), 4u);
    // Errors and warnings are compared by first line, leaving out the trace that may follow; the
    // informational entry has to match completely.
    EXPECT_EQ(FirstLine(log.Messages()[0].message), "lane 3 blocked");
    EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(FirstLine(log.Messages()[1].message), "3");
    EXPECT_EQ(log.Messages()[1].type, kLogTypeWarning);
    EXPECT_EQ(log.Messages()[2].message, "lane");
    EXPECT_EQ(log.Messages()[3].type, kLogTypeException);
    EXPECT_NE(log.Messages()[3].message.find("run lost"), std::string::npos) << log.Messages()[3].message;
    // A format that does not fit its arguments raises to the caller.
    EXPECT_EQ(RaisedBy([&] { Skarrow_GameLog_ErrorFormat_String_ObjectArray(Text("{5}"), args, nullptr); })
                  .rfind("System.FormatException", 0),
              0u);
}

// The game's log lines are compared with goldens: a plain log prints its message alone, as the
// informational type's default setting (no stack trace) says; an error carries the script stack
// trace and the file tail.
TEST_F(GameLogTest, ThePrintedLinesFollowTheirLogTypesSettings)
{
    {
        // The inner block ends this capture before the next one starts, so each holds only the
        // output of its own call.
        ConsoleCapture console;
        Skarrow_GameLog_Log(Message("FrameLogger: frame 3"), nullptr, nullptr);
        EXPECT_EQ(console.Text(), "FrameLogger: frame 3\n");
    }
    ConsoleCapture console;
    Skarrow_GameLog_Error(Message("lane blocked"), nullptr, nullptr);
    const std::string printed = console.Text();
    EXPECT_EQ(printed.rfind("lane blocked\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("(Filename: "), std::string::npos) << printed;
}

TEST_F(GameLogTest, AnErrorPointsAtItsContext)
{
    // The log call takes the managed side of a game object, so the native object is created first
    // and its managed counterpart fetched. The entry then carries a nonzero instance id, and 0
    // when no context is given.
    QorvObject* host =
        Scripting::GetOrCreateManagedObject(CreateGameObject("Reporter", "Transform", nullptr));
    LogCapture log;
    Skarrow_GameLog_Error(Message("with"), reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    Skarrow_GameLog_Error(Message("without"), nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_NE(log.Messages()[0].instanceID, 0);
    EXPECT_EQ(log.Messages()[1].instanceID, 0);
}

TEST_F(GameLogTest, ANullLogMessageRaises)
{
    EXPECT_EQ(RaisedBy([] { Skarrow_GameLog_Log(nullptr, nullptr, nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

// Where the parts of a long text end: the window's last line break at index 5001 or later, else
// its last space there, else the whole window of 15,500 characters.
TEST_F(GameLogTest, LongTextsAreCutAtTheirParts)
{
    struct Case
    {
        const char* name;
        size_t length;
        // Characters written over a text that is otherwise all 'a', so these are the only places
        // where a cut can be preferred.
        std::vector<std::pair<size_t, char>> marks; // index, character
        std::vector<size_t> parts;
    };
    // A break or space stays at the end of the part it closes: a break at index 5001 gives a part
    // of 5002 characters and leaves 15501 - 5002 = 10499. In the last case the first window ends
    // at the break at 9000, so 9001 characters go out. The second window starts at 9001, where the
    // space at 20000 has index 10999, which gives 11000. The remaining 31001 - 20001 = 11000 fit
    // in one part.
    const Case cases[] = {
        {"exactly one entry", 15500, {}, {15500}},
        {"one character more", 15501, {}, {15500, 1}},
        {"a break at 5000 is no cut point", 15501, {{5000, '\n'}}, {15500, 1}},
        {"a break at 5001 is", 15501, {{5001, '\n'}}, {5002, 10499}},
        {"a space at 5001 or later when the break is too early",
         15501,
         {{5000, '\n'}, {6000, ' '}},
         {6001, 9500}},
        {"the break wins over a later space", 15501, {{6000, '\n'}, {9000, ' '}}, {6001, 9500}},
        {"the last break of the window",
         31001,
         {{7000, '\n'}, {9000, '\n'}, {20000, ' '}},
         {9001, 11000, 11000}},
    };
    for (const Case& c : cases)
    {
        std::string text(c.length, 'a');
        for (const auto& [index, character] : c.marks)
            text[index] = character;
        EXPECT_EQ(PartLengths(text), c.parts) << c.name;
    }
}

// The parts hold every character once, in order, after a header naming their place.
TEST_F(GameLogTest, ThePartsHoldTheWholeTextWithTheirHeaders)
{
    std::string text;
    // The numbered words make a lost, repeated or swapped stretch visible. The text grows to
    // 20,004 characters with a line break after every 97th word. The last break inside the first
    // window follows word1843 at index 15485, so the parts have 15,486 and 4,518 characters.
    for (int i = 0; text.size() < 20000; ++i)
        text += "word" + std::to_string(i) + (i % 97 == 0 ? "\n" : " ");
    LogCapture log;
    Skarrow_GameLog_Log(Message(text), nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    std::string joined;
    // Counts the characters of the parts already read, which is the "from" value that the next
    // header must name.
    size_t position = 0;
    for (size_t i = 0; i < log.Messages().size(); ++i)
    {
        const std::string& entry = log.Messages()[i].message;
        // The header itself has no line break, so the first one ends it; later breaks belong to
        // the text and stay in the part.
        const size_t header = entry.find('\n');
        const std::string part = entry.substr(header + 1);
        EXPECT_EQ(entry.substr(0, header),
                  "Log part " + std::to_string(i + 1) + " (from " + std::to_string(position) + " of " +
                      std::to_string(text.size()) + ", " + std::to_string(part.size()) + " characters):");
        joined += part;
        position += part.size();
    }
    EXPECT_EQ(joined, text);
}

// Only the last part carries the informational stack trace; the setting is the same afterwards.
TEST_F(GameLogTest, OnlyTheLastPartHasAStackTrace)
{
    // With the default setting no part would show a trace, and the test could not tell the last
    // part from the others.
    SetStackTraceLogType(kLogTypeLog, kStackTraceLogFull);
    LogCapture log;
    // Without breaks or spaces the windows are cut at full length: 15,500, 15,500 and 9,000
    // characters, so three entries.
    Skarrow_GameLog_Log(Message(std::string(40000, 'b')), nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string& entry = log.Messages()[i].message;
        // The size is compared first because the subtraction is unsigned: for an entry shorter
        // than the trace text it would wrap, and compare would throw for a position past the end.
        const bool traced = entry.size() > strlen(kNoTrace) &&
                            entry.compare(entry.size() - strlen(kNoTrace), std::string::npos, kNoTrace) == 0;
        EXPECT_EQ(traced, i == 2) << i;
    }
    EXPECT_EQ(GetStackTraceLogType(kLogTypeLog), kStackTraceLogFull);
}

// This file is built without ENABLE_LOGGING_LOG and ENABLE_LOGGING_WARNING: the two families'
// calls are gone, arguments included.
TEST_F(GameLogTest, WithoutTheSwitchesLogAndWarningCallsVanishWithTheirArguments)
{
    int evaluated = 0;
    // Counts its evaluations, so a macro that dropped the write but still evaluated its argument
    // would be noticed.
    auto sideEffect = [&]
    {
        ++evaluated;
        return Message("never");
    };
    LogCapture log;
    GAME_LOG(sideEffect(), nullptr);
    GAME_LOG_WARNING(sideEffect(), nullptr);
    GAME_LOG_FORMAT(sideEffect(), nullptr);
    GAME_LOG_WARNING_FORMAT(sideEffect(), nullptr);
    // The error macro depends on neither switch, so this is the one call that evaluates its
    // argument and writes an entry.
    GAME_LOG_ERROR(sideEffect(), nullptr);
    EXPECT_EQ(evaluated, 1) << "only the error's argument";
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}
} // namespace
