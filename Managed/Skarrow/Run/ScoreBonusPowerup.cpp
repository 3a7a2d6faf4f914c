// Skarrow.ScoreBonusPowerup and its routine (ScoreBonusPowerup.decl). The HUD text, the profile's
// ProfileChanged and the run statistics' UsedPowerup call script code, which may destroy the
// component: the routine looks it up again after each such call.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/DebugKeys.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreBonusRoutine.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/Object.h"
#include "Skarrow/ScoreBonusPowerup.usages.h"

using qorv::codegen::NullCheck;

namespace ScoreBonusSteps
{
// Used both for the name shown by Activate and for the record the routine requests, so the message
// and the record refer to the same kind.
constexpr int32_t kItemKind = 28;

Skarrow_ScoreBonusPowerup_StaticFields* Statics(QorvClass* klass)
{
    return static_cast<Skarrow_ScoreBonusPowerup_StaticFields*>(qorv::codegen::StaticFields(klass));
}

// The engine's comparison also counts a destroyed object as null, even though the pointer to it is
// not null; a plain pointer test would let such an object through.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The cast is unchecked and relies on the derived struct starting with the fields of
// Skarrow_Powerup_t.
Skarrow_Powerup_t* Base(Skarrow_ScoreBonusPowerup_t* self)
{
    return reinterpret_cast<Skarrow_Powerup_t*>(self);
}

void RaiseProfileChanged()
{
    Skarrow_PlayerProfile_RaiseProfileChanged(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}
} // namespace ScoreBonusSteps

// --- ScoreBonusPowerup ------------------------------------------------------------------------------

extern "C" Skarrow_ScoreBonusPowerup_t* Skarrow_ScoreBonusPowerup_get_Instance(const QorvMethod* method)
{
    // Returns the cached component while it is alive, otherwise searches the scene and caches the
    // result. The result is null when the search finds nothing, and the next call then searches
    // again.
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ScoreBonusPowerup");
    auto* statics = ScoreBonusSteps::Statics(klass);
    if (!ScoreBonusSteps::Alive(statics->instance))
    {
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
        QorvObject* found =
            reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(type, nullptr));
        // The search result is tested before the type check, so a null or destroyed object is
        // stored as plain null.
        statics->instance = ScoreBonusSteps::Alive(found)
                                ? qorv::codegen::IsInst<Skarrow_ScoreBonusPowerup_t>(found, klass)
                                : nullptr;
    }
    return statics->instance;
}

extern "C" void Skarrow_ScoreBonusPowerup_set_Instance(Skarrow_ScoreBonusPowerup_t* value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_set_Instance);
    ScoreBonusSteps::Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->instance = value;
}

extern "C" bool Skarrow_ScoreBonusPowerup_get_IsActive(const QorvMethod* method)
{
    // The switch is a static field, so it can be read without a component and is shared by every
    // instance of the class.
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_get_IsActive);
    return ScoreBonusSteps::Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive;
}

extern "C" QorvObject* Skarrow_ScoreBonusPowerup_CreateRoutine(Skarrow_ScoreBonusPowerup_t* self,
                                                               const QorvMethod* method)
{
    // Only builds the enumerator. Nothing is counted, shown or switched on until its first
    // MoveNext.
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_CreateRoutine);
    auto* routine = qorv::codegen::New<Skarrow_ScoreBonusRoutine_t>(QORV_CLASS("Skarrow.ScoreBonusRoutine"));
    Skarrow_ScoreBonusRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_ScoreBonusPowerup_Activate(const QorvMethod* method)
{
    // The message comes first, then the switch, then the event, so ProfileChanged handlers that
    // read IsActive already see true.
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_Activate);
    Skarrow_HudMessage_Show(
        Skarrow_Strings_Get(Skarrow_RunProfile_GetPowerupNameTextId(ScoreBonusSteps::kItemKind, nullptr),
                            nullptr),
        1, 0, nullptr);
    ScoreBonusSteps::Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = true;
    ScoreBonusSteps::RaiseProfileChanged();
}

extern "C" void Skarrow_ScoreBonusPowerup_Deactivate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_Deactivate);
    // Cleared before the event, so handlers that read IsActive see the bonus as off.
    ScoreBonusSteps::Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = false;
    ScoreBonusSteps::RaiseProfileChanged();
}

extern "C" void Skarrow_ScoreBonusPowerup_SetDurationFromDefault(Skarrow_ScoreBonusPowerup_t* self,
                                                                 const QorvMethod*)
{
    // Overwrites the time left on the current record. Both null checks raise, so the component
    // needs a record before this is called.
    NullCheck(NullCheck(self)->record)->remaining = Skarrow_DebugKeys_get_PowerupDuration(nullptr);
}

