#pragma once
// Packed bit vectors: arrays of small values stored bit after bit at one width. A value of b bits
// starts at bit (index x b) of the byte array; bits are numbered from the least significant bit of
// byte 0 upward and each value is written least significant bit first, so a value may straddle
// bytes. The array holds exactly (count x b + 7) / 8 bytes and the bits after the last value are
// zero. Stored as "PackedBitVector" in three forms:
//
//   PackedBitVector    integers at the bit length of the largest one ("m_NumItems", "m_Data",
//                      "m_BitSize"); also the time-key coding of compressed curves
//   PackedFloatVector  floats quantised over [start, start + range] ("m_NumItems", "m_Range",
//                      "m_Start", "m_Data", "m_BitSize")
//   PackedQuatVector   unit quaternions in 32 bits each ("m_NumItems", "m_Data")
//
// Unpacking never reads past the byte array: values whose bits lie beyond it read as 0
// (IsConsistent tells whether the array is as large as the count and width need).
//
// Thread rules: plain values; one writer at a time.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Memory/DynamicArray.h"

// Whether count values of bitSize bits (at most 32) fit in byteCount bytes.
bool PackedBitsFit(uint64_t count, uint32_t bitSize, size_t byteCount);

class PackedBitVector
{
public:
    explicit PackedBitVector(MemLabelId label = kMemGeometry) : m_Data(label) {}

    // Packs count values at the bit length of the largest (0 when all are 0); the array must be
    // empty before. Returns the number packed (0 for a count of 0 or less).
    int PackInts(const uint16_t* values, int count);
    int PackInts(const uint32_t* values, int count);
    // Writes m_NumItems values.
    void UnpackInts(uint16_t* out) const;
    void UnpackInts(uint32_t* out) const;

    // Time keys (seconds, `stride` bytes apart): hundredths from the smaller of 0 and the smallest
    // time, truncated, stored as differences of consecutive values (the first against 0).
    void PackTimeKeys(const float* times, int count, size_t stride);
    // The running sums times 0.01 (double precision), one time per m_NumItems.
    void UnpackTimeKeys(float* times, size_t stride) const;

    // The byte array is as large as the count and width need, and the width at most 32.
    bool IsConsistent() const;
    void Clear();

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    friend bool operator==(const PackedBitVector& a, const PackedBitVector& b);
};

class PackedFloatVector
{
public:
    explicit PackedFloatVector(MemLabelId label = kMemGeometry) : m_Data(label) {}

    // Packs chunkCount chunks of itemsPerChunk consecutive floats, chunkStride bytes apart, at
    // bitSize bits (plus ceil(log2(range)) with adjustBitSize, at most 32; 0 for a constant array).
    // The array must be empty before.
    void PackFloats(const float* values, int itemsPerChunk, size_t chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // Writes chunkCount chunks (-1: m_NumItems / itemsPerChunk) starting at item firstItem. Items
    // beyond m_NumItems are left as they are.
    void UnpackFloats(float* out, int itemsPerChunk, size_t chunkStride, int firstItem = 0,
                      int chunkCount = -1) const;

    bool IsConsistent() const;
    void Clear();

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
    friend bool operator==(const PackedFloatVector& a, const PackedFloatVector& b);
};

class PackedQuatVector
{
public:
    explicit PackedQuatVector(MemLabelId label = kMemGeometry) : m_Data(label) {}

    // 32 bits per quaternion: the index (0-3) and sign of the largest component, then the other
    // three in 9 or 10 bits each. The array must be empty before.
    void PackQuats(const Quaternionf* quaternions, int count);
    void UnpackQuats(Quaternionf* out) const;

    bool IsConsistent() const;

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};
