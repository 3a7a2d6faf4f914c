#pragma once
// The three interstitial ad bridges (entry functions in BridgeEntryFunctions.h) over the fake ad
// networks of FakeAdNetwork.h:
// - ad space (fcbridge_*): one ad space, fixed by the first fcbridge_init, over the network
//   kAdSpaceNetwork. A load failure's script error is the SDK's error code and goes out as
//   "FETCH<code>", a failed show as "RENDER<code>". The render pauses the player before
//   "fcbridge_didRender" is sent; the dismissal sends "fcbridge_willDismiss", resumes the player
//   and sends "fcbridge_didDismiss". A show whose script names a reward is a video and ends with
//   "fcbridge_videoDidFinish". Payload: the ad space.
// - zone (_adcolonyplugin_*, adcolonyplugin_loadVideoAd): configuration finishes one frame after
//   _adcolonyplugin_configure ("_callback_onInitFinished"); loads before that request nothing.
//   Loads go over kZoneNetwork; the last loaded interstitial stays current until replaced, and is
//   available until the SDK marks it expired (ZoneStandIn::ExpireCurrentAd). A show's close sends
//   "_callback_onAdClosed" with "1 <zone>" when the network reported the view completed (a show
//   whose script names a reward) and "0 <zone>" for a video closed before its end.
// - location (_chartboostbridge_*): interstitials and rewarded videos per location, each location
//   over its own two networks (LocationStandIn::InterstitialNetwork, VideoNetwork); the delegate's
//   three switches answer the SDK's questions; a display answered false shows nothing.
//
// Invariant: every bridge's state (switches, ad space, zone, delegate) is read and changed only
// under the bridges' one mutex; answers are posted and the player is paused after it is released.
//
// Thread rules: entry functions and frames (EndRunLoopTurn) on the main thread, where the player
// is paused and resumed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace AdSpaceStandIn
{
constexpr const char* kAdSpaceNetwork = "flurryads";
// Who pauses the player while an ad is up (the shell); the latest owner's pauser is used.
void SetPlayerPauser(const void* owner, std::function<void(bool pause)> pauser);
void ClearPlayerPauser(const void* owner);
// What the SDK was asked, oldest first ("interstitial <ad space>", "fetch", "present", ...).
std::vector<std::string> SdkCalls();
bool Verbose();
// The SDK as a new process finds it; the pauser stays.
void Reset();
} // namespace AdSpaceStandIn

namespace ZoneStandIn
{
constexpr const char* kZoneNetwork = "adcolony";
// The network whose loads are the SDK's configuration (filled: configured).
constexpr const char* kConfigurationNetwork = "adcolony-configuration";
std::vector<std::string> SdkCalls();
bool Configured();
// The SDK marks the current interstitial expired.
void ExpireCurrentAd();
void Reset();
} // namespace ZoneStandIn

namespace LocationStandIn
{
std::string InterstitialNetwork(const std::string& location);
std::string VideoNetwork(const std::string& location);
// The SDK's calls over every location, oldest first ("start <app id> ...", "cacheInterstitial L").
std::vector<std::string> SdkCalls();
// The SDK's questions, answered by the delegate; false before the session starts (no delegate).
bool ShouldRequestInterstitial(const std::string& location);
bool ShouldDisplayInterstitial(const std::string& location);
bool ShouldRequestInterstitialsInFirstSession();
int32_t DelegatesMade();
void Reset();
} // namespace LocationStandIn
