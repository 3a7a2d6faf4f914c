// Skarrow.TimedEventManager, its host and its waits (TimedEvents.decl).
//
// Listeners of the three notifications, OnRefresh and the wait steps are script code that may run
// Setup again or discard the manager: after each such call the code reads the manager and the host
// again instead of going on with what it held.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Features/TimedEventSteps.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardTimedEvent.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GoalCatalogue.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/LetterEvent.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PrefabTimedEvent.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "Skarrow/TimedEventKind.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TimedEventTimerHost.h"
#include "Skarrow/TimedEventWait.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Object.h"
#include "mscorlib/String.h"
#include "Skarrow/TimedEventManager.usages.h"

using qorv::codegen::NullCheck;

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowTimedEventManager
{
using Manager = Skarrow_TimedEventManager_t;

using SkarrowTools::Alive;

// A whole decimal number, else 0 ("not set").
int64_t ParseOrZero(QorvString* text)
{
    // A setting that is missing arrives as null and reads the same as a stored 0, so callers
    // cannot tell the two apart.
    if (text == nullptr)
        return 0;
    const std::u16string_view whole = qorv::codegen::StringView(text);
    size_t begin = 0, end = whole.size();
    // Only the space character is trimmed. A tab or line break stays in the range and fails the
    // digit test below, which makes the whole text read as 0.
    while (begin < end && whole[begin] == u' ')
        ++begin;
    while (end > begin && whole[end - 1] == u' ')
        --end;
    bool negative = false;
    // One sign at most is taken: "+5" gives 5, while "--5" gives 0 because the second minus is no
    // digit. A sign with nothing behind it leaves an empty range and also gives 0.
    if (begin < end && (whole[begin] == u'-' || whole[begin] == u'+'))
        negative = whole[begin++] == u'-';
    if (begin == end)
        return 0;
    uint64_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (whole[i] < u'0' || whole[i] > u'9')
            return 0;
        const uint64_t next = value * 10 + uint64_t(whole[i] - u'0');
        // The division notices when the unsigned product has wrapped, and the second test keeps
        // the magnitude within int64. The negative side reaches one further: 9223372036854775808
        // gives 0, but the same digits after a minus are accepted as the smallest int64.
        if (next / 10 != value || next > (negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX)))
            return 0;
        value = next;
    }
    // The negation is done in unsigned arithmetic because the magnitude of the smallest int64 has
    // no positive signed counterpart to negate.
    return negative ? int64_t(0 - value) : int64_t(value);
}

// Looks up one online setting and returns null when the lookup fails, whatever the output variable
// holds then. The getters below turn that null into 0, their mark for "not set".
QorvString* Setting(const char* key)
{
    QorvString* text = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                            qorv::codegen::NewString(key), &text, nullptr))
        return nullptr;
    return text;
}

// The flag is read anew at each call, so a switch between debug values and online settings takes
// effect at the next getter call without a new manager.
bool DebugValuesOn(QorvClass* flagsClass)
{
    return Skarrow_DebugFlags_Statics(flagsClass)->useDebugOverrides;
}

Skarrow_TimedEventDebugOverrides_t* DebugValues()
{
    return Skarrow_TimedEventDebugOverrides_get_Instance(nullptr);
}

// The call goes through the interface slot and may run script code, so anything read from the
// manager beforehand can be out of date afterwards. The event must not be null; the callers here
// test that first.
int32_t KindOf(QorvObject* event, QorvClass* eventInterface)
{
    return qorv::codegen::CallInterface<int32_t>(event, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot);
}

bool IsActive(QorvObject* event, QorvClass* eventInterface)
{
    return qorv::codegen::CallInterface<bool>(event, eventInterface, Skarrow_ITimedEvent_IsActive_Slot);
}

