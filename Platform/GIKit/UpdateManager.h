#pragma once
// The kit's update manager: it owns the registered systems and probe sets, the lights and the
// environment, and
// solves them on request. With its worker thread running, every request is queued as a command
// and executed in order on that thread; without it, requests run at once on the caller. A solve
// runs the systems that have a solution space in parallel through the user's thread group (one
// work item per thread; each thread takes the next unsolved system until none is left), then calls
// every solved system's after-output hook on the worker.
//
// Invariant: the systems, lights, environment and settings are touched only by the thread that
// executes commands (the worker while it runs, else the caller) and, during a solve, each system
// by the one solver thread that took its index from the shared atomic counter; the command queue
// and the pending-update count are guarded by one mutex.
//
//   gikit::UpdateManager* manager = gikit::New<gikit::UpdateManager>("tag", properties);
//   manager->StartWorkerThread();
//   manager->AddSystem(system); manager->Update(); manager->Flush();
//   manager->Destroy();
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/ProbeSet.h"

namespace gikit
{
class IThreadGroup;

// The properties record given at construction, as the user fills it: 0, 0, 6, 6, 1, 1, 4, 0, 0,
// the thread group, 0, 0, -1, -1, 0, false. This kit reads the bounce iterations (word 2) and the
// capacity of its queue of update requests (word 6); it keeps the other words as given.
struct UpdateManagerProperties
{
    int32_t word0 = 0;
    int32_t word1 = 0;
    int32_t bounceIterations = 6;
    int32_t word3 = 6;
    int32_t word4 = 1;
    int32_t word5 = 1;
    int32_t maxPendingUpdates = 4;
    int32_t word7 = 0;
    int32_t word8 = 0;
    IThreadGroup* threadGroup = nullptr;
    int32_t word10 = 0;
    int32_t word11 = 0;
    int32_t word12 = -1;
    int32_t word13 = -1;
    int32_t word14 = 0;
    bool finalFlag = false;
};

// The worker-properties record: the first word (2 once sent), the indirect output scale, the
// bounce scale, the temporal coherence threshold, two floats (0.2 and 1.0), an int32 0 and six
// flag bytes (0, 0, 1, 1, 1, 0). This kit reads the three named values.
struct WorkerProperties
{
    int32_t word0 = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 1.0f;
    float temporalCoherenceThreshold = 0.0f;
    float float4 = 0.2f;
    float float5 = 1.0f;
    int32_t int6 = 0;
    uint8_t flags[6] = {0, 0, 1, 1, 1, 0};
};

class UpdateManager
{
public:
    explicit UpdateManager(const UpdateManagerProperties& properties);
    // Stops the worker (after running what was queued) and destroys every system left.
    virtual ~UpdateManager();
    // Destroys and frees the manager (kit allocator, tag "UpdateManager this").
    virtual void Destroy();

    // Starts the thread group too; solves use the group only while it is started.
    void StartWorkerThread();
    // Runs what is queued, then stops the worker and the thread group; later requests run at once.
    void StopWorkerThread();
    bool IsWorkerThreadRunning() const { return m_Worker.joinable(); }
    // Returns once every queued command was executed.
    void Flush();
    // Runs the user's command where the manager's commands run (the worker while it runs, after
    // everything queued before it; else at once), so it may read the solver's results.
    void Post(std::function<void()> command) { Submit(std::move(command)); }

    // One solve of every system with a solution space.
    void Update();
    // True while the queue holds as many update requests as the properties allow.
    bool IsUpdateQueueFull();

    void SetWorkerProperties(const WorkerProperties& properties);
    // Makes the next update write the output of every system again (any parameter).
    void UpdateAllSystems(int32_t parameter);

    // A new system of the manager's kind (the system factory), not yet added.
    virtual CpuSystem* CreateSystem(int32_t flags);
    // The manager takes the system; a system of the same id is destroyed first.
    void AddSystem(CpuSystem* system);
    void RemoveSystem(const Guid& id);
    // Takes the output textures (see CpuSystem::AllocateSolutionSpace).
    void AllocateSolutionSpace(const Guid& id, IGpuTexture* const outputs[CpuSystem::kOutputCount]);
    void ReleaseSolutionSpace(const Guid& id);
    void SetAlbedoBuffer(const Guid& id, std::vector<float> rgba);
    void SetEmissiveBuffer(const Guid& id, std::vector<float> rgb);

    // Probe sets are solved after the systems of each update, from their system's last solve.
    void AddProbeSet(const Guid& id, ProbeSetSolveData data);
    void RemoveProbeSet(const Guid& id);

    void UpdateLight(const Light& light);
    void RemoveLight(const Guid& id);
    // A uniform environment colour (RGB).
    void SetEnvironment(const float colour[3]);
    void ClearEnvironment();

    // Read after Flush (or without a worker).
    CpuSystem* FindSystem(const Guid& id);
    const ProbeSet* FindProbeSet(const Guid& id);
    size_t SystemCount();
    size_t LightCount();
    bool HasEnvironment();
    const WorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    // Requests received since construction, for callers that check what was sent.
    int32_t LightUpdatesReceived() const { return m_LightUpdates; }
    int32_t EnvironmentSetsReceived() const { return m_EnvironmentSets; }
    int32_t UpdatesRun() const { return m_UpdatesRun; }

private:
    void Submit(std::function<void()> command);
    void WorkerLoop();
    void RunUpdate();

    UpdateManagerProperties m_Properties;
    WorkerProperties m_WorkerProperties;
    std::map<Guid, CpuSystem*> m_Systems;
    std::map<Guid, ProbeSet> m_ProbeSets;
    std::map<Guid, Light> m_Lights;
    float m_Environment[3] = {0.0f, 0.0f, 0.0f};
    bool m_HasEnvironment = false;
    int32_t m_LightUpdates = 0;
    int32_t m_EnvironmentSets = 0;
    int32_t m_UpdatesRun = 0;
    bool m_ForceOutput = true;
    bool m_GroupStarted = false;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Commands;
    int32_t m_PendingUpdates = 0;
    bool m_Executing = false;
    bool m_Quit = false;
    std::thread m_Worker;
};
} // namespace gikit
