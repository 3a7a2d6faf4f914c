// Decoding: libsndfile's virtual I/O over the system's file callbacks (or the standard library's
// files when none were set, or memory for kModeOpenMemory), the kit's container, and the refusal
// of tracker modules.
#include <sndfile.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Platform/AudioKit/AudioKitContainer.h"
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

// A range of bytes of a file, of memory, or of a file behind the system's callbacks (with external
// linkage: a decoded stream keeps one).
struct ByteSource
{
    const uint8_t* memory = nullptr;
    FileReadCallback read = nullptr; // the file callbacks' read and seek (none: memory or a file)
    FileSeekCallback seek = nullptr;
    void* handle = nullptr;
    void* handleUserData = nullptr;
    std::FILE* file = nullptr;
    uint64_t base = 0; // the range's first byte in the whole
    uint64_t size = 0; // the range's length
    uint64_t position = 0;
    bool failed = false;
    // The file callbacks answered kErrNotReady (the bytes have not arrived): the read gave nothing.
    bool starved = false;

    // Reads up to `count` bytes at `at` (within the range); answers the bytes read.
    size_t Read(uint64_t at, void* buffer, size_t count)
    {
        if (at >= size)
            return 0;
        count = size_t(std::min<uint64_t>(count, size - at));
        if (memory != nullptr)
        {
            std::memcpy(buffer, memory + base + at, count);
            return count;
        }
        if (file != nullptr)
        {
            if (std::fseek(file, long(base + at), SEEK_SET) != 0)
            {
                failed = true;
                return 0;
            }
            return std::fread(buffer, 1, count, file);
        }
        const Result sought = seek(handle, uint32_t(base + at), handleUserData);
        if (sought == kErrNotReady)
        {
            starved = true;
            return 0;
        }
        if (sought != kOK)
        {
            failed = true;
            return 0;
        }
        uint32_t got = 0;
        const Result result = read(handle, buffer, uint32_t(count), &got, handleUserData);
        // Bytes that have not all arrived are read again whole once they have.
        if (result == kErrNotReady)
        {
            starved = true;
            return 0;
        }
        if (result != kOK && result != kErrFileEOF)
            failed = true;
        return got;
    }
};

namespace
{

sf_count_t VioLength(void* user)
{
    return sf_count_t(static_cast<ByteSource*>(user)->size);
}

sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    ByteSource& source = *static_cast<ByteSource*>(user);
    int64_t target = whence == SEEK_SET   ? offset
                     : whence == SEEK_CUR ? int64_t(source.position) + offset
                                          : int64_t(source.size) + offset;
    if (target < 0)
        return -1;
    source.position = uint64_t(target);
    return target;
}

sf_count_t VioRead(void* buffer, sf_count_t count, void* user)
{
    ByteSource& source = *static_cast<ByteSource*>(user);
    if (count <= 0)
        return 0;
    const size_t got = source.Read(source.position, buffer, size_t(count));
    source.position += got;
    return sf_count_t(got);
}

sf_count_t VioWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t VioTell(void* user)
{
    return sf_count_t(static_cast<ByteSource*>(user)->position);
}

bool HasTrackerExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "mod" || ext == "xm" || ext == "s3m" || ext == "it";
}

bool HasTrackerMagic(ByteSource& source)
{
    uint8_t head[64] = {};
    const size_t got = source.Read(0, head, sizeof(head));
    if (got >= 17 && std::memcmp(head, "Extended Module:", 16) == 0)
        return true;
    if (got >= 4 && std::memcmp(head, "IMPM", 4) == 0)
        return true;
    if (got >= 48 && std::memcmp(head + 44, "SCRM", 4) == 0)
        return true;
    uint8_t tag[4] = {};
    if (source.Read(1080, tag, 4) == 4 &&
        (std::memcmp(tag, "M.K.", 4) == 0 || std::memcmp(tag, "M!K!", 4) == 0 ||
         std::memcmp(tag, "FLT4", 4) == 0))
        return true;
    return false;
}

