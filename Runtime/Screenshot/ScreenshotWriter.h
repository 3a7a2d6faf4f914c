#pragma once
// ScreenshotWriter: encodes a captured image as PNG and writes it to its file on an engine thread
// of its own, so that the frame does not wait for compression and the disk. One job runs at a
// time: starting a job first waits for the previous one.
//
// Thread rules: Start and Wait on the main thread; the job's image and path belong to the writer
// thread until Wait returns.
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Screenshot/ScreenshotImage.h"
#include "Runtime/Threads/Thread.h"

class ScreenshotWriter
{
public:
    ScreenshotWriter();
    // Waits for a job still running.
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Waits for the previous job, then writes `image` to `path` on the writer thread. The image
    // is taken (left empty). False when the thread could not be started (logged, image dropped).
    bool Start(const EngineString& path, ScreenshotImage& image);
    // Returns once no job runs.
    void Wait();

    // The job's work, on the calling thread: RGB24 conversion, PNG encoding, the file written by
    // temporary file and rename. On any failure logs "Failed to store screen shot". Frees the
    // image and the path.
    static bool WriteImage(const EngineString& path, ScreenshotImage& image);

private:
    static void* Run(void* writer);

    Thread m_Thread;
    EngineString m_Path;
    ScreenshotImage m_Image;
};
