#pragma once
// CullingGroup: a script's group of bounding spheres whose visibility changes the culling step
// reports to its managed object (CullingGroup.SendEvents). Every live group is on one list, in no
// particular order: leaving it moves the last group into the freed place.
//
// A group belongs to the main thread. The managed object's finaliser runs on the finaliser thread
// and must not touch the list: it hands its group to ReleaseFromFinalizer, which queues it under
// a mutex, and the main thread frees the queued groups in ProcessPendingReleases (each frame
// before the cameras render, and before any list change).
//
// Each camera's cull (CullCullingGroups) updates every group's state bytes on the job system: bit
// 7 visible to the group's target camera, bits 0..6 the distance band (the number of band
// thresholds the sphere's squared distance minus its squared radius exceeds). Then the groups
// that target the culling camera report their changed states.
//
// Invariant: the list is read and written by the main thread alone; the pending queue is written
// by any thread and emptied by the main thread, both under s_PendingMutex. A cull job writes only
// the state bytes of its own pieces' sphere ranges, which never overlap.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class Plane;
class Transform;
struct SceneCullingParameters;
class CullResults;

constexpr uint8_t kCullingGroupVisibleBit = 0x80;
constexpr uint8_t kCullingGroupBandMask = 0x7F;

// One state change handed to the managed side (8 bytes).
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8);

class CullingGroup
{
public:
    // Releases a GC handle of the managed side (the scripting bridge's function).
    using HandleRelease = void (*)(int32_t handle);

    // Joins the list (main thread). Memory label kMemCulling.
    static CullingGroup* Create();
    // Leaves the list and releases the sphere handle, then the target handle; the caller frees the
    // group with Free.
    void Dispose();
    static void Free(CullingGroup* group);

    // The managed object's handle, released by Dispose with the given function.
    void SetTargetHandle(int32_t handle, HandleRelease release);
    int32_t GetTargetHandle() const { return m_TargetHandle; }

    // From any thread: the group is disposed and freed by the main thread's next
    // ProcessPendingReleases.
    static void ReleaseFromFinalizer(CullingGroup* group);
    static void ProcessPendingReleases();

    static size_t GetCullingGroupCount();
    static size_t GetPendingReleaseCount();
    static CullingGroup* GetCullingGroup(size_t index);

    // Test hook: runs on the releasing thread right after a group was queued.
    static void SetReleaseQueuedHook(void (*hook)());

    // Delivers a group's events to its managed object (also with count 0). A script handler may
    // dispose any group. Installed by the scripting bridge; without one nothing is delivered.
    using EventSender = void (*)(CullingGroup& group, const CullingGroupEvent* events, int count);
    static void SetEventSender(EventSender sender);
    static EventSender GetEventSender();

    // Kept by reference: a destroyed camera leaves the group without a target.
    void SetTargetCamera(Camera* camera);
    Camera* GetTargetCamera() const;
    // The spheres {center x, y, z, radius} stay owned by the caller; count of them in use. The
    // state arrays grow to the count (new states 0).
    void SetSpheres(const Vector4f* spheres, int count);
    // A second handle of the managed side (the spheres' array the group reads), released with the
    // target handle's function when it is replaced and by Dispose.
    void SetSphereHandle(int32_t handle);
    int32_t GetSphereHandle() const { return m_SphereHandle; }
    const Vector4f* GetSpheres() const { return m_Spheres; }
    int GetSphereCount() const { return m_SphereCount; }
    uint8_t* GetStates() { return m_States.data(); }
    const uint8_t* GetStates() const { return m_States.data(); }
    const uint8_t* GetPreviousStates() const { return m_PreviousStates.data(); }
    // Band limits compared with squared distances; an empty list means no distance bands.
    void SetBandThresholds(const float* thresholds, int count);
    int GetBandCount() const { return int(m_Thresholds.size()); }
    const float* GetBandThresholds() const { return m_Thresholds.data(); }
    void SetReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    void SetReferenceTransform(Transform* transform);
    // The reference transform's world position when it still exists, else the stored point.
    Vector3f GetReferencePoint() const;
    // False: a sphere beyond the last band is reported invisible.
    void SetVisibleBeyondLastBand(bool visible) { m_VisibleBeyondLastBand = visible; }
    bool GetVisibleBeyondLastBand() const { return m_VisibleBeyondLastBand; }

    // Events for each sphere, in index order, whose state has bit 7 and differs from its
    // previous state (SendVisibleChanges), or whose state differs at all (SendOtherChanges); the
    // reported states become the previous states. Each delivers its events, also none.
    void SendVisibleChanges();
    void SendOtherChanges();

    CullingGroup() = default;
    ~CullingGroup() = default;

private:
    void SendChanges(bool visibleOnly);

    size_t m_ListIndex = 0;
    int32_t m_TargetHandle = 0;
    HandleRelease m_Release = nullptr;
    int32_t m_SphereHandle = 0;
    PPtr<Camera> m_TargetCamera;
    const Vector4f* m_Spheres = nullptr;
    int m_SphereCount = 0;
    dynamic_array<uint8_t> m_States{kMemCulling};
    dynamic_array<uint8_t> m_PreviousStates{kMemCulling};
    Vector3f m_ReferencePoint = Vector3f(0, 0, 0);
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<float> m_Thresholds{kMemCulling};
    bool m_VisibleBeyondLastBand = true;
};

// The state updates of one sphere range. Visible: for every plane dot(n, c) + d >= -r; it sets
// or clears bit 7. Bands: the state becomes the band (bit 7 cleared), four spheres per step.
void UpdateCullingSphereVisibility(const Plane* planes, int planeCount, const Vector4f* spheres,
                                   uint8_t* states, int count);
void UpdateCullingSphereBands(const Vector3f& origin, const float* thresholds, int bandCount,
                              const Vector4f* spheres, uint8_t* states, int count);

// A run of one group's spheres cut for a job.
struct CullingGroupPiece
{
    int32_t group;
    int32_t firstSphere;
    int32_t sphereCount;
};
struct CullingGroupJobRange
{
    int32_t firstPiece;
    int32_t pieceCount;
};
// Cuts the groups' sphere counts, in order, into job ranges of at most `budget` spheres each; a
// group larger than the room left continues in the next job. Answers the job count.
int SplitCullingGroupsIntoJobs(const int* sphereCounts, int groupCount, int budget,
                               dynamic_array<CullingGroupPiece>& pieces,
                               dynamic_array<CullingGroupJobRange>& jobs);

// The per-camera pass: updates every group's states on the job system (at least 256 spheres per
// job, at most 16 jobs), waits, then lets the groups targeting `camera` send their changes. The
// registry size is read again after each group (a handler may dispose groups). Answers the number
// of jobs scheduled.
int CullCullingGroups(const SceneCullingParameters& params, Camera* camera, CullResults& results);
