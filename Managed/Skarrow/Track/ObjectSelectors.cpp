// Skarrow.ObjectSelector and its five selectors (ObjectSelectors.decl).
//
// Selected handlers are script code: Populate raises them last and touches nothing after.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DistanceBucketSelector.h"
#include "Skarrow/DistanceBucketWeightedSelector.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectSelectedHandler.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/RandomChildSelector.h"
#include "Skarrow/RandomListSelector.h"
#include "Skarrow/WeightedObject.h"
#include "Skarrow/WeightedObjectSelector.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ObjectSelectors.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;

namespace SkarrowSelectors
{
using SkarrowRoute::Alive;
using Results = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using Entries = System_Collections_Generic_List_1_Skarrow_WeightedObject_t;
// DistanceBucketSelector.BucketLength: the stretch of track, in units, a bucket selector keeps its choice
// for.
constexpr int32_t kBucketLength = 2000;

void Add(Results* results, VexelEngine_GameObject_t* object)
{
    SkarrowRoute::Add<VexelEngine_GameObject_t*>(NullCheck(results), object);
}

void Hide(VexelEngine_GameObject_t* object)
{
    if (Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr))
        VexelEngine_GameObject_SetActive_Wrapper(object, false, nullptr);
}

VexelEngine_Transform_t* OwnTransform(Skarrow_ObjectSelector_t* self)
{
    if (!Alive(self->ownTransform))
        self->ownTransform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    return self->ownTransform;
}

// The 2000-unit stretch of track the selector stands in.
int32_t BucketOf(Skarrow_ObjectSelector_t* self, int32_t length)
{
    const Vector3f position = VexelEngine_Transform_get_position(OwnTransform(self), nullptr);
    return int32_t(std::floor(position.z / float(length)));
}

// A uniform index in [0, count) from the engine's random generator.
int32_t Draw(int32_t count)
{
    return VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
}
} // namespace SkarrowSelectors

extern "C" void Skarrow_ObjectSelector_Init(Skarrow_ObjectSelector_t* self, const QorvMethod*)
{
    NullCheck(self)->ownTransform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    Skarrow_ObjectSelector_HideChildren(self, nullptr);
    self->initialised = true;
}

extern "C" void Skarrow_ObjectSelector_EnsureInit(Skarrow_ObjectSelector_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->initialised)
        CallVirtual<void>(self, Skarrow_ObjectSelector_Init_Slot);
}

extern "C" void
Skarrow_ObjectSelector_Populate(Skarrow_ObjectSelector_t* self, SkarrowSelectors::Results* results,
                                System_Collections_Generic_List_1_Skarrow_ObjectSelector_t* context,
                                const QorvMethod*)
{
    CallVirtual<void>(NullCheck(self), Skarrow_ObjectSelector_Select_Slot, results);
    if (auto* handlers = SkarrowEvents::Read(self->selected))
        Skarrow_ObjectSelectedHandler_Invoke(handlers, context, nullptr);
}

extern "C" void Skarrow_ObjectSelector_HideChildren(Skarrow_ObjectSelector_t* self, const QorvMethod*)
{
    VexelEngine_Transform_t* own = SkarrowSelectors::OwnTransform(NullCheck(self));
    for (int32_t i = 0;
         SkarrowSelectors::Alive(own) && i < VexelEngine_Transform_get_childCount_Wrapper(own, nullptr); ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(own, i, nullptr);
        if (SkarrowSelectors::Alive(child))
            VexelEngine_GameObject_SetActive_Wrapper(
                VexelEngine_Component_get_gameObject_Wrapper(
                    reinterpret_cast<VexelEngine_Component_t*>(child), nullptr),
                false, nullptr);
    }
}

extern "C" void Skarrow_ObjectSelector_add_Selected(Skarrow_ObjectSelector_t* self,
                                                    Skarrow_ObjectSelectedHandler_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->selected, handler);
}

extern "C" void Skarrow_ObjectSelector_remove_Selected(Skarrow_ObjectSelector_t* self,
                                                       Skarrow_ObjectSelectedHandler_t* handler,
                                                       const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->selected, handler);
}

