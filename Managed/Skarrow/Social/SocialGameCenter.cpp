// The Game Center player, achievements and score submission of Skarrow.SocialManager and
// Skarrow.SocialAchievementReport (SocialManager.decl).
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GameCenterAchievement.h"
#include "Skarrow/GameCenterAchievementsCallback.h"
#include "Skarrow/GameCenterAuthenticationHandler.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPhotoCallback.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameCenterRequestCallback.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialAchievementReport.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRequest.h"
#include "Skarrow/SocialGameCenter.usages.h"

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;
using Manager = Skarrow_SocialManager_t;
using Achievement = Skarrow_GameCenterAchievement_t;
using AchievementMap = System_Collections_Generic_Dictionary_2_String_Skarrow_GameCenterAchievement_t;
using AchievementMapOps = qorv::corlib::DictionaryOps<AchievementMap, QorvString*, Achievement*>;

namespace
{
// DateTime ticks are 100 nanoseconds long, so ten million make a second. The type is 64 bits wide
// because the product with kPlayerRecordSeconds, 6,000,000,000, doesn't fit in 32 bits.
constexpr int64_t kGcTicksPerSecond = 10000000;
// A player record older than this is rebuilt on the next authentication answer.
constexpr int64_t kPlayerRecordSeconds = 600;
// Passed as the default for the setting "socialScoreBatch" when SubmitScore asks for it;
// kDefaultScoreInterval plays the same part for "socialScoreInterval".
constexpr int32_t kDefaultScoreBatch = 5;
constexpr double kDefaultScoreInterval = 1200;
// The player's own photo: the small size, as a texture of 50 by 50 pixels.
constexpr int32_t kSmallPhoto = 0;
constexpr int32_t kPhotoPixels = 50;

void GcManagerLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), nullptr, nullptr);
}

// Asks the plugin afresh on every call instead of relying on gameCenterPlayer, which can be null
// or up to ten minutes old while a player is signed in.
bool GcManagerSignedIn()
{
    return Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated;
}

std::string PercentText(float percent)
{
    char buffer[32];
    // %g drops trailing zeros and keeps six significant digits, so 150 prints as "150" and 100.5
    // as "100.5". Even the largest float fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "%g", double(percent));
    return buffer;
}
} // namespace

// One object per report, used as the target of the plugin's answer. It carries the id and percent
// that the answer itself doesn't bring, so several reports can be under way without mixing their
// values.
extern "C" void Skarrow_SocialAchievementReport_ctor(Skarrow_SocialAchievementReport_t* self, Manager* manager,
                                                     QorvString* id, float percent, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->manager = manager;
    self->id = id;
    self->percent = percent;
}

// Receives the answer to ReportAchievement and is where a reported percent enters the manager's
// map.
extern "C" void Skarrow_SocialAchievementReport_OnReported(Skarrow_SocialAchievementReport_t* self, QorvString* error,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialAchievementReport_OnReported);
    Manager* manager = qorv::codegen::NullCheck(self)->manager;
    // After an error the map keeps its old value, so a later ReportAchievement still compares
    // against the last percent known to have been accepted or loaded.
    if (error != nullptr || manager == nullptr || manager->achievements == nullptr)
        return;
    Achievement* record = nullptr;
    // An achievement the map doesn't hold yet gets a new record under its id; an existing record
    // is updated in place, so holders of that object see the new percent too.
    if (!AchievementMapOps::TryGetValue(manager->achievements, self->id, &record) || record == nullptr)
    {
        record = qorv::codegen::New<Achievement>(QORV_CLASS("Skarrow.GameCenterAchievement"));
        Skarrow_GameCenterAchievement_ctor(record, self->id, self->percent, nullptr);
        AchievementMapOps::Set(manager->achievements, self->id, record);
    }
    record->percentComplete = self->percent;
    record->lastReportedDate = Skarrow_Clock_get_Now(nullptr);
}

extern "C" Skarrow_GameCenterPlayerInfo_t* Skarrow_SocialManager_get_GameCenterPlayer(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gameCenterPlayer;
}

extern "C" int32_t Skarrow_SocialManager_get_LoginFlags(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->loginFlags;
}

// The count lives in the player profile; the manager is only checked for null and none of its
// fields are read.
extern "C" int32_t Skarrow_SocialManager_get_UnsubmittedScores(Manager* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return Skarrow_PlayerProfile_get_UnsubmittedScores(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// Answer to the photo request made in OnGameCenterAuthentication. It can arrive after the manager
// is gone or the player has changed, so a stale or failed answer is dropped quietly.
extern "C" void Skarrow_SocialManager_OnOwnPhotoLoaded(Manager* self, QorvString* playerId,
                                                       VexelEngine_Texture2D_t* photo, QorvString* error,
                                                       const QorvMethod*)
{
    if (!SkarrowTools::Alive(self) || error != nullptr || photo == nullptr)
        return;
    Skarrow_GameCenterPlayerInfo_t* player = self->gameCenterPlayer;
    // The ids are compared by their text, since equal ids can be separate string objects. If A's
    // photo was requested and B has signed in by the time it arrives, the ids differ and B's
    // record keeps its own picture.
    if (player == nullptr || player->playerId == nullptr || playerId == nullptr ||
        View(player->playerId) != View(playerId))
        return;
    // The picture is stored before the handlers run, so a handler that reads the player's record
    // finds the new one.
    player->picture = photo;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->ownPictureChangedHandlers));
}