// Samples (floats) a sound may still take: the per-sound limit, and what the system's budget
// leaves of its bytes.
uint64_t DecodeRoom(System::State& state)
{
    uint64_t room = kMaxDecodedSamples;
    const uint64_t budget = state.sampleBudget.load(std::memory_order_relaxed);
    if (budget != 0)
    {
        const uint64_t used = state.sampleBytesUsed.load(std::memory_order_relaxed);
        room = std::min<uint64_t>(room, used >= budget ? 0 : (budget - used) / sizeof(float));
    }
    return room;
}

// Counts a decoded sound's samples (its guard frame included) in the system's budget.
void CountSamples(Sound::Data& data, uint64_t samples)
{
    data.countedBytes = samples * sizeof(float);
    data.system->state()->sampleBytesUsed.fetch_add(data.countedBytes, std::memory_order_relaxed);
}

// Decodes the whole sound within `room` samples (what it takes is subtracted): a header whose frame
// count passes it is refused before anything is decoded, and so is a decoder that delivers more
// (a compressed file's count may be an estimate).
Result DecodePCM(ByteSource& source, Sound::Data& data, uint64_t& room)
{
    SF_VIRTUAL_IO io = {&VioLength, &VioSeek, &VioRead, &VioWrite, &VioTell};
    SF_INFO info = {};
    source.position = 0;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (file == nullptr)
        return source.failed ? kErrFileBad : kErrFormat;
    if (info.channels <= 0 || info.channels > 16 || info.samplerate <= 0)
    {
        sf_close(file);
        return kErrFormat;
    }
    const uint64_t channels = uint64_t(info.channels);
    const bool counted = info.frames > 0 && info.frames != SF_COUNT_MAX;
    if ((data.mode & kModeOpenOnly) != 0)
    {
        // The header's length and format, no samples (playSound refuses the sound).
        sf_close(file);
        if (source.failed)
            return kErrFileBad;
        data.frames = counted ? uint32_t(std::min<uint64_t>(uint64_t(info.frames), 0xFFFFFFF0u)) : 0;
        data.channels = info.channels;
        data.rate = info.samplerate;
        data.defaultFrequency = float(info.samplerate);
        data.loopStart = 0;
        data.loopEnd = data.frames > 0 ? data.frames - 1 : 0;
        return kOK;
    }
    if (counted && uint64_t(info.frames) > (room / channels))
    {
        sf_close(file);
        return kErrMemory;
    }
    std::vector<float> pcm;
    if (counted)
        pcm.reserve(size_t(uint64_t(info.frames) * channels));
    std::vector<float> chunk(size_t(4096) * channels);
    for (;;)
    {
        const sf_count_t got = sf_readf_float(file, chunk.data(), 4096);
        if (got <= 0)
            break;
        if (pcm.size() + uint64_t(got) * channels > room)
        {
            sf_close(file);
            return kErrMemory;
        }
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + size_t(got) * channels);
    }
    sf_close(file);
    if (source.failed)
        return kErrFileBad;
    const size_t frames = pcm.size() / size_t(channels);
    const size_t total = (frames + 1) * size_t(channels);
    if (total > room)
        return kErrMemory;
    float* storage = static_cast<float*>(KitAlloc(total * sizeof(float), data.memoryType));
    if (storage == nullptr)
        return kErrMemory;
    std::copy(pcm.begin(), pcm.end(), storage);
    std::fill(storage + pcm.size(), storage + total, 0.0f);
    room -= total;
    data.pcm = storage;
    CountSamples(data, total);
    data.frames = uint32_t(frames);
    data.channels = info.channels;
    data.rate = info.samplerate;
    data.defaultFrequency = float(info.samplerate);
    data.loopStart = 0;
    data.loopEnd = data.frames > 0 ? data.frames - 1 : 0;
    return kOK;
}

