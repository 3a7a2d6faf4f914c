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
    length = strnlen(text, length);
    if (CommonStringTable::MayBeCommon(text, length))
        if (const char* common = CommonStringTable::Find(text, length))
        {
            Release();
            m_Text = common;
            return;
        }
    void* block = AllocateWithLabel(sizeof(CountedTextHeader) + length + 1, alignof(CountedTextHeader), label,
                                    kAllocateOptionNone, __FILE__, __LINE__);
    auto* header = new (block) CountedTextHeader{{1}, label};
    char* copy = reinterpret_cast<char*>(header + 1);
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
