/*
 * Reads and writes tagged, length-prefixed sections and reports refused data through a replaceable
 * message hook. The typed readers go through ReadSection, which takes the header from the stream,
 * has CheckHeader compare it with the expected tag and the bytes left, and only then allocates and
 * reads the payload. Readers with a size in their payload check it afterwards. The encoders build
 * the same layout, so a sized payload passed through EncodeSection can be read back.
 */
#include "Platform/GIKit/GIKit.h"
#include <cstdio>
#include <cstring>
#include <mutex>

namespace gikit
{
namespace
{
// Guards g_Hook, which may be replaced on one thread while another reports a message.
std::mutex g_HookMutex;
std::function<void(const std::string&)> g_Hook;

// Assembling the value byte by byte makes it independent of the host's byte order and of the
// pointer's alignment. The bytes 1, 2, 0, 0 give 1 + 2 x 256 = 513.
uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t ReadLE64(const uint8_t* p)
{
    return uint64_t(ReadLE32(p)) | uint64_t(ReadLE32(p + 4)) << 32;
}
void AppendLE32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
void AppendLE64(std::vector<uint8_t>& out, uint64_t value)
{
    AppendLE32(out, uint32_t(value));
    AppendLE32(out, uint32_t(value >> 32));
}

// Checks a header; the message names the object type.
bool CheckHeader(const uint8_t* header, uint32_t tag, const char* typeName, uint64_t bytesLeft, uint64_t& length)
{
    if (ReadLE32(header) != tag || ReadLE32(header + 4) != kSectionVersion)
    {
        Message(std::string(typeName) + ": invalid data format");
        return false;
    }
    length = ReadLE64(header + 8);
    // The bytes left must be counted after the header. A stream that cannot tell its size reports
    // the largest value, so this test then passes for any length.
    if (length > bytesLeft)
    {
        Message(std::string(typeName) + ": corrupt data (length " + std::to_string(length) + " exceeds the " +
                std::to_string(bytesLeft) + " bytes left)");
        return false;
    }
    return true;
}

template <class T> std::unique_ptr<T> ReadTyped(IGeoStream& stream, uint32_t tag, const char* typeName)
{
    std::unique_ptr<T> object(new T);
    if (!ReadSection(stream, tag, typeName, *object))
        return nullptr;
    return object;
}
} // namespace

uint64_t MemoryStream::Write(const void* data, uint64_t elementSize, uint64_t count)
{
    const uint64_t n = elementSize * count;
    if (n == 0)
        return 0;
    // Writing inside the existing bytes overwrites them and grows the array only as needed. After
    // a seek past the end, the gap is filled with zeros: 4 bytes, position 6 and a write of 2 give
    // 8 bytes.
    if (m_Position + n > m_Bytes.size())
        m_Bytes.resize(m_Position + n);
    std::memcpy(m_Bytes.data() + m_Position, data, n);
    m_Position += n;
    return count;
}

uint64_t MemoryStream::Read(void* destination, uint64_t elementSize, uint64_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    const uint64_t left = BytesLeft();
    // Only whole elements are delivered. With 10 bytes left, a read of three 4-byte elements
    // copies 8 bytes, returns 2 and leaves 2 bytes unread. The stream is then no longer ok, and a
    // later Seek does not restore that state.
    const uint64_t whole = left / elementSize < count ? left / elementSize : count;
    if (whole < count)
        m_Ok = false;
    // Nothing is copied when nothing is left: an empty stream's bytes have no address, and a
    // position sought past the end points at none.
    if (whole == 0)
        return 0;
    std::memcpy(destination, m_Bytes.data() + m_Position, whole * elementSize);
    m_Position += whole * elementSize;
    return whole;
}

bool MemoryStream::Seek(uint64_t position)
{
    // Any position is accepted. Past the end, BytesLeft is 0 and reads return nothing, while a
    // write extends the bytes.
    m_Position = position;
    return true;
}

void SetMessageHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(g_HookMutex);
    g_Hook = std::move(hook);
}

void Message(const std::string& text)
{
    // The hook is copied under the lock and called after its release, so a hook may itself call
    // Message or SetMessageHook without deadlocking.
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_HookMutex);
        hook = g_Hook;
    }
    if (hook)
        hook(text);
    else
        std::fprintf(stderr, "gikit: %s\n", text.c_str());
}

const char* PlatformName(int platformId)
{
    switch (platformId)
    {
    case 0: return "ref";
    case 1: return "sse";
    case 5:
    case kPlatformCurrent: return "neo";
    default: return "nil";
    }
}

