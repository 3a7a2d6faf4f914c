// Skarrow.SocialLogin and Skarrow.FacebookPermissionCheck (SocialLogin.decl) and the log-in members
// of Skarrow.SocialManager (SocialManager.decl): the session, the log-in coroutine and its
// permission checks, the own user and the friends, the log-out, the age restriction and the online
// client's view of the social session.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookPermissionCheck.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/FacebookRequestCallback.h"
#include "Skarrow/FacebookSessionStateHandler.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/SocialLogin.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPictureDownload.h"
#include "Skarrow/SocialPictureHandler.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/SocialWait.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/SocialLogin.usages.h"

using LoginManager = Skarrow_SocialManager_t;
using LoginSelf = Skarrow_SocialLogin_t;
using CheckSelf = Skarrow_FacebookPermissionCheck_t;
using LoginMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using LoginMapOps = qorv::corlib::DictionaryOps<LoginMap, QorvString*, QorvObject*>;
using LoginList = System_Collections_Generic_List_1_Object_t;
using LoginListOps = qorv::corlib::ListOps<LoginList, QorvObject*>;
using LoginUserMap = System_Collections_Generic_Dictionary_2_String_Skarrow_SocialUser_t;
using LoginUserOps = qorv::corlib::DictionaryOps<LoginUserMap, QorvString*, Skarrow_SocialUser_t*>;
using LoginPersonList = System_Collections_Generic_List_1_Skarrow_OnlinePerson_t;
using LoginPersonOps = qorv::corlib::ListOps<LoginPersonList, Skarrow_OnlinePerson_t*>;

namespace
{
// The log-in states of the manager.
constexpr int32_t kLoginFailed = 1;
// Set right before the plug-in is asked to open a session. The opening step then polls the
// manager's state until it reads kLoggedIn or kLoginFailed, or until the wait runs out.
constexpr int32_t kLoggingIn = 2;
constexpr int32_t kLoggedIn = 3;
// The session states of the plug-in.
constexpr int32_t kSessionTokenLoaded = 1;
constexpr int32_t kAudienceFriends = 2;
constexpr int32_t kRequestGet = 0;
// The fallback handed to GetInt for the "socialFriendsLimit" setting. It goes into the friends
// request as text, so the default arrives there as "5000".
constexpr int32_t kDefaultFriendsLimit = 5000;
// The log-in's steps.
constexpr int32_t kStepOpening = 1;
// This step can be entered twice in one log-in: once after the session is open and once more after
// the permissions were renewed. The checks counter tells the two apart.
constexpr int32_t kStepChecking = 2;
constexpr int32_t kStepRenewing = 3;
constexpr int32_t kStepAnswers = 4;
constexpr int32_t kStepEnded = 5;
// The categories that show an invalid session.
constexpr int32_t kCategoryReopenSession = 2;
// Both categories make IsSessionFailure true, and its callers answer that by logging out instead
// of only reporting an unreadable answer.
constexpr int32_t kCategoryPermission = 3;

// The manager is passed as the log's context object only while it is alive. The handlers can run
// after the manager was destroyed, so a dead one is replaced by null here and the callers need no
// check of their own before logging.
void LoginLogError(const std::string& text, LoginManager* context)
{
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(text)),
        SkarrowTools::Alive(context) ? reinterpret_cast<VexelEngine_Object_t*>(context) : nullptr, nullptr);
}

bool LoginHasText(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

// A member of an answer as text: a text as it is, another value through its ToString; null when
// absent.
QorvString* LoginText(LoginMap* map, QorvString* key)
{
    QorvObject* value = nullptr;
    if (map == nullptr || !LoginMapOps::TryGetValue(map, key, &value) || value == nullptr)
        return nullptr;
    if (auto* text = qorv::codegen::IsInst<QorvString>(value, qorv_defaults.stringClass))
        return text;
    // ToString is called through the virtual slot, so each value type formats itself. An id that
    // arrives as the number 42 instead of a text becomes "42" and is handled like a text id from
    // there on.
    return qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot);
}

// Null stands for a missing map, an absent member and a member of another type alike. The answer
// handlers rely on this: one null test on "data" covers every unusable form of an answer.
LoginList* LoginListMember(LoginMap* map, QorvString* key, QorvClass* listClass)
{
    QorvObject* value = nullptr;
    if (map == nullptr || !LoginMapOps::TryGetValue(map, key, &value))
        return nullptr;
    return qorv::codegen::IsInst<LoginList>(value, listClass);
}

// The timeout is started here, so the returned wait is already running. Each waiting step makes a
// new one, which gives it the full time instead of what an earlier step left over.
Skarrow_SocialWait_t* LoginNewWait(QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<Skarrow_SocialWait_t>(waitClass);
    Skarrow_SocialWait_ctor(wait, nullptr);
    Skarrow_SocialManager_StartTimeout(wait, nullptr);
    return wait;
}

Skarrow_FacebookRequestCallback_t* LoginRequestCallback(QorvClass* callbackClass, QorvObject* target,
                                                        const QorvMethod* handler)
{
    auto* callback = qorv::codegen::New<Skarrow_FacebookRequestCallback_t>(callbackClass);
    Skarrow_FacebookRequestCallback_ctor(callback, target, reinterpret_cast<intptr_t>(handler), nullptr);
    return callback;
}

