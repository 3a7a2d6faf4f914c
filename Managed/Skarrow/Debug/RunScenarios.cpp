// The automated run scenarios (RunScenarios.decl): the definitions' parts and measures, the event
// test's start and the catalogue of keyed scenarios.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AutomatedRunMode.h"
#include "Skarrow/AutomatedScenarioStep.h"
#include "Skarrow/EventTestScenario.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RunScenario.h"
#include "Skarrow/RunScenarioCatalogue.h"
#include "Skarrow/RunScenarioEntry.h"
#include "Skarrow/TimedRunScenario.h"
#include "Skarrow/RunScenarios.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace
{
using StepList = System_Collections_Generic_List_1_Skarrow_AutomatedScenarioStep_t;
using StepListOps = qorv::corlib::ListOps<StepList, Skarrow_AutomatedScenarioStep_t*>;
using EntryList = System_Collections_Generic_List_1_Skarrow_RunScenarioEntry_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_RunScenarioEntry_t*>;

// Each pass of the event test holds ten rounds of all 22 events followed by one "run" step, and
// there are three such passes. Changing either count changes both the steps built in the
// constructor and the reported length.
constexpr int32_t kEventRounds = 10;
constexpr int32_t kEventPasses = 3;
// Seconds of play in the "run" step that closes a pass. The player adds up frame deltas until they
// reach this value.
constexpr float kEventPassRun = 180.0f;
// The screen the event test ends on: the main menu.
constexpr const char* kEventTestExitScreen = "MainScreen";

// The game events the event test cycles through: first the run's events, then the screens'.
constexpr const char* kEventsA[] = {"run_start",   "coin",        "jump",         "roll",
                                    "lane_change", "stumble",     "jetpack",      "second_ride",
                                    "powerup",     "crash",       "revive",       "run_end"};
// The player compares these names letter for letter with its own literals. A name it does not
// match still uses up its step and counts as a played event, but triggers nothing in the session.
constexpr const char* kEventsB[] = {"menu",       "shop",        "missions",     "characters",
                                    "boards",     "settings",    "friends",      "reward",
                                    "event_info", "leaderboard"};
constexpr int32_t kEventsACount = int32_t(sizeof(kEventsA) / sizeof(kEventsA[0]));
constexpr int32_t kEventsBCount = int32_t(sizeof(kEventsB) / sizeof(kEventsB[0]));
// The lengths feed the step count and the scenario's length, so adding or removing an event stops
// the build here until the numbers that depend on it have been looked at.
static_assert(kEventsACount == 12 && kEventsBCount == 10, "the event lists' lengths");

// Rounds half to even, as the engine's RoundToInt does.
int32_t RoundToInt(float value)
{
    // nearbyint follows the current floating-point rounding mode, which by default sends ties to
    // the even neighbour: 2.5 gives 2 and 3.5 gives 4. The rounded value must fit an int32_t,
    // since converting a larger one is undefined.
    return int32_t(std::nearbyint(value));
}

QorvString* Text(const std::string& utf8)
{
    return qorv::vm::String::New(utf8.c_str());
}

// Builds a managed string array from C literals, keeping their order. The count must not exceed
// the number of texts, because the loop reads texts[i] without a terminator to stop it.
QorvArray* TextArray(QorvClass* stringClass, const char* const* texts, int32_t count)
{
    QorvArray* made = qorv::codegen::NewArray(stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        ArrayElement<QorvString*>(made, i) = qorv::vm::String::New(texts[i]);
    return made;
}

// Ordinal, case-sensitive comparison. Two nulls are equal, while null and an empty string are not.
// Lengths are compared first, so the views built for the character comparison have the same size.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t length = qorv::vm::String::GetLength(a);
    return length == qorv::vm::String::GetLength(b) &&
           std::u16string_view(qorv::vm::String::GetChars(a), length) ==
               std::u16string_view(qorv::vm::String::GetChars(b), length);
}
} // namespace

// --- RunScenario -----------------------------------------------------------------------------------

extern "C" void Skarrow_RunScenario_ctor(Skarrow_RunScenario_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenario_ctor);
    NullCheck(self);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.AutomatedScenarioStep>");
    // The three parts start as separate empty lists. AddStep rejects a null part, so derived
    // constructors have to run this one before they add steps. The player reads the first part as
    // the steps to play, the second as pacing and the third as settings.
    self->firstPart = StepListOps::New(listClass);
    self->secondPart = StepListOps::New(listClass);
    self->thirdPart = StepListOps::New(listClass);
}

