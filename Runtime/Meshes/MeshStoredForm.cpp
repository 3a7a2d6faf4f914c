// The mesh's serialized form ("Mesh" version 8): one transfer for every functor, the plain or the
// compressed vertex data, older stored forms, byte swapping, baked collision meshes, and the check
// that refuses loaded data whose ranges or indices do not fit before anything reads it.
#include <algorithm>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

// Moves a mesh between memory and its stored form and rejects loaded data that does not hold
// together. Mesh::Transfer drives everything: it makes the shared record private, moves the fields
// in a set order, then sends indices, skin and vertices either plain or packed in a
// CompressedMesh, with the other form written as empty fields. On reading, the vertex layout is
// rebuilt from the stored channel records before the bytes arrive, and older layouts are converted
// on the way. ValidateAfterRead runs last on every read, and RefuseLoadedData empties the mesh at
// the first check that fails.
extern const char* const kUnknownShaderChannelCountMessage;
// The extern declaration above gives this constant external linkage; without it a const at
// namespace scope would be visible in this translation unit only.
const char* const kUnknownShaderChannelCountMessage = "Unknown shader channel count";

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Functors that have no DidReadLastProperty take the else branch and count as having read the
// field. Mesh::Transfer asks this straight after the compressed record, because the answer
// concerns the last property only.
template <class TransferFunction> bool DidReadField(TransferFunction& transfer)
{
    if constexpr (requires { transfer.DidReadLastProperty(); })
        return transfer.DidReadLastProperty();
    else
        return true;
}

// The bytes the layout of a record needs: the end of its last non-empty stream.
uint64_t RequiredDataSize(const VertexData& data)
{
    // Example with 100 vertices: stream 0 at offset 0 with stride 24 ends at 2400, stream 1 at
    // offset 2400 with stride 8 ends at 3200, so the result is 3200. The sums are 64-bit so that a
    // large stride times a large count cannot wrap to a small number. With no stream in use the
    // result is 0.
    uint64_t end = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = data.GetStream(s);
        // A stream without channels is left out, so a leftover offset or stride in it cannot raise
        // the requirement.
        if (stream.channelMask != 0)
            end = std::max(end, uint64_t(stream.offset) + uint64_t(stream.stride) * data.GetVertexCount());
    }
    return end;
}
} // namespace

