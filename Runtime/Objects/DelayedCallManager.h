#pragma once
// DelayedCallManager (class "DelayedCallManager", persistent id 98, manager slot 8): runs a
// function later, after a delay on one of the time manager's clocks (TimeClocks.h), not before a
// given frame, and only in the player-loop passes the caller chose (the mode bits). Each call
// names an object by instance id; it runs only while that object is alive and receives it.
//
//   GetDelayedCallManager().CallDelayed(&Resume, behaviour->GetInstanceID(), 0.5f, data, 0.0f,
//                                       &FreeData, kRunDynamicFrameRate);
//
// Records are ordered by due time (equal due times keep their queuing order). A pass
// (Update(mask)) runs the due records whose mode shares a bit with the mask; records queued
// during a pass wait for a later pass, and a repeating record runs at most once per pass, however
// small its interval. Callbacks may queue, cancel and query calls during a pass.
//
// Thread rules: main thread only; no lock.
#include <cstdint>
#include <map>
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PoolNodeAllocator.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

class DelayedCallManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
public:
    // The call: object is alive; the result matters only for a call that does not repeat (true
    // lets the clean-up run).
    using Callback = bool (*)(Object* object, void* userData);
    // Releases the user data.
    using CleanupCallback = void (*)(void* userData);
    // Selects records by their user data for cancelling and queries.
    using MatchCallback = bool (*)(void* userData, void* matchData);

    enum Mode : uint32_t
    {
        // The pass of each fixed step; the due time is measured from the fixed-step clock.
        kRunFixedFrameRate = 1,
        // The passes after the scripts' Update and LateUpdate; measured from the frame clock (the
        // earlier of both clocks together with kRunFixedFrameRate).
        kRunDynamicFrameRate = 2,
        // The pass early in the frame, before the fixed-step block.
        kRunStartupFrame = 4,
        // Not before the next frame (set again after every repeat).
        kWaitForNextFrame = 8,
        // The pass once a single-mode or first-scene load is set up (PostSceneLoadCleanup).
        kRunAfterSceneLoad = 16,
        // The pass at the end of a rendered frame.
        kEndOfFrame = 32,
        // Runs when the manager is cleared, if its object is still alive.
        kRunOnClearDelayedCalls = 64,
    };

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    // Clear, then the game manager's own step.
    void CleanupBeforeDestroy() override;

    // Queues one call. delay in seconds (may be negative); a NaN delay or interval never falls
    // due (the record waits for cancelling or clearing). repeatInterval != 0 makes it repeat.
    void CallDelayed(Callback callback, int32_t objectInstanceID, float delay, void* userData,
                     float repeatInterval, CleanupCallback cleanup, uint32_t mode);
    // Removes every record of the object and callback that match accepts (all when match is
    // null), running each one's clean-up. The callbacks are not called.
    void CancelCallDelayed(int32_t objectInstanceID, Callback callback, MatchCallback match, void* matchData);
    // The same for records whose callback is either of the two.
    void CancelCallDelayedPair(int32_t objectInstanceID, Callback callbackA, Callback callbackB);
    bool HasPendingCall(int32_t objectInstanceID, Callback callback, MatchCallback match,
                        void* matchData) const;

    // --- Operations the manager adds (after GameManager's) -------------------------------------
    // One pass over the due records, for the passes named by mask.
    virtual void Update(uint32_t mask);

    // Runs the records marked kRunOnClearDelayedCalls whose object is alive, then releases every
    // record (clean-ups run). Records queued by those calls are released too, without running.
    void Clear();

    size_t GetCallCount() const { return m_Calls.size(); }

protected:
    // Frees every record without running anything.
    ~DelayedCallManager() override;

private:
    struct Record
    {
        double dueTime;        // seconds on the time manager's clocks
        int32_t earliestFrame; // -1 = no limit
        float repeatInterval;  // seconds
        bool repeats;
        void* userData;
        Callback callback;
        CleanupCallback cleanup;  // may be null
        int32_t objectInstanceID; // 0 when none
        uint32_t mode;
        int32_t stamp; // pass stamp when queued, or the pass a repeat last ran in
    };
    using Value = std::pair<const double, Record>;
    using Container = std::multimap<double, Record, std::less<double>, PoolNodeAllocator<Value>>;
    // One tree node per block: the value plus the node's colour and three links.
    static constexpr int32_t kRecordBlockSize = int32_t((sizeof(Value) + 4 * sizeof(void*) + 15) / 16 * 16);

    Container::iterator Remove(Container::iterator it);

    // Declared before the set, which must be destroyed first.
    BlockPoolAllocator m_RecordPool{"mempoolalloc", kRecordBlockSize, 32768, kMemPoolAlloc};
    Container m_Calls{PoolNodeAllocator<Value>(&m_RecordPool, kMemPoolAlloc)};
    Container::iterator m_NextRecord = m_Calls.end(); // the record the running pass visits next
    int32_t m_PassStamp = 0;
};

// The manager of slot 8.
DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Queues the destruction of the object (null: nothing is destroyed) once delay seconds have
// passed on the earlier of the fixed-step and frame clocks, in the first fixed-step or after-Update
// pass, or when the manager is cleared.
void DestroyObjectDelayed(Object* object, float delay);
// The destruction DestroyObjectDelayed performs is EngineServices::delayedDestroy when installed,
// else the immediate destroy with its dependency check.
