#pragma once
// The process-wide map from texture ids to the back-end's native textures: open addressing with
// linear probing, empty key -1 and deleted key -2 (neither is ever a texture id). It exists while
// a device does (InitializeGfxDevice creates it, DestroyGfxDevice frees it).
//
// Thread rules: the thread that owns the device.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class TextureIdMap
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    TextureIdMap();

    // Inserts or replaces. Keys -1 and -2 are refused.
    bool Set(int32_t textureID, intptr_t value);
    bool Find(int32_t textureID, intptr_t& value) const;
    bool Erase(int32_t textureID);
    size_t GetCount() const { return m_Count; }

    static TextureIdMap* Get();
    static void Create();
    static void Destroy();

private:
    struct Slot
    {
        int32_t key;
        intptr_t value;
    };
    size_t FindSlot(int32_t textureID) const; // capacity when absent
    void Grow();

    dynamic_array<Slot> m_Slots;
    size_t m_Count = 0;
    size_t m_Used = 0; // live and deleted slots
};
