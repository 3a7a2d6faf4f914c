#pragma once
// GfxDeviceWorker: owns the real render device on the render thread and replays the commands the
// threaded client (GfxDeviceClient.h) writes into the render command stream. Client wrappers in
// the commands are translated to the real device's objects; creation commands store the real
// object into the wrapper. Without a thread the worker is not used.
//
// Thread rules: Run and RunCommand on the render thread only. The semaphores are waited on by the
// client's thread (present done, completion) and by threads waiting on a CPU fence; the statistics
// copy is read under the statistics mutex.
#include <atomic>
#include <cstdint>
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class GfxDevice;
class GfxThreadableDevice;
class GpuProgram;
class ThreadedDisplayList;
struct ClientComputeConstantBuffer;
struct GpuProgramCreateOutput;

// A GPU program the calling thread asks the render thread to create; the caller keeps the record
// and waits on `done` until `result` is set.
struct GpuProgramCreateRequest
{
    int32_t programType = 0;
    const char* source = nullptr;
    uint32_t sourceSize = 0; // 0: a zero-terminated text
    GpuProgramCreateOutput* output = nullptr;
    GpuProgram* result = nullptr;
    Semaphore done;
    GpuProgramCreateRequest* next = nullptr;
};

// The error for an id no writer produces; the stream is out of step after it.
extern const char* const kGfxCommandNotHandledFormat; // "Gfx command not handled: %d (Last command: %d)"
extern const char* const kIllegalBufferWriteMessage;  // "Illegal offset/size in BeginBufferWrite()"

// The client's geometry jobs run by the real device: the jobs write straight into the real
// device's buffers and chunk. The client's fence handles name entries of the client's handle pool;
// each scheduled one is paired with a fence handle of the real device until it is ended.
//
// Invariant: the render thread uses it while it replays the client's commands, the client's thread
// only while it holds the real device (AcquireThreadOwnership waits until the render thread has
// given the device up), so the two never use it at once.
class ForwardedGeometryJobs
{
public:
    ForwardedGeometryJobs();
    // Buffer jobs naming client buffers and client fence handles.
    void Schedule(GfxDevice& device, JobFunc jobFunction, const GeometryBufferJob* jobs, int count);
    // True when the real buffer gave the jobs a chunk; the chunk keeps the handle passed in (the
    // client's, so that its draws find the chunk) or gets a new one for an empty handle.
    bool ScheduleDynamic(GfxDevice& device, JobForEachFunc jobFunction, JobFunc cleanupFunction,
                         void* jobData, DynamicGeometryJobHeader* jobs, int jobCount, uint32_t clientFence,
                         uint32_t topology, DynamicVBOChunkHandle& chunk);
    // Ends the real entry paired with the client handle's slot; nothing when none is.
    void End(GfxDevice& device, uint32_t clientIndex);
    void EndAll(GfxDevice& device);
    // The real fence handle paired with a client slot; 0 when none.
    uint32_t GetRealFence(uint32_t clientIndex) const;

private:
    uint32_t Pair(GfxDevice& device, uint32_t clientFence);
    dynamic_array<uint32_t> m_RealFences;
    dynamic_array<GeometryBufferJob> m_Jobs;
};

class GfxDeviceWorker
{
public:
    // Reads from stream (the client's main stream).
    explicit GfxDeviceWorker(CommandRingBuffer& stream);
    // Joins the render thread when one runs.
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Logs kGfxCommandNotHandledFormat with the id first and the previous command second.
    virtual void ReportUnknownCommand(int32_t lastCommand, int32_t command);
    virtual int GetThreadProcessor() const { return -1; }
    virtual ThreadPriority GetThreadPriority() const { return kNormalPriority; }
    // Replays commands until Quit.
    virtual void Run();

