/*
 * Packs integers, floats and quaternions into runs of bits without gaps, lowest bits first, and
 * unpacks them. The three vectors share the bit helpers: a packer sizes the bytes and ORs each
 * item in at a running bit position, and the unpacker walks the same positions. Integers and
 * floats are read eight bytes at once where these all lie inside the data, and byte by byte near
 * the end, where missing bits read as 0. Key times are packed as integers, the differences between
 * truncated hundredths of a second.
 */
#include "Runtime/Geometry/PackedBitVector.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Rounds up to whole bytes: 3 items of 5 bits are 15 bits and take 2 bytes.
uint64_t ByteCountFor(uint64_t count, uint32_t bitSize)
{
    return (count * bitSize + 7) / 8;
}

// Shifting a 32-bit value by 32 is undefined, so the full width is a case of its own.
uint32_t Mask(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Writes the low `bits` bits of value at bit position `position` (the bits there must be zero).
void WriteBits(uint8_t* data, uint64_t position, uint32_t value, uint32_t bits)
{
    uint64_t byte = position >> 3;
    uint32_t shift = uint32_t(position & 7);
    value &= Mask(bits);
    while (bits != 0)
    {
        // An item may cross bytes, and each round fills what is left of one. Writing 22 (10110) in
        // 5 bits at position 6 puts its low two bits, 10, at the top of byte 0 and the remaining
        // 101 at the bottom of byte 1.
        const uint32_t room = 8 - shift;
        const uint32_t take = bits < room ? bits : room;
        data[byte] = uint8_t(data[byte] | ((value & Mask(take)) << shift));
        value = take >= 32 ? 0 : value >> take;
        bits -= take;
        shift = 0;
        ++byte;
    }
}

// The value masked out of the eight bytes at bit position `position` (all inside the data).
[[gnu::always_inline]] inline uint32_t ReadBitsInside(const uint8_t* data, uint64_t position, uint32_t mask)
{
    uint64_t word;
    // The copy allows any alignment and relies on little-endian order, the first byte being the
    // lowest. A shift of at most 7 plus 32 bits is 39, so an item always fits in the word.
    std::memcpy(&word, data + (position >> 3), 8);
    return uint32_t(word >> (position & 7)) & mask;
}

// Reads `bits` bits at bit position `position`; bits beyond `size` bytes read as 0.
[[gnu::always_inline]] inline uint32_t ReadBits(const uint8_t* data, size_t size, uint64_t position,
                                                uint32_t bits)
{
    if (bits == 0)
        return 0;
    const uint64_t byte = position >> 3;
    const uint32_t shift = uint32_t(position & 7);
    if (byte + 8 <= size)
        return ReadBitsInside(data, position, Mask(bits));
    // Builds the same little-endian word from the bytes that exist; the others stay 0.
    uint64_t word = 0;
    for (uint64_t i = 0; i < 8 && byte + i < size; ++i)
        word |= uint64_t(data[byte + i]) << (8 * i);
    return uint32_t(word >> shift) & Mask(bits);
}

// __builtin_clz is undefined for 0, hence the separate case. 5 has 29 leading zeros and gives 3.
uint32_t BitLength(uint32_t value)
{
    return value == 0 ? 0 : 32u - uint32_t(__builtin_clz(value));
}

// The largest value sets the width for all: {1, 5, 2} take 3 bits each, 9 bits in 2 bytes, of
// which the first is 1 + (5 << 3) + (2 << 6) = 169. If all values are 0 the width is 0 and no
// bytes are stored.
template <class T> int PackIntegers(PackedBitVector& vector, const T* values, int count)
{
    if (count <= 0 || values == nullptr)
    {
        vector.m_NumItems = 0;
        vector.m_BitSize = 0;
        vector.m_Data.clear();
        return 0;
    }
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    const uint32_t bits = BitLength(largest);
    vector.m_NumItems = uint32_t(count);
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.resize_initialized(size_t(ByteCountFor(uint64_t(count), bits)), 0);
    uint8_t* data = vector.m_Data.data();
    uint64_t position = 0;
    for (int i = 0; i < count; ++i, position += bits)
        WriteBits(data, position, values[i], bits);
    return count;
}

// How many items from bit `position` on can be read as eight whole bytes inside `size` bytes.
uint64_t WholeWordReads(uint64_t position, uint32_t bits, size_t size)
{
    // Also keeps the division below from dividing by 0. With 10 bytes and 3 bits from position 0,
    // the last start is bit 16, which gives 16 / 3 + 1 = 6 items.
    if (bits == 0 || size < 8)
        return 0;
    const uint64_t lastStart = uint64_t(size - 8) * 8; // the bit where the last such read may start
    return lastStart >= position ? (lastStart - position) / bits + 1 : 0;
}

template <class T> void UnpackIntegers(const PackedBitVector& vector, T* out)
{
    // A stored width can be above 32, which the masks and shifts do not handle, so it is capped.
    const uint32_t bits = std::min<uint32_t>(vector.m_BitSize, 32);
    const uint8_t* data = vector.m_Data.data();
    const size_t size = vector.m_Data.size();
    const uint32_t mask = Mask(bits);
    const uint32_t fast = uint32_t(std::min<uint64_t>(vector.m_NumItems, WholeWordReads(0, bits, size)));
    uint64_t position = 0;
    uint32_t i = 0;
    for (; i < fast; ++i, position += bits)
        out[i] = T(ReadBitsInside(data, position, mask));
    for (; i < vector.m_NumItems; ++i, position += bits)
        out[i] = T(ReadBits(data, size, position, bits));
}

// Unpacks `chunks` whole chunks of ItemsPerChunk items (0: `itemsPerChunk` items) from bit
// `position`, every read inside the bytes (the caller checked).
template <int ItemsPerChunk>
void UnpackWholeChunks(const uint8_t* data, uint64_t position, uint32_t bits, double factor, double start,
                       uint8_t* out, size_t chunkStride, uint32_t chunks, int itemsPerChunk)
{
    // A nonzero template argument fixes the length of the inner loop at compile time.
    const int items = ItemsPerChunk != 0 ? ItemsPerChunk : itemsPerChunk;
    const uint32_t mask = Mask(bits);
    // The output moves by the stride, while the bit position just runs on: packed chunks have no
    // gaps between them.
    for (uint32_t c = 0; c < chunks; ++c, out += chunkStride)
    {
        float* target = reinterpret_cast<float*>(out);
        for (int k = 0; k < items; ++k, position += bits)
            target[k] = float(factor * double(ReadBitsInside(data, position, mask)) + start);
    }
}
} // namespace

