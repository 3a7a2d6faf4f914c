// Caching: the on-disk cache of downloaded asset bundles. The caching manager is created when it
// is first asked for; the module destroys it (stopping its index thread) when the services stop.
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Files);

namespace
{
bool StartCaching()
{
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartCaching, &DestroyCachingManager}};
} // namespace

SK_DEFINE_MODULE(Caching, kNeeds, nullptr, kStages);
