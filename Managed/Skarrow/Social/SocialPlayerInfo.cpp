// Skarrow.SocialPlayerInfo and the player information, the refresh and their events of
// Skarrow.SocialManager (SocialManager.decl).
#include "mscorlib/DateTime.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PushRegistration.h"
#include "Skarrow/PushTokenCallback.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPlayerInfo.h"
#include "Skarrow/SocialRequest.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/AnalyticsTracker.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/SocialPlayerInfo.usages.h"

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;
using Manager = Skarrow_SocialManager_t;
using Info = Skarrow_SocialPlayerInfo_t;
using InfoJsonMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using InfoJsonMapOps = qorv::corlib::DictionaryOps<InfoJsonMap, QorvString*, QorvObject*>;

namespace
{
// In seconds. Handed to the settings lookup in IsPlayerInfoStale as the fallback for
// socialInfoUploadInterval.
constexpr double kDefaultUploadInterval = 3600;

void InfoLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), nullptr, nullptr);
}

// Null and the empty string both mean that a value is missing.
bool InfoEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// Null becomes an empty text, so values can be joined or compared without a check at each use.
std::u16string InfoText(QorvString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(View(text));
}

// The offset of local time from universal time that applies now, in hours.
double LocalOffsetHours()
{
    // tm_gmtoff is in seconds east of universal time and includes daylight saving. An offset of
    // 19800 gives 5.5 and one of -12600 gives -3.5, so the result must stay fractional.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return double(local.tm_gmtoff) / 3600.0;
}

// A decimal 32-bit integer; nothing for a missing, malformed or out-of-range text.
std::optional<int32_t> InfoInt(QorvString* text)
{
    if (text == nullptr)
        return std::nullopt;
    const std::string digits = SkarrowHttpBodies::Utf8(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    // The whole text has to be the number. An empty text moves end nowhere, 12x leaves it at the
    // x, and 3000000000 fits a long long but is above INT32_MAX; all three give nothing.
    if (end == digits.c_str() || *end != 0 || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return std::nullopt;
    return int32_t(parsed);
}

// A JSON value as text: strings as they are, numbers in their shortest decimal form.
QorvString* InfoJsonText(InfoJsonMap* map, QorvString* key)
{
    QorvObject* value = nullptr;
    // A missing key and a JSON null both give null, which InfoInt in turn reads as no number.
    if (!InfoJsonMapOps::TryGetValue(map, key, &value) || value == nullptr)
        return nullptr;
    if (auto* text = qorv::codegen::IsInst<QorvString>(value, qorv_defaults.stringClass))
        return text;
    return qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot);
}
} // namespace

extern "C" void Skarrow_SocialPlayerInfo_ctor(Info*, const QorvMethod*)
{
}

extern "C" int32_t Skarrow_SocialManager_get_BackendPlayerId(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->backendPlayerId;
}

// Set once an answer has been handled, including a failed one, so it does not prove that the
// backend accepted the information. The PlayerInfoUploaded event carries the result.
extern "C" bool Skarrow_SocialManager_get_IsPlayerInfoUploaded(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->playerInfoUploaded;
}

// Raised when a registration or an unregistration is asked for, and lowered by a successful
// player-information answer or by OnUnregisterDone.
extern "C" bool Skarrow_SocialManager_get_PushRegistrationPending(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushRegistrationPending;
}

extern "C" void Skarrow_SocialManager_set_PushRegistrationPending(Manager* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushRegistrationPending = value;
}

extern "C" bool Skarrow_SocialManager_get_PushTokenRegistered(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushTokenRegistered;
}

extern "C" void Skarrow_SocialManager_set_PushTokenRegistered(Manager* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushTokenRegistered = value;
}

// Counts calls of Refresh, including those that return early because something is not ready.
extern "C" int32_t Skarrow_SocialManager_get_RefreshCount(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->refreshCount;
}

