// The asynchronous texture upload: side-file reads into the ring buffer, time-sliced uploads, the
// ring's growth and release, failed and refused reads, conversion jobs, and the versions of pooled
// requests.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/DestroyObject.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/UploadRecordingDevice.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using UploadDevice = UploadRecordingDevice;

// Byte i is i * 131 + seed cut to 8 bits; with seed 7 the bytes start 7, 138, 13. As 131 is odd,
// the sequence passes through all 256 values before it repeats.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 131u + seed);
    return bytes;
}

// ASSERT_NE needs a function returning void and leaves only this helper, not the test that called
// it. Binary mode keeps the bytes unchanged on platforms that translate line ends.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Gives the tests a running engine, a side file of known bytes and a manager they step by hand
// with a recording device. The usual course is Queue, then StepUntil, then a comparison of the
// recorded bytes with FileBytes. The members are public because a hook in one test reaches Manager
// and Queue through a pointer to this class.
class AsyncUploadTest : public TempFolderTest
{
public:
    void SetUp() override
    {
        // Level is virtual, so a derived fixture can start the engine at another level and keep
        // the rest of this setup.
        ASSERT_TRUE(StartTestEngine(Level()));
        ResetGraphicsCaps();
        // The caps are process-wide. Fixed values make the tests independent of what was set
        // before, and TearDown resets them for the next test.
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        m_File = m_Temp / "sharedassets0.assets.resS";
        m_Bytes = Pattern(3 * 1024 * 1024, 7);
        WriteFile(m_File, m_Bytes);
    }
    void TearDown() override
    {
        // The manager goes while the engine that serves its reads and jobs is still running. For a
        // test that never called Manager the pointer is null and the delete does nothing.
        delete m_Manager;
        m_Manager = nullptr;
        StopTestEngine();
        ResetGraphicsCaps();
    }
    virtual EngineLevel Level() const { return kEngineLevelServices; }

