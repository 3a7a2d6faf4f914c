/*
 * Moves each operation from the queue through the loading thread to completion on the main thread.
 * PickNextOperation shifts it from m_Queue to m_IntegrationList, Perform runs on the loading
 * thread, and UpdatePreloadingSingleStep integrates the head of the list and completes it. m_Work
 * wakes the loading thread for queued work, while m_Integrated holds it back after an operation
 * that forbids performing during integration. The atomic operation state hands Perform's results
 * to the main thread.
 */
#include "Runtime/SceneLoading/PreloadManager.h"
#include <atomic>
#include <ctime>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/SceneLoading/LoadingServices.h"
#include "Runtime/SceneLoading/PreloadManagerOperation.h"
#include "Runtime/SceneLoading/UnloadUnusedAssetsOperation.h"

namespace
{
PreloadManager* s_Instance = nullptr;

constexpr uint32_t kLoadingThreadTempStack = 0x40000;
constexpr uint32_t kLoadingThreadStack = 0x20000;

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

float ToMilliseconds(uint64_t nanoseconds)
{
    // 2,500,000 ns become 0.0025 s and then 2.5 ms.
    return float(double(nanoseconds) * 1e-9) * 1000.0f;
}
} // namespace

PreloadManager::PreloadManager(Clock clock) : m_Clock(clock != nullptr ? clock : &MonotonicNanoseconds)
{
    m_Thread.SetName("VexelPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

int32_t PreloadManager::GetBudgetMs(ThreadPriority priority)
{
    static const int32_t kBudgets[] = {2, 4, 10, 4, 50};
    const int index = int(priority);
    // A priority outside the table gets 4 ms; index 2 gets 10 ms.
    return index < 0 || index > 4 ? 4 : kBudgets[index];
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_Lock);
        operation->AddRef();
        operation->m_ProgressAtFrames.store(m_CompleteQueuedLoadsEachFrame, std::memory_order_release);
        m_Queue.push_back(operation);
        if (m_CompleteQueuedLoadsEachFrame)
        {
            // The signal is only counted here; ReleaseHeldOperations sends it at the next step.
            ++m_HeldSignals;
            return;
        }
    }
    // Sent after the lock is released, so the woken thread does not run straight into it.
    m_Work.Signal();
}

void PreloadManager::ReleaseHeldOperations()
{
    uint32_t held;
    {
        Mutex::AutoLock lock(m_Lock);
        held = m_HeldSignals;
        m_HeldSignals = 0;
    }
    // One signal goes out per held operation, because the loading thread handles one operation per
    // wake-up.
    for (; held > 0; --held)
        m_Work.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    Mutex::AutoLock lock(m_Lock);
    return !m_Queue.empty() || !m_IntegrationList.empty();
}

PreloadManagerOperation* PreloadManager::PickNextOperation()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Queue.empty())
        return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < m_Queue.size(); ++i)
        if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
            best = i;
    PreloadManagerOperation* operation = m_Queue[best];
    m_Queue.erase(m_Queue.begin() + best);
    // Both lists change under one lock, so HasPendingOperations never finds the operation in
    // neither.
    m_IntegrationList.push_back(operation);
    return operation;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = PickNextOperation();
    if (operation == nullptr)
        return;
    const uint64_t start = Now();
    operation->m_PerformStart = start;
    operation->Perform();
    operation->m_PerformDuration = Now() - start;
    // Asked before the state is published: from then on the main thread may complete and release
    // the operation, so it must not be touched again here.
    const bool canPerformWhileIntegrating = operation->CanPerformWhileIntegrating();
    operation->m_State.store(PreloadManagerOperation::kPerformed, std::memory_order_release);
    // Blocks until the main thread has integrated this operation, so the next one is not performed
    // meanwhile.
    if (!canPerformWhileIntegrating)
        m_Integrated.WaitForSignal();
}

void* PreloadManager::LoadingThreadEntry(void* self)
{
    auto* manager = static_cast<PreloadManager*>(self);
    const LoadingThreadScripting* scripting = GetEngineServices().loadingThreadScripting;
    void* const domain = manager->m_ScriptingDomain;
    if (scripting != nullptr && domain != nullptr)
        scripting->attachThread(domain);
    for (;;)
    {
        manager->m_Work.WaitForSignal();
        // Quit is tested before any work, so operations still queued are left for Stop to release.
        if (manager->m_Thread.IsQuitSignaled())
            break;
        manager->ProcessSingleOperation();
    }
    if (scripting != nullptr && domain != nullptr)
        scripting->detachThread(domain);
    return nullptr;
}

