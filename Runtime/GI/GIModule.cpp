// GI: the real-time global illumination runtime. While it runs, the illumination kit allocates
// through the engine's memory manager under the label "GI" and its messages (refused sections)
// go to the engine log as warnings; its data store lives with the scenes that load it.
#include <string>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Graphics);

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

bool StartGI()
{
    gikit::SetAllocator(&g_KitAllocator);
    gikit::SetMessageHook([](const std::string& text) { SK_LOG_WARNING((text + "\n").c_str()); });
    return true;
}

void StopGI()
{
    gikit::SetMessageHook(nullptr);
    gikit::SetAllocator(nullptr);
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule, &kGraphicsModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartGI, &StopGI}};
} // namespace

SK_DEFINE_MODULE(GI, kNeeds, nullptr, kStages);
