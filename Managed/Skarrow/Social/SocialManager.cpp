// Skarrow.SocialManager (SocialManager.decl).
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SocialManager.usages.h"
#include "Skarrow/SocialManager.h"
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
