#pragma once
// AsyncUploadManager: texture pixels that live in a side file of a serialized file (a byte range:
// path, offset, size) are read on the asynchronous reader's thread into a ring buffer, converted on
// a job worker where the texture asks for it, and handed to the render device in time slices, once
// per frame, so that loading never stalls a frame for long.
//
// A texture takes a request (GetFreeRequest), fills it and queues it (QueueUploadRequest, any
// thread); it keeps the answer (request, version): the upload counts as finished as soon as the
// request's version differs from it, even though the record itself went back to the pool. The
// device drives the rest through GfxDevice::AsyncResourceUpload (one step) and
// GfxDevice::SyncAsyncResourceUpload (until one request finished), which run on the thread that
// executes device commands (the render thread behind the threaded client).
//
// One step: completed reads are collected in read order (a conversion job is scheduled for a
// request that asks for one, and later reads wait until it is done); ready requests are uploaded
// while the time slice lasts (a slice of 0 uploads nothing); the ring buffer is resized (freed when
// nothing is queued or in flight, grown once drained for a read that did not fit); queued requests
// are issued into free read slots while ring space lasts.
//
// A read size comes from a serialized file: it is refused, and the request finishes without an
// upload, when it passes the side file's end or kMaxAsyncUploadReadBytes ("async texture load: %s
// from %s asks for %llu bytes at offset %llu; the file has %llu and at most %u are read"), and so
// is a request whose bytes do not hold the levels its sizes and format describe (the upload and the
// conversion read exactly those).
//
// Invariant: QueueUploadRequest, GetFreeRequest and IsUploadFinished may run on any thread (the
// pending queue and the node and request pools are lock-free stacks and queues, the queued count
// changes only by atomic addition and the idle compare-and-swap, versions are atomic); everything
// else (read slots, ready queue, ring buffer, issued and completed counts) belongs to the one
// thread that steps, one step at a time; the reader thread writes only a slot's status and a
// conversion job only its request's image sets, which the step reads after the status left "in
// progress" and the job's fence is done.
#include <atomic>
#include <cstdint>
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/AsyncResourceUpload.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"

class GfxDevice;
class Object;
class Texture;

// The largest single read a request may ask for.
constexpr uint32_t kMaxAsyncUploadReadBytes = 256u * 1024u * 1024u;
constexpr int kAsyncUploadReadSlots = 32;
constexpr int kAsyncUploadPoolSize = 32;

extern const char* const kAsyncUploadFailedMessage;      // "AsyncResourceUpload failed."
extern const char* const kAsyncTextureLoadFailedFormat;  // "async texture load: failed to load %s from %s\n"
extern const char* const kAsyncReadRefusedFormat;        // the refused read size, see above
extern const char* const kAsyncUploadShapeRefusedFormat; // bytes that do not hold what the request describes

// Bits of AsyncUploadRequest::flags.
enum AsyncUploadFlags : uint32_t
{
    kAsyncUploadMipCountMask = 0xFFu,     // bits 0-7
    kAsyncUploadAnisoShift = 8,           // bits 8-13
    kAsyncUploadDimensionShift = 14,      // bits 14-17: 2 (2D) or 4 (cubemap)
    kAsyncUploadUsageShift = 18,          // bits 18-21
    kAsyncUploadFilterShift = 22,         // bits 22-24
    kAsyncUploadWrapShift = 25,           // bits 25-26
    kAsyncUploadColorSpaceShift = 27,     // bits 27-28
    kAsyncUploadConvert = 1u << 29,       // convert on a job into the two image sets
    kAsyncUploadSecondTexture = 1u << 30, // also upload the source-format image to the second id
    kAsyncUploadHasMipMaps = 1u << 31,
};

