// Skarrow.SocialUser (SocialUser.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/SocialUser.usages.h"

// Starts a new user with its three text fields set to string literals rather than null, and with a
// score of zero.
extern "C" void Skarrow_SocialUser_ctor(Skarrow_SocialUser_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialUser_ctor);
    qorv::codegen::NullCheck(self)->userId = QORV_STRING("");
    self->userName = QORV_STRING("");
    self->nameForFriends = QORV_STRING("");
    self->score = 0;
}
