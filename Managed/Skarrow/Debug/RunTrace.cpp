// Skarrow.RunTrace (RunTrace.decl).
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/MagnetCollector.h"
#include "Skarrow/Ride.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PickupData.h"
#include "Skarrow/PickupEventArgs.h"
#include "Skarrow/PickupEventHandler.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/PickupRunController.h"
#include "Skarrow/Clock.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Pursuer.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RunTrace.h"
#include "Skarrow/ScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Skarrow/FrameRateSampler.h"
#include "Skarrow/RunBoostReport.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/UILabel.h"
#include "mscorlib/Type.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RunTrace.usages.h"

using qorv::codegen::NullCheck;

namespace
{
bool NeighbourAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// A label's text as ASCII ('?' for others); "-" for a missing label or text.
std::string TraceText(Skarrow_UILabel_t* label)
{
    QorvString* text = NeighbourAlive(label) ? Skarrow_UILabel_get_text(label, nullptr) : nullptr;
    if (text == nullptr || text->length == 0)
        return "-";
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += c > 32 && c < 127 ? char(c) : '?';
    return out;
}
} // namespace

namespace
{
// The item kind of a headstart.
constexpr int32_t kTraceHeadstartKind = 3;
} // namespace

extern "C" void Skarrow_RunTrace_ctor(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    NullCheck(self)->seed = 1;
}

extern "C" void Skarrow_RunTrace_Start(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunTrace_Start);
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!NeighbourAlive(session))
        return;
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(QORV_CLASS("Skarrow.RandomGenerator"));
    Skarrow_RandomGenerator_ctor(random, uint32_t(self->seed), nullptr);
    session->random = random;
    // The traced run is a returning player's run, not the tutorial run the run's start would make
    // of a fresh profile's first run.
    Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
    // The missions and the badges follow the run from its first start.
    Skarrow_MissionManager_get_Instance(nullptr);
    Skarrow_BadgeManager_EnsureCreated(Skarrow_BadgeManager_get_Instance(nullptr), nullptr);
    // The per-run reports follow the runs from the start as well: the boost report, and the
    // scene's frame-rate sampler when it has one.
    Skarrow_RunBoostReport_Init(nullptr);
    auto* sampler = reinterpret_cast<Skarrow_FrameRateSampler_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.FrameRateSampler")))),
        nullptr));
    if (NeighbourAlive(sampler))
        Skarrow_FrameRateSampler_Init(sampler, nullptr);
    if (Skarrow_Singleton_1_get_HasInstance_Skarrow_PickupManager(nullptr))
    {
        Skarrow_PickupManager_t* pickups = Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr);
        auto* handler = qorv::codegen::New<Skarrow_PickupEventHandler_t>(QORV_CLASS("Skarrow.PickupEventHandler"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.RunTrace::OnPickupCollected"));
        if (NeighbourAlive(pickups))
            Skarrow_PickupManager_add_PickupCollected(pickups, handler, nullptr);
    }
    // What the profile read from its file in the device root (a new profile has none).
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    if (self->headstarts > 0)
    {
        const int32_t owned = Skarrow_PlayerProfile_GetConsumableCount(profile, kTraceHeadstartKind, nullptr);
        if (owned < self->headstarts)
            Skarrow_PlayerProfile_AddConsumables(profile, kTraceHeadstartKind, self->headstarts - owned, nullptr);
        // The profile's item handlers are script code.
        if (!NeighbourAlive(self))
            return;
        profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        if (profile == nullptr)
            return;
    }
    if (self->dailyWord != nullptr && self->dailyWord->length > 0 &&
        !Skarrow_PlayerProfile_IsDailyWordRunning(profile, nullptr) &&
        !Skarrow_PlayerProfile_IsDailyWordComplete(profile, nullptr))
    {
        Skarrow_PlayerProfile_set_Key99(profile, Skarrow_Clock_get_UtcNow(nullptr), nullptr);
        Skarrow_PlayerProfile_SetDailyWord(profile, self->dailyWord, 1, nullptr);
        // The profile's word handlers are script code.
        if (!NeighbourAlive(self))
            return;
        profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    }
    char line[160];
    std::snprintf(line, sizeof(line), "RunEvent: frame %d profile coins %d highscore %d from file %s",
                  int(VexelEngine_Time_get_frameCount_Wrapper(nullptr)),
                  int(Skarrow_PlayerProfile_get_Coins(profile, nullptr)),
                  int(Skarrow_PlayerProfile_get_Highscore(profile, nullptr)),
                  Skarrow_PlayerProfile_get_IsLoaded(profile, nullptr) ? "yes" : "no");
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}