struct MeshStoredForm
{
    // "VertexData": channel mask, vertex count, channel records, then the data block as typeless
    // bytes. The stored offsets are recomputed from the stored streams, never trusted.
    template <class TransferFunction>
    static void TransferVertexData(TransferFunction& transfer, VertexData& data)
    {
        // The mask and count travel through locals: a write leaves the record alone, and a read
        // hands both to RebuildLayout, which sets them together with the layout.
        uint32_t currentChannels = data.GetChannelMask();
        uint32_t vertexCount = data.GetVertexCount();
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        // The array starts empty on a read, and its size afterwards tells RebuildLayout which
        // stored form it has: 8, 6 or no records.
        dynamic_array<ChannelInfo> channels(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            channels.assign(data.GetChannels().channels, data.GetChannels().channels + kVertexChannelCount);
        transfer.Transfer(channels, "m_Channels");
        // This has to come before the data block is allocated, because RebuildLayout deallocates
        // the record's data.
        if constexpr (TransferFunction::IsReading())
            RebuildLayout(data, currentChannels, vertexCount, channels);

        // A record without a data block is written with size 0. On a read this value is only a
        // starting point that the stored size overwrites.
        uint32_t size = data.GetDataPtr() != nullptr ? data.GetDataSize() : 0u;
        transfer.TransferTypeless(&size, "m_DataSize", kMetaHidden);
        if constexpr (TransferFunction::IsReading())
        {
            // The stored size replaces the computed one; whether it is large enough is checked once
            // the whole mesh is read.
            data.AllocateData(size);
            // The pointer is fetched again after AllocateData, since the block it named before may
            // be gone. Byte swapping waits until the bytes are in place.
            transfer.TransferTypelessData(size, data.GetDataPtr());
            if (transfer.ConvertEndianess())
                data.SwapEndianness();
        }
        else
            transfer.TransferTypelessData(size, data.GetDataPtr());
    }

    static void RebuildLayout(VertexData& data, uint32_t storedChannels, uint32_t vertexCount,
                              const dynamic_array<ChannelInfo>& stored)
    {
        ChannelInfoArray records = data.GetChannels();
        // The stored mask decides the layout only when no record yields a usable channel;
        // otherwise the mask is derived from the records below.
        uint32_t mask = storedChannels;
        if (stored.size() == 8)
            std::copy(stored.begin(), stored.end(), records.channels);
        else if (stored.size() == 6)
        {
            // The six-record form has the first five channels in today's order and the tangent as
            // its sixth. Clearing the records first leaves the channels that form lacks with
            // default records.
            records = ChannelInfoArray();
            std::copy(stored.begin(), stored.begin() + 5, records.channels);
            records.channels[kVertexChannelTangent] = stored[5];
            // A UNorm8 colour in this form is always taken as four components, whatever non-zero
            // dimension was stored. A stored dimension of 1 becomes 4, so the colour takes four
            // bytes per vertex in the layout.
            ChannelInfo& colour = records.channels[kVertexChannelColor];
            if (colour.format == kVertexFormatUNorm8 && colour.dimension != 0)
                colour.dimension = 4;
        }
        else if (stored.empty())
        {
            // Without records only the mask describes the channels, with bit 5 standing for the
            // tangent. A stored 0x23 keeps bits 0 and 1 and turns 0x20 into the tangent's own bit.
            // The cleared records then lead to the default layout below.
            mask =
                (storedChannels & 0x1Fu) | ((storedChannels & 0x20u) != 0 ? Bit(kVertexChannelTangent) : 0u);
            records = ChannelInfoArray();
        }
        else
        {
            LogMessage(kUnknownShaderChannelCountMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript);
            mask = 0;
        }
        StreamMasks streams;
        uint32_t inStreams = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            const ChannelInfo& channel = records.channels[c];
            // Unused channels are skipped, and so are channels that name a stream beyond the
            // limit, which would index past the end of the stream masks.
            if (channel.dimension != 0 && channel.stream < kMaxVertexStreams)
            {
                streams.masks[channel.stream] |= Bit(c);
                inStreams |= Bit(c);
            }
        }
        data.Deallocate();
        data.SetChannelRecords(records);
        // At least one record is usable, so streams and formats follow the records, and a channel
        // that is only in the stored mask is dropped.
        if (inStreams != 0)
            data.CalculateLayout(vertexCount, inStreams, ~inStreams & kVertexChannelMaskAll, streams,
                                 ExtractChannelFormats(records));
        else
        {
            // Records and mask are reset first so that nothing of the earlier layout remains; the
            // mask then selects channels in the default streams and formats.
            data.SetChannelRecords(ChannelInfoArray());
            data.SetChannelMask(0);
            data.CalculateLayout(vertexCount, mask, ~mask & kVertexChannelMaskAll, kDefaultStreamMasks,
                                 kDefaultChannelFormats);
        }
    }

