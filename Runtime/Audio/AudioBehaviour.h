#pragma once
// The common base of the audio source and the audio listener (persistent type id 180, abstract):
// no fields of its own; the built-in filters require a component of this kind on their game object.
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioBehaviour;

    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    ~AudioBehaviour() override = default;
};

void RegisterClass_AudioBehaviour();
