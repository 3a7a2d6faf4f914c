// Skarrow.RouteBuilder's links and ranges (RouteBuilder.decl), ChildRouteBuilder and
// MainRouteBuilder (RouteLinks.decl).
#include <cstdint>
#include <iterator>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BuildDirective.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChildRouteBuilder.h"
#include "Skarrow/EnvironmentEntry.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MainBuilderRouteSection.h"
#include "Skarrow/MainRouteBuilder.h"
#include "Skarrow/RangeBuilderRouteSection.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/EventArgs.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/RouteLinks.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowRoute::Alive;

namespace
{
using Builder = Skarrow_RouteBuilder_t;
using Child = Skarrow_ChildRouteBuilder_t;
using Main = Skarrow_MainRouteBuilder_t;
using Kind = Skarrow_EnvironmentKind_t;
using BuilderList = System_Collections_Generic_List_1_Skarrow_RouteBuilder_t;
using KindList = System_Collections_Generic_List_1_Skarrow_EnvironmentKind_t;
using IntList = System_Collections_Generic_List_1_Int32_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_EnvironmentEntry_t;
using DirectiveList = System_Collections_Generic_List_1_Skarrow_BuildDirective_t;

// RouteBuilder.GridUnits and MainRouteBuilder.LongChunkLength.
constexpr int32_t kGridUnits = 180;
// Three grid units. A chunk at least this long that does not support the kind in force can end the
// current stretch early, in MainRouteBuilder's ChooseChunkEnvironment.
constexpr int32_t kLongChunkLength = 540;

// Type and variant must both match, so {1, 1} and {1, 2} are different kinds.
bool SameKind(Kind a, Kind b)
{
    return a.type == b.type && a.variant == b.variant;
}

// An empty list contains no kind, so code that filters with an empty list of allowed kinds rejects
// everything.
bool KindIn(KindList* list, Kind kind)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
        if (SameKind(SkarrowRoute::At<Kind>(list, i), kind))
            return true;
    return false;
}

// The zero kind is what Kind{} gives and stands for no environment. The functions that choose a
// kind return it when they have nothing to offer.
bool IsNone(Kind kind)
{
    return kind.type == 0 && kind.variant == 0;
}

// The builder as a range, or null when it is none (a ChildRouteBuilder is the range kind).
Child* AsRange(Builder* builder, QorvClass* childClass)
{
    // The class is read through the pointer below, so null has to leave first. Callers rely on
    // this and pass empty peers and null links straight in.
    if (builder == nullptr)
        return nullptr;
    return qorv::vm::Class::IsSubclassOf(reinterpret_cast<QorvObject*>(builder)->klass, childClass, false)
               ? reinterpret_cast<Child*>(builder)
               : nullptr;
}

// Keeps the lists free of duplicates, so linking the same pair twice leaves one entry on each side
// and a single removal is enough to undo it.
void AddOnce(BuilderList* list, Builder* builder)
{
    if (SkarrowRoute::IndexOf<Builder*>(list, builder) < 0)
        SkarrowRoute::Add<Builder*>(list, builder);
}

std::string BuilderName(Builder* builder)
{
    return builder == nullptr ? std::string("null") : "the builder of " + SkarrowRoute::NameOf(builder->owner);
}
} // namespace

// --- Links and ranges of every builder ---------------------------------------------------------------

extern "C" void Skarrow_RouteBuilder_Link(Builder* self, Builder* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_Link);
    // A null partner or the builder itself is ignored without an error. With a null partner the
    // function returns before self is checked.
    if (other == nullptr || NullCheck(self) == other)
        return;
    // The two layer lists mirror each other. With self on layer 1 and other on layer 3, other
    // enters self's higherBuilders and self enters other's lowerBuilders. On equal layers only
    // self's peerBuilder is set, and a builder holds at most one peer.
    if (self->layer < other->layer)
    {
        AddOnce(self->higherBuilders, other);
        AddOnce(other->lowerBuilders, self);
    }
    else if (self->layer > other->layer)
    {
        AddOnce(self->lowerBuilders, other);
        AddOnce(other->higherBuilders, self);
    }
    else if (self->peerBuilder == nullptr)
        self->peerBuilder = other;
    else if (self->peerBuilder != other)
    {
        SkarrowRoute::LogError(BuilderName(self) + " cannot link " + BuilderName(other) + " of its layer " +
                                   std::to_string(self->layer) + ": its peer is " + BuilderName(self->peerBuilder),
                               self->owner);
        // Nothing was linked, so the ranges of both builders are still right and need no refresh.
        return;
    }
    // Either builder may be a range for the other, so both sides rebuild their lists after the
    // links are in place.
    Skarrow_RouteBuilder_RefreshRanges(self, nullptr);
    Skarrow_RouteBuilder_RefreshRanges(other, nullptr);
}

// Goes by where the partner is found and not by comparing layers, so a link still comes apart if a
// layer number has changed since Link. The ranges are rebuilt even when no link was found.
extern "C" void Skarrow_RouteBuilder_Unlink(Builder* self, Builder* other, const QorvMethod*)
{
    if (other == nullptr || NullCheck(self) == other)
        return;
    // The mirrored entry is removed only when this side held the partner, which keeps the two
    // lists in step.
    if (SkarrowRoute::Remove<Builder*>(self->higherBuilders, other))
        SkarrowRoute::Remove<Builder*>(other->lowerBuilders, self);
    else if (SkarrowRoute::Remove<Builder*>(self->lowerBuilders, other))
        SkarrowRoute::Remove<Builder*>(other->higherBuilders, self);
    else if (self->peerBuilder == other)
        self->peerBuilder = nullptr;
    Skarrow_RouteBuilder_RefreshRanges(self, nullptr);
    Skarrow_RouteBuilder_RefreshRanges(other, nullptr);
}