// The ring buffer the reads land in. Blocks are allocated at the write offset and released oldest
// first; a block never straddles the end of the storage.
//
// Invariant: only the stepping thread allocates and releases (the offsets are atomics all the same).
class AsyncUploadRingBuffer
{
public:
    // Capacity: the smallest power of two not below size (storage 16-byte aligned, "GfxDevice").
    explicit AsyncUploadRingBuffer(uint32_t size);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    // n bytes at the write offset, or at the start when they do not fit before the end but fit
    // below the read offset; null when they fit nowhere.
    uint8_t* Allocate(uint32_t n);
    // Gives back n bytes of the oldest allocation.
    void Release(uint32_t n);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadOffset() const { return m_Read.load(std::memory_order_relaxed); }
    uint32_t GetWriteOffset() const { return m_Write.load(std::memory_order_relaxed); }
    bool IsWrapped() const { return m_Wrapped.load(std::memory_order_relaxed) != 0; }
    uint8_t* GetStorage() const { return m_Data; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Capacity = 0;
    std::atomic<uint32_t> m_Read{0};
    std::atomic<uint32_t> m_Write{0};
    std::atomic<int32_t> m_Wrapped{0};
    std::atomic<uint32_t> m_EndMark{0};
};

// One image set of a converted request: pixels inside the ring buffer.
struct AsyncUploadImages
{
    uint8_t* pixels = nullptr;
    int32_t imageSize = 0; // bytes of one image with its mip levels
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t format = 0;
};

// A request: filled by the texture that queues it; the manager writes only the fields it names.
struct AsyncUploadRequest
{
    // Links the record in the request pool.
    AtomicNode poolLink;
    int32_t textureID = 0;
    int32_t secondTextureID = 0;
    int32_t imageSize = 0; // one image with all its levels; a cubemap puts its six faces in one
    int32_t faceSize = 0;  // cubemaps: one face with its levels
    int32_t imageCount = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    uint32_t uploadFlags = 1;
    float mipBias = 0.0f;
    int32_t sourceFormat = 0;
    uint32_t flags = 0; // AsyncUploadFlags
    // Set to null when the request is filled; when set, uploaded instead of the source pixels and
    // freed after the upload ("TempJobAlloc").
    uint8_t* replacementPixels = nullptr;
    // The ring-buffer allocation of a converted request holds the source bytes and both sets.
    AsyncUploadImages sourceFormatImage;
    AsyncUploadImages decodedImage;
    Texture* texture = nullptr;
    uint64_t fileOffset = 0;
    EngineString path{kMemGfxDevice};
    EngineString name{kMemGfxDevice};

    // Written by the manager.
    uint8_t* sourcePixels = nullptr;
    int32_t ringBytes = 0;
    JobFence jobFence;
    bool jobStarted = false;
    // 1 at first; +1 each time the request finishes.
    std::atomic<int32_t> version{1};

    int32_t GetMipCount() const { return int32_t(flags & kAsyncUploadMipCountMask); }
    int32_t GetDimension() const { return int32_t((flags >> kAsyncUploadDimensionShift) & 15u); }
    int32_t GetUsageMode() const { return int32_t((flags >> kAsyncUploadUsageShift) & 15u); }
    int32_t GetColorSpace() const { return int32_t((flags >> kAsyncUploadColorSpaceShift) & 3u); }
    // Sets the bit fields from their values (each cut to its width).
    void SetFields(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t usageMode, int32_t filterMode,
                   int32_t wrapMode, int32_t colorSpace, bool hasMipMaps);
};

// A queued request and the version that stays current until it finishes.
struct AsyncUploadTicket
{
    AsyncUploadRequest* request = nullptr;
    int32_t version = 0;
};

class AsyncUploadManager : public IAsyncUploadManager
{
public:
    AsyncUploadManager();
    // Waits for the reads and jobs still in flight, then frees the pools and the ring buffer.
    ~AsyncUploadManager() override;
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A cleared request from the pool (version at least 1). Any thread.
    AsyncUploadRequest* GetFreeRequest();
    // Any thread.
    AsyncUploadTicket QueueUploadRequest(AsyncUploadRequest& request);
    static bool IsTicketFinished(const AsyncUploadTicket& ticket)
    {
        return ticket.request == nullptr ||
               ticket.request->version.load(std::memory_order_acquire) != ticket.version;
    }
    // The loading code's view (IAsyncUploadManager): the per-frame step, the ticket of a loaded
    // object, and IsTicketFinished.
    void Step() override;
    bool FindPendingUpload(Object& object, uintptr_t& request, int32_t& version) override;
    bool IsUploadFinished(uintptr_t request, int32_t version) override;
    // The ticket a texture keeps (null for other objects and textures without one).
    static AsyncUploadTicket GetUploadRequestOf(Object& object);

