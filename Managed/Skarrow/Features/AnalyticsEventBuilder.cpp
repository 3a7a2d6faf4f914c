// Skarrow.AnalyticsEventRecord, AnalyticsEventBuilder, RunTimeSampling and RunSummaryRoutine
// (AnalyticsEventBuilder.decl).
//
// The callback of a summary is script code that may ask for the next summary or stop the host:
// the pending routine is cleared before it is called.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsEvent.h"
#include "Skarrow/AnalyticsEventBuilder.h"
#include "Skarrow/AnalyticsEventRecord.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EventFactory.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunSummaryRoutine.h"
#include "Skarrow/RunTimeSampling.h"
#include "mscorlib/Action.h"
#include "Skarrow/AnalyticsEventBuilder.usages.h"

namespace
{
using Payload = System_Collections_Generic_Dictionary_2_String_Object_t;
using PayloadOps = qorv::corlib::DictionaryOps<Payload, QorvString*, QorvObject*>;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using SkarrowHttpBodies::NewText;
using RecordCallback = System_Action_1_Skarrow_AnalyticsEventRecord_t;

// The payload keys of the run summary, in payload order.
constexpr const char* kSummaryKeys[] = {"run_time",     "event_count", "first_event_time",
                                        "player_level", "flag_count",  "finished_cleanly"};

// Gets the class from its caller, since this helper has no QORV_METHOD_PROLOGUE and QORV_CLASS is
// used here only under one.
Skarrow_AnalyticsEventBuilder_StaticFields* Builder(QorvClass* klass)
{
    return Skarrow_AnalyticsEventBuilder_Statics(klass);
}

// The null second argument is the delegate's target object: the handlers are static methods and
// have no instance.
System_Action_t* NewBuilderAction(QorvClass* actionClass, const QorvMethod* target)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(action, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return action;
}

// The invariant text of a boxed summary value: integers in decimal, the tenths as the shortest
// text that reads back ("12.2", "12").
std::string SummaryText(double value, bool integer)
{
    char buffer[64];
    // Whole values lose their fraction, so 12.0 prints as "12". One decimal is enough for the rest
    // because the non-integer values come from RoundToTenths. The buffer holds even the largest
    // float, which has 39 digits.
    if (integer || value == std::floor(value))
        std::snprintf(buffer, sizeof(buffer), "%.0f", value);
    else
        std::snprintf(buffer, sizeof(buffer), "%.1f", value);
    return buffer;
}
} // namespace

extern "C" void Skarrow_AnalyticsEventRecord_ctor(Skarrow_AnalyticsEventRecord_t* self, QorvString* name,
                                                  Payload* payload, const QorvMethod*)
{
    // Both references are stored as they are. A record made by Build therefore shares its
    // dictionary with the event it came from, and a change to one shows in the other.
    qorv::codegen::NullCheck(self)->Name = name;
    self->Payload = payload;
}

// Widening to double before scaling matters: 0.35f is slightly below 0.35, so it scales to just
// under 3.5 and gives 0.3. A float product would round up to 3.5 and end as 0.4.
extern "C" double Skarrow_AnalyticsEventBuilder_RoundToTenths(float seconds, const QorvMethod*)
{
    // The float's own value, scaled, rounded to nearest with ties to even (the default rounding
    // mode): 12.25 gives 12.2, 12.75 gives 12.8.
    return std::nearbyint(double(seconds) * 10.0) / 10.0;
}

