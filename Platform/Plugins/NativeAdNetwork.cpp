/*
 * Plays a native ad SDK inside the process: ads are numbered objects, and each load, impression or
 * click is answered through the object's registered callbacks on a newly started worker thread.
 * The outcome of a load is scripted per placement, as content or as an error text. One mutex
 * guards all the state, and callbacks run with it released. Callbacks and scripts should be set
 * before the request, because a worker uses whatever it finds when it runs. Answers can be held at
 * a gate and let go together, and disposing of an object waits for its answers still under way.
 */
#include "Platform/Plugins/NativeAdNetwork.h"
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include "Platform/Plugins/BridgeProtocol.h"

namespace
{
// Holds no ad texts, just the placement they are looked up by, so changing a placement's content
// also changes what an already loaded object returns. A null callback means that the event is not
// reported.
struct NativeAdObject
{
    std::string placement;
    bool loaded = false;
    NativeAdCallback didLoad = nullptr;
    NativeAdCallback willLogImpression = nullptr;
    NativeAdCallback didClick = nullptr;
    NativeAdErrorCallback didFail = nullptr;
    NativeAdCallback didFinishHandlingClick = nullptr;
    // Answers that have copied their callbacks and not yet returned from them; dispose may erase
    // the object once this is 0.
    int32_t inFlight = 0;
};

struct NativeAdSdk
{
    std::mutex lock;
    // Shared by three conditions: an answer reaching the gate, the gate opening and an answer
    // finishing. That is why waiters test a predicate and signals use notify_all.
    std::condition_variable settled;
    std::map<int32_t, NativeAdObject> objects; // under lock
    std::map<std::string, NativeAdStandIn::AdContent> content;
    std::map<std::string, std::string> errors;
    std::vector<std::string> calls;
    // Workers stay here until WaitForAnswers joins them; destroying a thread that is still
    // joinable would terminate the process.
    std::vector<std::thread> threads;
    int32_t nextId = 1;
    bool holding = false;
    // Answers waiting at the gate right now.
    int held = 0;
};

NativeAdSdk& Sdk()
{
    static NativeAdSdk sdk;
    return sdk;
}

enum class NativeAnswer
{
    kLoad,
    kImpression,
    kClick,
};

// One answer on the calling (worker) thread: the callback copied under the lock, called without it.
void Deliver(int32_t id, NativeAnswer answer)
{
    NativeAdSdk& sdk = Sdk();
    NativeAdCallback plain = nullptr;
    NativeAdCallback second = nullptr;
    NativeAdErrorCallback failed = nullptr;
    std::string error;
    {
        std::unique_lock<std::mutex> hold(sdk.lock);
        auto found = sdk.objects.find(id);
        // The object was disposed of, or never existed, before this worker got the lock, so the
        // answer is dropped.
        if (found == sdk.objects.end())
            return;
        NativeAdObject& object = found->second;
        switch (answer)
        {
        case NativeAnswer::kLoad:
            if (sdk.content.count(object.placement) != 0)
            {
                // Set even without a didLoad callback, and before the gate, so _fbnativead_isValid
                // already returns 1 while the load's answer is held.
                object.loaded = true;
                plain = object.didLoad;
            }
            else
            {
                auto scripted = sdk.errors.find(object.placement);
                error = scripted != sdk.errors.end() ? scripted->second : "No fill";
                failed = object.didFail;
            }
            break;
        case NativeAnswer::kImpression:
            plain = object.willLogImpression;
            break;
        case NativeAnswer::kClick:
            plain = object.didClick;
            second = object.didFinishHandlingClick;
            break;
        }
        // An answer with nothing to call ends before the gate and is not counted as held.
        if (plain == nullptr && second == nullptr && failed == nullptr)
            return;
        // Counted before waiting at the gate, since the callbacks are already copied. Disposing of
        // the object while its answer is held therefore blocks until ReleaseAnswers.
        ++object.inFlight;
        if (sdk.holding)
        {
            ++sdk.held;
            sdk.settled.notify_all();
            sdk.settled.wait(hold, [&sdk] { return !sdk.holding; });
            --sdk.held;
        }
    }
    // Without the lock a callback can use the entry functions. It must not dispose of its own
    // object, because that would wait for the very call it is made from.
    if (plain != nullptr)
        plain(id);
    if (second != nullptr)
        second(id);
    if (failed != nullptr)
        failed(id, error.c_str());
    std::lock_guard<std::mutex> hold(sdk.lock);
    // Looked up again, as the reference taken earlier cannot be relied on after the lock was
    // released.
    auto found = sdk.objects.find(id);
    if (found != sdk.objects.end())
        --found->second.inFlight;
    sdk.settled.notify_all();
}

void StartAnswer(int32_t id, NativeAnswer answer)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    // The new worker needs the same lock, so it can do nothing before its thread is in the list
    // that WaitForAnswers joins. Callers must have released the lock first.
    sdk.threads.emplace_back([id, answer] { Deliver(id, answer); });
}

