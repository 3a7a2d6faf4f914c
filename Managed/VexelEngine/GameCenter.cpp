// The Game Center social platform (GameCenter.decl): requests checked against the local user's
// authentication and handed to the Game Center internal calls, the callbacks the Game Center layer
// calls by name, the record conversions and GcLeaderboard.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "VexelEngine/Achievement.h"
#include "VexelEngine/AchievementDescription.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameCenter.usages.h"
#include "VexelEngine/GameCenterPlatform.h"
#include "VexelEngine/GcAchievementData.h"
#include "VexelEngine/GcAchievementDescriptionData.h"
#include "VexelEngine/GcLeaderboard.h"
#include "VexelEngine/GcScoreData.h"
#include "VexelEngine/GcUserProfileData.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/ILocalUser.h"
#include "VexelEngine/Leaderboard.h"
#include "VexelEngine/LocalUser.h"
#include "VexelEngine/Score.h"
#include "VexelEngine/UserProfile.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/DateTime.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::CallMethod;
using qorv::codegen::NewArray;
using qorv::codegen::NullCheck;

namespace
{
using Platform = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_t;
using Statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields;
using GcLeaderboard = VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t;
using ProfileData = VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t;
using DescriptionData = VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t;
using AchievementData = VexelEngine_SocialPlatforms_GameCenter_GcAchievementData_t;
using ScoreData = VexelEngine_SocialPlatforms_GameCenter_GcScoreData_t;
using Profile = VexelEngine_SocialPlatforms_Impl_UserProfile_t;
using LocalUser = VexelEngine_SocialPlatforms_Impl_LocalUser_t;
using Leaderboard = VexelEngine_SocialPlatforms_Impl_Leaderboard_t;
using BoolCallback = VexelEngine_Events_EventAction_1_Boolean_t;
using AuthenticationCallback = VexelEngine_Events_EventAction_2_Boolean_String_t;

// The state given to every profile built from a GcUserProfileData record. The record conversion
// reads no presence from the record, so a friend who is online still starts with this value.
constexpr int32_t kOffline = 3;
// DateTimeKind.Utc. It makes the epoch a UTC time, so the dates of scores and achievements are not
// taken as local time.
constexpr int32_t kKindUtc = 1;

// Fields of the platform's records that are strings: a missing one reads as empty in the texts.
void Log(QorvString* text)
{
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(text), nullptr);
}

// Null means that the requester wants no answer, so the call is simply left out. Refused requests
// and the callbacks of the Game Center layer both come through here, which lets their callers pass
// a callback on untested.
void CallBack(BoolCallback* callback, bool value)
{
    if (callback != nullptr)
        VexelEngine_Events_EventAction_1_Invoke_Boolean(callback, value, nullptr);
}

// The null test comes first because ArrayLength needs an array. An array of length 0, which is
// what the static constructor stores, rejects every index; one of length 3 accepts 0, 1 and 2.
bool InRange(QorvArray* array, int32_t index)
{
    return array != nullptr && index >= 0 && index < ArrayLength(array);
}

// 1970-01-01 00:00:00 UTC plus the seconds.
System_DateTime_t FromUnixSeconds(int32_t seconds, const QorvMethod* addSeconds, const QorvMethod* construct)
{
    // The zeroed value is only storage: the DateTime constructor fills it in place. The two method
    // handles come in as parameters, since the functions here that look up handles with the QORV
    // macros open with the method prologue and this helper does not.
    System_DateTime_t epoch{};
    CallMethod<void>(construct, &epoch, int32_t(1970), int32_t(1), int32_t(1), int32_t(0), int32_t(0),
                     int32_t(0), kKindUtc);
    // AddSeconds takes a double, which holds every int32_t exactly, and returns a new value
    // instead of changing the epoch. For example 86400 gives 1970-01-02 00:00:00 UTC, and -1 gives
    // 1969-12-31 23:59:59 UTC.
    return CallMethod<System_DateTime_t>(addSeconds, &epoch, double(seconds));
}
} // namespace

// --- The records ---------------------------------------------------------------------------------

extern "C" Profile*
VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToUserProfile(ProfileData* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToUserProfile);
    // New and the constructor are separate steps throughout: the object is allocated for its class
    // first, and its fields get their values from the constructor call that follows.
    auto* profile = qorv::codegen::New<Profile>(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.UserProfile"));
    // Only the value 1 counts as a friend; any other number gives false. This differs from the
    // flags of the achievement records, where every nonzero value is true.
    VexelEngine_SocialPlatforms_Impl_UserProfile_ctor_String_String_Boolean_VexelEngine_SocialPlatforms_UserState_VexelEngine_Texture2D(
        profile, self->userName, self->userID, self->isFriend == 1, kOffline, self->image, nullptr);
    return profile;
}

