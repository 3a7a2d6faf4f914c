/*
 * Supplies the decisions the analytics client makes before it touches the service: folder key,
 * state transitions, ids, and whether an event goes out or waits. Submit turns an event into a
 * record and passes it to QueueOrHold, which hands it to the handler or appends it to the held
 * list. Release and Drop each empty that list, by queueing or by releasing.
 */
#include "Runtime/Connect/ConnectClientRules.h"
#include <ctime>
#include "Runtime/Connect/CloudServiceEvents.h"
#include "Runtime/Connect/CloudServiceHandler.h"

std::string ConnectProjectKey(const std::string& projectId, const std::string& applicationId)
{
    return projectId.empty() ? "local." + applicationId : projectId;
}

int32_t ValidateConnectTransition(int32_t current, int32_t target, const ConnectTransitionFacts& facts)
{
    // From state 0, a target of 0 is refused here too.
    if (target == current || target < 1 || target > 5)
        return -1;
    switch (current)
    {
    case 0:
    case 5:
        return target == 1 ? 1 : -1;
    case 1:
        if (target == 4)
            return -1;
        // The answer may differ from the request: asking for 3 from 1 returns 2, so callers must
        // act on the result.
        return target == 3 ? 2 : target;
    case 2:
        return target == 3 && !facts.analyticsEnabled ? 4 : target;
    case 4:
        return target == 3 && (!facts.configReceived || facts.newSessionPending) ? 2 : target;
    default:
        return target;
    }
}

uint64_t MakeRandomIdFrom(uint32_t a)
{
    uint32_t b = a * 1790253981u + 1900727103u;
    const uint32_t t = a ^ (a << 11);
    b ^= t ^ (t >> 8) ^ (b >> 19);
    // Both halves come from the same b; an input of 0 gives 1900725526 in each.
    return (uint64_t(b & 0x7fffffffu) << 32) | b;
}

uint64_t MakeRandomId()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return MakeRandomIdFrom(uint32_t(uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec)));
}

void ConnectEventGate::Submit(CloudServiceEvent& event, uint32_t version, uint32_t clientVersion, bool immediate,
                              bool running, CloudServiceHandler* handler, uint64_t nowMilliseconds)
{
    // A held event keeps its submission time, not the time of Release.
    event.timestamp = nowMilliseconds;
    const EngineString text = EventToJson(event, version, "analytics");
    uint32_t kind = 0;
    if (version != clientVersion)
        kind = version != 0 ? 2 : 1;
    EventRecord* record = new EventRecord(std::string(text.c_str(), text.size()), 0, kind);
    QueueOrHold(record, immediate, running, handler);
}

void ConnectEventGate::QueueOrHold(EventRecord* record, bool immediate, bool running, CloudServiceHandler* handler)
{
    // Without a handler even an immediate event is held.
    if (handler != nullptr && (immediate || running))
    {
        // The handler takes the record's reference.
        handler->QueueEvent(record);
        return;
    }
    Mutex::AutoLock lock(m_Lock);
    m_Held.push_back(record);
}

void ConnectEventGate::Release(CloudServiceHandler& handler)
{
    std::vector<EventRecord*> held;
    {
        Mutex::AutoLock lock(m_Lock);
        // Swapping under the lock lets QueueEvent run without it.
        held.swap(m_Held);
    }
    for (EventRecord* record : held)
        handler.QueueEvent(record);
}

void ConnectEventGate::Drop()
{
    std::vector<EventRecord*> held;
    {
        Mutex::AutoLock lock(m_Lock);
        held.swap(m_Held);
    }
    // The gate still owns these references, so it gives them up itself.
    for (EventRecord* record : held)
        record->Release();
}

size_t ConnectEventGate::GetHeldCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Held.size();
}

std::vector<std::string> ConnectEventGate::GetHeldTexts()
{
    Mutex::AutoLock lock(m_Lock);
    std::vector<std::string> texts;
    texts.reserve(m_Held.size());
    for (const EventRecord* record : m_Held)
        texts.push_back(record->text);
    return texts;
}
