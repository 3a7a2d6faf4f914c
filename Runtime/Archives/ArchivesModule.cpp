// Archives: the archive format, codecs, storage reader and archive file system. When the services
// start (before any manager or scene data is loaded) the data folder's packed archive is mounted in
// front of the disk; it is taken out again when they stop, and the "archive:/" handler of the asset
// bundles' files is destroyed with them.
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include "Runtime/Archives/PlayerDataArchive.h"
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Files);

namespace
{
bool StartPlayerDataArchive()
{
    MountDataFolderArchive();
    return true;
}

void StopArchives()
{
    DestroyAssetBundleFileSystem();
    UnmountPlayerDataArchive();
}

const ModuleDescriptor* const kNeeds[] = {&kFilesModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartPlayerDataArchive, &StopArchives}};
} // namespace

SK_DEFINE_MODULE(Archives, kNeeds, nullptr, kStages);
