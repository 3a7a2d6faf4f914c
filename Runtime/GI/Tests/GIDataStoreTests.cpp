// The GI data files and the loaded-data store: file names, the archive fallback, the engine-side
// sections with hostile sizes, the load and unload rules of systems and probe sets, and the paged
// stream's reads at a page end.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIFileStream.h"
#include "Runtime/GI/GIFixtureWriter.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The bytes count up from the given one and wrap at 256, so two different arguments give hashes
// that differ in every byte. Arguments 1 to 5 also give hashes in ascending byte order, which the
// Difference checks rely on.
Hash128 MakeHash(uint8_t first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(first + i);
    return hash;
}

// Low byte first whatever the host's byte order: Le32(2, 3) gives 02 00 00 00 03 00 00 00, the
// shape of a chart mask's width and height header.
std::vector<uint8_t> Le32(uint32_t a, uint32_t b)
{
    std::vector<uint8_t> out;
    for (uint32_t v : {a, b})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

class GIDataStoreTest : public TempFolderTest
{
protected:
    EngineString Folder() const { return EngineString(m_Temp.Path().c_str()); }
    // Called after a whole fixture was written, to replace one section of it while the others stay
    // valid. A failed ASSERT leaves this helper only, not the calling test, though it still marks
    // the test as failed.
    void Write(const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(WriteGISectionFile(Folder(), hash, extension, bytes));
    }
    GIDataStore m_Store;
    LogCapture m_Log;
};

TEST(GIDataFiles, SectionPathsNameTheHashAndExtension)
{
    const Hash128 hash = MakeHash(0);
    EXPECT_STREQ(SectionPath(hash, PlatformExtension("iws").c_str()).c_str(),
                 "00/000102030405060708090a0b0c0d0e0f.iws.neo");
    EXPECT_STREQ(SectionPath(MakeHash(0xf0), "pos").c_str(), "f0/f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff.pos");
    EXPECT_STREQ(PlatformExtension("rsc", 0).c_str(), "rsc.ref");
    EXPECT_STREQ(PlatformExtension("rpc", 7).c_str(), "rpc.nil");
}

TEST(GIDataFiles, Hash128SetMergesAndHashesItsContent)
{
    Hash128Set a, b;
    a.Insert(MakeHash(1));
    b.Insert(MakeHash(2));
    b.Insert(MakeHash(1));
    // a holds {1} and b holds {1, 2}: the shared hash must be kept once, so the size is 2 and not
    // 3.
    Hash128Set merged = a;
    merged.Merge(b);
    EXPECT_EQ(merged.Size(), 2u);
    Hash128Set reordered;
    reordered.Insert(MakeHash(2));
    reordered.Insert(MakeHash(1));
    // The content hash must not depend on the order of insertion; 1 and 2 went in the other way
    // round here.
    EXPECT_EQ(merged.ContentHash(), reordered.ContentHash());
    EXPECT_NE(merged.ContentHash(), a.ContentHash());
    EXPECT_EQ(Hash128Set().ContentHash(), Hash128());

    // {1, 3, 5} to {2, 3, 4, 5}: add 2 and 4, remove 1.
    Hash128Set current, wanted;
    // Inserted out of order on purpose: the lists compared below are in ascending order, which
    // must not come from the order of insertion.
    for (uint8_t h : {5, 1, 3})
        current.Insert(MakeHash(h));
    for (uint8_t h : {4, 3, 2, 5})
        wanted.Insert(MakeHash(h));
    std::vector<Hash128> toAdd, toRemove;
    // The return value counts both lists together, 2 to add and 1 to remove.
    EXPECT_EQ(current.Difference(wanted, toAdd, toRemove), 3u);
    EXPECT_EQ(toAdd, (std::vector<Hash128>{MakeHash(2), MakeHash(4)}));
    EXPECT_EQ(toRemove, (std::vector<Hash128>{MakeHash(1)}));
    // The same two vectors are passed again, still holding 2, 4 and 1, so this also checks that
    // Difference empties them before filling them.
    EXPECT_EQ(wanted.Difference(wanted, toAdd, toRemove), 0u);
    EXPECT_TRUE(toAdd.empty() && toRemove.empty());
    EXPECT_EQ(current.Difference(Hash128Set(), toAdd, toRemove), 3u);
    EXPECT_EQ(toRemove.size(), 3u);
}

TEST_F(GIDataStoreTest, CompleteSystemLoadsAndCommits)
{
    const Hash128 hash = MakeHash(0x30);
    ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 4, 2));
    EXPECT_TRUE(m_Store.LoadSystemData(hash, Folder()));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    // The data can be found as soon as it is loaded; CommitLoaded below changes only which of the
    // two sets lists the hash.
    const RadiosityData* data = m_Store.FindSystem(hash);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    EXPECT_TRUE(data->hasVisibilityData);
    ASSERT_NE(data->radiosityCore, nullptr);
    EXPECT_EQ(data->radiosityCore->albedoWidth, 4);
    ASSERT_NE(data->chartMask, nullptr);
    // 4 x 2 texels; index 4 is the first one past a full row of four.
    EXPECT_EQ(data->chartMask->texels.size(), 8u);
    EXPECT_EQ(data->chartMask->texels[4], 1u);
    EXPECT_NE(data->clusterMaterialData, nullptr);
    EXPECT_TRUE(m_Store.NewlyLoadedSystems().Contains(hash));
    EXPECT_FALSE(m_Store.LoadedSystems().Contains(hash));
    m_Store.CommitLoaded();
    EXPECT_TRUE(m_Store.LoadedSystems().Contains(hash));
    EXPECT_TRUE(m_Store.NewlyLoadedSystems().Empty());
    // Unloading after the commit must drop both the data and the hash in the committed set, or
    // LoadedSystems would name a system that FindSystem no longer knows.
    m_Store.UnloadSystemData(hash);
    EXPECT_EQ(m_Store.FindSystem(hash), nullptr);
    EXPECT_FALSE(m_Store.LoadedSystems().Contains(hash));
}

