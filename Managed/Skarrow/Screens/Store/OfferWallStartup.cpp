// Skarrow.OfferWallStartup (OfferWallStartup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallStartup.h"
#include "Skarrow/OfferWallStartup.usages.h"

// Sets the offer wall going: Start fetches the manager's shared instance and initialises it, while
// the constructor only checks self, as the object has no state to fill here.
extern "C" void Skarrow_OfferWallStartup_ctor(Skarrow_OfferWallStartup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_OfferWallStartup_Start(Skarrow_OfferWallStartup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_OfferWallManager_Initialise(Skarrow_OfferWallManager_get_Instance(nullptr), nullptr);
}
