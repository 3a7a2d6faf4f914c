// The friends of Skarrow.SocialManager (SocialManager.decl): the backend's friends list and scores,
// the messages to friends, the friend cache file, the score post and the downloaded pictures.
#include "mscorlib/DateTime.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Social/FriendCacheFile.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Memory/EngineString.h"
#include "Skarrow/Clock.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftState.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRequest.h"
#include "Skarrow/SocialWait.h"
#include "Skarrow/FacebookDialogCallback.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/SystemInfo.h"
#include "Skarrow/SocialUser.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/SocialFriends.usages.h"

using Manager = Skarrow_SocialManager_t;
using SfFriend = Skarrow_Friend_t;
using SfGiftState = Skarrow_FriendGiftState_t;
using SfCacheMap = System_Collections_Generic_Dictionary_2_String_Skarrow_FriendGiftState_t;
using SfCacheOps = qorv::corlib::DictionaryOps<SfCacheMap, QorvString*, SfGiftState*>;
using SfUserMap = System_Collections_Generic_Dictionary_2_String_Skarrow_SocialUser_t;
using SfUserOps = qorv::corlib::DictionaryOps<SfUserMap, QorvString*, Skarrow_SocialUser_t*>;
using FriendsJsonMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using FriendsJsonMapOps = qorv::corlib::DictionaryOps<FriendsJsonMap, QorvString*, QorvObject*>;

namespace
{
namespace cachefile = SkarrowFriendCacheFile;

// Seconds, used when the online settings hold no value of their own. The interval is measured
// against the engine's time since startup, so it begins anew with each run of the game.
constexpr double kDefaultFriendsInterval = 3600;
constexpr double kDefaultFriendScoresInterval = 120;
// Width and height in pixels of the picture that stands in for a failed download.
// OnPictureDownloaded drops a texture only when both sides have this length, so an 8 by 64 picture
// is still accepted.
constexpr int32_t kPlaceholderSide = 8;
// Upper limit of the Facebook friends that StoreFacebookFriends keeps, and so of the ids one
// friends request carries from that list.
constexpr int32_t kDefaultMaxFriends = 200;
// Given as the prefix to both the guarded read and the guarded write of the friend cache file.
// LoadFriendCache and SaveFriendCache must use the same text.
constexpr const char* kFriendCachePrefix = "SkarrowSocialFriends";

void FriendsLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(text)), nullptr, nullptr);
}

bool FriendsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

QorvString* FriendsText(const std::u16string& text)
{
    return SkarrowHttpBodies::NewText(text);
}

// Reads a whole decimal text into 32 bits and gives nullopt instead of a partial or clipped
// number. "42" gives 42 and "-7" gives -7, while "12x" stops before its end and "3000000000" lies
// above the 32-bit range, so both give nullopt. Callers choose the fallback with value_or.
std::optional<int32_t> FriendsInt(const std::u16string& text)
{
    const std::string digits(text.begin(), text.end());
    // An empty text has to be caught here: strtoll would return 0 for it and leave end at the
    // terminator, which looks the same as a properly read "0".
    if (digits.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look unreadable.
    errno = 0;
    const long long parsed = std::strtoll(digits.c_str(), &end, 10);
    if (*end != 0 || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return std::nullopt;
    return int32_t(parsed);
}

// The value of key as text, or null when the key is missing or its value is null. A value that is
// not a string, such as a JSON number, goes through its own ToString, so SfSignedData can also
// check the signature of data that was not sent as a string.
QorvString* FriendsJsonText(FriendsJsonMap* map, QorvString* key)
{
    QorvObject* value = nullptr;
    if (!FriendsJsonMapOps::TryGetValue(map, key, &value) || value == nullptr)
        return nullptr;
    if (auto* text = qorv::codegen::IsInst<QorvString>(value, qorv_defaults.stringClass))
        return text;
    return qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot);
}

// Used for log lines about refused rows. The bar keeps empty fields visible: the fields 15, empty
// and 9001 become "15||9001".
std::string SfJoinFields(const std::vector<std::u16string>& fields)
{
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            joined += "|";
        joined += SkarrowHttpBodies::Utf8(SkarrowHttpBodies::NewText(fields[i]));
    }
    return joined;
}

// Packs the alternating keys and values of a request, or the values to be signed, into a script
// array in the given order. The order matters, because a request's signature covers its values
// joined in sequence. A null part stays null in the array.
QorvArray* FriendsParts(std::initializer_list<QorvString*> parts)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(parts.size()));
    int32_t i = 0;
    for (QorvString* part : parts)
        qorv::codegen::ArrayElement<QorvString*>(array, i++) = part;
    return array;
}

// A null array counts as empty. The loops over the friends rely on this, since the friends list is
// null before the first answer and again after an answer without friends.
int32_t FriendsCount(QorvArray* friends)
{
    return friends == nullptr ? 0 : qorv::codegen::ArrayLength(friends);
}

// The element may be null, because set_Friends and the callers' arrays are taken as they come.
// Code that walks a list therefore checks each entry before it uses it.
SfFriend* SfFriendAt(QorvArray* friends, int32_t i)
{
    return qorv::codegen::ArrayElement<SfFriend*>(friends, i);
}

System_DateTime_t FriendsUtcNow()
{
    return Skarrow_Clock_get_UtcNow(nullptr);
}

// Turns the cache file's binary date back into a date. Kind 2 is local time, whose ticks are
// stored as universal time, so the date is first built as universal (kind 1) and then converted.
// Ticks for 12:00 with kind 2 become 14:00 local on a device two hours ahead of UTC.
System_DateTime_t SfDateOfBinary(int64_t binary)
{
    int64_t ticks = 0;
    int32_t kind = 0;
    cachefile::FromBinaryDate(binary, ticks, kind);
    System_DateTime_t date{};
    date.ticks = ticks;
    date.kind = kind == 2 ? 1 : kind;
    return kind == 2 ? System_DateTime_ToLocalTime(&date, nullptr) : date;
}

// The counterpart of SfDateOfBinary, and the two must change together. A local date is written
// with its universal ticks but keeps kind 2, so 14:00 at two hours ahead of UTC is stored as the
// ticks of 12:00. Dates of the other kinds keep their ticks unchanged.
int64_t SfBinaryOfDate(System_DateTime_t date)
{
    if (date.kind == 2)
    {
        const System_DateTime_t universal = System_DateTime_ToUniversalTime(&date, nullptr);
        return cachefile::ToBinaryDate(universal.ticks, 2);
    }
    return cachefile::ToBinaryDate(date.ticks, date.kind);
}

// An answer's payload whose "data" text is signed: the data, or nothing (a mismatch is logged).
// What an answer handler hands over to read the answer's JSON object.
struct SfAnswerReading
{
    // The handles are looked up by the calling handler and passed in. Each function here that uses
    // QORV_STRING, QORV_CLASS or QORV_METHOD opens with QORV_METHOD_PROLOGUE, and the helpers in
    // this namespace have no prologue, so they take such values as parameters.
    const QorvMethod* deserialize;
    QorvClass* mapClass;
    QorvString* dataKey;
    QorvString* signatureKey;
};

