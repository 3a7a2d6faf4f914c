/*
 * Tests a command buffer in its growable, one-thread, two-thread and read-only forms. A writer
 * reserves space, fills it and publishes it; a reader asks for the same sizes and alignments in
 * the same order, then releases what it has used so that a ring can reuse the space. The first
 * tests check byte layouts and refusals on one thread. The later ones run a producer against a
 * consumer, and the last holds one side at chosen points on its way to sleep to show that the
 * wake-up still arrives.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <vector>
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Threads/Thread.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Gives the same bytes for the same size and seed, so a failure repeats exactly. Each byte is the
// top one of the 32-bit state, because the low bits of such a generator repeat after short
// periods.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& b : bytes)
    {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return bytes;
}

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment.
uint32_t ReadU32(const uint8_t* bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

TEST(CommandRingBuffer, GrowableStreamGrowsInsteadOfWaiting)
{
    CommandRingBuffer stream;
    ASSERT_TRUE(stream.Create(CommandRingBuffer::kModeGrowable, 8192));
    const std::vector<uint8_t> data = Pattern(20000, 1);
    void* target = stream.GetWriteDataPointer(uint32_t(data.size()), 16);
    ASSERT_NE(target, nullptr);
    std::memcpy(target, data.data(), data.size());
    EXPECT_EQ(stream.GetDataSize(), 20000u);
    EXPECT_GE(stream.GetBufferSize(), 20000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stream.GetBuffer()) % CommandRingBuffer::kMaxAlignment, 0u);
    EXPECT_EQ(std::memcmp(stream.GetBuffer(), data.data(), data.size()), 0);

    // Small writes grow by at least the growth step.
    const uint32_t before = stream.GetBufferSize();
    // Fills the buffer until fewer than 4 bytes are left. These writes fit without growing, so the
    // single write after the loop is the one that has to enlarge the buffer.
    while (stream.GetDataSize() + 4 <= stream.GetBufferSize())
        ASSERT_TRUE(stream.WriteValueType<uint32_t>(7));
    ASSERT_TRUE(stream.WriteValueType<uint32_t>(7));
    EXPECT_GE(stream.GetBufferSize(), before + CommandRingBuffer::kDefaultGrowthStep);

    // Its own reader sees what was published and refuses to read past it.
    stream.PublishWrites();
    const void* read = stream.GetReadDataPointer(20000, 16);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read, data.data(), data.size()), 0);
    LogCapture log;
    // The first 20,000 bytes are already read, so asking for the whole data size again reaches
    // 20,000 bytes past the end. The stream returns null and logs instead of waiting for more
    // data.
    EXPECT_EQ(stream.GetReadDataPointer(stream.GetDataSize(), 4), nullptr);
    EXPECT_TRUE(log.Contains("passes the end of the data written"));
}

TEST(CommandRingBuffer, ChunkedWriteLayout)
{
    CommandRingBuffer stream;
    ASSERT_TRUE(stream.Create(CommandRingBuffer::kModeGrowable, 0));
    const std::vector<uint8_t> data = Pattern(10000, 2);
    ASSERT_TRUE(stream.WriteChunked(data.data(), 10000, 4, 4096));

    // Size, then three chunks of 4,096, 4,096 and 1,808 bytes, each followed by the marker.
    const uint8_t* bytes = stream.GetBuffer();
    ASSERT_EQ(stream.GetDataSize(), 4u + 4096 + 4 + 4096 + 4 + 1808 + 4);
    EXPECT_EQ(ReadU32(bytes, 0), 10000u);
    // Each full chunk and its marker take 4,100 bytes, so the chunks start at 4, 4,104 and 8,204.
    const size_t chunkStarts[] = {4, 4 + 4096 + 4, 4 + 2 * (4096 + 4)};
    const size_t chunkSizes[] = {4096, 4096, 1808};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(std::memcmp(bytes + chunkStarts[i], data.data() + i * 4096, chunkSizes[i]), 0) << i;
        EXPECT_EQ(ReadU32(bytes, chunkStarts[i] + chunkSizes[i]), CommandRingBuffer::kChunkMarker) << i;
    }

    // Read back through a view of the same bytes.
    CommandRingBuffer view;
    ASSERT_TRUE(view.CreateReadOnly(bytes, stream.GetDataSize()));
    std::vector<uint8_t> copy(10000);
    // The stream stores the total size but neither the alignment nor the chunk size, so the reader
    // has to pass the values the writer used.
    ASSERT_TRUE(view.ReadChunked(copy.data(), 10000, 4, 4096));
    EXPECT_EQ(copy, data);
}

TEST(CommandRingBuffer, ChunkedStreamPadsToTheAlignment)
{
    CommandRingBuffer stream;
    ASSERT_TRUE(stream.Create(CommandRingBuffer::kModeGrowable, 0));
    const std::vector<uint8_t> data = Pattern(100, 3);
    // Chunk sizes are rounded up to the alignment as well as their starts. The last marker ends
    // the stream at 176 + 4 = 180, with no padding after it.
    ASSERT_TRUE(stream.WriteChunked(data.data(), 100, 16, 40));
    // 4 size, pad to 16, 40 -> 48, marker at 64, pad to 80, 48, marker at 128, pad to 144, 20 -> 32, marker.
    EXPECT_EQ(stream.GetDataSize(), 180u);
    EXPECT_EQ(ReadU32(stream.GetBuffer(), 64), CommandRingBuffer::kChunkMarker);
    EXPECT_EQ(ReadU32(stream.GetBuffer(), 128), CommandRingBuffer::kChunkMarker);
    EXPECT_EQ(ReadU32(stream.GetBuffer(), 176), CommandRingBuffer::kChunkMarker);

    CommandRingBuffer view;
    ASSERT_TRUE(view.CreateReadOnly(stream.GetBuffer(), stream.GetDataSize()));
    std::vector<uint8_t> copy(100);
    ASSERT_TRUE(view.ReadChunked(copy.data(), 100, 16, 40));
    EXPECT_EQ(copy, data);
}

TEST(CommandRingBuffer, ViewOfBadBytesIsRefusedCleanly)
{
    CommandRingBuffer stream;
    ASSERT_TRUE(stream.Create(CommandRingBuffer::kModeGrowable, 0));
    const std::vector<uint8_t> data = Pattern(300, 4);
    ASSERT_TRUE(stream.WriteChunked(data.data(), 300, 4, 128));
    std::vector<uint8_t> bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetDataSize());
    std::vector<uint8_t> copy(300);

    struct Case
    {
        const char* what;
        size_t keep;         // bytes of the stream the view sees
        size_t corruptAt;    // byte flipped (SIZE_MAX: none)
        uint32_t readSize;   // size the reader expects
        const char* message; // logged refusal
    };
    // The full stream is 4 + 132 + 132 + 48 = 316 bytes. Keeping 200 cuts it inside the second
    // chunk, which covers 136 to 263, and offset 4 + 128 = 132 is the first byte of the first
    // marker.
    const Case cases[] = {
        {"truncated", 200, SIZE_MAX, 300, "passes the end of the data written"},
        {"empty", 0, SIZE_MAX, 300, "can never fit a buffer of 0 bytes"},
        {"other size", bytes.size(), SIZE_MAX, 299, "expected a chunked stream of 299 bytes, found 300"},
        {"bad marker", bytes.size(), 4 + 128, 300, "chunk marker missing"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> input(bytes.begin(), bytes.begin() + c.keep);
        // Flipping all eight bits changes the byte whatever its value was.
        if (c.corruptAt != SIZE_MAX)
            input[c.corruptAt] ^= 0xFF;
        CommandRingBuffer view;
        ASSERT_TRUE(view.CreateReadOnly(input.data(), uint32_t(input.size())));
        LogCapture log;
        EXPECT_FALSE(view.ReadChunked(copy.data(), c.readSize, 4, 128)) << c.what;
        // The message shows which check refused the input, so a refusal for another reason does
        // not pass.
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }

    // A view is never written.
    CommandRingBuffer view;
    ASSERT_TRUE(view.CreateReadOnly(bytes.data(), uint32_t(bytes.size())));
    LogCapture log;
    EXPECT_EQ(view.GetWriteDataPointer(4, 4), nullptr);
    EXPECT_TRUE(log.Contains("read-only view"));
}

TEST(CommandRingBuffer, RefusesReservationsThatCanNeverBeServed)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 256));
    LogCapture log;
    // No reader exists here, so a request that waited for space would hang the test. In turn: 257
    // bytes exceed the ring, 3 is not a power of two, an alignment of 128 is refused although 64
    // is accepted in later tests, the source is null with a size of 10, the chunk size is 0, and a
    // 256-byte chunk plus a 4-byte marker needs 260. Each call must log exactly one error.
    EXPECT_EQ(ring.GetWriteDataPointer(257, 4), nullptr);
    EXPECT_EQ(ring.GetWriteDataPointer(4, 3), nullptr);
    EXPECT_EQ(ring.GetWriteDataPointer(4, 128), nullptr);
    EXPECT_FALSE(ring.WriteChunked(nullptr, 10, 4, 4));
    EXPECT_FALSE(ring.WriteChunked("x", 1, 4, 0));
    EXPECT_FALSE(ring.WriteChunked("x", 1, 4, 256)); // a chunk and its marker do not fit
    EXPECT_EQ(log.Count(kLogTypeError), 6u);
    EXPECT_FALSE(ring.Create(CommandRingBuffer::kModeTwoThreads, CommandRingBuffer::kMaxBufferSize + 1));
}

TEST(CommandRingBuffer, OneThreadRingWrapsAndRefusesToOverwriteUnreleasedBytes)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeOneThread, 64));
    uint8_t* first = static_cast<uint8_t*>(ring.GetWriteDataPointer(40, 4));
    ASSERT_EQ(first, ring.GetBuffer());
    std::memset(first, 0xAB, 40);
    ring.PublishWrites();

    // 40 more bytes pass the end: they would wrap onto bytes the reader has not released.
    {
        LogCapture log;
        // Only 24 bytes are left after the first 40, so the block would start again at 0. In this
        // mode the same thread would have to release the space, so the call fails at once instead
        // of waiting.
        EXPECT_EQ(ring.GetWriteDataPointer(40, 4), nullptr);
        EXPECT_TRUE(log.Contains("has not released"));
    }
    const uint8_t* read = static_cast<const uint8_t*>(ring.GetReadDataPointer(40, 4));
    ASSERT_EQ(read, ring.GetBuffer());
    EXPECT_EQ(read[39], 0xAB);
    ring.ReleaseReads();

    // Now the write wraps to position 0, and so does the read of the same size.
    uint8_t* wrapped = static_cast<uint8_t*>(ring.GetWriteDataPointer(40, 4));
    ASSERT_EQ(wrapped, ring.GetBuffer());
    std::memset(wrapped, 0xCD, 40);
    ring.PublishWrites();
    // The reader skips the 24 bytes at the end by the same rule as the writer. That works only
    // because it asks for the same size and alignment; other values could leave the two sides at
    // different positions.
    read = static_cast<const uint8_t*>(ring.GetReadDataPointer(40, 4));
    ASSERT_EQ(read, ring.GetBuffer());
    EXPECT_EQ(read[0], 0xCD);
    ring.ReleaseReads();

    // Reuse from the start.
    ring.ResetPositions();
    LogCapture log;
    EXPECT_EQ(ring.GetReadDataPointer(4, 4), nullptr); // nothing published since the reset
    // A request for all 64 bytes succeeds, so an empty ring keeps no byte in reserve.
    EXPECT_EQ(ring.GetWriteDataPointer(64, 4), ring.GetBuffer());
}

// A producer and a consumer exchange messages of varying sizes and alignments; each message
// carries its index and a check value over its bytes.
struct Exchange
{
    CommandRingBuffer ring;
    // The count and the payload limit are plain values: they are set before the threads start and
    // only read afterwards. The counters below are atomic because the running threads change them.
    int messageCount = 0;
    uint32_t maxPayload = 0;
    std::atomic<int> readerSleeps{0};
    std::atomic<int> writerSleeps{0};
    std::atomic<int> badMessages{0};
    std::atomic<int> received{0};
};

// Four 32-bit fields leave no padding, so the consumer can compare whole headers with memcmp.
struct MessageHeader
{
    uint32_t index;
    uint32_t size;
    uint32_t alignment;
    uint32_t check;
};

uint32_t PayloadByte(uint32_t index, uint32_t i)
{
    return (index * 31 + i * 7) & 0xFF;
}

// Derives a message from its index alone, so both threads work it out separately and need share
// nothing but the ring. With a limit of 200, index 0 gives size 0 and index 1 gives 20,737,779 %
// 201 = 6. The alignment doubles every 8 messages and starts over at 1 after 56. The products and
// the check wrap at 32 bits, which is well defined for unsigned values.
void DescribeMessage(uint32_t index, uint32_t maxPayload, MessageHeader& header)
{
    header.index = index;
    header.size = (index * 2654435761u >> 7) % (maxPayload + 1);
    header.alignment = 1u << ((index >> 3) % 7); // 1 to 64
    header.check = 0;
    for (uint32_t i = 0; i < header.size; ++i)
        header.check = header.check * 131 + PayloadByte(index, i);
}

void* ProduceMessages(void* argument)
{
    Exchange& exchange = *static_cast<Exchange*>(argument);
    for (int index = 0; index < exchange.messageCount; ++index)
    {
        MessageHeader header;
        DescribeMessage(uint32_t(index), exchange.maxPayload, header);
        exchange.ring.WriteValueType(header);
        // Made even for a size of 0, so that writer and reader apply the same alignment step and
        // stay at the same position.
        uint8_t* payload =
            static_cast<uint8_t*>(exchange.ring.GetWriteDataPointer(header.size, header.alignment));
        for (uint32_t i = 0; i < header.size; ++i)
            payload[i] = uint8_t(PayloadByte(uint32_t(index), i));
        exchange.ring.PublishWrites();
    }
    return nullptr;
}

void* ConsumeMessages(void* argument)
{
    Exchange& exchange = *static_cast<Exchange*>(argument);
    for (int index = 0; index < exchange.messageCount; ++index)
    {
        MessageHeader header;
        exchange.ring.ReadValueType(header);
        MessageHeader expected;
        DescribeMessage(uint32_t(index), exchange.maxPayload, expected);
        // Uses the expected size and alignment, not those in the header read from the ring, so a
        // damaged header is counted as a bad message and does not lead the reads astray.
        const uint8_t* payload =
            static_cast<const uint8_t*>(exchange.ring.GetReadDataPointer(expected.size, expected.alignment));
        uint32_t check = 0;
        for (uint32_t i = 0; i < expected.size; ++i)
            check = check * 131 + payload[i];
        if (std::memcmp(&header, &expected, sizeof(header)) != 0 || check != expected.check ||
            reinterpret_cast<uintptr_t>(payload) % expected.alignment != 0)
            exchange.badMessages.fetch_add(1);
        // Must come after the payload has been checked: once released, the bytes may be
        // overwritten by the producer.
        exchange.ring.ReleaseReads();
        exchange.received.fetch_add(1);
    }
    return nullptr;
}

// Counts only calls with a nonzero waiting value, so a call that passes 0 adds nothing.
void CountReaderSleeps(void* userData, int waiting)
{
    if (waiting)
        static_cast<Exchange*>(userData)->readerSleeps.fetch_add(1);
}

void CountWriterSleeps(void* userData, int waiting)
{
    if (waiting)
        static_cast<Exchange*>(userData)->writerSleeps.fetch_add(1);
}

void RunExchange(Exchange& exchange)
{
    // Both callbacks are in place before either thread starts, so a wait at the very beginning is
    // counted too.
    exchange.ring.SetReaderWaitNotification(&CountReaderSleeps, &exchange);
    exchange.ring.SetWriterWaitNotification(&CountWriterSleeps, &exchange);
    Thread producer, consumer;
    producer.SetName("RingProducer");
    consumer.SetName("RingConsumer");
    ASSERT_TRUE(consumer.Run(&ConsumeMessages, &exchange));
    ASSERT_TRUE(producer.Run(&ProduceMessages, &exchange));
    producer.WaitForExit();
    consumer.WaitForExit();
    EXPECT_EQ(exchange.received.load(), exchange.messageCount);
    EXPECT_EQ(exchange.badMessages.load(), 0);
}

TEST(CommandRingBuffer, ProducerAndConsumerCrossTheFourGigabyteWrap)
{
    Exchange exchange;
    ASSERT_TRUE(exchange.ring.Create(CommandRingBuffer::kModeTwoThreads, 1024));
    // Totals start 4 KiB before the 32-bit wrap: the exchange below moves far more than that, so
    // both totals wrap while the sides are in every relative position.
    exchange.ring.ResetPositions(0xFFFFF000u);
    // Few spins, so both sides also take the sleeping path.
    exchange.ring.SetSpinCount(4);
    exchange.messageCount = 40000;
    exchange.maxPayload = 200;
    RunExchange(exchange);
    // Which side sleeps depends on scheduling, so only the sum is checked.
    EXPECT_GT(exchange.readerSleeps.load() + exchange.writerSleeps.load(), 0);
}

TEST(CommandRingBuffer, ProducerAndConsumerWithDefaultSpinning)
{
    Exchange exchange;
    ASSERT_TRUE(exchange.ring.Create(CommandRingBuffer::kModeTwoThreads, 4096));
    // Starts 65,536 bytes before the wrap, and the headers alone move 320,000. Sleeps are not
    // checked here, since with the default spinning neither side may need one.
    exchange.ring.ResetPositions(0xFFFF0000u);
    exchange.messageCount = 20000;
    exchange.maxPayload = 1000;
    RunExchange(exchange);
}

struct StalledWriter
{
    CommandRingBuffer ring;
    std::atomic<bool> sleeping{false};
    std::atomic<bool> done{false};
};

void NoteWriterSleep(void* userData, int waiting)
{
    if (waiting)
        static_cast<StalledWriter*>(userData)->sleeping.store(true);
}

// Fills the ring with 1s, then asks for all of it again for 2s. The second reservation cannot
// return until the first block is released, so done stays false until then.
void* FillRingTwice(void* argument)
{
    StalledWriter& stalled = *static_cast<StalledWriter*>(argument);
    for (int i = 0; i < 2; ++i)
    {
        std::memset(stalled.ring.GetWriteDataPointer(256, 4), i + 1, 256);
        stalled.ring.PublishWrites();
    }
    stalled.done.store(true);
    return nullptr;
}

TEST(CommandRingBuffer, WriterSleepsOnAFullRingUntilTheReaderReleases)
{
    StalledWriter stalled;
    ASSERT_TRUE(stalled.ring.Create(CommandRingBuffer::kModeTwoThreads, 256));
    stalled.ring.SetWriterWaitNotification(&NoteWriterSleep, &stalled);
    Thread writer;
    ASSERT_TRUE(writer.Run(&FillRingTwice, &stalled));
    // The second 256 bytes need the whole ring: the writer spins 10,000 times, then sleeps.
    while (!stalled.sleeping.load())
        Thread::Sleep(0.001);
    EXPECT_FALSE(stalled.done.load());

    const uint8_t* first = static_cast<const uint8_t*>(stalled.ring.GetReadDataPointer(256, 4));
    // The last byte is still 1, which shows that the waiting writer did not touch bytes the reader
    // had not released.
    EXPECT_EQ(first[255], 1);
    stalled.ring.ReleaseReads();
    // May itself wait, because the writer first has to wake, fill the block and publish it.
    const uint8_t* second = static_cast<const uint8_t*>(stalled.ring.GetReadDataPointer(256, 4));
    EXPECT_EQ(second[0], 2);
    stalled.ring.ReleaseReads();
    writer.WaitForExit();
    EXPECT_TRUE(stalled.done.load());
    EXPECT_GT(stalled.ring.GetWriterWaitingTime(), 0.0);
}

struct ChunkedExchange
{
    CommandRingBuffer ring;
    std::vector<uint8_t> data;
    uint32_t alignment = 4;
    uint32_t chunkSize = 0;
    // A plain bool is enough because the test reads it only after WaitForExit.
    bool written = false;
};

void* WriteChunks(void* argument)
{
    ChunkedExchange& exchange = *static_cast<ChunkedExchange*>(argument);
    for (int round = 0; round < 5; ++round)
        exchange.written = exchange.ring.WriteChunked(exchange.data.data(), uint32_t(exchange.data.size()),
                                                      exchange.alignment, exchange.chunkSize);
    return nullptr;
}

TEST(CommandRingBuffer, ChunkedBlocksLargerThanTheRingPassBetweenThreads)
{
    for (uint32_t alignment : {4u, 64u})
    {
        ChunkedExchange exchange;
        // The chunk and its marker just fit; every chunk after the first wraps.
        exchange.chunkSize = 1000;
        exchange.alignment = alignment;
        // With alignment 64 a chunk grows from 1,000 to 1,024 bytes, and its 4-byte marker brings
        // it to 1,028, within the 1,088 asked for.
        ASSERT_TRUE(exchange.ring.Create(CommandRingBuffer::kModeTwoThreads, 1024 + 64));
        exchange.ring.SetSpinCount(16);
        exchange.data = Pattern(25000, 5);
        Thread writer;
        ASSERT_TRUE(writer.Run(&WriteChunks, &exchange));
        for (int round = 0; round < 5; ++round)
        {
            std::vector<uint8_t> copy(exchange.data.size());
            // The 25,000 bytes pass as 25 chunks through a ring that holds one at a time, so this
            // has to run while the writer does. Both sides must also make the same five rounds, or
            // one would be left waiting.
            ASSERT_TRUE(exchange.ring.ReadChunked(copy.data(), uint32_t(copy.size()), alignment, 1000));
            EXPECT_EQ(copy, exchange.data) << alignment;
        }
        writer.WaitForExit();
        EXPECT_TRUE(exchange.written);
    }
}
// A side on its way to sleep while the other side makes progress at each racy point of that way:
// after its last check but before its flag is up (it must see the progress when it checks after
// raising the flag), and after that check but before it sleeps (the other side must find the flag
// and signal). The hook holds the waiting side at the point until the test thread has published or
// released, so each interleaving happens on every run.
struct HeldWait
{
    CommandRingBuffer ring;
    bool holdWriter = false;
    CommandRingBuffer::WaitStep holdAt = CommandRingBuffer::kWaitStepBeforeFlag;
    // Counts how often the chosen side reaches the chosen step. The test waits for it to leave 0
    // before it moves.
    std::atomic<int> held{0};
    std::atomic<bool> otherSideMoved{false};
    std::atomic<bool> done{false};
    uint8_t value = 0;
};

void HoldAtWaitStep(void* userData, bool isWriter, CommandRingBuffer::WaitStep step)
{
    HeldWait& wait = *static_cast<HeldWait*>(userData);
    // The order of the tests matters: held goes up only when side and step both match. The first
    // arrival is held; later ones are counted but pass, and the test thread's own waits on the
    // other side are ignored.
    if (isWriter != wait.holdWriter || step != wait.holdAt || wait.held.fetch_add(1) != 0)
        return;
    while (!wait.otherSideMoved.load())
        Thread::Sleep(0.0005);
}

void* ReadOneValue(void* argument)
{
    HeldWait& wait = *static_cast<HeldWait*>(argument);
    wait.value = *static_cast<const uint8_t*>(wait.ring.GetReadDataPointer(4, 4));
    wait.ring.ReleaseReads();
    wait.done.store(true);
    return nullptr;
}

void* WritePastAFullRing(void* argument)
{
    HeldWait& wait = *static_cast<HeldWait*>(argument);
    std::memset(wait.ring.GetWriteDataPointer(256, 4), 1, 256);
    // Publishing before the next request gives the test thread a full block to read and release,
    // which is what the second reservation waits for.
    wait.ring.PublishWrites();
    std::memset(wait.ring.GetWriteDataPointer(4, 4), 2, 4); // waits for the reader to release
    wait.ring.PublishWrites();
    wait.done.store(true);
    return nullptr;
}

// Gives up after 10,000 sleeps of a millisecond, about ten seconds or more, so a lost wake-up
// fails the test instead of hanging it. The last load still catches a flag set during the final
// sleep.
bool WaitUntil(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 10000 && !flag.load(); ++i)
        Thread::Sleep(0.001);
    return flag.load();
}

TEST(CommandRingBuffer, ProgressAtEachStepOfTheWayToSleepWakesTheWaitingSide)
{
    struct Case
    {
        const char* what;
        bool holdWriter;
        CommandRingBuffer::WaitStep holdAt;
    };
    const Case cases[] = {
        {"reader, before its flag", false, CommandRingBuffer::kWaitStepBeforeFlag},
        {"reader, before its sleep", false, CommandRingBuffer::kWaitStepBeforeSleep},
        {"writer, before its flag", true, CommandRingBuffer::kWaitStepBeforeFlag},
        {"writer, before its sleep", true, CommandRingBuffer::kWaitStepBeforeSleep},
    };
    for (const Case& c : cases)
    {
        HeldWait wait;
        wait.holdWriter = c.holdWriter;
        wait.holdAt = c.holdAt;
        ASSERT_TRUE(wait.ring.Create(CommandRingBuffer::kModeTwoThreads, 256));
        // Without spinning, the side that finds nothing to do heads for its sleep at once and
        // reaches the hook.
        wait.ring.SetSpinCount(0);
        wait.ring.SetWaitStepHook(&HoldAtWaitStep, &wait);
        Thread waiter;
        ASSERT_TRUE(waiter.Run(c.holdWriter ? &WritePastAFullRing : &ReadOneValue, &wait));
        while (wait.held.load() == 0)
            Thread::Sleep(0.0005);

        // The other side moves while the waiting side is held at the step.
        if (c.holdWriter)
        {
            // Does not wait: the writer published these 256 bytes before it asked for more and was
            // held.
            const uint8_t* first = static_cast<const uint8_t*>(wait.ring.GetReadDataPointer(256, 4));
            EXPECT_EQ(first[255], 1) << c.what;
            wait.ring.ReleaseReads();
        }
        else
        {
            std::memset(wait.ring.GetWriteDataPointer(4, 4), 7, 4);
            wait.ring.PublishWrites();
        }
        // Set only after the release or publish above, so the held side cannot go on before the
        // progress has happened.
        wait.otherSideMoved.store(true);

        const bool finished = WaitUntil(wait.done);
        EXPECT_TRUE(finished) << c.what << ": the wake-up was lost";
        if (!finished)
        {
            // Move once more so that the thread ends even so.
            if (c.holdWriter)
                wait.ring.ReleaseReads();
            else
            {
                std::memset(wait.ring.GetWriteDataPointer(4, 4), 7, 4);
                wait.ring.PublishWrites();
            }
        }
        waiter.WaitForExit();
        if (c.holdWriter)
        {
            const uint8_t* second = static_cast<const uint8_t*>(wait.ring.GetReadDataPointer(4, 4));
            EXPECT_EQ(second[0], 2) << c.what;
            wait.ring.ReleaseReads();
        }
        else
        {
            EXPECT_EQ(wait.value, 7) << c.what;
        }
        // One arrival means the waiting side saw the progress, or was woken by it, and did not
        // have to pass the step again.
        EXPECT_EQ(wait.held.load(), 1) << c.what;
    }
}
} // namespace
