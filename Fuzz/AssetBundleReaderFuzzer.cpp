// Reads arbitrary bytes as an asset bundle's table of contents (first byte: mode; bit 0 the other
// byte order, bit 1 the converting reader against the bundle's own type tree), then runs every
// lookup over what was read: each container path, its short name and file name, and the preload
// data of each asset, which must stay inside the preload table whatever the slices say. What was
// read must write and read back the same bytes.
#include <cstdint>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Files/PathNameUtility.h"

namespace
{
using fuzzing::Check;

AssetBundle* NewBundle()
{
    return SK_NEW(AssetBundle, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

void Lookups(const AssetBundle& bundle)
{
    const size_t tableSize = bundle.GetPreloadTable().size();
    for (const auto& entry : bundle.GetContainer())
    {
        bundle.GetPathRange(entry.first.c_str());
        bundle.GetPathRange(GetLastPathNameComponent(entry.first).c_str());
        bundle.GetPathRange(DeletePathNameExtension(GetLastPathNameComponent(entry.first)).c_str());
        dynamic_array<int32_t> slice(kMemTempAlloc);
        if (bundle.GetPreloadData(entry.second.asset.GetInstanceID(), slice))
            Check(slice.size() <= tableSize);
    }
    AssetBundle::ScenePaths scenes;
    bundle.GetAllScenePaths(scenes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AssetBundle* bundle = NewBundle();
    fuzzing::ReadObject(*bundle, data + 1, size - 1, data[0]);
    Lookups(*bundle);

    AssetBundle* copy = NewBundle();
    fuzzing::CheckWritesBackUnchanged(*bundle, *copy);
    Check(copy->HasInvalidPreloadSlices() == bundle->HasInvalidPreloadSlices());

    Object::DestroyAndFree(bundle);
    Object::DestroyAndFree(copy);
    return 0;
}
