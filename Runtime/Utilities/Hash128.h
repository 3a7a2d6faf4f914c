#pragma once
// Hash128: a 128-bit hash value (asset-bundle compatibility hashes of the build settings). Its
// 16 bytes are serialized one by one as "bytes[0]" to "bytes[15]", so the stream keeps the byte
// order whatever the machine's. Ordering compares the two 64-bit halves (bytes 0-7, then 8-15),
// each read as a little-endian number.
#include <cstdint>
#include <cstring>

struct Hash128
{
    uint8_t bytes[16] = {};

    uint64_t GetHalf(int index) const
    {
        uint64_t half = 0;
        for (int i = 7; i >= 0; --i)
            half = (half << 8) | bytes[index * 8 + i];
        return half;
    }
    bool IsZero() const
    {
        for (uint8_t byte : bytes)
            if (byte != 0)
                return false;
        return true;
    }

    friend bool operator==(const Hash128& a, const Hash128& b)
    {
        return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
    }
    friend bool operator!=(const Hash128& a, const Hash128& b) { return !(a == b); }
    friend bool operator<(const Hash128& a, const Hash128& b)
    {
        const uint64_t a0 = a.GetHalf(0), b0 = b.GetHalf(0);
        if (a0 != b0)
            return a0 < b0;
        return a.GetHalf(1) < b.GetHalf(1);
    }

    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

static_assert(sizeof(Hash128) == 16, "a 128-bit hash is 16 packed bytes");
