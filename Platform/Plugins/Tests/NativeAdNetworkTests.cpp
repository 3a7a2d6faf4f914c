// The native ad network's SDK stand-in: answers on its worker threads through the registered
// function pointers, the texts of a loaded object, and dispose against an answer in flight.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Plugins/NativeAdNetwork.h"

namespace
{
// The two lists run in step: entry i of threads is the thread that made entry i of calls. Both may
// be touched from several threads, so access during a test goes through the lock.
struct Heard
{
    std::mutex lock;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

// A local static is built once even if several threads arrive together, so the first use may come
// from a worker.
Heard& Record()
{
    static Heard heard;
    return heard;
}

// Called by the callbacks on worker threads and directly by the disposing thread. One lock covers
// both pushes, which keeps the lists in step and makes the order of calls the order in which
// threads got the lock.
void Note(const std::string& call)
{
    Heard& heard = Record();
    std::lock_guard<std::mutex> hold(heard.lock);
    heard.calls.push_back(call);
    heard.threads.push_back(std::this_thread::get_id());
}

// The callbacks are plain functions without a context argument, so the id is what ties an answer
// to its object.
void OnLoaded(int32_t id)
{
    Note("loaded " + std::to_string(id));
}

void OnFailed(int32_t id, const char* error)
{
    Note("failed " + std::to_string(id) + " " + error);
}

void OnImpression(int32_t id)
{
    Note("impression " + std::to_string(id));
}

void OnClick(int32_t id)
{
    Note("click " + std::to_string(id));
}

void OnClickHandled(int32_t id)
{
    Note("handled " + std::to_string(id));
}

// Hands out a copy taken under the lock, so a test can sort or index it while workers may still be
// noting calls.
std::vector<std::string> HeardCalls()
{
    Heard& heard = Record();
    std::lock_guard<std::mutex> hold(heard.lock);
    return heard.calls;
}

// Takes ownership of the text: it is copied first and then freed, so the pointer must not be used
// again. Null becomes "(null)", and std::free accepts null.
std::string Owned(char* text)
{
    std::string copy = text != nullptr ? text : "(null)";
    std::free(text);
    return copy;
}

class NativeAdNetworkTest : public testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // The network is reset before the record is emptied, so a call noted during the reset is wiped
    // as well.
    static void Clear()
    {
        NativeAdStandIn::Reset();
        Heard& heard = Record();
        std::lock_guard<std::mutex> hold(heard.lock);
        heard.calls.clear();
        heard.threads.clear();
    }
    // Registers the callbacks before the id is returned, so a load started afterwards finds them
    // in place.
    static int32_t Made(const char* placement)
    {
        const int32_t id = _fbnativead_create(placement);
        _fbnativead_setDidLoadCallback(id, &OnLoaded);
        _fbnativead_setWillLogImpressionCallback(id, &OnImpression);
        _fbnativead_setDidClickCallback(id, &OnClick);
        _fbnativead_setDidFailCallback(id, &OnFailed);
        _fbnativead_setDidFinishHandlingClickCallback(id, &OnClickHandled);
        return id;
    }
};
} // namespace