bool ReadSection(IGeoStream& stream, uint32_t tag, const char* typeName, SectionData& out)
{
    uint8_t header[kSectionHeaderSize];
    // With an element size of 1 the result is a byte count, so a partly read header is noticed.
    if (stream.Read(header, 1, kSectionHeaderSize) != kSectionHeaderSize)
    {
        Message(std::string(typeName) + ": corrupt data (short header)");
        return false;
    }
    uint64_t length = 0;
    if (!CheckHeader(header, tag, typeName, stream.BytesLeft(), length))
        return false;
    std::vector<uint8_t> payload(length);
    if (length != 0 && stream.Read(payload.data(), 1, length) != length)
    {
        Message(std::string(typeName) + ": corrupt data (short payload)");
        return false;
    }
    // The result is filled only after every check has passed, so a refusal leaves the caller's
    // object as it was. The stream position has moved on even so.
    out.tag = tag;
    out.payload = std::move(payload);
    return true;
}

std::unique_ptr<InputWorkspace> ReadInputWorkspace(IGeoStream& stream, int)
{
    return ReadTyped<InputWorkspace>(stream, kTagInputWorkspace, "InputWorkspace");
}

std::unique_ptr<RadSystemCore> ReadRadSystemCore(IGeoStream& stream, int)
{
    std::unique_ptr<RadSystemCore> core = ReadTyped<RadSystemCore>(stream, kTagRadSystemCore, "RadSystemCore");
    // A payload too short for both sizes is still accepted, and the sizes stay 0. The payload
    // keeps these 8 bytes when they are present.
    if (core && core->payload.size() >= 8)
    {
        const int32_t w = int32_t(ReadLE32(core->payload.data()));
        const int32_t h = int32_t(ReadLE32(core->payload.data() + 4));
        // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32. The limit of
        // 2^28 texels still admits 16384 x 16384.
        if (w < 0 || h < 0 || int64_t(w) * int64_t(h) > (int64_t(1) << 28))
        {
            Message("RadSystemCore: corrupt data (albedo size)");
            return nullptr;
        }
        core->albedoWidth = w;
        core->albedoHeight = h;
    }
    return core;
}

std::unique_ptr<RadProbeSetCore> ReadRadProbeSetCore(IGeoStream& stream, int)
{
    return ReadTyped<RadProbeSetCore>(stream, kTagRadProbeSetCore, "RadProbeSetCore");
}

std::unique_ptr<ClusterAlbedoWorkspaceMaterialData> ReadClusterAlbedoWorkspaceMaterialData(IGeoStream& stream, int)
{
    return ReadTyped<ClusterAlbedoWorkspaceMaterialData>(stream, kTagClusterAlbedo,
                                                         "ClusterAlbedoWorkspaceMaterialData");
}

bool GeoRGBXTexture::Read(IGeoStream& stream, int)
{
    SectionData section;
    if (!ReadSection(stream, kTagRGBXTexture, "GeoRGBXTexture", section))
        return false;
    if (section.payload.size() < 8)
    {
        Message("GeoRGBXTexture: corrupt data (short size)");
        return false;
    }
    const int32_t w = int32_t(ReadLE32(section.payload.data()));
    const int32_t h = int32_t(ReadLE32(section.payload.data() + 4));
    // The texels must fill the rest of the payload exactly: a 2 x 3 image needs 24 bytes after the
    // 8 size bytes. Negative sizes are refused first, and the largest int32 sizes times 4 still
    // fit in 64 bits.
    if (w < 0 || h < 0 || uint64_t(int64_t(w) * int64_t(h)) * 4 != section.payload.size() - 8)
    {
        Message("GeoRGBXTexture: corrupt data (size does not match the texels)");
        return false;
    }
    width = w;
    height = h;
    texels.assign(section.payload.begin() + 8, section.payload.end());
    return true;
}

bool FixUpVisibilityData(void* data, uint64_t length)
{
    // This must precede the subtraction below, which would wrap around for a block shorter than a
    // header.
    if (length < kSectionHeaderSize)
    {
        Message("VisibilityData: corrupt data (short header)");
        return false;
    }
    uint64_t payload = 0;
    if (!CheckHeader(static_cast<const uint8_t*>(data), kTagVisibility, "VisibilityData", length - kSectionHeaderSize,
                     payload))
        return false;
    // CheckHeader refuses only a payload that is too long; this also refuses spare bytes at the
    // end. A 40-byte block must state a length of 24.
    if (payload != length - kSectionHeaderSize)
    {
        Message("VisibilityData: corrupt data (length does not match the block)");
        return false;
    }
    return true;
}

// An empty payload yields a bare 16-byte header, which ReadSection accepts.
std::vector<uint8_t> EncodeSection(uint32_t tag, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out;
    out.reserve(kSectionHeaderSize + payload.size());
    AppendLE32(out, tag);
    AppendLE32(out, kSectionVersion);
    AppendLE64(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Nothing compares the sizes with the number of bytes given, so the caller must keep them in step
// for GeoRGBXTexture to accept the result. The section header still has to be added with
// EncodeSection.
std::vector<uint8_t> EncodeSizedPayload(int32_t width, int32_t height, const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> out;
    AppendLE32(out, uint32_t(width));
    AppendLE32(out, uint32_t(height));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
} // namespace gikit