// Takes each link apart through the virtual Unlink, so the overrides run too: a ChildRouteBuilder
// rebuilds its matching builders and a MainRouteBuilder takes its handlers off the child.
extern "C" void Skarrow_RouteBuilder_UnlinkAll(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    for (BuilderList* list : {self->higherBuilders, self->lowerBuilders})
        while (SkarrowRoute::Count(list) > 0)
        {
            // Unlink normally shortens the list, which is why index 0 is taken each time. It
            // returns early for a null entry and leaves the count as it was, so the entry is then
            // removed directly; otherwise the loop would never end.
            const int32_t before = SkarrowRoute::Count(list);
            CallVirtual<void>(self, Skarrow_RouteBuilder_Unlink_Slot, SkarrowRoute::At<Builder*>(list, 0));
            if (SkarrowRoute::Count(list) == before)
                SkarrowRoute::RemoveAt<Builder*>(list, 0);
        }
    if (self->peerBuilder != nullptr)
        CallVirtual<void>(self, Skarrow_RouteBuilder_Unlink_Slot, self->peerBuilder);
}

// Rebuilds the list of linked ChildRouteBuilders that accept this builder's route kind. The list
// is a snapshot: a later change to the owner's kind or to a child's accepted kinds shows only
// after another refresh.
extern "C" void Skarrow_RouteBuilder_RefreshRanges(Builder* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_RefreshRanges);
    NullCheck(self);
    SkarrowRoute::Clear<Builder*>(self->ranges);
    const int32_t kind = Skarrow_RouteBuilder_get_RouteKind(self, nullptr);
    auto consider = [self, kind](Builder* other)
    {
        // Only ChildRouteBuilders get past this test. The functions that read ranges cast its
        // entries without checking, so nothing else may be added to the list.
        Child* range = AsRange(other, QORV_CLASS("Skarrow.ChildRouteBuilder"));
        if (range != nullptr && CallVirtual<bool>(range, Skarrow_ChildRouteBuilder_Accepts_Slot, kind))
            AddOnce(self->ranges, other);
    };
    // The order is higher layers, lower layers, then the peer. It matters because
    // FindRangeClaiming returns the first match.
    for (BuilderList* list : {self->higherBuilders, self->lowerBuilders})
        for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
            consider(SkarrowRoute::At<Builder*>(list, i));
    consider(self->peerBuilder);
}

// Returns the first range in list order that claims z, or null. If several ranges claim the same
// z, the order set by RefreshRanges decides.
extern "C" Child* Skarrow_RouteBuilder_FindRangeClaiming(Builder* self, int32_t z, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ranges); ++i)
    {
        auto* range = reinterpret_cast<Child*>(SkarrowRoute::At<Builder*>(self->ranges, i));
        if (range != nullptr && CallVirtual<bool>(range, Skarrow_ChildRouteBuilder_Claims_Slot, z))
            return range;
    }
    return nullptr;
}

extern "C" bool Skarrow_RouteBuilder_AnyRangeClaims(Builder* self, int32_t z, const QorvMethod*)
{
    return Skarrow_RouteBuilder_FindRangeClaiming(self, z, nullptr) != nullptr;
}

// Tells whether an unfinished range still holds this builder at the given end. Finished ranges are
// passed over.
extern "C" bool Skarrow_RouteBuilder_IsHeldByLinked(Builder* self, int32_t end, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ranges); ++i)
    {
        auto* range = reinterpret_cast<Child*>(SkarrowRoute::At<Builder*>(self->ranges, i));
        if (range == nullptr || Skarrow_RouteBuilder_get_IsFinished(reinterpret_cast<Builder*>(range), nullptr))
            continue;
        // Either condition is enough. With end at 360, a range whose own end is 360 holds the
        // builder, and so does a range that has built 180 of a target of 540, wherever it ends.
        if (Skarrow_ChildRouteBuilder_get_EndZ(range, nullptr) == end ||
            range->builtLength < CallVirtual<int32_t>(range, Skarrow_RouteBuilder_TargetLength_Slot))
            return true;
    }
    return false;
}

