#pragma once
// A movie's sound through the audio kit: the first audio track decoded once into float samples
// (MediaReader::ReadAudio), made into a kit sound and played on one channel that follows its
// player: paused while the player's rate is 0 or its item is not ready, moved to the player's time
// when the two differ by more than kMovieSoundDriftSeconds (a seek), played again after a seek back
// from its end, at the volume of the item's audio mix for that track (1 without one).
//
// The kit system the movies play through is a setting of whoever owns the mixer
// (SetMediaAudioSystem); without one movies play silently. A sound made on a system that is no
// longer the setting is forgotten without calling into that system.
//
// Thread rules: main thread, like the players.
#include <cstdint>
#include <memory>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Media/MediaReader.h"

class MediaAsset;

// The system movies play their sound through (null: none). The caller keeps it alive while it is
// set, and clears the setting before the system is closed or released.
void SetMediaAudioSystem(audiokit::System* system);
audiokit::System* GetMediaAudioSystem();

constexpr double kMovieSoundDriftSeconds = 0.1;

class MovieSound
{
public:
    // The asset's first audio track on the system; null (logged with the movie's URL) when the
    // movie has none that decodes or the kit refuses the sound.
    static std::unique_ptr<MovieSound> Make(audiokit::System& system, const MediaAsset& asset);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // Brings the channel to the player's state.
    void Follow(bool playing, const MediaTime& time, float volume);
    audiokit::System* System() const { return m_System; }
    audiokit::Channel* Channel() const { return m_Channel; }
    // The sound's length in seconds.
    double Seconds() const { return m_Seconds; }
    // The system went away: the sound and channel are not touched again.
    void Abandon();

private:
    MovieSound() = default;
    audiokit::System* m_System = nullptr;
    audiokit::Sound* m_Sound = nullptr;
    audiokit::Channel* m_Channel = nullptr;
    double m_Seconds = 0.0;
};
