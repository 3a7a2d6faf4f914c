/*
 * Keeps the GI solver in step with the loaded scenes and carries its results back to the renderer.
 * UpdateGIData loads the systems and probe sets the scene mapping names and registers them with
 * the solver; Update then sends changed materials, environment, lights and settings each frame and
 * picks up finished textures and probe coefficients. Solver work runs on other threads, so the
 * main thread calls Flush before it frees or resizes memory that queued work may still read or
 * write. The registration tables mirror what the solver holds, and changes are found by comparing
 * them with the wanted sets.
 */
#include "Runtime/GI/GIRuntimeManager.h"
#include <algorithm>
#include <cstring>
#include <string>
#include "Platform/GIKit/KitAllocator.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIAlbedoEmission.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/GI/GIEnvironmentInput.h"
#include "Runtime/GI/GILightInput.h"
#include "Runtime/GI/GISystemRegistration.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

// The share is clamped to 0..1 and the product truncated, with a floor of one thread: 25 percent
// of 8 processors gives 2, 50 percent of 3 gives 1, and 0 percent still gives 1.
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

// "Levels/Town.scene" becomes "Levels/GI/Town" and a bare "Town.scene" becomes "GI/Town". Only the
// last extension is cut, and a dot in a folder name is left alone because the name is split off
// first.
EngineString GIFolderForScenePath(const EngineString& scenePath)
{
    const std::string path(scenePath.c_str(), scenePath.size());
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    std::string result = folder;
    if (!result.empty() && result.back() != '/')
        result += "/";
    result += "GI/" + name;
    return EngineString(result.c_str(), result.size());
}

namespace
{
EnlightenSceneMapping* GetSceneMapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

// Returns a reference that stays valid without LightmapSettings, so callers can loop over the
// systems without a null test; they then find none.
const EnlightenSceneMapping& SceneMappingOrEmpty()
{
    static const EnlightenSceneMapping kEmpty;
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    return mapping != nullptr ? *mapping : kEmpty;
}

bool RealtimeLightmapsEnabled()
{
    const GISettings* settings = GetGISettingsPtr();
    return settings != nullptr && settings->enableRealtimeLightmaps;
}
} // namespace

GIRuntimeManager::GIRuntimeManager(int32_t processorCount) : m_ProcessorCount(processorCount) {}

GIRuntimeManager::~GIRuntimeManager()
{
    // Clear withdraws the systems through the solver and frees their data, so it has to run while
    // the update manager still exists.
    Clear();
    DestroyUpdateManager();
}

// --- The update manager ---------------------------------------------------------------------------