// Decides whether the chunk may be appended at the current build end. Without ranges there is
// nothing to respect, and the function returns before the chunk is even checked for null.
extern "C" bool Skarrow_RouteBuilder_CanPlaceChunk(Builder* self, Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowRoute::Count(self->ranges) == 0)
        return true;
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr);
    const int32_t chunkEnd = end + Skarrow_Chunk_get_Length(NullCheck(chunk), nullptr);
    // The early break relies on the directives being sorted by rising position. With the build end
    // at 360 and a chunk of 180, chunkEnd is 540: an exact directive at 500 refuses the chunk,
    // while one at 540 ends the search.
    DirectiveList* directives = self->directives;
    for (int32_t i = 0; i < SkarrowRoute::Count(directives); ++i)
    {
        const Skarrow_BuildDirective_t directive = SkarrowRoute::At<Skarrow_BuildDirective_t>(directives, i);
        if (directive.Position >= chunkEnd)
            break;
        if (directive.IsExact)
            return false;
    }
    const int32_t kind = Skarrow_RouteBuilder_get_RouteKind(self, nullptr);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ranges); ++i)
    {
        auto* range = reinterpret_cast<Child*>(SkarrowRoute::At<Builder*>(self->ranges, i));
        if (range == nullptr)
            continue;
        // A finished range that ends at or before the build end lies behind the new chunk and no
        // longer has a say. An unfinished one is still checked, since its end can move.
        if (Skarrow_RouteBuilder_get_IsFinished(reinterpret_cast<Builder*>(range), nullptr) &&
            Skarrow_ChildRouteBuilder_get_EndZ(range, nullptr) <= end)
            continue;
        if (!Skarrow_ChildRouteBuilder_Overlaps(range, end, chunkEnd, nullptr))
            return false;
        // An empty requirement demands nothing. Otherwise the chunk has to support at least one of
        // the required kinds, not all of them.
        KindList* required =
            CallVirtual<KindList*>(range, Skarrow_ChildRouteBuilder_RangeRequirement_Slot, kind);
        if (SkarrowRoute::Count(required) > 0 && !Skarrow_Chunk_SupportsAnyEnvironment(chunk, required, nullptr))
            return false;
    }
    return true;
}

// Tests the bounding boxes of the builders on higher and lower layers; the peer is not consulted.
// The limits are inclusive, so a point exactly on a face counts as inside.
extern "C" bool Skarrow_RouteBuilder_AnyLinkedContains(Builder* self, Vector3f point, const QorvMethod*)
{
    NullCheck(self);
    for (BuilderList* list : {self->higherBuilders, self->lowerBuilders})
        for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
            if (Builder* other = SkarrowRoute::At<Builder*>(list, i))
            {
                const Vector3f low = other->bounds.GetMin(), high = other->bounds.GetMax();
                if (point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y &&
                    point.z >= low.z && point.z <= high.z)
                    return true;
            }
    return false;
}

extern "C" void Skarrow_RouteBuilder_ApplyToChunksInRange(Builder* self, float from, float to, const QorvMethod*)
{
    NullCheck(self);
    // Hiding tells listeners, which are script code: the chunks are walked by index with re-checks.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->chunks); ++i)
    {
        Skarrow_Chunk_t* chunk = SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, i);
        if (!Alive(chunk))
            continue;
        const float start = Skarrow_Chunk_get_StartZ(chunk, nullptr);
        const float stop = Skarrow_Chunk_get_EndPoint(chunk, nullptr).z;
        // The third case catches a chunk that covers the whole range: for 100 to 200, a chunk from
        // 0 to 300 has neither end inside. Touching counts as well, so a chunk that stops exactly
        // at 100 is included.
        const bool overlaps = (start >= from && start <= to) || (stop >= from && stop <= to) ||
                              (start <= from && stop >= to);
        // Only the far limit is passed on. The near limit serves to select the chunks and does not
        // restrict what is hidden inside them.
        if (overlaps)
            Skarrow_Chunk_HideObjectsBefore(chunk, to, nullptr);
    }
}

// Returns 0 when the builder has no owner or the owner has been destroyed. The main and range
// sections at the end of this file answer 1 and 3.
extern "C" int32_t Skarrow_RouteBuilder_get_RouteKind(Builder* self, const QorvMethod*)
{
    Skarrow_RouteSection_t* owner = NullCheck(self)->owner;
    return owner != nullptr && Alive(owner) ? CallVirtual<int32_t>(owner, Skarrow_RouteSection_get_Kind_Slot) : 0;
}

// --- ChildRouteBuilder -------------------------------------------------------------------------------

