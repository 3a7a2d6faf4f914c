/*
 * Tests LogCapture through real log calls: nesting, restoring the previous handler, and capture
 * while several threads log. The threaded tests share LogManyTimes and StartLoggingThreads, whose
 * numbered texts make a lost or doubled message visible. Arguments handed to the threads live in
 * the test's own arrays, so the test waits for the threads before those arrays go away.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Logging/Tests/ConsoleRecorder.h"
#include "Runtime/Threads/Thread.h"
#include "TestSupport/LogCapture.h"

namespace
{
class LogCaptureTest : public ::testing::Test
{
protected:
    LogStateGuard m_State;
    // Keeps the deliberately logged errors off standard output. Declared after the state guard, it
    // is destroyed first, so the hook is removed before the settings are restored.
    ConsoleRecorder m_Console;
};

TEST_F(LogCaptureTest, InnermostCaptureReceivesAndTheOuterOneResumes)
{
    LogCapture outer;
    SK_LOG_ERROR("to the outer");
    {
        LogCapture inner;
        SK_LOG_WARNING("to the inner");
        // Exactly one: the message logged before this capture began is not in it.
        ASSERT_EQ(inner.Messages().size(), 1u);
        EXPECT_EQ(inner.Messages()[0].message, "to the inner");
        EXPECT_EQ(inner.Messages()[0].type, kLogTypeWarning);
        EXPECT_EQ(inner.Messages()[0].mode, kLogModeWarning);
    }
    SK_LOG("to the outer again");
    // Two and not three, since the warning went to the inner capture alone.
    ASSERT_EQ(outer.Messages().size(), 2u);
    EXPECT_EQ(outer.Messages()[0].message, "to the outer");
    EXPECT_EQ(outer.Messages()[0].type, kLogTypeError);
    EXPECT_EQ(outer.Messages()[0].mode, kLogModeErrorAndScript);
    EXPECT_EQ(outer.Messages()[0].file, __FILE__);
    EXPECT_EQ(outer.Messages()[1].type, kLogTypeLog);
    EXPECT_EQ(outer.Count(kLogTypeError), 1u);
    EXPECT_TRUE(outer.Contains("again"));
}

TEST_F(LogCaptureTest, RestoresTheHandlerInstalledBeforeIt)
{
    // Read rather than assumed to be null, so the test holds whatever handler is installed.
    const LogHandler before = GetLogHandler();
    {
        LogCapture capture;
        EXPECT_NE(GetLogHandler(), before);
    }
    EXPECT_EQ(GetLogHandler(), before);
}

// Read by the thread through a pointer, so it must stay alive and unchanged until that thread
// ends.
struct LoggingThreadData
{
    int index;
    int count;
};

void* LogManyTimes(void* argument)
{
    const LoggingThreadData* data = static_cast<const LoggingThreadData*>(argument);
    for (int i = 0; i < data->count; ++i)
    {
        // Reused on each pass, so a capture that kept only the pointer would end up with wrong
        // texts.
        char text[64];
        snprintf(text, sizeof(text), "thread %d message %d", data->index, i);
        LogMessage(text, 0, "", i, kLogModeErrorAndScript, data->index);
    }
    return nullptr;
}

// Starts `count` threads, thread t logging "thread <t + 1> message <i>" for i below `messages`.
template <int count>
void StartLoggingThreads(Thread (&threads)[count], LoggingThreadData (&data)[count], int messages)
{
    // Thread numbers start at 1 while message numbers start at 0: with 300 messages, the last text
    // of the first thread is "thread 1 message 299".
    for (int t = 0; t < count; ++t)
    {
        data[t] = LoggingThreadData{t + 1, messages};
        ASSERT_TRUE(threads[t].Run(&LogManyTimes, &data[t]));
    }
}

TEST_F(LogCaptureTest, MessagesFromSeveralThreadsAreAllCaptured)
{
    constexpr int kThreads = 4;
    constexpr int kMessages = 200;
    LogCapture capture;
    {
        Thread threads[kThreads];
        LoggingThreadData data[kThreads];
        StartLoggingThreads(threads, data, kMessages);
        // Waiting here keeps `data` alive for the threads and ends all logging before the list is
        // read without a copy of its own below.
        for (Thread& thread : threads)
            thread.WaitForExit();
    }
    ASSERT_EQ(capture.Messages().size(), size_t(kThreads * kMessages));
    // The total alone could hide one message lost and another doubled; 4 * 200 = 800 distinct
    // texts rule that out.
    std::set<std::string> distinct;
    for (const CapturedLog& entry : capture.Messages())
        distinct.insert(entry.message);
    EXPECT_EQ(distinct.size(), size_t(kThreads * kMessages));
}

// A test may ask for counts and texts while other threads still log (the list grows and moves
// meanwhile): every answer is a count the list had at some point, and the last one is the total.
TEST_F(LogCaptureTest, CountAndContainsAskWhileOtherThreadsLog)
{
    constexpr int kThreads = 3;
    constexpr int kMessages = 300;
    LogCapture capture;
    Thread threads[kThreads];
    LoggingThreadData data[kThreads];
    StartLoggingThreads(threads, data, kMessages);
    size_t last = 0;
    bool sawLastMessage = false;
    // Polls until all 900 messages are counted and the last text of thread 1 is found. The limit
    // of 100,000 polls ends the loop even if a message never arrives.
    for (int poll = 0; poll < 100000 && (last < size_t(kThreads * kMessages) || !sawLastMessage); ++poll)
    {
        const size_t now = capture.Count(kLogTypeError);
        EXPECT_GE(now, last) << "a count never shrinks";
        last = now;
        sawLastMessage = capture.Contains("thread 1 message 299");
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    // Asked again after the threads have ended, so the total does not depend on how far the
    // polling got.
    EXPECT_EQ(capture.Count(kLogTypeError), size_t(kThreads * kMessages));
    EXPECT_TRUE(capture.Contains("thread 3 message 299"));
    capture.Clear();
    EXPECT_EQ(capture.Count(kLogTypeError), 0u);
}
} // namespace
