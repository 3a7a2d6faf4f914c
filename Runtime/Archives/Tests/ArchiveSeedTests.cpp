// The fuzz target's seeds: one small archive per codec and layout, kept under
// Fuzz/Seeds/ArchiveReaderFuzzer. They are checked here; SKARROW_WRITE_ARCHIVE_SEEDS=1 rewrites them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// The name doubles as the file name under the seeds folder and as the label in failure messages.
// It points at a string literal, so the plain pointer stays valid when a Seed is copied.
struct Seed
{
    const char* name;
    std::vector<uint8_t> bytes;
};

std::string SeedPath(const char* name)
{
    std::string path = SKARROW_ARCHIVE_SEEDS_DIR;
    path += '/';
    path += name;
    return path;
}

// Called both to build the archives and to check what is read back, so it must give the same
// content each time. The last entry has no bytes, which puts a node of size 0 into the seeds.
std::vector<FixtureFile> SeedFiles()
{
    return {
        {"globalgamemanagers", PatternBytes(900, 1), 4}, {"level0", PatternBytes(700, 2), 4}, {"d", "", 1}};
}

std::vector<Seed> Seeds()
{
    const std::vector<FixtureFile> files = SeedFiles();
    auto fs = [&](auto change)
    {
        FixtureOptions options;
        // The first file alone has 900 bytes, so chunks of 512 make the unstreamed layouts span
        // several blocks while the seeds stay small.
        options.chunkSize = 512;
        change(options);
        return BuildFSArchive(files, options);
    };
    return {
        {"fs-plain", fs([](FixtureOptions& o) { o.blocks = FixtureCodec::Plain; })},
        {"fs-lz4", fs([](FixtureOptions&) {})},
        {"fs-lz4hc", fs([](FixtureOptions& o) { o.blocks = FixtureCodec::Lz4HighCompression; })},
        {"fs-lzma", fs([](FixtureOptions& o) { o.blocks = FixtureCodec::Lzma; })},
        {"fs-lzma-streamed", fs([](FixtureOptions& o) { o.blocks = FixtureCodec::Lzma, o.streamed = true; })},
        {"fs-lz4-info", fs([](FixtureOptions& o) { o.blocksInfo = FixtureCodec::Lz4; })},
        {"fs-lzma-info", fs([](FixtureOptions& o) { o.blocksInfo = FixtureCodec::Lzma; })},
        {"fs-info-at-end", fs([](FixtureOptions& o) { o.blocksInfoAtEnd = true; })},
        {"fs-web-signature", fs([](FixtureOptions& o) { o.webSignature = true; })},
        {"web", BuildWebArchive(files, true, 4)},
        {"raw", BuildWebArchive(files, false, 3)},
        {"legacy-archive", BuildLegacyArchive(files, FixtureCodec::Lz4, 512)},
    };
}
} // namespace

TEST(ArchiveSeeds, EverySeedIsASmallArchiveThatReads)
{
    // Only the presence of the variable counts, so a value of 0 rewrites the seeds too. The checks
    // below then run on the files just written.
    if (std::getenv("SKARROW_WRITE_ARCHIVE_SEEDS") != nullptr)
    {
        std::filesystem::create_directories(SKARROW_ARCHIVE_SEEDS_DIR);
        for (const Seed& seed : Seeds())
            WriteBinaryFile(SeedPath(seed.name), seed.bytes);
    }
    const std::vector<FixtureFile> files = SeedFiles();
    for (const Seed& seed : Seeds())
    {
        const std::string path = SeedPath(seed.name);
        const std::vector<uint8_t> bytes = ReadBinaryFile(path);
        ASSERT_FALSE(bytes.empty()) << path << " is missing";
        EXPECT_LE(bytes.size(), 4096u) << seed.name << ": the fuzzer reads at most 4,096 bytes";
        ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
        ASSERT_EQ(reader->Initialize(path.c_str(), 0), 0) << seed.name;
        std::string data(size_t(reader->GetDataLength()), '\0');
        uint64_t read = 0;
        // Reading from byte 0 has to come before the node check: the "web" seed learns its nodes
        // from the start of its decoded data.
        ASSERT_TRUE(reader->Read(0, data.size(), data.data(), &read)) << seed.name;
        ASSERT_TRUE(reader->AreNodesKnown()) << seed.name;
        ASSERT_EQ(reader->GetNodes().size(), files.size()) << seed.name;
        for (size_t i = 0; i < files.size(); ++i)
        {
            const ArchiveNode& node = reader->GetNodes()[i];
            // An empty node may start exactly at the end of the data: substr accepts that position
            // and gives an empty string.
            EXPECT_EQ(data.substr(size_t(node.offset), size_t(node.size)), files[i].bytes) << seed.name;
        }
        reader->CloseFile();
        reader->Release();
    }
}
