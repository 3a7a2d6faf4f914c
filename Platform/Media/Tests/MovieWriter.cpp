/*
 * Encodes small test movies with libavcodec and libavformat and reads the frame numbers back out
 * of decoded pixels. WriteCounterMovie sets up the encoders and the container, writes the header,
 * sends each drawn frame through Drain, then flushes the video, adds the sound and writes the
 * trailer. One ok flag runs through these steps: after a failure the later ones are skipped, but
 * the cleanup at the end still runs. ReadCounter reverses the stripe drawing, so the two must
 * agree on stripe width and bit order.
 */
#include "Platform/Media/Tests/MovieWriter.h"
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

// The FFmpeg headers have no C++ guards of their own; without this the names would be mangled and
// fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace
{
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet)
{
    for (;;)
    {
        const int status = avcodec_receive_packet(codec, packet);
        // Both are normal ends: EAGAIN means the encoder wants another frame, and EOF that it has
        // been flushed.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        // Writing the header may change the stream's time base, so times are converted here: frame
        // 10 at 1/30 becomes 5120 if the stream counts in 1/15360.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The call takes over the packet's data and leaves the packet blank, so the next round can
        // reuse it without an unref.
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}
// The movie's sound: 16-bit PCM packets of 1024 samples.
bool WriteTone(const CounterMovie& movie, AVFormatContext* format, AVStream* stream, AVCodecContext* codec,
               AVPacket* packet)
{
    AVFrame* frame = av_frame_alloc();
    // Widened to 64 bits before multiplying, and multiplied before dividing to keep precision: 30
    // frames * 48000 / 30 = 48000 samples.
    const int64_t total = int64_t(movie.frames) * movie.audioRate / movie.fps;
    bool ok = frame != nullptr;
    for (int64_t start = 0; ok && start < total; start += 1024)
    {
        // These fields are set again each round because av_frame_unref clears them, and
        // av_frame_get_buffer sizes the buffer from them.
        frame->format = AV_SAMPLE_FMT_S16;
        // The last packet takes the rest: 48000 samples make 46 full packets and one of 896.
        frame->nb_samples = int(std::min<int64_t>(1024, total - start));
        frame->sample_rate = movie.audioRate;
        ok = av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) >= 0 &&
             av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        int16_t* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        // The angle uses start + i, so the wave runs on without a jump between packets. The
        // amplitude must not exceed 1, or the value no longer fits 16 bits.
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = int16_t(
                std::lround(32767.0 * movie.amplitude *
                            std::cos(2.0 * M_PI * movie.toneHz * double(start + i) / movie.audioRate)));
        // The audio time base is one sample, so the time stamp is the index of the packet's first
        // sample.
        frame->pts = start;
        ok = avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
        av_frame_unref(frame);
    }
    // A null frame tells the encoder that no more input comes; Drain then collects what is left.
    ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
    av_frame_free(&frame);
    return ok;
}
} // namespace