// The width is checked first. At 3 bits, 10 items need 4 bytes; at 0 bits any count fits, so a
// caller that allocates by the count needs a limit of its own.
bool PackedBitsFit(uint64_t count, uint32_t bitSize, size_t byteCount)
{
    return bitSize <= 32 && ByteCountFor(count, bitSize) <= byteCount;
}

// ---- Integers

int PackedBitVector::PackInts(const uint16_t* values, int count)
{
    return PackIntegers(*this, values, count);
}

int PackedBitVector::PackInts(const uint32_t* values, int count)
{
    return PackIntegers(*this, values, count);
}

void PackedBitVector::UnpackInts(uint16_t* out) const
{
    UnpackIntegers(*this, out);
}

void PackedBitVector::UnpackInts(uint32_t* out) const
{
    UnpackIntegers(*this, out);
}

// The times -0.5, 0 and 1.25 become 0, 50 and 175 hundredths from the smallest, stored as the
// differences 0, 50 and 125 in 7 bits each; they read back as 0, 0.5 and 1.75.
void PackedBitVector::PackTimeKeys(const float* times, int count, size_t stride)
{
    if (count <= 0 || times == nullptr)
    {
        Clear();
        return;
    }
    auto timeAt = [&](int i)
    { return *reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(times) + stride * size_t(i)); };
    // Starting from 0 rather than from the first time keeps the offset of a curve that begins
    // later: a first key at 1 second is stored as 100.
    float smallest = 0.0f;
    for (int i = 0; i < count; ++i)
        smallest = std::min(smallest, timeAt(i));
    dynamic_array<uint32_t> differences(kMemTempAlloc);
    differences.resize_uninitialized(size_t(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const float hundredths = (timeAt(i) - smallest) * 100.0f;
        // Converting a NaN or a float outside the range of uint32_t is undefined, so such times
        // become 0.
        const uint32_t value = hundredths >= 0.0f && hundredths < 4294967296.0f ? uint32_t(hundredths) : 0u;
        // A time below the one before wraps around: 20 after 50 is stored as 4294967266, and all
        // items then take 32 bits.
        differences[size_t(i)] = value - previous;
        previous = value;
    }
    // WriteBits only ORs, so no bytes of an earlier packing may remain.
    m_Data.clear();
    PackInts(differences.data(), count);
}

// The caller provides room for m_NumItems floats at the given stride.
void PackedBitVector::UnpackTimeKeys(float* times, size_t stride) const
{
    dynamic_array<uint32_t> differences(kMemTempAlloc);
    differences.resize_uninitialized(m_NumItems);
    UnpackInts(differences.data());
    // Wraps in 32 bits just as the differences do, so 50 + 4294967266 comes back as 20.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        sum += differences[i];
        *reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(times) + stride * i) = float(double(sum) * 0.01);
    }
}

