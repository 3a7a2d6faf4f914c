// Reads arbitrary bytes as an asset bundle's table of contents (first byte: mode; bit 0 the other
// byte order, bit 1 the converting reader against the bundle's own type tree), then runs every
// lookup over what was read: each container path, its short name and file name, and the preload
// data of each asset, which must stay inside the preload table whatever the slices say. What was
// read must write and read back the same bytes.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
bool SwallowConsole(int, const char*, va_list)
{
    return false;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

AssetBundle* NewBundle()
{
    return SK_NEW(AssetBundle, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

dynamic_array<uint8_t> Write(AssetBundle& bundle)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(0, kMemTempAlloc);
    writer.GetCachedWriter().InitWrite(memory);
    bundle.VirtualRedirectTransfer(writer);
    writer.CompleteWriting();
    return bytes;
}

void Read(AssetBundle& bundle, const uint8_t* data, size_t size, int mode)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader memory(bytes);
    const uint32_t flags = (mode & 1) != 0 ? kSwapEndianess : 0;
    if ((mode & 2) != 0)
    {
        TypeTree tree(kMemTempAlloc);
        TypeTreeGenerator generator(0, tree, &bundle, sizeof(AssetBundle));
        bundle.VirtualRedirectTransfer(generator);
        TypeTreeConvertingReader reader(tree, flags, kMemBaseObject);
        reader.InitRead(memory, 0, bytes.size());
        bundle.VirtualRedirectTransfer(reader);
        reader.End();
    }
    else if ((mode & 1) != 0)
    {
        SwappedStreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        bundle.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(flags, kMemBaseObject);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        bundle.VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();
    }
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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHook(&SwallowConsole); // refusals are expected; keep the run's output readable
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AssetBundle* bundle = NewBundle();
    Read(*bundle, data + 1, size - 1, data[0]);
    Lookups(*bundle);

    const dynamic_array<uint8_t> written = Write(*bundle);
    AssetBundle* copy = NewBundle();
    Read(*copy, written.data(), written.size(), 0);
    const dynamic_array<uint8_t> rewritten = Write(*copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));
    Check(copy->HasInvalidPreloadSlices() == bundle->HasInvalidPreloadSlices());

    Object::DestroyAndFree(bundle);
    Object::DestroyAndFree(copy);
    return 0;
}
