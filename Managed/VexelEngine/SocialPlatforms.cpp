// The social platform's model classes (SocialPlatforms.decl): plain values, their texts, and the
// local user's requests handed to the Game Center platform.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/Achievement.h"
#include "VexelEngine/AchievementDescription.h"
#include "VexelEngine/GameCenterPlatform.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Leaderboard.h"
#include "VexelEngine/LocalUser.h"
#include "VexelEngine/Range.h"
#include "VexelEngine/Score.h"
#include "VexelEngine/SocialPlatforms.usages.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/UserProfile.h"
#include "mscorlib/DateTime.h"

using qorv::codegen::Box;
using qorv::codegen::CallMethod;
using qorv::codegen::NewString;

namespace
{
using Profile = VexelEngine_SocialPlatforms_Impl_UserProfile_t;
using LocalUser = VexelEngine_SocialPlatforms_Impl_LocalUser_t;
using Achievement = VexelEngine_SocialPlatforms_Impl_Achievement_t;
using Description = VexelEngine_SocialPlatforms_Impl_AchievementDescription_t;
using Score = VexelEngine_SocialPlatforms_Impl_Score_t;
using Leaderboard = VexelEngine_SocialPlatforms_Impl_Leaderboard_t;
using Range = VexelEngine_SocialPlatforms_Range_t;

// The placeholders of what was never filled in; kDefaultUserID is what the platform compares the
// local user's id with.
constexpr const char* kUninitializedName = "Uninitialized";
// It is also the player id of a score that is built from a leaderboard and a value alone.
constexpr const char* kDefaultUserID = "0";
// The id of an achievement that is built without arguments.
constexpr const char* kUnknownAchievement = "unknown";
// Used three times in a new leaderboard: for its id, its title and the leaderboard id of its local
// score.
constexpr const char* kInvalidLeaderboard = "Invalid";
// Must remain the position of "Offline" in the table of StateName.
constexpr int32_t kOffline = 3;
// Must remain the number that UserScopeName turns into "Global".
constexpr int32_t kGlobalScope = 0;
// Must remain the position of "AllTime" in the table of TimeScopeName.
constexpr int32_t kAllTime = 2;
// Both the width and the height of the image that a default profile creates.
constexpr int32_t kProfileImageSize = 32;

// The formatter takes objects, so a flag is boxed as System.Boolean and appears in the text as
// True or False.
QorvObject* BoxBool(bool value)
{
    return Box(qorv_defaults.booleanClass, value);
}

// Makes a managed string from a literal on each call, so the names below cost one allocation every
// time they are printed.
QorvObject* Text(const char* text)
{
    return reinterpret_cast<QorvObject*>(NewString(text));
}

// A managed string is already an object, and only the pointer type changes. Null stays null, which
// String.Format writes as nothing.
QorvObject* Text(QorvString* text)
{
    return reinterpret_cast<QorvObject*>(text);
}

// Gives the text an enumeration would print: 1 becomes "OnlineAndAway", while a number without a
// name, such as 7 or -1, is boxed and printed as digits.
QorvObject* StateName(int32_t state)
{
    // The position in the table is the state's number. A new state goes at the end, and the bound
    // of 5 below has to grow with it.
    static const char* const kNames[] = {"Online", "OnlineAndAway", "OnlineAndBusy", "Offline", "Playing"};
    return state >= 0 && state < 5 ? Text(kNames[state]) : Box(qorv_defaults.int32Class, state);
}

// Only 0 and 1 have names; a scope of 2 is printed as "2".
QorvObject* UserScopeName(int32_t scope)
{
    return scope == 0   ? Text("Global")
           : scope == 1 ? Text("FriendsOnly")
                        : Box(qorv_defaults.int32Class, scope);
}

// Works like StateName, with names for 0 to 2: 1 gives "Week", and 3 is printed as "3".
QorvObject* TimeScopeName(int32_t scope)
{
    static const char* const kNames[] = {"Today", "Week", "AllTime"};
    return scope >= 0 && scope < 3 ? Text(kNames[scope]) : Box(qorv_defaults.int32Class, scope);
}

// Counts a null array as empty. The leaderboard's setters accept null, and its text must still be
// printable afterwards.
int32_t LengthOf(QorvArray* array)
{
    return array == nullptr ? 0 : qorv::codegen::ArrayLength(array);
}

// Creates a platform object for a single request. New only allocates, so the constructor has to be
// called before the object is handed on.
VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_t* NewPlatform(QorvClass* platformClass)
{
    auto* platform =
        qorv::codegen::New<VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_t>(platformClass);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ctor(platform, nullptr);
    return platform;
}
} // namespace

