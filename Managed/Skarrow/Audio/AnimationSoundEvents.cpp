// The animation sound tables, their relay and the animation speed follower
// (AnimationSoundEvents.decl).
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationEventRelay.h"
#include "Skarrow/AnimationIndexHandler.h"
#include "Skarrow/AnimationObjectHandler.h"
#include "Skarrow/AnimationSoundCallback.h"
#include "Skarrow/AnimationSoundEvent.h"
#include "Skarrow/AnimationSoundEvents.h"
#include "Skarrow/AnimationSpeedFollower.h"
#include "Skarrow/AnimationStateEventHandler.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/SecondarySoundEvents.h"
#include "Skarrow/SoundPlayer.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/AnimationSoundEvents.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using SoundEventList = System_Collections_Generic_List_1_Skarrow_AnimationSoundEvent_t;
using SoundEventListOps = qorv::corlib::ListOps<SoundEventList, Skarrow_AnimationSoundEvent_t*>;
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;

// Asks the engine's own null comparison instead of testing the pointer, so a non-null pointer can
// still count as not alive. The parameter is untyped so that components, clips, the player and the
// session can all be passed, but the cast is unchecked: pass engine objects and nothing else.
bool SoundEventsAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// Looks the component up by runtime class, turning the class into the managed type object that the
// engine call expects. The result is untyped. Callers cast it to the type that matches klass, and
// nothing here verifies that the two agree, so change both together.
QorvObject* SoundEventsChild(void* component, QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        static_cast<VexelEngine_Component_t*>(component),
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))), true,
        nullptr));
}

bool SoundEventsSameText(QorvString* a, QorvString* b)
{
    // Two null strings count as equal, and a null never equals a real string. This has to be
    // settled before the views below are built from the pointers.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Compares the characters, not the references. Names built from the tables, names from callers
    // and object names are separate string objects, so a pointer comparison would miss matches.
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The character's table rows: clip, frame, sound slot, callback (0 none: the default play,
// 1 PlayIfEnabled, 2 PlaySessionDependent).
using CharacterSlot = Skarrow_SoundDefinition_t* Skarrow_CharacterSoundEvents_t::*;
// One constant row of the character's sounds. It holds no instance data, so a single table serves
// every character; SetUp turns the rows into managed entries.
struct CharacterRow
{
    const char* clip;
    int32_t frame;
    // A pointer to a member, not to a sound. SetUp resolves it with self->*row.slot, so each
    // character gets the sound held in its own field at that moment.
    CharacterSlot slot;
    // Used directly as an index into the three-element callbacks array in SetUp, so it must stay
    // within 0 to 2. A new kind needs a larger array there and a wider loop.
    int32_t callback;
};

using C = Skarrow_CharacterSoundEvents_t;
// A clip may have several rows, and a sound may serve several clips: "roll" plays its own sound at
// frame 0 and the landing sound at frame 8. The "celebrateIdle" rows repeat the cycle celebrate,
// cheer, catchBreath at 5, 39 and 114, then 136, 165 and 207, then 271, 304 and 322, and begin it
// again at 518.
const CharacterRow kCharacterRows[] = {
    {"run", 1, &C::footstepLeft, 0},         {"run", 6, &C::footstepRight, 0},
    {"runFast", 1, &C::footstepLeft, 0},     {"runFast", 6, &C::footstepRight, 0},
    {"runTired", 1, &C::footstepLeft, 0},    {"runTired", 6, &C::footstepRight, 0},
    {"jump", 0, &C::jump, 0},                {"land", 1, &C::land, 0},
    {"roll", 0, &C::roll, 0},                {"roll", 8, &C::land, 0},
    {"dodgeLeft", 0, &C::dodgeLeft, 0},      {"dodgeRight", 0, &C::dodgeRight, 0},
    {"stumble", 1, &C::stumble, 0},          {"stumble", 10, &C::fall, 0},
    {"hang", 0, &C::hang, 0},                {"swing", 1, &C::swing, 0},
    {"swing", 10, &C::swing, 0},             {"grindOff", 0, &C::grindEnd, 0},
    {"fallDown", 1, &C::fall, 0},            {"grindLeft", 0, &C::grind, 2},
    {"grindRight", 0, &C::grind, 2},         {"grindCenter", 0, &C::grind, 2},
    {"grindLand", 0, &C::grind, 2},          {"celebrateIdle", 5, &C::celebrate, 1},
    {"celebrateIdle", 39, &C::cheer, 1},     {"celebrateIdle", 114, &C::catchBreath, 1},
    {"celebrateIdle", 136, &C::celebrate, 1}, {"celebrateIdle", 165, &C::cheer, 1},
    {"celebrateIdle", 207, &C::catchBreath, 1}, {"celebrateIdle", 271, &C::celebrate, 1},
    {"celebrateIdle", 304, &C::cheer, 1},    {"celebrateIdle", 322, &C::catchBreath, 1},
    {"celebrateIdle", 518, &C::celebrate, 1}, {"spray", 13, &C::spray, 0},
    {"shake", 8, &C::shake, 0},              {"crash", 11, &C::crash, 0},
    {"wake", 2, &C::wake, 0},
};

using SecondarySlot = Skarrow_SoundDefinition_t* Skarrow_SecondarySoundEvents_t::*;
// BuildEvents walks this list as a ring with index modulo 6, so both the order and the length
// decide which sound a frame gets. If the length changes, the modulus must change with it.
const SecondarySlot kSecondarySlots[6] = {
    &Skarrow_SecondarySoundEvents_t::step,   &Skarrow_SecondarySoundEvents_t::hop,
    &Skarrow_SecondarySoundEvents_t::landing, &Skarrow_SecondarySoundEvents_t::flap,
    &Skarrow_SecondarySoundEvents_t::squeak, &Skarrow_SecondarySoundEvents_t::thud,
};
// The position of a clip matters as much as its name. Positions 0 and 1 select the special frame
// lists in BuildEvents, and the position also feeds the frame formula and the first sound slot, so
// inserting or reordering names changes the timing and sounds of the clips that move.
const char* const kSecondaryClips[16] = {"idle",  "walk", "run",  "jump", "land", "turnLeft", "turnRight", "celebrate",
                                         "fall",  "wake", "peek", "hide", "wave", "spin",     "shake",     "sleep"};
} // namespace