// Takes a snapshot of what would be uploaded now. Missing values are stored as empty strings, so
// users of the result need no null checks.
extern "C" Info* Skarrow_SocialManager_CollectPlayerInfo(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_CollectPlayerInfo);
    qorv::codegen::NullCheck(self);
    auto* info = qorv::codegen::New<Info>(QORV_CLASS("Skarrow.SocialPlayerInfo"));
    QorvString* empty = QORV_STRING("");
    QorvString* facebookId = self->facebookUser == nullptr ? nullptr : self->facebookUser->userId;
    info->facebookId = InfoEmpty(facebookId) ? empty : facebookId;
    const Skarrow_GameCenterLocalPlayer_t player = Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr);
    // An id is used only while the local player is authenticated.
    info->gameCenterId = player.isAuthenticated && player.playerId != nullptr ? player.playerId : empty;
    QorvString* token = Skarrow_PushRegistration_GetToken(nullptr);
    info->pushToken = token == nullptr ? empty : token;
    QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
    info->version = version == nullptr ? empty : version;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    info->bestScore = NewText(std::to_string(Skarrow_PlayerProfile_get_Highscore(profile, nullptr)));
    // Joins five values into one text that tells whether something worth uploading has changed.
    // Ids 12 and G3, token ab, version 1.2 and score 900 give 12G3ab1.2900. Time zone and locale
    // are left out, so a change in those alone keeps the fingerprint the same.
    info->fingerprint = NewText(std::u16string_view(InfoText(info->facebookId) + InfoText(info->gameCenterId) +
                                                    InfoText(info->pushToken) + InfoText(info->version) +
                                                    InfoText(info->bestScore)));
    info->timeZoneOffset = NewText(std::u16string_view(socialrules::HoursText(LocalOffsetHours())));
    QorvString* locale = Skarrow_DeviceUtility_GetLocale(nullptr);
    info->locale = locale == nullptr ? empty : locale;
    return info;
}

// Gathers the stored and the current values and leaves the decision to
// socialrules::IsPlayerInfoStale. It changes neither the manager nor the preferences.
extern "C" bool Skarrow_SocialManager_IsPlayerInfoStale(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_IsPlayerInfoStale);
    qorv::codegen::NullCheck(self);
    socialrules::StaleInputs in;
    QorvString* stored =
        VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(QORV_STRING("SocialInfoUploadTime"), nullptr, nullptr);
    // With no stored time the field keeps its default, so the rule can treat a player who has
    // never uploaded in its own way.
    if (stored != nullptr)
        in.storedTime = InfoText(stored);
    // OnPlayerInfoAnswer stamps the stored time from this same clock, which is what makes the two
    // tick counts comparable.
    in.nowTicks = Skarrow_Clock_get_Now(nullptr).ticks;
    in.intervalSeconds = Skarrow_OnlineSettings_GetDouble(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                          QORV_STRING("socialInfoUploadInterval"),
                                                          kDefaultUploadInterval, nullptr);
    Info* info = Skarrow_SocialManager_CollectPlayerInfo(self, nullptr);
    in.facebookId = InfoText(info->facebookId);
    in.gameCenterId = InfoText(info->gameCenterId);
    in.backendPlayerId = self->backendPlayerId;
    in.storedFingerprint = InfoText(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(
        QORV_STRING("SocialInfoFingerprint"), nullptr, nullptr));
    in.fingerprint = InfoText(info->fingerprint);
    std::string error;
    const bool stale = socialrules::IsPlayerInfoStale(in, error);
    // The error text is only logged; the rule's result is used either way.
    if (!error.empty())
        InfoLogError(error);
    return stale;
}