Skarrow_FacebookSessionStateHandler_t* LoginStateHandler(QorvClass* handlerClass, QorvObject* target,
                                                         const QorvMethod* handler)
{
    auto* made = qorv::codegen::New<Skarrow_FacebookSessionStateHandler_t>(handlerClass);
    Skarrow_FacebookSessionStateHandler_ctor(made, target, reinterpret_cast<intptr_t>(handler), nullptr);
    return made;
}

// The manager is the behaviour that runs the log-in, its permission checks and the own user's
// picture download. That is why these routines test whether the manager is alive when they
// continue.
void LoginStartCoroutine(LoginManager* manager, QorvObject* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(manager), routine, nullptr);
}

// The session state of the plug-in's current receiver; -1 without one.
int32_t LoginSessionState()
{
    Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
    // The -1 lies below the states that get_CanUseFacebook accepts, so a missing receiver cannot
    // be mistaken for a real state.
    return session == nullptr ? -1 : Skarrow_FacebookPlugin_get_State(session, nullptr);
}

// Ends the log-in: it runs no further step, the one-shot state handler is gone, and the manager
// ends the log-in with the result.
void LoginEnd(LoginSelf* self, bool success)
{
    // Step and answered are set before anything outside is called. An answer that arrives during
    // or after EndLogin then fails the guards at the top of the answer handlers, and MoveNext
    // returns false on its next call, so one log-in does not report two results.
    self->step = kStepEnded;
    self->answered = true;
    if (self->stateHandler != nullptr)
    {
        // The plug-in's event would otherwise keep a reference to this ended log-in and call it at
        // the next state change. Clearing the field also makes a second removal impossible.
        Skarrow_FacebookPlugin_remove_SessionStateChanged(self->stateHandler, nullptr);
        self->stateHandler = nullptr;
    }
    // The social network's part has ended however it ended: the refresh waits no longer (an own
    // user that could not be read would otherwise hold every refresh while the session stays open).
    if (SkarrowTools::Alive(self->manager))
    {
        // Must come before EndLogin, because EndLogin starts with a Refresh and that refresh has
        // to see the friends as loaded already.
        self->manager->facebookFriendsLoaded = true;
        Skarrow_SocialManager_EndLogin(self->manager, success, self->callback, nullptr);
    }
}

// The failed state is written before LoginEnd because LoginEnd leads to the caller's callback:
// code in that callback which reads the log-in state finds it failed and not still logging in.
void LoginFail(LoginSelf* self)
{
    if (SkarrowTools::Alive(self->manager))
        Skarrow_SocialManager_set_FacebookLoginState(self->manager, kLoginFailed, nullptr);
    LoginEnd(self, false);
}

// What a log-in step hands over to make its objects.
struct LoginClasses
{
    // MoveNext fills this struct by position, in the order of these fields. The five class
    // pointers share one type, as do the two methods, so swapping two entries would still compile
    // and would create objects of the wrong class.
    QorvClass* check;
    QorvClass* wait;
    QorvClass* requestCallback;
    QorvClass* stateHandler;
    QorvClass* map;
    const QorvMethod* ownUserAnswer;
    const QorvMethod* stateFired;
};

// Starts a new check object each time, since a finished one keeps its status. The step is set to
// checking before the coroutine starts, so that a check which finishes at once is still picked up
// by the next MoveNext. The counter goes to 1 on the first check and to 2 on the one after a
// renewal.
void LoginBeginCheck(LoginSelf* self, const LoginClasses& classes)
{
    auto* check = qorv::codegen::New<CheckSelf>(classes.check);
    Skarrow_FacebookPermissionCheck_ctor(check, self->manager, nullptr);
    self->check = check;
    ++self->checks;
    self->step = kStepChecking;
    Skarrow_SocialManager_StartPermissionCheck(self->manager, check, nullptr);
}

void LoginBeginRenew(LoginSelf* self, const LoginClasses& classes)
{
    // The flag is cleared and the handler added before the request is made. If the plug-in reports
    // the state change from within RequestReadPermissions, it is still caught; with the request
    // first, such a change would be missed and the step would wait until its timeout.
    self->stateFired = false;
    self->stateHandler =
        LoginStateHandler(classes.stateHandler, reinterpret_cast<QorvObject*>(self), classes.stateFired);
    Skarrow_FacebookPlugin_add_SessionStateChanged(self->stateHandler, nullptr);
    self->wait = LoginNewWait(classes.wait);
    self->step = kStepRenewing;
    Skarrow_FacebookPlugin_RequestReadPermissions(
        SkarrowHttpBodies::NewText(std::string("public_profile,user_friends")), nullptr);
}

// Builds the parameters of a request. Every value is stored as text, numbers included, so a caller
// converts first: the friends request passes {"fields": "id,name,first_name", "limit": "5000"}
// when the default limit applies.
LoginMap* LoginFields(QorvClass* mapClass, std::initializer_list<std::pair<const char*, std::string>> pairs)
{
    LoginMap* map = LoginMapOps::New(mapClass, int32_t(pairs.size()), nullptr);
    for (const auto& pair : pairs)
        LoginMapOps::Set(map, SkarrowHttpBodies::NewText(std::string(pair.first)),
                         reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(pair.second)));
    return map;
}

