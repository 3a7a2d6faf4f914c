// Plain and delta-compressed serialisation of networked state on a kit bit stream
// (StateStreamPacker.h).
#include "Runtime/Network/StateStreamPacker.h"
#include <cmath>
#include <cstring>
#include "Platform/NetworkKit/KitBitStream.h"

namespace
{
// Id limits are exclusive and prefix limits inclusive, and both follow from the field widths: 14
// bits hold ids 0 to 16383, 4 bits hold prefixes 0 to 15. WriteViewID and ReadViewID must change
// along with them.
constexpr uint32_t kShortAllocatedLimit = 16384;
constexpr uint32_t kLongAllocatedLimit = 0x20000000;
constexpr uint32_t kShortSceneIdLimit = 1024;
constexpr uint32_t kShortScenePrefixLimit = 15;
constexpr uint32_t kLongSceneIdLimit = 16384;
constexpr uint32_t kLongScenePrefixLimit = 32767;

// False when the id has no form on the stream.
bool WriteViewID(KitBitStream& stream, const NetworkViewID& viewID)
{
    // The shortest form is tried first, and a false result leaves the stream untouched. Allocated
    // id 20000 misses the 14-bit form and takes the 32-bit one; a scene id of 20000 has no form,
    // since scene ids end at 16383.
    if (!viewID.IsSceneID())
    {
        if (viewID.id < kShortAllocatedLimit)
        {
            stream.WriteBits(0b01, 2);
            stream.WriteBits(viewID.id, 14);
            return true;
        }
        if (viewID.id < kLongAllocatedLimit)
        {
            stream.WriteBits(0b101, 3);
            stream.WriteBits(viewID.id, 29);
            return true;
        }
        return false;
    }
    if (viewID.id < kShortSceneIdLimit && viewID.levelPrefix <= kShortScenePrefixLimit)
    {
        stream.WriteBits(0b00, 2);
        stream.WriteBits(viewID.levelPrefix, 4);
        stream.WriteBits(viewID.id, 10);
        return true;
    }
    if (viewID.id < kLongSceneIdLimit && viewID.levelPrefix <= kLongScenePrefixLimit)
    {
        stream.WriteBits(0b100, 3);
        stream.WriteBits(viewID.levelPrefix, 15);
        stream.WriteBits(viewID.id, 14);
        return true;
    }
    return false;
}

// The fields of one form, whose bits the caller checked are there: an allocated id has no prefix.
NetworkViewID ReadFields(KitBitStream& stream, bool allocated, int prefixBits, int idBits)
{
    uint32_t prefix = 0;
    uint32_t id = 0;
    if (!allocated)
        stream.ReadBits(prefix, prefixBits);
    stream.ReadBits(id, idBits);
    return allocated ? NetworkViewID{0, id, NetworkViewID::kAllocated}
                     : NetworkViewID{prefix, id, NetworkViewID::kScene};
}

// The whole form is checked against the bits left before anything is taken.
bool ReadViewID(KitBitStream& stream, NetworkViewID& viewID)
{
    // Sixteen bits is the shortest form. After the two selector bits 14 remain for certain, which
    // is what both short forms take: 14 for an allocated id, 4 + 10 for a scene id.
    if (stream.GetBitsLeft() < 16)
        return false;
    bool first = false;
    bool second = false;
    stream.ReadBit(first);
    stream.ReadBit(second);
    if (first && second)
    {
        // With the two selector bits taken, 62 more complete the 64-bit form. They are read as 31
        // + 31 because the target holds 32 bits, and must be consumed so that the next value
        // starts at the right bit.
        if (stream.GetBitsLeft() < 62)
            return false;
        uint32_t skipped = 0;
        stream.ReadBits(skipped, 31);
        stream.ReadBits(skipped, 31);
        viewID = NetworkViewID{};
        return true;
    }
    if (!first)
    {
        viewID = second ? ReadFields(stream, true, 0, 14) : ReadFields(stream, false, 4, 10);
        return true;
    }
    if (stream.GetBitsLeft() < 30)
        return false;
    bool allocated = false;
    stream.ReadBit(allocated);
    viewID = allocated ? ReadFields(stream, true, 0, 29) : ReadFields(stream, false, 15, 14);
    return true;
}
} // namespace

