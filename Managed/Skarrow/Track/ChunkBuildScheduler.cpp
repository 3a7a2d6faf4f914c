// Skarrow.ChunkBuildJob and ChunkBuildScheduler (ChunkBuildScheduler.decl).
//
// A step runs script code (the chunk's coroutines, selector listeners, track object handlers) that
// may schedule further jobs or destroy chunks: the scheduler reads its queues again after every
// step and finds its job by identity, never by a saved index.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/ChunkBuildJob.h"
#include "Skarrow/ChunkBuildScheduler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RealtimeClock.h"
#include "VexelEngine/Time.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/ChunkBuildScheduler.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowChunkJobs
{
using ObjectList = System_Collections_Generic_List_1_Object_t;
using JobList = System_Collections_Generic_List_1_Skarrow_ChunkBuildJob_t;
using Job = Skarrow_ChunkBuildJob_t;
using Scheduler = Skarrow_ChunkBuildScheduler_t;

// Distances along z over which Urgency falls from 1 to 0. An activation gains urgency once the
// chunk's start is less than 100 ahead of activationZ, a release once the chunk's end is less than
// 1830 ahead of releaseZ.
constexpr float kActivationThreshold = 100.0f;
constexpr float kReleaseThreshold = 1830.0f;
// Bounds of the time one Update may plan for stepping a job that is not yet urgent, in the unit of
// the clock that Now reads.
constexpr float kMinBudget = 0.002f;
constexpr float kMaxBudget = 0.005f;

// An assigned clock takes the place of the engine's realtime. Update works with differences
// between readings, so the clock's zero point does not matter, but exchanging the clock between
// two readings of one Update would mix two time bases.
float Now(Scheduler* self)
{
    if (self->clock != nullptr)
        return Skarrow_RealtimeClock_Invoke(self->clock, nullptr);
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

void RemoveJob(JobList* list, Job* job)
{
    SkarrowRoute::Remove<Job*>(list, job);
}

// Marks a job as inside its step for the scope's life.
struct SteppingScope
{
    // The flag is a plain bool and not a counter, so two scopes on one job must not nest: the
    // inner one would clear it while the outer step still runs. Step ensures this by returning
    // before it opens a scope when the flag is already set.
    explicit SteppingScope(Job* job) : m_Job(job) { m_Job->stepping = true; }
    ~SteppingScope() { m_Job->stepping = false; }
    // A copied scope would clear the flag a second time, possibly in the middle of a later step.
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;
    Job* m_Job;
};
} // namespace SkarrowChunkJobs

// The stack keeps the chunk's coroutine at the bottom and the enumerators it yields above it. A
// null coroutine leaves the stack empty, so the job counts as done from the start and Step returns
// true without counting a step.
extern "C" void Skarrow_ChunkBuildJob_ctor(Skarrow_ChunkBuildJob_t* self, Skarrow_Chunk_t* chunk,
                                           QorvObject* coroutine, bool isRelease, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkBuildJob_ctor);
    NullCheck(self)->stack = SkarrowRoute::NewList<QorvObject*, SkarrowChunkJobs::ObjectList>(
        QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    if (coroutine != nullptr)
        SkarrowRoute::Add<QorvObject*>(self->stack, coroutine);
    self->chunk = chunk;
    self->isRelease = isRelease;
}

// Advances the innermost enumerator by one MoveNext and returns true once the stack is empty. For
// a coroutine that yields one empty inner enumerator, step 1 pushes the inner one, step 2 finds it
// exhausted and pops it, and step 3 finds the outer one exhausted and pops it, so the third call
// returns true and stepCount is 3.
extern "C" bool Skarrow_ChunkBuildJob_Step(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkBuildJob_Step);
    NullCheck(self);
    // Script code inside a step may ask for this job again: its enumerators are never re-entered.
    if (self->stepping)
        return false;
    const int32_t depth = SkarrowRoute::Count(self->stack);
    // A finished job may be stepped again: it reports done and stepCount stays as it is.
    if (depth == 0)
        return true;
    QorvClass* enumeratorClass = QORV_CLASS("System.Collections.IEnumerator");
    QorvObject* top = SkarrowRoute::At<QorvObject*>(self->stack, depth - 1);
    {
        // Cleared however the step ends, a raised exception included.
        SkarrowChunkJobs::SteppingScope scope(self);
        const bool advanced = qorv::codegen::CallInterface<bool>(
            top, enumeratorClass, System_Collections_IEnumerator_MoveNext_Slot);
        // MoveNext ran script code, so the saved depth can be stale. The enumerator is looked up
        // again, and if it has left the stack there is nothing to pop and its Current is not read.
        const int32_t at = SkarrowRoute::IndexOf<QorvObject*>(self->stack, top);
        if (at >= 0)
        {
            // Popping an exhausted enumerator uncovers the one that yielded it, which resumes on
            // the next step.
            if (!advanced)
                SkarrowRoute::RemoveAt<QorvObject*>(self->stack, at);
            else
            {
                QorvObject* yielded = qorv::codegen::CallInterface<QorvObject*>(
                    top, enumeratorClass, System_Collections_IEnumerator_get_Current_Slot);
                // A yielded enumerator goes on top and must be exhausted before its parent
                // continues. Null or any other yielded object just ends this step.
                if (yielded != nullptr &&
                    qorv::codegen::IsInst<QorvObject>(yielded, enumeratorClass) != nullptr)
                    SkarrowRoute::Add<QorvObject*>(self->stack, yielded);
            }
        }
    }
    ++self->stepCount;
    // Reached after the scope has cleared stepping, because RunToCompletion would otherwise merely
    // set the request again. The request is dropped before the run so that the loop there does not
    // stop on it.
    if (self->finishRequested)
    {
        self->finishRequested = false;
        Skarrow_ChunkBuildJob_RunToCompletion(self, nullptr);
    }
    return SkarrowRoute::Count(self->stack) == 0;
}

