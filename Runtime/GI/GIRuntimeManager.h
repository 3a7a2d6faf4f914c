#pragma once
// The GI runtime manager: the one object that runs real-time global illumination. It keeps the
// systems and probe sets of the scene mapping (LightmapSettings' "m_EnlightenSceneMapping") in
// the solver: UpdateGIData loads what is missing from a scene's GI folder, registers it with the
// update manager it owns (HLRTManager, with its "GIWorker" thread group sized from
// "m_RuntimeCPUUsage") and unloads what is no longer mapped; then it publishes the atlas output
// textures to the lightmap settings. Once per frame (the player loop's GI slot) Update sends
// changed albedo, environment, lights and worker properties, asks for one solve, uploads the atlas
// textures the solver changed and announces new light-probe coefficients.
//
//   GIRuntimeManager* gi = GetGIRuntimeManager();   // filled while the GI module runs
//   gi->UpdateGIData("Assets/Level/GI/Main");
//   gi->Update();                                    // each frame
//
// Probe coefficients: the solver's results are copied into a back buffer of the probe output
// and the two buffers swap at the announcement, so renderers reading the front buffer (through
// LightProbes) never see a half-written record.
//
// Thread rules: main thread. The update manager's worker runs the solver's commands; every
// change of the data store happens after a flush, so the worker never reads unloaded data.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/UpdateManager.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIOutputTextures.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/EnlightenInterface.h"

class HLRTManager;
class HLRTThreadGroup;
class LightProbes;
struct GISettings;

constexpr int32_t kDefaultRuntimeCPUUsage = 25;

// usage percent / 100 clamped to 0..1 times the processors, truncated, at least 1 and at most the
// processor count.
int32_t WorkerThreadCountForUsage(int32_t usagePercent, int32_t processorCount);
// The same for the active lightmap settings' "m_RuntimeCPUUsage" (25 without settings).
int32_t WorkerThreadCount(int32_t processorCount);

// The GI folder of a scene file: its folder, "GI", its file name without the extension, joined
// with single slashes ("Assets/Level/Main.scene" gives "Assets/Level/GI/Main").
EngineString GIFolderForScenePath(const EngineString& scenePath);

class GIRuntimeManager : public IGIRuntime
{
public:
    explicit GIRuntimeManager(int32_t processorCount);
    // Clear, then the update manager and its threads go.
    ~GIRuntimeManager() override;
    GIRuntimeManager(const GIRuntimeManager&) = delete;
    GIRuntimeManager& operator=(const GIRuntimeManager&) = delete;

    bool SetRendererEmissive(Object& renderer, const ColorRGBAf& colour) override;
    bool UpdateRendererMaterials(Object& renderer) override;
    void UpdateSceneGIData(int32_t sceneHandle) override;
    void UpdateGIData(const char* folder) override;
    void UpdateAllSystemMaterials() override;

    // The per-frame step.
    void Update();
    // True when every registered system's solution is current and no atlas texture waits for
    // its upload.
    bool IsUpToDate();
    // Takes every system and probe set out of the solver, unloads all data, releases the atlas
    // textures and forgets the lights and the environment that were sent.
    void Clear();

    // --- The update manager -----------------------------------------------------------------
    // Destroys any current manager (its systems and probe sets taken out first), builds a thread
    // group of WorkerThreadCount threads and a new manager with its worker running, sends the
    // worker properties and registers every loaded system and probe set again.
    void CreateUpdateManager();
    void DestroyUpdateManager();
    // Sends the worker properties from the settings (1.0 each without settings) when force is set,
    // they differ from the stored ones, or none were sent yet; then asks for every system's output.
    void UpdateWorkerProperties(bool force, const GISettings* settings);
    // Sends the lights that are new or changed since the last send and removes those that are gone.
    void SendLights(const std::vector<gikit::Light>& lights);
    // Sends the environment when it differs from the last one sent; null clears it.
    void SendEnvironment(const float* colour);

    HLRTManager* GetUpdateManager() const { return m_Manager; }
    HLRTThreadGroup* GetThreadGroup() const { return m_ThreadGroup; }
    int32_t GetThreadCount() const { return m_ThreadCount; }
    const gikit::WorkerProperties& GetStoredWorkerProperties() const { return m_WorkerProperties; }

    // --- What the manager holds ---------------------------------------------------------------
    const GIDataStore& GetDataStore() const { return m_DataStore; }
    GIOutputTextures& GetOutputTextures() { return m_Textures; }
    size_t RegisteredSystemCount() const { return m_RegisteredSystems.size(); }
    size_t RegisteredProbeSetCount() const { return m_RegisteredProbeSets.size(); }
    bool IsSystemRegistered(const Hash128& radiosityHash) const { return m_RegisteredSystems.count(radiosityHash) != 0; }
    const std::set<Hash128>& GetPendingMaterialUpdates() const { return m_PendingMaterialUpdates; }
    const std::set<Hash128>& GetPendingAlbedoUploads() const { return m_PendingAlbedoUploads; }
    // The hashes of the lights in the solver's light set (sent or not).
    const Hash128Set& GetLightSet() const { return m_LightSet; }
    const std::vector<float>& GetEnvironmentTexels() const { return m_EnvironmentTexels; }
    // The per-frame input steps: the sky environment and the lights, sent when they changed.
    void UpdateEnvironment();
    void UpdateLights();

    // The probe coefficients renderers read (one record per probe of the scene's LightProbes).
    const dynamic_array<SphericalHarmonicsL2>& GetProbeOutput() const { return m_ProbeOutput[m_FrontProbeOutput]; }
    int32_t GetAlbedoUploadCount() const { return m_AlbedoUploadCount; }
    int32_t GetTextureUpdateCount() const { return m_TextureUpdateCount; }
    // Times a system's albedo was rendered and a probe output was announced.
    int32_t GetProbeAnnouncementCount() const { return m_ProbeAnnouncements; }

