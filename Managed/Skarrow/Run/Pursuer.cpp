// Skarrow.Pursuer and its routine (Pursuer.decl). The reactions' handlers, the animations and the
// sound are engine calls; the events raised (Caught) and the routines' steps may run script code, so
// the pursuer is compared with the engine's null after them.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Run/GameStatsSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CatchMove.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/JumpedHandler.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/PursuerAnimationSet.h"
#include "Skarrow/PursuerCaughtHandler.h"
#include "Skarrow/PursuerRoutine.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/Pursuer.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using PursuerT = Skarrow_Pursuer_t;
using ClipNames = System_Collections_Generic_List_1_String_t;
using ClipNameOps = qorv::corlib::ListOps<ClipNames, QorvString*>;

// Routine kinds and reactions (PursuerRoutine).
constexpr int32_t kFadeDistance = 0;
constexpr int32_t kFadeVolume = 1;
// Waits share the routine class with the fades but run on scaled time and use the reaction instead
// of from and to.
constexpr int32_t kWait = 2;
constexpr int32_t kReactionNone = 0;
constexpr int32_t kReactionJump = 3;
constexpr int32_t kReactionRoll = 4;
constexpr int32_t kReactionDrop = 5;
constexpr int32_t kReactionDelayedPair = 6;
// Read when a fade finishes, not in the switch for waits, where it would fall to the default and
// do nothing.
constexpr int32_t kReactionHideEnd = 8;
// Mission goal of a jump the pursuer follows close behind.
constexpr int32_t kCloseJumpGoal = 40;

// Untyped so that components, transforms, clips and game objects can be passed without a cast; the
// pointer must be null or an engine object.
bool PursuerAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// A null array counts as empty, so loops over data fields that were not filled in simply run zero
// times.
int32_t EntryLength(QorvArray* entry)
{
    return entry == nullptr ? 0 : int32_t(qorv::codegen::ArrayLength(entry));
}

// Holds a fade's progress within 0 and 1: a long last frame that gives 1.3 becomes 1, so the fade
// lands on its end value.
float PursuerClamp01(float t)
{
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

// Creates the routine and hands it to the engine as a coroutine of the pursuer. Fades read from
// and to, waits read just the duration and the reaction. Script code may run in a step, so callers
// test the pursuer before they use it again.
void StartRoutine(PursuerT* self, int32_t kind, float from, float to, float duration, int32_t reaction,
                  QorvClass* routineClass)
{
    auto* routine = qorv::codegen::New<Skarrow_PursuerRoutine_t>(routineClass);
    Skarrow_PursuerRoutine_ctor(routine, self, kind, from, to, duration, reaction, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Ends fades, pending waits and the catch's approach together. A jump or roll that was still
// waiting for its delay is therefore dropped as well.
void StopRoutines(PursuerT* self)
{
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
}

// Without a living character this is the origin, so callers for whom that matters test the
// character first, as Update does.
Vector3f CharacterPosition(PursuerT* self)
{
    return PursuerAlive(self->character) ? Skarrow_Character_get_Position(self->character, nullptr) : Vector3f(0, 0, 0);
}

// The height the pursuer follows: the character's.
float FollowHeight(PursuerT* self)
{
    return CharacterPosition(self).y;
}

// A queued clip waits for those before it, whatever the fade. Otherwise a fade above 0 blends into
// the clip, and a fade of 0 switches to it at once.
void PlayClip(VexelEngine_Animation_t* animation, QorvString* name, float fade, bool queued)
{
    if (!PursuerAlive(animation) || name == nullptr || qorv::codegen::StringView(name).empty())
        return;
    if (queued)
        VexelEngine_Animation_CrossFadeQueued_String_Single_VexelEngine_QueueMode_VexelEngine_PlayMode_Wrapper(
            animation, name, fade, 0, 0, nullptr);
    else if (fade > 0.0f)
        VexelEngine_Animation_CrossFade_String_Single_VexelEngine_PlayMode_Wrapper(animation, name, fade, 0, nullptr);
    else
        VexelEngine_Animation_Play_String(animation, name, nullptr);
}

// Clip names come back as empty strings when a clip is missing, so null and empty both mean that
// there is nothing to play.
bool PursuerClipNameEmpty(QorvString* name)
{
    return name == nullptr || qorv::codegen::StringView(name).empty();
}

// Plays the clip on the pursuer's (companion false) or the companion's animation and notes its name
// as the one that animation was last told to play.
void PursuerPlayOn(PursuerT* self, bool companion, QorvString* name, float fade, bool queued)
{
    VexelEngine_Animation_t* animation = companion ? self->companionAnimation : self->pursuerAnimation;
    // Tested before the name is noted: a missing clip must not replace the noted name, which
    // PlayGroundedPair uses to find the state whose speed it sets.
    if (!PursuerAlive(animation) || PursuerClipNameEmpty(name))
        return;
    (companion ? self->lastCompanionClip : self->lastPursuerClip) = name;
    PlayClip(animation, name, fade, queued);
}

// Turns a runtime class into the type object that the engine's component lookup takes.
System_Type_t* PursuerTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The Animation on the named descendant of the pursuer's transform (FindChild), or null.
VexelEngine_Animation_t* PursuerModelAnimation(PursuerT* self, const char* name, QorvClass* animationClass)
{
    VexelEngine_Transform_t* own =
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // The search starts at the pursuer's own transform and covers it too, so a pursuer that bears
    // the name itself is also a match.
    VexelEngine_Transform_t* child = Skarrow_Pursuer_FindChild(own, qorv::codegen::NewString(name), nullptr);
    if (!PursuerAlive(child))
        return nullptr;
    return reinterpret_cast<VexelEngine_Animation_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(child), PursuerTypeOf(animationClass), nullptr));
}

// Null in, null out: a missing component gives a null transform, which the parts loops later skip.
VexelEngine_Transform_t* PursuerTransformOf(void* component)
{
    return PursuerAlive(component) ? VexelEngine_Component_get_transform_Wrapper(
                                         static_cast<VexelEngine_Component_t*>(component), nullptr)
                                   : nullptr;
}

// Every game object below the transform, depth first.
void PursuerCollectChildren(VexelEngine_Transform_t* root, std::vector<VexelEngine_GameObject_t*>& out)
{
    // A missing root has no children, which also ends the recursion without a separate test at the
    // call.
    const int32_t count = PursuerAlive(root) ? VexelEngine_Transform_get_childCount_Wrapper(root, nullptr) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(root, i, nullptr);
        if (!PursuerAlive(child))
            continue;
        // A parent is listed before its own children: a root with A (holding B) and C gives A, B,
        // C. The root itself is left out, so hiding the list does not switch off the pursuer's own
        // object, on which its coroutines run.
        out.push_back(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(child), nullptr));
        PursuerCollectChildren(child, out);
    }
}

// Passes the value through SoundVolume, so a volume fade that runs while sound is switched off
// writes 0 and does not make the loop audible.
void ApplyLoopVolume(PursuerT* self, float value)
{
    if (PursuerAlive(self->loopSound))
        VexelEngine_AudioSource_set_volume_Wrapper(self->loopSound, Skarrow_Pursuer_SoundVolume(self, value, nullptr),
                                                   nullptr);
}