    // The separate arrays of stored version 5 and older.
    template <class TransferFunction> static void ReadOldVertexArrays(TransferFunction& transfer, Mesh& mesh)
    {
        dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
        dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
        dynamic_array<Vector4f> tangents(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(uv1, "m_UV1");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
        // The positions alone set the vertex count. The other arrays only decide whether their
        // channel exists, so a mesh without positions ends up with no vertices.
        const uint32_t count = uint32_t(vertices.size());
        uint32_t channels = count != 0 ? Bit(kVertexChannelPosition) : 0u;
        channels |= !normals.empty() ? Bit(kVertexChannelNormal) : 0u;
        channels |= !colors.empty() ? Bit(kVertexChannelColor) : 0u;
        channels |= !uv.empty() ? Bit(kVertexChannelTexCoord0) : 0u;
        channels |= !uv1.empty() ? Bit(kVertexChannelTexCoord1) : 0u;
        channels |= !tangents.empty() ? Bit(kVertexChannelTangent) : 0u;
        // When count and channels already match, the present layout is kept and overwritten in
        // place.
        if (mesh.GetVertexCount() != count || mesh.GetChannelsMask() != channels)
            mesh.ResizeVertices(count, channels, channels, kDefaultStreamMasks, kDefaultChannelFormats);
        VertexData& data = mesh.m_SharedData->vertexData;
        // Copies one tightly packed array into a channel, stepping by the channel's own stride.
        // With 100 vertices, an array of 120 entries is cut to 100 and one of 90 fills the first
        // 90. A channel the mesh lacks gives a null pointer and copies nothing.
        auto copy = [&](int channel, const void* source, size_t entries, size_t bytes)
        {
            ChannelIterator it = ChannelAt(data, channel, 0);
            const uint8_t* from = static_cast<const uint8_t*>(source);
            for (size_t v = 0; v < std::min<size_t>(entries, count) && it.pointer != nullptr; ++v, ++it)
                std::memcpy(it.pointer, from + v * bytes, bytes);
        };
        // The last argument is the size of one source element: 12 bytes for three floats, 8 for
        // two, 16 for four and 4 for a packed colour.
        copy(kVertexChannelPosition, vertices.data(), vertices.size(), 12);
        copy(kVertexChannelNormal, normals.data(), normals.size(), 12);
        copy(kVertexChannelTexCoord0, uv.data(), uv.size(), 8);
        copy(kVertexChannelTexCoord1, uv1.data(), uv1.size(), 8);
        copy(kVertexChannelTangent, tangents.data(), tangents.size(), 16);
        copy(kVertexChannelColor, colors.data(), colors.size(), 4);
    }

    template <class TransferFunction>
    static void TransferIndexBuffer(TransferFunction& transfer, dynamic_array<uint8_t>& indices)
    {
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Align();
        // The indices are 16-bit but travel as a byte array, so the transfer cannot swap them
        // itself. Each pair is exchanged here: bytes 01 00 become 00 01. Writing the bound as i +
        // 1 < size avoids an underflow on an empty buffer and leaves an odd last byte alone.
        if constexpr (TransferFunction::IsReading())
            if (transfer.ConvertEndianess())
                for (size_t i = 0; i + 1 < indices.size(); i += 2)
                    std::swap(indices[i], indices[i + 1]);
    }
};

// Returns true when every range and index fits. Each failing check returns at once, because
// RefuseLoadedData has emptied the mesh and may have replaced the shared record that the local
// references name.
bool Mesh::ValidateAfterRead()
{
    const SharedMeshData& data = *m_SharedData;
    const VertexData& vertices = data.vertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& channel = vertices.GetChannel(c);
        // A channel of dimension 0 is unused, so its format does not matter.
        if (channel.dimension != 0 && (channel.format >= kVertexFormatCount || channel.dimension > 4))
        {
            RefuseLoadedData(
                Format("channel %d has format %d and dimension %d", c, channel.format, channel.dimension)
                    .c_str());
            return false;
        }
    }
    const uint64_t required = RequiredDataSize(vertices);
    if (vertices.GetDataPtr() != nullptr && vertices.GetDataSize() < required)
    {
        RefuseLoadedData(Format("its vertex data holds %u bytes, its layout needs %llu",
                                vertices.GetDataSize(), (unsigned long long)required)
                             .c_str());
        return false;
    }
    const size_t indexBytes = data.indexBuffer.size();
    for (size_t s = 0; s < data.subMeshes.size(); ++s)
    {
        const SubMesh& sub = data.subMeshes[s];
        // An odd first byte would split a 16-bit index. A sub-mesh at byte 12 with 6 indices needs
        // 12 + 12 = 24 bytes. The arithmetic is 64-bit because an index count of 0x80000000 would
        // double to 0 in 32 bits and pass.
        if ((sub.firstByte & 1u) != 0 || uint64_t(sub.firstByte) + 2ull * sub.indexCount > indexBytes)
        {
            RefuseLoadedData(
                Format("sub-mesh %zu's indices (first byte %u, %u indices) lie outside its %zu index bytes",
                       s, sub.firstByte, sub.indexCount, indexBytes)
                    .c_str());
            return false;
        }
        // Widened for the same reason: first vertex 0xFFFFFFFF plus 2 would wrap to 1.
        if (uint64_t(sub.firstVertex) + sub.vertexCount > vertexCount)
        {
            RefuseLoadedData(Format("sub-mesh %zu's vertices (%u from %u) lie outside its %u vertices", s,
                                    sub.vertexCount, sub.firstVertex, vertexCount)
                                 .c_str());
            return false;
        }
    }
    const uint16_t* indices = data.GetIndices();
    // The indices are checked for the shared data as a whole rather than sub-mesh by sub-mesh.
    for (uint32_t i = 0; i < data.GetIndexCount(); ++i)
        if (indices[i] >= vertexCount)
        {
            RefuseLoadedData(Format("index %u names vertex %u of %u", i, indices[i], vertexCount).c_str());
            return false;
        }
    for (size_t v = 0; v < m_Shapes.vertices.size(); ++v)
        if (m_Shapes.vertices[v].index >= vertexCount)
        {
            RefuseLoadedData(Format("blend-shape vertex %zu names vertex %u of %u", v,
                                    m_Shapes.vertices[v].index, vertexCount)
                                 .c_str());
            return false;
        }
    for (size_t f = 0; f < m_Shapes.shapes.size(); ++f)
    {
        const MeshBlendShape& shape = m_Shapes.shapes[f];
        // Frames address a slice of the one vertex array that all blend shapes share.
        if (uint64_t(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
        {
            RefuseLoadedData(Format("blend-shape frame %zu lies outside the %zu blend-shape vertices", f,
                                    m_Shapes.vertices.size())
                                 .c_str());
            return false;
        }
    }
    // Each frame needs a full weight of its own; surplus weights are tolerated.
    if (m_Shapes.fullWeights.size() < m_Shapes.shapes.size())
    {
        RefuseLoadedData(Format("its %zu blend-shape frames have %zu full weights", m_Shapes.shapes.size(),
                                m_Shapes.fullWeights.size())
                             .c_str());
        return false;
    }
    for (size_t c = 0; c < m_Shapes.channels.size(); ++c)
    {
        const MeshBlendShapeChannel& channel = m_Shapes.channels[c];
        // Index and count are signed, so negatives are refused before the sum is formed. With 3
        // frames, index 2 with count 1 fits, while count 2 reaches 4 and is refused.
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(m_Shapes.shapes.size()))
        {
            RefuseLoadedData(Format("blend-shape channel %zu's frames lie outside the %zu frames", c,
                                    m_Shapes.shapes.size())
                                 .c_str());
            return false;
        }
    }
    if (!data.skin.empty())
    {
        // Skin data is optional, but when present it has one entry per vertex.
        if (data.skin.size() != vertexCount)
        {
            RefuseLoadedData(
                Format("it has %zu bone weights for %u vertices", data.skin.size(), vertexCount).c_str());
            return false;
        }
        const size_t bones = data.bindPoses.size();
        for (size_t v = 0; v < data.skin.size(); ++v)
            for (int k = 0; k < 4; ++k)
            {
                const int32_t bone = data.skin[v].boneIndex[k];
                // A bone index past the end is accepted when its weight is zero; a negative one is
                // refused at any weight. With 20 bones, index 20 passes at weight 0 and fails at
                // 0.1. Testing the sign first keeps the cast to size_t meaningful.
                if (bone < 0 || (size_t(bone) >= bones && data.skin[v].weight[k] != 0.0f))
                {
                    RefuseLoadedData(Format("vertex %zu names bone %d of %zu", v, bone, bones).c_str());
                    return false;
                }
            }
    }
    return true;
}

// Turns the mesh into an empty one instead of failing the load, so the object stays usable by
// those that refer to it.
void Mesh::RefuseLoadedData(const char* reason)
{
    SK_LOG_ERROR_OBJ(Format("Mesh '%s' refused: %s", GetName(), reason).c_str(), GetInstanceID());
    // Must precede the clearing, or other holders of the same shared record would lose their data
    // too.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    VertexData empty;
    // Swapping with an empty local hands the old vertex data to that local, which gives it up when
    // the function ends.
    data.vertexData.Swap(empty);
    data.indexBuffer.clear_dealloc();
    data.subMeshes.clear();
    // One default sub-mesh is left in place, so the list is not empty after a refusal.
    data.subMeshes.push_back(SubMesh());
    data.skin.clear_dealloc();
    data.bindPoses.clear_dealloc();
    data.boneWeights2.clear_dealloc();
    data.boneWeights1.clear_dealloc();
    m_Shapes.Clear();
    m_LocalAABB = AABB::zero;
    // Both buffers are marked dirty so that what was uploaded earlier is not taken as current.
    m_StateFlags |= kMeshVerticesDirty | kMeshIndicesDirty;
}

namespace
{
// The nested "VertexData" record of the stored form over a mesh's vertex data.
struct StoredVertexData
{
    // Borrowed, not owned: the vertex record has to outlive the transfer call.
    VertexData* data;