extern "C" void Skarrow_ChildRouteBuilder_ctor(Child* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChildRouteBuilder_ctor);
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(self), nullptr);
    // Each list starts empty, but empty does not mean the same for all of them: no accepted route
    // kinds accepts every kind, no required environments demands nothing, and no allowed
    // environments permits nothing.
    self->acceptedRouteKinds =
        SkarrowRoute::NewList<int32_t, IntList>(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    self->allowedEnvironments =
        SkarrowRoute::NewList<Kind, KindList>(QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    self->requiredEnvironments =
        SkarrowRoute::NewList<Kind, KindList>(QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    self->matchingBuilders =
        SkarrowRoute::NewList<Builder*, BuilderList>(QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteBuilder>"));
}

extern "C" bool Skarrow_ChildRouteBuilder_get_IsRangeBuilder(Child*, const QorvMethod*)
{
    return true;
}

// Follows the live root transform, so the start moves with it, and falls back to the stored origin
// when the root is null or destroyed. The cast drops the fraction: 359.9 becomes 359.
extern "C" int32_t Skarrow_ChildRouteBuilder_get_StartZ(Child* self, const QorvMethod*)
{
    Builder* base = reinterpret_cast<Builder*>(NullCheck(self));
    const float z = base->root != nullptr && Alive(base->root)
                        ? VexelEngine_Transform_get_position(base->root, nullptr).z
                        : base->origin.z;
    return int32_t(z);
}

// Until the first section exists, the range counts as one grid unit long, so a start of 360 gives
// an end of 540 and the range can already claim positions. Later the end is the build end while
// building goes on, and the activated end once finished.
extern "C" int32_t Skarrow_ChildRouteBuilder_get_EndZ(Child* self, const QorvMethod*)
{
    Builder* base = reinterpret_cast<Builder*>(NullCheck(self));
    if (base->sectionCount == 0)
        return Skarrow_ChildRouteBuilder_get_StartZ(self, nullptr) + kGridUnits;
    return base->finished ? Skarrow_RouteBuilder_get_ActivatedEndZ(base, nullptr)
                          : Skarrow_RouteBuilder_get_BuildEndZ(base, nullptr);
}

// Includes the start and excludes the end. For a range from 360 to 540, 360 is inside and 540 is
// not, so two ranges placed end to end never both contain the seam.
extern "C" bool Skarrow_ChildRouteBuilder_Contains(Child* self, int32_t z, const QorvMethod*)
{
    return Skarrow_ChildRouteBuilder_get_StartZ(self, nullptr) <= z && z < Skarrow_ChildRouteBuilder_get_EndZ(self, nullptr);
}

// The mirror of Contains, meant for the far end of a stretch: it excludes the start and includes
// the end. For 360 to 540, 540 is inside and 360 is not.
extern "C" bool Skarrow_ChildRouteBuilder_ContainsAfterStart(Child* self, int32_t z, const QorvMethod*)
{
    return Skarrow_ChildRouteBuilder_get_StartZ(self, nullptr) < z && z <= Skarrow_ChildRouteBuilder_get_EndZ(self, nullptr);
}

// The start and the end of the stretch use different limits so that mere contact does not count.
// Against a range from 360 to 540, the stretches 180 to 360 and 540 to 720 give false, and 180 to
// 540 gives true.
extern "C" bool Skarrow_ChildRouteBuilder_Overlaps(Child* self, int32_t start, int32_t end, const QorvMethod*)
{
    return Skarrow_ChildRouteBuilder_Contains(self, start, nullptr) ||
           Skarrow_ChildRouteBuilder_ContainsAfterStart(self, end, nullptr);
}

// The default claim is the range's own extent. FindRangeClaiming asks through the virtual slot, so
// an override changes which positions builders treat as claimed.
extern "C" bool Skarrow_ChildRouteBuilder_Claims(Child* self, int32_t z, const QorvMethod*)
{
    return Skarrow_ChildRouteBuilder_Contains(self, z, nullptr);
}

// An empty list accepts every route kind. A list holding only 1 accepts builders owned by main
// sections and turns down those of kind 3.
extern "C" bool Skarrow_ChildRouteBuilder_Accepts(Child* self, int32_t routeKind, const QorvMethod*)
{
    IntList* kinds = NullCheck(self)->acceptedRouteKinds;
    if (SkarrowRoute::Count(kinds) == 0)
        return true;
    for (int32_t i = 0; i < SkarrowRoute::Count(kinds); ++i)
        if (SkarrowRoute::At<int32_t>(kinds, i) == routeKind)
            return true;
    return false;
}

// The route kind is ignored here; the parameter is there for overrides. The caller gets the
// builder's own list and not a copy, so changing it changes the range.
extern "C" KindList* Skarrow_ChildRouteBuilder_AllowedEnvironments(Child* self, int32_t, const QorvMethod*)
{
    return NullCheck(self)->allowedEnvironments;
}

extern "C" KindList* Skarrow_ChildRouteBuilder_RangeRequirement(Child* self, int32_t, const QorvMethod*)
{
    return NullCheck(self)->requiredEnvironments;
}

// Reaching the target exactly is enough. The target comes through the virtual slot and may
// therefore differ by builder class.
extern "C" bool Skarrow_ChildRouteBuilder_get_IsLengthReached(Child* self, const QorvMethod*)
{
    return NullCheck(self)->builtLength >= CallVirtual<int32_t>(self, Skarrow_RouteBuilder_TargetLength_Slot);
}

extern "C" BuilderList* Skarrow_ChildRouteBuilder_get_MatchingBuilders(Child* self, const QorvMethod*)
{
    return NullCheck(self)->matchingBuilders;
}

// The counterpart of RefreshRanges, seen from the range: it collects the linked builders whose
// route kind this range accepts. It rebuilds from the link lists, so it has to run after they
// change.
extern "C" void Skarrow_ChildRouteBuilder_RefreshMatching(Child* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChildRouteBuilder_RefreshMatching);
    NullCheck(self);
    // A builder read from a prefab has no list of its own yet.
    if (self->matchingBuilders == nullptr)
        self->matchingBuilders = SkarrowRoute::NewList<Builder*, BuilderList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteBuilder>"));
    SkarrowRoute::Clear<Builder*>(self->matchingBuilders);
    auto consider = [self](Builder* other)
    {
        // The null test comes first because get_RouteKind needs a builder, and a range without a
        // peer passes null here.
        if (other != nullptr &&
            CallVirtual<bool>(self, Skarrow_ChildRouteBuilder_Accepts_Slot, Skarrow_RouteBuilder_get_RouteKind(other, nullptr)))
            AddOnce(self->matchingBuilders, other);
    };
    for (BuilderList* list : {self->higherBuilders, self->lowerBuilders})
        for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
            consider(SkarrowRoute::At<Builder*>(list, i));
    consider(self->peerBuilder);
}

extern "C" void Skarrow_ChildRouteBuilder_Update(Child* self, float z, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChildRouteBuilder_Update);
    // The state is read before the base update so that the event fires only on the update that
    // crosses the target. With a target of 540, going from 360 to 540 raises it; the next update
    // starts out reached and stays silent.
    const bool reached = Skarrow_ChildRouteBuilder_get_IsLengthReached(self, nullptr);
    Skarrow_RouteBuilder_Update(reinterpret_cast<Builder*>(self), z, nullptr);
    // Without listeners no event arguments are created. Listeners may unsubscribe during the call,
    // as MainRouteBuilder does.
    if (!reached && Skarrow_ChildRouteBuilder_get_IsLengthReached(self, nullptr))
        if (auto* handlers = SkarrowEvents::Read(self->lengthReached))
            Skarrow_RouteEventHandler_Invoke(handlers, reinterpret_cast<QorvObject*>(self),
                                             qorv::codegen::New<System_EventArgs_t>(QORV_CLASS("System.EventArgs")),
                                             nullptr);
}

// The base Link has to come first, since the matching builders are gathered from the links it
// writes.
extern "C" void Skarrow_ChildRouteBuilder_Link(Child* self, Builder* other, const QorvMethod*)
{
    Skarrow_RouteBuilder_Link(reinterpret_cast<Builder*>(self), other, nullptr);
    Skarrow_ChildRouteBuilder_RefreshMatching(self, nullptr);
}

// Refreshing before the base Unlink would put the departing builder back into the matching list.
extern "C" void Skarrow_ChildRouteBuilder_Unlink(Child* self, Builder* other, const QorvMethod*)
{
    Skarrow_RouteBuilder_Unlink(reinterpret_cast<Builder*>(self), other, nullptr);
    Skarrow_ChildRouteBuilder_RefreshMatching(self, nullptr);
}

extern "C" void Skarrow_ChildRouteBuilder_add_LengthReached(Child* self, Skarrow_RouteEventHandler_t* handler,
                                                            const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->lengthReached, handler);
}

