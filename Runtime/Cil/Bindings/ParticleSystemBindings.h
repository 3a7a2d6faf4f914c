#pragma once
// The native bodies of VexelEngine.ParticleSystem's internal calls and of its MainModule and
// EmissionModule, over the particle system core's operations (GetParticleSystemControl).
//
// Module calls on a module whose system is null or destroyed raise System.NullReferenceException
// kParticleModuleMisuse and change nothing; GetDuration answers 0 instead. The Internal_ calls
// raise the empty null-reference exception for a null or destroyed system and always answer
// false. Every body that changes a system waits for the particle jobs first (SyncJobs(true)).
//
// The collision-event and trigger-list calls raise the same exception for a null or destroyed
// system, System.ArgumentNullException for a null array (or game object), and
// System.ArgumentException for a particle array of another element layout or an offset and count
// beyond the array. They copy at most the array's length.
//
// Main thread only.
#include <cstdint>

class MinMaxCurve;
struct QorvArray;
struct QorvObject;

constexpr const char* kParticleModuleMisuse =
    "Do not create your own module instances, get them from a ParticleSystem instance";

// VexelEngine.ParticleSystem/MinMaxCurve as it crosses by address: m_Mode 0 constant, 1 curve,
// 2 two curves, 3 (or any other value) two constants; the curves are VexelEngine.AnimationCurve
// objects or null.
struct ScriptingMinMaxCurve
{
    int32_t m_Mode;
    float m_CurveMultiplier;
    QorvObject* m_CurveMin;
    QorvObject* m_CurveMax;
    float m_ConstantMin;
    float m_ConstantMax;
};

// Writes the script value into the engine curve and rebuilds its optimized forms.
void ScriptingMinMaxCurveToEngine(const ScriptingMinMaxCurve& value, MinMaxCurve& curve);

extern "C"
{
    float VexelEngine_ParticleSystem_MainModule_GetDuration(QorvObject* system);
    void VexelEngine_ParticleSystem_MainModule_SetStartSpeed(QorvObject* system, ScriptingMinMaxCurve* curve);
    void VexelEngine_ParticleSystem_MainModule_SetStartSizeXMultiplier(QorvObject* system, float value);
    void VexelEngine_ParticleSystem_MainModule_SetSimulationSpeed(QorvObject* system, float value);
    void VexelEngine_ParticleSystem_MainModule_SetPlayOnAwake(QorvObject* system, bool value);
    void VexelEngine_ParticleSystem_EmissionModule_SetEnabled(QorvObject* system, bool value);
    bool VexelEngine_ParticleSystem_Internal_Simulate(QorvObject* self, float t, bool restart,
                                                      bool fixedTimeStep);
    bool VexelEngine_ParticleSystem_Internal_Play(QorvObject* self);
    bool VexelEngine_ParticleSystem_Internal_Stop(QorvObject* self, int32_t stopBehavior);
    bool VexelEngine_ParticleSystem_Internal_Clear(QorvObject* self);
    int32_t VexelEngine_ParticleSystem_GetSafeCollisionEventSize(QorvObject* self);
    int32_t VexelEngine_ParticleSystem_GetCollisionEvents(QorvObject* self, QorvObject* go,
                                                          QorvArray* collisionEvents);
    int32_t VexelEngine_ParticleSystem_GetSafeTriggerParticlesSize(QorvObject* self, int32_t type);
    int32_t VexelEngine_ParticleSystem_GetTriggerParticles(QorvObject* self, int32_t type, QorvArray* particles);
    void VexelEngine_ParticleSystem_SetTriggerParticles(QorvObject* self, int32_t type, QorvArray* particles,
                                                        int32_t offset, int32_t count);
} // extern "C"
