// The system log record: installed only for a stream without a position, texts reach both the
// record and the stream, and concurrent appends at the capacity keep whole texts in order.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include "Platform/Shell/ShellSystemLog.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Restores the console's hook and stream and empties the record around each case.
class ShellSystemLog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Hook = GetConsoleHook();
        m_Stream = GetConsoleStream();
        ClearSystemLog();
    }
    void TearDown() override
    {
        SetConsoleHook(m_Hook);
        SetConsoleStream(m_Stream);
        ClearSystemLog();
    }
    ConsoleHook m_Hook = nullptr;
    FILE* m_Stream = nullptr;
};
} // namespace

TEST_F(ShellSystemLog, AStreamWithoutAPositionSendsEveryTextToTheRecordAndTheStream)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE* writer = fdopen(ends[1], "w");
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(InstallSystemLogConsoleHook(writer));
    SetConsoleStream(writer);
    ConsolePrintf("line %d\n", 7);
    SetConsoleStream(nullptr);
    RemoveSystemLogConsoleHook();
    std::fclose(writer);
    char read[64] = {};
    const ssize_t n = ::read(ends[0], read, sizeof(read) - 1);
    ::close(ends[0]);
    EXPECT_EQ(std::string(read, n > 0 ? size_t(n) : 0), "\nline 7\n");
    const std::vector<std::string> texts = GetSystemLogTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "line 7\n");
}

TEST_F(ShellSystemLog, AFileStreamKeepsTheConsoleAsItWas)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(InstallSystemLogConsoleHook(file));
    EXPECT_EQ(GetConsoleHook(), m_Hook);
    EXPECT_EQ(std::ftell(file), 1);
    std::fclose(file);
}

// Two threads append past the capacity at once: the record keeps the newest texts, each whole,
// and each thread's texts in the order it appended them.
TEST_F(ShellSystemLog, ConcurrentAppendsAtTheCapacityKeepWholeTextsInOrder)
{
    constexpr int kPerThread = 3000;
    std::atomic<int> ready{0};
    auto append = [&ready](char name)
    {
        ready.fetch_add(1);
        while (ready.load() < 2)
        {
        }
        for (int i = 0; i < kPerThread; ++i)
            AppendToSystemLog((std::string(1, name) + std::to_string(i) + std::string(40, name)).c_str());
    };
    std::thread a(append, 'a');
    std::thread b(append, 'b');
    a.join();
    b.join();
    const std::vector<std::string> texts = GetSystemLogTexts();
    ASSERT_EQ(texts.size(), kSystemLogCapacity);
    int last[2] = {-1, -1};
    for (const std::string& text : texts)
    {
        const char name = text[0];
        ASSERT_TRUE(name == 'a' || name == 'b') << text;
        size_t digits = 0;
        const int number = std::stoi(text.substr(1), &digits);
        EXPECT_EQ(text.substr(1 + digits), std::string(40, name)) << "whole: " << text;
        EXPECT_GT(number, last[name - 'a']) << text;
        last[name - 'a'] = number;
    }
    EXPECT_EQ(std::max(last[0], last[1]), kPerThread - 1) << "the newest texts are kept";
}
