/*
 * Registers the audio base class as abstract and gives it a serializer that transfers only what
 * its parent class does.
 */
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

template <class TransferFunction> void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

void RegisterClass_AudioBehaviour()
{
    RegisterAbstractObjectClass<AudioBehaviour>(ClassID::AudioBehaviour);
}
