#pragma once
// The game's placeholder sounds: short generated tones and noise bursts as audio clips whose
// samples lie in one resource file of the data folder, each in the format its load type needs
// (16-bit PCM for a clip decoded at load, IMA ADPCM for one held compressed in memory, Ogg Vorbis
// for a streamed one). Main thread.
#include <cstdint>
#include <vector>

class AudioClip;

struct PlaceholderSound
{
    const char* name;
    int32_t loadType;          // "m_LoadType"
    int32_t compressionFormat; // "m_CompressionFormat": 0 PCM, 1 Vorbis, 2 ADPCM
    float seconds;
    int32_t rate;
};
// In resource order (the streamed clip last: nothing follows its stream in the file).
constexpr PlaceholderSound kPlaceholderSounds[] = {
    {"EngineLoop", 0, 0, 1.0f, 22050}, // a low two-tone hum that loops
    {"Coin", 1, 2, 0.15f, 22050},      // a short bright tone that decays
    {"Crash", 1, 2, 0.4f, 22050},      // a noise burst that decays
    {"ChaseLoop", 0, 0, 1.0f, 22050},  // the pursuer's running steps: two thuds a second that loop
    {"Music", 2, 1, 4.0f, 44100},      // a slow arpeggio
};
// The resource file beside "sharedassets0.assets" that holds their samples.
constexpr const char* kPlaceholderSoundResource = "sharedassets0.resource";

// Writes the samples of kPlaceholderSounds to kPlaceholderSoundResource in `folder` and makes one
// clip per sound (named, its settings and resource range set) in `out`, in order. A program that
// does not run the audio module (its clip class unregistered) gets neither, and true. False
// (logged) when a sound cannot be encoded or the file cannot be written; the clips made stay the
// caller's.
bool MakePlaceholderSounds(const char* folder, std::vector<AudioClip*>& out);
