#include "Runtime/Serialize/SharedString.h"
#include <atomic>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/CommonStringTable.h"

namespace
{
// Placed right before the characters of a counted text.
struct alignas(8) CountedTextHeader
{
    std::atomic<int32_t> references;
    MemLabelId label;
};

CountedTextHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<CountedTextHeader*>(const_cast<char*>(text)) - 1;
}

bool IsConstantText(const char* text)
{
    return text == SharedString::kEmptyText || CommonStringTable::Contains(text);
}

template <class Word> bool HasZeroByte(Word word)
{
    constexpr Word kOnes = Word(~Word(0)) / 0xFF;
    return ((word - kOnes) & ~word & (kOnes << 7)) != 0;
}

// A text of 4 to 16 bytes as two overlapping words that cover it (the first and the last
// sizeof(Word) bytes): read once, checked for a 0 byte and stored into the copy without a call.
template <class Word> struct ShortText
{
    Word first, last;
    ShortText(const char* text, size_t length)
    {
        std::memcpy(&first, text, sizeof(Word));
        std::memcpy(&last, text + length - sizeof(Word), sizeof(Word));
    }
    bool HasZero() const { return HasZeroByte(first) || HasZeroByte(last); }
    void CopyTo(char* copy, size_t length) const
    {
        std::memcpy(copy, &first, sizeof(Word));
        std::memcpy(copy + length - sizeof(Word), &last, sizeof(Word));
    }
};

// A new counted text of `length` bytes (and its ending 0) under `label`, with one reference; the
// caller fills it in.
char* NewCountedText(size_t length, MemLabelId label)
{
    void* block = AllocateWithLabel(sizeof(CountedTextHeader) + length + 1, alignof(CountedTextHeader), label,
                                    kAllocateOptionNone, __FILE__, __LINE__);
    auto* header = new (block) CountedTextHeader{{1}, label};
    return reinterpret_cast<char*>(header + 1);
}

} // namespace

const char SharedString::kEmptyText[1] = {0};

SharedString::SharedString(const char* text, MemLabelId label) : m_Text(kEmptyText)
{
    Assign(text, label);
}

SharedString::SharedString(const SharedString& other) noexcept : m_Text(other.m_Text)
{
    Retain();
}

SharedString::SharedString(SharedString&& other) noexcept : m_Text(other.m_Text)
{
    other.m_Text = kEmptyText;
}

SharedString::~SharedString()
{
    Release();
}

SharedString& SharedString::operator=(const SharedString& other) noexcept
{
    Share(other);
    return *this;
}

SharedString& SharedString::operator=(SharedString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Text = other.m_Text;
        other.m_Text = kEmptyText;
    }
    return *this;
}

void SharedString::Assign(const char* text, MemLabelId label)
{
    Assign(text, text == nullptr ? 0 : std::strlen(text), label);
}

void SharedString::Assign(const char* text, size_t length, MemLabelId label)
{
    if (text == nullptr || length == 0 || text[0] == 0)
    {
        Clear();
        return;
    }
    // The same text (no 0 byte among the `length`) under the same label is kept: nothing to look
    // up, copy or release. An empty string (a new one, mostly) holds no other text.
    if (m_Text[0] != 0 && Holds(text, length, label))
        return;
    // Most names are short: their length and copy need no call when no 0 byte cuts them (a text
    // that holds one, or may be a common string, takes the general way below).
    if (length >= 4 && length <= 16 && !CommonStringTable::MayBeCommon(text, length))
    {
        char* copy = nullptr;
        if (length >= 8)
        {
            const ShortText<uint64_t> words(text, length);
            if (!words.HasZero())
            {
                copy = NewCountedText(length, label);
                words.CopyTo(copy, length);
            }
        }
        else
        {
            const ShortText<uint32_t> words(text, length);
            if (!words.HasZero())
            {
                copy = NewCountedText(length, label);
                words.CopyTo(copy, length);
            }
        }
        if (copy != nullptr)
        {
            copy[length] = 0;
            if (m_Text[0] != 0)
                Release();
            m_Text = copy;
            return;
        }
    }
    length = strnlen(text, length);
    if (CommonStringTable::MayBeCommon(text, length))
        if (const char* common = CommonStringTable::Find(text, length))
        {
            Release();
            m_Text = common;
            return;
        }
    char* copy = NewCountedText(length, label);
    std::memcpy(copy, text, length);
    copy[length] = 0;
    // The source may be this string's own text: release only after copying. A text that starts
    // with 0 is constant (a counted copy is never empty): nothing to release.
    if (m_Text[0] != 0)
        Release();
    m_Text = copy;
}

bool SharedString::Holds(const char* text, size_t length, MemLabelId label) const noexcept
{
    size_t same = 0;
    while (same < length && m_Text[same] != 0 && m_Text[same] == text[same])
        ++same;
    return same == length && m_Text[length] == 0 &&
           (IsConstantText(m_Text) || HeaderOf(m_Text)->label == label);
}

void SharedString::Share(const SharedString& other) noexcept
{
    if (m_Text == other.m_Text)
        return;
    other.Retain();
    Release();
    m_Text = other.m_Text;
}

void SharedString::Clear() noexcept
{
    Release();
    m_Text = kEmptyText;
}

bool SharedString::IsCounted() const noexcept
{
    return !IsConstantText(m_Text);
}

void SharedString::Retain() const noexcept
{
    if (!IsConstantText(m_Text))
        HeaderOf(m_Text)->references.fetch_add(1, std::memory_order_relaxed);
}

void SharedString::AddReferences(const char* text, int32_t count) noexcept
{
    // A removal releases what the remover did with the text, as Release does.
    HeaderOf(text)->references.fetch_add(count, std::memory_order_acq_rel);
}

void SharedString::Release() noexcept
{
    if (IsConstantText(m_Text))
        return;
    CountedTextHeader* header = HeaderOf(m_Text);
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MemLabelId label = header->label;
        header->~CountedTextHeader();
        FreeWithLabel(header, label);
    }
    m_Text = kEmptyText;
}