// The field is passed by reference and read only at this moment. If Discard ran earlier in the
// same refresh, the list is already emptied and its former listeners are not reached.
void Notify(System_Action_t*& list)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(list));
}

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Starts a wait on the host's behaviour; with delay 0 it runs to its end within this call.
void StartWait(VexelEngine_CilBehaviour_t* behaviour, float delay, bool isEnd, QorvClass* waitClass)
{
    // Without a live behaviour no wait is made and the caller gets no sign of it; Setup checks the
    // host itself after the start wait.
    if (!Alive(behaviour))
        return;
    auto* wait = qorv::codegen::New<Skarrow_TimedEventWait_t>(waitClass);
    Skarrow_TimedEventWait_ctor(wait, delay, isEnd, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        behaviour, reinterpret_cast<QorvObject*>(wait), nullptr);
}

// --- TimedEventWait -------------------------------------------------------------------------------

extern "C" void Skarrow_TimedEventWait_ctor(Skarrow_TimedEventWait_t* self, float delay, bool isEnd,
                                            const QorvMethod*)
{
    // The wait has two states: step 0 is still waiting and step 1 is done. It keeps no pointer to
    // a manager, only which of the two endings it stands for.
    NullCheck(self)->delay = delay;
    self->elapsed = 0.0f;
    self->isEnd = isEnd;
    self->step = 0;
}

// The wait hands no object to the scheduler; how long it lasts is decided by the elapsed time in
// MoveNext alone.
extern "C" QorvObject* Skarrow_TimedEventWait_get_Current(Skarrow_TimedEventWait_t*, const QorvMethod*)
{
    return nullptr;
}

// A wait cannot be rewound. Setup makes new wait objects on a new host instead.
extern "C" void Skarrow_TimedEventWait_Reset(Skarrow_TimedEventWait_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_TimedEventWait_MoveNext(Skarrow_TimedEventWait_t* self, const QorvMethod*)
{
    // Once done, further steps do nothing, so the handler of a wait runs at most once.
    if (NullCheck(self)->step != 0)
        return false;
    // The time is added after the test, so the wait ends at the first step that finds enough time
    // gathered. With a delay of 1.0 and steps of 0.4, three calls bring elapsed to 1.2 and the
    // fourth finishes. A delay of 0 finishes in the first call.
    if (self->elapsed < self->delay)
    {
        self->elapsed += Skarrow_RealTimeClock_get_DeltaTime(nullptr);
        return true;
    }
    // Marked as done before the handler runs, because the handler reaches script code: if that
    // raises or steps this wait again, the handler is not entered a second time.
    self->step = 1;
    // The manager is looked up only now, so the wait serves whichever instance is current when it
    // ends. The lookup creates and initializes one if there is none.
    Manager* manager = Skarrow_TimedEventManager_get_Instance(nullptr);
    if (self->isEnd)
        Skarrow_TimedEventManager_OnEndWaitDone(manager, nullptr);
    else
        Skarrow_TimedEventManager_OnStartWaitDone(manager, nullptr);
    return false;
}

// --- TimedEventManager ----------------------------------------------------------------------------

// The instance is stored before Init runs, so that a listener reached from Init finds it.
extern "C" Manager* Skarrow_TimedEventManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_get_Instance);
    auto* statics = Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"));
    if (statics->instance != nullptr)
        return statics->instance;
    auto* made = qorv::codegen::New<Manager>(QORV_CLASS("Skarrow.TimedEventManager"));
    Skarrow_TimedEventManager_ctor(made, nullptr);
    statics->instance = made;
    Skarrow_TimedEventManager_Init(made, nullptr);
    return made;
}

// Undoes what Init and Setup built up and leaves the statics empty, so the next get_Instance makes
// a fresh manager. The three listener lists are emptied too: listeners have to subscribe again to
// hear from the next manager.
extern "C" void Skarrow_TimedEventManager_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_Discard);
    auto* statics = Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"));
    // The handler is null for a manager whose Init never subscribed. Otherwise the stored delegate
    // is the very one given to all three sources, and it must leave all three, or they would go on
    // calling Setup on the discarded manager.
    if (Manager* old = statics->instance)
        if (old->setupHandler != nullptr)
        {
            Skarrow_OnlineSettings_remove_Updated(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                  old->setupHandler, nullptr);
            Skarrow_ScreenController_remove_ApplicationResumed(old->setupHandler, nullptr);
            Skarrow_AgeRestriction_remove_Changed(old->setupHandler, nullptr);
        }
    // The waits run on this host. If it stayed alive, a wait that ended later would call
    // get_Instance and so bring a new manager into being after the discard.
    if (Alive(statics->timerHost))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(statics->timerHost), nullptr);
    statics->timerHost = nullptr;
    statics->instance = nullptr;
    statics->eventEnded = nullptr;
    statics->eventStarted = nullptr;
    statics->currentEventChanged = nullptr;
}

