// Bodies of the particle playback tests' script component (ParticleScripts.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "EngineTests/ParticlePlayer.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystemStopBehavior.h"
#include "EngineTests/ParticleScripts.usages.h"

using qorv::codegen::NullCheck;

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
    VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean(NullCheck(self)->system, t, false, restart,
                                                                       true, nullptr);
}
