// The yield instructions (YieldInstructions.decl): the delay of WaitForSeconds, the enumerator of
// CustomYieldInstruction over keepWaiting, and the real-time wait.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/CustomYieldInstruction.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "VexelEngine/WaitForSecondsRealtime.h"
#include "VexelEngine/YieldInstruction.h"
#include "VexelEngine/YieldInstructions.usages.h"

using qorv::codegen::CallMethod;

// Wait objects that a coroutine can yield. The plain delay only stores its number of seconds, and
// nothing here counts it down. The custom kind is an enumerator with no position: each MoveNext
// asks the object's keepWaiting again, so the wait lasts as long as that answers true. The
// real-time wait builds on this, fixing an end time in its constructor and comparing the clock
// with it at each question.
extern "C" void VexelEngine_WaitForSeconds_ctor(VexelEngine_WaitForSeconds_t* self, float seconds,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WaitForSeconds_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.YieldInstruction::.ctor"), self);
    self->m_Seconds = seconds;
}

extern "C" QorvObject* VexelEngine_CustomYieldInstruction_get_Current(VexelEngine_CustomYieldInstruction_t*,
                                                                      const QorvMethod*)
{
    return nullptr;
}

// The call goes through the virtual slot, so a derived class's own condition decides. No result is
// cached: the first false ends the enumeration.
extern "C" bool VexelEngine_CustomYieldInstruction_MoveNext(VexelEngine_CustomYieldInstruction_t* self,
                                                            const QorvMethod*)
{
    return qorv::codegen::CallVirtual<bool>(self, VexelEngine_CustomYieldInstruction_get_keepWaiting_Slot);
}

// There is no position to rewind. A real-time wait keeps the waitTime set at construction, so
// Reset does not start it over.
extern "C" void VexelEngine_CustomYieldInstruction_Reset(VexelEngine_CustomYieldInstruction_t*,
                                                         const QorvMethod*)
{
}

// The wait ends at real time now + time, fixed here: real time never goes backwards, so a time of
// 0 or less does not wait at all.
extern "C" void VexelEngine_WaitForSecondsRealtime_ctor(VexelEngine_WaitForSecondsRealtime_t* self,
                                                        float time, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WaitForSecondsRealtime_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.CustomYieldInstruction::.ctor"), self);
    self->waitTime = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(
                         QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup")) +
                     time;
}

// The comparison is strict, so the wait is over on reaching waitTime. Built at 10 with a time of
// 2, it gives true at 11.9 and false at 12.
extern "C" bool VexelEngine_WaitForSecondsRealtime_get_keepWaiting(VexelEngine_WaitForSecondsRealtime_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_WaitForSecondsRealtime_get_keepWaiting);
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(
               QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup")) < self->waitTime;
}
