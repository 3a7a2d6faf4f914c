// The social platform: its model classes as made, the Game Center platform over the Game Center
// bindings and the scripted Game Center layer (requests before and after authentication, the
// callbacks the layer calls by name, the record conversions, leaderboards and their native
// records), and the core class table of the engine assembly, which now lacks nothing.
#include <gtest/gtest.h>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Runtime/Cil/Bindings/GameCenterBindings.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Graphics/Texture2D.h"
#include "EngineTests/SocialAnswers.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/Achievement.h"
#include "VexelEngine/AchievementDescription.h"
#include "VexelEngine/GameCenterPlatform.h"
#include "VexelEngine/GcAchievementDescriptionData.h"
#include "VexelEngine/GcLeaderboard.h"
#include "VexelEngine/GcScoreData.h"
#include "VexelEngine/Leaderboard.h"
#include "VexelEngine/LocalUser.h"
#include "VexelEngine/Score.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/UserProfile.h"
#include "mscorlib/ArrayList.h"
#include "mscorlib/DateTime.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NewString;
using qorv::test::Utf8;
using Strings = std::vector<std::string>;

using Platform = VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_t;
using Leaderboard = VexelEngine_SocialPlatforms_Impl_Leaderboard_t;
using LocalUser = VexelEngine_SocialPlatforms_Impl_LocalUser_t;
using Profile = VexelEngine_SocialPlatforms_Impl_UserProfile_t;
using GcLeaderboard = VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t;

// Every test starts from an empty SocialAnswers() list and a layer that follows Script(). The
// callbacks from EngineTests_SocialAnswers append a line of text per call, such as "flag true" or
// "users Cy", and most tests compare the whole list, so a missing, extra or reordered call fails.
// A test that needs another layer changes a copy of the script and calls Reset again before it
// signs in.
class SocialPlatform : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes up first and comes down last, so the answers and the layer are
        // reset while it is in place.
        EngineScriptsTest::SetUp();
        SocialAnswers().clear();
        GetGameCenter().Reset(Script());
    }
    void TearDown() override
    {
        // An empty script replaces this test's players and boards, because GetGameCenter() hands
        // the same layer to whoever asks next.
        GetGameCenter().Reset(GameCenterScript());
        EngineScriptsTest::TearDown();
    }
    static GameCenterScript Script()
    {
        // The player ids keep the sources apart: "G:42" is the local player, "G:2" and "G:3" are
        // friends, and "G:4" can only come from a user lookup. The third field of a player is the
        // underage flag.
        GameCenterScript script;
        script.localPlayer = {"Runner", "G:42", true};
        script.friends = {{"Ann", "G:2"}, {"Bo", "G:3"}};
        script.users = {{"Cy", "G:4"}};
        // Tests rely on this order: "run" is index 0 and "jump" is index 1 of the received
        // descriptions, and only "jump" is hidden.
        script.descriptions = {{"run", "Runner", "Ran far", "Run far", false, 10},
                               {"jump", "Jumper", "", "", true, 5}};
        // Only "run" has progress here. "jump" has none, so a first report of 50 percent for it
        // counts as a rise. The date 86400 is one day in seconds.
        script.achievements = {{"run", 100.0, true, false, 86400}};
        // The 3 arrives in script code as the board's m_MaxRange. It differs from the two listed
        // scores, so a test can tell the range from the number of scores loaded.
        GameCenterBoard board{"daily", "Daily best", 3};
        board.scores = {{"daily", 900, 0, "900 m", "G:2", 1}, {"daily", 800, 0, "800 m", "G:3", 2}};
        // The local player's score stays out of the list above; its value of 700 shows that it
        // arrived by its own path.
        board.localPlayerScore = {"daily", 700, 0, "700 m", "G:42", 3};
        script.boards = {board};
        return script;
    }
    static QorvClass* Social(const char* space, const char* name)
    {
        // The class is initialised before it is returned, because callers go straight on to
        // allocate an object from it or read its static fields.
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", space, name);
        EXPECT_NE(klass, nullptr) << name;
        qorv::vm::Class::Init(klass);
        return klass;
    }
    static Platform* NewPlatform()
    {
        // No constructor call follows, unlike for the profiles, scores and achievements in the
        // tests, whose constructors set the defaults being checked.
        return qorv::codegen::New<Platform>(
            Social("VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"));
    }
    static VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_StaticFields* Statics()
    {
        // The pending sign-in callback and the received friends, users and descriptions are
        // static, so all platforms made in one test share them. Tests that must prove an array was
        // newly set put null here first.
        return VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Statics(
            Social("VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform"));
    }
    static LocalUser* User(Platform* platform)
    {
        // The property returns the interface type. The cast is unchecked and holds only as long as
        // the platform's local user is a LocalUser object.
        return reinterpret_cast<LocalUser*>(
            VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_get_localUser(platform, nullptr));
    }
    // Frames of the player loop's Game Center step: each delivers at most one queued result.
    static void Frames(int count)
    {
        // A fixed count lets a test say on which frame an answer arrives. Running more frames than
        // there are queued results does nothing.
        for (int i = 0; i < count; ++i)
            DeliverNextGameCenterCallback();
    }
    static void Drain()
    {
        // The count is read again after each delivery, so results queued during a delivery go out
        // too. When the layer answers on its own threads, WaitForAnswers must come first, or the
        // loop can end before an answer is queued.
        while (GetQueuedGameCenterCallbackCount() > 0)
            DeliverNextGameCenterCallback();
    }
    static void Authenticate(Platform* platform)
    {
        // Interface parameters take the object header, hence &...->object. The callback records
        // the flag followed by the error, as in "flag false cancelled".
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_2_Boolean_String(
            platform, &User(platform)->object, EngineTests_SocialAnswers_FlagAndError(nullptr), nullptr);
    }
    // Authenticates through the platform with a recording callback and delivers the answer.
    static void SignIn(Platform* platform)
    {
        // The recorded answer stays in SocialAnswers(), so tests that compare later answers clear
        // the list after this call. If the layer holds its answers, the drain finds nothing and
        // the sign-in is still open on return.
        Authenticate(platform);
        Drain();
    }
    static Leaderboard* NewLeaderboard(Platform* platform)
    {
        return reinterpret_cast<Leaderboard*>(
            VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_CreateLeaderboard(platform, nullptr));
    }
    static void LoadBoard(Platform* platform, Leaderboard* board)
    {
        // The result is recorded as "flag true" or "flag false", the same text that friend loads
        // and reports give, so only order or count tells them apart.
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_VexelEngine_SocialPlatforms_ILeaderboard_VexelEngine_Events_EventAction_1_Boolean(
            platform, &board->object, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    }
    static bool Loading(Platform* platform, Leaderboard* board)
    {
        // The managed code checks the class of the board it gets, so an object of another class
        // raises an InvalidCastException instead of returning false.
        return VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_IsLoading(platform, &board->object,
                                                                                   nullptr);
    }
    static size_t Requests(GameCenterRequestKind kind)
    {
        // The whole request list is searched, the sign-in included.
        size_t count = 0;
        for (const GameCenterRequest& request : GetGameCenter().GetRequests())
            count += request.kind == kind ? 1 : 0;
        return count;
    }
    // Whether the wrapper holds an engine texture of that size, format and mip chain, in sRGB.
    static bool Made(QorvObject* texture, int32_t width, int32_t height, int32_t format, bool mipmap)
    {
        // A wrapper without an engine object behind it counts as not made, instead of being read
        // through a null pointer.
        Object* object = ScriptingWrapper::GetCachedPointer(texture);
        if (object == nullptr || !object->Is<Texture2D>())
            return false;
        const auto& made = static_cast<const Texture2D&>(*object);
        // The format is the engine's number: the tests pass 4 for RGBA32 and 5 for ARGB32. A
        // stored colour space of 1 is sRGB.
        return made.GetWidth() == width && made.GetHeight() == height && made.GetStoredFormat() == format &&
               made.HasMipMap() == mipmap && made.GetStoredColorSpace() == 1;
    }
    static std::string Text(QorvString* string) { return Utf8(string); }
    // After signing in, a GcLeaderboard for a new board "daily", not yet loaded.
    static GcLeaderboard* SignedInRequest()
    {
        Platform* platform = NewPlatform();
        SignIn(platform);
        Leaderboard* board = NewLeaderboard(platform);
        // A new board's id is 'Invalid', so it is set to a board that the script knows.
        board->m_Id = NewString("daily");
        auto* request = qorv::codegen::New<GcLeaderboard>(
            Social("VexelEngine.SocialPlatforms.GameCenter", "GcLeaderboard"));
        VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_ctor(request, board, nullptr);
        return request;
    }
    static void LoadRequest(GcLeaderboard* request)
    {
        // This goes straight to the wrapper instead of through the platform's LoadScores, so a
        // test can load one GcLeaderboard several times. Range 1 to 10, user scope 0 and time
        // scope 2 are what a new leaderboard has.
        VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores_Wrapper(
            request, NewString("daily"), 1, 10, nullptr, 0, 2, nullptr, nullptr);
    }
};