TEST_F(NativeAdNetworkTest, LoadsAreAnsweredOnWorkerThreadsThroughTheCallbacks)
{
    NativeAdStandIn::SetContent("filled", {"Title", "Sub", "Body", "Install", "Friends", "http://i/icon", "http://i/cover"});
    NativeAdStandIn::SetLoadError("broken", "Network error");
    // Ids follow the order of creation, here 1, 2 and 3, and the expected texts below depend on
    // that order.
    const int32_t filled = Made("filled");
    const int32_t broken = Made("broken");
    // This placement was given neither content nor an error, and its load is expected to fail with
    // "No fill".
    const int32_t empty = Made("nothing");
    EXPECT_EQ(Owned(_fbnativead_title(filled)), "(null)") << "no texts before the load";
    EXPECT_EQ(_fbnativead_isValid(filled), 0);
    _fbnativead_load(filled);
    _fbnativead_load(broken);
    _fbnativead_load(empty);
    NativeAdStandIn::WaitForAnswers();
    std::vector<std::string> calls = HeardCalls();
    // The three answers come from worker threads in no fixed order, so they are sorted before the
    // comparison.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"failed 2 Network error", "failed 3 No fill", "loaded 1"}));
    // Read without the lock, which relies on WaitForAnswers above having left no answer
    // outstanding.
    for (std::thread::id thread : Record().threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(_fbnativead_isValid(filled), 1);
    EXPECT_EQ(_fbnativead_isValid(broken), 0);
    EXPECT_EQ(Owned(_fbnativead_title(filled)), "Title");
    EXPECT_EQ(Owned(_fbnativead_callToAction(filled)), "Install");
    EXPECT_EQ(Owned(_fbnativead_coverUrl(filled)), "http://i/cover");

    _fbnativead_logImpression(filled, "source");
    // Waiting here puts the impression in the record before the click is started; without it the
    // two could be noted in either order.
    NativeAdStandIn::WaitForAnswers();
    _fbnativead_handleClick(filled, "source");
    NativeAdStandIn::WaitForAnswers();
    calls = HeardCalls();
    // The three load answers ahead of these are in arrival order, so just the last three entries
    // are compared.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"impression 1", "click 1", "handled 1"}));
    const std::vector<std::string> asked = NativeAdStandIn::Calls();
    EXPECT_EQ(asked.back(), "click 1 source");
}

// The interleaving that would break the invariant: an answer has copied the did-load callback and
// is about to call it when the main thread disposes the object. Dispose waits for that call, and
// once it has returned nothing of the object is called any more.
TEST_F(NativeAdNetworkTest, DisposeWaitsForTheAnswerInFlightAndSilencesTheObject)
{
    NativeAdStandIn::SetContent("filled", {"Title", "", "Body", "Go", "", "icon", "cover"});
    const int32_t id = Made("filled");
    // Must come before the load, otherwise the answer could go through before there is anything to
    // hold.
    NativeAdStandIn::HoldAnswers();
    _fbnativead_load(id);
    // The deadline bounds the polling: if no answer is ever held, the check after the loop fails
    // instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (NativeAdStandIn::HeldAnswers() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // A fatal check is possible here because the disposer does not exist yet. While that thread
    // runs, the test uses EXPECT, since leaving the function with a joinable std::thread would
    // terminate the program.
    ASSERT_EQ(NativeAdStandIn::HeldAnswers(), 1);

    // Written by the disposer and read by the test thread, hence atomic.
    std::atomic<bool> disposed{false};
    std::thread disposer([&] {
        _fbnativead_dispose(id);
        disposed = true;
        Note("disposed");
    });
    // Gives the disposer time to enter dispose. If the thread starts late, the check below passes
    // without having tested much, but it cannot fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(disposed.load()) << "dispose returned while a callback of its object was in flight";
    EXPECT_TRUE(HeardCalls().empty());
    // The held worker now makes its call and dispose can return. The disposer notes "disposed"
    // after that return, so "loaded 1" ahead of it shows that dispose waited.
    NativeAdStandIn::ReleaseAnswers();
    disposer.join();
    NativeAdStandIn::WaitForAnswers();
    EXPECT_EQ(HeardCalls(), (std::vector<std::string>{"loaded 1", "disposed"}));

    // The disposed object answers nothing.
    _fbnativead_load(id);
    _fbnativead_handleClick(id, "source");
    NativeAdStandIn::WaitForAnswers();
    // Still the two entries from above: neither the load nor the click on the disposed id added
    // one.
    EXPECT_EQ(HeardCalls().size(), 2u);
    EXPECT_TRUE(NativeAdStandIn::LiveObjects().empty());
}

TEST_F(NativeAdNetworkTest, FourThreadsAnswerOneObjectAtOnce)
{
    NativeAdStandIn::SetContent("filled", {"Title", "", "Body", "Go", "", "icon", "cover"});
    const int32_t id = Made("filled");
    // Four threads answer the same id, so the did-load callback runs four times for one object.
    NativeAdStandIn::AnswerLoadFromThreads(id, 4);
    NativeAdStandIn::WaitForAnswers();
    EXPECT_EQ(HeardCalls(), std::vector<std::string>(4, "loaded 1"));
    std::vector<std::thread::id> threads = Record().threads;
    std::sort(threads.begin(), threads.end());
    // After sorting, std::unique moves the distinct ids to the front, and their number is the
    // distance to its result. Four means that each answer came on a thread of its own.
    EXPECT_EQ(std::unique(threads.begin(), threads.end()) - threads.begin(), 4);
}
