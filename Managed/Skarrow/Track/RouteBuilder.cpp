// Skarrow.RouteBuilder, SectionRouteBuilder and EnvironmentSpan (RouteBuilder.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BuildDirective.h"
#include "Skarrow/BuilderRouteSection.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/ChunkSpawnedHandler.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentSpan.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedSectionEntry.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteEventHandler.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/SectionEntry.h"
#include "Skarrow/SectionGroup.h"
#include "Skarrow/SectionPieceSpawnedHandler.h"
#include "Skarrow/SectionRouteBuilder.h"
#include "Skarrow/SectionUsageRule.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/EventArgs.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/RouteBuilder.usages.h"

using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowRoute::Alive;

namespace
{
using Builder = Skarrow_RouteBuilder_t;
using ChunkList = System_Collections_Generic_List_1_Skarrow_Chunk_t;
using SectionList = System_Collections_Generic_List_1_Skarrow_SectionChunkSet_t;
using BuilderList = System_Collections_Generic_List_1_Skarrow_RouteBuilder_t;
using SpanList = System_Collections_Generic_List_1_Skarrow_EnvironmentSpan_t;
using KeyedList = System_Collections_Generic_List_1_Skarrow_KeyedSectionEntry_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_SectionEntry_t;
using GroupList = System_Collections_Generic_List_1_Skarrow_SectionGroup_t;
using DirectiveList = System_Collections_Generic_List_1_Skarrow_BuildDirective_t;

// RouteBuilder.BuildAhead, ActivationAhead and ReleaseBehind, in units.
constexpr int32_t kBuildAhead = 2000;
// Smaller than the build distance, so a chunk is normally laid out some 800 units before it comes
// due for activation.
constexpr int32_t kActivationAhead = 1200;
// Added to a chunk's end before it is compared with the character's position, so a chunk just
// passed stays in place for a while.
constexpr int32_t kReleaseBehind = 170;
// The empty route box: 60 wide, 90 high, no length, standing on the origin.
const Vector3f kEmptyRouteExtent(30.0f, 45.0f, 0.0f);
// Equal to the box's half height, so its lower face lies at the origin's height: 45 - 45 = 0, with
// the top at 90.
constexpr float kEmptyRouteLift = 45.0f;
// The scheduler's window: its jobs grow urgent towards 1100 ahead of and 2000 behind the character.
constexpr int32_t kSchedulerAhead = 1100;
// Used in Update only to form the second bound given to the scheduler; releasing chunks uses
// kReleaseBehind instead.
constexpr int32_t kSchedulerBehind = 2000;
// The limit of a forced activation: everything built.
constexpr float kActivateAll = 2147483648.0f;

VexelEngine_Transform_t* TransformOf(void* component)
{
    // The cast from void* is unchecked: the caller must pass an engine component. Chunks, section
    // pieces and route sections are handed in without a cast of their own.
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

void SetActive(void* component, bool active)
{
    // Switches the whole game object the component sits on, not just the component, so everything
    // beneath it follows.
    VexelEngine_GameObject_SetActive_Wrapper(VexelEngine_Component_get_gameObject_Wrapper(
                                                 static_cast<VexelEngine_Component_t*>(component), nullptr),
                                             active, nullptr);
}

System_Type_t* TypeOf(QorvClass* klass)
{
    // Turns a runtime class into the type object that the engine's component lookup by type
    // expects.
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

QorvObject* ComponentOf(VexelEngine_Transform_t* transform, QorvClass* klass)
{
    // Gives null when the object carries no component of that class; both spawn methods put the
    // result through NullCheck, so a prefab without its script fails at the spawn and not later.
    return reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(transform), TypeOf(klass), nullptr));
}

void Encapsulate(AABB& box, const AABB& other)
{
    // The box is stored as centre and half size, so the union goes through corners: take the lower
    // and upper corner of both boxes, then convert back. A flat box at z 0 joined with a chunk
    // from 0 to 90 gives low 0, high 90, centre 45 and half size 45.
    const Vector3f low =
        Vector3f(std::fmin(box.GetMin().x, other.GetMin().x), std::fmin(box.GetMin().y, other.GetMin().y),
                 std::fmin(box.GetMin().z, other.GetMin().z));
    // Both corners must be known before the box is written, since GetMin and GetMax read the box
    // that the last line changes.
    const Vector3f high =
        Vector3f(std::fmax(box.GetMax().x, other.GetMax().x), std::fmax(box.GetMax().y, other.GetMax().y),
                 std::fmax(box.GetMax().z, other.GetMax().z));
    // Centre is the mean of the corners, extent half their distance; swapping low and high would
    // give negative extents.
    box.SetCenterAndExtent((low + high) * 0.5f, (high - low) * 0.5f);
}

// The chunk build scheduler and the selector set, which a builder read from a prefab lacks.
void EnsureJobs(Builder* self, QorvClass* schedulerClass, QorvClass* selectorList)
{
    // An existing scheduler is kept, with the jobs it still holds, so this can be called again
    // before each use; ActivateChunk and ReleaseChunk do so just before they schedule.
    if (self->scheduler == nullptr)
    {
        self->scheduler = qorv::codegen::New<Skarrow_ChunkBuildScheduler_t>(schedulerClass);
        Skarrow_ChunkBuildScheduler_ctor(self->scheduler, nullptr);
    }
    if (self->activatedObjects == nullptr)
        self->activatedObjects =
            SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, System_Collections_Generic_List_1_Skarrow_ObjectSelector_t>(
                selectorList);
}

bool ChunkSpawnedThisFrame(Builder* self, Skarrow_Chunk_t* chunk)
{
    // A linear search by reference. The list is emptied at the start of Update, so "this frame"
    // means since the latest Update began, including chunks spawned between two updates.
    return SkarrowRoute::IndexOf<Skarrow_Chunk_t*>(self->chunksSpawnedThisFrame, chunk) >= 0;
}

// The lists a builder read from a prefab may lack: its constructor's lists are made again when
// the prefab's data left them out.
void EnsureLists(Builder* self, QorvClass* chunkList, QorvClass* sectionList, QorvClass* builderList,
                 QorvClass* spanList, QorvClass* keyedList, QorvClass* entryList, QorvClass* groupList,
                 QorvClass* directiveList)
{
    // Each list is made only when it is null. A list already filled from the prefab's data keeps
    // its entries, which is why both the constructor and Init can call this.
    if (self->directives == nullptr)
        self->directives = SkarrowRoute::NewList<Skarrow_BuildDirective_t, DirectiveList>(directiveList);
    if (self->chunks == nullptr)
        self->chunks = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    if (self->chunksSpawnedThisFrame == nullptr)
        self->chunksSpawnedThisFrame = SkarrowRoute::NewList<Skarrow_Chunk_t*, ChunkList>(chunkList);
    if (self->sections == nullptr)
        self->sections = SkarrowRoute::NewList<Skarrow_SectionChunkSet_t*, SectionList>(sectionList);
    if (self->higherBuilders == nullptr)
        self->higherBuilders = SkarrowRoute::NewList<Builder*, BuilderList>(builderList);
    if (self->lowerBuilders == nullptr)
        self->lowerBuilders = SkarrowRoute::NewList<Builder*, BuilderList>(builderList);
    // This one also holds builders and is made from the same list class as the higher and lower
    // ones; Shutdown empties the three in one loop.
    if (self->ranges == nullptr)
        self->ranges = SkarrowRoute::NewList<Builder*, BuilderList>(builderList);
    if (self->environmentSpans == nullptr)
        self->environmentSpans = SkarrowRoute::NewList<Skarrow_EnvironmentSpan_t*, SpanList>(spanList);
    if (self->startSections == nullptr)
        self->startSections = SkarrowRoute::NewList<Skarrow_KeyedSectionEntry_t*, KeyedList>(keyedList);
    if (self->endSections == nullptr)
        self->endSections = SkarrowRoute::NewList<Skarrow_KeyedSectionEntry_t*, KeyedList>(keyedList);
    if (self->middleSections == nullptr)
        self->middleSections = SkarrowRoute::NewList<Skarrow_SectionEntry_t*, EntryList>(entryList);
    if (self->middleSectionGroups == nullptr)
        self->middleSectionGroups = SkarrowRoute::NewList<Skarrow_SectionGroup_t*, GroupList>(groupList);
}

std::string OwnerName(Builder* self)
{
    // Used only to make log messages readable.
    return SkarrowRoute::NameOf(self->owner);
}
} // namespace

// --- EnvironmentSpan ---------------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentSpan_ctor(Skarrow_EnvironmentSpan_t* self, Skarrow_EnvironmentKind_t kind,
                                             float start, float end, const QorvMethod*)
{
    // The check on the first write covers the two that follow. Start and end are stored as given;
    // OnEnvironmentBlock passes the same value for both and moves the end later.
    NullCheck(self)->kind = kind;
    self->start = start;
    self->end = end;
}

