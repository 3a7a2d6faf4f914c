/*
 * Keeps a time-sorted set of pending callbacks and runs the due ones on each Update pass.
 * CallDelayed turns a delay into an absolute due time on a clock picked by the mode bits; Update
 * walks from the earliest record and stops at the first not yet due. Callbacks may queue or cancel
 * during that walk, so Update and the cancel methods erase through Remove, which keeps
 * m_NextRecord valid, and m_PassStamp marks records that must wait for another pass. Objects are
 * held by instance id, so a dead one is noticed when its record comes up.
 */
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include <cmath>
#include <limits>
#include "Runtime/Logging/Check.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Engine/EngineServices.h"

namespace
{
struct ClockReadings
{
    double fixedStep = 0.0;
    double frame = 0.0;
    double active = 0.0;
    int32_t frameCount = 0;
};

ClockReadings ReadClocks()
{
    ClockReadings readings;
    if (const ITimeClocks* clocks = GetITimeClocks())
    {
        readings.fixedStep = clocks->GetFixedStepTime();
        readings.frame = clocks->GetFrameTime();
        readings.active = clocks->GetActiveTime();
        readings.frameCount = clocks->GetFrameCount();
    }
    return readings;
}

// A NaN key would break the ordering of the set; such a call never falls due instead.
double SanitizeDueTime(double dueTime)
{
    return std::isnan(dueTime) ? std::numeric_limits<double>::infinity() : dueTime;
}

// A delayed destroy is an immediate destroy once due, with the usual component-dependency check.
void DeleteObjectDirectly(Object& object)
{
    DestroyObjectImmediate(&object, false);
}

bool DestroyObjectDelayedCall(Object* object, void*)
{
    if (object == nullptr)
        return false;
    if (auto destroy = GetEngineServices().delayedDestroy)
        destroy(*object);
    else
        DeleteObjectDirectly(*object);
    return false;
}
} // namespace

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::CleanupBeforeDestroy()
{
    Clear();
    Super::CleanupBeforeDestroy();
}

void DelayedCallManager::CallDelayed(Callback callback, int32_t objectInstanceID, float delay, void* userData,
                                     float repeatInterval, CleanupCallback cleanup, uint32_t mode)
{
    const ClockReadings clocks = ReadClocks();
    // The maximum means that no clock is chosen yet, so the test below picks the frame clock when
    // it is the only one asked for. With both bits set the earlier clock wins: fixed step 2.00,
    // frame 2.01 and delay 0.5 give a due time of 2.5.
    double start = (mode & kRunFixedFrameRate) != 0 ? clocks.fixedStep : std::numeric_limits<double>::max();
    if ((mode & kRunDynamicFrameRate) != 0 && clocks.frame < start)
        start = clocks.frame;
    // With neither bit set, the maximum is replaced by the active clock, the one Update compares
    // due times with.
    if ((mode & (kRunFixedFrameRate | kRunDynamicFrameRate)) == 0)
        start = clocks.active;

    Record record;
    record.dueTime = SanitizeDueTime(start + double(delay));
    record.earliestFrame = (mode & kWaitForNextFrame) != 0 ? clocks.frameCount + 1 : -1;
    record.repeatInterval = repeatInterval;
    record.repeats = repeatInterval != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.objectInstanceID = objectInstanceID;
    record.mode = mode;
    // Update raises the stamp before it walks, so a call queued between passes can run in the next
    // one, while a call queued inside a pass carries that pass's stamp and is skipped by it.
    record.stamp = m_PassStamp;
    // A multimap inserts after the records with an equal key.
    m_Calls.emplace(record.dueTime, record);
}

DelayedCallManager::Container::iterator DelayedCallManager::Remove(Container::iterator it)
{
    // Erasing the record the pass would visit next would leave m_NextRecord dangling, so it moves
    // on first.
    if (m_NextRecord == it)
        ++m_NextRecord;
    return m_Calls.erase(it);
}

void DelayedCallManager::CancelCallDelayed(int32_t objectInstanceID, Callback callback, MatchCallback match,
                                           void* matchData)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        Container::iterator next = std::next(it);
        const Record record = it->second;
        if (record.objectInstanceID == objectInstanceID && record.callback == callback &&
            (match == nullptr || match(record.userData, matchData)))
        {
            // The set may change under a clean-up; continue from the successor computed before.
            next = Remove(it);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        it = next;
    }
}

