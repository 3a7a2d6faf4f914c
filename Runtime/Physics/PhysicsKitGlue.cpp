/*
 * Kit callbacks are forwarded to the engine's allocator, log and job system, and MemoryStream
 * carries cooked bytes in memory. A simulation step ends through CompletionTask: Prepare arms it
 * for a scene, its run sets the done flag, and Wait polls that flag while helping with pending
 * jobs.
 */
#include "Runtime/Physics/PhysicsKitGlue.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constinit PhysicsKitGlue s_Glue;

// The release comes last because it gives up the job's hold on the task, which is not touched
// afterwards.
void RunKitTask(void* userData)
{
    physkit::BaseTask* task = static_cast<physkit::BaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

PhysicsKitGlue& GetPhysicsKitGlue()
{
    return s_Glue;
}

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    // Memory is labelled kMemPhysics here and has to be freed under the same label, as deallocate
    // does.
    return AllocateWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void NovodexAllocator::deallocate(void* memory)
{
    FreeWithLabel(memory, kMemPhysics);
}

void ErrorStream::reportError(physkit::ErrorCode code, const char* message, const char* file, int line)
{
    if (code == physkit::ePERF_WARNING || code == physkit::eDEBUG_WARNING)
        return;
    if (code == physkit::eDEBUG_INFO)
        LogMessage(message, 0, "", 0, kLogModeLog);
    LogMessage(message, 0, file, line, kLogModeError);
}

void PhysxJobDispatcher::submitTask(physkit::BaseTask& task)
{
    JobFence fence;
    // The job receives the task's bare address, so the task must stay alive until RunKitTask has
    // released it.
    ScheduleJob(fence, &RunKitTask, &task, kJobScheduleImmediate);
}

uint32_t PhysxJobDispatcher::getWorkerCount() const
{
    return uint32_t(GetJobWorkerCount());
}

void CompletionTask::Prepare(physkit::Scene& scene)
{
    m_Scene = &scene;
    // Cleared before the task is tied to the scene's task manager, so that this reset cannot wipe
    // out the signal of the new run.
    m_Done.store(false, std::memory_order_release);
    setContinuation(*scene.getTaskManager(), nullptr);
}

bool CompletionTask::Wait()
{
    while (!IsDone())
    {
        // The job picked up may be any pending one, so the caller must not hold something such a
        // job could wait for.
        if (JobSystemExists())
            TryExecuteOneJob();
    }
    return true;
}

// Null with length 0 allocates nothing yet still counts as owned, so the first write can grow it.
MemoryStream::MemoryStream(void* buffer, uint32_t length) : m_Capacity(length)
{
    if (buffer != nullptr)
        m_Buffer = static_cast<uint8_t*>(buffer);
    else
    {
        m_OwnsBuffer = true;
        m_Buffer = length > 0
                       ? static_cast<uint8_t*>(AllocateWithLabel(length, 16, kMemFile, 0, __FILE__, __LINE__))
                       : nullptr;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemFile);
}

uint32_t MemoryStream::write(const void* source, uint32_t n)
{
    if (!m_OwnsBuffer)
        return 0;
    // The sum is taken in 64 bits so it cannot wrap. An empty stream given 100 bytes grows to
    // 4096; with 100 written, another 5000 add 10000, making 14096.
    if (uint64_t(m_WrittenSize) + n >= m_Capacity)
    {
        const uint64_t growth = n <= 4096 ? 4096 : 2 * uint64_t(n);
        const uint64_t capacity = m_Capacity + growth;
        // Refused before anything changes, so the bytes already written stay intact.
        if (capacity > UINT32_MAX)
        {
            LogMessage("MemoryStream: the stream would outgrow 4 GiB", 0, __FILE__, __LINE__, kLogModeError);
            return 0;
        }
        uint8_t* grown =
            static_cast<uint8_t*>(AllocateWithLabel(size_t(capacity), 16, kMemFile, 0, __FILE__, __LINE__));
        if (m_WrittenSize > 0)
            std::memcpy(grown, m_Buffer, m_WrittenSize);
        if (m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, kMemFile);
        m_Buffer = grown;
        m_Capacity = uint32_t(capacity);
    }
    if (n > 0)
        std::memcpy(m_Buffer + m_WrittenSize, source, n);
    m_WrittenSize += n;
    return n;
}

// The limit is the capacity, not the written size. A read past the end is shortened, and once the
// end is reached it answers 0.
uint32_t MemoryStream::read(void* destination, uint32_t n)
{
    const uint32_t available = m_Capacity > m_ReadPosition ? m_Capacity - m_ReadPosition : 0;
    const uint32_t count = std::min(n, available);
    if (count > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, count);
    m_ReadPosition += count;
    return count;
}