// Kinds 1 to 8 call the callback before this method returns. Kind 0 only starts a routine, which
// calls it on a later step.
extern "C" void Skarrow_AnalyticsEventBuilder_Build(int32_t kind, RecordCallback* callback,
                                                    QorvObject* argument, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_Build);
    if (kind == 0)
    {
        Skarrow_AnalyticsEventBuilder_StartRunSummary(callback, nullptr);
        return;
    }
    // Kinds 4 and 8 carry the argument's text (a text argument; another object gives none).
    QorvString* text = nullptr;
    // IsInst gives null for an object that is not a string, so a wrong argument type reaches the
    // factory as null text instead of raising a cast error.
    if (kind == 4 || kind == 8)
        text = qorv::codegen::IsInst<QorvString>(argument, qorv_defaults.stringClass);
    Skarrow_AnalyticsEvent_t* made = nullptr;
    switch (kind)
    {
    case 1: made = Skarrow_EventFactory_CreateFirstLaunchEvent(nullptr); break;
    case 2: made = Skarrow_EventFactory_CreateLinkedAccountEvent(nullptr); break;
    case 3: made = Skarrow_EventFactory_CreateOnceEvent(nullptr); break;
    case 4: made = Skarrow_EventFactory_CreateItemEvent(text, nullptr); break;
    case 5: made = Skarrow_EventFactory_CreateBirthDateEvent(nullptr); break;
    case 6: made = Skarrow_EventFactory_CreateIntervalEvent(nullptr); break;
    case 7: made = Skarrow_EventFactory_CreateConsentEvent(nullptr); break;
    case 8: made = Skarrow_EventFactory_CreateTextEvent(text, nullptr); break;
    // An unknown kind ends without calling the callback, unlike an event that is not due, which
    // calls it with a null record. A caller waiting for an answer must pass a known kind.
    default: return;
    }
    // An event that is not due (the once-only kinds after their first build) gives a null record.
    Skarrow_AnalyticsEventRecord_t* record = nullptr;
    if (made != nullptr)
    {
        record = qorv::codegen::New<Skarrow_AnalyticsEventRecord_t>(QORV_CLASS("Skarrow.AnalyticsEventRecord"));
        Skarrow_AnalyticsEventRecord_ctor(record, made->Name, made->Parameters, nullptr);
    }
    SkarrowCallbacks::SafeInvoke<void>(callback, record);
}

extern "C" void Skarrow_AnalyticsEventBuilder_StartRunSummary(RecordCallback* callback,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_StartRunSummary);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // Only one summary can be pending. A second request is dropped together with its callback,
    // which is not queued and will not be called.
    if (statics->summaryRoutine != nullptr)
        return;
    auto* routine = qorv::codegen::New<Skarrow_RunSummaryRoutine_t>(QORV_CLASS("Skarrow.RunSummaryRoutine"));
    Skarrow_RunSummaryRoutine_ctor(routine, callback, nullptr);
    // Stored before Start so that a routine which finishes or is disposed during Start can clear
    // the field. Stored afterwards, an ended routine could stay there and block later summaries.
    statics->summaryRoutine = reinterpret_cast<QorvObject*>(routine);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_AnalyticsEventBuilder_ClearPendingSummary(QorvObject* routine,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_ClearPendingSummary);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // The comparison lets a routine clear only its own entry, so a late Dispose of an old one
    // leaves a newer pending summary in place.
    if (statics->summaryRoutine == routine)
        statics->summaryRoutine = nullptr;
}

// Turns the run's counters into two dictionaries with the same keys: boxed values for the returned
// record and texts for the tracker. The counters are only read, so a second call in the same run
// reports them again; OnRunStarted is what clears them.
extern "C" Skarrow_AnalyticsEventRecord_t*
Skarrow_AnalyticsEventBuilder_BuildRunSummary(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_BuildRunSummary);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    QorvClass* doubleClass = QORV_CLASS("System.Double");
    QorvClass* intClass = QORV_CLASS("System.Int32");
    const double runTime = Skarrow_AnalyticsEventBuilder_RoundToTenths(statics->runTime, nullptr);
    const double firstTime = Skarrow_AnalyticsEventBuilder_RoundToTenths(statics->firstEventTime, nullptr);
    // Rows are matched to kSummaryKeys by index, so both lists and the loop's limit of 6 must
    // change together. The integers pass through double without loss, since it holds each int32
    // exactly.
    struct
    {
        bool present, integer;
        double value;
    } values[] = {
        {true, false, runTime},
        {true, true, double(statics->eventCount)},
        {statics->firstEventSeen, false, firstTime},
        {true, true, double(statics->playerLevel)},
        {true, true, double(statics->flagCount)},
        {true, true, statics->finishedCleanly ? 1.0 : 0.0},
    };
    Payload* payload = PayloadOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 6, nullptr);
    TextMap* texts = TextMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 6, nullptr);
    for (size_t i = 0; i < 6; ++i)
    {
        QorvString* key = NewText(std::string(kSummaryKeys[i]));
        QorvObject* boxed = nullptr;
        // A run without an event keeps the key first_event_time, with a null value in the payload
        // and an empty text for the tracker. That tells it apart from a first event at time 0.
        if (values[i].present)
            boxed = values[i].integer ? qorv::codegen::Box<int32_t>(intClass, int32_t(values[i].value))
                                      : qorv::codegen::Box<double>(doubleClass, values[i].value);
        PayloadOps::Add(payload, key, boxed);
        TextMapOps::Add(
            texts, key,
            NewText(values[i].present ? SummaryText(values[i].value, values[i].integer) : std::string()));
    }
    QorvString* name = NewText(std::string("RunSummary"));
    // Logging is part of building: each call sends one RunSummary event to the tracker, whatever
    // the callback later does with the record.
    Skarrow_AnalyticsTracker_LogEventWithDictionary(name, texts, nullptr);
    auto* record =
        qorv::codegen::New<Skarrow_AnalyticsEventRecord_t>(QORV_CLASS("Skarrow.AnalyticsEventRecord"));
    Skarrow_AnalyticsEventRecord_ctor(record, name, payload, nullptr);
    return record;
}

