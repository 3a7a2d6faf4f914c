// Skarrow.GameCenterPlugin and its records (GameCenterPlugin.decl): Game Center over the plug-in's
// entry functions; the '|' answers are read by GameCenterMessages.h.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/GameCenterMessages.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Skarrow/GameCenterAchievement.h"
#include "Skarrow/GameCenterAchievementDescription.h"
#include "Skarrow/GameCenterAchievementsCallback.h"
#include "Skarrow/GameCenterAuthenticationHandler.h"
#include "Skarrow/GameCenterDescriptionsCallback.h"
#include "Skarrow/GameCenterFriendsCallback.h"
#include "Skarrow/GameCenterLeaderboard.h"
#include "Skarrow/GameCenterLeaderboardCallback.h"
#include "Skarrow/GameCenterLeaderboardRequest.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPhotoCallback.h"
#include "Skarrow/GameCenterPhotoRequest.h"
#include "Skarrow/GameCenterPhotoSizeCallback.h"
#include "Skarrow/GameCenterPlayer.h"
#include "Skarrow/GameCenterPlayersCallback.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameCenterRequestCallback.h"
#include "Skarrow/GameCenterScore.h"
#include "Skarrow/GameCenterViewDismissedCallback.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture2D.h"
#include "Skarrow/GameCenterPlugin.usages.h"

using qorv::codegen::CallMethod;
using SkarrowBridgeText::Argument;
using GcPlugin = Skarrow_GameCenterPlugin_t;
namespace gcm = gamecentermessages;

namespace
{
// Null and empty both come back as an empty string, so a caller that must tell them apart has to
// test the pointer first, as UnescapeField does.
std::string GcUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The text goes over as a C string, so it ends at its first zero byte.
QorvString* GcText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Keeps the difference between an absent and a present text: an absent error reaches the callback
// as null, which is how a callback can tell success from failure without looking at the text.
QorvString* GcOptional(const std::optional<std::string>& text)
{
    return text ? GcText(*text) : nullptr;
}

// 1970-01-01 00:00:00 UTC plus the seconds.
System_DateTime_t GcDate(int32_t seconds)
{
    System_DateTime_t date{};
    // Ticks are units of 100 nanoseconds counted from the year 1, and the large constant is the
    // tick count of 1970-01-01. The seconds are widened before the multiplication because about
    // 215 seconds already exceed 32 bits in ticks. 86400 seconds give 621355968000000000 +
    // 864000000000 = 621356832000000000, which is 1970-01-02.
    date.ticks = 621355968000000000 + int64_t(seconds) * 10000000;
    // Kind 1 marks the date as UTC; with 0 it would be of unspecified kind and convert differently
    // to local time.
    date.kind = 1;
    return date;
}

// Reads the shared receiver for the facade methods. One that fails the Alive test counts as none,
// so the next Authenticate makes a new one, and until then requests are logged as coming too
// early. Code here should ask this rather than test statics->receiver for null.
GcPlugin* GcReceiver(Skarrow_GameCenterPlugin_StaticFields* statics)
{
    GcPlugin* receiver = statics->receiver;
    return SkarrowTools::Alive(receiver) ? receiver : nullptr;
}

// Registers the callback with the receiver as context; 0 for a null callback.
int32_t GcRegister(QorvObject* callback, GcPlugin* receiver)
{
    // The number returned is the cookie: the request hands it to the bridge, and the answer brings
    // it back as its first field, where GcAnswerCallback uses it to find the callback again.
    return Skarrow_NativeCallbackRegistry_Register(reinterpret_cast<System_Delegate_t*>(callback),
                                                   &receiver->object, nullptr);
}

// The registration of the cookie when it is of the class, else null.
QorvObject* GcTake(int32_t cookie, QorvClass* expected)
{
    // The registration is taken out before its class is compared, so an answer that names a cookie
    // of another kind of callback uses that registration up as well. The class check is what makes
    // the reinterpret_cast in the answer methods valid: each of them casts to the class it passed
    // as expected.
    auto* taken = reinterpret_cast<QorvObject*>(Skarrow_NativeCallbackRegistry_Take(cookie, nullptr));
    return taken != nullptr && taken->klass == expected ? taken : nullptr;
}

// A refused answer drops its registration when its cookie can be read, so nothing waits for it.
void GcDropRefused(const std::string& text)
{
    // The cookie is read from the text again, because a parser that refuses an answer leaves its
    // head untouched. Indexing the first field relies on SplitFields giving at least one field for
    // whatever text arrives.
    int32_t cookie = 0;
    const std::vector<std::string> fields = gcm::SplitFields(text);
    // An unreadable cookie names no registration, so nothing is taken then. The class is not
    // compared here, as the callback is thrown away and not run.
    if (gcm::TryParseInt32(fields[0], cookie))
        Skarrow_NativeCallbackRegistry_Take(cookie, nullptr);
}

// Builds the log line for a refused answer, so it is meant for a status other than kOk; each
// status but kBadFieldCount gets the number wording. The text is split again just to count its
// fields: "7||x" given to ParseRequest has three, which reads "OnGameCenterRequestComplete: an
// answer of 3 fields is dropped".
std::string GcRefusal(const char* answer, gcm::Status status, const std::string& text)
{
    if (status == gcm::Status::kBadFieldCount)
        return std::string(answer) + ": an answer of " + std::to_string(gcm::SplitFields(text).size()) +
               " fields is dropped";
    return std::string(answer) + ": an answer with a field that is no number is dropped";
}

// An empty list gives an array of length 0 here; the friends answer passes null for that case
// before it gets this far.
QorvArray* GcStrings(QorvClass* stringClass, const std::vector<std::string>& texts)
{
    QorvArray* array = qorv::codegen::NewArray(stringClass, int32_t(texts.size()));
    for (size_t index = 0; index < texts.size(); ++index)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(index)) = GcText(texts[index]);
    return array;
}

