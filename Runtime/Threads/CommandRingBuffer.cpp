/*
 * Moves a byte stream from a writer to a reader through one buffer: a ring for one or two threads,
 * a growing stream, or a read-only view. Each side keeps a position, a wrapBase and a limit;
 * position plus wrapBase is its running 32-bit total, and storing that total is what lets the
 * other side advance. MakeRoomForWrite and MakeRoomForRead wrap, recompute the limit from the
 * other side's total, and then grant, grow, refuse or wait. Bytes become readable at
 * PublishWrites, and ring space becomes writable again at ReleaseReads. Create or CreateReadOnly
 * must run before either side starts.
 */
#include "Runtime/Threads/CommandRingBuffer.h"
#include <algorithm>
#include <ctime>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/AsymmetricFence.h"
#include "Runtime/Threads/AtomicTaggedCell.h"
#include "Runtime/Threads/Semaphore.h"

// The sides' fields only avoid sharing a line when the object itself starts on one.
static_assert(alignof(CommandRingBuffer) == CommandRingBuffer::kCacheLineSize);

namespace
{
// Every buffer the ring owns is aligned to the largest alignment a reservation may ask for, also
// after growing, so that aligned positions are aligned addresses.
constexpr size_t kBufferAlignment = CommandRingBuffer::kMaxAlignment;

// The monotonic clock does not jump when the wall time is set, so the difference of two readings
// is a usable sleep time.
double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The modular difference a - b of two 32-bit totals.
int64_t TotalDifference(uint32_t a, uint32_t b)
{
    // The subtraction wraps modulo 2^32 and the cast reads the result as signed: a = 5 and b =
    // 0xFFFFFFFB give 10, and swapped they give -10. This holds only while the two totals are less
    // than 2 GiB apart.
    return int64_t(int32_t(a - b));
}

// Turns a signed distance from wrapBase into a buffer offset. With a size of 1024, -24 becomes 0
// (nothing available in this lap yet) and 1324 becomes 1024 (the rest belongs to the next lap).
uint32_t ClampLimit(int64_t limit, uint32_t size)
{
    if (limit < 0)
        return 0;
    return limit > int64_t(size) ? size : uint32_t(limit);
}
} // namespace

// A size of 0 is accepted and allocates nothing; a growable stream then gets its first block in
// GrowForWrite. When this returns false, the previous buffer is already gone and the object is in
// the state Destroy leaves.
bool CommandRingBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    if (size > kMaxBufferSize)
    {
        FormatBuffer text("CommandRingBuffer: a buffer of %u bytes exceeds the limit of %u bytes", size,
                          kMaxBufferSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    if (size != 0)
    {
        m_Buffer = static_cast<uint8_t*>(
            AllocateWithLabel(size, kBufferAlignment, kMemUtility, kAllocateMayFail, __FILE__, __LINE__));
        if (m_Buffer == nullptr)
        {
            FormatBuffer text("CommandRingBuffer: could not allocate a buffer of %u bytes", size);
            SK_LOG_ERROR(text.Text());
            return false;
        }
        m_OwnsBuffer = true;
    }
    m_Mode = mode;
    m_BufferSize = size;
    if (mode == kModeTwoThreads)
    {
        // Before either side runs (see the thread rules), so both see the same kind of fence.
        InitAsymmetricFence();
        m_WriterSemaphore = SK_NEW(Semaphore, kMemUtility)();
        m_ReaderSemaphore = SK_NEW(Semaphore, kMemUtility)();
    }
    ResetPositions();
    return true;
}

// The bytes stay the caller's and must outlive the view: m_OwnsBuffer remains false after Destroy,
// so they are not freed here. Null is accepted only together with a size of 0.
bool CommandRingBuffer::CreateReadOnly(const void* bytes, uint32_t size)
{
    Destroy();
    if (size > kMaxBufferSize || (bytes == nullptr && size != 0))
    {
        FormatBuffer text("CommandRingBuffer: cannot view %u bytes at %p", size, bytes);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    // With one thread there is nobody to wait for, so a read past the end of the view fails
    // instead of sleeping.
    m_Mode = kModeOneThread;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(bytes));
    m_BufferSize = size;
    m_IsView = true;
    ResetPositions();
    return true;
}

// Both sides start at offset 0 with wrapBase equal to startTotal, so their totals agree whatever
// number the count starts from. The stores are relaxed: neither side may be running during this
// call.
void CommandRingBuffer::ResetPositions(uint32_t startTotal)
{
    m_Reader.position = 0;
    m_Reader.wrapBase = startTotal;
    m_Writer.position = 0;
    m_Writer.wrapBase = startTotal;
    // A view holds size readable bytes and is never written (a limit of 0 sends every write to
    // MakeRoomForWrite, which refuses it); a ring or stream starts empty.
    m_Writer.limit = m_IsView ? 0 : m_BufferSize;
    const uint32_t readable = m_IsView ? m_BufferSize : 0;
    m_Reader.limit = readable;
    m_ReadTotalReleased.value.store(startTotal, std::memory_order_relaxed);
    m_ReadTotalReleased.otherSideSleeping.store(0, std::memory_order_relaxed);
    // For a view, the whole content counts as already published, so ComputeReadLimit arrives at
    // the same limit as the one set above.
    m_WriteTotalPublished.value.store(startTotal + readable, std::memory_order_relaxed);
    m_WriteTotalPublished.otherSideSleeping.store(0, std::memory_order_relaxed);
}

// No thread may still use the ring or sleep on its semaphores. The spin count, growth step, reader
// poll and wait notifications are not reset here, so they carry over to the next Create.
void CommandRingBuffer::Destroy()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemUtility);
    SK_DELETE(m_WriterSemaphore, kMemUtility);
    SK_DELETE(m_ReaderSemaphore, kMemUtility);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_OwnsBuffer = false;
    m_IsView = false;
    m_Mode = kModeTwoThreads;
    m_Reader.waitingTime.store(0.0, std::memory_order_relaxed);
    m_Writer.waitingTime.store(0.0, std::memory_order_relaxed);
    ResetPositions();
}

