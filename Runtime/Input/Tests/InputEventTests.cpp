// InputEvent: a fresh event's fields, the record's 64-bit layout, and the command name each event
// owns through copies and assignments.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include "Runtime/Input/InputEvent.h"

TEST(InputEvent, AFreshEventIsIgnoredAndEmptyOnItsDisplay)
{
    const InputEvent event(5);
    EXPECT_EQ(event.type, kInputEventIgnore);
    EXPECT_EQ(event.displayIndex, 5);
    EXPECT_EQ(event.mousePosition.x, 0.0f);
    EXPECT_EQ(event.modifiers, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(InputEvent, TheRecordsLayoutIsTheHostsOwnAndTheCommandPointerIsAligned)
{
    // The fields before the command name are the 44 bytes of the device record.
    EXPECT_EQ(offsetof(InputEvent, displayIndex), 40u);
    EXPECT_EQ(offsetof(InputEvent, commandName) % alignof(char*), 0u);
    EXPECT_GE(sizeof(InputEvent), kInputEventDeviceBytes);
    EXPECT_EQ(sizeof(InputEvent), 64u);
}

TEST(InputEvent, EachCopyOwnsItsCommandName)
{
    InputEvent a(0);
    a.SetCommandName("Copy");
    InputEvent b(a);
    ASSERT_NE(b.commandName, nullptr);
    EXPECT_NE(b.commandName, a.commandName);
    EXPECT_STREQ(b.commandName, "Copy");
    InputEvent c(1);
    c.SetCommandName("Paste");
    c = a;
    EXPECT_STREQ(c.commandName, "Copy");
    EXPECT_EQ(c.displayIndex, 0);
    c = static_cast<const InputEvent&>(c); // self-assignment keeps the name
    EXPECT_STREQ(c.commandName, "Copy");
    a.SetCommandName("");
    EXPECT_EQ(a.commandName, nullptr);
    EXPECT_STREQ(b.commandName, "Copy");
}