TEST_F(GIDataStoreTest, ChartMaskOfWidthZeroLoadsEmpty)
{
    const Hash128 hash = MakeHash(0x31);
    // 0 x 5 is no texels at all. That counts as a successful load with a mask object that is
    // empty, not as a mask that is absent, which would be null.
    ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 0, 5));
    EXPECT_TRUE(m_Store.LoadSystemData(hash, Folder()));
    const RadiosityData* data = m_Store.FindSystem(hash);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->chartMask, nullptr);
    EXPECT_TRUE(data->chartMask->texels.empty());
    EXPECT_EQ(data->chartMask->width, 0);
}

TEST_F(GIDataStoreTest, MissingInputWorkspaceKeepsTheOtherSections)
{
    const Hash128 hash = MakeHash(0x32);
    ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 2, 2));
    const EngineString iws = SectionPath(hash, PlatformExtension("iws").c_str());
    ASSERT_TRUE(DeleteFileOrDirectory(AppendPathName(Folder(), iws)));
    // The result covers the whole load, so one section that cannot be opened makes it false even
    // though the other sections stay usable.
    EXPECT_FALSE(m_Store.LoadSystemData(hash, Folder()));
    // The message gives the path relative to the data folder, not the full path.
    EXPECT_TRUE(m_Log.Contains(std::string("Failed opening GI file: '") + iws.c_str() + "'.\n"));
    const RadiosityData* data = m_Store.FindSystem(hash);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->inputWorkspace, nullptr);
    EXPECT_NE(data->radiosityCore, nullptr);
    EXPECT_NE(data->clusterMaterialData, nullptr);
    // The group succeeded, so the system is newly loaded although the whole load failed.
    EXPECT_TRUE(m_Store.NewlyLoadedSystems().Contains(hash));
}

TEST_F(GIDataStoreTest, FailedGroupUnloadsEverythingOfTheHash)
{
    const Hash128 hash = MakeHash(0x33);
    ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 2, 2));
    // The header promises 2 x 2 texels of 4 bytes, 16 bytes in all, but the file ends right after
    // the 8 header bytes.
    Write(hash, kGIExtensionChartMask, Le32(2, 2)); // the texels are missing
    EXPECT_FALSE(m_Store.LoadSystemData(hash, Folder()));
    EXPECT_TRUE(m_Log.Contains(std::string("Failed reading from: '") + SectionPath(hash, "ecm").c_str() + "'.\n"));
    // Only the cluster material data, loaded after the group, remains.
    const RadiosityData* data = m_Store.FindSystem(hash);
    ASSERT_NE(data, nullptr);
    // The input workspace and the core were well formed on disk; they are null because the broken
    // chart mask took the rest of its group with it.
    EXPECT_EQ(data->inputWorkspace, nullptr);
    EXPECT_EQ(data->radiosityCore, nullptr);
    EXPECT_NE(data->clusterMaterialData, nullptr);
    // The newly loaded set follows the group's result, so a commit after this load would not list
    // the hash. Compare the missing input workspace above, where the group held and the hash was
    // listed.
    EXPECT_FALSE(m_Store.NewlyLoadedSystems().Contains(hash));
}

