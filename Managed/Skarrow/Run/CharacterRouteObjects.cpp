// The character's start-up from the session, its handlers of route objects, the route state, the
// model's visibility and the hooks the character model fills (Character.decl).
//
// Route-object handlers and hooks are script code and may destroy the character or the object:
// both are compared with the engine's null again after each call.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/CharacterEvents.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InteractiveRouteObject.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteObjectAddedEventArgs.h"
#include "Skarrow/RouteObjectAddedHandler.h"
#include "Skarrow/RouteObjectEndedHandler.h"
#include "Skarrow/RouteObjectSignalEventArgs.h"
#include "Skarrow/RouteObjectSignalHandler.h"
#include "Skarrow/RouteStateNextFrameRoutine.h"
#include "Skarrow/PostJumpRoutine.h"
#include "VexelEngine/Time.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterRouteObjects.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The engine's comparison counts a destroyed object as null although its pointer is still set, so
// a plain pointer test is not enough before an engine call. The untyped parameter spares callers a
// cast, but nothing checks it: pass engine objects only.
bool RouteAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Compares a managed UTF-16 string with an ASCII literal in place, without making a second managed
// string. The match is exact and case-sensitive, and a null text matches nothing, not even an
// empty literal.
bool RouteTextIs(QorvString* text, const char* expected)
{
    if (text == nullptr)
        return false;
    int32_t i = 0;
    for (; expected[i] != 0; ++i)
        if (i >= text->length || text->chars[i] != char16_t(expected[i]))
            return false;
    // The loop only proves that the text begins with the literal; this rejects a longer one.
    // "RouteObjectScreen" has 17 characters, so a text of 18 with the same beginning leaves the
    // loop at i = 17 and gives false.
    return i == text->length;
}

// Component lookups take a managed type object, so the class is turned into its type and that into
// the reflection object.
System_Type_t* RouteTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The character's handler of the route manager's new objects.
Skarrow_RouteObjectAddedHandler_t* AddedHandler(Skarrow_Character_t* self, QorvClass* handlerClass,
                                                const QorvMethod* method)
{
    // Binds the method to this character in a fresh delegate on each call. Delegates are equal
    // when target and method are, so one built later for the removal matches the one subscribed,
    // provided both were given the same character and method.
    auto* handler = qorv::codegen::New<Skarrow_RouteObjectAddedHandler_t>(handlerClass);
    Skarrow_RouteObjectAddedHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                         reinterpret_cast<intptr_t>(method), nullptr);
    return handler;
}

// The counterpart of AddedHandler for events without arguments, relying on the same equality by
// target and method.
System_Action_t* ActionOf(Skarrow_Character_t* self, QorvClass* actionClass, const QorvMethod* method)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(action, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(method),
                       nullptr);
    return action;
}

// The methods and classes the route-object subscriptions are made of.
struct RouteObjectHandlerKinds
{
    // Read only when subscribing, like onEnded, because the leaving branch does not touch the
    // ended event.
    QorvClass* endedClass;
    QorvClass* actionClass;
    QorvClass* signalClass;
    const QorvMethod* onEnded;
    const QorvMethod* onHidden;
    // Both callers put ClearElevatedFollow here; it is the handler of the object's FollowCleared
    // event.
    const QorvMethod* onFollowCleared;
    const QorvMethod* onSignal;
};

