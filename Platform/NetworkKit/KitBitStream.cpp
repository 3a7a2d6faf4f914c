// The legacy networking kit's bit stream (KitBitStream.h).
#include "Platform/NetworkKit/KitBitStream.h"
#include <bit>
#include <cstring>

// Keeps a growing byte vector with two independent positions: writes append at m_WrittenBits,
// reads advance m_ReadBits. The vector holds exactly (m_WrittenBits + 7) / 8 bytes and the unused
// low bits of the last byte stay zero, which WriteBit relies on because it only ORs ones in. Byte
// and text calls copy whole bytes when the position is byte aligned and fall back to the bit calls
// otherwise.
static_assert(std::endian::native == std::endian::little, "typed values swap to network byte order");

KitBitStream::KitBitStream(const uint8_t* bytes, size_t byteCount)
    : m_Bytes(bytes, bytes + byteCount), m_WrittenBits(byteCount * 8)
{
}

KitBitStream::KitBitStream(const uint8_t* bytes, size_t byteCount, size_t bitCount)
    : m_Bytes(bytes, bytes + byteCount), m_WrittenBits(bitCount < byteCount * 8 ? bitCount : byteCount * 8)
{
    m_Bytes.resize((m_WrittenBits + 7) / 8);
    // Bits past the count must be cleared, since a later WriteBit ORs into this byte. For bitCount
    // 11 two bytes remain, 11 % 8 is 3, and the mask 0xE0 keeps the top three bits.
    if (m_WrittenBits % 8 != 0)
        m_Bytes.back() &= uint8_t(0xFFu << (8 - m_WrittenBits % 8));
}

void KitBitStream::WriteBit(bool bit)
{
    if (m_WrittenBits % 8 == 0)
        m_Bytes.push_back(0);
    if (bit)
        m_Bytes.back() |= uint8_t(0x80u >> (m_WrittenBits % 8));
    ++m_WrittenBits;
}

void KitBitStream::WriteBits(uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        WriteBit(((value >> i) & 1u) != 0);
}

void KitBitStream::WriteBytes(const void* bytes, size_t count)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (m_WrittenBits % 8 == 0)
    {
        m_Bytes.insert(m_Bytes.end(), data, data + count);
        m_WrittenBits += count * 8;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        WriteBits(data[i], 8);
}

void KitBitStream::WriteCompressedString(const std::string& text)
{
    const size_t length = text.size() < kMaxCompressedStringLength ? text.size() : kMaxCompressedStringLength;
    WriteBits(uint32_t(length), 16);
    WriteBytes(text.data(), length);
}

bool KitBitStream::ReadBit(bool& bit)
{
    if (GetBitsLeft() < 1)
        return false;
    bit = (m_Bytes[m_ReadBits / 8] & (0x80u >> (m_ReadBits % 8))) != 0;
    ++m_ReadBits;
    return true;
}

bool KitBitStream::ReadBits(uint32_t& value, int count)
{
    if (count < 0 || count > 32 || GetBitsLeft() < size_t(count))
        return false;
    uint32_t read = 0;
    for (int i = 0; i < count; ++i)
    {
        bool bit = false;
        ReadBit(bit);
        read = (read << 1) | (bit ? 1u : 0u);
    }
    value = read;
    return true;
}

bool KitBitStream::ReadBytes(void* bytes, size_t count)
{
    if (count > GetBitsLeft() / 8)
        return false;
    auto* out = static_cast<uint8_t*>(bytes);
    if (m_ReadBits % 8 == 0)
    {
        // With nothing to copy at the very end of the stream the index would be one past the last
        // byte, so it is not formed.
        if (count > 0)
            std::memcpy(out, &m_Bytes[m_ReadBits / 8], count);
        m_ReadBits += count * 8;
        return true;
    }
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t byte = 0;
        ReadBits(byte, 8);
        out[i] = uint8_t(byte);
    }
    return true;
}

bool KitBitStream::ReadCompressedString(std::string& text)
{
    const size_t start = m_ReadBits;
    uint32_t length = 0;
    if (!ReadBits(length, 16))
        return false;
    if (length > kMaxCompressedStringLength || length > GetBitsLeft() / 8)
    {
        // The length was already consumed, so the position goes back to before it.
        m_ReadBits = start;
        return false;
    }
    std::string read(length, '\0');
    ReadBytes(read.data(), length);
    text = std::move(read);
    return true;
}

bool KitBitStream::IgnoreBytes(size_t count)
{
    if (count > GetBitsLeft() / 8)
        return false;
    m_ReadBits += count * 8;
    return true;
}

void KitBitStream::WriteUnreadBitsOf(KitBitStream& other)
{
    // Whole bytes go first, then the remaining 0 to 7 bits singly: 19 unread bits take two rounds
    // here and three single bits below.
    while (other.GetBitsLeft() >= 8)
    {
        uint32_t byte = 0;
        other.ReadBits(byte, 8);
        WriteBits(byte, 8);
    }
    bool bit = false;
    while (other.ReadBit(bit))
        WriteBit(bit);
}
