// Skarrow.AnimationLayers and AnimationLayerEntry, stand-ins (AnimationLayers.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationLayerEntry.h"
#include "Skarrow/AnimationLayers.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/AnimationLayers.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using LayerEntries = System_Collections_Generic_List_1_Skarrow_AnimationLayerEntry_t;
using LayerEntryOps = qorv::corlib::ListOps<LayerEntries, Skarrow_AnimationLayerEntry_t*>;
} // namespace

// Only stores what it is given; neither the name nor the bone is checked, and the bone may be
// null.
extern "C" void Skarrow_AnimationLayerEntry_ctor(Skarrow_AnimationLayerEntry_t* self, QorvString* clipName,
                                                 int32_t kind, VexelEngine_Transform_t* bone, const QorvMethod*)
{
    NullCheck(self)->clipName = clipName;
    self->kind = kind;
    self->bone = bone;
}

extern "C" void Skarrow_AnimationLayers_ctor(Skarrow_AnimationLayers_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationLayers_ctor);
    NullCheck(self)->entries =
        LayerEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationLayerEntry>"));
}

extern "C" void Skarrow_AnimationLayers_Reset(Skarrow_AnimationLayers_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationLayers_Reset);
    NullCheck(self);
    // The list is made when it is missing, so the Clear below always has one to work on.
    if (self->entries == nullptr)
        self->entries =
            LayerEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationLayerEntry>"));
    // The list is emptied and not replaced, so anyone who holds a reference to it sees it empty
    // too.
    LayerEntryOps::Clear(self->entries);
    // Counts every call, including those that found the list already empty.
    ++self->resets;
}

extern "C" void Skarrow_AnimationLayers_AddEntry(Skarrow_AnimationLayers_t* self, Skarrow_AnimationLayerEntry_t* entry,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationLayers_AddEntry);
    NullCheck(self);
    // A null entry is dropped without a message, so this method never puts a null into the list.
    // The same entry may be added twice and is then kept twice.
    if (entry == nullptr)
        return;
    // Makes the list on first use, so adding does not depend on an earlier Reset.
    if (self->entries == nullptr)
        self->entries =
            LayerEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationLayerEntry>"));
    LayerEntryOps::Add(self->entries, entry);
}