    AsyncUploadManager& Manager()
    {
        // Created on first use, so after SetUp has started the engine.
        if (m_Manager == nullptr)
            m_Manager = new AsyncUploadManager();
        return *m_Manager;
    }
    // A 2D RGBA32 request of width x height without mips, reading from offset.
    // imageSize 0: the size the pixels take.
    AsyncUploadTicket Queue(int32_t textureID, int32_t width, int32_t height, uint64_t offset,
                            const std::string& path = std::string(), int32_t imageSize = 0)
    {
        // The record belongs to the manager's pool. After queueing, the caller goes by the
        // returned ticket, because a finished record can be handed out again.
        AsyncUploadRequest& request = *Manager().GetFreeRequest();
        request.textureID = textureID;
        // Four bytes per pixel: 16 x 16 takes 1024 bytes. A given size is used as it is, even a
        // negative one, which the tests of refused reads depend on.
        request.imageSize = imageSize != 0 ? imageSize : width * height * 4;
        request.width = request.dataWidth = width;
        request.height = request.dataHeight = height;
        request.sourceFormat = kTexFormatRGBA32;
        request.path = path.empty() ? m_File.c_str() : path.c_str();
        request.name = "texture";
        request.fileOffset = offset;
        request.SetFields(1, 1, 2, 0, 1, 0, 0, false);
        return Manager().QueueUploadRequest(request);
    }
    // Steps until the condition holds (reads take a moment on their thread).
    bool StepUntil(const std::function<bool()>& condition, int32_t timeSlice = 1000, int32_t bufferMB = 4)
    {
        // At least one step runs before the condition is tested. With a pause of 1 ms per round, a
        // condition that never holds fails the test after some five seconds or more instead of
        // hanging it.
        for (int i = 0; i < 5000; ++i)
        {
            Manager().AsyncResourceUpload(m_Device, timeSlice, bufferMB, 0);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<uint8_t> FileBytes(uint64_t offset, size_t size) const
    {
        // The range is half open and must lie within the 3 MB of the file; nothing here checks it.
        return std::vector<uint8_t>(m_Bytes.begin() + ptrdiff_t(offset),
                                    m_Bytes.begin() + ptrdiff_t(offset + size));
    }

    UploadDevice m_Device;
    AsyncUploadManager* m_Manager = nullptr;
    std::string m_File;
    std::vector<uint8_t> m_Bytes;
};
} // namespace

TEST(AsyncUploadRingBuffer, BlocksWrapToTheStartOnlyWhenTheyFitBelowTheReadOffset)
{
    AsyncUploadRingBuffer ring(60);
    ASSERT_EQ(ring.GetCapacity(), 64u) << "the next power of two";
    // The first block takes bytes 0 to 39 and the second 40 to 63, so the write offset stands at
    // 64 with no tail left.
    uint8_t* a = ring.Allocate(40);
    uint8_t* b = ring.Allocate(24);
    ASSERT_EQ(a, ring.GetStorage());
    ASSERT_EQ(b, ring.GetStorage() + 40) << "ends exactly at the storage end";
    // Moves the read offset to 40, which frees the 40 bytes below it; a block of 41 is one too
    // many.
    ring.Release(40);
    EXPECT_EQ(ring.Allocate(41), nullptr) << "fits neither at the tail nor below the read offset: waits";
    uint8_t* c = ring.Allocate(30);
    EXPECT_EQ(c, ring.GetStorage()) << "to the start, below the read offset";
    EXPECT_TRUE(ring.IsWrapped());
    // The block of 30 leaves 10 bytes below the read offset, but just 9 can be used: if the write
    // offset reached the read offset, a full ring would look like an empty one.
    EXPECT_EQ(ring.Allocate(20), nullptr) << "9 bytes left before the read offset";
    EXPECT_NE(ring.Allocate(9), nullptr);
    // Oldest first: the tail block, then the wrapped ones.
    ring.Release(24);
    // The read offset rests at the storage end and has not wrapped yet; the next release takes it
    // to the start.
    EXPECT_EQ(ring.GetReadOffset(), 64u);
    // The first wrapped block covers 0 to 29, so the read offset goes from the end to 30 and both
    // offsets are on the same lap again.
    ring.Release(30);
    EXPECT_FALSE(ring.IsWrapped());
    EXPECT_EQ(ring.GetReadOffset(), 30u);
    ring.Release(9);
    EXPECT_EQ(ring.GetReadOffset(), ring.GetWriteOffset()) << "empty again";
    // An empty ring does not go back to offset 0: both offsets stay at 39, and the 25 bytes up to
    // the end are given out as one block.
    EXPECT_NE(ring.Allocate(64 - 39), nullptr) << "the tail after the last block";
}

TEST_F(AsyncUploadTest, ASliceOfZeroIssuesAndCollectsButUploadsNothing)
{
    const AsyncUploadTicket ticket = Queue(31, 16, 16, 4096);
    // With a time slice of 0 the step may start reads and collect finished ones, but has no time
    // for an upload.
    Manager().AsyncResourceUpload(m_Device, 0, 4, 0);
    EXPECT_EQ(Manager().GetIssuedCount(), 1);
    EXPECT_EQ(Manager().GetSlotsInFlight(), 1);
    // A slot is free again as soon as its read is collected. The ticket finishes with the upload,
    // which needs a step with time to spend.
    ASSERT_TRUE(StepUntil([&] { return Manager().GetSlotsInFlight() == 0; }, 0)) << "collected";
    EXPECT_FALSE(AsyncUploadManager::IsTicketFinished(ticket));
    EXPECT_TRUE(m_Device.uploads.empty());
    Manager().AsyncResourceUpload(m_Device, 1000, 4, 0);
    EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(ticket));
    ASSERT_NE(m_Device.Find(31), nullptr);
    EXPECT_EQ(m_Device.Find(31)->bytes, FileBytes(4096, 16 * 16 * 4));
    EXPECT_EQ(m_Device.CountOf("SetTextureParams"), 1u);
    EXPECT_EQ(m_Device.Find("SetTextureName").at(0), "SetTextureName(31,texture)");
}

