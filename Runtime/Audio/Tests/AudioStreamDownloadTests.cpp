// Downloaded sounds: the sound download handler of a web request fed from another thread while
// its clip plays the bytes that have come (waiting, silent, for the rest), the clip made through
// the audio module's interface with its refusals, and the download's lock while the kit reads it
// and the connection appends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/DownloadHandlerAudioClip.h"
#include "Runtime/Audio/Tests/AudioTestScene.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"

using namespace audiokit;
using namespace audiotest;

namespace
{
constexpr int32_t kRate = 48000;

// A 16-bit mono WAV of `frames` frames whose sample i is (i % 2000) + 1 (never 0).
std::vector<uint8_t> CountingWav(uint32_t frames)
{
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    u32(36 + frames * 2);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint16_t(i % 2000 + 1));
    return bytes;
}

class AudioStreamDownload : public MasterTapScene
{
protected:
    // The non-silent left samples heard until now.
    static std::vector<float> Heard()
    {
        std::vector<float> heard;
        for (float x : Left())
            if (x != 0.0f)
                heard.push_back(x);
        return heard;
    }
};

// The connection's thread feeds the handler piece by piece while the main thread mixes: the clip
// exists once the header has come, plays before the download is complete, waits silently where
// the bytes run out (its source keeps playing), and in the end every frame of the file was heard
// once, in order.
TEST_F(AudioStreamDownload, ASoundPlaysWhileItStreamsInAndLosesNoFrame)
{
    constexpr uint32_t kFrames = 24000;
    const std::vector<uint8_t> file = CountingWav(kFrames);
    DownloadHandlerAudioClip* handler =
        SK_NEW(DownloadHandlerAudioClip, kMemWebRequest)("http://host/music/song.wav", 0, true);
    auto feed = [&](size_t from, size_t to)
    {
        std::thread connection(
            [&]
            {
                if (from == 0)
                    handler->OnContentLength(uint32_t(file.size()));
                handler->ReceiveData(file.data() + from, uint32_t(to - from));
                if (to == file.size())
                    handler->OnComplete();
            });
        connection.join();
    };
    EXPECT_EQ(handler->GetAudioClip(), nullptr) << "nothing has come";
    feed(0, 44 + 2 * 5000 + 1); // the header, 5000 frames and half a frame
    AudioClip* clip = handler->GetAudioClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), "song.wav");
    EXPECT_EQ(handler->GetAudioClip(), clip) << "made once";
    EXPECT_NEAR(handler->GetProgress(), float(44 + 2 * 5000 + 1) / float(file.size()), 1e-6f);
    AudioSource& source = Source("radio", Vector3f(0.0f, 0.0f, 0.0f));
    source.SetSpatialBlend(0.0f);
    source.SetAudioClip(clip);
    source.Play();
    Frames(10);
    // The stream decodes in reads of 1024 frames: what had come, to the last whole read.
    EXPECT_EQ(Heard().size(), 5000u / 1024u * 1024u) << "what had come, then silence";
    EXPECT_TRUE(source.IsPlaying()) << "the source waits for the rest";
    feed(44 + 2 * 5000 + 1, 44 + 2 * 15000);
    Frames(12);
    EXPECT_EQ(Heard().size(), 15000u / 1024u * 1024u);
    feed(44 + 2 * 15000, file.size());
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    Frames(20);
    EXPECT_FALSE(source.IsPlaying()) << "the stream ends with the file";

    const std::vector<float> heard = Heard();
    ASSERT_EQ(heard.size(), size_t(kFrames));
    const float gain = std::cos(3.14159265f * 0.25f); // a centred mono voice
    for (uint32_t i = 0; i < kFrames; ++i)
        ASSERT_NEAR(heard[i], float(i % 2000 + 1) / 32768.0f * gain, 1e-6f) << "frame " << i;

    // A destroyed clip is not made again.
    DestroyObjectImmediate(clip);
    EXPECT_EQ(handler->GetAudioClip(), nullptr);
    handler->Release();
}

// Without streaming the clip comes once the download is complete; a failed transfer ends the
// download where it stopped.
TEST_F(AudioStreamDownload, AHandlerThatDoesNotStreamMakesItsClipWhenTheDownloadEnds)
{
    const std::vector<uint8_t> file = CountingWav(4800);
    DownloadHandlerAudioClip* handler =
        SK_NEW(DownloadHandlerAudioClip, kMemWebRequest)("http://host/clip.wav", 0, false);
    handler->ReceiveData(file.data(), uint32_t(file.size()));
    EXPECT_EQ(handler->GetAudioClip(), nullptr) << "not complete";
    handler->OnFailure();
    EXPECT_TRUE(handler->GetDownload()->IsDone());
    AudioClip* clip = handler->GetAudioClip();
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->GetLength(), 0.1f, 0.001f);
    DestroyObjectImmediate(clip);
    handler->Release();
}

// The module's interface refuses the URLs a clip cannot stream, logs the clip's error, deletes
// the clip and lets the reader go.
TEST_F(AudioStreamDownload, TheInterfaceRefusesURLsThatCannotStream)
{
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    struct Case
    {
        const char* url;
        bool stream;
        const char* error;
    } cases[] = {
        {"http://host/a.ogg", true, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/a.xm", true, "Tracker files (XM/IT/MOD/S3M) cannot be streamed"},
        {"http://host/a.mp3?x=1", false, "Unable to determine the audio type from the URL"},
    };
    for (const Case& c : cases)
    {
        auto reader = std::make_shared<AudioDownload>();
        LogCapture log;
        EXPECT_EQ(audio->CreateAudioClipForStream(reader, "a", c.url, c.stream, false, 0), nullptr) << c.url;
        EXPECT_TRUE(log.Contains(c.error)) << c.url;
        EXPECT_EQ(reader.use_count(), 1) << "the reader is let go";
    }
    EXPECT_TRUE(audio->IsStreamableURL("http://host/SONG.MP3"));
    EXPECT_TRUE(audio->IsStreamableURL("http://host/a.wav"));
    EXPECT_FALSE(audio->IsStreamableURL("http://host/a.ogg"));
    EXPECT_FALSE(audio->IsStreamableURL("http://host/a"));
}

// The download's invariant: its bytes are read and appended only under its mutex. The kit's read
// is held in the middle of its copy while the connection appends enough to move the array: the
// append waits for the copy, and the copy gives the bytes as they were.
TEST(AudioDownloadLock, AnAppendWaitsForTheReadInTheMiddleOfItsCopy)
{
    static AudioDownload* s_Download;
    static std::atomic<bool> s_Appended;
    static std::thread s_Connection;
    static std::vector<uint8_t> s_More;
    AudioDownload download;
    s_Download = &download;
    s_Appended = false;
    s_More.assign(1 << 20, 0xEE);
    std::vector<uint8_t> first(64);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(i);
    download.Append(first.data(), first.size());
    download.m_ReadHookForTesting = []
    {
        s_Download->m_ReadHookForTesting = nullptr;
        s_Connection = std::thread(
            []
            {
                s_Download->Append(s_More.data(), s_More.size());
                s_Appended = true;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(s_Appended.load()) << "the append went ahead during the copy";
    };
    std::vector<uint8_t> out(64, 0);
    EXPECT_EQ(download.Read(0, out.data(), out.size()), 64u);
    s_Connection.join();
    EXPECT_TRUE(s_Appended.load());
    EXPECT_EQ(out, first);
    EXPECT_EQ(download.GetArrivedSize(), 64u + s_More.size());
}
} // namespace
