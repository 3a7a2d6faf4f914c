// The layered ambience (LayeredAmbience, AmbienceLayerRoutine of SoundPlayer.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AmbienceLayerRoutine.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/LayeredAmbience.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/SoundAmbience.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// LayeredAmbience.LayerCount.
constexpr int32_t kAmbienceLayerCount = 5;

// Plays a looping base sound with five layers over it, each fading random clips in and out on its
// own timing. Start creates the audio sources and then starts one routine per layer; each routine
// cycles through picking a clip, fading in, holding, fading out and pausing. The layers share the
// clip list and the source array, and a clip counts as taken while some layer's source holds it.
// All sources must exist before the first routine runs, because the search for a free clip looks
// at every one of them.
bool AmbienceAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// A null clip array counts as empty, so callers can test the count alone.
int32_t AmbienceClipCount(Skarrow_LayeredAmbience_t* self)
{
    return self->layerClips != nullptr ? qorv::codegen::ArrayLength(self->layerClips) : 0;
}

// The array is not tested for null here: call this only with an index below a count that
// AmbienceClipCount gave.
VexelEngine_AudioClip_t* AmbienceClip(Skarrow_LayeredAmbience_t* self, int32_t index)
{
    return qorv::codegen::ArrayElement<VexelEngine_AudioClip_t*>(self->layerClips, index);
}

int32_t AmbienceSourceCount(Skarrow_LayeredAmbience_t* self)
{
    return self->layerSources != nullptr ? qorv::codegen::ArrayLength(self->layerSources) : 0;
}

// A slot outside the array gives null, which AmbienceAlive treats like a destroyed source, so a
// routine with such a slot simply ends.
VexelEngine_AudioSource_t* AmbienceSource(Skarrow_LayeredAmbience_t* self, int32_t slot)
{
    if (slot < 0 || slot >= AmbienceSourceCount(self))
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_AudioSource_t*>(self->layerSources, slot);
}

float AmbienceRandom(float low, float high)
{
    return VexelEngine_Random_Range_Single_Single_Wrapper(low, high, nullptr);
}

QorvObject* AmbienceWait(QorvClass* waitClass, float seconds)
{
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(waitClass);
    VexelEngine_WaitForSeconds_ctor(wait, seconds, nullptr);
    return reinterpret_cast<QorvObject*>(wait);
}

// The fade speed of one fade: 1 / a random fade time; an instant fade when the time is 0 or less.
float AmbienceFadeSpeed(Skarrow_LayeredAmbience_t* self)
{
    // A drawn time of 8 seconds gives a speed of 0.125 per second, so t goes from 0 to 1 in 8
    // seconds. The infinite speed is caught in MoveNext, which then jumps to the target volume.
    const float seconds = AmbienceRandom(self->minFadeTime, self->maxFadeTime);
    return seconds > 0.0f ? 1.0f / seconds : INFINITY;
}
} // namespace

extern "C" void Skarrow_LayeredAmbience_ctor(Skarrow_LayeredAmbience_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->minFadeTime = 8.0f;
    self->maxFadeTime = 16.0f;
    self->minHoldTime = 4.0f;
    self->maxHoldTime = 10.0f;
    self->minPauseTime = 0.0f;
    self->maxPauseTime = 4.0f;
    self->minLayerVolume = 0.3f;
    self->maxLayerVolume = 0.6f;
    self->baseVolume = 0.2f;
}