// --- Construction and Init ---------------------------------------------------------------------------

extern "C" void Skarrow_RouteBuilder_ctor(Builder* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_ctor);
    NullCheck(self);
    // The lists come first because the rest of the builder counts and indexes them without asking
    // whether they exist.
    EnsureLists(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Chunk>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionChunkSet>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteBuilder>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentSpan>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.KeyedSectionEntry>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionEntry>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionGroup>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.BuildDirective>"));
    EnsureJobs(self, QORV_CLASS("Skarrow.ChunkBuildScheduler"),
               QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    // Takes effect only when limitMiddleSections is set; without it AdvanceStage ignores this
    // number.
    self->maxMiddleSections = 1;
    // Together with a null target, -1 stands for "no offer yet"; ResetBestOffer restores the same
    // pair.
    self->bestOfferValue = -1.0f;
    self->spanEnvironment = Skarrow_EnvironmentKind_t{};
    // Goes through the virtual slot and not straight to the field, so a derived builder that
    // overrides the setter sees the initial value too.
    CallVirtual<void>(self, Skarrow_RouteBuilder_set_CurrentEnvironment_Slot, Skarrow_EnvironmentKind_t{});
    self->chunkEnvironment = Skarrow_EnvironmentKind_t{};
}

extern "C" void Skarrow_SectionRouteBuilder_ctor(Skarrow_SectionRouteBuilder_t* self, const QorvMethod*)
{
    // The derived type adds no set-up of its own; the cast relies on its layout beginning with
    // that of RouteBuilder.
    Skarrow_RouteBuilder_ctor(reinterpret_cast<Builder*>(self), nullptr);
}

extern "C" void Skarrow_RouteBuilder_Init(Builder* self, Skarrow_RouteManager_t* manager,
                                          Skarrow_RouteSection_t* owner, int32_t buildMode,
                                          int32_t activationMode, int32_t firstSectionHint,
                                          Skarrow_RandomGenerator_t* random, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_Init);
    NullCheck(self);
    // A builder read from a prefab may arrive with some lists null, so the same step as in the
    // constructor is repeated before the loops below touch them.
    EnsureLists(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Chunk>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionChunkSet>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.RouteBuilder>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentSpan>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.KeyedSectionEntry>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionEntry>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.SectionGroup>"),
                QORV_CLASS("System.Collections.Generic.List<Skarrow.BuildDirective>"));
    EnsureJobs(self, QORV_CLASS("Skarrow.ChunkBuildScheduler"),
               QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    // Owner and random generator are stored before the first section is chosen, because the
    // choice, the spawn and the error messages read them from the builder.
    self->owner = owner;
    self->random = random;
    self->bestOfferValue = -1.0f;
    self->bestOfferTarget = nullptr;
    self->manager = manager;
    // The middle candidates: those of the builder and those of its groups, without the ones whose
    // prefab is missing.
    for (int32_t g = 0; g < SkarrowRoute::Count(self->middleSectionGroups); ++g)
    {
        // Group entries are appended to middleSections, so from here on a draw looks at one flat
        // list and no longer at the groups. Null entries may slip in at this point; the next loop
        // removes them.
        Skarrow_SectionGroup_t* group =
            SkarrowRoute::At<Skarrow_SectionGroup_t*>(self->middleSectionGroups, g);
        // A group that is null or destroyed adds nothing and does not stop the others.
        if (!Alive(group))
            continue;
        for (int32_t e = 0; e < SkarrowRoute::Count(group->entries); ++e)
            SkarrowRoute::Add<Skarrow_SectionEntry_t*>(
                self->middleSections, SkarrowRoute::At<Skarrow_SectionEntry_t*>(group->entries, e));
    }
    // Runs from the back so that removing entry e shifts only entries already looked at; going
    // forwards would skip the one after each removal.
    for (int32_t e = SkarrowRoute::Count(self->middleSections) - 1; e >= 0; --e)
    {
        Skarrow_SectionEntry_t* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e);
        // After this loop each remaining entry is non-null and has a live prefab, and the usage
        // loop below relies on that when it reads entry->prefab without a check.
        if (entry == nullptr || !Alive(entry->prefab))
            SkarrowRoute::RemoveAt<Skarrow_SectionEntry_t*>(self->middleSections, e);
    }
    // Every candidate's usage starts afresh with the builder.
    for (int32_t e = 0; e < SkarrowRoute::Count(self->middleSections); ++e)
    {
        Skarrow_SectionEntry_t* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e);
        // A usage rule is optional. It hangs on the prefab and not on a spawned piece, so its
        // state would otherwise carry over from earlier use.
        if (entry->prefab->usageRule != nullptr)
            Skarrow_SectionUsageRule_Reset(entry->prefab->usageRule, nullptr);
    }
    self->middleSectionsSpawned = 0;
    self->sectionCount = 0;
    // The position of everything built hangs on the owner's transform, so a null or destroyed
    // owner raises here, before any piece is spawned.
    if (!Alive(owner))
        qorv::vm::Exception::RaiseNullReferenceException();
    self->root = TransformOf(owner);
    // Read once and kept. SpawnChunk places chunks from this point, and BuildEndZ falls back on it
    // when the root is gone.
    self->origin = VexelEngine_Transform_get_position(self->root, nullptr);
    self->buildMode = buildMode;
    self->activationMode = activationMode;
    // With no length the box covers z from the origin to the origin. Each spawned chunk widens it
    // and each release shortens it again.
    self->bounds = AABB(self->origin + Vector3f(0.0f, kEmptyRouteLift, 0.0f), kEmptyRouteExtent);
    // Chunks that the builder already holds count towards the box from the start.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->chunks); ++i)
        Encapsulate(self->bounds,
                    Skarrow_Chunk_get_Bounds(SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, i), nullptr));
    self->lastMiddleSection = nullptr;
    // Must be 0 before the first section is spawned: Update's forced building and AdvanceStage
    // both start from the start stage.
    self->stage = 0;
    // The hint serves as the key among the start sections. The call is virtual, so a derived
    // builder can choose its first section in another way.
    Skarrow_SectionChunkSet_t* first = CallVirtual<Skarrow_SectionChunkSet_t*>(
        self, Skarrow_RouteBuilder_ChooseSection_Slot, int32_t(0), firstSectionHint);
    // The stage stays 0 while this section is being filled; SpawnNextChunk moves it on once the
    // section reports that it is complete.
    if (Alive(first))
        Skarrow_RouteBuilder_SpawnSection(self, first, nullptr);
    else
    {
        // Without a start piece the builder goes on with its middle stage; start pieces that lack
        // the key asked for are a fault of the data.
        if (SkarrowRoute::Count(self->startSections) > 0)
            SkarrowRoute::LogError("RouteBuilder of " + OwnerName(self) + ": no start section for key " +
                                       std::to_string(firstSectionHint),
                                   owner);
        // Leads from stage 0 to the first later stage with candidates, or to stage 3 if there are
        // none, in which case Update builds nothing.
        Skarrow_RouteBuilder_AdvanceStage(self, nullptr);
    }
    // The event belongs to the Chunk class and not to one chunk, so a second registration would
    // record each block twice. The handler is kept in the field because Shutdown has to remove
    // this very object.
    if (self->blockHandler == nullptr)
    {
        self->blockHandler = SkarrowRoute::Handler<Skarrow_EnvironmentBlockHandler_t>(
            QORV_CLASS("Skarrow.EnvironmentBlockHandler"), self,
            QORV_METHOD("Skarrow.RouteBuilder::OnEnvironmentBlock"));
        Skarrow_Chunk_add_EnvironmentBlock(self->blockHandler, nullptr);
    }
}

// --- Virtual operations ------------------------------------------------------------------------------

extern "C" int32_t Skarrow_RouteBuilder_TargetLength(Builder*, const QorvMethod*)
{
    // The length for a builder that does not override it; TargetEndZ calls through the slot and so
    // follows an override.
    return 1080;
}

extern "C" int32_t Skarrow_RouteBuilder_TargetEndZ(Builder* self, const QorvMethod*)
{
    // The sum is cut to a whole number towards zero: a root at 12.7 gives 12.7 + 1080 = 1092.7 and
    // so 1092.
    return int32_t(VexelEngine_Transform_get_position(NullCheck(self)->root, nullptr).z +
                   float(CallVirtual<int32_t>(self, Skarrow_RouteBuilder_TargetLength_Slot)));
}

extern "C" Skarrow_EnvironmentKind_t Skarrow_RouteBuilder_get_CurrentEnvironment(Builder* self,
                                                                                 const QorvMethod*)
{
    // Callers in this class go through the virtual slot, so a derived builder may answer with
    // something other than this field.
    return NullCheck(self)->currentEnvironment;
}

extern "C" void Skarrow_RouteBuilder_set_CurrentEnvironment(Builder* self, Skarrow_EnvironmentKind_t value,
                                                            const QorvMethod*)
{
    NullCheck(self)->currentEnvironment = value;
}

