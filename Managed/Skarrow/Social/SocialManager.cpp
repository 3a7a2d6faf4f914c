// Skarrow.SocialManager (SocialManager.decl): the host and life cycle, the state and its events,
// and the backend's signing.
#include <cstring>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/FacebookSessionStateHandler.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PushRegistration.h"
#include "Skarrow/PushTokenCallback.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialManager.usages.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRequest.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"

using qorv::codegen::CallMethod;
using SocialSelf = Skarrow_SocialManager_t;

namespace
{
// The hierarchy container of the managers, which the host is parented under.
constexpr int32_t kSocialManagerContainer = 2;

bool SocialHasText(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

// A new plain callback bound to a method.
System_Action_t* SocialAction(QorvClass* actionClass, SocialSelf* self, const QorvMethod* target)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(action),
                                     reinterpret_cast<QorvObject*>(self), target);
    return action;
}

void SocialRaise(System_Action_t* handlers)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(handlers));
}

Skarrow_GameCenterFriendsService_t* ExistingFriendsService()
{
    return Skarrow_GameCenterFriendsService_get_Exists(nullptr)
               ? Skarrow_GameCenterFriendsService_get_Instance(nullptr)
               : nullptr;
}

// The push registration's answer goes to the manager's token handler.
Skarrow_PushTokenCallback_t* SocialTokenCallback(QorvClass* callbackClass, SocialSelf* self,
                                                 const QorvMethod* target)
{
    auto* received = qorv::codegen::New<Skarrow_PushTokenCallback_t>(callbackClass);
    Skarrow_PushTokenCallback_ctor(received, reinterpret_cast<QorvObject*>(self),
                                   reinterpret_cast<intptr_t>(target), nullptr);
    return received;
}
} // namespace

extern "C" void Skarrow_SocialManager_ctor(SocialSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), reinterpret_cast<QorvObject*>(self));
    self->hasFocus = true;
}

extern "C" SocialSelf* Skarrow_SocialManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_Instance);
    Skarrow_SocialManager_EnsureHost(nullptr);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (statics->quitting || !SkarrowTools::Alive(statics->instance))
        return nullptr;
    return statics->instance;
}

extern "C" bool Skarrow_SocialManager_get_HostExists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_HostExists);
    return SkarrowTools::Alive(Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->instance);
}

extern "C" bool Skarrow_SocialManager_get_IsQuitting(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_IsQuitting);
    return Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->quitting;
}

extern "C" void Skarrow_SocialManager_EnsureHost(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_EnsureHost);
    QorvClass* managerClass = QORV_CLASS("Skarrow.SocialManager");
    auto* statics = Skarrow_SocialManager_Statics(managerClass);
    if (SkarrowTools::Alive(statics->instance) || statics->quitting)
        return;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(managerClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("SocialManager"), true, nullptr);
    if (added == nullptr)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                  QORV_STRING("SocialManager: the social manager's host could not be made")),
                              nullptr, nullptr);
        return;
    }
    auto* transform =
        CallMethod<VexelEngine_Transform_t*>(QORV_METHOD("VexelEngine.Component::get_transform"), added);
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32(transform, kSocialManagerContainer,
                                                                     nullptr);
    Skarrow_HierarchyOrganizer_MoveToLastSibling(transform, nullptr);
}

extern "C" void Skarrow_SocialManager_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_Discard);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    SocialSelf* instance = statics->instance;
    statics->quitting = false;
    if (SkarrowTools::Alive(instance))
    {
        auto* host = CallMethod<VexelEngine_GameObject_t*>(
            QORV_METHOD("VexelEngine.Component::get_gameObject"), instance);
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
    }
    statics->instance = nullptr;
}

