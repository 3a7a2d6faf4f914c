// The power-up base and the timed power-ups with their routine (Powerups.decl);
// Character.BoostFlag (Character.decl) is here too. Announcing a power-up and
// activating its record call script code (HUD, event handlers), which may destroy the power-up:
// the routine looks it up again after each such call.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/DebugKeys.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedPowerupRoutine.h"
#include "VexelEngine/Object.h"
#include "Skarrow/Powerups.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The power-up kinds (the classes' Kind constants).
constexpr int32_t kCoinBoosterKind = 26;
// The kind picks the effect in StartEffect and EndEffect, and it also goes to the run statistics
// as the key of the active record, so a class and its kind must stay paired.
constexpr int32_t kCharacterBoostKind = 27;
constexpr int32_t kScoreDoublerKind = 10;

// Takes an untyped pointer so that power-ups, the sound player, the character and found objects
// can be passed without a cast. The pointer must be null or point to an engine object, because the
// static_cast checks nothing.
bool PowerupAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The score doubler's effect: the player profile's score doubling, which doubles its multiplier.
void SetScoreDoubling(bool value)
{
    // The profile is required: a missing one ends in a null-reference failure rather than in
    // doubling that is silently left out.
    Skarrow_PlayerProfile_SetScoreDoubling(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), value, nullptr);
}

// Turns a runtime class into the managed type object that the engine's search by type takes.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The stored instance while it lives, else the first loaded object of the class (kept when it is
// of the class).
template <class T> T* FoundInstance(T*& stored, QorvClass* klass)
{
    // A destroyed object can still leave a non-null pointer in the slot, so the engine's
    // comparison decides here and not a plain null test.
    if (PowerupAlive(stored))
        return stored;
    QorvObject* found = reinterpret_cast<QorvObject*>(
        VexelEngine_Object_FindObjectOfType_System_Type(TypeOf(klass), nullptr));
    // The slot is a reference to the class's static field, so this assignment is what keeps the
    // result for later calls. When nothing fits, the slot becomes null and the next call searches
    // again.
    stored = PowerupAlive(found) ? qorv::codegen::IsInst<T>(found, klass) : nullptr;
    return stored;
}

// Goes from kind to text id to text, then hands the text to the HUD. Showing it may run script
// code, so a caller that holds a power-up must test it afterwards.
void ShowPowerupName(int32_t kind)
{
    Skarrow_HudMessage_Show(
        Skarrow_Strings_Get(Skarrow_RunProfile_GetPowerupNameTextId(kind, nullptr), nullptr), 1, 0, nullptr);
}

// Builds the routine without running it: it stays in state 0, and no record or effect exists until
// the first MoveNext.
QorvObject* NewRoutine(Skarrow_Powerup_t* powerup, int32_t kind, QorvClass* routineClass)
{
    auto* routine = qorv::codegen::New<Skarrow_TimedPowerupRoutine_t>(routineClass);
    Skarrow_TimedPowerupRoutine_ctor(routine, powerup, kind, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Overwrites the time left on the running record. The routine stores that record in its first
// step, and a power-up without one fails here with a null reference. The routine's initial time is
// not touched, so progress is still measured against the time at the start.
void SetDebugDuration(Skarrow_Powerup_t* self)
{
    NullCheck(NullCheck(self)->record)->remaining = Skarrow_DebugKeys_get_PowerupDuration(nullptr);
}
} // namespace

// --- Powerup ----------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_Powerup_get_Weight(Skarrow_Powerup_t* self, const QorvMethod*)
{
    return NullCheck(self)->weight;
}

extern "C" void Skarrow_Powerup_set_Weight(Skarrow_Powerup_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->weight = value;
}

// Marks the power-up and its record, which carries the time left. Before the routine's first step
// there may be no record, and then just the power-up's own flag changes; that first step clears it
// again.
extern "C" void Skarrow_Powerup_Pause(Skarrow_Powerup_t* self, const QorvMethod*)
{
    NullCheck(self)->paused = true;
    if (self->record != nullptr)
        self->record->paused = true;
}

// Undoes Pause on both flags, with the same allowance for a power-up that has no record yet.
extern "C" void Skarrow_Powerup_Resume(Skarrow_Powerup_t* self, const QorvMethod*)
{
    NullCheck(self)->paused = false;
    if (self->record != nullptr)
        self->record->paused = false;
}

extern "C" void Skarrow_Powerup_Reset(Skarrow_Powerup_t* self, const QorvMethod*)
{
    // The flag is cleared before the virtual call, so an OnReset override already sees it as 0.
    NullCheck(self)->flag = 0;
    qorv::codegen::CallVirtual<void>(self, Skarrow_Powerup_OnReset_Slot);
}

// The base has no effect to undo. Kinds with one put their clean-up in their own OnReset, reached
// through the virtual slot in Reset.
extern "C" void Skarrow_Powerup_OnReset(Skarrow_Powerup_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_Powerup_PlayEndSound(Skarrow_Powerup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Powerup_PlayEndSound);
    // Counted before the tests below, so the count goes up even when no sound can be played.
    ++NullCheck(self)->endSounds;
    // Reads the stored player directly instead of searching the scene for one; without a living
    // player the end is silent.
    Skarrow_SoundPlayer_t* player = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"))->instance;
    if (PowerupAlive(player) && self->endSound != nullptr)
        Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, self->endSound, false, nullptr);
}