extern "C" void Skarrow_ChildRouteBuilder_remove_LengthReached(Child* self, Skarrow_RouteEventHandler_t* handler,
                                                               const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->lengthReached, handler);
}

// --- MainRouteBuilder --------------------------------------------------------------------------------

namespace
{
// An entry drawn with the builder's generator among those whose kind passes the test; null when
// none does.
template <class Test> Skarrow_EnvironmentEntry_t* PickEntry(Main* self, Test&& test)
{
    // Works in two passes: count the fitting entries, draw an index below that count, then walk to
    // that entry. The test has to give the same answer both times, or the index no longer fits.
    EntryList* entries = self->environmentEntries;
    int32_t fitting = 0;
    for (int32_t i = 0; i < SkarrowRoute::Count(entries); ++i)
    {
        Skarrow_EnvironmentEntry_t* entry = SkarrowRoute::At<Skarrow_EnvironmentEntry_t*>(entries, i);
        if (entry != nullptr && test(entry->Kind))
            ++fitting;
    }
    // Leaves before the draw, so a search without a result does not advance the generator. A
    // search with even one fitting entry does advance it, so adding or removing a call shifts
    // every later draw.
    if (fitting == 0)
        return nullptr;
    int32_t draw = self->random != nullptr
                       ? Skarrow_RandomGenerator_Range_Int32_Int32(self->random, 0, fitting, nullptr)
                       : 0;
    for (int32_t i = 0; i < SkarrowRoute::Count(entries); ++i)
    {
        Skarrow_EnvironmentEntry_t* entry = SkarrowRoute::At<Skarrow_EnvironmentEntry_t*>(entries, i);
        // The countdown comes last so that only fitting entries lower it. If A, C and D fit but B
        // does not, a draw of 1 passes A, skips B and returns C.
        if (entry != nullptr && test(entry->Kind) && draw-- == 0)
            return entry;
    }
    return nullptr;
}

// Returns 0 without drawing when there is nothing to choose between. A count of 0 also gives 0, so
// callers have to rule out an empty list before indexing.
int32_t RandomIndex(Main* self, int32_t count)
{
    return self->random != nullptr && count > 1
               ? Skarrow_RandomGenerator_Range_Int32_Int32(self->random, 0, count, nullptr)
               : 0;
}

// The new stretch lasts the length of the entry switched to, from the activated length on.
Kind SwitchTo(Main* self, Skarrow_EnvironmentEntry_t* entry)
{
    // With 1080 activated and an entry of length 900, the stretch ends at 1980.
    self->environmentEnd = self->activatedLength + entry->Length;
    self->currentEnvironmentEntry = entry;
    return entry->Kind;
}

// Takes both handlers off the child. It relies on the handler objects made in Init being kept for
// the builder's lifetime, so the ones removed are the ones that were added.
void Forget(Main* self, Child* child)
{
    Skarrow_ChildRouteBuilder_remove_LengthReached(child, self->childLengthHandler, nullptr);
    Skarrow_RouteBuilder_remove_Changed(reinterpret_cast<Builder*>(child), self->childChangedHandler, nullptr);
}
} // namespace

extern "C" void Skarrow_MainRouteBuilder_ctor(Main* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MainRouteBuilder_ctor);
    Skarrow_SectionRouteBuilder_ctor(reinterpret_cast<Skarrow_SectionRouteBuilder_t*>(self), nullptr);
    self->environmentEntries = SkarrowRoute::NewList<Skarrow_EnvironmentEntry_t*, EntryList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentEntry>"));
}

