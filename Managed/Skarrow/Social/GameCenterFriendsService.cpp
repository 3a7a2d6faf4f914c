// Skarrow.GameCenterFriendsService, Skarrow.GameCenterFriendsLoad and Skarrow.GameCenterPlayerInfo
// (GameCenterFriendsService.decl, GameCenterPlayerInfo.decl).
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/GameCenterFriendsLoad.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterLeaderboard.h"
#include "Skarrow/GameCenterLeaderboardCallback.h"
#include "Skarrow/GameCenterLocalPlayer.h"
#include "Skarrow/GameCenterPhotoCallback.h"
#include "Skarrow/GameCenterPhotoLoad.h"
#include "Skarrow/GameCenterPlayer.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlayersCallback.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameCenterRequestCallback.h"
#include "Skarrow/GameCenterScore.h"
#include "Skarrow/GameCenterViewDismissedCallback.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/GameCenterFriendsService.usages.h"

using qorv::codegen::CallMethod;
using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;
using Service = Skarrow_GameCenterFriendsService_t;
using FriendMap = System_Collections_Generic_Dictionary_2_String_Skarrow_GameCenterPlayerInfo_t;
using FriendMapOps = qorv::corlib::DictionaryOps<FriendMap, QorvString*, Skarrow_GameCenterPlayerInfo_t*>;
using IdList = System_Collections_Generic_List_1_String_t;
using IdListOps = qorv::corlib::ListOps<IdList, QorvString*>;

namespace
{
// The hierarchy containers the host is parented under: the managers', then the services'.
constexpr int32_t kGcManagerContainer = 2;
constexpr int32_t kGcServiceContainer = 3;
// Friends only, all time, ranks 1 to 100.
constexpr int32_t kFriendsScope = 1;
constexpr int32_t kAllTime = 2;
constexpr int32_t kRanks = 100;
// A friend's photo: the small size, as a texture of 50 by 50 pixels.
constexpr int32_t kFriendPhotoSize = 0;
constexpr int32_t kFriendPhotoPixels = 50;

void GcLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), nullptr, nullptr);
}

// Asks the plugin on each call, so a sign-in or sign-out counts from the next check on.
bool GcSignedIn()
{
    return Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).isAuthenticated;
}

// Compares the characters, not the references, because equal ids can be separate string objects.
// Null entries in the list are skipped. The search is linear and HasNewFriends runs it once per
// friend, so 100 friends against 100 known ids can take 10,000 comparisons.
bool GcContains(IdList* ids, QorvString* id)
{
    for (int32_t i = 0; i < IdListOps::Count(ids); ++i)
    {
        QorvString* known = IdListOps::Get(ids, i);
        if (known != nullptr && View(known) == View(id))
            return true;
    }
    return false;
}

// The load of self's current generation, or null when the load is stale or its service is gone.
Service* CurrentService(Skarrow_GameCenterFriendsLoad_t* load)
{
    Service* service = qorv::codegen::NullCheck(load)->service;
    // The service is tested for being alive before its generation is read. A load keeps the number
    // it started with, so when load 4 is answered after the service has moved on to 5, the result
    // is null and the caller drops the answer.
    if (!SkarrowTools::Alive(service) || service->loadGeneration != load->generation)
        return nullptr;
    return service;
}
} // namespace

extern "C" void Skarrow_GameCenterPlayerInfo_ctor(Skarrow_GameCenterPlayerInfo_t* self, QorvString* playerId,
                                                  QorvString* alias, QorvString* displayName,
                                                  System_DateTime_t takenAt, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->playerId = playerId;
    self->alias = alias;
    self->displayName = displayName;
    self->takenAt = takenAt;
}

// The load is the target object of its callbacks, so the service and the generation travel with
// the request and can be checked when the answer arrives.
extern "C" void Skarrow_GameCenterFriendsLoad_ctor(Skarrow_GameCenterFriendsLoad_t* self, Service* service,
                                                   int32_t generation, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->service = service;
    self->generation = generation;
}

