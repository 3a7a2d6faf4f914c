// The character's modes, its recovery after a stumble, its set of jump modifiers and the pursuit:
// the pursuer called close and released (Character.decl). Stopping a roll runs script code (the character's events), so nothing of the
// character is touched after it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/PursuerTimerRoutine.h"
#include "Skarrow/TransientRouteObject.h"
#include "VexelEngine/CilBehaviour.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterModes.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ModifierList = System_Collections_Generic_List_1_VexelEngine_CilBehaviour_t;
using ModifierOps = qorv::corlib::ListOps<ModifierList, VexelEngine_CilBehaviour_t*>;

// Takes an untyped pointer so that characters, sessions, pursuers, transforms and modifiers can
// share one test. The cast is unchecked, so the target must be an engine object or null; null and
// destroyed objects both give false.
bool ModeAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

int32_t ModifierIndex(ModifierList* list, VexelEngine_CilBehaviour_t* modifier)
{
    // Entries are compared by pointer and not by the engine comparison, so a destroyed modifier
    // can still be found and removed. A null list falls through to -1, which spares the callers a
    // test of their own.
    for (int32_t i = 0; list != nullptr && i < ModifierOps::Count(list); ++i)
        if (ModifierOps::Get(list, i) == modifier)
            return i;
    return -1;
}
} // namespace

extern "C" bool Skarrow_Character_GetMode(Skarrow_Character_t* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    // The numbers are shared with EndMode and must stay in step with it: 0 is rolling, 1 jumping,
    // 2 falling and 3 stumbled. Any other number, such as 7, reads as not active.
    switch (mode)
    {
    case 0:
        return self->isRolling;
    case 1:
        return self->isJumping;
    case 2:
        return self->isFalling;
    case 3:
        return self->stumbledMode;
    default:
        return false;
    }
}

extern "C" void Skarrow_Character_EndMode(Skarrow_Character_t* self, int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_EndMode);
    NullCheck(self);
    // Jumping and falling are plain flags here, while rolling and stumbling have more to undo and
    // go through their own methods. An unknown number changes nothing.
    switch (mode)
    {
    case 0:
        if (self->isRolling)
            Skarrow_Character_StopRoll(self, nullptr);
        break;
    case 1:
        self->isJumping = false;
        break;
    case 2:
        self->isFalling = false;
        break;
    case 3:
        // Without this test, ending a mode that is not active would still clear pursuerNear and
        // could send the pursuer away.
        if (self->stumbledMode)
            Skarrow_Character_Recover(self, nullptr);
        break;
    default:
        break;
    }
}

extern "C" void Skarrow_Character_Recover(Skarrow_Character_t* self, const QorvMethod*)
{
    // Taken before the flag is cleared, since it decides below whether the pursuer has to be
    // hidden.
    const bool near = NullCheck(self)->pursuerNear;
    self->pursuerNear = false;
    self->stumbledMode = false;
    self->recoverAt = 0.0f;
    // The pursuer falls back once the character has recovered.
    Skarrow_Pursuer_t* pursuer = near ? Skarrow_Pursuer_get_Instance(nullptr) : nullptr;
    // The character's fields are already reset when Hide is called, so code that runs from it sees
    // a recovered character, and self is not used afterwards.
    if (pursuer != nullptr && !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(pursuer)))
        Skarrow_Pursuer_Hide(pursuer, nullptr);
}

extern "C" void Skarrow_Character_EnterStumbledMode(Skarrow_Character_t* self, float now, const QorvMethod*)
{
    NullCheck(self)->stumbledMode = true;
    // An absolute time on the clock the caller uses for now, which must be the one given to
    // UpdateRecovery. With now at 12 and a recoveryTime of 5 the mode lasts until 17. Entering
    // again while stumbled moves the deadline.
    self->recoverAt = now + self->recoveryTime;
}

extern "C" void Skarrow_Character_UpdateRecovery(Skarrow_Character_t* self, float now, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_UpdateRecovery);
    // The mode flag has to be tested too: Recover sets recoverAt to 0, so the time comparison
    // alone would hold on nearly every later update.
    if (NullCheck(self)->stumbledMode && now >= self->recoverAt)
        Skarrow_Character_Recover(self, nullptr);
}

