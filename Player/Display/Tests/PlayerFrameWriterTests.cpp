#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Player/Display/PlayerFrameWriter.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
constexpr int32_t kWidth = 48, kHeight = 20;

// A frame whose every pixel tells its number apart: a band in the number's colour over a gradient.
void FillFrame(ImageReference& frame, int number)
{
    for (int32_t y = 0; y < frame.GetHeight(); ++y)
        for (int32_t x = 0; x < frame.GetWidth(); ++x)
        {
            uint8_t* p = frame.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(number * 40);
            p[1] = uint8_t(y < 10 ? number * 17 : x * 5);
            p[2] = uint8_t(x + y);
            p[3] = 255;
        }
}

// True when the file decodes to the frame FillFrame gives for the number.
bool HoldsFrame(const std::string& path, int number)
{
    Image decoded;
    if (!LoadImageFile(path, decoded) || decoded.GetWidth() != kWidth || decoded.GetHeight() != kHeight)
        return false;
    Image expected(kWidth, kHeight, kTexFormatRGBA32);
    FillFrame(expected, number);
    for (int32_t y = 0; y < kHeight; ++y)
        if (std::memcmp(decoded.GetRowPtr(y), expected.GetRowPtr(y), size_t(kWidth) * 4) != 0)
            return false;
    return true;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string FramePath(const TempFolder& folder, int number)
{
    return folder / ("frame-" + std::to_string(number) + ".png");
}

// Holds the writing thread before the frames it names, until the test opens the gate.
class WriterGate
{
public:
    void Hold(const std::string& path)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Held.push_back(path);
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return m_Open; });
    }
    void WaitUntilHeld(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Held.size() >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    std::vector<std::string> Held()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Held;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Held;
    bool m_Open = false;
};

void QueueNumberedFrame(PlayerFrameWriter& writer, const TempFolder& folder, int number)
{
    FillFrame(writer.NextFrame(kWidth, kHeight), number);
    writer.QueueFrame(FramePath(folder, number));
}

// The files are written in the order queued, each one decodes to its own frame, and a second run
// of the same frames gives the same bytes; the writer starts again after a finish.
TEST(PlayerFrameWriter, FramesAreWrittenInQueueOrderAsTheSamePNGBytesEveryTime)
{
    TempFolder first, second;
    std::vector<std::string> order;
    PlayerFrameWriter::Settings settings;
    settings.capacity = 2;
    settings.beforeWrite = [&](const std::string& path) { order.push_back(path); };
    {
        PlayerFrameWriter writer(settings);
        for (int number = 1; number <= 6; ++number)
            QueueNumberedFrame(writer, first, number);
        writer.Finish();
        EXPECT_EQ(writer.GetWrittenCount(), 6u);
        EXPECT_EQ(writer.GetFailedCount(), 0u);
        EXPECT_EQ(writer.GetQueuedCount(), 0u);
        QueueNumberedFrame(writer, first, 7); // after a finish: a new writing thread
    } // the destructor finishes
    std::vector<std::string> expected;
    for (int number = 1; number <= 7; ++number)
        expected.push_back(FramePath(first, number));
    EXPECT_EQ(order, expected);

    PlayerFrameWriter again;
    for (int number = 1; number <= 7; ++number)
        QueueNumberedFrame(again, second, number);
    again.Finish();
    for (int number = 1; number <= 7; ++number)
    {
        EXPECT_TRUE(HoldsFrame(FramePath(first, number), number)) << number;
        const std::string bytes = FileBytes(FramePath(first, number));
        EXPECT_EQ(bytes.compare(1, 3, "PNG"), 0) << number;
        EXPECT_EQ(bytes, FileBytes(FramePath(second, number))) << number;
    }
}

// The interleaving the queue's bound is for: both slots queued, the first one held on the writing
// thread before it is encoded. The producer's next frame must wait for the first file, not get
// the slot being encoded (the first file would then show the third frame).
TEST(PlayerFrameWriter, AFullQueueHoldsTheProducerUntilAFrameIsWritten)
{
    TempFolder folder;
    WriterGate gate;
    PlayerFrameWriter::Settings settings;
    settings.capacity = 2;
    settings.beforeWrite = [&](const std::string& path) { gate.Hold(path); };
    PlayerFrameWriter writer(settings);
    QueueNumberedFrame(writer, folder, 1);
    QueueNumberedFrame(writer, folder, 2);
    gate.WaitUntilHeld(1);
    EXPECT_EQ(writer.GetQueuedCount(), 2u);

    std::atomic<bool> gotSlot{false};
    std::thread producer(
        [&]
        {
            ImageReference& frame = writer.NextFrame(kWidth, kHeight);
            gotSlot.store(true);
            FillFrame(frame, 3);
            writer.QueueFrame(FramePath(folder, 3));
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(gotSlot.load()) << "the producer got a slot while the queue was full";
    gate.Open();
    producer.join();
    writer.Finish();
    EXPECT_EQ(writer.GetWrittenCount(), 3u);
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(HoldsFrame(FramePath(folder, number), number)) << number;
    EXPECT_EQ(gate.Held(), (std::vector<std::string>{FramePath(folder, 1), FramePath(folder, 2), FramePath(folder, 3)}));
}

// Finish returns only once every queued frame is on disk; a frame that cannot be written is
// logged and counted, and the frames after it are still written.
TEST(PlayerFrameWriter, FinishWaitsForEveryQueuedFrameAndAFailedFrameIsLogged)
{
    TempFolder folder;
    WriterGate gate;
    PlayerFrameWriter::Settings settings;
    settings.capacity = 3;
    settings.beforeWrite = [&](const std::string& path) { gate.Hold(path); };
    PlayerFrameWriter writer(settings);
    LogCapture log;
    QueueNumberedFrame(writer, folder, 1);
    const std::string missing = folder / "no/such/folder/frame-2.png";
    FillFrame(writer.NextFrame(kWidth, kHeight), 2);
    writer.QueueFrame(missing);
    QueueNumberedFrame(writer, folder, 3);
    gate.WaitUntilHeld(1);

    std::atomic<bool> finished{false};
    std::thread finisher(
        [&]
        {
            writer.Finish();
            finished.store(true);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(finished.load()) << "Finish returned with frames still queued";
    gate.Open();
    finisher.join();
    EXPECT_EQ(writer.GetWrittenCount(), 2u);
    EXPECT_EQ(writer.GetFailedCount(), 1u);
    EXPECT_TRUE(HoldsFrame(FramePath(folder, 1), 1));
    EXPECT_TRUE(HoldsFrame(FramePath(folder, 3), 3));
    EXPECT_TRUE(log.Contains("The frame " + missing + " cannot be written")) << log.Messages().size();
}
} // namespace
