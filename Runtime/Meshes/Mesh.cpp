/*
 * Keeps a mesh's vertices, 16-bit indices, sub-meshes and skin in one reference-counted record and
 * its device buffers in another, and copies a record before writing when someone else holds it
 * too. Setters check their input, write the private record, raise dirty flags and tell the mesh's
 * users. Device buffers are refilled later, when AwakeFromLoad or GetMeshBuffers finds a dirty
 * flag. Reduced bone weights, bone bounds and collision meshes are built on request and dropped
 * when a setter here changes what they came from. Vertices come first: other channels and indices
 * are checked against the vertex count.
 */
#include "Runtime/Meshes/Mesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Geometry/VertexChannelConversion.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint32_t kPositionBit = 1u << kVertexChannelPosition;
constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kColorBit = 1u << kVertexChannelColor;
constexpr uint32_t kTangentBit = 1u << kVertexChannelTangent;
// Scratch arrays up to this size live on the stack.
constexpr size_t kStackScratchBytes = 2000;

// ---- The sort id pool: 24-bit ids, 0 meaning none.
struct SortIDPool
{
    dynamic_array<uint32_t> freeIDs{kMemGeometry};
    // Counting starts at 1 because 0 stands for no id.
    uint32_t next = 1;
};
// Exists between InitializeClass and CleanupClass. Outside that span ids are handed out as 0 and
// returned ids are ignored.
SortIDPool* s_SortIDs = nullptr;

// Returned ids are reused first, the latest one before the others. With 1, 2 and 3 taken and 2
// returned, the next two calls give 2 and then 4.
uint32_t TakeSortID()
{
    if (s_SortIDs == nullptr)
        return 0;
    if (!s_SortIDs->freeIDs.empty())
    {
        const uint32_t id = s_SortIDs->freeIDs.back();
        s_SortIDs->freeIDs.pop_back();
        return id;
    }
    // 0xFFFFFF is the last id that fits 24 bits; after it the pool gives 0 until an id is
    // returned.
    if (s_SortIDs->next > 0xFFFFFFu)
        return 0;
    return s_SortIDs->next++;
}

// Nothing here detects a repeated return, which would hand one id to two meshes, so the caller
// zeroes its id after giving it back.
void ReturnSortID(uint32_t id)
{
    if (id != 0 && s_SortIDs != nullptr)
        s_SortIDs->freeIDs.push_back(id);
}

void SendToOwner(Object* owner, const MessageIdentifier& message)
{
    if (owner == nullptr)
        return;
    MessageData data;
    GetMessageHandler().HandleMessage(*owner, owner->GetRuntimeTypeIndex(), message.messageID, data);
}

// The positions of a record as float x 3: in place when stored so, else converted into scratch.
class PositionReader
{
public:
    // Picks between reading in place and reading a converted copy. In the first case the reader
    // points into the record, so the record must outlive it and must not be resized or replaced
    // meanwhile. That is why methods which also write unshare the mesh data before making a
    // reader.
    explicit PositionReader(const VertexData& data) : m_Scratch(kMemTempAlloc)
    {
        m_Count = data.GetVertexCount();
        const ChannelInfo& channel = data.GetChannel(kVertexChannelPosition);
        // A count of 0 keeps callers' loops from touching the null data pointer.
        if (channel.dimension == 0 || data.GetDataPtr() == nullptr)
        {
            m_Count = 0;
            return;
        }
        // A position of four floats also qualifies, since its first three floats are read and the
        // stride steps over the rest.
        if (channel.format == kVertexFormatFloat && channel.dimension >= 3)
        {
            m_Data = data.GetChannelDataPtr(kVertexChannelPosition);
            m_Stride = data.GetChannelStride(kVertexChannelPosition);
            return;
        }
        // Zeroed first, so a component the conversion does not write reads as 0.
        m_Scratch.resize_initialized(m_Count, Vector3f::zero);
        VertexData view;
        // The scratch array is dressed as a record with one channel so that the general channel
        // copy can convert into it.
        view.AttachSingleChannel(m_Scratch.data(), m_Count, kVertexChannelPosition, kVertexFormatFloat, 3);
        CopyVertexChannels(m_Count, kPositionBit, data, view);
        m_Data = reinterpret_cast<const uint8_t*>(m_Scratch.data());
        m_Stride = sizeof(Vector3f);
    }
    uint32_t Count() const { return m_Count; }
    Vector3f operator[](uint32_t i) const
    {
        Vector3f v;
        // memcpy puts no alignment demand on the stored position.
        std::memcpy(&v, At(i), sizeof(v));
        return v;
    }
    // The first byte of position i: three floats.
    const uint8_t* At(uint32_t i) const { return m_Data + size_t(i) * m_Stride; }

private:
    dynamic_array<Vector3f> m_Scratch;
    const uint8_t* m_Data = nullptr;
    uint32_t m_Stride = 0;
    uint32_t m_Count = 0;
};

// Copies count elements of Size bytes from a packed array into every stride-th byte.
template <uint32_t Size> void CopyStrided(uint8_t* to, uint32_t stride, const uint8_t* from, uint32_t count)
{
    // Bytes between the elements belong to other channels of the same stream and stay as they are.
    for (uint32_t v = 0; v < count; ++v, to += stride, from += Size)
        std::memcpy(to, from, Size);
}

// MinMaxAABB::Encapsulate for a run of points, its comparisons inline: the same result as the
// library's fmin and fmax, which pass over a NaN component and of two equal values keep the box's
// own. The box starts infinite and takes a point's component only when it compares below (above),
// so it never holds a NaN and one comparison per component gives that result.
class InlineBox
{
public:
#if defined(__SSE__)
    // minps and maxps give the second operand unless the first compares below (above): the same
    // rule, four components at once.
    void Add(const Vector3f& p) { Add(reinterpret_cast<const uint8_t*>(&p)); }
    // Three floats from memory, the fourth lane zero.
    void Add(const uint8_t* p)
    {
        const float* f = reinterpret_cast<const float*>(p);
        // Loads x and y, then z on its own, so exactly 12 bytes are read. A plain four-float load
        // would run past the last position when nothing follows it in the block.
        const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(f));
        const __m128 v = _mm_movelh_ps(xy, _mm_load_ss(f + 2));
        // The point has to be the first operand. A NaN fails the comparison and yields the second
        // operand, the box; with the operands swapped the NaN would enter the box.
        m_Min4 = _mm_min_ps(v, m_Min4);
        m_Max4 = _mm_max_ps(v, m_Max4);
    }
    MinMaxAABB Get() const
    {
        float low[4], high[4];
        _mm_storeu_ps(low, m_Min4);
        _mm_storeu_ps(high, m_Max4);
        return MinMaxAABB(Vector3f(low[0], low[1], low[2]), Vector3f(high[0], high[1], high[2]));
    }

private:
    // Infinite the wrong way round, so the first ordinary point replaces both ends. A box that
    // received no point stays inverted.
    __m128 m_Min4 = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 m_Max4 = _mm_set1_ps(-std::numeric_limits<float>::infinity());
#else
    void Add(const Vector3f& p)
    {
        m_Min = Vector3f(Least(m_Min.x, p.x), Least(m_Min.y, p.y), Least(m_Min.z, p.z));
        m_Max = Vector3f(Most(m_Max.x, p.x), Most(m_Max.y, p.y), Most(m_Max.z, p.z));
    }
    void Add(const uint8_t* p)
    {
        Vector3f v;
        std::memcpy(&v, p, sizeof(v));
        Add(v);
    }
    MinMaxAABB Get() const { return MinMaxAABB(m_Min, m_Max); }

private:
    // Written so that a NaN p fails the comparison and the kept value stays, as in the SSE branch.
    static float Least(float kept, float p) { return p < kept ? p : kept; }
    static float Most(float kept, float p) { return p > kept ? p : kept; }
    Vector3f m_Min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    Vector3f m_Max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};
#endif
};

// Turns two corners into centre and half size: (0, 0, 0) and (2, 4, 6) give (1, 2, 3) for both.
// The flag any is needed because an inverted infinite box would give a NaN centre.
AABB BoundsOf(const MinMaxAABB& box, bool any)
{
    if (!any)
        return AABB::zero;
    return AABB((box.GetMin() + box.GetMax()) * 0.5f, (box.GetMax() - box.GetMin()) * 0.5f);
}