// A social network user of an answer's entry: "id", "name" and "first_name".
Skarrow_SocialUser_t* LoginUserOf(LoginMap* entry, QorvClass* userClass)
{
    // A member that is absent from the entry leaves its field null, and a user is returned all the
    // same. Callers that need an id have to test it, as the own user's answer does before it
    // starts the picture download.
    auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(userClass);
    Skarrow_SocialUser_ctor(user, nullptr);
    user->userId = LoginText(entry, SkarrowHttpBodies::NewText(std::string("id")));
    user->userName = LoginText(entry, SkarrowHttpBodies::NewText(std::string("name")));
    user->nameForFriends = LoginText(entry, SkarrowHttpBodies::NewText(std::string("first_name")));
    return user;
}
} // namespace

// --- FacebookPermissionCheck ------------------------------------------------------------------------

extern "C" void Skarrow_FacebookPermissionCheck_ctor(CheckSelf* self, LoginManager* manager,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->manager = manager;
}

// Nothing is yielded to the engine: the waiting is done by MoveNext itself, which ticks the wait
// object each time it is called. The log-in coroutine below works the same way.
extern "C" QorvObject* Skarrow_FacebookPermissionCheck_get_Current(CheckSelf*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_FacebookPermissionCheck_Reset(CheckSelf*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// The first call sends the request and later calls count down the wait. The result goes into
// status, which the log-in polls: 0 is still open, 1 all permissions granted, 2 at least one not
// granted, 3 the session failed, 4 no usable answer. Once status is not 0 it stays as it is, since
// both this method and OnAnswer return early then.
extern "C" bool Skarrow_FacebookPermissionCheck_MoveNext(CheckSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPermissionCheck_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->status != 0)
        return false;
    if (!self->started)
    {
        self->started = true;
        self->wait = LoginNewWait(QORV_CLASS("Skarrow.SocialWait"));
        Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
        if (session == nullptr)
        {
            LoginLogError("SocialManager: the permission check failed", self->manager);
            // Without a receiver no request can be sent and so no answer would come. Setting the
            // status at once spares the log-in the whole timeout.
            self->status = 4;
            return false;
        }
        Skarrow_FacebookPlugin_GraphRequest(
            session, QORV_STRING("me/permissions"),
            LoginMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                             0, nullptr),
            kRequestGet,
            LoginRequestCallback(QORV_CLASS("Skarrow.FacebookRequestCallback"),
                                 reinterpret_cast<QorvObject*>(self),
                                 QORV_METHOD("Skarrow.FacebookPermissionCheck::OnAnswer")),
            nullptr);
        // The answer may already have been delivered inside GraphRequest. In that case status is
        // set and the coroutine ends here without another round.
        return self->status == 0;
    }
    // The status stays 0 here. The log-in does not wait for it in vain, because its own MoveNext
    // ends as soon as it finds the same manager dead.
    if (!SkarrowTools::Alive(self->manager))
        return false;
    Skarrow_SocialManager_TickWait(self->manager, self->wait, nullptr);
    if (self->wait->remaining > 0)
        return true;
    LoginLogError("SocialManager: the permissions answer did not come in time", self->manager);
    // From here on an answer that still arrives is dropped by the status test in OnAnswer, so it
    // can no longer change the granted flags or log anyone out.
    self->status = 4;
    return false;
}

extern "C" void Skarrow_FacebookPermissionCheck_OnAnswer(CheckSelf* self, LoginMap* result,
                                                         Skarrow_FacebookError_t* error, bool,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPermissionCheck_OnAnswer);
    if (qorv::codegen::NullCheck(self)->status != 0)
        return;
    LoginManager* manager = self->manager;
    if (Skarrow_SocialManager_IsSessionFailure(error, nullptr))
    {
        // The status is set before the log-out, because the log-out raises events and runs other
        // code. Anything that looks at this check meanwhile sees it finished, and a second answer
        // is ignored.
        self->status = 3;
        if (SkarrowTools::Alive(manager))
            Skarrow_SocialManager_LogOutFacebook(manager, nullptr);
        return;
    }
    LoginList* entries = LoginListMember(result, QORV_STRING("data"),
                                         QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    if (entries == nullptr)
    {
        LoginLogError("SocialManager: the permissions answer has no list", manager);
        self->status = 4;
        return;
    }
    // The entries are first copied into pairs of name and status, and the needed permissions are
    // looked up afterwards. An entry without a name is skipped; one without a status is kept with
    // an empty status, which counts as not granted.
    std::vector<std::pair<std::u16string, std::u16string>> granted;
    QorvClass* mapClass = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    for (int32_t i = 0; i < LoginListOps::Count(entries); ++i)
    {
        auto* entry = qorv::codegen::IsInst<LoginMap>(LoginListOps::Get(entries, i), mapClass);
        QorvString* name = LoginText(entry, QORV_STRING("permission"));
        QorvString* status = LoginText(entry, QORV_STRING("status"));
        if (name != nullptr)
            granted.emplace_back(SkarrowHttpBodies::View(name),
                                 status == nullptr ? std::u16string()
                                                   : std::u16string(SkarrowHttpBodies::View(status)));
    }
    bool all = true;
    int32_t flags = 0;
    for (const char16_t* needed : {u"public_profile", u"user_friends"})
    {
        // A permission that is not listed at all stays false and is treated like a declined one.
        // The search does not stop at the first match, so with two entries of the same name the
        // later one decides: "granted" followed by "declined" gives false.
        bool ok = false;
        for (const auto& [name, status] : granted)
            if (name == needed)
                ok = status == u"granted";
        if (!ok)
        {
            all = false;
            LoginLogError("SocialManager: a read permission is not granted: " +
                              SkarrowHttpBodies::Utf8(SkarrowHttpBodies::NewText(std::u16string(needed))),
                          manager);
        }
        else if (std::u16string_view(needed) == u"user_friends")
            flags |= 1;
    }
    // The flags are stored even when the check as a whole falls short. With user_friends granted
    // and public_profile declined, flags is 1 and status becomes 2. Status is written last, so the
    // flags are in place once the log-in sees a finished check.
    if (SkarrowTools::Alive(manager))
        manager->grantedFlags = flags;
    self->status = all ? 1 : 2;
}