// The common gate of both answer handlers: it parses the payload, signs the "data" text again and
// compares the result with the answer's own signature. Nullopt means that the request failed or
// the answer is not to be used. An empty text is a valid answer and means that there is nothing to
// list, so callers must test the optional and not the length.
std::optional<std::u16string> SfSignedData(bool failed, QorvString* payload, const SfAnswerReading& reading)
{
    if (failed || payload == nullptr)
        return std::nullopt;
    QorvObject* parsed = qorv::codegen::CallMethod<QorvObject*>(reading.deserialize, payload);
    auto* map = qorv::codegen::IsInst<FriendsJsonMap>(parsed, reading.mapClass);
    // An answer without the data key is refused without a log line. Only a signature that does not
    // match is logged.
    if (map == nullptr || !FriendsJsonMapOps::ContainsKey(map, reading.dataKey))
        return std::nullopt;
    QorvString* data = FriendsJsonText(map, reading.dataKey);
    QorvString* expected = Skarrow_SocialManager_SignParts(FriendsParts({data}), nullptr);
    if (!Skarrow_SocialManager_SameSignature(expected, FriendsJsonText(map, reading.signatureKey), nullptr))
    {
        FriendsLogError("SocialManager: the answer's signature does not match");
        return std::nullopt;
    }
    // A data key with a null value becomes the empty text, but only after its signature has
    // matched as well.
    return data == nullptr ? std::u16string() : std::u16string(SkarrowHttpBodies::View(data));
}

// Stores text in a map of plain objects. A null value is replaced by the empty text, so a dialog
// parameter set through here is never null.
void SfSetText(FriendsJsonMap* map, QorvString* key, QorvString* value)
{
    FriendsJsonMapOps::Set(map, key, reinterpret_cast<QorvObject*>(value == nullptr ? SkarrowHttpBodies::NewText(std::string()) : value));
}

// The static completion handler of a dialog.
Skarrow_FacebookDialogCallback_t* SfDialogCallback(QorvClass* callbackClass, const QorvMethod* target)
{
    auto* callback = qorv::codegen::New<Skarrow_FacebookDialogCallback_t>(callbackClass);
    // The target object is null because the completion handlers are static methods. They have no
    // manager of their own and must fetch one from the statics if they need it.
    Skarrow_FacebookDialogCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return callback;
}

// Creates the cache on first use and otherwise returns the existing one. The capacity matters only
// at creation, so passing 0 for a filled cache takes nothing away from it.
SfCacheMap* SfEnsureCache(Manager* self, int32_t capacity, QorvClass* mapClass)
{
    if (self->friendCache == nullptr)
        self->friendCache = SfCacheOps::New(mapClass, capacity, nullptr);
    return self->friendCache;
}

SfGiftState* SfNewGiftState(QorvClass* stateClass)
{
    auto* state = qorv::codegen::New<SfGiftState>(stateClass);
    Skarrow_FriendGiftState_ctor(state, nullptr);
    return state;
}

// Builds one backend request and starts it. With a target, the answer arrives later at that method
// of self together with the callback object. With a null target no handler is made, and neither
// success nor failure is reported back to this class.
void SfStartRequest(QorvString* path, QorvArray* parts, Manager* self, const QorvMethod* target, QorvObject* callback,
                  QorvClass* handlerClass)
{
    Skarrow_SocialAnswerHandler_t* handler = nullptr;
    if (target != nullptr)
    {
        handler = qorv::codegen::New<Skarrow_SocialAnswerHandler_t>(handlerClass);
        Skarrow_SocialAnswerHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                         reinterpret_cast<intptr_t>(target), nullptr);
    }
    // SendRequest returns the request as an object, which is then handed to the coroutine host to
    // run. The answer is handled by the target method and not by the code after this call.
    Skarrow_SocialRequest_t* request = Skarrow_SocialManager_SendRequest(path, parts, handler, callback, nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(request), nullptr);
}
} // namespace

extern "C" QorvArray* Skarrow_SocialManager_get_Friends(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->friends;
}

extern "C" void Skarrow_SocialManager_set_Friends(Manager* self, QorvArray* friends, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->friends = friends;
}

extern "C" SfCacheMap* Skarrow_SocialManager_get_FriendCache(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->friendCache;
}

extern "C" bool Skarrow_SocialManager_get_FriendCacheDirty(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->friendCacheDirty;
}

extern "C" SfUserMap* Skarrow_SocialManager_get_FacebookFriends(Manager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookFriends;
}

// Takes the map as it is. The removal of users without id and the limit on their number are
// applied by StoreFacebookFriends alone.
extern "C" void Skarrow_SocialManager_set_FacebookFriends(Manager* self, SfUserMap* users, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->facebookFriends = users;
}

// Rebuilds the map of Facebook friends by user id from a downloaded list. Null users and users
// without id are dropped, since the id is the key that friend rows are matched by. A null array
// gives an empty map, not a null one, and HasNewFacebookFriends treats these two differently.
extern "C" void Skarrow_SocialManager_StoreFacebookFriends(Manager* self, QorvArray* users, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_StoreFacebookFriends);
    qorv::codegen::NullCheck(self);
    std::vector<Skarrow_SocialUser_t*> kept;
    for (int32_t i = 0; users != nullptr && i < qorv::codegen::ArrayLength(users); ++i)
    {
        Skarrow_SocialUser_t* user = qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i);
        if (user != nullptr && !FriendsEmpty(user->userId))
            kept.push_back(user);
    }
    const int32_t maximum = Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                          QORV_STRING("socialMaxFriends"), kDefaultMaxFriends, nullptr);
    // A negative maximum means no limit, and 0 keeps nobody. The comparison with size_t comes
    // after the sign check because a negative number would turn into a huge one.
    if (maximum >= 0 && kept.size() > size_t(maximum))
    {
        // Sorting by id before the cut makes the kept part independent of the order in which the
        // friends arrived. Otherwise a reordered download could keep other friends, and
        // HasNewFacebookFriends would see new ids each time. The ids are compared as text: with a
        // maximum of 2, "30", "4" and "100" leave "100" and "30".
        std::stable_sort(kept.begin(), kept.end(),
                         [](Skarrow_SocialUser_t* a, Skarrow_SocialUser_t* b)
                         { return SkarrowHttpBodies::View(a->userId) < SkarrowHttpBodies::View(b->userId); });
        kept.resize(size_t(maximum));
    }
    SfUserMap* map = SfUserOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.SocialUser>"), int32_t(kept.size()),
        nullptr);
    for (Skarrow_SocialUser_t* user : kept)
        SfUserOps::Set(map, user->userId, user);
    self->facebookFriends = map;
}

// True when a stored friend's id was not part of the last request that got a valid answer. Only
// additions count: with A and B known, a map of A alone gives false and a map of A and C gives
// true. The check compares each stored id with each known one, which the limit on stored friends
// keeps bounded.
extern "C" bool Skarrow_SocialManager_HasNewFacebookFriends(Manager* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->facebookFriends == nullptr)
        return false;
    // No valid answer has recorded any ids yet, so there is nothing to compare with and a stored
    // map counts as new.
    if (self->knownFacebookFriendIds == nullptr)
        return true;
    bool found = false;
    SfUserOps::ForEach(self->facebookFriends,
                        [&](QorvString* id, Skarrow_SocialUser_t*)
                        {
                            bool known = false;
                            for (int32_t i = 0; i < qorv::codegen::ArrayLength(self->knownFacebookFriendIds); ++i)
                            {
                                QorvString* seen =
                                    qorv::codegen::ArrayElement<QorvString*>(self->knownFacebookFriendIds, i);
                                if (seen != nullptr && SkarrowHttpBodies::View(seen) == SkarrowHttpBodies::View(id))
                                    known = true;
                            }
                            if (!known)
                                found = true;
                        });
    return found;
}

// Decides by events first and by time last. A fetch is due if none has finished yet, if either
// network has friends the backend was not asked about, or if the interval has passed. With the
// default of 3600 seconds and a fetch finished at second 100, time alone makes the next one due at
// second 3700.
extern "C" bool Skarrow_SocialManager_IsFriendsFetchDue(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_IsFriendsFetchDue);
    if (!qorv::codegen::NullCheck(self)->friendsFetchedOnce || Skarrow_SocialManager_HasNewFacebookFriends(self, nullptr))
        return true;
    // Existence is asked before the instance is taken, and the instance is still tested for null.
    // The other uses of this service here follow the same pattern, which lets the friends code run
    // without Game Center.
    if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
        if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
            if (Skarrow_GameCenterFriendsService_HasNewFriends(service, nullptr))
                return true;
    const double interval = Skarrow_OnlineSettings_GetDouble(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                             QORV_STRING("socialFriendsInterval"),
                                                             kDefaultFriendsInterval, nullptr);
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) - self->lastFriendsFetchTime >= interval;
}

