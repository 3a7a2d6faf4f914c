// Archives: the archive format, codecs, storage reader and archive file system. When the services
// start (before any manager or scene data is loaded) the data folder's packed archive is mounted in
// front of the disk; it is taken out again when they stop.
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

const ModuleDescriptor* const kNeeds[] = {&kFilesModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartPlayerDataArchive, &UnmountPlayerDataArchive}};
} // namespace

SK_DEFINE_MODULE(Archives, kNeeds, nullptr, kStages);
