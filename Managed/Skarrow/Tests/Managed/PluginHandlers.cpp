// SkarrowTests.PluginHandlers (PluginHandlers.decl).
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/FacebookDialogCallback.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookRequestCallback.h"
#include "Skarrow/FacebookSessionStateHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GameCenterAchievement.h"
#include "Skarrow/GameCenterAchievementsCallback.h"
#include "Skarrow/GameCenterAuthenticationHandler.h"
#include "Skarrow/GameCenterFriendsCallback.h"
#include "Skarrow/GameCenterLeaderboard.h"
#include "Skarrow/GameCenterLeaderboardCallback.h"
#include "Skarrow/GameCenterPhotoCallback.h"
#include "Skarrow/GameCenterPlayer.h"
#include "Skarrow/GameCenterPlayersCallback.h"
#include "Skarrow/GameCenterRequestCallback.h"
#include "Skarrow/GameCenterScore.h"
#include "Skarrow/GameCenterViewDismissedCallback.h"
#include "SkarrowTests/PluginHandlers.h"
#include "VexelEngine/Texture2D.h"
#include "SkarrowTests/PluginHandlers.usages.h"

namespace
{
// A missing error gives "none", which keeps it apart from an error whose code is 0, written as
// "0".
std::string ErrorCode(Skarrow_FacebookError_t* error)
{
    return error == nullptr ? "none" : std::to_string(error->code);
}

// The serializer comes in as a method pointer that the calling handler looks up after its own
// prologue, so this helper needs no lookup itself. A null value is answered with "null" without
// calling the serializer.
std::string CompactJson(QorvObject* value, const QorvMethod* serialize)
{
    if (value == nullptr)
        return "null";
    QorvString* text = qorv::codegen::CallMethod<QorvString*>(serialize, value);
    return qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Null and empty strings stay distinct in the record: null is written as the word "null", an empty
// string as nothing between its separators.
std::string Utf8OrNull(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// A delegate of `klass` onto the static method `target`, built by the delegate's constructor.
template <class D>
D* PluginDelegate(QorvClass* klass, const QorvMethod* target,
                  void (*construct)(D*, QorvObject*, intptr_t, const QorvMethod*))
{
    // D is deduced from the constructor pointer, so the return type follows from that argument.
    // The class and the target method are untyped handles, so the caller has to pass the class
    // that matches D and a handler with the delegate's signature; the compiler checks neither.
    auto* made = qorv::codegen::New<D>(klass);
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}

// "null" for a null array, else each element's text joined with commas.
template <class Describe> std::string JoinArray(QorvArray* array, Describe describe)
{
    // An empty array skips the loop and gives empty text, so it can be told from a null one. The
    // null test also means that describe is never called for a null array.
    if (array == nullptr)
        return "null";
    std::string text;
    // The comma goes in front of every element but the first, so three elements read "a,b,c" with
    // no trailing comma. Element text is not escaped, so a comma inside an element looks like a
    // separator.
    for (int32_t index = 0; index < qorv::codegen::ArrayLength(array); ++index)
        text += (index > 0 ? "," : "") + describe(index);
    return text;
}

// Shared by the two view handlers, which differ only in their tag. The state follows the tag
// directly: tag "view", state 1, category "top" and scope 2 append "view1:top:2;".
void RecordView(const char* tag, int32_t viewState, QorvString* category, int32_t timeScope)
{
    SkarrowTestRecord::Calls() +=
        tag + std::to_string(viewState) + ":" + Utf8OrNull(category) + ":" + std::to_string(timeScope) + ";";
}
} // namespace

// State 2 without an error appends "state2:none;".
extern "C" void SkarrowTests_PluginHandlers_OnState(int32_t state, Skarrow_FacebookError_t* error,
                                                    const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "state" + std::to_string(state) + ":" + ErrorCode(error) + ";";
}

// The result dictionary is recorded as JSON text, so its contents can be compared as part of one
// string. A null result without an error appends "dialognull:none;".
extern "C" void
SkarrowTests_PluginHandlers_OnDialog(System_Collections_Generic_Dictionary_2_String_Object_t* result,
                                     Skarrow_FacebookError_t* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_OnDialog);
    SkarrowTestRecord::Calls() +=
        "dialog" +
        CompactJson(reinterpret_cast<QorvObject*>(result), QORV_METHOD("Skarrow.Json::Serialize")) + ":" +
        ErrorCode(error) + ";";
}

// Same layout as the dialog entry, with the flag added as a last field: a null result, no error
// and a true flag append "requestnull:none:true;".
extern "C" void
SkarrowTests_PluginHandlers_OnRequest(System_Collections_Generic_Dictionary_2_String_Object_t* result,
                                      Skarrow_FacebookError_t* error, bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_OnRequest);
    SkarrowTestRecord::Calls() +=
        "request" +
        CompactJson(reinterpret_cast<QorvObject*>(result), QORV_METHOD("Skarrow.Json::Serialize")) + ":" +
        ErrorCode(error) + ":" + (flag ? "true" : "false") + ";";
}