extern "C" void Skarrow_ScoreBonusPowerup_OnDestroy(Skarrow_ScoreBonusPowerup_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreBonusPowerup_OnDestroy);
    NullCheck(self);
    // The static switch outlives the component, so it has to be cleared here for a routine that
    // ends early because its component was destroyed. No ProfileChanged is raised on this path.
    ScoreBonusSteps::Statics(QORV_CLASS("Skarrow.ScoreBonusPowerup"))->isActive = false;
}

// --- ScoreBonusRoutine ------------------------------------------------------------------------------

extern "C" void Skarrow_ScoreBonusRoutine_ctor(Skarrow_ScoreBonusRoutine_t* self,
                                               Skarrow_ScoreBonusPowerup_t* powerup, const QorvMethod*)
{
    // The component is stored unchecked here; CreateRoutine has already null-checked it.
    NullCheck(self)->powerup = powerup;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_ScoreBonusRoutine_get_Current(Skarrow_ScoreBonusRoutine_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_ScoreBonusRoutine_Dispose(Skarrow_ScoreBonusRoutine_t* self, const QorvMethod*)
{
    // MoveNext tests both values, so a disposed routine returns false from then on without
    // touching the component.
    NullCheck(self)->disposed = true;
    self->state = -1;
}

extern "C" void Skarrow_ScoreBonusRoutine_Reset(Skarrow_ScoreBonusRoutine_t*, const QorvMethod*)
{
    // The routine runs through once; another activation needs a new one from CreateRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A component destroyed by script code during a step ends the routine at once; the switch it set
// is cleared by the component's OnDestroy.
extern "C" bool Skarrow_ScoreBonusRoutine_MoveNext(Skarrow_ScoreBonusRoutine_t* self, const QorvMethod*)
{
    // State 0 is the start, 1 a running bonus and -1 finished. The start falls through into the
    // first running step, so progress is already set when the first call returns.
    const int32_t state = NullCheck(self)->state;
    // Marked finished before any script code runs. An early return or a raised exception then
    // leaves the routine ended, and only the running branch below sets it back to 1.
    self->state = -1;
    if (state < 0 || self->disposed || !ScoreBonusSteps::Alive(self->powerup))
        return false;
    if (state == 0)
    {
        Skarrow_GameStats_CountPowerupActivation(nullptr);
        if (!ScoreBonusSteps::Alive(self->powerup))
            return false;
        Skarrow_Powerup_t* base = ScoreBonusSteps::Base(self->powerup);
        // Clears what an earlier run may have left behind; a stop request still set would end the
        // new bonus in this same step.
        base->paused = false;
        base->stopRequested = 0;
        Skarrow_ActivePowerup_t* record =
            Skarrow_GameStats_ActivatePowerup(Skarrow_GameStats_get_Instance(nullptr),
                                              ScoreBonusSteps::kItemKind, int32_t(base->flag), nullptr);
        // The record is stored only after this check, because the calls above may have destroyed
        // the component that is to hold it.
        if (!ScoreBonusSteps::Alive(self->powerup))
            return false;
        ScoreBonusSteps::Base(self->powerup)->record = record;
        // The time at the start is kept as the divisor for progress, as the record's own value
        // changes while the bonus runs.
        self->total = NullCheck(record)->remaining;
        Skarrow_ScoreBonusPowerup_Activate(nullptr);
        if (!ScoreBonusSteps::Alive(self->powerup))
            return false;
    }
    // Looked up anew because this line is reached both from the start branch and directly on later
    // steps.
    Skarrow_Powerup_t* base = ScoreBonusSteps::Base(self->powerup);
    // The routine reads the time left but does not count it down. The local copy also keeps the
    // value for the sound test after Deactivate has run handlers.
    const float remaining = NullCheck(base->record)->remaining;
    // Exactly 0 still counts as running, so a bonus that runs out ends on the first step that
    // reads a negative value. With a total of 10 and 4 remaining, progress is 0.4.
    if (remaining >= 0.0f && base->stopRequested == 0)
    {
        // A record that started without time has no share left to show.
        base->progress = self->total > 0.0f ? remaining / self->total : 0.0f;
        self->current = nullptr;
        self->state = 1;
        return true;
    }
    // Reached when the time has run out or a stop was requested. The switch goes off before the
    // sound, and Deactivate's handlers may destroy the component, hence the second check below.
    Skarrow_ScoreBonusPowerup_Deactivate(nullptr);
    // The sound belongs to a bonus whose time is used up. A stop request with 3 seconds left ends
    // it silently.
    if (remaining <= 0.0f && ScoreBonusSteps::Alive(self->powerup))
        Skarrow_Powerup_PlayEndSound(ScoreBonusSteps::Base(self->powerup), nullptr);
    return false;
}