// Sends the current information to the backend. True means that a request was started, not that it
// succeeded; the outcome comes later through OnPlayerInfoAnswer, which invokes the callback.
extern "C" bool Skarrow_SocialManager_UploadPlayerInfo(Manager* self, System_Action_1_Boolean_t* callback,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_UploadPlayerInfo);
    qorv::codegen::NullCheck(self);
    Info* info = Skarrow_SocialManager_CollectPlayerInfo(self, nullptr);
    // Kept until an accepted answer writes it to the preferences. What is saved is thus the
    // fingerprint taken when sending, so a score that rises during the request still shows up as a
    // change afterwards.
    self->pendingPlayerInfo = info->fingerprint;
    // One of the three values is enough to send. With none of them the callback gets false before
    // this method returns, and PlayerInfoUploaded is not raised.
    if (InfoEmpty(info->facebookId) && InfoEmpty(info->gameCenterId) && InfoEmpty(info->pushToken))
    {
        SkarrowCallbacks::SafeInvoke<void>(callback, false);
        return false;
    }
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Names and values alternate: ten pairs, so twenty entries. A new parameter has to be added as
    // a pair, or the names after it would be read as values.
    QorvString* const parts[] = {
        QORV_STRING("version"), info->version, QORV_STRING("gc_id"), info->gameCenterId,
        QORV_STRING("fb_id"), info->facebookId, QORV_STRING("push_token"), info->pushToken,
        QORV_STRING("best_score"), info->bestScore, QORV_STRING("platform"), QORV_STRING("ios"),
        QORV_STRING("client"), QORV_STRING("ios"),
        QORV_STRING("level"), NewText(std::to_string(Skarrow_PlayerProfile_get_Level(profile, nullptr))),
        QORV_STRING("tz"), info->timeZoneOffset, QORV_STRING("locale"), info->locale,
    };
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(std::size(parts)));
    for (size_t i = 0; i < std::size(parts); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) = parts[i];
    auto* handler = qorv::codegen::New<Skarrow_SocialAnswerHandler_t>(QORV_CLASS("Skarrow.SocialAnswerHandler"));
    Skarrow_SocialAnswerHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnPlayerInfoAnswer")),
                                     nullptr);
    // The callback travels with the request as a plain object; OnPlayerInfoAnswer gets it back and
    // casts it to the action type again.
    Skarrow_SocialRequest_t* request = Skarrow_SocialManager_SendRequest(
        QORV_STRING("/player/info"), array, handler, reinterpret_cast<QorvObject*>(callback), nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(request), nullptr);
    return true;
}