// Frames a stream reads per call of its decoder.
constexpr uint32_t kStreamChunkFrames = 1024;

Result DecodedStreamRead(Sound* sound, void* out, uint32_t length);
uint32_t DecodedStreamReadArrived(Sound* sound, void* out, uint32_t length, bool* waiting);
Result DecodedStreamSetPosition(Sound* sound, int32_t, uint32_t position, uint32_t);
} // namespace

// A file or memory sound made with kModeCreateStream: its decoder stays open and fills a user
// stream's window on the mixing side (FillUserStreams, one read in flight at a time) instead of
// decoding every frame when the sound is made. It owns its bytes' source: a copy of a memory
// sound's bytes, or the open file or file handle.
struct DecodedStream
{
    ByteSource source;
    std::vector<uint8_t> memory;
    FileCloseCallback close = nullptr;
    SNDFILE* file = nullptr;
    int32_t channels = 0;
};

void DeleteDecodedStream(DecodedStream* stream)
{
    if (stream == nullptr)
        return;
    if (stream->file != nullptr)
        sf_close(stream->file);
    if (stream->source.file != nullptr)
        std::fclose(stream->source.file);
    if (stream->source.read != nullptr && stream->close != nullptr)
        stream->close(stream->source.handle, stream->source.handleUserData);
    delete stream;
}

