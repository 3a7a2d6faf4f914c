// User sounds: samples from the creator's read callback. A user sample reads every frame at
// creation; a user stream reads its first window at creation and then, on the mixing side before
// each block, slides its window past what its voices played and reads more, outside the mix lock
// so that a callback may call the kit (and release its own sound).
#include <algorithm>
#include <cstring>
#include <vector>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
namespace
{
constexpr uint32_t kDefaultDecodeBytes = 4096;
// The largest user sample read at creation (frames x channels floats).
constexpr uint64_t kMaxUserSampleFloats = uint64_t(1) << 28;

// Converts `frames` frames of the source's format from `bytes` into `out` (interleaved floats).
void ToFloats(const UserSource& user, int32_t channels, const uint8_t* bytes, uint32_t frames, float* out)
{
    const size_t count = size_t(frames) * size_t(channels);
    if (user.format == kSoundFormatPCM16)
    {
        for (size_t i = 0; i < count; ++i)
        {
            int16_t sample;
            std::memcpy(&sample, bytes + 2 * i, 2);
            out[i] = float(sample) / 32768.0f;
        }
    }
    else
        std::memcpy(out, bytes, count * sizeof(float));
}

// Reads `frames` frames through the callback in chunks into `bytes`; a failing read, or a release
// of the sound from inside a read, leaves the rest zero. A decoded stream whose bytes have not all
// arrived stops after the frames it had. Answers the frames read. Runs without the mix lock.
uint32_t ReadFrames(const UserSource& user, Sound* sound, uint8_t* bytes, uint32_t frames)
{
    std::memset(bytes, 0, size_t(frames) * user.bytesPerFrame);
    for (uint32_t done = 0; done < frames && !user.released.load(std::memory_order_acquire);)
    {
        const uint32_t count = std::min(user.chunkFrames, frames - done);
        uint8_t* at = bytes + size_t(done) * user.bytesPerFrame;
        if (user.readArrived != nullptr)
        {
            bool waiting = false;
            const uint32_t got = user.readArrived(sound, at, count * user.bytesPerFrame, &waiting);
            if (waiting)
                return done + got / user.bytesPerFrame;
        }
        else if (user.read(sound, at, count * user.bytesPerFrame) != kOK)
            break;
        done += count;
    }
    return frames;
}

struct StreamJob
{
    Sound::Data* data = nullptr;
    int64_t seek = -1;
    uint32_t frames = 0;
    std::vector<uint8_t> bytes;
};
} // namespace

Result CreateUserSound(System::State& state, uint32_t mode, const CreateSoundInfo* info, Sound::Data& data)
{
    if (info == nullptr || info->pcmRead == nullptr || info->numChannels < 1 || info->numChannels > 16 ||
        info->defaultFrequency <= 0 ||
        (info->format != kSoundFormatPCM16 && info->format != kSoundFormatPCMFloat))
        return kErrInvalidParam;
    auto* user = new UserSource;
    data.user = user;
    user->read = info->pcmRead;
    user->setPosition = info->pcmSetPosition;
    user->format = info->format;
    user->bytesPerFrame = uint32_t(info->numChannels) * (info->format == kSoundFormatPCM16 ? 2u : 4u);
    const uint32_t decodeBytes = info->decodeBufferSize != 0 ? info->decodeBufferSize : kDefaultDecodeBytes;
    user->chunkFrames = std::max(1u, decodeBytes / user->bytesPerFrame);
    user->totalFrames = info->length / user->bytesPerFrame;
    user->stream = (mode & kModeCreateStream) != 0;
    data.channels = info->numChannels;
    data.rate = info->defaultFrequency;
    data.defaultFrequency = float(info->defaultFrequency);
    data.self = new Sound(&data);
    if (user->totalFrames == 0)
        return kErrInvalidParam;

    if (!user->stream && user->totalFrames * uint64_t(info->numChannels) > kMaxUserSampleFloats)
        return kErrMemory;
    return ReadFirstFrames(state, data);
}

