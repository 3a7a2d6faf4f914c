// Skarrow.SpeedScaledParticles (SpeedScaledParticles.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/SpeedScaledParticles.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/SpeedScaledParticles.usages.h"

// Ties a particle system's start speed to the session's speed and keeps the object's rotation at
// identity. Start looks up the particle system and the session once and stores each, or null if it
// is not alive. Update works from those stored fields, so a session that appears after Start is
// not picked up.
extern "C" void Skarrow_SpeedScaledParticles_ctor(Skarrow_SpeedScaledParticles_t*, const QorvMethod*) {}

extern "C" void Skarrow_SpeedScaledParticles_Start(Skarrow_SpeedScaledParticles_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SpeedScaledParticles_Start);
    qorv::codegen::NullCheck(self);
    auto* particles =
        SkarrowUI::ComponentOf<VexelEngine_ParticleSystem_t>(self, QORV_CLASS("VexelEngine.ParticleSystem"));
    self->particles = SkarrowUI::Alive(particles) ? particles : nullptr;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Fetching the session may have destroyed this component, so it is tested before the write.
    if (SkarrowUI::Alive(self))
        self->session = SkarrowUI::Alive(session) ? session : nullptr;
}

extern "C" void Skarrow_SpeedScaledParticles_Update(Skarrow_SpeedScaledParticles_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    if (SkarrowUI::Alive(transform))
        VexelEngine_Transform_set_rotation(transform, Quaternionf::identity, nullptr);
    // The rotation is already reset by now, even when nothing is scaled. The negated test also
    // rejects a NaN factor.
    if (!(self->speedFactor > 0.0f) || !SkarrowUI::Alive(self->particles) || !SkarrowUI::Alive(self->session))
        return;
    VexelEngine_ParticleSystem_MinMaxCurve_t curve{};
    // A session speed of 20 with a factor of 0.5 gives a start speed of 10.
    VexelEngine_ParticleSystem_MinMaxCurve_ctor(&curve, Skarrow_GameSession_get_Speed(self->session, nullptr) * self->speedFactor,
                                                nullptr);
    VexelEngine_ParticleSystem_MainModule_t main = VexelEngine_ParticleSystem_get_main(self->particles, nullptr);
    VexelEngine_ParticleSystem_MainModule_set_startSpeed(&main, curve, nullptr);
}
