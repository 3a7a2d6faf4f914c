#include "Runtime/Serialize/SharedStringCache.h"
#include <cstring>

namespace
{
// Names are short: compared in place rather than through a call, as two overlapping words that
// cover the bytes (both texts hold at least `length` bytes).
template <class Word> bool EqualAsWords(const char* a, const char* b, size_t length)
{
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + length - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + length - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

bool Equal(const char* a, const char* b, size_t length)
{
    if (length >= 8)
        return length <= 16 ? EqualAsWords<uint64_t>(a, b, length) : std::memcmp(a, b, length) == 0;
    if (length >= 4)
        return EqualAsWords<uint32_t>(a, b, length);
    for (size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
} // namespace

SharedStringCache::~SharedStringCache()
{
    for (size_t slot = 0; slot < kSlotCount; ++slot)
        if (m_Stock[slot] > 0)
            SharedString::AddReferences(m_Slots[slot].c_str(), -m_Stock[slot]);
}

void SharedStringCache::Assign(SharedString& data, const char* text, size_t length)
{
    if (length == 0 || length > kLongestText)
    {
        data.Assign(text, length, m_Label);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t slot =
        (length * 31 + bytes[0] * 7 + bytes[length - 1] * 3 + bytes[length / 2]) & (kSlotCount - 1);
    SharedString& cached = m_Slots[slot];
    if (m_Lengths[slot] == length && Equal(cached.c_str(), text, length))
    {
        if (data.c_str() == cached.c_str())
            return;
        int32_t& stock = m_Stock[slot];
        if (stock == 0)
        {
            SharedString::AddReferences(cached.c_str(), kReferenceBatch);
            stock = kReferenceBatch;
        }
        if (stock > 0)
            --stock;
        data.Adopt(cached.c_str());
        return;
    }
    data.Assign(text, length, m_Label);
    // A text that is cut at a 0 byte is not what the bytes say: it is not kept.
    if (data.c_str()[0] != 0 && std::memchr(text, 0, length) == nullptr)
    {
        if (m_Stock[slot] > 0)
            SharedString::AddReferences(cached.c_str(), -m_Stock[slot]);
        cached.Share(data);
        m_Lengths[slot] = uint32_t(length);
        m_Stock[slot] = cached.IsCounted() ? 0 : -1;
    }
}
