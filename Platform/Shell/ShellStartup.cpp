/*
 * Computes start-up decisions from plain inputs and keeps no state between calls. One numeric
 * version comparison serves twice: it fills the flags from the system version and later finds the
 * flag that belongs to a queried version. The rendering API is chosen by translating the build
 * settings' list into candidates and probing them in order through the caller's callback.
 */
#include "Platform/Shell/ShellStartup.h"
#include <cctype>

const char* const SystemVersionFlags::kComparedVersions[kComparedCount] = {"7.0", "8.0", "8.1", "8.2",
                                                                           "8.3", "9.0", "9.1", "10.0"};

bool SystemVersionFlags::IsAtLeast(const char* version) const
{
    for (int i = 0; i < kComparedCount; ++i)
    {
        // The query is matched against the table, not against the system version: "8.00" finds the
        // "8.0" flag, while "8.4" is not in the table and answers false on every system.
        if (CompareVersionsNumerically(version, kComparedVersions[i]) == 0)
            return atLeast[i];
    }
    return false;
}

int CompareVersionsNumerically(const char* a, const char* b)
{
    while (*a != '\0' && *b != '\0')
    {
        if (std::isdigit(static_cast<unsigned char>(*a)) && std::isdigit(static_cast<unsigned char>(*b)))
        {
            // Leading zeros do not count; then the longer run of digits is the larger number.
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            const char* endA = a;
            const char* endB = b;
            while (std::isdigit(static_cast<unsigned char>(*endA)))
                ++endA;
            while (std::isdigit(static_cast<unsigned char>(*endB)))
                ++endB;
            // Run lengths and digits are compared without converting to integers, so long runs
            // cannot overflow. "10.0" against "9.1" ends here, 2 digits against 1, with the answer
            // 1.
            if (endA - a != endB - b)
                return endA - a < endB - b ? -1 : 1;
            for (; a != endA; ++a, ++b)
            {
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            }
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    // At least one text has ended here. The one with characters left is the larger, so "8" sorts
    // below "8.0".
    if (*a == *b)
        return 0;
    return *a == '\0' ? -1 : 1;
}

SystemVersionFlags ComputeSystemVersionFlags(const char* systemVersion)
{
    SystemVersionFlags flags;
    for (bool& older : flags.older)
        older = true;
    for (int i = 0; i < SystemVersionFlags::kComparedCount; ++i)
        flags.atLeast[i] =
            CompareVersionsNumerically(systemVersion, SystemVersionFlags::kComparedVersions[i]) >= 0;
    return flags;
}

std::vector<int32_t> RenderingAPICandidates(const std::vector<int32_t>& buildSettingsAPIs)
{
    std::vector<int32_t> candidates;
    // Skipped values still use up one of the three places: 5, 16, 5, 8 yields Metal alone, because
    // the 8 is never looked at.
    for (size_t i = 0; i < buildSettingsAPIs.size() && i < 3; ++i)
    {
        switch (buildSettingsAPIs[i])
        {
        case 16:
            candidates.push_back(kShellAPIMetal);
            break;
        case 11:
            candidates.push_back(kShellAPIOpenGLES3);
            break;
        case 8:
            candidates.push_back(kShellAPIOpenGLES2);
            break;
        default:
            break;
        }
    }
    if (candidates.empty())
        candidates.push_back(kShellAPIOpenGLES2);
    return candidates;
}

int32_t SelectRenderingAPI(const std::vector<int32_t>& buildSettingsAPIs,
                           const std::function<bool(int32_t)>& tryAPI)
{
    for (int32_t api : RenderingAPICandidates(buildSettingsAPIs))
    {
        if (tryAPI(api))
            return api;
    }
    return kShellAPINone;
}

int32_t FrameIntervalForFramerate(int32_t fps)
{
    if (fps < 1)
        return 1;
    // The cast drops the fraction: 24 gives 2.5 and so interval 2, which is 30 frames a second at
    // 60 Hz. Above 60 the quotient falls below 1, and the next line raises it.
    const int32_t interval = static_cast<int32_t>(60.0f / static_cast<float>(fps));
    return interval < 1 ? 1 : interval;
}

bool ShouldPumpRunLoop(int32_t frameInterval, int32_t processorCount)
{
    return frameInterval == 1 && processorCount > 1;
}

int32_t InitialDisplayLinkFramerate(int32_t targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return targetFrameRate > 60 ? 60 : targetFrameRate;
}
