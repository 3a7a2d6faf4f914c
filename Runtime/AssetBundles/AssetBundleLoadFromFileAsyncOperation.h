#pragma once
// AssetBundleLoadFromFileAsyncOperation: a bundle load from a file, at an offset inside it. An
// archive that can be read in place is opened where it is; one that cannot (streamed compressed
// blocks, or a node list that only its data tells) is read in pieces through the converter into a
// memory folder first.
//
//   auto* op = SK_NEW(AssetBundleLoadFromFileAsyncOperation, kMemTempAlloc)(kMemTempAlloc, path);
//   op->SetPath(path, offset);
//   op->SetExpectedCRC(crc);                       // 0: no check
//   op->LoadFromFileSynchronously();               // drops the second reference
//   int32_t bundle = op->GetAssetBundleInstanceID();
//   op->Release();
#include <cstdint>
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    // The largest piece read at a time while converting.
    static constexpr uint64_t kConversionReadSize = 0x20000;

    AssetBundleLoadFromFileAsyncOperation(MemLabelId label, const char* name);

    void SetPath(const char* path, uint64_t offset)
    {
        m_Path.assign(path != nullptr ? path : "");
        m_Offset = offset;
    }

    // Opens (or converts) the archive and loads the bundle; an error is logged. Then drops one
    // reference.
    void LoadFromFileSynchronously();

protected:
    ~AssetBundleLoadFromFileAsyncOperation() override = default;

private:
    void LoadFileThroughConverter();

    EngineString m_Path{kMemFile};
    uint64_t m_Offset = 0;
};

// The script API's synchronous load: the bundle's instance id, or 0 (the error logged).
int32_t LoadAssetBundleFromFile(const char* path, uint32_t expectedCRC, uint64_t offset);
// The same for an archive held in memory (copied while it is converted).
int32_t LoadAssetBundleFromMemory(const void* bytes, size_t length, uint32_t expectedCRC, const char* name);
