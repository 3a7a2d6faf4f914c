// Skarrow.PickupRunController, MagnetCollector, PickupFlight, AnimationPropSequence and
// AnimationPropRoutine (Pickups.decl): the event pickups'
// availability and pickers through the plain run controller, the collect effects, and the magnet's
// requesters.
//
// A collect effect reaches script code (rides, rewards, the profile's handlers): nothing of the
// point or the controller is touched after it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnimationPropRoutine.h"
#include "Skarrow/AnimationPropSequence.h"
#include "Skarrow/CharacterModel.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/Coin.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/CollisionSensor.h"
#include "Skarrow/PickupFlight.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Managed/Skarrow/Track/PickupSteps.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PickerCollection.h"
#include "Skarrow/Picker.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupEventHandler.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TimedEventManager.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/PickupRun.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowPickupRunBodies
{
using SkarrowRoute::Alive;
using Controller = Skarrow_PickupRunController_t;

// The plain controller with the manager state it was made over.
struct ControllerState
{
    // Stores the address of the manager's state and builds the plain controller over that state's
    // `rules`. The plain controller holds them by reference, so it may be ticked only while the
    // manager still keeps this same state; LiveStateOf checks that.
    explicit ControllerState(SkarrowPickups::ManagerState& over) : manager(&over), rules(over.rules) {}
    SkarrowPickups::ManagerState* manager;
    pickuprules::RunPickupController rules;
};

// The script object keeps its native state as an integer in its `rules` field. Dispose sets it to
// 0, which reads here as null, so callers must expect null.
ControllerState* StateOf(Controller* controller)
{
    return reinterpret_cast<ControllerState*>(NullCheck(controller)->rules);
}

// The controller's rules while its manager keeps the state they were made over; else null.
ControllerState* LiveStateOf(Controller* controller)
{
    // The stored manager pointer is only compared here, not followed. When the manager is gone or
    // holds another state, the plain controller's reference no longer belongs to it, and null
    // tells the caller to leave the rules alone.
    ControllerState* state = StateOf(controller);
    if (state == nullptr || !Alive(controller->Manager) ||
        SkarrowPickups::StateOf(controller->Manager) != state->manager)
        return nullptr;
    return state;
}

// Answers false when there is no timed event manager, so the event pickups then depend on the
// controller's own fields and the profile alone. Tick asks for the kinds 2, 5 and 8.
bool EventActive(int32_t kind)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    return events != nullptr &&
           Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, kind, nullptr) != nullptr;
}

// The two session states that OnPickupCollected counts as the end of the run, in which a collected
// pickup has no effect.
constexpr int32_t kDeathState = 4;
constexpr int32_t kLandingState = 5;
} // namespace SkarrowPickupRunBodies

// --- PickupRunController -----------------------------------------------------------------------------

extern "C" void Skarrow_PickupRunController_ctor(SkarrowPickupRunBodies::Controller* self,
                                                 Skarrow_PickupManager_t* manager, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupRunController_ctor);
    NullCheck(self);
    // A dead manager and a living one without native state are refused alike. The exception leaves
    // before any field of the controller is written or any handler is joined.
    SkarrowPickups::ManagerState* managerState =
        SkarrowPickupRunBodies::Alive(manager) ? SkarrowPickups::StateOf(manager) : nullptr;
    if (managerState == nullptr)
    {
        QorvObject* error = qorv::codegen::New(QORV_CLASS("System.ArgumentNullException"));
        qorv::codegen::CallMethod<void>(QORV_METHOD("System.ArgumentNullException::.ctor(System.String)"),
                                        error,
                                        qorv::codegen::NewString("PickupRunController: no pickup manager"));
        qorv::codegen::Throw(error);
    }
    self->Manager = manager;
    // The script records go into the rules before the plain controller is made, because it settles
    // which event pickups it switches at construction. With the two steps swapped it would decide
    // on stale availabilities.
    SkarrowPickups::CopyRecordsToRules(manager, managerState->rules);
    // The controller owns this allocation; Dispose deletes it.
    self->rules = reinterpret_cast<intptr_t>(new SkarrowPickupRunBodies::ControllerState(*managerState));
    auto* handler = SkarrowRoute::Handler<Skarrow_PickupEventHandler_t>(
        QORV_CLASS("Skarrow.PickupEventHandler"), self,
        QORV_METHOD("Skarrow.PickupRunController::OnPickupCollected"));
    // Kept so that Dispose can take the same handler off the manager again.
    self->collectedHandler = handler;
    Skarrow_PickupManager_add_PickupCollected(manager, handler, nullptr);
    // The first tick runs at once, so availabilities and pickers match the current events as soon
    // as the controller exists. It must come after `Manager` and `rules` are set, since
    // LiveStateOf needs both.
    Skarrow_PickupRunController_Tick(self, nullptr);
}