// Only sets fields; the subscriptions are left to Init. That method relies on setupHandler being
// null in a new object.
extern "C" void Skarrow_TimedEventManager_ctor(Manager* self, const QorvMethod*)
{
    NullCheck(self)->currentEvent = nullptr;
    self->initialized = false;
}

extern "C" bool Skarrow_TimedEventManager_get_Initialized(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->initialized;
}

extern "C" void Skarrow_TimedEventManager_Init(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_Init);
    // Both tests are needed. initialized turns true only at the end, while setupHandler is set
    // before Setup runs, so a listener that calls Init again during the first Setup returns here
    // instead of subscribing a second time.
    if (NullCheck(self)->initialized || self->setupHandler != nullptr)
        return;
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.TimedEventManager::Setup")), nullptr);
    // Kept because Discard needs this delegate to unsubscribe, and because it marks Init as begun.
    // It is bound to this instance, so each later update of a source runs Setup on this manager.
    self->setupHandler = handler;
    Skarrow_OnlineSettings_add_Updated(Skarrow_OnlineSettings_get_Instance(nullptr), handler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(handler, nullptr);
    Skarrow_AgeRestriction_add_Changed(handler, nullptr);
    Skarrow_TimedEventManager_Setup(self, nullptr);
    // Set last: listeners reached from the first Setup still read get_Initialized as false.
    self->initialized = true;
}

// Returns the stored event as it is, even when it is not active. GetActiveEvent adds the activity
// and kind tests.
extern "C" QorvObject* Skarrow_TimedEventManager_get_CurrentEvent(Manager* self, const QorvMethod*)
{
    return NullCheck(self)->currentEvent;
}

// A bare store: it neither calls Initialize on the event nor raises currentEventChanged. The next
// refresh replaces the value if its id or kind differs from the configured ones.
extern "C" void Skarrow_TimedEventManager_set_CurrentEvent(Manager* self, QorvObject* value,
                                                           const QorvMethod*)
{
    NullCheck(self)->currentEvent = value;
}

// Returns the current event if it is active and of the wanted kind, else null. Kind 0 stands for
// any kind, which is how ActiveEvent uses it.
extern "C" QorvObject*
Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(Manager* self, int32_t kind,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind);
    QorvObject* current = NullCheck(self)->currentEvent;
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    if (current == nullptr || !IsActive(current, eventInterface))
        return nullptr;
    // The active test is script code; the event it answered for is the one returned.
    if (kind != 0 && KindOf(current, eventInterface) != kind)
        return nullptr;
    return current;
}

extern "C" QorvObject* Skarrow_TimedEventManager_ActiveEvent(Manager* self, const QorvMethod*)
{
    return Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(self, 0, nullptr);
}

extern "C" Skarrow_LetterEvent_t*
Skarrow_TimedEventManager_GetActiveEvent__Skarrow_LetterEvent(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetActiveEvent__Skarrow_LetterEvent);
    return SkarrowTimedEvents::ActiveEventAs<Skarrow_LetterEvent_t>(
        self, QORV_CLASS("Skarrow.LetterEvent"), QORV_CLASS("System.InvalidCastException"));
}

// Neither argument may be null. For a type printed as X and an error printed as Y the logged line
// reads "TimedEventManager.GetActiveEvent: the active event is no X: Y".
extern "C" void Skarrow_TimedEventManager_LogMismatch(System_Type_t* expected, System_Exception_t* error,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_LogMismatch);
    QorvString* typeName =
        qorv::codegen::CallVirtual<QorvString*>(NullCheck(expected), System_Object_ToString_Slot);
    QorvString* message =
        qorv::codegen::CallVirtual<QorvString*>(NullCheck(error), System_Object_ToString_Slot);
    QorvString* text = qorv::codegen::CallMethod<QorvString*>(
        QORV_METHOD("System.String::Concat(System.String,System.String,System.String,System.String)"),
        QORV_STRING("TimedEventManager.GetActiveEvent: the active event is no "), typeName, QORV_STRING(": "),
        message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(text), nullptr, nullptr);
}