// --- The model classes ---------------------------------------------------------------------------

TEST_F(SocialPlatform, ANewLeaderboardCoversTheFirstTenRanksOfAllTime)
{
    Leaderboard* board = NewLeaderboard(NewPlatform());
    VexelEngine_SocialPlatforms_Range_t range =
        VexelEngine_SocialPlatforms_Impl_Leaderboard_get_range(board, nullptr);
    EXPECT_EQ(range.from, 1);
    EXPECT_EQ(range.count, 10);
    // Time scope 2 is AllTime and user scope 0 is Global, as the text compared at the end of the
    // test spells out.
    EXPECT_EQ(VexelEngine_SocialPlatforms_Impl_Leaderboard_get_timeScope(board, nullptr), 2);
    EXPECT_EQ(VexelEngine_SocialPlatforms_Impl_Leaderboard_get_userScope(board, nullptr), 0);
    EXPECT_EQ(ArrayLength(VexelEngine_SocialPlatforms_Impl_Leaderboard_get_scores(board, nullptr)), 0);
    EXPECT_EQ(ArrayLength(VexelEngine_SocialPlatforms_Impl_Leaderboard_GetUserFilter(board, nullptr)), 0);
    EXPECT_FALSE(VexelEngine_SocialPlatforms_Impl_Leaderboard_get_loading(board, nullptr));
    EXPECT_EQ(VexelEngine_SocialPlatforms_Impl_Leaderboard_get_maxRange(board, nullptr), 0u);
    // The local user's score is an object from the start, with value 0, so script code can read it
    // before any load.
    auto* local = reinterpret_cast<VexelEngine_SocialPlatforms_Impl_Score_t*>(
        VexelEngine_SocialPlatforms_Impl_Leaderboard_get_localUserScore(board, nullptr));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->m_Value, 0);
    // Both id and title read 'Invalid' until they are set. The range prints as [from,count], which
    // here is [1,10].
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_Leaderboard_ToString(board, nullptr)),
              "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '0' "
              "UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0'");
}

TEST_F(SocialPlatform, ANewUserProfileIsOfflineWithA32By32Image)
{
    auto* profile = qorv::codegen::New<Profile>(Social("VexelEngine.SocialPlatforms.Impl", "UserProfile"));
    // New only allocates; the id, state and image checked below come from this constructor call.
    VexelEngine_SocialPlatforms_Impl_UserProfile_ctor(profile, nullptr);
    // State 3 is Offline, the last word of the text form below.
    EXPECT_EQ(VexelEngine_SocialPlatforms_Impl_UserProfile_get_state(profile, nullptr), 3);
    EXPECT_FALSE(VexelEngine_SocialPlatforms_Impl_UserProfile_get_isFriend(profile, nullptr));
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_UserProfile_get_id(profile, nullptr)), "0");
    QorvObject* image = reinterpret_cast<QorvObject*>(
        VexelEngine_SocialPlatforms_Impl_UserProfile_get_image(profile, nullptr));
    ASSERT_NE(image, nullptr);
    // Size, format and mip chain all differ from a Game Center photo, which is 76 x 76, format 5
    // and without mipmaps, so the default image cannot be mistaken for a loaded one.
    EXPECT_TRUE(Made(image, 32, 32, 4, true)) << "RGBA32 with mipmaps, not linear";
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_UserProfile_ToString(profile, nullptr)),
              "0 - Uninitialized - False - Offline");

    auto* user = qorv::codegen::New<LocalUser>(Social("VexelEngine.SocialPlatforms.Impl", "LocalUser"));
    VexelEngine_SocialPlatforms_Impl_LocalUser_ctor(user, nullptr);
    // The friends are an empty array and not null, so their length can be read before any load.
    EXPECT_EQ(ArrayLength(VexelEngine_SocialPlatforms_Impl_LocalUser_get_friends(user, nullptr)), 0);
    EXPECT_FALSE(VexelEngine_SocialPlatforms_Impl_LocalUser_get_authenticated(user, nullptr));
    EXPECT_FALSE(VexelEngine_SocialPlatforms_Impl_LocalUser_get_underage(user, nullptr));
}