extern "C" void Skarrow_SocialManager_StartGameCenterSignIn(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_StartGameCenterSignIn);
    qorv::codegen::NullCheck(self);
    // Without Game Center no answer ever comes: the service stays as it is rather than signing in
    // for good.
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))
        return;
    // State 1 must be set before an answer is handled: OnGameCenterAuthentication returns at once
    // for a player who isn't authenticated while the state is 0, which would skip the reset and
    // the refresh after a failed sign-in.
    if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
        Skarrow_GameCenterFriendsService_set_State(service, 1, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // The flag keeps repeated sign-in calls from adding a second handler, which would make every
    // later authentication event run the manager's answer twice.
    if (!self->gameCenterHandlerAdded)
    {
        auto* handler = qorv::codegen::New<Skarrow_GameCenterAuthenticationHandler_t>(
            QORV_CLASS("Skarrow.GameCenterAuthenticationHandler"));
        Skarrow_GameCenterAuthenticationHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnGameCenterAuthenticationEvent")),
            nullptr);
        Skarrow_GameCenterPlugin_add_AuthenticationFinished(handler, nullptr);
        self->gameCenterHandlerAdded = true;
    }
    // With a result already at hand it is handled directly, without asking the plugin to
    // authenticate again. Otherwise the handler added above picks up the answer.
    if (Skarrow_GameCenterPlugin_HasAuthenticationResult(nullptr))
        Skarrow_SocialManager_OnGameCenterAuthentication(self, nullptr);
    else
        Skarrow_GameCenterPlugin_Authenticate(nullptr);
}

// The event's own arguments are ignored: the method it forwards to reads the player from the
// plugin, so an event and a direct call from StartGameCenterSignIn take the same path.
extern "C" void Skarrow_SocialManager_OnGameCenterAuthenticationEvent(Manager* self, bool, QorvString*,
                                                                      const QorvMethod*)
{
    Skarrow_SocialManager_OnGameCenterAuthentication(self, nullptr);
}

// Brings the manager in line with the plugin's current player. A signed-out answer clears the
// state; a signed-in one keeps a fresh record of the same player or builds a new one and starts
// the loads that go with it.
extern "C" void Skarrow_SocialManager_OnGameCenterAuthentication(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnGameCenterAuthentication);
    qorv::codegen::NullCheck(self);
    const Skarrow_GameCenterLocalPlayer_t player = Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr);
    Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr);
    if (!player.isAuthenticated)
    {
        // State 0 means there is no sign-in to undo, so repeated signed-out answers don't refresh
        // or raise the change again.
        if (service == nullptr || Skarrow_GameCenterFriendsService_get_State(service, nullptr) == 0)
            return;
        // The record is cleared and the state set to 0 before Refresh and RaiseChanged, so code
        // they reach no longer sees the old player.
        Skarrow_SocialManager_ResetGameCenter(self, nullptr);
        Skarrow_GameCenterFriendsService_set_State(service, 0, nullptr);
        if (!SkarrowTools::Alive(self))
            return;
        Skarrow_SocialManager_Refresh(self, nullptr);
        if (SkarrowTools::Alive(self))
            Skarrow_SocialManager_RaiseChanged(self, nullptr);
        return;
    }
    const System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    if (Skarrow_GameCenterPlayerInfo_t* known = self->gameCenterPlayer)
    {
        // A missing id on either side counts as a different player, which leads to the full reset.
        const bool samePlayer = known->playerId != nullptr && player.playerId != nullptr &&
                                View(known->playerId) == View(player.playerId);
        // A different player needs the full reset, friends service and login flag included. For
        // the same player only an old record is dropped: at exactly 600 seconds it is kept, at 601
        // it is rebuilt.
        if (!samePlayer)
            Skarrow_SocialManager_ResetGameCenter(self, nullptr);
        else if (now.ticks - known->takenAt.ticks > kPlayerRecordSeconds * kGcTicksPerSecond)
            self->gameCenterPlayer = nullptr;
    }
    // Null here means a first sign-in, a changed player or an expired record. A fresh record of
    // the same player skips the whole block, so repeated answers don't reload photo, friends and
    // achievements.
    if (self->gameCenterPlayer == nullptr)
    {
        auto* record =
            qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(QORV_CLASS("Skarrow.GameCenterPlayerInfo"));
        Skarrow_GameCenterPlayerInfo_ctor(record, player.playerId, player.alias, player.displayName, now,
                                          nullptr);
        // Stored before the photo is requested, because OnOwnPhotoLoaded drops a photo whose id
        // doesn't match the current record.
        self->gameCenterPlayer = record;
        auto* photo = qorv::codegen::New<Skarrow_GameCenterPhotoCallback_t>(
            QORV_CLASS("Skarrow.GameCenterPhotoCallback"));
        Skarrow_GameCenterPhotoCallback_ctor(
            photo, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnOwnPhotoLoaded")), nullptr);
        Skarrow_GameCenterPlugin_LoadPlayerPhoto(player.playerId, kSmallPhoto, kPhotoPixels, kPhotoPixels,
                                                 photo, nullptr);
        // The calls in this block can run other code, so the manager is checked again before it is
        // used further.
        if (!SkarrowTools::Alive(self))
            return;
        if (service != nullptr)
            Skarrow_GameCenterFriendsService_LoadFriendScores(service, nullptr);
        if (!SkarrowTools::Alive(self))
            return;
        Skarrow_SocialManager_LoadAchievements(self, nullptr);
        Skarrow_SocialManager_RaiseStateChanged(self, nullptr);
        if (!SkarrowTools::Alive(self))
            return;
    }
    // Reached for a kept record as well as for a new one, so it is called on repeated
    // authenticated answers too.
    Skarrow_AnalyticsTracker_LogSocialUserFirstSeen(nullptr);
}