// Never below 0: an event that is still current after its end shows no time left.
extern "C" int32_t Skarrow_TimedEventManager_GetSecondsRemaining(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetSecondsRemaining);
    const double now = Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr);
    QorvObject* current = NullCheck(self)->currentEvent;
    if (current == nullptr || !IsActive(current, QORV_CLASS("Skarrow.ITimedEvent")))
        return 0;
    const int64_t end = Skarrow_TimedEventManager_GetEventEndTime(nullptr);
    if (end <= 0)
        return 0;
    // The fraction of the current second is dropped, so a started second still counts: with an end
    // of 1000 and a time of 990.7 the result is 10. The difference is taken in 64 bits and then
    // capped, so a far-off end cannot wrap into a negative number.
    const int64_t left = end - int64_t(std::trunc(now));
    return left <= 0 ? 0 : left > INT32_MAX ? INT32_MAX : int32_t(left);
}

// Brings currentEvent in line with the configured kind and id: a matching event is kept, any other
// is replaced by a new one or by null.
extern "C" void Skarrow_TimedEventManager_RefreshCurrentEvent(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_RefreshCurrentEvent);
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    // The old event is refreshed before the configuration is read, even if it is replaced further
    // down. Its code may change currentEvent, which is why the field is read again below.
    if (QorvObject* current = NullCheck(self)->currentEvent)
        qorv::codegen::CallInterface<void>(current, eventInterface, Skarrow_ITimedEvent_OnRefresh_Slot);
    const int32_t kind = Skarrow_TimedEventManager_GetConfiguredEventKind(nullptr);
    const int64_t id = Skarrow_TimedEventManager_GetEventId(nullptr);
    QorvObject* current = self->currentEvent;
    // Outside the event window the configured kind is 0. With no current event this is false as
    // well, so each refresh without an event passes through the branch below and ends by storing
    // null again.
    const bool same = current != nullptr &&
                      qorv::codegen::CallInterface<int64_t>(current, eventInterface,
                                                            Skarrow_ITimedEvent_get_Id_Slot) == id &&
                      KindOf(current, eventInterface) == kind;
    if (!same)
    {
        // Partial progress survives only a change to the Tiers kind. A change to another kind, or
        // to none, resets it, and this happens before the birth date test, so also when that test
        // ends the refresh.
        if (kind != Skarrow_TimedEventKind_Tiers)
            Skarrow_GoalCatalogue_ResetPartialProgress(nullptr);
        // Leaves the earlier event in place and raises no notification. Init has subscribed Setup
        // to the age restriction's change, so a change there leads to another refresh.
        if (Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr))
            return;
        QorvObject* made = nullptr;
        switch (kind)
        {
        case Skarrow_TimedEventKind_Board:
            made = reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_Basic:
            made = reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_Plain:
            made = reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_Prefab:
            made = reinterpret_cast<QorvObject*>(Skarrow_PrefabTimedEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_Tiers:
            made = reinterpret_cast<QorvObject*>(Skarrow_LetterEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_FeaturedCharacter:
            made = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEvent_Create(kind, id, nullptr));
            break;
        case Skarrow_TimedEventKind_Character:
            // This kind and LockedBoard are created from the end time instead of the id. They get
            // the id through the Initialize call after the switch.
            made = reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(
                kind, Skarrow_TimedEventManager_GetEventEndTime(nullptr), nullptr));
            break;
        case Skarrow_TimedEventKind_LockedBoard:
            made = reinterpret_cast<QorvObject*>(Skarrow_BoardTimedEvent_Create(
                kind, Skarrow_TimedEventManager_GetEventEndTime(nullptr), nullptr));
            break;
        default:
            // Kind 0 and values outside 1 to 8.
            break;
        }
        if (made != nullptr &&
            (kind == Skarrow_TimedEventKind_Character || kind == Skarrow_TimedEventKind_LockedBoard))
            qorv::codegen::CallInterface<void>(made, eventInterface, Skarrow_ITimedEvent_Initialize_Slot,
                                               kind, id);
        // Stored before the notification, so that its listeners already find the new event. A null
        // here clears the event when the window is closed or the kind is unknown.
        self->currentEvent = made;
    }
    // Raised after a kept event too, so a listener cannot take the call as proof that the event
    // was replaced.
    Notify(Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->currentEventChanged);
}

