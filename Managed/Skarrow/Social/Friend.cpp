// Skarrow.Friend (Friend.decl): the stand-in of the friends list's record.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/Friend.h"
#include "Skarrow/SocialUser.h"

extern "C" void Skarrow_Friend_ctor(Skarrow_Friend_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" QorvString* Skarrow_Friend_get_Name(Skarrow_Friend_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->socialNetworkUser != nullptr && self->socialNetworkUser->userName != nullptr)
        return self->socialNetworkUser->userName;
    return self->name;
}

extern "C" void Skarrow_Friend_set_Name(Skarrow_Friend_t* self, QorvString* name, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
}
