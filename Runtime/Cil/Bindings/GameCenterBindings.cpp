// Bodies of the Game Center internal calls and the receiver of the layer's answers
// (GameCenterBindings.h).
#include "Runtime/Cil/Bindings/GameCenterBindings.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"

using qorv::gc::GCHandle;

namespace
{

constexpr const char* kEngineAssembly = "VexelEngine.dll";
// The player image made before Game Center gives one: 76 x 76, TextureFormat.ARGB32, no mipmaps.
constexpr int32_t kUserImageSize = 76;
constexpr int32_t kARGB32 = 5;

// --- Handles -----------------------------------------------------------------------------------

uint32_t Hold(QorvObject* object)
{
    // The handle keeps the callback object alive while the request is under way, and whoever
    // delivers or drops the answer has to free it. A null callback becomes 0, which the code below
    // treats as no handle.
    return object != nullptr ? GCHandle::New(object, false) : 0;
}

// --- Leaderboard records -----------------------------------------------------------------------

struct LeaderboardRecord
{
    // Stays null from the moment the record is listed until CreateLeaderboardAndLoad has returned,
    // so FreeRecord has to accept a record without a leaderboard.
    GameCenterLeaderboard* leaderboard = nullptr;
    uint32_t managed = 0; // weak handle of the GcLeaderboard
};

// The live records, and the leaderboards waiting for the main thread. The one mutex guards both
// lists, because Dispose may run on another thread while the main thread loads or releases.
struct RecordState
{
    Mutex mutex;
    std::vector<LeaderboardRecord*> records;
    // Leaderboards whose record is already deleted; the next ReleasePending hands them to the
    // layer.
    std::vector<GameCenterLeaderboard*> pendingRelease;
};

RecordState& Records()
{
    static RecordState state;
    return state;
}

// Main thread: the leaderboards that Dispose left on other threads.
void ReleasePending(GameCenter& layer)
{
    // The list is swapped out under the lock and worked through after it, so the layer is not
    // called with the mutex held and other threads can go on adding leaderboards.
    std::vector<GameCenterLeaderboard*> pending;
    {
        Mutex::AutoLock lock(Records().mutex);
        pending.swap(Records().pendingRelease);
    }
    for (GameCenterLeaderboard* leaderboard : pending)
        layer.ReleaseLeaderboard(leaderboard);
}

// The record of the managed object, taken out of the list; null when it is not a live record.
LeaderboardRecord* Unlist(intptr_t address)
{
    // The address is only compared until it is found in the list, so a stale pointer is never
    // followed. Taking the record out under the lock makes the caller its one owner: of two calls
    // with the same address, the first gets the record and the second gets null.
    auto* record = reinterpret_cast<LeaderboardRecord*>(address);
    Mutex::AutoLock lock(Records().mutex);
    auto found = std::find(Records().records.begin(), Records().records.end(), record);
    if (found == Records().records.end())
        return nullptr;
    Records().records.erase(found);
    return record;
}

// The same search as in Unlist, but the record stays in the list and the caller does not come to
// own it.
bool IsListed(intptr_t address)
{
    Mutex::AutoLock lock(Records().mutex);
    const auto& records = Records().records;
    return std::find(records.begin(), records.end(), reinterpret_cast<LeaderboardRecord*>(address)) !=
           records.end();
}

// Frees a record taken out of the list; its leaderboard is released now on the main thread and
// left for the main thread otherwise.
void FreeRecord(LeaderboardRecord* record)
{
    // There is no leaderboard yet when a script disposes of the object during its own load;
    // Internal_LoadScores then releases the leaderboard itself.
    if (record->leaderboard != nullptr)
    {
        if (CurrentThread::IsMainThread())
        {
            GetGameCenter().ReleaseLeaderboard(record->leaderboard);
        }
        else
        {
            // FreeRecord takes the record mutex here, so callers release their own lock on it
            // before they call.
            Mutex::AutoLock lock(Records().mutex);
            Records().pendingRelease.push_back(record->leaderboard);
        }
    }
    if (record->managed != 0)
        GCHandle::Free(record->managed);
    delete record;
}

// The first field of GcLeaderboard, m_NativeLeaderboard.
intptr_t& NativeLeaderboard(QorvObject* self)
{
    // Returns a reference into the managed object, so callers can both read the pointer and set it
    // to zero. A null object raises before any address is formed.
    return *reinterpret_cast<intptr_t*>(reinterpret_cast<char*>(Scripting::RaiseIfNull(self)) +
                                        sizeof(QorvObject));
}

// --- Layer records as managed values -------------------------------------------------------------

// Writes the named field of a value of the record class at `value` (the value's own bytes).
template <class T> void Put(void* value, QorvClass* klass, const char* name, T data)
{
    // A field that the managed class does not have is skipped, and the other fields of the record
    // are still written.
    const QorvField* field = qorv::vm::Class::GetFieldFromName(klass, name);
    if (field == nullptr)
        return;
    // Field offsets count from the start of a boxed object, while value points behind the header.
    // With a header of 16 bytes, a field at offset 24 is written at byte 8. The type of data sets
    // how many bytes are copied, so it has to match the managed field.
    std::memcpy(static_cast<char*>(value) + field->offset - sizeof(QorvObject), &data, sizeof data);
}

QorvString* Text(const std::string& text)
{
    // The byte count is passed along, so the length does not depend on finding a terminator.
    return Scripting::NewStringFromUTF8Length(text.data(), uint32_t(text.size()));
}

void WriteProfile(void* value, QorvClass* klass, const GameCenterPlayer& player, bool isFriend)
{
    Put(value, klass, "userName", Text(player.alias));
    Put(value, klass, "userID", Text(player.id));
    // Flags are widened to int32_t before Put, because Put copies sizeof data bytes: a plain bool
    // would fill only one byte of an int field.
    Put(value, klass, "isFriend", int32_t(isFriend ? 1 : 0));
}

void WriteDescription(void* value, QorvClass* klass, const GameCenterAchievementDescription& description)
{
    Put(value, klass, "m_Identifier", Text(description.id));
    Put(value, klass, "m_Title", Text(description.title));
    Put(value, klass, "m_AchievedDescription", Text(description.achievedText));
    Put(value, klass, "m_UnachievedDescription", Text(description.unachievedText));
    Put(value, klass, "m_Hidden", int32_t(description.hidden ? 1 : 0));
    Put(value, klass, "m_Points", description.points);
}

void WriteAchievement(void* value, QorvClass* klass, const GameCenterAchievement& achievement)
{
    Put(value, klass, "m_Identifier", Text(achievement.id));
    Put(value, klass, "m_PercentCompleted", achievement.percentCompleted);
    Put(value, klass, "m_Completed", int32_t(achievement.completed ? 1 : 0));
    Put(value, klass, "m_Hidden", int32_t(achievement.hidden ? 1 : 0));
    Put(value, klass, "m_LastReportedDate", achievement.lastReportedDate);
}

void WriteScore(void* value, QorvClass* klass, const GameCenterScore& score)
{
    Put(value, klass, "m_Category", Text(score.category));
    // The 64-bit score crosses as two 32-bit halves. 5000000000 gives a low half of 705032704 and
    // a high half of 1. The unsigned casts make the shift bring in zeros, and for -1 both halves
    // become -1.
    Put(value, klass, "m_ValueLow", int32_t(uint32_t(uint64_t(score.value))));
    Put(value, klass, "m_ValueHigh", int32_t(uint32_t(uint64_t(score.value) >> 32)));
    Put(value, klass, "m_Date", score.date);
    Put(value, klass, "m_FormattedValue", Text(score.formattedValue));
    Put(value, klass, "m_PlayerID", Text(score.playerID));
    Put(value, klass, "m_Rank", score.rank);
}

// A managed array of the record class, element i written by write(i).
template <class Items, class Write> QorvArray* RecordArray(QorvClass* klass, const Items& items, Write write)
{
    QorvArray* array = Scripting::NewArray(klass, int32_t(items.size()));
    // The size comes from the array's class. Elements lie in the array as bare values without
    // headers, which is the form that Put expects.
    const uint32_t size = qorv::vm::Array::GetElementSize(array->object.klass);
    for (size_t i = 0; i < items.size(); ++i)
        write(qorv::vm::Array::GetElementAddress(array, size, i), items[i]);
    return array;
}

// --- Delivery to script code ---------------------------------------------------------------------

struct QueuedGameCenterCall
{
    // One waiting delivery. The closure usually looks up its callback through the same handle, so
    // the handle must stay valid until the closure has run.
    GameCenterDelivery deliver;
    uint32_t handle = 0; // released after delivery; 0 for none
};

// Deliveries waiting for the main thread, oldest first. Its mutex covers only changes to the list
// and is not held while script code runs.
struct DeliveryQueue
{
    Mutex mutex;
    std::deque<QueuedGameCenterCall> calls;
};

DeliveryQueue& Queue()
{
    static DeliveryQueue queue;
    return queue;
}

// Held around every delivery, at once on any thread and queued on the main thread: Game Center
// script code (which fills the platform's shared arrays of friends, users and descriptions) runs
// on one thread at a time.
Mutex& DeliveryMutex()
{
    static Mutex mutex;
    return mutex;
}

void Deliver(const GameCenterDelivery& deliver)
{
    // An empty function is passed over, and its caller still frees the handle that came with it.
    if (!deliver)
        return;
    Mutex::AutoLock lock(DeliveryMutex());
    deliver();
}

// The local player's image: its photo from the last sign-in, or the placeholder made while signed
// out (a strong handle; 0 for none).
uint32_t s_UserImage = 0;

void CacheUserImage(QorvObject* texture)
{
    // The old handle is freed first, so at most one image is held. A null texture leaves the cache
    // empty.
    if (s_UserImage != 0)
        GCHandle::Free(s_UserImage);
    s_UserImage = texture != nullptr ? GCHandle::New(texture, false) : 0;
}

// Set on the main thread while Internal_Authenticate runs for a player that is already signed in,
// or without Game Center: that answer goes to script code at once. An answer on a completion
// thread sees its own thread's value, false.
thread_local bool s_AuthenticateAtOnce = false;

// Calls a static method of the platform class; arguments fills in the parameters just before the
// call. With no class table, no platform class or no such method nothing happens, so callers may
// pass handles from the empty table.
void CallStatic(ScriptingMethodHandle method, const std::function<void(ScriptingInvocation&)>& arguments)
{
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || classes->gameCenterPlatform == nullptr || method.method == nullptr)
        return;
    ScriptingInvocation invocation(classes->gameCenterPlatform, method);
    arguments(invocation);
    // An exception from the script ends up in this local and goes no further, so the remaining
    // calls of the same delivery still run.
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

void CallInstance(QorvObject* target, const char* name,
                  const std::function<void(ScriptingInvocation&)>& arguments)
{
    // Leaderboard targets come from weak handles and may be null by now, in which case the call is
    // left out.
    if (target == nullptr)
        return;
    ScriptingInvocation invocation(target, name);
    arguments(invocation);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Gives a table even when none is loaded: the empty one holds null classes and methods, which the
// delivery code tests for. Callers can therefore read a member without testing the table itself.
const CoreScriptingClasses* Classes()
{
    static const CoreScriptingClasses empty{};
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    return classes != nullptr ? classes : &empty;
}

// A new VexelEngine.Texture2D (width, height, format, no mipmaps); null when the class is missing
// or its constructor raises (the exception is logged).
QorvObject* MakeTexture(int32_t width, int32_t height)
{
    QorvClass* klass = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "Texture2D");
    if (klass == nullptr)
        return nullptr;
    // New only allocates the object; the constructor call below sets the size and the format.
    QorvObject* texture = qorv::vm::Object::New(klass);
    ScriptingInvocation constructor(texture,
                                    Scripting::FindMethod(klass, ".ctor", 4, Scripting::kSearchInstanceOnly));
    constructor.AddInt(width);
    constructor.AddInt(height);
    constructor.AddEnum(kARGB32);
    constructor.AddBoolean(false);
    QorvException* exception = nullptr;
    constructor.Invoke(&exception);
    return exception == nullptr ? texture : nullptr;
}

// The texture of a player's photo: the photo's size, or the 76 x 76 placeholder when it failed.
QorvObject* PhotoTexture(const GameCenterPlayer& player)
{
    return player.photoFails ? MakeTexture(kUserImageSize, kUserImageSize)
                             : MakeTexture(kGameCenterPhotoSize, kGameCenterPhotoSize);
}

// The callback object and a success flag (an int for the methods that take one).
void Flag(ScriptingMethodHandle method, uint32_t callback, bool value, bool asInt)
{
    CallStatic(method,
               [&](ScriptingInvocation& call)
               {
                   // The object is looked up when the delivery runs, not when it was queued. The
                   // handle is not freed here; that is left to the function that ran the delivery.
                   call.AddObject(callback != 0 ? GCHandle::GetTarget(callback) : nullptr);
                   if (asInt)
                       call.AddInt(value ? 1 : 0);
                   else
                       call.AddBoolean(value);
               });
}

// The callback object of the handle as the one argument, queued; the handle is released after
// delivery.
void QueueTrigger(ScriptingMethodHandle method, uint32_t callback)
{
    QueueGameCenterCallback(
        [method, callback]
        {
            // The handle is used twice: the closure reads its target, and the queue entry frees it
            // afterwards. It must not be freed anywhere else.
            CallStatic(method, [&](ScriptingInvocation& call)
                       { call.AddObject(callback != 0 ? GCHandle::GetTarget(callback) : nullptr); });
        },
        callback);
}

void QueueFlag(ScriptingMethodHandle method, uint32_t callback, bool value, bool asInt = false)
{
    QueueGameCenterCallback([method, callback, value, asInt] { Flag(method, callback, value, asInt); },
                            callback);
}

// Friends or users: the count, the records and, per player, its photo at once; the trigger is
// queued once this load's photos have all been delivered. Each load counts its own photos: with
// one count shared by overlapping loads, a load could complete twice (its callback's handle
// released twice) while another never completes.
void DeliverPlayers(const std::vector<GameCenterPlayer>& players, bool friends,
                    const std::function<void()>& queueTrigger)
{
    // Friends and users take the same path and differ only in these three methods and in the
    // isFriend flag. For 3 players the script gets the count 3, records 0 to 2, images 0 to 2, and
    // then the queued trigger.
    const ScriptingMethodHandle clear =
        friends ? Classes()->gameCenterPlatformClearFriends : Classes()->gameCenterPlatformClearUsers;
    const ScriptingMethodHandle set =
        friends ? Classes()->gameCenterPlatformSetFriends : Classes()->gameCenterPlatformSetUser;
    const ScriptingMethodHandle setImage =
        friends ? Classes()->gameCenterPlatformSetFriendImage : Classes()->gameCenterPlatformSetUserImage;
    const int32_t count = int32_t(players.size());
    // The closure copies the player list. On a thread that can't be attached it is queued and runs
    // after this function has returned, when the caller's list may be gone.
    InvokeGameCenterCallback(
        [=]
        {
            QorvClass* klass = Classes()->gcUserProfileData;
            CallStatic(clear, [&](ScriptingInvocation& call) { call.AddInt(count); });
            // Without the record class the count has already been sent, but no records follow.
            for (int32_t i = 0; klass != nullptr && i < count; ++i)
            {
                QorvObject* boxed = qorv::vm::Object::New(klass);
                WriteProfile(qorv::vm::Object::Unbox(boxed), klass, players[size_t(i)], friends);
                // Each record starts with a blank image of the placeholder size, so script code
                // has a texture before the photo call replaces it.
                Put(qorv::vm::Object::Unbox(boxed), klass, "image",
                    MakeTexture(kUserImageSize, kUserImageSize));
                CallStatic(set,
                           [&](ScriptingInvocation& call)
                           {
                               call.AddStruct(qorv::vm::Object::Unbox(boxed));
                               call.AddInt(i);
                           });
            }
        });
    // With no players the loop below would never reach its trigger, and the callback would wait
    // forever.
    if (count == 0)
    {
        queueTrigger();
        return;
    }
    int32_t delivered = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const GameCenterPlayer player = players[size_t(i)];
        // Each photo is a delivery of its own and carries the index under which its record was
        // set.
        InvokeGameCenterCallback(
            [=]
            {
                QorvObject* texture = PhotoTexture(player);
                CallStatic(setImage,
                           [&](ScriptingInvocation& call)
                           {
                               call.AddObject(texture);
                               call.AddInt(i);
                           });
            });
        // Reached once per load, at the last photo. If photos had to be queued for want of a
        // thread slot, the trigger is queued behind them and still comes last.
        if (++delivered == count)
            queueTrigger();
    }
}

