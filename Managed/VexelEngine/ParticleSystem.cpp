// VexelEngine.ParticleSystem (ParticleSystem.decl): play, stop, clear and simulate over a system
// and, when asked, the child systems below it; the main and emission modules, which hold only
// their system and hand it to their internal calls; the MinMaxCurve made from one constant; the
// fields of a collision event and of a particle copy.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ParticleAndGlyphNativeForms.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleCollisionEvent.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystem.usages.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::CallMethod;

namespace
{
using Iterator = VexelEngine_ParticleSystem_IteratorDelegate_t;

// A delegate over `method` with `target` (null for a static method).
Iterator* NewIterator(QorvClass* delegateClass, QorvObject* target, const QorvMethod* method)
{
    // The delegate is allocated first and then constructed by a direct constructor call. The
    // method travels as an integer because the delegate constructor takes a target object and a
    // native method address. For a static method the target is null and the system arrives as the
    // delegate's only argument; for a closure the target is the closure object.
    auto* iterator = qorv::codegen::New<Iterator>(delegateClass);
    VexelEngine_ParticleSystem_IteratorDelegate_ctor(iterator, target, reinterpret_cast<intptr_t>(method),
                                                     nullptr);
    return iterator;
}

// Play and Clear walk with a delegate over their static method, made on first use and kept in
// `slot`.
void IterateWithCachedIterator(VexelEngine_ParticleSystem_t* self, bool withChildren, Iterator** slot,
                               QorvClass* delegateClass, const QorvMethod* iteratorMethod)
{
    // The slot lies in the class's static fields, so one delegate serves every system and every
    // later call. That works only because the iterator method is static and keeps nothing between
    // calls: the system to act on comes in as the argument. The class and method come from the
    // caller, which has already run the method prologue for them. The slot is filled before self
    // is checked, so a call on null still leaves the delegate cached for the next caller.
    if (*slot == nullptr)
        *slot = NewIterator(delegateClass, nullptr, iteratorMethod);
    // The walk is called directly, not through a runtime dispatch that would check the receiver,
    // so the null check has to be made here. A null system raises before the delegate is invoked
    // on anything.
    VexelEngine_ParticleSystem_IterateParticleSystems(qorv::codegen::NullCheck(self), withChildren, *slot,
                                                      nullptr);
}
} // namespace

// --- MinMaxCurve -------------------------------------------------------------------------------

extern "C" void VexelEngine_ParticleSystem_MinMaxCurve_ctor(VexelEngine_ParticleSystem_MinMaxCurve_t* self,
                                                            float constant, const QorvMethod*)
{
    // Only m_ConstantMax takes the number; the lower constant, the multiplier and the mode are 0
    // and both curves are null. For a constant of 5 the record is mode 0, multiplier 0, no curves,
    // 0 and 5. Every field is written, so the result does not depend on what the memory held
    // before. Going through MinMaxCurveToNative, such a record yields two null curve addresses.
    self->m_Mode = 0;
    self->m_CurveMultiplier = 0.0f;
    self->m_CurveMin = nullptr;
    self->m_CurveMax = nullptr;
    self->m_ConstantMin = 0.0f;
    self->m_ConstantMax = constant;
}

// --- Collision events and particle copies ------------------------------------------------------

extern "C" Vector3f VexelEngine_ParticleCollisionEvent_get_intersection(VexelEngine_ParticleCollisionEvent_t* self,
                                                                        const QorvMethod*)
{
    return self->m_Intersection;
}

extern "C" Vector3f VexelEngine_ParticleCollisionEvent_get_normal(VexelEngine_ParticleCollisionEvent_t* self,
                                                                  const QorvMethod*)
{
    return self->m_Normal;
}

extern "C" Vector3f VexelEngine_ParticleCollisionEvent_get_velocity(VexelEngine_ParticleCollisionEvent_t* self,
                                                                    const QorvMethod*)
{
    return self->m_Velocity;
}

extern "C" VexelEngine_Component_t*
VexelEngine_ParticleCollisionEvent_get_colliderComponent(VexelEngine_ParticleCollisionEvent_t* self,
                                                         const QorvMethod*)
{
    return self->m_ColliderComponent;
}