extern "C" void Skarrow_SocialManager_Awake(SocialSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_Awake);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (SkarrowTools::Alive(statics->instance) && statics->instance != self)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                  QORV_STRING("SocialManager: a second social manager removes itself")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), self);
        return;
    }
    statics->instance = self;
    Skarrow_SocialManager_LoadFriendCache(self, nullptr);
    // A manager placed in a scene survives the scene's unloading like the made host.
    auto* host =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad(VexelEngine.Object)"), host);
    if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
    {
        self->friendsLoadedHandler = SocialAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.SocialManager::OnFriendsServiceLoaded"));
        self->friendsStateHandler =
            SocialAction(QORV_CLASS("System.Action"), self,
                         QORV_METHOD("Skarrow.SocialManager::OnFriendsServiceStateChanged"));
        Skarrow_GameCenterFriendsService_add_FriendsLoaded(service, self->friendsLoadedHandler, nullptr);
        Skarrow_GameCenterFriendsService_add_StateChanged(service, self->friendsStateHandler, nullptr);
    }
    // Each step below may reach script code: go on only while this is still the instance.
    if (Skarrow_PlayerProfile_get_PushNotificationsEnabled(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                           nullptr))
        Skarrow_PushRegistration_Register(
            SocialTokenCallback(QORV_CLASS("Skarrow.PushTokenCallback"), self,
                                QORV_METHOD("Skarrow.SocialManager::OnPushTokenReceived")),
            nullptr);
    if (!SkarrowTools::Alive(self) || statics->instance != self)
        return;
    Skarrow_SocialManager_StartGameCenterSignIn(self, nullptr);
    if (!SkarrowTools::Alive(self) || statics->instance != self)
        return;
    Skarrow_SocialManager_InitFacebook(self, nullptr);
    if (!SkarrowTools::Alive(self) || statics->instance != self)
        return;
    Skarrow_SocialManager_UpdateOnlineSocialView(self, nullptr);
    if (Skarrow_SocialManager_get_CanUseFacebook(nullptr))
        Skarrow_SocialManager_StartFacebookLogin(self, nullptr, nullptr);
    if (!SkarrowTools::Alive(self) || statics->instance != self)
        return;
    Skarrow_SocialManager_Refresh(self, nullptr);
}

extern "C" void Skarrow_SocialManager_OnDestroy(SocialSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnDestroy);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (statics->instance != self)
        return;
    statics->instance = nullptr;
    if (self->facebookHandlerAdded)
    {
        Skarrow_FacebookPlugin_remove_SessionStateChanged(self->sessionStateHandler, nullptr);
        self->facebookHandlerAdded = false;
    }
    if (self->onlineView != nullptr && Skarrow_OnlineServiceClient_get_Social(nullptr) == self->onlineView)
        Skarrow_OnlineServiceClient_set_Social(nullptr, nullptr);
    if (Skarrow_GameCenterFriendsService_t* service = ExistingFriendsService())
    {
        Skarrow_GameCenterFriendsService_remove_FriendsLoaded(service, self->friendsLoadedHandler, nullptr);
        Skarrow_GameCenterFriendsService_remove_StateChanged(service, self->friendsStateHandler, nullptr);
    }
}

extern "C" void Skarrow_SocialManager_OnApplicationFocus(SocialSelf* self, bool focus, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->hasFocus = focus;
}

extern "C" void Skarrow_SocialManager_OnApplicationPause(SocialSelf* self, bool paused,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnApplicationPause);
    qorv::codegen::NullCheck(self);
    if (paused)
    {
        Skarrow_SocialManager_SaveFriendCacheIfDirty(self, nullptr);
        return;
    }
    // A log-in that runs already refuses the second.
    if (Skarrow_SocialManager_get_CanUseFacebook(nullptr))
        Skarrow_SocialManager_StartFacebookLogin(self, nullptr, nullptr);
    if (!SkarrowTools::Alive(self))
        return;
    QorvString* token = Skarrow_PushRegistration_GetToken(nullptr);
    if (Skarrow_PlayerProfile_get_PushNotificationsEnabled(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                           nullptr) &&
        !SocialHasText(token))
        Skarrow_PushRegistration_Register(
            SocialTokenCallback(QORV_CLASS("Skarrow.PushTokenCallback"), self,
                                QORV_METHOD("Skarrow.SocialManager::OnPushTokenReceived")),
            nullptr);
}

extern "C" void Skarrow_SocialManager_OnApplicationQuit(SocialSelf*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_OnApplicationQuit);
    Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->quitting = true;
}

extern "C" bool Skarrow_SocialManager_get_HasFocus(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->hasFocus;
}

extern "C" void Skarrow_SocialManager_ApplyPushNotificationChoice(SocialSelf* self, bool enabled,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushNotificationChoice = enabled;
    ++self->pushNotificationChoices;
    Skarrow_SocialManager_ApplyPushChoiceAtBackend(self, enabled, nullptr);
}

extern "C" bool Skarrow_SocialManager_get_PushNotificationChoice(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoice;
}

extern "C" int32_t Skarrow_SocialManager_get_PushNotificationChoices(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoices;
}

extern "C" bool Skarrow_SocialManager_get_IsFacebookSessionOpen(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookSessionOpen;
}

extern "C" void Skarrow_SocialManager_set_IsFacebookSessionOpen(SocialSelf* self, bool open,
                                                                const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->facebookSessionOpen == open)
        return;
    self->facebookSessionOpen = open;
    Skarrow_SocialManager_UpdateOnlineSocialView(self, nullptr);
    Skarrow_SocialManager_RaiseStateChanged(self, nullptr);
}

extern "C" bool Skarrow_SocialManager_get_IsGameCenterSignedIn(SocialSelf* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->gameCenterPlayer == nullptr)
        return false;
    Skarrow_GameCenterFriendsService_t* service = ExistingFriendsService();
    return service == nullptr || Skarrow_GameCenterFriendsService_get_State(service, nullptr) != 1;
}

