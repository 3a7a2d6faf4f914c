/*
 * Tracks bounding-sphere groups against a camera's culling planes and against distance bands, and
 * reports the spheres whose state byte changed. CullCullingGroups is the main path: it drains the
 * queue of finalised groups, snapshots the registry into job data, cuts the spheres into pieces,
 * runs CullingGroupJob over them and waits. Only then does it walk the registry and let the groups
 * aimed at that camera compare current with previous states and call the event sender. The jobs
 * write straight into the groups' own state arrays, so nothing may resize those arrays or remove a
 * group between scheduling and the wait.
 */
#include "Runtime/Camera/CullingGroup.h"
#include <algorithm>
#include <mutex>
#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
using GroupList = dynamic_array<CullingGroup*>;
// constinit rules out a dynamic initialiser, so these lists do not depend on the order in which
// static constructors run.
constinit RuntimeStatic<GroupList> s_Groups("Camera", "CullingGroups", kMemCulling,
                                            kRuntimeStaticCreateOnFirstUse);
constinit RuntimeStatic<GroupList> s_Pending("Camera", "PendingCullingGroups", kMemCulling,
                                             kRuntimeStaticCreateOnFirstUse);
std::mutex s_PendingMutex;

GroupList& Groups()
{
    return *s_Groups;
}
// Under s_PendingMutex.
GroupList& Pending()
{
    return *s_Pending;
}
void (*s_ReleaseQueuedHook)() = nullptr;
CullingGroup::EventSender s_EventSender = nullptr;

constexpr int kMinSpheresPerCullingJob = 256;

// Bits of CullingGroupRecord::mode, telling the job which updates to run. With neither bit set the
// job only clears the visible bit.
enum : uint8_t
{
    kCullGroupVisibility = 1,
    kCullGroupDistance = 2,
};

// A main-thread snapshot of one group, so that jobs need not touch the CullingGroup itself. The
// pointers are borrowed from the group and its caller, and have to stay valid until the fence is
// synced.
struct CullingGroupRecord
{
    const Vector4f* spheres;
    Vector3f origin;
    const float* thresholds;
    uint8_t mode;
    int32_t bandCount;
    bool cullBeyondLastBand;
    uint8_t* states;
};

// Owns its arrays on kMemTempJobAlloc; freed by the job's combine step.
struct CullingGroupJobData
{
    Plane planes[kMaxCullingPlanes];
    int32_t planeCount = 0;
    dynamic_array<CullingGroupRecord> groups{kMemTempJobAlloc};
    dynamic_array<CullingGroupPiece> pieces{kMemTempJobAlloc};
    dynamic_array<CullingGroupJobRange> jobs{kMemTempJobAlloc};
};

void CullingGroupJob(void* userData, uint32_t index)
{
    const CullingGroupJobData& data = *static_cast<const CullingGroupJobData*>(userData);
    const CullingGroupJobRange& range = data.jobs[index];
    // A range may hold pieces of several groups, and one group may be spread over several ranges.
    // Each piece offsets the sphere and state pointers by the same amount, so index i names the
    // same sphere in both.
    for (int p = range.firstPiece; p < range.firstPiece + range.pieceCount; ++p)
    {
        const CullingGroupPiece& piece = data.pieces[p];
        const CullingGroupRecord& g = data.groups[piece.group];
        const Vector4f* spheres = g.spheres + piece.firstSphere;
        uint8_t* states = g.states + piece.firstSphere;
        const int n = piece.sphereCount;
        // No bands and another target camera: the spheres cannot be visible to this cull's camera
        // as far as the group is concerned, so bit 7 goes and the band bits stay as they were.
        if (g.mode == 0)
        {
            for (int i = 0; i < n; ++i)
                states[i] &= kCullingGroupBandMask;
        }
        // Bands go first because that update overwrites the whole byte, bit 7 included. Run after
        // the visibility update, it would erase the visible bit again.
        if ((g.mode & kCullGroupDistance) != 0)
        {
            UpdateCullingSphereBands(g.origin, g.thresholds, g.bandCount, spheres, states, n);
        }
        if ((g.mode & kCullGroupVisibility) != 0)
            UpdateCullingSphereVisibility(data.planes, data.planeCount, spheres, states, n);
        // A sphere that exceeds all thresholds has a band equal to bandCount, so it loses its
        // visible bit here. With two thresholds, bands 0 and 1 can stay visible and band 2 cannot.
        // This must follow the visibility update, which would otherwise set the bit again.
        if (g.cullBeyondLastBand)
        {
            for (int i = 0; i < n; ++i)
                if ((states[i] & kCullingGroupBandMask) >= g.bandCount)
                    states[i] &= kCullingGroupBandMask;
        }
    }
}

