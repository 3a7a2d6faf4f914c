#include "Platform/Shell/ShellEvents.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include "Runtime/Logging/Check.h"

namespace
{
struct EventName
{
    const char* name;
    ShellEventKind kind;
};
constexpr EventName kEventNames[] = {
    {"active", ShellEventKind::kBecomeActive},
    {"resign", ShellEventKind::kResignActive},
    {"background", ShellEventKind::kEnterBackground},
    {"foreground", ShellEventKind::kEnterForeground},
    {"memwarn", ShellEventKind::kMemoryWarning},
    {"terminate", ShellEventKind::kTerminate},
    {"openurl", ShellEventKind::kOpenURL},
    {"screen", ShellEventKind::kScreenConnect},
    {"rotate", ShellEventKind::kRotate},
};

constexpr long kMaxScreenSide = 16384;

// A whole number from low to high.
bool ParseWhole(const std::string& text, long low, long high, int32_t& value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high)
        return false;
    value = int32_t(parsed);
    return true;
}

// "connect ID W H SCALE" or "disconnect ID" after the word "screen".
bool ParseScreenEvent(const std::vector<std::string>& parts, int number, ShellEvent& event)
{
    SK_REFUSE_IF(parts.size() < 3 || (parts[2] != "connect" && parts[2] != "disconnect"), false,
                 "Events line %d: screen takes 'connect ID W H SCALE' or 'disconnect ID'", number);
    const bool connect = parts[2] == "connect";
    event.kind = connect ? ShellEventKind::kScreenConnect : ShellEventKind::kScreenDisconnect;
    SK_REFUSE_IF(parts.size() != (connect ? 7u : 4u), false,
                 connect ? "Events line %d: screen connect takes ID W H SCALE"
                         : "Events line %d: screen disconnect takes ID",
                 number);
    SK_REFUSE_IF(!ParseWhole(parts[3], 1, 1000000, event.screenID), false,
                 "Events line %d: screen id '%s' is not a whole number above 0", number, parts[3].c_str());
    if (!connect)
        return true;
    SK_REFUSE_IF(!ParseWhole(parts[4], 1, kMaxScreenSide, event.screenWidth) ||
                     !ParseWhole(parts[5], 1, kMaxScreenSide, event.screenHeight),
                 false, "Events line %d: screen size '%s x %s' is not two whole numbers from 1 to %ld",
                 number, parts[4].c_str(), parts[5].c_str(), kMaxScreenSide);
    char* end = nullptr;
    const float scale = std::strtof(parts[6].c_str(), &end);
    SK_REFUSE_IF(*end != '\0' || !(scale >= 0.5f && scale <= 8.0f), false,
                 "Events line %d: screen scale '%s' is not a number from 0.5 to 8", number, parts[6].c_str());
    event.screenScale = scale;
    return true;
}

bool ParseFrame(const std::string& text, uint64_t& frame)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0)
        return false;
    frame = value;
    return true;
}
} // namespace

const char* GetShellEventName(ShellEventKind kind)
{
    if (kind == ShellEventKind::kScreenDisconnect)
        return "screen";
    for (const EventName& e : kEventNames)
    {
        if (e.kind == kind)
            return e.name;
    }
    return "?";
}

bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events)
{
    events.clear();
    std::vector<ShellEvent> parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        if (parts.empty() || parts[0][0] == '#')
            continue;
        ShellEvent event;
        SK_REFUSE_IF(!ParseFrame(parts[0], event.frame), false,
                     "Events line %d: '%s' is not a frame number (a whole number of display-link ticks)",
                     number, parts[0].c_str());
        SK_REFUSE_IF(parts.size() < 2, false, "Events line %d: the event is missing after the frame", number);
        const EventName* name = nullptr;
        for (const EventName& e : kEventNames)
        {
            if (parts[1] == e.name)
                name = &e;
        }
        SK_REFUSE_IF(name == nullptr, false,
                     "Events line %d: unknown event '%s' (active, resign, background, foreground, memwarn, "
                     "terminate, openurl, screen)",
                     number, parts[1].c_str());
        event.kind = name->kind;
        if (event.kind == ShellEventKind::kOpenURL)
        {
            SK_REFUSE_IF(parts.size() < 3 || parts.size() > 4, false,
                         "Events line %d: openurl takes a URL and an optional source application", number);
            event.url = parts[2];
            if (parts.size() == 4)
                event.source = parts[3];
        }
        else if (event.kind == ShellEventKind::kScreenConnect)
        {
            if (!ParseScreenEvent(parts, number, event))
                return false;
        }
        else if (event.kind == ShellEventKind::kRotate)
        {
            SK_REFUSE_IF(parts.size() != 3 || !ParseWhole(parts[2], 1, 4, event.orientation), false,
                         "Events line %d: rotate takes an orientation from 1 to 4", number);
        }
        else
        {
            SK_REFUSE_IF(parts.size() != 2, false, "Events line %d: %s takes no arguments", number,
                         name->name);
        }
        SK_REFUSE_IF(!parsed.empty() && event.frame < parsed.back().frame, false,
                     "Events line %d: frame %llu comes before the frame of the event above it", number,
                     static_cast<unsigned long long>(event.frame));
        parsed.push_back(std::move(event));
    }
    events = std::move(parsed);
    return true;
}

bool LoadShellEventFile(const char* path, std::vector<ShellEvent>& events)
{
    events.clear();
    FILE* file = std::fopen(path, "rb");
    SK_REFUSE_IF(file == nullptr, false, "The events file '%s' cannot be read", path);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return ParseShellEvents(text, events);
}
