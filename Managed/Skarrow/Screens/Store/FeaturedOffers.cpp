// Skarrow.OfferWait, BoardOffer and CharacterOffer (FeaturedOffers.decl). Main thread only.
//
// The two offers are one family: the helpers below take the offer's fields, window and events;
// each class only names its item, its profile window, its debug overrides and its ShouldShow.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferWait.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/FeaturedOffers.usages.h"

namespace
{
// A System.DateTime tick is 100 nanoseconds, so ten million make a second. StartOfferTimers
// divides tick differences by this to get the seconds an OfferWait counts.
constexpr int64_t kTicksPerSecond = 10000000;

// The board offer's popup name (CharacterOffer.PopupName of the declaration).
constexpr char16_t kCharacterPopup[] = u"CharacterOfferPopup";

// The fields and window one offer's timers work on.
struct OfferParts
{
    // References, so StartOfferTimers replaces the waits held in the offer itself even though
    // OfferParts is passed by value. The offer must outlive the call.
    QorvObject*& startWait;
    QorvObject*& endWait;
    System_DateTime_t start;
    System_DateTime_t end;
    // The delegates as they stood when the timers were restarted. The start wait takes the first
    // and the end wait the second.
    System_Action_t* started;
    System_Action_t* ended;
};

// Builds a wait without starting it. Nothing is counted and the action cannot run until something
// steps the result through MoveNext, as the coroutine host does after StartOfferWait.
QorvObject* NewOfferWait(float seconds, System_Action_t* action, QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<Skarrow_OfferWait_t>(waitClass);
    Skarrow_OfferWait_ctor(wait, seconds, action, nullptr);
    return reinterpret_cast<QorvObject*>(wait);
}

// Starts the wait on the coroutine host while the application plays; outside play it stays
// unstarted (the coroutine host refuses).
void StartOfferWait(QorvObject* wait)
{
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        Skarrow_CoroutineHost_Start(wait, nullptr);
}

// Replaces both waits according to where the present moment lies. Before the start it makes two
// waits, between start and end it makes the end wait alone, and from the end onwards it makes none
// and leaves both fields null. A start that has already passed is therefore not announced again on
// a restart.
void StartOfferTimers(OfferParts parts, QorvClass* waitClass)
{
    // Read once so that both waits are measured from the same moment.
    const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
    // The old waits are stopped while the fields still refer to them. Clearing the fields first
    // would lose the references and leave the old waits running beside the new ones, so their
    // actions could run twice.
    Skarrow_CoroutineHost_Stop(parts.startWait, nullptr);
    Skarrow_CoroutineHost_Stop(parts.endWait, nullptr);
    parts.startWait = nullptr;
    parts.endWait = nullptr;
    if (now < parts.start.ticks)
    {
        // The conversion to double comes before the division so that part seconds survive. With
        // the start 15,000,000 ticks ahead the wait lasts 1.5 seconds, where whole-number division
        // would give 1. The surrounding test keeps the duration above zero.
        parts.startWait = NewOfferWait(float(double(parts.start.ticks - now) / kTicksPerSecond), parts.started, waitClass);
        StartOfferWait(parts.startWait);
    }
    if (now < parts.end.ticks)
    {
        // Measured from now and not from the start, since the two waits run side by side. With the
        // start 30 seconds away and the end 90 seconds away, the durations are 30 and 90, not 30
        // and 60.
        parts.endWait = NewOfferWait(float(double(parts.end.ticks - now) / kTicksPerSecond), parts.ended, waitClass);
        StartOfferWait(parts.endWait);
    }
}

// Both bounds are exclusive. For a window from tick 100 to tick 200, ticks 101 to 199 are open
// while 100 and 200 are not. A window whose end is not after its start is never open.
bool OfferWindowOpen(System_DateTime_t start, System_DateTime_t end)
{
    const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
    return start.ticks < now && now < end.ticks;
}

// Binds an instance method to its target as a System.Action. Each call makes a new delegate
// object, so adding and later removing a handler depends on delegates comparing by target and
// method, not by identity.
System_Action_t* OfferAction(QorvObject* target, const QorvMethod* method, QorvClass* actionClass)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(action), target, method);
    return action;
}

// The timer and window routines both offers share; `Offer` and `Statics` are the offer's generated
// instance and statics types.

// Restarts the offer's start and end waits for the window [start, end).
template <typename Offer, typename Statics>
void RestartOfferTimers(Offer* self, Statics* statics, System_DateTime_t start, System_DateTime_t end,
                        QorvClass* waitClass)
{
    // The first two members bind to the offer's own fields, so the new waits are stored there. The
    // events are read afresh on each restart, and the waits carry the delegates read at that
    // moment.
    StartOfferTimers({self->startWait, self->endWait, start, end, SkarrowEvents::Read(statics->started),
                      SkarrowEvents::Read(statics->ended)},
                     waitClass);
}