// Runs once from Init and again whenever one of the three sources reports a change. Each run reads
// the times anew and replaces all waits, so a changed schedule needs no separate cancelling.
extern "C" void Skarrow_TimedEventManager_Setup(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_Setup);
    NullCheck(self);
    auto* statics = Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"));
    const int64_t end = Skarrow_TimedEventManager_GetEventEndTime(nullptr);
    const int64_t start = Skarrow_TimedEventManager_GetEventStartTime(nullptr);
    // Rounded down so that a wait ends no earlier than its target: with an end of 1000 and a time
    // of 990.7 the delay is 10, which runs out at about 1000.7, when the window is already closed.
    const int64_t now = int64_t(std::trunc(Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr)));
    // Destroyed at once, so that the waits of an earlier setup stop before new ones start.
    if (Alive(statics->timerHost))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(statics->timerHost), nullptr);
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(host, QORV_STRING("TimedEventTimers"),
                                       QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"));
    // Keeps the host, and with it the running waits, across scene changes while the application is
    // playing.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(host), nullptr);
    QorvClass* hostClass = QORV_CLASS("Skarrow.TimedEventTimerHost");
    auto* behaviour =
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            host,
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hostClass))),
            QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)")));
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(
        VexelEngine_GameObject_get_transform_Wrapper(host, nullptr), 3, nullptr);
    // Must be stored before the first wait starts. A start wait with delay 0 runs listeners inside
    // StartWait, and a Setup called by them has to find this host in order to destroy it.
    statics->timerHost = host;
    QorvClass* waitClass = QORV_CLASS("Skarrow.TimedEventWait");
    // Key85 holds the time at which the last end wait finished. With Key85 at 500 and a start of
    // 1000, a time of 900 gives a wait of 100 seconds, and a time of 1200 gives delay 0, so the
    // start is handled within this call. With Key85 at 1000 or later no start wait is made.
    if (Skarrow_PlayerProfile_get_Key85(Profile(), nullptr) < start)
        StartWait(behaviour, now < start ? float(start - now) : 0.0f, false, waitClass);
    // A listener of a finished start wait may have run Setup again, which scheduled its own waits.
    if (statics->timerHost != host || !Alive(host))
        return;
    // An end that is not set or has already passed gets no wait, so eventEnded is not raised later
    // for an event that ran out before this setup.
    if (end > 0 && end - now > 0)
        StartWait(behaviour, float(end - now), true, waitClass);
    if (statics->timerHost != host)
        return;
    // After a start wait with delay 0 this is the second refresh in the same call: the first came
    // from OnStartWaitDone. An event created by the first is then kept and gets its OnRefresh.
    Skarrow_TimedEventManager_RefreshCurrentEvent(self, nullptr);
}

extern "C" void Skarrow_TimedEventManager_OnStartWaitDone(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_OnStartWaitDone);
    // Refreshed first, so that listeners of eventStarted can read the new event from the manager.
    Skarrow_TimedEventManager_RefreshCurrentEvent(self, nullptr);
    Notify(Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventStarted);
}

extern "C" void Skarrow_TimedEventManager_OnEndWaitDone(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_OnEndWaitDone);
    const int64_t now = int64_t(std::trunc(Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr)));
    // Written before anything that may run Setup again. With a start of 1000 and an end of 2000, a
    // stored 2000 is no longer below the start, so such a Setup does not announce the finished
    // event as started.
    Skarrow_PlayerProfile_set_Key85(Profile(), now, nullptr);
    // With the window closed the configured kind is 0, so this clears the current event before the
    // eventEnded listeners run, unless a missing birth date ends the refresh early.
    Skarrow_TimedEventManager_RefreshCurrentEvent(self, nullptr);
    Notify(Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventEnded);
}