std::vector<std::string> GcUtf8Array(QorvArray* array)
{
    std::vector<std::string> texts;
    // A null array is read as an empty one, so a request with null player ids is still sent, with
    // an empty list.
    const int32_t length = array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
    // A null element becomes an empty text and keeps its place, so the result has as many entries
    // as the array.
    for (int32_t index = 0; index < length; ++index)
        texts.push_back(GcUtf8(qorv::codegen::ArrayElement<QorvString*>(array, index)));
    return texts;
}

// The bar goes before every text but the first: no texts give "", one text gives itself, and "a",
// "" and "b" give "a||b".
std::string GcJoin(const std::vector<std::string>& texts)
{
    std::string joined;
    for (size_t index = 0; index < texts.size(); ++index)
        joined += (index > 0 ? "|" : "") + texts[index];
    return joined;
}

// Returns the managed score by value, because scores are stored inline, both as the leaderboard's
// own field for the local player and as the elements of its score array.
Skarrow_GameCenterScore_t GcScore(const gcm::Score& score)
{
    Skarrow_GameCenterScore_t made{};
    made.playerId = GcText(score.playerId);
    made.rank = score.rank;
    made.value = score.value;
    made.formattedValue = GcText(score.formattedValue);
    made.date = GcDate(score.dateSeconds);
    made.context = score.context;
    return made;
}
} // namespace

// --- records ----------------------------------------------------------------------------------------

extern "C" void Skarrow_GameCenterAchievement_ctor(Skarrow_GameCenterAchievement_t* self,
                                                   QorvString* identifier, float percentComplete,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->identifier = identifier;
    self->percentComplete = percentComplete;
    // A record made by a caller starts with the date 1970-01-01. Records read from an answer do
    // not pass through this constructor here; LoadAchievementsComplete fills in their date from
    // the answer.
    self->lastReportedDate = GcDate(0);
}

extern "C" bool Skarrow_GameCenterAchievement_get_IsCompleted(Skarrow_GameCenterAchievement_t* self,
                                                              const QorvMethod*)
{
    // 99.9 is not completed, while 100 and anything above it is. The percentage is stored as it
    // was given, without a clamp, hence a comparison and not an equality test.
    return qorv::codegen::NullCheck(self)->percentComplete >= 100.0f;
}

// The target of the delegate that GcLeaderboardClosure builds. The answer carries the scores but
// not what was asked for, so the request object has kept the category, scopes and range since the
// call and writes them onto the leaderboard before the caller's callback sees it.
extern "C" void Skarrow_GameCenterLeaderboardRequest_OnLoaded(Skarrow_GameCenterLeaderboardRequest_t* self,
                                                              Skarrow_GameCenterLeaderboard_t* leaderboard,
                                                              QorvString* error, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // An answer with the head alone comes without a leaderboard; the callback below still runs
    // then, with null and the error.
    if (leaderboard != nullptr)
    {
        leaderboard->category = self->category;
        leaderboard->playerScope = self->playerScope;
        leaderboard->timeScope = self->timeScope;
        leaderboard->rangeStart = self->rangeStart;
        leaderboard->rangeLength = self->rangeLength;
    }
    // The delegate of the request is registered even when the caller gave no callback, so a
    // missing one shows up here and not at the registration.
    if (self->callback != nullptr)
        Skarrow_GameCenterLeaderboardCallback_Invoke(self->callback, leaderboard, error, nullptr);
}

// Second half of LoadPlayerPhoto. The answer brings just the size of the photo; the pixels are
// fetched here under the request's cookie, scaled to nothing but the size the caller asked for in
// the request. The width and height parameters therefore decide whether there is a photo, and
// self->width and self->height give the size of the texture.
extern "C" void Skarrow_GameCenterPhotoRequest_OnSize(Skarrow_GameCenterPhotoRequest_t* self, int32_t width,
                                                      int32_t height, QorvString* error,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPhotoRequest_OnSize);
    qorv::codegen::NullCheck(self);
    VexelEngine_Texture2D_t* texture = nullptr;
    // At most 16777216 pixels are accepted: 4096 x 4096 just passes, 4097 x 4096 does not. The
    // product is formed in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and slip under
    // the limit. Sizes of zero or below are turned away first, so the pixel array has an element 0
    // to take the address of.
    if (width != 0 && height != 0 && self->width > 0 && self->height > 0 &&
        int64_t(self->width) * self->height <= (int64_t(1) << 24))
    {
        // The test above keeps this product in range, and also count * 4 below, which is at most
        // 67108864. Raising the limit means checking both again.
        const int32_t count = self->width * self->height;
        QorvArray* pixels = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color32"), count);
        // The array stays referenced from this frame for the call: the collector does not move it.
        void* bytes = &qorv::codegen::ArrayElement<uint8_t>(pixels, 0);
        // The buffer size is passed in bytes, four for each Color32: a photo of 64 x 64 has 4096
        // pixels and 16384 bytes. The texture is made after the copy succeeds, so a failed copy
        // leaves no texture object behind.
        if (_gamecenter_copyPhoto(self->cookie, self->width, self->height, bytes, count * 4))
        {
            texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
            CallMethod<void>(QORV_METHOD("VexelEngine.Texture2D::.ctor(System.Int32,System.Int32,VexelEngine."
                                         "TextureFormat,System.Boolean)"),
                             texture, self->width, self->height, int32_t(5), false);
            CallMethod<void>(QORV_METHOD("VexelEngine.Texture::set_wrapMode"), texture, int32_t(1));
            CallMethod<void>(QORV_METHOD("VexelEngine.Texture2D::SetPixels32(VexelEngine.Color32[])"),
                             texture, pixels);
            CallMethod<void>(QORV_METHOD("VexelEngine.Texture2D::Apply()"), texture);
        }
    }
    // Runs on every path. The texture is null when there is no photo, when the requested size is
    // out of range or when the copy fails, and the error is handed on as the answer gave it, so a
    // callback should test the texture itself.
    if (self->callback != nullptr)
        Skarrow_GameCenterPhotoCallback_Invoke(self->callback, self->playerId, texture, error, nullptr);
}