// Sizes that would overflow or exhaust memory are refused against the bytes left in the file.
TEST_F(GIDataStoreTest, HostileEngineSectionSizesAreRefused)
{
    struct Case
    {
        const char* name;
        const char* extension;
        std::vector<uint8_t> bytes;
    };
    // A length of 2^32 - 1 with three bytes behind it.
    std::vector<uint8_t> hugeVis = {0xff, 0xff, 0xff, 0xff, 1, 2, 3};
    std::vector<uint8_t> wrappingMask = Le32(65536, 65536); // W x H x 4 wraps to 0 in 32 bits
    wrappingMask.insert(wrappingMask.end(), 16, 0);
    // Here the product wraps to a believable size: (2^30 + 1) x 4 x 4 is 2^34 + 16, which is 16 in
    // 32 bits, exactly the payload added on the next line. A size check in 32 bits would accept
    // it.
    std::vector<uint8_t> wideMask = Le32(0x40000001, 4);
    wideMask.insert(wideMask.end(), 16, 0);
    // The second vis case has a length that matches its four bytes, so it gets past the size check
    // and is refused for its content. The negative cases each have one negative side, so neither
    // side may go unchecked.
    const Case cases[] = {
        {"vis length beyond the file", "vis", hugeVis},
        {"vis block that fails the kit's check", "vis", {4, 0, 0, 0, 1, 2, 3, 4}},
        {"ecm size wrapping in 32 bits", "ecm", wrappingMask},
        {"ecm W x H x 4 beyond 32 bits", "ecm", wideMask},
        {"ecm negative width", "ecm", Le32(uint32_t(-2), 3)},
        {"ecm negative height", "ecm", Le32(3, uint32_t(-1))},
        {"ecm short header", "ecm", {1, 0, 0}},
    };
    uint8_t first = 0x40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A hash of its own for each case, so what one case leaves in the shared store cannot
        // affect the next.
        const Hash128 hash = MakeHash(first++);
        ASSERT_TRUE(WriteFixtureSystem(Folder(), hash, 2, 2));
        Write(hash, c.extension, c.bytes);
        m_Log.Clear();
        EXPECT_FALSE(m_Store.LoadSystemData(hash, Folder()));
        // Each file exists and opens, so the report must be the reading message, not the opening
        // one.
        EXPECT_TRUE(m_Log.Contains(std::string("Failed reading from: '") + SectionPath(hash, c.extension).c_str() +
                                   "'.\n"));
    }
}

TEST_F(GIDataStoreTest, ProbeSetsLoadAndTruncatedPositionsUnloadTheCore)
{
    const Hash128 good = MakeHash(0x50);
    ASSERT_TRUE(WriteFixtureProbeSet(Folder(), good, 3));
    EXPECT_TRUE(m_Store.LoadProbeSetData(good, Folder()));
    ASSERT_NE(m_Store.FindProbeSet(good), nullptr);
    ASSERT_EQ(m_Store.FindProbeSet(good)->positions->positions.size(), 3u);
    // 2.25 has an exact binary form, so a value read back intact compares equal without a
    // tolerance.
    EXPECT_EQ(m_Store.FindProbeSet(good)->positions->positions[2].value[1], 2.25f);
    EXPECT_TRUE(m_Store.NewlyLoadedProbeSets().Contains(good));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated = FixturePositions(3);
    // Three records take 4 + 3 x 16 = 52 bytes. Cut to 41, the file holds two whole records and 5
    // of the 16 bytes of the third.
    truncated.resize(4 + 16 * 2 + 5);
    const Case cases[] = {
        {"ends after the count", Le32(2, 0)},
        {"ends inside a record", truncated},
        {"count of 2^32 - 1", {0xff, 0xff, 0xff, 0xff}},
        {"no count", {1, 0}},
    };
    uint8_t first = 0x60;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Hash128 hash = MakeHash(first++);
        ASSERT_TRUE(WriteFixtureProbeSet(Folder(), hash, 1));
        std::vector<uint8_t> bytes = c.bytes;
        // Le32 gives two numbers; cutting to four bytes leaves the count of 2 with no record
        // behind it.
        if (std::string(c.name) == "ends after the count")
            bytes.resize(4);
        Write(hash, "pos", bytes);
        m_Log.Clear();
        EXPECT_FALSE(m_Store.LoadProbeSetData(hash, Folder()));
        EXPECT_TRUE(m_Log.Contains(std::string("Failed reading from: '") + SectionPath(hash, "pos").c_str() + "'.\n"));
        // No entry remains at all, unlike a system, whose cluster material data is loaded after
        // the failed group and keeps its entry alive.
        EXPECT_EQ(m_Store.FindProbeSet(hash), nullptr);
        EXPECT_FALSE(m_Store.NewlyLoadedProbeSets().Contains(hash));
    }
}

