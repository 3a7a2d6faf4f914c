// The director's lists, phases, queues and script-callback cache (DirectorManager.h).
#include "Runtime/Director/DirectorManager.h"
#include <algorithm>
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
DirectorManager* s_Manager = nullptr;
constexpr int32_t kPremadeHandleSlots = 128;

// What the time passes read of the time manager, once per pass; defaults without one.
struct TimeManagerValues
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
};

TimeManagerValues ReadDirectorTimeValues()
{
    TimeManagerValues values;
    if (const TimeManager* time = GetTimeManagerPtr())
    {
        values.deltaTime = time->GetDeltaTime();
        values.unscaledDeltaTime = float(time->GetUnscaledDeltaTime());
        values.fixedDeltaTime = time->GetFixedDeltaTime();
        values.timeScale = time->GetTimeScale();
    }
    return values;
}

// A queued request: the stack link, then the record or node.
struct DirectorRequest
{
    AtomicNode link{};
    void* payload = nullptr;
};

void Push(AtomicStack& queue, void* payload)
{
    auto* request = SK_NEW(DirectorRequest, kMemDirector)();
    request->payload = payload;
    queue.Push(&request->link);
}

// The payloads in the order they were pushed; the requests are freed.
template <class T> dynamic_array<T*> Drain(AtomicStack& queue)
{
    dynamic_array<T*> payloads(kMemTempAlloc);
    AtomicNode* node = queue.PopAll();
    while (node != nullptr)
    {
        AtomicNode* next = node->next;
        auto* request = reinterpret_cast<DirectorRequest*>(node);
        payloads.push_back(static_cast<T*>(request->payload));
        SK_DELETE(request, kMemDirector);
        node = next;
    }
    std::reverse(payloads.begin(), payloads.end());
    return payloads;
}

template <class T, class Pred> void RemoveSwapBack(dynamic_array<T>& array, Pred pred)
{
    for (size_t i = 0; i < array.size();)
    {
        if (pred(array[i]))
        {
            array[i] = std::move(array.back());
            array.pop_back();
        }
        else
            ++i;
    }
}

bool RemoveRecord(dynamic_array<DirectorPlayerRecord*>& list, DirectorPlayerRecord* record)
{
    const size_t before = list.size();
    RemoveSwapBack(list, [&](DirectorPlayerRecord* r) { return r == record; });
    return list.size() != before;
}

// The fewest entries and records a job iteration of the prepare and advance steps takes.
constexpr int kPrepareEntriesPerBatch = 4;
constexpr int kAdvanceRecordsPerBatch = 64;
// Below this many records the advance step runs on the calling thread: waking the workers and
// waiting for them costs more than the step.
constexpr size_t kAdvanceRecordsOnCallingThread = 1024;

PlayableGraphVisitor PrepareVisitor()
{
    PlayableGraphVisitor visitor;
    visitor.callback = &PlayableGraph::PrepareFrameCallback;
    visitor.followPlayingZeroWeightInputs = true;
    return visitor;
}

// One PrepareFrame walk of an entry; a new topology hash marks the record and tells the player.
void PrepareEntry(DirectorUpdateEntry& entry, bool tellPlayer)
{
    PlayableGraphVisitor visitor = PrepareVisitor();
    PlayableGraph::VisitGraph(visitor, entry.record->frame, entry.root, nullptr, 0, 0, 0, 1.0f);
    if (visitor.topologyHash != entry.topologyHash)
    {
        entry.record->frame.changeFlags |= FrameData::kTopologyChanged;
        if (tellPlayer && entry.player != nullptr)
            entry.player->OnGraphTopologyChanged(entry.record->frame, entry.root, entry.port);
        entry.topologyHash = visitor.topologyHash;
    }
}

// Job workers cannot call into the player's hook; a changed hash seen there is reported on the main
// thread after the wait.
struct PrepareJobData
{
    dynamic_array<DirectorUpdateEntry>* entries;
    dynamic_array<uint64_t>* hashesBefore;
};

