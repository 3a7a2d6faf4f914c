// The job system: worker threads, job groups and fences, parallel for-each, main-thread jobs, and
// the background worker's low-priority pool. The workers start with the services, the background
// pool right after the job system; both stop with them, the background pool first.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
bool StartJobSystem()
{
    CreateJobSystem();
    GetBackgroundWorker().CreateJobQueue();
    return JobSystemExists();
}

void StopJobSystem()
{
    DestroyBackgroundWorker();
    DestroyJobQueue();
}

const ModuleStage kStages[] = {{kEngineLevelServices, &StartJobSystem, &StopJobSystem}};
} // namespace

SK_DEFINE_MODULE(Jobs, {}, nullptr, kStages);