// The event pickups switched by the timed events, the profile's daily word and the token goal;
// the pickers the plain controller added appear in the manager's collection.
extern "C" void Skarrow_PickupRunController_Tick(SkarrowPickupRunBodies::Controller* self,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupRunController_Tick);
    // After Dispose, or once the manager has died or changed its state, a tick does nothing and
    // raises no error.
    SkarrowPickupRunBodies::ControllerState* state = SkarrowPickupRunBodies::LiveStateOf(self);
    if (state == nullptr)
        return;
    Skarrow_PickupManager_t* manager = self->Manager;
    // Each condition starts false. `forceEventPickups`, `assumeDailyWord` and `assumeDailyTime`
    // are not written here and keep that default.
    pickuprules::EventConditions conditions;
    conditions.superMysteryEvent = SkarrowPickupRunBodies::EventActive(2);
    conditions.mysteryPowerupEvent = SkarrowPickupRunBodies::EventActive(5);
    conditions.characterEvent = SkarrowPickupRunBodies::EventActive(8);
    conditions.characterWantsLetters = self->CharacterWantsLetters;
    conditions.tokenGoalHasRoom = self->TokenGoalHasRoom;
    conditions.forceMysteryPowerups = self->ForceMysteryPowerups;
    conditions.forceSuperMysteryBoxes = self->ForceSuperMysteryBoxes;
    // The daily word's letters: the profile's word with a letter missing and time left (the two
    // fields switch them on besides).
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The field is tested first, so a set field decides without asking the profile. The letter and
    // the time are separate conditions: a word with letters missing but no time left gives true
    // here and false in the next one.
    conditions.hasDailyLetter = self->HasDailyLetter || Skarrow_PlayerProfile_HasMissingLetter(profile, nullptr);
    conditions.hasDailyLetterTime =
        self->HasDailyLetterTime || Skarrow_PlayerProfile_IsDailyWordRunning(profile, nullptr);
    // This local lives until the function returns, so it spans the rules' tick, the copy back to
    // the script records and the making of new pickers.
    SkarrowPickups::Busy busy(state->manager);
    state->rules.Tick(conditions);
    // The plain rules decide the availability and the script record only mirrors it. Just the
    // types this controller switches are copied, so other pickups keep what their records say; a
    // type lacking on either side is skipped.
    for (uint32_t type : state->rules.updatedTypes())
        if (Skarrow_PickupData_t* data = SkarrowPickups::DataOf(manager, static_cast<int32_t>(type)))
            if (const pickuprules::PickupData* plain = state->manager->rules.GetPickupData(type))
                data->Availability = static_cast<int32_t>(plain->availability);
    Skarrow_PickerCollection_t* pickers = manager->Pickers;
    if (pickers == nullptr)
        return;
    // The PickerType values of the event pickers, from DailyLetter (2) to CharacterLetter (32).
    // Standard (1) and Exclusive (128) are left out, so this loop never adds them.
    const int32_t types[] = {2, 4, 8, 16, 32};
    for (int32_t type : types)
    {
        if (!state->manager->rules.HasPicker(static_cast<pickuprules::PickerType>(type)))
            continue;
        // Tick runs again and again, so a picker already in the collection has to be recognised or
        // a further one would be added each time. The match goes by the type in its settings, not
        // by its class; an entry that is null or has no settings does not count.
        bool listed = false;
        for (int32_t i = 0; i < SkarrowRoute::Count(pickers->Pickers) && !listed; ++i)
        {
            Skarrow_Picker_t* picker = SkarrowRoute::At<Skarrow_Picker_t*>(pickers->Pickers, i);
            listed = picker != nullptr && picker->Settings != nullptr && picker->Settings->Type == type;
        }
        if (listed)
            continue;
        // Type 2 has no branch below and keeps this class. A type added to the list above needs
        // its own branch, or it would get a daily letter picker.
        QorvClass* klass = QORV_CLASS("Skarrow.DailyLetterPicker");
        if (type == 4)
            klass = QORV_CLASS("Skarrow.TokenPicker");
        else if (type == 8)
            klass = QORV_CLASS("Skarrow.SuperMysteryBoxPicker");
        else if (type == 16)
            klass = QORV_CLASS("Skarrow.MysteryPowerupPicker");
        else if (type == 32)
            klass = QORV_CLASS("Skarrow.CharacterLetterPicker");
        // The picker is bound to the manager before it enters the collection, so nobody walking
        // the collection meets one that this loop has not yet initialised. Pickers are only added
        // here; an event that ends switches the availability and leaves its picker listed.
        auto* picker = qorv::codegen::New<Skarrow_Picker_t>(klass);
        Skarrow_Picker_Init(picker, manager, nullptr);
        SkarrowRoute::Add<Skarrow_Picker_t*>(pickers->Pickers, picker);
    }
}