extern "C" void Skarrow_RouteBuilder_CheckMiddleWeights(Builder* self, VexelEngine_Object_t* context,
                                                        const QorvMethod*)
{
    // Only reports and changes nothing. The sum is kept in 64 bits so that many large 32-bit
    // weights cannot overflow it.
    NullCheck(self);
    int64_t total = 0;
    for (int32_t e = 0; e < SkarrowRoute::Count(self->middleSections); ++e)
        if (auto* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e))
            total += entry->weight;
    for (int32_t g = 0; g < SkarrowRoute::Count(self->middleSectionGroups); ++g)
    {
        Skarrow_SectionGroup_t* group =
            SkarrowRoute::At<Skarrow_SectionGroup_t*>(self->middleSectionGroups, g);
        // Dead groups and null entries weigh nothing here, in line with Init, which drops them as
        // candidates.
        if (!Alive(group))
            continue;
        for (int32_t e = 0; e < SkarrowRoute::Count(group->entries); ++e)
            if (auto* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(group->entries, e))
                total += entry->weight;
    }
    // With no weight at all, ChooseMiddleSection could not draw and would always hand out the
    // fallback section.
    if (total < 1)
        SkarrowRoute::LogError("The middle sections of " + SkarrowRoute::NameOf(context) + " weigh nothing",
                               context);
}

extern "C" void Skarrow_RouteBuilder_Update(Builder* self, float x, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_Update);
    NullCheck(self);
    // AdvanceStage sets this when the route reaches its last stage. It is cleared first so that
    // the event at the end reports only what happened during this call.
    self->changedThisFrame = false;
    // Has to be emptied before anything is built: ActivateChunksUpTo uses the list to tell new
    // chunks from older ones.
    SkarrowRoute::Clear<Skarrow_Chunk_t*>(self->chunksSpawnedThisFrame);
    // Measured once, before building. Directives, linked builders and the distance test below all
    // judge this same end, even after a chunk has been added.
    const int32_t end = Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr);
    // Kept from before the directives run. Chunks that were already there are activated under this
    // mode, those spawned in this call under the mode that holds afterwards.
    const int32_t oldActivation = self->activationMode;
    Skarrow_RouteBuilder_ProcessDirectives(self, end, nullptr);
    // Build mode 2 builds only until the first section is complete: it applies in stage 0 while
    // there is no current section or an unfinished one. During that time it ignores how far away
    // the character is.
    const bool force = self->buildMode == 2 && self->stage == 0 &&
                       (self->currentSection == nullptr ||
                        !Skarrow_SectionChunkSet_get_IsComplete(self->currentSection, nullptr));
    bool grow = false;
    // Mode 1 is continuous building. Modes other than 1 and 2 add nothing here, though activation
    // and release still go on.
    if (force || self->buildMode == 1)
        if (!CallVirtual<bool>(self, Skarrow_RouteBuilder_IsHeldByLinked_Slot, end) &&
            !Skarrow_RouteBuilder_get_IsFinished(self, nullptr))
            grow = CallVirtual<bool>(self, Skarrow_RouteBuilder_get_IsRangeBuilder_Slot) ||
                   float(end) < x + float(kBuildAhead);
    if (grow)
    {
        // At most one section and one chunk are spawned per call, which spreads the cost of
        // building over the frames. The section has to come first, as a chunk needs one to go
        // into.
        if (Skarrow_RouteBuilder_get_NeedsSection(self, nullptr))
            CallVirtual<void>(self, Skarrow_RouteBuilder_SpawnNextSection_Slot);
        // Looked up again after the spawn, because the callbacks raised there may have destroyed
        // the new piece.
        if (self->currentSection != nullptr && Alive(self->currentSection))
            Skarrow_RouteBuilder_SpawnNextChunk(self, self->currentSection, nullptr);
    }
    // Until something has been activated the origin serves as the activated end, so the distance
    // test below begins at the start of the route.
    const float lastEnd = self->activatedChunkCount > 0 ? self->lastActivatedEndZ : self->origin.z;
    // Forced building activates each chunk at once, with a scheduled job for new and old ones
    // alike. The limit lies beyond any position in use, so only the end of the chain stops the
    // walk.
    if (force)
        Skarrow_RouteBuilder_ActivateChunksUpTo(self, kActivateAll, 1, 1, nullptr);
    else if ((self->activationMode != 0 || oldActivation != 0) && lastEnd < x + float(kActivationAhead))
        Skarrow_RouteBuilder_ActivateChunksUpTo(self, x + float(kActivationAhead), oldActivation,
                                                self->activationMode, nullptr);
    Skarrow_RouteBuilder_ReleaseChunksBehind(self, x, nullptr);
    // Set only by Finish. A route that reaches stage 3 by itself keeps its built chunks and
    // activates them as the character comes near.
    if (self->finished)
        Skarrow_RouteBuilder_ReleaseUnactivatedChunks(self, nullptr);
    // A release job may take a chunk off its section piece some frames after the release, so a
    // piece is often picked up here in a later call than its last chunk.
    Skarrow_RouteBuilder_ReleaseEmptySections(self, nullptr);
    // Spans are stored in the order the blocks arrived, so only the front one is tested, and at
    // most one is dropped per call.
    if (SkarrowRoute::Count(self->environmentSpans) > 0 &&
        SkarrowRoute::At<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, 0)->end < x)
        SkarrowRoute::RemoveAt<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, 0);
    // Raised after building and releasing, so handlers find the lists in their settled state, and
    // at most once per call.
    if (self->changedThisFrame)
        if (auto* handlers = SkarrowEvents::Read(self->changed))
            Skarrow_RouteEventHandler_Invoke(
                handlers, reinterpret_cast<QorvObject*>(self),
                qorv::codegen::New<System_EventArgs_t>(QORV_CLASS("System.EventArgs")), nullptr);
    // For x at 500 the window handed over is 1600 ahead and -1500 behind. It runs last, so jobs
    // scheduled earlier in this call are already in its queue.
    if (self->scheduler != nullptr)
        Skarrow_ChunkBuildScheduler_Update(self->scheduler, x + float(kSchedulerAhead), x - float(kSchedulerBehind),
                                           nullptr);
}

extern "C" Skarrow_EnvironmentKind_t
Skarrow_RouteBuilder_ChooseChunkEnvironment(Builder* self, Skarrow_Chunk_t*, const QorvMethod*)
{
    // The chunk plays no part in the default choice: it takes on whatever environment the builder
    // is in. Derived builders override this to vary it.
    return CallVirtual<Skarrow_EnvironmentKind_t>(self, Skarrow_RouteBuilder_get_CurrentEnvironment_Slot);
}

extern "C" bool Skarrow_RouteBuilder_WouldExceedEnvironment(Builder*, int32_t, const QorvMethod*)
{
    // The default sets no limit to an environment's length.
    return false;
}

extern "C" void Skarrow_RouteBuilder_Shutdown(Builder* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_Shutdown);
    NullCheck(self);
    // Over copies: each unlink edits both builders' lists.
    for (BuilderList* list : {self->higherBuilders, self->lowerBuilders, self->ranges})
        while (SkarrowRoute::Count(list) > 0)
        {
            // Taken from the back and removed before Unlink is called, so the loop gets shorter
            // whatever Unlink does to this list. The count is read anew in each round because
            // Unlink may remove further entries.
            Builder* other = SkarrowRoute::At<Builder*>(list, SkarrowRoute::Count(list) - 1);
            SkarrowRoute::RemoveAt<Builder*>(list, SkarrowRoute::Count(list) - 1);
            CallVirtual<void>(self, Skarrow_RouteBuilder_Unlink_Slot, other);
        }
    // The peer is held in a single field and not in a list, so it needs its own unlink.
    if (self->peerBuilder != nullptr)
        CallVirtual<void>(self, Skarrow_RouteBuilder_Unlink_Slot, self->peerBuilder);
    // Comes after the unlinking, so no linked builder is still tied to this one while its chunks
    // go away.
    Skarrow_RouteBuilder_ReleaseAll(self, nullptr);
    if (self->blockHandler != nullptr)
    {
        // The event outlives the builder; without this step it would go on calling a builder that
        // has been shut down. Clearing the field lets a later Init register again and makes a
        // second Shutdown pass over this part.
        Skarrow_Chunk_remove_EnvironmentBlock(self->blockHandler, nullptr);
        self->blockHandler = nullptr;
    }
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseSection(Builder* self, int32_t stage,
                                                                         int32_t key, const QorvMethod*)
{
    NullCheck(self);
    // Stages 0 and 2 look up the key in their list, stage 1 draws by weight and ignores the key.
    // Stage 3 has no sections, so asking for it raises an argument exception.
    switch (stage)
    {
    case 0:
        return CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseFromList_Slot,
                                                       self->startSections, key);
    case 1:
        return Skarrow_RouteBuilder_ChooseMiddleSection(self, nullptr);
    case 2:
        return CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseFromList_Slot,
                                                       self->endSections, key);
    default:
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            nullptr, ("No section choice for stage " + std::to_string(stage)).c_str()));
    }
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseFromList(Builder*, KeyedList* list,
                                                                          int32_t key, const QorvMethod*)
{
    // The first entry with the key wins, so a later duplicate is never returned. Without a match
    // the result is null, which Init answers with the next stage and SpawnSection with a logged
    // error.
    for (int32_t i = 0; i < SkarrowRoute::Count(list); ++i)
    {
        Skarrow_KeyedSectionEntry_t* entry = SkarrowRoute::At<Skarrow_KeyedSectionEntry_t*>(list, i);
        if (entry != nullptr && entry->key == key)
            return entry->section;
    }
    return nullptr;
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseNextSection(Builder* self, const QorvMethod*)
{
    // Later sections are asked for with key 0, so with the default lookup an end section has to be
    // listed under key 0 to be found.
    return CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseSection_Slot,
                                                   NullCheck(self)->stage, int32_t(0));
}

