#include "Tools/DataBuilder/PlaceholderSounds.h"
#include <sndfile.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"

namespace
{
constexpr float kTwoPi = 6.2831853f;

// Sample i of the sound at index `which` (-1 .. 1).
float Sample(size_t which, int32_t i, int32_t rate)
{
    const float t = float(i) / float(rate);
    switch (which)
    {
    case 0: // EngineLoop: whole cycles in one second, so the loop has no seam
        return 0.3f * std::sin(kTwoPi * 110.0f * t) + 0.15f * std::sin(kTwoPi * 220.0f * t);
    case 1: // Coin
        return 0.5f * std::sin(kTwoPi * 1320.0f * t) * std::exp(-t * 20.0f);
    case 2: // Crash: a linear congruential noise
    {
        uint32_t x = uint32_t(i) * 1103515245u + 12345u;
        x ^= x >> 13;
        x *= 2654435761u;
        return (float(x & 0xFFFF) / 32768.0f - 1.0f) * 0.6f * std::exp(-t * 6.0f);
    }
    case 3: // ChaseLoop: a low thud every half second, whole periods in one second
    {
        const float step = std::fmod(t, 0.5f);
        return 0.5f * std::sin(kTwoPi * 80.0f * t) * std::exp(-step * 25.0f);
    }
    default: // Music: a new note of A minor every half second
    {
        static const float kNotes[] = {220.0f, 261.63f, 329.63f, 440.0f};
        const float note = kNotes[size_t(t * 2.0f) % 4];
        return 0.25f * std::sin(kTwoPi * note * t);
    }
    }
}

int FormatOf(int32_t compressionFormat)
{
    switch (compressionFormat)
    {
    case 1:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case 2:
        return SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    default:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
}

// The CRC of an Ogg page: polynomial 0x04C11DB7, most significant bit first, starting at 0, no final
// complement, taken over the page with its CRC field zeroed.
uint32_t OggPageCRC(const unsigned char* page, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= uint32_t(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// libsndfile gives an Ogg stream a serial number of the clock: every page of the encoded bytes
// takes `serial` instead, its CRC made anew, so that two builds write the same bytes. False when the
// bytes are not a whole run of Ogg pages.
bool SetOggSerial(std::vector<char>& bytes, uint32_t serial)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    size_t at = 0;
    while (at < bytes.size())
    {
        if (bytes.size() - at < 27 || std::memcmp(data + at, "OggS", 4) != 0)
            return false;
        const size_t segments = data[at + 26];
        if (bytes.size() - at < 27 + segments)
            return false;
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            size += data[at + 27 + i];
        if (bytes.size() - at < size)
            return false;
        for (int i = 0; i < 4; ++i)
            data[at + 14 + i] = (unsigned char)(serial >> (8 * i));
        const uint32_t crc = OggPageCRC(data + at, size);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + i] = (unsigned char)(crc >> (8 * i));
        at += size;
    }
    return true;
}

// The encoded bytes of one sound (empty when libsndfile refuses).
std::vector<char> Encode(size_t which, const PlaceholderSound& sound, const std::string& scratch)
{
    SF_INFO info = {};
    info.samplerate = sound.rate;
    info.channels = 1;
    info.format = FormatOf(sound.compressionFormat);
    SNDFILE* file = sf_open(scratch.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return {};
    const int32_t frames = int32_t(sound.seconds * float(sound.rate));
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        samples[size_t(i)] = Sample(which, i, sound.rate);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    sf_close(file);
    if (!written)
        return {};
    std::ifstream in(scratch, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::remove(scratch.c_str());
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG && !SetOggSerial(bytes, uint32_t(which + 1)))
        return {};
    return bytes;
}
} // namespace

bool MakePlaceholderSounds(const char* folder, std::vector<AudioClip*>& out)
{
    // A program without the audio module (a test fixture) writes no sounds.
    if (Object* probe = Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault))
        Object::DeleteObjectInternal(probe);
    else
        return true;
    const std::filesystem::path root(folder);
    std::ofstream resource(root / kPlaceholderSoundResource, std::ios::binary | std::ios::trunc);
    if (!resource)
    {
        SK_LOG_ERROR("Player data: the placeholder sounds' resource file cannot be written");
        return false;
    }
    uint64_t offset = 0;
    for (size_t i = 0; i < std::size(kPlaceholderSounds); ++i)
    {
        const PlaceholderSound& sound = kPlaceholderSounds[i];
        const std::vector<char> bytes = Encode(i, sound, (root / "placeholder-sound.tmp").string());
        if (bytes.empty())
        {
            SK_LOG_ERROR(
                (std::string("Player data: the placeholder sound ") + sound.name + " cannot be encoded")
                    .c_str());
            return false;
        }
        Object* object = Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            SK_LOG_ERROR("Player data: the AudioClip class is not registered");
            return false;
        }
        AudioClip& clip = *static_cast<AudioClip*>(object);
        clip.SetName(sound.name);
        clip.m_LoadType = sound.loadType;
        clip.m_CompressionFormat = sound.compressionFormat;
        clip.m_Channels = 1;
        clip.m_Frequency = sound.rate;
        clip.m_BitsPerSample = 16;
        clip.m_Length = sound.seconds;
        clip.m_PreloadAudioData = sound.loadType != kClipLoadStreaming;
        clip.m_Resource.m_Source = kPlaceholderSoundResource;
        clip.m_Resource.m_Offset = offset;
        clip.m_Resource.m_Size = bytes.size();
        out.push_back(&clip);
        resource.write(bytes.data(), std::streamsize(bytes.size()));
        offset += bytes.size();
    }
    resource.close();
    if (!resource)
    {
        SK_LOG_ERROR("Player data: the placeholder sounds' resource file cannot be written");
        return false;
    }
    return true;
}
