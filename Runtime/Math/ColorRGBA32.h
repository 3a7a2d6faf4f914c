#pragma once
// 32-bit colour: bytes r, g, b, a in memory order (r in the low byte of the little-endian word).
#include <cstdint>
#include <cstring>

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA)
    {
    }

    // The four bytes as one little-endian word (r lowest).
    uint32_t GetUInt32() const
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
    void SetUInt32(uint32_t rgba)
    {
        r = uint8_t(rgba);
        g = uint8_t(rgba >> 8);
        b = uint8_t(rgba >> 16);
        a = uint8_t(rgba >> 24);
    }

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

    // Serialized as "ColorRGBA" version 2 with one field "rgba": the bytes keep the order r, g, b, a
    // in the stream.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Meta flag 1 is recorded in the type tree and carried unchanged.
        const int kFieldMetaFlags = 1;
        transfer.SetVersion(2);
        // A stream of the other byte order reverses the word; reversing it once more keeps the
        // four bytes in stream order r, g, b, a either way (before a write, after a read).
        const bool swap = transfer.ConvertEndianess();
        uint32_t rgba = swap ? __builtin_bswap32(GetUInt32()) : GetUInt32();
        transfer.Transfer(rgba, "rgba", kFieldMetaFlags);
        SetUInt32(swap ? __builtin_bswap32(rgba) : rgba);
    }
    // In JSON the four bytes are members of their own: {"r":..,"g":..,"b":..,"a":..}.
    template <class TransferFunction> void TransferJSON(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

static_assert(sizeof(ColorRGBA32) == 4, "a 32-bit colour is four packed bytes");