// --- AnimationSoundEvent, AnimationEventRelay -------------------------------------------------------------

extern "C" void Skarrow_AnimationSoundEvent_ctor(Skarrow_AnimationSoundEvent_t* self, QorvString* clipName, int32_t frame,
                                                 Skarrow_SoundDefinition_t* sound,
                                                 Skarrow_AnimationSoundCallback_t* callback, const QorvMethod*)
{
    NullCheck(self);
    self->clipName = clipName;
    self->frame = frame;
    self->sound = sound;
    // Null is a normal value and selects the default play through PlayShared. A non-null callback
    // replaces that play, so it must start the sound itself if one is wanted.
    self->callback = callback;
}

extern "C" void Skarrow_AnimationEventRelay_AddSoundHandler(Skarrow_AnimationEventRelay_t* self,
                                                            Skarrow_AnimationSoundCallback_t* handler, const QorvMethod*)
{
    // The character's SetUp adds its OnSoundEvent handler here, which is how entries passed to
    // FireSoundEvent reach the table's component.
    SkarrowEvents::Add(NullCheck(self)->soundHandlers, handler);
}

extern "C" void Skarrow_AnimationEventRelay_AddStateHandler(Skarrow_AnimationEventRelay_t* self,
                                                            Skarrow_AnimationStateEventHandler_t* handler,
                                                            const QorvMethod*)
{
    // AnimationSpeedFollower subscribes here from Awake to receive what FireStateEvent passes on.
    SkarrowEvents::Add(NullCheck(self)->stateHandlers, handler);
}