extern "C" void Skarrow_RouteBuilder_SpawnNextSection(Builder* self, const QorvMethod*)
{
    // Counted before the choice, so the piece being chosen is included. With a limit of 1 the
    // count is 1 by the time that piece is complete, 1 < 1 fails and AdvanceStage leaves the
    // middle stage.
    if (NullCheck(self)->stage == 1)
        ++self->middleSectionsSpawned;
    Skarrow_SectionChunkSet_t* next =
        CallVirtual<Skarrow_SectionChunkSet_t*>(self, Skarrow_RouteBuilder_ChooseNextSection_Slot);
    // A null choice is passed on as it is; SpawnSection logs it and leaves the current section as
    // it was.
    Skarrow_RouteBuilder_SpawnSection(self, next, nullptr);
}

extern "C" bool Skarrow_RouteBuilder_get_IsRangeBuilder(Builder*, const QorvMethod*)
{
    // An override that returns true frees the builder from the build distance in Update.
    return false;
}

// --- Position queries --------------------------------------------------------------------------------

extern "C" int32_t Skarrow_RouteBuilder_get_BuildEndZ(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    // The root may be null before Init or destroyed along with its owner. The origin kept by Init
    // then stands in, so the end can still be asked for during the teardown.
    const float rootZ = self->root != nullptr && Alive(self->root)
                            ? VexelEngine_Transform_get_position(self->root, nullptr).z
                            : self->origin.z;
    // Cut towards zero: a root at 0.6 with 360 built gives 360.
    return int32_t(rootZ + float(self->builtLength));
}

extern "C" int32_t Skarrow_RouteBuilder_get_ActivatedEndZ(Builder* self, const QorvMethod*)
{
    // Uses the recorded end and not the chunk, so the answer survives that chunk's release. Before
    // the first activation it is the end of what is built, not the start of the route.
    return NullCheck(self)->activatedChunkCount > 0 ? int32_t(self->lastActivatedEndZ)
                                                    : Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr);
}

extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_get_LastSection(Builder* self, const QorvMethod*)
{
    // Pieces are appended as they are built, so the last entry is the farthest one. Null when
    // there is none.
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->sections);
    return count > 0 ? SkarrowRoute::At<Skarrow_SectionChunkSet_t*>(self->sections, count - 1) : nullptr;
}

extern "C" Skarrow_Chunk_t* Skarrow_RouteBuilder_get_LastChunk(Builder* self, const QorvMethod*)
{
    // Null when no chunk is held, which is also the case after all earlier ones were released.
    // SpawnChunk uses this to find the neighbour of a new chunk.
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->chunks);
    return count > 0 ? SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, count - 1) : nullptr;
}

extern "C" int32_t Skarrow_RouteBuilder_SectionEndZ(Skarrow_SectionChunkSet_t* section, const QorvMethod*)
{
    // Needs no builder, only a piece; null raises. The length is the one the piece reports, added
    // to where its transform stands now.
    return int32_t(VexelEngine_Transform_get_position(TransformOf(NullCheck(section)), nullptr).z +
                   float(Skarrow_SectionChunkSet_get_Length(section, nullptr)));
}

extern "C" int32_t Skarrow_RouteBuilder_get_LastSectionEndZ(Builder* self, const QorvMethod*)
{
    // Raises when the builder holds no section, so callers have to make sure that there is one.
    return Skarrow_RouteBuilder_SectionEndZ(Skarrow_RouteBuilder_get_LastSection(self, nullptr), nullptr);
}

extern "C" int32_t Skarrow_RouteBuilder_get_LastSectionStartZ(Builder* self, const QorvMethod*)
{
    // As with the end, an empty section list raises a null reference here instead of giving a
    // default.
    return int32_t(VexelEngine_Transform_get_position(
                       TransformOf(NullCheck(Skarrow_RouteBuilder_get_LastSection(self, nullptr))), nullptr)
                       .z);
}

extern "C" bool Skarrow_RouteBuilder_get_IsEmpty(Builder* self, const QorvMethod*)
{
    // Looks at chunks alone; a section piece that has not yet received its first chunk does not
    // count.
    return SkarrowRoute::Count(NullCheck(self)->chunks) == 0;
}

extern "C" bool Skarrow_RouteBuilder_get_IsFinished(Builder* self, const QorvMethod*)
{
    // Two ways lead here: Finish sets both, while AdvanceStage only reaches stage 3 and leaves the
    // flag unset. Update makes use of that difference.
    return NullCheck(self)->finished || self->stage == 3;
}

extern "C" bool Skarrow_RouteBuilder_get_IsFinishedOrEnding(Builder* self, const QorvMethod*)
{
    // The end stage is not told apart here: a builder still filling its end section answers false.
    return Skarrow_RouteBuilder_get_IsFinished(self, nullptr);
}

extern "C" bool Skarrow_RouteBuilder_get_NeedsSection(Builder* self, const QorvMethod*)
{
    Skarrow_SectionChunkSet_t* current = NullCheck(self)->currentSection;
    // A piece destroyed from outside counts as none, so building goes on with a new section of the
    // same stage and does not stall.
    return current == nullptr || !Alive(current) || Skarrow_SectionChunkSet_get_IsComplete(current, nullptr);
}

extern "C" AABB Skarrow_RouteBuilder_GetBounds(Builder* self, const QorvMethod*)
{
    // Handed out as a copy; changing it does not affect the builder.
    return NullCheck(self)->bounds;
}

// --- Stages ------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_RouteBuilder_CandidateCount(Builder* self, int32_t stage, const QorvMethod*)
{
    NullCheck(self);
    // Counts entries, not whether they can be drawn: middle sections with no weight or barred by
    // the filter are included. Stage 3 raises, which is why AdvanceStage returns before asking
    // about it.
    switch (stage)
    {
    case 0:
        return SkarrowRoute::Count(self->startSections);
    case 1:
        return SkarrowRoute::Count(self->middleSections);
    case 2:
        return SkarrowRoute::Count(self->endSections);
    default:
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            nullptr, ("No section candidates for stage " + std::to_string(stage)).c_str()));
    }
}

// The start stage lasts one section piece, the middle stage until its limit (forever without
// one), the end stage one piece; stages without candidates are passed over.
extern "C" void Skarrow_RouteBuilder_AdvanceStage(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    // The last stage is final, so further calls have no effect and do not report a change again.
    if (self->stage == 3)
        return;
    // Each round raises the stage by one, so the loop ends by stage 3 at the latest. From stage 0
    // with no middle sections but one end section it goes to 1, finds nothing, goes to 2 and stops
    // there.
    for (;;)
    {
        const int32_t candidates = Skarrow_RouteBuilder_CandidateCount(self, self->stage, nullptr);
        // This is the only case in which the stage stays as it is. It is tested on leaving a
        // piece, so a middle stage that has just been entered gets its first piece without a look
        // at the limit.
        if (candidates >= 1 && self->stage == 1 &&
            (!self->limitMiddleSections || self->middleSectionsSpawned < self->maxMiddleSections))
            return;
        ++self->stage;
        if (self->stage == 3)
        {
            // Makes Update raise the Changed event once the route has run out of stages.
            self->changedThisFrame = true;
            return;
        }
        if (Skarrow_RouteBuilder_CandidateCount(self, self->stage, nullptr) > 0)
            return;
    }
}