// Forgets the current player, both here and in the friends service. It raises no event itself;
// OnGameCenterAuthentication does that once the new state is in place.
extern "C" void Skarrow_SocialManager_ResetGameCenter(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_ResetGameCenter);
    qorv::codegen::NullCheck(self)->gameCenterPlayer = nullptr;
    // Existence is asked first, so a reset without a friends service still clears the manager's
    // own fields.
    if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
    {
        Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr);
        Skarrow_GameCenterFriendsService_Reset(service, nullptr);
        Skarrow_GameCenterFriendsService_AdvanceGenerations(service, nullptr);
    }
    // Clears only the bit of value 2 and leaves the other login flags: 3 becomes 1, and 1 stays 1.
    self->loginFlags &= ~2;
}

// Starts the load and returns without waiting; the result reaches the map through
// OnAchievementsLoaded. When nobody is signed in, nothing is requested.
extern "C" void Skarrow_SocialManager_LoadAchievements(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_LoadAchievements);
    qorv::codegen::NullCheck(self);
    if (!GcManagerSignedIn())
        return;
    ++self->requestSerial;
    auto* answer = qorv::codegen::New<Skarrow_GameCenterAchievementsCallback_t>(
        QORV_CLASS("Skarrow.GameCenterAchievementsCallback"));
    Skarrow_GameCenterAchievementsCallback_ctor(
        answer, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnAchievementsLoaded")), nullptr);
    Skarrow_GameCenterPlugin_LoadAchievements(answer, nullptr);
}

// Merges the loaded achievements into the map instead of replacing it: entries missing from the
// answer stay, and on an error the map is untouched.
extern "C" void Skarrow_SocialManager_OnAchievementsLoaded(Manager* self, QorvArray* loaded, QorvString* error,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnAchievementsLoaded);
    qorv::codegen::NullCheck(self);
    if (error != nullptr || loaded == nullptr)
        return;
    if (self->achievements == nullptr)
        self->achievements = AchievementMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.GameCenterAchievement>"), 0,
            nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(loaded); ++i)
    {
        Achievement* achievement = qorv::codegen::ArrayElement<Achievement*>(loaded, i);
        // Null entries are skipped, and so are those without an identifier, since a dictionary
        // doesn't accept a null key. If an identifier occurs twice, the later entry wins.
        if (achievement != nullptr && achievement->identifier != nullptr)
            AchievementMapOps::Set(self->achievements, achievement->identifier, achievement);
    }
}

// Returns -1 for an achievement that isn't known, which keeps it apart from a known one at 0
// percent. ReportAchievement relies on this through its test for known >= 0.
extern "C" float Skarrow_SocialManager_GetAchievementPercent(Manager* self, QorvString* id, const QorvMethod*)
{
    Achievement* record = nullptr;
    if (qorv::codegen::NullCheck(self)->achievements == nullptr || id == nullptr ||
        !AchievementMapOps::TryGetValue(self->achievements, id, &record) || record == nullptr)
        return -1;
    return record->percentComplete;
}

