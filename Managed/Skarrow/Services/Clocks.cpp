// Skarrow.TimeUtil and Skarrow.RealTimeClock (Clocks.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Skarrow/Clocks.usages.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/TimeUtil.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace
{
// The live clock, made first when there is none or its engine object is gone.
Skarrow_RealTimeClock_t* LiveInstance(QorvClass* clockClass, const QorvMethod* create,
                                      const QorvMethod* equality)
{
    auto* statics = Skarrow_RealTimeClock_Statics(clockClass);
    // The engine's equality is used because a destroyed object still has a non-null pointer, which
    // a plain comparison would take for a living clock.
    if (VexelEngine_Object_op_Equality(reinterpret_cast<VexelEngine_Object_t*>(statics->instance), nullptr,
                                       equality))
        Skarrow_RealTimeClock_CreateInstance(create);
    // Read again from the class, since CreateInstance has just replaced the field; if no clock
    // could be made, the null check fails here and not in the caller.
    return qorv::codegen::NullCheck(Skarrow_RealTimeClock_Statics(clockClass)->instance);
}
} // namespace

extern "C" float Skarrow_TimeUtil_get_UnscaledTime(const QorvMethod*)
{
    return VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
}

extern "C" float Skarrow_TimeUtil_get_UnscaledDeltaTime(const QorvMethod*)
{
    return VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
}

// Asking for the value can create the clock. CreateInstance sets only the last time, so a new
// clock has no measured delta until its first Update.
extern "C" float Skarrow_RealTimeClock_get_DeltaTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RealTimeClock_get_DeltaTime);
    return LiveInstance(QORV_CLASS("Skarrow.RealTimeClock"),
                        QORV_METHOD("Skarrow.RealTimeClock::CreateInstance"),
                        QORV_METHOD("VexelEngine.Object::op_Equality"))
        ->deltaTime;
}

// This is the time of the clock's latest Update, or of its creation before that, and not the time
// of the call. It stays the same for all readers between two updates.
extern "C" float Skarrow_RealTimeClock_get_LastTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RealTimeClock_get_LastTime);
    return LiveInstance(QORV_CLASS("Skarrow.RealTimeClock"),
                        QORV_METHOD("Skarrow.RealTimeClock::CreateInstance"),
                        QORV_METHOD("VexelEngine.Object::op_Equality"))
        ->lastRealtime;
}

// A new persistent game object "RealTimeClock" with the clock on it, parked as the last child of the
// hierarchy container of kind 2 while the clock is added, then under the container of kind 3.
extern "C" void Skarrow_RealTimeClock_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RealTimeClock_CreateInstance);
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("RealTimeClock"),
                                       QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
    // Keeps the host, and the clock on it, through scene changes, so the static instance stays
    // valid.
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    VexelEngine_Transform_t* hostTransform = VexelEngine_GameObject_get_transform_Wrapper(host, nullptr);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(hostTransform, 2, false,
                                                                             nullptr);
    Skarrow_HierarchyOrganizer_MoveToLastSibling(hostTransform, nullptr);
    QorvClass* clockClass = QORV_CLASS("Skarrow.RealTimeClock");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(clockClass)));
    auto* clock = qorv::codegen::CastClass<Skarrow_RealTimeClock_t>(
        VexelEngine_GameObject_AddComponent_System_Type(
            host, type, QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")),
        clockClass);
    // Stored before the null check below, so the field shows the result of this attempt even when
    // no component was added.
    Skarrow_RealTimeClock_Statics(clockClass)->instance = clock;
    // Starts the measurement at creation. From 0, a clock made 40 seconds after startup would
    // report a full second in its first Update.
    qorv::codegen::NullCheck(clock)->lastRealtime =
        VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(hostTransform, 3, false,
                                                                             nullptr);
}

extern "C" void Skarrow_RealTimeClock_Update(Skarrow_RealTimeClock_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RealTimeClock_Update);
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    qorv::codegen::NullCheck(self)->deltaTime =
        VexelEngine_Mathf_Clamp01(now - self->lastRealtime, QORV_METHOD("VexelEngine.Mathf::Clamp01"));
    // The unclamped time is stored, so what the limit cut off is dropped and not carried into the
    // next update.
    self->lastRealtime = now;
}