// Stores one profile in a slot of an array that must already have its final size. The array itself
// is never grown or replaced here, so ClearFriends or ClearUsers has to come first with a size
// above the index.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToArray(ProfileData* self,
                                                                                    QorvArray** array,
                                                                                    int32_t number,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToArray);
    // A bad index costs only this one record: it is logged and dropped, and no exception goes back
    // to the caller. The test also covers a null array, so the store below needs no check of its
    // own.
    if (!InRange(*array, number))
    {
        Log(QORV_STRING("Array size mismatch, trying to add a user profile outside the received array"));
        return;
    }
    // A profile already in the slot is replaced by a new object, not updated, so an image set on
    // the old one is gone unless the record brings its own.
    ArrayElement<Profile*>(*array, number) =
        VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_ToUserProfile(self, nullptr);
}

extern "C" VexelEngine_SocialPlatforms_Impl_AchievementDescription_t*
VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementDescription(
    DescriptionData* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementDescription);
    auto* description = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_AchievementDescription_t>(
        QORV_CLASS("VexelEngine.SocialPlatforms.Impl.AchievementDescription"));
    // The hidden flag arrives as a number and every nonzero value means hidden. The strings and
    // the image are passed on as they are, null included.
    VexelEngine_SocialPlatforms_Impl_AchievementDescription_ctor(
        description, self->m_Identifier, self->m_Title, self->m_Image, self->m_AchievedDescription,
        self->m_UnachievedDescription, self->m_Hidden != 0, self->m_Points, nullptr);
    return description;
}

extern "C" VexelEngine_SocialPlatforms_Impl_Achievement_t*
VexelEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievement(AchievementData* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievement);
    auto* achievement = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_Achievement_t>(
        QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Achievement"));
    // Completion comes from the record's own flag and is not derived from the percentage, so the
    // two are passed on independently. The date is in seconds since 1970 and becomes a UTC
    // DateTime.
    VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double_Boolean_Boolean_System_DateTime(
        achievement, self->m_Identifier, self->m_PercentCompleted, self->m_Completed != 0,
        self->m_Hidden != 0,
        FromUnixSeconds(self->m_LastReportedDate, QORV_METHOD("System.DateTime::AddSeconds"),
                        QORV_METHOD("System.DateTime::.ctor(System.Int32,System.Int32,System.Int32,System."
                                    "Int32,System.Int32,System.Int32,System.DateTimeKind)")),
        nullptr);
    return achievement;
}

// The value is the signed 64-bit integer of the high word and the low word.
extern "C" VexelEngine_SocialPlatforms_Impl_Score_t*
VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore(ScoreData* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore);
    // Both words go through uint32_t before they are widened. Without that a negative low word
    // would be sign-extended and overwrite the high one: high 1 and low -1 give 0x1FFFFFFFF, or
    // 8589934591, where plain widening would give -1. High -1 and low -2 give -2.
    const int64_t value =
        int64_t((uint64_t(uint32_t(self->m_ValueHigh)) << 32) | uint64_t(uint32_t(self->m_ValueLow)));
    auto* score = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_Score_t>(
        QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Score"));
    // The formatted text and the rank come from the record and are not computed from the value, so
    // the text shown for a score is the one that Game Center supplied.
    VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64_String_System_DateTime_String_Int32(
        score, self->m_Category, value, self->m_PlayerID,
        FromUnixSeconds(self->m_Date, QORV_METHOD("System.DateTime::AddSeconds"),
                        QORV_METHOD("System.DateTime::.ctor(System.Int32,System.Int32,System.Int32,System."
                                    "Int32,System.Int32,System.Int32,System.DateTimeKind)")),
        self->m_FormattedValue, self->m_Rank, nullptr);
    return score;
}

// --- GameCenterPlatform --------------------------------------------------------------------------

namespace
{
// Shared by get_localUser and PopulateLocalUser, either of which may be the first to need the
// user. The class is a parameter because the callers, which have the method prologue, do the
// lookup.
LocalUser* NewLocalUser(QorvClass* klass)
{
    auto* user = qorv::codegen::New<LocalUser>(klass);
    VexelEngine_SocialPlatforms_Impl_LocalUser_ctor(user, nullptr);
    return user;
}

// Turns an array of score records into an array of score objects of the same length and order. It
// serves both the plain score request and GcLeaderboard, so a change here reaches both ways of
// loading scores.
QorvArray* ScoresOf(QorvArray* records, QorvClass* scoreInterface)
{
    // A null array stops at the NullCheck, while an array of length 0 is a normal answer and gives
    // an empty result, not null.
    const int32_t count = ArrayLength(NullCheck(records));
    QorvArray* scores = NewArray(scoreInterface, count);
    // The records are values that lie in the array itself, so the address of the element serves as
    // self and no record is copied out. The results are references, stored in an array of the
    // interface type that the callbacks expect.
    for (int32_t i = 0; i < count; ++i)
        ArrayElement<QorvObject*>(scores, i) =
            reinterpret_cast<QorvObject*>(VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore(
                &ArrayElement<ScoreData>(records, i), nullptr));
    return scores;
}
} // namespace

