// Skarrow.AutomatedRunManager (RunScenarios.decl): plays a scenario's steps over the scene's session.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Skarrow/AutomatedRunManager.h"
#include "Skarrow/AutomatedScenarioStep.h"
#include "Skarrow/Character.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Ride.h"
#include "Skarrow/RunScenario.h"
#include "Skarrow/RunScenarioCatalogue.h"
#include "Skarrow/RunScenarioEntry.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SessionState.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/RunScenarioPlayer.usages.h"

using qorv::codegen::NullCheck;

namespace RunScenarioPlayer
{
using StepList = System_Collections_Generic_List_1_Skarrow_AutomatedScenarioStep_t;
using StepListOps = qorv::corlib::ListOps<StepList, Skarrow_AutomatedScenarioStep_t*>;

constexpr float kDefaultInterval = 1.0f;
constexpr float kUnitsPerMeter = 8.0f;
// A pacing limit that is not set: the largest float, which no play time or frame reaches.
constexpr float kNoLimit = FLT_MAX;

using SkarrowTools::Alive;

bool IsAction(Skarrow_AutomatedScenarioStep_t* step, std::u16string_view action)
{
    if (step == nullptr || step->action == nullptr)
        return false;
    const int32_t length = qorv::vm::String::GetLength(step->action);
    return std::u16string_view(qorv::vm::String::GetChars(step->action), length) == action;
}

std::string Utf8(QorvString* text)
{
    if (text == nullptr)
        return std::string();
    std::string out;
    const char16_t* chars = qorv::vm::String::GetChars(text);
    for (int32_t i = 0; i < qorv::vm::String::GetLength(text); ++i)
        out += chars[i] < 0x80 ? char(chars[i]) : '?';
    return out;
}

// The manager is still alive and still the object of that instance id.
bool SameObject(Skarrow_AutomatedRunManager_t* self, int32_t id)
{
    return Alive(self) &&
           VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr) == id;
}

// A game event step of the run: what a player or a pickup would do, through the session's swipes
// and developer keys while a ride is current. The other events (the run's start, revive and end,
// and the screens' events) take their frame only: the manager starts the runs itself and the game
// scene shows no menus.
void PlayRunEvent(Skarrow_GameSession_t* session, Skarrow_AutomatedScenarioStep_t* step, int32_t played)
{
    Skarrow_Ride_t* ride = session->currentRide;
    if (!Alive(ride))
        return;
    auto swipe = [ride](int32_t direction)
    { qorv::codegen::CallVirtual<void>(ride, Skarrow_Ride_OnSwipe_Slot, direction); };
    if (IsAction(step, u"coin"))
        Skarrow_GameSession_CollectCoin(session, nullptr);
    else if (IsAction(step, u"jump"))
        swipe(0);
    else if (IsAction(step, u"roll"))
        swipe(1);
    else if (IsAction(step, u"lane_change"))
        swipe(played % 2 == 0 ? 2 : 3);
    else if (IsAction(step, u"stumble"))
    {
        Skarrow_Character_t* character = session->character;
        if (Alive(character))
            Skarrow_Character_Stumble(character, 0, 2, 1, nullptr, true, false, nullptr);
    }
    else if (IsAction(step, u"jetpack"))
        Skarrow_GameSession_HandleDebugKey(session, u'j', nullptr);
    else if (IsAction(step, u"second_ride"))
        Skarrow_GameSession_HandleDebugKey(session, u'q', nullptr);
    else if (IsAction(step, u"powerup"))
        Skarrow_GameSession_HandleDebugKey(session, u'm', nullptr);
    else if (IsAction(step, u"crash"))
        Skarrow_GameSession_OnCrash(session, nullptr);
}

// The player's option that names the scenario to play.
constexpr const char* kScenarioOption = "run-scenario";

