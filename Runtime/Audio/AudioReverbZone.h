#pragma once
// A reverb zone as the audio manager keeps it: a place (its game object's transform), the distances
// over which it fades out around the listener, a preset of the kit (0 off .. 26) or, with
// kReverbZoneUserPreset, properties of its own, and the kit reverb that plays it. No component
// class makes one: the code that holds a record adds it to the manager (AddReverbZone), which
// sets it up in the kit, updates it every frame after the sources, sets it up again after a kit
// restart and releases its kit reverb when the kit stops; RemoveReverbZone takes it back.
//
//   AudioReverbZone zone(gameObject.GetInstanceID());
//   zone.m_ReverbPreset = 8; // concert hall
//   GetAudioManager().AddReverbZone(&zone);
//
// Main thread.
#include <cstdint>
#include "Platform/AudioKit/AudioKit.h"

// The first preset index that takes the zone's own properties.
constexpr int32_t kReverbZoneUserPreset = audiokit::kReverbPresetCount;

// The zone's own properties (levels in millibels, times in seconds, references in Hz).
struct AudioReverbZoneProperties
{
    int32_t room = -1000;
    int32_t roomHF = -100;
    int32_t roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    int32_t reflections = -2602;
    float reflectionsDelay = 0.007f;
    int32_t reverb = 200;
    float reverbDelay = 0.011f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
};

class AudioReverbZone
{
public:
    explicit AudioReverbZone(int32_t gameObjectInstanceID) : m_GameObjectID(gameObjectInstanceID) {}
    // Leaves the manager's list and releases the kit reverb.
    ~AudioReverbZone();
    AudioReverbZone(const AudioReverbZone&) = delete;
    AudioReverbZone& operator=(const AudioReverbZone&) = delete;

    // With audio on: makes the kit reverb when missing (its failure logged with the kit's text),
    // activates it, has the manager reroute the reverb units, applies the zone and updates the kit.
    void Init();
    // Gives the kit reverb the transform's world position, the distances and the properties (the
    // preset's, or the off preset with the zone's own). Nothing without a kit reverb; a zone whose
    // game object is gone keeps its last place.
    void Update();
    // Releases the kit reverb.
    void Release();
    // The kit properties the zone asks for.
    audiokit::ReverbProperties GetKitProperties() const;
    audiokit::Reverb* GetKitReverb() const { return m_Reverb; }

    int32_t m_GameObjectID;
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    AudioReverbZoneProperties m_Properties;

private:
    audiokit::Reverb* m_Reverb = nullptr;
};