class ScriptReplies : public IGameCenterReplies
{
public:
    void Authenticated(bool success, const char* error) override
    {
        // The text is copied because the delivery may run after the layer's pointer has become
        // invalid. The optional keeps a null error apart from an empty one, and the script gets
        // null for the former.
        std::optional<std::string> text;
        if (error != nullptr)
            text = error;
        // A completed sign-in brings the player's photo (the placeholder when it fails), kept as
        // the user image; the answer of a player already signed in does not.
        const bool loadPhoto = success && !s_AuthenticateAtOnce;
        // Read now and captured, so the delivery uses the state at the time of the answer.
        const bool photoFails = GetGameCenter().LocalPlayerPhotoFails();
        GameCenterDelivery deliver = [success, text, loadPhoto, photoFails]
        {
            // The image is cached before the script's callback runs, so a callback that asks for
            // the user image already gets the new one.
            if (loadPhoto)
                CacheUserImage(photoFails ? MakeTexture(kUserImageSize, kUserImageSize)
                                          : MakeTexture(kGameCenterPhotoSize, kGameCenterPhotoSize));
            CallStatic(Classes()->gameCenterPlatformAuthenticateCallbackWrapper,
                       [&](ScriptingInvocation& call)
                       {
                           call.AddInt(success ? 1 : 0);
                           call.AddString(text ? text->c_str() : nullptr);
                       });
        };
        // An answer given inside Internal_Authenticate reaches the script before that call
        // returns; any other waits in the queue for the main thread.
        if (s_AuthenticateAtOnce)
            InvokeGameCenterCallback(std::move(deliver));
        else
            QueueGameCenterCallback(std::move(deliver));
    }