void DelayedCallManager::CancelCallDelayedPair(int32_t objectInstanceID, Callback callbackA,
                                               Callback callbackB)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        Container::iterator next = std::next(it);
        const Record record = it->second;
        if (record.objectInstanceID == objectInstanceID &&
            (record.callback == callbackA || record.callback == callbackB))
        {
            next = Remove(it);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        it = next;
    }
}

bool DelayedCallManager::HasPendingCall(int32_t objectInstanceID, Callback callback, MatchCallback match,
                                        void* matchData) const
{
    for (const auto& entry : m_Calls)
    {
        const Record& record = entry.second;
        if (record.objectInstanceID == objectInstanceID && record.callback == callback &&
            (match == nullptr || match(record.userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(uint32_t mask)
{
    const ClockReadings clocks = ReadClocks();
    const double now = clocks.active;
    const int32_t frame = clocks.frameCount;
    ++m_PassStamp;

    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        if (it->second.dueTime > now)
            break; // sorted: nothing later is due
        // The successor is saved before anything runs, and the record is copied because its node
        // is erased before the callback.
        m_NextRecord = std::next(it);
        const Record record = it->second;
        if ((record.mode & mask) == 0 || record.stamp == m_PassStamp || record.earliestFrame > frame)
        {
            it = m_NextRecord;
            continue;
        }

        Object* object = Object::IDToPointer(record.objectInstanceID);
        if (object != nullptr && record.repeats)
        {
            Record again = record;
            // The next due time counts from the old one, not from now, so lateness does not add
            // up: a record due at 1.0 with interval 0.5, met at 3.0, is queued for 1.5 and catches
            // up by one run per pass.
            again.dueTime = SanitizeDueTime(record.dueTime + double(record.repeatInterval));
            if ((record.mode & kWaitForNextFrame) != 0)
                again.earliestFrame = frame + 1;
            // Marked as run in this pass: a record whose interval is too small to move it past
            // `now` would otherwise be met again by this walk, over and over.
            again.stamp = m_PassStamp;
            Remove(it);
            // Queued again before the callback runs, so the callback can find and cancel its own
            // repeat. Its result is ignored, and the clean-up waits until the record is cancelled,
            // cleared or found without a live object.
            m_Calls.emplace(again.dueTime, again);
            record.callback(object, record.userData);
        }
        else if (object != nullptr)
        {
            Remove(it);
            // A call that does not repeat has already left the set here, so its callback does not
            // find itself pending. On false the user data is not released.
            if (record.callback(object, record.userData) && record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        else
        {
            // The object is gone: the callback is skipped, but the user data is still released,
            // even for a repeating record.
            Remove(it);
            if (record.cleanup != nullptr)
                record.cleanup(record.userData);
        }
        // The calls may have removed what followed; m_NextRecord was kept pointing past it.
        it = m_NextRecord;
    }
    m_NextRecord = m_Calls.end();
}

void DelayedCallManager::Clear()
{
    Container calls(m_Calls.get_allocator());
    // Moving all records out first lets the callbacks below queue new calls without disturbing
    // this loop.
    calls.swap(m_Calls);
    // After the swap m_NextRecord may refer to a record that was moved out. Setting it to the end
    // also stops a pass whose callback called Clear.
    m_NextRecord = m_Calls.end();
    for (auto& entry : calls)
    {
        const Record& record = entry.second;
        if ((record.mode & kRunOnClearDelayedCalls) != 0)
        {
            if (Object* object = Object::IDToPointer(record.objectInstanceID))
                record.callback(object, record.userData);
        }
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    calls.clear();
    // Calls queued by the clear-time calls are released without running, so clearing ends.
    while (!m_Calls.empty())
    {
        const Record record = m_Calls.begin()->second;
        m_Calls.erase(m_Calls.begin());
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
    m_NextRecord = m_Calls.end();
}

template <class TransferFunction> void DelayedCallManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

DelayedCallManager& GetDelayedCallManager()
{
    return static_cast<DelayedCallManager&>(*GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager));
}

void DestroyObjectDelayed(Object* object, float delay)
{
    const uint32_t mode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                          DelayedCallManager::kRunOnClearDelayedCalls;
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    SK_REFUSE_IF_VOID(manager == nullptr,
                      "DestroyObjectDelayed: there is no DelayedCallManager; the object is not destroyed.");
    // Only the id is stored, so an object that is destroyed in the meantime is not destroyed again
    // when the call falls due.
    manager->CallDelayed(&DestroyObjectDelayedCall, object != nullptr ? object->GetInstanceID() : 0, delay,
                         nullptr, 0.0f, nullptr, mode);
}
