// The outputs: the real-time mixer thread (no sound, WAV writer, device) and the WAV file of the
// writer outputs (32-bit float, the software rate and the speaker mode's channels).
#include <sndfile.h>
#include <chrono>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
Result OpenWavOutput(System::State& state)
{
    if (state.outputFile.empty())
        state.outputFile = "audiokit-output.wav";
    SF_INFO info = {};
    info.samplerate = state.rate;
    info.channels = state.outputChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(state.outputFile.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return kErrOutputInit;
    state.wavFile = file;
    return kOK;
}

void WriteWavOutput(System::State& state, const float* block, uint32_t frames)
{
    if (state.wavFile != nullptr)
        sf_writef_float(static_cast<SNDFILE*>(state.wavFile), block, frames);
}

void CloseWavOutput(System::State& state)
{
    if (state.wavFile != nullptr)
        sf_close(static_cast<SNDFILE*>(state.wavFile));
    state.wavFile = nullptr;
}

// One block per buffer period on the steady clock; a late thread catches up without sleeping.
void StartOutputThread(System::State& state)
{
    state.stopRequested = false;
    state.thread = std::thread(
        [&state]
        {
            const auto period =
                std::chrono::nanoseconds(int64_t(1e9 * double(state.bufferLength) / state.rate));
            auto next = std::chrono::steady_clock::now();
            std::vector<float> block(size_t(state.bufferLength) * state.outputChannels);
            std::unique_lock<std::mutex> lock(state.mix);
            while (!state.stopRequested)
            {
                MixStep(state, lock, block.data());
                lock.unlock();
                WriteWavOutput(state, block.data(), state.bufferLength);
                lock.lock();
                next += period;
                state.stopSignal.wait_until(lock, next, [&state] { return state.stopRequested; });
            }
        });
}

void StopOutputThread(System::State& state, std::unique_lock<std::mutex>& lock)
{
    if (!state.thread.joinable())
        return;
    state.stopRequested = true;
    state.stopSignal.notify_all();
    lock.unlock();
    state.thread.join();
    lock.lock();
}
} // namespace audiokit
