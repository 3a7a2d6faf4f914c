// Skarrow.AnimationEventParticles, RandomAnimationSpeed and RendererHolder
// (AnimationEventParticles.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationEventParticles.h"
#include "Skarrow/AnimationEventRelay.h"
#include "Skarrow/AnimationIndexHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RandomAnimationSpeed.h"
#include "Skarrow/RendererHolder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystemStopBehavior.h"
#include "VexelEngine/Random.h"
#include "Skarrow/AnimationEventParticles.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using ParticleEntry = Skarrow_AnimationEventParticles_Entry_t;
using ParticleEntries = System_Collections_Generic_List_1_Skarrow_AnimationEventParticles_Entry_t;
using ParticleEntryOps = qorv::corlib::ListOps<ParticleEntries, ParticleEntry*>;
} // namespace

// --- AnimationEventParticles -------------------------------------------------------------------------

extern "C" void Skarrow_AnimationEventParticles_Entry_ctor(ParticleEntry* self, QorvString* clipName, int32_t frame,
                                                           const QorvMethod*)
{
    // A new entry has `play` off, so its event stops the particle systems until the flag is set.
    NullCheck(self)->clipName = clipName;
    self->frame = frame;
    self->play = false;
}

extern "C" void Skarrow_AnimationEventParticles_ctor(Skarrow_AnimationEventParticles_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationEventParticles_ctor);
    NullCheck(self)->entries =
        ParticleEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationEventParticles/Entry>"));
}

// Links the entries to the animation: each entry becomes an event on its clip that carries the
// entry's list index, and the relay's IndexEvent brings that index to OnAnimationEvent. Nothing
// here checks for an earlier call, so each call subscribes once more and adds another set of
// events; call it once per object.
extern "C" void Skarrow_AnimationEventParticles_Initialize(Skarrow_AnimationEventParticles_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationEventParticles_Initialize);
    NullCheck(self);
    self->animation = reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")), nullptr));
    VexelEngine_Animation_t* animation = self->animation;
    // Without an animation nothing is subscribed and no event is added. The field keeps whatever
    // the search returned.
    if (!Alive(animation))
        return;
    auto* relay =
        SkarrowUI::ComponentOf<Skarrow_AnimationEventRelay_t>(animation, QORV_CLASS("Skarrow.AnimationEventRelay"));
    auto* handler = qorv::codegen::New<Skarrow_AnimationIndexHandler_t>(QORV_CLASS("Skarrow.AnimationIndexHandler"));
    // The handler is bound to this object and to OnAnimationEvent, so the index arrives there
    // directly.
    Skarrow_AnimationIndexHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnimationEventParticles::OnAnimationEvent")), nullptr);
    // The relay is looked up from the animation, not from this object. It is required: a missing
    // one raises the null error here, before any clip has been changed.
    Skarrow_AnimationEventRelay_add_IndexEvent(NullCheck(relay), handler, nullptr);
    ParticleEntries* entries = self->entries;
    for (int32_t i = 0; entries != nullptr && i < ParticleEntryOps::Count(entries); ++i)
    {
        // A null entry raises the null error in the middle of the loop, when the entries before it
        // already have their events.
        ParticleEntry* entry = NullCheck(ParticleEntryOps::Get(entries, i));
        // An entry whose clip name has no state is skipped without a message. The later entries
        // keep their own list positions, so their indexes still match.
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(animation, entry->clipName, nullptr);
        if (state == nullptr)
            continue;
        VexelEngine_AnimationClip_t* clip = VexelEngine_AnimationState_get_clip_Wrapper(state, nullptr);
        if (!Alive(clip))
            continue;
        auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(QORV_CLASS("VexelEngine.AnimationEvent"));
        VexelEngine_AnimationEvent_ctor(event, nullptr);
        VexelEngine_AnimationEvent_set_messageOptions(event, 0, nullptr);
        // Turns a frame number into a time: frame 15 of a clip at 30 frames per second gives 0.5.
        // The frame is not checked against the clip's length.
        VexelEngine_AnimationEvent_set_time(
            event, float(entry->frame) / VexelEngine_AnimationClip_get_frameRate_Wrapper(clip, nullptr), nullptr);
        // The index is the event's only link back to its entry, so the order of the list must not
        // change after this. Changing an entry's `play` flag later still works, because the flag
        // is read when the event arrives.
        VexelEngine_AnimationEvent_set_intParameter(event, i, nullptr);
        VexelEngine_AnimationEvent_set_functionName(event, QORV_STRING("OnIndexEvent"), nullptr);
        VexelEngine_AnimationClip_AddEvent(clip, event, nullptr);
    }
}

