/*
 * Packs a mesh's vertex channels, indices and skin weights into arrays of few-bit items, and
 * rebuilds a mesh from them. Compress reads channels as floats and quantizes them; normals and
 * tangents lose their z, which Decompress recovers from unit length and a stored sign. Decompress
 * checks the item counts before it changes the mesh, sizes the buffers from them, then fills the
 * channels and the skin. The two must agree on item order, above all for the UV sets and for the
 * weight and bone streams, which carry no per-vertex offsets.
 */
#include "Runtime/Meshes/CompressedMesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Geometry/VertexChannelConversion.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"

const char* const kCorruptCompressedMeshMessage = "Corrupt compressed mesh";

// Columns are in the order Compress reads them: positions, normals with tangents, UVs, colours.
// The second row, for example, stores a position component in 20 bits and a normal component in 8.
const int kMeshCompressionBitSizes[4][4] = {
    {-1, -1, -1, -1},
    {20, 8, 16, 8},
    {16, 8, 10, 6},
    {10, 6, 8, 4},
};

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Skin weights are stored in 5 bits: 31 is a weight of 1.
constexpr uint32_t kWeightScale = 31;

// A channel of the mesh read as `dimension` floats per vertex.
dynamic_array<float> ReadChannel(const Mesh& mesh, int channel, int dimension)
{
    dynamic_array<float> values(kMemTempAlloc);
    // Zero-filled first, so a component that the extraction does not write reads as 0.
    values.resize_initialized(size_t(mesh.GetVertexCount()) * size_t(dimension), 0.0f);
    mesh.ExtractChannelFloats(channel, dimension, values.data());
    return values;
}
} // namespace

CompressedMesh::CompressedMesh(MemLabelId label)
    : m_Vertices(label), m_UV(label), m_Normals(label), m_NormalSigns(label), m_Tangents(label),
      m_TangentSigns(label), m_FloatColors(label), m_Weights(label), m_BoneIndices(label), m_Triangles(label)
{
}