// Takes the first answer of a load: rebuilds the friend map from the leaderboard rows, then asks
// for the players' names, which OnPlayers receives. Friends are found through their scores, so one
// without a row in the answer is not in the map. A stale load returns without touching the
// service.
extern "C" void Skarrow_GameCenterFriendsLoad_OnScores(Skarrow_GameCenterFriendsLoad_t* self,
                                                       Skarrow_GameCenterLeaderboard_t* leaderboard,
                                                       QorvString* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsLoad_OnScores);
    Service* service = CurrentService(self);
    if (service == nullptr)
        return;
    // A missing leaderboard empties the friend map instead of keeping the old one, and the load
    // still finishes, so listeners are told and the state does not stay at loading. The error text
    // is not used.
    if (leaderboard == nullptr)
    {
        service->friends = nullptr;
        Skarrow_GameCenterFriendsService_Finish(service, nullptr);
        return;
    }
    const int32_t best = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // The local best is reported only when it is strictly higher than the leaderboard's value: 501
    // against 500 is sent, 500 against 500 is not. The comparison is made in 64 bits to match the
    // leaderboard's type.
    if (int64_t(best) > leaderboard->localPlayerScore.value)
        Skarrow_GameCenterFriendsService_ReportScore(best, nullptr);
    QorvString* own = Skarrow_GameCenterPlugin_get_LocalPlayer(nullptr).playerId;
    // The old map is kept at hand so that known friends keep their record objects, and with them
    // the names and pictures loaded earlier. Friends missing from the new rows drop out, because
    // only the fresh map is stored.
    FriendMap* old = service->friends;
    FriendMap* fresh = FriendMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.GameCenterPlayerInfo>"), 0, nullptr);
    QorvArray* scores = leaderboard->scores;
    const int32_t count = scores == nullptr ? 0 : qorv::codegen::ArrayLength(scores);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* id = qorv::codegen::ArrayElement<Skarrow_GameCenterScore_t>(scores, i).playerId;
        // Leaves out rows without an id, the local player's own row and repeated ids. With rows A,
        // own, B, A the map ends up holding A and B. When the local id is null, no row can be
        // recognised as the player's own.
        if (id == nullptr || (own != nullptr && View(own) == View(id)) || FriendMapOps::ContainsKey(fresh, id))
            continue;
        Skarrow_GameCenterPlayerInfo_t* record = nullptr;
        if (old == nullptr || !FriendMapOps::TryGetValue(old, id, &record) || record == nullptr)
        {
            // A score row gives only the id. The alias and display name are filled in by
            // OnPlayers, and the picture later by OnPhoto.
            record = qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(QORV_CLASS("Skarrow.GameCenterPlayerInfo"));
            record->playerId = id;
        }
        FriendMapOps::Set(fresh, id, record);
    }
    // The map is swapped in only once it is complete, so readers of the service do not see it half
    // filled.
    service->friends = fresh;
    const int32_t friendCount = FriendMapOps::Count(fresh);
    // At most once a day: how many friends the social network gave (none here) and Game Center.
    if (Skarrow_AnalyticsTracker_IsFirstTimeToday(QORV_STRING("GameCenterFriends"), nullptr))
    {
        QorvString* values = System_String_Concat_String_String_String(
            Skarrow_AnalyticsTracker_GetRangeLabel(-1, nullptr), QORV_STRING(";"),
            Skarrow_AnalyticsTracker_GetRangeLabel(friendCount, nullptr), nullptr);
        Skarrow_AnalyticsTracker_LogEventWithParameters(QORV_STRING("GameCenterFriends"),
                                                        QORV_STRING("socialFriends;gameCenterFriends"),
                                                        values, nullptr);
        // The analytics calls run outside this class, so the load is checked again before it goes
        // on to use the service.
        if (CurrentService(self) == nullptr)
            return;
    }
    // With no friends there are no names to ask for, so the load finishes here without a second
    // request.
    if (friendCount == 0)
    {
        Skarrow_GameCenterFriendsService_Finish(service, nullptr);
        return;
    }
    // The size is the count of the same map that is walked below, so each id gets one slot and
    // none stays empty.
    QorvArray* ids = qorv::codegen::NewArray(QORV_CLASS("System.String"), friendCount);
    int32_t at = 0;
    FriendMapOps::ForEach(fresh, [&](QorvString* id, Skarrow_GameCenterPlayerInfo_t*) {
        qorv::codegen::ArrayElement<QorvString*>(ids, at++) = id;
    });
    auto* answer = qorv::codegen::New<Skarrow_GameCenterPlayersCallback_t>(QORV_CLASS("Skarrow.GameCenterPlayersCallback"));
    Skarrow_GameCenterPlayersCallback_ctor(
        answer, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterFriendsLoad::OnPlayers")), nullptr);
    Skarrow_GameCenterPlugin_LoadPlayers(ids, answer, nullptr);
}