// Steps the job until its stack is empty. Called from inside the job's own step it cannot re-enter
// the enumerator, so it leaves a request and returns with the job unfinished; Step honours the
// request as soon as the current MoveNext is over. Callers therefore can't take the job as done
// after this returns.
extern "C" void Skarrow_ChunkBuildJob_RunToCompletion(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    if (NullCheck(self)->stepping)
    {
        self->finishRequested = true;
        return;
    }
    while (!Skarrow_ChunkBuildJob_Step(self, nullptr))
    {
        // While the job is mid-step, Step returns false without making progress, so continuing
        // here would loop forever.
        if (self->stepping || self->finishRequested)
            return;
    }
}

extern "C" bool Skarrow_ChunkBuildJob_get_IsDone(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->stack) == 0;
}

extern "C" Skarrow_Chunk_t* Skarrow_ChunkBuildJob_get_Chunk(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    return NullCheck(self)->chunk;
}

extern "C" bool Skarrow_ChunkBuildJob_get_IsRelease(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    return NullCheck(self)->isRelease;
}

extern "C" int32_t Skarrow_ChunkBuildJob_get_StepCount(Skarrow_ChunkBuildJob_t* self, const QorvMethod*)
{
    return NullCheck(self)->stepCount;
}

extern "C" void Skarrow_ChunkBuildScheduler_ctor(Skarrow_ChunkBuildScheduler_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkBuildScheduler_ctor);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.ChunkBuildJob>");
    // The jobs list holds the queued jobs of both kinds and serves the lookup by chunk; the two
    // queues hold the same jobs in the order in which they are worked on.
    NullCheck(self)->jobs =
        SkarrowRoute::NewList<Skarrow_ChunkBuildJob_t*, SkarrowChunkJobs::JobList>(listClass);
    self->activationQueue =
        SkarrowRoute::NewList<Skarrow_ChunkBuildJob_t*, SkarrowChunkJobs::JobList>(listClass);
    self->releaseQueue =
        SkarrowRoute::NewList<Skarrow_ChunkBuildJob_t*, SkarrowChunkJobs::JobList>(listClass);
    // The first Update flips this to true, so activations get the first turn.
    self->activationTurn = false;
}

extern "C" void Skarrow_ChunkBuildScheduler_ScheduleActivation(Skarrow_ChunkBuildScheduler_t* self,
                                                               Skarrow_Chunk_t* chunk, QorvObject* coroutine,
                                                               bool runNow, const QorvMethod*)
{
    Skarrow_ChunkBuildScheduler_Schedule(self, chunk, coroutine, false, runNow, nullptr);
}

extern "C" void Skarrow_ChunkBuildScheduler_ScheduleRelease(Skarrow_ChunkBuildScheduler_t* self,
                                                            Skarrow_Chunk_t* chunk, QorvObject* coroutine,
                                                            bool runNow, const QorvMethod*)
{
    Skarrow_ChunkBuildScheduler_Schedule(self, chunk, coroutine, true, runNow, nullptr);
}

// Linear search in scheduling order that returns the first job of the chunk, or null. Jobs started
// with runNow are not in this list and so are not found.
extern "C" Skarrow_ChunkBuildJob_t*
Skarrow_ChunkBuildScheduler_PendingJob(Skarrow_ChunkBuildScheduler_t* self, Skarrow_Chunk_t* chunk,
                                       const QorvMethod*)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(NullCheck(self)->jobs); ++i)
    {
        auto* job = SkarrowRoute::At<Skarrow_ChunkBuildJob_t*>(self->jobs, i);
        if (job != nullptr && job->chunk == chunk)
            return job;
    }
    return nullptr;
}

