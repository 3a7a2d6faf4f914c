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
};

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
                     "terminate, openurl)",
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