TEST_F(AsyncUploadTest, TwoRequestsLargerThanTheRingTogetherGoOneAfterTheOther)
{
    // 1 MB ring; two requests of 640 KB each.
    const AsyncUploadTicket first = Queue(41, 320, 512, 0);
    // 320 x 512 x 4 is 655360 bytes, so this request starts where the first one ends. Together
    // they need 1280 KB of a 1024 KB ring.
    const AsyncUploadTicket second = Queue(42, 320, 512, 655360);
    Manager().AsyncResourceUpload(m_Device, 1000, 1, 0);
    EXPECT_EQ(Manager().GetIssuedCount(), 1) << "the second waits for ring space";
    uint32_t largestRing = 0;
    auto finished = [&](const AsyncUploadTicket& ticket)
    {
        // The manager has no ring while it is idle, so the pointer is tested and the largest
        // capacity is gathered at every check instead of once at the end.
        if (const AsyncUploadRingBuffer* ring = Manager().GetRingBuffer())
            largestRing = std::max(largestRing, ring->GetCapacity());
        return AsyncUploadManager::IsTicketFinished(ticket);
    };
    ASSERT_TRUE(StepUntil([&] { return finished(first); }, 1000, 1));
    // StepUntil tests after each step, so this looks at the state right after the step that
    // finished the first request.
    EXPECT_EQ(m_Device.Find(42), nullptr);
    ASSERT_TRUE(StepUntil([&] { return finished(second); }, 1000, 1));
    EXPECT_EQ(m_Device.Find(42)->bytes, FileBytes(655360, 640 * 1024));
    EXPECT_EQ(largestRing, 1024u * 1024u) << "the ring never grew";
}

TEST_F(AsyncUploadTest, ARequestLargerThanTheRingWaitsForTheDrainThenGetsARingOfItsOwnSize)
{
    const AsyncUploadTicket small = Queue(51, 64, 64, 0);
    // 1.5 MB: more than the configured megabyte.
    const AsyncUploadTicket large = Queue(52, 512, 768, 8192);
    // The slice of 0 keeps the small request in the ring. The ring therefore cannot drain, and the
    // large request cannot be issued yet.
    Manager().AsyncResourceUpload(m_Device, 0, 1, 0);
    EXPECT_EQ(Manager().GetIssuedCount(), 1) << "the large one is deferred";
    EXPECT_EQ(Manager().GetRingBuffer()->GetCapacity(), 1024u * 1024u);
    uint32_t ringSize = 0, capacity = 0;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            // A capacity of 0 means not sampled yet. The values are taken in the first step that
            // has issued both requests, because the ring is gone again once the manager is idle.
            if (Manager().GetIssuedCount() == 2 && capacity == 0)
            {
                ringSize = Manager().GetRingBufferSize();
                capacity = Manager().GetRingBuffer()->GetCapacity();
            }
            return AsyncUploadManager::IsTicketFinished(large);
        },
        1000, 1));
    EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(small));
    // 512 x 768 x 4 is 1572864 bytes, and one pixel more makes 1572868. The storage is rounded up
    // from there to 2097152.
    EXPECT_EQ(ringSize, 512u * 768u * 4u + 4u) << "the request's bytes and one pixel";
    EXPECT_EQ(capacity, 2u * 1024u * 1024u) << "the next power of two";
    EXPECT_EQ(m_Device.Find(52)->bytes, FileBytes(8192, 512 * 768 * 4));
    // After the last request the step frees the ring and resets the counts.
    Manager().AsyncResourceUpload(m_Device, 1000, 1, 0);
    EXPECT_EQ(Manager().GetRingBuffer(), nullptr);
    EXPECT_EQ(Manager().GetIssuedCount(), 0);
    EXPECT_EQ(Manager().GetCompletedCount(), 0);
    // The peak outlives the ring and the reset of the counts.
    EXPECT_EQ(Manager().GetPeakRingBufferSize(), 512u * 768u * 4u + 4u);
    // A new request makes a new ring.
    const AsyncUploadTicket again = Queue(53, 8, 8, 0);
    // The size made for the large request is not kept: the new ring follows the megabyte passed to
    // this step.
    Manager().AsyncResourceUpload(m_Device, 1000, 1, 0);
    ASSERT_NE(Manager().GetRingBuffer(), nullptr);
    EXPECT_EQ(Manager().GetRingBuffer()->GetCapacity(), 1024u * 1024u) << "the configured size again";
    ASSERT_TRUE(StepUntil([&] { return AsyncUploadManager::IsTicketFinished(again); }, 1000, 1));
}