// Takes the second answer of a load and copies the names into the records made by OnScores. The
// error is ignored and a null array counts as empty, so the load finishes either way and records
// without an answer keep the names they had.
extern "C" void Skarrow_GameCenterFriendsLoad_OnPlayers(Skarrow_GameCenterFriendsLoad_t* self, QorvArray* players,
                                                        QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsLoad_OnPlayers);
    Service* service = CurrentService(self);
    if (service == nullptr)
        return;
    const int32_t count = players == nullptr ? 0 : qorv::codegen::ArrayLength(players);
    // The map is tested as well as the index because Reset sets it to null without changing the
    // generation, so a load that is still current can find no map.
    for (int32_t i = 0; i < count && service->friends != nullptr; ++i)
    {
        const Skarrow_GameCenterPlayer_t& player = qorv::codegen::ArrayElement<Skarrow_GameCenterPlayer_t>(players, i);
        Skarrow_GameCenterPlayerInfo_t* record = nullptr;
        // Players are matched by id, not by position, so the answer may come in another order or
        // leave some out. A player who is not in the map is ignored.
        if (player.playerId != nullptr && FriendMapOps::TryGetValue(service->friends, player.playerId, &record) &&
            record != nullptr)
        {
            record->alias = player.alias;
            record->displayName = player.displayName;
        }
    }
    // Finishing comes before the photos, so listeners hear of the friends as soon as the names are
    // in, while pictures arrive one by one afterwards.
    Skarrow_GameCenterFriendsService_Finish(service, nullptr);
    // FriendsLoaded reaches script code, which may have reset or destroyed the service.
    if (CurrentService(self) != nullptr)
        Skarrow_GameCenterFriendsService_StartPhotoLoading(service, nullptr);
}

// The records array is a snapshot of the friends that lacked a picture at the start. Later changes
// to the service's map do not disturb the walk over it.
extern "C" void Skarrow_GameCenterPhotoLoad_ctor(Skarrow_GameCenterPhotoLoad_t* self, Service* service,
                                                 int32_t generation, QorvArray* records, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->service = service;
    self->generation = generation;
    self->records = records;
}