// Subscribes the handlers to the object's events: all four, or (leave) all but the ended one off.
void RouteObjectSubscriptions(Skarrow_Character_t* self, Skarrow_InteractiveRouteObject_t* target,
                              const RouteObjectHandlerKinds& kinds, bool subscribe)
{
    // These three delegates are needed in both directions and so are built before the branch. When
    // leaving they are new objects that serve only to be matched against the ones subscribed
    // earlier.
    System_Action_t* hidden = ActionOf(self, kinds.actionClass, kinds.onHidden);
    System_Action_t* cleared = ActionOf(self, kinds.actionClass, kinds.onFollowCleared);
    auto* signal = qorv::codegen::New<Skarrow_RouteObjectSignalHandler_t>(kinds.signalClass);
    Skarrow_RouteObjectSignalHandler_ctor(signal, reinterpret_cast<QorvObject*>(self),
                                          reinterpret_cast<intptr_t>(kinds.onSignal), nullptr);
    if (!subscribe)
    {
        Skarrow_InteractiveRouteObject_remove_Hidden(target, hidden, nullptr);
        Skarrow_InteractiveRouteObject_remove_FollowCleared(target, cleared, nullptr);
        Skarrow_InteractiveRouteObject_remove_Signalled(target, signal, nullptr);
        return;
    }
    // Built on this path alone. The ended handler is the one that calls this function to leave,
    // and its own subscription stays on the object afterwards.
    auto* ended = qorv::codegen::New<Skarrow_RouteObjectEndedHandler_t>(kinds.endedClass);
    Skarrow_RouteObjectEndedHandler_ctor(ended, reinterpret_cast<QorvObject*>(self),
                                         reinterpret_cast<intptr_t>(kinds.onEnded), nullptr);
    Skarrow_InteractiveRouteObject_add_Ended(target, ended, nullptr);
    Skarrow_InteractiveRouteObject_add_Hidden(target, hidden, nullptr);
    Skarrow_InteractiveRouteObject_add_FollowCleared(target, cleared, nullptr);
    Skarrow_InteractiveRouteObject_add_Signalled(target, signal, nullptr);
}
} // namespace

// --- Start-up ------------------------------------------------------------------------------------

// The route manager is only joined when it exists: asking its singleton for it would create one.
extern "C" void Skarrow_Character_Initialize(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_Initialize);
    NullCheck(self);
    auto* statics = Skarrow_Character_Statics(QORV_CLASS("Skarrow.Character"));
    // Published before the calls into script code below, so code reached from them already finds
    // this character. An earlier instance is replaced without a check.
    statics->instance = self;
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    // Written to the field directly, not through the setter, so no renderer is touched here. It
    // has to precede the model's start-up, because ReloadModel applies this value to the renderers
    // of a model it has built.
    self->modelVisible = true;
    // The run's stop reaches OnRunningChanged from this session's isRunning alone.
    if (self->runningSession != self->session)
    {
        // The old session is left before the new one is joined. On the first start-up
        // runningSession is null and the helper returns at once.
        SkarrowCharacterRunningHandler(self, self->runningSession, false,
                                       QORV_CLASS("System.Action<System.Boolean>"),
                                       QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                       QORV_METHOD("Skarrow.Character::OnRunningChanged"));
        // Cleared before the new session is tested, so that a dead session leaves null here
        // instead of a pointer to the one just left.
        self->runningSession = nullptr;
        if (RouteAlive(self->session))
        {
            SkarrowCharacterRunningHandler(self, self->session, true,
                                           QORV_CLASS("System.Action<System.Boolean>"),
                                           QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                           QORV_METHOD("Skarrow.Character::OnRunningChanged"));
            self->runningSession = self->session;
        }
    }
    // The character model on the same object joins the character's events.
    auto* model = reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), RouteTypeOf(QORV_CLASS("Skarrow.CharacterModel")),
        nullptr));
    if (RouteAlive(model))
    {
        // From here script code has run, so the character is tested before its fields are used
        // again. If it was destroyed, the route manager is not joined at all.
        Skarrow_CharacterModel_Initialize(model, nullptr);
        if (!RouteAlive(self))
            return;
    }
    if (!Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        return;
    Skarrow_RouteManager_t* manager = Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr);
    // A manager that is already stored has the handler, so a repeated start-up stops here;
    // otherwise each new route object would be handled twice.
    if (!RouteAlive(manager) || manager == self->routeManager)
        return;
    // Stored so that SkarrowCharacterLeaveRouteManager can later unsubscribe from exactly this
    // manager without asking the singleton.
    self->routeManager = manager;
    Skarrow_RouteManager_add_ObjectAdded(manager,
                                         AddedHandler(self, QORV_CLASS("Skarrow.RouteObjectAddedHandler"),
                                                      QORV_METHOD("Skarrow.Character::OnRouteObjectAdded")),
                                         nullptr);
}

// Adds or removes the character's handler on the session's isRunning. The caller passes in the
// class, constructor and method, and must pass the same method for joining and leaving, or the
// removal finds no equal delegate.
void SkarrowCharacterRunningHandler(Skarrow_Character_t* self, Skarrow_GameSession_t* session, bool join,
                                    QorvClass* actionClass, const QorvMethod* actionCtor,
                                    const QorvMethod* onRunningChanged)
{
    // The session is tested before isRunning is read from it. A dead session or a null isRunning
    // makes both directions do nothing, which lets Initialize pass an old session untested.
    if (!RouteAlive(session) || session->isRunning == nullptr)
        return;
    auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(actionClass);
    System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self),
                                 reinterpret_cast<intptr_t>(onRunningChanged), actionCtor);
    if (join)
        SkarrowCallbacks::AddChanged(session->isRunning, handler);
    else
        SkarrowCallbacks::RemoveChanged(session->isRunning, handler);
}