extern "C" void Skarrow_RandomChildSelector_Select(Skarrow_RandomChildSelector_t* self,
                                                   SkarrowSelectors::Results* results, const QorvMethod*)
{
    auto* base = reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self));
    Skarrow_ObjectSelector_EnsureInit(base, nullptr);
    VexelEngine_Transform_t* own = SkarrowSelectors::OwnTransform(base);
    if (!SkarrowSelectors::Alive(own))
        return;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(own, nullptr);
    if (count <= 0)
        return;
    const int32_t drawn = SkarrowSelectors::Draw(count);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(own, i, nullptr);
        if (!SkarrowSelectors::Alive(child))
            continue;
        auto* object = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(child), nullptr);
        if (i == drawn)
            SkarrowSelectors::Add(results, object);
        else
            SkarrowSelectors::Hide(object);
    }
}

extern "C" void Skarrow_RandomListSelector_ctor(Skarrow_RandomListSelector_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomListSelector_ctor);
    NullCheck(self)->objects = SkarrowRoute::NewList<VexelEngine_GameObject_t*, SkarrowSelectors::Results>(
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
}

extern "C" void Skarrow_RandomListSelector_Select(Skarrow_RandomListSelector_t* self,
                                                  SkarrowSelectors::Results* results, const QorvMethod*)
{
    Skarrow_ObjectSelector_EnsureInit(reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self)), nullptr);
    const int32_t count = SkarrowRoute::Count(self->objects);
    if (count <= 0)
        return;
    const int32_t drawn = SkarrowSelectors::Draw(count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* object = SkarrowRoute::At<VexelEngine_GameObject_t*>(self->objects, i);
        if (i == drawn)
            SkarrowSelectors::Add(results, object);
        else
            SkarrowSelectors::Hide(object);
    }
}

extern "C" void Skarrow_DistanceBucketSelector_ctor(Skarrow_DistanceBucketSelector_t* self, const QorvMethod*)
{
    NullCheck(self)->bucket = -1;
}

extern "C" void Skarrow_DistanceBucketSelector_Select(Skarrow_DistanceBucketSelector_t* self,
                                                      SkarrowSelectors::Results* results, const QorvMethod*)
{
    auto* base = reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self));
    Skarrow_ObjectSelector_EnsureInit(base, nullptr);
    const int32_t bucket = SkarrowSelectors::BucketOf(base, SkarrowSelectors::kBucketLength);
    if (bucket == self->bucket)
    {
        if (SkarrowSelectors::Alive(self->chosen))
            SkarrowSelectors::Add(results, self->chosen);
        return;
    }
    self->bucket = bucket;
    const int32_t count = self->objects != nullptr ? qorv::codegen::ArrayLength(self->objects) : 0;
    self->chosen = count > 0 ? qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(
                                   self->objects, SkarrowSelectors::Draw(count))
                             : nullptr;
    if (SkarrowSelectors::Alive(self->chosen))
        SkarrowSelectors::Add(results, self->chosen);
}

extern "C" void Skarrow_WeightedObject_ctor(Skarrow_WeightedObject_t*, const QorvMethod*) {}

extern "C" VexelEngine_GameObject_t* Skarrow_WeightedObject_get_Object(Skarrow_WeightedObject_t* self,
                                                                       const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" float Skarrow_WeightedObject_get_Weight(Skarrow_WeightedObject_t* self, const QorvMethod*)
{
    return NullCheck(self)->weight;
}

extern "C" void Skarrow_WeightedObjectSelector_ctor(Skarrow_WeightedObjectSelector_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedObjectSelector_ctor);
    NullCheck(self)->entries = SkarrowRoute::NewList<Skarrow_WeightedObject_t*, SkarrowSelectors::Entries>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.WeightedObject>"));
}

// The sum of the weights up to the first empty entry.
extern "C" void Skarrow_WeightedObjectSelector_ComputeTotalWeight(Skarrow_WeightedObjectSelector_t* self,
                                                                  const QorvMethod*)
{
    float total = 0.0f;
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->entries); ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedObject_t*>(self->entries, i);
        if (entry == nullptr)
            break;
        total += entry->weight;
    }
    self->totalWeight = total;
}

