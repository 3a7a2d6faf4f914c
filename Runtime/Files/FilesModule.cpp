// Files: the file system with its handlers, paths, the application folders and asynchronous
// reads. The file system exists from the foundation on (modules that start later may open files);
// the asynchronous reader's thread starts with the services.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"

SK_DECLARE_MODULE(Serialize);

namespace
{
bool StartFileSystem()
{
    CreateFileSystem();
    return true;
}

bool StartAsyncReads()
{
    CreateAsyncReadManager();
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kSerializeModule};
const ModuleStage kStages[] = {
    {kEngineLevelFoundation, &StartFileSystem, &DestroyFileSystem},
    {kEngineLevelServices, &StartAsyncReads, &DestroyAsyncReadManager},
};
} // namespace

SK_DEFINE_MODULE(Files, kNeeds, nullptr, kStages);