// The base constructor does not set this value; the timed and event scenarios compute it at the
// end of their own constructors.
extern "C" int32_t Skarrow_RunScenario_get_Length(Skarrow_RunScenario_t* self, const QorvMethod*)
{
    return NullCheck(self)->length;
}

extern "C" bool Skarrow_RunScenario_get_IsAvailable(Skarrow_RunScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return true;
}

// The player fetches the name through the virtual slot for its final log line, so a derived
// scenario's own name appears there.
extern "C" QorvString* Skarrow_RunScenario_get_Name(Skarrow_RunScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return qorv::vm::String::New("Scenario");
}

extern "C" QorvString* Skarrow_RunScenario_get_Description(Skarrow_RunScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return qorv::vm::String::Empty();
}

// Runs through the virtual Start slot after the player has reset its counters and read the pacing.
// Entering the mode here is paired with the exit in End.
extern "C" void Skarrow_RunScenario_Start(Skarrow_RunScenario_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenario_Start);
    NullCheck(self);
    Skarrow_AutomatedRunMode_Enter(nullptr);
}

extern "C" void Skarrow_RunScenario_End(Skarrow_RunScenario_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenario_End);
    // The screen is looked up at the end of the play, so it reflects the third part as it stands
    // then. It is null when the scenario has no "exit_screen" step, as with the timed runs.
    Skarrow_AutomatedRunMode_Exit(Skarrow_RunScenario_get_ExitScreen(NullCheck(self), nullptr), nullptr);
}

// Searches the settings for the first "exit_screen" step and returns its text; later steps with
// that action are ignored. The event test yields "MainScreen", a scenario without such a step
// yields null.
extern "C" QorvString* Skarrow_RunScenario_get_ExitScreen(Skarrow_RunScenario_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenario_get_ExitScreen);
    NullCheck(self);
    static const std::u16string_view kExitScreen = u"exit_screen";
    const int32_t count = self->thirdPart != nullptr ? StepListOps::Count(self->thirdPart) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(self->thirdPart, i);
        // AddStep stores whatever action it is given, null included, so both the step and its
        // action are tested before the characters are read.
        if (step != nullptr && step->action != nullptr &&
            std::u16string_view(qorv::vm::String::GetChars(step->action),
                                qorv::vm::String::GetLength(step->action)) == kExitScreen)
            return step->text;
    }
    return nullptr;
}

// Appends one step to a part. The value lands in the duration field whatever the action is:
// seconds for "run", a count for "repeats" or "events". Text is not a parameter, so a caller that
// needs it sets it on the step afterwards.
extern "C" void Skarrow_RunScenario_AddStep(StepList* part, QorvString* action, float value,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenario_AddStep);
    NullCheck(part);
    auto* step = qorv::codegen::New<Skarrow_AutomatedScenarioStep_t>(QORV_CLASS("Skarrow.AutomatedScenarioStep"));
    step->action = action;
    step->duration = value;
    StepListOps::Add(part, step);
}

// --- TimedRunScenario ------------------------------------------------------------------------------

extern "C" void Skarrow_TimedRunScenario_ctor(Skarrow_TimedRunScenario_t* self, float duration, float interval,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedRunScenario_ctor);
    // The base constructor comes first because it creates the lists that the steps below are added
    // to.
    Skarrow_RunScenario_ctor(reinterpret_cast<Skarrow_RunScenario_t*>(NullCheck(self)), nullptr);
    self->duration = duration;
    self->interval = interval;
    auto add = [](StepList* part, const char* action, float value)
    { Skarrow_RunScenario_AddStep(part, qorv::vm::String::New(action), value, nullptr); };
    // A single "run" step makes up the whole play. The player stays on it until the accumulated
    // frame time reaches the duration, then finishes, since no "repeats" setting is given and one
    // pass is the default.
    add(self->firstPart, "run", duration);
    // The pacing: unbounded play and frame budget, the four frame-time tiers, a plain step and the
    // step over an empty set of event kinds and an empty schedule.
    add(self->secondPart, "play", FLT_MAX);
    // The player counts a frame as over budget when its time is greater than this value, so with
    // the largest float the count stays at zero.
    add(self->secondPart, "frame_budget", FLT_MAX);
    // The player keeps one slow-frame counter per tier, in the order added here. The tiers are
    // about 0.033, 0.067, 0.133 and 0.267 seconds and they overlap: a frame of 0.1 s is counted in
    // the first two.
    add(self->secondPart, "frame_time", 1.0f / 30.0f);
    add(self->secondPart, "frame_time", 1.0f / 15.0f);
    add(self->secondPart, "frame_time", 2.0f / 15.0f);
    add(self->secondPart, "frame_time", 4.0f / 15.0f);
    // With no wait, the player can start the next run in the same frame in which it notices that
    // the last one ended.
    add(self->secondPart, "idle", 0.0f);
    add(self->secondPart, "events", 1.0f);
    // The player takes a sample each time this many seconds pass. For an interval of zero or less
    // it falls back to one second, while the length below becomes 0.
    add(self->thirdPart, "interval", interval);
    // A zero or negative interval measures no intervals rather than an undefined count.
    self->length = interval > 0.0f ? RoundToInt(duration / interval) : 0;
}