// --- facade -----------------------------------------------------------------------------------------

extern "C" void Skarrow_GameCenterPlugin_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LogError);
    // The prefix is added here, so callers pass the bare message. A null message logs the prefix
    // alone.
    QorvString* text = GcText("GameCenterPlugin: " + GcUtf8(message));
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &text->object, nullptr);
}

// Wraps a native text for LogError, so messages from this code and from managed callers get the
// same prefix and take the same way to the log.
static void GcLog(const std::string& message)
{
    Skarrow_GameCenterPlugin_LogError(GcText(message), nullptr);
}

// A managed array of `recordClass` records, one filled by `fill` per item, or null when there are none.
template <class Record, class Item, class Fill>
static QorvArray* GcRecords(QorvClass* recordClass, const std::vector<Item>& items, Fill fill)
{
    // No items give null and not an empty array, as in the friends and players answers. A callback
    // has to test the array before it reads its length.
    if (items.empty())
        return nullptr;
    QorvArray* array = qorv::codegen::NewArray(recordClass, int32_t(items.size()));
    for (size_t index = 0; index < items.size(); ++index)
    {
        // These records are objects, so the array holds references and each item needs an object
        // of its own, unlike players and scores, which lie in their arrays by value. No
        // constructor is called here, so fill has to set every field a reader counts on.
        auto* record = qorv::codegen::New<Record>(recordClass);
        fill(*record, items[index]);
        qorv::codegen::ArrayElement<Record*>(array, int32_t(index)) = record;
    }
    return array;
}

// The callback registered under an answer's cookie, or null after logging why the answer is dropped.
// A refused answer also drops its registration, so nothing waits for it.
static QorvObject* GcAnswerCallback(const char* answer, gcm::Status status, const std::string& text,
                                    const gcm::Head& head, QorvClass* expected, const char* waiting)
{
    // The status is tested before the head is used: after a refusal head.cookie is still its
    // initial 0 and says nothing about the answer. For example "12||64" as a photo answer has
    // three fields instead of four, so the registration under 12 is dropped, the refusal is logged
    // and no callback runs.
    if (status != gcm::Status::kOk)
    {
        GcDropRefused(text);
        GcLog(GcRefusal(answer, status, text));
        return nullptr;
    }
    // Taking removes the registration, so a callback runs once at most; a second answer with the
    // same cookie ends in the log line below. The same line appears when the cookie belongs to
    // another kind of callback.
    QorvObject* callback = GcTake(head.cookie, expected);
    if (callback == nullptr)
        GcLog(std::string(answer) + ": no " + waiting + " waits under cookie " + std::to_string(head.cookie));
    return callback;
}

extern "C" void
Skarrow_GameCenterPlugin_add_AuthenticationFinished(Skarrow_GameCenterAuthenticationHandler_t* value,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_add_AuthenticationFinished);
    // The handlers live in the class statics and not on the receiver, so one can be added before
    // Authenticate has made a receiver, and it stays when the receiver is replaced.
    SkarrowEvents::Add(
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin"))->authenticationFinished,
        value);
}

extern "C" void
Skarrow_GameCenterPlugin_remove_AuthenticationFinished(Skarrow_GameCenterAuthenticationHandler_t* value,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_remove_AuthenticationFinished);
    // Works on the same static field as add, so removing a handler needs no receiver either.
    SkarrowEvents::Remove(
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin"))->authenticationFinished,
        value);
}

extern "C" bool Skarrow_GameCenterPlugin_IsAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_IsAvailable);
    // The gate in front of the bridge: Authenticate, ShowAuthenticationView, the local player, the
    // photo question and the request macro ask it before they call a _gamecenter_ function. A new
    // entry point has to do the same.
    return CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform")) == 8;
}

// Has to come before the requests, since it makes the receiver they need. It may be called again:
// a living receiver is kept, and the bridge is asked to authenticate once more. On another
// platform it returns without a log line.
extern "C" void Skarrow_GameCenterPlugin_Authenticate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_Authenticate);
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))
        return;
    auto* statics = Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin"));
    // True on the first call and again after the old receiver is gone. The authentication flags
    // and the dismissed callback are fields of the receiver, so they do not carry over to a new
    // one.
    if (GcReceiver(statics) == nullptr)
    {
        QorvClass* componentClass = QORV_CLASS("Skarrow.GameCenterPlugin");
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("GameCenterPlugin"), true, nullptr);
        // The cast yields null when the component is not of this class, so the test below covers
        // that as well as a failed creation.
        statics->receiver = qorv::codegen::IsInst<GcPlugin>(added, componentClass);
        // Without a receiver nobody could take the answer, so the bridge is not called. The static
        // stays null, and a later Authenticate tries again.
        if (statics->receiver == nullptr)
        {
            GcLog("the receiver could not be made");
            return;
        }
    }
    // The name is read from the object itself, so the bridge gets the one the receiver really has,
    // whatever the creation made of the requested name.
    QorvString* name =
        CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), &statics->receiver->object);
    // A named local, so the text behind Get() outlives the bridge call that reads it; the requests
    // below do the same with their texts.
    const Argument receiverName(name);
    _gamecenter_authenticate(receiverName.Get());
}