// Returns the ids joined by semicolons, such as "7;12", and also notes them in
// sentFacebookFriendIds. That note is what OnFriendsFetchAnswer later turns into the known ids, so
// this is more than a getter and belongs to the sending of a request. Without a friends map the
// earlier note stays as it was.
extern "C" QorvString* Skarrow_SocialManager_JoinFacebookFriendIds(Manager* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->facebookFriends == nullptr)
        return SkarrowHttpBodies::NewText(std::u16string());
    std::u16string joined;
    std::vector<QorvString*> ids;
    SfUserOps::ForEach(self->facebookFriends,
                        [&](QorvString* id, Skarrow_SocialUser_t*)
                        {
                            // The list of ids is tested as well as the text, because a map given
                            // to set_FacebookFriends may hold an empty id. If that one comes
                            // first, the joined text is still empty although a separator is
                            // already needed.
                            if (!joined.empty() || !ids.empty())
                                joined += u";";
                            joined += SkarrowHttpBodies::View(id);
                            ids.push_back(id);
                        });
    self->sentFacebookFriendIds = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(self->sentFacebookFriendIds, int32_t(i)) = ids[i];
    return SkarrowHttpBodies::NewText(joined);
}

// Asks the backend which of the player's Facebook and Game Center friends play the game. The
// answer arrives at OnFriendsFetchAnswer, which calls the callback with the result and then closes
// the fetch through FinishFriendsFetch.
extern "C" void Skarrow_SocialManager_FetchFriends(Manager* self, System_Action_1_Boolean_t* callback,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_FetchFriends);
    QorvString* facebookIds = Skarrow_SocialManager_JoinFacebookFriendIds(qorv::codegen::NullCheck(self), nullptr);
    QorvString* gameCenterIds = nullptr;
    if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
        if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
            gameCenterIds = Skarrow_GameCenterFriendsService_JoinFriendIds(service, nullptr);
    // With no ids from either network there is nothing to ask, so the fetch ends at once as a
    // success. The callback runs before FinishFriendsFetch, in the same order as after a real
    // answer.
    if (FriendsEmpty(facebookIds) && FriendsEmpty(gameCenterIds))
    {
        SkarrowCallbacks::SafeInvoke<void>(callback, true);
        // The callback is script code and may have destroyed the manager, so its life is checked
        // again before its fields are written.
        if (SkarrowTools::Alive(self))
            Skarrow_SocialManager_FinishFriendsFetch(self, true, nullptr);
        return;
    }
    // Missing id lists are sent as empty text, because BuildForm's rules treat a pair without
    // value as an error.
    SfStartRequest(QORV_STRING("/friends/list"),
                 FriendsParts({QORV_STRING("fb_ids"), facebookIds == nullptr ? QORV_STRING("") : facebookIds,
                               QORV_STRING("gc_ids"), gameCenterIds == nullptr ? QORV_STRING("") : gameCenterIds}),
                 self, QORV_METHOD("Skarrow.SocialManager::OnFriendsFetchAnswer"),
                 reinterpret_cast<QorvObject*>(callback), QORV_CLASS("Skarrow.SocialAnswerHandler"));
}

// Rebuilds the friends list from a signed answer. The Friend objects are new each time, but their
// gift states come from friendCache, so acknowledged counts and send times outlive the list. After
// a failure or a wrong signature the old list and the known ids stay, and the callback gets false.
extern "C" void Skarrow_SocialManager_OnFriendsFetchAnswer(Manager* self, bool failed, QorvString* payload,
                                                           QorvObject* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnFriendsFetchAnswer);
    qorv::codegen::NullCheck(self);
    bool result = false;
    if (const std::optional<std::u16string> data = SfSignedData(failed, payload, SfAnswerReading{QORV_METHOD("Skarrow.Json::Deserialize"),
                                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_STRING("data"), QORV_STRING("sig")}))
    {
        result = true;
        // A valid answer without rows means no friends. The list becomes null instead of an empty
        // array, and FriendsCount gives 0 for both.
        if (data->empty())
            self->friends = nullptr;
        else
        {
            Skarrow_GameCenterFriendsService_t* service =
                Skarrow_GameCenterFriendsService_get_Exists(nullptr) ? Skarrow_GameCenterFriendsService_get_Instance(nullptr)
                                                                     : nullptr;
            SfCacheMap* cache = SfEnsureCache(self, 0, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendGiftState>"));
            QorvClass* friendClass = QORV_CLASS("Skarrow.Friend");
            std::vector<SfFriend*> made;
            for (const std::vector<std::u16string>& row : socialrules::ReadRows(*data))
            {
                // The fields are the backend id, the Game Center id, the Facebook id, the score,
                // value2, the gift counter and, if present, value4. The row (15;;9001;4200;3;6) is
                // Facebook friend 9001 with backend id 15, score 4200 and gift counter 6. At least
                // one network id is required, because it becomes the key of the gift state.
                if (row.size() < 6 || (row[1].empty() && row[2].empty()))
                {
                    FriendsLogError("SocialManager: a friend row is skipped: " + SfJoinFields(row));
                    continue;
                }
                auto* entry = qorv::codegen::New<SfFriend>(friendClass);
                Skarrow_Friend_ctor(entry, nullptr);
                // An unreadable backend id becomes 0. NotifyPassedFriends and SendToAllFriends
                // skip entries with id 0, so such a friend is still listed but gets no message
                // from them.
                entry->id = FriendsInt(row[0]).value_or(0);
                QorvString* gameCenterId = row[1].empty() ? nullptr : FriendsText(row[1]);
                QorvString* facebookId = row[2].empty() ? nullptr : FriendsText(row[2]);
                if (gameCenterId != nullptr && service != nullptr)
                    entry->gameCenterPlayer = Skarrow_GameCenterFriendsService_GetFriend(service, gameCenterId, nullptr);
                // The friend shares the SocialUser object with the map instead of copying it.
                // OnPictureArrived relies on this when it finds a friend by comparing the
                // pointers.
                if (facebookId != nullptr && self->facebookFriends != nullptr)
                {
                    Skarrow_SocialUser_t* user = nullptr;
                    if (SfUserOps::TryGetValue(self->facebookFriends, facebookId, &user))
                        entry->socialNetworkUser = user;
                }
                entry->score = FriendsInt(row[3]).value_or(0);
                entry->value2 = FriendsInt(row[4]).value_or(0);
                entry->giftCounter = FriendsInt(row[5]).value_or(0);
                entry->value4 = row.size() > 6 ? FriendsInt(row[6]).value_or(0) : 0;
                SfGiftState* state = nullptr;
                SfGiftState* found = nullptr;
                if (facebookId != nullptr && SfCacheOps::TryGetValue(cache, facebookId, &found))
                    state = found;
                // The Game Center id is looked up second, so its state wins when both ids have
                // one. The result goes through found, so a miss here cannot wipe out the state
                // found under the Facebook id.
                if (gameCenterId != nullptr && SfCacheOps::TryGetValue(cache, gameCenterId, &found))
                    state = found;
                if (state == nullptr)
                {
                    state = SfNewGiftState(QORV_CLASS("Skarrow.FriendGiftState"));
                    // A friend seen for the first time starts with nothing unseen. With a gift
                    // counter of 6 the baseline is 6 and the unseen count 0, and when a later
                    // answer brings 8, two are unseen. Starting from 0 would show the friend's
                    // whole past as new.
                    state->baseline = entry->giftCounter;
                    // The key is the Facebook id when the user was found in the map or when there
                    // is no Game Center id, and the Game Center id otherwise. It cannot be null,
                    // because rows without both ids were skipped above. The next fetch looks under
                    // both ids and so finds the state whichever was chosen.
                    SfCacheOps::Set(cache, entry->socialNetworkUser != nullptr || gameCenterId == nullptr ? facebookId
                                                                                                           : gameCenterId,
                                     state);
                    self->friendCacheDirty = true;
                }
                entry->giftState = state;
                made.push_back(entry);
            }
            self->friends = qorv::codegen::NewArray(friendClass, int32_t(made.size()));
            for (size_t i = 0; i < made.size(); ++i)
                qorv::codegen::ArrayElement<SfFriend*>(self->friends, int32_t(i)) = made[i];
        }
        // Once a day: how many friends, how many on the social network and on Game Center, bucketed.
        if (Skarrow_AnalyticsTracker_IsFirstTimeToday(QORV_STRING("SocialFriends"), nullptr))
        {
            int32_t all = 0, social = 0, gameCenter = 0;
            // The three numbers overlap: a friend known on both networks counts in social and in
            // gameCenter but once in all. A friend whose id matched no loaded user or player
            // counts in all only.
            for (int32_t i = 0; i < FriendsCount(self->friends); ++i)
                if (SfFriend* entry = SfFriendAt(self->friends, i))
                {
                    ++all;
                    social += entry->socialNetworkUser != nullptr ? 1 : 0;
                    gameCenter += entry->gameCenterPlayer != nullptr ? 1 : 0;
                }
            const std::string counts = SkarrowHttpBodies::Utf8(Skarrow_AnalyticsTracker_GetRangeLabel(all, nullptr)) + ";" +
                                       SkarrowHttpBodies::Utf8(Skarrow_AnalyticsTracker_GetRangeLabel(social, nullptr)) + ";" +
                                       SkarrowHttpBodies::Utf8(Skarrow_AnalyticsTracker_GetRangeLabel(gameCenter, nullptr));
            Skarrow_AnalyticsTracker_LogEventWithParameters(QORV_STRING("SocialFriends"), QORV_STRING("friends;social;gameCenter"),
                                                            SkarrowHttpBodies::NewText(counts), nullptr);
            if (!SkarrowTools::Alive(self))
                return;
        }
        // The sent ids become known only here, after the signature has matched. When a request
        // fails they remain new, so HasNewFacebookFriends keeps reporting them and another fetch
        // is due without waiting for the interval.
        if (self->sentFacebookFriendIds != nullptr)
        {
            const int32_t count = qorv::codegen::ArrayLength(self->sentFacebookFriendIds);
            self->knownFacebookFriendIds = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
            for (int32_t i = 0; i < count; ++i)
                qorv::codegen::ArrayElement<QorvString*>(self->knownFacebookFriendIds, i) =
                    qorv::codegen::ArrayElement<QorvString*>(self->sentFacebookFriendIds, i);
        }
        if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
            if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
                Skarrow_GameCenterFriendsService_CommitSentIds(service, nullptr);
    }
    // The caller is told before the friendsUpdated handlers and the changed notice, which
    // FinishFriendsFetch raises. The list and the known ids are already in place, so the callback
    // can read them.
    SkarrowCallbacks::SafeInvoke<void>(reinterpret_cast<System_Action_1_Boolean_t*>(callback), result);
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_FinishFriendsFetch(self, result, nullptr);
}

