#pragma once
// BitField: a 32-bit mask (the layer mask of the scripting API). Serialized as "BitField" version 2
// with the one field "m_Bits". Data of version 1 (JSON without "serializedVersion", or a stored
// type tree whose "BitField" node has version 1) whose bit 5 is set is read with the upper 16 bits
// set as well (32 reads as 0xFFFF0020); version 2 is taken as it is.
#include <cstdint>

struct BitField
{
    uint32_t m_Bits = 0;

    BitField() = default;
    constexpr explicit BitField(uint32_t bits) : m_Bits(bits) {}

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
    bool operator!=(const BitField& other) const { return m_Bits != other.m_Bits; }

    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Meta flags 0x400001 are recorded in the type tree and carried unchanged.
        const uint32_t kBitsMetaFlags = 0x400001;
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", kBitsMetaFlags);
        if constexpr (TransferFunction::IsReadingJSON())
        {
            if (transfer.GetDataVersion() == 1 && (m_Bits & 32u) != 0)
                m_Bits |= 0xFFFF0000u;
        }
        if constexpr (TransferFunction::IsConvertingReader())
        {
            if (transfer.IsStoredVersion(1) && (m_Bits & 32u) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};

static_assert(sizeof(BitField) == 4, "a bit field is one 32-bit word");