extern "C" QorvObject* Skarrow_GameCenterPhotoLoad_get_Current(Skarrow_GameCenterPhotoLoad_t* self,
                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

// The walk only goes forward, with its position in next, so a rewind raises NotSupportedException.
// A new run takes a new object from StartPhotoLoading.
extern "C" void Skarrow_GameCenterPhotoLoad_Reset(Skarrow_GameCenterPhotoLoad_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// One step of the photo coroutine. True keeps it running and false ends it. Photos are requested
// one at a time: a step either waits, sends the next request, or finds no record left to ask for.
extern "C" bool Skarrow_GameCenterPhotoLoad_MoveNext(Skarrow_GameCenterPhotoLoad_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPhotoLoad_MoveNext);
    Service* service = qorv::codegen::NullCheck(self)->service;
    // Photos have their own generation number. LoadFriendScores raises only the load number, so a
    // new score load leaves a running photo walk alone, while AdvanceGenerations ends it at its
    // next step.
    if (!SkarrowTools::Alive(service) || service->photoGeneration != self->generation)
        return false;
    // Waiting answers true, since false would end the coroutine for good. Pausing only holds back
    // new requests: a photo already asked for is still stored when it arrives.
    if (self->pending != nullptr || service->picturesPaused)
        return true;
    const int32_t count = self->records == nullptr ? 0 : qorv::codegen::ArrayLength(self->records);
    while (self->next < count)
    {
        // The index moves on before the request is sent, so a friend whose photo fails is not
        // asked for again in this run.
        Skarrow_GameCenterPlayerInfo_t* record =
            qorv::codegen::ArrayElement<Skarrow_GameCenterPlayerInfo_t*>(self->records, self->next++);
        // The snapshot may be out of date by now: a record can have got its picture from another
        // run over the same friends, and is then skipped without a request.
        if (record == nullptr || record->picture != nullptr || record->playerId == nullptr)
            continue;
        // Set before the request goes out, so that an answer arriving during the call itself finds
        // its record. Set afterwards, it would stay filled with no answer to come, and MoveNext
        // would wait on it without end.
        self->pending = record;
        auto* answer = qorv::codegen::New<Skarrow_GameCenterPhotoCallback_t>(
            QORV_CLASS("Skarrow.GameCenterPhotoCallback"));
        Skarrow_GameCenterPhotoCallback_ctor(
            answer, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterPhotoLoad::OnPhoto")), nullptr);
        Skarrow_GameCenterPlugin_LoadPlayerPhoto(record->playerId, kFriendPhotoSize, kFriendPhotoPixels,
                                                 kFriendPhotoPixels, answer, nullptr);
        return true;
    }
    return false;
}

// Stores the photo in the record that was waiting for it. A failed, empty or stale answer leaves
// the record without a picture, and a later StartPhotoLoading picks it up again.
extern "C" void Skarrow_GameCenterPhotoLoad_OnPhoto(Skarrow_GameCenterPhotoLoad_t* self, QorvString* playerId,
                                                    VexelEngine_Texture2D_t* photo, QorvString* error,
                                                    const QorvMethod*)
{
    Skarrow_GameCenterPlayerInfo_t* record = qorv::codegen::NullCheck(self)->pending;
    // Cleared before the checks, so that a failed answer also releases MoveNext to go on with the
    // next friend.
    self->pending = nullptr;
    Service* service = self->service;
    // The id must match the waiting record too, so a photo that belongs to another player is not
    // put on this friend.
    if (record == nullptr || !SkarrowTools::Alive(service) || service->photoGeneration != self->generation ||
        error != nullptr || photo == nullptr || playerId == nullptr ||
        View(playerId) != View(record->playerId))
        return;
    record->picture = photo;
}

// Starts a coroutine that fetches the missing pictures. The map is walked twice, first to count
// and then to fill, so the array fits exactly: 5 friends of whom 2 have pictures give 3 records.
// Without friends, or with no picture missing, no coroutine starts.
extern "C" void Skarrow_GameCenterFriendsService_StartPhotoLoading(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_StartPhotoLoading);
    qorv::codegen::NullCheck(self);
    if (self->friends == nullptr)
        return;
    int32_t missing = 0;
    FriendMapOps::ForEach(self->friends, [&](QorvString*, Skarrow_GameCenterPlayerInfo_t* record)
                          { missing += record != nullptr && record->picture == nullptr ? 1 : 0; });
    if (missing == 0)
        return;
    QorvArray* records = qorv::codegen::NewArray(QORV_CLASS("Skarrow.GameCenterPlayerInfo"), missing);
    int32_t at = 0;
    FriendMapOps::ForEach(self->friends,
                          [&](QorvString*, Skarrow_GameCenterPlayerInfo_t* record)
                          {
                              // This test must stay the same as the one in the counting pass, or
                              // the index would run past the array or leave null slots at its end.
                              if (record != nullptr && record->picture == nullptr)
                                  qorv::codegen::ArrayElement<Skarrow_GameCenterPlayerInfo_t*>(records,
                                                                                               at++) = record;
                          });
    auto* load = qorv::codegen::New<Skarrow_GameCenterPhotoLoad_t>(QORV_CLASS("Skarrow.GameCenterPhotoLoad"));
    // The photo generation is passed on without being raised, so starting this run does not end an
    // earlier one.
    Skarrow_GameCenterPhotoLoad_ctor(load, self, self->photoGeneration, records, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(load), nullptr);
}

extern "C" void Skarrow_GameCenterFriendsService_ctor(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), reinterpret_cast<QorvObject*>(self));
    // The board used for loading scores and for the Game Center view until SetLeaderboardView
    // replaces it. ReportScore does not read this field and names its board itself.
    self->leaderboardId = QORV_STRING("skarrow.highscore");
}