    // One step on the device; stops after uploading stopTextureID (0: none).
    void AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB,
                             int32_t stopTextureID);
    // Steps until the ticket's request finished (the base device's SyncAsyncResourceUpload).
    void SyncAsyncResourceUpload(GfxDevice& device, int32_t textureID, const AsyncUploadTicket& ticket,
                                 int32_t bufferSizeMB);
    // When requests are queued: blocks until the oldest read has left "in progress" (and, when it
    // is being converted, until its conversion job is done).
    void WaitForOldestRead();

    // State, for tests.
    int32_t GetIssuedCount() const { return m_Issued; }
    int32_t GetCompletedCount() const { return m_Completed; }
    int32_t GetQueuedCount() const { return m_Queued.load(std::memory_order_acquire); }
    uint32_t GetRingBufferSize() const { return m_RingBufferSize; }
    uint32_t GetPeakRingBufferSize() const { return m_PeakRingBufferSize; }
    const AsyncUploadRingBuffer* GetRingBuffer() const { return m_Ring; }
    // Read slots holding a request not yet collected.
    int GetSlotsInFlight() const;
    // Called by the step right before its idle test (a test queues a request there).
    void SetBeforeIdleTestHook(void (*hook)(void* userData), void* userData)
    {
        m_BeforeIdleTest = hook;
        m_BeforeIdleTestData = userData;
    }

    // Called at the start of every conversion job, on the job's thread (tests hold a job there).
    static void SetConversionTestHook(void (*hook)(const AsyncUploadRequest& request, void* userData),
                                      void* userData);

private:
    void ProcessCompletedReads();
    void UploadReady(GfxDevice& device, AsyncUploadRequest& request);
    void ResizeRingBuffer(int32_t bufferSizeMB);
    void ScheduleReads();
    bool IssueRead(AtomicNode* node, int slot);
    // Ends a request without an upload (refused or failed read).
    void FinishFailed(AsyncUploadRequest& request);
    void Finish(AsyncUploadRequest& request);
    AtomicNode* TakeNode(AtomicStack& pool);

    std::atomic<int32_t> m_Queued{0};
    int32_t m_Issued = 0;
    int32_t m_Completed = 0;
    uint32_t m_RingBufferSize = 0;
    uint32_t m_RequiredRingBufferSize = 0;
    uint32_t m_PeakRingBufferSize = 0;
    int m_OldestSlot = 0;
    int m_NextSlot = 0;
    AtomicQueue m_Pending;
    AtomicQueue m_Ready;
    AtomicNode* m_Deferred = nullptr;
    AsyncReadCommand m_Slots[kAsyncUploadReadSlots];
    AsyncUploadRequest* m_SlotRequests[kAsyncUploadReadSlots] = {};
    AsyncUploadRingBuffer* m_Ring = nullptr;
    AtomicStack m_PendingNodePool;
    AtomicStack m_ReadyNodePool;
    AtomicStack m_RequestPool;
    void (*m_BeforeIdleTest)(void*) = nullptr;
    void* m_BeforeIdleTestData = nullptr;
};

// The process-wide manager (between the graphics assets' start and stop); null otherwise.
AsyncUploadManager* GetAsyncUploadManager();
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// The per-frame step (player-loop phase 4 and the preload manager's integration): the global
// device's AsyncResourceUpload with the current quality level's time slice and buffer size.
void UpdateAsyncResourceUpload();

// The hooks that the graphics assets put into EngineServices::asyncResourceUpload while the
// manager exists (the manager itself fills asyncUploadManager).
extern const AsyncResourceUploadHooks kAsyncResourceUploadHooks;