TEST_F(AsyncUploadTest, AReusedRequestGetsAVersionNoEarlierTicketHolds)
{
    const AsyncUploadTicket first = Queue(61, 4, 4, 0);
    // The first request must be finished before the others are queued, since only then can its
    // record be reused.
    ASSERT_TRUE(StepUntil([&] { return AsyncUploadManager::IsTicketFinished(first); }));
    std::vector<AsyncUploadTicket> later;
    // Each request takes 4 x 4 x 4 = 64 bytes, so the ranges lie one behind the other. No step
    // runs in this loop, which is why none of the tickets can be finished in the checks below.
    for (int i = 0; i < 40; ++i)
        later.push_back(Queue(62 + i, 4, 4, uint64_t(i) * 64));
    bool reused = false;
    for (const AsyncUploadTicket& ticket : later)
    {
        EXPECT_FALSE(AsyncUploadManager::IsTicketFinished(ticket));
        // A ticket is a record and a version. The same record with a new version keeps the old
        // ticket from being mistaken for the new request.
        if (ticket.request == first.request)
        {
            reused = true;
            EXPECT_NE(ticket.version, first.version);
        }
    }
    EXPECT_TRUE(reused) << "the pool hands the finished record out again";
    EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(first)) << "the old ticket stays finished";
    // Uploads follow the order of the requests, so when the last one is finished the others are as
    // well.
    ASSERT_TRUE(StepUntil([&] { return AsyncUploadManager::IsTicketFinished(later.back()); }));
    for (const AsyncUploadTicket& ticket : later)
        EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(ticket));
    EXPECT_EQ(m_Device.uploads.size(), 41u) << "more requests than read slots and pooled records";
}

TEST_F(AsyncUploadTest, ReadSizesFromTheFileAreBoundedByTheSideFileAndTheLimit)
{
    struct Case
    {
        const char* name;
        int32_t width, height;
        uint64_t offset;
        std::string path;
        int32_t imageSize; // 0: what the size describes
    };
    // The sizes are chosen around the 3 MB file: 1024 x 1024 x 4 is 4 MB, and 16384 x 8192 x 4 is
    // 512 MB, which still fits a signed 32-bit size. 64 x 63 x 4 is 16128 bytes where 64 x 64
    // pixels need 16384.
    const Case cases[] = {
        {"past the end of the file", 1024, 1024, 0, "", 0},
        {"an offset past the end", 4, 4, uint64_t(1) << 40, "", 0},
        {"above the fixed maximum", 16384, 8192, 0, "", 0},
        {"a file that does not exist", 4, 4, 0, m_Temp / "missing.resS", 0},
        {"fewer bytes than the pixels it describes", 64, 64, 0, "", 64 * 63 * 4},
        {"a negative size", 64, 64, 0, "", -4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ConsoleCapture console;
        const AsyncUploadTicket ticket = Queue(71, c.width, c.height, c.offset, c.path, c.imageSize);
        // A refused request must still finish its ticket, or a caller waiting for the texture
        // would never get on.
        Manager().SyncAsyncResourceUpload(m_Device, 71, ticket, 4);
        EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(ticket));
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_NE(console.Text().find("async texture load: failed to load texture from"), std::string::npos);
        // The ring has the 4 MB passed to the call, so a size from a request that is refused must
        // not be used to enlarge it.
        EXPECT_EQ(Manager().GetRingBuffer() != nullptr ? Manager().GetRingBuffer()->GetCapacity() : 0u,
                  4u * 1024u * 1024u)
            << "the ring did not grow for it";
        EXPECT_TRUE(m_Device.uploads.empty());
    }
}

TEST_F(AsyncUploadTest, AQueueArrivingAtTheIdleTestKeepsTheRingAndIsServed)
{
    // The step that uploads the only request finds nothing in flight; right before its idle test
    // a loading thread queues another.
    struct Late
    {
        AsyncUploadTest* test;
        AsyncUploadTicket first;
        AsyncUploadTicket ticket;
        const AsyncUploadRingBuffer* ring = nullptr;
        // The hook can run in many steps; this lets it queue a single request.
        bool done = false;
    } late{this, {}, {}, nullptr, false};
    late.first = Queue(81, 8, 8, 0);
    // The hook is a plain function with a user pointer, so the lambda captures nothing and gets
    // its state through userData.
    Manager().SetBeforeIdleTestHook(
        [](void* userData)
        {
            Late& late = *static_cast<Late*>(userData);
            // Waits for the step that has finished the first request, as only then would the
            // manager find itself idle.
            if (late.done || !AsyncUploadManager::IsTicketFinished(late.first))
                return;
            late.done = true;
            late.ring = late.test->Manager().GetRingBuffer();
            // A real second thread does the queueing, and the join makes sure the request is in
            // the queue before the idle test goes on. The outcome does not depend on timing.
            std::thread loader([&late] { late.ticket = late.test->Queue(82, 8, 8, 256); });
            loader.join();
        },
        &late);
    ASSERT_TRUE(StepUntil([&] { return late.done; }));
    EXPECT_EQ(Manager().GetRingBuffer(), late.ring) << "not idle: the ring is kept";
    // The first request and the late one: had the step taken itself for idle, the count would have
    // been reset.
    EXPECT_EQ(Manager().GetIssuedCount(), 2) << "issued by the same step";
    ASSERT_TRUE(StepUntil([&] { return AsyncUploadManager::IsTicketFinished(late.ticket); }));
    EXPECT_EQ(m_Device.Find(82)->bytes, FileBytes(256, 256));
    // The hook holds the address of a local variable, while the manager lives until TearDown, so
    // it is removed before the test returns.
    Manager().SetBeforeIdleTestHook(nullptr, nullptr);
}

