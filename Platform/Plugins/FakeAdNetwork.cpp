// The scripted ad network behind the ad bridges (FakeAdNetwork.h).
#include "Platform/Plugins/FakeAdNetwork.h"
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include "Platform/Plugins/BridgeProtocol.h"

namespace fakeads
{
namespace
{
// One event waiting in a network's queue: when it goes out, what it says and what it changes. The
// change waits with the message, so IsVideoAvailable and IsInterstitialReady keep giving the old
// state until then.
struct Answer
{
    int64_t dueFrame = 0;
    std::string method;
    std::string text;
    // What changes in the network when the answer goes out: kNoEffect, the video availability (0 or
    // 1), the end of a load.
    int32_t effect = -1;
};

constexpr int32_t kNoEffect = -1;
constexpr int32_t kLoadFailed = 2;
constexpr int32_t kLoadFilled = 3;

struct Network
{
    MessageTable table;
    std::deque<LoadScript> loads;
    std::deque<ShowScript> shows;
    std::set<std::string> capped;
    bool loading = false;
    bool interstitialReady = false;
    bool videoAvailable = false;
    // The availability once every pending change has gone out.
    bool videoAvailableLater = false;
    // Queue gives rising due frames, so looking at the front alone tells whether anything is due.
    std::deque<Answer> answers;
    int64_t lastDue = 0;
    CallRecord calls;
};

struct Networks
{
    std::mutex lock;
    int64_t frame = 0;
    std::map<std::string, Network> byName;
};

Networks& State()
{
    // Never deleted, so calls made while other statics are destroyed still find the mutex and the
    // map.
    static Networks* networks = new Networks();
    return *networks;
}

// Queues an answer due `delay` frames from now and never before the network's last one; the
// network's events without a message name send nothing.
void Queue(Networks& state, Network& network, int32_t delay, const std::string& method, std::string text,
           int32_t effect = kNoEffect)
{
    // With frame 10, last due 12 and delay 1 the answer is due at max(11, 13) = 13. A negative
    // delay counts as 0, and since AdvanceFrames raises the frame before it looks, delay 0 in an
    // idle network goes out on the next frame, as delay 1 does.
    const int64_t due = std::max(state.frame + std::max(delay, 0), network.lastDue + 1);
    network.lastDue = due;
    // An event with an effect is queued even without a method name; dropping it would leave a load
    // pending for good. One without either still takes up its frame through lastDue.
    if (method.empty() && effect == kNoEffect)
        return;
    network.answers.push_back({due, method, std::move(text), effect});
}
} // namespace

void Configure(const std::string& name, const MessageTable& table)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // Only the table changes: queued answers keep the method and text they were made with, while
    // receiver and relay are read from the new table on delivery.
    state.byName[name].table = table;
}

bool IsConfigured(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.byName.count(name) != 0;
}

void ScriptLoad(const std::string& name, const LoadScript& script)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.byName[name].loads.push_back(script);
}

void ScriptShow(const std::string& name, const ShowScript& script)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.byName[name].shows.push_back(script);
}

void ScheduleVideoAvailability(const std::string& name, bool available, int32_t delayFrames,
                               bool announceAlways)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    Network& network = state.byName[name];
    // Compared with the state after all queued changes, not the present one: with "available"
    // queued but not yet out, a second "available" is dropped and an "unavailable" is still
    // queued.
    if (!announceAlways && network.videoAvailableLater == available)
        return;
    network.videoAvailableLater = available;
    Queue(state, network, delayFrames, network.table.videoAvailabilityChanged,
          available ? network.table.availableWord : network.table.unavailableWord, available ? 1 : 0);
}

void SetPlacementCapped(const std::string& name, const std::string& placement, bool capped)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    Network& network = state.byName[name];
    if (capped)
        network.capped.insert(placement);
    else
        network.capped.erase(placement);
}

void Record(const std::string& name, const std::string& call)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.byName[name].calls.push_back(call);
}

void LoadInterstitial(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    Network& network = state.byName[name];
    // Returns before a script is taken, so an ignored load leaves the next LoadScript for the load
    // that counts.
    if (network.loading || network.interstitialReady)
        return;
    LoadScript script;
    if (!network.loads.empty())
    {
        script = network.loads.front();
        network.loads.pop_front();
    }
    // Cleared by the queued effect in AdvanceFrames, which is why both branches pass one.
    network.loading = true;
    if (script.fill)
        Queue(state, network, script.delayFrames, network.table.interstitialReady, "", kLoadFilled);
    else
        Queue(state, network, script.delayFrames, network.table.interstitialLoadFailed, script.error,
              kLoadFailed);
}

bool IsInterstitialReady(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.byName[name].interstitialReady;
}

bool IsPlacementCapped(const std::string& name, const std::string& placement)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.byName[name].capped.count(placement) != 0;
}