extern "C" bool Skarrow_SocialManager_get_IsGameCenterLoggedIn(SocialSelf* self, const QorvMethod*)
{
    return Skarrow_SocialManager_get_IsGameCenterSignedIn(self, nullptr);
}

extern "C" int32_t Skarrow_SocialManager_get_StatusFlags(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->statusFlags;
}

extern "C" void Skarrow_SocialManager_set_StatusFlags(SocialSelf* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->statusFlags = value;
}

extern "C" bool Skarrow_SocialManager_get_IsConnected(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookSessionOpen ||
           Skarrow_SocialManager_get_IsGameCenterSignedIn(self, nullptr);
}

extern "C" int32_t Skarrow_SocialManager_get_GameCenterSignInState(SocialSelf* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_GameCenterFriendsService_t* service = ExistingFriendsService();
    return service == nullptr ? 0 : Skarrow_GameCenterFriendsService_get_State(service, nullptr);
}

extern "C" void Skarrow_SocialManager_set_GameCenterSignInState(SocialSelf* self, int32_t value,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Skarrow_GameCenterFriendsService_t* service = Skarrow_GameCenterFriendsService_get_Instance(nullptr))
        Skarrow_GameCenterFriendsService_set_State(service, value, nullptr);
}

extern "C" int32_t Skarrow_SocialManager_get_FacebookLoginState(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookLoginState;
}

extern "C" void Skarrow_SocialManager_set_FacebookLoginState(SocialSelf* self, int32_t value,
                                                             const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->facebookLoginState == value)
        return;
    self->facebookLoginState = value;
    SocialRaise(self->facebookLoginStateChangedHandlers);
}

extern "C" bool Skarrow_SocialManager_get_IsLoginRunning(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isLoginRunning;
}

extern "C" void Skarrow_SocialManager_set_IsLoginRunning(SocialSelf* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->isLoginRunning = value;
}

extern "C" bool Skarrow_SocialManager_get_FacebookFriendsLoaded(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookFriendsLoaded;
}

extern "C" void Skarrow_SocialManager_set_FacebookFriendsLoaded(SocialSelf* self, bool value,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->facebookFriendsLoaded = value;
}

extern "C" bool Skarrow_SocialManager_get_FriendsFetchedOnce(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->friendsFetchedOnce;
}

extern "C" float Skarrow_SocialManager_get_LastFriendsFetchTime(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->lastFriendsFetchTime;
}

extern "C" bool Skarrow_SocialManager_get_PicturesPaused(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->picturesPaused;
}

extern "C" void Skarrow_SocialManager_set_PicturesPaused(SocialSelf* self, bool value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->picturesPaused = value;
    if (Skarrow_GameCenterFriendsService_t* service = ExistingFriendsService())
        Skarrow_GameCenterFriendsService_set_PicturesPaused(service, value, nullptr);
}

extern "C" Skarrow_SocialUser_t* Skarrow_SocialManager_get_FacebookUser(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookUser;
}

extern "C" void Skarrow_SocialManager_set_FacebookUser(SocialSelf* self, Skarrow_SocialUser_t* user,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->facebookUser = user;
}

extern "C" bool Skarrow_SocialManager_get_HasFacebookUser(SocialSelf* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookUser != nullptr;
}

extern "C" QorvString* Skarrow_SocialManager_get_FacebookUserId(SocialSelf* self, const QorvMethod*)
{
    Skarrow_SocialUser_t* user = qorv::codegen::NullCheck(self)->facebookUser;
    return user == nullptr ? nullptr : user->userId;
}

extern "C" void Skarrow_SocialManager_set_FacebookUserId(SocialSelf* self, QorvString* id,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_set_FacebookUserId);
    qorv::codegen::NullCheck(self);
    if (!SocialHasText(id))
    {
        self->facebookUser = nullptr;
        return;
    }
    if (self->facebookUser == nullptr)
    {
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(QORV_CLASS("Skarrow.SocialUser"));
        Skarrow_SocialUser_ctor(user, nullptr);
        self->facebookUser = user;
    }
    self->facebookUser->userId = id;
}

extern "C" QorvString* Skarrow_SocialManager_get_OwnName(SocialSelf* self, const QorvMethod*)
{
    Skarrow_SocialUser_t* user = qorv::codegen::NullCheck(self)->facebookUser;
    if (user != nullptr && SocialHasText(user->userName))
        return user->userName;
    return Skarrow_Strings_Get(1539, nullptr);
}

