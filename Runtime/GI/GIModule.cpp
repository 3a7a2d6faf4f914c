// GI: the real-time global illumination runtime. Its data store lives with the scenes that load
// it; the module itself needs only the file system.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Files);

namespace
{
bool StartGI()
{
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartGI, nullptr}};
} // namespace

SK_DEFINE_MODULE(GI, kNeeds, nullptr, kStages);