// A weighted draw over the candidates the filter allows; the fallback when none is allowed.
extern "C" Skarrow_SectionChunkSet_t* Skarrow_RouteBuilder_ChooseMiddleSection(Builder* self,
                                                                               const QorvMethod*)
{
    NullCheck(self);
    // The draw takes two passes: the first adds up the allowed weights, the second walks the same
    // entries and takes off each weight until the draw falls below zero. The filter therefore has
    // to give the same answers in both passes.
    int64_t total = 0;
    const int32_t count = SkarrowRoute::Count(self->middleSections);
    for (int32_t e = 0; e < count; ++e)
    {
        Skarrow_SectionEntry_t* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e);
        if (entry != nullptr && entry->weight > 0 &&
            CallVirtual<bool>(self, Skarrow_RouteBuilder_CanUseSection_Slot, entry->prefab))
            total += entry->weight;
    }
    Skarrow_SectionChunkSet_t* section = nullptr;
    if (total > 0 && self->random != nullptr)
    {
        // The sum is passed on as a 32-bit number, so the allowed weights together must stay below
        // 2147483648.
        int64_t draw = Skarrow_RandomGenerator_Range_Int32_Int32(self->random, 0, int32_t(total), nullptr);
        for (int32_t e = 0; e < SkarrowRoute::Count(self->middleSections) && section == nullptr; ++e)
        {
            Skarrow_SectionEntry_t* entry =
                SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e);
            if (entry == nullptr || entry->weight <= 0 ||
                !CallVirtual<bool>(self, Skarrow_RouteBuilder_CanUseSection_Slot, entry->prefab))
                continue;
            // With weights 3, 5 and 2 and the second one barred, the total is 5. A draw of 2 gives
            // -1 at the first entry and picks it; a draw of 3 gives 0 there, then -2 at the third
            // and picks that one.
            draw -= entry->weight;
            if (draw < 0)
                section = entry->prefab;
        }
    }
    // Also reached without a random generator. The fallback may itself be null, and SpawnSection
    // then logs the gap.
    if (section == nullptr)
        section = self->fallbackMiddleSection;
    // Recorded even when the fallback was taken, so it always shows the latest result.
    self->lastMiddleSection = section;
    // All candidates' rules move on by one choice, including those that were not allowed. Calling
    // this method therefore changes state: it is meant to run once for each piece to be built.
    for (int32_t e = 0; e < SkarrowRoute::Count(self->middleSections); ++e)
    {
        Skarrow_SectionEntry_t* entry = SkarrowRoute::At<Skarrow_SectionEntry_t*>(self->middleSections, e);
        if (entry != nullptr && Alive(entry->prefab) && entry->prefab->usageRule != nullptr)
            Skarrow_SectionUsageRule_Tick(entry->prefab->usageRule, nullptr);
    }
    // Marked after the ticks, so that the tick of this round does not already count against the
    // section just chosen. The build end is the place where the piece is going to start.
    if (section != nullptr && Alive(section) && section->usageRule != nullptr)
        Skarrow_SectionUsageRule_MarkUsed(section->usageRule, Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr),
                                          Skarrow_SectionChunkSet_get_ExtractedLength(section, nullptr), nullptr);
    return section;
}

// --- Building and releasing --------------------------------------------------------------------------

extern "C" Skarrow_SectionChunkSet_t*
Skarrow_RouteBuilder_SpawnSection(Builder* self, Skarrow_SectionChunkSet_t* prefab, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_SpawnSection);
    NullCheck(self);
    // Nothing has been changed up to here, so on this path the counters, the lists and the current
    // section stay as they were.
    if (!Alive(prefab))
    {
        SkarrowRoute::LogError("RouteBuilder of " + OwnerName(self) + ": no section piece to spawn at " +
                                   std::to_string(Skarrow_RouteBuilder_get_BuildEndZ(self, nullptr)),
                               self->owner);
        return nullptr;
    }
    ++self->sectionCount;
    // The pool gives an instance of the prefab's transform; the prefab itself is never placed in
    // the scene.
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(TransformOf(prefab), nullptr);
    if (instance == nullptr)
        return nullptr;
    SetActive(instance, true);
    VexelEngine_Transform_set_parent(instance, self->root, nullptr);
    // Local to the root, so the piece starts where the built stretch ends: after 360 units of
    // chunks it lies at 360 from the root.
    VexelEngine_Transform_set_localPosition(instance, Vector3f(0.0f, 0.0f, float(self->builtLength)),
                                            nullptr);
    auto* section = reinterpret_cast<Skarrow_SectionChunkSet_t*>(
        NullCheck(ComponentOf(instance, QORV_CLASS("Skarrow.SectionChunkSet"))));
    // The piece is told of its builder before it is listed and made current, so nothing finds it
    // there unprepared.
    Skarrow_SectionChunkSet_Begin(section, self, nullptr);
    SkarrowRoute::Add<Skarrow_SectionChunkSet_t*>(self->sections, section);
    // Set before the callbacks, so a handler that asks the builder already sees the new piece as
    // the current one.
    self->currentSection = section;
    // Read ahead of the callbacks, because the transform may be gone by the time the second one
    // needs the position.
    const Vector3f position = VexelEngine_Transform_get_position(instance, nullptr);
    // Both callbacks are script code and may destroy the piece; the caller looks it up again.
    if (self->sectionSpawnedCallback != nullptr)
        Skarrow_SectionPieceSpawnedHandler_Invoke(self->sectionSpawnedCallback, self->owner, prefab, section,
                                                  position, nullptr);
    // The builder's own callback goes first, then the event shared by all builders, which also
    // gets the owner so that handlers can tell the routes apart.
    auto* statics = Skarrow_RouteBuilder_Statics(QORV_CLASS("Skarrow.RouteBuilder"));
    if (auto* handlers = SkarrowEvents::Read(statics->sectionSpawned))
        Skarrow_SectionPieceSpawnedHandler_Invoke(handlers, self->owner, prefab, section, position, nullptr);
    // Null here means that a handler destroyed the piece, not that nothing was spawned; the lists
    // still hold its entry until ReleaseEmptySections drops it.
    return Alive(section) ? section : nullptr;
}

extern "C" Skarrow_Chunk_t* Skarrow_RouteBuilder_SpawnChunk(Builder* self, Skarrow_Chunk_t* prefab,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_SpawnChunk);
    NullCheck(self);
    Skarrow_SectionChunkSet_t* section = self->currentSection;
    // A chunk has to have a live section piece as its parent; without one nothing is taken from
    // the pool.
    if (!Alive(prefab) || !Alive(section))
        return nullptr;
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(TransformOf(prefab), nullptr);
    if (instance == nullptr)
        return nullptr;
    // Placed before it wakes: its colliders and trigger volume enter the physics scene once, where
    // the chunk lies, instead of at the pool's origin and then moved there.
    VexelEngine_Transform_set_parent(instance, TransformOf(section), nullptr);
    // A reused instance goes behind its siblings, so the order in the hierarchy matches the order
    // of building.
    VexelEngine_Transform_SetAsLastSibling_Wrapper(instance, nullptr);
    // A world position counted from the stored origin, while the section piece itself was placed
    // relative to the root.
    const Vector3f position = self->origin + Vector3f(0.0f, 0.0f, float(self->builtLength));
    VexelEngine_Transform_set_position(instance, position, nullptr);
    SetActive(instance, true);
    auto* chunk =
        reinterpret_cast<Skarrow_Chunk_t*>(NullCheck(ComponentOf(instance, QORV_CLASS("Skarrow.Chunk"))));
    // Attach ties the chunk to its builder, piece and prefab before the piece and the builder
    // start to count it.
    Skarrow_Chunk_Attach(chunk, self, section, prefab, nullptr);
    Skarrow_SectionChunkSet_AddSpawnedChunk(section, chunk, nullptr);
    // Counts each chunk ever spawned; releases do not lower it.
    ++self->spawnedChunkCount;
    Encapsulate(self->bounds, Skarrow_Chunk_get_Bounds(chunk, nullptr));
    // Has to be read before the new chunk joins the list, or the chunk would be found as its own
    // predecessor.
    Skarrow_Chunk_t* previous = Skarrow_RouteBuilder_get_LastChunk(self, nullptr);
    if (previous != nullptr)
        Skarrow_Chunk_set_Next(previous, chunk, nullptr);
    // Set even when the predecessor is null, so that a pooled instance does not keep a link from
    // its earlier use.
    Skarrow_Chunk_set_Previous(chunk, previous, nullptr);
    SkarrowRoute::Add<Skarrow_Chunk_t*>(self->chunksSpawnedThisFrame, chunk);
    // Appending keeps the list ordered from near to far, which the release from the front and the
    // activation walk both depend on.
    SkarrowRoute::Add<Skarrow_Chunk_t*>(self->chunks, chunk);
    // Raised only after the position was worked out from the old value; it now marks where the
    // next chunk begins. Releases leave it alone, so later chunks do not shift back.
    self->builtLength += Skarrow_Chunk_get_Length(chunk, nullptr);
    // Called last, when the links, the lists and the length are already right, since the handler
    // may call back into the builder or destroy the chunk.
    if (self->chunkSpawnedCallback != nullptr)
        Skarrow_ChunkSpawnedHandler_Invoke(self->chunkSpawnedCallback, self->owner, prefab, chunk, position,
                                           nullptr);
    return Alive(chunk) ? chunk : nullptr;
}