    void FriendsLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& friends) override
    {
        // Friends are reported as a success with an int flag, even when the list is empty. The
        // callback's handle belongs to the trigger, since the records and photos don't use it.
        DeliverPlayers(
            friends, true,
            [callback]
            { QueueFlag(Classes()->gameCenterPlatformTriggerFriendsCallbackWrapper, callback, true, true); });
    }

    // An empty answer (no ids, or none known) sends no records, only the trigger.
    void UsersLoaded(uint32_t callback, const std::vector<GameCenterPlayer>& users) override
    {
        // Kept as a closure because both branches need it: run here for an empty answer, or by
        // DeliverPlayers after the last photo.
        auto trigger = [callback]
        { QueueTrigger(Classes()->gameCenterPlatformTriggerUsersCallbackWrapper, callback); };
        if (users.empty())
            trigger();
        else
            DeliverPlayers(users, false, trigger);
    }

    void AchievementDescriptionsLoaded(uint32_t callback,
                                       const std::vector<GameCenterAchievementDescription>& descriptions,
                                       bool failed) override
    {
        // A failed load queues the count 0 before the trigger.
        if (failed)
        {
            // Both steps go through the queue, which keeps their order: the script sees the list
            // emptied before its callback runs.
            QueueGameCenterCallback(
                []
                {
                    CallStatic(Classes()->gameCenterPlatformClearAchievementDescriptions,
                               [&](ScriptingInvocation& call) { call.AddInt(0); });
                });
            QueueTrigger(Classes()->gameCenterPlatformTriggerAchievementDescriptionCallback, callback);
            return;
        }
        InvokeGameCenterCallback(
            [descriptions]
            {
                QorvClass* klass = Classes()->gcAchievementDescriptionData;
                // The count goes first and the records follow by index, so the script can size its
                // array before it is filled.
                CallStatic(Classes()->gameCenterPlatformClearAchievementDescriptions,
                           [&](ScriptingInvocation& call) { call.AddInt(int32_t(descriptions.size())); });
                for (size_t i = 0; klass != nullptr && i < descriptions.size(); ++i)
                {
                    QorvObject* boxed = qorv::vm::Object::New(klass);
                    WriteDescription(qorv::vm::Object::Unbox(boxed), klass, descriptions[i]);
                    CallStatic(Classes()->gameCenterPlatformSetAchievementDescription,
                               [&](ScriptingInvocation& call)
                               {
                                   call.AddStruct(qorv::vm::Object::Unbox(boxed));
                                   call.AddInt(int32_t(i));
                               });
                }
            });
        // Each image at once (none for one that fails, which still counts); the trigger once
        // this load's images are all counted.
        for (size_t i = 0; i < descriptions.size(); ++i)
        {
            // Skipping leaves a gap and does not shift the indices: if image 1 of three fails,
            // images 0 and 2 are still sent with their own numbers.
            if (descriptions[i].imageFails)
                continue;
            InvokeGameCenterCallback(
                [i]
                {
                    QorvObject* texture = MakeTexture(kGameCenterPhotoSize, kGameCenterPhotoSize);
                    CallStatic(Classes()->gameCenterPlatformSetAchievementDescriptionImage,
                               [&](ScriptingInvocation& call)
                               {
                                   call.AddObject(texture);
                                   call.AddInt(int32_t(i));
                               });
                });
        }
        // Queued after the loop, so it comes behind any image that had to be queued too. It takes
        // the callback's handle, which the deliveries above do not use.
        QueueTrigger(Classes()->gameCenterPlatformTriggerAchievementDescriptionCallback, callback);
    }

    void AchievementsLoaded(uint32_t callback,
                            const std::vector<GameCenterAchievement>& achievements) override
    {
        // Records and callback go out in a single call, so no separate trigger is queued. The
        // handle is passed along and is freed after delivery even when the closure returns early.
        InvokeGameCenterCallback(
            [callback, achievements]
            {
                QorvClass* klass = Classes()->gcAchievementData;
                if (klass == nullptr)
                    return;
                QorvArray* records = RecordArray(klass, achievements,
                                                 [&](void* value, const GameCenterAchievement& a)
                                                 { WriteAchievement(value, klass, a); });
                CallStatic(Classes()->gameCenterPlatformAchievementCallbackWrapper,
                           [&](ScriptingInvocation& call)
                           {
                               call.AddObject(callback != 0 ? GCHandle::GetTarget(callback) : nullptr);
                               call.AddArray(records);
                           });
            },
            callback);
    }

    void ProgressReported(uint32_t callback, bool success) override
    {
        QueueFlag(Classes()->gameCenterPlatformProgressCallbackWrapper, callback, success);
    }

    void ScoreReported(uint32_t callback, bool success) override
    {
        QueueFlag(Classes()->gameCenterPlatformScoreCallbackWrapper, callback, success);
    }

    void ScoresLoaded(uint32_t callback, const std::vector<GameCenterScore>& scores) override
    {
        // Works like AchievementsLoaded: one call carries both the callback and the whole array,
        // and the score list is copied for a delivery that may run later.
        InvokeGameCenterCallback(
            [callback, scores]
            {
                QorvClass* klass = Classes()->gcScoreData;
                if (klass == nullptr)
                    return;
                QorvArray* records =
                    RecordArray(klass, scores,
                                [&](void* value, const GameCenterScore& s) { WriteScore(value, klass, s); });
                CallStatic(Classes()->gameCenterPlatformScoreLoaderCallbackWrapper,
                           [&](ScriptingInvocation& call)
                           {
                               call.AddObject(callback != 0 ? GCHandle::GetTarget(callback) : nullptr);
                               call.AddArray(records);
                           });
            },
            callback);
    }

    // On success the leaderboard's setters at once, then the callback queued; a failure only
    // queues the callback with 0.
    void LeaderboardLoaded(uint32_t owner, uint32_t callback, bool success,
                           const GameCenterBoard& board) override
    {
        // Two handles arrive here. The owner is a weak handle on the leaderboard object and is
        // freed after the setters or, on failure, at once; the callback's handle is freed by the
        // queued flag.
        if (success)
            InvokeGameCenterCallback(
                [owner, board]
                {
                    QorvObject* leaderboard = owner != 0 ? GCHandle::GetTarget(owner) : nullptr;
                    QorvClass* klass = Classes()->gcScoreData;
                    // The object may have been collected while the load was under way. The setters
                    // are then left out, but the callback is still queued.
                    if (leaderboard == nullptr || klass == nullptr)
                        return;
                    QorvArray* records = RecordArray(klass, board.scores,
                                                     [&](void* value, const GameCenterScore& s)
                                                     { WriteScore(value, klass, s); });
                    CallInstance(leaderboard, "SetScores",
                                 [&](ScriptingInvocation& call) { call.AddArray(records); });
                    // A script may have disposed of the leaderboard: it is read again by handle.
                    leaderboard = GCHandle::GetTarget(owner);
                    QorvObject* local = qorv::vm::Object::New(klass);
                    WriteScore(qorv::vm::Object::Unbox(local), klass, board.localPlayerScore);
                    // Passes the bare value behind the box's header, in the same form as an array
                    // element.
                    CallInstance(leaderboard, "SetLocalScore",
                                 [&](ScriptingInvocation& call)
                                 { call.AddStruct(qorv::vm::Object::Unbox(local)); });
                    leaderboard = GCHandle::GetTarget(owner);
                    CallInstance(leaderboard, "SetMaxRange",
                                 [&](ScriptingInvocation& call) { call.AddInt(int32_t(board.maxRange)); });
                    leaderboard = GCHandle::GetTarget(owner);
                    CallInstance(leaderboard, "SetTitle",
                                 [&](ScriptingInvocation& call) { call.AddString(Text(board.title)); });
                },
                owner);
        else if (owner != 0)
            GCHandle::Free(owner);
        // Runs for success and failure alike. If the setters had to be queued, they are ahead of
        // this entry, so the callback finds the leaderboard filled.
        QueueFlag(Classes()->gameCenterPlatformLeaderboardCallbackWrapper, callback, success);
    }

    void AchievementsReset(bool success) override
    {
        // This request carries no callback object, so there is no handle to free.
        QueueGameCenterCallback(
            [success]
            {
                CallStatic(Classes()->gameCenterPlatformTriggerResetAchievementCallback,
                           [&](ScriptingInvocation& call) { call.AddBoolean(success); });
            });
    }

    void Dropped(uint32_t token) override
    {
        // Frees the handle of a request that gets no answer. Callback handles and weak owner
        // handles are freed in the same way.
        if (token != 0)
            GCHandle::Free(token);
    }
};

