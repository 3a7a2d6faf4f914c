#pragma once
// WWW: the engine's older download object, behind the script class VexelEngine.WWW. It runs one
// exchange over the web transport without blocking: a GET, or a POST of the given body, with the
// given headers plus "X-Vexel-Version" (the engine's version) for URLs that begin with "http". A
// given header whose name is no HTTP token or whose value holds a NUL, or a CR or LF outside a
// folded line, is logged and left out.
// The transport follows redirects itself (only to http or https, never from https to http) and
// completes the download buffer when the connection ends, on success or failure.
//
//   WWW* download = WWW::Create(url, nullptr, -1, headers);  // started
//   ... download->IsDone() ...
//   download->ReadData([](const uint8_t* bytes, uint32_t count) { ... });
//   DestroyWWW(download, true);                              // cancel on a job, then release
//
// Data whose first block begins with an archive signature is also streamed, block by block, into
// an asset-bundle loader (EngineServices::wwwStreamedBundles, when the asset-bundle module runs);
// such a download is done only when its loader is. The download's caching parameters go to the
// loader: with caching the bundle ends as the asset-bundle cache's entry of the URL and version.
//
// Done: the connection has ended and the buffer is complete (and the bundle loader, when there is
// one, is done); a cancelled download receives nothing more and never becomes done. Errors: the platform's
// description of a failure, or its text for an HTTP error status (whose body still arrives), or
// the bundle loader's reason when it refused the bundle; null when none.
//
// Thread rules: create and read on the main thread; the buffer and the upload handler are fed on
// the connection's thread; references from any thread, the last release destroying the download
// after waiting for its connection to end.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WWWStreamedBundle.h"
#include "Runtime/WebRequest/WebRequestTransport.h"

class Object;
class WWW;

// The download's buffer: the received bytes, the owner's progress figures.
class WWWDownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit WWWDownloadBuffer(WWW& owner) : m_Owner(owner) {}
    uint32_t ReceiveData(const uint8_t* bytes, uint32_t length) override;
    // A length of 0 takes the bundle loader's expected size instead (0 without a loader).
    void OnContentLength(uint32_t length) override;
    // Feeds the bundle loader the end, then completes.
    void OnComplete() override;
    // The response's content length (0 when it gave none).
    uint32_t GetExpectedSize() const { return m_ExpectedSize.load(std::memory_order_acquire); }

private:
    WWW& m_Owner;
    std::atomic<uint32_t> m_ExpectedSize{0};
};

class WWWUploadHandler : public UploadHandlerRaw
{
public:
    WWWUploadHandler(WWW& owner, const uint8_t* bytes, uint32_t length)
        : UploadHandlerRaw(bytes, length), m_Owner(owner)
    {
    }
    void OnBytesSent(uint32_t totalBytes) override;

private:
    WWW& m_Owner;
};

class WWW
{
public:
    // Copies the headers, adds "X-Vexel-Version" for a URL longer than 3 characters that begins
    // with "http" (lower case), and starts the download: a POST when postData holds at least one
    // byte, else a GET. The caching parameters are handed to the bundle loader when the data is a
    // bundle. Reference count 1.
    static WWW* Create(const char* url, const uint8_t* postData, int32_t postLength,
                       const WebHeaderMap& headers, const WWWCachingParameters& caching = {});
    // Downloads are destroyed by their last Release.
    ~WWW();

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }
    // The last release waits for the connection to end (cancel first to not wait) and destroys.
    void Release();
    // Stops the transfer; true when a connection was open.
    bool Cancel() { return m_Transport.Abort(); }
    // Cancels the transfer of every download alive (CancelRunningWWWDownloads).
    static void CancelAll();

    bool IsDone() const;
    // The buffer was completed (the connection ended).
    bool IsDownloadComplete() const { return m_Buffer->IsDone(); }
    // 1: downloaded here (2 would be a download served from the download cache).
    int32_t GetKind() const { return 1; }
    // The error text: the transport's, else the bundle loader's when it failed; empty when none.
    EngineString GetError() const;
    // The last response's HTTP status: 0 before one arrived, negative for a platform failure.
    int32_t GetResponseStatus() const { return m_Record.GetStatus(); }
    // "Name: value\r\n" per response header, in header-map order; empty until the connection ended.
    EngineString GetResponseHeaders() const;
    const EngineString& GetUrl() const { return m_Record.GetUrl(); }
    // The headers the request goes out with (the given ones and "X-Vexel-Version").
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    uint32_t GetDataSize() const { return m_Buffer->GetDataSize(); }
    template <class Read> void ReadData(Read&& read) const { m_Buffer->ReadData(read); }
    float GetProgress() const { return m_Buffer->GetProgress(); }
    // 1 once data arrived, else the share of the body sent.
    float GetUploadProgress() const;
    // Seconds left by the rate so far; 0 once complete or without a content length.
    double GetEstimatedRemainingTime() const;
    // The response's content length (0 when it gave none).
    uint32_t GetExpectedSize() const { return m_Buffer->GetExpectedSize(); }
    // Blocks until the connection has ended and, with a bundle loader, until the loader is done.
    void WaitUntilDone();

    // The asset-bundle loader the data streams into; null when the data is no archive (or not yet
    // tested, or the asset-bundle module does not run).
    void* GetBundleLoader() const { return m_BundleLoader.load(std::memory_order_acquire); }
    // The thread priority handed to the bundle loader (default 2, normal); setting it also passes it
    // to an existing loader.
    int32_t GetThreadPriority() const { return m_ThreadPriority.load(std::memory_order_acquire); }
    void SetThreadPriority(int32_t priority);
    // The caching parameters given at creation (those the bundle loader is made with).
    const WWWCachingParameters& GetCachingParameters() const { return m_Caching; }
    bool IsCaching() const { return m_Caching.caching; }