// Undoes the constructor: first the subscription, then the native state, so no collection is
// reported to a controller that has lost its rules. A second call finds a null handler and a zero
// field and changes nothing.
extern "C" void Skarrow_PickupRunController_Dispose(SkarrowPickupRunBodies::Controller* self,
                                                    const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowPickupRunBodies::Alive(self->Manager) && self->collectedHandler != nullptr)
        Skarrow_PickupManager_remove_PickupCollected(self->Manager, self->collectedHandler, nullptr);
    self->collectedHandler = nullptr;
    // Deleting null is allowed, so a controller without state passes through. The zero written
    // next makes later ticks return early instead of using freed memory.
    delete SkarrowPickupRunBodies::StateOf(self);
    self->rules = 0;
}

// Turns the type of the collected pickup into one effect and carries it out. For example, type
// 2048 during a run maps to StartPogo and starts the session's second ride, while the same pickup
// with the session in state 4 maps to None.
extern "C" void Skarrow_PickupRunController_OnPickupCollected(SkarrowPickupRunBodies::Controller* self,
                                                              QorvObject*, Skarrow_PickupEventArgs_t* args,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PickupRunController_OnPickupCollected);
    NullCheck(self);
    NullCheck(args);
    // An event without data counts as type 0, which is none of the twelve kinds. During a run it
    // therefore ends in the exception below, with 0 in its message.
    const int32_t type = args->Data != nullptr ? args->Data->Type : 0;
    const bool sessionExists = Skarrow_GameSession_get_Exists(nullptr);
    Skarrow_GameSession_t* session = sessionExists ? Skarrow_GameSession_get_Instance(nullptr) : nullptr;
    // The field can declare the end of the run by itself; the session's state can only add to it,
    // never take it back.
    bool endOfRun = self->EndOfRun;
    if (SkarrowPickupRunBodies::Alive(session))
    {
        const int32_t sessionState = Skarrow_GameSession_get_State(session, nullptr);
        endOfRun = endOfRun || sessionState == SkarrowPickupRunBodies::kDeathState ||
                   sessionState == SkarrowPickupRunBodies::kLandingState;
    }
    // A session that exists but is no longer alive is passed as no session, so the effects below
    // that need one are not reached with a dead object.
    const pickuprules::CollectEffect effect =
        pickuprules::EffectOf(static_cast<uint32_t>(type), SkarrowPickupRunBodies::Alive(session), endOfRun);
    // Written before the effect runs, because the effect may reach script code that disposes of
    // this controller. It is also set when the type is unknown and the call ends in an exception.
    self->LastEffect = static_cast<int32_t>(effect);
    switch (effect)
    {
    case pickuprules::CollectEffect::AddKey:
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_set_Keys(profile, Skarrow_PlayerProfile_get_Keys(profile, nullptr) + 1,
                                       nullptr);
        return;
    }
    case pickuprules::CollectEffect::StartJetpack:
        Skarrow_GameSession_CollectJetpack(nullptr);
        return;
    // The session is alive here, since EffectOf answers None without one.
    case pickuprules::CollectEffect::StartPogo:
        Skarrow_GameSession_ActivateSecondRide(session, nullptr);
        return;
    // The two box effects differ in the kind of reward they queue: 1 for the mystery box, 2 for
    // the super mystery box.
    case pickuprules::CollectEffect::OpenMysteryBox:
        Skarrow_PendingRewards_AddOfKind(1, true, nullptr);
        return;
    case pickuprules::CollectEffect::OpenSuperMysteryBox:
        Skarrow_PendingRewards_AddOfKind(2, true, nullptr);
        return;
    case pickuprules::CollectEffect::Unknown:
    {
        QorvObject* error = qorv::codegen::New(QORV_CLASS("System.InvalidOperationException"));
        qorv::codegen::CallMethod<void>(
            QORV_METHOD("System.InvalidOperationException::.ctor(System.String)"), error,
            qorv::codegen::NewString(
                ("PickupRunController: a collected pickup of unknown type " + std::to_string(type)).c_str()));
        qorv::codegen::Throw(error);
    }
        return;
    // These four are not activated here: the listeners of the event get the pickup's type and do
    // the rest. They receive the PickupType flag, such as 32 for the score multiplier, not the
    // CollectEffect value.
    case pickuprules::CollectEffect::ActivateCoinMagnet:
    case pickuprules::CollectEffect::ActivateSuperSneakers:
    case pickuprules::CollectEffect::ActivateScoreMultiplier:
    case pickuprules::CollectEffect::ActivateMysteryPowerup:
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->powerupCollected), type);
        return;
    case pickuprules::CollectEffect::CollectDailyLetter:
    {
        // The letter the pickup showed is the word's next missing one; the profile tells the
        // letter meshes.
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // A zero letter means that no letter is missing any more. Nothing is collected then, but
        // the event below is still raised.
        const char16_t letter = Skarrow_PlayerProfile_GetNextMissingLetter(profile, nullptr);
        if (letter != 0)
            Skarrow_PlayerProfile_CollectLetter(profile, letter, nullptr);
        // The session counts the letter for the run's statistics and missions. The profile's
        // handlers are script code: the controller's event is read again.
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->powerupCollected), type);
        return;
    }
    default:
        // The tokens and the character letters are counted by their own components.
        return;
    }
}