namespace
{
Result DecodedStreamRead(Sound* sound, void* out, uint32_t length)
{
    DecodedStream* stream = sound != nullptr ? sound->data()->decoded : nullptr;
    if (stream == nullptr || stream->file == nullptr)
        return kErrInvalidHandle;
    const uint32_t frames = length / uint32_t(sizeof(float) * size_t(stream->channels));
    const sf_count_t got = sf_readf_float(stream->file, static_cast<float*>(out), frames);
    const size_t filled = got > 0 ? size_t(got) * size_t(stream->channels) * sizeof(float) : 0;
    std::memset(static_cast<uint8_t*>(out) + filled, 0, length - filled);
    return kOK;
}

// As DecodedStreamRead, but a read that meets bytes that have not arrived gives the frames before
// them and sets `waiting` (the rest is read once they arrive).
uint32_t DecodedStreamReadArrived(Sound* sound, void* out, uint32_t length, bool* waiting)
{
    *waiting = false;
    DecodedStream* stream = sound != nullptr ? sound->data()->decoded : nullptr;
    if (stream == nullptr || stream->file == nullptr)
        return 0;
    const uint32_t frames = length / uint32_t(sizeof(float) * size_t(stream->channels));
    stream->source.starved = false;
    const sf_count_t got = sf_readf_float(stream->file, static_cast<float*>(out), frames);
    const size_t filled = got > 0 ? size_t(got) * size_t(stream->channels) * sizeof(float) : 0;
    if (sf_count_t(frames) > got && stream->source.starved)
    {
        *waiting = true;
        return uint32_t(filled);
    }
    std::memset(static_cast<uint8_t*>(out) + filled, 0, length - filled);
    return length;
}

Result DecodedStreamSetPosition(Sound* sound, int32_t, uint32_t position, uint32_t)
{
    DecodedStream* stream = sound != nullptr ? sound->data()->decoded : nullptr;
    if (stream == nullptr || stream->file == nullptr)
        return kErrInvalidHandle;
    return sf_seek(stream->file, sf_count_t(position), SEEK_SET) >= 0 ? kOK : kErrInvalidPosition;
}

// A stream of an encoded sound whose header gives its frame count: the decoder takes over the
// source (its file or handle, or a copy of its bytes) and reads the first window now. Answers
// kErrFormat without touching the source when the header gives no frame count (the caller decodes
// the whole sound instead).
Result OpenDecodedStream(System::State& state, ByteSource& source, FileCloseCallback close, Sound::Data& data)
{
    SF_VIRTUAL_IO io = {&VioLength, &VioSeek, &VioRead, &VioWrite, &VioTell};
    SF_INFO info = {};
    source.position = 0;
    source.starved = false;
    SNDFILE* probe = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (probe == nullptr)
        return source.failed ? kErrFileBad : source.starved ? kErrNotReady : kErrFormat;
    sf_close(probe);
    if (info.channels <= 0 || info.channels > 16 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames == SF_COUNT_MAX)
        return kErrFormat;
    auto* stream = new DecodedStream;
    stream->source = source;
    stream->close = close;
    stream->channels = info.channels;
    if (source.memory != nullptr)
    {
        // The caller's bytes may go once the sound is made.
        stream->memory.assign(source.memory + source.base, source.memory + source.base + source.size);
        stream->source.memory = stream->memory.data();
        stream->source.base = 0;
    }
    // The stream owns the file or handle now.
    source.file = nullptr;
    source.read = nullptr;
    data.decoded = stream;
    stream->source.position = 0;
    SF_INFO again = {};
    stream->file = sf_open_virtual(&io, SFM_READ, &again, &stream->source);
    if (stream->file == nullptr)
        return kErrFileBad;
    auto* user = new UserSource;
    data.user = user;
    user->read = &DecodedStreamRead;
    user->readArrived = &DecodedStreamReadArrived;
    user->setPosition = &DecodedStreamSetPosition;
    user->format = kSoundFormatPCMFloat;
    user->bytesPerFrame = uint32_t(info.channels) * uint32_t(sizeof(float));
    user->chunkFrames = kStreamChunkFrames;
    user->totalFrames = uint64_t(info.frames);
    user->stream = true;
    data.channels = info.channels;
    data.rate = info.samplerate;
    data.defaultFrequency = float(info.samplerate);
    data.self = new Sound(&data);
    return ReadFirstFrames(state, data);
}

Result DecodeContainer(System::State& state, ByteSource& source, Sound::Data& data)
{
    std::vector<uint8_t> table(kContainerHeaderSize);
    if (source.Read(0, table.data(), table.size()) != table.size())
        return kErrSubsoundBad;
    const uint32_t count = ReadU32(table.data() + 8);
    if (count > kMaxSubsounds || kContainerHeaderSize + uint64_t(count) * kContainerEntrySize > source.size)
        return kErrSubsoundBad;
    table.resize(kContainerHeaderSize + size_t(count) * kContainerEntrySize);
    if (source.Read(kContainerHeaderSize, table.data() + kContainerHeaderSize,
                    table.size() - kContainerHeaderSize) != table.size() - kContainerHeaderSize)
        return kErrSubsoundBad;
    std::vector<ContainerEntry> entries;
    if (!ReadSoundContainerTable(table.data(), table.size(), source.size, entries))
        return kErrSubsoundBad;
    // One room for all the subsounds: the container's decoded samples are bounded as one sound's.
    uint64_t room = DecodeRoom(state);
    for (size_t n = 0; n < entries.size(); ++n)
    {
        ByteSource part = source;
        part.base = source.base + entries[n].offset;
        part.size = entries[n].size;
        part.position = 0;
        Sound::Data* sub = new Sound::Data;
        sub->system = data.system;
        sub->mode = data.mode;
        sub->memoryType = data.memoryType;
        sub->name = data.name + "[" + std::to_string(n) + "]";
        const Result result = DecodePCM(part, *sub, room);
        if (result != kOK)
        {
            DeleteSoundData(sub);
            return result;
        }
        sub->parent = &data;
        data.subsounds.push_back(sub);
    }
    return kOK;
}
} // namespace

bool IsSoundContainer(const uint8_t* bytes, uint64_t size)
{
    return size >= 4 && std::memcmp(bytes, kContainerMagic, 4) == 0;
}