TEST_F(SocialPlatform, ScoresAndAchievementsStartWithTheirDefaults)
{
    auto* score = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_Score_t>(
        Social("VexelEngine.SocialPlatforms.Impl", "Score"));
    // Only the id and the value are given; the constructor fills in rank -1, user id "0", an empty
    // formatted value and the current date.
    VexelEngine_SocialPlatforms_Impl_Score_ctor_String_Int64(score, NewString("daily"), 5, nullptr);
    EXPECT_EQ(VexelEngine_SocialPlatforms_Impl_Score_get_rank(score, nullptr), -1);
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_Score_get_userID(score, nullptr)), "0");
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_Score_get_formattedValue(score, nullptr)), "");
    System_DateTime_t now = VexelEngine_SocialPlatforms_Impl_Score_get_date(score, nullptr);
    // The bound of 2000 rules out both defaults a wrong date could fall back to: year 1 for zero
    // ticks and 1970 for a zero count of seconds.
    EXPECT_GT(System_DateTime_get_Year(&now, nullptr), 2000) << "dated now";

    auto* achievement = qorv::codegen::New<VexelEngine_SocialPlatforms_Impl_Achievement_t>(
        Social("VexelEngine.SocialPlatforms.Impl", "Achievement"));
    VexelEngine_SocialPlatforms_Impl_Achievement_ctor(achievement, nullptr);
    EXPECT_EQ(Text(achievement->m_Id), "unknown");
    EXPECT_EQ(achievement->m_PercentCompleted, 0.0);
    // Zero ticks is the first moment of year 1, which the text below prints as 01/01/0001
    // 00:00:00. The percentage 0.0 prints there as plain 0.
    EXPECT_EQ(achievement->m_LastReportedDate.ticks, 0) << "the smallest date";
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_Achievement_ToString(achievement, nullptr)),
              "unknown - 0 - False - False - 01/01/0001 00:00:00");
}

// --- Requests and authentication -----------------------------------------------------------------