// Gives the received arrays and the leaderboard list their first values, so that later code can
// take a length or add an entry without a first-use case. The local user and the two pending
// callbacks are not set here; their users test them for null.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_cctor);
    // The static fields are reached through the class of the method itself, not through the
    // Statics accessor that the other methods use.
    auto* statics = static_cast<Statics*>(method->declaringClass->staticFields);
    // Length 0 means nothing received yet. Every index is outside such an array, so the Clear
    // methods must give it a size before records can be stored.
    statics->s_ReceivedDescriptions =
        NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.AchievementDescription"), 0);
    statics->s_ReceivedFriends = NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.UserProfile"), 0);
    statics->s_ReceivedUsers = NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.UserProfile"), 0);
    auto* leaderboards =
        qorv::codegen::New<System_Collections_ArrayList_t>(QORV_CLASS("System.Collections.ArrayList"));
    CallMethod<void>(QORV_METHOD("System.Collections.ArrayList::.ctor()"), leaderboards);
    statics->s_Leaderboards = leaderboards;
}

// Returns the one shared user object, creating it on first use. Later refreshes write into the
// same object, so a reference that game code keeps goes on showing current values.
extern "C" QorvObject*
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_localUser(Platform*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_localUser);
    Statics* statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"));
    // Creation comes before the ID test below, which reads a field of the user.
    if (statics->s_LocalUser == nullptr)
        statics->s_LocalUser = NewLocalUser(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.LocalUser"));
    // Covers a user whom Game Center reports as authenticated while the record still has the ID
    // "0". The record is then filled at once, without waiting for the authentication callback. As
    // soon as the ID is a different one the refresh is no longer repeated on each read.
    if (VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated_Wrapper(nullptr) &&
        CallMethod<bool>(QORV_METHOD("System.String::Equals(System.String,System.String)"),
                         statics->s_LocalUser->m_ID, QORV_STRING("0")))
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(nullptr);
    return &statics->s_LocalUser->object;
}

// The gate in front of the instance requests. It reads the flag stored in the user object instead
// of asking Game Center, so its answer is as fresh as the last PopulateLocalUser. Going through
// get_localUser matters: that call creates the user and may refresh it just before the flag is
// read.
extern "C" bool
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(Platform* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated);
    auto* user = reinterpret_cast<LocalUser*>(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_localUser(self, nullptr));
    if (user->m_Authenticated)
        return true;
    // The log line is the same for every request. Callers with a callback also report the refusal
    // through it; for the two UI calls this text is the only sign.
    Log(QORV_STRING("Not authenticated: the request needs the local user to be authenticated first"));
    return false;
}

// Has the two-argument shape of the authentication callback and drops the error text, so a caller
// of the one-argument Authenticate learns that it failed but not why.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SuccessOnlyCallback_Call(
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SuccessOnlyCallback_t* self, bool success,
    QorvString*, const QorvMethod*)
{
    CallBack(self->callback, success);
}

// The user authenticates with a callback that passes the success flag on.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_1_Boolean(
    Platform*, QorvObject* user, BoolCallback* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_1_Boolean);
    // The adapter carries the caller's callback as the target object of the delegate built below.
    // That reference keeps the callback reachable until the answer arrives.
    auto* adapter =
        qorv::codegen::New<VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SuccessOnlyCallback_t>(
            QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform/SuccessOnlyCallback"));
    // May be null: the adapter tests it only when it is called. The user therefore receives a real
    // delegate even if the caller passed no callback.
    adapter->callback = callback;
    auto* forward = qorv::codegen::New<AuthenticationCallback>(
        QORV_CLASS("VexelEngine.Events.EventAction<System.Boolean,System.String>"));
    VexelEngine_Events_EventAction_2_ctor_Boolean_String(
        forward, &adapter->object,
        reinterpret_cast<intptr_t>(QORV_METHOD(
            "VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform/SuccessOnlyCallback::Call")),
        nullptr);
    // The call goes through the ILocalUser interface and not straight to the platform's own
    // overload, so the user object decides how authentication is started.
    qorv::codegen::CallInterface<void>(
        user, QORV_CLASS("VexelEngine.SocialPlatforms.ILocalUser"),
        VexelEngine_SocialPlatforms_ILocalUser_Authenticate_VexelEngine_Events_EventAction_2_Boolean_String_Slot,
        forward);
}

