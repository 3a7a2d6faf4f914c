#pragma once
// VertexFormat: the one cached format of a channel layout, shared by every mesh, dynamic buffer and
// immediate drawing code that uses the layout. It knows the channels its layout provides and caches
// the device's vertex declarations made from it, one per (channels a shader wants, optional second
// format drawn with it). A channel the shader wants that neither format provides reads the nearest
// lower texture-coordinate set, or a shared default stream when the device requires the channel.
//
// VertexFormatCache maps layouts to formats; formats are never removed, so pointers to them stay
// valid for the life of the program. Declarations made by a device are forgotten when that device
// is destroyed (ForgetVertexDeclarations), so a format never hands out a dead declaration.
//
// StaticVertexFormat: a channel mask of a subsystem that draws with a fixed layout. A module
// registers its static formats from its start function; ResolveStaticVertexFormats (the render
// device module's start) resolves every registered one, and later registrations resolve at once.
//
// Thread rules: lookups and declaration creation on the main thread (through the threaded client
// unless the format uses the real device, in which case on the render thread); not locked.
#include <cstdint>
#include <map>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Memory/DynamicArray.h"

class VertexFormat
{
public:
    VertexFormat(uint32_t formatID, const ChannelInfoArray& layout);
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    // The declaration for the channels a shader wants, made by the current device (the real one
    // when this format uses it) on first use.
    VertexDeclaration* GetVertexDeclaration(uint32_t wantedChannels, const VertexFormat* second = nullptr);
    // The same, made by the given device.
    VertexDeclaration* GetVertexDeclaration(GfxDevice& device, uint32_t wantedChannels,
                                            const VertexFormat* second = nullptr);
    // The output layout of a declaration (what the device is asked to make).
    ChannelInfoArray BuildDeclarationLayout(uint32_t keyMask, const VertexFormat* second) const;
    // One more than the largest stream number of a present channel (1 for an empty format).
    uint32_t GetStreamCount() const;

    uint32_t GetFormatID() const { return m_FormatID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const ChannelInfoArray& GetLayout() const { return m_Layout; }
    bool GetUseRealDevice() const { return m_UseRealDevice; }
    void SetUseRealDevice(bool use) { m_UseRealDevice = use; }
    size_t GetDeclarationCount() const { return m_Declarations.size(); }
    // Drops the declarations the device made.
    void ForgetDeclarations(const GfxDevice* device);

private:
    struct Entry
    {
        uint32_t channelMask;
        const VertexFormat* second;
        const GfxDevice* device;
        VertexDeclaration* declaration;
    };

    uint32_t m_FormatID;
    uint32_t m_AvailableChannels = 0;
    ChannelInfoArray m_Layout;
    // Sorted by (channel mask, second format, device); searched by bisection.
    dynamic_array<Entry> m_Declarations;
    bool m_UseRealDevice = false;
};

class VertexFormatCache
{
public:
    VertexFormatCache() = default;
    VertexFormatCache(const VertexFormatCache&) = delete;
    VertexFormatCache& operator=(const VertexFormatCache&) = delete;

    // The format of the layout, created on first use (its id is the creation counter after
    // incrementing: 1 for the first format).
    VertexFormat* GetVertexFormat(const ChannelInfoArray& layout);
    size_t GetFormatCount() const { return m_Formats.size(); }
    void ForgetDeclarations(const GfxDevice* device);

private:
    std::map<ChannelInfoArray, VertexFormat> m_Formats;
    uint32_t m_Counter = 0;
};

// The global cache ("MeshVertexFormatManager"), created on first use.
VertexFormatCache& GetVertexFormatCache();
// Drops every cached declaration of the device (its destructor calls this).
void ForgetVertexDeclarations(const GfxDevice* device);

// The format of the single-stream layout of a channel mask with the default formats.
VertexFormat* GetDefaultChannelsVertexFormat(uint32_t channelMask);

struct StaticVertexFormat
{
    constexpr explicit StaticVertexFormat(uint32_t mask) : channelMask(mask) {}
    uint32_t channelMask;
    VertexFormat* format = nullptr;
};
constexpr int kMaxStaticVertexFormats = 20;
// Registers (and, once the formats are resolved, resolves) a static format; false when the list of
// 20 is full.
bool RegisterStaticVertexFormat(StaticVertexFormat& format);
void UnregisterStaticVertexFormat(StaticVertexFormat& format);
// Resolves every registered format in registration order; later registrations resolve at once.
void ResolveStaticVertexFormats();
// Back to unresolved (the device module's stop).
void ResetStaticVertexFormats();

// The draw-time buffer set of a mesh: index buffer, up to four vertex streams and the declaration.
constexpr int kMaxMeshBufferStreams = 4;
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int streamCount = 0;
    GfxDevice::VertexStreamSource streams[kMaxMeshBufferStreams];
    VertexDeclaration* declaration = nullptr;

    // Appends a stream; false (nothing written) when all four slots are taken.
    bool AppendStream(GfxBuffer* buffer, uint32_t stride);
};

// The byte offset of a channel inside its default stream (8 bytes per vertex): 4 for position and
// texture coordinates, 0 for normal and colour, 4 for tangent.
uint8_t GetDefaultStreamOffset(int channel);
// Default stream 1 (normal and tangent) for channels 1 and 7, stream 0 for the others.
int GetDefaultStreamKind(int channel);

// Appends the device's default streams for the channels that are wanted, not available and
// required by the device, in channel order, each kind once. Streams beyond the fourth are dropped
// (the declaration then reads none for those channels).
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount,
                             uint32_t wantedChannels, uint32_t availableChannels);
