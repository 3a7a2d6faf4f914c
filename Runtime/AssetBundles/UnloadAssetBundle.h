#pragma once
// Unloading an asset bundle: it leaves the bundle manager, its serialized files leave the
// persistent manager (with every object loaded from them when `unloadAllObjects`; otherwise those
// objects stay alive but are no longer tied to the files), the AssetBundle object is destroyed,
// its archive is unmounted from "archive:/" and released, and the folder written for it while it
// was loaded is released.
#include <cstddef>
#include "Runtime/Memory/EngineString.h"

class ArchiveStorageReader;
class AssetBundle;

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects);

// The end of a folder written for a bundle load: a temporary folder ("mem:/") is deleted and its
// use of the memory file system dropped; a folder of the bundle cache stays where it is.
void ReleaseAssetBundleBackingFolder(const EngineString& folder, bool cached);

// A bundle deleted while it still holds its archive (a deletion that did not go through
// UnloadAssetBundle) hands the archive, its backing folder and its own address over here. The
// deletion holds the object lock, and what a release takes (the persistent manager's, the bundle
// manager's and the file systems' locks) comes before the object lock: so the release waits for
// ReleaseDeferredAssetBundleArchives, which the player loop runs every frame and the bundles'
// module runs when it stops. Until then the bundle manager may still list the address.
// Thread rule: the waiting list is touched only under its own mutex, a leaf lock (nothing else is
// taken while it is held), and an entry leaves the list before its release starts, so each
// archive is released exactly once, from any thread that deletes and the one that drains.
void DeferAssetBundleArchiveRelease(const AssetBundle* bundle, ArchiveStorageReader* archive,
                                    const EngineString& folder, bool cached);
// Releases what waits, as unloading does after the object's deletion (its files leave the
// persistent manager, the manager forgets the address, the archive is unmounted and released, the
// folder released); holding no lock. The number of archives released.
size_t ReleaseDeferredAssetBundleArchives();
// Unloads, without their objects, every bundle still loaded (the engine's stop and the world's
// teardown, which would otherwise delete them with the other objects).
void UnloadLoadedAssetBundles();