bool WriteSoundContainer(const std::vector<std::vector<uint8_t>>& payloads, std::vector<uint8_t>& out)
{
    out.clear();
    if (payloads.size() > kMaxSubsounds)
        return false;
    uint64_t offset = kContainerHeaderSize + uint64_t(payloads.size()) * kContainerEntrySize;
    out.insert(out.end(), kContainerMagic, kContainerMagic + 4);
    WriteU32(out, kContainerVersion);
    WriteU32(out, uint32_t(payloads.size()));
    for (const std::vector<uint8_t>& payload : payloads)
    {
        if (offset + payload.size() > 0xFFFFFFFFu)
        {
            out.clear();
            return false;
        }
        WriteU32(out, uint32_t(offset));
        WriteU32(out, uint32_t(payload.size()));
        offset += payload.size();
    }
    for (const std::vector<uint8_t>& payload : payloads)
        out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool ReadSoundContainerTable(const uint8_t* bytes, uint64_t available, uint64_t totalSize,
                             std::vector<ContainerEntry>& entries)
{
    entries.clear();
    if (available < kContainerHeaderSize || available > totalSize || !IsSoundContainer(bytes, available) ||
        ReadU32(bytes + 4) != kContainerVersion)
        return false;
    const uint32_t count = ReadU32(bytes + 8);
    const uint64_t tableEnd = kContainerHeaderSize + uint64_t(count) * kContainerEntrySize;
    if (count > kMaxSubsounds || tableEnd > available)
        return false;
    for (uint32_t n = 0; n < count; ++n)
    {
        const uint8_t* entry = bytes + kContainerHeaderSize + size_t(n) * kContainerEntrySize;
        ContainerEntry e{ReadU32(entry), ReadU32(entry + 4)};
        if (e.offset < tableEnd || uint64_t(e.offset) + e.size > totalSize)
        {
            entries.clear();
            return false;
        }
        entries.push_back(e);
    }
    // Entries may not share bytes: a table whose entries all name one payload would decode it
    // once per entry.
    std::vector<ContainerEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const ContainerEntry& a, const ContainerEntry& b) { return a.offset < b.offset; });
    for (size_t n = 1; n < sorted.size(); ++n)
        if (uint64_t(sorted[n - 1].offset) + sorted[n - 1].size > sorted[n].offset)
        {
            entries.clear();
            return false;
        }
    return true;
}

namespace
{
// Headerless PCM in the creation info's format, channels and frequency.
Result DecodeRaw(System::State& state, ByteSource& source, const CreateSoundInfo* info, Sound::Data& data)
{
    if (info == nullptr || info->numChannels < 1 || info->numChannels > 16 || info->defaultFrequency <= 0 ||
        (info->format != kSoundFormatPCM16 && info->format != kSoundFormatPCMFloat))
        return kErrInvalidParam;
    const uint32_t sampleBytes = info->format == kSoundFormatPCM16 ? 2 : 4;
    const uint64_t frameBytes = uint64_t(sampleBytes) * uint64_t(info->numChannels);
    const uint64_t frames = source.size / frameBytes;
    if (frames == 0)
        return kErrFormat;
    if ((frames + 1) * uint64_t(info->numChannels) > DecodeRoom(state))
        return kErrMemory;
    std::vector<uint8_t> bytes(size_t(frames * frameBytes));
    if (source.Read(0, bytes.data(), bytes.size()) != bytes.size() || source.failed)
        return kErrFileBad;
    const size_t count = size_t(frames) * size_t(info->numChannels);
    data.pcm =
        static_cast<float*>(KitAlloc((count + size_t(info->numChannels)) * sizeof(float), data.memoryType));
    if (data.pcm == nullptr)
        return kErrMemory;
    for (size_t i = 0; i < count; ++i)
    {
        if (sampleBytes == 2)
        {
            int16_t sample;
            std::memcpy(&sample, bytes.data() + 2 * i, 2);
            data.pcm[i] = float(sample) / 32768.0f;
        }
        else
            std::memcpy(&data.pcm[i], bytes.data() + 4 * i, 4);
    }
    std::memset(data.pcm + count, 0, size_t(info->numChannels) * sizeof(float));
    CountSamples(data, count + size_t(info->numChannels));
    data.channels = info->numChannels;
    data.rate = info->defaultFrequency;
    data.defaultFrequency = float(info->defaultFrequency);
    data.frames = uint32_t(frames);
    data.loopStart = 0;
    data.loopEnd = data.frames - 1;
    return kOK;
}
} // namespace

