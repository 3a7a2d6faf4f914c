// Skarrow.PowerupController (PowerupController.decl), its change arguments and the session's
// holder of it.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/ComponentQuerySteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/CoinMagnetPowerup.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/PowerupsChangedEventArgs.h"
#include "Skarrow/PowerupsChangedHandler.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/SuperSneakersPowerup.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/PowerupController.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Follows seven numbered power-up positions and tells subscribers when one starts, restarts or
// ends. The magnet, the sneakers and the score doubler are components of the session's object,
// while the other four come from their own classes' instances. Activate starts an effect, sets the
// position's bit in activeMask and raises the event; Update compares the real state with that mask
// and reports the differences. ClearAll stops and resets what is held, then runs Update so that
// the ends are reported at once. The controller is held in the session's statics and made on first
// request.
constexpr int32_t kHubPositions = 7;
constexpr int32_t kChangeAdded = 0;
constexpr int32_t kChangeRemoved = 1;
// Sent by Activate alone, for a power-up that was already active when the call began; Update
// cannot see a restart because the bit does not change.
constexpr int32_t kChangeAddedAgain = 4;
// The run statistics' record kinds of the magnet and the sneakers (their classes' Kind).
constexpr int32_t kMagnetKind = 8;
// A record kind is not a position: the sneakers are kind 7 but sit at position 2, and position 7
// is the multiplier bonus.
constexpr int32_t kSneakersKind = 7;

// Turns an object the engine counts as destroyed into a plain null, so callers can use ordinary
// pointer tests. The session is passed through here too, but then only the null test of the result
// has a meaning, not its type.
Skarrow_Powerup_t* LivePowerup(void* powerup)
{
    auto* found = static_cast<Skarrow_Powerup_t*>(powerup);
    return IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(found)) ? nullptr : found;
}

// The component of `klass` on the session's object, added when missing unless `add` is false; null
// without a session.
Skarrow_Powerup_t* SessionPowerup(QorvClass* klass, bool add = true)
{
    if (!Skarrow_GameSession_get_Exists(nullptr))
        return nullptr;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // The session may still be referenced after the engine destroyed it, and its game object must
    // not be asked for then.
    if (LivePowerup(session) == nullptr)
        return nullptr;
    VexelEngine_GameObject_t* host =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(session), nullptr);
    // The lookup-only path creates nothing and so wakes no script; a component that is not there
    // simply gives null.
    if (!add)
    {
        VexelEngine_Component_t* found =
            Skarrow_ComponentQueries_ComponentOf(host, SkarrowQueries::TypeOf(klass), nullptr);
        return SkarrowQueries::Missing(found) ? nullptr : LivePowerup(found);
    }
    // Adding the component wakes it (script code).
    return LivePowerup(SkarrowQueries::GetOrAddComponent<Skarrow_Powerup_t>(host, klass));
}

} // namespace

// The counterpart of PowerupAt that does not add components. Update, ClearAll and TellListeners go
// through it on every pass, so that merely looking at a position does not put a magnet, sneakers
// or doubler on the session's object. Its cases 1, 2 and 4 must stay in step with PowerupAt.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_FindHeld(Skarrow_PowerupController_t* self, int32_t position,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_FindHeld);
    NullCheck(self);
    switch (position)
    {
    case 1:
        return SessionPowerup(QORV_CLASS("Skarrow.CoinMagnetPowerup"), false);
    case 2:
        return SessionPowerup(QORV_CLASS("Skarrow.SuperSneakersPowerup"), false);
    case 4:
        return SessionPowerup(QORV_CLASS("Skarrow.ScoreDoubler"), false);
    // Positions 3, 5, 6 and 7 are not added to the session's object by PowerupAt, so its answer
    // serves here as well; a position such as 0 or 8 gives null.
    default:
        return Skarrow_PowerupController_PowerupAt(self, position, nullptr);
    }
}