void PrepareJob(void* userData, uint32_t index)
{
    auto* data = static_cast<PrepareJobData*>(userData);
    PrepareEntry((*data->entries)[index], false);
}

struct AdvanceJobData
{
    dynamic_array<DirectorPlayerRecord*>* records;
    float modeDeltas[4];
    float fixedDelta;
    bool fixed;
    float timeScale;
};

void Advance(DirectorPlayerRecord& record, float dt, float timeScale)
{
    FrameData& frame = record.frame;
    frame.changeFlags = 0;
    frame.timeScale = timeScale;
    frame.evaluationCounter += 1;
    frame.previousTime = frame.time;
    frame.previousTicks = frame.ticks;
    frame.previousTickRate = frame.tickRate;
    if (frame.tickRate == 0)
        frame.time += double(dt);
    else
    {
        frame.ticks = uint64_t(double(frame.ticks) + double(dt) * double(frame.tickRate));
        frame.time = double(frame.ticks) / double(frame.tickRate);
    }
}

void AdvanceJob(void* userData, uint32_t index)
{
    auto* data = static_cast<AdvanceJobData*>(userData);
    DirectorPlayerRecord& record = *(*data->records)[index];
    float dt = data->fixedDelta;
    if (!data->fixed)
        dt = record.timeUpdateMode >= 0 && record.timeUpdateMode <= 2
                 ? data->modeDeltas[record.timeUpdateMode]
                 : 0.0f;
    Advance(record, dt, data->timeScale);
}
} // namespace

DirectorManager::DirectorManager()
{
    PlayableConnectionPool::SetGrowthFactor(1.0f);
    PlayableHandleSlots::Premake(kPremadeHandleSlots);
}

DirectorManager::~DirectorManager()
{
    for (DirectorPlayerRecord* record : Drain<DirectorPlayerRecord>(m_AddQueue))
        (void)record; // registration requests of records whose players are gone
    DrainRemoveAndDestroyQueues();
    FreeDirectorPools();
}

void DirectorManager::RequestRegistration(DirectorPlayerRecord* record)
{
    if (m_InUpdate)
        Push(m_AddQueue, record);
    else
        Register(record);
}

void DirectorManager::Register(DirectorPlayerRecord* record)
{
    if (record->phaseIndex == 0)
        m_FixedTimeList.push_back(record);
    else
        m_FrameTimeList.push_back(record);
    const int32_t k = record->phaseIndex;
    for (size_t i = 0; i < record->players.size(); ++i)
    {
        DirectorUpdateEntry entry{record, record->players[i], record->ports[i], record->roots[i],
                                  record->topologyHashes[i]};
        if (record->frame.jobCapable != 0)
            m_JobLists[k].push_back(entry);
        else
            m_MainThreadLists[k].push_back(entry);
        dynamic_array<DirectorPhaseCallback> callbacks(kMemTempAlloc);
        record->players[i]->GetPhaseCallbacks(callbacks);
        for (const DirectorPhaseCallback& callback : callbacks)
        {
            dynamic_array<Batch>& batches = m_Batches[callback.phaseIndex];
            auto found =
                std::find_if(batches.begin(), batches.end(),
                             [&](const Batch& batch) { return batch.callback == callback.callback; });
            if (found == batches.end())
            {
                batches.emplace_back();
                batches.back().callback = callback.callback;
                found = batches.end() - 1;
            }
            entry.topologyHash = 0;
            found->entries.push_back(entry);
        }
    }
}

void DirectorManager::Unregister(DirectorPlayerRecord* record)
{
    const bool inFrameList = RemoveRecord(m_FrameTimeList, record);
    const bool inFixedList = RemoveRecord(m_FixedTimeList, record);
    if (!inFrameList && !inFixedList)
        return;
    auto ofRecord = [&](const DirectorUpdateEntry& entry) { return entry.record == record; };
    RemoveSwapBack(m_MainThreadLists[record->phaseIndex], ofRecord);
    RemoveSwapBack(m_JobLists[record->phaseIndex], ofRecord);
    for (dynamic_array<Batch>& batches : m_Batches)
        for (Batch& batch : batches)
            RemoveSwapBack(batch.entries, ofRecord);
}

