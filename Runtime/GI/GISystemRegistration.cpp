/*
 * Turns loaded lighting data into solver objects and queues them on the manager. A system's
 * sections are parsed into one solve record, which is moved into a new AtlasedSystem; the output
 * textures are then made from that filled system before its solution space is requested. Probe
 * sets take a shorter path of parsing and adding. Failures are logged with the hash and reported
 * as false.
 */
#include "Runtime/GI/GISystemRegistration.h"
#include <cstring>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIDataStore.h"
#include "Runtime/GI/GIOutputTextures.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

// Copies the raw bytes in their stored order, so equal hashes give equal ids and the same hash can
// later be used to find what was added under it.
gikit::Guid ToGuid(const Hash128& hash)
{
    gikit::Guid id;
    std::memcpy(id.bytes, hash.bytes, sizeof(id.bytes));
    return id;
}

bool RegisterGISystem(HLRTManager& manager, GIOutputTextures& textures, const EnlightenSceneMapping& mapping,
                      const Hash128& inputSystemId, const Hash128& radiosityHash, const RadiosityData& data,
                      int32_t* albedoWidth, int32_t* albedoHeight)
{
    gikit::SystemSolveData solveData;
    // Tested first so that the short circuit below dereferences the section pointers only when
    // they are set. Visibility data counts as present by its flag, not by its size.
    const bool complete = data.inputWorkspace && data.hasVisibilityData && data.radiosityCore &&
                          data.clusterMaterialData;
    if (!complete || !gikit::ParseSystemSolveData(*data.inputWorkspace, data.visibilityData.data(),
                                                  data.visibilityData.size(), *data.radiosityCore,
                                                  *data.clusterMaterialData, solveData))
    {
        SK_LOG_ERROR(Format("Error adding GI system %s: Failed to allocate system.", HashToHex(radiosityHash).c_str())
                         .c_str());
        return false;
    }
    // The downcast relies on HLRTManager::CreateSystem making an AtlasedSystem.
    AtlasedSystem* system = static_cast<AtlasedSystem*>(manager.CreateSystem(0));
    if (system == nullptr)
    {
        SK_LOG_ERROR(Format("Error adding GI system %s: Failed to allocate system.", HashToHex(radiosityHash).c_str())
                         .c_str());
        return false;
    }
    const gikit::Guid id = ToGuid(inputSystemId);
    // The sizes must be read before solveData is moved from below. They are written even if
    // creating the outputs fails later.
    if (albedoWidth != nullptr)
        *albedoWidth = solveData.albedoWidth;
    if (albedoHeight != nullptr)
        *albedoHeight = solveData.albedoHeight;
    system->SetData(id, std::move(solveData));
    // The array index is the output index, and the braces fix the order of creation: output 0,
    // then output 1. Both are attempted before either is checked, so one can exist without the
    // other.
    gikit::IGpuTexture* outputs[gikit::CpuSystem::kOutputCount] = {
        textures.CreateSystemOutputTexture(0, inputSystemId, *system, mapping, nullptr),
        textures.CreateSystemOutputTexture(1, inputSystemId, *system, mapping, data.directionality.get())};
    manager.AddSystem(system);
    if (outputs[0] == nullptr || outputs[1] == nullptr)
    {
        SK_LOG_ERROR(Format("Error adding GI system %s: Failed to allocate system solution space.",
                            HashToHex(radiosityHash).c_str())
                         .c_str());
        // The output that could be made belongs to no solution space: it goes back at once.
        for (gikit::IGpuTexture* output : outputs)
            if (output != nullptr)
                output->Release();
        // The system was added before the outputs were checked, so this path has to take it out
        // again under the same id.
        manager.RemoveSystem(id);
        return false;
    }
    manager.AllocateSolutionSpace(id, outputs);
    return true;
}

bool RegisterGIProbeSet(HLRTManager& manager, const Hash128& probeSetHash, const ProbeSetData& data)
{
    gikit::ProbeSetSolveData solveData;
    if (!data.core || !gikit::ParseProbeSetSolveData(*data.core, solveData))
    {
        SK_LOG_ERROR(Format("Error adding GI probeset %s: Data not available.", HashToHex(probeSetHash).c_str()).c_str());
        return false;
    }
    manager.AddProbeSet(ToGuid(probeSetHash), std::move(solveData));
    return true;
}
