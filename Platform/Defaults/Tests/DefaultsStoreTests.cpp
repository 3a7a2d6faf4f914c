/*
 * Checks the preferences store through real files: the fixture gives each test a store path in a
 * temporary folder, and most tests change a store, save it with Synchronize and open a second
 * store on the same path to see what reached the disk. Other tests hand bytes straight to
 * ParseDefaultsFile and FormatDefaultsFile. The failure tests interrupt a save by a hook before
 * the rename, by a file size limit or by killing a child process, then compare the store file with
 * the bytes it held before. Hook, limits and signal handlers belong to the whole process, so tests
 * that change them here put them back.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Device/DeviceFolders.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Returns the bytes unchanged, newlines and zero bytes included. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read back on return. The folder must exist already, and a failure goes
// unreported.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// GetString leaves value alone when it answers false, so the preset marker comes back for a
// missing key and also for a key that holds a number.
EngineString Get(const DefaultsStore& store, const char* key)
{
    EngineString value("<missing>");
    store.GetString(EngineString(key), value);
    return value;
}

class DefaultsStoreTest : public TempFolderTest
{
protected:
    // The folder is not created here: Synchronize creates it on the first save, while tests that
    // write the file by hand must create it first.
    EngineString Path() const
    {
        return EngineString((m_Temp / "Library/Preferences/defaults.prefs").c_str());
    }
    // The names of the temporary files beside the store file, sorted.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> names;
        // directory_iterator throws on a missing folder, so a store that was never saved counts as
        // having no temporary files.
        const std::filesystem::path folder = m_Temp / "Library/Preferences";
        if (!std::filesystem::exists(folder))
            return names;
        // rfind with start position 0 can match only at the beginning of the name, which leaves
        // out defaults.prefs itself.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("defaults.prefs.tmp", 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A process id that no process has: one of a child that ended and was reaped.
pid_t EndedProcessID()
{
    // The child leaves by _exit, so it runs none of the exit handlers and flushes none of the
    // output buffers it inherited from the test program.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is reaped, an ended child is a zombie that still occupies its id, and the id would
    // not yet look dead.
    waitpid(child, &status, 0);
    return child;
}

TEST_F(DefaultsStoreTest, OpeningTheStoreRemovesTheTemporaryFilesOfDeadSavesOnly)
{
    std::filesystem::create_directories(m_Temp / "Library/Preferences");
    const std::string base = std::string(Path().c_str());
    const std::string dead = ".tmp." + std::to_string(EndedProcessID()) + ".a1b2c3";
    // The parent process outlives this test, so its id stands for another live process that may be
    // in the middle of a save.
    const std::string live = ".tmp." + std::to_string(getppid()) + ".d4e5f6";
    const std::string own = ".tmp." + std::to_string(getpid()) + ".g7h8i9";
    for (const std::string& suffix : {std::string(".tmp"), dead, live, own, std::string(".tmp.notapid")})
        WriteFile(base + suffix, "partial");
    DefaultsStore store(Path());
    // The bare ".tmp" and the dead child's file must go. A suffix that is no process id proves
    // nothing about its owner, so that file stays. Sorting is needed because the order of the own
    // and the parent's names depends on their ids.
    std::vector<std::string> kept = {"defaults.prefs" + own, "defaults.prefs" + live,
                                     "defaults.prefs.tmp.notapid"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(TemporaryFiles(), kept);
}

// Two processes saving one store: the second save runs while the first has written its temporary
// file and not yet renamed it. Neither writes into the other's file; both saves succeed and the
// store holds the one renamed last.
DefaultsStore* s_OtherProcess = nullptr;

// Both stores live in this one process, so their temporary names share the process id and only the
// unique part keeps them apart.
TEST_F(DefaultsStoreTest, SavesThatOverlapUseTemporaryFilesOfTheirOwn)
{
    DefaultsStore first(Path());
    DefaultsStore second(Path());
    s_OtherProcess = &second;
    first.SetString(EngineString("writer"), EngineString("first"));
    second.SetString(EngineString("writer"), EngineString("second"));
    bool secondSaved = false;
    // The hook is a plain function pointer, which a lambda converts to only without captures. The
    // result therefore travels through a static pointer.
    static bool* s_SecondSaved = nullptr;
    s_SecondSaved = &secondSaved;
    SetDefaultsStoreRenameHookForTests(
        [](const char*)
        {
            // The hook removes itself first; otherwise the second store's save would call it again
            // and recurse.
            SetDefaultsStoreRenameHookForTests(nullptr);
            *s_SecondSaved = s_OtherProcess->Synchronize();
        });
    LogCapture log;
    const bool firstSaved = first.Synchronize();
    // Clears the hook also when the first save failed before reaching it, so that no later test
    // runs it with pointers to stores that are gone.
    SetDefaultsStoreRenameHookForTests(nullptr);
    EXPECT_TRUE(secondSaved);
    EXPECT_TRUE(firstSaved);
    EXPECT_TRUE(log.Messages().empty());
    // The second store renames inside the hook, the first after it returns, so the first store's
    // value replaces the second's.
    EXPECT_STREQ("first", Get(DefaultsStore(Path()), "writer").c_str());
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(DefaultsStoreTest, ValuesSurviveARestartOfTheStore)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("music"), EngineString("no"));
        // Newlines and digits inside a value look like the header of a further entry; only the
        // byte counts keep the parser from splitting here.
        store.SetString(EngineString("name"), EngineString("line one\nline two 12 34\n"));
        // An empty key is a valid entry: it is written as "@ 0 9", the key line holding just the
        // nine bytes of the value.
        store.SetString(EngineString(""), EngineString("empty key"));
        store.SetString(EngineString("empty value"), EngineString(""));
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Synchronize());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    DefaultsStore reopened(Path());
    EXPECT_STREQ("no", Get(reopened, "music").c_str());
    EXPECT_STREQ("line one\nline two 12 34\n", Get(reopened, "name").c_str());
    EXPECT_STREQ("empty key", Get(reopened, "").c_str());
    // HasKey tells a stored empty string from a missing key.
    EXPECT_TRUE(reopened.HasKey(EngineString("empty value")));
    EXPECT_STREQ("<missing>", Get(reopened, "absent").c_str());
    // Loading entries from the file must not count as a change, or each opened store would be
    // rewritten at its next Synchronize.
    EXPECT_FALSE(reopened.HasUnsavedChanges());
}

TEST_F(DefaultsStoreTest, DeletionsReachTheFile)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("a"), EngineString("1"));
        store.SetString(EngineString("b"), EngineString("2"));
        ASSERT_TRUE(store.Synchronize());
        // The deletion alone must mark the store as changed; if it did not, the next Synchronize
        // would write nothing and the key would return on reopening.
        EXPECT_TRUE(store.DeleteKey(EngineString("a")));
        EXPECT_FALSE(store.DeleteKey(EngineString("a")));
        ASSERT_TRUE(store.Synchronize());
    }
    DefaultsStore reopened(Path());
    EXPECT_FALSE(reopened.HasKey(EngineString("a")));
    EXPECT_STREQ("2", Get(reopened, "b").c_str());
    reopened.DeleteAll();
    ASSERT_TRUE(reopened.Synchronize());
    EXPECT_FALSE(DefaultsStore(Path()).HasKey(EngineString("b")));
}

TEST_F(DefaultsStoreTest, ACrashDuringAWriteLeavesTheOldFile)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("level"), EngineString("7"));
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string old = ReadFile(Path().c_str());
    // A write that died half-way: only the temporary file beside the target holds new bytes.
    WriteFile(std::string(Path().c_str()) + ".tmp", "SkarrowDefaults 1\n5 1\nlevel8\n3 9\nabc12");
    // The leftover's second entry promises 9 value bytes and holds 2. It must affect neither the
    // target nor what the reopened store reads.
    EXPECT_EQ(old, ReadFile(Path().c_str()));
    DefaultsStore reopened(Path());
    EXPECT_STREQ("7", Get(reopened, "level").c_str());
    EXPECT_FALSE(std::filesystem::exists(std::string(Path().c_str()) + ".tmp"))
        << "opening removed the leftover";

    reopened.SetString(EngineString("level"), EngineString("8"));
    ASSERT_TRUE(reopened.Synchronize());
    EXPECT_STREQ("8", Get(DefaultsStore(Path()), "level").c_str());
}

// Saves killed in a child process: at chosen byte counts of the file being written (the file size
// limit raises SIGXFSZ there, which the child turns into SIGKILL) and at moments spread over a
// whole save. The store file is always the whole old or the whole new store.
TEST_F(DefaultsStoreTest, ASaveKilledAtAnyMomentLeavesTheWholeOldOrTheWholeNewFile)
{
    DefaultsMap oldEntries, newEntries;
    // Both sets use the same keys, so saving the new set over the loaded old one replaces every
    // value. The new values alone come to 1,024,000 bytes, which gives a save enough length to be
    // interrupted in the middle.
    for (int i = 0; i < 1024; ++i)
    {
        const std::string key = "key " + std::to_string(i);
        oldEntries[EngineString(key.c_str())] =
            DefaultsValue::String(EngineString(std::string(300, char('a' + i % 26)).c_str()));
        newEntries[EngineString(key.c_str())] =
            DefaultsValue::String(EngineString(std::string(1000, char('A' + i % 26)).c_str()));
    }
    const std::string oldBytes = FormatDefaultsFile(oldEntries).c_str();
    const std::string newBytes = FormatDefaultsFile(newEntries).c_str();
    // Puts the old store back before each round. DeleteAll drops what an earlier round may have
    // saved, and opening the store also clears the temporary file of a killed child.
    auto reset = [&]
    {
        DefaultsStore store(Path());
        store.DeleteAll();
        for (const auto& [key, value] : oldEntries)
            store.SetString(key, value.text);
        ASSERT_TRUE(store.Synchronize());
        ASSERT_EQ(ReadFile(Path().c_str()), oldBytes);
    };
    // Meant for a child process, since the size limit and the signal handler stay in force
    // afterwards. A negative limit means none.
    auto save = [&](int64_t fileSizeLimit)
    {
        if (fileSizeLimit >= 0)
        {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, [](int) { DieNow(); });
        }
        DefaultsStore store(Path());
        for (const auto& [key, value] : newEntries)
            store.SetString(key, value.text);
        store.Synchronize();
    };

    reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInChild([&] { save(-1); }), ChildEnd::Finished);
    const int64_t saveMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    // An undisturbed save must give exactly newBytes, or the comparisons below would prove
    // nothing.
    ASSERT_EQ(ReadFile(Path().c_str()), newBytes);

    const int64_t size = int64_t(newBytes.size());
    // The limits stop the write before its first byte, after one byte, early, half-way and one
    // byte short of the end. None lets the temporary file be completed, so the rename must not
    // happen and the old bytes must remain.
    for (int64_t limit : {int64_t(0), int64_t(1), int64_t(4096), size / 2, size - 1})
    {
        reset();
        EXPECT_EQ(RunInChild([&] { save(limit); }), ChildEnd::Killed) << "limit " << limit;
        EXPECT_TRUE(ReadFile(Path().c_str()) == oldBytes) << "killed at byte " << limit;
    }
    // The delays run from 0 to 110 percent of the measured time: for a save of 20000 us they are
    // 0, 2000 and so on up to 22000. The child may finish before the late ones, so how it ended is
    // not checked and either file is accepted.
    for (int i = 0; i <= 11; ++i)
    {
        reset();
        const int64_t delay = saveMicroseconds * i / 10;
        RunInChild([&] { save(-1); }, delay);
        const std::string found = ReadFile(Path().c_str());
        // EXPECT_TRUE on the comparison keeps a failure from printing files of about a megabyte,
        // as EXPECT_EQ would.
        EXPECT_TRUE(found == oldBytes || found == newBytes)
            << "killed after " << delay << " us: " << found.size() << " bytes";
    }
}

TEST_F(DefaultsStoreTest, AWriteThatFailsKeepsTheOldFileAndTheChanges)
{
    DefaultsStore store(Path());
    store.SetString(EngineString("level"), EngineString("7"));
    ASSERT_TRUE(store.Synchronize());
    const std::string old = ReadFile(Path().c_str());

    // The temporary file cannot be written: the file size limit is 0 (its signal ignored).
    store.SetString(EngineString("level"), EngineString("9"));
    {
        rlimit previousLimit{};
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previousLimit));
        // Only the soft limit drops to 0. The hard limit keeps its value, because an unprivileged
        // process could not raise it again.
        const rlimit none{0, previousLimit.rlim_max};
        // SIGXFSZ ends the process by default; when it is ignored, the write fails with EFBIG and
        // Synchronize can report the failure.
        void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        LogCapture log;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &none));
        const bool saved = store.Synchronize();
        // Limit and handler are restored before the checks, so that a failing check can still
        // write its message to a file.
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(log.Contains("Preferences not saved"));
    }
    EXPECT_EQ(old, ReadFile(Path().c_str()));
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << "the failed save removed its temporary file";
    // No setter is called in between: the retry succeeds only if the failed save kept both the
    // value and the changed state.
    EXPECT_TRUE(store.Synchronize());
    EXPECT_STREQ("9", Get(DefaultsStore(Path()), "level").c_str());
}

TEST(DefaultsFile, DamagedFilesAreRefusedWhole)
{
    // Each text breaks one rule. In "5 1\nab\n" the key asks for 5 bytes where 3 are left; the
    // twenty nines exceed what 64 bits can hold, so a length must be checked for overflow while it
    // is read.
    const char* const damaged[] = {
        "",
        "Skarrow",
        "SkarrowDefaults 3\n",
        "SkarrowDefaults 1\n1 1\nab",    // no newline after the value
        "SkarrowDefaults 1\n1 1\nabX",   // not a newline
        "SkarrowDefaults 1\n5 1\nab\n",  // past the end
        "SkarrowDefaults 1\n1 x\nab\n",  // not a number
        "SkarrowDefaults 1\n01 1\nab\n", // leading zero
        "SkarrowDefaults 1\n1\nab\n",    // one length
        "SkarrowDefaults 1\n99999999999999999999 1\nab\n",
        "SkarrowDefaults 1\n1 1\nab\n1 1\nc", // the second entry is cut
        "SkarrowDefaults 2\n1 1\nab\n",       // no type
        "SkarrowDefaults 2\nx 1 1\nab\n",     // an unknown type
        "SkarrowDefaults 2\ni 1 2\na1x\n",    // an int that is no number
        "SkarrowDefaults 2\ni 1 0\na\n",      // an empty number
        "SkarrowDefaults 2\ni 1 3\na1.5\n",   // a whole number with a fraction
        "SkarrowDefaults 2\nf 1 3\na1,5\n",   // a real number in another notation
        "SkarrowDefaults 2\n@",               // cut inside the type
    };
    for (const char* bytes : damaged)
    {
        SCOPED_TRACE(bytes);
        LogCapture log;
        DefaultsMap entries;
        // The stale entry shows that a refused file also clears what the map held before the call.
        entries[EngineString("stale")] = DefaultsValue::String(EngineString("x"));
        EXPECT_FALSE(ParseDefaultsFile(bytes, std::strlen(bytes), entries, "test"));
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(log.Contains("Preferences file 'test'"));
    }
    DefaultsMap entries;
    // The header line alone, 17 characters and its newline, is a valid store without entries,
    // unlike the empty text above.
    EXPECT_TRUE(ParseDefaultsFile("SkarrowDefaults 1\n", 18, entries, "test"));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(ParseDefaultsFile("SkarrowDefaults 2\n", 18, entries, "test"));
    EXPECT_TRUE(entries.empty());
}

// The older format holds strings only; they read as strings.
TEST(DefaultsFile, FormatOneFilesReadAsStrings)
{
    const std::string bytes = "SkarrowDefaults 1\n5 2\nlevel12\n1 0\nx\n";
    DefaultsMap entries;
    ASSERT_TRUE(ParseDefaultsFile(bytes.c_str(), bytes.size(), entries, "test"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[EngineString("level")], DefaultsValue::String(EngineString("12")));
    EXPECT_EQ(entries[EngineString("x")], DefaultsValue::String(EngineString("")));
    // Writing what was read from format 1 upgrades it: each entry gains the '@' type.
    EXPECT_EQ(std::string(FormatDefaultsFile(entries).c_str()),
              "SkarrowDefaults 2\n@ 5 2\nlevel12\n@ 1 0\nx\n");
}

// A value keeps the kind it was stored as, also through the file: the getters of other kinds
// answer nothing.
TEST_F(DefaultsStoreTest, ValuesKeepTheirKindAcrossARestart)
{
    {
        DefaultsStore store(Path());
        store.SetInt(EngineString("level"), -7);
        // 0.1 has no exact binary form, so the decimal text must carry enough digits to read back
        // as the same float; the check below compares exactly.
        store.SetFloat(EngineString("volume"), 0.1f);
        // A real number without a fraction: the type code, not the look of the text, must keep
        // GetInt from answering it. The string "12" below tests the same for text that looks like
        // a number.
        store.SetFloat(EngineString("whole"), 3.0f);
        store.SetString(EngineString("name"), EngineString("12"));
        ASSERT_TRUE(store.Synchronize());
    }
    const DefaultsStore store(Path());
    struct Case
    {
        const char* key;
        bool isInt, isFloat, isString;
    };
    const Case cases[] = {{"level", true, false, false},
                          {"volume", false, true, false},
                          {"whole", false, true, false},
                          {"name", false, false, true},
                          {"absent", false, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Values that no entry holds, so that a getter that answers false and still writes its
        // result is noticed.
        int32_t integer = 99;
        float real = 99.0f;
        EngineString text("unchanged");
        EXPECT_EQ(store.GetInt(EngineString(c.key), integer), c.isInt);
        EXPECT_EQ(store.GetFloat(EngineString(c.key), real), c.isFloat);
        EXPECT_EQ(store.GetString(EngineString(c.key), text), c.isString);
        if (!c.isInt)
        {
            EXPECT_EQ(integer, 99);
        }
        if (!c.isString)
        {
            EXPECT_STREQ(text.c_str(), "unchanged");
        }
    }
    int32_t level = 0;
    float volume = 0.0f, whole = 0.0f;
    ASSERT_TRUE(store.GetInt(EngineString("level"), level));
    ASSERT_TRUE(store.GetFloat(EngineString("volume"), volume));
    ASSERT_TRUE(store.GetFloat(EngineString("whole"), whole));
    EXPECT_EQ(level, -7);
    EXPECT_EQ(volume, 0.1f);
    EXPECT_EQ(whole, 3.0f);
}

// A number of another width read from a file: a whole number past 32 bits reads as its low bits,
// a double as the nearest float.
TEST_F(DefaultsStoreTest, OtherNumberTypesReadAsTheirKind)
{
    mkdir((m_Temp / "Library").c_str(), 0755);
    mkdir((m_Temp / "Library/Preferences").c_str(), 0755);
    // 4294967301 is 2 to the power of 32 plus 5, so its low 32 bits are 5. 0.125 is exact in
    // binary and survives the narrowing to float, and "nan" counts as a valid real number.
    WriteFile(Path().c_str(), "SkarrowDefaults 2\nq 1 10\na4294967301\nd 1 5\nb0.125\nf 1 3\ncnan\n");
    const DefaultsStore store(Path());
    int32_t whole = 0;
    float real = 0.0f, nan = 0.0f;
    ASSERT_TRUE(store.GetInt(EngineString("a"), whole));
    ASSERT_TRUE(store.GetFloat(EngineString("b"), real));
    ASSERT_TRUE(store.GetFloat(EngineString("c"), nan));
    EXPECT_EQ(whole, 5);
    EXPECT_EQ(real, 0.125f);
    // NaN differs from itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_FALSE(store.GetFloat(EngineString("a"), real));
    EXPECT_FALSE(store.GetInt(EngineString("b"), whole));
}

TEST_F(DefaultsStoreTest, ADamagedFileReadsAsEmptyAndStaysOnDisk)
{
    mkdir((m_Temp / "Library").c_str(), 0755);
    mkdir((m_Temp / "Library/Preferences").c_str(), 0755);
    WriteFile(Path().c_str(), "garbage");
    LogCapture log;
    DefaultsStore store(Path());
    // The refused text must not turn up as a key; opening only reads, so the file keeps its bytes
    // for inspection.
    EXPECT_FALSE(store.HasKey(EngineString("garbage")));
    EXPECT_TRUE(log.Contains("is not a preferences file"));
    EXPECT_EQ("garbage", ReadFile(Path().c_str()));
}

// A plain open of a FIFO for reading blocks until a writer appears, which would hang the
// application when it opens its store.
TEST_F(DefaultsStoreTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaitingForAWriter)
{
    mkdir((m_Temp / "Library").c_str(), 0755);
    mkdir((m_Temp / "Library/Preferences").c_str(), 0755);
    const std::string path = Path().c_str();
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    // Starts as false, so the test also fails if the lambda never gets past opening the store.
    bool empty = false;
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path,
                                            [&]
                                            {
                                                DefaultsStore store(Path());
                                                empty = !store.HasKey(EngineString(""));
                                            }));
    EXPECT_TRUE(empty);
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
}

TEST_F(DefaultsStoreTest, TheStoreFileIsInTheDeviceLibraryFolder)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    EXPECT_STREQ((m_Temp / "Library/Preferences/defaults.prefs").c_str(), GetDefaultsStorePath().c_str());
    // The root folder is shared by the whole process; left set, it would point later tests into
    // this test's temporary folder.
    SetDeviceRootFolder(nullptr);
}

TEST(DefaultsFile, FormatRoundTrips)
{
    DefaultsMap entries;
    // The explicit lengths keep the zero byte inside the value; built from a plain C string, it
    // would end after "v".
    entries[EngineString("k")] = DefaultsValue::String(EngineString(std::string("v\0w", 3).c_str(), 3));
    entries[EngineString("key with spaces")] = DefaultsValue::String(EngineString("12 34\n"));
    entries[EngineString("level")] = DefaultsValue{kDefaultsIntType, EngineString("-12")};
    entries[EngineString("volume")] = DefaultsValue{kDefaultsFloatType, EngineString("0.25")};
    const EngineString bytes = FormatDefaultsFile(entries);
    DefaultsMap parsed;
    // The size must come from the string itself, since a strlen of these bytes would stop at the
    // zero byte in the first value.
    ASSERT_TRUE(ParseDefaultsFile(bytes.c_str(), bytes.size(), parsed, "round trip"));
    EXPECT_EQ(entries, parsed);
}
} // namespace