// Zero means that the run statistics are not consulted for this power-up. The score doubler gives
// 0 too, although it lives on the session's object like the magnet and the sneakers.
extern "C" int32_t Skarrow_PowerupController_RecordKindOf(Skarrow_PowerupController_t* self,
                                                          Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_RecordKindOf);
    NullCheck(self);
    if (qorv::codegen::IsInst<Skarrow_CoinMagnetPowerup_t>(powerup, QORV_CLASS("Skarrow.CoinMagnetPowerup")))
        return kMagnetKind;
    if (qorv::codegen::IsInst<Skarrow_SuperSneakersPowerup_t>(powerup, QORV_CLASS("Skarrow.SuperSneakersPowerup")))
        return kSneakersKind;
    return 0;
}

extern "C" void Skarrow_PowerupController_RaiseChanged(Skarrow_PowerupController_t* self, int32_t kind,
                                                       Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_RaiseChanged);
    // The delegate is read once into a local, so the null test and the call below work on the same
    // handler list. With no subscribers the arguments are not even allocated.
    Skarrow_PowerupsChangedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->powerupsChanged);
    if (handlers == nullptr)
        return;
    auto* args =
        qorv::codegen::New<Skarrow_PowerupsChangedEventArgs_t>(QORV_CLASS("Skarrow.PowerupsChangedEventArgs"));
    Skarrow_PowerupsChangedEventArgs_ctor(args, kind, powerup, nullptr);
    // The controller itself goes along as the first argument, ahead of the change arguments.
    SkarrowCallbacks::SafeInvoke<void>(handlers, reinterpret_cast<QorvObject*>(self), args);
}

// Keeps the state on the controller and copies it to the power-ups held right now. One that is
// added later does not get it from this call, but the state can still be read from ListenerState.
extern "C" void Skarrow_PowerupController_TellListeners(Skarrow_PowerupController_t* self, int32_t state,
                                                        const QorvMethod*)
{
    NullCheck(self)->listenerState = state;
    for (int32_t position = 1; position <= kHubPositions; ++position)
        if (Skarrow_Powerup_t* powerup = Skarrow_PowerupController_FindHeld(self, position, nullptr))
            powerup->hubState = state;
}

// The power-up may be null: Update passes null when a position's power-up is gone while its bit
// was still set, so a handler has to allow for that.
extern "C" void Skarrow_PowerupsChangedEventArgs_ctor(Skarrow_PowerupsChangedEventArgs_t* self, int32_t kind,
                                                      Skarrow_Powerup_t* powerup, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->powerup = powerup;
}

extern "C" int32_t Skarrow_PowerupsChangedEventArgs_get_Kind(Skarrow_PowerupsChangedEventArgs_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupsChangedEventArgs_get_Powerup(Skarrow_PowerupsChangedEventArgs_t* self,
                                                                          const QorvMethod*)
{
    return NullCheck(self)->powerup;
}

// Reading this can add the component to the session's object and so run its script; without a
// session it gives null. Code that only wants to look uses FindHeld.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_Magnet(Skarrow_PowerupController_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_Magnet);
    NullCheck(self);
    return SessionPowerup(QORV_CLASS("Skarrow.CoinMagnetPowerup"));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_Sneakers(Skarrow_PowerupController_t* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_Sneakers);
    NullCheck(self);
    return SessionPowerup(QORV_CLASS("Skarrow.SuperSneakersPowerup"));
}

// Position 4, filled by the ScoreDoubler component and added on demand like the magnet; the bonus
// at position 7 is a different power-up.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_Multiplier(Skarrow_PowerupController_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_Multiplier);
    NullCheck(self);
    return SessionPowerup(QORV_CLASS("Skarrow.ScoreDoubler"));
}

