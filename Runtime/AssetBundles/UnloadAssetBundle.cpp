/*
 * Takes a loaded asset bundle apart, either in one go or, when the bundle object was deleted while
 * still holding its archive, in a later drain of a waiting list. Both ways collect the serialized
 * file paths from the archive while it is still held, make the persistent manager forget the ids
 * of those files, and end in ReleaseArchive. The waiting list is the state shared between threads,
 * and DeferredMutex guards it.
 */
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
#include "Runtime/Threads/Mutex.h"

namespace
{
// A bundle's archive released after its object has gone.
struct DeferredRelease
{
    const AssetBundle* bundle = nullptr; // an address only: the object is deleted
    ArchiveStorageReader* archive = nullptr;
    EngineString folder;
    bool cached = false;
};

// The static is built on the first call, which C++ makes thread-safe, so no setup step has to come
// before the first deferral.
Mutex& DeferredMutex()
{
    static Mutex mutex;
    return mutex;
}

// Under DeferredMutex.
dynamic_array<DeferredRelease>& DeferredReleases()
{
    static dynamic_array<DeferredRelease> waiting(kMemFile);
    return waiting;
}

// Compares addresses without ever reading through `address`, which may point to a deleted object.
bool IsLiveBundle(const AssetBundle* address)
{
    dynamic_array<Object*> bundles(kMemTempAlloc);
    Object::FindObjectsOfType(*AssetBundle::GetTypeStatic(), bundles);
    for (const Object* bundle : bundles)
        if (bundle == address)
            return true;
    return false;
}

// The mounted paths of the archive's serialized files.
void SerializedFilePaths(const ArchiveStorageReader& archive, dynamic_array<EngineString>& paths)
{
    const EngineString mountPoint = EngineString(kAssetBundleMountPoint) + archive.GetMountPrefix();
    for (const ArchiveNode& node : archive.GetNodes())
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(AppendPathName(mountPoint, node.path));
}

// What follows the bundle object's deletion: its files leave the persistent manager, the archive
// is unmounted and released (the bundle's reference), the backing folder released.
void ReleaseArchive(const dynamic_array<EngineString>& paths, ArchiveStorageReader* archive,
                    const EngineString& folder, bool cached)
{
    // Streams are closed before the unmount because their paths lie inside the mounted archive.
    // The backing folder goes last, after the archive's reference to it is no longer needed here.
    if (PersistentManager* files = GetPersistentManagerInstance())
        for (const EngineString& path : paths)
            files->UnloadStream(path.c_str(), true);
    GetAssetBundleFileSystem().UnmountArchive(archive);
    archive->Release();
    ReleaseAssetBundleBackingFolder(folder, cached);
}
} // namespace

void ReleaseAssetBundleBackingFolder(const EngineString& folder, bool cached)
{
    // Stops a bundle with no backing folder from reaching the delete below with an empty path.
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
    // Comes before the archive check, so a bundle whose archive is already gone still leaves the
    // manager.
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->UnregisterAssetBundle(&bundle);
    ArchiveStorageReader* archive = bundle.GetArchiveStorage();
    SK_REFUSE_IF_VOID(archive == nullptr, "Resource file has already been unloaded.");

    PersistentManager* files = GetPersistentManagerInstance();
    dynamic_array<EngineString> paths(kMemTempAlloc);
    // The paths are copied out now because they are used again after the bundle object is deleted.
    SerializedFilePaths(*archive, paths);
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
                    // Each id is looked up afresh because destroying one object can take others in
                    // the set with it, as a game object does its components. The bundle is skipped
                    // since it is still needed below.
                    Object* object = Object::IDToPointer(id);
                    if (object != nullptr && object != &bundle)
                        DestroyObjectImmediate(object, true);
                }
            }
            // Follows the destruction loop, which needs the file's ids to find its objects.
            files->ForgetInstanceIDsOfFile(path.c_str());
        }
    }

    // Copied while the bundle still exists; ReleaseArchive needs both values after its deletion.
    const EngineString backingFolder = bundle.GetBackingFilePath();
    const bool backingIsCached = bundle.IsBackingFileCached();
    // Detached before the deletion, so the deletion finds no archive to defer and ReleaseArchive
    // below is the only release.
    bundle.SetArchiveStorage(nullptr);
    Object::DeleteObjectInternal(&bundle);
    ReleaseArchive(paths, archive, backingFolder, backingIsCached);
}

void DeferAssetBundleArchiveRelease(const AssetBundle* bundle, ArchiveStorageReader* archive,
                                    const EngineString& folder, bool cached)
{
    if (archive == nullptr)
        return;
    Mutex::AutoLock lock(DeferredMutex());
    // The folder name is copied under the list's own memory label, so the entry does not depend on
    // the caller's string.
    DeferredReleases().push_back(DeferredRelease{bundle, archive, EngineString(folder, kMemFile), cached});
}

// Runs until the list is empty, so entries added meanwhile are handled too. The newest goes first:
// with A then B waiting, B is released, then A, and the result is 2.
size_t ReleaseDeferredAssetBundleArchives()
{
    size_t released = 0;
    for (;;)
    {
        // Declared outside the locked block so that the entry outlives the lock and the release
        // below runs without it.
        DeferredRelease entry;
        {
            Mutex::AutoLock lock(DeferredMutex());
            dynamic_array<DeferredRelease>& waiting = DeferredReleases();
            if (waiting.empty())
                return released;
            entry = waiting.back();
            waiting.pop_back();
        }
        // A bundle loaded since may live at the same address: its entries are its own.
        if (AssetBundleManager* manager = GetAssetBundleManager(); manager != nullptr && !IsLiveBundle(entry.bundle))
            manager->ForgetAssetBundle(entry.bundle);
        dynamic_array<EngineString> paths(kMemTempAlloc);
        SerializedFilePaths(*entry.archive, paths);
        if (PersistentManager* files = GetPersistentManagerInstance())
            for (const EngineString& path : paths)
                files->ForgetInstanceIDsOfFile(path.c_str());
        ReleaseArchive(paths, entry.archive, entry.folder, entry.cached);
        ++released;
    }
}

void UnloadLoadedAssetBundles()
{
    dynamic_array<Object*> bundles(kMemTempAlloc);
    Object::FindObjectsOfType(*AssetBundle::GetTypeStatic(), bundles);
    // Bundles without an archive are skipped, as UnloadAssetBundle would refuse them. Passing
    // false leaves the objects loaded from each bundle alone, so the loop does not destroy them
    // while walking its list.
    for (Object* object : bundles)
        if (static_cast<AssetBundle*>(object)->GetArchiveStorage() != nullptr)
            UnloadAssetBundle(*static_cast<AssetBundle*>(object), false);
}