Result ReadFirstFrames(System::State& state, Sound::Data& data)
{
    UserSource* user = data.user;
    uint64_t frames = user->totalFrames;
    if (user->stream)
    {
        // Whole reads: the window holds a whole number of the creator's chunks.
        const uint32_t wanted = std::max(user->chunkFrames * 2, state.bufferLength * 8);
        user->capacity = (wanted + user->chunkFrames - 1) / user->chunkFrames * user->chunkFrames;
        frames = std::min<uint64_t>(frames, user->capacity);
    }
    const uint32_t allocation = user->stream ? user->capacity : uint32_t(frames);
    data.pcm = static_cast<float*>(
        KitAlloc((size_t(allocation) + 1) * size_t(data.channels) * sizeof(float), data.memoryType));
    if (data.pcm == nullptr)
        return kErrMemory;
    std::memset(data.pcm, 0, (size_t(allocation) + 1) * size_t(data.channels) * sizeof(float));
    std::vector<uint8_t> bytes(size_t(frames) * user->bytesPerFrame);
    frames = ReadFrames(*user, data.self, bytes.data(), uint32_t(frames));
    ToFloats(*user, data.channels, bytes.data(), uint32_t(frames), data.pcm);
    data.frames = uint32_t(frames);
    user->cursor = frames;
    data.loopStart = 0;
    data.loopEnd = data.frames > 0 ? data.frames - 1 : 0;
    return kOK;
}

void FillUserStreams(System::State& state, std::unique_lock<std::mutex>& lock)
{
    std::vector<StreamJob> jobs;
    for (Sound::Data* data : state.sounds)
    {
        UserSource* user = data->user;
        if (user == nullptr || !user->stream || user->reading > 0)
            continue;
        uint64_t played = UINT64_MAX;
        bool loop = false;
        for (const Channel::Voice* voice : state.voices)
            if (voice->inUse && !voice->ending && voice->sound == data)
            {
                played = std::min<uint64_t>(played, voice->position >> 32);
                loop = loop || ((voice->mode & kModeLoopNormal) != 0 && voice->loopCount != 0);
            }
        if (played == UINT64_MAX)
            continue;
        const size_t channels = size_t(data->channels);
        if (user->seek >= 0)
        {
            user->cursor = user->windowStart = uint64_t(user->seek);
            data->frames = 0;
        }
        else if (played > 0)
        {
            // Slide the window past what every voice has played.
            const uint32_t shift = uint32_t(std::min<uint64_t>(played, data->frames));
            std::memmove(data->pcm, data->pcm + shift * channels,
                         (data->frames - shift) * channels * sizeof(float));
            data->frames -= shift;
            user->windowStart += shift;
            for (Channel::Voice* voice : state.voices)
                if (voice->inUse && voice->sound == data)
                    voice->position -= uint64_t(shift) << 32;
        }
        StreamJob job;
        job.data = data;
        job.seek = user->seek;
        user->seek = -1;
        if (user->cursor >= user->totalFrames)
        {
            if (!loop)
            {
                user->more = false;
                continue;
            }
            // A looping voice hears the stream from its start again, right after its end.
            job.seek = 0;
            user->cursor = 0;
        }
        const uint32_t room = user->capacity - data->frames;
        const uint64_t left = user->totalFrames - user->cursor;
        if (room < user->chunkFrames && left > room && job.seek < 0)
            continue;
        job.frames = uint32_t(std::min<uint64_t>(room, left));
        if (job.frames < left)
            job.frames -= job.frames % user->chunkFrames; // whole reads until the stream's end
        if (job.frames == 0 && job.seek < 0)
            continue;
        ++user->reading;
        user->readingThread = std::this_thread::get_id();
        jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return;
    lock.unlock();
    for (StreamJob& job : jobs)
    {
        const UserSource& user = *job.data->user;
        if (user.released.load(std::memory_order_acquire))
            continue; // released from inside an earlier job's callback
        if (job.seek >= 0 && user.setPosition != nullptr)
            user.setPosition(job.data->self, 0, uint32_t(job.seek), kTimeUnitPCM);
        job.bytes.resize(size_t(job.frames) * user.bytesPerFrame);
        job.frames = ReadFrames(user, job.data->self, job.bytes.data(), job.frames);
    }
    lock.lock();
    for (StreamJob& job : jobs)
    {
        Sound::Data* data = job.data;
        UserSource& user = *data->user;
        --user.reading;
        if (user.releasePending)
        {
            if (user.reading == 0)
                DeleteSoundData(data);
            continue;
        }
        if (user.seek >= 0)
            continue; // a seek came during the read: its frames are of the old position
        const size_t channels = size_t(data->channels);
        ToFloats(user, data->channels, job.bytes.data(), job.frames, data->pcm + data->frames * channels);
        data->frames += job.frames;
        user.cursor += job.frames;
        std::memset(data->pcm + data->frames * channels, 0, channels * sizeof(float));
        data->loopEnd = data->frames > 0 ? data->frames - 1 : 0;
    }
    state.userReadDone.notify_all();
}
} // namespace audiokit