// Adds or removes the five handlers in one place, which keeps the two lists in step: a handler
// added here needs its line in both halves. The delegates are built anew for removal too, which
// relies on .NET delegates being equal when target and method are equal.
void CharacterEvents(PursuerT* self, bool subscribe, QorvClass* jumpedClass, QorvClass* actionClass,
                     QorvClass* laneClass, const QorvMethod* onJumped, const QorvMethod* onHit,
                     const QorvMethod* onDive, const QorvMethod* onRolled, const QorvMethod* onSide)
{
    Skarrow_Character_t* character = self->character;
    // Without a living character there is no event to attach to or detach from.
    if (!PursuerAlive(character))
        return;
    auto* jumped = qorv::codegen::New<Skarrow_JumpedHandler_t>(jumpedClass);
    Skarrow_JumpedHandler_ctor(jumped, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onJumped), nullptr);
    auto* hit = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(hit, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onHit), nullptr);
    auto* dive = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(dive, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onDive), nullptr);
    auto* rolled = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(rolled, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onRolled), nullptr);
    auto* side = qorv::codegen::New<Skarrow_LaneChangeStartedHandler_t>(laneClass);
    Skarrow_LaneChangeStartedHandler_ctor(side, reinterpret_cast<QorvObject*>(self), reinterpret_cast<intptr_t>(onSide),
                                          nullptr);
    if (subscribe)
    {
        Skarrow_Character_add_Jumped(character, jumped, nullptr);
        Skarrow_Character_add_TaggedFrontHit(character, hit, nullptr);
        Skarrow_Character_add_FallStarted(character, dive, nullptr);
        Skarrow_Character_add_Rolled(character, rolled, nullptr);
        Skarrow_Character_add_LaneChangeStarted(character, side, nullptr);
        return;
    }
    // Takes off the same five handlers; one left behind would keep reaching a pursuer that has
    // been disabled.
    Skarrow_Character_remove_Jumped(character, jumped, nullptr);
    Skarrow_Character_remove_TaggedFrontHit(character, hit, nullptr);
    Skarrow_Character_remove_FallStarted(character, dive, nullptr);
    Skarrow_Character_remove_Rolled(character, rolled, nullptr);
    Skarrow_Character_remove_LaneChangeStarted(character, side, nullptr);
}
} // namespace

// --- Records -----------------------------------------------------------------------------------------

extern "C" void Skarrow_PursuerAnimationSet_ctor(Skarrow_PursuerAnimationSet_t*, const QorvMethod*)
{
}

extern "C" void Skarrow_CatchMove_ctor(Skarrow_CatchMove_t*, const QorvMethod*)
{
}

// --- Pursuer -----------------------------------------------------------------------------------------

extern "C" void Skarrow_Pursuer_ctor(PursuerT* self, const QorvMethod*)
{
    // The engine's base constructor runs before the pursuer's own defaults are written.
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
    self->nearDistance = 10.0f;
    self->farDistance = 50.0f;
    self->appearDuration = 0.7f;
    self->hideDuration = 1.5f;
    self->heightSmoothTime = 0.3f;
    self->xSmoothTime = 0.1f;
    self->gravity = 200.0f;
    // A negative index means that no catch is forced, and ChooseCatchIndex then draws one.
    self->forcedCatchIndex = -1;
    self->volume = 0.9f;
    // Queued by Show after the appearing clip. The last clip names below start as empty strings,
    // which PursuerClipNameEmpty reads as no clip played so far.
    self->afterAppearClip = qorv::codegen::NewString("run");
    self->lastPursuerClip = qorv::codegen::NewString("");
    self->lastCompanionClip = qorv::codegen::NewString("");
    // Both stay at -1 until Catch makes its first choice.
    self->lastSlowIndex = -1;
    self->lastFastIndex = -1;
}

// Searches the scene when the stored pursuer is missing or destroyed and keeps what it finds. The
// result is null when no pursuer is loaded, so callers have to test it.
extern "C" PursuerT* Skarrow_Pursuer_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.Pursuer");
    auto* statics = Skarrow_Pursuer_Statics(klass);
    if (!PursuerAlive(statics->instance))
        statics->instance = reinterpret_cast<PursuerT*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
            nullptr));
    return statics->instance;
}

extern "C" void Skarrow_Pursuer_add_Caught(PursuerT* self, Skarrow_PursuerCaughtHandler_t* handler, const QorvMethod*)
{
    // Catch raises this event with the name of the character's clip, the length of the catch in
    // seconds and the move's extra value.
    SkarrowEvents::Add(NullCheck(self)->caught, handler);
}

extern "C" void Skarrow_Pursuer_remove_Caught(PursuerT* self, Skarrow_PursuerCaughtHandler_t* handler,
                                              const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->caught, handler);
}

