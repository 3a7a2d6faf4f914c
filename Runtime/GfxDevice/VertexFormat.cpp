/*
 * Maps channel layouts to shared formats and builds the declarations a device needs to draw them.
 * A request is reduced to a key mask, looked up in the format's sorted array and, on a miss,
 * turned into an output layout that the device makes into a declaration. Missing channels are
 * filled from a texture-coordinate set or a default stream, whose buffers AddDefaultVertexStreams
 * appends at draw time. Static formats wait in a fixed list until the first resolve, after which a
 * registration resolves at once.
 */
#include "Runtime/GfxDevice/VertexFormat.h"
#include <algorithm>
#include <tuple>
#include "Runtime/Geometry/VertexData.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
constinit RuntimeStatic<VertexFormatCache> s_VertexFormatCache("Managers", "MeshVertexFormatManager",
                                                               kMemDefault, kRuntimeStaticCreateOnFirstUse, 0,
                                                               16);

struct StaticVertexFormatList
{
    StaticVertexFormat* formats[kMaxStaticVertexFormats] = {};
    int count = 0;
    bool resolved = false;
};
StaticVertexFormatList s_StaticFormats;

bool IsTexCoord(int channel)
{
    return (kVertexChannelMaskTexCoords & (1u << channel)) != 0;
}

void ResolveStaticFormat(StaticVertexFormat& format)
{
    format.format = GetDefaultChannelsVertexFormat(format.channelMask);
}
} // namespace

// ---- VertexFormat

VertexFormat::VertexFormat(uint32_t formatID, const ChannelInfoArray& layout)
    : m_FormatID(formatID), m_Layout(layout), m_Declarations(kMemGfxDevice)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            m_AvailableChannels |= 1u << c;
}

uint32_t VertexFormat::GetStreamCount() const
{
    // Gaps count as well: channels in streams 0 and 2 alone give 3.
    uint32_t count = 1;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((m_AvailableChannels & (1u << c)) != 0)
            count = std::max(count, uint32_t(m_Layout.channels[c].stream) + 1);
    return count;
}

