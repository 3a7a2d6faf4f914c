#pragma once
// JSONWrite: the transfer functor that turns the fields a transfer function hands it into JSON text,
// and prints it.
//
//   JSONWrite writer(kNoTransferInstructionFlags);
//   record.Transfer(writer);                  // or writer.Transfer(value, "m_Value") per field
//   EngineString text;
//   writer.OutputToString(text, false);      // {"m_Value":1.0,...}
//
// Shape: the root is an object with one member per top-level field, named by the field, in transfer
// order. A compound value is an object of its fields; arrays, vectors and maps are JSON arrays (a
// map's elements are {"first":..,"second":..}); strings are JSON strings of the characters up to
// the first NUL, in which each byte sequence that is no UTF-8 is written as U+FFFD. A type that
// declares a version writes "serializedVersion" (decimal text) as a member where it calls
// SetVersion. Numbers: integers exactly; floats widened to double and printed in the shortest text
// that reads back as that double ("0.1f" is 0.10000000149011612, 2 is 2.0, negative zero is 0.0);
// NaN and the infinities, which JSON has no number for, are the strings "NaN", "Infinity" and
// "-Infinity", which JSONRead turns back into the values. Typeless data is an array of byte values.
//
// Meta flags accumulate from a field to everything inside it. Under the accumulated flags
// kMetaUInt8IsBool a "UInt8" is written true/false, and kMetaJsonHexInteger writes a 64-bit integer
// as 16 lower-case hexadecimal digits of its bytes in memory order. A field whose own meta flags
// hold kMetaExcludeFromJson is left out under the transfer flag kSkipJsonExcludedFields.
//
// A type whose JSON shape differs from its stream shape declares
// `template <class TransferFunction> void TransferJSON(TransferFunction&)`, which both JSON
// functors run instead of its Transfer.
//
// Every allocation is on the calling thread's temporary allocator: create, fill, print and destroy
// a writer on one thread. Takes no locks.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/JSONTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class JSONWrite : public TransferBase
{
public:
    explicit JSONWrite(uint32_t flags = kNoTransferInstructionFlags);
    ~JSONWrite();
    JSONWrite(const JSONWrite&) = delete;
    JSONWrite& operator=(const JSONWrite&) = delete;

    static constexpr bool IsWriting() { return true; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        if (!BeginField(name, metaFlags))
            return;
        WriteValue(data);
        EndField();
    }
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags metaFlags = 0)
    {
        Transfer(data, name, metaFlags);
    }
    template <class Container>
    void TransferArray(Container& data, const char* name, TransferMetaFlags metaFlags = kNoTransferMetaFlags)
    {
        Transfer(data, name, metaFlags);
    }

    template <class T> void TransferBasicData(T& data);
    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags = 0);
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags = 0);

    // Adds "serializedVersion" (the version as decimal text) to the current node.
    void SetVersion(int version);
    // Makes the current node a JSON string holding a copy of the NUL-terminated text.
    void SetStringValue(const char* text);
    void Align() {}

    // A typeless block: the name and flags here, the bytes (as an array of byte values) in
    // TransferTypelessData.
    void TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags metaFlags = 0);
    void TransferTypelessData(uint32_t byteSize, const void* data, TransferMetaFlags = 0);

    // Prints the whole document, replacing the output's contents: compact (no white space at all)
    // or pretty (four spaces of indentation per level). The document is not changed: it may be
    // printed again and written on.
    void OutputToString(EngineString& output, bool prettyPrint) const;

private:
    struct Impl;

    // Skips the field (false) or opens its value, an empty object until it is written, under the
    // current node.
    bool BeginField(const char* name, TransferMetaFlags metaFlags);
    void EndField();
    TransferMetaFlags CurrentMetaFlags() const;

    template <class T> void WriteValue(T& data)
    {
        if constexpr (requires { data.TransferJSON(*this); })
            data.TransferJSON(*this);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    void MakeArray();
    void WriteSigned(int64_t value);
    void WriteUnsigned(uint64_t value);
    void WriteByte(uint8_t value);
    void WriteBool(bool value);
    void WriteInteger64(uint64_t bits, bool isSigned);
    void WriteDouble(double value);
    void WriteString(const char* text, size_t length);

    Impl* m_Impl;
    const char* m_TypelessName = nullptr;
    TransferMetaFlags m_TypelessMetaFlags = 0;
};

template <class T> void JSONWrite::TransferBasicData(T& data)
{
    if constexpr (std::is_same_v<T, bool>)
        WriteBool(data);
    else if constexpr (std::is_floating_point_v<T>)
        WriteDouble(double(data));
    else if constexpr (sizeof(T) == 8)
        WriteInteger64(uint64_t(data), std::is_signed_v<T>);
    else if constexpr (std::is_same_v<T, unsigned char>)
        WriteByte(data);
    else if constexpr (std::is_signed_v<T>)
        WriteSigned(int64_t(data));
    else
        WriteUnsigned(uint64_t(data));
}

template <class Container> void JSONWrite::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    using Traits = SerializeTraits<Container>;
    using Element = typename Traits::value_type;
    if constexpr (std::is_same_v<Element, char>)
    {
        const char* text = data.size() == 0 ? nullptr : Traits::ElementData(data);
        WriteString(text, text == nullptr ? 0 : strnlen(text, data.size()));
    }
    else
    {
        MakeArray();
        for (auto& element : data)
            Transfer(element, "data");
    }
}

template <class Map> void JSONWrite::TransferSTLStyleMap(Map& data, TransferMetaFlags)
{
    using Key = typename SerializeTraits<Map>::key_type;
    MakeArray();
    for (auto& element : data)
    {
        if (!BeginField("data", kNoTransferMetaFlags))
            continue;
        // Keys of a map are const; the functor takes values it may change.
        Key key = element.first;
        Transfer(key, "first");
        Transfer(element.second, "second");
        EndField();
    }
}
