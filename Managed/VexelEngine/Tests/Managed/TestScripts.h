#pragma once
// What the tests' script classes record for the tests to read (Scripts.cpp).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QorvArray;
struct QorvObject;

// The mouse messages the MouseReceiver scripts received, in order, and beside each the native
// address of the receiving behaviour.
std::vector<std::string>& ReceivedMouseMessages();
std::vector<intptr_t>& MouseMessageReceivers();

// What the SocialAnswers callbacks were called with, in order: "flag true", "flag false error
// text", "users Ann,Bo", "descriptions run,jump", "achievements run", "scores 900,800" (an empty
// array gives the word alone, a null one "<word> null").
std::vector<std::string>& SocialAnswers();

// What the AudioAnswers handlers were called with, in order: "first true", "second false",
// "read <samples>", "position <samples>".
std::vector<std::string>& AudioAnswers();
// Runs inside the PCM reader handler, before it fills the array (tests hold the handler there).
std::function<void()>& PCMReadHook();
// Runs after the PCM set-position handler recorded its call.
std::function<void(int32_t position)>& PCMSetPositionHook();
// Runs inside HookedFilter.OnAudioFilterRead (on the thread of the read) with the behaviour's
// managed object, the samples and the channel count; set it before the filter reads.
std::function<void(QorvObject* filter, QorvArray* data, int32_t channels)>& AudioFilterHook();
// The array each PCM read handed the handler, in order.
std::vector<QorvArray*>& PCMReadArrays();

// What the DisplayWatcher script noted, in order: "look " or "updated " and "<count> displays,
// handles <h0> <h1> ..., main <handle>" (DisplayScripts.cpp).
std::vector<std::string>& DisplayNotes();

// What LayoutWindow.Contents runs for the window id (GUIScripts.cpp).
std::function<void(int32_t windowID)>& LayoutWindowContents();

// What the EventReceiver methods were called with, in order: "Step", "Hit 0.5", "Count 3",
// "Say text", "Wrap 2", "Got ...", "Take transform", "Two 1 2" (AnimationScripts.cpp).
std::vector<std::string>& AnimationEventAnswers();
// Runs after each EventReceiver method recorded its call, with the recorded text.
std::function<void(const std::string&)>& AnimationEventHook();
// The calls the state machine behaviours of AnimationScripts.decl received, in order.
std::vector<std::string>& StateBehaviourCalls();

// What the script audio filters (HalvingFilter, ThrowingFilter, HookedFilter) saw: their calls, on any thread,
// and the channel count of the last one.
struct AudioFilterReadRecord
{
    std::atomic<int32_t> calls{0};
    std::atomic<int32_t> channels{0};
};
AudioFilterReadRecord& AudioFilterReads();
