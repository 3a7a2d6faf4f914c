// Skarrow.Layers (LayerTable.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/Layers.h"
#include "VexelEngine/LayerMask.h"
#include "Skarrow/LayerTable.usages.h"

namespace
{
// The project's layer names in slot order.
constexpr const char* kLayerNames[18] = {"Ground",  "Obstacle",    "Platform",   "Character",   "Pickup",
                                         "Train",   "Coin",        "Trigger",    "Environment", "Background",
                                         "Scenery", "Vehicle",     "Ramp",       "Effects",     "UIModel",
                                         "Shadow",  "Placeholder", "TrackCamera"};
} // namespace

// Fills Slot1 to Slot18 by position: slots[i] takes the layer number of kLayerNames[i], so
// "Ground" goes to Slot1 and "TrackCamera" to Slot18. Adding or moving a name means changing both
// arrays alike, and the loop bound with their length.
extern "C" void Skarrow_Layers_ctor(Skarrow_Layers_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    int32_t* slots[18] = {&self->Slot1,  &self->Slot2,  &self->Slot3,  &self->Slot4,  &self->Slot5,
                          &self->Slot6,  &self->Slot7,  &self->Slot8,  &self->Slot9,  &self->Slot10,
                          &self->Slot11, &self->Slot12, &self->Slot13, &self->Slot14, &self->Slot15,
                          &self->Slot16, &self->Slot17, &self->Slot18};
    for (int32_t i = 0; i < 18; ++i)
        *slots[i] = Skarrow_Layers_Resolve(qorv::codegen::NewString(kLayerNames[i]), nullptr);
}

// Builds the table on first use and returns the stored one afterwards, so the names are looked up
// once unless Create is called directly.
extern "C" Skarrow_Layers_t* Skarrow_Layers_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Layers_get_Instance);
    Skarrow_Layers_t* instance = Skarrow_Layers_Statics(QORV_CLASS("Skarrow.Layers"))->instance;
    return instance != nullptr ? instance : Skarrow_Layers_Create(nullptr);
}

extern "C" Skarrow_Layers_t* Skarrow_Layers_Create(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Layers_Create);
    auto* made = qorv::codegen::New<Skarrow_Layers_t>(QORV_CLASS("Skarrow.Layers"));
    Skarrow_Layers_ctor(made, nullptr);
    // Stored only after the constructor has filled the slots, so get_Instance does not return a
    // table with unset slots. A direct call replaces an earlier instance.
    Skarrow_Layers_Statics(QORV_CLASS("Skarrow.Layers"))->instance = made;
    return made;
}

// An unknown name is logged, not raised: -1 is returned and lands in the slot, so a slot must be
// tested for -1 before it is used as a bit number.
extern "C" int32_t Skarrow_Layers_Resolve(QorvString* layerName, const QorvMethod*)
{
    const int32_t layer = VexelEngine_LayerMask_NameToLayer_Wrapper(layerName, nullptr);
    if (layer == -1)
        SkarrowRoute::LogError("Layers: the project has no layer \"" + SkarrowRoute::Utf8(layerName) +
                               "\"; its slot holds -1");
    return layer;
}