// One pending callback: a second request replaces the first.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_2_Boolean_String(
    Platform*, QorvObject*, AuthenticationCallback* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_2_Boolean_String);
    // Stored before the request starts, so that an answer arriving during the call already finds
    // it. A null callback is stored too, which drops an earlier one that is still waiting.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
        ->s_PendingAuthentication = callback;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticate_Wrapper(nullptr);
}

// The user argument is not used: the friends are loaded for the platform's own local user. A
// refused request is answered with false before this method returns, so the caller's callback may
// run inside the call.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(Platform* self,
                                                                                      QorvObject*,
                                                                                      BoolCallback* callback,
                                                                                      const QorvMethod*)
{
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        CallBack(callback, false);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadFriends_Wrapper(&callback->object,
                                                                                           nullptr);
}

// The callback has no success flag, so a refused request is answered with an empty array, never
// with null. Handlers can take the length without a test, but an empty array alone does not tell
// them why it is empty.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers(
    Platform* self, QorvArray* userIds,
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IUserProfileArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers);
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        if (callback != nullptr)
            VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IUserProfileArray(
                callback, NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IUserProfile"), 0), nullptr);
        return;
    }
    // The callback travels down as a plain object. TriggerUsersCallbackWrapper receives a callback
    // of the same type and passes it the users collected in between by ClearUsers, SetUser and
    // SetUserImage.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadUsers_Wrapper(
        userIds, reinterpret_cast<QorvObject*>(callback), nullptr);
}

// Follows the same pattern as LoadUsers, with an empty array of descriptions as the refusal. The
// descriptions gather in the static array, and TriggerAchievementDescriptionCallback hands them
// out once they are in.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(
    Platform* self,
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementDescriptionArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions);
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        if (callback != nullptr)
            VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IAchievementDescriptionArray(
                callback, NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IAchievementDescription"), 0),
                nullptr);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievementDescriptions_Wrapper(
        reinterpret_cast<QorvObject*>(callback), nullptr);
}

// Unlike the descriptions, achievements do not pass through a static array:
// AchievementCallbackWrapper gets all records in one argument together with the callback. A
// refusal gives an empty array here as well.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(
    Platform* self,
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements);
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        if (callback != nullptr)
            VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IAchievementArray(
                callback, NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IAchievement"), 0), nullptr);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievements_Wrapper(
        reinterpret_cast<QorvObject*>(callback), nullptr);
}

// The identifier and the progress are passed on unchecked, with no clamping of the number. Only
// authentication is tested, and the callback gets false straight away if that fails.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportProgress(
    Platform* self, QorvString* id, double progress, BoolCallback* callback, const QorvMethod*)
{
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        CallBack(callback, false);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportProgress_Wrapper(
        id, progress, reinterpret_cast<QorvObject*>(callback), nullptr);
}

// The score goes down as one 64-bit number, while scores read back arrive as two 32-bit words that
// GcScoreData_ToScore joins again.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(
    Platform* self, int64_t score, QorvString* board, BoolCallback* callback, const QorvMethod*)
{
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        CallBack(callback, false);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportScore_Wrapper(
        score, board, reinterpret_cast<QorvObject*>(callback), nullptr);
}

// Loads scores by category alone. No GcLeaderboard is made and nothing joins the list, so
// IsLoading knows nothing of such a request; the scores go directly to the callback through
// ScoreLoaderCallbackWrapper.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_String_VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray(
    Platform* self, QorvString* category,
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_String_VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray);
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        if (callback != nullptr)
            VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IScoreArray(
                callback, NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IScore"), 0), nullptr);
        return;
    }
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadScores_Wrapper(
        category, reinterpret_cast<QorvObject*>(callback), nullptr);
}