// Creates the handlers once and subscribes them to the session's events. They are kept in static
// fields, and none of these methods takes the session subscriptions back.
extern "C" void Skarrow_AnalyticsEventBuilder_HookSessionEvents(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_HookSessionEvents);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // A second round of subscriptions would run each handler twice per event and, for example,
    // double flagCount.
    if (statics->hooked)
        return;
    statics->hooked = true;
    QorvClass* actionClass = QORV_CLASS("System.Action");
    statics->runStartedHandler =
        NewBuilderAction(actionClass, QORV_METHOD("Skarrow.AnalyticsEventBuilder::OnRunStarted"));
    // UnhookCounters is tied to RunResetStarting, and OnRunReset calls it too. Whichever comes
    // second finds no counted stats and does nothing.
    statics->resetRoutineHandler =
        NewBuilderAction(actionClass, QORV_METHOD("Skarrow.AnalyticsEventBuilder::UnhookCounters"));
    statics->runResetHandler =
        NewBuilderAction(actionClass, QORV_METHOD("Skarrow.AnalyticsEventBuilder::OnRunReset"));
    auto* flag = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    System_Action_1_ctor_Boolean(
        flag, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnalyticsEventBuilder::OnBoolEvent")),
        QORV_METHOD("System.Action<System.Boolean>::.ctor"));
    statics->flagHandler = flag;
    // Only created here. OnRunStarted attaches it to the current GameStats object, because the
    // counting follows that instance and not the session.
    auto* counter = qorv::codegen::New<System_Action_2_Int32_Int32_t>(
        QORV_CLASS("System.Action<System.Int32,System.Int32>"));
    System_Action_2_ctor_Int32_Int32(
        counter, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.AnalyticsEventBuilder::OnGoalReported")),
        QORV_METHOD("System.Action<System.Int32,System.Int32>::.ctor"));
    statics->counterHandler = counter;
    Skarrow_GameSession_add_RunStarted(statics->runStartedHandler, nullptr);
    Skarrow_GameSession_add_RunResetStarting(statics->resetRoutineHandler, nullptr);
    Skarrow_GameSession_add_RunActivated(statics->flagHandler, nullptr);
    Skarrow_GameSession_add_RunReset(statics->runResetHandler, nullptr);
}

