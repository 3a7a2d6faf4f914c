#pragma once
// The rules of the analytics client over the analytics service (CloudServiceHandler.h): the
// project key that names its folder, the transition table of its states, its random ids, and the
// gate that holds its events until the client runs.
//
// States: 0 none, 1 initialized, 2 configuring, 3 running, 4 paused, 5 stopped. A request for the
// current state is refused; from 0 or 5 only 1 is taken; from 1, 4 is refused and 3 enters 2
// (the configuration first); from 2, 3 enters 4 while analytics is disabled; from 4, 3 enters 2
// while no configuration was received or a new session is due; every other request is entered.
//
// Thread rules: the gate's list is guarded by its mutex (events may be submitted from any
// thread); the rest are pure functions.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Threads/Mutex.h"

class CloudServiceHandler;
class CloudServiceEvent;
struct EventRecord;

// The cloud project id, or "local.<application id>" when it is empty.
std::string ConnectProjectKey(const std::string& projectId, const std::string& applicationId);

struct ConnectTransitionFacts
{
    bool analyticsEnabled = true;
    bool configReceived = false;
    bool newSessionPending = false;
};
// The state a request enters, or -1 when it is refused.
int32_t ValidateConnectTransition(int32_t current, int32_t target, const ConnectTransitionFacts& facts);

// A 64-bit id from the monotonic clock's nanoseconds (a xorshift step); the high word never has
// its top bit set.
uint64_t MakeRandomId();
uint64_t MakeRandomIdFrom(uint32_t nanoseconds);

// Holds event records until the client runs: Submit stamps and writes an event and queues it on
// the handler when running (or immediate), else keeps it; Release hands every kept record over
// in submission order; Drop empties the list.
class ConnectEventGate
{
public:
    ~ConnectEventGate() { Drop(); }

    // The event in the envelope of `version` (prefix "analytics"); kind 2 (version not 0) or 1
    // (version 0) when it differs from the client's own version. The record goes to the handler
    // when one is given and the event is immediate or the client runs; else it is kept.
    void Submit(CloudServiceEvent& event, uint32_t version, uint32_t clientVersion, bool immediate, bool running,
                CloudServiceHandler* handler, uint64_t nowMilliseconds);
    void QueueOrHold(EventRecord* record, bool immediate, bool running, CloudServiceHandler* handler);
    void Release(CloudServiceHandler& handler);
    void Drop();
    size_t GetHeldCount();
    std::vector<std::string> GetHeldTexts();

private:
    Mutex m_Lock;
    std::vector<EventRecord*> m_Held;
};
