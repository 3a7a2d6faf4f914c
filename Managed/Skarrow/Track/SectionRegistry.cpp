// Skarrow.SectionRegistry (SectionRegistry.decl).
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionRegistry.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/SectionRegistry.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowRoute::Alive;

namespace
{
using Section = Skarrow_RouteSection_t;
using SectionList = System_Collections_Generic_List_1_Skarrow_RouteSection_t;

// Callers establish that section is usable first, through Alive or NullCheck, and treat a null
// result as a section without a builder.
Skarrow_RouteBuilder_t* BuilderOf(Section* section)
{
    return CallVirtual<Skarrow_RouteBuilder_t*>(section, Skarrow_RouteSection_get_Builder_Slot);
}

bool IsRange(Skarrow_RouteBuilder_t* builder)
{
    return CallVirtual<bool>(builder, Skarrow_RouteBuilder_get_IsRangeBuilder_Slot);
}

// Asks whether builder is among the ranges held by of; the holder is the second argument, so
// swapping the two reverses the question.
bool InRanges(Skarrow_RouteBuilder_t* builder, Skarrow_RouteBuilder_t* of)
{
    return SkarrowRoute::IndexOf<Skarrow_RouteBuilder_t*>(Skarrow_RouteBuilder_get_Ranges(of, nullptr),
                                                          builder) >= 0;
}

// The registry's order with the registration number as the last tie-break, so that it is a strict
// weak order even where CompareSections answers 0 for builders it cannot order.
bool Before(Section* a, Section* b)
{
    const int32_t order = Skarrow_SectionRegistry_CompareSections(a, b, nullptr);
    if (order != 0)
        return order < 0;
    return a->registration < b->registration;
}

// A stable insertion sort in place: defined for any answer of the comparison, and the registry
// holds a handful of sections.
void SortSections(SectionList* list)
{
    // Example: sections registered as 1, 2, 3 with end positions 100, 300, 200, none finished and
    // none a range builder, end up as 2, 3, 1, the furthest first.
    const int32_t count = SkarrowRoute::Count(list);
    for (int32_t i = 1; i < count; ++i)
    {
        Section* moving = SkarrowRoute::At<Section*>(list, i);
        int32_t j = i - 1;
        // Stops at the first entry that moving doesn't precede, so entries that tie keep their
        // places.
        while (j >= 0 && Before(moving, SkarrowRoute::At<Section*>(list, j)))
        {
            qorv::codegen::ArrayElement<Section*>(list->_items, j + 1) = SkarrowRoute::At<Section*>(list, j);
            --j;
        }
        qorv::codegen::ArrayElement<Section*>(list->_items, j + 1) = moving;
    }
    // The loop writes straight into _items, past the list's own methods, so the version is raised
    // by hand; a managed enumerator that is open across the sort then fails instead of reading a
    // reordered list.
    ++list->_version;
}

// Two boxes overlap only if their intervals meet on all three axes. The comparisons are inclusive,
// so touching counts: x ranges 0 to 2 and 2 to 5 pass the x test.
bool Overlap(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax(), bMin = b.GetMin(), bMax = b.GetMax();
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}
} // namespace

extern "C" void Skarrow_SectionRegistry_ctor(Skarrow_SectionRegistry_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionRegistry_ctor);
    NullCheck(self)->sections = SkarrowRoute::NewList<Section*, SectionList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteSection>"));
}

// Creates the one zero-length array that get_Empty hands to its callers; having no elements, it
// can be shared between them.
extern "C" void Skarrow_SectionRegistry_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionRegistry_cctor);
    static_cast<Skarrow_SectionRegistry_StaticFields*>(QORV_CLASS("Skarrow.SectionRegistry")->staticFields)
        ->empty = qorv::codegen::NewArray(QORV_CLASS("Skarrow.RouteSection"), 0);
}

extern "C" void Skarrow_SectionRegistry_Add(Skarrow_SectionRegistry_t* self, Section* section,
                                            const QorvMethod*)
{
    // Numbers grow with each Add and are not reused after a Remove, so among sections that
    // otherwise tie, the one added earlier comes first. Adding a section again gives it a new,
    // higher number.
    NullCheck(section)->registration = ++NullCheck(self)->registered;
    SkarrowRoute::Add<Section*>(self->sections, section);
    self->needsSort = true;
}

// The builder's shutdown returns its pieces to the pool; the section's destruction raises its
// Removed event at the end of the frame.
extern "C" void Skarrow_SectionRegistry_Remove(Skarrow_SectionRegistry_t* self, Section* section,
                                               const QorvMethod*)
{
    // The entry leaves the list before any builder code runs. If Shutdown calls back into Remove
    // for a section that was listed once, the nested call finds nothing here and returns, so
    // teardown isn't repeated.
    if (!SkarrowRoute::Remove<Section*>(NullCheck(self)->sections, section))
        return;
    // A section that is already destroyed only loses its list entry; there is no shutdown and no
    // second destroy.
    if (!Alive(section))
        return;
    if (Skarrow_RouteBuilder_t* builder = BuilderOf(section))
        CallVirtual<void>(builder, Skarrow_RouteBuilder_Shutdown_Slot);
    // Checked again because Shutdown is a virtual call that may itself have destroyed the section.
    // The whole game object is destroyed, not just the section component.
    if (Alive(section))
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(section), nullptr)),
            nullptr);
}