void GIRuntimeManager::DestroyUpdateManager()
{
    // The probe job writes into m_ProbeOutput and reads members of this object, so it is waited
    // for first. After that the worker is stopped before the manager goes, and the thread group is
    // destroyed last because the manager was created with it.
    ResetProbeCollection();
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

void GIRuntimeManager::CreateUpdateManager()
{
    // Unregistering from the old solver also empties the registration tables. If they kept their
    // entries, RegisterAllLoaded would find no difference and the new solver would stay empty.
    if (m_Manager != nullptr)
        RemoveAllFromSolver();
    DestroyUpdateManager();
    // What was sent belonged to the old solver. Forgetting it makes the next UpdateLights and
    // UpdateEnvironment send their inputs again even though nothing in the scene has changed.
    m_SentLights.clear();
    m_LightSet.Clear();
    m_EnvironmentSent = false;
    m_EnvironmentHashValid = false;

    m_ThreadCount = WorkerThreadCount(m_ProcessorCount);
    m_ThreadGroup = SK_NEW(HLRTThreadGroup, kMemGI)(m_ThreadCount);
    m_Manager = gikit::New<HLRTManager>("HLRTManager (properties)", MakeHLRTManagerProperties(m_ThreadGroup));
    m_Manager->StartWorkerThread();
    // Forced, because the stored values may equal the current settings while the new solver has
    // not received them yet.
    UpdateWorkerProperties(true, GetGISettingsPtr());
    RegisterAllLoaded();
}

void GIRuntimeManager::UpdateWorkerProperties(bool force, const GISettings* settings)
{
    const float bounce = settings != nullptr ? settings->bounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->indirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->temporalCoherenceThreshold : 1.0f;
    gikit::WorkerProperties& stored = m_WorkerProperties;
    // Update calls this each frame, so unchanged settings must leave early; otherwise every system
    // would be told to update again each time.
    if (!force && stored.word0 == 2 && stored.bounceScale == bounce && stored.indirectOutputScale == indirect &&
        stored.temporalCoherenceThreshold == coherence)
        return;
    stored.float4 = 0.2f;
    stored.flags[5] = 0;
    stored.bounceScale = bounce;
    stored.indirectOutputScale = indirect;
    stored.temporalCoherenceThreshold = coherence;
    stored.word0 = 2;
    // Without a solver the values are still stored; CreateUpdateManager sends them later with
    // force set.
    if (m_Manager == nullptr)
        return;
    m_Manager->SetWorkerProperties(stored);
    m_Manager->UpdateAllSystems(-1);
}

void GIRuntimeManager::SendLights(const std::vector<gikit::Light>& lights)
{
    if (m_Manager == nullptr)
        return;
    // Keyed by id, so of two lights with the same id the later one wins. Lights missing from the
    // list are removed and those with different bytes are sent.
    std::map<gikit::Guid, gikit::Light> wanted;
    for (const gikit::Light& light : lights)
        wanted[light.id] = light;
    for (const auto& entry : m_SentLights)
        if (wanted.find(entry.first) == wanted.end())
            m_Manager->RemoveLight(entry.first);
    for (const auto& entry : wanted)
    {
        auto sent = m_SentLights.find(entry.first);
        // A byte comparison can at worst resend an equal light whose padding differs; it cannot
        // miss a changed value.
        if (sent == m_SentLights.end() || std::memcmp(&sent->second, &entry.second, sizeof(gikit::Light)) != 0)
            m_Manager->UpdateLight(entry.second);
    }
    m_SentLights = std::move(wanted);
}

void GIRuntimeManager::SendEnvironment(const float* colour)
{
    if (m_Manager == nullptr)
        return;
    // Null means no environment. The solver is told once, when one had been sent before, and
    // repeated nulls do nothing.
    if (colour == nullptr)
    {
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

// --- Systems and probe sets in the solver ------------------------------------------------------------

bool GIRuntimeManager::AddSystemToSolver(const Hash128& radiosityHash, const Hash128& inputSystemId)
{
    // The data must already be in the store, since this method does not load it. On failure no
    // table is touched, so the hash still counts as missing and a later UpdateSystems tries it
    // again.
    const RadiosityData* data = m_DataStore.FindSystem(radiosityHash);
    if (data == nullptr || !data->radiosityCore)
    {
        SK_LOG_ERROR(
            Format("Error adding GI system data: %s. RadiosityData is missing.", HashToHex(radiosityHash).c_str())
                .c_str());
        return false;
    }
    SystemSurface surface;
    if (!RegisterGISystem(*m_Manager, m_Textures, SceneMappingOrEmpty(), inputSystemId, radiosityHash, *data,
                          &surface.albedoWidth, &surface.albedoHeight))
        return false;
    // The tables are filled after the solver has accepted the system. m_RegisteredSystems leads
    // from radiosity hash to input id and m_ObjectIds leads back; RenderSurface needs the second
    // to find the chart mask. The pending entry makes the next Update render the first albedo and
    // emission.
    m_Surfaces[inputSystemId] = std::move(surface);
    m_RegisteredSystems[radiosityHash] = inputSystemId;
    m_RegisteredSystemSet.Insert(radiosityHash);
    m_ObjectIds[inputSystemId] = radiosityHash;
    m_PendingMaterialUpdates.insert(inputSystemId);
    return true;
}

void GIRuntimeManager::RemoveSystemFromSolver(const Hash128& radiosityHash, const Hash128& inputSystemId)
{
    const gikit::Guid id = ToGuid(inputSystemId);
    // These calls go through the solver's queue, so the radiosity data must stay in the store
    // until a Flush. Callers that unload it flush first.
    m_Manager->ReleaseSolutionSpace(id);
    m_Manager->RemoveSystem(id);
    m_ObjectIds.erase(inputSystemId);
    m_Surfaces.erase(inputSystemId);
    // inputSystemId may refer to the value inside this very map entry, as it does when
    // UpdateSystems calls, so the erase has to follow its last use.
    m_RegisteredSystems.erase(radiosityHash);
    m_RegisteredSystemSet.Erase(radiosityHash);
}

void GIRuntimeManager::UpdateSystems(const Hash128Set& wanted, bool unloadRemoved)
{
    if (m_Manager == nullptr)
        return;
    std::vector<Hash128> toAdd, toRemove;
    // toAdd receives the wanted hashes that are not registered, toRemove the registered ones that
    // are no longer wanted.
    if (m_RegisteredSystemSet.Difference(wanted, toAdd, toRemove) == 0)
        return;
    bool changed = false;
    for (const Hash128& hash : toRemove)
    {
        auto entry = m_RegisteredSystems.find(hash);
        if (entry == m_RegisteredSystems.end())
            continue;
        RemoveSystemFromSolver(hash, entry->second);
        changed = true;
    }
    const EnlightenSceneMapping& mapping = SceneMappingOrEmpty();
    for (const Hash128& hash : toAdd)
    {
        // A system the mapping does not list is registered under its radiosity hash. It then has
        // no atlas entry and its output gets no pixels.
        Hash128 inputId = hash;
        for (const EnlightenSystemInformation& system : mapping.GetSystems())
            if (system.radiositySystemHash == hash)
            {
                inputId = system.inputSystemHash;
                break;
            }
        changed |= AddSystemToSolver(hash, inputId);
    }
    if (changed)
        m_Manager->UpdateAllSystems(-1);
    if (!unloadRemoved)
        return;
    for (const Hash128& hash : toRemove)
    {
        // Removal is queued, so the solver may still be reading the data until the flush returns.
        m_Manager->Flush();
        m_DataStore.UnloadSystemData(hash);
    }
}

void GIRuntimeManager::UpdateProbeSets(const Hash128Set& wanted, bool unloadRemoved)
{
    if (m_Manager == nullptr)
        return;
    // A probe set is in the solver only while the scene's LightProbes list it: its first probe
    // there is where its coefficients go. One they do not list (or without LightProbes) is left
    // out silently, so the solver does no work for it; a table that lists it later, or at another
    // place, adds it (again) at its place.
    LightProbes* probes = GetSceneLightProbes();
    const auto firstProbe = [probes](const Hash128& hash)
    { return probes != nullptr ? probes->FindProbeSetIndex(hash) : -1; };
    // Difference compares hashes alone, so a set that stays wanted but now starts at another probe
    // is found by the loop below.
    std::vector<Hash128> toAdd, toRemove, moved;
    m_RegisteredProbeSetSet.Difference(wanted, toAdd, toRemove);
    for (const auto& entry : m_RegisteredProbeSets)
        if (wanted.Contains(entry.first) && firstProbe(entry.first) != entry.second)
            moved.push_back(entry.first);
    if (toAdd.empty() && toRemove.empty() && moved.empty())
        return;
    // A moved set both leaves and rejoins: one registered at probe 40 and now listed at 24 is
    // removed, then added with 24. It is not in toRemove, so its data stays loaded for the second
    // step.
    std::vector<Hash128> leaving = toRemove;
    leaving.insert(leaving.end(), moved.begin(), moved.end());
    toAdd.insert(toAdd.end(), moved.begin(), moved.end());
    for (const Hash128& hash : leaving)
    {
        m_Manager->RemoveProbeSet(ToGuid(hash));
        m_RegisteredProbeSets.erase(hash);
        m_RegisteredProbeSetSet.Erase(hash);
        m_ObjectIds.erase(hash);
    }
    for (const Hash128& hash : toAdd)
    {
        const ProbeSetData* data = m_DataStore.FindProbeSet(hash);
        if (data == nullptr || !data->core)
        {
            SK_LOG_ERROR(
                Format("Error adding GI probeset %s: Data not available.", HashToHex(hash).c_str()).c_str());
            continue;
        }
        const int32_t first = firstProbe(hash);
        // The set is not entered in the tables, so it remains in the difference and the next call
        // looks for its place again.
        if (first < 0)
            continue;
        if (!RegisterGIProbeSet(*m_Manager, hash, *data))
            continue;
        m_RegisteredProbeSets[hash] = first;
        m_RegisteredProbeSetSet.Insert(hash);
        m_ObjectIds[hash] = hash;
    }
    if (!unloadRemoved)
        return;
    for (const Hash128& hash : toRemove)
    {
        m_Manager->Flush();
        m_DataStore.UnloadProbeSetData(hash);
    }
}

void GIRuntimeManager::RemoveAllFromSolver()
{
    // RemoveSystemFromSolver erases from m_RegisteredSystems, so the loop walks a copy. The data
    // store is left alone, which lets CreateUpdateManager register the same data with a new
    // solver.
    const std::map<Hash128, Hash128> systems = m_RegisteredSystems;
    for (const auto& entry : systems)
        RemoveSystemFromSolver(entry.first, entry.second);
    for (const auto& entry : m_RegisteredProbeSets)
    {
        m_Manager->RemoveProbeSet(ToGuid(entry.first));
        m_ObjectIds.erase(entry.first);
    }
    m_RegisteredProbeSets.clear();
    m_RegisteredProbeSetSet.Clear();
    m_Manager->Flush();
}

void GIRuntimeManager::RegisterAllLoaded()
{
    UpdateSystems(m_DataStore.LoadedSystems(), false);
    UpdateProbeSets(m_DataStore.LoadedProbeSets(), false);
}

// --- Scenes ----------------------------------------------------------------------------------------

void GIRuntimeManager::UpdateSceneGIData(int32_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    VexelScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return;
    EngineString path = scene->GetPath();
    // For a scene in the build, the path from the build settings replaces the scene's own,
    // provided the index is within the list.
    if (scene->GetBuildIndex() != -1)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        if (build != nullptr && scene->GetBuildIndex() < build->GetSceneCount())
            path = build->GetScenePathAt(scene->GetBuildIndex());
    }
    UpdateGIData(GIFolderForScenePath(path).c_str());
}

void GIRuntimeManager::UpdateGIData(const char* folderText)
{
    // The order is: load what is missing, resize the probe output, start the solver if needed,
    // register, then drop what is unwanted. New data is loaded before old systems leave, and the
    // flush comes first so that queued work is finished before the store changes.
    const EngineString folder(folderText != nullptr ? folderText : "");
    if (m_Manager != nullptr)
        m_Manager->Flush();

    Hash128Set wantedSystems, wantedProbeSets;
    if (const EnlightenSceneMapping* mapping = GetSceneMapping())
    {
        for (const EnlightenSystemInformation& system : mapping->GetSystems())
            wantedSystems.Insert(system.radiositySystemHash);
        for (const Hash128& hash : mapping->GetProbesets())
            wantedProbeSets.Insert(hash);
    }
    LightProbes* probes = GetSceneLightProbes();
    // Rebuilt before UpdateProbeSets below, which asks these probes where each set begins.
    if (probes != nullptr)
        probes->RebuildProbeSetLookup();

    if (!folder.empty())
    {
        for (const Hash128& hash : wantedSystems)
        {
            if (m_DataStore.FindSystem(hash) != nullptr)
                continue;
            // A failed load does not stop the others. The hash stays wanted, so UpdateSystems
            // reports it once more and leaves it out.
            if (!m_DataStore.LoadSystemData(hash, folder))
                SK_LOG_ERROR(
                    Format("Failed loading GI system data for hash: 0x%s", HashToHex(hash).c_str()).c_str());
        }
        for (const Hash128& hash : wantedProbeSets)
            if (m_DataStore.FindProbeSet(hash) == nullptr)
                m_DataStore.LoadProbeSetData(hash, folder);
    }

    const size_t probeCount = probes != nullptr ? size_t(probes->GetProbeCount()) : 0;
    const Hash128 probeSetsHash = wantedProbeSets.ContentHash();
    // The hash catches a different choice of probe sets with the same number of probes, where the
    // size test alone would keep coefficients of the old sets.
    if (probeCount != m_ProbeOutput[m_FrontProbeOutput].size() || probeSetsHash != m_LoadedProbeSetsHash)
    {
        // A posted job may hold a raw pointer into the back buffer. It has to finish before the
        // resize below moves that memory.
        ResetProbeCollection();
        for (dynamic_array<SphericalHarmonicsL2>& buffer : m_ProbeOutput)
        {
            buffer.resize_uninitialized(probeCount);
            if (probeCount != 0)
                std::memset(buffer.data(), 0, probeCount * sizeof(SphericalHarmonicsL2));
        }
        m_LoadedProbeSetsHash = probeSetsHash;
    }

    // A scene without GI data starts no solver threads.
    const bool anything = !wantedSystems.Empty() || !wantedProbeSets.Empty() ||
                          !m_DataStore.LoadedSystems().Empty() || !m_DataStore.LoadedProbeSets().Empty() ||
                          !m_DataStore.NewlyLoadedSystems().Empty() || !m_DataStore.NewlyLoadedProbeSets().Empty();
    if (m_Manager == nullptr && anything)
        CreateUpdateManager();
    // This first pass registers the data just loaded and unloads the systems that were registered
    // but are no longer wanted.
    UpdateSystems(wantedSystems, true);
    UpdateProbeSets(wantedProbeSets, true);

    m_DataStore.CommitLoaded();
    // Catches data that is loaded but was not registered, which the passes above do not see.
    // Hashes are gathered first because unloading changes the set being walked.
    std::vector<Hash128> unwanted;
    for (const Hash128& hash : m_DataStore.LoadedSystems())
        if (!wantedSystems.Contains(hash))
            unwanted.push_back(hash);
    for (const Hash128& hash : unwanted)
        m_DataStore.UnloadSystemData(hash);
    unwanted.clear();
    for (const Hash128& hash : m_DataStore.LoadedProbeSets())
        if (!wantedProbeSets.Contains(hash))
            unwanted.push_back(hash);
    for (const Hash128& hash : unwanted)
        m_DataStore.UnloadProbeSetData(hash);

    // Brings the registration in line with what is now loaded; when the first pass already did so,
    // these calls return early.
    UpdateSystems(m_DataStore.LoadedSystems(), true);
    UpdateProbeSets(m_DataStore.LoadedProbeSets(), true);
    if (m_Manager != nullptr)
        m_Manager->Flush();
    // Comes after the flush, so that the removed systems are finished and may have given up their
    // texture records.
    m_Textures.SweepUnusedRecords();

    // Without a registered probe set the output is all zero: the probes keep their baked
    // coefficients instead of going black.
    if (probes != nullptr && !m_RegisteredProbeSets.empty())
        probes->SetProbeData(&m_ProbeOutput[m_FrontProbeOutput]);
    if (RealtimeLightmapsEnabled())
    {
        UpdateAllSystemMaterials();
        // Makes the next Update rebuild the environment even if its hash is unchanged.
        // SendEnvironment still drops it when the resulting colour is the same.
        m_EnvironmentHashValid = false;
    }
    PublishOutputTextures();
}

void GIRuntimeManager::UpdateAllSystemMaterials()
{
    for (const auto& entry : m_RegisteredSystems)
        m_PendingMaterialUpdates.insert(entry.second);
}

void GIRuntimeManager::PublishOutputTextures()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    std::vector<RealtimeLightmapEntry> entries;
    // An empty slot gets the engine's default 2D texture.
    const int32_t defaultTexture = GetDefaultTextureID(2);
    // One entry is written per atlas, in the mapping's order, including atlases without output, so
    // an entry's index equals its atlas index.
    for (const EnlightenSystemAtlasInformation& atlas : mapping.GetSystemAtlases())
    {
        RealtimeLightmapEntry entry{};
        const SystemTextureRecord* record = nullptr;
        const bool hasSystem = atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.GetSystems().size();
        if (hasSystem)
            record = m_Textures.FindRecord(atlas.atlasHash);
        for (int slot = 0; slot < SystemTextureRecord::kSlotCount; ++slot)
        {
            const Texture2D* texture = record != nullptr ? record->GetTexture(slot) : nullptr;
            // The warning is limited to slot 0 and to atlases that have a system. Slots 1 and 2
            // may be empty and quietly get the default texture.
            if (texture == nullptr && slot == 0 && hasSystem)
            {
                const EnlightenSystemInformation& system = mapping.GetSystems()[size_t(atlas.firstSystemId)];
                SK_LOG_WARNING(Format("GI output for inputsystem: %s (%s) is missing.",
                                      HashToHex(system.inputSystemHash).c_str(),
                                      HashToHex(system.radiositySystemHash).c_str())
                                   .c_str());
            }
            entry.words[slot] = uint32_t(texture != nullptr ? texture->GetTextureID() : defaultTexture);
        }
        entries.push_back(entry);
    }
    settings->SetRealtimeLightmapEntries(entries.data(), entries.size());
}

// --- Renderer hooks -----------------------------------------------------------------------------------

bool GIRuntimeManager::UpdateRendererMaterials(Object& renderer)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const Hash128 hash = mapping->GetInputSystemHashForRenderer(renderer.GetInstanceID());
    if (hash.IsZero())
        return false;
    // Nothing is rendered here. The renderer's whole system is queued, and several changed
    // renderers of one system collapse into one entry until the next Update.
    m_PendingMaterialUpdates.insert(hash);
    return true;
}

