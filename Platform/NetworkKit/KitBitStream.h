#pragma once
// The legacy networking kit's bit stream: values written bit by bit, most significant bit of each
// byte first, and read back in the same order. Typed values (Write, Read: integers and floats of 16,
// 32 and 64 bits) go in network byte order, most significant byte first, swapped on this
// little-endian machine; WriteBytes and ReadBytes copy bytes as they are. Texts go through the
// kit's string compressor: here a 16-bit length followed by the UTF-8 bytes, at most
// kMaxCompressedStringLength of them.
//
// Reading never runs past the end: a read that needs more bits than are left fails (returns false)
// and leaves the read position and the destination unchanged.
//
// Thread rules: one stream belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr size_t kMaxCompressedStringLength = 4096;

class KitBitStream
{
public:
    KitBitStream() = default;
    // A stream to read the given bytes from (copied).
    KitBitStream(const uint8_t* bytes, size_t byteCount);
    // Only the first bitCount bits of the bytes count (at most byteCount * 8).
    KitBitStream(const uint8_t* bytes, size_t byteCount, size_t bitCount);

    void WriteBit(bool bit);
    // The low `count` bits of value (count 0 to 32), most significant first.
    void WriteBits(uint32_t value, int count);
    void WriteBytes(const void* bytes, size_t count);
    // Longer texts are cut to kMaxCompressedStringLength bytes.
    void WriteCompressedString(const std::string& text);

    bool ReadBit(bool& bit);
    bool ReadBits(uint32_t& value, int count);
    bool ReadBytes(void* bytes, size_t count);
    // Fails on a length above kMaxCompressedStringLength or past the end.
    bool ReadCompressedString(std::string& text);

    template <class T> void Write(const T& value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        SwapToNetworkOrder(bytes, sizeof(T));
        WriteBytes(bytes, sizeof(T));
    }
    template <class T> bool Read(T& value)
    {
        uint8_t bytes[sizeof(T)];
        if (!ReadBytes(bytes, sizeof(T)))
            return false;
        SwapToNetworkOrder(bytes, sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }
    // The whole bytes written, the last one padded with zero bits.
    size_t GetByteCount() const { return m_Bytes.size(); }
    size_t GetReadBits() const { return m_ReadBits; }
    // Moves the read position to a bit (clamped to what was written).
    void SetReadBits(size_t bits) { m_ReadBits = bits < m_WrittenBits ? bits : m_WrittenBits; }
    // Skips whole bytes; false when fewer are left.
    bool IgnoreBytes(size_t count);
    // Appends the unread bits of another stream (its read position advances to the end).
    void WriteUnreadBitsOf(KitBitStream& other);
    void Reset()
    {
        m_Bytes.clear();
        m_WrittenBits = 0;
        m_ReadBits = 0;
    }

    size_t GetWrittenBits() const { return m_WrittenBits; }
    size_t GetBitsLeft() const { return m_WrittenBits - m_ReadBits; }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // Back to the first bit, to read what was written.
    void ResetReadPosition() { m_ReadBits = 0; }

private:
    static void SwapToNetworkOrder(uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count / 2; ++i)
        {
            const uint8_t byte = bytes[i];
            bytes[i] = bytes[count - 1 - i];
            bytes[count - 1 - i] = byte;
        }
    }

    std::vector<uint8_t> m_Bytes;
    size_t m_WrittenBits = 0;
    size_t m_ReadBits = 0;
};
