// SkarrowTests.SocialConnectOwner (SocialConnectOwner.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/SocialLoginFlow.h"
#include "SkarrowTests/SocialConnectOwner.h"
#include "SkarrowTests/SocialConnectOwner.usages.h"

extern "C" void SkarrowTests_SocialConnectOwner_ConnectSocial(SkarrowTests_SocialConnectOwner_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SocialConnectOwner_ConnectSocial);
    qorv::codegen::NullCheck(self);
    if (self->flow == nullptr)
    {
        self->flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(QORV_CLASS("Skarrow.SocialLoginFlow"));
        Skarrow_SocialLoginFlow_ctor(self->flow, nullptr, nullptr, nullptr, nullptr);
    }
    self->connects += 1;
    if (Skarrow_SocialLoginFlow_ConnectSocial(self->flow, nullptr))
        self->started += 1;
}