extern "C" void Skarrow_AnimationEventRelay_FireSoundEvent(Skarrow_AnimationEventRelay_t* self,
                                                           Skarrow_AnimationSoundEvent_t* entry, const QorvMethod*)
{
    // The handlers are read once into a local, so the value that is tested is the value that is
    // invoked. With no handler added the entry is dropped without an error; the other Fire and On
    // methods of the relay follow the same pattern.
    if (Skarrow_AnimationSoundCallback_t* handlers = SkarrowEvents::Read(NullCheck(self)->soundHandlers))
        Skarrow_AnimationSoundCallback_Invoke(handlers, entry, nullptr);
}

extern "C" void Skarrow_AnimationEventRelay_FireStateEvent(Skarrow_AnimationEventRelay_t* self,
                                                           VexelEngine_AnimationEvent_t* animationEvent,
                                                           const QorvMethod*)
{
    if (Skarrow_AnimationStateEventHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->stateHandlers))
        Skarrow_AnimationStateEventHandler_Invoke(handlers, animationEvent, nullptr);
}

extern "C" void Skarrow_AnimationEventRelay_add_IndexEvent(Skarrow_AnimationEventRelay_t* self,
                                                         Skarrow_AnimationIndexHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->indexHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_remove_IndexEvent(Skarrow_AnimationEventRelay_t* self,
                                                            Skarrow_AnimationIndexHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->indexHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_add_SecondIndexEvent(Skarrow_AnimationEventRelay_t* self,
                                                               Skarrow_AnimationIndexHandler_t* value,
                                                               const QorvMethod*)
{
    // The second index event shares the delegate type of the first but has its own field. A
    // handler added here is not reached by OnIndexEvent, and it must be removed through the
    // matching remove method.
    SkarrowEvents::Add(NullCheck(self)->secondIndexHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_remove_SecondIndexEvent(Skarrow_AnimationEventRelay_t* self,
                                                                  Skarrow_AnimationIndexHandler_t* value,
                                                                  const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->secondIndexHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_add_ObjectEvent(Skarrow_AnimationEventRelay_t* self,
                                                          Skarrow_AnimationObjectHandler_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->objectHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_remove_ObjectEvent(Skarrow_AnimationEventRelay_t* self,
                                                             Skarrow_AnimationObjectHandler_t* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->objectHandlers, value);
}

extern "C" void Skarrow_AnimationEventRelay_OnIndexEvent(Skarrow_AnimationEventRelay_t* self, int32_t index,
                                                       const QorvMethod*)
{
    if (Skarrow_AnimationIndexHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->indexHandlers))
        Skarrow_AnimationIndexHandler_Invoke(handlers, index, nullptr);
}

extern "C" void Skarrow_AnimationEventRelay_OnSecondIndexEvent(Skarrow_AnimationEventRelay_t* self, int32_t index,
                                                             const QorvMethod*)
{
    if (Skarrow_AnimationIndexHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->secondIndexHandlers))
        Skarrow_AnimationIndexHandler_Invoke(handlers, index, nullptr);
}

extern "C" void Skarrow_AnimationEventRelay_OnObjectEvent(Skarrow_AnimationEventRelay_t* self, QorvObject* value,
                                                        const QorvMethod*)
{
    if (Skarrow_AnimationObjectHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->objectHandlers))
        Skarrow_AnimationObjectHandler_Invoke(handlers, value, nullptr);
}

// --- AnimationSoundEvents ------------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationSoundEvents_ctor(Skarrow_AnimationSoundEvents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_ctor);
    // Creates the list that AddEntry appends to, so this must have run before any entry is added.
    // The separate registered list is left alone here; AddEvent creates it when the first clip
    // event succeeds.
    NullCheck(self)->events =
        SoundEventListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationSoundEvent>"));
}

namespace
{
// The list lives in the class statics and is shared by every sound table, not kept per component.
// It is created on first use, so callers go through this function instead of reading the static
// field, which may still be null.
NameList* RegisteredSoundNames(QorvClass* klass, QorvClass* listClass)
{
    auto* statics = Skarrow_AnimationSoundEvents_Statics(klass);
    if (statics->registeredNames == nullptr)
        statics->registeredNames = NameListOps::New(listClass);
    return statics->registeredNames;
}
} // namespace

extern "C" bool Skarrow_AnimationSoundEvents_IsNameRegistered(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_IsNameRegistered);
    NameList* names = RegisteredSoundNames(QORV_CLASS("Skarrow.AnimationSoundEvents"), QORV_CLASS("System.Collections.Generic.List<System.String>"));
    // A linear search by text. The method is static and takes the name as it is, so a null name
    // would match a null one stored earlier.
    for (int32_t i = 0; i < NameListOps::Count(names); ++i)
        if (SoundEventsSameText(NameListOps::Get(names, i), name))
            return true;
    return false;
}

