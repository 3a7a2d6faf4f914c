#pragma once
// CommandRingBuffer: a byte ring between exactly one writer thread and one reader thread that
// never lock. A side that finds the other behind re-checks up to the spin count, then sleeps on
// its semaphore until the other side publishes or releases. The same type serves as a growable
// one-thread byte stream and as a read-only view of existing bytes.
//
//   ring.Create(CommandRingBuffer::kModeTwoThreads, 8 * 1024 * 1024);
//   writer thread:  ring.WriteValueType(command); ring.PublishWrites();
//   reader thread:  ring.ReadValueType(command);  ... use it ...  ring.ReleaseReads();
//
// Both sides must reserve the same sequence of sizes and alignments: a reservation that does
// not fit before the end of the buffer wraps to position 0 on both sides alike. A reader must
// not keep a pointer into bytes it has released; a writer publishes only bytes it has filled.
// A side that waits does not publish or release on its caller's behalf: the writer publishes
// and the reader releases at least once per command, or each may wait for the other forever.
//
// Positions inside the ring are 32-bit; each side's total (its position plus the bytes of
// earlier rounds) is a 32-bit count that wraps after 4 GiB of traffic. The sides compare totals
// by their modular difference, which is exact while they are never more than 2^31 bytes apart:
// hence the buffer size limit kMaxBufferSize.
//
// Sharing between the threads: each side keeps its position and the limit it may reach on a
// cache line of its own, and reads the other side's published total only when a reservation
// passes that limit. The writer's published total and the reader's released total sit on two
// more lines, each next to the flag the other side raises before it sleeps, so a publication
// is a release store, a compiler-only fence (AsymmetricFenceLight) and a load of a flag on the
// line just written; nothing is read-modify-written unless a side sleeps. A side about to sleep
// raises its flag, passes AsymmetricFenceHeavy and checks the other total once more; the
// other side stores its total, passes the light fence and reads the flag. Of the two loads at
// least one sees the other side's store, so either the sleeper finds the progress or the other
// side finds the flag, takes it (exchange to 0) and signals the sleeper's semaphore.
//
// Invariant: the writer alone stores the published total and the reader alone the released
// total, each with release order after the bytes it hands over, and a side sleeps only after
// raising its flag, passing the heavy fence and finding no progress, while the other side reads
// that flag after every store of its total, so a wake-up is never lost.
//
// Thread rules: Create, CreateReadOnly, ResetPositions, Destroy and the Set* calls run while
// neither side is active. The writer calls only the writer operations, the reader only the
// reader operations. In the one-thread and growable modes a reservation that cannot be served
// at once is refused (logged, null or false) instead of waiting for a second thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Semaphore;

class CommandRingBuffer
{
public:
    enum Mode : int32_t
    {
        kModeTwoThreads = 0, // a writer thread and a reader thread; semaphores are created
        kModeOneThread = 1,  // both sides on one thread; also a read-only view of existing bytes
        kModeGrowable = 2,   // the buffer grows instead of wrapping
    };

    static constexpr uint32_t kDefaultGrowthStep = 8192;
    static constexpr uint32_t kDefaultSpinCount = 10000;
    static constexpr uint32_t kChunkMarker = 1234;
    static constexpr uint32_t kMaxBufferSize = 1u << 30;
    static constexpr uint32_t kMaxAlignment = 64;
    static constexpr size_t kCacheLineSize = 64;

    // Called with 1 before a side sleeps and 0 after it woke.
    using WaitNotification = void (*)(void* userData, int waiting);
    // Called by the reader while it spins; true restarts its spin count.
    using PollFunction = bool (*)(void* userData);
    // The points of a side's way to sleep, for tests that run the other side in between.
    enum WaitStep : int32_t
    {
        kWaitStepBeforeFlag = 0,  // after the last spin found no progress, before the flag is raised
        kWaitStepBeforeSleep = 1, // after the flag and the last check, before the semaphore wait
    };
    // Called by a side (isWriter tells which) at each WaitStep; tests only.
    using WaitStepHook = void (*)(void* userData, bool isWriter, WaitStep step);

    CommandRingBuffer() = default;
    ~CommandRingBuffer() { Destroy(); }
    CommandRingBuffer(const CommandRingBuffer&) = delete;
    CommandRingBuffer& operator=(const CommandRingBuffer&) = delete;