// --- Range --------------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Range_ctor(Range* self, int32_t fromValue, int32_t valueCount,
                                                       const QorvMethod*)
{
    // The second number is a count and not an end: from 1 with a count of 10 stands for the
    // positions 1 to 10. Neither value is checked.
    self->from = fromValue;
    self->count = valueCount;
}

// --- UserProfile --------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Impl_UserProfile_ctor(Profile* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_UserProfile_ctor);
    // The placeholders make a profile that can be read and printed at once, without null strings,
    // before anything real is known about the user.
    self->m_UserName = NewString(kUninitializedName);
    self->m_ID = NewString(kDefaultUserID);
    self->m_IsFriend = false;
    self->m_State = kOffline;
    auto* image = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    // Each default profile gets a texture of its own, 32 by 32, so creating many of them also
    // creates many textures.
    VexelEngine_Texture2D_ctor_Int32_Int32(image, kProfileImageSize, kProfileImageSize, nullptr);
    // Stored only after the texture's constructor has finished, so the profile does not refer to a
    // half-built image.
    self->m_Image = image;
}

// Takes all values as they are, null included. Unlike the default constructor it creates no
// texture, so a profile built with a null image has none.
extern "C" void
VexelEngine_SocialPlatforms_Impl_UserProfile_ctor_String_String_Boolean_VexelEngine_SocialPlatforms_UserState_VexelEngine_Texture2D(
    Profile* self, QorvString* name, QorvString* id, bool friend_, int32_t state,
    VexelEngine_Texture2D_t* image, const QorvMethod*)
{
    self->m_UserName = name;
    self->m_ID = id;
    self->m_IsFriend = friend_;
    self->m_State = state;
    self->m_Image = image;
}

extern "C" void VexelEngine_SocialPlatforms_Impl_UserProfile_SetUserName(Profile* self, QorvString* name,
                                                                         const QorvMethod*)
{
    self->m_UserName = name;
}

extern "C" void VexelEngine_SocialPlatforms_Impl_UserProfile_SetUserID(Profile* self, QorvString* id,
                                                                       const QorvMethod*)
{
    self->m_ID = id;
}

// Replaces the reference only. The earlier texture, for instance the one made by the default
// constructor, is not destroyed here.
extern "C" void VexelEngine_SocialPlatforms_Impl_UserProfile_SetImage(Profile* self,
                                                                      VexelEngine_Texture2D_t* image,
                                                                      const QorvMethod*)
{
    self->m_Image = image;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_UserProfile_get_userName(Profile* self,
                                                                                 const QorvMethod*)
{
    return self->m_UserName;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_UserProfile_get_id(Profile* self, const QorvMethod*)
{
    return self->m_ID;
}

extern "C" bool VexelEngine_SocialPlatforms_Impl_UserProfile_get_isFriend(Profile* self, const QorvMethod*)
{
    return self->m_IsFriend;
}

// Returns the bare number; the matching name is produced only when the profile is printed.
extern "C" int32_t VexelEngine_SocialPlatforms_Impl_UserProfile_get_state(Profile* self, const QorvMethod*)
{
    return self->m_State;
}

extern "C" VexelEngine_Texture2D_t* VexelEngine_SocialPlatforms_Impl_UserProfile_get_image(Profile* self,
                                                                                           const QorvMethod*)
{
    return self->m_Image;
}

// Prints the id before the name, the reverse of the constructor's order, and leaves the image out.
// A default profile gives "0 - Uninitialized - False - Offline".
extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_UserProfile_ToString(Profile* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_UserProfile_ToString);
    return vexel::math::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("{0} - {1} - {2} - {3}"),
        {Text(self->m_ID), Text(self->m_UserName), BoxBool(self->m_IsFriend), StateName(self->m_State)});
}