// A GcLeaderboard for the board joins the list and loads the board's range; an empty user filter
// goes down as null.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_VexelEngine_SocialPlatforms_ILeaderboard_VexelEngine_Events_EventAction_1_Boolean(
    Platform* self, QorvObject* board, BoolCallback* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_VexelEngine_SocialPlatforms_ILeaderboard_VexelEngine_Events_EventAction_1_Boolean);
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
    {
        CallBack(callback, false);
        return;
    }
    // The fields read below belong to the Leaderboard class, so another implementation of
    // ILeaderboard fails at this cast. Boards from CreateLeaderboard have the right class.
    auto* leaderboard = qorv::codegen::CastClass<Leaderboard>(
        board, QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Leaderboard"));
    // The request object ties the native load to the managed board: scores, title and range set on
    // it are passed on to the board it holds.
    auto* request =
        qorv::codegen::New<GcLeaderboard>(QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GcLeaderboard"));
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_ctor(request, leaderboard, nullptr);
    System_Collections_ArrayList_t* list =
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
            QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
            ->s_Leaderboards;
    // The list keeps the request reachable while the load runs. Without that reference the
    // collector could finalize it, and its finalizer disposes of the native side. The entry also
    // lets IsLoading find the request again. The index returned by Add is not needed.
    qorv::codegen::CallVirtual<int32_t>(NullCheck(list), System_Collections_ArrayList_Add_Slot,
                                        &request->object);
    // The null check on the board is made once here, and the later uses of its fields rely on it.
    QorvArray* filter = NullCheck(leaderboard)->m_UserIDs;
    if (filter != nullptr && ArrayLength(filter) == 0)
        filter = nullptr;
    // The range goes down as start and count, not as start and end: from 1 with count 25 asks for
    // the ranks 1 to 25. The scores come back through SetScores on the request, and the callback
    // gets only a success flag.
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores_Wrapper(
        request, leaderboard->m_Id, leaderboard->m_Range.from, leaderboard->m_Range.count, filter,
        leaderboard->m_UserScope, leaderboard->m_TimeScope, reinterpret_cast<QorvObject*>(callback), nullptr);
}

// The first leaderboard of the list that holds the board answers; the board must be a
// Leaderboard once there is an entry to compare with.
extern "C" bool VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_IsLoading(Platform* self,
                                                                                    QorvObject* board,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_IsLoading);
    // A refused check gives the same false as a board that is not loading, though the refusal also
    // leaves a line in the log.
    if (!VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
        return false;
    System_Collections_ArrayList_t* list =
        NullCheck(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                      QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                      ->s_Leaderboards);
    // The count is read once before the loop. Nothing in the loop adds or removes entries, so the
    // indexes stay valid.
    const int32_t count =
        qorv::codegen::CallVirtual<int32_t>(list, System_Collections_ArrayList_get_Count_Slot);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entry = reinterpret_cast<GcLeaderboard*>(
            qorv::codegen::CallVirtual<QorvObject*>(list, System_Collections_ArrayList_get_Item_Slot, i));
        // The cast stands inside the loop, so with an empty list even an object of another class
        // just gives false and no exception is raised.
        auto* leaderboard = qorv::codegen::CastClass<Leaderboard>(
            board, QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Leaderboard"));
        // The match is by identity: a different Leaderboard with the same ID and range is not
        // found. The first match ends the search and the native side reports the state of that
        // request.
        if (VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Contains(NullCheck(entry), leaderboard,
                                                                          nullptr))
            return VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Loading_Wrapper(entry, nullptr);
    }
    return false;
}

// There is no callback, so a refusal shows only in the log and the caller cannot tell from the
// call whether the view opened.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowAchievementsUI(Platform* self,
                                                                             const QorvMethod*)
{
    if (VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowAchievementsUI_Wrapper(
            nullptr);
}

// Shows the general leaderboard view and needs an authenticated user. The static overload with an
// ID and a time scope makes no such check here and goes straight to the internal call.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowLeaderboardUI(Platform* self,
                                                                                            const QorvMethod*)
{
    if (VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CheckAuthenticated(self, nullptr))
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowLeaderboardUI_Wrapper(nullptr);
}

// Returns an empty board for the game to fill in. Its class is the one that LoadScores and
// IsLoading cast to, so this is the matching way to make a board for them.
extern "C" QorvObject*
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CreateLeaderboard(Platform*,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CreateLeaderboard);
    auto* leaderboard =
        qorv::codegen::New<Leaderboard>(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Leaderboard"));
    VexelEngine_SocialPlatforms_Impl_Leaderboard_ctor(leaderboard, nullptr);
    return &leaderboard->object;
}

// Only the managed object is made; Game Center hears nothing of it at this point.
extern "C" QorvObject*
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CreateAchievement(Platform*,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CreateAchievement);
    auto* achievement = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_Achievement_t>(
        QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Achievement"));
    VexelEngine_SocialPlatforms_Impl_Achievement_ctor(achievement, nullptr);
    return &achievement->object;
}

// Static, so it has no instance to check authentication with and always passes the request on. The
// callback is not an argument of the internal call but waits in the static field until
// TriggerResetAchievementCallback reads it.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResetAllAchievements(BoolCallback* callback,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResetAllAchievements);
    // As with authentication, storing comes before the request, and a second reset request
    // replaces the callback of the first.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
        ->s_PendingReset = callback;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ResetAllAchievements_Wrapper(nullptr);
}

extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowDefaultAchievementBanner(bool value,
                                                                                       const QorvMethod*)
{
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowDefaultAchievementBanner_Wrapper(
        value, nullptr);
}

extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowLeaderboardUI_String_VexelEngine_SocialPlatforms_TimeScope(
    QorvString* leaderboardID, int32_t timeScope, const QorvMethod*)
{
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowSpecificLeaderboardUI_Wrapper(
        leaderboardID, timeScope, nullptr);
}

// --- The callbacks of the Game Center layer ------------------------------------------------------

// The callback is cleared before it runs, so that one it makes itself is kept.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(
    int32_t result, QorvString* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper);
    // The user is refreshed before the callback runs, so a handler that reads the local user sees
    // the new name, ID and flag. This also happens when authentication failed, which then brings
    // the flag in line with what Game Center reports.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(nullptr);
    Statics* statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"));
    if (AuthenticationCallback* pending = statics->s_PendingAuthentication)
    {
        statics->s_PendingAuthentication = nullptr;
        // Only the result 1 is success; any other number becomes false. The error text is passed
        // on as received in both cases.
        VexelEngine_Events_EventAction_2_Invoke_Boolean_String(pending, result == 1, error, nullptr);
    }
}

// Copies the current state of the Game Center player into the shared user object, field by field,
// with one internal call for each. CheckAuthenticated depends on the flag written here, so a
// change of player has no effect on the requests before this runs.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_PopulateLocalUser);
    Statics* statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"));
    // Creates the user itself instead of calling get_localUser, because that method calls this one
    // and the two could otherwise call each other.
    if (statics->s_LocalUser == nullptr)
        statics->s_LocalUser = NewLocalUser(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.LocalUser"));
    LocalUser* user = statics->s_LocalUser;
    // LocalUser derives from UserProfile, so the same pointer serves the setters of both. The cast
    // is right only as long as the generated layout puts the profile fields first.
    auto* profile = reinterpret_cast<Profile*>(user);
    VexelEngine_SocialPlatforms_Impl_LocalUser_SetAuthenticated(
        user,
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated_Wrapper(nullptr),
        nullptr);
    VexelEngine_SocialPlatforms_Impl_UserProfile_SetUserName(
        profile, VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserName_Wrapper(nullptr),
        nullptr);
    VexelEngine_SocialPlatforms_Impl_UserProfile_SetUserID(
        profile, VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserID_Wrapper(nullptr),
        nullptr);
    VexelEngine_SocialPlatforms_Impl_LocalUser_SetUnderage(
        user, VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Underage_Wrapper(nullptr),
        nullptr);
    VexelEngine_SocialPlatforms_Impl_UserProfile_SetImage(
        profile,
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage_Wrapper(nullptr),
        nullptr);
}

// Takes the address of the field because it may have to put a new array there. Asked for size 3,
// an array of 5 is replaced by one with 3 empty slots, whereas an array of 3 stays with its old
// profiles until they are overwritten.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(QorvArray** array, int32_t size,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray);
    if (*array == nullptr || ArrayLength(*array) != size)
        *array = NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.UserProfile"), size);
}

// Attaches an image to a profile that is already stored, since images are delivered by a call of
// their own. An index outside the array is logged and the image dropped, with no exception.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(
    QorvArray** array, VexelEngine_Texture2D_t* texture, int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage);
    if (!InRange(*array, number))
    {
        Log(QORV_STRING("Failed to set a user image: the index is outside the received users"));
        Log(QORV_STRING("The image is dropped"));
        return;
    }
    // An index inside the array is not enough: a slot that has not been filled yet holds null and
    // stops at the NullCheck. The profile must therefore be set before its image.
    VexelEngine_SocialPlatforms_Impl_UserProfile_SetImage(NullCheck(ArrayElement<Profile*>(*array, number)),
                                                          texture, nullptr);
}

// First step of a friends delivery: size the array, then SetFriends and SetFriendImage for the
// indexes, then TriggerFriendsCallbackWrapper. Records sent before the array has room are dropped
// with a log line.
extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(int32_t size, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedFriends,
        size, nullptr);
}

// The same first step for loaded users. Friends and users have separate arrays, so the two
// deliveries can overlap without overwriting each other.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearUsers(int32_t size,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearUsers);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResizeProfileArray(
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedUsers,
        size, nullptr);
}

// The record arrives by value, so the address passed on is that of this call's own copy. It need
// only live until the profile has been built.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends(ProfileData data,
                                                                                     int32_t number,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriends);
    VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToArray(
        &data,
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedFriends,
        number, nullptr);
}

// Counterpart of SetFriends for the users array, with the same handling of a bad index.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUser(ProfileData data,
                                                                                  int32_t number,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUser);
    VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_AddToArray(
        &data,
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedUsers,
        number, nullptr);
}

// Must follow SetFriends for the same index, as the image goes into the profile that SetFriends
// stored there.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage(
    VexelEngine_Texture2D_t* texture, int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedFriends,
        texture, number, nullptr);
}

