#pragma once
// The values of messages that native code (the platform bridges) sends to named game objects: an
// object name, a method name and one argument. The queue that holds them until the player loop
// delivers them keeps each message as a self-contained record, deep-copied when it is built, so the
// sender may free its buffers at once.
//
//   MessageArgument argument = MessageArgument::Text(receipt);
//   QueuedMessage message(objectName, "OnPurchase", argument);   // copies all three
//
// Texts and element arrays are allocated with new[] (the new/delete label). Not thread-safe: the
// queue guards its records with its own lock.
#include <cstddef>
#include <cstdint>

// A counted text: length and characters ending with a NUL; the empty text holds no characters.
class MessageText
{
public:
    MessageText() = default;
    // length -1 (any negative length) measures the text; a null text gives the empty text.
    explicit MessageText(const char* text, int32_t length = -1);
    MessageText(const MessageText& other) : MessageText(other.m_Chars, other.m_Length) {}
    MessageText(MessageText&& other) noexcept;
    MessageText& operator=(const MessageText& other);
    MessageText& operator=(MessageText&& other) noexcept;
    ~MessageText() { delete[] m_Chars; }

    int32_t GetLength() const { return m_Length; }
    // The characters, or null for the empty text.
    const char* GetChars() const { return m_Chars; }
    // The characters, or "" for the empty text.
    const char* c_str() const { return m_Chars != nullptr ? m_Chars : ""; }

private:
    int32_t m_Length = 0;
    char* m_Chars = nullptr;
};

enum MessageArgumentType : int32_t
{
    kMessageArgumentNone = 1,
    kMessageArgumentInteger = 2,
    kMessageArgumentFloat = 3,
    kMessageArgumentText = 4,
    kMessageArgumentArray = 5,
};

// One argument value. Copies are deep: nested arrays are copied recursively, and destroying a copy
// leaves the source intact.
class MessageArgument
{
public:
    // The largest element count whose byte size fits 32 bits.
    static const uint32_t kMaxArrayCount;

    MessageArgument() = default;
    MessageArgument(const MessageArgument& other);
    MessageArgument(MessageArgument&& other) noexcept;
    MessageArgument& operator=(const MessageArgument& other);
    MessageArgument& operator=(MessageArgument&& other) noexcept;
    ~MessageArgument();

    static MessageArgument Integer(int32_t value);
    static MessageArgument Float(float value);
    static MessageArgument Text(const char* text, int32_t length = -1);
    // An array of count elements of type none. Refused (logged; the value stays none) when count
    // exceeds kMaxArrayCount.
    static MessageArgument Array(uint32_t count);

    MessageArgumentType GetType() const { return m_Type; }
    int32_t GetInteger() const { return m_Integer; }
    float GetFloat() const { return m_Float; }
    const MessageText& GetText() const { return m_Text; }
    uint32_t GetArrayCount() const { return m_ArrayCount; }
    MessageArgument* GetArray() { return m_Array; }
    const MessageArgument* GetArray() const { return m_Array; }

private:
    void Swap(MessageArgument& other) noexcept;
    // Releases nested arrays depth first, then the text, then the element array.
    void Release() noexcept;

    MessageArgumentType m_Type = kMessageArgumentNone;
    int32_t m_Integer = 0;
    float m_Float = 0.0f;
    MessageText m_Text;
    uint32_t m_ArrayCount = 0;
    MessageArgument* m_Array = nullptr;
};

// One queued message: receiver object name, method name, argument.
struct QueuedMessage
{
    QueuedMessage(const char* objectName, const char* methodName, const MessageArgument& argument)
        : objectName(objectName), methodName(methodName), argument(argument)
    {
    }

    MessageText objectName;
    MessageText methodName;
    MessageArgument argument;
};
