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
// Invariant: the list is read and written by the main thread alone; the pending queue is written
// by any thread and emptied by the main thread, both under s_PendingMutex.
#include <cstddef>
#include <cstdint>

class CullingGroup
{
public:
    // Releases a GC handle of the managed side (the scripting bridge's function).
    using HandleRelease = void (*)(int32_t handle);

    // Joins the list (main thread). Memory label kMemCulling.
    static CullingGroup* Create();
    // Leaves the list and releases the handle; the caller frees the group with Free.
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

    CullingGroup() = default;
    ~CullingGroup() = default;

private:
    size_t m_ListIndex = 0;
    int32_t m_TargetHandle = 0;
    HandleRelease m_Release = nullptr;
};