// The indices of a sub-mesh that lie inside the index buffer.
uint32_t AvailableIndices(const SharedMeshData& data, const SubMesh& sub)
{
    // firstByte counts bytes while indexCount counts two-byte indices. In a 20-byte buffer a
    // sub-mesh at byte 12 that claims 6 indices has 4 available.
    const size_t size = data.indexBuffer.size();
    if (sub.firstByte >= size)
        return 0;
    return uint32_t(std::min<uint64_t>(sub.indexCount, (size - sub.firstByte) / 2));
}

// The bounds of the positions a sub-mesh's indices reach (indices past the vertices are skipped).
AABB SubMeshBounds(const SharedMeshData& data, const SubMesh& sub, const PositionReader& positions)
{
    // When the sub-mesh starts past the buffer the count is 0, so the pointer formed next is not
    // read.
    const uint32_t count = AvailableIndices(data, sub);
    const uint16_t* indices = data.GetIndices() + sub.firstByte / 2;
    InlineBox box;
    bool any = false;
    const uint32_t vertices = positions.Count();
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < vertices)
        {
            box.Add(positions.At(indices[i]));
            any = true;
        }
    return BoundsOf(box.Get(), any);
}

// Every three neighbouring indices form a triangle, and odd ones swap their first two corners to
// keep the winding: 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3). Fewer than three indices give
// nothing.
void AppendStrip(const uint16_t* indices, uint32_t count, std::vector<int>& out)
{
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const int a = indices[j], b = indices[j + 1], c = indices[j + 2];
        if (a == b || b == c || a == c)
            continue;
        // The parity follows the position in the strip, not the number of triangles written, so
        // skipped degenerate triangles still flip the winding as strips rely on.
        if ((j & 1u) == 0)
            out.insert(out.end(), {a, b, c});
        else
            out.insert(out.end(), {b, a, c});
    }
}

// The quad 0, 1, 2, 3 becomes (0, 1, 2) and (0, 2, 3). Up to three indices left over at the end
// are dropped.
void AppendQuads(const uint16_t* indices, uint32_t count, std::vector<int>& out)
{
    for (uint32_t q = 0; q + 4 <= count; q += 4)
        out.insert(out.end(),
                   {indices[q], indices[q + 1], indices[q + 2], indices[q], indices[q + 2], indices[q + 3]});
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    // A matrix that flattens a direction leaves almost no length; dividing by it would give huge
    // or infinite components.
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}
} // namespace

const char* GetMeshChannelName(int channel)
{
    // The order has to follow the channel numbers, since the channel is used directly as the
    // position in this table.
    static const char* const kNames[kVertexChannelCount] = {"vertices", "normals", "colors", "uv",
                                                            "uv2",      "uv3",     "uv4",    "tangents"};
    return channel >= 0 && channel < kVertexChannelCount ? kNames[channel] : "";
}

// ---- Creation, copy-on-write and clean-up

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Shapes(label), m_BoneNameHashes(label), m_CachedBonesAABB(label)
{
    // Both records exist from here until the destructor, which is why the other methods use them
    // without a null test.
    m_SharedData = SK_NEW(SharedMeshData, kSharedMeshDataLabel)(label);
    m_RenderingData = SK_NEW(SharedMeshRenderingData, kSharedMeshRenderingDataLabel)();
    // A fresh mesh has one empty sub-mesh, so indices can be set for sub-mesh 0 without calling
    // SetSubMeshCount.
    m_SharedData->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // A mesh destroyed without its clean-up (never registered) still leaves no node pointing at it:
    // the lists detach their nodes.
    ThreadSharedObject::Release(m_SharedData, kSharedMeshDataLabel);
    // This gives up the mesh's own reference; other holders of either record keep theirs.
    ThreadSharedObject::Release(m_RenderingData, kSharedMeshRenderingDataLabel);
}

void Mesh::Reset()
{
    Super::Reset();
    Clear(false);
    m_IsReadable = true;
    m_KeepVertices = false;
    m_KeepIndices = false;
    m_MeshCompression = 0;
    m_MeshUsageFlags = 0;
    // Clear leaves the bounds of the whole mesh alone, so they are zeroed separately.
    m_LocalAABB = AABB::zero;
}

// Makes the data record private before a write. A sole holder keeps its record; otherwise the mesh
// moves to a copy and the other holders keep seeing the old contents. References and pointers
// taken from the record before this call may be stale afterwards, so callers fetch them again.
void Mesh::UnshareMeshData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before the release, because once the mesh's reference is gone another
    // holder may free the old record.
    SharedMeshData* copy = SK_NEW(SharedMeshData, kSharedMeshDataLabel)(*m_SharedData);
    ThreadSharedObject::Release(m_SharedData, kSharedMeshDataLabel);
    m_SharedData = copy;
}

void Mesh::UnshareRenderingData()
{
    if (m_RenderingData->GetRefCount() == 1)
        return;
    SharedMeshRenderingData* copy =
        SK_NEW(SharedMeshRenderingData, kSharedMeshRenderingDataLabel)(*m_RenderingData);
    ThreadSharedObject::Release(m_RenderingData, kSharedMeshRenderingDataLabel);
    m_RenderingData = copy;
}

// The caller owes a release for the added reference. While it is held, writes that unshare first
// go to a new record, so the holder's contents stay stable.
SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

void Mesh::CleanupBeforeDestroy()
{
    // Users are told first, while the mesh still has its data and buffers.
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_Users.Clear();
    // The front node is taken afresh each time, and unlinked before the call, because a listener's
    // reaction may change the list. Unlinking also guarantees that the loop comes to an end.
    while (!m_Listeners.IsEmpty())
    {
        MeshListenerNode& node = m_Listeners.Front();
        node.Unlink();
        if (node.owner != nullptr)
            node.owner->OnMeshDestroyed(*this);
    }
    ReleaseCollisionMeshes();
    UnloadFromGfxDevice();
    ReturnSortID(m_SortID);
    // Zeroed so that a second clean-up cannot return the same id again.
    m_SortID = 0;
    Super::CleanupBeforeDestroy();
}

void Mesh::UnloadFromGfxDevice()
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
    {
        // ReleaseBuffers changes the record, so it has to be private by then.
        UnshareRenderingData();
        m_RenderingData->ReleaseBuffers(*device);
        FreeBoneWeightBuffers();
    }
    // Marked even without a device, so that a later upload fills the buffers again.
    m_StateFlags |= kMeshVerticesDirty | kMeshIndicesDirty;
}

