#include <gtest/gtest.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/SecretStore.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
class SecretStoreTest : public TempFolderTest
{
protected:
    void SetUp() override { SetDeviceRootFolder(m_Temp.Path().c_str()); }
    void TearDown() override { SetDeviceRootFolder(nullptr); }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    static std::vector<std::string> FolderNames(const std::string& folder)
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str()))
        {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }
};
} // namespace

TEST_F(SecretStoreTest, SecretsLiveOutsideTheBackedUpFoldersReadableByTheUserOnly)
{
    ISecretStore& store = GetPlatformSecretStore();
    ASSERT_TRUE(store.Save("online.session", "token-1"));
    const std::string folder = GetSecretStoreFolder();
    EXPECT_EQ(folder, m_Temp.Path() + "/Private/Secrets");
    EXPECT_EQ(folder.find(GetDocumentsDirectory().c_str()), std::string::npos);
    EXPECT_EQ(folder.find(GetLibraryDirectory().c_str()), std::string::npos);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + "/online.session"), 0600u);
    std::string value;
    ASSERT_TRUE(store.Load("online.session", value));
    EXPECT_EQ(value, "token-1");

    ASSERT_TRUE(store.Save("online.session", "token-2"));
    ASSERT_TRUE(store.Load("online.session", value));
    EXPECT_EQ(value, "token-2");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"online.session"}) << "no temporary file stays";

    EXPECT_TRUE(store.Erase("online.session"));
    EXPECT_FALSE(store.Load("online.session", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(store.Erase("online.session")) << "erasing a missing secret succeeds";
}

TEST_F(SecretStoreTest, BadNamesAreRefusedWithoutTheValueInTheLog)
{
    LogCapture log;
    ISecretStore& store = GetPlatformSecretStore();
    for (const char* name : {"", "../escape", "a/b", ".hidden", "with space"})
    {
        EXPECT_FALSE(store.Save(name, "very-secret-value")) << name;
        std::string value = "x";
        EXPECT_FALSE(store.Load(name, value)) << name;
        EXPECT_EQ(value, "");
    }
    EXPECT_FALSE(store.Save(std::string(65, 'a'), "v"));
    EXPECT_TRUE(log.Contains("SecretStore: refused the secret name"));
    for (const CapturedLog& entry : log.Messages())
        EXPECT_EQ(entry.message.find("very-secret-value"), std::string::npos) << entry.message;
    EXPECT_TRUE(FolderNames(GetSecretStoreFolder()).empty());
}

// A writer held between writing its temporary file and renaming it keeps a second writer of the
// same name out: without the mutex the second would rewrite the shared temporary file under the
// first, and the first would rename the other's bytes or a mix of both.
namespace
{
// The test's own gates, made anew by each run of it (a repeated run starts closed and at 0 calls).
Gate* gHeldArrived = nullptr;
Gate* gHeldRelease = nullptr;
std::atomic<int> gHookCalls{0};
void HoldFirstSave(const std::string&)
{
    if (gHookCalls.fetch_add(1) == 0)
    {
        gHeldArrived->Open();
        gHeldRelease->Wait();
    }
}
} // namespace

TEST_F(SecretStoreTest, ASaveHeldBeforeItsRenameKeepsTheSecondWriterWaiting)
{
    ISecretStore& store = GetPlatformSecretStore();
    const std::string a(3000, 'a'), b(5000, 'b');
    Gate arrived, release;
    gHeldArrived = &arrived;
    gHeldRelease = &release;
    gHookCalls = 0;
    SetSecretSaveHook(&HoldFirstSave);
    std::thread first([&] { store.Save("shared", a); });
    arrived.Wait();
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        store.Save("shared", b);
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondDone.load()) << "the second save waits for the first";
    release.Open();
    first.join();
    second.join();
    SetSecretSaveHook(nullptr);
    std::string value;
    ASSERT_TRUE(store.Load("shared", value));
    EXPECT_EQ(value, b) << "the later save is whole";
    EXPECT_EQ(gHookCalls.load(), 2);
}

// Two writers save whole values of one name in turn while a reader reads: the reader only ever
// sees one of the written values, never a mix or an empty file.
TEST_F(SecretStoreTest, ReadersSeeWholeValuesWhileTwoWritersSaveOneName)
{
    ISecretStore& store = GetPlatformSecretStore();
    const std::string a(3000, 'a'), b(5000, 'b');
    ASSERT_TRUE(store.Save("shared", a));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        std::string value;
        while (!stop)
            if (!store.Load("shared", value) || (value != a && value != b))
                ++bad;
    });
    std::thread writerA([&] {
        for (int i = 0; i < 100; ++i)
            store.Save("shared", a);
    });
    std::thread writerB([&] {
        for (int i = 0; i < 100; ++i)
            store.Save("shared", b);
    });
    writerA.join();
    writerB.join();
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}