// Makes the host if needed, but can still give null: when the application is quitting or when the
// host could not be made. Callers have to check.
extern "C" Service* Skarrow_GameCenterFriendsService_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_get_Instance);
    Skarrow_GameCenterFriendsService_EnsureHost(nullptr);
    Service* instance = Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"))->instance;
    return SkarrowTools::Alive(instance) ? instance : nullptr;
}

// Tells whether the service is there without making it, unlike get_Instance.
extern "C" bool Skarrow_GameCenterFriendsService_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_get_Exists);
    return SkarrowTools::Alive(
        Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"))->instance);
}

// Makes the hidden object that carries the service, unless a live one exists. The new instance is
// not stored here; Awake puts it in the static, which is where get_Instance then looks for it.
extern "C" void Skarrow_GameCenterFriendsService_EnsureHost(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_EnsureHost);
    QorvClass* serviceClass = QORV_CLASS("Skarrow.GameCenterFriendsService");
    auto* statics = Skarrow_GameCenterFriendsService_Statics(serviceClass);
    // Once OnApplicationQuit has run, no new host is made, so a late call during shutdown does not
    // bring the service back. Discard clears the flag.
    if (SkarrowTools::Alive(statics->instance) || statics->quitting)
        return;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(serviceClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("GameCenterFriendsService"), true, nullptr);
    if (added == nullptr)
    {
        GcLogError("GameCenterFriendsService: the service's host could not be made");
        return;
    }
    auto* transform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Component::get_transform"), added);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(transform, kGcManagerContainer, nullptr);
    Skarrow_HierarchyOrganizer_MoveToLastSibling(transform, nullptr);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(transform, kGcServiceContainer, nullptr);
}

// Removes the service and puts the statics back, so that the next get_Instance can make a new
// host, even after a quit was noted.
extern "C" void Skarrow_GameCenterFriendsService_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_Discard);
    auto* statics = Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"));
    Service* instance = statics->instance;
    // The static is cleared before the host is destroyed, so code that runs during the destruction
    // no longer finds the old instance through it.
    statics->instance = nullptr;
    statics->quitting = false;
    if (SkarrowTools::Alive(instance))
    {
        auto* host =
            CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), instance);
        // The whole host object is destroyed, not just the component, and at once instead of at
        // the end of the frame.
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
    }
}

// Registers the instance for get_Instance and get_Exists. The last one to wake replaces any
// earlier one.
extern "C" void Skarrow_GameCenterFriendsService_Awake(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_Awake);
    Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"))->instance = self;
}