private:
    friend class WWWDownloadBuffer;
    friend class WWWUploadHandler;

    WWW() = default;
    // Called by the buffer on every received block and at completion: the first time, tests whether
    // the bytes so far begin with an archive signature and makes the bundle loader when they do;
    // then feeds the loader the bytes it has not seen yet.
    void FeedStreamedBundle(bool done);
    void Start(const char* url, const uint8_t* postData, int32_t postLength, const WebHeaderMap& headers);

    WWWCachingParameters m_Caching;

    std::atomic<int32_t> m_RefCount{1};
    WWWUploadHandler* m_Upload = nullptr;
    WWWDownloadBuffer* m_Buffer = nullptr;
    StatusHelper m_Record;
    HeaderHelper m_RequestHeaders;
    WebRequestTransport m_Transport;
    double m_StartTime = 0.0;
    std::atomic<double> m_EstimatedRemaining{0.0};
    std::atomic<double> m_UploadProgress{0.0};
    std::atomic<bool> m_DataReceived{false};
    // The bundle loader's part; written on the connection thread, the loader pointer published with
    // a release store once.
    const WWWStreamedBundleHooks* m_BundleHooks = nullptr;
    std::atomic<void*> m_BundleLoader{nullptr};
    bool m_ArchiveTested = false;
    uint32_t m_BytesFed = 0;
    std::atomic<int32_t> m_ThreadPriority{2};
    // The downloads alive, linked under the list's mutex from creation to destruction.
    WWW* m_PreviousLive = nullptr;
    WWW* m_NextLive = nullptr;
};

// Cancels every download alive, at the engine's stop before the modules its connections call into
// go: once it returns no connection of a download calls back (neither the buffer nor the bundle
// loader hears anything more), and the downloads stay until their last release. Any thread.
void CancelRunningWWWDownloads();

// Releases the creator's reference: at once, or with `asynchronous` as a job of the engine's job
// queue that cancels the transfer first, so that the caller never waits for the connection.
void DestroyWWW(WWW* download, bool asynchronous);

// Calls function(object, userData) once, in the first delayed-call pass of mode mask 10 (after
// Update, not before the next frame) in which the download is done and the object alive; it holds
// a reference to the download until then. Afterwards, or when the object's delayed calls are
// cancelled or cleared first, the reference is released and cleanup(userData) runs (cleanup may
// be null). Without a delayed-call manager, a download, an object or a function nothing is queued:
// no reference is taken and cleanup runs at once; false then. Main thread.
using WWWDoneFunction = void (*)(Object* object, void* userData);
bool CallWhenWWWDone(WWW* download, Object* object, WWWDoneFunction function, void* userData,
                     void (*cleanup)(void* userData));
// The delayed-call mode mask of CallWhenWWWDone.
constexpr uint32_t kWWWDoneCallMask = 10;

// max(expected - received, 0) / (received / max(now - start, 0.1)): seconds left at the rate so far;
// 0 while nothing has arrived.
double EstimateRemainingSeconds(uint32_t received, uint32_t expected, double startTime, double now);