// Packed arrays are written only for channels the mesh has, and those of absent channels keep
// their earlier content, so call this on a newly constructed object. Indices are packed even when
// there is no vertex data. Normals and tangents share bitSizes[1].
void CompressedMesh::Compress(const Mesh& mesh, const int bitSizes[4])
{
    const int positionBits = bitSizes[0], normalBits = bitSizes[1], uvBits = bitSizes[2],
              colorBits = bitSizes[3];
    const uint32_t n = mesh.GetVertexCount();
    const SharedMeshData& data = mesh.GetSharedData();
    const bool hasData = data.vertexData.GetDataPtr() != nullptr && n != 0;

    if (hasData && mesh.HasChannel(kVertexChannelPosition))
    {
        const dynamic_array<float> positions = ReadChannel(mesh, kVertexChannelPosition, 3);
        m_Vertices.PackFloats(positions.data(), 3, 3 * sizeof(float), int(n), positionBits, false);
    }
    m_Triangles.PackInts(data.GetIndices(), int(data.GetIndexCount()));

    // One nibble per UV set: bit 2 marks the set as present and the low two bits hold its
    // dimension minus one. Two-component UVs in sets 0 and 1 give 0x55; in set 1 alone, 0x50.
    m_UVInfo = 0;
    dynamic_array<float> uvs(kMemTempAlloc);
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kVertexChannelTexCoord0 + k;
        const int dimension = data.vertexData.GetChannel(channel).dimension;
        if (dimension == 0 || !hasData)
            continue;
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * k);
        const dynamic_array<float> values = ReadChannel(mesh, channel, std::min(dimension, 4));
        uvs.insert(uvs.end(), values.begin(), values.end());
    }
    // The sets present are packed as one run, set after set, so they share a single value range.
    // Decompress finds each set again by adding up the sizes of those before it.
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, uvBits, true);

    if (hasData && mesh.HasChannel(kVertexChannelNormal))
    {
        const dynamic_array<float> normals = ReadChannel(mesh, kVertexChannelNormal, 3);
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        xy.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(n);
        // Only x, y and the sign of z are kept. A normal (0.6, 0, -0.8) stores 0.6, 0 and sign 0;
        // Decompress computes z as sqrt(1 - 0.36) = 0.8 and negates it. This works only for
        // unit-length input.
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = normals[3 * v];
            xy[2 * v + 1] = normals[3 * v + 1];
            signs[v] = normals[3 * v + 2] > 0.0f ? 1u : 0u;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, int(n), normalBits, false);
        m_NormalSigns.PackInts(signs.data(), int(n));
    }
    if (hasData && mesh.HasChannel(kVertexChannelTangent))
    {
        const dynamic_array<float> tangents = ReadChannel(mesh, kVertexChannelTangent, 4);
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        xy.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(size_t(n) * 2);
        // Two sign items per vertex, z then w. Of w only the sign survives, and it comes back as 1
        // or -1.
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = tangents[4 * v];
            xy[2 * v + 1] = tangents[4 * v + 1];
            signs[2 * v] = tangents[4 * v + 2] > 0.0f ? 1u : 0u;
            signs[2 * v + 1] = tangents[4 * v + 3] > 0.0f ? 1u : 0u;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, int(n), normalBits, false);
        m_TangentSigns.PackInts(signs.data(), int(n) * 2);
    }
    if (hasData && mesh.HasChannel(kVertexChannelColor))
    {
        // UNorm8 colours byte by byte divided by 255 (r, g, b, a); other formats converted.
        const dynamic_array<float> colors = ReadChannel(mesh, kVertexChannelColor, 4);
        m_FloatColors.PackFloats(colors.data(), 4, 16, int(n), colorBits, false);
    }

    // Each vertex writes one to three weights, and its end is marked by their sum reaching 31 or
    // by the third weight. A fourth weight is never stored: it is what remains up to 31, so such a
    // vertex has three weights but four bone indices.
    const dynamic_array<BoneInfluence>& skin = data.skin;
    if (!skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
        for (const BoneInfluence& influence : skin)
        {
            // Counts up to the last non-zero slot, so a zero between two used slots is kept. It is
            // at least 1, so every vertex writes a weight and weights.back() below belongs to this
            // vertex.
            int used = 1;
            for (int k = 0; k < 4; ++k)
                if (influence.weight[k] != 0.0f)
                    used = k + 1;
            uint32_t sum = 0;
            int stored = 0;
            while (stored < used && sum < kWeightScale && stored < 3)
            {
                const float scaled = influence.weight[stored] * float(kWeightScale);
                // Weights above 1 (or infinite) store 31; negative and NaN ones 0.
                const uint32_t weight = scaled > 0.0f ? uint32_t(std::min(scaled, float(kWeightScale))) : 0u;
                weights.push_back(weight);
                bones.push_back(uint32_t(influence.boneIndex[stored]));
                sum += weight;
                ++stored;
            }
            // Four weights of 0.25 store 7, 7, 7 and a fourth bone, whose weight is read back as
            // 10/31. Weights 0.5 and 0.5 truncate to 15 and 15, so the last one is raised to 16;
            // without that the reader would take the next vertex's weight as part of this one. An
            // all-zero influence ends up with 31 on its first bone.
            if (used == 4 && sum <= kWeightScale - 1)
                bones.push_back(uint32_t(influence.boneIndex[3]));
            else if (used <= 3 && sum <= kWeightScale - 1)
                weights.back() += kWeightScale - sum;
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

// Derives the vertex count from the positions and compares the other per-vertex arrays with it. An
// empty normal, tangent or colour array is accepted and means the channel is absent. UVs, skin and
// indices are not compared here.
bool CompressedMesh::IsConsistent() const
{
    const uint32_t count = m_Vertices.m_NumItems;
    if (count % 3 != 0)
        return false;
    const uint32_t n = count / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    return m_FloatColors.m_NumItems == 0 || m_FloatColors.m_NumItems == 4 * n;
}

// A single array that fails refuses the whole mesh. A packed array added to the class has to be
// added here too, because Decompress relies on this before it allocates or unpacks anything.
bool CompressedMesh::PackedArraysFit() const
{
    return m_Vertices.IsConsistent() && m_UV.IsConsistent() && m_Normals.IsConsistent() &&
           m_NormalSigns.IsConsistent() && m_Tangents.IsConsistent() && m_TangentSigns.IsConsistent() &&
           m_FloatColors.IsConsistent() && m_Weights.IsConsistent() && m_BoneIndices.IsConsistent() &&
           m_Triangles.IsConsistent();
}

// Returns false with the mesh unchanged when the counts are refused. The later failure, when the
// resized mesh has no vertex memory, comes after the indices and the vertex layout have already
// been replaced.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // The counts the check compares, then what the packed arrays must hold for them (outside data:
    // a count the bytes do not hold, or one no memory could hold, is refused the same way).
    if (!IsConsistent() || !PackedArraysFit() || m_Vertices.m_NumItems / 3 > kMaxCompressedMeshVertices ||
        m_Triangles.m_NumItems > 2 * 3 * kMaxCompressedMeshVertices ||
        m_UV.m_NumItems / 16 > kMaxCompressedMeshVertices ||
        m_Weights.m_NumItems / 4 > kMaxCompressedMeshVertices ||
        m_BoneIndices.m_NumItems / 4 > kMaxCompressedMeshVertices)
    {
        SK_LOG_ERROR_OBJ(kCorruptCompressedMeshMessage, mesh.GetInstanceID());
        return false;
    }
    mesh.UnshareMeshData();
    SharedMeshData& data = mesh.WriteData();

    // The index buffer is sized in bytes, two per 16-bit index: 300 indices take 600 bytes.
    data.indexBuffer.resize_uninitialized(size_t(m_Triangles.m_NumItems) * 2);
    m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(data.indexBuffer.data()));

    const uint32_t n = m_Vertices.m_NumItems / 3;
    ChannelFormats formats = kDefaultChannelFormats;
    uint32_t channels = 0;
    if (m_Vertices.m_NumItems != 0)
        channels |= Bit(kVertexChannelPosition);
    if (m_Normals.m_NumItems != 0)
        channels |= Bit(kVertexChannelNormal);
    // A nibble of 5 has the presence bit set and gives (5 & 3) + 1 = 2 components. When m_UVInfo
    // is 0 the item count decides instead: for 100 vertices, 400 items mean sets 0 and 1 and any
    // other non-zero count means set 0 alone, each in its default format.
    if (m_UVInfo != 0)
    {
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t nibble = (m_UVInfo >> (4 * k)) & 0xFu;
            if ((nibble & 4u) == 0)
                continue;
            channels |= Bit(kVertexChannelTexCoord0 + k);
            formats.channels[kVertexChannelTexCoord0 + k] = {kVertexFormatFloat, uint8_t((nibble & 3u) + 1)};
        }
    }
    else if (m_UV.m_NumItems != 0)
    {
        channels |= Bit(kVertexChannelTexCoord0);
        if (m_UV.m_NumItems == 4 * n)
            channels |= Bit(kVertexChannelTexCoord1);
    }
    if (m_Tangents.m_NumItems != 0)
        channels |= Bit(kVertexChannelTangent);
    if (m_FloatColors.m_NumItems != 0)
    {
        channels |= Bit(kVertexChannelColor);
        // Colours whose packed range leaves 0 to 1 cannot be held in normalized bytes, so the
        // channel is widened to four floats.
        if (m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f)
            formats.channels[kVertexChannelColor] = {kVertexFormatFloat, 4};
    }
    mesh.ResizeVertices(n, channels, channels, mesh.DefaultStreamsFor(channels), formats);
    // Colours are written below as r, g, b, a, so the order is reset first; the device's order is
    // requested only after the bytes are in place.
    mesh.SwapColorOrder(false);
    VertexData& vertices = data.vertexData;
    // Having no buffer is fine for a mesh without vertices or channels. In other cases the writes
    // below would have nowhere to go.
    if (vertices.GetDataPtr() == nullptr && n != 0 && channels != 0)
        return false;

    // Unpacks straight into the interleaved vertex buffer, stepping by the channel's stride.
    // firstItem is where the channel starts in the packed array; only the UV sets start anywhere
    // but 0.
    auto unpackInto = [&](const PackedFloatVector& packed, int channel, int dimension, int firstItem)
    {
        ChannelIterator it = ChannelBegin(vertices, channel, kVertexFormatFloat, uint8_t(dimension));
        if (it.pointer != nullptr)
            packed.UnpackFloats(reinterpret_cast<float*>(it.pointer), dimension, it.stride, firstItem,
                                int(n));
    };
    if ((channels & Bit(kVertexChannelPosition)) != 0)
        unpackInto(m_Vertices, kVertexChannelPosition, 3, 0);
    // First packed item of the current set. With 100 vertices and two components in set 0, the
    // next set present starts at item 200. Absent sets take no items, so they must not advance it.
    uint64_t uvItem = 0;
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kVertexChannelTexCoord0 + k;
        if ((channels & Bit(channel)) == 0)
            continue;
        const int dimension = formats.channels[channel].dimension;
        if (uvItem < m_UV.m_NumItems)
            unpackInto(m_UV, channel, dimension, int(uvItem));
        uvItem += uint64_t(n) * uint64_t(dimension);
    }

    // Rebuilds x, y, z from two packed values and a sign, for normals (one sign per vertex) and
    // tangents (two). Sign items that are not there count as 0, which means negative.
    auto unpackDirections =
        [&](const PackedFloatVector& packed, const PackedBitVector& signs, int channel, int signsPerVertex)
    {
        dynamic_array<float> xy(kMemTempAlloc);
        dynamic_array<uint32_t> bits(kMemTempAlloc);
        xy.resize_initialized(size_t(n) * 2, 0.0f);
        bits.resize_initialized(signs.m_NumItems, 0u);
        packed.UnpackFloats(xy.data(), 2, 8);
        signs.UnpackInts(bits.data());
        ChannelIterator it =
            ChannelBegin(vertices, channel, kVertexFormatFloat, channel == kVertexChannelTangent ? 4 : 3);
        for (uint32_t v = 0; v < n && it.pointer != nullptr; ++v, ++it)
        {
            float* out = reinterpret_cast<float*>(it.pointer);
            float x = xy[2 * v], y = xy[2 * v + 1];
            // Quantizing can push x and y outside the unit circle. For 0.8 and 0.61, zz is about
            // -0.012, so both are divided by their length of about 1.006 and z stays 0; a square
            // root of zz would give NaN.
            const float zz = 1.0f - x * x - y * y;
            float z = 0.0f;
            if (zz >= 0.0f)
                z = std::sqrt(zz);
            else
            {
                const float length = std::sqrt(x * x + y * y);
                x /= length;
                y /= length;
            }
            // For tangents, vertex 5 has its z sign at item 10 and its w sign at item 11.
            const size_t signIndex = size_t(v) * size_t(signsPerVertex);
            if (signIndex >= bits.size() || bits[signIndex] == 0)
                z = -z;
            out[0] = x;
            out[1] = y;
            out[2] = z;
            if (channel == kVertexChannelTangent)
                out[3] = signIndex + 1 < bits.size() && bits[signIndex + 1] != 0 ? 1.0f : -1.0f;
        }
    };
    if (m_Normals.m_NumItems != 0)
        unpackDirections(m_Normals, m_NormalSigns, kVertexChannelNormal, 1);
    if (m_Tangents.m_NumItems != 0)
        unpackDirections(m_Tangents, m_TangentSigns, kVertexChannelTangent, 2);

    if (m_FloatColors.m_NumItems != 0)
    {
        // Unpacked to floats first, because the channel may hold bytes, which need converting one
        // component at a time.
        dynamic_array<float> colors(kMemTempAlloc);
        colors.resize_initialized(size_t(n) * 4, 0.0f);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16);
        const ChannelInfo& colour = vertices.GetChannel(kVertexChannelColor);
        ChannelIterator it = ChannelAt(vertices, kVertexChannelColor, 0);
        for (uint32_t v = 0; v < n && it.pointer != nullptr; ++v, ++it)
        {
            if (colour.format == kVertexFormatUNorm8)
                for (int k = 0; k < 4; ++k)
                    it.pointer[k] = VertexFloatToUNorm8(colors[4 * v + k]);
            else
                std::memcpy(it.pointer, &colors[4 * v], 16);
        }
        if (colour.format == kVertexFormatUNorm8)
            mesh.SwapColorOrder(GetGraphicsCaps().hasDeviceOrderVertexColors);
    }

    // Cleared even when no weights are stored, so the mesh does not keep the skin it had before.
    data.skin.clear();
    if (m_Weights.m_NumItems != 0)
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
        weights.resize_initialized(m_Weights.m_NumItems, 0u);
        bones.resize_initialized(m_BoneIndices.m_NumItems, 0u);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        const BoneInfluence none = {};
        // Vertices that the weight stream does not reach keep zero weights and indices.
        data.skin.resize_initialized(n, none);
        size_t bone = 0;
        uint32_t vertex = 0, sum = 0;
        int slot = 0;
        // Bone indices are taken strictly in stream order, one per filled slot, in step with
        // Compress. Once the stream runs out, further slots get bone 0.
        auto nextBone = [&]() { return bone < bones.size() ? int32_t(bones[bone++]) : 0; };
        for (size_t w = 0; w < weights.size() && vertex < n; ++w)
        {
            BoneInfluence& influence = data.skin[vertex];
            influence.weight[slot] = float(double(weights[w]) / double(kWeightScale));
            influence.boneIndex[slot] = nextBone();
            sum += weights[w];
            ++slot;
            // Stored weights 15 and 16 reach 31 and close the vertex with 15/31 and 16/31. After
            // 7, 7, 7 the sum is 21 at the third slot, so the fourth weight becomes 10/31 and
            // takes one more bone index.
            if (sum >= kWeightScale)
            {
                // The remaining slots stay 0 (weight and index).
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 3)
            {
                influence.weight[3] = float(double(kWeightScale - sum) / double(kWeightScale));
                influence.boneIndex[3] = nextBone();
                ++vertex;
                slot = 0;
                sum = 0;
            }
        }
    }
    // Comes last, once the vertices, indices and skin all have their final content.
    mesh.SetChannelsDirty(channels, true);
    return true;
}