namespace
{
// Holds the conversion job of one texture until the test lets it go.
struct ConversionGate
{
    int32_t textureID = 0;
    // Both flags are shared between the test's thread and a job worker, hence atomic: the worker
    // reports through entered and waits for open.
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
};

void HoldConversion(const AsyncUploadRequest& request, void* userData)
{
    ConversionGate& gate = *static_cast<ConversionGate*>(userData);
    // The hook is called for conversions of any texture; others pass straight through.
    if (request.textureID != gate.textureID)
        return;
    gate.entered.store(true);
    while (!gate.open.load())
        std::this_thread::yield();
}
} // namespace

TEST_F(AsyncUploadTest, AnUnfinishedConversionBlocksOnlyLaterCollections)
{
    // The conversion has to wait on another thread. The gate is opened further down by this
    // thread, which could not get there if it ran the job itself.
    if (GetJobWorkerCount() == 0)
        GTEST_SKIP() << "no job workers";
    ConversionGate gate;
    gate.textureID = 92;
    AsyncUploadManager::SetConversionTestHook(&HoldConversion, &gate);
    const AsyncUploadTicket before = Queue(91, 8, 8, 0);
    // A converted request: 6 x 6 pixels padded and scaled to 8 x 8.
    AsyncUploadRequest& converted = *Manager().GetFreeRequest();
    converted.textureID = 92;
    converted.secondTextureID = 93;
    // The size in the file, 144 bytes, describes the 6 x 6 source. The 8 x 8 results of 256 bytes
    // each are described by the two image sets below.
    converted.imageSize = 6 * 6 * 4;
    converted.width = converted.height = 6;
    converted.dataWidth = converted.dataHeight = 8;
    converted.sourceFormat = kTexFormatRGBA32;
    converted.path = m_File.c_str();
    converted.fileOffset = 1024;
    converted.SetFields(1, 1, 2, 0, 1, 0, 0, false);
    // Or-ed in, so flags that are already set stay.
    converted.flags |= kAsyncUploadConvert | kAsyncUploadSecondTexture;
    for (AsyncUploadImages* set : {&converted.decodedImage, &converted.sourceFormatImage})
    {
        set->imageSize = 8 * 8 * 4;
        set->width = set->height = 8;
        set->imageCount = 1;
        set->format = kTexFormatRGBA32;
    }
    const AsyncUploadTicket convertedTicket = Manager().QueueUploadRequest(converted);
    const AsyncUploadTicket after = Queue(94, 8, 8, 2048);

    // Reads complete; the conversion holds; the request before it is uploaded, the one after waits.
    ASSERT_TRUE(
        StepUntil([&] { return gate.entered.load() && AsyncUploadManager::IsTicketFinished(before); }));
    // That something does not happen can only be shown by giving it time: twenty more steps must
    // not bring either ticket to its end.
    for (int i = 0; i < 20; ++i)
    {
        Manager().AsyncResourceUpload(m_Device, 1000, 4, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(AsyncUploadManager::IsTicketFinished(convertedTicket));
    EXPECT_FALSE(AsyncUploadManager::IsTicketFinished(after));
    EXPECT_EQ(Manager().GetSlotsInFlight(), 2) << "the converted read and the one after it";
    // Lets the worker go on. From here the converted request can be collected, and the one behind
    // it follows.
    gate.open.store(true);
    ASSERT_TRUE(StepUntil([&] { return AsyncUploadManager::IsTicketFinished(after); }));
    // Cleared before gate goes out of scope, because the hook is static and holds its address.
    AsyncUploadManager::SetConversionTestHook(nullptr, nullptr);
    // In read order; the main texture got the scaled pixels, the second the padded ones.
    ASSERT_EQ(m_Device.uploads.size(), 4u);
    EXPECT_EQ(m_Device.uploads[0].textureID, 91);
    EXPECT_EQ(m_Device.uploads[1].textureID, 92);
    EXPECT_EQ(m_Device.uploads[2].textureID, 93);
    EXPECT_EQ(m_Device.uploads[3].textureID, 94);
    // The third upload belongs to the second texture, which received the padded pixels.
    const std::vector<uint8_t>& padded = m_Device.uploads[2].bytes;
    ASSERT_EQ(padded.size(), size_t(8 * 8 * 4));
    const std::vector<uint8_t> source = FileBytes(1024, 6 * 6 * 4);
    // Pixels outside the 6 x 6 source repeat its last column or row. For x = 7, y = 2 the padded
    // pixel 23 must equal source pixel 2 * 6 + 5 = 17.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(padded[size_t((y * 8 + x) * 4 + c)],
                          source[size_t((std::min(y, 5) * 6 + std::min(x, 5)) * 4 + c)])
                    << x << "," << y;
    EXPECT_EQ(m_Device.uploads[1].width, 8);
}

namespace
{
// Without the services level there is no asynchronous reader: every read fails at once.
class AsyncUploadWithoutReaderTest : public AsyncUploadTest
{
protected:
    EngineLevel Level() const override { return kEngineLevelObjectModel; }
};
} // namespace

TEST_F(AsyncUploadWithoutReaderTest, AFailedReadEndsTheSyncWithoutAnUpload)
{
    ConsoleCapture console;
    const AsyncUploadTicket ticket = Queue(101, 8, 8, 0);
    // No step has run before, so this one call has to issue the request, see the read fail and
    // finish the ticket by itself.
    Manager().SyncAsyncResourceUpload(m_Device, 101, ticket, 4);
    EXPECT_TRUE(AsyncUploadManager::IsTicketFinished(ticket));
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_NE(console.Text().find("async texture load: failed to load texture from " + m_File),
              std::string::npos);
}

namespace
{
// The process-wide manager behind the global device, as the player loop drives it.
class StreamedTextureTest : public AsyncUploadTest
{
protected:
    void SetUp() override
    {
        AsyncUploadTest::SetUp();
        // Puts the recording device in the global service for as long as the object lives. It is
        // on the heap because its life starts in SetUp, after the engine, and ends in TearDown.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, &m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The engine stops while the recording device is still installed, so whatever is released
        // during the stop reaches a live device. The base TearDown calls the stop once more.
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        AsyncUploadTest::TearDown();
    }
    Texture2D* MakeStreamed(int32_t width, int32_t height)
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        // EXPECT instead of ASSERT, because gtest's fatal checks cannot be used in a function that
        // returns a value. The flag asks for a texture without a copy of its pixels in memory.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, kTextureCreateNoCPUStore));
        texture->SetName("streamed");
        return texture;
    }
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};
} // namespace