// True between an authentication answer that announced a view and the ShowAuthenticationView that
// shows it. It is also false without a receiver, so it can be asked at any time and on every
// platform.
extern "C" bool Skarrow_GameCenterPlugin_IsAuthenticationViewPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_IsAuthenticationViewPending);
    GcPlugin* receiver = GcReceiver(Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    return receiver != nullptr && receiver->authenticationViewPending;
}

// Tells that an answer has arrived, not that the sign-in worked: an answer with an error sets the
// flag too. Nothing here sets it back for the same receiver.
extern "C" bool Skarrow_GameCenterPlugin_HasAuthenticationResult(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_HasAuthenticationResult);
    GcPlugin* receiver = GcReceiver(Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    return receiver != nullptr && receiver->hasAuthenticationResult;
}

extern "C" void Skarrow_GameCenterPlugin_ShowAuthenticationView(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ShowAuthenticationView);
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))
    {
        GcLog("there is no sign-in view on this platform");
        return;
    }
    GcPlugin* receiver = GcReceiver(Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    if (receiver == nullptr)
    {
        GcLog("ShowAuthenticationView before Authenticate");
        return;
    }
    // With no view waiting the call does nothing and logs nothing, so it may be made without
    // asking IsAuthenticationViewPending first.
    if (!receiver->authenticationViewPending)
        return;
    _gamecenter_showSignInView();
    // One announced view is shown once. A second call returns at the test above until another
    // authentication answer sets the flag again.
    receiver->authenticationViewPending = false;
}

extern "C" Skarrow_GameCenterLocalPlayer_t Skarrow_GameCenterPlugin_get_LocalPlayer(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_get_LocalPlayer);
    // Zeroed, so off the supported platform the caller gets null texts and false flags. No
    // receiver is needed here, unlike for the requests, so this also works before Authenticate.
    Skarrow_GameCenterLocalPlayer_t player{};
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))
        return player;
    // Starts zeroed, so a field the bridge leaves alone reads as a null text or as false.
    GameCenterLocalPlayer record{};
    _gamecenter_getLocalPlayer(&record, int32_t(sizeof(record)));
    player.playerId = SkarrowBridgeText::FromOwned(record.playerID);
    player.alias = SkarrowBridgeText::FromOwned(record.alias);
    player.displayName = SkarrowBridgeText::FromOwned(record.displayName);
    player.isUnderage = record.isUnderage != 0;
    player.isAuthenticated = record.isAuthenticated != 0;
    // The alias stands in for a missing display name, as ParsePlayers does for other players. The
    // test here is for null, so an empty display name would stay empty, and both are null when
    // there is no alias either.
    if (player.displayName == nullptr)
        player.displayName = player.alias;
    return player;
}

