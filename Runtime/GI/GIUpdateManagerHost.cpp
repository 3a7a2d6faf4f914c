/*
 * Keeps one solver manager and its thread group alive together and filters what is sent to that
 * manager. Recreating it runs the removal hook on the old manager, tears down both objects, builds
 * new ones, forces the worker properties out and finally runs the registration hook. Lights and
 * environment are compared with a stored copy of the last send, and that copy is reset on
 * recreation because a new manager has received nothing.
 */
#include "Runtime/GI/GIUpdateManagerHost.h"
#include <cstring>
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Memory/Memory.h"

// With 8 processors, 25 percent gives 2 threads; with 6 it gives 1.5, cut to 1. With 4 processors,
// 10 percent gives 0.4, cut to 0 and raised to 1. The lower bound is applied last, so even a
// processor count of 0 yields 1.
int32_t WorkerThreadCountForUsage(int32_t usagePercent, int32_t processorCount)
{
    float share = float(usagePercent) / 100.0f;
    share = share < 0.0f ? 0.0f : share > 1.0f ? 1.0f : share;
    int32_t count = int32_t(float(processorCount) * share);
    if (count > processorCount)
        count = processorCount;
    return count < 1 ? 1 : count;
}

int32_t WorkerThreadCount(int32_t processorCount)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return WorkerThreadCountForUsage(settings != nullptr ? settings->GetRuntimeCPUUsage() : kDefaultRuntimeCPUUsage,
                                     processorCount);
}

GIUpdateManagerHost::~GIUpdateManagerHost()
{
    DestroyUpdateManager();
}

void GIUpdateManagerHost::SetRegistrationHooks(std::function<void()> removeAll, std::function<void()> registerAll)
{
    m_RemoveAll = std::move(removeAll);
    m_RegisterAll = std::move(registerAll);
}

// The manager goes first because it was constructed with a pointer to the thread group. Both
// pointers are nulled, so a second call, such as the one from the destructor, does nothing.
void GIUpdateManagerHost::DestroyUpdateManager()
{
    if (m_Manager != nullptr)
    {
        m_Manager->Flush();
        m_Manager->StopWorkerThread();
        m_Manager->Destroy();
        m_Manager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Destroy();
        m_ThreadGroup = nullptr;
    }
}

void GIUpdateManagerHost::CreateUpdateManager(int32_t processorCount)
{
    // The hook has to run while the old manager still exists; on the first creation there is
    // nothing to remove.
    if (m_Manager != nullptr && m_RemoveAll)
        m_RemoveAll();
    DestroyUpdateManager();
    m_SentLights.clear();
    m_EnvironmentSent = false;

    m_ThreadCount = WorkerThreadCount(processorCount);
    m_ThreadGroup = SK_NEW(HLRTThreadGroup, kMemGI)(m_ThreadCount);
    m_Manager = gikit::New<HLRTManager>("HLRTManager (properties)", MakeHLRTManagerProperties(m_ThreadGroup));
    m_Manager->StartWorkerThread();
    // Forced because the stored record may already equal the settings although this new manager
    // was never sent it.
    UpdateWorkerProperties(true, GetGISettingsPtr());
    if (m_RegisterAll)
        m_RegisterAll();
}

bool GIUpdateManagerHost::RecreateIfThreadCountChanged(int32_t processorCount)
{
    // Compares thread counts, not percentages: on 4 processors a change from 25 to 30 percent
    // still gives 1 thread and keeps the manager. A missing manager is created here too.
    if (m_Manager != nullptr && WorkerThreadCount(processorCount) == m_ThreadCount)
        return false;
    CreateUpdateManager(processorCount);
    return true;
}

void GIUpdateManagerHost::UpdateWorkerProperties(bool force, const GISettings* settings)
{
    const float bounce = settings != nullptr ? settings->bounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->indirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->temporalCoherenceThreshold : 1.0f;
    gikit::WorkerProperties& stored = m_WorkerProperties;
    // word0 becomes 2 below together with the values, so a record with any other word0 is treated
    // as not yet filled.
    if (!force && stored.word0 == 2 && stored.bounceScale == bounce && stored.indirectOutputScale == indirect &&
        stored.temporalCoherenceThreshold == coherence)
        return;
    stored.float4 = 0.2f;
    stored.flags[5] = 0;
    stored.bounceScale = bounce;
    stored.indirectOutputScale = indirect;
    stored.temporalCoherenceThreshold = coherence;
    stored.word0 = 2;
    if (m_Manager == nullptr)
        return;
    m_Manager->SetWorkerProperties(stored);
    m_Manager->UpdateAllSystems(-1);
}

void GIUpdateManagerHost::SendLights(const std::vector<gikit::Light>& lights)
{
    if (m_Manager == nullptr)
        return;
    // Keyed by id, so if the list holds the same id twice, the later light wins and only one
    // update goes out.
    std::map<gikit::Guid, gikit::Light> wanted;
    for (const gikit::Light& light : lights)
        wanted[light.id] = light;
    for (const auto& entry : m_SentLights)
        if (wanted.find(entry.first) == wanted.end())
            m_Manager->RemoveLight(entry.first);
    for (const auto& entry : wanted)
    {
        auto sent = m_SentLights.find(entry.first);
        // Compares the whole record byte by byte, so a change in any field causes a resend.
        if (sent == m_SentLights.end() || std::memcmp(&sent->second, &entry.second, sizeof(gikit::Light)) != 0)
            m_Manager->UpdateLight(entry.second);
    }
    m_SentLights = std::move(wanted);
}

void GIUpdateManagerHost::SendEnvironment(const float* colour)
{
    if (m_Manager == nullptr)
        return;
    if (colour == nullptr)
    {
        // Repeated nulls clear only once. Dropping the flag also makes the next colour go out,
        // even if it equals the one sent before the clear.
        if (m_EnvironmentSent)
            m_Manager->ClearEnvironment();
        m_EnvironmentSent = false;
        return;
    }
    if (m_EnvironmentSent && std::memcmp(m_SentEnvironment, colour, sizeof(m_SentEnvironment)) == 0)
        return;
    std::memcpy(m_SentEnvironment, colour, sizeof(m_SentEnvironment));
    m_EnvironmentSent = true;
    m_Manager->SetEnvironment(colour);
}