// Run by the character's OnDestroy, which names the handler's class and method.
void SkarrowCharacterLeaveRouteManager(Skarrow_Character_t* self, QorvClass* handlerClass,
                                       const QorvMethod* method)
{
    // Undoes the subscription made at the end of Initialize. The method passed in has to be
    // OnRouteObjectAdded, since the new delegate must equal the one added there.
    Skarrow_RouteManager_t* manager = self->routeManager;
    // Cleared before the removal, so a second call finds null and does nothing, and a later
    // Initialize can join the same manager again.
    self->routeManager = nullptr;
    if (RouteAlive(manager))
        Skarrow_RouteManager_remove_ObjectAdded(manager, AddedHandler(self, handlerClass, method), nullptr);
}

// --- Route objects --------------------------------------------------------------------------------

// A route object may outlive the character its handlers were made for: those handlers find the
// character compared equal to null and do nothing.

extern "C" void Skarrow_Character_OnRouteObjectAdded(Skarrow_Character_t* self, QorvObject*,
                                                     Skarrow_RouteObjectAddedEventArgs_t* args,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_OnRouteObjectAdded);
    NullCheck(self);
    // Event arguments may be missing; without them there is no object to subscribe to.
    if (args == nullptr)
        return;
    // The cast gives null for a route object of another type, and RouteAlive treats that like a
    // destroyed one, so only live interactive objects get handlers.
    auto* target = qorv::codegen::IsInst<Skarrow_InteractiveRouteObject_t>(
        args->RouteObject, QORV_CLASS("Skarrow.InteractiveRouteObject"));
    if (!RouteAlive(target))
        return;
    // OnRouteObjectEnded builds the same set. The two must stay in step: a method changed in one
    // place only would leave its handler subscribed after the object has ended.
    const RouteObjectHandlerKinds kinds{QORV_CLASS("Skarrow.RouteObjectEndedHandler"),
                                        QORV_CLASS("System.Action"),
                                        QORV_CLASS("Skarrow.RouteObjectSignalHandler"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectEnded"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectHidden"),
                                        QORV_METHOD("Skarrow.Character::ClearElevatedFollow"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectSignal")};
    RouteObjectSubscriptions(self, target, kinds, true);
}

extern "C" void Skarrow_Character_OnRouteObjectEnded(Skarrow_Character_t* self, QorvObject* sender,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_OnRouteObjectEnded);
    // NullCheck deals with a null pointer, the comparison with a character destroyed while the
    // object still held its handler.
    if (!RouteAlive(NullCheck(self)))
        return;
    // The route state is applied at once unless this screen is showing; in that case only the
    // unsubscribing below takes place.
    if (!RouteTextIs(Skarrow_ScreenController_get_ShownScreen(nullptr), "RouteObjectScreen"))
    {
        Skarrow_Character_ApplyRouteState(self, true, nullptr);
        if (!RouteAlive(self))
            return;
    }
    // Looked at only after the hook has run, because the hook may have destroyed the object. The
    // sender arrives as a plain object, so it is cast and tested as in OnRouteObjectAdded.
    auto* target = qorv::codegen::IsInst<Skarrow_InteractiveRouteObject_t>(
        sender, QORV_CLASS("Skarrow.InteractiveRouteObject"));
    if (!RouteAlive(target))
        return;
    const RouteObjectHandlerKinds kinds{QORV_CLASS("Skarrow.RouteObjectEndedHandler"),
                                        QORV_CLASS("System.Action"),
                                        QORV_CLASS("Skarrow.RouteObjectSignalHandler"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectEnded"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectHidden"),
                                        QORV_METHOD("Skarrow.Character::ClearElevatedFollow"),
                                        QORV_METHOD("Skarrow.Character::OnRouteObjectSignal")};
    // With false the hidden, follow-cleared and signal handlers come off, so this object can no
    // longer hide the character or start the next-frame routine through them.
    RouteObjectSubscriptions(self, target, kinds, false);
}

