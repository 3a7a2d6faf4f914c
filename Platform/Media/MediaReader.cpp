/*
 * Movies are decoded with FFmpeg, from a path or from bytes in memory, into tightly packed BGRA
 * frames and one run of interleaved float samples. Open finds the video stream, checks its size
 * and prepares the decoder; Read then alternates between receiving frames and feeding packets, and
 * Convert turns a decoded frame into pixels. Once reading ends or fails, that result is repeated
 * until a seek succeeds. Video and sound share one demuxer, packet and frame, so ReadAudio takes
 * the position away from the video until Seek restores it.
 */
#include "Platform/Media/MediaReader.h"
#include <cmath>
#include <cstring>
#include <limits>
#include "Platform/Metal/TextureCacheMTL.h"
#include "Runtime/Logging/Check.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
constexpr int32_t kReaderTimescale = 90000;
constexpr int kIOBufferSize = 32768;
// Bytes past a converted frame, beyond one more row, that the pixel converter may write (its
// widest vector store, twice).
constexpr size_t kConverterOverrun = 128;

std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg's own console lines stay off: the reader reports what fails itself.
void QuietLibraryLog()
{
    // The static runs this once per process although each Open calls it; the log level is global
    // to the library.
    static const bool quiet = []
    {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}
} // namespace

MediaTime MediaTime::FromSeconds(double seconds, int32_t timescale)
{
    if (!(timescale > 0) || !std::isfinite(seconds))
        return Invalid();
    // Rounded to the nearest tick, so 1/30 s at 90000 gives 3000 and not 2999 after a small
    // floating-point error.
    const double ticks = std::round(seconds * double(timescale));
    // An int64_t ends near 9.22e18, and casting a double beyond its range is undefined, so larger
    // values become invalid first.
    if (std::fabs(ticks) > 9.0e18)
        return Invalid();
    return MediaTime{int64_t(ticks), timescale, 1, 0};
}