// Numbers this format's streams first, then those of the second format, then the default streams.
// With one own stream and two in the second format, the second's streams 0 and 1 become 1 and 2,
// and the first default stream is 3.
ChannelInfoArray VertexFormat::BuildDeclarationLayout(uint32_t keyMask, const VertexFormat* second) const
{
    const uint32_t ownStreams = GetStreamCount();
    ChannelInfoArray secondLayout = {};
    uint32_t nextStream = ownStreams;
    if (second != nullptr)
    {
        secondLayout = second->m_Layout;
        for (ChannelInfo& channel : secondLayout.channels)
            if (channel.dimension != 0)
                channel.stream = uint8_t(channel.stream + ownStreams);
        nextStream += second->GetStreamCount();
    }
    const uint32_t required = GetGraphicsCaps().requiredVertexChannels;
    // One stream number per default kind, -1 until a channel first needs it; normal and tangent
    // therefore share one.
    int defaultStreams[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    ChannelInfoArray output = {};
    for (int c = 0; c < kVertexChannelCount && (1u << c) <= keyMask; ++c)
    {
        // Where both formats provide a channel, the second one wins.
        const ChannelInfo& record = second != nullptr && secondLayout.channels[c].dimension != 0
                                        ? secondLayout.channels[c]
                                        : m_Layout.channels[c];
        // Noted before the key test, so a set that the shader did not ask for can still stand in:
        // a key with only set 1 reads set 0 when set 1 is absent.
        if (IsTexCoord(c) && record.dimension != 0)
            lastTexCoord = &record;
        if ((keyMask & (1u << c)) == 0)
            continue;
        // A channel that none of these three cases covers keeps its zeroed record, which means
        // absent.
        if (record.dimension != 0)
            output.channels[c] = record;
        else if (IsTexCoord(c) && lastTexCoord != nullptr)
            output.channels[c] = *lastTexCoord;
        else if ((required & (1u << c)) != 0)
        {
            // Numbers are given out in channel order, the order in which AddDefaultVertexStreams
            // also walks the channels.
            int& stream = defaultStreams[GetDefaultStreamKind(c)];
            if (stream < 0)
                stream = int(nextStream++);
            output.channels[c] =
                ChannelInfo{uint8_t(stream), GetDefaultStreamOffset(c), kVertexFormatUNorm8, 4};
        }
    }
    return output;
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(uint32_t wantedChannels, const VertexFormat* second)
{
    GfxDevice* device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    return GetVertexDeclaration(*device, wantedChannels, second);
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(GfxDevice& device, uint32_t wantedChannels,
                                                      const VertexFormat* second)
{
    // Drops wanted bits that this format lacks, the device does not require and that are not
    // texture coordinates, so requests differing only in those share one entry. Texture-coordinate
    // bits stay because a lower set may fill them.
    const uint32_t keyMask =
        wantedChannels &
        (m_AvailableChannels | GetGraphicsCaps().requiredVertexChannels | kVertexChannelMaskTexCoords);
    // The second format is compared by address, which suffices because the cache keeps one format
    // per layout and never removes it.
    const auto key = std::make_tuple(keyMask, second, static_cast<const GfxDevice*>(&device));
    Entry* position =
        std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                         [](const Entry& entry, const decltype(key)& k)
                         { return std::make_tuple(entry.channelMask, entry.second, entry.device) < k; });
    if (position != m_Declarations.end() && position->channelMask == keyMask && position->second == second &&
        position->device == &device)
        return position->declaration;
    VertexDeclaration* declaration = device.GetVertexDeclaration(BuildDeclarationLayout(keyMask, second));
    // Inserting at the lower bound keeps the array sorted for the next bisection.
    m_Declarations.insert(position, Entry{keyMask, second, &device, declaration});
    return declaration;
}

void VertexFormat::ForgetDeclarations(const GfxDevice* device)
{
    // remove_if keeps the order of the remaining entries, so the array needs no new sort.
    m_Declarations.erase(std::remove_if(m_Declarations.begin(), m_Declarations.end(),
                                        [device](const Entry& entry) { return entry.device == device; }),
                         m_Declarations.end());
}

// ---- VertexFormatCache

VertexFormat* VertexFormatCache::GetVertexFormat(const ChannelInfoArray& layout)
{
    auto found = m_Formats.find(layout);
    if (found != m_Formats.end())
        return &found->second;
    ++m_Counter;
    // Built in place because a VertexFormat cannot be copied. Map nodes do not move, so the
    // returned pointer survives later insertions.
    auto inserted = m_Formats.emplace(std::piecewise_construct, std::forward_as_tuple(layout),
                                      std::forward_as_tuple(m_Counter, layout));
    return &inserted.first->second;
}

void VertexFormatCache::ForgetDeclarations(const GfxDevice* device)
{
    for (auto& entry : m_Formats)
        entry.second.ForgetDeclarations(device);
}

VertexFormatCache& GetVertexFormatCache()
{
    return *s_VertexFormatCache.Get();
}

void ForgetVertexDeclarations(const GfxDevice* device)
{
    // Get would create the cache on first use; the test avoids making one only to empty it.
    if (s_VertexFormatCache.IsCreated())
        s_VertexFormatCache.Get()->ForgetDeclarations(device);
}

VertexFormat* GetDefaultChannelsVertexFormat(uint32_t channelMask)
{
    ChannelInfoArray layout;
    BuildSingleStreamLayout(channelMask, kDefaultChannelFormats, layout);
    return GetVertexFormatCache().GetVertexFormat(layout);
}

// ---- Static formats

bool RegisterStaticVertexFormat(StaticVertexFormat& format)
{
    // Registering the same object again succeeds without a second entry.
    for (int i = 0; i < s_StaticFormats.count; ++i)
        if (s_StaticFormats.formats[i] == &format)
            return true;
    SK_REFUSE_IF(s_StaticFormats.count >= kMaxStaticVertexFormats, false,
                 "Static vertex format refused: the list holds %d formats", kMaxStaticVertexFormats);
    s_StaticFormats.formats[s_StaticFormats.count++] = &format;
    if (s_StaticFormats.resolved)
        ResolveStaticFormat(format);
    return true;
}

void UnregisterStaticVertexFormat(StaticVertexFormat& format)
{
    for (int i = 0; i < s_StaticFormats.count; ++i)
        if (s_StaticFormats.formats[i] == &format)
        {
            // Shifts the later entries down to keep registration order: removing the second of
            // three moves the third to index 1, and index 2 is then nulled.
            std::copy(s_StaticFormats.formats + i + 1, s_StaticFormats.formats + s_StaticFormats.count,
                      s_StaticFormats.formats + i);
            s_StaticFormats.formats[--s_StaticFormats.count] = nullptr;
            format.format = nullptr;
            return;
        }
}

void ResolveStaticVertexFormats()
{
    for (int i = 0; i < s_StaticFormats.count; ++i)
        ResolveStaticFormat(*s_StaticFormats.formats[i]);
    s_StaticFormats.resolved = true;
}

void ResetStaticVertexFormats()
{
    // The registrations stay in the list, so a later ResolveStaticVertexFormats fills the pointers
    // again.
    for (int i = 0; i < s_StaticFormats.count; ++i)
        s_StaticFormats.formats[i]->format = nullptr;
    s_StaticFormats.resolved = false;
}

// ---- Buffers and default streams

bool MeshBuffers::AppendStream(GfxBuffer* buffer, uint32_t stride)
{
    if (streamCount >= kMaxMeshBufferStreams)
        return false;
    streams[streamCount].buffer = buffer;
    streams[streamCount].stride = stride;
    ++streamCount;
    return true;
}

uint8_t GetDefaultStreamOffset(int channel)
{
    // Offsets 0 and 4 divide the 8-byte vertex into two values of four bytes, the size of the four
    // UNorm8 components that BuildDeclarationLayout declares.
    static const uint8_t kOffsets[kVertexChannelCount] = {4, 0, 0, 4, 4, 4, 4, 4};
    return channel >= 0 && channel < kVertexChannelCount ? kOffsets[channel] : 0;
}

int GetDefaultStreamKind(int channel)
{
    return channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0;
}

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount,
                             uint32_t wantedChannels, uint32_t availableChannels)
{
    // If position, normal and tangent are wanted and required but only position is available,
    // normal and tangent remain; both are kind 1, so one stream is appended.
    const uint32_t missing = wantedChannels & ~availableChannels & GetGraphicsCaps().requiredVertexChannels;
    bool added[2] = {false, false};
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int kind = GetDefaultStreamKind(c);
        if (added[kind])
            continue;
        added[kind] = true;
        uint32_t stride = 0;
        GfxBuffer* buffer = device.GetDefaultVertexStream(kind, vertexCount, stride);
        buffers.AppendStream(buffer, stride);
    }
}
