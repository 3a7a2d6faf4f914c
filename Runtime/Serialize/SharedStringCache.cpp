#include "Runtime/Serialize/SharedStringCache.h"
#include <cstring>

SharedStringCache::~SharedStringCache()
{
    for (size_t slot = 0; slot < kSlotCount; ++slot)
        if (m_Stock[slot] > 0)
            SharedString::AddReferences(m_Slots[slot].c_str(), -m_Stock[slot]);
}

void SharedStringCache::AssignSlow(SharedString& data, const char* text, size_t length)
{
    if (length == 0 || length > kLongestText)
    {
        data.Assign(text, length, m_Label);
        return;
    }
    const size_t slot = SlotOf(text, length);
    SharedString& cached = m_Slots[slot];
    if (m_Lengths[slot] == length && Equal(cached.c_str(), text, length))
    {
        m_MissRun = 0;
        // The stock is used up (a text that is not counted never gets here).
        if (data.c_str() == cached.c_str())
            return;
        SharedString::AddReferences(cached.c_str(), kReferenceBatch);
        m_Stock[slot] = kReferenceBatch - 1;
        data.Adopt(cached.c_str());
        return;
    }
    AssignNew(data, text, length, slot);
}

void SharedStringCache::KeepNew(SharedString& data, const char* text, size_t length, size_t slot)
{
    data.Assign(text, length, m_Label);
    SharedString& cached = m_Slots[slot];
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
