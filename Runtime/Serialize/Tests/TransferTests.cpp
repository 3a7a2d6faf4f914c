#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/SharedStringCache.h"
#include "Runtime/Serialize/Tests/TransferTestTypes.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TransferRoundTrip.h"
#include "Runtime/Engine/EngineServices.h"

using namespace TransferTestTypes;

namespace
{
const char kCorruption[] = "[Position out of bounds!]";

dynamic_array<uint8_t> Bytes(std::initializer_list<uint8_t> list)
{
    dynamic_array<uint8_t> out(kMemTest);
    for (uint8_t b : list)
        out.push_back(b);
    return out;
}

template <class T> void AppendRaw(dynamic_array<uint8_t>& out, T value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(p[i]);
}

struct Typeless
{
    uint8_t lead = 9;
    dynamic_array<uint8_t> block{kMemTest};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lead, "lead");
        uint32_t size = uint32_t(block.size());
        transfer.TransferTypeless(&size, "block");
        if constexpr (TransferFunction::IsReading())
            block.resize_uninitialized(size);
        transfer.TransferTypelessData(size, block.data());
    }
    static const char* GetTypeString() { return "Typeless"; }
};

struct Bools
{
    bool a = true, b = false, c = false, d = false;
    dynamic_array<bool> many{kMemTest};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
        transfer.Transfer(many, "many");
    }
    static const char* GetTypeString() { return "Bools"; }
};

class ScopedResolver : public IPersistentPointerResolver
{
public:
    ScopedResolver()
    {
        m_Previous = GetEngineServices().persistentPointerResolver;
        GetEngineServices().persistentPointerResolver = this;
    }
    ~ScopedResolver() override { GetEngineServices().persistentPointerResolver = m_Previous; }
    // Instance id n <-> (file 1, path -3n).
    void InstanceIDToLocalIdentifierInFile(int32_t id, int32_t& fileID, int64_t& pathID) override
    {
        fileID = 1;
        pathID = -3 * int64_t(id);
    }
    int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) override
    {
        return fileID == 1 ? int32_t(pathID / -3) : 0;
    }

private:
    IPersistentPointerResolver* m_Previous;
};
} // namespace

TEST(Transfer, RecordWithEveryKindOfFieldRoundTripsThroughAllReaders)
{
    EXPECT_TRUE(TransferRoundTrips(MakeEveryFieldRecord()));
    EXPECT_TRUE(TransferRoundTrips(EveryFieldRecord()));
}

TEST(Transfer, ContainersAndValuesRoundTripOnTheirOwn)
{
    EXPECT_TRUE(TransferRoundTrips(std::vector<std::string>{"x", "", "three"}));
    EXPECT_TRUE(TransferRoundTrips(std::map<std::string, std::vector<int>>{{"a", {1, 2}}, {"b", {}}}));
    EXPECT_TRUE(TransferRoundTrips(EngineString("1234567890123456789")));
    EXPECT_TRUE(TransferRoundTrips(PPtr<GameObject>(-42)));
    EXPECT_TRUE(TransferRoundTrips(Vector3f{1, 2, 3}));
    EXPECT_TRUE(TransferRoundTrips(std::pair<int16_t, double>(-3, 2.5)));
}

TEST(Transfer, StreamLayoutOfAnArrayAStringAndAlignment)
{
    LayoutProbe probe;
    probe.m_Int = 0x01020304;
    probe.m_Flag = true;
    probe.m_Name = "abcde";
    probe.m_Values = {1.0f};
    probe.m_GameObject = PPtr<GameObject>(-6);
    probe.m_Position = Vector3f{0, 0, 2};
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(probe);
    dynamic_array<uint8_t> expected(kMemTest);
    AppendRaw(expected, int32_t(0x01020304));
    for (uint8_t b : {1, 0, 0, 0}) // the bool and its padding
        expected.push_back(b);
    AppendRaw(expected, int32_t(5));
    for (uint8_t b : {uint8_t('a'), uint8_t('b'), uint8_t('c'), uint8_t('d'), uint8_t('e'), uint8_t(0),
                      uint8_t(0), uint8_t(0)})
        expected.push_back(b);
    AppendRaw(expected, int32_t(1));
    AppendRaw(expected, 1.0f);
    AppendRaw(expected, int32_t(-6)); // the instance id itself without file form
    AppendRaw(expected, int64_t(0));
    AppendRaw(expected, 0.0f);
    AppendRaw(expected, 0.0f);
    AppendRaw(expected, 2.0f);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), bytes.size()), 0);
}

