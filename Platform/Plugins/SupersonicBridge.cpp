// The mediation bridge over the scripted ad network (SupersonicBridge.h).
#include "Platform/Plugins/SupersonicBridge.h"
#include <atomic>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"

using SupersonicStandIn::kNetwork;

namespace
{
// Goes from 0 to 1 at the first init and stays there through later inits; only Reset brings it
// back to 0.
std::atomic<int32_t> s_DelegatesMade{0};
std::atomic<bool> s_LogEnabled{false};

// Callers build the text before the switch is read, so a dropped line still costs its string.
// Nothing is written until setDebugLogEnabled turns the switch on.
void Log(const std::string& text)
{
    // Relaxed order is enough because the flag publishes no other data; it only decides whether
    // this line is written.
    if (s_LogEnabled.load(std::memory_order_relaxed))
        bridge::WriteBridgeLog(bridge::BridgeLog::kSupersonic, text.c_str());
}

// Building a std::string from a null pointer is undefined, so each C string argument passes
// through here first. After this, null and "" look the same to the code.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// The SDK's events by the receiver's method names.
fakeads::MessageTable SupersonicMessages()
{
    fakeads::MessageTable table;
    table.receiver = bridge::kSupersonicReceiver;
    table.interstitialReady = "callback_onInterstitialReady";
    table.interstitialLoadFailed = "callback_onInterstitialLoadFailed";
    table.interstitialOpen = "callback_onInterstitialOpen";
    table.interstitialShowSuccess = "callback_onInterstitialShowSuccess";
    table.interstitialShowFailed = "callback_onInterstitialShowFailed";
    table.interstitialClick = "callback_onInterstitialClick";
    table.interstitialClose = "callback_onInterstitialClose";
    table.videoAvailabilityChanged = "callback_onVideoAvailabilityChanged";
    table.videoRewarded = "callback_onRewardedVideoAdRewarded";
    table.videoShowFailed = "callback_onRewardedVideoShowFail";
    table.videoOpened = "callback_onRewardedVideoAdOpened";
    table.videoStarted = "callback_onVideoStart";
    table.videoEnded = "callback_onVideoEnd";
    table.videoClosed = "callback_onRewardedVideoAdClosed";
    return table;
}

// The network answers with the bridge's messages from its first use on, scripted or not.
void EnsureNetwork()
{
    // A network that is already configured keeps its table, so calling this before every record is
    // harmless.
    if (!fakeads::IsConfigured(kNetwork))
        fakeads::Configure(kNetwork, SupersonicMessages());
}

// Each entry function records its call here before it asks the network to load, show or answer.
// That order matters: it guarantees the message table is in place before the network has anything
// to report.
void Sdk(const std::string& call)
{
    EnsureNetwork();
    fakeads::Record(kNetwork, call);
}
} // namespace

namespace SupersonicStandIn
{
std::vector<std::string> SdkCalls()
{
    // Reads the record without configuring the network, so looking at the calls doesn't count as a
    // first use.
    return fakeads::Calls(kNetwork);
}

int32_t DelegatesMade()
{
    return s_DelegatesMade.load();
}

bool LogEnabled()
{
    return s_LogEnabled.load();
}

void Reset()
{
    s_DelegatesMade = 0;
    s_LogEnabled = false;
    // Unlike the other calls to the network, this one names no network.
    fakeads::Reset();
}
} // namespace SupersonicStandIn

extern "C" void _supersonicbridge_init(const char* appKey, const char* userId)
{
    // The user id is the device identifier, which no log line holds; the line says whether one came.
    Log(std::string("init userId: ") + (Text(userId).empty() ? "<none>" : "<given>"));
    // A second init skips this block but still records the user id, delegates and key calls below,
    // so the record grows by three entries per init while the count stays 1.
    if (s_DelegatesMade.load() == 0)
    {
        s_DelegatesMade.fetch_add(1);
        Log("init");
    }
    Sdk("setUserId " + Text(userId));
    Sdk("setDelegates");
    // The key goes to the SDK only: the record names whether one was given.
    Sdk(std::string("initWithAppKey ") + (Text(appKey).empty() ? "<empty>" : "<key>") +
        " interstitial rewardedvideo");
}

