#pragma once
// The media layer's reader: opens a movie (a file, or bytes in memory) with FFmpeg's libraries,
// names its video track (size, frame rate, duration) and audio tracks, decodes the video track
// into BGRA frames in presentation order and the first audio track into float samples. Frame sizes from the
// file are checked before any buffer is made: each side at most the device's largest texture side, and the
// frame's byte size (computed in 64 bits) within what a texture can hold.
//
// Thread rules: a reader is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A time as a rational number of seconds: value / timescale. Valid when bit 0 of flags is set.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 1;
    uint32_t flags = 1;
    int64_t epoch = 0;

    static MediaTime Zero() { return MediaTime{}; }
    static MediaTime Invalid() { return MediaTime{0, 1, 0, 0}; }
    // Seconds rounded to the nearest step of the timescale (which must be positive).
    static MediaTime FromSeconds(double seconds, int32_t timescale);
    bool IsValid() const { return (flags & 1) != 0 && timescale > 0; }
    double Seconds() const { return IsValid() ? double(value) / double(timescale) : 0.0; }
};
// -1, 0 or 1; invalid times compare equal to each other and before every valid time.
int CompareMediaTime(const MediaTime& a, const MediaTime& b);
inline bool operator==(const MediaTime& a, const MediaTime& b)
{
    return CompareMediaTime(a, b) == 0;
}
inline bool operator<(const MediaTime& a, const MediaTime& b)
{
    return CompareMediaTime(a, b) < 0;
}
inline bool operator<=(const MediaTime& a, const MediaTime& b)
{
    return CompareMediaTime(a, b) <= 0;
}

// One decoded frame: BGRA rows of width x 4 bytes, top row first.
struct MediaFrame
{
    MediaTime presentationTime;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;
};

// A movie's sound: interleaved 32-bit float samples (channels per frame) at the rate.
struct MediaAudio
{
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<float> samples;
};
// The most samples (all channels) a movie's sound may decode to; a longer sound is refused.
constexpr size_t kMaxMediaAudioSamples = size_t(1) << 26;

class MediaReader
{
public:
    enum class ReadResult
    {
        Frame,
        End,
        Error,
    };

    // Null with the reason in `error` when the movie cannot be opened or has no decodable video
    // track, or when its frame size is refused.
    static std::unique_ptr<MediaReader> OpenFile(const std::string& path, std::string* error);
    // The bytes are copied; the reader does not keep the caller's pointer.
    static std::unique_ptr<MediaReader> OpenMemory(const uint8_t* bytes, size_t size, std::string* error);
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    uint32_t Width() const;
    uint32_t Height() const;
    // Frames per second of the video track (0 when the file does not say).
    double FrameRate() const;
    // The movie's duration; invalid when the file does not say.
    MediaTime Duration() const;
    int32_t AudioTrackCount() const;
    std::vector<int32_t> AudioTrackIDs() const;

    // The next frame in presentation order. End after the last frame; Error (with the reason)
    // when the data is damaged. After End or Error every further call answers the same.
    ReadResult ReadFrame(MediaFrame& frame, std::string* error);
    // Decodes the first audio track from the movie's start into `audio` (1..8 channels, a rate
    // from 8000 to 192000 Hz, at most kMaxMediaAudioSamples samples). False with the reason for a
    // movie without audio, a layout or length outside those bounds, and damaged sound data. The
    // reader's video position is lost: read frames from another reader.
    bool ReadAudio(MediaAudio& audio, std::string* error);
    // Positions the reader so that the next frame read is the first one at or after the time.
    bool Seek(const MediaTime& time);

    // Checks a frame size the way the reader does (each side 1..max side, bytes within 32 bits).
    static bool IsFrameSizeAcceptable(int64_t width, int64_t height, uint32_t maxSide, std::string* error);

    struct Impl;

private:
    explicit MediaReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};