extern "C" void Skarrow_AnimationSoundEvents_Start(Skarrow_AnimationSoundEvents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_Start);
    NullCheck(self);
    // The tables that fire through the relay (the character's, the second model's) set no target.
    if (!SoundEventsAlive(self->targetAnimation))
        return;
    QorvString* name = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self), nullptr)),
        nullptr);
    // Clip events are added once per object name. If an object with the same name has already
    // started, this component returns with its registered list untouched, so it attaches nothing
    // to the clips.
    if (Skarrow_AnimationSoundEvents_IsNameRegistered(name, nullptr))
        return;
    // The name is recorded before the entries are tried and stays recorded even if none of them
    // can be attached. AddEvent's result is ignored in the loop below, so an entry whose clip is
    // missing is skipped and the rest still go in.
    NameListOps::Add(RegisteredSoundNames(QORV_CLASS("Skarrow.AnimationSoundEvents"), QORV_CLASS("System.Collections.Generic.List<System.String>")), name);
    // The table is read by index: an entry's clip lookup runs no script code, but the list may be
    // replaced by a subclass meanwhile.
    for (int32_t i = 0; self->events != nullptr && i < SoundEventListOps::Count(self->events); ++i)
        Skarrow_AnimationSoundEvents_AddEvent(self, SoundEventListOps::Get(self->events, i), nullptr);
}

extern "C" bool Skarrow_AnimationSoundEvents_AddEvent(Skarrow_AnimationSoundEvents_t* self,
                                                      Skarrow_AnimationSoundEvent_t* entry, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_AddEvent);
    NullCheck(self);
    // Each test up to the clip check returns false before anything is changed, so a rejected entry
    // uses up no index and leaves no trace in the clip or in the registered list.
    if (entry == nullptr || !SoundEventsAlive(self->targetAnimation))
        return false;
    // Looks the clip up by name in the target animation. A null state means there is no such clip
    // there, which is an ordinary outcome and not an error.
    VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(self->targetAnimation, entry->clipName, nullptr);
    if (state == nullptr)
        return false;
    VexelEngine_AnimationClip_t* clip = VexelEngine_AnimationState_get_clip_Wrapper(state, nullptr);
    if (!SoundEventsAlive(clip))
        return false;
    auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(QORV_CLASS("VexelEngine.AnimationEvent"));
    VexelEngine_AnimationEvent_ctor(event, nullptr);
    // Message option 0: the event needs a receiver.
    VexelEngine_AnimationEvent_set_messageOptions(event, 0, nullptr);
    // Converts a frame number to seconds with the clip's own rate. Frame 12 in a clip of 24 frames
    // per second gives 12 / 24 = 0.5. The cast to float keeps the fraction whatever type the rate
    // has.
    VexelEngine_AnimationEvent_set_time(event, float(entry->frame) / VexelEngine_AnimationClip_get_frameRate_Wrapper(clip, nullptr),
                                        nullptr);
    // The event carries the position its entry is about to take in registered, because
    // OnFrameSound gets nothing but this integer back. The first accepted entry gets 0 and the
    // second gets 1, so the value must be read before count is raised.
    VexelEngine_AnimationEvent_set_intParameter(event, self->count, nullptr);
    // The receiver is found by this text, so it must match the managed name of the OnFrameSound
    // method. Renaming one without the other breaks the link, and the compiler will not notice.
    VexelEngine_AnimationEvent_set_functionName(event, QORV_STRING("OnFrameSound"), nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, event, nullptr);
    if (self->registered == nullptr)
        self->registered =
            SoundEventListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationSoundEvent>"));
    // count and the length of registered must rise together, since count is the next event's
    // index. Adding to the list or removing from it anywhere else would make later events play the
    // wrong entry.
    self->count += 1;
    SoundEventListOps::Add(self->registered, entry);
    return true;
}