// The particle accessors work on a value type: self is the address of the caller's own record, not
// of a managed object, so no null check is made as it is for a system.
extern "C" Vector3f VexelEngine_ParticleSystem_Particle_get_position(VexelEngine_ParticleSystem_Particle_t* self,
                                                                     const QorvMethod*)
{
    return self->m_Position;
}

// This changes only the record self points at. No call goes to the engine from here, so the new
// position stays in the caller's copy until that copy is handed back to a system by other means.
// The same holds for the other particle setters.
extern "C" void VexelEngine_ParticleSystem_Particle_set_position(VexelEngine_ParticleSystem_Particle_t* self,
                                                                 Vector3f value, const QorvMethod*)
{
    self->m_Position = value;
}

extern "C" Vector3f VexelEngine_ParticleSystem_Particle_get_velocity(VexelEngine_ParticleSystem_Particle_t* self,
                                                                     const QorvMethod*)
{
    return self->m_Velocity;
}

extern "C" void VexelEngine_ParticleSystem_Particle_set_velocity(VexelEngine_ParticleSystem_Particle_t* self,
                                                                 Vector3f value, const QorvMethod*)
{
    self->m_Velocity = value;
}

// This is a field of its own, returned as it is: it is neither added to m_Velocity nor changed
// when m_Velocity is set.
extern "C" Vector3f
VexelEngine_ParticleSystem_Particle_get_animatedVelocity(VexelEngine_ParticleSystem_Particle_t* self,
                                                         const QorvMethod*)
{
    return self->m_AnimatedVelocity;
}

extern "C" Vector3f VexelEngine_ParticleSystem_Particle_get_rotation3D(VexelEngine_ParticleSystem_Particle_t* self,
                                                                       const QorvMethod*)
{
    return self->m_Rotation;
}

extern "C" Vector3f VexelEngine_ParticleSystem_Particle_get_startSize3D(VexelEngine_ParticleSystem_Particle_t* self,
                                                                        const QorvMethod*)
{
    return self->m_StartSize;
}

extern "C" ColorRGBA32 VexelEngine_ParticleSystem_Particle_get_startColor(VexelEngine_ParticleSystem_Particle_t* self,
                                                                          const QorvMethod*)
{
    return self->m_StartColor;
}

extern "C" void VexelEngine_ParticleSystem_Particle_set_startColor(VexelEngine_ParticleSystem_Particle_t* self,
                                                                   ColorRGBA32 value, const QorvMethod*)
{
    self->m_StartColor = value;
}

extern "C" uint32_t VexelEngine_ParticleSystem_Particle_get_randomSeed(VexelEngine_ParticleSystem_Particle_t* self,
                                                                       const QorvMethod*)
{
    return self->m_RandomSeed;
}

extern "C" float
VexelEngine_ParticleSystem_Particle_get_remainingLifetime(VexelEngine_ParticleSystem_Particle_t* self,
                                                          const QorvMethod*)
{
    return self->m_Lifetime;
}

// Only the time left is written. It is not clamped, and m_StartLifetime keeps its value, so a
// particle with a start lifetime of 5 whose remaining time is set to 1 still reports 5 from
// get_startLifetime. Code that derives an age from the two must expect it to jump after this call.
extern "C" void
VexelEngine_ParticleSystem_Particle_set_remainingLifetime(VexelEngine_ParticleSystem_Particle_t* self, float value,
                                                          const QorvMethod*)
{
    self->m_Lifetime = value;
}

extern "C" float VexelEngine_ParticleSystem_Particle_get_startLifetime(VexelEngine_ParticleSystem_Particle_t* self,
                                                                       const QorvMethod*)
{
    return self->m_StartLifetime;
}

// --- The modules -------------------------------------------------------------------------------

extern "C" void VexelEngine_ParticleSystem_MainModule_ctor(VexelEngine_ParticleSystem_MainModule_t* self,
                                                           VexelEngine_ParticleSystem_t* particleSystem,
                                                           const QorvMethod*)
{
    // The module holds a reference to its system and no settings of its own. Copying a module
    // therefore copies the reference, and a setter called through any copy reaches the same
    // system.
    self->m_ParticleSystem = particleSystem;
}

