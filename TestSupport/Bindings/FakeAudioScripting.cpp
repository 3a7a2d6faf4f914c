#include "TestSupport/Bindings/FakeAudioScripting.h"
#include <algorithm>
#include <sstream>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace FakeAudioClasses
{
#define SK_FAKE_AUDIO_TRANSFER(ClassName)                                                                    \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_FAKE_AUDIO_TRANSFER(AudioClip)
SK_FAKE_AUDIO_TRANSFER(AudioSource)
#undef SK_FAKE_AUDIO_TRANSFER
} // namespace FakeAudioClasses

void RegisterFakeAudioClasses()
{
    RegisterObjectClass<FakeAudioClip>(ClassID::FirstTest + 965);
    RegisterObjectClass<FakeAudioSource>(ClassID::AudioSource);
}

namespace
{
FakeAudioSource& SourceOf(Object& object)
{
    return static_cast<FakeAudioSource&>(object);
}

// Default stream formatting drops trailing zeros and keeps six significant digits, so 1.5 gives
// "1.5" and 0.0 gives "0". Expected strings in tests must follow this form.
std::string Text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

// m_Slot is the last member declared, so it is built after calls and destroyed before it.
FakeAudioScripting::FakeAudioScripting() : m_Slot(&EngineServices::audioScripting, this) {}

FakeAudioScripting::~FakeAudioScripting() = default;

FakeAudioSource& FakeAudioScripting::NewSource()
{
    return *static_cast<FakeAudioSource*>(
        Object::Produce(FakeAudioSource::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

FakeAudioClip& FakeAudioScripting::NewClip(const char* name, float length, bool scriptFed)
{
    auto& clip = *static_cast<FakeAudioClip*>(
        Object::Produce(FakeAudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip.SetName(name);
    clip.length = length;
    clip.scriptFed = scriptFed;
    return clip;
}

float FakeAudioScripting::GetClipLength(Object& clip)
{
    return static_cast<FakeAudioClip&>(clip).length;
}

bool FakeAudioScripting::HasScriptData(Object& clip)
{
    return clip.Is<FakeAudioClip>() && static_cast<FakeAudioClip&>(clip).scriptFed;
}

float FakeAudioScripting::GetVolume(Object& source)
{
    return SourceOf(source).volume;
}

float FakeAudioScripting::GetPitch(Object& source)
{
    return SourceOf(source).pitch;
}

bool FakeAudioScripting::GetLoop(Object& source)
{
    return SourceOf(source).loop;
}

Object* FakeAudioScripting::GetClip(Object& source)
{
    return SourceOf(source).clip;
}

void FakeAudioScripting::SetPlayOnAwake(Object& source, bool playOnAwake)
{
    SourceOf(source).playOnAwake = playOnAwake;
}

void FakeAudioScripting::SetRolloffMode(Object& source, int32_t mode)
{
    SourceOf(source).rolloffMode = mode;
}

void FakeAudioScripting::SetVolume(Object& source, float volume)
{
    // Out-of-range values are stored clamped: 1.5 reads back as 1.
    SourceOf(source).volume = std::clamp(volume, 0.0f, 1.0f);
}

void FakeAudioScripting::SetPitch(Object& source, float pitch)
{
    SourceOf(source).pitch = pitch;
}

void FakeAudioScripting::SetLoop(Object& source, bool loop)
{
    SourceOf(source).loop = loop;
}

void FakeAudioScripting::SetBypassEffects(Object& source, bool bypass)
{
    SourceOf(source).bypassEffects = bypass;
}

void FakeAudioScripting::SetPriority(Object& source, int32_t priority)
{
    // Both ends are valid priorities, so 256 is kept and 300 becomes 256.
    SourceOf(source).priority = std::clamp(priority, 0, 256);
}

void FakeAudioScripting::SetMinDistance(Object& source, float distance)
{
    SourceOf(source).minDistance = std::max(distance, 0.0f);
}

void FakeAudioScripting::SetMaxDistance(Object& source, float distance)
{
    FakeAudioSource& fake = SourceOf(source);
    // The lower limit is the min distance stored at this moment: with the default min of 1, asking
    // for 0.5 stores 1. A test that sets both should set the min first.
    fake.maxDistance = std::max(distance, fake.minDistance);
}

void FakeAudioScripting::SetSpatialBlend(Object& source, float blend)
{
    SourceOf(source).spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}

float FakeAudioScripting::GetSecPosition(Object& source)
{
    return SourceOf(source).secPosition;
}

void FakeAudioScripting::SetSecPosition(Object& source, float seconds)
{
    SourceOf(source).secPosition = seconds;
}

uint32_t FakeAudioScripting::GetSamplePosition(Object& source)
{
    return SourceOf(source).samplePosition;
}

void FakeAudioScripting::SetSamplePosition(Object& source, uint32_t samples)
{
    SourceOf(source).samplePosition = samples;
}

void FakeAudioScripting::SetAudioClip(Object& source, Object* clip)
{
    FakeAudioSource& fake = SourceOf(source);
    // Assigning the clip already held does nothing: playback goes on and no call is recorded.
    if (fake.clip == clip)
        return;
    // A different clip, or null, ends playback. The source stays silent until the next Play.
    fake.playing = false;
    fake.clip = clip;
    calls.push_back(std::string("SetAudioClip ") + (clip != nullptr ? clip->GetName() : "null"));
}

void FakeAudioScripting::Play(Object& source, double delaySeconds)
{
    FakeAudioSource& fake = SourceOf(source);
    fake.playing = true;
    // Play also ends a pause, otherwise IsPlaying would still answer false.
    fake.paused = false;
    // The delay is only kept for the test to read; IsPlaying answers true at once, even with a
    // delay of 2 seconds.
    fake.delaySeconds = delaySeconds;
    calls.push_back("Play " + Text(delaySeconds));
}

void FakeAudioScripting::Stop(Object& source, bool stopOneShots)
{
    SourceOf(source).playing = false;
    calls.push_back(std::string("Stop ") + (stopOneShots ? "1" : "0"));
}

void FakeAudioScripting::Pause(Object& source)
{
    // playing is left as it is, so UnPause resumes a source that was playing and does not start a
    // stopped one.
    SourceOf(source).paused = true;
    calls.push_back("Pause");
}

void FakeAudioScripting::UnPause(Object& source)
{
    SourceOf(source).paused = false;
    calls.push_back("UnPause");
}

bool FakeAudioScripting::IsPlaying(Object& source)
{
    const FakeAudioSource& fake = SourceOf(source);
    return fake.playing && !fake.paused;
}

// The source is ignored: a one-shot changes neither its clip nor its playing state, and only the
// record shows it.
void FakeAudioScripting::PlayOneShot(Object&, Object& clip, float volumeScale)
{
    calls.push_back(std::string("PlayOneShot ") + clip.GetName() + " " + Text(volumeScale));
}