extern "C" void Skarrow_RouteBuilder_SpawnNextChunk(Builder* self, Skarrow_SectionChunkSet_t* section,
                                                    const QorvMethod*)
{
    NullCheck(self);
    // The section decides which chunk comes next. It may give none, which spawns nothing but still
    // lets the test below notice that the section is complete.
    Skarrow_Chunk_t* prefab =
        Skarrow_SectionChunkSet_NextChunk(NullCheck(section), self, self->random, nullptr);
    if (prefab != nullptr)
        Skarrow_RouteBuilder_SpawnChunk(self, prefab, nullptr);
    // The chunk callback may have destroyed the section, hence the check. The completed piece
    // remains the current one for now; NeedsSection sees that it is complete, and the next growth
    // spawns one of the new stage.
    if (Alive(section) && Skarrow_SectionChunkSet_get_IsComplete(section, nullptr))
        Skarrow_RouteBuilder_AdvanceStage(self, nullptr);
}

extern "C" Skarrow_Chunk_t* Skarrow_RouteBuilder_PickFallbackChunk(Builder* self, const QorvMethod*)
{
    Skarrow_SectionChunkSet_t* fallback = NullCheck(self)->fallbackMiddleSection;
    // Draws from the fallback section's middle chunks with the builder's own generator; null when
    // no live fallback is set.
    return Alive(fallback) ? Skarrow_SectionChunkSet_PickMiddleChunk(fallback, self->random, nullptr)
                           : nullptr;
}

extern "C" void Skarrow_RouteBuilder_ActivateChunksUpTo(Builder* self, float limitZ, int32_t flagOld,
                                                        int32_t flagNew, const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowRoute::Count(self->chunks) == 0)
        return;
    // Continues after the chunk activated last. When that one has been released the field is null,
    // and the walk begins at the front of the list, which releases from behind keep moving
    // forwards.
    Skarrow_Chunk_t* chunk = self->lastActivatedChunk != nullptr && Alive(self->lastActivatedChunk)
                                 ? Skarrow_Chunk_get_Next(self->lastActivatedChunk, nullptr)
                                 : SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, 0);
    while (chunk != nullptr && Alive(chunk))
    {
        // An activated chunk at this point ends the walk, so no chunk is set up twice.
        if (Skarrow_Chunk_get_IsActivated(chunk, nullptr))
            return;
        // Judged by where the chunk starts: with a limit of 1700 a chunk starting at 1699 is still
        // activated, whatever its length, and one starting at 1700 waits. The negated form also
        // stops on a position that is not a number.
        if (!(Skarrow_Chunk_get_StartZ(chunk, nullptr) < limitZ))
            return;
        const bool spawnedNow = ChunkSpawnedThisFrame(self, chunk);
        // With the new mode at 0 a fresh chunk stays inactive, and the walk ends so that nothing
        // behind it is activated out of order.
        if (spawnedNow && flagNew == 0)
            return;
        // The flag becomes the schedule argument: 1 adds an activation job, while another value
        // sets the chunk up without one.
        Skarrow_RouteBuilder_ActivateChunk(self, chunk, spawnedNow ? flagNew : flagOld, nullptr);
        // The chunk's block handlers are script code: the walk goes on only from a live chunk.
        if (!Alive(chunk))
            return;
        chunk = Skarrow_Chunk_get_Next(chunk, nullptr);
    }
}

// With schedule 1 the chunk's selectors and track objects are switched on by an activation job
// of the scheduler, a little every frame.
extern "C" void Skarrow_RouteBuilder_ActivateChunk(Builder* self, Skarrow_Chunk_t* chunk, int32_t schedule,
                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_ActivateChunk);
    NullCheck(self);
    // Chosen through the virtual slot, stored, then read back through the getter. A derived
    // builder may override each of the three, so the value used for the chunk is the one the
    // getter gives, not the one chosen.
    const Skarrow_EnvironmentKind_t kind =
        CallVirtual<Skarrow_EnvironmentKind_t>(self, Skarrow_RouteBuilder_ChooseChunkEnvironment_Slot, chunk);
    CallVirtual<void>(self, Skarrow_RouteBuilder_set_CurrentEnvironment_Slot, kind);
    const Skarrow_EnvironmentKind_t current =
        CallVirtual<Skarrow_EnvironmentKind_t>(self, Skarrow_RouteBuilder_get_CurrentEnvironment_Slot);
    // All bookkeeping is done before Setup, because its handlers may destroy the chunk and the
    // builder still has to know how far the activation got.
    self->lastActivatedChunk = chunk;
    self->lastActivatedEndZ = Skarrow_Chunk_get_EndZ(chunk, nullptr);
    const int32_t length = Skarrow_Chunk_get_Length(chunk, nullptr);
    // Saved before the field is overwritten: Setup gets both the new environment and the one of
    // the chunk before, and so can tell where the environment changes.
    const Skarrow_EnvironmentKind_t previous = self->chunkEnvironment;
    self->chunkEnvironment = current;
    self->activatedLength += length;
    ++self->activatedChunkCount;
    Skarrow_Chunk_Setup(chunk, current, previous, nullptr);
    // The block handlers are script code that may have destroyed the chunk.
    if (schedule != 1 || !Alive(chunk))
        return;
    // Repeated here so that the scheduler surely exists when the job is handed over; usually it
    // changes nothing.
    EnsureJobs(self, QORV_CLASS("Skarrow.ChunkBuildScheduler"),
               QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    Skarrow_ChunkBuildScheduler_ScheduleActivation(
            self->scheduler, chunk, Skarrow_RouteBuilder_CreateActivationJob(self, chunk, nullptr), false, nullptr);
}

extern "C" void Skarrow_RouteBuilder_ReleaseChunksBehind(Builder* self, float x, const QorvMethod*)
{
    NullCheck(self);
    // Works from the near end and stops at the first chunk that has to stay, so one that is kept
    // also holds back those behind it in the list. ReleaseChunk takes the chunk out of the list at
    // once, which makes the loop end.
    while (SkarrowRoute::Count(self->chunks) > 0)
    {
        Skarrow_Chunk_t* first = SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, 0);
        if (!Skarrow_RouteBuilder_CanRelease(self, first, x, nullptr))
            return;
        Skarrow_RouteBuilder_ReleaseChunk(self, first, false, nullptr);
    }
}

// A chunk destroyed by someone else is released at once.
extern "C" bool Skarrow_RouteBuilder_CanRelease(Builder*, Skarrow_Chunk_t* chunk, float x, const QorvMethod*)
{
    if (!Alive(chunk))
        return true;
    // Strictly behind by more than the margin: a chunk ending at 300 is kept up to x = 470 and
    // released beyond that.
    return Skarrow_Chunk_get_EndZ(chunk, nullptr) + float(kReleaseBehind) < x;
}

// The chunk leaves the builder's bookkeeping at once; its release job then switches its track
// objects off, returns its environment pieces and returns it to the pool (a layer-3 builder
// destroys it) and takes it off its section piece; immediate runs that job inside the call.
extern "C" void Skarrow_RouteBuilder_ReleaseChunk(Builder* self, Skarrow_Chunk_t* chunk, bool immediate,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_ReleaseChunk);
    NullCheck(self);
    // A chunk that is not on the list has been released already or belongs elsewhere, so a second
    // call does nothing and the box is not shortened twice.
    if (SkarrowRoute::IndexOf<Skarrow_Chunk_t*>(self->chunks, chunk) < 0)
        return;
    // A chunk destroyed by someone else leaves the lists as any other: its managed fields are
    // still there to read.
    const float length = float(Skarrow_Chunk_get_Length(chunk, nullptr));
    // Moving the centre on by half the length and shrinking the half size by the same amount keeps
    // the far end in place. A box from 0 to 300 (centre 150, half 150) that loses 100 becomes
    // centre 200, half 100: it spans 100 to 300.
    self->bounds.m_Center.z += length * 0.5f;
    self->bounds.m_Extent.z -= length * 0.5f;
    // Off the lists before any handler can run, so a call back into the builder no longer finds
    // this chunk.
    Skarrow_RouteBuilder_RemoveChunk(self, chunk, nullptr);
    // A neighbour's link is changed only if it still points at this chunk; pooled neighbours may
    // have been linked anew in the meantime.
    Skarrow_Chunk_t* next = Skarrow_Chunk_get_Next(chunk, nullptr);
    if (next != nullptr && Skarrow_Chunk_get_Previous(next, nullptr) == chunk)
        Skarrow_Chunk_set_Previous(next, nullptr, nullptr);
    Skarrow_Chunk_t* previous = Skarrow_Chunk_get_Previous(chunk, nullptr);
    if (previous != nullptr && Skarrow_Chunk_get_Next(previous, nullptr) == chunk)
        Skarrow_Chunk_set_Next(previous, next, nullptr);
    // The pool may hand the instance out again; the activated end stays recorded.
    if (self->lastActivatedChunk == chunk)
        self->lastActivatedChunk = nullptr;
    // The job keeps the section piece the chunk forgets now.
    QorvObject* job = Skarrow_RouteBuilder_CreateReleaseJob(self, chunk, nullptr);
    Skarrow_Chunk_Detach(chunk, nullptr);
    // Detach raised the chunk's Changed: its handlers may have destroyed the chunk; the job then
    // only takes it off its section piece.
    EnsureJobs(self, QORV_CLASS("Skarrow.ChunkBuildScheduler"),
               QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
    // Without immediate the job waits for its turn in the scheduler. ReleaseAll asks for
    // immediate, as it returns the section pieces right afterwards.
    Skarrow_ChunkBuildScheduler_ScheduleRelease(self->scheduler, chunk, job, immediate, nullptr);
}