    // Allocates size bytes (label "Utility", alignment 64) unless size is 0; mode 0 creates both
    // semaphores. A buffer already created is destroyed first. False (logged) for a size above
    // kMaxBufferSize or memory that cannot be had.
    bool Create(Mode mode, uint32_t size);
    // A one-thread view of size existing bytes, all readable; the bytes are not owned.
    bool CreateReadOnly(const void* bytes, uint32_t size);
    // Both sides back to the start for reuse; both totals start at startTotal (a test starts them
    // near the 32-bit wrap point).
    void ResetPositions(uint32_t startTotal = 0);
    // Frees an owned buffer, releases the semaphores and returns to the constructed state.
    void Destroy();

    Mode GetMode() const { return m_Mode; }
    uint8_t* GetBuffer() const { return m_Buffer; }
    // Growable mode: the bytes written so far; otherwise the buffer size.
    uint32_t GetDataSize() const { return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    // A writer sends any block larger than this through WriteChunked.
    uint32_t GetHalfSize() const { return m_BufferSize / 2; }

    void SetSpinCount(uint32_t spins) { m_SpinCount = spins; }
    void SetGrowthStep(uint32_t bytes) { m_GrowthStep = bytes; }
    void SetReaderWaitNotification(WaitNotification notification, void* userData)
    {
        m_ReaderWaitNotification = notification;
        m_ReaderWaitUserData = userData;
    }
    void SetWriterWaitNotification(WaitNotification notification, void* userData)
    {
        m_WriterWaitNotification = notification;
        m_WriterWaitUserData = userData;
    }
    void SetReaderPollFunction(PollFunction poll, void* userData)
    {
        m_ReaderPoll = poll;
        m_ReaderPollUserData = userData;
    }
    void SetWaitStepHook(WaitStepHook hook, void* userData)
    {
        m_WaitStepHook = hook;
        m_WaitStepUserData = userData;
    }

    // Seconds each side has slept so far (rounded to single precision per sleep). Any thread.
    double GetReaderWaitingTime() const { return m_Reader.waitingTime.load(std::memory_order_relaxed); }
    double GetWriterWaitingTime() const { return m_Writer.waitingTime.load(std::memory_order_relaxed); }

    // --- Writer ---

    // size bytes at the writer position, the start aligned to alignment (a power of two, at most
    // kMaxAlignment). Null (logged) when the reservation can never be served.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = AlignUp(m_Writer.position, alignment);
        if (size > kMaxBufferSize || !IsValidAlignment(alignment) || start + size > m_Writer.limit)
        {
            if (!MakeRoomForWrite(start, size, alignment))
                return nullptr;
        }
        m_Writer.position = start + size;
        return m_Buffer + start;
    }
    // The same reservation when it needs neither a wrap nor a look at the reader's progress: null
    // (nothing reserved) where GetWriteDataPointer would take its slow path. A caller that writes
    // a run of pieces takes them as one reservation this way, at the positions the pieces would
    // get one by one. size at most kMaxBufferSize, alignment valid.
    void* TryGetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        const uint32_t start = AlignUp(m_Writer.position, alignment);
        if (start + size > m_Writer.limit)
            return nullptr;
        m_Writer.position = start + size;
        return m_Buffer + start;
    }
    template <class T> bool WriteValueType(const T& value, uint32_t alignment = alignof(T))
    {
        void* target = GetWriteDataPointer(sizeof(T), alignment);
        if (target == nullptr)
            return false;
        std::memcpy(target, &value, sizeof(T));
        return true;
    }
    // Makes everything written so far visible to the reader and wakes it when it sleeps.
    void PublishWrites();
    // Writes size bytes as a stream of chunks the reader can start on before the last one is
    // written: a 32-bit total size, then per chunk its bytes at a position aligned to
    // max(4, alignment), padded to that alignment, and the 32-bit marker kChunkMarker.
    bool WriteChunked(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // --- Reader ---

    // The reader's mirror of GetWriteDataPointer.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        uint32_t start = AlignUp(m_Reader.position, alignment);
        if (size > kMaxBufferSize || !IsValidAlignment(alignment) || start + size > m_Reader.limit)
        {
            if (!MakeRoomForRead(start, size, alignment))
                return nullptr;
        }
        m_Reader.position = start + size;
        return m_Buffer + start;
    }
    // The next size bytes from the aligned reader position when they are readable without a wrap
    // or a look at the writer's progress, without taking them; null otherwise. TakeReadData then
    // takes a prefix of them, so that a reader who learns a piece's size from the bytes before it
    // takes the run as one reservation, at the positions the pieces would get one by one.
    const uint8_t* PeekReadData(uint32_t size, uint32_t alignment) const
    {
        const uint32_t start = AlignUp(m_Reader.position, alignment);
        return start + size <= m_Reader.limit ? m_Buffer + start : nullptr;
    }
    // Takes count bytes from peeked (the answer of the last PeekReadData) on.
    void TakeReadData(const uint8_t* peeked, uint32_t count)
    {
        m_Reader.position = uint32_t(peeked - m_Buffer) + count;
    }
    template <class T> bool ReadValueType(T& value, uint32_t alignment = alignof(T))
    {
        const void* source = GetReadDataPointer(sizeof(T), alignment);
        if (source == nullptr)
            return false;
        std::memcpy(&value, source, sizeof(T));
        return true;
    }
    // Hands the bytes read so far back to the writer and wakes it when it sleeps.
    void ReleaseReads();
    // Reads a stream written by WriteChunked with the same size, alignment and chunk size into
    // destination (skipped when null), releasing each chunk. False (logged) when the stream does
    // not match: another total size or a missing marker.
    bool ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