bool WriteCounterMovie(const std::string& path, const CounterMovie& movie)
{
    AVFormatContext* format = nullptr;
    // The container is chosen by name here, not by the extension of the path.
    if (avformat_alloc_output_context2(&format, nullptr, movie.audioRate > 0 ? "mov" : "mp4", path.c_str()) <
        0)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = encoder != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = stream != nullptr && codec != nullptr && packet != nullptr && frame != nullptr;
    if (ok)
    {
        codec->width = movie.width;
        codec->height = movie.height;
        // With a time base of one frame, the frame index serves directly as its time stamp.
        codec->time_base = AVRational{1, movie.fps};
        codec->framerate = AVRational{movie.fps, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // A key frame comes at least every ten frames, so a seek to frame 45 has few frames to
        // decode first. Without B-frames, packets leave in display order.
        codec->gop_size = 10;
        codec->max_b_frames = 0;
        codec->bit_rate = 4000000;
        codec->qmin = 2;
        codec->qmax = 4;
        // Such containers keep the codec headers in the file header, so the flag must be set
        // before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
    }
    AVStream* audioStream = nullptr;
    AVCodecContext* audio = nullptr;
    // The sound's stream has to exist before avformat_write_header, although its samples are
    // written last.
    if (ok && movie.audioRate > 0)
    {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        audioStream = pcm != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
        audio = audioStream != nullptr ? avcodec_alloc_context3(pcm) : nullptr;
        ok = audio != nullptr;
        if (ok)
        {
            audio->sample_fmt = AV_SAMPLE_FMT_S16;
            audio->sample_rate = movie.audioRate;
            av_channel_layout_default(&audio->ch_layout, 1);
            audio->time_base = AVRational{1, movie.audioRate};
            ok = avcodec_open2(audio, pcm, nullptr) >= 0 &&
                 avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
            audioStream->time_base = audio->time_base;
        }
    }
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok)
    {
        AVDictionary* options = nullptr;
        // Moves the index to the front when the trailer is written, so a file cut short later can
        // still be opened.
        if (movie.indexFirst)
            av_dict_set(&options, "movflags", "faststart", 0);
        ok = avformat_write_header(format, &options) >= 0;
        av_dict_free(&options);
    }
    for (int i = 0; ok && i < movie.frames; ++i)
    {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = movie.width;
        frame->height = movie.height;
        ok = av_frame_get_buffer(frame, 0) >= 0 && av_frame_make_writable(frame) >= 0;
        if (!ok)
            break;
        // The width must be at least 8, or stripe is 0 and x / stripe divides by zero. When it is
        // no multiple of 8, min gives the leftover columns to bit 0.
        const int stripe = movie.width / 8;
        for (int y = 0; y < movie.height; ++y)
            for (int x = 0; x < movie.width; ++x)
            {
                const int bit = 7 - std::min(7, x / stripe);
                // 235 and 16 are white and black in video range. Frame 10 is 00001010, so the
                // fifth and seventh stripes are white. Eight bits repeat after frame 255. Rows are
                // linesize bytes apart, which may exceed the width.
                frame->data[0][y * frame->linesize[0] + x] = ((i >> bit) & 1) != 0 ? 235 : 16;
            }
        // In 4:2:0 the colour planes are half as wide and high; 128 is neutral, leaving pure grey.
        for (int y = 0; y < movie.height / 2; ++y)
            for (int x = 0; x < movie.width / 2; ++x)
            {
                frame->data[1][y * frame->linesize[1] + x] = 128;
                frame->data[2][y * frame->linesize[2] + x] = 128;
            }
        frame->pts = i;
        ok = avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
        av_frame_unref(frame);
    }
    if (ok)
        ok = avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet) &&
             (audio == nullptr || WriteTone(movie, format, audioStream, audio, packet)) &&
             av_write_trailer(format) >= 0;
    // avformat_free_context does not close the file, so it is closed first. After a failure a
    // partial file can remain at the path.
    if (format != nullptr && format->pb != nullptr)
        avio_closep(&format->pb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avcodec_free_context(&audio);
    avformat_free_context(format);
    return ok;
}

int ReadCounter(const uint8_t* bgra, int width, int height)
{
    const int stripe = width / 8;
    const uint8_t* row = bgra + size_t(height / 2) * size_t(width) * 4;
    int value = 0;
    for (int bit = 0; bit < 8; ++bit)
    {
        // Samples the middle of each stripe, x = 4, 12 up to 60 at width 64, away from edges that
        // compression blurs.
        const int x = bit * stripe + stripe / 2;
        // Byte 1 of a BGRA pixel is green, enough to tell white from black. The leftmost stripe is
        // shifted in first and ends up as bit 7.
        value = (value << 1) | (row[x * 4 + 1] > 128 ? 1 : 0);
    }
    return value;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const uint8_t* bytes, size_t size)
{
    // Any old content is dropped, so a size of 0 leaves an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return bool(out);
}

std::string TempMoviePath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps test processes running side by side apart, and the counter keeps calls
    // within one process apart, even with the same name.
    static int counter = 0;
    return std::string(dir != nullptr ? dir : "/tmp") + "/skarrow_media_" + std::to_string(getpid()) + "_" +
           std::to_string(++counter) + "_" + name;
}