extern "C" void Skarrow_RouteBuilder_ReleaseUnactivatedChunks(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    // Runs backwards because each release shortens the list.
    for (int32_t i = SkarrowRoute::Count(self->chunks) - 1; i >= 0; --i)
    {
        // Handlers run during a release may remove more chunks, so the index is tested against the
        // current count before it is used.
        if (i >= SkarrowRoute::Count(self->chunks))
            continue;
        Skarrow_Chunk_t* chunk = SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, i);
        // A destroyed chunk counts as not activated, so it is cleared from the lists here too.
        if (!Alive(chunk) || !Skarrow_Chunk_get_IsActivated(chunk, nullptr))
            Skarrow_RouteBuilder_ReleaseChunk(self, chunk, false, nullptr);
    }
}

extern "C" void Skarrow_RouteBuilder_ReleaseEmptySections(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    // Looks only at the front: an older piece that still has chunks keeps later empty ones
    // waiting, and so the list stays in building order.
    while (SkarrowRoute::Count(self->sections) > 0)
    {
        Skarrow_SectionChunkSet_t* first = SkarrowRoute::At<Skarrow_SectionChunkSet_t*>(self->sections, 0);
        // A destroyed piece fails this test and the next one, so it drops out of the list without
        // being given back to the pool.
        if (Alive(first) && Skarrow_SectionChunkSet_get_HasChunks(first, nullptr))
            return;
        // The piece the builder still fills stays until it is complete.
        if (Alive(first) && first == self->currentSection &&
            !Skarrow_SectionChunkSet_get_IsComplete(first, nullptr))
            return;
        SkarrowRoute::RemoveAt<Skarrow_SectionChunkSet_t*>(self->sections, 0);
        // Clearing the field keeps the builder from filling a piece that the pool may already have
        // handed out again.
        if (self->currentSection == first)
            self->currentSection = nullptr;
        if (Alive(first))
            Skarrow_ObjectPool_Despawn(TransformOf(first), nullptr);
    }
}

extern "C" void Skarrow_RouteBuilder_ReleaseAll(Builder* self, const QorvMethod*)
{
    NullCheck(self);
    // Pending jobs finish first: the chunks released earlier leave their section pieces before
    // those go back to the pool.
    if (self->scheduler != nullptr)
        Skarrow_ChunkBuildScheduler_FinishAll(self->scheduler, nullptr);
    // The last chunk is on the list by definition, so each release removes it and the loop ends.
    // The immediate jobs take the chunks off their pieces before those are returned below.
    while (SkarrowRoute::Count(self->chunks) > 0)
        Skarrow_RouteBuilder_ReleaseChunk(
            self, SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, SkarrowRoute::Count(self->chunks) - 1),
            true, nullptr);
    while (SkarrowRoute::Count(self->sections) > 0)
    {
        const int32_t last = SkarrowRoute::Count(self->sections) - 1;
        Skarrow_SectionChunkSet_t* section =
            SkarrowRoute::At<Skarrow_SectionChunkSet_t*>(self->sections, last);
        // Removed from the list first, so that nothing run by the despawn finds the piece still
        // listed.
        SkarrowRoute::RemoveAt<Skarrow_SectionChunkSet_t*>(self->sections, last);
        if (Alive(section))
            Skarrow_ObjectPool_Despawn(TransformOf(section), nullptr);
    }
    // The pieces are back in the pool; a pointer left here would let a later update build into one
    // of them.
    self->currentSection = nullptr;
    self->lastActivatedChunk = nullptr;
}

extern "C" void Skarrow_RouteBuilder_RemoveChunk(Builder* self, Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    // Both lists have to be cleared, or a chunk released in the frame of its spawn would still
    // count as new in the activation walk.
    SkarrowRoute::Remove<Skarrow_Chunk_t*>(NullCheck(self)->chunks, chunk);
    SkarrowRoute::Remove<Skarrow_Chunk_t*>(self->chunksSpawnedThisFrame, chunk);
}

extern "C" void Skarrow_RouteBuilder_Finish(Builder* self, const QorvMethod*)
{
    // Stage 3 stops the building at once, and the flag makes the next Update release the chunks
    // not yet activated. The Changed mark is not set on this path.
    NullCheck(self)->stage = 3;
    self->finished = true;
}

// --- Environment and lookup --------------------------------------------------------------------------

extern "C" Skarrow_EnvironmentKind_t Skarrow_RouteBuilder_EnvironmentAt(Builder* self, float z,
                                                                        const QorvMethod*)
{
    const int32_t count = SkarrowRoute::Count(NullCheck(self)->environmentSpans);
    // Before the first block has been recorded the answer is a zero-initialised kind.
    if (count == 0)
        return Skarrow_EnvironmentKind_t{};
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_EnvironmentSpan_t* span =
            SkarrowRoute::At<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, i);
        // The start belongs to a span and the end does not, so a place on a border has one answer:
        // with spans 0 to 400 and 400 to 700, z = 400 falls into the second.
        if (span->start <= z && z < span->end)
            return span->kind;
    }
    // The newest span has equal start and end until the next block arrives, so it never matches in
    // the loop; this line answers for places beyond it. A z before the first remaining span ends
    // up here too.
    return SkarrowRoute::At<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, count - 1)->kind;
}

extern "C" Skarrow_Chunk_t* Skarrow_RouteBuilder_FindChunkAt(Builder* self, float z, const QorvMethod*)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->chunks); ++i)
    {
        Skarrow_Chunk_t* chunk = SkarrowRoute::At<Skarrow_Chunk_t*>(self->chunks, i);
        if (!Alive(chunk))
            continue;
        // The box's ends along z: where the chunk was placed and that plus its length.
        if (Skarrow_Chunk_get_StartZ(chunk, nullptr) < z && z < Skarrow_Chunk_get_EndZ(chunk, nullptr))
            return chunk;
    }
    // Null also stands for a place not yet built or already released.
    return nullptr;
}

extern "C" void Skarrow_RouteBuilder_OfferBest(Builder* self, float value, QorvObject* target,
                                               const QorvMethod*)
{
    NullCheck(self);
    // The builder keeps one target, the one with the highest value so far. An offer for the kept
    // target never changes its value; a negative one withdraws it. Kept A at 5: B at 5 is ignored,
    // B at 6 replaces it, and then B at -1 clears the field so that the next offer wins whatever
    // its value.
    QorvObject* kept = self->bestOfferTarget;
    // Live engine objects are compared by instance id, so two references to the same object count
    // as one target.
    if (kept != nullptr && target != nullptr && SkarrowRoute::Alive(kept) && SkarrowRoute::Alive(target) &&
        VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(kept), nullptr) ==
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(target), nullptr))
    {
        if (value < 0.0f)
            Skarrow_RouteBuilder_ResetBestOffer(self, nullptr);
        return;
    }
    // Covers what the id test leaves out: the same reference when the object has been destroyed
    // and its id is no longer asked for.
    if (kept == target && kept != nullptr)
    {
        if (value < 0.0f)
            Skarrow_RouteBuilder_ResetBestOffer(self, nullptr);
        return;
    }
    // Strictly greater, so on a tie the earlier offer stays. With nothing kept the value does not
    // matter.
    if (kept == nullptr || value > self->bestOfferValue)
    {
        self->bestOfferTarget = target;
        self->bestOfferValue = value;
    }
}

extern "C" void Skarrow_RouteBuilder_ResetBestOffer(Builder* self, const QorvMethod*)
{
    // Target and value are reset together; a high value left behind would misstate an offer that
    // no longer exists.
    NullCheck(self)->bestOfferTarget = nullptr;
    self->bestOfferValue = -1.0f;
}

extern "C" QorvObject* Skarrow_RouteBuilder_get_BestOfferTarget(Builder* self, const QorvMethod*)
{
    // May be null, and may refer to an object destroyed since the offer; neither is filtered out
    // here.
    return NullCheck(self)->bestOfferTarget;
}

extern "C" float Skarrow_RouteBuilder_get_BestOfferValue(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->bestOfferValue;
}