// --- LocalUser ----------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Impl_LocalUser_ctor(LocalUser* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_LocalUser_ctor);
    // A local user is a profile with more fields behind it, so the cast depends on its layout
    // starting with the profile's fields. The base part is filled first, as for a derived class.
    VexelEngine_SocialPlatforms_Impl_UserProfile_ctor(reinterpret_cast<Profile*>(self), nullptr);
    // An empty array and not null, so the friends can be counted or walked before any have been
    // loaded.
    self->m_Friends = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.UserProfile"), 0);
    self->m_Authenticated = false;
    self->m_Underage = false;
}

// Starts the request on a platform object made for it and passes this user as the object to sign
// in. Nothing is changed here: the flag read by get_authenticated moves only through
// SetAuthenticated. The callback is passed on as given.
extern "C" void
VexelEngine_SocialPlatforms_Impl_LocalUser_Authenticate_VexelEngine_Events_EventAction_1_Boolean(
    LocalUser* self, VexelEngine_Events_EventAction_1_Boolean_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_Impl_LocalUser_Authenticate_VexelEngine_Events_EventAction_1_Boolean);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_1_Boolean(
        NewPlatform(QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform")), &self->object,
        callback, nullptr);
}

// The same request for callers that want a string along with the success flag; only the callback
// type and the platform overload differ.
extern "C" void
VexelEngine_SocialPlatforms_Impl_LocalUser_Authenticate_VexelEngine_Events_EventAction_2_Boolean_String(
    LocalUser* self, VexelEngine_Events_EventAction_2_Boolean_String_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_SocialPlatforms_Impl_LocalUser_Authenticate_VexelEngine_Events_EventAction_2_Boolean_String);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_2_Boolean_String(
        NewPlatform(QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform")), &self->object,
        callback, nullptr);
}

// Hands the request to the platform with this user. The friends array stays as it is until
// SetFriends replaces it.
extern "C" void VexelEngine_SocialPlatforms_Impl_LocalUser_LoadFriends(
    LocalUser* self, VexelEngine_Events_EventAction_1_Boolean_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_LocalUser_LoadFriends);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        NewPlatform(QORV_CLASS("VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform")), &self->object,
        callback, nullptr);
}

// Keeps the array itself and not a copy, so later changes that the caller makes to its elements
// show up in get_friends.
extern "C" void VexelEngine_SocialPlatforms_Impl_LocalUser_SetFriends(LocalUser* self, QorvArray* friends,
                                                                      const QorvMethod*)
{
    self->m_Friends = friends;
}

// Records the outcome and nothing more; setting it to true does not sign anybody in.
extern "C" void VexelEngine_SocialPlatforms_Impl_LocalUser_SetAuthenticated(LocalUser* self, bool value,
                                                                            const QorvMethod*)
{
    self->m_Authenticated = value;
}

extern "C" void VexelEngine_SocialPlatforms_Impl_LocalUser_SetUnderage(LocalUser* self, bool value,
                                                                       const QorvMethod*)
{
    self->m_Underage = value;
}

// Gives out the stored array itself, so writing to its elements changes this user's friends.
extern "C" QorvArray* VexelEngine_SocialPlatforms_Impl_LocalUser_get_friends(LocalUser* self,
                                                                             const QorvMethod*)
{
    return self->m_Friends;
}

extern "C" bool VexelEngine_SocialPlatforms_Impl_LocalUser_get_authenticated(LocalUser* self,
                                                                             const QorvMethod*)
{
    return self->m_Authenticated;
}

extern "C" bool VexelEngine_SocialPlatforms_Impl_LocalUser_get_underage(LocalUser* self, const QorvMethod*)
{
    return self->m_Underage;
}

// --- Achievement --------------------------------------------------------------------------------

extern "C" void
VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double_Boolean_Boolean_System_DateTime(
    Achievement* self, QorvString* id, double percentCompleted, bool completed, bool hidden,
    System_DateTime_t lastReportedDate, const QorvMethod*)
{
    // Percentage and completed flag are stored independently, with no check that they agree.
    self->m_Id = id;
    self->m_PercentCompleted = percentCompleted;
    self->m_Completed = completed;
    self->m_Hidden = hidden;
    self->m_LastReportedDate = lastReportedDate;
}