TEST(Transfer, SwappedReaderReadsBigEndianData)
{
    // A record written by a machine of the other byte order.
    dynamic_array<uint8_t> big =
        Bytes({0x00, 0x00, 0x00, 0x2A,                                     // m_Id 42
               0x3F, 0xC0, 0x00, 0x00,                                     // m_Weight 1.5
               0x00, 0x00, 0x00, 0x02, 'h', 'i', 0x00, 0x00,               // m_Label "hi"
               0x00, 0x00, 0x00, 0x01,                                     // one link
               0xFF, 0xFF, 0xFF, 0xFE, 0,   0,   0,    0,    0, 0, 0, 0}); // id -2, path 0
    NestedRecord record;
    bool outOfBounds = true;
    EXPECT_EQ(TransferTest::ReadFromBytes(record, big, true, &outOfBounds), big.size());
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(record.m_Id, 42);
    EXPECT_EQ(record.m_Weight, 1.5f);
    EXPECT_EQ(record.m_Label, "hi");
    ASSERT_EQ(record.m_Links.size(), 1u);
    EXPECT_EQ(record.m_Links[0].GetInstanceID(), -2);
}

TEST(Transfer, TruncatedDataReportsOnceAndLeavesZeroedFields)
{
    const EveryFieldRecord full = MakeEveryFieldRecord();
    EveryFieldRecord source = full;
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(source);
    // Every cut of the stream: the read never leaves the range, reports once and stops short.
    for (size_t length = 0; length < bytes.size(); length += 7)
    {
        SCOPED_TRACE(length);
        dynamic_array<uint8_t> cut(kMemTest);
        cut.assign(bytes.begin(), bytes.begin() + length);
        LogCapture log;
        EveryFieldRecord record = full; // fields not reached keep their old values or become zero
        bool outOfBounds = false;
        const size_t end = TransferTest::ReadFromBytes(record, cut, false, &outOfBounds);
        EXPECT_TRUE(outOfBounds);
        EXPECT_LE(end, length);
        size_t reports = 0;
        for (const CapturedLog& entry : log.Messages())
            reports += entry.message.find(kCorruption) != std::string::npos;
        EXPECT_EQ(reports, 1u);
    }
    // Cut right after m_Int: the next fields read as zeros.
    dynamic_array<uint8_t> cut(kMemTest);
    cut.assign(bytes.begin(), bytes.begin() + 4);
    EveryFieldRecord record = full;
    LogCapture log;
    TransferTest::ReadFromBytes(record, cut, false);
    EXPECT_EQ(record.m_Int, full.m_Int);
    EXPECT_EQ(record.m_Long, 0);
    EXPECT_EQ(record.m_Double, 0.0);
    EXPECT_FALSE(record.m_Enabled);
    EXPECT_TRUE(record.m_Name.empty());
    EXPECT_TRUE(record.m_Numbers.empty());
    EXPECT_TRUE(record.m_Table.empty());
    EXPECT_TRUE(record.m_Blob.empty());
}

TEST(Transfer, CountsLargerThanTheRemainingDataAllocateNothing)
{
    struct Case
    {
        const char* what;
        int32_t count;
        size_t following;
        // Records declare no stream size: each counts as at least one byte, so only counts above
        // the bytes left are refused up front.
        bool refusedForRecords;
    };
    // The count claims more elements than the bytes after it can hold.
    const Case cases[] = {{"huge", 0x7FFFFFFF, 16, true},
                          {"negative", -1, 16, true},
                          {"one too many", 5, 16, false},
                          {"zero bytes left", 1, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> bytes(kMemTest);
        AppendRaw(bytes, c.count);
        for (size_t i = 0; i < c.following; ++i)
            bytes.push_back(0x11);
        for (bool swapped : {false, true})
        {
            if (swapped)
            {
                std::swap(bytes[0], bytes[3]);
                std::swap(bytes[1], bytes[2]);
            }
            LogCapture log;
            std::vector<int32_t> numbers = {1, 2, 3};
            bool outOfBounds = false;
            const size_t end = TransferTest::ReadFromBytes(numbers, bytes, swapped, &outOfBounds);
            EXPECT_TRUE(outOfBounds);
            EXPECT_TRUE(numbers.empty());
            EXPECT_EQ(end, 4u);
            EXPECT_TRUE(log.Contains(kCorruption));

            std::map<int32_t, int32_t> table = {{1, 1}};
            TransferTest::ReadFromBytes(table, bytes, swapped);
            EXPECT_TRUE(table.empty());
            dynamic_array<NestedRecord> records(kMemTest);
            TransferTest::ReadFromBytes(records, bytes, swapped, &outOfBounds);
            EXPECT_TRUE(outOfBounds);
            EXPECT_EQ(records.empty(), c.refusedForRecords);
        }
    }
    // Exactly enough: four ints after the count.
    dynamic_array<uint8_t> bytes(kMemTest);
    AppendRaw(bytes, int32_t(4));
    for (int32_t v : {5, 6, 7, 8})
        AppendRaw(bytes, v);
    std::vector<int32_t> numbers;
    bool outOfBounds = true;
    EXPECT_EQ(TransferTest::ReadFromBytes(numbers, bytes, false, &outOfBounds), 20u);
    EXPECT_FALSE(outOfBounds);
    EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6, 7, 8}));
}