// This and the other handler factories hand PluginDelegate three matching parts: the delegate
// class, the static handler and that class's constructor. When one is changed, the other two have
// to follow.
extern "C" Skarrow_FacebookSessionStateHandler_t*
SkarrowTests_PluginHandlers_StateHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_StateHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.FacebookSessionStateHandler"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnState"),
                          Skarrow_FacebookSessionStateHandler_ctor);
}

extern "C" Skarrow_FacebookDialogCallback_t*
SkarrowTests_PluginHandlers_DialogHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_DialogHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.FacebookDialogCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnDialog"),
                          Skarrow_FacebookDialogCallback_ctor);
}

extern "C" Skarrow_FacebookRequestCallback_t*
SkarrowTests_PluginHandlers_RequestHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_RequestHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.FacebookRequestCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnRequest"),
                          Skarrow_FacebookRequestCallback_ctor);
}

// --- Game Center ------------------------------------------------------------------------------------

extern "C" void SkarrowTests_PluginHandlers_OnAuthentication(bool viewPending, QorvString* error,
                                                             const QorvMethod*)
{
    // The leading std::string is needed because two character pointers cannot be added. A pending
    // view without an error appends "authtrue:null;".
    SkarrowTestRecord::Calls() +=
        std::string("auth") + (viewPending ? "true" : "false") + ":" + Utf8OrNull(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnFriends(QorvArray* identifiers, QorvString* error,
                                                      const QorvMethod*)
{
    // JoinArray passes only indexes below the array's length, so the lambda can read the element
    // directly. Ids "a" and "b" without an error append "friendsa,b:null;".
    const std::string ids =
        JoinArray(identifiers, [&](int32_t index)
                  { return Utf8OrNull(qorv::codegen::ArrayElement<QorvString*>(identifiers, index)); });
    SkarrowTestRecord::Calls() += "friends" + ids + ":" + Utf8OrNull(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnPlayers(QorvArray* players, QorvString* error,
                                                      const QorvMethod*)
{
    const std::string text =
        JoinArray(players,
                  [&](int32_t index)
                  {
                      // The array holds player structs in place, not pointers to them, so there is
                      // no element to test for null; only the strings inside can be missing.
                      const Skarrow_GameCenterPlayer_t& player =
                          qorv::codegen::ArrayElement<Skarrow_GameCenterPlayer_t>(players, index);
                      // A player with id "p1", alias "Al", no display name and the friend flag set
                      // reads "p1/Al/null/friend".
                      return Utf8OrNull(player.playerId) + "/" + Utf8OrNull(player.alias) + "/" +
                             Utf8OrNull(player.displayName) + "/" + (player.isFriend ? "friend" : "other");
                  });
    SkarrowTestRecord::Calls() += "players" + text + ":" + Utf8OrNull(error) + ";";
}

// Only the presence of the photo is recorded, by a plain pointer test; its size and pixels are not
// looked at.
extern "C" void SkarrowTests_PluginHandlers_OnPhoto(QorvString* playerId, VexelEngine_Texture2D_t* photo,
                                                    QorvString* error, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "photo" + Utf8OrNull(playerId) + ":" +
                                  (photo != nullptr ? "texture" : "null") + ":" + Utf8OrNull(error) + ";";
}

// Paired with OnSecondView, which has the same signature but another tag, so the record shows
// which of two delegates of one type was called.
extern "C" void SkarrowTests_PluginHandlers_OnView(int32_t viewState, QorvString* category, int32_t timeScope,
                                                   const QorvMethod*)
{
    RecordView("view", viewState, category, timeScope);
}

extern "C" void SkarrowTests_PluginHandlers_OnSecondView(int32_t viewState, QorvString* category,
                                                         int32_t timeScope, const QorvMethod*)
{
    RecordView("second", viewState, category, timeScope);
}

// A request that ends without an error string appends "gcnull;".
extern "C" void SkarrowTests_PluginHandlers_OnGameCenterRequest(QorvString* error, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "gc" + Utf8OrNull(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnLeaderboard(Skarrow_GameCenterLeaderboard_t* leaderboard,
                                                          QorvString* error, const QorvMethod*)
{
    // Without a leaderboard there are no fields to read, so a shorter entry with just the error is
    // written and the method returns early. A null error then gives "boardnull:null;".
    if (leaderboard == nullptr)
    {
        SkarrowTestRecord::Calls() += "boardnull:" + Utf8OrNull(error) + ";";
        return;
    }
    // A missing score array is counted as -1, so that it differs from an array that is there but
    // empty, which counts 0.
    const int32_t scores =
        leaderboard->scores != nullptr ? qorv::codegen::ArrayLength(leaderboard->scores) : -1;
    // localPlayerScore is a struct embedded in the leaderboard, so it needs no null test of its
    // own. Title "Top", no category, three scores, no player id and no error append
    // "boardTop:null:3:null:null;".
    SkarrowTestRecord::Calls() += "board" + Utf8OrNull(leaderboard->title) + ":" +
                                  Utf8OrNull(leaderboard->category) + ":" + std::to_string(scores) + ":" +
                                  Utf8OrNull(leaderboard->localPlayerScore.playerId) + ":" +
                                  Utf8OrNull(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnAchievements(QorvArray* achievements, QorvString* error,
                                                           const QorvMethod*)
{
    const std::string text = JoinArray(
        achievements,
        [&](int32_t index)
        {
            // Achievements are objects, so the array holds pointers to them, unlike the player
            // array with its structs in place.
            auto* achievement =
                qorv::codegen::ArrayElement<Skarrow_GameCenterAchievement_t*>(achievements, index);
            char percent[32];
            // The %g format drops trailing zeros and keeps six significant digits: 50 prints as
            // "50" and 12.5 as "12.5", where std::to_string would give "50.000000". Its longest
            // output fits well within the 32 bytes.
            std::snprintf(percent, sizeof(percent), "%g", double(achievement->percentComplete));
            // The completed mark comes from the achievement's own getter and is not worked out
            // from the percentage here, so the entry shows both values side by side, as in
            // "a1=50/open".
            return Utf8OrNull(achievement->identifier) + "=" + percent + "/" +
                   (Skarrow_GameCenterAchievement_get_IsCompleted(achievement, nullptr) ? "completed"
                                                                                        : "open");
        });
    SkarrowTestRecord::Calls() += "achievements" + text + ":" + Utf8OrNull(error) + ";";
}

// The factories from here on follow the same pattern for the Game Center callbacks. Each call
// allocates a new delegate, so two calls give two distinct objects bound to the same handler.
extern "C" Skarrow_GameCenterAuthenticationHandler_t*
SkarrowTests_PluginHandlers_AuthenticationHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_AuthenticationHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterAuthenticationHandler"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnAuthentication"),
                          Skarrow_GameCenterAuthenticationHandler_ctor);
}

extern "C" Skarrow_GameCenterFriendsCallback_t*
SkarrowTests_PluginHandlers_FriendsHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_FriendsHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterFriendsCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnFriends"),
                          Skarrow_GameCenterFriendsCallback_ctor);
}

extern "C" Skarrow_GameCenterPlayersCallback_t*
SkarrowTests_PluginHandlers_PlayersHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_PlayersHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterPlayersCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnPlayers"),
                          Skarrow_GameCenterPlayersCallback_ctor);
}

extern "C" Skarrow_GameCenterPhotoCallback_t*
SkarrowTests_PluginHandlers_PhotoHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_PhotoHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterPhotoCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnPhoto"),
                          Skarrow_GameCenterPhotoCallback_ctor);
}

