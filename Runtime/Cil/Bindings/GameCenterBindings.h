#pragma once
// The Game Center bodies of VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform and
// GcLeaderboard over the platform's Game Center layer (Platform/GameCenter). A request's callback
// object travels as a strong GC handle that the layer hands back with its answer; the answer
// becomes the layer records (GcUserProfileData and the others) and calls of the platform's static
// callback methods of the core class table, or of the GcLeaderboard's setters.
//
// A GcLeaderboard's native record holds the layer's leaderboard and a weak handle of the managed
// object. Every live record is in one list; Dispose frees a record only when it is in the list.
// Invariant: the record list and the list of leaderboards waiting for release are read and
// written only under one mutex, and the layer is called only on the main thread: a Dispose on
// another thread (the finalizer's) takes its record out of the list and leaves the leaderboard
// for the main thread, which releases it at its next Game Center call or when the bindings stop.
//
// Thread rules: the bodies run on the main thread, except GcLeaderboard's Dispose (any attached
// thread).

#include <cstddef>

// Drops every answer still held, releases every leaderboard and the cached player image: the
// script runtime stops. The next Game Center call starts the bindings again.
void StopGameCenterBindings();

// Tests only: the number of live leaderboard records, and of leaderboards waiting for the main
// thread.
size_t GetGameCenterLeaderboardRecordCount();
size_t GetGameCenterPendingReleaseCount();