// Clears the previous run's numbers, replaces the sampling routine and moves the goal subscription
// to the current stats object. The armed flag is left alone, as it belongs to the session and not
// to one run.
extern "C" void Skarrow_AnalyticsEventBuilder_OnRunStarted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_OnRunStarted);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    statics->runTime = 0.0f;
    statics->eventCount = 0;
    statics->firstEventSeen = false;
    statics->firstEventTime = 0.0f;
    statics->flagCount = 0;
    statics->interrupted = false;
    statics->finishedCleanly = false;
    statics->ended = false;
    // The level is taken at the start, so a level gained during the run does not show in its
    // summary.
    statics->playerLevel =
        Skarrow_PlayerProfile_get_PlayerLevel(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // An earlier routine left running would add each frame's time a second time. The field can be
    // null here, since OnRunReset clears it.
    Skarrow_CoroutineHost_Stop(statics->samplingRoutine, nullptr);
    auto* sampling = qorv::codegen::New<Skarrow_RunTimeSampling_t>(QORV_CLASS("Skarrow.RunTimeSampling"));
    Skarrow_RunTimeSampling_ctor(sampling, nullptr);
    statics->samplingRoutine = reinterpret_cast<QorvObject*>(sampling);
    Skarrow_CoroutineHost_Start(statics->samplingRoutine, nullptr);
    // The start may be a script's: look the builder's state up again after it.
    statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // Drops the old subscription before countedStats is overwritten. Otherwise the old object
    // could no longer be unhooked, and the same object hooked twice would count each goal twice.
    Skarrow_AnalyticsEventBuilder_UnhookCounters(nullptr);
    // Without a stats instance the run goes on with no goal subscription, and countedStats stays
    // null after the unhooking above.
    if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
    {
        Skarrow_GameStats_add_GoalReported(stats, statics->counterHandler, nullptr);
        statics->countedStats = stats;
    }
}

// Adapts the two-number event to the plain counter; both numbers are ignored, so each report
// counts as one event whatever its values.
extern "C" void Skarrow_AnalyticsEventBuilder_OnGoalReported(int32_t, int32_t, const QorvMethod*)
{
    Skarrow_AnalyticsEventBuilder_OnCounterEvent(nullptr);
}

extern "C" void Skarrow_AnalyticsEventBuilder_OnCounterEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_OnCounterEvent);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    ++statics->eventCount;
    // An event after MarkInterrupted cancels the mark, so only an interruption with no later event
    // makes the run end uncleanly.
    statics->interrupted = false;
    if (!statics->firstEventSeen)
    {
        // The separate flag is needed because 0.0 is a real first time: an event can arrive before
        // any frame time has been added. Later events leave the stored time unchanged.
        statics->firstEventSeen = true;
        statics->firstEventTime = statics->runTime;
    }
}

// The mark lasts until the next counted event or the next run start. If it is still set when
// OnRunReset ends the run, finishedCleanly becomes false.
extern "C" void Skarrow_AnalyticsEventBuilder_MarkInterrupted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_MarkInterrupted);
    Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"))->interrupted = true;
}

extern "C" void Skarrow_AnalyticsEventBuilder_OnBoolEvent(bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_OnBoolEvent);
    // Only true is counted and nothing is subtracted for false: true, false, true adds 2.
    if (flag)
        ++Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"))->flagCount;
}

extern "C" void Skarrow_AnalyticsEventBuilder_OnRunReset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_OnRunReset);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // The first reset only arms the handler and leaves sampling and counters as they are. None of
    // these methods clears armed again, so each later reset ends the run.
    if (!statics->armed)
    {
        statics->armed = true;
        return;
    }
    QorvObject* sampling = statics->samplingRoutine;
    // The field is emptied before Stop, so code that runs during the stop no longer finds the old
    // routine there.
    statics->samplingRoutine = nullptr;
    Skarrow_CoroutineHost_Stop(sampling, nullptr);
    Skarrow_AnalyticsEventBuilder_UnhookCounters(nullptr);
    // The calls above can run other code, so the state is looked up again before it is written.
    statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    // Set only here, so a summary built while the run is still going reports finished_cleanly as
    // 0.
    statics->finishedCleanly = !statics->interrupted;
    statics->ended = true;
}

extern "C" void Skarrow_AnalyticsEventBuilder_UnhookCounters(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_UnhookCounters);
    auto* statics = Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"));
    Skarrow_GameStats_t* stats = statics->countedStats;
    // Clearing the field first makes repeated or nested calls harmless: the next one sees null and
    // skips the removal. The object must be the remembered one, since get_Instance may return
    // another by now.
    statics->countedStats = nullptr;
    if (stats != nullptr && statics->counterHandler != nullptr)
        Skarrow_GameStats_remove_GoalReported(stats, statics->counterHandler, nullptr);
}

