// Reading a serialized file of 100,000 small named objects (written once by the serialized-file
// writer into a temporary folder, little-endian, format version 17, with type trees) against a
// plain reader of the same records and layout, in the same run. In the first file every object is
// named "asset"; "ReadAllObjects" and the plain reader's "ReadAllObjects" also read a second file
// whose every object has a name of its own (argument names:1): "prop_<n>", 6 to 10 characters, and
// every fourth one "environment_piece_<n>" with n in 9 digits, 27 characters.
//
// "ReadAllObjects" is what loading the file does: one iteration opens the file from the disk
// (header, metadata, type trees, object table), has its mapping populated at once, and makes the
// objects as the persistent manager's load of a whole file makes them (ProduceFileObjects: the
// entries a batch at a time, consecutive entries of one class constructed in one run of blocks
// through the class's construct function, each with an instance id and unregistered), reading each
// batch's objects through their transfer functions (one ReadObjects per batch) before the next batch
// is made. "ReadAllObjectsOneAtATime" makes every object on its own through its class's factory
// (Object::Produce) and reads it with a ReadObject of its own instead. The plain reader does what a
// hand-written loader of this one layout does on the system allocator: it reads the whole file
// into one buffer (one fread), walks the header and metadata (stepping over the type trees), reserves
// one std::vector of records from the object table's count and, in one pass over the table, reads
// each entry's object (name, value and weight) from the buffer into its record. The objects and records live until the iteration ends and
// are destroyed outside the timed part.
//
// "ReadAllObjectsInBlocks" is the same load of the file from the memory file system, which is read
// in blocks through the block cache instead of mapped.
//
// "ReadIntoOneObject" is the reader alone: the file opened from bytes in memory, every object read
// into one engine object made once (and the plain reader's into one record).
//
// A hostile object table of format 16 (every object of a type of its own, then objects of one
// type with many script indices) measures the table's reading alone.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/PersistentManager/FileObjectRuns.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/FileCacherRead.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/TempFolder.h"

namespace
{
constexpr int kObjectCount = 100000;

class SmallAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(SmallAsset, NamedObject)
public:
    SmallAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int32_t m_Value = 0;
    float m_Weight = 0.0f;
};

dynamic_array<uint8_t>& FileBytes()
{
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return bytes;
}

TempFolder& Folder()
{
    static TempFolder folder;
    return folder;
}

// The written file on the disk.
const std::string& FilePath()
{
    static const std::string path = Folder().Path() + "/benchmark.assets";
    return path;
}

// The file whose objects have names of their own.
dynamic_array<uint8_t>& UniqueNamesFileBytes()
{
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return bytes;
}

const std::string& UniqueNamesFilePath()
{
    static const std::string path = Folder().Path() + "/unique-names.assets";
    return path;
}

std::string ObjectName(int i, bool unique)
{
    if (!unique)
        return "asset";
    if (i % 4 != 3)
        return "prop_" + std::to_string(i);
    char name[32];
    std::snprintf(name, sizeof(name), "environment_piece_%09d", i);
    return name;
}

// Argument: 0 for the file of shared names, 1 for the file of names of their own.
const std::string& PathFor(int64_t uniqueNames)
{
    return uniqueNames != 0 ? UniqueNamesFilePath() : FilePath();
}
const dynamic_array<uint8_t>& BytesFor(int64_t uniqueNames)
{
    return uniqueNames != 0 ? UniqueNamesFileBytes() : FileBytes();
}