// Builds an achievement for reporting progress. The flags start as false whatever the percentage
// is, so even 100 percent leaves completed false. The earliest possible date stands in for a last
// report.
extern "C" void VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double(Achievement* self,
                                                                                QorvString* id,
                                                                                double percent,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double);
    VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double_Boolean_Boolean_System_DateTime(
        self, id, percent, false, false,
        CallMethod<System_DateTime_t>(QORV_METHOD("System.DateTime::get_MinValue")), nullptr);
}

// Runs through both other constructors and ends as "unknown" with 0 percent, neither completed nor
// hidden.
extern "C" void VexelEngine_SocialPlatforms_Impl_Achievement_ctor(Achievement* self, const QorvMethod*)
{
    VexelEngine_SocialPlatforms_Impl_Achievement_ctor_String_Double(self, NewString(kUnknownAchievement), 0.0,
                                                                    nullptr);
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Achievement_get_id(Achievement* self,
                                                                           const QorvMethod*)
{
    return self->m_Id;
}

// Replaces the id and keeps the progress, the flags and the date, so an object that is used again
// for another achievement carries the old values along.
extern "C" void VexelEngine_SocialPlatforms_Impl_Achievement_set_id(Achievement* self, QorvString* value,
                                                                    const QorvMethod*)
{
    self->m_Id = value;
}

extern "C" double VexelEngine_SocialPlatforms_Impl_Achievement_get_percentCompleted(Achievement* self,
                                                                                    const QorvMethod*)
{
    return self->m_PercentCompleted;
}

// Takes the value without limiting it to 0 to 100, and touches neither the completed flag nor the
// report date.
extern "C" void VexelEngine_SocialPlatforms_Impl_Achievement_set_percentCompleted(Achievement* self,
                                                                                  double value,
                                                                                  const QorvMethod*)
{
    self->m_PercentCompleted = value;
}

// Returns the flag given at construction; it is not worked out from the percentage.
extern "C" bool VexelEngine_SocialPlatforms_Impl_Achievement_get_completed(Achievement* self,
                                                                           const QorvMethod*)
{
    return self->m_Completed;
}

extern "C" bool VexelEngine_SocialPlatforms_Impl_Achievement_get_hidden(Achievement* self, const QorvMethod*)
{
    return self->m_Hidden;
}

// For an achievement made by one of the shorter constructors this is DateTime.MinValue and not a
// real report time.
extern "C" System_DateTime_t
VexelEngine_SocialPlatforms_Impl_Achievement_get_lastReportedDate(Achievement* self, const QorvMethod*)
{
    return self->m_LastReportedDate;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Achievement_ToString(Achievement* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Achievement_ToString);
    // The values follow the order of the full constructor. A default achievement starts with
    // "unknown - 0 - False - False - ", followed by the date in the current culture's format.
    return vexel::math::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("{0} - {1} - {2} - {3} - {4}"),
        {Text(self->m_Id), Box(qorv_defaults.doubleClass, self->m_PercentCompleted),
         BoxBool(self->m_Completed), BoxBool(self->m_Hidden),
         Box(QORV_CLASS("System.DateTime"), self->m_LastReportedDate)});
}

// --- AchievementDescription ---------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Impl_AchievementDescription_ctor(
    Description* self, QorvString* id, QorvString* title, VexelEngine_Texture2D_t* image,
    QorvString* achievedDescription, QorvString* unachievedDescription, bool hidden, int32_t points,
    const QorvMethod*)
{
    // Both description texts are kept side by side. Nothing here picks one by progress; the caller
    // chooses between them.
    self->m_Id = id;
    self->m_Title = title;
    self->m_Image = image;
    self->m_AchievedDescription = achievedDescription;
    self->m_UnachievedDescription = unachievedDescription;
    self->m_Hidden = hidden;
    self->m_Points = points;
}