extern "C" void Skarrow_LayeredAmbience_Start(Skarrow_LayeredAmbience_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayeredAmbience_Start);
    NullCheck(self);
    QorvClass* sourceClass = QORV_CLASS("VexelEngine.AudioSource");
    // AddComponent takes a System.Type, so the class is turned into its reflection object once and
    // reused for all six sources.
    auto* sourceType = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(sourceClass)));
    const QorvMethod* addComponent = QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)");
    VexelEngine_GameObject_t* host =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    auto addSource = [&]() {
        return qorv::codegen::CastClass<VexelEngine_AudioSource_t>(
            VexelEngine_GameObject_AddComponent_System_Type(host, sourceType, addComponent), sourceClass);
    };

    self->baseSource = addSource();
    if (AmbienceAlive(self->baseSource))
    {
        VexelEngine_AudioSource_set_loop_Wrapper(self->baseSource, true, nullptr);
        VexelEngine_AudioSource_set_clip_Wrapper(self->baseSource, self->baseClip, nullptr);
        VexelEngine_AudioSource_set_volume_Wrapper(self->baseSource, self->baseVolume, nullptr);
        // The base plays only if it has a clip, but a missing base clip does not stop the layers
        // from being set up.
        if (AmbienceAlive(self->baseClip))
            VexelEngine_AudioSource_Play_UInt64_Wrapper(self->baseSource, 0, nullptr);
    }
    // Five layers can hold five different clips, so a sixth is needed for a change to find one
    // free. Too few clips is only reported; Start goes on.
    if (AmbienceClipCount(self) <= kAmbienceLayerCount)
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("LayeredAmbience: fewer layer clips than layers + 1; "
                                                      "layers without a free clip wait and try again")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);

    self->layerSources = qorv::codegen::NewArray(sourceClass, kAmbienceLayerCount);
    for (int32_t slot = 0; slot < kAmbienceLayerCount; ++slot)
    {
        VexelEngine_AudioSource_t* source = addSource();
        qorv::codegen::ArrayElement<VexelEngine_AudioSource_t*>(self->layerSources, slot) = source;
        if (!AmbienceAlive(source))
            continue;
        // The first clips are drawn without checking the other layers, so two layers may begin
        // with the same one. PickUnusedClip avoids that for later choices.
        const int32_t count = AmbienceClipCount(self);
        if (count > 0)
            VexelEngine_AudioSource_set_clip_Wrapper(
                source, AmbienceClip(self, VexelEngine_Random_Range_Int32_Int32(0, count, nullptr)), nullptr);
        VexelEngine_AudioSource_set_loop_Wrapper(source, true, nullptr);
        // This volume is where the layer's first fade starts, since the routine reads it back as
        // its from value. About half the layers rise from baseVolume and the rest from silence.
        VexelEngine_AudioSource_set_volume_Wrapper(
            source, VexelEngine_Random_Range_Int32_Int32(0, 2, nullptr) == 0 ? self->baseVolume : 0.0f, nullptr);
    }
    // A second loop, so that all sources are in the array with their clips before a routine asks
    // which clips are taken.
    for (int32_t slot = 0; slot < kAmbienceLayerCount; ++slot)
    {
        // Starting a routine runs its first step; a layer's clip change cannot destroy us, but the
        // component is checked again all the same before each start.
        if (!AmbienceAlive(self))
            return;
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), Skarrow_LayeredAmbience_LayerRoutine(self, slot, nullptr),
            nullptr);
    }
}

// Starts at a random index and walks forward with wrap-around, so each entry is tried once: with 4
// clips and start 3 the order is 3, 0, 1, 2. The asking layer's own source counts too, so a layer
// does not get the clip it has just played.
extern "C" VexelEngine_AudioClip_t* Skarrow_LayeredAmbience_PickUnusedClip(Skarrow_LayeredAmbience_t* self,
                                                                            const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = AmbienceClipCount(self);
    if (count == 0)
        return nullptr;
    const int32_t start = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    for (int32_t step = 0; step < count; ++step)
    {
        VexelEngine_AudioClip_t* clip = AmbienceClip(self, (start + step) % count);
        if (!AmbienceAlive(clip))
            continue;
        bool held = false;
        for (int32_t slot = 0; slot < AmbienceSourceCount(self) && !held; ++slot)
        {
            VexelEngine_AudioSource_t* source = AmbienceSource(self, slot);
            held = AmbienceAlive(source) && VexelEngine_AudioSource_get_clip_Wrapper(source, nullptr) == clip;
        }
        if (!held)
            return clip;
    }
    // Every clip is held or destroyed; the caller has to wait and ask again.
    return nullptr;
}

