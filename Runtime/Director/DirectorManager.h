#pragma once
// The director: player records that bind a playable graph to its players, the lists that advance
// and evaluate them at fixed player-loop phases, the deferred add, remove and destroy queues, and
// the cache of script-playable callbacks.
//
// Phases (player-loop slots, PlayerLoopCallbacks.h), in loop order:
//   DirectorPreUpdate         pool refill, then the frame-time list advances   always
//   DirectorFixedPreUpdate    the fixed-time list advances by the fixed step   world playing
//   DirectorFixedUpdate       update of phase index 0                          world playing
//   DirectorFixedPostPhysics  update of phase index 1                          world playing
//   DirectorUpdate            update of phase index 2                          always
//   DirectorUpdate3           update of phase index 3                          world playing
//   DirectorUpdate4           update of phase index 4                          world playing
//   DirectorUpdate5           update of phase index 5                          always
//   DirectorUpdate6           update of phase index 6                          frame rendered, device ready
//
// Invariant: the queues are AtomicStacks (tagged top, see PlayableConnectionPool.h), so any thread
// may push a request; only the main thread drains them, at the start of a phase update, and only
// the main thread changes the lists. Job workers write only their own record (time passes) or
// their own entry's hash and record (PrepareFrame walks).
//
// Texts (errors): kBindNullPlayable, kBindNullPlayer.
#include <cstdint>
#include <utility>
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/AtomicStack.h"

class DirectorPlayer;
struct QorvClass;

namespace DirectorTexts
{
constexpr const char* kBindNullPlayable = "The playable you are trying to bind is null.";
constexpr const char* kBindNullPlayer = "The player you are trying to bind is null.";
} // namespace DirectorTexts

constexpr int32_t kDirectorPhaseCount = 7;
constexpr int32_t kManualTimeUpdateMode = 3;

// What binding a graph gives a player. Allocated under "Director".
struct DirectorPlayerRecord
{
    int32_t timeUpdateMode = 1; // 0, 1 scaled delta, 2 unscaled delta, 3 manual
    dynamic_array<DirectorPlayer*> players{kMemDynamicArray};
    dynamic_array<Playable*> roots{kMemDynamicArray};
    dynamic_array<uint64_t> topologyHashes{kMemDynamicArray};
    dynamic_array<int32_t> ports{kMemDynamicArray};
    FrameData frame;
    int32_t phaseIndex = 2; // 0 to 6
    uint8_t registered = 0;
    uint8_t destroyed = 0;
    int32_t scriptDataGCHandle = 0; // 0 when none
};

struct DirectorUpdateEntry
{
    DirectorPlayerRecord* record = nullptr;
    DirectorPlayer* player = nullptr;
    int32_t port = 0;
    Playable* root = nullptr;
    uint64_t topologyHash = 0; // unset in batches
};

// A player's per-phase callback, handed all of its entries of that phase at once.
using DirectorBatchCallback = void (*)(dynamic_array<DirectorUpdateEntry>& entries);
struct DirectorPhaseCallback
{
    DirectorBatchCallback callback;
    int32_t phaseIndex;
};

// The five script callbacks of one script-playable class ("PrepareFrame", "ProcessFrame",
// "OnSetTime", "OnSetPlayState", "OnDestroy"); an empty method when the class lacks one.
struct PlayableScriptCallbacks
{
    enum : int32_t
    {
        kPrepareFrame,
        kProcessFrame,
        kOnSetTime,
        kOnSetPlayState,
        kOnDestroy,
        kCount
    };
    ScriptingMethodHandle methods[kCount];
};