// A shared string reads the same with the file's string cache (whose reads take the count and the
// text where they lie when the window holds both) as without it: text, end, bounds and report, for
// well-formed and damaged counts, in place and through blocks whose end cuts the string, in both
// byte orders.
TEST(Transfer, SharedStringsReadTheSameWithAndWithoutTheStringCache)
{
    struct Case
    {
        const char* what;
        int32_t count;
        std::string text; // the bytes after the count
        bool wellFormed;
    };
    const Case cases[] = {
        {"a text and its padding", 5, "asset", true},
        {"empty", 0, "", true},
        {"a text to the last byte", 4, "abcd", true},
        {"a text longer than a block", 300, std::string(300, 'x'), true},
        {"negative", -1, "abcdefgh", false},
        {"one byte too long", 6, "asset", false},
        {"huge", 0x7FFFFFFF, "abcdefgh", false},
    };
    for (const Case& c : cases)
        // Strings start at multiples of 4; blocks are 256 bytes.
        for (const size_t prefix : {size_t(0), size_t(248), size_t(252)})
            for (const bool swapped : {false, true})
                for (const bool inPlace : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << c.what << ", prefix " << prefix << (swapped ? ", swapped" : "")
                                                    << (inPlace ? ", in place" : ", in blocks"));
                    dynamic_array<uint8_t> bytes(kMemTest);
                    bytes.resize_initialized(prefix, 0x55);
                    uint32_t count = uint32_t(c.count);
                    if (swapped)
                        count = (count >> 24) | ((count >> 8) & 0xFF00u) | ((count << 8) & 0xFF0000u) | (count << 24);
                    AppendRaw(bytes, count);
                    for (char ch : c.text)
                        bytes.push_back(uint8_t(ch));
                    // The padding the writer adds after a text.
                    while (c.wellFormed && bytes.size() % 4 != 0)
                        bytes.push_back(0);
                    MemoryCacheReader memory(bytes);
                    struct Result
                    {
                        std::string text;
                        size_t end;
                        bool outOfBounds;
                        size_t reports;
                    };
                    auto read = [&](SharedStringCache* cache)
                    {
                        auto readWith = [&](auto& reader)
                        {
                            reader.SetStringCache(cache);
                            CachedReader& cached = reader.GetCachedReader();
                            if (inPlace)
                                cached.InitReadInPlace(memory, bytes.data(), bytes.size(), prefix, bytes.size() - prefix);
                            else
                                cached.InitRead(memory, prefix, bytes.size() - prefix);
                            LogCapture log;
                            SharedString value;
                            value.Assign("old", 3, kMemTest);
                            SerializeTraits<SharedString>::Transfer(value, reader);
                            Result result{value.c_str(), 0, cached.IsOutOfBounds(), 0};
                            result.end = cached.End();
                            for (const CapturedLog& entry : log.Messages())
                                result.reports += entry.message.find(kCorruption) != std::string::npos;
                            return result;
                        };
                        if (swapped)
                        {
                            SwappedStreamedReader reader(kSwapEndianess, kMemTest);
                            return readWith(reader);
                        }
                        StreamedReader reader(0, kMemTest);
                        return readWith(reader);
                    };
                    SharedStringCache cache(kMemTest);
                    const Result general = read(nullptr);
                    const Result cached = read(&cache);
                    EXPECT_EQ(cached.text, general.text);
                    EXPECT_EQ(cached.end, general.end);
                    EXPECT_EQ(cached.outOfBounds, general.outOfBounds);
                    EXPECT_EQ(cached.reports, general.reports);
                    EXPECT_EQ(general.outOfBounds, !c.wellFormed);
                    if (c.wellFormed)
                        EXPECT_EQ(general.text, c.text.substr(0, size_t(c.count)));
                    else
                        EXPECT_EQ(general.text, "");
                }
}

