#pragma once
// ShaderKeywordSet: a set of shader keywords (ShaderKeyword.h) as 256 bits, eight 32-bit words;
// keyword index i is bit (i mod 32) of word (i / 32). A plain value: copied, combined and
// compared as a whole, with no allocation.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class ShaderKeywordSet
{
public:
    static constexpr int kWordCount = 8;

    void Enable(int32_t index)
    {
        if (IsIndex(index))
            m_Words[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int32_t index)
    {
        if (IsIndex(index))
            m_Words[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int32_t index) const
    {
        return IsIndex(index) && (m_Words[index >> 5] >> (index & 31)) & 1u;
    }
    void Reset()
    {
        for (uint32_t& word : m_Words)
            word = 0;
    }
    bool IsEmpty() const;
    // The number of keywords in the set.
    int Count() const;
    // Adds every keyword of the other set.
    void Add(const ShaderKeywordSet& other)
    {
        for (int i = 0; i < kWordCount; ++i)
            m_Words[i] |= other.m_Words[i];
    }
    uint32_t GetWord(int index) const { return m_Words[index]; }

    // Clears the set, then adds the keyword of every non-empty token of the text split at spaces
    // (created in the keyword table when new).
    void AddFromString(const char* text);
    // The names of the set's keywords, sorted by byte value (a prefix before the longer name).
    void GetNames(dynamic_array<EngineString>& names) const;
    // The sorted names joined with single spaces; "" for the empty set.
    EngineString ToString() const;

    friend bool operator==(const ShaderKeywordSet& a, const ShaderKeywordSet& b)
    {
        for (int i = 0; i < kWordCount; ++i)
            if (a.m_Words[i] != b.m_Words[i])
                return false;
        return true;
    }
    friend bool operator!=(const ShaderKeywordSet& a, const ShaderKeywordSet& b) { return !(a == b); }

private:
    static bool IsIndex(int32_t index) { return index >= 0 && index < kWordCount * 32; }

    uint32_t m_Words[kWordCount] = {};
};
