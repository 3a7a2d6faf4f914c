#pragma once
// The shell's scripted event source: what the device's system would tell the application, as a
// list of events each due at a display-link tick count. As text (a file given with "-events"), one
// event a line:
//
//   <frame> <event> <arguments>
//
// <frame> is a whole number: the event is delivered once that many display-link ticks have fired
// (0: before the first tick). Events: "active", "resign", "background", "foreground", "memwarn",
// "terminate" (no arguments), "openurl URL [SOURCE]" (the source application is optional),
// "screen connect ID W H SCALE" (an external screen of W x H pixels and the given scale is
// plugged in; ID a whole number above 0, W and H whole numbers from 1 to 16384, SCALE a number
// from 0.5 to 8), "screen disconnect ID" (that screen goes away) and "rotate O" (the device turns
// to orientation O, 1 to 4).
// Empty lines and lines whose first non-blank character is '#' are skipped. Frames must not go
// down from one event to the next; events of the same frame are delivered in the order given.
//
// Thread rules: none (plain values and functions).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ShellEventKind
{
    kBecomeActive,
    kResignActive,
    kEnterBackground,
    kEnterForeground,
    kMemoryWarning,
    kTerminate,
    kOpenURL,
    kScreenConnect,
    kScreenDisconnect,
    kRotate,
};

struct ShellEvent
{
    uint64_t frame = 0;
    ShellEventKind kind = ShellEventKind::kBecomeActive;
    std::string url;                   // openurl
    std::optional<std::string> source; // openurl: the source application, null when not given
    // screen connect / disconnect: the screen's id; connect: its size in pixels and its scale.
    int32_t screenID = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float screenScale = 1.0f;
    // rotate: the orientation the device turns to (1 portrait, 2 upside down, 3 landscape right,
    // 4 landscape left).
    int32_t orientation = 0;
};

// The event's name in the script ("active", "openurl", ...).
const char* GetShellEventName(ShellEventKind kind);

// Parses the script. False, with the line number and the reason logged, for a line that is not an
// event as above (unknown event, missing or extra arguments, a frame that is not a whole number or
// goes down); `events` then holds nothing.
bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events);
// Reads and parses the file; false (logged) when it cannot be read or does not parse.
bool LoadShellEventFile(const char* path, std::vector<ShellEvent>& events);