// Sends a percent only when the rule finds that it rises above the known one. The map isn't
// changed to the new percent here; that waits for OnReported, so a failed report leaves the old
// value.
extern "C" void Skarrow_SocialManager_ReportAchievement(Manager* self, QorvString* id, float percent,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_ReportAchievement);
    qorv::codegen::NullCheck(self);
    // Written as a negated range so that NaN, for which every comparison is false, is rejected
    // too. Both 0 and 100 pass. The check comes before the sign-in test, so a bad percent is
    // logged even when signed out.
    if (!(percent >= 0 && percent <= 100))
    {
        GcManagerLogError("SocialManager: an achievement percent outside 0 to 100: " + PercentText(percent));
        return;
    }
    if (!GcManagerSignedIn() || id == nullptr)
        return;
    const float known = Skarrow_SocialManager_GetAchievementPercent(self, id, nullptr);
    if (!socialrules::AchievementRises(known >= 0, known, percent))
        return;
    // The map must exist before the request goes out, because OnReported discards its answer when
    // there is none.
    if (self->achievements == nullptr)
        self->achievements = AchievementMapOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.GameCenterAchievement>"), 0,
            nullptr);
    auto* report = qorv::codegen::New<Skarrow_SocialAchievementReport_t>(QORV_CLASS("Skarrow.SocialAchievementReport"));
    Skarrow_SocialAchievementReport_ctor(report, self, id, percent, nullptr);
    auto* answer =
        qorv::codegen::New<Skarrow_GameCenterRequestCallback_t>(QORV_CLASS("Skarrow.GameCenterRequestCallback"));
    Skarrow_GameCenterRequestCallback_ctor(
        answer, reinterpret_cast<QorvObject*>(report),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialAchievementReport::OnReported")), nullptr);
    Skarrow_GameCenterPlugin_ReportAchievement(id, percent, false, answer, nullptr);
}

// Sends a score along two separate ways: to the backend, where scores are counted and sent when
// the rule allows, and to the friends service on every call.
extern "C" void Skarrow_SocialManager_SubmitScore(Manager* self, int32_t score, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SubmitScore);
    qorv::codegen::NullCheck(self);
    // Without a backend player id of at least 1, the score isn't counted as unsubmitted and goes
    // only to the friends service.
    if (self->backendPlayerId >= 1)
    {
        const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The score is added before the first unsubmitted time is read and the rule is asked, so
        // the decision takes this call into account.
        const int32_t count = Skarrow_PlayerProfile_AddUnsubmittedScore(profile, nullptr);
        const int64_t first = Skarrow_PlayerProfile_GetFirstUnsubmittedTime(profile, nullptr).ticks;
        Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        const int32_t batch =
            Skarrow_OnlineSettings_GetInt(settings, QORV_STRING("socialScoreBatch"), kDefaultScoreBatch, nullptr);
        const double interval = Skarrow_OnlineSettings_GetDouble(settings, QORV_STRING("socialScoreInterval"),
                                                                 kDefaultScoreInterval, nullptr);
        // When the rule says no, nothing is lost from the count: it stays in the profile and goes
        // out with a later call. Only the score of the call that sends is included, not the
        // earlier ones.
        if (socialrules::ShouldSubmitScores(count, batch, force, now, first, interval))
        {
            // Names and values alternate, three pairs in six slots. For player 42, score 900 and
            // count 3 the array holds player_id, 42, score, 900, count, 3. A new pair needs the
            // array size and the loop bound raised by two.
            QorvArray* parts = qorv::codegen::NewArray(qorv_defaults.stringClass, 6);
            QorvString* const values[] = {QORV_STRING("player_id"), NewText(std::to_string(self->backendPlayerId)),
                                          QORV_STRING("score"), NewText(std::to_string(score)),
                                          QORV_STRING("count"), NewText(std::to_string(count))};
            for (int32_t i = 0; i < 6; ++i)
                qorv::codegen::ArrayElement<QorvString*>(parts, i) = values[i];
            auto* handler =
                qorv::codegen::New<Skarrow_SocialAnswerHandler_t>(QORV_CLASS("Skarrow.SocialAnswerHandler"));
            Skarrow_SocialAnswerHandler_ctor(
                handler, reinterpret_cast<QorvObject*>(self),
                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnScoreSubmitAnswer")), nullptr);
            Skarrow_SocialRequest_t* request =
                Skarrow_SocialManager_SendRequest(QORV_STRING("/score/submit"), parts, handler, nullptr, nullptr);
            Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(request), nullptr);
        }
    }
    Skarrow_GameCenterFriendsService_ReportScore(score, nullptr);
}

// The unsubmitted scores are cleared only once the backend has answered without failure. After a
// failure they stay in the profile, and the next SubmitScore adds to them.
extern "C" void Skarrow_SocialManager_OnScoreSubmitAnswer(Manager* self, bool failed, QorvString*, QorvObject*,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!failed)
        Skarrow_PlayerProfile_ClearUnsubmittedScores(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}