namespace
{
// Interstitials and videos draw from the same script queue, in the order of the shows; an empty
// queue gives the default script.
ShowScript NextShow(Network& network)
{
    ShowScript script;
    if (!network.shows.empty())
    {
        script = network.shows.front();
        network.shows.pop_front();
    }
    return script;
}
} // namespace

void ShowInterstitial(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    Network& network = state.byName[name];
    const MessageTable& table = network.table;
    if (!network.interstitialReady)
    {
        Queue(state, network, 1, table.interstitialShowFailed, "no interstitial is ready");
        return;
    }
    const ShowScript script = NextShow(network);
    // A scripted failure leaves the interstitial ready, so it can be shown again without a new
    // load.
    if (!script.showError.empty())
    {
        Queue(state, network, script.delayFrames, table.interstitialShowFailed, script.showError);
        return;
    }
    // Cleared at once, not at the close, so a load may start during the show; its answer is queued
    // behind the close.
    network.interstitialReady = false;
    // For an idle network at frame 20 with delay 3, no click and a reward: open 23, success 24,
    // reward 25, close 26.
    Queue(state, network, script.delayFrames, table.interstitialOpen, "");
    Queue(state, network, 1, table.interstitialShowSuccess, "");
    // Testing the name here keeps a bridge without this method from spending a silent frame on it
    // in Queue.
    if (!table.interstitialRewarded.empty() && !script.reward.empty())
        Queue(state, network, 1, table.interstitialRewarded, script.reward);
    if (script.clicked)
        Queue(state, network, 1, table.interstitialClick, "");
    Queue(state, network, 1, table.interstitialClose, "");
}

bool IsVideoAvailable(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.byName[name].videoAvailable;
}

void ShowVideo(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    Network& network = state.byName[name];
    const MessageTable& table = network.table;
    if (!network.videoAvailable)
    {
        Queue(state, network, 1, table.videoShowFailed, "no video is available");
        return;
    }
    const ShowScript script = NextShow(network);
    if (!script.showError.empty())
    {
        Queue(state, network, script.delayFrames, table.videoShowFailed, script.showError);
        return;
    }
    Queue(state, network, script.delayFrames, table.videoOpened, "");
    if (script.started)
        Queue(state, network, 1, table.videoStarted, "");
    if (script.ended)
        Queue(state, network, 1, table.videoEnded, "");
    if (script.clicked)
        Queue(state, network, 1, table.interstitialClick, "");
    if (!script.reward.empty())
        Queue(state, network, 1, table.videoRewarded, script.reward);
    Queue(state, network, 1, table.videoClosed, "");
}

void AdvanceFrames(int32_t count)
{
    Networks& state = State();
    for (int32_t step = 0; step < count; ++step)
    {
        struct Due
        {
            // Copies, since a Reset may destroy the network between the release of the lock and
            // the delivery.
            std::string receiver;
            std::string method;
            std::string text;
            std::function<void(const std::string&, const std::string&)> relay;
        };
        std::vector<Due> due;
        {
            // Held for collecting only: a relay that calls back into this namespace would
            // otherwise block on the mutex, which is not recursive.
            std::lock_guard<std::mutex> hold(state.lock);
            ++state.frame;
            for (auto& [name, network] : state.byName)
            {
                if (network.answers.empty() || network.answers.front().dueFrame > state.frame)
                    continue;
                Answer answer = std::move(network.answers.front());
                network.answers.pop_front();
                // Applied before the message goes out, so a receiver that asks on hearing it gets
                // the new state.
                if (answer.effect == 0 || answer.effect == 1)
                    network.videoAvailable = answer.effect == 1;
                else if (answer.effect == kLoadFailed || answer.effect == kLoadFilled)
                {
                    network.loading = false;
                    network.interstitialReady = answer.effect == kLoadFilled;
                }
                if (!answer.method.empty())
                    due.push_back({network.table.receiver, std::move(answer.method), std::move(answer.text),
                                   network.table.relay});
            }
        }
        // Delivered before the next step begins, so what a relay queues in one frame can go out in
        // the next frame of the same call.
        for (const Due& answer : due)
        {
            if (answer.relay)
                answer.relay(answer.method, answer.text);
            else
                bridge::PostMessage(answer.receiver.c_str(), answer.method.c_str(), answer.text.c_str());
        }
    }
}

size_t PendingAnswers(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    auto found = state.byName.find(name);
    return found == state.byName.end() ? 0 : found->second.answers.size();
}

CallRecord Calls(const std::string& name)
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    auto found = state.byName.find(name);
    return found == state.byName.end() ? CallRecord() : found->second.calls;
}

void Reset()
{
    Networks& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    // The frame count runs on; a new network starts with lastDue 0, so its due frames follow from
    // the current frame.
    state.byName.clear();
}
} // namespace fakeads