// --- SocialLogin ------------------------------------------------------------------------------------

extern "C" void Skarrow_SocialLogin_ctor(LoginSelf* self, LoginManager* manager,
                                         System_Action_1_Boolean_t* callback, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->manager = manager;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_SocialLogin_get_Current(LoginSelf*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_SocialLogin_Reset(LoginSelf*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" int32_t Skarrow_SocialLogin_get_Step(LoginSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->step;
}

// The steps run 0, opening, checking, answers, ended. Opening is left out when the session is
// already open, and renewing is put between two checks when a permission is missing. A call does
// the work of one step and returns true to be called again. After the own user was requested, the
// answer handlers carry the work on and this method only watches the time.
extern "C" bool Skarrow_SocialLogin_MoveNext(LoginSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogin_MoveNext);
    qorv::codegen::NullCheck(self);
    const LoginClasses classes{
        QORV_CLASS("Skarrow.FacebookPermissionCheck"),
        QORV_CLASS("Skarrow.SocialWait"),
        QORV_CLASS("Skarrow.FacebookRequestCallback"),
        QORV_CLASS("Skarrow.FacebookSessionStateHandler"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
        QORV_METHOD("Skarrow.SocialLogin::OnOwnUserAnswer"),
        QORV_METHOD("Skarrow.SocialLogin::OnStateFired")};
    LoginManager* manager = self->manager;
    if (self->step == kStepEnded)
        return false;
    // The result is not reported here: EndLogin needs a living manager, so the log-in just stops.
    if (!SkarrowTools::Alive(manager))
    {
        self->step = kStepEnded;
        return false;
    }
    if (self->step == 0)
    {
        self->session = Skarrow_SocialManager_InitFacebook(manager, nullptr);
        if (self->session == nullptr || !SkarrowTools::Alive(manager))
        {
            LoginEnd(self, false);
            return false;
        }
        // A session that is open already needs no log-in dialog, but its permissions are still
        // checked, since an open session does not tell whether both of them were granted.
        if (Skarrow_FacebookPlugin_IsOpenState(Skarrow_FacebookPlugin_get_State(self->session, nullptr),
                                               nullptr))
        {
            LoginBeginCheck(self, classes);
            return true;
        }
        // The state is set before the session is opened. In the other order, a result delivered
        // from within OpenForRead would be overwritten with kLoggingIn and the opening step would
        // wait for it until the timeout.
        Skarrow_SocialManager_set_FacebookLoginState(manager, kLoggingIn, nullptr);
        Skarrow_FacebookPlugin_OpenForRead(nullptr);
        self->wait = LoginNewWait(classes.wait);
        self->step = kStepOpening;
        return true;
    }
    if (self->step == kStepOpening)
    {
        // This step does not ask the plug-in itself. It reads the manager's log-in state, which
        // depends on InitFacebook having run first, as that call registers the manager's session
        // state handler.
        const int32_t state = manager->facebookLoginState;
        if (state == kLoginFailed)
        {
            // LoginEnd is enough here because the state is already kLoginFailed; LoginFail would
            // set the same value again.
            LoginEnd(self, false);
            return false;
        }
        if (state == kLoggedIn)
        {
            LoginBeginCheck(self, classes);
            return true;
        }
        Skarrow_SocialManager_TickWait(manager, self->wait, nullptr);
        if (self->wait->remaining > 0)
            return true;
        // The plug-in has no pending log-in to cancel here: a session that opens later still moves
        // the log-in state, but this log-in has ended.
        LoginFail(self);
        return false;
    }
    if (self->step == kStepChecking)
    {
        CheckSelf* check = self->check;
        // No time is counted in this step. The check has its own wait and sets status 4 when that
        // runs out, so the polling comes to an end.
        if (check == nullptr || check->status == 0)
            return true;
        const int32_t status = check->status;
        self->check = nullptr;
        if (status == 1)
        {
            self->wait = LoginNewWait(classes.wait);
            // The wait, the flag and the step are all set before the request, because
            // OnOwnUserAnswer accepts an answer only in the answers step. An answer delivered
            // during GraphRequest would otherwise be thrown away. This one wait covers both
            // requests: the friends request that follows does not restart it.
            self->answered = false;
            self->step = kStepAnswers;
            Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
            if (session == nullptr)
            {
                LoginFail(self);
                return false;
            }
            Skarrow_FacebookPlugin_GraphRequest(
                session, QORV_STRING("me"), LoginFields(classes.map, {{"fields", "id,name,first_name"}}),
                kRequestGet,
                LoginRequestCallback(classes.requestCallback, reinterpret_cast<QorvObject*>(self),
                                     classes.ownUserAnswer),
                nullptr);
            // If the answer came within the call and ended the log-in, the step is kStepEnded by
            // now and the coroutine must not go on.
            return self->step == kStepAnswers;
        }
        // Missing permissions are asked for again once. The first check makes checks 1 and allows
        // the renewal; the second makes it 2, so the same status then leads to the log-out below.
        // Without the counter a user who keeps declining would be asked in a loop.
        if (status == 2 && self->checks == 1)
        {
            LoginBeginRenew(self, classes);
            return true;
        }
        if (status == 2)
        {
            LoginLogError("SocialManager: a read permission is still missing after asking again", manager);
            Skarrow_SocialManager_LogOutFacebook(manager, nullptr);
        }
        else
            LoginLogError("SocialManager: the permission check failed", manager);
        LoginFail(self);
        return false;
    }
    if (self->step == kStepRenewing)
    {
        // Which state was reported does not matter here, because the new check reads the
        // permissions anew and decides on them.
        if (self->stateFired)
        {
            LoginBeginCheck(self, classes);
            return true;
        }
        Skarrow_SocialManager_TickWait(manager, self->wait, nullptr);
        if (self->wait->remaining > 0)
            return true;
        LoginLogError("SocialManager: the renewed permissions did not come in time", manager);
        if (self->stateHandler != nullptr)
        {
            Skarrow_FacebookPlugin_remove_SessionStateChanged(self->stateHandler, nullptr);
            self->stateHandler = nullptr;
        }
        // The session is open at this point but lacks a needed permission, so it is closed before
        // the log-in is reported as failed. The log-out also clears the granted flags and the
        // social network data.
        Skarrow_SocialManager_LogOutFacebook(manager, nullptr);
        LoginFail(self);
        return false;
    }
    // Waiting for the own user and the friends: their handlers end the log-in.
    if (self->answered)
    {
        // Reached when a handler has set answered without going through LoginEnd, for example
        // because the manager was gone after a log-out.
        self->step = kStepEnded;
        return false;
    }
    Skarrow_SocialManager_TickWait(manager, self->wait, nullptr);
    if (self->wait->remaining > 0)
        return true;
    LoginFail(self);
    return false;
}

// Takes the first state change after the renewal request and removes itself at once, so later
// changes do not reach this log-in. It only sets a flag; the next MoveNext starts the new check,
// which keeps that work out of the plug-in's event.
extern "C" void Skarrow_SocialLogin_OnStateFired(LoginSelf* self, int32_t, Skarrow_FacebookError_t*,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->stateHandler != nullptr)
    {
        Skarrow_FacebookPlugin_remove_SessionStateChanged(self->stateHandler, nullptr);
        self->stateHandler = nullptr;
    }
    self->stateFired = true;
}

extern "C" void Skarrow_SocialLogin_OnOwnUserAnswer(LoginSelf* self, LoginMap* result,
                                                    Skarrow_FacebookError_t* error, bool,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogin_OnOwnUserAnswer);
    qorv::codegen::NullCheck(self);
    // Drops an answer that comes after the timeout or after the log-in has ended. Without this
    // test a late answer would store a user and request the friends for a log-in that was already
    // reported as failed.
    if (self->answered || self->step != kStepAnswers)
        return;
    LoginManager* manager = self->manager;
    if (!SkarrowTools::Alive(manager))
    {
        self->step = kStepEnded;
        return;
    }
    if (Skarrow_SocialManager_IsSessionFailure(error, nullptr))
    {
        // The log-out comes before the result is reported, so the callback run by LoginEnd already
        // finds the own user and the friends cleared. It raises events, after which the manager
        // has to be tested again.
        Skarrow_SocialManager_LogOutFacebook(manager, nullptr);
        if (!SkarrowTools::Alive(manager))
            return;
    }
    // An error alone does not end the log-in: when it is not a session failure and a result came
    // with it, the result is used.
    if (result == nullptr || Skarrow_SocialManager_IsSessionFailure(error, nullptr))
    {
        self->answered = true;
        QorvString* text = error == nullptr ? nullptr : Skarrow_FacebookError_ToString(error, nullptr);
        LoginLogError("SocialManager: the own user could not be read: " +
                          (text == nullptr ? std::string("no answer") : SkarrowHttpBodies::Utf8(text)),
                      manager);
        LoginEnd(self, false);
        return;
    }
    Skarrow_SocialUser_t* user = LoginUserOf(result, QORV_CLASS("Skarrow.SocialUser"));
    // The user is stored before the friends are requested, so it stays available if the friends
    // answer turns out to be unreadable.
    manager->facebookUser = user;
    // The picture is fetched by id, so a user without one gets no download. It runs as a separate
    // coroutine and the log-in does not wait for it.
    if (LoginHasText(user->userId))
    {
        auto* download =
            qorv::codegen::New<Skarrow_SocialPictureDownload_t>(QORV_CLASS("Skarrow.SocialPictureDownload"));
        auto* handler =
            qorv::codegen::New<Skarrow_SocialPictureHandler_t>(QORV_CLASS("Skarrow.SocialPictureHandler"));
        Skarrow_SocialPictureHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(manager),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.SocialManager::OnPictureDownloaded")), nullptr);
        Skarrow_SocialPictureDownload_ctor(download, user, 0, handler, nullptr);
        LoginStartCoroutine(manager, reinterpret_cast<QorvObject*>(download));
        if (!SkarrowTools::Alive(manager))
            return;
    }
    const int32_t limit =
        Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr),
                                      QORV_STRING("socialFriendsLimit"), kDefaultFriendsLimit, nullptr);
    Skarrow_FacebookPlugin_t* session = Skarrow_FacebookPlugin_get_Instance(nullptr);
    if (session == nullptr)
    {
        self->answered = true;
        LoginLogError("SocialManager: the friends answer could not be read", manager);
        // No friends request goes out from here, so OnFriendsAnswer will not run and the log-in
        // has to be ended in this place.
        manager->facebookFriendsLoaded = true;
        Skarrow_SocialManager_set_FacebookLoginState(manager, kLoginFailed, nullptr);
        LoginEnd(self, false);
        return;
    }
    Skarrow_FacebookPlugin_GraphRequest(
        session, QORV_STRING("me/friends"),
        LoginFields(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"),
                    {{"fields", "id,name,first_name"}, {"limit", std::to_string(limit)}}),
        kRequestGet,
        LoginRequestCallback(QORV_CLASS("Skarrow.FacebookRequestCallback"),
                             reinterpret_cast<QorvObject*>(self),
                             QORV_METHOD("Skarrow.SocialLogin::OnFriendsAnswer")),
        nullptr);
}