// Hooks `startTimers` to application resumes and starts the timers, once per offer.
template <typename Offer>
void InitializeOffer(Offer* self, void (*startTimers)(Offer*, const QorvMethod*), const QorvMethod* startTimersMethod,
                     QorvClass* actionClass)
{
    // A second call on the same offer returns here, which keeps it from hooking the resume event
    // twice and from restarting its waits.
    if (qorv::codegen::NullCheck(self)->initialised)
        return;
    // The same routine arrives in two forms: `startTimersMethod` is the method record the delegate
    // needs, and `startTimers` is the function called directly below. Callers must pass a matching
    // pair, or a resume would run something other than the first start did.
    Skarrow_ScreenController_add_ApplicationResumed(
        OfferAction(reinterpret_cast<QorvObject*>(self), startTimersMethod, actionClass), nullptr);
    startTimers(self, nullptr);
    self->initialised = true;
}

// Stops a discarded offer's waits and unhooks it from application resumes.
template <typename Offer>
void DiscardOffer(Offer* offer, const QorvMethod* startTimersMethod, QorvClass* actionClass)
{
    // Discarding before any instance was made, or twice in a row, arrives here with null and has
    // nothing to undo.
    if (offer == nullptr)
        return;
    Skarrow_CoroutineHost_Stop(offer->startWait, nullptr);
    Skarrow_CoroutineHost_Stop(offer->endWait, nullptr);
    // The hook was added by InitializeOffer, which sets this flag. The delegate built here is a
    // new object but equals the one added there because target and method match, so both places
    // must be given the same method record.
    if (offer->initialised)
        Skarrow_ScreenController_remove_ApplicationResumed(
            OfferAction(reinterpret_cast<QorvObject*>(offer), startTimersMethod, actionClass), nullptr);
}

// Compares a counted managed string with a zero-terminated literal, exactly and with case. A null
// string, such as a missing popup name, matches nothing.
bool IsOfferPopup(QorvString* text, const char16_t* expected)
{
    if (text == nullptr)
        return false;
    int32_t i = 0;
    // The length test comes before the character read, so a shorter text is never read past its
    // end. "CharacterOffer" has 14 characters and fails at i = 14, where the literal still has
    // "Popup" to go.
    for (; expected[i] != 0; ++i)
        if (i >= text->length || text->chars[i] != expected[i])
            return false;
    // Reaching this point proves just that the text begins with the literal. Equal lengths rule
    // out a longer name: a 20-character text that starts with the 19-character
    // "CharacterOfferPopup" is refused here.
    return i == text->length;
}
} // namespace

// --- OfferWait ---------------------------------------------------------------------------------------

extern "C" void Skarrow_OfferWait_ctor(Skarrow_OfferWait_t* self, float duration, System_Action_t* action,
                                       const QorvMethod*)
{
    // Sets the duration and action and leaves the rest alone. A new wait relies on managed
    // allocation having zeroed `state`, because MoveNext must begin at case 0.
    qorv::codegen::NullCheck(self);
    self->duration = duration;
    self->action = action;
}

extern "C" QorvObject* Skarrow_OfferWait_get_Current(Skarrow_OfferWait_t* self, const QorvMethod*)
{
    // MoveNext writes null here on every step, so a wait hands its host no object to wait on; it
    // just asks to be stepped again.
    return qorv::codegen::NullCheck(self)->current;
}

// The wait as a state machine: states 0 and 1 each use up one step, state 2 resets the count,
// state 3 counts, and -1 means finished. True asks for another step and false ends the wait. With
// a duration of 1 and steps of 0.4 seconds, calls one and two count nothing, calls three to five
// bring `elapsed` to 0.4, 0.8 and 1.2, and call six runs the action.
extern "C" bool Skarrow_OfferWait_MoveNext(Skarrow_OfferWait_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->current = nullptr;
    switch (self->state)
    {
    case 0:
    case 1:
        // Two steps pass before any time is counted, whatever the duration. Even a wait of zero
        // seconds runs its action on the third call and not sooner.
        self->state += 1;
        return true;
    case 2:
        self->elapsed = 0.0f;
        self->state = 3;
        // Counting begins in the same step that clears `elapsed`, so state 2 does not use up a
        // step of its own.
        [[fallthrough]];
    case 3:
        // Tested before the step's time is added, so the action runs on the step after the one
        // that reaches the duration.
        if (self->elapsed < self->duration)
        {
            self->elapsed += Skarrow_RealTimeClock_get_DeltaTime(nullptr);
            return true;
        }
        // Marked finished before the action is called. The action may restart the offer's timers
        // or step this wait again, and by then the wait must already count as over so that the
        // action runs once.
        self->state = -1;
        SkarrowCallbacks::SafeInvoke<void>(self->action);
        return false;
    // Reached with state -1, after the action has run or after Dispose. Further steps keep
    // returning false and do nothing.
    default:
        return false;
    }
}