// Defines the numbering the rest of the controller relies on: position p owns bit p - 1 of
// activeMask. Moving a case changes what a set bit refers to and must be matched in FindHeld.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_PowerupAt(Skarrow_PowerupController_t* self, int32_t position,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_PowerupAt);
    NullCheck(self);
    switch (position)
    {
    case 1:
        return Skarrow_PowerupController_get_Magnet(self, nullptr);
    case 2:
        return Skarrow_PowerupController_get_Sneakers(self, nullptr);
    case 3:
        return Skarrow_PowerupController_get_Board(self, nullptr);
    case 4:
        return Skarrow_PowerupController_get_Multiplier(self, nullptr);
    case 5:
        return Skarrow_PowerupController_get_DoubleJumps(self, nullptr);
    case 6:
        return Skarrow_PowerupController_get_DoubleCoins(self, nullptr);
    case 7:
        return Skarrow_PowerupController_get_MultiplierBonus(self, nullptr);
    default:
        return nullptr;
    }
}

// Finds the position by comparing pointers, and gives 0 for a power-up that is not one of the
// seven. The search goes through PowerupAt, so with a live session, looking for the coin booster
// at position 6 first passes 1, 2 and 4 and adds those components if they are missing.
extern "C" int32_t Skarrow_PowerupController_PositionOf(Skarrow_PowerupController_t* self, Skarrow_Powerup_t* powerup,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_PositionOf);
    NullCheck(self);
    // Without this test a null argument would equal the first empty position and be given its
    // number.
    if (LivePowerup(powerup) == nullptr)
        return 0;
    for (int32_t position = 1; position <= kHubPositions; ++position)
        if (Skarrow_PowerupController_PowerupAt(self, position, nullptr) == powerup)
            return position;
    return 0;
}

extern "C" int32_t Skarrow_PowerupController_get_ListenerState(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    return NullCheck(self)->listenerState;
}

extern "C" void Skarrow_PowerupController_add_PowerupsChanged(Skarrow_PowerupController_t* self,
                                                             Skarrow_PowerupsChangedHandler_t* handler,
                                                             const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->powerupsChanged, handler);
}

extern "C" void Skarrow_PowerupController_remove_PowerupsChanged(Skarrow_PowerupController_t* self,
                                                                Skarrow_PowerupsChangedHandler_t* handler,
                                                                const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->powerupsChanged, handler);
}

extern "C" void Skarrow_PowerupController_Update(Skarrow_PowerupController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_Update);
    NullCheck(self);
    // A handler may start or end power-ups: each position is looked at again in its turn, and the
    // mask takes each change before its event is raised. A power-up the session's object does not
    // hold yet has not run.
    for (int32_t position = 1; position <= kHubPositions; ++position)
    {
        // A missing or destroyed power-up is null here and counts as inactive, so a position that
        // was active ends with a removed event.
        Skarrow_Powerup_t* powerup = Skarrow_PowerupController_FindHeld(self, position, nullptr);
        const bool active = Skarrow_PowerupController_IsActive(self, powerup, nullptr);
        // Position 1 has bit 1, position 3 has bit 4 and position 7 has bit 64.
        const int32_t bit = 1 << (position - 1);
        const bool was = (self->activeMask & bit) != 0;
        // Only a difference raises an event. Activate has set the bit itself, so a start it
        // reported is not reported a second time here.
        if (active == was)
            continue;
        // With mask 5, positions 1 and 3 are active; when position 3 ends, 5 & ~4 leaves 1.
        self->activeMask = active ? self->activeMask | bit : self->activeMask & ~bit;
        Skarrow_PowerupController_RaiseChanged(self, active ? kChangeAdded : kChangeRemoved, powerup, nullptr);
    }
}

