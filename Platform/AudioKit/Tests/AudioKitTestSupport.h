#pragma once
// Helpers of the kit's tests: tone files written with libsndfile, WAV files read back, the
// frequency and level of a stretch of samples.
#include <sndfile.h>
#include <cmath>
#include <string>
#include <vector>

namespace audiokit_test
{
// Writes `seconds` of a cosine (so the first sample is the peak) at `frequency` Hz; answers false
// when libsndfile refuses the format.
inline bool WriteTone(const std::string& path, int format, int rate, double frequency, double seconds,
                      float amplitude = 0.5f, int channels = 1)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    const size_t frames = size_t(seconds * rate);
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                amplitude * float(std::cos(2.0 * 3.14159265358979 * frequency * double(i) / rate));
    const bool written = sf_writef_float(file, samples.data(), sf_count_t(frames)) == sf_count_t(frames);
    sf_close(file);
    return written;
}

struct WavData
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float At(size_t frame, int channel) const { return samples[frame * size_t(channels) + size_t(channel)]; }
};

inline WavData ReadWav(const std::string& path)
{
    WavData data;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return data;
    data.rate = info.samplerate;
    data.channels = info.channels;
    data.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, data.samples.data(), info.frames);
    sf_close(file);
    return data;
}

// The frequency from the rising zero crossings of one channel over frames [from, to).
inline double MeasureFrequency(const WavData& data, int channel, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < data.Frames(); ++i)
    {
        const float a = data.At(i - 1, channel), b = data.At(i, channel);
        if (a < 0.0f && b >= 0.0f)
        {
            const double t = double(i - 1) + double(-a) / double(b - a);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return double(crossings - 1) * data.rate / (last - first);
}

inline double RMS(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}
} // namespace audiokit_test
