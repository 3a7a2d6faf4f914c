// The friend cache file's layout (FriendCacheFile.h).
#include "Managed/Skarrow/Social/FriendCacheFile.h"

namespace SkarrowFriendCacheFile
{
namespace
{
// Turns the bytes of the friend cache into entries and back, and packs a date's kind into the top
// two bits of its ticks. ReadCache pulls values through a bounds-checked cursor that borrows the
// bytes, and leaves through Refuse at the first one that does not fit. WriteCache emits the same
// fields in the same sequence, so a change to one needs the matching change in the other.
class ByteReader
{
public:
    ByteReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    // Cannot wrap below zero, because each read checks the bytes left before it moves m_At.
    size_t Left() const { return m_Size - m_At; }
    bool Byte(uint8_t& value)
    {
        if (Left() < 1)
            return false;
        value = m_Bytes[m_At++];
        return true;
    }
    bool Int32(int32_t& value)
    {
        uint64_t raw = 0;
        if (!Little(4, raw))
            return false;
        value = int32_t(uint32_t(raw));
        return true;
    }
    bool Int64(int64_t& value)
    {
        uint64_t raw = 0;
        if (!Little(8, raw))
            return false;
        value = int64_t(raw);
        return true;
    }
    // A 7-bit-group length of at most five groups (a 32-bit value, not negative).
    bool Length(uint32_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            uint8_t part = 0;
            if (!Byte(part))
                return false;
            // The fifth group supplies bits 28 to 30, so only its low three bits may be set.
            // Anything higher would reach the sign bit or announce a sixth group.
            if (shift == 28 && (part & 0xF8) != 0)
                return false;
            // The bytes AC 02 give 0x2C, or 44, plus 2 shifted left by 7, or 256: a length of 300.
            value |= uint32_t(part & 0x7F) << shift;
            if ((part & 0x80) == 0)
                return value <= 0x7FFFFFFFu;
        }
        return false;
    }
    bool Text(size_t length, std::string& text)
    {
        // Compared with the bytes left instead of adding to m_At, so a huge length cannot overflow
        // the sum, and nothing is allocated for it.
        if (Left() < length)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Bytes + m_At), length);
        m_At += length;
        return true;
    }

private:
    bool Little(int width, uint64_t& value)
    {
        // Checks the full width first, so a failed read consumes nothing.
        if (Left() < size_t(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value |= uint64_t(m_Bytes[m_At + size_t(i)]) << (8 * i);
        m_At += size_t(width);
        return true;
    }

    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
};

void PutLittle(std::string& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// Always returns false, so a caller can clear the entries, set the reason and leave in one
// statement.
bool Refuse(std::vector<Entry>& entries, std::string& error, std::string reason)
{
    entries.clear();
    error = std::move(reason);
    return false;
}
} // namespace

bool ReadCache(const uint8_t* bytes, size_t size, std::vector<Entry>& entries, uint8_t& version,
               std::string& error)
{
    entries.clear();
    ByteReader reader(bytes, size);
    version = 0;
    if (!reader.Byte(version))
        return Refuse(entries, error, "the file is empty");
    if (version != 1 && version != 2)
        return Refuse(entries, error, "unknown version " + std::to_string(int(version)));
    int32_t count = 0;
    if (!reader.Int32(count))
        return Refuse(entries, error, "the file ends inside the entry count");
    const size_t smallest = version == 1 ? kSmallestEntryV1 : kSmallestEntryV2;
    // Dividing avoids an overflowing product. With 100 bytes left and 21 bytes per version 2 entry
    // at least, a count of 5 is refused, which also bounds the reserve below.
    if (count < 0 || uint64_t(count) > reader.Left() / smallest)
        return Refuse(entries, error,
                      "the entry count " + std::to_string(count) + " is more than " +
                          std::to_string(reader.Left()) + " bytes can hold");
    entries.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Entry entry;
        uint32_t length = 0;
        if (!reader.Length(length))
            return Refuse(entries, error, "entry " + std::to_string(i) + " has a bad key length");
        if (!reader.Text(length, entry.key))
            return Refuse(entries, error, "entry " + std::to_string(i) + " has a key longer than the bytes left");
        // The reads run left to right in file order. For version 1 the last is skipped and the
        // alternate time stays 0.
        if (!reader.Int32(entry.acknowledgedCount) || !reader.Int64(entry.lastSendTime) ||
            (version == 2 && !reader.Int64(entry.lastAlternateSendTime)))
            return Refuse(entries, error, "the file ends inside entry " + std::to_string(i));
        entries.push_back(std::move(entry));
    }
    return true;
}

std::string WriteCache(const std::vector<Entry>& entries)
{
    std::string out;
    out.reserve(8192);
    out.push_back(char(kWrittenVersion));
    PutLittle(out, uint32_t(int32_t(entries.size())), 4);
    for (const Entry& entry : entries)
    {
        uint32_t length = uint32_t(entry.key.size());
        // The body runs at least once, so an empty key still writes its length byte of 0.
        do
        {
            uint8_t part = uint8_t(length & 0x7F);
            length >>= 7;
            if (length != 0)
                part |= 0x80;
            out.push_back(char(part));
        } while (length != 0);
        out += entry.key;
        PutLittle(out, uint32_t(entry.acknowledgedCount), 4);
        PutLittle(out, uint64_t(entry.lastSendTime), 8);
        PutLittle(out, uint64_t(entry.lastAlternateSendTime), 8);
    }
    return out;
}

int64_t ToBinaryDate(int64_t ticks, int32_t kind)
{
    // The mask clears the kind bits first, so stray high bits in the ticks cannot pass for a kind.
    // Kinds other than 1 and 2 are stored as 0.
    const uint64_t bits = uint64_t(ticks) & kTicksMask;
    if (kind == 1)
        return int64_t(bits | kUniversalBit);
    if (kind == 2)
        return int64_t(bits | kLocalBit);
    return int64_t(bits);
}

void FromBinaryDate(int64_t binary, int64_t& ticks, int32_t& kind)
{
    const uint64_t raw = uint64_t(binary);
    ticks = int64_t(raw & kTicksMask);
    // The local bit is tested first, so a value with both bits set reads as kind 2.
    if ((raw & kLocalBit) != 0)
        kind = 2;
    else if ((raw & kUniversalBit) != 0)
        kind = 1;
    else
        kind = 0;
}
} // namespace SkarrowFriendCacheFile