// Keeps the work of one chunk in order: a job still pending for it is pushed to its end before the
// new one is queued or run. With runNow the new job runs inside this call and enters none of the
// lists.
extern "C" void Skarrow_ChunkBuildScheduler_Schedule(Skarrow_ChunkBuildScheduler_t* self,
                                                     Skarrow_Chunk_t* chunk, QorvObject* coroutine,
                                                     bool release, bool runNow, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChunkBuildScheduler_Schedule);
    NullCheck(self);
    auto* job = qorv::codegen::New<Skarrow_ChunkBuildJob_t>(QORV_CLASS("Skarrow.ChunkBuildJob"));
    Skarrow_ChunkBuildJob_ctor(job, chunk, coroutine, release, QORV_METHOD("Skarrow.ChunkBuildJob::.ctor"));
    // The earlier job of the chunk finishes first; its queue entry is dropped as done at the front.
    if (Skarrow_ChunkBuildJob_t* earlier = Skarrow_ChunkBuildScheduler_PendingJob(self, chunk, nullptr))
    {
        // Taken off the list before it runs, so that script code which schedules for the same
        // chunk during the run does not find this job again. If the job is mid-step, the next call
        // just leaves a request and the job finishes after that step.
        SkarrowChunkJobs::RemoveJob(self->jobs, earlier);
        Skarrow_ChunkBuildJob_RunToCompletion(earlier, nullptr);
    }
    if (runNow)
    {
        Skarrow_ChunkBuildJob_RunToCompletion(job, nullptr);
        return;
    }
    SkarrowRoute::Add<Skarrow_ChunkBuildJob_t*>(self->jobs, job);
    SkarrowRoute::Add<Skarrow_ChunkBuildJob_t*>(release ? self->releaseQueue : self->activationQueue, job);
}

// Maps how far value lies ahead of reference to 1 (reached or passed) down to 0 (threshold or more
// away). With a threshold of 100, a distance of 25 gives (100 - 25) / 100 = 0.75, and 0 gives
// exactly 1, which makes Update finish the job at once.
extern "C" float Skarrow_ChunkBuildScheduler_Urgency(float value, float reference, float threshold,
                                                     const QorvMethod*)
{
    const float d = value - reference;
    if (d < 0.0f)
        return 1.0f;
    if (d < threshold)
        return (threshold - d) / threshold;
    return 0.0f;
}

// Linear blend over the clamped urgency: 0 gives 0.002, 0.5 gives 0.0035 and 1 gives 0.005.
extern "C" float Skarrow_ChunkBuildScheduler_BudgetFor(float urgency, const QorvMethod*)
{
    const float t = urgency < 0.0f ? 0.0f : (urgency > 1.0f ? 1.0f : urgency);
    return SkarrowChunkJobs::kMinBudget + (SkarrowChunkJobs::kMaxBudget - SkarrowChunkJobs::kMinBudget) * t;
}

// Works on at most one job per call, the front one of the queue whose turn it is. Jobs behind it
// wait until it is done, even when they are more urgent.
extern "C" void Skarrow_ChunkBuildScheduler_Update(Skarrow_ChunkBuildScheduler_t* self, float activationZ,
                                                   float releaseZ, const QorvMethod*)
{
    NullCheck(self);
    // Cleared first, so a call that finds its queue empty reports no job and zeros instead of the
    // values of an earlier call.
    self->lastJob = nullptr;
    self->lastUrgency = 0.0f;
    self->lastBudget = 0.0f;
    self->lastSpent = 0.0f;
    // The turns alternate while releases are waiting. With no release queued, activations keep the
    // turn. A release turn is followed by an activation turn even if that queue is empty, and such
    // a call does no work.
    if (self->activationTurn && SkarrowRoute::Count(self->releaseQueue) > 0)
        self->activationTurn = false;
    else if (!self->activationTurn)
        self->activationTurn = true;
    auto* queue = self->activationTurn ? self->activationQueue : self->releaseQueue;
    if (SkarrowRoute::Count(queue) == 0)
        return;
    auto* job = SkarrowRoute::At<Skarrow_ChunkBuildJob_t*>(queue, 0);
    self->lastJob = job;
    // A job that was finished elsewhere, for example by Schedule, skips the stepping and is just
    // removed below; this uses up the call's turn.
    if (!Skarrow_ChunkBuildJob_get_IsDone(job, nullptr))
    {
        Skarrow_Chunk_t* chunk = job->chunk;
        // A chunk destroyed under its job leaves nothing to wait for: the job finishes at once.
        float urgency = 1.0f;
        if (SkarrowRoute::Alive(chunk))
            urgency = job->isRelease
                          ? Skarrow_ChunkBuildScheduler_Urgency(Skarrow_Chunk_get_EndPoint(chunk, nullptr).z,
                                                                releaseZ, SkarrowChunkJobs::kReleaseThreshold,
                                                                nullptr)
                          : Skarrow_ChunkBuildScheduler_Urgency(
                                Skarrow_Chunk_get_StartZ(chunk, nullptr), activationZ,
                                SkarrowChunkJobs::kActivationThreshold, nullptr);
        self->lastUrgency = urgency;
        const float start = SkarrowChunkJobs::Now(self);
        float now = start;
        // Urgent work ignores the budget, and lastBudget stays 0 to show it.
        if (urgency >= 1.0f)
        {
            Skarrow_ChunkBuildJob_RunToCompletion(job, nullptr);
            now = SkarrowChunkJobs::Now(self);
        }
        else
        {
            // At least one step; another one only while the last one's time still fits in what
            // is left of the budget.
            const float budget = Skarrow_ChunkBuildScheduler_BudgetFor(urgency, nullptr);
            self->lastBudget = budget;
            bool done = false;
            float last = 0.0f;
            do
            {
                const float before = now;
                done = Skarrow_ChunkBuildJob_Step(job, nullptr);
                now = SkarrowChunkJobs::Now(self);
                last = now - before;
            } while (!done && !job->stepping && (now - start) + last <= budget);
        }
        self->lastSpent = now - start;
    }
    if (Skarrow_ChunkBuildJob_get_IsDone(job, nullptr))
    {
        // The steps may have changed the queue, so the job is removed by identity and not as entry
        // 0. An unfinished job stays at the front and goes on at its queue's next turn.
        SkarrowChunkJobs::RemoveJob(queue, job);
        SkarrowChunkJobs::RemoveJob(self->jobs, job);
    }
}