// Refuses requests that no amount of waiting could satisfy; in kModeTwoThreads such a request
// would otherwise wait forever. The side argument is only the word used in the message.
bool CommandRingBuffer::CheckReservation(const char* side, uint32_t size, uint32_t alignment) const
{
    if (!IsValidAlignment(alignment))
    {
        FormatBuffer text("CommandRingBuffer: %s alignment %u is not a power of two up to %u", side,
                          alignment, kMaxAlignment);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    // A growable stream's size is checked when it grows.
    if (m_Mode != kModeGrowable && size > m_BufferSize)
    {
        FormatBuffer text("CommandRingBuffer: a %s of %u bytes can never fit a buffer of %u bytes", side,
                          size, m_BufferSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    return true;
}

uint32_t CommandRingBuffer::ComputeWriteLimit(uint32_t wrapBase) const
{
    // The writer may go up to one buffer ahead of what the reader released. Between the two
    // totals lies at most one buffer, so the modular difference is exact across the 4 GiB wrap.
    const uint32_t released = m_ReadTotalReleased.value.load(std::memory_order_acquire);
    // With a size of 1024, a writer in its second lap (wrapBase 1024) and 300 bytes released, this
    // gives 1024 + (300 - 1024) = 300: offsets 0 to 299 may be overwritten.
    return ClampLimit(int64_t(m_BufferSize) + TotalDifference(released, wrapBase), m_BufferSize);
}

uint32_t CommandRingBuffer::ComputeReadLimit(uint32_t wrapBase) const
{
    // The acquiring load pairs with the releasing store in StoreTotal, so the bytes below the
    // limit are visible before the reader touches them.
    const uint32_t published = m_WriteTotalPublished.value.load(std::memory_order_acquire);
    return ClampLimit(TotalDifference(published, wrapBase), m_BufferSize);
}

void CommandRingBuffer::StoreTotal(PublishedTotal& total, uint32_t value, Semaphore* otherSemaphore)
{
    total.value.store(value, std::memory_order_release);
    // Pairs with the heavy fence of a side on its way to sleep (see the top of the header).
    AsymmetricFenceLight();
    // The plain load spares the usual case, with nobody asleep, an atomic exchange. The exchange
    // decides between this side and a sleeper that withdraws its flag, so one raised flag leads to
    // at most one signal. Outside kModeTwoThreads there is no semaphore and nothing is signalled.
    if (total.otherSideSleeping.load(std::memory_order_relaxed) != 0 && otherSemaphore != nullptr &&
        total.otherSideSleeping.exchange(0, std::memory_order_relaxed) != 0)
        otherSemaphore->Signal();
}

// Runs on the waiting thread, which calls the notification with 1 before the sleep and with 0
// after it. A return means only that a signal came; the caller must recompute its limit.
void CommandRingBuffer::SleepUntilSignalled(Semaphore& semaphore, Side& side, WaitNotification notification,
                                            void* userData)
{
    if (notification != nullptr)
        notification(userData, 1);
    const double start = MonotonicSeconds();
    semaphore.WaitForSignal();
    const double slept = double(float(MonotonicSeconds() - start));
    // A separate load and store are enough because only the side that slept adds to its own time;
    // other threads may read it meanwhile.
    side.waitingTime.store(side.waitingTime.load(std::memory_order_relaxed) + slept,
                           std::memory_order_relaxed);
    if (notification != nullptr)
        notification(userData, 0);
}

// Grows by the larger of the request and m_GrowthStep, or further when alignment moved start. From
// 10 bytes, a write of 4 at start 16 with a step of 0 gives 14, raised to the end at 20. The block
// may move, so pointers into the old one must not be used afterwards.
bool CommandRingBuffer::GrowForWrite(uint32_t start, uint32_t size)
{
    // start may lie a little past the old size after alignment.
    const uint64_t end = uint64_t(start) + size;
    uint64_t newSize = uint64_t(m_BufferSize) + std::max<uint64_t>(size, m_GrowthStep);
    newSize = std::max(newSize, end);
    if (newSize > kMaxBufferSize)
    {
        FormatBuffer text("CommandRingBuffer: growing to %llu bytes exceeds the limit of %u bytes",
                          static_cast<unsigned long long>(newSize), kMaxBufferSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    void* grown = m_Buffer == nullptr
                      ? AllocateWithLabel(size_t(newSize), kBufferAlignment, kMemUtility, kAllocateMayFail,
                                          __FILE__, __LINE__)
                      : ReallocateWithLabel(m_Buffer, size_t(newSize), kBufferAlignment, kMemUtility,
                                            kAllocateMayFail, __FILE__, __LINE__);
    if (grown == nullptr)
    {
        FormatBuffer text("CommandRingBuffer: could not grow the buffer to %llu bytes",
                          static_cast<unsigned long long>(newSize));
        SK_LOG_ERROR(text.Text());
        return false;
    }
    // The members change only after the allocation succeeded, so a refused growth leaves size and
    // limit as they were.
    m_Buffer = static_cast<uint8_t*>(grown);
    m_OwnsBuffer = true;
    m_BufferSize = uint32_t(newSize);
    m_Writer.limit = m_BufferSize;
    return true;
}

// Takes the aligned offset in start and replaces it with the granted one, which is 0 after a wrap.
// It does not move m_Writer.position and publishes nothing.
bool CommandRingBuffer::MakeRoomForWrite(uint32_t& start, uint32_t size, uint32_t alignment)
{
    if (!CheckReservation("write", size, alignment))
        return false;
    if (m_IsView)
    {
        SK_LOG_ERROR("CommandRingBuffer: a read-only view cannot be written");
        return false;
    }
    if (m_Mode == kModeGrowable)
        return GrowForWrite(start, size);

    // Nothing changes until the reservation is granted, so a refused one leaves the writer as it was.
    uint32_t wrapBase = m_Writer.wrapBase;
    uint32_t reservationStart = start;
    // A reservation is never split across the end. With a size of 1024, 100 bytes at 1000 move to
    // offset 0 and wrapBase rises by 1024; the 24 skipped bytes count in the total. The reader
    // applies the same test, so it must ask for the same sizes and alignments to skip the same
    // bytes.
    if (uint64_t(reservationStart) + size > m_BufferSize)
    {
        reservationStart = 0;
        wrapBase += m_BufferSize;
    }
    const uint32_t end = reservationStart + size;
    uint32_t limit = ComputeWriteLimit(wrapBase);

    if (end > limit && m_Mode != kModeTwoThreads)
    {
        FormatBuffer text("CommandRingBuffer: no room to write %u bytes: the reader has not released them",
                          size);
        SK_LOG_ERROR(text.Text());
        return false;
    }

    // The count is not reset after a sleep: if the first wake-up did not free enough, the writer
    // goes straight back to sleep.
    uint32_t spins = 0;
    while (end > limit)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            AtomicSpinPause();
            limit = ComputeWriteLimit(wrapBase);
            continue;
        }
        CallWaitStepHook(true, kWaitStepBeforeFlag);
        // The flag sits beside the total this side waits for, because the reader checks it right
        // after storing that total.
        std::atomic<uint32_t>& sleeping = m_ReadTotalReleased.otherSideSleeping;
        sleeping.store(1, std::memory_order_relaxed);
        AsymmetricFenceHeavy();
        // The total must be read again after the flag and the fence. A release that came before
        // the flag was visible sends no signal, and without this second look the writer could
        // sleep through it.
        limit = ComputeWriteLimit(wrapBase);
        if (end <= limit)
        {
            // The reader released in between. When it also took the flag, its signal is on the
            // way: take it, so that the semaphore holds no count for a later sleep.
            if (sleeping.exchange(0, std::memory_order_relaxed) == 0)
                m_WriterSemaphore->WaitForSignal();
            break;
        }
        CallWaitStepHook(true, kWaitStepBeforeSleep);
        // The reader clears the flag when it signals.
        SleepUntilSignalled(*m_WriterSemaphore, m_Writer, m_WriterWaitNotification, m_WriterWaitUserData);
        limit = ComputeWriteLimit(wrapBase);
    }

    // Only now does the writer enter the new lap. The limit may lie well beyond end, which leaves
    // room for later writes without another look at the reader's total.
    m_Writer.wrapBase = wrapBase;
    m_Writer.limit = limit;
    start = reservationStart;
    return true;
}

// The limit comes from the published total in every mode, so even a single thread must call
// PublishWrites before it can read back what it wrote.
bool CommandRingBuffer::MakeRoomForRead(uint32_t& start, uint32_t size, uint32_t alignment)
{
    if (!CheckReservation("read", size, alignment))
        return false;

    uint32_t wrapBase = m_Reader.wrapBase;
    uint32_t reservationStart = start;
    // A growable stream never wraps: reading past its end is refused below.
    if (m_Mode != kModeGrowable && uint64_t(reservationStart) + size > m_BufferSize)
    {
        reservationStart = 0;
        wrapBase += m_BufferSize;
    }
    // Kept in 64 bits because CheckReservation does not bound the size for a growable stream,
    // where start plus size could pass 32 bits.
    const uint64_t end = uint64_t(reservationStart) + size;
    uint32_t limit = ComputeReadLimit(wrapBase);

    // This also stops reads past a view. For 100 bytes counted from 0, reading 20 at offset 90
    // wraps to base 100, where the limit is 100 - 100 = 0, so the read is refused rather than
    // served from the start.
    if (end > limit && m_Mode != kModeTwoThreads)
    {
        FormatBuffer text(
            "CommandRingBuffer: reading %u bytes at position %u passes the end of the data written", size,
            start);
        SK_LOG_ERROR(text.Text());
        return false;
    }

    uint32_t spins = 0;
    while (end > limit)
    {
        if (spins < m_SpinCount)
        {
            // The poll lets the reader do other work while it waits. A true answer restarts the
            // spin count, so sleep is put off while work keeps coming. With a spin count of 0 the
            // poll is not called, nor is it called once the spins are used up.
            if (m_ReaderPoll != nullptr && m_ReaderPoll(m_ReaderPollUserData))
                spins = 0;
            else
                AtomicSpinPause();
            ++spins;
            limit = ComputeReadLimit(wrapBase);
            continue;
        }
        CallWaitStepHook(false, kWaitStepBeforeFlag);
        std::atomic<uint32_t>& sleeping = m_WriteTotalPublished.otherSideSleeping;
        // Same order as on the writer's side: flag, heavy fence, then a fresh look at the total,
        // so a publish in between is either seen here or answered with a signal.
        sleeping.store(1, std::memory_order_relaxed);
        AsymmetricFenceHeavy();
        limit = ComputeReadLimit(wrapBase);
        if (end <= limit)
        {
            // The mirror of the writer's case.
            if (sleeping.exchange(0, std::memory_order_relaxed) == 0)
                m_ReaderSemaphore->WaitForSignal();
            break;
        }
        CallWaitStepHook(false, kWaitStepBeforeSleep);
        SleepUntilSignalled(*m_ReaderSemaphore, m_Reader, m_ReaderWaitNotification, m_ReaderWaitUserData);
        limit = ComputeReadLimit(wrapBase);
    }

    m_Reader.wrapBase = wrapBase;
    m_Reader.limit = limit;
    start = reservationStart;
    return true;
}

// For the writer's side only. At position 100 in the lap that starts at 1024, the stored total is
// 1124, which also covers any bytes skipped at the wrap.
void CommandRingBuffer::PublishWrites()
{
    StoreTotal(m_WriteTotalPublished, m_Writer.position + m_Writer.wrapBase, m_ReaderSemaphore);
}

// For the reader's side only. Afterwards the writer may overwrite the bytes, so finish with
// pointers into them first.
void CommandRingBuffer::ReleaseReads()
{
    StoreTotal(m_ReadTotalReleased, m_Reader.position + m_Reader.wrapBase, m_WriterSemaphore);
}

namespace
{
// At least 4, so that padded data ends on a multiple of 4 and the marker follows without a gap. An
// alignment of 0 also becomes 4.
uint32_t ChunkAlignment(uint32_t alignment)
{
    return alignment < 4 ? 4 : alignment;
}
} // namespace

// Writes the size, then for each chunk its padded data and a marker. Ten bytes in chunks of 4 at
// alignment 4 take 4 + (4 + 4) + (4 + 4) + (4 + 4) = 28 bytes when nothing wraps. A false result
// can come after earlier parts were already published.
bool CommandRingBuffer::WriteChunked(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    const uint32_t chunkAlignment = ChunkAlignment(alignment);
    // A chunk size of 0 must be refused, since the loop below would never advance.
    if (!IsValidAlignment(chunkAlignment) || chunkSize == 0 || chunkSize > kMaxBufferSize ||
        (data == nullptr && size != 0))
    {
        FormatBuffer text("CommandRingBuffer: invalid chunked write (size %u, alignment %u, chunk size %u)",
                          size, alignment, chunkSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    const uint32_t paddedChunk = AlignUp(chunkSize, chunkAlignment);
    // Data and marker are published together, so the ring must hold both at once: chunks of 5
    // bytes at alignment 4 need 8 + 4 = 12. The total size is not limited by the ring when a
    // second thread reads along.
    if (m_Mode != kModeGrowable && uint64_t(paddedChunk) + sizeof(uint32_t) > m_BufferSize)
    {
        FormatBuffer text("CommandRingBuffer: chunks of %u bytes do not fit a buffer of %u bytes", chunkSize,
                          m_BufferSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }

    // The size goes out at once, so that the reader can take and release it: a first chunk that
    // wraps to the start of the ring may need the bytes the size occupies.
    if (!WriteValueType<uint32_t>(size, 4))
        return false;
    PublishWrites();
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t count = std::min(chunkSize, size - offset);
        const uint32_t padded = AlignUp(count, chunkAlignment);
        uint8_t* target = static_cast<uint8_t*>(GetWriteDataPointer(padded, chunkAlignment));
        if (target == nullptr)
            return false;
        std::memcpy(target, source + offset, count);
        // The padding is cleared so that the reader does not receive leftovers from an earlier
        // lap.
        std::memset(target + count, 0, padded - count);
        if (!WriteValueType<uint32_t>(kChunkMarker, 4))
            return false;
        PublishWrites();
        offset += count;
    }
    PublishWrites();
    return true;
}

// Size, alignment and chunk size must match those of WriteChunked, since only the size is stored
// in the stream. A null destination consumes the stream without copying it.
bool CommandRingBuffer::ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    const uint32_t chunkAlignment = ChunkAlignment(alignment);
    if (!IsValidAlignment(chunkAlignment) || chunkSize == 0 || chunkSize > kMaxBufferSize)
    {
        FormatBuffer text("CommandRingBuffer: invalid chunked read (size %u, alignment %u, chunk size %u)",
                          size, alignment, chunkSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    uint32_t storedSize = 0;
    if (!ReadValueType<uint32_t>(storedSize, 4))
        return false;
    if (storedSize != size)
    {
        FormatBuffer text("CommandRingBuffer: expected a chunked stream of %u bytes, found %u", size,
                          storedSize);
        SK_LOG_ERROR(text.Text());
        return false;
    }
    ReleaseReads();
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t count = std::min(chunkSize, size - offset);
        // Reserves the padded length but copies only count bytes: a last chunk of 2 bytes takes 4,
        // which puts the reader exactly on the marker.
        const void* source = GetReadDataPointer(AlignUp(count, chunkAlignment), chunkAlignment);
        if (source == nullptr)
            return false;
        if (target != nullptr)
            std::memcpy(target + offset, source, count);
        uint32_t marker = 0;
        if (!ReadValueType<uint32_t>(marker, 4))
            return false;
        // A wrong marker means the two sides no longer agree on the layout. The chunk is already
        // copied by then, so after a false result the destination may be partly filled.
        if (marker != kChunkMarker)
        {
            FormatBuffer text("CommandRingBuffer: chunk marker missing after byte %u of a chunked stream",
                              offset);
            SK_LOG_ERROR(text.Text());
            return false;
        }
        // Comes after the copy, because it gives the chunk's space back to a writer that may be
        // waiting for it.
        ReleaseReads();
        offset += count;
    }
    ReleaseReads();
    return true;
}
