// Skarrow.ChunkActivationJob, ChunkSelectorPass, ChunkSelectorWalk, ChunkReleaseJob,
// ChunkTrackObjectsRoutine and ChunkDespawnRoutine (ChunkJobs.decl); the builder's job factories
// and the chunk's coroutines and selector lists (RouteBuilder.decl, TrackPieces.decl).
//
// Selector listeners and track object handlers are script code that may destroy chunks, selectors
// and objects: every step reads its lists again by index and checks what it touches alive.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkActivationJob.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "Skarrow/ChunkDespawnRoutine.h"
#include "Skarrow/ChunkReleaseJob.h"
#include "Skarrow/ChunkSelectorPass.h"
#include "Skarrow/ChunkSelectorWalk.h"
#include "Skarrow/ChunkTrackObjectsRoutine.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/SectionChunkSet.h"
#include "Skarrow/TrackObject.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ChunkJobs.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowChunkJobSteps
{
using SkarrowRoute::Alive;
using Results = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using Selectors = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;
using TrackObjects = System_Collections_Generic_List_1_Skarrow_TrackObject_t;

// Backs the Reset methods of the enumerators here: they run forward once, and a rerun needs a new
// object or, as with the release job, fields set back by hand. It does not return, so its callers
// need no code after it.
[[noreturn]] void NotSupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Takes an untyped pointer so that chunks, selectors and track objects can be passed without a
// cast. The compiler therefore checks nothing: the argument must be a component, and callers test
// it with Alive beforehand.
VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// Reads the state in the hierarchy rather than the object's own flag, so an object under a
// switched-off parent counts as inactive. The selector walk and the activation of track objects
// both skip on this result.
bool ActiveInHierarchy(void* component)
{
    return VexelEngine_GameObject_get_activeInHierarchy_Wrapper(GameObjectOf(component), nullptr);
}

// The cast goes through void*, so any pointer compiles. Pass only managed objects made by New; the
// factories use it to hand their enumerators out under the common type.
QorvObject* AsObject(void* enumerator)
{
    return static_cast<QorvObject*>(enumerator);
}

// The walk, made to share the visited list of the pass or walk that starts it.
QorvObject* WalkOf(QorvObject* walk, Selectors* visited)
{
    // Overwrites the list the constructor copied from the builder. That one may by now belong to a
    // pass started later for another chunk, so this must happen before the walk takes its first
    // step.
    reinterpret_cast<Skarrow_ChunkSelectorWalk_t*>(qorv::codegen::NullCheck(walk))->visited = visited;
    return walk;
}
} // namespace SkarrowChunkJobSteps

// --- The builder's factories -------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_RouteBuilder_CreateActivationJob(Skarrow_RouteBuilder_t* self,
                                                                Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_CreateActivationJob);
    // The constructor stores only the chunk and the builder. The job starts at step 0 because a
    // new object's fields are zero; every enumerator in this code counts on that.
    auto* job = qorv::codegen::New<Skarrow_ChunkActivationJob_t>(QORV_CLASS("Skarrow.ChunkActivationJob"));
    Skarrow_ChunkActivationJob_ctor(job, chunk, NullCheck(self), nullptr);
    return SkarrowChunkJobSteps::AsObject(job);
}

extern "C" QorvObject* Skarrow_RouteBuilder_CreateSelectorPass(Skarrow_RouteBuilder_t* self,
                                                               Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_CreateSelectorPass);
    auto* pass = qorv::codegen::New<Skarrow_ChunkSelectorPass_t>(QORV_CLASS("Skarrow.ChunkSelectorPass"));
    Skarrow_ChunkSelectorPass_ctor(pass, chunk, NullCheck(self), nullptr);
    return SkarrowChunkJobSteps::AsObject(pass);
}

extern "C" QorvObject* Skarrow_RouteBuilder_CreateSelectorWalk(Skarrow_RouteBuilder_t* self,
                                                               SkarrowChunkJobSteps::Selectors* items,
                                                               SkarrowChunkJobSteps::Results* results,
                                                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_CreateSelectorWalk);
    auto* walk = qorv::codegen::New<Skarrow_ChunkSelectorWalk_t>(QORV_CLASS("Skarrow.ChunkSelectorWalk"));
    // Used alone, the new walk takes the builder's current visited list. The pass and the nested
    // walks replace it through WalkOf straight after this call.
    Skarrow_ChunkSelectorWalk_ctor(walk, items, results, NullCheck(self), nullptr);
    return SkarrowChunkJobSteps::AsObject(walk);
}

