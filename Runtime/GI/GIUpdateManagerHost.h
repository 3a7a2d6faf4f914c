#pragma once
// Owns the solver's update manager and its thread group: computes the worker thread count from
// "m_RuntimeCPUUsage", (re)creates the manager when that count changes, sends the worker
// properties from "m_GISettings" when they changed, and keeps what was last sent of the lights
// and the environment so that only changes go out (and everything again after a recreation).
//
//   GIUpdateManagerHost host;
//   host.SetRegistrationHooks(removeAll, registerAll);
//   host.CreateUpdateManager(GetProcessorCount());       // the first time
//   host.RecreateIfThreadCountChanged(GetProcessorCount()); // every frame
//
// Thread rules: main thread. The manager's worker runs its commands; the host waits for it
// (Flush) before it destroys the manager.
#include <cstdint>
#include <functional>
#include <map>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/UpdateManager.h"

class HLRTManager;
class HLRTThreadGroup;
struct GISettings;

constexpr int32_t kDefaultRuntimeCPUUsage = 25;

// usage percent / 100 clamped to 0..1 times the processors, truncated, at least 1 and at most the
// processor count.
int32_t WorkerThreadCountForUsage(int32_t usagePercent, int32_t processorCount);
// The same for the active lightmap settings' "m_RuntimeCPUUsage" (25 without settings).
int32_t WorkerThreadCount(int32_t processorCount);

class GIUpdateManagerHost
{
public:
    GIUpdateManagerHost() = default;
    ~GIUpdateManagerHost();
    GIUpdateManagerHost(const GIUpdateManagerHost&) = delete;
    GIUpdateManagerHost& operator=(const GIUpdateManagerHost&) = delete;

    // removeAll takes every system and probe set out of the current manager (data kept);
    // registerAll registers every loaded one with the new manager.
    void SetRegistrationHooks(std::function<void()> removeAll, std::function<void()> registerAll);

    // Destroys any current manager (after a flush), forgets the lights and the environment that
    // were sent, and builds a thread group of WorkerThreadCount(processorCount) threads and a new
    // manager with its worker thread running; then sends the worker properties.
    void CreateUpdateManager(int32_t processorCount);
    // True when the computed count differed and the manager was recreated.
    bool RecreateIfThreadCountChanged(int32_t processorCount);
    void DestroyUpdateManager();

    // Sends the worker properties from the settings (1.0 each without settings) when force is set,
    // they differ from the stored ones, or none were sent yet; then asks for every system's output.
    void UpdateWorkerProperties(bool force, const GISettings* settings);

    // Sends the lights that are new or changed since the last send and removes those that are gone.
    void SendLights(const std::vector<gikit::Light>& lights);
    // Sends the environment when it differs from the last one sent; null clears it.
    void SendEnvironment(const float* colour);

    HLRTManager* GetManager() const { return m_Manager; }
    HLRTThreadGroup* GetThreadGroup() const { return m_ThreadGroup; }
    int32_t GetThreadCount() const { return m_ThreadCount; }
    const gikit::WorkerProperties& GetStoredWorkerProperties() const { return m_WorkerProperties; }

private:
    HLRTManager* m_Manager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    int32_t m_ThreadCount = 1;
    gikit::WorkerProperties m_WorkerProperties;
    std::map<gikit::Guid, gikit::Light> m_SentLights;
    bool m_EnvironmentSent = false;
    float m_SentEnvironment[3] = {0.0f, 0.0f, 0.0f};
    std::function<void()> m_RemoveAll;
    std::function<void()> m_RegisterAll;
};
