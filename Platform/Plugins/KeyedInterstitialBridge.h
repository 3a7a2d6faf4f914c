#pragma once
// The keyed interstitial bridge (entry functions _inmobibridge_* in BridgeEntryFunctions.h): any
// number of ads at once, each under a key the scripts choose and over its own fake ad network
// (KeyedInterstitialStandIn::Network), made by the first cache or has-cached of the key with the
// placement id read then (later placement ids are ignored). Events go to "InmobiBridgeReceiver"
// with the key as the payload: "callback_didCacheAd", "callback_didFailToLoadAd",
// "callback_willShowAd", "callback_didCompleteIncentive" (a show whose script names a reward),
// "callback_didDismissAd". Diagnostics ("InmobiBridgeIOS: ...") only while the log switch is on;
// refused calls send nothing.
//
// Invariant: the delegate flag, the ad table and the log switch are read and changed only under the
// bridge's mutex; answers are posted after it is released.
//
// Thread rules: entry functions and frames on the main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace KeyedInterstitialStandIn
{
// The fake ad network of the ad under the key.
std::string Network(const std::string& key);
// A placement text as a signed 64-bit decimal: leading blanks and a sign, then digits up to the
// first other character; no digits gives 0, a number out of range the nearest limit.
int64_t ParsePlacementId(const char* text);
// The placement id of the ad under the key; nullopt when the table holds no such ad.
std::optional<int64_t> PlacementOf(const std::string& key);
// What the SDK was asked, oldest first ("init <account>", "create <key> <placement>", "load <key>").
std::vector<std::string> SdkCalls();
// The SDK's log level: 2 while debug logs are on, else 0.
int32_t LogLevel();
void Reset();
} // namespace KeyedInterstitialStandIn