// Fills in whatever the data left open, then subscribes and registers clips. The order matters:
// the animations are needed for the parts, the parts for the start positions, and the character
// for its animation, which the catch clips are added to.
extern "C" void Skarrow_Pursuer_Start(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_Start);
    NullCheck(self);
    // The model: its two animations and, unless the data gives them, the parts they move.
    QorvClass* animationClass = QORV_CLASS("VexelEngine.Animation");
    // An animation given by the data is kept; the search by name is the fallback.
    if (!PursuerAlive(self->pursuerAnimation))
        self->pursuerAnimation = PursuerModelAnimation(self, "Pursuer Model", animationClass);
    if (!PursuerAlive(self->companionAnimation))
        self->companionAnimation = PursuerModelAnimation(self, "Companion Model", animationClass);
    // The default parts need both animations. The companion's transform goes to index 0 and the
    // pursuer's to index 1, the order in which the start positions are recorded below.
    if (EntryLength(reinterpret_cast<QorvArray*>(self->parts)) == 0 && PursuerAlive(self->pursuerAnimation) &&
        PursuerAlive(self->companionAnimation))
    {
        QorvArray* parts = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Transform"), 2);
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, 0) = PursuerTransformOf(self->companionAnimation);
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, 1) = PursuerTransformOf(self->pursuerAnimation);
        self->parts = reinterpret_cast<decltype(self->parts)>(parts);
    }
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    if (!PursuerAlive(self->character))
        self->character = Skarrow_Character_get_Instance(nullptr);
    // Needs the character found just above. Without it the field stays empty, and AddCharacterClip
    // then skips the catch clips.
    if (PursuerAlive(self->character) && !PursuerAlive(self->characterAnimation))
        self->characterAnimation = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(self->character), PursuerTypeOf(animationClass), true,
                nullptr));
    // The list that SetVisible switches on and off. It is gathered once, so objects added below
    // the pursuer later are not part of it.
    if (EntryLength(reinterpret_cast<QorvArray*>(self->children)) == 0)
    {
        std::vector<VexelEngine_GameObject_t*> found;
        PursuerCollectChildren(PursuerTransformOf(self), found);
        QorvArray* children = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), int32_t(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(children, int32_t(i)) = found[i];
        self->children = reinterpret_cast<decltype(self->children)>(children);
    }
    // Records one world position per part, under the same index, for Restart to put the parts
    // back. It has to follow the default parts above, or the array would be empty.
    const int32_t count = EntryLength(reinterpret_cast<QorvArray*>(self->parts));
    QorvArray* starts = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"), count);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* part = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(
            reinterpret_cast<QorvArray*>(self->parts), i);
        // A missing part still takes up its entry, so the indices of the others do not shift.
        qorv::codegen::ArrayElement<Vector3f>(starts, i) =
            PursuerAlive(part) ? VexelEngine_Transform_get_position(part, nullptr) : Vector3f(0, 0, 0);
    }
    self->startPositions = reinterpret_cast<decltype(self->startPositions)>(starts);
    // Until this has run there is no smoothing object, which is why OnEnable, Update and
    // CatchUpOver test it for null.
    if (self->sideways == nullptr)
    {
        auto* sideways = qorv::codegen::New<Skarrow_SmoothFloat_t>(QORV_CLASS("Skarrow.SmoothFloat"));
        Skarrow_SmoothFloat_ctor(sideways, 0.0f, self->xSmoothTime, nullptr);
        self->sideways = sideways;
    }
    if (PursuerAlive(self->loopSound))
        VexelEngine_AudioSource_set_volume_Wrapper(self->loopSound, self->volume, nullptr);
    // The handler is tied to the session found above; OnDestroy detaches it from the same field.
    if (PursuerAlive(self->session))
    {
        auto* paused = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
        System_Action_1_ctor_Boolean(paused, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Pursuer::OnPauseChanged")),
                                     QORV_METHOD("System.Action<System.Boolean>::.ctor"));
        Skarrow_GameSession_add_PauseChanged(self->session, paused, nullptr);
    }
    auto* sound = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(sound, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Pursuer::OnSoundChanged")), nullptr);
    // This event belongs to the settings and not to an object of the scene, so the handler would
    // outlive the pursuer if OnDestroy did not remove it.
    Skarrow_UserSettings_add_SoundChanged(sound, nullptr);
    // Replaces the plain volume set above with one that respects the sound setting.
    Skarrow_Pursuer_ApplyVolume(self, nullptr);
    // Goes before RegisterAllClips, which reads the names already present: a clip name added here
    // is then known there and not added a second time.
    Skarrow_Pursuer_ReaddCatchClips(self, nullptr);
    if (PursuerAlive(self))
        Skarrow_Pursuer_RegisterAllClips(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnEnable(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_OnEnable);
    NullCheck(self);
    if (!PursuerAlive(self->character))
        self->character = Skarrow_Character_get_Instance(nullptr);
    // Height and smoothed target start together at the character's height, so the pursuer neither
    // falls nor climbs toward it after being enabled.
    self->height = self->heightTarget = FollowHeight(self);
    self->heightVelocity = 0.0f;
    // Sets the current value and not the target, which places the pursuer at the character's x
    // without sliding there.
    if (self->sideways != nullptr)
        Skarrow_SmoothFloat_set_Current(self->sideways, CharacterPosition(self).x, nullptr);
    // The distance and the chasing flag go together: enabled means chasing at the near distance,
    // so a Show right afterwards returns without doing anything.
    self->distance = self->nearDistance;
    self->chasing = true;
    self->verticalSpeed = 0.0f;
    // The position is reset on each enable, the subscription made once. Without the flag, a second
    // enable with no disable between would attach the handlers twice, and one jump would start two
    // waits.
    if (self->subscribed)
        return;
    self->subscribed = true;
    CharacterEvents(self, true, QORV_CLASS("Skarrow.JumpedHandler"), QORV_CLASS("System.Action"),
                    QORV_CLASS("Skarrow.LaneChangeStartedHandler"), QORV_METHOD("Skarrow.Pursuer::OnCharacterJumped"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterHit"), QORV_METHOD("Skarrow.Pursuer::OnCharacterDive"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterRolled"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterSideMove"));
}

extern "C" void Skarrow_Pursuer_OnDisable(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_OnDisable);
    if (!NullCheck(self)->subscribed)
        return;
    // Cleared so that the next OnEnable subscribes again.
    self->subscribed = false;
    // The methods have to match those passed in OnEnable one for one, since removal finds a
    // handler by its target and method.
    CharacterEvents(self, false, QORV_CLASS("Skarrow.JumpedHandler"), QORV_CLASS("System.Action"),
                    QORV_CLASS("Skarrow.LaneChangeStartedHandler"), QORV_METHOD("Skarrow.Pursuer::OnCharacterJumped"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterHit"), QORV_METHOD("Skarrow.Pursuer::OnCharacterDive"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterRolled"),
                    QORV_METHOD("Skarrow.Pursuer::OnCharacterSideMove"));
}

extern "C" void Skarrow_Pursuer_OnDestroy(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_OnDestroy);
    NullCheck(self);
    // If the session was destroyed first, there is no event left to detach from.
    if (PursuerAlive(self->session))
    {
        auto* paused = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
        System_Action_1_ctor_Boolean(paused, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Pursuer::OnPauseChanged")),
                                     QORV_METHOD("System.Action<System.Boolean>::.ctor"));
        Skarrow_GameSession_remove_PauseChanged(self->session, paused, nullptr);
    }
    // A new delegate with the same target and method stands for the one that Start added, so none
    // has to be stored.
    auto* sound = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(sound, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.Pursuer::OnSoundChanged")), nullptr);
    // Runs whether or not the session lives. The character's events are not handled here;
    // OnDisable takes those off.
    Skarrow_UserSettings_remove_SoundChanged(sound, nullptr);
}

extern "C" void Skarrow_Pursuer_Update(PursuerT* self, const QorvMethod*)
{
    NullCheck(self);
    // With no character to follow, the pursuer stays where it is instead of moving toward the
    // origin that CharacterPosition would give.
    if (!PursuerAlive(self->character))
        return;
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    const Vector3f at = CharacterPosition(self);
    if (self->sideways != nullptr)
    {
        // The target is set before the step, so this frame's movement already heads for the
        // character's present x.
        Skarrow_SmoothFloat_set_Target(self->sideways, at.x, nullptr);
        Skarrow_SmoothFloat_Update_Single(self->sideways, delta, nullptr);
    }
    // SmoothDamp reads and writes the speed through this reference, and it has to be carried over
    // from frame to frame or the smoothing would begin at rest each time.
    float velocity = self->heightVelocity;
    // Infinity leaves the speed of the smoothing unlimited; the smooth time alone shapes it.
    self->heightTarget = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        self->heightTarget, FollowHeight(self), &velocity, self->heightSmoothTime,
        std::numeric_limits<float>::infinity(), delta, nullptr);
    self->heightVelocity = velocity;
    // Gravity acts while the pursuer is above the smoothed target. With gravity 200 and a frame of
    // 0.02, a pursuer at height 3 over a target of 0 goes from speed 0 to -4 and drops by 0.08 to
    // 2.92.
    if (self->heightTarget < self->height)
        self->verticalSpeed -= self->gravity * delta;
    // Applied even when the pursuer stands at its target, so the upward speed set by JumpNow lifts
    // it off in the next frame, and gravity takes over from then on.
    self->height += self->verticalSpeed * delta;
    // The target is the floor: a fall that overshoots ends on it, and a rising target carries the
    // pursuer up.
    if (self->height < self->heightTarget)
        self->height = self->heightTarget;
    const float x = self->sideways != nullptr ? Skarrow_SmoothFloat_get_Current(self->sideways, nullptr) : at.x;
    VexelEngine_Transform_t* own = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // The pursuer runs behind along z: with the character at z 100 it stands at 90 for a distance
    // of 10 and at 50 for a distance of 50. Fades change just the distance, and this line turns it
    // into movement.
    if (PursuerAlive(own))
        VexelEngine_Transform_set_position(own, Vector3f(x, self->height, at.z - self->distance), nullptr);
}

extern "C" void Skarrow_Pursuer_SetChasing(PursuerT* self, bool chase, const QorvMethod*)
{
    // A running distance fade would overwrite the value set below in its next step, so the
    // routines stop first.
    StopRoutines(NullCheck(self));
    self->chasing = chase;
    // Jumps to the end value without a fade and without touching visibility, sound or clips; Show
    // and HideOver are the gradual ways.
    self->distance = chase ? self->nearDistance : self->farDistance;
}

extern "C" void Skarrow_Pursuer_Appear(PursuerT* self, const QorvMethod*)
{
    // Showing over the configured time; Show does nothing if the pursuer is already chasing.
    Skarrow_Pursuer_Show(self, NullCheck(self)->appearDuration, nullptr);
}

extern "C" void Skarrow_Pursuer_Hide(PursuerT* self, const QorvMethod*)
{
    // Hiding over the configured time. HideOver stretches the fade of the sound to twice this
    // value.
    Skarrow_Pursuer_HideOver(self, NullCheck(self)->hideDuration, nullptr);
}

// The single place where the sound setting acts on the loop: the value passes unchanged when sound
// is on and becomes 0 when it is off.
extern "C" float Skarrow_Pursuer_SoundVolume(PursuerT*, float value, const QorvMethod*)
{
    return Skarrow_UserSettings_get_SoundEnabled(nullptr) ? value : 0.0f;
}

extern "C" void Skarrow_Pursuer_ApplyVolume(PursuerT* self, const QorvMethod*)
{
    // Writes the full volume, adjusted for the setting, straight to the source. A volume fade
    // still in progress writes its own value again in its next step.
    ApplyLoopVolume(NullCheck(self), self->volume);
}

extern "C" void Skarrow_Pursuer_OnSoundChanged(PursuerT* self, const QorvMethod*)
{
    // The settings may raise the event while a destroyed pursuer is still attached, so the object
    // is tested before use.
    if (PursuerAlive(self))
        Skarrow_Pursuer_ApplyVolume(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnPauseChanged(PursuerT* self, bool paused, const QorvMethod*)
{
    // A pause of the session is handled just like a pause of the application.
    if (PursuerAlive(self))
        Skarrow_Pursuer_OnApplicationPause(self, paused, nullptr);
}

// Brings the pursuer back into the chase: children on, appearing clips, loop sound, then two fades
// over the same time, one for distance and one for volume.
extern "C" void Skarrow_Pursuer_Show(PursuerT* self, float duration, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_Show);
    if (NullCheck(self)->chasing)
        return;
    // The present distance and not the far one: a pursuer called back at 30 while still hiding
    // closes in from 30, without a jump outward.
    const float remembered = self->distance;
    Skarrow_Pursuer_SetVisible(self, true, nullptr);
    // Stops a hide that is still fading. Its last step would otherwise stop the sound and switch
    // the children off again after they have been shown.
    StopRoutines(self);
    if (self->animationSet != nullptr && PursuerAlive(self->pursuerAnimation))
    {
        // Plays at once and is noted as the last clip; the clip queued next goes straight to the
        // animation and is not noted.
        PursuerPlayOn(self, false, Skarrow_Pursuer_PickClip(self->animationSet->appearPursuer, nullptr), 0.0f, false);
        if (PursuerAlive(self->pursuerAnimation) && self->afterAppearClip != nullptr)
            VexelEngine_Animation_PlayQueued_String(self->pursuerAnimation, self->afterAppearClip, nullptr);
    }
    if (PursuerAlive(self->loopSound))
    {
        const int32_t samples = VexelEngine_AudioSource_get_timeSamples_Wrapper(self->loopSound, nullptr);
        VexelEngine_AudioSource_set_timeSamples_Wrapper(
            self->loopSound, VexelEngine_Random_Range_Int32_Int32(0, samples, nullptr), nullptr);
        VexelEngine_AudioSource_Play_Managed(self->loopSound, nullptr);
        // The pitch is drawn anew for each showing, between 0.9 and 1.05 times the normal one.
        VexelEngine_AudioSource_set_pitch_Wrapper(self->loopSound,
                                                  VexelEngine_Random_Range_Single_Single_Wrapper(0.9f, 1.05f, nullptr), nullptr);
    }
    QorvClass* routineClass = QORV_CLASS("Skarrow.PursuerRoutine");
    // Both fades run side by side as separate routines. Their steps may run script code, so the
    // pursuer is tested after each start.
    StartRoutine(self, kFadeDistance, remembered, self->nearDistance, duration, kReactionNone, routineClass);
    if (PursuerAlive(self))
        StartRoutine(self, kFadeVolume, 0.0f, self->volume, duration, kReactionNone, routineClass);
    // Set last, when the fades are on their way. From here on another Show returns at once, and
    // HideOver is able to act.
    if (PursuerAlive(self))
        self->chasing = true;
}

extern "C" void Skarrow_Pursuer_HideOver(PursuerT* self, float duration, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_HideOver);
    NullCheck(self);
    VexelEngine_GameObject_t* object =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // The fades are coroutines of this object. When it is inactive the call leaves before chasing
    // changes, so the state does not claim a hide that did not begin.
    if (!PursuerAlive(object) || !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(object, nullptr))
        return;
    if (!self->chasing)
        return;
    const float remembered = self->distance;
    // Changed at the start of the hide, not at its end, so a Show can turn the pursuer round while
    // it is still falling back.
    self->chasing = false;
    QorvClass* routineClass = QORV_CLASS("Skarrow.PursuerRoutine");
    // The distance takes the given time, the sound twice as long: with 1.5 the pursuer is back at
    // the far distance after 1.5 seconds and silent after 3. The end reaction hangs on the longer
    // fade, so the children are switched off after both have finished.
    StartRoutine(self, kFadeDistance, remembered, self->farDistance, duration, kReactionNone, routineClass);
    if (PursuerAlive(self))
        StartRoutine(self, kFadeVolume, self->volume, 0.0f, 2.0f * duration, kReactionHideEnd, routineClass);
}

// Switches the child objects and leaves the pursuer's own object active, so its Update and
// routines go on while it is hidden. It also ends a catch, which lets PlayGroundedPair work again.
extern "C" void Skarrow_Pursuer_SetVisible(PursuerT* self, bool show, const QorvMethod*)
{
    NullCheck(self)->visible = show;
    self->catching = false;
    QorvArray* children = reinterpret_cast<QorvArray*>(self->children);
    // Switching an object can run script code that destroys the pursuer, so it is tested in each
    // round. A null child list counts as empty.
    for (int32_t i = 0; i < EntryLength(children) && PursuerAlive(self); ++i)
    {
        VexelEngine_GameObject_t* child = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(children, i);
        if (PursuerAlive(child))
            VexelEngine_GameObject_SetActive_Wrapper(child, show, nullptr);
    }
}

extern "C" void Skarrow_Pursuer_StopSound(PursuerT* self, const QorvMethod*)
{
    if (PursuerAlive(NullCheck(self)->loopSound))
        VexelEngine_AudioSource_Stop_Wrapper(self->loopSound, nullptr);
}

extern "C" int32_t Skarrow_Pursuer_ChooseCatchIndex(PursuerT* self, int32_t length, const QorvMethod*)
{
    const int32_t forced = NullCheck(self)->forcedCatchIndex;
    // A forced index outside the list is ignored and not cut to fit: with 3 moves, 2 is taken and
    // 5 falls back to a draw.
    if (forced >= 0 && forced < length)
        return forced;
    // The upper end is excluded, so a length of 3 gives 0, 1 or 2. Lengths 0 and 1 both give 0
    // without drawing, so the caller must compare the result with the length before using it.
    return length > 1 ? VexelEngine_Random_Range_Int32_Int32(0, length, nullptr) : 0;
}

// Plays one catch move: silences the loop, picks a move from the slow or fast list, plays its two
// clips, raises Caught and starts the approach, which lasts as long as the move.
extern "C" void Skarrow_Pursuer_Catch(PursuerT* self, float catchValue, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_Catch);
    NullCheck(self);
    Skarrow_Pursuer_StopSound(self, nullptr);
    // Fades and waiting reactions must not move the pursuer or change its clips during the catch.
    StopRoutines(self);
    self->catching = true;
    QorvArray* slow = reinterpret_cast<QorvArray*>(self->catchesSlow);
    QorvArray* fast = reinterpret_cast<QorvArray*>(self->catchesFast);
    // Both lists get a draw although one of them is used, so the number of random values taken
    // does not depend on the catch value.
    self->lastSlowIndex = Skarrow_Pursuer_ChooseCatchIndex(self, EntryLength(slow), nullptr);
    self->lastFastIndex = Skarrow_Pursuer_ChooseCatchIndex(self, EntryLength(fast), nullptr);
    // The limit belongs to the fast list: 20 picks a fast catch, 19.9 a slow one.
    const bool useFast = catchValue >= 20.0f;
    QorvArray* list = useFast ? fast : slow;
    const int32_t index = useFast ? self->lastFastIndex : self->lastSlowIndex;
    // True for an empty list, where the chosen index is 0. The sound and the routines are already
    // stopped and catching is set by then, but no event is raised.
    if (index >= EntryLength(list))
        return;
    Skarrow_CatchMove_t* move = qorv::codegen::ArrayElement<Skarrow_CatchMove_t*>(list, index);
    if (move == nullptr)
        return;
    PursuerPlayOn(self, false, Skarrow_Pursuer_ClipName(move->pursuerClip, nullptr), 0.2f, false);
    PursuerPlayOn(self, true, Skarrow_Pursuer_ClipName(move->companionClip, nullptr), 0.2f, false);
    // The move's length is given in frames at 25 per second: 50 frames last 2 seconds. Listeners
    // and the approach use the same figure.
    const float seconds = move->frames / 25.0f;
    // Handlers receive the name of the character's clip and not the clip itself; the name is empty
    // when the move has none. They may destroy the pursuer, hence the test that follows.
    if (auto* handlers = SkarrowEvents::Read(self->caught))
        SkarrowCallbacks::SafeInvoke<void>(handlers, Skarrow_Pursuer_ClipName(move->characterClip, nullptr), seconds,
                                           move->extra);
    // Kind 9 is neither a fade of distance nor of volume, so the routine takes its last branch and
    // moves the parts by its progress. The values 0 and 1 passed here are not used for that.
    if (PursuerAlive(self))
        StartRoutine(self, kFadeDistance + 9, 0.0f, 1.0f, seconds, kReactionNone, QORV_CLASS("Skarrow.PursuerRoutine"));
}