// An archive folder falls back to the archive's Lightmaps folder before reporting a missing file.
TEST(GIDataFiles, ArchiveFolderFallsBackToLightmaps)
{
    MemoryFileSystem archive("archive:");
    ASSERT_TRUE(GetFileSystem()->Mount(&archive));
    LogCapture log;
    const Hash128 hash = MakeHash(0x70);
    const EngineString relative = SectionPath(hash, "pos");
    // The file exists in the Lightmaps folder alone, while the calls below ask for GI/Level under
    // the same A folder, so the first place tried is a miss.
    ASSERT_TRUE(WriteGISectionFile(EngineString("archive:/A/Lightmaps"), hash, "pos", FixturePositions(1)));
    FileAccessor file;
    EXPECT_TRUE(OpenGIFile(file, EngineString("archive:/A/GI/Level"), relative, false));
    // A count and one 16-byte record: the file opened is the one written above.
    EXPECT_EQ(file.Size(), 4u + 16u);
    file.Close();
    // The miss in the first folder must stay silent when the fallback finds the file.
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    FileAccessor missing;
    EXPECT_FALSE(OpenGIFile(missing, EngineString("archive:/A/GI/Level"), SectionPath(hash, "ecm"), false));
    EXPECT_TRUE(log.Contains(std::string("Failed opening GI file: '") + SectionPath(hash, "ecm").c_str() + "'.\n"));
    log.Clear();
    // The last argument silences the report: the same missing file returns false both times, but
    // logs nothing here.
    EXPECT_FALSE(OpenGIFile(missing, EngineString("archive:/A/GI/Level"), SectionPath(hash, "ecm"), true));
    EXPECT_EQ(log.Messages().size(), 0u);
    GetFileSystem()->Unmount(&archive);
}

TEST_F(GIDataStoreTest, StreamServesSmallReadsFromOnePageAndSpanningReadsDirectly)
{
    std::string bytes(3 * 4096 + 100, '\0');
    // 7 is odd, so any 256 neighbouring bytes all differ, and a read that lands a few bytes off
    // shows in the comparisons.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    const std::string path = m_Temp.WriteFile("paged.bin", bytes);
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), kReadMode, 3));
    GIFileStream stream(file);
    EXPECT_EQ(stream.BytesLeft(), bytes.size());

    uint8_t small[4];
    // 100 reads of 4 bytes stay within the first 4096-byte page, so the file itself is read once.
    // The buffer ends up with the last four of the 400 bytes, from offset 396.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(stream.Read(small, 4, 1), 1u);
    EXPECT_EQ(stream.FileReads(), 1);
    EXPECT_EQ(std::memcmp(small, bytes.data() + 396, 4), 0);

    // From 4090, 12 bytes cross the page end: one direct read, position advanced.
    ASSERT_TRUE(stream.Seek(4090));
    uint8_t span[12];
    ASSERT_EQ(stream.Read(span, 1, 12), 12u);
    EXPECT_EQ(stream.FileReads(), 2);
    EXPECT_EQ(std::memcmp(span, bytes.data() + 4090, 12), 0);
    EXPECT_EQ(stream.Tell(), 4102u);

    // A read past the end delivers the whole elements that exist and clears the ok flag.
    ASSERT_TRUE(stream.Seek(bytes.size() - 10));
    uint8_t tail[16 * 4];
    // Ten bytes are left: two whole elements of 4. The result counts elements, not bytes, and the
    // two odd bytes at the end do not count.
    EXPECT_EQ(stream.Read(tail, 4, 16), 2u);
    EXPECT_FALSE(stream.IsOk());
}
} // namespace

