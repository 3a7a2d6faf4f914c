// The item power-up (ItemPowerup.decl). Its notifications, the statistics and the end sound run
// script code that may destroy the power-up: the routine looks it up again after each.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/ItemPowerup.h"
#include "Skarrow/ItemPowerupRoutine.h"
#include "Skarrow/Powerup.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/ItemPowerup.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The power-up kind (ItemPowerup.Kind) and the rig's item renderer (CharacterRig.ItemPart).
constexpr int32_t kItemKind = 7;
constexpr int32_t kItemPart = 2;
// The seconds of a refill.
constexpr int32_t kRefillSeconds = 10;

// Uses the engine's comparison instead of a plain pointer test, so an object that was destroyed
// but is still referenced counts as dead. The cast is unchecked, so callers must pass engine
// objects.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The character is the one stored in Awake. If it has been destroyed since, the change is silently
// dropped.
void SetItemFlag(Skarrow_ItemPowerup_t* self, bool on)
{
    if (Alive(self->character))
        self->character->itemFlag = on;
}

// Asks for the current rig on every call and does nothing without one. It leaves itemShown alone,
// so callers set that field themselves.
void ShowRigItem(bool shown)
{
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterRig_get_Instance(nullptr);
    if (Alive(rig))
        Skarrow_CharacterRig_ShowPart(rig, kItemPart, shown, nullptr);
}

} // namespace

// A new delegate is built for leaving as well as for joining. Removal still finds the earlier one
// because delegates are equal when target and method are, so both directions must keep using the
// same pair.
extern "C" void Skarrow_ItemPowerup_JoinSession(Skarrow_ItemPowerup_t* self, bool join,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_JoinSession);
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ItemPowerup::HideItem")), nullptr);
    if (join)
        Skarrow_GameSession_add_RunReset(handler, nullptr);
    else
        Skarrow_GameSession_remove_RunReset(handler, nullptr);
}

extern "C" void Skarrow_ItemPowerup_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_cctor);
    // Shared by all power-ups of this class and kept in whole seconds; Refill turns it into a
    // float.
    Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->refillTime = kRefillSeconds;
}

// The power-up that wakes last becomes the shared instance, replacing an earlier one without a
// check.
extern "C" void Skarrow_ItemPowerup_Awake(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_Awake);
    Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->instance = NullCheck(self);
    self->character = Skarrow_Character_get_Instance(nullptr);
    self->characterModel = Skarrow_CharacterModel_get_Instance(nullptr);
    // Leaving before joining keeps a single subscription. If an earlier Awake had already joined,
    // the removal takes that handler off and the add puts one back, so HideItem runs once per
    // reset and not twice.
    Skarrow_ItemPowerup_JoinSession(self, false, nullptr);
    Skarrow_ItemPowerup_JoinSession(self, true, nullptr);
}

// RunReset is a static event whose delegate refers to this power-up, so leaving it stops resets
// from calling HideItem on a destroyed object. The shared instance is not cleared here;
// get_Instance notices that it is dead.
extern "C" void Skarrow_ItemPowerup_OnDestroy(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_OnDestroy);
    Skarrow_ItemPowerup_JoinSession(NullCheck(self), false, nullptr);
}

// Returns the stored instance while it is alive and otherwise searches for one. A failed search
// stores null, so the next call searches again.
extern "C" Skarrow_ItemPowerup_t* Skarrow_ItemPowerup_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ItemPowerup");
    // A reference to the static field itself, so the assignment below updates the stored instance.
    Skarrow_ItemPowerup_t*& stored = Skarrow_ItemPowerup_Statics(klass)->instance;
    if (Alive(stored))
        return stored;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    QorvObject* found =
        reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(type, nullptr));
    stored = Alive(found) ? qorv::codegen::IsInst<Skarrow_ItemPowerup_t>(found, klass) : nullptr;
    return stored;
}

// The record kept here holds the remaining time that both Refill and the routine read, so Activate
// has to run before either of them.
extern "C" void Skarrow_ItemPowerup_Activate(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_Activate);
    NullCheck(self);
    Skarrow_GameStats_CountPowerupActivation(nullptr);
    Skarrow_ActivePowerup_t* record = Skarrow_GameStats_ActivatePowerup(
        Skarrow_GameStats_get_Instance(nullptr), kItemKind, int32_t(self->flag), nullptr);
    // Tested again after the statistics calls, so the record is not written to a power-up they
    // destroyed.
    if (Alive(self))
        self->record = record;
}

// Sets the time and does not add to it: with 3 seconds left, a refill gives 10, not 13. It needs
// the record from Activate.
extern "C" void Skarrow_ItemPowerup_Refill(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_Refill);
    NullCheck(NullCheck(self)->record)->remaining =
        float(Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->refillTime);
}

// Adds the item state to the base pause. Only the character's flag and itemShown change here; the
// rig's part is not switched by this method.
extern "C" void Skarrow_ItemPowerup_Pause(Skarrow_ItemPowerup_t* self, const QorvMethod*)
{
    Skarrow_Powerup_Pause(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), nullptr);
    SetItemFlag(self, false);
    self->itemShown = false;
}

// Turns the flag and itemShown on whatever they were before the pause.
extern "C" void Skarrow_ItemPowerup_Resume(Skarrow_ItemPowerup_t* self, const QorvMethod*)
{
    Skarrow_Powerup_Resume(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), nullptr);
    SetItemFlag(self, true);
    self->itemShown = true;
}