extern "C" void Skarrow_GameCenterFriendsService_OnApplicationQuit(Service*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_OnApplicationQuit);
    Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"))->quitting = true;
}

extern "C" int32_t Skarrow_GameCenterFriendsService_get_State(Service* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->state;
}

// Stores the state and tells the listeners, but only on a real change: a second load started while
// the state is already 2 raises no event.
extern "C" void Skarrow_GameCenterFriendsService_set_State(Service* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->state == value)
        return;
    // Stored before the handlers are called, so they read the new value from get_State; the event
    // itself passes no arguments.
    self->state = value;
    if (System_Action_t* handlers = SkarrowEvents::Read(self->stateChanged))
        System_Action_Invoke(handlers, nullptr);
}

// LoadFriendScores sets state 2 and Finish sets 3, so this is false while a load waits for its
// answers and true again once it has finished.
extern "C" bool Skarrow_GameCenterFriendsService_get_IsIdleOrReady(Service* self, const QorvMethod*)
{
    const int32_t state = qorv::codegen::NullCheck(self)->state;
    return state == 0 || state == 3;
}

extern "C" bool Skarrow_GameCenterFriendsService_get_PicturesPaused(Service* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->picturesPaused;
}

// Only sets the flag. The photo coroutine reads it at each step and carries on from the same place
// once it is false again.
extern "C" void Skarrow_GameCenterFriendsService_set_PicturesPaused(Service* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->picturesPaused = value;
}

extern "C" int32_t Skarrow_GameCenterFriendsService_get_LoadGeneration(Service* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->loadGeneration;
}

extern "C" int32_t Skarrow_GameCenterFriendsService_get_PhotoGeneration(Service* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->photoGeneration;
}

// Without a map, which is the case after Reset or a failed load, the count is 0.
extern "C" int32_t Skarrow_GameCenterFriendsService_get_FriendCount(Service* self, const QorvMethod*)
{
    FriendMap* friends = qorv::codegen::NullCheck(self)->friends;
    return friends == nullptr ? 0 : FriendMapOps::Count(friends);
}

// Forgets the friends and both id lists, so HasNewFriends treats the next map as new. The state
// and the generations stay as they are; answers still on their way are cut off by
// AdvanceGenerations, not here.
extern "C" void Skarrow_GameCenterFriendsService_Reset(Service* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->friends = nullptr;
    self->sentFriendIds = nullptr;
    self->knownFriendIds = nullptr;
}

// Makes all running work stale. Loads and photo walks compare their own number with these: after
// the load number goes from 3 to 4, an answer for load 3 is dropped when it arrives.
extern "C" void Skarrow_GameCenterFriendsService_AdvanceGenerations(Service* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->photoGeneration;
    ++self->loadGeneration;
}

// Starts a load that runs over two answers, OnScores for the rows and OnPlayers for the names, and
// ends in Finish. Starting another load makes the one before it stale.
extern "C" void Skarrow_GameCenterFriendsService_LoadFriendScores(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_LoadFriendScores);
    qorv::codegen::NullCheck(self);
    // When signed out, the call ends before the generation or the state changes, so an earlier
    // load stays current and no event is raised.
    if (!GcSignedIn())
    {
        GcLogError("GameCenterFriendsService: the local player is not signed in");
        return;
    }
    // The number is taken before set_State runs its handlers and is kept in a local. If a handler
    // starts another load, say 6 during 5, this one goes on with 5 and its answer is dropped in
    // favour of the newer one.
    const int32_t generation = ++self->loadGeneration;
    Skarrow_GameCenterFriendsService_set_State(self, 2, nullptr);
    auto* load = qorv::codegen::New<Skarrow_GameCenterFriendsLoad_t>(QORV_CLASS("Skarrow.GameCenterFriendsLoad"));
    Skarrow_GameCenterFriendsLoad_ctor(load, self, generation, nullptr);
    auto* answer =
        qorv::codegen::New<Skarrow_GameCenterLeaderboardCallback_t>(QORV_CLASS("Skarrow.GameCenterLeaderboardCallback"));
    Skarrow_GameCenterLeaderboardCallback_ctor(
        answer, reinterpret_cast<QorvObject*>(load),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterFriendsLoad::OnScores")), nullptr);
    Skarrow_GameCenterPlugin_LoadLeaderboard(self->leaderboardId, kFriendsScope, kAllTime, 1, kRanks, answer, nullptr);
}

