/*
 * Checks the catalog store against real files on disk. The fixture builds a fresh catalog folder
 * before each test, with one file beside it that must stay unreachable; each test then makes its
 * own store over that folder and adds any link or FIFO it needs. Assets that load are released by
 * the test that loaded them.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/AssetCatalog/NamedDataStore.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a test reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(const NamedData* asset)
{
    return std::string(reinterpret_cast<const char*>(asset->GetBytes()), size_t(asset->GetLength()));
}

class NamedDataStoreTest : public TempFolderTest
{
protected:
    NamedDataStoreTest()
    {
        // Parent first: neither mkdir nor ofstream creates missing folders.
        mkdir(m_Catalog.c_str(), 0755);
        mkdir((m_Catalog + "/Levels").c_str(), 0755);
        WriteFile(m_Catalog + "/intro", "intro bytes");
        // The explicit length keeps the embedded zero: 5 + 1 + 3 = 9 bytes, where a plain literal
        // would end after "level".
        WriteFile(m_Catalog + "/Levels/one", std::string("level\0one", 9));
        WriteFile(m_Catalog + "/empty", "");
        // Really exists, so "../secret" is refused for its name and not because nothing is there.
        WriteFile(m_Temp / "secret", "outside the catalog");
    }
    std::string m_Catalog = m_Temp / "AssetCatalog";
};
} // namespace

TEST_F(NamedDataStoreTest, LoadsAssetsByNameWhole)
{
    // The trailing '/' is dropped from the folder the store reports.
    const NamedDataStore store(EngineString((m_Catalog + "/").c_str()));
    EXPECT_EQ(store.GetFolder(), m_Catalog.c_str());
    NamedData* intro = store.Load("intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(Bytes(intro), "intro bytes");
    intro->Release();
    NamedData* level = store.Load("Levels/one");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Bytes(level), std::string("level\0one", 9));
    level->Release();
    // An empty file is still an asset: non-null with length 0, unlike a missing one.
    NamedData* empty = store.Load("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLength(), 0u);
    empty->Release();

    EXPECT_TRUE(store.Exists("intro"));
    EXPECT_EQ(store.GetLength("Levels/one"), 9u);
    EXPECT_EQ(store.Load("missing"), nullptr);
    EXPECT_FALSE(store.Exists("Levels")) << "a folder is no asset";
    EXPECT_EQ(store.Load("Levels"), nullptr);
    EXPECT_EQ(store.GetLength("missing"), 0u);
}

TEST_F(NamedDataStoreTest, NamesNeverReachOutsideTheCatalog)
{
    const NamedDataStore store(EngineString(m_Catalog.c_str()));
    // "link" breaks no spelling rule; it is refused because it is a symbolic link, here to a file
    // outside.
    ASSERT_EQ(symlink((m_Temp / "secret").c_str(), (m_Catalog + "/link").c_str()), 0);
    const char* const refused[] = {
        "",        "../secret", "Levels/../../secret", "/etc/passwd", "./intro", "Levels//one",
        "Levels/", "a\\b",      "line\nbreak",         "link"};
    for (const char* name : refused)
    {
        EXPECT_EQ(store.Load(name), nullptr) << name;
        EXPECT_FALSE(store.Exists(name)) << name;
    }
    EXPECT_EQ(store.Load(nullptr), nullptr);
    // Dots inside a longer component are allowed; only a whole "." or ".." is refused.
    EXPECT_TRUE(NamedDataStore::IsValidName("a..b/c.d"));
}

TEST_F(NamedDataStoreTest, AFifoInTheCatalogIsRefusedWithoutWaitingForAWriter)
{
    const NamedDataStore store(EngineString(m_Catalog.c_str()));
    const std::string path = m_Catalog + "/fifo";
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    NamedData* asset = nullptr;
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path, [&] { asset = store.Load("fifo"); }));
    EXPECT_EQ(asset, nullptr);
    // EXPECT_EQ does not end the test, so an asset returned against expectation is still released.
    if (asset != nullptr)
        asset->Release();
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
}