// The common end of each fetch, with or without a request. The time is noted after a failure too,
// so the interval counts from the last attempt and not from the last success. The fields are
// written before the handlers run, so a handler that asks IsFriendsFetchDue sees the finished
// fetch.
extern "C" void Skarrow_SocialManager_FinishFriendsFetch(Manager* self, bool success, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->friendsFetchedOnce = true;
    self->lastFriendsFetchTime = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    if (success)
    {
        // The bits are only added here, 1 for the open Facebook session and 2 for the Game Center
        // service in state 3. A failed fetch leaves them as they are.
        if (self->facebookSessionOpen)
            self->loginFlags |= 1;
        if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
            if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
                if (Skarrow_GameCenterFriendsService_get_State(service, nullptr) == 3)
                    self->loginFlags |= 2;
    }
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->friendsUpdatedHandlers), success);
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_RaiseChanged(self, nullptr);
}

// Asks for fresh scores of the listed friends, at most once per interval. The answer updates the
// existing Friend objects through OnFriendScoresAnswer and does not change who is in the list.
extern "C" void Skarrow_SocialManager_RefreshFriendScores(Manager* self, System_Action_1_Boolean_t* callback,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_RefreshFriendScores);
    const int32_t count = FriendsCount(qorv::codegen::NullCheck(self)->friends);
    // Leaving before the time is noted means that a call without friends does not use up the
    // interval. The first call after the list arrives can go out at once.
    if (count == 0)
        return;
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    const double interval = Skarrow_OnlineSettings_GetDouble(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                             QORV_STRING("socialFriendScoresInterval"),
                                                             kDefaultFriendScoresInterval, nullptr);
    // The flag tells "never refreshed" from "refreshed at second 0". Without it a first call at
    // second 30 would compute 30 - 0, find it below the default of 120 and send nothing.
    if (self->friendScoresRefreshed && now - self->lastFriendScoresRefresh < interval)
        return;
    // The time is noted when the request is sent, not when it is answered, so a failed request
    // also waits for the interval. Sent at second 500 with the default, the next one can go out
    // from second 620.
    self->friendScoresRefreshed = true;
    self->lastFriendScoresRefresh = now;
    std::string ids;
    for (int32_t i = 0; i < count; ++i)
        if (SfFriend* entry = SfFriendAt(self->friends, i))
            ids += (ids.empty() ? "" : ";") + std::to_string(entry->id);
    SfStartRequest(QORV_STRING("/friends/scores"), FriendsParts({QORV_STRING("ids"), SkarrowHttpBodies::NewText(ids)}), self,
                 QORV_METHOD("Skarrow.SocialManager::OnFriendScoresAnswer"), reinterpret_cast<QorvObject*>(callback),
                 QORV_CLASS("Skarrow.SocialAnswerHandler"));
}

// Writes new numbers into the friends already listed. The fields are the backend id, the score,
// value2, the gift counter and, if present, value4. The row (15;4300;3;8) sets friend 15 to gift
// counter 8, and with a baseline of 6 two are then unseen. The baselines are not touched here.
extern "C" void Skarrow_SocialManager_OnFriendScoresAnswer(Manager* self, bool failed, QorvString* payload,
                                                           QorvObject* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnFriendScoresAnswer);
    qorv::codegen::NullCheck(self);
    bool result = false;
    if (const std::optional<std::u16string> data = SfSignedData(failed, payload, SfAnswerReading{QORV_METHOD("Skarrow.Json::Deserialize"),
                                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                                  QORV_STRING("data"), QORV_STRING("sig")}))
    {
        for (const std::vector<std::u16string>& row : socialrules::ReadRows(*data))
        {
            if (row.size() < 4)
            {
                // A malformed row ends the handling: the scores may be out of step with the ids.
                FriendsLogError("SocialManager: a score row is malformed: " + SfJoinFields(row));
                return;
            }
            const std::optional<int32_t> id = FriendsInt(row[0]);
            // A row whose id cannot be read, or that matches no listed friend, changes nothing.
            // The friends are looked up again for each row because the list may have been replaced
            // since the request was sent.
            for (int32_t i = 0; id && i < FriendsCount(self->friends); ++i)
            {
                SfFriend* entry = SfFriendAt(self->friends, i);
                if (entry == nullptr || entry->id != *id)
                    continue;
                // An unreadable number keeps the friend's old value, unlike in the full fetch,
                // where the entry is new and falls back to 0. The optional value4 falls back to 0
                // in both.
                entry->score = FriendsInt(row[1]).value_or(entry->score);
                entry->value2 = FriendsInt(row[2]).value_or(entry->value2);
                entry->giftCounter = FriendsInt(row[3]).value_or(entry->giftCounter);
                entry->value4 = row.size() > 4 ? FriendsInt(row[4]).value_or(0) : 0;
                break;
            }
        }
        result = true;
    }
    SkarrowCallbacks::SafeInvoke<void>(reinterpret_cast<System_Action_1_Boolean_t*>(callback), result);
}

