// Reads arbitrary bytes as a serialized record through both streamed readers, over a contiguous
// memory source and over small memory blocks, with positioned reads and a range that may not fit
// the data. Whatever is read must write and read back the same.
// With mode bit 2 the record is read through the converting reader instead, against a stored type
// tree taken from the front of the input (any stored form), or the record's own tree when those
// bytes are no valid tree. With mode bit 3 (and not bit 2) the streamed read is also made with a
// shared string cache and without, in blocks and in place: both give the same record and end.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/SharedStringCache.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConversions.h"

namespace
{
struct Target
{
    static const char* GetTypeString() { return "Target"; }
};

struct Item
{
    int16_t kind = 0;
    bool active = false;
    std::string label;
    std::vector<PPtr<Target>> links;
    static const char* GetTypeString() { return "Item"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(kind, "kind");
        transfer.Transfer(active, "active");
        transfer.Align();
        transfer.Transfer(label, "label");
        transfer.Transfer(links, "links");
    }
    bool operator==(const Item&) const = default;
};

struct Record
{
    int32_t id = 0;
    uint8_t flags = 0;
    bool visible = false;
    double weight = 0;
    EngineString name;
    SharedString tag;
    dynamic_array<float> values;
    dynamic_array<bool> mask;
    std::vector<Item> items;
    std::map<int32_t, EngineString> table;
    std::map<std::string, std::vector<uint16_t>> groups;
    dynamic_array<uint8_t> blob;
    StreamingInfo stream;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(visible, "visible");
        transfer.Align();
        transfer.Transfer(weight, "weight");
        transfer.Transfer(name, "name");
        transfer.Transfer(tag, "tag");
        transfer.Transfer(values, "values");
        transfer.Transfer(mask, "mask");
        transfer.Align();
        transfer.Transfer(items, "items");
        transfer.Transfer(table, "table");
        transfer.Transfer(groups, "groups");
        uint32_t size = uint32_t(blob.size());
        transfer.TransferTypeless(&size, "blob");
        if constexpr (TransferFunction::IsReading())
            blob.resize_uninitialized(size);
        transfer.TransferTypelessData(size, blob.data());
        transfer.Transfer(stream, "stream");
    }
};

bool SameRecord(const Record& a, const Record& b)
{
    auto same = [](const auto& x, const auto& y)
    { return std::equal(x.begin(), x.end(), y.begin(), y.end()); };
    // Floats bit for bit: NaNs read back as the same NaNs.
    auto sameBits = [](const auto& x, const auto& y)
    {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](float p, float q) { return std::memcmp(&p, &q, sizeof(float)) == 0; });
    };
    return a.id == b.id && a.flags == b.flags && a.visible == b.visible &&
           std::memcmp(&a.weight, &b.weight, sizeof(double)) == 0 && a.name == b.name && a.tag == b.tag &&
           sameBits(a.values, b.values) && same(a.mask, b.mask) && a.items == b.items && a.table == b.table &&
           a.groups == b.groups && same(a.blob, b.blob) && a.stream == b.stream;
}

// Where a read ended and whether it went out of bounds.
struct ReadEnd
{
    size_t end;
    bool outOfBounds;
    bool operator==(const ReadEnd&) const = default;
};

// Reads the record through the source (in place when `memory` is given), with the string cache a
// serialized file gives its readers when `strings` is given.
template <class Reader>
ReadEnd ReadRecord(CacheReaderBase& source, size_t begin, size_t size, Record& record,
                   SharedStringCache* strings = nullptr, const uint8_t* memory = nullptr, size_t memorySize = 0)
{
    Reader reader(0, kMemTempAlloc);
    reader.SetStringCache(strings);
    CachedReader& cache = reader.GetCachedReader();
    if (memory != nullptr)
        cache.InitReadInPlace(source, memory, memorySize, begin, size);
    else
        cache.InitRead(source, begin, size);
    record.Transfer(reader);
    const bool outOfBounds = cache.IsOutOfBounds();
    return ReadEnd{cache.End(), outOfBounds};
}

