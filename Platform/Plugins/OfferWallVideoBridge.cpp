// The offer-wall video bridge over the fake ad network (OfferWallVideoBridge.h).
#include "Platform/Plugins/OfferWallVideoBridge.h"
#include <deque>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"

namespace
{
// One object holds the bridge's state together with what the scripting functions queue and read
// back. The default member values are the state of a process in which no init has run yet.
struct OfferWallState
{
    bool made = false;
    bool observersAdded = false;
    bool logging = false;
    // Stays true after a show and after a failure other than kNoContent, while contentReady drops
    // with the show. A second show without a new request therefore finds content available but not
    // ready.
    bool contentAvailable = false;
    bool contentReady = false;
    // A placement was made by a video request.
    bool hasPlacement = false;
    std::string placementName;
    std::deque<bool> connects;
    std::vector<std::string> calls;
};

OfferWallState& OfferWall()
{
    // Allocated once and never deleted, so the state stays usable while other statics are
    // destroyed at exit. Reset assigns into the same object, which keeps references to it valid.
    static OfferWallState* state = new OfferWallState();
    return *state;
}

std::string OfferWallText(const char* text)
{
    return text != nullptr ? text : "";
}

void OfferWallLog(const char* text)
{
    if (OfferWall().logging)
        bridge::WriteBridgeLog(bridge::BridgeLog::kTapJoy, text);
}

void OfferWallPost(const char* method, const std::string& text)
{
    bridge::PostMessage(bridge::kTapJoyReceiver, method, text.c_str());
}

// The content network's events as the SDK's placement and video delegates tell them.
void OfferWallEvent(const std::string& method, const std::string& text)
{
    OfferWallState& state = OfferWall();
    if (method == "contentReady")
    {
        // Both flags are set before the success message goes out, so a show made in answer to it
        // is not refused.
        state.contentAvailable = true;
        state.contentReady = true;
        OfferWallLog("Content is ready");
        OfferWallPost("_callback_onGetFullScreenAdResponse", "success");
    }
    else if (method == "requestFailed")
    {
        if (text == OfferWallStandIn::kNoContent)
        {
            // Only this error withdraws the content. After another failure, content that arrived
            // earlier can still be shown.
            state.contentAvailable = false;
            OfferWallPost("_callback_onGetFullScreenAdResponse", "fail");
            OfferWallLog("FAIL to receive ad!");
        }
        else
        {
            OfferWallLog("Send event failed with error!");
            OfferWallPost("_callback_onGetFullScreenAdResponse", "fail");
        }
    }
    else if (method == "willAppear")
    {
        OfferWallLog("Content will appear for event");
        OfferWallPost("_callback_onViewWillAppear", state.placementName);
    }
    else if (method == "didAppear")
    {
        OfferWallLog("Content did appear for event");
        OfferWallPost("_callback_onViewDidAppear", state.placementName);
    }
    else if (method == "completed")
    {
        OfferWallLog("Video Ad Completed");
        OfferWallPost("_callback_onVideoAdCompleted", "");
    }
    else if (method == "disappear")
    {
        // The network reports a single close event, which is told to the receiver as two messages,
        // the will message before the did message.
        OfferWallLog("Content will disappear for event");
        OfferWallPost("_callback_onViewWillDisappear", state.placementName);
        OfferWallLog("Content did disappear for event");
        OfferWallPost("_callback_onViewDidDisappear", state.placementName);
    }
    else if (method == "videoError")
    {
        OfferWallLog("Video Ad Error");
        OfferWallPost("_callback_onVideoAdError", text);
    }
}

void EnsureOfferWallNetwork()
{
    if (fakeads::IsConfigured(OfferWallStandIn::kContentNetwork))
        return;
    fakeads::MessageTable table;
    // The names entered below are the ones OfferWallEvent compares against. A name changed in one
    // place only would match no branch there, and its event would be dropped without a log line.
    table.receiver = bridge::kTapJoyReceiver;
    table.interstitialReady = "contentReady";
    table.interstitialLoadFailed = "requestFailed";
    table.interstitialOpen = "willAppear";
    table.interstitialShowSuccess = "didAppear";
    table.interstitialRewarded = "completed";
    table.interstitialClose = "disappear";
    table.interstitialShowFailed = "videoError";
    table.relay = &OfferWallEvent;
    fakeads::Configure(OfferWallStandIn::kContentNetwork, table);
}
} // namespace