// --- CoinBooster ------------------------------------------------------------------------------------

extern "C" void Skarrow_CoinBooster_Awake(Skarrow_CoinBooster_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinBooster_Awake);
    // The object that wakes last takes the slot, and get_Instance hands it out without a search
    // while it lives.
    Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->instance = NullCheck(self);
}

extern "C" Skarrow_CoinBooster_t* Skarrow_CoinBooster_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinBooster_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.CoinBooster");
    // Passes the static field itself, so that FoundInstance can refill it when the stored booster
    // is gone.
    return FoundInstance(Skarrow_CoinBooster_Statics(klass)->instance, klass);
}

extern "C" QorvObject* Skarrow_CoinBooster_CreateRoutine(Skarrow_CoinBooster_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinBooster_CreateRoutine);
    return NewRoutine(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), kCoinBoosterKind,
                      QORV_CLASS("Skarrow.TimedPowerupRoutine"));
}

// Needs no instance, because the active flag belongs to the class. It stays set until ClearActive
// runs, from the routine's end or from a reset.
extern "C" void Skarrow_CoinBooster_Announce(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinBooster_Announce);
    ShowPowerupName(kCoinBoosterKind);
    Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->active = true;
}

// The shared way out for a routine that ends and for OnReset; it drops the companion value
// together with the flag.
extern "C" void Skarrow_CoinBooster_ClearActive(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinBooster_ClearActive);
    auto* statics = Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"));
    statics->active = false;
    statics->companion = 0;
}

extern "C" void Skarrow_CoinBooster_SetDebugDuration(Skarrow_CoinBooster_t* self, const QorvMethod*)
{
    SetDebugDuration(reinterpret_cast<Skarrow_Powerup_t*>(self));
}

extern "C" void Skarrow_CoinBooster_OnReset(Skarrow_CoinBooster_t* self, const QorvMethod*)
{
    // The state cleared below is static, yet a null self still has to fail as a method call on
    // null would.
    NullCheck(self);
    Skarrow_CoinBooster_ClearActive(nullptr);
}

// --- CharacterBoostPowerup --------------------------------------------------------------------------

namespace
{
// The character's boost flag; a missing character is a null-reference failure.
void SetBoost(Skarrow_CharacterBoostPowerup_t* self, bool on, QorvClass* klass)
{
    // The class-wide flag changes before the character is looked for, so it already holds the new
    // value if the lookup below fails.
    Skarrow_CharacterBoostPowerup_Statics(klass)->active = on;
    // A power-up that woke before the character takes it now.
    if (!PowerupAlive(NullCheck(self)->character))
        self->character = Skarrow_Character_get_Instance(nullptr);
    // Tests again after the lookup, since get_Instance may find no character either.
    if (!PowerupAlive(self->character))
        qorv::vm::Exception::RaiseNullReferenceException();
    Skarrow_Character_set_BoostFlag(self->character, on, nullptr);
}
} // namespace

extern "C" void Skarrow_CharacterBoostPowerup_Awake(Skarrow_CharacterBoostPowerup_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_Awake);
    Skarrow_CharacterBoostPowerup_Statics(QORV_CLASS("Skarrow.CharacterBoostPowerup"))->instance =
        NullCheck(self);
    // May yield nothing if the character has not loaded yet; SetBoost then looks for it again.
    self->character = Skarrow_Character_get_Instance(nullptr);
}

extern "C" Skarrow_CharacterBoostPowerup_t*
Skarrow_CharacterBoostPowerup_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.CharacterBoostPowerup");
    return FoundInstance(Skarrow_CharacterBoostPowerup_Statics(klass)->instance, klass);
}

extern "C" QorvObject* Skarrow_CharacterBoostPowerup_CreateRoutine(Skarrow_CharacterBoostPowerup_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_CreateRoutine);
    return NewRoutine(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), kCharacterBoostKind,
                      QORV_CLASS("Skarrow.TimedPowerupRoutine"));
}

