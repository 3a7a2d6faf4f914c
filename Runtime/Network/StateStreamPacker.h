#pragma once
// Reads or writes one networked state as a sequence of typed values on a kit bit stream, either
// plainly or delta-compressed against the state last sent or received. Writing sends the
// argument's value; reading overwrites the argument with the value read, and a read that finds
// the stream too short leaves the argument as it was (plain) or gives the previous value (delta)
// and clears IsOk.
//
// Delta mode (a new-state array is given): every value but a bool is preceded by one bit that
// says whether it changed; an unchanged value costs only that bit. Floats are unchanged while
// within maxDelta of the previous value, texts while length and bytes are equal, view ids while
// all three words are, byte buffers while equal as text up to the first zero byte. The packer
// appends each value as it stands after the step to the new state, so the next packet is compared
// with it. A bool is always one bit, without a change bit.
//
// State layout (previous and new state), one entry per value in serialization order, machine
// byte order: bool and char 1 byte, short 2, int and float 4, Vector3 three floats, Quaternion
// four (x, y, z, w), view id 12 (prefix u32, id u32, type i32), text and byte buffer a 32-bit
// length and that many bytes. Reads past the end of the previous state give zeros and "".
//
// Sizes on the stream: bool 1 bit, char 8 bits, short 16, int and float 32 (the kit's typed
// values, network byte order), Vector3 three floats, Quaternion four (x, y, z, w), texts through
// the kit's string compressor (kMaxCompressedStringLength), byte buffers their bytes, and view ids
// in their variable form:
//   allocated, id below 16384:          0 1 id(14)              16 bits
//   allocated, id below 0x20000000:     1 0 1 id(29)            32 bits
//   scene, id below 1024, prefix <= 15: 0 0 prefix(4) id(10)    16 bits
//   scene, id below 16384, prefix <= 32767: 1 0 0 prefix(15) id(14)  32 bits
// A view id outside these ranges is not written; a 64-bit form ("1 1") is skipped when read and
// gives the zero id.
//
// Thread rules: one packer belongs to one thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

class KitBitStream;

class StateStreamPacker
{
public:
    // Plain mode.
    StateStreamPacker(KitBitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}
    // Delta mode against previousState (previousSize bytes, may be null with size 0); the state
    // after each step is appended to newState, which the caller owns.
    StateStreamPacker(KitBitStream& stream, bool reading, const uint8_t* previousState, size_t previousSize,
                      std::vector<uint8_t>* newState);

    bool IsReading() const { return m_Reading; }
    bool IsOk() const { return m_Ok; }
    bool HasChanged() const { return m_Changed; }
    bool IsDelta() const { return m_NewState != nullptr; }
    KitBitStream& GetStream() { return m_Stream; }

    void SerializeBool(bool& value);
    // 8 bits.
    void SerializeChar(char& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector3(Vector3f& value, float maxDelta);
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    void SerializeViewID(NetworkViewID& value);
    // UTF-8 text.
    void SerializeString(std::string& value);
    // `length` bytes of the caller's buffer, the length both sides use; delta mode reads and
    // writes at most that many whatever the previous state recorded.
    void SerializeBytes(uint8_t* buffer, size_t length);

    // The overload set the script BitStream mirrors.
    void Serialize(bool& value) { SerializeBool(value); }
    void Serialize(char& value) { SerializeChar(value); }
    void Serialize(int16_t& value) { SerializeShort(value); }
    void Serialize(int32_t& value) { SerializeInt(value); }
    void Serialize(float& value, float maxDelta) { SerializeFloat(value, maxDelta); }
    void Serialize(Vector3f& value, float maxDelta) { SerializeVector3(value, maxDelta); }
    void Serialize(Quaternionf& value, float maxDelta) { SerializeQuaternion(value, maxDelta); }
    void Serialize(NetworkViewID& value) { SerializeViewID(value); }
    void Serialize(std::string& value) { SerializeString(value); }

private:
    template <class T> void Value(T& value);
    template <class T> T TakePrevious();
    std::string TakePreviousBytes();
    template <class T> void Append(const T& value);
    void AppendBytes(const void* bytes, size_t count);
    // Reads the change bit of a delta step; false (and ok cleared) when the stream has none.
    bool ReadChangeBit(bool& changed);

    KitBitStream& m_Stream;
    size_t m_ReadPosition = 0;
    const uint8_t* m_PreviousState = nullptr;
    size_t m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    bool m_Changed = false;
    bool m_Reading;
    bool m_Ok = true;
};
