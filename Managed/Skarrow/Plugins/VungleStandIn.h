#pragma once
// The scripted video ad network behind the stand-in wrapper VungleAds (VungleAds.decl): whether an
// ad is cached, how the next plays go, and what the wrapper asked. Answers are bridge messages to
// "VungleIOSReceiver" posted through the engine's message queue (bridge::PostMessage).
//
// Thread rules: main thread only (the wrapper's calls and the tests' scripting).
#include <string>
#include <vector>

namespace VungleStandIn
{
// How a play goes: the ad starts ("_callback_onAdStart") when `started`, then closes with the
// finished-view text ("_callback_onVideoViewFinished"). The default play starts and finishes "true".
struct PlayScript
{
    bool started = true;
    std::string finishedText = "true";
};

// The network as at start: an ad cached, every play the default, nothing recorded.
void Reset();
// Whether an ad is cached; with `announce`, a newly cached ad is also announced
// ("_callback_onCachedAdAvailable").
void SetCached(bool cached, bool announce = false);
bool IsCached();
// The next play goes as scripted (one script per play, oldest first; then the default again).
void ScriptPlay(const PlayScript& play);
// What the wrapper asked, oldest first: "init <app id>", "play <options JSON>", "pause", "resume".
std::vector<std::string> Calls();

// --- what the wrapper calls ---------------------------------------------------------------------
void Init(const std::string& appId);
// Without a cached ad the play shows nothing.
void Play(const std::string& optionsJson);
void Record(const std::string& call);
} // namespace VungleStandIn