TEST_F(StreamedTextureTest, AStreamedTextureIsFilledByThePerFrameStepAndReportedUntilThen)
{
    ASSERT_NE(GetAsyncUploadManager(), nullptr);
    ASSERT_EQ(GetEngineServices().asyncUploadManager, GetAsyncUploadManager());
    Texture2D* texture = MakeStreamed(32, 16);
    StreamedResource source;
    source.m_Source = m_File.c_str();
    source.m_Offset = 12288;
    // 32 x 16 x 4 = 2048 bytes, exactly what the texture's pixels take.
    source.m_Size = 32 * 16 * 4;
    ASSERT_TRUE(texture->QueueStreamedUpload(source));
    // The interface passes the ticket as an integer and a version, so its users need not know the
    // request type.
    uintptr_t request = 0;
    int32_t version = 0;
    IAsyncUploadManager& loading = *GetEngineServices().asyncUploadManager;
    ASSERT_TRUE(loading.FindPendingUpload(*texture, request, version));
    for (int i = 0; i < 5000 && !loading.IsUploadFinished(request, version); ++i)
    {
        // The step without arguments works on the global manager and device, as opposed to the
        // fixture's own manager in the tests above.
        UpdateAsyncResourceUpload();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loading.IsUploadFinished(request, version));
    // Once finished, the upload is no longer pending for the texture, so nobody waits for it
    // again.
    EXPECT_FALSE(loading.FindPendingUpload(*texture, request, version));
    const UploadDevice::Upload* upload = m_Device.Find(texture->GetTextureID());
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->bytes, FileBytes(12288, 32 * 16 * 4));
    EXPECT_EQ(m_Device.Find("AsyncResourceUpload").at(0), "AsyncResourceUpload(2,4)")
        << "the quality defaults";
    DestroyObjectImmediate(texture);
}

