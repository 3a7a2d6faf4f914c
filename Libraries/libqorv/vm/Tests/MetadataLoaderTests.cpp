// Loading "global-metadata.dat": mapping from the data folder, and refusing files whose header
// does not fit them. Files here are assembled by hand; the builder's tests load full programs.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace qorv::vm
{

namespace
{

// A header, one string area ("" and "mscorlib.dll") and every other table empty.
std::vector<uint32_t> MinimalFile(size_t* size)
{
    // String indexes are byte offsets into this area: 0 is the empty string and 1 is
    // "mscorlib.dll".
    const char strings[] = "\0mscorlib.dll"; // 14 bytes with the final 0
    // Words, not bytes, so that the buffer has the 4-byte alignment the loader asks for. The size
    // is rounded up: 256 + 14 = 270 bytes need 68 words, or 272 bytes. The caller gets 270 through
    // `size` and must pass that on, not the vector's own length.
    std::vector<uint32_t> words((sizeof(QorvGlobalMetadataHeader) + sizeof(strings) + 3) / 4, 0);
    auto* header = reinterpret_cast<QorvGlobalMetadataHeader*>(words.data());
    header->sanity = kQorvMetadataSanity;
    header->version = kQorvMetadataVersion;
    // An empty table still needs an offset that passes the checks. The end of the header is inside
    // the file and a multiple of 4, so it suits each table.
    for (QorvMetadataTableRange& t : header->tables)
        t = {static_cast<int32_t>(sizeof(QorvGlobalMetadataHeader)), 0};
    header->tables[kMetadataStrings] = {static_cast<int32_t>(sizeof(QorvGlobalMetadataHeader)),
                                        static_cast<int32_t>(sizeof(strings))};
    memcpy(reinterpret_cast<uint8_t*>(words.data()) + sizeof(QorvGlobalMetadataHeader), strings,
           sizeof(strings));
    *size = sizeof(QorvGlobalMetadataHeader) + sizeof(strings);
    return words;
}

// The stream closes when the function returns, so the bytes are in the file before the loader
// opens it. A size of 0 leaves an empty file.
void WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class MetadataLoaderTest : public TempFolderTest
{
protected:
    // Creates the subfolder in which the loader looks for its files. Tests write here but pass the
    // parent folder to LoadMetadataFile.
    std::string MetadataFolder()
    {
        const std::string folder = m_Temp / "Metadata";
        mkdir(folder.c_str(), 0755);
        return folder;
    }
};

TEST_F(MetadataLoaderTest, MapsTheFileUnderTheDataFolder)
{
    size_t size;
    const std::vector<uint32_t> file = MinimalFile(&size);
    WriteBytes(MetadataFolder() + "/global-metadata.dat", file.data(), size);

    MetadataFile loaded = MetadataLoader::LoadMetadataFile(m_Temp.Path().c_str(), "global-metadata.dat");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_TRUE(loaded.IsMapped());
    EXPECT_EQ(loaded.Size(), size);
    EXPECT_STREQ(loaded.GetString(1), "mscorlib.dll");
    EXPECT_EQ(loaded.Count<QorvTypeDefinition>(), 0);
    // The string area is counted in bytes, not strings: 14 bytes, though it holds two strings.
    EXPECT_EQ(loaded.Count(kMetadataStrings), 14);
    MetadataLoader::UnloadMetadataFile(loaded);
    // Unloading also resets the caller's object, so a stale MetadataFile reports itself invalid.
    EXPECT_FALSE(loaded.IsValid());
}

TEST_F(MetadataLoaderTest, MissingOrUnusableFilesAreRefusedWithOneError)
{
    size_t size;
    const std::vector<uint32_t> file = MinimalFile(&size);
    const std::string folder = MetadataFolder();
    // The first 100 bytes of a valid file: the sanity word and version are right, which leaves the
    // length as the only reason to refuse it.
    WriteBytes(folder + "/short.dat", file.data(), 100);
    WriteBytes(folder + "/empty.dat", file.data(), 0);
    mkdir((folder + "/directory.dat").c_str(), 0755);
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"missing.dat", "No such file or directory"},
        {"short.dat", "the file is 100 bytes, shorter than its 256-byte header"},
        {"empty.dat", "the file is 0 bytes"},
        {"directory.dat", "not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count below covers that case alone.
        LogCapture capture;
        MetadataFile loaded = MetadataLoader::LoadMetadataFile(m_Temp.Path().c_str(), c.name);
        EXPECT_FALSE(loaded.IsValid());
        // Must stop the test on failure, because the next line reads the first message. The
        // message has to name the full path as well as the reason.
        ASSERT_EQ(capture.Count(kLogTypeError), 1u);
        const std::string& message = capture.Messages()[0].message;
        EXPECT_NE(message.find(folder + "/" + c.name), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(MetadataLoaderTest, HeaderPairsMustLieInsideTheFile)
{
    struct Case
    {
        const char* name;
        QorvMetadataTable table;
        QorvMetadataTableRange range;
        const char* expected;
    };
    // Each range breaks one rule for a file of 270 bytes. 256 + 120 = 376 is past the end. The
    // wrapping pair sums to 0xFFFFFE00, which as a signed 32-bit number is -512 and would pass a
    // plain "end <= size" test. Offset 258 is refused even though its table is empty. 256 + 12 =
    // 268 lies inside the file, but 12 bytes do not make a whole 68-byte record.
    const Case cases[] = {
        {"beyond the end", kMetadataTypeDefinitions, {256, 120}, "lies outside the file"},
        // 0x7FFFFF00 + 0x7FFFFF00 wraps in 32 bits; the check uses 64-bit sums.
        {"sum wraps in 32 bits", kMetadataMethods, {0x7FFFFF00, 0x7FFFFF00}, "lies outside the file"},
        {"negative offset", kMetadataFields, {-8, 16}, "negative offset or size"},
        {"record table not aligned", kMetadataImages, {258, 0}, "not a multiple of 4"},
        {"partial record", kMetadataAssemblies, {256, 12}, "not a multiple of its 68-byte records"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t size;
        // A fresh file for every case, so that only the table under test has a bad range.
        std::vector<uint32_t> file = MinimalFile(&size);
        reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->tables[c.table] = c.range;
        LogCapture capture;
        EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(file.data(), size).IsValid());
        // One bad range must give exactly one message, and that message has to name the table as
        // well as the rule.
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_NE(capture.Messages()[0].message.find(c.expected), std::string::npos)
            << capture.Messages()[0].message;
        EXPECT_NE(capture.Messages()[0].message.find(GetMetadataTableName(c.table)), std::string::npos);
    }
    // Tables the runtime never reads may hold anything.
    size_t size;
    std::vector<uint32_t> file = MinimalFile(&size);
    reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->tables[kMetadataUnused80] = {-1, 0x7FFFFFFF};
    EXPECT_TRUE(MetadataLoader::LoadMetadataFromMemory(file.data(), size).IsValid());
}

TEST_F(MetadataLoaderTest, MemoryInputMustBeAlignedAndPresent)
{
    size_t size;
    std::vector<uint32_t> file = MinimalFile(&size);
    // One byte more than the file, which is then copied to offset 1. The vector's storage is
    // aligned for larger types, so data() + 1 is never a multiple of 4.
    std::vector<uint8_t> shifted(size + 1);
    memcpy(shifted.data() + 1, file.data(), size);
    LogCapture capture;
    EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(shifted.data() + 1, size).IsValid());
    EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(nullptr, 0).IsValid());
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_TRUE(capture.Contains("4-byte aligned"));
    EXPECT_TRUE(capture.Contains("there is no data"));
    // A borrowed buffer is not unmapped.
    MetadataFile borrowed = MetadataLoader::LoadMetadataFromMemory(file.data(), size);
    ASSERT_TRUE(borrowed.IsValid());
    EXPECT_FALSE(borrowed.IsMapped());
    MetadataLoader::UnloadMetadataFile(borrowed);
    // Reading the header after the unload shows that the caller's memory is still there and
    // unchanged.
    EXPECT_EQ(reinterpret_cast<QorvGlobalMetadataHeader*>(file.data())->sanity, kQorvMetadataSanity);
}

TEST_F(MetadataLoaderTest, AFifoWithoutAWriterIsRefusedWithoutWaiting)
{
    const std::string path = MetadataFolder() + "/global-metadata.dat";
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and here
    // none does. The loader has to notice the file type without waiting for that.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    LogCapture capture;
    // Loads on another thread, so that the test can stop waiting after 10 seconds if the open
    // blocks.
    std::future<bool> loaded = std::async(
        std::launch::async, [&]
        { return MetadataLoader::LoadMetadataFile(m_Temp.Path().c_str(), "global-metadata.dat").IsValid(); });
    if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // Release a loader stuck in open() so that the test ends with a failure, not a hang.
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // The loader must finish before the test returns: the future of std::async waits in its
        // destructor, and the task uses locals of this test. The writer stays open until then. It
        // is negative when no reader was waiting, as a non-blocking open for writing then fails.
        loaded.wait();
        if (writer >= 0)
            close(writer);
        FAIL() << "loading a FIFO waited for a writer";
    }
    EXPECT_FALSE(loaded.get());
    ASSERT_EQ(capture.Count(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("not a regular file"));
    EXPECT_TRUE(capture.Contains(path));
}

// A file of 2 GiB and more, mapped lazily: only the pages the test writes or the validator reads
// take memory. A page with no access follows the file, so a read past the end faults.
class LargeMapping
{
public:
    explicit LargeMapping(size_t size) : m_Size(size)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages and adds one for the guard. With 4 KiB pages, 0x80000FFF bytes
        // become 0x80001000 plus 0x1000. The guard starts at the page boundary, so in that example
        // one byte past the file can still be read without a fault.
        m_Mapped = (size + page - 1) / page * page + page;
        void* p = mmap(nullptr, m_Mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
        // A failed mapping leaves m_Data null. Tests have to check Data() before they call
        // Header(), which dereferences it.
        if (p == MAP_FAILED)
            return;
        m_Data = static_cast<uint8_t*>(p);
        mprotect(m_Data + m_Mapped - page, page, PROT_NONE);
    }
    ~LargeMapping()
    {
        // Unmaps the full rounded length, guard page included, and not just the file's size.
        if (m_Data != nullptr)
            munmap(m_Data, m_Mapped);
    }
    uint8_t* Data() { return m_Data; }
    size_t Size() const { return m_Size; }
    QorvGlobalMetadataHeader& Header() { return *reinterpret_cast<QorvGlobalMetadataHeader*>(m_Data); }

    // The header with every table empty at offset 256.
    void WriteEmptyHeader()
    {
        Header().sanity = kQorvMetadataSanity;
        Header().version = kQorvMetadataVersion;
        for (QorvMetadataTableRange& t : Header().tables)
            t = {static_cast<int32_t>(sizeof(QorvGlobalMetadataHeader)), 0};
    }

private:
    uint8_t* m_Data = nullptr;
    // The file size the loader is told, which need not be a multiple of the page size.
    size_t m_Size;
    // Length of the whole mapping: the size rounded up to pages, plus the guard page.
    size_t m_Mapped = 0;
};

// Table offsets and sizes are each below 2^31 but their sums are not: a 32-bit sum wraps to a
// negative offset and reads before the file.
TEST_F(MetadataLoaderTest, TableEndsPast2GiBAreComputedIn64Bits)
{
    LargeMapping file(size_t(1) << 31);
    ASSERT_NE(file.Data(), nullptr);
    file.WriteEmptyHeader();
    // The string area ends at byte 2^31 - 1, whose 0 byte ends the last string.
    file.Header().tables[kMetadataStrings] = {0x7FFFF000, 0x1000};
    // String index 1 of the area. The byte after it was never written and reads as 0, as anonymous
    // memory does, and so ends the string.
    file.Data()[0x7FFFF001] = 'x';
    LogCapture capture;
    MetadataFile loaded = MetadataLoader::LoadMetadataFromMemory(file.Data(), file.Size());
    ASSERT_TRUE(loaded.IsValid()) << (capture.Messages().empty() ? "" : capture.Messages()[0].message);
    EXPECT_STREQ(loaded.GetString(1), "x");

    // Without the final 0 byte the area is refused.
    file.Data()[0x7FFFFFFF] = 'y';
    // The byte just changed is the last of the area: 0x7FFFF000 + 0x1000 - 1. This second load
    // must fail on it alone.
    EXPECT_FALSE(MetadataLoader::LoadMetadataFromMemory(file.Data(), file.Size()).IsValid());
    EXPECT_TRUE(capture.Contains("the string area does not end with a 0 byte"));
}

// A string constant's length word near the end of a default value area of almost 2 GiB: the
// index plus 4 passes 2^31.
TEST_F(MetadataLoaderTest, DefaultValueBoundsPast2GiBAreComputedIn64Bits)
{
    constexpr int32_t kDataOffset = 0x1000;
    constexpr int32_t kDataSize = 0x7FFFFFFF;
    // The sum is formed in size_t: 0x1000 + 0x7FFFFFFF does not fit in an int32_t.
    LargeMapping file(size_t(kDataOffset) + kDataSize);
    ASSERT_NE(file.Data(), nullptr);
    file.WriteEmptyHeader();
    QorvMetadataTableRange* tables = file.Header().tables;
    uint8_t* at = file.Data() + sizeof(QorvGlobalMetadataHeader);
    // The small tables are packed by hand behind the header: strings at 256 to 258, the field
    // record at 260, the next multiple of 4, and the default value record at 276, which is `at` +
    // 20. Moving one of them means changing both its copy address and its table offset.
    memcpy(at, "\0f\0", 3);
    tables[kMetadataStrings] = {256, 3};
    const QorvFieldDefinition field = {1, 0, 0, 0};
    memcpy(at + 4, &field, sizeof(field));
    tables[kMetadataFields] = {260, sizeof(field)};
    tables[kMetadataDefaultValueData] = {kDataOffset, kDataSize};

    // The smallest registration the check can work with: one type, string, at index 0, which the
    // default value record below refers to. A string constant is stored as a 4-byte length
    // followed by its text.
    QorvType stringType{};
    stringType.type = kQorvTypeString;
    const QorvType* types[] = {&stringType};
    QorvCodeRegistration code{};
    QorvMetadataRegistration metadata{};
    metadata.typesCount = 1;
    metadata.types = types;

    struct Case
    {
        const char* name;
        int32_t dataIndex;
        int32_t length; // written at dataIndex when it fits
        const char* expected;
    };
    // The area holds 2147483647 bytes. A length word at 2147483644 ends at 2147483648, one byte
    // too far. In the third case the word fits, but 4 + 3 = 7 bytes from 2147483641 also end at
    // 2147483648. Starting one byte earlier, the last case ends at exactly 2147483647 and must be
    // accepted, so the limit is tested from both sides.
    const Case cases[] = {
        {"length word crosses the end", kDataSize - 3, 0, "the string length at 2147483644 lies outside"},
        {"length word at the very end", kDataSize, 0, "the string length at 2147483647 lies outside"},
        {"text crosses the end", kDataSize - 6, 3, "the constant's 7 bytes at 2147483641 lie outside"},
        {"text ends at the end", kDataSize - 7, 3, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QorvFieldDefaultValue value = {0, 0, c.dataIndex};
        // Overwrites the same record in each round, so only the data index differs between cases.
        memcpy(at + 20, &value, sizeof(value));
        tables[kMetadataFieldDefaultValues] = {276, sizeof(value)};
        // Widened first, since 2147483644 + 4 would overflow an int32_t. Without the condition,
        // the second case would write past the end of the file and, with 4 KiB pages, into the
        // guard page.
        if (static_cast<int64_t>(c.dataIndex) + 4 <= kDataSize)
            memcpy(file.Data() + kDataOffset + c.dataIndex, &c.length, sizeof(c.length));
        LogCapture capture;
        const MetadataFile loaded = MetadataLoader::LoadMetadataFromMemory(file.Data(), file.Size());
        // Loading succeeds in all four cases, because the table ranges themselves are valid. The
        // constant's position is examined only by CheckRegistration, which has the types to tell
        // that it is a string.
        ASSERT_TRUE(loaded.IsValid());
        EXPECT_EQ(MetadataLoader::CheckRegistration(loaded, code, metadata), c.expected == nullptr);
        if (c.expected != nullptr)
        {
            EXPECT_TRUE(capture.Contains(c.expected)) << capture.Messages()[0].message;
        }
    }
}

} // namespace

} // namespace qorv::vm