// Ends a load, with or without friends. The state changes first, so friendsLoaded handlers
// normally find it at 3. Unlike stateChanged, friendsLoaded is raised even when the state was 3
// already.
extern "C" void Skarrow_GameCenterFriendsService_Finish(Service* self, const QorvMethod*)
{
    Skarrow_GameCenterFriendsService_set_State(self, 3, nullptr);
    if (System_Action_t* handlers = SkarrowEvents::Read(self->friendsLoaded))
        System_Action_Invoke(handlers, nullptr);
}

// Sends a score to the high score board. It needs no service instance, and when the player is
// signed out it returns without logging anything.
extern "C" void Skarrow_GameCenterFriendsService_ReportScore(int64_t score, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_ReportScore);
    if (!GcSignedIn())
        return;
    auto* statics = Skarrow_GameCenterFriendsService_Statics(QORV_CLASS("Skarrow.GameCenterFriendsService"));
    // One callback object is made on the first report and shared by all later ones. This works
    // because OnScoreReported is static and keeps nothing per report, so the callback has a null
    // target.
    if (statics->reportHandler == nullptr)
    {
        auto* handler =
            qorv::codegen::New<Skarrow_GameCenterRequestCallback_t>(QORV_CLASS("Skarrow.GameCenterRequestCallback"));
        Skarrow_GameCenterRequestCallback_ctor(
            handler, nullptr,
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterFriendsService::OnScoreReported")), nullptr);
        statics->reportHandler = handler;
    }
    Skarrow_GameCenterPlugin_ReportScore(QORV_STRING("skarrow.highscore"), score, 0, statics->reportHandler, nullptr);
}

// Only failures are logged; a null error means the report went through.
extern "C" void Skarrow_GameCenterFriendsService_OnScoreReported(QorvString* error, const QorvMethod*)
{
    if (error != nullptr)
        GcLogError("GameCenterFriendsService: a score report failed: " + SkarrowHttpBodies::Utf8(error));
}

// Null stands for three cases alike: no friends loaded, a null id, or an id that is not in the
// map.
extern "C" Skarrow_GameCenterPlayerInfo_t* Skarrow_GameCenterFriendsService_GetFriend(Service* self, QorvString* playerId,
                                                                                     const QorvMethod*)
{
    FriendMap* friends = qorv::codegen::NullCheck(self)->friends;
    Skarrow_GameCenterPlayerInfo_t* record = nullptr;
    if (friends == nullptr || playerId == nullptr || !FriendMapOps::TryGetValue(friends, playerId, &record))
        return nullptr;
    return record;
}

extern "C" bool Skarrow_GameCenterFriendsService_IsFriend(Service* self, QorvString* playerId, const QorvMethod*)
{
    return Skarrow_GameCenterFriendsService_GetFriend(self, playerId, nullptr) != nullptr;
}

// Joins the friends' ids with commas and remembers the same ids in sentFriendIds for
// CommitSentIds. Ids a, b and c give "a,b,c"; without friends both the text and the list are
// empty. Each call starts a new list, so an uncommitted one is replaced.
extern "C" QorvString* Skarrow_GameCenterFriendsService_JoinFriendIds(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_JoinFriendIds);
    qorv::codegen::NullCheck(self);
    self->sentFriendIds = IdListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    std::u16string joined;
    if (self->friends != nullptr)
        FriendMapOps::ForEach(self->friends, [&](QorvString* id, Skarrow_GameCenterPlayerInfo_t*) {
            // The list is tested as well as the text because an empty first id leaves the text
            // empty. Ids "" and "b" give ",b", which still shows two entries.
            if (!joined.empty() || IdListOps::Count(self->sentFriendIds) > 0)
                joined += u',';
            joined += View(id);
            IdListOps::Add(self->sentFriendIds, id);
        });
    return NewText(std::u16string_view(joined));
}

