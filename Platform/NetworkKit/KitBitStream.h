#pragma once
// The legacy networking kit's bit stream: values written bit by bit, most significant bit of each
// byte first, and read back in the same order. Whole values (16, 32 bits and more) go in the
// machine's byte order, as the kit sends them between peers of one platform. Texts go through the
// kit's string compressor: here a 16-bit length followed by the UTF-8 bytes, at most
// kMaxCompressedStringLength of them.
//
// Reading never runs past the end: a read that needs more bits than are left fails (returns false)
// and leaves the read position and the destination unchanged.
//
// Thread rules: one stream belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMaxCompressedStringLength = 4096;

class KitBitStream
{
public:
    KitBitStream() = default;
    // A stream to read the given bytes from (copied).
    KitBitStream(const uint8_t* bytes, size_t byteCount);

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

    template <class T> void Write(const T& value) { WriteBytes(&value, sizeof value); }
    template <class T> bool Read(T& value) { return ReadBytes(&value, sizeof value); }

    size_t GetWrittenBits() const { return m_WrittenBits; }
    size_t GetBitsLeft() const { return m_WrittenBits - m_ReadBits; }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
    // Back to the first bit, to read what was written.
    void ResetReadPosition() { m_ReadBits = 0; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_WrittenBits = 0;
    size_t m_ReadBits = 0;
};