// The new state, not the previous one, selects delta mode. A null previous state counts as size 0,
// so a first int of 0 costs one bit. newState must not be the array behind previousState, because
// appending can move its memory while m_PreviousState still points there.
StateStreamPacker::StateStreamPacker(KitBitStream& stream, bool reading, const uint8_t* previousState,
                                     size_t previousSize, std::vector<uint8_t>* newState)
    : m_Stream(stream), m_PreviousState(previousState),
      m_PreviousSize(previousState != nullptr ? previousSize : 0), m_NewState(newState), m_Reading(reading)
{
}

template <class T> T StateStreamPacker::TakePrevious()
{
    T value{};
    if (m_ReadPosition + sizeof(T) <= m_PreviousSize)
        std::memcpy(&value, m_PreviousState + m_ReadPosition, sizeof(T));
    // The position moves on even when the entry was missing, so later entries also give zero
    // instead of leftover bytes. If 6 bytes start with a bool and a float, a second float would
    // need bytes 5 to 8; it gives 0 and leaves the position at 9.
    m_ReadPosition += sizeof(T);
    return value;
}

// A length beyond the rest of the previous state gives the empty value and skips the rest.
std::string StateStreamPacker::TakePreviousBytes()
{
    const uint32_t length = TakePrevious<uint32_t>();
    // Taking the length can leave the position past the end, and the unsigned subtraction would
    // then wrap to a huge number, so that test has to come first.
    if (m_ReadPosition > m_PreviousSize || length > m_PreviousSize - m_ReadPosition)
    {
        m_ReadPosition = m_PreviousSize;
        return std::string();
    }
    std::string bytes(reinterpret_cast<const char*>(m_PreviousState + m_ReadPosition), length);
    m_ReadPosition += length;
    return bytes;
}

template <class T> void StateStreamPacker::Append(const T& value)
{
    AppendBytes(&value, sizeof(T));
}

void StateStreamPacker::AppendBytes(const void* bytes, size_t count)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    m_NewState->insert(m_NewState->end(), data, data + count);
}

bool StateStreamPacker::ReadChangeBit(bool& changed)
{
    if (m_Stream.ReadBit(changed))
        return true;
    // Nothing in the packer sets m_Ok back to true, so one short read marks the whole state as
    // failed and a single check after the last value is enough.
    m_Ok = false;
    return false;
}

namespace
{
template <class T> bool SameValue(const T& a, const T& b, float)
{
    return a == b;
}
template <> bool SameValue<float>(const float& a, const float& b, float maxDelta)
{
    // A NaN makes this comparison false, so it is sent as changed even when the previous value was
    // NaN too.
    return std::fabs(a - b) <= maxDelta;
}
} // namespace

template <class T> void StateStreamPacker::Value(T& value)
{
    if (m_Reading)
    {
        T read{};
        if (m_Stream.Read(read))
            value = read;
        else
            m_Ok = false;
        return;
    }
    m_Stream.Write(value);
    m_Changed = true;
}

namespace
{
// One delta step of a fixed-size value; `same` compares the new value with the previous one.
template <class T, class Packer, class Same>
void DeltaValue(Packer& packer, KitBitStream& stream, T& value, const T& previous, bool reading, bool& ok,
                bool& changed, Same same)
{
    if (reading)
    {
        bool bit = false;
        if (!stream.ReadBit(bit))
        {
            ok = false;
            value = previous;
            return;
        }
        if (!bit)
        {
            value = previous;
            return;
        }
        T read{};
        if (stream.Read(read))
            value = read;
        else
            ok = false;
        return;
    }
    // An unchanged value is replaced by the previous one, because that is what the receiver keeps.
    // With maxDelta 0.1 and a previous 1.0, 1.06 is skipped and 1.0 stays recorded, so a later
    // 1.12 differs by 0.12 and is sent; recording 1.06 instead could let a slow drift go unsent.
    if (same(value, previous))
    {
        stream.WriteBit(false);
        value = previous;
        return;
    }
    stream.WriteBit(true);
    stream.Write(value);
    changed = true;
    (void)packer;
}
} // namespace