extern "C" Skarrow_GameCenterViewDismissedCallback_t*
SkarrowTests_PluginHandlers_ViewHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_ViewHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterViewDismissedCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnView"),
                          Skarrow_GameCenterViewDismissedCallback_ctor);
}

// Uses the same delegate class and constructor as ViewHandler and differs only in the bound
// method. Its entries start with "second", so both delegates can be in use at once without their
// calls being confused.
extern "C" Skarrow_GameCenterViewDismissedCallback_t*
SkarrowTests_PluginHandlers_SecondViewHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_SecondViewHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterViewDismissedCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnSecondView"),
                          Skarrow_GameCenterViewDismissedCallback_ctor);
}

// Binds the handler that takes only an error string; OnRequest, despite the similar name, has the
// Facebook signature with a result, an error and a flag, and would not fit this class.
extern "C" Skarrow_GameCenterRequestCallback_t*
SkarrowTests_PluginHandlers_GameCenterRequestHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_GameCenterRequestHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterRequestCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnGameCenterRequest"),
                          Skarrow_GameCenterRequestCallback_ctor);
}

extern "C" Skarrow_GameCenterLeaderboardCallback_t*
SkarrowTests_PluginHandlers_LeaderboardHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_LeaderboardHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterLeaderboardCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnLeaderboard"),
                          Skarrow_GameCenterLeaderboardCallback_ctor);
}

// The handler bound here calls back into managed code through the IsCompleted getter, so invoking
// this delegate does more than copy fields into the record.
extern "C" Skarrow_GameCenterAchievementsCallback_t*
SkarrowTests_PluginHandlers_AchievementsHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_AchievementsHandler);
    return PluginDelegate(QORV_CLASS("Skarrow.GameCenterAchievementsCallback"),
                          QORV_METHOD("SkarrowTests.PluginHandlers::OnAchievements"),
                          Skarrow_GameCenterAchievementsCallback_ctor);
}

extern "C" VexelEngine_Texture2D_t* SkarrowTests_PluginHandlers_SmallTexture(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_SmallTexture);
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    // Allocation does not run the managed constructor, so it is called explicitly, as a 2 by 2
    // texture. The full signature in the name picks the overload, and the two int32_t arguments
    // have to match it because the call goes through an untyped method handle.
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Texture2D::.ctor(System.Int32,System.Int32)"),
                                    texture, int32_t(2), int32_t(2));
    return texture;
}
