#pragma once
// StreamedWriter: writes the transferred fields in the machine's byte order through a CachedWriter.
// Names, type names and meta flags do not reach the stream; Align pads with zero bytes.
//
//   dynamic_array<uint8_t> bytes;
//   MemoryCacheWriter memory(bytes);
//   StreamedWriter writer;
//   writer.GetCachedWriter().InitWrite(memory);
//   object.Transfer(writer);
//   writer.CompleteWriting();
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class StreamedWriter : public TransferBase
{
public:
    explicit StreamedWriter(uint32_t flags = kNoTransferInstructionFlags, MemLabelId label = kMemDefault)
        : TransferBase(flags, label)
    {
    }

    static constexpr bool IsWriting() { return true; }
    CachedWriter& GetCachedWriter() { return m_Cache; }
    bool CompleteWriting() { return m_Cache.CompleteWriting(); }

    template <class T> void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = data ? 1 : 0;
            m_Cache.Write(byte);
        }
        else
        {
            m_Cache.Write(&data, sizeof(T));
        }
    }

    // Writes the count; the caller transfers the elements.
    void BeginArrayTransfer(const char*, const char*, int32_t& count, TransferMetaFlags = 0)
    {
        m_Cache.Write(count);
    }
    void EndArrayTransfer() {}
    void BeginTransfer(const char*, const char*, const void*, TransferMetaFlags = 0) {}
    void EndTransfer() {}

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = 0);
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags metaFlags = 0);

    void Align() { m_Cache.Align(); }

    // A typeless block: the 32-bit byte count here, the bytes and the padding in
    // TransferTypelessData.
    void TransferTypeless(uint32_t* byteSize, const char*, TransferMetaFlags = 0)
    {
        m_Cache.Write(*byteSize);
    }
    void TransferTypelessData(uint32_t byteSize, const void* data, TransferMetaFlags = 0);

private:
    CachedWriter m_Cache;
};

template <class Container>
void StreamedWriter::TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags)
{
    using Traits = SerializeTraits<Container>;
    using Element = typename Traits::value_type;
    int32_t count = int32_t(data.size());
    BeginArrayTransfer("Array", "Array", count, metaFlags);
    if constexpr (Traits::kContiguous && SerializeTraits<Element>::AllowTransferOptimization())
    {
        if (count != 0)
            m_Cache.Write(Traits::ElementData(data), size_t(count) * sizeof(Element));
    }
    else
    {
        for (auto& element : data)
            SerializeTraits<Element>::Transfer(element, *this);
    }
    EndArrayTransfer();
}

template <class Map> void StreamedWriter::TransferSTLStyleMap(Map& data, TransferMetaFlags metaFlags)
{
    using Key = typename SerializeTraits<Map>::key_type;
    using Value = typename SerializeTraits<Map>::mapped_type;
    int32_t count = int32_t(data.size());
    BeginArrayTransfer("Array", "Array", count, metaFlags);
    for (auto& element : data)
    {
        // Keys of a map are const; the functor takes values it may change.
        Key key = element.first;
        SerializeTraits<Key>::Transfer(key, *this);
        SerializeTraits<Value>::Transfer(element.second, *this);
    }
    EndArrayTransfer();
}
