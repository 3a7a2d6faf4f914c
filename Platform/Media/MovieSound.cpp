/*
 * Decodes a movie's whole first audio track up front, hands the samples to the audio kit as one
 * in-memory sound, and keeps a single channel of it in step with a player. Make returns a loaded
 * object or null, so playback never waits on decoding. Follow then does the rest on repeated
 * calls: it starts, moves, pauses or drops the channel from the state it is given.
 */
#include "Platform/Media/MovieSound.h"
#include <cmath>
#include <string>
#include "Platform/Media/MediaPlayer.h"
#include "Runtime/Logging/Check.h"

namespace
{
audiokit::System*& MediaAudioSystem()
{
    static audiokit::System* s_System = nullptr;
    return s_System;
}
} // namespace

void SetMediaAudioSystem(audiokit::System* system)
{
    MediaAudioSystem() = system;
}

audiokit::System* GetMediaAudioSystem()
{
    return MediaAudioSystem();
}

std::unique_ptr<MovieSound> MovieSound::Make(audiokit::System& system, const MediaAsset& asset)
{
    std::string error;
    std::unique_ptr<MediaReader> reader = asset.MakeReader(&error);
    MediaAudio audio;
    // The null test comes first so that ReadAudio is not called without a reader; both steps write
    // their reason into the same string.
    SK_REFUSE_IF(reader == nullptr || !reader->ReadAudio(audio, &error), nullptr,
                 "The sound of the movie %s is not played: %s", asset.URL().text.c_str(), error.c_str());
    SK_REFUSE_IF(audio.samples.empty(), nullptr, "The sound of the movie %s is empty",
                 asset.URL().text.c_str());
    audiokit::CreateSoundInfo info;
    // Length is in bytes. The reader's limit of 2^26 samples gives at most 2^28 bytes, which fits
    // 32 bits.
    info.length = uint32_t(audio.samples.size() * sizeof(float));
    info.numChannels = audio.channels;
    info.defaultFrequency = audio.rate;
    info.format = audiokit::kSoundFormatPCMFloat;
    std::unique_ptr<MovieSound> sound(new MovieSound());
    sound->m_System = &system;
    const audiokit::Result created =
        system.createSound(reinterpret_cast<const char*>(audio.samples.data()),
                           audiokit::kModeOpenMemory | audiokit::kModeOpenRaw | audiokit::kModeCreateSample |
                               audiokit::kModeLoopOff | audiokit::kMode2D,
                           &info, &sound->m_Sound);
    SK_REFUSE_IF(created != audiokit::kOK, nullptr, "The sound of the movie %s is not played: %s",
                 asset.URL().text.c_str(), audiokit::ErrorString(created));
    // Samples divided by channels gives frames: 88200 samples in 2 channels at 44100 Hz last 1.0
    // second. ReadAudio accepts only 1 to 8 channels, so the divisor is not zero.
    sound->m_Seconds = double(audio.samples.size() / size_t(audio.channels)) / double(audio.rate);
    return sound;
}

MovieSound::~MovieSound()
{
    if (m_Channel != nullptr)
        m_Channel->stop();
    if (m_Sound != nullptr)
        m_Sound->release();
}

// With both pointers null, the destructor and Follow make no kit calls. m_System keeps its old
// value, so System() still tells which system the sound was made on.
void MovieSound::Abandon()
{
    m_Channel = nullptr;
    m_Sound = nullptr;
}

void MovieSound::Follow(bool playing, const MediaTime& time, float volume)
{
    if (m_Sound == nullptr)
        return;
    const double seconds = time.IsValid() ? time.Seconds() : 0.0;
    bool channelPlaying = false;
    if (m_Channel != nullptr && m_Channel->isPlaying(&channelPlaying) != audiokit::kOK)
        m_Channel = nullptr; // ended and reused
    // A finished channel is dropped so that a seek back from the end starts a new one below.
    if (m_Channel != nullptr && !channelPlaying)
        m_Channel = nullptr;
    if (m_Channel == nullptr)
    {
        // A channel only while there is sound left to play at the player's time.
        if (!playing || seconds >= m_Seconds)
            return;
        // The channel starts paused, so its position and volume are set before anything is heard;
        // the setPaused call at the end lets it run.
        if (m_System->playSound(0, m_Sound, true, &m_Channel) != audiokit::kOK)
        {
            m_Channel = nullptr;
            return;
        }
        m_Channel->setPosition(uint32_t(std::lround(seconds * 1000.0)), audiokit::kTimeUnitMS);
    }
    else
    {
        uint32_t position = 0;
        // Small differences are left alone: at 1.50 s against a player at 1.45 s nothing moves,
        // against 1.70 s the channel jumps.
        if (m_Channel->getPosition(&position, audiokit::kTimeUnitMS) == audiokit::kOK &&
            std::fabs(double(position) / 1000.0 - seconds) > kMovieSoundDriftSeconds)
            m_Channel->setPosition(uint32_t(std::lround(seconds * 1000.0)), audiokit::kTimeUnitMS);
    }
    m_Channel->setVolume(volume);
    m_Channel->setPaused(!playing);
}
