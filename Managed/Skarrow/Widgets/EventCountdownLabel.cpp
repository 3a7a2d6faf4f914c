// Skarrow.EventCountdownLabel and its routine (EventCountdownLabel.decl). The routine runs while the
// behaviour is enabled: OnEnable starts it by name and OnDisable stops it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/EventCountdownLabel.h"
#include "Skarrow/EventCountdownRoutine.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/String.h"
#include "Skarrow/EventCountdownLabel.usages.h"

using qorv::codegen::NullCheck;

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowEventCountdown
{
// The null test comes first; the engine comparison then catches an object that still has its
// managed part but has been destroyed by the engine.
bool Alive(const void* target)
{
    return target != nullptr && !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

QorvString* Text(int32_t id)
{
    // A missing text becomes an empty string, so the formatting below always receives a string.
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    return text != nullptr ? text : qorv::codegen::NewString("");
}

extern "C" void Skarrow_EventCountdownLabel_ctor(Skarrow_EventCountdownLabel_t* self, const QorvMethod*)
{
    // The pause between two refreshes, in seconds; the routine passes it on to WaitForSeconds.
    NullCheck(self)->refreshInterval = 1.0f;
}

extern "C" void Skarrow_EventCountdownLabel_OnEnable(Skarrow_EventCountdownLabel_t* self, const QorvMethod*)
{
    Skarrow_EventCountdownLabel_StartRefresh(self, nullptr);
}

extern "C" void Skarrow_EventCountdownLabel_OnDisable(Skarrow_EventCountdownLabel_t* self, const QorvMethod*)
{
    Skarrow_EventCountdownLabel_StopRefresh(self, nullptr);
}

extern "C" void Skarrow_EventCountdownLabel_StartRefresh(Skarrow_EventCountdownLabel_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventCountdownLabel_StartRefresh);
    // The coroutine is started by name because StopRefresh stops it by the same name; the two
    // strings must stay equal, and must match the method that creates the routine.
    VexelEngine_CilBehaviour_StartCoroutine_String(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), QORV_STRING("RefreshRoutine"),
        nullptr);
}

// Restarting stops the running chain first, so that one chain runs.
extern "C" void Skarrow_EventCountdownLabel_StartRefresh_Boolean(Skarrow_EventCountdownLabel_t* self,
                                                                 bool restart, const QorvMethod*)
{
    // Without restart, a chain that is already running continues beside the new one.
    if (restart)
        Skarrow_EventCountdownLabel_StopRefresh(self, nullptr);
    Skarrow_EventCountdownLabel_StartRefresh(self, nullptr);
}

extern "C" void Skarrow_EventCountdownLabel_StopRefresh(Skarrow_EventCountdownLabel_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventCountdownLabel_StopRefresh);
    VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), QORV_STRING("RefreshRoutine"),
        nullptr);
}

// Each routine object does one refresh and one wait, then starts a successor through StartRefresh.
// The repetition comes from this chain, not from a loop inside the routine.
extern "C" QorvObject* Skarrow_EventCountdownLabel_RefreshRoutine(Skarrow_EventCountdownLabel_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventCountdownLabel_RefreshRoutine);
    auto* routine =
        qorv::codegen::New<Skarrow_EventCountdownRoutine_t>(QORV_CLASS("Skarrow.EventCountdownRoutine"));
    Skarrow_EventCountdownRoutine_ctor(routine, self, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Hours, or minutes under one hour; 0 and 1 take the singular word.
extern "C" QorvString* Skarrow_EventCountdownLabel_FormatRemaining(int32_t seconds, const QorvMethod*)
{
    // Integer division drops the rest: 7200 seconds give 2 with unit 984, 5400 give 1 with 983,
    // 3599 give 59 with 986, and 59 give 0 with 985.
    const int32_t hours = seconds / 3600;
    const int32_t minutes = seconds / 60;
    int32_t number = hours;
    int32_t unit = hours > 1 ? 984 : 983;
    if (hours < 1)
    {
        number = minutes;
        unit = minutes > 1 ? 986 : 985;
    }
    // Text 848 is the pattern; it receives the number first and the unit word second. The number
    // is boxed because the format call takes objects.
    return System_String_Format_String_Object_Object(Text(848),
                                                     qorv::codegen::Box(qorv_defaults.int32Class, number),
                                                     reinterpret_cast<QorvObject*>(Text(unit)), nullptr);
}

// --- EventCountdownRoutine ------------------------------------------------------------------------

extern "C" void Skarrow_EventCountdownRoutine_ctor(Skarrow_EventCountdownRoutine_t* self,
                                                   Skarrow_EventCountdownLabel_t* owner, const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    // Step 0 refreshes the label, step 1 follows the wait, and -1 means finished or in the middle
    // of a step.
    self->step = 0;
}

extern "C" QorvObject* Skarrow_EventCountdownRoutine_get_Current(Skarrow_EventCountdownRoutine_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_EventCountdownRoutine_Reset(Skarrow_EventCountdownRoutine_t*, const QorvMethod*)
{
    // The routine cannot be rewound; a further refresh needs a new object from RefreshRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_EventCountdownRoutine_MoveNext(Skarrow_EventCountdownRoutine_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventCountdownRoutine_MoveNext);
    NullCheck(self);
    Skarrow_EventCountdownLabel_t* owner = self->owner;
    if (self->step == 0)
    {
        // Marked as finished before anything else is called, so that each early exit below leaves
        // a routine that does nothing when stepped again.
        self->step = -1;
        if (!Alive(owner))
            return false;
        // The label is looked up on the owner's own object only when none is set, and is then kept
        // on the owner for later rounds.
        if (!Alive(owner->label))
        {
            QorvClass* labelClass = QORV_CLASS("Skarrow.UILabel");
            auto* type = reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(labelClass)));
            owner->label =
                reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponent_System_Type(
                    reinterpret_cast<VexelEngine_Component_t*>(owner), type, nullptr));
        }
        if (!Alive(owner->label))
        {
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                      QORV_STRING("EventCountdownLabel: no label to show the time left")),
                                  reinterpret_cast<VexelEngine_Object_t*>(owner), nullptr);
            // Ending here also ends the chain, since no successor is started; the label is looked
            // for again only after another StartRefresh, for example from OnEnable.
            return false;
        }
        const int32_t seconds = Skarrow_TimedEventManager_GetSecondsRemaining(
            Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
        Skarrow_UILabel_set_text(owner->label, Skarrow_EventCountdownLabel_FormatRemaining(seconds, nullptr),
                                 nullptr);
        // Setting the text can reach other code, so the owner is tested again before its interval
        // is read.
        if (!Alive(self->owner))
            return false;
        auto* wait =
            qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        // The interval is read in every round, so a changed value takes effect from the next wait.
        // The field is written directly instead of through the constructor.
        wait->m_Seconds = self->owner->refreshInterval;
        self->current = reinterpret_cast<QorvObject*>(wait);
        // The step moves on only when the wait is ready to be yielded.
        self->step = 1;
        return true;
    }
    if (self->step == 1)
    {
        self->step = -1;
        self->current = nullptr;
        // An owner destroyed during the wait gets no successor, and the chain stops. When the
        // behaviour is disabled, StopRefresh has already stopped the routine before this step.
        if (Alive(owner))
            Skarrow_EventCountdownLabel_StartRefresh(owner, nullptr);
    }
    // Reached after the successor has been started, and also at once when a finished routine is
    // stepped again.
    return false;
}
} // namespace SkarrowEventCountdown
