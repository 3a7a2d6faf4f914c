// Bodies of the particle tests' script components (ParticleScripts.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "EngineTests/ParticleEventReader.h"
#include "EngineTests/ParticlePlayer.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystemStopBehavior.h"
#include "EngineTests/ParticleScripts.usages.h"

using qorv::codegen::NullCheck;

// Drives a particle system from test scripts and counts what it reports back. The player methods
// forward a single command each to the system held in the component's field, with the flags the
// tests do not vary fixed here. The event reader works the other way: it handles collision and
// trigger messages, pulls the matching data out of its system into managed arrays, and adds the
// number of items to running totals on the component. The totals grow across messages, so a test
// compares them before and after a step.
extern "C" void EngineTests_ParticlePlayer_PlayNow(EngineTests_ParticlePlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticlePlayer_PlayNow);
    VexelEngine_ParticleSystem_Play_Boolean(NullCheck(self)->system, false, nullptr);
}

extern "C" void EngineTests_ParticlePlayer_StopNow(EngineTests_ParticlePlayer_t* self, int32_t behavior,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticlePlayer_StopNow);
    VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(NullCheck(self)->system, false,
                                                                                   behavior, nullptr);
}

extern "C" void EngineTests_ParticlePlayer_ClearNow(EngineTests_ParticlePlayer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticlePlayer_ClearNow);
    VexelEngine_ParticleSystem_Clear_Boolean(NullCheck(self)->system, false, nullptr);
}

extern "C" void EngineTests_ParticlePlayer_SimulateNow(EngineTests_ParticlePlayer_t* self, float t, bool restart,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticlePlayer_SimulateNow);
    // Tests choose only the time and the restart flag; the first Boolean is fixed to false and the
    // last to true.
    VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean(NullCheck(self)->system, t, false, restart,
                                                                       true, nullptr);
}

extern "C" void EngineTests_ParticleEventReader_OnParticleCollision(EngineTests_ParticleEventReader_t* self,
                                                                     VexelEngine_GameObject_t* other,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticleEventReader_OnParticleCollision);
    // A new 16-element array is made for each message, so no events carry over from an earlier
    // one.
    QorvArray* events = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.ParticleCollisionEvent"), 16);
    NullCheck(self)->collisionEvents +=
        VexelEngine_ParticleSystem_GetCollisionEvents_Wrapper(self->system, other, events, nullptr);
}

extern "C" void EngineTests_ParticleEventReader_OnParticleTrigger(EngineTests_ParticleEventReader_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_ParticleEventReader_OnParticleTrigger);
    // The size query, the read and the write-back must all pass this same value, or they would
    // work on different particle lists.
    constexpr int32_t kEnter = 2;
    ++NullCheck(self)->triggerMessages;
    const int32_t n = VexelEngine_ParticleSystem_GetSafeTriggerParticlesSize_Wrapper(self->system, kEnter, nullptr);
    QorvArray* particles = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.ParticleSystem/Particle"), n);
    const int32_t read = VexelEngine_ParticleSystem_GetTriggerParticles_Wrapper(self->system, kEnter, particles, nullptr);
    // The loop stops at the count read, not at the array length. ArrayElement gives a reference
    // into the array, so the zero lifetime lands in the very elements that are handed back below.
    for (int32_t i = 0; i < read; ++i)
        VexelEngine_ParticleSystem_Particle_set_remainingLifetime(
            &qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_Particle_t>(particles, i), 0.0f, nullptr);
    // Changing the array alone does not alter the system; the first read elements have to be
    // written back. With read equal to 2, elements 0 and 1 go back and entered grows by 2.
    VexelEngine_ParticleSystem_SetTriggerParticles_Wrapper(self->system, kEnter, particles, 0, read, nullptr);
    self->entered += read;
}