// Works in a fixed order: each held power-up is stopped and reset, then the statistics drop their
// records, then the session applies its effects anew, and last the mask is brought up to date.
// Update handlers therefore run inside this call.
extern "C" void Skarrow_PowerupController_ClearAll(Skarrow_PowerupController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_ClearAll);
    NullCheck(self);
    for (int32_t position = 1; position <= kHubPositions; ++position)
    {
        Skarrow_Powerup_t* powerup = Skarrow_PowerupController_FindHeld(self, position, nullptr);
        if (powerup == nullptr)
            continue;
        // Routines are stopped before the reset, so none of them carries on after the state has
        // been put back.
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(powerup),
                                                           nullptr);
        // The reset undoes the effect (script code that may destroy the power-up).
        if (LivePowerup(powerup) != nullptr)
            Skarrow_Powerup_Reset(powerup, nullptr);
    }
    // The magnet and the sneakers are judged active by these statistics, so their records have to
    // go before Update asks about them.
    if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
        Skarrow_GameStats_ClearPowerups(stats, nullptr);
    // Comes after the records are cleared, so that the effects are worked out from the cleared
    // state.
    if (Skarrow_GameSession_get_Exists(nullptr))
        if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr); LivePowerup(session))
            Skarrow_GameSession_ApplyPowerupEffects(session, nullptr);
    // Reports the ends now instead of at the next regular Update.
    Skarrow_PowerupController_Update(self, nullptr);
}

// The five Notify methods differ only in the number they hand to TellListeners: 6 here, then 5, 4,
// 2 and 3 below. They overwrite one shared state, so the latest call wins, and none of them raises
// PowerupsChanged.
extern "C" void Skarrow_PowerupController_NotifyReset(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    Skarrow_PowerupController_TellListeners(self, 6, nullptr);
}

extern "C" void Skarrow_PowerupController_NotifyIntro(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    Skarrow_PowerupController_TellListeners(self, 5, nullptr);
}

extern "C" void Skarrow_PowerupController_NotifyRunObjectsReset(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    Skarrow_PowerupController_TellListeners(self, 4, nullptr);
}

extern "C" void Skarrow_PowerupController_NotifyModeStarted(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    Skarrow_PowerupController_TellListeners(self, 2, nullptr);
}

extern "C" void Skarrow_PowerupController_NotifyRideEnded(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    Skarrow_PowerupController_TellListeners(self, 3, nullptr);
}

extern "C" void Skarrow_PowerupController_ctor(Skarrow_PowerupController_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Asks the hoverboard class for its instance instead of the session's object, so nothing is added
// to the session here. An instance the engine has destroyed comes back as null, as in the three
// getters below.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_Board(Skarrow_PowerupController_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_Board);
    NullCheck(self);
    return LivePowerup(Skarrow_Hoverboard_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_DoubleCoins(Skarrow_PowerupController_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_DoubleCoins);
    NullCheck(self);
    return LivePowerup(Skarrow_CoinBooster_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_DoubleJumps(Skarrow_PowerupController_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_DoubleJumps);
    NullCheck(self);
    return LivePowerup(Skarrow_CharacterBoostPowerup_get_Instance(nullptr));
}

extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_get_MultiplierBonus(Skarrow_PowerupController_t* self,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_get_MultiplierBonus);
    NullCheck(self);
    return LivePowerup(Skarrow_ScoreBonusPowerup_get_Instance(nullptr));
}

// Draws one of the four power-ups that do not live on the session's object, with a chance in
// proportion to its weight. With weights of 10 for the board, 0 for coins, 30 for jumps and 60 for
// the bonus, the total is 100; a roll of 35 passes the board's sum of 10 and stops at the jumps,
// whose sum is 40.
extern "C" Skarrow_Powerup_t* Skarrow_PowerupController_PickByWeight(Skarrow_PowerupController_t* self,
                                                                     Skarrow_RandomGenerator_t* random,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_PickByWeight);
    NullCheck(self);
    if (random == nullptr)
        return nullptr;
    Skarrow_Powerup_t* held[] = {Skarrow_PowerupController_get_Board(self, nullptr),
                                 Skarrow_PowerupController_get_DoubleCoins(self, nullptr),
                                 Skarrow_PowerupController_get_DoubleJumps(self, nullptr),
                                 Skarrow_PowerupController_get_MultiplierBonus(self, nullptr)};
    // Summed in 64 bits, which leaves room for large weights to add up.
    int64_t total = 0;
    // The drawing loop below must skip the same entries as this one, or the running sum would not
    // end at the total.
    for (Skarrow_Powerup_t* powerup : held)
        if (powerup != nullptr && powerup->weight > 0)
            total += powerup->weight;
    // When nothing has a positive weight the method leaves before drawing, so the random generator
    // does not advance.
    if (total <= 0)
        return nullptr;
    const float roll = Skarrow_RandomGenerator_NextFloat(random, nullptr) * float(total);
    int64_t running = 0;
    Skarrow_Powerup_t* last = nullptr;
    for (Skarrow_Powerup_t* powerup : held)
    {
        if (powerup == nullptr || powerup->weight <= 0)
            continue;
        running += powerup->weight;
        // Remembers the last candidate with a weight, as the answer when float rounding or a top
        // roll leaves the roll not below the final sum, such as 100 against 100.
        last = powerup;
        // The comparison is strict, so each candidate owns the range from the previous sum up to,
        // but not including, its own: with the board at 10, a roll of exactly 10 goes to the next
        // one.
        if (roll < float(running))
            return powerup;
    }
    return last;
}

