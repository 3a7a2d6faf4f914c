#pragma once
// AssetBundleStreamDownload: connects a download whose bytes turned out to be an asset bundle to a
// load-from-stream operation. The bytes are fed as they arrive (the operation converts them on its
// own thread into its storage folder, or into the bundle cache when caching was asked for); the
// player loop's stream-downloads step finishes the records whose last bytes have arrived, in the
// frame after they did. A record lives while the process-wide list or the download holds it.
//
//   AssetBundleStreamDownload* stream =
//       SK_NEW(AssetBundleStreamDownload, kMemFile)(url, hash, crc, caching, download);
//   stream->AddRef();                     // the download's own reference
//   stream->Feed(bytes, n, isLast);       // the download's thread, per arrival
//   ... UpdateStreamDownloads() each frame (main thread) ...
//   if (stream->IsDone()) id = stream->GetAssetBundleInstanceID();   // main thread
//   stream->Release();                    // the download lets go
//
// Thread rules: Feed from one thread at a time (the download's); the list, the reference counts
// and the error text under one process-wide mutex; the flags are published with release stores.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

class AssetBundleLoadFromStreamAsyncOperation;
class DownloadHandler;

class AssetBundleStreamDownload
{
public:
    // The operation is made for the URL, converting on its own thread; with caching, its cache name
    // is the bundle's entry name in the current cache (GetBundleCacheName). A CRC of 0 checks
    // nothing. The record starts with one reference, the list's. The download (may be null) is
    // retained and released with the record.
    AssetBundleStreamDownload(const char* url, const Hash128& hash, uint32_t crc, bool caching,
                              DownloadHandler* download);
    AssetBundleStreamDownload(const AssetBundleStreamDownload&) = delete;
    AssetBundleStreamDownload& operator=(const AssetBundleStreamDownload&) = delete;

    void AddRef();
    // The last release leaves the list and frees the record, the operation and the download.
    void Release();

    // The next bytes; isLast tells that no more follow (the bytes may then be empty). A refusal
    // keeps the operation's error text; the record is then done at once.
    void Feed(const void* bytes, size_t length, bool isLast);
    void SetPriority(int32_t priority);

    // An error, or all bytes received and finished by the player loop's step.
    bool IsDone() const;
    float GetProgress() const;
    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    EngineString GetErrorText() const;
    uint64_t GetBytesFed() const { return m_BytesFed.load(std::memory_order_relaxed); }
    // Main thread, once done without error: loads the bundle from the written archive (on the first
    // call) and answers its instance id; 0 when it could not be made (the operation logged why).
    int32_t GetAssetBundleInstanceID();

    // The player loop's step (main thread): every record in the list that received all its bytes
    // without error is done, leaves the list and loses the list's reference.
    static void UpdateStreamDownloads();
    // Sleeps a millisecond at a time until the record received all its bytes, then finishes it as
    // the step would (a script that blocks on the download).
    static void WaitForStreamDownload(AssetBundleStreamDownload& stream);
    // Shutdown: every record still in the list loses the list's reference.
    static void ReleaseAllStreamDownloads();
    static size_t GetStreamDownloadCount();

private:
    ~AssetBundleStreamDownload();
    void SetErrorFromOperation();
    // The list's part of finishing; the caller holds the list mutex. True when the record left
    // the list (its reference is then the caller's to release).
    bool FinishLocked();

    int32_t m_RefCount = 1;
    bool m_InList = true;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_ReceivedAll{false};
    std::atomic<bool> m_Error{false};
    std::atomic<bool> m_HasResult{false};
    bool m_BundleLoaded = false;
    EngineString m_ErrorText{kMemFile};
    DownloadHandler* m_Download;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation;
    std::atomic<uint64_t> m_BytesFed{0};
};
