#pragma once
// The native ad network's SDK (entry functions _fbnativead_* in BridgeEntryFunctions.h) over a
// scripted stand-in: each native ad object has a unique id, a placement and five callbacks (did
// load, will log impression, did click, did fail with an error text, did finish handling click).
// A load is answered on a worker thread of the SDK, as the real SDK's completion handlers are:
// did-load when the placement has scripted content, else did-fail with the scripted error (or
// "No fill"). Impression and click are recorded and answered the same way. The texts of a loaded
// object are owned copies; before its load they are null.
//
// Invariant: the object table and every object's callbacks are read and changed only under the
// SDK's mutex; an answer thread copies its callback under the mutex and calls it with the mutex
// released, counted as in flight, and dispose waits until no call of its object is in flight, so
// no callback of a disposed object runs once dispose has returned.
//
// Thread rules: entry functions on any thread but never from inside a callback of the same SDK (a
// callback that disposed its own object would wait for itself); callbacks run on the SDK's
// threads and must only hand the answer on (post a message), never call script code.
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

namespace NativeAdStandIn
{
struct AdContent
{
    std::string title;
    std::string subtitle;
    std::string body;
    std::string callToAction;
    std::string socialContext;
    std::string iconUrl;
    std::string coverUrl;
};

// Loads of the placement are answered with the content (did-load).
void SetContent(const std::string& placementId, const AdContent& content);
// Loads of the placement are answered with the error (did-fail).
void SetLoadError(const std::string& placementId, const std::string& error);
// What the SDK was asked, oldest first: "create <placement> -> <id>", "load <id>",
// "impression <id> <source>", "click <id> <source>", "dispose <id>", "test device <id>".
std::vector<std::string> Calls();
// The ids of the objects that exist now.
std::vector<int32_t> LiveObjects();
// Calls the object's did-load (it must have one) from `threads` threads at once: all are released
// together once each holds its copy of the callback; joined by WaitForAnswers.
void AnswerLoadFromThreads(int32_t uniqueId, int threads);
// While held, every answer thread stops after copying its callback, before calling it, until
// ReleaseAnswers; HeldAnswers counts the threads stopped there.
void HoldAnswers();
void ReleaseAnswers();
int HeldAnswers();
// Joins every answer thread started before the call.
void WaitForAnswers();
// Waits for the answers, then forgets objects, content, errors and calls; ids start again at 1.
void Reset();
} // namespace NativeAdStandIn
