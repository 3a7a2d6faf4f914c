// The player's "-events" file (Platform/Shell/ShellEvents.h) on arbitrary text, as the player reads
// it: up to kMaxShellEventFileBytes (an input may describe a file that large, Fuzz/FuzzExpand.h).
// Checks: a refused file leaves no events and names a line within the text; an accepted one has no
// more events than lines, frames that never go down, and every argument within the range the
// format states (screen sizes and scales, orientations, key codes, alert buttons, touch ids).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Fuzz/FuzzExpand.h"
#include "Platform/Shell/ShellEvents.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz_expand::Expand(data, size, kMaxShellEventFileBytes);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<ShellEvent> events(1);
    int line = 0;
    if (!ParseShellEvents(text, events, line))
    {
        Check(events.empty());
        Check(line >= 1 && size_t(line) <= lines);
        return 0;
    }
    Check(events.size() <= lines);
    uint64_t frame = 0;
    for (const ShellEvent& event : events)
    {
        Check(event.frame >= frame);
        frame = event.frame;
        Check(GetShellEventName(event.kind) != nullptr);
        switch (event.kind)
        {
        case ShellEventKind::kScreenConnect:
            Check(event.screenID > 0);
            Check(event.screenWidth >= 1 && event.screenWidth <= 16384);
            Check(event.screenHeight >= 1 && event.screenHeight <= 16384);
            Check(event.screenScale >= 0.5f && event.screenScale <= 8.0f);
            break;
        case ShellEventKind::kRotate:
            Check(event.orientation >= 1 && event.orientation <= 4);
            break;
        case ShellEventKind::kKey:
            Check(event.key.code >= 0 && event.key.code <= 569);
            break;
        case ShellEventKind::kAlert:
            Check(event.alertTag >= 0 && event.alertButton >= 0 && event.alertButton <= 2);
            break;
        case ShellEventKind::kTouch:
            Check(event.touch.id > 0 && event.touch.phase >= 0 && event.touch.phase <= 4);
            break;
        default:
            break;
        }
    }
    return 0;
}