    // Called on the update manager's worker after each probe record written into the back
    // buffer (tests hold the worker there to read the front buffer meanwhile); null normally.
    void SetProbeCollectHook(void (*hook)(void* user), void* user)
    {
        m_ProbeCollectHook = hook;
        m_ProbeCollectUser = user;
    }

    // Renders the system's albedo and emission; false leaves the system's albedo in the solver
    // as it was. Exposed for the per-frame step and its tests.
    bool RenderSystemAlbedoEmission(const Hash128& inputSystemId);
    bool UploadSystemAlbedo(const Hash128& inputSystemId);
    // The system's last albedo and emission (W x H RGBA bytes); null before its first render.
    const std::vector<uint8_t>* GetSystemAlbedo(const Hash128& inputSystemId) const;
    const std::vector<uint8_t>* GetSystemEmission(const Hash128& inputSystemId) const;

private:
    struct SystemSurface;
    // Renders one mode at 2W x 2H and cleans it up to W x H; false without a render device.
    bool RenderSurface(const Hash128& inputSystemId, SystemSurface& surface, int32_t mode);
    // The surface's emissionRadiance from its emission render, the override colours of its
    // renderers added over the share of each texel they cover.
    void EmissionRadiance(int32_t systemIndex, const ChartMask* mask, SystemSurface& surface) const;
    // Brings the solver's systems to the wanted set (by radiosity hash).
    void UpdateSystems(const Hash128Set& wanted, bool unloadRemoved);
    void UpdateProbeSets(const Hash128Set& wanted, bool unloadRemoved);
    bool AddSystemToSolver(const Hash128& radiosityHash, const Hash128& inputSystemId);
    void RemoveSystemFromSolver(const Hash128& radiosityHash, const Hash128& inputSystemId);
    void PublishOutputTextures();
    void RegisterAllLoaded();
    void RemoveAllFromSolver();
    // Swaps in the back buffer of the probe output when the worker finished filling it (true),
    // then asks the worker to fill it again after the frame's solve.
    bool CollectProbeOutput();
    void ResetProbeCollection();

    std::set<Hash128> m_PendingMaterialUpdates;
    std::set<Hash128> m_PendingAlbedoUploads;
    int32_t m_AlbedoUploadCount = 0;
    int32_t m_TextureUpdateCount = 0;
    int32_t m_ProbeAnnouncements = 0;
    GIDataStore m_DataStore;
    int32_t m_ThreadCount = 1;
    HLRTManager* m_Manager = nullptr;
    HLRTThreadGroup* m_ThreadGroup = nullptr;
    gikit::WorkerProperties m_WorkerProperties;
    // Solver object id (input-system id or probe-set hash) to data hash.
    std::map<Hash128, Hash128> m_ObjectIds;
    GIOutputTextures m_Textures;
    // What the albedo and emission renders of a registered system produced (W x H RGBA bytes).
    struct SystemSurface
    {
        int32_t albedoWidth = 0;
        int32_t albedoHeight = 0;
        std::vector<uint8_t> albedo;
        std::vector<uint8_t> emission;
        // The linear RGB emission the solver receives (W x H x 3): the materials' own from the
        // emission bytes, an override colour converted on its own so that values above 1 keep
        // their strength (EmissionRadiance).
        std::vector<float> emissionRadiance;
        bool maskSizeReported = false;
    };
    std::map<Hash128, SystemSurface> m_Surfaces;
    // Emission colours set through SetRendererEmissive, by material id.
    std::map<Hash128, ColorRGBAf> m_EmissionOverrides;
    std::map<gikit::Guid, gikit::Light> m_SentLights;
    Hash128Set m_LightSet;
    Hash128 m_EnvironmentHash;
    bool m_EnvironmentHashValid = false;
    std::vector<float> m_EnvironmentTexels;
    bool m_EnvironmentSent = false;
    float m_SentEnvironment[3] = {0.0f, 0.0f, 0.0f};
    // Radiosity hash to input-system id of the systems in the solver.
    std::map<Hash128, Hash128> m_RegisteredSystems;
    Hash128Set m_RegisteredSystemSet;
    // Probe-set hash of the probe sets in the solver, with the first probe of each in the scene's
    // LightProbes (-1 when the LightProbes do not list it).
    std::map<Hash128, int32_t> m_RegisteredProbeSets;
    Hash128Set m_RegisteredProbeSetSet;
    Hash128 m_LoadedProbeSetsHash;
    dynamic_array<SphericalHarmonicsL2> m_ProbeOutput[2] = {dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray),
                                                            dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray)};
    // Invariant: the back buffer (1 - front) is written only by the update manager's worker,
    // between the main thread posting a collection (m_ProbeCollectPending set) and the worker
    // storing m_ProbeOutputReady (release); the main thread touches it, swaps it in or resizes it
    // only after loading that flag as set (acquire) or after a flush, and renderers read only the
    // front buffer.
    int32_t m_FrontProbeOutput = 0;
    bool m_ProbeCollectPending = false;
    std::atomic<bool> m_ProbeOutputReady{false};
    void (*m_ProbeCollectHook)(void* user) = nullptr;
    void* m_ProbeCollectUser = nullptr;
    int32_t m_ProcessorCount;
};

// The manager while the GI module runs; null before its start and after its stop (the module's
// stage sets it).
GIRuntimeManager* GetGIRuntimeManager();
void SetGIRuntimeManager(GIRuntimeManager* manager);
