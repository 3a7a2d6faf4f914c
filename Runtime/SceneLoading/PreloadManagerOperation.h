#pragma once
// PreloadManagerOperation: an asynchronous operation that the preload manager runs: Perform on the
// loading thread, then IntegrateTimeSliced on the main thread (in slices, within the frame's
// budget) until it reports it is finished, then IntegrateMainThread once. Its state goes 0 (queued)
// -> 1 (performed) -> 2 (complete: IsDone), each change published with a barrier.
//
// Kinds: LoadOperation (objects by instance id), UnloadUnusedAssetsOperation, and the scene and
// asset-bundle loads built on them.
#include <atomic>
#include <cstdint>
#include "Runtime/Objects/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State : int32_t
    {
        kQueued = 0,
        kPerformed = 1,
        kComplete = 2,
    };

    explicit PreloadManagerOperation(MemLabelId label) : AsyncOperation(label) {}

    bool IsDone() const override { return GetState() == kComplete; }
    // The loading thread's progress; while the manager completes each queued operation in the next
    // frame (a run on the virtual clock), what the loading thread reached is left out and the
    // progress stays where it was queued until the operation is complete, so that a run reads the
    // same progress whatever the loading thread's timing.
    float GetProgress() const override
    {
        if (m_ProgressAtFrames.load(std::memory_order_acquire) && GetState() != kComplete)
            return 0.0f;
        return m_Progress.load(std::memory_order_acquire);
    }
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_release); }
    bool GetAllowSceneActivation() const override { return true; }
    void SetAllowSceneActivation(bool) override {}

    // Durations in milliseconds once the operation is complete.
    virtual void ReportTimes(float performMs, float finalIntegrateMs, float slicedIntegrateMs, float totalMs)
    {
        (void)performMs, (void)finalIntegrateMs, (void)slicedIntegrateMs, (void)totalMs;
    }
    // Loading thread.
    virtual void Perform() = 0;
    // Main thread: true when nothing is left to integrate.
    virtual bool IntegrateTimeSliced(int32_t limitMs)
    {
        (void)limitMs;
        return true;
    }
    virtual void IntegrateMainThread() {}
    // True makes the next frame wait for every queued operation.
    virtual bool MustCompleteNextFrame() { return false; }
    // False: the loading thread picks nothing else until this operation is integrated.
    virtual bool CanPerformWhileIntegrating() { return true; }
    virtual const char* GetDebugName() const { return ""; }

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }

protected:
    ~PreloadManagerOperation() override = default;
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    std::atomic<float>& ProgressField() { return m_Progress; }

private:
    friend class PreloadManager;

    std::atomic<int32_t> m_State{kQueued};
    uint64_t m_PerformStart = 0;
    uint64_t m_TimeIntegrating = 0;
    uint64_t m_PerformDuration = 0;
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
    std::atomic<bool> m_ProgressAtFrames{false};
};