std::string NativeAdText(const char* text)
{
    return text != nullptr ? text : "";
}

// An owned copy of one content text of a loaded object; null otherwise.
char* ContentText(int32_t id, std::string NativeAdStandIn::AdContent::*field)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    auto found = sdk.objects.find(id);
    if (found == sdk.objects.end() || !found->second.loaded)
        return nullptr;
    // Content withdrawn by SetLoadError after the load gives null here, although the object still
    // counts as loaded.
    auto content = sdk.content.find(found->second.placement);
    if (content == sdk.content.end())
        return nullptr;
    return bridge::OwnedText((content->second.*field).c_str());
}

template <class F> void SetCallback(int32_t id, F NativeAdObject::*field, F callback)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    // An unknown id is ignored. A new callback affects answers that have not yet copied theirs;
    // null switches the event off.
    auto found = sdk.objects.find(id);
    if (found != sdk.objects.end())
        found->second.*field = callback;
}
} // namespace

extern "C" int32_t _fbnativead_create(const char* placementId)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    // Ids start at 1 and are not reused until Reset, so a late answer for a disposed object cannot
    // hit a newer one.
    const int32_t id = sdk.nextId++;
    sdk.objects[id].placement = NativeAdText(placementId);
    sdk.calls.push_back("create " + NativeAdText(placementId) + " -> " + std::to_string(id));
    return id;
}

extern "C" void _fbnativead_load(int32_t uniqueId)
{
    {
        NativeAdSdk& sdk = Sdk();
        std::lock_guard<std::mutex> hold(sdk.lock);
        // The block ends the lock before StartAnswer takes it again. An unknown id is still
        // recorded, and its answer is dropped by the worker.
        sdk.calls.push_back("load " + std::to_string(uniqueId));
    }
    StartAnswer(uniqueId, NativeAnswer::kLoad);
}

extern "C" int32_t _fbnativead_isValid(int32_t uniqueId)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    auto found = sdk.objects.find(uniqueId);
    return found != sdk.objects.end() && found->second.loaded ? 1 : 0;
}

extern "C" char* _fbnativead_title(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::title);
}

extern "C" char* _fbnativead_subtitle(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::subtitle);
}

extern "C" char* _fbnativead_body(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::body);
}

extern "C" char* _fbnativead_callToAction(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::callToAction);
}

extern "C" char* _fbnativead_socialContext(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::socialContext);
}

extern "C" char* _fbnativead_iconUrl(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::iconUrl);
}

extern "C" char* _fbnativead_coverUrl(int32_t uniqueId)
{
    return ContentText(uniqueId, &NativeAdStandIn::AdContent::coverUrl);
}

extern "C" void _fbnativead_logImpression(int32_t uniqueId, const char* source)
{
    {
        NativeAdSdk& sdk = Sdk();
        std::lock_guard<std::mutex> hold(sdk.lock);
        sdk.calls.push_back("impression " + std::to_string(uniqueId) + " " + NativeAdText(source));
    }
    // Answered whether or not the object has loaded; the source text goes into the call record
    // alone.
    StartAnswer(uniqueId, NativeAnswer::kImpression);
}

extern "C" void _fbnativead_handleClick(int32_t uniqueId, const char* source)
{
    {
        NativeAdSdk& sdk = Sdk();
        std::lock_guard<std::mutex> hold(sdk.lock);
        sdk.calls.push_back("click " + std::to_string(uniqueId) + " " + NativeAdText(source));
    }
    // One worker calls didClick and then didFinishHandlingClick, in that order.
    StartAnswer(uniqueId, NativeAnswer::kClick);
}

extern "C" void _fbnativead_setDidLoadCallback(int32_t uniqueId, NativeAdCallback callback)
{
    SetCallback(uniqueId, &NativeAdObject::didLoad, callback);
}

extern "C" void _fbnativead_setWillLogImpressionCallback(int32_t uniqueId, NativeAdCallback callback)
{
    SetCallback(uniqueId, &NativeAdObject::willLogImpression, callback);
}

extern "C" void _fbnativead_setDidClickCallback(int32_t uniqueId, NativeAdCallback callback)
{
    SetCallback(uniqueId, &NativeAdObject::didClick, callback);
}