// Despite the name no version is compared: the result is the bridge's answer to whether player
// photos are supported. It wants a receiver like the requests do and is false, with a log line,
// before Authenticate.
extern "C" bool Skarrow_GameCenterPlugin_IsOSVersion5OrLater(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_IsOSVersion5OrLater);
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))
        return false;
    if (GcReceiver(Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin"))) == nullptr)
    {
        GcLog("IsOSVersion5OrLater before Authenticate");
        return false;
    }
    return _gamecenter_isPhotoSupported() != 0;
}

// The receiver for a request, or null: off iPhone the callback gets the not-supported text at once
// (through `refuse`), without a receiver the request is logged.
#define SK_GC_RECEIVER_OR_RETURN(operation, refuse, statics)                                                 \
    if (!Skarrow_GameCenterPlugin_IsAvailable(nullptr))                                                      \
    {                                                                                                        \
        refuse;                                                                                              \
        return;                                                                                              \
    }                                                                                                        \
    GcPlugin* receiver = GcReceiver(statics);                                                                \
    if (receiver == nullptr)                                                                                 \
    {                                                                                                        \
        GcLog(operation " before Authenticate");                                                             \
        return;                                                                                              \
    }

extern "C" void Skarrow_GameCenterPlugin_LoadFriends(Skarrow_GameCenterFriendsCallback_t* callback,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadFriends);
    // The macro declares receiver in this function and returns when there is none, so the code
    // after it uses receiver without a test. The refusal is a whole if statement passed as one
    // argument, which works because its commas stand inside parentheses. Before Authenticate the
    // callback is not run; the log line is the sole sign.
    SK_GC_RECEIVER_OR_RETURN(
        "LoadFriends",
        if (callback != nullptr) Skarrow_GameCenterFriendsCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // A null callback registers as cookie 0 and the request goes out all the same. The answer
    // arrives later in OnGameCenterLoadFriendsComplete.
    _gamecenter_loadFriends(GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_LoadPlayers(QorvArray* playerIds,
                                                     Skarrow_GameCenterPlayersCallback_t* callback,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadPlayers);
    SK_GC_RECEIVER_OR_RETURN(
        "LoadPlayers",
        if (callback != nullptr) Skarrow_GameCenterPlayersCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // The joined text is a local that lives until the bridge call returns, which c_str() needs.
    const std::string joined = GcJoin(GcUtf8Array(playerIds));
    _gamecenter_loadPlayers(joined.c_str(), GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_LoadPlayerPhoto(QorvString* playerId, int32_t photoSize,
                                                         int32_t width, int32_t height,
                                                         Skarrow_GameCenterPhotoCallback_t* callback,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadPlayerPhoto);
    SK_GC_RECEIVER_OR_RETURN("LoadPlayerPhoto",
                             if (callback != nullptr) Skarrow_GameCenterPhotoCallback_Invoke(
                                 callback, playerId, nullptr,
                                 QORV_STRING("Game Center is not supported on this platform"), nullptr),
                             Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // The request object remembers what the answer leaves out: the player, the wanted size and the
    // caller's callback. The registered delegate has it as its target, so the object stays
    // reachable while the answer is awaited. A width or height of zero or less is not refused
    // here; OnSize then delivers a null texture.
    auto* request =
        qorv::codegen::New<Skarrow_GameCenterPhotoRequest_t>(QORV_CLASS("Skarrow.GameCenterPhotoRequest"));
    request->playerId = playerId;
    request->width = width;
    request->height = height;
    request->callback = callback;
    auto* inner = qorv::codegen::New<Skarrow_GameCenterPhotoSizeCallback_t>(
        QORV_CLASS("Skarrow.GameCenterPhotoSizeCallback"));
    // The registry gets this delegate and not the caller's callback, because the answer carries a
    // size and the caller expects a texture. OnSize turns the one into the other.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(inner), &request->object,
                                     QORV_METHOD("Skarrow.GameCenterPhotoRequest::OnSize"));
    // Stored before the bridge is called, since OnSize needs the same cookie to fetch the pixels
    // when the answer comes.
    request->cookie = GcRegister(reinterpret_cast<QorvObject*>(inner), receiver);
    const Argument id(playerId);
    // photoSize goes to the bridge alone; the width and height of the texture come from the
    // request object.
    _gamecenter_loadPhoto(id.Get(), photoSize, request->cookie);
}

extern "C" void
Skarrow_GameCenterPlugin_ShowGameCenterView(int32_t viewState, QorvString* category, int32_t timeScope,
                                            Skarrow_GameCenterViewDismissedCallback_t* callback,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ShowGameCenterView);
    // The refusal is an empty statement here: on another platform the call does nothing, and the
    // dismissed callback is not run.
    SK_GC_RECEIVER_OR_RETURN("ShowGameCenterView", (void)0,
                             Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // The dismissal answer has no cookie, so the callback waits on the receiver and not in the
    // registry. There is one place: a second call replaces the first callback, and a null one
    // clears it. It is set before the view is shown, so it is in place by the time a dismissal
    // arrives.
    receiver->dismissed = callback;
    const Argument text(category);
    _gamecenter_showView(viewState, text.Get(), timeScope);
}

// Expands to an if without braces or a closing semicolon; the receiver macro adds the semicolon
// and puts the braces around it. Used elsewhere, a following else would bind to this if.
#define SK_GC_REFUSE_REQUEST(callback, text)                                                                 \
    if (callback != nullptr)                                                                                 \
    Skarrow_GameCenterRequestCallback_Invoke(callback, text, nullptr)

extern "C" void Skarrow_GameCenterPlugin_ReportScore(QorvString* category, int64_t value, uint64_t context,
                                                     Skarrow_GameCenterRequestCallback_t* callback,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ReportScore);
    SK_GC_RECEIVER_OR_RETURN(
        "ReportScore",
        SK_GC_REFUSE_REQUEST(callback, QORV_STRING("Game Center is not supported on this platform")),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    const Argument text(category);
    // The callback is registered while the arguments are evaluated, so the cookie is valid before
    // the bridge can answer. The result arrives in OnGameCenterRequestComplete.
    _gamecenter_reportScore(text.Get(), value, context,
                            GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

// Makes a request object and a delegate bound to its OnLoaded. The request comes back through the
// reference parameter, so the caller can fill it before the delegate is registered and the bridge
// is called.
static Skarrow_GameCenterLeaderboardCallback_t*
GcLeaderboardClosure(QorvClass* requestClass, QorvClass* callbackClass, const QorvMethod* onLoaded,
                     Skarrow_GameCenterLeaderboardRequest_t*& request)
{
    request = qorv::codegen::New<Skarrow_GameCenterLeaderboardRequest_t>(requestClass);
    auto* closure = qorv::codegen::New<Skarrow_GameCenterLeaderboardCallback_t>(callbackClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(closure), &request->object, onLoaded);
    return closure;
}

extern "C" void Skarrow_GameCenterPlugin_LoadLeaderboard(QorvString* category, int32_t playerScope,
                                                         int32_t timeScope, int32_t rangeStart,
                                                         int32_t rangeLength,
                                                         Skarrow_GameCenterLeaderboardCallback_t* callback,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadLeaderboard);
    SK_GC_RECEIVER_OR_RETURN(
        "LoadLeaderboard",
        if (callback != nullptr) Skarrow_GameCenterLeaderboardCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    Skarrow_GameCenterLeaderboardRequest_t* request = nullptr;
    Skarrow_GameCenterLeaderboardCallback_t* closure =
        GcLeaderboardClosure(QORV_CLASS("Skarrow.GameCenterLeaderboardRequest"),
                             QORV_CLASS("Skarrow.GameCenterLeaderboardCallback"),
                             QORV_METHOD("Skarrow.GameCenterLeaderboardRequest::OnLoaded"), request);
    // Kept for OnLoaded, which copies these values onto the leaderboard. They have to be set
    // before the bridge call, after which an answer can come.
    request->category = category;
    request->playerScope = playerScope;
    request->timeScope = timeScope;
    request->rangeStart = rangeStart;
    request->rangeLength = rangeLength;
    request->callback = callback;
    const Argument text(category);
    // The closure is registered in place of the caller's callback, so the cookie is a real one
    // even when callback is null.
    _gamecenter_loadScores(text.Get(), playerScope, timeScope, rangeStart, rangeLength,
                           GcRegister(reinterpret_cast<QorvObject*>(closure), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_LoadLeaderboardForPlayers(
    QorvString* category, QorvArray* playerIds, int32_t timeScope,
    Skarrow_GameCenterLeaderboardCallback_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadLeaderboardForPlayers);
    SK_GC_RECEIVER_OR_RETURN(
        "LoadLeaderboardForPlayers",
        if (callback != nullptr) Skarrow_GameCenterLeaderboardCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    Skarrow_GameCenterLeaderboardRequest_t* request = nullptr;
    Skarrow_GameCenterLeaderboardCallback_t* closure =
        GcLeaderboardClosure(QORV_CLASS("Skarrow.GameCenterLeaderboardRequest"),
                             QORV_CLASS("Skarrow.GameCenterLeaderboardCallback"),
                             QORV_METHOD("Skarrow.GameCenterLeaderboardRequest::OnLoaded"), request);
    // A request by players has no scope or range, so those fields of the request keep their
    // initial values, and OnLoaded copies them to the leaderboard like the others. A reader should
    // not take them for something that was asked for.
    request->category = category;
    request->timeScope = timeScope;
    request->callback = callback;
    const Argument text(category);
    const std::string joined = GcJoin(GcUtf8Array(playerIds));
    _gamecenter_loadScoresForPlayers(text.Get(), joined.c_str(), timeScope,
                                     GcRegister(reinterpret_cast<QorvObject*>(closure), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_ReportAchievement(QorvString* identifier, float percent,
                                                           bool showBanner,
                                                           Skarrow_GameCenterRequestCallback_t* callback,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ReportAchievement);
    SK_GC_RECEIVER_OR_RETURN(
        "ReportAchievement",
        SK_GC_REFUSE_REQUEST(callback, QORV_STRING("Game Center is not supported on this platform")),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    const Argument text(identifier);
    // The percentage is passed on unchecked, on the scale of 0 to 100 that IsCompleted uses. The
    // flag becomes 1 or 0 for the bridge's integer parameter.
    _gamecenter_reportAchievement(text.Get(), percent, showBanner ? 1 : 0,
                                  GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_ReportAchievements(QorvArray* achievements, bool showBanner,
                                                            Skarrow_GameCenterRequestCallback_t* callback,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ReportAchievements);
    SK_GC_RECEIVER_OR_RETURN(
        "ReportAchievements",
        SK_GC_REFUSE_REQUEST(callback, QORV_STRING("Game Center is not supported on this platform")),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    const int32_t cookie = GcRegister(reinterpret_cast<QorvObject*>(callback), receiver);
    std::vector<std::pair<std::string, float>> reports;
    // A null array counts as an empty one. The bridge is called even with nothing to report, so
    // the cookie registered above is still handed over.
    const int32_t length = achievements != nullptr ? qorv::codegen::ArrayLength(achievements) : 0;
    for (int32_t index = 0; index < length; ++index)
    {
        auto* achievement =
            qorv::codegen::ArrayElement<Skarrow_GameCenterAchievement_t*>(achievements, index);
        // Null entries are left out, so the list holds complete pairs of identifier and
        // percentage: three entries with a null in the middle give two pairs. An achievement
        // without an identifier stays in, with an empty text.
        if (achievement != nullptr)
            reports.emplace_back(GcUtf8(achievement->identifier), achievement->percentComplete);
    }
    const std::string list = gcm::JoinAchievementReports(reports);
    _gamecenter_reportAchievements(list.c_str(), showBanner ? 1 : 0, cookie);
}

extern "C" void Skarrow_GameCenterPlugin_LoadAchievements(Skarrow_GameCenterAchievementsCallback_t* callback,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadAchievements);
    SK_GC_RECEIVER_OR_RETURN(
        "LoadAchievements",
        if (callback != nullptr) Skarrow_GameCenterAchievementsCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // The achievements come back through OnGameCenterLoadAchievementsComplete, which looks for
    // exactly this callback class under the cookie.
    _gamecenter_loadAchievements(GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" void
Skarrow_GameCenterPlugin_LoadAchievementDescriptions(Skarrow_GameCenterDescriptionsCallback_t* callback,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_LoadAchievementDescriptions);
    SK_GC_RECEIVER_OR_RETURN(
        "LoadAchievementDescriptions",
        if (callback != nullptr) Skarrow_GameCenterDescriptionsCallback_Invoke(
            callback, nullptr, QORV_STRING("Game Center is not supported on this platform"), nullptr),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // Answered separately from LoadAchievements: this brings the texts and points of the
    // achievements, the other the player's progress. The two can be matched by identifier.
    _gamecenter_loadAchievementDescriptions(GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" void Skarrow_GameCenterPlugin_ResetAchievements(Skarrow_GameCenterRequestCallback_t* callback,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_ResetAchievements);
    SK_GC_RECEIVER_OR_RETURN(
        "ResetAchievements",
        SK_GC_REFUSE_REQUEST(callback, QORV_STRING("Game Center is not supported on this platform")),
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin")));
    // The answer is the plain head, cookie and error, so it comes back through
    // OnGameCenterRequestComplete like those of the reports.
    _gamecenter_resetAchievements(GcRegister(reinterpret_cast<QorvObject*>(callback), receiver));
}

extern "C" QorvString* Skarrow_GameCenterPlugin_UnescapeField(QorvString* field, const QorvMethod*)
{
    if (field == nullptr)
        return nullptr;
    const std::string text = GcUtf8(field);
    // A field without the escape is returned as the same string object, which saves a conversion
    // and an allocation; otherwise a new string is made, "a&#124;b" becoming "a|b". Null stays
    // null.
    return text.find("&#124;") == std::string::npos ? field : GcText(gcm::UnescapeField(text));
}

// --- receiver methods ---------------------------------------------------------------------------------

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterAuthenticationEvent(GcPlugin* self, QorvString* answer,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterAuthenticationEvent);
    // Set before the handlers are looked up, so HasAuthenticationResult becomes true even when
    // nobody listens.
    qorv::codegen::NullCheck(self)->hasAuthenticationResult = true;
    Skarrow_GameCenterAuthenticationHandler_t* handlers = SkarrowEvents::Read(
        Skarrow_GameCenterPlugin_Statics(QORV_CLASS("Skarrow.GameCenterPlugin"))->authenticationFinished);
    // Without a handler the answer is not parsed, and authenticationViewPending keeps the value it
    // had. Handlers should therefore be added before Authenticate is called.
    if (handlers == nullptr)
        return;
    const std::string text = GcUtf8(answer);
    const gcm::Authentication authentication = gcm::ParseAuthentication(text);
    // A wrong field count is logged but does not stop the answer, unlike in the other answers:
    // there is no cookie to look up, and handlers waiting for the sign-in still hear of it. A lone
    // "true" logs one field and is passed on.
    if (!authentication.wellFormed)
        GcLog("an authentication answer of " + std::to_string(gcm::SplitFields(text).size()) + " fields");
    // Stored before the handlers run, so a handler can call ShowAuthenticationView right away; set
    // afterwards, that call would find nothing pending, and a view already shown would be marked
    // as waiting again.
    self->authenticationViewPending = authentication.viewPending;
    Skarrow_GameCenterAuthenticationHandler_Invoke(handlers, authentication.viewPending,
                                                   GcOptional(authentication.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterLoadFriendsComplete(GcPlugin*, QorvString* answer,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadFriendsComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    std::vector<std::string> identifiers;
    // "5||G1|G2" gives cookie 5, no error and two identifiers; "5|denied" gives the error and an
    // empty list.
    const gcm::Status status = gcm::ParseFriends(text, head, identifiers);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterLoadFriendsComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterFriendsCallback"), "friends callback");
    // The reason has been logged by GcAnswerCallback, so the answer methods just return.
    if (callback == nullptr)
        return;
    Skarrow_GameCenterFriendsCallback_Invoke(
        reinterpret_cast<Skarrow_GameCenterFriendsCallback_t*>(callback),
        identifiers.empty() ? nullptr : GcStrings(qorv_defaults.stringClass, identifiers),
        GcOptional(head.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterLoadPlayersComplete(GcPlugin*, QorvString* answer,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadPlayersComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    std::vector<gcm::Player> players;
    const gcm::Status status = gcm::ParsePlayers(text, head, players);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterLoadPlayersComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterPlayersCallback"), "players callback");
    if (callback == nullptr)
        return;
    QorvArray* array = nullptr;
    if (!players.empty())
    {
        // With two head fields and four for each player, an answer of ten fields gives an array of
        // two.
        array = qorv::codegen::NewArray(QORV_CLASS("Skarrow.GameCenterPlayer"), int32_t(players.size()));
        for (size_t index = 0; index < players.size(); ++index)
        {
            // Players are stored in the array by value, so the slot itself is filled through a
            // reference. The GcText calls allocate while that reference is held, which is fine
            // because the collector does not move the array.
            Skarrow_GameCenterPlayer_t& player =
                qorv::codegen::ArrayElement<Skarrow_GameCenterPlayer_t>(array, int32_t(index));
            player.playerId = GcText(players[index].id);
            player.alias = GcText(players[index].alias);
            player.displayName = GcText(players[index].displayName);
            player.isFriend = players[index].isFriend;
        }
    }
    Skarrow_GameCenterPlayersCallback_Invoke(reinterpret_cast<Skarrow_GameCenterPlayersCallback_t*>(callback),
                                             array, GcOptional(head.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterLoadPhotoComplete(GcPlugin*, QorvString* answer,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadPhotoComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    gcm::Photo photo;
    const gcm::Status status = gcm::ParsePhoto(text, head, photo);
    // The class expected is that of the inner delegate LoadPlayerPhoto registered, not the
    // caller's GameCenterPhotoCallback. Invoking it runs OnSize, which fetches the pixels and then
    // calls the caller.
    QorvObject* callback = GcAnswerCallback("OnGameCenterLoadPhotoComplete", status, text, head,
                                            QORV_CLASS("Skarrow.GameCenterPhotoSizeCallback"), "photo");
    if (callback == nullptr)
        return;
    Skarrow_GameCenterPhotoSizeCallback_Invoke(
        reinterpret_cast<Skarrow_GameCenterPhotoSizeCallback_t*>(callback), photo.width, photo.height,
        GcOptional(head.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterViewDismissed(GcPlugin* self, QorvString* answer,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterViewDismissed);
    qorv::codegen::NullCheck(self);
    const std::string text = GcUtf8(answer);
    gcm::ViewDismissed view;
    const gcm::Status status = gcm::ParseViewDismissed(text, view);
    if (status != gcm::Status::kOk)
    {
        // No registration has to be dropped, as this answer has no cookie. The callback stays on
        // the receiver and waits for a readable answer.
        GcLog(GcRefusal("OnGameCenterViewDismissed", status, text));
        return;
    }
    Skarrow_GameCenterViewDismissedCallback_t* callback = self->dismissed;
    // A view shown without a callback is a normal case, so nothing is logged.
    if (callback == nullptr)
        return;
    // Cleared first: the callback may show the view again.
    self->dismissed = nullptr;
    Skarrow_GameCenterViewDismissedCallback_Invoke(callback, view.viewState, GcOptional(view.category),
                                                   view.timeScope, nullptr);
}

// Shared by ReportScore, both achievement reports and ResetAchievements. The answer does not say
// which request it belongs to; the cookie alone leads to the right callback.
extern "C" void Skarrow_GameCenterPlugin_OnGameCenterRequestComplete(GcPlugin*, QorvString* answer,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterRequestComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    const gcm::Status status = gcm::ParseRequest(text, head);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterRequestComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterRequestCallback"), "request callback");
    if (callback == nullptr)
        return;
    Skarrow_GameCenterRequestCallback_Invoke(reinterpret_cast<Skarrow_GameCenterRequestCallback_t*>(callback),
                                             GcOptional(head.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterLoadLeaderboardComplete(GcPlugin*, QorvString* answer,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadLeaderboardComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    std::optional<gcm::Leaderboard> board;
    const gcm::Status status = gcm::ParseLeaderboard(text, head, board);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterLoadLeaderboardComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterLeaderboardCallback"), "leaderboard callback");
    if (callback == nullptr)
        return;
    // Stays null when the answer is the head alone; the request's OnLoaded accepts that and passes
    // the error on.
    Skarrow_GameCenterLeaderboard_t* leaderboard = nullptr;
    if (board)
    {
        leaderboard =
            qorv::codegen::New<Skarrow_GameCenterLeaderboard_t>(QORV_CLASS("Skarrow.GameCenterLeaderboard"));
        leaderboard->title = GcText(board->title);
        leaderboard->groupIdentifier = GcOptional(board->groupIdentifier);
        leaderboard->maxRange = board->maxRange;
        leaderboard->localPlayerScore = GcScore(board->localPlayerScore);
        // Eleven fields come before the scores and six belong to each, so 29 fields give three
        // scores. An answer of exactly eleven gives an empty array and not null, unlike the lists
        // of the other answers.
        leaderboard->scores =
            qorv::codegen::NewArray(QORV_CLASS("Skarrow.GameCenterScore"), int32_t(board->scores.size()));
        for (size_t index = 0; index < board->scores.size(); ++index)
            qorv::codegen::ArrayElement<Skarrow_GameCenterScore_t>(leaderboard->scores, int32_t(index)) =
                GcScore(board->scores[index]);
    }
    // The callback found here is the closure of the request: OnLoaded adds the category, scopes
    // and range to this leaderboard before the caller gets it.
    Skarrow_GameCenterLeaderboardCallback_Invoke(
        reinterpret_cast<Skarrow_GameCenterLeaderboardCallback_t*>(callback), leaderboard,
        GcOptional(head.error), nullptr);
}

extern "C" void Skarrow_GameCenterPlugin_OnGameCenterLoadAchievementsComplete(GcPlugin*, QorvString* answer,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadAchievementsComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    std::vector<gcm::Achievement> achievements;
    const gcm::Status status = gcm::ParseAchievements(text, head, achievements);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterLoadAchievementsComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterAchievementsCallback"), "achievements callback");
    if (callback == nullptr)
        return;
    // Three fields for each achievement after the two of the head, so eight fields give two
    // records. The lambda sets the same three fields as the achievement's constructor, which is
    // not called here.
    QorvArray* array = GcRecords<Skarrow_GameCenterAchievement_t>(
        QORV_CLASS("Skarrow.GameCenterAchievement"), achievements,
        [](Skarrow_GameCenterAchievement_t& record, const gcm::Achievement& from)
        {
            record.identifier = GcText(from.id);
            record.percentComplete = from.percent;
            record.lastReportedDate = GcDate(from.dateSeconds);
        });
    Skarrow_GameCenterAchievementsCallback_Invoke(
        reinterpret_cast<Skarrow_GameCenterAchievementsCallback_t*>(callback), array, GcOptional(head.error),
        nullptr);
}

extern "C" void
Skarrow_GameCenterPlugin_OnGameCenterLoadAchievementDescriptionsComplete(GcPlugin*, QorvString* answer,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPlugin_OnGameCenterLoadAchievementDescriptionsComplete);
    const std::string text = GcUtf8(answer);
    gcm::Head head;
    std::vector<gcm::Description> descriptions;
    const gcm::Status status = gcm::ParseDescriptions(text, head, descriptions);
    QorvObject* callback =
        GcAnswerCallback("OnGameCenterLoadAchievementDescriptionsComplete", status, text, head,
                         QORV_CLASS("Skarrow.GameCenterDescriptionsCallback"), "descriptions callback");
    if (callback == nullptr)
        return;
    // Eight fields for each description after the head, so 18 fields give two records, and the
    // head alone gives a null array.
    QorvArray* array = GcRecords<Skarrow_GameCenterAchievementDescription_t>(
        QORV_CLASS("Skarrow.GameCenterAchievementDescription"), descriptions,
        [](Skarrow_GameCenterAchievementDescription_t& record, const gcm::Description& from)
        {
            record.identifier = GcText(from.id);
            record.title = GcText(from.title);
            record.unachievedDescription = GcText(from.unachievedDescription);
            record.achievedDescription = GcText(from.achievedDescription);
            record.maximumPoints = from.maximumPoints;
            record.replayable = from.replayable;
            record.hidden = from.hidden;
            // The group alone may be null, for an achievement that has none. The other texts are
            // set even when empty, so a reader need not test them for null.
            record.groupIdentifier = GcOptional(from.groupIdentifier);
        });
    Skarrow_GameCenterDescriptionsCallback_Invoke(
        reinterpret_cast<Skarrow_GameCenterDescriptionsCallback_t*>(callback), array, GcOptional(head.error),
        nullptr);
}
