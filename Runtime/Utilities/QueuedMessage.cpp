/*
 * Builds, copies, moves and frees message arguments that own their texts and nested arrays. The
 * static functions set a type together with its matching field; argument moves and assignments
 * then pass ownership through Swap, and Release frees the whole tree. An array's count and pointer
 * must change together, because Release walks the elements by count.
 */
#include "Runtime/Utilities/QueuedMessage.h"
#include <cstring>
#include <utility>
#include "Runtime/Logging/Check.h"

MessageText::MessageText(const char* text, int32_t length)
{
    if (text == nullptr)
        return;
    // A given length is taken as it is, so the text needs no NUL and may contain some.
    const size_t measured = length < 0 ? std::strlen(text) : size_t(length);
    if (measured == 0)
        return;
    m_Chars = new char[measured + 1];
    std::memcpy(m_Chars, text, measured);
    m_Chars[measured] = '\0';
    m_Length = int32_t(measured);
}

MessageText::MessageText(MessageText&& other) noexcept
    : m_Length(std::exchange(other.m_Length, 0)), m_Chars(std::exchange(other.m_Chars, nullptr))
{
}

MessageText& MessageText::operator=(const MessageText& other)
{
    // The copy is complete before the move frees the old characters, so a failed allocation leaves
    // this text unchanged.
    if (this != &other)
        *this = MessageText(other);
    return *this;
}

MessageText& MessageText::operator=(MessageText&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_Chars;
        m_Length = std::exchange(other.m_Length, 0);
        m_Chars = std::exchange(other.m_Chars, nullptr);
    }
    return *this;
}

const uint32_t MessageArgument::kMaxArrayCount = uint32_t(0xFFFFFFFFu / sizeof(MessageArgument));

MessageArgument::MessageArgument(const MessageArgument& other)
    : m_Type(other.m_Type), m_Integer(other.m_Integer), m_Float(other.m_Float), m_Text(other.m_Text)
{
    // An array of zero elements also stops here, keeping its array type with a null pointer.
    if (other.m_Array == nullptr)
        return;
    // Every element starts as none; a copy that throws part-way leaves the rest none, and the
    // elements are released with the array.
    m_Array = new MessageArgument[other.m_ArrayCount];
    m_ArrayCount = other.m_ArrayCount;
    try
    {
        for (uint32_t i = 0; i < m_ArrayCount; ++i)
            m_Array[i] = other.m_Array[i];
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the element array must be freed
        // here.
        Release();
        throw;
    }
}

MessageArgument::MessageArgument(MessageArgument&& other) noexcept
{
    Swap(other);
}

MessageArgument& MessageArgument::operator=(const MessageArgument& other)
{
    if (this != &other)
    {
        // Copying first keeps the old value if an allocation throws, and lets an argument be
        // assigned from an element of its own array: the old array dies with the local, after the
        // swap.
        MessageArgument copy(other);
        Swap(copy);
    }
    return *this;
}

MessageArgument& MessageArgument::operator=(MessageArgument&& other) noexcept
{
    if (this != &other)
    {
        // The extra local leaves the source as none instead of handing it this argument's old
        // value.
        MessageArgument taken(std::move(other));
        Swap(taken);
    }
    return *this;
}

MessageArgument::~MessageArgument()
{
    Release();
}

void MessageArgument::Swap(MessageArgument& other) noexcept
{
    std::swap(m_Type, other.m_Type);
    std::swap(m_Integer, other.m_Integer);
    std::swap(m_Float, other.m_Float);
    std::swap(m_Text, other.m_Text);
    std::swap(m_ArrayCount, other.m_ArrayCount);
    std::swap(m_Array, other.m_Array);
}

void MessageArgument::Release() noexcept
{
    // Recursion goes as deep as the arrays nest. Each element ends with a null array and a count
    // of 0, so its destructor, run by the delete[] below, finds nothing left to free.
    for (uint32_t i = 0; i < m_ArrayCount; ++i)
        m_Array[i].Release();
    m_Text = MessageText();
    delete[] m_Array;
    m_Array = nullptr;
    m_ArrayCount = 0;
}

MessageArgument MessageArgument::Integer(int32_t value)
{
    MessageArgument argument;
    argument.m_Type = kMessageArgumentInteger;
    argument.m_Integer = value;
    return argument;
}

MessageArgument MessageArgument::Float(float value)
{
    MessageArgument argument;
    argument.m_Type = kMessageArgumentFloat;
    argument.m_Float = value;
    return argument;
}

MessageArgument MessageArgument::Text(const char* text, int32_t length)
{
    MessageArgument argument;
    argument.m_Type = kMessageArgumentText;
    argument.m_Text = MessageText(text, length);
    return argument;
}

MessageArgument MessageArgument::Array(uint32_t count)
{
    MessageArgument argument;
    SK_REFUSE_IF(count > kMaxArrayCount, argument,
                 "A message argument array of %u elements is larger than a message can carry", count);
    argument.m_Type = kMessageArgumentArray;
    if (count > 0)
    {
        argument.m_Array = new MessageArgument[count];
        argument.m_ArrayCount = count;
    }
    return argument;
}