extern "C" void Skarrow_SectionRegistry_RemoveAll(Skarrow_SectionRegistry_t* self, const QorvMethod*)
{
    // Remove runs builder code that can shorten the list further, hence the second index check.
    // With five sections, if removing index 4 also takes out two others, two remain: indices 3 and
    // 2 are skipped, then 1 and 0 are removed. A section appended by a callback during the walk
    // can stay behind.
    for (int32_t i = SkarrowRoute::Count(NullCheck(self)->sections) - 1; i >= 0; --i)
        if (i < SkarrowRoute::Count(self->sections))
            Skarrow_SectionRegistry_Remove(self, SkarrowRoute::At<Section*>(self->sections, i), nullptr);
}

// Returns the first match in list order, or null if no bounds contain the point. Where bounds
// overlap, the order made by the last sort therefore decides which section wins.
extern "C" Section* Skarrow_SectionRegistry_FindSectionAt(Skarrow_SectionRegistry_t* self, Vector3f point,
                                                          const QorvMethod*)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->sections); ++i)
    {
        Section* section = SkarrowRoute::At<Section*>(self->sections, i);
        Skarrow_RouteBuilder_t* builder = Alive(section) ? BuilderOf(section) : nullptr;
        if (builder == nullptr)
            continue;
        AABB bounds = Skarrow_RouteBuilder_GetBounds(builder, nullptr);
        if (VexelEngine_Bounds_Contains(&bounds, point, nullptr))
            return section;
    }
    return nullptr;
}

// Same walk as FindSectionAt, but with the inclusive box test, so a section that merely touches
// the given bounds is a match.
extern "C" Section* Skarrow_SectionRegistry_FindSectionOverlapping(Skarrow_SectionRegistry_t* self,
                                                                   AABB bounds, const QorvMethod*)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->sections); ++i)
    {
        Section* section = SkarrowRoute::At<Section*>(self->sections, i);
        Skarrow_RouteBuilder_t* builder = Alive(section) ? BuilderOf(section) : nullptr;
        if (builder != nullptr && Overlap(Skarrow_RouteBuilder_GetBounds(builder, nullptr), bounds))
            return section;
    }
    return nullptr;
}

// Builders are script-visible code: every walk goes by index from the end and checks the index
// again after each call.
extern "C" void Skarrow_SectionRegistry_Update(Skarrow_SectionRegistry_t* self, float z, const QorvMethod*)
{
    NullCheck(self);
    // Set by Add and set_Sections. Sorting has to come before the walk below, which depends on the
    // list order.
    if (self->needsSort)
    {
        SortSections(self->sections);
        self->needsSort = false;
    }
    // Going from the end visits sections without a builder and finished ones first, then the
    // nearest end position up to the furthest. A range builder sorts behind the builder that holds
    // it, so it is updated before its holder.
    for (int32_t i = SkarrowRoute::Count(self->sections) - 1; i >= 0; --i)
    {
        if (i >= SkarrowRoute::Count(self->sections))
            continue;
        Section* section = SkarrowRoute::At<Section*>(self->sections, i);
        if (Alive(section))
            Skarrow_RouteSection_UpdateBuilder(section, z, nullptr);
    }
    // Removal waits for a second pass, so that the first has offered z to the sections before any
    // is torn down for being finished. A finished builder that isn't empty yet keeps its section
    // registered until a later call finds it empty.
    for (int32_t i = SkarrowRoute::Count(self->sections) - 1; i >= 0; --i)
    {
        if (i >= SkarrowRoute::Count(self->sections))
            continue;
        Section* section = SkarrowRoute::At<Section*>(self->sections, i);
        Skarrow_RouteBuilder_t* builder = Alive(section) ? BuilderOf(section) : nullptr;
        if (builder == nullptr || (Skarrow_RouteBuilder_get_IsFinished(builder, nullptr) &&
                                   Skarrow_RouteBuilder_get_IsEmpty(builder, nullptr)))
            Skarrow_SectionRegistry_Remove(self, section, nullptr);
    }
}