Result DecodeSound(System::State& state, const char* nameOrData, uint32_t mode, const CreateSoundInfo* info,
                   Sound::Data& data)
{
    if (nameOrData == nullptr)
        return kErrInvalidParam;
    const uint32_t offset = info != nullptr ? info->fileOffset : 0;
    ByteSource source;
    FileCloseCallback close = nullptr;
    if ((mode & kModeOpenMemory) != 0)
    {
        if (info == nullptr || info->length < offset)
            return kErrInvalidParam;
        source.memory = reinterpret_cast<const uint8_t*>(nameOrData);
        source.base = offset;
        source.size = info->length - offset;
    }
    else
    {
        // The sound's own file callbacks get the name as their handle's key, which need not be text.
        const bool ownCallbacks = info != nullptr && info->fileOpen != nullptr;
        if (!ownCallbacks)
        {
            data.name = nameOrData;
            if (HasTrackerExtension(data.name))
                return kErrFormat;
        }
        FileOpenCallback open = ownCallbacks ? info->fileOpen : state.fileOpen;
        if (ownCallbacks && (info->fileRead == nullptr || info->fileSeek == nullptr))
            return kErrInvalidParam;
        uint32_t fileSize = 0;
        if (open != nullptr)
        {
            const Result opened = open(nameOrData, 0, &fileSize, &source.handle, &source.handleUserData);
            if (opened != kOK)
                return opened;
            source.read = ownCallbacks ? info->fileRead : state.fileRead;
            source.seek = ownCallbacks ? info->fileSeek : state.fileSeek;
            close = ownCallbacks ? info->fileClose : state.fileClose;
        }
        else
        {
            source.file = std::fopen(nameOrData, "rb");
            if (source.file == nullptr)
                return kErrFileNotFound;
            std::fseek(source.file, 0, SEEK_END);
            fileSize = uint32_t(std::ftell(source.file));
        }
        if (offset > fileSize)
            source.failed = true;
        source.base = offset;
        source.size = offset <= fileSize ? fileSize - offset : 0;
        // A length bounds the sound's range (sounds packed one after another in one file).
        if (info != nullptr && info->length != 0 && info->length < source.size)
            source.size = info->length;
    }

    Result result;
    uint8_t magic[4] = {};
    if (source.failed)
        result = kErrFileBad;
    else if ((mode & kModeOpenRaw) != 0)
        result = DecodeRaw(state, source, info, data);
    else if (HasTrackerMagic(source))
        result = kErrFormat;
    else if (source.Read(0, magic, 4) == 4 && IsSoundContainer(magic, 4))
        result = DecodeContainer(state, source, data);
    else
    {
        // A stream decodes as it plays; one whose header gives no length decodes whole.
        result = (mode & kModeCreateStream) != 0 && (mode & kModeOpenOnly) == 0
                     ? OpenDecodedStream(state, source, close, data)
                     : kErrFormat;
        if (result == kErrFormat && data.decoded == nullptr)
        {
            uint64_t room = DecodeRoom(state);
            result = DecodePCM(source, data, room);
        }
    }

    if (source.file != nullptr)
        std::fclose(source.file);
    if (source.read != nullptr && close != nullptr)
    {
        const Result closed = close(source.handle, source.handleUserData);
        if (result == kOK && closed != kOK)
            result = closed;
    }
    return result;
}
} // namespace audiokit