// The social network user decides whenever there is one, even if its name is null. The Game Center
// alias is used only for an entry without such a user. The result may be null, so the caller has
// to replace it before sending.
extern "C" QorvString* Skarrow_SocialManager_GetSenderName(SfFriend* entry, const QorvMethod*)
{
    if (entry == nullptr)
        return nullptr;
    if (entry->socialNetworkUser != nullptr)
        return entry->socialNetworkUser->nameForFriends;
    return entry->gameCenterPlayer == nullptr ? nullptr : entry->gameCenterPlayer->alias;
}

// Notes the time of sending and posts the message without waiting for an answer. The time is
// written before the request goes out and stays whatever becomes of it. The alternate form has its
// own time and analytics event but uses the same request.
extern "C" void Skarrow_SocialManager_SendToFriend(Manager* self, SfFriend* entry, bool alternate,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SendToFriend);
    qorv::codegen::NullCheck(self);
    if (entry == nullptr)
        return;
    // The goal's followers are script code: the manager is looked at again after them.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->missionGoalReported),
        int32_t(48), int32_t(1));
    if (!SkarrowTools::Alive(self))
        return;
    QorvString* sender = Skarrow_SocialManager_GetSenderName(entry, nullptr);
    if (entry->giftState == nullptr)
        entry->giftState = SfNewGiftState(QORV_CLASS("Skarrow.FriendGiftState"));
    // An entry built by OnFriendsFetchAnswer shares its gift state object with friendCache, so the
    // time written here is already in the cache. Raising friendCacheDirty below is enough to have
    // it saved.
    if (alternate)
        entry->giftState->secondTime = FriendsUtcNow();
    else
        entry->giftState->lastSendTime = FriendsUtcNow();
    Skarrow_AnalyticsTracker_LogEventName(alternate ? QORV_STRING("SocialFriendAlternateSent") : QORV_STRING("SocialFriendGiftSent"),
                                          nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    self->friendCacheDirty = true;
    SfStartRequest(QORV_STRING("/friends/send"),
                 FriendsParts({QORV_STRING("friend_id"), SkarrowHttpBodies::NewText(std::to_string(entry->id)), QORV_STRING("sender"),
                               sender == nullptr ? QORV_STRING("") : sender}),
                 self, nullptr, nullptr, QORV_CLASS("Skarrow.SocialAnswerHandler"));
}

// Tells the backend which friends the player has overtaken. Friends without backend id or without
// a network are left out, and nothing is sent when none remain. The previous score comes from the
// caller but the new one is read from the profile, so the profile must already hold the new high
// score.
extern "C" void Skarrow_SocialManager_NotifyPassedFriends(Manager* self, int32_t previousHighscore, QorvArray* passed,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_NotifyPassedFriends);
    qorv::codegen::NullCheck(self);
    std::string ids;
    std::string masks;
    for (int32_t i = 0; i < FriendsCount(passed); ++i)
    {
        SfFriend* entry = SfFriendAt(passed, i);
        if (entry == nullptr || entry->id == 0)
            continue;
        const int32_t mask = Skarrow_Friend_get_SourceKind(entry, nullptr);
        if (mask == 0)
            continue;
        // The two lists run in step: entry n of the masks belongs to entry n of the ids. Friend 15
        // with mask 1 and friend 22 with mask 3 give "15;22" and "1;3". Any condition that skips a
        // friend must therefore come before both lines.
        ids += (ids.empty() ? "" : ";") + std::to_string(entry->id);
        masks += (masks.empty() ? "" : ";") + std::to_string(mask);
    }
    if (ids.empty())
        return;
    QorvString* ownName = self->facebookUser == nullptr || self->facebookUser->nameForFriends == nullptr
                              ? QORV_STRING("")
                              : self->facebookUser->nameForFriends;
    QorvString* alias = self->gameCenterPlayer == nullptr || self->gameCenterPlayer->alias == nullptr
                            ? QORV_STRING("")
                            : self->gameCenterPlayer->alias;
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    SfStartRequest(QORV_STRING("/friends/passed"),
                 FriendsParts({QORV_STRING("previous"), SkarrowHttpBodies::NewText(std::to_string(previousHighscore)), QORV_STRING("score"),
                               SkarrowHttpBodies::NewText(std::to_string(highscore)), QORV_STRING("ids"), SkarrowHttpBodies::NewText(ids),
                               QORV_STRING("masks"), SkarrowHttpBodies::NewText(masks), QORV_STRING("name"), ownName,
                               QORV_STRING("alias"), alias}),
                 self, nullptr, nullptr, QORV_CLASS("Skarrow.SocialAnswerHandler"));
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("SocialPassedFriendsNotified"), nullptr);
}

// Sends one message to each listed friend reachable through the networks in mask, where 1 is
// Facebook and 2 is Game Center. Only the networks shared with the friend are sent. With mask 1, a
// friend known on both (3) goes out with 1, and a friend on Game Center alone (2) is left out.
extern "C" void Skarrow_SocialManager_SendToAllFriends(Manager* self, int32_t mask, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SendToAllFriends);
    qorv::codegen::NullCheck(self);
    std::string ids;
    std::string masks;
    for (int32_t i = 0; i < FriendsCount(self->friends); ++i)
    {
        SfFriend* entry = SfFriendAt(self->friends, i);
        if (entry == nullptr || entry->id == 0)
            continue;
        const int32_t shared = Skarrow_Friend_get_SourceKind(entry, nullptr) & mask;
        if (shared == 0)
            continue;
        ids += (ids.empty() ? "" : ";") + std::to_string(entry->id);
        masks += (masks.empty() ? "" : ";") + std::to_string(shared);
    }
    if (ids.empty())
        return;
    QorvString* empty = QORV_STRING("");
    QorvString* facebookName = empty;
    QorvString* facebookId = empty;
    // The player's own name and id are sent only for a network that the mask includes. The fields
    // for the other network stay in the form as empty text, so the form has the same keys in each
    // case.
    if ((mask & 1) != 0 && self->facebookUser != nullptr)
    {
        facebookName = self->facebookUser->nameForFriends == nullptr ? empty : self->facebookUser->nameForFriends;
        facebookId = self->facebookUser->userId == nullptr ? empty : self->facebookUser->userId;
    }
    QorvString* alias = empty;
    QorvString* gameCenterId = empty;
    if ((mask & 2) != 0 && Skarrow_SocialManager_get_IsGameCenterSignedIn(self, nullptr))
    {
        alias = self->gameCenterPlayer->alias == nullptr ? empty : self->gameCenterPlayer->alias;
        gameCenterId = self->gameCenterPlayer->playerId == nullptr ? empty : self->gameCenterPlayer->playerId;
    }
    SfStartRequest(QORV_STRING("/friends/all"),
                   FriendsParts({QORV_STRING("ids"), SkarrowHttpBodies::NewText(ids), QORV_STRING("masks"),
                                 SkarrowHttpBodies::NewText(masks), QORV_STRING("name"), facebookName, QORV_STRING("alias"),
                                 alias, QORV_STRING("facebook_id"), facebookId, QORV_STRING("game_center_id"),
                                 gameCenterId}),
                   self, nullptr, nullptr, QORV_CLASS("Skarrow.SocialAnswerHandler"));
}