int CompareMediaTime(const MediaTime& a, const MediaTime& b)
{
    const bool va = a.IsValid(), vb = b.IsValid();
    // Two invalid times compare equal, and an invalid one sorts before a valid one.
    if (!va || !vb)
        return va == vb ? 0 : (va ? 1 : -1);
    // Cross-multiplying compares different timescales without rounding: 1/30 against 3000/90000
    // gives 90000 on both sides. A 64-bit value times a 32-bit scale can need 96 bits, hence the
    // wide type.
    const __int128 left = __int128(a.value) * b.timescale;
    const __int128 right = __int128(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Owns the FFmpeg objects of one open movie. The io context keeps this object's address for its
// callbacks, so an Impl must stay where it is once opened; the reader holds it through a pointer.
struct MediaReader::Impl
{
    std::vector<uint8_t> memory;
    // Read position in memory, kept between 0 and its size by the two callbacks below.
    size_t memoryPos = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int videoStream = -1;
    uint32_t width = 0, height = 0;
    double frameRate = 0.0;
    MediaTime duration = MediaTime::Invalid();
    // Stream indexes plus one: with video in stream 0 and sound in stream 1, the list holds 2.
    std::vector<int32_t> audioTracks;
    // Set once the demuxer has run out of packets and the decoder was told so.
    bool draining = false;
    ReadResult finished = ReadResult::Frame; // End or Error once the reader stopped
    std::string finishedError;
    // After a seek, frames earlier than this are decoded but dropped; invalid when nothing is to
    // be skipped.
    MediaTime skipBefore = MediaTime::Invalid();
    // Time of the last converted frame that had one; End measures the missing tail from it.
    MediaTime lastFrameTime = MediaTime::Invalid();

    ~Impl()
    {
        // Open may have failed at any step, so some of these are still null; FFmpeg's free
        // functions accept that.
        sws_freeContext(sws);
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr)
            avformat_close_input(&format);
        // Custom io is not closed with the format, so it is freed here, after the format that
        // reads through it. The buffer is taken from the context because FFmpeg may have replaced
        // the one it was given.
        if (io != nullptr)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int ReadMemory(void* opaque, uint8_t* buffer, int size)
    {
        Impl& self = *static_cast<Impl*>(opaque);
        const size_t left = self.memory.size() - self.memoryPos;
        // The end has to be reported by this code, since a plain zero is not FFmpeg's sign for it.
        if (left == 0)
            return AVERROR_EOF;
        // A short read is allowed: with 100 bytes left and 32768 asked for, 100 are copied and the
        // next call reports the end.
        const size_t count = std::min(left, size_t(size));
        std::memcpy(buffer, self.memory.data() + self.memoryPos, count);
        self.memoryPos += count;
        return int(count);
    }

    static int64_t SeekMemory(void* opaque, int64_t offset, int whence)
    {
        Impl& self = *static_cast<Impl*>(opaque);
        // FFmpeg asks for the total size this way; the position must not move.
        if (whence == AVSEEK_SIZE)
            return int64_t(self.memory.size());
        int64_t base = 0;
        // The force flag can be combined with the origin, so it is masked off before the
        // comparison.
        switch (whence & ~AVSEEK_FORCE)
        {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = int64_t(self.memoryPos);
            break;
        case SEEK_END:
            base = int64_t(self.memory.size());
            break;
        default:
            return -1;
        }
        // Bounding the offset first keeps the sum below from overflowing. A target equal to the
        // size is allowed; the next read then reports the end.
        if (offset > int64_t(self.memory.size()) || offset < -int64_t(self.memory.size()))
            return -1;
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(self.memory.size()))
            return -1;
        self.memoryPos = size_t(target);
        return target;
    }

    // A null path selects the bytes in memory. A failure returns at once and leaves what was made
    // so far to the destructor, which runs when the caller drops the Impl.
    bool Open(const char* path, std::string* error)
    {
        QuietLibraryLog();
        format = avformat_alloc_context();
        if (format == nullptr)
            return SetError(error, "out of memory"), false;
        if (path == nullptr)
        {
            auto* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferSize));
            // The zero makes the context read-only. It takes over the buffer only on success, so
            // the failure branch frees the buffer itself.
            io = avio_alloc_context(buffer, kIOBufferSize, 0, this, &ReadMemory, nullptr, &SeekMemory);
            if (io == nullptr)
            {
                av_free(buffer);
                return SetError(error, "out of memory"), false;
            }
            format->pb = io;
            format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        int status = avformat_open_input(&format, path != nullptr ? path : "", nullptr, nullptr);
        if (status < 0)
        {
            format = nullptr; // freed by avformat_open_input on failure
            return SetError(error, "cannot open the movie: " + AVErrorText(status)), false;
        }
        // Some containers do not describe their streams fully in the header, so FFmpeg reads some
        // packets here before size, rate and duration are used.
        status = avformat_find_stream_info(format, nullptr);
        if (status < 0)
            return SetError(error, "cannot read the movie's tracks: " + AVErrorText(status)), false;
        const AVCodec* decoder = nullptr;
        videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (videoStream < 0 || decoder == nullptr)
            return SetError(error, "the movie has no decodable video track"), false;
        // Sound streams are listed whether or not a decoder exists for them; ReadAudio finds that
        // out later.
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                audioTracks.push_back(int32_t(i) + 1);
        AVStream* stream = format->streams[videoStream];
        std::string sizeError;
        // This checks the size the stream declares. Convert checks again for each frame it
        // converts, because a stream may change its size midway.
        if (!IsFrameSizeAcceptable(stream->codecpar->width, stream->codecpar->height,
                                   GetMetalMaxTextureSize(), &sizeError))
            return SetError(error, sizeError), false;
        width = uint32_t(stream->codecpar->width);
        height = uint32_t(stream->codecpar->height);
        codec = avcodec_alloc_context3(decoder);
        if (codec == nullptr || avcodec_parameters_to_context(codec, stream->codecpar) < 0)
            return SetError(error, "cannot set up the video decoder"), false;
        // One thread keeps frame threading, and the extra frames it holds back, out of the
        // decoder.
        codec->thread_count = 1;
        // Damaged data is an error, not something to conceal.
        codec->err_recognition |= AV_EF_EXPLODE;
        status = avcodec_open2(codec, decoder, nullptr);
        if (status < 0)
            return SetError(error, "cannot open the video decoder: " + AVErrorText(status)), false;
        // The average rate is preferred and the stream's base rate is the fallback. A rate of
        // 30000/1001 becomes about 29.97; zero stands for unknown and turns off the length check
        // in End.
        const AVRational rate =
            stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
        // The container's duration comes first, in microseconds: 2500000 becomes 225000 ticks. The
        // stream's own duration, in its time base, is the fallback, and with neither the duration
        // stays invalid.
        if (format->duration > 0 && format->duration != AV_NOPTS_VALUE)
            duration =
                MediaTime{av_rescale_q(format->duration, AV_TIME_BASE_Q, AVRational{1, kReaderTimescale}),
                          kReaderTimescale, 1, 0};
        else if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
            duration =
                MediaTime{av_rescale_q(stream->duration, stream->time_base, AVRational{1, kReaderTimescale}),
                          kReaderTimescale, 1, 0};
        packet = av_packet_alloc();
        decoded = av_frame_alloc();
        if (packet == nullptr || decoded == nullptr)
            return SetError(error, "out of memory"), false;
        return true;
    }

    MediaTime FrameTime(const AVFrame& frame) const
    {
        const AVStream* stream = format->streams[videoStream];
        // FFmpeg's best estimate, which can also draw on decoding times, is preferred to the
        // frame's bare timestamp.
        int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = frame.pts;
        if (pts == AV_NOPTS_VALUE)
            return MediaTime::Invalid();
        // Times count from the stream's start: in a 1/90000 base, a start of 3000 and a timestamp
        // of 6000 give 3000. A timestamp before the start is left unshifted.
        if (stream->start_time != AV_NOPTS_VALUE && pts >= stream->start_time)
            pts -= stream->start_time;
        return MediaTime{av_rescale_q(pts, stream->time_base, AVRational{1, kReaderTimescale}),
                         kReaderTimescale, 1, 0};
    }

    // Records the result and its text, so that later reads repeat them without touching the
    // decoder; Seek clears both.
    ReadResult Stop(ReadResult result, const std::string& text, std::string* error)
    {
        finished = result;
        finishedError = text;
        SetError(error, text);
        return result;
    }

    // The frames end: a movie whose last frame comes well before the duration its index names is
    // cut short (a truncated file), which is an error.
    ReadResult End(std::string* error)
    {
        if (duration.IsValid() && frameRate > 0.0)
        {
            // A frame lasts one period, so the movie is covered up to the last frame plus that.
            // With no timed frame at all, starting one period before zero makes the whole duration
            // count as missing.
            const double last = lastFrameTime.IsValid() ? lastFrameTime.Seconds() : -1.0 / frameRate;
            const double missing = duration.Seconds() - (last + 1.0 / frameRate);
            // Two periods of slack are allowed: at 30 frames a second, a 10 s movie whose last
            // frame is at 9 s lacks about 0.97 s and fails. If skipBefore is still set, the seek
            // went past the last frame, which is an ordinary end.
            if (missing > 2.0 / frameRate && skipBefore.IsValid() == false)
                return Stop(ReadResult::Error,
                            "the movie's data ends " + std::to_string(missing) +
                                " seconds before its duration",
                            error);
        }
        return Stop(ReadResult::End, "", error);
    }

    ReadResult Convert(MediaFrame& out, std::string* error)
    {
        std::string sizeError;
        if (!IsFrameSizeAcceptable(decoded->width, decoded->height, GetMetalMaxTextureSize(), &sizeError))
            return Stop(ReadResult::Error, sizeError, error);
        // The context is reused while size and format stay the same and rebuilt when they change.
        // Source and target sizes are equal; only the pixel format is converted.
        sws = sws_getCachedContext(sws, decoded->width, decoded->height, AVPixelFormat(decoded->format),
                                   decoded->width, decoded->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr,
                                   nullptr, nullptr);
        if (sws == nullptr)
            return Stop(ReadResult::Error, "the frame's pixel format cannot be converted", error);
        out.width = uint32_t(decoded->width);
        out.height = uint32_t(decoded->height);
        // The converter writes whole vector blocks and may pass the end of the last row: the
        // buffer keeps room for that beyond the frame's bytes (the vector's capacity stays).
        const size_t bytes = size_t(out.width) * out.height * 4;
        // For 1920 x 1080 this is 8294400 bytes of picture, 7680 for one more row and 128 on top.
        out.bgra.assign(bytes + size_t(out.width) * 4 + kConverterOverrun, 0);
        uint8_t* planes[4] = {out.bgra.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(out.width * 4), 0, 0, 0};
        const int converted =
            sws_scale(sws, decoded->data, decoded->linesize, 0, decoded->height, planes, strides);
        // Cut back so that the size is exactly width x height x 4 and the spare room does not pass
        // for pixels.
        out.bgra.resize(bytes);
        // The result is the number of rows written, so zero is a failure too.
        if (converted <= 0)
            return Stop(ReadResult::Error, "the frame cannot be converted", error);
        out.presentationTime = FrameTime(*decoded);
        // A frame without a time is still handed out, and the last known time stays as it was.
        if (out.presentationTime.IsValid())
            lastFrameTime = out.presentationTime;
        return ReadResult::Frame;
    }

    ReadResult Read(MediaFrame& out, std::string* error)
    {
        if (finished != ReadResult::Frame)
        {
            SetError(error, finishedError);
            return finished;
        }
        for (;;)
        {
            // The decoder is asked for a frame first and gets a packet only when it wants input.
            // One packet may yield no frame or several, so the two are not paired.
            int status = avcodec_receive_frame(codec, decoded);
            if (status == 0)
            {
                const MediaTime time = FrameTime(*decoded);
                // A seek lands on an earlier key frame. With one at 2 s and a target of 2.5 s, a
                // movie of 30 frames a second drops 15 frames here. A frame without a time is not
                // dropped.
                if (skipBefore.IsValid() && time.IsValid() && time < skipBefore)
                {
                    av_frame_unref(decoded);
                    continue;
                }
                // The target is reached, so later frames pass unchecked and End tests the length
                // again.
                skipBefore = MediaTime::Invalid();
                ReadResult result = Convert(out, error);
                av_frame_unref(decoded);
                return result;
            }
            if (status == AVERROR_EOF)
                return End(error);
            if (status != AVERROR(EAGAIN))
                return Stop(ReadResult::Error, "the video cannot be decoded: " + AVErrorText(status), error);
            // No more input can come, so a decoder still asking for it is treated as finished;
            // otherwise the loop would not end.
            if (draining)
                return End(error);
            status = av_read_frame(format, packet);
            if (status == AVERROR_EOF)
            {
                draining = true;
                // The null packet makes the decoder give out the frames it still holds for
                // reordering; the loop goes on to receive them.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (status < 0)
                return Stop(ReadResult::Error, "the movie cannot be read: " + AVErrorText(status), error);
            // Only damage in the video's own packets stops the reading; packets of other streams
            // are dropped below.
            if (packet->stream_index == videoStream && (packet->flags & AV_PKT_FLAG_CORRUPT) != 0)
            {
                av_packet_unref(packet);
                return Stop(ReadResult::Error, "the movie's data is damaged", error);
            }
            if (packet->stream_index == videoStream)
            {
                status = avcodec_send_packet(codec, packet);
                if (status < 0 && status != AVERROR(EAGAIN))
                {
                    av_packet_unref(packet);
                    return Stop(ReadResult::Error, "the video cannot be decoded: " + AVErrorText(status),
                                error);
                }
            }
            av_packet_unref(packet);
        }
    }
};

namespace
{
// One decoded audio frame appended as interleaved floats; false for a sample format the reader
// does not convert.
bool AppendSamples(const AVFrame& frame, int channels, std::vector<float>& out)
{
    const AVSampleFormat format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // The packed name lets planar and interleaved variants share one switch; only the address of a
    // sample differs.
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const int bytes = av_get_bytes_per_sample(packed);
    const size_t start = out.size();
    out.resize(start + size_t(frame.nb_samples) * size_t(channels));
    for (int i = 0; i < frame.nb_samples; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // Planar data has one plane per channel, interleaved data a single one: with two
            // channels of 16 bits, channel 1 of sample 3 starts at byte (3 x 2 + 1) x 2 = 14.
            const uint8_t* at =
                planar ? frame.extended_data[c] + size_t(i) * size_t(bytes)
                       : frame.extended_data[0] + (size_t(i) * size_t(channels) + size_t(c)) * size_t(bytes);
            float value = 0.0f;
            switch (packed)
            {
            case AV_SAMPLE_FMT_U8:
                // Unsigned samples are silent at 128: 0 gives -1 and 255 gives about 0.992.
                value = (float(*at) - 128.0f) / 128.0f;
                break;
            case AV_SAMPLE_FMT_S16:
            {
                int16_t v;
                // Copying the bytes avoids any alignment or aliasing demand on the buffer; -32768
                // then maps to -1.
                std::memcpy(&v, at, sizeof(v));
                value = float(v) / 32768.0f;
                break;
            }
            case AV_SAMPLE_FMT_S32:
            {
                int32_t v;
                std::memcpy(&v, at, sizeof(v));
                // Divided as a double, because a float cannot hold all 32-bit integers exactly.
                value = float(double(v) / 2147483648.0);
                break;
            }
            case AV_SAMPLE_FMT_FLT:
                std::memcpy(&value, at, sizeof(value));
                break;
            case AV_SAMPLE_FMT_DBL:
            {
                double v;
                std::memcpy(&v, at, sizeof(v));
                value = float(v);
                break;
            }
            default:
                // Takes back the growth, so the caller's samples are as they were before the call.
                out.resize(start);
                return false;
            }
            // Floating-point sound can carry NaN or infinity, which become silence; finite values
            // beyond 1 pass unclamped.
            out[start + size_t(i) * size_t(channels) + size_t(c)] = std::isfinite(value) ? value : 0.0f;
        }
    return true;
}
} // namespace

// Decodes the whole sound in one call, with a decoder of its own but through the reader's demuxer,
// packet and frame. The caller's audio is filled only on success.
bool MediaReader::ReadAudio(MediaAudio& audio, std::string* error)
{
    Impl& impl = *m_Impl;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(impl.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr)
        return SetError(error, "the movie has no decodable audio track"), false;
    const AVCodecParameters& parameters = *impl.format->streams[index]->codecpar;
    const int channels = parameters.ch_layout.nb_channels;
    if (channels < 1 || channels > 8 || parameters.sample_rate < 8000 || parameters.sample_rate > 192000)
        return SetError(error, "the movie's sound has " + std::to_string(channels) + " channels at " +
                                   std::to_string(parameters.sample_rate) +
                                   " Hz (1..8 channels at 8000..192000 Hz are played)"),
               false;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (codec == nullptr || avcodec_parameters_to_context(codec, &parameters) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0)
    {
        avcodec_free_context(&codec);
        return SetError(error, "cannot open the audio decoder"), false;
    }
    codec->err_recognition |= AV_EF_EXPLODE;
    // Opening and earlier frame reads have moved the demuxer on, so it is sent back to take the
    // sound from its beginning.
    av_seek_frame(impl.format, -1, 0, AVSEEK_FLAG_BACKWARD);
    // The video decoder no longer matches the demuxer's position, so ReadFrame reports this error
    // until a seek succeeds. Set before the loop, it holds when the sound fails too; the refusals
    // above leave the video position alone.
    impl.finished = ReadResult::Error;
    impl.finishedError = "the reader's video position was lost to its sound";
    std::vector<float> samples;
    std::string failure;
    bool draining = false;
    for (;;)
    {
        int status = avcodec_receive_frame(codec, impl.decoded);
        if (status == 0)
        {
            // The channel count must match before AppendSamples indexes the planes by it. The room
            // left is found by subtraction, which stays at zero or more because this same test
            // keeps the samples within the limit.
            const bool converted = impl.decoded->ch_layout.nb_channels == channels &&
                                   size_t(impl.decoded->nb_samples) * size_t(channels) <=
                                       kMaxMediaAudioSamples - samples.size() &&
                                   AppendSamples(*impl.decoded, channels, samples);
            av_frame_unref(impl.decoded);
            if (!converted)
            {
                failure = "the movie's sound is longer than " + std::to_string(kMaxMediaAudioSamples) +
                          " samples or changes its layout";
                break;
            }
            continue;
        }
        if (status == AVERROR_EOF)
            break;
        if (status != AVERROR(EAGAIN))
        {
            failure = "the sound cannot be decoded: " + AVErrorText(status);
            break;
        }
        if (draining)
            break;
        status = av_read_frame(impl.format, impl.packet);
        if (status == AVERROR_EOF)
        {
            // As in Read, the null packet brings out what the decoder still holds, and the flag
            // ends the loop if it asks for more.
            draining = true;
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (status < 0)
        {
            failure = "the movie cannot be read: " + AVErrorText(status);
            break;
        }
        if (impl.packet->stream_index == index)
        {
            status = avcodec_send_packet(codec, impl.packet);
            if (status < 0 && status != AVERROR(EAGAIN))
            {
                av_packet_unref(impl.packet);
                failure = "the sound cannot be decoded: " + AVErrorText(status);
                break;
            }
        }
        av_packet_unref(impl.packet);
    }
    // Failures inside the loop break out instead of returning, so that the decoder is freed here
    // in either case.
    avcodec_free_context(&codec);
    // An empty text means success, even for a sound track that yielded no samples.
    if (!failure.empty())
        return SetError(error, failure), false;
    audio.channels = channels;
    audio.rate = parameters.sample_rate;
    audio.samples = std::move(samples);
    return true;
}

bool MediaReader::IsFrameSizeAcceptable(int64_t width, int64_t height, uint32_t maxSide, std::string* error)
{
    // Signed 64-bit sides let a negative size be refused here instead of wrapping to a large one.
    if (width <= 0 || height <= 0 || width > int64_t(maxSide) || height > int64_t(maxSide))
    {
        SetError(error, "the frame size " + std::to_string(width) + " x " + std::to_string(height) +
                            " is outside 1.." + std::to_string(maxSide) + " on a side");
        return false;
    }
    // Both sides can pass and the frame still be too big: 32768 x 32768 x 4 is 4294967296, one
    // more than 32 bits hold.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4u;
    if (bytes > uint64_t(std::numeric_limits<uint32_t>::max()))
    {
        SetError(error, "the frame of " + std::to_string(width) + " x " + std::to_string(height) +
                            " needs more bytes than a texture holds");
        return false;
    }
    return true;
}

MediaReader::MediaReader(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
MediaReader::~MediaReader() = default;

std::unique_ptr<MediaReader> MediaReader::OpenFile(const std::string& path, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    if (!impl->Open(path.c_str(), error))
        return nullptr;
    return std::unique_ptr<MediaReader>(new MediaReader(std::move(impl)));
}

std::unique_ptr<MediaReader> MediaReader::OpenMemory(const uint8_t* bytes, size_t size, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    // The reader keeps its own copy, so the caller may release the bytes after this call. Null or
    // empty input is opened as a movie of zero bytes.
    if (size > 0 && bytes != nullptr)
        impl->memory.assign(bytes, bytes + size);
    if (!impl->Open(nullptr, error))
        return nullptr;
    return std::unique_ptr<MediaReader>(new MediaReader(std::move(impl)));
}

uint32_t MediaReader::Width() const
{
    return m_Impl->width;
}
uint32_t MediaReader::Height() const
{
    return m_Impl->height;
}
double MediaReader::FrameRate() const
{
    // Zero when the movie gives no usable rate, so check before dividing by it.
    return m_Impl->frameRate;
}
MediaTime MediaReader::Duration() const
{
    // Invalid when neither the container nor the video stream gives a duration.
    return m_Impl->duration;
}
int32_t MediaReader::AudioTrackCount() const
{
    return int32_t(m_Impl->audioTracks.size());
}
std::vector<int32_t> MediaReader::AudioTrackIDs() const
{
    return m_Impl->audioTracks;
}

MediaReader::ReadResult MediaReader::ReadFrame(MediaFrame& frame, std::string* error)
{
    return m_Impl->Read(frame, error);
}

// After success the next ReadFrame gives the first frame at or after the time, or the end if there
// is none.
bool MediaReader::Seek(const MediaTime& time)
{
    Impl& impl = *m_Impl;
    if (!time.IsValid())
        return false;
    const AVStream* stream = impl.format->streams[impl.videoStream];
    // The reverse of FrameTime: 2 s in a 1/15360 base is 30720, and a stream start of 512 makes it
    // 31232.
    int64_t target = av_rescale_q(time.value, AVRational{1, time.timescale}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // Decoding can start only at a key frame, so the demuxer goes to one at or before the target
    // and Read drops the frames between. A refused seek leaves the reader's recorded end or error
    // in place.
    if (av_seek_frame(impl.format, impl.videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Frames and references from the old position must go, or they would mix with the new ones.
    // The flush also lets a drained decoder accept packets again, in step with the flag below.
    avcodec_flush_buffers(impl.codec);
    impl.draining = false;
    // Lifts a recorded end or error, including the one ReadAudio leaves behind.
    impl.finished = ReadResult::Frame;
    impl.finishedError.clear();
    impl.skipBefore = time;
    return true;
}