// Activity has three sources: the board's own in-use flag, the run statistics for the magnet and
// the sneakers, and the power-up's own record for the others. Null and destroyed power-ups are
// inactive.
extern "C" bool Skarrow_PowerupController_IsActive(Skarrow_PowerupController_t* self,
                                                   Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_IsActive);
    NullCheck(self);
    if (LivePowerup(powerup) == nullptr)
        return false;
    if (auto* board = qorv::codegen::IsInst<Skarrow_Hoverboard_t>(powerup, QORV_CLASS("Skarrow.Hoverboard")))
        return Skarrow_Hoverboard_get_InUse(board, nullptr);
    // Once a kind is found the statistics decide alone and the power-up's own record is not read;
    // without statistics it is inactive.
    if (const int32_t kind = Skarrow_PowerupController_RecordKindOf(self, powerup, nullptr); kind != 0)
    {
        Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
        return stats != nullptr && Skarrow_GameStats_IsPowerupActive(stats, kind, nullptr);
    }
    // A power-up without a record has not been started, and one whose remaining time is exactly 0
    // has ended.
    return powerup->record != nullptr && powerup->record->remaining > 0.0f;
}

// Starts a power-up in the way its type needs and then reports it. A board or a timed power-up
// yields a routine to run, the magnet and the sneakers take effect directly through the
// statistics, and started marks the cases that need no routine.
extern "C" void Skarrow_PowerupController_Activate(Skarrow_PowerupController_t* self,
                                                   Skarrow_Powerup_t* powerup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupController_Activate);
    NullCheck(self);
    // Looked up before anything starts, while the power-up is still known to be there; like all of
    // PositionOf, it may add missing session components.
    const int32_t position = Skarrow_PowerupController_PositionOf(self, powerup, nullptr);
    // Must be read before the start, since afterwards it could no longer tell a first activation
    // from a repeated one.
    const bool wasActive = Skarrow_PowerupController_IsActive(self, powerup, nullptr);
    auto* board = LivePowerup(powerup) != nullptr
                      ? qorv::codegen::IsInst<Skarrow_Hoverboard_t>(powerup, QORV_CLASS("Skarrow.Hoverboard"))
                      : nullptr;
    const int32_t recordKind = LivePowerup(powerup) != nullptr ? Skarrow_PowerupController_RecordKindOf(self, powerup, nullptr) : 0;
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(powerup);
    QorvObject* routine = nullptr;
    bool started = false;
    // A board already in use gets no second ride routine, yet the call succeeds and subscribers
    // are told it was added again.
    if (board != nullptr && Skarrow_Hoverboard_get_InUse(board, nullptr))
        started = true;
    else if (board != nullptr)
        routine = Skarrow_Hoverboard_CreateRideRoutine(board, nullptr);
    else if (LivePowerup(powerup) == nullptr)
        routine = nullptr;
    else if (recordKind != 0)
    {
        // The record and the effect at once; a second activation replaces the record of its kind.
        Skarrow_GameStats_CountPowerupActivation(nullptr);
        if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
            Skarrow_GameStats_ActivatePowerup(stats, recordKind, 0, nullptr);
        // Applied after the record is in place, so that the session's effects take the new
        // activation into account.
        if (Skarrow_GameSession_get_Exists(nullptr))
            if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr); LivePowerup(session))
                Skarrow_GameSession_ApplyPowerupEffects(session, nullptr);
        started = true;
    }
    else if (auto* doubler =
                 qorv::codegen::IsInst<Skarrow_ScoreDoubler_t>(powerup, QORV_CLASS("Skarrow.ScoreDoubler")))
    {
        // A new activation restarts the doubler: its running routine stops without its end effect,
        // and the new one replaces the record of its kind.
        VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(behaviour, nullptr);
        routine = Skarrow_ScoreDoubler_CreateRoutine(doubler, nullptr);
    }
    else if (auto* coins =
                 qorv::codegen::IsInst<Skarrow_CoinBooster_t>(powerup, QORV_CLASS("Skarrow.CoinBooster")))
        routine = Skarrow_CoinBooster_CreateRoutine(coins, nullptr);
    else if (auto* boost = qorv::codegen::IsInst<Skarrow_CharacterBoostPowerup_t>(
                 powerup, QORV_CLASS("Skarrow.CharacterBoostPowerup")))
        routine = Skarrow_CharacterBoostPowerup_CreateRoutine(boost, nullptr);
    else if (auto* bonus = qorv::codegen::IsInst<Skarrow_ScoreBonusPowerup_t>(
                 powerup, QORV_CLASS("Skarrow.ScoreBonusPowerup")))
        routine = Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr);
    // Reached for null or destroyed power-ups, for types without a branch above and when a routine
    // could not be made. The mask stays as it was and no event is raised.
    if (routine == nullptr && !started)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING(
                                  "PowerupController: Activate needs a live hoverboard or timed power-up")),
                              nullptr, nullptr);
        return;
    }
    // Checked again because the calls since the first test may have ended the power-up, and a
    // coroutine needs a live behaviour to run on.
    if (routine != nullptr && LivePowerup(powerup) != nullptr)
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(behaviour, routine, nullptr);
    // A power-up outside the seven is started but not followed.
    if (position == 0 || LivePowerup(powerup) == nullptr)
        return;
    // Set before the event, so that handlers find the mask current and the next Update sees no
    // difference while the power-up stays active. Position 6 sets 1 << 5, which is 32.
    self->activeMask |= 1 << (position - 1);
    Skarrow_PowerupController_RaiseChanged(self, wasActive ? kChangeAddedAgain : kChangeAdded, powerup, nullptr);
}

// Makes the controller on the first request and returns the same one afterwards, so subscribers
// and activeMask are shared by everyone who asks.
extern "C" Skarrow_PowerupController_t* Skarrow_GameSession_get_Powerups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameSession_get_Powerups);
    auto* statics = Skarrow_GameSession_Statics(QORV_CLASS("Skarrow.GameSession"));
    if (statics->powerups == nullptr)
    {
        auto* holder =
            qorv::codegen::New<Skarrow_PowerupController_t>(QORV_CLASS("Skarrow.PowerupController"));
        Skarrow_PowerupController_ctor(holder, nullptr);
        // Stored only after its constructor has run, so the statics do not hold a half-made
        // controller.
        statics->powerups = holder;
    }
    return statics->powerups;
}