// Lets the image arrive later than the texts, since the constructor also accepts null for it.
extern "C" void VexelEngine_SocialPlatforms_Impl_AchievementDescription_SetImage(
    Description* self, VexelEngine_Texture2D_t* image, const QorvMethod*)
{
    self->m_Image = image;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_id(Description* self,
                                                                                      const QorvMethod*)
{
    return self->m_Id;
}

// Changes the id alone; title, texts, image and points still describe what was there before.
extern "C" void VexelEngine_SocialPlatforms_Impl_AchievementDescription_set_id(Description* self,
                                                                               QorvString* value,
                                                                               const QorvMethod*)
{
    self->m_Id = value;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_title(Description* self,
                                                                                         const QorvMethod*)
{
    return self->m_Title;
}

extern "C" VexelEngine_Texture2D_t*
VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_image(Description* self, const QorvMethod*)
{
    return self->m_Image;
}

// The text for an achievement that has been earned. It is returned whether or not that is so, as
// this class knows nothing of the player's progress.
extern "C" QorvString*
VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_achievedDescription(Description* self,
                                                                                const QorvMethod*)
{
    return self->m_AchievedDescription;
}

// The counterpart for an achievement still to be earned, returned just as unconditionally.
extern "C" QorvString*
VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_unachievedDescription(Description* self,
                                                                                  const QorvMethod*)
{
    return self->m_UnachievedDescription;
}

// Only reports the flag. A hidden achievement still gives out its title and texts, so keeping them
// from the player is up to the caller.
extern "C" bool VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_hidden(Description* self,
                                                                                   const QorvMethod*)
{
    return self->m_Hidden;
}

extern "C" int32_t VexelEngine_SocialPlatforms_Impl_AchievementDescription_get_points(Description* self,
                                                                                      const QorvMethod*)
{
    return self->m_Points;
}

// Points come before the hidden flag here, though the constructor takes them the other way round.
// The image is left out.
extern "C" QorvString*
VexelEngine_SocialPlatforms_Impl_AchievementDescription_ToString(Description* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_AchievementDescription_ToString);
    return vexel::math::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"), QORV_STRING("{0} - {1} - {2} - {3} - {4} - {5}"),
        {Text(self->m_Id), Text(self->m_Title), Text(self->m_AchievedDescription),
         Text(self->m_UnachievedDescription), Box(qorv_defaults.int32Class, self->m_Points),
         BoxBool(self->m_Hidden)});
}

// --- Score --------------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64_String_System_DateTime_String_Int32(
    Score* self, QorvString* leaderboardID, int64_t value, QorvString* userID, System_DateTime_t date,
    QorvString* formattedValue, int32_t rank, const QorvMethod*)
{
    // The formatted text and the number are separate inputs, and neither is derived from the
    // other.
    self->m_LeaderboardID = leaderboardID;
    self->m_Value = value;
    self->m_UserID = userID;
    self->m_Date = date;
    self->m_FormattedValue = formattedValue;
    self->m_Rank = rank;
}

// Makes a score for the placeholder user with the current local time as its date. The rank is -1,
// which no ranked score has, because a rank is known only from a leaderboard.
extern "C" void VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64(Score* self,
                                                                         QorvString* leaderboardID,
                                                                         int64_t value,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64);
    VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64_String_System_DateTime_String_Int32(
        self, leaderboardID, value, NewString(kDefaultUserID),
        CallMethod<System_DateTime_t>(QORV_METHOD("System.DateTime::get_Now")), NewString(""), -1, nullptr);
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Score_get_leaderboardID(Score* self,
                                                                                const QorvMethod*)
{
    return self->m_LeaderboardID;
}

extern "C" void VexelEngine_SocialPlatforms_Impl_Score_set_leaderboardID(Score* self, QorvString* value,
                                                                         const QorvMethod*)
{
    self->m_LeaderboardID = value;
}

extern "C" int64_t VexelEngine_SocialPlatforms_Impl_Score_get_value(Score* self, const QorvMethod*)
{
    return self->m_Value;
}

// Changes the number only. The formatted value, the date and the rank keep what the constructor
// stored, so they may belong to the earlier number.
extern "C" void VexelEngine_SocialPlatforms_Impl_Score_set_value(Score* self, int64_t value,
                                                                 const QorvMethod*)
{
    self->m_Value = value;
}

extern "C" System_DateTime_t VexelEngine_SocialPlatforms_Impl_Score_get_date(Score* self, const QorvMethod*)
{
    return self->m_Date;
}