// The section piece is read now: the release detaches the chunk before its job runs. An idle job
// (one that ran to its end) is taken again before a new one is made.
extern "C" QorvObject* Skarrow_RouteBuilder_CreateReleaseJob(Skarrow_RouteBuilder_t* self,
                                                             Skarrow_Chunk_t* chunk, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteBuilder_CreateReleaseJob);
    using Jobs = System_Collections_Generic_List_1_Skarrow_ChunkReleaseJob_t;
    NullCheck(self);
    Skarrow_SectionChunkSet_t* section = Skarrow_Chunk_get_Section(NullCheck(chunk), nullptr);
    Skarrow_ChunkReleaseJob_t* job = nullptr;
    // Before the first release the idle list does not exist yet, so Count has to take a null list
    // as empty here; the list is made further down.
    const int32_t idle = SkarrowRoute::Count(self->idleReleaseJobs);
    if (idle > 0)
    {
        // Taken from the end, so that removal shifts no other entries: with 3 idle jobs, index 2
        // is read and removed, and 0 and 1 stay where they are.
        job = SkarrowRoute::At<Skarrow_ChunkReleaseJob_t*>(self->idleReleaseJobs, idle - 1);
        SkarrowRoute::RemoveAt<Skarrow_ChunkReleaseJob_t*>(self->idleReleaseJobs, idle - 1);
        // A job that ran to its end was left at step -1, where MoveNext returns false at once. The
        // constructor called below does not touch step, so without this line the reused job would
        // do nothing.
        job->step = 0;
        job->current = nullptr;
    }
    else
    {
        // Made on the first release, because a finishing job adds itself only to a list that
        // already exists. Without it no job would ever be reused.
        if (self->idleReleaseJobs == nullptr)
            self->idleReleaseJobs = SkarrowRoute::NewList<Skarrow_ChunkReleaseJob_t*, Jobs>(
                QORV_CLASS("System.Collections.Generic.List<Skarrow.ChunkReleaseJob>"));
        job = qorv::codegen::New<Skarrow_ChunkReleaseJob_t>(QORV_CLASS("Skarrow.ChunkReleaseJob"));
    }
    // Serves new and reused jobs alike: it replaces chunk, builder and section only. A reused job
    // keeps its deactivation and despawn routines, which MoveNext points at the new chunk.
    Skarrow_ChunkReleaseJob_ctor(job, chunk, self, section, nullptr);
    return SkarrowChunkJobSteps::AsObject(job);
}

extern "C" Skarrow_ChunkBuildScheduler_t* Skarrow_RouteBuilder_get_Scheduler(Skarrow_RouteBuilder_t* self,
                                                                             const QorvMethod*)
{
    return NullCheck(self)->scheduler;
}

extern "C" SkarrowChunkJobSteps::Selectors*
Skarrow_RouteBuilder_get_ActivatedObjects(Skarrow_RouteBuilder_t* self, const QorvMethod*)
{
    // Hands out the list itself, not a copy. Each selector pass puts a new list here on its first
    // step, so a pointer kept by a caller may belong to an earlier pass.
    return NullCheck(self)->activatedObjects;
}

// --- The chunk's coroutines and lists ------------------------------------------------------------------

extern "C" QorvObject* Skarrow_Chunk_ActivateObjects(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_ActivateObjects);
    auto* routine = qorv::codegen::New<Skarrow_ChunkTrackObjectsRoutine_t>(
        QORV_CLASS("Skarrow.ChunkTrackObjectsRoutine"));
    // The flag picks the direction of the shared routine: true activates the track objects, false
    // deactivates them and empties the environment list at the end.
    Skarrow_ChunkTrackObjectsRoutine_ctor(routine, NullCheck(self), true, nullptr);
    return SkarrowChunkJobSteps::AsObject(routine);
}

