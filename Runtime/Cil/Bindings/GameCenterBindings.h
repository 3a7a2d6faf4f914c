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
// Results reach script code at once or through the delivery queue, which the player loop drains
// one record per frame (DeliverNextGameCenterCallback in kPlayerLoopGameCenterStep): at once are
// the counts, records and photos of friends, users and achievement descriptions, the loaded
// achievements and top scores, the leaderboard's setters and the sign-in answer of a player
// already signed in (or without Game Center); queued are the triggers, the progress, score and
// leaderboard callbacks, the reset answer and every other sign-in answer. A callback object's
// handle is released after its result was delivered.
// Invariant: the delivery queue is read and written only under its recursive mutex; a record is
// taken out before it is delivered, so a delivery that queues again (on any thread) never waits
// for itself and each record is delivered once; and every delivery (at once on any thread, queued
// on the main thread) holds one recursive delivery mutex, so Game Center script code never runs on
// two threads at a time.
//
// Thread rules: the bodies run on the main thread, except GcLeaderboard's Dispose (any attached
// thread). InvokeGameCenterCallback and QueueGameCenterCallback take any thread.

#include <cstddef>
#include <cstdint>
#include <functional>

// One result for script code: calls the methods of GameCenterPlatform (or a GcLeaderboard) with
// its arguments, made when it runs.
using GameCenterDelivery = std::function<void()>;

// Delivers at once: on the main thread directly; on another thread attached to the script
// runtime for the call. A thread that gets no attachment slot queues the result for the main
// thread instead of calling script code unattached. The handle (0 for none) is released after the
// delivery.
void InvokeGameCenterCallback(GameCenterDelivery deliver, uint32_t handle = 0);
// Appends to the delivery queue; the handle (0 for none) is released after the delivery.
void QueueGameCenterCallback(GameCenterDelivery deliver, uint32_t handle = 0);
// The player loop's Game Center step: delivers the oldest queued result, if any (main thread).
void DeliverNextGameCenterCallback();
size_t GetQueuedGameCenterCallbackCount();

// The player finished with the Game Center view on the screen: the application regains focus
// ("OnApplicationFocus" true). False when no view was shown. Showing one sends focus false.
bool DismissGameCenterView();

// Drops every answer still held and every queued result, releases every leaderboard and the
// cached player image: the script runtime stops. The next Game Center call starts the bindings again.
void StopGameCenterBindings();

// Tests only: the number of live leaderboard records, and of leaderboards waiting for the main
// thread.
size_t GetGameCenterLeaderboardRecordCount();
size_t GetGameCenterPendingReleaseCount();