// Notes the same time as an ordinary SendToFriend, but sends no request. An entry without gift
// state is left alone, and no state is created for it.
extern "C" void Skarrow_SocialManager_MarkSent(Manager* self, SfFriend* entry, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (entry == nullptr || entry->giftState == nullptr)
        return;
    entry->giftState->lastSendTime = FriendsUtcNow();
    self->friendCacheDirty = true;
}

// Marks what this friend has sent as seen by raising or lowering the baseline to the current
// counter. ClaimUnseen, in contrast, never lowers a baseline.
extern "C" void Skarrow_SocialManager_Acknowledge(Manager* self, SfFriend* entry, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (entry == nullptr || entry->giftState == nullptr)
        return;
    entry->giftState->baseline = entry->giftCounter;
    self->friendCacheDirty = true;
}

namespace
{
// The friend's sent count beyond the one last acknowledged, never below 0; 0 without a gift state.
// Read only: sorting leaves the gift states as they are.
int64_t UnseenCount(const SfFriend* entry)
{
    if (entry->giftState == nullptr)
        return 0;
    // The difference is taken in 64 bits, since a counter of 2000000000 and a baseline of
    // -2000000000 lie 4000000000 apart, which 32 bits cannot hold. A counter below the baseline,
    // such as 3 against 5, gives 0.
    return std::max<int64_t>(int64_t(entry->giftCounter) - entry->giftState->baseline, 0);
}
} // namespace

// Returns a new array with the most unseen first and leaves the manager's own list in its order.
// Without friends the result is an empty array, not null. Null entries are dropped, so the result
// may be shorter than the list.
extern "C" QorvArray* Skarrow_SocialManager_GetFriendsByUnseenCount(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_GetFriendsByUnseenCount);
    std::vector<SfFriend*> sorted;
    for (int32_t i = 0; i < FriendsCount(qorv::codegen::NullCheck(self)->friends); ++i)
        if (SfFriend* entry = SfFriendAt(self->friends, i))
            sorted.push_back(entry);
    // The stable sort keeps friends with equal counts in the order of the list, so they do not
    // change places between calls. Unseen counts of 0, 3, 3 and 1 give the second, third, fourth
    // and first friend.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SfFriend* a, const SfFriend* b) { return UnseenCount(a) > UnseenCount(b); });
    QorvArray* made = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), int32_t(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
        qorv::codegen::ArrayElement<SfFriend*>(made, int32_t(i)) = sorted[i];
    return made;
}

// Returns the first match or null. The value 0 also stands for an id that could not be read, so a
// search for 0 may find such an entry.
extern "C" SfFriend* Skarrow_SocialManager_FindFriend(Manager* self, int32_t backendId, const QorvMethod*)
{
    for (int32_t i = 0; i < FriendsCount(qorv::codegen::NullCheck(self)->friends); ++i)
        if (SfFriend* entry = SfFriendAt(self->friends, i); entry != nullptr && entry->id == backendId)
            return entry;
    return nullptr;
}

// Collects what the friends have sent since the last claim and marks it as seen, so a second call
// gives 0 until a counter rises. Each friend with something unseen adds at least minimum: with a
// minimum of 5, unseen counts of 2, 7 and 0 add 5, 7 and nothing, 12 in total.
extern "C" int32_t Skarrow_SocialManager_ClaimUnseen(Manager* self, int32_t minimum, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    int32_t total = 0;
    for (int32_t i = 0; i < FriendsCount(self->friends); ++i)
    {
        SfFriend* entry = SfFriendAt(self->friends, i);
        if (entry == nullptr || entry->giftState == nullptr)
            continue;
        // Taken in 64 bits and capped at the 32-bit maximum below before it is narrowed, because
        // the distance between two 32-bit numbers can exceed 32 bits.
        const int64_t unseen = int64_t(entry->giftCounter) - entry->giftState->baseline;
        if (unseen < 1)
            continue;
        // Reached only when something is unseen. With a baseline of 5 and a counter of 3 the
        // baseline stays 5, so nothing is claimed until the counter passes 5.
        entry->giftState->baseline = entry->giftCounter;
        self->friendCacheDirty = true;
        total += int32_t(std::max<int64_t>(std::min<int64_t>(unseen, INT32_MAX), minimum));
    }
    return total;
}

extern "C" QorvString* Skarrow_SocialManager_GetFriendCachePath(const QorvMethod*)
{
    // The user data path ends with its separator.
    return SkarrowHttpBodies::NewText(SkarrowHttpBodies::Utf8(Skarrow_DeviceUtility_GetUserDataPath(nullptr)) + "socialfriends.dat");
}