// The one receiver. Its address tells Layer and StopGameCenterBindings whether these bindings are
// the ones installed.
ScriptReplies& Replies()
{
    static ScriptReplies replies;
    return replies;
}

// The layer with the bindings as its receiver; the leaderboards other threads left are released.
GameCenter& Layer()
{
    // Entry point for calls made on the main thread. The receiver has to be set before a request
    // starts, since the answer may come during that request. Dispose does not use it, because it
    // may run on another thread, where leaderboards must not be released.
    GameCenter& layer = GetGameCenter();
    if (layer.GetReplies() != &Replies())
        layer.SetReplies(&Replies());
    ReleasePending(layer);
    return layer;
}

std::vector<std::string> Texts(QorvArray* strings)
{
    std::vector<std::string> out;
    // A null array gives an empty list, the same as an array without elements.
    const int32_t count = strings != nullptr ? int32_t(strings->maxLength) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const EngineString text =
            Scripting::StringToNative(reinterpret_cast<QorvString*>(Scripting::GetArrayElement(strings, i)));
        out.emplace_back(text.c_str(), text.size());
    }
    return out;
}

std::string Utf8(QorvString* string)
{
    const EngineString text = Scripting::StringToNative(string);
    return std::string(text.c_str(), text.size());
}

} // namespace