// With the option, the catalogue entry of its key becomes current; false (with a logged error)
// when no entry has that key. Without the option the current entry stays.
bool SelectScenarioOfCommandLine()
{
    if (!HasARGV(kScenarioOption))
        return true;
    const std::string key = GetValueForARGV(kScenarioOption);
    using EntryList = System_Collections_Generic_List_1_Skarrow_RunScenarioEntry_t;
    using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_RunScenarioEntry_t*>;
    EntryList* entries = Skarrow_RunScenarioCatalogue_get_Entries(nullptr);
    for (int32_t i = 0; entries != nullptr && i < EntryListOps::Count(entries); ++i)
    {
        Skarrow_RunScenarioEntry_t* entry = EntryListOps::Get(entries, i);
        if (entry != nullptr && !key.empty() && Utf8(entry->key) == key)
        {
            Skarrow_RunScenarioCatalogue_Select(entry->key, nullptr);
            return true;
        }
    }
    const std::string message = "AutomatedRunManager: -run-scenario names no scenario: \"" + key + "\"";
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::vm::String::New(message.c_str())), nullptr, nullptr);
    return false;
}

// A count setting's value as a whole number of at least 1; a value that is not a number or below 1
// counts 1, one beyond the integers the largest of them.
int32_t CountOf(float value)
{
    if (!(value >= 1.0f))
        return 1;
    if (value >= float(INT32_MAX))
        return INT32_MAX;
    return int32_t(std::nearbyint(value));
}

// The pacing of the second part and the settings of the third. A limit that is not positive (or
// not a number) is no limit; a negative wait is none.
void ReadPacing(Skarrow_AutomatedRunManager_t* self, Skarrow_RunScenario_t* scenario, QorvClass* floatClass,
                QorvClass* intClass)
{
    self->interval = kDefaultInterval;
    self->playLimit = kNoLimit;
    self->frameBudget = kNoLimit;
    self->idleTime = 0.0f;
    self->eventsPerFrame = 1;
    self->repeats = 1;
    std::vector<float> tiers;
    const int32_t paced = scenario->secondPart != nullptr ? StepListOps::Count(scenario->secondPart) : 0;
    for (int32_t i = 0; i < paced; ++i)
    {
        Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(scenario->secondPart, i);
        if (step == nullptr)
            continue;
        const float value = step->duration;
        if (IsAction(step, u"play") && value > 0.0f)
            self->playLimit = value;
        else if (IsAction(step, u"frame_budget") && value > 0.0f)
            self->frameBudget = value;
        else if (IsAction(step, u"frame_time") && value > 0.0f)
            tiers.push_back(value);
        else if (IsAction(step, u"idle") && value > 0.0f)
            self->idleTime = value;
        else if (IsAction(step, u"events"))
            self->eventsPerFrame = CountOf(value);
    }
    const int32_t settings = scenario->thirdPart != nullptr ? StepListOps::Count(scenario->thirdPart) : 0;
    for (int32_t i = 0; i < settings; ++i)
    {
        Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(scenario->thirdPart, i);
        // A missing or non-positive interval samples every second.
        if (IsAction(step, u"interval") && step->duration > 0.0f)
            self->interval = step->duration;
        else if (IsAction(step, u"repeats"))
            self->repeats = CountOf(step->duration);
    }
    const int32_t count = int32_t(tiers.size());
    self->frameTiers = qorv::codegen::NewArray(floatClass, count);
    self->slowFrames = qorv::codegen::NewArray(intClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<float>(self->frameTiers, i) = tiers[size_t(i)];
}

// The frame's measures: its game time, whether it went over the budget and over each tier.
void MeasureFrame(Skarrow_AutomatedRunManager_t* self, float delta)
{
    ++self->frames;
    self->playTime += delta;
    if (delta > self->frameBudget)
        ++self->overBudgetFrames;
    const int32_t tiers = self->frameTiers != nullptr ? qorv::codegen::ArrayLength(self->frameTiers) : 0;
    for (int32_t i = 0;
         i < tiers && self->slowFrames != nullptr && i < qorv::codegen::ArrayLength(self->slowFrames); ++i)
        if (delta > qorv::codegen::ArrayElement<float>(self->frameTiers, i))
            ++qorv::codegen::ArrayElement<int32_t>(self->slowFrames, i);
}

// The first part played to its end: false when that was the last pass, else the next pass begins.
bool NextPass(Skarrow_AutomatedRunManager_t* self, int32_t count)
{
    if (count == 0 || self->pass + 1 >= self->repeats)
        return false;
    ++self->pass;
    self->stepIndex = 0;
    self->stepElapsed = 0.0f;
    return true;
}

// Ends the play: the final state and the frames are logged and the scenario's End runs.
void Finish(Skarrow_AutomatedRunManager_t* self)
{
    self->playing = false;
    self->finished = true;
    QorvString* line = Skarrow_AutomatedRunManager_get_FinalState(self, nullptr);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(line), nullptr);
    QorvString* frames = Skarrow_AutomatedRunManager_get_FrameState(self, nullptr);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(frames), nullptr);
    if (self->scenario != nullptr)
        qorv::codegen::CallVirtual<void>(self->scenario, Skarrow_RunScenario_End_Slot);
}
} // namespace RunScenarioPlayer

