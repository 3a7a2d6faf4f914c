// The legacy download's progress figures, its asset-bundle streaming and CallWhenWWWDone, against
// the loopback server.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WWWStreamedBundle.h"
#include "TestSupport/Gate.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
// Polls about once a millisecond on the calling thread and gives up after 30 seconds, so a stuck
// download fails a test instead of hanging it. The condition runs at least twice even when it
// holds at once, so it must be repeatable and stay true; the last evaluation also catches one that
// came true just at the deadline.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(EstimateRemainingSeconds, NothingReceivedYetEstimatesZeroInsteadOfDividingByZero)
{
    // The arguments are bytes received, bytes expected, start time and current time. With nothing
    // received the rate is zero, and remaining bytes over rate would be infinite.
    const double estimate = EstimateRemainingSeconds(0, 1000, 10.0, 12.0);
    EXPECT_TRUE(std::isfinite(estimate));
    EXPECT_EQ(estimate, 0.0);
    // 250 of 1000 bytes in 2 s: 750 bytes at 125 bytes/s.
    EXPECT_DOUBLE_EQ(EstimateRemainingSeconds(250, 1000, 10.0, 12.0), 6.0);
    // The elapsed time counts as at least 0.1 s; no expected size leaves nothing to wait for.
    EXPECT_DOUBLE_EQ(EstimateRemainingSeconds(100, 200, 5.0, 5.0), 0.1);
    // An expected size of 0 means the total is unknown, as for a chunked reply.
    EXPECT_EQ(EstimateRemainingSeconds(100, 0, 0.0, 1.0), 0.0);
}

// A stand-in bundle loader: records what it is fed, done when the test says so.
struct FakeLoader
{
    // The plain fields have no locking: tests read them once IsDownloadComplete() has reported
    // true, when feeding is over.
    std::string url;
    WWWCachingParameters caching;
    int32_t priority = 0;
    std::string fed;
    int feeds = 0;
    bool sawEnd = false;
    // Atomic, so that a test can set it while a hook reads it from another thread.
    std::atomic<bool> done{false};
    std::string error;
    // Release only sets this flag and does not free the object, so a test can still read the
    // loader after the download is destroyed.
    bool released = false;
};

// The hooks are plain functions without captures, so the loaders they make are recorded here for
// the tests to find. This list owns them, and the fixture deletes them.
std::vector<FakeLoader*>& Loaders()
{
    static std::vector<FakeLoader*> s_Loaders;
    return s_Loaders;
}

FakeLoader* AsLoader(void* loader)
{
    return static_cast<FakeLoader*>(loader);
}

// The entries are matched to the hook table by position: create, feed, done, error, priority, one
// that does nothing here, and release. Reordering them can compile and still call the wrong one
// where signatures agree.
const WWWStreamedBundleHooks kFakeHooks = {
    [](const char* url, const WWWCachingParameters& caching, int32_t priority) -> void*
    {
        FakeLoader* loader = new FakeLoader;
        loader->url = url;
        loader->caching = caching;
        loader->priority = priority;
        Loaders().push_back(loader);
        // This pointer comes back as the void* of the other hooks, where AsLoader casts it to
        // FakeLoader again.
        return loader;
    },
    [](void* loader, const uint8_t* bytes, size_t length, bool done)
    {
        // Appends by length, not as a C string, because the archive body has a zero byte at index
        // 7.
        AsLoader(loader)->fed.append(reinterpret_cast<const char*>(bytes), length);
        ++AsLoader(loader)->feeds;
        // Sticky: once a feed has carried the end mark, a later one without it does not clear it.
        AsLoader(loader)->sawEnd = AsLoader(loader)->sawEnd || done;
    },
    [](void* loader) { return AsLoader(loader)->done.load(); },
    [](void* loader) { return EngineString(AsLoader(loader)->error.c_str()); },
    [](void* loader, int32_t priority) { AsLoader(loader)->priority = priority; },
    [](void*) {},
    [](void* loader) { AsLoader(loader)->released = true; },
};

// Frame clocks whose frame count the test advances.
class StepClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return 0.0; }
    // Time follows the frame count alone, 0.02 s a frame, so frame 50 is 1.0 s however long the
    // test really takes.
    double GetFrameTime() const override { return frame * 0.02; }
    double GetActiveTime() const override { return frame * 0.02; }
    int32_t GetFrameCount() const override { return frame; }
    int32_t frame = 0;
};

