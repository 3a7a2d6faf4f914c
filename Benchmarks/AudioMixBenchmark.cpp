// Mixing 64 voices (22.05 kHz mono, resampled to 48 kHz stereo, each with its own volume and pan)
// for 60 s of output: our audio kit in its non-real-time output against OpenAL Soft's loopback
// device rendering the same voices (linear resampling on both sides when OpenAL offers the choice).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Platform/AudioKit/AudioKit.h"

namespace
{
// Two benchmarks do the same mixing job through different libraries and report it in the same
// unit. Both take their clip from MakeClip and their per-voice gain, pan and start offset from the
// same formulas, so a change to one voice setup has to be made in the other too. Each builds its
// whole setup before the timed loop, which then does nothing but pull kBlocks blocks of kBlock
// frames. The voices loop and are not restarted, so later iterations carry on from where the mix
// stood.
constexpr int kVoices = 64;
constexpr int kSourceRate = 22050;
constexpr int kOutputRate = 48000;
constexpr int kBlock = 1024;
constexpr int kSeconds = 60;
// Rounds up to whole blocks: 48000 * 60 = 2880000 frames need 2812.5 blocks, so 2813 are mixed,
// 512 frames more than 60 s.
constexpr int kBlocks = (kOutputRate * kSeconds + kBlock - 1) / kBlock;

// One second of a chord of three partials (so resampling has work in every sample).
std::vector<float> MakeClip()
{
    std::vector<float> clip(kSourceRate);
    for (int i = 0; i < kSourceRate; ++i)
    {
        const double t = double(i) / kSourceRate;
        // The amplitudes add up to 0.6, so the sum stays within -1..1. Each frequency is a whole
        // number of cycles per second, so the one-second clip loops without a jump.
        clip[size_t(i)] = float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 330 * t) +
                                0.1 * std::sin(2 * M_PI * 1100 * t));
    }
    return clip;
}

float VoiceVolume(int voice)
{
    // Seven steps from 0.2 to 1.0, then again from the start: voice 3 gets 0.6, voice 6 gets 1.0
    // and voice 7 is back at 0.2.
    return 0.2f + 0.8f * float(voice % 7) / 6.0f;
}

float VoicePan(int voice)
{
    // Spreads the voices evenly from -1 for voice 0 to 1 for voice 63. OpenALMix needs the result
    // within -1..1 for its square root.
    return -1.0f + 2.0f * float(voice) / float(kVoices - 1);
}