bool PackedBitVector::IsConsistent() const
{
    return PackedBitsFit(m_NumItems, m_BitSize, m_Data.size());
}

void PackedBitVector::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear();
}

bool operator==(const PackedBitVector& a, const PackedBitVector& b)
{
    return a.m_NumItems == b.m_NumItems && a.m_BitSize == b.m_BitSize && a.m_Data.size() == b.m_Data.size() &&
           std::equal(a.m_Data.begin(), a.m_Data.end(), b.m_Data.begin());
}

// ---- Floats

void PackedFloatVector::PackFloats(const float* values, int itemsPerChunk, size_t chunkStride, int chunkCount,
                                   int bitSize, bool adjustBitSize)
{
    if (values == nullptr || itemsPerChunk <= 0 || chunkCount <= 0)
    {
        Clear();
        return;
    }
    auto chunk = [&](int c)
    {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(values) +
                                              chunkStride * size_t(c));
    };
    // A NaN fails both comparisons and so leaves the minimum and maximum as they are.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; ++c)
        for (int k = 0; k < itemsPerChunk; ++k)
        {
            minimum = std::min(minimum, chunk(c)[k]);
            maximum = std::max(maximum, chunk(c)[k]);
        }
    m_Range = maximum - minimum;
    int bits = bitSize;
    // The given width is meant for a range of 1 and follows the range, keeping the step about
    // equal: 6 bits with a range of 10 become 6 + 4 = 10, with a range of 0.25 they become 4.
    if (m_Range > 0.0f && adjustBitSize)
        bits += std::isfinite(m_Range) ? int(std::ceil(std::log2(m_Range))) : 32;
    // A range below 2^-bits can adjust the width below 1: such values keep their start.
    bits = minimum == maximum ? 0 : std::min(std::max(bits, 0), 32);
    m_Start = minimum;
    m_NumItems = uint32_t(itemsPerChunk) * uint32_t(chunkCount);
    m_BitSize = uint8_t(bits);
    m_Data.clear();
    m_Data.resize_initialized(size_t(ByteCountFor(m_NumItems, uint32_t(bits))), 0);
    // Equal values need no bits: m_Start alone gives them back.
    if (bits == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const float largest = float(double(Mask(uint32_t(bits))));
    uint8_t* data = m_Data.data();
    uint64_t position = 0;
    for (int c = 0; c < chunkCount; ++c)
        for (int k = 0; k < itemsPerChunk; ++k, position += uint32_t(bits))
        {
            float t = (chunk(c)[k] - m_Start) * scale;
            // NaN values (and the ones an infinite range scales to NaN) store 0.
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            // The half rounds to the nearest step. In a range of 0 to 2 at 6 bits, 0.5 scales to
            // 15.75, is stored as 16 and reads back as 16 * 2 / 63, about 0.508.
            const float scaled = t * largest + 0.5f;
            // 2^32 - 1 rounds up to 2^32 in single precision: the largest value is kept instead.
            const uint64_t q = std::min<uint64_t>(uint64_t(scaled), Mask(uint32_t(bits)));
            WriteBits(data, position, uint32_t(q), uint32_t(bits));
        }
}

void PackedFloatVector::UnpackFloats(float* out, int itemsPerChunk, size_t chunkStride, int firstItem,
                                     int chunkCount) const
{
    if (out == nullptr || itemsPerChunk <= 0 || firstItem < 0)
        return;
    const uint32_t bits = std::min<uint32_t>(m_BitSize, 32);
    // A negative count asks for all whole chunks of the vector: 10 items in chunks of 4 give 2,
    // and the last two items are not read.
    const uint32_t chunks = chunkCount < 0 ? m_NumItems / uint32_t(itemsPerChunk) : uint32_t(chunkCount);
    // Mask(0) is 0, so a width of 0 must not reach the division; all items then read as 0 and give
    // m_Start.
    const double factor = bits == 0 ? double(m_Range) : double(m_Range) / double(Mask(bits));
    const uint8_t* data = m_Data.data();
    const size_t size = m_Data.size();
    const double start = double(m_Start);
    uint64_t item = uint64_t(firstItem);
    uint64_t position = item * bits;

    // Whole chunks whose items all lie below m_NumItems and whose reads of eight bytes all lie
    // inside the data go through the loop without checks; the rest item by item.
    uint64_t fastChunks = 0;
    // 64 items of 6 bits fill 48 bytes, where 320 / 6 + 1 = 54 items can be read as whole words:
    // 13 chunks of 4 go the fast way and 3 are left for the checked loop.
    if (item < m_NumItems)
        fastChunks =
            std::min<uint64_t>({uint64_t(chunks), (uint64_t(m_NumItems) - item) / uint64_t(itemsPerChunk),
                                WholeWordReads(position, bits, size) / uint64_t(itemsPerChunk)});
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    switch (itemsPerChunk)
    {
    case 2:
        UnpackWholeChunks<2>(data, position, bits, factor, start, bytes, chunkStride, uint32_t(fastChunks),
                             2);
        break;
    case 3:
        UnpackWholeChunks<3>(data, position, bits, factor, start, bytes, chunkStride, uint32_t(fastChunks),
                             3);
        break;
    case 4:
        UnpackWholeChunks<4>(data, position, bits, factor, start, bytes, chunkStride, uint32_t(fastChunks),
                             4);
        break;
    default:
        UnpackWholeChunks<0>(data, position, bits, factor, start, bytes, chunkStride, uint32_t(fastChunks),
                             itemsPerChunk);
        break;
    }
    // Moves past the fast chunks so that the checked loop goes on at the next item.
    item += fastChunks * uint64_t(itemsPerChunk);
    position += fastChunks * uint64_t(itemsPerChunk) * bits;
    for (uint64_t c = fastChunks; c < chunks; ++c)
    {
        float* target = reinterpret_cast<float*>(bytes + chunkStride * c);
        for (int k = 0; k < itemsPerChunk; ++k, ++item, position += bits)
        {
            // The rest of the output is left untouched when the items run out, even within a
            // chunk.
            if (item >= m_NumItems)
                return;
            const uint32_t q = ReadBits(data, size, position, bits);
            target[k] = float(factor * double(q) + start);
        }
    }
}