class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // Registration now, or on the add queue while a phase update runs.
    void RequestRegistration(DirectorPlayerRecord* record);
    void Register(DirectorPlayerRecord* record);
    void Unregister(DirectorPlayerRecord* record);
    void QueueRemove(DirectorPlayerRecord* record);
    void QueueDestroy(Playable* node);

    // The work of one player-loop slot (see the file comment) under the given conditions.
    void RunPlayerLoopPhase(int32_t slot, bool worldPlaying, bool frameRendered);
    // Phase update of index k: drain the queues, the PrepareFrame pass, the batches.
    void UpdatePhase(int32_t phaseIndex);
    void AdvanceFrameTime(float deltaTime, float unscaledDeltaTime, float timeScale);
    void AdvanceFixedTime(float fixedDeltaTime, float timeScale);
    // Drains the remove and destroy queues.
    void DrainRemoveAndDestroyQueues();

    // The callbacks index of a script class: n > 0 (entry n-1) or -1 when it has none.
    int16_t LookUpScriptCallbacks(QorvClass* klass);
    const PlayableScriptCallbacks& GetScriptCallbacks(int16_t index) const
    {
        return m_ScriptCallbacks[size_t(index - 1)];
    }
    void ResetScriptCallbackCache();

    bool IsInUpdate() const { return m_InUpdate; }
    const dynamic_array<DirectorUpdateEntry>& GetJobList(int32_t k) const { return m_JobLists[k]; }
    const dynamic_array<DirectorUpdateEntry>& GetMainThreadList(int32_t k) const
    {
        return m_MainThreadLists[k];
    }
    const dynamic_array<DirectorPlayerRecord*>& GetFrameTimeList() const { return m_FrameTimeList; }
    const dynamic_array<DirectorPlayerRecord*>& GetFixedTimeList() const { return m_FixedTimeList; }

private:
    struct Batch
    {
        DirectorBatchCallback callback = nullptr;
        dynamic_array<DirectorUpdateEntry> entries{kMemDynamicArray};
    };
    void DrainAddQueue();
    void PrepareFramePass(int32_t phaseIndex);
    static void AdvanceRecords(dynamic_array<DirectorPlayerRecord*>& records, const float* modeDeltas,
                               float fixedDelta, bool fixed, float timeScale);

    dynamic_array<DirectorUpdateEntry> m_JobLists[kDirectorPhaseCount];
    dynamic_array<DirectorUpdateEntry> m_MainThreadLists[kDirectorPhaseCount];
    dynamic_array<Batch> m_Batches[kDirectorPhaseCount];
    dynamic_array<DirectorPlayerRecord*> m_FrameTimeList{kMemDynamicArray};
    dynamic_array<DirectorPlayerRecord*> m_FixedTimeList{kMemDynamicArray};
    dynamic_array<std::pair<QorvClass*, int16_t>> m_ScriptCallbackCache{kMemDynamicArray}; // sorted
    dynamic_array<PlayableScriptCallbacks> m_ScriptCallbacks{kMemDynamicArray};
    bool m_InUpdate = false;

    AtomicStack m_RemoveQueue;
    AtomicStack m_AddQueue;
    AtomicStack m_DestroyQueue;
};

// The singleton: null before the director module starts and after it stops.
DirectorManager* GetDirectorManager();
void CreateDirectorManager();
void DestroyDirectorManager();

// The player-record operations.
namespace Director
{
// Appends the player with its root and port (port -1: the node's last output port), walks the
// graph once and keeps its job capability and topology hash. A null node or player logs.
void BindPlayable(DirectorPlayerRecord* record, Playable* node, DirectorPlayer* player, int32_t port,
                  QorvObject* playerScriptData);
// Registers the record unless it is manual (mode 3); marks it registered.
void Activate(DirectorPlayerRecord* record);
// Marks it destroyed and queues its removal; freed by the next phase update.
void ReleaseRecord(DirectorPlayerRecord* record);
// Only while the record is not registered.
void SetUpdatePhase(DirectorPlayerRecord* record, int32_t phaseIndex);
DirectorPlayerRecord* NewRecord();
void FreeRecord(DirectorPlayerRecord* record);
// The default batch callback: the ProcessFrame walk of every entry.
void ProcessFrameBatch(dynamic_array<DirectorUpdateEntry>& entries);
} // namespace Director