extern "C" void Skarrow_PickupRunController_add_PowerupCollected(SkarrowPickupRunBodies::Controller* self,
                                                                 System_Action_1_Int32_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->powerupCollected, handler);
}

extern "C" void Skarrow_PickupRunController_remove_PowerupCollected(SkarrowPickupRunBodies::Controller* self,
                                                                    System_Action_1_Int32_t* handler,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->powerupCollected, handler);
}

// --- MagnetCollector ---------------------------------------------------------------------------------

namespace
{
// The magnet pulls a coin only when the coin and the character are on the same side of this height.
constexpr float kMagnetSideHeight = 70.0f;
// A pulled coin this far aside of the character (half a lane) lay in another lane.
constexpr float kMagnetSideLaneOffset = 10.0f;
} // namespace

namespace SkarrowPickupRunBodies
{
// The set is made at first use, so requests and IsOn work even before Start has run. The component
// owns it through this integer field, and OnDestroy deletes it.
pickuprules::MagnetRequests& RequestsOf(Skarrow_MagnetCollector_t* magnet)
{
    if (NullCheck(magnet)->requests == 0)
        magnet->requests = reinterpret_cast<intptr_t>(new pickuprules::MagnetRequests());
    return *reinterpret_cast<pickuprules::MagnetRequests*>(magnet->requests);
}
} // namespace SkarrowPickupRunBodies

extern "C" void Skarrow_MagnetCollector_Start(Skarrow_MagnetCollector_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_Start);
    NullCheck(self);
    // A sensor already assigned is kept; otherwise one is looked up on the magnet's own object.
    // Without either, the magnet still records its requests but SetActive has nothing to switch.
    if (!SkarrowPickupRunBodies::Alive(self->Relay))
    {
        auto* found = reinterpret_cast<Skarrow_CollisionSensor_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CollisionSensor")))),
            nullptr));
        self->Relay = SkarrowPickupRunBodies::Alive(found) ? found : nullptr;
    }
    // Brings the sensor in line with requests made earlier. If AddRequester(7) came before the
    // sensor was known, the set holds 7 but SetActive returned early; the handler joins and the
    // trigger is enabled now. With an empty set this call switches the trigger off.
    Skarrow_MagnetCollector_SetActive(self, Skarrow_MagnetCollector_get_IsOn(self, nullptr), nullptr);
    auto* started = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(started, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MagnetCollector::OnRunStarted")), nullptr);
    // Delegates compare by target and method, so the new one also removes an equal one from an
    // earlier Start. However often Start runs, one subscription remains.
    Skarrow_GameSession_remove_RunStarted(started, nullptr);
    Skarrow_GameSession_add_RunStarted(started, nullptr);
}

extern "C" void Skarrow_MagnetCollector_OnRunStarted(Skarrow_MagnetCollector_t* self, const QorvMethod*)
{
    pickuprules::MagnetRequests& requests = SkarrowPickupRunBodies::RequestsOf(self);
    // Read before the set is emptied, as afterwards it would always be false. Requests of the
    // previous run must not keep the magnet on in the next one, and a magnet that was off needs no
    // switching.
    const bool wasOn = requests.on();
    requests.Clear();
    if (wasOn)
        Skarrow_MagnetCollector_SetActive(self, false, nullptr);
}

extern "C" void Skarrow_MagnetCollector_OnDestroy(Skarrow_MagnetCollector_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_OnDestroy);
    // A fresh delegate is enough to leave the event, since it equals the one Start added. The
    // session's event is static and would otherwise keep calling the destroyed magnet.
    auto* started = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(started, reinterpret_cast<QorvObject*>(NullCheck(self)),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MagnetCollector::OnRunStarted")), nullptr);
    Skarrow_GameSession_remove_RunStarted(started, nullptr);
    // The sensor may have been destroyed before the magnet; only a living one still needs its
    // handler removed and its trigger disabled.
    if (SkarrowPickupRunBodies::Alive(self->Relay))
        Skarrow_MagnetCollector_SetActive(self, false, nullptr);
    delete reinterpret_cast<pickuprules::MagnetRequests*>(self->requests);
    self->requests = 0;
}

