// The running character's sound effects (CharacterSounds.decl). A handler's play reaches the sound
// player and may run script code that destroys this behaviour: nothing of it is read after a play.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterSounds.h"
#include "Skarrow/GameAudioManager.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/Ride.h"
#include "Skarrow/SceneSingleton_1.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/StumbledHandler.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/CharacterSounds.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using CharacterSoundsSelf = Skarrow_CharacterSounds_t;

// The game audio manager's cues of the ride loop (the class's constants).
constexpr int32_t kRideLayerOn = 2;
constexpr int32_t kRideLayerOff = 3;

// The engine's comparison also treats a destroyed object as null, which a plain pointer test would
// miss.
bool SoundsAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The entry of a sound array; null outside it.
Skarrow_SoundDefinition_t* SoundsEntry(QorvArray* array, int32_t index)
{
    // With three entries, the indices -1 and 3 both give null. Play ignores a null sound, so a
    // number without a sound stays silent instead of raising an error.
    if (array == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(array))
        return nullptr;
    return qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(array, index);
}

// Makes a new delegate on each call. Start therefore keeps each result in a field, so that
// OnDestroy can hand the same one back for removal.
template <class D>
D* SoundsHandler(QorvClass* delegateClass, CharacterSoundsSelf* self, const QorvMethod* method)
{
    D* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made),
                                     reinterpret_cast<QorvObject*>(self), method);
    return made;
}

// Joins (or leaves) a delegate field of a ride.
template <class D> void SoundsJoin(D*& field, D* handler, bool join)
{
    // A ride that was missing in Start has no handler made for it, and OnDestroy then arrives here
    // with null.
    if (handler == nullptr)
        return;
    if (join)
        SkarrowEvents::Add(field, handler);
    else
        SkarrowEvents::Remove(field, handler);
}
} // namespace

