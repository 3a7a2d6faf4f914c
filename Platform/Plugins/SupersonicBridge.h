#pragma once
// The rewarded-video and interstitial mediation bridge (its entry functions _supersonicbridge_*
// are in BridgeEntryFunctions.h) over the ad network "supersonic" of FakeAdNetwork.h. Every SDK
// event goes to "SupersonicBridgeReceiver" as one message:
//   "callback_onInterstitialReady" ""              "callback_onInterstitialLoadFailed" error
//   "callback_onInterstitialOpen" ""               "callback_onInterstitialShowSuccess" ""
//   "callback_onInterstitialShowFailed" error      "callback_onInterstitialClick" ""
//   "callback_onInterstitialClose" ""              "callback_onVideoAvailabilityChanged" YES / NO
//   "callback_onRewardedVideoAdRewarded" reward    "callback_onRewardedVideoShowFail" error
//   "callback_onRewardedVideoAdOpened" ""          "callback_onRewardedVideoAdClosed" ""
//   "callback_onVideoStart" ""                     "callback_onVideoEnd" ""
// An error without a description goes as "". Diagnostics ("SupersonicBridgeIOS: ...") are written
// only while the log switch is on; neither the app key nor the user id (the device
// identifier) reaches them.
//
// Invariant: the delegate flag and the log switch are atomics changed only by the entry functions
// on the main thread; the network's state is the fake network's, under its mutex.
//
// Thread rules: entry functions on the main thread.
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace SupersonicStandIn
{
// The network's name in FakeAdNetwork.h.
constexpr const char* kNetwork = "supersonic";
// What the SDK was asked, oldest first ("init <user id> <ad units>", "setSegment <name>", ...).
std::vector<std::string> SdkCalls();
// How many times the SDK's delegate object was made (once per process at most).
int32_t DelegatesMade();
bool LogEnabled();
// The SDK as a new process finds it: no delegate, log switch off, the network forgotten.
void Reset();
} // namespace SupersonicStandIn