extern "C" QorvString* Skarrow_SocialManager_get_OwnDisplayName(SocialSelf* self, const QorvMethod*)
{
    Skarrow_SocialUser_t* user = qorv::codegen::NullCheck(self)->facebookUser;
    if (user != nullptr && SocialHasText(user->userName))
        return user->userName;
    if (self->gameCenterPlayer != nullptr && SocialHasText(self->gameCenterPlayer->displayName))
        return self->gameCenterPlayer->displayName;
    return Skarrow_Strings_Get(1517, nullptr);
}

extern "C" VexelEngine_Texture2D_t* Skarrow_SocialManager_get_OwnPicture(SocialSelf* self, const QorvMethod*)
{
    Skarrow_GameCenterPlayerInfo_t* player = qorv::codegen::NullCheck(self)->gameCenterPlayer;
    return player == nullptr ? nullptr : player->picture;
}

extern "C" void Skarrow_SocialManager_RaiseChanged(SocialSelf* self, const QorvMethod*)
{
    SocialRaise(qorv::codegen::NullCheck(self)->changedHandlers);
}

extern "C" void Skarrow_SocialManager_RaiseStateChanged(SocialSelf* self, const QorvMethod*)
{
    const bool connected = Skarrow_SocialManager_get_IsConnected(self, nullptr);
    const bool becameConnected = connected && !self->connected;
    self->connected = connected;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->stateChangedHandlers), connected);
    if (becameConnected && SkarrowTools::Alive(self))
        SocialRaise(self->connectedHandlers);
}

extern "C" void Skarrow_SocialManager_OnFriendsServiceLoaded(SocialSelf* self, const QorvMethod*)
{
    if (!SkarrowTools::Alive(self))
        return;
    Skarrow_SocialManager_Refresh(self, nullptr);
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_RaiseChanged(self, nullptr);
}

extern "C" void Skarrow_SocialManager_OnFriendsServiceStateChanged(SocialSelf* self, const QorvMethod*)
{
    if (SkarrowTools::Alive(self))
        Skarrow_SocialManager_RaiseStateChanged(self, nullptr);
}

#define SK_SOCIAL_EVENT(NAME, FIELD, TYPE)                                                                   \
    extern "C" void Skarrow_SocialManager_add_##NAME(SocialSelf* self, TYPE* value, const QorvMethod*)       \
    {                                                                                                        \
        SkarrowEvents::Add(qorv::codegen::NullCheck(self)->FIELD, value);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_SocialManager_remove_##NAME(SocialSelf* self, TYPE* value, const QorvMethod*)    \
    {                                                                                                        \
        SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->FIELD, value);                                 \
    }

SK_SOCIAL_EVENT(Changed, changedHandlers, System_Action_t)
SK_SOCIAL_EVENT(StateChanged, stateChangedHandlers, System_Action_1_Boolean_t)
SK_SOCIAL_EVENT(Connected, connectedHandlers, System_Action_t)
SK_SOCIAL_EVENT(OwnPictureChanged, ownPictureChangedHandlers, System_Action_t)
SK_SOCIAL_EVENT(FacebookLoginStateChanged, facebookLoginStateChangedHandlers, System_Action_t)
#undef SK_SOCIAL_EVENT

extern "C" QorvString* Skarrow_SocialManager_Sign(QorvString* text, const QorvMethod*)
{
    const std::u16string_view view = text == nullptr ? std::u16string_view() : SkarrowHttpBodies::View(text);
    return SkarrowHttpBodies::NewText(socialrules::Sign(view, socialbackend::Secret()));
}

extern "C" QorvString* Skarrow_SocialManager_SignParts(QorvArray* texts, const QorvMethod*)
{
    std::u16string joined;
    const int32_t count = texts == nullptr ? 0 : qorv::codegen::ArrayLength(texts);
    for (int32_t i = 0; i < count; ++i)
        if (QorvString* text = qorv::codegen::ArrayElement<QorvString*>(texts, i))
            joined += SkarrowHttpBodies::View(text);
    return SkarrowHttpBodies::NewText(socialrules::Sign(joined, socialbackend::Secret()));
}

extern "C" Skarrow_SocialRequest_t* Skarrow_SocialManager_SendRequest(QorvString* path, QorvArray* parts,
                                                                      Skarrow_SocialAnswerHandler_t* handler,
                                                                      QorvObject* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_SendRequest);
    auto* request = qorv::codegen::New<Skarrow_SocialRequest_t>(QORV_CLASS("Skarrow.SocialRequest"));
    Skarrow_SocialRequest_ctor(request, path, parts, handler, callback, nullptr);
    return request;
}

extern "C" bool Skarrow_SocialManager_SameSignature(QorvString* expected, QorvString* given, const QorvMethod*)
{
    if (expected == nullptr || given == nullptr)
        return false;
    return socialrules::SameSignature(SkarrowHttpBodies::View(expected), SkarrowHttpBodies::View(given));
}