void DirectorManager::QueueRemove(DirectorPlayerRecord* record)
{
    Push(m_RemoveQueue, record);
}

void DirectorManager::QueueDestroy(Playable* node)
{
    Push(m_DestroyQueue, node);
}

void DirectorManager::DrainAddQueue()
{
    for (DirectorPlayerRecord* record : Drain<DirectorPlayerRecord>(m_AddQueue))
        Register(record);
}

void DirectorManager::DrainRemoveAndDestroyQueues()
{
    for (DirectorPlayerRecord* record : Drain<DirectorPlayerRecord>(m_RemoveQueue))
    {
        Unregister(record);
        if (record->destroyed != 0)
            Director::FreeRecord(record);
    }
    for (Playable* node : Drain<Playable>(m_DestroyQueue))
        PlayableGraph::DeleteNode(node);
}

void DirectorManager::PrepareFramePass(int32_t k)
{
    dynamic_array<DirectorUpdateEntry>& jobs = m_JobLists[k];
    dynamic_array<uint64_t> hashesBefore(kMemTempAlloc);
    for (const DirectorUpdateEntry& entry : jobs)
        hashesBefore.push_back(entry.topologyHash);
    PrepareJobData data{&jobs, &hashesBefore};
    JobFence fence;
    // Started at once, so that workers walk while this thread walks the main-thread list. A walk is
    // short: each job iteration takes a run of entries.
    JobForEachInBatches batches;
    batches.Schedule(fence, &PrepareJob, &data, uint32_t(jobs.size()), kPrepareEntriesPerBatch, kJobScheduleImmediate);
    // By index over a copy of each entry: a script callback may destroy a player, which takes its
    // entries out of the list at once.
    dynamic_array<DirectorUpdateEntry>& mainThread = m_MainThreadLists[k];
    for (size_t i = 0; i < mainThread.size(); ++i)
    {
        DirectorUpdateEntry entry = mainThread[i];
        PrepareEntry(entry, true);
        if (i < mainThread.size() && mainThread[i].record == entry.record &&
            mainThread[i].player == entry.player)
            mainThread[i].topologyHash = entry.topologyHash;
    }
    SyncFence(fence);
    for (size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].topologyHash != hashesBefore[i] && jobs[i].player != nullptr)
            jobs[i].player->OnGraphTopologyChanged(jobs[i].record->frame, jobs[i].root, jobs[i].port);
}

void DirectorManager::UpdatePhase(int32_t k)
{
    DrainAddQueue();
    DrainRemoveAndDestroyQueues();
    m_InUpdate = true;
    PrepareFramePass(k);
    // By index: a batch callback may register players (queued while in update).
    for (size_t i = 0; i < m_Batches[k].size(); ++i)
        m_Batches[k][i].callback(m_Batches[k][i].entries);
    m_InUpdate = false;
}

void DirectorManager::AdvanceRecords(dynamic_array<DirectorPlayerRecord*>& records, const float* modeDeltas,
                                     float fixedDelta, bool fixed, float timeScale)
{
    AdvanceJobData data{
        &records, {modeDeltas[0], modeDeltas[1], modeDeltas[2], 0.0f}, fixedDelta, fixed, timeScale};
    if (records.size() < kAdvanceRecordsOnCallingThread)
    {
        for (uint32_t i = 0; i < records.size(); ++i)
            AdvanceJob(&data, i);
        return;
    }
    JobFence fence;
    // A record's step is a few additions: each job iteration takes a long run of records.
    JobForEachInBatches batches;
    batches.Schedule(fence, &AdvanceJob, &data, uint32_t(records.size()), kAdvanceRecordsPerBatch,
                     kJobScheduleDeferred);
    SyncFence(fence);
}