bool GIRuntimeManager::SetRendererEmissive(Object& renderer, const ColorRGBAf& colour)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenRendererInformation* record = mapping->GetRendererInformation(renderer.GetInstanceID());
    if (record == nullptr || record->systemId < 0 || size_t(record->systemId) >= mapping->GetSystems().size())
        return false;
    const EnlightenSystemInformation& system = mapping->GetSystems()[size_t(record->systemId)];
    // Checked before the override is stored, so a colour for a system that is not loaded leaves no
    // entry behind.
    if (m_DataStore.FindSystem(system.radiositySystemHash) == nullptr)
        return false;
    auto surface = m_Surfaces.find(system.inputSystemHash);
    if (surface == m_Surfaces.end())
        return false;
    // Stored before rendering because RenderSurface reads the overrides. The key is the renderer's
    // material id, so renderers of the same id share the colour. Only emission is drawn now; the
    // upload waits for Update.
    m_EmissionOverrides[record->instanceHash] = colour;
    if (!RenderSurface(system.inputSystemHash, surface->second, kGIMetaEmission))
        return false;
    m_PendingAlbedoUploads.insert(system.inputSystemHash);
    return true;
}

bool GIRuntimeManager::RenderSurface(const Hash128& inputSystemId, SystemSurface& surface, int32_t mode)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    const int32_t systemIndex = mapping != nullptr ? mapping->FindSystemIndexByInputHash(inputSystemId) : -1;
    if (systemIndex < 0 || surface.albedoWidth <= 0 || surface.albedoHeight <= 0 || !GIHasRenderDevice())
        return false;
    // A surface of 64 x 32 is drawn at 128 x 64, dilated once and halved once, which brings it
    // back to 64 x 32.
    const int32_t width = surface.albedoWidth * 2, height = surface.albedoHeight * 2;
    std::vector<uint8_t> image;
    DrawGIMetaImage(*mapping, systemIndex, width, height, GIMetaMode(mode), m_EmissionOverrides, image);
    auto radiosity = m_ObjectIds.find(inputSystemId);
    const RadiosityData* data = radiosity != m_ObjectIds.end() ? m_DataStore.FindSystem(radiosity->second) : nullptr;
    const ChartMask* mask = data != nullptr ? data->chartMask.get() : nullptr;
    // A mask of the wrong size is still passed on, and DilateCharts ignores it. The flag in the
    // surface limits the warning to one per registration, since this runs on each render.
    if (mask != nullptr && (mask->width != width || mask->height != height) && !surface.maskSizeReported)
    {
        SK_LOG_WARNING(Format("GI system %s: its chart mask is %dx%d, not the %dx%d of its albedo render; charts "
                              "are dilated without it.",
                              HashToHex(inputSystemId).c_str(), mask->width, mask->height, width, height)
                           .c_str());
        surface.maskSizeReported = true;
    }
    (mode == kGIMetaAlbedo ? surface.albedo : surface.emission) =
        ProcessMetaImage(image.data(), width, height, 1, 1, mask);
    // The byte image is stored first because EmissionRadiance reads it when the system has no
    // overrides.
    if (mode == kGIMetaEmission)
        EmissionRadiance(systemIndex, mask, surface);
    return true;
}