namespace
{
// Small writes gather in the page window and reach the file on flush; a write larger than a page
// goes straight through; the bytes read back in order.
TEST_F(GIDataStoreTest, StreamWritesGatherAndReadBack)
{
    const std::string path = m_Temp / "written.bin";
    std::string expected;
    {
        // The inner scope destroys the stream before the file it was built on, and both before the
        // path is opened again for reading.
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath(path.c_str(), kWriteMode, 0));
        GIFileStream stream(file);
        for (uint32_t i = 0; i < 300; ++i)
        {
            ASSERT_EQ(stream.Write(&i, 4, 1), 1u);
            expected.append(reinterpret_cast<const char*>(&i), 4);
        }
        const std::string big(5000, 'x');
        // The 1200 bytes written so far are less than a page and may still be waiting in the
        // window. They have to reach the file ahead of this block, or the comparison at the end
        // finds the two swapped.
        ASSERT_EQ(stream.Write(big.data(), 1, big.size()), big.size());
        expected += big;
        EXPECT_TRUE(stream.Flush());
        EXPECT_TRUE(stream.IsOk());
    }
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(path.c_str(), kReadMode, 3));
    GIFileStream stream(file);
    std::string actual(expected.size(), '\0');
    EXPECT_EQ(stream.Read(actual.data(), 1, 16), 16u);
    // Counted from the stream's own position of 16, although filling the page for that small read
    // took more than 16 bytes from the file.
    EXPECT_EQ(stream.BytesLeft(), expected.size() - 16);
    EXPECT_EQ(stream.Read(actual.data() + 16, 1, actual.size() - 16), actual.size() - 16);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(stream.BytesLeft(), 0u);
}
} // namespace

namespace
{
// Records the largest read asked of it, so a test sees whether a reader trusted a size before
// checking it against the bytes left.
class RecordingStream : public gikit::MemoryStream
{
public:
    using gikit::MemoryStream::MemoryStream;
    uint64_t Read(void* destination, uint64_t elementSize, uint64_t count) override
    {
        // Noted before the read is passed on, so a request counts in full even when the stream
        // delivers less. The product is taken in 64 bits.
        largestRequest = std::max(largestRequest, elementSize * count);
        return gikit::MemoryStream::Read(destination, elementSize, count);
    }
    uint64_t largestRequest = 0;
};

TEST(GIDataFiles, HostileSizesAreRefusedBeforeAnyPayloadRead)
{
    struct Case
    {
        const char* name;
        int reader; // 0 vis, 1 ecm, 2 pos
        std::vector<uint8_t> bytes;
    };
    // Payload behind each header, so that a refusal comes from the size in the header and not from
    // a file that ends there.
    std::vector<uint8_t> tail(64, 0);
    auto with = [&](std::vector<uint8_t> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Several sizes look harmless after a careless multiplication: -1 x -1 is one texel, which the
    // 64 bytes behind it would satisfy, and 2^28 records of 16 bytes are 2^32 bytes, which is 0 in
    // 32 bits.
    const Case cases[] = {
        {"vis of 4 GiB", 0, with({0xff, 0xff, 0xff, 0xff})},
        {"ecm 65536 x 65536", 1, with(Le32(65536, 65536))},
        {"ecm 2^31-1 x 2", 1, with(Le32(0x7fffffff, 2))},
        {"ecm negative", 1, with(Le32(uint32_t(-1), uint32_t(-1)))},
        {"pos of 2^28 records", 2, with({0, 0, 0, 0x10})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingStream stream(c.bytes);
        bool ok = true;
        if (c.reader == 0)
        {
            std::vector<uint8_t> block;
            ok = ReadVisibilityData(stream, block);
        }
        else if (c.reader == 1)
        {
            ChartMask mask;
            ok = ReadChartMask(stream, mask);
        }
        else
        {
            ProbeSetPositions positions;
            ok = ReadProbeSetPositions(stream, positions);
        }
        EXPECT_FALSE(ok);
        // The header fields are read at most 4 bytes at a time, so a larger request would mean a
        // payload read, or a buffer filled, on the word of an unchecked size.
        EXPECT_LE(stream.largestRequest, 4u);
    }
}
} // namespace