// With a string cache and without, in blocks and in place, a streamed read gives the same record
// and ends in the same place.
template <class Reader>
void CompareStringCacheReads(CacheReaderBase& source, size_t begin, size_t size, const uint8_t* memory,
                             size_t memorySize)
{
    SharedStringCache strings(kMemTempAlloc);
    for (const uint8_t* inPlace : {static_cast<const uint8_t*>(nullptr), memory})
    {
        Record plain, cached;
        const ReadEnd plainEnd = ReadRecord<Reader>(source, begin, size, plain, nullptr, inPlace, memorySize);
        const ReadEnd cachedEnd = ReadRecord<Reader>(source, begin, size, cached, &strings, inPlace, memorySize);
        if (!(plainEnd == cachedEnd) || !SameRecord(plain, cached))
            __builtin_trap();
        if (memory == nullptr)
            break;
    }
}

// The converting reader: a stored tree from the front of the input, the data after it.
void ReadRecordConverting(const uint8_t* data, size_t size, bool swap, Record& record)
{
    static bool conversions = (RegisterBuiltinTypeTreeConversions(), true);
    (void)conversions;
    static const int kFormatVersions[] = {5, 9, 17};
    if (size < 1)
        return;
    const int formatVersion = kFormatVersions[data[0] % 3];
    TypeTree stored(kMemTempAlloc);
    const uint8_t* cursor = data + 1;
    if (!stored.ReadFromFile(&cursor, data + size, formatVersion, swap))
    {
        TypeTreeGenerator generator(0, stored, &record, sizeof(record));
        generator.Transfer(record, "Base");
        cursor = data + 1;
    }
    const size_t offset = size_t(cursor - data);
    MemoryCacheReader source(data + offset, size - offset);
    TypeTreeConvertingReader reader(stored, swap ? uint32_t(kSwapEndianess) : 0u, kMemTempAlloc);
    reader.InitRead(source, 0, size - offset);
    reader.Transfer(record, "Base");
    reader.End();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t mode = data[0];
    const size_t begin = data[1] % 8;
    const size_t slack = data[2] % 8; // the range may claim bytes the data does not have
    data += 3;
    size -= 3;
    const size_t rangeSize = size > begin ? size - begin + slack : slack;

    // The source: one memory block, or blocks of 16 bytes.
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < size; i += 16)
        blocks.push_back(bytes.data() + i);
    MemoryCacheReader contiguous(bytes.data(), bytes.size());
    MemoryCacherReadBlocks blocked(blocks.data(), size, 16);
    CacheReaderBase& source = (mode & 2) ? static_cast<CacheReaderBase&>(blocked) : contiguous;

    Record record;
    if (mode & 4)
        ReadRecordConverting(data, size, (mode & 1) != 0, record);
    else if (mode & 1)
        ReadRecord<SwappedStreamedReader>(source, begin, rangeSize, record);
    else
        ReadRecord<StreamedReader>(source, begin, rangeSize, record);
    if ((mode & 12) == 8)
    {
        const uint8_t* memory = (mode & 2) ? nullptr : bytes.data();
        if (mode & 1)
            CompareStringCacheReads<SwappedStreamedReader>(source, begin, rangeSize, memory, bytes.size());
        else
            CompareStringCacheReads<StreamedReader>(source, begin, rangeSize, memory, bytes.size());
    }

    // Positioned reads anywhere, inside or outside the range.
    {
        CachedReader cache;
        cache.InitRead(source, begin, rangeSize);
        for (size_t i = 0; i + 1 < size && i < 16; i += 2)
        {
            const size_t position = data[i] * 3 + data[i + 1];
            cache.ReadUInt32At(position);
            cache.ReadUInt64At(position + 1);
            cache.ReadByteAt(position);
            cache.Skip(data[i]);
            cache.Align();
        }
        cache.End();
    }

    // What was read writes and reads back unchanged.
    dynamic_array<uint8_t> written(kMemTempAlloc);
    MemoryCacheWriter memory(written);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    record.Transfer(writer);
    if (!writer.CompleteWriting())
        __builtin_trap();
    MemoryCacheReader again(written);
    Record copy;
    StreamedReader reader(0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(again, 0, written.size());
    copy.Transfer(reader);
    const bool outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    if (reader.GetCachedReader().End() != written.size() || outOfBounds || !SameRecord(copy, record))
        __builtin_trap();
    return 0;
}