// Applies on or off to the sensor and leaves the request set untouched. Callers change the set
// first and come here only when that switched the magnet, apart from Start and OnDestroy, which
// call it to bring the sensor to a known state.
extern "C" void Skarrow_MagnetCollector_SetActive(Skarrow_MagnetCollector_t* self, bool active,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_SetActive);
    Skarrow_CollisionSensor_t* relay = NullCheck(self)->Relay;
    if (!SkarrowPickupRunBodies::Alive(relay))
        return;
    // A new delegate each time serves both for leaving and joining, because it equals earlier ones
    // with the same target and method. No copy has to be stored between calls.
    auto* handler = qorv::codegen::New<System_Action_1_VexelEngine_Collider_t>(
        QORV_CLASS("System.Action<VexelEngine.Collider>"));
    System_Action_1_ctor_VexelEngine_Collider(handler, reinterpret_cast<QorvObject*>(self),
                                              reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MagnetCollector::OnTrigger")),
                                              QORV_METHOD("System.Action<VexelEngine.Collider>::.ctor"));
    // Joining twice would pull a coin twice: the handler leaves before it joins.
    Skarrow_CollisionSensor_remove_Entered(relay, handler, nullptr);
    if (active)
        Skarrow_CollisionSensor_add_Entered(relay, handler, nullptr);
    // The collider follows the magnet as well, so a magnet that is off has neither a handler nor
    // an enabled trigger.
    VexelEngine_Collider_t* trigger = Skarrow_CollisionSensor_get_Collider(relay, nullptr);
    if (SkarrowPickupRunBodies::Alive(trigger))
        VexelEngine_Collider_set_enabled_Wrapper(trigger, active, nullptr);
}

// The magnet requests itself under its own instance id. Calling this twice still leaves one
// request, and when another requester already holds the magnet on, the sensor is not touched.
extern "C" void Skarrow_MagnetCollector_Activate(Skarrow_MagnetCollector_t* self, const QorvMethod*)
{
    if (SkarrowPickupRunBodies::RequestsOf(self).Activate(
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr)))
        Skarrow_MagnetCollector_SetActive(self, true, nullptr);
}

// Withdraws only the magnet's own request. After Activate, AddRequester(5) and Deactivate the set
// still holds 5 and the magnet stays on; RemoveRequester(5) then empties it and switches the
// sensor off.
extern "C" void Skarrow_MagnetCollector_Deactivate(Skarrow_MagnetCollector_t* self, const QorvMethod*)
{
    if (SkarrowPickupRunBodies::RequestsOf(self).Deactivate(
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr)))
        Skarrow_MagnetCollector_SetActive(self, false, nullptr);
}

// Two independent ways lead to true: a hoverboard in use while the profile's selected board is
// number 32, or an active board controller. If the first fails at any point, including a missing
// profile, the second is still tried.
extern "C" bool Skarrow_MagnetCollector_IsBoardMagnet(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_IsBoardMagnet);
    constexpr int32_t kMagnetBoard = 32;
    Skarrow_Hoverboard_t* ride = Skarrow_Hoverboard_get_Instance(nullptr);
    if (SkarrowPickupRunBodies::Alive(ride) && Skarrow_Hoverboard_get_InUse(ride, nullptr))
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        if (profile != nullptr && Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr) == kMagnetBoard)
            return true;
    }
    Skarrow_BoardController_t* controller = Skarrow_BoardController_get_Instance(nullptr);
    return SkarrowPickupRunBodies::Alive(controller) && controller->active;
}

// Requester ids share one set with the instance id used by Activate, so a caller's number must
// differ from that id and from other callers' numbers. Two owners with the same id would count as
// one request, and the first to leave would withdraw it for both.
extern "C" void Skarrow_MagnetCollector_AddRequester(Skarrow_MagnetCollector_t* self, int32_t requester,
                                                     const QorvMethod*)
{
    if (SkarrowPickupRunBodies::RequestsOf(self).Activate(requester))
        Skarrow_MagnetCollector_SetActive(self, true, nullptr);
}

extern "C" void Skarrow_MagnetCollector_RemoveRequester(Skarrow_MagnetCollector_t* self, int32_t requester,
                                                        const QorvMethod*)
{
    if (SkarrowPickupRunBodies::RequestsOf(self).Deactivate(requester))
        Skarrow_MagnetCollector_SetActive(self, false, nullptr);
}

// Answers from the requests, not from the sensor, so it can be true while no sensor is attached.
extern "C" bool Skarrow_MagnetCollector_get_IsOn(Skarrow_MagnetCollector_t* self, const QorvMethod*)
{
    return SkarrowPickupRunBodies::RequestsOf(self).on();
}

extern "C" float Skarrow_MagnetCollector_FlightDuration(float distance, float speedRatio, const QorvMethod*)
{
    return pickuprules::FlightDuration(distance, speedRatio);
}