extern "C" void Skarrow_MainRouteBuilder_Init(Main* self, Skarrow_RouteManager_t* manager, Skarrow_RouteSection_t* owner,
                                              int32_t buildMode, int32_t activationMode, int32_t hint,
                                              Skarrow_RandomGenerator_t* random, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MainRouteBuilder_Init);
    NullCheck(self);
    if (self->environmentEntries == nullptr)
        self->environmentEntries = SkarrowRoute::NewList<Skarrow_EnvironmentEntry_t*, EntryList>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentEntry>"));
    // The handlers are made once and survive a repeated Init, so subscriptions from before it can
    // still be removed. Until they exist, Link connects builders without listening to them.
    if (self->childLengthHandler == nullptr)
    {
        self->childLengthHandler = SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
            QORV_CLASS("Skarrow.RouteEventHandler"), self, QORV_METHOD("Skarrow.MainRouteBuilder::OnChildLengthReached"));
        self->childChangedHandler = SkarrowRoute::Handler<Skarrow_RouteEventHandler_t>(
            QORV_CLASS("Skarrow.RouteEventHandler"), self, QORV_METHOD("Skarrow.MainRouteBuilder::OnChildChanged"));
    }
    // The seeded generator decides the first stretch; the base Init draws the first sections with it.
    Skarrow_RouteBuilder_Init(reinterpret_cast<Builder*>(self), manager, owner, buildMode, activationMode, hint, random,
                              nullptr);
    // Clears what an earlier run may have left, so the missing-entries error can be logged once
    // more after each Init.
    self->currentEnvironmentEntry = nullptr;
    self->missingEntryLogged = false;
    Skarrow_EnvironmentEntry_t* entry = PickEntry(self, [](Kind) { return true; });
    if (entry == nullptr)
        return;
    self->currentEnvironmentEntry = entry;
    // The first stretch is counted from zero, so its end is simply the entry's length. Later ones
    // go through SwitchTo and start from the activated length.
    self->environmentEnd = entry->Length;
    CallVirtual<void>(self, Skarrow_RouteBuilder_set_CurrentEnvironment_Slot, entry->Kind);
}

// While a tutorial section is set and the profile has not completed the tutorial, that section is
// returned every time and both the list and the key are ignored. Without a profile the normal
// choice applies.
extern "C" Skarrow_SectionChunkSet_t* Skarrow_MainRouteBuilder_ChooseFromList(
    Main* self, System_Collections_Generic_List_1_Skarrow_KeyedSectionEntry_t* list, int32_t key, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->tutorialSection))
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        if (profile != nullptr && !Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr))
            return self->tutorialSection;
    }
    return Skarrow_RouteBuilder_ChooseFromList(reinterpret_cast<Builder*>(self), list, key, nullptr);
}

// Adds the demands of a range to the base check. They apply only if a range claims the current
// build end; elsewhere the base answer stands.
extern "C" bool Skarrow_MainRouteBuilder_CanUseSection(Main* self, Skarrow_SectionChunkSet_t* section,
                                                       const QorvMethod*)
{
    Builder* base = reinterpret_cast<Builder*>(NullCheck(self));
    if (!Skarrow_RouteBuilder_CanUseSection(base, section, nullptr))
        return false;
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(base, nullptr);
    Child* range = Skarrow_RouteBuilder_FindRangeClaiming(base, end, nullptr);
    if (range == nullptr)
        return true;
    const int32_t length = Skarrow_SectionChunkSet_get_Length(section, nullptr);
    const int32_t extracted = Skarrow_SectionChunkSet_get_ExtractedLength(section, nullptr);
    // A mismatch is reported but does not refuse the section. The room test below uses the
    // declared length.
    if (length != extracted)
        SkarrowRoute::LogError(BuilderName(base) + ": the section " + SkarrowRoute::NameOf(section) + " is " +
                                   std::to_string(length) + " long but its chunks give " + std::to_string(extracted),
                               self->owner);
    KindList* allowed = CallVirtual<KindList*>(range, Skarrow_ChildRouteBuilder_AllowedEnvironments_Slot,
                                               Skarrow_RouteBuilder_get_RouteKind(base, nullptr));
    // The section has to fit in what is left of the range. With the range ending at 900 and the
    // build end at 360, 540 remain: a section of 540 fits and one of 720 is refused. An unfinished
    // range ends at its build end so far, so the answer can change as it grows.
    if (Skarrow_ChildRouteBuilder_get_EndZ(range, nullptr) - end < length)
        return false;
    bool anyAllowed = false;
    for (int32_t i = 0; i < SkarrowRoute::Count(allowed) && !anyAllowed; ++i)
        anyAllowed = Skarrow_SectionChunkSet_IsEnvironmentAllowed(section, SkarrowRoute::At<Kind>(allowed, i), nullptr);
    if (!anyAllowed)
        return false;
    // Allowing one of the range's kinds is not enough: each kind listed in the section's chunk
    // data must be allowed too. A section without chunk data passes this step.
    KindList* data = Skarrow_SectionChunkSet_get_ChunkData(section, nullptr);
    for (int32_t i = 0; i < SkarrowRoute::Count(data); ++i)
        if (!KindIn(allowed, SkarrowRoute::At<Kind>(data, i)))
            return false;
    return true;
}

