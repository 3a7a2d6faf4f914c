#include "Runtime/Cil/Bindings/ParticleSystemBindings.h"
#include <algorithm>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Curves/ParticleSystemControl.h"

namespace
{
// The smallest scalar of two constants, so that the stored keys stay finite.
constexpr float kMinimumTwoConstantsScalar = 0.001f;

// A managed VexelEngine.AnimationCurve keeps its native curve's address right after the header.
const AnimationCurve* NativeCurve(const QorvObject* curve)
{
    if (curve == nullptr)
        return nullptr;
    return *reinterpret_cast<AnimationCurve* const*>(reinterpret_cast<const char*>(curve) +
                                                     sizeof(QorvObject));
}

void SetSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key(0.0f, value, 0.0f, 0.0f);
    curve.SetKeys(&key, 1);
    curve.InvalidateCache();
}

// The native curve of the script curve, else the default one-key curve of value 1.
void CopyOrDefault(const QorvObject* source, AnimationCurve& target)
{
    if (const AnimationCurve* native = NativeCurve(source))
        target = *native;
    else
        SetSingleKey(target, 1.0f);
}

struct ModuleTarget
{
    IParticleSystemControl& control;
    Object& system;
};

ModuleTarget ModuleSystem(QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    IParticleSystemControl* control = GetParticleSystemControl();
    if (object == nullptr || control == nullptr || !control->IsParticleSystem(*object))
        Scripting::RaiseNullReferenceException("%s", kParticleModuleMisuse);
    return {*control, *object};
}

ModuleTarget System(QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    IParticleSystemControl* control = GetParticleSystemControl();
    if (control == nullptr || !control->IsParticleSystem(*object))
        RaiseNullReferenceException();
    return {*control, *object};
}
} // namespace

void ScriptingMinMaxCurveToEngine(const ScriptingMinMaxCurve& value, MinMaxCurve& curve)
{
    curve.minMaxState = int16_t(value.m_Mode);
    switch (value.m_Mode)
    {
    case kMMCScalar:
        SetSingleKey(curve.minCurve, 1.0f);
        SetSingleKey(curve.maxCurve, 1.0f);
        curve.scalar = value.m_ConstantMax;
        break;
    case kMMCCurve:
        SetSingleKey(curve.minCurve, 1.0f);
        CopyOrDefault(value.m_CurveMax, curve.maxCurve);
        curve.scalar = value.m_CurveMultiplier;
        break;
    case kMMCTwoCurves:
        CopyOrDefault(value.m_CurveMin, curve.minCurve);
        CopyOrDefault(value.m_CurveMax, curve.maxCurve);
        curve.scalar = value.m_CurveMultiplier;
        break;
    default:
        curve.scalar = std::max({value.m_ConstantMin, value.m_ConstantMax, kMinimumTwoConstantsScalar});
        SetSingleKey(curve.minCurve, value.m_ConstantMin / curve.scalar);
        SetSingleKey(curve.maxCurve, value.m_ConstantMax / curve.scalar);
        break;
    }
    curve.BuildOptimizedCurves();
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    float VexelEngine_ParticleSystem_MainModule_GetDuration(QorvObject* system)
    {
        Object* object = ScriptingWrapper::GetCachedPointer(system);
        IParticleSystemControl* control = GetParticleSystemControl();
        if (object == nullptr || control == nullptr || !control->IsParticleSystem(*object))
            return 0.0f;
        return control->GetDuration(*object);
    }

    void VexelEngine_ParticleSystem_MainModule_SetStartSpeed(QorvObject* system, ScriptingMinMaxCurve* curve)
    {
        ModuleTarget target = ModuleSystem(system);
        const ScriptingMinMaxCurve value = *Scripting::RaiseIfNull(curve);
        target.control.SyncJobs(true);
        ScriptingMinMaxCurveToEngine(value, target.control.GetStartSpeed(target.system));
        target.control.MarkStateChanged(target.system);
    }

    void VexelEngine_ParticleSystem_MainModule_SetStartSizeXMultiplier(QorvObject* system, float value)
    {
        ModuleTarget target = ModuleSystem(system);
        target.control.SyncJobs(true);
        MinMaxCurve& size = target.control.GetStartSize(target.system);
        size.scalar = value;
        size.BuildOptimizedCurves();
        target.control.MarkStateChanged(target.system);
    }

    void VexelEngine_ParticleSystem_MainModule_SetSimulationSpeed(QorvObject* system, float value)
    {
        ModuleTarget target = ModuleSystem(system);
        target.control.SetSimulationSpeed(target.system, value);
        target.control.MarkStateChanged(target.system);
    }

    void VexelEngine_ParticleSystem_MainModule_SetPlayOnAwake(QorvObject* system, bool value)
    {
        ModuleTarget target = ModuleSystem(system);
        target.control.SetPlayOnAwake(target.system, value);
        target.control.MarkStateChanged(target.system);
    }

    void VexelEngine_ParticleSystem_EmissionModule_SetEnabled(QorvObject* system, bool value)
    {
        ModuleTarget target = ModuleSystem(system);
        target.control.SyncJobs(true);
        target.control.SetEmissionEnabled(target.system, value);
        target.control.MarkStateChanged(target.system);
    }

    bool VexelEngine_ParticleSystem_Internal_Simulate(QorvObject* self, float t, bool restart,
                                                      bool fixedTimeStep)
    {
        ModuleTarget target = System(self);
        target.control.SyncJobs(true);
        const uint32_t options =
            (restart ? kParticleSimulateRestart : 0u) | (fixedTimeStep ? kParticleSimulateFixedTimeStep : 0u);
        target.control.Simulate(target.system, t, options);
        return false;
    }

    bool VexelEngine_ParticleSystem_Internal_Play(QorvObject* self)
    {
        ModuleTarget target = System(self);
        target.control.SyncJobs(true);
        target.control.Play(target.system, true);
        return false;
    }

    bool VexelEngine_ParticleSystem_Internal_Stop(QorvObject* self, int32_t stopBehavior)
    {
        ModuleTarget target = System(self);
        target.control.SyncJobs(true);
        target.control.Stop(target.system, stopBehavior);
        return false;
    }

    bool VexelEngine_ParticleSystem_Internal_Clear(QorvObject* self)
    {
        ModuleTarget target = System(self);
        target.control.SyncJobs(true);
        target.control.Clear(target.system);
        return false;
    }

} // extern "C"
