// Commands written on one thread and read on another through a ring, in the same pieces.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

namespace
{
// The content of a payload follows from its seed, so the reader can recompute the expected bytes
// from size and seed alone.
struct Payload
{
    uint32_t size;
    uint8_t seed;
};

uint8_t ByteAt(uint8_t seed, uint32_t i)
{
    // The sum is cut to eight bits: with seed 2, index 36 gives 254 and index 37 gives 261, stored
    // as 5. Since 7 is odd, the pattern repeats after 256 bytes and not sooner, so bytes shifted
    // by a smaller distance show up as a mismatch.
    return uint8_t(seed + i * 7u);
}

std::vector<uint8_t> MakeBytes(const Payload& payload)
{
    std::vector<uint8_t> bytes(payload.size);
    for (uint32_t i = 0; i < payload.size; ++i)
        bytes[i] = ByteAt(payload.seed, i);
    return bytes;
}

// Writes a sequence of commands (a viewport, a string, a pointer, a bulk payload) per payload,
// then Quit; the reader checks every value.
void RoundTrip(uint32_t ringSize, const std::vector<Payload>& payloads, int repeats)
{
    // Ring, data and payloads are shared with the writer thread by reference, so they have to
    // outlive it; the join near the end comes before they go out of scope.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, ringSize));
    // Filled completely before the writer starts. The address of each element travels through the
    // ring and is compared on the other side, so the outer vector must not grow, and so move its
    // elements, after that.
    std::vector<std::vector<uint8_t>> data;
    for (const Payload& payload : payloads)
        data.push_back(MakeBytes(payload));

    std::thread writerThread(
        [&]
        {
            GfxCommandWriter writer(ring);
            for (int r = 0; r < repeats; ++r)
                for (size_t p = 0; p < payloads.size(); ++p)
                {
                    writer.WriteCommand(kGfxCmdSetViewport);
                    // Repeat and payload index are part of the rectangle, so a command that is
                    // lost, doubled or swapped changes the value the reader sees.
                    writer.WriteValue(RectInt{r, int32_t(p), 640, 480});
                    writer.WriteCommand(kGfxCmdSetTextureName);
                    writer.WriteValue<int32_t>(r);
                    writer.WriteString(p % 2 == 0 ? "" : "texture name");
                    writer.WriteCommand(kGfxCmdDeleteBuffer);
                    writer.WritePointer(&data[p]);
                    writer.WriteCommand(kGfxCmdUpdateBuffer);
                    // The size goes ahead of the bytes because the reader needs it for its
                    // ReadBlock call.
                    writer.WriteValue<uint32_t>(payloads[p].size);
                    writer.WriteBlock(data[p].data(), payloads[p].size);
                    writer.Publish();
                }
            writer.WriteCommand(kGfxCmdQuit);
            writer.Publish();
        });

    // The stream is read with the same types in the same order as it was written. A change to one
    // side of this function needs the matching change on the other.
    GfxCommandReader reader(ring);
    int commands = 0;
    for (int r = 0; r < repeats; ++r)
        for (size_t p = 0; p < payloads.size(); ++p)
        {
            ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetViewport);
            const RectInt rect = reader.ReadValue<RectInt>();
            ASSERT_EQ(rect, (RectInt{r, int32_t(p), 640, 480}));
            ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetTextureName);
            ASSERT_EQ(reader.ReadValue<int32_t>(), r);
            ASSERT_STREQ(reader.ReadString(), p % 2 == 0 ? "" : "texture name");
            ASSERT_EQ(reader.ReadCommand(), kGfxCmdDeleteBuffer);
            ASSERT_EQ(reader.ReadPointer<std::vector<uint8_t>>(), &data[p]);
            ASSERT_EQ(reader.ReadCommand(), kGfxCmdUpdateBuffer);
            const uint32_t size = reader.ReadValue<uint32_t>();
            ASSERT_EQ(size, payloads[p].size);
            const uint8_t* bytes = static_cast<const uint8_t*>(reader.ReadBlock(size));
            // A null pointer is accepted for an empty payload, such as {0, 1} in the first test;
            // the loop below then compares nothing.
            ASSERT_TRUE(size == 0 || bytes != nullptr);
            for (uint32_t i = 0; i < size; ++i)
                ASSERT_EQ(bytes[i], ByteAt(payloads[p].seed, i)) << "payload " << p << " byte " << i;
            // Called after the last use of the string and the bytes, because released space may be
            // written again by the other thread.
            reader.ReleaseReads();
            commands += 4;
        }
    EXPECT_EQ(reader.ReadCommand(), kGfxCmdQuit);
    reader.ReleaseReads();
    writerThread.join();
    // Four commands per payload: 200 repeats of 5 payloads give 4000. Quit is not counted.
    EXPECT_EQ(commands, repeats * int(payloads.size()) * 4);
}
} // namespace