// The immediate catch: no choice of move, no Caught event and no approach over time. The clips
// switch without blending, and the parts are put on the character in one go.
extern "C" void Skarrow_Pursuer_CatchFromGround(PursuerT* self, const QorvMethod*)
{
    Skarrow_Pursuer_StopSound(NullCheck(self), nullptr);
    self->catching = true;
    if (self->animationSet != nullptr)
    {
        PursuerPlayOn(self, true, Skarrow_Pursuer_PickClip(self->animationSet->grabCompanion, nullptr), 0.0f, false);
        PursuerPlayOn(self, false, Skarrow_Pursuer_PickClip(self->animationSet->grabPursuer, nullptr), 0.0f, false);
    }
    // A share of 1 covers the whole way, so the parts end up exactly at the character's position.
    Skarrow_Pursuer_MovePartsToward(self, 1.0f, nullptr);
}

// Brings the pursuer to the near distance at once, shifts it sideways and catches from the ground.
extern "C" void Skarrow_Pursuer_CatchUpOver(PursuerT* self, float lateral, const QorvMethod*)
{
    NullCheck(self);
    // While the second ride is active this call changes nothing.
    if (Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr); PursuerAlive(ride) && ride->isActive)
        return;
    Skarrow_Pursuer_SetChasing(self, true, nullptr);
    if (!PursuerAlive(self))
        return;
    // Shifts the present smoothed x: from 2 with a lateral of -1 it goes to 1. Update then eases
    // it back toward the character.
    if (self->sideways != nullptr)
        Skarrow_SmoothFloat_set_Current(self->sideways, self->sideways->current + lateral, nullptr);
    Skarrow_Pursuer_CatchFromGround(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnApplicationPause(PursuerT* self, bool paused, const QorvMethod*)
{
    // Handles the beginning of a pause; nothing here starts the loop again when paused is false.
    if (paused && PursuerAlive(NullCheck(self)->loopSound) &&
        VexelEngine_AudioSource_get_isPlaying_Wrapper(self->loopSound, nullptr))
        VexelEngine_AudioSource_Stop_Wrapper(self->loopSound, nullptr);
}

extern "C" void Skarrow_Pursuer_Restart(PursuerT* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Transform_t* own = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // Comes before the parts, which get world positions: if they lie below this transform, moving
    // it afterwards would carry them away from their places.
    if (PursuerAlive(own))
        VexelEngine_Transform_set_position(own, Vector3f(0, 0, -10), nullptr);
    QorvArray* parts = reinterpret_cast<QorvArray*>(self->parts);
    QorvArray* starts = reinterpret_cast<QorvArray*>(self->startPositions);
    // Bounded by both arrays, since the parts could have been replaced after the start positions
    // were recorded.
    for (int32_t i = 0; i < EntryLength(parts) && i < EntryLength(starts); ++i)
    {
        VexelEngine_Transform_t* part = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, i);
        if (!PursuerAlive(part))
            continue;
        // Written as a world position, matching how Start read it.
        VexelEngine_Transform_set_position(part, qorv::codegen::ArrayElement<Vector3f>(starts, i), nullptr);
        VexelEngine_Transform_set_rotation(part, Quaternionf::identity, nullptr);
    }
    if (self->animationSet == nullptr)
        return;
    // The starting pair plays at once, and the running pair queued behind it takes over with a
    // blend of 0.2. Playing the first may run script code, so the pursuer is tested in between.
    Skarrow_Pursuer_PlayPair(self, self->animationSet->startPursuer, self->animationSet->startCompanion, 0.0f, false,
                             nullptr);
    if (PursuerAlive(self))
        Skarrow_Pursuer_PlayPair(self, self->animationSet->runPursuer, self->animationSet->runCompanion, 0.2f, true,
                                 nullptr);
}