extern "C" void Skarrow_AnimationSoundEvents_OnFrameSound(Skarrow_AnimationSoundEvents_t* self, int32_t index,
                                                          const QorvMethod*)
{
    NullCheck(self);
    // The index comes back from a clip event and is not trusted to fit this component's list. A
    // component that attached no events has no list at all, and it ignores the call.
    if (self->registered == nullptr || index < 0 || index >= SoundEventListOps::Count(self->registered))
        return;
    Skarrow_AnimationSoundEvent_t* entry = SoundEventListOps::Get(self->registered, index);
    if (entry == nullptr)
        return;
    // The callback gets the whole entry, so one delegate can serve many rows and still find the
    // right sound in entry->sound. OnSoundEvent makes the same choice for entries that arrive
    // through the relay or FireFrame; keep the two in step.
    if (entry->callback != nullptr)
        Skarrow_AnimationSoundCallback_Invoke(entry->callback, entry, nullptr);
    else
        Skarrow_AnimationSoundEvents_PlayShared(entry->sound, nullptr);
}

extern "C" void Skarrow_AnimationSoundEvents_PlayShared(Skarrow_SoundDefinition_t* sound, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_PlayShared);
    // The player is fetched from the class static on every call, so a player that is created or
    // replaced later is picked up without rebuilding any table.
    Skarrow_SoundPlayer_t* player = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"))->instance;
    // A row with an empty sound slot, or a moment without a live player, results in silence. That
    // lets the tables hold entries whose sound was not assigned.
    if (sound == nullptr || !SoundEventsAlive(player))
        return;
    Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, sound, false, nullptr);
}

extern "C" void Skarrow_AnimationSoundEvents_OnSoundEvent(Skarrow_AnimationSoundEvents_t* self,
                                                          Skarrow_AnimationSoundEvent_t* entry, const QorvMethod*)
{
    // Plays whatever entry it is handed, without checking clip, frame or membership in this table.
    // The matching has to be done by the sender, as FireFrame does.
    NullCheck(self);
    if (entry == nullptr)
        return;
    if (entry->callback != nullptr)
        Skarrow_AnimationSoundCallback_Invoke(entry->callback, entry, nullptr);
    else
        Skarrow_AnimationSoundEvents_PlayShared(entry->sound, nullptr);
}

extern "C" void Skarrow_AnimationSoundEvents_AddEntry(Skarrow_AnimationSoundEvents_t* self, QorvString* clipName,
                                                      int32_t frame, Skarrow_SoundDefinition_t* sound,
                                                      Skarrow_AnimationSoundCallback_t* callback,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_AddEntry);
    NullCheck(self);
    auto* entry = qorv::codegen::New<Skarrow_AnimationSoundEvent_t>(QORV_CLASS("Skarrow.AnimationSoundEvent"));
    Skarrow_AnimationSoundEvent_ctor(entry, clipName, frame, sound, callback, nullptr);
    // The entry goes at the end with no check for duplicates, so two rows with the same clip and
    // frame both play. It goes into events alone: with a target animation, Start must still run
    // afterwards to attach it to the clip.
    SoundEventListOps::Add(NullCheck(self->events), entry);
}