TEST(GfxCommandStream, CommandsRoundTripAcrossManyRingWraps)
{
    // Odd payload sizes make pieces straddle the ring's end at ever-changing offsets.
    RoundTrip(4096, {{0, 1}, {13, 2}, {250, 3}, {1, 4}, {777, 5}}, 200);
}

TEST(GfxCommandStream, BulkDataAboveHalfTheRingIsChunked)
{
    // Half of 65536 is 32768, so one more byte is enough to change the form.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 65536));
    EXPECT_EQ(ChooseBulkForm(ring, 32768), kBulkInline) << "exactly half goes inline";
    EXPECT_EQ(ChooseBulkForm(ring, 32769), kBulkChunked);
    CommandRingBuffer growable;
    ASSERT_TRUE(growable.Create(CommandRingBuffer::kModeGrowable, 0));
    // A growable stream made with size 0 has no ring half to compare with, and a mebibyte still
    // goes inline.
    EXPECT_EQ(ChooseBulkForm(growable, 1u << 20), kBulkInline)
        << "recording streams always carry bytes inline";

    // The last payload is more than four times the size of the ring, so it can pass only if the
    // reader takes bytes while the writer is still adding them. It still comes back as one
    // contiguous block.
    RoundTrip(65536, {{32768, 9}, {32769, 10}, {300000, 11}}, 3);
}

TEST(GfxCommandStream, ZeroByteChunkedDataIsTheLengthWordAlone)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeGrowable, 0));
    // A null source is allowed here because no byte is read from it.
    ASSERT_TRUE(ring.WriteChunked(nullptr, 0, 4, kStreamChunkSize));
    EXPECT_EQ(ring.GetDataSize(), 4u);
}

TEST(GfxCommandStream, AnEmptyNameStillCarriesItsTerminator)
{
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeGrowable, 0));
    GfxCommandWriter writer(ring);
    writer.WriteString("");
    EXPECT_EQ(ring.GetDataSize(), 8u) << "the length word (1) and one padded slot";
    writer.WriteString("abcd");
    // The terminator counts: "abcd" is 5 bytes, padded to 8, after a length word of 4. With the 8
    // bytes of the empty string that makes 20.
    EXPECT_EQ(ring.GetDataSize(), 8u + 4u + 8u);

    // The recorded bytes are read through a second, read-only stream, so the sizes checked above
    // are also shown to be enough to find where each string begins.
    CommandRingBuffer view;
    ASSERT_TRUE(view.CreateReadOnly(ring.GetBuffer(), ring.GetDataSize()));
    GfxCommandReader reader(view);
    EXPECT_STREQ(reader.ReadString(), "");
    EXPECT_STREQ(reader.ReadString(), "abcd");
}

TEST(GfxCommandStream, CommandIdsKnowTheirNamesAndReservedIdsAreUnknown)
{
    EXPECT_TRUE(IsKnownGfxCommand(kGfxCmdInvalidateState));
    EXPECT_STREQ(GetGfxCommandName(10083), "PresentFrame");
    EXPECT_STREQ(GetGfxCommandName(10108), "Quit");
    for (int32_t reserved :
         {10002, 10022, 10025, 10039, 10106, 10114, 10121, 10126, 10132, 10140, 10166, 10000, 10181})
        EXPECT_FALSE(IsKnownGfxCommand(reserved)) << reserved;
    int known = 0;
    // Walks the whole id range, gaps included. Adding or removing a known command changes the
    // total, so the expected number has to be changed along with it.
    for (int32_t id = kFirstGfxCommand; id <= kLastGfxCommand; ++id)
        known += IsKnownGfxCommand(id) ? 1 : 0;
    EXPECT_EQ(known, 153);
}