// Before authentication a request answers at once and never reaches the layer.
TEST_F(SocialPlatform, RequestsBeforeAuthenticationAnswerAtOnceWithoutTheLayer)
{
    // The script would accept a sign-in, so the refusals below come only from the platform not
    // having asked for one.
    Platform* platform = NewPlatform();
    LogCapture log;
    QorvObject* user = &User(platform)->object;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers(
        platform, qorv::codegen::NewArray(qorv_defaults.stringClass, 0),
        EngineTests_SocialAnswers_Users(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(
        platform, EngineTests_SocialAnswers_Achievements(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(
        platform, 10, NewString("daily"), EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_String_VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray(
        platform, NewString("daily"), EngineTests_SocialAnswers_Scores(nullptr), nullptr);
    LoadBoard(platform, NewLeaderboard(platform));
    // Seven calls are made but six answers are expected: this one takes no callback, so its
    // refusal shows only in the empty request list.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowAchievementsUI(platform, nullptr);
    // Nothing is drained first, so each answer came from within its own call. Loads answer with an
    // empty list, recorded as "users" with no name after it, and reports answer with false.
    EXPECT_EQ(SocialAnswers(),
              (Strings{"flag false", "users", "achievements", "flag false", "scores", "flag false"}));
    EXPECT_TRUE(GetGameCenter().GetRequests().empty()) << "nothing reached the Game Center layer";
    EXPECT_TRUE(log.Contains("Not authenticated"));
    EXPECT_FALSE(Loading(platform, NewLeaderboard(platform)));
}

// A failed authentication calls the pending callback once, with false and the error; a later
// answer without a pending callback only fills the local user in again.
TEST_F(SocialPlatform, AFailedAuthenticationCallsThePendingCallbackOnce)
{
    GameCenterScript refused = Script();
    refused.authenticationSucceeds = false;
    refused.authenticationError = "cancelled";
    // The layer must have the refusing script before the sign-in, since SetUp gave it the
    // accepting one.
    GetGameCenter().Reset(refused);
    Platform* platform = NewPlatform();
    SignIn(platform);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag false cancelled"}));
    // Clearing the pending callback is what keeps it from being called again by the next answer.
    EXPECT_EQ(Statics()->s_PendingAuthentication, nullptr);
    EXPECT_FALSE(User(platform)->m_Authenticated);

    // The wrapper is called directly, with 0 and an error, in the way the layer reports a refusal.
    // A pending callback would have added a second line to the answers.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AuthenticateCallbackWrapper(
        0, NewString("again"), nullptr);
    EXPECT_EQ(SocialAnswers().size(), 1u) << "no pending callback: nothing more is called";
}

// Authenticating fills the local user in from Game Center: name, id, underage, and the player
// image, a 76 x 76 ARGB32 texture kept for later; the callback of the flag-only form gets true.
TEST_F(SocialPlatform, AuthenticationFillsTheLocalUserIn)
{
    Platform* platform = NewPlatform();
    // This overload takes a callback with only the flag, so the answer is recorded without an
    // error text.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Authenticate_VexelEngine_SocialPlatforms_ILocalUser_VexelEngine_Events_EventAction_1_Boolean(
        platform, &User(platform)->object, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    EXPECT_TRUE(SocialAnswers().empty()) << "a first sign-in answers on a later frame";
    // One frame is enough, because the whole sign-in queues a single result.
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));
    LocalUser* user = User(platform);
    EXPECT_TRUE(user->m_Authenticated);
    EXPECT_TRUE(user->m_Underage);
    // A LocalUser starts with the fields of its base class, so the same pointer can be read as a
    // profile.
    auto* profile = reinterpret_cast<Profile*>(user);
    EXPECT_EQ(Text(profile->m_UserName), "Runner");
    EXPECT_EQ(Text(profile->m_ID), "G:42");
    ASSERT_NE(profile->m_Image, nullptr);
    // This is no longer the 32 x 32 mipmapped image from the constructor, which shows that the
    // photo replaced it.
    EXPECT_TRUE(Made(&profile->m_Image->object, kGameCenterPhotoSize, kGameCenterPhotoSize, 5, false))
        << "the player's photo";
    auto* image =
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage_Wrapper(nullptr);
    // Comparing pointers shows that no second texture was made; an equal copy would fail here.
    EXPECT_EQ(image, profile->m_Image) << "once authenticated the image is the cached one";
    EXPECT_EQ(Requests(GameCenterRequestKind::kAuthenticate), 1u);
}

// Friends, users, descriptions, achievements, reports and score loads after authentication: the
// layer's answers become model objects through the callbacks by name.
TEST_F(SocialPlatform, AnswersOfTheLayerReachTheCallbacksAsModelObjects)
{
    Platform* platform = NewPlatform();
    SignIn(platform);
    // The sign-in's own "flag true" is dropped, so the list below begins with the first request
    // made here.
    SocialAnswers().clear();
    QorvObject* user = &User(platform)->object;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    QorvArray* ids = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    // "G:4" is Cy, who is not among the friends, so the name can only come from the lookup.
    ArrayElement<QorvString*>(ids, 0) = NewString("G:4");
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers(
        platform, ids, EngineTests_SocialAnswers_Users(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(
        platform, EngineTests_SocialAnswers_Descriptions(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(
        platform, EngineTests_SocialAnswers_Achievements(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportProgress(
        platform, NewString("jump"), 50.0, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_String_VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray(
        platform, NewString("daily"), EngineTests_SocialAnswers_Scores(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ResetAllAchievements(
        EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    // Loaded achievements and scores are handed over inside their own calls, so they come ahead of
    // the friends and users that were asked for earlier.
    EXPECT_EQ(SocialAnswers(), (Strings{"achievements run", "scores 900"})) << "the results given at once";
    Drain();
    // The queue keeps the order of the requests: the first "flag true" is for the friends, and the
    // two at the end are for the progress report and the reset.
    EXPECT_EQ(SocialAnswers(), (Strings{"achievements run", "scores 900", "flag true", "users Cy",
                                        "descriptions run,jump", "flag true", "flag true"}));

    QorvArray* friends = User(platform)->m_Friends;
    ASSERT_EQ(ArrayLength(friends), 2);
    auto* first = ArrayElement<Profile*>(friends, 0);
    EXPECT_EQ(Text(first->m_UserName), "Ann");
    EXPECT_TRUE(first->m_IsFriend);
    // A loaded friend has state 3, Offline, the same as a newly made profile.
    EXPECT_EQ(first->m_State, 3);
    // Friends and looked-up users become the same model class; the friend flag is what separates
    // them.
    EXPECT_FALSE(ArrayElement<Profile*>(Statics()->s_ReceivedUsers, 0)->m_IsFriend) << "a looked-up user";

    auto* jump = ArrayElement<VexelEngine_SocialPlatforms_Impl_AchievementDescription_t*>(
        Statics()->s_ReceivedDescriptions, 1);
    EXPECT_TRUE(jump->m_Hidden);
    EXPECT_EQ(jump->m_Points, 5);
    // Index 5 follows from the calls above: 0 sign-in, 1 friends, 2 users, 3 descriptions, 4
    // achievements, 5 progress. The achievements were already loaded, so the report adds no load
    // of its own before it.
    const GameCenterRequest& progress = GetGameCenter().GetRequests()[5];
    EXPECT_EQ(progress.id, "jump");
    EXPECT_EQ(progress.progress, 50.0);
}

// The record conversions: the two score words make one 64-bit value; dates count from 1970.
TEST_F(SocialPlatform, RecordsConvertToModelObjects)
{
    // Called only to find and initialise the class; the returned pointer is not needed.
    Social("VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform");
    VexelEngine_SocialPlatforms_GameCenter_GcScoreData_t data{};
    data.m_Category = NewString("daily");
    // All 32 low bits are set, which is -1 as a signed word. The low word must be widened as
    // unsigned: the result is 4294967295, where sign extension would give -1.
    data.m_ValueLow = int32_t(0xFFFFFFFFu);
    data.m_ValueHigh = 0;
    // 86400 seconds is one day after the start of 1970, hence 01/02/1970 in the text below.
    data.m_Date = 86400;
    data.m_Rank = 4;
    auto* score = VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore(&data, nullptr);
    EXPECT_EQ(score->m_Value, 4294967295LL);
    EXPECT_EQ(score->m_Rank, 4);
    EXPECT_EQ(Text(System_DateTime_ToString(&score->m_Date, nullptr)), "01/02/1970 00:00:00");
    // With high word -1 and low word 1 the value is -1 * 4294967296 + 1 = -4294967295, so the sign
    // comes from the high word alone.
    data.m_ValueLow = 1;
    data.m_ValueHigh = -1;
    EXPECT_EQ(VexelEngine_SocialPlatforms_GameCenter_GcScoreData_ToScore(&data, nullptr)->m_Value,
              -4294967295LL);
    // The first score still has its old value after the record changed and was converted again,
    // because each conversion makes a new object. The record's player id was left null and prints
    // as empty.
    EXPECT_EQ(Text(VexelEngine_SocialPlatforms_Impl_Score_ToString(score, nullptr)),
              "Rank: '4' Value: '4294967295' Category: 'daily' PlayerID: '' Date: '01/02/1970 00:00:00'");
}

// The receive helpers: a description array of the same size keeps its contents; an image for a
// friend beyond the array is logged and changes nothing; a description index beyond raises.
TEST_F(SocialPlatform, TheReceiveHelpersKeepOrRefuseWhatTheyGet)
{
    // The helpers are static and are called here without a platform object or a sign-in.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions(2, nullptr);
    QorvArray* descriptions = Statics()->s_ReceivedDescriptions;
    VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t data{};
    data.m_Identifier = NewString("run");
    // Index 1 is the last slot of the two-slot array, and the record is passed by value.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription(data, 1, nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearAchievementDescriptions(2, nullptr);
    // The same array object is still in place after the second clear, so script code that holds it
    // sees no change. A different count is what calls for a new array.
    EXPECT_EQ(Statics()->s_ReceivedDescriptions, descriptions);
    EXPECT_NE(ArrayElement<QorvObject*>(descriptions, 1), nullptr);
    // Index 2 is the first one past the two slots. RaisedBy returns text that begins with the
    // exception's type, and rfind with position 0 matches only at the start, so a result of 0
    // means that type was raised.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetAchievementDescription(
                          data, 2, nullptr);
                  })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);

    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ClearFriends(1, nullptr);
    QorvArray* friends = Statics()->s_ReceivedFriends;
    LogCapture log;
    // Index 3 lies far past the single slot. Unlike the description helper, this one logs and
    // returns without raising; the capture begins just before, so both messages belong to this
    // call.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage(nullptr, 3, nullptr);
    EXPECT_EQ(Statics()->s_ReceivedFriends, friends);
    EXPECT_EQ(ArrayElement<QorvObject*>(friends, 0), nullptr);
    EXPECT_EQ(log.Messages().size(), 2u);
    // Index 0 passes the range check, but no friend was stored there after ClearFriends(1), so
    // setting an image on the empty slot raises.
    EXPECT_EQ(RaisedBy(
                  [&] {
                      VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_SetFriendImage(nullptr, 0,
                                                                                               nullptr);
                  })
                  .rfind("System.NullReferenceException", 0),
              0u)
        << "an empty slot";
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      // The callback itself is valid here; the null array of achievements is what
                      // raises.
                      VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_AchievementCallbackWrapper(
                          EngineTests_SocialAnswers_Achievements(nullptr), nullptr, nullptr);
                  })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

// --- Leaderboards --------------------------------------------------------------------------------

// A leaderboard's load fills it from the layer's answer and calls back; while the answer is held
// it is loading.
TEST_F(SocialPlatform, ALeaderboardLoadsItsScoresThroughItsNativeRecord)
{
    GameCenterScript holding = Script();
    holding.holdAnswers = true;
    GetGameCenter().Reset(holding);
    Platform* platform = NewPlatform();
    // With answers held, the drain inside SignIn finds an empty queue. The sign-in is complete
    // only after the held answer is delivered and the queue drained again.
    SignIn(platform);
    GetGameCenter().DeliverHeldAnswers();
    Drain();
    SocialAnswers().clear();

    Leaderboard* board = NewLeaderboard(platform);
    board->m_Id = NewString("daily");
    // From rank 1, two scores. The count of 2 in the request below shows that the board's own
    // range goes down and not the default of 10.
    board->m_Range = {1, 2};
    EXPECT_FALSE(Loading(platform, board)) << "never loaded";
    LoadBoard(platform, board);
    // The load has made a native record for the board and its answer is still held, which is what
    // counts as loading.
    EXPECT_TRUE(Loading(platform, board));
    EXPECT_EQ(GetGameCenterLeaderboardRecordCount(), 1u);
    const GameCenterRequest& request = GetGameCenter().GetRequests().back();
    EXPECT_EQ(request.kind, GameCenterRequestKind::kLoadLeaderboard);
    EXPECT_EQ(request.id, "daily");
    EXPECT_TRUE(request.ids.empty()) << "an empty filter goes down as none";
    EXPECT_EQ(request.count, 2);
    EXPECT_EQ(request.timeScope, 2);

    // Delivering the held answer runs the setters inside this call: the title is already filled in
    // and loading has ended, while the callback waits in the queue.
    GetGameCenter().DeliverHeldAnswers();
    EXPECT_FALSE(Loading(platform, board));
    EXPECT_TRUE(SocialAnswers().empty()) << "the setters at once, the callback on a later frame";
    EXPECT_EQ(Text(board->m_Title), "Daily best");
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));
    EXPECT_EQ(Text(board->m_Title), "Daily best");
    // The maximum range is the script's 3, although only two scores are listed.
    EXPECT_EQ(board->m_MaxRange, 3u);
    ASSERT_EQ(ArrayLength(board->m_Scores), 2);
    EXPECT_EQ(reinterpret_cast<VexelEngine_SocialPlatforms_Impl_Score_t*>(board->m_LocalUserScore)->m_Value,
              700);

    LogCapture log;
    // The cast merely gets a platform object past the C++ types. The managed code looks at the
    // object's real class and raises.
    EXPECT_EQ(RaisedBy([&] { Loading(platform, reinterpret_cast<Leaderboard*>(NewPlatform())); })
                  .rfind("System.InvalidCastException", 0),
              0u)
        << "another implementation of the board";
}

// A second load of one GcLeaderboard releases the first native leaderboard; Dispose twice is
// harmless.
TEST_F(SocialPlatform, LoadingAgainReleasesThePreviousNativeLeaderboard)
{
    GcLeaderboard* request = SignedInRequest();
    // Both loads use one request, which has room for a single native leaderboard, so the second
    // must let the first go: two were made, one is released, one lives.
    for (int i = 0; i < 2; ++i)
        LoadRequest(request);
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 1u);
    EXPECT_EQ(Requests(GameCenterRequestKind::kReleaseLeaderboard), 1u);
    EXPECT_EQ(GetGameCenterLeaderboardRecordCount(), 1u);
    EXPECT_NE(request->m_NativeLeaderboard, 0);

    // The first Dispose leaves m_NativeLeaderboard at 0, so the second has nothing left to
    // release.
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose_Wrapper(request, nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose_Wrapper(request, nullptr);
    EXPECT_EQ(request->m_NativeLeaderboard, 0);
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 0u);
    EXPECT_EQ(GetGameCenterLeaderboardRecordCount(), 0u);
    // Asking a disposed request whether it is loading answers false, although its native record is
    // gone.
    EXPECT_FALSE(VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Loading_Wrapper(request, nullptr));
}

// A Dispose on another thread (the finalizer's) leaves the layer's leaderboard to the main
// thread, which releases it at its next Game Center call.
TEST_F(SocialPlatform, ADisposeOffTheMainThreadLeavesTheReleaseToTheMainThread)
{
    GcLeaderboard* request = SignedInRequest();
    LoadRequest(request);
    std::thread finalizer(
        [&]
        {
            // A thread must be attached to the runtime before it runs managed code, and detached
            // again before it ends.
            QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
            VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose_Wrapper(request, nullptr);
            qorv::vm::Thread::Detach(attached);
        });
    // The join comes before the counts are read, so the Dispose has finished and nothing below
    // races with it.
    finalizer.join();
    // The native record goes at once on the disposing thread; only the release in the layer is put
    // off, as the pending count of 1 shows.
    EXPECT_EQ(GetGameCenterLeaderboardRecordCount(), 0u);
    EXPECT_EQ(GetGameCenterPendingReleaseCount(), 1u);
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 1u) << "not released off the main thread";
    // Any result is ignored here. The call serves as the main thread's next Game Center call,
    // which carries out the pending release.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated_Wrapper(nullptr);
    EXPECT_EQ(GetGameCenterPendingReleaseCount(), 0u);
    EXPECT_EQ(GetGameCenter().GetLiveLeaderboardCount(), 0u);
}

// --- Delivery ------------------------------------------------------------------------------------

// Signing in again answers (1, null) before the call returns; queued results reach script code
// one per frame, in the order they were queued.
TEST_F(SocialPlatform, QueuedResultsArriveOnePerFrameInOrder)
{
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    // Authenticate is used instead of SignIn so that nothing is drained: the answer must already
    // be there when the call returns.
    Authenticate(platform);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"})) << "already signed in: at once";
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
    SocialAnswers().clear();

    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        platform, &User(platform)->object, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadUsers(
        platform, qorv::codegen::NewArray(qorv_defaults.stringClass, 0),
        EngineTests_SocialAnswers_Users(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(
        platform, EngineTests_SocialAnswers_Descriptions(nullptr), nullptr);
    EXPECT_TRUE(SocialAnswers().empty());
    // One entry for each of the three loads. The friends' photos are handed over at once and take
    // no places in the queue.
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 3u);
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));
    Frames(1);
    ASSERT_EQ(SocialAnswers().size(), 2u);
    // Only the prefix is compared, as the lookup was made with an empty id array and this test is
    // about order, not content.
    EXPECT_EQ(SocialAnswers()[1].rfind("users", 0), 0u);
    Frames(1);
    ASSERT_EQ(SocialAnswers().size(), 3u);
    EXPECT_EQ(SocialAnswers()[2], "descriptions run,jump");
    // A frame with an empty queue delivers nothing and does no harm.
    Frames(1);
    EXPECT_EQ(SocialAnswers().size(), 3u) << "nothing left";
}

// Without Game Center the sign-in answers (0, "GameCenter is not supported") before the call
// returns.
TEST_F(SocialPlatform, WithoutGameCenterTheSignInAnswersAtOnce)
{
    GameCenterScript missing = Script();
    missing.supported = false;
    GetGameCenter().Reset(missing);
    // No drain follows, so the refusal seen below was given inside the call.
    Authenticate(NewPlatform());
    EXPECT_EQ(SocialAnswers(), (Strings{"flag false GameCenter is not supported"}));
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 0u);
}

// No friends: "ClearFriends"(0) at once (the received array becomes empty) and the trigger on a
// later frame. A photo that fails gives the 76 x 76 placeholder and still counts toward the trigger.
TEST_F(SocialPlatform, FriendsGetTheirPhotosAndTheTriggerComesOnALaterFrame)
{
    GameCenterScript script = Script();
    script.friends = {};
    GetGameCenter().Reset(script);
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    QorvObject* user = &User(platform)->object;
    // Set to null so that a non-null array below can only come from this load, not from an earlier
    // one.
    Statics()->s_ReceivedFriends = nullptr;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    ASSERT_NE(Statics()->s_ReceivedFriends, nullptr) << "ClearFriends(0) was sent at once";
    EXPECT_EQ(ArrayLength(Statics()->s_ReceivedFriends), 0);
    EXPECT_TRUE(SocialAnswers().empty());
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));

    // The fourth field makes Bo's photo fail; Ann's still arrives, so one load covers both
    // outcomes.
    script.friends = {{"Ann", "G:2"}, {"Bo", "G:3", false, true}};
    GetGameCenter().Reset(script);
    // The layer was reset, so the platform signs in again before it asks for friends.
    SignIn(platform);
    SocialAnswers().clear();
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
        platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    // The array is read before any frame runs: friends and images are already in place while the
    // trigger is still queued, so the callback finds them complete.
    QorvArray* friends = Statics()->s_ReceivedFriends;
    ASSERT_EQ(ArrayLength(friends), 2);
    auto* ann = ArrayElement<Profile*>(friends, 0);
    auto* bo = ArrayElement<Profile*>(friends, 1);
    ASSERT_NE(ann->m_Image, nullptr);
    ASSERT_NE(bo->m_Image, nullptr);
    EXPECT_TRUE(Made(&ann->m_Image->object, kGameCenterPhotoSize, kGameCenterPhotoSize, 5, false));
    // The placeholder has the size and format of a real photo, so script code can treat both
    // alike.
    EXPECT_TRUE(Made(&bo->m_Image->object, 76, 76, 5, false)) << "the placeholder";
    // Two friends give one trigger. If only arrived photos were counted, Bo's failure would leave
    // the load without an answer.
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1u) << "the failed photo counted toward the trigger";
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));
}