namespace OfferWallStandIn
{
void ScriptConnect(bool succeeds)
{
    OfferWall().connects.push_back(succeeds);
}

std::vector<std::string> SdkCalls()
{
    return OfferWall().calls;
}

void RequestFromContent(const std::string& kind)
{
    OfferWall().calls.push_back("complete " + kind);
}

bool ContentAvailable()
{
    return OfferWall().contentAvailable;
}

bool ContentReady()
{
    return OfferWall().contentReady;
}

std::string PlacementName()
{
    return OfferWall().placementName;
}

void Reset()
{
    // Assigning a fresh state also forgets unused connect scripts, the log switch and the mark
    // that the observers were added, so the next init records "observers" again.
    OfferWall() = OfferWallState();
    fakeads::Reset();
}
} // namespace OfferWallStandIn

// The first text is not used; every init connects again and keeps its placement name.
extern "C" void _tapjoybridge_init(const char*, const char* sdkKey, const char* videoPlacementName)
{
    OfferWallState& state = OfferWall();
    state.made = true;
    EnsureOfferWallNetwork();
    OfferWallLog("Initialize");
    // The mark outlives later inits: two inits in a row record "observers", "connect", "connect".
    if (!state.observersAdded)
    {
        OfferWallLog("Adding Observers");
        state.observersAdded = true;
        state.calls.push_back("observers");
    }
    state.calls.push_back("connect " + OfferWallText(sdkKey) + " logging " + (state.logging ? "1" : "0"));
    bool succeeds = true;
    if (!state.connects.empty())
    {
        // Each init uses up one scripted result. With a single false queued, the first init
        // answers "fail" and the second, finding the queue empty, answers "success".
        succeeds = state.connects.front();
        state.connects.pop_front();
    }
    // Kept even when the connect fails, and replaced by an empty name when the text is null.
    // Requests made from now on use it.
    state.placementName = OfferWallText(videoPlacementName);
    OfferWallLog(succeeds ? "Connect Succeeded" : "Connect Failed");
    OfferWallPost("_callback_onConnect", succeeds ? "success" : "fail");
}

extern "C" void _tapjoybridge_getVideoAd()
{
    OfferWallState& state = OfferWall();
    // Asks only for an earlier init, not for a successful connect.
    if (!state.made)
        return;
    EnsureOfferWallNetwork();
    state.hasPlacement = true;
    state.calls.push_back("placement " + state.placementName);
    state.calls.push_back("request " + state.placementName);
    // Content still ready at the network is the new placement's content at once.
    if (fakeads::IsInterstitialReady(OfferWallStandIn::kContentNetwork))
    {
        // Goes through the same handler as a real fill, so flags, log line and message are
        // identical. This sets contentReady again after a show cleared it.
        OfferWallEvent("contentReady", "");
        return;
    }
    fakeads::LoadInterstitial(OfferWallStandIn::kContentNetwork);
}

extern "C" void _tapjoybridge_showVideoAd()
{
    OfferWallState& state = OfferWall();
    if (!state.made)
        return;
    // Availability is tested before readiness, because the two refusals write different lines.
    // Neither of them sends a message.
    if (!state.contentAvailable)
    {
        OfferWallLog("No direct play video to show");
        return;
    }
    if (!state.contentReady)
    {
        OfferWallLog("Direct play video not ready to show");
        return;
    }
    // Cleared before the network is asked to show, so events raised during the show already see
    // the content as used up.
    state.contentReady = false;
    state.calls.push_back("show " + state.placementName);
    fakeads::ShowInterstitial(OfferWallStandIn::kContentNetwork);
}

extern "C" void _tapjoybridge_setDebugEnabled(int32_t enabled)
{
    OfferWall().logging = enabled != 0;
}