// Each round takes the head of the list anew, so jobs that script code schedules during the run
// are finished too. The job leaves the list before it runs; otherwise one that is mid-step, and so
// returns unfinished, would keep the loop from ending.
extern "C" void Skarrow_ChunkBuildScheduler_FinishAll(Skarrow_ChunkBuildScheduler_t* self, const QorvMethod*)
{
    NullCheck(self);
    while (SkarrowRoute::Count(self->jobs) > 0)
    {
        auto* job = SkarrowRoute::At<Skarrow_ChunkBuildJob_t*>(self->jobs, 0);
        SkarrowChunkJobs::RemoveJob(self->jobs, job);
        Skarrow_ChunkBuildJob_RunToCompletion(job, nullptr);
    }
    // The finished jobs still have their queue entries, which would otherwise cost later Updates a
    // turn each.
    SkarrowRoute::Clear<Skarrow_ChunkBuildJob_t*>(self->activationQueue);
    SkarrowRoute::Clear<Skarrow_ChunkBuildJob_t*>(self->releaseQueue);
}

extern "C" Skarrow_RealtimeClock_t* Skarrow_ChunkBuildScheduler_get_Clock(Skarrow_ChunkBuildScheduler_t* self,
                                                                          const QorvMethod*)
{
    return NullCheck(self)->clock;
}

extern "C" void Skarrow_ChunkBuildScheduler_set_Clock(Skarrow_ChunkBuildScheduler_t* self,
                                                      Skarrow_RealtimeClock_t* clock, const QorvMethod*)
{
    NullCheck(self)->clock = clock;
}

extern "C" int32_t Skarrow_ChunkBuildScheduler_get_ActivationQueueCount(Skarrow_ChunkBuildScheduler_t* self,
                                                                        const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->activationQueue);
}

extern "C" int32_t Skarrow_ChunkBuildScheduler_get_ReleaseQueueCount(Skarrow_ChunkBuildScheduler_t* self,
                                                                     const QorvMethod*)
{
    return SkarrowRoute::Count(NullCheck(self)->releaseQueue);
}

extern "C" Skarrow_ChunkBuildJob_t*
Skarrow_ChunkBuildScheduler_get_LastJob(Skarrow_ChunkBuildScheduler_t* self, const QorvMethod*)
{
    return NullCheck(self)->lastJob;
}

extern "C" float Skarrow_ChunkBuildScheduler_get_LastUrgency(Skarrow_ChunkBuildScheduler_t* self,
                                                             const QorvMethod*)
{
    return NullCheck(self)->lastUrgency;
}

// Stays 0 when the last Update had no job, found it already done or ran it to completion without a
// budget.
extern "C" float Skarrow_ChunkBuildScheduler_get_LastBudget(Skarrow_ChunkBuildScheduler_t* self,
                                                            const QorvMethod*)
{
    return NullCheck(self)->lastBudget;
}

// Measured time of the last Update's stepping. It can exceed lastBudget, because the first step
// runs whatever it costs and a later one may take longer than the step before it.
extern "C" float Skarrow_ChunkBuildScheduler_get_LastSpent(Skarrow_ChunkBuildScheduler_t* self,
                                                           const QorvMethod*)
{
    return NullCheck(self)->lastSpent;
}
