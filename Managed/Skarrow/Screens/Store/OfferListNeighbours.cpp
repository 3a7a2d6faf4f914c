// The stand-ins OfferRowView and OfferHeaderView (OfferListNeighbours.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/TapjoyOffer.h"
#include "mscorlib/Action.h"
#include "Skarrow/OfferListNeighbours.usages.h"

using qorv::codegen::NullCheck;

// Binding a row again replaces its offer, callback, position and flag but leaves the state from
// SetState, so a reused row needs its state set separately.
extern "C" void Skarrow_OfferRowView_Bind(Skarrow_OfferRowView_t* self, Skarrow_TapjoyOffer_t* offer, System_Action_t* clicked,
                                          int32_t position, bool flag, const QorvMethod*)
{
    NullCheck(self)->offer = offer;
    self->clicked = clicked;
    self->position = position;
    self->flag = flag;
}

extern "C" void Skarrow_OfferRowView_SetState(Skarrow_OfferRowView_t* self, int32_t state, const QorvMethod*)
{
    NullCheck(self)->state = state;
}

// A row bound with a null callback ignores clicks. The callback gets no argument, so it must
// already know its offer.
extern "C" void Skarrow_OfferRowView_OnClick(Skarrow_OfferRowView_t* self, const QorvMethod*)
{
    if (System_Action_t* clicked = NullCheck(self)->clicked)
        System_Action_Invoke(clicked, nullptr);
}