extern "C" void Skarrow_SocialLogin_OnFriendsAnswer(LoginSelf* self, LoginMap* result,
                                                    Skarrow_FacebookError_t* error, bool,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLogin_OnFriendsAnswer);
    qorv::codegen::NullCheck(self);
    if (self->answered || self->step != kStepAnswers)
        return;
    // Set before the work below, so that a second answer is refused by the test above even if it
    // arrives while the friends are being stored.
    self->answered = true;
    LoginManager* manager = self->manager;
    if (!SkarrowTools::Alive(manager))
    {
        self->step = kStepEnded;
        return;
    }
    LoginList* entries = LoginListMember(result, QORV_STRING("data"),
                                         QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    // Kept in a variable because the log-out below depends on it and must happen for a session
    // failure only. A missing list alone leaves the session open and is just logged.
    const bool sessionFailed = Skarrow_SocialManager_IsSessionFailure(error, nullptr);
    if (sessionFailed || entries == nullptr)
    {
        // The log-in ends here in every case: a log-in left running would refuse every later one.
        if (sessionFailed)
            Skarrow_SocialManager_LogOutFacebook(manager, nullptr);
        else
            LoginLogError("SocialManager: the friends answer could not be read", manager);
        if (!SkarrowTools::Alive(manager))
            return;
        manager->facebookFriendsLoaded = true;
        LoginEnd(self, false);
        return;
    }
    QorvClass* mapClass = QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>");
    const int32_t received = LoginListOps::Count(entries);
    // The array has one slot per received entry, and an entry that is not a map leaves its slot
    // null. With three entries of which the second is unusable, the array is user, null, user, so
    // StoreFacebookFriends has to be able to take nulls.
    QorvArray* users = qorv::codegen::NewArray(QORV_CLASS("Skarrow.SocialUser"), received);
    for (int32_t i = 0; i < received; ++i)
    {
        auto* entry = qorv::codegen::IsInst<LoginMap>(LoginListOps::Get(entries, i), mapClass);
        if (entry != nullptr)
            qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i) =
                LoginUserOf(entry, QORV_CLASS("Skarrow.SocialUser"));
    }
    Skarrow_SocialManager_StoreFacebookFriends(manager, users, nullptr);
    // Counted from the manager's map after storing, so it can differ from received. With 12
    // entries received and 10 in the map, the event's parameter text is "12;10".
    const int32_t kept =
        manager->facebookFriends == nullptr ? 0 : LoginUserOps::Count(manager->facebookFriends);
    if (Skarrow_AnalyticsTracker_IsFirstTimeToday(QORV_STRING("SocialNetworkFriends"), nullptr))
        Skarrow_AnalyticsTracker_LogEventWithParameters(
            QORV_STRING("SocialNetworkFriends"), QORV_STRING("received;kept"),
            SkarrowHttpBodies::NewText(std::to_string(received) + ";" + std::to_string(kept)), nullptr);
    if (!SkarrowTools::Alive(manager))
        return;
    manager->facebookFriendsLoaded = true;
    // The only place that ends a log-in with success, reached after both answers were read and the
    // friends stored. The pictures are started afterwards, so the callback does not have to wait
    // for them; the callback may also destroy the manager, hence the test that follows.
    LoginEnd(self, true);
    if (SkarrowTools::Alive(manager))
        Skarrow_SocialManager_DownloadFriendPictures(manager, nullptr);
}

