#pragma once
// SubstanceSystem: carries procedural work between the main thread and its one worker thread.
// The main thread queues commands (link 8, compute 6, release 1, pack 3, fence 13, handle release
// 10) carrying copies of material states; the worker links and computes (SubstanceLinker.h) and
// answers with messages (0 handle user, 2 error, 5 computing enabled, 7 generate after link,
// 9 state after link, 11 state back, 12 output, 14 no result). Update, once a frame on the main
// thread, dispatches the messages, hands the command queue to the worker, advances animated
// materials and applies at most 40 finished result sets, lowest material id first.
//
// Created when the procedural module's services start (with its worker and kit context), destroyed
// when they stop; every caller outside treats it as optional (GetSubstanceSystem may be null).
//
// Invariant: the command queue belongs to the main thread and the worker queue to the worker, and
// they are swapped only by the main thread while the worker-busy flag is 0 (set 0 -> 1 by that swap,
// cleared by the worker after draining); the message queue is touched only under the message lock
// (the main thread only tries it, the worker waits on the lock-wait semaphore); the finished result
// sets and animated list are main-thread only; the handle-users map is guarded by its mutex.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Procedural/SubstanceLinker.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

struct SubstanceContext;
struct SubstanceHandle;

enum SubstanceMessageType : int32_t
{
    kSubstanceMessageHandleUser = 0,
    kSubstanceCommandReleaseMemory = 1,
    kSubstanceMessageError = 2,
    kSubstanceCommandPack = 3,
    kSubstanceMessageEnableComputing = 5,
    kSubstanceCommandCompute = 6,
    kSubstanceMessageGenerateAfterLink = 7,
    kSubstanceCommandLink = 8,
    kSubstanceMessageLinked = 9,
    kSubstanceCommandReleaseHandle = 10,
    kSubstanceMessageStateBack = 11,
    kSubstanceMessageOutput = 12,
    kSubstanceCommandFence = 13,
    kSubstanceMessageNoResult = 14,
};

struct SubstanceMessage
{
    int32_t type = 0;
    int32_t materialID = 0;
    int32_t textureID = 0;
    uint32_t code = 0;
    uint32_t fence = 0;
    ProceduralMaterialState* state = nullptr; // owned copy (label Substance)
    SubstanceHandle* handle = nullptr;
    SubstanceOutput output;
    std::string text;
};

// The engine's texts.
extern const char* const kSubstanceErrorFormat; // "%s Material(%s) Error Code (%u)"

class SubstanceSystem
{
public:
    static constexpr int32_t kMaxResultSetsPerFrame = 40;
    static constexpr size_t kQueueShrinkSize = 43;

    // Creates the singleton with its kit context and worker (which enables computing once it runs).
    static bool Create(int32_t processorUsage = 0);
    // Waits for the work in flight, stops the worker and frees everything.
    static void Destroy();

    void Update(bool noAnimation);
    bool IsBusy() const;
    void WaitForCompletion();

    // Main thread: pushes a command (the queue takes ownership of its state copy).
    void Queue(SubstanceMessage&& command);
    // The queued command of the type for the material (compute, link) or for the linked data
    // (release), else null. Main thread.
    SubstanceMessage* FindQueuedCommand(int32_t type, int32_t materialID) const;
    SubstanceMessage* FindQueuedRelease(const LinkedSubstanceData* data) const;
    // Worker: pushes under the message lock.
    void PostMessage(SubstanceMessage&& message);
    void PostError(int32_t materialID, uint32_t code, const char* text);

    void AddAnimated(int32_t materialID);
    void RemoveAnimated(int32_t materialID);
    const std::vector<int32_t>& GetAnimated() const { return m_Animated; }

    void RaisePendingLinks() { m_PendingLinks.fetch_add(1); }
    int32_t GetPendingOutputs() const { return m_PendingOutputs.load(); }
    int32_t GetPendingCount() const { return m_PendingCount.load(); }
    size_t GetFinishedResultSetCount() const { return m_Finished.size(); }
    bool IsComputingEnabled() const { return m_ComputingEnabled.load() != 0; }
    void SetComputingEnabled(bool enabled) { m_ComputingEnabled.store(enabled ? 1 : 0); }
    bool IsWorkerBusy() const { return m_WorkerBusy.load() != 0; }