// Runs for each collider entering the sensor while the magnet is on. A coin is handed to its own
// pull, a spawned pickup gets a flight run by the magnet, and anything else is ignored.
extern "C" void Skarrow_MagnetCollector_OnTrigger(Skarrow_MagnetCollector_t* self,
                                                  VexelEngine_Collider_t* other, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_OnTrigger);
    NullCheck(self);
    if (!SkarrowPickupRunBodies::Alive(other))
        return;
    Skarrow_GameSession_t* session =
        Skarrow_GameSession_get_Exists(nullptr) ? Skarrow_GameSession_get_Instance(nullptr) : nullptr;
    // While the current ride is a jetpack nothing is pulled, neither coins nor pickups. Without a
    // living session this check is passed and pulling goes on.
    if (SkarrowPickupRunBodies::Alive(session) && SkarrowPickupRunBodies::Alive(session->currentRide) &&
        qorv::codegen::IsInst<QorvObject>(reinterpret_cast<QorvObject*>(session->currentRide),
                                          QORV_CLASS("Skarrow.Jetpack")) != nullptr)
        return;
    auto typeOf = [](QorvClass* klass)
    {
        return reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    };
    auto* component = reinterpret_cast<VexelEngine_Component_t*>(other);
    auto* coin = reinterpret_cast<Skarrow_Coin_t*>(VexelEngine_Component_GetComponent_System_Type(
        component, typeOf(QORV_CLASS("Skarrow.Coin")), nullptr));
    if (SkarrowPickupRunBodies::Alive(coin))
    {
        // Only coins on the character's side of the height of 70 are pulled: a jetpack's trail
        // above the track is not pulled down to a runner, nor the track's rows up to a flight.
        const Vector3f at = VexelEngine_Transform_get_position(
            VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(coin), nullptr),
            nullptr);
        // Without a centre the coin's own position takes its place. Both heights are then equal
        // and the sideways offset is 0, so the coin is pulled and not counted as a side coin.
        const bool centred = SkarrowPickupRunBodies::Alive(self->Centre);
        const Vector3f centre = centred ? VexelEngine_Transform_get_position(self->Centre, nullptr) : at;
        // A coin at height 90 and a character at 5 give true and false, so the coin stays. A
        // height of exactly 70 belongs to the lower side.
        if ((at.y > kMagnetSideHeight) != (centre.y > kMagnetSideHeight))
            return;
        ++self->pulledCoins;
        // Side coins are counted in both counters. With the character at x 0, a coin at x 20
        // counts as one; a coin at exactly 10 does not.
        if (std::fabs(at.x - centre.x) > kMagnetSideLaneOffset)
            ++self->pulledSideCoins;
        Skarrow_Coin_StartMagnetPull(coin, pickuprules::kAttractSpeed, nullptr);
        return;
    }
    auto* point =
        reinterpret_cast<Skarrow_PickupSpawnPoint_t*>(VexelEngine_Component_GetComponent_System_Type(
            component, typeOf(QORV_CLASS("Skarrow.PickupSpawnPoint")), nullptr));
    // A point whose pickup is not spawned, for example one already collected, has nothing to fly.
    if (!SkarrowPickupRunBodies::Alive(point) || !Skarrow_PickupSpawnPoint_IsSpawned(point, nullptr))
        return;
    Skarrow_PickupFlight_t* flight = Skarrow_MagnetCollector_FlyPickup(self, point, nullptr);
    // FlyPickup only prepares the flight; it advances because the magnet runs it as a coroutine.
    // Null means the point has no living visual or the magnet no centre, and the pickup stays
    // where it is.
    if (flight != nullptr && SkarrowPickupRunBodies::Alive(self))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(flight),
            nullptr);
}

// Measures the way from the visual to the centre once and fixes the duration from it. The
// character may move on during the flight: the target is read again at each step, the duration is
// not.
extern "C" Skarrow_PickupFlight_t* Skarrow_MagnetCollector_FlyPickup(Skarrow_MagnetCollector_t* self,
                                                                     Skarrow_PickupSpawnPoint_t* point,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MagnetCollector_FlyPickup);
    NullCheck(self);
    if (!SkarrowPickupRunBodies::Alive(point) || !SkarrowPickupRunBodies::Alive(point->Visual) ||
        !SkarrowPickupRunBodies::Alive(self->Centre))
        return nullptr;
    const Vector3f start = VexelEngine_Transform_get_position(
        VexelEngine_GameObject_get_transform_Wrapper(point->Visual, nullptr), nullptr);
    const Vector3f centre = VexelEngine_Transform_get_position(self->Centre, nullptr);
    // Used as it stands when no living session can tell its speed ratio.
    float speedRatio = 1.0f;
    if (Skarrow_GameSession_get_Exists(nullptr))
        if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
            SkarrowPickupRunBodies::Alive(session))
            speedRatio = Skarrow_GameSession_get_SpeedRatio(session, nullptr);
    const float duration = pickuprules::FlightDuration(Magnitude(start - centre), speedRatio);
    auto* flight = qorv::codegen::New<Skarrow_PickupFlight_t>(QORV_CLASS("Skarrow.PickupFlight"));
    Skarrow_PickupFlight_ctor(flight, self, point, duration, nullptr);
    // The constructor does not take the start position, so it has to be set before the first step;
    // MoveNext measures the whole path from it.
    flight->start = start;
    return flight;
}

// --- PickupFlight ------------------------------------------------------------------------------------