// --- SocialManager: session, log-in, log-out --------------------------------------------------------

extern "C" bool Skarrow_SocialManager_get_IsAgeRestricted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_IsAgeRestricted);
    return Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->ageRestricted;
}

extern "C" void Skarrow_SocialManager_SetAgeRestricted(bool restricted, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SetAgeRestricted);
    // The flag is stored before the change is handled, because OnAgeRestrictionChanged reads it
    // from the statics. Lifting the restriction only clears the flag: no log-in is started by it.
    Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->ageRestricted = restricted;
    if (restricted)
        Skarrow_SocialManager_OnAgeRestrictionChanged(nullptr);
}

extern "C" void Skarrow_SocialManager_OnAgeRestrictionChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnAgeRestrictionChanged);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    // The decision may come while no manager lives (the age gate decides early): none is made.
    if (!statics->ageRestricted || !SkarrowTools::Alive(statics->instance))
        return;
    Skarrow_SocialManager_LogOutFacebook(statics->instance, nullptr);
}

extern "C" bool Skarrow_SocialManager_get_CanUseFacebook(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_CanUseFacebook);
    if (Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->ageRestricted)
        return false;
    // A session with a loaded token counts as usable although it is not open yet. The restriction
    // is tested first and outweighs any session state.
    const int32_t state = LoginSessionState();
    return state == kSessionTokenLoaded || (state >= 0 && Skarrow_FacebookPlugin_IsOpenState(state, nullptr));
}