extern "C" bool Skarrow_TimedEventManager_IsWithinEventWindow(const QorvMethod*)
{
    const int64_t end = Skarrow_TimedEventManager_GetEventEndTime(nullptr);
    if (end <= 0)
        return false;
    const int64_t start = Skarrow_TimedEventManager_GetEventStartTime(nullptr);
    const double now = Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr);
    if (start > 0 && !(now > double(start)))
        return false;
    return now < double(end);
}

// A kind text that names no member gives 0; the parse error does not leave.
extern "C" int32_t Skarrow_TimedEventManager_GetConfiguredEventKind(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetConfiguredEventKind);
    // Comes before either source is read, so debug values are bound to the window just like the
    // online setting.
    if (!Skarrow_TimedEventManager_IsWithinEventWindow(nullptr))
        return 0;
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
    {
        int32_t kind = 0;
        qorv::codegen::TryCatch(
            QORV_CLASS("System.Exception"),
            [&] { kind = Skarrow_TimedEventDebugOverrides_get_Kind(DebugValues(), nullptr); },
            [&](QorvException*) { kind = 0; });
        return kind;
    }
    QorvString* text = Setting("timed_event_kind");
    if (text == nullptr)
        return 0;
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.TimedEventKind"));
    // Upper and lower case are treated alike here, unlike the lent board's name in
    // RevokeExpiredEventBoard, which must match exactly.
    const int32_t index = members.IgnoreCaseIndex(qorv::codegen::StringView(text));
    return index < 0 ? 0 : int32_t(members.values[size_t(index)]);
}

// Does not look at the window, so an id can be returned while the configured kind is 0. With debug
// values on, the online setting is not used as a fallback.
extern "C" int64_t Skarrow_TimedEventManager_GetEventId(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetEventId);
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return ParseOrZero(
            Skarrow_TimedEventDebugOverrides_Get(DebugValues(), QORV_STRING("timed_event_id"), nullptr));
    return ParseOrZero(Setting("timed_event_id"));
}

// The debug values' times raise for a stored text that is no number; that reads as not set here.
extern "C" int64_t Skarrow_TimedEventManager_GetEventStartTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetEventStartTime);
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return ParseOrZero(
            Skarrow_TimedEventDebugOverrides_Get(DebugValues(), QORV_STRING("timed_event_start"), nullptr));
    return ParseOrZero(Setting("timed_event_start"));
}

// Negative numbers pass through unchanged. Setup, GetSecondsRemaining and the window test
// therefore check for an end above 0 instead of comparing with 0.
extern "C" int64_t Skarrow_TimedEventManager_GetEventEndTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetEventEndTime);
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return ParseOrZero(
            Skarrow_TimedEventDebugOverrides_Get(DebugValues(), QORV_STRING("timed_event_end"), nullptr));
    return ParseOrZero(Setting("timed_event_end"));
}

extern "C" double Skarrow_TimedEventManager_GetNowEpochSeconds(const QorvMethod*)
{
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // Ticks since the epoch divided by ticks per second. A DateTime has 10,000,000 ticks per
    // second, so 15,000,000 ticks past the epoch give 1.5. Callers that need whole seconds
    // truncate the result themselves.
    return double(now.ticks - SkarrowTimeText::kEpochTicks) / double(SkarrowTimeText::kTicksPerSecond);
}

// The end time serves as the mark of the seen event. If an event marked at 2000 is moved to end at
// 2600, IsEventSeen answers false until it is marked again.
extern "C" void Skarrow_TimedEventManager_MarkEventSeen(Manager* self, const QorvMethod*)
{
    if (NullCheck(self)->currentEvent == nullptr)
        return;
    Skarrow_PlayerProfile_set_Key86(Profile(), Skarrow_TimedEventManager_GetEventEndTime(nullptr), nullptr);
}