void StateStreamPacker::SerializeBool(bool& value)
{
    if (m_NewState != nullptr)
    {
        // The previous value is needed although the bit is written regardless: it decides
        // m_Changed, and taking it keeps the read position in step with the layout.
        const uint8_t previous = TakePrevious<uint8_t>();
        if (m_Reading)
        {
            bool read = false;
            if (m_Stream.ReadBit(read))
                value = read;
            else
            {
                m_Ok = false;
                value = previous != 0;
            }
        }
        else
        {
            m_Stream.WriteBit(value);
            if (uint8_t(value ? 1 : 0) != previous)
                m_Changed = true;
        }
        Append(uint8_t(value ? 1 : 0));
        return;
    }
    if (m_Reading)
    {
        bool read = false;
        if (m_Stream.ReadBit(read))
            value = read;
        else
            m_Ok = false;
        return;
    }
    m_Stream.WriteBit(value);
    m_Changed = true;
}

// The step works on a copy, so a writer's own variable stays as it is even when the state records
// the previous value. Its return ends the calling method in delta mode, which leaves the Value
// call after it to plain mode. maxDelta matters to the writer alone; a reader follows the change
// bit.
#define SK_PACKER_DELTA_STEP(Type, maxDelta)                                                                 \
    if (m_NewState != nullptr)                                                                               \
    {                                                                                                        \
        const Type previous = TakePrevious<Type>();                                                          \
        Type written = value;                                                                                \
        DeltaValue(*this, m_Stream, written, previous, m_Reading, m_Ok, m_Changed,                           \
                   [&](const Type& a, const Type& b) { return SameValue(a, b, maxDelta); });                 \
        value = m_Reading ? written : value;                                                                 \
        Append(written);                                                                                     \
        return;                                                                                              \
    }

void StateStreamPacker::SerializeChar(char& value)
{
    SK_PACKER_DELTA_STEP(char, 0.0f)
    Value(value);
}

void StateStreamPacker::SerializeShort(int16_t& value)
{
    SK_PACKER_DELTA_STEP(int16_t, 0.0f)
    Value(value);
}

void StateStreamPacker::SerializeInt(int32_t& value)
{
    SK_PACKER_DELTA_STEP(int32_t, 0.0f)
    Value(value);
}

void StateStreamPacker::SerializeFloat(float& value, float maxDelta)
{
    SK_PACKER_DELTA_STEP(float, maxDelta)
    Value(value);
}

#undef SK_PACKER_DELTA_STEP

void StateStreamPacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    // Each component has its own change bit in delta mode: a vector at rest costs 3 bits, one with
    // a single moved axis 3 + 32 = 35.
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
}

void StateStreamPacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
    SerializeFloat(value.w, maxDelta);
}

void StateStreamPacker::SerializeViewID(NetworkViewID& value)
{
    if (m_NewState != nullptr)
    {
        // These reads must match the order and sizes of the three appends at the end of the step.
        // With no previous state they give allocated id 0, so that id is sent as unchanged.
        NetworkViewID previous;
        previous.levelPrefix = TakePrevious<uint32_t>();
        previous.id = TakePrevious<uint32_t>();
        previous.type = TakePrevious<int32_t>();
        NetworkViewID result = value;
        if (m_Reading)
        {
            bool bit = false;
            if (!ReadChangeBit(bit) || !bit)
                result = previous;
            else if (!ReadViewID(m_Stream, result))
            {
                m_Ok = false;
                result = value;
            }
            value = result;
        }
        else if (value == previous)
        {
            m_Stream.WriteBit(false);
        }
        else
        {
            // An id without a form on the stream is sent as unchanged.
            KitBitStream form;
            // The scratch stream shows whether a form exists before the change bit goes out, since
            // that bit has to come first. Without a form, result becomes the previous id, the one
            // the receiver keeps, so both sides record the same state.
            if (WriteViewID(form, value))
            {
                m_Stream.WriteBit(true);
                WriteViewID(m_Stream, value);
                m_Changed = true;
            }
            else
            {
                m_Stream.WriteBit(false);
                result = previous;
            }
        }
        Append(result.levelPrefix);
        Append(result.id);
        Append(result.type);
        return;
    }
    if (m_Reading)
    {
        if (!ReadViewID(m_Stream, value))
            m_Ok = false;
        return;
    }
    if (WriteViewID(m_Stream, value))
        m_Changed = true;
}