// Ends an upload: takes over the backend's values, saves the upload's time and fingerprint if the
// answer is accepted, then informs the callback and the event's subscribers.
extern "C" void Skarrow_SocialManager_OnPlayerInfoAnswer(Manager* self, bool failed, QorvString* payload,
                                                         QorvObject* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnPlayerInfoAnswer);
    qorv::codegen::NullCheck(self);
    bool result = false;
    if (!failed)
    {
        // These two depend only on the exchange having succeeded; the body has not been read at
        // this point.
        self->pushTokenRegistered = true;
        self->pushRegistrationPending = false;
        result = true;
        QorvObject* parsed = qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("Skarrow.Json::Deserialize"), payload);
        auto* map = qorv::codegen::IsInst<InfoJsonMap>(
            parsed, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
        if (map != nullptr && InfoJsonMapOps::ContainsKey(map, QORV_STRING("player_id")))
        {
            // The order is part of the signature: player_id first, then value1 to value4. A key
            // missing from the answer stays in its place as null.
            QorvString* values[] = {
                InfoJsonText(map, QORV_STRING("player_id")), InfoJsonText(map, QORV_STRING("value1")),
                InfoJsonText(map, QORV_STRING("value2")), InfoJsonText(map, QORV_STRING("value3")),
                InfoJsonText(map, QORV_STRING("value4")),
            };
            QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, 5);
            for (int32_t i = 0; i < 5; ++i)
                qorv::codegen::ArrayElement<QorvString*>(array, i) = values[i];
            QorvString* expected = Skarrow_SocialManager_SignParts(array, nullptr);
            // The signature is compared before any value is taken over, so on a mismatch the
            // player id and the profile keep what they had.
            if (!Skarrow_SocialManager_SameSignature(expected, InfoJsonText(map, QORV_STRING("sig")), nullptr))
            {
                InfoLogError("SocialManager: the answer's signature does not match");
                result = false;
            }
            else
            {
                // A value that is not a 32-bit integer is passed over and the others still count.
                // With player_id 77, value1 5 and value2 x, the id becomes 77, the first profile
                // value becomes 5 and the second stays as it was. Here value3 and value4 serve
                // only the signature.
                if (const std::optional<int32_t> id = InfoInt(values[0]))
                    self->backendPlayerId = *id;
                Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
                if (const std::optional<int32_t> a = InfoInt(values[1]))
                    Skarrow_PlayerProfile_SetBackendValueA(profile, *a, nullptr);
                if (const std::optional<int32_t> b = InfoInt(values[2]))
                    Skarrow_PlayerProfile_SetBackendValueB(profile, *b, nullptr);
            }
        }
        // On a mismatch the stored time and fingerprint stay as they were, so the next staleness
        // check does not take this upload for a completed one.
        if (result && !InfoEmpty(self->pendingPlayerInfo))
        {
            // Must be written before the callback runs: OnRefreshUploadDone refreshes again, and
            // that refresh would otherwise compare against the old values and could upload once
            // more.
            VexelEngine_PlayerPrefs_SetString(QORV_STRING("SocialInfoUploadTime"),
                                              NewText(std::to_string(Skarrow_Clock_get_Now(nullptr).ticks)), nullptr);
            VexelEngine_PlayerPrefs_SetString(QORV_STRING("SocialInfoFingerprint"), self->pendingPlayerInfo, nullptr);
            self->pendingPlayerInfo = nullptr;
        }
    }
    // Set before the notifications, so handlers that read the property see it as true.
    self->playerInfoUploaded = true;
    // The upload's own callback goes first. When it is OnRefreshUploadDone and the result is true,
    // a whole further Refresh runs before the event's subscribers hear of the upload.
    SkarrowCallbacks::SafeInvoke<void>(reinterpret_cast<System_Action_1_Boolean_t*>(callback), result);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->playerInfoUploadedHandlers), result);
}

// Brings the backend's player information and the friends up to date once everything they depend
// on is ready. It can be called at any time: while a part is not ready it returns without raising
// FriendsUpdated, and a later call has to carry on from there.
extern "C" void Skarrow_SocialManager_Refresh(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_Refresh);
    qorv::codegen::NullCheck(self);
    ++self->refreshCount;
    constexpr int32_t kIphonePlatform = 8;
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == kIphonePlatform &&
        Skarrow_GameCenterFriendsService_get_Exists(nullptr))
    {
        Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr);
        // On iPhone the refresh waits while the friends service is in the middle of its work. A
        // service that does not exist does not hold it up.
        if (service != nullptr && !Skarrow_GameCenterFriendsService_get_IsIdleOrReady(service, nullptr))
            return;
    }
    // Only a null token stops the refresh; an empty one lets it go on.
    if (Skarrow_PushRegistration_GetToken(nullptr) == nullptr)
        return;
    // The log-in refreshes when its social network part has ended.
    if (Skarrow_SocialManager_get_CanUseFacebook(nullptr) && !self->facebookFriendsLoaded)
        return;
    if (Skarrow_SocialManager_IsPlayerInfoStale(self, nullptr))
    {
        // Collected again because the staleness check returns only its verdict, and the ids are
        // needed here.
        Info* info = Skarrow_SocialManager_CollectPlayerInfo(self, nullptr);
        // Nothing to identify the player: the upload would answer false without a request, and its
        // completion would refresh again without end.
        if (!InfoEmpty(info->facebookId) || !InfoEmpty(info->gameCenterId) || !InfoEmpty(info->pushToken))
        {
            // The refresh does not wait for this upload but goes on to the friends below. When the
            // upload succeeds, OnRefreshUploadDone calls Refresh a second time, now with the saved
            // fingerprint, so one outside call can raise refreshCount by two.
            auto* done = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(done), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.SocialManager::OnRefreshUploadDone"));
            Skarrow_SocialManager_UploadPlayerInfo(self, done, nullptr);
            // The manager is tested again after the upload call, before its fields are used for
            // the friends.
            if (!SkarrowTools::Alive(self))
                return;
        }
    }
    // The fetch's end raises FriendsUpdated with its result.
    if (Skarrow_SocialManager_IsFriendsFetchDue(self, nullptr))
    {
        Skarrow_SocialManager_FetchFriends(self, nullptr, nullptr);
        return;
    }
    // With no fetch due, the friends at hand count as current and subscribers are told so at once.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->friendsUpdatedHandlers), true);
}