extern "C" bool Skarrow_SocialManager_StartFacebookLogin(LoginManager* self,
                                                         System_Action_1_Boolean_t* callback,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_StartFacebookLogin);
    qorv::codegen::NullCheck(self);
    // A refused start returns false without calling the callback, so the caller has to handle that
    // case by the return value. With true, the result comes through the callback.
    if (self->isLoginRunning ||
        Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->ageRestricted)
        return false;
    self->facebookFriendsLoaded = false;
    // Set before the coroutine starts. If the log-in ended during its very first step, EndLogin
    // would clear the flag and a later assignment here would set it again for good, refusing every
    // further log-in. The view is updated in between so that the online client sees the social
    // part as not ready.
    self->isLoginRunning = true;
    Skarrow_SocialManager_UpdateOnlineSocialView(self, nullptr);
    auto* login = qorv::codegen::New<LoginSelf>(QORV_CLASS("Skarrow.SocialLogin"));
    Skarrow_SocialLogin_ctor(login, self, callback, nullptr);
    LoginStartCoroutine(self, reinterpret_cast<QorvObject*>(login));
    return true;
}

extern "C" Skarrow_FacebookPlugin_t* Skarrow_SocialManager_InitFacebook(LoginManager* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_InitFacebook);
    qorv::codegen::NullCheck(self);
    // InitFacebook runs with every log-in, but the manager's handler may be added just once; a
    // second registration would deliver each state change twice. It is added before Init so that
    // changes during the initialisation are received too.
    if (!self->facebookHandlerAdded)
    {
        self->sessionStateHandler = LoginStateHandler(
            QORV_CLASS("Skarrow.FacebookSessionStateHandler"), reinterpret_cast<QorvObject*>(self),
            QORV_METHOD("Skarrow.SocialManager::OnFacebookSessionStateChanged"));
        Skarrow_FacebookPlugin_add_SessionStateChanged(self->sessionStateHandler, nullptr);
        self->facebookHandlerAdded = true;
    }
    if (!Skarrow_FacebookPlugin_IsSessionOpen(nullptr))
    {
        Skarrow_FacebookPlugin_set_Label(QORV_STRING("Skarrow"), nullptr);
        // A live session that has not opened is kept; a new one without a saved token is made
        // again, now asking for the read permissions.
        if (Skarrow_FacebookPlugin_Init(QORV_STRING(""), kAudienceFriends, nullptr) != nullptr &&
            LoginSessionState() != kSessionTokenLoaded)
        {
            Skarrow_FacebookPlugin_Close(false, nullptr);
            Skarrow_FacebookPlugin_Init(QORV_STRING("public_profile,user_friends"), kAudienceFriends,
                                        nullptr);
        }
    }
    // Read again from the plug-in because the session may have been closed and made anew above. It
    // can be null, which the log-in treats as a failure.
    return Skarrow_FacebookPlugin_get_Instance(nullptr);
}

extern "C" void Skarrow_SocialManager_EndLogin(LoginManager* self, bool success,
                                               System_Action_1_Boolean_t* callback, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The refresh runs while isLoginRunning is still true, so a new log-in cannot be started from
    // inside it. The flag is cleared and the view updated before the callback, which may therefore
    // start the next log-in itself and finds the view ready.
    Skarrow_SocialManager_Refresh(self, nullptr);
    if (SkarrowTools::Alive(self))
    {
        self->isLoginRunning = false;
        Skarrow_SocialManager_UpdateOnlineSocialView(self, nullptr);
    }
    SkarrowCallbacks::SafeInvoke<void>(callback, success);
}

extern "C" void Skarrow_SocialManager_StartPermissionCheck(LoginManager* self, CheckSelf* check,
                                                           const QorvMethod*)
{
    LoginStartCoroutine(qorv::codegen::NullCheck(self), reinterpret_cast<QorvObject*>(check));
}