TEST(GfxCommandStream, CommandsWrittenWithoutPublishingPassThroughASmallerRing)
{
    // 10,000 viewports (20 bytes each) through a 4 KiB ring, published only at the end: the writer
    // publishes by itself before it can run out of room.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 4096));
    // The viewports come to 200,000 bytes, nearly 49 times the ring, so the reader has to run
    // alongside the writer.
    constexpr int kCommands = 10000;
    std::thread writerThread(
        [&]
        {
            GfxCommandWriter writer(ring);
            for (int i = 0; i < kCommands; ++i)
            {
                writer.WriteCommand(kGfxCmdSetViewport);
                writer.WriteValue(RectInt{i, 0, 1, 1});
            }
            writer.WriteCommand(kGfxCmdQuit);
            writer.Publish();
        });
    GfxCommandReader reader(ring);
    for (int i = 0; i < kCommands; ++i)
    {
        ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetViewport);
        ASSERT_EQ(reader.ReadValue<RectInt>().x, i);
        // Gives space back after every 100 commands, which is 2000 bytes and less than half the
        // ring. The last release in the loop falls on index 9999, leaving Quit for the one below.
        if (i % 100 == 99)
            reader.ReleaseReads();
    }
    EXPECT_EQ(reader.ReadCommand(), kGfxCmdQuit);
    reader.ReleaseReads();
    writerThread.join();
}

TEST(GfxCommandStream, AFullBatchIsReadableWhileTheWriterStopsWithoutPublishing)
{
    // The writer writes one batch and one more command, then stops without calling Publish until
    // the reader has read the whole batch: the batch must have been published by the writer itself.
    CommandRingBuffer ring;
    ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 1024 * 1024));
    // An id of 4 bytes and a rectangle of 16 make 20. Rounding down and adding one gives a count
    // whose bytes exceed the batch: a batch of 100 bytes would give 6 commands, or 120 bytes.
    constexpr int kCommands = int(kStreamPublishBatch / 20u) + 1;
    std::atomic<bool> batchRead{false};
    std::atomic<bool> gaveUp{false};
    std::thread writerThread(
        [&]
        {
            GfxCommandWriter writer(ring);
            // The bound is inclusive, so one command more than kCommands is written; the reader
            // takes that one after it has set batchRead.
            for (int i = 0; i <= kCommands; ++i)
            {
                writer.WriteCommand(kGfxCmdSetViewport);
                writer.WriteValue(RectInt{i, 0, 1, 1});
            }
            // The time limit turns a hang into a failure. If the batch stays unreadable, the
            // writer gives up, publishes and so frees the waiting reader, which then finds gaveUp
            // set.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!batchRead.load(std::memory_order_acquire))
            {
                if (std::chrono::steady_clock::now() > giveUp)
                {
                    gaveUp.store(true);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            writer.WriteCommand(kGfxCmdQuit);
            writer.Publish();
        });
    GfxCommandReader reader(ring);
    for (int i = 0; i < kCommands; ++i)
    {
        ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetViewport);
        ASSERT_EQ(reader.ReadValue<RectInt>().x, i);
    }
    EXPECT_FALSE(gaveUp.load()) << "the batch only became readable with the writer's own Publish";
    // Must come before the next read: the extra command may become readable only with the writer's
    // Publish, and the writer waits for this flag before it gets there.
    batchRead.store(true, std::memory_order_release);
    ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetViewport);
    reader.ReadValue<RectInt>();
    EXPECT_EQ(reader.ReadCommand(), kGfxCmdQuit);
    reader.ReleaseReads();
    writerThread.join();
}

