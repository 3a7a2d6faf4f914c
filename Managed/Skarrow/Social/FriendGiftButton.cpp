// Skarrow.FriendGiftButton (FriendGiftButton.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftButton.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "Skarrow/FriendGiftButton.usages.h"

// Makes a gift button good for one click per arming. Arm stores the friend and switches on the
// touch collider and the button; a click switches both off again, raises a profile counter and
// hands the stored friend to the social manager. Disarm leaves the stored friend in place, and
// OnClick relies on that, since it disarms first and reads the friend afterwards.
extern "C" void Skarrow_FriendGiftButton_ctor(Skarrow_FriendGiftButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftButton_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), reinterpret_cast<QorvObject*>(self));
}

extern "C" void Skarrow_FriendGiftButton_Arm(Skarrow_FriendGiftButton_t* self, Skarrow_Friend_t* friend_,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->armed = friend_;
    // The two parts are handled separately, so when one is not alive it is skipped and the other
    // is still switched.
    if (SkarrowTools::Alive(self->touchArea))
        VexelEngine_Collider_set_enabled_Wrapper(self->touchArea, true, nullptr);
    if (SkarrowTools::Alive(self->button))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->button, true, nullptr);
}

extern "C" void Skarrow_FriendGiftButton_Disarm(Skarrow_FriendGiftButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowTools::Alive(self->touchArea))
        VexelEngine_Collider_set_enabled_Wrapper(self->touchArea, false, nullptr);
    if (SkarrowTools::Alive(self->button))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->button, false, nullptr);
}

extern "C" void Skarrow_FriendGiftButton_OnClick(Skarrow_FriendGiftButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendGiftButton_OnClick);
    Skarrow_FriendGiftButton_Disarm(qorv::codegen::NullCheck(self), nullptr);
    Skarrow_Friend_t* friend_ = self->armed;
    Skarrow_CounterArray_t* counters =
        Skarrow_PlayerProfile_get_Counters(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // The count goes up before the editor and null checks below, so a click that sends nothing is
    // still counted.
    if (counters != nullptr)
        Skarrow_CounterArray_set_Item(counters, 26, Skarrow_CounterArray_get_Item(counters, 26, nullptr) + 1, nullptr);
    // Inside the editor, or when no friend was armed, the click ends here and nothing is sent.
    if (qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor")) || friend_ == nullptr)
        return;
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
        Skarrow_SocialManager_SendToFriend(social, friend_, false, nullptr);
}