// Reporting 50 then 40 reports once (the first report loads the achievements first); the
// answers come on later frames.
TEST_F(SocialPlatform, ProgressIsReportedOnlyWhenItRises)
{
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    // "jump" has no progress in the script, so 50 is a rise and goes to the layer. Then 40 is
    // below the 50 already reported, so it is answered with false and makes no request.
    for (double percent : {50.0, 40.0})
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportProgress(
            platform, NewString("jump"), percent, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    EXPECT_TRUE(SocialAnswers().empty());
    Drain();
    // The refusal is queued like the real answer, so the two keep the order of their calls.
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true", "flag false"}));
    EXPECT_EQ(Requests(GameCenterRequestKind::kReportProgress), 1u);
    // Index 0 is the sign-in. The achievements have to be loaded first, because without them the
    // platform has no earlier progress to compare with.
    EXPECT_EQ(GetGameCenter().GetRequests()[1].kind, GameCenterRequestKind::kLoadAchievements)
        << "loaded before the first report";
}

// Each loaded description gets its image at once, except one whose image fails; the trigger comes
// on a later frame.
TEST_F(SocialPlatform, DescriptionsGetTheirImagesAtOnce)
{
    GameCenterScript script = Script();
    // Index 1 is "jump"; "run" keeps its image.
    script.descriptions[1].imageFails = true;
    GetGameCenter().Reset(script);
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(
        platform, EngineTests_SocialAnswers_Descriptions(nullptr), nullptr);
    // Read before any frame, since the descriptions and their images are in place as soon as the
    // load returns.
    QorvArray* descriptions = Statics()->s_ReceivedDescriptions;
    ASSERT_EQ(ArrayLength(descriptions), 2);
    using Description = VexelEngine_SocialPlatforms_Impl_AchievementDescription_t;
    Description* run = ArrayElement<Description*>(descriptions, 0);
    Description* jump = ArrayElement<Description*>(descriptions, 1);
    ASSERT_NE(run->m_Image, nullptr);
    EXPECT_TRUE(Made(&run->m_Image->object, kGameCenterPhotoSize, kGameCenterPhotoSize, 5, false));
    // A failed description image stays null, unlike a failed friend photo, which becomes a
    // placeholder. Script code must expect null here.
    EXPECT_EQ(jump->m_Image, nullptr) << "no image for the one that failed";
    EXPECT_TRUE(SocialAnswers().empty());
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"descriptions run,jump"}));
}