extern "C" void Skarrow_SocialManager_OnRefreshUploadDone(Manager* self, bool success, const QorvMethod*)
{
    // A failed answer leaves the information stale: refreshing on it would upload again at once.
    if (success)
        Skarrow_SocialManager_Refresh(self, nullptr);
}

// Handlers get the final result, which is false for a failed request and for a signature mismatch.
// An upload refused for lack of any id or token does not raise the event.
extern "C" void Skarrow_SocialManager_add_PlayerInfoUploaded(Manager* self, System_Action_1_Boolean_t* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->playerInfoUploadedHandlers, value);
}

extern "C" void Skarrow_SocialManager_remove_PlayerInfoUploaded(Manager* self, System_Action_1_Boolean_t* value,
                                                                const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->playerInfoUploadedHandlers, value);
}

// Subscribers may be called from inside Refresh itself when no fetch is due, so a handler that
// calls Refresh directly can come back to itself.
extern "C" void Skarrow_SocialManager_add_FriendsUpdated(Manager* self, System_Action_1_Boolean_t* value,
                                                         const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->friendsUpdatedHandlers, value);
}

extern "C" void Skarrow_SocialManager_remove_FriendsUpdated(Manager* self, System_Action_1_Boolean_t* value,
                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->friendsUpdatedHandlers, value);
}

extern "C" void Skarrow_SocialManager_ApplyPushChoiceAtBackend(Manager* self, bool enable, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_ApplyPushChoiceAtBackend);
    qorv::codegen::NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (enable || !Skarrow_PlayerProfile_get_PushNotificationsEnabled(profile, nullptr))
    {
        // Set before registering, so it already holds if the token arrives during the call below.
        self->pushRegistrationPending = true;
        auto* received = qorv::codegen::New<Skarrow_PushTokenCallback_t>(QORV_CLASS("Skarrow.PushTokenCallback"));
        Skarrow_PushTokenCallback_ctor(
            received, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnPushTokenReceived")), nullptr);
        // The answer comes to OnPushTokenReceived, which refreshes; the upload that may follow
        // carries the token, and its success lowers the pending flag.
        Skarrow_PushRegistration_Register(received, nullptr);
        return;
    }
    // With nothing registered at the backend there is nothing to withdraw. Leaving here also
    // spares the error that UnregisterPushToken logs in this case.
    if (!self->pushTokenRegistered)
        return;
    auto* done = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(done), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.SocialManager::OnUnregisterDone"));
    Skarrow_SocialManager_UnregisterPushToken(self, done, nullptr);
}

// Ignores the result: the wait is over after a refusal or a failed request as much as after a
// success.
extern "C" void Skarrow_SocialManager_OnUnregisterDone(Manager* self, bool, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushRegistrationPending = false;
}

extern "C" void Skarrow_SocialManager_OnPushTokenReceived(Manager* self, QorvString*, QorvString* error,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnPushTokenReceived);
    qorv::codegen::NullCheck(self);
    // On iPhone the token goes to the backend with the next player-information upload; the other
    // platforms' registrations deliver it in the second text.
    constexpr int32_t kIphone = 8;
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != kIphone && !InfoEmpty(error))
    {
        Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("PushTokenReceived"), nullptr);
        Skarrow_SocialManager_SendPushToken(self, error, nullptr);
    }
    // Runs on each platform and after a failed registration too. If there is still no token,
    // Refresh stops at its own token check.
    Skarrow_SocialManager_Refresh(self, nullptr);
}

