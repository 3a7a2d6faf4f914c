/*
 * Streams texture data from files to the graphics device without blocking the caller. A queued
 * request waits in a lock-free queue until a step gives it a block of one shared ring buffer and a
 * read slot. Finished reads are taken oldest first, converted by a job if flagged, then uploaded
 * within a time budget. Each step harvests reads, uploads, resizes the ring and issues new reads,
 * in that order, because uploads free the space and counters the later stages depend on. Raising a
 * request's version is what marks its ticket finished, on success and on failure alike.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

const char* const kAsyncUploadFailedMessage = "AsyncResourceUpload failed.";
const char* const kAsyncTextureLoadFailedFormat = "async texture load: failed to load %s from %s\n";
const char* const kAsyncUploadShapeRefusedFormat = "async texture load: %s from %s: %d bytes do not hold the "
                                                   "%dx%d pixels of format %d with %d levels it describes";
const char* const kAsyncReadRefusedFormat = "async texture load: %s from %s asks for %llu bytes at offset "
                                            "%llu; the file has %llu and at most %u are read";

namespace
{
// Only the start of the ring memory gets this alignment. Blocks inside it start wherever the
// previous one ended, and IssueRead rounds their sizes to 4 bytes.
constexpr uint32_t kRingAlignment = 16;
constexpr uint32_t kMegabyte = 1024u * 1024u;
AsyncUploadManager* s_Manager = nullptr;
// Called at the start of each conversion, on whatever thread runs it.
void (*s_ConversionHook)(const AsyncUploadRequest&, void*) = nullptr;
void* s_ConversionHookData = nullptr;

// Rounds up, so 1000 gives 1024, and 0 gives 1. The value must not exceed 2^31, the largest power
// of two that fits; ResizeRingBuffer caps its size there.
uint32_t NextPowerOfTwo(uint32_t value)
{
    return value <= 1 ? 1 : std::bit_ceil(value);
}

// Bytes of one pixel of the format for the padding after each block (0 for block formats).
int64_t PadBytes(int32_t format)
{
    return GetBytesPerPixelForTextureData(format);
}

// Taken from the steady clock, so a change of the system time cannot stretch or cut short an
// upload budget.
double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One level of one image of an image set.
struct LevelView
{
    // Points into the image set's memory and owns nothing; it is valid only as long as the ring
    // block behind the set.
    uint8_t* pixels;
    int32_t width;
    int32_t height;
};

// Images lie one after another, imageSize bytes apart, each with its levels from largest to
// smallest. The chain size of the first `level` levels is therefore the offset of that level
// within its image.
LevelView LevelOf(const AsyncUploadImages& images, int32_t image, int32_t level)
{
    const int64_t offset = int64_t(image) * images.imageSize +
                           ComputeMipChainSize(images.width, images.height, images.format, level);
    // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31. Sides stop at 1: a
    // 256x4 image has a level 3 of 32x1.
    const int32_t shift = level < 31 ? level : 31;
    return {images.pixels + offset, std::max(1, images.width >> shift), std::max(1, images.height >> shift)};
}

// Rounds down: 300 gives 8, as 256 does. Zero and negative values give 0.
int32_t Log2(int32_t v)
{
    return v <= 0 ? 0 : 31 - std::countl_zero(uint32_t(v));
}

// One level j of image i of the target made from the source level that best covers it.
void ConvertImageForUpload(const AsyncUploadImages& source, int32_t sourceMipCount,
                           const AsyncUploadImages& target, int32_t image, int32_t level, bool keepBlocks,
                           int32_t blitMode)
{
    // A target too small for this level, or with fewer images than the source, is skipped without
    // error, so its bytes stay as they were.
    if (source.width == 0 || source.height == 0 || target.pixels == nullptr || source.pixels == nullptr ||
        image >= target.imageCount ||
        ComputeMipChainSize(target.width, target.height, target.format, level + 1) > target.imageSize)
        return;
    const LevelView to = LevelOf(target, image, level);
    // The levels by which the source exceeds the target level.
    const int32_t excess =
        std::max(Log2(source.width) - Log2(to.width), Log2(source.height) - Log2(to.height));
    // Example: a 300x200 source and a 64x32 target level differ by 8-6=2 and 7-5=2, so source
    // level 2 (75x50) is used. A source smaller than the target gives a negative excess and uses
    // level 0; a short chain uses its last level.
    const int32_t sourceLevel = std::clamp(excess, 0, std::max(0, sourceMipCount - 1));
    const LevelView from = LevelOf(source, image, sourceLevel);
    // Compressed blocks are moved without decoding. The copy is told one format only, so the
    // source must already be in the target's format.
    if (keepBlocks && IsCompressedTextureFormat(target.format))
    {
        CopyBlockedImage(from.pixels, from.width, from.height, to.pixels, to.width, to.height, target.format,
                         true);
        return;
    }
    ImageReference toView(to.width, to.height, GetRowBytesFromWidthAndFormat(to.width, target.format),
                          target.format, to.pixels);
    // Declared out here because fromView points into its pixels in the compressed case; it has to
    // live until the blit is done.
    Image decoded;
    ImageReference fromView;
    if (IsCompressedTextureFormat(source.format))
    {
        // BC6H holds half-float colour, which 8-bit RGBA would clamp, so half floats are used
        // where the device supports them.
        const bool halfTarget =
            source.format == kTexFormatBC6H && GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf];
        // Decoding writes whole 4x4 blocks. A 75x50 level is decoded into 76x52 and then clipped
        // back, so the extra columns and rows never reach the blit.
        const int32_t w = (from.width + 3) & ~3, h = (from.height + 3) & ~3;
        decoded.Reallocate(w, h, halfTarget ? kTexFormatRGBAHalf : kTexFormatRGBA32);
        const int64_t bytes = ComputeTextureSize(from.width, from.height, source.format);
        if (!decoded.IsValid() ||
            !DecompressTextureImage(source.format, decoded.GetFormat(), from.width, from.height, from.pixels,
                                    size_t(bytes), w, h, decoded.GetImageData()))
            return;
        fromView = decoded.ClipImage(0, 0, from.width, from.height);
    }
    else
        fromView =
            ImageReference(from.width, from.height, GetRowBytesFromWidthAndFormat(from.width, source.format),
                           source.format, from.pixels);
    ImageReference::BlitImage(fromView, toView, blitMode);
    // A plain copy does not stretch the source. With 75x50 pixels in a 128x64 target, 75x50 is the
    // part the copy covered, and that size is handed on for the padding.
    if (blitMode == kBlitCopy)
        PadImageEdges(toView, std::min(from.width, to.width), std::min(from.height, to.height));
}

// The conversion job: fills the decoded image set (unless the texture is always padded) and the
// source-format image set from the bytes read.
void ConvertAsyncUploadImages(void* userData)
{
    // Runs on a worker, or inside ProcessCompletedReads when there are none. It reads the source
    // bytes and writes the two target sets, all within the request's own ring block, so that block
    // must stay allocated until the job's fence is done.
    AsyncUploadRequest& request = *static_cast<AsyncUploadRequest*>(userData);
    if (s_ConversionHook != nullptr)
        s_ConversionHook(request, s_ConversionHookData);
    const AsyncUploadImages source = {request.sourcePixels, request.imageSize,  request.width,
                                      request.height,       request.imageCount, request.sourceFormat};
    // A stored count of 0 still means one level; the checks and the upload apply the same rule, so
    // all three agree on the number.
    const int32_t mipCount = std::max(1, request.GetMipCount());
    for (int32_t image = 0; image < source.imageCount; ++image)
        for (int32_t level = 0; level < mipCount; ++level)
        {
            // An always-padded texture is uploaded from the source-format set alone, so decoding
            // for it would be wasted work.
            if (request.GetUsageMode() != kTexUsageAlwaysPadded)
                ConvertImageForUpload(source, mipCount, request.decodedImage, image, level, false,
                                      kBlitBilinear);
            ConvertImageForUpload(source, mipCount, request.sourceFormatImage, image, level, true, kBlitCopy);
        }
}

// The settings a request uploads with, adjusted for its source format.
GLTextureSettings SettingsOf(const AsyncUploadRequest& request)
{
    // The masks mirror the ones in SetFields (3 bits for filter, 6 for aniso, 2 for wrap); change
    // both together or fields will bleed into each other.
    GLTextureSettings settings;
    settings.filterMode = int32_t((request.flags >> kAsyncUploadFilterShift) & 7u);
    settings.aniso = int32_t((request.flags >> kAsyncUploadAnisoShift) & 63u);
    settings.wrapMode = int32_t((request.flags >> kAsyncUploadWrapShift) & 3u);
    settings.mipBias = request.mipBias;
    settings.AdjustForTextureFormat(request.sourceFormat);
    return settings;
}

// Clearing the lowest set bit leaves 0 only for a power of two: 256 & 255 is 0, 300 & 299 is not.
// Zero and negatives answer false.
bool IsPowerOfTwo(int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Whether the bytes a set holds cover the levels its description names (sizes of serialized files:
// an upload or a conversion must not read past them).
bool CoversLevels(int64_t bytes, int32_t width, int32_t height, int32_t format, int32_t mipCount)
{
    constexpr int32_t kMaxSide = 16384;
    // The sides and the format are tested before the chain size is computed, so that calculation
    // never sees unchecked values. Example: 4x4 pixels of 4 bytes with 3 levels need 64+16+4 = 84
    // bytes.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && mipCount >= 1 &&
           (IsValidTextureFormat(format) || format == kTexFormatABGR32) &&
           ComputeMipChainSize(width, height, format, mipCount) <= bytes;
}

// Called by IssueRead before any ring space is taken, so a request with a wrong description ends
// as a failure and is never read or converted.
bool DescribesItsBytes(const AsyncUploadRequest& request)
{
    const int32_t mips = std::max(1, request.GetMipCount());
    // A cube has six square faces, so the height is ignored and the sizes are tested per face:
    // with faceSize 64, imageSize must be at least 384. The product is taken in 64 bits so that it
    // cannot overflow.
    if (request.GetDimension() == 4)
        return request.faceSize >= 0 && int64_t(request.faceSize) * 6 <= request.imageSize &&
               CoversLevels(request.faceSize, request.width, request.width, request.sourceFormat, mips);
    if (!CoversLevels(request.imageSize, request.width, request.height, request.sourceFormat, mips))
        return false;
    if ((request.flags & kAsyncUploadConvert) == 0)
        return true;
    // The conversion writes every source image and level into both sets, so each set needs as many
    // images and room for as many levels.
    for (const AsyncUploadImages* set : {&request.decodedImage, &request.sourceFormatImage})
        if (set->imageCount < request.imageCount ||
            !CoversLevels(set->imageSize, set->width, set->height, set->format, mips))
            return false;
    return true;
}

// Works for queue nodes and for a request's own poolLink alike, since both keep the request in
// data[0].
AsyncUploadRequest* RequestOf(AtomicNode* node)
{
    return static_cast<AsyncUploadRequest*>(node->data[0]);
}
} // namespace

// ---- Ring buffer

AsyncUploadRingBuffer::AsyncUploadRingBuffer(uint32_t size) : m_Capacity(NextPowerOfTwo(size))
{
    m_Data = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemGfxDevice, m_Capacity, kRingAlignment));
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    SK_FREE(kMemGfxDevice, m_Data);
}

// Returns one contiguous block, or null when neither the tail nor the start has room. Nothing
// changes on null, so the caller can try again after a Release.
uint8_t* AsyncUploadRingBuffer::Allocate(uint32_t n)
{
    const uint32_t read = m_Read.load(std::memory_order_relaxed);
    const uint32_t write = m_Write.load(std::memory_order_relaxed);
    uint32_t position = write;
    uint32_t available = 0;
    // While wrapped, free space is the gap between write and read. One byte is held back, so an
    // allocation here cannot bring write up to read.
    if (m_Wrapped.load(std::memory_order_relaxed) != 0)
        available = read > write ? read - write - 1 : 0;
    else if (read <= write)
    {
        const uint32_t tail = m_Capacity - write;
        // An empty ring may start over and use all of its memory. With capacity 1024, read and
        // write both at 900 and n 1000, the tail of 124 is too small, so the block goes to
        // position 0.
        const uint32_t head = read < write ? read : m_Capacity;
        // The tail is also chosen when neither part fits; the size test further down then refuses
        // the request.
        if (tail >= n || head < n)
            available = tail;
        else
        {
            position = 0;
            available = head;
        }
    }
    if (available < n)
        return nullptr;
    if (position == 0 && write != 0)
    {
        // The end mark records where the data before the wrap stops, so Release knows when to jump
        // to the start. With read 300, write 900 and n 200 in 1024 bytes, the mark becomes 900 and
        // write 200, leaving 300-200-1 = 99 bytes free.
        m_EndMark.store(write, std::memory_order_relaxed);
        m_Write.store(0, std::memory_order_relaxed);
        m_Wrapped.fetch_add(1, std::memory_order_relaxed);
    }
    m_Write.store(position + n, std::memory_order_relaxed);
    return m_Data + position;
}

// Takes a byte count and no pointer: the bytes are always given back from the oldest end. Call it
// once per allocation with that allocation's size, because a count that spans the wrap is cut at
// the end mark.
void AsyncUploadRingBuffer::Release(uint32_t n)
{
    uint32_t read = m_Read.load(std::memory_order_relaxed);
    const uint32_t write = m_Write.load(std::memory_order_relaxed);
    if (m_Wrapped.load(std::memory_order_relaxed) != 0)
    {
        const uint32_t endMark = m_EndMark.load(std::memory_order_relaxed);
        const uint32_t segment = endMark > read ? endMark - read : 0;
        // Everything before the wrap has been released, so reading continues at position 0 and the
        // ring counts as unwrapped again.
        if (segment == 0 && write != 0)
        {
            // The oldest allocation is the first at the start.
            read = 0;
            m_Wrapped.fetch_sub(1, std::memory_order_relaxed);
            n = std::min(n, write);
        }
        else
            n = std::min(n, segment);
    }
    else
        n = write > read ? std::min(n, write - read) : 0;
    m_Read.store(read + n, std::memory_order_relaxed);
}

// ---- Requests

void AsyncUploadRequest::SetFields(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t usageMode,
                                   int32_t filterMode, int32_t wrapMode, int32_t colorSpace, bool hasMipMaps)
{
    // Only these two flags survive; every other field is replaced, so calling this again leaves no
    // old bits behind.
    flags &= kAsyncUploadConvert | kAsyncUploadSecondTexture;
    // The mip count is clamped while the other fields are masked: 300 levels become 255, but an
    // aniso of 64 becomes 0.
    flags |= uint32_t(std::clamp(mipCount, 0, 255)) | (uint32_t(aniso & 63) << kAsyncUploadAnisoShift) |
             (uint32_t(dimension & 15) << kAsyncUploadDimensionShift) |
             (uint32_t(usageMode & 15) << kAsyncUploadUsageShift) |
             (uint32_t(filterMode & 7) << kAsyncUploadFilterShift) |
             (uint32_t(wrapMode & 3) << kAsyncUploadWrapShift) |
             (uint32_t(colorSpace & 3) << kAsyncUploadColorSpaceShift) |
             (hasMipMaps ? kAsyncUploadHasMipMaps : 0u);
}

// ---- Manager

AsyncUploadManager::AsyncUploadManager()
{
    // The pools are only a starting stock. When one runs dry, TakeNode and GetFreeRequest allocate
    // more, and those objects join the pool once used.
    for (int i = 0; i < kAsyncUploadPoolSize; ++i)
    {
        m_PendingNodePool.Push(NewAtomicNode());
        m_ReadyNodePool.Push(NewAtomicNode());
        AsyncUploadRequest* request = SK_NEW(AsyncUploadRequest, kMemGfxDevice)();
        // The link points back at its owner, which lets a node popped from the pool be turned into
        // its request.
        request->poolLink.data[0] = request;
        m_RequestPool.Push(&request->poolLink);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Nothing may still write into the ring buffer or a request.
    auto destroy = [](AsyncUploadRequest* request)
    {
        // A conversion may still be using the request and its ring block, so its fence is waited
        // on before anything is freed.
        SyncFence(request->jobFence);
        SK_FREE(kMemTempJobAlloc, request->replacementPixels);
        SK_DELETE(request, kMemGfxDevice);
    };
    for (int i = 0; i < kAsyncUploadReadSlots; ++i)
        if (m_SlotRequests[i] != nullptr)
        {
            // The read writes into the ring, which is deleted last, so it has to end first.
            AsyncReadWaitForRequest(m_Slots[i]);
            destroy(m_SlotRequests[i]);
        }
    // Requests still waiting are reached through their queue nodes.
    for (AtomicQueue* queue : {&m_Pending, &m_Ready})
        while (AtomicNode* node = queue->Dequeue())
        {
            destroy(RequestOf(node));
            DeleteAtomicNode(node);
        }
    if (m_Deferred != nullptr)
    {
        destroy(RequestOf(m_Deferred));
        DeleteAtomicNode(m_Deferred);
    }
    while (AtomicNode* node = m_PendingNodePool.Pop())
        DeleteAtomicNode(node);
    while (AtomicNode* node = m_ReadyNodePool.Pop())
        DeleteAtomicNode(node);
    // These nodes are embedded in their requests, so deleting the request is enough; they must not
    // go through DeleteAtomicNode.
    while (AtomicNode* node = m_RequestPool.Pop())
        SK_DELETE(RequestOf(node), kMemGfxDevice);
    SK_DELETE(m_Ring, kMemGfxDevice);
}

AtomicNode* AsyncUploadManager::TakeNode(AtomicStack& pool)
{
    AtomicNode* node = pool.Pop();
    return node != nullptr ? node : NewAtomicNode();
}

// Hands out a request with every field reset, reused or new. The version is at least 1 and is
// never set back, so a ticket from an earlier use cannot match the new one.
AsyncUploadRequest* AsyncUploadManager::GetFreeRequest()
{
    AtomicNode* node = m_RequestPool.Pop();
    AsyncUploadRequest* request;
    if (node == nullptr)
    {
        request = SK_NEW(AsyncUploadRequest, kMemGfxDevice)();
        request->poolLink.data[0] = request;
    }
    else
        request = RequestOf(node);
    // Clear everything but the version, which keeps counting across uses.
    const int32_t version = std::max(1, request->version.load(std::memory_order_relaxed));
    request->textureID = request->secondTextureID = 0;
    request->imageSize = request->faceSize = 0;
    request->imageCount = 1;
    request->width = request->height = request->dataWidth = request->dataHeight = 0;
    request->uploadFlags = 1;
    request->mipBias = 0.0f;
    request->sourceFormat = 0;
    request->flags = 0;
    request->replacementPixels = nullptr;
    request->sourceFormatImage = AsyncUploadImages();
    request->decodedImage = AsyncUploadImages();
    request->texture = nullptr;
    request->fileOffset = 0;
    request->path.clear();
    request->name.clear();
    request->sourcePixels = nullptr;
    request->ringBytes = 0;
    request->jobFence = JobFence();
    request->jobStarted = false;
    request->version.store(version, std::memory_order_release);
    return request;
}

// May run while another thread steps the manager. The request must be completely filled in before
// this call, as it can be read as soon as it is queued.
AsyncUploadTicket AsyncUploadManager::QueueUploadRequest(AsyncUploadRequest& request)
{
    // The version is taken before the request is queued; afterwards it might already have finished
    // and been raised.
    const AsyncUploadTicket ticket{&request, request.version.load(std::memory_order_acquire)};
    AtomicNode* node = TakeNode(m_PendingNodePool);
    node->data[0] = &request;
    m_Pending.Enqueue(node);
    // Counted after the enqueue. If an idle reset falls between the two, the count goes from 0 to
    // 1 here, so the next step sees pending work and builds a ring for it.
    m_Queued.fetch_add(1, std::memory_order_acq_rel);
    return ticket;
}

// Gives the default ticket for objects that are not a Texture2D and for textures that report no
// upload.
AsyncUploadTicket AsyncUploadManager::GetUploadRequestOf(Object& object)
{
    AsyncUploadTicket ticket;
    if (Texture2D* texture = dynamic_cast<Texture2D*>(&object))
        if (!texture->GetUploadTicket(ticket.request, ticket.version))
            ticket = AsyncUploadTicket();
    return ticket;
}

// Does not return the request to the pool; the caller does that once it has finished with the
// fields.
void AsyncUploadManager::Finish(AsyncUploadRequest& request)
{
    ++m_Completed;
    request.version.fetch_add(1, std::memory_order_acq_rel);
}

// Also ends requests that never got a slot; IssueRead sets their ringBytes to 0 so that no ring
// space is released for them. Waiting tickets end too, as Finish raises the version.
void AsyncUploadManager::FinishFailed(AsyncUploadRequest& request)
{
    if (m_Ring != nullptr && request.ringBytes != 0)
        m_Ring->Release(uint32_t(request.ringBytes));
    SyncFence(request.jobFence);
    SK_FREE(kMemTempJobAlloc, request.replacementPixels);
    request.replacementPixels = nullptr;
    ConsolePrintf(kAsyncTextureLoadFailedFormat, request.name.c_str(), request.path.c_str());
    Finish(request);
    m_RequestPool.Push(&request.poolLink);
}

// Walks the slots from the oldest and stops at the first that is empty or unfinished, even if
// later reads are done. That keeps the ready queue in the order the reads were issued.
void AsyncUploadManager::ProcessCompletedReads()
{
    for (int i = 0; i < kAsyncUploadReadSlots; ++i)
    {
        const int slot = m_OldestSlot;
        AsyncUploadRequest* request = m_SlotRequests[slot];
        if (request == nullptr)
            return;
        const AsyncReadCommand::Status status = m_Slots[slot].GetStatus();
        if (status == AsyncReadCommand::kInProgress || status == AsyncReadCommand::kNotRequested)
            return;
        if (status == AsyncReadCommand::kCompleted)
        {
            if ((request->flags & kAsyncUploadConvert) != 0)
            {
                // The slot stays occupied while the job runs, so later steps come back here; the
                // flag keeps the job from being started twice.
                if (!request->jobStarted)
                {
                    request->jobStarted = true;
                    if (GetJobWorkerCount() > 0)
                        ScheduleJob(request->jobFence, &ConvertAsyncUploadImages, request);
                    else
                        ConvertAsyncUploadImages(request);
                }
                // Later reads wait for this one: uploads stay in read order.
                if (!IsFenceDone(request->jobFence))
                    return;
            }
            AtomicNode* node = TakeNode(m_ReadyNodePool);
            node->data[0] = request;
            m_Ready.Enqueue(node);
        }
        else
            FinishFailed(*request);
        // A null entry is what marks the slot free for ScheduleReads.
        m_SlotRequests[slot] = nullptr;
        m_Slots[slot].buffer = nullptr;
        m_Slots[slot].size = 0;
        m_Slots[slot].kind = AsyncReadCommand::kRead;
        m_OldestSlot = (m_OldestSlot + 1) % kAsyncUploadReadSlots;
    }
}

// Uploads one ready request, frees its ring space and finishes it. The caller then puts the
// request back in the pool, so its fields can still be used after Finish.
void AsyncUploadManager::UploadReady(GfxDevice& device, AsyncUploadRequest& request)
{
    SyncFence(request.jobFence);
    const GLTextureSettings settings = SettingsOf(request);
    const bool hasMips = (request.flags & kAsyncUploadHasMipMaps) != 0;
    const int32_t colorSpace = request.GetColorSpace();
    // Replacement pixels, when present, take the place of the bytes read; the ring block is
    // released either way.
    const uint8_t* pixels =
        request.replacementPixels != nullptr ? request.replacementPixels : request.sourcePixels;
    auto upload2D = [&](int32_t textureID, const uint8_t* data, int32_t size, int32_t width, int32_t height,
                        int32_t format, bool notPowerOfTwo)
    {
        TextureUploadDesc desc;
        desc.device = &device;
        desc.textureID = textureID;
        desc.pixels = data;
        desc.size = uint32_t(size);
        desc.width = width;
        desc.height = height;
        desc.mipCount = std::max(1, request.GetMipCount());
        desc.format = format;
        desc.uploadFlags = request.uploadFlags;
        desc.usageMode = request.GetUsageMode();
        desc.colorSpace = colorSpace;
        desc.skipCount = Texture::GetMasterTextureLimit();
        UploadTexture2DData(desc);
        settings.Apply(device, textureID, 2, hasMips, colorSpace, 2, notPowerOfTwo);
    };
    switch (request.GetDimension())
    {
    case 2:
        if ((request.flags & kAsyncUploadConvert) == 0)
        {
            // Only unconverted uploads report odd sizes to the settings; converted ones pass
            // false.
            const bool npot = !IsPowerOfTwo(request.width) || !IsPowerOfTwo(request.height);
            upload2D(request.textureID, pixels, request.imageSize, request.width, request.height,
                     request.sourceFormat, npot);
            if ((request.flags & kAsyncUploadSecondTexture) != 0)
                upload2D(request.secondTextureID, pixels, request.imageSize, request.width, request.height,
                         request.sourceFormat, npot);
        }
        else
        {
            const AsyncUploadImages& padded = request.sourceFormatImage;
            const AsyncUploadImages& decoded = request.decodedImage;
            // With conversion the main texture gets the decoded set and the second texture the
            // source-format set. An always-padded texture has no decoded data, so its main texture
            // gets the source-format set.
            if (request.GetUsageMode() == kTexUsageAlwaysPadded)
                upload2D(request.textureID, padded.pixels, padded.imageSize, padded.width, padded.height,
                         padded.format, false);
            else
            {
                upload2D(request.textureID, decoded.pixels, decoded.imageSize, decoded.width, decoded.height,
                         decoded.format, false);
                if ((request.flags & kAsyncUploadSecondTexture) != 0)
                    upload2D(request.secondTextureID, padded.pixels, padded.imageSize, padded.width,
                             padded.height, padded.format, false);
            }
        }
        break;
    case 4:
        device.UploadTextureCube(request.textureID, pixels, uint32_t(request.faceSize), request.width,
                                 request.sourceFormat, std::max(1, request.GetMipCount()),
                                 request.uploadFlags, colorSpace);
        settings.Apply(device, request.textureID, 4, hasMips, colorSpace, 2, false);
        break;
    default:
        // An unknown dimension is logged, but the request still finishes below, so nobody waits
        // for it forever.
        SK_LOG_ERROR(kAsyncUploadFailedMessage);
        break;
    }
    SK_FREE(kMemTempJobAlloc, request.replacementPixels);
    request.replacementPixels = nullptr;
    if (!request.name.empty())
        device.SetTextureName(request.textureID, request.name.c_str());
    Finish(request);
    // The pixels live in the ring, so their space may be given back only after the device calls
    // above.
    if (m_Ring != nullptr)
        m_Ring->Release(uint32_t(request.ringBytes));
}

void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB,
                                             int32_t stopTextureID)
{
    const double start = Seconds();
    ProcessCompletedReads();
    const float budget = float(timeSliceMs) / 1000.0f;
    for (;;)
    {
        const float elapsed = float(Seconds() - start);
        // Tested before each upload, so one long upload can overrun the budget. A slice of 0 ms
        // uploads nothing, yet the step still harvests and issues reads.
        if (!(elapsed < budget))
            break;
        AtomicNode* node = m_Ready.Dequeue();
        if (node == nullptr)
            break;
        AsyncUploadRequest& request = *RequestOf(node);
        // Copied first, because the request may be reused by another thread once it is back in the
        // pool.
        const int32_t textureID = request.textureID;
        UploadReady(device, request);
        m_RequestPool.Push(&request.poolLink);
        m_ReadyNodePool.Push(node);
        if (textureID == stopTextureID)
            break;
    }
    // Comes after the uploads, which may have completed the last issued request and so allow a
    // resize, and before the reads, which need the new ring.
    ResizeRingBuffer(bufferSizeMB);
    ScheduleReads();
}

void AsyncUploadManager::ResizeRingBuffer(int32_t bufferSizeMB)
{
    // Issued requests that have not completed still own blocks of the ring, so it can be neither
    // replaced nor deleted now.
    if (m_Issued != m_Completed)
        return;
    if (m_BeforeIdleTest != nullptr)
        m_BeforeIdleTest(m_BeforeIdleTestData);
    int32_t expected = m_Issued;
    // Succeeds only if every queued request has been issued and completed. A deferred request is
    // queued but not issued, so it keeps the ring alive. The exchange is atomic, so a request
    // counted meanwhile makes it fail instead of being lost.
    if (m_Queued.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
    {
        // Idle: nothing queued that has not finished.
        SK_DELETE(m_Ring, kMemGfxDevice);
        m_Ring = nullptr;
        m_RingBufferSize = 0;
        m_RequiredRingBufferSize = 0;
        m_Issued = 0;
        m_Completed = 0;
        return;
    }
    const uint64_t configured = uint64_t(std::max(bufferSizeMB, 0)) * kMegabyte;
    // The required size only rises here, by the setting or by a large request; a setting of 4
    // gives 4194304 bytes. The cap is 2^31, the largest power of two the ring can round up to.
    m_RequiredRingBufferSize = uint32_t(
        std::min<uint64_t>(std::max<uint64_t>(m_RequiredRingBufferSize, configured), UINT32_MAX / 2 + 1));
    if (m_RingBufferSize < m_RequiredRingBufferSize || m_Ring == nullptr)
    {
        SK_DELETE(m_Ring, kMemGfxDevice);
        // A size of 0 becomes 1 so that a ring exists. A 1000-byte request then does not fit,
        // raises the required size and waits for the next resize, which gives a ring of 1024
        // bytes.
        m_RingBufferSize = std::max<uint32_t>(m_RequiredRingBufferSize, 1);
        m_PeakRingBufferSize = std::max(m_PeakRingBufferSize, m_RingBufferSize);
        m_Ring = SK_NEW(AsyncUploadRingBuffer, kMemGfxDevice)(m_RingBufferSize);
    }
}

void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    // The request put aside last time goes first, which keeps reads in queue order.
    AtomicNode* node = m_Deferred != nullptr ? m_Deferred : m_Pending.Dequeue();
    m_Deferred = nullptr;
    while (node != nullptr)
    {
        // Slots are filled and emptied in the same circular order, so an occupied next slot means
        // that all of them are busy.
        const int slot = m_SlotRequests[m_NextSlot] == nullptr ? m_NextSlot : -1;
        if (!IssueRead(node, slot))
            return;
        node = m_Pending.Dequeue();
    }
}

// Returns true when the node has been dealt with, by a started read or by a failure, and false
// when it was put aside in m_Deferred and issuing must stop.
bool AsyncUploadManager::IssueRead(AtomicNode* node, int slot)
{
    if (slot < 0)
    {
        m_Deferred = node;
        return false;
    }
    AsyncUploadRequest& request = *RequestOf(node);
    // The read size comes from a serialized file: bounded by the side file and a fixed maximum
    // before the ring grows for it.
    const int64_t readBytes = int64_t(request.imageSize) * int64_t(request.imageCount);
    const uint64_t fileSize = GetFileLength(request.path);
    // The offset is compared with the file size before it is subtracted; otherwise the unsigned
    // difference could wrap to a huge number and let the read pass. A missing size or a negative
    // one fails here too.
    const bool sane = request.imageSize >= 0 && request.imageCount >= 1 &&
                      readBytes <= kMaxAsyncUploadReadBytes && request.fileOffset <= fileSize &&
                      uint64_t(readBytes) <= fileSize - request.fileOffset;
    int64_t bytes = readBytes + PadBytes(request.sourceFormat);
    const bool convert = (request.flags & kAsyncUploadConvert) != 0;
    auto setBytes = [](const AsyncUploadImages& images)
    { return int64_t(images.imageSize) * int64_t(images.imageCount) + PadBytes(images.format); };
    bool setsSane = true;
    if (convert)
    {
        for (const AsyncUploadImages* images : {&request.decodedImage, &request.sourceFormatImage})
            setsSane = setsSane && images->imageSize >= 0 && images->imageCount >= 0 &&
                       int64_t(images->imageSize) * images->imageCount <= kMaxAsyncUploadReadBytes;
        // One block holds the bytes read, the decoded set and the source-format set, each followed
        // by its padding, so a single Release frees them all.
        bytes += setBytes(request.decodedImage) + setBytes(request.sourceFormatImage);
    }
    const bool described = sane && setsSane && DescribesItsBytes(request);
    if (sane && setsSane && !described)
    {
        SK_LOG_ERROR(FormatBuffer(kAsyncUploadShapeRefusedFormat, request.name.c_str(), request.path.c_str(),
                                  int(request.imageSize), int(request.width), int(request.height),
                                  int(request.sourceFormat), int(request.GetMipCount()))
                         .Text());
        request.ringBytes = 0;
        // Counted as issued because FinishFailed counts it as completed. If the two drifted apart,
        // the ring could never be resized or found idle again.
        ++m_Issued;
        FinishFailed(request);
        m_PendingNodePool.Push(node);
        return true;
    }
    if (!described)
    {
        const FormatBuffer text(kAsyncReadRefusedFormat, request.name.c_str(), request.path.c_str(),
                                static_cast<unsigned long long>(readBytes < 0 ? 0 : readBytes),
                                static_cast<unsigned long long>(request.fileOffset),
                                static_cast<unsigned long long>(fileSize), kMaxAsyncUploadReadBytes);
        SK_LOG_ERROR(text.Text());
        // The request ends as a failed read; it never took a slot.
        request.ringBytes = 0;
        ++m_Issued;
        FinishFailed(request);
        m_PendingNodePool.Push(node);
        return true;
    }
    // For example 1001 becomes 1004. With all sizes multiples of 4, every block starts at one as
    // well.
    bytes = (bytes + 3) & ~int64_t(3);
    // Too big for the current ring size: the larger need is noted here, and the ring grows once
    // all issued requests have completed.
    if (uint64_t(bytes) >= m_RingBufferSize)
        m_RequiredRingBufferSize = uint32_t(bytes);
    uint8_t* block = uint64_t(bytes) <= m_Ring->GetCapacity() ? m_Ring->Allocate(uint32_t(bytes)) : nullptr;
    // No room yet. Uploads in later steps release space, or the ring grows, and this same request
    // is tried again first.
    if (block == nullptr)
    {
        m_Deferred = node;
        return false;
    }
    request.ringBytes = int32_t(bytes);
    request.sourcePixels = block;
    if (convert)
    {
        // Example with 4-byte pixels, 64 bytes read and a decoded set of 256: the decoded set
        // starts at 64+4 = 68 and the source-format set at 68+256+4 = 328.
        uint8_t* next = block + readBytes + PadBytes(request.sourceFormat);
        request.decodedImage.pixels = next;
        next += setBytes(request.decodedImage);
        request.sourceFormatImage.pixels = next;
    }
    AsyncReadCommand& command = m_Slots[slot];
    command.buffer = block;
    // Covers the bytes from the file only, not the padding or the conversion sets behind them.
    command.size = uint32_t(readBytes);
    command.offset = request.fileOffset;
    command.path = request.path;
    command.kind = AsyncReadCommand::kRead;
    m_SlotRequests[slot] = &request;
    AsyncReadRequest(command);
    m_NextSlot = (m_NextSlot + 1) % kAsyncUploadReadSlots;
    ++m_Issued;
    m_PendingNodePool.Push(node);
    return true;
}

// Blocks until the oldest read, and its conversion if one has started, is done. It leaves
// harvesting to the next step and returns at once when nothing is in flight.
void AsyncUploadManager::WaitForOldestRead()
{
    if (m_Queued.load(std::memory_order_acquire) == 0)
        return;
    AsyncUploadRequest* oldest = m_SlotRequests[m_OldestSlot];
    if (oldest == nullptr)
        return;
    AsyncReadWaitForRequest(m_Slots[m_OldestSlot]);
    // Its bytes are of use once converted: wait for (and help with) its job rather than spin.
    if (oldest->jobStarted)
        SyncFenceNoClear(oldest->jobFence);
}

// Steps until the ticket is finished, which a failed read also brings about. Several rounds may be
// needed, since older requests go first; each round uploads for up to 2 ms, stops early at the
// wanted texture and then waits for the next read.
void AsyncUploadManager::SyncAsyncResourceUpload(GfxDevice& device, int32_t textureID,
                                                 const AsyncUploadTicket& ticket, int32_t bufferSizeMB)
{
    while (!IsTicketFinished(ticket))
    {
        AsyncResourceUpload(device, 2, bufferSizeMB, textureID);
        WaitForOldestRead();
    }
}

int AsyncUploadManager::GetSlotsInFlight() const
{
    int count = 0;
    for (const AsyncUploadRequest* request : m_SlotRequests)
        count += request != nullptr ? 1 : 0;
    return count;
}

// Hook and data are two plain variables that conversion jobs read, so change them only while no
// conversion is running.
void AsyncUploadManager::SetConversionTestHook(void (*hook)(const AsyncUploadRequest&, void*), void* userData)
{
    s_ConversionHook = hook;
    s_ConversionHookData = userData;
}

// ---- Process-wide instance

AsyncUploadManager* GetAsyncUploadManager()
{
    return s_Manager;
}

// A second call keeps the existing manager and its queued requests.
void CreateAsyncUploadManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(AsyncUploadManager, kMemDefault)();
}

void DestroyAsyncUploadManager()
{
    SK_DELETE(s_Manager, kMemDefault);
    // Cleared so that the hooks find no manager and do nothing, and so that a new one can be
    // created later.
    s_Manager = nullptr;
}

// Goes through the device instead of calling the manager directly. Without quality settings it
// uses 2 ms per step and a 4 MB ring; without a device it does nothing.
void UpdateAsyncResourceUpload()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t timeSlice = quality != nullptr ? quality->GetCurrent().asyncUploadTimeSlice : 2;
    const int32_t bufferSize = quality != nullptr ? quality->GetCurrent().asyncUploadBufferSize : 4;
    device->AsyncResourceUpload(timeSlice, bufferSize);
}

// ---- Engine hooks

namespace
{
void StepHook(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, int32_t stopTextureID)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        manager->AsyncResourceUpload(device, timeSliceMs, bufferSizeMB, stopTextureID);
}

// The request arrives as an integer and is turned back into a pointer; the version beside it tells
// this use of the request from a later one.
void SyncHook(GfxDevice& device, int32_t textureID, uintptr_t request, int32_t version, int32_t bufferSizeMB)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        manager->SyncAsyncResourceUpload(
            device, textureID, AsyncUploadTicket{reinterpret_cast<AsyncUploadRequest*>(request), version},
            bufferSizeMB);
}

} // namespace

// Filled by position, so the step function must stay first and the sync function second.
const AsyncResourceUploadHooks kAsyncResourceUploadHooks = {&StepHook, &SyncHook};

void AsyncUploadManager::Step()
{
    UpdateAsyncResourceUpload();
}

// Writes both outputs even when there is no upload, giving a request of 0 and the result false. A
// pair obtained here is what IsUploadFinished expects.
bool AsyncUploadManager::FindPendingUpload(Object& object, uintptr_t& request, int32_t& version)
{
    const AsyncUploadTicket ticket = GetUploadRequestOf(object);
    request = reinterpret_cast<uintptr_t>(ticket.request);
    version = ticket.version;
    return ticket.request != nullptr;
}

bool AsyncUploadManager::IsUploadFinished(uintptr_t request, int32_t version)
{
    return IsTicketFinished(AsyncUploadTicket{reinterpret_cast<AsyncUploadRequest*>(request), version});
}