extern "C" void Skarrow_CharacterBoostPowerup_Announce(Skarrow_CharacterBoostPowerup_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_Announce);
    NullCheck(self);
    ShowPowerupName(kCharacterBoostKind);
    // The HUD message may have destroyed the power-up. In that case the active flag and the
    // character's boost stay as they were.
    if (!PowerupAlive(self))
        return;
    SetBoost(self, true, QORV_CLASS("Skarrow.CharacterBoostPowerup"));
}

extern "C" void Skarrow_CharacterBoostPowerup_Clear(Skarrow_CharacterBoostPowerup_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_Clear);
    // Clears the power-up's own pause mark and leaves the record's alone, unlike Resume, which
    // resets both.
    NullCheck(self)->paused = false;
    SetBoost(self, false, QORV_CLASS("Skarrow.CharacterBoostPowerup"));
}

extern "C" void Skarrow_CharacterBoostPowerup_Pause(Skarrow_CharacterBoostPowerup_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_Pause);
    // The base marks the pause first; the boost is then taken from the character, while the
    // routine itself stays alive and keeps stepping.
    Skarrow_Powerup_Pause(reinterpret_cast<Skarrow_Powerup_t*>(self), nullptr);
    SetBoost(self, false, QORV_CLASS("Skarrow.CharacterBoostPowerup"));
}

extern "C" void Skarrow_CharacterBoostPowerup_Resume(Skarrow_CharacterBoostPowerup_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBoostPowerup_Resume);
    Skarrow_Powerup_Resume(reinterpret_cast<Skarrow_Powerup_t*>(self), nullptr);
    // Gives the boost back without asking whether a routine is running, so this belongs after a
    // Pause of a running power-up.
    SetBoost(self, true, QORV_CLASS("Skarrow.CharacterBoostPowerup"));
}

extern "C" void Skarrow_CharacterBoostPowerup_SetDebugDuration(Skarrow_CharacterBoostPowerup_t* self,
                                                               const QorvMethod*)
{
    SetDebugDuration(reinterpret_cast<Skarrow_Powerup_t*>(self));
}

extern "C" void Skarrow_CharacterBoostPowerup_OnReset(Skarrow_CharacterBoostPowerup_t* self,
                                                      const QorvMethod*)
{
    // A reset takes the same path as the normal end, so the flag, the pause mark and the character
    // are restored alike.
    Skarrow_CharacterBoostPowerup_Clear(self, nullptr);
}

extern "C" bool Skarrow_Character_get_BoostFlag(Skarrow_Character_t* self, const QorvMethod*)
{
    return NullCheck(self)->boostFlag;
}

extern "C" void Skarrow_Character_set_BoostFlag(Skarrow_Character_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->boostFlag = value;
}

// --- ScoreDoubler -----------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ScoreDoubler_CreateRoutine(Skarrow_ScoreDoubler_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreDoubler_CreateRoutine);
    return NewRoutine(reinterpret_cast<Skarrow_Powerup_t*>(NullCheck(self)), kScoreDoublerKind,
                      QORV_CLASS("Skarrow.TimedPowerupRoutine"));
}

extern "C" void Skarrow_ScoreDoubler_OnReset(Skarrow_ScoreDoubler_t* self, const QorvMethod*)
{
    // The doubling lives in the player profile, not in this object, so self is just checked for
    // null.
    NullCheck(self);
    SetScoreDoubling(false);
}

// --- TimedPowerupRoutine ----------------------------------------------------------------------------

namespace
{
// Any kind other than 26 and 27 falls through to score doubling, so a new kind needs its own
// branch here and in EndEffect. The cast to the boost class relies on CreateRoutine having paired
// the power-up with its kind.
void StartEffect(Skarrow_Powerup_t* powerup, int32_t kind)
{
    if (kind == kCoinBoosterKind)
        Skarrow_CoinBooster_Announce(nullptr);
    else if (kind == kCharacterBoostKind)
        Skarrow_CharacterBoostPowerup_Announce(reinterpret_cast<Skarrow_CharacterBoostPowerup_t*>(powerup),
                                               nullptr);
    else
        SetScoreDoubling(true);
}

// Mirrors StartEffect branch by branch; a branch missing here would leave its effect switched on
// after the time is up.
void EndEffect(Skarrow_Powerup_t* powerup, int32_t kind)
{
    if (kind == kCoinBoosterKind)
        Skarrow_CoinBooster_ClearActive(nullptr);
    else if (kind == kCharacterBoostKind)
        Skarrow_CharacterBoostPowerup_Clear(reinterpret_cast<Skarrow_CharacterBoostPowerup_t*>(powerup),
                                            nullptr);
    else
        SetScoreDoubling(false);
}
} // namespace