// Builds linear float emission in two parts. A byte image tops out at 1, so override colours,
// which may be brighter, are left out of it and added afterwards as floats, weighted by how much
// of each texel their material covers.
void GIRuntimeManager::EmissionRadiance(int32_t systemIndex, const ChartMask* mask,
                                        SystemSurface& surface) const
{
    const EnlightenSceneMapping& mapping = SceneMappingOrEmpty();
    const int32_t width = surface.albedoWidth * 2, height = surface.albedoHeight * 2;
    const size_t texels = size_t(surface.albedoWidth) * size_t(surface.albedoHeight);
    // The override colours of this system's renderers, each material id once.
    std::map<Hash128, ColorRGBAf> overrides;
    const EnlightenRendererInformation* records = mapping.GetRendererInformationForSystem(systemIndex);
    for (int32_t r = 0; records != nullptr && r < mapping.GetSystemRendererCount(systemIndex); ++r)
    {
        auto found = m_EmissionOverrides.find(records[r].instanceHash);
        if (found != m_EmissionOverrides.end())
            overrides.insert(*found);
    }
    std::vector<uint8_t> image;
    std::vector<uint8_t> own;
    // With overrides the emission is drawn a second time without them; otherwise their light would
    // be counted twice, once from the bytes and once from the loop below.
    if (!overrides.empty())
    {
        DrawGIMetaImage(mapping, systemIndex, width, height, kGIMetaEmission, m_EmissionOverrides, image,
                        kGIOverridesLeftOut);
        own = ProcessMetaImage(image.data(), width, height, 1, 1, mask);
    }
    const std::vector<uint8_t>& bytes = overrides.empty() ? surface.emission : own;
    std::vector<float>& radiance = surface.emissionRadiance;
    radiance.assign(texels * 3, 0.0f);
    for (size_t t = 0; t < texels && t * 4 + 3 < bytes.size(); ++t)
        for (int c = 0; c < 3; ++c)
            radiance[t * 3 + size_t(c)] = GIGammaToLinear(float(bytes[t * 4 + size_t(c)]) / 255.0f);
    for (const auto& entry : overrides)
    {
        DrawGIMetaCoverage(mapping, systemIndex, width, height, entry.first, image);
        const std::vector<uint8_t> coverage = ProcessMetaImage(image.data(), width, height, 1, 1, mask);
        // A negative component gives no light (and takes none away).
        const float linear[3] = {GIGammaToLinear(std::max(entry.second.r, 0.0f)),
                                 GIGammaToLinear(std::max(entry.second.g, 0.0f)),
                                 GIGammaToLinear(std::max(entry.second.b, 0.0f))};
        // A red of 2 is about 4.59 in linear; a coverage byte of 128 is a share of 0.502, so about
        // 2.31 is added. Shares of several materials in one texel add up.
        for (size_t t = 0; t < texels && t * 4 < coverage.size(); ++t)
        {
            const float share = float(coverage[t * 4]) / 255.0f;
            for (int c = 0; c < 3; ++c)
                radiance[t * 3 + size_t(c)] += share * linear[c];
        }
    }
}

