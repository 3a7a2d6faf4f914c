#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/DownloadHandler.h"

namespace
{
// Counts destructions.
class CountingHandler : public DownloadHandlerBuffer
{
public:
    explicit CountingHandler(std::atomic<int>& destroyed) : m_Destroyed(destroyed) {}
    ~CountingHandler() override { m_Destroyed.fetch_add(1); }

private:
    std::atomic<int>& m_Destroyed;
};
} // namespace

TEST(DownloadHandler, ANewBufferHandlerStartsEmptyWithOneReference)
{
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    EXPECT_EQ(handler->GetRefCount(), 1);
    EXPECT_EQ(handler->GetScriptObjectHandle(), 0);
    EXPECT_FALSE(handler->IsDone());
    EXPECT_EQ(handler->GetReceivedByteCount(), 0u);
    EXPECT_TRUE(handler->GetData().empty());
    EXPECT_EQ(handler->GetData().capacity(), 0u);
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
    for (int i = 0; i < kThreads; ++i)
        handler->Retain();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [handler]
            {
                for (int round = 0; round < kRounds; ++round)
                {
                    handler->Retain();
                    handler->Release();
                }
                handler->Release();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed.load(), 1);
    handler->Release();
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(DownloadHandler, AReleasedBufferHandlerGivesItsMemoryBackToTheWebRequestLabel)
{
    const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemWebRequest);
    DownloadHandlerBuffer* handler = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemWebRequest).allocations, before.allocations + 1);
    EXPECT_EQ(handler->GetData().get_memory_label(), kMemWebRequest);

    // Retained once and released once it stays; the creator's release destroys it at once.
    handler->Retain();
    handler->Release();
    EXPECT_EQ(handler->GetRefCount(), 1);
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemWebRequest).allocations, before.allocations + 1);
    handler->Release();
    const MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemWebRequest);
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);
}