// The comparison is strict and in seconds: a run of exactly 600 s is not long, one of 7200 s is.
extern "C" bool Skarrow_TimedRunScenario_get_IsLong(Skarrow_TimedRunScenario_t* self, const QorvMethod*)
{
    return NullCheck(self)->duration > 600.0f;
}

extern "C" bool Skarrow_TimedRunScenario_get_IsAvailable(Skarrow_TimedRunScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return true;
}

extern "C" QorvString* Skarrow_TimedRunScenario_get_Name(Skarrow_TimedRunScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return qorv::vm::String::New("Timed run");
}

extern "C" QorvString* Skarrow_TimedRunScenario_get_Description(Skarrow_TimedRunScenario_t* self,
                                                                const QorvMethod*)
{
    NullCheck(self);
    // Whole minutes, with ties going to the even number: 600 s gives "10 min", 90 s (1.5) gives 2
    // and 150 s (2.5) also gives 2.
    return Text("Timed run: " + std::to_string(RoundToInt(self->duration / 60.0f)) + " min");
}

// --- EventTestScenario -----------------------------------------------------------------------------

extern "C" void Skarrow_EventTestScenario_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTestScenario_cctor);
    auto* statics = Skarrow_EventTestScenario_Statics(QORV_CLASS("Skarrow.EventTestScenario"));
    // These arrays are shared by all event test scenarios. The instance constructor takes both
    // their lengths and their strings, so they must be filled before the first scenario is built.
    statics->eventsA = TextArray(QORV_CLASS("System.String"), kEventsA, kEventsACount);
    statics->eventsB = TextArray(QORV_CLASS("System.String"), kEventsB, kEventsBCount);
}

// Lays out the full step list up front. One pass is 10 rounds of 22 events plus a "run" step, 221
// steps, so three passes put 663 steps in the first part. The switches do not alter the steps.
extern "C" void Skarrow_EventTestScenario_ctor(Skarrow_EventTestScenario_t* self, bool switchA, bool switchB,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTestScenario_ctor);
    Skarrow_RunScenario_ctor(reinterpret_cast<Skarrow_RunScenario_t*>(NullCheck(self)), nullptr);
    // The switches are only remembered here. Start copies them to the statics, so building several
    // scenarios does not let one overwrite another's choice.
    self->switchA = switchA;
    self->switchB = switchB;
    auto* statics = Skarrow_EventTestScenario_Statics(QORV_CLASS("Skarrow.EventTestScenario"));
    for (int32_t pass = 0; pass < kEventPasses; ++pass)
    {
        for (int32_t round = 0; round < kEventRounds; ++round)
        {
            for (int32_t i = 0; i < ArrayLength(statics->eventsA); ++i)
                Skarrow_RunScenario_AddStep(self->firstPart, ArrayElement<QorvString*>(statics->eventsA, i), 0.0f,
                                            nullptr);
            for (int32_t i = 0; i < ArrayLength(statics->eventsB); ++i)
                Skarrow_RunScenario_AddStep(self->firstPart, ArrayElement<QorvString*>(statics->eventsB, i), 1.0f,
                                            nullptr);
        }
        // Placed after the inner loop, so the events of all ten rounds come first and the long
        // stretch of plain running follows once per pass.
        Skarrow_RunScenario_AddStep(self->firstPart, qorv::vm::String::New("run"), kEventPassRun, nullptr);
    }
    // No "events" step is added, so the player keeps its default of one event per frame, and no
    // "play" step, so there is no time limit.
    Skarrow_RunScenario_AddStep(self->secondPart, qorv::vm::String::New("idle"), 0.0f, nullptr);
    // The player goes through the first part six times: 6 x 660 = 3960 event steps and 6 x 3 x 180
    // = 3240 seconds of "run" steps.
    Skarrow_RunScenario_AddStep(self->thirdPart, qorv::vm::String::New("repeats"), 6.0f, nullptr);
    Skarrow_RunScenario_AddStep(self->thirdPart, qorv::vm::String::New("exit_screen"), 0.0f, nullptr);
    // The screen name goes on the last step of the list, which is the "exit_screen" step just
    // added. Adding another setting between the two statements would put the text on the wrong
    // step.
    StepListOps::Get(self->thirdPart, StepListOps::Count(self->thirdPart) - 1)->text =
        qorv::vm::String::New(kEventTestExitScreen);
    // With 12 + 10 = 22 events the length is 22 x 10 x 3 = 660 plus 30 x 3 = 90, which makes 750.
    // The six repeats are not part of it.
    const int32_t sequence = ArrayLength(statics->eventsA) + ArrayLength(statics->eventsB);
    self->length = sequence * kEventRounds * kEventPasses + RoundToInt(float(kEventRounds * kEventPasses)) * kEventPasses;
}