extern "C" void Skarrow_Pursuer_PlaceAhead(PursuerT* self, const QorvMethod*)
{
    QorvArray* parts = reinterpret_cast<QorvArray*>(NullCheck(self)->parts);
    QorvArray* starts = reinterpret_cast<QorvArray*>(self->startPositions);
    // Stops at the shorter of the two arrays, as Restart does, so that no part lacks its recorded
    // start.
    for (int32_t i = 0; i < EntryLength(parts) && i < EntryLength(starts); ++i)
    {
        VexelEngine_Transform_t* part = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, i);
        if (!PursuerAlive(part))
            continue;
        VexelEngine_Transform_set_localPosition(part, qorv::codegen::ArrayElement<Vector3f>(starts, i) + Vector3f(0, 0, 8),
                                                nullptr);
        VexelEngine_Transform_set_rotation(part, Quaternionf::identity, nullptr);
    }
}

extern "C" void Skarrow_Pursuer_MovePartsToward(PursuerT* self, float t, const QorvMethod*)
{
    const Vector3f target = CharacterPosition(NullCheck(self));
    QorvArray* parts = reinterpret_cast<QorvArray*>(self->parts);
    for (int32_t i = 0; i < EntryLength(parts); ++i)
    {
        VexelEngine_Transform_t* part = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(parts, i);
        if (!PursuerAlive(part))
            continue;
        const Vector3f from = VexelEngine_Transform_get_position(part, nullptr);
        VexelEngine_Transform_set_position(part, from + (target - from) * t, nullptr);
    }
}