TEST_F(StreamedTextureTest, DestroyingATextureFinishesItsUploadBeforeTheDeviceTextureGoes)
{
    Texture2D* texture = MakeStreamed(8, 8);
    // Read now, because the texture is gone when the recorded calls are compared.
    const int32_t textureID = texture->GetTextureID();
    StreamedResource source;
    source.m_Source = m_File.c_str();
    source.m_Size = 256;
    ASSERT_TRUE(texture->QueueStreamedUpload(source));
    // No step has run since the request was queued, so the destruction itself has to bring the
    // upload to its end.
    DestroyObjectImmediate(texture);
    // The upload ran, then the texture was deleted.
    const std::vector<std::string> sync = m_Device.Find("SyncAsyncResourceUpload");
    ASSERT_EQ(sync.size(), 1u);
    ASSERT_NE(m_Device.Find(textureID), nullptr);
    const std::vector<std::string> deletes = m_Device.Find("DeleteTexture");
    ASSERT_FALSE(deletes.empty());
    EXPECT_EQ(deletes[0], "DeleteTexture(" + std::to_string(textureID) + ")");
}

namespace
{
// The stored form of a texture whose pixels are streamed: its own "image data" is empty and its
// stream data names a byte range of the file.
dynamic_array<uint8_t> WithStreamData(Texture2D& texture, uint32_t offset, uint32_t size,
                                      const std::string& path)
{
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(texture);
    // The stored form ends with the image data's length and bytes, then the stream data: offset,
    // size and an empty path.
    const uint32_t pixelBytes =
        uint32_t(texture.GetTextureData()->GetImageSize() * texture.GetTextureData()->GetImageCount());
    // Cuts off the stream data of 12 bytes (offset, size and the length of an empty path), the
    // pixels and their 4-byte count. For a 16 x 8 texture that is 12 + 512 + 4 = 528 bytes. This
    // holds only while the stream data is the last thing a texture stores.
    bytes.resize_uninitialized(bytes.size() - 12 - pixelBytes - 4);
    auto word = [&](uint32_t value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    // An image data length of 0, so no pixel bytes follow and the stream data comes next.
    word(0);
    word(offset);
    word(size);
    word(uint32_t(path.size()));
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(path.data()),
                 reinterpret_cast<const uint8_t*>(path.data()) + path.size());
    // The path is padded with zeros to a multiple of four bytes, the alignment of the stored form.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}
} // namespace

TEST_F(StreamedTextureTest, ALoadedTextureWithStreamDataQueuesItsUploadAndAShortRangeIsRefused)
{
    Texture2D* source = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    ASSERT_TRUE(source->InitTexture(16, 8, kTexFormatRGBA32, 0));
    source->SetName("streamed");
    // Stored with the texture: the loaded one is not readable either and therefore keeps no pixels
    // in memory.
    source->SetIsReadable(false);
    for (const bool shortRange : {false, true})
    {
        SCOPED_TRACE(shortRange ? "short" : "whole");
        const uint32_t bytes = 16 * 8 * 4;
        // Starts with another size, so the 16 x 8 of the source can only come from the stored
        // form.
        Texture2D* loaded = MakeStreamed(4, 4);
        // The short range lacks one pixel: 508 bytes for an image of 512.
        ASSERT_TRUE(ObjectsTest::ReadObject(
            *loaded, WithStreamData(*source, 4096, shortRange ? bytes - 4 : bytes, m_File), false));
        EXPECT_EQ(loaded->GetStreamData().offset, 4096u);
        EXPECT_EQ(loaded->GetTextureData(), nullptr) << "no pixels of its own";
        LogCapture log;
        // Reading only fills in the fields; this step decides whether the upload is queued or
        // refused.
        loaded->AwakeFromLoad(0);
        AsyncUploadRequest* request = nullptr;
        int32_t version = 0;
        if (shortRange)
        {
            EXPECT_TRUE(log.Contains("refused its streamed data"));
            EXPECT_FALSE(loaded->GetUploadTicket(request, version));
            EXPECT_EQ(m_Device.Find(loaded->GetTextureID()), nullptr);
        }
        else
        {
            // gtest evaluates the streamed text only when the check fails, and then there is a
            // first message to show.
            EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
            ASSERT_TRUE(loaded->GetUploadTicket(request, version));
            // Completes the upload at once, without waiting for the per-frame step.
            loaded->FinishStreamedUpload();
            const UploadDevice::Upload* upload = m_Device.Find(loaded->GetTextureID());
            ASSERT_NE(upload, nullptr);
            EXPECT_EQ(upload->bytes, FileBytes(4096, bytes));
        }
        DestroyObjectImmediate(loaded);
    }
    DestroyObjectImmediate(source);
}

TEST_F(StreamedTextureTest, AReadableLoadedTextureReadsItsStreamedPixelsIntoItsCopy)
{
    Texture2D* source = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    source->Reset();
    ASSERT_TRUE(source->InitTexture(16, 8, kTexFormatRGBA32, 0));
    source->SetName("streamed");
    source->SetIsReadable(true);
    const uint32_t bytes = 16 * 8 * 4;
    // Must match the size of the file that SetUp writes, since two of the cases are placed
    // relative to its end.
    const uint32_t fileSize = uint32_t(3 * 1024 * 1024);
    struct Case
    {
        const char* what;
        uint32_t offset, size;
        bool read;
    };
    // The third range starts 508 bytes before the end of the file and needs 512, so it runs 4
    // bytes past it; the fourth starts beyond the end altogether.
    const Case cases[] = {
        {"the whole range", 8192, bytes, true},
        {"a stored count short of the copy", 8192, bytes - 4, false},
        {"a range past the file's end", fileSize - bytes + 4, bytes, false},
        {"an offset past the file's end", fileSize + 16, bytes, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D* loaded = MakeStreamed(4, 4);
        ASSERT_TRUE(
            ObjectsTest::ReadObject(*loaded, WithStreamData(*source, c.offset, c.size, m_File), false));
        ASSERT_NE(loaded->GetTextureData(), nullptr) << "a readable texture has a copy";
        // Removes what was recorded so far, so the upload found below comes from this
        // AwakeFromLoad.
        m_Device.uploads.clear();
        LogCapture log;
        loaded->AwakeFromLoad(0);
        AsyncUploadRequest* request = nullptr;
        int32_t version = 0;
        EXPECT_FALSE(loaded->GetUploadTicket(request, version)) << "the copy is uploaded at once";
        const std::vector<uint8_t> held(loaded->GetTextureData()->GetData().begin(),
                                        loaded->GetTextureData()->GetData().begin() + bytes);
        const UploadDevice::Upload* upload = m_Device.Find(loaded->GetTextureID());
        ASSERT_NE(upload, nullptr);
        // Holds for the failed reads as well: the device always gets what the copy contains.
        EXPECT_EQ(upload->bytes, held);
        if (c.read)
        {
            EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
            EXPECT_EQ(held, FileBytes(c.offset, bytes));
            ColorRGBAf pixel;
            ASSERT_TRUE(loaded->GetPixels(1, 0, 1, 1, 0, 0, &pixel)) << "scripts read the pixels";
            // Pixel (1, 0) is the second of the first row, so its four bytes start 4 bytes into
            // the range. A byte of 255 reads as 1.0.
            const std::vector<uint8_t> expected = FileBytes(c.offset + 4, 4);
            EXPECT_FLOAT_EQ(pixel.r, float(expected[0]) / 255.0f);
            EXPECT_FLOAT_EQ(pixel.a, float(expected[3]) / 255.0f);
        }
        else
        {
            EXPECT_TRUE(log.Contains("could not read its streamed data")) << c.what;
            // A refused or failed read must leave no partial data behind: all 512 bytes are still
            // zero.
            EXPECT_EQ(held, std::vector<uint8_t>(bytes, 0)) << "the copy stays as it was";
        }
        DestroyObjectImmediate(loaded);
    }
    DestroyObjectImmediate(source);
}