extern "C" void Skarrow_CharacterSounds_ctor(CharacterSoundsSelf* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_CharacterSounds_Start(CharacterSoundsSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterSounds_Start);
    NullCheck(self);
    // May be null; PlayBoardAwareSound tests it at each use.
    self->hoverboard = Skarrow_Hoverboard_get_Instance(nullptr);
    QorvClass* characterClass = QORV_CLASS("Skarrow.Character");
    auto* characterType = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(characterClass)));
    // Looks for the character on this behaviour's own game object. If none is there, the lane and
    // stumble sounds are simply not connected.
    self->character = reinterpret_cast<Skarrow_Character_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), characterType, nullptr));
    if (SoundsAlive(self->character))
    {
        self->laneHandler = SoundsHandler<Skarrow_LaneChangeStartedHandler_t>(
            QORV_CLASS("Skarrow.LaneChangeStartedHandler"), self,
            QORV_METHOD("Skarrow.CharacterSounds::OnLaneChangeStarted"));
        self->stumbleHandler = SoundsHandler<Skarrow_StumbledHandler_t>(
            QORV_CLASS("Skarrow.StumbledHandler"), self, QORV_METHOD("Skarrow.CharacterSounds::OnStumbled"));
        Skarrow_Character_add_LaneChangeStarted(self->character, self->laneHandler, nullptr);
        Skarrow_Character_add_Stumbled(self->character, self->stumbleHandler, nullptr);
    }
    // Gathers three separate fields so that a key can be used as an index. It is built before the
    // keyed handler is subscribed below, so the first event already finds it. The entries are
    // copied once, and a later change of the fields does not reach the array.
    QorvArray* keyed = qorv::codegen::NewArray(QORV_CLASS("Skarrow.SoundDefinition"), 3);
    qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(keyed, 0) = self->keyedSound0;
    qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(keyed, 1) = self->keyedSound1;
    qorv::codegen::ArrayElement<Skarrow_SoundDefinition_t*>(keyed, 2) = self->keyedSound2;
    self->keyedSounds = keyed;
    self->gameSession = Skarrow_GameSession_get_Instance(nullptr);
    if (SoundsAlive(self->gameSession))
    {
        self->keyedHandler =
            SoundsHandler<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"), self,
                                                   QORV_METHOD("Skarrow.CharacterSounds::PlayKeyedSound"));
        // The number the event passes is used directly as the key: 0, 1 and 2 have sounds, any
        // other number is silent.
        Skarrow_GameSession_add_JetpackChargesChanged(self->gameSession, self->keyedHandler, nullptr);
    }
    self->jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (SoundsAlive(self->jetpack))
    {
        self->rideStartedHandler =
            SoundsHandler<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"), self,
                                                     QORV_METHOD("Skarrow.CharacterSounds::OnRideStarted"));
        self->rideEndedHandler =
            SoundsHandler<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"), self,
                                                     QORV_METHOD("Skarrow.CharacterSounds::OnRideEnded"));
        // The rides offer plain delegate fields, so the handler is combined into the field itself
        // and OnDestroy must take it out in the same way.
        SoundsJoin(self->jetpack->onStarted, self->rideStartedHandler, true);
        SoundsJoin(self->jetpack->onEnded, self->rideEndedHandler, true);
    }
    self->secondRide = Skarrow_SecondRide_get_Instance(nullptr);
    if (SoundsAlive(self->secondRide))
    {
        // This ride's start passes no argument, so it needs a handler of its own, which calls
        // OnRideStarted with silent set to false.
        self->secondStartedHandler = SoundsHandler<System_Action_t>(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CharacterSounds::OnRideStartedDefault"));
        // The second ride's end tells whether it was cut short; the sound is the same either way.
        self->secondEndedHandler =
            SoundsHandler<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"), self,
                                                     QORV_METHOD("Skarrow.CharacterSounds::OnRideEnded"));
        SoundsJoin(self->secondRide->onStarted, self->secondStartedHandler, true);
        SoundsJoin(self->secondRide->onEnded, self->secondEndedHandler, true);
    }
    // May be null when no audio manager is present. The ride handlers then play their sounds
    // without triggering the ride layer.
    self->musicController = Skarrow_SceneSingleton_1_get_InstanceIfPresent_Skarrow_GameAudioManager(nullptr);
    self->boosterHandler =
        SoundsHandler<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"), self,
                                               QORV_METHOD("Skarrow.CharacterSounds::PlayIndexedSound1"));
    // Subscribed on the class and not on an object, so no liveness test applies. The subscription
    // does not end with any instance, and OnDestroy must remove it.
    Skarrow_InRunItemButtons_add_BoosterUsed(self->boosterHandler, nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnDestroy(CharacterSoundsSelf* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterSounds_OnDestroy);
    NullCheck(self);
    if (self->boosterHandler != nullptr)
        Skarrow_InRunItemButtons_remove_BoosterUsed(self->boosterHandler, nullptr);
    // The character and the game session are left through their remove methods, which are called
    // only on live objects.
    if (SoundsAlive(self->character))
    {
        if (self->laneHandler != nullptr)
            Skarrow_Character_remove_LaneChangeStarted(self->character, self->laneHandler, nullptr);
        if (self->stumbleHandler != nullptr)
            Skarrow_Character_remove_Stumbled(self->character, self->stumbleHandler, nullptr);
    }
    if (SoundsAlive(self->gameSession) && self->keyedHandler != nullptr)
        Skarrow_GameSession_remove_JetpackChargesChanged(self->gameSession, self->keyedHandler, nullptr);
    // A plain null test is enough here: a destroyed ride's managed fields can still be read, and
    // the handlers are taken out of them even if the ride was destroyed first.
    if (self->jetpack != nullptr)
    {
        SoundsJoin(self->jetpack->onStarted, self->rideStartedHandler, false);
        SoundsJoin(self->jetpack->onEnded, self->rideEndedHandler, false);
    }
    if (self->secondRide != nullptr)
    {
        SoundsJoin(self->secondRide->onStarted, self->secondStartedHandler, false);
        SoundsJoin(self->secondRide->onEnded, self->secondEndedHandler, false);
    }
    // With the handlers cleared, a second call finds nothing to remove and does no harm to other
    // subscribers.
    self->laneHandler = nullptr;
    self->stumbleHandler = nullptr;
    self->keyedHandler = nullptr;
    self->rideStartedHandler = nullptr;
    self->rideEndedHandler = nullptr;
    self->secondStartedHandler = nullptr;
    self->secondEndedHandler = nullptr;
    self->boosterHandler = nullptr;
}

extern "C" void Skarrow_CharacterSounds_Play(CharacterSoundsSelf* self, Skarrow_SoundDefinition_t* sound,
                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterSounds_Play);
    NullCheck(self);
    // A null sound is an ordinary case, coming from an index outside its array or a field left
    // empty.
    if (sound == nullptr || !SoundsAlive(self))
        return;
    // Looked up at each play and not stored, so a replaced player is picked up; without a live one
    // the sound is dropped.
    Skarrow_SoundPlayer_t* player = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"))->instance;
    if (!SoundsAlive(player))
        return;
    Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, sound, false, nullptr);
}

extern "C" void Skarrow_CharacterSounds_PlayIndexedSound1(CharacterSoundsSelf* self, int32_t index,
                                                          const QorvMethod*)
{
    NullCheck(self);
    // The caller counts from 1: number 1 plays entry 0, while number 0 becomes index -1 and stays
    // silent.
    Skarrow_CharacterSounds_Play(self, SoundsEntry(self->oneBasedSounds, index - 1), nullptr);
}