extern "C" void _fbnativead_setDidFailCallback(int32_t uniqueId, NativeAdErrorCallback callback)
{
    SetCallback(uniqueId, &NativeAdObject::didFail, callback);
}

extern "C" void _fbnativead_setDidFinishHandlingClickCallback(int32_t uniqueId, NativeAdCallback callback)
{
    SetCallback(uniqueId, &NativeAdObject::didFinishHandlingClick, callback);
}

// The object's callbacks go first, so that no answer copies one any more; then dispose waits for
// the calls already in flight.
extern "C" void _fbnativead_dispose(int32_t uniqueId)
{
    NativeAdSdk& sdk = Sdk();
    std::unique_lock<std::mutex> hold(sdk.lock);
    sdk.calls.push_back("dispose " + std::to_string(uniqueId));
    auto found = sdk.objects.find(uniqueId);
    if (found == sdk.objects.end())
        return;
    NativeAdObject& object = found->second;
    // Answers that arrive during the wait below find nothing to call and leave the count alone, so
    // it falls to 0 unless a callback is registered again.
    object.didLoad = object.willLogImpression = object.didClick = object.didFinishHandlingClick = nullptr;
    object.didFail = nullptr;
    sdk.settled.wait(hold, [&sdk, uniqueId] {
        // The wait gives up the lock, and another dispose of the same id may erase the object
        // meanwhile. Hence the new lookup here and the erase by id afterwards.
        auto still = sdk.objects.find(uniqueId);
        return still == sdk.objects.end() || still->second.inFlight == 0;
    });
    sdk.objects.erase(uniqueId);
}

extern "C" void _fbnativead_addTestDevice(const char* deviceId)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    sdk.calls.push_back("test device " + NativeAdText(deviceId));
}

namespace NativeAdStandIn
{
void SetContent(const std::string& placementId, const AdContent& content)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    sdk.content[placementId] = content;
    // A placement has content or an error, never both; the latest of the two setters decides how
    // the next load ends.
    sdk.errors.erase(placementId);
}

void SetLoadError(const std::string& placementId, const std::string& error)
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    sdk.errors[placementId] = error;
    sdk.content.erase(placementId);
}

std::vector<std::string> Calls()
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    return sdk.calls;
}

std::vector<int32_t> LiveObjects()
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    std::vector<int32_t> ids;
    for (const auto& [id, object] : sdk.objects)
        ids.push_back(id);
    return ids;
}

void AnswerLoadFromThreads(int32_t uniqueId, int threads)
{
    // The gate closes before the first worker starts. With 3 threads, all three copy the callback
    // and wait, and are then let go together to call it concurrently.
    HoldAnswers();
    for (int i = 0; i < threads; ++i)
        StartAnswer(uniqueId, NativeAnswer::kLoad);
    NativeAdSdk& sdk = Sdk();
    {
        std::unique_lock<std::mutex> hold(sdk.lock);
        // The limit keeps this from hanging when fewer answers arrive, for example because the
        // object has no callback for the outcome.
        sdk.settled.wait_for(hold, std::chrono::seconds(10), [&sdk, threads] { return sdk.held >= threads; });
    }
    // Opens the gate for earlier held answers too, and returns without waiting for the callbacks;
    // WaitForAnswers does that.
    ReleaseAnswers();
}

void HoldAnswers()
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    sdk.holding = true;
}

void ReleaseAnswers()
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    // Each worker lowers the held count when it wakes, so HeldAnswers may stay above 0 for a
    // moment after this.
    sdk.holding = false;
    sdk.settled.notify_all();
}

int HeldAnswers()
{
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    return sdk.held;
}

void WaitForAnswers()
{
    NativeAdSdk& sdk = Sdk();
    for (;;)
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> hold(sdk.lock);
            // The threads are taken out under the lock but joined without it, because a worker
            // needs the lock to finish. The loop repeats since a callback may have started further
            // answers meanwhile. Held answers must be released first, or the join never ends.
            threads.swap(sdk.threads);
        }
        if (threads.empty())
            return;
        for (std::thread& thread : threads)
            thread.join();
    }
}

void Reset()
{
    // The order matters: opening the gate lets the workers end, joining them ensures that none
    // still uses an object, and then the state can be cleared and the ids restarted.
    ReleaseAnswers();
    WaitForAnswers();
    NativeAdSdk& sdk = Sdk();
    std::lock_guard<std::mutex> hold(sdk.lock);
    sdk.objects.clear();
    sdk.content.clear();
    sdk.errors.clear();
    sdk.calls.clear();
    sdk.nextId = 1;
}
} // namespace NativeAdStandIn
