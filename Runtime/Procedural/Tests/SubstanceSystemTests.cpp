/*
 * Checks the queues between the main thread and the worker: how requests merge, in what order
 * results apply, and what happens when another thread waits or posts. The fixture's system has no
 * worker, so Frame does one main-thread update and then the worker's share, which makes the steps
 * countable. Waking a material with the generate behaviour queues its link command. Two tests call
 * in from a thread of their own, and the last replaces the system with one that has a real worker.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Procedural/Tests/ProceduralTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace ProceduralTest;

namespace
{
class SubstanceSystemTest : public ProceduralFixture
{
};
} // namespace

TEST_F(SubstanceSystemTest, ThreeLinkRequestsInOneFrameMakeOnePackCommand)
{
    SubstanceArchive* package = MakePackage();
    for (int i = 0; i < 3; ++i)
        MakeMaterial(package, {MakeTexture(100)});
    Frame();
    EXPECT_EQ(SubstanceKitCallCount("substanceLinkerContextSetCallback"), 1u);
    EXPECT_EQ(SubstanceKitCallCount("substanceLinkerHandleLink"), 1u);
    Run();
    EXPECT_EQ(SubstanceKitCallCount("substanceLinkerContextSetCallback"), 1u);
}

TEST_F(SubstanceSystemTest, AMaterialDestroyedMidComputationHasItsOutputsFreed)
{
    ProceduralTexture* texture = MakeTexture(100);
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {texture});
    Frame(); // linked
    Frame(); // computed on the worker, results posted
    EXPECT_GE(ComputationsWithOutputs(), 1u);
    DestroyObjectImmediate(material);
    // The posted results now name a material that is gone. They must be dropped, so the counters
    // return to 0 and the texture keeps its placeholder.
    Run();
    EXPECT_EQ(m_System->GetPendingOutputs(), 0);
    EXPECT_EQ(m_System->GetFinishedResultSetCount(), 0u);
    EXPECT_EQ(texture->GetRecord().uploadState, kProceduralUploadPlaceholder);
}

TEST_F(SubstanceSystemTest, ResultSetsApplyFortyAFrameInAscendingMaterialOrder)
{
    std::vector<std::pair<int32_t, ProceduralTexture*>> sets;
    for (int i = 0; i < 100; ++i)
    {
        ProceduralTexture* texture = MakeTexture(100);
        // With this behaviour the materials ask for no generation themselves, so the results
        // applied are the hand-made ones.
        ProceduralMaterial* material = MakeMaterial(MakePackage(), {texture}, kProceduralLoadingDoNothing);
        material->RaisePendingGenerations();
        sets.emplace_back(material->GetInstanceID(), texture);
    }
    // Added in descending order; applied in ascending order.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it)
    {
        SubstanceOutput output;
        output.pixels = static_cast<uint8_t*>(AllocateSubstancePixels(64));
        output.width = output.height = 4;
        output.mipCount = 1;
        m_System->AddFinishedOutput(it->first, it->second->GetInstanceID(), output);
    }
    std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Totals after each update: 40, another 40, then the 20 left.
    for (size_t expected : {40u, 80u, 100u})
    {
        m_System->Update(true);
        size_t applied = 0;
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i].second->GetRecord().uploadState == kProceduralUploadGenerated)
            {
                // Holds only if no earlier set is still waiting: with sets 0 to 38 and 40 done, i
                // is 40 while applied is 39.
                EXPECT_EQ(i, applied) << "applied out of order";
                ++applied;
            }
        EXPECT_EQ(applied, expected);
    }
    EXPECT_EQ(m_System->GetPendingOutputs(), 0);
}

TEST_F(SubstanceSystemTest, ASecondComputeRequestRefreshesTheQueuedCopy)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100), MakeTexture(101)});
    Run();
    ASSERT_NE(material->GetState().linkedData, nullptr);
    const int32_t pending = m_System->GetPendingCount();
    material->SetInputVector("tint", 0.25f, 0, 0, 1);
    material->RequestRegeneration();
    material->SetInputVector("tint", 0.75f, 0, 0, 1);
    material->RequestRegeneration();
    EXPECT_EQ(m_System->GetPendingCount(), pending + 1);
    SubstanceMessage* queued =
        m_System->FindQueuedCommand(kSubstanceCommandCompute, material->GetInstanceID());
    ASSERT_NE(queued, nullptr);
    // Index 1 is tint, after $outputsize. The second request replaced the queued 0.25 and added
    // neither a command nor a pending generation.
    EXPECT_EQ(queued->state->inputs[1].value.scalar[0], 0.75f);
    EXPECT_EQ(material->GetPendingGenerations(), 1);
    Run();
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    // Only the output the tint alters is computed again: 0.75 red.
    ProceduralTexture* tinted = material->GetTextures()[1];
    // 0.75 x 255 is 191.25, stored as 191.
    EXPECT_EQ(m_Device->Last(tinted->GetTextureID())->bytes[0], 191);
}

TEST_F(SubstanceSystemTest, WaitForCompletionOffTheMainThreadOnlySleepsAndPolls)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
    ASSERT_TRUE(m_System->IsBusy());
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            m_System->WaitForCompletion();
            returned.store(true);
        });
    // Time for the waiter to get into its wait. A late start cannot fail the checks, since only
    // Run on this thread moves the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Nothing moved: the link command is still in the main thread's queue.
    EXPECT_FALSE(returned.load());
    EXPECT_NE(m_System->FindQueuedCommand(kSubstanceCommandLink, material->GetInstanceID()), nullptr);
    Run();
    // Joined after Run: joining earlier would hang, as the waiter returns only once this thread
    // has done the work.
    waiter.join();
    EXPECT_TRUE(returned.load());
}

TEST_F(SubstanceSystemTest, AWorkerPostingWhileTheMainThreadHoldsTheLockWaitsForItsRelease)
{
    ASSERT_TRUE(m_System->TryTakeMessageLock());
    const int32_t pending = m_System->GetPendingCount();
    std::thread worker([&] { m_System->PostError(0, 7, "text"); });
    // The count is compared only once the worker is known to be blocked on the lock, so the check
    // does not depend on timing.
    while (!m_System->IsWorkerWaitingForLockForTesting())
        std::this_thread::yield();
    EXPECT_EQ(m_System->GetPendingCount(), pending);
    m_System->ReleaseMessageLock();
    worker.join();
    EXPECT_EQ(m_System->GetPendingCount(), pending + 1);
    LogCapture log;
    Run();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "text Material(INVALID) Error Code (7)");
}

TEST_F(SubstanceSystemTest, ComputeRequestsWhileComputingIsDisabledAnswerNoResult)
{
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {MakeTexture(100)});
    Run();
    m_System->SetComputingEnabled(false);
    material->RequestRegeneration();
    Run();
    // The request still gets an answer, or the count would stay above 0.
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceSystemTest, TheWorkerThreadGeneratesABehaviourOneMaterial)
{
    Run();
    SubstanceSystem::Destroy();
    ASSERT_TRUE(SubstanceSystem::Create());
    // Refreshed at once, since the old pointer is dead and TearDown goes through m_System when it
    // calls Run.
    m_System = GetSubstanceSystem();
    ProceduralTexture* texture = MakeTexture(101);
    ProceduralMaterial* material = MakeMaterial(MakePackage(), {texture});
    material->SetInputVector("tint", 0, 1, 0, 1);
    m_System->WaitForCompletion();
    EXPECT_EQ(texture->GetRecord().uploadState, kProceduralUploadGenerated);
    const UploadDevice::Upload* upload = m_Device->Last(texture->GetTextureID());
    ASSERT_NE(upload, nullptr);
    // $outputsize 2 x 2 means 4 x 4 pixels, so 64 bytes at four per pixel. Output 101 shows the
    // tint, here green: 0, then 255.
    ASSERT_EQ(upload->bytes.size(), 64u);
    EXPECT_EQ(upload->bytes[0], 0);
    EXPECT_EQ(upload->bytes[1], 255);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}