extern "C" void Skarrow_AutomatedRunManager_ctor(Skarrow_AutomatedRunManager_t* self, const QorvMethod*)
{
    NullCheck(self)->interval = RunScenarioPlayer::kDefaultInterval;
}

extern "C" void Skarrow_AutomatedRunManager_PlayCurrent(Skarrow_AutomatedRunManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_PlayCurrent);
    Skarrow_AutomatedRunManager_Play(NullCheck(self), Skarrow_RunScenarioCatalogue_get_CurrentScenario(nullptr),
                                     nullptr);
}

extern "C" void Skarrow_AutomatedRunManager_Play(Skarrow_AutomatedRunManager_t* self, Skarrow_RunScenario_t* scenario,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_Play);
    using namespace RunScenarioPlayer;
    NullCheck(self);
    NullCheck(scenario);
    const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    self->scenario = scenario;
    self->stepIndex = 0;
    self->stepElapsed = 0.0f;
    self->sampleClock = 0.0f;
    self->crashes = self->runs = self->samples = self->eventsPlayed = 0;
    self->pastDistance = self->runDistance = 0.0f;
    self->inRun = self->crashSeen = self->finished = false;
    self->startCoins = Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->coins;
    self->playTime = self->idleElapsed = 0.0f;
    self->frames = self->overBudgetFrames = self->pass = 0;
    ReadPacing(self, scenario, QORV_CLASS("System.Single"), QORV_CLASS("System.Int32"));
    self->playing = true;
    // An automated run plays the whole game, never the tutorial run of a fresh profile.
    Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
    // The scenario's start is script code: the manager is looked up again by its id after it.
    qorv::codegen::CallVirtual<void>(scenario, Skarrow_RunScenario_Start_Slot);
    if (!SameObject(self, id))
        return;
    if (scenario->firstPart == nullptr || StepListOps::Count(scenario->firstPart) == 0)
        Finish(self);
}

extern "C" void Skarrow_AutomatedRunManager_Start(Skarrow_AutomatedRunManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_Start);
    if (NullCheck(self)->playing || self->finished)
        return;
    if (!RunScenarioPlayer::SelectScenarioOfCommandLine())
        return;
    Skarrow_AutomatedRunManager_PlayCurrent(self, nullptr);
}