// The explicit length 8 keeps the zero byte that ends the signature; built from the bare literal,
// the string would stop after 7 characters. The body is 608 bytes in all.
const std::string kArchiveBody = std::string("VexelFS\0", 8) + std::string(600, 'b');

class WWWStreaming : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        // Starting from an empty list lets a test take Loaders()[0] as the loader of its own
        // download.
        for (auto& loader : Loaders())
            delete loader;
        Loaders().clear();
        m_Server.Route("/archive",
                       [](const LoopbackRequest&, LoopbackResponse& response) {
                           // The first piece has 100 bytes, well over the 8 of the signature, so
                           // the archive can be recognised from it alone.
                           response.chunks = {kArchiveBody.substr(0, 100), kArchiveBody.substr(100)};
                       });
        // The second piece waits for the test, so that the first arrives alone.
        m_Server.Route("/short",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           // Joined, the pieces begin with a whole "VexelFS" signature and its
                           // zero byte, but the first piece holds only 5 of those 8 bytes.
                           response.chunks = {"Vexel", std::string("FS\0rest", 7)};
                           response.beforeChunk = [this](size_t index)
                           {
                               if (index == 1)
                                   m_Release.Wait();
                           };
                       });
        m_Server.Route("/held-chunked",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.chunks = {"first", "second"};
                           // A chunked reply carries no Content-Length, which leaves the expected
                           // size at 0.
                           response.chunked = true;
                           response.beforeChunk = [this](size_t index)
                           {
                               if (index == 1)
                               {
                                   // Must come before the wait: the test waits for m_Arrived
                                   // before it opens m_Release, so the other order would block
                                   // both sides.
                                   m_Arrived.Open();
                                   m_Release.Wait();
                               }
                           };
                       });
        m_Server.Route("/echo", LoopbackEcho());
        m_Server.Start();
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left a handler waiting on this gate;
        // opening it first lets that handler finish. Tests that already opened it are unaffected.
        m_Release.Open();
        StopTestEngine();
        for (auto& loader : Loaders())
            delete loader;
        Loaders().clear();
    }

    LoopbackHttpServer m_Server;
    Gate m_Arrived, m_Release;
};

TEST_F(WWWStreaming, WithoutAContentLengthTheEstimateIsZeroAndUploadProgressIsOneAtTheFirstByte)
{
    const std::string body = "payload";
    WWW* download = WWW::Create(m_Server.Url("/held-chunked").c_str(),
                                reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()), {});
    m_Arrived.Wait();
    // The gate only tells that the server is past the first piece, not that the client has stored
    // it, so the 5 bytes of "first" are waited for separately.
    ASSERT_TRUE(WaitFor([&] { return download->GetDataSize() == 5; }));
    EXPECT_EQ(download->GetExpectedSize(), 0u);
    EXPECT_EQ(download->GetEstimatedRemainingTime(), 0.0);
    EXPECT_EQ(download->GetUploadProgress(), 1.0f);
    EXPECT_FALSE(download->IsDone());
    m_Release.Open();
    ASSERT_TRUE(WaitFor([&] { return download->IsDone(); }));
    // "first" and "second" make 5 + 6 bytes; the chunk framing is not counted.
    EXPECT_EQ(download->GetDataSize(), 11u);
    DestroyWWW(download, false);
}

TEST_F(WWWStreaming, ArchiveDataIsStreamedIntoALoaderAndTheDownloadIsDoneOnlyWithIt)
{
    // Declared before the download so that the hooks are in place when its first bytes arrive and
    // still there when DestroyWWW needs the release hook.
    ScopedEngineService<const WWWStreamedBundleHooks*> hooks(&EngineServices::wwwStreamedBundles,
                                                             &kFakeHooks);
    WWW* download = WWW::Create(m_Server.Url("/archive").c_str(), nullptr, -1, {});
    download->SetThreadPriority(4); // before the first byte: handed to the loader when it is made
    // Waiting for IsDone() here would run into the timeout, since the fake loader is not done
    // until the test says so.
    ASSERT_TRUE(WaitFor([&] { return download->IsDownloadComplete(); }));
    ASSERT_EQ(Loaders().size(), 1u);
    FakeLoader& loader = *Loaders()[0];
    EXPECT_EQ(download->GetBundleLoader(), &loader);
    EXPECT_EQ(loader.url, m_Server.Url("/archive"));
    EXPECT_FALSE(loader.caching.caching) << "not cached unless asked";
    EXPECT_TRUE(loader.caching.version.IsZero());
    EXPECT_EQ(loader.caching.crc, 0u);
    EXPECT_EQ(loader.priority, 4);
    EXPECT_EQ(loader.fed, kArchiveBody);
    EXPECT_TRUE(loader.sawEnd);
    // The connection has ended and the buffer holds everything; the bundle is not ready yet.
    EXPECT_FALSE(download->IsDone());
    // Once the loader exists, a new priority is passed straight on to it, so no wait is needed
    // before the check.
    download->SetThreadPriority(1);
    EXPECT_EQ(loader.priority, 1);
    loader.done = true;
    EXPECT_TRUE(download->IsDone());
    DestroyWWW(download, false);
    EXPECT_TRUE(loader.released);
}