// The data was built by placement new in raw aligned memory, so the destructor has to run by hand,
// to release the three arrays, before the block itself is freed.
void FreeCullingGroupJobData(void* userData)
{
    CullingGroupJobData* data = static_cast<CullingGroupJobData*>(userData);
    data->~CullingGroupJobData();
    SK_FREE(kMemTempJobAlloc, data);
}
} // namespace

void UpdateCullingSphereVisibility(const Plane* planes, int planeCount, const Vector4f* spheres,
                                   uint8_t* states, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Vector3f center(spheres[i].x, spheres[i].y, spheres[i].z);
        const float radius = spheres[i].w;
        bool visible = true;
        // A sphere is rejected only when it lies wholly behind one plane, and the loop stops at
        // the first such plane. With radius 2, a signed distance of -1.5 still passes while -2.5
        // fails. With no planes the sphere counts as visible.
        for (int p = 0; p < planeCount && visible; ++p)
            visible = planes[p].GetDistanceToPoint(center) >= -radius;
        states[i] = visible ? uint8_t(states[i] | kCullingGroupVisibleBit)
                            : uint8_t(states[i] & kCullingGroupBandMask);
    }
}

void UpdateCullingSphereBands(const Vector3f& origin, const float* thresholds, int bandCount,
                              const Vector4f* spheres, uint8_t* states, int count)
{
    for (int base = 0; base < count; base += 4)
    {
        // Four spheres per step; the last step may hold fewer.
        float values[4];
        const int step = std::min(4, count - base);
        for (int k = 0; k < step; ++k)
        {
            const Vector4f& s = spheres[base + k];
            const Vector3f d(s.x - origin.x, s.y - origin.y, s.z - origin.z);
            values[k] = Dot(d, d) - s.w * s.w;
        }
        for (int k = 0; k < step; ++k)
        {
            // The band is a count of exceeded thresholds, so a value equal to a threshold stays in
            // the nearer band. For thresholds 100 and 400, a sphere 15 away with radius 5 gives
            // 225 - 25 = 200, which exceeds only the first: band 1.
            int band = 0;
            for (int t = 0; t < bandCount; ++t)
                band += values[k] > thresholds[t] ? 1 : 0;
            states[base + k] = uint8_t(band);
        }
    }
}

// Fills jobs greedily in group order. Counts {300, 0, 500} with budget 400 give job 0 the pieces
// (group 0, 0..299) and (group 2, 0..99), and job 1 the piece (group 2, 100..499). Group 1 gets no
// piece, as its loop never starts.
int SplitCullingGroupsIntoJobs(const int* sphereCounts, int groupCount, int budget,
                               dynamic_array<CullingGroupPiece>& pieces,
                               dynamic_array<CullingGroupJobRange>& jobs)
{
    pieces.clear();
    jobs.clear();
    // A budget below 1 would make take zero or negative, and the loop below would never use up the
    // remaining spheres.
    if (budget < 1)
        budget = 1;
    int fill = 0;
    for (int g = 0; g < groupCount; ++g)
    {
        int first = 0;
        int remaining = sphereCounts[g];
        while (remaining > 0)
        {
            if (jobs.empty() || fill == budget)
            {
                // The new range starts at the piece about to be pushed, so the pieces of a job are
                // contiguous and a start and a count describe them.
                jobs.push_back(CullingGroupJobRange{int32_t(pieces.size()), 0});
                fill = 0;
            }
            const int take = std::min(budget - fill, remaining);
            pieces.push_back(CullingGroupPiece{g, first, take});
            jobs.back().pieceCount++;
            fill += take;
            first += take;
            remaining -= take;
        }
    }
    return int(jobs.size());
}