extern "C" void _supersonicbridge_validateIntegration()
{
    Log("validateIntegration");
    Sdk("validateIntegration");
}

extern "C" int32_t _supersonicbridge_isRewardedVideoAvailable()
{
    Log("isRewardedVideoAvailable");
    Sdk("isRewardedVideoAvailable");
    // The C interface returns an int32_t, so the answer is narrowed to exactly 1 or 0.
    return fakeads::IsVideoAvailable(kNetwork) ? 1 : 0;
}

extern "C" void _supersonicbridge_loadInterstitial()
{
    Log("loadInterstitial");
    Sdk("loadInterstitial");
    fakeads::LoadInterstitial(kNetwork);
}

extern "C" int32_t _supersonicbridge_isInterstitialReady()
{
    Log("isInterstitialReady");
    Sdk("isInterstitialReady");
    return fakeads::IsInterstitialReady(kNetwork) ? 1 : 0;
}

extern "C" int32_t _supersonicbridge_isInterstitialPlacementCapped(const char* placementName)
{
    Log("isInterstitialPlacementCapped placementName: " + Text(placementName));
    // The name follows one space: "Home" is recorded as "isInterstitialPlacementCapped Home", and
    // null leaves the bare call name with a trailing space.
    Sdk("isInterstitialPlacementCapped " + Text(placementName));
    return fakeads::IsPlacementCapped(kNetwork, Text(placementName)) ? 1 : 0;
}

extern "C" void _supersonicbridge_showInterstitial()
{
    Log("showInterstitial");
    Sdk("showInterstitial");
    fakeads::ShowInterstitial(kNetwork);
}

extern "C" void _supersonicbridge_showInterstitialWithPlacement(const char* placementName)
{
    Log("showInterstitial placementName: " + Text(placementName));
    Sdk("showInterstitial " + Text(placementName));
    // The placement reaches only the log and the record; the network is asked for the same show as
    // without one.
    fakeads::ShowInterstitial(kNetwork);
}

extern "C" void _supersonicbridge_showRewardedVideo()
{
    Log("showRewardedVideo");
    Sdk("showRewardedVideo");
    fakeads::ShowVideo(kNetwork);
}

extern "C" void _supersonicbridge_showRewardedVideoWithPlacement(const char* placementName)
{
    Log("showRewardedVideo placementName: " + Text(placementName));
    Sdk("showRewardedVideo " + Text(placementName));
    // As with interstitials, the placement doesn't influence which video the network shows.
    fakeads::ShowVideo(kNetwork);
}

extern "C" void _supersonicbridge_shouldTrackNetworkState(int32_t track)
{
    // Any nonzero value counts as yes, so 1 and -1 give the same record. The call is only logged
    // and recorded.
    Log(std::string("shouldTrackNetworkState shouldTrack: ") + bridge::YesNo(track != 0));
    Sdk(std::string("shouldTrackNetworkState ") + bridge::YesNo(track != 0));
}

extern "C" void _supersonicbridge_setDebugLogEnabled(int32_t enabled)
{
    // Stored before the log call, so switching on logs its own line while switching off is already
    // silent. The record gets the call either way.
    s_LogEnabled = enabled != 0;
    Log(std::string("setDebugLogEnabled: ") + bridge::YesNo(enabled != 0));
    Sdk(std::string("setDebugLogEnabled ") + bridge::YesNo(enabled != 0));
}

extern "C" void _supersonicbridge_setMediationSegment(const char* segmentName)
{
    Log("setMediationSegment: " + Text(segmentName));
    Sdk("setMediationSegment " + Text(segmentName));
}