// Chooses in a fixed order: the kinds of a claiming range, then a switch to a new stretch, then
// the kind in force, and last a kind of the chunk's own or from the table. Besides returning a
// kind it may move currentEnvironmentEntry and environmentEnd.
extern "C" Kind Skarrow_MainRouteBuilder_ChooseChunkEnvironment(Main* self, Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    Builder* base = reinterpret_cast<Builder*>(NullCheck(self));
    // Copied before any switch, because SwitchTo replaces the entry it is read from.
    const Kind current = self->currentEnvironmentEntry != nullptr ? self->currentEnvironmentEntry->Kind : Kind{};
    // Uses the activated end, whereas CanUseSection looks at the build end.
    Child* range = Skarrow_RouteBuilder_FindRangeClaiming(base, Skarrow_RouteBuilder_get_ActivatedEndZ(base, nullptr),
                                                          nullptr);
    if (range != nullptr)
    {
        KindList* allowed = CallVirtual<KindList*>(range, Skarrow_ChildRouteBuilder_AllowedEnvironments_Slot,
                                                   Skarrow_RouteBuilder_get_RouteKind(base, nullptr));
        Skarrow_EnvironmentEntry_t* entry = PickEntry(self, [allowed](Kind kind) { return KindIn(allowed, kind); });
        // Drawing the entry already in force does not restart its stretch; only a different entry
        // sets a new end.
        if (entry != nullptr)
            return entry == self->currentEnvironmentEntry ? current : SwitchTo(self, entry);
        // None of the entries fits the range, so one of its allowed kinds is drawn directly and
        // the current stretch stays as it was. An empty list gives no environment.
        const int32_t count = SkarrowRoute::Count(allowed);
        return count > 0 ? SkarrowRoute::At<Kind>(allowed, RandomIndex(self, count)) : Kind{};
    }
    NullCheck(chunk);
    KindList* own = Skarrow_Chunk_get_AllowedEnvironments(chunk, nullptr);
    const int32_t ownCount = SkarrowRoute::Count(own);
    const bool entriesExist = SkarrowRoute::Count(self->environmentEntries) > 0;
    // Only whether something was found matters here, but the search still takes a draw from the
    // generator when an entry fits.
    const bool anySupported =
        PickEntry(self, [chunk](Kind kind) { return Skarrow_Chunk_SupportsEnvironment(chunk, kind, nullptr); }) != nullptr;
    const bool hasCurrent = !IsNone(current);
    const bool supportsCurrent = hasCurrent && Skarrow_Chunk_SupportsEnvironment(chunk, current, nullptr);
    const int32_t length = Skarrow_Chunk_get_Length(chunk, nullptr);
    // A switch needs a supported entry and one of three reasons: no kind in force, a stretch that
    // has run out, or a long chunk that cannot carry the current kind. With 900 activated and the
    // end at 1080, an unsupporting chunk of 540 switches, while one of 360 does not.
    const bool switching =
        entriesExist && anySupported &&
        (!hasCurrent || base->activatedLength >= self->environmentEnd ||
         (length >= kLongChunkLength && !supportsCurrent));
    if (switching)
    {
        Skarrow_EnvironmentEntry_t* entry = PickEntry(
            self,
            [chunk, current, ownCount](Kind kind)
            {
                // A chunk without kinds of its own takes any entry. With exactly one, a supported
                // entry may repeat the current kind; with two or more the current kind is
                // excluded, so the switch brings a different one.
                if (ownCount == 0)
                    return true;
                return Skarrow_Chunk_SupportsEnvironment(chunk, kind, nullptr) &&
                       (ownCount == 1 || !SameKind(kind, current));
            });
        if (entry != nullptr)
            return entry == self->currentEnvironmentEntry ? current : SwitchTo(self, entry);
        SkarrowRoute::LogError(BuilderName(base) + ": no environment entry fits the chunk " +
                                   SkarrowRoute::NameOf(chunk) + " after kind " +
                                   SkarrowRoute::Utf8(Skarrow_EnvironmentKind_ToString(const_cast<Kind*>(&current), nullptr)) +
                                   " at " + std::to_string(Skarrow_RouteBuilder_get_ActivatedEndZ(base, nullptr)),
                               self->owner);
        return Kind{};
    }
    // The stretch is still running and the chunk supports its kind, so nothing changes and no
    // further draw is made.
    if (hasCurrent && supportsCurrent)
        return current;
    if (!entriesExist && self->currentEnvironmentEntry == nullptr && !self->missingEntryLogged)
    {
        // Without environment entries there is no stretch to switch to: the kind in force stays.
        self->missingEntryLogged = true;
        SkarrowRoute::LogError(BuilderName(base) + " has no environment entries; the chunks keep their kinds",
                               self->owner);
    }
    if (ownCount == 0)
    {
        // None of these pairs is the zero kind, so the result is never mistaken for no
        // environment.
        static const Kind kinds[] = {{1, 1}, {1, 2}, {1, 4}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {32, 0}};
        return kinds[RandomIndex(self, int32_t(std::size(kinds)))];
    }
    // The chunk has at least one kind here, so the index is valid. The current entry and its end
    // are left alone, and a later chunk that supports the kind in force returns to it.
    return SkarrowRoute::At<Kind>(own, RandomIndex(self, ownCount));
}

// Landing exactly on the end counts as exceeding: 900 activated plus 180 against an end of 1080
// gives true. The sum is made in 64 bits so that a large length cannot wrap around.
extern "C" bool Skarrow_MainRouteBuilder_WouldExceedEnvironment(Main* self, int32_t length, const QorvMethod*)
{
    return int64_t(length) + NullCheck(self)->activatedLength >= self->environmentEnd;
}

// Extends the base check by having each environment entry validate itself; null entries are
// skipped.
extern "C" void Skarrow_MainRouteBuilder_CheckMiddleWeights(Main* self, VexelEngine_Object_t* context, const QorvMethod*)
{
    Skarrow_RouteBuilder_CheckMiddleWeights(reinterpret_cast<Builder*>(NullCheck(self)), context, nullptr);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->environmentEntries); ++i)
        if (auto* entry = SkarrowRoute::At<Skarrow_EnvironmentEntry_t*>(self->environmentEntries, i))
            Skarrow_EnvironmentEntry_Validate(entry, nullptr);
}