// Text supplied at construction; it does not follow set_value.
extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Score_get_formattedValue(Score* self,
                                                                                 const QorvMethod*)
{
    return self->m_FormattedValue;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Score_get_userID(Score* self, const QorvMethod*)
{
    return self->m_UserID;
}

// A value of -1 means that no rank was given, so test for it before showing the number.
extern "C" int32_t VexelEngine_SocialPlatforms_Impl_Score_get_rank(Score* self, const QorvMethod*)
{
    return self->m_Rank;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Score_ToString(Score* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Score_ToString);
    // Prints the raw number and not the formatted value, and calls the leaderboard id the
    // category. The local score of a new leaderboard starts with "Rank: '-1' Value: '0' Category:
    // 'Invalid' PlayerID: '0'".
    return vexel::math::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"),
        QORV_STRING("Rank: '{0}' Value: '{1}' Category: '{2}' PlayerID: '{3}' Date: '{4}'"),
        {Box(qorv_defaults.int32Class, self->m_Rank), Box(qorv_defaults.int64Class, self->m_Value),
         Text(self->m_LeaderboardID), Text(self->m_UserID),
         Box(QORV_CLASS("System.DateTime"), self->m_Date)});
}

// --- Leaderboard --------------------------------------------------------------------------------

extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_ctor(Leaderboard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Leaderboard_ctor);
    // The id is only a placeholder, so set_id has to be called before the leaderboard names a real
    // one.
    self->m_Id = NewString(kInvalidLeaderboard);
    self->m_Title = NewString(kInvalidLeaderboard);
    self->m_UserScope = kGlobalScope;
    // The first ten entries: positions count from 1, and the second number is how many are wanted.
    self->m_Range = Range{1, 10};
    self->m_TimeScope = kAllTime;
    self->m_Loading = false;
    auto* localScore = qorv::codegen::New<Score>(QORV_CLASS("VexelEngine.SocialPlatforms.Impl.Score"));
    // The local score is never null on a new leaderboard. It refers to the placeholder id by a
    // string of its own, so a later set_id on the leaderboard does not change it.
    VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64(localScore, NewString(kInvalidLeaderboard), 0,
                                                             nullptr);
    // The field holds a plain object, because any implementation of the score interface may be put
    // there later.
    self->m_LocalUserScore = &localScore->object;
    self->m_MaxRange = 0;
    // The element type is the interface and not the Score class. Scores and user ids both start as
    // empty arrays, so they can be counted and walked before a load.
    self->m_Scores = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.SocialPlatforms.IScore"), 0);
    self->m_UserIDs = qorv::codegen::NewArray(qorv_defaults.stringClass, 0);
}

// Keeps the caller's array without copying it or looking up the ids. A null array is accepted and
// counts as no users in the printed text.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_SetUserFilter(Leaderboard* self,
                                                                           QorvArray* userIDs,
                                                                           const QorvMethod*)
{
    self->m_UserIDs = userIDs;
}

// Takes any object without testing its class, so the caller must pass something that implements
// the score interface, or null.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_SetLocalUserScore(Leaderboard* self,
                                                                               QorvObject* score,
                                                                               const QorvMethod*)
{
    self->m_LocalUserScore = score;
}

// Stores the size as unsigned and does not compare it with the requested range, which stays as it
// was set.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_SetMaxRange(Leaderboard* self, uint32_t maxRange,
                                                                         const QorvMethod*)
{
    self->m_MaxRange = maxRange;
}

// Replaces the whole array and does not add to it. Neither the local user's score nor the maximum
// range is updated along with it.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_SetScores(Leaderboard* self, QorvArray* scores,
                                                                       const QorvMethod*)
{
    self->m_Scores = scores;
}

extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_SetTitle(Leaderboard* self, QorvString* title,
                                                                      const QorvMethod*)
{
    self->m_Title = title;
}

extern "C" QorvArray* VexelEngine_SocialPlatforms_Impl_Leaderboard_GetUserFilter(Leaderboard* self,
                                                                                 const QorvMethod*)
{
    return self->m_UserIDs;
}

