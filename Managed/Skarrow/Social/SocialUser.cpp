// Skarrow.SocialUser (SocialUser.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/SocialUser.h"
#include "mscorlib/Action.h"
#include "Skarrow/SocialUser.usages.h"

extern "C" void Skarrow_SocialUser_ctor(Skarrow_SocialUser_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialUser_ctor);
    qorv::codegen::NullCheck(self)->userId = QORV_STRING("");
    self->userName = QORV_STRING("");
    self->score = 0;
}