void StateStreamPacker::SerializeString(std::string& value)
{
    if (m_NewState != nullptr)
    {
        const std::string previous = TakePreviousBytes();
        std::string result = value;
        if (m_Reading)
        {
            bool bit = false;
            if (!ReadChangeBit(bit) || !bit)
                result = previous;
            else if (!m_Stream.ReadCompressedString(result))
            {
                m_Ok = false;
                result = value;
            }
            value = result;
        }
        else if (value == previous)
        {
            m_Stream.WriteBit(false);
        }
        else
        {
            m_Stream.WriteBit(true);
            m_Stream.WriteCompressedString(value);
            // The receiver keeps what the compressor carried.
            if (result.size() > kMaxCompressedStringLength)
                result.resize(kMaxCompressedStringLength);
            m_Changed = true;
        }
        // The length goes first because TakePreviousBytes needs it to find the end of the text: a
        // 5-byte text takes 9 bytes of state.
        Append(uint32_t(result.size()));
        AppendBytes(result.data(), result.size());
        return;
    }
    if (m_Reading)
    {
        if (!m_Stream.ReadCompressedString(value))
            m_Ok = false;
        return;
    }
    m_Stream.WriteCompressedString(value);
    m_Changed = true;
}

namespace
{
// Equal as text: up to the first zero byte of either (a missing byte counts as zero).
bool SameText(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength)
{
    // The loop needs no length test to end: past both ends the two sides read as zero and match.
    // Two bytes of text thus equal the same two followed by zeros, and bytes after the first
    // shared zero are not compared.
    for (size_t i = 0;; ++i)
    {
        const uint8_t left = i < aLength ? a[i] : 0;
        const uint8_t right = i < bLength ? b[i] : 0;
        if (left != right)
            return false;
        if (left == 0)
            return true;
    }
}
} // namespace

void StateStreamPacker::SerializeBytes(uint8_t* buffer, size_t length)
{
    if (m_NewState != nullptr)
    {
        const std::string previous = TakePreviousBytes();
        const auto* previousBytes = reinterpret_cast<const uint8_t*>(previous.data());
        // The previous value, cut or zero-padded to the caller's length.
        std::vector<uint8_t> kept(length, 0);
        // The smaller size bounds the copy: for a length of 6, a 4-byte record gives its 4 bytes
        // and two zeros, and a 10-byte record is cut to 6.
        std::memcpy(kept.data(), previousBytes, previous.size() < length ? previous.size() : length);
        if (m_Reading)
        {
            bool bit = false;
            if (!ReadChangeBit(bit) || !bit)
            {
                if (length > 0)
                    std::memcpy(buffer, kept.data(), length);
            }
            else if (!m_Stream.ReadBytes(buffer, length))
            {
                m_Ok = false;
            }
        }
        else if (SameText(buffer, length, previousBytes, previous.size()))
        {
            m_Stream.WriteBit(false);
            // The kept bytes are recorded, not the caller's: the two may differ after the first
            // zero byte, and the receiver, told that nothing changed, still has the old tail.
            Append(uint32_t(length));
            AppendBytes(kept.data(), length);
            return;
        }
        else
        {
            m_Stream.WriteBit(true);
            m_Stream.WriteBytes(buffer, length);
            m_Changed = true;
        }
        Append(uint32_t(length));
        AppendBytes(buffer, length);
        return;
    }
    if (m_Reading)
    {
        if (!m_Stream.ReadBytes(buffer, length))
            m_Ok = false;
        return;
    }
    // No length goes on the stream, so a reader that passes another length would take the
    // following values from the wrong place.
    m_Stream.WriteBytes(buffer, length);
    m_Changed = true;
}