bool GIRuntimeManager::RenderSystemAlbedoEmission(const Hash128& inputSystemId)
{
    auto surface = m_Surfaces.find(inputSystemId);
    if (surface == m_Surfaces.end())
        return false;
    // Emission is skipped when the albedo fails, and the caller then queues no upload.
    return RenderSurface(inputSystemId, surface->second, kGIMetaAlbedo) &&
           RenderSurface(inputSystemId, surface->second, kGIMetaEmission);
}

bool GIRuntimeManager::UploadSystemAlbedo(const Hash128& inputSystemId)
{
    auto found = m_Surfaces.find(inputSystemId);
    if (m_Manager == nullptr || found == m_Surfaces.end())
        return false;
    const SystemSurface& surface = found->second;
    const size_t texels = size_t(surface.albedoWidth) * size_t(surface.albedoHeight);
    // Sizes differ while a surface has not had both renders, for example after SetRendererEmissive
    // alone. Sending such buffers would give the solver the wrong number of texels.
    if (surface.albedo.size() != texels * 4 || surface.emissionRadiance.size() != texels * 3)
        return false;
    const GISettings* settings = GetGISettingsPtr();
    // A boost of 0 or less counts as 1, so it cannot turn the scene black.
    const float boost = settings != nullptr && settings->albedoBoost > 0.0f ? settings->albedoBoost : 1.0f;
    std::vector<float> albedo(texels * 4);
    for (size_t t = 0; t < texels; ++t)
    {
        // The boost applies after the conversion to linear: byte 128 is 0.216 and a boost of 2
        // gives 0.432, while byte 200 is 0.578 and is capped at 1. The cap keeps a surface from
        // reflecting more light than it receives. Alpha is scaled but not converted.
        for (int c = 0; c < 3; ++c)
            albedo[t * 4 + size_t(c)] =
                std::min(1.0f, GIGammaToLinear(float(surface.albedo[t * 4 + size_t(c)]) / 255.0f) * boost);
        albedo[t * 4 + 3] = float(surface.albedo[t * 4 + 3]) / 255.0f;
    }
    const gikit::Guid id = ToGuid(inputSystemId);
    m_Manager->SetAlbedoBuffer(id, std::move(albedo));
    m_Manager->SetEmissiveBuffer(id, surface.emissionRadiance);
    return true;
}