// A failed description load queues "ClearAchievementDescriptions"(0), then the trigger on the next
// frame.
TEST_F(SocialPlatform, AFailedDescriptionLoadQueuesTheEmptyCountAndTheTrigger)
{
    GameCenterScript failing = Script();
    failing.descriptionsError = "offline";
    GetGameCenter().Reset(failing);
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    // Starting from null makes both steps visible: still null right after the load, then an empty
    // array after the first frame.
    Statics()->s_ReceivedDescriptions = nullptr;
    LogCapture log;
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievementDescriptions(
        platform, EngineTests_SocialAnswers_Descriptions(nullptr), nullptr);
    EXPECT_EQ(Statics()->s_ReceivedDescriptions, nullptr) << "nothing at once";
    // The two entries depend on their order: the empty array must be in place before the trigger
    // hands the received descriptions to the callback.
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 2u);
    Frames(1);
    ASSERT_NE(Statics()->s_ReceivedDescriptions, nullptr);
    EXPECT_EQ(ArrayLength(Statics()->s_ReceivedDescriptions), 0);
    EXPECT_TRUE(SocialAnswers().empty());
    Frames(1);
    // "descriptions" with no ids after it is an empty list; a failed load still calls back.
    EXPECT_EQ(SocialAnswers(), (Strings{"descriptions"}));
    EXPECT_TRUE(log.Contains("Failed to load achievement descriptions offline"));
}

