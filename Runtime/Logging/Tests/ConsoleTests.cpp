/*
 * Tests the console sink from both ends: a temporary file set as the console stream shows what is
 * written, and a ConsoleRecorder shows what the hook receives. The stream tests detach the file
 * before closing it and read it back afterwards. The long-text tests use the recorder alone and
 * compare the pieces a text is cut into.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/Tests/ConsoleRecorder.h"
#include "TestSupport/TempFolder.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as written, so the comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class ConsoleStreamTest : public TempFolderTest
{
protected:
    // Puts the stream and log settings back even when an ASSERT leaves a test early.
    LogStateGuard m_State;
};

TEST_F(ConsoleStreamTest, TextsGoToTheConsoleStreamAndLogLinesToo)
{
    const std::string path = m_Temp / "console.txt";
    FILE* stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    SetConsoleStream(stream);
    ConsolePrintf("plain %d\n", 5);
    LogMessage("x", 0, "", 7, kLogModeErrorAndScript);
    LogMessage("y", 0, "Y.cpp", 8, kLogModeLog);
    // Null selects standard output again. This comes before fclose so that the sink no longer
    // holds a closed stream; fclose then flushes the text that ReadFile expects.
    SetConsoleStream(nullptr);
    EXPECT_EQ(GetConsoleStream(), stdout);
    fclose(stream);

    // The empty file name leaves two spaces after "Filename:". The log message takes the short
    // form, without a location, while its stack-trace setting is None.
    EXPECT_EQ(ReadFile(path), "plain 5\nx (Filename:  Line: 7)\ny\n");
}

// With level tags on, errors and exceptions carry "[error] " and nothing else a tag; the hook sees
// the untagged text.
TEST_F(ConsoleStreamTest, LevelTagsMarkTheErrorAndExceptionTextsOnly)
{
    const std::string path = m_Temp / "console.txt";
    FILE* stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    SetConsoleStream(stream);
    // LogStateGuard does not cover the tag switch, so it is saved and restored by hand.
    const bool before = GetConsoleLevelTags();
    SetConsoleLevelTags(true);
    {
        ConsoleRecorder recorder;
        // Passing through lets the same texts reach both the recorder and the file, so tagged and
        // untagged forms can be compared.
        recorder.passThrough = true;
        ConsolePrintf("plain\n");
        LogMessage("failed", 0, "F.cpp", 3, kLogModeErrorAndScript);
        LogMessage("thrown", 0, "T.cpp", 4, kLogModeException);
        LogMessage("careful", 0, "W.cpp", 5, kLogModeWarning);
        LogMessage("said", 0, "L.cpp", 6, kLogModeLog);
        ASSERT_EQ(recorder.lines.size(), 5u);
        // rfind with position 0 is a prefix test: the recorded text starts with the message, not
        // with a tag.
        EXPECT_EQ(recorder.lines[1].text.rfind("failed", 0), 0u);
    }
    SetConsoleLevelTags(before);
    SetConsoleStream(nullptr);
    fclose(stream);
    EXPECT_EQ(ReadFile(path), "plain\n[error] failed (Filename: F.cpp Line: 3)\n"
                              "[error] thrown (Filename: T.cpp Line: 4)\ncareful (Filename: W.cpp Line: 5)\nsaid\n");
}

TEST_F(ConsoleStreamTest, HookThatAnswersTrueLetsTheTextThrough)
{
    const std::string path = m_Temp / "console.txt";
    FILE* stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    SetConsoleStream(stream);
    {
        ConsoleRecorder recorder;
        recorder.passThrough = true;
        ConsolePrintf("%s-%d\n", "kept", 1);
        ASSERT_EQ(recorder.lines.size(), 1u);
        EXPECT_EQ(recorder.lines[0].level, kConsoleLevelPlain);
        EXPECT_EQ(recorder.lines[0].text, "kept-1\n");
    }
    SetConsoleStream(nullptr);
    fclose(stream);
    EXPECT_EQ(ReadFile(path), "kept-1\n");
}

TEST_F(ConsoleStreamTest, HookThatAnswersFalseSuppressesEveryText)
{
    const std::string path = m_Temp / "console.txt";
    FILE* stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    SetConsoleStream(stream);
    {
        // The recorder's hook answers false by default: the three calls are recorded, yet the file
        // stays empty.
        ConsoleRecorder recorder;
        ConsolePrintf("printf\n");
        LogMessage("logged", 0, "", 1, kLogModeErrorAndScript);
        PrintLongTextToConsole("long");
        EXPECT_EQ(recorder.lines.size(), 3u);
    }
    SetConsoleStream(nullptr);
    fclose(stream);
    EXPECT_EQ(ReadFile(path), "");
}

// Returns the recorded pieces without their line feeds, after checking that they are plain level
// and end in one. `maximum` is passed on unchanged, so -1 and 0 reach the function under test.
std::vector<std::string> LongTextPieces(const char* text, int maximum)
{
    ConsoleRecorder recorder;
    PrintLongTextToConsole(text, maximum);
    std::vector<std::string> pieces;
    for (const ConsoleLine& line : recorder.lines)
    {
        EXPECT_EQ(line.level, kConsoleLevelPlain);
        EXPECT_EQ(line.text.back(), '\n');
        pieces.push_back(line.text.substr(0, line.text.size() - 1));
    }
    return pieces;
}

TEST(PrintLongTextToConsoleTest, CutsAtTheDefaultMaximumOf1023)
{
    // 3000 = 1023 + 1023 + 954, and -1 asks for the default maximum.
    const std::string text(3000, 'a');
    const std::vector<std::string> pieces = LongTextPieces(text.c_str(), -1);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 1023u);
    EXPECT_EQ(pieces[1].size(), 1023u);
    EXPECT_EQ(pieces[2].size(), 954u);
}

TEST(PrintLongTextToConsoleTest, SplitsAtLineBreaksAndSkipsRunsOfThem)
{
    // Cutting restarts on each line: "second line" gives "seco", "nd l" and "ine", and "thir" does
    // not borrow from its neighbour. Runs of line breaks yield no empty pieces.
    const std::vector<std::string> pieces = LongTextPieces("\r\n\nfirst\r\n\r\nsecond line\rthird\n", 4);
    const std::vector<std::string> expected = {"firs", "t", "seco", "nd l", "ine", "thir", "d"};
    EXPECT_EQ(pieces, expected);
}

TEST(PrintLongTextToConsoleTest, LongerMaximumThanTheLocalBufferAndBadInput)
{
    // 5000 = 4096 + 904. With the default maximum the same text makes five pieces, four of 1023
    // and one of 908.
    const std::string text(5000, 'b');
    const std::vector<std::string> pieces = LongTextPieces(text.c_str(), 4096);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 4096u);
    EXPECT_EQ(pieces[1].size(), 904u);

    // Null and a text of nothing but line breaks print nothing at all, not even an empty line.
    EXPECT_TRUE(LongTextPieces(nullptr, -1).empty());
    EXPECT_TRUE(LongTextPieces("\n\r\n", -1).empty());
    // A maximum of 0 would never advance; it is taken as the default.
    EXPECT_EQ(LongTextPieces(text.c_str(), 0).size(), 5u);
}
} // namespace