void DirectorManager::AdvanceFrameTime(float deltaTime, float unscaledDeltaTime, float timeScale)
{
    const float deltas[3] = {deltaTime, deltaTime, unscaledDeltaTime};
    AdvanceRecords(m_FrameTimeList, deltas, 0.0f, false, timeScale);
}

void DirectorManager::AdvanceFixedTime(float fixedDeltaTime, float timeScale)
{
    const float deltas[3] = {0.0f, 0.0f, 0.0f};
    AdvanceRecords(m_FixedTimeList, deltas, fixedDeltaTime, true, timeScale);
}

int16_t DirectorManager::LookUpScriptCallbacks(QorvClass* klass)
{
    auto find = [&](QorvClass* key) -> int16_t
    {
        auto it = std::lower_bound(m_ScriptCallbackCache.begin(), m_ScriptCallbackCache.end(), key,
                                   [](const std::pair<QorvClass*, int16_t>& e, QorvClass* k)
                                   { return e.first < k; });
        return it != m_ScriptCallbackCache.end() && it->first == key ? it->second : 0;
    };
    auto insert = [&](QorvClass* key, int16_t value)
    {
        auto it = std::lower_bound(m_ScriptCallbackCache.begin(), m_ScriptCallbackCache.end(), key,
                                   [](const std::pair<QorvClass*, int16_t>& e, QorvClass* k)
                                   { return e.first < k; });
        m_ScriptCallbackCache.insert(it, 1, std::make_pair(key, value));
    };
    if (klass == nullptr)
        return -1;
    if (int16_t cached = find(klass))
        return cached;
    QorvClass* root = klass;
    while (qorv::vm::Class::GetParent(root) != nullptr)
        root = qorv::vm::Class::GetParent(root);
    QorvClass* normalised = Scripting::FirstNonGenericClassUpTo(klass, root);
    if (int16_t cached = find(normalised))
        return cached;
    static constexpr const char* kNames[PlayableScriptCallbacks::kCount] = {
        "PrepareFrame", "ProcessFrame", "OnSetTime", "OnSetPlayState", "OnDestroy"};
    PlayableScriptCallbacks callbacks;
    bool any = false;
    for (int32_t i = 0; i < PlayableScriptCallbacks::kCount; ++i)
    {
        callbacks.methods[i] = Scripting::FindMethodInClassRange(kNames[i], klass, root);
        any = any || callbacks.methods[i].method != nullptr;
    }
    if (!any)
    {
        insert(normalised, -1);
        return -1;
    }
    m_ScriptCallbacks.push_back(callbacks);
    const int16_t index = int16_t(m_ScriptCallbacks.size());
    insert(normalised, index);
    return index;
}

void DirectorManager::ResetScriptCallbackCache()
{
    DrainRemoveAndDestroyQueues();
    m_ScriptCallbackCache.clear_dealloc();
    m_ScriptCallbacks.clear_dealloc();
}

void DirectorManager::RunPlayerLoopPhase(int32_t slot, bool worldPlaying, bool frameRendered)
{
    const TimeManagerValues time = ReadDirectorTimeValues();
    switch (slot)
    {
    case kPlayerLoopDirectorPreUpdate:
        PlayableConnectionPool::Refill();
        AdvanceFrameTime(time.deltaTime, time.unscaledDeltaTime, time.timeScale);
        break;
    case kPlayerLoopDirectorFixedPreUpdate:
        if (worldPlaying)
            AdvanceFixedTime(time.fixedDeltaTime, time.timeScale);
        break;
    case kPlayerLoopDirectorFixedUpdate:
        if (worldPlaying)
            UpdatePhase(0);
        break;
    case kPlayerLoopDirectorFixedPostPhysics:
        if (worldPlaying)
            UpdatePhase(1);
        break;
    case kPlayerLoopDirectorUpdate:
        UpdatePhase(2);
        break;
    case kPlayerLoopDirectorUpdate3:
        if (worldPlaying)
            UpdatePhase(3);
        break;
    case kPlayerLoopDirectorUpdate4:
        if (worldPlaying)
            UpdatePhase(4);
        break;
    case kPlayerLoopDirectorUpdate5:
        UpdatePhase(5);
        break;
    case kPlayerLoopDirectorUpdate6:
        if (frameRendered)
            UpdatePhase(6);
        break;
    default:
        break;
    }
}

