#pragma once
// The engine's DSP-clock record: one process-wide record that the audio manager's master DSP unit
// advances on the kit's mixing side and that sources and effects read on any thread. Its fields
// keep this order and these widths: master DSP clock (u64), frame flags (u32; bit 0 set by every
// frame update, bit 1 while the player state is not zero), output sample rate (u32), DSP buffer
// length (u32).
//
// Invariant: every field is an atomic of its width; the clock is written only by the master unit
// (one fetch_add per block, so a reader never sees half of a 64-bit add) and set by the main thread
// only while no kit mixes (start-up); the other fields are written by the main thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct AudioDSPClockRecord
{
    std::atomic<uint64_t> masterClock{0};
    std::atomic<uint32_t> frameFlags{0};
    std::atomic<uint32_t> outputSampleRate{0};
    std::atomic<uint32_t> dspBufferLength{0};
};
static_assert(sizeof(std::atomic<uint64_t>) == 8 && alignof(std::atomic<uint64_t>) == 8 &&
                  std::atomic<uint64_t>::is_always_lock_free,
              "the clock keeps the width of a plain u64");
static_assert(offsetof(AudioDSPClockRecord, frameFlags) == 8 &&
                  offsetof(AudioDSPClockRecord, outputSampleRate) == 12 &&
                  offsetof(AudioDSPClockRecord, dspBufferLength) == 16,
              "effects read the record's fields at these offsets");

AudioDSPClockRecord& GetAudioDSPClockRecord();