// The same rule holds for users: SetUser first, then the image with the same index.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUserImage(
    VexelEngine_Texture2D_t* texture, int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetUserImage);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SafeSetUserImage(
        &VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
             QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
             ->s_ReceivedUsers,
        texture, number, nullptr);
}

// Ends a friends delivery. The friends are attached to the local user before the callback runs,
// because the callback carries only a flag and its handler has to read the list from the user.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper(
    BoolCallback* callback, int32_t result, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerFriendsCallbackWrapper);
    Statics* statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"));
    // The test is on the array and not on the result, so after a failed load too the user gets
    // whatever the array holds at that moment.
    if (statics->s_ReceivedFriends != nullptr)
    {
        // A null platform is fine here because get_localUser does not use its instance: the user
        // is in a static field.
        auto* user = reinterpret_cast<LocalUser*>(
            VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_localUser(nullptr, nullptr));
        VexelEngine_SocialPlatforms_Impl_LocalUser_SetFriends(user, statics->s_ReceivedFriends, nullptr);
    }
    CallBack(callback, result == 1);
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerUsersCallbackWrapper(
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IUserProfileArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerUsersCallbackWrapper);
    // The handler gets the static array itself, not a copy. ClearUsers keeps that array if the
    // next delivery has the same size, and SetUser then writes into the same slots, so code that
    // keeps the result for longer should copy it.
    if (callback != nullptr)
        VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IUserProfileArray(
            callback,
            VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                ->s_ReceivedUsers,
            nullptr);
}

// An array of the asked size stays, with what it holds.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions(
    int32_t size, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions);
    Statics* statics = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
        QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"));
    // Any other size gives a new array with empty slots. Going from 10 to 12 descriptions
    // therefore keeps none of the first 10, and each index has to be set again.
    if (statics->s_ReceivedDescriptions == nullptr || ArrayLength(statics->s_ReceivedDescriptions) != size)
        statics->s_ReceivedDescriptions =
            NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.AchievementDescription"), size);
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription(
    DescriptionData data, int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription);
    // Stricter than the user and friend setters: a missing array or a bad index raises an
    // exception instead of a log line.
    QorvArray* descriptions =
        NullCheck(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                      QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                      ->s_ReceivedDescriptions);
    // An index outside raises IndexOutOfRangeException before the description is made.
    QorvObject*& slot = ArrayElement<QorvObject*>(descriptions, number);
    slot = reinterpret_cast<QorvObject*>(
        VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_ToAchievementDescription(
            &data, nullptr));
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescriptionImage(
    VexelEngine_Texture2D_t* texture, int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescriptionImage);
    QorvArray* descriptions = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                                  QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                                  ->s_ReceivedDescriptions;
    // The image call is lenient where SetAchievementDescription is not: a null array or an index
    // outside it only logs and drops the image. A slot inside the array that is still empty does
    // raise, at the NullCheck below.
    if (!InRange(descriptions, number))
    {
        Log(QORV_STRING("Failed to set an achievement description image: the index is outside the received "
                        "descriptions"));
        return;
    }
    VexelEngine_SocialPlatforms_Impl_AchievementDescription_SetImage(
        NullCheck(
            ArrayElement<VexelEngine_SocialPlatforms_Impl_AchievementDescription_t*>(descriptions, number)),
        texture, nullptr);
}

extern "C" void
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerAchievementDescriptionCallback(
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementDescriptionArray_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerAchievementDescriptionCallback);
    QorvArray* descriptions = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                                  QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                                  ->s_ReceivedDescriptions;
    // Without a callback there is nobody to tell. With a missing array the callback is not called
    // at all, which differs from an empty array, where it does run.
    if (callback == nullptr || descriptions == nullptr)
        return;
    // An empty result is worth a log line but is still delivered, so the handler gets its answer
    // and can stop waiting.
    if (ArrayLength(descriptions) == 0)
        Log(QORV_STRING("No achievement descriptions returned"));
    VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IAchievementDescriptionArray(
        callback, descriptions, nullptr);
}

// Converts the whole batch of records in one call and passes the finished array on, with no static
// state, so answers to several requests cannot mix.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper(
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementArray_t* callback,
    QorvArray* result, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper);
    // Comes before the null check of the records, so without a callback nothing is converted and a
    // null array goes unnoticed.
    if (callback == nullptr)
        return;
    const int32_t count = ArrayLength(NullCheck(result));
    if (count == 0)
        Log(QORV_STRING("No achievements returned"));
    QorvArray* achievements = NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IAchievement"), count);
    // As with scores, the records are values inside the array and are converted in place, in
    // order, so index i of the result belongs to record i.
    for (int32_t i = 0; i < count; ++i)
        ArrayElement<QorvObject*>(achievements, i) = reinterpret_cast<QorvObject*>(
            VexelEngine_SocialPlatforms_GameCenter_GcAchievementData_ToAchievement(
                &ArrayElement<AchievementData>(result, i), nullptr));
    VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IAchievementArray(
        callback, achievements, nullptr);
}

