#pragma once
// Reads or writes one networked state as a sequence of typed values on a kit bit stream, plainly
// (without delta compression against an earlier state). Writing sends the argument's value and
// marks the state changed; reading overwrites the argument with the value read, and a read that
// finds the stream too short leaves the argument as it was and clears IsOk.
//
// Sizes on the stream: bool 1 bit, char 8 bits, short 16, int and float 32 (machine byte order),
// Vector3 three floats, Quaternion four (x, y, z, w), texts through the kit's string compressor,
// and view ids in their variable form:
//   allocated, id below 16384:          0 1 id(14)              16 bits
//   allocated, id below 0x20000000:     1 0 1 id(29)            32 bits
//   scene, id below 1024, prefix <= 15: 0 0 prefix(4) id(10)    16 bits
//   scene, id below 16384, prefix <= 32767: 1 0 0 prefix(15) id(14)  32 bits
// A view id outside these ranges is not written; a 64-bit form ("1 1") is skipped when read and
// gives the zero id.
//
// Thread rules: one packer belongs to one thread.
#include <string>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

class KitBitStream;

class StateStreamPacker
{
public:
    StateStreamPacker(KitBitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

    bool IsReading() const { return m_Reading; }
    bool IsOk() const { return m_Ok; }
    bool HasChanged() const { return m_Changed; }

    void Serialize(bool& value);
    // 8 bits.
    void Serialize(char& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    // maxDelta matters to delta compression only, which this packer does not do.
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    // UTF-8 text.
    void Serialize(std::string& value);

private:
    template <class T> void Value(T& value);

    KitBitStream& m_Stream;
    bool m_Reading;
    bool m_Ok = true;
    bool m_Changed = false;
};
