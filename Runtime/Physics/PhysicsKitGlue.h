#pragma once
// The small objects that connect the physics kit to the engine, one process-wide instance of each
// (GetPhysicsKitGlue), handed to the kit by the physics manager at start-up:
//   NovodexAllocator     kit memory on the "Physics" label, 16-byte aligned
//   ErrorStream          kit messages into the engine log: codes 2 (debug warning) and 128
//                        (performance warning) are dropped; code 1 (debug information) is logged
//                        as a plain message and then as an error with the kit's file and line;
//                        every other code as one error with file and line
//   PhysxJobDispatcher   kit tasks as jobs of the engine's job queue (one job per task, whose
//                        fence is dropped at once)
//   CompletionTask       the task that ends a simulation step; its wait executes pending engine
//                        jobs on the waiting thread until the task ran
// MemoryStream is the in-memory kit stream of cooking and of cooked collision data.
//
// Thread rules: the allocator and the error stream are called from the kit's tasks on worker
// threads as well as from the main thread (the engine allocator and log are thread-safe). The
// completion task's done flag is set by the thread that drops the task's last reference (release
// order) and polled by the waiting main thread (acquire order), which makes progress because it
// executes jobs itself while it polls.
#include <atomic>
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"

class NovodexAllocator final : public physkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* memory) override;
};

class ErrorStream final : public physkit::ErrorCallback
{
public:
    void reportError(physkit::ErrorCode code, const char* message, const char* file, int line) override;
};

class PhysxJobDispatcher final : public physkit::CpuDispatcher
{
public:
    void submitTask(physkit::BaseTask& task) override;
    // The worker threads of the engine's job queue (0 without one).
    uint32_t getWorkerCount() const override;
};

class CompletionTask final : public physkit::LightCpuTask
{
public:
    // Task manager of the scene, one reference, no continuation, not done.
    void Prepare(physkit::Scene& scene);
    // Until the task ran, executes pending jobs of the engine's job queue on this thread (or spins
    // without a job system). Answers true.
    bool Wait();
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

    void run() override { m_Done.store(true, std::memory_order_release); }
    const char* getName() const override { return "Completion Task"; }

private:
    std::atomic<bool> m_Done{false};
    physkit::Scene* m_Scene = nullptr;
};

struct PhysicsKitGlue
{
    NovodexAllocator allocator;
    ErrorStream errorStream;
    PhysxJobDispatcher dispatcher;
    CompletionTask completionTask;
};

// The process-wide glue objects (constant-initialised; nothing runs at program load).
PhysicsKitGlue& GetPhysicsKitGlue();

// A growable memory buffer that is both a kit output stream (cooking writes into it) and a kit
// input stream (a kit mesh is read from it). Over a given buffer it reads that memory and owns
// nothing; over null it allocates the length (label "File", 16-byte aligned) and owns it. A write
// that does not fit below the capacity (a write filling it exactly included) grows the buffer by
// 4096 bytes, or twice the write when that is larger. Reads stop at the capacity.
class MemoryStream
{
public:
    MemoryStream(void* buffer, uint32_t length);
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Answers n. Only an owned stream is written (a stream over a given buffer answers 0).
    uint32_t write(const void* source, uint32_t n);
    // Copies min(n, capacity - read position) bytes and answers their number.
    uint32_t read(void* destination, uint32_t n);

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetWrittenSize() const { return m_WrittenSize; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    bool m_OwnsBuffer = false;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenSize = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};