// Only blocks of the run's main sections are recorded.
extern "C" void Skarrow_RouteBuilder_OnEnvironmentBlock(Builder* self, Skarrow_EnvironmentKind_t kind,
                                                        int32_t blockZ, Skarrow_RouteSection_t* owner,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_OnEnvironmentBlock);
    NullCheck(self);
    // The sections of the route (the side routes' and the main run's) record their blocks; the
    // blocks of other owners are ignored.
    if (owner == nullptr ||
        (qorv::codegen::IsInst<QorvObject>(owner, QORV_CLASS("Skarrow.BuilderRouteSection")) == nullptr &&
         qorv::codegen::IsInst<QorvObject>(owner, QORV_CLASS("Skarrow.MainBuilderRouteSection")) == nullptr))
        return;
    const int32_t count = SkarrowRoute::Count(self->environmentSpans);
    // Closes or lengthens the latest span at the new block. This happens for the same kind as
    // well, which is how one span grows over several blocks.
    if (count > 0)
        SkarrowRoute::At<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, count - 1)->end = float(blockZ);
    // A at 100, A at 300 and B at 500 give one span for A, ending first at 100, then 300, then
    // 500, and a new one for B from 500. The count is tested too, because the remembered kind
    // stays when Update has dropped the last span.
    if (!Skarrow_EnvironmentKind_Same(&kind, self->spanEnvironment, nullptr) || count == 0)
    {
        auto* span = qorv::codegen::New<Skarrow_EnvironmentSpan_t>(QORV_CLASS("Skarrow.EnvironmentSpan"));
        // Starts with no length; the next block sets the end.
        Skarrow_EnvironmentSpan_ctor(span, kind, float(blockZ), float(blockZ), nullptr);
        SkarrowRoute::Add<Skarrow_EnvironmentSpan_t*>(self->environmentSpans, span);
        // Kept apart from the list so that the comparison does not depend on spans that may have
        // been removed.
        self->spanEnvironment = kind;
    }
}

// --- Accessors ---------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_RouteBuilder_get_Layer(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->layer;
}
extern "C" int32_t Skarrow_RouteBuilder_get_BuildMode(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->buildMode;
}
extern "C" int32_t Skarrow_RouteBuilder_get_ActivationMode(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->activationMode;
}
extern "C" void Skarrow_RouteBuilder_SetModes(Builder* self, int32_t buildMode, int32_t activationMode,
                                              const QorvMethod*)
{
    // Takes effect in the next Update: build mode 1 builds on ahead of the character, 2 only
    // completes the first section. With activation mode 0 new chunks are left inactive.
    NullCheck(self)->buildMode = buildMode;
    self->activationMode = activationMode;
}
extern "C" Skarrow_RouteSection_t* Skarrow_RouteBuilder_get_Owner(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->owner;
}
extern "C" int32_t Skarrow_RouteBuilder_get_SpawnedChunkCount(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->spawnedChunkCount;
}
extern "C" int32_t Skarrow_RouteBuilder_get_ActivatedChunkCount(Builder* self, const QorvMethod*)
{
    // Grows with each activation and is not lowered by releases; above 0 it also tells that
    // lastActivatedEndZ holds a real position.
    return NullCheck(self)->activatedChunkCount;
}
extern "C" int32_t Skarrow_RouteBuilder_get_Stage(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->stage;
}
extern "C" int32_t Skarrow_RouteBuilder_get_MiddleSectionsSpawned(Builder* self, const QorvMethod*)
{
    // Includes a middle piece whose choice is still under way, since the count is raised before
    // the choice.
    return NullCheck(self)->middleSectionsSpawned;
}
extern "C" int32_t Skarrow_RouteBuilder_get_SectionCount(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->sectionCount;
}
extern "C" void Skarrow_RouteBuilder_set_SectionCount(Builder* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->sectionCount = value;
}
extern "C" int32_t Skarrow_RouteBuilder_get_BuiltLength(Builder* self, const QorvMethod*)
{
    // The total length of the chunks ever built, and so the distance from the origin to the next
    // chunk; it is not the length still standing.
    return NullCheck(self)->builtLength;
}
extern "C" Skarrow_RandomGenerator_t* Skarrow_RouteBuilder_get_Random(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->random;
}
extern "C" void Skarrow_RouteBuilder_set_Random(Builder* self, Skarrow_RandomGenerator_t* value,
                                                const QorvMethod*)
{
    // With null the weighted draw is skipped and the middle stage uses the fallback section.
    NullCheck(self)->random = value;
}
extern "C" BuilderList* Skarrow_RouteBuilder_get_HigherBuilders(Builder* self, const QorvMethod*)
{
    // The list itself and not a copy, as with the other list accessors here: changes made by a
    // caller act on the builder.
    return NullCheck(self)->higherBuilders;
}
extern "C" BuilderList* Skarrow_RouteBuilder_get_LowerBuilders(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->lowerBuilders;
}
extern "C" Builder* Skarrow_RouteBuilder_get_PeerBuilder(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->peerBuilder;
}
extern "C" Skarrow_EnvironmentKind_t Skarrow_RouteBuilder_get_ChunkEnvironment(Builder* self,
                                                                               const QorvMethod*)
{
    return NullCheck(self)->chunkEnvironment;
}
extern "C" void Skarrow_RouteBuilder_set_ChunkEnvironment(Builder* self, Skarrow_EnvironmentKind_t value,
                                                          const QorvMethod*)
{
    // The next activated chunk gets this value as the environment before it, so setting it affects
    // whether that chunk sees a change.
    NullCheck(self)->chunkEnvironment = value;
}
extern "C" int32_t Skarrow_RouteBuilder_get_ActivatedLength(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->activatedLength;
}
extern "C" void Skarrow_RouteBuilder_set_ActivatedLength(Builder* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->activatedLength = value;
}
extern "C" ChunkList* Skarrow_RouteBuilder_get_Chunks(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->chunks;
}
extern "C" BuilderList* Skarrow_RouteBuilder_get_Ranges(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->ranges;
}
extern "C" SectionList* Skarrow_RouteBuilder_get_Sections(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->sections;
}
extern "C" SpanList* Skarrow_RouteBuilder_get_EnvironmentSpans(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->environmentSpans;
}
extern "C" Skarrow_Chunk_t* Skarrow_RouteBuilder_get_LastActivatedChunk(Builder* self, const QorvMethod*)
{
    // Null once that chunk has been released, even though the activated end and count remain.
    return NullCheck(self)->lastActivatedChunk;
}
extern "C" Skarrow_SectionPieceSpawnedHandler_t*
Skarrow_RouteBuilder_get_SectionSpawnedCallback(Builder* self, const QorvMethod*)
{
    return NullCheck(self)->sectionSpawnedCallback;
}
extern "C" void Skarrow_RouteBuilder_set_SectionSpawnedCallback(Builder* self,
                                                                Skarrow_SectionPieceSpawnedHandler_t* value,
                                                                const QorvMethod*)
{
    // A single callback, so setting it replaces the earlier one; several listeners have to use the
    // SectionSpawned event.
    NullCheck(self)->sectionSpawnedCallback = value;
}
extern "C" Skarrow_ChunkSpawnedHandler_t* Skarrow_RouteBuilder_get_ChunkSpawnedCallback(Builder* self,
                                                                                        const QorvMethod*)
{
    return NullCheck(self)->chunkSpawnedCallback;
}
extern "C" void Skarrow_RouteBuilder_set_ChunkSpawnedCallback(Builder* self,
                                                              Skarrow_ChunkSpawnedHandler_t* value,
                                                              const QorvMethod*)
{
    NullCheck(self)->chunkSpawnedCallback = value;
}
extern "C" void Skarrow_RouteBuilder_add_Changed(Builder* self, Skarrow_RouteEventHandler_t* handler,
                                                 const QorvMethod*)
{
    // Belongs to this one builder; Update raises it when the route has reached its last stage.
    SkarrowEvents::Add(NullCheck(self)->changed, handler);
}
extern "C" void Skarrow_RouteBuilder_remove_Changed(Builder* self, Skarrow_RouteEventHandler_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, handler);
}
extern "C" void Skarrow_RouteBuilder_add_SectionSpawned(Skarrow_SectionPieceSpawnedHandler_t* handler,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_add_SectionSpawned);
    // One handler list for all builders. It does not go away with a builder, so a listener has to
    // remove itself.
    SkarrowEvents::Add(Skarrow_RouteBuilder_Statics(QORV_CLASS("Skarrow.RouteBuilder"))->sectionSpawned,
                       handler);
}
extern "C" void Skarrow_RouteBuilder_remove_SectionSpawned(Skarrow_SectionPieceSpawnedHandler_t* handler,
                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_remove_SectionSpawned);
    SkarrowEvents::Remove(Skarrow_RouteBuilder_Statics(QORV_CLASS("Skarrow.RouteBuilder"))->sectionSpawned,
                          handler);
}