// --- Modifiers --------------------------------------------------------------------------------------

extern "C" void Skarrow_Character_AddModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_AddModifier);
    NullCheck(self);
    if (modifier == nullptr)
        return;
    // The list is created with the first modifier, so a character without any may have a null
    // list, which the other modifier methods accept.
    if (self->modifiers == nullptr)
        self->modifiers = ModifierOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.CilBehaviour>"));
    // A modifier is held once however often it is added, so there is no counting: two adds are
    // undone by a single removal.
    if (ModifierIndex(self->modifiers, modifier) < 0)
        ModifierOps::Add(self->modifiers, modifier);
}

// The list keeps its order: the entries after the removed one move down by one.
extern "C" void Skarrow_Character_RemoveModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                                 const QorvMethod*)
{
    ModifierList* list = NullCheck(self)->modifiers;
    const int32_t index = ModifierIndex(list, modifier);
    // Also covers a null list, so the list is used directly only below this point.
    if (index < 0)
        return;
    // Removing A from A, B, C copies B and C down, leaving B, C, C; the size then drops to 2 and
    // the last slot is emptied.
    for (int32_t i = index + 1; i < list->_size; ++i)
        qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i - 1) =
            qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, i);
    --list->_size;
    // The size is already lowered, so it is the index of the vacated slot. Clearing it keeps the
    // array from holding on to an object outside the list.
    qorv::codegen::ArrayElement<VexelEngine_CilBehaviour_t*>(list->_items, list->_size) = nullptr;
    // The entries were changed directly, so the version is raised by hand; a List enumerator
    // compares it to notice changes made during a walk.
    ++list->_version;
}

extern "C" bool Skarrow_Character_HasModifier(Skarrow_Character_t* self, VexelEngine_CilBehaviour_t* modifier,
                                              const QorvMethod*)
{
    // Unlike get_Modified, this also finds a destroyed modifier whose entry has not been removed.
    return modifier != nullptr && ModifierIndex(NullCheck(self)->modifiers, modifier) >= 0;
}

// A destroyed modifier no longer counts (its entry stays until it is removed).
extern "C" bool Skarrow_Character_get_Modified(Skarrow_Character_t* self, const QorvMethod*)
{
    ModifierList* list = NullCheck(self)->modifiers;
    for (int32_t i = 0; list != nullptr && i < ModifierOps::Count(list); ++i)
        if (ModeAlive(ModifierOps::Get(list, i)))
            return true;
    return false;
}

// --- The pursuit --------------------------------------------------------------------------------------

namespace
{
Skarrow_Pursuer_t* LivePursuer()
{
    Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr);
    // Turns a destroyed instance into a plain nullptr, so callers can use an ordinary pointer
    // test.
    return ModeAlive(pursuer) ? pursuer : nullptr;
}

int32_t ModeIdOf(const void* target)
{
    // Gives 0 for an object that is gone. Callers take the id before a call that may run script
    // code and compare it afterwards: a live object destroyed in between no longer matches.
    return ModeAlive(target) ? VexelEngine_Object_GetInstanceID(
                                   reinterpret_cast<VexelEngine_Object_t*>(const_cast<void*>(target)), nullptr)
                             : 0;
}
} // namespace