extern "C" void Skarrow_OfferWait_Reset(Skarrow_OfferWait_t*, const QorvMethod*)
{
    // A wait runs through once and cannot be rewound. To wait again, make a new one, as
    // StartOfferTimers does.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_OfferWait_Dispose(Skarrow_OfferWait_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->disposing = true;
    // Sends any later MoveNext to its default case, so a wait disposed before its time ends
    // without running its action.
    self->state = -1;
}

// --- BoardOffer --------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardOffer_ctor(Skarrow_BoardOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
    // Construction already hooks the resume event and starts the timers, so making an offer has
    // effects beyond the object itself. get_Instance stores the object first for that reason.
    Skarrow_BoardOffer_Initialize(self, nullptr);
}

extern "C" Skarrow_BoardOffer_t* Skarrow_BoardOffer_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_get_Instance);
    auto* statics = Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"));
    // Made on first use, and made anew on the first use after Discard.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_BoardOffer_t>(QORV_CLASS("Skarrow.BoardOffer"));
        // Kept before the constructor runs: Initialize's first StartTimers may raise events whose
        // handlers read the instance.
        statics->instance = made;
        Skarrow_BoardOffer_ctor(made, nullptr);
        // Both readers are static methods, hence the null target. They are set after the
        // constructor and just when an instance is made, so later calls do not replace them.
        auto* board = qorv::codegen::New<System_Func_1_Skarrow_BoardId_t>(QORV_CLASS("System.Func<Skarrow.BoardId>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(board), nullptr,
                                         QORV_METHOD("Skarrow.BoardOffer::ReadFeaturedBoard"));
        Skarrow_BoardUpgradeSelection_set_FeaturedBoardReader(board, nullptr);
        auto* level = qorv::codegen::New<System_Func_1_Int32_t>(QORV_CLASS("System.Func<System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(level), nullptr,
                                         QORV_METHOD("Skarrow.BoardOffer::ReadSelectedLevel"));
        Skarrow_BoardUpgradeSelection_set_FeaturedLevelReader(level, nullptr);
    }
    return statics->instance;
}

extern "C" void Skarrow_BoardOffer_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_Discard);
    auto* statics = Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"));
    Skarrow_BoardOffer_t* offer = statics->instance;
    // Cleared first, so anything that asks for the instance from here on gets a new offer and not
    // the one being taken down. The local keeps the old one for DiscardOffer.
    statics->instance = nullptr;
    // The readers go with the instance. ReadSelectedLevel calls get_Instance, so a level reader
    // left in place could bring a new offer to life, timers included, after the discard. The
    // static Started and Ended events are not touched, and their handlers carry over to the next
    // instance.
    Skarrow_BoardUpgradeSelection_set_FeaturedBoardReader(nullptr, nullptr);
    Skarrow_BoardUpgradeSelection_set_FeaturedLevelReader(nullptr, nullptr);
    DiscardOffer(offer, QORV_METHOD("Skarrow.BoardOffer::StartTimers"), QORV_CLASS("System.Action"));
}

extern "C" int32_t Skarrow_BoardOffer_ReadFeaturedBoard(const QorvMethod*)
{
    return Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
}

extern "C" int32_t Skarrow_BoardOffer_ReadSelectedLevel(const QorvMethod*)
{
    // Goes through get_Instance, so reading the level creates the offer if there is none. The
    // level is then that of a new offer, not one chosen on an earlier instance.
    return Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr);
}

extern "C" int32_t Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->selectedLevel;
}

extern "C" void Skarrow_BoardOffer_set_SelectedLevel(Skarrow_BoardOffer_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->selectedLevel = value;
}

extern "C" QorvObject* Skarrow_BoardOffer_get_StartWait(Skarrow_BoardOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->startWait;
}

extern "C" QorvObject* Skarrow_BoardOffer_get_EndWait(Skarrow_BoardOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->endWait;
}