// Adds up unrounded seconds; rounding waits for the summary, so per-frame rounding errors to
// tenths do not pile up.
extern "C" void Skarrow_AnalyticsEventBuilder_AddFrameTime(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsEventBuilder_AddFrameTime);
    Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"))->runTime += seconds;
}

// --- RunTimeSampling ----------------------------------------------------------------------------

extern "C" void Skarrow_RunTimeSampling_ctor(Skarrow_RunTimeSampling_t*, const QorvMethod*) {}

// Each step yields null, so the routine has no value to pass on and simply continues with the next
// step.
extern "C" QorvObject* Skarrow_RunTimeSampling_get_Current(Skarrow_RunTimeSampling_t*, const QorvMethod*)
{
    return nullptr;
}

// The first step runs in the frame the run started; each later one adds that frame's time.
extern "C" bool Skarrow_RunTimeSampling_MoveNext(Skarrow_RunTimeSampling_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunTimeSampling_MoveNext);
    // State 0 is a fresh routine, 1 a running one and -1 a disposed one. It never finishes by
    // itself: only Dispose makes this return false.
    if (qorv::codegen::NullCheck(self)->state == -1)
        return false;
    // The first step adds nothing, so the time before the run is left out. Three steps with a
    // frame time of 0.02 each add 0.04.
    if (self->state == 1)
        Skarrow_AnalyticsEventBuilder_AddFrameTime(
            qorv::codegen::CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_deltaTime")), nullptr);
    self->state = 1;
    return true;
}

// An iterator of this kind cannot be restarted, so Reset raises NotSupportedException;
// OnRunStarted makes a new object for each run.
extern "C" void Skarrow_RunTimeSampling_Reset(Skarrow_RunTimeSampling_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_RunTimeSampling_Dispose(Skarrow_RunTimeSampling_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
}

// --- RunSummaryRoutine --------------------------------------------------------------------------

extern "C" void Skarrow_RunSummaryRoutine_ctor(Skarrow_RunSummaryRoutine_t* self, RecordCallback* callback,
                                               const QorvMethod*)
{
    // Held until the second step, when the finished record is passed to it.
    qorv::codegen::NullCheck(self)->callback = callback;
}

extern "C" QorvObject* Skarrow_RunSummaryRoutine_get_Current(Skarrow_RunSummaryRoutine_t* self,
                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// Works in two steps: the first yields once, the second builds the record, frees the pending slot
// and calls the callback. The numbers are those of the second step, so events counted during the
// wait are included.
extern "C" bool Skarrow_RunSummaryRoutine_MoveNext(Skarrow_RunSummaryRoutine_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunSummaryRoutine_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == 0)
    {
        // One frame's wait: the current value is the ended flag, boxed.
        self->current = qorv::codegen::Box<bool>(QORV_CLASS("System.Boolean"),
                                                 Builder(QORV_CLASS("Skarrow.AnalyticsEventBuilder"))->ended);
        self->state = 1;
        return true;
    }
    // Reached with -1 after the end or after Dispose; the callback is not called a second time.
    if (self->state != 1)
        return false;
    // Marked finished before any other code runs, so a MoveNext made from inside the callback
    // returns false, and a Dispose from there leaves the pending field alone.
    self->state = -1;
    self->current = nullptr;
    // The routine is still registered while the record is built, so a summary requested during the
    // logging is dropped instead of starting a second routine.
    Skarrow_AnalyticsEventRecord_t* record = Skarrow_AnalyticsEventBuilder_BuildRunSummary(nullptr);
    Skarrow_AnalyticsEventBuilder_ClearPendingSummary(reinterpret_cast<QorvObject*>(self), nullptr);
    SkarrowCallbacks::SafeInvoke<void>(self->callback, record);
    return false;
}

extern "C" void Skarrow_RunSummaryRoutine_Reset(Skarrow_RunSummaryRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Stopping the routine early frees the pending slot, so the next request is accepted, but the
// callback of this one is never called. After a normal end the state is already -1 and the slot is
// not touched.
extern "C" void Skarrow_RunSummaryRoutine_Dispose(Skarrow_RunSummaryRoutine_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->state != -1)
        Skarrow_AnalyticsEventBuilder_ClearPendingSummary(reinterpret_cast<QorvObject*>(self), nullptr);
    self->state = -1;
}