bool PreloadManager::UpdatePreloadingSingleStep(int32_t mode, int32_t limitMs)
{
    ReleaseHeldOperations();
    if (!m_Thread.IsRunning() && (mode & kStepDoNotStartThread) == 0)
    {
        bool hasWork;
        {
            Mutex::AutoLock lock(m_Lock);
            hasWork = !m_Queue.empty();
        }
        if (hasWork)
        {
            const LoadingThreadScripting* scripting = GetEngineServices().loadingThreadScripting;
            // Captured before Run, since the new thread reads it on entry.
            m_ScriptingDomain = scripting != nullptr ? scripting->captureDomain() : nullptr;
            m_Thread.SetTempStackSize(kLoadingThreadTempStack);
            m_Thread.Run(&LoadingThreadEntry, this, kLoadingThreadStack);
        }
    }
    EngineServices& services = GetEngineServices();
    if (services.asyncUploadManager != nullptr)
        services.asyncUploadManager->Step();
    if (services.proceduralMaterials != nullptr && services.proceduralMaterials->HasPendingWork())
        services.proceduralMaterials->Step((mode & kStepDoNotStartThread) != 0);

    PreloadManagerOperation* operation;
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_IntegrationList.empty())
            return false;
        // The head stays valid without the lock: the loading thread only appends, and removal
        // happens in this function.
        operation = m_IntegrationList[0];
    }
    // Read before the slice. If Perform finishes during the slice, the slice may have missed its
    // last results, so completion waits for another step.
    const int32_t stateBefore = operation->GetState();
    const uint64_t sliceStart = Now();
    const bool finished = operation->IntegrateTimeSliced(limitMs);
    operation->m_TimeIntegrating += Now() - sliceStart;
    if (!finished || stateBefore != PreloadManagerOperation::kPerformed)
        return false;
    // The operation stays at the head when activation is not allowed, which is what holds back
    // those behind it.
    if ((mode & (kStepDoNotStartThread | kStepIgnoreActivation)) == 0 &&
        !operation->GetAllowSceneActivation())
        return false;

    const uint64_t finalStart = Now();
    {
        Mutex::AutoLock lock(m_Lock);
        // Removed before the final integration, so a nested step made from there does not pick the
        // same operation again.
        m_IntegrationList.erase(m_IntegrationList.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->CanPerformWhileIntegrating())
        m_Integrated.Signal();
    const uint64_t end = Now();
    operation->ReportTimes(ToMilliseconds(operation->m_PerformDuration), ToMilliseconds(end - finalStart),
                           ToMilliseconds(operation->m_TimeIntegrating),
                           ToMilliseconds(end - operation->m_PerformStart));
    // Marked complete before the continuation runs, so that code sees a finished operation.
    // Release comes last because it may drop the last reference.
    operation->m_State.store(PreloadManagerOperation::kComplete, std::memory_order_release);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_Lock);
        mustComplete = m_CompleteQueuedLoadsEachFrame && (!m_Queue.empty() || !m_IntegrationList.empty());
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationList)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    // The wait runs without the lock: the loading thread takes it to pick the next operation.
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    const int32_t budget = GetBudgetMs(m_Thread.GetPriority());
    const uint64_t start = Now();
    int32_t remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        // Elapsed time is cut to whole milliseconds: with a budget of 10, 9.9 ms counts as 9,
        // leaves 1 and allows one more step.
        const int64_t elapsed = int64_t((Now() - start) / 1000000ull);
        remaining = int32_t(budget - elapsed);
        if (remaining < 1)
            break;
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const ThreadPriority previous = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (HasPendingOperations())
    {
        // Activation is ignored here; an operation that does not allow it would otherwise keep
        // this loop from ending.
        UpdatePreloadingSingleStep(kStepIgnoreActivation, kNoLimit);
        Thread::Sleep(0.010);
        Thread::Sleep(0.001);
    }
    m_Thread.SetPriority(previous);
}

void PreloadManager::Stop()
{
    // The quit flag is set before the signal, so the thread woken by it finds the flag and leaves
    // its loop.
    m_Thread.SignalQuit();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_Work.Signal();
    for (;;)
    {
        bool integrating;
        {
            Mutex::AutoLock lock(m_Lock);
            integrating = !m_IntegrationList.empty();
        }
        if (!m_Thread.IsRunning() && !integrating)
            break;
        // Stepping must go on while the thread winds down: it may be waiting on m_Integrated,
        // which only a completed integration signals.
        UpdatePreloadingSingleStep(kStepDoNotStartThread, kNoLimit);
        Thread::Sleep(0.010);
    }
    m_Thread.WaitForExit(false);
    // Drops signals left over from operations that were never picked.
    m_Work.Reset();
    Mutex::AutoLock lock(m_Lock);
    m_HeldSignals = 0;
    for (PreloadManagerOperation* operation : m_Queue)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_Queue.clear();
    m_ScriptingDomain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (s_Instance == nullptr)
        s_Instance = SK_NEW(PreloadManager, kMemManager)();
    return *s_Instance;
}

void DestroyPreloadManager()
{
    if (s_Instance == nullptr)
        return;
    // The destructor calls Stop while s_Instance is still set, so code run by the last
    // integrations gets this manager and does not create a second one.
    DestroyWithLabel(s_Instance, kMemManager);
    s_Instance = nullptr;
}

UnloadUnusedAssetsOperation* UnloadUnusedAssets(int32_t flags)
{
    auto* operation = SK_NEW(UnloadUnusedAssetsOperation, kMemSerialization)(kMemSerialization, flags);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
