/*
 * Turns the plain object references of the script bindings into sources and clips and hands each
 * call on, keeping no state of its own. Sources are cast without a check, while clips are checked
 * by type, and a wrong one gives 0, false or no action. Clamping, refusals and warnings are left
 * to the source and clip methods, so a setter returning here does not mean that the value was
 * taken.
 */
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"

namespace
{
// The cast is unchecked, so the caller must pass an AudioSource; any other object is undefined
// behaviour.
AudioSource& SourceOf(Object& object)
{
    return static_cast<AudioSource&>(object);
}

// Null and an object of another type both come back as null, so callers need a single test.
AudioClip* ClipOf(Object* object)
{
    return object != nullptr && object->Is<AudioClip>() ? static_cast<AudioClip*>(object) : nullptr;
}
} // namespace

int32_t AudioModuleScripting::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputSampleRate() : 0;
}

float AudioModuleScripting::GetClipLength(Object& clip)
{
    const AudioClip* audioClip = ClipOf(&clip);
    return audioClip != nullptr ? audioClip->GetLength() : 0.0f;
}

bool AudioModuleScripting::HasScriptData(Object& clip)
{
    const AudioClip* audioClip = ClipOf(&clip);
    return audioClip != nullptr && audioClip->IsScriptClip();
}

// Only creates the object. Length, channel count and frequency come afterwards through
// InitScriptClip.
Object* AudioModuleScripting::NewClip()
{
    return Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
}

// False means either that the object is not a clip or that the clip refused the values.
bool AudioModuleScripting::InitScriptClip(Object& clip, int32_t lengthSamples, int32_t channels,
                                          int32_t frequency, bool stream)
{
    AudioClip* audioClip = ClipOf(&clip);
    return audioClip != nullptr && audioClip->InitScriptData(lengthSamples, channels, frequency, stream);
}

float AudioModuleScripting::GetVolume(Object& source)
{
    return SourceOf(source).GetVolume();
}

float AudioModuleScripting::GetPitch(Object& source)
{
    return SourceOf(source).GetPitch();
}

bool AudioModuleScripting::GetLoop(Object& source)
{
    return SourceOf(source).GetLoop();
}

Object* AudioModuleScripting::GetClip(Object& source)
{
    return SourceOf(source).GetAudioClip();
}

void AudioModuleScripting::SetPlayOnAwake(Object& source, bool playOnAwake)
{
    SourceOf(source).SetPlayOnAwake(playOnAwake);
}

void AudioModuleScripting::SetRolloffMode(Object& source, int32_t mode)
{
    SourceOf(source).SetRolloffMode(mode);
}

void AudioModuleScripting::SetVolume(Object& source, float volume)
{
    SourceOf(source).SetVolume(volume);
}

// The source refuses an infinite or NaN pitch, and a negative one for some clips, with a warning.
// GetPitch then still answers the earlier value.
void AudioModuleScripting::SetPitch(Object& source, float pitch)
{
    SourceOf(source).SetPitch(pitch);
}

void AudioModuleScripting::SetLoop(Object& source, bool loop)
{
    SourceOf(source).SetLoop(loop);
}

void AudioModuleScripting::SetBypassEffects(Object& source, bool bypass)
{
    SourceOf(source).SetBypassEffects(bypass);
}

void AudioModuleScripting::SetPriority(Object& source, int32_t priority)
{
    SourceOf(source).SetPriority(priority);
}

void AudioModuleScripting::SetMinDistance(Object& source, float distance)
{
    SourceOf(source).SetMinDistance(distance);
}

void AudioModuleScripting::SetMaxDistance(Object& source, float distance)
{
    SourceOf(source).SetMaxDistance(distance);
}

// Replaces the source's whole pan level curve with one constant, so a curve that varied with
// distance is lost.
void AudioModuleScripting::SetSpatialBlend(Object& source, float blend)
{
    SourceOf(source).SetSpatialBlend(blend);
}

float AudioModuleScripting::GetSecPosition(Object& source)
{
    return SourceOf(source).GetSecPosition();
}

void AudioModuleScripting::SetSecPosition(Object& source, float seconds)
{
    SourceOf(source).SetSecPosition(seconds);
}

uint32_t AudioModuleScripting::GetSamplePosition(Object& source)
{
    return SourceOf(source).GetSamplePosition();
}

void AudioModuleScripting::SetSamplePosition(Object& source, uint32_t samples)
{
    SourceOf(source).SetSamplePosition(samples);
}

// Null or an object that is not a clip clears the source's clip. A real change of clip also stops
// the source, one-shots included.
void AudioModuleScripting::SetAudioClip(Object& source, Object* clip)
{
    SourceOf(source).SetAudioClip(ClipOf(clip));
}

// A delay of 2.5 is passed on as -2.5. Zero, a negative delay and NaN all fail the comparison and
// are passed on as 0.0.
void AudioModuleScripting::Play(Object& source, double delaySeconds)
{
    // A delay counts from the DSP clock: the source's relative (negative) time.
    SourceOf(source).Play(delaySeconds > 0.0 ? -delaySeconds : 0.0);
}

void AudioModuleScripting::Stop(Object& source, bool stopOneShots)
{
    SourceOf(source).Stop(stopOneShots);
}

void AudioModuleScripting::Pause(Object& source)
{
    SourceOf(source).Pause();
}

void AudioModuleScripting::UnPause(Object& source)
{
    SourceOf(source).UnPause();
}

bool AudioModuleScripting::IsPlaying(Object& source)
{
    return SourceOf(source).IsPlaying();
}

// An object that is not a clip is ignored without a message.
void AudioModuleScripting::PlayOneShot(Object& source, Object& clip, float volumeScale)
{
    if (AudioClip* audioClip = ClipOf(&clip))
        SourceOf(source).PlayOneShot(*audioClip, volumeScale);
}
