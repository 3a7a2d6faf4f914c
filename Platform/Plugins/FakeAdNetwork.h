#pragma once
// The ad network the ad bridges drive on this machine: one network per bridge, each with its own
// table of message names, loading and showing interstitials and rewarded videos as the tests
// script them (fill or no fill with an error text, shown or failed to show, the steps of a show,
// the reward's name, availability changes), every answer posted to the bridge's receiver after a
// delay counted in frames. A frame is one turn of the run loop (bridge::EndRunLoopTurn advances
// every network) or an explicit AdvanceFrames.
//
// Answers of one network keep their order: each new answer is due no earlier than the one posted
// before it, and at most one answer of a network goes out per frame, so a script's steps reach the
// receiver one frame apart.
//
// Invariant: every network's tables, scripts, state, pending answers and record are read and
// changed only under the one network mutex; answers are posted after it is released.
//
// Thread rules: main thread for the bridges' calls and the frames; scripting from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fakeads
{
// The methods a bridge's receiver has for each event; an empty name means the bridge sends nothing
// for that event. The availability words are what the receiver reads as available and not.
struct MessageTable
{
    std::string receiver;
    std::string interstitialReady;
    std::string interstitialLoadFailed;
    std::string interstitialOpen;
    std::string interstitialShowSuccess;
    std::string interstitialShowFailed;
    std::string interstitialClick;
    std::string interstitialClose;
    // Sent after the show's success when the show's script names a reward; empty sends nothing.
    std::string interstitialRewarded;
    std::string videoAvailabilityChanged;
    std::string videoRewarded;
    std::string videoShowFailed;
    std::string videoOpened;
    std::string videoStarted;
    std::string videoEnded;
    std::string videoClosed;
    std::string availableWord = "YES";
    std::string unavailableWord = "NO";
    // When set, each due answer goes to the relay (on the thread that advances the frames, after
    // the network mutex is released) instead of the receiver: a bridge that acts before sending
    // (pausing the player) or sends its own payloads posts from there.
    std::function<void(const std::string& method, const std::string& text)> relay;
};

// How the next interstitial load ends: filled, or not with the error text (which may be empty).
struct LoadScript
{
    bool fill = true;
    std::string error;
    int32_t delayFrames = 1;
};

// How the next show (interstitial or video) goes. A non-empty showError fails it with that text;
// otherwise the steps flagged run in their order (open, show success, start, end, click, reward,
// close), one frame apart. A video without a reward name earns none.
struct ShowScript
{
    std::string showError;
    bool started = true;
    bool ended = true;
    bool clicked = false;
    std::string reward = "reward";
    int32_t delayFrames = 1;
};

// What the network was asked, oldest first: "<call>" or "<call> <argument>...".
using CallRecord = std::vector<std::string>;

// The network of a bridge, made with its table on first use (a later Configure replaces the table).
void Configure(const std::string& network, const MessageTable& table);
bool IsConfigured(const std::string& network);

// --- what the tests script ----------------------------------------------------------------------
void ScriptLoad(const std::string& network, const LoadScript& script);
void ScriptShow(const std::string& network, const ShowScript& script);
// The video availability changes after the delay; the change is announced when it differs from
// the network's state or when announceAlways is set.
void ScheduleVideoAvailability(const std::string& network, bool available, int32_t delayFrames = 1,
                               bool announceAlways = false);
void SetPlacementCapped(const std::string& network, const std::string& placement, bool capped);

// --- what the bridges call ----------------------------------------------------------------------
void Record(const std::string& network, const std::string& call);
// Starts a load (the next LoadScript, else a fill after one frame); a load while one is pending or
// an interstitial is ready changes nothing but the record.
void LoadInterstitial(const std::string& network);
bool IsInterstitialReady(const std::string& network);
bool IsPlacementCapped(const std::string& network, const std::string& placement);
// Shows the ready interstitial; without one the show fails with "no interstitial is ready".
void ShowInterstitial(const std::string& network);
bool IsVideoAvailable(const std::string& network);
// Shows a video; without an available one the show fails with "no video is available". The
// availability stays as it is until a test schedules a change.
void ShowVideo(const std::string& network);

// --- frames and records -------------------------------------------------------------------------
// Posts every answer whose frame has come, at most one per network per frame.
void AdvanceFrames(int32_t count = 1);
size_t PendingAnswers(const std::string& network);
CallRecord Calls(const std::string& network);
// Forgets every network, its table, scripts, answers and record.
void Reset();
} // namespace fakeads
