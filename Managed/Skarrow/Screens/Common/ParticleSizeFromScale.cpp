// Skarrow.ParticleSizeFromScale (ParticleSizeFromScale.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ParticleSizeFromScale.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ParticleSizeFromScale.usages.h"

using qorv::codegen::NullCheck;

extern "C" void Skarrow_ParticleSizeFromScale_ctor(Skarrow_ParticleSizeFromScale_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// The scale is taken over once at start; after a later change of scale, Apply has to run again.
extern "C" void Skarrow_ParticleSizeFromScale_Start(Skarrow_ParticleSizeFromScale_t* self, const QorvMethod*)
{
    Skarrow_ParticleSizeFromScale_Apply(self, nullptr);
}

extern "C" void Skarrow_ParticleSizeFromScale_Apply(Skarrow_ParticleSizeFromScale_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ParticleSizeFromScale_Apply);
    NullCheck(self);
    auto* system = SkarrowUI::ComponentOf<VexelEngine_ParticleSystem_t>(self, QORV_CLASS("VexelEngine.ParticleSystem"));
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    // Both the particle system and the transform are needed, so without either one nothing is
    // changed or restarted.
    if (!SkarrowUI::Alive(system) || !SkarrowUI::Alive(transform))
        return;
    // The lossy scale includes the parents: a local scale of 2 under a parent scaled by 1.5 gives
    // 3. Only x is used, so a stretched object takes its particle size from its width.
    const Vector3f scale = VexelEngine_Transform_get_lossyScale(transform, nullptr);
    VexelEngine_ParticleSystem_MainModule_t main = VexelEngine_ParticleSystem_get_main(system, nullptr);
    VexelEngine_ParticleSystem_MainModule_set_startSizeXMultiplier(&main, scale.x, nullptr);
    // StopEmittingAndClear (0): the particles made at the old size go with the stop.
    VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(system, true, 0, nullptr);
    // Play runs whether or not the system was playing before, so Apply always leaves a live system
    // started. The test is repeated because the system may not have survived the stop.
    if (SkarrowUI::Alive(system))
        VexelEngine_ParticleSystem_Play_Boolean(system, true, nullptr);
}