extern "C" float
VexelEngine_ParticleSystem_MainModule_get_duration(VexelEngine_ParticleSystem_MainModule_t* self,
                                                   const QorvMethod*)
{
    // Nothing is cached in the module, so each read asks the engine for the current value. The
    // system is passed as the explicit first argument because the module itself means nothing to
    // the internal call.
    return VexelEngine_ParticleSystem_MainModule_GetDuration_Wrapper(self->m_ParticleSystem, nullptr);
}

extern "C" void
VexelEngine_ParticleSystem_MainModule_set_startSpeed(VexelEngine_ParticleSystem_MainModule_t* self,
                                                     VexelEngine_ParticleSystem_MinMaxCurve_t value,
                                                     const QorvMethod*)
{
    // The curve came in by value, so the address passed on is that of this function's own
    // parameter. It is valid only until the call returns, and the caller's record cannot be
    // altered through it.
    VexelEngine_ParticleSystem_MainModule_SetStartSpeed_Wrapper(self->m_ParticleSystem, &value, nullptr);
}

extern "C" void
VexelEngine_ParticleSystem_MainModule_set_startSizeXMultiplier(VexelEngine_ParticleSystem_MainModule_t* self,
                                                               float value, const QorvMethod*)
{
    VexelEngine_ParticleSystem_MainModule_SetStartSizeXMultiplier_Wrapper(self->m_ParticleSystem, value,
                                                                          nullptr);
}

extern "C" void
VexelEngine_ParticleSystem_MainModule_set_simulationSpeed(VexelEngine_ParticleSystem_MainModule_t* self,
                                                          float value, const QorvMethod*)
{
    VexelEngine_ParticleSystem_MainModule_SetSimulationSpeed_Wrapper(self->m_ParticleSystem, value, nullptr);
}

extern "C" void
VexelEngine_ParticleSystem_MainModule_set_playOnAwake(VexelEngine_ParticleSystem_MainModule_t* self,
                                                      bool value, const QorvMethod*)
{
    VexelEngine_ParticleSystem_MainModule_SetPlayOnAwake_Wrapper(self->m_ParticleSystem, value, nullptr);
}

extern "C" void
VexelEngine_ParticleSystem_EmissionModule_ctor(VexelEngine_ParticleSystem_EmissionModule_t* self,
                                               VexelEngine_ParticleSystem_t* particleSystem,
                                               const QorvMethod*)
{
    self->m_ParticleSystem = particleSystem;
}

extern "C" void
VexelEngine_ParticleSystem_EmissionModule_set_enabled(VexelEngine_ParticleSystem_EmissionModule_t* self,
                                                      bool value, const QorvMethod*)
{
    VexelEngine_ParticleSystem_EmissionModule_SetEnabled_Wrapper(self->m_ParticleSystem, value, nullptr);
}

extern "C" VexelEngine_ParticleSystem_MainModule_t
VexelEngine_ParticleSystem_get_main(VexelEngine_ParticleSystem_t* self, const QorvMethod*)
{
    // The module is a plain value, zeroed, constructed in place and returned by copy, so reading
    // the property allocates no managed object. The null check comes before the constructor runs,
    // so a null system raises here instead of producing a module that fails later at its first
    // setter.
    VexelEngine_ParticleSystem_MainModule_t module{};
    VexelEngine_ParticleSystem_MainModule_ctor(&module, qorv::codegen::NullCheck(self), nullptr);
    return module;
}

extern "C" VexelEngine_ParticleSystem_EmissionModule_t
VexelEngine_ParticleSystem_get_emission(VexelEngine_ParticleSystem_t* self, const QorvMethod*)
{
    VexelEngine_ParticleSystem_EmissionModule_t module{};
    VexelEngine_ParticleSystem_EmissionModule_ctor(&module, qorv::codegen::NullCheck(self), nullptr);
    return module;
}

// --- The walk over child systems ---------------------------------------------------------------

extern "C" bool VexelEngine_ParticleSystem_IterateParticleSystems(VexelEngine_ParticleSystem_t* self,
                                                                  bool recurse, Iterator* func,
                                                                  const QorvMethod*)
{
    // The system itself comes first, before its children, and a null delegate raises before
    // anything is done. self is passed on unchecked at this point; the public methods in front of
    // this one have already checked it.
    bool result =
        VexelEngine_ParticleSystem_IteratorDelegate_Invoke(qorv::codegen::NullCheck(func), self, nullptr);
    if (recurse)
    {
        // The transform is fetched even when the first call returned true, because only the walk
        // below it is short-circuited.
        auto* transform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)), nullptr);
        // A true from the system's own call means stop, so the children are then not visited at
        // all. With false for the root and true for its first child system, the second child is
        // skipped and the result is true. With recurse false the result is just that of the root's
        // call.
        result =
            result || VexelEngine_ParticleSystem_IterateParticleSystemsRecursive(transform, func, nullptr);
    }
    return result;
}

