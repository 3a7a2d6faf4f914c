// The job system: worker threads, job groups and fences, parallel for-each, main-thread jobs. The
// workers start with the services.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
bool StartJobSystem()
{
    CreateJobSystem();
    return JobSystemExists();
}

const ModuleStage kStages[] = {{kEngineLevelServices, &StartJobSystem, &DestroyJobQueue}};
} // namespace

SK_DEFINE_MODULE(Jobs, {}, nullptr, kStages);