// Sends the token without an answer handler, so the outcome is not seen here and
// pushTokenRegistered stays as it is. An empty token sends nothing.
extern "C" void Skarrow_SocialManager_SendPushToken(Manager* self, QorvString* token, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SendPushToken);
    qorv::codegen::NullCheck(self);
    if (InfoEmpty(token))
        return;
    QorvArray* parts = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(parts, 0) = QORV_STRING("push_token");
    qorv::codegen::ArrayElement<QorvString*>(parts, 1) = token;
    Skarrow_SocialRequest_t* request =
        Skarrow_SocialManager_SendRequest(QORV_STRING("/player/push"), parts, nullptr, nullptr, nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(request), nullptr);
}

// Checks three conditions in turn: a token registered at the backend, notifications enabled in the
// profile, and a token at hand. Each refusal invokes the callback with false before returning and
// leaves both push flags unchanged.
extern "C" void Skarrow_SocialManager_UnregisterPushToken(Manager* self, System_Action_1_Boolean_t* callback,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_UnregisterPushToken);
    qorv::codegen::NullCheck(self);
    if (!self->pushTokenRegistered)
    {
        InfoLogError("SocialManager: no push token is registered at the backend");
        SkarrowCallbacks::SafeInvoke<void>(callback, false);
        return;
    }
    // The profile's setting must still be on at this point, so a caller has to unregister first
    // and switch the setting off afterwards.
    if (!Skarrow_PlayerProfile_get_PushNotificationsEnabled(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
    {
        InfoLogError("SocialManager: push notifications are off");
        SkarrowCallbacks::SafeInvoke<void>(callback, false);
        return;
    }
    QorvString* token = Skarrow_PushRegistration_GetToken(nullptr);
    if (InfoEmpty(token))
    {
        SkarrowCallbacks::SafeInvoke<void>(callback, false);
        return;
    }
    self->pushRegistrationPending = true;
    // Cleared when the request is sent, not when it is answered, so a second call during the wait
    // is refused by the first check.
    self->pushTokenRegistered = false;
    QorvArray* parts = qorv::codegen::NewArray(qorv_defaults.stringClass, 2);
    qorv::codegen::ArrayElement<QorvString*>(parts, 0) = QORV_STRING("push_token");
    qorv::codegen::ArrayElement<QorvString*>(parts, 1) = token;
    auto* handler = qorv::codegen::New<Skarrow_SocialAnswerHandler_t>(QORV_CLASS("Skarrow.SocialAnswerHandler"));
    Skarrow_SocialAnswerHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnUnregisterAnswer")),
                                     nullptr);
    // As with the upload, the callback goes along as an object and comes back to
    // OnUnregisterAnswer.
    Skarrow_SocialRequest_t* request = Skarrow_SocialManager_SendRequest(
        QORV_STRING("/player/push"), parts, handler, reinterpret_cast<QorvObject*>(callback), nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(request), nullptr);
}

extern "C" void Skarrow_SocialManager_OnUnregisterAnswer(Manager* self, bool failed, QorvString*, QorvObject* callback,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnUnregisterAnswer);
    qorv::codegen::NullCheck(self);
    if (!failed)
    {
        // The device's own registration is switched off only after the request has succeeded;
        // after a failure it stays on and the stored fingerprint is kept.
        Skarrow_PushRegistration_Disable(nullptr);
        // An empty stored fingerprint makes the next refresh upload again.
        VexelEngine_PlayerPrefs_SetString(QORV_STRING("SocialInfoFingerprint"), QORV_STRING(""), nullptr);
    }
    // The pending flag is not touched here: when the callback is OnUnregisterDone, that method
    // lowers it, after success and failure alike.
    SkarrowCallbacks::SafeInvoke<void>(reinterpret_cast<System_Action_1_Boolean_t*>(callback), !failed);
}