extern "C" bool VexelEngine_ParticleSystem_IterateParticleSystemsRecursive(VexelEngine_Transform_t* transform,
                                                                           Iterator* func,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParticleSystem_IterateParticleSystemsRecursive);
    // The type object is looked up once per level and then used for every child of that level,
    // instead of once per child.
    auto* systemType = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
        qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.ParticleSystem"))));
    // The count is read once before the loop, so func must not add or remove children of this
    // transform while it runs. A transform without children gives 0, which is what ends the
    // recursion at the leaves.
    const int32_t count = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Transform::get_childCount"),
                                              qorv::codegen::NullCheck(transform));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* child = CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Transform::GetChild"),
                                                           transform, i);
        auto* gameObject = CallMethod<VexelEngine_GameObject_t*>(
            QORV_METHOD("VexelEngine.Component::get_gameObject"), qorv::codegen::NullCheck(child));
        // The component is asked for by type on the child's game object and comes back under its
        // base type. The cast after it only changes the pointer's type, so a missing component
        // stays null for the comparison that follows.
        auto* component = CallMethod<VexelEngine_Component_t*>(
            QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"),
            qorv::codegen::NullCheck(gameObject), systemType);
        auto* system = reinterpret_cast<VexelEngine_ParticleSystem_t*>(component);
        // This is the engine's comparison, not a pointer test, so a component whose engine object
        // is destroyed is treated like a missing one. The continue also passes over everything
        // below that child: with Root, Holder and Sparks nested in that order and no system on
        // Holder, the system on Sparks is not reached from Root.
        if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Object::op_Inequality"), component,
                              static_cast<VexelEngine_Object_t*>(nullptr)))
            continue;
        // A true ends the loop at this level, so later siblings are not visited. func was already
        // checked against null by IterateParticleSystems before the first call. Parents are
        // handled before their children, in child index order.
        if (VexelEngine_ParticleSystem_IteratorDelegate_Invoke(func, system, nullptr))
            return true;
        VexelEngine_ParticleSystem_IterateParticleSystemsRecursive(child, func, nullptr);
    }
    return false;
}

// --- Simulate, Play, Stop, Clear ---------------------------------------------------------------

extern "C" bool
VexelEngine_ParticleSystem_SimulateClosure_Invoke(VexelEngine_ParticleSystem_SimulateClosure_t* self,
                                                  VexelEngine_ParticleSystem_t* ps, const QorvMethod*)
{
    // The closure carries the three values that are the same for the whole walk, while ps changes
    // with each system visited. What the internal call returns goes back to the walk unchanged,
    // and there a true means stop.
    return VexelEngine_ParticleSystem_Internal_Simulate_Wrapper(ps, self->t, self->restart,
                                                                self->fixedTimeStep, nullptr);
}

extern "C" bool VexelEngine_ParticleSystem_StopClosure_Invoke(VexelEngine_ParticleSystem_StopClosure_t* self,
                                                              VexelEngine_ParticleSystem_t* ps,
                                                              const QorvMethod*)
{
    return VexelEngine_ParticleSystem_Internal_Stop_Wrapper(ps, self->stopBehavior, nullptr);
}

// This is static so that it needs no target: the one delegate cached in s_PlayIterator can then be
// used for every system. Its result steers the walk in the same way as that of the closures.
extern "C" bool VexelEngine_ParticleSystem_PlayIterator(VexelEngine_ParticleSystem_t* ps, const QorvMethod*)
{
    return VexelEngine_ParticleSystem_Internal_Play_Wrapper(ps, nullptr);
}