// Applies the entry's flag to every particle system of the object, whichever clip the event came
// from. The entry chooses only between starting and stopping, not which systems are meant.
extern "C" void Skarrow_AnimationEventParticles_OnAnimationEvent(Skarrow_AnimationEventParticles_t* self,
                                                                 int32_t index, const QorvMethod*)
{
    NullCheck(self);
    ParticleEntries* entries = NullCheck(self->entries);
    // An index outside the list raises the list's index error.
    ParticleEntry* entry = NullCheck(ParticleEntryOps::Get(entries, index));
    // A null array raises the null error even when it would have nothing to switch.
    QorvArray* systems = NullCheck(self->particleSystems);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(systems); ++i)
    {
        // A null element raises the null error, after the systems before it have already been
        // switched.
        auto* system = NullCheck(qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_t*>(systems, i));
        // Two entries on one clip can make a burst: one with the flag on at frame 10 and one with
        // it off at frame 20 let the systems emit between these frames.
        if (entry->play)
            VexelEngine_ParticleSystem_Play_Boolean(system, true, nullptr);
        else
            VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(
                system, true, VexelEngine_ParticleSystemStopBehavior_StopEmitting, nullptr);
    }
}

// --- RandomAnimationSpeed ----------------------------------------------------------------------------

extern "C" void Skarrow_RandomAnimationSpeed_ctor(Skarrow_RandomAnimationSpeed_t* self, const QorvMethod*)
{
    // With both limits at 1 the draw can only give 1, so the speed stays normal until the limits
    // are set.
    NullCheck(self)->minimumSpeed = 1.0f;
    self->maximumSpeed = 1.0f;
}

// Sets a speed for the animation's own clip alone; the states of other clips are left as they are.
// A missing animation, clip or state ends the method quietly with nothing changed.
extern "C" void Skarrow_RandomAnimationSpeed_Start(Skarrow_RandomAnimationSpeed_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(self->animation))
        return;
    VexelEngine_AnimationClip_t* clip = VexelEngine_Animation_get_clip_Wrapper(self->animation, nullptr);
    if (!Alive(clip))
        return;
    // The speed belongs to the state and not to the clip, and the state is looked up by the clip's
    // name.
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(self->animation, name, nullptr);
    if (state == nullptr)
        return;
    // Drawn once, at Start, and kept from then on. Limits of 0.8 and 1.2 give each object its own
    // pace in that range, which keeps copies of one animation from moving in step.
    VexelEngine_AnimationState_set_speed_Wrapper(
        state, VexelEngine_Random_Range_Single_Single_Wrapper(self->minimumSpeed, self->maximumSpeed, nullptr), nullptr);
}

// --- RendererHolder ----------------------------------------------------------------------------------

extern "C" VexelEngine_Renderer_t* Skarrow_RendererHolder_get_Renderer(Skarrow_RendererHolder_t* self, const QorvMethod*)
{
    // Hands out the stored reference as it is, with no liveness check, so callers must expect null
    // or a destroyed object. The other getters of this type do the same.
    return NullCheck(self)->target;
}

extern "C" VexelEngine_Object_t* Skarrow_RendererHolder_get_ValueA(Skarrow_RendererHolder_t* self, const QorvMethod*)
{
    return NullCheck(self)->valueA;
}

extern "C" VexelEngine_Object_t* Skarrow_RendererHolder_get_ValueB(Skarrow_RendererHolder_t* self, const QorvMethod*)
{
    return NullCheck(self)->valueB;
}

extern "C" VexelEngine_Object_t* Skarrow_RendererHolder_get_ValueC(Skarrow_RendererHolder_t* self, const QorvMethod*)
{
    return NullCheck(self)->valueC;
}