// Turns the ids of the last JoinFriendIds into the known ones; until then HasNewFriends compares
// with the previous list. Call it once per JoinFriendIds: a second call in a row stores null, and
// HasNewFriends then answers true for any map.
extern "C" void Skarrow_GameCenterFriendsService_CommitSentIds(Service* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->knownFriendIds = self->sentFriendIds;
    self->sentFriendIds = nullptr;
}

// True when some friend is not among the committed ids. Only additions count: with a and b known,
// friends a and c give true, while friend a alone gives false.
extern "C" bool Skarrow_GameCenterFriendsService_HasNewFriends(Service* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->friends == nullptr)
        return false;
    // With nothing committed yet, any map counts as new, even one without friends.
    if (self->knownFriendIds == nullptr)
        return true;
    bool fresh = false;
    FriendMapOps::ForEach(self->friends, [&](QorvString* id, Skarrow_GameCenterPlayerInfo_t*) {
        if (!GcContains(self->knownFriendIds, id))
            fresh = true;
    });
    return fresh;
}

// Keeps the settings for the next ShowLeaderboard and opens nothing. The board id is shared with
// LoadFriendScores, so later loads read this board as well.
extern "C" void Skarrow_GameCenterFriendsService_SetLeaderboardView(Service* self, int32_t viewState,
                                                                    QorvString* leaderboardId, int32_t timeScope,
                                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->viewState = viewState;
    self->leaderboardId = leaderboardId;
    self->viewTimeScope = timeScope;
}

// Opens the Game Center view with the stored settings. The callback is needed only as an argument,
// since OnViewDismissed does nothing.
extern "C" void Skarrow_GameCenterFriendsService_ShowLeaderboard(Service* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_ShowLeaderboard);
    qorv::codegen::NullCheck(self);
    auto* dismissed = qorv::codegen::New<Skarrow_GameCenterViewDismissedCallback_t>(
        QORV_CLASS("Skarrow.GameCenterViewDismissedCallback"));
    Skarrow_GameCenterViewDismissedCallback_ctor(
        dismissed, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterFriendsService::OnViewDismissed")), nullptr);
    Skarrow_GameCenterPlugin_ShowGameCenterView(self->viewState, self->leaderboardId, self->viewTimeScope, dismissed,
                                                nullptr);
}

extern "C" void Skarrow_GameCenterFriendsService_OnViewDismissed(Service*, int32_t, QorvString*, int32_t,
                                                                 const QorvMethod*)
{
}

// Handlers are called only when the state value changes, and they must read get_State to learn
// which state it is.
extern "C" void Skarrow_GameCenterFriendsService_add_StateChanged(Service* self, System_Action_t* value,
                                                                  const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->stateChanged, value);
}

extern "C" void Skarrow_GameCenterFriendsService_remove_StateChanged(Service* self, System_Action_t* value,
                                                                     const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->stateChanged, value);
}

// Handlers are called at the end of each load that was not dropped as stale, including one without
// a leaderboard, so they should look at the friend count. Pictures may still be missing at that
// point.
extern "C" void Skarrow_GameCenterFriendsService_add_FriendsLoaded(Service* self, System_Action_t* value,
                                                                   const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->friendsLoaded, value);
}

extern "C" void Skarrow_GameCenterFriendsService_remove_FriendsLoaded(Service* self, System_Action_t* value,
                                                                      const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->friendsLoaded, value);
}