    static const char* GetTypeString() { return "VertexData"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        MeshStoredForm::TransferVertexData(transfer, *data);
    }
};
} // namespace

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    // A pass that only remaps object references needs nothing beyond the base class, so it leaves
    // before the mesh data is unshared or touched.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // Needed for writes as well as reads, since the colour swap below changes the vertex data
        // in place.
        UnshareMeshData();
        // Colours are stored in the plain order. The flags are remembered on entry so that the
        // swap back, after the vertex data has moved, depends on the state at the start and not on
        // what SwapColorOrder or the read did to the flags.
        const uint8_t remembered = m_StateFlags;
        if ((remembered & kMeshColorsInDeviceOrder) != 0)
            SwapColorOrder(false);
        SharedMeshData& data = *m_SharedData;
        // The names and order of these calls are the stored layout itself, so a moved, added or
        // removed field changes the format for reader and writer alike.
        transfer.Transfer(data.subMeshes, "m_SubMeshes");
        transfer.Transfer(m_Shapes, "m_Shapes");
        transfer.Transfer(data.bindPoses, "m_BindPose");
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
        transfer.Transfer(m_MeshCompression, "m_MeshCompression");
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Transfer(m_KeepVertices, "m_KeepVertices");
        transfer.Transfer(m_KeepIndices, "m_KeepIndices");
        transfer.Align();

