// Skarrow.TimeScaleUtil (TimeScale.decl) and the closed Singleton<TimeScaleUtil> it derives from,
// whose bodies take the steps of Singleton.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/TimeScale.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallMethod;

namespace
{
// Views the static fields of a closed generic class as S. The cast is unchecked, so S must be the
// static field struct that belongs to the class passed in. Each closed class has its own statics,
// which is why the functions below name the closed Singleton and not TimeScaleUtil here.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
} // namespace

// --- Singleton<TimeScaleUtil> ---------------------------------------------------------------------

extern "C" Skarrow_TimeScaleUtil_t* Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_TimeScaleUtil);
    // Hands the shared body three things: the closed singleton's statics, the class of the object
    // itself, and the virtual slot of OnInitialize. Passing a slot instead of a function lets an
    // override in the derived class be reached.
    return GetInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                       QORV_CLASS("Skarrow.TimeScaleUtil"),
                       Skarrow_Singleton_1_Skarrow_TimeScaleUtil_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_TimeScaleUtil);
    // Passes neither the class nor the slot, unlike get_Instance, because the question concerns
    // just what the statics hold now.
    return HasInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_TimeScaleUtil);
    // The same call as in get_Instance with the result dropped, for callers that want the instance
    // to exist but do not need it yet. Keep the arguments of both in step.
    GetInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                QORV_CLASS("Skarrow.TimeScaleUtil"),
                Skarrow_Singleton_1_Skarrow_TimeScaleUtil_OnInitialize_Slot);
}

extern "C" Skarrow_TimeScaleUtil_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_TimeScaleUtil);
    // The creation step by itself: it takes the class of the object but no OnInitialize slot,
    // which goes to InitializeInstance instead.
    return CreateInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                          QORV_CLASS("Skarrow.TimeScaleUtil"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_TimeScaleUtil);
    // The counterpart of CreateInstance: it takes the slot but no class, so it works with what the
    // statics already hold.
    InitializeInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                       Skarrow_Singleton_1_Skarrow_TimeScaleUtil_OnInitialize_Slot);
}

// Works through the statics alone and takes no object, so a caller cannot choose which instance is
// meant. The per-object path is OnDestroy.
extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_TimeScaleUtil);
    DestroyInstance(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_TimeScaleUtil(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_TimeScaleUtil);
    // Handlers come from the same statics that the add and remove functions below work on, so all
    // three must name the same closed class.
    RaiseInitialized(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")));
}

extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_TimeScaleUtil(System_Action_1_Skarrow_TimeScaleUtil_t* handler,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_TimeScaleUtil);
    // The handler list belongs to the closed class, not to an instance, so a handler can be
    // registered without having an instance at hand.
    AddInitialized(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                   handler);
}

extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_TimeScaleUtil(System_Action_1_Skarrow_TimeScaleUtil_t* handler,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_TimeScaleUtil);
    RemoveInitialized(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_TimeScaleUtil(Skarrow_Singleton_1_Skarrow_TimeScaleUtil_t* self,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_TimeScaleUtil);
    // Gives the shared body both the object that is waking and the statics, since the object may
    // have come into being without a call to get_Instance. The object is passed as received, with
    // no null check here.
    Awake(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
          self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_TimeScaleUtil(Skarrow_Singleton_1_Skarrow_TimeScaleUtil_t* self,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_TimeScaleUtil);
    // Takes the object being destroyed along with the statics, so the shared body can tell which
    // object is going away.
    OnDestroy(Statics<Skarrow_Singleton_1_Skarrow_TimeScaleUtil_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.TimeScaleUtil>")),
              self);
}

// The default for the virtual slot passed above. It does nothing, so a derived class without
// set-up work of its own needs no override.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_TimeScaleUtil(Skarrow_Singleton_1_Skarrow_TimeScaleUtil_t*,
                                                       const QorvMethod*)
{
}

// --- TimeScaleUtil --------------------------------------------------------------------------------

extern "C" void Skarrow_TimeScaleUtil_ctor(Skarrow_TimeScaleUtil_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimeScaleUtil_ctor);
    // The base constructor runs before the fields of this class are set, the usual order for
    // managed constructors. The null check covers the writes below as well.
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.TimeScaleUtil>::.ctor"),
                     qorv::codegen::NullCheck(self));
    // All three stored scales start at 1 instead of the zero of a fresh object. The engine's own
    // time scale is not touched here.
    self->runTimeScale = 1.0f;
    self->endTimeScale = 1.0f;
    self->normalTimeScale = 1.0f;
}

// Reads the engine's value on each call and keeps no copy, so it also shows changes made
// elsewhere. The method is looked up by its full name, which must match the engine's declaration.
extern "C" float Skarrow_TimeScaleUtil_GetTimeScale(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimeScaleUtil_GetTimeScale);
    return CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_timeScale"));
}

// Passes the value on as given, without a range check, and leaves the stored scales alone: after
// setting 0.5 on a new object, runTimeScale is still 1.
extern "C" void Skarrow_TimeScaleUtil_SetTimeScale(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimeScaleUtil_SetTimeScale);
    CallMethod<void>(QORV_METHOD("VexelEngine.Time::set_timeScale"), value);
}

extern "C" float Skarrow_TimeScaleUtil_get_TimeScale(Skarrow_TimeScaleUtil_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimeScaleUtil_get_TimeScale);
    // The object is checked but supplies no data: the scale belongs to the engine, so every
    // instance reads the same value.
    qorv::codegen::NullCheck(self);
    return Skarrow_TimeScaleUtil_GetTimeScale(QORV_METHOD("Skarrow.TimeScaleUtil::GetTimeScale"));
}

extern "C" void Skarrow_TimeScaleUtil_set_TimeScale(Skarrow_TimeScaleUtil_t* self, float value,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimeScaleUtil_set_TimeScale);
    // Checked first, so a null object is dealt with before the engine's scale is changed.
    qorv::codegen::NullCheck(self);
    Skarrow_TimeScaleUtil_SetTimeScale(value, QORV_METHOD("Skarrow.TimeScaleUtil::SetTimeScale"));
}

extern "C" float Skarrow_TimeScaleUtil_get_RunTimeScale(Skarrow_TimeScaleUtil_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->runTimeScale;
}

// Stores the value and nothing more. To make it take effect, a caller has to pass it to
// set_TimeScale or SetTimeScale. The same holds for the end and normal scales below.
extern "C" void Skarrow_TimeScaleUtil_set_RunTimeScale(Skarrow_TimeScaleUtil_t* self, float value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->runTimeScale = value;
}

extern "C" float Skarrow_TimeScaleUtil_get_EndTimeScale(Skarrow_TimeScaleUtil_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->endTimeScale;
}

// Independent of the other two scales: changing one does not adjust the others.
extern "C" void Skarrow_TimeScaleUtil_set_EndTimeScale(Skarrow_TimeScaleUtil_t* self, float value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->endTimeScale = value;
}

// Gives the stored number, which may differ from the scale in force; that one comes from
// get_TimeScale.
extern "C" float Skarrow_TimeScaleUtil_get_NormalTimeScale(Skarrow_TimeScaleUtil_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->normalTimeScale;
}

extern "C" void Skarrow_TimeScaleUtil_set_NormalTimeScale(Skarrow_TimeScaleUtil_t* self, float value,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->normalTimeScale = value;
}
