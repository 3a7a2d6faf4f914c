#pragma once
// The script audio filter: the record that turns a script behaviour with OnAudioFilterRead(float[]
// data, int channels) into a kit DSP whose read, on the kit's mixer thread, hands each block of
// samples to the script. A source or a listener on the behaviour's game object puts the DSP in its
// chain; a source without a clip may play it as its only sound. At most one of the two holds it:
// whichever reaches it first keeps it, the other warns.
//
// The audio module serves script behaviours through IAudioBehaviourFilters (handles, in
// EngineServices::audioBehaviourFilters): CreateFilter makes the record (its DSP at once, bypassed),
// SetBypass follows the behaviour's enabled state, ReleaseFilter deletes the record.
//
// The read runs with the kit's mix lock released (the DSP is made with readWithoutLock), so the
// script may call the audio code and through it the kit; bindings that touch engine state raise the
// main-thread error when the read runs on the mixer thread.
//
// Invariant: the read touches only the record's atomic enabled flag and in-callback flag, its
// script handle and method (fixed before the DSP exists) and the filter array of the script
// audio-buffer cache (taken and filled under the cache's filter mutex, which is not held while the
// script runs); Release from another thread returns only after the kit's block with the read in it
// ended (DSP::release waits for it), and after a script call on the main thread, which may release
// the record itself, the read finds the record again by its behaviour's instance id before it
// touches it.
#include <atomic>
#include <cstdint>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Cil/CilScriptCache.h"

class CilBehaviour;
class ScriptAudioBuffers;
class IAudioBehaviourFilters;
namespace Vexel
{
class Component;
}

constexpr const char* kAudioCustomFilterReportPath = "Runtime/Audio/AudioCustomFilter";

class AudioCustomFilter
{
public:
    // Makes the DSP at once (bypassed; the behaviour clears the bypass when it is enabled).
    explicit AudioCustomFilter(CilBehaviour& behaviour);
    // Release first.
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void CreateDSP();
    audiokit::DSP* GetOrCreateDSP();
    audiokit::DSP* GetDSP() const { return m_DSP; }
    // Stops the source that plays the filter (with its one-shots), then releases the DSP; waits
    // for a read in flight.
    void Release();
    // The behaviour's enabled state as the read sees it, and the DSP's bypass (its inverse).
    void SetEnabled(bool enabled);

    // The kit's read callback (mixer thread): `length` frames of `inChannels` interleaved in,
    // `outChannels` out. The script gets length × inChannels floats; each output frame takes the
    // first min(in, out) channels of its frame and zero in any further channel.
    static audiokit::Result ReadCallback(audiokit::DSPState* state, float* in, float* out, uint32_t length,
                                         int32_t inChannels, int32_t outChannels);

    int32_t GetBehaviourInstanceID() const { return m_BehaviourID; }
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_acquire); }

    // The source playing this filter as its only sound and the listener carrying it (instance ids,
    // 0 = none); main thread.
    int32_t m_PlayingSourceID = 0;
    int32_t m_ListenerID = 0;
    // Kept by the audio manager across a kit restart.
    bool m_SavedBypassState = false;

    // Tests: runs on the mixer thread in the read, after the script returned, before the output
    // is written (null: none).
    static std::atomic<void (*)(AudioCustomFilter& filter)> s_AfterScriptForTesting;

private:
    audiokit::DSP* m_DSP = nullptr;
    int32_t m_BehaviourID = 0;
    int32_t m_ObjectHandle = -1; // GC handle of the behaviour's managed object
    ScriptingMethodRef m_Method;
    ScriptAudioBuffers* m_Buffers = nullptr;
    bool m_Recreated = false; // the next DSP replaces a released one
    std::atomic<bool> m_Enabled{false};
    std::atomic<bool> m_InCallback{false};
};

// The script filter of a component: the record of a script behaviour with OnAudioFilterRead
// (`create`: made when missing, see CilBehaviour::GetOrCreateAudioFilterHandle); null for other
// components.
AudioCustomFilter* GetScriptAudioFilter(Vexel::Component& component, bool create);
// The record of a DSP's user data (null for built-in filters and other units).
AudioCustomFilter* AudioCustomFilterOfDSP(audiokit::DSP* dsp);

// The module's IAudioBehaviourFilters (installed by the module's start).
IAudioBehaviourFilters& GetAudioBehaviourFilters();
// Before the kit stops: every record keeps its DSP's bypass state and releases the DSP (made anew
// on next need).
void ReleaseAudioCustomFilterDSPs();