extern "C" void Skarrow_PickupFlight_ctor(Skarrow_PickupFlight_t* self, Skarrow_MagnetCollector_t* magnet,
                                          Skarrow_PickupSpawnPoint_t* point, float duration,
                                          const QorvMethod*)
{
    NullCheck(self)->magnet = magnet;
    self->point = point;
    self->duration = duration;
}

// A null current value makes the coroutine go on in the next frame, which gives the flight its one
// step a frame.
extern "C" QorvObject* Skarrow_PickupFlight_get_Current(Skarrow_PickupFlight_t*, const QorvMethod*)
{
    return nullptr;
}

// One step a frame; the last one places the visual at the centre and collects a point still
// spawned (collecting is script code: nothing is touched after it).
extern "C" bool Skarrow_PickupFlight_MoveNext(Skarrow_PickupFlight_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_PickupSpawnPoint_t* point = self->point;
    // If the point, the magnet or its centre dies on the way, the flight ends without collecting
    // the pickup.
    if (!SkarrowPickupRunBodies::Alive(point) || !SkarrowPickupRunBodies::Alive(self->magnet) ||
        !SkarrowPickupRunBodies::Alive(self->magnet->Centre))
        return false;
    // Unscaled time keeps the flight moving at its normal pace when the game's time scale is
    // changed, even to 0.
    self->elapsed += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
    // A duration of 0 finishes in the first step and avoids the division. The upper limit of 1
    // keeps a long frame from carrying the visual past the centre.
    const float t = self->duration > 0.0f ? std::min(self->elapsed / self->duration, 1.0f) : 1.0f;
    // A visual that has vanished only skips the move. The time runs on, and a point still spawned
    // is collected at the end.
    if (SkarrowPickupRunBodies::Alive(point->Visual))
    {
        const Vector3f target = VexelEngine_Transform_get_position(self->magnet->Centre, nullptr);
        const float share = pickuprules::FlightShare(t);
        // The path runs from the fixed start to where the centre is now, so the pickup follows a
        // moving character. With start x 10, target x 0 and t 0.5, the share is 0.25 and the
        // visual stands at 7.5; at t 1 it lies on the centre.
        VexelEngine_Transform_set_position(
            VexelEngine_GameObject_get_transform_Wrapper(point->Visual, nullptr),
            self->start + (target - self->start) * share, nullptr);
    }
    if (t < 1.0f)
        return true;
    // The pickup may have been collected or released in another way during the flight; the check
    // keeps it from being collected a second time.
    if (Skarrow_PickupSpawnPoint_IsSpawned(point, nullptr))
        Skarrow_PickupSpawnPoint_Collect(point, nullptr);
    return false;
}

// The flight runs once; starting over takes a new object from FlyPickup.
extern "C" void Skarrow_PickupFlight_Reset(Skarrow_PickupFlight_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- AnimationPropSequence ---------------------------------------------------------------------------

namespace SkarrowPickupRunBodies
{
// Missing renderers are passed over, so a prop with fewer than four parts can still play its
// sequence.
void Show(VexelEngine_Renderer_t* renderer, bool shown)
{
    if (Alive(renderer))
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr);
}
} // namespace SkarrowPickupRunBodies

// The pairs are not in field order: the first and fourth renderers belong together here, the
// second and third in ShowSecondPair.
extern "C" void Skarrow_AnimationPropSequence_ShowFirstPair(Skarrow_AnimationPropSequence_t* self, bool shown,
                                                            const QorvMethod*)
{
    NullCheck(self);
    SkarrowPickupRunBodies::Show(self->First, shown);
    SkarrowPickupRunBodies::Show(self->Fourth, shown);
}

extern "C" void Skarrow_AnimationPropSequence_ShowSecondPair(Skarrow_AnimationPropSequence_t* self,
                                                             bool shown, const QorvMethod*)
{
    NullCheck(self);
    SkarrowPickupRunBodies::Show(self->Second, shown);
    SkarrowPickupRunBodies::Show(self->Third, shown);
}

extern "C" void Skarrow_AnimationPropSequence_Attach(Skarrow_AnimationPropSequence_t* self,
                                                     Skarrow_CharacterModel_t* model, bool skip,
                                                     const QorvMethod*)
{
    // Set before the routine starts, because the routine reads the model from the prop and ends at
    // once without a living one.
    NullCheck(self)->Model = model;
    VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    if (SkarrowPickupRunBodies::Alive(model) && SkarrowPickupRunBodies::Alive(model->propHolder))
    {
        // The prop does not keep its world placement under the new parent, and the local position,
        // rotation and scale are then reset, so it sits exactly on the holder. Without a holder it
        // stays where it is, and the rest of the method still runs.
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, model->propHolder,
                                                                              false, nullptr);
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0, 0, 0), nullptr);
        VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
        VexelEngine_Transform_set_localScale(transform, Vector3f(1, 1, 1), nullptr);
    }
    // Skipping hides all four renderers and starts no routine, so the prop stays attached but
    // unseen.
    if (skip)
    {
        Skarrow_AnimationPropSequence_ShowFirstPair(self, false, nullptr);
        Skarrow_AnimationPropSequence_ShowSecondPair(self, false, nullptr);
        return;
    }
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
        reinterpret_cast<QorvObject*>(Skarrow_AnimationPropSequence_Sequence(self, nullptr)), nullptr);
}

