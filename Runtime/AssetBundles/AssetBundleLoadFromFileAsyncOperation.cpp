/*
 * Loads a bundle within one call, from a file or from bytes in memory, and returns its instance
 * id. A file is first tried with OpenArchive, and only a result of 1 sends it through the
 * converter; LoadArchiveAndCreateBundle then finishes the load or reports failure. The path and
 * CRC must be set before the load starts.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Memory/Memory.h"

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(MemLabelId label,
                                                                             const char* name)
    : AssetBundleLoadFromStreamAsyncOperation(label, name)
{
}

void AssetBundleLoadFromFileAsyncOperation::LoadFromFileSynchronously()
{
    if (OpenArchive(m_Path.c_str(), m_Offset) == 1)
        LoadFileThroughConverter();
    if (!LoadArchiveAndCreateBundle())
        ReportLoadError();
    Release();
}

void AssetBundleLoadFromFileAsyncOperation::LoadFileThroughConverter()
{
    FileAccessor file;
    if (!file.OpenPath(m_Path.c_str(), kReadMode, 0))
        return;
    const uint64_t length = file.Size();
    if (!file.Seek(int64_t(m_Offset), kSeekBegin))
        return;
    // The length is that of the whole file, not of the part after the offset, so it is only an
    // upper bound: a 0x5000-byte file gets a 0x5000 buffer, a larger one at most 0x20000.
    const uint64_t bufferSize = length < kConversionReadSize ? length : kConversionReadSize;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(size_t(bufferSize));
    SetUseConversionThread(false);
    for (;;)
    {
        uint64_t read = 0;
        // An empty file, a failed read and the normal end all finish with EndOfData, whereas a
        // refusal by FeedData leaves the loop without it.
        if (bufferSize == 0 || !file.Read(bufferSize, buffer.data(), &read) || read == 0)
        {
            EndOfData();
            break;
        }
        if (!FeedData(buffer.data(), size_t(read)))
            break;
    }
}

namespace
{
int32_t FinishSynchronousLoad(AssetBundleLoadFromAsyncOperation* operation)
{
    // The id is read before Release, which may destroy the operation.
    const int32_t bundle = operation->GetAssetBundleInstanceID();
    operation->Release();
    return bundle;
}
} // namespace

int32_t LoadAssetBundleFromFile(const char* path, uint32_t expectedCRC, uint64_t offset)
{
    auto* operation = SK_NEW(AssetBundleLoadFromFileAsyncOperation, kMemTempAlloc)(kMemTempAlloc, path);
    operation->SetPath(path, offset);
    operation->SetExpectedCRC(expectedCRC);
    operation->LoadFromFileSynchronously();
    return FinishSynchronousLoad(operation);
}

int32_t LoadAssetBundleFromMemory(const void* bytes, size_t length, uint32_t expectedCRC, const char* name)
{
    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTempAlloc)(kMemTempAlloc, name);
    operation->SetExpectedCRC(expectedCRC);
    operation->LoadFromMemorySynchronously(bytes, length);
    operation->Release();
    return FinishSynchronousLoad(operation);
}
