#include "Runtime/Utilities/CRC32.h"
#include <array>
#include <cstring>
#include <zlib.h>

namespace
{
using CRCTable = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the classic byte table; tables 1..7 let the update loop fold eight bytes per step
// ("slicing by eight"): table k[i] is the register after byte i followed by k zero bytes.
constexpr CRCTable BuildTables()
{
    CRCTable t{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ kCRC32Polynomial : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

constexpr CRCTable kTables = BuildTables();
constexpr size_t kZlibFromBytes = 1024;
static_assert(kTables[0][1] == 0x77073096u, "reflected IEEE table");
static_assert(kTables[0][255] == 0x2D02EF8Du, "reflected IEEE table");
} // namespace

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (p == nullptr)
        return crc;
    // zlib's braided loop is faster from about a kilobyte on (HashBenchmark compares both); below
    // that its set-up costs more than the whole eight-byte loop here. zlib keeps the complemented
    // value between calls, this API the register itself.
    static_assert(sizeof(z_size_t) == sizeof(size_t), "crc32_z takes the whole count");
    if (count >= kZlibFromBytes)
        return ~uint32_t(crc32_z(~crc, p, count));
    // The eight-byte step reads words in little-endian order, which is the host order here.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the eight-byte step assumes little-endian");
    while (count >= 8)
    {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low ^= crc;
        crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
              kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^ kTables[2][(high >> 8) & 0xFFu] ^
              kTables[1][(high >> 16) & 0xFFu] ^ kTables[0][high >> 24];
        p += 8;
        count -= 8;
    }
    while (count-- > 0)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xFFu];
    return crc;
}

uint32_t ComputeCRC32(const void* bytes, size_t count)
{
    return CRC32End(CRC32Update(CRC32Begin(), bytes, count));
}

uint32_t ComputeCRC32(const char* text)
{
    return ComputeCRC32(text, text ? std::strlen(text) : 0);
}

const uint32_t* GetCRC32Table()
{
    return kTables[0].data();
}
