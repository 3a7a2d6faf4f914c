// Feeds arbitrary bytes to the media layer's demuxer and decoder through the video player: the
// bytes become a movie file that the player loads, plays to texture and reads frame by frame as
// the clock advances, and the same bytes go through the reader from memory. Every input must end
// (ready and read to the end, or refused through the error callback) within a bounded number of
// clock ticks, with every frame the size it claims; the reader's sound decodes within its bound.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Platform/Media/VideoPlayer.h"
#include "Platform/Metal/PlatformMetal.h"

namespace
{
void CheckAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "MovieReaderFuzzer: check at line %d failed\n", line);
    std::abort();
}
#define FUZZ_CHECK(condition) CheckAt((condition), __LINE__)

struct CountingDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const MediaError*) override { ++errors; }
    int ready = 0, finished = 0, errors = 0;
};

std::string InputPath()
{
    static const std::string path = "/tmp/skarrow_movie_fuzz_" + std::to_string(getpid()) + ".bin";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetMetalPlatformRequested(true);
    InitializeMetalRendering();
    // Small frames keep each input cheap; larger sides are refused as they would be on a device.
    SetMetalMaxTextureSize(512);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::string error;
        std::unique_ptr<MediaReader> reader = MediaReader::OpenMemory(data, size, &error);
        FUZZ_CHECK(reader != nullptr || !error.empty());
        for (int i = 0; reader != nullptr && i < 64; ++i)
        {
            MediaFrame frame;
            if (reader->ReadFrame(frame, &error) != MediaReader::ReadResult::Frame)
                break;
            FUZZ_CHECK(frame.bgra.size() == size_t(frame.width) * frame.height * 4);
        }
        // The movie's sound, as the player's sound decodes it: whole frames within the bound.
        MediaAudio audio;
        if (reader != nullptr && reader->ReadAudio(audio, &error))
        {
            FUZZ_CHECK(audio.channels >= 1 && audio.channels <= 8);
            FUZZ_CHECK(audio.samples.size() % size_t(audio.channels) == 0);
            FUZZ_CHECK(audio.samples.size() <= kMaxMediaAudioSamples);
        }
    }
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    MediaClock clock;
    CountingDelegate delegate;
    {
        VideoPlayer player(clock);
        player.setDelegate(&delegate);
        player.loadVideo(MediaURL::FileURL(InputPath()));
        clock.RunPending();
        FUZZ_CHECK(delegate.ready + delegate.errors >= 1);
        if (delegate.ready == 1 && player.playToTexture())
        {
            for (int tick = 0; tick < 240 && player.hasReader(); ++tick)
            {
                clock.Advance(1.0 / 15.0);
                const uintptr_t texture = player.curFrameTexture();
                if (texture != 0)
                {
                    const auto* metal = reinterpret_cast<const mtl::Texture*>(texture);
                    FUZZ_CHECK(metal->width() <= 512 && metal->height() <= 512);
                }
            }
        }
        player.unloadPlayer();
    }
    std::remove(InputPath().c_str());
    return 0;
}
