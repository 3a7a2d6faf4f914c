// The stand-ins RecyclingListView, ListViewAdapter, OfferRowView and OfferHeaderView
// (OfferListNeighbours.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListViewAdapter.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/RecyclingListView.h"
#include "Skarrow/TapjoyOffer.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "Skarrow/OfferListNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using OlnViews = System_Collections_Generic_List_1_VexelEngine_Component_t;
using OlnViewOps = qorv::corlib::ListOps<OlnViews, VexelEngine_Component_t*>;
} // namespace

extern "C" void Skarrow_ListViewAdapter_ctor(Skarrow_ListViewAdapter_t* self, const QorvMethod*)
{
    // The constructor has no fields to fill; the null check is all it does.
    NullCheck(self);
}

// Rebuilds the whole view list at once: every row is asked for through the adapter's virtual
// slots, with the former view of the same index offered for reuse.
extern "C" void Skarrow_RecyclingListView_SetAdapter(Skarrow_RecyclingListView_t* self, Skarrow_ListViewAdapter_t* adapter,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RecyclingListView_SetAdapter);
    NullCheck(self)->adapter = adapter;
    self->adapterCount += 1;
    // The old list has to be picked up before the field is replaced, since the loop below takes
    // its reusable views from it.
    OlnViews* kept = self->views;
    OlnViews* views = OlnViewOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Component>"));
    self->views = views;
    // A null adapter still counts in adapterCount and leaves the view list empty.
    if (adapter == nullptr)
        return;
    const int32_t count = qorv::codegen::CallVirtual<int32_t>(adapter, Skarrow_ListViewAdapter_get_ItemCount_Slot);
    for (int32_t i = 0; i < count; ++i)
    {
        // With 3 kept views and 5 items, rows 0 to 2 get their old view and rows 3 and 4 get null,
        // which leaves creation to the adapter. With 2 items the third view just drops out of the
        // list.
        VexelEngine_Component_t* old = kept != nullptr && i < OlnViewOps::Count(kept) ? OlnViewOps::Get(kept, i) : nullptr;
        // Added in row order, so a view's position in the list equals its item index.
        OlnViewOps::Add(views, qorv::codegen::CallVirtual<VexelEngine_Component_t*>(
                                adapter, Skarrow_ListViewAdapter_CreateOrBindView_Slot, old, i));
    }
}

// Replaces the row's data but not its state, which keeps its value until SetState is called.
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

extern "C" void Skarrow_OfferRowView_OnClick(Skarrow_OfferRowView_t* self, const QorvMethod*)
{
    // A row bound without a callback ignores the click.
    if (System_Action_t* clicked = NullCheck(self)->clicked)
        System_Action_Invoke(clicked, nullptr);
}
