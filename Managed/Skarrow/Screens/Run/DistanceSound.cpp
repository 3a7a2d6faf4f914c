// Skarrow.DistanceSound (DistanceSound.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/DistanceSound.h"
#include "Skarrow/SoundDefinition.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/DistanceSound.usages.h"

using qorv::codegen::NullCheck;

// Plays an object's sound with slightly random pitch and volume, provided the character is within
// a set stretch of the z axis. The constructor sets the default range and an empty sound
// definition, and Start caches the audio source and character that later calls work on.
// PlayIfInRange has to come after Start, since before it those cached references are unset and the
// call just returns. Stop acts on the same cached source.
extern "C" void Skarrow_DistanceSound_ctor(Skarrow_DistanceSound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistanceSound_ctor);
    NullCheck(self)->maxDistance = 500.0f;
    self->minDistance = -100.0f;
    auto* sound = qorv::codegen::New<Skarrow_SoundDefinition_t>(QORV_CLASS("Skarrow.SoundDefinition"));
    Skarrow_SoundDefinition_ctor(sound, nullptr);
    self->sound = sound;
}

extern "C" void Skarrow_DistanceSound_Start(Skarrow_DistanceSound_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DistanceSound_Start);
    NullCheck(self)->source =
        SkarrowUI::ComponentOf<VexelEngine_AudioSource_t>(self, QORV_CLASS("VexelEngine.AudioSource"));
    if (SkarrowUI::Alive(self->source) && self->sound != nullptr)
    {
        // Clip and rolloff are copied to the source here, while pitch and volume are chosen anew
        // at each play.
        VexelEngine_AudioSource_set_clip_Wrapper(self->source, self->sound->clip, nullptr);
        VexelEngine_AudioSource_set_rolloffMode_Wrapper(self->source, self->sound->rolloffMode, nullptr);
    }
    self->character = Skarrow_Character_get_Instance(nullptr);
}

extern "C" void Skarrow_DistanceSound_PlayIfInRange(Skarrow_DistanceSound_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = self->character;
    VexelEngine_AudioSource_t* source = self->source;
    Skarrow_SoundDefinition_t* sound = self->sound;
    // The cached references can be unset or destroyed by now, and then the request is dropped
    // silently.
    if (!SkarrowUI::Alive(character) || !SkarrowUI::Alive(source) || sound == nullptr)
        return;
    VexelEngine_Transform_t* at = SkarrowUI::TransformOf(self);
    // A root object has no parent, which the check on both transforms below catches.
    if (self->useParent)
        at = VexelEngine_Transform_get_parent(at, nullptr);
    VexelEngine_Transform_t* runner = SkarrowUI::TransformOf(character);
    if (!SkarrowUI::Alive(at) || !SkarrowUI::Alive(runner))
        return;
    // Positive means the object has the larger z: object at 1200 and character at 900 give 300.
    const float distance =
        VexelEngine_Transform_get_position(at, nullptr).z - VexelEngine_Transform_get_position(runner, nullptr).z;
    // Both limits are inclusive. With the constructor's defaults 300 plays, while -150 (object 150
    // behind) is silent.
    if (distance < self->minDistance || distance > self->maxDistance)
        return;
    VexelEngine_AudioSource_set_pitch_Wrapper(
        source, VexelEngine_Random_Range_Single_Single_Wrapper(sound->pitchMin, sound->pitchMax, nullptr), nullptr);
    VexelEngine_AudioSource_set_volume_Wrapper(
        source, VexelEngine_Random_Range_Single_Single_Wrapper(sound->volumeMin, sound->volumeMax, nullptr), nullptr);
    VexelEngine_AudioSource_Play_Managed(source, nullptr);
}

extern "C" void Skarrow_DistanceSound_Stop(Skarrow_DistanceSound_t* self, const QorvMethod*)
{
    if (SkarrowUI::Alive(NullCheck(self)->source))
        VexelEngine_AudioSource_Stop_Wrapper(self->source, nullptr);
}

extern "C" VexelEngine_AudioSource_t* Skarrow_DistanceSound_get_Source(Skarrow_DistanceSound_t* self, const QorvMethod*)
{
    return NullCheck(self)->source;
}
