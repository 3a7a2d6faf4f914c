#pragma once
// The script audio-buffer cache: managed float arrays handed to script callbacks, reused from call
// to call and kept alive by pinned handles. The clip array serves the PCM reads of script-fed
// clips; the filter array is sized for one kit buffer of script filters.
//
//   QorvArray* array = buffers.LockClipBuffer(4096); // the pooled array; held until Unlock
//   ...fill through the script...
//   buffers.UnlockClipBuffer();
//
// Invariant: the arrays are made and replaced only under both mutexes, and a clip read holds the
// clip mutex from LockClipBuffer to UnlockClipBuffer, so the array it fills is never replaced or
// handed to a second read meanwhile. Callers run on a thread attached to the script runtime.
#include <atomic>
#include <cstdint>
#include <mutex>
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"

class ScriptAudioBuffers : public IScriptPCMBuffers
{
public:
    static constexpr int32_t kClipBufferLength = 4096;

    ScriptAudioBuffers() = default;
    ~ScriptAudioBuffers() override;
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    // Makes both arrays anew: the clip array of kClipBufferLength floats, the filter array of
    // `filterLength` floats (a kit buffer times its channels).
    void Reallocate(int32_t filterLength);
    // Reallocate, unless the arrays exist with a filter array of `filterLength` floats.
    void ReallocateForFilters(int32_t filterLength);
    // The cached array when its length is `length`; else a new array (not kept) that starts with
    // the cached array's first floats, the rest zero. The caller holds the matching mutex.
    QorvArray* GetClipBuffer(int32_t length);
    QorvArray* GetFilterBuffer(int32_t length);

    QorvArray* LockClipBuffer(int32_t samples) override;
    void UnlockClipBuffer() override;
    // Held by a script filter's read while it uses the filter array.
    std::mutex& FilterMutex() { return m_FilterMutex; }

private:
    QorvArray* Cached(int32_t handle, int32_t length);

    std::mutex m_FilterMutex;
    std::mutex m_ClipMutex;
    int32_t m_ClipHandle = Scripting::kNoGCHandle;
    int32_t m_FilterHandle = Scripting::kNoGCHandle;
    int32_t m_FilterLength = 0;
    std::atomic<int32_t> m_ReadyFilterLength{-1}; // the filter array's length once made
};
