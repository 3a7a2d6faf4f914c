/*
 * Checks that a queued message owns everything it carries: object name, method name and an
 * argument that may be a text, a number or a nested array. The tests change, free or reassign the
 * source after a copy and then read the copy, or do the reverse. Null and empty texts are covered
 * as well, since both are stored without characters.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/QueuedMessage.h"

namespace
{
TEST(QueuedMessage, TextsAreCopiedAndCounted)
{
    struct Case
    {
        const char* text;
        int32_t length;
        int32_t expectedLength;
        const char* expected;
    };
    // A length of -1 takes the text up to its terminator, while 3 cuts "hello" to "hel". Empty,
    // null and zero-length inputs all end with length 0 and null from GetChars, yet c_str still
    // returns "".
    const Case cases[] = {
        {"hello", -1, 5, "hello"}, {"hello", 3, 3, "hel"}, {"", -1, 0, nullptr},
        {nullptr, -1, 0, nullptr}, {"abc", 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        MessageText text(c.text, c.length);
        EXPECT_EQ(c.expectedLength, text.GetLength());
        if (c.expected == nullptr)
            EXPECT_EQ(nullptr, text.GetChars());
        else
            EXPECT_STREQ(c.expected, text.GetChars());
        EXPECT_STREQ(c.expected != nullptr ? c.expected : "", text.c_str());
    }
}

TEST(QueuedMessage, SurvivesTheSenderFreeingItsBuffers)
{
    auto objectName = std::make_unique<char[]>(32);
    auto method = std::make_unique<char[]>(32);
    auto receipt = std::make_unique<char[]>(32);
    std::strcpy(objectName.get(), "IOSPurchaseBridge_callback");
    std::strcpy(method.get(), "OnPurchase");
    std::strcpy(receipt.get(), "ok;item;cmVjZWlwdA==");
    MessageArgument argument = MessageArgument::Text(receipt.get());
    dynamic_array<QueuedMessage> queue;
    queue.emplace_back(objectName.get(), method.get(), argument);
    // Overwrites 31 of the 32 bytes; make_unique zeroed the array, so the last byte still ends the
    // string. An entry that had kept the sender's pointer would now read as a row of x.
    std::memset(receipt.get(), 'x', 31);
    // Replacing the local argument drops its text, so the queued entry cannot be relying on that
    // object either.
    argument = MessageArgument::Integer(5);
    objectName.reset();
    method.reset();
    receipt.reset();
    for (int i = 0; i < 20; ++i) // growth moves the entries
        queue.emplace_back("o", "m", MessageArgument::Float(float(i)));

    EXPECT_STREQ("IOSPurchaseBridge_callback", queue[0].objectName.c_str());
    EXPECT_STREQ("OnPurchase", queue[0].methodName.c_str());
    EXPECT_EQ(kMessageArgumentText, queue[0].argument.GetType());
    EXPECT_STREQ("ok;item;cmVjZWlwdA==", queue[0].argument.GetText().c_str());
    // The purchase message sits at index 0 and the loop's i at index i + 1, so index 20 holds 19.
    EXPECT_EQ(19.0f, queue[20].argument.GetFloat());
}

TEST(QueuedMessage, EmptyTextArgumentHoldsNoCharacters)
{
    QueuedMessage message("Receiver", "Method", MessageArgument::Text(""));
    EXPECT_EQ(kMessageArgumentText, message.argument.GetType());
    EXPECT_EQ(0, message.argument.GetText().GetLength());
    EXPECT_EQ(nullptr, message.argument.GetText().GetChars());
}

// An array of two: a text and an array of one array of one integer (three levels).
MessageArgument MakeNested()
{
    // Each inner array has to be put in its slot before it can be indexed, so the tree is built
    // from the outside in.
    MessageArgument outer = MessageArgument::Array(2);
    outer.GetArray()[0] = MessageArgument::Text("first");
    outer.GetArray()[1] = MessageArgument::Array(1);
    outer.GetArray()[1].GetArray()[0] = MessageArgument::Array(1);
    outer.GetArray()[1].GetArray()[0].GetArray()[0] = MessageArgument::Integer(77);
    return outer;
}

TEST(QueuedMessage, NestedArraysCopyDeeply)
{
    MessageArgument source = MakeNested();
    {
        MessageArgument copy(source);
        ASSERT_EQ(kMessageArgumentArray, copy.GetType());
        ASSERT_EQ(2u, copy.GetArrayCount());
        // Different addresses at every level, and for the text, show that no storage is shared.
        // Equal values alone would not reveal a shallow copy.
        EXPECT_NE(source.GetArray(), copy.GetArray());
        EXPECT_NE(source.GetArray()[1].GetArray(), copy.GetArray()[1].GetArray());
        EXPECT_NE(source.GetArray()[1].GetArray()[0].GetArray(), copy.GetArray()[1].GetArray()[0].GetArray());
        EXPECT_NE(source.GetArray()[0].GetText().GetChars(), copy.GetArray()[0].GetText().GetChars());
        EXPECT_EQ(77, copy.GetArray()[1].GetArray()[0].GetArray()[0].GetInteger());
        // The copy's leaf is changed and the copy is then destroyed at the closing brace. The
        // source is read only after both, so 77 and "first" must have survived each of them.
        copy.GetArray()[1].GetArray()[0].GetArray()[0] = MessageArgument::Integer(1);
    }
    EXPECT_EQ(77, source.GetArray()[1].GetArray()[0].GetArray()[0].GetInteger());
    EXPECT_STREQ("first", source.GetArray()[0].GetText().c_str());

    // Starts with a non-zero float so that the check for 0 below can tell a full replacement from
    // one that only takes over the array.
    MessageArgument assigned = MessageArgument::Float(2.5f);
    assigned = source;
    EXPECT_EQ(77, assigned.GetArray()[1].GetArray()[0].GetArray()[0].GetInteger());
    EXPECT_EQ(0.0f, assigned.GetFloat()) << "assignment replaces every field";
}

TEST(QueuedMessage, SelfAssignmentChangesNothing)
{
    MessageArgument value = MakeNested();
    MessageArgument& alias = value;
    // An assignment that released its own storage before copying would lose the tree here, because
    // source and target are the same object.
    value = alias;
    ASSERT_EQ(2u, value.GetArrayCount());
    EXPECT_EQ(77, value.GetArray()[1].GetArray()[0].GetArray()[0].GetInteger());
    MessageText text("kept");
    MessageText& textAlias = text;
    text = textAlias;
    EXPECT_STREQ("kept", text.c_str());
}

TEST(QueuedMessage, NewArrayElementsAreNone)
{
    MessageArgument array = MessageArgument::Array(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kMessageArgumentNone, array.GetArray()[i].GetType());
        EXPECT_EQ(0, array.GetArray()[i].GetInteger());
        EXPECT_EQ(0.0f, array.GetArray()[i].GetFloat());
    }
    EXPECT_EQ(kMessageArgumentNone, MessageArgument().GetType());
}
} // namespace
