/*
 * Checks the disk cache of generated textures, from the name of its folder and the parsing of a
 * single file up to whole runs that write and reuse it. CacheFile builds a file in memory, and the
 * tests damage copies of it to see what the parser refuses. SetUp fixes the hash of the materials
 * made later, so that they and Folder agree on one directory. Run carries out a complete
 * generation, while ReadCache and WriteCache are also called directly on a material's state to try
 * one condition at a time.
 */
#include <gtest/gtest.h>
#include <lz4.h>
#include <filesystem>
#include <fstream>
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Procedural/ProceduralCache.h"
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"

using namespace ProceduralTest;
namespace fs = std::filesystem;

namespace
{
class ProceduralCacheTest : public ProceduralFixture
{
protected:
    // Lays out a 20 byte header followed by one LZ4 block: magic at 0, width at 4, height at 6,
    // format at 8, mip count at 10, compressed size C at 12 and decoded size U at 16. A claimedU
    // other than 0 replaces the true decoded size, which makes a header that disagrees with its
    // data.
    static std::vector<uint8_t> CacheFile(uint16_t width, uint16_t height, uint8_t format, uint8_t mips,
                                          const std::vector<uint8_t>& pixels, uint32_t claimedU = 0)
    {
        // The bound is the largest size LZ4 can need for this input, so compression does not run
        // out of room. The buffer is cut to the real size afterwards, because C must match the
        // block exactly.
        std::vector<uint8_t> compressed(size_t(LZ4_compressBound(int(pixels.size()))));
        const int c = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()),
                                           reinterpret_cast<char*>(compressed.data()), int(pixels.size()),
                                           int(compressed.size()));
        compressed.resize(size_t(c));
        // The vector starts as zeros, so byte 11, which is not written below, stays 0.
        std::vector<uint8_t> file(20);
        auto put32 = [&](size_t at, uint32_t v)
        {
            // Stores the lowest byte first whatever the host's byte order: 84 becomes 54 00 00 00
            // in hexadecimal.
            for (int i = 0; i < 4; ++i)
                file[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        put32(0, kProceduralCacheMagic);
        file[4] = uint8_t(width), file[5] = uint8_t(width >> 8), file[6] = uint8_t(height),
        file[7] = uint8_t(height >> 8);
        file[8] = format, file[9] = 0, file[10] = mips;
        put32(12, uint32_t(compressed.size()));
        put32(16, claimedU != 0 ? claimedU : uint32_t(pixels.size()));
        file.insert(file.end(), compressed.begin(), compressed.end());
        return file;
    }
    // Materials made after this get the hash of bytes 1 to 16.
    void SetUp() override
    {
        ProceduralFixture::SetUp();
        for (int i = 0; i < 16; ++i)
            m_NextHash.bytes[i] = uint8_t(i + 1);
    }
    fs::path Folder() const
    {
        // The literal is the hash bytes 1 to 16 of SetUp written one after another, so the two
        // must be changed together.
        return fs::path(GetCacheRootPath("Shared", false).c_str()) / "12345678910111213141516";
    }
};
} // namespace

TEST_F(ProceduralCacheTest, FolderIsNamedByTheHashBytesInDecimal)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(i + 1);
    EXPECT_EQ(std::string(CacheFolderName(hash).c_str()), "12345678910111213141516");
    // The bytes are joined without padding or separators: 255 followed by the second byte, 2,
    // starts the name with "2552".
    hash.bytes[0] = 255;
    EXPECT_EQ(std::string(CacheFolderName(hash).c_str()).substr(0, 4), "2552");
}