// The three slots hold the weights for 4, 2 and 1 bones per vertex. They are emptied together
// because all of them come from the same skin.
void Mesh::FreeBoneWeightBuffers()
{
    GfxDevice* device = GetGfxDevice();
    for (GfxBuffer*& buffer : m_BoneWeightBuffers)
    {
        if (buffer != nullptr && device != nullptr)
            device->DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// ---- Vertex channels

StreamMasks Mesh::DefaultStreamsFor(uint32_t channels) const
{
    // Chooses the stream of each channel when the caller gives no layout. Channels already in
    // streams 1 to 3 stay there and stream 0 takes all the rest; with uv (bit 3, 0x08) in stream
    // 1, stream 0 gets the other seven bits, 0xF7.
    StreamMasks streams;
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
    {
        // With a skin or blend shapes, positions, normals and tangents share stream 0. The mask
        // 0x7C is bits 2 to 6, the colours and the four uv sets, in stream 1.
        streams.masks[0] = kPositionBit | kNormalBit | kTangentBit;
        streams.masks[1] = 0x7Cu;
        return streams;
    }
    streams = ExtractStreamMasks(m_SharedData->vertexData);
    streams.masks[0] = kVertexChannelMaskAll & ~(streams.masks[1] | streams.masks[2] | streams.masks[3]);
    return streams;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    ResizeVertices(count, channels, 0, DefaultStreamsFor(channels), kDefaultChannelFormats);
}

// The parameter channels is the full set wanted afterwards, while addChannels names channels to
// lay out anew even if they are present. If positions and normals (0x03) are present and 0x05 is
// wanted, colours (0x04) are added and normals (0x02) are dropped.
void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t addChannels, const StreamMasks& streams,
                          const ChannelFormats& formats)
{
    VertexData& data = m_SharedData->vertexData;
    const uint32_t present = data.GetChannelMask();
    // Leaving before the unshare spares a copy of the record when nothing would change.
    if (count == data.GetVertexCount() && addChannels == 0 && channels == present)
        return;
    UnshareMeshData();
    // Fetched again, since the unshare may have replaced the record that data refers to.
    VertexData& writable = m_SharedData->vertexData;
    const uint32_t add = addChannels | (channels & ~present);
    const ChannelFormat& colour = formats.channels[kVertexChannelColor];
    // Device order has a meaning for four-byte colours alone, so laying existing colours out in
    // another format ends it.
    if ((present & kColorBit) != 0 && (add & kColorBit) != 0 &&
        !(colour.format == kVertexFormatUNorm8 && colour.dimension == 4))
        m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
    writable.Resize(count, add, present & ~channels, streams, formats);
    // The skin keeps one entry per vertex. Entries for new vertices have all weights and bone
    // indices at 0.
    if (!m_SharedData->skin.empty())
    {
        const BoneInfluence none = {};
        m_SharedData->skin.resize_initialized(count, none);
    }
    // Users are not told here; that is left to the calling setter, after it has written its
    // values.
    m_StateFlags |= kMeshVerticesDirty;
}

// Changes the format of one channel, or adds it, while the other channels keep their streams and
// formats. A channel number out of range is ignored.
void Mesh::FormatVertexChannel(int channel, int format, int dimension)
{
    if (channel < 0 || channel >= kVertexChannelCount)
        return;
    const uint32_t bit = 1u << channel;
    StreamMasks streams = ExtractStreamMasks(m_SharedData->vertexData);
    // A channel that is not there yet has no stream, so it joins stream 0.
    if (!HasChannel(channel))
        streams.masks[0] |= bit;
    ChannelFormats formats = ExtractChannelFormats(m_SharedData->vertexData.GetChannels());
    formats.channels[channel] = ChannelFormat{uint8_t(format), uint8_t(dimension)};
    // Passing the bit as addChannels as well defeats the early return in ResizeVertices, so a
    // present channel is laid out again in the new format.
    ResizeVertices(GetVertexCount(), GetChannelsMask() | bit, bit, streams, formats);
}

// Copies raw bytes without conversion, so the channel must already have the source's format and
// the source must hold one tightly packed element per vertex. Three floats in a stream of stride
// 24 are copied 12 bytes at a time.
void Mesh::WriteChannel(int channel, const void* source, uint32_t componentSize, uint32_t components)
{
    VertexData& data = m_SharedData->vertexData;
    uint8_t* destination = data.GetChannelDataPtr(channel);
    if (destination == nullptr || source == nullptr)
        return;
    const uint32_t stride = data.GetChannelStride(channel);
    const uint32_t bytes = componentSize * components;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    const uint32_t count = data.GetVertexCount();
    // The elements lie end to end, so the channel has the stream to itself and one block copy
    // does.
    if (stride == bytes)
    {
        std::memcpy(destination, from, size_t(count) * bytes);
        return;
    }
    // The usual element sizes copy with a fixed size, which compiles to plain moves.
    switch (bytes)
    {
    case 4:
        CopyStrided<4>(destination, stride, from, count);
        break;
    case 8:
        CopyStrided<8>(destination, stride, from, count);
        break;
    case 12:
        CopyStrided<12>(destination, stride, from, count);
        break;
    case 16:
        CopyStrided<16>(destination, stride, from, count);
        break;
    default:
        for (uint32_t v = 0; v < count; ++v, destination += stride, from += bytes)
            std::memcpy(destination, from, bytes);
        break;
    }
}

// Overwrites all vertices in one copy, but only if the count, the vertex size and the layout
// match. Otherwise it returns false with the mesh unchanged. Dirty flags and notifications are not
// touched here.
bool Mesh::SetInterleavedVertexData(const void* vertices, uint32_t count, uint32_t vertexSize)
{
    const VertexData& current = m_SharedData->vertexData;
    // Every channel has to be in stream 0 and fill its stride; a channel in another stream would
    // be missed by the single copy.
    if (count != current.GetVertexCount() || vertexSize != current.GetVertexSize() ||
        current.GetStream(0).channelMask != current.GetChannelMask() ||
        current.GetStream(0).stride != vertexSize)
        return false;
    UnshareMeshData();
    VertexData& data = m_SharedData->vertexData;
    if (count != 0)
        std::memcpy(data.GetDataPtr() + data.GetStream(0).offset, vertices, size_t(count) * vertexSize);
    return true;
}

// Replaces the positions and, with them, the vertex count. Both checks come before the first
// write, so refused input leaves the mesh as it was.
void Mesh::SetVertices(const Vector3f* vertices, uint32_t count)
{
    if (count > kMeshMaxVertices)
    {
        SK_LOG_ERROR_OBJ("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                         GetInstanceID());
        return;
    }
    const uint32_t previous = GetVertexCount();
    // Only a smaller count can strand existing indices. Going from 8 vertices to 4 is refused if
    // any stored index is 4 or more.
    if (count < previous)
    {
        const uint16_t* indices = m_SharedData->GetIndices();
        for (uint32_t i = 0; i < m_SharedData->GetIndexCount(); ++i)
            if (indices[i] >= count)
            {
                SK_LOG_ERROR_OBJ(
                    "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                    "referenced by the triangles array.",
                    GetInstanceID());
                return;
            }
    }
    UnshareMeshData();
    if (count != previous)
    {
        // Channels already present are kept, and positions are added if the mesh had none.
        ResizeVertices(count, GetChannelsMask() | kPositionBit);
        const uint32_t others = GetChannelsMask() & ~kPositionBit;
        // Only the new tail needs values: growing from 4 to 6 vertices fills vertices 4 and 5 in
        // every channel but the positions, which are written below.
        if (previous > 0 && count > previous && others != 0)
            m_SharedData->vertexData.FillDefaults(previous, count - previous, others);
    }
    const ChannelInfo& position = m_SharedData->vertexData.GetChannel(kVertexChannelPosition);
    // WriteChannel does not convert, so positions kept in another format must become three floats
    // first.
    if (position.format != kVertexFormatFloat || position.dimension != 3)
        FormatVertexChannel(kVertexChannelPosition, kVertexFormatFloat, 3);
    WriteChannel(kVertexChannelPosition, vertices, sizeof(float), 3);
    SetChannelsDirty(kPositionBit, false);
    // Bounds are refreshed here only when the count changes. A caller that moves the same number
    // of vertices recalculates them itself.
    if (count != previous)
        RecalculateBounds();
}

// Common path of the channel setters: no values removes the channel and counts as success, a wrong
// count is refused with an error, and anything else sets the format and then copies. The caller
// raises the dirty flags and tells users when this returns true.
bool Mesh::ReplaceChannel(int channel, const void* source, int count, int format, int dimension,
                          uint32_t componentSize)
{
    UnshareMeshData();
    if (source == nullptr || count == 0)
    {
        ResizeVertices(GetVertexCount(), GetChannelsMask() & ~(1u << channel));
        return true;
    }
    // The cast turns a negative count into a huge one, so it is refused here as well.
    if (uint32_t(count) != GetVertexCount())
    {
        LogMessage(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                          "Mesh.vertices array.",
                          GetMeshChannelName(channel))
                       .c_str(),
                   0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return false;
    }
    FormatVertexChannel(channel, format, dimension);
    WriteChannel(channel, source, componentSize, uint32_t(dimension));
    return true;
}

void Mesh::SetNormals(const Vector3f* normals, int count)
{
    if (!ReplaceChannel(kVertexChannelNormal, normals, count, kVertexFormatFloat, 3, sizeof(float)))
        return;
    // Normals move no vertex, so the collision meshes and cached bone bounds remain valid and
    // SetChannelsDirty is not needed.
    m_StateFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, int count)
{
    if (!ReplaceChannel(kVertexChannelTangent, tangents, count, kVertexFormatFloat, 4, sizeof(float)))
        return;
    m_StateFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetUv(int set, const float* values, int dimension, int count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    // The uv sets occupy consecutive channels, so set 2 is the channel named uv3.
    const int channel = kVertexChannelTexCoord0 + set;
    if (!ReplaceChannel(channel, values, count, kVertexFormatFloat, dimension, sizeof(float)))
        return;
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors(const ColorRGBAf* colors, int count)
{
    if (!ReplaceChannel(kVertexChannelColor, colors, count, kVertexFormatFloat, 4, sizeof(float)))
        return;
    // Float colours have no byte order, so a flag left by earlier 32-bit colours must go.
    m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
    m_StateFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetColors32(const ColorRGBA32* colors, int count)
{
    if (!ReplaceChannel(kVertexChannelColor, colors, count, kVertexFormatUNorm8, 4, 1))
        return;
    // The flag follows the device's capability and no bytes are rearranged. Removing the colours
    // clears it too.
    if (colors != nullptr && count != 0 && GetGraphicsCaps().hasDeviceOrderVertexColors)
        m_StateFlags |= kMeshColorsInDeviceOrder;
    else
        m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
    m_StateFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Fills the caller's array, which needs room for dimension times vertex count floats. If the
// channel is missing or an argument is out of range it returns false and leaves the array
// untouched.
bool Mesh::ExtractChannelFloats(int channel, int dimension, float* out) const
{
    if (!HasChannel(channel) || out == nullptr || dimension < 1 || dimension > 4)
        return false;
    const uint32_t count = GetVertexCount();
    // Cleared first, so components the copy does not supply read as 0.
    std::memset(out, 0, sizeof(float) * size_t(dimension) * count);
    VertexData view;
    view.AttachSingleChannel(out, count, channel, kVertexFormatFloat, uint8_t(dimension));
    CopyVertexChannels(count, 1u << channel, m_SharedData->vertexData, view);
    return true;
}

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    // Without positions the array stays as the caller passed it, because the result is not handed
    // on.
    ExtractChannelFloats(kVertexChannelPosition, 3, reinterpret_cast<float*>(out));
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    ExtractChannelFloats(kVertexChannelNormal, 3, reinterpret_cast<float*>(out));
}

void Mesh::ExtractColorArray32(ColorRGBA32* out) const
{
    if (!HasChannel(kVertexChannelColor) || out == nullptr)
        return;
    const uint32_t count = GetVertexCount();
    std::memset(static_cast<void*>(out), 0, sizeof(ColorRGBA32) * count);
    VertexData view;
    // The view has four UNorm8 components, so float colours are converted to bytes during the
    // copy.
    view.AttachSingleChannel(out, count, kVertexChannelColor, kVertexFormatUNorm8, 4);
    CopyVertexChannels(count, kColorBit, m_SharedData->vertexData, view);
}

void Mesh::SwapColorOrder(bool toDeviceOrder)
{
    // The 32-bit colour words are kept as they are in both orders; only the flag tells them apart.
    if (toDeviceOrder)
        m_StateFlags |= kMeshColorsInDeviceOrder;
    else
        m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
}

// ---- Indices and sub-meshes

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if (count == 0)
    {
        data.indexBuffer.clear();
        data.subMeshes.clear();
        return;
    }
    if (count < data.subMeshes.size())
    {
        // Cutting at the first dropped sub-mesh removes the indices of all later ones, because
        // sub-meshes lie in the buffer in order. The minimum covers a start beyond the buffer's
        // end.
        const size_t cut = std::min<size_t>(data.subMeshes[count].firstByte, data.indexBuffer.size());
        data.indexBuffer.resize_uninitialized(cut);
        data.subMeshes.resize_uninitialized(count);
        return;
    }
    while (data.subMeshes.size() < count)
    {
        SubMesh sub;
        // A new sub-mesh starts at the end of the buffer with no indices, so its place in the
        // order is already right when SetIndices fills it.
        sub.firstByte = uint32_t(data.indexBuffer.size());
        data.subMeshes.push_back(sub);
    }
    // Reached when the count grew or stayed the same; the shrinking paths have returned before.
    if (recalculateBounds)
        RecalculateBounds();
}

// Checks the pointer, sub-mesh, triangle count and every index before storing anything, so a false
// result leaves the old indices in place. Only the triangle topology has its count checked.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, uint32_t flags)
{
    if (indices == nullptr && count != 0)
    {
        SK_LOG_ERROR_OBJ("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        SK_LOG_ERROR_OBJ("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        SK_LOG_ERROR_OBJ(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
            GetInstanceID());
        return false;
    }
    const uint32_t vertices = GetVertexCount();
    // This flag alone decides how the caller's memory is read, so it must match the array's real
    // element type.
    const bool sixteen = (flags & kMeshIndices16Bit) != 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index =
            sixteen ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
        // SetVertices limits a mesh to 65000 vertices, so an index accepted here fits the 16 bits
        // it is stored in.
        if (index >= vertices)
        {
            SK_LOG_ERROR_OBJ(
                Format("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                       "IndexCount: %d, VertexCount: %d",
                       int(count), int(vertices))
                    .c_str(),
                GetInstanceID());
            return false;
        }
    }
    // The vertex range and the bounds are computed from the stored indices, so the store has to
    // come first.
    SetIndexData(subMesh, count, indices, topology, flags);
    RecalculateSubMeshVertexRange(subMesh);
    if ((flags & kMeshIndicesDontRecalculateBounds) == 0)
        RecalculateSubMeshBounds(subMesh);
    if ((flags & kMeshIndicesCollisionChanged) != 0 &&
        (m_CollisionMesh.convexMesh != nullptr || m_CollisionMesh.triangleMesh != nullptr))
        m_CollisionMesh.changed = true;
    SetChannelsDirty(0, true);
    return true;
}

// Replaces the indices of one sub-mesh inside the shared buffer and moves the later ones along. If
// the sub-meshes hold 6 and 3 indices and the first gets 3, six bytes are removed and the second
// then starts at byte 6 instead of 12.
void Mesh::SetIndexData(uint32_t subMesh, uint32_t count, const void* indices, int topology, uint32_t flags)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if (subMesh >= data.subMeshes.size())
        return;
    SubMesh& sub = data.subMeshes[subMesh];
    // Start and length are clamped to the buffer, so the erase and insert below stay inside it
    // even if the sub-mesh's range does not.
    const size_t first = std::min<size_t>(sub.firstByte, data.indexBuffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(sub.indexCount) * 2, data.indexBuffer.size() - first);
    const size_t newBytes = size_t(count) * 2;
    if (newBytes <= oldBytes)
        data.indexBuffer.erase(data.indexBuffer.begin() + first,
                               data.indexBuffer.begin() + first + (oldBytes - newBytes));
    else
        data.indexBuffer.insert(data.indexBuffer.begin() + first + oldBytes, newBytes - oldBytes, uint8_t(0));
    sub.firstByte = uint32_t(first);
    sub.indexCount = count;
    sub.topology = topology;
    // Each start follows from the one before, which keeps the later sub-meshes packed end to end.
    // SetSubMeshCount relies on that order when it cuts the buffer.
    for (size_t i = subMesh + 1; i < data.subMeshes.size(); ++i)
        data.subMeshes[i].firstByte = data.subMeshes[i - 1].firstByte + 2 * data.subMeshes[i - 1].indexCount;
    // Taken after the erase or insert, since either may move the storage.
    uint16_t* target = reinterpret_cast<uint16_t*>(data.indexBuffer.data() + first);
    if ((flags & kMeshIndices16Bit) != 0)
    {
        // An empty list may come with a null pointer, which memcpy must not be given.
        if (count != 0)
            std::memcpy(target, indices, newBytes);
    }
    else
        for (uint32_t i = 0; i < count; ++i)
            target[i] = uint16_t(static_cast<const uint32_t*>(indices)[i]);
}

void Mesh::GetTriangles(std::vector<int>& out, uint32_t subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

// Adds the sub-mesh to out as a plain triangle list whatever its surface topology, leaving earlier
// contents in place so that GetAllTriangles can gather several. Lines and points have no triangles
// and are logged.
void Mesh::AppendTriangles(std::vector<int>& out, uint32_t subMesh) const
{
    if (subMesh >= GetSubMeshCount())
    {
        SK_LOG_ERROR_OBJ("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& sub = m_SharedData->subMeshes[subMesh];
    const uint32_t count = AvailableIndices(*m_SharedData, sub);
    const uint16_t* indices = m_SharedData->GetIndices() + sub.firstByte / 2;
    switch (sub.topology)
    {
    case kMeshTopologyTriangles:
        // An incomplete last triangle is left out: 8 indices give 6.
        out.insert(out.end(), indices, indices + count - count % 3);
        break;
    case kMeshTopologyQuads:
        AppendQuads(indices, count, out);
        break;
    case kMeshTopologyTriangleStrip:
        AppendStrip(indices, count, out);
        break;
    default:
        SK_LOG_ERROR_OBJ("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        break;
    }
}

void Mesh::GetAllTriangles(std::vector<int>& out) const
{
    out.clear();
    // A line or point sub-mesh logs its error and adds nothing, and the loop carries on with the
    // rest.
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        AppendTriangles(out, s);
}

// Gives the indices as stored, in the sub-mesh's own topology. A sub-mesh out of range gives an
// empty list without an error.
void Mesh::GetIndices(std::vector<int>& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
        return;
    const SubMesh& sub = m_SharedData->subMeshes[subMesh];
    const uint16_t* indices = m_SharedData->GetIndices() + sub.firstByte / 2;
    out.assign(indices, indices + AvailableIndices(*m_SharedData, sub));
}

// Points straight into the shared record, so the result is good only until the indices change or
// the record is replaced. Null stands for an unknown sub-mesh or one that starts past the buffer.
const uint16_t* Mesh::GetSubMeshIndexData(uint32_t subMesh) const
{
    if (subMesh >= GetSubMeshCount() || m_SharedData->indexBuffer.empty())
        return nullptr;
    const SubMesh& sub = m_SharedData->subMeshes[subMesh];
    if (sub.firstByte >= m_SharedData->indexBuffer.size())
        return nullptr;
    return m_SharedData->GetIndices() + sub.firstByte / 2;
}

// Records the lowest vertex used and the span up to the highest one: indices 4, 7, 5 give
// firstVertex 4 and vertexCount 4, although vertex 6 is unused. Without indices both are 0.
void Mesh::RecalculateSubMeshVertexRange(uint32_t subMesh)
{
    UnshareMeshData();
    if (subMesh >= GetSubMeshCount())
        return;
    SubMesh& sub = m_SharedData->subMeshes[subMesh];
    const uint32_t count = AvailableIndices(*m_SharedData, sub);
    if (count == 0)
    {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const uint16_t* indices = m_SharedData->GetIndices() + sub.firstByte / 2;
    // The largest 16-bit value, so the first index is sure to replace it or equal it.
    uint32_t low = 0xFFFF, high = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        low = std::min<uint32_t>(low, indices[i]);
        high = std::max<uint32_t>(high, indices[i]);
    }
    sub.firstVertex = low;
    sub.vertexCount = high - low + 1;
}

// Counts from the recorded index counts. Degenerate strip triangles are included here, whereas
// AppendStrip leaves them out.
int Mesh::GetPrimitiveCount() const
{
    int primitives = 0;
    for (const SubMesh& sub : m_SharedData->subMeshes)
    {
        const int count = int(sub.indexCount);
        switch (sub.topology)
        {
        case kMeshTopologyTriangles:
            primitives += count / 3;
            break;
        case kMeshTopologyTriangleStrip:
            // One index would give -1 and none -2, hence the floor at 0.
            primitives += std::max(count - 2, 0);
            break;
        case kMeshTopologyQuads:
            // A quad counts as two triangles, and the division comes first to drop an incomplete
            // quad: 10 indices give 4.
            primitives += count / 4 * 2;
            break;
        case kMeshTopologyLines:
            primitives += count / 2;
            break;
        case kMeshTopologyLineStrip:
            primitives += std::max(count - 1, 0);
            break;
        case kMeshTopologyPoints:
            primitives += count;
            break;
        default:
            break;
        }
    }
    return primitives;
}

// Swaps the two bytes of each index, so 0x1234 becomes 0x3412 and a second call restores it. An
// odd last byte is left alone.
void Mesh::ByteSwapIndices()
{
    UnshareMeshData();
    dynamic_array<uint8_t>& bytes = m_SharedData->indexBuffer;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// ---- Bounds

void Mesh::RecalculateBounds()
{
    // Comes before the reader, which may point straight into the record.
    UnshareMeshData();
    const PositionReader positions(m_SharedData->vertexData);
    InlineBox box;
    const uint32_t vertices = positions.Count();
    for (uint32_t v = 0; v < vertices; ++v)
        box.Add(positions.At(v));
    // Each delta is added on its own to its base position, so the box covers every single shape at
    // full strength but not sums of several shapes.
    for (const BlendShapeVertex& delta : m_Shapes.vertices)
        if (delta.index < positions.Count())
            box.Add(positions[delta.index] + delta.vertex);
    m_LocalAABB = BoundsOf(box.Get(), GetVertexCount() != 0 && positions.Count() != 0);
    // Sub-mesh boxes use the base positions alone, without the blend-shape deltas.
    for (SubMesh& sub : m_SharedData->subMeshes)
        sub.localAABB = SubMeshBounds(*m_SharedData, sub, positions);
    NotifyBoundsChanged();
}

// Refreshes one sub-mesh only and leaves the bounds of the whole mesh alone, since new indices do
// not move any vertex.
void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    UnshareMeshData();
    if (subMesh >= GetSubMeshCount())
        return;
    const PositionReader positions(m_SharedData->vertexData);
    SubMesh& sub = m_SharedData->subMeshes[subMesh];
    sub.localAABB = SubMeshBounds(*m_SharedData, sub, positions);
    NotifyBoundsChanged();
}

// Users hear of it through a message and listeners through a direct call, so both lists have to be
// served.
void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    m_Listeners.ForEach(
        [this](MeshListenerNode& node)
        {
            if (node.owner != nullptr)
                node.owner->OnMeshBoundsChanged(*this);
        });
}

// ---- State and notifications

void Mesh::SetChannelsDirty(uint32_t changedChannels, bool indicesChanged)
{
    // The two flags are separate so that an upload refills just the side that changed; a mask of 0
    // with indicesChanged leaves the vertex buffers alone.
    if (changedChannels != 0)
        m_StateFlags |= kMeshVerticesDirty;
    if (indicesChanged)
        m_StateFlags |= kMeshIndicesDirty;
    // Collision meshes and bone bounds are dropped or marked for these two kinds of change; new
    // colours or uvs leave them valid.
    if ((changedChannels & kPositionBit) != 0 || indicesChanged)
    {
        // Only marked here. The old collision meshes are released and cooked again at the next
        // request, so several edits in a row cost one cooking.
        if (m_CollisionMesh.convexMesh != nullptr || m_CollisionMesh.triangleMesh != nullptr)
            m_CollisionMesh.changed = true;
        m_CachedBonesAABB.clear_dealloc();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    // A user may unlink itself while it is told.
    m_Users.ForEach([&message](MeshUserNode& node) { SendToOwner(node.owner, message); });
}

void Mesh::MarkDynamic()
{
    if ((m_StateFlags & kMeshDynamic) != 0)
        return;
    m_StateFlags |= kMeshDynamic;
    // The usage is passed to the device during an upload, so both sides are marked dirty to have
    // the buffers filled again as dynamic.
    SetChannelsDirty(GetChannelsMask(), true);
}

// Marks nothing dirty, so the hint reaches the device with the next upload that happens for
// another reason.
void Mesh::SetDeviceHint(bool hint)
{
    if (hint)
        m_StateFlags |= kMeshDeviceHint;
    else
        m_StateFlags &= uint8_t(~kMeshDeviceHint);
}

void Mesh::AddObjectUser(MeshUserNode& node)
{
    m_Users.PushFront(node);
}

void Mesh::AddListener(MeshListenerNode& node)
{
    m_Listeners.PushFront(node);
}

size_t Mesh::CountUsers() const
{
    return m_Users.Size();
}

// Empties the mesh down to one empty sub-mesh, and drops blend shapes and skin as well. With
// keepVertexLayout the channels, streams and formats survive with no vertices in them.
void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    // Read before the layout goes, so that SetChannelsDirty below still learns which channels were
    // affected.
    const uint32_t channels = data.vertexData.GetChannelMask();
    data.subMeshes.clear();
    data.subMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    data.indexBuffer.clear();
    if (data.vertexData.GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            data.vertexData.Resize(0, 0, 0, ExtractStreamMasks(data.vertexData),
                                   ExtractChannelFormats(data.vertexData.GetChannels()));
        else
        {
            VertexData empty;
            // The old vertex block moves into the local record and is freed with it at the end of
            // this scope.
            data.vertexData.Swap(empty);
            m_StateFlags |= kMeshVerticesDirty;
        }
    }
    data.skin.clear_dealloc();
    m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
    ClearSkinCaches();
    SetChannelsDirty(channels, true);
}

// Takes over the source's layout, vertices, indices and skin, then moves positions, normals and
// tangents by the matrix in place. The source may be this mesh itself, in which case only the
// transformation does any work.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& from = source.GetVertexData();
    SharedMeshData& data = *m_SharedData;
    const uint32_t count = from.GetVertexCount();
    // Exactly the source's layout: every channel is re-added with its own format.
    data.vertexData.Resize(count, from.GetChannelMask(),
                           data.vertexData.GetChannelMask() & ~from.GetChannelMask(),
                           ExtractStreamMasks(from), ExtractChannelFormats(from.GetChannels()));
    VertexData& to = data.vertexData;
    if (from.GetDataPtr() != nullptr && to.GetDataPtr() != nullptr)
    {
        // For the mesh itself both names refer to one record and there is nothing to copy.
        if (&from != &to)
            CopyVertexChannels(count, from.GetChannelMask(), from, to);
        Matrix3x3f normalMatrix;
        normalMatrix.FromMatrix4x4(matrix);
        // Normals need the inverse transpose to stay at right angles to the surface under uneven
        // scaling. Scaling x by 2 turns the normal (0.707, 0.707, 0) into (0.354, 0.707, 0), which
        // normalises to (0.447, 0.894, 0).
        normalMatrix.InvertTranspose();
        Matrix3x3f tangentMatrix;
        // Tangents lie in the surface, so they follow the matrix itself.
        tangentMatrix.FromMatrix4x4(matrix);
        auto transform = [&](int channel, uint8_t dimension, auto&& apply)
        {
            ChannelIterator it = ChannelBegin(to, channel, kVertexFormatFloat, dimension);
            ChannelIterator end = ChannelEnd(to, channel, kVertexFormatFloat, dimension);
            for (; it != end; ++it)
                apply(reinterpret_cast<float*>(it.pointer));
        };
        transform(kVertexChannelPosition, 3,
                  [&](float* p)
                  {
                      const Vector3f v = matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
                      p[0] = v.x, p[1] = v.y, p[2] = v.z;
                  });
        transform(kVertexChannelNormal, 3,
                  [&](float* p)
                  {
                      const Vector3f v =
                          NormalizeOrZero(normalMatrix.MultiplyVector3(Vector3f(p[0], p[1], p[2])));
                      p[0] = v.x, p[1] = v.y, p[2] = v.z;
                  });
        transform(kVertexChannelTangent, 4,
                  [&](float* p)
                  {
                      const Vector3f v =
                          NormalizeOrZero(tangentMatrix.MultiplyVector3(Vector3f(p[0], p[1], p[2])));
                      // The fourth component p[3] is kept as it was.
                      p[0] = v.x, p[1] = v.y, p[2] = v.z;
                  });
    }
    if (&source.GetSharedData() != m_SharedData)
    {
        data.indexBuffer = source.GetSharedData().indexBuffer;
        data.subMeshes = source.GetSharedData().subMeshes;
        data.skin = source.GetSharedData().skin;
    }
    // The colour bytes were copied unchanged, so the flag that tells their order has to come from
    // the source too.
    m_StateFlags = uint8_t((m_StateFlags & ~kMeshColorsInDeviceOrder) |
                           (source.m_StateFlags & kMeshColorsInDeviceOrder));
    m_LocalAABB = source.m_LocalAABB;
    if (m_CollisionMesh.convexMesh != nullptr || m_CollisionMesh.triangleMesh != nullptr)
        m_CollisionMesh.changed = true;
    SetChannelsDirty(from.GetChannelMask(), true);
    ClearSkinCaches();
}

// ---- Skin

void Mesh::SetBoneWeights(const BoneInfluence* weights, uint32_t count)
{
    // Copies the caller's weights; a null pointer or a count of 0 removes the skin. Bone indices
    // are not checked here but in GetCachedBonesBounds, when the bounds are asked for.
    UnshareMeshData();
    if (weights == nullptr || count == 0)
        m_SharedData->skin.clear_dealloc();
    else
        m_SharedData->skin.assign(weights, weights + count);
    // Must follow each change of the skin: GetBoneWeights recognises stale reduced weights by
    // their count alone, and a new skin often has the same count.
    ClearSkinCaches();
    m_StateFlags |= kMeshVerticesDirty;
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    if (poses == nullptr || count == 0)
        m_SharedData->bindPoses.clear_dealloc();
    else
        m_SharedData->bindPoses.assign(poses, poses + count);
    // Bind poses enter only the bone bounds, so the reduced weights and their buffers can stay.
    m_CachedBonesAABB.clear_dealloc();
}

void Mesh::ClearSkinCaches()
{
    m_CachedBonesAABB.clear_dealloc();
    // Unshares only if there is something to clear, so a mesh without reduced weights does not
    // copy a shared record for nothing.
    if (!m_SharedData->boneWeights2.empty() || !m_SharedData->boneWeights1.empty())
    {
        UnshareMeshData();
        m_SharedData->boneWeights2.clear_dealloc();
        m_SharedData->boneWeights1.clear_dealloc();
    }
    // -1 means not computed yet; GetMaxBoneIndex fills it in at the next call.
    m_MaxBoneIndex = -1;
    FreeBoneWeightBuffers();
}

// Returns the weights for 4, 2 or 1 bones per vertex, or null for another number or a mesh without
// skin. Four are the skin itself; the smaller sets are built at the first request and kept in the
// record.
const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    const dynamic_array<BoneInfluence>& skin = m_SharedData->skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return skin.data();
    case 2:
        // A differing count means the set was not built yet or was cleared by ClearSkinCaches.
        if (m_SharedData->boneWeights2.size() != skin.size())
        {
            UnshareMeshData();
            dynamic_array<BoneInfluence2>& two = m_SharedData->boneWeights2;
            // The skin is read through m_SharedData from here on, because the reference taken
            // above may belong to the record just given up.
            two.resize_uninitialized(m_SharedData->skin.size());
            for (size_t v = 0; v < two.size(); ++v)
            {
                const BoneInfluence& four = m_SharedData->skin[v];
                // The first two influences are used as they stand and scaled to a sum of 1: 0.5
                // and 0.3 become 0.625 and 0.375. No search for the two largest is made.
                const float sum = four.weight[0] + four.weight[1];
                // Both weights 0: the first bone takes the vertex.
                two[v].weight[0] = sum > 0.0f ? four.weight[0] / sum : 1.0f;
                two[v].weight[1] = sum > 0.0f ? four.weight[1] / sum : 0.0f;
                two[v].boneIndex[0] = four.boneIndex[0];
                two[v].boneIndex[1] = four.boneIndex[1];
            }
        }
        return m_SharedData->boneWeights2.data();
    case 1:
        if (m_SharedData->boneWeights1.size() != skin.size())
        {
            UnshareMeshData();
            dynamic_array<BoneInfluence1>& one = m_SharedData->boneWeights1;
            one.resize_uninitialized(m_SharedData->skin.size());
            // With a single bone no weight is stored, only the first bone index.
            for (size_t v = 0; v < one.size(); ++v)
                one[v].boneIndex = m_SharedData->skin[v].boneIndex[0];
        }
        return m_SharedData->boneWeights1.data();
    default:
        return nullptr;
    }
}

GfxBuffer* Mesh::GetBoneWeightsBuffer(int bonesPerVertex)
{
    const void* weights = GetBoneWeights(bonesPerVertex);
    if (weights == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // Asked for before the slot is looked at, because an upload in here frees the bone weight
    // buffers. A buffer made earlier would be lost at once.
    if (!GetMeshBuffers(buffers, GetChannelsMask()) || buffers.indexBuffer == nullptr)
        return nullptr;
    const int slot = bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    if (m_BoneWeightBuffers[slot] == nullptr)
    {
        GfxBuffer* buffer = device->CreateVertexBuffer();
        if (buffer == nullptr)
            return nullptr;
        // Four weights and four bone indices of 4 bytes each make 32, two of each make 16, and a
        // lone index makes 4.
        const uint32_t bytesPerVertex = bonesPerVertex == 4 ? 32u : bonesPerVertex == 2 ? 16u : 4u;
        device->UpdateBuffer(buffer, 0, 0, bytesPerVertex * GetVertexCount(), weights);
        m_BoneWeightBuffers[slot] = buffer;
    }
    return m_BoneWeightBuffers[slot];
}

// Gives the largest bone index in the skin, -2 if any index is negative, or 0 for an empty skin.
// Influences with weight 0 count too.
int32_t Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        bool negative = false;
        for (const BoneInfluence& influence : m_SharedData->skin)
            for (int32_t index : influence.boneIndex)
            {
                negative |= index < 0;
                largest = std::max(largest, index);
            }
        m_MaxBoneIndex = negative ? -2 : largest;
    }
    return m_MaxBoneIndex;
}

// Returns one box per bone, in the space its bind pose maps vertices to, enclosing the vertices
// that the bone influences. The result is kept until positions, indices, skin or bind poses change
// through the setters.
const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const dynamic_array<Matrix4x4f>& poses = m_SharedData->bindPoses;
    const size_t bones = poses.size();
    // The size serves as the sign of a valid cache. After bad bone indices the cache stays empty,
    // so the next call checks and logs again.
    if (m_CachedBonesAABB.size() == bones && bones != 0)
        return m_CachedBonesAABB;
    const dynamic_array<BoneInfluence>& skin = m_SharedData->skin;
    // Called for its side effect of filling m_MaxBoneIndex, which the next test reads.
    GetMaxBoneIndex();
    // From here on every bone index can be used for the poses and boxes without another range
    // check.
    if (m_MaxBoneIndex == -2 || (!skin.empty() && size_t(m_MaxBoneIndex) >= bones))
    {
        SK_LOG_ERROR_OBJ("Bone influences index is not within the number of bones.", GetInstanceID());
        m_CachedBonesAABB.clear_dealloc();
        return m_CachedBonesAABB;
    }
    MinMaxAABB empty;
    empty.Init();
    // A bone that no vertex follows keeps this initial box.
    m_CachedBonesAABB.resize_initialized(bones, empty);
    const PositionReader positions(m_SharedData->vertexData);
    // The smaller count, because the loops index both the positions and the skin.
    const uint32_t vertices = std::min<uint32_t>(positions.Count(), uint32_t(skin.size()));
    // The corners of each vertex moved by every blend-shape delta.
    dynamic_array<Vector3f> low(kMemTempAlloc), high(kMemTempAlloc);
    const bool shapes = !m_Shapes.vertices.empty();
    if (shapes)
    {
        low.resize_uninitialized(vertices);
        high.resize_uninitialized(vertices);
        // Each vertex starts with its base position as both corners; deltas then widen them, each
        // one applied alone.
        for (uint32_t v = 0; v < vertices; ++v)
            low[v] = high[v] = positions[v];
        for (const BlendShapeVertex& delta : m_Shapes.vertices)
            if (delta.index < vertices)
            {
                const Vector3f moved = positions[delta.index] + delta.vertex;
                low[delta.index] =
                    Vector3f(std::min(low[delta.index].x, moved.x), std::min(low[delta.index].y, moved.y),
                             std::min(low[delta.index].z, moved.z));
                high[delta.index] =
                    Vector3f(std::max(high[delta.index].x, moved.x), std::max(high[delta.index].y, moved.y),
                             std::max(high[delta.index].z, moved.z));
            }
    }
    for (uint32_t v = 0; v < vertices; ++v)
    {
        const Vector3f a = shapes ? low[v] : positions[v];
        const Vector3f b = shapes ? high[v] : positions[v];
        for (int k = 0; k < 4; ++k)
        {
            // Written as a negated comparison so that a NaN weight is skipped together with zero
            // and negative ones.
            if (!(skin[v].weight[k] > 0.0f))
                continue;
            const Matrix4x4f& pose = poses[size_t(skin[v].boneIndex[k])];
            m_CachedBonesAABB[size_t(skin[v].boneIndex[k])].Encapsulate(pose.MultiplyPoint3(a));
            m_CachedBonesAABB[size_t(skin[v].boneIndex[k])].Encapsulate(pose.MultiplyPoint3(b));
        }
    }
    return m_CachedBonesAABB;
}

// ---- Device data

void Mesh::UploadMeshData()
{
    // Without a device the dirty flags stay raised, so the work is done by a later call.
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Strip and quad sub-meshes get their triangle-list ranges (after the indices themselves) in a
    // private record, before the device holds a reference to it.
    dynamic_array<uint16_t> converted(kMemTempAlloc);
    if ((m_StateFlags & kMeshIndicesDirty) != 0 && m_SharedData->indexBuffer.size() >= 2)
    {
        bool converts = false;
        // One pass to find out whether any sub-mesh needs converting, so that plain triangle
        // meshes avoid both the unshare and the copy.
        for (const SubMesh& sub : m_SharedData->subMeshes)
            converts |= sub.topology == kMeshTopologyQuads || sub.topology == kMeshTopologyTriangleStrip;
        if (converts)
        {
            UnshareMeshData();
            SharedMeshData& data = *m_SharedData;
            // The original indices stay at the front, so each firstByte remains valid in the
            // device buffer and the lists are appended. Eight quad indices are followed by a list
            // that starts at byte 16 with 12 indices.
            converted.assign(data.GetIndices(), data.GetIndices() + data.GetIndexCount());
            for (SubMesh& sub : data.subMeshes)
            {
                if (sub.topology != kMeshTopologyQuads && sub.topology != kMeshTopologyTriangleStrip)
                    continue;
                const uint32_t count = AvailableIndices(data, sub);
                const uint16_t* indices = data.GetIndices() + sub.firstByte / 2;
                const size_t start = converted.size();
                sub.triangleListFirstByte = uint32_t(start * 2);
                if (sub.topology == kMeshTopologyQuads)
                {
                    // Each whole quad takes six indices; an incomplete one gets no room.
                    converted.resize_uninitialized(start + size_t(count / 4) * 6);
                    ConvertQuadsToTriangles(indices, count, converted.data() + start);
                }
                else
                {
                    // The room is counted beforehand because a strip's triangle count depends on
                    // its indices.
                    converted.resize_uninitialized(start + CountStripTriangles(indices, count) * 3);
                    StripToTriangles16(indices, count, converted.data() + start);
                }
                sub.triangleListIndexCount = uint32_t(converted.size() - start);
            }
        }
    }

    // The extra reference keeps the bytes alive and unchanged while queued fills may still read
    // them: a setter that runs meanwhile finds the record shared and moves to a copy.
    SharedMeshData* shared = AcquireSharedMeshData();
    const int32_t usage = (m_StateFlags & kMeshDynamic) != 0 ? 1 : 0;
    const int32_t hint = (m_StateFlags & kMeshDeviceHint) != 0 ? 1 : 0;
    UnshareRenderingData();
    SharedMeshRenderingData& rendering = *m_RenderingData;
    const VertexData& vertexData = shared->vertexData;
    const char* name = GetName();
    if ((m_StateFlags & kMeshVerticesDirty) != 0)
    {
        // The weight buffers are sized by the vertex count, so they go with the old vertices.
        FreeBoneWeightBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = vertexData.GetStream(s);
            if (stream.channelMask != 0 && vertexData.GetVertexCount() > 0 &&
                vertexData.GetDataPtr() != nullptr)
            {
                // An existing buffer is filled again rather than replaced; streams that no longer
                // hold data are released below.
                if (rendering.streams[s].buffer == nullptr)
                    rendering.streams[s].buffer = device->CreateVertexBuffer();
                // All streams share one block of memory, each beginning at its own offset and
                // taking stride times vertex count bytes.
                device->UpdateBuffer(rendering.streams[s].buffer, usage, hint,
                                     uint32_t(stream.stride) * vertexData.GetVertexCount(),
                                     vertexData.GetDataPtr() + stream.offset);
                device->SetBufferName(rendering.streams[s].buffer, name);
                rendering.streams[s].stride = stream.stride;
            }
            else
                rendering.ReleaseStream(*device, s);
        }
        rendering.vertexFormat = GetVertexFormatCache().GetVertexFormat(vertexData.GetChannels());
    }
    if ((m_StateFlags & kMeshIndicesDirty) != 0)
    {
        // Less than two bytes is not even one index.
        if (shared->indexBuffer.size() < 2)
            rendering.ReleaseIndexBuffer(*device);
        else
        {
            if (rendering.indexBuffer == nullptr)
                rendering.indexBuffer = device->CreateIndexBuffer();
            // When lists were appended the longer array is sent, otherwise the stored indices go
            // as they are.
            if (!converted.empty())
                device->UpdateBuffer(rendering.indexBuffer, usage, hint, uint32_t(converted.size() * 2),
                                     converted.data());
            else
                device->UpdateBuffer(rendering.indexBuffer, usage, hint, uint32_t(shared->indexBuffer.size()),
                                     shared->indexBuffer.data());
            device->SetBufferName(rendering.indexBuffer, name);
        }
    }
    // The device drops the extra reference once the queued fills have been consumed.
    device->ReleaseSharedMeshData(shared);
    // Cleared at the very end, after both sides have been handled.
    m_StateFlags &= uint8_t(~(kMeshVerticesDirty | kMeshIndicesDirty));
    FreeBoneWeightBuffers();
}

