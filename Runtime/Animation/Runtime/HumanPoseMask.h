#pragma once
// The mask of the parts of a human pose a layer affects: 66 bits in three 32-bit words; bit n is
// bit (n mod 32) of word n / 32. Serialized as "word0", "word1", "word2" ("unsigned int").
#include <cstdint>

namespace motrix
{
struct HumanPoseMask
{
    static constexpr uint32_t kBitCount = 66;
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    bool Test(uint32_t bit) const { return bit < kBitCount && (Word(bit) >> (bit % 32) & 1u) != 0; }
    // Bits at or past kBitCount are not stored.
    void Set(uint32_t bit, bool value)
    {
        if (bit >= kBitCount)
            return;
        uint32_t& word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        word = value ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
    }
    uint32_t Word(uint32_t bit) const { return bit < 32 ? word0 : (bit < 64 ? word1 : word2); }
    bool IsFull() const { return *this == Full(); }
    static HumanPoseMask Full() { return HumanPoseMask{0xFFFFFFFFu, 0xFFFFFFFFu, 3u}; }
    friend bool operator==(const HumanPoseMask&, const HumanPoseMask&) = default;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 12; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
        transfer.Transfer(word2, "word2");
    }
};
} // namespace motrix