// A failed leaderboard query calls none of the leaderboard's setters and queues its callback with
// false.
TEST_F(SocialPlatform, AFailedLeaderboardQueryQueuesItsCallbackWithFalse)
{
    Platform* platform = NewPlatform();
    SignIn(platform);
    SocialAnswers().clear();
    Leaderboard* board = NewLeaderboard(platform);
    // The script has only a "daily" board, so this query fails.
    board->m_Id = NewString("weekly");
    // The string object is kept, not its text, so even a setter that wrote an equal title would be
    // noticed.
    QorvString* title = board->m_Title;
    LogCapture log;
    LoadBoard(platform, board);
    EXPECT_EQ(board->m_Title, title) << "no setter was called";
    EXPECT_EQ(board->m_MaxRange, 0u);
    EXPECT_TRUE(SocialAnswers().empty());
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), 1u);
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag false"}));
}

// With the layer answering on completion threads of its own, the results given at once reach
// script code on those threads (attached for the call) and the rest on later frames; overlapping
// friend loads each count their own photos, so each load's trigger comes exactly once.
TEST_F(SocialPlatform, AnswersFromTheLayersCompletionThreadsReachScriptCode)
{
    GameCenterScript threaded = Script();
    threaded.answerOnThreads = true;
    // The delay leaves time for the second friend load to start before the first has all its
    // photos, which makes the two overlap.
    threaded.answerDelay = 0.005;
    GetGameCenter().Reset(threaded);
    Platform* platform = NewPlatform();
    // SignIn would not do here: its drain could run before the completion thread has queued the
    // answer, so the wait has to come in between.
    Authenticate(platform);
    GetGameCenter().WaitForAnswers();
    Drain();
    ASSERT_EQ(SocialAnswers(), (Strings{"flag true"}));
    SocialAnswers().clear();

    QorvObject* user = &User(platform)->object;
    // Two loads run at once. A photo counter shared between them could trigger one load early or
    // twice and the other never.
    for (int i = 0; i < 2; ++i)
        VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
            platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadAchievements(
        platform, EngineTests_SocialAnswers_Achievements(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadScores_String_VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray(
        platform, NewString("daily"), EngineTests_SocialAnswers_Scores(nullptr), nullptr);
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ReportScore(
        platform, 10, NewString("daily"), EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    GetGameCenter().WaitForAnswers();
    // The copy is taken before the drain, so it has only what the completion threads delivered
    // themselves. It is sorted because the order between threads is not fixed.
    Strings atOnce = SocialAnswers();
    std::sort(atOnce.begin(), atOnce.end());
    EXPECT_EQ(atOnce, (Strings{"achievements run", "scores 900"})) << "on the completion threads";
    Drain();
    Strings all = SocialAnswers();
    std::sort(all.begin(), all.end());
    // Three "flag true" lines: two friend loads and one score report. The text is the same for all
    // three, so the count is what matters.
    EXPECT_EQ(all, (Strings{"achievements run", "flag true", "flag true", "flag true", "scores 900"}))
        << "both friend triggers and the score report on later frames";

    // Overlapping friend loads each complete once, whatever order their photos arrive in.
    constexpr int kRounds = 20;
    SocialAnswers().clear();
    // Without a delay the photos of many loads arrive close together, in an order that changes
    // from run to run.
    threaded.answerDelay = 0.0;
    GetGameCenter().Reset(threaded);
    Authenticate(platform);
    GetGameCenter().WaitForAnswers();
    Drain();
    SocialAnswers().clear();
    // No round waits for the one before it, so up to 40 loads can be open at a time.
    for (int round = 0; round < kRounds; ++round)
        for (int i = 0; i < 2; ++i)
            VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_LoadFriends(
                platform, user, EngineTests_SocialAnswers_Flag(nullptr), nullptr);
    GetGameCenter().WaitForAnswers();
    Drain();
    // 2 loads in each of 20 rounds make 40 identical answers. A lost trigger gives fewer and a
    // doubled one gives more.
    EXPECT_EQ(SocialAnswers(), Strings(2 * kRounds, "flag true")) << "one trigger per load";
    // Each completion thread gave its attachment back after its call; one that stayed attached
    // would keep a slot from later threads.
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
}

// Eight completion threads deliver results at once. While other threads hold every attachment
// slot, each result is queued for the main thread instead of calling script code unattached; with
// free slots, the threads that get one call script code themselves. Every result reaches script
// code exactly once.
TEST_F(SocialPlatform, ResultsFromCompletionThreadsAllReachScriptCode)
{
    constexpr int kThreads = 8;
    QorvObject* callback = reinterpret_cast<QorvObject*>(EngineTests_SocialAnswers_Flag(nullptr));
    // The score callback wrapper takes a callback and a flag, which is all this test needs to see
    // a result reach script code.
    const ScriptingMethodHandle method = GetCoreScriptingClasses()->gameCenterPlatformScoreCallbackWrapper;
    // Returns once every thread has ended, so by then each result has either run script code or
    // been queued.
    auto deliverFromThreads = [&]
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
        {
            // Each thread gets its own strong handle, which keeps the callback object alive until
            // the call runs, perhaps much later on the main thread.
            const uint32_t handle = qorv::gc::GCHandle::New(callback, false);
            threads.emplace_back(
                [method, handle]
                {
                    // The inner function copies method and handle, because a queued call runs
                    // after this thread and this loop step are gone.
                    InvokeGameCenterCallback(
                        [method, handle]
                        {
                            ScriptingInvocation call(GetCoreScriptingClasses()->gameCenterPlatform, method);
                            // The target is looked up only when the call runs, so the handle and
                            // not a raw pointer crosses the threads.
                            call.AddObject(qorv::gc::GCHandle::GetTarget(handle));
                            call.AddBoolean(true);
                            QorvException* exception = nullptr;
                            // A script exception lands in the local variable and does not leave
                            // the call.
                            call.Invoke(&exception);
                        },
                        handle);
                });
        }
        for (std::thread& thread : threads)
            thread.join();
    };

    // Every slot held by a thread that waits.
    std::mutex mutex;
    // The mutex guards holding and release; the condition variable signals changes of both, so
    // each wait names the condition it is waiting for.
    std::condition_variable changed;
    int holding = 0;
    bool release = false;
    std::vector<std::thread> holders;
    LogCapture log;
    for (int i = 0; i < Scripting::kMaxAttachedThreads; ++i)
        holders.emplace_back(
            [&]
            {
                // A thread that fails to attach still counts itself below, so the main thread's
                // wait ends either way and the check of the attached count reports the shortage.
                const bool attached = Scripting::AttachCurrentThread() != nullptr;
                std::unique_lock<std::mutex> lock(mutex);
                ++holding;
                changed.notify_all();
                // The predicate covers a wake-up without cause, and a release set before this
                // thread began to wait.
                changed.wait(lock, [&] { return release; });
                // Unlocked before detaching, so the other holders can wake without waiting for
                // this thread's detach.
                lock.unlock();
                if (attached)
                    Scripting::DetachCurrentThread();
            });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Wait until every holder has tried to attach; delivering sooner could find a slot still
        // free.
        changed.wait(lock, [&] { return holding == Scripting::kMaxAttachedThreads; });
    }
    ASSERT_EQ(Scripting::GetAttachedThreadCount(), Scripting::kMaxAttachedThreads);
    deliverFromThreads();
    EXPECT_TRUE(SocialAnswers().empty()) << "no script code ran unattached";
    EXPECT_EQ(GetQueuedGameCenterCallbackCount(), size_t(kThreads));
    {
        // The flag is set under the mutex. Otherwise a holder could read false, miss the
        // notification and then wait without end.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    // The joins make sure that all slots are free again before the second round.
    for (std::thread& holder : holders)
        holder.join();
    // One queued result per frame, so eight frames deliver the eight results.
    Frames(kThreads);
    EXPECT_EQ(SocialAnswers(), Strings(kThreads, "flag true"));

    SocialAnswers().clear();
    deliverFromThreads();
    // Some threads of the second round may find no slot and queue their result, so the queue is
    // drained instead of counted. The expected lines are identical, so it does not matter who
    // delivered them.
    Drain();
    EXPECT_EQ(SocialAnswers(), Strings(kThreads, "flag true"));
    EXPECT_EQ(Scripting::GetAttachedThreadCount(), 0);
}

// A sign-in that shows the system's view answers only once the player dismissed it, on a later
// frame; a photo that fails leaves the placeholder as the user's image.
TEST_F(SocialPlatform, TheSignInViewHoldsTheAnswerUntilDismissed)
{
    GameCenterScript script = Script();
    script.signInShowsView = true;
    script.localPlayer.photoFails = true;
    GetGameCenter().Reset(script);
    Platform* platform = NewPlatform();
    Authenticate(platform);
    ASSERT_NE(GetGameCenter().GetShownView(), nullptr);
    EXPECT_EQ(GetGameCenter().GetShownView()->kind, GameCenterRequestKind::kAuthenticate);
    // An empty queue after the drain shows that the answer is not merely waiting for a frame: it
    // does not exist until the view is gone.
    Drain();
    EXPECT_TRUE(SocialAnswers().empty()) << "waiting for the view";
    EXPECT_TRUE(DismissGameCenterView());
    // Dismissing the view only queues the answer; script code is not called from within the
    // dismissal.
    EXPECT_TRUE(SocialAnswers().empty());
    Frames(1);
    EXPECT_EQ(SocialAnswers(), (Strings{"flag true"}));
    auto* profile = reinterpret_cast<Profile*>(User(platform));
    // The failed photo does not fail the sign-in: the flag was true and the image is not null.
    ASSERT_NE(profile->m_Image, nullptr);
    EXPECT_TRUE(Made(&profile->m_Image->object, 76, 76, 5, false)) << "the placeholder";
}

// The views the platform shows are recorded as shown until the player dismisses them.
TEST_F(SocialPlatform, AShownViewStaysUntilDismissed)
{
    Platform* platform = NewPlatform();
    SignIn(platform);
    // The result says whether a view was there to dismiss. The sign-in above showed none, since
    // this script does not ask for one.
    EXPECT_FALSE(DismissGameCenterView()) << "nothing shown";
    // Once signed in, this call reaches the layer; before authentication the same call makes no
    // request.
    VexelEngine_SocialPlatforms_GameCenter_GameCenterPlatform_ShowAchievementsUI(platform, nullptr);
    ASSERT_NE(GetGameCenter().GetShownView(), nullptr);
    EXPECT_EQ(GetGameCenter().GetShownView()->kind, GameCenterRequestKind::kShowAchievements);
    EXPECT_TRUE(DismissGameCenterView());
    EXPECT_EQ(GetGameCenter().GetShownView(), nullptr);
    EXPECT_FALSE(DismissGameCenterView());
}

// --- The core class table --------------------------------------------------------------------------

// Waking the scripting manager on the engine assembly finds every class and method of the core
// table and every core-library class of the common classes.
TEST_F(SocialPlatform, TheScriptingManagerFindsEverythingItLooksUp)
{
    // The capture must start before the lookups run, because a class or method that is not found
    // shows up as a log message.
    LogCapture log;
    m_Manager->AwakeFromLoad(0);
    // Each message is checked on its own, so every missing name is printed as a separate failure,
    // while unrelated messages are let through.
    for (const auto& message : log.Messages())
        EXPECT_EQ(message.message.find("Unable to find"), std::string::npos) << message.message;
    // These core-library classes are also checked by pointer, so the test does not rest on the
    // wording of the log alone.
    EXPECT_NE(m_Manager->GetCommonClasses().hashtable, nullptr);
    EXPECT_NE(m_Manager->GetCommonClasses().arrayList, nullptr);
    EXPECT_NE(m_Manager->GetCommonClasses().dateTime, nullptr);
}
} // namespace