extern "C" void Skarrow_AutomatedRunManager_Update(Skarrow_AutomatedRunManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_Update);
    using namespace RunScenarioPlayer;
    NullCheck(self);
    if (!self->playing)
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!Alive(session))
    {
        Finish(self);
        return;
    }
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    MeasureFrame(self, delta);
    if (self->playTime >= self->playLimit)
    {
        Finish(self);
        return;
    }
    Skarrow_Character_t* character = session->character;
    if (self->inRun && Alive(character))
        self->runDistance = character->distance;
    if (session->hasCrashed && !self->crashSeen)
    {
        self->crashSeen = true;
        ++self->crashes;
    }
    // A run that ended, or no run started: the session waits in Reset without a ride. The ended run's
    // distance is kept; after the pacing's wait a new run starts.
    if (session->state == int32_t(Skarrow_SessionState_Reset) && !Alive(session->currentRide))
    {
        if (self->inRun)
        {
            self->pastDistance += self->runDistance;
            self->runDistance = 0.0f;
            self->inRun = false;
            self->idleElapsed = 0.0f;
        }
        // The first run starts at once; the wait is between runs.
        if (self->runs == 0 || self->idleElapsed >= self->idleTime)
        {
            self->inRun = true;
            self->crashSeen = false;
            ++self->runs;
            const int32_t id =
                VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
            Skarrow_GameSession_StartRun(session, nullptr);
            if (!SameObject(self, id))
                return;
        }
        else
            self->idleElapsed += delta;
    }
    self->sampleClock += delta;
    while (self->sampleClock >= self->interval)
    {
        self->sampleClock -= self->interval;
        ++self->samples;
    }
    // One "run" step takes the frame, else up to eventsPerFrame event steps do; a run step after
    // an event waits for the next frame.
    int32_t played = 0;
    for (;;)
    {
        StepList* steps = self->scenario->firstPart;
        const int32_t count = steps != nullptr ? StepListOps::Count(steps) : 0;
        if (self->stepIndex >= count)
        {
            if (!NextPass(self, count))
                Finish(self);
            return;
        }
        Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(steps, self->stepIndex);
        if (IsAction(step, u"run"))
        {
            if (played > 0)
                break;
            self->stepElapsed += delta;
            if (self->stepElapsed >= step->duration)
            {
                self->stepElapsed = 0.0f;
                ++self->stepIndex;
            }
            break;
        }
        if (played >= self->eventsPerFrame)
            break;
        // The event runs script code: the manager and the session are looked up again after it.
        const int32_t id =
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        const int32_t index = self->eventsPlayed++;
        ++self->stepIndex;
        ++played;
        PlayRunEvent(session, step, index);
        if (!SameObject(self, id) || !self->playing)
            return;
        session = Skarrow_GameSession_get_Instance(nullptr);
        if (!Alive(session))
        {
            Finish(self);
            return;
        }
    }
    StepList* steps = self->scenario->firstPart;
    const int32_t count = steps != nullptr ? StepListOps::Count(steps) : 0;
    if (self->stepIndex >= count && !NextPass(self, count))
        Finish(self);
}

extern "C" float Skarrow_AutomatedRunManager_get_Distance(Skarrow_AutomatedRunManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    return (self->pastDistance + self->runDistance) / RunScenarioPlayer::kUnitsPerMeter;
}

extern "C" int32_t Skarrow_AutomatedRunManager_get_Coins(Skarrow_AutomatedRunManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_get_Coins);
    NullCheck(self);
    return Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->coins - self->startCoins;
}

extern "C" QorvString* Skarrow_AutomatedRunManager_get_FinalState(Skarrow_AutomatedRunManager_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_get_FinalState);
    NullCheck(self);
    QorvString* name = self->scenario != nullptr
                           ? qorv::codegen::CallVirtual<QorvString*>(self->scenario, Skarrow_RunScenario_get_Name_Slot)
                           : nullptr;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " distance %.1f coins %d crashes %d samples %d events %d",
                  double(Skarrow_AutomatedRunManager_get_Distance(self, nullptr)),
                  int(Skarrow_AutomatedRunManager_get_Coins(self, nullptr)), int(self->crashes), int(self->samples),
                  int(self->eventsPlayed));
    return qorv::vm::String::New(("AutomatedRun: " + RunScenarioPlayer::Utf8(name) + numbers).c_str());
}

extern "C" QorvString* Skarrow_AutomatedRunManager_get_FrameState(Skarrow_AutomatedRunManager_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunManager_get_FrameState);
    NullCheck(self);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "AutomatedRun frames: %d over budget %d", int(self->frames),
                  int(self->overBudgetFrames));
    std::string line = numbers;
    const int32_t tiers = self->frameTiers != nullptr && self->slowFrames != nullptr
                              ? std::min(qorv::codegen::ArrayLength(self->frameTiers),
                                         qorv::codegen::ArrayLength(self->slowFrames))
                              : 0;
    for (int32_t i = 0; i < tiers; ++i)
    {
        std::snprintf(numbers, sizeof numbers, "%s %.3f s %d", i == 0 ? " slower than" : ",",
                      double(qorv::codegen::ArrayElement<float>(self->frameTiers, i)),
                      int(qorv::codegen::ArrayElement<int32_t>(self->slowFrames, i)));
        line += numbers;
    }
    return qorv::vm::String::New(line.c_str());
}