// The success flag is already a bool here and needs no comparison with 1, unlike the results of
// authentication and friends. The wrappers for progress, score and leaderboard do the same but
// stay separate, since Game Center calls each by its own name.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ProgressCallbackWrapper(
    BoolCallback* callback, bool success, const QorvMethod*)
{
    CallBack(callback, success);
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreCallbackWrapper(
    BoolCallback* callback, bool success, const QorvMethod*)
{
    CallBack(callback, success);
}

// Reports the end of a board's load. It carries no scores: those go to the board through
// GcLeaderboard_SetScores, and the handler reads them there.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LeaderboardCallbackWrapper(
    BoolCallback* callback, bool success, const QorvMethod*)
{
    CallBack(callback, success);
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreLoaderCallbackWrapper(
    VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray_t* callback, QorvArray* result,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ScoreLoaderCallbackWrapper);
    // Returning early also skips the conversion, so a null result raises only if someone is
    // waiting for the scores.
    if (callback == nullptr)
        return;
    VexelEngine_Events_EventAction_1_Invoke_VexelEngine_SocialPlatforms_IScoreArray(
        callback, ScoresOf(result, QORV_CLASS("VexelEngine.SocialPlatforms.IScore")), nullptr);
}

// Answers the callback that ResetAllAchievements stored. The field keeps its value afterwards,
// unlike the pending authentication callback, which is cleared before it runs.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerResetAchievementCallback(
    bool result, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_TriggerResetAchievementCallback);
    CallBack(VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
                 QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform"))
                 ->s_PendingReset,
             result);
}

// --- GcLeaderboard -------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_ctor(GcLeaderboard* self,
                                                                          Leaderboard* board,
                                                                          const QorvMethod*)
{
    // Keeps a reference to the caller's own board. Contains relies on this, as it recognises a
    // board by comparing the two references.
    self->m_GenericLeaderboard = board;
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Finalize(GcLeaderboard* self,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Finalize);
    // The native side is released first, while the object is still whole, and the base finalizer
    // runs last, in the order of a C# destructor.
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose_Wrapper(self, nullptr);
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

// Compares references, not IDs. IsLoading uses it to find the request made for exactly this board
// object.
extern "C" bool VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Contains(GcLeaderboard* self,
                                                                              Leaderboard* board,
                                                                              const QorvMethod*)
{
    return self->m_GenericLeaderboard == board;
}

extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetScores(GcLeaderboard* self,
                                                                               QorvArray* scoreDatas,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetScores);
    // Without a board the scores have nowhere to go and are not even converted. With one, a null
    // array of records stops in ScoresOf.
    if (self->m_GenericLeaderboard != nullptr)
        VexelEngine_SocialPlatforms_Impl_Leaderboard_SetScores(
            self->m_GenericLeaderboard,
            ScoresOf(scoreDatas, QORV_CLASS("VexelEngine.SocialPlatforms.IScore")), nullptr);
}

// The local player's score is set apart from the list, so it can be present even when the
// requested range does not include that player. The record is a by-value copy whose address is
// valid for the conversion.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetLocalScore(GcLeaderboard* self,
                                                                                   ScoreData scoreData,
                                                                                   const QorvMethod*)
{
    if (self->m_GenericLeaderboard != nullptr)
        VexelEngine_SocialPlatforms_Impl_Leaderboard_SetLocalUserScore(
            self->m_GenericLeaderboard,
            reinterpret_cast<QorvObject*>(
                VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore(&scoreData, nullptr)),
            nullptr);
}

// The number is unsigned and is passed to the board unchanged, with no comparison against the
// range that was requested.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetMaxRange(GcLeaderboard* self,
                                                                                 uint32_t maxRange,
                                                                                 const QorvMethod*)
{
    if (self->m_GenericLeaderboard != nullptr)
        VexelEngine_SocialPlatforms_Impl_Leaderboard_SetMaxRange(self->m_GenericLeaderboard, maxRange,
                                                                 nullptr);
}

// The title is written straight to the caller's board, so the game sees it there without asking
// the request object. A null title is passed on like any other.
extern "C" void VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_SetTitle(GcLeaderboard* self,
                                                                              QorvString* title,
                                                                              const QorvMethod*)
{
    if (self->m_GenericLeaderboard != nullptr)
        VexelEngine_SocialPlatforms_Impl_Leaderboard_SetTitle(self->m_GenericLeaderboard, title, nullptr);
}