TEST_F(ProceduralCacheTest, TheReaderChecksTheWholeHeaderAndDecodesExactlyTheChain)
{
    // A full chain for 4 x 4 pixels of 4 bytes: 64 for 4 x 4, 16 for 2 x 2 and 4 for 1 x 1, 84 in
    // all.
    std::vector<uint8_t> chain(64 + 16 + 4);
    // Multiplying by 7 makes neighbouring bytes differ, so decoded data that is shifted or cut off
    // does not compare equal.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = uint8_t(i * 7);
    const std::vector<uint8_t> good = CacheFile(4, 4, 0, 3, chain);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool valid;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> badMagic = good;
    badMagic[0] ^= 1;
    std::vector<uint8_t> zeroU = good;
    // Bytes 16 to 19 hold U, the decoded size.
    zeroU[16] = zeroU[17] = zeroU[18] = zeroU[19] = 0;
    std::vector<uint8_t> hugeU = good;
    // Sets the top byte of U, giving 0x7F000054 where the header's size and mip count allow 84
    // bytes.
    hugeU[19] = 0x7F;
    // One byte less than the header needs.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 19);
    std::vector<uint8_t> corrupt = good;
    // The header stays valid and both sizes still fit, so the damage can show only when the LZ4
    // block is decoded.
    std::fill(corrupt.begin() + 20, corrupt.end(), 0xFF);
    // Two rows need their sums. A U of 84 fits the three-level chain, but the block decodes to 64
    // bytes. A size of 4 x 4 has three levels (4, 2, 1), so a count of 4 is refused even though 88
    // bytes would hold a further 1 x 1 level.
    const Case cases[] = {
        {"a three-level mip chain", good, true},
        {"one byte longer than C + 20", longer, false},
        {"another magic", badMagic, false},
        {"U of 0", zeroU, false},
        {"U beyond the chain of the header", hugeU, false},
        {"a U that names a bigger chain than the data", CacheFile(4, 4, 0, 3, std::vector<uint8_t>(64), 84),
         false},
        {"a mip count above the size's", CacheFile(4, 4, 0, 4, std::vector<uint8_t>(88)), false},
        {"a kit format the engine does not know", CacheFile(4, 4, 99, 1, std::vector<uint8_t>(64)), false},
        {"a header cut short", truncated, false},
        {"a corrupt block", corrupt, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubstanceOutput output;
        EXPECT_EQ(ParseCacheFile(c.bytes.data(), c.bytes.size(), output), c.valid);
        if (c.valid)
        {
            EXPECT_EQ(std::vector<uint8_t>(output.pixels, output.pixels + chain.size()), chain);
            EXPECT_EQ(output.mipCount, 3);
        }
        else
            EXPECT_EQ(output.pixels, nullptr);
        // Called after failures as well, where the pixels pointer is null.
        FreeSubstanceOutput(output);
    }
}

TEST_F(ProceduralCacheTest, AFileOneByteLongerIsRejectedAndDeleted)
{
    // The behaviour starts no generation by itself, so the file written below is the one that
    // ReadCache meets.
    ProceduralMaterial* material =
        MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingDoNothingAndCache);
    const fs::path folder = Folder();
    fs::create_directories(folder);
    std::vector<uint8_t> bytes = CacheFile(4, 4, 0, 1, std::vector<uint8_t>(64, 1));
    // The header still gives the old C, so the file is one byte longer than C + 20.
    bytes.push_back(0);
    std::ofstream(folder / "100.cache", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::vector<EngineString> files = {"100.cache"};
    WriteEntryInfo(folder.c_str(), files);
    SubstanceResults results;
    std::set<uint32_t> hits;
    EXPECT_FALSE(ReadCache(material->GetState(), results, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(fs::exists(folder / "100.cache"));
    // The bad file was the folder's only texture, and the folder is removed along with it.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ProceduralCacheTest, ACacheMaterialWritesOnceAndASecondRunReadsWithoutComputing)
{
    ProceduralMaterial* material =
        MakeMaterial(MakePackage(), {MakeTexture(100), MakeTexture(101)}, kProceduralLoadingCache);
    Run();
    EXPECT_TRUE(fs::exists(Folder() / "100.cache"));
    EXPECT_TRUE(fs::exists(Folder() / "101.cache"));
    EXPECT_NE(material->GetFlags() & kProceduralCached, 0u);
    // Both textures are produced by one computation, not one each.
    EXPECT_EQ(ComputationsWithOutputs(), 1u);

    // A second run: a new material of the same hash reads both outputs and computes nothing.
    SubstanceKitReset();
    // Taken before the second run and compared at its end, which shows that a cache hit leaves the
    // file untouched.
    const auto written = fs::last_write_time(Folder() / "100.cache");
    ProceduralTexture* first = MakeTexture(100);
    MakeMaterial(MakePackage(), {first, MakeTexture(101)}, kProceduralLoadingCache);
    Run();
    EXPECT_EQ(ComputationsWithOutputs(), 0u);
    EXPECT_EQ(SubstanceKitCallCount("substanceHandlePushOutputs"), 0u);
    EXPECT_EQ(first->GetRecord().uploadState, kProceduralUploadGenerated);
    // 4 x 4 pixels of 4 bytes, so the cached data did reach the device.
    EXPECT_EQ(m_Device->Last(first->GetTextureID())->bytes.size(), 64u);
    EXPECT_EQ(fs::last_write_time(Folder() / "100.cache"), written);
}

TEST_F(ProceduralCacheTest, WritingSkipsCacheHitsChangedInputsAndFilesOfGeneratedTextures)
{
    ProceduralMaterial* material =
        MakeMaterial(MakePackage(), {MakeTexture(100)}, kProceduralLoadingDoNothing);
    ProceduralMaterialState& state = material->GetState();
    // Set on the state after the material was made with DoNothing, so that the cache rules apply
    // without a generation having written files first.
    state.loadingBehavior = kProceduralLoadingCache;
    // Returns a new map with its own pixels on each call, keyed by the texture id of the
    // material's first output. WriteCache leaves the pixels with the caller, so each block frees
    // its map with release.
    auto results = [&]
    {
        SubstanceResults map;
        SubstanceOutput output;
        output.pixels = static_cast<uint8_t*>(AllocateSubstancePixels(64));
        std::memset(output.pixels, 3, 64);
        output.width = output.height = 4;
        output.mipCount = 1;
        map[state.outputs[0].textureID] = output;
        return map;
    };
    auto release = [](SubstanceResults& map)
    {
        for (auto& [id, output] : map)
            FreeSubstanceOutput(output);
    };
    state.outputs[0].generationFormat = 4;
    {
        // Outputs that came from the cache are not written back.
        SubstanceResults map = results();
        // The last argument is the set of ids that were read from the cache; 100 is the one output
        // in the map.
        WriteCache(state, map, {100});
        EXPECT_FALSE(fs::exists(Folder() / "100.cache"));
        release(map);
    }
    {
        // Behaviour 5 with an input changed (bit 17) neither writes nor reads.
        state.loadingBehavior = kProceduralLoadingDoNothingAndCache;
        state.flags |= kProceduralInputChangedInCacheMode;
        SubstanceResults map = results();
        WriteCache(state, map, {});
        EXPECT_FALSE(fs::exists(Folder() / "100.cache"));
        std::set<uint32_t> hits;
        EXPECT_FALSE(ReadCache(state, map, hits));
        release(map);
        // Clears the flag so that the next block is decided by the upload state and the existing
        // file, not by a changed input.
        state.flags &= ~kProceduralInputChangedInCacheMode;
    }
    {
        // An existing file whose texture shows generated data is not rewritten.
        fs::create_directories(Folder());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before WriteCache looks for the file.
        std::ofstream(Folder() / "100.cache") << "old";
        state.outputs[0].uploadState = kProceduralUploadGenerated;
        SubstanceResults map = results();
        WriteCache(state, map, {});
        std::ifstream in(Folder() / "100.cache");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "old");
        release(map);
    }
}