TEST(GfxCommandStream, CommandsTakenAtOnceAndPieceByPieceMeetAtTheSamePositions)
{
    // A writer that writes id and payload as one reservation and a reader that takes them from a
    // peek must agree with the piece-by-piece forms on either side, also where a payload would
    // straddle the ring's end: texture names of changing length move every command to another
    // offset, across many wraps of a small ring.
    struct Case
    {
        const char* what;
        bool writerAtOnce;
        bool readerAtOnce;
    };
    const Case cases[] = {
        {"at once on both sides", true, true},
        {"written at once, read piece by piece", true, false},
        {"written piece by piece, read at once", false, true},
    };
    constexpr int kCommands = 20000;
    for (const Case& c : cases)
    {
        CommandRingBuffer ring;
        ASSERT_TRUE(ring.Create(CommandRingBuffer::kModeTwoThreads, 1024));
        std::thread writerThread(
            [&]
            {
                GfxCommandWriter writer(ring);
                for (int i = 0; i < kCommands; ++i)
                {
                    // Position and width change with the index, and x and y differ in sign, so
                    // stale or swapped fields are noticed.
                    const RectInt rect{i, -i, i % 640, 480};
                    if (c.writerAtOnce)
                        writer.WriteCommand(kGfxCmdSetViewport, rect);
                    else
                    {
                        writer.WriteCommand(kGfxCmdSetViewport);
                        writer.WriteValue(rect);
                    }
                    writer.WriteCommand(kGfxCmdSetTextureName);
                    writer.WriteValue<int32_t>(i);
                    // The temporary string dies at the end of this statement, so its characters
                    // must be in the stream by the time WriteString returns. Lengths run from 0 to
                    // 28, which with terminator and padding take 4 to 32 bytes.
                    writer.WriteString(std::string(size_t(i % 29), 'n').c_str());
                }
                writer.WriteCommand(kGfxCmdQuit);
                writer.Publish();
            });
        GfxCommandReader reader(ring);
        // ReleaseReads is not called inside this loop, so the commands fit through 1024 bytes only
        // because the reader also gives space back by itself.
        for (int i = 0; i < kCommands; ++i)
        {
            const RectInt expected{i, -i, i % 640, 480};
            // Null means either that this case reads piece by piece or that the command can't be
            // had in one piece. A peek consumes nothing, so the other branch starts at the same
            // command.
            const uint8_t* peeked = c.readerAtOnce ? reader.PeekCommand(sizeof(RectInt)) : nullptr;
            if (peeked != nullptr)
            {
                int32_t command;
                RectInt rect;
                // Copied out because the peek gives raw bytes: the id lies at offset 0 and the
                // rectangle at offset 4.
                std::memcpy(&command, peeked, sizeof(command));
                std::memcpy(&rect, peeked + sizeof(command), sizeof(rect));
                ASSERT_EQ(command, kGfxCmdSetViewport) << c.what << ", command " << i;
                ASSERT_EQ(rect, expected) << c.what << ", command " << i;
                // Moves the reader past the 20 bytes, after they have been copied. The texture
                // name command must come next, as it does after the piecewise reads.
                reader.TakePeeked(peeked, uint32_t(sizeof(command) + sizeof(rect)));
            }
            else
            {
                ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetViewport) << c.what << ", command " << i;
                ASSERT_EQ(reader.ReadValue<RectInt>(), expected) << c.what << ", command " << i;
            }
            ASSERT_EQ(reader.ReadCommand(), kGfxCmdSetTextureName) << c.what << ", command " << i;
            ASSERT_EQ(reader.ReadValue<int32_t>(), i) << c.what;
            ASSERT_EQ(std::string(reader.ReadString()), std::string(size_t(i % 29), 'n')) << c.what;
        }
        EXPECT_EQ(reader.ReadCommand(), kGfxCmdQuit) << c.what;
        reader.ReleaseReads();
        // The thread refers to the ring and the case of this iteration, so it has to end before
        // either goes away.
        writerThread.join();
    }
}
