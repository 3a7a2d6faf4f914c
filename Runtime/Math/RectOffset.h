#pragma once
// RectOffset: the insets of a rectangle's four edges in whole units (a GUI style's border,
// margin, padding and overflow). Serialized as "RectOffset" with the four ints "m_Left",
// "m_Right", "m_Top", "m_Bottom" in that order.
#include <cstdint>

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    bool operator==(const RectOffset& o) const
    {
        return m_Left == o.m_Left && m_Right == o.m_Right && m_Top == o.m_Top && m_Bottom == o.m_Bottom;
    }
    bool operator!=(const RectOffset& o) const { return !(*this == o); }

    int32_t GetHorizontal() const { return m_Left + m_Right; }
    int32_t GetVertical() const { return m_Top + m_Bottom; }

    static const char* GetTypeString() { return "RectOffset"; }
    // Memory bytes equal stream bytes (four packed ints).
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

static_assert(sizeof(RectOffset) == 16, "four packed 32-bit edges");