// The category is looked at first and suffices on its own; the domain is compared only for other
// categories and may be null. A null error is no failure, so callers can pass on what they
// received without a test.
extern "C" bool Skarrow_SocialManager_IsSessionFailure(Skarrow_FacebookError_t* error, const QorvMethod*)
{
    if (error == nullptr)
        return false;
    if (error->category == kCategoryReopenSession || error->category == kCategoryPermission)
        return true;
    return error->domain != nullptr && SkarrowHttpBodies::View(error->domain) == u"session";
}

extern "C" int32_t Skarrow_SocialManager_get_GrantedFlags(LoginManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->grantedFlags;
}

extern "C" void Skarrow_SocialManager_set_GrantedFlags(LoginManager* self, int32_t flags, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->grantedFlags = flags;
}

// Closes the session and removes everything that came from it, then tells the online client and
// the listeners. It also works without a plug-in receiver: the local data is cleared in any case.
// The failing paths of the log-in use it too, so it can run while a log-in is still in progress.
extern "C" void Skarrow_SocialManager_LogOutFacebook(LoginManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_LogOutFacebook);
    qorv::codegen::NullCheck(self);
    if (Skarrow_FacebookPlugin_get_Instance(nullptr) != nullptr)
        Skarrow_FacebookPlugin_Close(true, nullptr);
    if (QorvArray* friends = self->friends)
    {
        // Collects the entries to keep first, because the array's length is fixed and has to be
        // known before the new one is made. An entry known only from the social network is
        // dropped. One that also has a gameCenterPlayer stays and loses its socialNetworkUser. Of
        // a null, a social-only and a combined entry, just the last remains.
        std::vector<Skarrow_Friend_t*> kept;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(friends); ++i)
        {
            Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            if (entry == nullptr ||
                (entry->socialNetworkUser != nullptr && entry->gameCenterPlayer == nullptr))
                continue;
            entry->socialNetworkUser = nullptr;
            kept.push_back(entry);
        }
        QorvArray* left = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), int32_t(kept.size()));
        for (size_t i = 0; i < kept.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_Friend_t*>(left, int32_t(i)) = kept[i];
        self->friends = left;
    }
    self->knownFacebookFriendIds = nullptr;
    self->facebookFriends = nullptr;
    self->facebookUser = nullptr;
    self->grantedFlags = 0;
    // Clears the lowest bit and leaves the others alone, so 3 becomes 2. The friends and the own
    // user are cleared before the session is marked closed, so code run by that setter does not
    // find data of the old session.
    self->loginFlags &= ~1;
    Skarrow_SocialManager_set_IsFacebookSessionOpen(self, false, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    // The view is brought up to date before the change is raised, so a listener that asks the
    // online client already gets the logged-out state.
    Skarrow_SocialManager_UpdateOnlineSocialView(self, nullptr);
    Skarrow_SocialManager_RaiseChanged(self, nullptr);
}

// Copies the manager's present state into the view held by the online client. The view is a
// snapshot: it does not follow later changes, so this has to be called again after the log-in
// flag, the session or the friends change. An existing view is filled again instead of being
// replaced, which keeps references to it valid.
extern "C" void Skarrow_SocialManager_UpdateOnlineSocialView(LoginManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_UpdateOnlineSocialView);
    qorv::codegen::NullCheck(self);
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    if (view == nullptr)
    {
        view = qorv::codegen::New<Skarrow_OnlineSocialView_t>(QORV_CLASS("Skarrow.OnlineSocialView"));
        Skarrow_OnlineSocialView_ctor(view, nullptr);
        self->onlineView = view;
        Skarrow_OnlineServiceClient_set_Social(view, nullptr);
    }
    view->isReady = !self->isLoginRunning;
    view->sessionOpen = self->facebookSessionOpen;
    view->grantedFlags = self->grantedFlags;
    // User id and name are set to null without an own user, so a view that is used again after a
    // log-out does not keep those of the previous user.
    view->userId = self->facebookUser == nullptr ? nullptr : self->facebookUser->userId;
    view->userName = self->facebookUser == nullptr ? nullptr : self->facebookUser->userName;
    // A new list is built on each update and assigned at the end, so code that still holds the
    // former list does not see it change. Without friends the view gets an empty list, not null.
    auto* people =
        LoginPersonOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OnlinePerson>"), 0);
    QorvClass* personClass = QORV_CLASS("Skarrow.OnlinePerson");
    if (self->facebookFriends != nullptr)
        LoginUserOps::ForEach(self->facebookFriends,
                              [&](QorvString* id, Skarrow_SocialUser_t* user)
                              {
                                  if (user == nullptr)
                                      return;
                                  auto* person = qorv::codegen::New<Skarrow_OnlinePerson_t>(personClass);
                                  Skarrow_OnlinePerson_ctor(person, id, user->userName, nullptr);
                                  // The short name is replaced only by a text that is not empty;
                                  // otherwise the person keeps what its constructor left there.
                                  if (LoginHasText(user->nameForFriends))
                                      person->shortName = user->nameForFriends;
                                  person->picture = user->picture;
                                  LoginPersonOps::Add(people, person);
                              });
    view->friends = people;
}