int CullCullingGroups(const SceneCullingParameters& params, Camera* camera, CullResults& results)
{
    // Queued groups leave before the registry is snapshotted, so no record points into a group
    // that is about to be freed.
    CullingGroup::ProcessPendingReleases();
    GroupList& groups = Groups();
    int jobCount = 0;
    if (!groups.empty())
    {
        void* memory = SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupJobData), 16);
        CullingGroupJobData* data = new (memory) CullingGroupJobData();
        // Clamped to the size of the fixed plane array in the job data. The planes are copied, so
        // the jobs do not read params.
        data->planeCount = std::min<int32_t>(params.cullingPlaneCount, kMaxCullingPlanes);
        std::copy(params.cullingPlanes, params.cullingPlanes + data->planeCount, data->planes);
        data->groups.reserve(groups.size());
        dynamic_array<int> counts(kMemTempAlloc);
        counts.reserve(groups.size());
        int total = 0;
        for (CullingGroup* group : groups)
        {
            CullingGroupRecord record{};
            record.spheres = group->GetSpheres();
            record.states = group->GetStates();
            // The mode starts as 1 without bands or 3 with them. For a group aimed at another
            // camera the mask below turns 1 into 0 and 3 into 2, so its bands are still updated
            // but its visibility is not tested.
            record.mode = group->GetBandCount() == 0 ? uint8_t(kCullGroupVisibility)
                                                     : uint8_t(kCullGroupVisibility | kCullGroupDistance);
            if (group->GetTargetCamera() != camera)
                record.mode &= kCullGroupDistance;
            // Without the distance bit these fields keep the zeros from the initialiser. The cull
            // flag has to stay false there: with bandCount 0, any band would count as beyond the
            // last one and hide the sphere.
            if ((record.mode & kCullGroupDistance) != 0)
            {
                record.origin = group->GetReferencePoint();
                record.thresholds = group->GetBandThresholds();
                record.bandCount = group->GetBandCount();
                record.cullBeyondLastBand = !group->GetVisibleBeyondLastBand();
            }
            data->groups.push_back(record);
            counts.push_back(group->GetSphereCount());
            total += group->GetSphereCount();
        }
        // With no spheres no job is scheduled, so the combine step that normally frees the data
        // would not run.
        if (total == 0)
        {
            FreeCullingGroupJobData(data);
        }
        else
        {
            const int batches = GetJobBatchCount(total, kMinSpheresPerCullingJob);
            // Rounded up so that the cut yields no more jobs than batches. A total of 1000 in 3
            // batches gives a budget of 334 and jobs of 334, 334 and 332 spheres.
            const int budget = (total + batches - 1) / batches;
            jobCount = SplitCullingGroupsIntoJobs(counts.data(), int(counts.size()), budget, data->pieces,
                                                  data->jobs);
            JobFence fence;
            ScheduleJobForEachDepends(fence, &CullingGroupJob, data, uint32_t(jobCount),
                                      &FreeCullingGroupJobData, results.dependencyFence);
            // The wait has to come before the events: SendChanges reads the bytes the jobs write,
            // and a handler may dispose groups whose arrays the records point into. The job data
            // is owned by the combine step from scheduling on and must not be used here.
            SyncFence(fence);
        }
    }
    // A handler may dispose groups: the registry is read again after each group.
    for (size_t i = 0; i < groups.size(); ++i)
    {
        CullingGroup* group = groups[i];
        if (group->GetTargetCamera() != camera)
            continue;
        group->SendVisibleChanges();
        // The first send may have run a handler that removed this group, which puts another group
        // in the slot or shortens the list. The pointer is only compared, not followed, before the
        // second send.
        if (i < groups.size() && groups[i] == group)
            group->SendOtherChanges();
    }
    return jobCount;
}

void CullingGroup::SetEventSender(EventSender sender)
{
    s_EventSender = sender;
}

CullingGroup::EventSender CullingGroup::GetEventSender()
{
    return s_EventSender;
}

void CullingGroup::SetSpheres(const Vector4f* spheres, int count)
{
    m_Spheres = spheres;
    m_SphereCount = spheres != nullptr && count > 0 ? count : 0;
    // The two arrays are resized together and never shrink, so they stay equal in length. A
    // smaller count leaves the old bytes in the tail, and a later larger count within the array's
    // size picks them up again.
    if (m_States.size() < size_t(m_SphereCount))
    {
        m_States.resize_initialized(m_SphereCount, 0);
        m_PreviousStates.resize_initialized(m_SphereCount, 0);
    }
}

void CullingGroup::SetBandThresholds(const float* thresholds, int count)
{
    m_Thresholds.clear();
    // At most 127 thresholds are kept, so the highest possible band, 127, still fits the seven
    // band bits and cannot spill into the visible bit. A null pointer leaves the list empty, which
    // turns bands off.
    for (int i = 0; thresholds != nullptr && i < count && i < kCullingGroupBandMask; ++i)
        m_Thresholds.push_back(thresholds[i]);
}

void CullingGroup::SetReferenceTransform(Transform* transform)
{
    m_ReferenceTransform = transform;
}

Vector3f CullingGroup::GetReferencePoint() const
{
    if (const Transform* transform = m_ReferenceTransform.Dereference())
        return transform->GetPosition();
    return m_ReferencePoint;
}