    // The real device; the worker destroys it.
    void SetRealDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_Device; }
    // Starts the render thread "VexelGfxDeviceWorker" (the creating thread gives up the device
    // first). False when the platform refused the thread.
    bool StartThread();
    bool HasThread() const { return m_Thread.IsRunning(); }

    // Executes one command from the input stream.
    void RunCommand();
    // Plays a display list at once on the calling thread (which holds the real device), with the
    // values already in its bytes; nested calls inside it play too.
    void CallImmediate(ThreadedDisplayList& list);
    int GetPlaybackDepth() const { return m_PlaybackDepth; }
    // Display lists nest at most this deep.
    static constexpr int kMaxPlaybackDepth = 4;

    // Spins briefly before it sleeps: the render thread often completes within microseconds.
    // Invariant: every signal of the completion semaphore is taken by exactly one wait, whether it
    // comes during the spin (taken by TryWait) or after it (taken by the sleeping wait).
    void WaitForCompletion();
    void WaitForPresentDone() { m_PresentDone.WaitForSignal(); }
    // Blocks until the render thread has passed the fence (signed 32-bit comparison).
    void WaitForFence(int32_t fence);
    int32_t GetPresentedFrame() const { return m_PresentedFrame.load(std::memory_order_acquire); }
    int32_t GetLastCommand() const { return m_LastCommand; }
    ForwardedGeometryJobs& GetForwardedGeometryJobs() { return m_GeometryJobs; }
    // The real device's statistics as of the last synchronisation.
    void CopyStats(GfxDeviceStats& destination);
    // Any thread: queues a program request; the render thread runs the queue when it reads the
    // ProcessGpuProgramRequests command.
    void QueueProgramRequest(GpuProgramCreateRequest& request);

    // The value after a fence: +1, except that -1 is followed by 1 (0 is never a fence).
    static int32_t NextFence(int32_t fence) { return fence == -1 ? 1 : int32_t(uint32_t(fence) + 1u); }

private:
    static void* ThreadEntry(void* worker);
    // The frequent state setters, id and payload taken at once; false (nothing taken) for other
    // commands or bytes not yet readable.
    bool RunPeekedStateCommand();
    // One command read piece by piece.
    void RunReadCommand();
    void ExecuteCommand(int32_t command);
    void ProcessRequests();
    // The records of a constant-buffer command (count, then the records' block); the count kept.
    int ReadConstantBufferRecords(ClientComputeConstantBuffer** records);
    void UpdateComputeConstantBuffers();
    void UpdateComputeResources();
    const void* ReadBufferData(uint32_t size) { return m_Reader.ReadBlock(size); }
    // Makes the list's bytes the input stream (one level deeper); false beyond the deepest level.
    bool PushDisplayList(ThreadedDisplayList* list);
    // At a list's end: drops the playback reference and returns to the level below.
    void PopDisplayList();

    GfxCommandReader m_Reader;
    CommandRingBuffer& m_MainStream;
    // Playback of display lists: a read-only view over each playing list's bytes.
    CommandRingBuffer m_PlaybackViews[kMaxPlaybackDepth];
    ThreadedDisplayList* m_PlaybackLists[kMaxPlaybackDepth] = {};
    int m_PlaybackDepth = 0;
    // The shader properties of the last SetShaderPropertiesCopied command.
    ShaderPropertySheet m_Properties;
    ForwardedGeometryJobs m_GeometryJobs;
    Semaphore m_PresentDone;
    Semaphore m_Fence;
    Semaphore m_Completion;
    Mutex m_StatsMutex;
    Mutex m_RequestMutex;
    GpuProgramCreateRequest* m_FirstRequest = nullptr;
    GpuProgramCreateRequest* m_LastRequest = nullptr;
    GfxDeviceStats m_Stats;
    int32_t m_LastCommand = 0;
    GfxDevice* m_Device = nullptr;
    // The real device when it takes programs from any thread (SetShadersThreadable), else null.
    GfxThreadableDevice* m_ThreadableDevice = nullptr;
    Thread m_Thread;
    std::atomic<int32_t> m_PassedFence{0};
    std::atomic<int32_t> m_PresentedFrame{0};
    bool m_HoldsDevice = true;
    bool m_Quit = false;
    // Whether the real buffer holds the chunk the client's next dynamic draw names: false after a
    // chunk the real buffer could not give, so that draw does not repeat an older chunk.
    bool m_DynamicChunkReady = false;
};