// The pointer leads into m_Surfaces: a new render replaces the bytes behind it, and removing the
// system makes it invalid.
const std::vector<uint8_t>* GIRuntimeManager::GetSystemAlbedo(const Hash128& inputSystemId) const
{
    auto found = m_Surfaces.find(inputSystemId);
    return found != m_Surfaces.end() && !found->second.albedo.empty() ? &found->second.albedo : nullptr;
}

const std::vector<uint8_t>* GIRuntimeManager::GetSystemEmission(const Hash128& inputSystemId) const
{
    auto found = m_Surfaces.find(inputSystemId);
    return found != m_Surfaces.end() && !found->second.emission.empty() ? &found->second.emission : nullptr;
}

// --- Inputs ----------------------------------------------------------------------------------------------

void GIRuntimeManager::UpdateEnvironment()
{
    if (m_Manager == nullptr)
        return;
    const RenderSettings* render = GetRenderSettingsPtr();
    const Hash128 hash = EnvironmentHash(render, GetGISettingsPtr());
    if (m_EnvironmentHashValid && hash == m_EnvironmentHash)
        return;
    // The hash is kept before the build is tried, so a build that fails is not repeated each frame
    // but waits for a changed input.
    m_EnvironmentHash = hash;
    m_EnvironmentHashValid = true;
    if (hash.IsZero() || render == nullptr || !BuildEnvironment(*render, kGIEnvironmentResolution, m_EnvironmentTexels))
    {
        SendEnvironment(nullptr);
        return;
    }
    // The kit's sky is one uniform colour: the mean of the environment's texels.
    float mean[3] = {0.0f, 0.0f, 0.0f};
    // Texels hold four floats; the mean uses the first three.
    const size_t texels = m_EnvironmentTexels.size() / 4;
    for (size_t t = 0; t < texels; ++t)
        for (int c = 0; c < 3; ++c)
            mean[c] += m_EnvironmentTexels[t * 4 + size_t(c)];
    for (float& value : mean)
        value /= float(texels);
    SendEnvironment(mean);
}

