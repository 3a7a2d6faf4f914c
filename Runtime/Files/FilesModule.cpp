// Files: the file system with its handlers, paths, the application folders and asynchronous
// reads. The file system exists from the foundation on (modules that start later may open files);
// the asset catalog's "res:" handler is mounted with it; with the services, what cut-off moves left
// in the writable folders is cleared and the asynchronous reader's thread starts.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/AssetCatalogFileSystemHandler.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"

SK_DECLARE_MODULE(Serialize);

namespace
{
bool StartFileSystem()
{
    CreateFileSystem();
    MountAssetCatalog();
    return true;
}

void StopFileSystem()
{
    UnmountAssetCatalog();
    DestroyFileSystem();
}

bool StartFileServices()
{
    // The device's folders are chosen by now; nothing has moved a file yet.
    ClearMoveLeftoversOfApplicationFolders();
    CreateAsyncReadManager();
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kSerializeModule};
const ModuleStage kStages[] = {
    {kEngineLevelFoundation, &StartFileSystem, &StopFileSystem},
    {kEngineLevelServices, &StartFileServices, &DestroyAsyncReadManager},
};
} // namespace

SK_DEFINE_MODULE(Files, kNeeds, nullptr, kStages);
