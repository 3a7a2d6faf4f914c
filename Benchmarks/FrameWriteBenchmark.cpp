// The main thread's time per frame written as PNG by "-write-frames", 1136 x 640: the player's
// golden game-scene frames (Player/Tests/Data, decoded once) stand for what the display shows,
// copied into the frame image as the read-back fills it. The engine side is the player's frame
// writer (PlayerFrameWriter: the frame copied into its next image and queued; the fast encoding
// and the file on its own thread, four frames queued at most, the main thread waiting only while
// the queue is full); the peer is the player's earlier synchronous write, encoded with
// EncodeImageToPNG's defaults (level 1, adaptive filter) and written with WriteBytesToFile on the
// main thread. A third case encodes synchronously with the fast options, for the encoder's share.
// CPU time is the main thread's; wall time includes its waits for a full queue. Files go to a
// temporary folder, sixteen names reused.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>
#include "Player/Display/PlayerFrameWriter.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/EngineString.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kFileNames = 16;

struct Frames
{
    std::vector<Image*> images;
    std::string folder;
    // The files and the folder go at exit.
    ~Frames()
    {
        for (int i = 0; i < kFileNames; ++i)
            std::remove(FramePath(i).c_str());
        if (!folder.empty())
            rmdir(folder.c_str());
    }
    std::string FramePath(int64_t number) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", int(number % kFileNames));
        return folder + name;
    }
};

Frames& GoldenFrames()
{
    static Frames frames;
    static bool loaded = [&]
    {
        for (const char* name : {"GameSceneFrame60GLES.png", "GameSceneModelRunGLES.png", "GameSceneModelJumpGLES.png"})
        {
            std::ifstream file(std::string(SKARROW_PLAYER_TEST_DATA) + "/" + name, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            ImageLoadTargetImage target;
            if (bytes.empty() || !LoadImage(target, bytes.data(), bytes.size()))
                continue;
            Image* image = new Image(target.GetImage().GetWidth(), target.GetImage().GetHeight(), kTexFormatRGBA32);
            ImageReference::BlitImage(target.GetImage(), *image, kBlitCopy);
            frames.images.push_back(image);
        }
        char folder[] = "/tmp/skarrow-frame-write-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            frames.folder = folder;
        return true;
    }();
    benchmark::DoNotOptimize(loaded);
    return frames;
}

// What the read-back does: the frame's rows into the image to write.
void ReadFrame(const Image& shown, ImageReference& frame)
{
    std::memcpy(frame.GetImageData(), shown.GetImageData(), size_t(shown.GetRowBytes()) * size_t(shown.GetHeight()));
}

bool Ready(benchmark::State& state, const Frames& frames)
{
    if (frames.images.size() == 3 && !frames.folder.empty() && frames.images[0]->GetWidth() == 1136 &&
        frames.images[0]->GetHeight() == 640)
        return true;
    state.SkipWithError("the golden frames cannot be read or the folder cannot be made");
    return false;
}

void SynchronousWrite(benchmark::State& state, const PNGEncodeOptions* options)
{
    Frames& frames = GoldenFrames();
    if (!Ready(state, frames))
        return;
    int64_t number = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const Image& shown = *frames.images[size_t(number % 3)];
        Image frame(shown.GetWidth(), shown.GetHeight(), kTexFormatRGBA32);
        ReadFrame(shown, frame);
        dynamic_array<uint8_t> png(kMemTempAlloc);
        const bool encoded = options != nullptr ? EncodeImageToPNG(frame, png, *options) : EncodeImageToPNG(frame, png);
        if (!encoded || !WriteBytesToFile(png.data(), png.size(), EngineString(frames.FramePath(number).c_str())))
        {
            state.SkipWithError("a frame was not written");
            return;
        }
        bytes += png.size();
        ++number;
    }
    state.counters["file_bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void ThroughFrameWriter(benchmark::State& state)
{
    Frames& frames = GoldenFrames();
    if (!Ready(state, frames))
        return;
    PlayerFrameWriter writer;
    int64_t number = 0;
    for (auto _ : state)
    {
        const Image& shown = *frames.images[size_t(number % 3)];
        ImageReference& frame = writer.NextFrame(shown.GetWidth(), shown.GetHeight());
        ReadFrame(shown, frame);
        writer.QueueFrame(frames.FramePath(number));
        ++number;
    }
    writer.Finish();
    if (writer.GetFailedCount() != 0 || writer.GetWrittenCount() != size_t(number))
        state.SkipWithError("a frame was not written");
}

void ThroughSynchronousDefaultEncode(benchmark::State& state)
{
    SynchronousWrite(state, nullptr);
}

void ThroughSynchronousFastEncode(benchmark::State& state)
{
    SynchronousWrite(state, &kFastPNGEncodeOptions);
}
} // namespace

BENCHMARK(ThroughFrameWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughSynchronousDefaultEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughSynchronousFastEncode)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
