/*
 * Gives each InputEvent its own heap copy of the command name, while the other fields are copied
 * by value. Copy construction, assignment and SetCommandName take their text through CopyText, and
 * the result is later released under the same memory label, so no two events share a buffer.
 */
#include "Runtime/Input/InputEvent.h"
#include <cstring>
#include "Runtime/Memory/Memory.h"

namespace
{
char* CopyText(const char* text)
{
    // Null and empty text both give null, so a copy, where there is one, holds at least one
    // character.
    if (text == nullptr || text[0] == '\0')
        return nullptr;
    const size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(SK_MALLOC(kMemEditorGui, bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}
} // namespace

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), displayIndex(other.displayIndex),
      commandName(CopyText(other.commandName)), reserved(other.reserved)
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    char* name = CopyText(other.commandName);
    if (commandName != nullptr)
        SK_FREE(kMemEditorGui, commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = name;
    reserved = other.reserved;
    return *this;
}

InputEvent::~InputEvent()
{
    if (commandName != nullptr)
        SK_FREE(kMemEditorGui, commandName);
    commandName = nullptr;
}

void InputEvent::SetCommandName(const char* text)
{
    // Copied before the old name is freed, since text may point into this event's own commandName.
    char* name = CopyText(text);
    if (commandName != nullptr)
        SK_FREE(kMemEditorGui, commandName);
    commandName = name;
}