extern "C" int32_t Skarrow_AnimationSoundEvents_CountAt(Skarrow_AnimationSoundEvents_t* self, QorvString* clipName,
                                                        int32_t frame, const QorvMethod*)
{
    NullCheck(self);
    int32_t count = 0;
    for (int32_t i = 0; self->events != nullptr && i < SoundEventListOps::Count(self->events); ++i)
    {
        Skarrow_AnimationSoundEvent_t* entry = SoundEventListOps::Get(self->events, i);
        // The comparison yields 0 or 1, which is added to the count. The null test stands first
        // because the other two read the entry. Duplicates are counted separately, so a result of
        // 2 means that FireFrame would play two entries for this frame.
        count += entry != nullptr && entry->frame == frame && SoundEventsSameText(entry->clipName, clipName);
    }
    return count;
}

extern "C" void Skarrow_AnimationSoundEvents_FireFrame(Skarrow_AnimationSoundEvents_t* self, QorvString* clipName,
                                                       int32_t frame, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSoundEvents_FireFrame);
    NullCheck(self);
    // Each entry's play or callback runs script code that may change the table or destroy this
    // component: the list is read by index with the count and the component checked every time.
    for (int32_t i = 0; SoundEventsAlive(self) && self->events != nullptr && i < SoundEventListOps::Count(self->events);
         ++i)
    {
        Skarrow_AnimationSoundEvent_t* entry = SoundEventListOps::Get(self->events, i);
        // The frame must match exactly. An entry at frame 6 does not play when the caller goes
        // from 5 to 7, so the caller has to pass every frame it wants heard. The integer test
        // comes first and spares most text comparisons.
        if (entry == nullptr || entry->frame != frame || !SoundEventsSameText(entry->clipName, clipName))
            continue;
        // Dispatched through the virtual slot, so a subclass that overrides OnSoundEvent gets the
        // entry in place of the method above.
        qorv::codegen::CallVirtual<void>(self, Skarrow_AnimationSoundEvents_OnSoundEvent_Slot, entry);
    }
}

// --- CharacterSoundEvents ------------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterSoundEvents_ctor(Skarrow_CharacterSoundEvents_t* self, const QorvMethod*)
{
    // Sounds start enabled. The base constructor that follows is required as well, since it
    // creates the events list that SetUp fills through AddEntry.
    NullCheck(self)->soundsEnabled = true;
    Skarrow_AnimationSoundEvents_ctor(reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(self), nullptr);
}

// Run this once per component, after the sound fields are assigned. Every run appends the whole
// table again without clearing it, and each sound is copied from its field into the entry at that
// time, so assigning a field later does not change entries already built.
extern "C" void Skarrow_CharacterSoundEvents_SetUp(Skarrow_CharacterSoundEvents_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterSoundEvents_SetUp);
    NullCheck(self);
    self->animation = reinterpret_cast<VexelEngine_Animation_t*>(SoundEventsChild(self, QORV_CLASS("VexelEngine.Animation")));
    auto* relay = reinterpret_cast<Skarrow_AnimationEventRelay_t*>(
        SoundEventsChild(self, QORV_CLASS("Skarrow.AnimationEventRelay")));
    // Without a live relay the subscription is skipped but the table is still built, so FireFrame
    // and CountAt keep working on it.
    if (SoundEventsAlive(relay))
    {
        auto* handler = qorv::codegen::New<Skarrow_AnimationSoundCallback_t>(QORV_CLASS("Skarrow.AnimationSoundCallback"));
        Skarrow_AnimationSoundCallback_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnimationSoundEvents::OnSoundEvent")), nullptr);
        Skarrow_AnimationEventRelay_AddSoundHandler(relay, handler, nullptr);
    }
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    auto* base = reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(self);
    Skarrow_AnimationSoundCallback_t* callbacks[3] = {nullptr, nullptr, nullptr};
    const QorvMethod* targets[3] = {nullptr, QORV_METHOD("Skarrow.CharacterSoundEvents::PlayIfEnabled"),
                                    QORV_METHOD("Skarrow.CharacterSoundEvents::PlaySessionDependent")};
    // Starts at 1 so that callbacks[0] stays null, which is what makes rows of kind 0 use the
    // default play. One delegate is made for each other kind and shared by all rows of that kind.
    // Both must exist before the row loop reads them.
    for (int32_t kind = 1; kind < 3; ++kind)
    {
        callbacks[kind] =
            qorv::codegen::New<Skarrow_AnimationSoundCallback_t>(QORV_CLASS("Skarrow.AnimationSoundCallback"));
        Skarrow_AnimationSoundCallback_ctor(callbacks[kind], reinterpret_cast<QorvObject*>(self),
                                            reinterpret_cast<intptr_t>(targets[kind]), nullptr);
    }
    for (const CharacterRow& row : kCharacterRows)
        Skarrow_AnimationSoundEvents_AddEntry(base, qorv::codegen::NewString(row.clip), row.frame, self->*row.slot,
                                              callbacks[row.callback], nullptr);
    // The long run: frames 1 and 6, then every 5 frames up to 110, the two footsteps alternating.
    QorvString* longRun = QORV_STRING("runLong");
    Skarrow_AnimationSoundEvents_AddEntry(base, longRun, 1, self->footstepLeft, nullptr, nullptr);
    Skarrow_AnimationSoundEvents_AddEntry(base, longRun, 6, self->footstepRight, nullptr, nullptr);
    // i counts the steps, so an even i gives the left foot: 10 is left, 15 right, 20 left, and
    // 110, with i = 20, is left again. After left at 1 and right at 6 the alternation carries on
    // unbroken. The loop adds 21 rows, which makes 23 for this clip.
    for (int32_t frame = 10, i = 0; frame <= 110; frame += 5, ++i)
        Skarrow_AnimationSoundEvents_AddEntry(base, longRun, frame, i % 2 == 0 ? self->footstepLeft : self->footstepRight,
                                              nullptr, nullptr);
}