extern "C" void Skarrow_MainRouteBuilder_Link(Main* self, Builder* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MainRouteBuilder_Link);
    Skarrow_RouteBuilder_Link(reinterpret_cast<Builder*>(NullCheck(self)), other, nullptr);
    Child* child = AsRange(other, QORV_CLASS("Skarrow.ChildRouteBuilder"));
    if (child == nullptr || self->childLengthHandler == nullptr)
        return;
    // Removing before adding keeps one subscription per event when the same child is linked again.
    // Otherwise its events would arrive twice.
    Forget(self, child);
    Skarrow_ChildRouteBuilder_add_LengthReached(child, self->childLengthHandler, nullptr);
    Skarrow_RouteBuilder_add_Changed(reinterpret_cast<Builder*>(child), self->childChangedHandler, nullptr);
}

extern "C" void Skarrow_MainRouteBuilder_Unlink(Main* self, Builder* other, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MainRouteBuilder_Unlink);
    Skarrow_RouteBuilder_Unlink(reinterpret_cast<Builder*>(NullCheck(self)), other, nullptr);
    Child* child = AsRange(other, QORV_CLASS("Skarrow.ChildRouteBuilder"));
    if (child != nullptr && self->childLengthHandler != nullptr)
        Forget(self, child);
}

// The directive carries specialSection, where the two child handlers below pass null.
extern "C" void Skarrow_MainRouteBuilder_AddSpecialSectionAt(Main* self, int32_t position, const QorvMethod*)
{
    Skarrow_RouteBuilder_AddDirective(reinterpret_cast<Builder*>(NullCheck(self)), position, 1, 1, true,
                                      self->specialSection, nullptr);
}

// Adds a directive at the child's target end. The cast is unchecked and relies on Link subscribing
// this handler only to ChildRouteBuilders.
extern "C" void Skarrow_MainRouteBuilder_OnChildLengthReached(Main* self, QorvObject* sender, System_EventArgs_t*,
                                                              const QorvMethod*)
{
    NullCheck(self);
    auto* child = reinterpret_cast<Child*>(sender);
    if (child == nullptr)
        return;
    // Both handlers go at once, so whichever of the child's two events comes first adds the
    // directive and the other goes unheard until the child is linked again.
    Forget(self, child);
    Skarrow_RouteBuilder_AddDirective(reinterpret_cast<Builder*>(self),
                                      CallVirtual<int32_t>(child, Skarrow_RouteBuilder_TargetEndZ_Slot), 0, 1, true,
                                      nullptr, nullptr);
}

// Works like OnChildLengthReached but places the directive at the child's current build end, since
// the child may not have reached its target.
extern "C" void Skarrow_MainRouteBuilder_OnChildChanged(Main* self, QorvObject* sender, System_EventArgs_t*,
                                                        const QorvMethod*)
{
    NullCheck(self);
    auto* child = reinterpret_cast<Child*>(sender);
    if (child == nullptr)
        return;
    Forget(self, child);
    Skarrow_RouteBuilder_AddDirective(reinterpret_cast<Builder*>(self),
                                      Skarrow_RouteBuilder_get_BuildEndZ(reinterpret_cast<Builder*>(child), nullptr), 0,
                                      1, true, nullptr, nullptr);
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_MainRouteBuilder_get_TutorialSection(Main* self, const QorvMethod*)
{
    return NullCheck(self)->tutorialSection;
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_MainRouteBuilder_get_SpecialSection(Main* self, const QorvMethod*)
{
    return NullCheck(self)->specialSection;
}

// Null until Init has picked an entry, and it stays null while the builder has no entries.
extern "C" Skarrow_EnvironmentEntry_t* Skarrow_MainRouteBuilder_get_CurrentEnvironmentEntry(Main* self,
                                                                                          const QorvMethod*)
{
    return NullCheck(self)->currentEnvironmentEntry;
}

// Measured in activated length, not as a z position, so it is to be compared with activatedLength.
extern "C" int32_t Skarrow_MainRouteBuilder_get_EnvironmentEnd(Main* self, const QorvMethod*)
{
    return NullCheck(self)->environmentEnd;
}

// --- The sections of these builders ------------------------------------------------------------------

extern "C" Builder* Skarrow_MainBuilderRouteSection_get_Builder(Skarrow_MainBuilderRouteSection_t* self,
                                                                const QorvMethod*)
{
    return reinterpret_cast<Builder*>(NullCheck(self)->configuredBuilder);
}

// This number reaches the builders through get_RouteKind and is matched against the accepted route
// kinds of the ranges, so changing it alters which ranges apply to main builders.
extern "C" int32_t Skarrow_MainBuilderRouteSection_get_Kind(Skarrow_MainBuilderRouteSection_t*, const QorvMethod*)
{
    return 1;
}

extern "C" Builder* Skarrow_RangeBuilderRouteSection_get_Builder(Skarrow_RangeBuilderRouteSection_t* self,
                                                                 const QorvMethod*)
{
    return reinterpret_cast<Builder*>(NullCheck(self)->configuredBuilder);
}

// Differs from the main section's 1, so a range can accept one sort of builder and turn down the
// other.
extern "C" int32_t Skarrow_RangeBuilderRouteSection_get_Kind(Skarrow_RangeBuilderRouteSection_t*, const QorvMethod*)
{
    return 3;
}