extern "C" void Skarrow_CharacterSounds_PlayIndexedSound0(CharacterSoundsSelf* self, int32_t index,
                                                          const QorvMethod*)
{
    NullCheck(self);
    // The caller counts from 0 here, so the number is used without a shift.
    Skarrow_CharacterSounds_Play(self, SoundsEntry(self->zeroBasedSounds, index), nullptr);
}

extern "C" void Skarrow_CharacterSounds_PlayBoardAwareSound(CharacterSoundsSelf* self, int32_t value,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // Any value other than 0 chooses the alternative sound; the lane handler sends only 0 or 1.
    const bool higher = value != 0;
    Skarrow_Hoverboard_t* board = self->hoverboard;
    // The board is tested for life before its riding flag is read. Without a board, or off it, the
    // plain pair is used and the ride no longer matters.
    if (!SoundsAlive(board) || !board->riding)
    {
        Skarrow_CharacterSounds_Play(self, higher ? self->plainSoundAlt : self->plainSound, nullptr);
        return;
    }
    Skarrow_Ride_t* current = SoundsAlive(self->gameSession) ? self->gameSession->currentRide : nullptr;
    // The null test must come first. Otherwise no current ride and a missing jetpack would compare
    // equal as two nulls and count as riding.
    const bool rideCurrent =
        current != nullptr && (current == reinterpret_cast<Skarrow_Ride_t*>(self->secondRide) ||
                               current == reinterpret_cast<Skarrow_Ride_t*>(self->jetpack));
    // The power pair needs partKind1 and no jetpack or second ride under way. With partKind1 set
    // and value 1, the sound is boardPowerSoundAlt on the track and boardSoundAlt during the
    // jetpack.
    if (board->partKind1 && !rideCurrent)
        Skarrow_CharacterSounds_Play(self, higher ? self->boardPowerSoundAlt : self->boardPowerSound,
                                     nullptr);
    else
        Skarrow_CharacterSounds_Play(self, higher ? self->boardSoundAlt : self->boardSound, nullptr);
}

extern "C" void Skarrow_CharacterSounds_PlayKeyedSound(CharacterSoundsSelf* self, int32_t key,
                                                       const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CharacterSounds_Play(self, SoundsEntry(self->keyedSounds, key), nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnRideStarted(CharacterSoundsSelf* self, bool silent,
                                                      const QorvMethod*)
{
    NullCheck(self);
    // Silent suppresses only the start sound; the ride layer is switched on either way.
    if (!silent)
    {
        Skarrow_CharacterSounds_Play(self, self->rideStartSound, nullptr);
        // The play may have destroyed this behaviour, and the music controller is read from its
        // fields next.
        if (!SoundsAlive(self))
            return;
    }
    if (SoundsAlive(self->musicController))
        Skarrow_GameAudioManager_Trigger(self->musicController, kRideLayerOn, nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnRideStartedDefault(CharacterSoundsSelf* self, const QorvMethod*)
{
    Skarrow_CharacterSounds_OnRideStarted(self, false, nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnRideEnded(CharacterSoundsSelf* self, bool, const QorvMethod*)
{
    NullCheck(self);
    // Starting plays the sound first and then switches the layer; ending switches the layer off
    // first and leaves the play for last. The behaviour is tested between the two because
    // rideEndSound is still to be read from it.
    if (SoundsAlive(self->musicController))
    {
        Skarrow_GameAudioManager_Trigger(self->musicController, kRideLayerOff, nullptr);
        if (!SoundsAlive(self))
            return;
    }
    Skarrow_CharacterSounds_Play(self, self->rideEndSound, nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnRideEndedDefault(CharacterSoundsSelf* self, const QorvMethod*)
{
    Skarrow_CharacterSounds_OnRideEnded(self, false, nullptr);
}

extern "C" void Skarrow_CharacterSounds_OnLaneChangeStarted(CharacterSoundsSelf* self, bool towardHigherLanes,
                                                            const QorvMethod*)
{
    // Reduces the direction to 1 for higher lanes and 0 otherwise, the two values
    // PlayBoardAwareSound tells apart.
    Skarrow_CharacterSounds_PlayBoardAwareSound(self, towardHigherLanes ? 1 : 0, nullptr);
}

// Only the source matters for the sound: it is the zero-based index of the entry. The other
// parameters are there to match the event's signature.
extern "C" void Skarrow_CharacterSounds_OnStumbled(CharacterSoundsSelf* self, int32_t source, int32_t,
                                                   int32_t, QorvString*, bool, const QorvMethod*)
{
    Skarrow_CharacterSounds_PlayIndexedSound0(self, source, nullptr);
}
