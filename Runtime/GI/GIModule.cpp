// GI: the real-time global illumination runtime. While it runs, the illumination kit allocates
// through the engine's memory manager under the label "GI" and its messages (refused sections)
// go to the engine log as warnings. The GI runtime manager fills the GI module slot (IGIRuntime)
// and the player loop's GI slot with its per-frame step.
#include <string>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/SystemInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Camera);
SK_DECLARE_MODULE(SceneLoading);

namespace
{
class EngineKitAllocator : public gikit::Allocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* tag) override
    {
        return AllocateWithLabel(size, alignment, kMemGI, 0, tag, 0);
    }
    void Free(void* memory, const char* tag) override { FreeWithLabel(memory, kMemGI); }
};
EngineKitAllocator g_KitAllocator;

GIRuntimeManager* g_Manager = nullptr;

void GIPhase()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}

bool StartGI()
{
    gikit::SetAllocator(&g_KitAllocator);
    gikit::SetMessageHook([](const std::string& text) { SK_LOG_WARNING((text + "\n").c_str()); });
    g_Manager = SK_NEW(GIRuntimeManager, kMemGI)(GetProcessorCount());
    SetGIRuntimeManager(g_Manager);
    SetIGIRuntime(g_Manager);
    GetPlayerLoopCallbacks().slots[kPlayerLoopGlobalIllumination] = &GIPhase;
    return true;
}

void StopGI()
{
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopGlobalIllumination] == &GIPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopGlobalIllumination] = nullptr;
    if (GetIGIRuntime() == g_Manager)
        SetIGIRuntime(nullptr);
    SetGIRuntimeManager(nullptr);
    SK_DELETE(g_Manager, kMemGI);
    g_Manager = nullptr;
    gikit::SetMessageHook(nullptr);
    gikit::SetAllocator(nullptr);
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule, &kGraphicsModule, &kCameraModule, &kSceneLoadingModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartGI, &StopGI}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(enlighten, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(GI, kNeeds, nullptr, kStages, kProvides);
