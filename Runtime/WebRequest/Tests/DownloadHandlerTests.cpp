/*
 * Exercises the download and upload handlers directly, with no request and no network. The
 * download tests feed bytes through Receive and look at the reference count, the memory label's
 * statistics, the reserved capacity and the progress. The upload tests read a raw payload in
 * pieces, rewind it, and compare it with a handler that has no payload. Handlers are reference
 * counted: each test starts with the one reference SK_NEW gives and ends by releasing it.
 */
#include <gtest/gtest.h>
#include "Runtime/WebRequest/Tests/BufferContents.h"
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"

namespace
{
// Counts destructions.
class CountingHandler : public DownloadHandlerBuffer
{
public:
    // Keeps a reference to the test's counter, which has to outlive the handler because the
    // destructor writes to it.
    explicit CountingHandler(std::atomic<int>& destroyed) : m_Destroyed(destroyed) {}
    ~CountingHandler() override { m_Destroyed.fetch_add(1); }

private:
    std::atomic<int>& m_Destroyed;
};

// Hands the bytes over as one block and expects the handler to report the whole block as taken; a
// smaller answer fails the test.
void Receive(DownloadHandler& handler, const std::string& bytes)
{
    EXPECT_EQ(handler.ReceiveData(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size())),
              bytes.size());
}
} // namespace

TEST(DownloadHandler, ANewBufferHandlerStartsEmptyWithOneReference)
{
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    EXPECT_EQ(handler->GetRefCount(), 1);
    EXPECT_EQ(handler->GetScriptObjectHandle(), 0);
    EXPECT_FALSE(handler->IsDone());
    EXPECT_EQ(handler->GetReceivedByteCount(), 0u);
    EXPECT_EQ(handler->GetDataSize(), 0u);
    EXPECT_EQ(handler->GetCapacity(), 0u);
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    EXPECT_EQ(BufferContents(*handler), "");
    handler->Release();
}

TEST(DownloadHandler, TheLastReleaseDestroysItOnce)
{
    std::atomic<int> destroyed{0};
    DownloadHandler* handler = SK_NEW(CountingHandler, kMemWebRequest)(destroyed);
    handler->Retain();
    handler->Release();
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(handler->GetRefCount(), 1);
    handler->Release();
    EXPECT_EQ(destroyed.load(), 1);

    // Holders on several threads: exactly one release destroys it.
    handler = SK_NEW(CountingHandler, kMemWebRequest)(destroyed);
    constexpr int kThreads = 4, kRounds = 10000;
    // One reference per thread is taken before the threads start, so the handler cannot go away
    // while a thread has yet to run.
    for (int i = 0; i < kThreads; ++i)
        handler->Retain();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [handler]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    // The pair leaves the count where it was. It is repeated to make increments
                    // and decrements of different threads overlap; a lost update would destroy the
                    // handler too early or not at all.
                    handler->Retain();
                    handler->Release();
                }
                handler->Release();
            });
    for (std::thread& thread : threads)
        thread.join();
    // 1 + 4 references less the 4 the threads gave up leaves the test's own, so the counter still
    // shows just the first handler's end.
    EXPECT_EQ(destroyed.load(), 1);
    handler->Release();
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(DownloadHandler, AReleasedBufferHandlerGivesItsMemoryBackToTheWebRequestLabel)
{
    const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemWebRequest);
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    Receive(*handler, "some bytes");
    // Two allocations: the handler object itself and the array that took the bytes.
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemWebRequest).allocations, before.allocations + 2);
    handler->Release();
    const MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemWebRequest);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(DownloadHandler, AKnownContentLengthMakesProgressTheShareReceived)
{
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    handler->OnContentLength(1000);
    EXPECT_EQ(handler->GetCapacity(), 1000u);
    Receive(*handler, std::string(500, 'a'));
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.5f);
    handler->OnContentLength(1000); // given again before every block: nothing changes
    Receive(*handler, std::string(500, 'b'));
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetCapacity(), 1000u);
    handler->OnComplete();
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(BufferContents(*handler), std::string(500, 'a') + std::string(500, 'b'));
    EXPECT_EQ(handler->GetReceivedByteCount(), 1000u);
    handler->Release();
}

TEST(DownloadHandler, WithoutAContentLengthProgressFollowsTheArraysDoubling)
{
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    // The array grows to 100, 200, 400, 400 and 800 bytes, so the shares are 100/100, 200/200,
    // 300/400, 400/400 and 500/800. Progress can therefore fall as more data arrives.
    const float expected[] = {1.0f, 1.0f, 0.75f, 1.0f, 0.625f};
    for (float progress : expected)
    {
        Receive(*handler, std::string(100, 'x'));
        EXPECT_FLOAT_EQ(handler->GetProgress(), progress) << handler->GetDataSize();
    }
    EXPECT_EQ(handler->GetCapacity(), 800u);
    handler->Release();
}

// A server's Content-Length is its word only: a huge one reserves a bounded block, and progress
// still measures against the length claimed.
TEST(DownloadHandler, AHugeContentLengthReservesABoundedBlock)
{
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    handler->OnContentLength(0xFFFFFFF0u);
    EXPECT_EQ(handler->GetCapacity(), kMaxContentLengthReservation);
    // 3 of 4294967280 bytes is far below 0.001, so the claimed length is the divisor even where
    // the reserved block is smaller.
    Receive(*handler, "abc");
    EXPECT_LT(handler->GetProgress(), 0.001f);
    handler->Release();
}

TEST(UploadHandler, ARawPayloadIsReadInPiecesAndRewound)
{
    const std::string payload(25, 'p');
    UploadHandlerRaw* handler =
        SK_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>(payload.data()), 25);
    uint8_t buffer[16];
    // 25 bytes asked for ten at a time: two full reads, the remaining 5, then 0 for a payload that
    // is used up.
    const int32_t reads[] = {10, 10, 5, 0};
    for (int32_t expected : reads)
        EXPECT_EQ(handler->Read(buffer, 1, 10), expected);
    EXPECT_EQ(handler->GetRemaining(), 0u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    handler->Rewind();
    EXPECT_EQ(handler->GetRemaining(), 25u);
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    // Two items of four bytes: the answer counts bytes, not items, and so does the position behind
    // the progress.
    EXPECT_EQ(handler->Read(buffer, 4, 2), 8);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 8.0f / 25.0f);
    handler->Release();
}

TEST(UploadHandler, AHandlerWithoutPayloadHasNothingToReadAndIsComplete)
{
    // A null pointer and a valid pointer with length 0 both count as no payload.
    for (const uint8_t* bytes : {static_cast<const uint8_t*>(nullptr), reinterpret_cast<const uint8_t*>("x")})
    {
        UploadHandlerRaw* handler = SK_NEW(UploadHandlerRaw, kMemWebRequest)(bytes, 0);
        uint8_t buffer[4];
        EXPECT_EQ(handler->GetRemaining(), 0u);
        EXPECT_EQ(handler->GetProgress(), 1.0f);
        // -1 here, where a payload read to its end answers 0: a reader can tell a missing payload
        // from a finished one.
        EXPECT_EQ(handler->Read(buffer, 1, 4), -1);
        EXPECT_EQ(handler->GetData(), nullptr);
        handler->Release();
    }
}