void WriteBenchmarkFile(bool uniqueNames)
{
    dynamic_array<uint8_t>& bytes = uniqueNames ? UniqueNamesFileBytes() : FileBytes();
    dynamic_array<Object*> objects(kMemTempAlloc);
    SerializedFileWriter writer;
    for (int i = 0; i < kObjectCount; ++i)
    {
        auto* asset = static_cast<SmallAsset*>(
            Object::Produce(SmallAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = i;
        asset->m_Weight = float(i) * 0.25f;
        asset->SetName(ObjectName(i, uniqueNames).c_str());
        writer.AddObject(*asset, i + 1);
        objects.push_back(asset);
    }
    bytes.resize_uninitialized(0);
    writer.WriteToMemory("benchmark.assets", bytes);
    if (std::FILE* file = std::fopen(PathFor(uniqueNames).c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    for (Object* object : objects)
        Object::DeleteObjectInternal(object);
    benchmark::AddCustomContext(uniqueNames ? "serialized file bytes, names of their own"
                                            : "serialized file bytes",
                                std::to_string(bytes.size()));
}

// The same file in the memory file system: it is not mapped but read in blocks through the block
// cache (FileCacherRead).
const char* const kMemoryFilePath = "mem:/benchmark.assets";

// How the engine side makes the objects: as a whole-file load does (ProduceFileObjects, a batch at
// a time, each batch read before the next is made), or one Object::Produce per object.
enum class Making
{
    InRuns,
    OneAtATime,
};

void ReadAllObjectsFrom(benchmark::State& state, const char* path, Making making,
                        const dynamic_array<uint8_t>& fileBytes = FileBytes())
{
    std::vector<Object*> made;
    made.reserve(kObjectCount);
    int64_t sum = 0;
    for (auto _ : state)
    {
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        if (file->InitializeRead(path, nullptr, FileCacherRead::kDefaultCacheSize, 0) !=
            SerializedFile::kInitReady)
        {
            state.SkipWithError("the written file does not open");
            file->Release();
            break;
        }
        const ObjectInfo* entries = file->GetObjects().data();
        const size_t count = file->GetObjects().size();
        file->PrepareToReadAllObjects();
        if (making == Making::InRuns)
        {
            int64_t pathIDs[kFileObjectRunLength];
            int32_t instanceIDs[kFileObjectRunLength];
            Object* objects[kFileObjectRunLength];
            for (size_t start = 0; start < count; start += kFileObjectRunLength)
            {
                const size_t batch = std::min(kFileObjectRunLength, count - start);
                for (size_t k = 0; k < batch; ++k)
                {
                    pathIDs[k] = entries[start + k].pathID;
                    instanceIDs[k] = int32_t(2 * (start + k + 1));
                }
                ProduceFileObjects(*file, pathIDs, instanceIDs, batch, objects);
                file->ReadObjects(pathIDs, objects, batch, 0, true);
                for (size_t k = 0; k < batch; ++k)
                    if (objects[k] != nullptr)
                        made.push_back(objects[k]);
            }
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                const int64_t pathID = entries[i].pathID;
                Object* object = Object::Produce(file->GetTypeRecord(pathID), int32_t(2 * (i + 1)),
                                                 kMemBaseObject, kCreateObjectWithoutRegistering);
                file->ReadObject(pathID, 0, true, nullptr, nullptr, *object);
                made.push_back(object);
            }
        }
        file->Release();
        state.PauseTiming();
        if (made.size() != size_t(kObjectCount))
            state.SkipWithError("not every object was made");
        for (Object* object : made)
        {
            sum += static_cast<SmallAsset*>(object)->m_Value;
            Object::DestroyAndFree(object);
        }
        made.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(fileBytes.size()));
}

void BM_SerializedFileReadAllObjects(benchmark::State& state)
{
    ReadAllObjectsFrom(state, PathFor(state.range(0)).c_str(), Making::InRuns, BytesFor(state.range(0)));
}

void BM_SerializedFileReadAllObjectsOneAtATime(benchmark::State& state)
{
    ReadAllObjectsFrom(state, FilePath().c_str(), Making::OneAtATime);
}

void BM_SerializedFileReadAllObjectsInBlocks(benchmark::State& state)
{
    ReadAllObjectsFrom(state, kMemoryFilePath, Making::InRuns);
}

void BM_SerializedFileReadIntoOneObject(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = FileBytes();
    auto* target = static_cast<SmallAsset*>(
        Object::Produce(SmallAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    int64_t sum = 0;
    for (auto _ : state)
    {
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        if (file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0) != SerializedFile::kInitReady)
        {
            state.SkipWithError("the written file does not open");
            file->Release();
            break;
        }
        for (const ObjectInfo& info : file->GetObjects())
        {
            file->ReadObject(info.pathID, 0, false, nullptr, nullptr, *target);
            sum += target->m_Value;
        }
        file->Release();
    }
    benchmark::DoNotOptimize(sum);
    Object::DeleteObjectInternal(target);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The plain reader: one layout, no checks beyond the bounds a careful hand-written loader makes.
struct PlainAsset
{
    std::string name;
    int32_t value = 0;
    float weight = 0.0f;
};

class PlainCursor
{
public:
    PlainCursor(const uint8_t* begin, const uint8_t* end) : m_Begin(begin), m_At(begin), m_End(end) {}
    template <class T> T Read()
    {
        T value{};
        if (size_t(m_End - m_At) < sizeof(T))
        {
            m_Ok = false;
            return value;
        }
        std::memcpy(&value, m_At, sizeof(T));
        m_At += sizeof(T);
        return value;
    }
    void Skip(size_t size)
    {
        if (size_t(m_End - m_At) < size)
        {
            m_Ok = false;
            m_At = m_End;
            return;
        }
        m_At += size;
    }
    void Align() { Skip((4 - size_t(m_At - m_Begin) % 4) % 4); }
    void SkipString()
    {
        const void* zero = std::memchr(m_At, 0, size_t(m_End - m_At));
        m_At = zero != nullptr ? static_cast<const uint8_t*>(zero) + 1 : m_End;
    }
    const uint8_t* At() const { return m_At; }
    bool Ok() const { return m_Ok; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_At;
    const uint8_t* m_End;
    bool m_Ok = true;
};

uint32_t PlainBigEndian32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// Reads the records of a file's bytes: `records.Next()` gives the record each object is read into,
// after `records.Reserve(count)`. Returns the sum of their values (-1 when the layout does not hold).
template <class Records> int64_t PlainReadRecords(const uint8_t* file, size_t size, Records& records)
{
    if (size < 20)
        return -1;
    const uint32_t metadataSize = PlainBigEndian32(file);
    const uint32_t dataOffset = PlainBigEndian32(file + 12);
    if (20 + uint64_t(metadataSize) > size)
        return -1;
    PlainCursor meta(file + 20, file + 20 + metadataSize);
    meta.SkipString(); // engine version
    meta.Read<int32_t>();
    const bool typeTrees = meta.Read<uint8_t>() != 0;
    const int32_t typeCount = meta.Read<int32_t>();
    for (int32_t t = 0; t < typeCount && meta.Ok(); ++t)
    {
        const int32_t classID = meta.Read<int32_t>();
        meta.Skip(1 + 2 + (classID == -1 || classID == 114 ? 16 : 0) + 16);
        if (typeTrees)
        {
            const uint32_t nodeCount = meta.Read<uint32_t>();
            const uint32_t stringBytes = meta.Read<uint32_t>();
            meta.Skip(size_t(nodeCount) * 24 + stringBytes);
        }
    }
    const int32_t objectCount = meta.Read<int32_t>();
    if (!meta.Ok() || objectCount < 0)
        return -1;
    // One pass over the object table: each entry's object is read where the entry stands, into
    // storage reserved from the table's count.
    records.Reserve(size_t(objectCount));
    int64_t sum = 0;
    for (int32_t i = 0; i < objectCount; ++i)
    {
        meta.Align();
        meta.Skip(sizeof(int64_t)); // path id
        const uint32_t byteStart = meta.Read<uint32_t>();
        const uint32_t byteSize = meta.Read<uint32_t>();
        meta.Skip(sizeof(int32_t)); // type index
        const uint64_t start = uint64_t(dataOffset) + byteStart;
        if (!meta.Ok() || start + byteSize > size)
            return -1;
        PlainCursor in(file + start, file + start + byteSize);
        const int32_t length = in.Read<int32_t>();
        if (length < 0 || size_t(length) > byteSize)
            return -1;
        PlainAsset& asset = records.Next();
        asset.name.assign(reinterpret_cast<const char*>(in.At()), size_t(length));
        in.Skip(size_t(length));
        in.Align();
        asset.value = in.Read<int32_t>();
        asset.weight = in.Read<float>();
        if (!in.Ok())
            return -1;
        sum += asset.value;
    }
    return sum;
}

// Every object into one record.
struct OneRecord
{
    PlainAsset asset;
    void Reserve(size_t) {}
    PlainAsset& Next() { return asset; }
};

// Every object into a record of its own.
struct AllRecords
{
    std::vector<PlainAsset> assets;
    void Reserve(size_t count) { assets.reserve(count); }
    PlainAsset& Next() { return assets.emplace_back(); }
};

// Reads the whole file from the disk.
bool PlainReadFileBytes(const char* path, std::unique_ptr<uint8_t[]>& bytes, size_t& size)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long length = read ? std::ftell(file) : -1;
    read = length > 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        size = size_t(length);
        bytes.reset(new uint8_t[size]);
        read = std::fread(bytes.get(), 1, size, file) == size;
    }
    std::fclose(file);
    return read;
}

void BM_PlainReaderReadAllObjects(benchmark::State& state)
{
    int64_t sum = 0;
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        AllRecords records;
        const int64_t read = PlainReadFileBytes(PathFor(state.range(0)).c_str(), bytes, size)
                                 ? PlainReadRecords(bytes.get(), size, records)
                                 : -1;
        state.PauseTiming();
        if (read < 0 || records.assets.size() != size_t(kObjectCount))
        {
            state.SkipWithError("the plain reader does not understand the written file");
            state.ResumeTiming();
            break;
        }
        sum += read;
        records.assets = std::vector<PlainAsset>();
        bytes.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(BytesFor(state.range(0)).size()));
}

void BM_PlainReaderReadIntoOneRecord(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = FileBytes();
    int64_t sum = 0;
    for (auto _ : state)
    {
        // Like the engine's reader from memory, the plain reader takes its own copy of the bytes.
        std::vector<uint8_t> file(bytes.data(), bytes.data() + bytes.size());
        OneRecord record;
        const int64_t read = PlainReadRecords(file.data(), file.size(), record);
        if (read < 0)
        {
            state.SkipWithError("the plain reader does not understand the written file");
            break;
        }
        sum += read;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// A format 16 file without type trees whose object table holds kOwnTypes objects of a type each,
// then kSharingObjects objects of one more type, each with the next of kScripts script indices.
constexpr int32_t kOwnTypes = 100000;
constexpr int32_t kSharingObjects = 100000;
constexpr int32_t kScripts = 0x7FFF;

dynamic_array<uint8_t>& HostileTableBytes()
{
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return bytes;
}

void WriteHostileTable()
{
    std::vector<uint8_t> meta;
    auto put = [&](const void* data, size_t size)
    {
        const auto* b = static_cast<const uint8_t*>(data);
        meta.insert(meta.end(), b, b + size);
    };
    auto put32 = [&](int32_t v) { put(&v, 4); };
    auto align = [&]
    {
        while (meta.size() % 4 != 0)
            meta.push_back(0);
    };
    put(SerializedFile::kEngineVersion, std::strlen(SerializedFile::kEngineVersion) + 1);
    put32(SerializedFile::kTargetPlatform);
    meta.push_back(0); // no type trees
    put32(kOwnTypes + 1);
    const uint8_t hash[16] = {};
    for (int32_t t = 0; t <= kOwnTypes; ++t)
    {
        put32(1);          // class id
        meta.push_back(0); // not stripped
        put(hash, sizeof(hash));
    }
    const int32_t objectCount = kOwnTypes + kSharingObjects;
    put32(objectCount);
    for (int32_t i = 0; i < objectCount; ++i)
    {
        align();
        const int64_t pathID = i + 1;
        put(&pathID, 8);
        put32(i); // byte start
        put32(1); // byte size
        put32(i < kOwnTypes ? i : kOwnTypes);
        const int16_t script = i < kOwnTypes ? int16_t(-1) : int16_t((i - kOwnTypes) % kScripts);
        put(&script, 2);
        meta.push_back(0); // not stripped
    }
    put32(kScripts);
    for (int32_t s = 0; s < kScripts; ++s)
    {
        put32(0);
        align();
        const int64_t pathID = s + 1;
        put(&pathID, 8);
    }
    put32(0);          // externals
    meta.push_back(0); // user information

    dynamic_array<uint8_t>& file = HostileTableBytes();
    const uint32_t dataOffset = uint32_t(SerializedFile::kHeaderSize + meta.size());
    file.resize_initialized(dataOffset + uint32_t(objectCount), 0);
    const uint32_t header[4] = {uint32_t(meta.size()), uint32_t(file.size()), 16, dataOffset};
    for (int word = 0; word < 4; ++word)
        for (int b = 0; b < 4; ++b)
            file[size_t(word * 4 + b)] = uint8_t(header[word] >> (24 - 8 * b));
    std::memcpy(file.data() + SerializedFile::kHeaderSize, meta.data(), meta.size());
}

void BM_SerializedFileHostileObjectTable(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = HostileTableBytes();
    for (auto _ : state)
    {
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        const int32_t result = file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0);
        const size_t objects = file->GetObjects().size();
        file->Release();
        if (result != SerializedFile::kInitReady || objects != size_t(kOwnTypes + kSharingObjects))
        {
            state.SkipWithError("the hostile table does not open");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * (kOwnTypes + kSharingObjects));
}

void PrepareFiles()
{
    WriteBenchmarkFile(false);
    WriteBenchmarkFile(true);
    GetFileSystem()->AcquireMemoryFileSystem();
    WriteBytesToFile(FileBytes().data(), FileBytes().size(), EngineString(kMemoryFilePath));
    WriteHostileTable();
}

void BM_MemcpyFileBytes(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = FileBytes();
    for (auto _ : state)
    {
        std::vector<uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
} // namespace

template <class TransferFunction> void SmallAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_Weight, "m_Weight");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(SmallAsset)

BENCHMARK(BM_SerializedFileReadAllObjects)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileReadAllObjectsOneAtATime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileReadAllObjectsInBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderReadAllObjects)->ArgName("names")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileReadIntoOneObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderReadIntoOneRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializedFileHostileObjectTable)->Unit(benchmark::kMillisecond);

namespace
{
void RegisterBenchmarkClasses()
{
    RegisterObjectClass<SmallAsset>(ClassID::FirstTest);
}
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, &RegisterBenchmarkClasses, &PrepareFiles)