// Collects the index buffer, vertex streams and declaration needed to draw the mesh, uploading
// first if it is dirty. With append the streams are added after those already in out, whose index
// buffer and declaration stay.
bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t shaderChannels, const Mesh* additionalStreams,
                          bool append)
{
    // A mesh that is neither readable nor keeps its vertices may have dropped them after loading.
    // Uploading then would find no data and release the good buffers.
    if ((m_IsReadable || m_KeepVertices) && IsDirty())
        UploadMeshData();
    const SharedMeshRenderingData& rendering = *m_RenderingData;
    // No vertex format means nothing was uploaded yet. The output is emptied in this case even
    // when appending.
    if (rendering.vertexFormat == nullptr || GetVertexCount() == 0)
    {
        out = MeshBuffers();
        return false;
    }
    if (!append)
    {
        out.indexBuffer = rendering.indexBuffer;
        out.streamCount = 0;
    }
    auto appendSlots = [&out](const SharedMeshRenderingData& source)
    {
        int used = 0;
        for (int s = 0; s < kMaxMeshBufferStreams; ++s)
            if (source.streams[s].buffer != nullptr)
                used = s + 1;
        // Empty slots below the last used one are appended too, so stream numbers do not shift:
        // buffers in streams 0 and 2 give three entries, the middle one null.
        for (int s = 0; s < used; ++s)
            out.AppendStream(source.streams[s].buffer, source.streams[s].stride);
        return used;
    };
    appendSlots(rendering);
    uint32_t available = rendering.vertexFormat->GetAvailableChannels();
    const VertexFormat* second = nullptr;
    if (additionalStreams != nullptr && additionalStreams != this)
    {
        // The second mesh is taken as it is and not uploaded from here, so it contributes only
        // what it has already sent to the device.
        const SharedMeshRenderingData& extra = additionalStreams->GetRenderingData();
        if (extra.vertexFormat != nullptr && appendSlots(extra) > 0)
        {
            available |= extra.vertexFormat->GetAvailableChannels();
            second = extra.vertexFormat;
        }
    }
    if (!append)
    {
        if (GfxDevice* device = GetGfxDevice())
        {
            // The mask available covers both meshes, so a channel supplied by the additional
            // streams is not reported as missing.
            AddDefaultVertexStreams(*device, out, int(GetVertexCount()), shaderChannels, available);
            out.declaration = rendering.vertexFormat->GetVertexDeclaration(*device, shaderChannels, second);
        }
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

// Turns half-float and SNorm8 channels that the device cannot read into floats, then sets the
// colour order flag. It may mark the vertices dirty, so AwakeFromLoad calls it before the upload.
void Mesh::FormatVerticesForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& data = m_SharedData->vertexData;
    ChannelFormats formats = ExtractChannelFormats(data.GetChannels());
    uint32_t converted = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!data.HasChannel(c))
            continue;
        ChannelFormat& format = formats.channels[c];
        if ((format.format == kVertexFormatFloat16 && !caps.hasVertexHalfFloat) ||
            (format.format == kVertexFormatSNorm8 && !caps.hasVertexSNorm8))
        {
            format.format = kVertexFormatFloat;
            // Packed normals can carry a fourth component, which is dropped: four SNorm8 bytes
            // become three floats.
            if (c == kVertexChannelNormal)
                format.dimension = 3;
            converted |= 1u << c;
        }
    }
    // The converted channels are passed as addChannels, because they are present already and would
    // otherwise keep their old format.
    if (converted != 0)
        ResizeVertices(GetVertexCount(), GetChannelsMask(), converted, ExtractStreamMasks(data), formats);
    const ChannelInfo& colour = m_SharedData->vertexData.GetChannel(kVertexChannelColor);
    // Read after the conversion, since the order flag belongs to colours of four UNorm8 components
    // only.
    if (colour.format == kVertexFormatUNorm8 && colour.dimension == 4)
        SwapColorOrder(caps.hasDeviceOrderVertexColors);
    else
        m_StateFlags &= uint8_t(~kMeshColorsInDeviceOrder);
}

