#pragma once
// Content bundles made in the tests: an asset-bundle archive of the name holding one text asset of
// the same name with the given text (the bundle loaders load the asset of the bundle's own name),
// and its packed form as the application ships it and the content server sends it.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Managed/Skarrow/Presentation/BundleDownloadFormat.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/TextAsset.h"

namespace PackedTestBundles
{
template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// The archive bytes of the bundle; `scratch` is a file path the archive is written through.
inline std::string BundleBytes(const std::string& name, const std::string& text, const std::string& scratch)
{
    TextAsset* asset = Make<TextAsset>();
    asset->SetName(name.c_str());
    asset->SetScript(text.c_str());
    AssetBundle* bundle = Make<AssetBundle>();
    bundle->SetName(name.c_str());
    bundle->SetAssetBundleName(name.c_str());
    bundle->AddAsset(name.c_str(), AssetInfo{0, 0, PPtr<Object>(asset)});
    bundle->RebuildIndexes();
    const std::string node = "CAB-" + name;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bool written = false;
    {
        SerializedFileWriter writer;
        writer.AddObject(*bundle, 1);
        writer.AddObject(*asset, 2);
        written = writer.WriteToMemory(("archive:/" + node + "/" + node).c_str(), bytes);
    }
    Object::DeleteObjectInternal(bundle);
    Object::DeleteObjectInternal(asset);
    EXPECT_TRUE(written) << name;
    const ArchiveFileSource files[] = {{node.c_str(), bytes.data(), bytes.size(), kNodeSerializedFile}};
    ArchiveWriteOptions options;
    uint32_t size = 0;
    EXPECT_TRUE(WriteArchiveFile(scratch.c_str(), files, 1, options, &size)) << name;
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Packed(const std::string& bundle)
{
    std::vector<uint8_t> packed;
    EXPECT_TRUE(SkarrowBundleDownloads::PackBundle(reinterpret_cast<const uint8_t*>(bundle.data()),
                                                   bundle.size(), packed));
    return std::string(packed.begin(), packed.end());
}
} // namespace PackedTestBundles