void KitMix(benchmark::State& state)
{
    const std::vector<float> clip = MakeClip();
    char path[] = "/tmp/skarrow-audio-bench-XXXXXX";
    // mkstemp fills in the X's of the path in place and creates the file; the descriptor is not
    // needed because sf_open opens the file by its path.
    const int fd = mkstemp(path);
    close(fd);
    SF_INFO info = {};
    info.samplerate = kSourceRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    sf_writef_float(file, clip.data(), sf_count_t(clip.size()));
    sf_close(file);

    audiokit::System* system = nullptr;
    audiokit::System_Create(&system);
    system->setOutput(audiokit::kOutputNoSoundNRT);
    // The loop below runs one update per block, so the block length here must stay kBlock for both
    // sides to render the same number of frames.
    system->setDSPBufferSize(kBlock, 4);
    system->setSoftwareFormat(kOutputRate, audiokit::kSoundFormatPCMFloat, 0, 2, audiokit::kResamplerLinear);
    system->setSoftwareChannels(kVoices);
    system->init(kVoices, 0, nullptr);
    audiokit::Sound* sound = nullptr;
    if (system->createSound(path, audiokit::kModeLoopNormal, nullptr, &sound) != audiokit::kOK)
    {
        state.SkipWithError("the kit did not load the clip");
        return;
    }
    std::remove(path);
    for (int v = 0; v < kVoices; ++v)
    {
        audiokit::Channel* channel = nullptr;
        // Started paused, so that volume, pan and position are in place before the voice is let
        // go.
        system->playSound(0, sound, true, &channel);
        channel->setVolume(VoiceVolume(v));
        channel->setPan(VoicePan(v));
        // Staggers the voices through the clip; the last one starts at 63 * 97 = 6111, well inside
        // the 22050 samples.
        channel->setPosition(uint32_t(v * 97), audiokit::kTimeUnitPCM);
        channel->setPaused(false);
    }
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocks; ++b)
            system->update();
        uint64_t clock = 0;
        system->getDSPClock(&clock);
        benchmark::DoNotOptimize(clock);
    }
    system->release();
    // Each iteration counts as 64 * 60 = 3840 voice seconds, which kIsRate divides by the measured
    // time.
    state.counters["voice_seconds"] = benchmark::Counter(
        double(kVoices) * kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void OpenALMix(benchmark::State& state)
{
    // Looked up with a null device because none is open yet; the loopback device itself comes from
    // this function.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render == nullptr)
    {
        state.SkipWithError("OpenAL Soft has no loopback device");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    // Key and value pairs closed by a 0. HRTF is turned off so that the stereo output is plain
    // panning, without the extra cost of head filtering.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kOutputRate,
                                 ALC_MONO_SOURCES,
                                 kVoices,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    // A device that failed to open also ends up as a null context, so one check covers both
    // failures.
    ALCcontext* context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
    if (context == nullptr)
    {
        state.SkipWithError("OpenAL Soft refused the loopback context");
        if (device != nullptr)
            alcCloseDevice(device);
        return;
    }
    // The al calls below act on the current context, so this has to come first.
    alcMakeContextCurrent(context);

    const std::vector<float> clip = MakeClip();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alIsExtensionPresent("AL_EXT_FLOAT32"))
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, clip.data(), ALsizei(clip.size() * sizeof(float)),
                     kSourceRate);
    else
    {
        std::vector<int16_t> pcm(clip.size());
        // The clip peaks below 0.6, so the scaled value stays under 19661 and fits 16 bits.
        for (size_t i = 0; i < clip.size(); ++i)
            pcm[i] = int16_t(clip[i] * 32767.0f);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                     kSourceRate);
    }
    // Stays -1 when no linear resampler is found, and the sources then keep their default one.
    ALint linear = -1;
    if (alIsExtensionPresent("AL_SOFT_source_resampler"))
    {
        auto name = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        // "inear" matches both "Linear" and "linear"; if several names match, the last one is
        // used.
        for (ALint i = 0; name != nullptr && i < count; ++i)
            if (std::strstr(name(AL_RESAMPLER_NAME_SOFT, i), "inear") != nullptr)
                linear = i;
    }
    ALuint sources[kVoices];
    alGenSources(kVoices, sources);
    for (int v = 0; v < kVoices; ++v)
    {
        // Pan as a position on the unit half-circle in front of the listener.
        const float pan = VoicePan(v);
        alSourcei(sources[v], AL_SOURCE_RELATIVE, AL_TRUE);
        // The listener faces -z, so pan 0 lies straight ahead and pan 0.6 gives z = -0.8. The
        // distance is 1 for every pan.
        alSource3f(sources[v], AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
        alSourcef(sources[v], AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(sources[v], AL_GAIN, VoiceVolume(v));
        alSourcei(sources[v], AL_LOOPING, AL_TRUE);
        alSourcei(sources[v], AL_BUFFER, ALint(buffer));
        if (linear >= 0)
            alSourcei(sources[v], AL_SOURCE_RESAMPLER_SOFT, linear);
        alSourcei(sources[v], AL_SAMPLE_OFFSET, v * 97);
    }
    alSourcePlayv(kVoices, sources);
    // Two floats per stereo frame, while render counts in frames. Each block overwrites the one
    // before.
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocks; ++b)
            render(device, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voice_seconds"] = benchmark::Counter(
        double(kVoices) * kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
    // Sources go before the buffer, since a buffer still attached to a source cannot be deleted;
    // the context is released before it is destroyed, and the device closes last.
    alDeleteSources(kVoices, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

BENCHMARK(KitMix)->Name("AudioMix/64Voices60s/AudioKit")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenALMix)->Name("AudioMix/64Voices60s/OpenALSoftLoopback")->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN()
