/*
 * Turns requests into closures that Submit either runs at once or appends to a queue drained by
 * WorkerLoop, so changes and solves take effect in the order they were made. RunUpdate gathers the
 * current systems and lights into local lists, shares the solving out through a SolveContext and
 * solves probe sets last. Changes that must show in the output set m_ForceOutput, which the next
 * solve consumes. The lookups and counts take no lock and queue nothing, so they depend on a prior
 * Flush while a worker runs.
 */
#include "Platform/GIKit/UpdateManager.h"
#include <atomic>
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Platform/GIKit/ThreadGroup.h"

namespace gikit
{
namespace
{
// The tasks of one solve: each task solves the next system of the list.
class SolveContext : public IWorkerContext
{
public:
    SolveContext(const std::vector<CpuSystem*>& systems, const std::vector<Light>& lights, const float* environment,
                 const SolveSettings& settings)
        : m_Systems(systems), m_Lights(lights), m_Environment(environment), m_Settings(settings)
    {
    }
    bool RunNextTask(void*) override
    {
        // Claims an index; relaxed order is enough because only its uniqueness matters here. With
        // three systems and two threads the claims are 0, 1 and 2, then each thread draws one
        // index past the end (3 and 4) and stops.
        const size_t index = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (index >= m_Systems.size())
            return false;
        m_Systems[index]->Solve(m_Lights, m_Environment, m_Settings);
        return true;
    }

private:
    // References to locals of RunUpdate, so the context must not outlive that call; Execute
    // returning only after every thread has finished keeps this true.
    const std::vector<CpuSystem*>& m_Systems;
    const std::vector<Light>& m_Lights;
    const float* m_Environment;
    const SolveSettings& m_Settings;
    std::atomic<size_t> m_Next{0};
};
} // namespace

UpdateManager::UpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties) {}

UpdateManager::~UpdateManager()
{
    // The worker's commands use m_Systems, so it has to be joined before the systems are destroyed
    // from this thread.
    StopWorkerThread();
    for (auto& entry : m_Systems)
        entry.second->Destroy();
    m_Systems.clear();
}

void UpdateManager::Destroy()
{
    Delete(this, "UpdateManager this");
}

void UpdateManager::StartWorkerThread()
{
    if (m_Worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = false;
    }
    if (m_Properties.threadGroup != nullptr && !m_GroupStarted)
    {
        m_Properties.threadGroup->Start();
        m_GroupStarted = true;
    }
    m_Worker = std::thread([this] { WorkerLoop(); });
}

void UpdateManager::StopWorkerThread()
{
    if (!m_Worker.joinable())
        return;
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Worker.join();
    // Only after the join: the worker drains its queue before it leaves, and a queued update may
    // still call Execute on the group.
    if (m_GroupStarted)
    {
        m_Properties.threadGroup->Stop();
        m_GroupStarted = false;
    }
}

void UpdateManager::Flush()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An empty queue is not enough, since WorkerLoop removes a command before running it;
    // m_Executing covers that gap. A command that called Flush on the worker would wait for its
    // own end.
    m_Idle.wait(lock, [this] { return m_Commands.empty() && !m_Executing; });
}

void UpdateManager::Submit(std::function<void()> command)
{
    if (!m_Worker.joinable())
    {
        command();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Commands.push_back(std::move(command));
    }
    m_Wake.notify_one();
}

void UpdateManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Commands.empty(); });
        if (m_Commands.empty())
            break; // quit with nothing left to run
        std::function<void()> command = std::move(m_Commands.front());
        m_Commands.pop_front();
        m_Executing = true;
        // The command runs unlocked so that others can queue meanwhile and because update commands
        // lock this same non-recursive mutex.
        lock.unlock();
        command();
        lock.lock();
        m_Executing = false;
        if (m_Commands.empty())
            m_Idle.notify_all();
    }
    m_Idle.notify_all();
}

void UpdateManager::Update()
{
    if (!m_Worker.joinable())
    {
        RunUpdate();
        return;
    }
    {
        // The count goes up before queueing and down after the solve, so a running update still
        // counts: with a limit of 4, one running and three waiting fill the queue. Update itself
        // does not test the limit; that is left to callers through IsUpdateQueueFull.
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_PendingUpdates;
    }
    Submit([this] {
        RunUpdate();
        std::lock_guard<std::mutex> lock(m_Mutex);
        --m_PendingUpdates;
    });
}

bool UpdateManager::IsUpdateQueueFull()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PendingUpdates >= m_Properties.maxPendingUpdates;
}

void UpdateManager::RunUpdate()
{
    std::vector<CpuSystem*> systems;
    for (auto& entry : m_Systems)
        if (entry.second->HasSolutionSpace())
            systems.push_back(entry.second);
    std::vector<Light> lights;
    for (auto& entry : m_Lights)
        lights.push_back(entry.second);
    SolveSettings settings;
    settings.bounceScale = m_WorkerProperties.bounceScale;
    settings.indirectOutputScale = m_WorkerProperties.indirectOutputScale;
    // A zero threshold replaces the configured one for a single solve. The flag is cleared once
    // its value is in the settings, so a later command can raise it again for the update after.
    settings.temporalCoherenceThreshold = m_ForceOutput ? 0.0f : m_WorkerProperties.temporalCoherenceThreshold;
    settings.bounceIterations = m_Properties.bounceIterations;
    m_ForceOutput = false;

    SolveContext context(systems, lights, m_HasEnvironment ? m_Environment : nullptr, settings);
    IThreadGroup* group = m_Properties.threadGroup;
    // No group, a group not started or a count of zero all lead to solving on this thread.
    const int32_t threads = group != nullptr && m_GroupStarted ? group->GetThreadCount() : 0;
    if (threads > 0)
    {
        std::vector<WorkItem> items(static_cast<size_t>(threads));
        for (WorkItem& item : items)
            item.context = &context;
        group->Execute(items.data(), threads);
    }
    else
    {
        RunWorkItem(WorkItem{&context, nullptr, nullptr});
    }
    for (CpuSystem* system : systems)
        system->OnOutputWritten();
    for (auto& entry : m_ProbeSets)
        entry.second.Solve(FindSystem(entry.second.GetData().system), m_HasEnvironment ? m_Environment : nullptr);
    ++m_UpdatesRun;
}