extern "C" QorvObject* Skarrow_Chunk_DeactivateObjects(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_DeactivateObjects);
    auto* routine = qorv::codegen::New<Skarrow_ChunkTrackObjectsRoutine_t>(
        QORV_CLASS("Skarrow.ChunkTrackObjectsRoutine"));
    // The release job casts this result back to Skarrow_ChunkTrackObjectsRoutine_t and keeps it
    // for later chunks, so the concrete type made here must not change without changing that job
    // as well.
    Skarrow_ChunkTrackObjectsRoutine_ctor(routine, NullCheck(self), false, nullptr);
    return SkarrowChunkJobSteps::AsObject(routine);
}

extern "C" QorvObject* Skarrow_Chunk_DespawnChildren(Skarrow_Chunk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Chunk_DespawnChildren);
    auto* routine =
        qorv::codegen::New<Skarrow_ChunkDespawnRoutine_t>(QORV_CLASS("Skarrow.ChunkDespawnRoutine"));
    // Also cast back to its concrete type and kept by the release job, which restarts it for later
    // chunks by resetting index, step and current.
    Skarrow_ChunkDespawnRoutine_ctor(routine, NullCheck(self), nullptr);
    return SkarrowChunkJobSteps::AsObject(routine);
}

extern "C" SkarrowChunkJobSteps::TrackObjects* Skarrow_Chunk_get_OwnTrackObjects(Skarrow_Chunk_t* self,
                                                                                 const QorvMethod*)
{
    return NullCheck(self)->ownTrackObjects;
}

extern "C" SkarrowChunkJobSteps::TrackObjects*
Skarrow_Chunk_get_EnvironmentTrackObjects(Skarrow_Chunk_t* self, const QorvMethod*)
{
    return NullCheck(self)->environmentTrackObjects;
}

extern "C" SkarrowChunkJobSteps::Selectors* Skarrow_Chunk_get_OwnSelectors(Skarrow_Chunk_t* self,
                                                                           const QorvMethod*)
{
    return NullCheck(self)->ownSelectors;
}

extern "C" SkarrowChunkJobSteps::Selectors* Skarrow_Chunk_get_EnvironmentComponents(Skarrow_Chunk_t* self,
                                                                                    const QorvMethod*)
{
    return NullCheck(self)->environmentComponents;
}

// --- ChunkActivationJob ----------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkActivationJob_ctor(Skarrow_ChunkActivationJob_t* self, Skarrow_Chunk_t* chunk,
                                                Skarrow_RouteBuilder_t* builder, const QorvMethod*)
{
    NullCheck(self)->chunk = chunk;
    self->builder = builder;
}