extern "C" int32_t Skarrow_BoardOffer_get_FeaturedBoardId(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_get_FeaturedBoardId);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // The timers, the window test and the unlock test all take the board from here, so an override
    // moves them together. Waits already running keep the dates of the earlier board until
    // StartTimers runs again.
    return flags->overrideFeaturedBoard ? flags->featuredBoard : 56;
}

extern "C" void Skarrow_BoardOffer_Initialize(Skarrow_BoardOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_Initialize);
    InitializeOffer(self, Skarrow_BoardOffer_StartTimers, QORV_METHOD("Skarrow.BoardOffer::StartTimers"),
                    QORV_CLASS("System.Action"));
}

// Runs from Initialize and on each application resume. A resume works out the remaining seconds
// from the clock again and does not carry on from what the old waits had counted.
extern "C" void Skarrow_BoardOffer_StartTimers(Skarrow_BoardOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_StartTimers);
    qorv::codegen::NullCheck(self);
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    auto* statics = Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"));
    RestartOfferTimers(self, statics, Skarrow_PlayerProfile_GetBoardStartDate(board, nullptr),
                       Skarrow_PlayerProfile_GetBoardEndDate(board, nullptr), QORV_CLASS("Skarrow.OfferWait"));
}

extern "C" bool Skarrow_BoardOffer_IsActive(Skarrow_BoardOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_IsActive);
    qorv::codegen::NullCheck(self);
    // The debug flag skips the date window but not the other conditions: ShouldShow still hides a
    // forced board that is already unlocked or that gives way to the character offer.
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceBoardOffer)
        return true;
    const int32_t board = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    return OfferWindowOpen(Skarrow_PlayerProfile_GetBoardStartDate(board, nullptr),
                           Skarrow_PlayerProfile_GetBoardEndDate(board, nullptr));
}

// Decides whether the board offer may appear, with the character offer taking precedence. If both
// windows are open and neither item is unlocked, the character offer shows and this returns false.
extern "C" bool Skarrow_BoardOffer_ShouldShow(const QorvMethod*)
{
    // Called for its effect, not its result. CharacterOffer.ShouldShow returns early for an
    // unlocked character without touching the instance, so this line is what ensures the character
    // offer exists and has its timers started.
    Skarrow_CharacterOffer_get_Instance(nullptr);
    if (Skarrow_CharacterOffer_ShouldShow(nullptr))
        return false;
    // Covers the case where the character popup is still up although its offer no longer
    // qualifies, for example because the character has just been unlocked or the window has just
    // closed.
    if (IsOfferPopup(Skarrow_ScreenController_get_CurrentPopupName(nullptr), kCharacterPopup))
        return false;
    if (Skarrow_PlayerProfile_IsBoardUnlocked(Skarrow_PlayerProfile_get_Instance(nullptr),
                                              Skarrow_BoardOffer_get_FeaturedBoardId(nullptr), nullptr))
        return false;
    return Skarrow_BoardOffer_IsActive(Skarrow_BoardOffer_get_Instance(nullptr), nullptr);
}

extern "C" QorvObject* Skarrow_BoardOffer_WaitThenInvoke(float seconds, System_Action_t* action,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_WaitThenInvoke);
    // The caller must start the returned wait and keep hold of it. It is not stored in the offer,
    // so neither StartTimers nor Discard will stop it.
    return NewOfferWait(seconds, action, QORV_CLASS("Skarrow.OfferWait"));
}

extern "C" void Skarrow_BoardOffer_add_Started(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_add_Started);
    // The event belongs to the class, not to an instance, so handlers can be added before the
    // offer exists and stay until they are removed.
    SkarrowEvents::Add(Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"))->started, handler);
}

extern "C" void Skarrow_BoardOffer_remove_Started(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_remove_Started);
    SkarrowEvents::Remove(Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"))->started, handler);
}

extern "C" void Skarrow_BoardOffer_add_Ended(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_add_Ended);
    SkarrowEvents::Add(Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"))->ended, handler);
}

extern "C" void Skarrow_BoardOffer_remove_Ended(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardOffer_remove_Ended);
    SkarrowEvents::Remove(Skarrow_BoardOffer_Statics(QORV_CLASS("Skarrow.BoardOffer"))->ended, handler);
}

// --- CharacterOffer ----------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterOffer_ctor(Skarrow_CharacterOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
    Skarrow_CharacterOffer_Initialize(self, nullptr);
}

extern "C" Skarrow_CharacterOffer_t* Skarrow_CharacterOffer_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_get_Instance);
    auto* statics = Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_CharacterOffer_t>(QORV_CLASS("Skarrow.CharacterOffer"));
        // Stored before the constructor for the same reason as in BoardOffer: code reached from
        // the constructor that asks for the instance must find this one and not start making a
        // second.
        statics->instance = made;
        Skarrow_CharacterOffer_ctor(made, nullptr);
    }
    return statics->instance;
}