// A negative answer puts a earlier in the list. The order is: unfinished builders by descending
// end position, then finished ones, then sections without a builder; between two unfinished
// builders, being held as a range overrides the position.
extern "C" int32_t Skarrow_SectionRegistry_CompareSections(Section* a, Section* b, const QorvMethod*)
{
    Skarrow_RouteBuilder_t* builderA = BuilderOf(NullCheck(a));
    Skarrow_RouteBuilder_t* builderB = BuilderOf(NullCheck(b));
    if (builderA == nullptr || builderB == nullptr)
        return builderA == builderB ? 0 : (builderA == nullptr ? 1 : -1);
    const bool finishedA = Skarrow_RouteBuilder_get_IsFinished(builderA, nullptr);
    const bool finishedB = Skarrow_RouteBuilder_get_IsFinished(builderB, nullptr);
    // Two finished builders are equal here (the registration number orders them).
    if (finishedA && finishedB)
        return 0;
    if (finishedA)
        return 1;
    if (finishedB)
        return -1;
    // Held in 64 bits so that the subtraction below can't wrap for values anywhere in the 32-bit
    // range.
    const int64_t za = Skarrow_RouteBuilder_get_BuildEndZ(builderA, nullptr);
    const int64_t zb = Skarrow_RouteBuilder_get_BuildEndZ(builderB, nullptr);
    const bool inB = IsRange(builderA) && InRanges(builderA, builderB);
    const int64_t further = zb - za;
    // With ends 100 for a and 300 for b, further is 200 and the answer is 1, so a goes after b. If
    // b holds a as a range, the answer is 1 even when a reaches further.
    const int32_t result = inB ? 1 : (further > 0 ? 1 : (further < 0 ? -1 : 0));
    if (!IsRange(builderB))
        return result;
    const bool inA = InRanges(builderB, builderA);
    // If only a holds b, a must come first whatever the positions say. If neither holds the other,
    // the positional result stands.
    if (!(inA && inB))
        return inA ? -1 : result;
    SkarrowRoute::LogError("SectionRegistry: the range builders of " + SkarrowRoute::NameOf(a) + " and " +
                               SkarrowRoute::NameOf(b) + " hold each other; their order is undecided",
                           a);
    // With 0 returned, Before falls back to the registration numbers, so the sort still gets a
    // definite order.
    return 0;
}

// Hands out the registry's own list, not a copy; changes made through it don't set needsSort.
extern "C" SectionList* Skarrow_SectionRegistry_get_Sections(Skarrow_SectionRegistry_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->sections;
}

// Only swaps the list: sections in the old one are neither shut down nor destroyed, and those in
// the new one keep the registration numbers they have.
extern "C" void Skarrow_SectionRegistry_set_Sections(Skarrow_SectionRegistry_t* self, SectionList* value,
                                                     const QorvMethod*)
{
    NullCheck(self)->sections = value;
    self->needsSort = true;
}

extern "C" QorvArray* Skarrow_SectionRegistry_get_Empty(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_SectionRegistry_get_Empty);
    return Skarrow_SectionRegistry_Statics(QORV_CLASS("Skarrow.SectionRegistry"))->empty;
}

extern "C" void
Skarrow_SectionRegistry_DrawBounds_VexelEngine_Bounds_VexelEngine_Transform_VexelEngine_Color_Single(
    AABB bounds, VexelEngine_Transform_t* transform, ColorRGBAf colour, float duration, const QorvMethod*)
{
    Vector3f corners[8];
    for (int32_t i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of the index choose the side on x, y and z. Index 5 is binary 101,
        // giving signs (1, -1, 1); with centre 0 and extents (1, 2, 3) that corner is (1, -2, 3).
        const Vector3f sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        Vector3f corner = bounds.m_Center + Vector3f(sign.x * bounds.m_Extent.x, sign.y * bounds.m_Extent.y,
                                                     sign.z * bounds.m_Extent.z);
        // With a live transform the bounds are read as local to it, and moving each corner
        // separately lets a rotated box be drawn rotated. Without one the corners are used as they
        // are.
        if (transform != nullptr && Alive(transform))
            corner = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(transform, corner, nullptr);
        corners[i] = corner;
    }
    // The twelve edges join corners that differ in one axis bit.
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t bit = 1; bit < 8; bit <<= 1)
            if ((i & bit) == 0)
                VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single(
                    corners[i], corners[i | bit], colour, duration, nullptr);
}

// Defaults to opaque red lines that last a quarter of a second.
extern "C" void Skarrow_SectionRegistry_DrawBounds_VexelEngine_Bounds_VexelEngine_Transform(
    AABB bounds, VexelEngine_Transform_t* transform, const QorvMethod*)
{
    Skarrow_SectionRegistry_DrawBounds_VexelEngine_Bounds_VexelEngine_Transform_VexelEngine_Color_Single(
        bounds, transform, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.25f, nullptr);
}

// The null transform means the bounds are drawn as world coordinates.
extern "C" void Skarrow_SectionRegistry_DrawBounds_VexelEngine_Bounds(AABB bounds, const QorvMethod*)
{
    Skarrow_SectionRegistry_DrawBounds_VexelEngine_Bounds_VexelEngine_Transform(bounds, nullptr, nullptr);
}