extern "C" void Skarrow_Character_OnRouteObjectHidden(Skarrow_Character_t* self, const QorvMethod*)
{
    if (!RouteAlive(NullCheck(self)))
        return;
    // Goes through the setter so that the renderers are switched off too and a model rebuilt later
    // stays hidden.
    Skarrow_Character_set_ModelVisible(self, false, nullptr);
    self->laneChangeSideMode = 1;
}

extern "C" void Skarrow_Character_ClearElevatedFollow(Skarrow_Character_t* self, const QorvMethod*)
{
    // Only a managed field is written and no engine call follows, so the engine comparison of the
    // other handlers is not made here.
    NullCheck(self)->elevatedFollow = false;
}

extern "C" void Skarrow_Character_OnRouteObjectSignal(Skarrow_Character_t* self, QorvObject*,
                                                      Skarrow_RouteObjectSignalEventArgs_t* args,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_OnRouteObjectSignal);
    // Signals without arguments or with Flag unset are dropped; the rest lead to ApplyRouteState
    // with false, one step later.
    if (!RouteAlive(NullCheck(self)) || args == nullptr || !args->Flag)
        return;
    // The change is put off through a coroutine: its first step only yields, and its second calls
    // the hook. Each accepted signal starts a routine of its own, so two signals in a row call the
    // hook twice.
    auto* routine = qorv::codegen::New<Skarrow_RouteStateNextFrameRoutine_t>(
        QORV_CLASS("Skarrow.RouteStateNextFrameRoutine"));
    Skarrow_RouteStateNextFrameRoutine_ctor(routine, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_Character_ApplyRouteState(Skarrow_Character_t* self, bool flag, const QorvMethod*)
{
    // Passes the flag straight to the model's hook and stores it nowhere. OnRouteObjectEnded sends
    // true, the next-frame routine false. The hook is script code, so callers that go on using the
    // character must test it again.
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->routeStateHook, flag);
}

// --- The model and the hooks ----------------------------------------------------------------------

extern "C" bool Skarrow_Character_get_ModelVisible(Skarrow_Character_t* self, const QorvMethod*)
{
    // Reports the value last asked for, not the renderers' own state; it can be true while there
    // is no model to show.
    return NullCheck(self)->modelVisible;
}

extern "C" void Skarrow_Character_set_ModelVisible(Skarrow_Character_t* self, bool visible, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_set_ModelVisible);
    // Stored before the model is looked for, so a request made without a model is not lost:
    // ReloadModel applies it once there is one.
    NullCheck(self)->modelVisible = visible;
    if (!RouteAlive(self->modelTransform))
        return;
    QorvArray* renderers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self->modelTransform),
        RouteTypeOf(QORV_CLASS("VexelEngine.Renderer")), true, nullptr);
    // A null array ends the loop before its length is read.
    for (int32_t i = 0; renderers != nullptr && i < qorv::codegen::ArrayLength(renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, i);
        // Each live renderer under the model gets the same value, so making the model visible also
        // enables a renderer that had been switched off on its own.
        if (RouteAlive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, visible, nullptr);
    }
}

// Rebuilding wakes the new model's scripts and plays its stand clip (script code): the character
// is compared with the engine's null again afterwards.
extern "C" void Skarrow_Character_ReloadModel(Skarrow_Character_t* self, const QorvMethod*)
{
    // Has the character model rebuild its object, points modelTransform at the result and carries
    // the current visibility over. Without a live model component nothing changes.
    QORV_METHOD_PROLOGUE(Skarrow_Character_ReloadModel);
    NullCheck(self);
    auto* model = reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), RouteTypeOf(QORV_CLASS("Skarrow.CharacterModel")),
        nullptr));
    if (!RouteAlive(model))
        return;
    VexelEngine_Animation_t* animation = Skarrow_CharacterModel_RebuildModel(model, nullptr);
    // Both are tested, since the lines below read modelInstance from the model and write to the
    // character.
    if (!RouteAlive(self) || !RouteAlive(model))
        return;
    // The rebuilt instance is preferred and the returned animation is the fallback. With neither
    // alive the method returns and modelTransform keeps its earlier value.
    void* made = RouteAlive(model->modelInstance) ? static_cast<void*>(model->modelInstance)
                 : RouteAlive(animation)         ? static_cast<void*>(animation)
                                                 : nullptr;
    if (made == nullptr)
        return;
    // An instance is a game object and an animation is a component, and each needs its own
    // transform getter. Comparing the pointers tells which was chosen above.
    self->modelTransform =
        made == model->modelInstance
            ? VexelEngine_GameObject_get_transform_Wrapper(model->modelInstance, nullptr)
            : VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(animation),
                                                          nullptr);
    // The new renderers know nothing of an earlier hide. After OnRouteObjectHidden modelVisible is
    // false, and this call switches them off as well.
    Skarrow_Character_set_ModelVisible(self, self->modelVisible, nullptr);
}

