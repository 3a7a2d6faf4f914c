#pragma once
// Unloading an asset bundle: it leaves the bundle manager, its serialized files leave the
// persistent manager (with every object loaded from them when `unloadAllObjects`; otherwise those
// objects stay alive but are no longer tied to the files), the AssetBundle object is destroyed,
// its archive is unmounted from "archive:/" and released, and the folder written for it while it
// was loaded is released.
#include "Runtime/Memory/EngineString.h"

class AssetBundle;

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects);

// What a loaded bundle holds besides its objects, released the way an unload releases it: the
// bundle leaves the manager, its files leave the persistent manager (their loaded objects stay,
// no longer tied to them), its archive is unmounted and released and its folder released. An
// AssetBundle object destroyed while loaded (by a script, or at the engine's end) runs it; nothing
// for a bundle without an archive.
void ReleaseAssetBundleStorage(AssetBundle& bundle);

// The end of a folder written for a bundle load: a temporary folder ("mem:/") is deleted and its
// use of the memory file system dropped; a folder of the bundle cache stays where it is.
void ReleaseAssetBundleBackingFolder(const EngineString& folder, bool cached);