// Replaces the cache with the content of the file. Each way out leaves a cache that is not null
// and not dirty, empty if the file is missing or refused. Friends built earlier keep the gift
// states of the dropped cache, and later changes to those would not be saved, so loading belongs
// before the first friends fetch.
extern "C" void Skarrow_SocialManager_LoadFriendCache(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_LoadFriendCache);
    qorv::codegen::NullCheck(self)->friendCache = nullptr;
    self->friendCacheDirty = false;
    const std::string path = SkarrowHttpBodies::Utf8(Skarrow_SocialManager_GetFriendCachePath(nullptr));
    // A missing file is normal on a first start, so it is written to the game log and not reported
    // as an error.
    if (!FileExists(EngineString(path.c_str())))
    {
        GAME_LOG(SkarrowHttpBodies::NewText("SocialManager: there is no friend cache at " + path), nullptr);
        SfEnsureCache(self, 0, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendGiftState>"));
        return;
    }
    const std::string prefix = kFriendCachePrefix;
    std::vector<uint8_t> payload;
    std::string error;
    std::vector<cachefile::Entry> entries;
    uint8_t version = 0;
    // Any status other than verified refuses the file before its content is interpreted. The error
    // text may be empty, in which case the message names the digest instead.
    if (guarded::ReadGuardedFile(path, reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size(), payload,
                                 error) != guarded::ReadStatus::kVerified)
    {
        FriendsLogError("SocialManager: the friend cache " + path + " is refused, the cache starts empty: " +
                        (error.empty() ? std::string("its digest does not match") : error));
        SfEnsureCache(self, 0, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendGiftState>"));
        return;
    }
    // A verified file can still have a content that cannot be read. The entries go into the cache
    // only after the whole payload was read, so a failure does not leave a half-filled cache.
    if (!cachefile::ReadCache(payload.data(), payload.size(), entries, version, error))
    {
        FriendsLogError("SocialManager: the friend cache " + path + " is refused, the cache starts empty: " + error);
        SfEnsureCache(self, 0, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendGiftState>"));
        return;
    }
    SfCacheMap* cache = SfEnsureCache(self, int32_t(entries.size()), QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.FriendGiftState>"));
    for (const cachefile::Entry& entry : entries)
    {
        if (entry.key.empty())
            continue;
        SfGiftState* state = SfNewGiftState(QORV_CLASS("Skarrow.FriendGiftState"));
        // The file names these values differently: its acknowledged count is the baseline here,
        // and its last alternate send time is secondTime. SaveFriendCache maps them back in the
        // same way, so a change to one needs the other.
        state->baseline = entry.acknowledgedCount;
        state->lastSendTime = SfDateOfBinary(entry.lastSendTime);
        state->secondTime = SfDateOfBinary(entry.lastAlternateSendTime);
        SfCacheOps::Set(cache, SkarrowHttpBodies::NewText(entry.key), state);
    }
    self->friendCacheDirty = false;
}

// Writes the whole cache, whether or not it is marked as dirty. A cache that was never created is
// written as a file without entries, and a key without state is written with the default values of
// an entry.
extern "C" bool Skarrow_SocialManager_SaveFriendCache(Manager* self, const QorvMethod*)
{
    std::vector<cachefile::Entry> entries;
    if (qorv::codegen::NullCheck(self)->friendCache != nullptr)
        SfCacheOps::ForEach(self->friendCache,
                             [&](QorvString* key, SfGiftState* state)
                             {
                                 cachefile::Entry entry;
                                 entry.key = SkarrowHttpBodies::Utf8(key);
                                 if (state != nullptr)
                                 {
                                     entry.acknowledgedCount = state->baseline;
                                     entry.lastSendTime = SfBinaryOfDate(state->lastSendTime);
                                     entry.lastAlternateSendTime = SfBinaryOfDate(state->secondTime);
                                 }
                                 entries.push_back(std::move(entry));
                             });
    const std::string bytes = cachefile::WriteCache(entries);
    const std::string path = SkarrowHttpBodies::Utf8(Skarrow_SocialManager_GetFriendCachePath(nullptr));
    const std::string prefix = kFriendCachePrefix;
    std::vector<std::string> errors;
    if (guarded::WriteTargets({path}, reinterpret_cast<const uint8_t*>(prefix.data()), prefix.size(),
                              reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), errors) == 0)
        for (const std::string& error : errors)
            FriendsLogError("SocialManager: the friend cache cannot be written: " + error);
    self->friendCacheDirty = false;
    return true;
}

// The cheap form for regular calls: nothing is written unless a gift state was added or changed
// since the last load or save. Code that changes a gift state must raise friendCacheDirty, or the
// change is not saved here.
extern "C" void Skarrow_SocialManager_SaveFriendCacheIfDirty(Manager* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->friendCacheDirty)
        Skarrow_SocialManager_SaveFriendCache(self, nullptr);
}

// Collects the Facebook friends that the high score beats and leaves the wording to
// socialrules::HighscoreMessage. The score must be strictly lower, so a tie is not a win. With a
// high score of 5000, friends at 3000, 5000 and 4800 give the names of the friends at 4800 and
// 3000, in that order.
extern "C" QorvString* Skarrow_SocialManager_BuildHighscoreMessage(QorvArray* friends, int32_t highscore,
                                                                   QorvString* deviceWord, const QorvMethod*)
{
    std::vector<SfFriend*> beaten;
    for (int32_t i = 0; i < FriendsCount(friends); ++i)
    {
        SfFriend* entry = SfFriendAt(friends, i);
        if (entry != nullptr && entry->socialNetworkUser != nullptr && entry->score < highscore)
            beaten.push_back(entry);
    }
    // HighscoreMessage expects the best friend first, because with a longer list it names only the
    // first two. Friends with equal scores stay in the order of the list.
    std::stable_sort(beaten.begin(), beaten.end(), [](SfFriend* a, SfFriend* b) { return a->score > b->score; });
    std::vector<std::u16string> names;
    for (SfFriend* entry : beaten)
    {
        QorvString* name = entry->socialNetworkUser->nameForFriends;
        // A friend without a name is kept with an empty one, so the number of beaten friends in
        // the message stays right.
        names.emplace_back(name == nullptr ? std::u16string() : std::u16string(SkarrowHttpBodies::View(name)));
    }
    const std::u16string device = deviceWord == nullptr ? std::u16string() : std::u16string(SkarrowHttpBodies::View(deviceWord));
    return SkarrowHttpBodies::NewText(socialrules::HighscoreMessage(highscore, device, names));
}

// Searches the device model for a known family name, so a model such as "iPad4,1" gives "iPad". On
// another platform, without a model, or with a model that contains none of the words, the result
// is the general word "device".
extern "C" QorvString* Skarrow_SocialManager_GetDeviceWord(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_GetDeviceWord);
    constexpr int32_t kIphonePlatform = 8;
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == kIphonePlatform)
        if (QorvString* model = VexelEngine_SystemInfo_get_deviceModel_Wrapper(nullptr))
            for (const char16_t* word : {u"iPad", u"iPod", u"iPhone"})
                if (SkarrowHttpBodies::View(model).find(word) != std::u16string_view::npos)
                    return SkarrowHttpBodies::NewText(std::u16string(word));
    return QORV_STRING("device");
}

// Opens the Facebook dialog for inviting friends. The result comes later to the static
// OnInviteDialogDone. Without an open session the call only logs an error.
extern "C" void Skarrow_SocialManager_InviteFriends(Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_InviteFriends);
    Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
    if (!Skarrow_SocialManager_get_IsFacebookSessionOpen(qorv::codegen::NullCheck(self), nullptr) || session == nullptr)
    {
        FriendsLogError("SocialManager: the social network's session is not open");
        return;
    }
    auto* parameters = FriendsJsonMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 4, nullptr);
    SfSetText(parameters, QORV_STRING("title"), QORV_STRING("Skarrow"));
    SfSetText(parameters, QORV_STRING("filters"), QORV_STRING("app_non_users"));
    SfSetText(parameters, QORV_STRING("data"), QORV_STRING("invite"));
    SfSetText(parameters, QORV_STRING("message"), Skarrow_Strings_Get(702, nullptr));
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    // The handler is made on first use and kept in the statics for later dialogs. Its target is
    // static and it carries no state, so one object can serve each call, and it stays referenced
    // while a dialog is open.
    if (statics->inviteDone == nullptr)
        statics->inviteDone = SfDialogCallback(QORV_CLASS("Skarrow.FacebookDialogCallback"),
                                               QORV_METHOD("Skarrow.SocialManager::OnInviteDialogDone"));
    Skarrow_FacebookPlugin_ShowDialog(session, QORV_STRING("apprequests"), parameters, statics->inviteDone, nullptr);
}

// Opens the Facebook dialog for a post about the current high score. The friends are the caller's
// choice and need not be the manager's list. They serve only to name those who were beaten.
extern "C" void Skarrow_SocialManager_ShareHighscore(Manager* self, QorvArray* friends, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_ShareHighscore);
    Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
    if (!Skarrow_SocialManager_get_IsFacebookSessionOpen(qorv::codegen::NullCheck(self), nullptr) || session == nullptr)
    {
        FriendsLogError("SocialManager: the social network's session is not open");
        return;
    }
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    QorvString* message = Skarrow_SocialManager_BuildHighscoreMessage(
        friends, highscore, Skarrow_SocialManager_GetDeviceWord(nullptr), nullptr);
    auto* parameters = FriendsJsonMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"), 5, nullptr);
    SfSetText(parameters, QORV_STRING("name"), QORV_STRING("Skarrow"));
    SfSetText(parameters, QORV_STRING("caption"), QORV_STRING("A new high score"));
    SfSetText(parameters, QORV_STRING("link"), QORV_STRING("https://skarrow.example/"));
    SfSetText(parameters, QORV_STRING("description"), message);
    SfSetText(parameters, QORV_STRING("picture"), QORV_STRING("https://skarrow.example/icon.png"));
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (statics->shareDone == nullptr)
        statics->shareDone = SfDialogCallback(QORV_CLASS("Skarrow.FacebookDialogCallback"),
                                              QORV_METHOD("Skarrow.SocialManager::OnShareDialogDone"));
    Skarrow_FacebookPlugin_ShowDialog(session, QORV_STRING("feed"), parameters, statics->shareDone, nullptr);
}

// The "request" key in the result marks a sent invitation, which is counted. An error shows a
// popup. When there is neither, as after a dialog that was closed without sending, nothing
// happens.
extern "C" void Skarrow_SocialManager_OnInviteDialogDone(FriendsJsonMap* result, Skarrow_FacebookError_t* error,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnInviteDialogDone);
    if (result != nullptr && FriendsJsonMapOps::ContainsKey(result, QORV_STRING("request")))
    {
        Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("SocialInviteSent"), nullptr);
        return;
    }
    if (error != nullptr)
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
            Skarrow_Strings_Get(753, nullptr), Skarrow_Strings_Get(754, nullptr), Skarrow_Strings_Get(11, nullptr), nullptr,
            nullptr);
}

