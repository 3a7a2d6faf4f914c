#pragma once
// Writes frames as PNG files on a thread of its own ("FrameWriter"), in the order they are queued,
// so that the thread that draws only reads each frame back: a bounded queue of frame images, reused
// from one frame to the next. The files are encoded with kFastPNGEncodeOptions unless set otherwise
// (the same frame always gives the same bytes) and written with WriteBytesToFile.
//
//   PlayerFrameWriter writer;
//   ImageReference& frame = writer.NextFrame(width, height);   // blocks while the queue is full
//   ... read the frame into it ...
//   writer.QueueFrame("frames/frame-0003.png");
//   writer.Finish();                                          // every queued frame is on disk
//
// A frame that cannot be encoded or written logs the error "The frame <path> cannot be written" on
// the writing thread and counts in GetFailedCount(); the frames after it are still written.
//
// Invariant: the `m_Queued` slots from `m_Head` on belong to the writing thread and the slot after
// them (NextFrame's) to the producer alone, and both counters change only under `m_Mutex`, so a
// producer never fills a slot whose frame is still being encoded: NextFrame waits while all
// `capacity` slots are queued, and a slot leaves the queue only once its file is written.
//
// Thread rules: one producer thread calls NextFrame, QueueFrame, Finish and the destructor, in that
// order per frame; the counters may be read from any thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Threads/Thread.h"

class PlayerFrameWriter
{
public:
    static constexpr size_t kDefaultCapacity = 4;

    struct Settings
    {
        // Frames queued at most (at least 1); the producer blocks on the next one.
        size_t capacity = kDefaultCapacity;
        PNGEncodeOptions options = kFastPNGEncodeOptions;
        // Runs on the writing thread before each frame is encoded, with its path (tests hold the
        // writer there).
        std::function<void(const std::string& path)> beforeWrite;
    };

    PlayerFrameWriter() : PlayerFrameWriter(Settings()) {}
    explicit PlayerFrameWriter(Settings settings);
    // Finishes: every queued frame is written first.
    ~PlayerFrameWriter();
    PlayerFrameWriter(const PlayerFrameWriter&) = delete;
    PlayerFrameWriter& operator=(const PlayerFrameWriter&) = delete;

    // The RGBA32 image of the given size to read the next frame into; blocks while `capacity` frames
    // wait to be written. Starts the writing thread on the first call (again after Finish); when
    // it cannot start (logged), QueueFrame writes each frame itself. The image's pixels are whatever
    // an earlier frame left.
    ImageReference& NextFrame(int32_t width, int32_t height);
    // Queues the frame NextFrame gave for writing to the path; nothing without a NextFrame before it.
    void QueueFrame(std::string path);
    // Waits until every queued frame is written, then ends the writing thread and frees the images.
    void Finish();

    // Frames written, and frames that could not be encoded or written, since the writer was made.
    size_t GetWrittenCount() const;
    size_t GetFailedCount() const;
    // Frames queued whose files are not written.
    size_t GetQueuedCount() const;

private:
    struct Slot
    {
        Image image;
        std::string path;
    };
    static void* WriterEntry(void* writer);
    void WriteFrames();
    void WriteFrame(Slot& slot);

    Settings m_Settings;
    std::vector<std::unique_ptr<Slot>> m_Slots;
    mutable std::mutex m_Mutex;
    std::condition_variable m_FrameQueued;  // the writing thread waits for a frame or the end
    std::condition_variable m_FrameWritten; // the producer waits for room or for the drain
    size_t m_Head = 0;
    size_t m_Queued = 0;
    bool m_Filling = false; // the producer holds the slot after the queued ones
    bool m_Stopping = false;
    bool m_ThreadStarted = false;
    size_t m_Written = 0;
    size_t m_Failed = 0;
    Thread m_Thread;
};