bool PackedFloatVector::IsConsistent() const
{
    return PackedBitsFit(m_NumItems, m_BitSize, m_Data.size());
}

void PackedFloatVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear();
}

bool operator==(const PackedFloatVector& a, const PackedFloatVector& b)
{
    // Compares the stored form, so the same floats packed at different widths are not equal.
    return a.m_NumItems == b.m_NumItems && a.m_Range == b.m_Range && a.m_Start == b.m_Start &&
           a.m_BitSize == b.m_BitSize && a.m_Data.size() == b.m_Data.size() &&
           std::equal(a.m_Data.begin(), a.m_Data.end(), b.m_Data.begin());
}

// ---- Quaternions

void PackedQuatVector::PackQuats(const Quaternionf* quaternions, int count)
{
    m_Data.clear();
    m_NumItems = count > 0 && quaternions != nullptr ? uint32_t(count) : 0u;
    m_Data.resize_initialized(size_t(m_NumItems) * 4, 0);
    uint8_t* data = m_Data.data();
    uint64_t position = 0;
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const Quaternionf& value = quaternions[q];
        // The component with the largest magnitude is not stored, as the unit length gives it
        // back; on a tie the first one wins.
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(value[k]) > std::fabs(value[largest]))
                largest = k;
        // The low two bits name the left-out component and the third holds its sign, which the
        // square root cannot give back.
        const uint32_t code = uint32_t(largest) + (value[largest] < 0.0f ? 4u : 0u);
        WriteBits(data, position, code, 3);
        position += 3;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // One component has 9 bits so that 3 + 9 + 10 + 10 fill exactly 32. UnpackQuats must
            // choose the same one, or all later positions shift.
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            float t = (value[k] + 1.0f) * 0.5f;
            // Components outside -1 to 1 are clamped, and a NaN is stored as 0, which reads back
            // as -1.
            t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
            WriteBits(data, position, uint32_t(t * float(Mask(bits))), bits);
            position += bits;
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    const uint8_t* data = m_Data.data();
    const size_t size = m_Data.size();
    uint64_t position = 0;
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t code = ReadBits(data, size, position, 3);
        position += 3;
        const int largest = int(code & 3u);
        double sum = 0.0;
        Quaternionf& value = out[q];
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9u : 10u;
            const uint32_t stored = ReadBits(data, size, position, bits);
            position += bits;
            // Undoes the mapping from -1..1. A component of 0 is truncated to 255 of 511 and reads
            // back as about -0.002, so zeros do not return exactly.
            const double component = double(stored) / (double(Mask(bits)) * 0.5) - 1.0;
            value[k] = float(component);
            sum += component * component;
        }
        // The stored components can have squares adding up to more than 1, by rounding or by their
        // bits; the limit keeps the root from becoming NaN.
        const float rest = float(std::sqrt(std::max(0.0, 1.0 - sum)));
        value[largest] = (code & 4u) != 0 ? -rest : rest;
    }
}

bool PackedQuatVector::IsConsistent() const
{
    // Four bytes for each quaternion, multiplied in 64 bits so that a large count cannot wrap.
    return uint64_t(m_NumItems) * 4 <= m_Data.size();
}