// The time the pursuer needs to reach the spot where the character is now: a distance of 10 at
// speed 20 gives 0.5 seconds. This makes it jump or roll about where the character did.
extern "C" float Skarrow_Pursuer_ReactionDelay(PursuerT* self, const QorvMethod*)
{
    Skarrow_GameSession_t* session = NullCheck(self)->session;
    const float speed = PursuerAlive(session) ? Skarrow_GameSession_get_Speed(session, nullptr) : 0.0f;
    // A speed of 0 or a missing session would mean a division by zero; the delay is 0 instead, and
    // the reaction runs in the routine's first step.
    return speed > 0.0f ? self->distance / speed : 0.0f;
}

// The goal counts when the pursuer is at the near distance or closer, measured at the moment of
// the character's jump and not when the pursuer follows.
extern "C" void Skarrow_Pursuer_JumpAfterDistance(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_JumpAfterDistance);
    // The missions hear of it through the run statistics' goal event.
    if (NullCheck(self)->nearDistance >= self->distance && Skarrow_GameStats_get_Instance(nullptr) != nullptr)
        SkarrowStats::Report(kCloseJumpGoal, 1);
    // Listeners of the goal may have destroyed the pursuer, so it is tested before the wait
    // starts. The wait ends in JumpNow.
    if (PursuerAlive(self))
        StartRoutine(self, kWait, 0.0f, 0.0f, Skarrow_Pursuer_ReactionDelay(self, nullptr), kReactionJump,
                     QORV_CLASS("Skarrow.PursuerRoutine"));
}

extern "C" void Skarrow_Pursuer_RollAfterDistance(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_RollAfterDistance);
    // The clips are played when the wait is over; until then the pursuer keeps running as before.
    StartRoutine(NullCheck(self), kWait, 0.0f, 0.0f, Skarrow_Pursuer_ReactionDelay(self, nullptr), kReactionRoll,
                 QORV_CLASS("Skarrow.PursuerRoutine"));
}

extern "C" void Skarrow_Pursuer_DropAfterDistance(PursuerT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_DropAfterDistance);
    // When the wait is over the routine sets a downward speed and plays no clip.
    StartRoutine(NullCheck(self), kWait, 0.0f, 0.0f, Skarrow_Pursuer_ReactionDelay(self, nullptr), kReactionDrop,
                 QORV_CLASS("Skarrow.PursuerRoutine"));
}

extern "C" void Skarrow_Pursuer_PlayPairAfter(PursuerT* self, float delay, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_PlayPairAfter);
    // The delay comes from the caller here and not from the distance. At its end the routine plays
    // the delayed pair if there is an animation set.
    StartRoutine(NullCheck(self), kWait, 0.0f, 0.0f, delay, kReactionDelayedPair, QORV_CLASS("Skarrow.PursuerRoutine"));
}

extern "C" void Skarrow_Pursuer_PlayPairThenRun(PursuerT* self, const QorvMethod*)
{
    Skarrow_PursuerAnimationSet_t* set = NullCheck(self)->animationSet;
    if (set == nullptr)
        return;
    // The interrupting pair blends in over 0.1, and the running pair is queued behind it, so the
    // pursuer does not stay in the last pose of the interruption.
    Skarrow_Pursuer_PlayPair(self, set->interruptPursuer, set->interruptCompanion, 0.1f, false, nullptr);
    if (PursuerAlive(self))
        Skarrow_Pursuer_PlayPair(self, set->runPursuer, set->runCompanion, 0.2f, true, nullptr);
}

extern "C" void Skarrow_Pursuer_PlayGroundedPair(PursuerT* self, bool flag, const QorvMethod*)
{
    Skarrow_PursuerAnimationSet_t* set = NullCheck(self)->animationSet;
    // During a catch a side move must not replace the catch clips; the flag stays set until
    // SetVisible clears it.
    if (self->catching || set == nullptr)
        return;
    Skarrow_Character_t* character = self->character;
    // On the ground (the character's controller) the pair plays at the run's pace.
    if (PursuerAlive(character) && PursuerAlive(character->controller) &&
        VexelEngine_CharacterController_get_isGrounded_Wrapper(character->controller, nullptr))
    {
        // The flag picks the B clips when true and the A clips when false, for the pursuer and the
        // companion alike.
        Skarrow_Pursuer_PlayPair(self, flag ? set->groundedBPursuer : set->groundedAPursuer,
                                 flag ? set->groundedBCompanion : set->groundedACompanion, 0.1f, false, nullptr);
        if (!PursuerAlive(self))
            return;
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        // Without a session the clips run at their normal speed.
        const float ratio = PursuerAlive(session) ? Skarrow_GameSession_get_SpeedRatio(session, nullptr) : 1.0f;
        for (bool companion : {false, true})
        {
            VexelEngine_Animation_t* animation = companion ? self->companionAnimation : self->pursuerAnimation;
            // PlayPair may have drawn at random from several clips, so the name noted by
            // PursuerPlayOn tells which state to change.
            QorvString* name = companion ? self->lastCompanionClip : self->lastPursuerClip;
            if (!PursuerAlive(animation) || PursuerClipNameEmpty(name))
                continue;
            // The speed belongs to the state of one clip, so the other clips of the animation keep
            // theirs.
            VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(animation, name, nullptr);
            if (PursuerAlive(state))
                VexelEngine_AnimationState_set_speed_Wrapper(state, ratio, nullptr);
        }
    }
    // The character's state flag (its grounded observable) keeps the pair playing; otherwise the run
    // pair follows it.
    if (!PursuerAlive(self))
        return;
    // Read again from the field, because the calls above may have run script code that changed or
    // destroyed the character.
    character = self->character;
    const bool stateFlag =
        PursuerAlive(character) && Skarrow_ObservableValue_1_get_Value_Boolean(character->isGrounded, nullptr);
    // Queued, so it follows the grounded pair if that was played. In the air that pair was
    // skipped, and the running clips follow whatever is playing.
    if (!stateFlag)
        Skarrow_Pursuer_PlayPair(self, set->runPursuer, set->runCompanion, 0.1f, true, nullptr);
}

// Runs when the wait started by JumpAfterDistance ends.
extern "C" void Skarrow_Pursuer_JumpNow(PursuerT* self, const QorvMethod*)
{
    Skarrow_PursuerAnimationSet_t* set = NullCheck(self)->animationSet;
    if (set != nullptr)
    {
        // The jump clips start without a blend, and the running pair is queued with a blend of 0.3
        // for the landing.
        Skarrow_Pursuer_PlayPair(self, set->jumpPursuer, set->jumpCompanion, 0.0f, false, nullptr);
        if (PursuerAlive(self))
            Skarrow_Pursuer_PlayPair(self, set->runPursuer, set->runCompanion, 0.3f, true, nullptr);
    }
    // Independent of the animation set, so the pursuer leaves the ground even without clips. It
    // gets 0.7 of the character's jump speed: 100 for the character means 70 here, and so a lower
    // jump under the same gravity.
    if (PursuerAlive(self) && PursuerAlive(self->character))
        self->verticalSpeed = Skarrow_Character_GetCurrentJumpVelocity(self->character, nullptr) * 0.7f;
}

extern "C" void Skarrow_Pursuer_PlayPair(PursuerT* self, QorvArray* pursuerEntry, QorvArray* companionEntry, float fade,
                                         bool queued, const QorvMethod*)
{
    QorvString* pursuerClip = nullptr;
    QorvString* companionClip = nullptr;
    // Both names are drawn before either clip plays, so script code run by the first clip has no
    // influence on the second choice.
    Skarrow_Pursuer_PickClipPair(pursuerEntry, companionEntry, &pursuerClip, &companionClip, nullptr);
    // An empty name leaves that animation and its noted clip as they are, so an entry filled for
    // one of the two still works.
    PursuerPlayOn(NullCheck(self), false, pursuerClip, fade, queued);
    if (PursuerAlive(self))
        PursuerPlayOn(self, true, companionClip, fade, queued);
}

