#pragma once
// The video ad bridge (entry functions _vunglebridge_* in BridgeEntryFunctions.h) over a scripted
// SDK: the first _vunglebridge_init starts it with the app id (later ones do nothing); the SDK has
// an ad cached from its start until a test says otherwise (SetCached), and a newly cached ad may be
// announced ("_callback_onCachedAdAvailable"). A play of the cached ad sends "_callback_onAdStart"
// when the ad shows and "_callback_onVideoViewFinished" with "true" when the view was completed,
// else "false", to "VungleIOSReceiver"; a play without a cached ad writes "Error recieved in playAd
// ..." and sends nothing. Play options come as JSON: "orientations" an index 0 to 6 of the
// orientation table (any other number writes the orientation line and keeps the mask),
// "incentivized" a boolean; a text that is no JSON object plays with the defaults (not
// incentivized, landscape 24). Diagnostics ("VungleBridgeIOS: ...") only while the log switch is
// on; the play errors and the JSON and orientation lines always.
//
// Thread rules: main thread only (entry functions and the stand-in's scripting); the bridge keeps
// its state for the process without a lock.
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace VideoAdStandIn
{
// The UIKit interface-orientation masks of the scripts' indices 0 to 6, and the default.
constexpr uint32_t kOrientationMasks[7] = {2, 16, 8, 4, 24, 30, 26};
constexpr uint32_t kDefaultOrientationMask = 24;

// The SDK's options of a play, read from the scripts' JSON.
struct PlayOptions
{
    bool incentivized = false;
    uint32_t orientations = kDefaultOrientationMask;
};
// Reads the options text; orientation indices outside the table write the orientation line.
PlayOptions ReadPlayOptions(const char* json);

// How a play goes: the ad shows ("_callback_onAdStart") when `shows`; the close reports the view
// completed when `completed`. The default play shows and completes.
struct PlayScript
{
    bool shows = true;
    bool completed = true;
};
// Whether the SDK has an ad cached; with `announce` the change is told to the delegate (a cached
// ad as "_callback_onCachedAdAvailable", none only as a diagnostic).
void SetCached(bool cached, bool announce = false);
// The next play goes as scripted (one script per play, oldest first; then the default again).
void ScriptPlay(const PlayScript& play);
// What the SDK was asked, oldest first: "init <app id>", "play incentivized <0|1> orientations
// <mask>".
std::vector<std::string> SdkCalls();
// The SDK as a new process finds it: not started, an ad cached, nothing recorded.
void Reset();
} // namespace VideoAdStandIn