void CullingGroup::SendVisibleChanges()
{
    SendChanges(true);
}

void CullingGroup::SendOtherChanges()
{
    SendChanges(false);
}

void CullingGroup::SendChanges(bool visibleOnly)
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    events.reserve(m_SphereCount);
    for (int i = 0; i < m_SphereCount; ++i)
    {
        const uint8_t state = m_States[i];
        if (state == m_PreviousStates[i] || (visibleOnly && (state & kCullingGroupVisibleBit) == 0))
            continue;
        events.push_back(CullingGroupEvent{int32_t(i), m_PreviousStates[i], state, {0, 0}});
        // The state is marked as reported before the sender runs, so a sphere sent in the visible
        // pass does not come up again in the second pass unless its state changes in between. A
        // change from 0x81 to 0x01 is passed over in the visible pass and sent in the second.
        m_PreviousStates[i] = state;
    }
    if (s_EventSender != nullptr)
        s_EventSender(*this, events.data(), int(events.size()));
}

CullingGroup* CullingGroup::Create()
{
    ProcessPendingReleases();
    CullingGroup* group = SK_NEW(CullingGroup, kMemCulling);
    // The index is the slot the group is about to take, so it has to be read before the push.
    group->m_ListIndex = Groups().size();
    Groups().push_back(group);
    return group;
}

void CullingGroup::Dispose()
{
    dynamic_array<CullingGroup*>& groups = Groups();
    // The slot must still hold this group, so a second Dispose, whose index is stale, does not
    // remove another one. Disposing A in {A, B, C} moves C to slot 0, sets C's index to 0 and
    // leaves {C, B}. For the last group the move is a self-assignment.
    if (m_ListIndex < groups.size() && groups[m_ListIndex] == this)
    {
        CullingGroup* last = groups.back();
        groups[m_ListIndex] = last;
        last->m_ListIndex = m_ListIndex;
        groups.pop_back();
    }
    // Must run before m_Release is cleared, because it uses that function to release the sphere
    // handle.
    SetSphereHandle(0);
    if (m_Release != nullptr && m_TargetHandle != 0)
        m_Release(m_TargetHandle);
    m_TargetHandle = 0;
    m_Release = nullptr;
}

void CullingGroup::SetSphereHandle(int32_t handle)
{
    // Handle 0 stands for none, and setting the current handle again does not release it, since it
    // remains in use.
    if (m_Release != nullptr && m_SphereHandle != 0 && m_SphereHandle != handle)
        m_Release(m_SphereHandle);
    m_SphereHandle = handle;
}

void CullingGroup::SetTargetCamera(Camera* camera)
{
    m_TargetCamera = camera;
}

Camera* CullingGroup::GetTargetCamera() const
{
    return m_TargetCamera.Dereference();
}

void CullingGroup::Free(CullingGroup* group)
{
    SK_DELETE(group, kMemCulling);
}

void CullingGroup::SetTargetHandle(int32_t handle, HandleRelease release)
{
    m_TargetHandle = handle;
    m_Release = release;
}

void CullingGroup::ReleaseFromFinalizer(CullingGroup* group)
{
    if (group == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_PendingMutex);
        Pending().push_back(group);
    }
    // Called after the lock's scope has closed, so a hook may use functions that take
    // s_PendingMutex, which is not recursive.
    if (s_ReleaseQueuedHook != nullptr)
        s_ReleaseQueuedHook();
}

void CullingGroup::ProcessPendingReleases()
{
    dynamic_array<CullingGroup*> released(kMemCulling);
    {
        std::lock_guard<std::mutex> lock(s_PendingMutex);
        // The queue is taken over in one swap and worked through without the lock. The release
        // callbacks in Dispose can then take their time, or queue further groups, without blocking
        // on the mutex; groups queued meanwhile wait for the next call.
        released.swap(Pending());
    }
    for (CullingGroup* group : released)
    {
        group->Dispose();
        Free(group);
    }
}

size_t CullingGroup::GetCullingGroupCount()
{
    return Groups().size();
}

size_t CullingGroup::GetPendingReleaseCount()
{
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    return Pending().size();
}

CullingGroup* CullingGroup::GetCullingGroup(size_t index)
{
    // An index is valid only until the next removal, as Dispose may move the last group into a
    // lower slot.
    return index < Groups().size() ? Groups()[index] : nullptr;
}

void CullingGroup::SetReleaseQueuedHook(void (*hook)())
{
    s_ReleaseQueuedHook = hook;
}