extern "C" QorvObject* Skarrow_ChunkActivationJob_get_Current(Skarrow_ChunkActivationJob_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_ChunkActivationJob_MoveNext(Skarrow_ChunkActivationJob_t* self, const QorvMethod*)
{
    // Each call of MoveNext hands out one nested enumerator through current. The job does not run
    // it: the caller has to finish it before calling again, since the second phase builds on the
    // first.
    NullCheck(self)->current = nullptr;
    switch (self->step)
    {
    case 0:
        // Selectors go first. They decide which objects are switched on, and the track object
        // routine activates only entries that are active in the hierarchy; the other way round,
        // objects just chosen would be missed.
        self->step = 1;
        self->current =
            Skarrow_RouteBuilder_CreateSelectorPass(NullCheck(self->builder), self->chunk, nullptr);
        return true;
    case 1:
        // The step moves on before the call, so the third call of MoveNext falls to the default
        // branch and ends the job: two phases, then false.
        self->step = 2;
        self->current = Skarrow_Chunk_ActivateObjects(NullCheck(self->chunk), nullptr);
        return true;
    default:
        self->step = -1;
        return false;
    }
}

extern "C" void Skarrow_ChunkActivationJob_Reset(Skarrow_ChunkActivationJob_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkActivationJob_Dispose(Skarrow_ChunkActivationJob_t* self, const QorvMethod*)
{
    // Step -1 matches no case, so a MoveNext after Dispose lands in the default branch and returns
    // false.
    NullCheck(self)->step = -1;
    self->current = nullptr;
}

// --- ChunkSelectorPass -----------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkSelectorPass_ctor(Skarrow_ChunkSelectorPass_t* self, Skarrow_Chunk_t* chunk,
                                               Skarrow_RouteBuilder_t* builder, const QorvMethod*)
{
    NullCheck(self)->chunk = chunk;
    self->builder = builder;
}

extern "C" QorvObject* Skarrow_ChunkSelectorPass_get_Current(Skarrow_ChunkSelectorPass_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_ChunkSelectorPass_MoveNext(Skarrow_ChunkSelectorPass_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkSelectorPass_MoveNext);
    // Cleared on entry, so that the final call, which returns false, leaves no stale walk in
    // current.
    NullCheck(self)->current = nullptr;
    Skarrow_RouteBuilder_t* builder = NullCheck(self->builder);
    Skarrow_Chunk_t* chunk = NullCheck(self->chunk);
    switch (self->step)
    {
    case 0:
        // A fresh set rather than the builder's cleared: a pass still running for another chunk
        // keeps the selectors it visited.
        self->visited = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SkarrowChunkJobSteps::Selectors>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
        // Published on the builder too, so that walks made without an explicit list share it. The
        // pass itself goes on using its own pointer, which a later pass cannot swap.
        builder->activatedObjects = self->visited;
        self->results = SkarrowRoute::NewList<VexelEngine_GameObject_t*, SkarrowChunkJobSteps::Results>(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
        self->step = 1;
        // The chunk's own selectors are walked before the environment ones. Both walks share one
        // visited list, so a selector found in both is handled only in the first.
        self->current = SkarrowChunkJobSteps::WalkOf(
            Skarrow_RouteBuilder_CreateSelectorWalk(builder, chunk->ownSelectors, self->results, nullptr),
            self->visited);
        return true;
    case 1:
        // The second walk reuses the same results list. What the first walk left in it is switched
        // on already and is dropped here.
        SkarrowRoute::Clear<VexelEngine_GameObject_t*>(self->results);
        self->step = 2;
        self->current =
            SkarrowChunkJobSteps::WalkOf(Skarrow_RouteBuilder_CreateSelectorWalk(
                                             builder, chunk->environmentComponents, self->results, nullptr),
                                         self->visited);
        return true;
    case 2:
        // Only the object list is emptied. The visited selectors stay, since the builder may still
        // expose that list through get_ActivatedObjects.
        SkarrowRoute::Clear<VexelEngine_GameObject_t*>(self->results);
        self->step = -1;
        return false;
    default:
        return false;
    }
}

extern "C" void Skarrow_ChunkSelectorPass_Reset(Skarrow_ChunkSelectorPass_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkSelectorPass_Dispose(Skarrow_ChunkSelectorPass_t* self, const QorvMethod*)
{
    NullCheck(self)->step = -1;
    self->current = nullptr;
}

// --- ChunkSelectorWalk -----------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkSelectorWalk_ctor(Skarrow_ChunkSelectorWalk_t* self,
                                               SkarrowChunkJobSteps::Selectors* items,
                                               SkarrowChunkJobSteps::Results* results,
                                               Skarrow_RouteBuilder_t* builder, const QorvMethod*)
{
    NullCheck(self)->items = items;
    self->results = results;
    self->builder = builder;
    // A null builder is accepted here, but MoveNext needs one. A null list is accepted as well:
    // the first step that reaches a selector then fetches or makes the builder's list.
    self->visited = builder != nullptr ? builder->activatedObjects : nullptr;
    // -1 means that no selector is in progress; 0 or more is the position of the next chosen
    // object in results. A new object's zero would be read as a selector already in progress.
    self->resultIndex = -1;
}

extern "C" QorvObject* Skarrow_ChunkSelectorWalk_get_Current(Skarrow_ChunkSelectorWalk_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->current;
}

// One step: the next chosen object switched on, the nested walk of the selector whose objects are
// all on, or the next selector's choice followed by its first object (or its nested walk).
extern "C" bool Skarrow_ChunkSelectorWalk_MoveNext(Skarrow_ChunkSelectorWalk_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkSelectorWalk_MoveNext);
    using SkarrowChunkJobSteps::Alive;
    NullCheck(self)->current = nullptr;
    // Set by the end of the walk or by Dispose. It is tested before the builder is touched, so a
    // finished walk can be called again and only returns false.
    if (self->step < 0)
        return false;
    Skarrow_RouteBuilder_t* builder = NullCheck(self->builder);
    if (self->step == 0)
    {
        // A nested walk gets its parent's results list and empties it here. The parent has
        // switched on all its objects by then and set resultIndex to -1, so it loses nothing.
        if (self->results != nullptr)
            SkarrowRoute::Clear<VexelEngine_GameObject_t*>(self->results);
        self->step = 1;
        self->index = 0;
        self->resultIndex = -1;
    }
    // Loops only to pass over selectors that need no work, all within one step. Every switched-on
    // object and every nested walk leaves the loop through a return, which spreads the work over
    // many calls.
    for (;;)
    {
        if (self->resultIndex >= 0)
        {
            // Say a selector adds g1 and g2 to an empty list and names one child. Call one
            // switches on g1, call two g2; on call three the index 2 equals the count and the
            // child's walk is handed out.
            if (self->resultIndex < SkarrowRoute::Count(self->results))
            {
                // The index moves on before SetActive runs script code, so the same entry is not
                // taken twice. An object destroyed since it was chosen is skipped but still uses
                // up the step.
                auto* chosen =
                    SkarrowRoute::At<VexelEngine_GameObject_t*>(self->results, self->resultIndex++);
                if (Alive(chosen))
                    VexelEngine_GameObject_SetActive_Wrapper(chosen, true, nullptr);
                return true;
            }
            // Back to "no selector in progress" before the nested walk is handed out, because that
            // walk clears and refills the shared results list. When the caller returns here, this
            // walk goes on with its next item.
            self->resultIndex = -1;
            // Handed out even when the selector has no children; such a walk ends on its first
            // call. Depth has no fixed limit, but the shared visited list stops selectors that
            // name each other from looping for ever.
            self->current = SkarrowChunkJobSteps::WalkOf(
                Skarrow_RouteBuilder_CreateSelectorWalk(builder, self->children, self->results, nullptr),
                self->visited);
            return true;
        }
        // Count is read at each pass, so items removed by script code end the walk early instead
        // of leading to a read past the end.
        if (self->index >= SkarrowRoute::Count(self->items))
        {
            self->step = -1;
            return false;
        }
        auto* selector = SkarrowRoute::At<Skarrow_ObjectSelector_t*>(self->items, self->index++);
        // Reached only when the walk was given no list and the builder had none either. The list
        // made here is stored on the builder, so later walks find it.
        if (self->visited == nullptr)
        {
            if (builder->activatedObjects == nullptr)
                builder->activatedObjects =
                    SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SkarrowChunkJobSteps::Selectors>(
                        QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
            self->visited = builder->activatedObjects;
        }
        // A linear search, so the cost grows with the number of selectors already visited in this
        // pass.
        if (SkarrowRoute::IndexOf<Skarrow_ObjectSelector_t*>(self->visited, selector) >= 0)
            continue;
        // Entered before the checks below: a dead or inactive selector counts as visited too and
        // is not looked at again by walks sharing this list. Entering it before Populate also
        // keeps a selector that leads back to itself from running twice.
        SkarrowRoute::Add<Skarrow_ObjectSelector_t*>(self->visited, selector);
        if (!Alive(selector) || !SkarrowChunkJobSteps::ActiveInHierarchy(selector))
            continue;
        // A new list for each selector, since the nested walk made for the previous one holds its
        // list as items.
        self->children = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SkarrowChunkJobSteps::Selectors>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
        if (self->results == nullptr)
            self->results = SkarrowRoute::NewList<VexelEngine_GameObject_t*, SkarrowChunkJobSteps::Results>(
                QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
        // Only what this selector adds is switched on by this walk: what earlier selectors and
        // nested walks left in the shared list is on already.
        const int32_t first = SkarrowRoute::Count(self->results);
        // Relies on Populate adding at the end of results. If a nested walk left 1 object there,
        // first is 1 and the objects of this selector start at index 1; with none added, the next
        // loop turn goes straight to the nested walk.
        Skarrow_ObjectSelector_Populate(selector, self->results, self->children, nullptr);
        self->resultIndex = first;
    }
}

extern "C" void Skarrow_ChunkSelectorWalk_Reset(Skarrow_ChunkSelectorWalk_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkSelectorWalk_Dispose(Skarrow_ChunkSelectorWalk_t* self, const QorvMethod*)
{
    // Step -1 alone stops the walk. The visited list is left alone, because other walks of the
    // same pass may share it.
    NullCheck(self)->step = -1;
    self->resultIndex = -1;
    self->current = nullptr;
}

// --- ChunkReleaseJob -------------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkReleaseJob_ctor(Skarrow_ChunkReleaseJob_t* self, Skarrow_Chunk_t* chunk,
                                             Skarrow_RouteBuilder_t* builder,
                                             Skarrow_SectionChunkSet_t* section, const QorvMethod*)
{
    // Sets neither step nor current, so the factory resets both by hand when it reuses a job. The
    // section is passed in because the chunk no longer leads to it once the job runs.
    NullCheck(self)->chunk = chunk;
    self->builder = builder;
    self->section = section;
}

extern "C" QorvObject* Skarrow_ChunkReleaseJob_get_Current(Skarrow_ChunkReleaseJob_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_ChunkReleaseJob_MoveNext(Skarrow_ChunkReleaseJob_t* self, const QorvMethod*)
{
    using SkarrowChunkJobSteps::Alive;
    NullCheck(self)->current = nullptr;
    // Finished or disposed (an idle job has forgotten its chunk).
    if (self->step < 0)
        return false;
    // Must come after the step test: a finished job has a null chunk, and the check would fail on
    // a job that only has to return false.
    Skarrow_Chunk_t* chunk = NullCheck(self->chunk);
    switch (self->step)
    {
    case 0:
        // The phases run in a fixed order: deactivate the track objects, despawn the environment
        // children, then give up the chunk itself. The first two read the chunk's lists and root,
        // so the chunk has to go last.
        self->step = 1;
        // The job's own walk, set up afresh for this chunk (made by the first release).
        if (self->deactivation == nullptr)
            self->deactivation = reinterpret_cast<Skarrow_ChunkTrackObjectsRoutine_t*>(
                Skarrow_Chunk_DeactivateObjects(chunk, nullptr));
        else
        {
            // Running the constructor again changes only chunk and activate. Without these resets
            // the routine would stay at step -1 from the last release and skip this chunk's
            // objects.
            self->deactivation->index = 0;
            self->deactivation->step = 0;
            self->deactivation->current = nullptr;
            Skarrow_ChunkTrackObjectsRoutine_ctor(self->deactivation, chunk, false, nullptr);
        }
        self->current = SkarrowChunkJobSteps::AsObject(self->deactivation);
        return true;
    case 1:
        self->step = 2;
        if (self->despawn == nullptr)
            self->despawn =
                reinterpret_cast<Skarrow_ChunkDespawnRoutine_t*>(Skarrow_Chunk_DespawnChildren(chunk, nullptr));
        else
        {
            // The same restart as for the deactivation routine. With step at 0, the routine works
            // out its starting index from the new chunk's child count.
            self->despawn->index = 0;
            self->despawn->step = 0;
            self->despawn->current = nullptr;
            Skarrow_ChunkDespawnRoutine_ctor(self->despawn, chunk, nullptr);
        }
        self->current = SkarrowChunkJobSteps::AsObject(self->despawn);
        return true;
    case 2:
        // Set before any destroy or despawn call, so a nested call to MoveNext from script code
        // returns false and cannot release the chunk twice.
        self->step = -1;
        // A chunk destroyed meanwhile (by a handler of its own) only leaves its section piece.
        if (Alive(chunk))
        {
            // A builder whose layer is 3 has the chunk's game object destroyed; for any other
            // value the chunk's transform goes to the object pool.
            if (NullCheck(self->builder)->layer == 3)
                VexelEngine_Object_Destroy_VexelEngine_Object(
                    reinterpret_cast<VexelEngine_Object_t*>(SkarrowChunkJobSteps::GameObjectOf(chunk)),
                    nullptr);
            else
                Skarrow_ObjectPool_Despawn(VexelEngine_Component_get_transform_Wrapper(
                                               reinterpret_cast<VexelEngine_Component_t*>(chunk), nullptr),
                                           nullptr);
        }
        // The section has its own alive check, since it may have been destroyed while the earlier
        // phases were spread over several calls.
        if (self->section != nullptr && Alive(self->section))
            Skarrow_SectionChunkSet_RemoveSpawnedChunk(self->section, chunk, nullptr);
        // Idle from here on: the scheduler pops it when this step returns, and the builder's next
        // release takes it again. Its chunk and piece are forgotten meanwhile.
        self->chunk = nullptr;
        self->section = nullptr;
        // The last act of the job: once in the list it may be taken for another chunk, so nothing
        // may touch its fields after this. Step stays at -1 until the factory sets it to 0.
        if (self->builder != nullptr && self->builder->idleReleaseJobs != nullptr)
            SkarrowRoute::Add<Skarrow_ChunkReleaseJob_t*>(self->builder->idleReleaseJobs, self);
        return false;
    default:
        return false;
    }
}

extern "C" void Skarrow_ChunkReleaseJob_Reset(Skarrow_ChunkReleaseJob_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkReleaseJob_Dispose(Skarrow_ChunkReleaseJob_t* self, const QorvMethod*)
{
    // A job disposed before its last phase does not join the idle list; only the end of MoveNext
    // adds it.
    NullCheck(self)->step = -1;
    self->current = nullptr;
}

// --- ChunkTrackObjectsRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_ChunkTrackObjectsRoutine_ctor(Skarrow_ChunkTrackObjectsRoutine_t* self,
                                                      Skarrow_Chunk_t* chunk, bool activate,
                                                      const QorvMethod*)
{
    // Leaves step and index as they are. The release job depends on this split: it zeroes them
    // itself and then calls the constructor to point the routine at another chunk.
    NullCheck(self)->chunk = chunk;
    self->activate = activate;
}

extern "C" QorvObject* Skarrow_ChunkTrackObjectsRoutine_get_Current(Skarrow_ChunkTrackObjectsRoutine_t* self,
                                                                    const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_ChunkTrackObjectsRoutine_MoveNext(Skarrow_ChunkTrackObjectsRoutine_t* self,
                                                          const QorvMethod*)
{
    using SkarrowChunkJobSteps::Alive;
    NullCheck(self)->current = nullptr;
    if (self->step < 0)
        return false;
    // Only the sign of step matters in this routine; the position is kept in index. It is set
    // again on each call and turns to -1 at either end below.
    self->step = 1;
    Skarrow_Chunk_t* chunk = NullCheck(self->chunk);
    // A destroyed chunk took its track objects with it.
    if (!Alive(chunk))
    {
        self->step = -1;
        return false;
    }
    // Both lists are treated as one sequence, own objects first, and counted afresh each call
    // because handlers may change them between steps.
    const int32_t own = SkarrowRoute::Count(chunk->ownTrackObjects);
    const int32_t total = own + SkarrowRoute::Count(chunk->environmentTrackObjects);
    if (self->index >= total)
    {
        // Only deactivation empties the environment list, so that a chunk used again does not keep
        // entries of its old environment. The chunk's own track objects stay listed in both
        // directions.
        if (!self->activate && chunk->environmentTrackObjects != nullptr)
            SkarrowRoute::Clear<Skarrow_TrackObject_t*>(chunk->environmentTrackObjects);
        self->step = -1;
        return false;
    }
    // With 2 own and 3 environment objects, positions 0 and 1 read the own list, and position 3
    // reads environment index 3 - 2 = 1. The index moves on before any handler runs, so a failing
    // entry is not tried again.
    const int32_t at = self->index++;
    Skarrow_TrackObject_t* entry =
        at < own ? SkarrowRoute::At<Skarrow_TrackObject_t*>(chunk->ownTrackObjects, at)
                 : SkarrowRoute::At<Skarrow_TrackObject_t*>(chunk->environmentTrackObjects, at - own);
    // A missing or destroyed entry is reported with its position in the joined sequence, not in
    // its own list, and the routine carries on with the next one.
    if (entry == nullptr || !Alive(entry))
    {
        const int32_t id =
            VexelEngine_Object_GetInstanceID(reinterpret_cast<VexelEngine_Object_t*>(chunk), nullptr);
        SkarrowRoute::LogError("Chunk " + SkarrowRoute::NameOf(chunk) + " (" + std::to_string(id) +
                                   "): no track object at " + std::to_string(at),
                               Alive(chunk) ? chunk : nullptr);
    }
    else if (self->activate)
    {
        // Objects that the selectors left switched off are passed over silently, but still take a
        // step. Deactivation has no such test: it asks the track object itself whether it is
        // active.
        if (SkarrowChunkJobSteps::ActiveInHierarchy(entry))
            Skarrow_TrackObject_Activate(entry, nullptr);
    }
    else if (Skarrow_TrackObject_get_IsActive(entry, nullptr))
        Skarrow_TrackObject_Deactivate(entry, nullptr);
    // One entry per call with current left null, so a long list is spread over many steps.
    return true;
}

extern "C" void Skarrow_ChunkTrackObjectsRoutine_Reset(Skarrow_ChunkTrackObjectsRoutine_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkTrackObjectsRoutine_Dispose(Skarrow_ChunkTrackObjectsRoutine_t* self,
                                                         const QorvMethod*)
{
    NullCheck(self)->step = -1;
    self->current = nullptr;
}

// --- ChunkDespawnRoutine ---------------------------------------------------------------------------------

extern "C" void Skarrow_ChunkDespawnRoutine_ctor(Skarrow_ChunkDespawnRoutine_t* self, Skarrow_Chunk_t* chunk,
                                                 const QorvMethod*)
{
    NullCheck(self)->chunk = chunk;
}

extern "C" QorvObject* Skarrow_ChunkDespawnRoutine_get_Current(Skarrow_ChunkDespawnRoutine_t* self,
                                                               const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_ChunkDespawnRoutine_MoveNext(Skarrow_ChunkDespawnRoutine_t* self, const QorvMethod*)
{
    using SkarrowChunkJobSteps::Alive;
    NullCheck(self)->current = nullptr;
    if (self->step < 0)
        return false;
    // The root is read from the chunk on every call, since the chunk's environment may change or
    // vanish between steps. A dead or missing root counts as 0 children, which ends the routine
    // below.
    VexelEngine_Transform_t* root = NullCheck(self->chunk)->environmentRoot;
    const int32_t count = Alive(root) ? VexelEngine_Transform_get_childCount_Wrapper(root, nullptr) : 0;
    if (self->step == 0)
    {
        self->step = 1;
        // Starts at the last child: 3 children give index 2. With none it is -1, and the first
        // call already returns false.
        self->index = count - 1;
    }
    // Children that went away meanwhile shorten the walk.
    if (self->index >= count)
        self->index = count - 1;
    // If children vanish between calls, for instance when index is 1 and only one child is left,
    // the index has just been lowered to 0. It falls below 0 once the first child has been handled
    // or none remain.
    if (self->index < 0)
    {
        self->step = -1;
        return false;
    }
    // The index is lowered whether or not the child is alive, so every call makes progress and the
    // walk is sure to end.
    VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(root, self->index--, nullptr);
    if (Alive(child))
    {
        Skarrow_ObjectPool_Despawn(child, nullptr);
        // A returned piece leaves the chunk, so that the chunk's next release does not hand it back
        // a second time (the walk runs from the last child, so the earlier indices stay valid).
        if (Alive(child) && Alive(root))
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(child, nullptr, false, nullptr);
    }
    return true;
}

extern "C" void Skarrow_ChunkDespawnRoutine_Reset(Skarrow_ChunkDespawnRoutine_t*, const QorvMethod*)
{
    SkarrowChunkJobSteps::NotSupported();
}

extern "C" void Skarrow_ChunkDespawnRoutine_Dispose(Skarrow_ChunkDespawnRoutine_t* self, const QorvMethod*)
{
    // Stops the walk where it is: children not yet reached stay under the root.
    NullCheck(self)->step = -1;
    self->current = nullptr;
}
