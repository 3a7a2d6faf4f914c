/*
 * Checks the list of log listeners: who is called, in what order and with which format, and how
 * removal behaves, even in the middle of a notification. The listeners funnel into one helper that
 * formats the arguments and appends to a global list, tagged with the listener's number. Tests
 * drive them through LogMessage or directly through NotifyLogListeners.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/Tests/ConsoleRecorder.h"

namespace
{
struct Heard
{
    LogType type;
    std::string format;
    std::string text;
    int listener;
};
std::vector<Heard> g_Heard;

void Listen(int listener, LogType type, const char* format, va_list args)
{
    char text[256];
    // Formatting consumes args, so it happens once per listener call. Longer texts are cut to 255
    // characters plus the terminator.
    vsnprintf(text, sizeof(text), format, args);
    g_Heard.push_back(Heard{type, format, text, listener});
}
void FirstListener(LogType type, const char* format, va_list args)
{
    Listen(1, type, format, args);
}
void SecondListener(LogType type, const char* format, va_list args)
{
    Listen(2, type, format, args);
}
void SelfRemovingListener(LogType type, const char* format, va_list args)
{
    Listen(3, type, format, args);
    // Removal happens while the notification that called this listener is still running.
    RemoveLogListener(&SelfRemovingListener);
}

class LogListenersTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Heard.clear(); }
    // Runs before the fixture's members are destroyed, so no listener is left when the guard and
    // the recorder go.
    void TearDown() override { CleanupLog(); }
    LogStateGuard m_State;
    ConsoleRecorder m_Console;
};

TEST_F(LogListenersTest, ListenersHearMessagesInOrderWithTheirFormats)
{
    ASSERT_TRUE(AddLogListener(&FirstListener));
    ASSERT_TRUE(AddLogListener(&SecondListener));
    LogMessage("plain", 0, "", 1, kLogModeWarning);
    LogMessage("numbered", 12, "", 2, kLogModeErrorAndScript);

    // Two messages times two listeners: entries 0 and 1 belong to the first message, 2 and 3 to
    // the second.
    ASSERT_EQ(g_Heard.size(), 4u);
    EXPECT_EQ(g_Heard[0].listener, 1);
    EXPECT_EQ(g_Heard[1].listener, 2);
    EXPECT_EQ(g_Heard[0].type, kLogTypeWarning);
    EXPECT_EQ(g_Heard[0].format, "%s\n\n");
    EXPECT_EQ(g_Heard[0].text, "plain\n\n");
    EXPECT_EQ(g_Heard[2].type, kLogTypeError);
    EXPECT_EQ(g_Heard[2].format, "%s (Error: %d)\n\n");
    EXPECT_EQ(g_Heard[2].text, "numbered (Error: 12)\n\n");
}

TEST_F(LogListenersTest, RemovalAndCleanupEmptyTheRing)
{
    AddLogListener(&FirstListener);
    AddLogListener(&SecondListener);
    RemoveLogListener(&FirstListener);
    RemoveLogListener(&FirstListener); // not there any more: nothing happens
    NotifyLogListeners(kLogTypeLog, "%s", "a");
    ASSERT_EQ(g_Heard.size(), 1u);
    EXPECT_EQ(g_Heard[0].listener, 2);

    CleanupLog();
    NotifyLogListeners(kLogTypeLog, "%s", "b");
    EXPECT_EQ(g_Heard.size(), 1u);
    EXPECT_FALSE(AddLogListener(nullptr));
}

TEST_F(LogListenersTest, ListenerMayRemoveItself)
{
    AddLogListener(&SelfRemovingListener);
    AddLogListener(&SecondListener);
    NotifyLogListeners(kLogTypeLog, "%d", 1);
    NotifyLogListeners(kLogTypeLog, "%d", 2);
    // The first notification reaches both listeners, the second only the one that stayed: 2 + 1 =
    // 3.
    ASSERT_EQ(g_Heard.size(), 3u);
    EXPECT_EQ(g_Heard[0].listener, 3);
    EXPECT_EQ(g_Heard[1].listener, 2);
    EXPECT_EQ(g_Heard[2].listener, 2);
    EXPECT_EQ(g_Heard[2].text, "2");
}
} // namespace