private:
    // A total one side stores and the flag the other side raises before it sleeps: the storing
    // side reads the flag after every store, from the line it has just written.
    struct alignas(kCacheLineSize) PublishedTotal
    {
        std::atomic<uint32_t> value{0};
        std::atomic<uint32_t> otherSideSleeping{0};
    };
    struct alignas(kCacheLineSize) Side
    {
        uint32_t position = 0;
        uint32_t limit = 0;    // position up to which it may go before it reads the other's total
        uint32_t wrapBase = 0; // bytes of earlier rounds, modulo 2^32
        std::atomic<double> waitingTime{0.0};
    };

    // 0 counts as 1.
    static bool IsValidAlignment(uint32_t alignment)
    {
        return alignment <= kMaxAlignment && (alignment & (alignment - 1)) == 0;
    }
    // Only for valid alignments; value is at most kMaxBufferSize.
    static uint32_t AlignUp(uint32_t value, uint32_t alignment)
    {
        const uint32_t mask = alignment > 0 ? alignment - 1 : 0;
        return (value + mask) & ~mask;
    }

    bool MakeRoomForWrite(uint32_t& start, uint32_t size, uint32_t alignment);
    bool MakeRoomForRead(uint32_t& start, uint32_t size, uint32_t alignment);
    bool GrowForWrite(uint32_t start, uint32_t size);
    bool CheckReservation(const char* side, uint32_t size, uint32_t alignment) const;
    uint32_t ComputeWriteLimit(uint32_t wrapBase) const;
    uint32_t ComputeReadLimit(uint32_t wrapBase) const;
    // Stores a side's new total and wakes the other side when it raised its flag.
    void StoreTotal(PublishedTotal& total, uint32_t value, Semaphore* otherSemaphore);
    void CallWaitStepHook(bool isWriter, WaitStep step)
    {
        if (m_WaitStepHook != nullptr)
            m_WaitStepHook(m_WaitStepUserData, isWriter, step);
    }
    void SleepUntilSignalled(Semaphore& semaphore, Side& side, WaitNotification notification, void* userData);

    // Set up before the sides start and only read by them.
    Mode m_Mode = kModeTwoThreads;
    uint8_t* m_Buffer = nullptr;
    uint32_t m_BufferSize = 0;
    bool m_OwnsBuffer = false;
    bool m_IsView = false;
    uint32_t m_GrowthStep = kDefaultGrowthStep;
    uint32_t m_SpinCount = kDefaultSpinCount;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;

    WaitNotification m_ReaderWaitNotification = nullptr;
    void* m_ReaderWaitUserData = nullptr;
    WaitNotification m_WriterWaitNotification = nullptr;
    void* m_WriterWaitUserData = nullptr;
    PollFunction m_ReaderPoll = nullptr;
    void* m_ReaderPollUserData = nullptr;
    WaitStepHook m_WaitStepHook = nullptr;
    void* m_WaitStepUserData = nullptr;

    // Written by one side each (the flags by the other side, only on its way to sleep), on lines
    // of their own so that the sides' frequent stores never touch a line the other reads often.
    PublishedTotal m_ReadTotalReleased;   // its flag: the writer sleeps
    PublishedTotal m_WriteTotalPublished; // its flag: the reader sleeps
    Side m_Reader;
    Side m_Writer;
};
