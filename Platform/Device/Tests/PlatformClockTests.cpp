#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include "Platform/Device/PlatformClock.h"

namespace
{
// The age of this process in seconds, from the kernel's start time of the process and the uptime.
double PlatformClockProcessAge()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks) counts from the field after the command's ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    const double started = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0.0;
    uptimeFile >> uptime;
    return uptime - started;
}
} // namespace

TEST(PlatformClock, CountsFromTheProcessStartAndNeverGoesBack)
{
    const double first = PlatformClock::SecondsSinceStartup();
    EXPECT_GE(first, 0.0);
    // Since the process started, not since the machine did: no more than the process's age.
    EXPECT_LE(first, PlatformClockProcessAge() + 1.0);
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = PlatformClock::SecondsSinceStartup();
        ASSERT_GE(now, previous);
        previous = now;
    }
}
