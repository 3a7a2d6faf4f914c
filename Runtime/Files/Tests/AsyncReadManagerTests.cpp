/*
 * Tests the manager that carries out file reads for other threads and keeps recently used files
 * open. Most tests go through ReadAndWait, which sends one command and blocks until it is
 * finished, so the status and buffer can be checked right after it. The first test reads a real
 * file; the cache, failure and threading tests use a fake file system that counts opens and closes
 * per path. The last test covers the global functions, with and without a manager behind them.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/Tests/FakeFileSystemHandler.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, byte 256 is 1 and byte
// 4096 is 16. A block copied from the wrong offset therefore shows up in a comparison.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Leaves the command's kind alone, so a fresh command is a read. The same command can be passed
// again, because the wait has ended its last request.
AsyncReadCommand::Status ReadAndWait(AsyncReadManager& manager, AsyncReadCommand& command, const char* path,
                                     void* buffer, uint32_t size, uint64_t offset)
{
    command.path = path;
    command.buffer = buffer;
    command.size = size;
    command.offset = offset;
    manager.Request(command);
    manager.WaitForRequest(command);
    return command.GetStatus();
}

TEST_F(TempFolderTest, AsyncReadLargerThanABlock)
{
    const std::vector<uint8_t> bytes = Pattern(100000);
    const std::string path = m_Temp / "resource.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the manager opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // Blocks of 4096 bytes make the first case, 20603 bytes, take five full blocks and a part of
    // 123.
    AsyncReadManager manager(4096);
    struct Case
    {
        uint32_t size;
        uint64_t offset;
        AsyncReadCommand::Status status;
    };
    // The failing cases cross the end of the 100000 bytes: 99950 + 100 is 100050, and 99000 +
    // 12288 is 111288. In the last one the first block already comes up short.
    const Case cases[] = {
        {4096 * 5 + 123, 777, AsyncReadCommand::kCompleted}, // several blocks and a part
        {4096, 0, AsyncReadCommand::kCompleted},             // exactly one block
        {0, 0, AsyncReadCommand::kCompleted},
        {100000, 0, AsyncReadCommand::kCompleted}, // the whole file
        {100, 99950, AsyncReadCommand::kFailed},   // runs past the end
        {4096 * 3, 99000, AsyncReadCommand::kFailed},
    };
    for (const Case& c : cases)
    {
        // The extra byte is a guard behind the requested range. It also gives the zero-size case a
        // real buffer pointer.
        std::vector<uint8_t> buffer(c.size + 1, 0xEE);
        AsyncReadCommand command;
        EXPECT_EQ(ReadAndWait(manager, command, path.c_str(), buffer.data(), c.size, c.offset), c.status)
            << c.size << " at " << c.offset;
        if (c.status == AsyncReadCommand::kCompleted)
        {
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.size, bytes.begin() + c.offset));
            EXPECT_EQ(buffer[c.size], 0xEE); // nothing written past the size
        }
    }
}

TEST(AsyncReadManager, KeepsTheFiveFilesUsedLastOpen)
{
    FakeFileSystemHandler fake;
    // One name more than the cache holds, so the sixth forces a file out.
    const char* names[] = {"fake:/1", "fake:/2", "fake:/3", "fake:/4", "fake:/5", "fake:/6"};
    for (const char* name : names)
        fake.AddFile(name, Pattern(64));

    AsyncReadManager manager;
    uint8_t buffer[8];
    AsyncReadCommand command;
    auto read = [&](const char* name)
    { EXPECT_EQ(ReadAndWait(manager, command, name, buffer, 8, 0), AsyncReadCommand::kCompleted) << name; };

    // Two reads of one file open it once.
    read("fake:/1");
    read("fake:/1");
    EXPECT_EQ(fake.Opens("fake:/1"), 1);

    // From least to most recently used, the cache goes from 1 2 3 4 5 to 2 3 4 5 1 when 1 is read
    // again, then to 3 4 5 1 6 and, after 2 returns, to 4 5 1 6 2.
    for (int i = 1; i < 5; ++i)
        read(names[i]); // 2 to 5: all five cached now
    read("fake:/1");    // 1 becomes the most recently used
    EXPECT_EQ(fake.OpenNow(), 5);

    read("fake:/6"); // the least recently used, 2, is closed for it
    EXPECT_EQ(fake.Closes("fake:/2"), 1);
    EXPECT_EQ(fake.Closes("fake:/1"), 0);
    EXPECT_EQ(fake.OpenNow(), 5);

    read("fake:/2"); // opened again; 3 goes
    EXPECT_EQ(fake.Opens("fake:/2"), 2);
    EXPECT_EQ(fake.Closes("fake:/3"), 1);
    read("fake:/1");
    EXPECT_EQ(fake.Opens("fake:/1"), 1);

    // Closing one cached file, an uncached one, then all.
    manager.CloseCachedFile("fake:/6");
    // Checked with no further wait, so CloseCachedFile must not return before the file is closed.
    EXPECT_EQ(fake.Closes("fake:/6"), 1);
    // Closing a path that is not cached counts as completed, not as a failure.
    AsyncReadCommand closeMissing;
    closeMissing.kind = AsyncReadCommand::kCloseCachedFile;
    closeMissing.path = "fake:/never-opened";
    manager.Request(closeMissing);
    manager.WaitForRequest(closeMissing);
    EXPECT_EQ(closeMissing.GetStatus(), AsyncReadCommand::kCompleted);

    // This kind needs no path; it closes whatever is still cached.
    AsyncReadCommand closeAll;
    closeAll.kind = AsyncReadCommand::kCloseAllCachedFiles;
    manager.Request(closeAll);
    manager.WaitForRequest(closeAll);
    EXPECT_EQ(closeAll.GetStatus(), AsyncReadCommand::kCompleted);
    EXPECT_EQ(fake.OpenNow(), 0);
}

TEST(AsyncReadManager, FailuresAreReportedThroughTheStatus)
{
    FakeFileSystemHandler fake;
    fake.AddFile("fake:/short", Pattern(10));
    AsyncReadManager manager;
    uint8_t buffer[16];
    AsyncReadCommand command;

    {
        // The capture has a scope of its own, so it ends before the later one starts and its count
        // covers just these two requests.
        LogCapture log;
        EXPECT_EQ(ReadAndWait(manager, command, "fake:/missing", buffer, 4, 0), AsyncReadCommand::kFailed);
        EXPECT_EQ(ReadAndWait(manager, command, "fake:/missing", buffer, 4, 0), AsyncReadCommand::kFailed);
        // Logged once per failed open; every request tries to open again.
        EXPECT_EQ(log.Count(kLogTypeError), 2u);
        EXPECT_TRUE(log.Contains("Could not open file fake:/missing for read"));
        EXPECT_EQ(fake.OpenAttempts("fake:/missing"), 2);
    }

    // A short read fails but keeps the file cached.
    EXPECT_EQ(ReadAndWait(manager, command, "fake:/short", buffer, 16, 0), AsyncReadCommand::kFailed);
    // The ten bytes that exist can still be read, and the open count of 1 shows that the short
    // read before did not drop the file.
    EXPECT_EQ(ReadAndWait(manager, command, "fake:/short", buffer, 10, 0), AsyncReadCommand::kCompleted);
    EXPECT_EQ(fake.Opens("fake:/short"), 1);

    // A read without a buffer and an unknown kind fail.
    LogCapture log;
    // The file is valid and cached here, so the missing buffer is the only reason to fail.
    EXPECT_EQ(ReadAndWait(manager, command, "fake:/short", nullptr, 4, 0), AsyncReadCommand::kFailed);
    EXPECT_TRUE(log.Contains("no buffer"));
    AsyncReadCommand odd;
    odd.kind = 7;
    manager.Request(odd);
    manager.WaitForRequest(odd);
    EXPECT_EQ(odd.GetStatus(), AsyncReadCommand::kFailed);
}

TEST(AsyncReadManager, WaitingReturnsAtOnceWhenNothingIsInProgress)
{
    // The handler outlives the manager, which still holds its file open until it ends.
    FakeFileSystemHandler fake;
    fake.AddFile("fake:/f", Pattern(4));
    AsyncReadManager manager;
    AsyncReadCommand never;
    // The command was never requested, so nothing would ever finish it; a wait that did not check
    // the status first would hang the test.
    manager.WaitForRequest(never);
    EXPECT_EQ(never.GetStatus(), AsyncReadCommand::kNotRequested);

    uint8_t buffer[4];
    AsyncReadCommand done;
    ASSERT_EQ(ReadAndWait(manager, done, "fake:/f", buffer, 4, 0), AsyncReadCommand::kCompleted);
    manager.WaitForRequest(done);
    // A finished request may be requested again.
    EXPECT_EQ(ReadAndWait(manager, done, "fake:/f", buffer, 4, 0), AsyncReadCommand::kCompleted);
}

TEST(AsyncReadManager, ManyRequestersShareTheReader)
{
    FakeFileSystemHandler fake;
    // Eight files against five cache places keep files being closed and reopened while the threads
    // run. They all hold the same bytes, so the expected data depends on the offset alone.
    for (int f = 0; f < 8; ++f)
        fake.AddFile("fake:/" + std::to_string(f), Pattern(4096));
    // With blocks of 100 bytes, each read of 512 takes six pieces, the last of 12 bytes.
    AsyncReadManager manager(100);
    const std::vector<uint8_t> expected = Pattern(4096);

    // What one thread works with. Each thread has its own, so the failure count needs no lock.
    struct Requester
    {
        AsyncReadManager* manager;
        const std::vector<uint8_t>* expected;
        int index;
        int failures = 0;
    };
    // The lambda captures nothing, so it can serve as a plain thread function; everything it needs
    // comes through the argument.
    auto run = [](void* argument) -> void*
    {
        Requester& requester = *static_cast<Requester*>(argument);
        std::vector<uint8_t> buffer(512);
        for (int i = 0; i < 200; ++i)
        {
            AsyncReadCommand command;
            // The index shifts the start, so the threads are at different files in the same round.
            const std::string path = "fake:/" + std::to_string((requester.index + i) % 8);
            // The offset stays below 3500, so a read ends at 4011 at the latest, inside the 4096
            // bytes.
            const uint32_t offset = uint32_t((i * 37) % 3500);
            if (ReadAndWait(*requester.manager, command, path.c_str(), buffer.data(), 512, offset) !=
                    AsyncReadCommand::kCompleted ||
                !std::equal(buffer.begin(), buffer.end(), requester.expected->begin() + offset))
                ++requester.failures;
        }
        return nullptr;
    };
    Requester requesters[4] = {{&manager, &expected, 0},
                               {&manager, &expected, 1},
                               {&manager, &expected, 2},
                               {&manager, &expected, 3}};
    Thread threads[4];
    for (int t = 0; t < 4; ++t)
        ASSERT_TRUE(threads[t].Run(run, &requesters[t]));
    // All threads must have ended before the failure counts are read and before the manager and
    // the buffers they use go out of scope.
    for (Thread& thread : threads)
        thread.WaitForExit();
    for (const Requester& requester : requesters)
        EXPECT_EQ(requester.failures, 0);
    EXPECT_LE(fake.OpenNow(), AsyncReadManager::kCachedFileCount);
}

TEST(AsyncReadManager, GlobalEntryPointsWithoutAManagerFailCleanly)
{
    // The test relies on no global manager having been left behind by earlier code.
    ASSERT_EQ(GetAsyncReadManager(), nullptr);
    AsyncReadCommand command;
    uint8_t buffer[4];
    command.path = "/nowhere";
    command.buffer = buffer;
    command.size = 4;
    LogCapture log;
    // With no manager to take it, the request is marked failed right here, so the wait below has
    // nothing to wait for.
    AsyncReadRequest(command);
    EXPECT_EQ(command.GetStatus(), AsyncReadCommand::kFailed);
    AsyncReadWaitForRequest(command);
    AsyncReadCloseCachedFile("/nowhere");
    EXPECT_TRUE(log.Contains("no reader exists"));

    CreateAsyncReadManager();
    ASSERT_NE(GetAsyncReadManager(), nullptr);
    // The same command is sent again, this time to a real reader; the result is the same but now
    // comes from the failed open.
    AsyncReadRequest(command);
    AsyncReadWaitForRequest(command);
    EXPECT_EQ(command.GetStatus(), AsyncReadCommand::kFailed); // the file does not exist
    // Takes the global pointer back to null, the state this test started from.
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
}
} // namespace
