// The ad-space, zone and location interstitial bridges over the fake ad networks
// (InterstitialAdBridges.h).
#include "Platform/Plugins/InterstitialAdBridges.h"
#include <cstdlib>
#include <mutex>
#include <utility>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"

namespace
{
// Turns a null C string into an empty one. The entry functions pass their text arguments through
// here before building a std::string, which must not be made from a null pointer.
std::string AdText(const char* text)
{
    return text != nullptr ? text : "";
}

// State of the ad-space bridge. The first fcbridge_init sets initialised and adSpace together, and
// both then hold until Reset.
struct AdSpaceState
{
    bool verbose = false;
    bool initialised = false;
    bool testAds = false;
    std::string adSpace;
    // Identity of whoever installed the pauser. It is compared, not dereferenced, so it may be any
    // address that is unique to its owner.
    const void* pauserOwner = nullptr;
    std::function<void(bool)> pauser;
};

// State of the zone bridge. configuring is true from the start of a configuration until its
// answer; configured turns true with that answer and is what lets loads through.
struct ZoneState
{
    bool logging = false;
    bool configured = false;
    bool configuring = false;
    bool hasCurrent = false;
    bool expired = false;
    // The network reported the shown video watched to its end (cleared when a show opens).
    bool viewCompleted = false;
    // Zone of the ad that loaded last, sent with its close. loadingZone holds the zone of the last
    // request and moves here on "loaded". With A loaded and B requested, a close still reports A
    // until B has loaded.
    std::string currentZone;
    std::string loadingZone;
    std::vector<std::string> calls;
};

// The answers the script can switch. They all start as true, and the first start of a session puts
// a fresh set in place.
struct LocationDelegate
{
    bool shouldRequestInterstitial = true;
    bool shouldDisplayInterstitial = true;
    bool shouldRequestInterstitialsInFirstSession = true;
};

// State of the location bridge. started guards the one-time session start, and delegatesMade
// counts how often a start made a new delegate.
struct LocationState
{
    bool logging = false;
    bool started = false;
    int32_t delegatesMade = 0;
    LocationDelegate delegate;
    std::vector<std::string> calls;
};

// The state of all three bridges under a single mutex, so a lock taken for one of them also holds
// back the other two.
struct Bridges
{
    std::mutex lock;
    AdSpaceState adSpace;
    ZoneState zone;
    LocationState location;
};

// Made on first use, which the language guarantees happens once even with several threads, and
// kept for the life of the process. An event that arrives during shutdown therefore still finds a
// live mutex and state.
Bridges& AdBridgesState()
{
    static Bridges* bridges = new Bridges();
    return *bridges;
}

// Runs body under the mutex and returns its result by value: plain auto drops references, and the
// copy is made before the lock is released. The mutex is not recursive, so body must not log,
// post, call the pauser or use another helper that locks. Callers copy out what they need and act
// afterwards.
template <typename F> auto AdBridgesLocked(F&& body)
{
    Bridges& state = AdBridgesState();
    std::lock_guard<std::mutex> hold(state.lock);
    return body(state);
}

// --- ad space -------------------------------------------------------------------------------------

void AdSpaceLog(const char* text)
{
    // The flag is read under the lock and the line is written after it is released. Calling this
    // from inside an AdBridgesLocked body would lock the same mutex twice.
    if (AdBridgesLocked([](Bridges& state) { return state.adSpace.verbose; }))
        bridge::WriteBridgeLog(bridge::BridgeLog::kFlurryAds, text);
}

std::string CurrentAdSpace()
{
    return AdBridgesLocked([](Bridges& state) { return state.adSpace.adSpace; });
}

// Tells the installed pauser to pause or resume the player; with none installed it does nothing.
void AdSpacePausePlayer(bool pause)
{
    // The function is copied out so that it runs without the lock. It may then call back into the
    // bridges, even to replace or clear itself.
    const std::function<void(bool)> pauser =
        AdBridgesLocked([](Bridges& state) { return state.adSpace.pauser; });
    if (pauser)
        pauser(pause);
}

// Sends an event whose payload is the name given to the first fcbridge_init, taken as a copy so
// that the lock is not held during the post.
void PostAdSpace(const char* method)
{
    const std::string space = CurrentAdSpace();
    bridge::PostMessage(bridge::kFlurryAdsReceiver, method, space.c_str());
}

// The SDK's error code as the script gives it; a text without digits is code 0.
int32_t AdSpaceErrorCode(const std::string& text)
{
    // strtol skips leading blanks, takes a sign and stops at the first character that is not a
    // digit, so the number has to come first: "404 no fill" gives 404, while "no fill 404" gives
    // 0.
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Reports a failure as a log line and as a message. kind is 1 for a failed fetch and 0 for a
// failed render, as AdSpaceEvent passes it.
void AdSpaceError(int32_t kind, const std::string& text)
{
    const int32_t code = AdSpaceErrorCode(text);
    const std::string payload = bridge::AdErrorPayload(kind, code);
    // Takes the kind's name from the payload by cutting off the code at its end, so the log and
    // the message share one wording. This relies on the payload ending in the decimal text of the
    // code: for 404 the last three characters go, for -5 the last two.
    const std::string kindName = payload.substr(0, payload.size() - std::to_string(code).size());
    AdSpaceLog(("Error " + std::to_string(code) + " : " + kindName + "\n").c_str());
    bridge::PostMessage(bridge::kFlurryAdsReceiver, "fcbridge_adError", payload.c_str());
}

// The delegate: each SDK event prints its text and sends the ad space.
void AdSpaceEvent(const std::string& method, const std::string& text)
{
    // These names are the ones AdSpaceMessages puts in the table, so a name changed there must
    // change here too. A name that matches no branch is ignored.
    if (method == "fetched")
    {
        AdSpaceLog("spaceDidReceiveAd\n");
        PostAdSpace("fcbridge_didFetchAd");
    }
    else if (method == "fetchFailed")
        AdSpaceError(1, text);
    else if (method == "renderFailed")
        AdSpaceError(0, text);
    else if (method == "rendered")
    {
        AdSpaceLog("spaceShouldDisplay adSpace\n");
        // The player is paused before the script hears of the render, so whatever the script does
        // in answer comes after the pause.
        AdSpacePausePlayer(true);
        PostAdSpace("fcbridge_didRender");
    }
    else if (method == "willPresent")
    {
        AdSpaceLog("adInterstitialWillPresent\n");
        PostAdSpace("fcbridge_willPresent");
    }
    else if (method == "click")
    {
        AdSpaceLog("spaceDidRecieveClick\n");
        PostAdSpace("fcbridge_didRecieveClick");
        // One click sends two messages, the click first and then the leaving of the application.
        AdSpaceLog("spaceWillLeaveApplication\n");
        PostAdSpace("fcbridge_willLeaveApplication");
    }
    else if (method == "videoFinished")
    {
        AdSpaceLog("videoDidFinish\n");
        PostAdSpace("fcbridge_videoDidFinish");
    }
    else if (method == "dismissed")
    {
        AdSpaceLog("spaceWillDismiss\n");
        PostAdSpace("fcbridge_willDismiss");
        AdSpaceLog("spaceDidDismiss\n");
        // The resume sits between the two dismiss messages: willDismiss goes out while the player
        // is still paused, didDismiss after it has been told to run again.
        AdSpacePausePlayer(false);
        PostAdSpace("fcbridge_didDismiss");
    }
}

// Gives each event of the fake network a short internal name and sends it to AdSpaceEvent through
// relay. The script's message names are chosen there, because one event may need a log line, a
// pause or two messages.
fakeads::MessageTable AdSpaceMessages()
{
    fakeads::MessageTable table;
    table.receiver = bridge::kFlurryAdsReceiver;
    table.interstitialReady = "fetched";
    table.interstitialLoadFailed = "fetchFailed";
    table.interstitialOpen = "rendered";
    table.interstitialShowSuccess = "willPresent";
    table.interstitialShowFailed = "renderFailed";
    table.interstitialRewarded = "videoFinished";
    table.interstitialClick = "click";
    table.interstitialClose = "dismissed";
    table.relay = &AdSpaceEvent;
    return table;
}

// Records an SDK call and, if the network has no table yet, registers it first. fcbridge_init
// comes through here before any load or show can pass its initialised test, so events have a relay
// by then.
void AdSpaceSdk(const std::string& call)
{
    if (!fakeads::IsConfigured(AdSpaceStandIn::kAdSpaceNetwork))
        fakeads::Configure(AdSpaceStandIn::kAdSpaceNetwork, AdSpaceMessages());
    fakeads::Record(AdSpaceStandIn::kAdSpaceNetwork, call);
}

bool AdSpaceInitialised()
{
    return AdBridgesLocked([](Bridges& state) { return state.adSpace.initialised; });
}

// --- zone -----------------------------------------------------------------------------------------

void ZoneLog(const char* text)
{
    if (AdBridgesLocked([](Bridges& state) { return state.zone.logging; }))
        bridge::WriteBridgeLog(bridge::BridgeLog::kAdColony, text);
}

// Adds to the zone bridge's own list of calls, which covers both of its networks in the order the
// calls were made.
void ZoneCall(const std::string& call)
{
    AdBridgesLocked([&](Bridges& state) { state.zone.calls.push_back(call); });
}

// Answer of the configuration network. Its table names a single event, so the method and text need
// no look.
void ZoneConfigured(const std::string&, const std::string&)
{
    AdBridgesLocked(
        [](Bridges& state)
        {
            // The flags change before the post, so a load that the script asks for on hearing
            // _callback_onInitFinished finds configured already true.
            state.zone.configuring = false;
            state.zone.configured = true;
        });
    bridge::PostMessage(bridge::kAdColonyReceiver, "_callback_onInitFinished", "");
}

// Turns the zone network's events into log lines, state changes and messages. "completed" and
// "clicked" send nothing to the script; a completed view shows up later, in the payload of the
// close.
void ZoneEvent(const std::string& method, const std::string&)
{
    if (method == "loaded")
    {
        ZoneLog("Ad request succeeded");
        AdBridgesLocked(
            [](Bridges& state)
            {
                // The new ad replaces the previous one, takes over the requested zone and clears
                // the expired mark, all in one hold of the lock, so a reader never sees the new ad
                // with the old zone.
                state.zone.hasCurrent = true;
                state.zone.expired = false;
                state.zone.currentZone = state.zone.loadingZone;
            });
        bridge::PostMessage(bridge::kAdColonyReceiver, "_callback_onAdLoadedSuccess", "");
    }
    else if (method == "loadFailed")
    {
        ZoneLog("Ad request failed");
        bridge::PostMessage(bridge::kAdColonyReceiver, "_callback_onAdLoadedFailed", "");
    }
    else if (method == "opened")
    {
        ZoneLog("Ad Should have opened");
        ZoneLog("onAdColonyAdStarted");
        // Each show starts as not completed, so a completion left from an earlier show cannot
        // count for this one.
        AdBridgesLocked([](Bridges& state) { state.zone.viewCompleted = false; });
        bridge::PostMessage(bridge::kAdColonyReceiver, "_callback_onAdStarted", "");
    }
    else if (method == "completed")
    {
        ZoneLog("Ad view completed");
        AdBridgesLocked([](Bridges& state) { state.zone.viewCompleted = true; });
    }
    else if (method == "closed")
    {
        ZoneLog("Ad should have closed");
        ZoneLog("onAdColonyAdClosed");
        // The close carries whether the network saw the view completed: only such a view earns
        // the reward, so a video closed early pays nothing.
        const std::string payload = AdBridgesLocked(
            [](Bridges& state)
            {
                // Read and cleared in one step. For zone "Z", opened, completed, closed sends "1
                // Z"; opened, closed sends "0 Z", and so would a second close with no completion
                // in between.
                const bool completed = state.zone.viewCompleted;
                state.zone.viewCompleted = false;
                return std::string(completed ? "1 " : "0 ") + state.zone.currentZone;
            });
        bridge::PostMessage(bridge::kAdColonyReceiver, "_callback_onAdClosed", payload.c_str());
    }
    else if (method == "clicked")
        ZoneLog("User should have clicked");
}

// Registers the bridge's two networks, each only if it has no table yet. The first stands for the
// SDK's configuration, where an ad becoming ready means that configuring is done; the second
// carries the real video events.
void EnsureZoneNetworks()
{
    if (!fakeads::IsConfigured(ZoneStandIn::kConfigurationNetwork))
    {
        fakeads::MessageTable configuration;
        configuration.receiver = bridge::kAdColonyReceiver;
        configuration.interstitialReady = "configured";
        configuration.relay = &ZoneConfigured;
        fakeads::Configure(ZoneStandIn::kConfigurationNetwork, configuration);
    }
    if (!fakeads::IsConfigured(ZoneStandIn::kZoneNetwork))
    {
        fakeads::MessageTable table;
        table.receiver = bridge::kAdColonyReceiver;
        table.interstitialReady = "loaded";
        table.interstitialLoadFailed = "loadFailed";
        table.interstitialOpen = "opened";
        table.interstitialRewarded = "completed";
        table.interstitialClick = "clicked";
        table.interstitialClose = "closed";
        table.relay = &ZoneEvent;
        fakeads::Configure(ZoneStandIn::kZoneNetwork, table);
    }
}

// --- location -------------------------------------------------------------------------------------

void LocationLog(const char* text)
{
    if (AdBridgesLocked([](Bridges& state) { return state.location.logging; }))
        bridge::WriteBridgeLog(bridge::BridgeLog::kChartboost, text);
}

// Adds to one list shared by all locations, so calls for different locations keep their order
// relative to each other.
void LocationCall(const std::string& call)
{
    AdBridgesLocked([&](Bridges& state) { state.location.calls.push_back(call); });
}

// The log line depends on the logging switch; the message is sent either way.
void LocationPost(const char* diagnostic, const char* method, const std::string& location)
{
    LocationLog(diagnostic);
    bridge::PostMessage(bridge::kChartboostReceiver, method, location.c_str());
}

// The delegate's events of one location's interstitial network and of its video network.
std::function<void(const std::string&, const std::string&)> InterstitialEvents(std::string location)
{
    // The location is captured by copy, since the handler stays in the network's table long after
    // the call that made it has returned.
    return [location](const std::string& method, const std::string&)
    {
        if (method == "cached")
            LocationPost("didCacheInsterstitial", "callback_didCacheInterstitial", location);
        else if (method == "failed")
            LocationPost("didFailToLoadInterstitial", "callback_didFailToLoadInterstitial", location);
        else if (method == "clicked")
            LocationPost("didClickInterstitial", "callback_didClickInterstitial", location);
        else if (method == "closed")
        {
            // One close gives two messages, dismiss before close; the video handler keeps the same
            // order.
            LocationPost("didDismissInterstitial", "callback_didDismissInterstitial", location);
            LocationPost("didCloseInterstitial", "callback_didCloseInterstitial", location);
        }
    };
}

// Same pattern as InterstitialEvents, with the start of the show and the completed view reported
// as well. Completion is a message of its own here, not part of the close.
std::function<void(const std::string&, const std::string&)> VideoEvents(std::string location)
{
    return [location](const std::string& method, const std::string&)
    {
        if (method == "cached")
            LocationPost("didCacheRewardedVideo", "callback_didCacheRewardedVideo", location);
        else if (method == "failed")
            LocationPost("didFailToLoadRewardedVideo", "callback_didFailToLoadRewardedVideo", location);
        else if (method == "willDisplay")
            LocationPost("willDisplayVideo", "callback_willDisplayVideo", location);
        else if (method == "displayed")
            LocationPost("didDisplayRewardedVideo", "callback_didDisplayRewardedVideo", location);
        else if (method == "completed")
            LocationPost("didCompleteRewardedVideo", "callback_didCompleteRewardedVideo", location);
        else if (method == "clicked")
            LocationPost("didClickRewardedVideo", "callback_didClickRewardedVideo", location);
        else if (method == "closed")
        {
            LocationPost("didDismissRewardedVideo", "callback_didDismissRewardedVideo", location);
            LocationPost("didCloseRewardedVideo", "callback_didCloseRewardedVideo", location);
        }
    };
}

// The location's two networks, made on its first use.
void EnsureLocation(const std::string& location)
{
    // Testing the interstitial network is enough because both networks are registered together
    // below. A new network for a location has to be added after this test as well, or it would
    // miss its table.
    if (fakeads::IsConfigured(LocationStandIn::InterstitialNetwork(location)))
        return;
    fakeads::MessageTable interstitial;
    interstitial.receiver = bridge::kChartboostReceiver;
    interstitial.interstitialReady = "cached";
    interstitial.interstitialLoadFailed = "failed";
    interstitial.interstitialClick = "clicked";
    interstitial.interstitialClose = "closed";
    interstitial.relay = InterstitialEvents(location);
    fakeads::Configure(LocationStandIn::InterstitialNetwork(location), interstitial);
    fakeads::MessageTable video;
    video.receiver = bridge::kChartboostReceiver;
    video.interstitialReady = "cached";
    video.interstitialLoadFailed = "failed";
    video.interstitialOpen = "willDisplay";
    video.interstitialShowSuccess = "displayed";
    video.interstitialRewarded = "completed";
    video.interstitialClick = "clicked";
    video.interstitialClose = "closed";
    video.relay = VideoEvents(location);
    fakeads::Configure(LocationStandIn::VideoNetwork(location), video);
}

// Gate of the cache, show and has-cached entry functions: before a session has started they do
// nothing or answer 0.
bool LocationStarted()
{
    return AdBridgesLocked([](Bridges& state) { return state.location.started; });
}

// Sets a delegate switch; before the start there is no delegate and nothing changes.
void SetDelegateSwitch(const char* diagnostic, bool LocationDelegate::*member, int32_t value)
{
    // The diagnostic is logged even when the switch is not taken. Any value other than zero counts
    // as true. A switch set to 0 before _chartboostbridge_startSession is lost, and the session
    // begins with true.
    LocationLog(diagnostic);
    AdBridgesLocked(
        [&](Bridges& state)
        {
            if (state.location.started)
                state.location.delegate.*member = value != 0;
        });
}

// Reads one switch through a member pointer, so the three questions share this code. Before the
// start the answer is false, although the switches themselves default to true.
bool DelegateAnswer(const char* diagnostic, bool LocationDelegate::*member)
{
    LocationLog(diagnostic);
    return AdBridgesLocked([&](Bridges& state)
                           { return state.location.started && state.location.delegate.*member; });
}
} // namespace

namespace AdSpaceStandIn
{
// The newest owner replaces the previous one without asking. The old function object is destroyed
// under the lock, so nothing it captures may call the bridges from its destructor.
void SetPlayerPauser(const void* owner, std::function<void(bool pause)> pauser)
{
    AdBridgesLocked(
        [&](Bridges& state)
        {
            state.adSpace.pauserOwner = owner;
            state.adSpace.pauser = std::move(pauser);
        });
}

// Does nothing unless owner is the current one. If X installs, then Y installs, a late clear from
// X leaves Y's pauser in place.
void ClearPlayerPauser(const void* owner)
{
    AdBridgesLocked(
        [&](Bridges& state)
        {
            if (state.adSpace.pauserOwner != owner)
                return;
            state.adSpace.pauserOwner = nullptr;
            state.adSpace.pauser = nullptr;
        });
}

// Unlike the other two bridges, this one keeps its record in the fake network itself, where
// AdSpaceSdk writes it.
std::vector<std::string> SdkCalls()
{
    return fakeads::Calls(kAdSpaceNetwork);
}

bool Verbose()
{
    return AdBridgesLocked([](Bridges& state) { return state.adSpace.verbose; });
}

// Clears the fields one by one instead of assigning a new AdSpaceState, because the pauser and its
// owner must survive: they belong to whoever installed them and go through ClearPlayerPauser.
void Reset()
{
    AdBridgesLocked(
        [](Bridges& state)
        {
            state.adSpace.verbose = false;
            state.adSpace.initialised = false;
            state.adSpace.testAds = false;
            state.adSpace.adSpace.clear();
        });
    // Called after the lock is released. It takes no network name, so it is not limited to the
    // network of this bridge.
    fakeads::Reset();
}
} // namespace AdSpaceStandIn

namespace ZoneStandIn
{
std::vector<std::string> SdkCalls()
{
    return AdBridgesLocked([](Bridges& state) { return state.zone.calls; });
}

bool Configured()
{
    return AdBridgesLocked([](Bridges& state) { return state.zone.configured; });
}

// Marks the current ad as expired without removing it: _adcolonyplugin_isVideoAvailable then
// answers 0 until the next "loaded" event clears the mark.
void ExpireCurrentAd()
{
    AdBridgesLocked([](Bridges& state) { state.zone.expired = true; });
}

// Drops the whole zone state with its call list, so a new configure is needed before a load is
// accepted.
void Reset()
{
    AdBridgesLocked([](Bridges& state) { state.zone = ZoneState(); });
    fakeads::Reset();
}
} // namespace ZoneStandIn

namespace LocationStandIn
{
// Key of the location's interstitial network: "Main" gives "chartboost/interstitial/Main". The
// differing prefix in VideoNetwork keeps the two kinds of ad for one location apart, each with its
// own readiness.
std::string InterstitialNetwork(const std::string& location)
{
    return "chartboost/interstitial/" + location;
}

std::string VideoNetwork(const std::string& location)
{
    return "chartboost/video/" + location;
}

std::vector<std::string> SdkCalls()
{
    return AdBridgesLocked([](Bridges& state) { return state.location.calls; });
}

// The location is not used: one switch answers for all of them.
bool ShouldRequestInterstitial(const std::string&)
{
    return DelegateAnswer("shouldRequestInterstitial", &LocationDelegate::shouldRequestInterstitial);
}

bool ShouldDisplayInterstitial(const std::string&)
{
    return DelegateAnswer("shouldDisplayInterstitial", &LocationDelegate::shouldDisplayInterstitial);
}

bool ShouldRequestInterstitialsInFirstSession()
{
    return DelegateAnswer("shouldRequestInterstitialsInFirstSession",
                          &LocationDelegate::shouldRequestInterstitialsInFirstSession);
}

// Stays at 1 however often the session start is repeated, and returns to 0 with Reset.
int32_t DelegatesMade()
{
    return AdBridgesLocked([](Bridges& state) { return state.location.delegatesMade; });
}

// Also forgets that the session started, so the next _chartboostbridge_startSession runs in full
// and makes a new delegate with default switches.
void Reset()
{
    AdBridgesLocked([](Bridges& state) { state.location = LocationState(); });
    fakeads::Reset();
}
} // namespace LocationStandIn

// --- ad space entry functions -------------------------------------------------------------------

extern "C" void fcbridge_init(const char* adSpaceName)
{
    AdSpaceLog("fcbridge_init called\n");
    const std::string space = AdText(adSpaceName);
    // Test and set happen in one hold, so of several calls exactly one goes on. The first name
    // wins: init with "A" and then with "B" keeps "A", and the second call records nothing.
    const bool first = AdBridgesLocked(
        [&](Bridges& state)
        {
            if (state.adSpace.initialised)
                return false;
            state.adSpace.initialised = true;
            state.adSpace.adSpace = space;
            return true;
        });
    if (!first)
        return;
    // Runs after the lock is released, since AdSpaceSdk goes out to the fake network. This first
    // call also registers the event table.
    AdSpaceSdk("interstitial " + space);
    AdSpaceSdk("delegate");
    AdSpaceSdk("targeting");
}

extern "C" void fcbridge_fetchVideo()
{
    AdSpaceLog("fcbridge_fetchVideo called\n");
    // With an ad already waiting, no second fetch is asked for or recorded, and no didFetchAd
    // message follows; the script learns of the waiting ad through fcbridge_ready.
    if (!AdSpaceInitialised() || fakeads::IsInterstitialReady(AdSpaceStandIn::kAdSpaceNetwork))
        return;
    AdSpaceSdk("fetch");
    fakeads::LoadInterstitial(AdSpaceStandIn::kAdSpaceNetwork);
}

extern "C" int32_t fcbridge_ready()
{
    AdSpaceLog("fcbridge_ready called\n");
    // && binds tighter than ?:, so the answer is 1 when both hold. Before init the network is not
    // asked at all.
    return AdSpaceInitialised() && fakeads::IsInterstitialReady(AdSpaceStandIn::kAdSpaceNetwork) ? 1 : 0;
}

// Makes no readiness test of its own: the show is passed to the network, and the outcome reaches
// the script through AdSpaceEvent.
extern "C" void fcbridge_presentWithViewController()
{
    AdSpaceLog("fcbridge_presentWithViewController called\n");
    if (!AdSpaceInitialised())
        return;
    AdSpaceSdk("present");
    fakeads::ShowInterstitial(AdSpaceStandIn::kAdSpaceNetwork);
}

extern "C" void fcbridge_enableTestAds(int32_t enabled)
{
    AdSpaceLog("fcbridge_enableTestAds called\n");
    // The targeting object exists from init on; before it the switch goes nowhere.
    if (!AdSpaceInitialised())
        return;
    AdBridgesLocked([&](Bridges& state) { state.adSpace.testAds = enabled != 0; });
    AdSpaceSdk(std::string("testAds ") + bridge::YesNo(enabled != 0));
}

// Works before init too, which is how the log line of fcbridge_init itself can be made to appear.
extern "C" void fcbridge_setVerbose(int32_t verbose)
{
    AdBridgesLocked([&](Bridges& state) { state.adSpace.verbose = verbose != 0; });
}

// The same switch as fcbridge_setVerbose under a second name, so the later of the two calls
// decides.
extern "C" void fcbridge_enableLogging(int32_t enabled)
{
    fcbridge_setVerbose(enabled);
}

// --- zone entry functions -------------------------------------------------------------------------

extern "C" void _adcolonyplugin_configure(const char* appID, int32_t zoneCount, const char* const* zoneIDs,
                                          int32_t logging)
{
    // Set first, so that the log line of this very call already follows the new setting.
    AdBridgesLocked([&](Bridges& state) { state.zone.logging = logging != 0; });
    ZoneLog("_adcolonyplugin_configure");
    std::string zones;
    // Stops at the count or at the first null entry, whichever comes first: {"a", null, "b"} with
    // count 3 gives " a". A null array or a count of zero or less gives no zones. The leading
    // blank of each name separates it from the text before it.
    for (int32_t i = 0; zoneIDs != nullptr && i < zoneCount && zoneIDs[i] != nullptr; ++i)
        zones += " " + std::string(zoneIDs[i]);
    ZoneCall("configure " + AdText(appID) + zones);
    EnsureZoneNetworks();
    // A configure made while one is running is recorded but starts nothing; once the answer has
    // come, another one runs again. The flag has to be set before the load below, because the
    // answer clears it: set afterwards, it could stay true and block later configures.
    const bool start = AdBridgesLocked(
        [](Bridges& state)
        {
            if (state.zone.configuring)
                return false;
            state.zone.configuring = true;
            return true;
        });
    if (start)
        fakeads::LoadInterstitial(ZoneStandIn::kConfigurationNetwork);
}

extern "C" void adcolonyplugin_loadVideoAd(const char* zoneID)
{
    ZoneLog("adcolonyplugin_loadVideoAd");
    ZoneLog("Ad should start loading");
    const std::string zone = AdText(zoneID);
    // The zone is noted before the load starts because the "loaded" event copies it to
    // currentZone. A request before the configuration has finished is dropped: no SDK call is
    // recorded and no failure message goes out.
    const bool configured = AdBridgesLocked(
        [&](Bridges& state)
        {
            if (state.zone.configured)
                state.zone.loadingZone = zone;
            return state.zone.configured;
        });
    if (!configured)
        return;
    ZoneCall("requestInterstitial " + zone);
    fakeads::LoadInterstitial(ZoneStandIn::kZoneNetwork);
}

extern "C" void _adcolonyplugin_playVideoAd()
{
    ZoneLog("_adcolonyplugin_playVideoAd");
    // Without an ad that has loaded there is nothing to show, and the script gets no message about
    // it.
    if (!AdBridgesLocked([](Bridges& state) { return state.zone.hasCurrent; }))
        return;
    ZoneCall("show");
    fakeads::ShowInterstitial(ZoneStandIn::kZoneNetwork);
}

extern "C" int32_t _adcolonyplugin_isVideoAvailable()
{
    ZoneLog("_adcolonyplugin_isVideoAvailable");
    // An ad counts as available when one has loaded and it has not been marked expired; both are
    // read in one hold so that they belong together.
    return AdBridgesLocked([](Bridges& state) { return state.zone.hasCurrent && !state.zone.expired; }) ? 1
                                                                                                        : 0;
}

// --- location entry functions ---------------------------------------------------------------------

extern "C" void _chartboostbridge_startSession(const char* appID, const char* appSignature,
                                               const char* frameworkVersion)
{
    // Repeated starts end here without a log line or a record. The check and the new delegate
    // share one hold, so switches set after the first start are not put back by a later one.
    const bool first = AdBridgesLocked(
        [](Bridges& state)
        {
            if (state.location.started)
                return false;
            state.location.started = true;
            state.location.delegate = LocationDelegate();
            ++state.location.delegatesMade;
            return true;
        });
    if (!first)
        return;
    LocationLog("init");
    // The signature goes to the SDK only: the record names whether one was given.
    LocationCall("start " + AdText(appID) +
                 (AdText(appSignature).empty() ? " <no signature>" : " <signature>"));
    LocationCall("framework 0 " + AdText(frameworkVersion));
    LocationLog(("startSession appId: " + AdText(appID)).c_str());
    LocationCall("autoCache NO");
}

// The request is recorded before the delegate is asked, so a refused one still appears in
// SdkCalls, but it loads nothing and sends no message.
extern "C" void _chartboostbridge_cacheInterstitial(const char* location)
{
    LocationLog("cacheInterstitial");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return;
    LocationCall("cacheInterstitial " + where);
    if (!LocationStandIn::ShouldRequestInterstitial(where))
        return;
    EnsureLocation(where);
    fakeads::LoadInterstitial(LocationStandIn::InterstitialNetwork(where));
}

extern "C" void _chartboostbridge_showInterstitial(const char* location)
{
    LocationLog("showInterstitial");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return;
    LocationCall("showInterstitial " + where);
    EnsureLocation(where);
    // Readiness comes before the delegate's question, so shouldDisplayInterstitial is asked, and
    // logged, only when there is an ad to show. Either refusal ends the call without a message to
    // the script.
    if (!fakeads::IsInterstitialReady(LocationStandIn::InterstitialNetwork(where)))
        return;
    if (!LocationStandIn::ShouldDisplayInterstitial(where))
        return;
    fakeads::ShowInterstitial(LocationStandIn::InterstitialNetwork(where));
}

extern "C" int32_t _chartboostbridge_hasCachedInterstitial(const char* location)
{
    LocationLog("hasCachedInterstitial");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return 0;
    // Asking about a location for the first time also registers its two networks; the question
    // itself is not recorded as an SDK call.
    EnsureLocation(where);
    return fakeads::IsInterstitialReady(LocationStandIn::InterstitialNetwork(where)) ? 1 : 0;
}

// Goes from the record straight to the load: the delegate's request switch applies to
// interstitials and is not asked for videos.
extern "C" void _chartboostbridge_cacheRewardedVideo(const char* location)
{
    LocationLog("cacheRewardedVideo");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return;
    LocationCall("cacheRewardedVideo " + where);
    EnsureLocation(where);
    fakeads::LoadInterstitial(LocationStandIn::VideoNetwork(where));
}

extern "C" void _chartboostbridge_showRewardedVideo(const char* location)
{
    LocationLog("showRewardedVideo");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return;
    LocationCall("showRewardedVideo " + where);
    EnsureLocation(where);
    // With no video ready, the call stays in the record but nothing is shown and no message is
    // sent. The display switch is not asked here either.
    if (fakeads::IsInterstitialReady(LocationStandIn::VideoNetwork(where)))
        fakeads::ShowInterstitial(LocationStandIn::VideoNetwork(where));
}

extern "C" int32_t _chartboostbridge_hasCachedRewardedVideo(const char* location)
{
    LocationLog("hasCachedRewardedVideo");
    const std::string where = AdText(location);
    if (!LocationStarted())
        return 0;
    EnsureLocation(where);
    return fakeads::IsInterstitialReady(LocationStandIn::VideoNetwork(where)) ? 1 : 0;
}

extern "C" void _chartboostbridge_setShouldRequestInterstitial(int32_t value)
{
    SetDelegateSwitch("setShouldRequestInterstitial", &LocationDelegate::shouldRequestInterstitial, value);
}

extern "C" void _chartboostbridge_setShouldDisplayInterstitial(int32_t value)
{
    SetDelegateSwitch("setShouldDisplayInterstitial", &LocationDelegate::shouldDisplayInterstitial, value);
}

extern "C" void _chartboostbridge_setShouldRequestInterstitialsInFirstSession(int32_t value)
{
    SetDelegateSwitch("setShouldRequestInterstitialsInFirstSession",
                      &LocationDelegate::shouldRequestInterstitialsInFirstSession, value);
}

extern "C" void _chartboostbridge_setDebugLogEnabled(int32_t enabled)
{
    // The flag changes before the log line, so switching logging on announces itself and switching
    // it off is silent. It works before the session starts, unlike the delegate switches.
    AdBridgesLocked([&](Bridges& state) { state.location.logging = enabled != 0; });
    LocationLog("setDebugLogEnabled");
}
