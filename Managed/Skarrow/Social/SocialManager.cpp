// Skarrow.SocialManager (SocialManager.decl).
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialManager.usages.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRequest.h"
#include "VexelEngine/PlayerPrefs.h"

extern "C" Skarrow_SocialManager_t* Skarrow_SocialManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_Instance);
    auto* statics = Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_SocialManager_t>(QORV_CLASS("Skarrow.SocialManager"));
        Skarrow_SocialManager_ctor(made, QORV_METHOD("Skarrow.SocialManager::.ctor"));
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" void Skarrow_SocialManager_ApplyPushNotificationChoice(Skarrow_SocialManager_t* self, bool enabled,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->pushNotificationChoice = enabled;
    ++self->pushNotificationChoices;
    Skarrow_SocialManager_ApplyPushChoiceAtBackend(self, enabled, nullptr);
}

extern "C" bool Skarrow_SocialManager_get_PushNotificationChoice(Skarrow_SocialManager_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoice;
}

extern "C" int32_t Skarrow_SocialManager_get_PushNotificationChoices(Skarrow_SocialManager_t* self,
                                                                     const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pushNotificationChoices;
}

extern "C" bool Skarrow_SocialManager_get_IsFacebookSessionOpen(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->facebookSessionOpen;
}

extern "C" void Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_t* self, bool open,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->facebookSessionOpen = open;
}

extern "C" bool Skarrow_SocialManager_get_IsGameCenterLoggedIn(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gameCenterLoggedIn;
}

extern "C" void Skarrow_SocialManager_set_IsGameCenterLoggedIn(Skarrow_SocialManager_t* self, bool loggedIn,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->gameCenterLoggedIn = loggedIn;
}

extern "C" bool Skarrow_SocialManager_get_HostExists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_get_HostExists);
    return Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->hostExists;
}

extern "C" void Skarrow_SocialManager_set_HostExists(bool value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_set_HostExists);
    Skarrow_SocialManager_Statics(QORV_CLASS("Skarrow.SocialManager"))->hostExists = value;
}

extern "C" int32_t Skarrow_SocialManager_get_GameCenterSignInState(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->gameCenterSignInState;
}

extern "C" void Skarrow_SocialManager_set_GameCenterSignInState(Skarrow_SocialManager_t* self, int32_t value,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->gameCenterSignInState = value;
}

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