void InvokeGameCenterCallback(GameCenterDelivery deliver, uint32_t handle)
{
    // On the main thread a delivery runs at once. Another thread attaches for this one delivery
    // and detaches afterwards; if it can't attach, the closure and its handle move into the queue
    // together and are freed there.
    if (!CurrentThread::IsMainThread())
    {
        // A completion thread calls script code attached to the runtime; without a free slot the
        // result waits for the main thread instead.
        if (Scripting::AttachCurrentThread() == nullptr)
        {
            QueueGameCenterCallback(std::move(deliver), handle);
            return;
        }
        Deliver(deliver);
        // Freed only after the delivery, which may still read the target, and while the thread is
        // still attached.
        if (handle != 0)
            GCHandle::Free(handle);
        Scripting::DetachCurrentThread();
        return;
    }
    Deliver(deliver);
    if (handle != 0)
        GCHandle::Free(handle);
}

void QueueGameCenterCallback(GameCenterDelivery deliver, uint32_t handle)
{
    DeliveryQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    // Nothing runs here. The entry waits until DeliverNextGameCenterCallback reaches it, after all
    // entries queued before it.
    queue.calls.push_back({std::move(deliver), handle});
}

// Runs at most one entry for each call: with two entries waiting, the first call delivers the
// older one and leaves the other for the next call.
void DeliverNextGameCenterCallback()
{
    DeliveryQueue& queue = Queue();
    QueuedGameCenterCall call;
    {
        Mutex::AutoLock lock(queue.mutex);
        if (queue.calls.empty())
            return;
        // The entry is moved out and the lock released before script code runs, so a callback can
        // start another load whose answer is queued without waiting on this mutex.
        call = std::move(queue.calls.front());
        queue.calls.pop_front();
    }
    Deliver(call.deliver);
    // The closure looks up its callback through this handle, so freeing it must come last.
    if (call.handle != 0)
        GCHandle::Free(call.handle);
}