extern "C" QorvObject* Skarrow_LayeredAmbience_LayerRoutine(Skarrow_LayeredAmbience_t* self, int32_t slot,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayeredAmbience_LayerRoutine);
    auto* routine = qorv::codegen::New<Skarrow_AmbienceLayerRoutine_t>(QORV_CLASS("Skarrow.AmbienceLayerRoutine"));
    Skarrow_AmbienceLayerRoutine_ctor(routine, NullCheck(self), slot, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_AmbienceLayerRoutine_ctor(Skarrow_AmbienceLayerRoutine_t* self, Skarrow_LayeredAmbience_t* owner,
                                                  int32_t slot, const QorvMethod*)
{
    // from, to, speed and t are left alone here because state 0 fills them before the fade code
    // reads them.
    NullCheck(self);
    self->owner = owner;
    self->slot = slot;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_AmbienceLayerRoutine_get_Current(Skarrow_AmbienceLayerRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_AmbienceLayerRoutine_Reset(Skarrow_AmbienceLayerRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// States: 0 start a clip, 1 fading in, 2 holding, 3 fading out. The cycle runs without end; it
// ends only when the component or the layer's source is gone.
extern "C" bool Skarrow_AmbienceLayerRoutine_MoveNext(Skarrow_AmbienceLayerRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AmbienceLayerRoutine_MoveNext);
    NullCheck(self);
    // Time passes between two steps, so the component and the source are tested anew on each call
    // before they are used.
    Skarrow_LayeredAmbience_t* owner = self->owner;
    if (!AmbienceAlive(owner))
        return false;
    VexelEngine_AudioSource_t* source = AmbienceSource(owner, self->slot);
    if (!AmbienceAlive(source))
        return false;
    QorvClass* waitClass = QORV_CLASS("VexelEngine.WaitForSeconds");
    if (self->state == 0)
    {
        VexelEngine_AudioClip_t* clip = Skarrow_LayeredAmbience_PickUnusedClip(owner, nullptr);
        // The state stays 0, so the next step searches again.
        if (clip == nullptr)
        {
            // Every clip is held by a layer: wait one pause and look again.
            self->current = AmbienceWait(waitClass, AmbienceRandom(owner->minPauseTime, owner->maxPauseTime));
            return true;
        }
        VexelEngine_AudioSource_set_clip_Wrapper(source, clip, nullptr);
        float time = AmbienceAlive(owner->baseSource)
                         ? VexelEngine_AudioSource_get_time_Wrapper(owner->baseSource, nullptr)
                         : 0.0f;
        // A layer clip shorter than the base loop starts at the same place of its own loop.
        const float length = VexelEngine_AudioClip_get_length_Wrapper(clip, nullptr);
        // With the base at 50 seconds and a clip of 20, the layer starts at 10. The length test
        // also keeps a zero length out of fmod.
        if (length > 0.0f && time >= length)
            time = std::fmod(time, length);
        VexelEngine_AudioSource_set_time_Wrapper(source, time, nullptr);
        VexelEngine_AudioSource_Play_UInt64_Wrapper(source, 0, nullptr);
        self->from = VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr);
        self->to = AmbienceRandom(owner->minLayerVolume, owner->maxLayerVolume);
        self->speed = AmbienceFadeSpeed(owner);
        self->t = 0.0f;
        self->state = 1;
    }
    else if (self->state == 2)
    {
        self->from = VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr);
        self->to = 0.0f;
        self->speed = AmbienceFadeSpeed(owner);
        self->t = 0.0f;
        self->state = 3;
    }
    // Shared by both fades: states 1 and 3 come straight here on each later step. The volume is
    // set before t advances, so the first step applies from itself. Going from 0 to 0.4, t = 0.5
    // gives 0.2. An infinite speed skips this block, which avoids one step at the old volume.
    if (self->t < 1.0f && std::isfinite(self->speed))
    {
        VexelEngine_AudioSource_set_volume_Wrapper(source, self->from + (self->to - self->from) * self->t, nullptr);
        self->t += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * self->speed;
        self->current = nullptr;
        return true;
    }
    // The last advance usually carries t past 1, so the exact target is set here instead of an
    // interpolated value.
    VexelEngine_AudioSource_set_volume_Wrapper(source, self->to, nullptr);
    if (self->state == 1)
    {
        self->state = 2;
        self->current = AmbienceWait(waitClass, AmbienceRandom(owner->minHoldTime, owner->maxHoldTime));
    }
    else
    {
        // The source is not stopped: it runs on at volume 0 and keeps its clip taken until state 0
        // assigns the next.
        self->state = 0;
        self->current = AmbienceWait(waitClass, AmbienceRandom(owner->minPauseTime, owner->maxPauseTime));
    }
    return true;
}