namespace
{
// The kinds of the statistics' active power-up records, a bit per kind below 64.
int64_t ActiveKinds(Skarrow_GameStats_t* stats)
{
    using Records = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ActivePowerup_t,
                                          Skarrow_ActivePowerup_t*>;
    if (stats == nullptr || stats->activePowerups == nullptr)
        return 0;
    int64_t kinds = 0;
    for (int32_t i = 0; i < Records::Count(stats->activePowerups); ++i)
    {
        const Skarrow_ActivePowerup_t* record = Records::Get(stats->activePowerups, i);
        if (record != nullptr && record->kind >= 0 && record->kind < 64)
            kinds |= int64_t(1) << record->kind;
    }
    return kinds;
}

// The profile as the results screen left it: the screen credits the run's coins and raises the
// best score, and the screen controller saves the profile once the screen has shown. A scene
// without a controller has no results screen: its profile is reported as it stands.
bool ResultsScreenUp()
{
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!NeighbourAlive(controller))
        return true;
    QorvString* top = Skarrow_ScreenController_get_TopScreen(controller, nullptr);
    return top != nullptr && qorv::codegen::StringView(top) ==
                                 qorv::codegen::StringView(qorv::codegen::NewString(SkarrowScreenTexts::kResultsScreenName));
}

// The name of the clip of the first state the animation plays; "none" when it plays none (or is
// missing).
std::string PlayingClip(VexelEngine_Animation_t* animation)
{
    const int32_t count = NeighbourAlive(animation) ? VexelEngine_Animation_GetStateCount_Wrapper(animation, nullptr) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_AnimationState_t* state = VexelEngine_Animation_GetStateAtIndex_Wrapper(animation, i, nullptr);
        QorvString* name = state != nullptr ? VexelEngine_AnimationState_get_name_Wrapper(state, nullptr) : nullptr;
        if (name != nullptr && VexelEngine_Animation_IsPlaying_Wrapper(animation, name, nullptr))
        {
            // A queued state plays a copy of its clip under another name: the clip names it.
            VexelEngine_AnimationClip_t* clip = VexelEngine_AnimationState_get_clip_Wrapper(state, nullptr);
            QorvString* clipName =
                NeighbourAlive(clip)
                    ? VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), nullptr)
                    : nullptr;
            std::string text;
            for (char16_t c : qorv::codegen::StringView(clipName != nullptr ? clipName : name))
                text += c > 32 && c < 127 ? char(c) : '?';
            return text;
        }
    }
    return "none";
}

// The pursuer came close (chasing and shown: "start" the first time in a run, at its intro; "chase"
// after that, called by a stumble) or fell back ("release"), with its distance and the clips its two
// animations play.
void ReportPursuer(Skarrow_RunTrace_t* self, int32_t frame)
{
    Skarrow_Pursuer_t* pursuer = Skarrow_Pursuer_get_Instance(nullptr);
    const bool near = NeighbourAlive(pursuer) && pursuer->chasing && pursuer->visible;
    if (near == self->lastPursuerNear)
        return;
    self->lastPursuerNear = near;
    const char* what = !near ? "release" : self->pursuerCalled ? "chase" : "start";
    self->pursuerCalled = self->pursuerCalled || near;
    char line[200];
    std::snprintf(line, sizeof(line), "RunEvent: frame %d pursuer %s distance %.2f clip %s companion %s", frame,
                  what, NeighbourAlive(pursuer) ? double(pursuer->distance) : 0.0,
                  PlayingClip(NeighbourAlive(pursuer) ? pursuer->pursuerAnimation : nullptr).c_str(),
                  PlayingClip(NeighbourAlive(pursuer) ? pursuer->companionAnimation : nullptr).c_str());
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}

void ReportSavedProfile(Skarrow_RunTrace_t* self, char* line, size_t size)
{
    self->profileReportPending = false;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    std::snprintf(line, size, "RunEvent: frame %d profile saved coins %d highscore %d",
                  int(VexelEngine_Time_get_frameCount_Wrapper(nullptr)),
                  int(Skarrow_PlayerProfile_get_Coins(profile, nullptr)),
                  int(Skarrow_PlayerProfile_get_Highscore(profile, nullptr)));
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}
} // namespace