TEST_F(WWWStreaming, TheCachingParametersGoToTheLoaderAndItsErrorToTheDownload)
{
    ScopedEngineService<const WWWStreamedBundleHooks*> hooks(&EngineServices::wwwStreamedBundles,
                                                             &kFakeHooks);
    WWWCachingParameters caching;
    caching.caching = true;
    caching.version.bytes[12] = 7; // version 7
    caching.crc = 0xC0FFEE;
    WWW* download = WWW::Create(m_Server.Url("/archive").c_str(), nullptr, -1, {}, caching);
    EXPECT_TRUE(download->IsCaching());
    ASSERT_TRUE(WaitFor([&] { return download->IsDownloadComplete(); }));
    ASSERT_EQ(Loaders().size(), 1u);
    const FakeLoader& loader = *Loaders()[0];
    EXPECT_TRUE(loader.caching.caching);
    EXPECT_TRUE(loader.caching.version == caching.version);
    EXPECT_EQ(loader.caching.crc, 0xC0FFEEu);
    // A loader that refuses the bundle gives the download its error.
    EXPECT_EQ(download->GetError(), "");
    // The error is set before done, so that whoever sees the loader finished also sees why it
    // failed.
    Loaders()[0]->error = "CRC Mismatch.";
    Loaders()[0]->done = true;
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetError(), "CRC Mismatch.");
    DestroyWWW(download, false);
}

TEST_F(WWWStreaming, DataThatIsNoArchiveOrWhoseFirstBlockIsTooShortStaysInTheDownload)
{
    ScopedEngineService<const WWWStreamedBundleHooks*> hooks(&EngineServices::wwwStreamedBundles,
                                                             &kFakeHooks);
    for (const char* path : {"/echo", "/short"})
    {
        SCOPED_TRACE(path);
        WWW* download = WWW::Create(m_Server.Url(path).c_str(), nullptr, -1, {});
        if (std::string(path) == "/short")
        {
            // The second piece is released only once the first is stored alone. Otherwise both
            // could arrive as one block of 12 bytes, which holds a whole signature and would be
            // streamed to a loader.
            ASSERT_TRUE(WaitFor([&] { return download->GetDataSize() == 5; }));
            m_Release.Open();
        }
        ASSERT_TRUE(WaitFor([&] { return download->IsDone(); }));
        // The choice is made on the first block: "/short" ends up with archive bytes in its
        // buffer, yet no loader is made afterwards.
        EXPECT_EQ(download->GetBundleLoader(), nullptr);
        DestroyWWW(download, false);
    }
    EXPECT_TRUE(Loaders().empty());
}

