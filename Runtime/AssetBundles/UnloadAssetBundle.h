#pragma once
// Unloading an asset bundle: it leaves the bundle manager, its serialized files leave the
// persistent manager (with every object loaded from them when `unloadAllObjects`; otherwise those
// objects stay alive but are no longer tied to the files), the AssetBundle object is destroyed,
// its archive is unmounted from "archive:/" and released, and the folder written for it while it
// was loaded is released.
#include "Runtime/Memory/EngineString.h"

class AssetBundle;

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects);

// The end of a folder written for a bundle load: a temporary folder ("mem:/") is deleted and its
// use of the memory file system dropped; a folder of the bundle cache stays where it is.
void ReleaseAssetBundleBackingFolder(const EngineString& folder, bool cached);
