// Skarrow.AutomatedRunManager (RunScenarios.decl): plays a scenario's steps over the scene's session.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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

// Ends the play: the final state is logged and the scenario's End runs.
void Finish(Skarrow_AutomatedRunManager_t* self)
{
    self->playing = false;
    self->finished = true;
    QorvString* line = Skarrow_AutomatedRunManager_get_FinalState(self, nullptr);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(line), nullptr);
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
    // The sample interval of the third part; a missing or non-positive one samples every second.
    self->interval = kDefaultInterval;
    if (scenario->thirdPart != nullptr)
        for (int32_t i = 0; i < StepListOps::Count(scenario->thirdPart); ++i)
        {
            Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(scenario->thirdPart, i);
            if (IsAction(step, u"interval") && step->duration > 0.0f)
                self->interval = step->duration;
        }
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
    Skarrow_Character_t* character = session->character;
    if (self->inRun && Alive(character))
        self->runDistance = character->distance;
    if (session->hasCrashed && !self->crashSeen)
    {
        self->crashSeen = true;
        ++self->crashes;
    }
    // A run that ended (or none yet): the session waits in Reset without a ride; a new run starts.
    if (session->state == int32_t(Skarrow_SessionState_Reset) && !Alive(session->currentRide))
    {
        if (self->inRun)
            self->pastDistance += self->runDistance;
        self->runDistance = 0.0f;
        self->inRun = true;
        self->crashSeen = false;
        ++self->runs;
        const int32_t id = VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        Skarrow_GameSession_StartRun(session, nullptr);
        if (!SameObject(self, id))
            return;
    }
    self->sampleClock += delta;
    while (self->sampleClock >= self->interval)
    {
        self->sampleClock -= self->interval;
        ++self->samples;
    }
    StepList* steps = self->scenario->firstPart;
    const int32_t count = steps != nullptr ? StepListOps::Count(steps) : 0;
    if (self->stepIndex < count)
    {
        Skarrow_AutomatedScenarioStep_t* step = StepListOps::Get(steps, self->stepIndex);
        if (IsAction(step, u"run"))
        {
            self->stepElapsed += delta;
            if (self->stepElapsed >= step->duration)
            {
                self->stepElapsed = 0.0f;
                ++self->stepIndex;
            }
        }
        else
        {
            // The event runs script code: the manager and the session are looked up again after it.
            const int32_t id =
                VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
            const int32_t played = self->eventsPlayed++;
            ++self->stepIndex;
            PlayRunEvent(session, step, played);
            if (!SameObject(self, id) || !self->playing)
                return;
        }
    }
    if (self->stepIndex >= count)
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