// Gives an empty string for a missing clip or a missing name, so callers can compare the text
// without a null test.
extern "C" QorvString* Skarrow_Pursuer_ClipName(VexelEngine_AnimationClip_t* clip, const QorvMethod*)
{
    if (!PursuerAlive(clip))
        return qorv::codegen::NewString("");
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr);
    return name != nullptr ? name : qorv::codegen::NewString("");
}

extern "C" QorvString* Skarrow_Pursuer_PickClip(QorvArray* entry, const QorvMethod*)
{
    // Null and empty entries look the same here, and both lead to the empty name that
    // PursuerPlayOn ignores.
    const int32_t count = EntryLength(entry);
    if (count == 0)
        return qorv::codegen::NewString("");
    // An entry of one clip draws nothing from the shared generator.
    const int32_t index = count == 1 ? 0 : VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    return Skarrow_Pursuer_ClipName(qorv::codegen::ArrayElement<VexelEngine_AnimationClip_t*>(entry, index), nullptr);
}

// The two draws are independent and not matched by index: the first clip of one entry can go with
// the second of the other.
extern "C" void Skarrow_Pursuer_PickClipPair(QorvArray* pursuerEntry, QorvArray* companionEntry,
                                             QorvString** pursuerClip, QorvString** companionClip, const QorvMethod*)
{
    *NullCheck(pursuerClip) = Skarrow_Pursuer_PickClip(pursuerEntry, nullptr);
    *NullCheck(companionClip) = Skarrow_Pursuer_PickClip(companionEntry, nullptr);
}

extern "C" void Skarrow_Pursuer_AddClip(VexelEngine_Animation_t* animation, VexelEngine_AnimationClip_t* clip,
                                        const QorvMethod*)
{
    if (!PursuerAlive(animation) || !PursuerAlive(clip))
        return;
    QorvString* name = Skarrow_Pursuer_ClipName(clip, nullptr);
    // Adds the clip just when the animation has no state of that name, so calling this again for
    // the same clip changes nothing.
    if (VexelEngine_Animation_GetState_Wrapper(animation, name, nullptr) == nullptr)
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, name, nullptr);
}

extern "C" void Skarrow_Pursuer_AddCharacterClip(VexelEngine_Animation_t* animation, VexelEngine_AnimationClip_t* clip,
                                                 const QorvMethod*)
{
    Skarrow_Pursuer_AddClip(animation, clip, nullptr);
    // AddClip gives no sign when it skips a missing object, so the same test is needed before the
    // state is read.
    if (!PursuerAlive(animation) || !PursuerAlive(clip))
        return;
    VexelEngine_AnimationState_t* state =
        VexelEngine_Animation_GetState_Wrapper(animation, Skarrow_Pursuer_ClipName(clip, nullptr), nullptr);
    if (state == nullptr)
        return;
    // The clip is meant to wait: its state is switched off and put on layer 4. This is applied to
    // a state that was there before as well, not just to a new one.
    VexelEngine_AnimationState_set_enabled_Wrapper(state, false, nullptr);
    VexelEngine_AnimationState_set_layer_Wrapper(state, 4, nullptr);
}

// Makes the clips of both catch lists known to the three animations they play on. Names already
// present are skipped, so it can be repeated.
extern "C" void Skarrow_Pursuer_ReaddCatchClips(PursuerT* self, const QorvMethod*)
{
    NullCheck(self);
    for (QorvArray* list : {reinterpret_cast<QorvArray*>(self->catchesSlow), reinterpret_cast<QorvArray*>(self->catchesFast)})
        for (int32_t i = 0; i < EntryLength(list) && PursuerAlive(self); ++i)
        {
            // An empty place in a list is passed over here, just as Catch gives up on one.
            Skarrow_CatchMove_t* move = qorv::codegen::ArrayElement<Skarrow_CatchMove_t*>(list, i);
            if (move == nullptr)
                continue;
            // The character's clip goes through the variant that also sets the layer; the pursuer
            // and companion clips need just to be present.
            Skarrow_Pursuer_AddCharacterClip(self->characterAnimation, move->characterClip, nullptr);
            Skarrow_Pursuer_AddClip(self->pursuerAnimation, move->pursuerClip, nullptr);
            Skarrow_Pursuer_AddClip(self->companionAnimation, move->companionClip, nullptr);
        }
}

// Takes a snapshot of the state names. It does not follow later changes, so RegisterClips adds to
// the list itself whenever it adds a clip.
extern "C" ClipNames* Skarrow_Pursuer_StateNames(VexelEngine_Animation_t* animation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Pursuer_StateNames);
    ClipNames* names = ClipNameOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    // A missing animation gives an empty list, not null.
    const int32_t count = PursuerAlive(animation) ? VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, i, nullptr))
            ClipNameOps::Add(names, VexelEngine_AnimationState_get_name_Wrapper(state, nullptr));
    return names;
}

// Adds the clips of one entry that the animation does not have yet. The known list is shared
// between calls, so a clip that occurs in two entries is added the first time and skipped the
// second.
extern "C" void Skarrow_Pursuer_RegisterClips(VexelEngine_Animation_t* animation, QorvArray* entry, ClipNames* known,
                                              const QorvMethod*)
{
    for (int32_t i = 0; i < EntryLength(entry) && PursuerAlive(animation); ++i)
    {
        auto* clip = qorv::codegen::ArrayElement<VexelEngine_AnimationClip_t*>(entry, i);
        // A gap in the data is logged and passed over; the rest of the entry is still registered.
        if (!PursuerAlive(clip))
        {
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                      "Pursuer: an animation set entry holds a missing clip")),
                                  nullptr, nullptr);
            continue;
        }
        QorvString* name = Skarrow_Pursuer_ClipName(clip, nullptr);
        bool seen = false;
        // Compares the text of the names, not the string objects, because ClipName may return
        // different objects for equal names. Without a known list no clip counts as seen.
        for (int32_t k = 0; known != nullptr && k < ClipNameOps::Count(known) && !seen; ++k)
            seen = qorv::codegen::StringView(ClipNameOps::Get(known, k)) == qorv::codegen::StringView(name);
        if (seen)
            continue;
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, name, nullptr);
        // Keeps the list in step with the animation for the clips and entries that follow.
        if (known != nullptr)
            ClipNameOps::Add(known, name);
    }
}

extern "C" void Skarrow_Pursuer_RegisterAllClips(PursuerT* self, const QorvMethod*)
{
    Skarrow_PursuerAnimationSet_t* set = NullCheck(self)->animationSet;
    if (set == nullptr)
        return;
    // The names are taken afresh for each animation, since a clip known to the pursuer's animation
    // may be missing from the companion's.
    ClipNames* known = Skarrow_Pursuer_StateNames(self->pursuerAnimation, nullptr);
    for (auto* entry : {set->startPursuer, set->runPursuer, set->jumpPursuer, set->delayedPursuer, set->rollPursuer,
                        set->groundedAPursuer, set->groundedBPursuer, set->interruptPursuer, set->appearPursuer,
                        set->grabPursuer})
        Skarrow_Pursuer_RegisterClips(self->pursuerAnimation, reinterpret_cast<QorvArray*>(entry), known, nullptr);
    known = Skarrow_Pursuer_StateNames(self->companionAnimation, nullptr);
    // The same entries as for the pursuer except for the appearing one, which Show plays on the
    // pursuer alone.
    for (auto* entry : {set->startCompanion, set->runCompanion, set->jumpCompanion, set->delayedCompanion,
                        set->rollCompanion, set->groundedACompanion, set->groundedBCompanion, set->interruptCompanion,
                        set->grabCompanion})
        Skarrow_Pursuer_RegisterClips(self->companionAnimation, reinterpret_cast<QorvArray*>(entry), known, nullptr);
}

