#pragma once
// The Game Center plug-in (its entry functions _gamecenter_* are in BridgeEntryFunctions.h): the
// local player's sign-in, friends, players and photos, the Game Center view, scores, leaderboards and
// achievements over the Game Center layer (Platform/GameCenter/GameCenter.h), answered as
// '|'-joined records to the receiver named by _gamecenter_authenticate:
//   "OnGameCenterAuthenticationEvent"      "true"|"false" (a sign-in view waits), error
//   "OnGameCenterLoadFriendsComplete"      cookie, error, identifiers...
//   "OnGameCenterLoadPlayersComplete"      cookie, error, (id, alias, display name, is friend)...
//   "OnGameCenterLoadPhotoComplete"        cookie, error, width, height
//   "OnGameCenterViewDismissed"            view state, category, time scope
//   "OnGameCenterRequestComplete"          cookie, error
//   "OnGameCenterLoadLeaderboardComplete"  cookie, error[, title, group, maximum range, local score,
//                                          scores...]; a score is id, rank, value, formatted value,
//                                          date, context; a missing local score "||0|0||0|0"
//   "OnGameCenterLoadAchievementsComplete" cookie, error, (id, percent, date)...
//   "OnGameCenterLoadAchievementDescriptionsComplete"
//                                          cookie, error, (id, title, unachieved, achieved, points,
//                                          replayable, hidden, group)...
// Every free text (errors, aliases, display names, formatted values, titles, descriptions, group
// identifiers and leaderboard titles) has each '|' written as "&#124;"; player ids, achievement ids
// and categories go as they come. A request that needs an answer is refused (logged, nothing
// asked) before any _gamecenter_authenticate named a receiver. The plug-in writes no other log
// lines.
//
// The layer has one receiver of its answers: the plug-in installs itself at each entry function,
// as the engine's social bindings do at theirs, so the game uses one of the two at a time.
//
// The view pauses the player while it is on the screen and resumes it after its answer is sent.
//
// Invariant: the receiver name, the version, the pending requests, the photo cache, the pending
// sign-in view and the player's pauser are read and changed only under the plug-in's mutex; answers (which may come on the
// layer's worker threads) take what they need under it and post after releasing it.
//
// Thread rules: entry functions and the stand-in's controls on the main thread; the layer's
// answers on any thread.
#include <cstdint>
#include <functional>
#include <string>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace GameCenterPluginStandIn
{
// The system version text the plug-in reads at each authenticate (default: the device's).
void SetSystemVersion(const std::string& version);
// The player closes the Game Center view the plug-in showed: the layer's view goes and its answer
// is sent. False when the plug-in shows none.
bool DismissView();
// Who pauses the player while the Game Center view is on the screen (the application shell), with
// an owner so that only it clears its own; none by default (the view then pauses nothing).
void SetPlayerPauser(const void* owner, std::function<void(bool pause)> pauser);
void ClearPlayerPauser(const void* owner);
// The photos loaded and not yet copied.
size_t CachedPhotoCount();
// No receiver, version 0, nothing pending or cached; the layer is left as it is.
void Reset();
} // namespace GameCenterPluginStandIn