extern "C" void Skarrow_CharacterSoundEvents_set_SoundsEnabled(Skarrow_CharacterSoundEvents_t* self, bool value,
                                                               const QorvMethod*)
{
    // The flag is read when a sound is due, not when the table is built, so a change applies at
    // once to existing entries. It affects rows of callback kind 1, the "celebrateIdle" ones;
    // footsteps, jumps and the other rows play regardless.
    NullCheck(self)->soundsEnabled = value;
}

extern "C" void Skarrow_CharacterSoundEvents_PlayIfEnabled(Skarrow_CharacterSoundEvents_t* self,
                                                           Skarrow_AnimationSoundEvent_t* entry, const QorvMethod*)
{
    if (NullCheck(self)->soundsEnabled && entry != nullptr)
        Skarrow_AnimationSoundEvents_PlayShared(entry->sound, nullptr);
}

extern "C" void Skarrow_CharacterSoundEvents_PlaySessionDependent(Skarrow_CharacterSoundEvents_t* self,
                                                                  Skarrow_AnimationSoundEvent_t* entry,
                                                                  const QorvMethod*)
{
    NullCheck(self);
    if (entry == nullptr)
        return;
    // No ride asks for the alternative sounds: the entry's own sound plays.
    Skarrow_AnimationSoundEvents_PlayShared(entry->sound, nullptr);
}

// --- SecondarySoundEvents --------------------------------------------------------------------------------------

