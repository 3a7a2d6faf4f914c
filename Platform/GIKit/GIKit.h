#pragma once
// The illumination kit (namespace gikit): the data stream interface its readers read through, its
// section formats and their readers, and the writer that produces them for fixtures and the data
// builder.
//
// Every kit section is one block: a 16-byte header (4-byte tag, uint32 version, uint64 payload
// byte length, all little-endian) followed by the payload. A reader checks the tag, the version
// and that the length fits in what the stream has left before it allocates anything; any
// mismatch is logged through the kit's message hook ("invalid data format" for a wrong tag or
// version, "corrupt data" for a length that does not fit or a short read) and the reader returns
// null.
//
//   std::vector<uint8_t> bytes = gikit::EncodeSection(gikit::kTagRadSystemCore, payload);
//   std::unique_ptr<gikit::RadSystemCore> core = gikit::ReadRadSystemCore(stream, 4);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gikit
{
// A byte stream with a position. Slot order matters to callers that keep it: destructor, write,
// read, flush, tell, seek, end-of-stream, ok. BytesLeft lets readers check sizes before they
// allocate; a stream that cannot tell answers the largest value.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    virtual uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) = 0;
    // The number of whole elements read.
    virtual uint64_t Read(void* destination, uint64_t elementSize, uint64_t count) = 0;
    virtual bool Flush() { return true; }
    virtual uint64_t Tell() const = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual bool IsEof() const { return false; }
    virtual bool IsOk() const = 0;
    virtual uint64_t BytesLeft() const { return UINT64_MAX; }
};

// A stream over bytes in memory (fixtures, the data builder, tests).
class MemoryStream : public IGeoStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) override;
    uint64_t Read(void* destination, uint64_t elementSize, uint64_t count) override;
    uint64_t Tell() const override { return m_Position; }
    bool Seek(uint64_t position) override;
    bool IsEof() const override { return m_Position >= m_Bytes.size(); }
    bool IsOk() const override { return m_Ok; }
    uint64_t BytesLeft() const override { return m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

// The kit's messages (reader refusals); by default they go to standard error. Tests and the
// engine replace the hook; null restores the default.
void SetMessageHook(std::function<void(const std::string&)> hook);
void Message(const std::string& text);

constexpr uint32_t MakeTag(char a, char b, char c)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16;
}
constexpr uint32_t kTagInputWorkspace = MakeTag('i', 'w', 's');
constexpr uint32_t kTagRadSystemCore = MakeTag('r', 's', 'c');
constexpr uint32_t kTagRadProbeSetCore = MakeTag('r', 'p', 'c');
constexpr uint32_t kTagClusterAlbedo = MakeTag('c', 'a', 'w');
constexpr uint32_t kTagRGBXTexture = MakeTag('r', 'g', 'b');
constexpr uint32_t kTagVisibility = MakeTag('v', 'i', 's');
constexpr uint32_t kSectionVersion = 1;
constexpr uint64_t kSectionHeaderSize = 16;

// Platform ids of data layouts; -1 is the current platform.
constexpr int kPlatformCurrent = -1;
// "ref" (0), "sse" (1), "neo" (5 and the current platform), "nil" for any other id.
const char* PlatformName(int platformId);

// One section's payload, as its reader found it.
struct SectionData
{
    uint32_t tag = 0;
    std::vector<uint8_t> payload;
};
struct InputWorkspace : SectionData {};
struct RadSystemCore : SectionData
{
    // The albedo texture size of the system: the payload's first two int32 values (0 when absent).
    int32_t albedoWidth = 0;
    int32_t albedoHeight = 0;
};
struct RadProbeSetCore : SectionData {};
struct ClusterAlbedoWorkspaceMaterialData : SectionData {};

// The directionality image of a system: RGBX texels, width x height x 4 bytes.
struct GeoRGBXTexture
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> texels;
    // Replaces the image by the section read from the stream; false (image unchanged) on refusal.
    // The payload is int32 width, int32 height, then the texels.
    bool Read(IGeoStream& stream, int blockSelection);
};

// Readers; blockSelection selects the blocks to keep (all blocks are kept by ours: the value is
// recorded by callers and accepted for every section).
std::unique_ptr<InputWorkspace> ReadInputWorkspace(IGeoStream& stream, int blockSelection);
std::unique_ptr<RadSystemCore> ReadRadSystemCore(IGeoStream& stream, int blockSelection);
std::unique_ptr<RadProbeSetCore> ReadRadProbeSetCore(IGeoStream& stream, int blockSelection);
std::unique_ptr<ClusterAlbedoWorkspaceMaterialData> ReadClusterAlbedoWorkspaceMaterialData(IGeoStream& stream,
                                                                                          int blockSelection);
// Checks a visibility block in place (the bytes that follow the engine's length prefix): a
// visibility section header whose payload length matches the block. False refuses the block.
bool FixUpVisibilityData(void* data, uint64_t length);

// Reads one section of the given tag; null on refusal (after a message).
bool ReadSection(IGeoStream& stream, uint32_t tag, const char* typeName, SectionData& out);

// The bytes of a section: header and payload.
std::vector<uint8_t> EncodeSection(uint32_t tag, const std::vector<uint8_t>& payload);
// A payload of int32 width and height followed by the given bytes.
std::vector<uint8_t> EncodeSizedPayload(int32_t width, int32_t height, const std::vector<uint8_t>& rest);
} // namespace gikit
