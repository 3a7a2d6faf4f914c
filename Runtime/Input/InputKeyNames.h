#pragma once
// The names of the 570 key codes (0 to 569), as input axes store their buttons and scripts name
// keys: "backspace", "a", "left shift", "mouse 0", "joystick 2 button 5" and so on. Pointer
// button b (0 to 6) is key code 323 + b. Codes without a name have the empty name.
//
// Thread rules: the name-to-code map is built by the InputManager class's initialisation and
// freed by its clean-up (main thread); lookups run on the main thread in between.
#include <cstdint>

constexpr int32_t kKeyCodeCount = 570;
constexpr int32_t kFirstMouseButtonKeyCode = 323;
constexpr int32_t kMouseButtonCount = 7;

// The name of a code, "" for codes without one and outside 0 to 569.
const char* KeyCodeToName(int32_t code);
// The code of a name (ASCII, exact); 0 for the empty name and for names no code has.
int32_t KeyNameToCode(const char* name);

// The map lives from the first call to the clean-up; a second build does nothing.
void BuildKeyNameMap();
void DestroyKeyNameMap();
