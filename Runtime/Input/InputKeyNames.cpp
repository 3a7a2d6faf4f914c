/*
 * Translates key codes to names and back. A constant table, filled by rules on first use, answers
 * KeyCodeToName by index; the reverse map is filled from that same table, so both directions agree
 * on each named code. The map holds copies of the names and can be freed and rebuilt while the
 * table stays.
 */
#include "Runtime/Input/InputKeyNames.h"
#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{
// The names of codes 0 to 569, built once from the rules of the key table.
struct KeyNameTable
{
    std::string names[kKeyCodeCount];

    KeyNameTable()
    {
        const auto set = [this](int32_t code, const char* name) { names[code] = name; };
        set(8, "backspace");
        set(9, "tab");
        set(12, "clear");
        set(13, "return");
        set(19, "pause");
        set(27, "escape");
        set(32, "space");
        set(127, "delete");
        // Printable ASCII is its own name, but the upper-case letters 65 to 90 and the percent
        // sign, 37, stay unnamed: "a" is found as 97, "A" not at all.
        for (int32_t code = 33; code <= 96; ++code)
        {
            if ((code <= 64 || code >= 91) && code != 37)
                names[code] = std::string(1, char(code));
        }
        for (int32_t code = 97; code <= 122; ++code)
            names[code] = std::string(1, char(code));
        for (int32_t i = 0; i < 96; ++i)
            names[160 + i] = "world " + std::to_string(i);
        for (int32_t i = 0; i < 10; ++i)
            names[256 + i] = "[" + std::to_string(i) + "]";
        const char* const keypad[] = {"[.]",    "[/]", "[*]",     "[-]",      "[+]",  "enter",
                                      "equals", "up",  "down",    "right",    "left", "insert",
                                      "home",   "end", "page up", "page down"};
        for (int32_t i = 0; i < 16; ++i)
            set(266 + i, keypad[i]);
        for (int32_t i = 0; i < 15; ++i)
            names[282 + i] = "f" + std::to_string(i + 1);
        // Position decides the code: index 6, left ctrl, becomes 306, and the 23 entries end at
        // 322, right before the first mouse button. An insertion would shift each later code.
        const char* const modifiers[] = {
            "numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
            "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
            "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
            "break",       "menu",      "power",       "euro",        "undo"};
        for (int32_t i = 0; i < 23; ++i)
            set(300 + i, modifiers[i]);
        for (int32_t i = 0; i < kMouseButtonCount; ++i)
            names[kFirstMouseButtonKeyCode + i] = "mouse " + std::to_string(i);
        for (int32_t i = 0; i < 20; ++i)
            names[330 + i] = "joystick button " + std::to_string(i);
        // Blocks of 20 codes per joystick: joystick 2 button 5 is 350 + 20 + 5 = 375, and joystick
        // 11 button 19 is 569, the last index of the array.
        for (int32_t joystick = 1; joystick <= 11; ++joystick)
        {
            for (int32_t button = 0; button < 20; ++button)
                names[350 + 20 * (joystick - 1) + button] =
                    "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
        }
    }
};

const KeyNameTable& Table()
{
    // Built at the first call and kept until the program exits, so pointers from KeyCodeToName
    // need no freeing.
    static const KeyNameTable table;
    return table;
}

std::unordered_map<std::string, int32_t>* s_KeyNameMap = nullptr;
} // namespace

const char* KeyCodeToName(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return "";
    return Table().names[code].c_str();
}

void BuildKeyNameMap()
{
    if (s_KeyNameMap != nullptr)
        return;
    s_KeyNameMap = new std::unordered_map<std::string, int32_t>();
    // Ascending codes: a later code of an equal name would win, so the empty name maps to 569 and
    // is caught before the look-up.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        (*s_KeyNameMap)[Table().names[code]] = code;
}

void DestroyKeyNameMap()
{
    delete s_KeyNameMap;
    // Null lets a later look-up build the map afresh instead of using freed memory.
    s_KeyNameMap = nullptr;
}

int32_t KeyNameToCode(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    // Covers a look-up made before the class initialisation; once the map exists this is a single
    // test.
    BuildKeyNameMap();
    const auto found = s_KeyNameMap->find(name);
    return found != s_KeyNameMap->end() ? found->second : 0;
}