TEST(ArchiveSignature, OnlyAWholeSignatureWithItsZeroByteCounts)
{
    struct Case
    {
        std::string bytes;
        bool archive;
    };
    // Lengths are given wherever a zero byte matters. "VexelFS" fails for want of its zero byte,
    // "VexelFSX" because the zero must follow the name directly, and a lone zero byte because an
    // empty name is no signature; bytes after the zero, as in the VexelWeb case, do no harm.
    const Case cases[] = {
        {std::string("VexelFS\0", 8), true},
        {std::string("VexelWeb\0x", 10), true},
        {std::string("VexelRaw\0", 9), true},
        {std::string("VexelArchive\0", 13), true},
        {"VexelFS", false},
        {std::string("VexelFSX\0", 9), false},
        {std::string("VexelArchiveX\0", 14), false},
        {std::string("\0", 1), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BeginsWithArchiveSignature(c.bytes.data(), c.bytes.size()), c.archive) << c.bytes;
}

class WWWDoneCalls : public WWWStreaming
{
protected:
    void SetUp() override
    {
        // The base comes first because it starts the engine in which the manager and the object
        // are then produced.
        WWWStreaming::SetUp();
        m_Manager = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // CallWhenWWWDone is not handed a manager; the context slot is what leads it to this one.
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Manager);
        m_Object = Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        GetEngineServices().timeClocks = &m_Clocks;
    }
    void TearDown() override
    {
        // Set-up is undone in reverse: queued calls go while the manager still exists, the slot is
        // emptied before the manager is destroyed, and the engine stops last.
        m_Manager->Clear();
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
        DestroyObjectImmediate(m_Manager);
        // Null when the test has already destroyed the object itself, which must not happen twice.
        if (m_Object != nullptr)
            DestroyObjectImmediate(m_Object);
        GetEngineServices().timeClocks = nullptr;
        WWWStreaming::TearDown();
    }
    void Frame()
    {
        // The count advances before the update, so each pass runs in a new frame.
        ++m_Clocks.frame;
        m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    }

    // Passed as the user data of a call, so it must outlive that call; the tests keep it as a
    // local and see the call run or dropped before they return.
    struct Seen
    {
        int calls = 0;
        int cleanups = 0;
        Object* object = nullptr;
    };
    static void OnDone(Object* object, void* userData)
    {
        ++static_cast<Seen*>(userData)->calls;
        static_cast<Seen*>(userData)->object = object;
    }
    static void OnCleanup(void* userData) { ++static_cast<Seen*>(userData)->cleanups; }

    StepClocks m_Clocks;
    DelayedCallManager* m_Manager = nullptr;
    Object* m_Object = nullptr;
};

TEST_F(WWWDoneCalls, TheFunctionRunsOnceAfterCompletionAndTheReferenceIsReleased)
{
    WWW* download = WWW::Create(m_Server.Url("/held-chunked").c_str(), nullptr, -1, {});
    Seen seen;
    ASSERT_TRUE(CallWhenWWWDone(download, m_Object, &OnDone, &seen, &OnCleanup));
    // One reference belongs to the creator and one to the queued call, which keeps the download
    // alive until the call has run or been dropped.
    EXPECT_EQ(download->GetRefCount(), 2);
    m_Arrived.Wait();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(seen.calls, 0); // still downloading: the call waits, repeating each pass
    // Still one after three passes: a repeating call stays a single entry and does not pile up.
    EXPECT_EQ(m_Manager->GetCallCount(), 1u);
    m_Release.Open();
    ASSERT_TRUE(WaitFor([&] { return download->IsDone(); }));
    // Completion alone runs nothing; the function is called from the next manager pass.
    Frame();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.object, m_Object);
    EXPECT_EQ(seen.cleanups, 1);
    EXPECT_EQ(download->GetRefCount(), 1);
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
    // A further pass shows that the call was removed after it ran and does not repeat.
    Frame();
    EXPECT_EQ(seen.calls, 1);
    DestroyWWW(download, false);
}

TEST_F(WWWDoneCalls, AnObjectDestroyedFirstDropsTheCallAndItsReference)
{
    WWW* download = WWW::Create(m_Server.Url("/echo").c_str(), nullptr, -1, {});
    Seen seen;
    ASSERT_TRUE(CallWhenWWWDone(download, m_Object, &OnDone, &seen, &OnCleanup));
    DestroyObjectImmediate(m_Object);
    // Cleared so that TearDown does not destroy the object again.
    m_Object = nullptr;
    ASSERT_TRUE(WaitFor([&] { return download->IsDone(); }));
    // The download is done by now, so a call still queued would run in this pass; none does, but
    // the clean-up has still run once and the reference is back.
    Frame();
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(seen.cleanups, 1);
    EXPECT_EQ(download->GetRefCount(), 1);

    // No object: nothing queued, the clean-up at once.
    Seen refused;
    // On false the user data has already been cleaned up, so the caller must not do it again, and
    // the download has gained no reference.
    EXPECT_FALSE(CallWhenWWWDone(download, nullptr, &OnDone, &refused, &OnCleanup));
    EXPECT_EQ(refused.cleanups, 1);
    EXPECT_EQ(download->GetRefCount(), 1);
    DestroyWWW(download, false);
}
} // namespace
