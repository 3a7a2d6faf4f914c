// Plain serialisation of networked state on a kit bit stream (StateStreamPacker.h).
#include "Runtime/Network/StateStreamPacker.h"
#include "Platform/NetworkKit/KitBitStream.h"

namespace
{
constexpr uint32_t kShortAllocatedLimit = 16384;
constexpr uint32_t kLongAllocatedLimit = 0x20000000;
constexpr uint32_t kShortSceneIdLimit = 1024;
constexpr uint32_t kShortScenePrefixLimit = 15;
constexpr uint32_t kLongSceneIdLimit = 16384;
constexpr uint32_t kLongScenePrefixLimit = 32767;

// False when the id has no form on the stream.
bool WriteViewID(KitBitStream& stream, const NetworkViewID& viewID)
{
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
    if (stream.GetBitsLeft() < 16)
        return false;
    bool first = false;
    bool second = false;
    stream.ReadBit(first);
    stream.ReadBit(second);
    if (first && second)
    {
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

void StateStreamPacker::Serialize(bool& value)
{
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

void StateStreamPacker::Serialize(char& value)
{
    Value(value);
}

void StateStreamPacker::Serialize(int16_t& value)
{
    Value(value);
}

void StateStreamPacker::Serialize(int32_t& value)
{
    Value(value);
}

void StateStreamPacker::Serialize(float& value, float)
{
    Value(value);
}

void StateStreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void StateStreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void StateStreamPacker::Serialize(NetworkViewID& value)
{
    if (m_Reading)
    {
        if (!ReadViewID(m_Stream, value))
            m_Ok = false;
        return;
    }
    if (WriteViewID(m_Stream, value))
        m_Changed = true;
}

void StateStreamPacker::Serialize(std::string& value)
{
    if (m_Reading)
    {
        if (!m_Stream.ReadCompressedString(value))
            m_Ok = false;
        return;
    }
    m_Stream.WriteCompressedString(value);
    m_Changed = true;
}