extern "C" void Skarrow_TimedPowerupRoutine_ctor(Skarrow_TimedPowerupRoutine_t* self,
                                                 Skarrow_Powerup_t* powerup, int32_t kind, const QorvMethod*)
{
    NullCheck(self)->powerup = powerup;
    self->kind = kind;
    // State 0 makes the first MoveNext do the activation.
    self->state = 0;
}

extern "C" QorvObject* Skarrow_TimedPowerupRoutine_get_Current(Skarrow_TimedPowerupRoutine_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Makes the next MoveNext return false at once. EndEffect is not called, so an effect that has
// started stays on until a reset or another end clears it.
extern "C" void Skarrow_TimedPowerupRoutine_Dispose(Skarrow_TimedPowerupRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->disposed = true;
    self->state = -1;
}

extern "C" void Skarrow_TimedPowerupRoutine_Reset(Skarrow_TimedPowerupRoutine_t*, const QorvMethod*)
{
    // The routine cannot be rewound; another run needs a new object from CreateRoutine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 while the power-up runs, -1 ended or disposed.
extern "C" bool Skarrow_TimedPowerupRoutine_MoveNext(Skarrow_TimedPowerupRoutine_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedPowerupRoutine_MoveNext);
    NullCheck(self);
    if (self->state < 0)
        return false;
    const int32_t kind = self->kind;
    // A power-up destroyed between two steps ends the routine without EndEffect, which for the
    // boost would need the object.
    if (!PowerupAlive(self->powerup))
    {
        self->state = -1;
        return false;
    }
    if (self->state == 0)
    {
        // Set before the calls below, which may run script code, so that the activation cannot be
        // entered twice.
        self->state = 1;
        Skarrow_Powerup_t* powerup = self->powerup;
        if (kind == kCoinBoosterKind)
            Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->companion = 0;
        Skarrow_GameStats_CountPowerupActivation(nullptr);
        powerup->paused = false;
        // For these kinds a stop requested during activation or by the effect's start survives,
        // and the step ends the effect at once. The character boost clears its request after the
        // start instead, which discards one made in between.
        if (kind != kCharacterBoostKind)
            powerup->stopRequested = 0;
        // The score doubler is activated with flag 0 whatever its own field holds; the other kinds
        // pass theirs on.
        const int32_t flag = kind == kScoreDoublerKind ? 0 : int32_t(powerup->flag);
        Skarrow_ActivePowerup_t* record =
            Skarrow_GameStats_ActivatePowerup(Skarrow_GameStats_get_Instance(nullptr), kind, flag, nullptr);
        // Activating the record can run event handlers, so the power-up is tested before the
        // record is written into it.
        if (!PowerupAlive(self->powerup))
        {
            self->state = -1;
            return false;
        }
        powerup->record = record;
        // The full time, kept as the base for progress: with 10 at the start and 4 left, progress
        // is 0.4.
        self->initial = NullCheck(record)->remaining;
        StartEffect(powerup, kind);
        // The effect's start may show a HUD message, so the object is tested once more before the
        // fields below are used.
        if (!PowerupAlive(self->powerup))
        {
            self->state = -1;
            return false;
        }
        if (kind == kCharacterBoostKind)
            powerup->stopRequested = 0;
    }
    // Reached in the first step too, so the starting step already sets progress or, after a stop
    // request, ends the effect.
    Skarrow_Powerup_t* powerup = self->powerup;
    const float remaining = NullCheck(powerup->record)->remaining;
    // At exactly 0 the score doubler ends, while the other two kinds get one more step with
    // progress 0 and end once the time falls below 0. The paused flag is not read here: a pause
    // holds the routine for as long as the record's time stands still.
    const bool runs = kind == kScoreDoublerKind ? remaining > 0.0f : remaining >= 0.0f;
    if (runs && powerup->stopRequested == 0)
    {
        // A record that started without time has no share left to show.
        powerup->progress = self->initial > 0.0f ? remaining / self->initial : 0.0f;
        self->current = nullptr;
        return true;
    }
    // Marked as ended before the effect is undone, so that script code run by EndEffect cannot
    // start another step of this routine's work.
    self->state = -1;
    EndEffect(powerup, kind);
    // The end sound belongs to time that ran out: a power-up stopped with 4 left ends silently.
    // EndEffect may have run script code, hence the fresh test.
    if (remaining <= 0.0f && PowerupAlive(self->powerup))
        Skarrow_Powerup_PlayEndSound(powerup, nullptr);
    return false;
}