void GIRuntimeManager::UpdateLights()
{
    if (m_Manager == nullptr)
        return;
    std::vector<Light*> lights;
    CollectGILights(kGILightBakeMask, lights);
    Hash128Set wanted;
    std::map<Hash128, Light*> byHash;
    // A light is identified by its content, so a moved or recoloured light shows up as one hash to
    // remove and another to add.
    for (Light* light : lights)
    {
        const Hash128 hash = LightHash(*light);
        wanted.Insert(hash);
        byHash.emplace(hash, light);
    }
    std::vector<Hash128> toAdd, toRemove;
    if (m_LightSet.Difference(wanted, toAdd, toRemove) == 0)
        return;
    for (const Hash128& hash : toRemove)
    {
        const gikit::Guid id = ToGuid(hash);
        // Lights that were refused below are in m_LightSet but not in m_SentLights, so the solver
        // is not asked to remove something it did not receive.
        if (m_SentLights.erase(id) != 0)
            m_Manager->RemoveLight(id);
        m_LightSet.Erase(hash);
    }
    for (const Hash128& hash : toAdd)
    {
        // Entered even if the light is refused next. Without this a light that cannot be sent
        // would be tried again in each frame.
        m_LightSet.Insert(hash);
        GILightValues values;
        gikit::Light kitLight;
        if (!MakeGILightValues(*byHash[hash], values) || !MakeGIKitLight(hash, values, kitLight))
            continue;
        m_SentLights[kitLight.id] = kitLight;
        m_Manager->UpdateLight(kitLight);
    }
}

// --- The frame -------------------------------------------------------------------------------------------

void GIRuntimeManager::ResetProbeCollection()
{
    // The flush must come before the flags are reset: a job still running could otherwise set the
    // ready flag afterwards and trigger a swap with no collection pending.
    if (m_Manager != nullptr)
        m_Manager->Flush();
    m_ProbeCollectPending = false;
    m_ProbeOutputReady.store(false, std::memory_order_relaxed);
}

bool GIRuntimeManager::CollectProbeOutput()
{
    bool swapped = false;
    // One job is outstanding at a time. With front 0 the job fills buffer 1; once it is ready
    // front becomes 1, and the next job fills buffer 0. Until then the call returns without
    // touching the back buffer, and readers keep the old front.
    if (m_ProbeCollectPending)
    {
        if (!m_ProbeOutputReady.load(std::memory_order_acquire))
            return false;
        m_FrontProbeOutput = 1 - m_FrontProbeOutput;
        m_ProbeCollectPending = false;
        m_ProbeOutputReady.store(false, std::memory_order_relaxed);
        swapped = true;
    }
    dynamic_array<SphericalHarmonicsL2>& back = m_ProbeOutput[1 - m_FrontProbeOutput];
    if (m_RegisteredProbeSets.empty() || back.empty())
        return swapped;
    std::vector<std::pair<gikit::Guid, int32_t>> sets;
    for (const auto& entry : m_RegisteredProbeSets)
        if (entry.second >= 0)
            sets.emplace_back(ToGuid(entry.first), entry.second);
    // Set before the job is posted, since from here on the back buffer belongs to the job.
    m_ProbeCollectPending = true;
    HLRTManager* manager = m_Manager;
    SphericalHarmonicsL2* records = back.data();
    const size_t recordCount = back.size();
    // The job gets its own copy of the set list, so later changes to the registration do not reach
    // it. The raw record pointer stays usable because the buffers are resized after
    // ResetProbeCollection.
    m_Manager->Post([this, manager, sets, records, recordCount] {
        for (const auto& set : sets)
        {
            const gikit::ProbeSet* probeSet = manager->FindProbeSet(set.first);
            // The set may have been removed after the list was made; its records then keep their
            // previous values.
            if (probeSet == nullptr)
                continue;
            const std::vector<float>& output = probeSet->GetOutput();
            const size_t count = output.size() / gikit::kProbeOutputFloats;
            // The second test stops at the end of the buffer: a set starting at 95 with 8 probes
            // writes 5 records into a buffer of 100.
            for (size_t probe = 0; probe < count && size_t(set.second) + probe < recordCount; ++probe)
            {
                std::memcpy(records[size_t(set.second) + probe].sh, &output[probe * gikit::kProbeOutputFloats],
                            sizeof(float) * gikit::kProbeOutputFloats);
                if (m_ProbeCollectHook != nullptr)
                    m_ProbeCollectHook(m_ProbeCollectUser);
            }
        }
        // Release pairs with the acquire load at the top of this method, so the main thread sees
        // the finished records before it swaps.
        m_ProbeOutputReady.store(true, std::memory_order_release);
    });
    return swapped;
}