    // Users of kit handles.
    std::set<int32_t> GetHandleUsers(SubstanceHandle* handle) const;
    void AddHandleUser(SubstanceHandle* handle, int32_t materialID);
    void RemoveHandleUser(SubstanceHandle* handle, int32_t materialID);
    void ForgetHandle(SubstanceHandle* handle);

    // Worker-side data of a computation (SubstanceLinker.cpp).
    SubstanceContext* GetEngineContext() const { return m_EngineContext; }
    std::map<uint32_t, ProceduralOutputRecord>& GetInFlightOutputs() { return m_InFlight; }
    SubstanceResults*& CurrentResults() { return m_CurrentResults; }
    std::atomic<LinkedSubstanceData*>& CurrentLinkedData() { return m_CurrentLinkedData; }
    int32_t GetProcessorUsage() const { return m_ProcessorUsage; }

    // Tests: finished result sets added directly, the way compute messages add them.
    void AddFinishedOutput(int32_t materialID, int32_t textureID, const SubstanceOutput& output);
    // Tests: runs on the calling thread what the worker does with its queue (the worker must not run).
    void DrainWorkerQueueForTesting();
    // Tests: the system without its worker, for a deterministic schedule (the test drains the
    // worker queue itself); computing is enabled at once.
    static bool CreateWithoutWorker(int32_t processorUsage = 0);
    // The main thread's side of the message lock (Update; tests hold it to stop the worker where it
    // waits for the lock): a try that never blocks, and a release that wakes a waiting worker.
    bool TryTakeMessageLock();
    void ReleaseMessageLock();
    bool IsWorkerWaitingForLockForTesting() const { return m_LockWaiter.load() != 0; }

    SubstanceSystem() = default;
    ~SubstanceSystem();

private:
    bool Start(bool withWorker, int32_t processorUsage);
    static void* WorkerEntry(void* self);
    void DispatchWorkerQueue(std::vector<SubstanceMessage>& queue);
    void DispatchMessages();
    void LockMessagesOnWorker();
    void UnlockMessagesOnWorker();
    void Integrate();
    static void ClearQueue(std::vector<SubstanceMessage>& queue);
    static void DiscardMessage(SubstanceMessage& message);
    void Pack();
    void Compute(ProceduralMaterialState* state);

    SubstanceContext* m_EngineContext = nullptr;
    std::map<uint32_t, ProceduralOutputRecord> m_InFlight;
    Semaphore m_WorkerSemaphore;
    Semaphore m_LockWaitSemaphore;
    std::atomic<int32_t> m_PendingCount{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    std::vector<SubstanceMessage> m_Commands;
    std::vector<SubstanceMessage> m_WorkerQueue;
    std::vector<SubstanceMessage> m_Messages;
    std::atomic<int32_t> m_MessageLock{0};
    std::atomic<int32_t> m_LockWaiter{0};
    std::atomic<int32_t> m_PendingLinks{0};
    std::vector<ProceduralMaterialState*> m_PackList;
    SubstanceResults m_Results;
    SubstanceResults* m_CurrentResults = nullptr;
    std::map<int32_t, std::vector<std::pair<int32_t, SubstanceOutput>>> m_Finished;
    std::atomic<int32_t> m_PendingOutputs{0};
    std::atomic<int32_t> m_PendingFences{0};
    std::atomic<int32_t> m_ComputingEnabled{0};
    std::vector<int32_t> m_Animated;
    std::atomic<LinkedSubstanceData*> m_CurrentLinkedData{nullptr};
    int32_t m_ProcessorUsage = 0;
    std::atomic<bool> m_Waiting{false};
    mutable Mutex m_UsersMutex;
    std::map<SubstanceHandle*, std::set<int32_t>> m_HandleUsers;
    Thread m_Worker;
    std::atomic<bool> m_Quit{false};
};

SubstanceSystem* GetSubstanceSystem();