extern "C" bool Skarrow_TimedEventManager_IsEventSeen(Manager* self, const QorvMethod*)
{
    if (NullCheck(self)->currentEvent == nullptr)
        return false;
    return Skarrow_PlayerProfile_get_Key86(Profile(), nullptr) ==
           Skarrow_TimedEventManager_GetEventEndTime(nullptr);
}

// A stored board name that names no board is logged and the loan record is cleared.
extern "C" void Skarrow_TimedEventManager_RevokeExpiredEventBoard(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_RevokeExpiredEventBoard);
    Skarrow_PlayerProfile_t* profile = Profile();
    if (!Skarrow_PlayerProfile_get_Key83(profile, nullptr))
        return;
    // The loan stands only while time is left and the event is still the one stored in Key87. If
    // 12 is stored and the configured id is now 13, the loan ends even with seconds remaining.
    if (Skarrow_TimedEventManager_GetSecondsRemaining(self, nullptr) > 0 &&
        Skarrow_PlayerProfile_get_Key87(profile, nullptr) == Skarrow_TimedEventManager_GetEventId(nullptr))
        return;
    QorvString* name = Skarrow_PlayerProfile_get_Key89(profile, nullptr);
    // A record without a board name has nothing to look up and goes straight to being cleared.
    if (name != nullptr && name->length > 0)
    {
        const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(QORV_CLASS("Skarrow.BoardId"));
        const int32_t index = members.ExactIndex(qorv::codegen::StringView(name));
        if (index < 0)
            Skarrow_GameLog_Error(
                reinterpret_cast<QorvObject*>(System_String_Concat_String_String(
                    QORV_STRING("TimedEventManager: the lent board is no board: "), name, nullptr)),
                nullptr, nullptr);
        else
        {
            const int32_t board = int32_t(members.values[size_t(index)]);
            if (Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr) == board)
            {
                Skarrow_PlayerProfile_RevokeBoard(profile, board, nullptr);
                // Key52 is read after the revocation, so the screen gets the value the profile
                // holds once the board is gone.
                Skarrow_UIManager_SetSelectedBoard(Skarrow_PlayerProfile_get_Key52(profile, nullptr),
                                                   nullptr);
            }
        }
    }
    // Each path past the two early returns ends here, also the one with an unknown name. Later
    // calls then stop at the first test until the flag is set again, so the error is not logged at
    // every call.
    Skarrow_PlayerProfile_set_Key83(profile, false, nullptr);
}

// The lists are static and do not belong to an instance, so a listener can subscribe before any
// manager exists, and subscribing does not create one.
extern "C" void Skarrow_TimedEventManager_add_EventEnded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_add_EventEnded);
    SkarrowEvents::Add(Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventEnded,
                       value);
}

// After Discard the list is already empty, so a listener that unsubscribes late finds nothing left
// to take out.
extern "C" void Skarrow_TimedEventManager_remove_EventEnded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_remove_EventEnded);
    SkarrowEvents::Remove(
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventEnded, value);
}

// Listeners must cope with repeated calls for one event: until an end wait has finished, each
// Setup after the start makes a new start wait with delay 0 and raises this again.
extern "C" void Skarrow_TimedEventManager_add_EventStarted(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_add_EventStarted);
    SkarrowEvents::Add(
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventStarted, value);
}

extern "C" void Skarrow_TimedEventManager_remove_EventStarted(System_Action_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_remove_EventStarted);
    SkarrowEvents::Remove(
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->eventStarted, value);
}

// Subscribing triggers no call for an event that is already current; a late listener has to read
// CurrentEvent itself.
extern "C" void Skarrow_TimedEventManager_add_CurrentEventChanged(System_Action_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_add_CurrentEventChanged);
    SkarrowEvents::Add(
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->currentEventChanged,
        value);
}

extern "C" void Skarrow_TimedEventManager_remove_CurrentEventChanged(System_Action_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_remove_CurrentEventChanged);
    SkarrowEvents::Remove(
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->currentEventChanged,
        value);
}
} // namespace SkarrowTimedEventManager
