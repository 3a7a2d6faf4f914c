#pragma once
// Small text helpers of the GUI classes' messages: a managed string as UTF-8 and the names of the
// GUI event types.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

namespace vexel::gui
{
// UTF-8 of the string's code units ("" for null); an unpaired surrogate becomes U+FFFD.
inline std::string Utf8Of(QorvString* string)
{
    std::string out;
    if (string == nullptr)
        return out;
    const std::u16string_view units = qorv::codegen::StringView(string);
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
        {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The EventType member's name, or "Unknown".
inline const char* EventTypeName(int32_t type)
{
    static const char* const kNames[] = {
        "MouseDown",   "MouseUp",         "MouseMove",      "MouseDrag",   "KeyDown",     "KeyUp",
        "ScrollWheel", "Repaint",         "Layout",         "DragUpdated", "DragPerform", "Ignore",
        "Used",        "ValidateCommand", "ExecuteCommand", "DragExited",  "ContextClick"};
    if (type >= 0 && type < int32_t(sizeof(kNames) / sizeof(kNames[0])))
        return kNames[type];
    return "Unknown";
}
} // namespace vexel::gui
