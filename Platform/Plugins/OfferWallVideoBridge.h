#pragma once
// The offer-wall video bridge (entry functions _tapjoybridge_* in BridgeEntryFunctions.h): one
// direct-play video placement over the fake ad network OfferWallStandIn::kContentNetwork. Messages
// go to "TapJoyIOSReceiver":
// - every _tapjoybridge_init connects with its SDK key (the observers of the connection are added
//   by the first init of the process only) and answers "_callback_onConnect" "success" or "fail" as
//   scripted (ScriptConnect; success by default); the placement name of the latest init is kept;
// - _tapjoybridge_getVideoAd makes a new placement and requests its content: a fill makes the
//   content available and ready ("_callback_onGetFullScreenAdResponse" "success"); no fill with
//   the error kNoContent makes it unavailable, any other error is a failed request (both "fail");
//   content that is still ready from the last request answers "success" again;
// - _tapjoybridge_showVideoAd shows ready content (ready cleared): "_callback_onViewWillAppear",
//   "_callback_onViewDidAppear" with the placement name, "_callback_onVideoAdCompleted" "" when the
//   show's script names a reward, then "_callback_onViewWillDisappear" and
//   "_callback_onViewDidDisappear"; a show error goes as "_callback_onVideoAdError" with its text.
//   Without available content it only writes "No direct play video to show", before the content is
//   ready again "Direct play video not ready to show".
// The content's action, purchase and reward requests are completed at once and send nothing.
// Diagnostics ("TapJoyBridgeIOS: ...") only while the log switch is on.
//
// Thread rules: main thread only (entry functions, frames and the stand-in's scripting); the bridge
// keeps its state for the process without a lock.
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace OfferWallStandIn
{
constexpr const char* kContentNetwork = "tapjoy";
// The load error that means the request succeeded without content.
constexpr const char* kNoContent = "no content";
// How the next connects end, oldest first; without a script a connect succeeds.
void ScriptConnect(bool succeeds);
// What the SDK was asked, oldest first: "observers", "connect <key> logging <0|1>",
// "placement <name>", "request <name>", "show <name>", "complete <kind>".
std::vector<std::string> SdkCalls();
// The content asks for an action, a purchase or a reward (kind): completed at once.
void RequestFromContent(const std::string& kind);
bool ContentAvailable();
bool ContentReady();
std::string PlacementName();
// The bridge as a new process finds it.
void Reset();
} // namespace OfferWallStandIn
