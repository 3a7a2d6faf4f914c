/*
 * Carries particle system calls from managed code to the engine's IParticleSystemControl, turning
 * wrappers, curves and arrays into native data on the way. Module setters resolve their wrapper
 * through ModuleSystem, change the state and finish with MarkStateChanged; calls on the system
 * itself go through System. Those that rewrite curves, switch emission or drive playback call
 * SyncJobs before they act. Script curves pass through ScriptingMinMaxCurveToEngine, and managed
 * arrays are checked before their elements are touched.
 */
#include "Runtime/Cil/Bindings/ParticleSystemBindings.h"
#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Curves/ParticleSystemControl.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
// The smallest scalar of two constants, so that the stored keys stay finite.
constexpr float kMinimumTwoConstantsScalar = 0.001f;

// A managed VexelEngine.AnimationCurve keeps its native curve's address right after the header.
const AnimationCurve* NativeCurve(const QorvObject* curve)
{
    if (curve == nullptr)
        return nullptr;
    // The slot itself may hold null, so a script curve that exists can still give a null result;
    // CopyOrDefault treats both cases alike.
    return *reinterpret_cast<AnimationCurve* const*>(reinterpret_cast<const char*>(curve) +
                                                     sizeof(QorvObject));
}

// Makes the curve a constant with one key at time 0. The cache is invalidated after the keys are
// replaced, since it could still hold results of the old ones.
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

// A checked pair: it is built only once the control is present and the object is known to be a
// particle system. It owns neither, and each call that needs one builds its own.
struct ModuleTarget
{
    IParticleSystemControl& control;
    Object& system;
};

// A missing object, an absent control and an object of another type all raise the same message.
// The null tests stand first because IsParticleSystem takes the object by reference.
ModuleTarget ModuleSystem(QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    IParticleSystemControl* control = GetParticleSystemControl();
    if (object == nullptr || control == nullptr || !control->IsParticleSystem(*object))
        Scripting::RaiseNullReferenceException("%s", kParticleModuleMisuse);
    return {*control, *object};
}

// A missing object is left to ScriptingWrapperToNativeObject, whose result is dereferenced without
// a test, so only the control and the type are checked here.
ModuleTarget System(QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    IParticleSystemControl* control = GetParticleSystemControl();
    if (control == nullptr || !control->IsParticleSystem(*object))
        RaiseNullReferenceException();
    return {*control, *object};
}
// The byte offsets within one element of a managed VexelEngine.ParticleCollisionEvent (-1 for a
// field the class lacks).
struct CollisionEventFields
{
    int32_t intersection, normal, velocity, collider;
};

// A field's offset counts from the start of an object, header included, while elements of a value
// type array have no header, so its size is subtracted. With a 16-byte header an offset of 28
// becomes 12. A null class or an unknown name gives -1, which PutField skips.
int32_t ElementFieldOffset(QorvClass* elementClass, const char* name)
{
    const QorvField* field =
        elementClass != nullptr ? qorv::vm::Class::GetFieldFromName(elementClass, name) : nullptr;
    return field != nullptr ? int32_t(field->offset - sizeof(QorvObject)) : -1;
}

// Copies raw bytes, so T must have the layout of the managed field it fills.
template <class T> void PutField(void* element, int32_t offset, const T& data)
{
    if (offset >= 0)
        std::memcpy(static_cast<char*>(element) + offset, &data, sizeof data);
}

// A Particle[] whose elements are not laid out as a ParticleRecord is refused.
void CheckParticleArray(QorvArray* particles)
{
    // Reads the array's class, so callers test for null first. The sizes must match because
    // ParticleElements casts the storage to records.
    if (particles->object.klass->elementSize != sizeof(ParticleRecord))
        Scripting::RaiseArgumentException("particles: not an array of ParticleSystem.Particle");
}

// Asks for the address of element 0, so callers rule out an empty array beforehand.
ParticleRecord* ParticleElements(QorvArray* particles)
{
    return static_cast<ParticleRecord*>(Scripting::GetArrayElementAddress(particles, 0, sizeof(ParticleRecord)));
}
} // namespace