DirectorManager* GetDirectorManager()
{
    return s_Manager;
}

void CreateDirectorManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(DirectorManager, kMemDirector)();
}

void DestroyDirectorManager()
{
    if (s_Manager == nullptr)
        return;
    DirectorManager* manager = s_Manager;
    SK_DELETE(manager, kMemDirector);
    s_Manager = nullptr;
}

namespace Director
{
DirectorPlayerRecord* NewRecord()
{
    return SK_NEW(DirectorPlayerRecord, kMemDirector)();
}

void FreeRecord(DirectorPlayerRecord* record)
{
    SK_DELETE(record, kMemDirector);
}

void BindPlayable(DirectorPlayerRecord* record, Playable* node, DirectorPlayer* player, int32_t port,
                  QorvObject* playerScriptData)
{
    if (node == nullptr)
    {
        LogMessage(DirectorTexts::kBindNullPlayable, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (player == nullptr)
    {
        LogMessage(DirectorTexts::kBindNullPlayer, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    record->players.push_back(player);
    if (port < 0)
        port = int32_t(node->Outputs().size()) - 1;
    record->ports.push_back(port);
    record->roots.push_back(node);
    record->frame.evaluationCounter = 0;
    if (playerScriptData != nullptr)
    {
        Scripting::FreeGCHandle(record->scriptDataGCHandle);
        record->scriptDataGCHandle = Scripting::NewGCHandle(playerScriptData);
    }
    PlayableGraphVisitor visitor = PrepareVisitor();
    PlayableGraph::VisitGraph(visitor, record->frame, node, nullptr, 0, 0, 0, 1.0f);
    record->frame.jobCapable = visitor.jobCapable;
    record->topologyHashes.push_back(visitor.topologyHash);
}

void Activate(DirectorPlayerRecord* record)
{
    if (record->registered != 0)
        return;
    record->frame.playerScriptData =
        record->scriptDataGCHandle != 0 ? Scripting::GetGCHandleTarget(record->scriptDataGCHandle) : nullptr;
    if (record->timeUpdateMode != kManualTimeUpdateMode)
        if (DirectorManager* manager = GetDirectorManager())
            manager->RequestRegistration(record);
    record->registered = 1;
}

void ReleaseRecord(DirectorPlayerRecord* record)
{
    if (record == nullptr)
        return;
    record->destroyed = 1;
    if (record->scriptDataGCHandle != 0)
        Scripting::FreeGCHandle(record->scriptDataGCHandle);
    record->scriptDataGCHandle = 0;
    record->frame.playerScriptData = nullptr;
    DirectorManager* manager = GetDirectorManager();
    // A record that never entered the lists is freed by the same drain.
    record->registered = 0;
    if (manager != nullptr)
        manager->QueueRemove(record);
    else
        FreeRecord(record);
}

void SetUpdatePhase(DirectorPlayerRecord* record, int32_t phaseIndex)
{
    if (record != nullptr && record->registered == 0 && phaseIndex >= 0 && phaseIndex < kDirectorPhaseCount)
        record->phaseIndex = phaseIndex;
}

void ProcessFrameBatch(dynamic_array<DirectorUpdateEntry>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const DirectorUpdateEntry entry = entries[i];
        PlayableGraphVisitor visitor;
        visitor.callback = &PlayableGraph::ProcessFrameCallback;
        PlayableGraph::VisitGraph(visitor, entry.record->frame, entry.root, nullptr, entry.port,
                                  reinterpret_cast<intptr_t>(entry.player), 0, 1.0f);
    }
}
} // namespace Director