// Returns the shared array itself, not a copy. Writing to its elements would change the steps of
// event scenarios constructed later.
extern "C" QorvArray* Skarrow_EventTestScenario_get_EventsA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTestScenario_get_EventsA);
    return Skarrow_EventTestScenario_Statics(QORV_CLASS("Skarrow.EventTestScenario"))->eventsA;
}

extern "C" QorvArray* Skarrow_EventTestScenario_get_EventsB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTestScenario_get_EventsB);
    return Skarrow_EventTestScenario_Statics(QORV_CLASS("Skarrow.EventTestScenario"))->eventsB;
}

extern "C" bool Skarrow_EventTestScenario_get_IsAvailable(Skarrow_EventTestScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return true;
}

extern "C" QorvString* Skarrow_EventTestScenario_get_Name(Skarrow_EventTestScenario_t* self, const QorvMethod*)
{
    NullCheck(self);
    return qorv::vm::String::New("Event test");
}

extern "C" QorvString* Skarrow_EventTestScenario_get_Description(Skarrow_EventTestScenario_t* self,
                                                                 const QorvMethod*)
{
    NullCheck(self);
    // Both switches on gives "Event test A B", both off gives plain "Event test".
    return Text(std::string("Event test") + (self->switchA ? " A" : "") + (self->switchB ? " B" : ""));
}

extern "C" void Skarrow_EventTestScenario_Start(Skarrow_EventTestScenario_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTestScenario_Start);
    NullCheck(self);
    auto* statics = Skarrow_EventTestScenario_Statics(QORV_CLASS("Skarrow.EventTestScenario"));
    // The statics hold the choice of the scenario started last, so starting another event test
    // replaces both switches.
    statics->eventSwitchA = self->switchA;
    statics->eventSwitchB = self->switchB;
    statics->testSwitch = true;
    statics->componentSwitch = true;
    // Adds a reward only when none is pending and it is not suppressed, so starting the test again
    // while that reward still waits does not pile up a second one.
    if (!statics->suppressReward && Skarrow_PendingRewards_get_Count(nullptr) < 1)
    {
        auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = 1;
        record->rewardType = 1;
        record->amount = 1;
        Skarrow_PendingRewards_Add(record, false, nullptr);
    }
    // Called last, so the switches and the pending reward are in place before the automated mode
    // is entered. It names the base function directly, because going through the virtual slot
    // would come back to this method.
    Skarrow_RunScenario_Start(reinterpret_cast<Skarrow_RunScenario_t*>(self), nullptr);
}

// --- RunScenarioEntry and RunScenarioCatalogue ----------------------------------------------------

extern "C" void Skarrow_RunScenarioEntry_ctor(Skarrow_RunScenarioEntry_t* self, QorvString* key,
                                              Skarrow_RunScenario_t* scenario, QorvString* label, const QorvMethod*)
{
    // The key is what Select and the player's command line option match. The player turns
    // characters outside ASCII into '?' before comparing, so keys should stay plain ASCII.
    NullCheck(self)->key = key;
    self->scenario = scenario;
    self->label = label;
}