// Also the handler that JoinSession puts on RunReset. It hides the item but leaves the character's
// flag and the routine alone, so it does not end the power-up by itself.
extern "C" void Skarrow_ItemPowerup_HideItem(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_HideItem);
    NullCheck(self)->itemShown = false;
    ShowRigItem(false);
}

// Only builds the routine. The flag, the item and the Started event wait for its first MoveNext.
extern "C" QorvObject* Skarrow_ItemPowerup_Run(Skarrow_ItemPowerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_Run);
    auto* routine =
        qorv::codegen::New<Skarrow_ItemPowerupRoutine_t>(QORV_CLASS("Skarrow.ItemPowerupRoutine"));
    Skarrow_ItemPowerupRoutine_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" bool Skarrow_ItemPowerup_get_IsEnabled(Skarrow_ItemPowerup_t* self, const QorvMethod*)
{
    NullCheck(self);
    return true;
}

// Started and Ended belong to one power-up, unlike the static PerFrame.
extern "C" void Skarrow_ItemPowerup_add_Started(Skarrow_ItemPowerup_t* self, System_Action_t* value,
                                                const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->started, value);
}

extern "C" void Skarrow_ItemPowerup_remove_Started(Skarrow_ItemPowerup_t* self, System_Action_t* value,
                                                   const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->started, value);
}

extern "C" void Skarrow_ItemPowerup_add_Ended(Skarrow_ItemPowerup_t* self, System_Action_t* value,
                                              const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->ended, value);
}

extern "C" void Skarrow_ItemPowerup_remove_Ended(Skarrow_ItemPowerup_t* self, System_Action_t* value,
                                                 const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->ended, value);
}

// PerFrame is static, so a handler hears whichever power-up is running and stays subscribed after
// that power-up is destroyed, until it is removed.
extern "C" void Skarrow_ItemPowerup_add_PerFrame(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_add_PerFrame);
    SkarrowEvents::Add(Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->perFrame, value);
}

extern "C" void Skarrow_ItemPowerup_remove_PerFrame(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerup_remove_PerFrame);
    SkarrowEvents::Remove(Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->perFrame, value);
}

// --- The routine ------------------------------------------------------------------------------------

extern "C" void Skarrow_ItemPowerupRoutine_ctor(Skarrow_ItemPowerupRoutine_t* self,
                                                Skarrow_ItemPowerup_t* powerup, const QorvMethod*)
{
    // The power-up is not checked here; MoveNext tests it at the start of every step.
    NullCheck(self)->powerup = powerup;
    self->state = 0;
}

extern "C" QorvObject* Skarrow_ItemPowerupRoutine_get_Current(Skarrow_ItemPowerupRoutine_t* self,
                                                              const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_ItemPowerupRoutine_Dispose(Skarrow_ItemPowerupRoutine_t* self, const QorvMethod*)
{
    // Makes the next MoveNext return false. The closing steps of a normal end, such as clearing
    // the flag and raising Ended, are not run.
    NullCheck(self)->state = -1;
}

extern "C" void Skarrow_ItemPowerupRoutine_Reset(Skarrow_ItemPowerupRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first pass, 1 while the power-up runs, -1 ended.
extern "C" bool Skarrow_ItemPowerupRoutine_MoveNext(Skarrow_ItemPowerupRoutine_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemPowerupRoutine_MoveNext);
    NullCheck(self);
    // The exit for a routine that has already ended or whose power-up is gone; it latches the end
    // and touches nothing on the power-up.
    auto over = [self]
    {
        self->state = -1;
        return false;
    };
    if (self->state < 0 || !Alive(self->powerup))
        return over();
    Skarrow_ItemPowerup_t* powerup = self->powerup;
    // The start-up runs in the first step only and then falls through to the time check. A
    // power-up with no time left therefore raises Started and Ended in the same step.
    if (self->state == 0)
    {
        // Moved on before Started is raised, so a step made from a handler does not repeat the
        // start-up.
        self->state = 1;
        SetItemFlag(powerup, true);
        powerup->paused = false;
        ShowRigItem(true);
        powerup->itemShown = true;
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(powerup->started));
        if (!Alive(self->powerup))
            return over();
        // Cleared after the Started handlers, so a stop requested before or during them is dropped
        // and only later requests end the run.
        powerup->stopRequested = 0;
    }
    // Only read here: the routine never lowers the remaining time, and elapsed is a separate count
    // upwards.
    const float remaining = NullCheck(powerup->record)->remaining;
    // Three cases: 4 seconds left and no stop goes on, 4 seconds left with a stop ends without the
    // end sound, and 0 left ends with it.
    if (remaining > 0.0f && powerup->stopRequested == 0)
    {
        // While paused the routine stays alive and keeps yielding, but elapsed does not grow and
        // PerFrame is not raised.
        if (!powerup->paused)
        {
            powerup->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
                Skarrow_ItemPowerup_Statics(QORV_CLASS("Skarrow.ItemPowerup"))->perFrame));
        }
        return true;
    }
    // The end is latched before the sound and the Ended handlers run, so they cannot cause a
    // second end, and the early return below can leave without calling over.
    self->state = -1;
    powerup->elapsed = 0.0f;
    ShowRigItem(false);
    powerup->itemShown = false;
    if (remaining <= 0.0f)
    {
        Skarrow_Powerup_PlayEndSound(reinterpret_cast<Skarrow_Powerup_t*>(powerup), nullptr);
        if (!Alive(self->powerup))
            return false;
    }
    // Ended is raised last, so its handlers find the item hidden, elapsed at zero and, if the
    // character is alive, its flag off.
    SetItemFlag(powerup, false);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(powerup->ended));
    return false;
}