// Only makes the routine. Nothing is shown or hidden until its MoveNext is called, which Attach
// arranges by starting it as a coroutine.
extern "C" Skarrow_AnimationPropRoutine_t*
Skarrow_AnimationPropSequence_Sequence(Skarrow_AnimationPropSequence_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPropSequence_Sequence);
    auto* routine =
        qorv::codegen::New<Skarrow_AnimationPropRoutine_t>(QORV_CLASS("Skarrow.AnimationPropRoutine"));
    Skarrow_AnimationPropRoutine_ctor(routine, NullCheck(self), nullptr);
    return routine;
}

extern "C" void Skarrow_AnimationPropRoutine_ctor(Skarrow_AnimationPropRoutine_t* self,
                                                  Skarrow_AnimationPropSequence_t* prop, const QorvMethod*)
{
    NullCheck(self)->prop = prop;
}

// Tells the engine how long to pause after a step: null until the next frame, or the
// WaitForSeconds object made by the last timed step.
extern "C" QorvObject* Skarrow_AnimationPropRoutine_get_Current(Skarrow_AnimationPropRoutine_t* self,
                                                                const QorvMethod*)
{
    return NullCheck(self)->current;
}

// A state machine in which `step` names the case the next call resumes at. Counted from the moment
// the animation is seen playing, the first pair shows from 1.32 to 2.28 seconds, nothing until
// 2.68, and the second pair until 3.96, each boundary falling on the first frame after its wait.
extern "C" bool Skarrow_AnimationPropRoutine_MoveNext(Skarrow_AnimationPropRoutine_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPropRoutine_MoveNext);
    NullCheck(self);
    Skarrow_AnimationPropSequence_t* prop = self->prop;
    // A prop destroyed between two steps ends the routine before any of its renderers is used.
    if (!SkarrowPickupRunBodies::Alive(prop))
        return false;
    // Answers true so that a case can store its pause and report that the routine goes on in a
    // single return.
    auto wait = [&](float seconds)
    {
        auto* made =
            qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(made, seconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(made);
        return true;
    };
    switch (self->step)
    {
    case 0:
        // All four renderers are hidden first, so nothing shows while the routine waits for the
        // animation. This happens once, as `step` moves to 1 and later calls enter below.
        Skarrow_AnimationPropSequence_ShowFirstPair(prop, false, nullptr);
        Skarrow_AnimationPropSequence_ShowSecondPair(prop, false, nullptr);
        self->step = 1;
        [[fallthrough]];
    case 1:
    {
        // The model is read afresh in each waiting frame. If it dies before the animation starts,
        // the routine ends with the prop hidden.
        Skarrow_CharacterModel_t* model = prop->Model;
        if (!SkarrowPickupRunBodies::Alive(model))
            return false;
        self->current = nullptr;
        // Checked once a frame until the animation plays. A model without a living rig animation
        // does not end the routine; it keeps waiting for one. A null name is replaced so that the
        // call receives a string object.
        if (!SkarrowPickupRunBodies::Alive(model->rigAnimation) ||
            !VexelEngine_Animation_IsPlaying_Wrapper(
                model->rigAnimation,
                prop->AnimationName != nullptr ? prop->AnimationName : qorv::codegen::NewString(""), nullptr))
            return true;
        // The step advances before the pause, here as in the cases below; otherwise the next call
        // would come back to this case and start the wait again.
        self->step = 2;
        return wait(1.32f);
    }
    case 2:
        Skarrow_AnimationPropSequence_ShowFirstPair(prop, true, nullptr);
        self->step = 3;
        return wait(0.96f);
    case 3:
        // Both pairs are hidden during this pause of 0.4 seconds, which separates the two
        // appearances.
        Skarrow_AnimationPropSequence_ShowFirstPair(prop, false, nullptr);
        self->step = 4;
        return wait(0.4f);
    case 4:
        Skarrow_AnimationPropSequence_ShowSecondPair(prop, true, nullptr);
        self->step = 5;
        return wait(1.28f);
    case 5:
        Skarrow_AnimationPropSequence_ShowSecondPair(prop, false, nullptr);
        self->step = 6;
        // Drops the last wait object, so a finished routine no longer offers it as its current
        // value.
        self->current = nullptr;
        return false;
    // Step 6 lands here, so further calls after the end keep answering false and change nothing.
    default:
        return false;
    }
}

// The routine cannot be rewound; Sequence makes a new one that begins at step 0.
extern "C" void Skarrow_AnimationPropRoutine_Reset(Skarrow_AnimationPropRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