TEST(Transfer, TypelessBlocksAlwaysAlignAndCheckTheirByteCount)
{
    // Writing an empty block: the count, then padding to 4 (already aligned: nothing).
    Typeless empty;
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(empty);
    // lead, then the count at position 1, then padding to 8.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 0);
    Typeless read;
    read.lead = 0;
    EXPECT_EQ(TransferTest::ReadFromBytes(read, bytes, false), 8u);
    EXPECT_EQ(read.lead, 9);

    // A count past the data: refused before the buffer is sized.
    dynamic_array<uint8_t> bad = Bytes({9, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3});
    LogCapture log;
    bool outOfBounds = false;
    TransferTest::ReadFromBytes(read, bad, false, &outOfBounds);
    EXPECT_TRUE(outOfBounds);
    EXPECT_TRUE(read.block.empty());
}

TEST(Transfer, ReadBoolsAreTrueForEveryNonZeroByte)
{
    dynamic_array<uint8_t> bytes = Bytes({0x00, 0x01, 0x02, 0xFF, 3, 0, 0, 0, 0x00, 0x80, 0x01});
    Bools value;
    bool outOfBounds = true;
    TransferTest::ReadFromBytes(value, bytes, false, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
    EXPECT_FALSE(value.a);
    EXPECT_TRUE(value.b);
    EXPECT_TRUE(value.c);
    EXPECT_TRUE(value.d);
    ASSERT_EQ(value.many.size(), 3u);
    EXPECT_FALSE(value.many[0]);
    EXPECT_TRUE(value.many[1]);
    EXPECT_TRUE(value.many[2]);
}

TEST(Transfer, ArraysWithoutStorageTakeTheReadersMemoryLabel)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    AppendRaw(bytes, int32_t(2));
    AppendRaw(bytes, 1.0f);
    AppendRaw(bytes, 2.0f);
    dynamic_array<float> fresh; // kMemDynamicArray, no storage yet
    MemoryCacheReader memory(bytes);
    StreamedReader reader(0, kMemAnimation);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(fresh, "values");
    reader.GetCachedReader().End();
    EXPECT_EQ(fresh.get_memory_label(), kMemAnimation);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1], 2.0f);

    dynamic_array<float> owning(kMemGeometry);
    owning.push_back(5);
    StreamedReader again(0, kMemAnimation);
    again.GetCachedReader().InitRead(memory, 0, bytes.size());
    again.Transfer(owning, "values");
    again.GetCachedReader().End();
    EXPECT_EQ(owning.get_memory_label(), kMemGeometry);
}

TEST(Transfer, PointersInFileFormGoThroughTheResolver)
{
    ScopedResolver resolver;
    PPtr<GameObject> pointer(-8);
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(pointer, kPersistentPointersInFileForm);
    ASSERT_EQ(bytes.size(), 12u);
    int32_t fileID;
    int64_t pathID;
    std::memcpy(&fileID, bytes.data(), 4);
    std::memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 24);
    PPtr<GameObject> back;
    TransferTest::ReadFromBytes(back, bytes, false, nullptr, kPersistentPointersInFileForm);
    EXPECT_EQ(back.GetInstanceID(), -8);
    EXPECT_TRUE(TransferRoundTrips(MakeEveryFieldRecord(), kPersistentPointersInFileForm));

    // Without a resolver, file form has nothing to convert through: null both ways.
    GetEngineServices().persistentPointerResolver = nullptr;
    bytes = TransferTest::WriteToBytes(pointer, kPersistentPointersInFileForm);
    std::memcpy(&fileID, bytes.data(), 4);
    EXPECT_EQ(fileID, 0);
}

TEST(Transfer, PointerTypeNamesComeFromTheTargetClass)
{
    EXPECT_STREQ(PPtr<GameObject>::GetTypeString(), "PPtr<GameObject>");
    EXPECT_STREQ(PPtr<NestedRecord>::GetTypeString(), "PPtr<NestedRecord>");
    EXPECT_STREQ(SerializeTraits<int64_t>::GetTypeString(), "SInt64");
    EXPECT_STREQ(SerializeTraits<uint32_t>::GetTypeString(), "unsigned int");
    EXPECT_STREQ(SerializeTraits<int8_t>::GetTypeString(), "SInt8");
    EXPECT_STREQ(SerializeTraits<std::vector<int>>::GetTypeString(), "vector");
    EXPECT_STREQ(SerializeTraits<dynamic_array<int>>::GetTypeString(), "vector");
    EXPECT_STREQ((SerializeTraits<std::map<int, int>>::GetTypeString()), "map");
    EXPECT_TRUE(SerializeTraits<Vector3f>::AllowTransferOptimization());
    EXPECT_FALSE(SerializeTraits<NestedRecord>::AllowTransferOptimization());
    EXPECT_FALSE(SerializeTraits<bool>::AllowTransferOptimization());
    EXPECT_FALSE(SerializeTraits<std::vector<float>>::MightContainPPtr());
    EXPECT_TRUE(SerializeTraits<std::vector<PPtr<GameObject>>>::MightContainPPtr());
}