// Brings every mode to one form, in which a value is a curve's keys times the scalar. Each branch
// sets both curves and the scalar, so nothing of an earlier mode stays behind.
void ScriptingMinMaxCurveToEngine(const ScriptingMinMaxCurve& value, MinMaxCurve& curve)
{
    curve.minMaxState = int16_t(value.m_Mode);
    switch (value.m_Mode)
    {
    case kMMCScalar:
        SetSingleKey(curve.minCurve, 1.0f);
        SetSingleKey(curve.maxCurve, 1.0f);
        // The single constant travels in m_ConstantMax: 5 gives keys of 1 and a scalar of 5.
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
        // Both constants become keys relative to the larger one: 2 and 5 give a scalar of 5 with
        // keys 0.4 and 1. For 0 and 0 the floor gives a scalar of 0.001 and keys of 0, where a
        // division by 0 would give no number. Negative constants keep their product: -3 and -1
        // become keys of about -3000 and -1000 under the scalar 0.001.
        curve.scalar = std::max({value.m_ConstantMin, value.m_ConstantMax, kMinimumTwoConstantsScalar});
        SetSingleKey(curve.minCurve, value.m_ConstantMin / curve.scalar);
        SetSingleKey(curve.maxCurve, value.m_ConstantMax / curve.scalar);
        break;
    }
    // Runs once the keys and the scalar are final; SetStartSizeXMultiplier also rebuilds after
    // changing the scalar alone.
    curve.BuildOptimizedCurves();
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    float VexelEngine_ParticleSystem_MainModule_GetDuration(QorvObject* system)
    {
        Object* object = ScriptingWrapper::GetCachedPointer(system);
        IParticleSystemControl* control = GetParticleSystemControl();
        // Makes the same tests as ModuleSystem but answers 0 where that raises, so a duration of 0
        // can also mean that the system is gone.
        if (object == nullptr || control == nullptr || !control->IsParticleSystem(*object))
            return 0.0f;
        return control->GetDuration(*object);
    }

    void VexelEngine_ParticleSystem_MainModule_SetStartSpeed(QorvObject* system, ScriptingMinMaxCurve* curve)
    {
        ModuleTarget target = ModuleSystem(system);
        // The script's value is copied before anything is touched, so a null curve raises while
        // the system is still unchanged.
        const ScriptingMinMaxCurve value = *Scripting::RaiseIfNull(curve);
        // The sync goes first because the conversion rewrites the system's own curve in place, and
        // a running job could otherwise be reading it.
        target.control.SyncJobs(true);
        ScriptingMinMaxCurveToEngine(value, target.control.GetStartSpeed(target.system));
        target.control.MarkStateChanged(target.system);
    }

    void VexelEngine_ParticleSystem_MainModule_SetStartSizeXMultiplier(QorvObject* system, float value)
    {
        ModuleTarget target = ModuleSystem(system);
        target.control.SyncJobs(true);
        MinMaxCurve& size = target.control.GetStartSize(target.system);
        // Only the scalar changes, while the mode and the keys stay. Keys of 0.4 and 1 under a
        // scalar of 5 stand for 2 and 5; setting 10 makes them 4 and 10.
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
        // The result is a fixed false, as in Play, Stop and Clear, so it says nothing about
        // success.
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

    int32_t VexelEngine_ParticleSystem_GetSafeCollisionEventSize(QorvObject* self)
    {
        ModuleTarget target = System(self);
        return target.control.GetCollisionEventCount(target.system);
    }

    // A null go or a null array raises, but a go whose native object is gone, or an empty array,
    // just gives 0.
    int32_t VexelEngine_ParticleSystem_GetCollisionEvents(QorvObject* self, QorvObject* go,
                                                          QorvArray* collisionEvents)
    {
        ModuleTarget target = System(self);
        if (go == nullptr)
            Scripting::RaiseArgumentNullException("go");
        if (collisionEvents == nullptr)
            Scripting::RaiseArgumentNullException("collisionEvents");
        Object* gameObject = ScriptingWrapper::GetCachedPointer(go);
        const int32_t capacity = int32_t(collisionEvents->maxLength);
        if (gameObject == nullptr || capacity <= 0)
            return 0;
        // Events land in native memory first, because the managed elements have a field layout of
        // their own. The buffer can stay uninitialized since the loop reads only the first count
        // entries.
        dynamic_array<ParticleCollisionEvent> events(kMemTempAlloc);
        events.resize_uninitialized(size_t(capacity));
        const int32_t count =
            target.control.CopyCollisionEvents(target.system, gameObject->GetInstanceID(), events.data(), capacity);
        QorvClass* elementClass = qorv::vm::Class::GetElementClass(collisionEvents->object.klass);
        // Looked up once before the loop, as all elements share one class.
        const CollisionEventFields fields{ElementFieldOffset(elementClass, "m_Intersection"),
                                          ElementFieldOffset(elementClass, "m_Normal"),
                                          ElementFieldOffset(elementClass, "m_Velocity"),
                                          ElementFieldOffset(elementClass, "m_ColliderComponent")};
        // The stride is that of the managed element, which need not equal
        // sizeof(ParticleCollisionEvent).
        const uint32_t elementSize = collisionEvents->object.klass->elementSize;
        for (int32_t i = 0; i < count; ++i)
        {
            const ParticleCollisionEvent& event = events[size_t(i)];
            // Looked up for each event: creating a wrapper runs no script, but the collider may be gone.
            Object* collider = Object::IDToPointer(event.colliderInstanceID);
            // For a collider that is gone, null is still written, which replaces a reference left
            // in the array by an earlier call.
            QorvObject* component = collider != nullptr ? Scripting::GetOrCreateManagedObject(collider) : nullptr;
            void* element = Scripting::GetArrayElementAddress(collisionEvents, i, elementSize);
            PutField(element, fields.intersection, event.intersection);
            PutField(element, fields.normal, event.normal);
            PutField(element, fields.velocity, event.velocity);
            PutField(element, fields.collider, component);
        }
        // Elements from count onward are not written and keep their former contents, so the script
        // has to stop at this number.
        return count;
    }

    int32_t VexelEngine_ParticleSystem_GetSafeTriggerParticlesSize(QorvObject* self, int32_t type)
    {
        ModuleTarget target = System(self);
        return target.control.GetTriggerParticleCount(target.system, type);
    }

    int32_t VexelEngine_ParticleSystem_GetTriggerParticles(QorvObject* self, int32_t type, QorvArray* particles)
    {
        ModuleTarget target = System(self);
        if (particles == nullptr)
            Scripting::RaiseArgumentNullException("particles");
        CheckParticleArray(particles);
        // The length is clamped before it is narrowed: 3000000000 becomes 2147483647, where a
        // direct cast would give a negative number.
        const int32_t capacity = int32_t(std::min<uintptr_t>(particles->maxLength, INT32_MAX));
        if (capacity <= 0)
            return 0;
        // The control gets the managed array's own storage, with no buffer in between, which is
        // why the element size was checked above.
        return target.control.CopyTriggerParticles(target.system, type, ParticleElements(particles), capacity);
    }

    void VexelEngine_ParticleSystem_SetTriggerParticles(QorvObject* self, int32_t type, QorvArray* particles,
                                                        int32_t offset, int32_t count)
    {
        ModuleTarget target = System(self);
        if (particles == nullptr)
            Scripting::RaiseArgumentNullException("particles");
        CheckParticleArray(particles);
        const int64_t length = int64_t(particles->maxLength);
        // The sum is formed in 64 bits: offset 2147483647 plus count 1 is 2147483648 and is
        // refused, where a 32-bit sum would overflow. Offset 100 with count 0 does fit an array of
        // 100.
        if (offset < 0 || count < 0 || int64_t(offset) + count > length)
            Scripting::RaiseArgumentException("offset %d and count %d do not fit an array of %lld particles", offset,
                                              count, static_cast<long long>(length));
        // An empty range ends here, before an element address is needed; this also covers an array
        // of length 0.
        if (count == 0)
            return;
        target.control.SetTriggerParticles(target.system, type, ParticleElements(particles) + offset, count);
    }

    bool VexelEngine_ParticleSystem_Internal_Clear(QorvObject* self)
    {
        ModuleTarget target = System(self);
        target.control.SyncJobs(true);
        target.control.Clear(target.system);
        return false;
    }

} // extern "C"