void UpdateManager::SetWorkerProperties(const WorkerProperties& properties)
{
    Submit([this, properties] { m_WorkerProperties = properties; });
}

void UpdateManager::UpdateAllSystems(int32_t)
{
    Submit([this] { m_ForceOutput = true; });
}

CpuSystem* UpdateManager::CreateSystem(int32_t flags)
{
    return New<CpuSystem>("CpuSystem", flags);
}

void UpdateManager::AddSystem(CpuSystem* system)
{
    if (system == nullptr)
        return;
    Submit([this, system] {
        // Adding the same pointer again must not destroy it, hence the second test below.
        CpuSystem*& slot = m_Systems[system->GetId()];
        if (slot != nullptr && slot != system)
            slot->Destroy();
        slot = system;
    });
}

void UpdateManager::RemoveSystem(const Guid& id)
{
    Submit([this, id] {
        auto found = m_Systems.find(id);
        if (found == m_Systems.end())
            return;
        found->second->Destroy();
        m_Systems.erase(found);
    });
}

void UpdateManager::AllocateSolutionSpace(const Guid& id, IGpuTexture* const outputs[CpuSystem::kOutputCount])
{
    // Copies the pointers, because the caller's array may be gone by the time the command runs.
    std::vector<IGpuTexture*> textures(outputs, outputs + CpuSystem::kOutputCount);
    Submit([this, id, textures] {
        auto found = m_Systems.find(id);
        if (found == m_Systems.end())
        {
            // Nobody takes them: give them back at once.
            for (IGpuTexture* texture : textures)
                if (texture != nullptr)
                    texture->Release();
            return;
        }
        found->second->AllocateSolutionSpace(textures.data());
        m_ForceOutput = true;
    });
}

void UpdateManager::ReleaseSolutionSpace(const Guid& id)
{
    Submit([this, id] {
        auto found = m_Systems.find(id);
        if (found != m_Systems.end())
            found->second->ReleaseSolutionSpace();
    });
}

void UpdateManager::SetAlbedoBuffer(const Guid& id, std::vector<float> rgba)
{
    Submit([this, id, rgba = std::move(rgba)] {
        auto found = m_Systems.find(id);
        // Four floats per element: 64 floats count as 16, and a trailing remainder is dropped.
        // Output is forced only when the system's setter returns true.
        if (found != m_Systems.end() && found->second->SetAlbedoBuffer(rgba.data(), rgba.size() / 4))
            m_ForceOutput = true;
    });
}

void UpdateManager::SetEmissiveBuffer(const Guid& id, std::vector<float> rgb)
{
    Submit([this, id, rgb = std::move(rgb)] {
        auto found = m_Systems.find(id);
        if (found != m_Systems.end() && found->second->SetEmissiveBuffer(rgb.data(), rgb.size() / 3))
            m_ForceOutput = true;
    });
}

void UpdateManager::AddProbeSet(const Guid& id, ProbeSetSolveData data)
{
    Submit([this, id, data = std::move(data)]() mutable { m_ProbeSets[id].SetData(id, std::move(data)); });
}

void UpdateManager::RemoveProbeSet(const Guid& id)
{
    Submit([this, id] { m_ProbeSets.erase(id); });
}

const ProbeSet* UpdateManager::FindProbeSet(const Guid& id)
{
    auto found = m_ProbeSets.find(id);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}

void UpdateManager::UpdateLight(const Light& light)
{
    Submit([this, light] {
        m_Lights[light.id] = light;
        ++m_LightUpdates;
    });
}

void UpdateManager::RemoveLight(const Guid& id)
{
    Submit([this, id] { m_Lights.erase(id); });
}

void UpdateManager::SetEnvironment(const float colour[3])
{
    // The parameter is really a pointer, so capturing it would leave the command reading the
    // caller's array later; the three values are copied instead.
    const float c0 = colour[0], c1 = colour[1], c2 = colour[2];
    Submit([this, c0, c1, c2] {
        m_Environment[0] = c0;
        m_Environment[1] = c1;
        m_Environment[2] = c2;
        m_HasEnvironment = true;
        ++m_EnvironmentSets;
    });
}

void UpdateManager::ClearEnvironment()
{
    Submit([this] { m_HasEnvironment = false; });
}

CpuSystem* UpdateManager::FindSystem(const Guid& id)
{
    auto found = m_Systems.find(id);
    return found != m_Systems.end() ? found->second : nullptr;
}

size_t UpdateManager::SystemCount()
{
    return m_Systems.size();
}

size_t UpdateManager::LightCount()
{
    return m_Lights.size();
}

bool UpdateManager::HasEnvironment()
{
    return m_HasEnvironment;
}
} // namespace gikit