        // Copies in memory always carry the plain data.
        const bool plain = m_MeshCompression == 0 || transfer.HasFlag(kCopySerializedState);
        // Only a converting reader can meet an older stored version; for every other functor this
        // stays false and the nested vertex record is used.
        bool oldVertices = false;
        if constexpr (TransferFunction::IsConvertingReader())
            oldVertices = transfer.IsStoredVersionAtMost(5);
        bool decompressed = false;
        if (plain)
        {
            MeshStoredForm::TransferIndexBuffer(transfer, data.indexBuffer);
            transfer.Transfer(data.skin, "m_Skin");
            if constexpr (TransferFunction::IsConvertingReader())
            {
                if (oldVertices)
                    MeshStoredForm::ReadOldVertexArrays(transfer, *this);
            }
            if (!oldVertices)
            {
                StoredVertexData stored{&m_SharedData->vertexData};
                transfer.Transfer(stored, "m_VertexData");
            }
            transfer.Align();
            // The compressed field belongs to the layout even when the data is plain, so an empty
            // record is written and whatever is read is thrown away.
            CompressedMesh unused;
            transfer.Transfer(unused, "m_CompressedMesh");
        }
        else
        {
            // The mirror case: the plain fields still have to appear, so empty temporaries stand
            // in for them, and anything read into them is dropped.
            dynamic_array<uint8_t> noIndices(kMemTempAlloc);
            MeshStoredForm::TransferIndexBuffer(transfer, noIndices);
            dynamic_array<BoneInfluence> noSkin(kMemTempAlloc);
            transfer.Transfer(noSkin, "m_Skin");
            VertexData noVertices;
            StoredVertexData stored{&noVertices};
            transfer.Transfer(stored, "m_VertexData");
            transfer.Align();
            CompressedMesh compressed;
            // The level is capped at 3 before it indexes the table of bit sizes, so a level of 5
            // uses entry 3.
            if constexpr (!TransferFunction::IsReading())
                compressed.Compress(*this, kMeshCompressionBitSizes[std::min<int>(m_MeshCompression, 3)]);
            transfer.Transfer(compressed, "m_CompressedMesh");
            // Without the field in the stored data there is nothing to unpack, and the mesh is
            // left as it is.
            if constexpr (TransferFunction::IsReading())
                if (DidReadField(transfer))
                    decompressed = compressed.Decompress(*this);
        }
        if ((remembered & kMeshColorsInDeviceOrder) != 0)
            SwapColorOrder(true);
        // The bounds follow the vertex data, so on a read the stored value replaces whatever
        // unpacking may have left here.
        transfer.Transfer(m_LocalAABB, "m_LocalAABB");
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

        // These locals are not filled from the mesh, so a write stores two empty arrays; only a
        // read makes use of them.
        dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangles(kMemTempAlloc);
        transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh");
        transfer.Align();
        transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            (void)decompressed;
            // Without a physics module the baked data is dropped. An empty array leaves the
            // corresponding collision mesh as it was. The first argument tells convex (true) from
            // triangle data (false).
            if (IPhysics* physics = GetIPhysics())
            {
                if (!bakedConvex.empty())
                    m_CollisionMesh.convexMesh = physics->CreateCollisionMeshFromBakedData(
                        true, bakedConvex.data(), bakedConvex.size());
                if (!bakedTriangles.empty())
                    m_CollisionMesh.triangleMesh = physics->CreateCollisionMeshFromBakedData(
                        false, bakedTriangles.data(), bakedTriangles.size());
            }
            // Outside data is checked before any reader of the mesh sees it.
            ValidateAfterRead();
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