extern "C" void Skarrow_Character_OnGroundedChanged(Skarrow_Character_t* self, bool grounded,
                                                    const QorvMethod*)
{
    // PostJumpRoutine calls the same hook with false by itself, so code placed here does not see
    // that call.
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->groundedHook, grounded);
}

extern "C" void Skarrow_Character_OnAnimationHookA(Skarrow_Character_t* self, const QorvMethod*)
{
    // This and the two methods after it only forward to their own hook and keep no state.
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->animationHookA);
}

extern "C" void Skarrow_Character_OnAnimationHookB(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->animationHookB);
}

extern "C" void Skarrow_Character_OnAnimationHookC(Skarrow_Character_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->animationHookC);
}

// --- RouteStateNextFrameRoutine -------------------------------------------------------------------

extern "C" void Skarrow_RouteStateNextFrameRoutine_ctor(Skarrow_RouteStateNextFrameRoutine_t* self,
                                                        Skarrow_Character_t* owner, const QorvMethod*)
{
    // Only the owner is set. The routine relies on managed objects being allocated zeroed, which
    // makes its state 0 at the start.
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_RouteStateNextFrameRoutine_get_Current(Skarrow_RouteStateNextFrameRoutine_t*,
                                                                      const QorvMethod*)
{
    // No wait object is handed out; the delay comes solely from MoveNext returning true once.
    return nullptr;
}

extern "C" void Skarrow_RouteStateNextFrameRoutine_Reset(Skarrow_RouteStateNextFrameRoutine_t*,
                                                         const QorvMethod*)
{
    // The routine runs once and cannot be rewound, so Reset raises the exception that C# iterators
    // raise.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_RouteStateNextFrameRoutine_MoveNext(Skarrow_RouteStateNextFrameRoutine_t* self,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // The first call sets state 1 and returns true without touching the owner; the second calls
    // the hook and returns false. The caller must stop then, because another call would reach the
    // hook again.
    if (self->state == 0)
    {
        self->state = 1;
        return true;
    }
    self->state = 2;
    // The character may have been destroyed between the two steps; the routine then ends without
    // calling the hook.
    if (RouteAlive(self->owner))
        Skarrow_Character_ApplyRouteState(self->owner, false, nullptr);
    return false;
}

// --- PostJumpRoutine ------------------------------------------------------------------------------

extern "C" void Skarrow_PostJumpRoutine_ctor(Skarrow_PostJumpRoutine_t* self, Skarrow_Character_t* owner,
                                             const QorvMethod*)
{
    // As in the other routine, state and startTime are left at the zero of a new object.
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_PostJumpRoutine_get_Current(Skarrow_PostJumpRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_PostJumpRoutine_Reset(Skarrow_PostJumpRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// State 0 before the first step, 1 waiting, 2 the frame after the hook, 3 ended.
extern "C" bool Skarrow_PostJumpRoutine_MoveNext(Skarrow_PostJumpRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    switch (self->state)
    {
    case 0:
        // The wait counts from the first step, not from construction.
        self->startTime = now;
        self->state = 1;
        return true;
    case 1:
        // With a start at 10.0, a step at 10.4 keeps waiting and one at 10.5 goes on, as 0.5 is
        // not below the limit. The hook comes on the first step at or after the limit, so a long
        // frame delays it.
        if (now - self->startTime < 0.5f)
            return true;
        // Moved on before the hook runs, so the hook is called at most once.
        self->state = 2;
        // If the owner is gone the hook is skipped, yet the routine still takes its last step and
        // ends normally.
        if (RouteAlive(self->owner))
            SkarrowCallbacks::SafeInvoke<void>(self->owner->groundedHook, false);
        return true;
    default:
        // Reached from state 2 and by any later call, which again gives false.
        self->state = 3;
        return false;
    }
}