extern "C" void Skarrow_RunScenarioCatalogue_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_cctor);
    auto* statics = Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue"));
    // The list has to exist before the add lambda below is used, since that appends to it through
    // the statics.
    statics->entries = EntryListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.RunScenarioEntry>"));
    statics->currentIndex = 0;
    auto add = [statics](const char* key, Skarrow_RunScenario_t* scenario, const char* label)
    {
        auto* entry = qorv::codegen::New<Skarrow_RunScenarioEntry_t>(QORV_CLASS("Skarrow.RunScenarioEntry"));
        Skarrow_RunScenarioEntry_ctor(entry, qorv::vm::String::New(key), scenario, qorv::vm::String::New(label),
                                      nullptr);
        EntryListOps::Add(statics->entries, entry);
    };
    auto timed = [](float duration, float interval)
    {
        auto* made = qorv::codegen::New<Skarrow_TimedRunScenario_t>(QORV_CLASS("Skarrow.TimedRunScenario"));
        Skarrow_TimedRunScenario_ctor(made, duration, interval, nullptr);
        // The cast relies on the derived struct starting with the base scenario's fields, which is
        // also how the constructors share them.
        return reinterpret_cast<Skarrow_RunScenario_t*>(made);
    };
    auto events = [](bool switchA, bool switchB)
    {
        auto* made = qorv::codegen::New<Skarrow_EventTestScenario_t>(QORV_CLASS("Skarrow.EventTestScenario"));
        Skarrow_EventTestScenario_ctor(made, switchA, switchB, nullptr);
        return reinterpret_cast<Skarrow_RunScenario_t*>(made);
    };
    // Order matters: the first entry is the default and the fallback for an unknown key. The two
    // soak runs have the same length, as 600 / 0.5 and 7200 / 6 both give 1200.
    add("soak10", timed(600.0f, 0.5f), "Soak run, 10 minutes");
    add("soak120", timed(7200.0f, 6.0f), "Soak run, 2 hours");
    // The two event tests have identical steps and differ only in the switches that Start
    // publishes. Scenarios are built once here and the same objects serve every play.
    add("events", events(false, false), "Event test");
    add("events_ab", events(true, true), "Event test with both switches");
}

extern "C" System_Collections_Generic_List_1_Skarrow_RunScenarioEntry_t*
Skarrow_RunScenarioCatalogue_get_Entries(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_get_Entries);
    return Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue"))->entries;
}

// Gives the stored index as it is, without the range check that CurrentEntry applies.
extern "C" int32_t Skarrow_RunScenarioCatalogue_get_CurrentIndex(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_get_CurrentIndex);
    return Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue"))->currentIndex;
}

namespace
{
// Resolves the current index for the key and scenario getters, so both follow the same fallback.
// Returns null only for an empty list or an entry that is itself null.
Skarrow_RunScenarioEntry_t* CurrentEntry(Skarrow_RunScenarioCatalogue_StaticFields* statics)
{
    const int32_t count = EntryListOps::Count(statics->entries);
    if (count == 0)
        return nullptr;
    // An index outside the list reads as the first entry: with four entries, -1 and 4 both give
    // entry 0. The stored index is left unchanged.
    const int32_t index = statics->currentIndex >= 0 && statics->currentIndex < count ? statics->currentIndex : 0;
    return EntryListOps::Get(statics->entries, index);
}
} // namespace

extern "C" QorvString* Skarrow_RunScenarioCatalogue_get_CurrentKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_get_CurrentKey);
    Skarrow_RunScenarioEntry_t* entry = CurrentEntry(Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue")));
    return entry != nullptr ? entry->key : nullptr;
}

extern "C" Skarrow_RunScenario_t* Skarrow_RunScenarioCatalogue_get_CurrentScenario(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_get_CurrentScenario);
    Skarrow_RunScenarioEntry_t* entry = CurrentEntry(Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue")));
    // Null here reaches Play through PlayCurrent, and Play requires a scenario.
    return entry != nullptr ? entry->scenario : nullptr;
}

// Makes the entry with this key current. An unknown or null key selects entry 0 without any
// report, which is why the player checks the command line key against the entries itself before
// calling this.
extern "C" void Skarrow_RunScenarioCatalogue_Select(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunScenarioCatalogue_Select);
    auto* statics = Skarrow_RunScenarioCatalogue_Statics(QORV_CLASS("Skarrow.RunScenarioCatalogue"));
    int32_t chosen = 0;
    const int32_t count = EntryListOps::Count(statics->entries);
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_RunScenarioEntry_t* entry = EntryListOps::Get(statics->entries, i);
        if (entry != nullptr && SameText(entry->key, key))
        {
            // The first match wins, so a duplicate key later in the list could not be selected.
            // For example, "events" gives index 2.
            chosen = i;
            break;
        }
    }
    statics->currentIndex = chosen;
}