// Searches depth first and counts the root itself, so the first match in that order wins when a
// name occurs twice. A null name matches nothing.
extern "C" VexelEngine_Transform_t* Skarrow_Pursuer_FindChild(VexelEngine_Transform_t* root, QorvString* name,
                                                              const QorvMethod*)
{
    if (!PursuerAlive(root))
        return nullptr;
    QorvString* own = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(root), nullptr);
    if (own != nullptr && name != nullptr && qorv::codegen::StringView(own) == qorv::codegen::StringView(name))
        return root;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(root, nullptr);
    // The recursive call tests its root, so a missing child yields null and the loop moves on to
    // the next one.
    for (int32_t i = 0; i < count; ++i)
        if (VexelEngine_Transform_t* found =
                Skarrow_Pursuer_FindChild(VexelEngine_Transform_GetChild_Wrapper(root, i, nullptr), name, nullptr))
            return found;
    return nullptr;
}

// The two unnamed values of the event are not used; they are there because the handler must have
// the event's signature.
extern "C" void Skarrow_Pursuer_OnCharacterJumped(PursuerT* self, float, bool, const QorvMethod*)
{
    if (PursuerAlive(self))
        Skarrow_Pursuer_JumpAfterDistance(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnCharacterHit(PursuerT* self, const QorvMethod*)
{
    // Reacts without a delay, unlike a jump, a dive or a roll, which wait until the pursuer has
    // covered the distance.
    if (PursuerAlive(self))
        Skarrow_Pursuer_PlayPairThenRun(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnCharacterDive(PursuerT* self, const QorvMethod*)
{
    // The character's fall becomes a delayed drop of the pursuer.
    if (PursuerAlive(self))
        Skarrow_Pursuer_DropAfterDistance(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnCharacterRolled(PursuerT* self, const QorvMethod*)
{
    if (PursuerAlive(self))
        Skarrow_Pursuer_RollAfterDistance(self, nullptr);
}

extern "C" void Skarrow_Pursuer_OnCharacterSideMove(PursuerT* self, bool towardHigherLanes, const QorvMethod*)
{
    // A move toward higher lanes picks the B clips, the other direction the A clips.
    if (PursuerAlive(self))
        Skarrow_Pursuer_PlayGroundedPair(self, towardHigherLanes, nullptr);
}

// --- PursuerRoutine ----------------------------------------------------------------------------------

extern "C" void Skarrow_PursuerRoutine_ctor(Skarrow_PursuerRoutine_t* self, PursuerT* owner, int32_t kind, float from,
                                            float to, float duration, int32_t reaction, const QorvMethod*)
{
    // Elapsed and done are not set here; the routine relies on a new managed object starting out
    // zeroed.
    NullCheck(self)->owner = owner;
    self->kind = kind;
    self->from = from;
    self->to = to;
    self->duration = duration;
    self->reaction = reaction;
}

// Has no value to hand over: a step reports through MoveNext's result and the fields it changes.
extern "C" QorvObject* Skarrow_PursuerRoutine_get_Current(Skarrow_PursuerRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" void Skarrow_PursuerRoutine_Reset(Skarrow_PursuerRoutine_t*, const QorvMethod*)
{
    // A routine runs once; StartRoutine makes a new one each time.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Fades take unscaled time and apply SmoothStep(from, to, t) from t = 0 (this step) to t = 1 (their
// last step); waits take scaled time and then run their reaction. The catch's approach (kind 9)
// moves the parts toward the character by t.
extern "C" bool Skarrow_PursuerRoutine_MoveNext(Skarrow_PursuerRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    PursuerT* owner = self->owner;
    // A finished routine stays finished. If the pursuer was destroyed the routine ends without its
    // reaction, which would have nothing to act on.
    if (self->done || !PursuerAlive(owner))
        return false;
    if (self->kind == kWait)
    {
        // The first step already adds its frame time: with a duration of 0.5 and frames of 0.2,
        // steps one and two reach 0.2 and 0.4 and go on, and step three reaches 0.6 and reacts. A
        // duration of 0 skips this block and reacts at once.
        if (self->elapsed < self->duration)
        {
            self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
            if (self->elapsed < self->duration)
                return true;
        }
        // Set before the reaction, which may run script code, so that it cannot be carried out
        // twice.
        self->done = true;
        Skarrow_PursuerAnimationSet_t* set = owner->animationSet;
        switch (self->reaction)
        {
        case kReactionJump:
            Skarrow_Pursuer_JumpNow(owner, nullptr);
            break;
        case kReactionRoll:
            if (set != nullptr)
            {
                // The rolling pair plays first with a short blend, and the running pair waits
                // behind it unless the first call destroyed the pursuer.
                Skarrow_Pursuer_PlayPair(owner, set->rollPursuer, set->rollCompanion, 0.1f, false, nullptr);
                if (PursuerAlive(owner))
                    Skarrow_Pursuer_PlayPair(owner, set->runPursuer, set->runCompanion, 0.1f, true, nullptr);
            }
            break;
        case kReactionDrop:
            // The full jump speed turned downward, whereas a jump takes 0.7 of it. Update pulls
            // the pursuer down with it until the smoothed height stops the fall.
            if (PursuerAlive(owner->character))
                owner->verticalSpeed = -Skarrow_Character_GetCurrentJumpVelocity(owner->character, nullptr);
            break;
        case kReactionDelayedPair:
            if (set != nullptr)
                Skarrow_Pursuer_PlayPair(owner, set->delayedPursuer, set->delayedCompanion, 0.1f, false, nullptr);
            break;
        default:
            break;
        }
        return false;
    }
    // A fade without duration counts as finished in its first step, which also avoids dividing by
    // zero.
    const float t = self->duration > 0.0f ? PursuerClamp01(self->elapsed / self->duration) : 1.0f;
    // Eases in and out: hiding from 10 to 50 over 1.5 seconds gives 16.25 at a quarter of the time
    // and 30 at the half, not the 20 that a straight line would give at the quarter.
    const float value = VexelEngine_Mathf_SmoothStep(self->from, self->to, t, nullptr);
    if (self->kind == kFadeDistance)
        owner->distance = value;
    else if (self->kind == kFadeVolume)
        ApplyLoopVolume(owner, value);
    else
        Skarrow_Pursuer_MovePartsToward(owner, t, nullptr);
    // The value is applied before time advances, so the first step writes the start value, and the
    // last one, with t at 1, writes the end value exactly.
    if (t < 1.0f)
    {
        // Unscaled time lets a fade go on while the game's time is slowed or stopped; waits stand
        // still then.
        self->elapsed += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
        return true;
    }
    self->done = true;
    // The end of a hide: the loop stops once its volume has faded out, and then the children are
    // switched off. Show removes this routine before it gets here when the pursuer is called back.
    if (self->reaction == kReactionHideEnd && PursuerAlive(owner))
    {
        Skarrow_Pursuer_StopSound(owner, nullptr);
        if (PursuerAlive(owner))
            Skarrow_Pursuer_SetVisible(owner, false, nullptr);
    }
    return false;
}