size_t GetQueuedGameCenterCallbackCount()
{
    DeliveryQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    return queue.calls.size();
}

void StopGameCenterBindings()
{
    // The layer is shut down only if these bindings are its receiver, which is the case once a
    // call has gone through Layer.
    GameCenter& layer = GetGameCenter();
    if (layer.GetReplies() == &Replies())
    {
        // Answers still on their way reach script code before it stops.
        layer.WaitForAnswers();
        // Comes before the receiver is removed, so anything the layer still passes on at this
        // point reaches ScriptReplies and its handles can be freed.
        layer.DropHeldAnswers();
        ReleasePending(layer);
        std::vector<LeaderboardRecord*> records;
        {
            Mutex::AutoLock lock(Records().mutex);
            // The whole list is taken at once. A Dispose that comes later finds no record and
            // frees nothing twice.
            records.swap(Records().records);
        }
        for (LeaderboardRecord* record : records)
        {
            // The weak handle gives null for an object already collected. One still alive gets its
            // pointer cleared, because the record it points to is deleted next.
            if (QorvObject* owner = record->managed != 0 ? GCHandle::GetTarget(record->managed) : nullptr)
                NativeLeaderboard(owner) = 0;
            FreeRecord(record);
        }
        layer.SetReplies(nullptr);
    }
    if (s_UserImage != 0)
        GCHandle::Free(s_UserImage);
    s_UserImage = 0;
    // Results still queued are dropped with their handles: the runtime they were for stops.
    std::deque<QueuedGameCenterCall> queued;
    {
        // Emptied after the wait for answers, so entries that those last answers queued are caught
        // as well.
        Mutex::AutoLock lock(Queue().mutex);
        queued.swap(Queue().calls);
    }
    for (const QueuedGameCenterCall& call : queued)
        if (call.handle != 0)
            GCHandle::Free(call.handle);
}