extern "C" bool VexelEngine_ParticleSystem_ClearIterator(VexelEngine_ParticleSystem_t* ps, const QorvMethod*)
{
    return VexelEngine_ParticleSystem_Internal_Clear_Wrapper(ps, nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean(
    VexelEngine_ParticleSystem_t* self, float t, bool withChildren, bool restart, bool fixedTimeStep,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean);
    // Unlike Play and Clear, this call carries values that differ each time, so it makes a new
    // closure and a new delegate for every walk. A shared, cached closure would let one call's
    // values overwrite those of another that is still walking.
    auto* closure = qorv::codegen::New<VexelEngine_ParticleSystem_SimulateClosure_t>(
        QORV_CLASS("VexelEngine.ParticleSystem/SimulateClosure"));
    closure->t = t;
    closure->restart = restart;
    closure->fixedTimeStep = fixedTimeStep;
    // The delegate's target is the closure's object header, which makes the closure the receiver
    // when the walk invokes the method. The three fields are already set here, before anything can
    // call it.
    Iterator* iterator =
        NewIterator(QORV_CLASS("VexelEngine.ParticleSystem/IteratorDelegate"), &closure->object,
                    QORV_METHOD("VexelEngine.ParticleSystem/SimulateClosure::Invoke"));
    // self is checked only now, so a null system raises after the closure and delegate were
    // allocated but before any system was simulated.
    VexelEngine_ParticleSystem_IterateParticleSystems(qorv::codegen::NullCheck(self), withChildren, iterator,
                                                      nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Simulate_Single(VexelEngine_ParticleSystem_t* self, float t,
                                                           const QorvMethod*)
{
    // The short form walks the children, restarts and uses the fixed time step: Simulate(2) is the
    // same as the full form with 2, true, true, true.
    VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean(self, t, true, true, true, nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Play_Boolean(VexelEngine_ParticleSystem_t* self, bool withChildren,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParticleSystem_Play_Boolean);
    // The address of the static field is passed, not its value, so that the helper can store the
    // delegate it makes on the first call.
    IterateWithCachedIterator(
        self, withChildren,
        &VexelEngine_ParticleSystem_Statics(QORV_CLASS("VexelEngine.ParticleSystem"))->s_PlayIterator,
        QORV_CLASS("VexelEngine.ParticleSystem/IteratorDelegate"),
        QORV_METHOD("VexelEngine.ParticleSystem::PlayIterator"));
}

extern "C" void VexelEngine_ParticleSystem_Play(VexelEngine_ParticleSystem_t* self, const QorvMethod*)
{
    VexelEngine_ParticleSystem_Play_Boolean(self, true, nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(
    VexelEngine_ParticleSystem_t* self, bool withChildren, int32_t stopBehavior, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior);
    auto* closure = qorv::codegen::New<VexelEngine_ParticleSystem_StopClosure_t>(
        QORV_CLASS("VexelEngine.ParticleSystem/StopClosure"));
    // The behaviour number is passed on without a range check; the internal call receives exactly
    // what the caller gave.
    closure->stopBehavior = stopBehavior;
    Iterator* iterator =
        NewIterator(QORV_CLASS("VexelEngine.ParticleSystem/IteratorDelegate"), &closure->object,
                    QORV_METHOD("VexelEngine.ParticleSystem/StopClosure::Invoke"));
    VexelEngine_ParticleSystem_IterateParticleSystems(qorv::codegen::NullCheck(self), withChildren, iterator,
                                                      nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Stop(VexelEngine_ParticleSystem_t* self, const QorvMethod*)
{
    // Children are included, and 1 is handed as stopBehavior through the closure to the internal
    // stop of each system visited.
    VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(self, true, 1, nullptr);
}

extern "C" void VexelEngine_ParticleSystem_Clear_Boolean(VexelEngine_ParticleSystem_t* self,
                                                         bool withChildren, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ParticleSystem_Clear_Boolean);
    // Clear has its own static slot. Sharing the one used by Play would make whichever method ran
    // first decide what both of them do, because the helper fills a slot only while it is null.
    IterateWithCachedIterator(
        self, withChildren,
        &VexelEngine_ParticleSystem_Statics(QORV_CLASS("VexelEngine.ParticleSystem"))->s_ClearIterator,
        QORV_CLASS("VexelEngine.ParticleSystem/IteratorDelegate"),
        QORV_METHOD("VexelEngine.ParticleSystem::ClearIterator"));
}

extern "C" void VexelEngine_ParticleSystem_Clear(VexelEngine_ParticleSystem_t* self, const QorvMethod*)
{
    VexelEngine_ParticleSystem_Clear_Boolean(self, true, nullptr);
}

// --- Native forms ------------------------------------------------------------------------------

namespace
{
// Raise does not return, which is what allows the four module conversions to be declared noreturn
// and to end without writing their output.
[[noreturn]] void RefuseMarshal(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetMarshalDirectiveException(message));
}

// The two messages differ only in the type they name. They are kept as constants because each is
// used in both directions, to native and from native.
constexpr const char* kMainModuleMarshal = "Cannot marshal field 'm_ParticleSystem' of type 'MainModule': "
                                           "Reference type field marshaling is not supported.";
constexpr const char* kEmissionModuleMarshal =
    "Cannot marshal field 'm_ParticleSystem' of type 'EmissionModule': "
    "Reference type field marshaling is not supported.";

// The native address is lent, not copied: the managed curve remains the owner. The managed object
// must therefore stay reachable for as long as native code uses the form.
AnimationCurve* NativeCurveOf(const VexelEngine_AnimationCurve_t* curve)
{
    return curve != nullptr ? reinterpret_cast<AnimationCurve*>(curve->m_Ptr) : nullptr;
}
} // namespace

void MinMaxCurveToNative(const VexelEngine_ParticleSystem_MinMaxCurve_t& managed,
                         MinMaxCurveNativeForm& native)
{
    // Fields are copied one by one, because in the managed record the two curves are object
    // references while the native form needs the addresses behind them. The numbers pass
    // unchanged.
    native.m_Mode = managed.m_Mode;
    native.m_CurveMultiplier = managed.m_CurveMultiplier;
    native.m_CurveMin = NativeCurveOf(managed.m_CurveMin);
    native.m_CurveMax = NativeCurveOf(managed.m_CurveMax);
    native.m_ConstantMin = managed.m_ConstantMin;
    native.m_ConstantMax = managed.m_ConstantMax;
}

namespace
{
// A curve object over a native curve it does not own; null for a null address. The constructor is
// not run: it would make a native curve of its own.
VexelEngine_AnimationCurve_t* BorrowedCurve(AnimationCurve* native)
{
    if (native == nullptr)
        return nullptr;
    // Looking the class up by name lets this helper work outside any method prologue, which the
    // functions using QORV_CLASS run first.
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(
        qorv::codegen::ClassFromName("VexelEngine.AnimationCurve, VexelEngine"));
    curve->m_Ptr = reinterpret_cast<intptr_t>(native);
    // The flag belongs with the address above it: without it the finalizer would treat the native
    // curve as its own and free it while its real owner still uses it. The object does not keep
    // that owner alive, so it is usable only as long as the native curve exists.
    curve->m_Borrowed = true;
    return curve;
}
} // namespace

void MinMaxCurveFromNative(const MinMaxCurveNativeForm& native,
                           VexelEngine_ParticleSystem_MinMaxCurve_t& managed)
{
    managed.m_Mode = native.m_Mode;
    managed.m_CurveMultiplier = native.m_CurveMultiplier;
    // Each conversion makes new curve objects, so sending a record to native and back gives the
    // same native curves under different managed references. If both addresses are equal, two
    // separate objects over one native curve result, and a change made through one is seen through
    // the other.
    managed.m_CurveMin = BorrowedCurve(native.m_CurveMin);
    managed.m_CurveMax = BorrowedCurve(native.m_CurveMax);
    managed.m_ConstantMin = native.m_ConstantMin;
    managed.m_ConstantMax = native.m_ConstantMax;
}

// Neither argument is looked at, so the exception is raised whatever the module holds, including a
// null system, and the caller's buffer keeps its contents.
void MainModuleToNative(const VexelEngine_ParticleSystem_MainModule_t&, void*)
{
    RefuseMarshal(kMainModuleMarshal);
}

void MainModuleFromNative(const void*, VexelEngine_ParticleSystem_MainModule_t&)
{
    RefuseMarshal(kMainModuleMarshal);
}

void EmissionModuleToNative(const VexelEngine_ParticleSystem_EmissionModule_t&, void*)
{
    RefuseMarshal(kEmissionModuleMarshal);
}

void EmissionModuleFromNative(const void*, VexelEngine_ParticleSystem_EmissionModule_t&)
{
    RefuseMarshal(kEmissionModuleMarshal);
}
