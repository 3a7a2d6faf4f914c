#include "Runtime/GfxDevice/Internal/TextureIdMap.h"
#include "Runtime/Memory/Memory.h"

namespace
{
TextureIdMap* s_Map = nullptr;

size_t HashKey(int32_t key, size_t mask)
{
    uint32_t h = uint32_t(key) * 0x9E3779B1u;
    return size_t(h ^ (h >> 16)) & mask;
}
} // namespace

TextureIdMap::TextureIdMap() : m_Slots(kMemGfxDevice)
{
    m_Slots.resize_initialized(64, Slot{kEmptyKey, 0});
}

TextureIdMap* TextureIdMap::Get()
{
    return s_Map;
}

void TextureIdMap::Create()
{
    if (s_Map == nullptr)
        s_Map = SK_NEW(TextureIdMap, kMemGfxDevice)();
}

void TextureIdMap::Destroy()
{
    SK_DELETE(s_Map, kMemGfxDevice);
    s_Map = nullptr;
}

size_t TextureIdMap::FindSlot(int32_t textureID) const
{
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = HashKey(textureID, mask), probes = 0; probes < m_Slots.size();
         i = (i + 1) & mask, ++probes)
    {
        if (m_Slots[i].key == textureID)
            return i;
        if (m_Slots[i].key == kEmptyKey)
            break;
    }
    return m_Slots.size();
}

void TextureIdMap::Grow()
{
    dynamic_array<Slot> old(kMemGfxDevice);
    old.swap(m_Slots);
    // Doubles when live entries fill more than a quarter; otherwise only clears deleted slots.
    const size_t capacity = m_Count * 4 > old.size() ? old.size() * 2 : old.size();
    m_Slots.resize_initialized(capacity, Slot{kEmptyKey, 0});
    m_Count = 0;
    m_Used = 0;
    for (const Slot& slot : old)
    {
        if (slot.key >= 0 || slot.key < kDeletedKey)
            Set(slot.key, slot.value);
    }
}

bool TextureIdMap::Set(int32_t textureID, intptr_t value)
{
    if (textureID == kEmptyKey || textureID == kDeletedKey)
        return false;
    const size_t existing = FindSlot(textureID);
    if (existing != m_Slots.size())
    {
        m_Slots[existing].value = value;
        return true;
    }
    if ((m_Used + 1) * 2 > m_Slots.size())
        Grow();
    const size_t mask = m_Slots.size() - 1;
    size_t i = HashKey(textureID, mask);
    while (m_Slots[i].key != kEmptyKey && m_Slots[i].key != kDeletedKey)
        i = (i + 1) & mask;
    if (m_Slots[i].key == kEmptyKey)
        ++m_Used;
    m_Slots[i] = Slot{textureID, value};
    ++m_Count;
    return true;
}

bool TextureIdMap::Find(int32_t textureID, intptr_t& value) const
{
    if (textureID == kEmptyKey || textureID == kDeletedKey)
        return false;
    const size_t slot = FindSlot(textureID);
    if (slot == m_Slots.size())
        return false;
    value = m_Slots[slot].value;
    return true;
}

bool TextureIdMap::Erase(int32_t textureID)
{
    if (textureID == kEmptyKey || textureID == kDeletedKey)
        return false;
    const size_t slot = FindSlot(textureID);
    if (slot == m_Slots.size())
        return false;
    m_Slots[slot].key = kDeletedKey;
    m_Slots[slot].value = 0;
    --m_Count;
    return true;
}