extern "C" void Skarrow_Character_AlertPursuer(Skarrow_Character_t* self, bool noChase, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_AlertPursuer);
    // Set before the pursuer is looked up, so the state is kept even if there is none. With
    // noChase the flag is false, yet the appearance and the timer below still follow.
    NullCheck(self)->pursuerNear = !noChase;
    // Read before Appear, while the character's fields can still be used.
    const bool tutorial = ModeAlive(self->session) && Skarrow_GameSession_get_TutorialMode(self->session, nullptr);
    Skarrow_Pursuer_t* pursuer = LivePursuer();
    if (pursuer == nullptr)
        return;
    // The pursuer's fades and handlers are script code: both are looked up again after them.
    const int32_t id = ModeIdOf(self);
    // In the tutorial only the appearance is skipped; the release timer is started all the same.
    if (!tutorial)
        Skarrow_Pursuer_Appear(pursuer, nullptr);
    pursuer = LivePursuer();
    if (pursuer == nullptr || ModeIdOf(self) != id)
        return;
    // The routine is hosted by the pursuer, so stopping the character's own coroutines does not
    // cancel the release.
    auto* timer = qorv::codegen::New<Skarrow_PursuerTimerRoutine_t>(QORV_CLASS("Skarrow.PursuerTimerRoutine"));
    Skarrow_PursuerTimerRoutine_ctor(timer, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(pursuer), reinterpret_cast<QorvObject*>(timer), nullptr);
}

extern "C" void Skarrow_Character_ReleasePursuer(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t id = ModeIdOf(self);
    if (Skarrow_Pursuer_t* pursuer = LivePursuer())
        Skarrow_Pursuer_Hide(pursuer, nullptr);
    // Reached without a pursuer as well, so the flag is cleared either way, but only after
    // checking that Hide did not take the character with it.
    if (ModeIdOf(self) == id)
        self->pursuerNear = false;
}

extern "C" void Skarrow_Character_StartPursuit(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t id = ModeIdOf(self);
    if (Skarrow_Pursuer_t* pursuer = LivePursuer())
        Skarrow_Pursuer_SetChasing(pursuer, true, nullptr);
    // SetChasing may run script code, so the character is checked before the alert and again
    // before the time is written.
    if (ModeIdOf(self) != id)
        return;
    Skarrow_Character_AlertPursuer(self, false, nullptr);
    if (ModeIdOf(self) == id)
        self->lastLaneChangeTime = VexelEngine_Time_get_time_Wrapper(nullptr);
}

extern "C" void Skarrow_Character_SpawnBurst(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_TransientRouteObject_t* burst = Skarrow_TransientRouteObject_Spawn(Vector3f(0, 0, 0), nullptr);
    // Spawning can fail or have side effects, so the burst, the character and its model are all
    // tested before use.
    if (!ModeAlive(burst) || !ModeAlive(self) || !ModeAlive(self->modelTransform))
        return;
    // The burst goes under the model's parent and so becomes a sibling of the model, not its
    // child.
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->modelTransform, nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform(
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(burst), nullptr),
        parent, nullptr);
}

// --- PursuerTimerRoutine --------------------------------------------------------------------------

extern "C" void Skarrow_PursuerTimerRoutine_ctor(Skarrow_PursuerTimerRoutine_t* self, Skarrow_Character_t* owner,
                                                 const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    // The id is kept beside the pointer so that MoveNext can tell whether it still refers to the
    // same live character.
    self->ownerId = ModeIdOf(owner);
}

extern "C" QorvObject* Skarrow_PursuerTimerRoutine_get_Current(Skarrow_PursuerTimerRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_PursuerTimerRoutine_Reset(Skarrow_PursuerTimerRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Game time: a paused run (time scale 0) holds the release back.
extern "C" bool Skarrow_PursuerTimerRoutine_MoveNext(Skarrow_PursuerTimerRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* owner = self->owner;
    // The test for 0 is needed on its own: a routine built for an owner already gone has an
    // ownerId of 0, which would otherwise match.
    if (self->done || ModeIdOf(owner) == 0 || ModeIdOf(owner) != self->ownerId)
        return false;
    // The first step runs in the frame of the alert.
    if (self->started)
        self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    self->started = true;
    // With a pursuerTime of 2 and frames of 0.5 the steps see 0, 0.5, 1, 1.5 and 2, so the fifth
    // releases the pursuer. The limit is read at each step, so a changed pursuerTime affects a
    // running timer.
    if (self->elapsed < owner->pursuerTime)
        return true;
    // Marked before the release, which may run script code, so that another step from there
    // returns at once.
    self->done = true;
    Skarrow_Character_ReleasePursuer(owner, nullptr);
    return false;
}
