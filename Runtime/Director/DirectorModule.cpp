// Director: the playable graph (nodes, pooled connection records, handle slots, the graph walk),
// the director manager with its player records and phases, and the DirectorPlayer component.
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Jobs);

namespace
{
// The phase-6 condition: the frame is rendered and the render device is in a usable state.
bool IsFrameRenderedWithDevice()
{
    if (!ShouldRenderFrame() || !IsGfxDevicePresent())
        return false;
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && device->IsValidState();
}

template <int32_t Slot> void DirectorPhase()
{
    if (DirectorManager* manager = GetDirectorManager())
        manager->RunPlayerLoopPhase(Slot, IsWorldPlayingThisFrame(),
                                    Slot == kPlayerLoopDirectorUpdate6 && IsFrameRenderedWithDevice());
}

constexpr struct
{
    int32_t slot;
    PlayerLoopFunction function;
} kDirectorPhases[] = {
    {kPlayerLoopDirectorPreUpdate, &DirectorPhase<kPlayerLoopDirectorPreUpdate>},
    {kPlayerLoopDirectorFixedPreUpdate, &DirectorPhase<kPlayerLoopDirectorFixedPreUpdate>},
    {kPlayerLoopDirectorFixedUpdate, &DirectorPhase<kPlayerLoopDirectorFixedUpdate>},
    {kPlayerLoopDirectorFixedPostPhysics, &DirectorPhase<kPlayerLoopDirectorFixedPostPhysics>},
    {kPlayerLoopDirectorUpdate, &DirectorPhase<kPlayerLoopDirectorUpdate>},
    {kPlayerLoopDirectorUpdate3, &DirectorPhase<kPlayerLoopDirectorUpdate3>},
    {kPlayerLoopDirectorUpdate4, &DirectorPhase<kPlayerLoopDirectorUpdate4>},
    {kPlayerLoopDirectorUpdate5, &DirectorPhase<kPlayerLoopDirectorUpdate5>},
    {kPlayerLoopDirectorUpdate6, &DirectorPhase<kPlayerLoopDirectorUpdate6>},
};

void RegisterDirectorClasses()
{
    RegisterClass_DirectorPlayer();
}

// The manager and its phases live from the object-model level to its stop.
bool StartDirector()
{
    CreateDirectorManager();
    for (const auto& phase : kDirectorPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    return true;
}

void StopDirector()
{
    for (const auto& phase : kDirectorPhases)
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    DestroyDirectorManager();
}

// The scripting bridge is linked for script playables' callbacks but not needed at start: without
// it no node has a script object.
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kJobsModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartDirector, &StopDirector}};
} // namespace

SK_DEFINE_MODULE(Director, kNeeds, &RegisterDirectorClasses, kStages, {});