void GIRuntimeManager::Update()
{
    if (!RealtimeLightmapsEnabled() || m_Manager == nullptr)
        return;
    // The thread count is fixed when the thread group is made, so a changed CPU setting needs a
    // new solver. That registers the systems again and queues their materials for this same frame.
    if (WorkerThreadCount(m_ProcessorCount) != m_ThreadCount)
        CreateUpdateManager();
    // With a full queue the frame is skipped before any pending set is taken, so the waiting work
    // is kept for a later frame.
    if (m_Manager->IsUpdateQueueFull())
        return;

    // The set is taken out before rendering, and a system that fails to render is dropped, not
    // retried. The clear is needed because a moved-from set has no specified contents.
    const std::set<Hash128> materials = std::move(m_PendingMaterialUpdates);
    m_PendingMaterialUpdates.clear();
    for (const Hash128& hash : materials)
        if (RenderSystemAlbedoEmission(hash))
            m_PendingAlbedoUploads.insert(hash);

    UpdateEnvironment();
    UpdateLights();
    UpdateWorkerProperties(false, GetGISettingsPtr());

    if (!m_PendingAlbedoUploads.empty())
    {
        // A failed upload is logged and its entry goes with the rest. The counter below counts
        // batches, not systems.
        for (const Hash128& hash : m_PendingAlbedoUploads)
            if (!UploadSystemAlbedo(hash))
                SK_LOG_ERROR("Failed to issue albedo update.");
        ++m_AlbedoUploadCount;
        m_PendingAlbedoUploads.clear();
    }

    // Runs after the inputs of this frame have been queued. Results are picked up below as far as
    // they are finished, so they may belong to an earlier frame.
    m_Manager->Update();

    const bool anyTexture = m_Textures.UploadChangedTextures() > 0;
    const bool probesChanged = CollectProbeOutput();
    if (anyTexture)
        ++m_TextureUpdateCount;
    m_Textures.SweepUnusedRecords();
    // Reached only after a swap, so the pointer handed over is the new front buffer. With no scene
    // probes to receive it, listeners are told directly.
    if (probesChanged)
    {
        ++m_ProbeAnnouncements;
        if (LightProbes* probes = GetSceneLightProbes())
            probes->SetProbeData(&m_ProbeOutput[m_FrontProbeOutput]);
        else
            EngineCallbacks::Get().lightProbesChanged.Invoke();
    }
}

bool GIRuntimeManager::IsUpToDate()
{
    // Without a solver nothing can be solved, so the answer is yes only if no system is
    // registered.
    if (m_Manager == nullptr)
        return m_RegisteredSystems.empty();
    m_Manager->Flush();
    for (const auto& entry : m_RegisteredSystems)
    {
        // A system counts as done when it has been solved at least once and holds no output that
        // is still to be fetched.
        const gikit::CpuSystem* system = m_Manager->FindSystem(ToGuid(entry.second));
        if (system == nullptr || !system->HasSolutionSpace() || system->SolveCount() == 0 ||
            system->HasNewOutput() != 0)
            return false;
    }
    bool pending = false;
    // Output written but not yet uploaded also counts as pending. This method uploads nothing, so
    // after a solve it stays false until Update has run.
    m_Textures.ForEach([&](const Hash128&, const SystemTextureRecord& record) {
        for (const std::atomic<bool>& flag : record.changed)
            pending |= flag.load(std::memory_order_acquire);
    });
    return !pending;
}

void GIRuntimeManager::Clear()
{
    // Systems the solver does not know can be unloaded at once, without a flush. They are gathered
    // first because unloading changes the loaded set.
    std::vector<Hash128> unregistered;
    for (const Hash128& hash : m_DataStore.LoadedSystems())
        if (m_RegisteredSystems.count(hash) == 0)
            unregistered.push_back(hash);
    for (const Hash128& hash : unregistered)
        m_DataStore.UnloadSystemData(hash);
    if (m_Manager != nullptr)
    {
        // RemoveAllFromSolver empties both tables, so copies are needed to know what to unload. It
        // ends with a flush, which is why the data can go right after it.
        const std::map<Hash128, Hash128> systems = m_RegisteredSystems;
        const std::map<Hash128, int32_t> probeSets = m_RegisteredProbeSets;
        RemoveAllFromSolver();
        for (const auto& entry : systems)
            m_DataStore.UnloadSystemData(entry.first);
        for (const auto& entry : probeSets)
            m_DataStore.UnloadProbeSetData(entry.first);
        m_Manager->Update();
        m_Manager->Flush();
    }
    // Takes what is left, such as probe sets that were loaded but not registered, or everything
    // when there is no solver.
    std::vector<Hash128> rest(m_DataStore.LoadedSystems().begin(), m_DataStore.LoadedSystems().end());
    for (const Hash128& hash : rest)
        m_DataStore.UnloadSystemData(hash);
    rest.assign(m_DataStore.LoadedProbeSets().begin(), m_DataStore.LoadedProbeSets().end());
    for (const Hash128& hash : rest)
        m_DataStore.UnloadProbeSetData(hash);
    m_RegisteredSystems.clear();
    m_RegisteredSystemSet.Clear();
    m_RegisteredProbeSets.clear();
    m_RegisteredProbeSetSet.Clear();
    m_ObjectIds.clear();
    m_Surfaces.clear();
    m_PendingMaterialUpdates.clear();
    m_PendingAlbedoUploads.clear();
    // Emission colours belong to the renderers of the systems cleared: a later renderer with the
    // same material id starts from its own material.
    m_EmissionOverrides.clear();
    // Texture records go after the systems have left the solver; earlier they would still be in
    // use and would be kept.
    m_Textures.ReleaseAll();
    // The solver itself stays alive here. With the sent state forgotten, the next Update sends
    // lights and environment again.
    m_SentLights.clear();
    m_LightSet.Clear();
    m_EnvironmentSent = false;
    m_EnvironmentHashValid = false;
}

namespace
{
// Does not own the manager: the module sets it after creating the manager and resets it to null
// before deleting it, so users have to expect null.
GIRuntimeManager* s_Manager = nullptr;
}

GIRuntimeManager* GetGIRuntimeManager()
{
    return s_Manager;
}

void SetGIRuntimeManager(GIRuntimeManager* manager)
{
    s_Manager = manager;
}