// ---- Collision

void Mesh::ReleaseCollisionMeshes()
{
    if (IPhysics* physics = GetIPhysics())
    {
        if (m_CollisionMesh.triangleMesh != nullptr)
            physics->ReleaseTriangleCollisionMesh(m_CollisionMesh.triangleMesh);
        if (m_CollisionMesh.convexMesh != nullptr)
            physics->ReleaseConvexCollisionMesh(m_CollisionMesh.convexMesh);
    }
    // Resetting the whole record also clears the changed flag, so the next request cooks from the
    // present data.
    m_CollisionMesh = MeshCollisionData();
}

void Mesh::DropChangedCollisionMeshes()
{
    // Shapes built from the old meshes hold references of their own and keep them.
    if (m_CollisionMesh.changed)
        ReleaseCollisionMeshes();
}

// Cooks on the first request and returns the kept mesh after that, until a change of positions or
// indices marks it. Without a physics module, or after a failed cooking, the result is null and
// the next call tries again.
void* Mesh::GetTriangleCollisionMesh()
{
    DropChangedCollisionMeshes();
    if (m_CollisionMesh.triangleMesh == nullptr)
        if (IPhysics* physics = GetIPhysics())
            m_CollisionMesh.triangleMesh =
                physics->CookCollisionMesh(*this, IPhysics::kTriangleCollisionMesh);
    return m_CollisionMesh.triangleMesh;
}