// The "post_id" key in the result marks a published post. Only then is the share counted and the
// highscoreShared event raised. An error shows a popup, and a result with neither is ignored.
extern "C" void Skarrow_SocialManager_OnShareDialogDone(FriendsJsonMap* result, Skarrow_FacebookError_t* error,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnShareDialogDone);
    if (result != nullptr && FriendsJsonMapOps::ContainsKey(result, QORV_STRING("post_id")))
    {
        Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("SocialHighscoreShared"), nullptr);
        // The handler is static, so the manager comes from the statics. It may have been destroyed
        // while the dialog was open, which is why it is checked before its handlers are read.
        Manager* instance = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->instance;
        if (SkarrowTools::Alive(instance))
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(instance->highscoreSharedHandlers));
        return;
    }
    if (error != nullptr)
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
            Skarrow_Strings_Get(753, nullptr), Skarrow_Strings_Get(754, nullptr), Skarrow_Strings_Get(11, nullptr), nullptr,
            nullptr);
}

// This event belongs to the class and not to a manager. Its handlers are not tied to the life of
// one manager, so a subscriber has to remove itself when it goes.
extern "C" void Skarrow_SocialManager_add_MissionGoalReported(System_Action_2_Int32_Int32_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_add_MissionGoalReported);
    SkarrowEvents::Add(Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->missionGoalReported, value);
}

extern "C" void Skarrow_SocialManager_remove_MissionGoalReported(System_Action_2_Int32_Int32_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_remove_MissionGoalReported);
    SkarrowEvents::Remove(Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->missionGoalReported, value);
}

extern "C" void Skarrow_SocialManager_add_HighscoreShared(Manager* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->highscoreSharedHandlers, value);
}

extern "C" void Skarrow_SocialManager_remove_HighscoreShared(Manager* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->highscoreSharedHandlers, value);
}

// Stores a downloaded picture with its user and passes the news on. A missing or destroyed texture
// and the placeholder are dropped, so an earlier picture of the user stays in place.
extern "C" void Skarrow_SocialManager_OnPictureDownloaded(Manager* self, Skarrow_SocialUser_t* user,
                                                          VexelEngine_Texture2D_t* texture, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (user == nullptr || !SkarrowTools::Alive(texture))
        return;
    auto* asObject = reinterpret_cast<QorvObject*>(texture);
    if (qorv::codegen::CallVirtual<int32_t>(asObject, VexelEngine_Texture_get_width_Slot) == kPlaceholderSide &&
        qorv::codegen::CallVirtual<int32_t>(asObject, VexelEngine_Texture_get_height_Slot) == kPlaceholderSide)
        return;
    // The picture is stored before the handlers run, so they can read it from the user they are
    // given. They are script code, hence the check of the manager before the second step.
    user->picture = texture;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->facebookPictureLoadedHandlers), user);
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_OnPictureArrived(self, user, nullptr);
}

// Tells whoever shows the user's picture: the ownPictureChanged handlers for the player, otherwise
// the matching friend. Users are matched by object and not by id, so a user that no listed friend
// refers to raises nothing here.
extern "C" void Skarrow_SocialManager_OnPictureArrived(Manager* self, Skarrow_SocialUser_t* user, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (user == nullptr)
        return;
    if (user == self->facebookUser)
    {
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->ownPictureChangedHandlers));
        return;
    }
    SfFriend* holder = nullptr;
    for (int32_t i = 0; i < FriendsCount(self->friends); ++i)
        if (SfFriend* entry = SfFriendAt(self->friends, i); entry != nullptr && entry->socialNetworkUser == user)
            holder = entry;
    // Raised after the loop and not inside it, so a handler that replaces the friends list cannot
    // disturb the walk. If several entries share the user, the last one is told.
    if (holder != nullptr)
        Skarrow_Friend_RaisePictureChanged(holder, nullptr);
}

extern "C" void Skarrow_SocialManager_add_FacebookPictureLoaded(Manager* self, System_Action_1_Skarrow_SocialUser_t* value,
                                                                const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->facebookPictureLoadedHandlers, value);
}

extern "C" void Skarrow_SocialManager_remove_FacebookPictureLoaded(Manager* self,
                                                                   System_Action_1_Skarrow_SocialUser_t* value,
                                                                   const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->facebookPictureLoadedHandlers, value);
}

// Sets the ten seconds but not the time of the last check. StartTimeout sets both and is the one
// to call when a wait really begins.
extern "C" void Skarrow_SocialWait_ctor(Skarrow_SocialWait_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->remaining = 10.0f;
}

extern "C" bool Skarrow_SocialWait_get_IsOver(Skarrow_SocialWait_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->remaining <= 0;
}

// Begins the wait anew with the full ten seconds. The time of the last check is set too, so that
// the first step is measured from now and not from an earlier wait.
extern "C" void Skarrow_SocialManager_StartTimeout(Skarrow_SocialWait_t* wait, const QorvMethod*)
{
    qorv::codegen::NullCheck(wait)->remaining = 10.0f;
    wait->lastCheck = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// To be called regularly during a log-in wait. Steps of half a second or more use up nothing under
// the default limit of socialrules::TickWait, so calls must come more often than twice a second
// for the wait to end. With checks every 0.1 seconds and the focus kept, it is over after about
// 100 of them.
extern "C" void Skarrow_SocialManager_TickWait(Manager* self, Skarrow_SocialWait_t* wait, const QorvMethod*)
{
    qorv::codegen::NullCheck(wait);
    // In this log-in state the wait stands still, and the time of the last check is not moved
    // either. The first step afterwards spans the whole stay in the state and is dropped if it
    // lasted half a second or longer.
    if (qorv::codegen::NullCheck(self)->facebookLoginState == 4)
        return;
    socialrules::TickWait(wait->lastCheck, wait->remaining, VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr),
                          self->hasFocus);
}

// Translates the session's state into the log-in state: opened and token updated give 3, a failed
// log-in gives 1, and any other state gives 1 with an error and 0 without. The opening state is
// only a step on the way and changes nothing.
extern "C" void Skarrow_SocialManager_OnFacebookSessionStateChanged(Manager* self, int32_t state,
                                                                    Skarrow_FacebookError_t* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnFacebookSessionStateChanged);
    qorv::codegen::NullCheck(self);
    constexpr int32_t kOpening = 2;
    constexpr int32_t kOpened = 3;
    constexpr int32_t kOpenedTokenUpdated = 4;
    constexpr int32_t kClosedLoginFailed = 5;
    if (state == kOpening)
        return;
    int32_t next = error == nullptr ? 0 : 1;
    if (state == kOpened || state == kOpenedTokenUpdated)
        next = 3;
    else if (state == kClosedLoginFailed)
        next = 1;
    // Noted before the log-in state is overwritten at the end. It limits the first log-in event
    // and the error popup to a log-in in progress, so a token update in an already open session
    // triggers neither.
    const bool loggingIn = self->facebookLoginState == 2;
    if (next == 3 && loggingIn)
    {
        Skarrow_AnalyticsTracker_LogSocialFirstLogin(nullptr);
        if (!SkarrowTools::Alive(self))
            return;
    }
    // The popup needs a failed log-in that was in progress, an error marked for the user, and a
    // text to show. In other cases the failure still changes the state below, but without a
    // message.
    if (state == kClosedLoginFailed && error != nullptr && loggingIn && error->shouldNotifyUser &&
        error->message != nullptr && error->message->length > 0)
    {
        Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
            Skarrow_Strings_Get(753, nullptr), error->message, Skarrow_Strings_Get(11, nullptr), nullptr, nullptr);
        if (!SkarrowTools::Alive(self))
            return;
    }
    // The session flag is set before the log-in state, so code that reacts to the new log-in state
    // already finds the right flag. The manager is checked in between because the first setter may
    // lead to its end.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(self, next == 3, nullptr);
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_set_FacebookLoginState(self, next, nullptr);
}