extern "C" bool VexelEngine_SocialPlatforms_Impl_Leaderboard_get_loading(Leaderboard* self, const QorvMethod*)
{
    return self->m_Loading;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Leaderboard_get_id(Leaderboard* self,
                                                                           const QorvMethod*)
{
    return self->m_Id;
}

// Only names another leaderboard. Title, scores and local score stay those of the previous one
// until their own setters are called.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_set_id(Leaderboard* self, QorvString* value,
                                                                    const QorvMethod*)
{
    self->m_Id = value;
}

extern "C" int32_t VexelEngine_SocialPlatforms_Impl_Leaderboard_get_userScope(Leaderboard* self,
                                                                              const QorvMethod*)
{
    return self->m_UserScope;
}

// Stores any number, including those without a name. The change is only recorded; scores already
// held are not filtered again.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_set_userScope(Leaderboard* self, int32_t value,
                                                                           const QorvMethod*)
{
    self->m_UserScope = value;
}

// Returns the range by value, so changing the result has no effect on the leaderboard; a new range
// must go through set_range.
extern "C" Range VexelEngine_SocialPlatforms_Impl_Leaderboard_get_range(Leaderboard* self, const QorvMethod*)
{
    return self->m_Range;
}

// Copies both numbers unchecked, so a start below 1 or a negative count is stored as it is.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_set_range(Leaderboard* self, Range value,
                                                                       const QorvMethod*)
{
    self->m_Range = value;
}

extern "C" int32_t VexelEngine_SocialPlatforms_Impl_Leaderboard_get_timeScope(Leaderboard* self,
                                                                              const QorvMethod*)
{
    return self->m_TimeScope;
}

// Like the user scope, a stored setting that leaves the present scores alone; numbers outside 0 to
// 2 are accepted.
extern "C" void VexelEngine_SocialPlatforms_Impl_Leaderboard_set_timeScope(Leaderboard* self, int32_t value,
                                                                           const QorvMethod*)
{
    self->m_TimeScope = value;
}

// The result is typed as a plain object; on a new leaderboard it is the placeholder score with
// value 0 and rank -1.
extern "C" QorvObject* VexelEngine_SocialPlatforms_Impl_Leaderboard_get_localUserScore(Leaderboard* self,
                                                                                       const QorvMethod*)
{
    return self->m_LocalUserScore;
}

extern "C" uint32_t VexelEngine_SocialPlatforms_Impl_Leaderboard_get_maxRange(Leaderboard* self,
                                                                              const QorvMethod*)
{
    return self->m_MaxRange;
}

// Returns the array itself, so its elements are shared with the caller.
extern "C" QorvArray* VexelEngine_SocialPlatforms_Impl_Leaderboard_get_scores(Leaderboard* self,
                                                                              const QorvMethod*)
{
    return self->m_Scores;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Leaderboard_get_title(Leaderboard* self,
                                                                              const QorvMethod*)
{
    return self->m_Title;
}

extern "C" QorvString* VexelEngine_SocialPlatforms_Impl_Leaderboard_ToString(Leaderboard* self,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SocialPlatforms_Impl_Leaderboard_ToString);
    // The brackets hold start and count and not start and end: positions 11 to 20 appear as
    // [11,10]. Scores and user filter are printed as lengths only. The maximum range is boxed as
    // unsigned, so 3000000000 does not turn negative. A new leaderboard shows Range: [1,10],
    // UserScope: 'Global' and TimeScope: 'AllTime'.
    return vexel::math::FormatValues(
        QORV_METHOD("VexelEngine.StringFormat::Format"),
        QORV_STRING("ID: '{0}' Title: '{1}' Loading: '{2}' Range: [{3},{4}] MaxRange: '{5}' Scores: '{6}' "
                    "UserScope: '{7}' TimeScope: '{8}' UserFilter: '{9}'"),
        {Text(self->m_Id), Text(self->m_Title), BoxBool(self->m_Loading),
         Box(qorv_defaults.int32Class, self->m_Range.from),
         Box(qorv_defaults.int32Class, self->m_Range.count), Box(qorv_defaults.uint32Class, self->m_MaxRange),
         Box(qorv_defaults.int32Class, LengthOf(self->m_Scores)), UserScopeName(self->m_UserScope),
         TimeScopeName(self->m_TimeScope), Box(qorv_defaults.int32Class, LengthOf(self->m_UserIDs))});
}