extern "C" void Skarrow_WeightedObjectSelector_Init(Skarrow_WeightedObjectSelector_t* self, const QorvMethod*)
{
    Skarrow_ObjectSelector_Init(reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self)), nullptr);
    Skarrow_WeightedObjectSelector_ComputeTotalWeight(self, nullptr);
}

extern "C" float Skarrow_WeightedObjectSelector_get_TotalWeight(Skarrow_WeightedObjectSelector_t* self,
                                                                const QorvMethod*)
{
    return NullCheck(self)->totalWeight;
}

// The entry whose stretch of the running sum holds r; a draw at the very end of the range (r equal
// to the total weight) takes the last entry of positive weight.
extern "C" void Skarrow_WeightedObjectSelector_SelectWithDraw(Skarrow_WeightedObjectSelector_t* self,
                                                              SkarrowSelectors::Results* results, float r,
                                                              const QorvMethod*)
{
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->entries);
    if (count <= 0)
        return;
    int32_t chosen = -1;
    int32_t lastPositive = -1;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedObject_t*>(self->entries, i);
        if (entry == nullptr)
            continue;
        if (entry->weight > 0.0f)
            lastPositive = i;
        if (chosen < 0)
        {
            sum += entry->weight;
            if (r < sum)
                chosen = i;
        }
    }
    if (chosen < 0)
        chosen = lastPositive;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entry = SkarrowRoute::At<Skarrow_WeightedObject_t*>(self->entries, i);
        if (entry == nullptr)
            continue;
        if (i == chosen)
            SkarrowSelectors::Add(results, entry->target);
        else
            SkarrowSelectors::Hide(entry->target);
    }
}

extern "C" void Skarrow_WeightedObjectSelector_Select(Skarrow_WeightedObjectSelector_t* self,
                                                      SkarrowSelectors::Results* results, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeightedObjectSelector_Select);
    Skarrow_ObjectSelector_EnsureInit(reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self)), nullptr);
    if (SkarrowRoute::Count(self->entries) == 0)
        return;
    if (qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isEditor")))
        Skarrow_WeightedObjectSelector_ComputeTotalWeight(self, nullptr);
    const float r = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, self->totalWeight, nullptr);
    Skarrow_WeightedObjectSelector_SelectWithDraw(self, results, r, nullptr);
}

extern "C" void Skarrow_DistanceBucketWeightedSelector_ctor(Skarrow_DistanceBucketWeightedSelector_t* self,
                                                            const QorvMethod*)
{
    Skarrow_WeightedObjectSelector_ctor(reinterpret_cast<Skarrow_WeightedObjectSelector_t*>(NullCheck(self)),
                                        nullptr);
    self->bucket = -1;
}

extern "C" void Skarrow_DistanceBucketWeightedSelector_Select(Skarrow_DistanceBucketWeightedSelector_t* self,
                                                              SkarrowSelectors::Results* results,
                                                              const QorvMethod*)
{
    auto* base = reinterpret_cast<Skarrow_ObjectSelector_t*>(NullCheck(self));
    Skarrow_ObjectSelector_EnsureInit(base, nullptr);
    const int32_t bucket = SkarrowSelectors::BucketOf(base, SkarrowSelectors::kBucketLength);
    if (bucket == self->bucket)
    {
        if (SkarrowSelectors::Alive(self->chosen))
            SkarrowSelectors::Add(results, self->chosen);
        return;
    }
    self->bucket = bucket;
    const int32_t before = SkarrowRoute::Count(NullCheck(results));
    Skarrow_WeightedObjectSelector_Select(reinterpret_cast<Skarrow_WeightedObjectSelector_t*>(self), results,
                                          nullptr);
    if (SkarrowRoute::Count(results) > before)
        self->chosen = SkarrowRoute::At<VexelEngine_GameObject_t*>(results, SkarrowRoute::Count(results) - 1);
}
