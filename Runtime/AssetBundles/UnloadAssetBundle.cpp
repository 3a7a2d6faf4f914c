#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include <set>
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"

void ReleaseAssetBundleBackingFolder(const EngineString& folder, bool cached)
{
    if (folder.empty())
        return;
    if (cached)
    {
        GetCachingManager().MarkNotInUse(folder);
        return;
    }
    DeleteFileOrDirectory(folder);
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->ReleaseMemoryFileSystem();
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects)
{
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->UnregisterAssetBundle(&bundle);
    ArchiveStorageReader* archive = bundle.GetArchiveStorage();
    SK_REFUSE_IF_VOID(archive == nullptr, "Resource file has already been unloaded.");

    PersistentManager* files = GetPersistentManagerInstance();
    const EngineString mountPoint = EngineString(kAssetBundleMountPoint) + archive->GetMountPrefix();
    dynamic_array<EngineString> paths(kMemTempAlloc);
    for (const ArchiveNode& node : archive->GetNodes())
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(AppendPathName(mountPoint, node.path));
    if (files != nullptr)
    {
        for (const EngineString& path : paths)
        {
            if (unloadAllObjects)
            {
                std::set<int32_t> loaded;
                files->GetLoadedInstanceIDsOfFile(path.c_str(), loaded);
                for (int32_t id : loaded)
                {
                    Object* object = Object::IDToPointer(id);
                    if (object != nullptr && object != &bundle)
                        DestroyObjectImmediate(object, true);
                }
            }
            files->ForgetInstanceIDsOfFile(path.c_str());
        }
    }

    const EngineString backingFolder = bundle.GetBackingFilePath();
    const bool backingIsCached = bundle.IsBackingFileCached();
    bundle.SetArchiveStorage(nullptr);
    Object::DeleteObjectInternal(&bundle);

    if (files != nullptr)
        for (const EngineString& path : paths)
            files->UnloadStream(path.c_str(), true);
    GetAssetBundleFileSystem().UnmountArchive(archive);
    archive->Release();
    ReleaseAssetBundleBackingFolder(backingFolder, backingIsCached);
}
