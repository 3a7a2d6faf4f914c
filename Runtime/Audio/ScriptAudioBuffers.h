#pragma once
// The script audio-buffer cache: managed float arrays handed to script callbacks, reused from call
// to call and kept alive by pinned handles. The clip array serves the PCM reads of script-fed
// clips; the filter array is sized for one kit buffer of script filters.
//
//   QorvArray* array = buffers.TakeClipBuffer(4096); // the pooled array, or a fresh one in use
//   ...fill through the script (no lock held)...
//   buffers.GiveBackClipBuffer(array);
//
// Invariant: the arrays are made and replaced only under both mutexes; the pooled clip array is
// handed to one read at a time (its in-use flag changes under the clip mutex, and a second read
// meanwhile gets a fresh array); the filter array serves the mixing side's filter reads one after
// another. No mutex is held while a script runs. Callers run on a thread attached to the script
// runtime.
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

    QorvArray* TakeClipBuffer(int32_t samples) override;
    void GiveBackClipBuffer(QorvArray* array) override;
    // Held by a script filter's read while it takes the filter array and copies into it.
    std::mutex& FilterMutex() { return m_FilterMutex; }

private:
    // The cached array when its length is `length` (and not `fresh`); else a new one that starts
    // with the cached array's first floats.
    QorvArray* Cached(int32_t handle, int32_t length, bool fresh);

    std::mutex m_FilterMutex;
    std::mutex m_ClipMutex;
    int32_t m_ClipHandle = Scripting::kNoGCHandle;
    int32_t m_FilterHandle = Scripting::kNoGCHandle;
    int32_t m_FilterLength = 0;
    QorvArray* m_ClipInUse = nullptr; // the pooled clip array while a read has it
    std::atomic<int32_t> m_ReadyFilterLength{-1}; // the filter array's length once made
};