extern "C" void Skarrow_RunTrace_LateUpdate(Skarrow_RunTrace_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunTrace_LateUpdate);
    NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!NeighbourAlive(session) || !NeighbourAlive(character))
        return;
    // The event pickups stay on for every run once the session's run pickup controller exists
    // (before the menu's play tap lays the first run's pickups).
    if (self->eventPickups && session->pickupRunController != nullptr)
    {
        session->pickupRunController->ForceMysteryPowerups = true;
        session->pickupRunController->ForceSuperMysteryBoxes = true;
    }
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    char line[320];
    auto log = [&line]
    { VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr); };
    if (!Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr))
    {
        // A run that went nowhere (the start's reset of the session) is not reported.
        if (self->wasRunning && (self->wasCrashed || self->lastDistance > 0.0f))
        {
            std::snprintf(line, sizeof(line), "RunEvent: frame %d run end distance %.2f score %d coins %d", frame,
                          double(self->lastDistance), int(self->lastScore), int(self->lastCoins));
            log();
            self->wasRunning = false;
            self->profileReportPending = true;
        }
        else
            self->wasRunning = false;
        // The results screen's show is script code: the trace is checked again after it.
        if (self->profileReportPending && ResultsScreenUp() && NeighbourAlive(self))
            ReportSavedProfile(self, line, sizeof(line));
        return;
    }
    // A new run before the results screen showed still reports the last one's profile.
    if (self->profileReportPending)
        ReportSavedProfile(self, line, sizeof(line));
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const int32_t coins = stats != nullptr ? Skarrow_GameStats_get_RunCoins(stats, nullptr) : 0;
    const int32_t score = stats != nullptr ? Skarrow_GameStats_get_Score(stats, nullptr) : 0;
    const int64_t powerups = ActiveKinds(stats);
    Skarrow_PlayerProfile_t* owner = Skarrow_PlayerProfile_get_Instance(nullptr);
    int32_t missions[3] = {0, 0, 0};
    for (int32_t slot = 0; slot < 3 && owner != nullptr; ++slot)
        missions[slot] = Skarrow_PlayerProfile_GetMissionProgress(owner, slot, nullptr);
    int32_t* lastMissions[3] = {&self->lastMission0, &self->lastMission1, &self->lastMission2};
    if (!self->wasRunning)
    {
        // A new run: what it starts from (the profile the last run's results saved); the last run's
        // crash is not this one's.
        Skarrow_PlayerProfile_t* start = Skarrow_PlayerProfile_get_Instance(nullptr);
        std::snprintf(line, sizeof(line), "RunEvent: frame %d run start coins %d highscore %d keys %d", frame,
                      start != nullptr ? int(Skarrow_PlayerProfile_get_Coins(start, nullptr)) : 0,
                      start != nullptr ? int(Skarrow_PlayerProfile_get_Highscore(start, nullptr)) : 0,
                      start != nullptr ? int(Skarrow_PlayerProfile_get_Keys(start, nullptr)) : 0);
        log();
        self->wasRunning = true;
        self->wasCrashed = session->hasCrashed;
        self->crashReported = false;
        self->lastCoins = coins;
        self->lastStumbles = character->stumbles;
        self->pursuerCalled = false;
        self->lastPursuerNear = false;
        self->lastPowerups = powerups;
        self->wasPaused = session->paused;
        for (int32_t slot = 0; slot < 3; ++slot)
            *lastMissions[slot] = missions[slot];
    }
    if (session->paused != self->wasPaused)
    {
        std::snprintf(line, sizeof(line), "RunEvent: frame %d %s", frame, session->paused ? "paused" : "resumed");
        log();
        self->wasPaused = session->paused;
    }
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        if (missions[slot] == *lastMissions[slot])
            continue;
        std::snprintf(line, sizeof(line), "RunEvent: frame %d mission %d progress %d", frame, int(slot),
                      int(missions[slot]));
        log();
        *lastMissions[slot] = missions[slot];
    }
    if (coins > self->lastCoins)
    {
        std::snprintf(line, sizeof(line), "RunEvent: frame %d pickup coins %d", frame, int(coins));
        log();
    }
    for (int32_t kind = 0; kind < 64; ++kind)
    {
        const int64_t bit = int64_t(1) << kind;
        if ((powerups & bit) == (self->lastPowerups & bit))
            continue;
        std::snprintf(line, sizeof(line), "RunEvent: frame %d powerup %s kind %d", frame,
                      (powerups & bit) != 0 ? "start" : "end", int(kind));
        log();
    }
    // The power-ups' effects: the session's magnet, the character's high jump, the current ride.
    Skarrow_MagnetCollector_t* magnet = NeighbourAlive(session->magnet) ? session->magnet : nullptr;
    const bool magnetOn = magnet != nullptr && Skarrow_MagnetCollector_get_IsOn(magnet, nullptr);
    if (magnetOn != self->lastMagnetOn)
    {
        if (magnetOn)
        {
            self->magnetPulledAtOn = magnet->pulledCoins;
            self->magnetSidePulledAtOn = magnet->pulledSideCoins;
            std::snprintf(line, sizeof(line), "RunEvent: frame %d magnet on", frame);
        }
        else
            std::snprintf(line, sizeof(line), "RunEvent: frame %d magnet off pulled %d aside %d", frame,
                          magnet != nullptr ? int(magnet->pulledCoins - self->magnetPulledAtOn) : 0,
                          magnet != nullptr ? int(magnet->pulledSideCoins - self->magnetSidePulledAtOn) : 0);
        log();
        self->lastMagnetOn = magnetOn;
    }
    if (character->forceHighJump != self->lastHighJump)
    {
        std::snprintf(line, sizeof(line), "RunEvent: frame %d high jump %s", frame,
                      character->forceHighJump ? "on" : "off");
        log();
        self->lastHighJump = character->forceHighJump;
    }
    Skarrow_Ride_t* ride = NeighbourAlive(session->currentRide) ? session->currentRide : nullptr;
    if (ride != self->lastRide)
    {
        if (ride != nullptr)
        {
            std::snprintf(line, sizeof(line), "RunEvent: frame %d ride %s", frame,
                          qorv::vm::Class::GetName(reinterpret_cast<QorvObject*>(ride)->klass));
            log();
        }
        self->lastRide = ride;
    }
    if (character->stumbles > self->lastStumbles)
    {
        std::snprintf(line, sizeof(line), "RunEvent: frame %d stumble count %d", frame, int(character->stumbles));
        log();
    }
    ReportPursuer(self, frame);
    if (!session->hasCrashed && self->wasCrashed && self->crashReported)
    {
        self->crashReported = false;
        // A paid or bought continue revived the crashed run.
        Skarrow_PlayerProfile_t* payer = Skarrow_PlayerProfile_get_Instance(nullptr);
        std::snprintf(line, sizeof(line), "RunEvent: frame %d revived keys %d", frame,
                      payer != nullptr ? int(Skarrow_PlayerProfile_get_Keys(payer, nullptr)) : 0);
        log();
    }
    if (session->hasCrashed && !self->wasCrashed)
    {
        std::snprintf(line, sizeof(line), "RunEvent: frame %d crash cause %d distance %.2f", frame,
                      int(character->crashCause), double(character->distance));
        log();
        self->crashReported = true;
    }
    self->lastCoins = coins;
    self->lastPowerups = powerups;
    self->lastStumbles = character->stumbles;
    self->wasCrashed = session->hasCrashed;
    self->lastDistance = character->distance;
    self->lastScore = score;
    const Vector3f position = Skarrow_Character_get_Position(character, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t multiplier = profile != nullptr ? Skarrow_PlayerProfile_get_ScoreMultiplier(profile, nullptr) : 0;
    // What the scene's HUD shows: its score, coin and multiplier texts.
    std::string shown;
    if (Skarrow_RunHudScreen_t* hud = Skarrow_RunHudScreen_get_Instance(nullptr))
        shown = " hud " + TraceText(hud->scoreLabel) + " " + TraceText(hud->coinsLabel) + " " +
                TraceText(hud->multiplierLabel);
    std::snprintf(line, sizeof(line),
                  "RunTrace: frame %d time %.3f lane %d distance %.2f height %.2f speed %.2f coins %d score %d "
                  "multiplier %d%s",
                  frame, double(session->runTime), character->lane,
                  double(character->distance), double(position.y), double(session->speed), int(coins), int(score),
                  int(multiplier), shown.c_str());
    log();
}

extern "C" void Skarrow_RunTrace_OnPickupCollected(Skarrow_RunTrace_t* self, QorvObject*, Skarrow_PickupEventArgs_t* args,
                                                   const QorvMethod*)
{
    NullCheck(self);
    if (args == nullptr || args->Data == nullptr)
        return;
    char line[96];
    std::snprintf(line, sizeof(line), "RunEvent: frame %d pickup type %d",
                  int(VexelEngine_Time_get_frameCount_Wrapper(nullptr)), int(args->Data->Type));
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}