bool DismissGameCenterView()
{
    if (!GetGameCenter().DismissView())
        return false;
    // Gives back the focus that was taken when the view came up. Without a view to dismiss, no
    // focus change is reported.
    NotifyApplicationFocus(true);
    return true;
}

size_t GetGameCenterLeaderboardRecordCount()
{
    Mutex::AutoLock lock(Records().mutex);
    return Records().records.size();
}

size_t GetGameCenterPendingReleaseCount()
{
    // Counts leaderboards disposed of on other threads; the next call through Layer brings this
    // back to zero.
    Mutex::AutoLock lock(Records().mutex);
    return Records().pendingRelease.size();
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticate()
    {
        GameCenter& layer = Layer();
        // With no support, or with a player already signed in, the answer is delivered inside
        // Authenticate. A first sign-in on a supported system leaves this false, and its answer is
        // queued.
        s_AuthenticateAtOnce = !layer.IsSupported() || layer.IsAuthenticated();
        const bool viewShown = layer.Authenticate();
        // Reset straight after the call, so a later sign-in answer on this thread is queued and
        // may load the photo.
        s_AuthenticateAtOnce = false;
        // The sign-in view takes the focus until the player dismisses it.
        if (viewShown)
            NotifyApplicationFocus(false);
    }

    bool VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated()
    {
        return Layer().IsAuthenticated();
    }

    QorvString* VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserName()
    {
        return Text(Layer().UserName());
    }

    QorvString* VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserID()
    {
        return Text(Layer().UserID());
    }

    bool VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Underage()
    {
        return Layer().IsUnderage();
    }

    QorvObject* VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage()
    {
        // The cached image counts only while signed in. Signed out, each call makes a new
        // placeholder and puts it in the cache; signed in without an image, the first call makes
        // one and later calls return it.
        if (Layer().IsAuthenticated() && s_UserImage != 0)
            if (QorvObject* cached = GCHandle::GetTarget(s_UserImage))
                return cached;
        QorvObject* texture = MakeTexture(kUserImageSize, kUserImageSize);
        CacheUserImage(texture);
        return texture;
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadFriends(QorvObject* callback)
    {
        // The handle now belongs to the request: FriendsLoaded passes it on to the trigger, which
        // frees it after the script's callback has run. The loads and reports below hand over
        // their callbacks in the same way.
        Layer().LoadFriends(Hold(callback));
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievementDescriptions(
        QorvObject* callback)
    {
        Layer().LoadAchievementDescriptions(Hold(callback));
    }

    void
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievements(QorvObject* callback)
    {
        Layer().LoadAchievements(Hold(callback));
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportProgress(
        QorvString* id, double progress, QorvObject* callback)
    {
        Layer().ReportProgress(Utf8(id), progress, Hold(callback));
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportScore(int64_t score,
                                                                                        QorvString* category,
                                                                                        QorvObject* callback)
    {
        Layer().ReportScore(score, Utf8(category), Hold(callback));
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadScores(QorvString* category,
                                                                                       QorvObject* callback)
    {
        Layer().LoadScores(Utf8(category), Hold(callback));
    }

    // A view coming on the screen takes the focus from the application.
    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowAchievementsUI()
    {
        if (Layer().ShowAchievementsUI())
            NotifyApplicationFocus(false);
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowLeaderboardUI()
    {
        if (Layer().ShowLeaderboardUI())
            NotifyApplicationFocus(false);
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadUsers(QorvArray* userIds,
                                                                                      QorvObject* callback)
    {
        // A null or empty id array still makes a request, so the callback is triggered by the
        // answer and not from here.
        Layer().LoadUsers(Texts(userIds), Hold(callback));
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ResetAllAchievements()
    {
        Layer().ResetAllAchievements();
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowDefaultAchievementBanner(
        bool value)
    {
        Layer().SetShowDefaultAchievementBanner(value);
    }

    void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(
        QorvString* leaderboardID, int32_t timeScope)
    {
        if (Layer().ShowSpecificLeaderboardUI(Utf8(leaderboardID), timeScope))
            NotifyApplicationFocus(false);
    }

    // A record already made for this object is released first: a second load replaces it.
    void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores(
        QorvObject* self, QorvString* category, int32_t from, int32_t count, QorvArray* userIDs,
        int32_t playerScope, int32_t timeScope, QorvObject* callback)
    {
        // A reference into the managed object, so the writes below change what Dispose and Loading
        // see. A null object raises before the layer is touched.
        intptr_t& native = NativeLeaderboard(self);
        GameCenter& layer = Layer();
        if (native != 0)
        {
            // Unlist returns null if the record is already gone; the pointer is then only cleared.
            if (LeaderboardRecord* previous = Unlist(native))
                FreeRecord(previous);
            native = 0;
        }
        auto* record = new LeaderboardRecord;
        // A weak handle, so the record does not keep the managed object alive and it can still be
        // collected and disposed of. The layer gets a second weak handle of its own below, because
        // the two are freed at different times.
        record->managed = GCHandle::NewWeakRef(self, false);
        {
            Mutex::AutoLock lock(Records().mutex);
            Records().records.push_back(record);
        }
        // Stored before the load starts, so a Dispose that runs during the answer can find the
        // record and take it out.
        native = reinterpret_cast<intptr_t>(record);
        // The answer may come (and a script dispose of the object) before the call returns.
        GameCenterLeaderboard* leaderboard =
            layer.CreateLeaderboardAndLoad(GCHandle::NewWeakRef(self, false), Texts(userIDs), Utf8(category),
                                           from, count, playerScope, timeScope, Hold(callback));
        bool kept = false;
        {
            Mutex::AutoLock lock(Records().mutex);
            const auto& records = Records().records;
            // Only the address is compared, since the record may have been deleted during the
            // load. If Dispose ran inside the answer, it freed a record with no leaderboard in it,
            // the search fails, and the leaderboard is released below.
            if (std::find(records.begin(), records.end(), record) != records.end())
            {
                record->leaderboard = leaderboard;
                kept = true;
            }
        }
        if (!kept)
            layer.ReleaseLeaderboard(leaderboard);
    }

    bool VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Loading(QorvObject* self)
    {
        const intptr_t native = NativeLeaderboard(self);
        // An object never loaded or already disposed of is not loading. The list is checked before
        // the pointer is followed, and the layer is not asked in that case.
        if (native == 0 || !IsListed(native))
            return false;
        return Layer().IsLeaderboardLoading(reinterpret_cast<LeaderboardRecord*>(native)->leaderboard);
    }

    void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose(QorvObject* self)
    {
        intptr_t& native = NativeLeaderboard(self);
        if (native != 0)
            if (LeaderboardRecord* record = Unlist(native))
                FreeRecord(record);
        // Cleared in every case, so a later Loading returns false at once and a later load starts
        // without a previous record.
        native = 0;
    }

} // extern "C"