void* Mesh::GetConvexCollisionMesh()
{
    // One changed flag covers both kinds, so this may release the triangle mesh as well; each is
    // cooked again when it is next asked for.
    DropChangedCollisionMeshes();
    if (m_CollisionMesh.convexMesh == nullptr)
        if (IPhysics* physics = GetIPhysics())
            m_CollisionMesh.convexMesh = physics->CookCollisionMesh(*this, IPhysics::kConvexCollisionMesh);
    return m_CollisionMesh.convexMesh;
}

// ---- Loading

void Mesh::AwakeFromLoad(int32_t mode)
{
    // The steps depend on their order: formats are fitted to the device before the upload, and
    // both the upload and the cooking need the CPU data that the last part may free.
    Super::AwakeFromLoad(mode);
    ClearSkinCaches();
    FormatVerticesForDevice();
    if (IsDirty())
        UploadMeshData();
    // The collision meshes asked for are cooked while the CPU data is still there.
    if ((m_MeshUsageFlags & 4) != 0)
        GetTriangleCollisionMesh();
    if ((m_MeshUsageFlags & 2) != 0)
        GetConvexCollisionMesh();
    // A skinned mesh keeps its CPU data even if it is not marked readable.
    if (!m_IsReadable && m_SharedData->skin.empty())
    {
        // Another holder of the record, such as the device with fills still queued, must not lose
        // the bytes freed here.
        UnshareMeshData();
        if (!m_KeepVertices)
            m_SharedData->vertexData.Deallocate();
        if (!m_KeepIndices)
            m_SharedData->indexBuffer.clear_dealloc();
    }
    // A mesh that is awakened again keeps the id it has.
    if (m_SortID == 0)
        m_SortID = TakeSortID();
}

void Mesh::InitializeClass()
{
    if (s_SortIDs == nullptr)
        s_SortIDs = SK_NEW(SortIDPool, kMemGeometry)();
}

// Meshes cleaned up after this find no pool, and their ids are simply forgotten.
void Mesh::CleanupClass()
{
    SK_DELETE(s_SortIDs, kMemGeometry);
    s_SortIDs = nullptr;
}

void RegisterClass_Mesh()
{
    RegisterObjectClass<Mesh>(ClassID::Mesh, {&Mesh::InitializeClass, nullptr, &Mesh::CleanupClass});
}