extern "C" void Skarrow_SecondarySoundEvents_BuildEvents(Skarrow_SecondarySoundEvents_t* self, const QorvMethod*)
{
    NullCheck(self);
    auto* base = reinterpret_cast<Skarrow_AnimationSoundEvents_t*>(self);
    // 51 rows over 16 clips: "idle" at 1, 2, 8, 13 and 19, "walk" at 0, 6, 12 and 18, three each for
    // the others.
    const int32_t idleFrames[] = {1, 2, 8, 13, 19};
    const int32_t walkFrames[] = {0, 6, 12, 18};
    for (int32_t clip = 0; clip < 16; ++clip)
    {
        QorvString* name = qorv::codegen::NewString(kSecondaryClips[clip]);
        // The defaults for clips from position 2 on. The middle frame lies between 7 and 11 and
        // the last between 14 and 22, so the three are always distinct and rising. "run", at
        // position 2, gets 0, 7 + 2 = 9 and 14 + 2 = 16; "sleep", at position 15, gets 0, 7 and 14
        // + 6 = 20.
        int32_t frames[5] = {0, 7 + clip % 5, 14 + clip % 9, 0, 0};
        int32_t count = 3;
        if (clip == 0)
        {
            // Five is also the size of the frames array, so a longer special list needs a larger
            // array. count must match the number of values copied, or the loop below would add
            // leftover frames or drop some.
            count = 5;
            for (int32_t i = 0; i < 5; ++i)
                frames[i] = idleFrames[i];
        }
        else if (clip == 1)
        {
            count = 4;
            for (int32_t i = 0; i < 4; ++i)
                frames[i] = walkFrames[i];
        }
        // The clip's position picks the first sound and each further frame takes the next one,
        // wrapping after the sixth. "sleep" starts at 15 % 6 = 3 and gets flap, squeak and thud;
        // "turnLeft", at position 5, gets thud, then wraps to step and hop.
        for (int32_t i = 0; i < count; ++i)
            Skarrow_AnimationSoundEvents_AddEntry(base, name, frames[i], self->*kSecondarySlots[(clip + i) % 6], nullptr,
                                                  nullptr);
    }
}

// --- AnimationSpeedFollower ---------------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationSpeedFollower_ctor(Skarrow_AnimationSpeedFollower_t* self, const QorvMethod*)
{
    // The share of the session's speed change that reaches the animation: 0 would keep normal
    // speed, 1 would follow the ratio fully.
    NullCheck(self)->sensitivity = 0.5f;
}

extern "C" void Skarrow_AnimationSpeedFollower_Awake(Skarrow_AnimationSpeedFollower_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSpeedFollower_Awake);
    NullCheck(self);
    auto* relay = reinterpret_cast<Skarrow_AnimationEventRelay_t*>(
        SoundEventsChild(self, QORV_CLASS("Skarrow.AnimationEventRelay")));
    // With no live relay among the children no handler is added, and the follower then receives no
    // events from a relay.
    if (!SoundEventsAlive(relay))
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_AnimationStateEventHandler_t>(QORV_CLASS("Skarrow.AnimationStateEventHandler"));
    Skarrow_AnimationStateEventHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnimationSpeedFollower::OnAnimationEvent")), nullptr);
    Skarrow_AnimationEventRelay_AddStateHandler(relay, handler, nullptr);
}

extern "C" void Skarrow_AnimationSpeedFollower_OnAnimationEvent(Skarrow_AnimationSpeedFollower_t* self,
                                                                VexelEngine_AnimationEvent_t* animationEvent,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationSpeedFollower_OnAnimationEvent);
    NullCheck(self);
    auto* statics = Skarrow_AnimationSpeedFollower_Statics(QORV_CLASS("Skarrow.AnimationSpeedFollower"));
    // The flag is static and therefore shared by all followers, not kept per object. While it is
    // set, events are ignored whichever follower receives them.
    if (statics->handled)
        return;
    statics->handled = true;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // A missing session counts as ratio 1, which makes the formula below give exactly normal speed
    // whatever the sensitivity is.
    const float ratio = SoundEventsAlive(session) ? Skarrow_GameSession_get_SpeedRatio(session, nullptr) : 1.0f;
    VexelEngine_AnimationState_t* state =
        VexelEngine_AnimationEvent_get_animationState(NullCheck(animationEvent), nullptr);
    // Scales the distance from normal speed, not the speed itself. With the default sensitivity of
    // 0.5, a ratio of 1.4 gives 1 + 0.5 * 0.4 = 1.2, and a ratio of 0.6 gives 0.8.
    Skarrow_AnimationSpeedFollower_SetSpeed(state, 1.0f + self->sensitivity * (ratio - 1.0f), nullptr);
}

extern "C" void Skarrow_AnimationSpeedFollower_SetSpeed(VexelEngine_AnimationState_t* state, float speed,
                                                        const QorvMethod*)
{
    VexelEngine_AnimationState_set_speed_Wrapper(state, speed, nullptr);
}