extern "C" void Skarrow_CharacterOffer_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_Discard);
    auto* statics = Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"));
    Skarrow_CharacterOffer_t* offer = statics->instance;
    // Unlike BoardOffer there are no readers to withdraw, so clearing the instance and stopping
    // its waits is the whole of it. Handlers on the static events stay.
    statics->instance = nullptr;
    DiscardOffer(offer, QORV_METHOD("Skarrow.CharacterOffer::StartTimers"), QORV_CLASS("System.Action"));
}

extern "C" int32_t Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->selectedOutfit;
}

extern "C" void Skarrow_CharacterOffer_set_SelectedOutfit(Skarrow_CharacterOffer_t* self, int32_t value,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->selectedOutfit = value;
}

extern "C" QorvObject* Skarrow_CharacterOffer_get_StartWait(Skarrow_CharacterOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->startWait;
}

extern "C" QorvObject* Skarrow_CharacterOffer_get_EndWait(Skarrow_CharacterOffer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->endWait;
}

extern "C" int32_t Skarrow_CharacterOffer_get_FeaturedCharacterId(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_get_FeaturedCharacterId);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // The single source of the character for the timers, the window and the unlock test. A change
    // of override reaches IsActive at once but reaches the waits at the next StartTimers.
    return flags->overrideFeaturedCharacter ? flags->featuredCharacter : 49;
}

extern "C" void Skarrow_CharacterOffer_Initialize(Skarrow_CharacterOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_Initialize);
    InitializeOffer(self, Skarrow_CharacterOffer_StartTimers, QORV_METHOD("Skarrow.CharacterOffer::StartTimers"),
                    QORV_CLASS("System.Action"));
}

extern "C" void Skarrow_CharacterOffer_StartTimers(Skarrow_CharacterOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_StartTimers);
    qorv::codegen::NullCheck(self);
    // Looked up once so that the start and end dates belong to the same character.
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    auto* statics = Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"));
    RestartOfferTimers(self, statics, Skarrow_PlayerProfile_GetCharacterStartDate(character, nullptr),
                       Skarrow_PlayerProfile_GetCharacterEndDate(character, nullptr), QORV_CLASS("Skarrow.OfferWait"));
}

extern "C" bool Skarrow_CharacterOffer_IsActive(Skarrow_CharacterOffer_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_IsActive);
    qorv::codegen::NullCheck(self);
    // Forcing the offer bypasses its dates, but ShouldShow still refuses a character that is
    // already unlocked.
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceCharacterOffer)
        return true;
    const int32_t character = Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr);
    return OfferWindowOpen(Skarrow_PlayerProfile_GetCharacterStartDate(character, nullptr),
                           Skarrow_PlayerProfile_GetCharacterEndDate(character, nullptr));
}

// Unlike the board's version this consults neither the other offer nor the current popup.
// BoardOffer.ShouldShow calls it, so a call back to the board from here would recurse.
extern "C" bool Skarrow_CharacterOffer_ShouldShow(const QorvMethod*)
{
    if (Skarrow_PlayerProfile_IsCharacterUnlocked(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                  Skarrow_CharacterOffer_get_FeaturedCharacterId(nullptr), nullptr))
        return false;
    return Skarrow_CharacterOffer_IsActive(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr);
}

extern "C" QorvObject* Skarrow_CharacterOffer_WaitThenInvoke(float seconds, System_Action_t* action,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_WaitThenInvoke);
    // Returned unstarted and held by nobody here; the offer's own start and end waits are not
    // affected.
    return NewOfferWait(seconds, action, QORV_CLASS("Skarrow.OfferWait"));
}

extern "C" void Skarrow_CharacterOffer_add_Started(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_add_Started);
    SkarrowEvents::Add(Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"))->started, handler);
}

extern "C" void Skarrow_CharacterOffer_remove_Started(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_remove_Started);
    SkarrowEvents::Remove(Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"))->started, handler);
}

extern "C" void Skarrow_CharacterOffer_add_Ended(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_add_Ended);
    // The end wait carries the delegate read from this field when the timers were last started,
    // and each restart reads it again.
    SkarrowEvents::Add(Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"))->ended, handler);
}

extern "C" void Skarrow_CharacterOffer_remove_Ended(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterOffer_remove_Ended);
    SkarrowEvents::Remove(Skarrow_CharacterOffer_Statics(QORV_CLASS("Skarrow.CharacterOffer"))->ended, handler);
}
