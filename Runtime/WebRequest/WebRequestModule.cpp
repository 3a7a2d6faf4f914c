// WebRequest: the engine's web requests (VexelWebRequest with its download and upload handlers,
// headers, responses and redirects, the transport over the platform connection) and the legacy
// download object WWW. Its services stage starts the request job queue "VexelWebRequestJobs"
// (requests may be made from then on) and its stop aborts the requests and downloads on their way
// and joins the connection threads.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/WebRequest/VexelWebRequest.h"

SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(Objects);

namespace
{
const ModuleDescriptor* const kNeeds[] = {&kJobsModule, &kObjectsModule};
const ModuleStage kStages[] = {
    {kEngineLevelServices, &InitializeWebRequestSystem, &ShutdownWebRequestSystem}};
} // namespace

SK_DEFINE_MODULE(WebRequest, kNeeds, nullptr, kStages);
